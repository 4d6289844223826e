// dialogs/ppGrdDlg.cpp
// The grid options dialog (unit ppGrdDlg).
#include "dialogs/ppGrdDlg.h"

#include "core/ppUtils.h"
#include "dialogs/DialogUnits.h"
#include "dialogs/ppDlgUtils.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Edits the snap setting and the two grid spaces. The first show copies the caller's fields into
// the controls; after that, each change goes straight back into the fields, the spaces through
// CommitGridSize when an edit is left. m_valid holds the outcome of the latest commit, and OK
// closes the dialog only while it is true. The caller sets the fields before the first show.
VCL_DEFINE_CLASS(TppGridDialog)

namespace {

// Both ends count: 2 and 128 pass, 1 and 129 do not. The 0 that CommitGridSize uses for unreadable
// text falls outside too.
bool validSpace(int aSpace) { return aSpace >= 2 && aSpace <= 128; }

} // namespace

void TppGridDialog::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    setObjectName(QStringLiteral("ppGridDialog"));
    setBorderStyle(vcl::bsDialog);
    auto check = [this](const char *aName, int aTop) {
        auto *c = new QCheckBox(this);
        c->setObjectName(QLatin1String(aName));
        c->setGeometry(12, aTop, 220, 22);
        return c;
    };
    cbxDisplayGrid = check("cbxDisplayGrid", 10);
    cbxDisplayGrid->setEnabled(false);
    cbxSnapToGrid = check("cbxSnapToGrid", 34);
    // The field changes at each toggle, before OK, so after Cancel it may differ from what the
    // caller set; the modal result tells whether to use it.
    QObject::connect(cbxSnapToGrid, &QCheckBox::toggled, this, [this](bool aOn) { SnapToGrid = aOn; });
    auto row = [this](const char *aLabel, const char *aEdit, int aTop, QLabel *&aLabelOut) {
        aLabelOut = new QLabel(this);
        aLabelOut->setObjectName(QLatin1String(aLabel));
        aLabelOut->setGeometry(12, aTop + 4, 120, 16);
        aLabelOut->installEventFilter(this);
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(aEdit));
        edit->setGeometry(140, aTop, 60, 24);
        aLabelOut->setBuddy(edit);
        return edit;
    };
    edtXGridSize = row("lblXGridSize", "edtXGridSize", 64, lblXGridSize);
    edtYGridSize = row("lblYGridSize", "edtYGridSize", 94, lblYGridSize);
    // OK does not close by itself, because btnOKClick has to check the grid spaces first.
    ppMakeOkCancel(this, btnOK, btnCancel, 40, 132, false);
    QObject::connect(btnOK, &QPushButton::clicked, this, [this] { vcl::guarded([this] { btnOKClick(); }); });
    // This must follow ppMakeOkCancel: btnCancel is passed by value, and while still null it would
    // switch off the test that spares an abandoned value from being committed.
    for (QLineEdit *edit : {edtXGridSize, edtYGridSize})
        ppCommitOnExit(this, edit, btnCancel, [this, edit] { CommitGridSize(edit); });
    setFixedSize(218, 168);
}

void TppGridDialog::LanguageChanged()
{
    setCaption(ppLoadStr(326));
    cbxDisplayGrid->setText(ppLoadStr(345));
    cbxSnapToGrid->setText(ppLoadStr(346));
    lblXGridSize->setText(ppLoadStr(347));
    lblYGridSize->setText(ppLoadStr(348));
    ppCaptionOkCancel(btnOK, btnCancel);
}

void TppGridDialog::doShow()
{
    ShowValues();
    inherited::doShow();
}

void TppGridDialog::ShowValues()
{
    if (m_shown)
        return;
    m_shown = true;
    cbxDisplayGrid->setChecked(DisplayGrid);
    cbxSnapToGrid->setChecked(SnapToGrid);
    // A space out of range is shown as 8: a GridSpacingX of 0 gives the text "8", and the commit
    // below stores 8 in the field.
    edtXGridSize->setText(QString::number(validSpace(GridSpacingX) ? GridSpacingX : 8));
    edtYGridSize->setText(QString::number(validSpace(GridSpacingY) ? GridSpacingY : 8));
    CommitGridSize(edtXGridSize);
    CommitGridSize(edtYGridSize);
}

bool TppGridDialog::CommitGridSize(QLineEdit *aEdit)
{
    int space = 0;
    // Text that is no whole number counts as 0 and so is refused like any other value out of
    // range.
    if (!ppTextToInteger(aEdit->text(), space))
        space = 0;
    m_valid = validSpace(space);
    // Edit and text are noted together, so that btnOKClick can tell an unchanged refused text from
    // a corrected one.
    m_refusedEdit = m_valid ? nullptr : aEdit;
    m_refusedText = aEdit->text();
    if (!m_valid) {
        vcl::messageDlg(ppLoadStr(aEdit == edtXGridSize ? 349 : 350), vcl::mtError, {vcl::mbOK});
        aEdit->setFocus();
        return false;
    }
    (aEdit == edtXGridSize ? GridSpacingX : GridSpacingY) = space;
    // Writing the number back tidies the text: " 016 " becomes "16".
    aEdit->setText(QString::number(space));
    return true;
}

void TppGridDialog::btnOKClick()
{
    // Leaving the edit for OK has committed it, and a refusal put the cursor back into it: the
    // same text is not refused a second time.
    const bool refusedAlready = !m_valid && QApplication::focusWidget() == m_refusedEdit && m_refusedEdit &&
                                m_refusedEdit->text() == m_refusedText;
    // The commit comes before m_valid is read. When 200 is typed and OK clicked, leaving the edit
    // has already shown the error, so this is skipped and the dialog stays open; once the text is
    // changed to 20, it is committed here and the dialog closes.
    if (!refusedAlready)
        ExitActiveEdit();
    if (m_valid)
        setModalResult(vcl::mrOk);
}

bool TppGridDialog::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    // A click on a size's label puts the cursor into its edit.
    if (aEvent->type() == QEvent::MouseButtonRelease)
        if (auto *label = qobject_cast<QLabel *>(aWatched); label && label->buddy())
            label->buddy()->setFocus();
    // The event is passed on even after the focus has moved, so the label still gets it.
    return inherited::eventFilter(aWatched, aEvent);
}

void ppGrdDlgInitialize()
{
    ppRegisterFormClass(TppCustomGridDialog::staticClassInfo(), TppGridDialog::staticClassInfo());
}

void ppGrdDlgFinalize() { ppUnRegisterFormClass(&TppCustomGridDialog::staticClassInfo()); }
