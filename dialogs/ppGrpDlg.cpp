// dialogs/ppGrpDlg.cpp
// The groups dialog (unit ppGrpDlg).
#include "dialogs/ppGrpDlg.h"

#include "core/ppBandKinds.h"
#include "core/ppClassUtils.h"
#include "core/ppDB.h"
#include "core/ppGroup.h"
#include "core/ppReport.h"
#include "core/ppUtils.h"
#include "core/ppUtils_Units.h"
#include "designer/ppIniStorage.h"
#include "designer/ppToolWn.h"
#include "dialogs/DialogUnits.h"
#include "dialogs/ppDlgUtils.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/StdCtrls.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>
#include <cmath>

// Builds and runs a dialog that edits a report's groups on private copies, so the report changes
// only when OK is pressed. FillDialog(), on the first showing with a report, turns each report
// group into a copy in m_copies and a row in lstGroups; row i and copy i stay paired through every
// add, insert, delete and move. The controls show the copy of the current row: ShowGroup() loads
// them from it, and their handlers write back into it. btnOKClick() then walks the copies in
// order, creates, moves and updates the report's groups, and frees those left over. The report
// must be assigned before the first showing, and a caller's own break descriptions must be in
// place by then too.
VCL_DEFINE_CLASS(TppGroupDialog)

namespace {
// ReportAssigned() reads the window's place from this section and saveBounds() writes it there, so
// both must use the same name.
const QString kGroupDialogSection = QStringLiteral("GroupDialog");
} // namespace

// Builds the lists and controls with English captions and connects the handlers. It reads nothing
// from a report: sizes come in ReportAssigned(), translated texts in LanguageChanged() and the
// groups in FillDialog().
void TppGroupDialog::create(vcl::Component *aOwner)
{
    TppCustomGroupDialog::create(aOwner);
    setObjectName(QStringLiteral("ppGroupDialog"));
    setCaption(QStringLiteral("Groups"));
    // The four lists form two pairs matched by index: m_dataDescriptions entry i describes
    // m_dataNames entry i, and the custom pair works alike. The objects stored in m_dataNames are
    // the fields' data pipelines. Sorting or filtering one list of a pair alone would link
    // descriptions to the wrong breaks.
    m_dataNames = vcl::make<vcl::StringList>();
    m_dataDescriptions = vcl::make<vcl::StringList>();
    m_customNames = vcl::make<vcl::StringList>();
    m_customDescriptions = vcl::make<vcl::StringList>();

    auto *outer = new QVBoxLayout(this);
    bvlWindow = new QFrame(this);
    bvlWindow->setObjectName(QStringLiteral("bvlWindow"));
    bvlWindow->setFrameShape(QFrame::StyledPanel);
    outer->addWidget(bvlWindow, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Cancel only needs a modal result, while OK has a handler, because the copies must be written
    // to the report before the result is set.
    setButtonModalResult(btnCancel, vcl::mrCancel);
    QObject::connect(btnOK, &QPushButton::clicked, this, [this] { vcl::guarded([this] { btnOKClick(); }); });
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    outer->addLayout(buttons);

    auto *grid = new QGridLayout(bvlWindow);
    auto *top = new QHBoxLayout;
    lblGroups = new QLabel(QStringLiteral("Groups"), bvlWindow);
    cbxBreakDescriptions = new QComboBox(bvlWindow);
    cbxBreakDescriptions->setObjectName(QStringLiteral("cbxBreakDescriptions"));
    // activated is emitted for a choice by the user, not when code sets the index. So
    // showBreakList() and ShowGroup() can refill the box without changing the selected group's
    // break.
    QObject::connect(cbxBreakDescriptions, &QComboBox::activated, this,
                     [this] { vcl::guarded([this] { cbxBreakDescriptionsChange(); }); });
    top->addWidget(lblGroups);
    top->addWidget(cbxBreakDescriptions, 1);
    grid->addLayout(top, 0, 0);
    auto *groups = new vcl::ListBox(bvlWindow);
    lstGroups = groups;
    lstGroups->setObjectName(QStringLiteral("lstGroups"));
    lstGroups->setSelectionMode(QAbstractItemView::SingleSelection);
    // The list reports a drag as a pair of row numbers, and MoveEntry() carries it out on the
    // copies.
    new vcl::ListDragReorder(lstGroups, [this](int aFrom, int aTo) { MoveEntry(aFrom, aTo); });
    QObject::connect(groups, &vcl::ListBox::itemChosen, this, [this] { vcl::guarded([this] { lstGroupsClick(); }); });
    grid->addWidget(lstGroups, 1, 0);
    auto *side = new QVBoxLayout;
    btnAdd = new QPushButton(QStringLiteral("&Add"), bvlWindow);
    btnInsert = new QPushButton(QStringLiteral("&Insert"), bvlWindow);
    btnInsert->setEnabled(false);
    btnDelete = new QPushButton(QStringLiteral("&Delete"), bvlWindow);
    for (QPushButton *button : {btnAdd, btnInsert, btnDelete}) {
        // A push button in a dialog is auto-default and would take over Enter when it has the
        // focus. Turning that off keeps Enter on OK.
        button->setAutoDefault(false);
        side->addWidget(button);
    }
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    btnInsert->setObjectName(QStringLiteral("btnInsert"));
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    QObject::connect(btnAdd, &QPushButton::clicked, this, [this] { vcl::guarded([this] { btnAddClick(); }); });
    QObject::connect(btnInsert, &QPushButton::clicked, this, [this] { vcl::guarded([this] { btnInsertClick(); }); });
    QObject::connect(btnDelete, &QPushButton::clicked, this, [this] { vcl::guarded([this] { btnDeleteClick(); }); });
    side->addStretch(1);
    grid->addLayout(side, 0, 1, 2, 1);

    gbxBreakOn = new QGroupBox(QStringLiteral("Break On"), bvlWindow);
    auto *breakOn = new QHBoxLayout(gbxBreakOn);
    rdbDataField = new QRadioButton(QStringLiteral("Data Field"), gbxBreakOn);
    rdbDataField->setObjectName(QStringLiteral("rdbDataField"));
    rdbCustomField = new QRadioButton(QStringLiteral("Custom Field"), gbxBreakOn);
    rdbCustomField->setObjectName(QStringLiteral("rdbCustomField"));
    breakOn->addWidget(rdbDataField);
    breakOn->addWidget(rdbCustomField);
    breakOn->addStretch(1);
    // clicked, unlike toggled, is not emitted by setChecked(). ShowGroup() can therefore set the
    // radio buttons without switching the group to another kind of break.
    QObject::connect(rdbDataField, &QRadioButton::clicked, this, [this] { vcl::guarded([this] { rdbDataFieldClick(); }); });
    QObject::connect(rdbCustomField, &QRadioButton::clicked, this,
                     [this] { vcl::guarded([this] { rdbCustomFieldClick(); }); });
    grid->addWidget(gbxBreakOn, 2, 0, 1, 2);

    gbxOnGroupBreak = new QGroupBox(QStringLiteral("On Group Break"), bvlWindow);
    auto *onBreak = new QGridLayout(gbxOnGroupBreak);
    cbxNewPage = new QCheckBox(QStringLiteral("Start new page"), gbxOnGroupBreak);
    cbxNewPage->setObjectName(QStringLiteral("cbxNewPage"));
    cbxResetPageNo = new QCheckBox(QStringLiteral("Reset page number"), gbxOnGroupBreak);
    cbxResetPageNo->setObjectName(QStringLiteral("cbxResetPageNo"));
    lblNewPageThreshold = new QLabel(QStringLiteral("Start new page when less than"), gbxOnGroupBreak);
    edtNewPageThreshold = new QLineEdit(gbxOnGroupBreak);
    edtNewPageThreshold->setObjectName(QStringLiteral("edtNewPageThreshold"));
    cbxNewColumn = new QCheckBox(QStringLiteral("Start new column"), gbxOnGroupBreak);
    cbxNewColumn->setObjectName(QStringLiteral("cbxNewColumn"));
    lblNewColumnThreshold = new QLabel(QStringLiteral("New column when less than"), gbxOnGroupBreak);
    edtNewColumnThreshold = new QLineEdit(gbxOnGroupBreak);
    edtNewColumnThreshold->setObjectName(QStringLiteral("edtNewColumnThreshold"));
    for (QLineEdit *edit : {edtNewPageThreshold, edtNewColumnThreshold})
        edit->setFixedWidth(70);
    onBreak->addWidget(cbxNewPage, 0, 0);
    onBreak->addWidget(cbxResetPageNo, 0, 1, 1, 2);
    onBreak->addWidget(lblNewPageThreshold, 1, 0, 1, 2);
    onBreak->addWidget(edtNewPageThreshold, 1, 2);
    onBreak->addWidget(cbxNewColumn, 2, 0, 1, 3);
    onBreak->addWidget(lblNewColumnThreshold, 3, 0, 1, 2);
    onBreak->addWidget(edtNewColumnThreshold, 3, 2);
    onBreak->setColumnStretch(1, 1);
    grid->addWidget(gbxOnGroupBreak, 3, 0, 1, 2);

    cbxKeepTogether = new QCheckBox(QStringLiteral("Keep group together"), bvlWindow);
    cbxKeepTogether->setObjectName(QStringLiteral("cbxKeepTogether"));
    cbxReprintOnPage = new QCheckBox(QStringLiteral("Reprint group headers on subsequent pages"), bvlWindow);
    cbxReprintOnPage->setObjectName(QStringLiteral("cbxReprintOnPage"));
    cbxReprintOnColumn = new QCheckBox(QStringLiteral("Reprint group headers on subsequent columns"), bvlWindow);
    cbxReprintOnColumn->setObjectName(QStringLiteral("cbxReprintOnColumn"));
    grid->addWidget(cbxKeepTogether, 4, 0, 1, 2);
    grid->addWidget(cbxReprintOnPage, 5, 0, 1, 2);
    grid->addWidget(cbxReprintOnColumn, 6, 0, 1, 2);
    // Only the row of the group list stretches, so extra height goes to the list and the option
    // boxes keep their size.
    grid->setRowStretch(1, 1);

    // Check boxes run their rules on every change of state, also when showing a group sets them.
    QObject::connect(cbxNewPage, &QCheckBox::toggled, this, [this](bool c) { vcl::guarded([&] { newPageToggled(c); }); });
    QObject::connect(cbxNewColumn, &QCheckBox::toggled, this,
                     [this](bool c) { vcl::guarded([&] { newColumnToggled(c); }); });
    QObject::connect(cbxKeepTogether, &QCheckBox::toggled, this,
                     [this](bool c) { vcl::guarded([&] { keepTogetherToggled(c); }); });
    // This box and the two reprint boxes have no effect on other controls, so they write straight
    // into the copy. With no row selected there is no copy, and a change alters the display only.
    QObject::connect(cbxResetPageNo, &QCheckBox::toggled, this, [this](bool c) {
        if (TppGroupOptions *copy = SelectedCopy())
            copy->ResetPageNo = c;
    });
    QObject::connect(cbxReprintOnPage, &QCheckBox::toggled, this, [this](bool c) {
        if (TppGroupOptions *copy = SelectedCopy())
            copy->ReprintOnSubsequentPage = c;
    });
    QObject::connect(cbxReprintOnColumn, &QCheckBox::toggled, this, [this](bool c) {
        if (TppGroupOptions *copy = SelectedCopy())
            copy->ReprintOnSubsequentColumn = c;
    });
    // textChanged is emitted for setText() as well as for typing, so code that fills these edits
    // must go through setEditText().
    QObject::connect(edtNewPageThreshold, &QLineEdit::textChanged, this,
                     [this] { vcl::guarded([this] { thresholdChanged(edtNewPageThreshold); }); });
    QObject::connect(edtNewColumnThreshold, &QLineEdit::textChanged, this,
                     [this] { vcl::guarded([this] { thresholdChanged(edtNewColumnThreshold); }); });
}

// Releases the dialog's own copies and lists before the base class is torn down. The report's
// groups are not touched, as a copy merely points to its group.
void TppGroupDialog::destroy()
{
    m_copies.clear();
    vcl::freeAndNil(m_dataNames);
    vcl::freeAndNil(m_dataDescriptions);
    vcl::freeAndNil(m_customNames);
    vcl::freeAndNil(m_customDescriptions);
    TppCustomGroupDialog::destroy();
}

// Null when no report is assigned or when the assigned object is not a TppCustomReport; callers
// test for this.
TppCustomReport *TppGroupDialog::report() const { return dynamic_cast<TppCustomReport *>(Report()); }

// FillDialog() looks at this list once, to choose between the caller's descriptions and the
// report's own fields. A list set after that would no longer match m_dataNames. The const_cast is
// there because assign() takes a non-const pointer.
void TppGroupDialog::SetBreakDescriptions(const vcl::StringList &aList)
{
    m_dataDescriptions->assign(const_cast<vcl::StringList *>(&aList));
}

// Sets the minimum size and the window's place for the report just assigned. The order matters:
// the column controls are hidden first, fitCaptions() then measures what remains, and only then
// can the stored bounds be raised to the minimum.
void TppGroupDialog::ReportAssigned()
{
    TppCustomReport *rep = report();
    if (!rep)
        return;
    m_spacing = int(ppMMThousandthsToUnits(2381, utScreenPixels, axVertical, nullptr));
    const bool oneColumn = rep->Columns() <= 1;
    // The heights are in thousandths of a millimetre. At 96 pixels per inch, 100.542 mm comes to
    // about 380 pixels and 110.067 mm to about 416, which leaves room for the column controls.
    m_minimumHeight = int(ppMMThousandthsToUnits(oneColumn ? 100542 : 110067, utScreenPixels, axVertical, nullptr));
    // The column controls are hidden, not removed: ShowGroup() still loads them and OK still
    // writes their values, so a group's column settings stay part of its copy.
    if (oneColumn)
        for (QWidget *control : {static_cast<QWidget *>(lblNewColumnThreshold), static_cast<QWidget *>(edtNewColumnThreshold),
                                 static_cast<QWidget *>(cbxReprintOnColumn), static_cast<QWidget *>(cbxNewColumn)})
            control->hide();
    // The captions of the language in use may need more room than the minimum.
    fitCaptions();
    // The storage may be null; each value then falls back to its default, as it does for a key
    // that is not stored.
    std::unique_ptr<TppIniStorage> storage = TppIniStoragePlugIn::CreateInstance();
    int left = 0;
    int top = 0;
    GetScreenCenter(left, top);
    const int width = storage ? storage->ReadInteger(kGroupDialogSection, QStringLiteral("FormWidth"), m_minimumWidth) : m_minimumWidth;
    const int height = storage ? storage->ReadInteger(kGroupDialogSection, QStringLiteral("FormHeight"), m_minimumHeight) : m_minimumHeight;
    const QRect screen = QApplication::primaryScreen() ? QApplication::primaryScreen()->availableGeometry() : QRect();
    // The default place centres the window with the size just read. On a 1920 pixel wide screen
    // starting at 0, a width of 400 gives a left edge of 760.
    const int defaultLeft = screen.left() + (screen.width() - width) / 2;
    const int defaultTop = screen.top() + (screen.height() - height) / 2;
    const int x = storage ? storage->ReadInteger(kGroupDialogSection, QStringLiteral("FormLeft"), defaultLeft) : defaultLeft;
    const int y = storage ? storage->ReadInteger(kGroupDialogSection, QStringLiteral("FormTop"), defaultTop) : defaultTop;
    setMinimumSize(m_minimumWidth, m_minimumHeight);
    // A place saved on a larger screen, or at a smaller display scale, is brought onto the screen.
    setGeometry(ppFitOnScreens(QRect(x, y, std::max(width, m_minimumWidth), std::max(height, m_minimumHeight)),
                               ppScreenWorkAreas()));
}

// Derives the minimum width from the longer of the two reprint captions plus 80 pixels, but at
// least 300: a caption of 280 pixels gives 360, one of 200 gives 300. It must run again whenever
// the captions change.
void TppGroupDialog::fitCaptions()
{
    const QFontMetrics metrics(font());
    const int reprint = std::max(metrics.horizontalAdvance(cbxReprintOnPage->text()),
                                 metrics.horizontalAdvance(cbxReprintOnColumn->text()));
    m_minimumWidth = std::max(reprint + 80, 300);
    // The height is measured only once a report is known, because its column count decides which
    // controls are visible. The minimum height can grow here but does not shrink.
    if (report()) {
        // The layout must be brought up to date first, or the size hint would still be that of the
        // old captions and the hidden controls.
        layout()->activate();
        m_minimumHeight = std::max(m_minimumHeight, minimumSizeHint().height());
        setMinimumSize(m_minimumWidth, m_minimumHeight);
    }
}

// May run before the report is assigned or the list is filled: fitCaptions() then sets only the
// width, and relabel() finds no rows.
void TppGroupDialog::LanguageChanged()
{
    setCaption(ppLoadStr(204));
    lblGroups->setText(ppLoadStr(204));
    btnAdd->setText(ppLoadStr(260));
    btnInsert->setText(ppLoadStr(265));
    btnDelete->setText(ppLoadStr(124));
    gbxBreakOn->setTitle(ppLoadStr(201));
    rdbDataField->setText(ppLoadStr(203));
    rdbCustomField->setText(ppLoadStr(202));
    gbxOnGroupBreak->setTitle(ppLoadStr(206));
    cbxNewPage->setText(ppLoadStr(210));
    cbxNewColumn->setText(ppLoadStr(420));
    cbxResetPageNo->setText(ppLoadStr(209));
    lblNewPageThreshold->setText(ppLoadStr(205));
    lblNewColumnThreshold->setText(ppLoadStr(421));
    cbxKeepTogether->setText(ppLoadStr(506));
    cbxReprintOnPage->setText(ppLoadStr(208));
    cbxReprintOnColumn->setText(ppLoadStr(422));
    btnOK->setText(ppLoadStr(17));
    btnCancel->setText(ppLoadStr(5));
    // Both calls need the new texts: the first measures the captions set above, and the second
    // rebuilds the row labels, whose leading word is a loaded string too.
    fitCaptions();
    relabel();
}

// ---- filling

void TppGroupDialog::showEvent(QShowEvent *event)
{
    vcl::guarded([this] { FillDialog(); });
    // The stored place once more, now that the window system has told the frame's size.
    ppFitWindowOnScreens(this);
    TppCustomGroupDialog::showEvent(event);
}

// Loads break names, descriptions and groups, then shows the first group, or a state ready for
// adding when the report has none.
void TppGroupDialog::FillDialog()
{
    TppCustomReport *rep = report();
    if (m_filled || !rep)
        return;
    // Set only after the report test, so a showing without a report does not use up the single
    // fill.
    m_filled = true;
    // The same call fetches names with false and descriptions with true, which gives two lists in
    // matching order.
    ppGetTextComponentNames(rep, m_customNames, false);
    ppGetTextComponentNames(rep, m_customDescriptions, true);
    if (m_dataDescriptions->count() > 0) {
        // A caller's own descriptions: it tells the pipeline and field each stands for.
        for (int i = 0; i < m_dataDescriptions->count(); ++i) {
            vcl::Object *pipeline = nullptr;
            QString fieldName;
            DoGetBreakDescription(m_dataDescriptions->string(i), pipeline, fieldName);
            // The entry is added even if the handler gave no field or pipeline, since skipping it
            // would shift all later names against their descriptions.
            m_dataNames->add(fieldName, pipeline);
        }
    } else {
        ppGetDataFieldNames(rep, m_dataNames, false);
        ppGetDataFieldNames(rep, m_dataDescriptions, true);
        m_sortDataBreaks = true;
    }
    for (int i = 0; i < rep->GroupCount(); ++i) {
        TppGroup *group = rep->Groups(i);
        auto copy = std::make_unique<TppGroupOptions>();
        copy->BreakName = group->BreakName();
        copy->BreakType = group->BreakType();
        copy->DataPipeline = group->DataPipeline();
        // Links the copy to its report group. On OK a copy with this link updates that group, and
        // one without it creates a new group.
        copy->Group = group;
        copy->KeepTogether = group->KeepTogether();
        copy->NewColumn = group->NewColumn();
        copy->NewColumnThreshold = group->NewColumnThreshold();
        copy->NewPage = group->NewPage();
        copy->NewPageThreshold = group->NewPageThreshold();
        copy->ReprintOnSubsequentColumn = group->ReprintOnSubsequentColumn();
        copy->ReprintOnSubsequentPage = group->ReprintOnSubsequentPage();
        copy->ResetPageNo = group->ResetPageNo();
        m_copies.push_back(std::move(copy));
        // The row is added blank, because its label depends on the index and the break; relabel()
        // writes all the texts once the copies exist.
        lstGroups->addItem(QString());
    }
    relabel();
    EnableGroupControls(!m_copies.empty());
    // A kind without breaks cannot be chosen: a group switched to it would break on nothing.
    rdbDataField->setEnabled(hasDataBreaks());
    rdbCustomField->setEnabled(hasCustomBreaks());
    if (!m_copies.empty()) {
        SelectGroup(0);
        ShowGroup();
        return;
    }
    btnAdd->setEnabled(hasDataBreaks() || hasCustomBreaks());
    // Needed in addition to EnableGroupControls(), which leaves this button alone when the report
    // offers no breaks at all.
    btnDelete->setEnabled(false);
    if (hasDataBreaks()) {
        rdbDataField->setChecked(true);
        showBreakList(true);
    } else if (hasCustomBreaks()) {
        rdbCustomField->setChecked(true);
        showBreakList(false);
    } else {
        // A checked button in an exclusive set ignores setChecked(false), so exclusivity is lifted
        // while this one is cleared.
        rdbDataField->setAutoExclusive(false);
        rdbDataField->setChecked(false);
        rdbCustomField->setChecked(false);
        rdbDataField->setAutoExclusive(true);
    }
    lstGroups->setCurrentRow(-1);
    // The first break is preselected, so Add has something to take at once; -1 leaves the box
    // empty when there is none.
    cbxBreakDescriptions->setCurrentIndex(cbxBreakDescriptions->count() > 0 ? 0 : -1);
    // With no group selected these two only show the values a new group starts with, and nothing
    // is stored.
    cbxReprintOnPage->setChecked(true);
    cbxReprintOnColumn->setChecked(true);
}

// Refills the box with the descriptions of one kind of break. Refilling loses the previous choice,
// so each caller sets the index afterwards.
void TppGroupDialog::showBreakList(bool aData)
{
    cbxBreakDescriptions->clear();
    cbxBreakDescriptions->addItems((aData ? m_dataDescriptions : m_customDescriptions)->toStringList());
    // The dialog's own descriptions show sorted; a caller's keep the caller's order. Breaks are
    // found by their text, so the order shown does not matter to them.
    if (aData && m_sortDataBreaks)
        cbxBreakDescriptions->model()->sort(0);
}

// Maps a break back to the text offered in the box, falling back to the bare break name when no
// description is found. ShowGroup() looks this text up in the box, so it must equal the
// description exactly.
QString TppGroupDialog::BreakDisplayText(const TppGroupOptions &aCopy) const
{
    if (aCopy.BreakType == btCustomField) {
        const int i = m_customNames->indexOf(aCopy.BreakName);
        return i >= 0 && i < m_customDescriptions->count() ? m_customDescriptions->string(i) : aCopy.BreakName;
    }
    // The qualified text is tried first because several pipelines may have a field of the same
    // name. If Orders and Items both have ID, a group on the latter finds "Items.ID", whereas a
    // search for "ID" alone would stop at the first match.
    if (aCopy.DataPipeline) {
        const QString qualified = aCopy.DataPipeline->GetUserName() + u'.' + aCopy.BreakName;
        if (m_dataDescriptions->indexOf(qualified) >= 0)
            return qualified;
    }
    const int i = m_dataNames->indexOf(aCopy.BreakName);
    return i >= 0 && i < m_dataDescriptions->count() ? m_dataDescriptions->string(i) : aCopy.BreakName;
}

// The index in the label counts from 0 and is the group's place in the order.
// cbxBreakDescriptionsChange() relies on the colon after it to replace the break text only.
QString TppGroupDialog::EntryLabel(int aIndex) const
{
    const TppGroupOptions *copy = Copy(aIndex);
    if (!copy)
        return QString();
    return ppLoadStr(331) + u'[' + QString::number(aIndex) + QStringLiteral("]:") + BreakDisplayText(*copy);
}

// Rewrites every label, since an insert, delete or move changes the index of other rows too. It
// stops at the shorter of the rows and the copies, so it can also run while the two differ in
// length.
void TppGroupDialog::relabel()
{
    for (int i = 0; i < lstGroups->count() && i < GroupCount(); ++i)
        lstGroups->item(i)->setText(EntryLabel(i));
}

// Any index out of range gives null, including the -1 of a list with no current row. The dialog
// keeps ownership, and the pointer is valid until that entry is deleted.
TppGroupOptions *TppGroupDialog::Copy(int aIndex) const
{
    return aIndex >= 0 && aIndex < GroupCount() ? m_copies[size_t(aIndex)].get() : nullptr;
}

int TppGroupDialog::SelectedIndex() const { return lstGroups->currentRow(); }

TppGroupOptions *TppGroupDialog::SelectedCopy() const { return Copy(SelectedIndex()); }

// Changes the current row only; the callers here follow it with ShowGroup() to load the controls.
void TppGroupDialog::SelectGroup(int aIndex) { lstGroups->setCurrentRow(aIndex); }

// ---- enabling and showing

void TppGroupDialog::setThresholdEnabled(QLabel *aLabel, QLineEdit *aEdit, bool aEnabled)
{
    aLabel->setEnabled(aEnabled);
    aEdit->setEnabled(aEnabled);
    aEdit->setFrame(aEnabled);
}

// textChanged runs inside setText(), so the flag is up exactly while thresholdChanged() would be
// called. Without it, text set by code would be parsed and stored as if the user had typed it.
void TppGroupDialog::setEditText(QLineEdit *aEdit, const QString &aText)
{
    m_settingText = true;
    aEdit->setText(aText);
    m_settingText = false;
}

// Switches all group controls at once, without regard to the selected group's settings. After
// enabling, ShowGroup() must run to disable again what that group's settings rule out.
void TppGroupDialog::EnableGroupControls(bool aEnabled)
{
    setThresholdEnabled(lblNewPageThreshold, edtNewPageThreshold, aEnabled);
    setThresholdEnabled(lblNewColumnThreshold, edtNewColumnThreshold, aEnabled);
    for (QCheckBox *box : {cbxNewPage, cbxNewColumn, cbxKeepTogether, cbxReprintOnPage, cbxReprintOnColumn})
        box->setEnabled(aEnabled);
    // Resetting the page number is possible only with a new page, so this box stays off here until
    // ShowGroup() or newPageToggled() enables it.
    cbxResetPageNo->setEnabled(false);
    if (!hasDataBreaks() && !hasCustomBreaks()) {
        btnAdd->setEnabled(false);
        btnInsert->setEnabled(false);
    } else {
        btnInsert->setEnabled(aEnabled);
        btnDelete->setEnabled(aEnabled);
    }
}

void TppGroupDialog::lstGroupsClick() { ShowGroup(); }

// Loads the controls from the selected copy; with none selected they stay as they are. Break kind
// comes first, since it decides which descriptions the box offers, and then the options in an
// order that lets their rules run.
void TppGroupDialog::ShowGroup()
{
    TppGroupOptions *copy = SelectedCopy();
    if (!copy)
        return;
    const bool data = copy->BreakType == btDataField;
    rdbDataField->setChecked(data);
    rdbCustomField->setChecked(!data);
    showBreakList(data);
    // A break that is not among the offered ones gives -1, which leaves the box without a choice
    // while the copy keeps its break.
    cbxBreakDescriptions->setCurrentIndex(cbxBreakDescriptions->findText(BreakDisplayText(*copy), Qt::MatchExactly));
    // The rules of the boxes run as they change, and write back what the copy holds; the copy's
    // values are taken first so that a rule cannot overwrite one not yet shown.
    const TppGroupOptions shown = *copy;
    cbxNewColumn->setChecked(shown.NewColumn);
    // The box above is set first because its rule decides whether the edit is enabled. A disabled
    // edit keeps the "0" that the rule wrote.
    if (edtNewColumnThreshold->isEnabled())
        setEditText(edtNewColumnThreshold, ppFormatGeneral7(shown.NewColumnThreshold));
    cbxNewPage->setChecked(shown.NewPage);
    if (edtNewPageThreshold->isEnabled())
        setEditText(edtNewPageThreshold, ppFormatGeneral7(shown.NewPageThreshold));
    cbxReprintOnColumn->setChecked(shown.ReprintOnSubsequentColumn);
    cbxReprintOnPage->setChecked(shown.ReprintOnSubsequentPage);
    // Comes after the new page box, whose rule clears this one when it is unchecked.
    cbxResetPageNo->setChecked(shown.ResetPageNo);
    cbxResetPageNo->setEnabled(cbxNewPage->isChecked());
    // Set after both new page and new column, because the rules of those boxes change this one as
    // well.
    cbxKeepTogether->setChecked(shown.KeepTogether);
    // Set explicitly because toggled is emitted only on a real change: between two groups with the
    // same settings no rule runs, and the state left by EnableGroupControls() would remain.
    cbxKeepTogether->setEnabled(!cbxNewPage->isChecked() && !cbxNewColumn->isChecked());
    setThresholdEnabled(lblNewColumnThreshold, edtNewColumnThreshold, !cbxNewColumn->isChecked());
    setThresholdEnabled(lblNewPageThreshold, edtNewPageThreshold, !cbxNewPage->isChecked());
}

// ---- check box rules

void TppGroupDialog::newPageToggled(bool aChecked)
{
    TppGroupOptions *copy = SelectedCopy();
    if (aChecked) {
        cbxResetPageNo->setEnabled(true);
        cbxKeepTogether->setChecked(false);
        cbxKeepTogether->setEnabled(false);
        setThresholdEnabled(lblNewPageThreshold, edtNewPageThreshold, false);
        setEditText(edtNewPageThreshold, QStringLiteral("0"));
        if (copy) {
            copy->NewPage = true;
            // Stored directly, because setEditText() keeps thresholdChanged() from doing it.
            copy->NewPageThreshold = 0;
        }
        return;
    }
    cbxResetPageNo->setChecked(false);
    cbxResetPageNo->setEnabled(false);
    // While new column is still checked, keep-together must stay off.
    if (!cbxNewColumn->isChecked()) {
        // Keep-together goes back to what the copy holds. If new page was checked and unchecked
        // for the same group that is false, as checking it cleared the value; with no group it is
        // true.
        const bool keep = copy ? copy->KeepTogether : true;
        cbxKeepTogether->setEnabled(true);
        cbxKeepTogether->setChecked(keep);
    }
    setThresholdEnabled(lblNewPageThreshold, edtNewPageThreshold, true);
    if (copy)
        copy->NewPage = false;
}

// The column counterpart of newPageToggled(); the page number box does not depend on it.
void TppGroupDialog::newColumnToggled(bool aChecked)
{
    TppGroupOptions *copy = SelectedCopy();
    if (aChecked) {
        cbxKeepTogether->setChecked(false);
        cbxKeepTogether->setEnabled(false);
        setThresholdEnabled(lblNewColumnThreshold, edtNewColumnThreshold, false);
        setEditText(edtNewColumnThreshold, QStringLiteral("0"));
        if (copy) {
            copy->NewColumn = true;
            copy->NewColumnThreshold = 0;
        }
        return;
    }
    if (!cbxNewPage->isChecked()) {
        cbxKeepTogether->setEnabled(true);
        cbxKeepTogether->setChecked(true);
    }
    setThresholdEnabled(lblNewColumnThreshold, edtNewColumnThreshold, true);
    if (copy)
        copy->NewColumn = false;
}

// Stores the value for the selected group and, when it is turned on, clears it in the groups with
// a lower index. These come earlier in the nesting order, so they enclose the selected one.
void TppGroupDialog::keepTogetherToggled(bool aChecked)
{
    const int selected = SelectedIndex();
    TppGroupOptions *copy = Copy(selected);
    if (!copy)
        return;
    copy->KeepTogether = aChecked;
    // Only the innermost of the groups kept together keeps its whole group on one page.
    if (aChecked)
        for (int i = 0; i < selected; ++i)
            m_copies[size_t(i)]->KeepTogether = false;
}

// Runs at each edit of the text. A valid number is stored at once; for anything else the user gets
// a warning and the edit returns to the last stored number, selected so that it can be typed over.
void TppGroupDialog::thresholdChanged(QLineEdit *aEdit)
{
    if (m_settingText)
        return;
    TppGroupOptions *copy = SelectedCopy();
    // Without a selected group there is nothing to write to.
    if (!copy)
        return;
    // One handler serves both edits, and the reference picks the field that belongs to the sender.
    double &stored = aEdit == edtNewPageThreshold ? copy->NewPageThreshold : copy->NewColumnThreshold;
    double value = 0;
    if (ppTextToNumber(aEdit->text(), value)) {
        stored = value;
        return;
    }
    vcl::messageDlg(ppLoadStr(332), vcl::mtWarning, vcl::MsgDlgButtons{vcl::mbOK});
    setEditText(aEdit, ppFormatGeneral7(stored));
    aEdit->selectAll();
}

// ---- break kind and break

void TppGroupDialog::rdbDataFieldClick()
{
    showBreakList(true);
    cbxBreakDescriptions->setCurrentIndex(cbxBreakDescriptions->count() > 0 ? 0 : -1);
    TppGroupOptions *copy = SelectedCopy();
    if (copy && copy->BreakType == btCustomField && hasDataBreaks()) {
        // The kind must be set before setBreak(), which uses it to choose the pair of lists to
        // search.
        copy->BreakType = btDataField;
        setBreak(*copy, cbxBreakDescriptions->itemText(0));
        relabel();
    }
}

void TppGroupDialog::rdbCustomFieldClick()
{
    showBreakList(false);
    cbxBreakDescriptions->setCurrentIndex(cbxBreakDescriptions->count() > 0 ? 0 : -1);
    TppGroupOptions *copy = SelectedCopy();
    // Without custom breaks the group stays on its data field: a custom break on a name that is
    // no component of the report would never break.
    if (copy && copy->BreakType == btDataField && hasCustomBreaks()) {
        copy->BreakType = btCustomField;
        setBreak(*copy, cbxBreakDescriptions->itemText(0));
        relabel();
    }
}

// Looks the description up in the unsorted list, not by its position in the box, because only that
// index fits the names. If the box shows B, C, A sorted as A, B, C, then A is at 0 in the box but
// its name is at 2. An unknown description leaves the break unchanged.
void TppGroupDialog::setBreak(TppGroupOptions &aCopy, const QString &aDescription)
{
    if (aCopy.BreakType == btCustomField) {
        const int i = m_customDescriptions->indexOf(aDescription);
        if (i < 0)
            return;
        aCopy.BreakName = m_customNames->string(i);
        // A custom field belongs to no pipeline, so one left from an earlier data break is
        // cleared.
        aCopy.DataPipeline = nullptr;
    } else {
        const int i = m_dataDescriptions->indexOf(aDescription);
        if (i < 0 || i >= m_dataNames->count())
            return;
        aCopy.BreakName = m_dataNames->string(i);
        aCopy.DataPipeline = dynamic_cast<TppDataPipeline *>(m_dataNames->object(i));
    }
}

void TppGroupDialog::cbxBreakDescriptionsChange()
{
    const int selected = SelectedIndex();
    TppGroupOptions *copy = Copy(selected);
    if (!copy || cbxBreakDescriptions->currentIndex() < 0)
        return;
    setBreak(*copy, cbxBreakDescriptions->currentText());
    QString text = lstGroups->item(selected)->text();
    // Keeps the label up to and including the first colon and puts the new description after it,
    // so "Group[1]:Orders.ID" becomes "Group[1]:Orders.Date".
    text = text.left(text.indexOf(u':') + 1) + cbxBreakDescriptions->currentText();
    lstGroups->item(selected)->setText(text);
}

// ---- the list

std::unique_ptr<TppGroupOptions> TppGroupDialog::newCopy()
{
    auto copy = std::make_unique<TppGroupOptions>();
    copy->BreakType = rdbCustomField->isChecked() ? btCustomField : btDataField;
    // With no break chosen (the last group shown broke on something not listed) the new group
    // takes the first one offered.
    const int chosen = std::max(cbxBreakDescriptions->currentIndex(), 0);
    setBreak(*copy, cbxBreakDescriptions->itemText(chosen));
    return copy;
}

void TppGroupDialog::btnAddClick()
{
    // Enabled before ShowGroup() runs, since that fills a threshold edit only if it is enabled.
    EnableGroupControls(true);
    if (cbxBreakDescriptions->count() > 0) {
        // newCopy() reads the break from the box, so it must run before ShowGroup() refills the
        // box for the new row.
        m_copies.push_back(newCopy());
        lstGroups->addItem(QString());
        relabel();
        SelectGroup(GroupCount() - 1);
        ShowGroup();
        return;
    }
    vcl::messageDlg(ppLoadStr(rdbDataField->isChecked() ? 329 : 330), vcl::mtInformation, vcl::MsgDlgButtons{vcl::mbOK});
    // Nothing was added: with no group in the list the group controls would edit nothing.
    if (m_copies.empty())
        EnableGroupControls(false);
}

// Puts a new group in front of the selected one, which makes it the next outer level.
void TppGroupDialog::btnInsertClick()
{
    EnableGroupControls(true);
    const int selected = SelectedIndex();
    const bool breaks = rdbDataField->isChecked() ? hasDataBreaks() : hasCustomBreaks();
    if (breaks && selected >= 0 && selected < GroupCount()) {
        m_copies.insert(m_copies.begin() + selected, newCopy());
        lstGroups->insertItem(selected, QString());
        relabel();
    } else {
        vcl::messageDlg(ppLoadStr(rdbDataField->isChecked() ? 329 : 330), vcl::mtInformation,
                        vcl::MsgDlgButtons{vcl::mbOK});
        if (m_copies.empty())
            EnableGroupControls(false);
    }
    // After an insert this index is the new group's. With A, B, C and B selected, the list becomes
    // A, new, B, C and row 1 is the new one. If nothing was inserted, the same group is shown
    // again.
    if (selected >= 0 && selected < GroupCount()) {
        SelectGroup(selected);
        ShowGroup();
    }
}

void TppGroupDialog::btnDeleteClick()
{
    const int selected = SelectedIndex();
    if (selected < 0 || selected >= GroupCount()) {
        // With no row selected nothing is deleted; the first group is selected instead.
        if (GroupCount() > 0) {
            SelectGroup(0);
            ShowGroup();
        }
        return;
    }
    // Only the copy goes. The report's own group stays until OK, where it is freed as a leftover.
    m_copies.erase(m_copies.begin() + selected);
    // takeItem() hands the item over to the caller, so it has to be deleted here.
    delete lstGroups->takeItem(selected);
    relabel();
    if (GroupCount() > 0) {
        SelectGroup(std::min(selected + 1, GroupCount() - 1));
        ShowGroup();
    } else {
        lstGroups->setCurrentRow(-1);
        EnableGroupControls(false);
    }
}

// aTo is the index the entry has after the move. Moving 0 to 2 in A, B, C, D first leaves B, C, D
// and then inserts A at 2, giving B, C, A, D. The row texts are not moved but rewritten by
// relabel().
void TppGroupDialog::MoveEntry(int aFrom, int aTo)
{
    if (aFrom < 0 || aFrom >= GroupCount() || aTo < 0 || aTo >= GroupCount() || aFrom == aTo)
        return;
    auto copy = std::move(m_copies[size_t(aFrom)]);
    m_copies.erase(m_copies.begin() + aFrom);
    m_copies.insert(m_copies.begin() + aTo, std::move(copy));
    relabel();
    SelectGroup(aTo);
    ShowGroup();
}

// ---- OK and closing

void TppGroupDialog::btnOKClick()
{
    TppCustomReport *rep = report();
    if (rep) {
        for (int i = 0; i < GroupCount(); ++i) {
            TppGroupOptions &copy = *m_copies[size_t(i)];
            if (!copy.Group) {
                auto *group = dynamic_cast<TppGroup *>(ppCreateReportObject(rep, TppGroup::staticClassInfo()));
                if (!group)
                    continue;
                group->SetReport(rep);
                group->SetBreakType(copy.BreakType);
                group->SetBreakName(copy.BreakName);
                group->SetDataPipeline(copy.DataPipeline);
                // A new group gets its own header and footer band, each created in the report and
                // then tied to the group.
                for (const vcl::ClassInfo *kind : {&TppGroupHeaderBand::staticClassInfo(), &TppGroupFooterBand::staticClassInfo()})
                    if (auto *band = dynamic_cast<TppGroupBand *>(ppCreateReportObject(rep, *kind)))
                        band->SetGroup(group);
                // From here on the copy counts as an existing group, so it would not be created a
                // second time.
                copy.Group = group;
            }
            TppGroup *group = copy.Group;
            // Going up from 0, each step settles place i and later steps only touch places behind
            // it. Groups without a copy are pushed to the end.
            rep->MoveGroup(group, i);
            // In this order: starting a new page or column clears keep-together in the group.
            group->SetBreakName(copy.BreakName);
            group->SetBreakType(copy.BreakType);
            group->SetDataPipeline(copy.DataPipeline);
            group->SetKeepTogether(copy.KeepTogether);
            group->SetNewColumn(copy.NewColumn);
            group->SetNewColumnThreshold(float(copy.NewColumnThreshold));
            group->SetNewPage(copy.NewPage);
            group->SetNewPageThreshold(float(copy.NewPageThreshold));
            group->SetReprintOnSubsequentColumn(copy.ReprintOnSubsequentColumn);
            group->SetReprintOnSubsequentPage(copy.ReprintOnSubsequentPage);
            group->SetResetPageNo(copy.ResetPageNo);
        }
        // Deleted groups are now last, so freeing from the end leaves the edited ones alone. The
        // loop relies on a freed group leaving the report's list.
        while (rep->GroupCount() > GroupCount())
            rep->Groups(rep->GroupCount() - 1)->free();
    }
    // Set last, so an exception while writing does not close the dialog as accepted. Without a
    // report there is nothing to write and the dialog just closes.
    setModalResult(vcl::mrOk);
}

// Stores geometry(), the area without the window frame, which is what setGeometry() takes in
// ReportAssigned(). Saving the frame's position instead would shift the window at each opening.
void TppGroupDialog::saveBounds()
{
    std::unique_ptr<TppIniStorage> storage = TppIniStoragePlugIn::CreateInstance();
    if (!storage)
        return;
    const QRect bounds = geometry();
    storage->WriteInteger(kGroupDialogSection, QStringLiteral("FormTop"), bounds.top());
    storage->WriteInteger(kGroupDialogSection, QStringLiteral("FormLeft"), bounds.left());
    storage->WriteInteger(kGroupDialogSection, QStringLiteral("FormWidth"), bounds.width());
    storage->WriteInteger(kGroupDialogSection, QStringLiteral("FormHeight"), bounds.height());
}

// The place is saved before the base class handles the close, and whatever the modal result is, so
// Cancel keeps it too.
void TppGroupDialog::doClose(vcl::CloseAction &aAction)
{
    saveBounds();
    TppCustomGroupDialog::doClose(aAction);
}

// Registers this class as the form to use for TppCustomGroupDialog, so code asking for the base
// class can get this dialog without naming it.
void ppGrpDlgInitialize()
{
    ppRegisterFormClass(TppCustomGroupDialog::staticClassInfo(), TppGroupDialog::staticClassInfo());
}

// Undoes the registration by the same base class that ppGrpDlgInitialize() used as its key.
void ppGrpDlgFinalize() { ppUnRegisterFormClass(&TppCustomGroupDialog::staticClassInfo()); }
