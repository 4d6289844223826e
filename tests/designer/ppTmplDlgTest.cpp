// tests/designer/ppTmplDlgTest.cpp
// The database template dialog over a small table of templates: its close query for each mode,
// name and answer, the list it fills, the captions of each mode; and the read-error dialog.
#include "designer/ppTmplDlg.h"

#include "core/ppBands.h"
#include "core/ppDBPipe.h"
#include "core/ppReport.h"
#include "core/ppTmplat.h"
#include "core/ppUtils.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/SqlQuery.h"
#include "platform/vcl/Streams.h"
#include "platform/vcl/UdlFile.h"
#include "tests/support/TestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QWindow>
#include <QApplication>
#include <gtest/gtest.h>

namespace {

FOLIONEX_PRINT_CASES_BY_NAME

/// A table of templates named "Monthly", "orders" and "weekly" (the name column 8 wide), and the
/// dialog over it.
/// Fails for each push button of aDialog that does not show its whole caption: the caption as
/// shown (the mnemonic's '&' taken out), measured with the button's font, against the room the
/// style leaves for it inside the button; and for a button that does not lie wholly inside the
/// dialog or overlaps another.
void expectWholeCaptions(QWidget *aDialog)
{
    // The search goes through nested children too, so buttons inside panels of the dialog are
    // measured as well.
    const QList<QPushButton *> buttons = aDialog->findChildren<QPushButton *>();
    ASSERT_FALSE(buttons.isEmpty());
    for (QPushButton *button : buttons) {
        if (!button->isVisible())
            continue;
        QString shown = button->text();
        // A doubled '&' stands for a real one, so it is parked as \x01 while the single ones are
        // removed, then put back as '&'. "A&&B(&C)" becomes "A&B(C)", the text that is measured.
        shown.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(u'&').replace(QStringLiteral("\x01"), QStringLiteral("&"));
        QStyleOptionButton option;
        // Copies the button's own rectangle, font metrics and state, so the style computes the
        // room for this button at its present size.
        option.initFrom(button);
        option.text = button->text();
        const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        const int needed = QFontMetrics(button->font()).horizontalAdvance(shown);
        EXPECT_LE(needed, room.width()) << button->objectName().toStdString() << " \"" << shown.toStdString() << "\" needs " << needed
                                        << " pixels, has " << room.width();
        // mapTo gives the button's corner in the dialog's coordinates, however deep its parent
        // lies, which makes it comparable with the dialog's rect().
        EXPECT_TRUE(aDialog->rect().contains(QRect(button->mapTo(aDialog, QPoint()), button->size())))
            << button->objectName().toStdString() << " lies outside the dialog";
        // Every visible button is held against the others in turn, so one overlapping pair is
        // reported twice, once from each side.
        for (QPushButton *other : buttons)
            if (other != button && other->isVisible()) {
                EXPECT_FALSE(button->geometry().intersects(other->geometry()))
                    << button->objectName().toStdString() << " overlaps " << other->objectName().toStdString();
            }
    }
}

/// A click on aButton of its shown window, at its middle, through the window system.
void clickButton(QPushButton *aButton)
{
    // The click is sent to the native window, which exists only once the dialog is shown, so the
    // position must be in that window's coordinates. Qt then picks the widget under the point, and
    // a button covered by another would not receive it.
    QWidget *top = aButton->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, aButton->mapTo(top, aButton->rect().center()));
}

// Builds a SQLite file in a temporary directory and the chain that reads it: connection, query,
// data source, pipeline, all owned by one component. The dialog sits on top without an owner.
// Message boxes are replaced by a recorder, so a test sets the answer beforehand and reads the
// texts afterwards.
class TemplateDialogFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The answer is read when a message comes up, not now, so a test may change it after
        // SetUp. The lambda holds this fixture's address, which is why TearDown has to take it out
        // again.
        vcl::setMessagePresenter([this](const vcl::MessageRequest &r) {
            messages << r.text;
            return answer;
        });
        owner = vcl::make<vcl::Component>(nullptr);
        auto *connection = vcl::make<vcl::db::SqlConnection>(owner);
        // The path becomes one value in a list of pairs separated by semicolons, so it is quoted
        // to keep its characters from being read as part of the list.
        connection->setConnectionString(QStringLiteral("Provider=SQLite;Mode=Create;Data Source=") +
                                        vcl::db::InitString::quote(m_dir.filePath(QStringLiteral("t.db"))));
        connection->open();
        QSqlQuery q(connection->database());
        // SQLite records the width of 8 but does not enforce it: a longer name would be stored
        // whole, not cut or refused.
        q.exec(QStringLiteral("CREATE TABLE rb (id INTEGER PRIMARY KEY, name VARCHAR(8), tmpl TEXT)"));
        // Inserted out of alphabetical order and in mixed case, so a list that merely kept the
        // order of the rows would fail the tests that expect it sorted.
        q.exec(QStringLiteral("INSERT INTO rb (name) VALUES ('weekly'), ('Monthly'), ('orders')"));
        auto *query = vcl::make<vcl::db::SqlQuery>(owner);
        query->setConnection(connection);
        query->sql()->setText(QStringLiteral("select * from rb"));
        auto *source = vcl::make<vcl::db::DataSource>(owner);
        source->setDataSet(query);
        pipeline = vcl::make<TppDBPipeline>(owner);
        pipeline->SetDataSource(source);
        // The form is asked for by its base class; which class is really built depends on the
        // registration, checked on the next line.
        dialog = ppMakeForm<TppCustomTemplateDialog>(nullptr);
        ASSERT_NE(dynamic_cast<TppTemplateDialog *>(dialog), nullptr) << "the program registers its dialog";
        dialog->SetDataPipeline(pipeline);
        dialog->NameField = QStringLiteral("name");
    }
    void TearDown() override
    {
        // Freed before the owner, because the dialog was given a pipeline that the owner destroys.
        if (dialog)
            dialog->free();
        owner->free();
        vcl::setMessagePresenter(nullptr);
    }
    // The unchecked cast relies on the dynamic_cast in SetUp, which ends a test early when the
    // dialog is of another class.
    TppTemplateDialog *real() const { return static_cast<TppTemplateDialog *>(dialog); }

    // Removes the directory when the fixture is destroyed, which is after TearDown has freed the
    // connection to the file inside it.
    QTemporaryDir m_dir;
    vcl::Component *owner = nullptr;
    TppDBPipeline *pipeline = nullptr;
    TppCustomTemplateDialog *dialog = nullptr;
    QStringList messages;
    int answer = vcl::mrYes;
};

struct CloseCase
{
    const char *name;
    TppCustomTemplateDialog::Mode mode;
    const char *typed;
    int button;       // the modal result the user asked for
    int answer;       // to the question, when one is asked
    bool closes;
    const char *asked; // the message shown, "" for none
};
// Some answers are chosen to expose a question asked by mistake: SaveNew answers No and must still
// close, SaveEmptyStaysUnasked answers Yes and must still stay. Opening finds "ORDERS" in the row
// "orders", while saving treats it as a new name.
const CloseCase kCloseCases[] = {
    {"OpenExisting", TppCustomTemplateDialog::tmOpen, "orders", vcl::mrOk, vcl::mrYes, true, ""},
    {"OpenIgnoresCase", TppCustomTemplateDialog::tmOpen, "ORDERS", vcl::mrOk, vcl::mrYes, true, ""},
    {"OpenUnknownStays", TppCustomTemplateDialog::tmOpen, "daily", vcl::mrOk, vcl::mrYes, false, "记录没找到: daily"},
    {"OpenEmptyStays", TppCustomTemplateDialog::tmOpen, "", vcl::mrOk, vcl::mrYes, false, "非法的值"},
    {"OpenLongerThanTheColumn", TppCustomTemplateDialog::tmOpen, "ordersXYZ", vcl::mrOk, vcl::mrYes, false,
     "记录没找到: ordersXYZ"},
    {"SaveNew", TppCustomTemplateDialog::tmSave, "daily", vcl::mrOk, vcl::mrNo, true, ""},
    {"SaveExistingYes", TppCustomTemplateDialog::tmSave, "orders", vcl::mrOk, vcl::mrYes, true,
     "orders 已经存在.\n\n替换存在的报表吗?"},
    {"SaveExistingNo", TppCustomTemplateDialog::tmSave, "orders", vcl::mrOk, vcl::mrNo, false,
     "orders 已经存在.\n\n替换存在的报表吗?"},
    // A save writes only into the row of exactly its name: another case is a new row.
    {"SaveOtherCaseIsNew", TppCustomTemplateDialog::tmSave, "ORDERS", vcl::mrOk, vcl::mrNo, true, ""},
    {"SaveEmptyStaysUnasked", TppCustomTemplateDialog::tmSave, "", vcl::mrOk, vcl::mrYes, false, "非法的值"},
    {"SaveBlankStaysUnasked", TppCustomTemplateDialog::tmSave, "   ", vcl::mrOk, vcl::mrYes, false, "非法的值"},
    // Its first 8 characters name a row; the whole name names none, and that row is never touched.
    {"SaveLongerThanTheColumnIsNoOtherRow", TppCustomTemplateDialog::tmSave, "ordersXYZ", vcl::mrOk, vcl::mrNo,
     true, ""},
    {"CancelOpen", TppCustomTemplateDialog::tmOpen, "", vcl::mrCancel, vcl::mrYes, true, ""},
    {"CancelSave", TppCustomTemplateDialog::tmSave, "orders", vcl::mrCancel, vcl::mrNo, true, ""},
};

// The fixture already derives from Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring a second Test base.
class TemplateDialogClose : public TemplateDialogFixture, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(TemplateDialogClose, ClosesOnlyForAUsableName)
{
    const CloseCase &c = GetParam();
    dialog->DialogMode = c.mode;
    dialog->SetTemplateName(QString::fromUtf8(c.typed));
    answer = c.answer;
    // The dialog is never shown here. Setting the modal result stands in for the button press, and
    // closeQuery then decides as it would for a real one.
    dialog->setModalResult(c.button);
    EXPECT_EQ(dialog->closeQuery(), c.closes);
    const QString asked = QString::fromUtf8(c.asked);
    // The whole list is compared, so a message too many fails as surely as a missing or different
    // one.
    EXPECT_EQ(messages, asked.isEmpty() ? QStringList{} : QStringList{asked});
}

INSTANTIATE_TEST_SUITE_P(TemplateDialog, TemplateDialogClose, ::testing::ValuesIn(kCloseCases),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(TemplateDialogFixture, ListsEachNameOnceSortedAfterEveryActivation)
{
    EXPECT_TRUE(real()->LoadTemplateNames());
    // Loading a second time must replace the names; if it appended, the list would hold six
    // entries instead of three.
    EXPECT_TRUE(real()->LoadTemplateNames());
    EXPECT_EQ(dialog->GetTemplateNames().toStringList(),
              (QStringList{QStringLiteral("Monthly"), QStringLiteral("orders"), QStringLiteral("weekly")}));
    // Without a pipeline the load reports failure and also empties the list, so names from the
    // earlier source do not linger.
    dialog->SetDataPipeline(nullptr);
    EXPECT_FALSE(real()->LoadTemplateNames());
    EXPECT_EQ(dialog->GetTemplateNames().count(), 0);
}

TEST_F(TemplateDialogFixture, ListsOnlyTheRowsThatHaveAName)
{
    {
        // A second, named connection writes to the same file beside the fixture's own. The inner
        // block matters: the database handle and the query must be gone before removeDatabase is
        // called for that name.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("unnamed"));
        db.setDatabaseName(m_dir.filePath(QStringLiteral("t.db")));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        // The three ways of having no name: NULL, empty and only blanks. Each would otherwise add
        // an empty-looking line to the list.
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO rb (name) VALUES (NULL), (''), ('   ')")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("unnamed"));
    EXPECT_TRUE(real()->LoadTemplateNames());
    EXPECT_EQ(dialog->GetTemplateNames().toStringList(),
              (QStringList{QStringLiteral("Monthly"), QStringLiteral("orders"), QStringLiteral("weekly")}));
}

struct ModeCase
{
    const char *name;
    TppCustomTemplateDialog::Mode mode;
    const char *caption;
    const char *ok;
};
// The save caption contains the current template name, so this row depends on the test setting
// "orders" before it shows the dialog.
const ModeCase kModes[] = {
    {"Open", TppCustomTemplateDialog::tmOpen, "打开", "打开(&O).."},
    {"Save", TppCustomTemplateDialog::tmSave, "存盘 orders 为", "存盘(&S)"},
};

class TemplateDialogModes : public TemplateDialogFixture, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(TemplateDialogModes, ShowsTheModesCaptionsAndTakesAClickedName)
{
    const ModeCase &c = GetParam();
    dialog->DialogMode = c.mode;
    dialog->SetTemplateName(QStringLiteral("orders"));
    QStringList seen;
    // showModal blocks until the dialog closes, so the checks and the closing click are queued
    // first and run from within its event loop.
    QTimer::singleShot(0, dialog, [&] {
        // Delivers the events already queued by showing the dialog before its captions and
        // selection are read.
        QCoreApplication::sendPostedEvents();
        seen << dialog->caption() << real()->btnOK()->text() << real()->btnCancel()->text();
        // The whole name is selected on opening, so typing replaces it at once.
        EXPECT_EQ(real()->edtTemplateName()->selectedText(), QStringLiteral("orders"));
        // The list is sorted, which puts "Monthly" in row 0 although it was inserted second.
        QListWidgetItem *item = real()->lbxTemplates()->item(0);
        ASSERT_NE(item, nullptr);
        emit real()->lbxTemplates()->itemDoubleClicked(item); // picks "Monthly" and presses OK
    });
    answer = vcl::mrYes; // replace "Monthly" when saving
    EXPECT_EQ(dialog->showModal(), vcl::mrOk);
    // Compared after the dialog has closed: had the timer's code never run, the list would be
    // empty and fail here.
    EXPECT_EQ(seen, (QStringList{QString::fromUtf8(c.caption), QString::fromUtf8(c.ok), QStringLiteral("取消")}));
    EXPECT_EQ(dialog->GetTemplateName(), QStringLiteral("Monthly"));
}

INSTANTIATE_TEST_SUITE_P(TemplateDialog, TemplateDialogModes, ::testing::ValuesIn(kModes),
                         [](const auto &i) { return std::string(i.param.name); });

struct ErrorButtonCase
{
    const char *name;
    int button; // 0 Ignore, 1 Cancel, 2 Ignore All, 3 the window's close box
    int result;
};
// Used by two suites. The number picks the button in the switch of each, so the two switches must
// stay in step with this table. In the read suite the result also tells whether the read has to
// throw.
const ErrorButtonCase kErrorButtons[] = {
    {"Ignore", 0, vcl::mrIgnore},
    {"Cancel", 1, vcl::mrCancel},
    {"IgnoreAll", 2, vcl::mrAll},
    {"CloseBoxIsCancel", 3, vcl::mrCancel},
};

class TemplateErrorDialogButtons : public ::testing::TestWithParam<ErrorButtonCase> {};

TEST_P(TemplateErrorDialogButtons, AnswerAsTheReadExpects)
{
    auto *d = vcl::make<TppTemplateErrorDialog>(nullptr);
    d->SetLanguageIndex(0);
    // String 50 is the question that the check below expects at the end of the text, after the
    // reader's message.
    d->SetMessageText(QStringLiteral("Property Bogus does not exist\r\n") + ppLoadStr(50));
    EXPECT_EQ(d->caption(), QStringLiteral("读模板错误"));
    EXPECT_EQ(d->btnIgnoreAll()->text(), QStringLiteral("忽略所有的((&A)"));
    EXPECT_TRUE(d->GetMessageText().endsWith(QStringLiteral("忽略错误并继续吗?")));
    const int button = GetParam().button;
    // The timer is bound to the dialog and fires inside showModal; the pointer and the number are
    // captured by value.
    QTimer::singleShot(0, d, [d, button] {
        switch (button) {
        case 0: d->btnIgnore()->click(); break;
        case 1: d->btnCancel()->click(); break;
        case 2: d->btnIgnoreAll()->click(); break;
        default: d->close(); break;
        }
    });
    EXPECT_EQ(d->showModal(), GetParam().result);
    // The dialog was made without an owner, and showModal leaves it alive, so the test frees it.
    d->free();
}

INSTANTIATE_TEST_SUITE_P(TemplateDialog, TemplateErrorDialogButtons, ::testing::ValuesIn(kErrorButtons),
                         [](const auto &i) { return std::string(i.param.name); });

TEST(TemplateErrorDialog, IsTheRegisteredFormOfItsKey)
{
    // Forms are looked up by the class information of their base class, and the address of the
    // concrete class's own must come back.
    EXPECT_EQ(ppGetFormClass(TppCustomTemplateErrorDialog::staticClassInfo()), &TppTemplateErrorDialog::staticClassInfo());
    EXPECT_EQ(ppGetFormClass(TppCustomTemplateDialog::staticClassInfo()), &TppTemplateDialog::staticClassInfo());
}

/// A read that meets a property no band publishes shows the program's read-error form, in the
/// report's language, with the reader's message and the question; its buttons decide the read.
class TemplateReadFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = vcl::make<vcl::Form>(nullptr);
        window->setName(QStringLiteral("Form1"));
        // The window owns the report, so freeing the window in TearDown is enough.
        report = vcl::make<TppReport>(window);
        report->setName(QStringLiteral("ppReport1"));
        // Supplies the detail band that readWithAnUnknownProperty looks for in the saved text.
        report->CreateDefaultBands();
    }
    void TearDown() override { window->free(); }
    /// Reads the report's own layout back with a property no band publishes in its detail band:
    /// the read asks what to do through the read-error form.
    void readWithAnUnknownProperty()
    {
        auto *tmpl = dynamic_cast<TppTemplate *>(report->Template());
        ASSERT_NE(tmpl, nullptr);
        // The layout has to be saved as text, since a line is inserted into it below.
        tmpl->SetFormat(ftASCII);
        vcl::MemoryStream out;
        tmpl->SaveToStream(out);
        QByteArray text = out.bytes();
        const QByteArray band = "TppDetailBand\r\n";
        const int at = text.indexOf(band);
        // indexOf gives -1 when the band is missing, and inserting at a position worked out from
        // that would spoil the text elsewhere.
        ASSERT_GT(at, 0) << text.toStdString();
        // Goes directly after the line that opens the band, which makes it the band's first
        // property. The searched text is 15 bytes long, so a match at 200 puts the new line at
        // 215.
        text.insert(at + band.size(), "    Bogus = 1\r\n");
        vcl::MemoryStream in(text);
        // Does not return until the form is answered. An exception raised on cancelling passes
        // through this function to the calling test.
        tmpl->LoadFromStream(in);
    }

    vcl::Form *window = nullptr;
    TppReport *report = nullptr;
};
class TemplateReadError : public TemplateReadFixture, public ::testing::WithParamInterface<ErrorButtonCase> {};
using TemplateReadErrorForm = TemplateReadFixture;

TEST_P(TemplateReadError, ShowsTheRegisteredForm)
{
    QStringList shown;
    const int button = GetParam().button;
    auto answer = [&] {
        // The read creates the form itself, so the test has no pointer to it and fetches it as the
        // application's active modal window.
        auto *dialog = dynamic_cast<TppTemplateErrorDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr) << "the read asks through the registered form";
        shown << dialog->caption() << dialog->btnIgnore()->text() << dialog->btnCancel()->text()
              << dialog->btnIgnoreAll()->text() << dialog->GetMessageText();
        switch (button) {
        case 0: dialog->btnIgnore()->click(); break;
        case 1: dialog->btnCancel()->click(); break;
        case 2: dialog->btnIgnoreAll()->click(); break;
        default: dialog->close(); break;
        }
    };
    // Queued before the read starts, because the read then waits in the form's own event loop,
    // where this fires.
    QTimer::singleShot(0, qApp, answer);
    // True for the Cancel button and for the close box: both abandon the read with an exception,
    // while Ignore and Ignore All let it finish.
    const bool cancelled = GetParam().result == vcl::mrCancel;
    if (cancelled)
        EXPECT_ANY_THROW(readWithAnUnknownProperty());
    else
        EXPECT_NO_THROW(readWithAnUnknownProperty());
    // Must hold before the entries are indexed; it also fails when the form never appeared and
    // nothing was recorded.
    ASSERT_EQ(shown.size(), 5);
    EXPECT_EQ(shown.mid(0, 4), (QStringList{QStringLiteral("读模板错误"), QStringLiteral("忽略(&I)"),
                                            QStringLiteral("取消"), QStringLiteral("忽略所有的((&A)")}));
    EXPECT_TRUE(shown[4].contains(QStringLiteral("Bogus"))) << shown[4].toStdString();
    EXPECT_TRUE(shown[4].endsWith(QStringLiteral("\r\n忽略错误并继续吗?"))) << shown[4].toStdString();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the form is gone after the read";
}

INSTANTIATE_TEST_SUITE_P(TemplateDialog, TemplateReadError, ::testing::ValuesIn(kErrorButtons),
                         [](const auto &i) { return std::string(i.param.name); });

// The read-error form as a read shows it: each of its three buttons shows its whole caption.
TEST_F(TemplateReadErrorForm, ShowsEveryButtonsWholeCaption)
{
    // Set inside the timer's code and checked at the end, so a read that shows no form cannot pass
    // unnoticed.
    bool shown = false;
    QTimer::singleShot(0, qApp, [&] {
        auto *dialog = dynamic_cast<TppTemplateErrorDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        shown = true;
        ASSERT_EQ(dialog->btnIgnoreAll()->text(), QStringLiteral("忽略所有的((&A)"));
        expectWholeCaptions(dialog);
        // A real click at the button's place, not click(), so the button must also be reachable on
        // screen. Ignore All lets the read finish without an exception.
        clickButton(dialog->btnIgnoreAll());
    });
    EXPECT_NO_THROW(readWithAnUnknownProperty());
    EXPECT_TRUE(shown);
}

// The template dialog built the same way, to open and to save: its buttons too.
TEST_P(TemplateDialogModes, ShowsEveryButtonsWholeCaption)
{
    dialog->DialogMode = GetParam().mode;
    dialog->SetTemplateName(QStringLiteral("orders"));
    QTimer::singleShot(0, dialog, [&] {
        // Lets pending layout work finish, so the buttons are measured at their final size and
        // place.
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(real()->btnOK()->text(), QString::fromUtf8(GetParam().ok));
        expectWholeCaptions(dialog);
        clickButton(real()->btnCancel());
    });
    // Cancel as the result shows that the click landed on that button, and it closes the dialog in
    // both modes without a question about the name.
    EXPECT_EQ(dialog->showModal(), vcl::mrCancel);
}

} // namespace
