// core/daDataView.h
#pragma once
#include "core/ppRelatv.h"

class TppCustomReport;
class TppDataPipeline;

/// The base of a data view: an object that offers data pipelines to a report and hands a report
/// without a pipeline its first one. Nothing in this program derives from it; data access that a
/// program adds supplies the pipelines (its views are the pipelines' parents, GetDataView).
///
/// The view follows its report's events and forgets the report when it goes. A linked communicator
/// (for example the object the view's query is built on) is followed the same way.
class TdaDataView : public TppRelative
{
    VCL_CLASS(TdaDataView, TppRelative)
public:
    static void describe(vcl::ClassBuilder<TdaDataView> &b);

    TppCustomReport *Report() const { return m_report; }
    /// Unsubscribes from the old report, subscribes to the new one. Outside reading and loading, a
    /// new report that has no pipeline and is not loading a template gets the first pipeline.
    virtual void SetReport(TppCustomReport *aReport);
    TppCommunicator *LinkedCommunicator() const { return m_linkedCommunicator; }
    virtual void SetLinkedCommunicator(TppCommunicator *aCommunicator);

    /// The pipelines the view offers.
    virtual int DataPipelineCount() const = 0;
    virtual TppDataPipeline *DataPipelines(int aIndex) const = 0;
    /// The report's DataPipeline becomes the first pipeline, when there is a report and a pipeline.
    virtual void AssignFirstPipeline();
    /// With exactly one pipeline its UserName, else the view's own description.
    virtual QString Description() const;
    /// The view's own description; empty here.
    virtual QString ViewDescription() const { return {}; }

    void Notify(TppCommunicator *aCommunicator, TppNotifyOperation aOperation) override;

private:
    TppCustomReport *m_report = nullptr;
    TppCommunicator *m_linkedCommunicator = nullptr;
};
