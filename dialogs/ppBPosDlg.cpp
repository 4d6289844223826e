// dialogs/ppBPosDlg.cpp
// The band position dialog (unit ppBPosDlg).
#include "dialogs/ppBPosDlg.h"

#include "core/ppBandKinds.h"
#include "core/ppUtils.h"
#include "dialogs/DialogUnits.h"
#include "platform/vcl/Application.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Edits a band's placement values through number rows that are all handled by one Field index.
// create builds the rows, and ShowValues fills them once and fits them to the band. After that,
// Arrow and CommitEdit change the dialog's values, and btnApplyClick passes them on. A refused
// entry sets its field's bit in m_refused, which keeps btnOKClick from closing the dialog until a
// later commit of that field is accepted.
VCL_DEFINE_CLASS(TppBandPositionDialog)

namespace {

// Row f sits at kTop + f * kRowPitch, so the five rows start at 10, 40, 70, 100 and 130.
const int kRowPitch = 30;
const int kTop = 10;
// This table and the next are indexed by Field; a new field needs an entry in both, at the same
// position. The names also serve as captions until LanguageChanged loads the real ones.
const char *const kFieldNames[] = {"Height", "BottomOffset", "PrintPosition", "PrintCount", "BandsPerRecord"};
const int kCaptions[] = {184, 397, 398, 267, 1133};

/// Whether the band has a bottom offset and a print position: the page footer, column footer and
/// page style bands are placed by the page, the others keep both with their stored properties.
bool hasOffsets(const TppBand *aBand)
{
    // Without a band there is nothing to place, so both rows end up disabled.
    if (!aBand)
        return false;
    for (const vcl::ClassInfo *placed :
         {&TppFooterBand::staticClassInfo(), &TppColumnFooterBand::staticClassInfo(), &TppPageStyle::staticClassInfo()})
        if (aBand->inheritsFrom(*placed))
            return false;
    return true;
}

} // namespace

void TppBandPositionDialog::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    setObjectName(QStringLiteral("ppBandPositionDialog"));
    setBorderStyle(vcl::bsDialog);
    QList<QLabel *> labels;
    for (int f = 0; f < bpCount; ++f) {
        m_rows[f] = ppMakeNumberRow(this, QLatin1String(kFieldNames[f]), 8, 110, 90, kTop + f * kRowPitch);
        m_rows[f].Label->setText(QLatin1String(kFieldNames[f]));
        labels << m_rows[f].Label;
        // The handlers capture the field by value, because the loop variable is gone by the time
        // an arrow is clicked.
        const auto field = Field(f);
        m_rows[f].Arrows->OnClick = [this, field](int aDirection) { Arrow(field, aDirection); };
    }
    m_labelWidth = ppFitLabels(labels);
    ppMakeOkCancelApply(this, btnOK, btnCancel, btnApply, 220, kTop, [this] { btnOKClick(); },
                        [this] { btnApplyClick(); });
    // This comes after the buttons are made because btnCancel is passed along and is null until
    // then.
    for (int f = 0; f < bpCount; ++f)
        ppCommitOnExit(this, m_rows[f].Edit, btnCancel, [this, f] { CommitEdit(Field(f)); });
    setFixedSize(btnOK->geometry().right() + 10, kTop + bpCount * kRowPitch + 6);
}

void TppBandPositionDialog::LanguageChanged()
{
    setCaption(ppLoadStr(384));
    QList<QLabel *> labels;
    for (int f = 0; f < bpCount; ++f) {
        m_rows[f].Label->setText(ppLoadStr(kCaptions[f]));
        labels << m_rows[f].Label;
    }
    ppCaptionOkCancelApply(btnOK, btnCancel, btnApply);
    // Everything right of the labels moves by the change of the widest caption; so does the
    // dialog's right edge.
    const int widest = ppFitLabels(labels);
    // Only the difference from the last width is applied, so languages can change repeatedly. If
    // the widest caption grows from 80 to 100, everything moves 20 to the right; changing back
    // moves it 20 to the left.
    const int delta = widest - m_labelWidth;
    m_labelWidth = widest;
    for (const TppNumberRow &row : m_rows)
        row.Shift(delta);
    for (QPushButton *b : {btnOK, btnCancel, btnApply})
        b->move(b->x() + delta, b->y());
    setFixedWidth(width() + delta);
}

double TppBandPositionDialog::Value(Field aField) const
{
    switch (aField) {
    case bpHeight: return Height;
    case bpBottomOffset: return BottomOffset;
    case bpPrintPosition: return PrintPosition;
    case bpPrintCount: return PrintCount;
    case bpBandsPerRecord:
    case bpCount: break;
    }
    // Bands per record is kept in the dialog's own member, not with the inherited values, so it is
    // returned apart from the others.
    return m_bandsPerRecord;
}

void TppBandPositionDialog::showValue(Field aField)
{
    const bool whole = aField == bpPrintCount || aField == bpBandsPerRecord;
    m_rows[aField].Edit->setText(whole ? QString::number(int(Value(aField))) : ppFormatGeneral7(Value(aField)));
}

void TppBandPositionDialog::doShow()
{
    // The controls are filled before the inherited code runs for the showing.
    ShowValues();
    inherited::doShow();
}

void TppBandPositionDialog::ShowValues()
{
    // A second run would overwrite what the user has typed and take another row off the height.
    if (m_shown)
        return;
    m_shown = true;
    // The property is looked up by name, so the dialog need not know which band class has it.
    // Without it, or without a band, m_bandsPerRecord stays at 1 and its row is hidden.
    const bool perRecord = Band && ppHasProperty(Band, QStringLiteral("BandsPerRecord"));
    if (perRecord)
        m_bandsPerRecord = int(ppGetOrdPropValue(Band, QStringLiteral("BandsPerRecord")));
    for (int f = 0; f < bpCount; ++f)
        showValue(Field(f));
    m_rows[bpPrintPosition].SetEnabled(hasOffsets(Band));
    m_rows[bpBottomOffset].SetEnabled(hasOffsets(Band));
    m_rows[bpPrintCount].SetVisible(Band && ppHasProperty(Band, QStringLiteral("PrintCount")));
    m_rows[bpBandsPerRecord].SetVisible(perRecord);
    // The bands per record row is the last one, so hiding it leaves no gap: 166 less 30 gives 136,
    // unless the Apply button reaches lower.
    if (!perRecord)
        setFixedHeight(std::max(height() - kRowPitch, btnApply->geometry().bottom() + 10));
}

void TppBandPositionDialog::Arrow(Field aField, int aDirection)
{
    switch (aField) {
    case bpHeight:
    case bpBottomOffset:
        // The band keeps its own height from going below 0; a negative bottom offset is a
        // layout of its own.
        (aField == bpHeight ? Height : BottomOffset) =
            ppArrowValue(Value(aField), ppSmallStep(Units), aDirection, TppArrowLimit::None);
        break;
    case bpPrintPosition:
        PrintPosition = ppArrowValue(PrintPosition, ppSmallStep(Units), aDirection, TppArrowLimit::StopAtZero);
        break;
    case bpPrintCount:
        PrintCount = int(ppArrowValue(PrintCount, 1, aDirection, TppArrowLimit::FloorZero));
        break;
    case bpBandsPerRecord:
    case bpCount:
        m_bandsPerRecord = int(ppArrowValue(m_bandsPerRecord, 1, aDirection, TppArrowLimit::FloorOne));
        break;
    }
    // The edit is rewritten from the stored value, so it shows the result after the limit has been
    // applied.
    showValue(aField);
}

// A refused text leaves the stored value as it was, so a later Apply still passes on the last
// accepted one.
bool TppBandPositionDialog::CommitEdit(Field aField)
{
    const QString text = m_rows[aField].Edit->text();
    bool valid = false;
    if (aField == bpPrintCount || aField == bpBandsPerRecord) {
        int typed = 0;
        valid = ppTextToInteger(text, typed);
        if (valid && aField == bpPrintCount) {
            PrintCount = typed;
        } else if (valid) {
            // Fewer than one band per record is raised to 1 rather than refused. Typing -3 stores
            // 1, and the edit is rewritten to show it.
            m_bandsPerRecord = std::max(typed, 1);
            if (typed < 1)
                showValue(aField);
        }
    } else {
        double typed = 0;
        valid = ppTextToNumber(text, typed);
        if (valid)
            (aField == bpHeight ? Height : aField == bpBottomOffset ? BottomOffset : PrintPosition) = typed;
    }
    if (valid) {
        // Each field has its own bit, so correcting one entry does not clear another's refusal;
        // print count, field 3, uses the value 8.
        m_refused &= ~(1u << aField);
    } else {
        m_refused |= 1u << aField;
        ShowWarning(ppLoadStr(377));
    }
    return valid;
}

void TppBandPositionDialog::btnApplyClick()
{
    // The same test as in ShowValues: writing by name is tried only on a band that has the
    // property. It comes before DoApply, so the band already has the new count when the other
    // values arrive.
    if (Band && ppHasProperty(Band, QStringLiteral("BandsPerRecord")))
        ppSetOrdPropValue(Band, QStringLiteral("BandsPerRecord"), m_bandsPerRecord);
    DoApply();
}

void TppBandPositionDialog::btnOKClick()
{
    // The edit that still has the focus is committed first, so that its text counts in both the
    // apply and the test below.
    ExitActiveEdit();
    btnApplyClick();
    if (!m_refused)
        setModalResult(vcl::mrOk);
}

void ppBPosDlgInitialize()
{
    ppRegisterFormClass(TppCustomBandPositionDialog::staticClassInfo(), TppBandPositionDialog::staticClassInfo());
}

void ppBPosDlgFinalize() { ppUnRegisterFormClass(&TppCustomBandPositionDialog::staticClassInfo()); }
