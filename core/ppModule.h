// core/ppModule.h
#pragma once
#include "core/ppRelatv.h"
#include "core/ppTmplat.h"

#include <functional>

class TppCustomReport;
class TppDataPipelineList;
class TppReportModule;

/// The template of a report module: loads and saves the module apart from its report. Around a
/// load the module's children wait in a backup module; the children read replace them on success,
/// the backup comes back on any failure (a stream that holds no module is one), and the module
/// stays attached to its report either way.
class TppReportModuleTemplate : public TppTemplate
{
    VCL_CLASS(TppReportModuleTemplate, TppTemplate)
public:
    void create(vcl::Component *aOwner) override;
    TppReportModule *Module() const { return m_module; }

    /// Empties the module (a fresh module of its class is transferred into it), then the new hooks.
    void New() override;

protected:
    bool BeforeLoad() override;
    void ReadComponentsCallback(vcl::Component *aComponent) override;
    void OnSetName(vcl::Reader &aReader, vcl::Component *aComponent, QString &aName) override;
    void AfterLoad(bool aSuccess) override;

private:
    TppReportModule *m_module = nullptr;
    TppReportModule *m_readModule = nullptr;
    TppReportModule *m_backupModule = nullptr;
    TppCustomReport *m_report = nullptr;
};

/// An extension object attached to a report: a relative whose parent is its report, with a
/// template of its own, that reports changes of its children to the report as modifications.
/// Nothing in this program derives from it; a program adds content to a report through it.
///
/// A module without children carries the state ppcsReportModule and is not written with its
/// report. The report's notifications reach it: the report's removal detaches it, a new report
/// (ppopReportNew) calls ReportCleared, a language change LanguageChanged.
class TppReportModule : public TppRelative
{
    VCL_CLASS(TppReportModule, TppRelative)
public:
    /// No report; the template of TemplateClass with the module as owner; empty.
    void create(vcl::Component *aOwner) override;
    /// Leaves the report, frees the template, then the relative's part.
    void destroy() override;

    TppCustomReport *Report() const;
    /// Leaves the old report's modules and joins the new one's.
    virtual void SetReport(TppCustomReport *aReport);
    /// Links with the report for its notifications as the parent changes.
    void SetParent(TppRelative *aParent) override;
    TppReportModuleTemplate *Template() const { return m_template; }
    /// Assigns aTemplate's settings into the owned template.
    virtual void SetTemplate(TppTemplate *aTemplate);
    bool Modified() const { return m_modified; }
    /// Ignored while reading, loading or being destroyed. A modification also marks the report
    /// modified and resets it.
    virtual void SetModified(bool aValue);
    /// No children.
    virtual bool IsEmpty() const { return ChildCount() == 0; }
    /// Adds the module's pipelines to aList for the report's list of reachable pipelines; nothing
    /// here.
    virtual void AddDataModulePipelines(TppDataPipelineList &) {}
    /// Templates from before 5.6 stored modules without a name: such a module gets a new name.
    virtual void Convert(int aVersionNo);

    void AddChild(TppRelative *aChild) override;
    void InsertChild(int aIndex, TppRelative *aChild) override;
    void RemoveChild(TppRelative *aChild) override;
    void Notify(TppCommunicator *aCommunicator, TppNotifyOperation aOperation) override;
    void setParentComponent(vcl::Component *aParent) override;

    std::function<void(TppRelative *aChild)> OnChildAdded;
    std::function<void(TppRelative *aChild)> OnChildRemoved;
    std::function<void(TppReportModule *aModule)> OnLanguageChange;

protected:
    /// The report started a new report; nothing here.
    virtual void ReportCleared() {}
    /// Fires OnLanguageChange.
    virtual void LanguageChanged();
    /// The template the module carries; a module class with a template of its own makes that here.
    virtual TppReportModuleTemplate *CreateTemplate();

private:
    void ChildAdded(TppRelative *aChild, bool aWasEmpty);

    bool m_modified = false;
    TppReportModuleTemplate *m_template = nullptr;
};

/// A module of aClass (a TppReportModule class) owned by the report's owner, attached to aReport
/// and named by the report.
TppReportModule *ppNewReportModule(const vcl::ClassInfo &aClass, TppCustomReport *aReport);
