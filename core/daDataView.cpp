// core/daDataView.cpp
#include "core/daDataView.h"

#include "core/ppDB.h"
#include "core/ppReport.h"
#include "platform/vcl/ClassBuilder.h"

// Ties a view to one report and one linked communicator by subscribing to their events, so that
// Notify can clear either pointer when its object is removed.
VCL_DEFINE_CLASS(TdaDataView)

void TdaDataView::describe(vcl::ClassBuilder<TdaDataView> &b)
{
    b.prop(QStringLiteral("Report"), &TdaDataView::Report, &TdaDataView::SetReport);
    b.prop(QStringLiteral("UserName"), &TppCommunicator::GetUserName, &TppCommunicator::SetUserName);
}

void TdaDataView::SetReport(TppCustomReport *aReport)
{
    if (m_report == aReport)
        return;
    if (m_report)
        m_report->RemoveEventNotify(this);
    m_report = aReport;
    if (!m_report)
        return;
    m_report->AddEventNotify(this);
    // A view being streamed in only subscribes; choosing a pipeline now could pre-empt one still
    // to be read.
    if (hasState(vcl::csReading) || hasState(vcl::csLoading))
        return;
    if (!(m_report->State() & ppcsTemplateLoading) && !m_report->hasState(vcl::csLoading) &&
        !m_report->DataPipeline())
        AssignFirstPipeline();
}

void TdaDataView::SetLinkedCommunicator(TppCommunicator *aCommunicator)
{
    if (m_linkedCommunicator == aCommunicator)
        return;
    if (m_linkedCommunicator)
        m_linkedCommunicator->RemoveEventNotify(this);
    m_linkedCommunicator = aCommunicator;
    if (m_linkedCommunicator)
        m_linkedCommunicator->AddEventNotify(this);
}

void TdaDataView::AssignFirstPipeline()
{
    // The count is tested first, so index 0 is not asked of a view that offers nothing.
    if (m_report && DataPipelineCount() > 0)
        m_report->SetDataPipeline(DataPipelines(0));
}

QString TdaDataView::Description() const
{
    // A single pipeline that comes back null falls through to ViewDescription, as do none or two.
    if (DataPipelineCount() == 1)
        if (TppDataPipeline *pipeline = DataPipelines(0))
            return pipeline->GetUserName();
    return ViewDescription();
}

void TdaDataView::Notify(TppCommunicator *aCommunicator, TppNotifyOperation aOperation)
{
    inherited::Notify(aCommunicator, aOperation);
    if (aOperation != ppopRemove || !aCommunicator)
        return;
    // Two separate tests, since one object may be both report and linked communicator, and then
    // both pointers must be cleared.
    if (aCommunicator == m_report)
        m_report = nullptr;
    if (aCommunicator == m_linkedCommunicator)
        m_linkedCommunicator = nullptr;
}
