// dialogs/ppPTFDlg.cpp
// The print to file setup dialog (unit ppPTFDlg).
#include "dialogs/ppPTFDlg.h"

#include "components/ppCtrls.h"
#include "core/ppBands.h"
#include "core/ppReport.h"
#include "core/ppUtils.h"
#include "dialogs/DialogUnits.h"
#include "dialogs/ppDlgUtils.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/StdCtrls.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <algorithm>
#include <cmath>

// Lets the user choose which text components of a report go to a text file, in what order and with
// what length. SaveReportAssigned copies these settings per band into objects owned by m_bands,
// and the entries of the two control lists point to those of the current band. For that band the
// lists hold the truth until storeCurrentBand copies them back, which must happen before another
// band is shown and before OK. ExportReport supplies the bands and texts, Report the file name and
// type. Both are written in btnOKClick.
VCL_DEFINE_CLASS(TppPrintToFileSetupDialog)

QString TppSaveSetting::Key() const
{
    // Keys are compared as text, so the order is padded with blanks to eight characters: 3 becomes
    // seven blanks and "3", 12 six blanks and "12". A blank sorts before a digit, so 3 comes
    // before 12, where plain "3" would come after it. Unsaved settings share the key of nines and
    // go last.
    return Save ? QStringLiteral("%1").arg(SaveOrder, 8) : QStringLiteral("99999999");
}

// "report" becomes "report.txt", "report." becomes "report.txt" and "report.csv" stays as it is.
// An empty name stays empty, so that no name does not turn into ".txt".
QString ppNormalizeTextFileName(const QString &aFileName)
{
    if (aFileName.isEmpty())
        return aFileName;
    const qsizetype dot = aFileName.indexOf(u'.');
    if (dot < 0)
        return aFileName + QStringLiteral(".txt");
    if (dot == aFileName.size() - 1)
        return aFileName + QStringLiteral("txt");
    return aFileName;
}

namespace {

QLabel *makeLabel(QWidget *aParent, const char *aName, const QString &aText, int aLeft, int aTop)
{
    auto *label = new QLabel(aText, aParent);
    label->setObjectName(QLatin1String(aName));
    label->setGeometry(aLeft, aTop, 150, 16);
    return label;
}

vcl::ListBox *makeList(QWidget *aParent, const char *aName, int aLeft, int aTop)
{
    auto *list = new vcl::ListBox(aParent);
    list->setObjectName(QLatin1String(aName));
    list->setGeometry(aLeft, aTop, 120, 160);
    return list;
}

QToolButton *makeArrow(QWidget *aParent, const char *aName, Qt::ArrowType aArrow, bool aDouble, int aLeft, int aTop)
{
    auto *button = new QToolButton(aParent);
    button->setObjectName(QLatin1String(aName));
    // Qt has no double arrow type, so the buttons that move all entries show text instead.
    if (aDouble)
        button->setText(aArrow == Qt::RightArrow ? QStringLiteral(">>") : QStringLiteral("<<"));
    else
        button->setArrowType(aArrow);
    button->setGeometry(aLeft, aTop, 26, 24);
    return button;
}

// The factor is a length in inches: at 96 dpi, 0.08 gives 8 pixels and 0.45 gives 43.
int dpiPixels(double aFactor) { return int(std::nearbyint(vcl::Application::screenPixelsPerInch() * aFactor)); }

} // namespace

void TppPrintToFileSetupDialog::create(vcl::Component *aOwner)
{
    TppCustomPrintToFileSetupDialog::create(aOwner);
    setObjectName(QStringLiteral("ppPrintToFileSetupDialog"));
    setCaption(QStringLiteral("Print To File Setup"));
    setFixedWidth(470);
    pnlPrintToFile = new QWidget(this);
    pnlPrintToFile->setObjectName(QStringLiteral("pnlPrintToFile"));
    pnlPrintToFile->setGeometry(0, 0, 470, 330);
    QWidget *p = pnlPrintToFile;
    lblFileName = makeLabel(p, "lblFileName", QStringLiteral("File Name"), 8, 8);
    edtTextFileName = new QLineEdit(p);
    edtTextFileName->setObjectName(QStringLiteral("edtTextFileName"));
    edtTextFileName->setGeometry(8, 26, 340, 24);
    edtTextFileName->setEnabled(false);
    btnFile = new QPushButton(QStringLiteral("&File"), p);
    btnFile->setObjectName(QStringLiteral("btnFile"));
    btnFile->setGeometry(356, 25, 100, 26);
    btnFile->setAutoDefault(false);
    QObject::connect(btnFile, &QPushButton::clicked, this, [this] { vcl::guarded([this] { btnFileClick(); }); });
    lblFileType = makeLabel(p, "lblFileType", QStringLiteral("File Type"), 8, 58);
    cbxTextFileType = new QComboBox(p);
    cbxTextFileType->setObjectName(QStringLiteral("cbxTextFileType"));
    cbxTextFileType->setGeometry(8, 76, 180, 24);
    // An entry's index is cast to TppFileType and back, so the order here must follow the ordinals
    // of that type.
    cbxTextFileType->addItems({QStringLiteral("Comma Delimited"), QStringLiteral("Tab Delimited"),
                               QStringLiteral("Fixed Length")});
    // activated fires on a choice by the user and not on setCurrentIndex, so SetFileType can set
    // the index without being called again.
    QObject::connect(cbxTextFileType, &QComboBox::activated, this,
                     [this](int aIndex) { vcl::guarded([&] { SetFileType(TppFileType(aIndex)); }); });

    lblBands = makeLabel(p, "lblBands", QStringLiteral("Bands"), 8, 110);
    vcl::ListBox *bands = makeList(p, "lbxBands", 8, 128);
    lbxBands = bands;
    QObject::connect(bands, &vcl::ListBox::itemChosen, this,
                     [this] { vcl::guarded([this] { ShowBand(lbxBands->currentRow()); }); });
    lblAvailableControls = makeLabel(p, "lblAvailableControls", QStringLiteral("Available Controls"), 136, 110);
    lbxItemsAvailable = makeList(p, "lbxItemsAvailable", 136, 128);
    spbSelectItem = makeArrow(p, "spbSelectItem", Qt::RightArrow, false, 262, 140);
    spbSelectAllItems = makeArrow(p, "spbSelectAllItems", Qt::RightArrow, true, 262, 170);
    spbDeselectItem = makeArrow(p, "spbDeselectItem", Qt::LeftArrow, false, 262, 210);
    spbDeselectAllItems = makeArrow(p, "spbDeselectAllItems", Qt::LeftArrow, true, 262, 240);
    spbDeselectItem->setEnabled(false);
    spbDeselectAllItems->setEnabled(false);
    lblSelectedControls = makeLabel(p, "lblSelectedControls", QStringLiteral("Selected Controls"), 294, 110);
    vcl::ListBox *itemsSelected = makeList(p, "lbxItemsSelected", 294, 128);
    lbxItemsSelected = itemsSelected;
    // Dragging ends in the same method as the up and down buttons. The row in this list is the
    // save order, so a move needs no other bookkeeping.
    new vcl::ListDragReorder(lbxItemsSelected, [this](int aFrom, int aTo) { MoveSelectedEntry(aFrom, aTo); });
    spbMoveFieldUp = makeArrow(p, "spbMoveFieldUp", Qt::UpArrow, false, 420, 170);
    spbMoveFieldDown = makeArrow(p, "spbMoveFieldDown", Qt::DownArrow, false, 420, 200);
    lblOrder = makeLabel(p, "lblOrder", QStringLiteral("Order"), 420, 150);
    lblOrder->hide();
    QObject::connect(spbSelectItem, &QToolButton::clicked, this, [this] { vcl::guarded([this] { SelectItem(); }); });
    QObject::connect(spbSelectAllItems, &QToolButton::clicked, this, [this] { vcl::guarded([this] { SelectAllItems(); }); });
    QObject::connect(spbDeselectItem, &QToolButton::clicked, this, [this] { vcl::guarded([this] { DeselectItem(); }); });
    QObject::connect(spbDeselectAllItems, &QToolButton::clicked, this,
                     [this] { vcl::guarded([this] { DeselectAllItems(); }); });
    QObject::connect(spbMoveFieldUp, &QToolButton::clicked, this, [this] { vcl::guarded([this] { MoveFieldUp(); }); });
    QObject::connect(spbMoveFieldDown, &QToolButton::clicked, this, [this] { vcl::guarded([this] { MoveFieldDown(); }); });
    QObject::connect(itemsSelected, &vcl::ListBox::itemChosen, this,
                     [this] { vcl::guarded([this] { lbxItemsSelectedClick(); }); });

    lblSaveLength = makeLabel(p, "lblSaveLength", QStringLiteral("Save Length"), 294, 296);
    edtSaveLength = new QLineEdit(p);
    edtSaveLength->setObjectName(QStringLiteral("edtSaveLength"));
    edtSaveLength->setGeometry(294, 314, 80, 24);
    lblSaveLength->hide();
    edtSaveLength->hide();

    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    setButtonModalResult(btnCancel, vcl::mrCancel);
    QObject::connect(btnOK, &QPushButton::clicked, this, [this] { vcl::guarded([this] { btnOKClick(); }); });
    // Every change of the text is the selected component's length at once: a whole number as
    // typed, anything else 0, without a message (OK has nothing left to check).
    QObject::connect(edtSaveLength, &QLineEdit::textChanged, this, [this](const QString &aText) {
        vcl::guarded([this, &aText] {
            int length = 0;
            if (!ppTextToInteger(aText, length))
                length = 0;
            if (TppSaveSetting *setting = selectedSetting())
                setting->SaveLength = length;
        });
    });
    // Laid out for the default type until the first activation lays it out for the real one.
    btnOK->setGeometry(290, 304 + dpiPixels(0.08), 80, 26);
    btnCancel->setGeometry(378, 304 + dpiPixels(0.08), 80, 26);
    setFixedHeight(btnOK->geometry().bottom() + 1 + dpiPixels(0.45));
}

// ---- the reports

void TppPrintToFileSetupDialog::ReportAssigned()
{
    auto *producer = Report();
    // Without a producer, or with one that is not a TppReport, the file name and type stay as they
    // are.
    if (!producer || !producer->inheritsFrom(TppReport::staticClassInfo()))
        return;
    SetFileName(producer->TextFileName());
    SetFileType(producer->TextFileType());
}

void TppPrintToFileSetupDialog::SaveReportAssigned()
{
    TppCustomReport *report = ExportReport();
    m_bands.clear();
    lbxBands->clear();
    // Must be reset before ShowBand runs: it starts by storing the current band from the control
    // lists, whose entries still point to the settings freed above.
    m_currentBand = -1;
    if (!report)
        return;
    for (int b = 0; b < report->BandCount(); ++b) {
        TppBand *band = report->Bands(b);
        // Two bands may read alike (two group headers); the copies are kept per band object.
        lbxBands->addItem(band->Caption().isEmpty() ? band->GetDefaultCaption() : band->Caption());
        BandEntry entry;
        entry.band = band;
        for (int i = 0; i < band->ObjectCount(); ++i) {
            auto *text = dynamic_cast<TppCustomText *>(band->Objects(i));
            // Other components have no place in the lists. A band without text components still
            // gets an entry, with empty settings, so list rows and m_bands keep the same indexes.
            if (!text)
                continue;
            // Kept on the heap, because list entries hold raw pointers to the settings: sorting
            // moves the owners, not the objects.
            auto setting = std::make_unique<TppSaveSetting>();
            setting->Band = band;
            setting->TextComponent = text;
            setting->Name = text->GetUserName();
            setting->Save = text->Save();
            // An unsaved text has order -1 whatever the component reports, the same rule
            // storeCurrentBand keeps.
            setting->SaveOrder = text->Save() ? text->SaveOrder() : -1;
            setting->SaveLength = text->SaveLength();
            entry.settings.push_back(std::move(setting));
        }
        // ShowBand appends saved settings in the order it finds them, so they must already be in
        // save order.
        sortSettings(entry);
        m_bands.push_back(std::move(entry));
    }
    if (!m_bands.empty()) {
        lbxBands->setCurrentRow(0);
        ShowBand(0);
    }
}

void TppPrintToFileSetupDialog::LanguageChanged()
{
    setCaption(ppLoadStr(256));
    lblFileName->setText(ppLoadStr(252));
    btnFile->setText(ppLoadStr(131));
    lblFileType->setText(ppLoadStr(253));
    const int type = cbxTextFileType->currentIndex();
    cbxTextFileType->setItemText(0, ppLoadStr(251));
    cbxTextFileType->setItemText(1, ppLoadStr(259));
    cbxTextFileType->setItemText(2, ppLoadStr(254));
    cbxTextFileType->setCurrentIndex(type);
    lblBands->setText(ppLoadStr(250));
    lblAvailableControls->setText(ppLoadStr(249));
    lblSelectedControls->setText(ppLoadStr(258));
    lblOrder->setText(ppLoadStr(255));
    lblSaveLength->setText(ppLoadStr(257));
    btnOK->setText(ppLoadStr(17));
    btnCancel->setText(ppLoadStr(5));
}

// ---- file name and type

void TppPrintToFileSetupDialog::SetFileName(const QString &aFileName)
{
    // The edit is disabled and just shows the name; this field is what OK writes to the report.
    m_fileName = ppNormalizeTextFileName(aFileName);
    edtTextFileName->setText(m_fileName);
}

void TppPrintToFileSetupDialog::SetFileType(TppFileType aFileType)
{
    m_fileType = aFileType;
    // ftCustom has no entry in the box. With index -1, OK leaves the report's file type alone.
    cbxTextFileType->setCurrentIndex(aFileType == ftCustom ? -1 : int(aFileType));
    // Before the first activation the layout is put off; activate does it once for the type that
    // is then set.
    if (!m_layoutPending)
        LayoutForFileType();
    // showSaveLength does nothing for other types, so the edit may hold an outdated length when
    // the type changes to fixed.
    if (m_fileType == ftFixedLength)
        showSaveLength();
}

void TppPrintToFileSetupDialog::LayoutForFileType()
{
    const bool fixed = m_fileType == ftFixedLength;
    lblSaveLength->setVisible(fixed);
    edtSaveLength->setVisible(fixed);
    // The panel starts at 0, 0, so positions in it are also positions in the dialog. At 96 dpi a
    // fixed length type shows the length edit, which ends at 338: the panel ends at 346, the
    // buttons start at 354 and the dialog is 423 high. For other types the panel ends where the
    // edit starts, at 314, which gives 322 and 391.
    const int panelBottom = fixed ? edtSaveLength->geometry().bottom() + 1 + dpiPixels(0.08) : edtSaveLength->y();
    pnlPrintToFile->resize(pnlPrintToFile->width(), panelBottom);
    const int buttonsTop = panelBottom + dpiPixels(0.08);
    btnOK->move(btnOK->x(), buttonsTop);
    btnCancel->move(btnCancel->x(), buttonsTop);
    setFixedHeight(btnOK->geometry().bottom() + 1 + dpiPixels(0.45));
}

void TppPrintToFileSetupDialog::activate()
{
    TppCustomPrintToFileSetupDialog::activate();
    if (m_layoutPending) {
        m_layoutPending = false;
        LayoutForFileType();
    }
}

void TppPrintToFileSetupDialog::btnFileClick()
{
    vcl::FileDialogRequest request;
    request.save = true;
    request.defaultExt = QStringLiteral("txt");
    // Upper and lower case: file names on this system keep their case.
    request.filter = QStringLiteral("Text files (*.TXT *.txt)|*.TXT;*.txt|All files|*");
    request.options = vcl::OpenOptions{vcl::ofOverwritePrompt, vcl::ofPathMustExist, vcl::ofShareAware};
    if (!m_fileName.isEmpty()) {
        request.fileName = m_fileName;
        request.initialDir = ppExtractFilePath(m_fileName);
    }
    vcl::FileDialogResult result;
    // A cancelled dialog leaves the file name as it was.
    if (vcl::ModalRunner::current().fileDialog(request, result))
        SetFileName(result.fileName);
}

// ---- bands and lists

TppBand *TppPrintToFileSetupDialog::Band(int aIndex) const
{
    return aIndex >= 0 && aIndex < BandCount() ? m_bands[size_t(aIndex)].band : nullptr;
}

// The pointers stay owned by m_bands and are good until SaveReportAssigned runs again. Moves made
// in the lists of the shown band appear here after storeCurrentBand has run.
QList<TppSaveSetting *> TppPrintToFileSetupDialog::Settings(int aIndex) const
{
    QList<TppSaveSetting *> result;
    if (aIndex >= 0 && aIndex < BandCount())
        for (const auto &setting : m_bands[size_t(aIndex)].settings)
            result.append(setting.get());
    return result;
}

void TppPrintToFileSetupDialog::sortSettings(BandEntry &aEntry)
{
    // Unsaved settings have equal keys, so a stable sort is needed to keep them in their former
    // order.
    std::stable_sort(aEntry.settings.begin(), aEntry.settings.end(),
                     [](const auto &a, const auto &b) { return a->Key() < b->Key(); });
}

TppSaveSetting *TppPrintToFileSetupDialog::settingOf(QListWidgetItem *aItem) const
{
    // The pointer was put into the entry by ShowBand and travels with it between the two lists. No
    // entry gives null, which callers must check.
    return aItem ? static_cast<TppSaveSetting *>(aItem->data(Qt::UserRole).value<void *>()) : nullptr;
}

TppSaveSetting *TppPrintToFileSetupDialog::selectedSetting() const { return settingOf(lbxItemsSelected->currentItem()); }

void TppPrintToFileSetupDialog::storeCurrentBand()
{
    // -1 means that no band has been shown since the report was assigned, so the lists hold
    // nothing to store.
    if (m_currentBand < 0 || m_currentBand >= BandCount())
        return;
    BandEntry &entry = m_bands[size_t(m_currentBand)];
    // Everything is first marked unsaved, then the selected rows are numbered from 0. For texts A,
    // B and C with C and A selected in that order, C gets 0, A gets 1 and B keeps -1; sorting then
    // gives C, A, B.
    for (auto &setting : entry.settings) {
        setting->Save = false;
        setting->SaveOrder = -1;
    }
    for (int i = 0; i < lbxItemsSelected->count(); ++i)
        if (TppSaveSetting *setting = settingOf(lbxItemsSelected->item(i))) {
            setting->Save = true;
            setting->SaveOrder = i;
        }
    sortSettings(entry);
}

void TppPrintToFileSetupDialog::addAvailable(QListWidgetItem *aItem)
{
    int row = 0;
    // Finds the first entry that sorts after the new one, ignoring case, so equal names keep the
    // order they were added in. "name" added to "Amount" and "Total" goes to row 1.
    while (row < lbxItemsAvailable->count() &&
           QString::compare(lbxItemsAvailable->item(row)->text(), aItem->text(), Qt::CaseInsensitive) <= 0)
        ++row;
    lbxItemsAvailable->insertItem(row, aItem);
}

void TppPrintToFileSetupDialog::ShowBand(int aIndex)
{
    if (aIndex < 0 || aIndex >= BandCount())
        return;
    // Has to come before the lists are cleared, or the choices made for the previous band are
    // lost. Showing the same band again stores it and builds it anew.
    storeCurrentBand();
    m_currentBand = aIndex;
    if (lbxBands->currentRow() != aIndex)
        lbxBands->setCurrentRow(aIndex);
    lbxItemsSelected->clear();
    lbxItemsAvailable->clear();
    for (const auto &setting : m_bands[size_t(aIndex)].settings) {
        auto *item = new QListWidgetItem(setting->Name);
        item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void *>(setting.get())));
        // The settings are sorted, so appending keeps the saved ones in save order; addAvailable
        // places the rest by name.
        if (setting->Save)
            lbxItemsSelected->addItem(item);
        else
            addAvailable(item);
    }
    lbxItemsAvailable->setCurrentRow(lbxItemsAvailable->count() > 0 ? 0 : -1);
    lbxItemsSelected->setCurrentRow(lbxItemsSelected->count() > 0 ? 0 : -1);
    showSaveLength();
    enableArrows();
}

void TppPrintToFileSetupDialog::enableArrows()
{
    const bool available = lbxItemsAvailable->count() > 0;
    const bool selected = lbxItemsSelected->count() > 0;
    spbSelectItem->setEnabled(available);
    spbSelectAllItems->setEnabled(available);
    spbDeselectItem->setEnabled(selected);
    spbDeselectAllItems->setEnabled(selected);
    // A length needs a component to go to.
    edtSaveLength->setEnabled(selected);
}

// Moves the entries themselves, with their setting pointers, and leaves the settings alone: Save
// and SaveOrder change when storeCurrentBand reads the lists.
void TppPrintToFileSetupDialog::moveEntries(QListWidget *aSource, QListWidget *aTarget, bool aAll)
{
    const int before = aSource->currentRow();
    if (!aAll && before < 0)
        return;
    // Worked out before an entry is taken, as the count changes then.
    const bool wasLast = before == aSource->count() - 1;
    QListWidgetItem *last = nullptr;
    if (aAll) {
        while (aSource->count() > 0) {
            // takeItem hands the entry over to the caller, and adding it to the target gives it an
            // owner again. Taking row 0 repeatedly keeps the order of the source.
            last = aSource->takeItem(0);
            aTarget == lbxItemsAvailable ? addAvailable(last) : aTarget->addItem(last);
        }
    } else {
        last = aSource->takeItem(before);
        aTarget == lbxItemsAvailable ? addAvailable(last) : aTarget->addItem(last);
    }
    enableArrows();
    aTarget->setCurrentItem(last);
    // The entry that moved up into the gap becomes current, so repeated clicks walk down the list.
    // Of five entries, taking row 2 leaves row 2 current; taking row 4, the last, makes row 3
    // current. After moving all, the source is empty and this is skipped.
    if (aSource->count() > 0)
        aSource->setCurrentRow(wasLast || aAll ? aSource->count() - 1 : std::min(before, aSource->count() - 1));
    aSource->setFocus();
    // A move in either direction can change which selected entry is current, so the length shown
    // must follow.
    showSaveLength();
}

void TppPrintToFileSetupDialog::SelectItem() { moveEntries(lbxItemsAvailable, lbxItemsSelected, false); }
void TppPrintToFileSetupDialog::SelectAllItems() { moveEntries(lbxItemsAvailable, lbxItemsSelected, true); }
void TppPrintToFileSetupDialog::DeselectItem() { moveEntries(lbxItemsSelected, lbxItemsAvailable, false); }
void TppPrintToFileSetupDialog::DeselectAllItems() { moveEntries(lbxItemsSelected, lbxItemsAvailable, true); }

// aTo is the row the entry has afterwards, in both directions: moving row 0 to 2 turns A, B, C, D
// into B, C, A, D. Rows out of range are ignored, and the moved entry stays current so it can be
// moved again.
void TppPrintToFileSetupDialog::MoveSelectedEntry(int aFrom, int aTo)
{
    if (aFrom < 0 || aFrom >= lbxItemsSelected->count() || aTo < 0 || aTo >= lbxItemsSelected->count() || aFrom == aTo)
        return;
    QListWidgetItem *item = lbxItemsSelected->takeItem(aFrom);
    lbxItemsSelected->insertItem(aTo, item);
    lbxItemsSelected->setCurrentRow(aTo);
}

void TppPrintToFileSetupDialog::MoveFieldUp()
{
    const int row = lbxItemsSelected->currentRow();
    if (row > 0)
        MoveSelectedEntry(row, row - 1);
}

void TppPrintToFileSetupDialog::MoveFieldDown()
{
    const int row = lbxItemsSelected->currentRow();
    if (row >= 0 && row < lbxItemsSelected->count() - 1)
        MoveSelectedEntry(row, row + 1);
}

void TppPrintToFileSetupDialog::showSaveLength()
{
    if (m_fileType != ftFixedLength)
        return;
    if (TppSaveSetting *setting = selectedSetting()) {
        // Showing a length is not an edit: without the blocker, textChanged would run its handler
        // and write the value back into the setting.
        const QSignalBlocker blocker(edtSaveLength);
        edtSaveLength->setText(QString::number(setting->SaveLength));
    } else {
        const QSignalBlocker blocker(edtSaveLength);
        edtSaveLength->clear();
    }
}

void TppPrintToFileSetupDialog::lbxItemsSelectedClick()
{
    if (m_fileType != ftFixedLength)
        return;
    showSaveLength();
    // Choosing a control puts the focus in the length edit, so its length can be typed at once.
    if (isVisible() && edtSaveLength->isVisible())
        edtSaveLength->setFocus();
}

// ---- OK

void TppPrintToFileSetupDialog::btnOKClick()
{
    // The choices for the band on screen are so far only in the lists; without this they would not
    // reach the report.
    storeCurrentBand();
    m_savedCount = 0;
    for (BandEntry &entry : m_bands) {
        bool anySaved = false;
        for (const auto &setting : entry.settings) {
            TppCustomText *text = setting->TextComponent;
            if (setting->Save) {
                // Setting Save appends the text to its band's save list and SaveOrder moves it
                // there; written in save order, the list ends in the order chosen.
                text->SetSave(true);
                text->SetSaveOrder(setting->SaveOrder);
                text->SetSaveLength(setting->SaveLength);
                ++m_savedCount;
                anySaved = true;
            } else {
                // The order and length are not written for an unselected text, so a length typed
                // before it was deselected is dropped.
                text->SetSave(false);
            }
        }
        // A band is saved when at least one of its texts is. A band without text components keeps
        // its own setting, as the dialog offered no choice for it.
        if (!entry.settings.empty())
            entry.band->SetSave(anySaved);
    }
    if (auto *producer = Report(); producer && producer->inheritsFrom(TppReport::staticClassInfo())) {
        // Choosing something to save also allows printing to file. The permission is not taken
        // away when nothing is chosen.
        if (!producer->AllowPrintToFile() && m_savedCount > 0)
            producer->setAllowPrintToFile(true);
        producer->setTextFileName(m_fileName);
        if (cbxTextFileType->currentIndex() >= 0)
            producer->setTextFileType(TppFileType(cbxTextFileType->currentIndex()));
    }
    setModalResult(vcl::mrOk);
}

void ppPTFDlgInitialize()
{
    ppRegisterFormClass(TppCustomPrintToFileSetupDialog::staticClassInfo(),
                        TppPrintToFileSetupDialog::staticClassInfo());
}

void ppPTFDlgFinalize() { ppUnRegisterFormClass(&TppCustomPrintToFileSetupDialog::staticClassInfo()); }
