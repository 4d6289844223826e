// tests/components/ppCtrls_TextTest.cpp
// Texts and labels: sizing to the caption by alignment, OnGetText and event 53, the text draw
// command with wrapped lines and text-file fields, the save list, groups breaking on a label, the
// caption following the user name, and the stored form of a label through both stream forms.
#include "components/ppCtrls.h"

#include "core/ppClassUtils.h"
#include "core/ppComm.h"
#include "core/ppGroup.h"
#include "core/ppRTTI.h"
#include "core/ppTmplat.h"
#include "core/ppUtils.h"
#include "platform/vcl/AnsiCodec.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/StringList.h"
#include "platform/vcl/Streams.h"
#include "tests/components/ComponentFixture.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace comptest;

namespace {

FOLIONEX_PRINT_CASES_BY_NAME

// ---- sizing -------------------------------------------------------------------------------------------------

struct SizingCase
{
    const char *name;
    TppTextAlignment alignment;
    bool autoSize;
    bool wordWrap;
    const char *caption;
    // expected bounds after the caption is set on a box at (10000, 2000, 7001 x 3000)
    int left;
    int width;
    int height;
};

// The expected numbers follow from the fixture's measure of 1000 a character and 4000 a line. The
// box's right edge is 10000 + 7001 = 17001, so a right aligned "ABCD" starts at 17001 - 4000 =
// 13001. Centred, the left moves by (7001 - 4000) / 2 = 1500, to 11500. For eight characters the
// difference is -999 and half of it truncates to -499, giving 9501, where rounding down would give
// 9500. The odd width 7001 is what makes these two roundings distinguishable. "AAA BBB CCC" wraps
// after seven characters into two lines, hence 7000 x 8000.
const SizingCase kSizingCases[] = {
    {"LeftAlignedKeepsItsLeftEdge", taLeftJustified, true, false, "ABCD", 10000, 4000, 4000},
    {"RightAlignedKeepsItsRightEdge", taRightJustified, true, false, "ABCD", 13001, 4000, 4000},
    {"RightAlignedGrowsToTheLeft", taRightJustified, true, false, "ABCDEFGHIJ", 7001, 10000, 4000},
    {"CentredMovesByHalfTheDifferenceTruncated", taCentered, true, false, "ABCD", 11500, 4000, 4000},
    {"CentredGrowingTruncatesTowardZero", taCentered, true, false, "ABCDEFGH", 9501, 8000, 4000},
    {"WithoutAutoSizeOnlyTheHeightFollows", taLeftJustified, false, false, "A\nB", 10000, 7001, 8000},
    {"WordWrapWithoutAutoSizeResizesNothing", taLeftJustified, false, true, "A B C D E F G H", 10000, 7001, 3000},
    {"WordWrapWithAutoSizeTakesTheWrappedLines", taLeftJustified, true, true, "AAA BBB CCC", 10000, 7000, 8000},
};

class Sizing : public ReportFixture, public ::testing::WithParamInterface<SizingCase>
{
};

// Automatic sizing is off while the box is placed, so the starting bounds are the ones the
// expected numbers were worked out from.
TEST_P(Sizing, TheBoxFollowsTheCaption)
{
    const SizingCase &c = GetParam();
    auto *label = add<TppLabel>(QStringLiteral("ppLabel1"));
    label->SetAutoSizeValue(false);
    label->SetmmBounds(10000, 2000, 7001, 3000);
    label->SetTextAlignment(c.alignment);
    label->SetWordWrap(c.wordWrap);
    label->SetAutoSizeValue(c.autoSize);
    label->SetCaption(QString::fromUtf8(c.caption));
    // This also checks that sizing is repeatable: once the box fits the caption the difference in
    // width is zero, so a further adjustment must not move the left edge again.
    label->AdjustBounds();
    EXPECT_EQ(label->mmLeft(), c.left);
    EXPECT_EQ(label->mmTop(), 2000);
    EXPECT_EQ(label->mmWidth(), c.width);
    EXPECT_EQ(label->mmHeight(), c.height);
}

// GoogleTest builds a new fixture for each row, so no row sees a box or label left by another.
INSTANTIATE_TEST_SUITE_P(Texts, Sizing, ::testing::ValuesIn(kSizingCases));

// The ampersand and the tab are in the caption because of the flags: DT_NOPREFIX keeps "&" as a
// character of its own instead of an underline mark, and DT_EXPANDTABS gives the tab its width. If
// measuring used other flags than drawing, the box would not fit the printed text.
TEST_F(ReportFixture, SizingMeasuresWithTheFormattedTextFlags)
{
    auto *label = add<TppLabel>(QStringLiteral("ppLabel1"));
    label->SetTextAlignment(taCentered);
    label->SetCaption(QStringLiteral("A&B\tC"));
    EXPECT_EQ(measure.lastFlags, uint32_t(vcl::DT_EXPANDTABS | vcl::DT_NOPREFIX | vcl::DT_EXTERNALLEADING |
                                          vcl::DT_CENTER));
    // No caption is set after this, so the new flag can only arrive if switching WordWrap measures
    // the text again by itself.
    label->SetWordWrap(true);
    EXPECT_TRUE(measure.lastFlags & vcl::DT_WORDBREAK);
}

TEST_F(ReportFixture, AFontChangeResizesAndReadingOrPrintingDoesNot)
{
    auto *label = add<TppLabel>(QStringLiteral("ppLabel1"));
    label->SetCaption(QStringLiteral("ABC"));
    // The count is compared with "greater than" below, so a font change may measure more than once
    // without failing the test.
    const int calls = measure.calls;
    vcl::Font font;
    font.setSize(20);
    label->SetFont(&font);
    EXPECT_GT(measure.calls, calls);

    const int before = measure.calls;
    {
        // The report counts as printing for as long as this object lives, so the inner braces
        // limit the state to the one caption change.
        Printing printing(report);
        label->SetCaption(QStringLiteral("ABCDEF"));
    }
    EXPECT_EQ(measure.calls, before) << "a caption set while printing leaves the box as designed";
    // 3000 is the width of "ABC" at 1000 a character; "ABCDEF" would have made it 6000. The
    // fixture's measure does not depend on the font size, so the change to 20 above leaves the
    // number as it was.
    EXPECT_EQ(label->mmWidth(), 3000);
}

TEST_F(ReportFixture, AnAlignmentOutsideTheThreeIsRefusedAndChangesNothing)
{
    auto *label = add<TppLabel>(QStringLiteral("ppLabel1"));
    label->SetCaption(QStringLiteral("ABC"));
    // The setter takes the value without an error, as it stands outside the try block. The
    // alignment is judged only when a caption change makes AdjustBounds choose an edge to hold.
    label->SetAlignment(static_cast<TAlignment>(7));
    // Taken after the odd alignment is set, so the comparison at the end covers the failed caption
    // change alone. The error has to come before any bound is written, or the label would be left
    // half resized.
    const QRect before(label->mmLeft(), label->mmTop(), label->mmWidth(), label->mmHeight());
    try {
        label->SetCaption(QStringLiteral("ABCDEF"));
        ADD_FAILURE() << "no error";
    } catch (const vcl::Exception &e) {
        EXPECT_EQ(e.message(), QStringLiteral("TppCustomText.AdjustBounds: Unknown alignment type."));
    }
    EXPECT_EQ(QRect(label->mmLeft(), label->mmTop(), label->mmWidth(), label->mmHeight()), before);
}

TEST_F(ReportFixture, FullJustificationIsRefusedForTexts)
{
    auto *label = add<TppLabel>(QStringLiteral("ppLabel1"));
    // Right alignment is set first so that a refusal can be told from a fall back to the left: the
    // earlier value has to survive, in TextAlignment and in the three-valued Alignment alike.
    label->SetTextAlignment(taRightJustified);
    label->SetTextAlignment(taFullJustified);
    EXPECT_EQ(label->TextAlignment(), taRightJustified);
    EXPECT_EQ(label->Alignment(), taRightJustify);
}

// ---- the printed text ----------------------------------------------------------------------------------

TEST_F(ReportFixture, OnGetTextAndEvent53ReplaceThePrintedTextButNotWhileDesigning)
{
    auto *label = add<TppLabel>(QStringLiteral("ppLabel1"));
    label->SetCaption(QStringLiteral("Total"));
    // The handler runs before the listener is told. "Total" becomes "Total:" here, the listener
    // receives that and puts brackets round it, and GetText returns "[Total:]". In the opposite
    // order the result would be "[Total]:".
    label->OnGetText.bind([](vcl::Object *, QString &aText) { aText += QStringLiteral(":"); });
    auto *listener = vcl::make<TppCommunicator>(nullptr);
    // A communicator names the events it wants in its event set; this one asks for the text event
    // only.
    listener->EventSet().set(ciComponentGetText);
    QStringList heard;
    listener->OnEventNotify = [&heard](TppCommunicator *, TppCommunicator *, int aEventID, TraParamList *aParams) {
        QString text;
        aParams->GetParamValue(0, text);
        heard.append(QStringLiteral("%1 %2").arg(aEventID).arg(text));
        text = QStringLiteral("[") + text + QStringLiteral("]");
        // The text travels as parameter 0 and is a local copy here, so a change reaches GetText
        // only by being written back.
        aParams->SetParamValue(0, text);
    };
    label->AddEventNotify(listener);
    EXPECT_EQ(label->GetText(), QStringLiteral("[Total:]"));
    // A single entry shows that one GetText call raises the event once, and that it carries the
    // text as the handler left it.
    EXPECT_EQ(heard, QStringList{QStringLiteral("53 Total:")});

    // With the design state on, the plain caption comes back and neither the handler nor the
    // listener alters it. Printing takes precedence over that state, as the block below checks.
    label->IncludeState(ppcsDesignControls);
    EXPECT_EQ(label->GetText(), QStringLiteral("Total"));
    {
        Printing printing(report);
        EXPECT_EQ(label->GetText(), QStringLiteral("[Total:]")) << "the designer's preview prints";
    }
    label->ExcludeState(ppcsDesignControls);
    // The listener was made without an owner, so the test has to free it, and it is detached first
    // so that the label does not keep a pointer to a freed object.
    label->RemoveEventNotify(listener);
    listener->free();
}

TEST_F(ReportFixture, TheDrawCommandCarriesTheLookThePlaceAndTheTextFileFields)
{
    band->SetSave(true);
    auto *label = add<TppLabel>(QStringLiteral("ppLabel1"));
    // Without this the eight characters of the caption would pull the width down from 20000 to
    // 8000.
    label->SetAutoSizeValue(false);
    label->SetmmBounds(3000, 2000, 20000, 4000);
    label->SetCaption(QStringLiteral("Customer"));
    label->SetTextAlignment(taCentered);
    label->SetColor(vcl::clYellow);
    label->SetTransparent(true);
    label->SetSave(true);
    label->SetSaveLength(12);
    label->setTag(7);
    vcl::Font font;
    font.setName(QStringLiteral("宋体"));
    font.setSize(16);
    label->SetFont(&font);
    // The band's number in the text file is taken from this count when the band is generated, so
    // it has to be set before Generate.
    report->Engine()->SetReportBandCount(5);

    band->Generate();
    ASSERT_EQ(texts().size(), 1);
    TppDrawText *t = texts()[0];
    EXPECT_EQ(t->Text(), QStringLiteral("Customer"));
    // The label's top is relative to its band, while the command's is a place on the page: 2000 in
    // the band plus the 10000 at which the band is printed gives 12000.
    EXPECT_EQ(QRect(t->Left(), t->Top(), t->Width(), t->Height()), QRect(3000, 12000, 20000, 4000));
    EXPECT_EQ(t->TextAlignment(), taCentered);
    EXPECT_EQ(t->Alignment(), taCenter);
    EXPECT_EQ(t->Color(), vcl::clYellow);
    EXPECT_TRUE(t->Transparent());
    EXPECT_FALSE(t->AutoSize());
    EXPECT_EQ(t->Font()->name(), QStringLiteral("宋体"));
    EXPECT_EQ(t->Font()->size(), 16);
    EXPECT_EQ(t->tag(), 7);
    EXPECT_TRUE(t->BandSave());
    EXPECT_EQ(t->BandSaveNo(), 5);
    EXPECT_TRUE(t->ComponentSave());
    // The number is the text's place in the band's save list. It is the only saved text there, so
    // it gets 0.
    EXPECT_EQ(t->ComponentSaveNo(), 0);
    EXPECT_EQ(t->SaveLength(), 12);
    EXPECT_EQ(t->TextComponent(), label);
    EXPECT_EQ(t->WrappedText()->count(), 0) << "a text without WordWrap is drawn as it is";
}

TEST_F(ReportFixture, AWordWrappedTextArrivesWrappedForItsBox)
{
    auto *label = add<TppLabel>(QStringLiteral("ppLabel1"));
    label->SetAutoSizeValue(false);
    label->SetWordWrap(true);
    // 10 screen pixels a character: the box holds 7 characters a line.
    label->SetmmBounds(0, 0, ppUnitsToMMThousandths(utScreenPixels, axHorizontal, nullptr, 75), 30000);
    label->SetCaption(QStringLiteral("one two three four"));
    band->Generate();
    ASSERT_EQ(texts().size(), 1);
    EXPECT_TRUE(texts()[0]->WordWrap());
    // "one two" fills the seven characters exactly. "three four" would need ten, so the two words
    // get a line each, and the spaces at the breaks are dropped.
    EXPECT_EQ(texts()[0]->WrappedText()->toStringList(),
              (QStringList{QStringLiteral("one two"), QStringLiteral("three"), QStringLiteral("four")}));
}

// ---- save list ----------------------------------------------------------------------------------------------

TEST_F(ReportFixture, SaveOrderMovesWithinTheBandsSaveList)
{
    // The list runs as follows: 1 2 3 at the start, 3 1 2 after the move to -5, 1 2 3 after the
    // move to 3, and 2 1 3 after the first label is set to 65537, which is 1 in 16 bits. Clearing
    // Save on the second label leaves 1 3.
    QList<TppLabel *> labels;
    for (int i = 1; i <= 3; ++i) {
        labels.append(add<TppLabel>(QStringLiteral("ppLabel%1").arg(i)));
        labels.last()->SetSave(true);
    }
    EXPECT_EQ(labels[2]->SaveOrder(), 2);
    labels[2]->MoveToSaveOrder(-5);
    EXPECT_EQ(labels[2]->SaveOrder(), 0) << "a negative index puts the text first";
    labels[2]->MoveToSaveOrder(3);
    EXPECT_EQ(labels[2]->SaveOrder(), 2) << "an index at the count puts it last";
    labels[0]->SetSaveOrder(65536 + 1);
    EXPECT_EQ(labels[0]->SaveOrder(), 1) << "the index is taken in 16 bits";
    labels[1]->SetSave(false);
    EXPECT_EQ(labels[1]->SaveOrder(), -1);
    EXPECT_EQ(band->SaveCount(), 2);
    labels[1]->MoveToSaveOrder(0);
    EXPECT_EQ(labels[1]->SaveOrder(), -1) << "only a saved text has a place";
}

// ---- names and groups ---------------------------------------------------------------------------------------

TEST_F(ReportFixture, ACaptionFollowsTheUserNameWhileTheyAreEqual)
{
    auto *label = add<TppLabel>(QStringLiteral("ppLabel1"));
    label->SetUserName(QStringLiteral("Label1"));
    EXPECT_EQ(label->caption(), QStringLiteral("Label1")) << "a new label shows its name";
    label->SetUserName(QStringLiteral("Title"));
    EXPECT_EQ(label->caption(), QStringLiteral("Title"));
    // From here the caption differs from the user name "Title", which ends the link: a later
    // rename must not overwrite text that was typed in.
    label->setCaption(QStringLiteral("客户名称"));
    label->SetUserName(QStringLiteral("CustomerLabel"));
    EXPECT_EQ(label->caption(), QStringLiteral("客户名称"));
}

TEST_F(ReportFixture, GroupsBreakingOnALabelFollowItsRenameAndLoseItWhenItGoes)
{
    auto *label = add<TppLabel>(QStringLiteral("ppLabel1"));
    auto *group = vcl::make<TppGroup>(form);
    group->setName(QStringLiteral("ppGroup1"));
    group->SetReport(report);
    group->SetBreakType(btCustomField);
    group->SetBreakName(QStringLiteral("ppLabel1"));
    // Setting the break name also enters the group in the label's own list. Through this list a
    // rename and a removal find the groups they have to update.
    ASSERT_EQ(label->Groups(), QList<TppGroup *>{group});
    label->setName(QStringLiteral("ppCustomer"));
    EXPECT_EQ(group->BreakName(), QStringLiteral("ppCustomer"));
    // Freeing the label empties the group's break name, so the group is not left breaking on a
    // component that has gone.
    label->free();
    EXPECT_EQ(group->BreakName(), QString());
}

// ---- stored form ------------------------------------------------------------------------------------------------

TEST_F(ReportFixture, ALabelStoresItsPropertiesInOrderWithoutDefaultsInBothStreamForms)
{
    auto *label = add<TppLabel>(QStringLiteral("ppLabel1"));
    label->SetUserName(QStringLiteral("Label1"));
    label->SetAutoSizeValue(false);
    label->setCaption(QStringLiteral("客户'名称"));
    label->SetCharWrap(true);
    label->SetSave(true);
    label->SetSaveLength(8);
    label->SetTransparent(true);
    label->SetTextAlignment(taRightJustified);
    label->SetmmBounds(6350, 794, 63500, 4763);

    const QByteArray text = templateBytes(report, ftASCII);
    // The lines are compared as one block, so the order is checked too, and a property slipping in
    // between would fail the test. SaveOrder is written although it is 0. The apostrophe leaves
    // the quoted string and is written as #39, the Pascal form for a character by its code.
    const QString expected = QStringLiteral("    object ppLabel1: TppLabel\r\n"
                                            "      UserName = 'Label1'\r\n"
                                            "      CharWrap = True\r\n"
                                            "      Save = True\r\n"
                                            "      SaveLength = 8\r\n"
                                            "      SaveOrder = 0\r\n"
                                            "      AutoSize = False\r\n"
                                            "      Caption = '客户'#39'名称'\r\n");
    const QString decoded = vcl::AnsiCodec::current().decode(text);
    EXPECT_TRUE(decoded.contains(expected)) << decoded.toStdString();
    // This block runs to the closing "end", which shows that nothing is stored after BandType.
    EXPECT_TRUE(decoded.contains(QStringLiteral("      TextAlignment = taRightJustified\r\n"
                                                "      Transparent = True\r\n"
                                                "      mmHeight = 4763\r\n"
                                                "      mmLeft = 6350\r\n"
                                                "      mmTop = 794\r\n"
                                                "      mmWidth = 63500\r\n"
                                                "      BandType = 4\r\n"
                                                "    end\r\n")))
        << decoded.toStdString();
    // Properties still at their defaults are left out. The search covers the whole report, so no
    // other object in it may write them either.
    EXPECT_FALSE(decoded.contains(QStringLiteral("      Color =")));
    EXPECT_FALSE(decoded.contains(QStringLiteral("      Visible =")));

    for (TppFormatType format : {ftASCII, ftBinary}) {
        // The bytes are taken before loading, because the load replaces the report's contents. In
        // the second round they come from the report that the text form has just rebuilt.
        const QByteArray bytes = templateBytes(report, format);
        auto *storage = static_cast<TppTemplate *>(report->Template());
        // The storage has to be told the format of the bytes before it reads them.
        storage->SetFormat(format);
        vcl::MemoryStream stream(bytes);
        storage->LoadFromStream(stream);
        // The label is looked up again by name, as the load creates a new one and the earlier
        // pointer must not be used any more.
        auto *read = dynamic_cast<TppLabel *>(form->findComponent(QStringLiteral("ppLabel1")));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->caption(), QStringLiteral("客户'名称"));
        EXPECT_FALSE(read->AutoSize());
        EXPECT_TRUE(read->CharWrap());
        EXPECT_TRUE(read->Save());
        EXPECT_EQ(read->SaveOrder(), 0);
        EXPECT_EQ(read->SaveLength(), 8);
        EXPECT_EQ(read->TextAlignment(), taRightJustified);
        EXPECT_EQ(QRect(read->mmLeft(), read->mmTop(), read->mmWidth(), read->mmHeight()), QRect(6350, 794, 63500, 4763));
        // The comparison is with the text written before the first load, so the binary round also
        // proves that it lost nothing the text form can show.
        EXPECT_EQ(templateBytes(report, ftASCII), text) << "the text form reads back to the same bytes";
    }
}

} // namespace

namespace {

// ---- an older template's text-file handler ---------------------------------------------------------

TEST_F(ReportFixture, AnOlderTemplatesOnSaveNameBecomesTheReportsHandlerOnlyWhenDeclared)
{
    // The destructor withdraws the declaration even when an ASSERT leaves the test early, so it
    // cannot leak into other tests.
    struct Declared
    {
        Declared() { ppRegisterEventHandler(TstForm::staticClassInfo(), QStringLiteral("ppReport1SaveText")); }
        ~Declared() { ppUnRegisterEventHandler(TstForm::staticClassInfo(), QStringLiteral("ppReport1SaveText")); }
    } declared;
    // Loads a small text template whose label carries the old OnSave property with the given
    // handler name.
    auto load = [this](const QString &aHandler) {
        const QString text = QStringLiteral("object ppReport1: TppReport\r\n"
                                            "  Version = '3.0'\r\n"
                                            "  object ppDetailBand1: TCompTestBand\r\n"
                                            "    object ppLabel1: TppLabel\r\n"
                                            "      Caption = 'A'\r\n"
                                            "      OnSave = %1\r\n"
                                            "    end\r\n"
                                            "  end\r\n"
                                            "end\r\n")
                                 .arg(aHandler);
        auto *storage = static_cast<TppTemplate *>(report->Template());
        storage->SetFormat(ftASCII);
        vcl::MemoryStream stream(text.toUtf8());
        storage->LoadFromStream(stream);
    };
    load(QStringLiteral("ppReport1SaveText"));
    auto *label = dynamic_cast<TppLabel *>(form->findComponent(QStringLiteral("ppLabel1")));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->LegacySaveEventName(), QStringLiteral("ppReport1SaveText"));
    // The name is stored on the label, yet the method is bound to the report's OnSaveText. Calling
    // that event below proves that the right method was found: it appends a semicolon.
    ASSERT_TRUE(report->OnSaveText.isAssigned());
    QString saved = QStringLiteral("a");
    report->OnSaveText(report, saved);
    EXPECT_EQ(saved, QStringLiteral("a;"));

    // Cleared first, so that a handler left over from the first load cannot be mistaken for one
    // bound by the second.
    report->OnSaveText.clear();
    load(QStringLiteral("ExitClick"));
    EXPECT_FALSE(report->OnSaveText.isAssigned()) << "a template cannot bind the window's own commands";
    EXPECT_FALSE(vcl::AnsiCodec::current().decode(templateBytes(report, ftASCII)).contains(QStringLiteral("OnSave =")))
        << "the old name is never written";
}

} // namespace

namespace {

TEST_F(ReportFixture, TheReportListsLabelsAndDBTextsAsItsTextComponents)
{
    auto *label = add<TppLabel>(QStringLiteral("ppLabel1"));
    label->SetUserName(QStringLiteral("Label1"));
    auto *dbText = add<TppDBText>(QStringLiteral("ppDBText1"));
    dbText->SetUserName(QStringLiteral("DBText1"));
    vcl::StringList names;
    // With true the list holds descriptions. The label gives "Label1: Label1", the user name
    // followed by the caption, which are equal because the caption follows the name. The DB text
    // has no field set, so its user name stands alone.
    ppGetTextComponentNames(report, &names, true);
    // By description: a label's names its caption, a DB text's its field.
    EXPECT_EQ(names.toStringList(), (QStringList{QStringLiteral("Label1: Label1"), QStringLiteral("DBText1")}));
    names.clear();
    // With false the list holds the component names instead, in the same order.
    ppGetTextComponentNames(report, &names, false);
    EXPECT_EQ(names.toStringList(), (QStringList{QStringLiteral("ppLabel1"), QStringLiteral("ppDBText1")}));
}

} // namespace
