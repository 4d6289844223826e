// dialogs/ppBarDlg.cpp
// The barcode dialog (unit ppBarDlg).
#include "dialogs/ppBarDlg.h"

#include "core/ppPrintr.h"
#include "core/ppUtils.h"
#include "core/ppUtils_Units.h"
#include "dialogs/DialogUnits.h"
#include "platform/vcl/Application.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Edits a barcode's settings, with the chosen type deciding which of the other controls apply.
// ShowValues fills the controls once and ends in SetBarCodeTypeIndex, which also runs when the
// user picks a type and then proposes a bar width as well. Check boxes and the orientation list
// write their fields at once, while typed text goes through the Commit methods. A refused text
// sets a bit in m_refused, and btnOKClick closes the dialog only when no bit is set.
VCL_DEFINE_CLASS(TppBarCodeDialog)

namespace {

// The order is that of the orientation list, whose index is cast straight to
// TppBarCodeOrientation.
const int kOrientationTexts[] = {115, 116, 312, 375};

// The comparison relies on the UPC and EAN types standing first in the enumeration, with bcEAN_8
// the last of them. A type inserted before it would be treated as one of them.
bool isUpcEan(TppBarCodeType aType) { return aType <= bcEAN_8; }

} // namespace

// The widths are in inches whatever units the dialog works in; SetBarCodeTypeIndex converts them.
// Types without a width of their own get 0.01.
double ppProposedBarWidth(TppBarCodeType aType)
{
    switch (aType) {
    case bcUPC_A:
    case bcUPC_E:
    case bcEAN_13:
    case bcEAN_8: return 0.013;
    case bcInt2of5: return 0.015;
    case bcPostnet: return 0.02;
    case bcFIM: return 0.031;
    case bcCode128:
    case bcCode39:
    case bcCodabar:
    case bcMSI: break;
    }
    return 0.01;
}

void TppBarCodeDialog::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    setObjectName(QStringLiteral("ppBarCodeDialog"));
    setBorderStyle(vcl::bsDialog);
    auto label = [this](const char *aName, const QString &aText, int aTop) {
        auto *l = new QLabel(aText, this);
        l->setObjectName(QLatin1String(aName));
        l->setGeometry(8, aTop + 4, 72, 16);
        return l;
    };
    lblBarCodeType = label("lblBarCodeType", QStringLiteral("Type"), 10);
    cbxBarCodeType = new QComboBox(this);
    cbxBarCodeType->setObjectName(QStringLiteral("cbxBarCodeType"));
    cbxBarCodeType->setGeometry(84, 10, 170, 24);
    // The position in this list is cast to TppBarCodeType, so the order must follow the
    // enumeration exactly.
    cbxBarCodeType->addItems({"UPC-A", "UPC-E", "EAN-13", "EAN-8", "Interleaved 2 of 5", "Code 128", "Code 39",
                              "PostNet", "FIM", "Codabar", "MSI"});
    cbxBarCodeType->setMaxVisibleItems(9);
    lblBarCodeType->setBuddy(cbxBarCodeType);
    // A choice of the user, not a selection made by code, proposes the bar width.
    QObject::connect(cbxBarCodeType, &QComboBox::activated, this,
                     [this](int aIndex) { vcl::guarded([&] { SetBarCodeTypeIndex(aIndex, true); }); });
    lblOrientation = label("lblOrientation", QStringLiteral("Orientation"), 40);
    cbxOrientation = new QComboBox(this);
    cbxOrientation->setObjectName(QStringLiteral("cbxOrientation"));
    cbxOrientation->setGeometry(84, 40, 170, 24);
    cbxOrientation->addItems({"Left to Right", "Right to Left", "Top to Bottom", "Bottom to Top"});
    lblOrientation->setBuddy(cbxOrientation);
    QObject::connect(cbxOrientation, &QComboBox::activated, this,
                     [this](int aIndex) { Orientation = TppBarCodeOrientation(aIndex); });
    BarWidthRow = ppMakeNumberRow(this, QStringLiteral("BarWidth"), 8, 84, 90, 70);
    BarWidthRow.Label->setText(QStringLiteral("Bar Width"));
    BarWidthRow.Arrows->OnClick = [this](int aDirection) { BarWidthArrow(aDirection); };
    WideBarRatioRow = ppMakeNumberRow(this, QStringLiteral("WideBarRatio"), 8, 84, 90, 100);
    WideBarRatioRow.Label->setText(QStringLiteral("Wide Bar Ratio"));
    WideBarRatioRow.Arrows->OnClick = [this](int aDirection) { WideBarRatioArrow(aDirection); };
    lblAddOnCode = label("lblAddOnCode", QStringLiteral("Add On Code"), 130);
    edtAddOnCode = new QLineEdit(this);
    edtAddOnCode->setObjectName(QStringLiteral("edtAddOnCode"));
    edtAddOnCode->setGeometry(84, 130, 90, 24);
    lblAddOnCode->setBuddy(edtAddOnCode);
    // The member pointer lets one handler serve three fields. toggled also fires when code changes
    // a box, so a setChecked elsewhere in this class updates the field too, but only if the state
    // really changes.
    auto check = [this](const char *aName, const QString &aText, int aTop, bool TppCustomBarCodeDialog::*aField) {
        auto *c = new QCheckBox(aText, this);
        c->setObjectName(QLatin1String(aName));
        c->setGeometry(8, aTop, 246, 22);
        QObject::connect(c, &QCheckBox::toggled, this, [this, aField](bool aOn) { this->*aField = aOn; });
        return c;
    };
    ckbBearerBars = check("ckbBearerBars", QStringLiteral("Bearer Bars"), 162, &TppCustomBarCodeDialog::BearerBars);
    ckbCalcCheckDigit =
        check("ckbCalcCheckDigit", QStringLiteral("Calculate Check Digit"), 186, &TppCustomBarCodeDialog::CalcCheckDigit);
    ckbAutoEncode = check("ckbAutoEncode", QStringLiteral("Auto Encode"), 210, &TppCustomBarCodeDialog::AutoEncode);

    ppMakeOkCancelApply(this, btnOK, btnCancel, btnApply, 266, 10, [this] { btnOKClick(); },
                        [this] { btnApplyClick(); });
    // Each edit gets its own commit. The calls follow ppMakeOkCancelApply because btnCancel is set
    // there.
    ppCommitOnExit(this, BarWidthRow.Edit, btnCancel, [this] { CommitBarWidth(); });
    ppCommitOnExit(this, WideBarRatioRow.Edit, btnCancel, [this] { CommitWideBarRatio(); });
    ppCommitOnExit(this, edtAddOnCode, btnCancel, [this] { CommitAddOnCode(); });
    // This must equal the width given in the label helper above, as the first LanguageChanged
    // measures its shift from it.
    m_labelWidth = 72;
    setFixedSize(356, 242);
}

void TppBarCodeDialog::LanguageChanged()
{
    setCaption(ppLoadStr(444));
    lblBarCodeType->setText(ppLoadStr(445));
    lblOrientation->setText(ppLoadStr(217));
    BarWidthRow.Label->setText(ppLoadStr(446));
    WideBarRatioRow.Label->setText(ppLoadStr(447));
    lblAddOnCode->setText(ppLoadStr(448));
    ckbBearerBars->setText(ppLoadStr(449));
    ckbCalcCheckDigit->setText(ppLoadStr(450));
    ckbAutoEncode->setText(ppLoadStr(692));
    ppCaptionOkCancelApply(btnOK, btnCancel, btnApply);
    for (int i = 0; i < 4; ++i)
        cbxOrientation->setItemText(i, ppLoadStr(kOrientationTexts[i]));
    // The label column fits its widest caption; everything right of it moves with it.
    const int widest = ppFitLabels({lblBarCodeType, lblOrientation, BarWidthRow.Label, WideBarRatioRow.Label, lblAddOnCode});
    // With a widest caption of 90, the first shift is 18: the lists move from 84 to 102 and the
    // dialog widens from 356 to 374. The check boxes stay, since they start at the left edge
    // beside the labels.
    const int delta = widest - m_labelWidth;
    m_labelWidth = widest;
    BarWidthRow.Shift(delta);
    WideBarRatioRow.Shift(delta);
    for (QWidget *w : std::initializer_list<QWidget *>{cbxBarCodeType, cbxOrientation, edtAddOnCode, btnOK, btnCancel, btnApply})
        w->move(w->x() + delta, w->y());
    setFixedWidth(width() + delta);
}

void TppBarCodeDialog::doShow()
{
    ShowValues();
    inherited::doShow();
}

void TppBarCodeDialog::ShowValues()
{
    // A repeated showing must not replace the user's changes with the field values again.
    if (m_shown)
        return;
    m_shown = true;
    cbxOrientation->setCurrentIndex(int(Orientation));
    BarWidthRow.Edit->setText(ppFormatGeneral7(BarWidth));
    WideBarRatioRow.Edit->setText(ppFormatGeneral7(WideBarRatio));
    edtAddOnCode->setText(AddOnCode);
    // The check boxes write their fields as they change: set them from copies.
    const bool bearerBars = BearerBars, calcCheckDigit = CalcCheckDigit, autoEncode = AutoEncode;
    ckbBearerBars->setChecked(bearerBars);
    ckbCalcCheckDigit->setChecked(calcCheckDigit);
    ckbAutoEncode->setChecked(autoEncode);
    // The type comes last because its rules may switch off boxes or clear the add-on code that was
    // just filled in. Passing false keeps the stored bar width instead of proposing a new one.
    SetBarCodeTypeIndex(int(BarCodeType), false);
}

void TppBarCodeDialog::SetBarCodeTypeIndex(int aIndex, bool aUserChoice)
{
    // Guards the cast below: an index of -1, which a combo box uses for no selection, or one
    // beyond the last type changes nothing.
    if (aIndex < 0 || aIndex > int(bcMSI))
        return;
    BarCodeType = TppBarCodeType(aIndex);
    cbxBarCodeType->setCurrentIndex(aIndex);
    const TppBarCodeType type = BarCodeType;
    // Unchecking the box also clears the BearerBars field through its toggled handler, so no
    // separate assignment is needed.
    if (type != bcInt2of5)
        ckbBearerBars->setChecked(false);
    if (!isUpcEan(type) && type != bcInt2of5) {
        ckbCalcCheckDigit->setChecked(false);
        edtAddOnCode->clear();
        // The edit has no change handler that writes the field; it is committed on leaving, so the
        // field has to be cleared along with the text.
        AddOnCode.clear();
    }
    lblAddOnCode->setEnabled(isUpcEan(type));
    edtAddOnCode->setEnabled(isUpcEan(type));
    ckbCalcCheckDigit->setEnabled(isUpcEan(type) || type == bcInt2of5 || type == bcMSI);
    ckbBearerBars->setEnabled(type == bcInt2of5);
    ckbAutoEncode->setEnabled(type == bcCode128);
    // This has to follow the clearing above, because MSI is among the types whose check digit box
    // was just switched off.
    if (type == bcMSI)
        ckbCalcCheckDigit->setChecked(true);
    // Everything up to here only fits the controls to the type. What follows replaces values,
    // which must not happen to a stored barcode that is merely being shown.
    if (!aUserChoice)
        return;
    // The proposal goes from inches through thousandths of a millimetre into the dialog's units.
    // For UPC-A, 0.013 inches is about 330 thousandths, or 0.33 if the units are millimetres. The
    // printer is passed for the second step only, as inches need no device resolution.
    const int thousandths = ppUnitsToMMThousandths(utInches, axHorizontal, nullptr, float(ppProposedBarWidth(type)));
    BarWidth = ppMMThousandthsToUnits(thousandths, Units, axHorizontal, ppPrinter());
    BarWidthRow.Edit->setText(ppFormatGeneral7(BarWidth));
    // Picking Code 128 turns auto encoding on, and picking another type turns it off. When a
    // stored barcode is shown, its own setting is kept.
    ckbAutoEncode->setChecked(type == bcCode128);
}

void TppBarCodeDialog::BarWidthArrow(int aDirection)
{
    // The step depends on the report's units, so that one click is a small change in each of them.
    BarWidth = ppArrowValue(BarWidth, ppSmallStep(Units), aDirection, TppArrowLimit::None);
    BarWidthRow.Edit->setText(ppFormatGeneral7(BarWidth));
}

void TppBarCodeDialog::WideBarRatioArrow(int aDirection)
{
    // The ratio is a plain number, so its step is 0.1 whatever the units are.
    WideBarRatio = ppArrowValue(WideBarRatio, 0.1, aDirection, TppArrowLimit::AboveZero);
    WideBarRatioRow.Edit->setText(ppFormatGeneral7(WideBarRatio));
}

// aEdit is the bit number: 0 for the bar width, 1 for the ratio, 2 for the add-on code. The Commit
// methods clear the same bits with the masks 1, 2 and 4, so the two must be kept in step. It
// returns false so that a caller can refuse and return in one statement.
bool TppBarCodeDialog::refuse(int aEdit, int aText)
{
    m_refused |= 1u << aEdit;
    ShowWarning(ppLoadStr(aText));
    return false;
}

bool TppBarCodeDialog::CommitBarWidth()
{
    double typed = 0;
    if (!ppTextToNumber(BarWidthRow.Edit->text(), typed))
        return refuse(0, 377);
    // Text that can be read lifts an earlier refusal of this edit and leaves the bits of the other
    // two alone.
    m_refused &= ~1u;
    BarWidth = typed;
    return true;
}

bool TppBarCodeDialog::CommitWideBarRatio()
{
    double typed = 0;
    if (!ppTextToNumber(WideBarRatioRow.Edit->text(), typed))
        return refuse(1, 377);
    // The bit is cleared before the value is looked at, so a typed 0 counts as accepted and does
    // not hold the dialog open.
    m_refused &= ~2u;
    // A ratio of 0 or less means nothing: it is passed over and the stored ratio stays.
    if (typed > 0)
        WideBarRatio = typed;
    return true;
}

bool TppBarCodeDialog::CommitAddOnCode()
{
    const QString text = edtAddOnCode->text();
    // UPC and EAN add-ons have two or five digits, and an empty text means there is none. "12"
    // passes this test, while "123" is refused and AddOnCode keeps its former text.
    if (text.size() != 0 && text.size() != 2 && text.size() != 5)
        return refuse(2, 424);
    m_refused &= ~4u;
    AddOnCode = text;
    return true;
}

void TppBarCodeDialog::btnApplyClick() { DoApply(); }

void TppBarCodeDialog::btnOKClick()
{
    // The edit with the focus may not have been committed yet; doing so first lets m_refused take
    // its text into account.
    ExitActiveEdit();
    // A refused entry keeps the dialog open for correcting it, but the values the user changed
    // besides it reach the component now, as Apply would hand them over. Otherwise the caller
    // applies the OK result itself; applying here too would show a refusal of the component twice.
    if (m_refused) {
        DoApply();
        return;
    }
    setModalResult(vcl::mrOk);
}

void ppBarDlgInitialize()
{
    ppRegisterFormClass(TppCustomBarCodeDialog::staticClassInfo(), TppBarCodeDialog::staticClassInfo());
}

// Only the abstract class is passed, as it identifies the registration made above.
void ppBarDlgFinalize() { ppUnRegisterFormClass(&TppCustomBarCodeDialog::staticClassInfo()); }
