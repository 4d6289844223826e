// platform/vcl/Forms.cpp
#include "platform/vcl/Forms.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ClassBuilder.h"

namespace vcl {

VCL_DEFINE_CLASS_NAMED(Form, "TForm")

void Form::create(Component *owner)
{
    Component::create(owner);
    Application::addGlobalComponent(this);
}

void Form::destroy()
{
    destroying();
    // Controls go before components: a grid leaves its data source while the source still exists.
    const QList<QWidget *> children = findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children)
        delete child;
    Application::removeGlobalComponent(this);
    Component::destroy();
}

void Form::setName(const QString &newName)
{
    Component::setName(newName);
    setObjectName(name());
}

} // namespace vcl
