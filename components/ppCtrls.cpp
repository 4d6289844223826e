// components/ppCtrls.cpp
// The component class table, the component base's generate cycle, placement, page-state record and
// design painting, and the components' unit start-up.
#include "components/ppCtrls.h"

#include "components/ComponentUnits.h"
#include "components/ppRichTx.h"
#include "core/ppBandKinds.h"
#include "core/ppBands.h"
#include "core/ppCache.h"
#include "core/ppEngine.h"
#include "core/ppPrintRunIntf.h"
#include "core/ppRegComponent.h"
#include "core/ppReport.h"
#include "core/ppReportIntf.h"
#include "core/ppStrtch.h"
#include "core/ppUtils.h"
#include "output/ppDrwCmd.h"
#include "output/ppDrwCmd_BarCode.h"
#include "output/ppDrwCmd_RichText.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Filer.h"

#include <array>

VCL_DEFINE_CLASS(TppCustomComponent)

namespace {

// Per class: parent, draw command, page-state record bytes, edit-toolbar property and editor kind.
const TppComponentClassRow kClassTable[] = {
    {"TppCustomComponent", "TppComponent", "", 1, "", 1},
    {"TppCustomText", "TppCustomComponent", "TppDrawText", 1, "", 1},
    {"TppLabel", "TppCustomText", "TppDrawText", 1, "Caption", 0},
    {"TppDBText", "TppCustomText", "TppDrawText", 12, "DataField", 2},
    {"TppDBCalc", "TppDBText", "TppDrawVariable", 32, "DataField", 2},
    {"TppCustomVariable", "TppCustomText", "TppDrawText", 1, "", 1},
    {"TppVariable", "TppCustomVariable", "TppDrawVariable", 56, "DataType", 4},
    {"TppSystemVariable", "TppCustomVariable", "TppDrawVar", 1, "VarType", 4},
    {"TppCalc", "TppCustomText", "TppDrawCalc", 32, "CalcType", 4},
    {"TppCustomGraphic", "TppCustomComponent", "", 1, "", 1},
    {"TppShape", "TppCustomGraphic", "TppDrawShape", 1, "Shape", 4},
    {"TppLine", "TppCustomGraphic", "TppDrawLine", 1, "Position", 4},
    {"TppCustomImage", "TppCustomComponent", "TppDrawImage", 1, "", 1},
    {"TppImage", "TppCustomImage", "TppDrawImage", 1, "", 1},
    {"TppDBImage", "TppCustomImage", "TppDrawImage", 1, "DataField", 2},
    {"TppCustomBarCode", "TppCustomComponent", "TppDrawBarCode", 1, "", 1},
    {"TppBarCode", "TppCustomBarCode", "TppDrawBarCode", 1, "Data", 1},
    {"TppDBBarCode", "TppCustomBarCode", "TppDrawBarCode", 1, "DataField", 2},
    {"TppCustomMemo", "TppStretchable", "TppDrawText", 16, "", 1},
    {"TppMemo", "TppCustomMemo", "TppDrawText", 16, "Caption", 0},
    {"TppDBMemo", "TppCustomMemo", "TppDrawText", 18, "DataField", 2},
    {"TppCustomRichText", "TppStretchable", "TppDrawRichText", 20, "", 1},
    {"TppRichText", "TppCustomRichText", "TppDrawRichText", 20, "Caption", 0},
    {"TppDBRichText", "TppCustomRichText", "TppDrawRichText", 20, "DataField", 2},
    {"TppCustomRegion", "TppStretchable", "TppDrawShape", 20, "", 1},
    {"TppRegion", "TppCustomRegion", "TppDrawShape", 20, "Caption", 0},
    {"TppSubReport", "TppStretchable", "", 48, "DataPipeline", 3},
};

/// The one-byte page-state record of the component base.
struct ComponentRecord
{
    uint8_t DrawComponent = 0;
};
static_assert(sizeof(ComponentRecord) == 1);

TppBandLayoutIntf *layoutOf(TppBand *aBand) { return aBand ? aBand->Layout() : nullptr; }

} // namespace

std::span<const TppComponentClassRow> ppComponentClassTable() { return kClassTable; }

const TppComponentClassRow *ppFindComponentClassRow(const QString &aClassName)
{
    for (const TppComponentClassRow &row : kClassTable)
        if (aClassName.compare(QLatin1String(row.ClassName), Qt::CaseInsensitive) == 0)
            return &row;
    return nullptr;
}

const vcl::ClassInfo *ppDrawCommandClassOf(const TppComponentClassRow &aRow)
{
    const QLatin1String name(aRow.DrawCommandClassName);
    if (name.isEmpty())
        return nullptr;
    // The draw commands of the output layer, by their stored names.
    const std::array<const vcl::ClassInfo *, 9> known = {
        &TppDrawText::staticClassInfo(),  &TppDrawVariable::staticClassInfo(), &TppDrawVar::staticClassInfo(),
        &TppDrawCalc::staticClassInfo(),  &TppDrawShape::staticClassInfo(),    &TppDrawLine::staticClassInfo(),
        &TppDrawImage::staticClassInfo(), &TppDrawBarCode::staticClassInfo(), &TppDrawRichText::staticClassInfo(),
    };
    for (const vcl::ClassInfo *info : known)
        if (info->name() == name)
            return info;
    return nullptr;
}

// ---- TppCustomComponent --------------------------------------------------------------------------------

void TppCustomComponent::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    ApplyClassRow(QStringLiteral("TppCustomComponent"));
}

void TppCustomComponent::ApplyClassRow(const QString &aClassName)
{
    const TppComponentClassRow *row = ppFindComponentClassRow(aClassName);
    if (!row)
        return;
    SetCacheRecordSize(row->CacheRecordSize);
    SetDrawCommandClass(ppDrawCommandClassOf(*row));
    SetDefaultPropName(QLatin1String(row->DefaultPropName));
    SetDefaultPropEditType(row->DefaultPropEditType);
}

bool TppCustomComponent::IsParentOverFlow() const
{
    if (TppStretchable *region = Region())
        return region->OverFlow();
    TppBandLayoutIntf *band = layoutOf(Band());
    return band && band->OverFlow();
}

void TppCustomComponent::Generate()
{
    if (ReprintOnOverFlow() && IsParentOverFlow())
        PrepareToDraw();
    const bool shownBefore = Visible() || DrawComponent();
    // A handler of OnPrint may free the component: its band goes on without it.
    const uint64_t serial = this->serial();
    DoOnPrint();
    if (!vcl::Component::isAlive(this, serial))
        return;
    // A handler of OnPrint may show a hidden component for this print.
    if (!shownBefore && Visible())
        SetDrawComponent(true);
    if (DrawComponent() && Visible()) {
        PlaceOnPage();
        if (OutOfSpace())
            return; // still to draw: the band continues it on the next page
    }
    SetGenerationComplete(true);
}

void TppCustomComponent::PlaceOnPage()
{
    // What the parent (the band, or the region holding the component) tells of this page.
    TppBand *band = Band();
    TppBandLayoutIntf *layout = layoutOf(band);
    int left = (layout ? layout->PrintRect().left() : 0) + mmLeft();
    int top = 0;
    int running = 0;
    int pageBottom = 0;
    bool partial = false;
    int partialAdjustment = 0;
    int growth = 0;
    TppStretchable *maxStretchable = nullptr;
    bool canRunOut = false;
    const bool bandDynamic = ppBandGrowsInPrint(band);
    if (TppStretchable *region = Region()) {
        top = region->PrintTop() + mmTop() - region->mmTop();
        running = region->CurrentPosition();
        pageBottom = region->PageBottom();
        partial = region->PartialGeneration();
        partialAdjustment = region->PartialAdjustment();
        if (region->SpaceUsed() > 0) {
            growth = region->SpaceUsed() - region->mmHeight();
            maxStretchable = RegionIntf()->MaxStretchable();
        }
        canRunOut = region->Stretch() && bandDynamic;
    } else if (layout) {
        top = layout->PrintRect().top() + mmTop();
        running = layout->CurrentPosition();
        pageBottom = layout->PageBottom();
        partial = layout->PartialGeneration();
        partialAdjustment = layout->PartialAdjustment();
        if (layout->SpaceUsed() > 0) {
            growth = layout->SpaceUsed() - band->mmHeight();
            maxStretchable = layout->MaxStretchable();
        }
        canRunOut = bandDynamic;
    } else
        top = mmTop();

    int height = mmHeight();
    if (partial)
        top -= partialAdjustment;
    if (ShiftWithParent()) {
        if (maxStretchable) {
            const int gap = mmTop() - (maxStretchable->mmTop() + maxStretchable->mmHeight());
            const int below = maxStretchable->PrintTop() + maxStretchable->SpaceUsed() + gap;
            // Only a component below the stretchable follows it up where it came out shorter than
            // designed; one beside it keeps its place (moved up by the shortfall it would leave
            // its band upward, over the page's top margin).
            top = gap >= 0 ? below : std::max(top, below);
        } else
            top += std::max(growth, 0); // content shorter than its parent moves nothing up
    }
    if (StretchWithParent()) {
        if (top < running)
            height = running - top;
        if (top < pageBottom && top + height > pageBottom)
            height = pageBottom - top;
    }
    // A thousandth of a millimetre of tolerance at the page bottom; a band of fixed height always
    // takes its components whole.
    if (canRunOut && top + height > pageBottom + 1) {
        // At the top of its band on a page as fresh as pages get, it finds no more room on any
        // later page: the band goes on from there on the next page, below the same frame (a group
        // header printed again, as tall every time). Refused, it would hold its record off page
        // after page while what else the band holds goes on; the run stops with the never-fits
        // message instead. Not in a child report, whose page is its subreport's box or goes on
        // beside what the report's page holds.
        const TppCustomReport *own = customReportOf(band ? band->Report() : nullptr);
        if (!Region() && layout && own && !own->ParentReport() && top < pageBottom && layout->PageAsFreshAsItGets() &&
            top <= layout->PrintRect().top())
            if (auto *custom = dynamic_cast<TppCustomBand *>(band); custom && custom->Engine())
                custom->Engine()->StopNeverFits(band);
        SetOutOfSpace(true);
        return;
    }
    SetPrintPosition(left, top, left + mmWidth(), top + height);
    SetSpaceUsed(height);
    LayoutContent();
    SetPrintBottom(top + SpaceUsed());
}

void TppCustomComponent::SaveToCache(int aPageNo)
{
    ComponentRecord record;
    record.DrawComponent = DrawComponent() ? 1 : 0;
    WriteCacheRecord(aPageNo, &record);
}

void TppCustomComponent::RestoreFromCache(int aPageNo)
{
    ComponentRecord record;
    record.DrawComponent = DrawComponent() ? 1 : 0;
    ReadCacheRecord(aPageNo, &record);
    SetDrawComponent(record.DrawComponent != 0);
}

void TppCustomComponent::PaintDesignControl(vcl::Canvas &aCanvas)
{
    QRect rect = GetspClientRect();
    const vcl::Brush oldBrush = aCanvas.brush();
    if (!Transparent()) {
        aCanvas.brush().color = Color();
        aCanvas.brush().style = vcl::bsSolid;
        aCanvas.fillRect(rect);
    }
    aCanvas.brush().style = vcl::bsClear;
    aCanvas.setFont(Font());
    uint32_t flags = vcl::DT_EXPANDTABS | vcl::DT_NOPREFIX | vcl::DT_EXTERNALLEADING;
    if (Alignment() == taRightJustify)
        flags |= vcl::DT_RIGHT;
    else if (Alignment() == taCenter)
        flags |= vcl::DT_CENTER;
    if (WordWrap())
        flags |= vcl::DT_WORDBREAK;
    QRect textRect = rect;
    aCanvas.drawText(textRect, GetCaption(), flags);
    aCanvas.brush().style = vcl::bsSolid;
    aCanvas.brush().color = vcl::clBlack;
    aCanvas.frameRect(rect);
    aCanvas.brush() = oldBrush;
}

void TppCustomComponent::defineProperties(vcl::Filer &aFiler)
{
    inherited::defineProperties(aFiler);
    // Older templates: read, never written. This runs for every stored value that is not
    // published, so the readers hold no more than the component (nothing to allocate).
    using Setter = void (TppCustomComponent::*)(bool);
    auto obsolete = [&aFiler](const QString &aName, const std::function<void(vcl::Reader &)> &aRead) {
        aFiler.defineProperty(aName, aRead, nullptr, false);
    };
    static constexpr auto readFlag = [](vcl::Reader &r, TppCustomComponent *aComponent, Setter aSet) {
        const vcl::ValueType type = r.nextValue();
        if (type == vcl::vaTrue || type == vcl::vaFalse)
            (aComponent->*aSet)(r.readBoolean());
        else
            r.skipValue();
    };
    obsolete(QStringLiteral("ShiftWithBand"),
             [this](vcl::Reader &r) { readFlag(r, this, &TppCustomComponent::SetShiftWithParent); });
    obsolete(QStringLiteral("StretchWithBand"),
             [this](vcl::Reader &r) { readFlag(r, this, &TppCustomComponent::SetStretchWithParent); });
}
