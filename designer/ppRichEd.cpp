// designer/ppRichEd.cpp
// The RTF editor: the word-processor window of the rich text components.
#include "designer/ppRichEd.h"

#include "core/ppDB.h"
#include "core/ppDevice.h"
#include "core/ppPrintr.h"
#include "core/ppProd.h"
#include "core/ppReportIntf.h"
#include "core/ppUtils.h"
#include "designer/ppToolWn.h"
#include "output/ppDrwCmd_RichText.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Exceptions.h"
#include "platform/vcl/RichEdit.h"
#include "platform/vcl/RichTextEngine.h"
#include "platform/vcl/RichTextPicture.h"
#include "platform/vcl/Rtf.h"
#include "platform/vcl/Streams.h"
#include "platform/vcl/StringList.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QScopeGuard>
#include <QSpinBox>
#include <QStatusBar>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextOption>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>

// Lets the user edit rich text in a window with menu, tool bar, ruler and status line; the text
// widget's QTextDocument holds the text and its formats. Commands and ruler drags change that
// document, and SelectionChange reads the caret's format back into buttons, boxes and markers,
// with m_updating set so that showing a format does not apply it. The controls are built before
// any state is shown; the caller then loads the text, and doShow makes it the unmodified starting
// point. Closing a changed text reports the user's answer as the modal result.
VCL_DEFINE_CLASS(TppRTFEditor)

namespace {

// UI texts of the window.
constexpr int kCaptionText = 353;
constexpr int kAskSaveText = 357;
constexpr int kOverwriteText = 356;
constexpr int kCloseText = 355;
constexpr int kLineText = 358;
constexpr int kColumnText = 359;
constexpr int kModifiedText = 360;

constexpr QLatin1String kUntitled("Untitled");
// Pairs of shown name and pattern, parted by bars. Their order fixes kTextFilterIndex.
constexpr QLatin1String kFileFilter("Rich Text Files (*.RTF)|*.RTF|Text Files (*.TXT)|*.TXT");
// Counts from one, so 2 is the second pair of kFileFilter, the plain text one.
constexpr int kTextFilterIndex = 2;

/// The largest size RTF can carry (\fs counts half points in 16 bits).
constexpr int kMaxFontSize = 1638;
/// The rich edit's formatting rectangle keeps this many pixels free on both sides.
constexpr int kTextMargin = 6;
/// The editor's bullets: as far in as the range engine puts them (360 twips).
constexpr int kBulletIndent = 24;

// One row of the menu table. buildMenu takes the rows in order and looks the parent menu up by
// name, so a menu's own row must stand before the rows of its items.
struct RichMenuEntry
{
    // Also the key in m_actions and in buildMenu's handlers. A name without a handler gives an
    // item that does nothing; "-" makes a separator, which gets no entry in m_actions.
    const char *name;
    const char *menu; // empty for a menu of the bar
    // Number of the UI text. LanguageChanged loads it; until then the item has no text. Separators
    // carry 0, which is not read.
    int text;
    const char *shortcut;
    const char *hint;
};

const RichMenuEntry kRichMenu[] = {
    {"FileMenu", "", 131, "", ""},
    {"FileNewItem", "FileMenu", 133, "Ctrl+N", "Create a new file"},
    {"FileOpenItem", "FileMenu", 134, "Ctrl+O", "Open an existing file"},
    {"FileSaveAsItem", "FileMenu", 139, "", "Save current file under a new name"},
    {"-", "FileMenu", 0, "", ""},
    {"FilePrintItem", "FileMenu", 136, "Ctrl+P", "Print current file"},
    {"-", "FileMenu", 0, "", ""},
    {"FileExitItem", "FileMenu", 132, "Alt+X", "Exit this application"},
    {"EditMenu", "", 120, "", ""},
    {"EditUndoItem", "EditMenu", 130, "Ctrl+Z", "Undo the last action"},
    {"-", "EditMenu", 0, "", ""},
    {"EditCutItem", "EditMenu", 123, "Ctrl+X", "Delete selected item"},
    {"EditCopyItem", "EditMenu", 122, "Ctrl+C", "Copy selected item to clipboard"},
    {"EditPasteItem", "EditMenu", 125, "Ctrl+V", "Paste contents of clipboard"},
    {"-", "EditMenu", 0, "", ""},
    {"EditFontItem", "EditMenu", 505, "", ""},
    {"-", "EditMenu", 0, "", ""},
    {"EditInsertFieldItem", "EditMenu", 503, "", ""},
};

/// The tool bar's buttons and their hints; the font boxes stand between.
struct ButtonEntry
{
    // Must equal the name given to addAction in buildToolBar; LanguageChanged passes over a name
    // it does not find, and that button then gets no hint from here.
    const char *name;
    int hint;
};
const ButtonEntry kButtons[] = {
    {"OpenButton", 361},   {"SaveButton", 362},     {"PrintButton", 22},     {"UndoButton", 364},
    {"CutButton", 365},    {"CopyButton", 366},     {"PasteButton", 367},    {"BoldButton", 160},
    {"ItalicButton", 171}, {"UnderlineButton", 179}, {"LeftAlign", 173},     {"CenterAlign", 163},
    {"RightAlign", 176},   {"BulletsButton", 354},
};
constexpr int kRichFontNameHint = 168;
constexpr int kRichFontSizeHint = 169;

/// The character format of the selection as the rich edit reports it: its first character's.
QTextCharFormat selectionFormat(const QTextEdit &aEdit)
{
    QTextCursor c = aEdit.textCursor();
    // Without a selection the widget's current format counts, which includes a style switched on
    // for the next typed text but not yet used.
    if (!c.hasSelection())
        return aEdit.currentCharFormat();
    QTextCursor first(aEdit.document());
    // A cursor's charFormat describes the character before it, so the probe must stand one past
    // the start: for a selection from 5 to 9 it moves to 6 and reads character 5.
    first.setPosition(c.selectionStart());
    // At the end of a paragraph the step would lead into the next one and read a format from
    // there.
    if (!first.atBlockEnd())
        first.movePosition(QTextCursor::NextCharacter);
    return first.charFormat();
}

// Cuts toward zero on both sides: 4.9 gives 4 and -4.9 gives -4.
int truncated(double aValue) { return int(std::trunc(aValue)); }

} // namespace

// ---- the ruler's arithmetic -----------------------------------------------------------------------

TppIndentMarkerLefts ppIndentMarkerLefts(double aFirstIndent, double aLeftIndent, double aRightIndent,
                                         int aRulerClientWidth)
{
    // The left indent is relative to the first line's, so its marker stands at the sum of both.
    // The right marker is measured back from the far end: with all indents 0 on a ruler 600 wide,
    // the first two stand at 2 and the right one at 594 less the pixels of 6 points.
    constexpr double k = kRulerPixelsPerPoint;
    return {truncated(aFirstIndent * k) + 2, truncated((aLeftIndent + aFirstIndent) * k) + 2,
            (aRulerClientWidth - 6) - truncated((aRightIndent + 6) * k)};
}

int ppFirstIndentFromMarker(int aMarkerLeft, int aDragOffset)
{
    // Turns the marker's middle back into points. A marker at 26 with drag offset 5 stands for 25
    // pixels, which are divided by the scale; the fraction is dropped, so indents set by dragging
    // are whole points.
    return truncated((aMarkerLeft + aDragOffset - 6) / kRulerPixelsPerPoint);
}

int ppLeftIndentFromMarker(int aMarkerLeft, int aDragOffset, int aFirstIndent)
{
    // The marker shows the sum of both indents, so the first line's is taken off again: a marker
    // at 30 points with a first indent of 10 gives 20, one at 5 points gives -5, a line that
    // starts left of the first.
    return truncated((aMarkerLeft + aDragOffset - 6) / kRulerPixelsPerPoint) - aFirstIndent;
}

int ppRightIndentFromMarker(int aMarkerLeft, int aDragOffset, int aRulerClientWidth)
{
    // Counts from the right end: on a ruler 600 wide, a marker at 560 with drag offset 5 is 43
    // pixels in, which are scaled to points before the 12 come off. The result can be negative;
    // setIndents raises it to 0.
    return truncated((aRulerClientWidth + aDragOffset - aMarkerLeft - 2) / kRulerPixelsPerPoint) - 12;
}

QString ppCaretStatusText(int aLine, int aColumn)
{
    // Both numbers are padded on the left to three places, so 7 takes as much room as 123 and the
    // text changes length only from 1000 on.
    return ppLoadStr(kLineText) + QStringLiteral(": ") + QStringLiteral("%1").arg(aLine, 3) + QStringLiteral("   ") +
           ppLoadStr(kColumnText) + QStringLiteral(": ") + QStringLiteral("%1").arg(aColumn, 3);
}

// ---- the ruler ----------------------------------------------------------------------------------------

TppIndentMarker::TppIndentMarker(Kind aKind, QWidget *aParent) : QWidget(aParent), m_kind(aKind)
{
    // The sizes of the marker glyphs the ruler was laid out for.
    resize(10, aKind == FirstLine ? 9 : 11);
    setCursor(Qt::SizeHorCursor);
}

void TppIndentMarker::paintEvent(QPaintEvent *)
{
    vcl::guarded([this] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double w = width();
        QPolygonF arrow;
        if (m_kind == FirstLine) // points down onto the first line
            arrow << QPointF(1, 1) << QPointF(w - 1, 1) << QPointF(w / 2, height() - 1);
        else // points up from below
            arrow << QPointF(w / 2, 1) << QPointF(w - 1, height() - 2) << QPointF(1, height() - 2);
        painter.setPen(QPen(palette().color(QPalette::WindowText), 1));
        // The left and right markers share the same arrow shape; the fill tells them apart.
        painter.setBrush(m_kind == RightIndent ? palette().color(QPalette::Base) : palette().color(QPalette::Mid));
        painter.drawPolygon(arrow);
    });
}

// The x handed on is counted from the marker's own left edge, so the editor's handlers add the
// marker's position to get a place on the ruler.
void TppIndentMarker::mousePressEvent(QMouseEvent *aEvent)
{
    if (aEvent->button() != Qt::LeftButton)
        return;
    vcl::guarded([&] {
        if (OnMouseDown)
            OnMouseDown(this, int(aEvent->position().x()));
    });
}

// Without mouse tracking Qt sends moves while a button is down, whichever button it is. That a
// drag is under way is for the receiver to check, which RulerItemMouseMove does with m_dragging.
void TppIndentMarker::mouseMoveEvent(QMouseEvent *aEvent)
{
    vcl::guarded([&] {
        if (OnMouseMove)
            OnMouseMove(this, int(aEvent->position().x()));
    });
}

// Qt sends the release to the widget that took the press, so a drag also ends here when the
// pointer has left the marker.
void TppIndentMarker::mouseReleaseEvent(QMouseEvent *aEvent)
{
    if (aEvent->button() != Qt::LeftButton)
        return;
    vcl::guarded([&] {
        if (OnMouseUp)
            OnMouseUp(this);
    });
}

TppRulerPanel::TppRulerPanel(QWidget *aParent) : QFrame(aParent), m_line(new QFrame(this))
{
    setObjectName(QStringLiteral("Ruler"));
    setFixedHeight(26);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    m_line->setObjectName(QStringLiteral("RulerLine"));
    m_line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    // The length of 0 holds until the first resizeEvent, which works it out from the panel's width
    // and this x of 4: contents 600 wide give a line of 592.
    m_line->setGeometry(4, 12, 0, 2);
    m_text = TppRTFEditor::RulerText();
}

void TppRulerPanel::paintEvent(QPaintEvent *aEvent)
{
    QFrame::paintEvent(aEvent);
    vcl::guarded([this] {
        // The bars of the tick-mark text fall on the panel's tab stops: a mark every eight average
        // characters, as the text shows on a panel of the platform.
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::Mid));
        QTextOption option(Qt::AlignLeft | Qt::AlignTop);
        option.setTabStopDistance(8 * fontMetrics().averageCharWidth());
        option.setWrapMode(QTextOption::NoWrap);
        painter.drawText(QRectF(contentsRect()).adjusted(1, 0, 0, 0), m_text, option);
    });
}

void TppRulerPanel::resizeEvent(QResizeEvent *aEvent)
{
    QFrame::resizeEvent(aEvent);
    vcl::guarded([this] {
        // The line keeps the same distance from both ends of the panel.
        m_line->resize(std::max(0, contentsRect().width() - 2 * m_line->x()), m_line->height());
        // Empty until the editor sets it. The editor answers with SelectionChange, because the
        // right marker's place depends on the ruler's width.
        if (OnResize)
            OnResize();
    });
}

// ---- the text -----------------------------------------------------------------------------------------

TppRTFEditorText::TppRTFEditorText(TppRTFEditor *aEditor, QWidget *aParent) : QTextEdit(aParent), m_editor(aEditor)
{
    setObjectName(QStringLiteral("RichEdit"));
    setAcceptDrops(true);
}

void TppRTFEditorText::SetTextMargins(int aLeft, int aRight)
{
    // The margin strips belong to the text's white area, as the formatting rectangle's did.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    setViewportMargins(aLeft, 0, aRight, 0);
}

namespace {

// Gives local paths alone. Dragged text or a web address yields an empty list, on which the three
// drag handlers below pass the event to QTextEdit.
QStringList droppedFiles(const QMimeData *aData)
{
    QStringList files;
    if (!aData || !aData->hasUrls())
        return files;
    for (const QUrl &url : aData->urls())
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    return files;
}

} // namespace

// Qt sends the moves and the drop only if the enter event is accepted, so files must be recognised
// here already.
void TppRTFEditorText::dragEnterEvent(QDragEnterEvent *aEvent)
{
    bool files = false;
    vcl::guarded([&] { files = !droppedFiles(aEvent->mimeData()).isEmpty(); });
    if (!files) {
        QTextEdit::dragEnterEvent(aEvent);
        return;
    }
    aEvent->acceptProposedAction();
}

// Files are accepted again on each move, since QTextEdit's own handler would otherwise judge them
// as text to insert.
void TppRTFEditorText::dragMoveEvent(QDragMoveEvent *aEvent)
{
    bool files = false;
    vcl::guarded([&] { files = !droppedFiles(aEvent->mimeData()).isEmpty(); });
    if (!files) {
        QTextEdit::dragMoveEvent(aEvent);
        return;
    }
    aEvent->acceptProposedAction();
}

// Dropped files go to the editor, which loads one in place of the whole text. What is not a file
// is inserted by QTextEdit at the drop point.
void TppRTFEditorText::dropEvent(QDropEvent *aEvent)
{
    QStringList files;
    vcl::guarded([&] { files = droppedFiles(aEvent->mimeData()); });
    if (files.isEmpty()) {
        QTextEdit::dropEvent(aEvent);
        return;
    }
    aEvent->acceptProposedAction();
    vcl::guarded([&] { m_editor->FilesDropped(files); });
}

// ---- the window: making it ----------------------------------------------------------------------------

QString TppRTFEditor::RulerText() { return QStringLiteral("\t|").repeated(100); }

void TppRTFEditor::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    setObjectName(QStringLiteral("ppRTFEditor"));
    setPosition(vcl::poScreenCenter);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(8);
    setFont(font);
    // The controls come first, since the menu and the tool bar hang on m_frame, which is made
    // there.
    buildControls();
    buildMenu();
    buildToolBar();
    // Stands after the building because resizeEvent goes on to SelectionChange, which uses the
    // ruler, the actions and the status panels. The menu bar's height is added on top of the 370
    // pixels.
    resize(619, 370 + m_frame->menuBar()->sizeHint().height());

    SetCurrentFile(kUntitled);
    SelectionChange();
    // The clipboard's change signal stands for the platform's clipboard viewer chain: Paste follows
    // what another program copies, without the window being activated.
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] { vcl::guarded([this] { UpdatePasteState(); }); });
}

void TppRTFEditor::destroy()
{
    // The dialog was made without an owner, so nothing but this frees it.
    if (m_insertFieldDialog) {
        m_insertFieldDialog->free();
        m_insertFieldDialog = nullptr;
    }
    // Cut before the base class takes the window down, so that a clipboard change cannot reach
    // UpdatePasteState in between.
    disconnect(QApplication::clipboard(), nullptr, this, nullptr);
    inherited::destroy();
}

void TppRTFEditor::buildControls()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new QMainWindow(this);
    // QMainWindow makes itself a window of its own; here it is a plain child of the form, for its
    // menu bar, tool bar and status bar (which shows the menu hints as status tips).
    m_frame->setWindowFlags(Qt::Widget);
    outer->addWidget(m_frame);

    auto *central = new QWidget(m_frame);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_ruler = new TppRulerPanel(central);
    m_firstInd = new TppIndentMarker(TppIndentMarker::FirstLine, m_ruler);
    m_firstInd->setObjectName(QStringLiteral("FirstInd"));
    // SelectionChange later moves the markers sideways and hands back their present y, so the
    // heights given here are the ones that last, while the x values are replaced.
    m_firstInd->move(2, 2);
    m_leftInd = new TppIndentMarker(TppIndentMarker::LeftIndent, m_ruler);
    m_leftInd->setObjectName(QStringLiteral("LeftInd"));
    m_leftInd->move(3, 12);
    m_rightInd = new TppIndentMarker(TppIndentMarker::RightIndent, m_ruler);
    m_rightInd->setObjectName(QStringLiteral("RightInd"));
    m_rightInd->move(575, 14);
    for (TppIndentMarker *marker : {m_firstInd, m_leftInd, m_rightInd}) {
        marker->OnMouseDown = [this](TppIndentMarker *aMarker, int aX) { RulerItemMouseDown(aMarker, aX); };
        marker->OnMouseMove = [this](TppIndentMarker *aMarker, int aX) { RulerItemMouseMove(aMarker, aX); };
    }
    m_firstInd->OnMouseUp = [this](TppIndentMarker *) { FirstIndMouseUp(); };
    m_leftInd->OnMouseUp = [this](TppIndentMarker *) { LeftIndMouseUp(); };
    m_rightInd->OnMouseUp = [this](TppIndentMarker *) { RightIndMouseUp(); };
    // During a drag a refresh would put the marker back to the indent still stored in the
    // paragraph.
    m_ruler->OnResize = [this] {
        if (!m_dragging)
            SelectionChange();
    };
    layout->addWidget(m_ruler);

    m_richEdit = new TppRTFEditorText(this, central);
    // The rich edit class in use for rich text, but the platform's own in place of the report's
    // hidden one: this rich edit shows its text in the window, where the user edits it.
    const vcl::ClassInfo *richEditClass = &ppGetRichEditClass();
    if (richEditClass == &TppRichEdit::staticClassInfo())
        richEditClass = &vcl::RichEditControl::staticClassInfo();
    // The cast relies on ppGetRichEditClass naming a class derived from RichEditControl. The
    // control is handed the visible widget as its view: GetLines goes through the control, the
    // commands of this window mostly through m_richEdit.
    m_richEditControl = static_cast<vcl::RichEditControl *>(richEditClass->newInstance(this));
    m_richEditControl->setParentWindow(this);
    m_richEditControl->setView(m_richEdit);
    QFont textFont(QStringLiteral("Arial"));
    textFont.setPointSize(12);
    m_richEdit->document()->setDefaultFont(textFont);
    m_richEdit->setLineWrapMode(QTextEdit::WidgetWidth);
    m_richEdit->setTabChangesFocus(false);
    m_richEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_richEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The free strip beside the text comes from SetTextMargins below; a document margin would add
    // to it.
    m_richEdit->document()->setDocumentMargin(0);
    // setBullets gives its lists an indent of 1, and Qt draws that as one indent width, so this
    // value sets how far in the bullets stand.
    m_richEdit->document()->setIndentWidth(kBulletIndent);
    m_richEdit->SetTextMargins(kTextMargin, kTextMargin);
    vcl::richtext::installPictureHandler(*m_richEdit->document());
    layout->addWidget(m_richEdit, 1);
    m_frame->setCentralWidget(central);
    setFocusProxy(m_richEdit);

    QTextDocument *document = m_richEdit->document();
    // The three signals can come apart: setModified alone changes the modified mark, and
    // clearUndoRedoStacks alone can change whether Undo is possible. RichEditChange reads the
    // whole state anew whichever of them arrives.
    connect(document, &QTextDocument::contentsChanged, this, [this] { vcl::guarded([this] { RichEditChange(); }); });
    connect(document, &QTextDocument::modificationChanged, this, [this] { vcl::guarded([this] { RichEditChange(); }); });
    connect(document, &QTextDocument::undoAvailable, this, [this] { vcl::guarded([this] { RichEditChange(); }); });
    // Undo and redo change the text's format without moving the caret, so the caret's signals
    // never come: the tool bar follows any change of the text, once the change is done (a text
    // being loaded changes thousands of times).
    connect(document, &QTextDocument::contentsChange, this, [this] { followTextChange(); });
    // Caret moves and selection changes have separate signals. The enabling of Cut and Copy hangs
    // on the selection, the ruler and the buttons on the caret's place.
    connect(m_richEdit, &QTextEdit::cursorPositionChanged, this, [this] { vcl::guarded([this] { SelectionChange(); }); });
    connect(m_richEdit, &QTextEdit::selectionChanged, this, [this] { vcl::guarded([this] { SelectionChange(); }); });

    QStatusBar *status = m_frame->statusBar();
    status->setObjectName(QStringLiteral("StatusBar"));
    status->setSizeGripEnabled(false);
    // The order matters: UpdateCaretStatus writes to panel 0 and ShowModifiedStatus to panel 1.
    const int widths[] = {120, 60, 50};
    for (int i = 0; i < 3; ++i) {
        auto *panel = new QLabel(status);
        panel->setFixedWidth(widths[i]);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        if (i == 1)
            panel->setAlignment(Qt::AlignCenter);
        status->addWidget(panel);
        m_statusPanels.append(panel);
    }
}

// The name becomes the key in m_actions through which the rest of the window finds the action,
// mostly without testing for null. Two actions of one name would leave just the later one to be
// found.
QAction *TppRTFEditor::addAction(const char *aName, const QString &aGlyph, std::function<void()> aHandler)
{
    auto *action = new QAction(m_frame);
    action->setObjectName(QString::fromLatin1(aName));
    if (!aGlyph.isEmpty())
        action->setIcon(QIcon(ppLoadGlyph(aGlyph)));
    // Without a handler the action is left for the caller to connect, as the style buttons do.
    if (aHandler)
        connect(action, &QAction::triggered, this, [handler = std::move(aHandler)] { vcl::guarded(handler); });
    m_actions.insert(action->objectName(), action);
    return action;
}

void TppRTFEditor::buildMenu()
{
    const QHash<QString, std::function<void()>> handlers = {
        {QStringLiteral("FileNewItem"), [this] { FileNew(); }},
        {QStringLiteral("FileOpenItem"), [this] { FileOpen(); }},
        {QStringLiteral("FileSaveAsItem"), [this] { FileSaveAs(); }},
        {QStringLiteral("FilePrintItem"), [this] { FilePrint(); }},
        {QStringLiteral("FileExitItem"), [this] { FileExit(); }},
        {QStringLiteral("EditUndoItem"), [this] { EditUndo(); }},
        {QStringLiteral("EditCutItem"), [this] { EditCut(); }},
        {QStringLiteral("EditCopyItem"), [this] { EditCopy(); }},
        {QStringLiteral("EditPasteItem"), [this] { EditPaste(); }},
        {QStringLiteral("EditFontItem"), [this] { SelectFont(); }},
        {QStringLiteral("EditInsertFieldItem"), [this] { EditInsertFieldItemClick(); }},
    };
    QMenuBar *bar = m_frame->menuBar();
    bar->setObjectName(QStringLiteral("MainMenu"));
    QHash<QString, QMenu *> menus;
    for (const RichMenuEntry &entry : kRichMenu) {
        const QString name = QString::fromLatin1(entry.name);
        // A row without a parent is a menu of the bar. Its menu action is kept under the row's
        // name so that LanguageChanged can set the title like an item's text.
        if (!*entry.menu) {
            QMenu *menu = bar->addMenu(QString());
            menu->setObjectName(name);
            menus.insert(name, menu);
            m_actions.insert(name, menu->menuAction());
            continue;
        }
        QMenu *menu = menus.value(QString::fromLatin1(entry.menu));
        if (name == QLatin1String("-")) {
            menu->addSeparator();
            continue;
        }
        QAction *item = addAction(entry.name, QString(), handlers.value(name));
        if (*entry.shortcut)
            item->setShortcut(QKeySequence(QString::fromLatin1(entry.shortcut)));
        // The menu hints stay as they are in every language; the status bar shows them.
        item->setStatusTip(QString::fromLatin1(entry.hint));
        menu->addAction(item);
    }
}

void TppRTFEditor::buildToolBar()
{
    m_toolBar = new QToolBar(m_frame);
    m_toolBar->setObjectName(QStringLiteral("ToolBar"));
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->setIconSize(QSize(16, 16));
    m_frame->addToolBar(Qt::TopToolBarArea, m_toolBar);

    m_toolBar->addAction(addAction("OpenButton", QStringLiteral("PPOPEN"), [this] { FileOpen(); }));
    m_toolBar->addAction(addAction("SaveButton", QStringLiteral("PPSAVE"), [this] { FileSaveAs(); }));
    m_toolBar->addAction(addAction("PrintButton", QStringLiteral("PPPRINT"), [this] { FilePrint(); }));
    m_toolBar->addSeparator();
    m_toolBar->addAction(addAction("UndoButton", QStringLiteral("PPUNDO"), [this] { EditUndo(); }));
    m_toolBar->addAction(addAction("CutButton", QStringLiteral("PPCUT"), [this] { EditCut(); }));
    m_toolBar->addAction(addAction("CopyButton", QStringLiteral("PPCOPY"), [this] { EditCopy(); }));
    m_toolBar->addAction(addAction("PasteButton", QStringLiteral("PPPASTE"), [this] { EditPaste(); }));
    m_toolBar->addSeparator();

    m_fontNameBox = new TppFontComboBox(m_toolBar);
    m_fontNameBox->setObjectName(QStringLiteral("FontNameBox"));
    m_fontNameBox->setFixedWidth(112);
    // Asked through a callback, so the printer is that of the report set at the time of asking;
    // the answer is null when there is no report.
    m_fontNameBox->OnGetPrinter = [this](TppFontComboBox *, TppCustomPrinter *&aPrinter) { aPrinter = fontPrinter(); };
    // textActivated comes from the user's choice and not from a change made by code, so
    // SelectionChange can show another font name without applying it.
    connect(m_fontNameBox, &QComboBox::textActivated, this, [this] { vcl::guarded([this] { FontNameChange(); }); });
    m_toolBar->addWidget(m_fontNameBox);
    m_toolBar->addSeparator();

    // The size is taken when the edit is done (Enter, leaving the box, the arrows), never on a
    // keystroke: emptying the box to type a new size must not apply anything. Sizes start at 1.
    m_fontSize = new QSpinBox(m_toolBar);
    m_fontSize->setObjectName(QStringLiteral("FontSize"));
    m_fontSize->setRange(1, kMaxFontSize);
    m_fontSize->setKeyboardTracking(false);
    m_fontSize->setFixedWidth(48);
    connect(m_fontSize, &QSpinBox::valueChanged, this, [this] { vcl::guarded([this] { FontSizeChange(); }); });
    m_toolBar->addWidget(m_fontSize);

    // Qt switches a checkable action over before it sends triggered, so the handlers connected
    // below read the new state from isChecked.
    auto styleButton = [this](const char *aName, const char *aGlyph) {
        QAction *action = addAction(aName, QString::fromLatin1(aGlyph), nullptr);
        action->setCheckable(true);
        m_toolBar->addAction(action);
        return action;
    };
    QAction *bold = styleButton("BoldButton", "PPBOLD");
    QAction *italic = styleButton("ItalicButton", "PPITALIC");
    QAction *underline = styleButton("UnderlineButton", "PPUNDERLINE");
    connect(bold, &QAction::triggered, this, [this, bold] {
        vcl::guarded([&] {
            // Both formats carry the one property alone. Merging them leaves size, font and other
            // styles of a mixed selection as they are.
            QTextCharFormat down, up;
            down.setFontWeight(QFont::Bold);
            up.setFontWeight(QFont::Normal);
            applyStyle(bold, down, up);
        });
    });
    connect(italic, &QAction::triggered, this, [this, italic] {
        vcl::guarded([&] {
            QTextCharFormat down, up;
            down.setFontItalic(true);
            up.setFontItalic(false);
            applyStyle(italic, down, up);
        });
    });
    connect(underline, &QAction::triggered, this, [this, underline] {
        vcl::guarded([&] {
            QTextCharFormat down, up;
            down.setFontUnderline(true);
            up.setFontUnderline(false);
            applyStyle(underline, down, up);
        });
    });
    m_toolBar->addSeparator();

    auto *alignGroup = new QActionGroup(m_frame);
    // Checking one button unchecks the other two, so SelectionChange only needs to check the one
    // that applies.
    alignGroup->setExclusive(true);
    const std::pair<const char *, Qt::Alignment> aligns[] = {
        {"LeftAlign", Qt::AlignLeft}, {"CenterAlign", Qt::AlignHCenter}, {"RightAlign", Qt::AlignRight}};
    // Runs parallel to aligns: glyph and alignment are matched by index.
    const char *glyphs[] = {"PPALIGNLEFT", "PPALIGNCENTER", "PPALIGNRIGHT"};
    for (int i = 0; i < 3; ++i) {
        QAction *action = styleButton(aligns[i].first, glyphs[i]);
        alignGroup->addAction(action);
        const Qt::Alignment alignment = aligns[i].second;
        connect(action, &QAction::triggered, this, [this, alignment] { vcl::guarded([&] { AlignButtonClick(alignment); }); });
    }
    m_toolBar->addSeparator();
    QAction *bullets = styleButton("BulletsButton", "PPBULLETS");
    connect(bullets, &QAction::triggered, this, [this] { vcl::guarded([this] { BulletsButtonClick(); }); });


    m_actions.value(QStringLiteral("UndoButton"))->setEnabled(false);
}

// ---- language and state shown -------------------------------------------------------------------------

void TppRTFEditor::LanguageChanged()
{
    setCaption(ppLoadStr(kCaptionText));
    // Separators have no action and are passed over. This is also where the items get their first
    // text, as buildMenu makes them without one.
    for (const RichMenuEntry &entry : kRichMenu)
        if (QAction *item = m_actions.value(QString::fromLatin1(entry.name)))
            item->setText(ppLoadStr(entry.text));
    for (const ButtonEntry &entry : kButtons)
        if (QAction *button = m_actions.value(QString::fromLatin1(entry.name)))
            button->setToolTip(ppLoadStr(entry.hint));
    m_fontNameBox->setToolTip(ppLoadStr(kRichFontNameHint));
    m_fontSize->setToolTip(ppLoadStr(kRichFontSizeHint));
    // The caret text contains translated words, so it must be put together again.
    UpdateCaretStatus();
}

QAction *TppRTFEditor::Action(const QString &aName) const { return m_actions.value(aName); }

QLabel *TppRTFEditor::StatusPanel(int aIndex) const { return m_statusPanels.value(aIndex); }

vcl::RichEditLines *TppRTFEditor::GetLines() { return ppGetRichEditLines(m_richEditControl); }

// The full name is kept for the print job and for the questions about changes, while the caption
// shows the last part: "/home/docs/letter.rtf" shows as "letter.rtf".
void TppRTFEditor::SetCurrentFile(const QString &aFileName)
{
    m_currentFile = aFileName;
    setCaption(ppLoadStr(kCaptionText) + QStringLiteral(": ") + QFileInfo(aFileName).fileName());
}

void TppRTFEditor::ShowModifiedStatus(bool aModified)
{
    m_statusPanels[1]->setText(aModified ? ppLoadStr(kModifiedText) : QString());
}

void TppRTFEditor::RichEditChange()
{
    ShowModifiedStatus(m_richEdit->document()->isModified());
    const bool canUndo = m_richEdit->document()->isUndoAvailable();
    m_actions.value(QStringLiteral("UndoButton"))->setEnabled(canUndo);
    m_actions.value(QStringLiteral("EditUndoItem"))->setEnabled(canUndo);
}

QPoint TppRTFEditor::CaretLineColumn() const
{
    // Lines as the window shows them: a paragraph wrapped into three lines counts three, and the
    // column counts from the start of the display line, as the platform's rich edit counts them.
    const QTextCursor cursor = m_richEdit->textCursor();
    // With a selection the place reported is its start, whichever end the caret is at.
    const int start = cursor.selectionStart();
    QTextDocument *document = m_richEdit->document();
    const QTextBlock caretBlock = document->findBlock(start);
    // Asking for the block's rectangle lays the text out up to it.
    document->documentLayout()->blockBoundingRect(caretBlock);
    int line = 0;
    for (QTextBlock b = document->begin(); b.isValid() && b != caretBlock; b = b.next())
        line += std::max(1, b.layout() ? b.layout()->lineCount() : 1);
    int lineStart = caretBlock.position();
    if (QTextLayout *layout = caretBlock.layout(); layout && layout->lineCount() > 0) {
        // The layout counts positions from the start of its paragraph, so the paragraph's position
        // in the document is taken off.
        const QTextLine textLine = layout->lineForTextPosition(start - caretBlock.position());
        if (textLine.isValid()) {
            line += textLine.lineNumber();
            lineStart += textLine.textStart();
        }
    }
    // The column goes into x and the line into y, both counted from 1: position 47 on a display
    // line that starts at 40 is column 8.
    return QPoint(start - lineStart + 1, line + 1);
}

void TppRTFEditor::UpdateCaretStatus()
{
    const QPoint at = CaretLineColumn();
    m_statusPanels[0]->setText(ppCaretStatusText(at.y(), at.x()));
    const bool selected = m_richEdit->textCursor().hasSelection();
    for (const char *name : {"CopyButton", "EditCopyItem", "CutButton", "EditCutItem"})
        m_actions.value(QString::fromLatin1(name))->setEnabled(selected);
}

void TppRTFEditor::UpdatePasteState()
{
    const bool canPaste = m_richEdit->canPaste();
    m_actions.value(QStringLiteral("PasteButton"))->setEnabled(canPaste);
    m_actions.value(QStringLiteral("EditPasteItem"))->setEnabled(canPaste);
}

void TppRTFEditor::followTextChange()
{
    // One waiting call stands for the changes that come before it runs, so a load that changes the
    // text a thousand times costs one refresh.
    if (m_followPending)
        return;
    m_followPending = true;
    // A delay of 0 runs the call when control is back in the event loop, after the change is
    // complete. With this window as context, Qt drops the call if the window is destroyed first.
    QTimer::singleShot(0, this, [this] {
        vcl::guarded([this] {
            // Cleared before the refresh, so that a failure in it does not stop later changes from
            // being followed.
            m_followPending = false;
            if (!(componentState() & vcl::csDestroying))
                SelectionChange();
        });
    });
}

void TppRTFEditor::SelectionChange()
{
    m_updating = true;
    // Clears m_updating on the way out even when an exception leaves the method. If the flag
    // stayed set, the handlers for style, font, alignment and bullets would ignore the user from
    // then on.
    struct Reset
    {
        bool &flag;
        ~Reset() { flag = false; }
    } reset{m_updating};

    const vcl::ParaAttributes paragraph = vcl::paraAttributes(m_richEdit->textCursor().blockFormat());
    // Must use the same ruler width as RightIndMouseUp, or the right marker would jump when it is
    // let go.
    const TppIndentMarkerLefts lefts = ppIndentMarkerLefts(paragraph.firstIndent, paragraph.leftIndent,
                                                           paragraph.rightIndent, m_ruler->contentsRect().width());
    m_firstInd->move(lefts.first, m_firstInd->y());
    m_leftInd->move(lefts.left, m_leftInd->y());
    m_rightInd->move(lefts.right, m_rightInd->y());

    const vcl::TextAttributes text = vcl::textAttributes(selectionFormat(*m_richEdit));
    m_actions.value(QStringLiteral("BoldButton"))->setChecked(text.style.contains(vcl::fsBold));
    m_actions.value(QStringLiteral("ItalicButton"))->setChecked(text.style.contains(vcl::fsItalic));
    m_actions.value(QStringLiteral("UnderlineButton"))->setChecked(text.style.contains(vcl::fsUnderline));
    m_actions.value(QStringLiteral("BulletsButton"))->setChecked(paragraph.numbering == vcl::Numbering::Bullet);
    {
        // A changed value would otherwise send valueChanged. The box shows whole points, so 10.5
        // appears as 11; were that to reach FontSizeChange, moving the caret would resize the
        // text.
        const QSignalBlocker block(m_fontSize);
        m_fontSize->setValue(int(std::lround(text.size)));
    }
    {
        const QSignalBlocker block(m_fontNameBox);
        m_fontNameBox->SelectFontName(text.name);
    }
    // An alignment other than right or centred shows as left.
    const char *align = paragraph.alignment == vcl::ParaAlignment::Right    ? "RightAlign"
                        : paragraph.alignment == vcl::ParaAlignment::Center ? "CenterAlign"
                                                                            : "LeftAlign";
    // setChecked does not send triggered, so AlignButtonClick does not run.
    m_actions.value(QString::fromLatin1(align))->setChecked(true);
    UpdateCaretStatus();
}

// ---- showing and closing ------------------------------------------------------------------------------

void TppRTFEditor::doShow()
{
    // The caller has loaded the component's text: that is the starting point, not a change, and
    // Undo must not take it away.
    afterLoad();
    QTextDocument *document = m_richEdit->document();
    // Comes after afterLoad, so that neither the loading nor the bullet lists can be undone.
    document->clearUndoRedoStacks();
    m_richEdit->moveCursor(QTextCursor::Start);
    UpdateCaretStatus();
    m_richEdit->setFocus();
    UpdatePasteState();
    // From here on the flag tells whether the text differs from the one the window was shown with.
    // closeQuery closes without a question while it is false.
    document->setModified(false);
    // Called directly because the document signals the flag only when it changes, and it may have
    // been false already.
    RichEditChange();
    SelectionChange();
    inherited::doShow();
}

void TppRTFEditor::activate()
{
    // Read at each activation, so a value set after create still takes effect.
    m_actions.value(QStringLiteral("EditInsertFieldItem"))->setEnabled(MailMerge);
    inherited::activate();
}

void TppRTFEditor::resizeEvent(QResizeEvent *aEvent)
{
    inherited::resizeEvent(aEvent);
    // Resizing wraps the lines anew and so can change the caret's line and column. While the
    // window is being destroyed the controls must be left alone.
    if (!(componentState() & vcl::csDestroying))
        vcl::guarded([this] { SelectionChange(); });
}

bool TppRTFEditor::closeQuery()
{
    if (!inherited::closeQuery())
        return false;
    if (!m_richEdit->document()->isModified())
        return true;
    // UI text 355 names no file: the name given does not show.
    const QString text = ppFormat(ppConvertTagsToFormat(ppLoadStr(kCloseText)), {m_currentFile});
    // Nothing is stored here: Yes leaves as mrOk and No as mrIgnore, and acting on it is up to the
    // caller. Cancel keeps the window open and the modal result untouched.
    switch (vcl::messageDlg(text, vcl::mtConfirmation, {vcl::mbYes, vcl::mbNo, vcl::mbCancel})) {
    case vcl::mrYes:
        setModalResult(vcl::mrOk);
        return true;
    case vcl::mrNo:
        setModalResult(vcl::mrIgnore);
        return true;
    default:
        return false;
    }
}

void TppRTFEditor::FileExit() { closeForm(); }

// ---- files ----------------------------------------------------------------------------------------

bool TppRTFEditor::AskSaveChanges()
{
    // True means that the text may be replaced. An unmodified text is given up without a question.
    if (!m_richEdit->document()->isModified())
        return true;
    const QString text = ppFormat(ppConvertTagsToFormat(ppLoadStr(kAskSaveText)), {m_currentFile});
    switch (vcl::messageDlg(text, vcl::mtConfirmation, {vcl::mbYes, vcl::mbNo, vcl::mbCancel})) {
    case vcl::mrYes:
        // Only a save that happened lets the command replace the text.
        return FileSaveAs();
    case vcl::mrNo:
        return true;
    default:
        return false;
    }
}

void TppRTFEditor::afterLoad()
{
    // A text just read marks bullets by a paragraph property alone; the lists that make them
    // visible are built here.
    showBullets();
    m_fontNameBox->RefreshFonts();
}

void TppRTFEditor::LoadDocument(const QString &aFileName)
{
    vcl::MemoryStream file;
    file.loadFromFile(aFileName);
    const QByteArray bytes = file.bytes();
    QTextDocument *document = m_richEdit->document();
    // The content decides, not the file's extension: a .txt file that holds RTF is read as RTF.
    const bool rtf = vcl::isRtf(bytes);
    QString text;
    if (!rtf) {
        // Text files on this system are mostly UTF-8; older ones are in the program's code page.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        text = utf8.decode(bytes);
        // A failed decoding must leave text null, not merely empty, since isNull is what sends the
        // bytes to the code page branch below. An empty file is let through separately by the test
        // on bytes.
        if (utf8.hasError())
            text.clear();
    }
    if (rtf) {
        // Read once aside first: a file that is not readable RTF leaves the text as it was.
        QTextDocument probe;
        vcl::readRtf(bytes, probe);
        vcl::readRtf(bytes, *document);
    } else if (!text.isNull() || bytes.isEmpty()) {
        // A byte order mark at the start is not part of the text.
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        vcl::readPlainText(text, *document);
    } else {
        vcl::readRtf(bytes, *document); // the code page's plain text
    }
    afterLoad();
    m_richEdit->moveCursor(QTextCursor::Start);
    SetCurrentFile(aFileName);
    m_richEdit->setFocus();
    // Modified here means different from the text the window was opened with, not from the file,
    // so a file just loaded counts as a change and closeQuery asks about it.
    document->setModified(true);
    ShowModifiedStatus(true);
    SelectionChange();
}

void TppRTFEditor::FileNew()
{
    if (!AskSaveChanges())
        return;
    SetCurrentFile(kUntitled);
    // QTextEdit's clear also drops the undo history, so the text that was there cannot be brought
    // back with Undo.
    m_richEdit->clear();
    // The emptied text counts as a change to the component's text, as in LoadDocument.
    m_richEdit->document()->setModified(true);
    ShowModifiedStatus(true);
    SelectionChange();
}

void TppRTFEditor::FileOpen()
{
    // Asked before the file dialog opens. Cancelling that dialog afterwards leaves the text as it
    // was.
    if (!AskSaveChanges())
        return;
    vcl::FileDialogRequest request;
    request.filter = kFileFilter;
    request.defaultExt = QStringLiteral("RTF");
    request.initialDir = vcl::Application::exeFolder();
    request.options = {vcl::ofHideReadOnly, vcl::ofFileMustExist, vcl::ofPathMustExist, vcl::ofEnableSizing};
    vcl::FileDialogResult result;
    if (!vcl::ModalRunner::current().fileDialog(request, result) || result.fileName.isEmpty())
        return;
    LoadDocument(result.fileName);
}

bool TppRTFEditor::FileSaveAs()
{
    vcl::FileDialogRequest request;
    request.save = true;
    request.filter = kFileFilter;
    request.defaultExt = QStringLiteral("RTF");
    request.initialDir = vcl::Application::exeFolder();
    request.options = {vcl::ofHideReadOnly, vcl::ofPathMustExist, vcl::ofEnableSizing};
    vcl::FileDialogResult result;
    // False tells AskSaveChanges that nothing was saved, and the command that was about to replace
    // the text then stops.
    if (!vcl::ModalRunner::current().fileDialog(request, result) || result.fileName.isEmpty())
        return false;
    const QString name = result.fileName;
    // No and Cancel both end the save here; the file dialog is not shown again.
    if (QFileInfo::exists(name)) {
        const QString text = ppFormat(ppConvertTagsToFormat(ppLoadStr(kOverwriteText)), {name});
        if (vcl::messageDlg(text, vcl::mtConfirmation, {vcl::mbYes, vcl::mbNo, vcl::mbCancel}) != vcl::mrYes)
            return false;
    }
    // Either sign is enough: "letter.txt" under the RTF filter and "letter.rtf" under the text
    // filter are both written as plain text.
    const bool plain = result.filterIndex == kTextFilterIndex || name.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive);
    // Plain text loses the formatting. It is written as UTF-8, the encoding LoadDocument tries
    // first.
    const QByteArray bytes = plain ? m_richEdit->document()->toPlainText().toUtf8() : vcl::writeRtf(*m_richEdit->document());
    // Written aside and renamed over the old file: a failed write leaves it whole.
    vcl::MemoryStream(bytes).saveToFile(name);
    // The modified flag is left as it is, because saving to a file does not hand the text to the
    // component; closeQuery still asks.
    SetCurrentFile(name);
    return true;
}

void TppRTFEditor::FilesDropped(const QStringList &aFileNames)
{
    // Tested before the question about changes, so a drop without a usable name does not trouble
    // the user.
    if (aFileNames.isEmpty() || aFileNames.first().isEmpty())
        return;
    if (!AskSaveChanges())
        return;
    // The first file replaces the text; further ones in the same drop are ignored.
    LoadDocument(aFileNames.first());
}

TppCustomPrinter *TppRTFEditor::fontPrinter() const { return Report() ? Report()->Printer() : nullptr; }

// ---- editing ----------------------------------------------------------------------------------------

void TppRTFEditor::EditUndo() { m_richEdit->undo(); }
void TppRTFEditor::EditCut() { m_richEdit->cut(); }
void TppRTFEditor::EditCopy() { m_richEdit->copy(); }
void TppRTFEditor::EditPaste() { m_richEdit->paste(); }

void TppRTFEditor::mergeFormat(const QTextCharFormat &aFormat)
{
    // With a selection this formats the selected text; without one it sets the format for what is
    // typed next.
    m_richEdit->mergeCurrentCharFormat(aFormat);
    // Without a selection the document does not change and no signal comes, so the buttons must be
    // refreshed here.
    SelectionChange();
}

void TppRTFEditor::applyStyle(QAction *aButton, const QTextCharFormat &aDown, const QTextCharFormat &aUp)
{
    // Set while SelectionChange is filling the controls, when a change shown must not go back into
    // the text.
    if (m_updating)
        return;
    mergeFormat(aButton->isChecked() ? aDown : aUp);
}

void TppRTFEditor::FontSizeChange()
{
    if (m_updating)
        return;
    // The box itself refuses sizes below 1 and what is not a number; an empty box keeps its value.
    QTextCharFormat format;
    format.setFontPointSize(m_fontSize->value());
    mergeFormat(format);
}

void TppRTFEditor::FontNameChange()
{
    if (m_updating)
        return;
    const vcl::Font *font = m_fontNameBox->GetFont();
    const QString name = font->name().trimmed();
    if (name.isEmpty())
        return;
    QTextCharFormat format;
    const QString mapped = vcl::mapFontFamily(name);
    // The chosen name stays first, so it remains the font's name in the text; the mapped family
    // follows as the one to fall back on.
    format.setFontFamilies(mapped == name ? QStringList{name} : QStringList{name, mapped});
    if (font->charset() != vcl::DEFAULT_CHARSET)
        format.setProperty(vcl::richtext::CharsetProperty, int(font->charset()));
    mergeFormat(format);
}

void TppRTFEditor::AlignButtonClick(Qt::Alignment aAlignment)
{
    if (m_updating)
        return;
    QTextBlockFormat format;
    format.setAlignment(aAlignment);
    // textCursor returns a copy, but formatting through it changes the document itself. All
    // paragraphs the selection touches get the alignment.
    m_richEdit->textCursor().mergeBlockFormat(format);
    SelectionChange();
}

void TppRTFEditor::setBullets(const QTextCursor &aCursor, bool aOn)
{
    // The stored text knows bullets as a paragraph mark only; the editor's own layout shows them
    // as a list of its own, indented as far as the range engine indents them.
    QTextDocument *document = m_richEdit->document();
    QTextCursor cursor = aCursor;
    // Makes the whole change one undo step. The loop must reach endEditBlock below, so it has no
    // early return.
    cursor.beginEditBlock();
    QTextList *list = nullptr;
    const int end = cursor.selectionEnd();
    // The end is included: a selection that stops right at the start of a paragraph still takes
    // that paragraph in. showBullets relies on this.
    for (QTextBlock b = document->findBlock(cursor.selectionStart()); b.isValid() && b.position() <= end; b = b.next()) {
        if (QTextList *old = b.textList())
            old->remove(b);
        QTextCursor at(b);
        // Read after the removal from the old list, because that removal rewrites the paragraph's
        // format.
        QTextBlockFormat format = at.blockFormat();
        // An invalid QVariant removes the property, so a paragraph without a bullet carries no
        // mark at all.
        format.setProperty(vcl::richtext::BulletProperty, aOn ? QVariant(true) : QVariant());
        // Taking a paragraph out of a list adds the list's indent to its own. Without this reset
        // it would stand further in after each switching.
        format.setIndent(0);
        format.clearProperty(QTextFormat::ObjectIndex);
        // Sets the format whole, where a merge could not take properties away.
        at.setBlockFormat(format);
        if (!aOn)
            continue;
        // The first paragraph makes the list and the later ones join it, so the selection becomes
        // one list and not one per paragraph.
        if (list) {
            list->add(b);
            continue;
        }
        QTextListFormat listFormat;
        listFormat.setStyle(QTextListFormat::ListDisc);
        listFormat.setIndent(1);
        // createList also puts the cursor's own paragraph into the new list.
        list = at.createList(listFormat);
    }
    cursor.endEditBlock();
}

void TppRTFEditor::BulletsButtonClick()
{
    if (m_updating)
        return;
    setBullets(m_richEdit->textCursor(), m_actions.value(QStringLiteral("BulletsButton"))->isChecked());
    SelectionChange();
}

void TppRTFEditor::showBullets()
{
    QTextDocument *document = m_richEdit->document();
    const bool undo = document->isUndoRedoEnabled();
    const bool modified = document->isModified();
    // Building the lists is display work and must not become a step the user can undo. Switching
    // undo off also clears the history.
    document->setUndoRedoEnabled(false);
    for (QTextBlock b = document->begin(); b.isValid(); b = b.next()) {
        // Paragraphs already in a list are left out, so a second call finds nothing to do.
        if (!b.blockFormat().property(vcl::richtext::BulletProperty).toBool() || b.textList())
            continue;
        // A run of bulleted paragraphs becomes one list.
        QTextCursor run(b);
        QTextBlock last = b;
        while (last.next().isValid() && last.next().blockFormat().property(vcl::richtext::BulletProperty).toBool())
            last = last.next();
        // The selection ends at the start of the last paragraph, which is enough for setBullets:
        // paragraphs at 0, 8 and 15 give a selection from 0 to 15.
        run.setPosition(last.position(), QTextCursor::KeepAnchor);
        setBullets(run, true);
        // The loop goes on behind the run just handled.
        b = last;
    }
    document->setUndoRedoEnabled(undo);
    // Setting block formats marks the document modified, so the earlier state is put back.
    document->setModified(modified);
}

void TppRTFEditor::SelectFont()
{
    const vcl::TextAttributes text = vcl::textAttributes(selectionFormat(*m_richEdit));
    vcl::FontDialogRequest request;
    request.font = QFont(text.name.isEmpty() ? QStringLiteral("Arial") : text.name);
    request.font.setPointSizeF(text.size);
    request.font.setBold(text.style.contains(vcl::fsBold));
    request.font.setItalic(text.style.contains(vcl::fsItalic));
    request.font.setUnderline(text.style.contains(vcl::fsUnderline));
    request.font.setStrikeOut(text.style.contains(vcl::fsStrikeOut));
    // The dialog needs a real colour, so the window text colour is shown to it as black. If black
    // comes back, no colour is applied.
    request.color = text.color == vcl::clWindowText ? QColor(Qt::black) : vcl::toQColor(text.color);
    vcl::FontDialogResult result;
    const bool accepted = vcl::ModalRunner::current().fontDialog(request, result);
    // The text gets the focus back whether or not the dialog was accepted.
    m_richEdit->setFocus();
    if (!accepted)
        return;
    QTextCharFormat format;
    const QString name = result.font.family();
    const QString mapped = vcl::mapFontFamily(name);
    format.setFontFamilies(mapped == name ? QStringList{name} : QStringList{name, mapped});
    // QFont reports -1 for a font sized in pixels; the text then keeps its size.
    if (result.font.pointSizeF() >= 1)
        format.setFontPointSize(result.font.pointSizeF());
    // The four styles are set on or off outright, so a selection of mixed styles comes out
    // uniform, unlike with the buttons.
    format.setFontWeight(result.font.bold() ? QFont::Bold : QFont::Normal);
    format.setFontItalic(result.font.italic());
    format.setFontUnderline(result.font.underline());
    format.setFontStrikeOut(result.font.strikeOut());
    // A colour left as it was stays what the text had, the window text colour included.
    if (result.color.isValid() && result.color.rgb() != request.color.rgb())
        format.setForeground(result.color);
    mergeFormat(format);
}

TppCustomMailMergeDialog *TppRTFEditor::GetInsertFieldDialog()
{
    // The dialog is kept until the window is destroyed. Its language and field list are set once,
    // when it is made.
    if (m_insertFieldDialog)
        return m_insertFieldDialog;
    m_insertFieldDialog = ppMakeForm<TppCustomMailMergeDialog>(nullptr);
    if (!m_insertFieldDialog)
        return nullptr;
    m_insertFieldDialog->SetLanguageIndex(LanguageIndex());
    vcl::StringList fields;
    // Without a report, or with one of another type, the cast gives null and the dialog is shown
    // with an empty list.
    if (auto *report = dynamic_cast<TppReportIntf *>(Report()))
        if (TppDataPipeline *pipeline = report->GetDataPipeline())
            pipeline->GetFieldAliases(fields);
    m_insertFieldDialog->SetFieldList(fields);
    return m_insertFieldDialog;
}

void TppRTFEditor::EditInsertFieldItemClick()
{
    TppCustomMailMergeDialog *dialog = GetInsertFieldDialog();
    if (!dialog || dialog->showModal() != vcl::mrOk)
        return;
    // No field chosen: an empty tag "<>" would only print as it stands.
    const QString field = dialog->GetFieldName();
    if (field.isEmpty())
        return;
    // Replaces the selection, if there is one. The field "City" goes in as "<City>".
    m_richEdit->textCursor().insertText(QLatin1Char('<') + field + QLatin1Char('>'));
    m_richEdit->setFocus();
}

void TppRTFEditor::FilePrint()
{
    TppProducer *report = Report();
    if (!report)
        return;
    // A printer of its own, set up as the report's: choosing another printer or more copies here
    // leaves the report's setup as it is.
    TppPrinter printer;
    printer.SetPrinterSetup(report->PrinterSetup());
    auto freeRequest = [](TppPageRequest *aRequest) { aRequest->free(); };
    std::unique_ptr<TppPageRequest, decltype(freeRequest)> request(vcl::make<TppPageRequest>(), freeRequest);
    // If no dialog comes back, printing goes on without asking, with the printer setup copied
    // above and the page request as it was made.
    TppFormHolder<TppCustomPrintDialog> dialog(ppMakeForm<TppCustomPrintDialog>(nullptr));
    if (dialog) {
        dialog->SetReport(report);
        dialog->SetLanguageIndex(LanguageIndex());
        dialog->DeviceType = QStringLiteral("Printer");
        dialog->Printer = &printer;
        dialog->SetPageRequest(request.get());
        dialog->Init();
        if (dialog->showModal() != vcl::mrOk)
            return;
    }
    if (!printer.GetDC())
        return;

    // The text is laid out into the sheet less an inch on each side; each page goes on from the
    // first character the page before could not hold.
    // The text is printed from a hidden rich edit of the report's class, as the report prints rich text.
    vcl::RichEditControl *hidden = ppCreateHiddenRichEdit(nullptr);
    // Frees the control on the early return further down and on exceptions as well as at the end.
    const auto freeHidden = qScopeGuard([hidden] { hidden->free(); });
    hidden->richEdit().setRtf(vcl::writeRtf(*m_richEdit->document()));
    TppRTFEngine *engine = ppGetRTFEngine(hidden);
    const vcl::DeviceCaps caps = printer.Context()->caps();
    // Device coordinates start at the corner of the printable area, so the corner of the sheet
    // lies at minus the offsets. With offset 50, width 4960 and 600 dots per inch, the sheet
    // starts at -50 and the body at 550, 3760 wide.
    const QRect sheet(-caps.physicalOffsetX, -caps.physicalOffsetY, caps.physicalWidth, caps.physicalHeight);
    const QRect body = sheet.adjusted(caps.logPixelsX, caps.logPixelsY, -caps.logPixelsX, -caps.logPixelsY);
    // The engine measures in twips, 1440 to the inch: 3760 dots at 600 per inch are 9024.
    const QSizeF bodyTwips(body.width() * 1440.0 / caps.logPixelsX, body.height() * 1440.0 / caps.logPixelsY);
    const int last = hidden->richEdit().textLength() - 1;
    QList<int> pageStarts;
    // An empty text still gets one page, because the list is empty on the first round.
    for (int start = 0; pageStarts.isEmpty() || start < last;) {
        pageStarts.append(start);
        const int lastFitting = engine->MeasureBox(start, -1, bodyTwips).lastPos;
        // A page that holds nothing (a line taller than the page) must not make pages for ever.
        start = std::max(lastFitting + 1, start + 1);
    }
    QList<int> wanted;
    auto freePage = [](TppPage *aPage) { aPage->free(); };
    // One page object stands in for each page in turn so that the request can judge it. The
    // judgement may need the page count and the last page, so the whole text is measured
    // beforehand.
    std::unique_ptr<TppPage, decltype(freePage)> page(vcl::make<TppPage>(), freePage);
    for (int i = 0; i < pageStarts.size(); ++i) {
        page->setAbsolutePageNo(i + 1);
        page->setAbsolutePageCount(int(pageStarts.size()));
        page->setFirstPage(i == 0);
        page->setLastPage(i == pageStarts.size() - 1);
        if (request->IsRequestedPage(page.get()))
            wanted.append(i);
    }
    // Leaves before BeginDoc, so a request that matches no page starts no print job.
    if (wanted.isEmpty())
        return;

    printer.DocumentName = m_currentFile;
    printer.BeginDoc();
    // Ends the print job even when drawing a page throws. It is declared after printer and the
    // hidden control, so it runs while both still exist.
    struct EndDoc
    {
        TppPrinter &printer;
        ~EndDoc() { printer.EndDoc(); }
    } endDoc{printer};
    const int copies = std::max(1, printer.PrinterSetup()->Copies());
    // The whole set is repeated for each copy: two copies of pages 1 and 2 come out as 1, 2, 1, 2.
    for (int n = 0; n < copies; ++n)
        for (int i : std::as_const(wanted)) {
            printer.NewPage();
            vcl::Canvas &canvas = *printer.GetCanvas();
            // Must be given the same area as the measuring above, or pages would hold more or less
            // text than pageStarts assumes.
            ppGetRTFEngine(hidden)->DrawRange(canvas, canvas, pageStarts.at(i), -1, body);
            printer.EndPage();
        }
}

// ---- the ruler's markers ------------------------------------------------------------------------------

void TppRTFEditor::RulerItemMouseDown(TppIndentMarker *aMarker, int aX)
{
    // Half the width puts the marker's middle under the pointer: a marker at 40, 10 wide, pressed
    // at its x of 8 moves to 43. The release handlers use the same offset to turn the left edge
    // into a place on the ruler.
    m_dragOffset = aMarker->width() / 2;
    aMarker->move(aMarker->x() + aX - m_dragOffset, aMarker->y());
    m_dragging = true;
}

void TppRTFEditor::RulerItemMouseMove(TppIndentMarker *aMarker, int aX)
{
    // A move with another button down also arrives here, without a drag having begun.
    if (!m_dragging)
        return;
    // Kept on the ruler: a marker dragged past an end stands at that end.
    const int left = std::clamp(aMarker->x() + aX - m_dragOffset, 0, std::max(0, m_ruler->width() - aMarker->width()));
    aMarker->move(left, aMarker->y());
}

void TppRTFEditor::setIndents(int aFirstIndent, int aLeftIndent, int aRightIndent)
{
    // Points to Qt's 1/96 inch. The rich edit keeps the first line's indent and the other lines'
    // indent relative to it; neither line starts left of the text's edge.
    const int first = std::max(0, aFirstIndent);
    // The lower limit keeps the other lines at or right of the edge: a first indent of 10 with a
    // left indent of -15 is held at -10.
    const int left = std::max(-first, aLeftIndent);
    const int right = std::max(0, aRightIndent);
    QTextBlockFormat format;
    // Qt counts the other way round: its margin holds for all lines and its text indent shifts the
    // first one. First 36 and left -18 points give margin 24 and text indent 24, so the first line
    // starts at 48, which is 36 points, and the others at 24.
    format.setLeftMargin((first + left) / 0.75);
    format.setTextIndent(-left / 0.75);
    format.setRightMargin(right / 0.75);
    // Merging leaves alignment, bullets and other paragraph settings as they are, and applies to
    // all selected paragraphs.
    m_richEdit->textCursor().mergeBlockFormat(format);
}

void TppRTFEditor::FirstIndMouseUp()
{
    m_dragging = false;
    const vcl::ParaAttributes paragraph = vcl::paraAttributes(m_richEdit->textCursor().blockFormat());
    // Must be followed by a new left indent, which is relative to this value. With the markers at
    // 10 and 30 points the left indent is 20; moving the first to 18 makes it 12. The refresh that
    // followTextChange queues waits for the event loop, so the left marker has not moved yet when
    // LeftIndMouseUp reads it.
    const int first = ppFirstIndentFromMarker(m_firstInd->x(), m_dragOffset);
    setIndents(first, int(paragraph.leftIndent), int(paragraph.rightIndent));
    // The left-indent marker keeps its place on the ruler.
    LeftIndMouseUp();
}

void TppRTFEditor::LeftIndMouseUp()
{
    m_dragging = false;
    const vcl::ParaAttributes paragraph = vcl::paraAttributes(m_richEdit->textCursor().blockFormat());
    // Indents are stored divided by 0.75, so whole points may come back a hair too small. Rounding
    // restores them, where cutting could lose a point.
    const int first = int(std::lround(paragraph.firstIndent));
    setIndents(first, ppLeftIndentFromMarker(m_leftInd->x(), m_dragOffset, first), int(std::lround(paragraph.rightIndent)));
    // Puts the marker where the stored indent belongs, which can differ a little from where it was
    // let go, since indents are cut to whole points and held in range.
    SelectionChange();
}

void TppRTFEditor::RightIndMouseUp()
{
    m_dragging = false;
    const vcl::ParaAttributes paragraph = vcl::paraAttributes(m_richEdit->textCursor().blockFormat());
    setIndents(int(std::lround(paragraph.firstIndent)), int(std::lround(paragraph.leftIndent)),
               ppRightIndentFromMarker(m_rightInd->x(), m_dragOffset, m_ruler->contentsRect().width()));
    SelectionChange();
}

// ---- unit start-up ------------------------------------------------------------------------------------

void ppRichEdInitialize()
{
    // Enters the window under its base class, so code that asks for a TppCustomRTFEditor can be
    // given this one. ppRichEdFinalize removes it by the same base class.
    ppRegisterFormClass(TppCustomRTFEditor::staticClassInfo(), TppRTFEditor::staticClassInfo());
}

void ppRichEdFinalize() { ppUnRegisterFormClass(&TppCustomRTFEditor::staticClassInfo()); }
