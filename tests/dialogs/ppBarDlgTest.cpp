// tests/dialogs/ppBarDlgTest.cpp
// The barcode dialog: the options and bar width each symbology brings, the edits' checks, and the
// dialog opened by a barcode component's Configure, applied once.
#include "components/ppBarCod.h"
#include "core/ppUtils.h"
#include "dialogs/ppBarDlg.h"
#include "tests/dialogs/DialogFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Supplies dialogs in a known state to the tests that work on the dialog directly. The derived
// fixtures inherit it, one adding a table of symbologies and one a barcode component.
class BarCodeDialog : public dlgtest::DialogFixture
{
protected:
    // Builds the dialog without showing it and fills its fields with a plain starting state. A
    // test changes the fields it cares about, calls ShowValues to bring them into the controls,
    // and frees the dialog at its end. Only Units follows aUnits: the width of 0.02 is stored as
    // it stands, whatever the unit.
    TppBarCodeDialog *open(TppUnitType aUnits = utInches)
    {
        // The factory is asked for the custom base class, and the unchecked cast relies on it
        // making a TppBarCodeDialog.
        auto *dialog = static_cast<TppBarCodeDialog *>(ppMakeForm<TppCustomBarCodeDialog>(nullptr));
        EXPECT_NE(dialog, nullptr);
        dialog->SetLanguageIndex(0);
        dialog->Units = aUnits;
        dialog->BarCodeType = bcCode39;
        dialog->BarWidth = 0.02;
        dialog->WideBarRatio = 3;
        return dialog;
    }
};

// One row of expectations: the symbology to choose, the bar width it should bring in inches, and
// which option controls it should leave enabled.
struct SymbologyCase
{
    TppBarCodeType type;
    double width;
    // These are the enabled states of the controls. checkDigit serves also as the value
    // CalcCheckDigit must end with, because the test switches that option on beforehand.
    bool addOn, checkDigit, bearerBars, autoEncode;
};

class Symbologies : public BarCodeDialog, public ::testing::WithParamInterface<SymbologyCase>
{};

// Each row starts from Interleaved 2 of 5 with an add-on code, bearer bars and check digit all
// set, so an option the new symbology lacks has to be cleared and not merely found empty. The
// Interleaved row itself chooses the type that is already set.
TEST_P(Symbologies, EnableTheirOptionsAndProposeTheirWidth)
{
    const SymbologyCase &c = GetParam();
    TppBarCodeDialog *dialog = open(utInches);
    dialog->BarCodeType = bcInt2of5;
    dialog->AddOnCode = QStringLiteral("12");
    dialog->BearerBars = true;
    dialog->CalcCheckDigit = true;
    dialog->ShowValues();
    // The index passed is the enumerator's own value, so the order of the dialog's list and that
    // of TppBarCodeType must agree.
    dialog->SetBarCodeTypeIndex(int(c.type), true);
    EXPECT_EQ(dialog->BarCodeType, c.type);
    // The tolerance is narrow enough to tell neighbouring widths such as 0.013 and 0.015 apart.
    EXPECT_NEAR(dialog->BarWidth, c.width, 0.0005);
    EXPECT_EQ(dialog->edtAddOnCode->isEnabled(), c.addOn);
    EXPECT_EQ(dialog->lblAddOnCode->isEnabled(), c.addOn);
    EXPECT_EQ(dialog->ckbCalcCheckDigit->isEnabled(), c.checkDigit);
    EXPECT_EQ(dialog->ckbBearerBars->isEnabled(), c.bearerBars);
    EXPECT_EQ(dialog->ckbAutoEncode->isEnabled(), c.autoEncode);
    // The rules write the fields as the check boxes change.
    EXPECT_EQ(dialog->BearerBars, c.type == bcInt2of5);
    // Nothing above sets AutoEncode, so for Code 128 the choice of the symbology has to switch it
    // on.
    EXPECT_EQ(dialog->AutoEncode, c.type == bcCode128);
    EXPECT_EQ(dialog->CalcCheckDigit, c.checkDigit);
    // The code "12" must be gone where add-ons are not offered, as for Code 39 (!false and not
    // Interleaved gives true). Interleaved 2 of 5 is the exception: its edit is disabled, yet the
    // code stays.
    EXPECT_EQ(dialog->AddOnCode.isEmpty(), !c.addOn && c.type != bcInt2of5);
    dialog->free();
}

// Each test is named by the number of its type, so the types in the table must be distinct, and
// renumbering the enumeration renames the tests.
INSTANTIATE_TEST_SUITE_P(
    AllEleven, Symbologies,
    ::testing::Values(SymbologyCase{bcUPC_A, 0.013, true, true, false, false},
                      SymbologyCase{bcUPC_E, 0.013, true, true, false, false},
                      SymbologyCase{bcEAN_13, 0.013, true, true, false, false},
                      SymbologyCase{bcEAN_8, 0.013, true, true, false, false},
                      SymbologyCase{bcInt2of5, 0.015, false, true, true, false},
                      SymbologyCase{bcCode128, 0.01, false, false, false, true},
                      SymbologyCase{bcCode39, 0.01, false, false, false, false},
                      SymbologyCase{bcPostnet, 0.02, false, false, false, false},
                      SymbologyCase{bcFIM, 0.031, false, false, false, false},
                      SymbologyCase{bcCodabar, 0.01, false, false, false, false},
                      SymbologyCase{bcMSI, 0.01, false, true, false, false}),
    [](const auto &aInfo) { return std::to_string(int(aInfo.param.type)); });

// Code 128 proposes 0.01 inch, which is 0.254 mm or 254 thousandths of a millimetre. The edit must
// show the converted figure too.
TEST_F(BarCodeDialog, ProposedWidthFollowsTheReportsUnits)
{
    TppBarCodeDialog *dialog = open(utMMThousandths);
    dialog->ShowValues();
    dialog->SetBarCodeTypeIndex(bcCode128, true);
    EXPECT_NEAR(dialog->BarWidth, 254, 1);
    EXPECT_EQ(dialog->BarWidthRow.Edit->text(), ppFormatGeneral7(dialog->BarWidth));
    dialog->free();
}

// Code 128 would propose 0.01 when chosen, but loading a stored 0.017 through ShowValues must
// leave it alone. Otherwise merely opening the dialog would alter a barcode.
TEST_F(BarCodeDialog, OpeningKeepsANonStandardWidth)
{
    TppBarCodeDialog *dialog = open();
    dialog->BarCodeType = bcCode128;
    dialog->BarWidth = 0.017;
    dialog->ShowValues();
    EXPECT_DOUBLE_EQ(dialog->BarWidth, 0.017);
    EXPECT_EQ(dialog->BarWidthRow.Edit->text(), QStringLiteral("0.017"));
    EXPECT_EQ(dialog->cbxBarCodeType->currentText(), QStringLiteral("Code 128"));
    dialog->free();
}

TEST_F(BarCodeDialog, AddOnCodeLengths)
{
    TppBarCodeDialog *dialog = open();
    dialog->BarCodeType = bcEAN_13;
    dialog->ShowValues();
    // The accepted lengths are none, two and five characters. The last one committed, "12345", is
    // the value the refusal below has to leave in place.
    for (const char *code : {"", "12", "12345"}) {
        dialog->edtAddOnCode->setText(QLatin1String(code));
        EXPECT_TRUE(dialog->CommitAddOnCode()) << code;
        EXPECT_EQ(dialog->AddOnCode, QLatin1String(code));
    }
    dialog->edtAddOnCode->setText(QStringLiteral("123"));
    EXPECT_FALSE(dialog->CommitAddOnCode());
    EXPECT_EQ(runner.messages, QStringList{ppLoadStr(424)});
    EXPECT_EQ(dialog->AddOnCode, QStringLiteral("12345"));
    dialog->free();
}

// An arrow step is 0.1. From 0.1 a step down would reach zero, so the ratio stays put; from 2 it
// goes to 1.9.
TEST_F(BarCodeDialog, WideBarRatioArrowsAndTyping)
{
    TppBarCodeDialog *dialog = open();
    dialog->WideBarRatio = 0.1;
    dialog->ShowValues();
    dialog->WideBarRatioArrow(-1);
    EXPECT_DOUBLE_EQ(dialog->WideBarRatio, 0.1);
    dialog->WideBarRatio = 2;
    dialog->WideBarRatioArrow(-1);
    EXPECT_DOUBLE_EQ(dialog->WideBarRatio, 1.9);
    EXPECT_EQ(dialog->WideBarRatioRow.Edit->text(), QStringLiteral("1.9"));
    // A negative ratio is not reported: the commit succeeds without a message, but the field keeps
    // 1.9.
    dialog->WideBarRatioRow.Edit->setText(QStringLiteral("-2"));
    EXPECT_TRUE(dialog->CommitWideBarRatio());
    EXPECT_DOUBLE_EQ(dialog->WideBarRatio, 1.9);
    EXPECT_TRUE(runner.messages.isEmpty());
    // A decimal comma does not count as a number here, so the commit fails and the message
    // appears.
    dialog->WideBarRatioRow.Edit->setText(QStringLiteral("2,5"));
    EXPECT_FALSE(dialog->CommitWideBarRatio());
    EXPECT_EQ(runner.messages, QStringList{ppLoadStr(377)});
    dialog->free();
}

TEST_F(BarCodeDialog, ChineseCaptionsAndOrientations)
{
    TppBarCodeDialog *dialog = open();
    EXPECT_EQ(dialog->caption(), QStringLiteral("配置"));
    EXPECT_EQ(dialog->cbxOrientation->itemText(0), QStringLiteral("从左到右"));
    EXPECT_EQ(dialog->cbxBarCodeType->count(), 11);
    // A label narrower than its text would cut the caption off, so the widths are measured with
    // each label's own font. The check after the loop keeps the combo box clear of the add-on
    // label's right edge.
    for (QLabel *l : {dialog->lblBarCodeType, dialog->lblOrientation, dialog->lblAddOnCode})
        EXPECT_GE(l->width(), l->fontMetrics().horizontalAdvance(l->text()));
    EXPECT_GT(dialog->cbxBarCodeType->x(), dialog->lblAddOnCode->geometry().right());
    dialog->free();
}

/// The Configure item of a barcode: the dialog is found through the form registry and worked
/// while the component shows it.
class ConfigureBarCode : public BarCodeDialog
{
protected:
    // The script has to be registered first, because ShowConfigureDialog returns only after the
    // dialog has been worked; the tests read the component and their captured variables straight
    // afterwards.
    void configure(TppBarCode *aBarCode, std::function<void(TppBarCodeDialog *)> aScript)
    {
        answerWhenShown(std::move(aScript));
        aBarCode->ShowConfigureDialog();
    }
    // Units are inches, so the widths the tests compare are inches as well. The component is
    // created with the form as its owner, and the tests do not free it.
    TppBarCode *barCode()
    {
        report->SetUnits(utInches);
        auto *code = vcl::make<TppBarCode>(form);
        code->setName(QStringLiteral("ppBarCode1"));
        code->SetBand(header);
        return code;
    }
};

TEST_F(ConfigureBarCode, OkAppliesTheChoice)
{
    TppBarCode *code = barCode();
    configure(code, [](TppBarCodeDialog *aDialog) {
        // setCurrentIndex does not emit activated, which Qt reserves for a choice by the user, so
        // the signal is emitted by hand.
        aDialog->cbxBarCodeType->setCurrentIndex(bcCode128);
        emit aDialog->cbxBarCodeType->activated(bcCode128);
        QTest::mouseClick(aDialog->btnOK, Qt::LeftButton);
    });
    EXPECT_EQ(code->BarCodeType(), bcCode128);
    EXPECT_TRUE(code->AutoEncode());
    EXPECT_NEAR(code->BarWidth(), 0.01, 0.0005);
}

// Two different orientations are chosen, one before Apply and one after it. Finding the first on
// the component shows both that Apply wrote it and that Cancel dropped the second.
TEST_F(ConfigureBarCode, ApplyThenCancelKeepsTheAppliedValues)
{
    TppBarCode *code = barCode();
    configure(code, [](TppBarCodeDialog *aDialog) {
        aDialog->cbxOrientation->setCurrentIndex(orTopToBottom);
        emit aDialog->cbxOrientation->activated(orTopToBottom);
        QTest::mouseClick(aDialog->btnApply, Qt::LeftButton);
        aDialog->cbxOrientation->setCurrentIndex(orBottomToTop);
        emit aDialog->cbxOrientation->activated(orBottomToTop);
        QTest::mouseClick(aDialog->btnCancel, Qt::LeftButton);
    });
    EXPECT_EQ(code->Orientation(), orTopToBottom);
}

// One click on OK with letters as the bar width: the warning comes up in its own modal box, the
// dialog stays open, and the orientation chosen before is on the component already.
TEST_F(ConfigureBarCode, OkWithAWidthThatIsNoNumberWarnsStaysOpenAndAppliesTheOtherChoices)
{
    TppBarCode *code = barCode();
    const float width = code->BarWidth();
    // Declared before configure runs, so it is in place when the warning comes up, and it answers
    // the box with Return.
    testsupport::RealMessageBoxes boxes(testsupport::RealMessageBoxes::Answer::PressReturn);
    bool stayedOpen = false;
    // Starts at a value other than the expected one, so the check below fails if the script never
    // gets as far as the reading after OK.
    TppBarCodeOrientation orientationAfterOk = orLeftToRight;
    configure(code, [&](TppBarCodeDialog *aDialog) {
        // A widget gets the keyboard focus only in the active window. The key presses then choose
        // as a user does, activated included, and two steps down arrive at orTopToBottom.
        QApplication::setActiveWindow(aDialog);
        aDialog->cbxOrientation->setFocus();
        QTest::keyClick(aDialog->cbxOrientation, Qt::Key_Down);
        QTest::keyClick(aDialog->cbxOrientation, Qt::Key_Down);
        dlgtest::typeOver(aDialog->BarWidthRow.Edit, QStringLiteral("abc"));
        dlgtest::clickAsUser(aDialog->btnOK, boxes);
        stayedOpen = aDialog->isVisible() && aDialog->modalResult() == vcl::mrNone;
        // Read before Cancel is clicked, to show that OK itself handed the orientation over.
        orientationAfterOk = code->Orientation();
        // The user gives up on the width: Cancel keeps what OK handed over.
        QTest::mouseClick(aDialog->btnCancel, Qt::LeftButton);
    });
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(boxes.texts, QStringList{ppLoadStr(377)});
    EXPECT_EQ(orientationAfterOk, orTopToBottom);
    EXPECT_EQ(code->Orientation(), orTopToBottom);
    EXPECT_FLOAT_EQ(code->BarWidth(), width);
}

// The width 0.001 is a number but still refused. With the edit focused, leaving it and clicking OK
// could each check the width, and the user must see one message, not two. The component keeps its
// old width.
TEST_F(ConfigureBarCode, ARefusedWidthIsReportedOnce)
{
    TppBarCode *code = barCode();
    const float width = code->BarWidth();
    configure(code, [](TppBarCodeDialog *aDialog) {
        QApplication::setActiveWindow(aDialog);
        QLineEdit *edit = aDialog->BarWidthRow.Edit;
        edit->setFocus();
        edit->setText(QStringLiteral("0.001"));
        QTest::mouseClick(aDialog->btnOK, Qt::LeftButton);
    });
    EXPECT_EQ(runner.messages.size(), 1) << runner.messages.join(u'|').toStdString();
    EXPECT_FLOAT_EQ(code->BarWidth(), width);
}

} // namespace
