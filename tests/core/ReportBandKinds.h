// tests/core/ReportBandKinds.h
// Stand-ins for the band kinds, registered under the names templates give them, and for the
// subreport component, so that the report object, its groups and its streaming are tested before
// the band kinds and the subreport exist. Each band kind gives the rank key the real kind gives;
// the group bands join their group as the real ones do.
#pragma once
#include "core/ppGroup.h"
#include "core/ppReport.h"
#include "tests/core/ReportStandIns.h"

namespace standins {

/// A band kind with a fixed rank key number ("%8d").
class TstKindBand : public TstBand
{
    VCL_CLASS(TstKindBand, TstBand)
public:
    QString GetRank() const override { return QStringLiteral("%1").arg(rankNumber(), 8); }
    virtual int rankNumber() const { return 5; }
};

#define FOLIONEX_BAND_KIND(Cls, rank)                                                             \
    class Cls : public TstKindBand                                                                \
    {                                                                                             \
        VCL_CLASS(Cls, TstKindBand)                                                               \
    public:                                                                                       \
        static void describe(vcl::ClassBuilder<Cls> &b);                                          \
        int rankNumber() const override { return rank; }                                          \
    };
FOLIONEX_BAND_KIND(TstTitleBand, 1)
FOLIONEX_BAND_KIND(TstHeaderBand, 2)
FOLIONEX_BAND_KIND(TstColumnHeaderBand, 3)
FOLIONEX_BAND_KIND(TstDetailBand, 5)
FOLIONEX_BAND_KIND(TstColumnFooterBand, 7)
FOLIONEX_BAND_KIND(TstFooterBand, 8)
FOLIONEX_BAND_KIND(TstSummaryBand, 9)
#undef FOLIONEX_BAND_KIND

/// The page style: first while the main report prints, last otherwise.
class TstPageStyle : public TstKindBand
{
    VCL_CLASS(TstPageStyle, TstKindBand)
public:
    static void describe(vcl::ClassBuilder<TstPageStyle> &b);
    int rankNumber() const override;
};

/// A group band: belongs to its group, which is its stored parent.
class TstGroupBand : public TstBand, public TppGroupBandIntf
{
    VCL_CLASS(TstGroupBand, TstBand)
public:
    void destroy() override;
    TppGroup *Group() const override { return m_group; }
    void SetGroup(TppGroup *aGroup) override;
    void SetGeneration(bool aValue) override { generation = aValue; }
    void RefreshCaption() override { ++captionRefreshes; }
    int GroupIndex() const override { return m_group ? m_group->GroupNo() : -1; }
    vcl::Component *getParentComponent() const override { return m_group; }
    void setParentComponent(vcl::Component *aParent) override;
    virtual bool isHeader() const = 0;

    bool generation = false;
    int captionRefreshes = 0;

private:
    TppGroup *m_group = nullptr;
};

class TstGroupHeaderBand : public TstGroupBand
{
    VCL_CLASS(TstGroupHeaderBand, TstGroupBand)
public:
    static void describe(vcl::ClassBuilder<TstGroupHeaderBand> &b);
    bool isHeader() const override { return true; }
    QString GetRank() const override;
};

class TstGroupFooterBand : public TstGroupBand
{
    VCL_CLASS(TstGroupFooterBand, TstGroupBand)
public:
    static void describe(vcl::ClassBuilder<TstGroupFooterBand> &b);
    bool isHeader() const override { return false; }
    QString GetRank() const override;
};

/// A subreport: a component that holds a child report (its relative child).
class TstSubReportComponent : public TppComponent, public TppSubReportIntf
{
    VCL_CLASS(TstSubReportComponent, TppComponent)
public:
    void Generate() override {}
    TppComponent *SubReportComponent() override { return this; }
    TppCustomReport *ChildReport() const override { return child; }
    void SetChildReport(TppCustomReport *aReport) override { child = aReport; }
    bool ParentPrinterSetup() const override { return parentPrinterSetup; }
    void SetParentPrinterSetup(bool aValue) override { parentPrinterSetup = aValue; }
    QString SubReportCaption() const override { return GetUserName() + QStringLiteral(": No Data Pipeline Assigned"); }
    int SubReportCount() const override { return count; }
    void SetSubReportPipeline(TppDataPipeline *) override {}

    TppCustomReport *child = nullptr;
    bool parentPrinterSetup = true;
    int count = 0;
};

/// A form as the main window is one: its owned components without a stored parent are its
/// stored children.
class TstForm : public vcl::Component
{
    VCL_CLASS(TstForm, vcl::Component)
public:
    void getChildren(const std::function<void(vcl::Component *)> &aProc, vcl::Component *aRoot) override;
};

/// Registers the band kinds (and TstForm, TstPipeline) for streaming and template creation while it
/// lives; StreamRegistration is part of it.
class BandKindRegistration
{
public:
    BandKindRegistration();
    ~BandKindRegistration();

private:
    StreamRegistration m_streams;
};

} // namespace standins
