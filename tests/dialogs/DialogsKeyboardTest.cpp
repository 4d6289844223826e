// tests/dialogs/DialogsKeyboardTest.cpp
// The dialogs under the keyboard, shown and driven with real key and mouse events: Return presses
// the default button from whatever control has the focus, unless that control uses Return itself;
// an entry reached with the arrow keys is chosen as a click chooses it. What is checked is what the
// caller reads back after OK: the dialog's fields, the component, the data link file, the printed
// job.
#include "components/ppBarCod.h"
#include "components/ppCtrls.h"
#include "core/ppDBPipe.h"
#include "core/ppGroup.h"
#include "core/ppPrintr.h"
#include "core/ppUtils.h"
#include "designer/ppIniStorage.h"
#include "designer/ppTmplDlg.h"
#include "designer/ppWizard.h"
#include "dialogs/ppBPosDlg.h"
#include "dialogs/ppBarDlg.h"
#include "dialogs/ppDBCDlg.h"
#include "dialogs/ppDatDlg.h"
#include "dialogs/ppFmtDlg.h"
#include "dialogs/ppGrdDlg.h"
#include "dialogs/ppGrpDlg.h"
#include "dialogs/ppLabWiz.h"
#include "dialogs/ppMMDlg.h"
#include "dialogs/ppMemDlg.h"
#include "dialogs/ppNewDlg.h"
#include "dialogs/ppPSDlg.h"
#include "dialogs/ppPTFDlg.h"
#include "dialogs/ppPgSDlg.h"
#include "dialogs/ppPosDlg.h"
#include "output/ppPDlg.h"
#include "platform/vcl/DataLinkDialog.h"
#include "platform/vcl/Printers.h"
#include "platform/vcl/UdlFile.h"
#include "tests/dialogs/DialogFixture.h"
#include "tests/output/OutputTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace {

FOLIONEX_PRINT_CASES_BY_NAME

/// A key as the keyboard sends it: to the window, which hands it to its control with the focus.
void press(QWidget *aWindow, Qt::Key aKey, Qt::KeyboardModifiers aModifiers = {})
{
    QTest::keyClick(aWindow->window()->windowHandle(), aKey, aModifiers);
    QCoreApplication::processEvents();
}

/// A left click on the list's entry aRow, where a user clicks it.
void clickEntry(QListWidget *aList, int aRow)
{
    QListWidgetItem *item = aList->item(aRow);
    ASSERT_NE(item, nullptr) << aList->objectName().toStdString() << " has no entry " << aRow;
    aList->scrollToItem(item);
    QTest::mouseClick(aList->viewport(), Qt::LeftButton, {}, aList->visualItemRect(item).center());
}

/// Tab until aControl of the shown dialog has the focus, as from the keyboard.
void tabTo(QWidget *aDialog, QWidget *aControl)
{
    QApplication::setActiveWindow(aDialog);
    for (int i = 0; i < 60 && !aControl->hasFocus(); ++i)
        press(aDialog, Qt::Key_Tab);
    ASSERT_TRUE(aControl->hasFocus()) << "Tab never reaches " << aControl->objectName().toStdString();
}

/// Gives aControl of the shown dialog the focus as a user does: a click into an edit (also a
/// combo box's) or onto a list's first entry, Tab for the other controls.
void focusAsUser(QWidget *aDialog, QWidget *aControl)
{
    QApplication::setActiveWindow(aDialog);
    if (auto *combo = qobject_cast<QComboBox *>(aControl); combo && combo->isEditable())
        aControl = combo->lineEdit();
    if (auto *edit = qobject_cast<QLineEdit *>(aControl)) {
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(4, edit->height() / 2));
        return;
    }
    if (auto *list = qobject_cast<QListWidget *>(aControl)) {
        clickEntry(list, 0);
        return;
    }
    tabTo(aDialog, aControl);
}

/// A left click on aWidget of a shown dialog, where a user clicks it.
void click(QWidget *aWidget)
{
    QTest::mouseClick(aWidget, Qt::LeftButton, {}, QPoint(aWidget->width() / 2, aWidget->height() / 2));
    QCoreApplication::processEvents();
}

/// The report of the dialog tests with a folder of its own for the files and settings the dialogs
/// keep, and a fake printer "Office".
class KeyboardFixture : public dlgtest::DialogFixture
{
public:
    void SetUp() override
    {
        DialogFixture::SetUp();
        ASSERT_TRUE(folder.isValid());
        m_previousStorage = TppIniStoragePlugIn::StorageName();
        TppIniStoragePlugIn::SetStorageName(folder.filePath(QStringLiteral("Folnex.ini")));
        backend = testsupport::installPrinters({testsupport::officePrinter()}, QStringLiteral("Office"));
        // A dialog that a failing step leaves waiting is cancelled, so that the test ends.
        m_watchdog.setInterval(20000);
        QObject::connect(&m_watchdog, &QTimer::timeout, [] {
            if (auto *dialog = dynamic_cast<vcl::Form *>(QApplication::activeModalWidget())) {
                ADD_FAILURE() << "a dialog still waited after 20 s";
                dialog->setModalResult(vcl::mrCancel);
            }
        });
        m_watchdog.start();
    }
    void TearDown() override
    {
        m_watchdog.stop();
        vcl::setPrinterBackend(nullptr);
        ppPrinterList()->Refresh();
        TppIniStoragePlugIn::SetStorageName(m_previousStorage);
        DialogFixture::TearDown();
    }

    using DialogFixture::detail;
    using DialogFixture::form;
    using DialogFixture::header;
    using DialogFixture::label;
    using DialogFixture::pipeline;
    using DialogFixture::report;
    using DialogFixture::answerWhenShown;
    using DialogFixture::runModal;
    using DialogFixture::runner;
    using DialogFixture::group;
    QTemporaryDir folder;
    vcl::FakePrinterBackend *backend = nullptr;

private:
    QString m_previousStorage;
    QTimer m_watchdog;
};

/// What the user does in a dialog once it is up.
using User = std::function<void(QWidget *aDialog)>;

/// aLines as a string list, in aList.
vcl::StringList &strings(vcl::StringList &aList, const QStringList &aLines)
{
    aList.setStrings(aLines);
    return aList;
}

/// Shows a registered design dialog of class T modally, as its caller does, and lets aUser work it;
/// the result is what aRead reads from it after OK, "" when the dialog did not close with OK.
template <class T, class Key>
QString runDesignDialog(const std::function<void(T *)> &aFill, const User &aUser, const std::function<QString(T *)> &aRead)
{
    auto *dialog = dynamic_cast<T *>(ppMakeForm<Key>(nullptr));
    if (!dialog) {
        ADD_FAILURE() << "no form for " << Key::staticClassInfo().name().toStdString();
        return {};
    }
    dialog->SetLanguageIndex(0);
    aFill(dialog);
    const int result = KeyboardFixture::runModal(dialog, [&] {
        QCoreApplication::sendPostedEvents();
        aUser(dialog);
    });
    const QString read = result == vcl::mrOk ? aRead(dialog) : QString();
    dialog->free();
    return read;
}

// ---- Return presses the default button ---------------------------------------------------------

struct ReturnCase
{
    const char *name;
    const char *control; // the control that has the focus
    const char *from;    // the edit clicked into before Tab brings the focus to the control; "" for none
    const char *typed;   // typed over an edit's text first; "" to leave it
    /// Opens the dialog as its caller does and lets the user work it; answers what OK left
    /// behind, as the caller reads it.
    QString (*run)(KeyboardFixture &aFixture, const User &aUser);
    const char *expected;
};

QString runGrid(KeyboardFixture &, const User &aUser)
{
    return runDesignDialog<TppGridDialog, TppCustomGridDialog>(
        [](TppGridDialog *d) {
            d->GridSpacingX = 8;
            d->GridSpacingY = 8;
        },
        aUser, [](TppGridDialog *d) {
            return QStringLiteral("%1 %2 %3").arg(d->GridSpacingX).arg(d->GridSpacingY).arg(d->SnapToGrid ? "snap" : "free");
        });
}

QString runPageSetting(KeyboardFixture &, const User &aUser)
{
    return runDesignDialog<TppPageSettingDialog, TppCustomPageSettingDialog>(
        [](TppPageSettingDialog *d) {
            d->PageSetting = psPageList;
            d->ValidPages = QStringLiteral("1");
        },
        aUser, [](TppPageSettingDialog *d) { return QStringLiteral("%1 %2").arg(int(d->PageSetting)).arg(d->ValidPages); });
}

QString runData(KeyboardFixture &aFixture, const User &aUser)
{
    return runDesignDialog<TppDataDialog, TppCustomDataDialog>(
        [&aFixture](TppDataDialog *d) {
            d->SetReport(aFixture.report);
            d->ReportPipeline = aFixture.pipeline;
            d->Init();
        },
        aUser, [](TppDataDialog *d) { return d->ReportPipeline ? d->ReportPipeline->GetUserName() : QStringLiteral("<none>"); });
}

QString runFormat(KeyboardFixture &, const User &aUser)
{
    return runDesignDialog<TppFormatDialog, TppCustomFormatDialog>(
        [](TppFormatDialog *d) {
            d->SetFormat(QStringLiteral("old"));
            ppGetDisplayFormats(dtDouble, &d->GetFormatList());
        },
        aUser, [](TppFormatDialog *d) { return d->GetFormat(); });
}

QString runDBCalc(KeyboardFixture &, const User &aUser)
{
    return runDesignDialog<TppDBCalcDialog, TppCustomDBCalcDialog>(
        [](TppDBCalcDialog *d) {
            vcl::StringList names;
            d->SetGroupNames(strings(names, {QStringLiteral("Country"), QStringLiteral("City")}));
            d->DBCalcType = dcCount;
            d->ResetGroupIndex = 1;
        },
        aUser, [](TppDBCalcDialog *d) { return QStringLiteral("%1 %2").arg(int(d->DBCalcType)).arg(d->ResetGroupIndex); });
}

QString runMailMerge(KeyboardFixture &, const User &aUser)
{
    return runDesignDialog<TppMailMergeDialog, TppCustomMailMergeDialog>(
        [](TppMailMergeDialog *d) {
            vcl::StringList fields;
            d->SetFieldList(strings(fields, {QStringLiteral("City"), QStringLiteral("Name")}));
        },
        aUser, [](TppMailMergeDialog *d) { return d->GetFieldName(); });
}

/// The groups dialog on the report's groups: "ok" after OK (which writes the groups itself).
QString runGroups(KeyboardFixture &aFixture, const User &aUser)
{
    return runDesignDialog<TppGroupDialog, TppCustomGroupDialog>(
        [&aFixture](TppGroupDialog *d) {
            d->SetReport(aFixture.report);
            d->FillDialog();
        },
        aUser, [](TppGroupDialog *) { return QStringLiteral("ok"); });
}

/// The groups dialog on one group by country: answers its NewPage after OK.
QString runOneGroup(KeyboardFixture &aFixture, const User &aUser)
{
    TppGroup *country = aFixture.group(QStringLiteral("Country"));
    const QString read = runGroups(aFixture, aUser);
    return read.isEmpty() ? read : QStringLiteral("%1 NewPage=%2").arg(read).arg(int(country->NewPage()));
}

QString runPosition(KeyboardFixture &aFixture, const User &aUser)
{
    TppLabel *text = aFixture.label(QStringLiteral("Title"), aFixture.header);
    text->SetmmLeft(0);
    aFixture.report->SetUnits(utMillimeters);
    auto *dialog = static_cast<TppPositionDialog *>(text->CreatePositionDialog());
    const int result = KeyboardFixture::runModal(dialog, [&] {
        QCoreApplication::sendPostedEvents();
        aUser(dialog);
    });
    dialog->free();
    return result == vcl::mrOk ? QString::number(text->mmLeft()) : QString();
}

QString runNewItems(KeyboardFixture &, const User &aUser)
{
    return runDesignDialog<TppNewDialog, TppCustomNewDialog>(
        [](TppNewDialog *d) {
            vcl::StringList wizards;
            ppGetReportWizardNames(&wizards);
            d->SetWizardList(wizards);
        },
        aUser, [](TppNewDialog *d) {
            auto *item = dynamic_cast<TppWizardClass *>(d->GetItem());
            return item ? item->ClassName() : QString();
        });
}

QString runTemplate(KeyboardFixture &aFixture, const User &aUser, TppCustomTemplateDialog::Mode aMode)
{
    return runDesignDialog<TppTemplateDialog, TppCustomTemplateDialog>(
        [&aFixture, aMode](TppTemplateDialog *d) {
            d->DialogMode = aMode;
            d->NameField = QStringLiteral("Name");
            d->SetDataPipeline(aFixture.pipeline);
            d->SetTemplateName(QStringLiteral("Ann"));
        },
        aUser, [](TppTemplateDialog *d) { return d->GetTemplateName(); });
}

QString runTemplateOpen(KeyboardFixture &aFixture, const User &aUser)
{
    return runTemplate(aFixture, aUser, TppCustomTemplateDialog::tmOpen);
}

QString runTemplateSaveAs(KeyboardFixture &aFixture, const User &aUser)
{
    return runTemplate(aFixture, aUser, TppCustomTemplateDialog::tmSave);
}

QString runLabelWizard(KeyboardFixture &, const User &aUser)
{
    auto *dialog = vcl::make<TppLabelTemplateWizardDialog>(nullptr);
    dialog->LoadCaptions();
    // Named here for the table, which finds its controls by name.
    dialog->lbxLabels->setObjectName(QStringLiteral("lbxLabels"));
    dialog->cbxLabelProducts->setObjectName(QStringLiteral("cbxLabelProducts"));
    const int result = KeyboardFixture::runModal(dialog, [&] { aUser(dialog); });
    const QString code = dialog->Definition().Code;
    dialog->free();
    return result == vcl::mrOk ? code : QString();
}

/// "设置连接" on a SQLite link: answers the data link file as OK wrote it.
QString runDataLink(KeyboardFixture &aFixture, const User &aUser)
{
    const QString path = aFixture.folder.filePath(QStringLiteral("sql.udl"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write("Provider=SQLite;Data Source=folnex.db\r\n") < 0)
            ADD_FAILURE() << "cannot write " << path.toStdString();
    }
    QTimer::singleShot(0, [&aUser] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<vcl::db::DataLinkDialog *>(w); dialog && dialog->isVisible()) {
                aUser(dialog);
                if (dialog->isModal() && dialog->modalResult() == vcl::mrNone) {
                    ADD_FAILURE() << "the dialog stayed open";
                    dialog->setModalResult(vcl::mrCancel);
                }
                return;
            }
        ADD_FAILURE() << "the data link dialog did not show";
    });
    if (!vcl::db::DataLinkDialog::execute(path))
        return {};
    return vcl::db::UdlFile::read(path).trimmed();
}

/// A report printed with the print dialog on the printer "Office": answers the jobs it printed.
QString runPrint(KeyboardFixture &aFixture, const User &aUser)
{
    auto *printed = vcl::make<outputtest::TOutputTestReport>();
    printed->PrinterSetup()->setPrinterName(QStringLiteral("Office"));
    printed->SetDeviceType(QStringLiteral("Printer"));
    User pending = aUser; // the first activation only
    printed->OnPrintDialogCreate.bind([printed, &pending](vcl::Object *) {
        auto *dialog = dynamic_cast<TppPrintDialog *>(printed->PrintDialog());
        if (!dialog)
            return;
        dialog->ActivateHook = [&pending](TppForm *aForm) {
            const User user = std::exchange(pending, User());
            if (!user)
                return;
            user(aForm);
            if (aForm->modalResult() == vcl::mrNone) {
                ADD_FAILURE() << "the dialog stayed open";
                aForm->setModalResult(vcl::mrCancel);
            }
        };
    });
    printed->Print();
    printed->free();
    QStringList jobs;
    for (const vcl::FakePrinterBackend::Job &job : aFixture.backend->jobs)
        jobs << QStringLiteral("%1 pages").arg(job.pages.size());
    return jobs.join(u'|');
}

const ReturnCase kReturnCases[] = {
    {"DataLink_DataSourceEdit", "edtDataSource", "", "other.db", runDataLink, "Provider=SQLite;Data Source=other.db"},
    {"DataLink_ProviderComboBox", "cbxProvider", "", "", runDataLink, "Provider=SQLite;Data Source=folnex.db"},
    {"Print_CopiesEdit", "edtCopies", "", "2", runPrint, "6 pages"},
    {"Print_CollateCheckBox", "cbxCollate", "edtCopies", "", runPrint, "3 pages"},
    {"TemplateOpen_NameList", "lbxTemplates", "", "", runTemplateOpen, "Ann"},
    {"TemplateSaveAs_NameEdit", "edtTemplateName", "", "Eve", runTemplateSaveAs, "Eve"},
    {"LabelWizard_StockList", "lbxLabels", "", "", runLabelWizard, "2160 - Mini"},
    {"LabelWizard_ProductComboBox", "cbxLabelProducts", "", "", runLabelWizard, "2160 - Mini"},
    {"NewItems_WizardList", "lvwWizards", "", "", runNewItems, "TppReportWizard"},
    {"Groups_GroupList", "lstGroups", "", "", runOneGroup, "ok NewPage=0"},
    {"Groups_NewPageCheckBox", "cbxNewPage", "", "", runOneGroup, "ok NewPage=0"},
    {"Position_LeftEdit", "edtLeft", "", "12", runPosition, "12000"},
    {"Format_FormatEdit", "edtDisplayFormat", "", "0.000", runFormat, "0.000"},
    {"Format_SampleList", "lbxDisplayFormats", "", "", runFormat, "#,0;-#,0"},
    {"DBCalc_CalcTypeComboBox", "cbxCalcType", "", "", runDBCalc, "0 1"},
    {"MailMerge_FieldList", "lbxFields", "", "", runMailMerge, "City"},
    {"Grid_SpaceEdit", "edtXGridSize", "", "16", runGrid, "16 8 free"},
    {"Grid_SnapCheckBox", "cbxSnapToGrid", "", "", runGrid, "8 8 free"},
    {"Data_PipelineList", "lbxMasterData", "", "", runData, "<none>"},
    {"PageSetting_PagesEdit", "edtPages", "", "2-3", runPageSetting, "1 2-3"},
    {"PageSetting_AllRadioButton", "rdbAll", "", "", runPageSetting, "1 1"},
};

class ReturnKey : public KeyboardFixture, public ::testing::WithParamInterface<ReturnCase> {};

TEST_P(ReturnKey, FromTheFocusedControlPressesTheDefaultButton)
{
    const ReturnCase &c = GetParam();
    QString focused;
    const QString left = c.run(*this, [&](QWidget *aDialog) {
        auto *control = aDialog->findChild<QWidget *>(QLatin1String(c.control));
        ASSERT_NE(control, nullptr) << c.control;
        if (*c.from)
            focusAsUser(aDialog, aDialog->findChild<QLineEdit *>(QLatin1String(c.from)));
        focusAsUser(aDialog, control);
        if (*c.typed)
            dlgtest::typeOver(qobject_cast<QLineEdit *>(control), QString::fromUtf8(c.typed));
        focused = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        press(aDialog, Qt::Key_Return);
    });
    EXPECT_EQ(focused, QLatin1String(c.control)) << "Return was pressed in another control";
    EXPECT_EQ(left, QString::fromUtf8(c.expected));
    EXPECT_TRUE(runner.messages.isEmpty()) << runner.messages.join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Dialogs, ReturnKey, ::testing::ValuesIn(kReturnCases),
                         [](const auto &i) { return std::string(i.param.name); });

// ---- controls that use Return themselves ---------------------------------------------------------

using ReturnUsedByTheControl = KeyboardFixture;

TEST_F(ReturnUsedByTheControl, AComboBoxsOpenListTakesTheEntryThenTheNextReturnIsOK)
{
    QStringList seen;
    const QString left = runDBCalc(*this, [&](QWidget *aDialog) {
        auto *calcType = aDialog->findChild<QComboBox *>(QStringLiteral("cbxCalcType"));
        focusAsUser(aDialog, calcType);
        press(aDialog, Qt::Key_Down, Qt::AltModifier); // opens the list
        ASSERT_TRUE(QApplication::activePopupWidget()) << "the list did not open";
        QWidget *list = QApplication::activePopupWidget();
        QTest::keyClick(list->windowHandle(), Qt::Key_Down);
        QTest::keyClick(list->windowHandle(), Qt::Key_Return);
        QCoreApplication::processEvents();
        seen << calcType->currentText() << QString::number(static_cast<vcl::Form *>(aDialog)->modalResult());
        press(aDialog, Qt::Key_Return);
    });
    EXPECT_EQ(seen, (QStringList{ppLoadStr(1029), QStringLiteral("0")})) << "the list's Return chose, the dialog stayed";
    EXPECT_EQ(left, QStringLiteral("1 1"));
}

TEST_F(ReturnUsedByTheControl, TheMemoEditorStartsANewLineAndOKIsItsDefaultButton)
{
    auto *dialog = dynamic_cast<TppMemoDialog *>(ppMakeForm<TppCustomMemoDialog>(nullptr));
    ASSERT_NE(dialog, nullptr);
    dialog->SetLanguageIndex(0);
    vcl::StringList lines;
    dialog->SetLines(strings(lines, {QStringLiteral("first")}));
    bool stayedOpen = false;
    const int result = runModal(dialog, [&] {
        QApplication::setActiveWindow(dialog);
        QTest::mouseClick(dialog->memMemo->viewport(), Qt::LeftButton, {}, QPoint(200, 200));
        press(dialog, Qt::Key_End, Qt::ControlModifier);
        press(dialog, Qt::Key_Return);
        QTest::keyClicks(dialog->memMemo, QStringLiteral("second"));
        stayedOpen = dialog->modalResult() == vcl::mrNone;
        // Tab is a character in the editor too; OK is clicked.
        click(dialog->btnOK);
    });
    EXPECT_TRUE(dialog->btnOK->isDefault()) << "OK is drawn as the default button";
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(result, vcl::mrOk);
    EXPECT_EQ(dialog->GetLines().toStringList(), (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    dialog->free();
}

TEST_F(ReturnUsedByTheControl, AFocusedButtonIsTheOneReturnPresses)
{
    // Cancel with the focus: Return cancels, as it does on any desktop.
    const QString left = runGrid(*this, [](QWidget *aDialog) {
        auto *cancel = aDialog->findChild<QPushButton *>(QStringLiteral("btnCancel"));
        focusAsUser(aDialog, cancel);
        press(aDialog, Qt::Key_Return);
    });
    EXPECT_TRUE(left.isEmpty()) << left.toStdString();
}

TEST_F(KeyboardFixture, AValueRefusedAtReturnWarnsOnceAndKeepsTheDialogThenReturnAppliesTheCorrection)
{
    QStringList afterRefusal;
    const QString left = runPosition(*this, [&](QWidget *aDialog) {
        auto *edit = aDialog->findChild<QLineEdit *>(QStringLiteral("edtLeft"));
        focusAsUser(aDialog, edit);
        dlgtest::typeOver(edit, QStringLiteral("abc"));
        press(aDialog, Qt::Key_Return);
        afterRefusal << runner.messages << QString::number(static_cast<vcl::Form *>(aDialog)->modalResult());
        runner.messages.clear();
        dlgtest::typeOver(edit, QStringLiteral("7"));
        press(aDialog, Qt::Key_Return);
    });
    EXPECT_EQ(afterRefusal, (QStringList{ppLoadStr(377), QStringLiteral("0")}));
    EXPECT_EQ(left, QStringLiteral("7000"));
    EXPECT_TRUE(runner.messages.isEmpty()) << runner.messages.join(u'|').toStdString();
}

// ---- Alt+A applies what is being typed ---------------------------------------------------------

struct ApplyCase
{
    const char *name;
    const char *edit; // the edit typed into
    const char *typed;
    /// Shows the dialog from its component or band as the designer does, lets the user work it and
    /// answers the value the edit stands for on that component or band once the dialog is closed.
    QString (*run)(KeyboardFixture &aFixture, const User &aUser);
    const char *expected;
};

/// Runs aUser on the form of class T that aShow shows.
template <class T>
void showAndWork(const User &aUser, const std::function<void()> &aShow)
{
    KeyboardFixture::answerWhenShown<T>([aUser](T *aDialog) { aUser(aDialog); });
    aShow();
}

QString runPositionFromComponent(KeyboardFixture &aFixture, const User &aUser)
{
    aFixture.report->SetUnits(utMillimeters);
    TppLabel *text = aFixture.label(QStringLiteral("Title"), aFixture.header);
    text->SetmmLeft(0);
    showAndWork<TppPositionDialog>(aUser, [text] { text->ShowPositionDialog(); });
    return QString::number(text->mmLeft());
}

QString runBandPosition(KeyboardFixture &aFixture, const User &aUser)
{
    aFixture.report->SetUnits(utMillimeters);
    showAndWork<TppBandPositionDialog>(aUser, [&aFixture] { aFixture.detail->ShowPositionDialog(); });
    return QString::number(aFixture.detail->mmHeight());
}

QString runBarCode(KeyboardFixture &aFixture, const User &aUser)
{
    aFixture.report->SetUnits(utMillimeters);
    auto *code = vcl::make<TppBarCode>(aFixture.form);
    code->setName(QStringLiteral("ppBarCode1"));
    code->SetBand(aFixture.header);
    showAndWork<TppBarCodeDialog>(aUser, [code] { code->ShowConfigureDialog(); });
    return QString::number(code->mmBarWidth());
}

const ApplyCase kApplyCases[] = {
    {"Position_LeftEdit", "edtLeft", "12", runPositionFromComponent, "12000"},
    {"BandPosition_HeightEdit", "edtHeight", "20", runBandPosition, "20000"},
    {"BarCode_BarWidthEdit", "edtBarWidth", "0.5", runBarCode, "500"},
};

class ApplyKey : public KeyboardFixture, public ::testing::WithParamInterface<ApplyCase> {};

// The value is typed and the edit keeps the focus: the accelerator presses Apply without the
// focus leaving the edit, as a click would. Escape then closes the dialog with what was applied.
TEST_P(ApplyKey, AppliesTheValueBeingTyped)
{
    const ApplyCase &c = GetParam();
    QString shownAfterApply;
    const QString applied = c.run(*this, [&](QWidget *aDialog) {
        auto *edit = aDialog->findChild<QLineEdit *>(QLatin1String(c.edit));
        ASSERT_NE(edit, nullptr) << c.edit;
        focusAsUser(aDialog, edit);
        dlgtest::typeOver(edit, QString::fromUtf8(c.typed));
        auto *apply = aDialog->findChild<QPushButton *>(QStringLiteral("btnApply"));
        ASSERT_NE(apply, nullptr);
        press(aDialog, Qt::Key_A, Qt::AltModifier);
        // The accelerator shows the button pressed for a moment and clicks it as it comes up.
        EXPECT_TRUE(apply->isDown()) << "Alt+A did not press Apply";
        ASSERT_TRUE(QTest::qWaitFor([apply] { return !apply->isDown(); }, 5000));
        shownAfterApply = QString::number(static_cast<vcl::Form *>(aDialog)->modalResult()) + u' ' + edit->text();
        press(aDialog, Qt::Key_Escape);
    });
    EXPECT_EQ(shownAfterApply, QStringLiteral("0 ") + QString::fromUtf8(c.typed)) << "Apply keeps the dialog open";
    EXPECT_EQ(applied, QString::fromUtf8(c.expected));
    EXPECT_TRUE(runner.messages.isEmpty()) << runner.messages.join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Dialogs, ApplyKey, ::testing::ValuesIn(kApplyCases),
                         [](const auto &i) { return std::string(i.param.name); });

// ---- an entry reached with the arrow keys is chosen -------------------------------------------------

QStringList texts(QListWidget *aList)
{
    QStringList result;
    for (int i = 0; i < aList->count(); ++i)
        result << aList->item(i)->text();
    return result;
}

struct ArrowCase
{
    const char *name;
    /// Opens the dialog, moves through its list with the keys as the row says and answers what the
    /// dialog showed and what OK left behind.
    QStringList (*run)(KeyboardFixture &aFixture);
    QStringList expected;
};

/// Report | Data: Up from the report's pipeline to "<None>", then OK: the report has no pipeline.
QStringList arrowData(KeyboardFixture &aFixture)
{
    return {runData(aFixture, [](QWidget *aDialog) {
        auto *d = static_cast<TppDataDialog *>(aDialog);
        tabTo(d, d->lbxMasterData);
        press(d, Qt::Key_Up);
        click(d->btnOK);
    })};
}

/// File | Open: Down from the first name; the name edit shows the entry reached and Open opens it.
QStringList arrowTemplateOpen(KeyboardFixture &aFixture)
{
    QStringList seen;
    seen << runTemplateOpen(aFixture, [&seen](QWidget *aDialog) {
        auto *d = static_cast<TppTemplateDialog *>(aDialog);
        tabTo(d, d->lbxTemplates());
        press(d, Qt::Key_Home);
        press(d, Qt::Key_Down);
        seen << d->lbxTemplates()->currentItem()->text() << d->edtTemplateName()->text();
        click(d->btnOK());
    });
    return seen;
}

/// The display format list: Down to the second sample puts its format into the edit.
QStringList arrowFormat(KeyboardFixture &aFixture)
{
    QStringList seen;
    seen << runFormat(aFixture, [&seen](QWidget *aDialog) {
        auto *d = static_cast<TppFormatDialog *>(aDialog);
        tabTo(d, d->lbxDisplayFormats);
        press(d, Qt::Key_Home);
        press(d, Qt::Key_Down);
        seen << d->lbxDisplayFormats->currentItem()->text() << d->edtDisplayFormat->text();
        click(d->btnOK);
    });
    return seen;
}

/// Print to file setup, fixed length: Down and Up in the band list show each band's components;
/// Down in the chosen list shows the length of the entry reached, and typing there sets its length.
QStringList arrowPrintToFile(KeyboardFixture &aFixture)
{
    TppLabel *a = aFixture.label(QStringLiteral("A"), aFixture.header);
    TppLabel *b = aFixture.label(QStringLiteral("B"), aFixture.header);
    TppLabel *c = aFixture.label(QStringLiteral("C"), aFixture.detail);
    int order = 0;
    for (TppLabel *saved : {a, b, c}) {
        saved->SetSave(true);
        saved->SetSaveOrder(order++ % 2);
    }
    a->SetSaveLength(5);
    b->SetSaveLength(9);
    aFixture.report->setTextFileType(ftFixedLength);
    QStringList seen;
    auto *dialog = static_cast<TppPrintToFileSetupDialog *>(ppMakeForm<TppCustomPrintToFileSetupDialog>(nullptr));
    dialog->SetReport(aFixture.report);
    dialog->SetExportReport(aFixture.report);
    dialog->SetLanguageIndex(0);
    const int result = KeyboardFixture::runModal(dialog, [&] {
        tabTo(dialog, dialog->lbxBands);
        press(dialog, Qt::Key_Down);
        seen << texts(dialog->lbxItemsSelected).join(u',');
        press(dialog, Qt::Key_Up);
        seen << texts(dialog->lbxItemsSelected).join(u',');
        tabTo(dialog, dialog->lbxItemsSelected);
        press(dialog, Qt::Key_Down);
        seen << dialog->edtSaveLength->text();
        // The length edit has the focus now; the user types the new length over the old one.
        press(dialog, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12"));
        click(dialog->btnOK);
    });
    dialog->free();
    seen << QString::number(result) << QString::number(a->SaveLength()) << QString::number(b->SaveLength());
    return seen;
}

/// The groups dialog: Down to the second group shows its options, and a click on a box changes it.
QStringList arrowGroups(KeyboardFixture &aFixture)
{
    TppGroup *country = aFixture.group(QStringLiteral("Country"));
    TppGroup *city = aFixture.group(QStringLiteral("City"));
    city->SetNewPage(true);
    QStringList seen;
    seen << runGroups(aFixture, [&seen](QWidget *aDialog) {
        auto *d = static_cast<TppGroupDialog *>(aDialog);
        tabTo(d, d->lstGroups);
        press(d, Qt::Key_Down);
        seen << QString::number(d->lstGroups->currentRow()) << QString::fromLatin1(d->cbxNewPage->isChecked() ? "NewPage" : "-");
        click(d->cbxNewColumn);
        click(d->btnOK);
    });
    seen << QStringLiteral("%1 %2").arg(int(country->NewColumn())).arg(int(city->NewColumn()));
    return seen;
}

/// Page setup's paper source list: Down from the upper tray to the manual feed makes it the
/// layout's tray.
QStringList arrowPageSetupBins(KeyboardFixture &aFixture)
{
    vcl::FakePrinterBackend::Printer office = testsupport::officePrinter();
    office.caps.binNames = {QStringLiteral("Upper tray"), QStringLiteral("Manual feed")};
    office.caps.binCodes = {1, 4};
    aFixture.backend = testsupport::installPrinters({office}, office.name);
    aFixture.report->PrinterSetup()->setPrinterName(office.name);
    aFixture.report->PrinterSetup()->setBinName(QStringLiteral("Upper tray"));
    QStringList seen;
    auto *dialog = static_cast<TppPageSetupDialog *>(ppMakeForm<TppCustomPageSetupDialog>(nullptr));
    dialog->SetReport(aFixture.report);
    dialog->SetLanguageIndex(0);
    const int result = KeyboardFixture::runModal(dialog, [&] {
        dialog->pgcPageSetup->setCurrentIndex(dialog->pgcPageSetup->indexOf(dialog->lbxBinNames->parentWidget()));
        tabTo(dialog, dialog->lbxBinNames);
        press(dialog, Qt::Key_Down);
        seen << dialog->lbxBinNames->currentItem()->text();
        click(dialog->btnOK);
    });
    dialog->free();
    seen << QString::number(result) << aFixture.report->PrinterSetup()->BinName();
    return seen;
}

const ArrowCase kArrowCases[] = {
    {"Data_UpToNone", arrowData, {QStringLiteral("<none>")}},
    {"TemplateOpen_DownToBo", arrowTemplateOpen, {QStringLiteral("Bo"), QStringLiteral("Bo"), QStringLiteral("Bo")}},
    {"Format_DownToTheSecondSample", arrowFormat, {QStringLiteral("-1,234.40"), QStringLiteral("#,0.00;-#,0.00"), QStringLiteral("#,0.00;-#,0.00")}},
    {"PrintToFile_BandsThenChosenEntries", arrowPrintToFile,
     {QStringLiteral("C"), QStringLiteral("A,B"), QStringLiteral("9"), QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("12")}},
    {"Groups_DownToTheSecondGroup", arrowGroups,
     {QStringLiteral("1"), QStringLiteral("NewPage"), QStringLiteral("ok"), QStringLiteral("0 1")}},
    {"PageSetup_DownToTheSecondTray", arrowPageSetupBins,
     {QStringLiteral("Manual feed"), QStringLiteral("1"), QStringLiteral("Manual feed")}},
};

class ArrowKeys : public KeyboardFixture, public ::testing::WithParamInterface<ArrowCase> {};

TEST_P(ArrowKeys, ChooseTheEntryTheyReachAsAClickDoes)
{
    EXPECT_EQ(GetParam().run(*this), GetParam().expected);
    EXPECT_TRUE(runner.messages.isEmpty()) << runner.messages.join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Lists, ArrowKeys, ::testing::ValuesIn(kArrowCases),
                         [](const auto &i) { return std::string(i.param.name); });

} // namespace
