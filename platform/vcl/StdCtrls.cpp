// platform/vcl/StdCtrls.cpp
#include "platform/vcl/StdCtrls.h"

#include <QKeyEvent>

namespace vcl {

// Sends itemChosen for a click by forwarding itemClicked, and for a key by comparing the current
// entry before and after the base class handles it.
ListBox::ListBox(QWidget *parent) : QListWidget(parent)
{
    connect(this, &QListWidget::itemClicked, this, &ListBox::itemChosen);
}

void ListBox::keyPressEvent(QKeyEvent *event)
{
    QListWidgetItem *before = currentItem();
    QListWidget::keyPressEvent(event);
    if (QListWidgetItem *now = currentItem(); now && now != before)
        emit itemChosen(now);
}

} // namespace vcl
