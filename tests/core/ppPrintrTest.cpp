// tests/core/ppPrintrTest.cpp
// The printer layer on a table of fake printers: paper and bin normalisation, the printer list
// and its look-ups, printer setups mapped to driver settings and back, the stored form of a
// printer setup, the printer canvas, and a real PDF printed through the PDF printer.
#include "core/ppPrintr.h"
#include "core/ppUtils_Bitmap.h"

#include "platform/vcl/Application.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/ObjectText.h"
#include "platform/vcl/Streams.h"

#include "tests/support/TestSupport.h"

#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cctype>
#include <functional>
#include <gtest/gtest.h>

namespace {

FOLIONEX_PRINT_CASES_BY_NAME

vcl::DriverCapabilities laserCaps()
{
    // The paper lists run in parallel: entry i of names, codes and sizes describes one paper, and
    // the bin lists work the same way. Sizes are in tenths of a millimetre, so A4 is 2100 by 2970.
    // "User Size" has no size of its own and becomes "Custom" when the list is normalised.
    vcl::DriverCapabilities c;
    c.paperNames = {"Letter", "A4", "Envelope #10", "User Size"};
    c.paperCodes = {1, 9, 20, 256};
    c.paperSizes = {{2159, 2794}, {2100, 2970}, {1048, 2413}, {0, 0}};
    c.binNames = {"Upper", "Lower"};
    c.binCodes = {1, 2};
    return c;
}

/// Installs a fake backend with `printers` and refreshes the shared list.
class PrinterFixture : public ::testing::Test
{
protected:
    // The returned pointer lets a test change the fake afterwards, such as its default name, or
    // read the jobs it recorded. Nothing in this fixture frees it.
    vcl::FakePrinterBackend *install(QList<vcl::FakePrinterBackend::Printer> printers, const QString &def)
    {
        return testsupport::installPrinters(printers, def);
    }
    vcl::FakePrinterBackend *installLaser()
    {
        // LaserJet is deliberately not the default: a look-up that falls back gives Office and can
        // be told from one that found its printer. Office shares A4 with LaserJet but has no
        // Letter, which the test that switches printers relies on.
        vcl::FakePrinterBackend::Printer laser;
        laser.name = "LaserJet";
        laser.caps = laserCaps();
        vcl::FakePrinterBackend::Printer other;
        other.name = "Office";
        other.caps.paperNames = {"A4", "A5"};
        other.caps.paperCodes = {9, 11};
        other.caps.paperSizes = {{2100, 2970}, {1480, 2100}};
        return install({laser, other}, "Office");
    }
    void TearDown() override
    {
        // The backend goes first and the refresh second, because the shared list is filled from
        // the backend. Without the refresh the next test would still see these fake printers.
        vcl::setPrinterBackend(nullptr);
        ppPrinterList()->Refresh();
    }
};

// ---- Paper tables and capabilities ----------------------------------------------------------------

TEST(PaperTables, NamesAreKeptAsTheProgramHadThem)
{
    QString name;
    // Names are compared character for character, including the leading and doubled spaces of code
    // 29, so tidying the table would fail here.
    ppPaperNameOfCode(5, name);
    EXPECT_EQ(name, "Legal 8 12 x 14 in");
    ppPaperNameOfCode(29, name);
    EXPECT_EQ(name, " Envelope C3  324 x 458 mm");
    ppPaperNameOfCode(50, name);
    EXPECT_EQ(name, QStringLiteral("Letter Extra 9 \u00BD x 12 in"));
    ppPaperNameOfCode(48, name);
    EXPECT_EQ(name, "Unknown");
    // Starting from -1 shows that the 0 read for code 48, which the table does not know, was
    // really written by the call.
    int w = -1, h = -1;
    ppPaperSizeOfCode(48, w, h);
    EXPECT_EQ(w, 0);
    ppPaperSizeOfCode(9, w, h);
    EXPECT_EQ(QSize(w, h), QSize(2100, 2970));
    // The arguments are tenths of a millimetre and the remainder is dropped: 2009 gives 200, where
    // rounding would give 201.
    EXPECT_EQ(ppPaperSizeText(1005, 2009), "100 x 200 mm");
}

// The first lists are what a driver reports, the expect lists what the printer list must make of
// them. Codes change from numbers to strings on the way, because the capabilities keep them as
// text.
struct NormCase
{
    const char *name;
    QStringList names;
    QList<int> codes;
    QList<QSize> sizes;
    QStringList binNames;
    QList<int> binCodes;
    QStringList expectNames;
    QStringList expectCodes;
    QStringList expectBins;
    QStringList expectBinCodes;
};
// Code 256 comes out as "Custom" at the end, whether or not the driver listed it. Without names,
// code 9 takes its name from the paper table, while 999 is not in it and is named by its size:
// 1000 by 2000 tenths gives "100 x 200 mm". "Odd" measures 0 by 0 and goes, but A4 and A3 without
// any sizes stay, since the table supplies them. Of three bin codes with two names, the surplus 5
// is dropped; a missing "Default" bin is put first with code 7.
const NormCase kNorms[] = {
    {"UserSizeBecomesCustomLast", {"User Size", "A4", "Letter"}, {256, 9, 1}, {{0, 0}, {2100, 2970}, {2159, 2794}},
     {}, {}, {"A4", "Letter", "Custom"}, {"9", "1", "256"}, {"Default"}, {"7"}},
    {"NamesRebuiltFromCodes", {}, {9, 999}, {{2100, 2970}, {1000, 2000}},
     {"Tray"}, {15}, {"A4 210 x 297 mm", "100 x 200 mm", "Custom"}, {"9", "999", "256"}, {"Default", "Tray"}, {"7", "15"}},
    {"ZeroSizedPaperIsRemoved", {"A4", "Odd"}, {9, 300}, {{2100, 2970}, {0, 0}},
     {"Default", "Manual"}, {7, 4, 5}, {"A4", "Custom"}, {"9", "256"}, {"Default", "Manual"}, {"7", "4"}},
    {"SurplusNamesDropped", {"A4", "A5", "Extra"}, {9, 11}, {{2100, 2970}, {1480, 2100}},
     {}, {}, {"A4", "A5", "Custom"}, {"9", "11", "256"}, {"Default"}, {"7"}},
    {"MissingSizesFromTheTable", {"A4", "A3"}, {9, 8}, {}, {}, {}, {"A4", "A3", "Custom"}, {"9", "8", "256"}, {"Default"}, {"7"}},
};
// The fixture already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class Normalisation : public PrinterFixture, public ::testing::WithParamInterface<NormCase> {};
TEST_P(Normalisation, ListsLineUpWithCustomLastAndDefaultBinFirst)
{
    const NormCase &c = GetParam();
    vcl::FakePrinterBackend::Printer p;
    p.name = "P";
    p.caps.paperNames = c.names;
    p.caps.paperCodes = c.codes;
    p.caps.paperSizes = c.sizes;
    p.caps.binNames = c.binNames;
    p.caps.binCodes = c.binCodes;
    install({p}, "P");
    TppPrinterCapabilities *caps = ppPrinterList()->GetPrinterInfo("P")->GetCapabilities();
    EXPECT_EQ(caps->PaperNames, c.expectNames);
    EXPECT_EQ(caps->PaperCodes, c.expectCodes);
    // Widths and heights are read with the index of a paper's name, so a list of another length
    // would give a paper the wrong size or run past the end.
    EXPECT_EQ(caps->PaperWidths.size(), caps->PaperNames.size());
    EXPECT_EQ(caps->PaperHeights.size(), caps->PaperNames.size());
    EXPECT_EQ(caps->BinNames, c.expectBins);
    EXPECT_EQ(caps->BinCodes, c.expectBinCodes);
}
// GoogleTest accepts only letters, digits and underscores here and wants each name once, which new
// rows in the table must respect.
INSTANTIATE_TEST_SUITE_P(Printers, Normalisation, ::testing::ValuesIn(kNorms), [](const auto &i) { return std::string(i.param.name); });

// ---- Printer list -------------------------------------------------------------------------------

TEST_F(PrinterFixture, WithoutPrintersTheListIsDefaultAndScreen)
{
    install({}, QString());
    // "Default" and "Screen" are entries of the list itself and are there with no printer
    // installed. Screen then serves as the default, yet ppPrinter() is null, so its callers have
    // to check.
    EXPECT_EQ(ppPrinterList()->Names(), QStringList({"Default", "Screen"}));
    EXPECT_EQ(ppPrinterList()->GetDefaultPrinterName(), "Screen");
    EXPECT_EQ(ppPrinter(), nullptr);
    // The screen's fixed papers; two setups without a printer share one fallback.
    TppPrinterCapabilities *screen = ppPrinterList()->GetPrinterInfo("Screen")->GetCapabilities();
    // The order is fixed and starts with 256, unlike a printer's list, where Custom comes last.
    // Code 8 occurs twice, so a code does not identify one entry here.
    EXPECT_EQ(screen->PaperCodes, QStringList({"256", "1", "5", "8", "8", "9", "17", "39", "40", "19", "20", "21", "22", "23"}));
    EXPECT_EQ(ppNoPrinterInfo(), ppNoPrinterInfo());
    EXPECT_EQ(ppNoPrinterInfo()->GetCapabilities()->PaperNames, QStringList({"Custom"}));
}

struct LookupCase
{
    const char *name;
    const char *asked;
    const char *found;
};
// "Default" is resolved to the real printer behind it, and a port after " on " is ignored. An
// unknown name falls back to the default printer, so a template made for another machine still
// gets an entry.
const LookupCase kLookups[] = {
    {"ExactName", "LaserJet", "LaserJet"},
    {"IgnoringCase", "laserjet", "LaserJet"},
    {"DefaultMeansTheDefaultPrinter", "Default", "Office"},
    {"DeviceOnPort", "LaserJet on LPT1:", "LaserJet"},
    {"UnknownGivesTheDefault", "Printer From Elsewhere", "Office"},
    {"Screen", "Screen", "Screen"},
};
class PrinterLookup : public PrinterFixture, public ::testing::WithParamInterface<LookupCase> {};
TEST_P(PrinterLookup, FindsTheEntry)
{
    installLaser();
    EXPECT_EQ(ppPrinterList()->Names(), QStringList({"Default", "Screen", "LaserJet", "Office"}));
    TppPrinterInfo *info = ppPrinterList()->GetPrinterInfo(GetParam().asked);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->Name, GetParam().found);
}
INSTANTIATE_TEST_SUITE_P(Printers, PrinterLookup, ::testing::ValuesIn(kLookups), [](const auto &i) { return std::string(i.param.name); });

TEST_F(PrinterFixture, DefaultFollowsTheSystemWithoutARefresh)
{
    // The name is remembered between questions, but never past a change of the system's default.
    vcl::FakePrinterBackend *backend = installLaser();
    // The setup keeps the word "Default" as its printer name and resolves it when its description
    // is asked for, so it must follow each change below without being set again.
    auto *setup = vcl::make<TppPrinterSetup>();
    setup->setPrinterName("Default");
    EXPECT_EQ(ppPrinterList()->GetDefaultPrinterName(), "Office");
    EXPECT_EQ(setup->PrinterDescription(), "Office");
    backend->defaultName = "LaserJet";
    EXPECT_EQ(ppPrinterList()->GetDefaultPrinterName(), "LaserJet");
    EXPECT_EQ(setup->PrinterDescription(), "LaserJet");
    // The system may report its default as device, driver and port separated by commas; the part
    // before the first comma is the printer's name.
    backend->defaultName = "LaserJet,winspool,LPT1:";
    EXPECT_EQ(ppPrinterList()->GetDefaultPrinterName(), "LaserJet");
    // With no system default the answer is Screen, although LaserJet and Office are still in the
    // list.
    backend->defaultName = QString();
    EXPECT_EQ(ppPrinterList()->GetDefaultPrinterName(), "Screen");
    setup->free();
}

// ---- Printer setup and driver settings ------------------------------------------------------------

struct MapCase
{
    const char *name;
    const char *paper;
    TPrinterOrientation orientation;
    TppDuplexType duplex;
    const char *bin;
    // From here on, the numbers the driver settings must hold for the choices above.
    int paperCode;
    int orientationCode;
    int duplexCode;
    int binCode;
};
// In the second row, Letter has code 1 in the printer's list, landscape is 2, horizontal duplex 2
// and the Upper bin 1. The first row's bin code 7 is not among the laser's own bins: it belongs to
// the "Default" bin that normalising adds.
const MapCase kMaps[] = {
    {"A4Portrait", "A4", poPortrait, dpNone, "Default", 9, 1, 1, 7},
    {"LetterLandscapeUpperBin", "Letter", poLandscape, dpHorizontal, "Upper", 1, 2, 2, 1},
    {"DuplexVerticalLowerBin", "A4", poPortrait, dpVertical, "Lower", 9, 1, 3, 2},
};
class SetupMapping : public PrinterFixture, public ::testing::WithParamInterface<MapCase> {};
TEST_P(SetupMapping, GoesToTheDriverAndComesBack)
{
    const MapCase &c = GetParam();
    installLaser();
    TppPrinter printer;
    TppPrinterSetup *setup = printer.PrinterSetup();
    // The printer is chosen first, because the paper and bin names set below are entries of that
    // printer's lists.
    setup->setPrinterName("LaserJet");
    setup->SetUnits(utMMThousandths);
    setup->setPaperName(c.paper);
    setup->setOrientation(c.orientation);
    setup->setDuplex(c.duplex);
    setup->setBinName(c.bin);
    setup->setCopies(5); // copies are the printer device's: the driver always gets one
    const vcl::DeviceMode *mode = printer.GetDevMode();
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->paperSize, c.paperCode);
    EXPECT_EQ(mode->orientation, c.orientationCode);
    EXPECT_EQ(mode->duplex, c.duplexCode);
    EXPECT_EQ(mode->defaultSource, c.binCode);
    EXPECT_EQ(mode->copies, 1);
    // As in a Windows DEVMODE, a value counts only when its bit in fields is set; the right bin
    // number alone would not show that the driver is asked to use it.
    EXPECT_TRUE(mode->fields & vcl::DM_DEFAULTSOURCE);

    // A second printer starts with a setup of its own, so what is read back can only have come
    // through the driver settings.
    TppPrinter other;
    other.PrinterSetup()->SetUnits(utMMThousandths);
    other.SetPrinterName("LaserJet");
    // The order matters: the name selects the printer whose lists turn codes into names,
    // SetDevMode takes over the settings, and DevModeToSetup then reads them into the setup. The
    // mode belongs to the first printer, which must still exist at this point.
    other.SetDevMode(*mode);
    other.DevModeToSetup();
    TppPrinterSetup *back = other.PrinterSetup();
    EXPECT_EQ(back->PrinterName(), "LaserJet");
    EXPECT_EQ(back->PaperName(), setup->PaperName());
    EXPECT_EQ(back->Orientation(), c.orientation);
    EXPECT_EQ(back->Duplex(), c.duplex);
    EXPECT_EQ(back->BinName(), c.bin);
    // The same sheet to a tenth of a millimetre, the driver's unit.
    EXPECT_NEAR(back->PageDef()->mmWidth(), setup->PageDef()->mmWidth(), 100);
    EXPECT_NEAR(back->PageDef()->mmHeight(), setup->PageDef()->mmHeight(), 100);
}
INSTANTIATE_TEST_SUITE_P(Printers, SetupMapping, ::testing::ValuesIn(kMaps), [](const auto &i) { return std::string(i.param.name); });

TEST_F(PrinterFixture, PapersWithoutATableCodeGoWithTheirSizeAndComeBackByIt)
{
    vcl::FakePrinterBackend::Printer pdf;
    pdf.name = "Writer";
    pdf.caps.paperNames = {"A4", "B5", "Executive (7.5 x 10 in)"};
    // Two papers share code 0, so the code cannot tell them apart and the size has to.
    pdf.caps.paperCodes = {9, 0, 0};
    pdf.caps.paperSizes = {{2100, 2970}, {1760, 2500}, {1905, 2540}};
    install({pdf}, "Writer");
    for (const QString &paper : {QStringLiteral("B5"), QStringLiteral("Executive (7.5 x 10 in)")}) {
        TppPrinter printer;
        TppPrinterSetup *setup = printer.PrinterSetup();
        setup->setPrinterName("Writer");
        setup->setPaperName(paper);
        const vcl::DeviceMode *mode = printer.GetDevMode();
        ASSERT_NE(mode, nullptr);
        // Code 0 names no paper, so the driver must take the sheet from width and length, and both
        // of their bits have to be set.
        EXPECT_EQ(mode->paperSize, 0) << paper.toStdString();
        EXPECT_TRUE(mode->fields & vcl::DM_PAPERWIDTH) << paper.toStdString();
        EXPECT_TRUE(mode->fields & vcl::DM_PAPERLENGTH) << paper.toStdString();
        // Dividing a QSize rounds to the nearest whole number, as toSize() does: B5 becomes 176 by
        // 250, and the 1905 of Executive becomes 191, not 190.
        EXPECT_EQ(mode->pageSize().size(QPageSize::Millimeter).toSize(), pdf.caps.paperSizes[pdf.caps.paperNames.indexOf(paper)] / 10)
            << paper.toStdString();

        TppPrinter other;
        // This printer is given no paper name, just the settings; finding the name again must work
        // by matching the size with the printer's list.
        other.SetPrinterName("Writer");
        other.SetDevMode(*mode);
        other.DevModeToSetup();
        EXPECT_EQ(other.PrinterSetup()->PaperName(), paper);
    }
}

TEST_F(PrinterFixture, CustomSizeGoesAsTenthsAndADriverRoundTripKeepsIt)
{
    installLaser();
    TppPrinter printer;
    TppPrinterSetup *setup = printer.PrinterSetup();
    setup->setPrinterName("LaserJet");
    setup->SetUnits(utMillimeters);
    // No paper of the laser is near 123.4 by 234.5 mm, so the setup calls itself "Custom" and
    // sends code 256 with the size in tenths: 123.4 mm becomes 1234.
    setup->setPaperWidth(123.4f);
    setup->setPaperHeight(234.5f);
    EXPECT_EQ(setup->PaperName(), "Custom");
    const vcl::DeviceMode *mode = printer.GetDevMode();
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->paperSize, 256);
    EXPECT_EQ(mode->paperWidth, 1234);
    EXPECT_EQ(mode->paperLength, 2345);
    // Through the driver and back: not rounded to whole millimetres.
    printer.DevModeToSetup();
    // 1234 tenths are 123400 thousandths. Going through whole millimetres would give 123000 and
    // shrink the page with each visit to the driver.
    EXPECT_EQ(setup->PageDef()->mmWidth(), 123400);
    EXPECT_EQ(setup->PageDef()->mmHeight(), 234500);
}

TEST_F(PrinterFixture, LetterInMillimetresStays215Point9AfterTheDriver)
{
    installLaser();
    TppPrinter printer;
    TppPrinterSetup *setup = printer.PrinterSetup();
    setup->setPrinterName("LaserJet");
    setup->SetUnits(utMillimeters);
    setup->setPaperName("Letter");
    // 8.5 inches are 215.9 mm, which is exactly 2159 of the driver's tenths, so nothing may be
    // lost on the way back. Rounded to 216 mm, the page would no longer be true Letter.
    EXPECT_EQ(setup->PageDef()->mmWidth(), 215900);
    printer.DevModeToSetup();
    EXPECT_EQ(setup->PageDef()->mmWidth(), 215900);
    EXPECT_EQ(setup->PaperName(), "Letter");
}

TEST_F(PrinterFixture, NewSettingsDuringAJobWaitForTheNextPage)
{
    vcl::FakePrinterBackend *fake = installLaser();
    TppPrinter printer;
    printer.PrinterSetup()->setPrinterName("LaserJet");
    printer.BeginDoc();
    printer.NewPage();
    // The bin changes while the first page is open. That page must keep its settings, so the new
    // ones are held as pending until NewPage starts the second.
    printer.PrinterSetup()->setBinName("Lower");
    EXPECT_TRUE(printer.DevModePending());
    printer.EndPage();
    printer.NewPage();
    // The second page is still open here, without an EndPage of its own; ending the job must
    // complete it, as the two recorded pages show.
    printer.EndDoc();
    ASSERT_EQ(fake->jobs.size(), 1);
    ASSERT_EQ(fake->jobs[0].pages.size(), 2);
    // Code 7 is the Default bin the first page began with, and 2 is the Lower bin chosen in
    // between.
    EXPECT_EQ(fake->jobs[0].pages[0].mode.defaultSource, 7);
    EXPECT_EQ(fake->jobs[0].pages[1].mode.defaultSource, 2);
    EXPECT_TRUE(fake->jobs[0].ended);
}

TEST_F(PrinterFixture, PrintingOnScreenIsRefused)
{
    install({}, QString());
    TppPrinter printer;
    printer.SetPrinterName("Screen");
    // Screen is an entry of the list but not a device that prints. The exception must come before
    // the printer counts itself as printing, or it would be left in a job that never started.
    EXPECT_THROW(printer.BeginDoc(), EPrintError);
    EXPECT_FALSE(printer.Printing());
}

class SetupRules : public PrinterFixture
{
protected:
    void SetUp() override { installLaser(); }
};

TEST_F(SetupRules, NewSetupIsLetterWithQuarterInchMargins)
{
    // A setup made on its own, without a printer or an owner, has to be freed by the test. No
    // units are set, so the sizes below are read in inches.
    auto *s = vcl::make<TppPrinterSetup>();
    EXPECT_FLOAT_EQ(s->PaperWidth(), 8.5f);
    EXPECT_FLOAT_EQ(s->PaperHeight(), 11.0f);
    EXPECT_FLOAT_EQ(s->MarginLeft(), 0.25f);
    // One copy is the least a setup accepts: 0 is raised to 1.
    s->setCopies(0);
    EXPECT_EQ(s->Copies(), 1);
    s->free();
}

TEST_F(SetupRules, SizeWithinOneMillimetreTakesThePapersName)
{
    auto *s = vcl::make<TppPrinterSetup>();
    s->setPrinterName("LaserJet");
    s->SetUnits(utMillimeters);
    // Width alone matches no paper, since the height is still Letter's. With both set, 210.9 by
    // 296.1 is 0.9 mm off A4 on each side and within the tolerance; the later 212 is 2 mm off, so
    // the name falls back to "Custom".
    s->setPaperWidth(210.9f);
    s->setPaperHeight(296.1f);
    EXPECT_EQ(s->PaperName(), "A4");
    s->setPaperWidth(212.0f);
    EXPECT_EQ(s->PaperName(), "Custom");
    s->free();
}

TEST_F(SetupRules, RefusedEnvelopeKeepsTheOrientationWithThePage)
{
    auto *s = vcl::make<TppPrinterSetup>();
    s->setPrinterName("LaserJet");
    // An envelope normally turns the setup to landscape. If that happened before the handler had
    // its say, a refusal would leave landscape orientation on an unchanged Letter page.
    s->OnValidatePageDef.bind([](vcl::Object *, TppPageDef *, bool &allow) { allow = false; });
    s->setPaperName("Envelope #10");
    EXPECT_EQ(s->Orientation(), poPortrait);
    EXPECT_EQ(s->PageDef()->mmWidth(), 215900);
    // With the handler gone, the same choice goes through: the envelope's 1048 by 2413 tenths are
    // turned, so the width becomes the longer side.
    s->OnValidatePageDef.clear();
    s->setPaperName("Envelope #10");
    EXPECT_EQ(s->Orientation(), poLandscape);
    EXPECT_GT(s->PageDef()->mmWidth(), s->PageDef()->mmHeight());
    s->free();
}

TEST_F(SetupRules, SwitchingPrinterKeepsThePaperByItsCode)
{
    auto *s = vcl::make<TppPrinterSetup>();
    s->setPrinterName("LaserJet");
    s->setPaperName("A4");
    s->setPrinterName("Office");
    // Both printers list A4 under code 9, which is how the paper is recognised in the new
    // printer's list.
    EXPECT_EQ(s->PaperName(), "A4");
    s->setPrinterName("LaserJet");
    s->setPaperName("Letter");
    s->setPrinterName("Office"); // no Letter there, nor a paper of its size
    EXPECT_EQ(s->PaperName(), "Custom");
    s->free();
}

TEST_F(SetupRules, PrinterPixelsUseTheirOwnAxis)
{
    auto *s = vcl::make<TppPrinterSetup>();
    TppPrinter printer;
    // The setup has no printer of its own, so the handler supplies one for the resolution. It
    // captures the local printer by reference, so the setup must be freed while that printer still
    // exists.
    s->OnGetPrinter.bind([&](vcl::Object *, TppPrinter *&p) { p = &printer; });
    s->SetUnits(utPrinterPixels);
    // The fake printers are 600 × 600; A printer of 600 × 300 is checked in the units tests.
    EXPECT_FLOAT_EQ(s->PrintableWidth(), float(8 * 600));
    s->free();
}

// ---- Stored form --------------------------------------------------------------------------------

class TTestReport : public vcl::Component
{
    VCL_CLASS(TTestReport, vcl::Component)
public:
    // Publishing the setup as a sub-object is what writes its properties into the report's own
    // stream, each with the "PrinterSetup." prefix looked for below.
    static void describe(vcl::ClassBuilder<TTestReport> &b) { b.subObject("PrinterSetup", &TTestReport::printerSetup); }
    void create(vcl::Component *owner) override
    {
        vcl::Component::create(owner);
        m_setup = vcl::make<TppPrinterSetup>();
        m_setup->setOwnerComponent(this);
    }
    void destroy() override
    {
        // The base class is taken down while the setup still exists; after that the setup, which
        // this report owns, is freed and its pointer cleared.
        vcl::Component::destroy();
        vcl::freeAndNil(m_setup);
    }
    TppPrinterSetup *printerSetup() const { return m_setup; }

private:
    TppPrinterSetup *m_setup = nullptr;
};
VCL_DEFINE_CLASS(TTestReport)

TEST_F(SetupRules, StoredTextFormCarriesThousandthsAndPaperCode)
{
    // The registry is shared by all tests, so the class is taken out again at the end of this one.
    vcl::ClassRegistry::registerClass(TTestReport::staticClassInfo());
    auto *report = vcl::make<TTestReport>();
    report->setName("ppReport1");
    TppPrinterSetup *s = report->printerSetup();
    s->setPrinterName("LaserJet");
    s->setPaperName("A4");
    s->setMarginTop(0.5f);
    s->setDocumentName(QStringLiteral("月报"));
    vcl::MemoryStream bin;
    vcl::Writer(bin).writeRootComponent(report);
    // Writing leaves the position at the end of the stream, so it goes back to the start before
    // the conversion reads it.
    bin.setPosition(0);
    vcl::MemoryStream text;
    vcl::objectBinaryToText(bin, text);
    const QString t = QString::fromUtf8(text.bytes());
    // Measures are stored in thousandths of a millimetre whatever units the setup uses: the top
    // margin of 0.5 inch is 12.7 mm and is written as 12700. PaperSize holds the paper's code, not
    // a length.
    for (const char *line : {"PrinterSetup.BinName = 'Default'", "PrinterSetup.PaperName = 'A4'",
                             "PrinterSetup.PrinterName = 'LaserJet'", "PrinterSetup.mmMarginTop = 12700",
                             "PrinterSetup.mmPaperHeight = 297000", "PrinterSetup.mmPaperWidth = 210000",
                             "PrinterSetup.PaperSize = 9"})
        EXPECT_TRUE(t.contains(QString::fromLatin1(line))) << line << "\n" << t.toStdString();
    // Properties are read in the order they were written, so the setup knows its printer before
    // the stored measures arrive.
    EXPECT_LT(t.indexOf("PrinterSetup.PrinterName"), t.indexOf("PrinterSetup.mmMarginBottom"));

    // Back through the text form: the stored thousandths decide the page.
    text.setPosition(0);
    vcl::MemoryStream again;
    vcl::objectTextToBinary(text, again);
    again.setPosition(0);
    auto *copy = vcl::make<TTestReport>();
    vcl::Reader(again).readRootComponent(copy);
    TppPrinterSetup *r = copy->printerSetup();
    EXPECT_TRUE(r->PageDef()->IsEqual(s->PageDef()));
    EXPECT_EQ(r->PaperName(), "A4");
    EXPECT_EQ(r->DocumentName(), QStringLiteral("月报"));
    EXPECT_EQ(r->PrinterName(), "LaserJet");
    copy->free();
    report->free();
    vcl::ClassRegistry::unregisterClass(TTestReport::staticClassInfo());
}

/// A paper chosen after a template is read, before anything asks for its paper's name.
struct NewPaperCase
{
    const char *name;
    std::function<void(TppPrinterSetup *)> choose;
};

class PaperAfterLoading : public SetupRules, public ::testing::WithParamInterface<NewPaperCase>
{};

TEST_P(PaperAfterLoading, ReplacesThePaperTheTemplateWasSavedWith)
{
    vcl::ClassRegistry::registerClass(TTestReport::staticClassInfo());
    // The template states A4 in three ways: by name, by size and by code 9. A later choice has to
    // replace all of them, since one left behind could bring the old paper back.
    vcl::MemoryStream text(QByteArray("object ppReport1: TTestReport\r\n"
                                      "  PrinterSetup.PaperName = 'A4'\r\n"
                                      "  PrinterSetup.PrinterName = 'LaserJet'\r\n"
                                      "  PrinterSetup.mmPaperHeight = 297000\r\n"
                                      "  PrinterSetup.mmPaperWidth = 210000\r\n"
                                      "  PrinterSetup.PaperSize = 9\r\n"
                                      "end\r\n"));
    vcl::MemoryStream binary;
    vcl::objectTextToBinary(text, binary);
    binary.setPosition(0);
    auto *report = vcl::make<TTestReport>();
    vcl::Reader(binary).readRootComponent(report);
    TppPrinterSetup *s = report->printerSetup();
    // The choice comes straight after loading. Asking for the paper's name first could settle what
    // was loaded and hide a leftover value.
    GetParam().choose(s);
    EXPECT_EQ(s->PaperName(), "Letter");
    EXPECT_EQ(s->GetPaperCode(), 1) << "the code written with the template and given to the driver";
    report->free();
    vcl::ClassRegistry::unregisterClass(TTestReport::staticClassInfo());
}

INSTANTIATE_TEST_SUITE_P(
    SetupRules, PaperAfterLoading,
    ::testing::Values(NewPaperCase{"BySize",
                                   [](TppPrinterSetup *s) {
                                       // The template sets no units, so these are inches. Between
                                       // the two calls the page is 8.5 inches wide with A4's
                                       // height; Letter can be recognised only after the second.
                                       s->setPaperWidth(8.5f);
                                       s->setPaperHeight(11.0f);
                                   }},
                      NewPaperCase{"ByName", [](TppPrinterSetup *s) { s->setPaperName("Letter"); }}),
    [](const auto &aInfo) { return std::string(aInfo.param.name); });

// ---- Printer canvas -------------------------------------------------------------------------------

TEST_F(PrinterFixture, CanvasFontFollowsThePrinterAndMonochromePrintsBlack)
{
    vcl::FakePrinterBackend::Printer mono;
    mono.name = "Mono";
    mono.color = false;
    install({mono}, "Mono");
    TppPrinter printer;
    TppPrinterCanvas *canvas = printer.GetCanvas();
    canvas->font()->setSize(10);
    canvas->font()->setColor(vcl::clRed);
    // The width is not used: measuring is what makes the canvas fit its font to the printer, both
    // in resolution and in colour.
    canvas->textWidth("x");
    EXPECT_EQ(canvas->font()->pixelsPerInch(), 600);
    // 10 points at 600 pixels per inch are 10 * 600 / 72 = 83.3 pixels. The sign follows the
    // Windows convention, where a negative height gives the size of the characters without the
    // leading above them.
    EXPECT_EQ(canvas->font()->height(), -83);
    EXPECT_EQ(canvas->font()->color(), vcl::clBlack);
    // White is exempt from the change to black, so light text on a dark fill stays readable on a
    // monochrome printer.
    canvas->font()->setColor(vcl::clWhite);
    canvas->textWidth("x");
    EXPECT_EQ(canvas->font()->color(), vcl::clWhite);
}

TEST_F(PrinterFixture, TransparentBitmapLeavesWhatIsUnderItsWhitePixels)
{
    QImage page(8, 8, QImage::Format_RGB32);
    // A red page shows the difference between a pixel left alone and one painted white.
    page.fill(Qt::red);
    vcl::Canvas canvas;
    canvas.setDevice(&page, vcl::imageDeviceCaps(page));
    auto *bitmap = vcl::make<vcl::Bitmap>();
    bitmap->setSize(4, 4);
    bitmap->canvas()->setPixel(0, 0, vcl::clBlack);
    ppDrawBitmapOnDevice(&canvas, QRect(0, 0, 8, 8), bitmap, vcl::cmSrcCopy);
    // The canvas may hold its painting back, so it is flushed before the image is read. The bitmap
    // is doubled: its pixel (0, 0) covers (0, 0) to (1, 1) on the page, and (5, 5) comes from the
    // white pixel (2, 2).
    canvas.flush();
    EXPECT_EQ(page.pixel(1, 1) & 0xFFFFFF, 0u);        // the black pixel, stretched twice
    EXPECT_EQ(page.pixel(5, 5), qRgb(255, 0, 0));      // white showed the page
    ppStretchDIBits(&canvas, QRect(0, 0, 8, 8), bitmap, vcl::cmSrcCopy);
    canvas.flush();
    EXPECT_EQ(page.pixel(5, 5), qRgb(255, 255, 255));  // as a plain copy white is painted
    bitmap->free();
}

// ---- Printer font dialog ----------------------------------------------------------------------------

/// Stands for the user in the font dialog: keeps what the dialog was opened on and answers with
/// `choice` (or cancels when `accept` is false).
class ScriptedFontDialog : public vcl::ModalRunner
{
public:
    bool fontDialog(const vcl::FontDialogRequest &request, vcl::FontDialogResult &result) override
    {
        ++shown;
        // The request is recorded before the answer is given, so a test can look at it after a
        // cancelled dialog too. On cancel the result is left untouched.
        opened = request;
        if (!accept)
            return false;
        result = choice;
        return true;
    }
    bool accept = true;
    int shown = 0;
    vcl::FontDialogRequest opened;
    vcl::FontDialogResult choice;
};

class PrinterFontDialog : public PrinterFixture
{
protected:
    void SetUp() override
    {
        installLaser();
        // Execute() reaches the dialog through the current runner, so from here on this object
        // answers in place of a window.
        vcl::ModalRunner::setCurrent(&user);
        font = vcl::make<vcl::Font>();
        font->setName(QStringLiteral("宋体"));
        font->setCharset(vcl::GB2312_CHARSET);
        font->setColor(vcl::clWindowText);
        font->setSize(10);
        dialog.SetFont(font);
        dialog.SetPrinter(&printer);
    }
    void TearDown() override
    {
        // The runner points to a member of this fixture and must be taken away before the fixture
        // is destroyed. The printers are put back last, by the base class.
        vcl::ModalRunner::setCurrent(nullptr);
        font->free();
        PrinterFixture::TearDown();
    }
    /// The user's choice: `family` at `points`, in `color`.
    void choose(const QString &family, int points, QColor color, bool bold = false)
    {
        user.choice.font = QFont(family);
        user.choice.font.setPointSize(points);
        user.choice.font.setBold(bold);
        user.choice.color = color;
    }
    ScriptedFontDialog user;
    TppPrinter printer;
    TppPrinterFontDialog dialog;
    vcl::Font *font = nullptr;
};

TEST_F(PrinterFontDialog, OpensOnTheFontAndItsColour)
{
    user.accept = false;
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(user.shown, 1);
    EXPECT_EQ(user.opened.font.pointSize(), 10);
    // The font's colour is a system colour, while the dialog works with real ones, so it opens on
    // the colour clWindowText stands for.
    EXPECT_EQ(user.opened.color, vcl::toQColor(vcl::clWindowText));
    ASSERT_TRUE(user.opened.placement);
    // The function gets the area and the dialog's size and returns its top left corner. Across, it
    // takes half of the spare 600, which is 300; down, it takes 100 of the spare 300, so the
    // dialog sits above the middle.
    EXPECT_EQ(user.opened.placement(QRect(0, 0, 1000, 700), QSize(400, 400)), QPoint(300, 100));
    // Cancelled: nothing changes.
    EXPECT_EQ(dialog.Font()->name(), QStringLiteral("宋体"));
    EXPECT_EQ(dialog.Font()->color(), vcl::clWindowText);
}

TEST_F(PrinterFontDialog, WithoutAPrinterShowsNothing)
{
    dialog.SetPrinter(nullptr);
    // False therefore has two meanings, cancelled or no printer; the count of 0 shows that the
    // dialog was not opened at all.
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(user.shown, 0);
}

TEST_F(PrinterFontDialog, ANewFaceBringsItsCharacterSetAndTheNewColour)
{
    choose(QStringLiteral("Liberation Sans"), 14, Qt::red, true);
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.Font()->name(), QStringLiteral("Liberation Sans"));
    // The font came in with the GB2312 character set, which must not stay with a Latin face.
    EXPECT_EQ(dialog.Font()->charset(), vcl::ANSI_CHARSET);
    EXPECT_EQ(dialog.Font()->color(), vcl::clRed);
    EXPECT_EQ(dialog.Font()->size(), 14);
    EXPECT_TRUE(dialog.Font()->style().contains(vcl::fsBold));

    // This starts from the result of the first choice, so the character set has to change back
    // from ANSI.
    choose(QStringLiteral("Noto Sans CJK SC"), 9, Qt::red);
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.Font()->name(), QStringLiteral("Noto Sans CJK SC"));
    EXPECT_EQ(dialog.Font()->charset(), vcl::GB2312_CHARSET);
}

TEST_F(PrinterFontDialog, TheSameFaceKeepsItsCharacterSetAndAnUnchangedColourItsSystemColour)
{
    // A character set other than the one the fixture gave the font, to show that it is kept and
    // not put back. The font is then handed to the dialog again, so the dialog is sure to open
    // with it.
    font->setCharset(vcl::TFontCharset(1));
    dialog.SetFont(font);
    // The installed face that stands for 宋体, returned in the colour it was opened with.
    choose(vcl::mapFontFamily(QStringLiteral("宋体")), 12, vcl::toQColor(vcl::clWindowText));
    ASSERT_TRUE(dialog.Execute());
    // The user's answer names the installed face, not the one the font asked for. Had it been
    // taken as a new face, the report would store a name that depends on the machine.
    EXPECT_EQ(dialog.Font()->name(), QStringLiteral("宋体"));
    EXPECT_EQ(dialog.Font()->charset(), vcl::TFontCharset(1));
    // The returned colour equals the one the dialog opened with, so the system colour is kept
    // instead of being replaced by its present fixed value.
    EXPECT_EQ(dialog.Font()->color(), vcl::clWindowText);
    EXPECT_EQ(dialog.Font()->size(), 12);
}

struct FaceCase
{
    const char *name;
    const char *family;
    int charset;
};
// 0 is the ANSI character set and 134 is GB2312, the one expected for a face with simplified
// Chinese. A face that is not installed gives 1 and no error.
const FaceCase kFaces[] = {
    {"LatinFace", "Liberation Serif", 0},
    {"SimplifiedChineseFace", "Noto Serif CJK SC", 134},
    {"UnknownFace", "No Such Face 7f3a", 1},
};
class FaceCharset : public ::testing::TestWithParam<FaceCase> {};
TEST_P(FaceCharset, IsTheOneAChineseSystemChoosesFirst)
{
    // The function is static and looks at the face name alone, so this test needs no dialog, font
    // or printer fixture.
    EXPECT_EQ(TppPrinterFontDialog::charsetOfFace(QString::fromUtf8(GetParam().family)), vcl::TFontCharset(GetParam().charset));
}
INSTANTIATE_TEST_SUITE_P(Printers, FaceCharset, ::testing::ValuesIn(kFaces), [](const auto &i) { return std::string(i.param.name); });

// ---- A real PDF -----------------------------------------------------------------------------------

using testsupport::runTool;

TEST(PdfPrinting, ThreePagesOfTheRightSizeWithTheirText)
{
    // The folder and the PDF in it are deleted when the test ends, so the file is examined before
    // that.
    QTemporaryDir dir;
    auto backend = std::make_unique<vcl::PdfPrinterBackend>(dir.path());
    // The plain pointer is taken before the move hands the backend over. It may be used until the
    // backend is replaced below.
    vcl::PdfPrinterBackend *pdf = backend.get();
    vcl::setPrinterBackend(std::move(backend));
    ppPrinterList()->Refresh();
    {
        // The inner block ends the printer's life before its backend is taken away.
        TppPrinter printer;
        TppPrinterSetup *setup = printer.PrinterSetup();
        setup->setPrinterName(pdf->name());
        setup->setPaperName(QPageSize(QPageSize::A4).name());
        setup->setDocumentName("Three pages");
        printer.BeginDoc();
        for (int page = 1; page <= 3; ++page) {
            printer.NewPage();
            TppPrinterCanvas *canvas = printer.GetCanvas();
            canvas->font()->setName(QStringLiteral("Arial"));
            canvas->font()->setSize(12);
            canvas->textOut(600, 600, QStringLiteral("Page %1").arg(page));
            canvas->font()->setName(QStringLiteral("宋体"));
            canvas->textOut(600, 900, QStringLiteral("销售报表"));
            printer.EndPage();
        }
        printer.EndDoc();
    }
    // The file name is read before the backend is removed, because the pointer must not be used
    // after that.
    const QString file = pdf->lastFile();
    vcl::setPrinterBackend(nullptr);
    ppPrinterList()->Refresh();
    // The backend and the list are already restored here, so leaving the test early through a
    // failed check or a skip does not carry the PDF printer into later tests.
    ASSERT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    if (QStandardPaths::findExecutable("pdfinfo").isEmpty() || QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "poppler-utils are not installed";
    const QString info = runTool("pdfinfo", {file});
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+3\\b"))) << info.toStdString();
    // A4 is 210 by 297 mm, which is 595.28 by 841.89 points; the pattern takes the height cut to
    // 841 or rounded to 842.
    EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)? pts"))) << info.toStdString();
    const QString text = runTool("pdftotext", {file, "-"});
    for (int page = 1; page <= 3; ++page)
        EXPECT_TRUE(text.contains(QStringLiteral("Page %1").arg(page))) << text.toStdString();
    // One occurrence for each page: fewer would mean that Chinese text was lost or cannot be read
    // back from the PDF.
    EXPECT_EQ(text.count(QStringLiteral("销售报表")), 3) << text.toStdString();
}

/// The papers the PDF printer offers, by name, as the printer setup lists them.
std::vector<std::string> pdfPaperNames()
{
    std::vector<std::string> names;
    // The names are needed while the tests are being registered, before one of them has installed
    // a backend, so a temporary one is asked.
    vcl::PdfPrinterBackend pdf;
    for (const QString &name : pdf.capabilities(pdf.name()).paperNames)
        names.push_back(name.toStdString());
    return names;
}

/// Every paper of the PDF printer, chosen by name, is the size of the PDF's page (turned for
/// envelopes): within half a point, as Qt writes page sizes in whole points.
class PdfPaper : public ::testing::TestWithParam<std::string> {};
TEST_P(PdfPaper, IsTheSizeOfThePage)
{
    QTemporaryDir dir;
    auto backend = std::make_unique<vcl::PdfPrinterBackend>(dir.path());
    vcl::PdfPrinterBackend *pdf = backend.get();
    vcl::setPrinterBackend(std::move(backend));
    ppPrinterList()->Refresh();
    const QString paper = QString::fromStdString(GetParam());
    int width = 0;
    int height = 0;
    {
        TppPrinter printer;
        TppPrinterSetup *setup = printer.PrinterSetup();
        setup->setPrinterName(pdf->name());
        setup->setPaperName(paper);
        // The chosen name must survive: papers of nearly the same size could otherwise be mistaken
        // for one another when the name is looked up again.
        EXPECT_EQ(setup->PaperName(), paper);
        const TppPrinterCapabilities *caps = printer.GetCapabilities();
        ASSERT_TRUE(caps);
        // The index in the list of names also serves the lists of widths and heights, whose
        // entries are tenths of a millimetre kept as text.
        const qsizetype i = caps->PaperNames.indexOf(paper);
        ASSERT_GE(i, 0);
        width = caps->PaperWidths[i].toInt();
        height = caps->PaperHeights[i].toInt();
        // Envelopes are printed across.
        if (setup->Orientation() == poLandscape)
            std::swap(width, height);
        printer.BeginDoc();
        printer.NewPage();
        printer.GetCanvas()->textOut(600, 600, paper);
        printer.EndPage();
        printer.EndDoc();
    }
    const QString file = pdf->lastFile();
    vcl::setPrinterBackend(nullptr);
    ppPrinterList()->Refresh();
    ASSERT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    if (QStandardPaths::findExecutable("pdfinfo").isEmpty())
        GTEST_SKIP() << "poppler-utils are not installed";
    const QString info = runTool("pdfinfo", {file});
    const QRegularExpressionMatch m = QRegularExpression("Page size:\\s+([\\d.]+) x ([\\d.]+) pts").match(info);
    ASSERT_TRUE(m.hasMatch()) << info.toStdString();
    // There are 254 tenths of a millimetre in an inch and 72 points: a width of 2100 gives 595.28,
    // which is 0.28 from the 595 written. The tiny addition allows for floating-point error when a
    // size lies exactly half a point away.
    EXPECT_NEAR(m.captured(1).toDouble(), width / 254.0 * 72, 0.5 + 1e-6) << info.toStdString();
    EXPECT_NEAR(m.captured(2).toDouble(), height / 254.0 * 72, 0.5 + 1e-6) << info.toStdString();
}
INSTANTIATE_TEST_SUITE_P(Printers, PdfPaper, ::testing::ValuesIn(pdfPaperNames()), [](const auto &i) {
    std::string name;
    // Test names may not hold spaces or punctuation, so "Executive (7.5 x 10 in)" becomes
    // "Executive75x10in". Two papers that differ only in such characters would get the same name,
    // which GoogleTest refuses. The cast is needed because isalnum is undefined for negative
    // values of char.
    for (char ch : i.param)
        if (std::isalnum(static_cast<unsigned char>(ch)))
            name += ch;
    return name;
});

} // namespace
