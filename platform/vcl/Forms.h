// platform/vcl/Forms.h
#pragma once
#include "platform/vcl/Classes.h"

#include <QWidget>

namespace vcl {

/// A top-level window that is also a component: it owns the non-visual components made with it as
/// owner, and is registered with the application while it lives, so that dotted references such
/// as "Form1.ppDBPipeline1" find it. Made with vcl::make<T>(owner) and freed with free(), never with
/// delete: destroying frees the child widgets first, then the owned components, last made first.
class Form : public QWidget, public Component
{
    Q_OBJECT
    VCL_CLASS(Form, Component)
public:
    void create(Component *owner) override;
    void destroy() override;

    /// The component name is also the window's object name.
    void setName(const QString &newName) override;
    QString caption() const { return windowTitle(); }
    void setCaption(const QString &caption) { setWindowTitle(caption); }
};

} // namespace vcl
