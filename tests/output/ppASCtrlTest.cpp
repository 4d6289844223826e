// tests/output/ppASCtrlTest.cpp
// The autosearch dialog, offscreen, driven through its panels while it runs modally: the values
// each panel kind writes into its criterion for each data type, input that keeps the dialog open
// with its reason, the show-all check box, the list panel's buttons, the dialog's size rules, and
// whole prints from the report through the registered dialog.
#include "output/ppASCtrl.h"

#include "core/ppDB.h"
#include "core/ppEngine.h"
#include "core/ppPrintr.h"
#include "core/ppReport.h"
#include "core/ppUtils.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/FormatSettings.h"
#include "platform/vcl/Printers.h"
#include "tests/support/TestSupport.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

FOLIONEX_PRINT_CASES_BY_NAME

/// What the user does in a panel: types into the value edits, or adds values to the list.
void type(QLineEdit *aEdit, const QString &aText)
{
    aEdit->setText(aText);
    // QLineEdit emits textEdited for a user's typing but not for setText(), so the signal is
    // raised by hand for code that listens to it.
    emit aEdit->textEdited(aText);
}

void clickOn(QWidget *aWidget)
{
    // The press goes to the widget's centre, (50, 10) for one of 100 by 20. It is sent straight to
    // the widget with no release after it, so this stands for the press alone and not for a whole
    // button click.
    const QPointF at(aWidget->width() / 2.0, aWidget->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, aWidget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(aWidget, &press);
}


// Holds the criteria and the dialog made for them. A test adds its criteria first, then calls
// build() to look at the panels unshown, or run() to act in the shown dialog; run() builds the
// dialog when that has not been done. An index into `fields` is also the index that panel() takes.
class AutoSearchDialogFixture : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The dialog goes before the criteria, because freeing it clears the panel references they
        // hold and so they must still exist.
        if (dialog)
            dialog->free();
        for (TppAutoSearchField *field : fields)
            field->free();
        // The format settings are shared by the whole program, and some cases switch them to
        // decimal commas; the next test must start from the defaults.
        vcl::resetFormatSettings();
    }

    TppAutoSearchField *add(const QString &aAlias, TppDataType aType, TppSearchOperatorType aOperator,
                            const QString &aExpression = QString(), bool aMandatory = false)
    {
        // The criterion gets no owner. It is kept in `fields` and freed in TearDown().
        auto *field = vcl::make<TppAutoSearchField>();
        field->SetFieldName(aAlias);
        field->SetFieldAlias(aAlias);
        field->SetDataType(aType);
        field->SetSearchOperator(aOperator);
        field->SetSearchExpression(aExpression);
        field->SetMandatory(aMandatory);
        fields << field;
        return field;
    }

    /// The registered dialog, built for the criteria.
    TppAutoSearchDialog *build()
    {
        dialog = dynamic_cast<TppAutoSearchDialog *>(ppMakeForm<TppCustomAutoSearchDialog>(nullptr));
        EXPECT_NE(dialog, nullptr) << "the unit ppASDlg registers the dialog";
        // The dialog gets a pointer to the fixture's own list, so the list must outlive it. The
        // criteria and the language are in place before Init(), after which the panels exist.
        dialog->AutoSearchFields = &fields;
        dialog->SetLanguageIndex(0);
        dialog->Init();
        return dialog;
    }

    /// Runs the dialog modally; `aUser` acts once it is up. A dialog still open afterwards is
    /// cancelled, so a test never hangs.
    int run(const std::function<void(TppAutoSearchDialog *)> &aUser)
    {
        // A test may have built the dialog already to check it unshown; the same one is then run.
        if (!dialog)
            build();
        int activations = 0;
        // Activation can come more than once, and the user's actions must not be repeated on a
        // later one. The local counter may be captured by reference because showModal() returns
        // before it goes out of scope.
        dialog->ActivateHook = [&](TppForm *) {
            if (activations++ > 0)
                return;
            aUser(dialog);
            // mrNone means that nothing the user did closed the dialog. A test about refused input
            // must therefore read the dialog's state inside `aUser`, since the result of run() is
            // then mrCancel.
            if (dialog->modalResult() == vcl::mrNone)
                dialog->setModalResult(vcl::mrCancel);
        };
        // A last resort should the dialog still be open after five seconds. The result -1 differs
        // from mrOk and mrCancel, so a test that compares the result fails instead of taking the
        // timeout for a button. The dialog is the timer's context, so the timer is dropped when
        // the dialog is destroyed first.
        QTimer::singleShot(5000, dialog, [this] { dialog->setModalResult(-1); });
        return dialog->showModal();
    }

    // Gives the panel of criterion `aIndex` as a T, or null when it is of another kind, which is
    // how the tests tell the kinds apart. Range and list panels are simple panels as well, so
    // asking for TppSimpleSearchPanel succeeds for them too. The pointer is good until the dialog
    // is freed.
    template <class T = TppAutoSearchPanel>
    T *panel(int aIndex) const
    {
        return dynamic_cast<T *>(fields[aIndex]->SearchPanel);
    }

    QList<TppAutoSearchField *> fields;
    TppAutoSearchDialog *dialog = nullptr;
};

// ---- the values the criteria receive ------------------------------------------------------------------

struct ValueCase
{
    // Becomes the end of the test's name, so it must be unique in the table and hold just letters,
    // digits and underscores.
    const char *name;
    TppDataType type;
    TppSearchOperatorType op;
    QStringList typed;  // simple: the edit; between: both edits; list: each value added
    QString pending;    // list: typed but not added
    bool showAll;       // the user checks "show all data"
    QString expression; // what the criterion holds afterwards
    // Compared by index from 0. An empty list leaves the values unchecked, as in the show-all
    // case.
    QVariantList values;
    bool europeanFormats = false; // decimal ',', thousands '.', dates dd.MM.yyyy
};

// The value expected where a criterion has none to give: an empty range, a blank operator, an
// index past the last list entry, and also the Boolean cases.
const QString kEmpty = QStringLiteral("");

// The expressions show the stored form. Numbers lose their thousand separators, while dates and
// times stay as typed. Ranges and lists are joined with commas, so a value holding a comma or a
// quote is put in quotes with its own quotes doubled: "Wang" typed with quotes is stored as
// """Wang""". With a decimal comma, 1.234,5 first becomes 1234,5 and is then quoted for its comma.
// A time without a date is read on 1899-12-30, day zero of VCL dates.
const ValueCase kValues[] = {
    {"IntegerLosesThousandSeparators", dtInteger, soEqual, {"1,000"}, {}, false, "1000", {qlonglong(1000)}},
    {"FloatWithSeparatorsAndPoint", dtDouble, soGreaterThan, {" 1,234.5"}, {}, false, " 1234.5", {1234.5}},
    {"CurrencyRange", dtCurrency, soBetween, {"1,000", "2,000.25"}, {}, false, "1000,2000.25", {1000.0, 2000.25}},
    {"IntegerListWithSeparators", dtLongint, soInList, {"1,000", "20"}, {}, false, "1000,20",
     {qlonglong(1000), qlonglong(20)}},
    {"TextWithCommaStaysOneValue", dtString, soEqual, {"Smith, John"}, {}, false, "\"Smith, John\"",
     {QStringLiteral("Smith, John")}},
    {"TextRangeWithCommas", dtString, soNotBetween, {"a,b", "c"}, {}, false, "\"a,b\",c",
     {QStringLiteral("a,b"), QStringLiteral("c")}},
    {"TextListWithCommasAndQuotes", dtString, soInList, {"Li, Wei", "\"Wang\""}, {}, false,
     "\"Li, Wei\",\"\"\"Wang\"\"\"", {QStringLiteral("Li, Wei"), QStringLiteral("\"Wang\"")}},
    {"ListKeepsOneOfTwoValuesDifferingInCase", dtString, soNotInList, {"abc", "ABC"}, {}, false, "abc",
     {QStringLiteral("abc"), kEmpty}},
    {"ListTakesTheValueLeftInTheEdit", dtInteger, soInList, {"5"}, "7", false, "5,7", {qlonglong(5), qlonglong(7)}},
    {"DateInTheConfiguredFormat", dtDate, soEqual, {"2024-3-5"}, {}, false, "2024-3-5",
     {QDateTime(QDate(2024, 3, 5), QTime(0, 0))}},
    {"TimeInTheConfiguredFormat", dtTime, soLessThan, {"9:05"}, {}, false, "9:05",
     {QDateTime(QDate(1899, 12, 30), QTime(9, 5))}},
    {"DateTimeInTheConfiguredFormat", dtDateTime, soGreaterThanOrEqualTo, {"2024-02-29 13:05:00"}, {}, false,
     "2024-02-29 13:05:00", {QDateTime(QDate(2024, 2, 29), QTime(13, 5))}},
    {"DateRange", dtDate, soBetween, {"2024-01-01", "2024-12-31"}, {}, false, "2024-01-01,2024-12-31",
     {QDateTime(QDate(2024, 1, 1), QTime(0, 0)), QDateTime(QDate(2024, 12, 31), QTime(0, 0))}},
    {"BooleanYes", dtBoolean, soEqual, {"yes"}, {}, false, "yes", {kEmpty}},
    {"BooleanFalse", dtBoolean, soEqual, {"False"}, {}, false, "False", {kEmpty}},
    {"BooleanZero", dtBoolean, soNotEqual, {"0"}, {}, false, "0", {kEmpty}},
    {"EmptyRangeIsNoValue", dtInteger, soBetween, {"", ""}, {}, false, "", {kEmpty}},
    {"BlankOperatorTakesNoValue", dtString, soBlank, {}, {}, false, "", {kEmpty}},
    {"ShowAllWithoutCheckingTheText", dtInteger, soEqual, {"12a"}, {}, true, "12a", {}},
    {"DecimalCommaIsQuoted", dtDouble, soEqual, {"1.234,5"}, {}, false, "\"1234,5\"", {1234.5}, true},
    {"DecimalCommaRange", dtDouble, soBetween, {"1,5", "2"}, {}, false, "\"1,5\",2", {1.5, 2.0}, true},
    {"DateInAnotherConfiguredFormat", dtDate, soEqual, {"05.03.2024"}, {}, false, "05.03.2024",
     {QDateTime(QDate(2024, 3, 5), QTime(0, 0))}, true},
};

// The fixture already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class AutoSearchValues : public AutoSearchDialogFixture, public ::testing::WithParamInterface<ValueCase>
{
};

TEST_P(AutoSearchValues, ReachTheCriterionAsTheReportReadsThem)
{
    const ValueCase &c = GetParam();
    // The formats are switched before run() builds the dialog, so that building, checking and
    // reading back all use the same ones.
    if (c.europeanFormats) {
        vcl::FormatSettings &settings = vcl::formatSettings();
        settings.decimalSeparator = u',';
        settings.thousandSeparator = u'.';
        settings.shortDateFormat = QStringLiteral("dd.MM.yyyy");
    }
    TppAutoSearchField *field = add(QStringLiteral("Amount"), c.type, c.op);
    const int result = run([&](TppAutoSearchDialog *d) {
        auto *simple = panel<TppSimpleSearchPanel>(0);
        // A failed assertion leaves just this lambda. run() then cancels the dialog, and the check
        // for mrOk below ends the test.
        ASSERT_NE(simple, nullptr);
        // Range and list panels also pass as simple ones, so the special kinds are tried first and
        // the plain edit is the last branch.
        if (auto *list = panel<TppInListSearchPanel>(0)) {
            for (const QString &value : c.typed) {
                type(list->edtValue(), value);
                list->btnAdd()->click();
            }
            // Typed but not added: in the case with "5" in the list and "7" left here, OK must
            // store "5,7". In the other list cases this just leaves the edit empty.
            type(list->edtValue(), c.pending);
        } else if (auto *between = panel<TppBetweenSearchPanel>(0)) {
            type(between->edtValue(), c.typed.value(0));
            type(between->edtValue2(), c.typed.value(1));
        } else if (!c.typed.isEmpty()) {
            // Blank operators have nothing typed and come past this branch untouched.
            type(simple->edtValue(), c.typed[0]);
        }
        // Set after the typing, because editing moves this box by itself: clearing a value can
        // check it. For the empty range this makes sure that OK is tested with the box unchecked.
        simple->chkShowAll()->setChecked(c.showAll);
        d->btnOK()->click();
    });
    ASSERT_EQ(result, vcl::mrOk);
    EXPECT_EQ(field->SearchExpression(), c.expression);
    EXPECT_EQ(field->ShowAllValues(), c.showAll);
    // Where the last expected value is kEmpty, this also proves that the entry is absent: "abc"
    // and "ABC" leave one list entry, so index 1 has nothing.
    for (int i = 0; i < c.values.size(); ++i)
        EXPECT_EQ(field->GetSearchValues(i), c.values[i]) << "value " << i;
}
// The generator takes each test's name from its row, so a single case can be run by a filter that
// ends in, for example, "/BooleanZero".
INSTANTIATE_TEST_SUITE_P(AutoSearchDialog, AutoSearchValues, ::testing::ValuesIn(kValues),
                         [](const auto &i) { return std::string(i.param.name); });

// ---- input that keeps the dialog open ---------------------------------------------------------------

struct BadCase
{
    // Ends the test's name, under the same rules as in ValueCase.
    const char *name;
    TppDataType type;
    TppSearchOperatorType op;
    bool mandatory;
    QStringList typed; // simple: the edit; between: both edits; list: typed, not added
    QString message;
    int errorAt; // the value control the error mark stands beside: 0 first edit, 1 second, 2 list
};

// For a range the mark stands at the missing or bad bound: with "" and "9" at the first edit, with
// "5" and "" at the second. A required range that is half filled reports the missing value, not
// the demand for both bounds. A required list that is empty is marked at the list box, but a bad
// value not yet added is marked at the edit.
const BadCase kBad[] = {
    {"LettersInANumber", dtInteger, soEqual, false, {"12a"}, "12a 不是一个合法的数字.", 0},
    {"TwoDecimalPoints", dtDouble, soLessThan, false, {"1.2.3"}, "1.2.3 不是一个合法的数字.", 0},
    {"DateOutsideTheFormat", dtDate, soEqual, false, {"2024/13/45"}, "2024/13/45 不是合法的日期.", 0},
    {"HourBeyondTheDay", dtTime, soEqual, false, {"25:00"}, "25:00 不是合法的时间.", 0},
    {"DateTimeInWords", dtDateTime, soEqual, false, {"tomorrow"}, "tomorrow 不是一个合法的日期/时间.", 0},
    {"NeitherTrueNorFalse", dtBoolean, soEqual, false, {"x"}, "必须为True 或False两者之一的值.", 0},
    {"RequiredValueMissing", dtString, soLike, true, {""}, "必须输入查找的内容.", 0},
    {"RangeWithTheUpperBoundOnly", dtInteger, soBetween, false, {"", "9"}, "必须同时输入两个值.", 0},
    {"RangeWithTheLowerBoundOnly", dtInteger, soBetween, false, {"5", ""}, "必须同时输入两个值.", 1},
    {"RequiredRangeHalfFilled", dtInteger, soBetween, true, {"5", ""}, "必须输入查找的内容.", 1},
    {"BadUpperBound", dtCurrency, soBetween, false, {"1", "x"}, "x 不是一个合法的数字.", 1},
    {"RequiredListEmpty", dtString, soInList, true, {""}, "必须输入查找的内容.", 2},
    {"BadValueLeftInTheListEdit", dtInteger, soInList, false, {"abc"}, "abc 不是一个合法的数字.", 0},
};

class AutoSearchBadInput : public AutoSearchDialogFixture, public ::testing::WithParamInterface<BadCase>
{
};

// The criterion starts with the expression "kept", so the last check can show that a refused OK
// writes nothing back. The panel's state is copied out inside the lambda, while the dialog is
// still open, because run() cancels it afterwards.
TEST_P(AutoSearchBadInput, KeepsTheDialogOpenWithTheReasonBesideTheValue)
{
    const BadCase &c = GetParam();
    TppAutoSearchField *field = add(QStringLiteral("Amount"), c.type, c.op, QStringLiteral("kept"), c.mandatory);
    int resultAfterOk = -1;
    QString shown;
    bool marked = false;
    QPoint markAt;
    QWidget *control = nullptr;
    run([&](TppAutoSearchDialog *d) {
        auto *simple = panel<TppSimpleSearchPanel>(0);
        auto *between = panel<TppBetweenSearchPanel>(0);
        auto *list = panel<TppInListSearchPanel>(0);
        // The stored "kept" has filled the list box. Left there, it would count as a value for the
        // required list, which this table expects to be empty.
        if (list)
            list->lbxValues()->clear();
        type(simple->edtValue(), c.typed.value(0));
        if (between)
            type(between->edtValue2(), c.typed.value(1));
        // Typing an empty text can check show-all, and the dialog would then accept the missing
        // value. A required criterion does not offer the box, so it is left alone there.
        if (!c.mandatory)
            simple->chkShowAll()->setChecked(false);
        d->btnOK()->click();
        resultAfterOk = d->modalResult();
        // isVisibleTo() asks whether the label would show whenever its panel does, so the answer
        // does not depend on the windows around it. A hidden label gives an empty text, which
        // matches no expected message.
        shown = simple->lblError()->isVisibleTo(simple) ? simple->lblError()->text() : QString();
        marked = simple->shpError()->isVisibleTo(simple);
        markAt = simple->shpError()->pos();
        // The list box and the second edit are touched just in the rows that name them, since
        // `list` and `between` are null for other panel kinds.
        control = c.errorAt == 2 ? static_cast<QWidget *>(list->lbxValues())
                  : c.errorAt == 1 ? static_cast<QWidget *>(between->edtValue2())
                                   : static_cast<QWidget *>(simple->edtValue());
        // Takes away the expected place, so a correct mark leaves (0, 0). For an edit at x 100, y
        // 10 and 273 wide, the mark belongs at (376, 10).
        markAt -= QPoint(control->x() + control->width() + 3, control->y());
    });
    // Checked on the value read right after the click; the result of run() itself would be the
    // cancel that follows.
    EXPECT_EQ(resultAfterOk, vcl::mrNone);
    EXPECT_EQ(shown, c.message);
    EXPECT_TRUE(marked);
    EXPECT_EQ(markAt, QPoint(0, 0)) << "the red mark stands 3 pixels right of the value, at its top";
    EXPECT_EQ(field->SearchExpression(), QStringLiteral("kept"));
}
INSTANTIATE_TEST_SUITE_P(AutoSearchDialog, AutoSearchBadInput, ::testing::ValuesIn(kBad),
                         [](const auto &i) { return std::string(i.param.name); });

// Two wrong criteria at once show that OK checks past the first failure. The same dialog then has
// to accept the corrected values, so an earlier refusal must leave nothing behind that blocks it.
TEST_F(AutoSearchDialogFixture, EveryPanelShowsItsErrorAndACorrectedValueCloses)
{
    TppAutoSearchField *number = add(QStringLiteral("No"), dtInteger, soEqual);
    TppAutoSearchField *date = add(QStringLiteral("Day"), dtDate, soEqual);
    bool bothShown = false;
    int resultAfterFix = -1;
    run([&](TppAutoSearchDialog *d) {
        type(panel<TppSimpleSearchPanel>(0)->edtValue(), QStringLiteral("x"));
        type(panel<TppSimpleSearchPanel>(1)->edtValue(), QStringLiteral("someday"));
        d->btnOK()->click();
        // Both labels have to be read before the values are corrected, as the second OK is
        // expected to succeed.
        bothShown = panel(0)->lblError()->isVisibleTo(panel(0)) && panel(1)->lblError()->isVisibleTo(panel(1));
        type(panel<TppSimpleSearchPanel>(0)->edtValue(), QStringLiteral("3"));
        type(panel<TppSimpleSearchPanel>(1)->edtValue(), QStringLiteral("2024-05-06"));
        d->btnOK()->click();
        resultAfterFix = d->modalResult();
    });
    EXPECT_TRUE(bothShown);
    EXPECT_EQ(resultAfterFix, vcl::mrOk);
    EXPECT_EQ(number->GetSearchValue(), QVariant(qlonglong(3)));
    EXPECT_EQ(date->SearchExpression(), QStringLiteral("2024-05-06"));
}

TEST_F(AutoSearchDialogFixture, TheFirstValueHasTheFocusAndEnterInItIsOk)
{
    TppAutoSearchField *field = add(QStringLiteral("No"), dtInteger, soEqual, QStringLiteral("12"));
    add(QStringLiteral("Name"), dtString, soEqual);
    QWidget *focused = nullptr;
    QString selected;
    const int result = run([&](TppAutoSearchDialog *d) {
        // focusWidget() gives the child the dialog has chosen for the focus, even if the window
        // system has not made the window active, which suits an offscreen run.
        focused = d->focusWidget();
        QLineEdit *edit = panel<TppSimpleSearchPanel>(0)->edtValue();
        // The stored "12" is expected to be selected as a whole, so that a user's first key
        // replaces it.
        selected = edit->selectedText();
        type(edit, QStringLiteral("1,200"));
        // The key goes to the edit and not to the OK button, so it has to work from there. The
        // result mrOk and the cleaned value 1200 show that it took the same path as a click on OK.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(edit, &enter);
    });
    // The dialog stays alive after it closes, until TearDown() frees it, so its panels can still
    // be asked here.
    EXPECT_EQ(focused, panel<TppSimpleSearchPanel>(0)->edtValue());
    EXPECT_EQ(selected, QStringLiteral("12"));
    EXPECT_EQ(result, vcl::mrOk);
    EXPECT_EQ(field->SearchExpression(), QStringLiteral("1200"));
}

TEST_F(AutoSearchDialogFixture, CancelWritesNothing)
{
    TppAutoSearchField *field = add(QStringLiteral("No"), dtInteger, soEqual, QStringLiteral("4"));
    const int result = run([&](TppAutoSearchDialog *d) {
        // The new value would be valid, so it is the Cancel button alone that keeps the "4" in
        // place.
        type(panel<TppSimpleSearchPanel>(0)->edtValue(), QStringLiteral("5"));
        d->btnCancel()->click();
    });
    EXPECT_EQ(result, vcl::mrCancel);
    EXPECT_EQ(field->SearchExpression(), QStringLiteral("4"));
}

// ---- the panels ----------------------------------------------------------------------------------------

TEST_F(AutoSearchDialogFixture, PanelKindFollowsTheOperator)
{
    // The operator's number serves as the criterion's index as well, which needs the enumeration
    // to start at 0 and run without gaps from soEqual to soNotBlank. A new operator inside that
    // range is covered here by itself.
    for (int op = soEqual; op <= soNotBlank; ++op)
        add(QStringLiteral("F%1").arg(op), dtString, TppSearchOperatorType(op));
    build();
    for (int op = soEqual; op <= soNotBlank; ++op) {
        const bool between = op == soBetween || op == soNotBetween;
        const bool list = op == soInList || op == soNotInList;
        EXPECT_EQ(panel<TppBetweenSearchPanel>(op) != nullptr, between) << op;
        EXPECT_EQ(panel<TppInListSearchPanel>(op) != nullptr, list) << op;
        // The range and list kinds must remain descendants of the simple panel; the other tests
        // here use that to reach the shared controls.
        EXPECT_NE(panel<TppSimpleSearchPanel>(op), nullptr) << op;
        EXPECT_EQ(fields[op]->ParentControl, panel(op)->parentWidget());
    }
}

TEST_F(AutoSearchDialogFixture, TheSentenceStartsWithTheFirstPanel)
{
    add(QStringLiteral("Name"), dtString, soLike);
    add(QStringLiteral("Day"), dtDate, soLessThan);
    build();
    EXPECT_EQ(panel(0)->lblDescription()->text(), QStringLiteral("Show all data where the"));
    EXPECT_EQ(panel(1)->lblDescription()->text(), QStringLiteral("and the"));
    EXPECT_TRUE(fields[0]->FirstField());
    EXPECT_FALSE(fields[1]->FirstField());
    EXPECT_EQ(panel(1)->lblAlias()->text(), QStringLiteral("Day"));
    EXPECT_EQ(panel(1)->lblOperator()->text(), QStringLiteral("在之前"));
    EXPECT_EQ(panel(1)->chkShowAll()->text(), QStringLiteral("显示字段Day的所有数据."));
    // Shown, the panels stack in list order, each right under the one before.
    int secondTop = -1;
    // The place is read while the dialog is shown. The start value -1 makes the check fail if the
    // lambda did not run.
    run([&](TppAutoSearchDialog *) { secondTop = panel(1)->y(); });
    EXPECT_EQ(secondTop, panel(0)->GetHeight());
}

TEST_F(AutoSearchDialogFixture, StoredValuesFillTheEditors)
{
    // These expressions are in the form the dialog itself writes, so this is the way back: the
    // quotes keep "Smith, John" one value, 1,5 splits into two bounds, and x,"y,z" gives two list
    // entries.
    add(QStringLiteral("A"), dtString, soEqual, QStringLiteral("\"Smith, John\""));
    add(QStringLiteral("B"), dtInteger, soBetween, QStringLiteral("1,5"));
    add(QStringLiteral("C"), dtString, soInList, QStringLiteral("x,\"y,z\""));
    build();
    EXPECT_EQ(panel<TppSimpleSearchPanel>(0)->edtValue()->text(), QStringLiteral("Smith, John"));
    EXPECT_EQ(panel<TppBetweenSearchPanel>(1)->edtValue()->text(), QStringLiteral("1"));
    EXPECT_EQ(panel<TppBetweenSearchPanel>(1)->edtValue2()->text(), QStringLiteral("5"));
    QListWidget *list = panel<TppInListSearchPanel>(2)->lbxValues();
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("y,z"));
    // Stored values go to the list box, and the edit waits empty for the next one to add.
    EXPECT_TRUE(panel<TppInListSearchPanel>(2)->edtValue()->text().isEmpty());
    EXPECT_TRUE(panel(2)->lblOperator()->text().endsWith(u':'));
}

TEST_F(AutoSearchDialogFixture, ARequiredCriterionOffersNoShowAll)
{
    // Two required criteria, one of them a range, stand beside an optional one. The optional one
    // keeps its show-all box and has no mark, while the range marks its second edit as well.
    add(QStringLiteral("A"), dtString, soEqual, QString(), true);
    add(QStringLiteral("B"), dtString, soBetween, QString(), true);
    add(QStringLiteral("C"), dtString, soEqual);
    build();
    EXPECT_FALSE(panel(0)->chkShowAll()->isVisibleTo(panel(0)));
    EXPECT_TRUE(panel(0)->shpMandatory()->isVisibleTo(panel(0)));
    EXPECT_TRUE(panel<TppBetweenSearchPanel>(1)->shpMandatory2()->isVisibleTo(panel(1)));
    EXPECT_TRUE(panel(2)->chkShowAll()->isVisibleTo(panel(2)));
    EXPECT_FALSE(panel(2)->shpMandatory()->isVisibleTo(panel(2)));
    // One required criterion is enough for the legend to show at the dialog's foot, even though
    // the last criterion is optional.
    EXPECT_TRUE(dialog->lblMandatory()->isVisibleTo(dialog));
    EXPECT_EQ(dialog->lblMandatory()->text(), QStringLiteral("必须输入要查找的值"));
}

TEST_F(AutoSearchDialogFixture, BlankOperatorsShowNoEdit)
{
    add(QStringLiteral("Memo"), dtString, soNotBlank, QString(), true);
    build();
    auto *simple = panel<TppSimpleSearchPanel>(0);
    EXPECT_FALSE(simple->edtValue()->isVisibleTo(simple));
    EXPECT_EQ(simple->lblOperator()->text(), QStringLiteral("不为空."));
    // With the edit hidden the operator label is the last control in the row, and the panel ends
    // 20 pixels after it: a label at x 150 and 40 wide gives a width of 210.
    EXPECT_EQ(simple->GetWidth(), simple->lblOperator()->x() + simple->lblOperator()->width() + 20);
    // Required, yet there is nothing to type: OK takes it.
    EXPECT_EQ(run([](TppAutoSearchDialog *d) { d->btnOK()->click(); }), vcl::mrOk);
}

// Follows the show-all box through one session; each step starts from the state the step before
// has left, so the order matters. The flags start as false, which fails the test if the lambda
// does not run.
TEST_F(AutoSearchDialogFixture, ShowAllDisablesTheValuesAndAClickOnOneTakesItBack)
{
    add(QStringLiteral("No"), dtInteger, soBetween);
    bool disabled = false;
    bool uncheckedByClick = false;
    bool enabledAgain = false;
    bool checkedWhenCleared = false;
    bool uncheckedByTyping = false;
    run([&](TppAutoSearchDialog *) {
        auto *between = panel<TppBetweenSearchPanel>(0);
        between->chkShowAll()->setChecked(true);
        disabled = !between->edtValue()->isEnabled() && !between->edtValue2()->isEnabled() &&
                   !between->lblAlias()->isEnabled() && !between->lblAnd()->isEnabled();
        // The edit is disabled at this point, yet a press on it has to be noticed. It must uncheck
        // the box and enable both edits, not just the one pressed.
        clickOn(between->edtValue2());
        uncheckedByClick = !between->chkShowAll()->isChecked();
        enabledAgain = between->edtValue()->isEnabled() && between->edtValue2()->isEnabled();
        type(between->edtValue(), QStringLiteral("1"));
        uncheckedByTyping = !between->chkShowAll()->isChecked();
        // The second edit is still empty, so this leaves the range without any value, and show-all
        // is expected to come back by itself.
        type(between->edtValue(), QString());
        checkedWhenCleared = between->chkShowAll()->isChecked();
    });
    EXPECT_TRUE(disabled);
    EXPECT_TRUE(uncheckedByClick);
    EXPECT_TRUE(enabledAgain);
    EXPECT_TRUE(uncheckedByTyping);
    EXPECT_TRUE(checkedWhenCleared);
}

TEST_F(AutoSearchDialogFixture, TheListAddsOnceAndRemovesTowardsTheEnd)
{
    add(QStringLiteral("Code"), dtString, soInList);
    QStringList items;
    // currentRow() is -1 when nothing is selected, so -2 tells "not reached" from "no selection".
    int selectedAfterRemovingLast = -2;
    int selectedAfterRemovingFirst = -2;
    QString editAfterAdd = QStringLiteral("?");
    run([&](TppAutoSearchDialog *) {
        auto *list = panel<TppInListSearchPanel>(0);
        // "A" repeats "a" in another case and must be dropped, which leaves a, b, c.
        for (const char *value : {"a", "b", "A", "c"}) {
            type(list->edtValue(), QString::fromLatin1(value));
            list->btnAdd()->click();
        }
        editAfterAdd = list->edtValue()->text();
        for (int i = 0; i < list->lbxValues()->count(); ++i)
            items << list->lbxValues()->item(i)->text();
        // Row 2 is the last, so nothing moves up into its place and the selection falls back to
        // row 1, "b".
        list->lbxValues()->setCurrentRow(2);
        list->btnRemove()->click();
        selectedAfterRemovingLast = list->lbxValues()->currentRow();
        // Now a and b are left. Removing row 0 moves "b" up, and the selection stays at row 0.
        list->lbxValues()->setCurrentRow(0);
        list->btnRemove()->click();
        selectedAfterRemovingFirst = list->lbxValues()->currentRow();
    });
    EXPECT_EQ(items, (QStringList{"a", "b", "c"}));
    EXPECT_TRUE(editAfterAdd.isEmpty());
    EXPECT_EQ(selectedAfterRemovingLast, 1);
    EXPECT_EQ(selectedAfterRemovingFirst, 0);
}

TEST_F(AutoSearchDialogFixture, FreeingTheDialogClearsThePanelReferences)
{
    add(QStringLiteral("No"), dtInteger, soEqual);
    build();
    ASSERT_NE(fields[0]->SearchPanel, nullptr);
    ASSERT_NE(fields[0]->ParentControl, nullptr);
    // Freed in the middle of the test while the criteria live on, so that their references can be
    // checked. The pointer is cleared next, or TearDown() would free the dialog a second time.
    dialog->free();
    dialog = nullptr;
    EXPECT_EQ(fields[0]->SearchPanel, nullptr);
    EXPECT_EQ(fields[0]->ParentControl, nullptr);
}

/// A dialog that puts its own panel kind in for text criteria and counts the panels made.
class TstOwnPanelDialog : public TppAutoSearchDialog
{
    VCL_CLASS(TstOwnPanelDialog, TppAutoSearchDialog)
public:
    // aClass comes in by reference. It is replaced for text criteria and left as it was for
    // others, so those keep the kind their operator calls for.
    void GetPanelClass(TppAutoSearchField *aField, TppAutoSearchPanelClass &aClass) override
    {
        if (aField->DataType() == dtString)
            aClass = &ppCreateSearchPanel<TppInListSearchPanel>;
    }
    void PanelCreated(TppAutoSearchField *, TppAutoSearchPanel *) override { ++created; }
    int created = 0;
};
VCL_DEFINE_CLASS_NAMED(TstOwnPanelDialog, "TstOwnPanelDialog")

TEST_F(AutoSearchDialogFixture, ADescendantChoosesThePanelKind)
{
    add(QStringLiteral("Name"), dtString, soEqual);
    add(QStringLiteral("No"), dtInteger, soEqual);
    // Made directly and not through build(), so `dialog` stays null and the test has to free this
    // one itself, before TearDown() frees the criteria it refers to.
    auto *own = vcl::make<TstOwnPanelDialog>(nullptr);
    own->AutoSearchFields = &fields;
    own->Init();
    EXPECT_EQ(own->created, 2);
    // Both criteria use soEqual, which gives a simple panel by default; the list panel for the
    // text one can come just from the override.
    EXPECT_NE(dynamic_cast<TppInListSearchPanel *>(fields[0]->SearchPanel), nullptr);
    EXPECT_EQ(dynamic_cast<TppInListSearchPanel *>(fields[1]->SearchPanel), nullptr);
    own->free();
}

// ---- the dialog's size --------------------------------------------------------------------------------

TEST_F(AutoSearchDialogFixture, OneSimplePanelShrinksTheDialogToIt)
{
    add(QStringLiteral("No"), dtInteger, soEqual);
    build();
    // The height is 42 for the rest of the dialog plus 73 for a simple panel, the same sum the
    // tests below write out.
    EXPECT_EQ(dialog->height(), 115);
    // The dialog takes its panel's width but does not go below 438.
    EXPECT_EQ(dialog->width(), std::max(panel(0)->GetWidth(), 438));
    EXPECT_EQ(dialog->Notebook()->Width(), panel(0)->GetWidth());
    // The panel ends 20 pixels after its edit, which is 273 wide.
    EXPECT_EQ(panel(0)->GetWidth(), panel<TppSimpleSearchPanel>(0)->edtValue()->x() + 273 + 20);
    EXPECT_FALSE(dialog->shpMandatory()->isVisibleTo(dialog));
    EXPECT_FALSE(dialog->lblMandatory()->isVisibleTo(dialog));
    EXPECT_EQ(dialog->caption(), QStringLiteral("查找"));
    EXPECT_EQ(dialog->btnOK()->text(), QStringLiteral("确定"));
    EXPECT_EQ(dialog->btnCancel()->text(), QStringLiteral("取消"));
    // Shown, the dialog keeps that size and the panel is not cut.
    QSize shown;
    int panelBottom = 0;
    int viewport = 0;
    run([&](TppAutoSearchDialog *d) {
        shown = d->size();
        // The panel's bottom edge in the dialog's coordinates. Together with a scroll area 73
        // high, the value 73 means that the whole panel fits without scrolling.
        panelBottom = panel(0)->mapTo(d, QPoint(0, panel(0)->height())).y();
        viewport = d->Notebook()->ScrollBox()->height();
    });
    EXPECT_EQ(shown, QSize(dialog->width(), 115));
    EXPECT_EQ(panelBottom, 73);
    EXPECT_EQ(viewport, 73);
}

TEST_F(AutoSearchDialogFixture, ANarrowPanelGetsTheLeastWidth)
{
    add(QStringLiteral("X"), dtString, soBlank);
    build();
    // Makes sure the panel really is narrower than the least width; otherwise the next check would
    // prove nothing about it.
    ASSERT_LT(panel(0)->GetWidth(), 438);
    EXPECT_EQ(dialog->width(), 438);
    EXPECT_EQ(dialog->height(), 42 + 73);
}

TEST_F(AutoSearchDialogFixture, AListPanelIsTallerAndTheMandatoryLegendShows)
{
    add(QStringLiteral("Code"), dtString, soInList, QString(), true);
    add(QStringLiteral("No"), dtInteger, soEqual);
    build();
    // A list panel is 183 high, so 42 + 183 + 73 gives 298.
    EXPECT_EQ(dialog->height(), 42 + 183 + 73);
    EXPECT_EQ(dialog->Notebook()->Height(), 183 + 73);
    // Here the list box is the widest control: 200 pixels, then the margin of 20.
    EXPECT_EQ(panel(0)->GetWidth(), panel<TppInListSearchPanel>(0)->lbxValues()->x() + 200 + 20);
    EXPECT_TRUE(dialog->shpMandatory()->isVisibleTo(dialog));
}

TEST_F(AutoSearchDialogFixture, ManyPanelsScrollInsteadOfGrowingTheDialog)
{
    for (int i = 0; i < 10; ++i)
        add(QStringLiteral("F%1").arg(i), dtInteger, soEqual);
    build();
    // Ten simple panels need 10 * 73 = 730, and 772 with the rest of the dialog, so the limit of
    // 500 applies. The notebook keeps its full 730 and scrolls inside the dialog.
    EXPECT_EQ(dialog->height(), 500);
    EXPECT_EQ(dialog->Notebook()->Height(), 730);
    EXPECT_GT(dialog->width(), dialog->Notebook()->Width()) << "room for the vertical scroll bar";
}

TEST_F(AutoSearchDialogFixture, VeryWidePanelsKeepTheDialogAtAThousand)
{
    // The alias is shown in the panel, so 300 wide letters push it beyond a thousand pixels. The
    // assertion below confirms that before the limit is checked.
    add(QString(300, u'W'), dtInteger, soEqual);
    build();
    ASSERT_GT(dialog->Notebook()->Width(), 1000);
    EXPECT_EQ(dialog->width(), 1000);
}

// ---- whole prints from the report ----------------------------------------------------------------------

/// An engine that makes no pages: these prints are about what happens before any page is made.
class TstQuietEngine : public TppCustomEngine
{
    VCL_CLASS(TstQuietEngine, TppCustomEngine)
public:
    void RequestPages(TppPageRequest *) override { ++requests; }
    // Static because the engine is registered as a class and the tests hold no instance of it.
    // SetUp() sets it back to 0 for each test.
    static int requests;
};
VCL_DEFINE_CLASS_NAMED(TstQuietEngine, "TstQuietEngine")
int TstQuietEngine::requests = 0;

// Prints a whole report to a text file in a temporary folder, with one optional integer range on
// Orders.Amount. A test puts the user's part into `user` and then calls Print(); `printed` and
// `valuesRead` record which report events came. The engine class and the printers are shared by
// the program, so TearDown() puts them back.
class ReportAutoSearchPrint : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        testsupport::installPrinters({testsupport::officePrinter()}, QStringLiteral("Office"));
        // The class registered so far is kept before the quiet one replaces it, so TearDown() can
        // register it again.
        m_previousEngine = &ppEngineClass();
        ppRegisterEngineClass(&TstQuietEngine::staticClassInfo());
        TstQuietEngine::requests = 0;
        owner = vcl::make<vcl::Component>();
        report = vcl::make<TppReport>(owner);
        report->PrinterSetup()->setPrinterName(QStringLiteral("Office"));
        report->setShowPrintDialog(false);
        report->setShowCancelDialog(false);
        report->setShowAutoSearchDialog(true);
        // Output goes to a file, so whether orders.txt exists afterwards tells whether the device
        // got as far as opening it.
        report->SetDeviceType(QStringLiteral("TextFile"));
        report->setTextFileName(file());
        field = report->CreateAutoSearchCriteria(QStringLiteral("Orders"), QStringLiteral("Amount"), soBetween,
                                                 QString(), false);
        field->SetDataType(dtInteger);
        // The report makes its dialog inside Print(), so this event is where the test can reach it
        // and hook the user's actions in before it is shown.
        report->AfterAutoSearchDialogCreate.bind([this](vcl::Object *) {
            auto *dialog = dynamic_cast<TppAutoSearchDialog *>(report->AutoSearchDialog());
            ASSERT_NE(dialog, nullptr);
            dialog->ActivateHook = [this](TppForm *aForm) {
                if (user)
                    user(static_cast<TppAutoSearchDialog *>(aForm));
                // Emptied after its first use, so a later activation does not repeat the actions.
                user = nullptr;
            };
            // Cancels a dialog that is still open after five seconds, so Print() returns; the
            // timer goes with the dialog if that is freed earlier.
            QTimer::singleShot(5000, dialog, [dialog] { dialog->setModalResult(vcl::mrCancel); });
        });
        report->BeforePrint.bind([this](vcl::Object *) { ++printed; });
        report->OnGetAutoSearchValues.bind([this](vcl::Object *) {
            // Reads the lower and then the upper bound as the report would. The values are
            // appended, so a second event would leave four entries and fail the comparison.
            valuesRead << field->GetSearchValues(0) << field->GetSearchValues(1);
        });
    }
    void TearDown() override
    {
        // The owner frees the report with it. That comes first, while the engine class and the
        // printers the report was set up with are still in place.
        owner->free();
        ppRegisterEngineClass(m_previousEngine);
        vcl::setPrinterBackend(nullptr);
        // The printer list is read again after the backend is reset, so it does not go on naming
        // the fake printer.
        ppPrinterList()->Refresh();
    }
    QString file() const { return folder.filePath(QStringLiteral("orders.txt")); }

    QTemporaryDir folder;
    vcl::Component *owner = nullptr;
    TppReport *report = nullptr;
    TppAutoSearchField *field = nullptr;
    std::function<void(TppAutoSearchDialog *)> user;
    int printed = 0;
    QVariantList valuesRead;

private:
    const vcl::ClassInfo *m_previousEngine = nullptr;
};

TEST_F(ReportAutoSearchPrint, CancelPrintsNothing)
{
    user = [](TppAutoSearchDialog *d) {
        // The panel is taken from the dialog's notebook. value(0) gives null and not an error if
        // there is no panel.
        auto *between = dynamic_cast<TppBetweenSearchPanel *>(d->Notebook()->Panels().value(0));
        type(between->edtValue(), QStringLiteral("1"));
        type(between->edtValue2(), QStringLiteral("9"));
        d->btnCancel()->click();
    };
    report->Print();
    // Both bounds were valid, so it is Cancel that stops the print before BeforePrint, before the
    // engine, and before the text file is made. The report has also let go of its dialog by then.
    EXPECT_EQ(printed, 0);
    EXPECT_EQ(TstQuietEngine::requests, 0);
    EXPECT_FALSE(QFile::exists(file()));
    EXPECT_TRUE(valuesRead.isEmpty());
    EXPECT_TRUE(field->SearchExpression().isEmpty());
    EXPECT_EQ(report->AutoSearchDialog(), nullptr);
}

TEST_F(ReportAutoSearchPrint, OkHandsTheValuesToTheReportThenPrints)
{
    int resultAfterBadOk = -1;
    // The first OK has just the lower bound and must leave the dialog open. The second bound is
    // then typed into the same dialog, and the second OK closes it.
    user = [&](TppAutoSearchDialog *d) {
        auto *between = dynamic_cast<TppBetweenSearchPanel *>(d->Notebook()->Panels().value(0));
        type(between->edtValue(), QStringLiteral("1,000"));
        d->btnOK()->click();
        resultAfterBadOk = d->modalResult();
        type(between->edtValue2(), QStringLiteral("2,500"));
        d->btnOK()->click();
    };
    report->Print();
    EXPECT_EQ(resultAfterBadOk, vcl::mrNone) << "one bound alone is refused";
    // The separators are gone by the time the report reads the values: "1,000" and "2,500" arrive
    // as the numbers 1000 and 2500, and the expression holds 1000,2500.
    EXPECT_EQ(valuesRead, (QVariantList{qlonglong(1000), qlonglong(2500)}));
    EXPECT_EQ(field->SearchExpression(), QStringLiteral("1000,2500"));
    EXPECT_EQ(printed, 1);
    // The file is made even though the engine delivers no pages.
    EXPECT_TRUE(QFile::exists(file()));
    // The dialog is gone once Print() returns, and the criterion, which lives on with the report,
    // must not keep a reference to its panel.
    EXPECT_EQ(field->SearchPanel, nullptr);
}

} // namespace
