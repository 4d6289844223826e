// dialogs/ppRptWiz.cpp
// The report wizard's dialog and page flow, and the blank report wizard.
#include "dialogs/ppRptWiz.h"
#include "dialogs/DialogUnits.h"

#include "core/ppDB.h"
#include "core/ppReport.h"
#include "core/ppTmplat.h"
#include "core/ppUtils.h"
#include "dialogs/ppDlgUtils.h"
#include "dialogs/ppRptWizBmps.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/StringList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>

// Runs the report wizard: a six-page dialog collects a data pipeline, fields, groups, layout,
// orientation and style, and a report is then created and generated from them. The dialog holds
// just controls; its signals are passed through its Wizard pointer to the wizard, which keeps the
// choices in string lists and writes changes back to the controls. Execute drives the order: names
// are loaded, the dialog is made, linked and captioned, InitDialog fills it, and the report is
// built after it closes with OK. The order of the list boxes and of the string lists must stay
// equal, because rows in one are used as indexes into the other. A second, blank wizard creates a
// report without a dialog, and the unit routines register both.
VCL_DEFINE_CLASS(TppReportWizardDialog)
VCL_DEFINE_CLASS(TppReportWizard)
VCL_DEFINE_CLASS(TppBlankReportWizard)

namespace {

// "<None>": the data-name box's first entry, which loads no fields.
constexpr int kNoneText = 343;

// The label takes the size of the picture, so the width and height given to the image labels in
// buildControls hold only until the first picture is shown.
void showImage(QLabel *aLabel, const QImage &aImage)
{
    if (aLabel) {
        aLabel->setPixmap(QPixmap::fromImage(aImage));
        aLabel->setFixedSize(aImage.size());
    }
}

// Reads back the pointer that itemFor stored under Qt::UserRole. A null item gives a null field.
TppField *fieldOf(QListWidgetItem *aItem)
{
    return aItem ? static_cast<TppField *>(aItem->data(Qt::UserRole).value<void *>()) : nullptr;
}

// The object travels inside the item, so a move between two lists by takeItem and addItem keeps
// text and field together. The item refers to the field without owning it, and it has no parent
// until a list takes it.
QListWidgetItem *itemFor(const QString &aText, vcl::Object *aField)
{
    auto *item = new QListWidgetItem(aText);
    item->setData(Qt::UserRole, QVariant::fromValue<void *>(aField));
    return item;
}

// Each click runs the handler inside vcl::guarded. aContext bounds the life of the connection: Qt
// drops it when that object is destroyed, so a handler that captured the dialog cannot run after
// it.
template <class F>
void onClick(QAbstractButton *aButton, QObject *aContext, F aHandler)
{
    QObject::connect(aButton, &QAbstractButton::clicked, aContext, [aHandler] { vcl::guarded(aHandler); });
}

QToolButton *arrow(QWidget *aParent, const QString &aText, int aX, int aY)
{
    auto *b = new QToolButton(aParent);
    b->setText(aText);
    b->setGeometry(aX, aY, 28, 24);
    return b;
}

QLabel *wizardLabel(QWidget *aParent, int aX, int aY, int aW = 240, int aH = 16)
{
    auto *l = new QLabel(aParent);
    l->setGeometry(aX, aY, aW, aH);
    return l;
}

/// A field list from which several fields can be chosen at once.
QListWidget *fieldList(QWidget *aParent, int aX, int aY, int aW, int aH)
{
    auto *l = new QListWidget(aParent);
    l->setGeometry(aX, aY, aW, aH);
    l->setSelectionMode(QAbstractItemView::ExtendedSelection);
    return l;
}

} // namespace

// ---- the dialog

void TppReportWizardDialog::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    // No wizard is linked yet. Execute sets the pointer after construction, so signals raised
    // while the controls are being built find null and are ignored.
    Wizard = nullptr;
    buildControls();
}

void TppReportWizardDialog::buildControls()
{
    setFixedSize(540, 360);
    nbkWizard = new QStackedWidget(this);
    nbkWizard->setGeometry(0, 0, 540, 310);
    // The page index is the number ChangePage works with: 0 fields, 1 groups, 2 simple layouts, 3
    // group layouts, 4 styles, 5 finish. A page added in the middle would shift the tests and the
    // switch there.
    for (int i = 0; i < 6; ++i)
        nbkWizard->addWidget(new QWidget);
    QWidget *p0 = nbkWizard->widget(0);
    QWidget *p1 = nbkWizard->widget(1);
    QWidget *p2 = nbkWizard->widget(2);
    QWidget *p3 = nbkWizard->widget(3);
    QWidget *p4 = nbkWizard->widget(4);
    QWidget *p5 = nbkWizard->widget(5);

    // Page 0: the pipeline and its fields.
    imgSelectFields = wizardLabel(p0, 10, 10, 170, 60);
    lblPage1SelectFields = wizardLabel(p0, 200, 30, 320);
    lblPage1DataName = wizardLabel(p0, 10, 84, 200);
    cbxDataName = new QComboBox(p0);
    cbxDataName->setGeometry(10, 102, 210, 24);
    lblPage1AvailableFields = wizardLabel(p0, 10, 132, 200);
    lbxFieldsAvailable = fieldList(p0, 10, 150, 210, 150);
    spbSelectField = arrow(p0, QStringLiteral(">"), 230, 160);
    spbSelectAllFields = arrow(p0, QStringLiteral(">>"), 230, 190);
    spbDeselectField = arrow(p0, QStringLiteral("<"), 230, 230);
    spbDeselectAllFields = arrow(p0, QStringLiteral("<<"), 230, 260);
    lblPage1SelectedFields = wizardLabel(p0, 268, 132, 200);
    lbxFieldsSelected = fieldList(p0, 268, 150, 210, 150);
    lblPage1Order = wizardLabel(p0, 486, 160, 50);
    spbMoveFieldUp = arrow(p0, QStringLiteral("\u2191"), 488, 190);
    spbMoveFieldDown = arrow(p0, QStringLiteral("\u2193"), 488, 220);

    // Page 1: groups.
    lblPage2AvailableFields = wizardLabel(p1, 10, 10, 160);
    lbxGroupFieldsAvailable = fieldList(p1, 10, 28, 150, 130);
    spbAddGroup = arrow(p1, QStringLiteral(">"), 166, 60);
    spbRemoveGroup = arrow(p1, QStringLiteral("<"), 166, 100);
    lblPage2Groups = wizardLabel(p1, 10, 166, 150);
    lbxGroupFields = fieldList(p1, 10, 184, 150, 110);
    lblPage2Priority = wizardLabel(p1, 166, 190, 60);
    spbMoveGroupUp = arrow(p1, QStringLiteral("\u2191"), 166, 210);
    spbMoveGroupDown = arrow(p1, QStringLiteral("\u2193"), 166, 240);
    imgGroups = wizardLabel(p1, 290, 20, 239, 265);

    // Page 2: simple layouts.
    lblPage3aLayout = wizardLabel(p2, 10, 10, 280);
    // Qt makes radio buttons exclusive among those with the same parent. Layout and orientation
    // therefore need a box each; placed directly on the page, choosing Landscape would clear the
    // chosen layout.
    gbxSimpleLayout = new QGroupBox(p2);
    gbxSimpleLayout->setGeometry(10, 34, 140, 80);
    rdbLayoutVertical = new QRadioButton(gbxSimpleLayout);
    rdbLayoutVertical->setGeometry(10, 22, 120, 22);
    rdbLayoutTabular = new QRadioButton(gbxSimpleLayout);
    rdbLayoutTabular->setGeometry(10, 48, 120, 22);
    gbxSimpleOrientation = new QGroupBox(p2);
    gbxSimpleOrientation->setGeometry(10, 124, 140, 80);
    rdbSimplePortrait = new QRadioButton(gbxSimpleOrientation);
    rdbSimplePortrait->setGeometry(10, 22, 90, 22);
    rdbSimpleLandscape = new QRadioButton(gbxSimpleOrientation);
    rdbSimpleLandscape->setGeometry(10, 48, 90, 22);
    imgSimpleOrientation = wizardLabel(gbxSimpleOrientation, 104, 30, 32, 32);
    cbxSimpleAdjustField = new QCheckBox(p2);
    cbxSimpleAdjustField->setGeometry(10, 214, 20, 20);
    // The caption toggles its box as the box's own text would.
    lblSimpleAdjustField = ppMakeClickLabel(p2, [this] { cbxSimpleAdjustField->toggle(); });
    lblSimpleAdjustField->setGeometry(32, 210, 140, 48);
    lblSimpleAdjustField->setWordWrap(true);
    imgSimpleLayout = wizardLabel(p2, 300, 30, 225, 201);

    // Page 3: group layouts.
    lblPage3bLayout = wizardLabel(p3, 10, 10, 280);
    gbxGroupLayout = new QGroupBox(p3);
    gbxGroupLayout->setGeometry(10, 34, 140, 170);
    // The array holds the addresses of the members, so the loop both creates each button and
    // stores it in its own member. The tops run from 20 to 20 + 24 * 5 = 140, and the last button
    // ends at 162, inside the box's height of 170.
    QRadioButton **group[] = {&rdbLayoutStepped, &rdbLayoutBlock, &rdbLayoutOutline1, &rdbLayoutOutline2,
                              &rdbLayoutAlignLeft1, &rdbLayoutAlignLeft2};
    for (int i = 0; i < 6; ++i) {
        *group[i] = new QRadioButton(gbxGroupLayout);
        (*group[i])->setGeometry(10, 20 + 24 * i, 120, 22);
    }
    gbxGroupOrientation = new QGroupBox(p3);
    gbxGroupOrientation->setGeometry(160, 34, 130, 80);
    rdbGroupPortrait = new QRadioButton(gbxGroupOrientation);
    rdbGroupPortrait->setGeometry(10, 22, 80, 22);
    rdbGroupLandscape = new QRadioButton(gbxGroupOrientation);
    rdbGroupLandscape->setGeometry(10, 48, 80, 22);
    imgGroupOrientation = wizardLabel(gbxGroupOrientation, 94, 30, 32, 32);
    cbxGroupAdjustField = new QCheckBox(p3);
    cbxGroupAdjustField->setGeometry(160, 130, 20, 20);
    lblGroupFieldAdjust = ppMakeClickLabel(p3, [this] { cbxGroupAdjustField->toggle(); });
    lblGroupFieldAdjust->setGeometry(182, 126, 110, 64);
    lblGroupFieldAdjust->setWordWrap(true);
    imgGroupLayout = wizardLabel(p3, 300, 30, 225, 201);

    // Page 4: styles.
    lblPage4Style = wizardLabel(p4, 10, 10, 280);
    lbxStyles = new QListWidget(p4);
    lbxStyles->setGeometry(10, 34, 150, 200);
    // The rows are created empty and LoadCaptions fills in their text by index, so they must exist
    // before it runs. The row number is also the style's value: SelectStyle casts it to
    // TppReportStyleType.
    for (int i = 0; i < 6; ++i)
        lbxStyles->addItem(QString());
    imgStyle = wizardLabel(p4, 300, 30, 225, 201);

    // Page 5: finish.
    lblPage5ThatsAll = wizardLabel(p5, 10, 20, 500);
    lblDescription = wizardLabel(p5, 10, 60, 500);
    edtDescription = new QLineEdit(p5);
    edtDescription->setGeometry(10, 80, 300, 24);
    lblPage5Preview = wizardLabel(p5, 10, 130, 500);
    rdbPreview = new QRadioButton(p5);
    rdbPreview->setGeometry(20, 156, 300, 22);
    rdbDesign = new QRadioButton(p5);
    rdbDesign->setGeometry(20, 182, 300, 22);
    // Design is the default, so a user who presses Finish without visiting the last page gets
    // ResultCode 1 from Execute.
    rdbDesign->setChecked(true);

    btnCancel = new QPushButton(this);
    btnCancel->setGeometry(170, 320, 80, 28);
    btnBack = new QPushButton(this);
    btnBack->setGeometry(260, 320, 80, 28);
    btnNext = new QPushButton(this);
    btnNext->setGeometry(350, 320, 80, 28);
    btnFinish = new QPushButton(this);
    btnFinish->setGeometry(440, 320, 90, 28);
    // These two buttons end the modal loop by themselves. Execute goes on to create a report for
    // mrOk alone, and its close query leaves a cancelled dialog unasked.
    setButtonModalResult(btnCancel, vcl::mrCancel);
    setButtonModalResult(btnFinish, vcl::mrOk);
    wire();
}

// Sets the texts apart from building the controls, so it can be run again on the same dialog. It
// needs buildControls to have finished, including the six style rows.
void TppReportWizardDialog::LoadCaptions()
{
    setCaption(ppLoadStr(620));
    btnCancel->setText(ppLoadStr(5));
    btnNext->setText(ppLoadStr(614) + QStringLiteral(" >"));
    btnBack->setText(QStringLiteral("< ") + ppLoadStr(600));
    btnFinish->setText(ppLoadStr(609));
    lblPage1SelectFields->setText(ppLoadStr(629));
    lblPage1AvailableFields->setText(ppLoadStr(599));
    lblPage2AvailableFields->setText(ppLoadStr(599));
    lblPage1SelectedFields->setText(ppLoadStr(621));
    lblPage1DataName->setText(ppLoadStr(606));
    lblPage1Order->setText(ppLoadStr(255));
    lblPage2Groups->setText(ppLoadStr(204));
    lblPage2Priority->setText(ppLoadStr(619));
    lblPage3aLayout->setText(ppLoadStr(611));
    lblPage3bLayout->setText(ppLoadStr(611));
    gbxSimpleLayout->setTitle(ppLoadStr(612));
    gbxGroupLayout->setTitle(ppLoadStr(612));
    rdbLayoutTabular->setText(ppLoadStr(624));
    rdbLayoutVertical->setText(ppLoadStr(626));
    lblSimpleAdjustField->setText(ppLoadStr(596));
    lblGroupFieldAdjust->setText(ppLoadStr(596));
    gbxSimpleOrientation->setTitle(ppLoadStr(217));
    gbxGroupOrientation->setTitle(ppLoadStr(217));
    rdbSimplePortrait->setText(ppLoadStr(148));
    rdbGroupPortrait->setText(ppLoadStr(148));
    rdbSimpleLandscape->setText(ppLoadStr(147));
    rdbGroupLandscape->setText(ppLoadStr(147));
    rdbLayoutStepped->setText(ppLoadStr(623));
    rdbLayoutBlock->setText(ppLoadStr(601));
    rdbLayoutOutline1->setText(ppLoadStr(615));
    rdbLayoutOutline2->setText(ppLoadStr(616));
    rdbLayoutAlignLeft1->setText(ppLoadStr(597));
    rdbLayoutAlignLeft2->setText(ppLoadStr(598));
    lblPage4Style->setText(ppLoadStr(627));
    // The order of these string numbers is the order of the style values, since the row index is
    // what SelectStyle receives. Reordering them would put a caption on the wrong style.
    const int styles[] = {602, 603, 604, 605, 610, 622};
    for (int i = 0; i < 6; ++i)
        lbxStyles->item(i)->setText(ppLoadStr(styles[i]));
    lblDescription->setText(ppLoadStr(617));
    lblPage5ThatsAll->setText(ppLoadStr(625));
    lblPage5Preview->setText(ppLoadStr(607));
    rdbPreview->setText(ppLoadStr(618));
    rdbDesign->setText(ppLoadStr(613));
}

void TppReportWizardDialog::wire()
{
    // The pointer is read at the time of the signal and not when connecting: wire runs from
    // create, while Wizard is still null. A captured copy would stay null for the life of the
    // dialog.
    auto w = [this] { return Wizard; };
    onClick(btnNext, this, [w] { if (w()) w()->ChangePage(1); });
    onClick(btnBack, this, [w] { if (w()) w()->ChangePage(-1); });
    onClick(spbSelectField, this, [w] { if (w()) w()->MoveFields(true, false); });
    onClick(spbSelectAllFields, this, [w] { if (w()) w()->MoveFields(true, true); });
    onClick(spbDeselectField, this, [w] { if (w()) w()->MoveFields(false, false); });
    onClick(spbDeselectAllFields, this, [w] { if (w()) w()->MoveFields(false, true); });
    onClick(spbMoveFieldUp, this, [w] { if (w()) w()->MoveField(-1); });
    onClick(spbMoveFieldDown, this, [w] { if (w()) w()->MoveField(1); });
    onClick(spbAddGroup, this, [w] { if (w()) w()->MoveGroupFields(true); });
    onClick(spbRemoveGroup, this, [w] { if (w()) w()->MoveGroupFields(false); });
    onClick(spbMoveGroupUp, this, [w] { if (w()) w()->MoveGroup(-1); });
    onClick(spbMoveGroupDown, this, [w] { if (w()) w()->MoveGroup(1); });
    // A double-click moves as the button does, enabled or not.
    QObject::connect(lbxFieldsAvailable, &QListWidget::itemDoubleClicked, this,
                     [w] { vcl::guarded([w] { if (w()) w()->MoveFields(true, false); }); });
    QObject::connect(lbxFieldsSelected, &QListWidget::itemDoubleClicked, this,
                     [w] { vcl::guarded([w] { if (w()) w()->MoveFields(false, false); }); });
    QObject::connect(lbxGroupFieldsAvailable, &QListWidget::itemDoubleClicked, this,
                     [w] { vcl::guarded([w] { if (w()) w()->MoveGroupFields(true); }); });
    QObject::connect(lbxGroupFields, &QListWidget::itemDoubleClicked, this,
                     [w] { vcl::guarded([w] { if (w()) w()->MoveGroupFields(false); }); });
    // QComboBox::activated is sent for a choice by the user and not for setCurrentIndex. That is
    // why InitDialog calls SetDataName itself after setting the index.
    QObject::connect(cbxDataName, &QComboBox::activated, this, [w] { vcl::guarded([w] { if (w()) w()->DataNameChange(); }); });
    const std::pair<QRadioButton *, TppReportLayoutType> layouts[] = {
        {rdbLayoutVertical, rlVertical}, {rdbLayoutTabular, rlTabular},     {rdbLayoutStepped, rlStepped},
        {rdbLayoutBlock, rlBlock},       {rdbLayoutOutline1, rlOutline1},   {rdbLayoutOutline2, rlOutline2},
        {rdbLayoutAlignLeft1, rlAlignLeft1}, {rdbLayoutAlignLeft2, rlAlignLeft2}};
    for (const auto &[button, type] : layouts) {
        button->setProperty("tag", int(type));
        // A plain copy is needed for the capture, because a lambda cannot capture a structured
        // binding before C++20.
        const TppReportLayoutType t = type;
        // The clicked signal is not sent by setChecked, so SelectLayout can check the button
        // without being called again from here.
        onClick(button, this, [w, t] { if (w()) w()->SelectLayout(t); });
    }
    // Both layout pages feed one orientation value, 0 for portrait and 1 for landscape, so a
    // choice made on one page holds on the other.
    for (QRadioButton *b : {rdbSimplePortrait, rdbGroupPortrait})
        onClick(b, this, [w] { if (w()) w()->SelectOrientation(0); });
    for (QRadioButton *b : {rdbSimpleLandscape, rdbGroupLandscape})
        onClick(b, this, [w] { if (w()) w()->SelectOrientation(1); });
    // Unlike clicked, toggled is also sent when code changes the box. InitDialog's setChecked
    // calls therefore come through here, writing back the value they were given.
    for (QCheckBox *box : {cbxSimpleAdjustField, cbxGroupAdjustField})
        QObject::connect(box, &QCheckBox::toggled, this,
                         [w](bool on) { vcl::guarded([w, on] { if (w()) w()->AdjustFieldWidth = on; }); });
    // The row is -1 when the list has no current row, and that must not reach the style. The
    // signal also follows setCurrentRow in InitDialog, which is how the picture of the starting
    // style gets shown.
    QObject::connect(lbxStyles, &QListWidget::currentRowChanged, this,
                     [w](int row) { vcl::guarded([w, row] { if (w() && row >= 0) w()->SelectStyle(row); }); });
}

// ---- TppReportWizard

QString TppReportWizard::DisplayName() { return ppLoadStr(620); }

QPixmap TppReportWizard::BitmapHandle() { return ppLoadBitmap(QStringLiteral("PPREPORTWIZARD")); }

void TppReportWizard::create(vcl::Component *aOwner)
{
    // The lists are made before the inherited create, so anything that runs from there and touches
    // the choices finds them in place.
    m_dataNames = vcl::make<vcl::StringList>();
    m_availableFields = vcl::make<vcl::StringList>();
    m_selectedFields = vcl::make<vcl::StringList>();
    m_groupFields = vcl::make<vcl::StringList>();
    inherited::create(aOwner);
}

// Execute frees its own dialog and resets the pointer, so normally just the lists are left to
// release here. The null tests let a wizard be destroyed whose create did not run to its end.
void TppReportWizard::destroy()
{
    if (m_dialog)
        m_dialog->free();
    m_dialog = nullptr;
    for (vcl::StringList *list : {m_dataNames, m_availableFields, m_selectedFields, m_groupFields})
        if (list)
            list->free();
    inherited::destroy();
}

// Returns false when the dialog ends with anything but OK. True does not promise a report: when
// DoCreateReport supplies none, or an object of another class, m_report is null and the result is
// still true, so test the report separately.
bool TppReportWizard::Execute()
{
    m_dataNames->clear();
    DoGetDataNames(m_dataNames);
    // "<None>" goes in after the names are fetched, so it takes index 0 and the real pipelines
    // start at 1. InitDialog and DataNameChange both rely on an index above 0 meaning a real name.
    m_dataNames->insert(0, ppLoadStr(kNoneText));
    m_dialog = vcl::make<TppReportWizardDialog>(nullptr);
    // Frees the dialog on each way out of Execute, exceptions included, and resets m_dialog
    // through the reference, so that the null tests in the other methods hold again. It runs after
    // the last statement, which is why the preview and design buttons can still be read once the
    // report is generated.
    struct FreeDialog
    {
        TppReportWizardDialog *&dialog;
        ~FreeDialog()
        {
            if (dialog)
                dialog->free();
            dialog = nullptr;
        }
    } freeDialog{m_dialog};
    // The link must be set before InitDialog, whose changes to the controls send signals back to
    // the wizard; with a null Wizard they would be dropped.
    m_dialog->Wizard = this;
    m_dialog->LoadCaptions();
    // Runs while the dialog is closing. Unless it was cancelled, the current description goes to
    // DoReportRequest together with aCanClose, the flag that says whether the dialog may close.
    m_dialog->OnCloseQuery.bind([this](vcl::Object *, bool &aCanClose) {
        if (m_dialog && m_dialog->modalResult() != vcl::mrCancel) {
            m_description = m_dialog->edtDescription->text();
            DoReportRequest(this, m_description, aCanClose);
        }
    });
    // The controls are filled before OnDialogShown is called, so its handler sees the starting
    // state and can change it before the modal loop begins.
    InitDialog();
    if (OnDialogShown)
        OnDialogShown(m_dialog);
    if (m_dialog->showModal() != vcl::mrOk)
        return false;
    m_description = m_dialog->edtDescription->text();
    vcl::Object *report = nullptr;
    DoCreateReport(DataName(), report);
    m_report = dynamic_cast<TppCustomReport *>(report);
    if (!m_report)
        return true;
    m_report->CreateDefaultBands();
    Generate();
    // ResultCode tells the caller what to do next: 2 for preview, 1 for design. It is set after
    // Generate and stays untouched when the dialog is cancelled or no report was made.
    if (m_dialog->rdbPreview->isChecked())
        ResultCode = 2;
    else if (m_dialog->rdbDesign->isChecked())
        ResultCode = 1;
    return true;
}

// Sets the choices directly, with no dialog needed, replacing earlier fields and groups. The order
// of the two lists becomes the select and group order of the fields through renumber. The pointers
// must not be null, as each one is asked for its alias.
void TppReportWizard::SetChoices(const QList<TppField *> &aSelected, const QList<TppField *> &aGroups,
                                 TppReportLayoutType aLayout, int aOrientation, TppReportStyleType aStyle)
{
    m_selectedFields->clear();
    m_groupFields->clear();
    for (TppField *f : aSelected)
        m_selectedFields->add(f->FieldAlias(), f);
    for (TppField *f : aGroups)
        m_groupFields->add(f->FieldAlias(), f);
    m_layoutType = aLayout;
    m_orientation = aOrientation;
    m_styleType = aStyle;
    renumber();
}

// Changing the pipeline discards the earlier selection and, through RebuildGroupLists, the groups,
// because they refer to fields of the old pipeline. The string lists are reloaded with or without
// a dialog; the list boxes are refilled from them when there is one.
void TppReportWizard::SetDataName(const QString &aName)
{
    TppCustomReportWizard::SetDataName(aName);
    m_selectedFields->clear();
    m_availableFields->clear();
    DoGetFields(aName, m_availableFields);
    if (m_dialog) {
        m_dialog->lbxFieldsAvailable->clear();
        m_dialog->lbxFieldsSelected->clear();
        for (int i = 0; i < m_availableFields->count(); ++i)
            m_dialog->lbxFieldsAvailable->addItem(itemFor((*m_availableFields)[i], m_availableFields->object(i)));
        if (m_dialog->lbxFieldsAvailable->count() > 0)
            m_dialog->lbxFieldsAvailable->setCurrentRow(0);
        UpdateFieldButtons();
    }
    // This stays outside the dialog test because it also clears m_groupFields and the fields'
    // group order, which is needed when no dialog exists.
    RebuildGroupLists();
}

void TppReportWizard::InitDialog()
{
    TppReportWizardDialog *d = m_dialog;
    d->nbkWizard->setCurrentIndex(0);
    showImage(d->imgSelectFields, ppWizardFieldsBitmap());
    showImage(d->imgGroups, ppGroupsPageBitmap());
    showImage(d->imgStyle, ppStyleBitmap(rsCorporate));
    d->lbxStyles->setCurrentRow(int(m_styleType));
    d->cbxDataName->clear();
    for (int i = 0; i < m_dataNames->count(); ++i)
        d->cbxDataName->addItem((*m_dataNames)[i]);
    // Picks the starting pipeline. With the entries "<None>", Customers and Orders, a data name of
    // Orders gives index 2 and is used; an empty or unknown name, or "<None>" itself, fails the
    // test and falls to Customers at index 1. With "<None>" alone, nothing is chosen and the field
    // lists stay empty.
    const int current = DataName().isEmpty() ? -1 : m_dataNames->indexOf(DataName());
    if (current > 0) {
        d->cbxDataName->setCurrentIndex(current);
        SetDataName(DataName());
    } else if (m_dataNames->count() > 1) {
        d->cbxDataName->setCurrentIndex(1);
        SetDataName((*m_dataNames)[1]);
    } else {
        d->cbxDataName->setCurrentIndex(-1);
        SetDataName(QString());
    }
    d->cbxSimpleAdjustField->setChecked(AdjustFieldWidth);
    d->cbxGroupAdjustField->setChecked(AdjustFieldWidth);
    // Layout and orientation restart at tabular and portrait, while the style keeps the wizard's
    // value. This comes after SetDataName has emptied the groups, so both pictures are painted on
    // the simple layout page.
    SelectLayout(rlTabular);
    SelectOrientation(0);
    UpdateNavigation();
    d->lblDescription->setVisible(DescriptionVisible);
    d->edtDescription->setVisible(DescriptionVisible);
}

void TppReportWizard::DataNameChange()
{
    if (!m_dialog)
        return;
    const int index = m_dialog->cbxDataName->currentIndex();
    // "<None>" loads no fields.
    SetDataName(index > 0 ? m_dialog->cbxDataName->currentText() : QString());
}

int TppReportWizard::CurrentPage() const { return m_dialog ? m_dialog->nbkWizard->currentIndex() : 0; }

// Moves one page forward or back (aDelta is 1 or -1), passing over the layout page that does not
// apply: page 2 when there are groups, page 3 when there are none. With one group, Next on page 1
// goes to 3 and Back on page 3 goes to 1; without groups, Next on page 2 goes to 4. A step beyond
// 0 or 5 does nothing.
void TppReportWizard::ChangePage(int aDelta)
{
    if (!m_dialog)
        return;
    int target = CurrentPage() + aDelta;
    if (target < 0 || target > 5)
        return;
    // Tested before any page is passed over. Coming from page 0 rebuilds the group lists from the
    // current selection; going back from page 3 has target 2 at this point, so the groups already
    // chosen are kept.
    if (target == 1) {
        if (m_selectedFields->count() == 0) {
            vcl::messageDlg(ppLoadStr(608), vcl::mtInformation, vcl::MsgDlgButtons{vcl::mbOK});
            return;
        }
        RebuildGroupLists();
        m_layoutType = rlTabular;
    }
    if (target == 2 && m_groupFields->count() > 0) {
        target += aDelta;
        // The groups page leaves the layout at tabular, which has no button on the group page, so
        // stepped becomes the first choice there.
        if (target == 3 && (m_layoutType == rlVertical || m_layoutType == rlTabular)) {
            m_dialog->nbkWizard->setCurrentIndex(3);
            SelectLayout(rlStepped);
            // Repeats the orientation unchanged for its picture. Now that there are groups,
            // SelectOrientation paints the group page's label, which InitDialog left blank because
            // it ran without groups.
            SelectOrientation(m_orientation);
        }
    } else if (target == 3 && m_groupFields->count() == 0) {
        target += aDelta;
    }
    // Catches the return from page 3, whose target became 1 only after the earlier test. Just the
    // value is reset; the buttons and the picture follow when SelectLayout runs on entering a
    // layout page.
    if (target == 1 && aDelta < 0)
        m_layoutType = rlTabular;
    // The suggested description is set on each arrival at the last page, for example "Orders-1
    // Report" for Orders. It is set even when the edit is hidden, because Execute reads its text
    // in either case.
    if (target == 5)
        m_dialog->edtDescription->setText(DataName() + QStringLiteral("-1 Report"));
    m_dialog->nbkWizard->setCurrentIndex(target);
    switch (target) {
    case 0: m_dialog->cbxDataName->setFocus(); break;
    case 1: m_dialog->lbxGroupFieldsAvailable->setFocus(); break;
    case 2:
        SelectLayout(m_layoutType);
        m_dialog->gbxSimpleLayout->setFocus();
        break;
    case 3:
        SelectLayout(m_layoutType);
        m_dialog->gbxGroupLayout->setFocus();
        break;
    case 4: m_dialog->lbxStyles->setFocus(); break;
    default:
        if (DescriptionVisible)
            m_dialog->edtDescription->setFocus();
        else
            m_dialog->rdbPreview->setFocus();
        break;
    }
    UpdateNavigation();
}

void TppReportWizard::UpdateNavigation()
{
    if (!m_dialog)
        return;
    const int page = CurrentPage();
    m_dialog->btnBack->setEnabled(page > 0);
    m_dialog->btnNext->setEnabled(page < 5);
    // Finish is available from the first page on, so Execute may go on with no field chosen, the
    // default layout and an empty description.
    m_dialog->btnFinish->setEnabled(true);
}

// Writes list positions into the fields; a field in neither list gets -1. With City and Name
// selected and Name grouped, City gets select order 0 and group order -1, and Name gets 1 and 0.
// Call it after each change to either list.
void TppReportWizard::renumber()
{
    for (int i = 0; i < m_availableFields->count(); ++i)
        if (auto *f = dynamic_cast<TppField *>(m_availableFields->object(i))) {
            f->SetSelectOrder(m_selectedFields->indexOfObject(f));
            f->SetGroupOrder(m_groupFields->indexOfObject(f));
        }
    // The second pass reaches selected fields that are missing from m_availableFields, as can
    // happen when SetChoices supplies them directly.
    for (int i = 0; i < m_selectedFields->count(); ++i)
        if (auto *f = dynamic_cast<TppField *>(m_selectedFields->object(i))) {
            f->SetSelectOrder(i);
            f->SetGroupOrder(m_groupFields->indexOfObject(f));
        }
}

// Moves the highlighted fields, or the whole list with aAll, between the two boxes. Note that
// m_availableFields is left alone: it keeps the pipeline's full field list, while the available
// box shows just the fields not yet selected. Items are collected first and moved afterwards,
// since taking one out shifts the rows behind it.
void TppReportWizard::MoveFields(bool aToSelected, bool aAll)
{
    if (!m_dialog)
        return;
    QListWidget *source = aToSelected ? m_dialog->lbxFieldsAvailable : m_dialog->lbxFieldsSelected;
    QListWidget *target = aToSelected ? m_dialog->lbxFieldsSelected : m_dialog->lbxFieldsAvailable;
    const int count = source->count();
    int first = -1;
    int last = -1;
    QList<QListWidgetItem *> moved;
    for (int i = 0; i < count; ++i) {
        QListWidgetItem *item = source->item(i);
        if (!aAll && !item->isSelected())
            continue;
        TppField *field = fieldOf(item);
        // Membership in m_selectedFields, not aToSelected, decides whether a field is added or
        // removed, so the string list must agree with the boxes.
        const int index = m_selectedFields->indexOfObject(field);
        if (index < 0) {
            m_selectedFields->add(item->text(), field);
        } else {
            m_selectedFields->deleteAt(index);
            // A field moved back is no group field any more.
            const int group = m_groupFields->indexOfObject(field);
            if (group >= 0)
                m_groupFields->deleteAt(group);
            if (field) {
                field->SetSelectOrder(-1);
                field->SetGroupOrder(-1);
            }
        }
        if (first < 0)
            first = i;
        last = i;
        moved.append(item);
    }
    if (moved.isEmpty())
        return;
    // The row is looked up anew for each item because earlier removals have changed it. takeItem
    // hands the item over and addItem gives it to the other list.
    for (QListWidgetItem *item : moved)
        target->addItem(source->takeItem(source->row(item)));
    renumber();
    UpdateFieldButtons();
    target->clearSelection();
    target->setCurrentRow(target->count() - 1);
    if (source->count() > 0) {
        // Keeps the cursor near the gap so that repeated clicks walk through the list. From six
        // rows, moving rows 1 and 2 selects row 1, the field that followed them; moving rows 4 and
        // 5 selects row 3, the new last row.
        const int focus = last == count - 1 ? source->count() - 1 : std::min(first, source->count() - 1);
        source->clearSelection();
        source->setCurrentRow(focus);
        source->item(focus)->setSelected(true);
        source->setFocus();
    }
}

// Moves the current field one place. The box and m_selectedFields change by the same rows, then
// renumber passes the new order to the fields. With no current row, or at either end, nothing
// happens.
void TppReportWizard::MoveField(int aDelta)
{
    if (!m_dialog)
        return;
    QListWidget *list = m_dialog->lbxFieldsSelected;
    const int row = list->currentRow();
    const int to = row + aDelta;
    if (row < 0 || to < 0 || to >= list->count())
        return;
    QListWidgetItem *item = list->takeItem(row);
    list->insertItem(to, item);
    list->setCurrentRow(to);
    m_selectedFields->move(row, to);
    renumber();
}

void TppReportWizard::UpdateFieldButtons()
{
    if (!m_dialog)
        return;
    // The boxes are counted and not the string lists, because m_availableFields still contains the
    // fields that were selected.
    const bool available = m_dialog->lbxFieldsAvailable->count() > 0;
    const bool selected = m_dialog->lbxFieldsSelected->count() > 0;
    m_dialog->spbSelectField->setEnabled(available);
    m_dialog->spbSelectAllFields->setEnabled(available);
    m_dialog->spbDeselectField->setEnabled(selected);
    m_dialog->spbDeselectAllFields->setEnabled(selected);
}

// Drops the chosen groups and offers again the selected fields that are sortable. It walks
// m_availableFields, so they appear in the pipeline's order and not in the order of selection.
void TppReportWizard::RebuildGroupLists()
{
    m_groupFields->clear();
    for (int i = 0; i < m_availableFields->count(); ++i)
        if (auto *f = dynamic_cast<TppField *>(m_availableFields->object(i)))
            f->SetGroupOrder(-1);
    if (!m_dialog)
        return;
    m_dialog->lbxGroupFieldsAvailable->clear();
    m_dialog->lbxGroupFields->clear();
    for (int i = 0; i < m_availableFields->count(); ++i) {
        auto *f = dynamic_cast<TppField *>(m_availableFields->object(i));
        if (f && f->Sortable() && m_selectedFields->indexOfObject(f) >= 0)
            m_dialog->lbxGroupFieldsAvailable->addItem(itemFor((*m_availableFields)[i], f));
    }
    // Painting reads its names from the two boxes, so it must follow their refilling.
    PaintGroups();
    UpdateGroupButtons();
    if (m_dialog->lbxGroupFieldsAvailable->count() > 0)
        m_dialog->lbxGroupFieldsAvailable->setCurrentRow(0);
}

// Works as MoveFields does, but for groups, with a limit of three. The loop stops at the limit and
// what was collected so far still moves: with two groups and three fields highlighted, the first
// field becomes the third group and the other two stay.
void TppReportWizard::MoveGroupFields(bool aToGroups)
{
    if (!m_dialog)
        return;
    QListWidget *source = aToGroups ? m_dialog->lbxGroupFieldsAvailable : m_dialog->lbxGroupFields;
    QListWidget *target = aToGroups ? m_dialog->lbxGroupFields : m_dialog->lbxGroupFieldsAvailable;
    const int count = source->count();
    int first = -1;
    int last = -1;
    QList<QListWidgetItem *> moved;
    for (int i = 0; i < count; ++i) {
        QListWidgetItem *item = source->item(i);
        if (!item->isSelected())
            continue;
        TppField *field = fieldOf(item);
        const int index = m_groupFields->indexOfObject(field);
        if (index < 0) {
            // No more than three groups.
            if (m_groupFields->count() >= 3)
                break;
            m_groupFields->add(item->text(), field);
        } else {
            m_groupFields->deleteAt(index);
            if (field)
                field->SetGroupOrder(-1);
        }
        if (first < 0)
            first = i;
        last = i;
        moved.append(item);
    }
    if (moved.isEmpty())
        return;
    // Unlike MoveFields, the cursor returns to the top when the last row was among those moved. Of
    // four rows, moving row 3 leads to row 0, while moving row 1 leads to row 1, the field after
    // it.
    const int focus = last == count - 1 ? 0 : first;
    for (QListWidgetItem *item : moved)
        target->addItem(source->takeItem(source->row(item)));
    renumber();
    PaintGroups();
    UpdateGroupButtons();
    target->clearSelection();
    target->setCurrentRow(target->count() - 1);
    if (source->count() > 0) {
        const int row = std::min(focus, source->count() - 1);
        source->clearSelection();
        source->setCurrentRow(row);
        source->item(row)->setSelected(true);
        source->setFocus();
    }
}

// The order of the groups sets their group order and their nesting in the picture, so both are
// refreshed. The buttons need no update, as the number of groups stays the same.
void TppReportWizard::MoveGroup(int aDelta)
{
    if (!m_dialog)
        return;
    QListWidget *list = m_dialog->lbxGroupFields;
    const int row = list->currentRow();
    const int to = row + aDelta;
    if (row < 0 || to < 0 || to >= list->count())
        return;
    QListWidgetItem *item = list->takeItem(row);
    list->insertItem(to, item);
    list->setCurrentRow(to);
    m_groupFields->move(row, to);
    renumber();
    PaintGroups();
}

void TppReportWizard::UpdateGroupButtons()
{
    if (!m_dialog)
        return;
    m_dialog->spbAddGroup->setEnabled(m_dialog->lbxGroupFieldsAvailable->count() > 0 && m_groupFields->count() < 3);
    m_dialog->spbRemoveGroup->setEnabled(m_groupFields->count() > 0);
}

// Uses the same test as ChangePage, groups or none, so the picture lands on the layout page the
// user can reach.
void TppReportWizard::paintLayoutPictures()
{
    if (!m_dialog)
        return;
    const bool groups = m_groupFields->count() > 0;
    showImage(groups ? m_dialog->imgGroupLayout : m_dialog->imgSimpleLayout, ppLayoutBitmap(m_layoutType));
}

// The layout is stored before the dialog test, so the choice also counts without a dialog. A
// button in the other page's box may stay checked; m_layoutType is the value that holds.
void TppReportWizard::SelectLayout(TppReportLayoutType aType)
{
    m_layoutType = aType;
    if (!m_dialog)
        return;
    const std::pair<QRadioButton *, TppReportLayoutType> buttons[] = {
        {m_dialog->rdbLayoutVertical, rlVertical},     {m_dialog->rdbLayoutTabular, rlTabular},
        {m_dialog->rdbLayoutStepped, rlStepped},       {m_dialog->rdbLayoutBlock, rlBlock},
        {m_dialog->rdbLayoutOutline1, rlOutline1},     {m_dialog->rdbLayoutOutline2, rlOutline2},
        {m_dialog->rdbLayoutAlignLeft1, rlAlignLeft1}, {m_dialog->rdbLayoutAlignLeft2, rlAlignLeft2}};
    for (const auto &[button, type] : buttons)
        if (type == aType)
            button->setChecked(true);
    paintLayoutPictures();
}

// Sets the buttons of both layout pages so they agree whichever is shown, but paints just the
// picture of the page that applies to the current groups. A value other than 1 shows as portrait.
void TppReportWizard::SelectOrientation(int aOrientation)
{
    m_orientation = aOrientation;
    if (!m_dialog)
        return;
    (aOrientation == 1 ? m_dialog->rdbSimpleLandscape : m_dialog->rdbSimplePortrait)->setChecked(true);
    (aOrientation == 1 ? m_dialog->rdbGroupLandscape : m_dialog->rdbGroupPortrait)->setChecked(true);
    const bool groups = m_groupFields->count() > 0;
    showImage(groups ? m_dialog->imgGroupOrientation : m_dialog->imgSimpleOrientation, ppOrientationBitmap(aOrientation));
}

// An index outside the style values leaves the current style as it is, so the cast below yields a
// named style.
void TppReportWizard::SelectStyle(int aIndex)
{
    if (aIndex < 0 || aIndex > int(rsSoftGray))
        return;
    m_styleType = TppReportStyleType(aIndex);
    if (m_dialog)
        showImage(m_dialog->imgStyle, ppStyleBitmap(m_styleType));
}

// Draws the groups as stepped boxes, each 7 further right and 30 lower than the one before, and
// the remaining fields in a last box reaching down to 254. With two groups the boxes start at (16,
// 12) and (23, 42), and the last one at (30, 72).
void TppReportWizard::PaintGroupsOverlay(QImage &aImage, const QStringList &aGroups, const QStringList &aRemaining)
{
    vcl::Canvas canvas;
    canvas.setDevice(&aImage, vcl::imageDeviceCaps(aImage));
    std::unique_ptr<vcl::Font, void (*)(vcl::Font *)> font(vcl::make<vcl::Font>(), [](vcl::Font *f) { f->free(); });
    font->setName(QStringLiteral("MS Sans Serif"));
    font->setSize(8);
    // TColor keeps blue in its high byte, so this value is blue and not red.
    font->setColor(vcl::TColor(0xFF0000));
    font->setStyle(vcl::TFontStyles{vcl::fsBold});
    canvas.setFont(font.get());
    const int rightEdge = 224;
    const int bottomEdge = 254;
    int left = 16;
    int top = 12;
    // The outermost box leaves its top right corner open: the top line ends at 217 and the right
    // side starts 7 below it. Inner boxes have full corners.
    auto openBox = [&](int aLeft, int aTop, int aBottom, bool aFirst, vcl::TColor aColor) {
        const int right = aFirst ? 217 : rightEdge;
        ppMetaDrawLine(&canvas, aLeft, aTop, right, aTop, aColor);
        ppMetaDrawLine(&canvas, aLeft, aTop, aLeft, aBottom, aColor);
        ppMetaDrawLine(&canvas, aLeft, aBottom, rightEdge, aBottom, aColor);
        ppMetaDrawLine(&canvas, rightEdge, aBottom, rightEdge, aFirst ? aTop + 7 : aTop, aColor);
    };
    for (int i = 0; i < aGroups.size(); ++i) {
        openBox(left, top, top + 25, i == 0, vcl::TColor(0xFF0000));
        canvas.brush().style = vcl::bsSolid;
        canvas.brush().color = vcl::clWhite;
        ppMetaTextOut(&canvas, left + 2, top + 2, aGroups[i]);
        left += 7;
        top += 30;
    }
    font->setColor(vcl::clBlack);
    font->setStyle(vcl::TFontStyles{});
    canvas.setFont(font.get());
    // Without groups this box is the outermost one and so takes the open corner.
    openBox(left, top, bottomEdge, aGroups.isEmpty(), vcl::clBlack);
    const int lineHeight = canvas.textHeight(QStringLiteral("W")) + 4;
    int x = left + 2;
    int y = top + 2;
    canvas.brush().style = vcl::bsSolid;
    canvas.brush().color = vcl::clWhite;
    for (int i = 0; i < aRemaining.size(); ++i) {
        // The comma belongs to the measured text, so a name is wrapped together with it. The last
        // name has none.
        const QString text = aRemaining[i] + (i + 1 < aRemaining.size() ? QStringLiteral(", ") : QString());
        // The first test keeps a name wider than the box on the line it starts; without it, such a
        // name at the start of a line would leave an empty line above it.
        if (x > left + 2 && x + canvas.textWidth(text) > rightEdge) {
            x = left + 2;
            y += lineHeight;
        }
        ppMetaTextOut(&canvas, x, y, text);
        x += canvas.textWidth(text);
        if (y + lineHeight > bottomEdge)
            break;
    }
    canvas.releaseDevice();
}

void TppReportWizard::PaintGroups()
{
    if (!m_dialog)
        return;
    // Starts from a new background each time, because the overlay only adds to the image and the
    // boxes of the previous choice would otherwise remain.
    QImage image = ppGroupsPageBitmap();
    QStringList groups;
    QStringList remaining;
    for (int i = 0; i < m_dialog->lbxGroupFields->count(); ++i)
        groups << m_dialog->lbxGroupFields->item(i)->text();
    for (int i = 0; i < m_dialog->lbxGroupFieldsAvailable->count(); ++i)
        remaining << m_dialog->lbxGroupFieldsAvailable->item(i)->text();
    PaintGroupsOverlay(image, groups, remaining);
    showImage(m_dialog->imgGroups, image);
}

// ---- TppBlankReportWizard

QString ppReportTemplateDescription(const TppCustomReport *aReport)
{
    return aReport ? aReport->Template()->GetDescription() : QString();
}

QString TppBlankReportWizard::DisplayName() { return ppLoadStr(579); }

QPixmap TppBlankReportWizard::BitmapHandle() { return ppLoadBitmap(QStringLiteral("PPBLANKREPORTWIZARD")); }

// Creates the report with an empty data name and asks nothing. Here the result does say whether a
// report exists, unlike in TppReportWizard.
bool TppBlankReportWizard::Execute()
{
    vcl::Object *report = nullptr;
    DoCreateReport(QString(), report);
    m_report = dynamic_cast<TppCustomReport *>(report);
    return m_report != nullptr;
}

// ---- unit

void ppRptWizInitialize()
{
    // The factory is static because its address is handed out and must stay valid after this
    // function returns, until ppRptWizFinalize takes it back.
    static TppLayoutFactory factory;
    ppSetDefaultReportWizardClass(TppWizardClass::Of<TppReportWizard>());
    ppSetNewReportWizardClass(TppWizardClass::Of<TppBlankReportWizard>());
    ppSetLayoutFactoryClass(&factory);
}

void ppRptWizFinalize()
{
    // The factory pointer is withdrawn first, then the wizards are unregistered in the reverse of
    // the order in which they were set.
    ppSetLayoutFactoryClass(nullptr);
    ppUnRegisterWizard(TppWizardClass::Of<TppBlankReportWizard>());
    ppUnRegisterWizard(TppWizardClass::Of<TppReportWizard>());
}
