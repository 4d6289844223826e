// tests/components/ppCtrls_DesignTest.cpp
// What the designer sees of texts: their design painting, their popup items, the DB text's display
// format and reset group dialogs, and measuring without fixed metrics. Also a header band of the
// report's own kinds printing a label and a DB text.
#include "components/ppCtrls.h"

#include "core/ppBandKinds.h"
#include "core/ppForms.h"
#include "core/ppGroup.h"
#include "core/ppPopupMenus.h"
#include "core/ppPrintr.h"
#include "core/ppUtils.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/StringList.h"
#include "tests/components/ComponentFixture.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QImage>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

using namespace comptest;

namespace {

// ---- dialogs -------------------------------------------------------------------------------------------------

std::function<void(TppForm *)> g_script;

// The script waits for the event loop through a zero timer, because showEvent runs before the
// dialog's modal loop does. With aDialog as the timer's context, a dialog destroyed first takes
// the pending call with it.
void runScript(TppForm *aDialog)
{
    QTimer::singleShot(0, aDialog, [aDialog] {
        if (g_script)
            g_script(aDialog);
        // A script that only edits fields leaves mrNone, and the dialog then closes as if OK were
        // pressed. A result the script set itself, such as mrCancel, is kept. With no script at
        // all the dialog still closes, so a test cannot hang on it.
        if (aDialog->modalResult() == vcl::mrNone)
            aDialog->setModalResult(vcl::mrOk);
    });
}

// Stands in for the format dialog. What the component passes in lands in public fields, and what
// the script leaves there is what the getters hand back.
class TstFormatDialog : public TppCustomFormatDialog
{
    VCL_CLASS(TstFormatDialog, TppCustomFormatDialog)
public:
    QString GetFormat() const override { return format; }
    vcl::StringList &GetFormatList() override { return formats; }
    void SetFormat(const QString &aFormat) override { format = aFormat; }
    // The cast only drops const to fit the parameter type of assign.
    void SetFormatList(const vcl::StringList &aList) override { formats.assign(const_cast<vcl::StringList *>(&aList)); }
    QString format;
    vcl::StringList formats;

protected:
    void showEvent(QShowEvent *event) override
    {
        inherited::showEvent(event);
        runScript(this);
    }
};
VCL_DEFINE_CLASS_NAMED(TstFormatDialog, "TCompTestFormatDialog")

class TstDBTextDialog : public TppCustomDBTextDialog
{
    VCL_CLASS(TstDBTextDialog, TppCustomDBTextDialog)
public:
    // The names arrive in group order, so a position in this list is what ResetGroupIndex refers
    // to.
    void SetGroupNames(const vcl::StringList &aNames) override { names.assign(const_cast<vcl::StringList *>(&aNames)); }
    vcl::StringList &GetGroupNames() override { return names; }
    vcl::StringList names;

protected:
    void showEvent(QShowEvent *event) override
    {
        inherited::showEvent(event);
        runScript(this);
    }
};
VCL_DEFINE_CLASS_NAMED(TstDBTextDialog, "TCompTestDBTextDialog")

class DesignFixture : public ReportFixture
{
protected:
    // The classes registered so far are read before the test dialogs replace them; read
    // afterwards, they would be the test dialogs themselves and TearDown could not put the old
    // ones back.
    void SetUp() override
    {
        ReportFixture::SetUp();
        m_formatClass = ppGetFormClass(TppCustomFormatDialog::staticClassInfo());
        m_dbTextClass = ppGetFormClass(TppCustomDBTextDialog::staticClassInfo());
        ppRegisterFormClass(TppCustomFormatDialog::staticClassInfo(), TstFormatDialog::staticClassInfo());
        ppRegisterFormClass(TppCustomDBTextDialog::staticClassInfo(), TstDBTextDialog::staticClassInfo());
    }
    void TearDown() override
    {
        // Scripts capture locals of the test by reference, so none may outlive the test that set
        // it.
        g_script = nullptr;
        restore(TppCustomFormatDialog::staticClassInfo(), m_formatClass);
        restore(TppCustomDBTextDialog::staticClassInfo(), m_dbTextClass);
        ReportFixture::TearDown();
    }

private:
    // A null aPrevious means nothing was registered under the key before the test, so the entry is
    // removed instead of being replaced.
    static void restore(const vcl::ClassInfo &aKey, const vcl::ClassInfo *aPrevious)
    {
        if (aPrevious)
            ppRegisterFormClass(aKey, *aPrevious);
        else
            ppUnRegisterFormClass(&aKey);
    }
    const vcl::ClassInfo *m_formatClass = nullptr;
    const vcl::ClassInfo *m_dbTextClass = nullptr;
};

// Two runs of the same dialog: the first script notes what it was given, changes the format and is
// accepted by default; the second changes the format too but cancels.
TEST_F(DesignFixture, TheFormatDialogOffersTheFieldTypesFormatsAndSetsTheChosenOne)
{
    OrdersDatabase db(form);
    TppDBPipeline *pipeline = db.pipeline(QStringLiteral("ppDBPipeline1"));
    auto *text = add<TppDBText>(QStringLiteral("ppDBText1"));
    text->SetDataPipeline(pipeline);
    text->SetDataField(QStringLiteral("amount"));
    text->SetDisplayFormat(QStringLiteral("0.0"));
    QString shownFormat;
    QStringList offered;
    g_script = [&](TppForm *aDialog) {
        auto *dialog = static_cast<TstFormatDialog *>(aDialog);
        shownFormat = dialog->format;
        offered = dialog->formats.toStringList();
        dialog->format = QStringLiteral("#,0.00");
    };
    text->ShowFormatDialog();
    EXPECT_EQ(shownFormat, QStringLiteral("0.0"));
    // The expected list is asked for directly with dtDouble, the type the amount field is expected
    // to have, so the test does not repeat the formats themselves.
    vcl::StringList expected;
    ppGetDisplayFormats(dtDouble, &expected);
    EXPECT_EQ(offered, expected.toStringList());
    // Two empty lists would also compare equal, so the list must hold something.
    EXPECT_FALSE(offered.isEmpty());
    EXPECT_EQ(text->DisplayFormat(), QStringLiteral("#,0.00"));

    g_script = [](TppForm *aDialog) {
        static_cast<TstFormatDialog *>(aDialog)->format = QStringLiteral("x");
        // Set inside the script, this is already in place when runScript looks for mrNone, so OK
        // does not override it.
        aDialog->setModalResult(vcl::mrCancel);
    };
    text->ShowFormatDialog();
    EXPECT_EQ(text->DisplayFormat(), QStringLiteral("#,0.00")) << "cancel keeps the format";
}

// Positions count from 0 in the order the groups joined the report. The second group shows as
// index 1, choosing 0 gives the first, and 5 lies past the two groups and clears the reset group.
TEST_F(DesignFixture, TheResetGroupDialogChoosesAGroupByPositionAndNoneOutsideThem)
{
    auto *text = add<TppDBText>(QStringLiteral("ppDBText1"));
    QList<TppGroup *> groups;
    for (int i = 1; i <= 2; ++i) {
        groups.append(vcl::make<TppGroup>(form));
        groups.last()->setName(QStringLiteral("ppGroup%1").arg(i));
        groups.last()->SetReport(report);
    }
    text->SetResetGroup(groups[1]);
    // Starts away from the expected 1, so a script that never ran fails the check below.
    int shownIndex = -2;
    QStringList names;
    g_script = [&](TppForm *aDialog) {
        auto *dialog = static_cast<TstDBTextDialog *>(aDialog);
        shownIndex = dialog->ResetGroupIndex;
        names = dialog->names.toStringList();
        dialog->ResetGroupIndex = 0;
    };
    text->ShowResetGroupDialog();
    EXPECT_EQ(shownIndex, 1);
    EXPECT_EQ(names, (QStringList{groups[0]->Description(), groups[1]->Description()}));
    EXPECT_EQ(text->ResetGroup(), groups[0]);

    g_script = [](TppForm *aDialog) { static_cast<TstDBTextDialog *>(aDialog)->ResetGroupIndex = 5; };
    text->ShowResetGroupDialog();
    EXPECT_EQ(text->ResetGroup(), nullptr);
}

// ---- design ---------------------------------------------------------------------------------------------------

TEST_F(ReportFixture, PopupMenusOfferTheTextAndDBTextSwitches)
{
    auto *text = add<TppDBText>(QStringLiteral("ppDBText1"));
    // CreatePopupMenu takes the pointer by reference and fills it; the test then owns the menu and
    // frees it at the end.
    TppPopupMenu *menu = nullptr;
    text->CreatePopupMenu(menu);
    ASSERT_NE(menu, nullptr);
    for (const char *name : {"AutoSize", "ReprintOnOverFlow", "ShiftWithParent", "Transparent", "WordWrap",
                             "BlankWhenZero", "DisplayFormat", "ReprintOnSubsequent", "ResetGroup",
                             "SuppressRepeatedValues", "Position", "Visible"})
        EXPECT_NE(menu->FindItem(QLatin1String(name)), nullptr) << name;
    EXPECT_EQ(menu->FindItem(QStringLiteral("BlankWhenZero"))->Caption(), QStringLiteral("零值为空(&L)"));
    text->UpdatePopupMenu(menu);
    // The click goes through the item's own handler, so this checks the path from menu to property
    // and not just that the item exists.
    menu->FindItem(QStringLiteral("BlankWhenZero"))->Click();
    EXPECT_TRUE(text->BlankWhenZero()) << "a Boolean item toggles its property";
    menu->free();
}

TEST_F(ReportFixture, TheDesignPaintingFillsFramesAndDrawsTheCaption)
{
    auto *label = add<TppLabel>(QStringLiteral("ppLabel1"));
    // With automatic sizing on, setting the caption could change the 80 × 20 box whose corner
    // pixels are checked below.
    label->SetAutoSizeValue(false);
    label->SetspBounds(0, 0, 80, 20);
    label->setCaption(QStringLiteral("WWWW"));
    label->SetColor(vcl::clYellow);
    QImage image(80, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    vcl::Canvas canvas;
    canvas.setDevice(&image, vcl::imageDeviceCaps(image));
    label->PaintDesignControl(canvas);
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black)) << "the frame";
    EXPECT_EQ(image.pixelColor(79, 19), QColor(Qt::black));
    // One pixel in from the frame at the bottom right, a spot the caption at the other end leaves
    // free.
    EXPECT_EQ(image.pixelColor(78, 18), QColor(Qt::yellow)) << "the fill";
    // The loops run over x 1 to 78 and y 1 to 18 and so leave out the black frame. The yellow fill
    // has a lightness of 127 and stays above the limit of 100, so only the caption's pixels count.
    int dark = 0;
    for (int x = 1; x < 79; ++x)
        for (int y = 1; y < 19; ++y)
            if (image.pixelColor(x, y).lightness() < 100)
                ++dark;
    EXPECT_GT(dark, 10) << "the caption";

    label->SetTransparent(true);
    label->Font()->setColor(vcl::clWhite);
    EXPECT_FALSE(label->UseDesignBitmap()) << "white text on nothing paints straight onto the band";
}

TEST_F(ReportFixture, WithoutFixedMetricsTextsMeasureOnTheDevice)
{
    // The measuring function is global to the program. The last line of the test puts the
    // fixture's own back, and the checks between are EXPECTs, which do not return early and skip
    // it.
    ppSetCaptionMeasure(nullptr);
    auto *label = add<TppLabel>(QStringLiteral("ppLabel1"));
    label->setCaption(QStringLiteral("W"));
    const int narrow = label->mmWidth();
    label->setCaption(QStringLiteral("WWWWWWWWWW"));
    EXPECT_GT(narrow, 0);
    // Ten letters should be about ten times as wide as one; asking for more than five leaves room
    // for rounding and for any fixed margin in the single letter's width.
    EXPECT_GT(label->mmWidth(), 5 * narrow);
    EXPECT_GT(label->mmHeight(), 0);
    ppSetCaptionMeasure(&measure);
}

// ---- the report's own bands -----------------------------------------------------------------------------

TEST_F(ReportFixture, AHeaderBandOfTheReportPrintsItsLabelAndDBText)
{
    OrdersDatabase db(form);
    TppDBPipeline *pipeline = db.pipeline(QStringLiteral("ppDBPipeline1"));
    auto *header = vcl::make<TppHeaderBand>(form);
    header->setName(QStringLiteral("ppHeaderBand1"));
    header->SetReport(report);
    header->SetmmHeight(10000);
    auto *label = add<TppLabel>(QStringLiteral("ppLabel1"), header);
    label->SetAutoSizeValue(false);
    label->SetmmBounds(1000, 2000, 30000, 4000);
    label->setCaption(QStringLiteral("客户名称"));
    auto *text = add<TppDBText>(QStringLiteral("ppDBText1"), header);
    text->SetmmBounds(40000, 2000, 30000, 4000);
    text->SetDataPipeline(pipeline);
    text->SetDataField(QStringLiteral("customer"));
    // First and two steps lead to the third order, whose customer is the name expected below.
    pipeline->First();
    pipeline->Next();
    pipeline->Next();

    Printing printing(report);
    header->Init();
    // The area's left and top, 6350 and 20000, are the offsets added to the components' positions:
    // the label at 1000, 2000 comes out at 7350, 22000 and the DB text at 40000 comes out at
    // 46350.
    engine()->SetPrintArea(6350, 20000, 203550, 250000);
    startPage(2);
    // As the engine's page loop has it: the header's occasion on, the page being drawn.
    engine()->IncludePrintingBands(header->GetPrintOccasions());
    header->SetDrawPage(true);
    header->Generate();
    ASSERT_EQ(texts().size(), 2);
    EXPECT_EQ(texts()[0]->Text(), QStringLiteral("客户名称"));
    EXPECT_EQ(QRect(texts()[0]->Left(), texts()[0]->Top(), texts()[0]->Width(), texts()[0]->Height()),
              QRect(7350, 22000, 30000, 4000));
    EXPECT_EQ(texts()[1]->Text(), QStringLiteral("北方公司"));
    EXPECT_EQ(texts()[1]->Left(), 46350);
}

} // namespace

namespace {

/// The report's printer is a fake of 600 dpi.
class OnAPrinter : public ReportFixture
{
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        vcl::FakePrinterBackend::Printer p;
        p.name = QStringLiteral("Fake");
        p.dpiX = 600;
        p.dpiY = 600;
        testsupport::installPrinters({p}, p.name);
        // With the fixture's fixed measure in place the label would never reach the printer.
        ppSetCaptionMeasure(nullptr);
    }
    // The report goes while the fake printer is still there. The list is refreshed only after the
    // backend is taken away, so that later tests do not find the fake in it.
    void TearDown() override
    {
        ppSetCaptionMeasure(&measure);
        ReportFixture::TearDown();
        vcl::setPrinterBackend(nullptr);
        ppPrinterList()->Refresh();
    }
};

TEST_F(OnAPrinter, TextsMeasureOnThePrinterInItsOwnPixels)
{
    auto *label = add<TppLabel>(QStringLiteral("ppLabel1"));
    ASSERT_NE(label->GetPrinter(), nullptr);
    // Measuring on the printer needs its device context, so the test stops here if there is none.
    ASSERT_TRUE(label->GetPrinter()->GetDC());
    label->setCaption(QStringLiteral("WWWWWWWWWW"));
    const QSize onPrinter(label->mmWidth(), label->mmHeight());
    // The same font measured on the screen: the size in millimetres is about the same, although a
    // printer pixel is a sixth of a screen pixel.
    vcl::Font font;
    font.assign(label->Font());
    // Sizes are in thousandths of a millimetre, 25400 to the inch, and the screen has 96 pixels to
    // the inch, so one pixel is about 264.6 units.
    const double screenWidth = ppGetTextWidth(&font, label->caption()) * 25400.0 / 96.0;
    const double screenHeight = ppGetTextHeight(&font, label->caption()) * 25400.0 / 96.0;
    // The margins allow for font hinting and rounding at two resolutions. Mixing up the two
    // resolutions would be wrong by a factor of 600 / 96 = 6.25, far outside them.
    EXPECT_NEAR(onPrinter.width(), screenWidth, screenWidth * 0.15);
    EXPECT_NEAR(onPrinter.height(), screenHeight, screenHeight * 0.25);
}

} // namespace
