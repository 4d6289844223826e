// designer/ppDsgner_Templates.cpp
// Saving a report's template from the designer window: the save prompt that closing runs for
// every report, Save and Save As.
#include "designer/ppDsgner.h"

#include "core/ppReport.h"
#include "core/ppTmplat.h"
#include "core/ppUtils.h"
#include "platform/vcl/Dialogs.h"

namespace {
constexpr int kSaveChangesText = 357; // "保存改变到文件 <filename> ?"
constexpr int kNewReportText = 571;   // "新建报表"
constexpr int kReadOnlyFileText = 51; // "文件被标记为只读."
} // namespace

bool TppDesignerWindow::QuerySaveTemplate(TppCustomReport *aReport)
{
    if (!aReport || !aReport->SaveAsTemplate() || !aReport->Modified())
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
    if (name.isEmpty() || name.contains(ppLoadStr(kNewReportText)))
        return SaveTemplateAs(aReport);
    auto *storage = dynamic_cast<TppTemplate *>(settings);
    if (settings->SaveTo() == stFile && storage && storage->ReadOnly()) {
        vcl::messageDlg(ppLoadStr(kReadOnlyFileText), vcl::mtWarning, vcl::MsgDlgButtons{vcl::mbOK});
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
