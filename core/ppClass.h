// core/ppClass.h
#pragma once
#include "core/ppPrnabl.h"

class TppBand;
class TppCustomPositionDialog;
class TppRegionIntf;
class TppReportIntf;
class TppStretchable;
class TppSubReportIntf;

/// The number that stored templates give each kind of band (a component's BandType).
enum TppBandTypeNo : uint8_t {
    btHeader = 0,
    btTitle = 1,
    btColumnHeader = 2,
    btGroupHeader = 3,
    btDetail = 4,
    btGroupFooter = 5,
    btColumnFooter = 6,
    btSummary = 7,
    btFooter = 8,
    btPageStyle = 9,
};

/// A printable that belongs to a band and, optionally, to a region on that band. It keeps its
/// place in the band's component list (the z-order), follows its band's data pipeline, can be
/// reset by a group, keeps its geometry inside its parent and offers the common design popup menu
/// and position dialog. Every report component derives from it, directly or through
/// TppStretchable.
///
/// The band, the region and the reset group are references kept valid by notifications; the band
/// owns the component's place in its lists, the report's owner owns the component itself.
/// Published here: Name, Tag and UserName; the component classes publish the rest.
class TppComponent : public TppPrintable
{
    VCL_CLASS(TppComponent, TppPrintable)
public:
    static void describe(vcl::ClassBuilder<TppComponent> &b);
    void create(vcl::Component *aOwner) override;
    /// Designer message 1128, leaves its region and its band, then the printable's part.
    void destroy() override;

    // ---- placement ---------------------------------------------------------------------------------
    TppBand *Band() const { return m_band; }
    /// Leaves the old band and joins aBand (its units, design state, band type and group number).
    virtual void SetBand(TppBand *aBand);
    /// The band's kind as templates store it (TppBandTypeNo); 4 (detail) before the first band.
    uint8_t BandType() const { return m_bandType; }
    /// The index of the group whose band the component is on; -1 for other bands.
    int GroupNo() const { return m_groupNo; }
    /// The component as a stretchable one, null when it is not: the bands ask for every
    /// component of every record, where a failed cast down the hierarchy costs.
    virtual TppStretchable *AsStretchable() { return nullptr; }
    /// The component as a subreport, null when it is not (asked for every component whenever the
    /// report looks for its child reports).
    virtual TppSubReportIntf *AsSubReport() { return nullptr; }
    /// The region that contains the component; null when none.
    TppStretchable *Region() const;
    TppRegionIntf *RegionIntf() const { return m_region; }
    /// Accepts null or a region; anything else is ignored.
    virtual void SetRegion(TppComponent *aRegion);
    bool ParentDataPipeline() const { return m_parentDataPipeline; }
    virtual void SetParentDataPipeline(bool aValue);
    /// The group whose breaks reset the component's value; null when none.
    TppCommunicator *ResetGroup() const { return m_resetGroup; }
    virtual void SetResetGroup(TppCommunicator *aGroup);
    /// The region, else the band.
    virtual vcl::Component *GetParent() const;
    /// The next component in the band's list when it has the same parent; null otherwise.
    virtual TppComponent *GetNextSibling() const;
    /// The position in the band's component list; -1 without band.
    int GetIndex() const;
    /// The position among the region's children when in a region, else in the band's list.
    int GetParentIndex() const;
    /// The band's report; null without band.
    TppReportIntf *GetReport() const;
    /// The main report of the band's report; null without band or report.
    TppReportIntf *GetMainReport() const;
    /// Whether the report generates its current page for the first time; true without band.
    bool IsGeneratingNewPage() const;
    /// Lets pending window messages run when the report allows it.
    void ProcessMessages();
    virtual bool IsCalcComponent() const { return false; }

    // ---- order -------------------------------------------------------------------------------------------
    virtual void BringToFront();
    virtual void SendToBack();

    // ---- geometry ---------------------------------------------------------------------------------------
    void SetmmLeft(int aValue) override;
    void SetmmTop(int aValue) override;
    void SetmmWidth(int aValue) override;
    void SetmmHeight(int aValue) override;
    void SetmmBounds(int aLeft, int aTop, int aWidth, int aHeight) override;
    void SetParentWidth(bool aValue) override;
    void SetParentHeight(bool aValue) override;
    /// The parent's rectangle in thousandths of a millimetre (band coordinates).
    virtual void GetParentRect(QRect &aRect) const;
    /// Takes the parent's width and/or height as ParentWidth and ParentHeight say.
    void SizeToParent();

    // ---- design time ------------------------------------------------------------------------------------
    TppComponentDesigner *GetDesignerControl() const override;
    int GetLanguageIndex() const override;
    TppPrinter *GetPrinter() const override;
    bool IsReportPrinting() const override;
    void LayoutChanged() override;
    void GetDrawRect(QRect &aRect) const override;
    void PositionDesignControl() override;
    void CreateDesignControl() override;
    void CreatePopupMenu(TppPopupMenu *&aMenu) override;
    void UpdatePopupMenu(TppPopupMenu *aMenu) override;
    /// The position dialog registered for TppCustomPositionDialog, filled; null when none is.
    virtual TppCustomPositionDialog *CreatePositionDialog();
    virtual void ApplyPositionDialog(vcl::Object *aDialog);
    /// Shows the position dialog modally and frees it.
    void ShowPositionDialog();

    // ---- data, notifications -------------------------------------------------------------------------
    void SetDataPipeline(TppDataPipeline *aPipeline) override;
    void Notify(TppCommunicator *aCommunicator, TppNotifyOperation aOperation) override;

    // ---- streaming -----------------------------------------------------------------------------------
    void defineProperties(vcl::Filer &aFiler) override;
    /// Puts the component on the band or into the region that the reader reads it in.
    void readState(vcl::Reader &aReader) override;
    bool hasParent() const override { return true; }
    vcl::Component *getParentComponent() const override { return GetParent(); }
    /// Reading uses readState; setting the parent through the platform does nothing.
    void setParentComponent(vcl::Component *) override {}

protected:
    /// The band width: the column width of a report with several columns for a column-wide band,
    /// else the printable page width; 0 without band.
    int bandWidth() const;

private:
    void setFixedEdges();

    TppBand *m_band = nullptr;
    uint8_t m_bandType = btDetail;
    int m_groupNo = -1;
    bool m_parentDataPipeline = true;
    TppComponent *m_regionComponent = nullptr;
    TppRegionIntf *m_region = nullptr;
    TppCommunicator *m_resetGroup = nullptr;
};
