// tests/core/ReportBandKinds.cpp
#include "tests/core/ReportBandKinds.h"

#include "platform/vcl/ClassBuilder.h"

VCL_DEFINE_CLASS_NAMED(standins::TstKindBand, "TstKindBand")
VCL_DEFINE_CLASS_NAMED(standins::TstTitleBand, "TppTitleBand")
VCL_DEFINE_CLASS_NAMED(standins::TstHeaderBand, "TppHeaderBand")
VCL_DEFINE_CLASS_NAMED(standins::TstColumnHeaderBand, "TppColumnHeaderBand")
VCL_DEFINE_CLASS_NAMED(standins::TstDetailBand, "TppDetailBand")
VCL_DEFINE_CLASS_NAMED(standins::TstColumnFooterBand, "TppColumnFooterBand")
VCL_DEFINE_CLASS_NAMED(standins::TstFooterBand, "TppFooterBand")
VCL_DEFINE_CLASS_NAMED(standins::TstSummaryBand, "TppSummaryBand")
VCL_DEFINE_CLASS_NAMED(standins::TstPageStyle, "TppPageStyle")
VCL_DEFINE_CLASS_NAMED(standins::TstGroupBand, "TstGroupBand")
VCL_DEFINE_CLASS_NAMED(standins::TstGroupHeaderBand, "TppGroupHeaderBand")
VCL_DEFINE_CLASS_NAMED(standins::TstGroupFooterBand, "TppGroupFooterBand")
VCL_DEFINE_CLASS_NAMED(standins::TstSubReportComponent, "TstSubReportComponent")
VCL_DEFINE_CLASS_NAMED(standins::TstForm, "TstForm")

namespace standins {

namespace {
/// The published geometry every band kind stores.
template <class T>
void describeBand(vcl::ClassBuilder<T> &b)
{
    b.prop(QStringLiteral("PrintHeight"), &TppBand::PrintHeight, &TppBand::SetPrintHeight).defaultValue(phStatic);
}
} // namespace

#define FOLIONEX_DESCRIBE(Cls)                                                                    \
    void Cls::describe(vcl::ClassBuilder<Cls> &b) { describeBand(b); }
FOLIONEX_DESCRIBE(TstTitleBand)
FOLIONEX_DESCRIBE(TstHeaderBand)
FOLIONEX_DESCRIBE(TstColumnHeaderBand)
FOLIONEX_DESCRIBE(TstDetailBand)
FOLIONEX_DESCRIBE(TstColumnFooterBand)
FOLIONEX_DESCRIBE(TstFooterBand)
FOLIONEX_DESCRIBE(TstSummaryBand)
FOLIONEX_DESCRIBE(TstPageStyle)
FOLIONEX_DESCRIBE(TstGroupHeaderBand)
FOLIONEX_DESCRIBE(TstGroupFooterBand)
#undef FOLIONEX_DESCRIBE

int TstPageStyle::rankNumber() const { return IsReportPrinting() ? 0 : 10; }

void TstGroupBand::destroy()
{
    SetGroup(nullptr);
    inherited::destroy();
}

void TstGroupBand::SetGroup(TppGroup *aGroup)
{
    if (aGroup == m_group)
        return;
    if (m_group) {
        if (isHeader() && m_group->HeaderBand() == this)
            m_group->SetHeaderBand(nullptr);
        if (!isHeader() && m_group->FooterBand() == this)
            m_group->SetFooterBand(nullptr);
    }
    m_group = aGroup;
    if (m_group) {
        if (isHeader())
            m_group->SetHeaderBand(this);
        else
            m_group->SetFooterBand(this);
    }
    SetReport(m_group ? m_group->Report() : nullptr);
}

void TstGroupBand::setParentComponent(vcl::Component *aParent)
{
    if (auto *group = dynamic_cast<TppGroup *>(aParent))
        SetGroup(group);
}

QString TstGroupHeaderBand::GetRank() const { return QStringLiteral("%1%2").arg(4, 8).arg(GroupIndex(), 8); }

QString TstGroupFooterBand::GetRank() const
{
    return QStringLiteral("%1%2").arg(6, 8).arg(99999998 - GroupIndex(), 8);
}

void TstForm::getChildren(const std::function<void(vcl::Component *)> &aProc, vcl::Component *)
{
    for (int i = 0; i < componentCount(); ++i)
        if (!component(i)->hasParent())
            aProc(component(i));
}

namespace {
const vcl::ClassInfo *const kKinds[] = {
    &TstTitleBand::staticClassInfo(),      &TstHeaderBand::staticClassInfo(),
    &TstColumnHeaderBand::staticClassInfo(), &TstDetailBand::staticClassInfo(),
    &TstColumnFooterBand::staticClassInfo(), &TstFooterBand::staticClassInfo(),
    &TstSummaryBand::staticClassInfo(),    &TstPageStyle::staticClassInfo(),
    &TstGroupHeaderBand::staticClassInfo(), &TstGroupFooterBand::staticClassInfo(),
    &TstSubReportComponent::staticClassInfo(), &TstForm::staticClassInfo(),
    &TstPipeline::staticClassInfo(),
};
} // namespace

BandKindRegistration::BandKindRegistration()
{
    for (const vcl::ClassInfo *c : kKinds)
        if (!vcl::ClassRegistry::getClass(c->name()))
            vcl::ClassRegistry::registerClass(*c);
}

BandKindRegistration::~BandKindRegistration()
{
    for (const vcl::ClassInfo *c : kKinds)
        if (vcl::ClassRegistry::getClass(c->name()) == c)
            vcl::ClassRegistry::unregisterClass(*c);
}

} // namespace standins
