// designer/ppRuler.h
#pragma once
#include "core/ppDesignCtrlIntf.h"
#include "core/ppTypes.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

class QMenu;
class TppPrinter;

// The design page's rulers: one above the workspace and one beside each band's area. A ruler shows
// a scale in one of the report's units, one or two guide marks that follow the mouse or the outline
// being dragged, and a menu to change the units (of every ruler and the report) or hide the rulers.

enum TppRulerOrientationType { roHorizontal, roVertical };

/// How a ruler divides its length for a unit.
struct TppRulerScale
{
    int ticksPerUnit = 8;      ///< ticks between two numbered ticks
    double pixelsPerTick = 12; ///< distance of two ticks
    double labelStep = 0.125;  ///< value added per tick in the numbers
    bool halfTicks = true;     ///< the middle tick of a unit is half long
};

/// The scale for aUnits at aScreenPPI screen pixels per inch; printer pixels count at
/// aPrinterResolution dots per inch (the screen's when 0).
TppRulerScale ppRulerScale(TppUnitType aUnits, int aScreenPPI, int aPrinterResolution);

enum class TppTickKind { Full, Half, Quarter };

/// One tick a ruler draws.
struct TppRulerTick
{
    int position = 0;     ///< along the ruler, the offset taken off
    TppTickKind kind = TppTickKind::Quarter;
    QString label;        ///< the number of a full tick
    bool operator==(const TppRulerTick &) const = default;
};

/// The ticks of a ruler aLength pixels long whose scale is shifted by aOffset: every tick at or right
/// of the ruler's start, the one at 0 of the scale excepted. Numbers of 10000 and more read in
/// thousands with a "k".
QList<TppRulerTick> ppRulerTicks(const TppRulerScale &aScale, int aOffset, int aLength);
/// The number a full tick shows.
QString ppRulerLabel(double aValue);

/// A ruler. Its units are applied from the program without an event (ApplyUnits) or chosen by the
/// user from its menu (SetUnits, which raises OnSetUnits).
class TppRuler : public QWidget, public TppRulerIntf
{
    Q_OBJECT
public:
    explicit TppRuler(QWidget *aParent, TppRulerOrientationType aOrientation = roHorizontal);
    ~TppRuler() override;

    int Top() const override { return y(); }
    void SetTop(int aTop) override { move(x(), aTop); }
    int Height() const override { return height(); }
    void SetHeight(int aHeight) override { resize(width(), aHeight); }

    TppRulerOrientationType Orientation() const { return m_orientation; }
    void SetOrientation(TppRulerOrientationType aValue);
    TppUnitType Units() const { return m_units; }
    /// The user's choice: applies the units and raises OnSetUnits.
    void SetUnits(TppUnitType aUnits);
    /// The program's: applies the units, no event.
    void ApplyUnits(TppUnitType aUnits);
    bool DualGuides() const { return m_dualGuides; }
    void SetDualGuides(bool aValue);
    const TppRulerScale &Scale() const { return m_scale; }
    int Offset() const { return m_offset; }
    void ResetOffset();
    void ScrollBy(int aDelta);
    /// Moves the guide marks (the second only with DualGuides); -1 shows none.
    void ShowGuides(int aPos1, int aPos2);
    void ClearGuides();
    int Guide1() const { return m_guide1; }
    int Guide2() const { return m_guide2; }
    /// Reloads the menu's captions.
    void SetLanguage();
    QMenu *PopupMenu() const { return m_menu; }

    /// Supplies the printer whose resolution printer pixels count in (none: the screen's).
    std::function<TppPrinter *()> OnGetPrinter;
    std::function<void(TppRuler *)> OnSetUnits;
    std::function<void(TppRuler *)> OnHide;
    std::function<void(TppRuler *)> OnPaint;
    /// A left click on the ruler (pressed and released over it).
    std::function<void(TppRuler *)> OnClick;

protected:
    void paintEvent(QPaintEvent *aEvent) override;
    void mouseMoveEvent(QMouseEvent *aEvent) override;
    void mouseReleaseEvent(QMouseEvent *aEvent) override;
    void contextMenuEvent(QContextMenuEvent *aEvent) override;

private:
    void applyScale();
    int clampGuide(int aPos) const;
    int thickness() const;

    TppRulerOrientationType m_orientation;
    TppUnitType m_units = utInches;
    TppRulerScale m_scale;
    bool m_dualGuides = false;
    int m_offset = 0;
    int m_guide1 = -1;
    int m_guide2 = -1;
    QMenu *m_menu = nullptr;
};
