// core/ppProd.h
#pragma once
#include "core/ppRelatv.h"
#include "core/ppTypes.h"
#include "platform/vcl/Event.h"

#include <QString>
#include <memory>

class TppDevice;
class TppPageRequest;
class TppPrinter;
class TppPrinterSetup;
class TppPublisher;
namespace vcl {
class Icon;
}

/// The print orchestration of every report (TppCustomReport derives from it): owns the report's
/// printer setup, publisher and icon, holds the print options the report publishes, fires the print
/// events (each also as an event notification), keeps the template version, supplies the printer
/// used for measuring, and runs the print and preview flows and the job protocol.
///
/// The print options cannot change while pages are being generated (`Printing`): their setters
/// then do nothing. Stored templates carry "Version" (always written as "6.02") and, in old ones,
/// "Device"; loading converts older versions.
class TppProducer : public TppRelative
{
    VCL_CLASS(TppProducer, TppRelative)
public:
    void create(vcl::Component *aOwner) override;
    void destroy() override;

    // ---- print options (guarded unless said)
    bool AllowPrintToArchive() const { return m_allowPrintToArchive; }
    void setAllowPrintToArchive(bool aValue);
    bool AllowPrintToFile() const { return m_allowPrintToFile; }
    void setAllowPrintToFile(bool aValue);
    QString ArchiveFileName() const { return m_archiveFileName; }
    /// Stores, then Reset and the publisher's ResetDevices.
    void setArchiveFileName(const QString &aValue);
    QString DeviceType() const { return m_deviceType; }
    /// Outside reading and loading a name no registered device class has is refused.
    virtual void SetDeviceType(const QString &aValue);
    vcl::Icon *Icon() const { return m_icon; }
    /// Copies the icon.
    void setIcon(vcl::Icon *aIcon);
    TppLanguageType Language() const { return m_language; }
    virtual void SetLanguage(TppLanguageType aLanguage);
    bool ModalCancelDialog() const { return m_modalCancelDialog; }
    void setModalCancelDialog(bool aValue);
    bool ModalPreview() const { return m_modalPreview; }
    void setModalPreview(bool aValue);
    TppPrinterSetup *PrinterSetup() const { return m_printerSetup; }
    /// Copies the setup; outside reading and loading reports a page-definition change or a plain one.
    virtual void SetPrinterSetup(TppPrinterSetup *aSetup);
    bool SavePrinterSetup() const { return m_savePrinterSetup; }
    void setSavePrinterSetup(bool aValue) { m_savePrinterSetup = aValue; }
    bool ShowAutoSearchDialog() const { return m_showAutoSearchDialog; }
    void setShowAutoSearchDialog(bool aValue) { m_showAutoSearchDialog = aValue; }
    bool ShowCancelDialog() const { return m_showCancelDialog; }
    void setShowCancelDialog(bool aValue);
    bool ShowPrintDialog() const { return m_showPrintDialog; }
    void setShowPrintDialog(bool aValue);
    QString TextFileName() const { return m_textFileName; }
    void setTextFileName(const QString &aValue);
    TppFileType TextFileType() const { return m_textFileType; }
    void setTextFileType(TppFileType aValue);

    int CurrentPage() const { return m_currentPage; }
    void setCurrentPage(int aValue) { m_currentPage = aValue; }
    bool EnableProcessMessages() const { return m_enableProcessMessages; }
    virtual void SetEnableProcessMessages(bool aValue) { m_enableProcessMessages = aValue; }
    int LanguageIndex() const { return m_languageIndex; }
    void setLanguageIndex(int aValue) { m_languageIndex = aValue; }
    QString Version() const { return m_version; }
    int VersionNo() const { return m_versionNo; }
    bool Converted() const { return m_converted; }
    bool ConvertedFromPre40() const { return m_convertedFromPre40; }
    /// Pages are being generated for a request (the report sets it) or the conversion notice waits.
    bool Printing() const { return m_printing; }
    void SetPrinting(bool aValue) { m_printing = aValue; }
    /// A print or preview started by Print is running.
    bool Producing() const { return m_producing; }
    TppPublisher *Publisher() const { return m_publisher; }
    /// The printer used for measuring.
    TppPrinter *Printer() { return GetPrinter(); }

    // The objects of the run in progress; null outside a run.
    TppDevice *PrinterDevice() const { return m_printerDevice; }
    TppDevice *FileDevice() const { return m_fileDevice; }
    vcl::Component *PrintDialog() const { return m_printDialog; }
    vcl::Component *CancelDialog() const { return m_cancelDialog; }
    vcl::Component *PreviewForm() const { return m_previewForm; }

    // ---- events (the report publishes them)
    vcl::NotifyEvent AfterPrint;
    vcl::NotifyEvent BeforePrint;
    vcl::NotifyEvent OnCancel;
    vcl::NotifyEvent OnCancelDialogCreate;
    vcl::NotifyEvent OnCancelDialogClose;
    TppPageRequestEvent OnPageRequest;
    vcl::NotifyEvent OnPreviewFormCreate;
    vcl::NotifyEvent OnPreviewFormClose;
    vcl::NotifyEvent OnPrintDialogCreate;
    vcl::NotifyEvent OnPrintDialogClose;
    vcl::NotifyEvent OnPrintingComplete;
    TppSaveTextEvent OnSaveText;

    // ---- job protocol
    virtual void SaveTextCallback(vcl::Object *aSender, QString &aText);
    virtual void StartJob();
    virtual void RequestPages();
    virtual void EndJob();
    /// StartJob, RequestPages, EndJob; EndJob also when an error passes, which then goes on.
    virtual void PrintToDevices();
    virtual void Cancel() { m_cancelled = true; }
    /// The publisher's cancel broadcast.
    virtual void AbortPrint();
    /// Unless Printing: the next StartJob resets the publisher.
    virtual void Reset();
    /// The publisher's callback: DoOnPageRequest; the report generates pages here.
    virtual void PageRequest(TppPublisher *aPublisher, TppPageRequest *aPageRequest);
    /// The conversion notice for old templates, then the preview flow (DeviceType "Screen") or
    /// the print flow.
    virtual void Print();
    bool JobStarted() const { return m_started; }
    bool JobCancelled() const { return m_cancelled; }

    // ---- event firers
    virtual void DoAfterPrint();
    virtual void DoBeforePrint();
    virtual void DoOnCancel();
    virtual void DoOnCancelDialogCreate();
    virtual void DoOnCancelDialogClose();
    virtual void DeviceCreated(TppDevice *aDevice) {}
    virtual void DoOnPageRequest(vcl::Object *aSender, TppPageRequest *aPageRequest);
    virtual void DoOnPreviewFormCreate();
    virtual void DoOnPreviewFormClose();
    virtual void DoOnPrintDialogCreate();
    virtual void DoOnPrintDialogClose();
    virtual void DoOnPrintingComplete();
    virtual void DoOnSaveText(QString &aText);
    /// Whether DeviceType names another class than the screen device.
    virtual bool HasNonScreenDevice() const;
    virtual void LanguageChanged() {}
    virtual void PrinterSetupChanged() {}
    virtual void PageDefChanged() { PrinterSetupChanged(); }
    /// 0 "Printer", 1 "Screen", 2 "TextFile", 3 "ArchiveFile".
    virtual void SetDevice(int aDeviceKind);
    virtual void PageDefChanging() {}
    virtual void DoPrinterSetupPageDefChange() { PageDefChanged(); }
    virtual void DoPrinterSetupChange() { PrinterSetupChanged(); }
    /// Old templates: Spanish becomes Spanish (Mexico) up to version 4210.
    virtual void Convert(int aVersionNo);
    virtual bool DisplayAutoSearchDialog() { return false; }
    virtual void Activate();
    virtual void Deactivate();

    /// Lets the application handle pending window messages when EnableProcessMessages is on.
    void ProcessMessages();
    /// OnSaveText := the owner's published method `aName` when it is a declared report event handler
    /// (ppGetMethodByName); nothing otherwise.
    void SetOnSaveTextByName(const QString &aName);

    void Transfer(TppRelative *aSource) override;
    void defineProperties(vcl::Filer &aFiler) override;
    void loaded() override;
    bool StoresDesignInfo() const override { return true; }

protected:
    TppPrinter *GetPrinter();

    bool isReadingOrLoading() const;

private:
    void showConversionNotice();
    void printFlow();
    void runPrint(const vcl::ClassInfo &aDeviceClass, TppPageRequest *aDialogRequest);
    void previewFlow();
    void endPrintFlow(TppPrinterSetup *aHeldSetup);

    bool m_allowPrintToArchive = false;
    bool m_allowPrintToFile = false;
    QString m_archiveFileName;
    QString m_deviceType;
    vcl::Icon *m_icon = nullptr;
    TppLanguageType m_language = lgDefault;
    bool m_modalCancelDialog = true;
    bool m_modalPreview = true;
    TppPrinterSetup *m_printerSetup = nullptr;
    bool m_savePrinterSetup = false;
    bool m_showAutoSearchDialog = false;
    bool m_showCancelDialog = true;
    bool m_showPrintDialog = true;
    QString m_textFileName;
    TppFileType m_textFileType = ftComma;
    int m_currentPage = 1;
    bool m_enableProcessMessages = true;
    int m_languageIndex = 0;
    QString m_version;
    int m_versionNo = 1000;
    bool m_converted = false;
    bool m_convertedFromPre40 = false;
    bool m_printing = false;
    bool m_producing = false;
    TppPublisher *m_publisher = nullptr;
    std::unique_ptr<TppPrinter> m_privatePrinter;

    bool m_started = false;
    bool m_cancelled = false;

    TppDevice *m_printerDevice = nullptr;
    TppDevice *m_fileDevice = nullptr;
    vcl::Component *m_printDialog = nullptr;
    vcl::Component *m_cancelDialog = nullptr;
    vcl::Component *m_previewForm = nullptr;
};

/// Starts the unit: the resource group "fxPrint" and the producer and printer setup classes.
void ppProdInitialize();
void ppProdFinalize();
