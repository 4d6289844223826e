// output/ppPreview.h
#pragma once
#include "core/ppForms.h"
#include "output/ppViewr.h"

#include <QPointer>
// Complete, not declared: the inline accessors of QPointer<QStatusBar> below need the class.
#include <QStatusBar>
#include <functional>
#include <memory>

class QAbstractButton;
class QLineEdit;
class QPushButton;
class QToolButton;
class TppCustomPreview;

/// A hook of the preview: the preview is the argument.
using TppPreviewHook = std::function<void(TppCustomPreview *aSender)>;

/// The controller that puts a viewer, and in TppPreview a toolbar, on a host widget and turns
/// buttons, edits and keys into viewer operations. Hosts (the preview form, the designer's
/// preview page) make it through TppPreviewPlugIn::CreateInstance and own it; it owns its viewer.
/// Between BeginPreview and EndPreview the viewer's screen device is active and receives pages.
class TppCustomPreview
{
public:
    TppCustomPreview() = default;
    virtual ~TppCustomPreview();
    TppCustomPreview(const TppCustomPreview &) = delete;
    TppCustomPreview &operator=(const TppCustomPreview &) = delete;

    /// Makes the viewer on `aParent` (filling it under whatever the subclass puts on top) and binds
    /// its events. Hosts call it once, through CreateInstance.
    virtual void Create(QWidget *aParent);

    virtual void PageChange() {}
    virtual void PrintStateChange() {}
    /// While a job runs the status bar shows the viewer's status.
    virtual void StatusChange();
    virtual void EndPreview();
    virtual void BeginPreview();
    /// Cancels the report's job while it generates.
    virtual void Cancel();
    virtual void LanguageChanged() {}
    /// 0 print, 1 autosearch, 2 whole page, 3 page width, 4 100 %, 5 first, 6 prior, 7 next,
    /// 8 last page, 9 cancel, 10 close; other numbers do nothing.
    virtual void PerformAction(int aAction, QObject *aSender);
    /// Prints the report from the preview between the before- and after-print hooks (the latter
    /// also when the print fails).
    virtual void Print();
    virtual void SetZoomSetting(TppZoomSettingType aValue);
    /// Ctrl+PgUp/PgDn/Home/End page; PgUp/Up, PgDn/Down, Left, Right scroll by a view.
    /// Answers whether the key was used.
    virtual bool KeyDown(int aKey, Qt::KeyboardModifiers aModifiers);

    QWidget *Parent() const { return m_parent; }
    TppViewer *Viewer() const { return m_viewer; }
    TppProducer *Report() const { return m_report; }
    QStatusBar *StatusBar() const { return m_statusBar; }
    void SetStatusBar(QStatusBar *aStatusBar) { m_statusBar = aStatusBar; }

    TppPreviewHook BeforePrintHook;
    TppPreviewHook AfterPrintHook;
    TppPreviewHook CloseHook;

protected:
    /// Puts `aWidget` into the parent's box layout at `aIndex` (made when the parent has none).
    void placeInParent(QWidget *aWidget, int aIndex, int aStretch);

private:
    QPointer<QWidget> m_parent;
    TppViewer *m_viewer = nullptr;
    uint64_t m_viewerSerial = 0;
    TppProducer *m_report = nullptr;
    QPointer<QStatusBar> m_statusBar;
};

/// The one entry through which hosts make their preview: a registered replacement class serves
/// the preview form and the designer alike.
class TppPreviewPlugIn
{
public:
    using Factory = std::function<std::unique_ptr<TppCustomPreview>()>;
    /// Registers T (a TppCustomPreview) as the preview class.
    template <class T>
    static void Register()
    {
        Register([] { return std::unique_ptr<TppCustomPreview>(new T); });
    }
    static void Register(Factory aFactory);
    static void UnRegister();
    /// A preview of the registered class (TppPreview when none is) created on `aParent`; the
    /// caller owns it.
    static std::unique_ptr<TppCustomPreview> CreateInstance(QWidget *aParent);
};

/// The preview with its toolbar: print and autosearch buttons, the three zoom buttons and the zoom
/// edit, the paging buttons around the page edit, and the Cancel/Close button. The toolbar's
/// glyphs are painted in code (ppPreviewIcons.h).
class TppPreview : public TppCustomPreview
{
public:
    void Create(QWidget *aParent) override;
    void PageChange() override;
    void PrintStateChange() override;
    void BeginPreview() override;
    void LanguageChanged() override;
    void SetZoomSetting(TppZoomSettingType aValue) override;

    /// The button's action (its tag); the Cancel button closes when no job runs.
    void ButtonClick(QAbstractButton *aSender);
    /// Enter goes to the page typed; an empty edit changes nothing.
    void PageEditKeyPress(int aKey);
    /// Enter sets the zoom typed (100 for no number), raises the zoom buttons and shows the zoom.
    void ZoomEditKeyPress(int aKey);

    QWidget *ToolbarPanel() const { return m_toolbar; }
    QWidget *ZoomPanel() const { return m_zoomPanel; }
    QToolButton *PrintButton() const { return m_print; }
    QToolButton *AutoSearchButton() const { return m_autoSearch; }
    QToolButton *WholePageButton() const { return m_wholePage; }
    QToolButton *PageWidthButton() const { return m_pageWidth; }
    QToolButton *Zoom100Button() const { return m_zoom100; }
    QToolButton *FirstButton() const { return m_first; }
    QToolButton *PriorButton() const { return m_prior; }
    QToolButton *NextButton() const { return m_next; }
    QToolButton *LastButton() const { return m_last; }
    QPushButton *CancelButton() const { return m_cancel; }
    QLineEdit *ZoomEdit() const { return m_zoomEdit; }
    QLineEdit *PageEdit() const { return m_pageEdit; }

protected:
    void CreateToolbar();
    void CreateToolbarControls();

private:
    QToolButton *makeButton(QWidget *aParent, int aLeft, int aAction, const QPixmap &aGlyph);
    QLineEdit *makeEdit(QWidget *aParent, int aLeft, const QString &aPattern);
    void showCalculatedZoom();
    void setZoomButtonsUp();

    QWidget *m_toolbar = nullptr;
    QWidget *m_zoomPanel = nullptr;
    QToolButton *m_print = nullptr;
    QToolButton *m_autoSearch = nullptr;
    QToolButton *m_wholePage = nullptr;
    QToolButton *m_pageWidth = nullptr;
    QToolButton *m_zoom100 = nullptr;
    QToolButton *m_first = nullptr;
    QToolButton *m_prior = nullptr;
    QToolButton *m_next = nullptr;
    QToolButton *m_last = nullptr;
    QPushButton *m_cancel = nullptr;
    QLineEdit *m_zoomEdit = nullptr;
    QLineEdit *m_pageEdit = nullptr;
};

/// The standalone print-preview window the producer's preview flow opens: the registered preview
/// over a status bar. Closing frees it (the producer forgets it through its destroy hook).
class TppPrintPreview : public TppCustomPreviewer
{
    VCL_CLASS(TppPrintPreview, TppCustomPreviewer)
public:
    void create(vcl::Component *aOwner) override;
    /// Frees the preview first, so the viewer leaves the publisher before the window goes.
    void destroy() override;

    TppViewer *GetViewer() const override;
    /// The viewer takes the report, then the preview begins.
    void Init() override;
    /// Caption UI text 23, then the preview's texts.
    void LanguageChanged() override;

    TppCustomPreview *Preview() const { return m_preview.get(); }
    QStatusBar *StatusBar() const { return m_statusBar; }

protected:
    void doClose(vcl::CloseAction &aAction) override;
    void keyPressEvent(QKeyEvent *aEvent) override;

private:
    std::unique_ptr<TppCustomPreview> m_preview;
    QStatusBar *m_statusBar = nullptr;
};

/// ppPreview: registers TppPreview as the preview class. ppPrvDlg: registers the preview form for
/// TppCustomPreviewer.
void ppPreviewInitialize();
void ppPreviewFinalize();
void ppPrvDlgInitialize();
void ppPrvDlgFinalize();
