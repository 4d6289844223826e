// output/ppPDlg_Print.cpp
// The print dialog (unit ppPDlg) and its collation pictures.
#include "output/OutputUnits.h"
#include "output/ppPDlg.h"

#include "core/ppDevice.h"
#include "core/ppPrintr.h"
#include "core/ppProd.h"
#include "core/ppUtils.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/StringList.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

// Builds the print dialog, fills it from the producer's state and writes the user's choices back.
// create makes the controls and connects their handlers; the first activate that finds a printer
// and a page request copies the state into the controls, with m_loading on to keep the handlers
// quiet. Printer name, collation, odd/even choice and file names are written back as soon as they
// change, whereas the page setting, the copies and the file device wait for OK, which checks
// everything first. LanguageChanged may run at any time and ends in layOut, which fits the
// controls to the new captions.
VCL_DEFINE_CLASS(TppPrintDialog)

namespace {
constexpr int kPrintClientWidth = 430;
// The groups above end at 124 + 150 = 274; the panel starts 8 pixels below them.
constexpr int kPanelTop = 282;
// Also the distance by which the buttons move and the form shrinks when the panel is hidden.
constexpr int kPanelHeight = 92;
constexpr int kButtonsGap = 8;
constexpr int kNoPageOfThisReportText = 2731; // "所输入的页码中没有本报表的页."

/// UI text `n`, or the form's own caption while the table has none for it.
QString uiText(int n, const QString &aFallback)
{
    const QString text = ppLoadStr(n);
    return text.isEmpty() ? aFallback : text;
}

QString withColon(const QString &aText) { return aText + QStringLiteral(":"); }

void drawPage(QPainter &aPainter, int aLeft, int aTop, int aRight, int aBottom)
{
    // Inclusive corners, as the pictures were drawn.
    aPainter.fillRect(QRect(QPoint(aLeft, aTop), QPoint(aRight, aBottom)), Qt::white);
    // A one-pixel outline drawn by drawRect covers one pixel more than the given width and height,
    // so the plain differences put its right and bottom edges on aRight and aBottom.
    aPainter.drawRect(aLeft, aTop, aRight - aLeft, aBottom - aTop);
}

void drawDigit(QPainter &aPainter, int aX, int aY, int aDigit)
{
    aPainter.drawText(QRect(aX, aY, 12, 12), Qt::AlignLeft | Qt::AlignTop, QString::number(aDigit));
}
} // namespace

QPixmap ppCollationBitmap(bool aCollated)
{
    QPixmap pixmap(102, 53);
    // The label has no transparency to rely on, so the picture takes the button colour of the
    // current palette as its ground.
    pixmap.fill(QApplication::palette().color(QPalette::Button));
    QPainter painter(&pixmap);
    // Width 0 is Qt's cosmetic pen: one device pixel wide whatever the scale.
    painter.setPen(QPen(Qt::black, 0));
    QFont font(QStringLiteral("Small Fonts"));
    font.setPointSize(7);
    painter.setFont(font);
    if (aCollated) {
        // Each stack is painted from back to front, every page 7 pixels further left and 13 lower.
        // The left stack's pages start at x = 18, 11 and 4, and the last one painted lies in
        // front.
        for (const auto &[a, b] : {std::pair{18, 38}, std::pair{75, 95}})
            for (int i = 0; i <= 2; ++i)
                drawPage(painter, a - 7 * i, 13 * i, b - 7 * i, 13 * i + 25);
        // The digits go on after all pages, each on a strip the page in front leaves free. In the
        // left stack, 1 is at (18, 41) on the front page, 2 at (26, 28) and 3 at (33, 15) on the
        // rearmost.
        for (int x : {18, 75}) {
            drawDigit(painter, x, 41, 1);
            drawDigit(painter, x + 8, 28, 2);
            drawDigit(painter, x + 15, 15, 3);
        }
    } else {
        // Three pairs, 36 pixels apart. The back page is painted first and the front page, 7
        // pixels left and 13 lower, covers part of it.
        for (int i = 0; i <= 2; ++i) {
            const int a = 36 * i;
            drawPage(painter, a + 8, 7, a + 28, 32);
            drawPage(painter, a + 1, 20, a + 21, 45);
        }
        // Both pages of a pair get the same digit. The front positions are not evenly spaced (37,
        // then 36 pixels), hence tables instead of a formula.
        const int front[] = {15, 52, 88};
        const int back[] = {23, 59, 95};
        for (int i = 0; i <= 2; ++i) {
            drawDigit(painter, front[i], 35, i + 1);
            drawDigit(painter, back[i], 22, i + 1);
        }
    }
    return pixmap;
}

QString ppPrintDialogFileName(const QString &aFileName, const QString &aDefaultExt)
{
    if (aDefaultExt.isEmpty())
        return aFileName;
    // Just the last part of the path is examined, so a dot in a folder name does not count as an
    // extension: "out.d/report" with "txt" becomes "out.d/report.txt".
    const QString name = QFileInfo(aFileName).fileName();
    if (name.endsWith(u'.'))
        return aFileName + aDefaultExt;
    // The extension is expected without its dot: "report" and "txt" give "report.txt", while
    // "report.dat" falls through unchanged.
    if (!name.contains(u'.'))
        return aFileName + u'.' + aDefaultExt;
    return aFileName;
}

// ---- construction ---------------------------------------------------------------------------------

void TppPrintDialog::create(vcl::Component *aOwner)
{
    TppCustomPrintDialog::create(aOwner);
    setObjectName(QStringLiteral("ppPrintDialog"));
    setCaption(QStringLiteral("Print"));
    setBorderStyle(vcl::bsDialog);
    setPosition(vcl::poScreenCenter);
    // Created before anyone can call SetPageRequest, because that method falls back on this object
    // when it is given null.
    m_ownRequest = vcl::make<TppPageRequest>();
    TppCustomPrintDialog::SetPageRequest(m_ownRequest);

    // Hands the widget back so that its geometry can be set in the same statement.
    auto named = [](QWidget *aWidget, const char *aName) {
        aWidget->setObjectName(QString::fromLatin1(aName));
        return aWidget;
    };

    // Printer.
    m_grpPrinter = new QGroupBox(QStringLiteral("Printer"), this);
    m_grpPrinter->setGeometry(8, 8, kPrintClientWidth - 16, 108);
    m_lblName = new QLabel(QStringLiteral("Name:"), m_grpPrinter);
    m_lblName->setGeometry(10, 24, 56, 20);
    m_cbxPrinters = new QComboBox(m_grpPrinter);
    named(m_cbxPrinters, "cbxPrinters")->setGeometry(70, 22, 220, 24);
    m_btnProperties = new QPushButton(QStringLiteral("Properties"), m_grpPrinter);
    named(m_btnProperties, "btnPrinterProperties")->setGeometry(298, 21, 100, 26);
    m_lblNoPrinter = new QLabel(m_grpPrinter);
    named(m_lblNoPrinter, "lblNoPrinter")->setGeometry(70, 24, 320, 20);
    m_lblNoPrinter->hide();
    m_lblType = new QLabel(QStringLiteral("Type:"), m_grpPrinter);
    m_lblType->setGeometry(10, 54, 56, 20);
    m_lblTypeValue = new QLabel(m_grpPrinter);
    named(m_lblTypeValue, "lblPrinterType")->setGeometry(70, 54, 320, 20);
    m_lblWhere = new QLabel(QStringLiteral("Where:"), m_grpPrinter);
    m_lblWhere->setGeometry(10, 78, 56, 20);
    m_lblWhereValue = new QLabel(m_grpPrinter);
    named(m_lblWhereValue, "lblPrinterWhere")->setGeometry(70, 78, 320, 20);

    // Page range.
    m_grpPageRange = new QGroupBox(QStringLiteral("Page range"), this);
    m_grpPageRange->setGeometry(8, 124, 254, 150);
    m_rdbAll = new QRadioButton(QStringLiteral("All"), m_grpPageRange);
    named(m_rdbAll, "rdbAll")->setGeometry(10, 20, 200, 20);
    m_rdbCurrentPage = new QRadioButton(QStringLiteral("Current page"), m_grpPageRange);
    named(m_rdbCurrentPage, "rdbCurrentPage")->setGeometry(10, 42, 200, 20);
    m_rdbPages = new QRadioButton(QStringLiteral("Pages"), m_grpPageRange);
    named(m_rdbPages, "rdbPages")->setGeometry(10, 64, 70, 20);
    m_edtPageRange = new QLineEdit(m_grpPageRange);
    named(m_edtPageRange, "edtPageRange")->setGeometry(84, 62, 160, 24);
    // Delivers the edit's focus events to eventFilter, which selects Pages when the user enters
    // the field.
    m_edtPageRange->installEventFilter(this);
    m_lblDescription = new QLabel(
        QStringLiteral("Enter page numbers and/or page ranges separated by commas. For example, 1,3,5-12"),
        m_grpPageRange);
    m_lblDescription->setWordWrap(true);
    m_lblDescription->setGeometry(10, 88, 234, 30);
    m_lblPrintWhat = new QLabel(QStringLiteral("Print:"), m_grpPageRange);
    m_lblPrintWhat->setGeometry(10, 122, 70, 20);
    m_cbxPrintWhat = new QComboBox(m_grpPageRange);
    named(m_cbxPrintWhat, "cbxPrintWhat")->setGeometry(84, 120, 160, 24);

    // Copies.
    m_grpCopies = new QGroupBox(QStringLiteral("Copies"), this);
    // 270 + (430 - 278) = 422, the same right edge as the printer group's 8 + 414.
    m_grpCopies->setGeometry(270, 124, kPrintClientWidth - 278, 150);
    m_lblCopies = new QLabel(QStringLiteral("Number of copies:"), m_grpCopies);
    m_lblCopies->setGeometry(10, 22, 96, 20);
    m_edtCopies = new QLineEdit(m_grpCopies);
    named(m_edtCopies, "edtCopies")->setGeometry(106, 20, 40, 24);
    m_edtCopies->setMaxLength(3);
    // The validator admits 0 although the arrows stop at 1; takeCopiesText deals with that case.
    // The edit owns the validator.
    m_edtCopies->setValidator(new QIntValidator(0, 999, m_edtCopies));
    m_udCopies = TppUpDown::CreateForEdit(m_edtCopies);
    m_udCopies->setObjectName(QStringLiteral("udCopies"));
    m_udCopies->SetMin(1);
    m_udCopies->SetMax(999);
    m_cbxCollate = new QCheckBox(QStringLiteral("Collate"), m_grpCopies);
    named(m_cbxCollate, "cbxCollate")->setGeometry(10, 52, 130, 20);
    m_imgCollate = new QLabel(m_grpCopies);
    named(m_imgCollate, "imgCollate")->setGeometry(10, 78, 102, 53);

    // Print to file.
    m_pnlPrintToFile = new QWidget(this);
    named(m_pnlPrintToFile, "pnlPrintToFile")->setGeometry(8, kPanelTop, kPrintClientWidth - 16, kPanelHeight);
    m_cbxPrintToFile = new QCheckBox(QStringLiteral("Print to file"), m_pnlPrintToFile);
    named(m_cbxPrintToFile, "cbxPrintToFile")->setGeometry(0, 2, 200, 20);
    m_lblFileType = new QLabel(QStringLiteral("Type:"), m_pnlPrintToFile);
    m_lblFileType->setGeometry(0, 32, 60, 20);
    m_cbxPrintToFileTypes = new QComboBox(m_pnlPrintToFile);
    named(m_cbxPrintToFileTypes, "cbxPrintToFileTypes")->setGeometry(70, 30, 220, 24);
    m_lblFileWhere = new QLabel(QStringLiteral("Where:"), m_pnlPrintToFile);
    m_lblFileWhere->setGeometry(0, 62, 60, 20);
    m_edtPrintToFileName = new QLineEdit(m_pnlPrintToFile);
    named(m_edtPrintToFileName, "edtPrintToFileName")->setGeometry(70, 60, 300, 24);
    m_btnBrowse = new QPushButton(QStringLiteral("..."), m_pnlPrintToFile);
    named(m_btnBrowse, "btnBrowse")->setGeometry(376, 59, 30, 26);

    m_btnOK = new QPushButton(QStringLiteral("OK"), this);
    named(m_btnOK, "btnOK");
    m_btnOK->setDefault(true);
    m_btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    named(m_btnCancel, "btnCancel");
    // Cancel closes the dialog through its modal result. OK is given none, because it must stay
    // open when a check fails; OK() sets the result itself.
    setButtonModalResult(m_btnCancel, vcl::mrCancel);
    // 282 + 92 + 8 = 382, which makes the form 382 + 28 + 8 = 418 high with the panel shown.
    const int buttonsTop = kPanelTop + kPanelHeight + kButtonsGap;
    m_btnOK->setGeometry(kPrintClientWidth - 188, buttonsTop, 86, 28);
    m_btnCancel->setGeometry(kPrintClientWidth - 94, buttonsTop, 86, 28);
    resize(kPrintClientWidth, buttonsTop + 28 + kButtonsGap);
    // Runs before the signals are connected, so filling the odd/even list here cannot reach a
    // handler. It needs every control to exist already.
    LanguageChanged();

    // Handlers: each runs inside the guard and does nothing while the controls are being filled.
    auto handler = [this](auto aBody) {
        // The generic parameter list accepts and drops whatever a signal carries, so one wrapper
        // serves clicked, textEdited, toggled and the others. m_loading is tested when the signal
        // arrives, not when it is connected.
        return [this, aBody](auto &&...) {
            if (!m_loading)
                vcl::guarded([&] { aBody(); });
        };
    };
    QObject::connect(m_rdbAll, &QRadioButton::clicked, this, handler([this] { choosePageRange(m_rdbAll); }));
    QObject::connect(m_rdbCurrentPage, &QRadioButton::clicked, this,
                     handler([this] { choosePageRange(m_rdbCurrentPage); }));
    QObject::connect(m_rdbPages, &QRadioButton::clicked, this, handler([this] { choosePageRange(m_rdbPages); }));
    // setChecked does not emit clicked, so choosePageRange is not run from here.
    QObject::connect(m_edtPageRange, &QLineEdit::textEdited, this, handler([this] { m_rdbPages->setChecked(true); }));
    QObject::connect(m_cbxPrintWhat, &QComboBox::currentIndexChanged, this, handler([this] {
                         // The list index is cast straight to the enum, so the entries must stay
                         // in the order of TppPageRangeType. An index of -1 means no selection and
                         // is ignored.
                         if (PageRequest && m_cbxPrintWhat->currentIndex() >= 0)
                             PageRequest->setPageRange(TppPageRangeType(m_cbxPrintWhat->currentIndex()));
                     }));
    QObject::connect(m_edtCopies, &QLineEdit::editingFinished, this, handler([this] { takeCopiesText(); }));
    QObject::connect(m_edtCopies, &QLineEdit::textEdited, this, handler([this] {
                         // The arrows step from what is typed, not from what was there before.
                         bool ok = false;
                         const int n = m_edtCopies->text().toInt(&ok);
                         // An empty box, or a 0 on the way to another number, leaves the position
                         // alone until editing is finished.
                         if (ok && n >= 1 && n <= 999 && n != m_udCopies->Position()) {
                             // Should SetPosition rewrite the text, the cursor would jump to the
                             // end in the middle of typing. Its place is therefore kept and
                             // restored, with the edit's signals blocked meanwhile.
                             const QSignalBlocker block(m_edtCopies);
                             const int cursor = m_edtCopies->cursorPosition();
                             m_udCopies->SetPosition(n);
                             m_edtCopies->setCursorPosition(cursor);
                         }
                     }));
    QObject::connect(m_cbxPrinters, &QComboBox::currentIndexChanged, this, handler([this] {
                         // The name goes into the setup before the labels are refreshed, since
                         // they are read back through the printer.
                         if (Printer && Printer->PrinterSetup() && m_cbxPrinters->currentIndex() >= 0)
                             Printer->PrinterSetup()->setPrinterName(m_cbxPrinters->currentText());
                         refreshPrinterLabels();
                     }));
    QObject::connect(m_btnProperties, &QPushButton::clicked, this, handler([this] {
                         if (Printer && Printer->ShowPropertiesDialog()) {
                             // Carries what was chosen in the driver's dialog into the printer
                             // setup, before the labels are read again.
                             Printer->DevModeToSetup();
                             // Stays on for the rest of the dialog's life, even if the properties
                             // are opened again and dismissed.
                             m_propertiesChanged = true;
                             refreshPrinterLabels();
                         }
                     }));
    QObject::connect(m_cbxCollate, &QCheckBox::toggled, this, handler([this] {
                         if (Printer && Printer->PrinterSetup())
                             Printer->PrinterSetup()->setCollation(m_cbxCollate->isChecked());
                         refreshCollatePicture();
                     }));
    QObject::connect(m_cbxPrintToFile, &QCheckBox::toggled, this, handler([this] { refreshPrintToFile(); }));
    QObject::connect(m_cbxPrintToFileTypes, &QComboBox::currentIndexChanged, this,
                     handler([this] { refreshPrintToFile(); }));
    // textEdited reports typing alone. The setText calls in refreshPrintToFile and browseFileName
    // do not come back here, so those methods store the name themselves where needed.
    QObject::connect(m_edtPrintToFileName, &QLineEdit::textEdited, this, handler([this] {
                         storeFileName(m_edtPrintToFileName->text());
                     }));
    QObject::connect(m_btnBrowse, &QPushButton::clicked, this, handler([this] { browseFileName(); }));
    QObject::connect(m_btnOK, &QPushButton::clicked, this, handler([this] { OK(); }));
}

void TppPrintDialog::destroy()
{
    inherited::destroy();
    // Freed after the inherited destroy, because PageRequest may point to this object until then.
    // A request supplied by the caller is not freed here.
    vcl::freeAndNil(m_ownRequest);
}

bool TppPrintDialog::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    // Entering the page edit means printing pages.
    if (aWatched == m_edtPageRange && aEvent->type() == QEvent::FocusIn && !m_loading)
        m_rdbPages->setChecked(true);
    // The event is passed on in every case; this filter reacts to the focus change without
    // consuming it.
    return inherited::eventFilter(aWatched, aEvent);
}

void TppPrintDialog::SetPageRequest(TppPageRequest *aPageRequest)
{
    // Null selects the dialog's own request, so PageRequest has an object to point to after
    // create.
    TppCustomPrintDialog::SetPageRequest(aPageRequest ? aPageRequest : m_ownRequest);
}

void TppPrintDialog::LanguageChanged()
{
    setCaption(uiText(22, QStringLiteral("Print")));
    m_grpPrinter->setTitle(uiText(25, QStringLiteral("Printer")));
    m_lblName->setText(withColon(uiText(1010, QStringLiteral("Name"))));
    m_lblType->setText(withColon(uiText(1011, QStringLiteral("Type"))));
    m_lblWhere->setText(withColon(uiText(1012, QStringLiteral("Where"))));
    m_btnProperties->setText(uiText(1013, QStringLiteral("Properties")));
    m_grpPageRange->setTitle(uiText(19, QStringLiteral("Page range")));
    m_rdbAll->setText(uiText(3, QStringLiteral("All")));
    m_rdbCurrentPage->setText(uiText(9, QStringLiteral("Current page")));
    m_rdbPages->setText(uiText(20, QStringLiteral("Pages")));
    // The fallback is the text already shown, so a language without this text keeps the previous
    // description.
    m_lblDescription->setText(uiText(11, m_lblDescription->text()));
    m_grpCopies->setTitle(uiText(7, QStringLiteral("Copies")));
    m_lblCopies->setText(withColon(uiText(1014, QStringLiteral("Number of copies"))));
    m_cbxCollate->setText(uiText(1015, QStringLiteral("Collate")));
    m_lblPrintWhat->setText(withColon(uiText(1016, QStringLiteral("Print"))));
    m_cbxPrintToFile->setText(uiText(26, QStringLiteral("Print to file")));
    m_lblFileType->setText(withColon(uiText(1011, QStringLiteral("Type"))));
    m_lblFileWhere->setText(withColon(uiText(1012, QStringLiteral("Where"))));
    m_btnOK->setText(uiText(17, QStringLiteral("OK")));
    m_btnCancel->setText(uiText(5, QStringLiteral("Cancel")));
    // The old value is restored rather than set to false, so a call during filling does not switch
    // the handlers on too early.
    const bool loading = m_loading;
    m_loading = true;
    // clear() loses the selection, so it is remembered first. On the first call the list is empty
    // and its index of -1 becomes 0.
    const int what = std::max(0, m_cbxPrintWhat->currentIndex());
    m_cbxPrintWhat->clear();
    // Clearing and refilling emits index changes; with m_loading off they would overwrite the
    // request's page range.
    m_cbxPrintWhat->addItems({ppLoadStr(1017), ppLoadStr(1018), ppLoadStr(1019)});
    m_cbxPrintWhat->setCurrentIndex(what);
    m_loading = loading;
    // Comes last because the layout measures the captions set above.
    layOut();
}

void TppPrintDialog::layOut()
{
    // A label ends where the control it names begins, as wide as its caption.
    auto fitBefore = [](QLabel *aLabel, QWidget *aControl) {
        // The right edge is fixed and the label grows leftwards. For the copies label at x = 10
        // before the edit at 106, right is 102: a width of 80 keeps the left edge at 10, a width
        // of 100 moves it to 2.
        const int width = aLabel->fontMetrics().horizontalAdvance(aLabel->text()) + 2;
        const int right = aControl->x() - 4;
        aLabel->setGeometry(std::min(aLabel->x(), right - width), aLabel->y(), right - std::min(aLabel->x(), right - width),
                            aLabel->height());
    };
    // The value columns of the printer group start after its widest caption.
    const int captions = std::max({m_lblName->fontMetrics().horizontalAdvance(m_lblName->text()),
                                   m_lblType->fontMetrics().horizontalAdvance(m_lblType->text()),
                                   m_lblWhere->fontMetrics().horizontalAdvance(m_lblWhere->text())}) +
                         2;
    // 70 is the smallest start. With the labels at x = 10, a caption measure of 40 would give 54
    // and stays at 70, while 82 gives 96.
    const int valueLeft = std::max(70, m_lblName->x() + captions + 4);
    for (QLabel *l : {m_lblName, m_lblType, m_lblWhere})
        l->resize(valueLeft - 4 - l->x(), l->height());
    for (QWidget *w : {static_cast<QWidget *>(m_cbxPrinters), static_cast<QWidget *>(m_lblNoPrinter),
                       static_cast<QWidget *>(m_lblTypeValue), static_cast<QWidget *>(m_lblWhereValue)}) {
        // right() is the last pixel inside, hence the + 1 in the width below. The right edges stay
        // where they are: the printer list ends at pixel 289, so a start at 96 leaves it 194 wide.
        const int right = w->geometry().right();
        w->setGeometry(valueLeft, w->y(), right + 1 - valueLeft, w->height());
    }
    // The button can widen for a long caption but does not shrink again for a shorter one.
    m_btnProperties->resize(std::max(m_btnProperties->width(),
                                     m_btnProperties->fontMetrics().horizontalAdvance(m_btnProperties->text()) + 16),
                            m_btnProperties->height());
    fitBefore(m_lblCopies, m_edtCopies);
    fitBefore(m_lblFileType, m_cbxPrintToFileTypes);
    fitBefore(m_lblFileWhere, m_edtPrintToFileName);

    // The description shows every line it wraps into; the page-range and copies groups, the
    // print-what row, the panel, the buttons and the form move or grow by what it gains.
    const QFontMetrics metrics(m_lblDescription->font());
    // Rounds up to whole lines: at a line spacing of 15, a height of 45 gives (45 + 14) / 15 = 3
    // lines and 46 gives 4. At least one line is kept, also for an empty text.
    const int lines = std::max(1, (m_lblDescription->heightForWidth(m_lblDescription->width()) + metrics.lineSpacing() - 1) /
                                      metrics.lineSpacing());
    // Measured against the present height, so a repeated call with the same text gives 0 instead
    // of adding up. Three lines of 15 in a label 30 high give 15; a shorter text gives a negative
    // value and everything moves back up.
    const int growth = lines * metrics.lineSpacing() - m_lblDescription->height();
    if (growth == 0)
        return;
    m_lblDescription->resize(m_lblDescription->width(), m_lblDescription->height() + growth);
    fitBefore(m_lblPrintWhat, m_cbxPrintWhat);
    for (QWidget *w : {static_cast<QWidget *>(m_lblPrintWhat), static_cast<QWidget *>(m_cbxPrintWhat),
                       static_cast<QWidget *>(m_pnlPrintToFile), static_cast<QWidget *>(m_btnOK),
                       static_cast<QWidget *>(m_btnCancel)})
        w->move(w->x(), w->y() + growth);
    // Both groups change together because they stand side by side and share their bottom edge.
    for (QGroupBox *g : {m_grpPageRange, m_grpCopies})
        g->resize(g->width(), g->height() + growth);
    growBy(growth);
}

void TppPrintDialog::growBy(int aPixels)
{
    // A shown dialog has a fixed size.
    const QSize size(width(), height() + aPixels);
    // Equal minimum and maximum sizes mean the size is fixed, and a plain resize would then have
    // no effect.
    if (minimumSize() == maximumSize())
        setFixedSize(size);
    else
        resize(size);
}

// ---- filling ----------------------------------------------------------------------------------------

void TppPrintDialog::activate()
{
    // The controls are filled once: a later activation (after a warning, say) must not throw away
    // what the user has typed.
    if (!m_filled && Printer && PageRequest) {
        // Set before the filling starts, so an activation that arrives during it does not start
        // another. Without a printer or a page request the flag stays off and a later activation
        // tries again.
        m_filled = true;
        m_loading = true;
        try {
            fillControls();
        } catch (...) {
            // Without this reset an exception would leave every handler switched off for good.
            m_loading = false;
            throw;
        }
        m_loading = false;
    }
    inherited::activate();
}

void TppPrintDialog::fillControls()
{
    // The setup may be null and is tested where it is used. Printer and PageRequest were checked
    // by activate.
    TppPrinterSetup *setup = Printer->PrinterSetup();
    // Brings the driver's settings into the setup before copies and collation are read from it
    // below.
    Printer->DevModeToSetup();
    fillPrinters();

    m_edtPageRange->clear();
    QStringList pages;
    for (int i = 0; PageRequest->PageList() && i < PageRequest->PageList()->count(); ++i)
        pages << (*PageRequest->PageList())[i].trimmed();
    // A page list is joined with commas, so "1", "3", "5-12" shows as 1,3,5-12. A page range is
    // joined with a hyphen, so "2", "7" shows as 2-7. Both select Pages, and OK hands either back
    // as a page list.
    switch (PageRequest->PageSetting()) {
    case psPageList:
        m_rdbPages->setChecked(true);
        m_edtPageRange->setText(pages.join(u','));
        break;
    case psSinglePage:
        m_rdbCurrentPage->setChecked(true);
        break;
    case psPageRange:
        m_rdbPages->setChecked(true);
        m_edtPageRange->setText(pages.join(u'-'));
        break;
    default:
        m_rdbAll->setChecked(true);
        break;
    }
    m_cbxPrintWhat->setCurrentIndex(int(PageRequest->PageRange()));
    m_udCopies->SetPosition(setup ? setup->Copies() : 1);
    m_cbxCollate->setChecked(setup && setup->Collation());
    // The check box's handler is quiet during filling, so the picture has to be refreshed by hand.
    refreshCollatePicture();

    m_cbxPrintToFileTypes->clear();
    m_fileClasses.clear();
    const bool panel = AllowPrintToFile || AllowPrintToArchive;
    if (panel) {
        // Two passes put the archive devices ahead of the other file devices.
        const QList<TppFileDeviceClassInfo> classes = ppGetFileDeviceClasses(LanguageIndex());
        for (const TppFileDeviceClassInfo &c : classes)
            if (c.IsArchive && AllowPrintToArchive)
                m_fileClasses << c;
        for (const TppFileDeviceClassInfo &c : classes)
            if (!c.IsArchive && AllowPrintToFile)
                m_fileClasses << c;
        // The list's entries run parallel to m_fileClasses; selectedFileClass relies on equal
        // indexes.
        for (const TppFileDeviceClassInfo &c : m_fileClasses)
            m_cbxPrintToFileTypes->addItem(c.Description);
        m_cbxPrintToFileTypes->setCurrentIndex(m_fileClasses.isEmpty() ? -1 : 0);
        m_cbxPrintToFile->setChecked(false);
        // A DeviceType that matches one of the offered devices, whatever its case, selects it and
        // ticks the box. Otherwise the box stays off with the first device selected.
        for (qsizetype i = 0; i < m_fileClasses.size(); ++i)
            if (m_fileClasses[i].DeviceName.compare(DeviceType, Qt::CaseInsensitive) == 0) {
                m_cbxPrintToFileTypes->setCurrentIndex(int(i));
                m_cbxPrintToFile->setChecked(true);
                break;
            }
    }
    // isVisibleTo tells whether the panel itself is hidden, whether or not the dialog is on screen
    // yet. The buttons and the form move just when this state changes; without the panel the form
    // is 92 pixels lower in height.
    if (m_pnlPrintToFile->isVisibleTo(this) != panel) {
        m_pnlPrintToFile->setVisible(panel);
        const int shift = panel ? kPanelHeight : -kPanelHeight;
        m_btnOK->move(m_btnOK->x(), m_btnOK->y() + shift);
        m_btnCancel->move(m_btnCancel->x(), m_btnCancel->y() + shift);
        growBy(shift);
    }
    refreshPrintToFile();
}

void TppPrintDialog::fillPrinters()
{
    TppPrinterSetup *setup = Printer->PrinterSetup();
    TppPrinterList *list = ppPrinterList();
    QStringList names = list->Names();
    // The entry named "Screen" is not offered as a printer.
    names.removeIf([](const QString &n) { return n.compare(QStringLiteral("Screen"), Qt::CaseInsensitive) == 0; });
    names.sort(Qt::CaseInsensitive);
    m_cbxPrinters->clear();
    const QIcon local = style()->standardIcon(QStyle::SP_ComputerIcon);
    const QIcon network = style()->standardIcon(QStyle::SP_DriveNetIcon);
    for (const QString &name : names) {
        // A printer without info gets the local icon.
        const TppPrinterInfo *info = list->GetPrinterInfo(name);
        m_cbxPrinters->addItem(info && !info->Local ? network : local, name);
    }
    const bool any = !names.isEmpty();
    m_cbxPrinters->setVisible(any);
    m_btnProperties->setVisible(any);
    m_lblNoPrinter->setVisible(!any);
    m_lblNoPrinter->setText(any ? QString() : ppLoadStr(8));
    if (any) {
        // The index found in names is valid for the combo box too, since the box was filled from
        // the same sorted list.
        int index = -1;
        for (qsizetype i = 0; i < names.size(); ++i)
            if (setup && names[i].compare(setup->PrinterName(), Qt::CaseInsensitive) == 0)
                index = int(i);
        // The setup's printer is not in the list: the first one is taken and written to the setup
        // as well. The combo box handler is quiet during filling and would not do it.
        if (index < 0) {
            index = 0;
            if (setup)
                setup->setPrinterName(names.first());
        }
        m_cbxPrinters->setCurrentIndex(index);
    }
    // Must follow the choice of printer, because the labels describe the one now in the setup.
    refreshPrinterLabels();
}

void TppPrintDialog::refreshPrinterLabels()
{
    const TppPrinterInfo *info = Printer ? Printer->GetPrinterInfo() : nullptr;
    m_lblTypeValue->setText(info ? info->DeviceName() : QString());
    m_lblWhereValue->setText(info ? info->PortName() : QString());
}

void TppPrintDialog::refreshCollatePicture()
{
    m_imgCollate->setPixmap(ppCollationBitmap(m_cbxCollate->isChecked()));
}

int TppPrintDialog::selectedFileClass() const
{
    const int index = m_cbxPrintToFileTypes->currentIndex();
    // Returns -1 for no selection and for an index beyond the list, so callers need to test just
    // for a negative value.
    return index >= 0 && index < m_fileClasses.size() ? index : -1;
}

bool TppPrintDialog::selectedIsArchive() const
{
    const int index = selectedFileClass();
    // No selection counts as not an archive, which directs the name to TextFileName.
    return index >= 0 && m_fileClasses[index].IsArchive;
}

void TppPrintDialog::refreshPrintToFile()
{
    const bool on = m_cbxPrintToFile->isChecked();
    m_btnBrowse->setEnabled(on);
    m_cbxPrintToFileTypes->setEnabled(on);
    m_edtPrintToFileName->setEnabled(on);
    // Archive and other file devices keep separate names, so switching the type brings up the name
    // last stored for that kind.
    m_dialogFileName = selectedIsArchive() ? ArchiveFileName : TextFileName;
    if (m_edtPrintToFileName->text() != m_dialogFileName)
        m_edtPrintToFileName->setText(m_dialogFileName);
}

void TppPrintDialog::storeFileName(const QString &aFileName)
{
    // m_dialogFileName mirrors the name on show; OK checks and completes this copy.
    m_dialogFileName = aFileName;
    if (selectedIsArchive())
        ArchiveFileName = aFileName;
    else
        TextFileName = aFileName;
}

void TppPrintDialog::browseFileName()
{
    const int index = selectedFileClass();
    vcl::SaveDialog dialog;
    // The dialog opens on the current name and in its folder. A name without a path resolves to
    // the program's current folder.
    dialog.fileName = m_dialogFileName;
    dialog.initialDir = m_dialogFileName.isEmpty() ? QString() : QFileInfo(m_dialogFileName).absolutePath();
    if (index >= 0) {
        dialog.defaultExt = m_fileClasses[index].DefaultExt;
        dialog.filter = m_fileClasses[index].DefaultFilter;
    }
    // The file device asks before it replaces a file, once the print really starts.
    dialog.options -= vcl::ofOverwritePrompt;
    if (!dialog.execute())
        return;
    // Stored explicitly, because setText below does not emit textEdited. A cancelled dialog has
    // returned before this and changes nothing.
    storeFileName(dialog.fileName);
    m_edtPrintToFileName->setText(dialog.fileName);
}

void TppPrintDialog::choosePageRange(QRadioButton *aButton)
{
    // Choosing All or Current page discards the typed page list; choosing Pages keeps it.
    aButton->setChecked(true);
    if (aButton != m_rdbPages)
        m_edtPageRange->clear();
}

void TppPrintDialog::takeCopiesText()
{
    bool ok = false;
    const int n = m_edtCopies->text().toInt(&ok);
    // Text that is not a number counts as 1. A typed 0 goes to the up-down as 0, and the box is
    // then set to "0" again, whatever the up-down made of it.
    m_udCopies->SetPosition(ok ? n : 1);
    if (!ok || n < 1)
        m_edtCopies->setText(QString::number(ok ? std::max(n, 0) : 1));
}

// ---- OK ---------------------------------------------------------------------------------------------

void TppPrintDialog::OK()
{
    // Comes before any control is read, so that changes made on leaving an edit are included. All
    // checks below return before the page request, the copies or the file device are written, so a
    // refused OK leaves those as they were.
    ExitActiveEdit();
    vcl::StringList pages;
    if (m_rdbPages->isChecked()) {
        ppParsePageList(m_edtPageRange->text(), pages, true);
        if (pages.count() == 0) {
            ShowWarning(ppLoadStr(32));
            return;
        }
        // A list that names no page of the report would print nothing, and to a file it would
        // replace the file with nothing. Pages count from 1; the last is known once the report has
        // been made to its end (a preview that reached it, a report that counted its pages).
        const TppPublisher *publisher = Report() ? Report()->Publisher() : nullptr;
        // While the last page is unknown, the largest page number serves as the limit, and a list
        // is then refused just for having no number from 1 up to it.
        const int lastPage = publisher && publisher->LastPageKnown() ? publisher->LastPageNo() : kPPMaxPageNo;
        bool namesAPage = false;
        for (int i = 0; i < pages.count() && !namesAPage; ++i) {
            // One existing page is enough: for a report of 10 pages, 12,15 is refused and 3,15
            // passes. Text that is not a number converts to 0 and does not count.
            const int page = pages[i].toInt();
            namesAPage = page >= 1 && page <= lastPage;
        }
        if (!namesAPage) {
            ShowWarning(ppLoadStr(kNoPageOfThisReportText));
            return;
        }
    }
    // -1 stands for printing to the printer: the panel is hidden, the box is off or no device is
    // selected.
    const int fileClass = m_pnlPrintToFile->isVisibleTo(this) && m_cbxPrintToFile->isChecked() ? selectedFileClass() : -1;
    // A print to file needs a name whichever pages are printed: an empty one would become a hidden
    // ".txt" in whatever folder the program runs in.
    if (fileClass >= 0 && m_dialogFileName.trimmed().isEmpty()) {
        ShowWarning(ppLoadStr(33));
        return;
    }
    // A usable printer is required just for printing to paper; a print to file goes ahead without
    // one. The warning differs between an empty printer list and a printer that gives no device
    // context.
    if (fileClass < 0 && (!Printer || !Printer->GetDC())) {
        ShowWarning(m_cbxPrinters->count() == 0 ? ppLoadStr(8) : ppLoadStr(459));
        return;
    }

    if (PageRequest) {
        // Current page and All set no list here; the page setting alone tells them apart.
        if (m_rdbPages->isChecked()) {
            PageRequest->setPageList(&pages);
            PageRequest->setPageSetting(psPageList);
        } else if (m_rdbCurrentPage->isChecked()) {
            PageRequest->setPageSetting(psSinglePage);
        } else {
            PageRequest->setPageSetting(psAll);
        }
        PageRequest->setPageRange(TppPageRangeType(std::max(0, m_cbxPrintWhat->currentIndex())));
    }
    if (Printer && Printer->PrinterSetup()) {
        bool ok = false;
        const int copies = m_edtCopies->text().toInt(&ok);
        // Read from the text, not from the up-down, so a 0 left in the box is passed on as 0.
        // Empty text gives 1.
        Printer->PrinterSetup()->setCopies(ok ? copies : 1);
    }
    // Both flags are cleared first, so a choice from an earlier showing does not linger. A print
    // to file then turns on exactly one of them.
    PrintToFile = false;
    PrintToArchive = false;
    if (fileClass >= 0) {
        const TppFileDeviceClassInfo &info = m_fileClasses[fileClass];
        const QString name = ppPrintDialogFileName(m_dialogFileName.trimmed(), info.DefaultExt);
        // Puts the completed name, extension included, into ArchiveFileName or TextFileName,
        // according to the same selection that gave fileClass.
        storeFileName(name);
        DeviceType = info.DeviceName;
        PrintToArchive = info.IsArchive;
        PrintToFile = !info.IsArchive;
    }
    // Set last, when the whole state has been written for the caller to read.
    setModalResult(vcl::mrOk);
}

// ---- unit ---------------------------------------------------------------------------------------------

void ppPDlgInitialize()
{
    // Registered under the abstract class, so code that asks for TppCustomPrintDialog gets this
    // dialog without knowing its name.
    ppRegisterFormClass(TppCustomPrintDialog::staticClassInfo(), TppPrintDialog::staticClassInfo());
}

void ppPDlgFinalize() { ppUnRegisterFormClass(&TppCustomPrintDialog::staticClassInfo()); }
