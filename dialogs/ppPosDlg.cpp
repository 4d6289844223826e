// dialogs/ppPosDlg.cpp
// The position dialog (unit ppPosDlg).
#include "dialogs/ppPosDlg.h"

#include "core/ppUtils.h"
#include "dialogs/DialogUnits.h"
#include "platform/vcl/Application.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

VCL_DEFINE_CLASS(TppPositionDialog)

namespace {

const int kPositionRowPitch = 30;
const int kPositionTop = 10;
const int kEditWidth = 90;
const char *const kPositionFieldNames[] = {"Left", "Top", "Width", "Height", "BottomOffset", "OverFlowOffset", "StopPosition"};
const int kPositionCaptions[] = {181, 182, 183, 184, 397, 419, 507};

} // namespace

void TppPositionDialog::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    setObjectName(QStringLiteral("ppPositionDialog"));
    setBorderStyle(vcl::bsDialog);
    for (int f = 0; f < pfCount; ++f) {
        m_rows[f] = ppMakeNumberRow(this, QLatin1String(kPositionFieldNames[f]), 8, 100, kEditWidth, kPositionTop + f * kPositionRowPitch);
        m_rows[f].Label->setText(QLatin1String(kPositionFieldNames[f]));
        const auto field = Field(f);
        m_rows[f].Arrows->OnClick = [this, field](int aDirection) { Arrow(field, aDirection); };
    }
    ppMakeOkCancelApply(this, btnOK, btnCancel, btnApply, 210, kPositionTop, [this] { btnOKClick(); },
                        [this] { btnApplyClick(); });
    for (int f = 0; f < pfCount; ++f)
        ppCommitOnExit(this, m_rows[f].Edit, btnCancel, [this, f] { CommitEdit(Field(f)); });
    setFixedSize(btnOK->geometry().right() + 10, kPositionTop + pfCount * kPositionRowPitch + 6);
}

void TppPositionDialog::LanguageChanged()
{
    setCaption(ppLoadStr(384));
    QList<QLabel *> labels;
    for (int f = 0; f < pfCount; ++f) {
        m_rows[f].Label->setText(ppLoadStr(kPositionCaptions[f]));
        labels << m_rows[f].Label;
    }
    ppCaptionOkCancelApply(btnOK, btnCancel, btnApply);
    layOutColumns();
}

void TppPositionDialog::layOutColumns()
{
    // The edits stand right of the widest caption of the rows shown; the buttons and the dialog
    // follow them.
    QList<QLabel *> labels;
    for (const TppNumberRow &row : m_rows)
        if (!row.Label->isHidden())
            labels << row.Label;
    const int delta = 8 + ppFitLabels(labels) + 8 - m_rows[0].Edit->x();
    for (const TppNumberRow &row : m_rows)
        row.Shift(delta);
    for (QPushButton *b : {btnOK, btnCancel, btnApply})
        b->move(b->x() + delta, b->y());
    setFixedWidth(width() + delta);
}

double &TppPositionDialog::value(Field aField)
{
    switch (aField) {
    case pfLeft: return Left;
    case pfTop: return Top;
    case pfWidth: return Width;
    case pfHeight: return Height;
    case pfBottomOffset: return BottomOffset;
    case pfOverFlowOffset: return OverFlowOffset;
    case pfStopPosition:
    case pfCount: break;
    }
    return StopPosition;
}

double TppPositionDialog::Value(Field aField) const { return const_cast<TppPositionDialog *>(this)->value(aField); }

void TppPositionDialog::doShow()
{
    ShowValues();
    inherited::doShow();
}

void TppPositionDialog::ShowValues()
{
    if (m_shown)
        return;
    m_shown = true;
    for (int f = 0; f < pfCount; ++f)
        m_rows[f].Edit->setText(ppFormatGeneral7(Value(Field(f))));
    m_rows[pfLeft].SetEnabled(!ParentWidth);
    m_rows[pfWidth].SetEnabled(!ParentWidth);
    m_rows[pfTop].SetEnabled(!ParentHeight);
    m_rows[pfHeight].SetEnabled(!ParentHeight);
    // The stretchable rows show only for a component that publishes their property.
    int hidden = 0;
    for (int f = pfBottomOffset; f <= pfStopPosition; ++f) {
        const bool has = PositionComponent && ppHasProperty(PositionComponent, QLatin1String(kPositionFieldNames[f]));
        m_rows[f].SetVisible(has);
        if (!has)
            ++hidden;
    }
    // The hidden rows are the last ones: the dialog ends below the last shown row, and never above
    // its buttons.
    setFixedHeight(std::max(height() - hidden * kPositionRowPitch, btnApply->geometry().bottom() + 10));
    layOutColumns();
}

void TppPositionDialog::Arrow(Field aField, int aDirection)
{
    // The arrows keep the bounds from going below 0; the offsets and the stop position step
    // freely on either side of it.
    const TppArrowLimit limit = aField <= pfHeight ? TppArrowLimit::FloorZero : TppArrowLimit::None;
    value(aField) = ppArrowValue(Value(aField), ppSmallStep(Units), aDirection, limit);
    m_rows[aField].Edit->setText(ppFormatGeneral7(Value(aField)));
}

bool TppPositionDialog::CommitEdit(Field aField)
{
    // Any number typed is taken, a negative one included: the component keeps its own bounds
    // from going below 0.
    double typed = 0;
    if (!ppTextToNumber(m_rows[aField].Edit->text(), typed)) {
        m_refused |= 1u << aField;
        ShowWarning(ppLoadStr(377));
        return false;
    }
    m_refused &= ~(1u << aField);
    value(aField) = typed;
    return true;
}

void TppPositionDialog::btnApplyClick() { DoApply(); }

void TppPositionDialog::btnOKClick()
{
    ExitActiveEdit();
    // The last valid values go to the component even when the dialog stays open for a refused one.
    DoApply();
    if (!m_refused)
        setModalResult(vcl::mrOk);
}

void ppPosDlgInitialize()
{
    ppRegisterFormClass(TppCustomPositionDialog::staticClassInfo(), TppPositionDialog::staticClassInfo());
}

void ppPosDlgFinalize() { ppUnRegisterFormClass(&TppCustomPositionDialog::staticClassInfo()); }
