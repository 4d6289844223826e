// designer/ppRuler.cpp
#include "designer/ppRuler.h"

#include "core/ppPrintr.h"
#include "core/ppUtils.h"
#include "platform/vcl/Application.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <cmath>

namespace {

/// The menu: UI text, units chosen (-1: the separator, -2: hide).
struct RulerItem
{
    int text;
    int units;
};
// Rows and menu actions must stay in step: the constructor adds one action per row, separator
// included, and the aboutToShow handler pairs them again by counting. A row that added no action
// would shift every check mark after it.
constexpr RulerItem kRulerMenu[] = {
    {387, utScreenPixels}, {388, utPrinterPixels}, {152, utInches}, {153, utMillimeters},
    {389, utMMThousandths}, {0, -1}, {225, -2},
};

// Under the default rounding mode a tie goes to the even neighbour, so 2.5 gives 2 and 3.5 gives
// 4.
int nearest(double aValue) { return int(std::nearbyint(aValue)); }

} // namespace

// Pairs a pixel distance with a label step so that a full tick reads right. At 96 pixels per inch,
// inches get 8 ticks of 12 pixels and 8 * 0.125 = 1 per numbered tick. Millimetres are numbered
// per centimetre: 4 * 2.5 = 10. Units without a case keep the defaults of TppRulerScale.
TppRulerScale ppRulerScale(TppUnitType aUnits, int aScreenPPI, int aPrinterResolution)
{
    const double ppi = aScreenPPI;
    const double perCm = ppi / 2.54;
    TppRulerScale s;
    switch (aUnits) {
    case utScreenPixels:
        // About ten pixels per tick: 96 gives 10 ticks of 9.6 pixels, numbered 96, 192 and so on.
        // The lower bound of 1 keeps the divisions below from dividing by zero.
        s.ticksPerUnit = std::max(1, nearest(ppi / 10));
        s.pixelsPerTick = ppi / s.ticksPerUnit;
        s.labelStep = ppi / s.ticksPerUnit;
        s.halfTicks = true;
        break;
    case utInches:
        s = TppRulerScale{8, ppi / 8, 0.125, true};
        break;
    case utMillimeters:
        s = TppRulerScale{4, perCm / 4, 2.5, false};
        break;
    case utPrinterPixels:
        s = TppRulerScale{10, ppi / 10, (aPrinterResolution > 0 ? aPrinterResolution : ppi) / 10.0, true};
        break;
    case utMMThousandths:
        // Five ticks of 2000 make 10000 per centimetre, which ppRulerLabel shows as 10k.
        s = TppRulerScale{5, perCm / 5, 2000, false};
        break;
    }
    return s;
}

// Shortens large numbers after rounding the thousands: 9999 stays 9999, while 12500 becomes 12k
// because the tie at 12.5 rounds to even.
QString ppRulerLabel(double aValue)
{
    QString text = aValue >= 10000 ? QString::number(nearest(aValue / 1000)) + QLatin1Char('k')
                                   : QString::number(nearest(aValue));
    return text.left(10);
}

QList<TppRulerTick> ppRulerTicks(const TppRulerScale &aScale, int aOffset, int aLength)
{
    QList<TppRulerTick> ticks;
    // A zero distance would keep p at 0 and the loop below might not end; zero ticks per unit
    // would divide by zero in the modulo.
    if (aScale.pixelsPerTick <= 0 || aScale.ticksPerUnit <= 0)
        return ticks;
    const int half = aScale.ticksPerUnit / 2;
    for (int i = 0;; ++i) {
        // Multiplying afresh for each tick keeps rounding errors from adding up. With 9.6 pixels
        // per tick the positions are 10, 19, 29, 38, 48.
        const int p = nearest(i * aScale.pixelsPerTick);
        if (p >= aOffset + aLength)
            break;
        const int d = p - aOffset;
        if (d < 0 || i == 0)
            continue;
        TppRulerTick tick;
        tick.position = d;
        // Full is tested first because a multiple of ticksPerUnit can also be a multiple of half.
        // With 8 ticks, 8 is full, 4 and 12 are half, the others quarter.
        if (i % aScale.ticksPerUnit == 0) {
            tick.kind = TppTickKind::Full;
            tick.label = ppRulerLabel(i * aScale.labelStep);
        } else if (aScale.halfTicks && half > 0 && i % half == 0) {
            tick.kind = TppTickKind::Half;
        }
        ticks << tick;
    }
    return ticks;
}

// ---- TppRuler

TppRuler::TppRuler(QWidget *aParent, TppRulerOrientationType aOrientation)
    : QWidget(aParent), m_orientation(aOrientation)
{
    // Lets the guide follow the pointer while no mouse button is held.
    setMouseTracking(true);
    m_scale = ppRulerScale(utInches, vcl::Application::screenPixelsPerInch(), 0);
    // The starting scale is rounded to whole pixels per tick, while applyScale later keeps
    // fractions: 12.5 is used as 12 here.
    m_scale.pixelsPerTick = nearest(m_scale.pixelsPerTick);
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("RulerMenu"));
    for (const RulerItem &entry : kRulerMenu) {
        if (entry.units == -1) {
            m_menu->addSeparator();
            continue;
        }
        QAction *item = m_menu->addAction(QString());
        // Holds the text id from which SetLanguage fills the caption, which is why the action
        // starts with an empty one.
        item->setProperty("Tag", entry.text);
        if (entry.units >= 0) {
            item->setCheckable(true);
            connect(item, &QAction::triggered, this,
                    [this, units = TppUnitType(entry.units)] { vcl::guarded([&] { SetUnits(units); }); });
        } else {
            connect(item, &QAction::triggered, this, [this] {
                vcl::guarded([this] {
                    if (OnHide)
                        OnHide(this);
                });
            });
        }
    }
    // Check marks are set afresh at each opening. Units can change through ApplyUnits without the
    // menu, and a checkable action toggles itself when the current unit is chosen again.
    connect(m_menu, &QMenu::aboutToShow, this, [this] {
        const auto actions = m_menu->actions();
        int row = 0;
        for (const RulerItem &entry : kRulerMenu) {
            QAction *item = actions.value(row++);
            if (item && entry.units >= 0)
                item->setChecked(entry.units == m_units);
        }
    });
    SetLanguage();
}

TppRuler::~TppRuler() = default;

void TppRuler::SetOrientation(TppRulerOrientationType aValue)
{
    if (aValue == m_orientation)
        return;
    m_orientation = aValue;
    // A printer may have different resolutions across and down, so printer pixels need a new scale
    // when the orientation changes.
    applyScale();
    update();
}

void TppRuler::SetUnits(TppUnitType aUnits)
{
    if (aUnits == m_units)
        return;
    // Applied before the event, so that a handler reading Units() or Scale() gets the new values.
    ApplyUnits(aUnits);
    if (OnSetUnits)
        OnSetUnits(this);
}

void TppRuler::ApplyUnits(TppUnitType aUnits)
{
    if (aUnits == m_units)
        return;
    // Must be set before applyScale, which reads it.
    m_units = aUnits;
    applyScale();
    update();
}

void TppRuler::applyScale()
{
    // Stays 0 when there is no handler or no printer, and ppRulerScale then counts in screen
    // pixels.
    int resolution = 0;
    if (m_units == utPrinterPixels && OnGetPrinter)
        if (TppPrinter *printer = OnGetPrinter()) {
            const QSize ppi = printer->pixelsPerInch();
            resolution = m_orientation == roHorizontal ? ppi.width() : ppi.height();
        }
    m_scale = ppRulerScale(m_units, vcl::Application::screenPixelsPerInch(), resolution);
}

void TppRuler::SetDualGuides(bool aValue)
{
    if (aValue == m_dualGuides)
        return;
    m_dualGuides = aValue;
    update();
}

void TppRuler::ResetOffset()
{
    m_offset = 0;
    update();
}

void TppRuler::ScrollBy(int aDelta)
{
    const int offset = std::max(0, m_offset + aDelta);
    if (offset == m_offset)
        return;
    m_offset = offset;
    update();
}

// Turns any negative position into -1, the mark for a hidden guide. On a vertical ruler 250 with a
// height of 200 becomes 200; a horizontal position is not limited at the far end.
int TppRuler::clampGuide(int aPos) const
{
    if (aPos < 0)
        return -1;
    return m_orientation == roHorizontal ? std::max(aPos, 0) : std::min(aPos, height());
}

void TppRuler::ShowGuides(int aPos1, int aPos2)
{
    if (!isEnabled())
        return;
    const int g1 = clampGuide(aPos1);
    // With a single guide the second position is ignored and the stored one kept, so it does not
    // count as a change below.
    const int g2 = m_dualGuides ? clampGuide(aPos2) : m_guide2;
    // Mouse moves call this constantly; an unchanged position costs no repaint.
    if (g1 == m_guide1 && g2 == m_guide2)
        return;
    m_guide1 = g1;
    m_guide2 = g2;
    update();
}

void TppRuler::ClearGuides()
{
    const int g2 = m_dualGuides ? -1 : m_guide2;
    if (m_guide1 == -1 && g2 == m_guide2)
        return;
    m_guide1 = -1;
    m_guide2 = g2;
    update();
}

void TppRuler::SetLanguage()
{
    // The separator has no Tag, which reads as 0 and is skipped.
    for (QAction *item : m_menu->actions())
        if (const int tag = item->property("Tag").toInt(); tag > 0)
            item->setText(ppLoadStr(tag));
}

int TppRuler::thickness() const
{
    return nearest(vcl::Application::screenPixelsPerInch() * 0.1354);
}

void TppRuler::paintEvent(QPaintEvent *)
{
    const bool horizontal = m_orientation == roHorizontal;
    const int ppi = vcl::Application::screenPixelsPerInch();
    const int t = thickness();
    // Centres the strip across the ruler: at 96 pixels per inch the thickness is 13, so a height
    // of 21 leaves a margin of 4 on both sides.
    const int margin = ((horizontal ? height() : width()) - t) / 2;
    const int guideLength = horizontal ? t : nearest(ppi * 0.1458);
    {
        // The enclosing block ends this painter before OnPaint runs, so the handler can open its
        // own painter on the ruler.
        QPainter painter(this);
        painter.fillRect(rect(), palette().button());
        const QRect strip = horizontal ? QRect(0, margin, width(), height() - 2 * margin)
                                       : QRect(margin, 0, width() - 2 * margin, height());
        painter.fillRect(strip, palette().base());
        // "Small Fonts" 6 points stands for the small numbers; fontconfig picks the nearest face.
        QFont small(QStringLiteral("Small Fonts"));
        small.setPointSize(6);
        painter.setFont(small);
        const QColor ink = palette().color(QPalette::ButtonText);
        painter.setPen(QPen(ink, 1));
        const QFontMetrics metrics(small);
        const int h = metrics.height();
        const int w = metrics.horizontalAdvance(QLatin1Char('0'));
        const int l = horizontal ? strip.height() : strip.width();
        const int length = horizontal ? width() : height();
        for (const TppRulerTick &tick : ppRulerTicks(m_scale, m_offset, length)) {
            // With a strip 13 pixels thick the ticks are 13, 6 and 3 pixels long.
            const int size = tick.kind == TppTickKind::Full ? l : tick.kind == TppTickKind::Half ? l / 2 : l / 4;
            const int d = tick.position;
            if (horizontal)
                painter.drawLine(d, margin, d, margin + size - 1);
            else
                painter.drawLine(margin, d, margin + size - 1, d);
            if (tick.label.isEmpty())
                continue;
            if (horizontal) {
                painter.drawText(QPoint(d + 2, strip.bottom() + 1 - metrics.descent()), tick.label);
            } else {
                // A vertical ruler stacks the label's characters downwards, upright, with the
                // character boxes overlapping by two pixels.
                int y = d + 2;
                for (const QChar c : tick.label) {
                    painter.drawText(QRect(strip.right() + 1 - w - 2, y, w, h), Qt::AlignCenter, QString(c));
                    y += h - 2;
                }
            }
        }
        // The guide marks invert what lies under them, as a mark drawn in NOT mode does.
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        // White sets all colour bits, so the exclusive-or inverts the pixels beneath. It must come
        // last, after strip, ticks and labels are drawn.
        painter.setPen(QPen(Qt::white, 1));
        for (int guide : {m_guide1, m_dualGuides ? m_guide2 : -1}) {
            if (guide < 0)
                continue;
            if (horizontal)
                painter.drawLine(guide, margin, guide, margin + guideLength - 1);
            else
                painter.drawLine(margin, guide, margin + guideLength - 1, guide);
        }
    }
    if (OnPaint)
        vcl::guarded([this] { OnPaint(this); });
}

void TppRuler::mouseMoveEvent(QMouseEvent *aEvent)
{
    // In dual mode the mouse leaves the guides alone; they move through calls to ShowGuides.
    if (!m_dualGuides) {
        const QPoint p = aEvent->position().toPoint();
        vcl::guarded([&] { ShowGuides(m_orientation == roHorizontal ? p.x() : p.y(), 0); });
    }
    QWidget::mouseMoveEvent(aEvent);
}

void TppRuler::mouseReleaseEvent(QMouseEvent *aEvent)
{
    if (aEvent->button() == Qt::LeftButton && rect().contains(aEvent->position().toPoint()) && OnClick)
        vcl::guarded([this] { OnClick(this); });
    QWidget::mouseReleaseEvent(aEvent);
}

void TppRuler::contextMenuEvent(QContextMenuEvent *aEvent)
{
    m_menu->popup(aEvent->globalPos());
}
