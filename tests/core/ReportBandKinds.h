// tests/core/ReportBandKinds.h
// The band kinds registered for template reading in tests of the report, its groups and its
// streaming, with a stand-in for the subreport component (the real one lives in the components
// layer) and a form to hold them.
#pragma once
#include "core/ppBandKinds.h"
#include "core/ppGroup.h"
#include "core/ppReport.h"
#include "tests/core/ReportStandIns.h"

namespace standins {

/// A subreport: a component that holds a child report (its relative child).
class TstSubReportComponent : public TppComponent, public TppSubReportIntf
{
    VCL_CLASS(TstSubReportComponent, TppComponent)
public:
    void Generate() override {}
    TppComponent *SubReportComponent() override { return this; }
    TppSubReportIntf *AsSubReport() override { return this; }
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

/// Registers the band kinds (unless the unit table already did) and TstForm, TstPipeline and the
/// subreport stand-in for streaming and template creation while it lives; StreamRegistration is
/// part of it.
class BandKindRegistration
{
public:
    BandKindRegistration();
    ~BandKindRegistration();

private:
    StreamRegistration m_streams;
    bool m_kindsRegistered = false;
};

} // namespace standins
