// tests/dialogs/ppLabWizTest.cpp
// The label wizard: what its dialog shows on opening and for each choice, what OK leaves in a
// report, and Avery sheets (5160 on Letter, L7163 on A4) of the sample database's customers printed
// to PDF with every name inside its label; then the wizard run from the designer's File | New on the
// sample's own customer list: its paper in page setup and in the print, its tray.
#include "components/ppCtrls.h"
#include "components/ppCtrls_Graphic.h"
#include "core/ppBandKinds.h"
#include "core/ppDBPipe.h"
#include "core/ppGroup.h"
#include "core/ppPrintr.h"
#include "core/ppReport.h"
#include "core/ppTmplat.h"
#include "designer/ppDsgner.h"
#include "designer/ppEndUsr.h"
#include "designer/ppWizard.h"
#include "dialogs/ppLabWiz.h"
#include "dialogs/ppNewDlg.h"
#include "dialogs/ppPgSDlg.h"
#include "output/ppPDlg.h"
#include "output/ppPrnDev.h"
#include "output/ppViewr.h"
#include "platform/vcl/ConfigFolder.h"
#include "platform/vcl/DB.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Printers.h"
#include "platform/vcl/SqlQuery.h"
#include "platform/vcl/Streams.h"
#include "platform/vcl/StringList.h"
#include "platform/vcl/UdlFile.h"
#include "tests/dialogs/DialogFixture.h"
#include "tests/output/OutputTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QXmlStreamReader>
#include <cups/cups.h>

namespace {

class LabelWizardDialog : public dlgtest::DialogFixture
{
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        dialog = vcl::make<TppLabelTemplateWizardDialog>(nullptr);
        dialog->LoadCaptions();
    }
    void TearDown() override
    {
        dialog->free();
        DialogFixture::TearDown();
    }
    QStringList products() const
    {
        QStringList texts;
        for (int i = 0; i < dialog->cbxLabelProducts->count(); ++i)
            texts << dialog->cbxLabelProducts->itemText(i);
        return texts;
    }
    TppLabelTemplateWizardDialog *dialog = nullptr;
};

TEST_F(LabelWizardDialog, OpensOnTheFirstStandardLaserStock)
{
    EXPECT_EQ(dialog->caption(), QStringLiteral("标签模板"));
    EXPECT_EQ(dialog->rdbLaser->text(), QStringLiteral("激光与喷墨"));
    EXPECT_TRUE(dialog->rdbLaser->isChecked());
    EXPECT_EQ(products(), (QStringList{"Avery Standard", "Avery A4 and A5 sizes"}));
    EXPECT_EQ(dialog->cbxLabelProducts->currentText(), QStringLiteral("Avery Standard"));
    ASSERT_EQ(dialog->lbxLabels->count(), 158);
    EXPECT_EQ(dialog->lbxLabels->currentRow(), 0);
    EXPECT_EQ(dialog->lbxLabels->item(0)->text(), QStringLiteral("2160 - Mini - Address"));
    EXPECT_EQ(dialog->lblType->text(), QStringLiteral("Address"));
    EXPECT_EQ(dialog->lblHeight->text(), QStringLiteral("1\""));
    EXPECT_EQ(dialog->lblWidth->text(), QStringLiteral("2.63\""));
    // 4.5 x 5 inches is no paper of the printer's.
    EXPECT_EQ(dialog->lblPageSize->text(), QStringLiteral("(4.5 x 5)"));
    EXPECT_TRUE(dialog->HasDefinition());
    EXPECT_TRUE(dialog->btnOK->isEnabled());
}

TEST_F(LabelWizardDialog, DotMatrixListsThreeProductsAndShowsItsFirstStock)
{
    QTest::mouseClick(dialog->rdbDotMatrix, Qt::LeftButton, {}, QPoint(5, 10));
    EXPECT_TRUE(dialog->DotMatrix());
    EXPECT_EQ(products(), (QStringList{"Avery Standard", "Avery International (UK)", "Avery International (France)"}));
    EXPECT_EQ(dialog->lbxLabels->count(), 40);
    EXPECT_EQ(dialog->Definition().Code, QStringLiteral("4010"));
    EXPECT_EQ(dialog->lblHeight->text(), QStringLiteral("0.94\""));
    EXPECT_EQ(dialog->lblWidth->text(), QStringLiteral("3.5\""));
}

TEST_F(LabelWizardDialog, ChoosingAStockPreviewsAPageOfItsLabels)
{
    dialog->lbxLabels->setCurrentRow(13);
    EXPECT_EQ(dialog->Definition().Code, QStringLiteral("5160"));
    EXPECT_TRUE(dialog->lblPageSize->text().startsWith(QStringLiteral("Letter"))) << dialog->lblPageSize->text().toStdString();
    TppReport *preview = dialog->PreviewReport();
    EXPECT_EQ(preview->Columns(), 3);
    EXPECT_NEAR(dialog->PreviewShape()->Width(), 2.625, 0.001);
    EXPECT_NEAR(dialog->PreviewShape()->Height(), 1, 0.001);
    // Thirty outlines: three columns of ten.
    TppPage *page = dialog->Viewer()->ScreenDevice()->GetPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetDrawCommandCount(), 30);
}

/// A mouse click on the list entry that starts with aCode.
void clickStock(QListWidget *aList, const QString &aCode)
{
    QListWidgetItem *item = aList->findItems(aCode + QStringLiteral(" "), Qt::MatchStartsWith).value(0);
    ASSERT_NE(item, nullptr) << aCode.toStdString();
    aList->scrollToItem(item);
    QTest::mouseClick(aList->viewport(), Qt::LeftButton, {}, aList->visualItemRect(item).center());
}

/// The label outlines the preview shows: dark pixels inside the page, off its frame.
int outlinePixels(TppViewer *aViewer)
{
    TppScreenDevice *device = aViewer->ScreenDevice();
    const QImage &bitmap = device->Bitmap();
    int dark = 0;
    for (int y = device->OriginY() + 3; y < device->OriginY() + device->PageHeight() - 3; ++y)
        for (int x = device->OriginX() + 3; x < device->OriginX() + device->PageWidth() - 3; ++x)
            dark += qGray(bitmap.pixel(x, y)) < 128 ? 1 : 0;
    return dark;
}

TEST_F(LabelWizardDialog, AStockWithoutKnownLayoutSaysSoInChineseShowsNoPictureAndCannotBeApplied)
{
    dialog->show();
    clickStock(dialog->lbxLabels, QStringLiteral("5160"));
    ASSERT_GT(outlinePixels(dialog->Viewer()), 0);
    // The first stock whose sheet is not known, if any is left.
    int unknown = -1;
    for (int i = 0; i < dialog->lbxLabels->count() && unknown < 0; ++i) {
        QListWidgetItem *item = dialog->lbxLabels->item(i);
        dialog->lbxLabels->scrollToItem(item);
        QTest::mouseClick(dialog->lbxLabels->viewport(), Qt::LeftButton, {}, dialog->lbxLabels->visualItemRect(item).center());
        if (!dialog->btnOK->isEnabled())
            unknown = i;
    }
    if (unknown < 0)
        GTEST_SKIP() << "every standard laser stock is known";
    const QString code = dialog->lbxLabels->item(unknown)->text().section(QLatin1Char(' '), 0, 0);
    EXPECT_FALSE(dialog->HasDefinition());
    const QString message = dialog->lblType->text();
    EXPECT_TRUE(message.contains(code)) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("未知"))) << message.toStdString();
    EXPECT_EQ(outlinePixels(dialog->Viewer()), 0);
    EXPECT_TRUE(dialog->lblWidth->text().isEmpty());
}

TEST_F(LabelWizardDialog, AStockChosenWhileThePreviewDrawsIsShownAndApplied)
{
    dialog->show();
    QApplication::setActiveWindow(dialog);
    dialog->lbxLabels->setFocus();
    // "5160" typed into the list reaches it while the page of the clicked stock is still drawing.
    for (QChar ch : QStringLiteral("5160"))
        QCoreApplication::postEvent(dialog->lbxLabels,
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_0 + ch.digitValue(), Qt::NoModifier, QString(ch)));
    clickStock(dialog->lbxLabels, QStringLiteral("5066"));
    QCoreApplication::sendPostedEvents();
    QApplication::processEvents();
    ASSERT_TRUE(dialog->lbxLabels->currentItem()->text().startsWith(QStringLiteral("5160 ")))
        << dialog->lbxLabels->currentItem()->text().toStdString();
    EXPECT_EQ(dialog->Definition().Code, QStringLiteral("5160"));
    EXPECT_EQ(dialog->lblWidth->text(), QStringLiteral("2.625\""));
    EXPECT_EQ(dialog->PreviewReport()->Columns(), 3);
    EXPECT_EQ(dialog->Viewer()->ScreenDevice()->GetPage()->GetDrawCommandCount(), 30);
}

TEST_F(LabelWizardDialog, ATypedUnknownProductEmptiesTheListAndKeepsTheStock)
{
    dialog->lbxLabels->setCurrentRow(13);
    dialog->cbxLabelProducts->setFocus();
    dialog->cbxLabelProducts->lineEdit()->selectAll();
    QTest::keyClicks(dialog->cbxLabelProducts->lineEdit(), QStringLiteral("Avery X"));
    EXPECT_EQ(dialog->lbxLabels->count(), 0);
    EXPECT_EQ(dialog->Definition().Code, QStringLiteral("5160"));
    EXPECT_EQ(dialog->PreviewReport()->Columns(), 3);
}

TEST_F(LabelWizardDialog, OkKeepsOnlyTheDetailBandWithoutGroups)
{
    group(QStringLiteral("Name"));
    report->CreateBand(btTitle, 0);
    dialog->lbxLabels->setCurrentRow(34); // 5315, two note cards across
    TppLabelTemplateWizard::ApplyToReport(report, dialog->Definition(), QStringLiteral("No such tray"));
    EXPECT_EQ(report->GroupCount(), 0);
    // Only the detail band: none for the columns either.
    QStringList bands;
    for (int i = 0; i < report->BandCount(); ++i)
        bands << report->Bands(i)->className();
    EXPECT_EQ(bands, QStringList{"TppDetailBand"});
    EXPECT_NEAR(report->GetDetailBand()->Height(), 3.75, 0.001);
    EXPECT_NEAR(report->GetDetailBand()->BottomOffset(), 0.5, 0.001);
    EXPECT_EQ(report->Columns(), 2);
    EXPECT_NEAR(report->ColumnWidth(), 5, 0.001);
    EXPECT_NEAR(report->PrinterSetup()->PaperWidth(), 11, 0.001);
    // The tray is taken as given, also one the report's printer does not have.
    EXPECT_EQ(report->PrinterSetup()->BinName(), QStringLiteral("No such tray"));
}

// ---- the whole run: File | New's label wizard on the sample database, printed to PDF

using testsupport::runTool;

/// Runs the label wizard on aReport as the user does: chooses aProduct and aLabel in its dialog
/// with the mouse and clicks OK. True when the wizard finished with the report to be designed.
bool runLabelWizard(vcl::Component *aOwner, TppReport *aReport, const QString &aProduct, const QString &aLabel)
{
    auto *wizard = static_cast<TppLabelTemplateWizard *>(TppWizardClass::Of<TppLabelTemplateWizard>()->Create(aOwner));
    wizard->OnCreateReport.bind([aReport](vcl::Object *, const QString &, vcl::Object *&aCreated) { aCreated = aReport; });
    wizard->OnDialogShown = [aProduct, aLabel](TppLabelTemplateWizardDialog *aDialog) {
        QTimer::singleShot(0, [aDialog, aProduct, aLabel] {
            auto *d = aDialog;
            const int product = d->cbxLabelProducts->findText(aProduct);
            if (product != d->cbxLabelProducts->currentIndex()) {
                d->cbxLabelProducts->setCurrentIndex(product);
                emit d->cbxLabelProducts->activated(product);
            }
            QListWidgetItem *item = d->lbxLabels->findItems(aLabel, Qt::MatchExactly).value(0);
            if (!item) {
                ADD_FAILURE() << "no " << aLabel.toStdString();
                d->setModalResult(vcl::mrCancel);
                return;
            }
            d->lbxLabels->scrollToItem(item);
            QTest::mouseClick(d->lbxLabels->viewport(), Qt::LeftButton, {}, d->lbxLabels->visualItemRect(item).center());
            QTest::mouseClick(d->btnOK, Qt::LeftButton);
            if (d->modalResult() == vcl::mrNone) {
                ADD_FAILURE() << "the wizard stayed open";
                d->setModalResult(vcl::mrCancel);
            }
        });
    };
    const bool finished = wizard->Execute();
    const int resultCode = wizard->ResultCode;
    wizard->free();
    return finished && resultCode == 1;
}

class LabelWizardEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        auto pdf = std::make_unique<vcl::PdfPrinterBackend>(m_dir.path());
        m_backend = pdf.get();
        vcl::setPrinterBackend(std::move(pdf));
        ppPrinterList()->Refresh();
        form = vcl::make<vcl::Form>(nullptr);
        auto *connection = testsupport::openSampleCopy(form, m_dir.path());
        ASSERT_NE(connection, nullptr);
        pipeline = testsupport::makePipeline(form, connection, QStringLiteral("plCustomers"),
                                             QStringLiteral("select customer_name as Company from customers order by customer_id"));
        pipeline->Open();
        report = vcl::make<TppReport>(form);
        report->setName(QStringLiteral("ppReport1"));
        report->CreateDefaultBands();
        report->SetDataPipeline(pipeline);
        // The report prints on "Default", as a new report does.
    }
    void TearDown() override
    {
        form->free();
        QCoreApplication::sendPostedEvents();
        vcl::setPrinterBackend(nullptr);
        ppPrinterList()->Refresh();
    }

    QTemporaryDir m_dir;
    vcl::PdfPrinterBackend *m_backend = nullptr;
    vcl::Form *form = nullptr;
    TppDBPipeline *pipeline = nullptr;
    TppReport *report = nullptr;
};

/// A sheet as the label tables give it, in points: the paper, the label, the grid's first
/// label and its pitch across and down.
struct SheetCase
{
    const char *name;
    const char *product;
    const char *label;
    double paperWidth, paperHeight;
    double width, height;
    int nx, ny;
    double x0, y0, dx, dy;
    int pages; // for the sample's 120 customers
    const char *startPaper; // the report's paper before the wizard runs
};

class LabelSheet : public LabelWizardEndToEnd, public ::testing::WithParamInterface<SheetCase>
{
};

TEST_P(LabelSheet, PutsEveryCustomerInsideALabelOnTheStocksPaper)
{
    const SheetCase &c = GetParam();
    // The stock's paper replaces the report's, name and all: the printer takes the name.
    report->PrinterSetup()->setPaperName(QString::fromLatin1(c.startPaper));
    ASSERT_EQ(report->PrinterSetup()->PaperName(), QString::fromLatin1(c.startPaper));
    // File | New offers the label wizard third.
    auto *names = vcl::make<vcl::StringList>();
    ppGetReportWizardNames(names);
    ASSERT_GE(names->count(), 3);
    EXPECT_EQ(names->string(2), QStringLiteral("标签模板"));
    names->free();

    ASSERT_TRUE(runLabelWizard(form, report, QString::fromUtf8(c.product), QString::fromUtf8(c.label)));
    EXPECT_EQ(report->Columns(), c.nx);
    // The sheet's columns, and its detail band alone: in the report and in the template it saves.
    QStringList bands;
    for (int i = 0; i < report->BandCount(); ++i)
        bands << report->Bands(i)->className();
    EXPECT_EQ(bands, QStringList{QStringLiteral("TppDetailBand")});
    auto *storage = static_cast<TppTemplate *>(report->Template());
    storage->SetFormat(ftASCII);
    vcl::MemoryStream saved;
    storage->SaveToStream(saved);
    const QString stored = QString::fromUtf8(saved.bytes());
    EXPECT_EQ(stored.count(QStringLiteral(": Tpp")), 2) << stored.toStdString(); // the report and its detail band
    EXPECT_TRUE(stored.contains(QStringLiteral(": TppDetailBand"))) << stored.toStdString();

    // The user's label: the company name near the label's top left.
    auto *text = vcl::make<TppDBText>(form);
    text->setName(QStringLiteral("ppDBText1"));
    text->SetDataPipeline(pipeline);
    text->SetDataField(QStringLiteral("Company"));
    text->SetBand(report->GetDetailBand());
    text->SetmmBounds(2540, 2540, 60000, 5000);

    const QString file = m_dir.filePath(QStringLiteral("labels.pdf"));
    testsupport::printToFile(report, file);

    // The PDF page is the stock's paper.
    const QString info = runTool(QStringLiteral("pdfinfo"), {file});
    const auto size = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(info);
    ASSERT_TRUE(size.hasMatch()) << info.toStdString();
    EXPECT_NEAR(size.captured(1).toDouble(), c.paperWidth, 0.5) << info.toStdString();
    EXPECT_NEAR(size.captured(2).toDouble(), c.paperHeight, 0.5) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(c.pages)))) << info.toStdString();

    // Every word lies inside one label's rectangle; the first sheet fills every label.
    const QString xml = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), file, QStringLiteral("-")});
    QXmlStreamReader reader(xml);
    int words = 0;
    QSet<QString> seen;
    int page = 0;
    QSet<std::pair<int, int>> pageLabels;
    while (!reader.atEnd()) {
        if (!reader.readNextStartElement())
            continue;
        if (reader.name() == QLatin1String("page")) {
            if (page == 1) {
                EXPECT_EQ(pageLabels.size(), c.nx * c.ny) << "the first sheet is full";
            }
            pageLabels.clear();
            ++page;
            continue;
        }
        if (reader.name() != QLatin1String("word"))
            continue;
        const auto a = reader.attributes();
        const double xMin = a.value(QLatin1String("xMin")).toDouble(), xMax = a.value(QLatin1String("xMax")).toDouble();
        const double yMin = a.value(QLatin1String("yMin")).toDouble(), yMax = a.value(QLatin1String("yMax")).toDouble();
        const QString word = reader.readElementText();
        ++words;
        seen << word;
        const double eps = 0.5;
        int column = -1;
        for (int i = 0; i < c.nx; ++i) {
            const double left = c.x0 + i * c.dx;
            if (xMin >= left - eps && xMax <= left + c.width + eps)
                column = i;
        }
        const int row = int((yMin - c.y0) / c.dy);
        const double top = c.y0 + row * c.dy;
        const bool inRow = row >= 0 && row < c.ny && yMin >= top - eps && yMax <= top + c.height + eps;
        EXPECT_TRUE(column >= 0 && inRow) << word.toStdString() << " at " << xMin << "," << yMin << "-" << xMax << ","
                                          << yMax;
        pageLabels.insert({column, row});
    }
    EXPECT_EQ(words, 120);
    EXPECT_EQ(seen.size(), 120);
    EXPECT_TRUE(seen.contains(QStringLiteral("北京华夏商贸有限公司")));
}

// The sheets in points, as the label tables give them.
INSTANTIATE_TEST_SUITE_P(
    Stocks, LabelSheet,
    ::testing::Values(
        // Letter, three across and ten down: 0.15625 in from the left at a pitch of 2.78125 in,
        // 2.625 x 1 in labels from 0.5 in down
        SheetCase{"Avery5160", "Avery Standard", "5160 - Address", 612, 792, 189, 72, 3, 10, 11.25, 36, 200.25, 72, 4, "A4"},
        // A4, two across and seven down
        SheetCase{"AveryL7163", "Avery A4 and A5 sizes", "L7163 - Address", 595.276, 841.89, 280.9, 108, 2, 7, 9.5, 43, 292, 108, 9, "Letter"},
        // A4, two across and five down, as LibreOffice's labels.xml gives it (the templates lack it):
        // S;10160;5700;9906;5700;467;600;2;5;21000;29700 in 1/100 mm
        SheetCase{"AveryL7173", "Avery A4 and A5 sizes", "L7173 - Shipping", 595.276, 841.89, 280.806, 161.575, 2, 5, 13.238, 17.008, 288, 161.575, 12, "A4"}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- File | New's label wizard on the sample's customer list, in the designer

using dlgtest::chooseMenuItem;
using dlgtest::whenShows;

/// The sample's customer list (an A4 layout) read from its row of the customers table into the
/// report, as the main window's design action does, and the designer shown on it. The printers
/// are the PDF printer, which writes into the test's folder, unless a case installs others.
class LabelWizardOnTheSampleLayout : public ::testing::Test
{
protected:
    virtual void installPrinters()
    {
        auto pdf = std::make_unique<vcl::PdfPrinterBackend>(m_dir.path());
        m_backend = pdf.get();
        vcl::setPrinterBackend(std::move(pdf));
        ppPrinterList()->Refresh();
    }
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_previousFolder = vcl::configFolder();
        vcl::setConfigFolder(m_dir.path());
        vcl::setMessagePresenter([this](const vcl::MessageRequest &r) {
            messages << r.text;
            return int(vcl::mrOk);
        });
        installPrinters();

        form = vcl::make<vcl::Form>(nullptr);
        auto *connection = testsupport::openSampleCopy(form, m_dir.path());
        ASSERT_NE(connection, nullptr);
        auto *pipeline = testsupport::makePipeline(form, connection, QStringLiteral("ppDBPipeline1"),
                                                   QStringLiteral("select * from customers"));
        pipeline->DataSource()->dataSet()->open();
        report = vcl::make<TppReport>(form);
        report->setName(QStringLiteral("ppReport1"));
        TppCustomTemplate *settings = report->Template();
        settings->SetSaveTo(stDatabase);
        settings->SetFormat(ftASCII);
        settings->DatabaseSettings()->SetDataPipeline(pipeline);
        settings->DatabaseSettings()->SetNameField(QStringLiteral("format_name"));
        settings->DatabaseSettings()->SetTemplateField(QStringLiteral("format_body"));
        settings->DatabaseSettings()->SetName(QStringLiteral("客户清单"));
        static_cast<TppTemplate *>(settings)->LoadFromDatabase();
        // An A4 page. (Its paper's name is not asked for: the designer does not ask either, and the
        // stored paper code is only looked up when it is.)
        ASSERT_EQ(report->PrinterSetup()->PageDef()->mmWidth(), 210000);
        ASSERT_EQ(report->PrinterSetup()->PageDef()->mmHeight(), 297000);

        auto *designer = vcl::make<TppDesigner>(form);
        designer->SetReport(report);
        window = designer->DesignerWindow();
        window->resize(900, 650);
        window->show();
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        if (window)
            window->hide();
        if (form)
            form->free();
        QCoreApplication::sendPostedEvents();
        vcl::setPrinterBackend(nullptr);
        ppPrinterList()->Refresh();
        vcl::setMessagePresenter(nullptr);
        vcl::setConfigFolder(m_previousFolder);
    }

    /// File | New, the label wizard chosen by a double-click, aCode typed into its stock list,
    /// aChoices made, and OK clicked.
    void runLabelWizardFromFileNew(const QString &aCode,
                                   const std::function<void(TppLabelTemplateWizardDialog *)> &aChoices = {})
    {
        whenShows<TppNewDialog>([](TppNewDialog *d) {
            ASSERT_TRUE(QTest::qWaitFor([d] { return d->lvwWizards->count() > 0; }, 2000)) << "the new items stayed empty";
            QListWidgetItem *item = d->lvwWizards->findItems(QStringLiteral("标签模板"), Qt::MatchExactly).value(0);
            ASSERT_NE(item, nullptr);
            const QPoint at = d->lvwWizards->visualItemRect(item).center();
            QTest::mouseClick(d->lvwWizards->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(d->lvwWizards->viewport(), Qt::LeftButton, {}, at);
        });
        whenShows<TppLabelTemplateWizardDialog>([aCode, aChoices](TppLabelTemplateWizardDialog *d) {
            d->lbxLabels->setFocus();
            QTest::keyClicks(d->lbxLabels, aCode);
            ASSERT_TRUE(d->lbxLabels->currentItem()->text().startsWith(aCode + QLatin1Char(' ')))
                << d->lbxLabels->currentItem()->text().toStdString();
            if (aChoices)
                aChoices(d);
            QTest::mouseClick(d->btnOK, Qt::LeftButton);
        });
        chooseMenuItem(window, "mniFile", "mniFileNew");
    }

    QTemporaryDir m_dir;
    QString m_previousFolder;
    vcl::PdfPrinterBackend *m_backend = nullptr;
    QStringList messages;
    vcl::Form *form = nullptr;
    TppReport *report = nullptr;
    TppDesignerWindow *window = nullptr;
};

TEST_F(LabelWizardOnTheSampleLayout, A5160SheetReplacesTheA4PaperInPageSetupAndInThePrint)
{
    runLabelWizardFromFileNew(QStringLiteral("5160"));

    // File | Page Setup shows the stock's paper, by name and size.
    QString paper, width, height;
    whenShows<TppPageSetupDialog>([&](TppPageSetupDialog *d) {
        paper = d->cbxPaperNames->currentText();
        width = d->edtPaperWidth->text();
        height = d->edtPaperHeight->text();
        QTest::mouseClick(d->btnOK, Qt::LeftButton);
    });
    chooseMenuItem(window, "mniFile", "mniFilePageSetup");
    EXPECT_TRUE(paper.startsWith(QStringLiteral("Letter"))) << paper.toStdString();
    EXPECT_EQ(width, QStringLiteral("8.5"));
    EXPECT_EQ(height, QStringLiteral("11"));

    // File | Print to the PDF printer: the 120 customers on four Letter sheets.
    whenShows<TppPrintDialog>([](TppPrintDialog *d) { QTest::mouseClick(d->btnOK(), Qt::LeftButton); });
    chooseMenuItem(window, "mniFile", "mniFilePrint");
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    ASSERT_FALSE(m_backend->lastFile().isEmpty()) << "nothing printed";
    const QString info = runTool(QStringLiteral("pdfinfo"), {m_backend->lastFile()});
    const auto size = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(info);
    ASSERT_TRUE(size.hasMatch()) << info.toStdString();
    EXPECT_NEAR(size.captured(1).toDouble(), 612, 0.5) << info.toStdString();
    EXPECT_NEAR(size.captured(2).toDouble(), 792, 0.5) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+4\\n")))) << info.toStdString();
}

/// The trays are listed from the default printer, "Office"; the layout prints on "Annex", which
/// lists none.
class LabelWizardTray : public LabelWizardOnTheSampleLayout
{
protected:
    void installPrinters() override
    {
        vcl::FakePrinterBackend::Printer office;
        office.name = QStringLiteral("Office");
        office.caps.paperNames = {QStringLiteral("Letter"), QStringLiteral("A4")};
        office.caps.paperCodes = {1, 9};
        office.caps.paperSizes = {{2159, 2794}, {2100, 2970}};
        office.caps.binNames = {QStringLiteral("Upper tray"), QStringLiteral("Manual feed")};
        office.caps.binCodes = {1, 4};
        vcl::FakePrinterBackend::Printer annex = office;
        annex.name = QStringLiteral("Annex");
        annex.caps.binNames.clear();
        annex.caps.binCodes.clear();
        testsupport::installPrinters({office, annex}, office.name);
    }
    /// File | Page Setup with aPrinter chosen in its printer box: the entry of the paper source
    /// list then chosen, none when empty.
    QString choosePrinterInPageSetup(const QString &aPrinter)
    {
        QString bin;
        whenShows<TppPageSetupDialog>([&bin, aPrinter](TppPageSetupDialog *d) {
            const int i = d->cbxPrinterNames->findText(aPrinter);
            ASSERT_GE(i, 0) << aPrinter.toStdString();
            d->cbxPrinterNames->setCurrentIndex(i);
            emit d->cbxPrinterNames->activated(i);
            if (QListWidgetItem *item = d->lbxBinNames->currentItem())
                bin = item->text();
            QTest::mouseClick(d->btnOK, Qt::LeftButton);
        });
        chooseMenuItem(window, "mniFile", "mniFilePageSetup");
        return bin;
    }
};

TEST_F(LabelWizardTray, TheChosenTrayBecomesTheBinAlsoWhenTheLayoutsPrinterListsNoTrays)
{
    choosePrinterInPageSetup(QStringLiteral("Annex"));
    ASSERT_EQ(report->PrinterSetup()->PrinterName(), QStringLiteral("Annex"));
    QString tray;
    runLabelWizardFromFileNew(QStringLiteral("5160"), [&tray](TppLabelTemplateWizardDialog *d) {
        // The manual feed is preselected; the user takes the upper tray.
        EXPECT_EQ(d->cbxPaperTrays->currentText(), QStringLiteral("Manual feed"));
        d->cbxPaperTrays->setFocus();
        QTest::keyClick(d->cbxPaperTrays, Qt::Key_Up);
        tray = d->cbxPaperTrays->currentText();
    });
    EXPECT_EQ(tray, QStringLiteral("Upper tray"));
    // Moved to the office printer, the layout takes the tray from there.
    EXPECT_EQ(choosePrinterInPageSetup(QStringLiteral("Office")), QStringLiteral("Upper tray"));
}

// ---- the same sheet on a real print queue

/// The label wizard's report printed on a cups-pdf queue of the test run's own print server
/// (./test.sh starts it; skipped without it), whose driver's default paper is A4.
class LabelWizardOnCups : public LabelWizardEndToEnd
{
protected:
    void SetUp() override
    {
        server = qEnvironmentVariable("FOLIONEX_TEST_CUPS");
        if (server.isEmpty())
            GTEST_SKIP() << "no CUPS test server (./test.sh starts one)";
        LabelWizardEndToEnd::SetUp();
        queue = QStringLiteral("FolionexLabels%1").arg(QCoreApplication::applicationPid());
        docName = queue + QStringLiteral("Job");
        cupsSetServer(server.toLocal8Bit().constData());
        ASSERT_TRUE(outputtest::cupsTool("lpadmin", {"-p", queue, "-v", "cups-pdf:/", "-P",
                                                     qEnvironmentVariable("FOLIONEX_TEST_CUPS_PPD"), "-o", "PageSize=A4", "-E"}))
            << "cannot add the queue " << queue.toStdString();
        queueMade = true;
        vcl::setPrinterBackend(std::make_unique<vcl::QtPrinterBackend>());
        ppPrinterList()->Refresh();
        report->PrinterSetup()->setPrinterName(queue);
        report->PrinterSetup()->setDocumentName(docName);
        report->setShowPrintDialog(false);
        report->setShowCancelDialog(false);
        report->SetDeviceType(QStringLiteral("Printer"));
    }
    void TearDown() override
    {
        if (server.isEmpty())
            return;
        LabelWizardEndToEnd::TearDown();
        if (queueMade)
            outputtest::cupsTool("lpadmin", {"-x", queue});
        for (const QString &file : outputFiles())
            QFile::remove(file);
        cupsSetServer(nullptr);
    }
    QStringList outputFiles() const { return outputtest::cupsPdfFiles(docName); }
    QString waitForOutput() const { return outputtest::waitForCupsPdf(queue, docName); }

    QString server;
    QString queue;
    QString docName;
    bool queueMade = false;
};

TEST_F(LabelWizardOnCups, A5160SheetComesOutOnLetterWithAllThreeColumns)
{
    report->PrinterSetup()->setPaperName(QStringLiteral("A4"));
    ASSERT_EQ(report->PrinterSetup()->PaperName(), QStringLiteral("A4"));
    ASSERT_TRUE(runLabelWizard(form, report, QStringLiteral("Avery Standard"), QStringLiteral("5160 - Address")));
    // The setup names the queue's paper of that size, not A4 (cups-pdf lists the same sheet as
    // "ANSI A" before "US Letter").
    const QString paper = report->PrinterSetup()->PaperName();
    EXPECT_TRUE(paper == QStringLiteral("ANSI A") || paper == QStringLiteral("Letter")) << paper.toStdString();
    auto *text = vcl::make<TppDBText>(form);
    text->setName(QStringLiteral("ppDBText1"));
    text->SetDataPipeline(pipeline);
    text->SetDataField(QStringLiteral("Company"));
    text->SetBand(report->GetDetailBand());
    text->SetmmBounds(2540, 2540, 60000, 5000);
    report->Print();

    const QString file = waitForOutput();
    ASSERT_FALSE(file.isEmpty()) << "cups-pdf wrote nothing into " << qPrintable(qEnvironmentVariable("FOLIONEX_TEST_CUPS_PDF"));
    const QString info = runTool(QStringLiteral("pdfinfo"), {file});
    const auto size = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(info);
    ASSERT_TRUE(size.hasMatch()) << info.toStdString();
    EXPECT_NEAR(size.captured(1).toDouble(), 612, 1) << info.toStdString();
    EXPECT_NEAR(size.captured(2).toDouble(), 792, 1) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+4\\n")))) << info.toStdString();
    // The third column starts 5.71875 in (411.75 pt) in: every sheet has names there, and none
    // runs off the paper.
    const QString xml = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), file, QStringLiteral("-")});
    QXmlStreamReader reader(xml);
    int page = -1;
    QList<int> thirdColumn;
    while (!reader.atEnd()) {
        if (!reader.readNextStartElement())
            continue;
        if (reader.name() == QLatin1String("page")) {
            thirdColumn << 0;
            ++page;
            continue;
        }
        if (reader.name() != QLatin1String("word") || page < 0)
            continue;
        const double xMin = reader.attributes().value(QLatin1String("xMin")).toDouble();
        const double xMax = reader.attributes().value(QLatin1String("xMax")).toDouble();
        const QString word = reader.readElementText();
        if (xMin >= 411)
            ++thirdColumn[page];
        EXPECT_LE(xMax, 612) << word.toStdString() << " runs off the paper";
    }
    ASSERT_EQ(thirdColumn.size(), 4);
    for (int n : std::as_const(thirdColumn))
        EXPECT_GE(n, 10) << "a sheet without its third column of ten labels";
}

} // namespace
