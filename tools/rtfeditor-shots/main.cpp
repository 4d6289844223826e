// tools/rtfeditor-shots/main.cpp
// Opens the RTF editor on a Chinese text in a real window and saves a screenshot of the screen:
//   rtfeditor-shots OUTDIR
// Run it under a display server (xvfb-run -s "-screen 0 800x600x24" rtfeditor-shots OUTDIR) to look
// at the window as a user sees it: the tool bar, the ruler with its indent markers on an indented
// paragraph, bold, a larger size, a bulleted paragraph, a merge tag and the status bar; then its
// font dialog (Edit > Font), in the program's language as the program shows it.
#include "app/ProgramLanguage.h"
#include "app/UnitTable.h"
#include "core/ppForms.h"
#include "designer/ppRichEd.h"
#include "platform/vcl/Application.h"
#include "tools/shots/Shots.h"
#include "platform/vcl/Rtf.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <cstdio>

namespace {

using shots::settle;
const auto shoot = shots::shootScreen;

// GBK bytes of the text, as the platform's rich edit writes Chinese: a heading in 宋体, an
// indented paragraph with a hanging first line, a bulleted one with a merge tag.
const char kRtf[] =
    "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}"
    "{\\f1\\fswiss\\fcharset0 Arial;}}{\\colortbl ;\\red192\\green0\\blue0;}\r\n"
    "\\viewkind4\\uc1\\pard\\qc\\f0\\fs32\\b \\'b1\\'a8\\'b1\\'ed\\'d6\\'d0\\'ce\\'c4\\b0\\fs24\\par\r\n"
    "\\pard\\fi-360\\li720\\ri360 \\'d5\\'e2\\'ca\\'c7\\'d2\\'bb\\'b6\\'ce\\'d6\\'d0\\'ce\\'c4\\'ce\\'c4\\'d7\\'d6"
    "\\'a3\\'ac\\cf1 \\'b4\\'d6\\'cc\\'e5\\cf0 \\'ba\\'cd\\i \\'d0\\'b1\\'cc\\'e5\\i0 "
    "\\'a3\\'acRich Text \\'b1\\'e0\\'bc\\'ad\\'c6\\'f7\\'a1\\'a3"
    "\\'d5\\'e2\\'ca\\'c7\\'d2\\'bb\\'b6\\'ce\\'d6\\'d0\\'ce\\'c4\\'ce\\'c4\\'d7\\'d6\\'a3\\'ac"
    "\\'d5\\'e2\\'ca\\'c7\\'d2\\'bb\\'b6\\'ce\\'d6\\'d0\\'ce\\'c4\\'ce\\'c4\\'d7\\'d6\\'a1\\'a3\\par\r\n"
    "\\pard{\\pntext\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnindent0{\\pntxtb\\'B7}}\\'d7\\'f0\\'be\\'b4\\'b5\\'c4 "
    "<customer>\\'a3\\'ba\\par\r\n"
    "\\pard\\f1\\fs20 Folionex 6.02\\par\r\n}";

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fputs("usage: rtfeditor-shots OUTDIR\n", stderr);
        return 2;
    }
    vcl::GuardedApplication app(argc, argv);
    vcl::initializeUnits(folionex::unitTable());
    folionex::installProgramLanguage();
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    bool ok = true;
    {
        auto *editor = ppMakeForm<TppCustomRTFEditor>(nullptr);
        if (!editor) {
            std::fputs("rtfeditor-shots: no RTF editor registered\n", stderr);
            return 1;
        }
        editor->SetLanguageIndex(0);
        editor->MailMerge = true;
        vcl::readRtf(QByteArray(kRtf), *editor->RichEdit()->document());
        editor->showForm();
        editor->move(40, 40);
        settle();
        // The caret in the indented paragraph, a word selected: the ruler shows its indents.
        QTextCursor cursor(editor->RichEdit()->document());
        cursor.setPosition(11);
        cursor.setPosition(13, QTextCursor::KeepAnchor);
        editor->RichEdit()->setTextCursor(cursor);
        editor->RichEdit()->setFocus();
        ok &= shoot(folder, QStringLiteral("rtf-editor"));
        // Edit > Font: shot once it is up, then closed.
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                watch.stop();
                settle();
                ok &= shoot(folder, QStringLiteral("rtf-editor-font"));
                dialog->reject();
            }
        });
        watch.start(50);
        if (auto *font = editor->findChild<QAction *>(QStringLiteral("EditFontItem")))
            font->trigger();
        else
            ok = false;
        editor->free();
    }
    vcl::finalizeUnits();
    return ok ? 0 : 1;
}
