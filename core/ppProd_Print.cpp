// core/ppProd_Print.cpp
// The producer's print and preview flows: the conversion notice, the registered dialogs, the
// choice of output device and the end of a run.
#include "core/ppProd.h"

#include "core/ppDesignerMessages.h"
#include "core/ppDevice.h"
#include "core/ppForms.h"
#include "core/ppPrintr.h"
#include "core/ppUtils.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Timer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <exception>

namespace {
// These names double as keys for ppGetDeviceClass, so the flows below find a device class only if
// it is registered under the same text.
const QString kScreenPrinterName = QStringLiteral("Screen");
const QString kPrinter = QStringLiteral("Printer");
const QString kArchiveFile = QStringLiteral("ArchiveFile");
/// How long the conversion notice holds the print back.
constexpr int kConversionNoticeMs = 1000;

/// Tells an open form of the run that its report goes, then frees it.
void closeRunForm(vcl::Component *&aForm)
{
    // The caller's pointer is cleared before the message and the free, so code that runs meanwhile
    // and looks at the member finds no form rather than one that is half gone.
    vcl::Component *form = aForm;
    aForm = nullptr;
    if (!form)
        return;
    if (auto *f = dynamic_cast<vcl::Form *>(form))
        f->perform(PPM_REPORTDESTROY, ppDesignerWParam, 0);
    form->free();
}

// Creates an instance from the class information and checks that it really is a device. An object
// of another class is freed before the throw, so the caller gets a usable device or an exception.
TppDevice *makeDevice(const vcl::ClassInfo &aClass, vcl::Component *aOwner)
{
    vcl::Object *obj = aClass.newInstance(aOwner);
    if (auto *device = dynamic_cast<TppDevice *>(obj))
        return device;
    obj->free();
    throw EPrintError(QStringLiteral("%1 is not an output device").arg(aClass.name()));
}
} // namespace

// The order matters: the cancel dialog goes while the devices still exist, because its DestroyHook
// calls SetCancelDialog(nullptr) on them. The inherited part comes last, after the objects this
// class holds.
void TppProducer::destroy()
{
    closeRunForm(m_previewForm);
    closeRunForm(m_cancelDialog);
    vcl::freeAndNil(m_printDialog);
    vcl::freeAndNil(m_fileDevice);
    vcl::freeAndNil(m_printerDevice);
    vcl::freeAndNil(m_icon);
    vcl::freeAndNil(m_printerSetup);
    vcl::freeAndNil(m_publisher);
    m_privatePrinter.reset();
    inherited::destroy();
}

// Shows the message, then keeps handling events until a timer has ticked once. Returning normally
// clears m_convertedFromPre40, so the notice appears once per converted report. An exception
// leaves that flag set, and the next Print shows the notice again.
void TppProducer::showConversionNotice()
{
    vcl::showMessage(QStringLiteral("This report will be converted to 4.0 format before printing."));
    // Events are handled during the wait, so a user can ask for another print. This flag makes
    // Print return at once in that case instead of starting a second wait.
    m_printing = true;
    auto *timer = vcl::make<vcl::Timer>(this);
    bool fired = false;
    try {
        timer->setInterval(kConversionNoticeMs);
        // The handler refers to a local variable, so the timer must not outlive this call; both
        // ways out of the wait free it. Disabling the timer limits it to one tick.
        timer->setOnTimer([&fired, timer](vcl::Object *) {
            fired = true;
            timer->setEnabled(false);
        });
        // WaitForMoreEvents sleeps until something arrives, and the timer's own event ends the
        // sleep, so the loop does not keep the processor busy.
        while (!fired)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    } catch (...) {
        timer->free();
        m_printing = false;
        throw;
    }
    timer->free();
    m_convertedFromPre40 = false;
    m_printing = false;
}

// Chooses between preview and output by the device name alone. A report converted from the old
// format passes through the notice first and then goes on in the same call.
void TppProducer::Print()
{
    if (m_convertedFromPre40) {
        if (m_printing)
            return;
        showConversionNotice();
    }
    // Stays true for the whole run. The preview's CloseHook clears it on the screen path,
    // endPrintFlow on the output path, and the early errors clear it themselves before they throw.
    m_producing = true;
    if (m_deviceType == kScreenPrinterName)
        previewFlow();
    else
        printFlow();
}

void TppProducer::previewFlow()
{
    // One preview per producer: while a form is open, m_previewForm is set and no second one is
    // made.
    if (m_previewForm)
        return;
    auto *form = ppMakeForm<TppCustomPreviewer>(this);
    if (!form) {
        m_producing = false;
        throw EPrintError(QStringLiteral("No preview form is registered"));
    }
    m_previewForm = form;
    // A preview run ends when its form closes, not when previewFlow returns, so the end-of-print
    // work hangs on this hook. That matters for a non-modal form, which stays open after this
    // method is done.
    form->CloseHook = [this](TppForm *) {
        m_producing = false;
        DoAfterPrint();
        DoOnPreviewFormClose();
    };
    // The form can be destroyed without the producer asking for it. Clearing the member here keeps
    // destroy from freeing it again and lets a later Print open a new preview.
    form->DestroyHook = [this](TppForm *) { m_previewForm = nullptr; };
    form->CancelHook = [this](TppForm *) {
        Cancel();
        DoOnCancel();
    };
    form->SetReport(this);
    form->Init();
    form->SetLanguageIndex(m_languageIndex);
    form->SetReportIcon(m_icon);
    DoOnPreviewFormCreate();
    if (m_modalPreview) {
        // Every return to the preview (after a print started from it, say) shows fresh pages.
        form->ActivateHook = [this](TppForm *) {
            if (m_deviceType == kScreenPrinterName)
                PrintToDevices();
        };
        // Pages are not requested separately on this path: the ActivateHook makes them when the
        // form becomes active, and showModal returns only after the preview has ended.
        form->showModal();
    } else {
        form->showForm();
        PrintToDevices();
    }
    ProcessMessages();
}

// Wraps runPrint so that the page request, the held setup and the run's devices and dialogs are
// released whether it returns early, finishes or throws.
void TppProducer::printFlow()
{
    if (m_cancelDialog)
        return;
    const vcl::ClassInfo *deviceClass = ppGetDeviceClass(m_deviceType);
    if (!deviceClass) {
        // Only a stored template can name a device this program lacks; printing nothing without a
        // word would look like a finished print.
        m_producing = false;
        throw EPrintError(QStringLiteral("No output device is registered under the name \"%1\"").arg(m_deviceType));
    }
    // A copy of the printer setup from before the run. The dialog and the printer may change the
    // live one, and endPrintFlow compares the two to decide whether to put the old values back.
    auto *held = vcl::make<TppPrinterSetup>();
    TppPageRequest *dialogRequest = nullptr;
    try {
        held->assign(m_printerSetup);
        dialogRequest = vcl::make<TppPageRequest>();
        runPrint(*deviceClass, dialogRequest);
    } catch (...) {
        vcl::freeObject(dialogRequest);
        endPrintFlow(held);
        throw;
    }
    vcl::freeObject(dialogRequest);
    endPrintFlow(held);
}

// Does the run in steps: printer device, print dialog, choice of output device, cancel dialog,
// output. It can return or throw between steps without tidying up, because printFlow then calls
// endPrintFlow.
void TppProducer::runPrint(const vcl::ClassInfo &aDeviceClass, TppPageRequest *aDialogRequest)
{
    const vcl::ClassInfo *printerClass = ppGetDeviceClass(kPrinter);
    if (!printerClass)
        throw EPrintError(QStringLiteral("No output device is registered under the name \"%1\"").arg(kPrinter));
    // The printer device is made even when the output goes to a file, since the print dialog needs
    // its printer to offer choices. endPrintFlow frees it with the rest.
    m_printerDevice = makeDevice(*printerClass, this);
    m_printerDevice->SetGrouping(true);
    m_printerDevice->SetLanguageIndex(m_languageIndex);
    auto *printerIntf = dynamic_cast<TppPrinterDeviceIntf *>(m_printerDevice);
    TppPrinter *printer = printerIntf ? printerIntf->Printer() : nullptr;
    if (printer)
        printer->SetPrinterSetup(m_printerSetup);

    TppCustomPrintDialog *dialog = nullptr;
    // A print started from the designer asks for the dialog even if the report has it switched
    // off. If no dialog form is registered, the pointer stays null and the run goes on with the
    // report's own settings.
    if (m_showPrintDialog || (State() & ppcsDesignerPrint)) {
        dialog = ppMakeForm<TppCustomPrintDialog>(nullptr);
        m_printDialog = dialog;
        if (dialog) {
            dialog->DestroyHook = [this](TppForm *) { m_printDialog = nullptr; };
            dialog->SetReport(this);
            dialog->DeviceType = m_deviceType;
            dialog->Printer = printer;
            dialog->SetLanguageIndex(m_languageIndex);
            dialog->AllowPrintToArchive = m_allowPrintToArchive;
            dialog->AllowPrintToFile = m_allowPrintToFile;
            dialog->ArchiveFileName = m_archiveFileName;
            dialog->TextFileName = m_textFileName;
            aDialogRequest->setPageRequested(m_currentPage);
            dialog->SetPageRequest(aDialogRequest);
            dialog->SetReportIcon(m_icon);
            dialog->Init();
        }
    }
    DoOnPrintDialogCreate();
    if (dialog) {
        const int result = dialog->showModal();
        DoOnPrintDialogClose();
        // A cancelled dialog is a normal end, not an error: nothing is printed, and printFlow
        // still restores the setup and frees the printer device.
        if (result != vcl::mrOk)
            return;
    }

    // The device: a file device, the archive device or the printer.
    const vcl::ClassInfo *archiveClass = ppGetDeviceClass(kArchiveFile);
    const vcl::ClassInfo *screenClass = ppGetDeviceClass(kScreenPrinterName);
    bool toArchive = false;
    bool toFile = false;
    const vcl::ClassInfo *fileClass = &aDeviceClass;
    // With a dialog its choices decide, and archive wins over file if both are ticked. Without one
    // the registered class decides: for "ArchiveFile" toArchive becomes true, toFile stays false
    // and the name comes from m_archiveFileName. The printer and screen classes leave both false,
    // which leads to the printer.
    if (dialog) {
        toArchive = dialog->PrintToArchive;
        toFile = !toArchive && dialog->PrintToFile;
        if (toFile) {
            fileClass = ppGetDeviceClass(dialog->DeviceType);
            if (!fileClass)
                throw EPrintError(
                    QStringLiteral("No output device is registered under the name \"%1\"").arg(dialog->DeviceType));
        }
    } else {
        toArchive = archiveClass && &aDeviceClass == archiveClass;
        toFile = !toArchive && &aDeviceClass != printerClass && &aDeviceClass != screenClass;
    }

    TppDevice *device = nullptr;
    if (toFile || toArchive) {
        const vcl::ClassInfo *cls = toArchive ? archiveClass : fileClass;
        if (!cls)
            throw EPrintError(QStringLiteral("No output device is registered under the name \"%1\"").arg(kArchiveFile));
        m_fileDevice = makeDevice(*cls, this);
        m_fileDevice->SetLanguageIndex(m_languageIndex);
        if (!toArchive)
            if (auto *text = dynamic_cast<TppTextFileDeviceIntf *>(m_fileDevice)) {
                text->SetOnSaveText([this](vcl::Object *aSender, QString &aText) { SaveTextCallback(aSender, aText); });
                text->SetFileType(m_textFileType);
            }
        if (auto *file = dynamic_cast<TppFileDeviceIntf *>(m_fileDevice)) {
            // Overwriting is confirmed only if a dialog was shown; a run without one goes ahead
            // without that question.
            file->SetConfirmOverwrite(dialog != nullptr);
            if (toArchive)
                file->SetFileName(dialog ? dialog->ArchiveFileName : m_archiveFileName);
            else
                file->SetFileName(dialog ? dialog->TextFileName : m_textFileName);
        }
        if (dialog)
            m_fileDevice->SetPageRequest(aDialogRequest);
        device = m_fileDevice;
    } else {
        // The printer must exist and yield a device context before pages are sent to it. Otherwise
        // the user gets a warning and the run ends without an exception.
        if (!printer || !printer->GetDC()) {
            vcl::messageDlg(ppLoadStr(1020), vcl::mtWarning, {vcl::mbOK});
            return;
        }
        if (dialog)
            m_printerDevice->SetPageRequest(aDialogRequest);
        device = m_printerDevice;
    }

    device->SetPublisher(m_publisher);
    DeviceCreated(device);
    // The dialog's choices (printer, copies, collation) reach the report through the setter, so
    // that everything keyed to the page hears of them.
    if (device == m_printerDevice && printer && printer->PrinterSetup())
        SetPrinterSetup(printer->PrinterSetup());

    TppCustomCancelDialog *cancel = nullptr;
    if (m_showCancelDialog) {
        cancel = ppMakeForm<TppCustomCancelDialog>(nullptr);
        m_cancelDialog = cancel;
        if (cancel) {
            cancel->SetReport(this);
            cancel->SetLanguageIndex(m_languageIndex);
            cancel->CancelHook = [this](TppForm *) {
                Cancel();
                DoOnCancel();
            };
            cancel->CloseHook = [this](TppForm *) { DoOnCancelDialogClose(); };
            // Devices keep a pointer to the cancel dialog, so they must be told when it is
            // destroyed. The null tests matter because endPrintFlow frees the devices before the
            // dialog.
            cancel->DestroyHook = [this](TppForm *) {
                if (m_printerDevice)
                    m_printerDevice->SetCancelDialog(nullptr);
                if (m_fileDevice)
                    m_fileDevice->SetCancelDialog(nullptr);
                m_cancelDialog = nullptr;
            };
            cancel->SetCancelEnabled(true);
            cancel->SetReportIcon(m_icon);
            device->SetCancelDialog(cancel);
        }
    }
    DoOnCancelDialogCreate();

    if (!cancel) {
        PrintToDevices();
    } else if (m_modalCancelDialog) {
        // The print runs inside the dialog's activation. An error there must end the modal loop
        // and reach Print's caller, not only the platform's error box.
        std::exception_ptr failure;
        // The hook catches the exception and closes the loop in both cases, so ShowModalLoop
        // returns. The capture of failure by reference is valid because that loop ends before this
        // scope does.
        cancel->ActivateHook = [this, &failure](TppForm *aForm) {
            try {
                PrintToDevices();
            } catch (...) {
                failure = std::current_exception();
            }
            static_cast<TppCustomCancelDialog *>(aForm)->CloseModal();
        };
        cancel->ShowModalLoop();
        if (failure)
            std::rethrow_exception(failure);
    } else {
        cancel->showForm();
        try {
            PrintToDevices();
        } catch (...) {
            // The member is read again instead of the local pointer, since the dialog may have
            // been destroyed during the print and its DestroyHook then left the member null.
            if (auto *open = dynamic_cast<vcl::Form *>(m_cancelDialog))
                open->closeForm();
            throw;
        }
        if (auto *open = dynamic_cast<vcl::Form *>(m_cancelDialog))
            open->closeForm();
    }
}

// Restores the report's setup unless the report is to keep the changes, then frees what the run
// created. The restore comes first because it reads aHeldSetup, which freeRun frees.
void TppProducer::endPrintFlow(TppPrinterSetup *aHeldSetup)
{
    auto freeRun = [&] {
        vcl::freeAndNil(m_printDialog);
        aHeldSetup->free();
        vcl::freeAndNil(m_fileDevice);
        vcl::freeAndNil(m_printerDevice);
        vcl::freeAndNil(m_cancelDialog);
        m_producing = false;
    };
    try {
        // The setup goes back through the setter: the print-time paper must not stay behind in the
        // layout and the designer.
        if (!m_savePrinterSetup && !m_printerSetup->IsEqual(aHeldSetup))
            SetPrinterSetup(aHeldSetup);
    } catch (...) {
        // Restoring can throw from the setter. The run's objects are freed even then, so that
        // m_cancelDialog and m_producing do not stay set and block the next print.
        freeRun();
        throw;
    }
    freeRun();
}
