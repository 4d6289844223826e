// core/ppPrnabl.h
#pragma once
#include "core/ppCache.h"
#include "core/ppTypes.h"
#include "core/ppUtils_Units.h"
#include "platform/vcl/Event.h"
#include "platform/vcl/Graphics.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>

namespace vcl {
class Canvas;
class MessageTarget;
} // namespace vcl
class TppComponentDesigner;
class TppDataPipeline;
class TppDataPipelineList;
class TppDesignControlIntf;
class TppDrawCommand;
class TppFont;
class TppPage;
class TppPopupMenu;
class TppPrinter;
class TppSelectionIntf;
namespace vcl {
class Filer;
}

/// Defines the read-only "Alignment" that older versions stored for texts: its identifiers
/// "taLeftJustify", "taCenter" and "taRightJustify" reach `aSet`; any other value is skipped.
void ppDefineLegacyAlignment(vcl::Filer &aFiler, const std::function<void(TAlignment)> &aSet);

/// The base of everything that is placed on a band and prints: the report components derive from
/// it through TppComponent and TppStretchable.
///
/// Geometry is kept in integer thousandths of a millimetre relative to the band's top left corner
/// (also for a component inside a region); the published Left, Top, Width and Height show it in the
/// owner's Units, the sp* values in screen pixels (96 per inch). The printable owns its font and
/// its cached design painting; its data pipeline is a notify-linked reference, not owned; its
/// design control and selection handles are the designer's, owned while they exist.
///
/// Setters ignore an unchanged value; a change of the look repaints the design control, a change
/// of the output tells the designer (PropertyChange) and resets the report (LayoutChanged). While a
/// template is read values are only stored: conversion runs once the template is loaded.
class TppPrintable : public TppCacheable
{
    VCL_CLASS(TppPrintable, TppCacheable)
public:
    static void describe(vcl::ClassBuilder<TppPrintable> &b);
    TppPrintable();
    ~TppPrintable() override;
    /// The defaults: 65 by 17 screen pixels, white, visible, the own font.
    void create(vcl::Component *aOwner) override;
    /// Unlinks the pipeline, frees the design control, the painting and the font.
    void destroy() override;

    // ---- geometry (thousandths of a millimetre) ----------------------------------------------------
    int mmLeft() const { return m_mmLeft; }
    int mmTop() const { return m_mmTop; }
    int mmWidth() const { return m_mmWidth; }
    int mmHeight() const { return m_mmHeight; }
    /// Store, then BoundsChanged and LayoutChanged. TppComponent adds its limits.
    virtual void SetmmLeft(int aValue);
    virtual void SetmmTop(int aValue);
    virtual void SetmmWidth(int aValue);
    virtual void SetmmHeight(int aValue);
    /// Stores all four, then BoundsChanged and LayoutChanged once.
    virtual void SetmmBounds(int aLeft, int aTop, int aWidth, int aHeight);

    /// aValue thousandths in aUnits on the vertical or horizontal axis (printer pixels of GetPrinter).
    float MMToUnits(int aValue, TppUnitType aUnits, bool aVertical) const;
    /// The reverse, rounded.
    int UnitsToMM(TppUnitType aUnits, bool aVertical, float aValue) const;

    /// The published geometry in Units. While a template is read the value is only truncated and
    /// stored in the mm field (old templates stored screen pixels there; ConvertVersion converts).
    float Left() const;
    void SetLeft(float aValue);
    float Top() const;
    void SetTop(float aValue);
    float Width() const;
    void SetWidth(float aValue);
    float Height() const;
    void SetHeight(float aValue);
    /// Screen pixels.
    int spLeft() const;
    void SetspLeft(int aValue);
    int spTop() const;
    void SetspTop(int aValue);
    int spWidth() const;
    void SetspWidth(int aValue);
    int spHeight() const;
    void SetspHeight(int aValue);
    /// Screen-pixel values converted each and passed to SetmmBounds (the designer's handles).
    void SetspBounds(int aLeft, int aTop, int aWidth, int aHeight);
    /// Values in Units converted each and passed to SetmmBounds (the position dialog).
    void SetBounds(float aLeft, float aTop, float aWidth, float aHeight);
    /// spLeft, spTop and the screen pixels of the right and bottom edges (the sums converted).
    QRect GetspBoundsRect() const;
    /// 0, 0, spWidth, spHeight.
    QRect GetspClientRect() const;

    // ---- appearance -----------------------------------------------------------------------------------
    TAlignment Alignment() const { return m_alignment; }
    /// Also sets TextAlignment.
    virtual void SetAlignment(TAlignment aValue);
    TppTextAlignment TextAlignment() const { return m_textAlignment; }
    /// taFullJustified is refused unless CanFullJustify; also sets Alignment.
    virtual void SetTextAlignment(TppTextAlignment aValue);
    bool AutoSize() const { return m_autoSize; }
    virtual void SetAutoSize(bool aValue);
    /// Stores without any follow-up (a component sizing itself).
    void SetAutoSizeValue(bool aValue) { m_autoSize = aValue; }
    bool WordWrap() const { return m_wordWrap; }
    virtual void SetWordWrap(bool aValue);
    vcl::TColor Color() const { return m_color; }
    /// Only when HasColor.
    virtual void SetColor(vcl::TColor aValue);
    bool Transparent() const { return m_transparent; }
    virtual void SetTransparent(bool aValue);
    TppFont *Font() const { return m_font; }
    /// Copies aFont into the own font.
    virtual void SetFont(vcl::Font *aFont);
    bool ForceJustifyLastLine() const { return m_forceJustifyLastLine; }
    virtual void SetForceJustifyLastLine(bool aValue);
    bool ReprintOnOverFlow() const { return m_reprintOnOverFlow; }
    virtual void SetReprintOnOverFlow(bool aValue);
    /// ShiftWithParent and StretchWithParent exclude each other: turning one on turns the other off.
    bool ShiftWithParent() const { return m_shiftWithParent; }
    virtual void SetShiftWithParent(bool aValue);
    bool StretchWithParent() const { return m_stretchWithParent; }
    virtual void SetStretchWithParent(bool aValue);
    bool Visible() const { return m_visible; }
    virtual void SetVisible(bool aValue);
    bool ParentWidth() const { return m_parentWidth; }
    virtual void SetParentWidth(bool aValue);
    bool ParentHeight() const { return m_parentHeight; }
    virtual void SetParentHeight(bool aValue);
    bool ResetOnCompute() const { return m_resetOnCompute; }
    virtual void SetResetOnCompute(bool aValue) { m_resetOnCompute = aValue; }
    int SpaceUsed() const { return m_spaceUsed; }
    virtual void SetSpaceUsed(int aValue) { m_spaceUsed = aValue; }
    TppUnitType Units() const { return m_units; }
    virtual void SetUnits(TppUnitType aUnits) { m_units = aUnits; }

    /// Caption: the text on the design control. When empty in the designer it is filled from
    /// GetText, or for a data-aware component without live data from the field's alias.
    virtual QString GetCaption() const;
    /// Caption and Text := aValue.
    virtual void SetCaption(const QString &aValue);
    virtual QString GetText() const;
    virtual void SetText(const QString &aValue);
    /// The edit toolbar's hint: "数据字段" for a data-aware component, "设置标题" when the default
    /// property is Caption.
    virtual QString GetDefaultPropHint() const;
    QString DefaultPropName() const { return m_defaultPropName; }
    int DefaultPropEditType() const { return m_defaultPropEditType; }

    virtual void GetBackgroundColor(vcl::TColor &aColor, bool &aTransparent) const;
    virtual void SetBackgroundColor(vcl::TColor aColor, bool aTransparent);
    virtual void GetFontColor(vcl::TColor &aColor, bool &aTransparent) const;
    /// The designer's font colour (the Format toolbar's, or the Draw toolbar's line colour for
    /// components without a font). aClear is the colour button's "none", which clears the line of
    /// shapes, lines and regions; a font has no "none" (the font palette's default is automatic).
    virtual void SetFontColor(vcl::TColor aColor, bool aClear = false);
    virtual bool HasColor() const { return true; }
    virtual bool HasFontColor() const { return true; }
    virtual void SetLineWidth(int aWidth) {}

    // ---- data binding ---------------------------------------------------------------------------------
    virtual TppDataPipeline *GetDataPipeline() const { return m_dataPipeline; }
    TppDataPipeline *DataPipeline() const { return GetDataPipeline(); }
    virtual void SetDataPipeline(TppDataPipeline *aPipeline);
    QString DataField() const { return m_dataField; }
    /// Data-aware components only.
    virtual void SetDataField(const QString &aValue);
    /// The pipeline's component name as a template stored it, until ResolveDataPipeline.
    QString DataPipelineName() const { return m_dataPipelineName; }
    virtual bool IsDataAware() const { return false; }
    /// Set by the engine at run start: the component reads a pipeline that the report traverses
    /// neither as its own nor as the detail band's (a lookup of values by the current record).
    bool LookupPipeline() const { return m_lookupPipeline; }
    void SetLookupPipeline(bool aValue) { m_lookupPipeline = aValue; }
    /// True only for a data-aware component with a field of an active pipeline whose data may be
    /// shown now. A pipeline that fails while asked counts as no data (the failure is logged).
    virtual bool IsFieldDataAvailable() const;
    virtual void ResolveDataPipeline(TppDataPipelineList *aList);
    virtual void ReplaceDataPipeline(TppDataPipeline *aNewPipeline, const QString &aOldUserName);
    virtual void RenameDataField(TppDataPipeline *aPipeline, const QString &aOldName, const QString &aNewName);
    virtual void GetDataPipelines(QList<TppDataPipeline *> &aList);
    virtual void GetPropEditValues(vcl::StringList *aList) {}

    // ---- generation -------------------------------------------------------------------------------------
    virtual void AdjustSize();
    virtual void Init();
    virtual void Reset();
    virtual void StartBandPrint();
    virtual void PrepareToDraw();
    virtual void PrintToPage(TppPage *aPage);
    virtual void EndBandPrint();
    virtual void StartPage() {}
    virtual void EndReport() {}
    virtual void Compute() {}
    virtual void BeforeFirstGeneration() {}
    virtual void BeforeGeneration() {}
    /// Emits the component's output on the page.
    virtual void Generate() = 0;
    virtual bool HasResettableValue() const { return false; }
    virtual bool CanFullJustify() const { return false; }
    /// False for a subreport, which cannot be another subreport's drill-down component.
    virtual bool CanDrillDown() const { return true; }
    virtual bool IsReportPrinting() const { return false; }
    /// Output changed: the report discards its pages (TppComponent).
    virtual void LayoutChanged() {}
    virtual void LanguageChanged() {}
    /// Fires OnPrint, then event 32.
    void DoOnPrint();

    /// The class of the draw commands the component emits; set by each component's constructor.
    const vcl::ClassInfo *DrawCommandClass() const { return m_drawCommandClass; }
    void SetDrawCommandClass(const vcl::ClassInfo *aClass) { m_drawCommandClass = aClass; }
    /// Makes, fills and places a draw command on aPage (nothing without a draw-command class).
    virtual void CreateDrawCommand(TppPage *aPage);
    virtual void PropertiesToDrawCommand(TppDrawCommand *aDrawCommand);
    /// The viewer's click on a command of this component: OnDrawCommandClick, then event 85.
    virtual void DrawCommandClick(vcl::Object *aDrawCommand);

    bool DrawComponent() const { return m_drawComponent; }
    void SetDrawComponent(bool aValue) { m_drawComponent = aValue; }
    bool GenerationComplete() const { return m_generationComplete; }
    void SetGenerationComplete(bool aValue) { m_generationComplete = aValue; }
    bool OutOfSpace() const { return m_outOfSpace; }
    void SetOutOfSpace(bool aValue) { m_outOfSpace = aValue; }
    bool OverFlow() const { return m_overFlow; }
    void SetOverFlow(bool aValue) { m_overFlow = aValue; }
    /// Where the component prints on the current page: left, top, right, bottom in thousandths of a
    /// millimetre from the page's top left corner.
    QRect PrintRect() const { return ppMakeRect(m_printLeft, m_printTop, m_printRight, m_printBottom); }
    int PrintLeft() const { return m_printLeft; }
    int PrintTop() const { return m_printTop; }
    int PrintRight() const { return m_printRight; }
    int PrintBottom() const { return m_printBottom; }
    void SetPrintPosition(int aLeft, int aTop, int aRight, int aBottom);
    void SetPrintBottom(int aBottom) { m_printBottom = aBottom; }
    /// The component's place in its parent's list, set when the band builds its layout.
    int ZOrder() const { return m_zOrder; }
    void SetZOrder(int aValue) { m_zOrder = aValue; }

    // ---- design time ------------------------------------------------------------------------------------
    /// The designer window of the component's report; null outside the designer.
    virtual TppComponentDesigner *GetDesignerControl() const = 0;
    virtual int GetLanguageIndex() const = 0;
    /// The printer the component measures with; the shared printer in the base.
    virtual TppPrinter *GetPrinter() const;
    virtual void CreateDesignControl();
    virtual void FreeDesignControl();
    virtual void PositionDesignControl() {}
    virtual void InvalidateDesignControl();
    virtual void PaintDesignControl(vcl::Canvas &aCanvas);
    virtual bool UseDesignBitmap() const { return true; }
    virtual void BoundsChanged();
    virtual void FontChanged();
    virtual void GetDrawRect(QRect &aRect) const;
    virtual void CreatePopupMenu(TppPopupMenu *&aMenu) {}
    virtual void UpdatePopupMenu(TppPopupMenu *aMenu) {}
    /// Runs once the designer has made the component from its palette and placed it on a band;
    /// empty here (a subreport makes its child report).
    virtual void CreatedInDesigner() {}
    /// The same step under its other name.
    void DesignerCreated() { CreatedInDesigner(); }
    virtual QString GetDescription() const { return GetUserName(); }
    virtual QString GetClassDescription() const { return className(); }
    /// The control's paint hook: paints through the cached design bitmap unless UseDesignBitmap
    /// says otherwise.
    void PaintDesign(vcl::Canvas &aCanvas);
    /// The design bitmap's canvas, the bitmap made and sized first (barcodes paint on it).
    vcl::Canvas *GetDesignCanvas();
    /// The designer stores the control it made here (designer message 1136); the printable owns it.
    TppDesignControlIntf *DesignControl() const { return m_designControl; }
    void SetDesignControl(TppDesignControlIntf *aControl) { m_designControl = aControl; }
    TppSelectionIntf *SelectionObject() const { return m_selectionObject; }
    void SetSelectionObject(TppSelectionIntf *aSelection) { m_selectionObject = aSelection; }
    /// True while the cached design painting is current.
    bool DesignBitmapValid() const { return m_designBitmapValid; }

    /// Performs designer message aMsg about this object on the designer control (not while the
    /// report prints).
    void SendDesignerMessage(uint32_t aMsg);
    /// Posts it; it is dropped when the object is freed before it arrives.
    void PostDesignerMessage(uint32_t aMsg);

    // ---- communicator ------------------------------------------------------------------------------------
    /// Designer message 1131, except while the report prints, design controls are being made or a
    /// template loads.
    void PropertyChange() override;
    void setName(const QString &aNewName) override;
    void SetUserName(const QString &aUserName) override;
    void Notify(TppCommunicator *aCommunicator, TppNotifyOperation aOperation) override;
    void StateChange(uint16_t aStates) override;

    // ---- streaming and conversion ---------------------------------------------------------------
    void readState(vcl::Reader &aReader) override;
    void defineProperties(vcl::Filer &aFiler) override;
    void loaded() override;
    /// Converts a template of an older version: the legacy ReportField (below 1270), pixel geometry
    /// (up to 2096), the user name following the name (below 3530).
    virtual void ConvertVersion(int aVersion);
    /// Values of legacy stream properties, kept as read.
    QString LegacyDataSource() const { return m_legacyDataSource; }
    QString LegacyReportField() const { return m_legacyReportField; }

    // ---- events --------------------------------------------------------------------------------------------
    TppDrawCommandEvent OnDrawCommandCreate;
    TppDrawCommandEvent OnDrawCommandClick;
    vcl::NotifyEvent OnPrint;

protected:
    /// Design state (communicator state bit 1) and the report not printing.
    bool isDesigning() const;
    bool isReadingOrLoading() const;
    void SetDefaultPropName(const QString &aName) { m_defaultPropName = aName; }
    void SetDefaultPropEditType(int aType) { m_defaultPropEditType = aType; }
    /// Caption as stored, without filling it from the text.
    QString CaptionValue() const { return m_caption; }
    /// Stores geometry without any follow-up.
    void storeBounds(int aLeft, int aTop, int aWidth, int aHeight);

private:
    void fontChangedHook();
    QString fieldAlias() const;
    void prepareDesignBitmap();

    TAlignment m_alignment = taLeftJustify;
    bool m_autoSize = false;
    mutable QString m_caption;
    vcl::TColor m_color = vcl::clWhite;
    QString m_dataField;
    TppDataPipeline *m_dataPipeline = nullptr;
    QString m_dataPipelineName;
    int m_defaultPropEditType = 1;
    QString m_defaultPropName;
    std::unique_ptr<QImage> m_designBitmap;
    std::unique_ptr<vcl::Canvas> m_designCanvas;
    TppDesignControlIntf *m_designControl = nullptr;
    const vcl::ClassInfo *m_drawCommandClass = nullptr;
    bool m_drawComponent = false;
    bool m_lookupPipeline = false;
    TppFont *m_font = nullptr;
    bool m_forceJustifyLastLine = false;
    bool m_generationComplete = false;
    int m_mmHeight = 0;
    int m_mmLeft = 0;
    bool m_outOfSpace = false;
    bool m_overFlow = false;
    bool m_parentHeight = false;
    bool m_parentWidth = false;
    int m_printLeft = 0;
    int m_printTop = 0;
    int m_printRight = 0;
    int m_printBottom = 0;
    bool m_reprintOnOverFlow = false;
    bool m_resetOnCompute = false;
    int m_paintedHeight = 0;
    int m_paintedWidth = 0;
    TppSelectionIntf *m_selectionObject = nullptr;
    bool m_shiftWithParent = false;
    int m_spaceUsed = 0;
    bool m_stretchWithParent = false;
    QString m_text;
    TppTextAlignment m_textAlignment = taLeftJustified;
    int m_mmTop = 0;
    bool m_transparent = false;
    TppUnitType m_units = utInches;
    bool m_designBitmapValid = false;
    bool m_visible = true;
    int m_mmWidth = 0;
    bool m_wordWrap = false;
    int m_zOrder = 0;
    QString m_legacyDataSource;
    QString m_legacyReportField;
};
