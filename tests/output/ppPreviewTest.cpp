// tests/output/ppPreviewTest.cpp
// The preview and its window: the toolbar's places and glyph buttons, the actions of buttons,
// edits and keys, the Cancel/Close button, the texts once the language is set, the plug-in's
// registered class, and the preview window opened by the report's preview flow and closed by its
// button.
#include "output/ppPreview.h"

#include "core/ppUtils.h"
#include "platform/vcl/Application.h"
#include "tests/output/PreviewStandIns.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using namespace previewtest;

// The press goes straight to the widget, so it needs neither focus nor an active window, and
// sendEvent returns after the handler has run: its effect can be checked on the next line. The
// event carries no text, so this serves command keys such as Return or Ctrl+End, not typed
// characters.
void sendKey(QWidget *aWidget, int aKey, Qt::KeyboardModifiers aModifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, aKey, aModifiers);
    QCoreApplication::sendEvent(aWidget, &press);
}

/// A preview on a plain host widget of 600 × 400, showing the stand-in report.
class PreviewFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        report = vcl::make<TViewerTestReport>();
        host = std::make_unique<QWidget>();
        host->resize(600, 400);
        preview = TppPreviewPlugIn::CreateInstance(host.get());
        preview->SetStatusBar(&statusBar);
        // The host must be shown: isVisible() is true only when the ancestors are visible too, and
        // the auto search test relies on it.
        host->show();
        // The hook just counts, so the preview is still there for checks after a close was asked
        // for.
        preview->CloseHook = [this](TppCustomPreview *) { ++closes; };
    }
    void TearDown() override
    {
        // The preview goes before the host it was created on, and the report last, as the viewer
        // has been given a pointer to it.
        preview.reset();
        host.reset();
        report->free();
    }
    // Null when the registered preview is of another class. Registration outlasts a test, so one
    // that registers its own class has to put TppPreview back.
    TppPreview *toolbar() { return dynamic_cast<TppPreview *>(preview.get()); }
    /// As the preview window does: the viewer takes the report, the preview begins, the pages come.
    void begin()
    {
        preview->Viewer()->SetReport(report);
        preview->BeginPreview();
        report->PrintToDevices();
        // Requests made while the pages first came are dropped, so a test finds in g.requests just
        // what its own actions caused.
        g.requests.clear();
    }

    // Declared first, so it is set up before the other members and destroyed after them.
    StandInScope standIns;
    TViewerTestReport *report = nullptr;
    std::unique_ptr<QWidget> host;
    QStatusBar statusBar;
    std::unique_ptr<TppCustomPreview> preview;
    int closes = 0;
};

TEST_F(PreviewFixture, TheToolbarPlacesItsControlsAsDesigned)
{
    TppPreview *p = toolbar();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->ToolbarPanel()->height(), 26);
    EXPECT_EQ(p->PrintButton()->geometry().topLeft(), QPoint(2, 2));
    EXPECT_EQ(p->AutoSearchButton()->x(), 41);
    EXPECT_EQ(p->ZoomPanel()->geometry(), QRect(80, 0, 477, 26));
    // x() counts from each widget's parent, not from the window, so these lefts hold wherever the
    // zoom panel stands.
    const std::pair<QWidget *, int> kLefts[] = {
        {p->WholePageButton(), 0}, {p->PageWidthButton(), 23}, {p->Zoom100Button(), 46}, {p->ZoomEdit(), 92},
        {p->FirstButton(), 152},   {p->PriorButton(), 175},    {p->PageEdit(), 206},     {p->NextButton(), 251},
        {p->LastButton(), 274},    {p->CancelButton(), 343},
    };
    for (const auto &[widget, left] : kLefts)
        EXPECT_EQ(widget->x(), left) << widget->objectName().toStdString();
    EXPECT_EQ(p->CancelButton()->width(), 54);
    EXPECT_EQ(p->CancelButton()->text(), QStringLiteral("Cancel")) << "until the language is applied";
    EXPECT_FALSE(p->PrintButton()->icon().isNull());
    EXPECT_TRUE(p->WholePageButton()->isChecked());
    EXPECT_FALSE(preview->Viewer()->ScreenDevice()->Active()) << "inactive until the preview begins";
}

TEST_F(PreviewFixture, WithoutAutoSearchTheZoomControlsMoveLeft)
{
    // Off comes first, then on, so the second round also proves that the panel moves back. Without
    // the button the panel takes the button's own left, 41 instead of 80.
    for (bool autoSearch : {false, true}) {
        report->setShowAutoSearchDialog(autoSearch);
        preview->Viewer()->SetReport(report);
        preview->BeginPreview();
        EXPECT_EQ(toolbar()->AutoSearchButton()->isVisible(), autoSearch);
        EXPECT_EQ(toolbar()->ZoomPanel()->x(), autoSearch ? 80 : 41);
        EXPECT_TRUE(preview->Viewer()->ScreenDevice()->Active());
    }
}

TEST_F(PreviewFixture, PagingButtonsKeysAndThePageEdit)
{
    // Set before begin(), which already has the report produce its pages.
    report->pageCount = 5;
    begin();
    TppPreview *p = toolbar();
    EXPECT_EQ(p->PageEdit()->text(), QStringLiteral("1"));
    p->NextButton()->click();
    EXPECT_EQ(p->PageEdit()->text(), QStringLiteral("2"));
    // A plain End belongs to the edit's cursor, so the page stays 2; with Ctrl it goes to page 5,
    // and Ctrl+PageUp from there to 4.
    sendKey(p->PageEdit(), Qt::Key_End);
    EXPECT_EQ(preview->Viewer()->GetAbsolutePageNo(), 2) << "End alone does not page";
    sendKey(p->PageEdit(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(preview->Viewer()->GetAbsolutePageNo(), 5);
    sendKey(p->PageEdit(), Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(preview->Viewer()->GetAbsolutePageNo(), 4);
    p->FirstButton()->click();
    EXPECT_EQ(preview->Viewer()->GetAbsolutePageNo(), 1);
    p->PageEdit()->setText(QStringLiteral("3"));
    sendKey(p->PageEdit(), Qt::Key_Return);
    EXPECT_EQ(preview->Viewer()->GetAbsolutePageNo(), 3);
    // Emptied here so that the check below proves the empty edit asked for no page, rather than
    // asking for page 3 again.
    g.requests.clear();
    p->PageEdit()->clear();
    sendKey(p->PageEdit(), Qt::Key_Return);
    EXPECT_EQ(preview->Viewer()->GetAbsolutePageNo(), 3) << "an empty edit names no page";
    EXPECT_TRUE(g.requests.isEmpty());
    EXPECT_EQ(statusBar.currentMessage(), QStringLiteral("页数：当前页 3 / 5")) << "the last page is known by now";
}

TEST_F(PreviewFixture, TypingAZoomRaisesTheZoomButtonsAndShowsTheZoom)
{
    begin();
    TppPreview *p = toolbar();
    p->ZoomEdit()->setText(QStringLiteral("30"));
    sendKey(p->ZoomEdit(), Qt::Key_Return);
    EXPECT_EQ(preview->Viewer()->ZoomSetting(), zsPercentage);
    EXPECT_EQ(preview->Viewer()->GetCalculatedZoom(), 30);
    EXPECT_EQ(p->ZoomEdit()->text(), QStringLiteral("30 %"));
    // A typed percentage is none of the three presets, so even the button that was down before
    // must come up.
    for (QToolButton *b : {p->WholePageButton(), p->PageWidthButton(), p->Zoom100Button()})
        EXPECT_FALSE(b->isChecked());
    p->Zoom100Button()->click();
    EXPECT_EQ(preview->Viewer()->ZoomSetting(), zs100Percent);
    EXPECT_TRUE(p->Zoom100Button()->isChecked());
    EXPECT_EQ(p->ZoomEdit()->text(), QStringLiteral("100 %"));
    p->WholePageButton()->click();
    EXPECT_TRUE(p->WholePageButton()->isChecked());
    EXPECT_FALSE(p->Zoom100Button()->isChecked());
    p->ZoomEdit()->clear();
    // Enter is the keypad's key and has another Qt key code than Return; both must apply the edit.
    sendKey(p->ZoomEdit(), Qt::Key_Enter);
    EXPECT_EQ(preview->Viewer()->ZoomPercentage(), 100) << "no number is 100 %";
}

TEST_F(PreviewFixture, TheZoomEditShowsAWholeZoom)
{
    begin();
    TppPreview *p = toolbar();
    for (const char *typed : {"250", "100"}) {
        // A real click and real keystrokes, not setText(), leave the cursor and the scroll
        // position as a user's typing would. selectAll() makes the typed digits replace the old
        // zoom.
        QTest::mouseClick(p->ZoomEdit(), Qt::LeftButton);
        p->ZoomEdit()->selectAll();
        QTest::keyClicks(p->ZoomEdit(), QString::fromLatin1(typed));
        sendKey(p->ZoomEdit(), Qt::Key_Return);
        ASSERT_EQ(p->ZoomEdit()->text(), QString::fromLatin1(typed) + QStringLiteral(" %"));
        // Painted with the cursor at its end, the edit still shows the zoom's first digit.
        p->ZoomEdit()->end(false);
        // QLineEdit works out its horizontal scroll when it paints, so without the grab the next
        // check could read an old position.
        p->ZoomEdit()->grab();
        // The character under a point 4 pixels from the left edge is the first one as long as the
        // text is not scrolled; a scrolled edit would answer a higher position.
        EXPECT_EQ(p->ZoomEdit()->cursorPositionAt(QPoint(4, p->ZoomEdit()->height() / 2)), 0) << typed;
    }
    // QRect::right() is left + width - 1: with the edit at 92 and the button at 152, the edit may
    // be at most 61 pixels wide.
    EXPECT_LE(p->ZoomEdit()->geometry().right(), p->FirstButton()->x());
}

TEST_F(PreviewFixture, CancelClosesWhenNoJobRunsAndNamesItselfClose)
{
    begin();
    TppPreview *p = toolbar();
    EXPECT_EQ(p->CancelButton()->text(), ppLoadStr(6));
    EXPECT_TRUE(p->PageEdit()->isEnabled());
    p->CancelButton()->click();
    EXPECT_EQ(closes, 1);
}

TEST_F(PreviewFixture, WhileAJobRunsTheEditsRestAndCancelCancels)
{
    report->pageCount = 4;
    // The steps of begin() are written out because the handler has to be set after BeginPreview()
    // and before the pages come.
    preview->Viewer()->SetReport(report);
    preview->BeginPreview();
    TppPreview *p = toolbar();
    bool sawBusy = false;
    preview->Viewer()->ScreenDevice()->OnPageReceive = [&](TppDevice *, TppPage *aPage) {
        if (aPage->AbsolutePageNo() != 1)
            return;
        // The handler runs inside PrintToDevices(), so what it sees of the busy state is kept in a
        // flag and checked after the job. The flag also stays false if page 1 never arrives.
        sawBusy = !p->PageEdit()->isEnabled() && p->CancelButton()->text() == ppLoadStr(5) &&
                  statusBar.currentMessage() == ppLoadStr(2);
        p->CancelButton()->click();
    };
    report->PrintToDevices();
    EXPECT_TRUE(sawBusy);
    // The same button closes the preview when it is idle; pressed during the job it must cancel
    // and nothing more.
    EXPECT_EQ(closes, 0);
    EXPECT_TRUE(report->JobCancelled());
    // The page on show had arrived: the job ended for the preview, which is not left busy.
    EXPECT_FALSE(preview->Viewer()->IsBusy());
    // The report still answers that its job was cancelled, but the screen device must have dropped
    // its own cancelled state.
    EXPECT_FALSE(preview->Viewer()->ScreenDevice()->Cancelled());
    EXPECT_EQ(preview->Viewer()->GetAbsolutePageNo(), 1);
    EXPECT_TRUE(p->PageEdit()->isEnabled());
    EXPECT_EQ(p->CancelButton()->text(), ppLoadStr(6));
}

TEST_F(PreviewFixture, TheLanguageSetsTheHintsAndTheCloseCaption)
{
    preview->LanguageChanged();
    TppPreview *p = toolbar();
    EXPECT_EQ(p->PrintButton()->toolTip(), ppLoadStr(22));
    EXPECT_EQ(p->NextButton()->toolTip(), ppLoadStr(15));
    EXPECT_EQ(p->AutoSearchButton()->toolTip(), ppLoadStr(1021));
    EXPECT_EQ(p->CancelButton()->text(), QStringLiteral("关闭"));
    // The width follows the caption: its text width plus 30 pixels, in place of the designed 54.
    EXPECT_EQ(p->CancelButton()->width(), ppGetTextWidth(nullptr, QStringLiteral("关闭")) + 30);
    // In the designer the idle button keeps the cancel caption instead of the close one.
    preview->Viewer()->SetInDesigner(true);
    preview->LanguageChanged();
    EXPECT_EQ(p->CancelButton()->text(), QStringLiteral("取消"));
}

TEST_F(PreviewFixture, PrintFiresItsHooksAroundThePrintAlsoWhenItFails)
{
    begin();
    QStringList log;
    preview->BeforePrintHook = [&](TppCustomPreview *) { log << QStringLiteral("before"); };
    preview->AfterPrintHook = [&](TppCustomPreview *) { log << QStringLiteral("after"); };
    toolbar()->PrintButton()->click();
    EXPECT_EQ(g.printed, 3);
    g.failPrint = true;
    // Called directly and not by a click, because Qt does not support exceptions passing through
    // its signal delivery. The error must reach the caller, and the log still has to end with a
    // second "after".
    EXPECT_THROW(preview->PerformAction(0, nullptr), EPrintError);
    EXPECT_EQ(log, (QStringList{"before", "after", "before", "after"}));
}

/// A preview class of the host's choosing, made through the plug-in.
class TMarkedPreview : public TppCustomPreview
{
};

TEST(PreviewPlugIn, MakesTheRegisteredClassAndTheToolbarPreviewByDefault)
{
    QWidget host;
    // The returned pointer is a temporary, so each preview is destroyed at the end of its
    // statement, before the next one is made on the same host.
    EXPECT_NE(dynamic_cast<TppPreview *>(TppPreviewPlugIn::CreateInstance(&host).get()), nullptr);
    TppPreviewPlugIn::Register<TMarkedPreview>();
    EXPECT_NE(dynamic_cast<TMarkedPreview *>(TppPreviewPlugIn::CreateInstance(&host).get()), nullptr);
    TppPreviewPlugIn::UnRegister();
    EXPECT_NE(dynamic_cast<TppPreview *>(TppPreviewPlugIn::CreateInstance(&host).get()), nullptr);
    // The registration is shared by the whole test program, so the class the other tests expect is
    // put back.
    TppPreviewPlugIn::Register<TppPreview>();
}

// ---- the preview window -------------------------------------------------------------------------

TEST(PrintPreview, IsTheRegisteredPreviewerWithItsCaptionAndLanguage)
{
    // The form is asked for by its base class; which class comes back depends on what is
    // registered for it.
    auto *form = ppMakeForm<TppCustomPreviewer>(nullptr);
    ASSERT_NE(dynamic_cast<TppPrintPreview *>(form), nullptr);
    EXPECT_EQ(form->caption(), QStringLiteral("Print Preview"));
    EXPECT_EQ(form->size(), QSize(547, 323));
    ASSERT_NE(form->GetViewer(), nullptr);
    // Until a language is set the window has its English caption; the call must change the window
    // and the toolbar inside it alike.
    form->SetLanguageIndex(0);
    EXPECT_EQ(form->caption(), QStringLiteral("打印预览"));
    auto *p = dynamic_cast<TppPreview *>(static_cast<TppPrintPreview *>(form)->Preview());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->CancelButton()->text(), QStringLiteral("关闭"));
    form->free();
}

TEST(PrintPreview, PagingKeysReachTheWindow)
{
    StandInScope standIns;
    auto *report = vcl::make<TViewerTestReport>();
    auto *form = ppMakeForm<TppCustomPreviewer>(report);
    form->SetReport(report);
    form->Init();
    report->PrintToDevices();
    // The key goes to the window itself and not to the page edit, so the window has to hand it on
    // to its preview.
    sendKey(form, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(form->GetViewer()->GetAbsolutePageNo(), 3);
    sendKey(form, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(form->GetViewer()->GetAbsolutePageNo(), 1);
    form->free();
    report->free();
}

TEST(PrintPreview, TheReportsPreviewShowsPagesAndCloseFreesTheWindow)
{
    StandInScope standIns;
    auto *report = vcl::make<TViewerTestReport>();
    report->SetDeviceType(QStringLiteral("Screen"));
    int shownPage = 0;
    QString status;
    // The user waits for the first page, then presses Close. The timers live in the test, so
    // none of them fires after it.
    QTimer user;
    user.setInterval(5);
    // Print() does not return while the modal window is open, so the user's part is played by a
    // timer. It polls every 5 ms and does nothing until the window exists, page 1 is on show and
    // the job has ended.
    QObject::connect(&user, &QTimer::timeout, [&] {
        auto *form = dynamic_cast<TppPrintPreview *>(report->PreviewForm());
        if (!form)
            return;
        TppViewer *viewer = form->GetViewer();
        if (viewer->GetAbsolutePageNo() != 1 || viewer->IsBusy())
            return;
        // Stopped before the click, so it cannot fire again while the window closes.
        user.stop();
        shownPage = viewer->GetAbsolutePageNo();
        status = form->StatusBar()->currentMessage();
        dynamic_cast<TppPreview *>(form->Preview())->CancelButton()->click();
    });
    // If the button is never pressed, this ends the modal window after 5 seconds instead of
    // letting the test hang; shownPage is then still 0 and the check fails.
    QTimer failSafe;
    failSafe.setSingleShot(true);
    QObject::connect(&failSafe, &QTimer::timeout, [&] {
        if (auto *f = dynamic_cast<vcl::Form *>(report->PreviewForm()))
            f->setModalResult(vcl::mrCancel);
    });
    user.start();
    failSafe.start(5000);
    report->Print();
    EXPECT_EQ(shownPage, 1);
    EXPECT_EQ(status, ppLoadStr(18) + QStringLiteral(" 1"));
    EXPECT_EQ(report->PreviewForm(), nullptr);
    EXPECT_FALSE(report->Producing());
    report->free();
}

// A window that is not modal can be closed while its pages are being made (the status texts let
// the close in): the job is cancelled and the window goes once the job has ended, never under it.
TEST(PrintPreview, ClosingAModelessPreviewDuringItsJobCancelsAndFreesItAfterwards)
{
    StandInScope standIns;
    auto *report = vcl::make<TViewerTestReport>();
    report->SetDeviceType(QStringLiteral("Screen"));
    report->setModalPreview(false);
    bool closedDuringJob = false;
    // This event comes when the window exists but no page has been made, which is the moment to
    // hook its screen device.
    report->OnPreviewFormCreate.bind([&](vcl::Object *) {
        auto *form = dynamic_cast<TppPrintPreview *>(report->PreviewForm());
        ASSERT_NE(form, nullptr);
        // The form is captured by value because the outer handler's local is gone by the time a
        // page arrives.
        form->GetViewer()->ScreenDevice()->OnPageReceive = [form, &closedDuringJob](TppDevice *aDevice, TppPage *) {
            // A page may still arrive after the close, and the window must be closed just once.
            if (closedDuringJob)
                return;
            closedDuringJob = aDevice->Busy();
            form->closeForm();
        };
    });
    report->Print();
    EXPECT_TRUE(closedDuringJob);
    EXPECT_TRUE(report->JobCancelled());
    // The window is freed from the event loop, not inside Print(), so events are processed for up
    // to 20 rounds, stopping as soon as the report has no preview form.
    for (int i = 0; i < 20 && report->PreviewForm(); ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(report->PreviewForm(), nullptr);
    EXPECT_FALSE(report->Producing());
    report->free();
}

} // namespace
