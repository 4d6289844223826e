// core/ppReportIntf.h
#pragma once
#include "core/ppTypes.h"

#include <QRect>

namespace vcl {
class ClassInfo;
}
class TppBand;
class TppCustomReport;
class TppComponentDesigner;
class TppDataPipeline;
class TppPageDef;
class TppPopupMenu;
class TppProducer;
class TppStretchable;

// What bands, components and the report walking helpers need of the report that holds them and of
// its generation loop. The report object (TppCustomReport, which derives from TppProducer) and the
// band kinds that generate (TppCustomBand) implement these; the printable, component, stretchable
// and band bases only call them, so they stand and are tested without the report classes.

/// The report a band belongs to, as its bands and their components see it.
///
/// Everything here is asked, never owned: the report owns its bands (as components), its cached
/// popup menus and its engine.
class TppReportIntf
{
public:
    virtual ~TppReportIntf() = default;

    /// The report object itself: its state word, user names, print options, printer and page
    /// setup, language index, Printing flag and Reset (which discards generated pages).
    virtual TppProducer *ReportProducer() = 0;
    /// The report as the full report class, null for stand-ins; asked per record and component
    /// while printing, where a cross cast costs.
    virtual TppCustomReport *AsCustomReport() { return nullptr; }
    /// The report at the top of the chain of parent reports (itself for a main report).
    virtual TppReportIntf *GetMainReport() = 0;
    /// The designer window editing the report; null when it is not designed.
    virtual TppComponentDesigner *ReportDesigner() const = 0;
    /// The unit of the published geometry of the report, its bands and components.
    virtual TppUnitType GetUnits() const = 0;
    /// The number of columns (1 or more) and the width of one, thousandths of a millimetre.
    virtual int GetColumns() const = 0;
    virtual int GetmmColumnWidth() const = 0;
    /// The page size and margins of the report's printer setup.
    virtual TppPageDef *GetPageDef() const = 0;
    /// The report's data pipeline; null when none.
    virtual TppDataPipeline *GetDataPipeline() const = 0;
    /// The report's bands in band order (the order they are generated and stored in).
    virtual int BandCount() const = 0;
    virtual TppBand *GetBand(int aIndex) const = 0;
    /// The detail band; null when the report has none (asking never adds one).
    virtual TppBand *FindDetailBand() const = 0;
    /// Lists a band (called by the band's SetReport) and takes it off again.
    virtual void AddBand(TppBand *aBand) = 0;
    virtual void RemoveBand(TppBand *aBand) = 0;
    virtual void SetModified(bool aModified) = 0;

    /// Whether the main report's engine generates its current page for the first time (not again
    /// from the page-state cache).
    virtual bool IsGeneratingNewPage() const = 0;
    /// Whether the main report's engine has put content other than the page-top bands on the page.
    virtual bool PageHasContent() const = 0;

    /// The design popup menu made for the objects of aClass; null until one is cached.
    virtual TppPopupMenu *FindPopupMenu(const vcl::ClassInfo &aClass) const = 0;
    /// Keeps aMenu as the menu of aClass; the report owns it from then on.
    virtual void CachePopupMenu(const vcl::ClassInfo &aClass, TppPopupMenu *aMenu) = 0;
};

/// aReport as the full report class; null for none or a stand-in.
inline TppCustomReport *customReportOf(TppReportIntf *aReport)
{
    return aReport ? aReport->AsCustomReport() : nullptr;
}

/// The state a band keeps while it generates, as the stretchable placement reads it: where the
/// band prints, how far it has come and where the page ends for it. All thousandths of a
/// millimetre in page coordinates. The band kinds that generate implement it; a band without it
/// reads as one that has not printed.
class TppBandLayoutIntf
{
public:
    virtual ~TppBandLayoutIntf() = default;
    /// Where the band prints on the current page.
    virtual QRect PrintRect() const = 0;
    /// Where the next output of the band goes.
    virtual int CurrentPosition() const = 0;
    /// The lowest position the band may reach on this page.
    virtual int PageBottom() const = 0;
    /// Components of the band continue from an earlier page.
    virtual bool PartialGeneration() const = 0;
    /// The offset at which a continued band resumes.
    virtual int PartialAdjustment() const = 0;
    /// The space the band has used in its current print.
    virtual int SpaceUsed() const = 0;
    /// The band continues on the next page.
    virtual bool OverFlow() const = 0;
    /// The stretching component with the lowest bottom; null when none.
    virtual TppStretchable *MaxStretchable() const = 0;
    /// Whether no later page gives the band more room than this one: the page holds nothing but
    /// the bands every page starts with, and not the title, which only the first page has.
    virtual bool PageAsFreshAsItGets() const = 0;
    /// Whether the band has placed nothing yet in its current print: stopped now, it goes on
    /// from its own top on the next page, each component at its place in it again.
    virtual bool PlacedNothingYet() const { return false; }
    /// Whether the band's current print has left a component unfinished on this page: it goes on
    /// from there on the next page.
    virtual bool LeftUnfinished() const { return false; }
    /// Whether the band prints here cut at the page bottom, as it never fits whole on any page.
    virtual bool Clipped() const { return false; }
    /// Whether the band starts again whole on every page it prints on, what a page does not hold
    /// of it cut there: no later page gives what it holds more room than this one.
    virtual bool StartsWholeOnEveryPage() const { return false; }
    /// Whether the band heads every page, at its top, below nothing of the report's own: what it
    /// places there is the page's frame, not content the page held before.
    virtual bool HeadsEveryPage() const { return false; }
    /// Whether the band goes on on a page begun bare for its section waiting there, a page that
    /// has not got the report's top yet (page style, header, numbers): the page is the section's
    /// unless the band prints something before it.
    virtual bool OnPageBareForSection() const { return false; }
    /// Gives such a page the report's top, as what the band prints first does before it prints,
    /// and places the band again below it: the section waits for the next page.
    virtual void GiveSectionPageItsTop() {}
};
