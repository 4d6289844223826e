// tests/dialogs/ListDragTest.cpp
// The lists of the design dialogs that a drag reorders (the groups dialog's groups, the print to
// file setup's chosen controls, the calc order's variables), dragged by the mouse as a hand does,
// through the window system, and read back from the report after OK.
#include "components/ppVar.h"
#include "core/ppBands.h"
#include "core/ppGroup.h"
#include "dialogs/ppCODlg.h"
#include "dialogs/ppGrpDlg.h"
#include "dialogs/ppPTFDlg.h"
#include "tests/designer/SettingsFolder.h"
#include "tests/dialogs/DialogFixture.h"
#include "tests/support/TestSupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <cstdlib>

namespace {

FOLIONEX_PRINT_CASES_BY_NAME

enum class ListDialog { Groups, PrintToFile, CalcOrder };

struct DragCase
{
    const char *name;
    int from;
    int to;
    std::initializer_list<int> order; // the entries afterwards, by their place before
};

// Each drag begins at the edge of the pressed entry that faces its target, where the first
// pixels of the move already lie over the neighbour.
const DragCase kDrags[] = {
    {"LastOntoFirst", 2, 0, {2, 0, 1}},
    {"FirstOntoLast", 0, 2, {1, 2, 0}},
    {"LastOntoMiddle", 2, 1, {0, 2, 1}},
    {"FirstOntoMiddle", 0, 1, {1, 0, 2}},
};

class ListDrag : public dlgtest::DialogFixture,
                 public ::testing::WithParamInterface<std::tuple<ListDialog, DragCase>>
{
protected:
    /// Three entries in the list of aDialog, in this order; their names as the report keeps them.
    QStringList makeEntries(ListDialog aDialog)
    {
        const QStringList names = aDialog == ListDialog::Groups ? QStringList{"Name", "City", "Country"}
                                                                : QStringList{"A", "B", "C"};
        for (const QString &name : names)
            switch (aDialog) {
            case ListDialog::Groups: group(name); break;
            case ListDialog::PrintToFile: label(name, header)->SetSave(true); break;
            case ListDialog::CalcOrder: {
                auto *variable = vcl::make<TppVariable>(form);
                variable->setName(QStringLiteral("ppVariable") + name);
                variable->SetUserName(name);
                variable->SetBand(detail);
                break;
            }
            }
        return names;
    }
    /// The dialog as the designer makes it, before it is shown; its list's name.
    TppForm *open(ListDialog aDialog, const char *&aList)
    {
        switch (aDialog) {
        case ListDialog::Groups: {
            aList = "lstGroups";
            TppForm *dialog = ppMakeForm<TppCustomGroupDialog>(nullptr);
            dialog->SetReport(report);
            dialog->SetLanguageIndex(0);
            return dialog;
        }
        case ListDialog::PrintToFile: {
            aList = "lbxItemsSelected";
            auto *dialog = static_cast<TppCustomPrintToFileSetupDialog *>(ppMakeForm<TppCustomPrintToFileSetupDialog>(nullptr));
            dialog->SetReport(report);
            dialog->SetExportReport(report);
            dialog->SetLanguageIndex(0);
            return dialog;
        }
        case ListDialog::CalcOrder: {
            aList = "lvVariables";
            auto *dialog = static_cast<TppCustomCalcOrderDialog *>(ppMakeForm<TppCustomCalcOrderDialog>(nullptr));
            dialog->SetLanguageIndex(0);
            dialog->SetReport(report);
            dialog->SetBand(detail);
            return dialog;
        }
        }
        return nullptr;
    }
    /// The entries' order as the report holds it.
    QStringList order(ListDialog aDialog) const
    {
        QStringList names;
        switch (aDialog) {
        case ListDialog::Groups:
            for (int i = 0; i < report->GroupCount(); ++i)
                names << report->Groups(i)->BreakName();
            break;
        case ListDialog::PrintToFile:
            for (int i = 0; i < header->SaveCount(); ++i)
                names << header->Saves(i)->GetUserName();
            break;
        case ListDialog::CalcOrder:
            for (int i = 0; i < detail->VariableCount(); ++i)
                names << detail->Variables(i)->GetUserName();
            break;
        }
        return names;
    }

    /// Drags entry aFrom of aList onto entry aTo as a hand does, the events going to the dialog's
    /// native window: the press on the edge of aFrom that faces aTo, the pointer moving a pixel at
    /// a time to the middle of aTo (or further when that is within the drag distance), the release
    /// there.
    static void dragEntry(QAbstractItemView *aList, int aFrom, int aTo)
    {
        QWidget *viewport = aList->viewport();
        QWindow *window = viewport->window()->windowHandle();
        ASSERT_NE(window, nullptr) << "the dialog is not shown";
        auto rowRect = [&](int aRow) { return aList->visualRect(aList->model()->index(aRow, 0)); };
        const QRect from = rowRect(aFrom);
        QPoint target = rowRect(aTo).center();
        QPoint at(target.x(), aTo < aFrom ? from.top() + 1 : from.bottom() - 1);
        // Far enough to be a drag: past the drag distance, still over aTo.
        const int beyond = QApplication::startDragDistance() + 1;
        if (std::abs(target.y() - at.y()) < beyond)
            target.setY(at.y() + (aTo < aFrom ? -beyond : beyond));
        ASSERT_EQ(aList->indexAt(target).row(), aTo) << "rows too low for a drag onto the next one";
        auto native = [&](QPoint aPoint) { return viewport->mapTo(viewport->window(), aPoint); };
        QTest::mouseMove(window, native(at));
        QTest::mousePress(window, Qt::LeftButton, {}, native(at));
        while (at != target) {
            at.ry() += at.y() < target.y() ? 1 : -1;
            QTest::mouseMove(window, native(at));
        }
        QTest::mouseRelease(window, Qt::LeftButton, {}, native(at));
        QCoreApplication::processEvents();
    }
    static void clickOK(QWidget *aDialog)
    {
        auto *ok = aDialog->findChild<QPushButton *>(QStringLiteral("btnOK"));
        ASSERT_NE(ok, nullptr);
        QTest::mouseClick(aDialog->windowHandle(), Qt::LeftButton, {}, ok->mapTo(aDialog, ok->rect().center()));
    }

private:
    dsgtest::SettingsFolder m_settings; // the groups dialog keeps its place there
};

TEST_P(ListDrag, MovesTheEntryPressedToWhereItIsReleasedAndOKKeepsThatOrder)
{
    const auto &[kind, drag] = GetParam();
    const QStringList names = makeEntries(kind);
    const char *listName = nullptr;
    TppForm *dialog = open(kind, listName);
    ASSERT_NE(dialog, nullptr);
    const int result = runModal(dialog, [&] {
        auto *list = dialog->findChild<QAbstractItemView *>(QLatin1String(listName));
        ASSERT_NE(list, nullptr) << listName;
        ASSERT_EQ(list->model()->rowCount(), 3);
        dragEntry(list, drag.from, drag.to);
        EXPECT_EQ(list->currentIndex().row(), drag.to) << "the entry dropped stays chosen";
        clickOK(dialog);
    });
    dialog->free();
    EXPECT_EQ(result, vcl::mrOk);
    QStringList expected;
    for (int i : drag.order)
        expected << names[i];
    EXPECT_EQ(order(kind), expected);
}

std::string dragName(const ::testing::TestParamInfo<std::tuple<ListDialog, DragCase>> &aInfo)
{
    static const char *const kinds[] = {"Groups", "PrintToFile", "CalcOrder"};
    return std::string(kinds[int(std::get<0>(aInfo.param))]) + "_" + std::get<1>(aInfo.param).name;
}

INSTANTIATE_TEST_SUITE_P(Dialogs, ListDrag,
                         ::testing::Combine(::testing::Values(ListDialog::Groups, ListDialog::PrintToFile, ListDialog::CalcOrder),
                                            ::testing::ValuesIn(kDrags)),
                         dragName);

} // namespace
