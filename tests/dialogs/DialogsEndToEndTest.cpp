// tests/dialogs/DialogsEndToEndTest.cpp
// The three dialogs as the designer opens them (found by their abstract class, shown modally,
// worked with the mouse and keyboard): two landscape columns, a group on Country and a comma
// export of three fields, then the template saved and read back with all of it.
#include "core/ppGroup.h"
#include "core/ppPrintr.h"
#include "core/ppTmplat.h"
#include "dialogs/ppGrpDlg.h"
#include "dialogs/ppPTFDlg.h"
#include "dialogs/ppPgSDlg.h"
#include "platform/vcl/Streams.h"
#include "tests/dialogs/DialogFixture.h"

#include <QComboBox>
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
    /// Shows aForm modally and runs aScript once it is up; a script that leaves it open cancels
    /// it, so that a failing step cannot hang the test. Answers the modal result.
    int runModal(TppForm *aForm, const std::function<void()> &aScript)
    {
        QTimer::singleShot(0, aForm, [aForm, aScript] {
            aScript();
            if (aForm->modalResult() == vcl::mrNone && aForm->isModal()) {
                ADD_FAILURE() << "the dialog stayed open";
                aForm->setModalResult(vcl::mrCancel);
            }
        });
        return aForm->showModal();
    }
    static void click(QWidget *aWidget) { QTest::mouseClick(aWidget, Qt::LeftButton); }
    static void clickItem(QListWidget *aList, const QString &aText)
    {
        QListWidgetItem *item = aList->findItems(aText, Qt::MatchExactly).value(0);
        ASSERT_NE(item, nullptr) << aText.toStdString();
        QTest::mouseClick(aList->viewport(), Qt::LeftButton, {}, aList->visualItemRect(item).center());
    }
};

TEST_F(DialogsEndToEnd, TwoLandscapeColumnsGroupedByCountryWithACommaExport)
{
    TppDBText *name = dbText(QStringLiteral("NameText"), QStringLiteral("Name"), detail);
    TppDBText *city = dbText(QStringLiteral("CityText"), QStringLiteral("City"), detail);
    TppDBText *country = dbText(QStringLiteral("CountryText"), QStringLiteral("Country"), detail);
    label(QStringLiteral("Title"), header);
    QTemporaryDir folder;

    // File | Page Setup: landscape, then two columns typed and taken with Enter.
    auto *pageSetup = static_cast<TppPageSetupDialog *>(ppMakeForm<TppCustomPageSetupDialog>(nullptr));
    ASSERT_NE(pageSetup, nullptr);
    pageSetup->SetReport(report);
    pageSetup->SetLanguageIndex(0);
    EXPECT_EQ(runModal(pageSetup,
                       [pageSetup] {
                           pageSetup->pgcPageSetup->setCurrentIndex(1);
                           // On the button itself: a radio button takes clicks on its mark and text.
                           QTest::mouseClick(pageSetup->rdbLandscape, Qt::LeftButton, {},
                                             QPoint(8, pageSetup->rdbLandscape->height() / 2));
                           pageSetup->pgcPageSetup->setCurrentIndex(3);
                           pageSetup->edtColumns->setFocus();
                           pageSetup->edtColumns->selectAll();
                           QTest::keyClicks(pageSetup->edtColumns, QStringLiteral("2"));
                           QTest::keyClick(pageSetup->edtColumns, Qt::Key_Return);
                           click(pageSetup->btnOK);
                       }),
              vcl::mrOk);
    pageSetup->free();
    EXPECT_EQ(report->PrinterSetup()->Orientation(), poLandscape);
    ASSERT_EQ(report->Columns(), 2);
    EXPECT_EQ(report->ColumnPositions()->count(), 2);

    // Report | Groups: a group on Country.
    auto *groups = static_cast<TppGroupDialog *>(ppMakeForm<TppCustomGroupDialog>(nullptr));
    ASSERT_NE(groups, nullptr);
    groups->SetReport(report);
    groups->SetLanguageIndex(0);
    EXPECT_EQ(runModal(groups,
                       [groups] {
                           groups->cbxBreakDescriptions->setCurrentIndex(
                               groups->cbxBreakDescriptions->findText(QStringLiteral("Customers.Country")));
                           click(groups->btnAdd);
                           click(groups->btnOK);
                       }),
              vcl::mrOk);
    groups->free();
    ASSERT_EQ(report->GroupCount(), 1);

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
    (void)name;
    (void)city;
    (void)country;
}

} // namespace
