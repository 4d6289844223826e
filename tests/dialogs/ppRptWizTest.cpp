// tests/dialogs/ppRptWizTest.cpp
// The wizard registry and the designer's runner, the report wizard's styles, layouts, pictures and
// generation, its page flow, and the new items dialog.
#include "components/ppCtrls.h"
#include "core/ppBandKinds.h"
#include "core/ppDB.h"
#include "core/ppGroup.h"
#include "core/ppPrintr.h"
#include "core/ppTmplat.h"
#include "core/ppUtils.h"
#include "core/ppUtils_Units.h"
#include "designer/ppDsgner.h"
#include "designer/ppEndUsr.h"
#include "designer/ppWizard.h"
#include "dialogs/DialogUnits.h"
#include "dialogs/ppLabWiz.h"
#include "dialogs/ppNewDlg.h"
#include "dialogs/ppRptWiz.h"
#include "dialogs/ppRptWizBmps.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Exceptions.h"
#include "platform/vcl/StringList.h"
#include "platform/vcl/Streams.h"
#include "tests/dialogs/DialogFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>
#include <QSet>
#include <QTest>
#include <QToolButton>

// ---- stand-in wizards

class TstWizard : public TppCustomReportWizard
{
    // The wizard is made from its class reference, in the runner tests by the designer itself, so
    // a test never holds the instance. That is why everything it is told and everything it saw
    // goes through the static members below.
    VCL_CLASS(TstWizard, TppCustomReportWizard)
public:
    static QString DisplayName() { return QStringLiteral("Test wizard"); }
    static QPixmap BitmapHandle() { return {}; }
    static bool ShowsDialog() { return true; }
    // Counts the run before anything can throw, so a failing run still shows in runs. The
    // exception comes after the fields are collected and before ResultCode is assigned, so only a
    // successful run passes its result code on.
    bool Execute() override
    {
        ++runs;
        lastDataName = DataName();
        // Without a bound OnGetFields the list keeps what an earlier run left there, which is one
        // reason WizardRunner clears it before each test.
        if (OnGetFields) {
            fields.clear();
            vcl::StringList list;
            // Goes through DoGetFields with the wizard's own data name, so fields ends up with
            // exactly what the caller of the wizard offers, in the order offered.
            DoGetFields(DataName(), &list);
            for (int i = 0; i < list.count(); ++i)
                fields << list[i];
        }
        if (throwing)
            throw vcl::Exception(QStringLiteral("wizard failed"));
        ResultCode = resultCode;
        return true;
    }
    TppCustomReport *Report() const override { return nullptr; }
    QString Description() const override { return {}; }

    // Shared by every instance and by TstOtherWizard, which inherits them, and they outlive a
    // test. WizardRunner::SetUp resets all but lastDataName; a new static that influences Execute
    // needs resetting there too.
    static inline int runs = 0;
    static inline bool throwing = false;
    // Copied into the instance's ResultCode by Execute. The tests below expect 1 to stay on the
    // design page and 2 to open the preview page.
    static inline uint8_t resultCode = 1;
    static inline QString lastDataName;
    static inline QStringList fields;
};
VCL_DEFINE_CLASS(TstWizard)

class TstOtherWizard : public TstWizard
{
    VCL_CLASS(TstOtherWizard, TstWizard)
public:
    // Hides the base's static function of the same name. Execute, ShowsDialog and the counters
    // remain those of TstWizard, so this class serves where a second, distinct registry entry is
    // needed.
    static QString DisplayName() { return QStringLiteral("Other"); }
};
VCL_DEFINE_CLASS(TstOtherWizard)

namespace {

// Keeps the registry's order and any repeated entry, so one comparison covers position as well as
// duplicates.
QStringList registeredNames()
{
    QStringList names;
    for (TppWizardClass *ref : ppWizardList())
        names << ref->ClassName();
    return names;
}

/// Puts the registry back as the start-up left it.
struct RegistryRestore
{
    // Being a destructor, it also runs when a fatal assertion leaves the test early. The test may
    // already have unregistered these classes, or never registered them, so ppUnRegisterWizard has
    // to accept a class that is not listed.
    ~RegistryRestore()
    {
        ppUnRegisterWizard(TppWizardClass::Of<TstWizard>());
        ppUnRegisterWizard(TppWizardClass::Of<TstOtherWizard>());
        ppLabWizFinalize();
        ppRptWizFinalize();
        // The report wizards are initialized before the label wizard because the order of
        // registration is the order of the list, and the start-up test expects TppReportWizard,
        // TppBlankReportWizard, TppLabelTemplateWizard.
        ppRptWizInitialize();
        ppLabWizInitialize();
    }
};

} // namespace

TEST(WizardRegistry, StartUpListsTheReportWizardFirstAndTheBlankWizardForNewReport)
{
    // The registry is shared by the whole test program and is compared in full here. A test that
    // changes it therefore has to hold a RegistryRestore, or this one fails depending on the order
    // in which the tests run.
    EXPECT_EQ(registeredNames(), (QStringList{QStringLiteral("TppReportWizard"), QStringLiteral("TppBlankReportWizard"),
                                              QStringLiteral("TppLabelTemplateWizard")}));
    EXPECT_EQ(ppGetNewReportWizardClass(), TppWizardClass::Of<TppBlankReportWizard>());
    vcl::StringList names;
    // Fills the list with display names and attaches the class reference as each entry's object,
    // in registry order, so names[0] and object(0) both belong to the report wizard.
    ppGetReportWizardNames(&names);
    ASSERT_EQ(names.count(), 3);
    EXPECT_EQ(names[0], QStringLiteral("报表向导"));
    EXPECT_EQ(names[1], QStringLiteral("报表"));
    EXPECT_EQ(names.object(0), TppWizardClass::Of<TppReportWizard>());
    EXPECT_FALSE(TppBlankReportWizard::ShowsDialog());
}

TEST(WizardRegistry, DuplicatesStayOnceUnregisterClearsTheReferencesDefaultMovesTheLastEntryFirst)
{
    // Created before the first registration so that every way out of the test, including a failed
    // check, passes through the clean-up.
    RegistryRestore restore;
    TppWizardClass *test = TppWizardClass::Of<TstWizard>();
    TppWizardClass *other = TppWizardClass::Of<TstOtherWizard>();
    ppRegisterWizard(test);
    // Neither the repeated class nor the null may add an entry: the count stays 1 and TstWizard is
    // still the last name.
    ppRegisterWizard(test);
    ppRegisterWizard(nullptr);
    EXPECT_EQ(registeredNames().count(QStringLiteral("TstWizard")), 1);
    EXPECT_EQ(registeredNames().last(), QStringLiteral("TstWizard"));

    // The last registered class goes first, not the class set (which was registered earlier).
    ppRegisterWizard(other);
    ppSetDefaultReportWizardClass(test);
    EXPECT_EQ(registeredNames().first(), QStringLiteral("TstOtherWizard"));
    // The default is kept apart from the list order: TstOtherWizard now leads the list while the
    // stored default is still the class that was set.
    EXPECT_EQ(ppGetDefaultReportWizardClass(), test);

    // Setting a new-report class takes the previous one, the blank wizard, out of the list.
    // Unregistering the new one afterwards leaves the reference null; it does not fall back to the
    // blank wizard.
    ppSetNewReportWizardClass(other);
    EXPECT_FALSE(registeredNames().contains(QStringLiteral("TppBlankReportWizard")));
    ppUnRegisterWizard(other);
    EXPECT_EQ(ppGetNewReportWizardClass(), nullptr);
    EXPECT_FALSE(registeredNames().contains(QStringLiteral("TstOtherWizard")));
    ppUnRegisterWizard(test);
    EXPECT_EQ(ppGetDefaultReportWizardClass(), nullptr);

    // Only report wizards are listed for New.
    vcl::StringList names;
    // Asks for one branch of the class tree only. Each entry's object is cast without a check,
    // which relies on the list carrying TppWizardClass references.
    ppGetWizardNames(&names, TppCustomReportWizard::staticClassInfo());
    for (int i = 0; i < names.count(); ++i)
        EXPECT_TRUE(static_cast<TppWizardClass *>(names.object(i))->InheritsFrom(TppCustomReportWizard::staticClassInfo()));
}

// ---- the runner

namespace {

class WizardRunner : public dlgtest::DialogFixture
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because form and report, used in the next lines, belong to
        // the fixture. The designer gets its report before its window is fetched.
        DialogFixture::SetUp();
        designer = vcl::make<TppDesigner>(form);
        designer->SetReport(report);
        window = designer->DesignerWindow();
        TstWizard::runs = 0;
        TstWizard::throwing = false;
        TstWizard::resultCode = 1;
        TstWizard::fields.clear();
    }
    TppDesigner *designer = nullptr;
    TppDesignerWindow *window = nullptr;
};

} // namespace

TEST_F(WizardRunner, OffersTheSelectableFieldsAndKeepsTheDesignPageAfterDesign)
{
    // The pipeline's fields are Name, City and Country, so index 1 is City. With City not
    // selectable the wizard must be offered the other two, still in pipeline order.
    pipeline->GetField(1)->SetSelectable(false);
    window->RunWizard(TppWizardClass::Of<TstWizard>());
    EXPECT_EQ(TstWizard::runs, 1);
    EXPECT_EQ(TstWizard::lastDataName, QStringLiteral("Customers"));
    EXPECT_EQ(TstWizard::fields, (QStringList{QStringLiteral("Name"), QStringLiteral("Country")}));
    EXPECT_EQ(window->ActivePage(), 0);
    // The runner puts the report into bulk update around a wizard's run. If the flag stayed set
    // after the wizard returned, the report would be left in that state for all later work.
    EXPECT_FALSE(report->State() & ppcsBulkUpdate);
}

TEST_F(WizardRunner, ResultCodeTwoOpensThePreviewPage)
{
    TstWizard::resultCode = 2;
    window->RunWizard(TppWizardClass::Of<TstWizard>());
    EXPECT_EQ(window->ActivePage(), 1);
}

TEST_F(WizardRunner, AFailingWizardEndsTheBulkUpdateAndTheErrorGoesOn)
{
    TstWizard::throwing = true;
    // Both halves matter: the exception has to reach the caller, and the bulk update has to be
    // ended on the way out rather than only after a normal return.
    EXPECT_THROW(window->RunWizard(TppWizardClass::Of<TstWizard>()), vcl::Exception);
    EXPECT_FALSE(report->State() & ppcsBulkUpdate);
    window->RunWizard(nullptr); // nothing happens without a class
    // The single run is the failing one, counted because Execute increments before it throws. The
    // call with a null class adds nothing.
    EXPECT_EQ(TstWizard::runs, 1);
}

TEST_F(WizardRunner, NewReportRunsTheBlankWizardWhichEmptiesTheReport)
{
    // Gives the header something to lose, so that the emptiness checked after NewReport is not
    // simply the state the report began in.
    label(QStringLiteral("Title"), header);
    ASSERT_EQ(header->ObjectCount(), 1);
    window->UpdateFileMenu();
    EXPECT_EQ(window->MenuItem(QStringLiteral("mniFileNewReport"))->text(), ppLoadStr(572));
    window->NewReport();
    // Two outcomes are accepted, no bands at all or a header band without objects. The band count
    // is tested first so that the header band is not dereferenced in a report that has no bands;
    // the next check then demands a detail band.
    EXPECT_EQ(report->BandCount() > 0 ? report->GetHeaderBand()->ObjectCount() : 0, 0);
    EXPECT_NE(report->FindDetailBand(), nullptr);

    // Without a new-report wizard New Report does nothing and its caption says no dialog.
    RegistryRestore restore;
    // TstWizard::ShowsDialog returns true, so the caption gains the dots, whereas the blank
    // wizard, which shows no dialog, left it plain above. UpdateFileMenu is called after each
    // change of the registry, before the caption is read.
    ppSetNewReportWizardClass(TppWizardClass::Of<TstWizard>());
    window->UpdateFileMenu();
    EXPECT_EQ(window->MenuItem(QStringLiteral("mniFileNewReport"))->text(), ppLoadStr(572) + QStringLiteral("..."));
    ppUnRegisterWizard(TppWizardClass::Of<TstWizard>());
    window->UpdateFileMenu();
    EXPECT_EQ(window->MenuItem(QStringLiteral("mniFileNewReport"))->text(), ppLoadStr(572));
    // With the new-report class unregistered there is nothing to run, and the count of 0 shows
    // that the class set a moment ago is not used from some remembered copy.
    window->NewReport();
    EXPECT_EQ(TstWizard::runs, 0);
}

/// A wizard that fills the report it obtains, run on a report kept in the database's row
/// "客户清单"; the label wizard's dialog is closed with its OK button.
struct DescriptionCase
{
    const char *name;
    // A function rather than the class reference itself, so the class is looked up while the test
    // runs and not while the parameter table is being built, which happens before any test starts.
    TppWizardClass *(*wizard)();
};

// GoogleTest finds this overload through the parameter's namespace and uses it in its output,
// which then shows the case's name instead of the raw bytes of the struct.
void PrintTo(const DescriptionCase &aCase, std::ostream *aOut) { *aOut << aCase.name; }

class WizardDescription : public WizardRunner, public ::testing::WithParamInterface<DescriptionCase>
{};

TEST_P(WizardDescription, IsTheTemplatesDescriptionOnceTheReportIsObtained)
{
    TppCustomTemplate *storage = report->Template();
    storage->SetSaveTo(stDatabase);
    storage->SetDescription(QStringLiteral("客户清单"));
    auto *wizard = static_cast<TppCustomReportWizard *>(GetParam().wizard()->Create(form));
    EXPECT_EQ(wizard->Description(), QString()) << "no report yet";
    // Hands the fixture's own report to the wizard through the out parameter. That report's
    // template carries the description set above, so the text can reach the wizard only by way of
    // the report it obtained.
    wizard->OnCreateReport.bind([this](vcl::Object *, const QString &, vcl::Object *&aReport) { aReport = report; });
    // The label wizard's Execute does not return until its dialog closes, so the click has to be
    // arranged beforehand. For the blank wizard no handler is set up, since none would ever fire
    // and it would be left waiting.
    if (GetParam().wizard()->ShowsDialog())
        dlgtest::whenShows<TppLabelTemplateWizardDialog>(
            [](TppLabelTemplateWizardDialog *d) { QTest::mouseClick(d->btnOK, Qt::LeftButton); });
    ASSERT_TRUE(wizard->Execute());
    EXPECT_EQ(wizard->Report(), report);
    EXPECT_EQ(wizard->Description(), QStringLiteral("客户清单"));
    wizard->free();
}

INSTANTIATE_TEST_SUITE_P(
    Wizards, WizardDescription,
    ::testing::Values(DescriptionCase{"Blank", [] { return TppWizardClass::Of<TppBlankReportWizard>(); }},
                      DescriptionCase{"Label", [] { return TppWizardClass::Of<TppLabelTemplateWizard>(); }}),
    [](const auto &aInfo) { return std::string(aInfo.param.name); });

// ---- styles and layouts

namespace {

class WizardBands : public dlgtest::DialogFixture
{
protected:
    // Adds a title band and two groups to the fixture's report so that every category the tables
    // use has a band. Two groups are the least that give separate innermost and outermost headers.
    void SetUp() override
    {
        DialogFixture::SetUp();
        report->CreateBand(btTitle, 0);
        // The order decides the nesting: Country is created first and becomes the outer group,
        // City the inner one.
        for (const char *field : {"Country", "City"}) {
            TppGroup *g = group(QString::fromLatin1(field));
            (void)g;
        }
    }
    // Returns the first band of the category in the report's band order, or null if there is none,
    // so callers assert on the result before using it.
    TppBand *band(TppWizardBandCategory aCategory) const
    {
        for (int i = 0; i < report->BandCount(); ++i)
            if (ppWizardBandCategory(report->Bands(i)) == aCategory)
                return report->Bands(i);
        return nullptr;
    }
};

struct StyleCase
{
    TppReportStyleType style;
    TppWizardBandCategory category;
    // Compared with case, so the spelling in capitals is part of what the styles must deliver.
    const char *font;
    int size;
    bool bold;
    bool italic;
    vcl::TColor color;
    vcl::TColor lineColor;
    int lineWidth;
    vcl::TColor background;
};

class WizardStyles : public WizardBands, public ::testing::WithParamInterface<StyleCase> {};

using Cat = TppWizardBandCategory;

} // namespace

TEST_P(WizardStyles, GiveEachBandCategoryItsFontLinesAndBackground)
{
    const StyleCase &c = GetParam();
    // Made by way of the class name and not directly from the enum value, so each case also covers
    // the mapping from style to name and the factory that takes the name.
    std::unique_ptr<TppReportStyle> style = ppCreateReportStyle(ppReportStyleClassName(c.style));
    ASSERT_NE(style, nullptr);
    // Build has to run on this very report before GetBandStyle, which is asked for a band by
    // pointer.
    style->Build(report);
    TppBand *b = band(c.category);
    ASSERT_NE(b, nullptr);
    TppBandStyle *s = style->GetBandStyle(b);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Font()->name(), QString::fromLatin1(c.font));
    EXPECT_EQ(s->Font()->size(), c.size);
    EXPECT_EQ(s->Font()->style().contains(vcl::fsBold), c.bold);
    EXPECT_EQ(s->Font()->style().contains(vcl::fsItalic), c.italic);
    EXPECT_EQ(s->Font()->color(), c.color);
    EXPECT_EQ(s->LineColor, c.lineColor);
    EXPECT_EQ(s->LineWidth, c.lineWidth);
    EXPECT_EQ(s->Color, c.background);
}

// Each row spells out all the values, including those a category shares with others. For
// rsCorporate the detail row changes the font to black ARIAL 8 yet has the same navy lines, 2
// wide, as the header row.
INSTANTIATE_TEST_SUITE_P(
    Table, WizardStyles,
    ::testing::Values(
        StyleCase{rsBold, Cat::Header, "ARIAL", 10, true, false, vcl::clBlack, vcl::clMaroon, 2, vcl::clWhite},
        StyleCase{rsBold, Cat::Title, "TIMES NEW ROMAN", 20, true, false, vcl::clMaroon, vcl::clBlack, 1, vcl::clWhite},
        StyleCase{rsBold, Cat::Footer, "TIMES NEW ROMAN", 10, true, false, vcl::clBlack, vcl::clBlack, 3, vcl::clWhite},
        StyleCase{rsCasual, Cat::Title, "ARIAL", 24, true, false, vcl::clTeal, vcl::clTeal, 2, vcl::clWhite},
        StyleCase{rsCasual, Cat::Footer, "ARIAL", 9, false, false, vcl::clBlack, vcl::clTeal, 5, vcl::clWhite},
        StyleCase{rsCompact, Cat::Detail, "ARIAL", 8, false, false, vcl::clBlack, vcl::clBlack, 2, vcl::clWhite},
        StyleCase{rsCompact, Cat::Header, "HAETTENSCHWEILER", 14, false, false, vcl::clBlack, vcl::clBlack, 2, vcl::clWhite},
        StyleCase{rsCorporate, Cat::Header, "TIMES NEW ROMAN", 11, true, true, vcl::clNavy, vcl::clNavy, 2, vcl::clWhite},
        StyleCase{rsCorporate, Cat::Detail, "ARIAL", 8, false, false, vcl::clBlack, vcl::clNavy, 2, vcl::clWhite},
        StyleCase{rsCorporate, Cat::Footer, "TIMES NEW ROMAN", 9, false, false, vcl::clNavy, vcl::clGray, 2, vcl::clWhite},
        // Group bands keep the base values.
        StyleCase{rsCorporate, Cat::OuterGroupHeader, "TIMES NEW ROMAN", 9, false, false, vcl::clNavy, vcl::clNavy, 2, vcl::clWhite},
        StyleCase{rsFormal, Cat::Title, "TIMES NEW ROMAN", 24, false, false, vcl::clBlack, vcl::clBlack, 2, vcl::clWhite},
        StyleCase{rsFormal, Cat::Footer, "TIMES NEW ROMAN", 8, false, false, vcl::clBlack, vcl::clGray, 1, vcl::clWhite},
        StyleCase{rsSoftGray, Cat::Title, "ARIAL", 24, true, false, vcl::clWhite, vcl::clGray, 3, vcl::clSilver},
        StyleCase{rsSoftGray, Cat::Footer, "ARIAL", 9, true, false, vcl::clBlack, vcl::clGray, 3, vcl::clSilver},
        StyleCase{rsSoftGray, Cat::Detail, "TIMES NEW ROMAN", 11, false, false, vcl::clBlack, vcl::clGray, 3, vcl::clWhite}));

namespace {

struct LayoutCase
{
    TppReportLayoutType layout;
    // title, header, detail, footer, innermost and outermost group header
    int decorations[6];
    // True when group fields go into their group headers; the stepped test further down shows such
    // a field leaving the detail band.
    bool inHeader;
    bool indent;
    // The category of the band that receives the field labels. The test turns it into a band of
    // the built report and compares pointers.
    Cat labelBand;
};

class WizardLayouts : public WizardBands, public ::testing::WithParamInterface<LayoutCase> {};

} // namespace

TEST_P(WizardLayouts, GiveEachBandItsDecorationAndTheLabelsTheirBand)
{
    const LayoutCase &c = GetParam();
    std::unique_ptr<TppReportLayout> layout = ppCreateReportLayout(ppReportLayoutClassName(c.layout));
    ASSERT_NE(layout, nullptr);
    layout->Build(report);
    // Must stay in the order of LayoutCase::decorations, as the loop uses one index for both. For
    // rlOutline1 index 4 pairs the innermost group header with decoration 1 and index 5 the
    // outermost with 0.
    const Cat categories[] = {Cat::Title, Cat::Header, Cat::Detail, Cat::Footer, Cat::InnerGroupHeader, Cat::OuterGroupHeader};
    for (int i = 0; i < 6; ++i) {
        TppBand *b = band(categories[i]);
        ASSERT_NE(b, nullptr) << i;
        EXPECT_EQ(layout->GetBandLayout(b)->Decoration, c.decorations[i]) << "category " << i;
    }
    EXPECT_EQ(layout->GroupFieldsInHeader, c.inHeader);
    EXPECT_EQ(layout->IndentGroupFields, c.indent);
    // LabelBand must point into the report given to Build. The loop has already asserted that each
    // category has a band, so two null pointers cannot make this pass.
    EXPECT_EQ(layout->LabelBand, band(c.labelBand));
    EXPECT_EQ(layout->LabelTop, 5);
}

// The rows are easiest to tell apart in pairs. rlOutline2 and rlAlignLeft2 have the same
// decorations, {1, 0, 4, 4, 3, 5}, and differ only in the indent; rlOutline1 and rlAlignLeft1 also
// differ in the outermost header, 0 against 4.
INSTANTIATE_TEST_SUITE_P(Table, WizardLayouts,
                         ::testing::Values(LayoutCase{rlTabular, {0, 4, 0, 4, 0, 0}, false, false, Cat::Header},
                                           LayoutCase{rlVertical, {0, 0, 3, 4, 0, 0}, false, false, Cat::Detail},
                                           LayoutCase{rlStepped, {3, 1, 0, 4, 0, 0}, true, true, Cat::Header},
                                           LayoutCase{rlBlock, {3, 1, 6, 4, 0, 0}, false, false, Cat::Header},
                                           LayoutCase{rlOutline1, {2, 0, 0, 4, 1, 0}, true, true, Cat::InnerGroupHeader},
                                           LayoutCase{rlOutline2, {1, 0, 4, 4, 3, 5}, true, true, Cat::InnerGroupHeader},
                                           LayoutCase{rlAlignLeft1, {2, 0, 0, 4, 1, 4}, true, false, Cat::InnerGroupHeader},
                                           LayoutCase{rlAlignLeft2, {1, 0, 4, 4, 3, 5}, true, false, Cat::InnerGroupHeader}));

TEST_F(WizardBands, LayoutShrinksEachBandToItsContentAndABandWithoutComponentsToNothing)
{
    TppLabel *l = label(QStringLiteral("Head"), header);
    l->SetspTop(7);
    l->SetspHeight(20);
    // The detail band gets a height but no component, so ApplyLayout has something to take away
    // when it shrinks the band to 0.
    detail->SetspHeight(60);
    std::unique_ptr<TppReportLayout> layout = ppCreateReportLayout(QStringLiteral("TppTabularLayout"));
    layout->Build(report);
    layout->ApplyLayout(report);
    // The label ends at 7 + 20 = 27 and the band keeps 5 below it, so 32 is expected.
    EXPECT_EQ(header->spHeight(), 7 + 20 + 5);
    EXPECT_EQ(detail->spHeight(), 0);
    // No decoration on the empty footer (its line would be negative in width).
    EXPECT_EQ(footer->ObjectCount(), 0);
    // An unknown class name yields null instead of an exception, which is why the parameterized
    // tests assert on the pointer first.
    EXPECT_EQ(ppCreateReportLayout(QStringLiteral("TppNoSuchLayout")), nullptr);
    EXPECT_EQ(ppReportStyleClassName(rsSoftGray), QStringLiteral("TppSoftGrayStyle"));
    EXPECT_EQ(ppReportLayoutClassName(rlAlignLeft2), QStringLiteral("TppAlignLeft2Layout"));
}

// ---- pictures

namespace {

struct PictureCase
{
    const char *name;
    // Held as a function so that the picture is painted inside the test and not while the
    // parameter table is built.
    std::function<QImage()> paint;
    QSize size;
    // Points whose colour the picture fixes.
    std::vector<std::tuple<int, int, vcl::TColor>> points;
};

class WizardPictures : public ::testing::TestWithParam<PictureCase> {};

// Converts a pixel to the VCL's colour order. QRgb has red in bits 16 to 23, TColor has red in the
// lowest byte, so pure blue, 0x0000FF in Qt, becomes 0xFF0000 here. Alpha is dropped.
vcl::TColor at(const QImage &aImage, int aX, int aY)
{
    const QRgb rgb = aImage.pixel(aX, aY);
    return vcl::TColor(qRed(rgb) | (qGreen(rgb) << 8) | (qBlue(rgb) << 16));
}

// System colours are TColor values with the high bit set that refer to a palette entry, so they
// can never equal a pixel. They are resolved to plain RGB first, as is kFace below.
const vcl::TColor kShadow = vcl::colorToRGB(vcl::TColor(int32_t(0x80000010)));
const vcl::TColor kFace = vcl::colorToRGB(vcl::clBtnFace);

} // namespace

TEST_P(WizardPictures, HaveTheirSizeAndColoursAtTheDrawnPoints)
{
    const PictureCase &c = GetParam();
    const QImage image = c.paint();
    EXPECT_EQ(image.size(), c.size);
    // The comparison is exact, so the painted shapes must not be smoothed at these points: a
    // blended edge pixel would already fail.
    for (const auto &[x, y, color] : c.points)
        EXPECT_EQ(at(image, x, y), color) << c.name << " at " << x << "," << y;
}

// Many points sit on either side of an edge to fix its position. In Compact row 92 is black and
// row 91 white, so the line's top is row 92; in Tabular columns 198 and 199 show where the line
// ends. In Corporate, 224,200 is the last pixel of a 225 by 201 picture.
INSTANTIATE_TEST_SUITE_P(
    Table, WizardPictures,
    ::testing::Values(
        PictureCase{"Corporate", [] { return ppStyleBitmap(rsCorporate); }, {225, 201},
                    {{0, 100, vcl::clBlack}, {201, 0, vcl::clBlack}, {202, 0, kShadow}, {224, 200, vcl::clWhite},
                     {20, 5, kShadow}, {9, 85, vcl::clBlack}, {158, 191, vcl::clBlack}, {12, 90, vcl::clSilver},
                     {153, 92, vcl::clSilver}, {60, 49, vcl::clBlack}, {140, 49, vcl::clSilver}}},
        PictureCase{"SoftGray", [] { return ppStyleBitmap(rsSoftGray); }, {225, 201},
                    {{12, 89, vcl::clWhite}, {150, 130, vcl::clSilver}, {12, 133, vcl::clSilver}}},
        PictureCase{"Compact", [] { return ppStyleBitmap(rsCompact); }, {225, 201}, {{100, 92, vcl::clBlack}, {100, 91, vcl::clWhite}}},
        PictureCase{"Tabular", [] { return ppLayoutBitmap(rlTabular); }, {225, 201}, {{50, 59, vcl::clBlack}, {198, 59, vcl::clBlack}, {199, 59, vcl::clWhite}}},
        PictureCase{"Block", [] { return ppLayoutBitmap(rlBlock); }, {225, 201},
                    {{48, 22, vcl::clSilver}, {135, 100, vcl::clSilver}, {50, 48, vcl::clBlack}}},
        PictureCase{"AlignLeft2", [] { return ppLayoutBitmap(rlAlignLeft2); }, {225, 201},
                    {{50, 65, vcl::clGray}, {221, 59, vcl::clGray}, {53, 187, vcl::clSilver}, {48, 43, vcl::clSilver}}},
        PictureCase{"Outline1", [] { return ppLayoutBitmap(rlOutline1); }, {225, 201},
                    {{88, 99, vcl::clBlack}, {206, 109, vcl::clBlack}, {48, 24, vcl::clSilver}, {222, 70, vcl::clGray}}},
        PictureCase{"Groups", [] { return ppGroupsPageBitmap(); }, {239, 265},
                    {{1, 200, vcl::clBlack}, {11, 7, vcl::clBlack}, {100, 100, vcl::clWhite}, {230, 262, vcl::clBlack},
                     {228, 8, vcl::clGray}, {218, 19, vcl::clSilver}}},
        PictureCase{"Fields", [] { return ppWizardFieldsBitmap(); }, {170, 60},
                    {{0, 0, kFace}, {75, 33, vcl::clAqua}, {110, 12, vcl::clBlack}, {120, 20, vcl::clSilver}}},
        PictureCase{"Portrait", [] { return ppOrientationBitmap(0); }, {26, 32},
                    {{0, 10, vcl::clGray}, {25, 20, vcl::clBlack}, {10, 31, vcl::clBlack}, {3, 25, vcl::clWhite}}},
        PictureCase{"Landscape", [] { return ppOrientationBitmap(1); }, {32, 26},
                    {{0, 10, vcl::clGray}, {31, 20, vcl::clBlack}, {10, 25, vcl::clBlack}, {3, 20, vcl::clWhite}}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(WizardPictures, FiveGroupsNestSevenPixelsApartAndTheFifthStartsAt44And132)
{
    QImage image = ppGroupsPageBitmap();
    // Draws onto the page picture in place. Five groups are the deepest nesting tried here: with 7
    // pixels per level the fifth box starts at 16 + 4 * 7 = 44, and the detail box follows one
    // level further in, at 51.
    TppReportWizard::PaintGroupsOverlay(image, {"A", "B", "C", "D", "E"}, {"Name", "City"});
    // Blue occupies the high byte of a TColor, hence this value and not 0x0000FF.
    const vcl::TColor blue{0xFF0000};
    EXPECT_EQ(at(image, 16, 20), blue);  // the first box's left edge
    EXPECT_EQ(at(image, 44, 140), blue); // the fifth box's left edge
    EXPECT_EQ(at(image, 100, 132), blue); // its top
    // The detail box after the groups, in black, down to the bottom edge.
    EXPECT_EQ(at(image, 51, 200), vcl::clBlack);
    EXPECT_EQ(at(image, 100, 254), vcl::clBlack);
}

// ---- the report wizard's pages

namespace {

class WizardPages : public dlgtest::DialogFixture
{
protected:
    // Sets the wizard up without a designer: the three events below supply the data names, the
    // fields and the report that the designer's runner would otherwise provide.
    void SetUp() override
    {
        DialogFixture::SetUp();
        wizard = vcl::make<TppReportWizard>(form);
        wizard->OnGetDataNames.bind([this](vcl::Object *, vcl::StringList *aList) { aList->add(QStringLiteral("Customers"), pipeline); });
        wizard->OnGetFields.bind([this](vcl::Object *, const QString &aName, vcl::StringList *aList) {
            // Any other name gets no fields, so the dialog's field list is filled only while
            // Customers is the chosen data name.
            if (aName != QStringLiteral("Customers"))
                return;
            for (int i = 0; i < pipeline->GetFieldCount(); ++i)
                aList->add(pipeline->GetField(i)->FieldAlias(), pipeline->GetField(i));
        });
        // The wizard works on the fixture's report, so a test can inspect the bands there after
        // Execute has returned.
        wizard->OnCreateReport.bind([this](vcl::Object *, const QString &, vcl::Object *&aReport) { aReport = report; });
    }
    /// Runs the wizard with aScript on its dialog; a script that leaves it open cancels it.
    bool run(const std::function<void(TppReportWizardDialog *, TppReportWizard *)> &aScript)
    {
        wizard->OnDialogShown = [this, aScript](TppReportWizardDialog *d) {
            // Execute blocks in the dialog's modal loop, so the script is queued to run from
            // inside that loop. The dialog is the timer's context object, which drops the call if
            // the dialog is destroyed first.
            QTimer::singleShot(0, d, [this, d, aScript] {
                aScript(d, wizard);
                // Without this a script that neither finishes nor cancels would leave Execute
                // waiting for ever. A fatal assertion in a script only returns from the script's
                // lambda, so that case ends here as well and run returns false.
                if (d->isModal() && d->modalResult() == vcl::mrNone)
                    d->setModalResult(vcl::mrCancel);
            });
        };
        return wizard->Execute();
    }
    // Replaces the selection with the items whose text matches exactly. A text that is not in the
    // list is passed over silently: findItems gives an empty list and value(0) a null pointer.
    static void mark(QListWidget *aList, const QStringList &aTexts)
    {
        aList->clearSelection();
        for (const QString &text : aTexts)
            if (QListWidgetItem *item = aList->findItems(text, Qt::MatchExactly).value(0))
                item->setSelected(true);
    }
    TppReportWizard *wizard = nullptr;
};

} // namespace

TEST_F(WizardPages, NextWithoutFieldsSaysSoAndStays)
{
    EXPECT_FALSE(run([](TppReportWizardDialog *d, TppReportWizard *w) {
        EXPECT_EQ(d->cbxDataName->count(), 2);
        EXPECT_EQ(d->cbxDataName->itemText(0), ppLoadStr(343));
        EXPECT_EQ(d->cbxDataName->currentText(), QStringLiteral("Customers"));
        EXPECT_EQ(d->lbxFieldsAvailable->count(), 3);
        // The argument is a step relative to the current page, not a page number; -1 goes back.
        // With no field selected the step is refused, the page stays 0 and one message is
        // recorded.
        w->ChangePage(1);
        EXPECT_EQ(w->CurrentPage(), 0);
        EXPECT_FALSE(d->btnBack->isEnabled());
    }));
    EXPECT_EQ(runner.messages, QStringList{QStringLiteral("继续之前必须选择段.")});
}

TEST_F(WizardPages, GroupsSkipTheSimpleLayoutsAndGoingBackResetsTheLayout)
{
    EXPECT_TRUE(run([this](TppReportWizardDialog *d, TppReportWizard *w) {
        // The first argument gives the direction, true towards the selected list; the second asks
        // for all fields instead of the marked ones. Nothing is left to select, so the select
        // button is disabled.
        w->MoveFields(true, true);
        EXPECT_EQ(d->lbxFieldsSelected->count(), 3);
        EXPECT_FALSE(d->spbSelectField->isEnabled());
        w->ChangePage(1);
        mark(d->lbxGroupFieldsAvailable, {QStringLiteral("Country")});
        w->MoveGroupFields(true);
        w->ChangePage(1);
        // With at least one group the page of simple layouts, 2, is skipped and the group layouts,
        // 3, come next with rlStepped chosen. Going back from 3 likewise lands on 1.
        EXPECT_EQ(w->CurrentPage(), 3);
        EXPECT_EQ(w->LayoutType(), rlStepped);
        // Picks a layout whose labels belong in the innermost group header, so that a failure to
        // reset it would show in the report produced below.
        w->SelectLayout(rlOutline1);
        w->ChangePage(-1);
        EXPECT_EQ(w->CurrentPage(), 1);
        // The layout goes back to tabular with the groups: removing every group and finishing
        // must not leave the labels for a group band that is not there.
        EXPECT_EQ(w->LayoutType(), rlTabular);
        mark(d->lbxGroupFields, {QStringLiteral("Country")});
        w->MoveGroupFields(false);
        w->ChangePage(1);
        EXPECT_EQ(w->CurrentPage(), 2);
        // Finish sets the dialog's modal result, so run does not cancel and Execute returns true.
        QTest::mouseClick(d->btnFinish, Qt::LeftButton);
        (void)this;
    }));
    EXPECT_EQ(report->GroupCount(), 0);
    int labels = 0;
    for (int i = 0; i < report->GetHeaderBand()->ObjectCount(); ++i)
        labels += dynamic_cast<TppLabel *>(report->GetHeaderBand()->Objects(i)) ? 1 : 0;
    // One label per field, in the page header, where the tabular layout puts them. Only labels are
    // counted because that layout also decorates the header band.
    EXPECT_EQ(labels, 3);
    EXPECT_EQ(wizard->ResultCode, 1); // Design is checked until the user picks Preview
    // The tabular layout leaves the detail band undecorated, so the object count equals the number
    // of fields.
    EXPECT_EQ(report->GetDetailBand()->ObjectCount(), 3);
}

struct FinishCase
{
    const char *name;
    bool group;          // finish from the group layouts page, else from the simple layouts page
    bool clickPreview;   // go on to the last page and click Preview
    int labelClicks;     // clicks on the adjust-field caption
    uint8_t resultCode;
};

class WizardFinish : public WizardPages, public ::testing::WithParamInterface<FinishCase>
{};

TEST_P(WizardFinish, DesignIsTheDefaultAndTheAdjustCaptionTogglesItsBox)
{
    const FinishCase &c = GetParam();
    // Goes through mouse clicks instead of calling the wizard, so the connections between buttons
    // and wizard are covered too. If an ASSERT ends the script early, run cancels the dialog and
    // the surrounding check fails as well.
    EXPECT_TRUE(run([&c](TppReportWizardDialog *d, TppReportWizard *w) {
        QTest::mouseClick(d->spbSelectAllFields, Qt::LeftButton);
        QTest::mouseClick(d->btnNext, Qt::LeftButton);
        ASSERT_EQ(d->nbkWizard->currentIndex(), 1);
        if (c.group) {
            QListWidget *available = d->lbxGroupFieldsAvailable;
            // Item views receive their mouse events on the viewport, and visualItemRect is given
            // in viewport coordinates.
            QTest::mouseClick(available->viewport(), Qt::LeftButton, {}, available->visualItemRect(available->item(0)).center());
            QTest::mouseClick(d->spbAddGroup, Qt::LeftButton);
        }
        QTest::mouseClick(d->btnNext, Qt::LeftButton);
        ASSERT_EQ(d->nbkWizard->currentIndex(), c.group ? 3 : 2);
        QCheckBox *box = c.group ? d->cbxGroupAdjustField : d->cbxSimpleAdjustField;
        QLabel *caption = c.group ? d->lblGroupFieldAdjust : d->lblSimpleAdjustField;
        ASSERT_TRUE(caption->isVisible());
        // Adjusting starts switched on, and every click on the caption must flip the check box and
        // the wizard's AdjustFieldWidth together.
        bool expected = true;
        for (int i = 0; i < c.labelClicks; ++i) {
            QTest::mouseClick(caption, Qt::LeftButton);
            expected = !expected;
            EXPECT_EQ(box->isChecked(), expected);
            EXPECT_EQ(w->AdjustFieldWidth, expected);
        }
        if (c.clickPreview) {
            // Starts at page 2 or 3 and clicks on until page 5, so the test does not depend on
            // which pages lie in between.
            while (d->nbkWizard->currentIndex() < 5)
                QTest::mouseClick(d->btnNext, Qt::LeftButton);
            EXPECT_TRUE(d->rdbDesign->isChecked());
            // A radio button reacts only on its indicator and text. The click is aimed near the
            // left edge, since the centre of a wide button could fall on neither.
            QTest::mouseClick(d->rdbPreview, Qt::LeftButton, {}, QPoint(8, d->rdbPreview->height() / 2));
            EXPECT_TRUE(d->rdbPreview->isChecked());
        }
        QTest::mouseClick(d->btnFinish, Qt::LeftButton);
    }));
    EXPECT_EQ(wizard->ResultCode, c.resultCode);
    // An even number of clicks restores the initial true: 0 and 2 clicks give true, 1 gives false.
    EXPECT_EQ(wizard->AdjustFieldWidth, c.labelClicks % 2 == 0);
    EXPECT_EQ(report->GroupCount(), c.group ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Pages, WizardFinish,
                         ::testing::Values(FinishCase{"SimpleLayoutCaptionOff", false, false, 1, 1},
                                           FinishCase{"SimpleLayoutCaptionTwiceThenPreview", false, true, 2, 2},
                                           FinishCase{"GroupLayoutCaptionOff", true, false, 1, 1},
                                           FinishCase{"GroupLayoutUntouchedPreview", true, true, 0, 2}),
                         [](const auto &aInfo) { return std::string(aInfo.param.name); });

TEST_F(WizardPages, AFieldMovedBackLeavesTheGroupsAndThreeGroupsAtMost)
{
    // The result of run is ignored, because this script leaves the dialog open and so ends in a
    // cancel. All checks are made while the dialog is up.
    run([](TppReportWizardDialog *d, TppReportWizard *w) {
        w->MoveFields(true, true);
        w->ChangePage(1);
        mark(d->lbxGroupFieldsAvailable, {QStringLiteral("Name"), QStringLiteral("City"), QStringLiteral("Country")});
        w->MoveGroupFields(true);
        EXPECT_EQ(w->GroupFields().count(), 3);
        EXPECT_FALSE(d->spbAddGroup->isEnabled());
        mark(d->lbxGroupFields, {QStringLiteral("City")});
        // Taking out City moves Country from index 2 to 1, and its GroupOrder has to follow, so
        // the order numbers run from 0 without a gap.
        w->MoveGroupFields(false);
        EXPECT_TRUE(d->spbAddGroup->isEnabled());
        EXPECT_EQ(static_cast<TppField *>(w->GroupFields().object(1))->FieldAlias(), QStringLiteral("Country"));
        EXPECT_EQ(static_cast<TppField *>(w->GroupFields().object(1))->GroupOrder(), 1);
        // Back on page 0 Country leaves the selection: it is no group field any more.
        w->ChangePage(-1);
        mark(d->lbxFieldsSelected, {QStringLiteral("Country")});
        // Only the marked field goes back. Losing its place among the selected fields also removes
        // it from the group fields, since a group may use only a selected field.
        w->MoveFields(false, false);
        EXPECT_EQ(w->GroupFields().indexOf(QStringLiteral("Country")), -1);
        EXPECT_EQ(w->SelectedFields().count(), 2);
    });
}

TEST_F(WizardPages, GenerationMakesTheBandsAReportLacksAndShrinksWideFieldsToTheRow)
{
    // A report handed back with its detail band only.
    header->free();
    footer->free();
    // Cleared so that the fixture holds no pointers to the bands just freed.
    header = footer = nullptr;
    // A narrow page: three fields of the table's display width do not fit side by side.
    report->PrinterSetup()->PageDef()->setmmWidth(150000);
    QList<TppField *> fields;
    for (int i = 0; i < pipeline->GetFieldCount(); ++i)
        fields << pipeline->GetField(i);
    // Generate is used without the dialog here. It works on the report and choices stored
    // beforehand, so SetReport and SetChoices come first. The arguments are the fields, the group
    // fields, the layout, the orientation (0 portrait, 1 landscape) and the style.
    wizard->SetReport(report);
    wizard->SetChoices(fields, {}, rlTabular, 0, rsCorporate);
    wizard->Generate();
    ASSERT_NE(report->GetHeaderBand(), nullptr);
    ASSERT_NE(report->GetFooterBand(), nullptr);
    ASSERT_NE(report->GetTitleBand(), nullptr);
    TppBand *detailBand = report->GetDetailBand();
    int right = 0;
    // -1 marks that no component has been seen yet. From the second one on, each top is compared
    // with the one before it, so a single wrapped field breaks the row.
    int top = -1;
    for (int i = 0; i < detailBand->ObjectCount(); ++i) {
        TppComponent *c = detailBand->Objects(i);
        right = std::max(right, c->spLeft() + c->spWidth());
        if (top >= 0) {
            EXPECT_EQ(c->spTop(), top) << "one row";
        }
        top = c->spTop();
    }
    EXPECT_LE(right, detailBand->spWidth());
    EXPECT_TRUE(report->Modified());

    // Without shrinking the fields wrap into further rows, labels moving down with them.
    TppReport *second = vcl::make<TppReport>(form);
    second->PrinterSetup()->PageDef()->setmmWidth(150000);
    second->CreateDefaultBands();
    // The same wizard is used again: its choices remain from SetChoices, and only the target
    // report and the width adjustment change. A second Generate must therefore not depend on the
    // first report.
    wizard->SetReport(second);
    wizard->AdjustFieldWidth = false;
    wizard->Generate();
    QSet<int> tops;
    for (int i = 0; i < second->GetDetailBand()->ObjectCount(); ++i) {
        TppComponent *c = second->GetDetailBand()->Objects(i);
        tops << c->spTop();
    }
    // More than one distinct top means that at least one field went to a further row, which the
    // loop above ruled out for the adjusted report.
    EXPECT_GT(tops.size(), 1);
}

TEST_F(WizardPages, SoftGrayPutsASilverShapeBehindTheTitleAndFooterAndTheTemplateKeepsIt)
{
    QList<TppField *> fields;
    for (int i = 0; i < pipeline->GetFieldCount(); ++i)
        fields << pipeline->GetField(i);
    wizard->SetReport(report);
    wizard->SetChoices(fields, {}, rlTabular, 0, rsSoftGray);
    wizard->Generate();
    // The cast gives both list elements the type TppBand pointer, without which the braced list
    // has no single type.
    for (TppBand *band : {static_cast<TppBand *>(report->GetTitleBand()), report->GetFooterBand()}) {
        ASSERT_GT(band->ObjectCount(), 1);
        // Objects are drawn in index order, so the shape has to be at index 0 to lie behind the
        // texts. It must also cover the band fully in width and height.
        TppComponent *back = band->Objects(0);
        EXPECT_TRUE(ppIsClassNamed(back, "TppShape"));
        EXPECT_EQ(back->spWidth(), band->spWidth());
        EXPECT_EQ(back->spHeight(), band->spHeight());
        for (int i = 1; i < band->ObjectCount(); ++i)
            if (ppIsClassNamed(band->Objects(i), "TppCustomText")) {
                // An opaque text would paint its own background over the silver shape.
                EXPECT_TRUE(band->Objects(i)->Transparent());
            }
    }
    auto *storage = static_cast<TppTemplate *>(report->Template());
    vcl::MemoryStream first;
    storage->SaveToStream(first);
    // Reads from a copy of the bytes, which starts at the beginning and leaves the first stream
    // untouched for the comparison after the second save.
    vcl::MemoryStream in(first.bytes());
    storage->LoadFromStream(in);
    vcl::MemoryStream second;
    storage->SaveToStream(second);
    // Equal bytes after saving, loading and saving again show that the shape's position, size and
    // order went through the template unchanged.
    EXPECT_EQ(first.bytes(), second.bytes());
    EXPECT_TRUE(ppIsClassNamed(report->GetTitleBand()->Objects(0), "TppShape"));
}

TEST_F(WizardPages, BlockBoxesShareTheirEdgesHalfwayBetweenTheFields)
{
    QList<TppField *> fields;
    for (int i = 0; i < pipeline->GetFieldCount(); ++i)
        fields << pipeline->GetField(i);
    wizard->SetReport(report);
    wizard->SetChoices(fields, {}, rlBlock, 0, rsCorporate);
    wizard->Generate();
    TppBand *band = report->GetDetailBand();
    QList<TppComponent *> texts;
    QList<TppComponent *> boxes;
    // The block layout adds one box per field to the detail band, so the objects are split by
    // class into two lists of three.
    for (int i = 0; i < band->ObjectCount(); ++i)
        (ppIsClassNamed(band->Objects(i), "TppShape") ? boxes : texts) << band->Objects(i);
    ASSERT_EQ(texts.size(), 3);
    ASSERT_EQ(boxes.size(), 3);
    // Both lists are sorted from left to right so that the same index means the same field,
    // whatever order the objects have in the band.
    std::sort(boxes.begin(), boxes.end(), [](auto *a, auto *b) { return a->spLeft() < b->spLeft(); });
    std::sort(texts.begin(), texts.end(), [](auto *a, auto *b) { return a->spLeft() < b->spLeft(); });
    EXPECT_EQ(boxes[0]->spLeft(), 2);
    const int right0 = texts[0]->spLeft() + texts[0]->spWidth();
    // Integer division rounds the half gap down: with a text ending at 100 and the next starting
    // at 109 the edge is 100 + 9 / 2 = 104.
    const int edge = right0 + (texts[1]->spLeft() - right0) / 2;
    // The last pixel column of one box is the first column of the next. This overlap of one pixel
    // lets neighbouring boxes share a single line instead of showing two side by side.
    EXPECT_EQ(boxes[0]->spLeft() + boxes[0]->spWidth() - 1, edge);
    EXPECT_EQ(boxes[1]->spLeft(), edge);
    EXPECT_EQ(boxes[0]->spTop(), texts[0]->spTop() - 2);
    // (The box's height was taken before the style's font set the text's own height.)
    EXPECT_GE(boxes[0]->spHeight(), texts[0]->spHeight() + 4);
}

TEST_F(WizardPages, SteppedIndentsGroupFieldsInTheirHeadersWithoutLabelsVerticalStacksLabelsLeft)
{
    TppField *name = pipeline->GetField(0);
    TppField *city = pipeline->GetField(1);
    TppField *country = pipeline->GetField(2);
    wizard->SetReport(report);
    // The second list gives the nesting from the outside in, independent of the field order:
    // Country becomes group 0 and City group 1, although City comes first among the fields.
    wizard->SetChoices({name, city, country}, {country, city}, rlStepped, 0, rsCorporate);
    wizard->Generate();
    ASSERT_EQ(report->GroupCount(), 2);
    TppBand *outer = report->Groups(0)->HeaderBand();
    TppBand *inner = report->Groups(1)->HeaderBand();
    // Returns the first data text in the band, passing over labels and decorations, or null when
    // there is none.
    auto only = [](TppBand *aBand) -> TppComponent * {
        for (int i = 0; i < aBand->ObjectCount(); ++i)
            if (dynamic_cast<TppDBText *>(aBand->Objects(i)))
                return aBand->Objects(i);
        return nullptr;
    };
    ASSERT_NE(only(outer), nullptr);
    ASSERT_NE(only(inner), nullptr);
    EXPECT_EQ(only(outer)->DataField(), QStringLiteral("Country"));
    EXPECT_EQ(only(outer)->spLeft(), 5);
    // Each group level moves 20 to the right: 5 for Country, 5 + 20 = 25 for City. The detail text
    // checked below lines up with the innermost group at 25 and is not moved a further step.
    EXPECT_EQ(only(inner)->spLeft(), 25);
    EXPECT_EQ(only(inner)->spTop(), 2);
    TppComponent *detailText = only(report->GetDetailBand());
    ASSERT_NE(detailText, nullptr);
    EXPECT_EQ(detailText->spLeft(), 25);
    QStringList captions;
    for (int i = 0; i < report->GetHeaderBand()->ObjectCount(); ++i)
        if (auto *label = dynamic_cast<TppLabel *>(report->GetHeaderBand()->Objects(i)))
            captions << label->GetCaption();
    // Country and City stand in their group headers without a label, so Name alone gets one.
    EXPECT_EQ(captions, QStringList{QStringLiteral("Name")});

    // A fresh report, so the groups and bands made for the stepped layout cannot influence the
    // vertical one.
    TppReport *second = vcl::make<TppReport>(form);
    second->CreateDefaultBands();
    wizard->SetReport(second);
    wizard->SetChoices({name, city}, {}, rlVertical, 1, rsBold);
    wizard->Generate();
    EXPECT_EQ(second->PrinterSetup()->Orientation(), poLandscape);
    TppBand *d = second->GetDetailBand();
    int labelWidth = 0;
    QList<int> labelTops, textTops;
    for (int i = 0; i < d->ObjectCount(); ++i) {
        TppComponent *c = d->Objects(i);
        if (dynamic_cast<TppLabel *>(c)) {
            EXPECT_EQ(c->spLeft(), 5);
            labelWidth = std::max(labelWidth, c->spWidth());
            labelTops << c->spTop();
        } else if (dynamic_cast<TppDBText *>(c)) {
            textTops << c->spTop();
        }
    }
    // Compares the tops pairwise in object order, so each label must share the row of its own
    // field.
    EXPECT_EQ(labelTops, textTops);
    ASSERT_EQ(textTops.size(), 2);
    EXPECT_EQ(textTops[0], 10);
    // Needs a second pass because the widest label is known only after the first. All texts start
    // in one column: the label's left of 5, the widest label, and a gap of 5, so a width of 40
    // would give 50.
    for (int i = 0; i < d->ObjectCount(); ++i)
        if (dynamic_cast<TppDBText *>(d->Objects(i))) {
            EXPECT_EQ(d->Objects(i)->spLeft(), labelWidth + 10);
        }
}
