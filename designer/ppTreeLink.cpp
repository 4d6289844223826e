// designer/ppTreeLink.cpp
#include "designer/ppTreeLink.h"

#include "core/ppClass.h"
#include "core/ppDesignerMessages.h"
#include "core/ppReport.h"
#include "designer/ppDataTree.h"
#include "designer/ppDsgnSurface.h"
#include "designer/ppDsgner.h"
#include "designer/ppRptTree.h"

#include "platform/vcl/Application.h"

#include <QPointer>
#include <QTimer>

namespace {
/// Runs aFollow after whatever the surface already does when its selection settles.
void chainSelectionChanged(TppDesignSurface *aSurface, std::function<void()> aFollow)
{
    std::function<void()> previous = aSurface->OnSelectionChanged;
    aSurface->OnSelectionChanged = [previous, aFollow] {
        if (previous)
            previous();
        aFollow();
    };
}
/// F1 in a tree window asks the designer for help as the window's own F1 does: the designer's
/// EnableHelp, HelpFile and OnHelp may change the file and keyword or refuse the help.
void linkHelp(TppDesignerWindow *aWindow, TppToolWindow *aTree)
{
    QPointer<TppDesignerWindow> window(aWindow);
    aTree->OnHelp = [window](TppToolWindow *, QString &aHelpFile, QString &aKeyPhrase, bool &aCallHelp) {
        if (window)
            window->DoHelp(window.data(), aHelpFile, aKeyPhrase, aCallHelp);
    };
}
} // namespace

void ppLinkReportTree(TppDesignerWindow *aWindow, TppReportTreeWindow *aTree)
{
    TppDesignSurface *surface = aWindow ? aWindow->Surface() : nullptr;
    if (!surface || !aTree)
        return;
    QPointer<TppReportTreeWindow> tree(aTree);
    auto follow = [aWindow, surface, tree] {
        if (!tree)
            return;
        if (tree->Report() != aWindow->CurrentReport())
            tree->SetReport(aWindow->CurrentReport());
        tree->SelectObject(surface->Selection().isEmpty() ? nullptr : surface->Selection().first());
    };
    chainSelectionChanged(surface, follow);
    linkHelp(aWindow, aTree);
    aTree->OnObjectSelected = [surface, tree](QObject *) {
        auto *component = dynamic_cast<TppComponent *>(tree->GetSelectedObject());
        surface->BeginSelectionUpdate();
        surface->DeselectAll(false);
        if (component)
            surface->SelectComponent(component);
        surface->EndSelectionUpdate();
    };
    // Objects joining, renamed in or leaving the design keep their nodes in step.
    aWindow->OnTreeObjectMessage = [tree, surface](int aMessage, vcl::Component *aObject) {
        if (!tree || !aObject)
            return;
        switch (aMessage) {
        case PPM_CREATEDESIGNCONTROL:
        case PPM_BANDADDED: tree->AddObject(aObject); break;
        case PPM_COMPONENTADDED:
            tree->AddObject(aObject);
            tree->SelectObject(surface->Selection().isEmpty() ? nullptr : surface->Selection().first());
            break;
        case PPM_COMPONENTREMOVED:
            tree->RemoveObject(aObject);
            tree->SelectObject(surface->Selection().isEmpty() ? nullptr : surface->Selection().first());
            break;
        case PPM_COMPONENTDESTROY:
        case PPM_BANDREMOVED:
        case PPM_BANDDESTROY: tree->RemoveObject(aObject); break;
        case PPM_NAMECHANGE:
        case PPM_ORDERCHANGE:
        case PPM_REPORTPIPELINECHANGE: tree->UpdateObject(aObject); break;
        default: break;
        }
    };
    // A report chosen in the outline is shown as a click on its tab shows it. Making a report
    // current rebuilds the outline, so the choice is carried out once the outline's own selection
    // change is over; the outline then shows the report current, also when the choice failed.
    aTree->OnReportSelected = [aWindow, tree](QObject *) {
        auto *report = dynamic_cast<TppCustomReport *>(tree->GetSelectedReport());
        if (!report)
            return;
        QPointer<TppDesignerWindow> window(aWindow);
        const uint64_t serial = report->serial();
        QTimer::singleShot(0, aWindow, [window, tree, report, serial] {
            vcl::guarded([&] {
                if (!window || !vcl::Component::isAlive(report, serial))
                    return;
                window->ChooseReportTab(report);
                if (tree)
                    tree->SelectReport(window->CurrentReport());
            });
        });
    };
    follow();
}

void ppLinkDataTree(TppDesignerWindow *aWindow, TppDataTreeWindow *aTree)
{
    TppDesignSurface *surface = aWindow ? aWindow->Surface() : nullptr;
    if (!surface || !aTree)
        return;
    QPointer<TppDataTreeWindow> tree(aTree);
    auto follow = [aWindow, tree] {
        if (tree && tree->Report() != aWindow->CurrentReport())
            tree->SetReport(aWindow->CurrentReport());
    };
    chainSelectionChanged(surface, follow);
    linkHelp(aWindow, aTree);
    // Dropped components pass the application's creation and validation events as palette ones do.
    aTree->OnValidateComponent = [aWindow](TppComponent *aComponent) {
        aWindow->OnCreateComponent(aWindow, aComponent);
        bool valid = true;
        aWindow->OnValidateComponent(aWindow, aComponent, valid);
        return valid;
    };
    follow();
}
