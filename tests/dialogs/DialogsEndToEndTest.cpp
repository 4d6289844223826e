// tests/dialogs/DialogsEndToEndTest.cpp
// The three dialogs as the designer opens them (found by their abstract class, shown modally,
// worked with the mouse and keyboard): two landscape columns, a group on Country and a comma
// export of three fields, then the template saved and read back with all of it; the preview of
// the read template shows a column per country under its group header, and printing it to a text
// file from the print dialog gives a comma file a CSV reader reads back to the table's rows.
#include "core/ppGroup.h"
#include "core/ppPrintr.h"
#include "core/ppTmplat.h"
#include "dialogs/ppGrpDlg.h"
#include "dialogs/ppPTFDlg.h"
#include "dialogs/ppPgSDlg.h"
#include "output/ppDrwCmd.h"
#include "output/ppPDlg.h"
#include "output/ppPreview.h"
#include "platform/vcl/AnsiCodec.h"
#include "platform/vcl/Streams.h"
#include "tests/dialogs/DialogFixture.h"
#include "tests/output/OutputTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

class DialogsEndToEnd : public dlgtest::DialogFixture
{
protected:
    static void click(QWidget *aWidget) { QTest::mouseClick(aWidget, Qt::LeftButton); }
    /// On a check or radio button's mark: the button takes clicks on its mark and text only, and
    /// its middle may lie past the text.
    static void clickMark(QWidget *aButton) { QTest::mouseClick(aButton, Qt::LeftButton, {}, QPoint(8, aButton->height() / 2)); }
    static void clickItem(QListWidget *aList, const QString &aText)
    {
        QListWidgetItem *item = aList->findItems(aText, Qt::MatchExactly).value(0);
        ASSERT_NE(item, nullptr) << aText.toStdString();
        QTest::mouseClick(aList->viewport(), Qt::LeftButton, {}, aList->visualItemRect(item).center());
    }

    /// A text the preview shows: its place on the page (thousandths of a millimetre) and where the
    /// screen device drew it (bitmap pixels).
    struct ShownText
    {
        QString text;
        int left = 0;
        int top = 0;
        QRect drawn;
    };
    /// The first page of a preview: the page's size and count, the page's size on screen, its texts.
    struct ShownPage
    {
        int pageCount = 0;
        int mmWidth = 0;
        int mmHeight = 0;
        QSize onScreen;
        QList<ShownText> texts;
    };
    /// Previews the report as File | Print Preview does: waits in the preview window until the
    /// first page shows, takes it in, and closes the window with its Close button.
    ShownPage previewFirstPage()
    {
        report->SetDeviceType(QStringLiteral("Screen"));
        ShownPage shown;
        QTimer user;
        user.setInterval(5);
        QObject::connect(&user, &QTimer::timeout, [&] {
            auto *form = dynamic_cast<TppPrintPreview *>(report->PreviewForm());
            if (!form)
                return;
            TppViewer *viewer = form->GetViewer();
            if (viewer->IsBusy() || viewer->GetAbsolutePageNo() != 1)
                return;
            user.stop();
            TppScreenDevice *device = viewer->ScreenDevice();
            TppPage *page = device->GetPage();
            shown.pageCount = page->AbsolutePageCount();
            shown.mmWidth = page->PageDef()->mmWidth();
            shown.mmHeight = page->PageDef()->mmHeight();
            shown.onScreen = QSize(device->PageWidth(), device->PageHeight());
            for (int i = 0; i < page->GetDrawCommandCount(); ++i)
                if (auto *text = dynamic_cast<TppDrawText *>(page->GetDrawCommand(i)))
                    shown.texts.append({text->Text(), text->Left(), text->Top(), text->GetDrawRect()});
            dynamic_cast<TppPreview *>(form->Preview())->CancelButton()->click();
        });
        // A preview that never shows its page must not hang the run.
        QTimer failSafe;
        failSafe.setSingleShot(true);
        QObject::connect(&failSafe, &QTimer::timeout, [&] {
            if (auto *f = dynamic_cast<vcl::Form *>(report->PreviewForm())) {
                ADD_FAILURE() << "the preview showed no page";
                f->setModalResult(vcl::mrCancel);
            }
        });
        user.start();
        failSafe.start(20000);
        report->Print();
        EXPECT_EQ(report->PreviewForm(), nullptr);
        return shown;
    }
    static QList<ShownText> textsAt(const QList<ShownText> &aTexts, int aLeft)
    {
        QList<ShownText> found;
        for (const ShownText &t : aTexts)
            if (t.left == aLeft)
                found << t;
        return found;
    }
    static QStringList textsOf(const QList<ShownText> &aTexts)
    {
        QStringList texts;
        for (const ShownText &t : aTexts)
            texts << t.text;
        return texts;
    }
};

TEST_F(DialogsEndToEnd, TwoLandscapeColumnsGroupedByCountryWithACommaExport)
{
    TppDBText *name = dbText(QStringLiteral("NameText"), QStringLiteral("Name"), detail);
    TppDBText *city = dbText(QStringLiteral("CityText"), QStringLiteral("City"), detail);
    TppDBText *country = dbText(QStringLiteral("CountryText"), QStringLiteral("Country"), detail);
    const int kTitleLeft = 90000;
    label(QStringLiteral("Title"), header)->SetmmLeft(kTitleLeft);
    // Side by side in the detail band, all three within a column's width.
    const int kCityLeft = 22000;
    const int kCountryLeft = 50000;
    for (auto [text, left] : {std::pair{name, 0}, {city, kCityLeft}, {country, kCountryLeft}}) {
        text->SetmmLeft(left);
        text->SetmmWidth(20000);
    }
    QTemporaryDir folder;

    // File | Page Setup: landscape, then two columns typed and taken with Enter.
    auto *pageSetup = static_cast<TppPageSetupDialog *>(ppMakeForm<TppCustomPageSetupDialog>(nullptr));
    ASSERT_NE(pageSetup, nullptr);
    pageSetup->SetReport(report);
    pageSetup->SetLanguageIndex(0);
    EXPECT_EQ(runModal(pageSetup,
                       [pageSetup] {
                           pageSetup->pgcPageSetup->setCurrentIndex(1);
                           clickMark(pageSetup->rdbLandscape);
                           pageSetup->pgcPageSetup->setCurrentIndex(3);
                           dlgtest::typeOver(pageSetup->edtColumns, QStringLiteral("2"));
                           QTest::keyClick(pageSetup->edtColumns, Qt::Key_Return);
                           click(pageSetup->btnOK);
                       }),
              vcl::mrOk);
    pageSetup->free();
    EXPECT_EQ(report->PrinterSetup()->Orientation(), poLandscape);
    ASSERT_EQ(report->Columns(), 2);
    EXPECT_EQ(report->ColumnPositions()->count(), 2);

    // Report | Groups: a group on Country, each country starting a column of its own.
    auto *groups = static_cast<TppGroupDialog *>(ppMakeForm<TppCustomGroupDialog>(nullptr));
    ASSERT_NE(groups, nullptr);
    groups->SetReport(report);
    groups->SetLanguageIndex(0);
    EXPECT_EQ(runModal(groups,
                       [groups] {
                           groups->cbxBreakDescriptions->setCurrentIndex(
                               groups->cbxBreakDescriptions->findText(QStringLiteral("Customers.Country")));
                           click(groups->btnAdd);
                           EXPECT_TRUE(groups->cbxNewColumn->isVisible());
                           EXPECT_TRUE(groups->cbxNewColumn->isEnabled());
                           clickMark(groups->cbxNewColumn);
                           EXPECT_TRUE(groups->cbxNewColumn->isChecked());
                           click(groups->btnOK);
                       }),
              vcl::mrOk);
    groups->free();
    ASSERT_EQ(report->GroupCount(), 1);
    ASSERT_NE(report->Groups(0)->HeaderBand(), nullptr);
    EXPECT_TRUE(report->Groups(0)->NewColumn());
    // The designer's next step: the new header band, made without height, is pulled open and
    // gets the country, at a place no detail text takes.
    const int kHeaderLeft = 5000;
    TppDBText *countryHeader = dbText(QStringLiteral("CountryHeader"), QStringLiteral("Country"),
                                      report->Groups(0)->HeaderBand());
    report->Groups(0)->HeaderBand()->SetmmHeight(8000);
    countryHeader->SetmmLeft(kHeaderLeft);
    countryHeader->SetmmWidth(30000);

    // File | Print To File Setup: Name, City and Country of the detail band, comma separated.
    runner.fileName = folder.filePath(QStringLiteral("customers"));
    auto *export_ = static_cast<TppPrintToFileSetupDialog *>(ppMakeForm<TppCustomPrintToFileSetupDialog>(nullptr));
    ASSERT_NE(export_, nullptr);
    export_->SetReport(report);
    export_->SetExportReport(report);
    export_->SetLanguageIndex(0);
    const int detailRow = report->IndexOfBand(detail);
    EXPECT_EQ(runModal(export_,
                       [&] {
                           QTest::mouseClick(export_->lbxBands->viewport(), Qt::LeftButton, {},
                                             export_->lbxBands->visualItemRect(export_->lbxBands->item(detailRow)).center());
                           for (const char *text : {"NameText", "CityText", "CountryText"}) {
                               clickItem(export_->lbxItemsAvailable, QString::fromLatin1(text));
                               click(export_->spbSelectItem);
                           }
                           export_->cbxTextFileType->setCurrentIndex(0);
                           emit export_->cbxTextFileType->activated(0);
                           click(export_->btnFile);
                           click(export_->btnOK);
                       }),
              vcl::mrOk);
    export_->free();

    // Saved and read back, the template holds all of it.
    auto *storage = static_cast<TppTemplate *>(report->Template());
    storage->SetFormat(ftASCII);
    vcl::MemoryStream out;
    storage->SaveToStream(out);
    vcl::MemoryStream in(out.bytes());
    storage->LoadFromStream(in);

    EXPECT_EQ(report->PrinterSetup()->Orientation(), poLandscape);
    EXPECT_EQ(report->Columns(), 2);
    ASSERT_EQ(report->GroupCount(), 1);
    TppGroup *group = report->Groups(0);
    EXPECT_EQ(group->BreakName(), QStringLiteral("Country"));
    EXPECT_EQ(group->DataPipeline(), pipeline);
    EXPECT_NE(group->HeaderBand(), nullptr);
    EXPECT_NE(group->FooterBand(), nullptr);
    TppBand *readDetail = report->GetDetailBand();
    ASSERT_NE(readDetail, nullptr);
    QStringList saved;
    for (int i = 0; i < readDetail->SaveCount(); ++i)
        saved << readDetail->Saves(i)->GetUserName();
    EXPECT_EQ(saved, QStringList({"NameText", "CityText", "CountryText"}));
    EXPECT_TRUE(readDetail->Save());
    EXPECT_TRUE(report->AllowPrintToFile());
    EXPECT_EQ(report->TextFileType(), ftComma);
    EXPECT_EQ(report->TextFileName(), folder.filePath(QStringLiteral("customers.txt")));
    EXPECT_TRUE(group->NewColumn());

    // The preview of the read template: one landscape page, France in the first column, Norway in
    // the second, each under its group header, and on screen as on the page.
    const ShownPage shown = previewFirstPage();
    EXPECT_EQ(shown.pageCount, 1);
    EXPECT_GT(shown.mmWidth, shown.mmHeight);
    EXPECT_GT(shown.onScreen.width(), shown.onScreen.height());
    const int column1 = report->PrinterSetup()->PageDef()->mmMarginLeft();
    const int column2 = column1 + report->mmColumnWidth();
    ASSERT_GT(report->mmColumnWidth(), kCountryLeft + 20000) << "the detail fits in a column";
    EXPECT_EQ(textsOf(textsAt(shown.texts, column1 + kTitleLeft)), QStringList{QStringLiteral("Title")});
    const QList<ShownText> headers1 = textsAt(shown.texts, column1 + kHeaderLeft);
    const QList<ShownText> headers2 = textsAt(shown.texts, column2 + kHeaderLeft);
    const QList<ShownText> names1 = textsAt(shown.texts, column1);
    const QList<ShownText> names2 = textsAt(shown.texts, column2);
    EXPECT_EQ(textsOf(headers1), QStringList{QStringLiteral("France")});
    EXPECT_EQ(textsOf(headers2), QStringList{QStringLiteral("Norway")});
    EXPECT_EQ(textsOf(names1), QStringList({QStringLiteral("Ann"), QStringLiteral("Cy")}));
    EXPECT_EQ(textsOf(names2), QStringList({QStringLiteral("Bo"), QStringLiteral("Di")}));
    EXPECT_EQ(textsOf(textsAt(shown.texts, column1 + kCityLeft)), QStringList({QStringLiteral("Lyon"), QStringLiteral("Paris")}));
    EXPECT_EQ(textsOf(textsAt(shown.texts, column2 + kCountryLeft)),
              QStringList({QStringLiteral("Norway"), QStringLiteral("Norway")}));
    if (headers1.size() == 1 && headers2.size() == 1 && names1.size() == 2 && names2.size() == 2) {
        // Both columns start at the same height, each header above its rows.
        EXPECT_EQ(headers1[0].top, headers2[0].top);
        EXPECT_LT(headers1[0].top, names1[0].top);
        EXPECT_EQ(names1[0].top, names2[0].top);
        EXPECT_LT(names1[0].top, names1[1].top);
        // On screen the second column stands right of the first, on the same lines.
        EXPECT_FALSE(names1[0].drawn.isEmpty());
        EXPECT_GT(names2[0].drawn.left(), names1[0].drawn.right());
        EXPECT_EQ(names1[0].drawn.top(), names2[0].drawn.top());
    }

    // File | Print, to a text file: the print dialog offers the export's file, and the file reads
    // back as the table's rows in the report's order.
    report->SetDeviceType(QStringLiteral("Printer"));
    QString offeredName;
    answerWhenShown<TppPrintDialog>([&](TppPrintDialog *aDialog) {
        // The dialog fills its lists when it first activates, which it posted to itself on
        // showing; a user's click comes after that.
        QCoreApplication::sendPostedEvents();
        clickMark(aDialog->cbxPrintToFile());
        const int textFile = aDialog->cbxPrintToFileTypes()->findText(QStringLiteral("文本文件"));
        if (textFile < 0) {
            // Not on to the printer.
            ADD_FAILURE() << "no text file to print to";
            click(aDialog->btnCancel());
            return;
        }
        aDialog->cbxPrintToFileTypes()->setCurrentIndex(textFile);
        offeredName = aDialog->edtPrintToFileName()->text();
        click(aDialog->btnOK());
    });
    report->Print();
    EXPECT_EQ(offeredName, report->TextFileName());
    EXPECT_EQ(runner.messages, QStringList());
    QFile exported(report->TextFileName());
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    EXPECT_EQ(outputtest::readCsv(vcl::AnsiCodec::current().decode(exported.readAll()), u','),
              QList<QStringList>({{"Ann", "Lyon", "France"},
                                  {"Cy", "Paris", "France"},
                                  {"Bo", "Oslo", "Norway"},
                                  {"Di", "Bergen", "Norway"}}));
}

} // namespace
