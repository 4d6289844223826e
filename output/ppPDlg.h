// output/ppPDlg.h
#pragma once
#include "core/ppForms.h"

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
