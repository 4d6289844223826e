// tests/core/ReportStandIns.h
// Stand-ins for what the printable, component, stretchable and band bases need of the report, its
// engine, the report components and the designer, so that the bases are tested on their own. They
// implement the abstract interfaces the bases call; the real classes replace them, not the callers.
#pragma once
#include "core/ppBands.h"
#include "core/ppClass.h"
#include "core/ppCompIntf.h"
#include "core/ppDB.h"
#include "core/ppDesignCtrlIntf.h"
#include "core/ppDesignerIntf.h"
#include "core/ppForms.h"
#include "core/ppPrintr.h"
#include "core/ppProd.h"
#include "core/ppReportIntf.h"
#include "core/ppStrtch.h"
#include "core/ppUtils_Units.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QList>
#include <QStringList>
#include <functional>
#include <memory>

namespace standins {

// ---- report ---------------------------------------------------------------------------------------

/// A report with an A4 page (margins 6350), one column, inches, and switches for what the engine
/// would answer. Its bands are its stored children; it owns what it reads.
class TstReport : public TppProducer, public TppReportIntf
{
    VCL_CLASS(TstReport, TppProducer)
public:
    void create(vcl::Component *aOwner) override;
    void destroy() override;

    TppProducer *ReportProducer() override { return this; }
    TppReportIntf *GetMainReport() override { return parentReport ? parentReport->GetMainReport() : this; }
    TppComponentDesigner *ReportDesigner() const override { return designer; }
    TppUnitType GetUnits() const override { return units; }
    int GetColumns() const override { return columns; }
    int GetmmColumnWidth() const override { return columnWidth; }
    TppPageDef *GetPageDef() const override { return pageDef; }
    TppDataPipeline *GetDataPipeline() const override { return pipeline; }
    int BandCount() const override { return int(bands.size()); }
    TppBand *GetBand(int aIndex) const override { return bands.value(aIndex); }
    TppBand *FindDetailBand() const override { return detailBand; }
    void AddBand(TppBand *aBand) override;
    void RemoveBand(TppBand *aBand) override { bands.removeAll(aBand); }
    void SetModified(bool aModified) override { modified = aModified; }
    bool IsGeneratingNewPage() const override { return generatingNewPage; }
    bool PageHasContent() const override { return pageHasContent; }
    TppPopupMenu *FindPopupMenu(const vcl::ClassInfo &aClass) const override { return menus.value(&aClass); }
    void CachePopupMenu(const vcl::ClassInfo &aClass, TppPopupMenu *aMenu) override;
    void Reset() override
    {
        ++resetCount;
        inherited::Reset();
    }
    /// As the report does after loading an older template: every band converts itself.
    void Convert(int aVersionNo) override;

    void getChildren(const std::function<void(vcl::Component *)> &aProc, vcl::Component *aRoot) override;

    TstReport *parentReport = nullptr;
    TppComponentDesigner *designer = nullptr;
    TppUnitType units = utInches;
    int columns = 1;
    int columnWidth = 0;
    TppPageDef *pageDef = nullptr;
    TppDataPipeline *pipeline = nullptr;
    TppBand *detailBand = nullptr;
    QList<TppBand *> bands;
    QHash<const vcl::ClassInfo *, TppPopupMenu *> menus;
    bool modified = false;
    bool generatingNewPage = true;
    bool pageHasContent = false;
    int resetCount = 0;
};

/// A band that generates nothing itself; its generation state is set by the test as the band loop
/// would leave it.
class TstBand : public TppBand, public TppBandLayoutIntf
{
    VCL_CLASS(TstBand, TppBand)
public:
    TppBandLayoutIntf *Layout() override { return this; }
    QString GetRank() const override { return QStringLiteral("       1"); }
    int GetPrintOccasions() const override { return 256; }
    QString GetDefaultCaption() const override { return QStringLiteral("Detail"); }
    void Generate() override {}
    int GroupIndex() const override { return groupIndex; }

    QRect PrintRect() const override { return printRect; }
    int CurrentPosition() const override { return currentPosition; }
    int PageBottom() const override { return pageBottom; }
    bool PartialGeneration() const override { return partialGeneration; }
    int PartialAdjustment() const override { return partialAdjustment; }
    int SpaceUsed() const override { return spaceUsed; }
    bool OverFlow() const override { return overFlow; }
    TppStretchable *MaxStretchable() const override { return maxStretchable; }
    bool PageAsFreshAsItGets() const override { return pageAsFreshAsItGets; }

    int groupIndex = -1;
    QRect printRect;
    int currentPosition = 0;
    int pageBottom = 0;
    bool partialGeneration = false;
    int partialAdjustment = 0;
    int spaceUsed = 0;
    bool overFlow = false;
    TppStretchable *maxStretchable = nullptr;
    bool pageAsFreshAsItGets = false;
};

/// A band whose published geometry is what the band kinds publish: Height, BottomOffset,
/// PrintHeight, PrintPosition (stored false where the thousandths are stored).
class TstPublishingBand : public TstBand
{
    VCL_CLASS(TstPublishingBand, TstBand)
public:
    static void describe(vcl::ClassBuilder<TstPublishingBand> &b);
};

/// A band that does not span one column.
class TstWideBand : public TstBand
{
    VCL_CLASS(TstWideBand, TstBand)
public:
    bool IsColumnWide() const override { return false; }
};

// ---- components -----------------------------------------------------------------------------------

/// A printable that is not on a band: neither designer nor language of its own.
class TstPrintable : public TppPrintable
{
    VCL_CLASS(TstPrintable, TppPrintable)
public:
    void Generate() override {}
    TppComponentDesigner *GetDesignerControl() const override { return designer; }
    int GetLanguageIndex() const override { return 0; }
    TppPrinter *GetPrinter() const override { return printer ? printer : inherited::GetPrinter(); }
    TppPrinter *printer = nullptr;
    bool CanFullJustify() const override { return canFullJustify; }
    TppComponentDesigner *designer = nullptr;
    bool canFullJustify = false;
    int adjustCount = 0;
    void AdjustSize() override
    {
        ++adjustCount;
        inherited::AdjustSize();
    }
    int paintCount = 0;
    void PaintDesignControl(vcl::Canvas &aCanvas) override
    {
        ++paintCount;
        inherited::PaintDesignControl(aCanvas);
    }
};

/// A plain component that publishes nothing more than the component.
class TstComponent : public TppComponent
{
    VCL_CLASS(TstComponent, TppComponent)
public:
    void Generate() override {}
};

/// A label as templates store it: the published selection of a text component, Save with its
/// SaveOrder (a text in its band's save list) and the geometry published in Units, stored false.
class TstLabel : public TppComponent, public TppSaveTextIntf
{
    VCL_CLASS(TstLabel, TppComponent)
public:
    static void describe(vcl::ClassBuilder<TstLabel> &b);
    void Generate() override {}
    QString GetDescription() const override { return GetUserName() + QStringLiteral(": ") + GetCaption(); }

    bool Save() const override { return m_save; }
    void SetSave(bool aValue);
    int GetLoadedSaveOrder() const override { return m_loadedSaveOrder; }
    void MoveToSaveOrder(int aIndex) override;
    int SaveOrder() const { return Band() ? Band()->IndexOfSave(this) : -1; }
    void SetSaveOrder(int aValue);
    QString caption() const { return CaptionValue(); }
    void setCaption(const QString &aValue) { SetCaption(aValue); }

private:
    bool m_save = false;
    int m_loadedSaveOrder = -1;
};

/// A data-aware text: DataField and DataPipeline published, the pipeline stored by name.
class TstDBText : public TppComponent
{
    VCL_CLASS(TstDBText, TppComponent)
public:
    static void describe(vcl::ClassBuilder<TstDBText> &b);
    void Generate() override {}
    bool IsDataAware() const override { return true; }
    TppDataPipeline *dataPipeline() const { return DataPipeline(); }
    void setDataPipeline(TppDataPipeline *aPipeline) { SetDataPipeline(aPipeline); }
};

/// A variable: its place in its band's calculation order.
class TstVariable : public TppComponent, public TppCalcOrderIntf
{
    VCL_CLASS(TstVariable, TppComponent)
public:
    static void describe(vcl::ClassBuilder<TstVariable> &b);
    void Generate() override {}
    int GetLoadedCalcOrder() const override { return m_loadedCalcOrder; }
    void MoveToCalcOrder(int aIndex) override;
    int CalcOrder() const { return Band() ? Band()->IndexOfVariable(this) : -1; }
    void SetCalcOrder(int aValue);

private:
    int m_loadedCalcOrder = -1;
};

/// A memo: a stretchable whose content takes contentHeight (or runs to the page bottom and
/// overflows), with tab stops.
class TstMemo : public TppStretchable, public TppTabStopsIntf
{
    VCL_CLASS(TstMemo, TppStretchable)
public:
    static void describe(vcl::ClassBuilder<TstMemo> &b);
    void create(vcl::Component *aOwner) override;
    void destroy() override;
    void LayoutContent() override;
    vcl::StringList *GetTabStopPositions() override { return tabStops; }
    TstMemo *shiftRelativeTo() const { return static_cast<TstMemo *>(GetShiftRelativeTo()); }
    void setShiftRelativeTo(TstMemo *aTarget) { SetShiftRelativeTo(aTarget); }

    int contentHeight = 0;
    /// The page bottom the last layout was given.
    int layoutPageBottom = 0;
    vcl::StringList *tabStops = nullptr;
    QList<TstMemo *> *generated = nullptr;
};

/// A region: a stretchable holding children that stay on its band.
class TstRegion : public TppStretchable, public TppRegionIntf
{
    VCL_CLASS(TstRegion, TppStretchable)
public:
    static void describe(vcl::ClassBuilder<TstRegion> &b);
    void destroy() override;
    TppStretchable *RegionComponent() override { return this; }
    void AddObject(TppComponent *aComponent) override;
    void RemoveObject(TppComponent *aComponent) override;
    int IndexOfObject(const TppComponent *aComponent) const override;
    int ObjectCount() const override { return int(children.size()); }
    TppComponent *Object(int aIndex) const override { return children.value(aIndex); }
    void BringObjectToFront(TppComponent *aComponent) override;
    void SendObjectToBack(TppComponent *aComponent) override;
    TppStretchable *MaxStretchable() const override { return maxStretchable; }

    QList<TppComponent *> children;
    TppStretchable *maxStretchable = nullptr;
};

// ---- designer -------------------------------------------------------------------------------------

class TstDesignControl : public TppDesignControlIntf
{
public:
    explicit TstDesignControl(QStringList *aLog) : log(aLog) {}
    ~TstDesignControl() override;
    vcl::Component *Component() const override { return component; }
    void SetComponent(vcl::Component *aComponent) override { component = aComponent; }
    void SetPaintHook(PaintHook aHook) override { paint = std::move(aHook); }
    int FixedEdges() const override { return edges; }
    void SetFixedEdges(int aEdges) override { edges = aEdges; }
    void Invalidate() override { ++invalidations; }
    QRect BoundsRect() const override { return bounds; }
    void SetBounds(int aLeft, int aTop, int aWidth, int aHeight) override { bounds = QRect(aLeft, aTop, aWidth, aHeight); }
    bool Visible() const override { return visible; }
    void SetVisible(bool aVisible) override { visible = aVisible; }
    void SetPopupMenu(TppPopupMenu *aMenu) override { menu = aMenu; }
    void BringToFront() override;
    void SendToBack() override;

    QStringList *log;
    vcl::Component *component = nullptr;
    PaintHook paint;
    int edges = 0;
    int invalidations = 0;
    QRect bounds;
    bool visible = true;
    TppPopupMenu *menu = nullptr;
};

class TstDesignBand : public TppDesignBandIntf
{
public:
    QString Text() const override { return text; }
    void SetText(const QString &aText) override { text = aText; }
    int Top() const override { return top; }
    void SetTop(int aTop) override { top = aTop; }
    int Height() const override { return 10; }
    int Width() const override { return width; }
    void SetWidth(int aWidth) override { width = aWidth; }
    void SetPopupMenu(TppPopupMenu *aMenu) override { menu = aMenu; }
    int MapTopToRulerParent(int aTop, const TppRulerIntf &) const override { return aTop + rulerOffset; }

    QString text;
    int top = 0;
    int width = 0;
    int rulerOffset = 0;
    TppPopupMenu *menu = nullptr;
};

class TstRuler : public TppRulerIntf
{
public:
    int Top() const override { return top; }
    void SetTop(int aTop) override { top = aTop; }
    int Height() const override { return height; }
    void SetHeight(int aHeight) override { height = aHeight; }
    int top = 0;
    int height = 0;
};

/// The designer window as far as report objects reach it: it makes design controls and design
/// bands when asked (1136, 1137) and logs every designer message as "number:name-of-LParam".
class TstDesigner : public TppComponentDesigner
{
    VCL_CLASS(TstDesigner, TppComponentDesigner)
public:
    void create(vcl::Component *aOwner) override;
    void SetSelection(TppDesignerSelectionList *) override {}
    /// The messages of one number, in order.
    QStringList messages(uint32_t aMsg) const;

    QStringList log;
    int rulerOffset = 0;
};

// ---- dialogs ------------------------------------------------------------------------------------------

/// Runs aScript on the dialog once it shows, then closes it with mrOk unless the script set a result.
using DialogScript = std::function<void(TppForm *aDialog)>;
void setDialogScript(DialogScript aScript);

class TstPositionDialog : public TppCustomPositionDialog
{
    VCL_CLASS(TstPositionDialog, TppCustomPositionDialog)
protected:
    void showEvent(QShowEvent *event) override;
};

class TstBandPositionDialog : public TppCustomBandPositionDialog
{
    VCL_CLASS(TstBandPositionDialog, TppCustomBandPositionDialog)
protected:
    void showEvent(QShowEvent *event) override;
};

class TstShiftDialog : public TppCustomShiftDialog
{
    VCL_CLASS(TstShiftDialog, TppCustomShiftDialog)
public:
    void SetComponentNames(const vcl::StringList &aNames) override { names.assign(const_cast<vcl::StringList *>(&aNames)); }
    vcl::StringList &GetComponentNames() override { return names; }
    vcl::StringList names;

protected:
    void showEvent(QShowEvent *event) override;
};

class TstCalcOrderDialog : public TppCustomCalcOrderDialog
{
    VCL_CLASS(TstCalcOrderDialog, TppCustomCalcOrderDialog)
public:
    void SetBand(TppBand *aBand) override { band = aBand; }
    vcl::Object *GetSelectedObject() const override { return band; }
    TppBand *band = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
};

/// Registers the four dialogs for their abstract classes while it lives.
class DialogRegistration
{
public:
    DialogRegistration();
    ~DialogRegistration();
};

// ---- data -----------------------------------------------------------------------------------------------

/// A pipeline over named fields without records; it can be made to fail when asked whether it is
/// active, as a lost database connection does.
class TstPipeline : public TppCustomDataPipeline
{
    VCL_CLASS(TstPipeline, TppCustomDataPipeline)
public:
    bool GetDataBOF() override { return true; }
    bool GetDataEOF() override { return true; }
    void OpenDataSet() override { active = true; }
    void CloseDataSet() override { active = false; }
    bool GetActive() const override;
    int DataMoveBy(int) override { return 0; }
    TppBookmark GetBookmark() override { return 0; }
    void FreeBookmark(TppBookmark) override {}
    QString GetDataSetName() const override { return QStringLiteral("memory"); }
    bool GetFieldNames(vcl::StringList &aList) override;
    TppDataType GetFieldDataType(const QString &) override { return dtInteger; }
    int GetFieldSize(const QString &) override { return 10; }
    int GetFieldDisplayWidth(const QString &) override { return 10; }
    QVariant GetFieldValue(const QString &) override { return QVariant(); }
    bool GetFieldIsNull(const QString &) override { return true; }
    double GetFieldAsDouble(const QString &) override { return 0; }
    QString GetFieldAsString(const QString &) override { return QString(); }
    vcl::Object *GetFieldAsPicture(const QString &) override { return nullptr; }
    bool GetFieldIsCalculated(const QString &aName) override { return calculated.contains(aName); }

    QStringList fieldNames;
    QStringList calculated;
    bool active = false;
    bool failActive = false;
};

/// Registers the stored classes above (and the report) with template streaming while it lives.
class StreamRegistration
{
public:
    StreamRegistration();
    ~StreamRegistration();
};

/// A report on a form, with one band; components are owned by the form, as templates leave them.
class ReportFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    template <class T>
    T *add(const QString &aName, TppBand *aBand = nullptr)
    {
        auto *c = vcl::make<T>(form);
        c->setName(aName);
        c->SetBand(aBand ? aBand : band);
        return c;
    }
    /// A further band of the report.
    TstBand *addBand(const QString &aName);
    /// Puts the report into the designer: bands and components get their design controls.
    void design();

    vcl::Component *form = nullptr;
    TstReport *report = nullptr;
    TstBand *band = nullptr;
    TstDesigner *designer = nullptr;
};

/// The text form of aObject written as a template root, or, with aRoot, as a template writes a
/// report: aRoot (the form) is what references are relative to.
QString textOf(vcl::Component *aObject, vcl::Component *aRoot = nullptr);
/// The same as the bytes a text template holds (strings in the program's code page).
QByteArray textBytesOf(vcl::Component *aObject, vcl::Component *aRoot = nullptr);
/// Reads the text form into aRoot.
void readText(const QString &aText, vcl::Component *aRoot);
/// Reads the text form of a component with aOwner as owner and root, as a template is read into
/// its form; answers the component read.
vcl::Component *readTextInto(const QString &aText, vcl::Component *aOwner);
vcl::Component *readTextInto(const QByteArray &aText, vcl::Component *aOwner);

} // namespace standins
