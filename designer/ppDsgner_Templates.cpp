// designer/ppDsgner_Templates.cpp
// Opening and saving a report's template from the designer window: the save prompt that closing
// runs for every report, Save and Save As, Open, the file import and export, the recent reports.
#include "designer/ppDsgner.h"

#include "core/ppReport.h"
#include "core/ppTmplat.h"
#include "core/ppUtils.h"
#include "designer/ppDsgnCt.h"
#include "platform/vcl/Dialogs.h"

#include <QScopeGuard>

namespace {
constexpr int kSaveChangesText = 357; // "保存改变到文件 <filename> ?"
constexpr int kNewReportText = 571;   // "新建报表"

TppTemplate *storageOf(TppCustomReport *aReport)
{
    return aReport ? dynamic_cast<TppTemplate *>(aReport->Template()) : nullptr;
}

/// A copy of a template's storage settings (database settings, file name, offset, storage
/// target, format) that can be put back: every flow that borrows the template to reach another
/// place leaves it pointing where its title says.
class StorageSettings
{
public:
    explicit StorageSettings(TppCustomTemplate *aTemplate) : m_template(aTemplate)
    {
        m_copy = vcl::make<TppCustomTemplate>();
        m_copy->assign(aTemplate);
    }
    ~StorageSettings() { m_copy->free(); }
    StorageSettings(const StorageSettings &) = delete;
    StorageSettings &operator=(const StorageSettings &) = delete;
    void restore() { m_template->assign(m_copy); }

private:
    TppCustomTemplate *m_template;
    TppCustomTemplate *m_copy = nullptr;
};
} // namespace

bool TppDesignerWindow::KeepsItsTemplate(TppCustomReport *aReport) const
{
    if (!aReport)
        return false;
    if (aReport->SaveAsTemplate())
        return true;
    // A layout opened from a row of a table (or a file) has no other home: the report object only
    // holds it until the next one is opened into it. So has a new one made in place of it, while
    // the template keeps to the table.
    if (aReport != m_mainReport)
        return false;
    TppCustomTemplate *settings = aReport->Template();
    return !settings->GetDescription().isEmpty() ||
           (settings->SaveTo() == stDatabase && settings->DatabaseSettings()->DataPipeline());
}

bool TppDesignerWindow::QuerySaveTemplate(TppCustomReport *aReport)
{
    if (!aReport || !aReport->Modified() || !KeepsItsTemplate(aReport))
        return true;
    // A child report's question says which subreport it is about.
    QString prefix;
    const int index = tabIndexOf(aReport);
    if (!tbsReport->isHidden() && index > 0)
        prefix = tbsReport->tabText(index) + QStringLiteral(": ");
    TppCustomTemplate *settings = aReport->Template();
    if (settings->GetDescription().isEmpty())
        settings->SetDescription(ppLoadStr(kNewReportText));
    const int answer = vcl::messageDlg(ppLoadStrFmt(kSaveChangesText, {prefix + settings->GetDescription()}),
                                       vcl::mtConfirmation, vcl::MsgDlgButtons{vcl::mbYes, vcl::mbNo, vcl::mbCancel});
    if (answer == vcl::mrYes)
        return SaveTemplate(aReport);
    return answer == vcl::mrNo;
}

bool TppDesignerWindow::SaveTemplate(TppCustomReport *aReport)
{
    if (!aReport)
        return true;
    TppCustomTemplate *settings = aReport->Template();
    const QString name = settings->GetDescription();
    // Only the new report's own name means "never saved": "新建报表2" is a name like any other.
    if (name.isEmpty() || name == ppLoadStr(kNewReportText))
        return SaveTemplateAs(aReport);
    auto *storage = dynamic_cast<TppTemplate *>(settings);
    if (settings->SaveTo() == stFile && storage && storage->ReadOnly()) {
        vcl::messageDlg(storage->ReadOnlyMessage(), vcl::mtWarning, vcl::MsgDlgButtons{vcl::mbOK});
        return SaveTemplateAs(aReport);
    }
    DoSaveTemplate(aReport);
    return true;
}

bool TppDesignerWindow::SaveTemplateAs(TppCustomReport *aReport)
{
    auto *storage = aReport ? dynamic_cast<TppTemplate *>(aReport->Template()) : nullptr;
    if (!storage || !storage->ShowSaveDialog())
        return false;
    DoSaveTemplate(aReport);
    if (aReport == m_mainReport)
        AddToRecentList(storage);
    UpdateCaption();
    return true;
}

void TppDesignerWindow::DoSaveTemplate(TppCustomReport *aReport)
{
    if (OnCustomSaveDoc) {
        OnCustomSaveDoc(this);
        return;
    }
    if (auto *storage = dynamic_cast<TppTemplate *>(aReport->Template()))
        storage->Save();
}

void TppDesignerWindow::LoadTemplate(TppCustomReport *aReport)
{
    TppTemplate *storage = storageOf(aReport);
    if (!storage)
        return;
    if (OnCustomOpenDoc)
        OnCustomOpenDoc(this);
    else
        storage->Load();
    if (aReport == m_mainReport)
        AddToRecentList(storage);
}

void TppDesignerWindow::OpenTemplate(TppCustomReport *aReport)
{
    TppTemplate *storage = storageOf(aReport);
    if (!storage || !QuerySaveTemplate(aReport))
        return;
    const QString name = storage->GetDescription();
    if (!storage->ShowOpenDialog())
        return;
    try {
        LoadTemplate(aReport);
    } catch (...) {
        storage->SetDescription(name);
        UpdateCaption();
        throw;
    }
    UpdateCaption();
}

void TppDesignerWindow::LoadTemplateFromFile(TppCustomReport *aReport)
{
    TppTemplate *storage = storageOf(aReport);
    if (!storage || !QuerySaveTemplate(aReport))
        return;
    // The whole storage block comes back, not only the name, SaveTo and Offset: the next Save
    // writes where the template lived before, with that place's own table, columns and form.
    StorageSettings before(storage);
    const auto restore = qScopeGuard([&] {
        before.restore();
        UpdateCaption();
    });
    if (!storage->ShowOpenFileDialog())
        return;
    storage->SetSaveTo(stFile);
    LoadTemplate(aReport);
    // The template's own place does not hold the imported layout yet: closing offers to save it.
    aReport->SetModified(true);
}

void TppDesignerWindow::SaveTemplateToFile(TppCustomReport *aReport, bool aTextForm)
{
    TppTemplate *storage = storageOf(aReport);
    if (!storage)
        return;
    StorageSettings before(storage);
    const bool wasModified = aReport->Modified();
    // A copy in a file is no save of the template where it lives, and no change of it either: its
    // changes are still unsaved there, and an unchanged one (the names borrowed and put back tell
    // the window of a change) is not offered for saving when the designer closes.
    const auto restore = qScopeGuard([&] {
        before.restore();
        if (aReport->Modified() != wasModified)
            aReport->SetModified(wasModified);
        UpdateCaption();
    });
    if (aTextForm)
        storage->SetFormat(ftASCII);
    storage->SetSaveTo(stFile);
    if (!storage->ShowSaveFileDialog())
        return;
    DoSaveTemplate(aReport);
}

void TppDesignerWindow::AddToRecentList(TppCustomTemplate *aTemplate)
{
    if (!aTemplate || !m_docHistory)
        return;
    const QString name = aTemplate->GetDescription();
    if (name.isEmpty())
        return;
    m_docHistory->AddItem(name, {name, QString::number(int(aTemplate->SaveTo())), QString::number(aTemplate->Offset())});
}

void TppDesignerWindow::OpenRecentReport(const QStringList &aEntry)
{
    TppTemplate *storage = storageOf(m_mainReport);
    if (!storage || aEntry.isEmpty() || aEntry.first() == storage->GetDescription())
        return;
    if (!QuerySaveTemplate(m_mainReport))
        return;
    // After the open the template lives where the entry says (its kind, offset and name), so that
    // the title and the next Save name the report shown; a failed open puts everything back.
    StorageSettings before(storage);
    bool ok = false;
    if (aEntry.size() > 1) {
        const int saveTo = aEntry.at(1).toInt(&ok);
        if (ok && (saveTo == stDatabase || saveTo == stFile))
            storage->SetSaveTo(TppSaveToType(saveTo));
    }
    if (aEntry.size() > 2) {
        const int offset = aEntry.at(2).toInt(&ok);
        if (ok)
            storage->SetOffset(offset);
    }
    storage->SetDescription(aEntry.first());
    try {
        LoadTemplate(m_mainReport);
    } catch (...) {
        before.restore();
        UpdateCaption();
        throw;
    }
    UpdateCaption();
}
