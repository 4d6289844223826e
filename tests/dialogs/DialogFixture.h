// tests/dialogs/DialogFixture.h
// A report for the dialog tests: header, detail and footer bands on a form, a pipeline on a small
// SQLite table of customers (Name, City, Country), and a modal runner that records every message
// box and file dialog and answers them as the test scripted.
#pragma once
#include "components/ppCtrls.h"
#include "core/ppBandKinds.h"
#include "core/ppDBPipe.h"
#include "core/ppForms.h"
#include "core/ppReport.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/SqlQuery.h"
#include "tests/support/RealMessageBoxes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QStringList>
#include <functional>
#include <memory>
#include <QTimer>
#include <QTemporaryDir>

class QAbstractButton;
class QLineEdit;

class TppDesignerWindow;

namespace dlgtest {

/// Runs aScript on the first modal dialog of class T that shows within 5 s; a dialog the script
/// leaves open is cancelled, so that a failing step cannot hang the test. Several may wait at
/// once: each takes the first dialog of its class.
template <class T>
void whenShows(std::function<void(T *)> aScript)
{
    auto *poll = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, tries, aScript] {
        auto *dialog = dynamic_cast<T *>(QApplication::activeModalWidget());
        if (!dialog && ++*tries < 100)
            return;
        poll->stop();
        poll->deleteLater();
        if (!dialog) {
            ADD_FAILURE() << "no " << T::staticClassInfo().name().toStdString();
            return;
        }
        aScript(dialog);
        if (dialog->isModal() && dialog->modalResult() == vcl::mrNone) {
            ADD_FAILURE() << "the dialog stayed open";
            dialog->setModalResult(vcl::mrCancel);
        }
    });
    poll->start(50);
}

/// Opens the designer's main menu aMenu and clicks its item aItem with the mouse (the window is
/// shown); returns once what the item started is over.
void chooseMenuItem(TppDesignerWindow *aWindow, const char *aMenu, const char *aItem);

/// Records message boxes (their texts) and answers mrOk; a file dialog answers fileName when set,
/// else cancels.
class RecordingRunner : public vcl::ModalRunner
{
public:
    int messageBox(const vcl::MessageRequest &aRequest) override;
    bool fileDialog(const vcl::FileDialogRequest &aRequest, vcl::FileDialogResult &aResult) override;
    QStringList messages;
    QString fileName;
    vcl::FileDialogRequest lastFileRequest;
};

/// A left click as a user makes it on aButton of a shown window, through the window system: the
/// press, the button held down for a moment, the release. A box that comes up while the button is
/// held (aBoxes answers it) gets the release, as a modal box takes it on screen. Returns once the
/// boxes the click brought up are answered.
void clickAsUser(QAbstractButton *aButton, testsupport::RealMessageBoxes &aBoxes);

/// Types aText over the whole text of aEdit as a user does (the edit takes the focus, its text
/// selected); the edit keeps the focus.
void typeOver(QLineEdit *aEdit, const QString &aText);

class DialogFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    /// A label (with caption) or DB text (on field) on aBand, with that user name.
    TppLabel *label(const QString &aUserName, TppBand *aBand);
    TppDBText *dbText(const QString &aUserName, const QString &aField, TppBand *aBand);
    /// A group on a field of the pipeline, with header and footer bands, as a template has it.
    TppGroup *group(const QString &aField);
    /// Shows aForm modally and runs aScript once it is up; a script that leaves it open cancels
    /// it (and fails), so that a failing step cannot hang the test. Answers the modal result.
    static int runModal(vcl::Form *aForm, const std::function<void()> &aScript);
    /// Runs aScript on the dialog of class T once a caller has shown it (a component's menu
    /// item shows its own dialog); a dialog left open is cancelled and fails the test.
    template <class T>
    static void answerWhenShown(std::function<void(T *)> aScript)
    {
        QTimer::singleShot(0, [aScript] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *dialog = dynamic_cast<T *>(w); dialog && dialog->isVisible()) {
                    aScript(dialog);
                    if (dialog->modalResult() == vcl::mrNone) {
                        ADD_FAILURE() << "the dialog stayed open";
                        dialog->setModalResult(vcl::mrCancel);
                    }
                    return;
                }
            ADD_FAILURE() << "no dialog shown";
        });
    }

    vcl::Component *form = nullptr;
    TppReport *report = nullptr;
    TppBand *header = nullptr;
    TppBand *detail = nullptr;
    TppBand *footer = nullptr;
    TppDBPipeline *pipeline = nullptr;
    RecordingRunner runner;

private:
    QTemporaryDir m_folder;
    int m_names = 0;
};

} // namespace dlgtest
