// dialogs/ppAbtDlg.h
#pragma once
#include "core/ppForms.h"

class QLabel;
class QToolButton;

// The about box of the designer (unit ppAbtDlg): the product, its maker, edition and version, and
// a short legal notice. It shows no report data and has no language of its own.

class TppAboutDialog : public TppCustomAboutDialog
{
    VCL_CLASS(TppAboutDialog, TppCustomAboutDialog)
public:
    void create(vcl::Component *aOwner) override;

    QLabel *imgLogo = nullptr;
    QLabel *lblProduct = nullptr;
    QLabel *lblCompany = nullptr;
    QLabel *lblToolbarCredit = nullptr;
    QLabel *lblEdition = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *lblNotice = nullptr;
    QLabel *lblNoticeEnd = nullptr;
    QToolButton *btnOK = nullptr;
};
