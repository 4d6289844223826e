// core/ppPrintRunIntf.h
#pragma once

class TppBand;
class TppReportIntf;
class TppStretchable;

/// What a component is while its report makes pages, where its kind asks for more than its layout
/// says: a fixed subreport traversing all its data grows over the pages in its own box (it
/// stretches and stops at its own bottom edge on each page) while the band that holds it keeps its
/// height. The run asks through this interface instead of changing the properties: the layout, and
/// the template saved from it after a print, stays as the user made it.
class TppPrintRunIntf
{
public:
    virtual ~TppPrintRunIntf() = default;
    /// Stretches while the report prints, whatever Stretch says.
    virtual bool StretchesInPrint() const = 0;
    /// Holds the band it is on at the band's height while the report prints, whatever the band's
    /// PrintHeight says.
    virtual bool KeepsBandStatic() const = 0;
    /// Where it stops on the page while it prints, in thousandths of a millimetre (0: nowhere);
    /// its StopPosition unless its kind decides.
    virtual int mmStopPositionInPrint() const = 0;
    /// Makes the band of fixed height it stands on as tall as what it places while its report
    /// prints, whatever the band's PrintHeight says: a child report's rows run below the band's
    /// height (and over the page's foot, on to the next page) instead of over the bands after it.
    virtual bool GrowsStaticBand() const = 0;
    /// Prints on pages of its own (a section): the room at its place on the band does not concern
    /// it, before it starts (unless its band left something before it unfinished on the page) or
    /// while it waits for, or goes on over, its pages (whether the page is fresh for it is its own
    /// decision).
    virtual bool TakesPagesOfItsOwn() const = 0;
    /// Shows in a box of its own what it holds, which is known only once it has laid that out
    /// (a fixed subreport's child page): on a page begun bare for a section of its band, the band
    /// leaves it to give the page the report's top once it shows something there, and a box that
    /// shows nothing leaves the page to the section (TppBandLayoutIntf::OnPageBareForSection).
    virtual bool TopOnlyWhereItShows() const { return false; }
};

/// Whether aStretchable stretches while its report prints: its Stretch, or what its kind asks for.
bool ppStretchesInPrint(const TppStretchable *aStretchable);
/// Whether aStretchable makes the band of fixed height it stands on as tall as what it places
/// while its report prints (see TppPrintRunIntf::GrowsStaticBand).
bool ppGrowsStaticBand(const TppStretchable *aStretchable);
/// Whether aBand grows with what it holds while its report prints: a dynamic band none of whose
/// components holds it static, and, where it holds subreports, one with something that grows (a
/// stretching component or a section); a band holding fixed boxes and nothing that grows keeps
/// its height.
bool ppBandGrowsInPrint(const TppBand *aBand);
/// Whether aReport is the child report of a fixed subreport that goes over all its data in its
/// box, page by page: each page of it is the box, whatever the page around the box holds.
bool ppInBoxOverAllItsData(TppReportIntf *aReport);
/// Whether aReport is the child report of a fixed subreport, going over all its data or showing
/// its first page on every printing: its page is the subreport's box.
bool ppInFixedBox(TppReportIntf *aReport);
