// dialogs/ppAbtDlg.h
#pragma once
#include "core/ppForms.h"

class QLabel;
class QPaintDevice;
class QToolButton;

// The about box of the designer (unit ppAbtDlg): the product, its maker, edition and version, and
// a short legal notice. It shows no report data and has no language of its own.

class TppAboutDialog : public TppCustomAboutDialog
{
    VCL_CLASS(TppAboutDialog, TppCustomAboutDialog)
public:
    void create(vcl::Component *aOwner) override;
    /// Places the sign labels right after the texts they follow and the last line of the notice
    /// at the end of the notice's wrapped text, measured on aDevice (its resolution decides the
    /// text widths).
    void PlaceSigns(QPaintDevice *aDevice);

    QLabel *imgLogo = nullptr;
    QLabel *lblProduct = nullptr;
    QLabel *lblCompany = nullptr;
    QLabel *lblCompanySign = nullptr;
    QLabel *lblToolbarCredit = nullptr;
    QLabel *lblEdition = nullptr;
    QLabel *lblEditionSign = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *lblNotice = nullptr;
    QLabel *lblNoticeEnd = nullptr;
    QToolButton *btnOK = nullptr;

protected:
    /// On a screen of another resolution than 96 pixels per inch the texts are wider or narrower
    /// than the box was laid out for: the signs and the notice's last line follow them again.
    void activate() override;
};
