// tools/designer-start/DesignerStart.cpp
#include "tools/designer-start/DesignerStart.h"

#include "app/Unit1.h"
#include "app/UnitTable.h"
#include "core/ppForms.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/SqlQuery.h"
#include "platform/vcl/Units.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <cstdio>

namespace designerstart {

void startUnits(int aAnswer)
{
    vcl::initializeUnits(folionex::unitTable());
    // With this form class gone, read errors reach the presenter below instead of a dialog. It
    // follows initializeUnits so that a registration made during start-up is removed too.
    ppUnRegisterFormClass(&TppCustomTemplateErrorDialog::staticClassInfo());
    // aAnswer is captured by value because the presenter outlives this call.
    vcl::setMessagePresenter([aAnswer](const vcl::MessageRequest &r) {
        // Matched by exact title; under any other title a read error would get aAnswer.
        if (r.title == QStringLiteral("读模板错误"))
            return int(vcl::mrAll);
        std::fprintf(stderr, "%s: message: %s\n", qPrintable(QCoreApplication::applicationName()), qPrintable(r.text));
        return aAnswer;
    });
}

void stopUnits()
{
    // Dropped first, so messages raised while the units finalize no longer reach the lambda.
    vcl::setMessagePresenter(nullptr);
    vcl::finalizeUnits();
}

bool designRow(TForm1 *aForm, const QString &aTable, const QString &aName)
{
    // The list must already be filled; both tools click Button2 beforehand.
    const auto found = aForm->CheckListBox1->findItems(aTable, Qt::MatchExactly);
    if (found.isEmpty()) {
        std::fprintf(stderr, "%s: the sample database is not beside the program\n",
                     qPrintable(QCoreApplication::applicationName()));
        return false;
    }
    aForm->CheckListBox1->setCurrentItem(found.first());
    aForm->Button3->click();
    aForm->Edit1->setText(QStringLiteral("format_name"));
    aForm->Edit2->setText(QStringLiteral("format_body"));
    // Moves the query to the row that Button4 then designs; on failure nothing is pressed.
    if (!aForm->ADOQuery1->locate(QStringLiteral("format_name"), aName, {})) {
        std::fprintf(stderr, "%s: no layout %s in %s\n", qPrintable(QCoreApplication::applicationName()), qPrintable(aName),
                     qPrintable(aTable));
        return false;
    }
    // True means only that the button was pressed, so callers detect the designer through an
    // OnShow handler bound beforehand.
    aForm->Button4->click();
    return true;
}

} // namespace designerstart
