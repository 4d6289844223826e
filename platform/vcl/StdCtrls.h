// platform/vcl/StdCtrls.h
#pragma once
#include <QListWidget>

namespace vcl {

/// A list box whose entries the user chooses as on the desktop: with a click on an entry (also on
/// the one already current) or with a key that moves the current entry (the arrows, Home, End,
/// the page keys, a typed letter). Each choice sends itemChosen once. An entry made current by
/// code sends nothing, so that a dialog fills and selects its lists without acting as if the user
/// had chosen.
class ListBox : public QListWidget
{
    Q_OBJECT
public:
    explicit ListBox(QWidget *parent = nullptr);

signals:
    /// The user chose `item`, the current entry now.
    void itemChosen(QListWidgetItem *item);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace vcl
