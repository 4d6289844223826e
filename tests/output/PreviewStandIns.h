// tests/output/PreviewStandIns.h
#pragma once
// A small report that publishes hand-made pages and a printer device that counts what it prints:
// what the viewer and preview tests drive while the page engine is not part of the test.
#include "core/ppDevice.h"
#include "core/ppPrintr.h"
#include "core/ppProd.h"
#include "output/ppDrwCmd.h"
#include "output/ppViewr.h"
#include "tests/output/OutputTestSupport.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace previewtest {

struct Log
{
    QStringList requests;  // "setting:page" of each request the report received
    int clicks = 0;
    bool redrawOnClick = false;
    bool failPrint = false;
    int printed = 0;
    int autoSearchDialogs = 0;
};
extern Log g;

/// Makes `pageCount` pages for each request, each with a text and, on page 1, a clickable box.
/// Prints without the print and cancel dialogs.
class TViewerTestReport : public outputtest::TOutputTestReport
{
    VCL_CLASS(TViewerTestReport, outputtest::TOutputTestReport)
public:
    void create(vcl::Component *aOwner) override
    {
        inherited::create(aOwner);
        setShowPrintDialog(false);
        setShowCancelDialog(false);
        documentName = QStringLiteral("客户");
        fill = [this](int aPageNo, TppPage *aPage) { fillPage(aPageNo, aPage); };
    }
    void fillPage(int n, TppPage *page)
    {
        auto *text = vcl::make<TppDrawText>();
        text->setLeft(20000);
        text->setTop(20000);
        text->setWidth(80000);
        text->setHeight(6000);
        text->setText(QStringLiteral("Page %1").arg(n));
        page->AddDrawCommand(text);
        if (n == 1) {
            auto *box = vcl::make<TppDrawShape>();
            box->setLeft(20000);
            box->setTop(100000);
            box->setWidth(50000);
            box->setHeight(50000);
            box->setClickable(true);
            box->SetOnClick(this, [](vcl::Component *, TppDrawCommand *aCommand) {
                ++g.clicks;
                if (g.redrawOnClick)
                    aCommand->setRedrawPage(true);
            });
            page->AddDrawCommand(box);
        }
    }
    /// The autosearch dialog's answer: confirmed (or not needed) when true.
    bool DisplayAutoSearchDialog() override
    {
        ++g.autoSearchDialogs;
        return autoSearchAnswer;
    }
    bool autoSearchAnswer = true;

protected:
    void requestReceived(TppPageRequest *aRequest) override
    {
        g.requests << QStringLiteral("%1:%2").arg(int(aRequest->PageSetting())).arg(aRequest->PageRequested());
        if (g.failPrint && DeviceType() == QLatin1String("Printer"))
            throw EPrintError(QStringLiteral("The printer is out of paper"));
    }
};

/// Counts the pages printed; its printer is real, on the fake printer backend.
class TViewerTestPrinterDevice : public TppRasterDevice, public TppPrinterDeviceIntf
{
    VCL_CLASS(TViewerTestPrinterDevice, TppRasterDevice)
public:
    static QString ClassDeviceName() { return QStringLiteral("Printer"); }
    void create(vcl::Component *aOwner) override
    {
        inherited::create(aOwner);
        m_printer = std::make_unique<TppPrinter>();
    }
    TppPrinter *Printer() const override { return m_printer.get(); }
    void ReceivePage(TppPage *aPage) override
    {
        inherited::ReceivePage(aPage);
        if (Busy() && PageWanted() && !SkipPage())
            ++g.printed;
    }

private:
    std::unique_ptr<TppPrinter> m_printer;
};


/// For one test: the log cleared, one fake printer ("Office", A4) and, unless the program has one,
/// the stand-in printer device; everything put back afterwards.
class StandInScope
{
public:
    StandInScope();
    ~StandInScope();

private:
    QList<TppDeviceClassEntry> m_savedDevices;
};

} // namespace previewtest
