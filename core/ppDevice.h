// core/ppDevice.h
#pragma once
#include "core/ppComm.h"
#include "core/ppTypes.h"

#include <QList>
#include <QRect>
#include <QString>
#include <functional>
#include <map>
#include <set>

class TppDevice;
class TppPage;
class TppPageDef;
class TppPrinter;
class TppPrinterSetup;
class TppPublisher;
namespace vcl {
class StringList;
}

// ---- Draw commands ------------------------------------------------------------------------------

class TppDrawCommand;

/// What a draw command calls when it is clicked in the viewer: the creating component's click
/// operation. The component is kept with its liveness serial, because pages outlive the
/// components that made them (the publisher's cache and the viewer keep copies across a template
/// load, which frees every component): a click on such a page must not call into a freed one.
struct TppDrawCommandClickHook
{
    vcl::Component *Data = nullptr;
    uint64_t Serial = 0;
    std::function<void(vcl::Component *aData, TppDrawCommand *aCommand)> Code;
    bool isAssigned() const { return Data != nullptr && bool(Code); }
};

/// One thing to draw on a page: where (thousandths of a millimetre from the page's top left
/// corner) and, in the subclasses of the output layer, what. Devices draw a command by asking it to
/// draw itself on them (double dispatch through TppDevice::Draw). A page owns its commands; a
/// command is stored as a child of its page.
class TppDrawCommand : public vcl::Component
{
    VCL_CLASS(TppDrawCommand, vcl::Component)
    friend class TppPage;

public:
    static void describe(vcl::ClassBuilder<TppDrawCommand> &b);
    /// Detaches from the page before the platform's part, so the page never lists a freed command.
    void destroy() override;

    bool Clickable() const { return m_clickable; }
    void setClickable(bool aValue) { m_clickable = aValue; }
    TppDataType DataType() const { return m_dataType; }
    void setDataType(TppDataType aValue) { m_dataType = aValue; }
    int Left() const { return m_left; }
    void setLeft(int aValue) { m_left = aValue; }
    int Top() const { return m_top; }
    void setTop(int aValue) { m_top = aValue; }
    int Width() const { return m_width; }
    void setWidth(int aValue) { m_width = aValue; }
    int Height() const { return m_height; }
    void setHeight(int aValue) { m_height = aValue; }

    TppPage *Page() const { return m_page; }
    /// Leaves the current page (not freed) and joins `aPage` when it is not null.
    void SetPage(TppPage *aPage);
    bool RedrawPage() const { return m_redrawPage; }
    void setRedrawPage(bool aValue) { m_redrawPage = aValue; }
    QString ExpansionKey() const { return m_expansionKey; }
    void setExpansionKey(const QString &aKey) { m_expansionKey = aKey; }

    /// The rectangle in the units of the device that drew the command last.
    QRect GetDrawRect() const { return m_drawRect; }
    void SetDrawRect(const QRect &aRect) { m_drawRect = aRect; }
    /// The page's printable area when the command was made (thousandths of a millimetre).
    QRect PageRect() const { return m_pageRect; }
    void SetPageRect(const QRect &aRect) { m_pageRect = aRect; }

    const TppDrawCommandClickHook &OnClick() const { return m_onClick; }
    /// Binds the click hook to `aData`'s operation `aCode`; a null `aData` clears it.
    void SetOnClick(vcl::Component *aData, std::function<void(vcl::Component *, TppDrawCommand *)> aCode);
    /// Calls the click hook when one is set and its component still lives.
    void DoClick();

    /// Asks `aDevice` to draw this command; the device's answer.
    virtual bool Draw(TppDevice *aDevice);
    /// Same position and size; subclasses compare their own fields too.
    virtual bool Equals(const TppDrawCommand *aOther) const;
    /// True for commands whose text is finished after generation (page counts).
    virtual bool IsDeferred() const { return false; }
    /// Recomputes a deferred text; whether it changed.
    virtual bool UpdateDeferred() { return false; }

    /// From another draw command: everything but the page, RedrawPage and the page rectangle.
    void assign(vcl::Persistent *aSource) override;

    bool hasParent() const override { return true; }
    vcl::Component *getParentComponent() const override;
    /// While a page is read, attaches the command to its page; any other parent is ignored.
    void setParentComponent(vcl::Component *aParent) override;

private:
    bool m_clickable = false;
    TppDataType m_dataType = dtString;
    int m_left = 0;
    int m_top = 0;
    int m_width = 0;
    int m_height = 0;
    TppPage *m_page = nullptr;
    bool m_redrawPage = false;
    QString m_expansionKey;
    QRect m_drawRect;
    QRect m_pageRect;
    TppDrawCommandClickHook m_onClick;
};

// ---- Page ---------------------------------------------------------------------------------------

/// A generated page: its numbers within the run and the draw commands that make it up, in drawing
/// order. The page owns its commands and its own printer setup. Streamed (the archive form) as its
/// properties followed by its commands as children.
class TppPage : public vcl::Component
{
    VCL_CLASS(TppPage, vcl::Component)
public:
    static void describe(vcl::ClassBuilder<TppPage> &b);
    void create(vcl::Component *aOwner) override;
    /// Frees the commands, then the printer setup.
    void destroy() override;

    int AbsolutePageNo() const { return m_absolutePageNo; }
    void setAbsolutePageNo(int v) { m_absolutePageNo = v; }
    int AbsolutePageCount() const { return m_absolutePageCount; }
    void setAbsolutePageCount(int v) { m_absolutePageCount = v; }
    bool Calculation() const { return m_calculation; }
    void setCalculation(bool v) { m_calculation = v; }
    int ControlGroupBreakNo() const { return m_controlGroupBreakNo; }
    void setControlGroupBreakNo(int v) { m_controlGroupBreakNo = v; }
    QString DocumentName() const { return m_documentName; }
    void setDocumentName(const QString &v) { m_documentName = v; }
    bool Final() const { return m_final; }
    void setFinal(bool v) { m_final = v; }
    bool FirstPage() const { return m_firstPage; }
    void setFirstPage(bool v) { m_firstPage = v; }
    int LanguageIndex() const { return m_languageIndex; }
    void setLanguageIndex(int v) { m_languageIndex = v; }
    bool LastPage() const { return m_lastPage; }
    void setLastPage(bool v) { m_lastPage = v; }
    int PageNo() const { return m_pageNo; }
    void setPageNo(int v) { m_pageNo = v; }
    int PageCount() const { return m_pageCount; }
    void setPageCount(int v) { m_pageCount = v; }
    TppPassSettingType PassSetting() const { return m_passSetting; }
    void setPassSetting(TppPassSettingType v) { m_passSetting = v; }
    double PrintDateTime() const { return m_printDateTime; }
    void setPrintDateTime(double v) { m_printDateTime = v; }
    TppPrinterSetup *PrinterSetup() const { return m_printerSetup; }
    /// Copies `aSetup`; null is ignored.
    void setPrinterSetup(TppPrinterSetup *aSetup);
    TppPageDef *PageDef() const;

    /// The report that generated the page; null once that report has been freed.
    vcl::Component *Report() const;
    void SetReport(vcl::Component *aReport);

    int GetDrawCommandCount() const { return int(m_drawCommands.size()); }
    TppDrawCommand *GetDrawCommand(int aIndex) const { return m_drawCommands.at(aIndex); }
    int GetClickableCommandCount() const { return int(m_clickable.size()); }
    TppDrawCommand *GetClickableCommand(int aIndex) const;
    int GetDeferredCommandCount() const { return int(m_deferred.size()); }
    bool HasDeferredCommands() const { return !m_deferred.isEmpty(); }

    /// Appends the command (and to the side lists it belongs to) and takes ownership of it.
    void AddDrawCommand(TppDrawCommand *aCommand);
    /// Takes the command out of every list and out of the page's components; not freed.
    void RemoveDrawCommand(TppDrawCommand *aCommand);
    void ClearDrawCommands();
    /// Frees the commands and resets the run's numbers (not FirstPage, PassSetting, PrintDateTime).
    void Clear();
    /// Recomputes every deferred command; with a device, redraws those whose text changed.
    void UpdateDeferredCommands(TppDevice *aDevice);
    /// The first command of that class or a descendant; null when none.
    TppDrawCommand *FindDrawCommandOfClass(const vcl::ClassInfo &aClass) const;
    /// The same for the class registered as "TppDrawOutline" (none is, in this program).
    TppDrawCommand *FindDrawOutline() const;

    /// "页数：当前页 n / count" (UI texts 18 and 16).
    QString GetPageOfPagesText() const;
    /// "页数：当前页 n".
    QString GetPageNoText() const;

    /// From another page: every published value, the report and copies of its commands (made
    /// from the same classes, in the same order, owned by this page).
    void assign(vcl::Persistent *aSource) override;
    /// Rebuilds the side lists of the commands just read (a command joins its page before its own
    /// properties are read). The page keeps the size and margins exactly as stored.
    void loaded() override;
    void getChildren(const std::function<void(vcl::Component *)> &aProc, vcl::Component *aRoot) override;
    vcl::Component *getChildOwner() override { return this; }
    void notification(vcl::Component *aComponent, vcl::Operation aOperation) override;

private:
    void addToSideLists(TppDrawCommand *aCommand);

    int m_absolutePageNo = 0;
    int m_absolutePageCount = 0;
    bool m_calculation = false;
    int m_controlGroupBreakNo = 0;
    QString m_documentName;
    bool m_final = false;
    bool m_firstPage = false;
    int m_languageIndex = 0;
    bool m_lastPage = false;
    int m_pageNo = 0;
    int m_pageCount = 0;
    TppPassSettingType m_passSetting = psOnePass;
    double m_printDateTime = 0;
    TppPrinterSetup *m_printerSetup = nullptr;
    vcl::Component *m_report = nullptr;
    uint64_t m_reportSerial = 0;
    QList<TppDrawCommand *> m_drawCommands;
    QList<TppDrawCommand *> m_clickable;
    QList<TppDrawCommand *> m_deferred;
    bool m_clearing = false;
};

// ---- Page request -------------------------------------------------------------------------------

/// Which pages somebody wants (absolute page numbers): a device, the publisher's merged request,
/// the engine, the print dialog. A page list holds plain decimal entries ("12").
///
/// A page-list request is complete once every listed page has been delivered; the list itself stays
/// whole, so a printer device can ask for the same pages again for each collated copy.
/// psPageRange names no pages of its own and is refused (EInvalidPropertyError): a request of
/// that kind would generate the whole report and output nothing.
class TppPageRequest : public vcl::Persistent
{
    VCL_CLASS(TppPageRequest, vcl::Persistent)
public:
    static void describe(vcl::ClassBuilder<TppPageRequest> &b);
    void create() override;
    void destroy() override;

    TppPageSettingType PageSetting() const { return m_pageSetting; }
    void setPageSetting(TppPageSettingType aValue);
    TppPageRangeType PageRange() const { return m_pageRange; }
    void setPageRange(TppPageRangeType aValue) { m_pageRange = aValue; }
    int PageRequested() const { return m_pageRequested; }
    void setPageRequested(int aValue) { m_pageRequested = aValue; }
    vcl::StringList *PageList() const { return m_pageList; }
    /// Copies the strings.
    void setPageList(vcl::StringList *aList);

    /// A list merged from devices that asked for single pages: an entry past the report's end
    /// stands for the last page, as the device asking for that page alone gets it. Not stored.
    bool LastPageForPagesPastTheEnd() const { return m_lastPageForPagesPastTheEnd; }
    void setLastPageForPagesPastTheEnd(bool aValue) { m_lastPageForPagesPastTheEnd = aValue; }

    /// From another page request (list, PageRequested, PageSetting, PageRange and what an entry past
    /// the end stands for); others are ignored.
    void assign(vcl::Persistent *aSource) override;
    void Reset();
    /// Whether `aPage` is wanted; a single-page request past the end takes the last page.
    bool IsRequestedPage(TppPage *aPage);
    /// Asked after a final, non-calculation page was delivered.
    bool IsComplete(TppPage *aPage);
    /// Folds `aOther` into this request (the publisher's merged request). Another device's page
    /// joins the list in page order.
    void Merge(const TppPageRequest *aOther);

private:
    bool listHolds(int aPageNo) const;
    void addInPageOrder(int aPageNo);

    TppPageSettingType m_pageSetting = psAll;
    TppPageRangeType m_pageRange = prAll;
    int m_pageRequested = 1;
    vcl::StringList *m_pageList = nullptr;
    bool m_lastPageForPagesPastTheEnd = false;
};

// ---- Publisher ----------------------------------------------------------------------------------

/// Sits between a report and its output devices: broadcasts the job steps to the active devices,
/// merges their page requests, answers them from its page cache or has the report generate pages,
/// and hands every page to the devices that still need pages. Owns its cached page copies and its
/// merged request; devices are not owned.
class TppPublisher : public TppCommunicator
{
    VCL_CLASS(TppPublisher, TppCommunicator)
public:
    using PageRequestCallback = std::function<void(TppPublisher *aPublisher, TppPageRequest *aPageRequest)>;

    void create(vcl::Component *aOwner) override;
    void destroy() override;
    void Notify(TppCommunicator *aCommunicator, TppNotifyOperation aOperation) override;

    void AddDevice(TppDevice *aDevice);
    void RemoveDevice(TppDevice *aDevice);
    /// The devices that receive broadcasts (of a group, only its newest), in attach order.
    int DeviceCount() const { return int(m_devices.size()); }
    TppDevice *Device(int aIndex) const { return m_devices.at(aIndex); }

    void StartJob();
    void EndJob();
    void CancelJob();
    void ResetDevices();
    void RequestPages();
    void ReceivePage(TppPage *aPage);
    void Reset();
    void ClearPages();

    bool CachePages() const { return m_cachePages; }
    void SetCachePages(bool aValue) { m_cachePages = aValue; }
    QString GetStatus() const;
    void SetStatus(const QString &aText);
    bool HasOnlyScreenDevices() const;
    /// The cached copy of page `aPageNo`; null when absent.
    TppPage *GetCachedPage(int aPageNo) const;
    int CachedPageCount() const { return int(m_cache.size()); }
    TppPageRequest *PageRequest() const { return m_pageRequest; }
    bool LastPageKnown() const { return m_lastPageKnown; }
    int LastPageNo() const { return m_lastPageNo; }

    /// From now until ReleaseHeldPages, the final pages sent are held (copies, in memory) instead
    /// of handed on, unless only previews are attached. A report of two passes learns its count
    /// again when a handler frees an object while the pages are drawn, and a printer or a file
    /// takes no page back: numbered before, its pages would name pages that never come.
    void HoldPages();
    /// Whether sent pages are held now.
    bool HoldsPages() const { return m_holding; }
    /// Stops holding and hands the held pages on in order, each with the count of the last page
    /// held (and its page-number group's count on the group's last page held) and its page
    /// numbers and counts drawn again. A page sent again while held replaces the one held.
    void ReleaseHeldPages();
    /// The count of the held pages ends on the last page held: the report's count there, and the
    /// count of the page-number group's part the page is in.
    void EndHeldCountOnLastPage();

    PageRequestCallback OnPageRequest;

private:
    bool isAttached(const TppDevice *aDevice) const;
    bool serveFromCache();
    void sendCached(TppPage *aPage);
    void cachePage(TppPage *aPage);
    void freeCache();
    void holdPage(TppPage *aPage);
    /// Hands the pages held on (see ReleaseHeldPages), holding on afterwards as before.
    void deliverHeldPages();
    void freeHeldPages();
    /// RemoveDevice without handing the held pages on first: the device goes.
    void removeDevice(TppDevice *aDevice);

    QList<TppDevice *> m_devices;
    // Group name (case-folded) -> the group's devices, newest first.
    std::map<QString, QList<TppDevice *>> m_groups;
    TppPageRequest *m_pageRequest = nullptr;
    bool m_replaceNext = true;
    std::map<int, TppPage *> m_cache;
    bool m_cachePages = false;
    bool m_holding = false;
    // The pages held, by page number.
    std::map<int, TppPage *> m_held;
    bool m_lastPageKnown = false;
    int m_lastPageNo = 0;
    bool m_satisfied = false;
    bool m_answering = false;
    bool m_collecting = false;
};

// ---- Devices ------------------------------------------------------------------------------------

/// The base of every output device: takes part in a publisher's jobs, holds its own page request,
/// decides for each delivered page whether it is wanted and drawable, and draws a page by asking its
/// commands to draw themselves on it. The concrete devices live in the output layer.
class TppDevice : public TppCommunicator
{
    VCL_CLASS(TppDevice, TppCommunicator)
public:
    using DeviceHook = std::function<void(TppDevice *aDevice)>;
    using PageHook = std::function<void(TppDevice *aDevice, TppPage *aPage)>;

    void create(vcl::Component *aOwner) override;
    void destroy() override;
    void Notify(TppCommunicator *aCommunicator, TppNotifyOperation aOperation) override;

    bool Active() const { return m_active; }
    /// Ignored while busy.
    void SetActive(bool aValue);
    bool Busy() const { return m_busy; }
    bool Cancelled() const { return m_cancelled; }
    bool NeedsPages() const { return m_needsPages; }
    void SetNeedsPages(bool aValue) { m_needsPages = aValue; }
    bool PageWanted() const { return m_pageWanted; }
    bool SkipPage() const { return m_skipPage; }
    TppPageRequest *PageRequest() const { return m_pageRequest; }
    /// Copies `aRequest`.
    void SetPageRequest(TppPageRequest *aRequest);
    TppPublisher *Publisher() const { return m_publisher; }
    void SetPublisher(TppPublisher *aPublisher);
    bool Grouping() const { return m_grouping; }
    /// Taken only while idle and not attached to a publisher.
    virtual void SetGrouping(bool aValue);
    QString GroupName() const { return m_groupName; }
    /// Taken only while idle and not attached to a publisher.
    virtual void SetGroupName(const QString &aText);
    QString Status() const { return m_status; }
    virtual void SetStatus(const QString &aText) { m_status = aText; }
    int LanguageIndex() const { return m_languageIndex; }
    void SetLanguageIndex(int aValue) { m_languageIndex = aValue; }
    /// The run's progress and cancel dialog; not owned.
    vcl::Component *CancelDialog() const { return m_cancelDialog; }
    void SetCancelDialog(vcl::Component *aDialog) { m_cancelDialog = aDialog; }

    /// The registry name of the device's class (the class name when it is not registered).
    virtual QString DeviceName() const;
    virtual void CancelJob();
    /// The base draws nothing.
    virtual bool Draw(TppDrawCommand *aCommand) { return false; }
    virtual bool RedrawCommand(TppDrawCommand *aCommand) { return false; }
    virtual void EndJob();
    virtual bool SkipsNonFinalPages() const { return true; }
    /// Decides PageWanted and SkipPage for the page and whether the request is now met; concrete
    /// devices call it first and output the page only when busy, wanted and not skipped.
    virtual void ReceivePage(TppPage *aPage);
    virtual void Reset();
    virtual void StartJob();

    /// Draws the commands that start on the paper, in list order.
    void DrawPage(TppPage *aPage);
    /// Start, request and end on the publisher (end also when the request raises).
    void RequestPage();

    DeviceHook OnStartJob;
    DeviceHook OnEndJob;
    DeviceHook OnCancelJob;
    DeviceHook OnPageRequest;
    PageHook OnPageReceive;
    DeviceHook OnPublisherChange;

protected:
    bool m_busy = false;
    bool m_cancelled = false;

private:
    bool m_active = true;
    bool m_needsPages = true;
    bool m_pageWanted = false;
    bool m_skipPage = false;
    TppPageRequest *m_pageRequest = nullptr;
    TppPublisher *m_publisher = nullptr;
    bool m_grouping = false;
    QString m_groupName;
    QString m_status;
    int m_languageIndex = 0;
    vcl::Component *m_cancelDialog = nullptr;
};

/// The parent of the printer and screen devices; adds nothing.
class TppRasterDevice : public TppDevice
{
    VCL_CLASS(TppRasterDevice, TppDevice)
};

/// What a print run needs of the printer device, which the output layer provides: the printer it
/// prints on (set up from the report's printer setup, asked for a usable device context, read
/// back after the print dialog).
class TppPrinterDeviceIntf
{
public:
    virtual ~TppPrinterDeviceIntf() = default;
    virtual TppPrinter *Printer() const = 0;
};

/// What a print run needs of a file device (text file, report text file, archive): the file it
/// writes.
class TppFileDeviceIntf
{
public:
    virtual ~TppFileDeviceIntf() = default;
    virtual QString FileName() const = 0;
    virtual void SetFileName(const QString &aFileName) = 0;
    /// On when the user chose the file in the print dialog: an existing file is then replaced only
    /// after the user agreed. A name a template stores is written without asking. Nothing here.
    virtual void SetConfirmOverwrite(bool aValue) {}
};

/// The text file device's further settings: the file type and the hook each written text passes
/// through (the producer's SaveTextCallback).
class TppTextFileDeviceIntf
{
public:
    virtual ~TppTextFileDeviceIntf() = default;
    virtual void SetFileType(TppFileType aFileType) = 0;
    virtual void SetOnSaveText(std::function<void(vcl::Object *aSender, QString &aText)> aHook) = 0;
};

// ---- Device-class registry --------------------------------------------------------------------

/// Registers a device class under its device name ("Printer"), with the class registry as well so
/// that streams can name it; a class already listed is not listed twice. Null is ignored.
void ppRegisterDeviceClass(const vcl::ClassInfo *aClass, const QString &aDeviceName);
/// Registers T under T::ClassDeviceName().
template <class T>
void ppRegisterDeviceClass()
{
    ppRegisterDeviceClass(&T::staticClassInfo(), T::ClassDeviceName());
}
void ppUnRegisterDeviceClass(const vcl::ClassInfo *aClass);
struct TppDeviceClassEntry
{
    QString DeviceName;
    const vcl::ClassInfo *Class = nullptr;
};
/// The registered device classes with their names, in registration order (the order the print
/// dialog lists them in).
QList<TppDeviceClassEntry> ppGetDeviceClasses();
/// The device names in registration order.
QStringList ppDeviceClassNames();
/// The class registered under `aName` (ignoring case); null when none.
const vcl::ClassInfo *ppGetDeviceClass(const QString &aName);
/// The device name `aClass` is registered under; its class name when it is not registered.
QString ppDeviceClassName(const vcl::ClassInfo &aClass);

// ---- Unit start-up ------------------------------------------------------------------------------

/// Registers TppPage and TppPageRequest for streaming, so that archived pages can be read back
/// (each draw command class registers in its own unit); shut-down frees the device-class list.
void ppDeviceInitialize();
void ppDeviceFinalize();
