// output/ppPreview.cpp
// The preview plug-in, the preview controller and its toolbar (unit ppPreview).
#include "output/ppPreview.h"

#include "core/ppProd.h"
#include "core/ppUtils.h"
#include "core/ppUtils_Units.h"
#include "output/OutputUnits.h"
#include "output/ppPreviewIcons.h"
#include "platform/vcl/Application.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>

namespace {
constexpr int kToolbarHeight = 26;
constexpr int kZoomPanelLeft = 80;
constexpr int kZoomPanelWidth = 477;
constexpr int kButtonTop = 2;
/// The width of a flat button sized by its 16-pixel glyph.
constexpr int kPreviewButtonWidth = 23;
constexpr int kPreviewButtonHeight = 22;
constexpr int kEditWidth = 37;
constexpr int kEditGap = 8;
constexpr int kCancelWidth = 54;
constexpr int kAutoSearchLeft = 41;

// The static lives inside the function, so it is built on first call and Register works even
// during another unit's start-up. Until something is registered it holds an empty factory, which
// CreateInstance tests for.
TppPreviewPlugIn::Factory &registeredFactory()
{
    static TppPreviewPlugIn::Factory factory;
    return factory;
}

/// Passes the edits' keys to the preview: Enter to the edit's own handler, the paging and
/// scrolling keys to KeyDown.
class EditKeys : public QObject
{
public:
    // The edit is the parent, so the filter is deleted along with it. The preview is held as a
    // plain pointer and must outlive the edit.
    EditKeys(TppPreview *aPreview, QLineEdit *aEdit, bool aZoom) : QObject(aEdit), m_preview(aPreview), m_zoom(aZoom) {}

protected:
    // Returning true keeps the key from the edit, false lets the edit handle it too. Down scrolls
    // the viewer and is swallowed; plain Left scrolls and also moves the caret; plain Home is
    // refused by KeyDown and only moves the caret; Ctrl+Home goes to the first page and is
    // swallowed; digits reach the edit untouched.
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override
    {
        if (aEvent->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(aEvent);
        // Declared outside the lambda because a return in there leaves only the lambda; this
        // variable carries the answer out to the filter.
        bool used = false;
        vcl::guarded([&] {
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                if (m_zoom)
                    m_preview->ZoomEditKeyPress(key->key());
                else
                    m_preview->PageEditKeyPress(key->key());
                used = true;
                return;
            }
            // Left and Right move the caret as well; the other keys are the viewer's alone.
            const bool caretKey = (key->key() == Qt::Key_Left || key->key() == Qt::Key_Right ||
                                   key->key() == Qt::Key_Home || key->key() == Qt::Key_End) &&
                                  !(key->modifiers() & Qt::ControlModifier);
            used = m_preview->KeyDown(key->key(), key->modifiers()) && !caretKey;
        });
        return used;
    }

private:
    TppPreview *m_preview;
    bool m_zoom;
};

// Joins the digits and drops everything else, so "150 %" gives 150. With no digits at all the
// conversion fails and aOk becomes false, which lets callers tell an empty edit from a typed 0.
int numberOf(const QString &aText, bool *aOk)
{
    QString digits;
    for (QChar ch : aText)
        if (ch.isDigit())
            digits += ch;
    return digits.toInt(aOk);
}
} // namespace

// ---- TppPreviewPlugIn ---------------------------------------------------------------------------

void TppPreviewPlugIn::Register(Factory aFactory) { registeredFactory() = std::move(aFactory); }

// CreateInstance still works afterwards: with an empty factory it falls back to a plain
// TppPreview.
void TppPreviewPlugIn::UnRegister() { registeredFactory() = nullptr; }

// The caller owns the result. Create is run here, so a registered factory only has to construct
// the object and must not call Create itself.
std::unique_ptr<TppCustomPreview> TppPreviewPlugIn::CreateInstance(QWidget *aParent)
{
    std::unique_ptr<TppCustomPreview> preview =
        registeredFactory() ? registeredFactory()() : std::unique_ptr<TppCustomPreview>(new TppPreview);
    preview->Create(aParent);
    return preview;
}

// ---- TppCustomPreview ---------------------------------------------------------------------------

TppCustomPreview::~TppCustomPreview()
{
    // The viewer was made without an owner, so it is freed here, but only if it still exists. The
    // pointer alone cannot show that, hence the serial noted in Create.
    if (vcl::Component::isAlive(m_viewer, m_viewerSerial))
        m_viewer->free();
}

// Puts the widget into the parent's box layout at aIndex, clamped to the current item count.
// Create inserts the viewer at 0 with stretch 1, then the toolbar goes in at 0 with stretch 0, so
// the toolbar ends up on top at its fixed height and the viewer takes the rest.
void TppCustomPreview::placeInParent(QWidget *aWidget, int aIndex, int aStretch)
{
    if (!m_parent)
        return;
    auto *box = qobject_cast<QBoxLayout *>(m_parent->layout());
    // A new layout is made only when the parent has none. If it has one of another kind, the
    // widget is just parented and shown, and its position is left alone.
    if (!box && !m_parent->layout()) {
        box = new QVBoxLayout(m_parent);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(0);
    }
    aWidget->setParent(m_parent);
    if (box)
        box->insertWidget(std::min(aIndex, box->count()), aWidget, aStretch);
    aWidget->show();
}

// Must run before the other methods, which use m_viewer without a null check.
void TppCustomPreview::Create(QWidget *aParent)
{
    m_parent = aParent;
    m_viewer = vcl::make<TppViewer>(nullptr);
    m_viewerSerial = m_viewer->serial();
    placeInParent(m_viewer->Control(), 0, 1);
    // The handlers capture this, so they may fire only while the preview exists. The TppPreview
    // handlers also write to toolbar controls, which its Create builds after this call.
    m_viewer->OnPageChange.bind([this](vcl::Object *) { PageChange(); });
    m_viewer->OnPrintStateChange.bind([this](vcl::Object *) { PrintStateChange(); });
    m_viewer->OnStatusChange.bind([this](vcl::Object *) { StatusChange(); });
}

void TppCustomPreview::StatusChange()
{
    // Idle states are not shown, so the last message of a run stays in the status bar.
    if (m_viewer->IsBusy() && m_statusBar)
        m_statusBar->showMessage(m_viewer->GetStatus());
}

void TppCustomPreview::BeginPreview()
{
    // Print and Cancel test this pointer, so both do nothing before BeginPreview and after
    // EndPreview. The viewer must already have its report when this runs.
    m_report = m_viewer->Report();
    m_viewer->ScreenDevice()->SetActive(true);
    m_viewer->CreateControls();
}

void TppCustomPreview::EndPreview()
{
    m_report = nullptr;
    m_viewer->ScreenDevice()->SetActive(false);
}

void TppCustomPreview::Cancel()
{
    if (m_report && m_report->Printing())
        m_viewer->Cancel();
}

void TppCustomPreview::Print()
{
    if (!m_report)
        return;
    if (BeforePrintHook)
        BeforePrintHook(this);
    // AfterPrintHook runs on failure too, so whatever BeforePrintHook set up can be undone; the
    // exception then goes on to the caller.
    try {
        m_viewer->Print();
    } catch (...) {
        if (AfterPrintHook)
            AfterPrintHook(this);
        throw;
    }
    if (AfterPrintHook)
        AfterPrintHook(this);
}

void TppCustomPreview::SetZoomSetting(TppZoomSettingType aValue) { m_viewer->SetZoomSetting(aValue); }

// The action numbers are the "tag" values given to the toolbar buttons, so the two must be changed
// together. Unknown numbers are ignored.
void TppCustomPreview::PerformAction(int aAction, QObject *)
{
    switch (aAction) {
    case 0:
        Print();
        break;
    case 1:
        m_viewer->DisplayAutoSearchDialog();
        break;
    case 2:
        SetZoomSetting(zsWholePage);
        break;
    case 3:
        SetZoomSetting(zsPageWidth);
        break;
    case 4:
        SetZoomSetting(zs100Percent);
        break;
    case 5:
        m_viewer->FirstPage();
        break;
    case 6:
        m_viewer->PriorPage();
        break;
    case 7:
        m_viewer->NextPage();
        break;
    case 8:
        m_viewer->LastPage();
        break;
    case 9:
        Cancel();
        break;
    case 10:
        if (CloseHook)
            CloseHook(this);
        break;
    default:
        break;
    }
}

bool TppCustomPreview::KeyDown(int aKey, Qt::KeyboardModifiers aModifiers)
{
    // Every path in this branch returns, so Ctrl with an arrow key neither scrolls nor counts as
    // used.
    if (aModifiers & Qt::ControlModifier) {
        switch (aKey) {
        case Qt::Key_PageUp:
            m_viewer->PriorPage();
            return true;
        case Qt::Key_PageDown:
            m_viewer->NextPage();
            return true;
        case Qt::Key_End:
            m_viewer->LastPage();
            return true;
        case Qt::Key_Home:
            m_viewer->FirstPage();
            return true;
        default:
            return false;
        }
    }
    // The argument of Scroll is the direction: 0 up, 1 down, 2 left, 3 right. Home and End without
    // Ctrl are not handled, which leaves them to a focused edit.
    switch (aKey) {
    case Qt::Key_PageUp:
    case Qt::Key_Up:
        m_viewer->Scroll(0);
        return true;
    case Qt::Key_PageDown:
    case Qt::Key_Down:
        m_viewer->Scroll(1);
        return true;
    case Qt::Key_Left:
        m_viewer->Scroll(2);
        return true;
    case Qt::Key_Right:
        m_viewer->Scroll(3);
        return true;
    default:
        return false;
    }
}

// ---- TppPreview ---------------------------------------------------------------------------------

void TppPreview::Create(QWidget *aParent)
{
    // The base comes first: it creates the viewer used below, and the toolbar is then inserted
    // above it.
    TppCustomPreview::Create(aParent);
    CreateToolbar();
    Viewer()->CreateControls();
    // The screen device stays inactive until BeginPreview turns it on.
    Viewer()->ScreenDevice()->SetActive(false);
}

void TppPreview::CreateToolbar()
{
    m_toolbar = new QWidget;
    m_toolbar->setObjectName(QStringLiteral("ToolbarPanel"));
    m_toolbar->setFixedHeight(kToolbarHeight);
    m_zoomPanel = new QWidget(m_toolbar);
    m_zoomPanel->setObjectName(QStringLiteral("ZoomPanel"));
    m_zoomPanel->setGeometry(kZoomPanelLeft, 0, kZoomPanelWidth, kToolbarHeight);
    placeInParent(m_toolbar, 0, 0);
    CreateToolbarControls();
}

QToolButton *TppPreview::makeButton(QWidget *aParent, int aLeft, int aAction, const QPixmap &aGlyph)
{
    auto *button = new QToolButton(aParent);
    button->setAutoRaise(true);
    // Without focus, a click leaves the keyboard where it was, for instance in one of the edits.
    button->setFocusPolicy(Qt::NoFocus);
    button->setIcon(QIcon(aGlyph));
    button->setIconSize(QSize(16, 16));
    button->setGeometry(aLeft, kButtonTop, kPreviewButtonWidth, kPreviewButtonHeight);
    button->setProperty("tag", aAction);
    // The clicked signal comes from a click, not from setChecked, so code can move the zoom
    // buttons without starting their actions.
    QObject::connect(button, &QToolButton::clicked, button, [this, button] { vcl::guarded([this, button] { ButtonClick(button); }); });
    return button;
}

QLineEdit *TppPreview::makeEdit(QWidget *aParent, int aLeft, const QString &aPattern)
{
    auto *edit = new QLineEdit(aParent);
    edit->setGeometry(aLeft, kButtonTop, kEditWidth, kPreviewButtonHeight);
    // Five characters just hold the widest zoom, "250 %".
    edit->setMaxLength(5);
    // Clicked into, never tabbed into; the text is not selected on entry.
    edit->setFocusPolicy(Qt::ClickFocus);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(aPattern), edit));
    return edit;
}

void TppPreview::CreateToolbarControls()
{
    m_print = makeButton(m_toolbar, 2, 0, TppPreviewIcon::CreateBitmapHandle<TppPrinterIcon>());
    m_print->setObjectName(QStringLiteral("PrintButton"));
    m_autoSearch = makeButton(m_toolbar, kAutoSearchLeft, 1, TppPreviewIcon::CreateBitmapHandle<TppAutoSearchIcon>());
    m_autoSearch->setObjectName(QStringLiteral("AutoSearchButton"));

    m_wholePage = makeButton(m_zoomPanel, 0, 2, TppPreviewIcon::CreateBitmapHandle<TppZoomWholePageIcon>());
    m_pageWidth = makeButton(m_zoomPanel, kPreviewButtonWidth, 3, TppPreviewIcon::CreateBitmapHandle<TppZoomPageWidthIcon>());
    m_zoom100 = makeButton(m_zoomPanel, 2 * kPreviewButtonWidth, 4, TppPreviewIcon::CreateBitmapHandle<TppZoom100PercentIcon>());
    m_wholePage->setObjectName(QStringLiteral("WholePageButton"));
    m_pageWidth->setObjectName(QStringLiteral("PageWidthButton"));
    m_zoom100->setObjectName(QStringLiteral("Zoom100Button"));
    for (QToolButton *b : {m_wholePage, m_pageWidth, m_zoom100})
        b->setCheckable(true);
    // Only a starting state; BeginPreview sets the buttons from the viewer's own zoom setting.
    m_wholePage->setChecked(true);

    // The pattern takes "100", "100%" and "100 %", the last being the form showCalculatedZoom
    // writes.
    m_zoomEdit = makeEdit(m_zoomPanel, m_zoom100->x() + 2 * kPreviewButtonWidth, QStringLiteral("\\d{0,3}( ?%)?"));
    m_zoomEdit->setObjectName(QStringLiteral("ZoomEdit"));
    m_zoomEdit->installEventFilter(new EditKeys(this, m_zoomEdit, true));
    // The zoom shows whole, the widest one ("250 %") included, in the edit's own font; the paging
    // buttons keep their places while it fits before them.
    const int frame = 2 * m_zoomEdit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, m_zoomEdit);
    const int zoomWidth = m_zoomEdit->fontMetrics().horizontalAdvance(QStringLiteral("250 %")) + frame + 6;
    m_zoomEdit->resize(std::max(kEditWidth, zoomWidth), kPreviewButtonHeight);
    // The zoom edit starts at 92, so the paging buttons normally start at 92 + 37 + 23 = 152. That
    // holds while the edit is at most 52 wide; at 60 it ends at 152 and, with the gap of 8, they
    // start at 160. The + 1 is there because right() is the last pixel inside the rectangle.
    const int firstLeft = std::max(m_zoomEdit->x() + kEditWidth + kPreviewButtonWidth, m_zoomEdit->geometry().right() + 1 + kEditGap);
    m_first = makeButton(m_zoomPanel, firstLeft, 5, TppPreviewIcon::CreateBitmapHandle<TppFirstPageIcon>());
    m_prior = makeButton(m_zoomPanel, m_first->x() + kPreviewButtonWidth, 6, TppPreviewIcon::CreateBitmapHandle<TppPriorPageIcon>());
    // From here each control is placed from the one before, so a wider zoom edit shifts the whole
    // row. With the first button at 152, this edit is at 206, the next button at 251, the last at
    // 274 and Cancel at 343, ending at 397 within the panel's 477.
    m_pageEdit = makeEdit(m_zoomPanel, m_prior->x() + kPreviewButtonWidth + kEditGap, QStringLiteral("\\d{0,5}"));
    m_pageEdit->setObjectName(QStringLiteral("PageEdit"));
    m_pageEdit->installEventFilter(new EditKeys(this, m_pageEdit, false));
    m_next = makeButton(m_zoomPanel, m_pageEdit->x() + kEditWidth + kEditGap, 7,
                        TppPreviewIcon::CreateBitmapHandle<TppNextPageIcon>());
    m_last = makeButton(m_zoomPanel, m_next->x() + kPreviewButtonWidth, 8, TppPreviewIcon::CreateBitmapHandle<TppLastPageIcon>());
    m_first->setObjectName(QStringLiteral("FirstButton"));
    m_prior->setObjectName(QStringLiteral("PriorButton"));
    m_next->setObjectName(QStringLiteral("NextButton"));
    m_last->setObjectName(QStringLiteral("LastButton"));

    m_cancel = new QPushButton(QStringLiteral("Cancel"), m_zoomPanel);
    m_cancel->setObjectName(QStringLiteral("CancelButton"));
    m_cancel->setFocusPolicy(Qt::NoFocus);
    m_cancel->setGeometry(m_last->x() + 3 * kPreviewButtonWidth, kButtonTop, kCancelWidth, kPreviewButtonHeight);
    m_cancel->setProperty("tag", 9);
    QObject::connect(m_cancel, &QPushButton::clicked, m_cancel, [this] { vcl::guarded([this] { ButtonClick(m_cancel); }); });
}

// Qt has already toggled a checkable button when clicked arrives, so a checked sender has just
// gone down. Pressing a button that was down lets it up, and its zoom action runs all the same.
void TppPreview::ButtonClick(QAbstractButton *aSender)
{
    int action = aSender->property("tag").toInt();
    // The zoom buttons are one group in which all may be up: the pressed one goes down, the others up.
    if (aSender == m_wholePage || aSender == m_pageWidth || aSender == m_zoom100)
        for (QToolButton *b : {m_wholePage, m_pageWidth, m_zoom100})
            if (b != aSender && aSender->isChecked())
                b->setChecked(false);
    // One button serves for both cancelling and closing: its tag is 9, and while the viewer is
    // idle that becomes 10, which calls CloseHook.
    if (action == 9 && !Viewer()->IsBusy())
        action = 10;
    PerformAction(action, aSender);
}

void TppPreview::showCalculatedZoom()
{
    m_zoomEdit->setText(QStringLiteral("%1 %").arg(Viewer()->GetCalculatedZoom()));
}

// Used where no button may match the zoom, as after a typed percentage.
void TppPreview::setZoomButtonsUp()
{
    for (QToolButton *b : {m_wholePage, m_pageWidth, m_zoom100})
        b->setChecked(false);
}

void TppPreview::PageEditKeyPress(int aKey)
{
    if (aKey != Qt::Key_Return && aKey != Qt::Key_Enter)
        return;
    bool ok = false;
    // The number goes to the viewer as typed, without a range check here.
    const int pageNo = numberOf(m_pageEdit->text(), &ok);
    // An empty edit names no page: nothing changes.
    if (ok)
        Viewer()->GotoPage(pageNo);
}

void TppPreview::ZoomEditKeyPress(int aKey)
{
    if (aKey != Qt::Key_Return && aKey != Qt::Key_Enter)
        return;
    bool ok = false;
    int percentage = numberOf(m_zoomEdit->text(), &ok);
    // Unlike the page edit, an empty zoom edit has a meaning: 100 percent.
    if (!ok)
        percentage = 100;
    Viewer()->SetZoomPercentage(percentage);
    setZoomButtonsUp();
    // Replaces the typed text with the zoom the viewer reports, which also restores the percent
    // sign.
    showCalculatedZoom();
}

void TppPreview::BeginPreview()
{
    TppCustomPreview::BeginPreview();
    const bool autoSearch = Report() && Report()->ShowAutoSearchDialog();
    m_autoSearch->setVisible(autoSearch);
    // Without the auto search button the panel moves left into its place, from 80 to 41, so no gap
    // remains.
    m_zoomPanel->move(autoSearch ? kZoomPanelLeft : m_autoSearch->x(), 0);
    setZoomButtonsUp();
    switch (Viewer()->ZoomSetting()) {
    case zsWholePage:
        m_wholePage->setChecked(true);
        break;
    case zsPageWidth:
        m_pageWidth->setChecked(true);
        break;
    case zs100Percent:
        m_zoom100->setChecked(true);
        break;
    // A free percentage belongs to no button, so all three stay up.
    case zsPercentage:
        break;
    }
    StatusChange();
}

void TppPreview::SetZoomSetting(TppZoomSettingType aValue)
{
    TppCustomPreview::SetZoomSetting(aValue);
    showCalculatedZoom();
    // Takes the focus off the edits, so further keys no longer go into them.
    if (StatusBar())
        StatusBar()->setFocus();
}

void TppPreview::PageChange()
{
    // Overwrites whatever was typed but not yet confirmed with Enter.
    m_pageEdit->setText(QString::number(Viewer()->GetAbsolutePageNo()));
    showCalculatedZoom();
}

// Switches the controls between busy and idle. In the designer the Cancel button keeps its text
// and is enabled only while busy; elsewhere it stays enabled and its text changes, in step with
// ButtonClick choosing between cancel and close.
void TppPreview::PrintStateChange()
{
    const bool busy = Viewer()->IsBusy();
    const bool inDesigner = Viewer()->InDesigner();
    // The cast gives all list entries the same type, which the braced list needs. There may be no
    // status bar, hence the null test.
    for (QWidget *w : {Viewer()->Control(), m_toolbar, static_cast<QWidget *>(StatusBar())})
        if (w) {
            if (busy)
                w->setCursor(Qt::WaitCursor);
            else
                w->unsetCursor();
        }
    m_zoomEdit->setEnabled(!busy);
    m_pageEdit->setEnabled(!busy);
    if (busy) {
        if (inDesigner) {
            m_cancel->setCursor(Qt::WaitCursor);
            m_cancel->setEnabled(true);
        } else {
            // A child without its own cursor shows its parent's, so the button needs an explicit
            // arrow to look clickable on a toolbar with the wait cursor.
            m_cancel->setCursor(Qt::ArrowCursor);
            m_cancel->setText(ppLoadStr(5));
        }
    } else {
        m_cancel->unsetCursor();
        if (inDesigner)
            m_cancel->setEnabled(false);
        else
            m_cancel->setText(ppLoadStr(6));
    }
    // The shape under the mouse follows at once; the pointer itself is not moved.
    Viewer()->RefreshCursor();
}

void TppPreview::LanguageChanged()
{
    m_cancel->setToolTip(ppLoadStr(5));
    m_print->setToolTip(ppLoadStr(22));
    m_wholePage->setToolTip(ppLoadStr(30));
    m_pageWidth->setToolTip(ppLoadStr(31));
    m_zoom100->setToolTip(ppLoadStr(1));
    m_first->setToolTip(ppLoadStr(13));
    m_prior->setToolTip(ppLoadStr(29));
    m_next->setToolTip(ppLoadStr(15));
    m_last->setToolTip(ppLoadStr(14));
    m_autoSearch->setToolTip(ppLoadStr(1021));
    // Same strings as PrintStateChange uses. The text is set before the resize below, which
    // measures it and adds 30 pixels.
    m_cancel->setText(ppLoadStr(Viewer()->InDesigner() ? 5 : 6));
    m_cancel->resize(ppGetTextWidth(nullptr, m_cancel->text()) + 30, m_cancel->height());
}

// ---- unit ppPreview -----------------------------------------------------------------------------

void ppPreviewInitialize() { TppPreviewPlugIn::Register<TppPreview>(); }

void ppPreviewFinalize() { TppPreviewPlugIn::UnRegister(); }
