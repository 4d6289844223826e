// tests/core/ReportBandKinds.cpp
#include "tests/core/ReportBandKinds.h"

#include "core/CoreUnits.h"
#include "platform/vcl/ClassBuilder.h"

// Puts the band kinds and three test classes into the class registry for as long as a
// BandKindRegistration object lives, so that streams and templates naming them can be read. The
// constructor records whether it had to register the kinds itself, and the destructor takes the
// kinds off again only in that case.
VCL_DEFINE_CLASS_NAMED(standins::TstSubReportComponent, "TstSubReportComponent")
VCL_DEFINE_CLASS_NAMED(standins::TstForm, "TstForm")

namespace standins {

void TstForm::getChildren(const std::function<void(vcl::Component *)> &aProc, vcl::Component *)
{
    for (int i = 0; i < componentCount(); ++i)
        if (!component(i)->hasParent())
            aProc(component(i));
}

namespace {
const vcl::ClassInfo *const kClasses[] = {
    &TstSubReportComponent::staticClassInfo(),
    &TstForm::staticClassInfo(),
    &TstPipeline::staticClassInfo(),
};
} // namespace

BandKindRegistration::BandKindRegistration()
{
    // The unit table registers the kinds at start-up; a test program without it registers them
    // here and takes them off again.
    if (vcl::ClassRegistry::getClass(QStringLiteral("TppDetailBand")) != &TppDetailBand::staticClassInfo()) {
        ppBandKindsInitialize();
        m_kindsRegistered = true;
    }
    for (const vcl::ClassInfo *c : kClasses)
        if (!vcl::ClassRegistry::getClass(c->name()))
            vcl::ClassRegistry::registerClass(*c);
}

BandKindRegistration::~BandKindRegistration()
{
    // Comparing the pointer, not just the name, leaves a different class registered under the same
    // name in place.
    for (const vcl::ClassInfo *c : kClasses)
        if (vcl::ClassRegistry::getClass(c->name()) == c)
            vcl::ClassRegistry::unregisterClass(*c);
    if (m_kindsRegistered)
        ppBandKindsFinalize();
}

} // namespace standins
