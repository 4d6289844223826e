// core/ppCompIntf.h
#pragma once
#include <QString>
#include <QtGlobal>

namespace vcl {
class StringList;
}
class TppComponent;
class TppStretchable;

// What bands, components and the report walking helpers need of particular report components
// (labels, memos, variables, regions...), which live in the components layer above this one. Each
// component class that offers one of these services derives from the interface besides its
// component base; the report model finds the service with dynamic_cast and never names the
// component classes themselves.

/// A text component as its band sees it: whether it takes part in text-file output, and its
/// place in the band's save list.
class TppSaveTextIntf
{
public:
    virtual ~TppSaveTextIntf() = default;
    /// The text is written to text files; such a text is in its band's save list.
    virtual bool Save() const = 0;
    /// The SaveOrder read from the template (stored in 16 bits), -1 when none; the band rebuilds
    /// its save list from it after reading.
    virtual int GetLoadedSaveOrder() const = 0;
    /// Only with Save on: puts the text at aIndex in its band's save list (a negative index becomes
    /// 0, one beyond the list its last index).
    virtual void MoveToSaveOrder(int aIndex) = 0;
};

/// A text whose value follows the record only when the record's traversal events fire (a variable
/// computed at each traversal), as a group that breaks on it sees it. The engine checks for breaks
/// as it moves to the next record, before that record is traversed: the text then still shows the
/// record before, so the group asks for the coming record's text instead.
class TppBreakTextIntf
{
public:
    virtual ~TppBreakTextIntf() = default;
    /// The text the component will show once the record the engine has just moved to is
    /// traversed. Its own value, and everything it prints, stay as they are.
    virtual QString GetTextOfComingRecord() = 0;
};

/// A variable as its band sees it: its place in the band's calculation order.
class TppCalcOrderIntf
{
public:
    virtual ~TppCalcOrderIntf() = default;
    /// The CalcOrder read from the template, -1 when none.
    virtual int GetLoadedCalcOrder() const = 0;
    /// Puts the variable at aIndex in its band's variable list (clamped as MoveToSaveOrder).
    virtual void MoveToCalcOrder(int aIndex) = 0;
};

/// A memo's tab stops: integer positions in thousandths of a millimetre, one per item.
class TppTabStopsIntf
{
public:
    virtual ~TppTabStopsIntf() = default;
    /// The memo's own list (null when it keeps none); the caller may change the items.
    virtual vcl::StringList *GetTabStopPositions() = 0;
};

/// A region as the components inside it, their band and the stretchable placement see it. The
/// region itself is a stretchable component; its child list holds the components placed in it,
/// which stay on the region's band (in band coordinates).
class TppRegionIntf
{
public:
    virtual ~TppRegionIntf() = default;
    /// The region as a component.
    virtual TppStretchable *RegionComponent() = 0;
    /// Lists aComponent as a child (called by the component's SetRegion).
    virtual void AddObject(TppComponent *aComponent) = 0;
    /// Takes aComponent off the child list (called by the component's SetRegion and destruction).
    virtual void RemoveObject(TppComponent *aComponent) = 0;
    /// -1 when aComponent is not a child.
    virtual int IndexOfObject(const TppComponent *aComponent) const = 0;
    virtual int ObjectCount() const = 0;
    virtual TppComponent *Object(int aIndex) const = 0;
    /// In front of the region's other children (also in the band's order).
    virtual void BringObjectToFront(TppComponent *aComponent) = 0;
    /// Behind the region's other children.
    virtual void SendObjectToBack(TppComponent *aComponent) = 0;
    /// The stretchable child that grew most in the current band print; null when none did.
    virtual TppStretchable *MaxStretchable() const = 0;
};
