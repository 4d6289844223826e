// designer/ppWizard.cpp
#include "designer/ppWizard.h"

#include "core/ppReport.h"
#include "core/ppUtils.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/StringList.h"

#include <algorithm>
#include <memory>

// Keeps the process-wide, ordered list of wizard classes and the two special picks in it, the
// new-report class and the default class. Entries are references that hold a class's static
// answers as callables, so code with only a reference can name a wizard, show it or make one.
// Registration also enters the class in the platform's class registry, and unregistration undoes
// both. A wizard reads the same list while it is created to find its caption, so its class should
// be registered before that. The wizards' own methods only forward requests to whichever events
// are assigned.
VCL_DEFINE_CLASS(TppWizard)
VCL_DEFINE_CLASS(TppCustomWizard)
VCL_DEFINE_CLASS(TppCustomReportWizard)

namespace {

struct Registry
{
    std::vector<TppWizardClass *> list;
    TppWizardClass *newReport = nullptr;
    TppWizardClass *defaultReport = nullptr;
};

Registry &registry()
{
    // Built on first call, so registrations made by other static initialisers find it ready.
    static Registry r;
    return r;
}

// A wizard class may already be known to the class registry under its name (a unit that
// registered it for streaming); the wizard registry then leaves that entry alone.
void registerWithPlatform(TppWizardClass *aClass)
{
    if (!vcl::ClassRegistry::getClass(aClass->ClassName()))
        vcl::ClassRegistry::registerClass(*aClass->Class);
}

void unregisterFromPlatform(TppWizardClass *aClass)
{
    // The name may belong to a different class that was registered first; comparing the class
    // itself leaves that entry in place.
    if (vcl::ClassRegistry::getClass(aClass->ClassName()) == aClass->Class)
        vcl::ClassRegistry::unregisterClass(*aClass->Class);
}

} // namespace

// ---- TppWizardClass

QString TppWizardClass::ClassName() const { return Class ? Class->name() : QString(); }

TppWizard *TppWizardClass::Create(vcl::Component *aOwner) const
{
    if (!Class || Class->isAbstract())
        return nullptr;
    return dynamic_cast<TppWizard *>(Class->newInstance(aOwner));
}

bool TppWizardClass::InheritsFrom(const vcl::ClassInfo &aBase) const { return Class && Class->inheritsFrom(aBase); }

// The registry compares references by pointer, so a class needs exactly one; Of() ensures this by
// calling here once per type. Each reference has its own allocation, so its address holds when the
// vector grows.
TppWizardClass *TppWizardClass::Make(const vcl::ClassInfo &aClass, QString (*aName)(), QPixmap (*aBitmap)(),
                                     bool (*aShows)())
{
    // Kept for the program's run, as class references are.
    static std::vector<std::unique_ptr<TppWizardClass>> keep;
    auto ref = std::make_unique<TppWizardClass>();
    ref->Class = &aClass;
    ref->DisplayName = aName;
    ref->BitmapHandle = aBitmap;
    ref->ShowsDialog = aShows;
    keep.push_back(std::move(ref));
    return keep.back().get();
}

// ---- TppWizard

QString TppWizard::DisplayName() { return staticClassInfo().name(); }

QPixmap TppWizard::BitmapHandle() { return ppLoadBitmap(QStringLiteral("PPNOWIZARDBITMAP")); }

// ---- TppCustomWizard

void TppCustomWizard::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    DescriptionVisible = true;
    Caption = classInfo().name();
    // DisplayName is static, so this base method reaches a derived class's version only through
    // its reference. The match is on the exact class: an unlisted subclass of a listed wizard
    // keeps its class name as caption.
    for (TppWizardClass *ref : registry().list)
        if (ref->Class == &classInfo() && ref->DisplayName)
            Caption = ref->DisplayName();
}

void TppCustomWizard::DoGetDataNames(vcl::StringList *aList)
{
    if (OnGetDataNames)
        OnGetDataNames(this, aList);
}

void TppCustomWizard::DoGetFields(const QString &aDataName, vcl::StringList *aList)
{
    if (OnGetFields)
        OnGetFields(this, aDataName, aList);
}

void TppCustomWizard::DoReportRequest(TppCustomWizard *aWizard, const QString &aText, bool &aCanClose)
{
    // The sender is aWizard, not this object, so one wizard can pass on another's request. Without
    // a handler aCanClose keeps the caller's value.
    if (OnReportRequest)
        OnReportRequest(aWizard, aText, aCanClose);
}

// ---- TppCustomReportWizard

void TppCustomReportWizard::DoCreateReport(const QString &aDataName, vcl::Object *&aReport)
{
    if (OnCreateReport)
        OnCreateReport(this, aDataName, aReport);
}

// ---- the registry

void ppRegisterWizard(TppWizardClass *aClass)
{
    if (!aClass)
        return;
    auto &list = registry().list;
    if (std::find(list.begin(), list.end(), aClass) != list.end())
        return;
    registerWithPlatform(aClass);
    list.push_back(aClass);
}

void ppUnRegisterWizard(TppWizardClass *aClass)
{
    if (!aClass)
        return;
    unregisterFromPlatform(aClass);
    Registry &r = registry();
    auto it = std::find(r.list.begin(), r.list.end(), aClass);
    if (it == r.list.end())
        return;
    // Both setters list the class they store, so a class missing from the list can't be one of the
    // two picks, and the return above leaves none behind.
    r.list.erase(it);
    if (r.newReport == aClass)
        r.newReport = nullptr;
    if (r.defaultReport == aClass)
        r.defaultReport = nullptr;
}

void ppSetNewReportWizardClass(TppWizardClass *aClass)
{
    Registry &r = registry();
    // Unregistering clears newReport, so the new value has to be stored afterwards. Setting the
    // same class again moves it to the end of the list.
    if (r.newReport)
        ppUnRegisterWizard(r.newReport);
    r.newReport = aClass;
    ppRegisterWizard(aClass);
}

// For example, with N and A listed and D new, registering gives N, A, D and the rotation D, N, A.
void ppSetDefaultReportWizardClass(TppWizardClass *aClass)
{
    Registry &r = registry();
    if (r.defaultReport)
        ppUnRegisterWizard(r.defaultReport);
    r.defaultReport = aClass;
    ppRegisterWizard(aClass);
    // The last entry goes to the front: with the start-up order (the default class set first)
    // that is the class just set, which New Items then shows first.
    if (r.list.size() > 1)
        std::rotate(r.list.begin(), r.list.end() - 1, r.list.end());
}

TppWizardClass *ppGetNewReportWizardClass() { return registry().newReport; }

TppWizardClass *ppGetDefaultReportWizardClass() { return registry().defaultReport; }

// This is the live list, not a copy: registering or unregistering during a loop over it
// invalidates the iterators.
const std::vector<TppWizardClass *> &ppWizardList() { return registry().list; }

void ppGetWizardNames(vcl::StringList *aList, const vcl::ClassInfo &aBase)
{
    if (!aList)
        return;
    // Names are added after whatever aList already holds, in registry order.
    for (TppWizardClass *ref : registry().list)
        if (ref->InheritsFrom(aBase))
            aList->add(ref->DisplayName ? ref->DisplayName() : ref->ClassName(), ref);
}

void ppGetReportWizardNames(vcl::StringList *aList)
{
    ppGetWizardNames(aList, TppCustomReportWizard::staticClassInfo());
}
