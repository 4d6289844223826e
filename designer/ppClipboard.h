// designer/ppClipboard.h
#pragma once
#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QString>

class TppComponent;
class TppCustomReport;
class TppDataPipelineList;
class TppDesignerWindow;

/// The platform clipboard as the designer uses it: report components travel as their component
/// stream under the private format "CF_PPDATA", with the stream's size in decimal digits as plain
/// text beside it, both placed at once. Through the platform's clipboard the components reach
/// other designer windows and other running copies of the program. Tests put a fake in place.
class TppClipboardService
{
public:
    virtual ~TppClipboardService() = default;
    /// Replaces the clipboard's content with aBytes under "CF_PPDATA" and their count as text.
    virtual void Put(const QByteArray &aBytes);
    /// The "CF_PPDATA" bytes, as many as the text says but never past the block's end; empty when
    /// the clipboard holds no "CF_PPDATA". A text that is no integer raises EConvertError.
    virtual QByteArray Get() const;
    /// The clipboard holds "CF_PPDATA".
    virtual bool HasComponents() const;
    /// The clipboard holds plain text.
    virtual bool HasText() const;

    /// The service in force: the platform's clipboard unless replaced.
    static TppClipboardService &Current();
    /// Replaces the service (not owned); null restores the platform's clipboard.
    static void SetCurrent(TppClipboardService *aService);
};

/// The MIME type of "CF_PPDATA": the name the platform maps to the registered clipboard format on
/// Windows and uses as a plain MIME type elsewhere.
QString ppClipboardMimeType();
/// The byte block a clipboard reading takes: aCountText is the plain-text companion (surrounding
/// blanks allowed); the count never reaches past aBlock's end. Raises EConvertError ("'%s' is not
/// a valid integer value") for a text that is no integer.
QByteArray ppClipboardBlock(const QByteArray &aBlock, const QString &aCountText);

/// The components selected on the design surface, as the clipboard and the Edit commands use
/// them. The design surface (TppDesignSurface) is the one implementation: what the user selects
/// with the mouse is what they cut, copy and delete, and what a paste selects is what they see
/// selected. Freed components leave it by themselves.
class TppDesignSelection
{
public:
    virtual ~TppDesignSelection() = default;
    /// The selected components in selection order, the anchor (first selected) first.
    virtual QList<TppComponent *> SelectedComponents() const = 0;
    virtual void DeselectAll() = 0;
    virtual void SelectComponent(TppComponent *aComponent) = 0;
    /// Brackets many selection changes: listeners hear of them once, at the end.
    virtual void BeginSelectionUpdate() = 0;
    virtual void EndSelectionUpdate() = 0;
    /// Shows the selection's handles again after the components moved in z-order.
    virtual void ShowSelectionHandles() = 0;
};

/// Copy, paste, delete and undo of report components for one designer window, on the window's
/// current report and selection. The stream of a copy or a delete is, for each component, the
/// signature "TPF0" and the component in the binary form of templates (a region with its
/// children), then the byte 0; names and references are relative to the report's owner.
class TppDesignClipboard
{
public:
    explicit TppDesignClipboard(TppDesignerWindow *aWindow) : m_window(aWindow) {}

    /// The selection written onto the clipboard; Undo is no longer offered.
    void CopySelection();
    /// The clipboard's components read into the current report, placed and selected.
    void PasteComponents();
    /// The selection written into the undo stream, then freed, the last selected first.
    void DeleteSelection();
    /// The last deleted components read back at their stored places.
    void UndoDelete();
    /// Cut: copy and delete; a cut cannot be undone.
    void CutSelection();
    /// The window's undo-available state: other edits (a component made, a band removed) clear it.
    bool UndoAvailable() const;
    void SetUndoAvailable(bool aValue);

    /// The selection's stream (see the class); empty without a report.
    QByteArray WriteSelection();
    /// Reads a stream of components into the current report and places each; the components
    /// read before a read error stay, placed and selected, and the error passes on.
    void ReadComponents(const QByteArray &aStream);
    /// Band, data pipeline, offset, bounds and selection of one pasted component.
    void PlacePastedComponent(TppComponent *aComponent);

    QPoint CopyOrigin() const { return m_copyOrigin; }
    QPoint PastePosition() const { return m_pastePosition; }

private:
    TppCustomReport *report() const;

    TppDesignerWindow *m_window;
    QByteArray m_undoStream;
    bool m_deleting = false;
    bool m_undoing = false;
    bool m_firstOfPaste = false;
    QPoint m_copyOrigin;
    QPoint m_pastePosition;
    QPoint m_pasteOffset;
    TppDataPipelineList *m_pipelines = nullptr;
};

/// Unit start-up: nothing to register on this platform (the format is a MIME type); shut-down
/// restores the platform's clipboard service.
void ppClipboardFinalize();
