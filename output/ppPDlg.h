// output/ppPDlg.h
#pragma once
#include "core/ppForms.h"
#include "output/ppFilDev.h"

#include <QPixmap>

class QPlainTextEdit;
class QPushButton;

// The dialogs of the print flow: the cancel dialog a print runs under and the no-data dialog the
// engine shows when a report finds nothing to print. Callers never name these classes: they make
// the form registered for the abstract class (ppMakeForm<TppCustomCancelDialog>).

/// The parts of a message dialog of the print flow: a borderless, read-only memo with centred
/// text above one centred button.
struct TppMessageFormParts
{
    QPlainTextEdit *Memo = nullptr;
    QPushButton *Button = nullptr;
};

/// Gives `aForm` the look of the print flow's message dialogs: a client area 270 pixels wide and
/// `aClientHeight` high, a fixed dialog frame without border icons, centred on the screen, a bold
/// font, the hourglass cursor; a memo 187 × `aMemoHeight` in the plain font on the button-face
/// colour, and a button under it, both centred. The form owns both widgets.
TppMessageFormParts ppCreateMessageFormParts(vcl::Form *aForm, int aClientHeight, int aMemoHeight);

/// Shows the progress of a running print ("Page 3") and lets the user cancel it. With
/// ModalCancelDialog on, the whole print runs from the dialog's first activation inside its modal
/// loop (the protocol of TppCustomCancelDialog). The Cancel button, and Escape, cancel the print
/// through the producer's cancel hook and close the dialog; it is enabled only while the producer
/// allows cancelling.
class TppCancelDialog : public TppCustomCancelDialog
{
    VCL_CLASS(TppCancelDialog, TppCustomCancelDialog)
public:
    void create(vcl::Component *aOwner) override;

    /// The memo shows PrintProgress.
    void PrintProgressChanged() override;
    /// Caption UI text 24, button UI text 5, the button as wide as its text plus 30 and centred.
    void LanguageChanged() override;

    QPlainTextEdit *memMessage() const { return m_memMessage; }
    QPushButton *btnCancel() const { return m_btnCancel; }

protected:
    void activate() override;

private:
    QPlainTextEdit *m_memMessage = nullptr;
    QPushButton *m_btnCancel = nullptr;
};

/// Tells the user that the report found no data. Its OK button is the default and the cancel
/// button: Enter and Escape both close the dialog with mrOk.
///
/// It lives under TppCustomNoDataDialog, the class it is registered for, so that the engine's
/// ppMakeForm<TppCustomNoDataDialog> hands out an object of the type it asked for. It shares the
/// cancel dialog's look (ppCreateMessageFormParts), not its print protocol, which it never runs.
class TppNoDataDialog : public TppCustomNoDataDialog
{
    VCL_CLASS(TppNoDataDialog, TppCustomNoDataDialog)
public:
    void create(vcl::Component *aOwner) override;

    /// Caption UI text 1034, message UI text 1035, button UI text 17.
    void LanguageChanged() override;

    QPlainTextEdit *memMessage() const { return m_memMessage; }
    QPushButton *btnOK() const { return m_btnOK; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QPlainTextEdit *m_memMessage = nullptr;
    QPushButton *m_btnOK = nullptr;
};

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QWidget;

/// The picture of collated copies (two stacks of pages 1, 2, 3) and of uncollated ones (three
/// pairs), 102 × 53 pixels on the button face, as the print dialog shows them beside Collate.
QPixmap ppCollationBitmap(bool aCollated);

/// The file name the print dialog hands on for a file device of default extension `aDefaultExt`:
/// a name without any extension gets "." and the extension, one ending in a bare "." gets the
/// extension, any other stays as it is.
QString ppPrintDialogFileName(const QString &aFileName, const QString &aDefaultExt);

/// The print dialog: the printer and its properties, all pages, the current page or a page list,
/// odd or even pages, copies and collation, and, when the report allows it, printing to a file
/// device or an archive instead. The producer fills the state of TppCustomPrintDialog, shows it
/// and reads the choices back on mrOk: the page request, the printer setup's Copies and Collation,
/// DeviceType, the file names and PrintToFile / PrintToArchive.
///
/// OK is refused (the dialog stays open with a warning) for a page list that names no page, for
/// print to file without a file name, and for a printer without a usable device.
class TppPrintDialog : public TppCustomPrintDialog
{
    VCL_CLASS(TppPrintDialog, TppCustomPrintDialog)
public:
    void create(vcl::Component *aOwner) override;
    void destroy() override;

    /// Takes the reference; the dialog's own request is used when none is given.
    void SetPageRequest(TppPageRequest *aPageRequest) override;
    void Init() override {}
    /// Captions from the UI texts.
    void LanguageChanged() override;

    // The controls, for the tests and for callers that adapt the dialog.
    QComboBox *cbxPrinters() const { return m_cbxPrinters; }
    QLabel *lblNoPrinter() const { return m_lblNoPrinter; }
    QLabel *lblPrinterType() const { return m_lblTypeValue; }
    QLabel *lblPrinterWhere() const { return m_lblWhereValue; }
    QRadioButton *rdbAll() const { return m_rdbAll; }
    QRadioButton *rdbCurrentPage() const { return m_rdbCurrentPage; }
    QRadioButton *rdbPages() const { return m_rdbPages; }
    QLineEdit *edtPageRange() const { return m_edtPageRange; }
    QComboBox *cbxPrintWhat() const { return m_cbxPrintWhat; }
    QLineEdit *edtCopies() const { return m_edtCopies; }
    TppUpDown *udCopies() const { return m_udCopies; }
    QCheckBox *cbxCollate() const { return m_cbxCollate; }
    QLabel *imgCollate() const { return m_imgCollate; }
    QWidget *pnlPrintToFile() const { return m_pnlPrintToFile; }
    QCheckBox *cbxPrintToFile() const { return m_cbxPrintToFile; }
    QComboBox *cbxPrintToFileTypes() const { return m_cbxPrintToFileTypes; }
    QLineEdit *edtPrintToFileName() const { return m_edtPrintToFileName; }
    QPushButton *btnBrowse() const { return m_btnBrowse; }
    QPushButton *btnOK() const { return m_btnOK; }
    QPushButton *btnCancel() const { return m_btnCancel; }
    /// The user accepted the driver's properties dialog.
    bool PrinterPropertiesChanged() const { return m_propertiesChanged; }

    /// What OK does: checks the choices (a warning keeps the dialog open) and, when they hold,
    /// writes them into the state and closes the dialog with mrOk.
    void OK();

protected:
    void activate() override;
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

private:
    /// Fits the controls to the captions of the language: the description's lines, the labels'
    /// widths, the page-range and copies groups' heights, the panel, the buttons and the form below.
    void layOut();
    /// Makes the form aPixels taller (shorter when negative).
    void growBy(int aPixels);
    void fillControls();
    void fillPrinters();
    void refreshPrinterLabels();
    void refreshCollatePicture();
    void refreshPrintToFile();
    void choosePageRange(QRadioButton *aButton);
    void takeCopiesText();
    void browseFileName();
    void storeFileName(const QString &aFileName);
    int selectedFileClass() const;
    bool selectedIsArchive() const;

    TppPageRequest *m_ownRequest = nullptr;
    bool m_loading = false;
    bool m_filled = false;
    bool m_propertiesChanged = false;
    QList<TppFileDeviceClassInfo> m_fileClasses;

    QGroupBox *m_grpPrinter = nullptr;
    QLabel *m_lblName = nullptr;
    QComboBox *m_cbxPrinters = nullptr;
    QPushButton *m_btnProperties = nullptr;
    QLabel *m_lblType = nullptr;
    QLabel *m_lblTypeValue = nullptr;
    QLabel *m_lblWhere = nullptr;
    QLabel *m_lblWhereValue = nullptr;
    QLabel *m_lblNoPrinter = nullptr;
    QGroupBox *m_grpPageRange = nullptr;
    QRadioButton *m_rdbAll = nullptr;
    QRadioButton *m_rdbCurrentPage = nullptr;
    QRadioButton *m_rdbPages = nullptr;
    QLineEdit *m_edtPageRange = nullptr;
    QLabel *m_lblDescription = nullptr;
    QLabel *m_lblPrintWhat = nullptr;
    QComboBox *m_cbxPrintWhat = nullptr;
    QGroupBox *m_grpCopies = nullptr;
    QLabel *m_lblCopies = nullptr;
    QLineEdit *m_edtCopies = nullptr;
    TppUpDown *m_udCopies = nullptr;
    QCheckBox *m_cbxCollate = nullptr;
    QLabel *m_imgCollate = nullptr;
    QWidget *m_pnlPrintToFile = nullptr;
    QCheckBox *m_cbxPrintToFile = nullptr;
    QLabel *m_lblFileType = nullptr;
    QComboBox *m_cbxPrintToFileTypes = nullptr;
    QLabel *m_lblFileWhere = nullptr;
    QLineEdit *m_edtPrintToFileName = nullptr;
    QPushButton *m_btnBrowse = nullptr;
    QPushButton *m_btnOK = nullptr;
    QPushButton *m_btnCancel = nullptr;
    QString m_dialogFileName;
};
