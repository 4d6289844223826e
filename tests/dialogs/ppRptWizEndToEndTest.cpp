// tests/dialogs/ppRptWizEndToEndTest.cpp
// The report wizard as File | New runs it on the sample database's customers: fields chosen with
// the mouse, a group on City, Finish on the groups page (tabular, Corporate, preview), the report
// previewed and every page generated, and the template saved and read back.
#include "components/ppCtrls.h"
#include "components/ppVar.h"
#include "core/ppBandKinds.h"
#include "core/ppDBPipe.h"
#include "core/ppGroup.h"
#include "core/ppDevice.h"
#include "core/ppReport.h"
#include "core/ppTmplat.h"
#include "core/ppUtils.h"
#include "core/ppUtils_Units.h"
#include "designer/ppDsgnCt.h"
#include "designer/ppDsgnSurface.h"
#include "designer/ppDataTree.h"
#include "designer/ppDsgner.h"
#include "designer/ppEndUsr.h"
#include "designer/ppRptTree.h"
#include "designer/ppTBMgr.h"
#include "designer/ppTreeVw.h"
#include "designer/ppWizard.h"
#include "dialogs/ppLabWiz.h"
#include "dialogs/ppNewDlg.h"
#include "dialogs/ppRptWiz.h"
#include "output/ppDrwCmd.h"
#include "output/ppEngine.h"
#include "platform/vcl/ConfigFolder.h"
#include "platform/vcl/DB.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/SqlQuery.h"
#include "platform/vcl/Streams.h"
#include "platform/vcl/UdlFile.h"
#include "tests/dialogs/DialogFixture.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QToolButton>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <map>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

class WizardEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_previousFolder = vcl::configFolder();
        vcl::setConfigFolder(m_dir.path());
        vcl::setMessagePresenter([this](const vcl::MessageRequest &r) {
            messages << r.text;
            return int(vcl::mrOk);
        });
        form = vcl::make<vcl::Form>(nullptr);
        form->setName(QStringLiteral("Form1"));
        connection = testsupport::openSampleCopy(form, m_dir.path());
        ASSERT_NE(connection, nullptr);
        pipeline = testsupport::makePipeline(form, connection, QStringLiteral("plCustomers"),
                                             QStringLiteral("select customer_name as Company, city as City, phone as Phone, "
                                                            "contact as Contact from customers order by city, customer_id"));
        pipeline->SetUserName(QStringLiteral("Customers"));
        pipeline->Open();
        report = vcl::make<TppReport>(form);
        report->setName(QStringLiteral("ppReport1"));
        report->CreateDefaultBands();
        designer = vcl::make<TppDesigner>(form);
        designer->SetReport(report);
        window = designer->DesignerWindow();
    }
    void TearDown() override
    {
        form->free();
        QCoreApplication::sendPostedEvents();
        vcl::setMessagePresenter(nullptr);
        vcl::setConfigFolder(m_previousFolder);
    }

    /// Runs aScript on the wizard's dialog once it is up; a dialog the script leaves open is
    /// cancelled so that a failing step cannot hang the test.
    void whenWizardShows(const std::function<void(TppReportWizardDialog *)> &aScript)
    {
        QTimer::singleShot(0, [aScript] {
            auto *dialog = dynamic_cast<TppReportWizardDialog *>(QApplication::activeModalWidget());
            if (!dialog) {
                ADD_FAILURE() << "no wizard dialog";
                return;
            }
            aScript(dialog);
            if (dialog->isModal() && dialog->modalResult() == vcl::mrNone) {
                ADD_FAILURE() << "the wizard stayed open";
                dialog->setModalResult(vcl::mrCancel);
            }
        });
    }
    static void clickItem(QListWidget *aList, const QString &aText)
    {
        QListWidgetItem *item = aList->findItems(aText, Qt::MatchExactly).value(0);
        ASSERT_NE(item, nullptr) << aText.toStdString();
        QTest::mouseClick(aList->viewport(), Qt::LeftButton, {}, aList->visualItemRect(item).center());
    }
    QStringList column(const QString &aSql)
    {
        QStringList values;
        QSqlQuery q(connection->database());
        EXPECT_TRUE(q.exec(aSql));
        while (q.next())
            values << q.value(0).toString();
        return values;
    }

    QTemporaryDir m_dir;
    QString m_previousFolder;
    QStringList messages;
    vcl::Form *form = nullptr;
    vcl::db::SqlConnection *connection = nullptr;
    TppDBPipeline *pipeline = nullptr;
    TppReport *report = nullptr;
    TppDesigner *designer = nullptr;
    TppDesignerWindow *window = nullptr;
};

} // namespace

TEST_F(WizardEndToEnd, CustomersGroupedByCityPreviewEveryRowAndRoundTripTheTemplate)
{
    whenWizardShows([this](TppReportWizardDialog *d) {
        EXPECT_EQ(d->cbxDataName->currentText(), QStringLiteral("Customers"));
        // Fields in the order chosen: Company, City, Phone.
        for (const char *field : {"Company", "City", "Phone"}) {
            clickItem(d->lbxFieldsAvailable, QString::fromLatin1(field));
            QTest::mouseClick(d->spbSelectField, Qt::LeftButton);
        }
        QTest::mouseClick(d->btnNext, Qt::LeftButton);
        EXPECT_EQ(d->nbkWizard->currentIndex(), 1);
        clickItem(d->lbxGroupFieldsAvailable, QStringLiteral("City"));
        QTest::mouseClick(d->spbAddGroup, Qt::LeftButton);
        EXPECT_EQ(d->lbxGroupFields->count(), 1);
        // Finish on the groups page: tabular, portrait, Corporate, design.
        QTest::mouseClick(d->btnFinish, Qt::LeftButton);
    });
    window->RunWizard(TppWizardClass::Of<TppReportWizard>());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();

    // The generated layout.
    ASSERT_EQ(report->GroupCount(), 1);
    TppGroup *group = report->Groups(0);
    EXPECT_EQ(group->BreakName(), QStringLiteral("City"));
    TppBand *detail = report->GetDetailBand();
    ASSERT_NE(detail, nullptr);
    // Left to right: the group field first, then the others in the order chosen; each label above
    // its field, at the same left.
    std::map<int, QString> fields;
    for (int i = 0; i < detail->ObjectCount(); ++i)
        if (auto *text = dynamic_cast<TppDBText *>(detail->Objects(i)))
            fields[text->spLeft()] = text->DataField();
    std::map<int, QString> captions;
    for (int i = 0; i < report->GetHeaderBand()->ObjectCount(); ++i)
        if (auto *label = dynamic_cast<TppLabel *>(report->GetHeaderBand()->Objects(i)))
            captions[label->spLeft()] = label->GetCaption();
    QStringList order;
    for (const auto &[left, field] : fields)
        order << field;
    EXPECT_EQ(order, (QStringList{QStringLiteral("City"), QStringLiteral("Company"), QStringLiteral("Phone")}));
    EXPECT_EQ(captions, fields);
    ASSERT_NE(report->GetTitleBand(), nullptr);
    EXPECT_EQ(window->ActivePage(), 0); // Design is checked unless the user picks Preview

    // Every page: one group header per city, every customer once.
    QSet<QString> headerCities;
    group->HeaderBand()->BeforeGenerate.bind(
        [&headerCities, this](vcl::Object *) { headerCities << pipeline->GetFieldAsString(QStringLiteral("City")); });
    QStringList texts;
    auto *engine = dynamic_cast<TppEngine *>(report->Engine());
    ASSERT_NE(engine, nullptr);
    engine->BeforeEndPage = [&texts](TppCustomEngine *e) {
        for (int i = 0; i < e->Page()->GetDrawCommandCount(); ++i)
            if (auto *draw = dynamic_cast<TppDrawText *>(e->Page()->GetDrawCommand(i)))
                texts << draw->Text();
    };
    report->Reset();
    auto *request = vcl::make<TppPageRequest>();
    request->setPageSetting(psAll);
    report->PageRequest(report->Publisher(), request);
    request->free();
    const QStringList cities = column(QStringLiteral("select distinct city from customers"));
    const QStringList companies = column(QStringLiteral("select customer_name from customers"));
    EXPECT_EQ(headerCities, QSet<QString>(cities.begin(), cities.end()));
    for (const QString &company : companies)
        EXPECT_EQ(texts.count(company), 1) << company.toStdString();
    for (const QString &city : cities)
        EXPECT_EQ(texts.count(city), 1) << city.toStdString(); // printed once: repeated values are suppressed

    // The template round-trips byte for byte.
    auto *storage = static_cast<TppTemplate *>(report->Template());
    vcl::MemoryStream first;
    storage->SaveToStream(first);
    vcl::MemoryStream in(first.bytes());
    storage->LoadFromStream(in);
    vcl::MemoryStream second;
    storage->SaveToStream(second);
    EXPECT_EQ(first.bytes(), second.bytes());
    EXPECT_EQ(report->GroupCount(), 1);
}

TEST_F(WizardEndToEnd, NewItemsListsTheWizardsAndRunsTheChosenOne)
{
    QTimer::singleShot(0, [] {
        auto *dialog = dynamic_cast<TppNewDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // The lists fill on the first activation.
        ASSERT_TRUE(QTest::qWaitFor([dialog] { return dialog->lvwWizards->count() > 0; }, 2000)) << "the new items stayed empty";
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("新的项目"));
        ASSERT_EQ(dialog->lvwWizards->count(), 3);
        EXPECT_EQ(dialog->lvwWizards->item(0)->text(), QStringLiteral("报表向导"));
        EXPECT_EQ(dialog->lvwWizards->item(1)->text(), QStringLiteral("报表"));
        EXPECT_EQ(dialog->lvwWizards->item(2)->text(), QStringLiteral("标签模板"));
        EXPECT_EQ(dialog->lvwWizards->currentRow(), 0);
        EXPECT_FALSE(dialog->lvwWizards->item(0)->icon().isNull());
        // The blank report: a double-click on its icon.
        QListWidgetItem *blank = dialog->lvwWizards->item(1);
        QTest::mouseClick(dialog->lvwWizards->viewport(), Qt::LeftButton, {},
                          dialog->lvwWizards->visualItemRect(blank).center());
        EXPECT_EQ(dialog->GetItem(), TppWizardClass::Of<TppBlankReportWizard>());
        QTest::mouseDClick(dialog->lvwWizards->viewport(), Qt::LeftButton, {},
                           dialog->lvwWizards->visualItemRect(blank).center());
        if (dialog->modalResult() == vcl::mrNone) {
            ADD_FAILURE() << "the double-click did not choose";
            dialog->setModalResult(vcl::mrCancel);
        }
    });
    auto *label = vcl::make<TppLabel>(form);
    label->setName(QStringLiteral("ppLabel1"));
    label->SetBand(report->GetHeaderBand());
    window->FileNewClick();
    EXPECT_EQ(report->GetHeaderBand()->ObjectCount(), 0);
}

/// The pixels of aArea (logical pixels of aShot) that differ from the colour most of them have:
/// what is drawn on the entry's background, in the screen's pixels.
int drawnPixels(const QImage &aShot, const QRect &aArea)
{
    if (aArea.isEmpty())
        return 0;
    const qreal ratio = aShot.devicePixelRatio();
    const QRect pixels(QPoint(qRound(aArea.left() * ratio), qRound(aArea.top() * ratio)), aArea.size() * ratio);
    std::map<QRgb, int> counts;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            ++counts[aShot.pixel(x, y)];
    int most = 0;
    for (const auto &[colour, count] : counts)
        most = std::max(most, count);
    return pixels.width() * pixels.height() - most;
}

// Each wizard's picture shows above its caption, as the user sees the list; ctest runs this once
// more on a screen scaled by 1.5, where the pictures are drawn with more pixels than 32 × 32.
TEST_F(WizardEndToEnd, NewItemsShowsEachWizardsPictureAboveItsCaption)
{
    QStringList drawn;
    QTimer::singleShot(0, [&drawn] {
        auto *dialog = dynamic_cast<TppNewDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        const auto cancel = qScopeGuard([dialog] { QTest::mouseClick(dialog->btnCancel, Qt::LeftButton); });
        ASSERT_TRUE(QTest::qWaitFor([dialog] { return dialog->lvwWizards->count() > 0; }, 2000)) << "the new items stayed empty";
        QListWidget *list = dialog->lvwWizards;
        const QImage shot = list->viewport()->grab().toImage();
        for (int i = 0; i < list->count(); ++i) {
            // The picture's place: the entry above its caption's line, across its width; an entry
            // without a picture is no taller than its caption.
            QRect above = list->visualItemRect(list->item(i));
            above.setBottom(above.bottom() - list->fontMetrics().height());
            const qreal ratio = shot.devicePixelRatio();
            const bool shown = above.height() >= 32 && drawnPixels(shot, above) >= 100 * ratio * ratio;
            drawn << list->item(i)->text() + (shown ? QStringLiteral(" with its picture") : QStringLiteral(" without a picture"));
        }
    });
    window->FileNewClick();
    EXPECT_EQ(drawn, (QStringList{QStringLiteral("报表向导 with its picture"), QStringLiteral("报表 with its picture"),
                                  QStringLiteral("标签模板 with its picture")}))
        << "screen scaled by " << qApp->devicePixelRatio();
}

TEST_F(WizardEndToEnd, NewItemsOKWithoutAChosenEntryStaysOpen)
{
    auto *dialog = static_cast<TppNewDialog *>(ppMakeForm<TppCustomNewDialog>(nullptr));
    ASSERT_NE(dialog, nullptr);
    dialog->SetLanguageIndex(0);
    vcl::StringList wizards;
    ppGetReportWizardNames(&wizards);
    dialog->SetWizardList(wizards);
    dialog->FillLists();
    dialog->lvwWizards->clearSelection();
    dialog->Choose();
    EXPECT_EQ(dialog->modalResult(), vcl::mrNone);
    dialog->lvwWizards->setCurrentRow(0);
    dialog->Choose();
    EXPECT_EQ(dialog->modalResult(), vcl::mrOk);
    EXPECT_EQ(dialog->GetItem(), TppWizardClass::Of<TppReportWizard>());
    dialog->free();
    // A wizard picture that is not 32 × 32 leaves the entry without one.
    EXPECT_TRUE(ppNewDialogPicture(QStringLiteral("TNoSuchWizard"), QPixmap(16, 16)).isNull());
    EXPECT_EQ(ppNewDialogPicture(QStringLiteral("TppReportWizard"), {}).deviceIndependentSize(), QSizeF(32, 32));
}

// ---- the wizards run from File | New with the report outline and the data tree shown

namespace {

using dlgtest::whenShows;

/// The designer shown on the customers report, grouped by city, with both tree windows shown:
/// the outline lists the group's bands, which a wizard frees.
class WizardsBesideTrees : public WizardEndToEnd
{
protected:
    void SetUp() override
    {
        WizardEndToEnd::SetUp();
        if (HasFatalFailure())
            return;
        report->SetDataPipeline(pipeline);
        auto *group = vcl::make<TppGroup>(form);
        group->setName(QStringLiteral("ppGroup1"));
        group->SetBreakName(QStringLiteral("City"));
        auto *header = vcl::make<TppGroupHeaderBand>(form);
        header->setName(QStringLiteral("ppGroupHeaderBand1"));
        header->SetGroup(group);
        auto *footer = vcl::make<TppGroupFooterBand>(form);
        footer->setName(QStringLiteral("ppGroupFooterBand1"));
        footer->SetGroup(group);
        group->SetReport(report);
        auto *city = vcl::make<TppDBText>(form);
        city->setName(QStringLiteral("ppDBText1"));
        city->SetDataPipeline(pipeline);
        city->SetDataField(QStringLiteral("City"));
        city->SetBand(header);
        window->resize(900, 650);
        window->show();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        TppToolbarManager *manager = window->Toolbars()->Manager();
        outline = dynamic_cast<TppReportTreeWindow *>(manager->FindWindow(QStringLiteral("ReportOutline")));
        dataTree = dynamic_cast<TppDataTreeWindow *>(manager->FindWindow(QStringLiteral("DataTree")));
        ASSERT_TRUE(outline && dataTree);
        outline->show();
        dataTree->show();
        QCoreApplication::processEvents();
        ASSERT_TRUE(outline->ObjectTree()->FindNode(header)) << "the outline lists the group's bands";
    }
    void TearDown() override
    {
        if (window)
            window->hide();
        WizardEndToEnd::TearDown();
    }
    /// File | New... from the menu, and the wizard at aRow of the new items chosen by a double-click.
    void runFromFileNew(int aRow)
    {
        whenShows<TppNewDialog>([aRow](TppNewDialog *d) {
            ASSERT_TRUE(QTest::qWaitFor([d] { return d->lvwWizards->count() > 0; }, 2000)) << "the new items stayed empty";
            QListWidgetItem *item = d->lvwWizards->item(aRow);
            ASSERT_NE(item, nullptr);
            const QPoint at = d->lvwWizards->visualItemRect(item).center();
            QTest::mouseClick(d->lvwWizards->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(d->lvwWizards->viewport(), Qt::LeftButton, {}, at);
        });
        dlgtest::chooseMenuItem(window, "mniFile", "mniFileNew");
    }
    /// Both tree windows painted, then every node of every tree clicked, as a user looks and walks
    /// through them; the outline lists exactly the report's bands and their components.
    void walkTheTrees()
    {
        QStringList expected;
        for (int i = 0; i < report->BandCount(); ++i) {
            TppBand *band = report->Bands(i);
            expected << (band->GetUserName().isEmpty() ? band->Caption() : band->GetUserName());
            for (int j = 0; j < band->ObjectCount(); ++j)
                expected << band->Objects(j)->GetUserName();
        }
        QStringList listed;
        for (QTreeWidgetItem *node : ppTreeNodes(outline->ObjectTree()))
            listed << node->text(0);
        EXPECT_EQ(listed, expected);
        for (QTreeWidget *tree : std::initializer_list<QTreeWidget *>{outline->ObjectTree(), outline->ReportTree(),
                                                                      dataTree->Explorer()->TreeView(),
                                                                      dataTree->Explorer()->ListView()}) {
            EXPECT_FALSE(outline->grab().isNull());
            EXPECT_FALSE(dataTree->grab().isNull());
            for (QTreeWidgetItem *node : ppTreeNodes(tree)) {
                tree->scrollToItem(node);
                QCoreApplication::processEvents();
                QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
                QCoreApplication::processEvents();
            }
        }
    }

    /// The report wizard, once File | New has opened it: aFields chosen with the mouse, then Finish.
    static void finishReportWizardOn(std::initializer_list<const char *> aFields)
    {
        QList<const char *> fields(aFields);
        whenShows<TppReportWizardDialog>([fields](TppReportWizardDialog *d) {
            for (const char *field : fields) {
                QListWidgetItem *item = d->lbxFieldsAvailable->findItems(QLatin1String(field), Qt::MatchExactly).value(0);
                ASSERT_NE(item, nullptr) << field;
                QTest::mouseClick(d->lbxFieldsAvailable->viewport(), Qt::LeftButton, {},
                                  d->lbxFieldsAvailable->visualItemRect(item).center());
                QTest::mouseClick(d->spbSelectField, Qt::LeftButton);
            }
            QTest::mouseClick(d->btnFinish, Qt::LeftButton);
        });
    }
    /// A click of the user at aAt of the workspace, delivered by the window to whatever it shows there.
    void clickWorkspaceAt(QPoint aAt)
    {
        QWidget *workspace = window->Workspace();
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, workspace->mapTo(window, aAt));
        QCoreApplication::processEvents();
    }

    TppReportTreeWindow *outline = nullptr;
    TppDataTreeWindow *dataTree = nullptr;
};

} // namespace

TEST_F(WizardsBesideTrees, TheLabelWizardsOKLeavesTheTreesOnTheLabelsBands)
{
    whenShows<TppLabelTemplateWizardDialog>([](TppLabelTemplateWizardDialog *d) {
        QListWidgetItem *stock = d->lbxLabels->item(0);
        ASSERT_NE(stock, nullptr);
        QTest::mouseClick(d->lbxLabels->viewport(), Qt::LeftButton, {}, d->lbxLabels->visualItemRect(stock).center());
        QTest::mouseClick(d->btnOK, Qt::LeftButton);
    });
    runFromFileNew(2);
    EXPECT_EQ(report->GroupCount(), 0) << "the label wizard ran";
    walkTheTrees();
}

TEST_F(WizardsBesideTrees, TheReportWizardsFinishLeavesTheTreesOnTheNewReport)
{
    finishReportWizardOn({"Company", "Phone"});
    runFromFileNew(0);
    EXPECT_EQ(report->GroupCount(), 0) << "the report wizard made a report without groups";
    ASSERT_TRUE(report->GetDetailBand());
    EXPECT_GE(report->GetDetailBand()->ObjectCount(), 2);
    walkTheTrees();
}

// The footer the wizard makes holds the print date at its left and the page number at its right:
// both show on the design surface with the size of their text, and a click on either selects it.
TEST_F(WizardsBesideTrees, TheReportWizardsFooterShowsItsDateAndPageNumberOnTheSurface)
{
    finishReportWizardOn({"Company", "Phone"});
    runFromFileNew(0);
    TppBand *footer = report->GetFooterBand();
    ASSERT_NE(footer, nullptr);
    // Every component the wizard made has its size, on the surface too.
    for (int b = 0; b < report->BandCount(); ++b)
        for (int i = 0; i < report->Bands(b)->ObjectCount(); ++i) {
            TppComponent *c = report->Bands(b)->Objects(i);
            EXPECT_GT(c->spWidth(), 0) << c->GetUserName().toStdString();
            EXPECT_GT(c->spHeight(), 0) << c->GetUserName().toStdString();
            ASSERT_NE(c->DesignControl(), nullptr) << c->GetUserName().toStdString();
            EXPECT_EQ(c->DesignControl()->BoundsRect().width(), c->spWidth()) << c->GetUserName().toStdString();
        }
    QList<TppSystemVariable *> variables;
    for (int i = 0; i < footer->ObjectCount(); ++i)
        if (auto *v = dynamic_cast<TppSystemVariable *>(footer->Objects(i)))
            variables << v;
    ASSERT_EQ(variables.size(), 2);
    TppSystemVariable *date = variables[0];
    TppSystemVariable *page = variables[1];
    EXPECT_EQ(date->VarType(), vtPrintDateTime);
    EXPECT_EQ(page->VarType(), vtPageNoDesc);
    for (TppSystemVariable *v : {date, page}) {
        // Wide enough for the text the surface shows for it, in its own font.
        EXPECT_GE(v->spWidth(), ppGetTextWidth(v->Font(), v->GetText())) << v->GetText().toStdString();
        EXPECT_FALSE(v->GetText().isEmpty());
    }
    // The page number ends 5 pixels before the band's right end, as the date starts 5 after its left.
    EXPECT_EQ(date->spLeft(), 5);
    EXPECT_EQ(page->spLeft() + page->spWidth(), footer->spWidth() - 5);

    // The user clicks on the text of each, as the surface shows it.
    const QRect dateAt = date->DesignControl()->BoundsRect();
    clickWorkspaceAt(QPoint(dateAt.left() + 10, dateAt.center().y()));
    EXPECT_EQ(window->Surface()->Selection(), (QList<TppComponent *>{date}));
    const QRect pageAt = page->DesignControl()->BoundsRect();
    clickWorkspaceAt(QPoint(pageAt.right() - 10, pageAt.center().y()));
    EXPECT_EQ(window->Surface()->Selection(), (QList<TppComponent *>{page}));
}
