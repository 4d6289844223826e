// tools/palette-shots/main.cpp
// Opens each drop-down palette of the designer's toolbar buttons in a real window and saves a
// screenshot of the screen per palette, then one of a torn-off colour palette:
//   palette-shots OUTDIR
// Run it under a display server (xvfb-run -s "-screen 0 800x600x24" palette-shots OUTDIR) to look
// at the palettes as a user sees them: drop-downs are top-level windows of their own, which a
// widget grab would not show.
#include "app/UnitTable.h"
#include "designer/ppToolWn.h"
#include "platform/vcl/Application.h"
#include "tools/shots/Shots.h"

#include <QDir>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QTest>
#include <cstdio>
#include <functional>

namespace {

using shots::settle;
const auto shoot = shots::shootScreen;

// A click where the user opens the button's panel: the arrow of a split button, else anywhere.
void openPanel(TppToolbarButton *button)
{
    const QPoint at = button->DropdownCombo() ? QPoint(button->width() - 4, button->height() / 2)
                                              : button->rect().center();
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, at);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fputs("usage: palette-shots OUTDIR\n", stderr);
        return 2;
    }
    vcl::GuardedApplication app(argc, argv);
    vcl::initializeUnits(folionex::unitTable());
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    bool ok = true;
    {
        QMainWindow window;
        window.setWindowTitle(QStringLiteral("Folionex"));
        window.resize(520, 360);
        TppDock top(&window, ppdpTop);
        auto *toolbar = new TppToolbar(&window);
        toolbar->setWindowTitle(QStringLiteral("Format"));
        top.InsertToolbar(toolbar, 0, 0);

        auto *fontName = new TppFontComboBox(toolbar);
        fontName->SelectFontName(QStringLiteral("Arial"));
        toolbar->addWidget(fontName);
        auto *font = new TppFontButton(toolbar);
        toolbar->addWidget(font);
        auto *lineStyle = new TppLineStyleButton(toolbar);
        toolbar->addWidget(lineStyle);
        auto *thickness = new TppLineThicknessButton(toolbar);
        toolbar->addWidget(thickness);
        QList<TppColorButton *> colours;
        for (TppColorKind kind : {ckFont, ckHighlight, ckFill, ckLine}) {
            auto *button = new TppColorButton(toolbar);
            button->SetColorKind(kind);
            toolbar->addWidget(button);
            colours.append(button);
        }
        colours[0]->SetColor(vcl::clRed, false);
        colours[2]->SetColor(vcl::clYellow, false);
        window.show();
        settle();
        ok &= shoot(folder, QStringLiteral("toolbar"));

        const QList<std::pair<QString, TppToolbarButton *>> buttons = {
            {QStringLiteral("line-style"), lineStyle},       {QStringLiteral("line-thickness"), thickness},
            {QStringLiteral("colour-font"), colours[0]},     {QStringLiteral("colour-highlight"), colours[1]},
            {QStringLiteral("colour-fill"), colours[2]},     {QStringLiteral("colour-line"), colours[3]},
        };
        for (const auto &[name, button] : buttons) {
            openPanel(button);
            ok &= shoot(folder, name);
            toolbar->CloseDropDown();
            settle();
        }

        openPanel(colours[0]);
        settle();
        if (TppColorPalette *palette = colours[0]->ColorPalette()) {
            palette->TearOff();
            if (TppFloatWindow *floating = palette->FloatWindow())
                floating->move(window.geometry().left() + 60, window.geometry().top() + 120);
            ok &= shoot(folder, QStringLiteral("colour-torn-off"));
        } else {
            std::fputs("palette-shots: the font colour palette did not open\n", stderr);
            ok = false;
        }
    }
    vcl::finalizeUnits();
    return ok ? 0 : 1;
}
