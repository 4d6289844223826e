// designer/ppRichEd.h
#pragma once
#include "core/ppForms.h"

#include <QFrame>
#include <QHash>
#include <QStringList>
#include <QTextEdit>
#include <functional>

class QAction;
class QLabel;
class QMainWindow;
class QSpinBox;
class QToolBar;
class TppCustomPrinter;
class TppFontComboBox;
class TppRTFEditor;
namespace vcl {
class RichEditControl;
class RichEditLines;
} // namespace vcl

// ---- The ruler's arithmetic ----------------------------------------------------------------------

/// Pixels per point on the ruler: the editor's screen resolution of 96 dots per inch.
constexpr double kRulerPixelsPerPoint = 1.3333333333333333;

/// Where the three indent markers stand on the ruler (their left edges, ruler pixels), for the
/// paragraph indents in points as the rich edit gives them: the first line's indent, the indent of
/// the following lines relative to it, and the right indent. All indents 0 put the first-line and
/// left markers at 2 and the right marker at the ruler's client width - 14.
struct TppIndentMarkerLefts
{
    int first;
    int left;
    int right;
    bool operator==(const TppIndentMarkerLefts &) const = default;
};
TppIndentMarkerLefts ppIndentMarkerLefts(double aFirstIndent, double aLeftIndent, double aRightIndent,
                                         int aRulerClientWidth);
/// The indents a dropped marker stands for, in whole points (truncated towards zero). `aDragOffset`
/// is half the marker's width: the pointer's place on the marker while it was dragged.
int ppFirstIndentFromMarker(int aMarkerLeft, int aDragOffset);
/// Relative to the first line's indent `aFirstIndent`, as the rich edit keeps it.
int ppLeftIndentFromMarker(int aMarkerLeft, int aDragOffset, int aFirstIndent);
int ppRightIndentFromMarker(int aMarkerLeft, int aDragOffset, int aRulerClientWidth);

/// The line and column panel: UI text 358 ("行"), a colon, the line right-aligned in three places,
/// three blanks, UI text 359 ("列"), a colon and the column right-aligned in three places. Both
/// count from 1. The numbers are put in as text, so a translation holding '%' stays as it is.
QString ppCaretStatusText(int aLine, int aColumn);

// ---- The window ---------------------------------------------------------------------------------

/// One indent marker of the ruler: a small arrow (the first-line marker points down, the other two
/// up) that the user drags along the ruler. It tells its editor of presses, moves and releases.
class TppIndentMarker : public QWidget
{
    Q_OBJECT
public:
    enum Kind { FirstLine, LeftIndent, RightIndent };
    TppIndentMarker(Kind aKind, QWidget *aParent);
    Kind MarkerKind() const { return m_kind; }
    /// Called with the pointer's x relative to the marker.
    std::function<void(TppIndentMarker *aMarker, int aX)> OnMouseDown;
    std::function<void(TppIndentMarker *aMarker, int aX)> OnMouseMove;
    std::function<void(TppIndentMarker *aMarker)> OnMouseUp;

protected:
    void paintEvent(QPaintEvent *aEvent) override;
    void mousePressEvent(QMouseEvent *aEvent) override;
    void mouseMoveEvent(QMouseEvent *aEvent) override;
    void mouseReleaseEvent(QMouseEvent *aEvent) override;

private:
    Kind m_kind;
};

/// The ruler above the text: tick marks at the panel's tab stops, a line, and the three markers.
class TppRulerPanel : public QFrame
{
    Q_OBJECT
public:
    explicit TppRulerPanel(QWidget *aParent);
    /// Runs when the panel changes its width (the right marker follows it).
    std::function<void()> OnResize;
    QFrame *RulerLine() const { return m_line; }
    /// The tick-mark text: 100 times a tab and a bar.
    const QString &Text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *aEvent) override;
    void resizeEvent(QResizeEvent *aEvent) override;

private:
    QFrame *m_line;
    QString m_text;
};

/// The editor's text: a QTextEdit that takes files dropped on it (local files only) and hands them
/// to the editor instead of inserting their names.
class TppRTFEditorText : public QTextEdit
{
    Q_OBJECT
public:
    explicit TppRTFEditorText(TppRTFEditor *aEditor, QWidget *aParent);
    /// The formatting rectangle: `aLeft` and `aRight` pixels kept free on both sides.
    void SetTextMargins(int aLeft, int aRight);

protected:
    void dragEnterEvent(QDragEnterEvent *aEvent) override;
    void dragMoveEvent(QDragMoveEvent *aEvent) override;
    void dropEvent(QDropEvent *aEvent) override;

private:
    TppRTFEditor *m_editor;
};

/// The word-processor window in which the user edits a rich text component's text ("字处理器"):
/// a tool bar (open, save, print, undo, cut, copy, paste, font name, size, bold, italic, underline,
/// alignment, bullets), a ruler with the paragraph's three indent markers, the text,
/// and a status bar with the caret's line and column and the modified mark. The component loads
/// its RTF into RichEdit(), shows the window modally and takes the text back when it answers OK.
///
/// Closing a changed text asks UI text 355: Yes closes with OK (1), No with Ignore (5), Cancel
/// keeps the window open; an unchanged text closes with Cancel and nothing is asked. Open, New and
/// a dropped file first offer to save the changed text to a file; they go on only when the user
/// declined, or the save really happened, so that no edit is lost to a cancelled dialog.
///
/// Every message box and file dialog goes through vcl::ModalRunner. Every Qt signal and event
/// handler runs inside vcl::guarded: a file that cannot be read or written shows its error and
/// leaves the text and the file name as they were.
class TppRTFEditor : public TppCustomRTFEditor
{
    VCL_CLASS(TppRTFEditor, TppCustomRTFEditor)
public:
    void create(vcl::Component *aOwner) override;
    void destroy() override;

    QTextEdit *RichEdit() override { return m_richEdit; }
    /// The lines of the editor's rich edit (of the rich edit class in use, the platform's own in
    /// place of the report's hidden one), which show in the window.
    vcl::RichEditLines *GetLines() override;
    vcl::RichEditControl *RichEditControl() const { return m_richEditControl; }
    void LanguageChanged() override;

    // ---- the document
    const QString &CurrentFile() const { return m_currentFile; }
    /// Stores the name; the caption becomes UI text 353 + ": " + the name without its folder.
    void SetCurrentFile(const QString &aFileName);
    /// Loads an RTF or text file (a text file in UTF-8 or the program's code page), marks the
    /// text modified. A file that cannot be read or parsed raises and changes nothing.
    void LoadDocument(const QString &aFileName);
    /// Offers to save a changed text (UI text 357 with the file name): true when the caller may go
    /// on (nothing changed, No, or Yes and the text was saved); false for Cancel, and for Yes when
    /// the Save As dialog was cancelled or the overwrite question was not answered Yes.
    bool AskSaveChanges();
    /// File New: after AskSaveChanges, an empty text named "Untitled", marked modified.
    void FileNew();
    /// File Open: after AskSaveChanges, the chosen RTF or text file.
    void FileOpen();
    /// File Save As: true when the text was written. The Text Files filter or a ".txt" name writes
    /// plain text (UTF-8), anything else RTF. An existing file is replaced only after Yes to UI text
    /// 356. Saving to a file does not hand the text to the component: the modified mark stays.
    bool FileSaveAs();
    /// The registered print dialog on a printer set up as the report's (choosing another printer
    /// or copies leaves the report's setup alone); on OK the chosen pages of the text, each copy in
    /// turn, the job titled with the file name. Without a registered dialog it prints at once.
    void FilePrint();
    /// Closes the window; the closing question applies.
    void FileExit();
    /// The first of the dropped files, after AskSaveChanges; the others are ignored.
    void FilesDropped(const QStringList &aFileNames);

    // ---- editing
    void EditUndo();
    void EditCut();
    void EditCopy();
    void EditPaste();
    /// The font dialog on the selection's font; an accepted font is applied to the selection.
    void SelectFont();
    /// The field chosen in the insert-field dialog, as "<" + name + ">" in place of the selection;
    /// nothing when no field was chosen or no insert-field dialog is registered.
    void EditInsertFieldItemClick();
    /// The registered insert-field dialog, made on first use with the fields of the report's data
    /// pipeline as they are then; null when none is registered.
    TppCustomMailMergeDialog *GetInsertFieldDialog();
    /// Applies the size box's value to the selection: called when the edit in the box is done
    /// (Enter, leaving it, the arrows), never while the user types.
    void FontSizeChange();

    // ---- state shown
    /// Sets the tool bar, the ruler and the status from the selection.
    void SelectionChange();
    void UpdateCaretStatus();
    void UpdatePasteState();
    void ShowModifiedStatus(bool aModified);
    /// The caret's line (display line, counted from 1) and column (from 1).
    QPoint CaretLineColumn() const;

    // ---- the ruler's markers
    TppIndentMarker *FirstInd() const { return m_firstInd; }
    TppIndentMarker *LeftInd() const { return m_leftInd; }
    TppIndentMarker *RightInd() const { return m_rightInd; }
    TppRulerPanel *Ruler() const { return m_ruler; }
    void RulerItemMouseDown(TppIndentMarker *aMarker, int aX);
    void RulerItemMouseMove(TppIndentMarker *aMarker, int aX);
    void FirstIndMouseUp();
    void LeftIndMouseUp();
    void RightIndMouseUp();

    // ---- the controls, for the program's own tests and tools
    QAction *Action(const QString &aName) const;
    QSpinBox *FontSize() const { return m_fontSize; }
    TppFontComboBox *FontNameBox() const { return m_fontNameBox; }
    QLabel *StatusPanel(int aIndex) const;
    /// The ruler panel's text of tick marks.
    static QString RulerText();

protected:
    bool closeQuery() override;
    void doShow() override;
    void activate() override;
    void resizeEvent(QResizeEvent *aEvent) override;

private:
    void buildControls();
    void buildMenu();
    void buildToolBar();
    QAction *addAction(const char *aName, const QString &aGlyph, std::function<void()> aHandler);
    void RichEditChange();
    /// Sets the tool bar from the text at the caret once the current change of the text is done.
    void followTextChange();
    void mergeFormat(const QTextCharFormat &aFormat);
    void applyStyle(QAction *aButton, const QTextCharFormat &aDown, const QTextCharFormat &aUp);
    void FontNameChange();
    void AlignButtonClick(Qt::Alignment aAlignment);
    void BulletsButtonClick();
    void setBullets(const QTextCursor &aCursor, bool aOn);
    /// Puts the blocks that carry the bullet mark into a bulleted list, so that the editor's own
    /// layout shows them (the stored text keeps the mark alone).
    void showBullets();
    void setIndents(int aFirstIndent, int aLeftIndent, int aRightIndent);
    void afterLoad();
    TppCustomPrinter *fontPrinter() const;

    QMainWindow *m_frame = nullptr;
    QToolBar *m_toolBar = nullptr;
    TppRulerPanel *m_ruler = nullptr;
    TppIndentMarker *m_firstInd = nullptr;
    TppIndentMarker *m_leftInd = nullptr;
    TppIndentMarker *m_rightInd = nullptr;
    TppRTFEditorText *m_richEdit = nullptr;
    vcl::RichEditControl *m_richEditControl = nullptr;
    TppFontComboBox *m_fontNameBox = nullptr;
    QSpinBox *m_fontSize = nullptr;
    QList<QLabel *> m_statusPanels;
    QHash<QString, QAction *> m_actions;
    TppCustomMailMergeDialog *m_insertFieldDialog = nullptr;
    QString m_currentFile;
    bool m_updating = false;
    bool m_followPending = false;
    int m_dragOffset = 0;
    bool m_dragging = false;
};

/// Unit start-up: TppRTFEditor becomes the form of TppCustomRTFEditor; shut-down takes it back.
void ppRichEdInitialize();
void ppRichEdFinalize();
