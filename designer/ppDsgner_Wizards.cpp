// designer/ppDsgner_Wizards.cpp
// The designer window as the runner of wizards: it offers the reachable pipelines and their
// selectable fields through the wizard's events, hands it the report of the selected tab, emptied,
// and keeps that report in bulk update while the wizard works.
#include "core/ppDB.h"
#include "core/ppReport.h"
#include "core/ppTmplat.h"
#include "designer/ppDsgnSurface.h"
#include "designer/ppDsgner.h"
#include "designer/ppWizard.h"
#include "platform/vcl/StringList.h"

#include <memory>

void TppDesignerWindow::RunWizard(TppWizardClass *aClass)
{
    if (!aClass || !m_currentReport)
        return;
    // The wizard may free every band: forget the current one and the selection first.
    if (m_surface)
        m_surface->SetCurrentBand(nullptr);
    ClickDeselect();
    auto pipelines = std::make_unique<TppDataPipelineList>(m_currentReport);
    std::unique_ptr<TppWizard, void (*)(TppWizard *)> wizard(aClass->Create(this),
                                                               [](TppWizard *w) { w->free(); });
    if (!wizard)
        return;
    m_wizardPipelines = pipelines.get();
    struct Forget
    {
        TppDataPipelineList *&list;
        ~Forget() { list = nullptr; }
    } forget{m_wizardPipelines};

    auto *custom = dynamic_cast<TppCustomWizard *>(wizard.get());
    auto *reportWizard = dynamic_cast<TppCustomReportWizard *>(wizard.get());
    if (custom) {
        custom->DescriptionVisible = false;
        custom->OnGetDataNames.bind(
            [this](vcl::Object *aSender, vcl::StringList *aList) { WizardGetDataNames(aSender, aList); });
        custom->OnGetFields.bind([this](vcl::Object *aSender, const QString &aName, vcl::StringList *aList) {
            WizardGetFields(aSender, aName, aList);
        });
        custom->SetLanguageIndex(m_currentReport->LanguageIndex());
    }
    if (reportWizard) {
        if (TppDataPipeline *pipeline = m_currentReport->DataPipeline())
            reportWizard->SetDataName(pipeline->GetUserName());
        reportWizard->OnCreateReport.bind([this](vcl::Object *aSender, const QString &aName, vcl::Object *&aReport) {
            WizardCreateReport(aSender, aName, aReport);
        });
    }

    // The report is taken once: a wizard that changes the selected tab must not leave another
    // report in bulk update. The update ends also when the wizard fails.
    TppCustomReport *updated = GetTabReport();
    bool finished = false;
    if (updated)
        updated->BeginUpdate();
    try {
        finished = wizard->Execute();
    } catch (...) {
        if (updated)
            updated->EndUpdate();
        throw;
    }
    if (updated)
        updated->EndUpdate();
    if (finished && custom && custom->ResultCode == 2)
        ShowPreviewPage();
}

void TppDesignerWindow::NewReport()
{
    if (!m_currentReport || !QuerySaveTemplate(m_currentReport))
        return;
    RunWizard(ppGetNewReportWizardClass());
    if (m_currentReport && !m_currentReport->SaveAsTemplate())
        Modified();
    UpdateCaption();
}

void TppDesignerWindow::WizardGetDataNames(vcl::Object *aWizard, vcl::StringList *aList)
{
    if (!aList)
        return;
    if (OnGetDataNames) {
        OnGetDataNames(aWizard, aList);
        return;
    }
    if (!m_wizardPipelines)
        return;
    for (int i = 0; i < m_wizardPipelines->count(); ++i)
        aList->add((*m_wizardPipelines)[i], m_wizardPipelines->object(i));
}

void TppDesignerWindow::WizardGetFields(vcl::Object *aWizard, const QString &aDataName, vcl::StringList *aList)
{
    if (!aList)
        return;
    if (OnGetFields) {
        OnGetFields(aWizard, aDataName, aList);
        return;
    }
    TppDataPipeline *pipeline = m_wizardPipelines ? m_wizardPipelines->FindByUserName(aDataName) : nullptr;
    if (!pipeline)
        return;
    aList->clear();
    for (int i = 0; i < pipeline->GetFieldCount(); ++i)
        if (TppField *field = pipeline->GetField(i); field && field->Selectable())
            aList->add(field->FieldAlias(), field);
}

void TppDesignerWindow::WizardCreateReport(vcl::Object *aWizard, const QString &aDataName, vcl::Object *&aReport)
{
    if (OnCreateReport) {
        OnCreateReport(aWizard, aDataName, aReport);
        return;
    }
    TppCustomReport *report = GetTabReport();
    if (!report)
        return;
    if (auto *storage = dynamic_cast<TppTemplate *>(report->Template()))
        storage->New();
    if (!aDataName.isEmpty())
        report->SetDataPipeline(m_wizardPipelines ? m_wizardPipelines->FindByUserName(aDataName) : nullptr);
    aReport = report;
}
