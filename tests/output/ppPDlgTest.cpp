// tests/output/ppPDlgTest.cpp
// The print flow's message dialogs as the producer and the engine get them from the form registry:
// their look and texts before and after the language is set, the print running inside the cancel
// dialog's modal loop with its progress, cancelling by button and by Escape (and not while
// cancelling is off), and the no-data dialog closing with OK by every key it answers.
#include "output/ppPDlg.h"

#include "core/ppUtils.h"
#include "core/ppUtils_Units.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Timer.h"
#include "tests/support/TestSupport.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

/// A modal loop that never ends would hang the run: give up after five seconds.
void failSafe(vcl::Form *aForm)
{
    // The form is the timer's context object, so destroying it within the five seconds also drops
    // the callback. A result of -1 matches no expectation in these tests, so a hung loop ends as a
    // failed comparison.
    QTimer::singleShot(5000, aForm, [aForm] { aForm->setModalResult(-1); });
}

void pressKey(QWidget *aWidget, int aKey)
{
    // sendEvent delivers before it returns and does not take ownership, so the event can live on
    // the stack and callers can check the effect on the next line.
    QKeyEvent press(QEvent::KeyPress, aKey, Qt::NoModifier);
    QCoreApplication::sendEvent(aWidget, &press);
}

// ---- both dialogs from the registry

struct LookCase
{
    const char *name;
    // A factory rather than a finished form: the table is built during static initialisation,
    // before the QApplication that widgets need exists.
    std::function<TppForm *()> make;
    const char *className;
    QSize client;
    QSize memo;
    QString caption, message, button;               // as designed
    QString uiCaption, uiMessage, uiButton;          // after the language is set
};

// The cancel dialog's message is empty in both languages; its memo is filled later, through
// SetPrintProgress.
const LookCase kLooks[] = {
    {"CancelDialog", [] { return ppMakeForm<TppCustomCancelDialog>(nullptr); }, "TppCancelDialog", {270, 133},
     {187, 75}, "Printing", "", "Cancel", "正在打印", "", "取消"},
    {"NoDataDialog", [] { return ppMakeForm<TppCustomNoDataDialog>(nullptr); }, "TppNoDataDialog", {270, 93},
     {187, 41}, "No Data Found", "No data found for this report.", "OK", "没有发现数据", "没有发现这个报表的数据",
     "确定"},
};

// googletest finds this by argument-dependent lookup and prints the case's name in a failure;
// without it the struct would be dumped as raw bytes.
void PrintTo(const LookCase &c, std::ostream *os) { *os << c.name; }

class MessageDialogLook : public ::testing::TestWithParam<LookCase> {};

TEST_P(MessageDialogLook, RegisteredFormWithItsTextsInBothLanguages)
{
    const LookCase &c = GetParam();
    TppForm *form = c.make();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->className(), c.className);
    EXPECT_EQ(form->size(), c.client);
    EXPECT_EQ(form->borderStyle(), vcl::bsDialog);
    EXPECT_EQ(form->position(), vcl::poScreenCenter);
    EXPECT_FALSE(form->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(form->cursor().shape(), Qt::WaitCursor);
    EXPECT_TRUE(form->font().bold());

    auto *memo = form->findChild<QPlainTextEdit *>("memMessage");
    auto *button = form->findChild<QPushButton *>();
    ASSERT_NE(memo, nullptr);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(memo->size(), c.memo);
    // Integer division rounds down: with a client width of 270 and a memo of 187 the left edge is
    // 83 / 2 = 41.
    EXPECT_EQ(memo->x(), (c.client.width() - c.memo.width()) / 2);
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_FALSE(memo->font().bold());
    // Read from the document's default option, which also governs text set later, not from one
    // paragraph's format.
    EXPECT_EQ(memo->document()->defaultTextOption().alignment(), Qt::AlignHCenter);
    EXPECT_GT(button->y(), memo->y() + memo->height());
    EXPECT_LE(button->y() + button->height(), c.client.height());

    EXPECT_EQ(form->caption(), c.caption);
    EXPECT_EQ(memo->toPlainText(), c.message);
    EXPECT_EQ(button->text(), c.button);

    // The form was checked with its designed texts first; from here on the same form must show the
    // translated ones, so the order of the two halves matters.
    form->SetLanguageIndex(0);
    EXPECT_EQ(form->caption(), c.uiCaption);
    EXPECT_EQ(memo->toPlainText(), c.uiMessage);
    EXPECT_EQ(button->text(), c.uiButton);
    // Centred under the memo whatever its width.
    EXPECT_LE(std::abs(button->x() * 2 + button->width() - c.client.width()), 1);
    form->free();
}

INSTANTIATE_TEST_SUITE_P(ppPDlg, MessageDialogLook, ::testing::ValuesIn(kLooks),
                         [](const auto &i) { return std::string(i.param.name); });

TEST(CancelDialogLook, ButtonIsAsWideAsItsTextPlusThirty)
{
    auto *dialog = static_cast<TppCancelDialog *>(ppMakeForm<TppCustomCancelDialog>(nullptr));
    dialog->SetLanguageIndex(0);
    // The text's width depends on the installed fonts, so the expectation is measured at run time,
    // after the language is set, instead of being a fixed number.
    const int width = ppGetTextWidth(nullptr, ppLoadStr(5)) + 30;
    EXPECT_EQ(dialog->btnCancel()->width(), width);
    // The halving rounds down, so a button 61 wide would start at 209 / 2 = 104.
    EXPECT_EQ(dialog->btnCancel()->x(), (270 - width) / 2);
    dialog->free();
}

// ---- the cancel dialog under a print

/// What the print inside the dialog's activation does, and how the dialog ends.
struct PrintCase
{
    const char *name;
    bool cancelEnabled;
    // Called from the dialog's ActivateHook, so it runs while ShowModalLoop is still on the stack.
    // It writes what it sees to the log, which is compared after the loop has ended.
    std::function<void(TppCancelDialog *dialog, QStringList &log)> print;
    int result;
    QStringList log;
};

// Each print finishes with CloseModal, without which the loop would run on until the fail-safe.
// CloseModal must not overwrite a cancel: the two cancelled prints still expect mrCancel from the
// loop, the other two mrOk.
const PrintCase kPrints[] = {
    {"ProgressShowsAndTheLoopEndsAfterThePrint", true,
     [](TppCancelDialog *d, QStringList &log) {
         // A bool is formatted as 0 or 1 here. Both being 1 means the dialog is already shown and
         // its button enabled by the time the hook runs.
         log << QStringLiteral("visible=%1 enabled=%2").arg(d->isVisible()).arg(d->btnCancel()->isEnabled());
         for (const char *page : {"Page 1", "Page 2"}) {
             d->SetPrintProgress(page);
             // Events are pumped from inside the running print, as the modal loop cannot handle
             // any until the hook returns.
             vcl::Application::processMessages();
             log << d->memMessage()->toPlainText();
         }
         d->CloseModal();
     },
     vcl::mrOk, {"visible=1 enabled=1", "Page 1", "Page 2"}},
    {"CancelButtonCancelsThePrintAndEndsTheLoop", true,
     [](TppCancelDialog *d, QStringList &log) {
         // The click is handled synchronously, so "cancel hook" is logged ahead of the next entry.
         // The result is then already 2, mrCancel, yet the print goes on until it returns by
         // itself.
         d->btnCancel()->click();
         log << QStringLiteral("printing on, result=%1").arg(d->modalResult());
         d->CloseModal();
     },
     vcl::mrCancel, {"cancel hook", "printing on, result=2"}},
    {"EscapeActsAsTheCancelButton", true,
     [](TppCancelDialog *d, QStringList &log) {
         // The key goes to the form and not to the button, so the form has to pass it on.
         pressKey(d, Qt::Key_Escape);
         d->CloseModal();
     },
     vcl::mrCancel, {"cancel hook"}},
    {"NoCancellingWhileTheProducerForbidsIt", false,
     [](TppCancelDialog *d, QStringList &log) {
         // The missing "cancel hook" entry is the point: with the button disabled, Escape must
         // neither call the hook nor change the result.
         log << QStringLiteral("enabled=%1").arg(d->btnCancel()->isEnabled());
         pressKey(d, Qt::Key_Escape);
         d->CloseModal();
     },
     vcl::mrOk, {"enabled=0"}},
};

void PrintTo(const PrintCase &c, std::ostream *os) { *os << c.name; }

class CancelDialogPrint : public ::testing::TestWithParam<PrintCase> {};

TEST_P(CancelDialogPrint, PrintRunsInsideTheModalLoop)
{
    const PrintCase &c = GetParam();
    auto *dialog = static_cast<TppCancelDialog *>(ppMakeForm<TppCustomCancelDialog>(nullptr));
    ASSERT_NE(dialog, nullptr);
    dialog->SetLanguageIndex(0);
    // Set before the loop starts, since the activation that runs the print also decides whether
    // the button is enabled.
    dialog->SetCancelEnabled(c.cancelEnabled);
    QStringList log;
    // Both hooks capture the local log by reference; they are used while ShowModalLoop blocks, so
    // the log outlives those calls.
    dialog->CancelHook = [&log](TppForm *) { log << "cancel hook"; };
    dialog->ActivateHook = [&](TppForm *f) { c.print(static_cast<TppCancelDialog *>(f), log); };
    failSafe(dialog);
    EXPECT_EQ(dialog->ShowModalLoop(), c.result);
    EXPECT_EQ(log, c.log);
    EXPECT_FALSE(dialog->isVisible());
    dialog->free();
}

INSTANTIATE_TEST_SUITE_P(ppPDlg, CancelDialogPrint, ::testing::ValuesIn(kPrints),
                         [](const auto &i) { return std::string(i.param.name); });

TEST(CancelDialogModeless, CancelButtonCancelsAndHidesTheDialog)
{
    auto *dialog = static_cast<TppCancelDialog *>(ppMakeForm<TppCustomCancelDialog>(nullptr));
    int cancels = 0;
    dialog->CancelHook = [&cancels](TppForm *) { ++cancels; };
    dialog->showForm();
    vcl::Application::processMessages(); // the first activation enables the button
    ASSERT_TRUE(dialog->btnCancel()->isEnabled());
    // No modal loop is there to end, so the click itself has to hide the dialog after calling the
    // hook.
    dialog->btnCancel()->click();
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(dialog->isVisible());
    dialog->free();
}

TEST(CancelDialogProgress, SameTextIsNotWrittenAgain)
{
    auto *dialog = static_cast<TppCancelDialog *>(ppMakeForm<TppCustomCancelDialog>(nullptr));
    int writes = 0;
    // Connected after construction, so the count starts with the first progress text: "Page 1"
    // makes it 1, the repeat leaves it at 1, and "Page 2" makes it 2.
    QObject::connect(dialog->memMessage(), &QPlainTextEdit::textChanged, [&writes] { ++writes; });
    dialog->SetPrintProgress("Page 1");
    dialog->SetPrintProgress("Page 1");
    dialog->SetPrintProgress("Page 2");
    EXPECT_EQ(writes, 2);
    EXPECT_EQ(dialog->memMessage()->toPlainText(), "Page 2");
    dialog->free();
}

// ---- the no-data dialog

struct KeyCase
{
    const char *name;
    int key;
};
// Qt gives the main Return key and the keypad's Enter different codes, so both need a case.
const KeyCase kKeys[] = {{"Escape", Qt::Key_Escape}, {"Return", Qt::Key_Return}, {"Enter", Qt::Key_Enter}};
void PrintTo(const KeyCase &c, std::ostream *os) { *os << c.name; }

class NoDataDialogKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(NoDataDialogKey, ClosesWithOk)
{
    TppCustomNoDataDialog *dialog = ppMakeForm<TppCustomNoDataDialog>(nullptr);
    ASSERT_NE(dialog, nullptr);
    dialog->SetLanguageIndex(0);
    const int key = GetParam().key;
    // The zero timer fires once an event loop runs, which is inside showModal. Sent directly at
    // this point, the key would arrive before the dialog is modal.
    QTimer::singleShot(0, dialog, [dialog, key] { pressKey(dialog, key); });
    failSafe(dialog);
    EXPECT_EQ(dialog->showModal(), vcl::mrOk);
    EXPECT_FALSE(dialog->isVisible());
    dialog->free();
}

INSTANTIATE_TEST_SUITE_P(ppPDlg, NoDataDialogKey, ::testing::ValuesIn(kKeys),
                         [](const auto &i) { return std::string(i.param.name); });

TEST(NoDataDialog, OkButtonClosesTheModelessDialog)
{
    auto *dialog = static_cast<TppNoDataDialog *>(ppMakeForm<TppCustomNoDataDialog>(nullptr));
    EXPECT_TRUE(dialog->btnOK()->isDefault());
    dialog->showForm();
    // Shown without a modal loop, the dialog has to hide on the click alone, before any event is
    // pumped.
    dialog->btnOK()->click();
    EXPECT_FALSE(dialog->isVisible());
    dialog->free();
}

} // namespace
