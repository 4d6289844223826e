// dialogs/ppPgSDlg.cpp
// The page setup dialog (unit ppPgSDlg).
#include "dialogs/ppPgSDlg.h"

#include "core/ppBandKinds.h"
#include "core/ppPrintr.h"
#include "core/ppReport.h"
#include "core/ppUtils.h"
#include "core/ppUtils_Units.h"
#include "dialogs/DialogUnits.h"
#include "dialogs/ppDlgUtils.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/StdCtrls.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <cmath>

// Lets the user change a report's printer, paper, tray, columns and margins, with a small picture
// of the resulting page. Edits are applied at once to the live report, its printer setup and its
// detail band, not to copies. ReportAssigned must come first: it takes the pointers and saves the
// old values, which doClose gives back unless the dialog ends with OK. A handler typically stores
// one value and then calls ShowPrinter, ShowPaper or ShowLayout, which read the controls and the
// picture back from the report. Text that can't be read as a number is remembered, so that OK can
// refuse to close on it.
VCL_DEFINE_CLASS(TppPageSetupDialog)

namespace {

// Rounds in the default floating-point mode, where a half goes to the even neighbour: 2.5 gives 2
// and 3.5 gives 4.
int roundHalfEven(double aValue) { return int(std::nearbyint(aValue)); }

/// The paper box's entry for a size of the user's own.
const QString kCustomPaper = QStringLiteral("Custom");

} // namespace

// ---- the page picture

TppPagePicture ppLayoutPagePicture(const QSize &aSize, const TppPageDef &aPageDef, int aColumns, double aRowSpacing)
{
    // Returned as it stands whenever there is nothing to draw; callers look at its drawn flag
    // before using the rest.
    TppPagePicture picture;
    const int pageWidth = aPageDef.spPageWidth();
    const int pageHeight = aPageDef.spPageHeight();
    // These values become divisors below, so a page without width or height has to leave here, as
    // does a widget that has no size yet.
    if (pageWidth <= 0 || pageHeight <= 0 || aPageDef.mmHeight() <= 0 || aSize.isEmpty())
        return picture;
    const int W = aSize.width();
    const int H = aSize.height();
    const double ratio = double(aPageDef.mmWidth()) / double(aPageDef.mmHeight());
    int h = H;
    int w = roundHalfEven(h * ratio);
    // The sheet starts at the full height and loses 20 pixels at a time until its width fits. In a
    // 152 x 180 area a portrait page of 210 x 297 fits at once with 127 x 180; turned to landscape
    // it goes 255, 226, 198, 170 and ends at 141 x 100. In a very narrow area h can reach zero or
    // less, which the next test catches.
    while (w >= W) {
        h -= 20;
        w = roundHalfEven(h * ratio);
    }
    if (h <= 0 || w <= 0)
        return picture;
    // Picture pixels per page pixel, one factor for each direction, since w was rounded and the
    // two may differ slightly. The margins scaled with them are cut to whole pixels.
    const double sx = double(w) / pageWidth;
    const double sy = double(h) / pageHeight;
    const int marginTop = int(aPageDef.spMarginTop() * sy);
    const int marginBottom = int(aPageDef.spMarginBottom() * sy);
    const int marginLeft = int(aPageDef.spMarginLeft() * sx);
    const int marginRight = int(aPageDef.spMarginRight() * sx);
    const int x0 = (W - w) / 2;
    const int y0 = (H - h) / 2;
    const int x1 = x0 + w;
    const int y1 = y0 + h;
    picture.drawn = true;
    // QRect takes both corners as inside the rectangle, so the sheet ends at x1 - 3 and leaves the
    // columns x1 - 2 and x1 - 1, and the two rows below likewise, for the shadow that Rebuild
    // paints.
    picture.sheet = QRect(QPoint(x0, y0), QPoint(x1 - 3, y1 - 3));
    const int left = x0 + 3 + marginLeft;
    const int top = y0 + 2 + marginTop;
    const int right = x1 - 3 - marginRight;
    const int bottom = y1 - 2 - marginBottom;
    picture.textArea = QRect(left, top, right - left, bottom - top);
    // A column count of zero or less is drawn as one column, which also keeps the division below
    // valid.
    const int columns = std::max(aColumns, 1);
    // The picture only tells whether there is row spacing, not how much: the lines stand 8 pixels
    // apart with it and 5 without.
    const int lineStep = aRowSpacing > 0 ? 8 : 5;
    // With several columns one dash stands for one column and 5 pixels are kept for each gap. A
    // text area 120 wide with 2 columns gives (120 - 10) / 2 = 55, so dashes start at 0 and 60. A
    // single column is filled with short dashes of 9 pixels instead, at 0, 14, 28 and so on.
    const int length = columns > 1 ? (right - left - columns * 5) / columns : 9;
    // A printable area narrower than the gaps between the columns leaves no room for a dash; a
    // negative length would step the dashes backwards for ever.
    if (length < 1)
        return picture;
    // When the margins leave no height, bottom is not below top and the loop adds nothing: the
    // sheet is then drawn blank.
    for (int y = top; y < bottom; y += lineStep)
        for (int x = left; x < right - length; x += length + 5)
            picture.dashes.append(QLine(x, y, x + length, y));
    return picture;
}

// The image holds a page definition of its own, so Rebuild can run before SetPageDef has been
// called. The destructor frees it.
TppPageImage::TppPageImage(QWidget *aParent) : QWidget(aParent) { m_pageDef = vcl::make<TppPageDef>(); }

TppPageImage::~TppPageImage() { vcl::freeAndNil(m_pageDef); }

void TppPageImage::SetPageDef(const TppPageDef *aPageDef)
{
    // The values are taken over into the image's own definition, so later changes to the caller's
    // reach the picture only through another call. The cast is there because assign takes a
    // non-const pointer. Null keeps the definition already held.
    if (aPageDef)
        m_pageDef->assign(const_cast<TppPageDef *>(aPageDef));
    Rebuild();
}

void TppPageImage::SetColumns(int aColumns, double aRowSpacing)
{
    m_columns = aColumns;
    m_rowSpacing = aRowSpacing;
    Rebuild();
}

// Works out the layout again and paints it into m_bitmap, which paintEvent merely copies. It has
// to run after any change of page, columns, row spacing or widget size.
void TppPageImage::Rebuild()
{
    m_picture = ppLayoutPagePicture(size(), *m_pageDef, m_columns, m_rowSpacing);
    // The old bitmap is left in place here; paintEvent tests the drawn flag too and so doesn't
    // show it.
    if (!m_picture.drawn) {
        update();
        return;
    }
    // The bitmap has the widget's size because the layout's coordinates are widget coordinates and
    // paintEvent draws it at 0, 0.
    m_bitmap = QImage(size(), QImage::Format_RGB32);
    m_bitmap.fill(palette().color(QPalette::Button));
    QPainter painter(&m_bitmap);
    const QRect &sheet = m_picture.sheet;
    // The shadow under and right of the sheet, then the sheet.
    painter.fillRect(QRect(QPoint(sheet.left() + 3, sheet.bottom() + 1), QPoint(sheet.right() + 2, sheet.bottom() + 2)),
                     Qt::black);
    // Both strips begin 3 pixels in from the sheet's corner, which makes the shadow look offset,
    // and they share the 2 x 2 square at the bottom right.
    painter.fillRect(QRect(QPoint(sheet.right() + 1, sheet.top() + 3), QPoint(sheet.right() + 2, sheet.bottom() + 2)),
                     Qt::black);
    painter.setPen(Qt::black);
    painter.setBrush(palette().color(QPalette::Base));
    // A one-pixel pen makes drawRect cover one pixel more than the rectangle's width and height.
    // Without the adjustment the outline would run into the shadow.
    painter.drawRect(sheet.adjusted(0, 0, -1, -1));
    painter.drawLines(m_picture.dashes);
    painter.end();
    update();
}

void TppPageImage::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    if (m_bitmap.isNull() || !m_picture.drawn)
        painter.fillRect(rect(), palette().color(QPalette::Button));
    else
        painter.drawImage(QPoint(0, 0), m_bitmap);
}

void TppPageImage::resizeEvent(QResizeEvent *)
{
    // The sheet is scaled and centred for the widget's size, so a new size needs a new layout and
    // not just a repaint.
    vcl::guarded([this] { Rebuild(); });
}

// ---- the positions grid

namespace {

/// Disabled, the position cells show as empty boxes, so the grid reads as "not in use".
class DisabledCellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The parent is the grid, as TppColumnPositionsGrid passes itself when it creates the
        // delegate. A delegate with another kind of parent would break this cast.
        auto *grid = static_cast<QWidget *>(parent());
        if (!grid->isEnabled() && index.row() >= 1 && index.column() >= 1) {
            // Grown by one pixel to the left and top so that neighbouring boxes share their border
            // lines. The cell's text is not drawn at all; row 0 and column 0 fall through to the
            // normal painting.
            const QRect box = option.rect.adjusted(-1, -1, 0, 0);
            painter->fillRect(box, grid->palette().color(QPalette::Button));
            painter->setPen(grid->palette().color(QPalette::ButtonText));
            painter->drawRect(box);
            return;
        }
        QStyledItemDelegate::paint(painter, option, index);
    }
};

} // namespace

// Row 0 holds the headings and column 0 is a narrow fixed strip, both made of ordinary cells, so
// Qt's own headers are hidden. The positions are the cells of row 1 from column 1 on.
TppColumnPositionsGrid::TppColumnPositionsGrid(QWidget *aParent) : QTableWidget(2, 5, aParent)
{
    horizontalHeader()->hide();
    // FillPositionsGrid makes column 0 only 5 pixels wide, which the style's usual minimum section
    // size could prevent.
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(20);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new DisabledCellDelegate(this));
}

// ---- the dialog

void TppPageSetupDialog::create(vcl::Component *aOwner)
{
    // Builds the controls and connects them, but fills in no report values and few texts:
    // ReportAssigned supplies the values and LanguageChanged the captions. btnCancel is made early
    // because each call of edit() hands it to ppCommitOnExit.
    TppCustomPageSetupDialog::create(aOwner);
    setObjectName(QStringLiteral("ppPageSetupDialog"));
    setCaption(QStringLiteral("Page Setup"));
    setFixedSize(560, 330);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setGeometry(390, 292, 75, 25);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(473, 292, 75, 25);
    setButtonModalResult(btnCancel, vcl::mrCancel);
    // Unlike Cancel, OK gets no modal result of its own, since btnOKClick must be able to keep the
    // dialog open.
    QObject::connect(btnOK, &QPushButton::clicked, this, [this] { vcl::guarded([this] { btnOKClick(); }); });

    pgcPageSetup = new QTabWidget(this);
    pgcPageSetup->setGeometry(8, 8, 370, 276);
    // Adds a tab whose first title is its object name. LanguageChanged retitles the tabs by index,
    // so the order of these calls must match the indexes there.
    auto sheet = [this](const char *aName) {
        auto *page = new QWidget;
        page->setObjectName(QLatin1String(aName));
        pgcPageSetup->addTab(page, QLatin1String(aName));
        return page;
    };

    // Printer
    QWidget *printer = sheet("Printer");
    // m_captions pairs a control with the number of its text; LanguageChanged walks the list. A
    // new caption only needs an entry here.
    m_captions.append({label(printer, "lblPrinterName", 8, 8), 25});
    cbxPrinterNames = new QComboBox(printer);
    cbxPrinterNames->setObjectName(QStringLiteral("cbxPrinterNames"));
    cbxPrinterNames->setGeometry(8, 26, 285, 24);
    // The signal activated comes only from the user's choice, not from setCurrentIndex, so
    // ShowPrinter and ShowPaper can set the boxes without running the handlers. The other combo
    // boxes rely on the same, and the check box and radio buttons use clicked for this reason.
    QObject::connect(cbxPrinterNames, &QComboBox::activated, this,
                     [this] { vcl::guarded([this] { cbxPrinterNamesChange(); }); });
    m_captions.append({label(printer, "lblDocumentName", 8, 58), 1127});
    // The null step function means that edit() adds no up-down arrows to this one.
    edtDocumentName = edit(printer, "edtDocumentName", 8, 76, 285, [this] { edtDocumentNameExit(); }, nullptr);
    m_captions.append({label(printer, "lblCopies", 8, 108), 7});
    edtCopies = edit(printer, "edtCopies", 8, 126, 70, [this] { edtCopiesExit(); }, [this](int d) { CopiesUpDown(d); });
    cbxCollate = new QCheckBox(printer);
    cbxCollate->setObjectName(QStringLiteral("cbxCollate"));
    cbxCollate->setGeometry(100, 128, 18, 20);
    QObject::connect(cbxCollate, &QCheckBox::clicked, this, [this] { vcl::guarded([this] { cbxCollateClick(); }); });
    // The label beside the box toggles it, as the box's own text would.
    lblCollate = ppMakeClickLabel(printer, [this] {
        // setChecked doesn't emit clicked, so the handler has to be called by hand for the setup
        // to learn of the change.
        cbxCollate->setChecked(!cbxCollate->isChecked());
        cbxCollateClick();
    });
    lblCollate->setObjectName(QStringLiteral("lblCollate"));
    lblCollate->setGeometry(120, 129, 170, 18);
    m_captions.append({label(printer, "lblDuplex", 8, 160), 1128});
    cbxDuplex = new QComboBox(printer);
    cbxDuplex->setObjectName(QStringLiteral("cbxDuplex"));
    cbxDuplex->setGeometry(8, 178, 140, 24);
    // The box's index is cast to TppDuplexType and back, so the entries must stay in the order of
    // that type's values. LanguageChanged replaces the texts by index as well.
    cbxDuplex->addItems({QStringLiteral("None"), QStringLiteral("Horizontal"), QStringLiteral("Vertical")});
    QObject::connect(cbxDuplex, &QComboBox::activated, this, [this] { vcl::guarded([this] { cbxDuplexChange(); }); });

    // Paper Size
    QWidget *paper = sheet("Paper Size");
    m_captions.append({label(paper, "lblPaperSize", 8, 8), 219});
    cbxPaperNames = new QComboBox(paper);
    cbxPaperNames->setObjectName(QStringLiteral("cbxPaperNames"));
    cbxPaperNames->setGeometry(8, 26, 285, 24);
    QObject::connect(cbxPaperNames, &QComboBox::activated, this,
                     [this] { vcl::guarded([this] { cbxPaperNamesChange(); }); });
    m_captions.append({label(paper, "lblWidth", 8, 58), 183});
    edtPaperWidth = edit(paper, "edtPaperWidth", 8, 76, 110, [this] { edtPaperSizeExit(edtPaperWidth); },
                         [this](int d) { PaperSizeUpDown(edtPaperWidth, d); });
    m_captions.append({label(paper, "lblHeight", 150, 58), 184});
    edtPaperHeight = edit(paper, "edtPaperHeight", 150, 76, 110, [this] { edtPaperSizeExit(edtPaperHeight); },
                          [this](int d) { PaperSizeUpDown(edtPaperHeight, d); });
    gbxOrientation = new QGroupBox(QStringLiteral("Orientation"), paper);
    gbxOrientation->setObjectName(QStringLiteral("gbxOrientation"));
    gbxOrientation->setGeometry(8, 110, 285, 110);
    m_captions.append({gbxOrientation, 217});
    // Draws the small sheet of dotted lines shown beside the orientation buttons, either upright
    // or lying.
    auto sheetIcon = [](bool aLandscape) {
        QPixmap pixmap(40, 40);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        const QRect page = aLandscape ? QRect(2, 9, 36, 26) : QRect(8, 2, 26, 36);
        painter.setPen(Qt::black);
        painter.setBrush(Qt::white);
        painter.drawRect(page);
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        for (int y = page.top() + 5; y < page.bottom() - 3; y += 4)
            painter.drawLine(page.left() + 4, y, page.right() - 4, y);
        return pixmap;
    };
    imgPortrait = new QLabel(gbxOrientation);
    imgPortrait->setPixmap(sheetIcon(false));
    imgPortrait->setGeometry(14, 36, 40, 40);
    // Both pictures occupy the same place; ShowPaper makes one visible and hides the other.
    imgLandScape = new QLabel(gbxOrientation);
    imgLandScape->setPixmap(sheetIcon(true));
    imgLandScape->setGeometry(14, 36, 40, 40);
    rdbPortrait = new QRadioButton(QStringLiteral("&Portrait"), gbxOrientation);
    rdbPortrait->setObjectName(QStringLiteral("rdbPortrait"));
    rdbPortrait->setGeometry(72, 30, 200, 22);
    m_captions.append({rdbPortrait, 148});
    rdbLandscape = new QRadioButton(QStringLiteral("&Landscape"), gbxOrientation);
    rdbLandscape->setObjectName(QStringLiteral("rdbLandscape"));
    rdbLandscape->setGeometry(72, 62, 200, 22);
    m_captions.append({rdbLandscape, 147});
    QObject::connect(rdbPortrait, &QRadioButton::clicked, this,
                     [this] { vcl::guarded([this] { OrientationClick(false); }); });
    QObject::connect(rdbLandscape, &QRadioButton::clicked, this,
                     [this] { vcl::guarded([this] { OrientationClick(true); }); });

    // Paper Source
    QWidget *source = sheet("Paper Source");
    m_captions.append({label(source, "lblPaperTray", 8, 8), 221});
    auto *bins = new vcl::ListBox(source);
    lbxBinNames = bins;
    lbxBinNames->setObjectName(QStringLiteral("lbxBinNames"));
    lbxBinNames->setGeometry(8, 26, 285, 190);
    // A tray chosen with a click or the arrow keys is the layout's tray.
    QObject::connect(bins, &vcl::ListBox::itemChosen, this, [this] { vcl::guarded([this] { lbxBinNamesClick(); }); });

    // Layout
    QWidget *layout = sheet("Layout");
    m_captions.append({label(layout, "lblColumns", 8, 8), 214});
    edtColumns = edit(layout, "edtColumns", 8, 26, 80, [this] { edtColumnsExit(); }, [this](int d) { ColumnsUpDown(d); });
    lblColumnWidth = label(layout, "lblColumnWidth", 110, 8);
    m_captions.append({lblColumnWidth, 213});
    edtColumnWidth = edit(layout, "edtColumnWidth", 110, 26, 110, [this] { edtColumnWidthExit(); },
                          [this](int d) { ColumnWidthUpDown(d); });
    lblColumnPositions = label(layout, "lblColumnPositions", 8, 58);
    m_captions.append({lblColumnPositions, 212});
    grdColPositions = new TppColumnPositionsGrid(layout);
    grdColPositions->setObjectName(QStringLiteral("grdColPositions"));
    grdColPositions->setGeometry(8, 76, 285, 64);
    // itemChanged also fires when the program sets an item, so code that writes to the grid blocks
    // its signals first. Otherwise filling the grid would count as entering positions.
    QObject::connect(grdColPositions, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *aItem) {
        vcl::guarded([&] {
            if (aItem->row() == 1 && aItem->column() >= 1)
                GridCellCommitted(aItem->column());
        });
    });
    // Only the positions can be chosen: the headings and the fixed first column are not cells of
    // their own.
    QObject::connect(grdColPositions, &QTableWidget::currentCellChanged, this, [this](int aRow, int aColumn, int, int) {
        // A row of -1 means that no cell is current, which is left alone. Any other cell outside
        // the positions is sent to row 1: a click on the heading of column 3 goes to (1, 3), one
        // on the fixed column to (1, 1).
        if (aRow < 0 || (aRow == 1 && aColumn >= 1))
            return;
        const QSignalBlocker blocker(grdColPositions);
        grdColPositions->setCurrentCell(1, std::max(aColumn, 1));
    });
    m_captions.append({label(layout, "lblColumnTraversal", 8, 150), 1135});
    cbxColumnTraversal = new QComboBox(layout);
    cbxColumnTraversal->setObjectName(QStringLiteral("cbxColumnTraversal"));
    cbxColumnTraversal->setGeometry(8, 168, 150, 24);
    // The index is cast to TppColumnTraversalType, so this order must match the type's values.
    cbxColumnTraversal->addItems({QStringLiteral("Top to Bottom"), QStringLiteral("Left to Right")});
    QObject::connect(cbxColumnTraversal, &QComboBox::activated, this,
                     [this] { vcl::guarded([this] { cbxColumnTraversalChange(); }); });
    m_captions.append({label(layout, "lblRowSpacing", 175, 150), 222});
    edtRowSpacing = edit(layout, "edtRowSpacing", 175, 168, 110, [this] { edtRowSpacingExit(); },
                         [this](int d) { RowSpacingUpDown(d); });

    // Margins
    QWidget *margins = sheet("Margins");
    m_captions.append({label(margins, "lblMarginTop", 8, 8), 182});
    edtMarginTop = edit(margins, "edtMarginTop", 8, 26, 110, [this] { edtMarginExit(edtMarginTop); },
                        [this](int d) { MarginUpDown(edtMarginTop, d); });
    m_captions.append({label(margins, "lblMarginBottom", 150, 8), 325});
    edtMarginBottom = edit(margins, "edtMarginBottom", 150, 26, 110, [this] { edtMarginExit(edtMarginBottom); },
                           [this](int d) { MarginUpDown(edtMarginBottom, d); });
    m_captions.append({label(margins, "lblMarginLeft", 8, 58), 181});
    edtMarginLeft = edit(margins, "edtMarginLeft", 8, 76, 110, [this] { edtMarginExit(edtMarginLeft); },
                         [this](int d) { MarginUpDown(edtMarginLeft, d); });
    m_captions.append({label(margins, "lblMarginRight", 150, 58), 327});
    edtMarginRight = edit(margins, "edtMarginRight", 150, 76, 110, [this] { edtMarginExit(edtMarginRight); },
                          [this](int d) { MarginUpDown(edtMarginRight, d); });

    // The preview belongs to the dialog and not to a tab, so it stays in view whichever tab is
    // open. The picture inside comes to 152 x 180 pixels.
    gbxPreview = new QGroupBox(QStringLiteral("Preview"), this);
    gbxPreview->setObjectName(QStringLiteral("gbxPreview"));
    gbxPreview->setGeometry(386, 30, 162, 210);
    m_captions.append({gbxPreview, 186});
    PageImage = new TppPageImage(gbxPreview);
    PageImage->setGeometry(5, 20, gbxPreview->width() - 10, gbxPreview->height() - 30);
}

void TppPageSetupDialog::destroy()
{
    // The saved setup is the dialog's own object. m_report, m_setup and m_detailBand belong to
    // others and are not freed.
    vcl::freeAndNil(m_savedSetup);
    TppCustomPageSetupDialog::destroy();
}

QLabel *TppPageSetupDialog::label(QWidget *aParent, const char *aName, int aLeft, int aTop)
{
    auto *result = new QLabel(aParent);
    result->setObjectName(QLatin1String(aName));
    result->move(aLeft, aTop);
    result->resize(200, 18);
    return result;
}

// Makes a number or text field: aCommit is what leaving the field does, aStep what a click on its
// arrows does. Without aStep the field has no arrows.
QLineEdit *TppPageSetupDialog::edit(QWidget *aParent, const char *aName, int aLeft, int aTop, int aWidth,
                                    std::function<void()> aCommit, std::function<void(int)> aStep)
{
    auto *result = new QLineEdit(aParent);
    result->setObjectName(QLatin1String(aName));
    result->setGeometry(aLeft, aTop, aWidth, 24);
    ppCommitOnExit(this, result, btnCancel, std::move(aCommit));
    if (aStep) {
        // Keeps typed text out from under the arrows at the right edge.
        result->setTextMargins(0, 0, 16, 0);
        TppUpDown *upDown = TppUpDown::CreateForEdit(result);
        upDown->OnClick = std::move(aStep);
        // Only these arrows are remembered, because ShowLayout enables and disables them together
        // with their field.
        if (result->objectName() == QLatin1String("edtColumnWidth"))
            udColumnWidth = upDown;
    }
    return result;
}

// Reads the field as a number and returns true. If that fails, it warns the user and returns
// false, and the caller must then leave the report unchanged. integerOf does the same for whole
// numbers.
bool TppPageSetupDialog::numberOf(QLineEdit *aEdit, double &aValue)
{
    if (ppTextToNumber(aEdit->text(), aValue)) {
        accept(aEdit);
        return true;
    }
    refuse(aEdit);
    return false;
}

bool TppPageSetupDialog::integerOf(QLineEdit *aEdit, int &aValue)
{
    if (ppTextToInteger(aEdit->text(), aValue)) {
        accept(aEdit);
        return true;
    }
    refuse(aEdit);
    return false;
}

// Records the refusal in two ways for btnOKClick: m_warned for a refusal that happens during that
// click, and the field with its text for one that happened before it.
void TppPageSetupDialog::refuse(QLineEdit *aEdit)
{
    m_warned = true;
    m_refusedEdit = aEdit;
    m_refusedText = aEdit->text();
    ShowWarning(ppLoadStr(377));
}

void TppPageSetupDialog::accept(QLineEdit *aEdit)
{
    // Only a good value in the same field lifts the refusal; a good value in another field leaves
    // it standing.
    if (m_refusedEdit == aEdit)
        m_refusedEdit = nullptr;
}

// Null when the report has no detail band, so each caller tests the result. Row spacing and
// traversal then have nowhere to be stored.
TppDetailBand *TppPageSetupDialog::detailBand() const { return dynamic_cast<TppDetailBand *>(m_detailBand); }

void TppPageSetupDialog::ReportAssigned()
{
    // With anything but a TppCustomReport m_report stays as it was, and the Show methods do
    // nothing while it is null.
    auto *report = dynamic_cast<TppCustomReport *>(Report());
    if (!report)
        return;
    m_report = report;
    m_setup = report->PrinterSetup();
    m_detailBand = report->FindDetailBand();
    m_paperStep = ppLargeStep(report->Units());
    m_smallStep = ppSmallStep(report->Units());
    // The old values must be read before the positions are recomputed or completed below, since
    // both write to the report and Cancel would otherwise bring back the changed list.
    m_savedColumns = report->Columns();
    m_savedPositions = report->ColumnPositions()->toStringList();
    m_savedColumnWidth = report->ColumnWidth();
    if (TppDetailBand *detail = detailBand()) {
        m_savedBottomOffset = detail->BottomOffset();
        m_savedTraversal = detail->ColumnTraversal();
    }
    const int stored = int(m_savedPositions.size());
    // Either several columns without any stored positions, which are then computed, or a single
    // column with leftover positions, which are then cleared.
    if ((report->Columns() > 1 && stored == 0) || (report->Columns() <= 1 && stored > 0)) {
        RecomputeColumnPositions();
    } else {
        m_positions = m_savedPositions;
        // A template may hold another number of positions than of columns: the grid shows one
        // per column, so the list is cut to the columns or completed as the report would place
        // them.
        const int columns = std::max(report->Columns(), 1);
        // Stored positions are kept and only missing ones are added. With 3 columns, one stored
        // position, a left margin of 10 and a width of 60, the loop starts at k = 1 and adds 70
        // and 130.
        if (columns > 1 && stored != columns) {
            const double left = m_setup->MarginLeft();
            const double width = report->ColumnWidth();
            while (m_positions.size() > columns)
                m_positions.removeLast();
            for (int k = int(m_positions.size()); k < columns; ++k)
                m_positions.append(ppFormatGeneral7(left + k * width));
            writePositions();
        }
    }
    ShowLayout();
    // Frees the copy left by an earlier assignment, if there is one, before a new one is made. The
    // copy is taken before the user can change anything.
    vcl::freeAndNil(m_savedSetup);
    m_savedSetup = vcl::make<TppPrinterSetup>();
    m_savedSetup->assign(m_setup);
    ShowPrinter();
}

void TppPageSetupDialog::LanguageChanged()
{
    setCaption(ppLoadStr(218));
    for (const auto &[control, text] : m_captions) {
        if (auto *group = qobject_cast<QGroupBox *>(control))
            group->setTitle(ppLoadStr(text));
        else if (auto *button = qobject_cast<QAbstractButton *>(control))
            button->setText(ppLoadStr(text));
        else if (auto *caption = qobject_cast<QLabel *>(control))
            caption->setText(ppLoadStr(text));
    }
    QString collate = ppLoadStr(1015);
    // The text carries the mark of a shortcut key, which this plain label would show as a
    // character, so the first ampersand is taken out.
    if (const qsizetype amp = collate.indexOf(u'&'); amp >= 0)
        collate.remove(amp, 1);
    lblCollate->setText(collate);
    // Both choices are noted before the entries get new texts and set again afterwards.
    const int duplex = cbxDuplex->currentIndex();
    const int traversal = cbxColumnTraversal->currentIndex();
    const int duplexTexts[] = {474, 1129, 626};
    for (int i = 0; i < 3; ++i)
        cbxDuplex->setItemText(i, ppLoadStr(duplexTexts[i]));
    cbxColumnTraversal->setItemText(0, ppLoadStr(1136));
    cbxColumnTraversal->setItemText(1, ppLoadStr(1137));
    cbxDuplex->setCurrentIndex(duplex);
    cbxColumnTraversal->setCurrentIndex(traversal);
    pgcPageSetup->setTabText(0, ppLoadStr(25));
    pgcPageSetup->setTabText(1, ppLoadStr(219));
    pgcPageSetup->setTabText(2, ppLoadStr(220));
    pgcPageSetup->setTabText(3, ppLoadStr(216));
    pgcPageSetup->setTabText(4, ppLoadStr(376));
    btnOK->setText(ppLoadStr(17));
    btnCancel->setText(ppLoadStr(5));
    // The grid's headings contain a translated word as well, so the grid is filled again, but only
    // once there is a report to take the columns from.
    if (m_report)
        FillPositionsGrid();
}

// Refills the lists of printers, papers and trays, then has ShowPaper choose the current entries
// in them. Papers and trays come from the setup and must be read again after a change of printer.
void TppPageSetupDialog::ShowPrinter()
{
    if (!m_setup)
        return;
    cbxPrinterNames->clear();
    cbxPrinterNames->addItems(ppPrinterList()->Names());
    cbxPaperNames->clear();
    cbxPaperNames->addItems(m_setup->PaperNames());
    lbxBinNames->clear();
    lbxBinNames->addItems(m_setup->BinNames());
    // MatchFixedString ignores case. A printer that isn't in the list falls back to the entry
    // "Default", and without that one the box shows no choice.
    int printer = cbxPrinterNames->findText(m_setup->PrinterName(), Qt::MatchFixedString);
    if (printer < 0)
        printer = cbxPrinterNames->findText(QStringLiteral("Default"));
    cbxPrinterNames->setCurrentIndex(printer);
    ShowPaper();
}

// Sets the fields of the Printer, Paper Size and Margins tabs from the setup, so they show what
// the setup holds after a change and not what was typed. Text not yet committed in any of these
// fields is overwritten.
void TppPageSetupDialog::ShowPaper()
{
    if (!m_setup)
        return;
    edtDocumentName->setText(m_setup->DocumentName());
    edtCopies->setText(QString::number(m_setup->Copies()));
    cbxDuplex->setCurrentIndex(int(m_setup->Duplex()));
    cbxCollate->setChecked(m_setup->Collation());
    // The choice of "Custom" holds only for the size and printer it was made for. Once either
    // differs, the box goes back to the name the setup gives.
    if (m_customChosenFor && *m_customChosenFor != customKey())
        m_customChosenFor.reset();
    // While "Custom" is held, -1 skips the search for the setup's name, so the next test picks the
    // "Custom" entry. A name missing from the list ends up there too.
    int paper = m_customChosenFor ? -1 : cbxPaperNames->findText(m_setup->PaperName());
    if (paper < 0)
        paper = cbxPaperNames->findText(kCustomPaper);
    cbxPaperNames->setCurrentIndex(paper);
    edtPaperWidth->setText(ppFormatGeneral7(m_setup->PaperWidth()));
    edtPaperHeight->setText(ppFormatGeneral7(m_setup->PaperHeight()));
    edtMarginTop->setText(ppFormatGeneral7(m_setup->MarginTop()));
    edtMarginBottom->setText(ppFormatGeneral7(m_setup->MarginBottom()));
    edtMarginLeft->setText(ppFormatGeneral7(m_setup->MarginLeft()));
    edtMarginRight->setText(ppFormatGeneral7(m_setup->MarginRight()));
    PageImage->SetPageDef(m_setup->PageDef());
    const bool landscape = m_setup->Orientation() == poLandscape;
    rdbPortrait->setChecked(!landscape);
    rdbLandscape->setChecked(landscape);
    imgPortrait->setVisible(!landscape);
    imgLandScape->setVisible(landscape);
    const QList<QListWidgetItem *> bins = lbxBinNames->findItems(m_setup->BinName(), Qt::MatchExactly);
    lbxBinNames->setCurrentItem(bins.isEmpty() ? nullptr : bins.first());
}

// Sets the Layout tab and the picture's columns from the report, as ShowPaper does for the setup.
// It must follow RecomputeColumnPositions, because the grid is filled from m_positions.
void TppPageSetupDialog::ShowLayout()
{
    if (!m_report)
        return;
    edtColumns->setText(QString::number(m_report->Columns()));
    edtColumnWidth->setText(ppFormatGeneral7(m_report->ColumnWidth()));
    if (TppDetailBand *detail = detailBand()) {
        edtRowSpacing->setText(ppFormatGeneral7(detail->BottomOffset()));
        cbxColumnTraversal->setCurrentIndex(int(detail->ColumnTraversal()));
    }
    // Column width and positions have a meaning only with more than one column; otherwise their
    // controls are disabled and the grid shows empty boxes.
    const bool columns = m_report->Columns() > 1;
    for (QWidget *control : {static_cast<QWidget *>(lblColumnWidth), static_cast<QWidget *>(edtColumnWidth),
                             static_cast<QWidget *>(udColumnWidth), static_cast<QWidget *>(grdColPositions),
                             static_cast<QWidget *>(lblColumnPositions)})
        control->setEnabled(columns);
    // Without a detail band the spacing counts as 0, which gives the picture its closer lines.
    PageImage->SetColumns(m_report->Columns(), detailBand() ? detailBand()->BottomOffset() : 0);
    FillPositionsGrid();
}

void TppPageSetupDialog::FillPositionsGrid()
{
    // Each setItem below would otherwise emit itemChanged and run GridCellCommitted on a
    // half-filled grid.
    const QSignalBlocker blocker(grdColPositions);
    const int columns = m_report ? m_report->Columns() : 1;
    grdColPositions->clearContents();
    // Puts a new item in a cell; the table owns it and deletes it at the next clearContents. Only
    // the positions themselves are left editable.
    auto cell = [this](int aRow, int aColumn, const QString &aText, bool aEditable) {
        auto *item = new QTableWidgetItem(aText);
        if (!aEditable)
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        grdColPositions->setItem(aRow, aColumn, item);
    };
    if (columns <= 1) {
        grdColPositions->setColumnCount(5);
        for (int c = 0; c < 5; ++c) {
            cell(0, c, QString(), false);
            cell(1, c, QString(), false);
        }
    } else {
        // One more than the report's columns, for the fixed column 0. Grid column i therefore
        // shows m_positions[i - 1], and stays empty if the list is shorter.
        grdColPositions->setColumnCount(columns + 1);
        cell(0, 0, QString(), false);
        cell(1, 0, QString(), false);
        for (int i = 1; i <= columns; ++i) {
            cell(0, i, ppLoadStr(372) + u' ' + QString::number(i), false);
            cell(1, i, i - 1 < m_positions.size() ? m_positions.at(i - 1) : QString(), true);
        }
    }
    // With five columns the grid needs 5 + 5 * 49 = 250 of its 285 pixels; a sixth makes 299 and
    // has to be scrolled to.
    grdColPositions->setColumnWidth(0, 5);
    for (int c = 1; c < grdColPositions->columnCount(); ++c)
        grdColPositions->setColumnWidth(c, 49);
}

// Places the columns side by side from the left margin, one column width apart: a margin of 10, a
// width of 60 and 3 columns give 10, 70 and 130. Positions typed in by hand are lost. With a
// single column the list becomes empty.
void TppPageSetupDialog::RecomputeColumnPositions()
{
    if (!m_report)
        return;
    m_positions.clear();
    const int columns = m_report->Columns();
    // Only the number of grid columns is set here; the callers follow with ShowLayout, which fills
    // the cells.
    grdColPositions->setColumnCount(columns + 1);
    if (columns > 1) {
        double position = m_setup->MarginLeft();
        const double width = m_report->ColumnWidth();
        for (int k = 0; k < columns; ++k) {
            m_positions.append(ppFormatGeneral7(position));
            position += width;
        }
    }
    writePositions();
}

void TppPageSetupDialog::writePositions()
{
    // A temporary list of this method's own, freed right after the call, so the report must not
    // hold on to the pointer.
    vcl::StringList *list = vcl::make<vcl::StringList>();
    list->setStrings(m_positions);
    m_report->SetColumnPositions(list);
    vcl::freeAndNil(list);
}

// ---- handlers

void TppPageSetupDialog::cbxPrinterNamesChange()
{
    m_setup->setPrinterName(cbxPrinterNames->currentText());
    // The new printer may offer other papers and trays, so the lists are filled again and not only
    // their choices.
    ShowPrinter();
}

void TppPageSetupDialog::edtDocumentNameExit() { m_setup->setDocumentName(edtDocumentName->text()); }

void TppPageSetupDialog::edtCopiesExit()
{
    int copies = 0;
    if (!integerOf(edtCopies, copies))
        return;
    // Zero and negative numbers are readable and so raise no warning, but they are not stored; the
    // setup keeps its count.
    if (copies > 0)
        m_setup->setCopies(copies);
}

void TppPageSetupDialog::CopiesUpDown(int aDirection)
{
    // The step starts from the setup's count, not from the text in the field, and ShowPaper then
    // shows the result. The other arrow handlers work the same way with their own values.
    m_setup->setCopies(m_setup->Copies() + aDirection);
    ShowPaper();
}

void TppPageSetupDialog::cbxCollateClick() { m_setup->setCollation(cbxCollate->isChecked()); }

void TppPageSetupDialog::cbxDuplexChange() { m_setup->setDuplex(TppDuplexType(cbxDuplex->currentIndex())); }

// The page size and printer for which "Custom" was chosen; ShowPaper compares it with the present
// ones.
std::pair<QSize, QString> TppPageSetupDialog::customKey() const
{
    return {QSize(m_setup->PageDef()->mmWidth(), m_setup->PageDef()->mmHeight()), m_setup->PrinterName()};
}

void TppPageSetupDialog::cbxPaperNamesChange()
{
    const QString name = cbxPaperNames->currentText();
    m_setup->setPaperName(name);
    // The setup names the paper of the size it has, and "Custom" keeps the size: the user starts
    // a size of his own from there, so the box keeps "Custom" until the size or the printer changes.
    m_customChosenFor.reset();
    // The key is taken after setPaperName, so it describes the size the setup has now. Taken
    // earlier, it might differ at once and ShowPaper would drop the choice.
    if (name == kCustomPaper)
        m_customChosenFor = customKey();
    ShowPaper();
}

void TppPageSetupDialog::edtPaperSizeExit(QLineEdit *aEdit)
{
    double value = 0;
    if (!numberOf(aEdit, value))
        return;
    if (aEdit == edtPaperWidth)
        m_setup->setPaperWidth(float(value));
    else
        m_setup->setPaperHeight(float(value));
    ShowPaper();
}

void TppPageSetupDialog::PaperSizeUpDown(QLineEdit *aEdit, int aDirection)
{
    if (aEdit == edtPaperWidth)
        m_setup->setPaperWidth(float(m_setup->PaperWidth() + aDirection * m_paperStep));
    else
        m_setup->setPaperHeight(float(m_setup->PaperHeight() + aDirection * m_paperStep));
    ShowPaper();
}

void TppPageSetupDialog::OrientationClick(bool aLandscape)
{
    m_setup->setOrientation(aLandscape ? poLandscape : poPortrait);
    // Paper size, orientation picture and preview are all read again, since they go with the
    // orientation.
    ShowPaper();
}

void TppPageSetupDialog::lbxBinNamesClick()
{
    if (QListWidgetItem *item = lbxBinNames->currentItem())
        m_setup->setBinName(item->text());
}

void TppPageSetupDialog::edtColumnsExit()
{
    int columns = 0;
    if (!integerOf(edtColumns, columns))
        return;
    // The count must be stored first: RecomputeColumnPositions reads the number of columns and
    // their width from the report, and ShowLayout then shows its result. The handlers for the
    // column width keep the same order.
    m_report->SetColumns(columns);
    RecomputeColumnPositions();
    ShowLayout();
}

void TppPageSetupDialog::ColumnsUpDown(int aDirection)
{
    m_report->SetColumns(m_report->Columns() + aDirection);
    RecomputeColumnPositions();
    ShowLayout();
}

void TppPageSetupDialog::edtColumnWidthExit()
{
    double value = 0;
    if (!numberOf(edtColumnWidth, value))
        return;
    m_report->SetColumnWidth(float(value));
    RecomputeColumnPositions();
    ShowLayout();
}

void TppPageSetupDialog::ColumnWidthUpDown(int aDirection)
{
    m_report->SetColumnWidth(float(m_report->ColumnWidth() + aDirection * m_smallStep));
    RecomputeColumnPositions();
    ShowLayout();
}

void TppPageSetupDialog::cbxColumnTraversalChange()
{
    // Without a detail band the choice has nowhere to go and is dropped.
    if (TppDetailBand *detail = detailBand())
        detail->SetColumnTraversal(TppColumnTraversalType(cbxColumnTraversal->currentIndex()));
}

void TppPageSetupDialog::edtRowSpacingExit()
{
    double value = 0;
    if (!numberOf(edtRowSpacing, value))
        return;
    if (TppDetailBand *detail = detailBand())
        detail->SetBottomOffset(float(value));
    ShowLayout();
}

void TppPageSetupDialog::RowSpacingUpDown(int aDirection)
{
    if (TppDetailBand *detail = detailBand())
        detail->SetBottomOffset(float(detail->BottomOffset() + aDirection * m_smallStep));
    ShowLayout();
}

// Any field other than the first three is taken as the right margin. setMargin makes the same
// choice and must be kept in step with it.
double TppPageSetupDialog::marginOf(QLineEdit *aEdit) const
{
    if (aEdit == edtMarginTop)
        return m_setup->MarginTop();
    if (aEdit == edtMarginBottom)
        return m_setup->MarginBottom();
    if (aEdit == edtMarginLeft)
        return m_setup->MarginLeft();
    return m_setup->MarginRight();
}

void TppPageSetupDialog::setMargin(QLineEdit *aEdit, double aValue)
{
    if (aEdit == edtMarginTop)
        m_setup->setMarginTop(float(aValue));
    else if (aEdit == edtMarginBottom)
        m_setup->setMarginBottom(float(aValue));
    else if (aEdit == edtMarginLeft)
        m_setup->setMarginLeft(float(aValue));
    else
        m_setup->setMarginRight(float(aValue));
}

void TppPageSetupDialog::edtMarginExit(QLineEdit *aEdit)
{
    double value = 0;
    if (!numberOf(aEdit, value))
        return;
    setMargin(aEdit, value);
    ShowPaper();
}

void TppPageSetupDialog::MarginUpDown(QLineEdit *aEdit, int aDirection)
{
    // One small step in the report's units, counted from the stored margin: a margin of 10 with a
    // step of 0.5 becomes 10.5 or 9.5.
    setMargin(aEdit, marginOf(aEdit) + aDirection * m_smallStep);
    ShowPaper();
}

// Runs when a position has been entered in row 1 and stores it in m_positions and the report. Text
// that isn't a number is replaced by the old position.
void TppPageSetupDialog::GridCellCommitted(int aColumn)
{
    QTableWidgetItem *item = grdColPositions->item(1, aColumn);
    // Grid column 1 belongs to m_positions[0], so the last valid column equals the size of the
    // list. With a single column the list is empty and nothing passes.
    if (!item || aColumn < 1 || aColumn > m_positions.size())
        return;
    // Going to Cancel ends the editing of a cell as well. The half-typed text should then neither
    // raise a warning nor reach the report.
    if (QApplication::focusWidget() == btnCancel || modalResult() == vcl::mrCancel)
        return;
    double value = 0;
    if (!ppTextToNumber(item->text(), value)) {
        // Lets btnOKClick see a refusal that its own ExitActiveEdit caused. The field and text are
        // not remembered as in refuse, because the cell gets its old position back.
        m_warned = true;
        {
            // setText emits itemChanged, which would call this method again from inside itself.
            const QSignalBlocker blocker(grdColPositions);
            item->setText(m_positions.at(aColumn - 1));
        }
        ShowWarning(ppLoadStr(377));
        return;
    }
    // The text is kept as typed, apart from spaces at its ends, and is not brought into the format
    // of the computed positions.
    m_positions[aColumn - 1] = item->text().trimmed();
    writePositions();
}

void TppPageSetupDialog::btnOKClick()
{
    // The flag has to be cleared before ExitActiveEdit, which makes the field being edited commit,
    // and tested after it. An earlier warning would otherwise block OK even after the text was put
    // right.
    m_warned = false;
    ExitActiveEdit();
    if (m_warned)
        return;
    // Clicked with the mouse, the edit was left (and its text refused) before this click: the
    // dialog stays open on the refused text, which the dialog may since have rewritten itself.
    if (m_refusedEdit && m_refusedEdit->isEnabled() && m_refusedEdit->text() == m_refusedText) {
        // Only a field that is still enabled and still shows the refused text keeps the dialog
        // open; one that ShowPaper or ShowLayout has rewritten no longer does.
        m_refusedEdit->setFocus();
        m_refusedEdit->selectAll();
        return;
    }
    // This value also tells doClose to leave the changes in the report.
    setModalResult(vcl::mrOk);
}

// Gives the report everything ReportAssigned saved. m_restored makes a second call do nothing, and
// without a report there is nothing to restore.
void TppPageSetupDialog::btnCancelClick()
{
    if (!m_report || m_restored)
        return;
    m_restored = true;
    if (m_savedSetup)
        m_report->SetPrinterSetup(m_savedSetup);
    m_report->SetColumns(m_savedColumns);
    m_report->SetColumnWidth(float(m_savedColumnWidth));
    vcl::StringList *list = vcl::make<vcl::StringList>();
    // The positions go back as the report first held them, before ReportAssigned computed or
    // completed any, even if their number doesn't match the columns.
    list->setStrings(m_savedPositions);
    m_report->SetColumnPositions(list);
    vcl::freeAndNil(list);
    if (TppDetailBand *detail = detailBand()) {
        detail->SetBottomOffset(float(m_savedBottomOffset));
        detail->SetColumnTraversal(TppColumnTraversalType(m_savedTraversal));
    }
}

// The Cancel button only sets its modal result, so the restoring happens here, before the
// inherited closing runs.
void TppPageSetupDialog::doClose(vcl::CloseAction &aAction)
{
    // Cancel, Escape and the close box all give the report back as it was.
    if (modalResult() != vcl::mrOk)
        btnCancelClick();
    TppCustomPageSetupDialog::doClose(aAction);
}

void ppPgSDlgInitialize()
{
    // Registered under the abstract dialog class, which is the key for finding this one.
    // ppPgSDlgFinalize must unregister with the same class.
    ppRegisterFormClass(TppCustomPageSetupDialog::staticClassInfo(), TppPageSetupDialog::staticClassInfo());
}

void ppPgSDlgFinalize() { ppUnRegisterFormClass(&TppCustomPageSetupDialog::staticClassInfo()); }
