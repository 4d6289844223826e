// dialogs/ppCTDlg.cpp
// The calc timing dialog (unit ppCTDlg).
#include "dialogs/ppCTDlg.h"

#include "core/ppBands.h"
#include "core/ppReport.h"
#include "core/ppUtils.h"
#include "dialogs/DialogUnits.h"
#include "dialogs/ppDlgUtils.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

// Edits two events of a variable, the one it calculates on and the one it resets on, with the same
// code for both sides. SetType stores a side's type, refills its component box from listFor and
// lets enableOK judge both sides again. A type reaches its field as soon as it is picked, while
// the components are worked out by chosenComponent only on OK. That last step can change the
// report, because a traversal needs a detail band and one is created in a banded report without
// any.
VCL_DEFINE_CLASS(TppCalcTimingDialog)

namespace {

// The position is the event type's own value: a box index is passed to SetType as the type, so the
// order here must follow the values of the event types. The loops over the boxes count on twelve
// entries.
const int kTypeTexts[] = {282, 559, 271, 224, 628, 393, 262, 1103, 1104, 1105, 1106, 1107};
const int kPipelineText = 500;
const int kGroupText = 331;
const int kNewDetailBandText = 2002; // string 45002

// This holds only while the group events have consecutive values from veGroupStart to
// veGroupBeforeFooter.
bool isGroupType(int aType) { return aType >= veGroupStart && aType <= veGroupBeforeFooter; }

} // namespace

void TppCalcTimingDialog::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    setObjectName(QStringLiteral("ppCalcTimingDialog"));
    setBorderStyle(vcl::bsDialog);
    auto label = [this](const char *aName, int aLeft, int aTop) {
        auto *l = new QLabel(this);
        l->setObjectName(QLatin1String(aName));
        l->setGeometry(aLeft, aTop, 180, 16);
        return l;
    };
    auto box = [this](const char *aName, int aLeft, int aTop) {
        auto *b = new QComboBox(this);
        b->setObjectName(QLatin1String(aName));
        b->setGeometry(aLeft, aTop, 180, 24);
        return b;
    };
    lblCalcOn = label("lblCalcOn", 12, 12);
    cbxCalcType = box("cbxCalcType", 12, 32);
    lblCalcComponent = label("lblCalcComponent", 204, 12);
    cbxCalcComponent = box("cbxCalcComponent", 204, 32);
    lblResetOn = label("lblResetOn", 12, 68);
    cbxResetType = box("cbxResetType", 12, 88);
    lblResetComponent = label("lblResetComponent", 204, 68);
    cbxResetComponent = box("cbxResetComponent", 204, 88);
    for (QComboBox *types : {cbxCalcType, cbxResetType}) {
        // The rows are added empty because LanguageChanged only sets the text of existing rows;
        // setItemText does nothing for a row that is not there.
        for (int i = 0; i < 12; ++i)
            types->addItem(QString());
        types->setMaxVisibleItems(12);
    }
    // The activated signal comes only from the user's choice, so the setCurrentIndex inside
    // SetType does not call SetType again.
    QObject::connect(cbxCalcType, &QComboBox::activated, this,
                     [this](int aIndex) { vcl::guarded([&] { SetType(sdCalc, aIndex); }); });
    QObject::connect(cbxResetType, &QComboBox::activated, this,
                     [this](int aIndex) { vcl::guarded([&] { SetType(sdReset, aIndex); }); });
    for (QComboBox *list : {cbxCalcComponent, cbxResetComponent})
        QObject::connect(list, &QComboBox::activated, this, [this] { enableOK(); });
    ppMakeOkCancel(this, btnOK, btnCancel, 228, 128, false);
    QObject::connect(btnOK, &QPushButton::clicked, this, [this] { vcl::guarded([this] { btnOKClick(); }); });
    setFixedSize(396, 164);
}

void TppCalcTimingDialog::LanguageChanged()
{
    setCaption(ppLoadStr(688));
    lblCalcOn->setText(ppLoadStr(504));
    lblResetOn->setText(ppLoadStr(501));
    // Texts are replaced in place, which keeps the selected row of each box.
    for (QComboBox *types : {cbxCalcType, cbxResetType})
        for (int i = 0; i < 12; ++i)
            types->setItemText(i, ppLoadStr(kTypeTexts[i]));
    for (Side s : {sdCalc, sdReset}) {
        SideControls c = side(s);
        c.label->setText(ppLoadStr(isGroupType(c.type) ? kGroupText : kPipelineText));
    }
    ppCaptionOkCancel(btnOK, btnCancel);
}

// The type and component members are references to the dialog's fields, so an assignment through
// the returned struct changes CalcType or ResetType itself.
TppCalcTimingDialog::SideControls TppCalcTimingDialog::side(Side aSide)
{
    if (aSide == sdCalc)
        return {cbxCalcType, lblCalcComponent, cbxCalcComponent, CalcType, CalcComponent, CalcComponents};
    return {cbxResetType, lblResetComponent, cbxResetComponent, ResetType, ResetComponent, ResetComponents};
}

// Null means that the type needs no pipeline or group; SetType and MissesComponent both go by
// that. The pipelines are shared by the two sides, while each side has its own group list.
const vcl::StringList *TppCalcTimingDialog::listFor(int aType, Side aSide) const
{
    if (aType == veDataPipelineTraversal)
        return &DataPipelines;
    if (isGroupType(aType))
        return aSide == sdCalc ? &CalcComponents : &ResetComponents;
    return nullptr;
}

void TppCalcTimingDialog::doShow()
{
    ShowValues();
    inherited::doShow();
}

void TppCalcTimingDialog::ShowValues()
{
    // A later activation must not run SetType again with the stored components, as that would drop
    // a pipeline or group picked but not yet confirmed.
    if (m_shown)
        return;
    m_shown = true;
    SetType(sdCalc, CalcType);
    SetType(sdReset, ResetType);
}

void TppCalcTimingDialog::SetType(Side aSide, int aType)
{
    SideControls c = side(aSide);
    // The type has to be stored before enableOK runs below, since MissesComponent reads the field
    // and not the box.
    c.type = aType;
    // A type outside 0 to 11 shows no row but stays stored as it is.
    c.types->setCurrentIndex(aType >= 0 && aType < 12 ? aType : -1);
    c.components->clear();
    const vcl::StringList *list = listFor(aType, aSide);
    c.label->setText(ppLoadStr(isGroupType(aType) ? kGroupText : kPipelineText));
    c.label->setEnabled(list);
    c.components->setEnabled(list);
    if (list) {
        for (int i = 0; i < list->count(); ++i)
            c.components->addItem((*list)[i]);
        // Qt selects the first row when items enter an empty box, so the index is set even when it
        // is -1. After a change from a group event to the pipeline event, for example, the stored
        // group is not among the pipelines; the box shows nothing and OK waits for a choice.
        c.components->setCurrentIndex(list->indexOfObject(c.component));
    }
    enableOK();
}

bool TppCalcTimingDialog::MissesComponent(Side aSide) const
{
    const int type = aSide == sdCalc ? CalcType : ResetType;
    const QComboBox *components = aSide == sdCalc ? cbxCalcComponent : cbxResetComponent;
    return listFor(type, aSide) && components->currentIndex() < 0;
}

void TppCalcTimingDialog::enableOK()
{
    // A pipeline or group event without its pipeline or group would never fire: the variable
    // would silently stay at its first value.
    btnOK->setEnabled(!MissesComponent(sdCalc) && !MissesComponent(sdReset));
}

// The cases are tried in order: a listed pipeline or group, then null for a negative type, the
// report for other types, and the detail band for a traversal. Without a report the last two give
// null.
vcl::Component *TppCalcTimingDialog::chosenComponent(Side aSide)
{
    SideControls c = side(aSide);
    if (const vcl::StringList *list = listFor(c.type, aSide)) {
        const int index = c.components->currentIndex();
        return index >= 0 && index < list->count() ? dynamic_cast<vcl::Component *>(list->object(index)) : nullptr;
    }
    auto *report = dynamic_cast<TppCustomReport *>(Report());
    if (c.type != veTraversal)
        return c.type < 0 ? nullptr : report;
    auto *banded = dynamic_cast<TppBandedReport *>(report);
    if (!banded)
        return report ? report->FindDetailBand() : nullptr;
    // The user is told before the band is added. When both sides are traversals, the calc side
    // creates the band and the reset side then finds it, so the message appears once.
    if (!banded->FindDetailBand()) {
        vcl::messageDlg(ppLoadStr(kNewDetailBandText), vcl::mtInformation, {vcl::mbOK});
        banded->CreateBand(btDetail, 0);
    }
    return banded->GetDetailBand();
}

void TppCalcTimingDialog::btnOKClick()
{
    // The method is public and can be called without the button, so the disabled state of OK is
    // not enough to keep an incomplete choice out.
    if (MissesComponent(sdCalc) || MissesComponent(sdReset))
        return;
    CalcComponent = chosenComponent(sdCalc);
    ResetComponent = chosenComponent(sdReset);
    setModalResult(vcl::mrOk);
}

void ppCTDlgInitialize()
{
    ppRegisterFormClass(TppCustomCalcTimingDialog::staticClassInfo(), TppCalcTimingDialog::staticClassInfo());
}

void ppCTDlgFinalize() { ppUnRegisterFormClass(&TppCustomCalcTimingDialog::staticClassInfo()); }
