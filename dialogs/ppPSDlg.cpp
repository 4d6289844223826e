// dialogs/ppPSDlg.cpp
// The page setting dialog (unit ppPSDlg).
#include "dialogs/ppPSDlg.h"

#include "core/ppUtils.h"
#include "dialogs/DialogUnits.h"
#include "dialogs/ppDlgUtils.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>

// Moves a page setting from the fields PageSetting, ValidPages and PageList into radio buttons and
// an edit, and back. The caller sets the fields before the first show, when ShowValues loads them.
// The controls steer one another: choosing another button empties the pages edit, and entering the
// edit checks Pages. btnOKClick writes the fields, so they stay as the caller set them until OK is
// accepted.
VCL_DEFINE_CLASS(TppPageSettingDialog)

void TppPageSettingDialog::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    setObjectName(QStringLiteral("ppPageSettingDialog"));
    setBorderStyle(vcl::bsDialog);
    bvlPageRange = new QFrame(this);
    bvlPageRange->setObjectName(QStringLiteral("bvlPageRange"));
    bvlPageRange->setFrameShape(QFrame::StyledPanel);
    bvlPageRange->setGeometry(8, 16, 284, 150);
    lblPageRange = new QLabel(this);
    lblPageRange->setObjectName(QStringLiteral("lblPageRange"));
    lblPageRange->setGeometry(16, 8, 120, 16);
    lblPageRange->setAutoFillBackground(true);
    auto radio = [this](const char *aName, int aTop) {
        auto *r = new QRadioButton(this);
        r->setObjectName(QLatin1String(aName));
        r->setGeometry(20, aTop, 120, 22);
        return r;
    };
    rdbAll = radio("rdbAll", 30);
    rdbFirstPage = radio("rdbFirstPage", 54);
    rdbLastPage = radio("rdbLastPage", 78);
    rdbPages = radio("rdbPages", 102);
    auto *group = new QButtonGroup(this);
    for (QRadioButton *r : {rdbAll, rdbFirstPage, rdbLastPage, rdbPages})
        group->addButton(r);
    for (QRadioButton *r : {rdbAll, rdbFirstPage, rdbLastPage})
        QObject::connect(r, &QRadioButton::toggled, this, [this](bool aOn) {
            // toggled also fires for the button being switched off, which must not clear the text.
            // The edit is created further down; the handler reads the member when it runs, not
            // when it is connected.
            if (aOn)
                edtPages->clear();
        });
    // clicked comes from the user and not from setChecked, so checking Pages in ShowValues or in
    // eventFilter does not move the focus.
    QObject::connect(rdbPages, &QRadioButton::clicked, this, [this] { edtPages->setFocus(); });
    edtPages = new QLineEdit(this);
    edtPages->setObjectName(QStringLiteral("edtPages"));
    edtPages->setGeometry(140, 102, 140, 24);
    edtPages->installEventFilter(this);
    lblDescription = new QLabel(this);
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    lblDescription->setWordWrap(true);
    lblDescription->setGeometry(20, 130, 260, 32);
    ppMakeOkCancel(this, btnOK, btnCancel, 124, 176, false);
    QObject::connect(btnOK, &QPushButton::clicked, this, [this] { vcl::guarded([this] { btnOKClick(); }); });
    setFixedSize(300, 210);
    // The title bar has only the close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
}

void TppPageSettingDialog::LanguageChanged()
{
    setCaption(ppLoadStr(1117));
    lblPageRange->setText(ppLoadStr(19));
    lblPageRange->adjustSize();
    rdbAll->setText(ppLoadStr(3));
    rdbFirstPage->setText(ppLoadStr(13));
    rdbLastPage->setText(ppLoadStr(14));
    rdbPages->setText(ppLoadStr(20));
    lblDescription->setText(ppLoadStr(11));
    ppCaptionOkCancel(btnOK, btnCancel);
    // Comes after the texts are set, because the height of the wrapped description depends on its
    // wording.
    layOut();
}

void TppPageSettingDialog::layOut()
{
    // The description wraps to what it needs; the frame ends one spacing (9 pixels at 96 dpi)
    // below it, and the buttons and the dialog follow.
    lblDescription->resize(lblDescription->width(), lblDescription->heightForWidth(lblDescription->width()));
    // The factor is 2381/25400 of an inch: 96 dpi gives 8.999, rounded to 9, and 144 dpi gives
    // 13.499, rounded to 13.
    const int spacing = int(std::nearbyint(vcl::Application::screenPixelsPerInch() * 2381 / 25400.0));
    // QRect::bottom() is the last row inside, so 1 is added to get the edge. A description at 130
    // that needs 32 pixels ends at 162; with 9 of spacing the frame reaches 171 and is 155 high,
    // as it starts at 16. The buttons then go to 181.
    bvlPageRange->resize(bvlPageRange->width(), lblDescription->geometry().bottom() + 1 + spacing - bvlPageRange->y());
    const int buttonsTop = bvlPageRange->geometry().bottom() + 1 + 10;
    for (QPushButton *b : {btnOK, btnCancel})
        b->move(b->x(), buttonsTop);
    setFixedHeight(buttonsTop + btnOK->height() + 8);
}

void TppPageSettingDialog::doShow()
{
    inherited::doShow();
    ShowValues();
}

void TppPageSettingDialog::ShowValues()
{
    // A second show must not overwrite what the user has entered with the stored values.
    if (m_shown)
        return;
    m_shown = true;
    switch (PageSetting) {
    case psAll: rdbAll->setChecked(true); break;
    case psPageList:
        rdbPages->setChecked(true);
        // Checking Pages does not clear the edit; the clearing handler is connected to the other
        // three buttons.
        edtPages->setText(ValidPages);
        break;
    case psFirstPage: rdbFirstPage->setChecked(true); break;
    case psLastPage: rdbLastPage->setChecked(true); break;
    case psSinglePage:
    case psPageRange: break;
    }
}

bool TppPageSettingDialog::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    // Clicking into the pages edit or entering it chooses Pages.
    if (aWatched == edtPages && (aEvent->type() == QEvent::FocusIn || aEvent->type() == QEvent::MouseButtonPress)) {
        rdbPages->setChecked(true);
    }
    // The event is passed on, so the edit still gets its focus or click after Pages is checked.
    return inherited::eventFilter(aWatched, aEvent);
}

void TppPageSettingDialog::btnOKClick()
{
    if (rdbPages->isChecked()) {
        vcl::StringList pages;
        // Parsed into a local list, so text that yields no pages leaves the fields unchanged and
        // the dialog open after the message.
        ppParsePageList(edtPages->text(), pages, false);
        if (pages.count() == 0) {
            vcl::showMessage(ppLoadStr(32));
            return;
        }
        PageList.setStrings(pages.toStringList());
        PageSetting = psPageList;
        // The text is kept as typed beside the parsed list, so the edit can show it again. The
        // other choices change neither ValidPages nor PageList.
        ValidPages = edtPages->text();
    } else if (rdbFirstPage->isChecked()) {
        PageSetting = psFirstPage;
    } else if (rdbLastPage->isChecked()) {
        PageSetting = psLastPage;
    } else {
        // No button stands for a single page or a page range: OK with none checked prints the
        // page style on every page.
        PageSetting = psAll;
    }
    // Reached only with a usable setting; this call is what closes the dialog.
    setModalResult(vcl::mrOk);
}

void ppPSDlgInitialize()
{
    ppRegisterFormClass(TppCustomPageSettingDialog::staticClassInfo(), TppPageSettingDialog::staticClassInfo());
}

void ppPSDlgFinalize() { ppUnRegisterFormClass(&TppCustomPageSettingDialog::staticClassInfo()); }
