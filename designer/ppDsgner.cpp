// designer/ppDsgner.cpp
#include "designer/ppDsgner.h"
#include "designer/ppDsgner_ShownBands.h"
#include "designer/ppTBMgr.h"

#include "core/ppBands.h"
#include "core/ppReport.h"
#include "core/ppTmplat.h"
#include "core/ppUtils.h"
#include "core/ppUtils_Units.h"
#include "designer/ppDataTree.h"
#include "designer/ppDsgnCt.h"
#include "designer/ppDsgnSurface.h"
#include "designer/ppIniStorage.h"
#include "designer/ppRptTree.h"
#include "designer/ppRuler.h"
#include "designer/ppTreeLink.h"
#include "output/ppPreview.h"
#include "platform/vcl/Application.h"
#include "core/ppRTTITable.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Exceptions.h"
#include "platform/vcl/IniFiles.h"
#include "platform/vcl/Menus.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QToolBar>
#include <QGridLayout>
#include <QHash>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QScopeGuard>
#include <QScrollArea>
#include <QSet>
#include <QStatusBar>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>

VCL_DEFINE_CLASS(TppDesignerWindow)

namespace {

constexpr int kDesignPage = 0;
constexpr int kPreviewPage = 1;
constexpr int kStatusPanelCount = 5;
constexpr int kStatusPanelWidth = 90;

// UI texts of the window.
constexpr int kDesignPageText = 185;
constexpr int kPreviewPageText = 186;
constexpr int kReadOnlyText = 685;
constexpr int kReadyText = 180;
constexpr int kFirstBoundsText = 181; // left, top, width, height: 181 to 184

/// The screen preview of the output layer on the Preview page: its toolbar and viewer, the viewer
/// marked as the designer's (its Cancel button keeps its caption and rests disabled while idle).
class ScreenDesignerPreview : public TppDesignerPreview
{
public:
    ScreenDesignerPreview(QWidget *aPage, QStatusBar *aStatusBar) : m_preview(TppPreviewPlugIn::CreateInstance(aPage))
    {
        m_preview->SetStatusBar(aStatusBar);
        m_preview->Viewer()->SetInDesigner(true);
        m_preview->BeforePrintHook = [this](TppCustomPreview *) {
            if (OnPrintStart)
                OnPrintStart();
        };
        m_preview->AfterPrintHook = [this](TppCustomPreview *) {
            if (OnPrintEnd)
                OnPrintEnd();
        };
    }
    ~ScreenDesignerPreview() override { m_preview->Viewer()->SetReport(nullptr); }
    void SetReport(TppCustomReport *aReport) override
    {
        if (m_preview->Viewer()->Report() != aReport)
            m_preview->Viewer()->SetReport(aReport);
    }
    void BeginPreview() override
    {
        m_preview->BeginPreview();
        m_preview->Viewer()->Reset();
    }
    void EndPreview() override { m_preview->EndPreview(); }
    bool Busy() const override { return m_preview->Viewer()->IsBusy(); }
    void Cancel() override { m_preview->Viewer()->Cancel(); }
    bool KeyDown(QKeyEvent *aEvent) override { return m_preview->KeyDown(aEvent->key(), aEvent->modifiers()); }
    void LanguageChanged() override { m_preview->LanguageChanged(); }

private:
    std::unique_ptr<TppCustomPreview> m_preview;
};

TppDesignerPreviewFactory &previewFactory()
{
    static TppDesignerPreviewFactory factory;
    return factory;
}

/// One item of the main menu: its form name, the menu it belongs to (empty for a menu of the bar),
/// its UI text and what follows it, its shortcut.
struct MenuEntry
{
    const char *name;
    const char *menu;
    int text;
    const char *suffix;
    QKeySequence::StandardKey shortcut;
};

constexpr auto kNoKey = QKeySequence::UnknownKey;

const MenuEntry kMenu[] = {
    {"mniFile", "", 131, "", kNoKey},
    {"mniFileNew", "mniFile", 133, "...", QKeySequence::New},
    {"mniFileNewReport", "mniFile", 572, "", kNoKey},
    {"mniFileOpen", "mniFile", 134, "", QKeySequence::Open},
    {"mniFileClose", "mniFile", 132, "", kNoKey},
    {"-", "mniFile", 0, "", kNoKey},
    {"mniFileSave", "mniFile", 138, "", QKeySequence::Save},
    {"mniFileSaveAs", "mniFile", 139, "", kNoKey},
    {"-", "mniFile", 0, "", kNoKey},
    {"mniFileLoadSubreport", "mniFile", 696, "", kNoKey},
    {"mniFileSaveSubreport", "mniFile", 697, "", kNoKey},
    {"-", "mniFile", 0, "", kNoKey},
    {"mniFileLoadFromFile", "mniFile", 698, "", kNoKey},
    {"mniFileSaveToFile", "mniFile", 699, "", kNoKey},
    {"-", "mniFile", 0, "", kNoKey},
    {"mniFileLoadSubreportFromFile", "mniFile", 700, "", kNoKey},
    {"mniFileSaveSubReportToFile", "mniFile", 1101, "", kNoKey},
    {"-", "mniFile", 0, "", kNoKey},
    {"mniFilePageSetup", "mniFile", 135, "", kNoKey},
    {"mniFilePrint", "mniFile", 136, "", QKeySequence::Print},
    {"-", "mniFile", 0, "", kNoKey},
    {"mniFilePrintToFileSetup", "mniFile", 137, "", kNoKey},
    {"mniEdit", "", 120, "", kNoKey},
    {"mniView", "", 155, "", kNoKey},
    {"mniReport", "", 145, "", kNoKey},
    {"mniHelp", "", 142, "", kNoKey},
};

// What the Preview page switches off: the menus that act on the design, and the File items that
// would replace or reshape the report under the running preview.
const char *const kPreviewDisabledMenus[] = {"mniEdit", "mniView", "mniReport"};
const char *const kPreviewDisabledItems[] = {
    "mniFileNew", "mniFileNewReport", "mniFileOpen", "mniFileSaveAs", "mniFilePageSetup", "mniFileLoadFromFile",
    "mniFileSaveToFile", "mniFilePrintToFileSetup", "mniFileLoadSubreport", "mniFileSaveSubreport",
    "mniFileLoadSubreportFromFile", "mniFileSaveSubReportToFile"};

int toScreenPixels(int aValue, TppAxis aAxis)
{
    return int(std::lround(ppMMThousandthsToUnits(aValue, utScreenPixels, aAxis, nullptr)));
}

} // namespace

void ppSetDesignerPreviewFactory(TppDesignerPreviewFactory aFactory) { previewFactory() = std::move(aFactory); }

void ppDsgnerInitialize()
{
    ppResourceManager().addResourceModule(QStringLiteral("fxIDE"));
    // A printable's descriptor names its design control's and selection's classes.
    ppRegisterRTTIClass(TppDesignControl::staticClassInfo());
    ppRegisterRTTIClass(TppSelectionObject::staticClassInfo());
}

void ppDsgnerFinalize()
{
    ppUnRegisterRTTIClass(TppSelectionObject::staticClassInfo());
    ppUnRegisterRTTIClass(TppDesignControl::staticClassInfo());
    previewFactory() = nullptr;
    ppResourceManager().removeResourceModule(QStringLiteral("fxIDE"));
}

// ---- TppReportTabBar

TppReportTabBar::TppReportTabBar(QWidget *aParent) : QTabBar(aParent)
{
    setShape(QTabBar::TriangularSouth);
    setDrawBase(false);
}

void TppReportTabBar::mousePressEvent(QMouseEvent *aEvent)
{
    const int index = tabAt(aEvent->position().toPoint());
    if (aEvent->button() == Qt::LeftButton && index >= 0 && index != currentIndex() && OnChanging) {
        bool allow = false;
        vcl::guarded([&] { allow = OnChanging(index); });
        if (!allow)
            return;
    }
    QTabBar::mousePressEvent(aEvent);
}

// ---- construction and destruction

TppDesignerWindow::TppDesignerWindow() = default;
TppDesignerWindow::~TppDesignerWindow() = default;

void TppDesignerWindow::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    m_baseCaption = QStringLiteral("Folionex");
    setCaption(m_baseCaption);
    buildControls();
    buildMenu();
    buildSurface();
    ShowHelp = [this](const QString &aHelpFile, const QString &aKeyword) { showHelpFile(aHelpFile, aKeyword); };
    m_toolbars = std::make_unique<TppDesignerToolbars>(this);
    // One hook for everything that follows the selection: status bar, Edit menu, toolbars.
    m_surface->OnSelectionChanged = [this] {
        UpdateStatusBar();
        UpdateEditMenu();
        if (m_toolbars)
            m_toolbars->UpdateToolbars();
    };
    m_surface->OnCommitPendingEdit = [this] {
        if (m_toolbars)
            m_toolbars->CommitPendingEdit();
    };
    // The report outline and the data tree follow the current report and the selection; linked
    // after the window's own selection hook, which they chain onto.
    if (auto *tree = dynamic_cast<TppReportTreeWindow *>(m_toolbars->Manager()->FindWindow(QStringLiteral("ReportOutline"))))
        ppLinkReportTree(this, tree);
    if (auto *tree = dynamic_cast<TppDataTreeWindow *>(m_toolbars->Manager()->FindWindow(QStringLiteral("DataTree"))))
        ppLinkDataTree(this, tree);
    registerMessages();
    // Dialogs and wizards opened from the designer without a place of their own centre on it.
    qApp->installEventFilter(this);

    TppDesignerPreviewFactory &factory = previewFactory();
    m_preview = factory ? factory(tshPreview, stbStatusBar) : nullptr;
    if (!m_preview)
        m_preview = std::make_unique<ScreenDesignerPreview>(tshPreview, stbStatusBar);
    // A print started from the preview's own button goes through the print dialog, as one started
    // from the File menu does.
    m_preview->OnPrintStart = [this] {
        if (m_mainReport)
            m_mainReport->IncludeState(ppcsDesignerPrint);
    };
    m_preview->OnPrintEnd = [this] {
        if (m_mainReport)
            m_mainReport->ExcludeState(ppcsDesignerPrint);
    };

    tbsReport->hide();
    applyLanguage();
    LoadPreferences();
    ResetStatusPanels();
    UpdateStatusBar();
    UpdateEditMenu();
    m_previousPage = kDesignPage;
    pgcDesigner->setCurrentIndex(kDesignPage);
}

void TppDesignerWindow::destroy()
{
    if (OnWindowDestroyed)
        OnWindowDestroyed();
    OnWindowDestroyed = nullptr;
    // A window freed while it shows keeps what the user left, as closing it would.
    if (isVisible()) {
        ClickDeselect();
        StorePreferences();
    }
    IncludeDesignerState(ppdsDestroying);
    qApp->removeEventFilter(this);
    if (m_mainReport)
        SetMainReport(nullptr);
    m_preview.reset();
    m_toolbars.reset();
    m_surface.reset();
    m_docHistory.reset();
    inherited::destroy();
}

void TppDesignerWindow::buildControls()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new QMainWindow(this);
    // QMainWindow always makes itself a window of its own; it is embedded here as a plain child.
    m_frame->setWindowFlags(Qt::Widget);
    m_frame->setObjectName(QStringLiteral("frmDesigner"));
    outer->addWidget(m_frame);

    pgcDesigner = new QTabWidget(m_frame);
    pgcDesigner->setObjectName(QStringLiteral("pgcDesigner"));
    pgcDesigner->setFocusPolicy(Qt::NoFocus);
    m_frame->setCentralWidget(pgcDesigner);

    tshDesign = new QWidget;
    tshDesign->setObjectName(QStringLiteral("tshDesign"));
    auto *designLayout = new QVBoxLayout(tshDesign);
    designLayout->setContentsMargins(0, 0, 0, 0);
    designLayout->setSpacing(0);

    pnlDesign = new QFrame(tshDesign);
    pnlDesign->setObjectName(QStringLiteral("pnlDesign"));
    pnlDesign->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto *grid = new QGridLayout(pnlDesign);
    grid->setContentsMargins(1, 1, 1, 1);
    grid->setSpacing(0);
    pnlHorizontalRuler = new QFrame(pnlDesign);
    pnlHorizontalRuler->setObjectName(QStringLiteral("pnlHorizontalRuler"));
    pnlHorizontalRuler->setFixedHeight(23);
    pnlVerticalRuler = new QFrame(pnlDesign);
    pnlVerticalRuler->setObjectName(QStringLiteral("pnlVerticalRuler"));
    pnlVerticalRuler->setFixedWidth(23);
    sbxWorkspace = new QScrollArea(pnlDesign);
    sbxWorkspace->setObjectName(QStringLiteral("sbxWorkspace"));
    sbxWorkspace->setBackgroundRole(QPalette::Dark);
    sbxWorkspace->setWidgetResizable(false);
    sbxWorkspace->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_workspace = new TppWorkspace;
    m_workspace->setObjectName(QStringLiteral("Workspace"));
    m_workspace->resize(0, 0);
    sbxWorkspace->setWidget(m_workspace);
    grid->addWidget(pnlHorizontalRuler, 0, 1);
    grid->addWidget(pnlVerticalRuler, 1, 0);
    grid->addWidget(sbxWorkspace, 1, 1);
    designLayout->addWidget(pnlDesign, 1);

    tbsReport = new TppReportTabBar(tshDesign);
    tbsReport->setObjectName(QStringLiteral("tbsReport"));
    QFont tabFont(QStringLiteral("Small Fonts"));
    tabFont.setPointSize(7);
    tbsReport->setFont(tabFont);
    tbsReport->OnChanging = [this](int aIndex) { return tbsReportChanging(aIndex); };
    designLayout->addWidget(tbsReport);

    tshPreview = new QWidget;
    tshPreview->setObjectName(QStringLiteral("tshPreview"));
    auto *previewLayout = new QVBoxLayout(tshPreview);
    previewLayout->setContentsMargins(0, 0, 0, 0);

    pgcDesigner->addTab(tshDesign, QStringLiteral("Design"));
    pgcDesigner->addTab(tshPreview, QStringLiteral("Preview"));
    // The page control has no "may I change?" signal: a user's change is taken back at once and
    // replayed through ChangePage, which asks the page being left first.
    connect(pgcDesigner, &QTabWidget::currentChanged, this, [this](int aIndex) {
        if (m_changingPage)
            return;
        {
            const QSignalBlocker block(pgcDesigner);
            pgcDesigner->setCurrentIndex(aIndex == kDesignPage ? kPreviewPage : kDesignPage);
        }
        vcl::guarded([&] { ChangePage(aIndex); });
    });

    stbStatusBar = m_frame->statusBar();
    stbStatusBar->setObjectName(QStringLiteral("stbStatusBar"));
    stbStatusBar->setSizeGripEnabled(false);
    stbStatusBar->installEventFilter(this);
}

void TppDesignerWindow::buildMenu()
{
    QMenuBar *bar = m_frame->menuBar();
    bar->setObjectName(QStringLiteral("mnuMain"));
    QHash<QString, QMenu *> menus;
    for (const MenuEntry &entry : kMenu) {
        const QString name = QString::fromLatin1(entry.name);
        const QString menuName = QString::fromLatin1(entry.menu);
        if (menuName.isEmpty()) {
            QMenu *menu = bar->addMenu(QString());
            menu->setObjectName(name);
            // File 10, Edit 20, View 30, Report 40, Help 50: the groups a merged menu joins.
            vcl::setMenuGroupIndex(menu->menuAction(), 10 * (int(menus.size()) + 1));
            menus.insert(name, menu);
            m_menuItems.insert(name, menu->menuAction());
            continue;
        }
        QMenu *menu = menus.value(menuName);
        if (name == QLatin1String("-")) {
            menu->addSeparator();
            continue;
        }
        QAction *item = menu->addAction(QString());
        item->setObjectName(name);
        if (entry.shortcut != kNoKey)
            item->setShortcut(QKeySequence(entry.shortcut));
        m_menuItems.insert(name, item);
    }
    connect(m_menuItems.value(QStringLiteral("mniFileClose")), &QAction::triggered, this,
            [this] { vcl::guarded([this] { FileCloseClick(); }); });
    connect(m_menuItems.value(QStringLiteral("mniFilePrint")), &QAction::triggered, this,
            [this] { vcl::guarded([this] { FilePrintClick(); }); });
    buildMenuCommands();
}

void TppDesignerWindow::SetMergeMenu(vcl::MainMenu *aMenu)
{
    if (aMenu == m_mergeMenu)
        return;
    vcl::unmergeMenu(m_frame->menuBar(), m_mergeMenu);
    m_mergeMenu = aMenu;
    vcl::mergeMenu(m_frame->menuBar(), aMenu);
}

void TppDesignerWindow::applyLanguage()
{
    // The texts follow the language of the report being designed (the answer is not needed: a
    // language without modules keeps the program's own texts).
    if (m_mainReport && ppResourceManager().language() != m_mainReport->Language())
        ppResourceManager().setLanguage(m_mainReport->Language());
    for (const MenuEntry &entry : kMenu)
        if (QAction *item = m_menuItems.value(QString::fromLatin1(entry.name)))
            item->setText(ppLoadStr(entry.text) + QString::fromLatin1(entry.suffix));
    pgcDesigner->setTabText(kDesignPage, ppLoadStr(kDesignPageText));
    pgcDesigner->setTabText(kPreviewPage, ppLoadStr(kPreviewPageText));
    for (int i = 0; i < m_tabReports.size(); ++i)
        tbsReport->setTabText(i, tabCaption(m_tabReports.at(i)));
    applyRulerLanguage();
    UpdateStatusBar();
    applyMenuLanguage();
    // The toolbars and tool windows speak the language of the report being designed.
    if (m_toolbars)
        m_toolbars->Manager()->SetLanguageIndex(m_mainReport ? m_mainReport->LanguageIndex()
                                                             : m_toolbars->Manager()->LanguageIndex());
    if (m_preview)
        m_preview->LanguageChanged();
}

// ---- the report and its tabs

void TppDesignerWindow::SetReport(TppCustomReport *aReport)
{
    inherited::SetReport(aReport);
    if (!aReport)
        SetMainReport(nullptr);
    else if (auto *report = dynamic_cast<TppReport *>(aReport))
        SetMainReport(report);
}

void TppDesignerWindow::SetMainReport(TppReport *aReport)
{
    if (aReport == m_mainReport)
        return;
    if (!isDestroying()) {
        showWorkspace(false);
        m_tabReports.clear();
        while (tbsReport->count() > 0)
            tbsReport->removeTab(0);
        tbsReport->hide();
    }
    TppReport *old = m_mainReport;
    m_mainReport = aReport;
    UpdateViewerReport();
    if (old) {
        old->SetReportDesigner(nullptr);
        SetCurrentReport(nullptr);
    }
    if (!aReport)
        return;
    m_tabReports.append(aReport);
    tbsReport->addTab(tabCaption(aReport));
    aReport->SetReportDesigner(this);
    {
        const QSignalBlocker block(tbsReport);
        tbsReport->setCurrentIndex(0);
    }
    // Selecting a tab from code fires nothing: the main report is made current here.
    SetCurrentReport(aReport);
    UpdateCaption();
    applyLanguage();
}

void TppDesignerWindow::SetCurrentReport(TppCustomReport *aReport)
{
    if (aReport == m_currentReport || (m_mainReport && m_mainReport->Printing()))
        return;
    if (!isDestroying())
        showWorkspace(false);
    if (m_currentReport) {
        TppCustomReport *previous = m_currentReport;
        if (m_surface)
            m_surface->DeselectAll(false);
        m_currentReport = nullptr;
        previous->FreeDesignControls();
    }
    if (aReport) {
        m_currentReport = aReport;
        // The bands the designer gives a layout it shows (the default bands, the column bands of
        // several columns) are no change of the user's: a layout opened without them is not
        // offered for saving when it is closed untouched.
        QSet<const TppBand *> shown;
        for (int i = 0; i < aReport->BandCount(); ++i)
            shown.insert(aReport->Bands(i));
        const auto keepUnchanged = qScopeGuard([this, aReport, shown, was = aReport->Modified()] {
            if (was || aReport != m_mainReport)
                return;
            for (int i = 0; i < aReport->BandCount(); ++i)
                if (!shown.contains(aReport->Bands(i)))
                    ppNoteBandMadeForShow(aReport->Bands(i));
            aReport->SetModified(false);
        });
        aReport->CreateDefaultBands();
        // Making default bands is a bulk update of the report, whose end (1149) has made it current
        // in full already.
        if (m_currentReport != aReport || (aReport->State() & ppcsDesignControls))
            return;
        if (aReport != m_mainReport && m_mainReport) {
            auto *own = dynamic_cast<TppTemplate *>(aReport->Template());
            auto *main = dynamic_cast<TppTemplate *>(m_mainReport->Template());
            if (own && main)
                own->InheritSettings(main);
        }
        aReport->CreateDesignControls();
        if (m_showData)
            aReport->IncludeState(ppcsDesignLiveData);
        else
            aReport->ExcludeState(ppcsDesignLiveData);
        LayoutBands();
        if (ActivePage() != kDesignPage && pgcDesignerChanging(kDesignPage)) {
            {
                m_changingPage = true;
                pgcDesigner->setCurrentIndex(kDesignPage);
                m_changingPage = false;
            }
            pgcDesignerChange(kDesignPage);
        }
        SetRulerUnits(aReport->Units());
        // The column area belongs to the report shown: one of several columns brings its own.
        m_workspace->SetShadeColumns(aReport->Columns() > 1);
        UpdatePageLayout();
        if (!isDestroying())
            showWorkspace(true);
        UpdateStatusBar();
        // The selection is empty on the new report: what follows the selection (the Edit menu, the
        // toolbars, the report outline and the data tree) follows the report too.
        if (m_surface && m_surface->OnSelectionChanged)
            m_surface->OnSelectionChanged();
    }
    // The outline and the data tree show the report now current, or nothing: a report read into
    // the same report object has other bands, and the old nodes must not outlive them.
    if (!isDestroying()) {
        if (TppReportTreeWindow *tree = reportTree())
            tree->SetReport(m_currentReport);
        if (TppDataTreeWindow *data = dataTree())
            data->SetReport(m_currentReport);
        if (m_surface && m_currentReport)
            if (TppReportTreeWindow *tree = reportTree())
                tree->SelectObject(m_surface->Selection().isEmpty() ? nullptr : m_surface->Selection().first());
    }
    if (aReport)
        OnReportSelected(this);
}

TppReportTreeWindow *TppDesignerWindow::reportTree() const
{
    return m_toolbars ? dynamic_cast<TppReportTreeWindow *>(m_toolbars->Manager()->FindWindow(QStringLiteral("ReportOutline"))) : nullptr;
}

TppDataTreeWindow *TppDesignerWindow::dataTree() const
{
    return m_toolbars ? dynamic_cast<TppDataTreeWindow *>(m_toolbars->Manager()->FindWindow(QStringLiteral("DataTree"))) : nullptr;
}

TppCustomReport *TppDesignerWindow::GetTabReport() const
{
    const int index = tbsReport->currentIndex();
    return index >= 0 ? m_tabReports.value(index) : nullptr;
}

QString TppDesignerWindow::tabCaption(TppCustomReport *aReport) const
{
    return aReport ? aReport->GetReportDescription() : QString();
}

int TppDesignerWindow::tabIndexOf(const TppCustomReport *aReport) const
{
    return int(m_tabReports.indexOf(const_cast<TppCustomReport *>(aReport)));
}

void TppDesignerWindow::setTabSetVisible() { tbsReport->setVisible(tbsReport->count() > 1); }

void TppDesignerWindow::RefreshReportTabs(TppCustomReport *)
{
    if (!m_mainReport)
        return;
    QList<TppChildReportEntry> children;
    m_mainReport->GetSubReports(children);
    const QSignalBlocker block(tbsReport);
    m_tabReports.clear();
    while (tbsReport->count() > 0)
        tbsReport->removeTab(0);
    m_tabReports.append(m_mainReport);
    tbsReport->addTab(tabCaption(m_mainReport));
    for (const TppChildReportEntry &child : children) {
        m_tabReports.append(child.Report);
        tbsReport->addTab(child.Caption);
    }
    setTabSetVisible();
    const int current = tabIndexOf(m_currentReport);
    if (current >= 0)
        tbsReport->setCurrentIndex(current);
    if (TppReportTreeWindow *tree = reportTree())
        for (const TppChildReportEntry &child : children)
            tree->AddReport(child.Caption, child.Report);
}

void TppDesignerWindow::RemoveReportTab(TppCustomReport *aChild)
{
    const int index = tabIndexOf(aChild);
    if (index < 0)
        return;
    if (aChild == m_currentReport)
        SetCurrentReport(nullptr);
    const QSignalBlocker block(tbsReport);
    m_tabReports.removeAt(index);
    tbsReport->removeTab(index);
    setTabSetVisible();
    if (TppReportTreeWindow *tree = reportTree())
        tree->RemoveReport(aChild);
}

void TppDesignerWindow::ShowReportTab(TppCustomReport *aReport)
{
    const int index = tabIndexOf(aReport);
    if (index < 0)
        return;
    const QSignalBlocker block(tbsReport);
    tbsReport->setCurrentIndex(index);
}

void TppDesignerWindow::ChooseReportTab(TppCustomReport *aReport)
{
    const int index = tabIndexOf(aReport);
    if (index < 0 || index == tbsReport->currentIndex() || !tbsReportChanging(index))
        return;
    const QSignalBlocker block(tbsReport);
    tbsReport->setCurrentIndex(index);
}

void TppDesignerWindow::RenameReportTab(TppCustomReport *aReport)
{
    const int index = tabIndexOf(aReport);
    if (m_mainReport && index >= 0)
        tbsReport->setTabText(index, tabCaption(aReport));
}

bool TppDesignerWindow::tbsReportChanging(int aIndex)
{
    if (!m_mainReport)
        return true;
    TppCustomReport *previous = m_currentReport;
    try {
        SetCurrentReport(m_tabReports.value(aIndex));
    } catch (const std::exception &e) {
        // The user asked for that report and did not get it: say why, and keep the one shown.
        vcl::guarded([&] {
            if (previous)
                SetCurrentReport(previous);
        });
        vcl::Application::handleException(e);
        return false;
    }
    return true;
}

// ---- bands made for the show

namespace {
/// The bands made for a layout shown, with their serial numbers: an address used again by a band
/// made later is no band of the show.
QHash<const vcl::Component *, uint64_t> &bandsMadeForShow()
{
    static QHash<const vcl::Component *, uint64_t> bands;
    return bands;
}
} // namespace

void ppNoteBandMadeForShow(const vcl::Component *aBand)
{
    if (aBand)
        bandsMadeForShow().insert(aBand, aBand->serial());
}

bool ppTakeBandMadeForShow(const vcl::Component *aBand)
{
    const auto found = bandsMadeForShow().constFind(aBand);
    if (found == bandsMadeForShow().cend())
        return false;
    const bool same = aBand->serial() == found.value();
    bandsMadeForShow().erase(found);
    return same;
}

// ---- the report designer operations

QWidget *TppDesignerWindow::GetStatusBar() { return stbStatusBar; }

void TppDesignerWindow::Modified()
{
    if (!m_currentReport || isDestroying() || m_currentReport->hasState(vcl::csDestroying))
        return;
    m_currentReport->SetModified(true);
}

// ---- caption

void TppDesignerWindow::SetDesignerCaption(const QString &aCaption)
{
    m_baseCaption = aCaption;
    UpdateCaption();
}

void TppDesignerWindow::UpdateCaption()
{
    // A child report's tab keeps the main report's caption.
    if (GetTabReport() != m_mainReport)
        return;
    QString text = m_baseCaption;
    if (m_mainReport && m_mainReport->SaveAsTemplate()) {
        TppCustomTemplate *settings = m_mainReport->Template();
        text += QStringLiteral(": ") + settings->GetDescription();
        auto *storage = dynamic_cast<TppTemplate *>(settings);
        if (settings->SaveTo() == stFile && storage && storage->ReadOnly())
            text += QLatin1Char(' ') + ppLoadStr(kReadOnlyText);
    }
    if (text != caption())
        setCaption(text);
}

// ---- pages

int TppDesignerWindow::ActivePage() const { return pgcDesigner->currentIndex(); }

void TppDesignerWindow::SetTabsVisible(bool aVisible)
{
    m_tabsVisible = aVisible;
    pgcDesigner->tabBar()->setVisible(aVisible);
    UpdateViewerReport();
}

void TppDesignerWindow::UpdateViewerReport()
{
    if (!m_preview)
        return;
    // With the tabs hidden on the Design page no preview can start: the screen device then stays
    // off the report's publisher.
    const bool attach = m_tabsVisible || ActivePage() == kPreviewPage;
    m_preview->SetReport(attach ? m_mainReport : nullptr);
}

void TppDesignerWindow::ChangePage(int aIndex)
{
    if (aIndex == ActivePage() || aIndex < 0 || aIndex >= pgcDesigner->count())
        return;
    if (!pgcDesignerChanging(aIndex))
        return;
    m_changingPage = true;
    pgcDesigner->setCurrentIndex(aIndex);
    m_changingPage = false;
    pgcDesignerChange(aIndex);
}

bool TppDesignerWindow::pgcDesignerChanging(int)
{
    if (!m_mainReport)
        return true;
    bool allow = true;
    DoTabChange(ActivePage(), false, allow);
    if (allow)
        m_previousPage = ActivePage();
    return allow;
}

void TppDesignerWindow::pgcDesignerChange(int aNewIndex)
{
    if (!m_mainReport)
        return;
    bool allow = true;
    DoTabChange(aNewIndex, true, allow);
    if (allow)
        return;
    bool ignored = true;
    DoTabChange(aNewIndex, false, ignored);
    m_changingPage = true;
    pgcDesigner->setCurrentIndex(m_previousPage);
    m_changingPage = false;
    bool back = true;
    DoTabChange(m_previousPage, true, back);
}

void TppDesignerWindow::DoTabChange(int aPage, bool aActivate, bool &aAllow)
{
    if (aActivate && OnTabChange)
        OnTabChange(this, pgcDesigner->tabText(aPage), aAllow);
    if (!aAllow)
        return;
    if (aPage == kDesignPage)
        ActivateDesignPage(aActivate);
    else if (aPage == kPreviewPage)
        ActivatePreviewPage(aActivate, aAllow);
    if (aActivate)
        OnTabChanged(this);
}

void TppDesignerWindow::ActivateDesignPage(bool aActivate)
{
    // The toolbars and tool windows act on the design: they go with its page.
    if (!aActivate) {
        if (m_toolbars)
            m_toolbars->Manager()->HideToolWindows();
        return;
    }
    stbStatusBar->clearMessage();
    for (QLabel *panel : std::as_const(m_statusPanels))
        panel->show();
    ResetStatusPanels();
    if (m_toolbars) {
        m_toolbars->UpdateToolbars();
        m_toolbars->Manager()->ShowToolWindows();
    }
    UpdateStatusBar();
    if (TppReportTreeWindow *tree = reportTree())
        tree->RefreshTrees();
    // The design shows again before anything else runs.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TppDesignerWindow::ActivatePreviewPage(bool aActivate, bool &aAllow)
{
    if (!aActivate) {
        if (m_preview->Busy()) {
            m_preview->Cancel();
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        ExcludeDesignerState(ppdsPreviewing);
        if (m_mainReport)
            m_mainReport->ExcludeState(ppcsDesignerActive);
        m_preview->EndPreview();
        setPreviewMenusEnabled(true);
        return;
    }
    if (m_mainReport)
        m_mainReport->IncludeState(ppcsDesignerActive);
    IncludeDesignerState(ppdsPreviewing);
    setPreviewMenusEnabled(false);
    try {
        for (QLabel *panel : std::as_const(m_statusPanels))
            panel->hide();
        stbStatusBar->showMessage(QString());
        UpdateViewerReport();
        m_preview->BeginPreview();
        if (m_mainReport)
            m_mainReport->PrintToDevices();
    } catch (const vcl::EAbort &) {
        aAllow = false;
    } catch (const std::exception &e) {
        // Whatever failed, the page cannot show the report: say why and go back to the design,
        // rather than leave the window half in preview with its menus off.
        ShowPreviewError(QString::fromUtf8(e.what()));
        aAllow = false;
    }
}

void TppDesignerWindow::ShowPreviewError(const QString &aMessage)
{
    vcl::messageDlg(aMessage, vcl::mtError, vcl::MsgDlgButtons{vcl::mbOK});
}

void TppDesignerWindow::setPreviewMenusEnabled(bool aEnabled)
{
    for (const char *name : kPreviewDisabledMenus)
        m_menuItems.value(QString::fromLatin1(name))->setEnabled(aEnabled);
    for (const char *name : kPreviewDisabledItems)
        m_menuItems.value(QString::fromLatin1(name))->setEnabled(aEnabled);
    if (m_docHistory)
        for (int i = 0; i < m_docHistory->Count(); ++i)
            if (QAction *item = m_docHistory->GetMenuItem(i))
                item->setEnabled(aEnabled);
}

// ---- layout

void TppDesignerWindow::showWorkspace(bool aShow)
{
    if (isVisible())
        m_workspace->setVisible(aShow);
}

void TppDesignerWindow::LayoutBands()
{
    if (!m_currentReport)
        return;
    int top = 0;
    int end = 0;
    QList<int> heights;
    for (int i = 0; i < m_currentReport->BandCount(); ++i) {
        TppBand *band = m_currentReport->Bands(i);
        band->SetspTop(top);
        const int barHeight = band->DesignBand() ? band->DesignBand()->Height() : 0;
        end = top + band->spHeight() + barHeight;
        top = end;
        heights << band->spHeight();
    }
    m_workspace->resize(m_workspace->width(), end);
    m_workspace->SetBandHeights(heights);
    if (m_surface) {
        m_surface->SetBottomLimit(end - TppDesignBand::kHeight);
        // The selection's outlines went with their bands; its handles follow them.
        if (isVisible() && !m_surface->Selection().isEmpty())
            m_surface->ShowSelectionHandles();
    }
    updateColumnArea();
}

void TppDesignerWindow::UpdatePageLayout()
{
    if (!m_currentReport)
        return;
    const TppPageDef *page = m_currentReport->GetPageDef();
    const int width = toScreenPixels(page ? page->mmPrintableWidth() : 0, axHorizontal) + 1;
    if (m_workspace->width() != width)
        m_workspace->resize(width, m_workspace->height());
    if (m_currentReport->Columns() <= 1) {
        // Back to one column: the column bands go with the column area (the report has asked
        // the user before when they held components).
        if (m_workspace->ShadeColumns()) {
            m_workspace->SetShadeColumns(false);
            FreeBandOfType(btColumnFooter);
            FreeBandOfType(btColumnHeader);
        }
    } else {
        CreateBandOfType(btColumnHeader);
        CreateBandOfType(btColumnFooter);
        m_workspace->SetShadeColumns(true);
    }
    m_workspace->SetFooterMark(m_currentReport->GetBand(btFooter, 0) != nullptr);
    for (int i = 0; i < m_currentReport->BandCount(); ++i)
        m_currentReport->Bands(i)->ResizeDesignControl();
    LayoutBands();
    m_workspace->update();
}

TppBand *TppDesignerWindow::CreateBandOfType(TppBandTypeNo aType)
{
    if (!m_currentReport)
        return nullptr;
    if (TppBand *existing = m_currentReport->GetBand(aType, 0))
        return existing;
    TppBand *band = m_currentReport->NewBandOfType(aType);
    if (band)
        band->SetReport(m_currentReport);
    return band;
}

void TppDesignerWindow::FreeBandOfType(TppBandTypeNo aType)
{
    if (TppBand *band = m_currentReport ? m_currentReport->GetBand(aType, 0) : nullptr)
        band->free();
}

void TppDesignerWindow::ResetStatusPanels()
{
    stbStatusBar->setUpdatesEnabled(false);
    for (QLabel *panel : std::as_const(m_statusPanels)) {
        stbStatusBar->removeWidget(panel);
        delete panel;
    }
    m_statusPanels.clear();
    for (int i = 0; i < kStatusPanelCount; ++i) {
        auto *panel = new QLabel(stbStatusBar);
        panel->setObjectName(QStringLiteral("stbStatusBarPanel%1").arg(i));
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setFixedWidth(kStatusPanelWidth);
        stbStatusBar->addWidget(panel);
        m_statusPanels.append(panel);
    }
    stbStatusBar->setUpdatesEnabled(true);
    stbStatusBarResize();
}

void TppDesignerWindow::stbStatusBarResize()
{
    if (ActivePage() != kDesignPage || m_statusPanels.size() < kStatusPanelCount)
        return;
    int rest = stbStatusBar->width() - 20;
    for (int i = 1; i < m_statusPanels.size(); ++i)
        rest -= m_statusPanels.at(i)->width();
    m_statusPanels.first()->setFixedWidth(qMax(rest, 0));
}

void TppDesignerWindow::UpdateStatusBar()
{
    if (m_statusPanels.size() < kStatusPanelCount)
        return;
    if (m_surface && m_currentReport) {
        const QStringList texts = m_surface->StatusTexts();
        for (int i = 0; i < kStatusPanelCount; ++i)
            m_statusPanels.at(i)->setText(texts.value(i));
        return;
    }
    // Without a report the first panel says the designer is ready, the others name what they show.
    m_statusPanels.at(0)->setText(ppLoadStr(kReadyText));
    for (int i = 1; i < kStatusPanelCount; ++i)
        m_statusPanels.at(i)->setText(ppLoadStr(kFirstBoundsText + i - 1) + QStringLiteral(": "));
}

void TppDesignerWindow::SetRulerUnits(TppUnitType aUnits)
{
    if (aUnits != m_rulerUnits)
        m_rulerUnits = aUnits;
    applyRulerUnits(aUnits);
    UpdateStatusBar();
}

void TppDesignerWindow::ClickDeselect()
{
    if (m_surface)
        m_surface->DeselectAll(true);
}

void TppDesignerWindow::SetShowData(bool aValue)
{
    m_showData = aValue;
    if (!m_currentReport)
        return;
    if (aValue)
        m_currentReport->IncludeState(ppcsDesignLiveData);
    else
        m_currentReport->ExcludeState(ppcsDesignLiveData);
}

// ---- closing

bool TppDesignerWindow::CanCloseDesigner()
{
    if (!m_mainReport)
        return true;
    if (m_mainReport->Printing())
        return false;
    QList<TppChildReportEntry> reports;
    m_mainReport->GetSubReports(reports);
    reports.prepend(TppChildReportEntry{QStringLiteral("Main"), m_mainReport});
    for (qsizetype i = reports.size() - 1; i >= 0; --i) {
        // A save that fails (a row the database refuses, a lost connection, a full disk) is said
        // once, here, and the window stays open with the changes: closing would lose them.
        bool saved = false;
        try {
            saved = QuerySaveTemplate(reports.at(i).Report);
        } catch (const std::exception &e) {
            vcl::Application::handleException(e);
        }
        if (!saved)
            return false;
    }
    CloseCleanup();
    return true;
}

void TppDesignerWindow::CloseCleanup()
{
    ClickDeselect();
    // Settings that cannot be stored (a settings file marked read-only, one another program keeps
    // locked) are reported, as when the window is freed, and the window closes all the same: they
    // are no reason to keep the user in the designer or to hold on to the report's data.
    StorePreferences();
    m_mainReport->ReleaseDataPipelines();
}

void TppDesignerWindow::StorePreferences()
{
    QString refusal;
    vcl::guarded([&] {
        try {
            SavePreferences();
        } catch (const vcl::EIniFileException &e) {
            refusal = e.message();
            throw;
        }
    });
    // One message for one close: the list goes to the same settings when the window is freed.
    if (m_docHistory)
        m_docHistory->SetShownRefusal(refusal);
}

bool TppDesignerWindow::closeQuery()
{
    return CanCloseDesigner() && inherited::closeQuery();
}

void TppDesignerWindow::FileCloseClick() { closeForm(); }

void TppDesignerWindow::FilePrintClick()
{
    if (!m_mainReport)
        return;
    // The designer's print always asks where to print, and the report prints to the printer
    // whatever device it previews on; both are put back however the print ends.
    TppReport *report = m_mainReport;
    const uint64_t serial = report->serial();
    const QString device = report->DeviceType();
    report->IncludeState(ppcsDesignerPrint);
    struct Restore
    {
        TppReport *report;
        uint64_t serial;
        QString device;
        ~Restore()
        {
            if (!vcl::Component::isAlive(report, serial))
                return;
            report->ExcludeState(ppcsDesignerPrint);
            report->SetDeviceType(device);
        }
    } restore{report, serial, device};
    report->SetDeviceType(QStringLiteral("Printer"));
    report->Print();
}

// ---- help and keys

void TppDesignerWindow::ShowContextHelp()
{
    // The keyword names the class of the first selected component, else of the selected band.
    QString keyword;
    const vcl::Object *selected = nullptr;
    if (m_surface && m_surface->SelectionCount() > 0)
        selected = m_surface->Selection().first();
    else if (m_surface)
        selected = m_surface->CurrentBand();
    if (selected)
        keyword = selected->className() + QStringLiteral("_Object;");
    requestHelp(keyword);
}

void TppDesignerWindow::requestHelp(const QString &aKeyword)
{
    QString helpFile = QStringLiteral("Folnex.hlp");
    QString keyword = aKeyword;
    const QString root = vcl::ideRootDir();
    if (!root.isEmpty())
        helpFile = root + QStringLiteral("\\Help\\Folnex.hlp");
    bool callHelp = true;
    DoHelp(this, helpFile, keyword, callHelp);
    if (callHelp && !helpFile.isEmpty() && ShowHelp)
        ShowHelp(helpFile, keyword);
}

void TppDesignerWindow::showHelpFile(const QString &aHelpFile, const QString &)
{
    // A name without a folder is looked for beside the program. The desktop opens the file with
    // its program; only an application's OnHelp can take the reader to the keyword.
    QString path = aHelpFile;
    if (QFileInfo(path).isRelative())
        path = QDir(QCoreApplication::applicationDirPath()).filePath(path);
    path = QDir::cleanPath(path);
    if (!QFileInfo(path).isFile()) {
        vcl::messageDlg(QStringLiteral("找不到帮助文件：%1").arg(QDir::toNativeSeparators(path)), vcl::mtWarning,
                        vcl::MsgDlgButtons{vcl::mbOK});
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void TppDesignerWindow::keyPressEvent(QKeyEvent *aEvent)
{
    if (ActivePage() == kPreviewPage) {
        bool used = false;
        vcl::guarded([&] { used = m_preview->KeyDown(aEvent); });
        if (!used)
            inherited::keyPressEvent(aEvent);
        return;
    }
    if (aEvent->key() == Qt::Key_F1) {
        vcl::guarded([this] { ShowContextHelp(); });
        return;
    }
    // Delete on the surface deletes the selection, as Edit | Delete does (a text box that has the
    // focus takes its own Delete before the window hears of it).
    if (aEvent->key() == Qt::Key_Delete && aEvent->modifiers() == Qt::NoModifier) {
        vcl::guarded([this] {
            const auto refresh = qScopeGuard([this] { UpdateEditMenu(); });
            DesignClipboard()->DeleteSelection();
        });
        return;
    }
    bool used = false;
    if (m_surface)
        vcl::guarded([&] { used = m_surface->KeyDown(aEvent); });
    if (used)
        return;
    inherited::keyPressEvent(aEvent);
}

// ---- window events

void TppDesignerWindow::doShow()
{
    inherited::doShow();
    if (OnWindowShow)
        OnWindowShow();
}

void TppDesignerWindow::activate()
{
    if (m_currentReport && ActivePage() == kPreviewPage)
        m_currentReport->IncludeState(ppcsDesignerActive);
    inherited::activate();
}

void TppDesignerWindow::deactivate()
{
    if (m_mainReport && !m_mainReport->Printing() && (m_mainReport->State() & ppcsDesignerActive))
        m_mainReport->ExcludeState(ppcsDesignerActive);
    inherited::deactivate();
}

void TppDesignerWindow::showEvent(QShowEvent *aEvent)
{
    m_workspace->setVisible(m_mainReport != nullptr);
    if (m_fitPlaceOnShow) {
        m_fitPlaceOnShow = false;
        ppFitWindowOnScreens(this);
    }
    inherited::showEvent(aEvent);
    // The floating toolbars, tool windows and torn-off palettes come and go with the window, in
    // front of it. The show event comes before the window system has the window, and showing a
    // form raises it after: shown from here they would lie behind it. So they show once the
    // window's own showing is over.
    if (m_toolbars)
        QMetaObject::invokeMethod(
            this,
            [this] {
                vcl::guarded([this] {
                    if (m_toolbars && isVisible())
                        m_toolbars->Manager()->ShowFloatingWindows();
                });
            },
            Qt::QueuedConnection);
}

void TppDesignerWindow::hideEvent(QHideEvent *aEvent)
{
    inherited::hideEvent(aEvent);
    if (m_toolbars)
        vcl::guarded([this] { m_toolbars->Manager()->HideFloatingWindows(); });
    vcl::guarded([this] { OnHide(this); });
}

void TppDesignerWindow::resizeEvent(QResizeEvent *aEvent)
{
    inherited::resizeEvent(aEvent);
    vcl::guarded([this] { OnResize(this); });
}

bool TppDesignerWindow::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    if (aEvent->type() == QEvent::Show && aWatched != this && isVisible())
        if (auto *shown = qobject_cast<QWidget *>(aWatched); shown && shown->isWindow()) {
            if (m_toolbars)
                m_toolbars->Manager()->PlaceShownToolWindow(shown);
            centreUnplacedWindow(shown);
        }
    if (aWatched == stbStatusBar && aEvent->type() == QEvent::Resize)
        vcl::guarded([this] { stbStatusBarResize(); });
    return inherited::eventFilter(aWatched, aEvent);
}

void TppDesignerWindow::centreUnplacedWindow(QWidget *aWindow)
{
    // The dialogs and wizards the designer opens that give no place of their own (nothing moved
    // them before they show) open centred on it rather than in the screen's corner.
    if (!aWindow->isWindow() || aWindow->testAttribute(Qt::WA_Moved) || aWindow->testAttribute(Qt::WA_DontShowOnScreen))
        return;
    const Qt::WindowType type = aWindow->windowType();
    if (type != Qt::Window && type != Qt::Dialog)
        return;
    if (qobject_cast<QDockWidget *>(aWindow) || qobject_cast<QToolBar *>(aWindow))
        return;
    QRect area = frameGeometry();
    const QSize size = aWindow->frameGeometry().size();
    QPoint pos = area.center() - QPoint(size.width() / 2, size.height() / 2);
    if (const QScreen *screen = this->screen()) {
        const QRect available = screen->availableGeometry();
        pos.setX(std::clamp(pos.x(), available.left(), std::max(available.left(), available.right() - size.width() + 1)));
        pos.setY(std::clamp(pos.y(), available.top(), std::max(available.top(), available.bottom() - size.height() + 1)));
    }
    aWindow->move(pos);
}

// ---- window state and preferences

TWindowState TppDesignerWindow::WindowState() const
{
    if (isMaximized())
        return wsMaximized;
    if (isMinimized())
        return wsMinimized;
    return wsNormal;
}

void TppDesignerWindow::SetWindowState(TWindowState aState)
{
    switch (aState) {
    case wsNormal:
        setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
        break;
    case wsMinimized:
        setWindowState((windowState() & ~Qt::WindowMaximized) | Qt::WindowMinimized);
        break;
    case wsMaximized:
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
        break;
    }
}

void TppDesignerWindow::LoadPreferences()
{
    std::unique_ptr<TppIniStorage> storage = TppIniStoragePlugIn::CreateInstance();
    QRect screen(0, 0, 1024, 768);
    if (const QScreen *primary = QGuiApplication::primaryScreen())
        screen = primary->geometry();
    const QRect bounds = ppDesignerDefaultBounds(screen.size());
    int width = bounds.width();
    int height = bounds.height();
    int left = bounds.left();
    int top = bounds.top();
    SetShowData(storage->ReadBool(QStringLiteral("Designer Preferences"), QStringLiteral("ShowData"), true));
    const int state = storage->ReadInteger(QStringLiteral("Designer Position"), QStringLiteral("WindowState"), 0);
    constexpr int kNotStored = std::numeric_limits<int>::min();
    m_hasStoredPlace = state != wsNormal ||
                       storage->ReadInteger(QStringLiteral("Designer Position"), QStringLiteral("Left"), kNotStored) != kNotStored;
    if (state == wsNormal) {
        left = storage->ReadInteger(QStringLiteral("Designer Position"), QStringLiteral("Left"), left);
        top = storage->ReadInteger(QStringLiteral("Designer Position"), QStringLiteral("Top"), top);
        width = storage->ReadInteger(QStringLiteral("Designer Position"), QStringLiteral("Width"), width);
        height = storage->ReadInteger(QStringLiteral("Designer Position"), QStringLiteral("Height"), height);
    }
    // A place saved on a larger screen, or at a smaller display scale, is brought onto the screen
    // whole, frame included where the window system has told its size.
    const QMargins frame(geometry().left() - frameGeometry().left(), geometry().top() - frameGeometry().top(),
                         frameGeometry().right() - geometry().right(), frameGeometry().bottom() - geometry().bottom());
    setGeometry(ppFitOnScreens(QRect(left, top, width, height).marginsAdded(frame), ppScreenWorkAreas())
                    .marginsRemoved(frame));
    m_fitPlaceOnShow = m_hasStoredPlace && state == wsNormal;
    if (state == wsNormal || state == wsMaximized)
        SetWindowState(TWindowState(state));
    SetSnapToGrid(storage->ReadBool(QStringLiteral("Grid Options"), QStringLiteral("SnapToGrid"), false));
    SetDisplayGrid(storage->ReadBool(QStringLiteral("Grid Options"), QStringLiteral("DisplayGrid"), false));
    SetXGridSpace(ppClampGridSpace(storage->ReadInteger(QStringLiteral("Grid Options"), QStringLiteral("XGridSpace"), 8)));
    SetYGridSpace(ppClampGridSpace(storage->ReadInteger(QStringLiteral("Grid Options"), QStringLiteral("YGridSpace"), 8)));
    m_defaultFontName = storage->ReadString(QStringLiteral("Format"), QStringLiteral("DefaultFontName"), QStringLiteral("Arial"));
    m_defaultFontSize = storage->ReadInteger(QStringLiteral("Format"), QStringLiteral("DefaultFontSize"), 10);
    if (m_defaultFontSize <= 0)
        m_defaultFontSize = 10;
    if (m_toolbars)
        m_toolbars->LoadSettings(*storage);
}

void TppDesignerWindow::SavePreferences()
{
    std::unique_ptr<TppIniStorage> storage = TppIniStoragePlugIn::CreateInstance();
    // Everything the window keeps goes into the settings in one change: the file is locked,
    // read and replaced once per close, not once for each of the hundred-odd values.
    storage->BeginUpdate();
    storage->WriteBool(QStringLiteral("Designer Preferences"), QStringLiteral("ShowData"), m_showData);
    const QRect bounds = geometry();
    storage->WriteInteger(QStringLiteral("Designer Position"), QStringLiteral("WindowState"), int(WindowState()));
    storage->WriteInteger(QStringLiteral("Designer Position"), QStringLiteral("Left"), bounds.left());
    storage->WriteInteger(QStringLiteral("Designer Position"), QStringLiteral("Top"), bounds.top());
    storage->WriteInteger(QStringLiteral("Designer Position"), QStringLiteral("Width"), bounds.width());
    storage->WriteInteger(QStringLiteral("Designer Position"), QStringLiteral("Height"), bounds.height());
    storage->EraseSection(QStringLiteral("Grid Options"));
    storage->WriteBool(QStringLiteral("Grid Options"), QStringLiteral("SnapToGrid"), m_snapToGrid);
    storage->WriteBool(QStringLiteral("Grid Options"), QStringLiteral("DisplayGrid"), m_displayGrid);
    storage->WriteInteger(QStringLiteral("Grid Options"), QStringLiteral("XGridSpace"), m_xGridSpace);
    storage->WriteInteger(QStringLiteral("Grid Options"), QStringLiteral("YGridSpace"), m_yGridSpace);
    if (m_toolbars)
        m_toolbars->SaveSettings(*storage);
    storage->UpdateFile();
}
