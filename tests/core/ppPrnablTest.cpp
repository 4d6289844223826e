// tests/core/ppPrnablTest.cpp
// The printable base: geometry in every unit, the appearance rules, data binding, draw commands
// with their events, the cached design painting, what it stores and how old templates convert.
#include "core/ppPrnabl.h"

#include "core/ppDevice.h"
#include "core/ppPrintr.h"
#include "core/ppRTTI.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Printers.h"
#include "tests/core/ReportStandIns.h"
#include "tests/support/TestSupport.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace standins;

namespace {

FOLIONEX_PRINT_CASES_BY_NAME


struct FreeLater
{
    void operator()(vcl::Object *aObject) const { aObject->free(); }
};
template <class T>
using Owned = std::unique_ptr<T, FreeLater>;
// Makes an object that ends with the test's scope. The tests below call it without an owner; a
// component that does get an owner is made with vcl::make and kept as a raw pointer, so that it is
// not freed once by the owner and again by the Owned pointer.
template <class T>
Owned<T> made(vcl::Component *aOwner = nullptr)
{
    return Owned<T>(vcl::make<T>(aOwner));
}

/// A fake printer of 600 x 300 dpi, so that printer pixels differ on the two axes.
class PrinterFixture : public ::testing::Test
{
protected:
    // The printers are installed before TppPrinter is created, and the component is then given a
    // raw pointer to that printer. Without it the printer-pixel cases would not have the two
    // resolutions they are worked out for.
    void SetUp() override
    {
        vcl::FakePrinterBackend::Printer p;
        p.name = "Fake";
        // At 600 dpi one pixel across is 25400 / 600 = 42.3 thousandths of a millimetre, and at
        // 300 dpi one pixel down is 25400 / 300 = 84.7. A mix-up of the axes therefore changes the
        // result by a factor of two.
        p.dpiX = 600;
        p.dpiY = 300;
        testsupport::installPrinters({p}, p.name);
        printer = std::make_unique<TppPrinter>();
        printable = made<TstPrintable>();
        printable->printer = printer.get();
    }
    // The component goes first because it still points at the printer. Then the fake backend is
    // removed and the shared printer list refreshed, so that the next test does not find the
    // printer "Fake" in it.
    void TearDown() override
    {
        printable.reset();
        printer.reset();
        vcl::setPrinterBackend(nullptr);
        ppPrinterList()->Refresh();
    }
    std::unique_ptr<TppPrinter> printer;
    Owned<TstPrintable> printable;
};

// ---- geometry ----------------------------------------------------------------------------------------

TEST(PrintableGeometry, NewComponentIs65By17ScreenPixelsWhateverTheUnit)
{
    // The size is held in thousandths of a millimetre, at 96 screen pixels to the inch: 65 x 25400
    // / 96 = 17197.9, stored as 17198, and 17 x 25400 / 96 = 4497.9, stored as 4498. Converting
    // back gives 65 and 17 again, so the rounding does not make the size drift.
    auto p = made<TstPrintable>();
    EXPECT_EQ(p->mmWidth(), 17198);
    EXPECT_EQ(p->mmHeight(), 4498);
    EXPECT_EQ(p->spWidth(), 65);
    EXPECT_EQ(p->spHeight(), 17);
    EXPECT_EQ(p->Units(), utInches);
    EXPECT_EQ(p->Color(), vcl::clWhite);
    EXPECT_TRUE(p->Visible());
}

enum class Edge { Left, Top, Width, Height };

// One published edge set in one unit: value is what the setter receives, and mm is the whole
// number of thousandths expected in storage.
struct GeometryCase
{
    const char *name;
    TppUnitType units;
    Edge edge;
    float value;
    int mm;
};
// Worked values: 0.5 inch is 12700, 12.345 mm is 12345, and 96 screen pixels are 25400. For
// printer pixels the edge picks the resolution: Left and Width use 600 dpi (1 pixel is 42, 600
// pixels are an inch), Top and Height use 300 dpi (1 pixel is 85, 300 pixels are an inch).
const GeometryCase kGeometry[] = {
    {"InchesLeft", utInches, Edge::Left, 1.0f, 25400},
    {"InchesTopHalf", utInches, Edge::Top, 0.5f, 12700},
    {"MillimetresWidth", utMillimeters, Edge::Width, 12.345f, 12345},
    {"ThousandthsHeight", utMMThousandths, Edge::Height, 777.0f, 777},
    {"ScreenPixelsLeft96IsAnInch", utScreenPixels, Edge::Left, 96.0f, 25400},
    {"ScreenPixelsHeight17", utScreenPixels, Edge::Height, 17.0f, 4498},
    {"PrinterPixelsLeftAt600", utPrinterPixels, Edge::Left, 1.0f, 42},
    {"PrinterPixelsTopAt300", utPrinterPixels, Edge::Top, 1.0f, 85},
    {"PrinterPixelsWidthAt600", utPrinterPixels, Edge::Width, 600.0f, 25400},
    {"PrinterPixelsHeightAt300", utPrinterPixels, Edge::Height, 300.0f, 25400},
};
// WithParamInterface is added instead of deriving from TestWithParam, because PrinterFixture
// already brings in ::testing::Test and a second copy of that base would be ambiguous.
class PublishedGeometry : public PrinterFixture, public ::testing::WithParamInterface<GeometryCase> {};
TEST_P(PublishedGeometry, StoresThousandthsOnTheEdgesAxis)
{
    const GeometryCase &c = GetParam();
    // The unit must be set before the edge, since the setter reads the number in whatever unit is
    // current.
    printable->SetUnits(c.units);
    switch (c.edge) {
    case Edge::Left:
        printable->SetLeft(c.value);
        EXPECT_EQ(printable->mmLeft(), c.mm);
        break;
    case Edge::Top:
        printable->SetTop(c.value);
        EXPECT_EQ(printable->mmTop(), c.mm);
        break;
    case Edge::Width:
        printable->SetWidth(c.value);
        EXPECT_EQ(printable->mmWidth(), c.mm);
        break;
    case Edge::Height:
        printable->SetHeight(c.value);
        EXPECT_EQ(printable->mmHeight(), c.mm);
        break;
    }
}
// The case name becomes part of the test name. GoogleTest accepts only letters, digits and
// underscores there and needs each name to be unique in the suite, so new rows must keep to that.
INSTANTIATE_TEST_SUITE_P(Printable, PublishedGeometry, ::testing::ValuesIn(kGeometry),
                         [](const auto &i) { return std::string(i.param.name); });

// The opposite direction to GeometryCase: mm is put into storage directly, and shown is what the
// getter must return in the given unit.
struct ReadBackCase
{
    const char *name;
    TppUnitType units;
    int mm;
    float shown;
};
// The printer-pixel row expects 300 for one inch because the test reads Top, which lies on the 300
// dpi axis; Left would give 600. The thousandths row is passed through unchanged.
const ReadBackCase kReadBack[] = {
    {"InchesToFourDecimals", utInches, 12700, 0.5f},
    {"Millimetres", utMillimeters, 12345, 12.345f},
    {"ScreenPixelsWhole", utScreenPixels, 25400, 96.0f},
    {"PrinterPixelsVertical", utPrinterPixels, 25400, 300.0f},
    {"Thousandths", utMMThousandths, 4498, 4498.0f},
};
class ShownGeometry : public PrinterFixture, public ::testing::WithParamInterface<ReadBackCase> {};
TEST_P(ShownGeometry, TopReadsTheThousandthsInUnits)
{
    const ReadBackCase &c = GetParam();
    printable->SetUnits(c.units);
    // Writing the thousandths directly keeps the setter's own conversion out of the test, so an
    // error there cannot cancel out one in the getter.
    printable->SetmmTop(c.mm);
    EXPECT_FLOAT_EQ(printable->Top(), c.shown);
}
INSTANTIATE_TEST_SUITE_P(Printable, ShownGeometry, ::testing::ValuesIn(kReadBack),
                         [](const auto &i) { return std::string(i.param.name); });

TEST(PrintableGeometry, BoundsRectConvertsTheEdgesNotTheSumOfPixels)
{
    auto p = made<TstPrintable>();
    // 200 thousandths are 0.756 pixels: the right edge rounds to 1 although left (0.378 -> 0) and
    // width (0.378 -> 0) are both 0 pixels.
    p->SetmmBounds(100, 100, 100, 100);
    const QRect r = p->GetspBoundsRect();
    EXPECT_EQ(r.left(), 0);
    // The right edge is taken as left + width because QRect::right() returns one less than that.
    // The client rectangle below is made from the width and height alone, 0.378 pixels each, and
    // so stays empty.
    EXPECT_EQ(r.left() + r.width(), 1);
    EXPECT_EQ(r.top() + r.height(), 1);
    EXPECT_EQ(p->GetspClientRect(), QRect(0, 0, 0, 0));
}

TEST(PrintableGeometry, ScreenPixelBoundsConvertEachValue)
{
    auto p = made<TstPrintable>();
    // Each number is converted on its own at 96 dpi: 96 becomes 25400, 48 becomes 12700, 192
    // becomes 50800 and 17 becomes 4498.
    p->SetspBounds(96, 48, 192, 17);
    EXPECT_EQ(p->mmLeft(), 25400);
    EXPECT_EQ(p->mmTop(), 12700);
    EXPECT_EQ(p->mmWidth(), 50800);
    EXPECT_EQ(p->mmHeight(), 4498);
    // SetBounds takes its values in the component's unit, which is inches on a new component: 2.0
    // becomes 50800, 0.5 becomes 12700 and 0.25 becomes 6350.
    p->SetBounds(1.0f, 2.0f, 0.5f, 0.25f);
    EXPECT_EQ(p->mmLeft(), 25400);
    EXPECT_EQ(p->mmTop(), 50800);
    EXPECT_EQ(p->mmWidth(), 12700);
    EXPECT_EQ(p->mmHeight(), 6350);
}

// ---- appearance -------------------------------------------------------------------------------------

struct AlignmentCase
{
    const char *name;
    TAlignment alignment;
    TppTextAlignment text;
};
const AlignmentCase kAlignments[] = {
    {"Left", taLeftJustify, taLeftJustified},
    {"Right", taRightJustify, taRightJustified},
    {"Centre", taCenter, taCentered},
};
class AlignmentPair : public ::testing::TestWithParam<AlignmentCase> {};
// Each direction is tried on a fresh component, so that the value left by the first setter cannot
// make the second look right.
TEST_P(AlignmentPair, EachSetsTheOther)
{
    const AlignmentCase &c = GetParam();
    auto p = made<TstPrintable>();
    p->SetTextAlignment(taCentered); // away from the defaults, so that every case changes something
    p->SetAlignment(c.alignment);
    EXPECT_EQ(p->TextAlignment(), c.text);
    auto q = made<TstPrintable>();
    q->SetAlignment(taCenter);
    q->SetTextAlignment(c.text);
    EXPECT_EQ(q->Alignment(), c.alignment);
}
INSTANTIATE_TEST_SUITE_P(Printable, AlignmentPair, ::testing::ValuesIn(kAlignments),
                         [](const auto &i) { return std::string(i.param.name); });

TEST(PrintableAppearance, FullJustifiedOnlyWhereTheComponentCanJustify)
{
    auto p = made<TstPrintable>();
    p->SetTextAlignment(taRightJustified);
    // Refused while canFullJustify is false: the component keeps the right alignment it had
    // instead of falling back to a default.
    p->SetTextAlignment(taFullJustified);
    EXPECT_EQ(p->TextAlignment(), taRightJustified);
    EXPECT_EQ(p->Alignment(), taRightJustify);
    p->canFullJustify = true;
    p->SetTextAlignment(taFullJustified);
    EXPECT_EQ(p->TextAlignment(), taFullJustified);
    // Once full justification is accepted, the older Alignment property reports it as left, so
    // code that reads only Alignment cannot tell the two apart.
    EXPECT_EQ(p->Alignment(), taLeftJustify);
}

// The last one switched on wins and clears the other. Both orders are tried, so that neither
// setter can be the only one that keeps the rule.
TEST(PrintableAppearance, ShiftAndStretchWithParentExcludeEachOther)
{
    auto p = made<TstPrintable>();
    p->SetStretchWithParent(true);
    p->SetShiftWithParent(true);
    EXPECT_TRUE(p->ShiftWithParent());
    EXPECT_FALSE(p->StretchWithParent());
    p->SetStretchWithParent(true);
    EXPECT_FALSE(p->ShiftWithParent());
}

TEST(PrintableAppearance, CaptionSetsTextAndResizesAnAutoSizedComponentOnlyOnChange)
{
    auto p = made<TstPrintable>();
    p->SetAutoSize(true);
    // The count is taken after auto-sizing is switched on, so that a resize caused by SetAutoSize
    // itself is not mistaken for one caused by the caption.
    const int before = p->adjustCount;
    p->SetCaption(QStringLiteral("Total"));
    EXPECT_EQ(p->GetText(), QStringLiteral("Total"));
    EXPECT_EQ(p->adjustCount, before + 1);
    p->SetCaption(QStringLiteral("Total"));
    EXPECT_EQ(p->adjustCount, before + 1);
}

TEST(PrintableAppearance, BackgroundAndFontColours)
{
    auto p = made<TstPrintable>();
    p->SetBackgroundColor(vcl::clBlack, true);
    EXPECT_TRUE(p->Transparent());
    EXPECT_EQ(p->Color(), vcl::clWhite); // a transparent background keeps the colour it had
    p->SetBackgroundColor(vcl::clBlack, false);
    vcl::TColor color{};
    // Starts as the opposite of the expected answer, so the check below passes only if
    // GetBackgroundColor really writes its output argument.
    bool transparent = true;
    p->GetBackgroundColor(color, transparent);
    EXPECT_EQ(color, vcl::clBlack);
    EXPECT_FALSE(transparent);
    p->SetFontColor(vcl::clMaroon);
    p->GetFontColor(color, transparent);
    EXPECT_EQ(color, vcl::clMaroon);
}

// ---- data binding -------------------------------------------------------------------------------------

TEST(PrintableData, DataFieldIsIgnoredByAComponentThatIsNotDataAware)
{
    auto p = made<TstPrintable>();
    p->SetDataField(QStringLiteral("Name"));
    EXPECT_TRUE(p->DataField().isEmpty());
    EXPECT_TRUE(p->GetDefaultPropHint().isEmpty());
}

TEST(PrintableData, DataAwareComponentEditsItsFieldAndNamesItInTheHint)
{
    auto text = made<TstDBText>();
    EXPECT_EQ(text->DefaultPropName(), QStringLiteral("DataField"));
    EXPECT_EQ(text->DefaultPropEditType(), 2);
    // The hint is text for the user, in the program's display language, while DefaultPropName
    // returns the property's identifier. Changing the translation breaks only this line.
    EXPECT_EQ(text->GetDefaultPropHint(), QStringLiteral("数据字段"));
}

TEST(PrintableData, AFailingPipelineMeansNoDataAndIsNotRaised)
{
    auto pipeline = made<TstPipeline>();
    auto text = made<TstDBText>();
    text->SetDataPipeline(pipeline.get());
    text->SetDataField(QStringLiteral("Amount"));
    pipeline->active = true;
    // Data is available before the failure is switched on, so the later false can come only from
    // the failing pipeline and not from an incomplete binding. An exception that got out of
    // IsFieldDataAvailable would fail the test too.
    EXPECT_TRUE(text->IsFieldDataAvailable());
    pipeline->failActive = true;
    EXPECT_FALSE(text->IsFieldDataAvailable());
}

// Three steps in design mode: with live data on, the calculated field "Total" has no data while
// the ordinary field "Amount" has; with live data switched off, "Amount" has none either, although
// the pipeline is still active.
TEST(PrintableData, CalculatedFieldsShowNoDataInTheDesignerUnlessPrinting)
{
    auto pipeline = made<TstPipeline>();
    pipeline->active = true;
    pipeline->calculated << QStringLiteral("Total");
    auto text = made<TstDBText>();
    text->SetDataPipeline(pipeline.get());
    text->SetDataField(QStringLiteral("Total"));
    text->IncludeState(ppcsDesignControls | ppcsDesignLiveData);
    EXPECT_FALSE(text->IsFieldDataAvailable());
    text->SetDataField(QStringLiteral("Amount"));
    EXPECT_TRUE(text->IsFieldDataAvailable());
    text->ExcludeState(ppcsDesignLiveData);
    EXPECT_FALSE(text->IsFieldDataAvailable());
}

TEST(PrintableData, FreedPipelineIsForgottenAndStoredNamesResolveLater)
{
    auto owner = made<vcl::Component>();
    auto *pipeline = vcl::make<TstPipeline>(owner.get());
    pipeline->setName(QStringLiteral("plCustomers"));
    auto text = made<TstDBText>();
    text->SetDataPipeline(pipeline);
    // The pipeline is freed while the component still refers to it. The component must drop its
    // pointer by itself, or the next line would read a dangling one.
    pipeline->free();
    EXPECT_EQ(text->DataPipeline(), nullptr);

    auto *again = vcl::make<TstPipeline>(owner.get());
    again->setName(QStringLiteral("plCustomers"));
    TppDataPipelineList list;
    // The list entry is labelled "Customers" while the template stores the component name
    // "plCustomers", so the lookup has to go by the pipeline's name and not by the label.
    list.add(QStringLiteral("Customers"), again);
    // Reading the template stores only the name. The pointer is filled in by ResolveDataPipeline,
    // because the pipelines may not be known yet when the component is read.
    readText(QStringLiteral("object T: TstDBText\r\n  DataPipelineName = 'plCustomers'\r\nend\r\n"), text.get());
    EXPECT_EQ(text->DataPipelineName(), QStringLiteral("plCustomers"));
    text->ResolveDataPipeline(&list);
    EXPECT_EQ(text->DataPipeline(), again);
}

TEST(PrintableData, RenamingAFieldIgnoresCaseAndOtherPipelines)
{
    auto a = made<TstPipeline>();
    auto b = made<TstPipeline>();
    auto text = made<TstDBText>();
    text->SetDataPipeline(a.get());
    text->SetDataField(QStringLiteral("NAME"));
    // Component b is not the pipeline the text is bound to, so its rename must leave the field
    // alone even though the field name matches without regard to case.
    text->RenameDataField(b.get(), QStringLiteral("name"), QStringLiteral("Other"));
    EXPECT_EQ(text->DataField(), QStringLiteral("NAME"));
    text->RenameDataField(a.get(), QStringLiteral("name"), QStringLiteral("FullName"));
    EXPECT_EQ(text->DataField(), QStringLiteral("FullName"));
    // The list already holds the pipeline the component uses, so a size of 1 afterwards shows that
    // GetDataPipelines does not add a duplicate.
    QList<TppDataPipeline *> pipelines{a.get()};
    text->GetDataPipelines(pipelines);
    EXPECT_EQ(pipelines.size(), 1);
}

// ---- generation and draw commands ------------------------------------------------------------------

/// Counts the draw-command events it hears and whether the command was on a page then.
class Listener : public TppCommunicator
{
    VCL_CLASS(Listener, TppCommunicator)
public:
    // The page is looked up during the notification because the test is about that moment, not
    // about where the command ends up. The cast assumes that parameter 0 holds a draw command, so
    // a listener may subscribe only to events for which that is true. Events without such a
    // parameter add to events but not to onPage.
    void EventNotify(TppCommunicator *aSender, int aEventID, TraParamList *aParams) override
    {
        inherited::EventNotify(aSender, aEventID, aParams);
        vcl::Object *command = nullptr;
        if (aParams && aParams->GetParamValue(0, command))
            onPage << (static_cast<TppDrawCommand *>(command)->Page() != nullptr);
        events << aEventID;
    }
    QList<int> events;
    QList<bool> onPage;
};
VCL_DEFINE_CLASS(Listener)

class DrawCommands : public ::testing::Test
{
protected:
    // The command class has to be given explicitly: without one PrintToPage makes nothing, as
    // ComponentWithoutCommandClassMakesNothing shows, and the other tests would have no command to
    // look at.
    void SetUp() override
    {
        page = made<TppPage>();
        printable = made<TstPrintable>();
        printable->SetDrawCommandClass(&TppDrawCommand::staticClassInfo());
        printable->SetVisible(true);
    }
    Owned<TppPage> page;
    Owned<TstPrintable> printable;
};

// PrepareToDraw decides whether the component draws, and here it leaves DrawComponent false.
// PrintToPage is still called, to show that it respects that decision by itself.
TEST_F(DrawCommands, InvisibleComponentNeitherDrawsNorMakesACommand)
{
    printable->SetVisible(false);
    printable->PrepareToDraw();
    EXPECT_FALSE(printable->DrawComponent());
    printable->PrintToPage(page.get());
    EXPECT_EQ(page->GetDrawCommandCount(), 0);
}

TEST_F(DrawCommands, CommandIsClickableOnlyWithAHandlerOrASubscriberOfTheClick)
{
    printable->PrepareToDraw();
    printable->PrintToPage(page.get());
    ASSERT_EQ(page->GetDrawCommandCount(), 1);
    EXPECT_FALSE(page->GetDrawCommand(0)->Clickable());

    auto listener = made<Listener>();
    // Only the click is subscribed, so the creation of the second command below does not show up
    // in events and the list can be compared exactly.
    listener->EventSet().set(ciComponentDrawCommandClick);
    printable->AddEventNotify(listener.get());
    printable->PrintToPage(page.get());
    EXPECT_TRUE(page->GetDrawCommand(1)->Clickable());
    // Clickability is settled when a command is made: the first one, made before the subscription,
    // stays unclickable, so only one of the two on the page counts.
    EXPECT_EQ(page->GetClickableCommandCount(), 1);

    page->GetDrawCommand(1)->DoClick();
    EXPECT_EQ(listener->events, QList<int>{ciComponentDrawCommandClick});
}

TEST_F(DrawCommands, CreateHandlerSeesTheCommandBeforeThePageAndSubscribersAfter)
{
    // Starts as true so that the false expected below also proves that the handler was called.
    bool onPageInHandler = true;
    printable->OnDrawCommandCreate.bind([&](vcl::Object *, vcl::Object *aCommand) {
        onPageInHandler = static_cast<TppDrawCommand *>(aCommand)->Page() != nullptr;
    });
    auto listener = made<Listener>();
    listener->EventSet().set(ciComponentDrawCommandCreate);
    printable->AddEventNotify(listener.get());
    printable->setTag(7);
    printable->PrepareToDraw();
    printable->PrintToPage(page.get());
    EXPECT_FALSE(onPageInHandler);
    EXPECT_EQ(listener->onPage, QList<bool>{true});
    ASSERT_EQ(page->GetDrawCommandCount(), 1);
    // The command takes over the component's tag, which lets a handler that has only the command
    // tell which component it came from.
    EXPECT_EQ(page->GetDrawCommand(0)->tag(), 7);
}

// The command already exists when the handler throws but is not on a page yet, so no page would
// free it. PrintToPage has to release it before it lets the exception through.
TEST_F(DrawCommands, ARaisingCreateHandlerLeavesNoCommandBehind)
{
    printable->OnDrawCommandCreate.bind([](vcl::Object *, vcl::Object *) { throw EPrintError(QStringLiteral("no")); });
    printable->PrepareToDraw();
    EXPECT_THROW(printable->PrintToPage(page.get()), EPrintError);
    EXPECT_EQ(page->GetDrawCommandCount(), 0); // and the sanitizer sees no leaked command
}

TEST_F(DrawCommands, ComponentWithoutCommandClassMakesNothing)
{
    printable->SetDrawCommandClass(nullptr);
    printable->PrepareToDraw();
    printable->PrintToPage(page.get());
    EXPECT_EQ(page->GetDrawCommandCount(), 0);
}

// Whether the component draws again is decided in EndBandPrint. While generation is incomplete it
// leaves DrawComponent true, which is how content too long for one page goes on to the next; once
// complete, it turns the flag off.
TEST_F(DrawCommands, UnfinishedComponentDrawsAgainOnTheNextPage)
{
    printable->PrepareToDraw();
    printable->StartBandPrint();
    printable->EndBandPrint();
    EXPECT_TRUE(printable->DrawComponent());
    printable->SetGenerationComplete(true);
    printable->EndBandPrint();
    EXPECT_FALSE(printable->DrawComponent());
}

// ---- design painting -----------------------------------------------------------------------------

TEST(PrintableDesign, RepaintWithoutChangeReusesTheCachedPainting)
{
    auto p = made<TstPrintable>();
    p->SetCaption(QStringLiteral("Label1"));
    QImage target(p->spWidth(), p->spHeight(), QImage::Format_RGB32);
    vcl::Canvas canvas;
    // The canvas draws into the image, so the image must outlive it. Being declared first, it is
    // destroyed last.
    canvas.setDevice(&target, vcl::DeviceCaps::screen(target.size()));
    p->PaintDesign(canvas);
    p->PaintDesign(canvas);
    EXPECT_EQ(p->paintCount, 1);
    EXPECT_TRUE(p->DesignBitmapValid());
    p->SetspWidth(80); // another size paints again
    p->PaintDesign(canvas);
    EXPECT_EQ(p->paintCount, 2);
}

// ---- streaming and conversion ---------------------------------------------------------------------

class PrintableStreams : public ::testing::Test
{
protected:
    // Held as a member so that it lasts for the whole test, around both the reading and the
    // writing of the components.
    StreamRegistration registration;
};

TEST_F(PrintableStreams, StoresGeometryAsThousandthsAfterThePublishedProperties)
{
    auto p = made<TstPrintable>();
    p->setName(QStringLiteral("Printable1"));
    p->SetmmBounds(1000, 2000, 3000, 4000);
    // The whole text is compared, so another property that starts to be stored breaks the test as
    // well. Left, Top, Width and Height do not appear: only the thousandths are written.
    EXPECT_EQ(textOf(p.get()), QStringLiteral("object Printable1: TstPrintable\r\n"
                                              "  mmHeight = 4000\r\n"
                                              "  mmLeft = 1000\r\n"
                                              "  mmTop = 2000\r\n"
                                              "  mmWidth = 3000\r\n"
                                              "end\r\n"));
}

TEST_F(PrintableStreams, DataPipelineNameFollowsThePipelinesName)
{
    auto owner = made<vcl::Component>();
    auto *pipeline = vcl::make<TstPipeline>(owner.get());
    pipeline->setName(QStringLiteral("plOrders"));
    auto *text = vcl::make<TstDBText>(owner.get());
    text->setName(QStringLiteral("DBText1"));
    text->SetDataPipeline(pipeline);
    text->SetDataField(QStringLiteral("Amount"));
    const QString stored = textOf(text);
    const auto field = stored.indexOf(QStringLiteral("  DataField = 'Amount'\r\n"));
    const auto name = stored.indexOf(QStringLiteral("  DataPipelineName = 'plOrders'\r\n"));
    // indexOf returns -1 when the text is not found. Checking the first position against 0 and the
    // second against the first therefore proves both lines are present as well as their order.
    EXPECT_GE(field, 0) << stored.toStdString();
    EXPECT_GT(name, field) << stored.toStdString();
}

// Lines such as OnFormatText, Region and ParentDataSource have no check of their own; what counts
// is that reading gets past them to the properties that follow.
TEST_F(PrintableStreams, LegacyPropertiesAreReadAndNeverWritten)
{
    auto p = made<TstPrintable>();
    readText(QStringLiteral("object P: TstPrintable\r\n"
                            "  Alignment = taRightJustify\r\n"
                            "  DataSource = Form1.DataSource1\r\n"
                            "  OnFormatText = Form1Format\r\n"
                            "  Region = Region1\r\n"
                            "  ReportField = 'Amount'\r\n"
                            "  ParentDataSource = False\r\n"
                            "  mmHeight = 5.7\r\n"
                            "end\r\n"),
             p.get());
    EXPECT_EQ(p->TextAlignment(), taRightJustified);
    EXPECT_EQ(p->LegacyDataSource(), QStringLiteral("Form1.DataSource1"));
    EXPECT_EQ(p->LegacyReportField(), QStringLiteral("Amount"));
    EXPECT_EQ(p->mmHeight(), 5); // a stored float is cut toward zero
    const QString stored = textOf(p.get());
    // This is a plain substring search, so it would also find a stored TextAlignment. The value
    // read from the old line must not come back under either name.
    EXPECT_FALSE(stored.contains(QStringLiteral("Alignment")));
    EXPECT_FALSE(stored.contains(QStringLiteral("ReportField")));
}

// An identifier the reader does not know leaves the alignment at its default, and the read
// finishes without an exception.
TEST_F(PrintableStreams, UnknownLegacyAlignmentIsIgnored)
{
    auto p = made<TstPrintable>();
    readText(QStringLiteral("object P: TstPrintable\r\n  Alignment = taJustify\r\nend\r\n"), p.get());
    EXPECT_EQ(p->Alignment(), taLeftJustify);
}

// Left and Top go into the thousandths as bare numbers: 12 stays 12, whereas 12 inches would be
// 304800. What the number meant depends on the template's version, so scaling is left to
// ConvertVersion, tested below.
TEST_F(PrintableStreams, PublishedGeometryReadFromATemplateIsTruncatedAndNotConverted)
{
    auto label = made<TstLabel>();
    readText(QStringLiteral("object L: TstLabel\r\n  Left = 12\r\n  Top = 3.7\r\nend\r\n"), label.get());
    EXPECT_EQ(label->mmLeft(), 12);
    EXPECT_EQ(label->mmTop(), 3);
}

struct ConversionCase
{
    const char *name;
    int version;
    int mmLeft;        // from a stored 96
    // True when the stored user name "Amount" is replaced by the component's name "DBText1".
    bool userNameIsName;
    // True when the old ReportField "Total" has moved into DataField; otherwise DataField stays
    // empty.
    bool reportFieldTaken;
};
// The rows sit on both sides of each limit. ReportField is taken up to 1269 and no longer at 1270;
// positions count as pixels up to 2096 and as thousandths from 2097; the user name still follows
// the name at 3500 and no longer at 3530. A pixel position of 96 becomes 96 x 25400 / 96 = 25400.
const ConversionCase kConversions[] = {
    {"V1000AllThree", 1000, 25400, true, true},
    {"V1269BelowReportField", 1269, 25400, true, true},
    {"V1270KeepsDataField", 1270, 25400, true, false},
    {"V2000PixelsBecomeAnInch", 2000, 25400, true, false},
    {"V2096LastPixelVersion", 2096, 25400, true, false},
    {"V2097Thousandths", 2097, 96, true, false},
    {"V3500UserNameFollowsName", 3500, 96, true, false},
    {"V3530KeepsUserName", 3530, 96, false, false},
    {"V3600KeepsUserName", 3600, 96, false, false},
    {"V5000Nothing", 5000, 96, false, false},
};
class PrintableConversion : public PrintableStreams, public ::testing::WithParamInterface<ConversionCase> {};
TEST_P(PrintableConversion, EachThresholdAppliesOnItsOwn)
{
    const ConversionCase &c = GetParam();
    auto owner = made<vcl::Component>();
    auto *text = vcl::make<TstDBText>(owner.get());
    readText(QStringLiteral("object DBText1: TstDBText\r\n"
                            "  UserName = 'Amount'\r\n"
                            "  ReportField = 'Total'\r\n"
                            "  mmLeft = 96\r\n"
                            "end\r\n"),
             text);
    // Called directly after the read, so that each version number is tried on the same stored text
    // without a report around it.
    text->ConvertVersion(c.version);
    EXPECT_EQ(text->mmLeft(), c.mmLeft);
    EXPECT_EQ(text->GetUserName(), c.userNameIsName ? QStringLiteral("DBText1") : QStringLiteral("Amount"));
    // QString() compares equal to an empty string in Qt, so the untaken case needs no special
    // form.
    EXPECT_EQ(text->DataField(), c.reportFieldTaken ? QStringLiteral("Total") : QString());
}
INSTANTIATE_TEST_SUITE_P(Printable, PrintableConversion, ::testing::ValuesIn(kConversions),
                         [](const auto &i) { return std::string(i.param.name); });

} // namespace
