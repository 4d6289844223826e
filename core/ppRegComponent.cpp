// core/ppRegComponent.cpp
#include "core/ppRegComponent.h"

#include "core/ppUtils.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Exceptions.h"

#include <memory>

// Keeps the registry of report component classes offered on the designer's palettes, in step with
// the class registry that template streaming uses. Public calls go through two hook pointers, so
// registration works only between ppRegComponentInitialize and ppRegComponentFinalize and raises
// EComponentError otherwise. The register hook replaces an entry of the same name and the
// unregister hook removes it, both on one shared list made on first use. A fixed table supplies
// page, position and hint for the built-in classes, and the bulk calls match it against the
// classes they are given.
VCL_DEFINE_CLASS(TppRegComponent)

namespace {
using RegisterHook = void (*)(const vcl::ClassInfo &, const QString &, int, quintptr, const QString &, int);
using UnRegisterHook = void (*)(const vcl::ClassInfo *);

// Installed by the unit's start-up, before any component class registers, and removed by its
// shut-down, after the last one has unregistered.
RegisterHook g_registerHook = nullptr;
UnRegisterHook g_unRegisterHook = nullptr;
// Null until ppComponentRegList is first called. unRegisterHook tests it directly, so
// unregistering does not create a list just to search it.
TppRegList *g_regList = nullptr;

// Compares addresses, not names: if another class has since been registered under this name, that
// one stays known to streaming.
void unRegisterFromStreaming(const vcl::ClassInfo &aClass)
{
    if (vcl::ClassRegistry::getClass(aClass.name()) == &aClass)
        vcl::ClassRegistry::unregisterClass(aClass);
}

// The object pointer has to be read before its row is deleted. The row goes first, so the list
// does not hold a pointer to a freed entry.
void freeEntry(TppRegList &aList, int aIndex)
{
    vcl::Object *entry = aList.object(aIndex);
    aList.deleteAt(aIndex);
    vcl::freeObject(entry);
}

void registerHook(const vcl::ClassInfo &aClass, const QString &aToolBarName, int aToolBarPosition,
                  quintptr aHInstance, const QString &aHint, int aHintIndex)
{
    TppRegList *list = ppComponentRegList();
    const int existing = list->indexOf(aClass.name());
    if (existing >= 0) {
        auto *old = static_cast<TppRegComponent *>(list->object(existing));
        // Saved now because freeEntry destroys the entry that holds the pointer.
        const vcl::ClassInfo *oldClass = old ? old->ComponentClass : nullptr;
        freeEntry(*list, existing);
        if (oldClass)
            unRegisterFromStreaming(*oldClass);
    }
    // Until release() below, the guard frees the half-filled entry if a step throws.
    std::unique_ptr<TppRegComponent, void (*)(TppRegComponent *)> entry(vcl::make<TppRegComponent>(),
                                                                       [](TppRegComponent *p) { p->free(); });
    entry->ComponentClass = &aClass;
    entry->ToolBarName = aToolBarName;
    entry->ToolBarPosition = aToolBarPosition;
    entry->HInstance = aHInstance;
    entry->Hint = aHint;
    entry->HintIndex = aHintIndex;
    if (vcl::ClassRegistry::getClass(aClass.name()) != &aClass)
        vcl::ClassRegistry::registerClass(aClass);
    // Added last, once every field is set and streaming knows the class, so whoever reacts to the
    // new row finds a complete entry.
    list->addObject(aClass.name(), entry.release());
}

void unRegisterHook(const vcl::ClassInfo *aClass)
{
    if (!aClass)
        return;
    // Done before the list is checked, so the class leaves streaming even if no palette list
    // exists.
    unRegisterFromStreaming(*aClass);
    if (!g_regList)
        return;
    const int index = g_regList->indexOf(aClass->name());
    if (index >= 0)
        freeEntry(*g_regList, index);
}

// Row order is registration order, while positions restart from 0 on each page: TppDBText is the
// tenth row yet has position 0 on "Data Components".
const TppPaletteEntry kPalette[] = {
    {"TppLabel", "Standard Components", 0, 172},
    {"TppMemo", "Standard Components", 1, 175},
    {"TppRichText", "Standard Components", 2, 351},
    {"TppSystemVariable", "Standard Components", 3, 491},
    {"TppVariable", "Standard Components", 4, 492},
    {"TppImage", "Standard Components", 5, 170},
    {"TppShape", "Standard Components", 6, 178},
    {"TppLine", "Standard Components", 7, 174},
    {"TppBarCode", "Standard Components", 8, 460},
    {"TppDBText", "Data Components", 0, 167},
    {"TppDBMemo", "Data Components", 1, 166},
    {"TppDBRichText", "Data Components", 2, 352},
    {"TppDBCalc", "Data Components", 3, 164},
    {"TppDBImage", "Data Components", 4, 165},
    {"TppDBBarCode", "Data Components", 5, 461},
    {"TppRegion", "Advanced Components", 0, 368},
    {"TppSubReport", "Advanced Components", 1, 369},
};

// Skips null pointers and returns the first match, or null when the class was not given, which
// makes the callers pass over that row.
const vcl::ClassInfo *findGiven(std::span<const vcl::ClassInfo *const> aClasses, const char *aName)
{
    for (const vcl::ClassInfo *c : aClasses)
        if (c && c->name().compare(QLatin1String(aName), Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}
} // namespace

// For example, TppLabel registered from the palette table has an empty Hint, so this loads UI text
// 172 on each call.
QString TppRegComponent::GetHint() const { return Hint.isEmpty() ? ppLoadStr(HintIndex) : Hint; }

TppRegList *ppComponentRegList()
{
    if (!g_regList)
        g_regList = vcl::make<TppRegList>();
    return g_regList;
}

void ppRegisterComponent(const vcl::ClassInfo &aClass, const QString &aToolBarName, int aToolBarPosition,
                         quintptr aHInstance, const QString &aHint, int aHintIndex)
{
    if (!g_registerHook)
        throw vcl::EComponentError(QStringLiteral("Unable to register component classes."));
    g_registerHook(aClass, aToolBarName, aToolBarPosition, aHInstance, aHint, aHintIndex);
}

void ppUnRegisterComponent(const vcl::ClassInfo &aClass)
{
    if (!g_unRegisterHook)
        throw vcl::EComponentError(QStringLiteral("Unable to unregister component classes."));
    g_unRegisterHook(&aClass);
}

std::span<const TppPaletteEntry> ppPaletteEntries() { return kPalette; }

void ppRegisterPaletteComponents(std::span<const vcl::ClassInfo *const> aClasses)
{
    // Walks the table rather than aClasses, so the caller's order has no effect. The empty hint
    // passed here makes GetHint use HintIndex.
    for (const TppPaletteEntry &entry : kPalette)
        if (const vcl::ClassInfo *cls = findGiven(aClasses, entry.ClassName))
            ppRegisterComponent(*cls, QLatin1String(entry.ToolBarName), entry.ToolBarPosition, 0, QString(),
                                entry.HintIndex);
}

void ppUnRegisterPaletteComponents(std::span<const vcl::ClassInfo *const> aClasses)
{
    for (const TppPaletteEntry &entry : kPalette)
        if (const vcl::ClassInfo *cls = findGiven(aClasses, entry.ClassName))
            ppUnRegisterComponent(*cls);
}

void ppRegComponentInitialize()
{
    g_registerHook = registerHook;
    g_unRegisterHook = unRegisterHook;
}

void ppRegComponentFinalize()
{
    // With the hooks cleared first, a later register or unregister call raises instead of touching
    // a list that is being freed.
    g_registerHook = nullptr;
    g_unRegisterHook = nullptr;
    if (!g_regList)
        return;
    TppRegList *list = g_regList;
    g_regList = nullptr;
    // Entries are freed separately from the list, and their rows stay in place meanwhile, so the
    // count is steady during the loop.
    for (int i = 0; i < list->count(); ++i)
        vcl::freeObject(list->object(i));
    list->free();
}
