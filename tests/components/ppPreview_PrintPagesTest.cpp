// tests/components/ppPreview_PrintPagesTest.cpp
// The user pages the preview to its last page, presses its Print button, types a page list in the
// print dialog and prints to an archive. The archive, read back, holds the pages the list names in
// page order (an archive keeps its pages in the order they come), each as the report printed alone
// to an archive has it.
#include "components/ppCtrls.h"
#include "components/ppVar.h"

#include "core/ppBandKinds.h"
#include "core/ppDBPipe.h"
#include "core/ppPrintr.h"
#include "core/ppReport.h"
#include "core/ppUtils.h"
#include "output/ppPDlg.h"
#include "output/ppPreview.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Printers.h"
#include "platform/vcl/Streams.h"
#include "tests/components/ComponentFixture.h"
#include "tests/support/TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

FOLIONEX_PRINT_CASES_BY_NAME

/// A page as the user reads it: its number, then its texts with their places.
QString readPage(TppPage *aPage)
{
    QStringList l{QString::number(aPage->AbsolutePageNo())};
    for (const comptest::PlacedText &t : comptest::placedTexts(aPage))
        l << QStringLiteral("%1@%2,%3").arg(t.text).arg(t.top).arg(t.left);
    return l.join(u' ');
}

/// The pages of an archive file, in the order it holds them.
QStringList archivePages(const QString &aFile)
{
    QStringList pages;
    for (const auto &page : comptest::archivePages(aFile, readPage))
        pages << page.second;
    return pages;
}

/// Masters 1 to 15, one a line, under a header, over a footer showing "page n of m", on pages
/// 45 mm high: three pages.
struct PreviewedReport
{
    QTemporaryDir folder;
    vcl::Component *form = vcl::make<vcl::Component>();
    TppReport *report = nullptr;

    explicit PreviewedReport(bool aTwoPass)
    {
        auto *connection = testsupport::openSqlite(form, folder.filePath(QStringLiteral("m.db")));
        comptest::MasterDetailDatabase::fill(connection);
        report = vcl::make<TppReport>(form);
        report->setName(QStringLiteral("ppReport1"));
        testsupport::setPage(report, 100000, 45000, 5000);
        report->SetPassSetting(aTwoPass ? psTwoPass : psOnePass);
        report->SetCachePages(true);
        auto *masters = testsupport::makePipeline(form, connection, QStringLiteral("plM"),
                                                  QStringLiteral("select id, 'M' || id as tag from m where id <= 15 order by id"));
        report->SetDataPipeline(masters);
        auto *header = vcl::make<TppHeaderBand>(form);
        header->SetReport(report);
        header->SetmmHeight(5000);
        auto *caption = vcl::make<TppLabel>(form);
        caption->SetBand(header);
        caption->SetCaption(QStringLiteral("HDR"));
        caption->SetmmBounds(0, 0, 12000, 4000);
        auto *footer = vcl::make<TppFooterBand>(form);
        footer->SetReport(report);
        footer->SetmmHeight(5000);
        auto *pageSet = vcl::make<TppSystemVariable>(form);
        pageSet->SetBand(footer);
        pageSet->SetVarType(vtPageSet);
        pageSet->SetmmBounds(50000, 0, 30000, 4000);
        auto *detail = vcl::make<TppDetailBand>(form);
        detail->SetReport(report);
        detail->SetmmHeight(5000);
        auto *tag = vcl::make<TppDBText>(form);
        tag->SetBand(detail);
        tag->SetDataPipeline(masters);
        tag->SetDataField(QStringLiteral("tag"));
        tag->SetmmBounds(0, 0, 12000, 4000);
    }
    ~PreviewedReport() { form->free(); }
};

struct TypedPagesCase
{
    const char *name;
    bool twoPass;
    const char *typed;
    QList<int> wanted;
};

const TypedPagesCase kTypedPages[] = {
    // The last page's count is learnt by a first pass that shows page 2 to no one: the preview
    // holds pages 1 and 3, and page 2 is made again for the print.
    {"TwoPassesEveryPage", true, "1-99", {1, 2, 3}},
    {"TwoPassesTypedBackwards", true, "3,2", {2, 3}},
    {"OnePassEveryPage", false, "1-99", {1, 2, 3}},
};

class PreviewPrintsTypedPages : public ::testing::TestWithParam<TypedPagesCase>
{
};

TEST_P(PreviewPrintsTypedPages, InPageOrderAsPrintedAlone)
{
    const TypedPagesCase &c = GetParam();
    testsupport::installPrinters({testsupport::officePrinter()}, QStringLiteral("Office"));
    QStringList messages;
    vcl::setMessagePresenter([&messages](const vcl::MessageRequest &m) {
        messages << m.text;
        return int(vcl::mrYes);
    });
    const auto restore = qScopeGuard([] {
        vcl::setMessagePresenter(nullptr);
        vcl::setPrinterBackend(nullptr);
        ppPrinterList()->Refresh();
    });

    QStringList alone;
    {
        // Every page as a device wanting them all takes them from the report alone.
        PreviewedReport r(c.twoPass);
        comptest::PageCollector all(r.report, readPage);
        all.device()->PageRequest()->setPageSetting(psAll);
        all.device()->RequestPage();
        for (const auto &page : std::as_const(all.pages))
            alone << page.second;
    }
    ASSERT_EQ(alone.size(), 3) << alone.join(u'\n').toStdString();
    QStringList wanted;
    for (int no : c.wanted)
        wanted << alone.at(no - 1);

    PreviewedReport r(c.twoPass);
    const QString file = r.folder.filePath(QStringLiteral("fromPreview.raf"));
    r.report->PrinterSetup()->setPrinterName(QStringLiteral("Office"));
    r.report->SetDeviceType(QStringLiteral("Screen"));
    r.report->setModalPreview(false);
    r.report->setShowPrintDialog(true);
    r.report->setShowCancelDialog(false);
    r.report->setAllowPrintToArchive(true);
    bool dialogShown = false;
    r.report->OnPrintDialogCreate.bind([&](vcl::Object *) {
        auto *dialog = dynamic_cast<TppPrintDialog *>(r.report->PrintDialog());
        if (!dialog)
            return;
        dialog->ActivateHook = [&, file](TppForm *aForm) {
            if (dialogShown)
                return;
            dialogShown = true;
            comptest::typePagesToArchive(static_cast<TppPrintDialog *>(aForm), QString::fromLatin1(c.typed), file);
        };
    });
    r.report->Print();
    auto *window = dynamic_cast<TppPrintPreview *>(r.report->PreviewForm());
    ASSERT_NE(window, nullptr);
    window->resize(500, 600);
    QCoreApplication::processEvents();
    auto *toolbar = dynamic_cast<TppPreview *>(window->Preview());
    ASSERT_NE(toolbar, nullptr);
    QTest::mouseClick(toolbar->LastButton(), Qt::LeftButton);
    QTest::mouseClick(toolbar->PrintButton(), Qt::LeftButton);
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    ASSERT_TRUE(dialogShown);
    EXPECT_EQ(archivePages(file).join(u'\n').toStdString(), wanted.join(u'\n').toStdString())
        << messages.join(u'|').toStdString();
    window->closeForm();
    for (int i = 0; i < 20 && r.report->PreviewForm(); ++i)
        QCoreApplication::processEvents();
}

INSTANTIATE_TEST_SUITE_P(PreviewPrint, PreviewPrintsTypedPages, ::testing::ValuesIn(kTypedPages),
                         [](const auto &aInfo) { return std::string(aInfo.param.name); });

} // namespace
