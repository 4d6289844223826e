// core/ppDesignCtrlIntf.h
#pragma once
#include "platform/vcl/Classes.h"

#include <QRect>
#include <functional>

namespace vcl {
class Canvas;
class Component;
} // namespace vcl
class TppPopupMenu;

// The on-screen pieces of the end-user designer as report objects see them. The designer window
// makes them when a component or band asks for them (designer messages 1136 and 1137) and stores
// them in the asking object before the message returns; from then on the object owns them and
// frees them (with delete) when its design controls go. Report objects never reach the designer's
// widgets otherwise, so the report model builds and tests without the designer.

/// Fixed-edge flags of a design control: a component that takes its parent's width (or height)
/// cannot be sized on those edges.
enum TppFixedEdge : int {
    ppfeLeft = 1,   ///< width fixed: left edge
    ppfeTop = 2,    ///< height fixed: top edge
    ppfeRight = 4,  ///< width fixed: right edge
    ppfeBottom = 8, ///< height fixed: bottom edge
};
constexpr int ppfeWidth = ppfeLeft | ppfeRight;
constexpr int ppfeHeight = ppfeTop | ppfeBottom;

/// A component's control on the design surface. Positions and sizes are screen pixels in the
/// coordinates of the designer's workspace.
class TppDesignControlIntf : public vcl::Object
{
    VCL_CLASS(TppDesignControlIntf, vcl::Object)
public:
    /// Paints the component on the control's canvas (the canvas is the control's own or a cached
    /// bitmap's, in control coordinates).
    using PaintHook = std::function<void(vcl::Canvas &aCanvas)>;

    /// The component the control shows (the control's Tag).
    virtual vcl::Component *Component() const = 0;
    virtual void SetComponent(vcl::Component *aComponent) = 0;
    virtual void SetPaintHook(PaintHook aHook) = 0;
    /// TppFixedEdge bits.
    virtual int FixedEdges() const = 0;
    virtual void SetFixedEdges(int aEdges) = 0;
    /// Asks for a repaint.
    virtual void Invalidate() = 0;
    virtual QRect BoundsRect() const = 0;
    virtual void SetBounds(int aLeft, int aTop, int aWidth, int aHeight) = 0;
    virtual bool Visible() const = 0;
    virtual void SetVisible(bool aVisible) = 0;
    /// The menu shown on a right click; not owned (the report keeps one per class).
    virtual void SetPopupMenu(TppPopupMenu *aMenu) = 0;
    virtual void BringToFront() = 0;
    virtual void SendToBack() = 0;
};

/// The strip under a band's area on the design surface that carries the band's caption.
class TppDesignBandIntf
{
public:
    virtual ~TppDesignBandIntf() = default;
    virtual QString Text() const = 0;
    virtual void SetText(const QString &aText) = 0;
    virtual int Top() const = 0;
    virtual void SetTop(int aTop) = 0;
    virtual int Height() const = 0;
    virtual int Width() const = 0;
    virtual void SetWidth(int aWidth) = 0;
    virtual void SetPopupMenu(TppPopupMenu *aMenu) = 0;
    /// aTop, given in the coordinates of the design band's parent, in those of aRuler's parent.
    /// Unchanged while the designer window that owns the design band is not visible (its widgets
    /// have no screen position yet).
    virtual int MapTopToRulerParent(int aTop, const class TppRulerIntf &aRuler) const = 0;
};

/// The vertical ruler beside a band's area.
class TppRulerIntf
{
public:
    virtual ~TppRulerIntf() = default;
    virtual int Top() const = 0;
    virtual void SetTop(int aTop) = 0;
    virtual int Height() const = 0;
    virtual void SetHeight(int aHeight) = 0;
};

/// The sizing handles of a selected component.
class TppSelectionIntf : public vcl::Object
{
    VCL_CLASS(TppSelectionIntf, vcl::Object)
public:
    /// Shows the handles (true) or hides them.
    virtual void ShowHandles(bool aShow) = 0;
    /// Moves the outline to the component's design control and the component's size.
    virtual void UpdateBounds() = 0;
};
