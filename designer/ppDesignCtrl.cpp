// designer/ppDesignCtrl.cpp
#include "designer/ppDesignCtrl.h"

#include "core/ppBands.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/Application.h"

#include <QPainter>

// ---- TppDesignControl

TppDesignControl::TppDesignControl(QWidget *aWorkspace) : QWidget(aWorkspace) {}

void TppDesignControl::paintEvent(QPaintEvent *)
{
    if (!m_paintHook)
        return;
    vcl::guarded([this] {
        // The canvas is given the address of this painter, so the painter is declared first:
        // locals are destroyed in reverse order and it outlives the canvas.
        QPainter painter(this);
        vcl::Canvas canvas;
        canvas.setPainter(&painter, this, vcl::DeviceCaps::screen(size()));
        m_paintHook(canvas);
    });
}

// ---- TppDesignBand

TppDesignBand::TppDesignBand(QWidget *aWorkspace, TppBand *aBand) : QWidget(aWorkspace), m_band(aBand)
{
    setObjectName(aBand->name());
    QFont barFont(QStringLiteral("MS SANS SERIF"));
    barFont.setPointSize(8);
    setFont(barFont);
    setGeometry(0, aBand->spHeight(), width(), kHeight);
    SetText(QStringLiteral("  ^  ") + aBand->Caption());
}

void TppDesignBand::SetText(const QString &aText)
{
    if (aText == m_text)
        return;
    m_text = aText;
    update();
}

// Goes through global coordinates because the bar and the ruler have different parents: with the
// workspace 100 pixels down the screen and the ruler panel 80, a top of 50 becomes 150 and then
// 70. Returns aTop unchanged when aRuler is no TppRuler, a parent is missing or the window is not
// visible.
int TppDesignBand::MapTopToRulerParent(int aTop, const TppRulerIntf &aRuler) const
{
    const auto *ruler = dynamic_cast<const TppRuler *>(&aRuler);
    if (!ruler || !parentWidget() || !ruler->parentWidget() || !window()->isVisible())
        return aTop;
    return ruler->parentWidget()->mapFromGlobal(parentWidget()->mapToGlobal(QPoint(0, aTop))).y();
}

void TppDesignBand::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().button());
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(0, height() - 1, width(), height() - 1);
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(rect().adjusted(2, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, m_text);
}

// ---- TppRuler

TppRuler::TppRuler(QWidget *aPanel) : QWidget(aPanel) {}

void TppRuler::paintEvent(QPaintEvent *)
{
    // Ticks every eighth of an inch at the program's fixed screen resolution; the ruler's units
    // and marks come with the rulers of the design surface.
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    painter.setPen(palette().color(QPalette::WindowText));
    const int perInch = vcl::Application::screenPixelsPerInch();
    // Multiplying before dividing keeps the rounding from adding up: at 100 pixels per inch the
    // ticks fall at 0, 12, 25 and 37, and the inch at exactly 100.
    for (int i = 0; i * perInch / 8 < height(); ++i) {
        const int y = i * perInch / 8;
        // Whole inches get the longest tick, half inches half the width, the rest a quarter: 18,
        // 10 and 5 pixels on a ruler 20 wide.
        const int length = i % 8 == 0 ? width() - 2 : i % 4 == 0 ? width() / 2 : width() / 4;
        painter.drawLine(width() - 1 - length, y, width() - 1, y);
    }
}
