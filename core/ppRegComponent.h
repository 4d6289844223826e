// core/ppRegComponent.h
#pragma once
#include "platform/vcl/Classes.h"

#include <QString>
#include <span>

class TppRegList;

/// One report component class on the designer's palettes: the class, the palette page
/// ("Standard Components" ...), its position there counting from 0 and its hint (a text, or UI
/// text HintIndex when the text is empty). Owned by the registry.
class TppRegComponent : public vcl::Object
{
    VCL_CLASS(TppRegComponent, vcl::Object)
public:
    const vcl::ClassInfo *ComponentClass = nullptr;
    QString Hint;
    int HintIndex = 0;
    /// The module that holds the class's palette bitmap; 0 for the program itself.
    quintptr HInstance = 0;
    QString ToolBarName;
    int ToolBarPosition = 0;

    /// Hint, or UI text HintIndex when Hint is empty.
    QString GetHint() const;
};

/// The shared palette registry, made on first use: one entry per registered class, keyed by class
/// name, in registration order, each with its TppRegComponent. Subscribers (the designer's toolbar
/// manager) are told of every change.
TppRegList *ppComponentRegList();

/// Registers aClass on a palette through the installed register hook: an entry of the same class
/// name is replaced, and the class becomes known to template streaming. Raises EComponentError
/// "Unable to register component classes." while no hook is installed.
void ppRegisterComponent(const vcl::ClassInfo &aClass, const QString &aToolBarName, int aToolBarPosition,
                         quintptr aHInstance, const QString &aHint, int aHintIndex);
/// Takes aClass off the palettes and out of template streaming through the installed unregister
/// hook. Raises EComponentError "Unable to unregister component classes." while none is installed.
void ppUnRegisterComponent(const vcl::ClassInfo &aClass);

/// One row of the program's palette: a report component class by its stored name.
struct TppPaletteEntry
{
    const char *ClassName;
    const char *ToolBarName;
    int ToolBarPosition;
    int HintIndex;
};
/// The seventeen report component classes on their palette pages, in registration order.
std::span<const TppPaletteEntry> ppPaletteEntries();
/// Registers every palette class found in aClasses (matched by class name, case ignored) with its
/// page, position and hint, in palette order; classes not given are left out. The components layer
/// calls it from its start-up with its seventeen classes.
void ppRegisterPaletteComponents(std::span<const vcl::ClassInfo *const> aClasses);
/// Unregisters those of them that are registered, in the same order.
void ppUnRegisterPaletteComponents(std::span<const vcl::ClassInfo *const> aClasses);

// Start-up installs the register and unregister hooks; shut-down removes them, then frees every
// entry and the registry.
void ppRegComponentInitialize();
void ppRegComponentFinalize();
