// tests/components/ppCtrls_DBTextTest.cpp
// DB texts over an SQLite table: the value formatted by type and display format, blank for zero,
// empty and null values, OnFormat, the text without data, suppression of repeated values across
// records, pages and group ends with its 12-byte page record, errors of the pipeline, and the
// stored form of a DB text with its pipeline reference.
#include "components/ppCtrls.h"

#include "core/ppComm.h"
#include "core/ppGroup.h"
#include "core/ppTmplat.h"
#include "platform/vcl/AnsiCodec.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Streams.h"
#include "tests/components/ComponentFixture.h"
#include "tests/support/TestSupport.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

#include <functional>

using namespace comptest;

namespace {

FOLIONEX_PRINT_CASES_BY_NAME

/// A DB text on the test band over the orders table, the report printing.
class DBTexts : public ReportFixture
{
protected:
    void SetUp() override
    {
        // The base fixture goes first because the database, its pipeline and the DB text are all
        // built on the form and report it provides.
        ReportFixture::SetUp();
        db = std::make_unique<OrdersDatabase>(form);
        pipeline = db->pipeline(QStringLiteral("ppDBPipeline1"));
        text = add<TppDBText>(QStringLiteral("ppDBText1"));
        text->SetUserName(QStringLiteral("DBText1"));
        text->SetDataPipeline(pipeline);
    }
    void TearDown() override
    {
        // The database was built on the form, so it is released before the base fixture is torn
        // down.
        db.reset();
        ReportFixture::TearDown();
    }
    /// Moves to record aId (1-based, the table's order).
    void moveTo(int aId)
    {
        // Starting from the first record each time lets a test go backwards as well as forwards.
        // The pipeline member is used, so a test that replaces it moves the new one.
        pipeline->First();
        for (int i = 1; i < aId; ++i)
            pipeline->Next();
    }
    /// The engine moves to the next record (event 35), then the band prints; answers what the DB
    /// text drew ("-" for nothing).
    QString printRecord()
    {
        // No engine runs the report here, so the event that tells the DB text a new record has
        // come is sent by hand. Without it the text could not tell a second record of equal value
        // from the same record printed again.
        report->Engine()->SendEventNotify(report->Engine(), ciEngineTraversal, nullptr);
        // Commands of the record before are removed, so whatever is found below was drawn for this
        // one. The dash keeps a suppressed text apart from one that was drawn empty.
        page()->ClearDrawCommands();
        band->Generate();
        for (TppDrawText *t : texts())
            if (t->TextComponent() == text)
                return t->Text();
        return QStringLiteral("-");
    }

    std::unique_ptr<OrdersDatabase> db;
    TppDBPipeline *pipeline = nullptr;
    TppDBText *text = nullptr;
};

// ---- the value as text -------------------------------------------------------------------------------------

struct ValueCase
{
    const char *name;
    const char *field;
    int record;
    // The field's type decides what counts as zero, not the characters: an integer 0, a float 0
    // and a date of value zero are blanked, but a string field holding "0" still prints "0".
    // Without the flag the zero date prints as 1899-12-30, the day TDateTime counts from.
    bool blankWhenZero;
    const char *displayFormat;
    const char *expected;
};

const ValueCase kValueCases[] = {
    {"TextAsItIs", "customer", 3, false, "", "北方公司"},
    {"NumberByItsFormat", "amount", 3, false, "#,0.00", "1,234.50"},
    {"NegativeSectionOfTheFormat", "amount", 4, false, "#,0.00;(#,0.00)", "(3.00)"},
    {"IntegerWithoutFormat", "qty", 3, false, "", "7"},
    {"ZeroPrintsWithoutBlankWhenZero", "qty", 2, false, "", "0"},
    {"IntegerZeroIsBlank", "qty", 2, true, "", ""},
    {"FloatZeroIsBlank", "amount", 2, true, "0.00", ""},
    {"NullIsNotZero", "amount", 5, true, "0.00", ""},
    {"NonZeroStaysWithBlankWhenZero", "qty", 1, true, "", "3"},
    {"DateByItsFormat", "shipped", 3, false, "yyyy-mm-dd", "2024-02-29"},
    {"NullDateIsEmpty", "shipped", 2, false, "yyyy-mm-dd", ""},
    {"ZeroDateIsBlank", "shipped", 5, true, "yyyy-mm-dd", ""},
    {"ZeroDatePrintsWithoutBlankWhenZero", "shipped", 5, false, "yyyy-mm-dd", "1899-12-30"},
    {"EmptyStringIsEmpty", "note", 2, true, "", ""},
    {"NullStringIsEmpty", "note", 3, false, "", ""},
    {"TheTextZeroIsNoNumber", "note", 5, true, "", "0"},
};

class DBTextValues : public DBTexts, public ::testing::WithParamInterface<ValueCase>
{
};

TEST_P(DBTextValues, PrintedText)
{
    const ValueCase &c = GetParam();
    text->SetDataField(QString::fromUtf8(c.field));
    text->SetBlankWhenZero(c.blankWhenZero);
    text->SetDisplayFormat(QString::fromUtf8(c.displayFormat));
    moveTo(c.record);
    // From here on the report counts as printing. The field, the settings and the record are all
    // in place before that.
    Printing printing(report);
    EXPECT_EQ(text->GetText(), QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Components, DBTextValues, ::testing::ValuesIn(kValueCases));

// ---- the value worked out once a record ---------------------------------------------------------------------

// While printing, a DB text works its text out once a record. Whatever changes the dataset's current
// values, moved by the pipeline or by hand, with or without controls, must show at the next reading.
struct ChangeCase
{
    const char *name;
    // Called after the text has been read on record 1, so a text already worked out for that
    // record exists when the change happens.
    std::function<void(vcl::db::DataSet &, vcl::db::SqlConnection &)> change;
    const char *expected;
};

const ChangeCase kChangeCases[] = {
    {"FieldEditedInPlace",
     [](vcl::db::DataSet &ds, vcl::db::SqlConnection &) {
         ds.edit();
         // The value is set but not posted. The text has to show it straight from the edit, and
         // the dataset is left in edit state for the test to cancel at its end.
         ds.findField(QStringLiteral("customer"))->setValue(QStringLiteral("Beta"));
     },
     "Beta"},
    {"EditCancelled",
     [](vcl::db::DataSet &ds, vcl::db::SqlConnection &) {
         ds.edit();
         ds.findField(QStringLiteral("customer"))->setValue(QStringLiteral("Beta"));
         ds.cancel();
     },
     "Acme"},
    {"MoveWithControlsDisabled",
     [](vcl::db::DataSet &ds, vcl::db::SqlConnection &) {
         // While controls are disabled the dataset does not announce its moves one by one, so the
         // text cannot count on a notice for each of them. Moving by 2 from record 1 ends on
         // record 3.
         ds.disableControls();
         ds.moveBy(2);
         ds.enableControls();
     },
     "北方公司"},
    {"MoveBackAndForthWithControlsDisabled",
     [](vcl::db::DataSet &ds, vcl::db::SqlConnection &) {
         ds.disableControls();
         ds.moveBy(4);
         ds.moveBy(-4);
         ds.enableControls();
     },
     "Acme"},
    {"RowReadAgainAfterAnotherUsersChange",
     [](vcl::db::DataSet &ds, vcl::db::SqlConnection &connection) {
         // Another user changes the current row; the window leaves it and reads it again.
         QSqlQuery q(connection.database());
         // The update bypasses the dataset, so afterwards the record has the same position and id
         // but another value; comparing the position alone would keep the old text. A failed
         // ASSERT leaves only this lambda, and the test body goes on.
         ASSERT_TRUE(q.exec(QStringLiteral("UPDATE orders SET customer = 'Changed' WHERE id = 1")));
         ds.disableControls();
         ds.moveBy(4);
         ds.moveBy(-4);
         ds.enableControls();
     },
     "Changed"},
};

class DBTextChanges : public DBTexts, public ::testing::WithParamInterface<ChangeCase>
{
};

TEST_P(DBTextChanges, TheNextReadingShowsTheChange)
{
    // A query the dataset can write back to (its rows come in the table's order).
    pipeline = makePipeline(form, db->connection, QStringLiteral("ppDBPipeline2"), QStringLiteral("select * from orders"));
    text->SetDataPipeline(pipeline);
    vcl::db::DataSet &ds = *pipeline->DataSet();
    // A small window, so that the rows are read on demand and a search reads them again.
    ds.close();
    // With a window of two rows, a move by 4 leaves the current row outside it, and coming back
    // has to read the row again. That is what brings in the value changed through SQL.
    ds.setWindowSize(2);
    ds.open();
    text->SetDataField(QStringLiteral("customer"));
    moveTo(1);
    Printing printing(report);
    ASSERT_EQ(text->GetText(), QStringLiteral("Acme"));
    // The second reading, on an unchanged record, must give the same text, whether it is worked
    // out again or kept from the first.
    ASSERT_EQ(text->GetText(), QStringLiteral("Acme")) << "read again unchanged";
    GetParam().change(ds, *db->connection);
    // The dataset's own value is checked first, so a failure tells whether the dataset or the DB
    // text is behind.
    EXPECT_EQ(ds.findField(QStringLiteral("customer"))->asString(), QString::fromUtf8(GetParam().expected));
    EXPECT_EQ(text->GetText(), QString::fromUtf8(GetParam().expected));
    // The edit left open by the first case is dropped here, so no case ends with the dataset in
    // the middle of an edit.
    if (ds.state() != vcl::db::dsBrowse)
        ds.cancel();
}

INSTANTIATE_TEST_SUITE_P(Components, DBTextChanges, ::testing::ValuesIn(kChangeCases));

TEST_F(DBTexts, TheTextFollowsItsFieldFormatAndSettingsOnTheSameRecord)
{
    text->SetDataField(QStringLiteral("amount"));
    moveTo(3);
    Printing printing(report);
    EXPECT_EQ(text->GetText(), QStringLiteral("1234.5"));
    // The record stays the same while the settings change, so each setter must make the text be
    // worked out again: 1234.5 becomes 1,234.50 without any move.
    text->SetDisplayFormat(QStringLiteral("#,0.00"));
    EXPECT_EQ(text->GetText(), QStringLiteral("1,234.50"));
    text->SetDataField(QStringLiteral("qty"));
    // The display format stays when the field changes, so the quantity 7 prints with two decimals.
    // On record 2 the zero prints as 0.00 until BlankWhenZero removes it.
    EXPECT_EQ(text->GetText(), QStringLiteral("7.00"));
    moveTo(2);
    EXPECT_EQ(text->GetText(), QStringLiteral("0.00"));
    text->SetBlankWhenZero(true);
    EXPECT_EQ(text->GetText(), QString());
}

TEST_F(DBTexts, OnFormatFormatsWithTheDesignedFormatButNeverAnEmptyString)
{
    text->SetDataField(QStringLiteral("amount"));
    text->SetDisplayFormat(QStringLiteral("0.0"));
    QStringList calls;
    // The handler gets the format, the type, the raw value and the text made so far, and changes
    // that text in place. Recording the arguments lets the test check what was passed as well as
    // what came back.
    text->OnFormat.bind(
        [&calls](vcl::Object *, const QString &aFormat, TppDataType aType, const QVariant &aValue, QString &aText) {
            // The last arg call takes two strings and fills both places in one pass, so a percent
            // sign in the value could not be mistaken for the next place.
            calls.append(QStringLiteral("%1|%2|%3|%4").arg(aFormat).arg(int(aType)).arg(aValue.toString(), aText));
            aText = QStringLiteral("<") + aText + QStringLiteral(">");
        });
    Printing printing(report);
    moveTo(1);
    EXPECT_EQ(text->GetText(), QStringLiteral("<12.5>")) << "the handler gets the type's default text";
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0], QStringLiteral("0.0|%1|12.5|12.5").arg(int(dtDouble)));

    text->SetDataField(QStringLiteral("note"));
    moveTo(2);
    // The call for the amount is forgotten first, so an empty list below proves that the handler
    // was not called for the empty note.
    calls.clear();
    EXPECT_EQ(text->GetText(), QString());
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(DBTexts, WithoutDataTheDesignerShowsNamesAndAPrintShowsNothing)
{
    EXPECT_EQ(text->GetText(), QStringLiteral("DBText1")) << "no field: the user name";
    text->SetDataField(QStringLiteral("customer"));
    // In this state the text stands for its field instead of showing data: the pipeline's alias
    // while there is a pipeline, and the bare field name once it is taken away.
    text->IncludeState(ppcsDesignControls); // designing, without the designer showing data
    EXPECT_EQ(text->GetDisplayText(), pipeline->GetFieldAliasForName(QStringLiteral("customer")));
    EXPECT_EQ(text->GetDescription(), QStringLiteral("DBText1: customer"));
    text->SetDataPipeline(nullptr);
    EXPECT_EQ(text->GetDisplayText(), QStringLiteral("customer"));
    // The design state is still set, yet the print decides: without a pipeline nothing is printed,
    // not even the field name that was shown a moment before.
    Printing printing(report);
    EXPECT_EQ(text->GetDisplayText(), QString());
}

TEST_F(DBTexts, TheDesignCaptionFollowsTheDataButNotADrawCommandsListener)
{
    text->SetDataField(QStringLiteral("customer"));
    // Only with live data does the caption take the field's value while designing; the test before
    // this one shows names without it.
    text->IncludeState(ppcsDesignControls | ppcsDesignLiveData);
    moveTo(1);
    text->Notify(pipeline, ppopDataChange);
    EXPECT_EQ(text->GetCaption(), QStringLiteral("Acme"));
    moveTo(3);
    EXPECT_EQ(text->GetCaption(), QStringLiteral("北方公司")) << "moving the pipeline changes its data";
    // A caption that matches no record makes a refresh visible: it stays after a notice that must
    // be ignored and goes after one that counts.
    text->SetCaption(QStringLiteral("stale"));
    auto *command = vcl::make<TppDrawVariable>(nullptr);
    command->SetDeferred(true);
    // The operation is the same as in the pipeline's notice and only the sender differs, so Notify
    // has to look at who is calling and not just at the operation.
    text->Notify(command->Listener(), ppopDataChange);
    EXPECT_EQ(text->GetCaption(), QStringLiteral("stale")) << "a look-ahead value arriving is no change of the data";
    text->Notify(pipeline, ppopDataChange);
    EXPECT_EQ(text->GetCaption(), QStringLiteral("北方公司"));
    // The command was made without an owner, so the test has to free it.
    command->free();
}

// ---- repeated values ---------------------------------------------------------------------------------------

TEST_F(DBTexts, RepeatedValuesAreSuppressedAndTakeNoSpace)
{
    text->SetDataField(QStringLiteral("customer"));
    text->SetSuppressRepeatedValues(true);
    Printing printing(report);
    // Init starts the repeat state afresh, so the first value is compared with nothing left from
    // before and prints.
    text->Init();
    QStringList printed;
    for (int id = 1; id <= 4; ++id) {
        moveTo(id);
        printed.append(printRecord());
        // Records 1 and 2 share one customer, and 3 and 4 another, so the second of each pair is
        // suppressed. Such a text must take no space and must not stay marked to draw, or the band
        // would keep room for it or try it again.
        if (printed.last() == QStringLiteral("-")) {
            EXPECT_EQ(text->SpaceUsed(), 0);
            EXPECT_FALSE(text->DrawComponent());
        }
    }
    EXPECT_EQ(printed, (QStringList{QStringLiteral("Acme"), QStringLiteral("-"), QStringLiteral("北方公司"),
                                    QStringLiteral("-")}));
}

TEST_F(DBTexts, AValueRunningOntoANewPagePrintsOnceThereWithReprintOnSubsequent)
{
    text->SetDataField(QStringLiteral("customer"));
    text->SetSuppressRepeatedValues(true);
    // Both settings run on the same text. Init in each pass drops the state of the pass before;
    // otherwise the first Acme of the second pass would count as a repeat.
    for (bool reprint : {true, false}) {
        SCOPED_TRACE(reprint ? "ReprintOnSubsequent" : "suppressed");
        text->SetReprintOnSubsequent(reprint);
        Printing printing(report);
        startPage(1);
        text->Init();
        QStringList printed;
        moveTo(1);
        printed.append(printRecord());
        // The page changes between two records of equal value. With ReprintOnSubsequent the result
        // is Acme, Acme and nothing; without it only the first prints.
        startPage(2);
        moveTo(2);
        printed.append(printRecord());
        // A third record of the same value on that page stays suppressed: stand it in with the same
        // record once more.
        printed.append(printRecord());
        EXPECT_EQ(printed, (QStringList{QStringLiteral("Acme"), reprint ? QStringLiteral("Acme") : QStringLiteral("-"),
                                        QStringLiteral("-")}));
    }
}

TEST_F(DBTexts, TheEndOfTheResetGroupForgetsTheLastValue)
{
    auto *group = vcl::make<TppGroup>(form);
    group->setName(QStringLiteral("ppGroup1"));
    group->SetReport(report);
    text->SetDataField(QStringLiteral("customer"));
    text->SetSuppressRepeatedValues(true);
    // Setting the reset group makes the text follow that group's events. The break is then sent by
    // hand, as no engine steps through the groups here.
    text->SetResetGroup(group);
    Printing printing(report);
    text->Init();
    moveTo(1);
    EXPECT_EQ(printRecord(), QStringLiteral("Acme"));
    group->SendEventNotify(group, ciGroupAfterGroupBreak, nullptr);
    // A last change page of -1 means that no value is remembered. Record 2 holds the same customer
    // as record 1 and would be suppressed without the reset.
    EXPECT_EQ(text->LastChangePage(), -1);
    moveTo(2);
    EXPECT_EQ(printRecord(), QStringLiteral("Acme")) << "the first value after the group's end prints";
}

TEST_F(DBTexts, TheRepeatStateOfEachPageComesBackFromItsTwelveByteRecord)
{
    text->SetDataField(QStringLiteral("customer"));
    text->SetSuppressRepeatedValues(true);
    // The stream, the position and the count are given by hand here. As the stream is local, the
    // text is detached from it at the end of the test.
    vcl::MemoryStream stream;
    text->SetCacheStream(&stream);
    text->SetCachePosition(0);
    text->SetCacheCount(1);
    Printing printing(report);
    text->Init();
    startPage(1);
    moveTo(1);
    printRecord();
    moveTo(2);
    printRecord();
    text->SaveToCache(1);
    EXPECT_EQ(text->CacheRecordOffset(2) - text->CacheRecordOffset(1), 12);
    // The bytes are taken straight from the stream and compared as a whole. A changed layout is
    // noticed even if saving and restoring still agree with each other.
    const QByteArray record = stream.bytes().mid(int(text->CacheRecordOffset(1)), 12);
    EXPECT_EQ(record.toHex(), QByteArray("00010000" "01000000" "01000000"));

    // Printing record 3 overwrites the repeat state in memory, so the values checked after the
    // restore can only have come back through it.
    moveTo(3);
    printRecord();
    EXPECT_EQ(text->PreviousText(), QStringLiteral("北方公司"));
    // The dataset goes back to the page's last record before the restore. The previous text must
    // be Acme again, which is the customer of that record; the saved bytes do not contain it.
    moveTo(2);
    text->RestoreFromCache(1);
    EXPECT_TRUE(text->Printed());
    EXPECT_TRUE(text->Repeated());
    EXPECT_EQ(text->LastChangePage(), 1);
    EXPECT_EQ(text->PreviousText(), QStringLiteral("Acme"));
    text->SetCacheStream(nullptr);
}

// ---- errors ------------------------------------------------------------------------------------------------

/// A pipeline whose field "broken" cannot be read.
class FailingPipeline : public TppDBPipeline
{
    VCL_CLASS(FailingPipeline, TppDBPipeline)
public:
    QVariant GetFieldValue(const QString &aFieldName) override
    {
        // Only this one field fails, and every other name goes on to the normal pipeline, so the
        // error comes from reading the field and not from a missing connection.
        if (aFieldName == QLatin1String("broken"))
            throw EDataError(QStringLiteral("the connection was lost"));
        return inherited::GetFieldValue(aFieldName);
    }
};
VCL_DEFINE_CLASS_NAMED(FailingPipeline, "TCompTestFailingPipeline")

TEST_F(DBTexts, AFieldThatCannotBeReadStopsAPrintAndIsZeroOtherwise)
{
    auto *failing = vcl::make<FailingPipeline>(form);
    failing->SetDataSource(pipeline->DataSource());
    text->SetDataPipeline(failing);
    text->SetDataField(QStringLiteral("broken"));
    // Outside a print the error is held back and the value reads as 0, but the displayed text is
    // empty, so a failed field is not mistaken for a real zero.
    EXPECT_EQ(text->ReadFieldValue(), QVariant(0));
    EXPECT_EQ(text->GetDisplayText(), QString()) << "a value that cannot be read prints nothing";
    Printing printing(report);
    // While printing, the same failure must come out as an EPrintError that ends with the original
    // message. The try block is used because the message is checked too, and ADD_FAILURE catches a
    // read that returns normally.
    try {
        text->ReadFieldValue();
        ADD_FAILURE() << "the print went on";
    } catch (const EPrintError &e) {
        EXPECT_TRUE(e.message().endsWith(QStringLiteral("the connection was lost"))) << e.message().toStdString();
    }
}

// ---- stored form ------------------------------------------------------------------------------------------

TEST_F(DBTexts, ADBTextStoresItsFieldPipelineAndSettingsInBothStreamForms)
{
    auto *group = vcl::make<TppGroup>(form);
    // The group needs a name because the template stores the reference to it as that name.
    group->setName(QStringLiteral("ppGroup1"));
    group->SetReport(report);
    text->SetDataField(QStringLiteral("amount"));
    text->SetBlankWhenZero(true);
    text->SetDisplayFormat(QStringLiteral("#,0.00"));
    text->SetSuppressRepeatedValues(true);
    text->SetReprintOnSubsequent(true);
    text->SetResetGroup(group);
    text->SetTextAlignment(taRightJustified);
    text->SetmmBounds(6350, 794, 63500, 4763);

    // The text form of a template holds ANSI bytes, so they are decoded before being compared with
    // Unicode strings.
    const QString decoded = vcl::AnsiCodec::current().decode(templateBytes(report, ftASCII));
    EXPECT_TRUE(decoded.contains(QStringLiteral("    object ppDBText1: TppDBText\r\n"
                                                "      UserName = 'DBText1'\r\n"
                                                "      BlankWhenZero = True\r\n"
                                                "      DataField = 'amount'\r\n"
                                                "      DataPipeline = ppDBPipeline1\r\n"
                                                "      DisplayFormat = '#,0.00'\r\n")))
        << decoded.toStdString();
    EXPECT_TRUE(decoded.contains(QStringLiteral("      ReprintOnSubsequent = True\r\n"
                                                "      ResetGroup = ppGroup1\r\n"
                                                "      SuppressRepeatedValues = True\r\n"
                                                "      TextAlignment = taRightJustified\r\n")))
        << decoded.toStdString();
    // A DB text is built with AutoSize off, and a property at its default is not written. The
    // label differs, being built with it on.
    EXPECT_FALSE(decoded.contains(QStringLiteral("      AutoSize ="))) << decoded.toStdString();

    for (TppFormatType format : {ftBinary, ftASCII}) {
        const QByteArray bytes = templateBytes(report, format);
        auto *storage = static_cast<TppTemplate *>(report->Template());
        // The storage must be told the format before loading, so that it matches the way these
        // bytes were written.
        storage->SetFormat(format);
        vcl::MemoryStream stream(bytes);
        storage->LoadFromStream(stream);
        // The DB text is looked up again by name after each load, and the fixture's own pointer is
        // not used any more. The second pass stores what the first one loaded.
        auto *read = dynamic_cast<TppDBText *>(form->findComponent(QStringLiteral("ppDBText1")));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->DataField(), QStringLiteral("amount"));
        // The stored name must lead back to the very pipeline already on the form, not to a copy
        // of it.
        EXPECT_EQ(read->DataPipeline(), pipeline);
        EXPECT_TRUE(read->BlankWhenZero());
        EXPECT_EQ(read->DisplayFormat(), QStringLiteral("#,0.00"));
        EXPECT_TRUE(read->SuppressRepeatedValues());
        EXPECT_TRUE(read->ReprintOnSubsequent());
        EXPECT_EQ(read->ResetGroup(), form->findComponent(QStringLiteral("ppGroup1")));
        EXPECT_FALSE(read->AutoSize());
        moveTo(3);
        Printing printing(report);
        // Record 3 prints as 1,234.50 only if field, pipeline and display format all came back
        // together.
        EXPECT_EQ(read->GetText(), QStringLiteral("1,234.50"));
    }
}

} // namespace
