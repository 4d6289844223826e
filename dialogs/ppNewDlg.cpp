// dialogs/ppNewDlg.cpp
#include "dialogs/ppNewDlg.h"
#include "dialogs/DialogUnits.h"

#include "core/ppUtils.h"
#include "designer/ppWizard.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/StringList.h"

#include <QBitmap>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

// Shows wizards and templates as icons on two pages and answers the object stored with the chosen
// entry. create makes two empty string lists, the caller fills them, and the first activation
// turns them into icon rows. A row keeps just its index in the source list, and GetItem uses it to
// find the object again. OK and a double click both go through Choose, which closes the dialog
// when GetItem finds an object.
VCL_DEFINE_CLASS(TppNewDialog)

namespace {

QListWidget *iconList(QWidget *aParent, const QString &aName)
{
    auto *list = new QListWidget(aParent);
    list->setObjectName(aName);
    list->setViewMode(QListView::IconMode);
    list->setIconSize(QSize(32, 32));
    list->setGridSize(QSize(96, 72));
    list->setMovement(QListView::Static);
    list->setResizeMode(QListView::Adjust);
    list->setWordWrap(true);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return list;
}

// White is the icons' transparent colour.
QIcon transparentWhite(const QPixmap &aPixmap)
{
    // Masks a copy, as setMask changes the pixmap it is called on. Pure white inside the drawing
    // turns transparent too, not just the background.
    QPixmap pixmap = aPixmap;
    pixmap.setMask(pixmap.createMaskFromColor(Qt::white));
    return QIcon(pixmap);
}

} // namespace

QPixmap ppNewDialogPicture(const QString &aClassName, const QPixmap &aClassPicture)
{
    QPixmap picture = ppLoadBitmap(aClassName.toUpper());
    if (picture.isNull())
        picture = aClassPicture;
    if (picture.isNull())
        picture = ppLoadBitmap(QStringLiteral("PPNOWIZARDBITMAP"));
    // 32 × 32 as the list shows it: a drawn picture has the screen's pixel density, so a scaled
    // screen gives it more pixels than that.
    return picture.deviceIndependentSize() == QSizeF(32, 32) ? picture : QPixmap();
}

void TppNewDialog::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    setObjectName(QStringLiteral("ppNewDialog"));
    setCaption(QStringLiteral("New Items"));
    // Made before the caller can reach the dialog: the list getters and setters dereference these
    // pointers without a check.
    m_wizards = vcl::make<vcl::StringList>();
    m_templates = vcl::make<vcl::StringList>();
    resize(420, 300);

    auto *outer = new QVBoxLayout(this);
    nbkNew = new QTabWidget(this);
    nbkNew->setObjectName(QStringLiteral("nbkNew"));
    lvwWizards = iconList(nbkNew, QStringLiteral("lvwWizards"));
    lvwTemplates = iconList(nbkNew, QStringLiteral("lvwTemplates"));
    nbkNew->addTab(lvwWizards, QStringLiteral("New"));
    nbkNew->addTab(lvwTemplates, QStringLiteral("Templates"));
    // Both tabs are hidden until both lists have entries.
    nbkNew->tabBar()->hide();
    outer->addWidget(nbkNew, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    setButtonModalResult(btnCancel, vcl::mrCancel);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    outer->addLayout(buttons);

    QObject::connect(btnOK, &QPushButton::clicked, this, [this] { vcl::guarded([this] { Choose(); }); });
    for (QListWidget *list : {lvwWizards, lvwTemplates})
        QObject::connect(list, &QListWidget::itemDoubleClicked, this, [this] { vcl::guarded([this] { Choose(); }); });
}

void TppNewDialog::destroy()
{
    if (m_wizards)
        m_wizards->free();
    if (m_templates)
        m_templates->free();
    m_wizards = m_templates = nullptr;
    inherited::destroy();
}

void TppNewDialog::LanguageChanged()
{
    setCaption(ppLoadStr(690));
    btnOK->setText(ppLoadStr(17));
    btnCancel->setText(ppLoadStr(5));
}

void TppNewDialog::SetWizardList(const vcl::StringList &aList) { m_wizards->assign(const_cast<vcl::StringList *>(&aList)); }

// Works like SetWizardList: assign takes a non-const pointer, hence the cast. Call both before the
// dialog is first activated, since the icon rows are built once.
void TppNewDialog::SetTemplateList(const vcl::StringList &aList)
{
    m_templates->assign(const_cast<vcl::StringList *>(&aList));
}

QListWidget *TppNewDialog::activeList() const
{
    // Index 1 is the Templates page because create adds it second. A change in the order of the
    // addTab calls must be made here too.
    return nbkNew->currentIndex() == 1 ? lvwTemplates : lvwWizards;
}

vcl::Object *TppNewDialog::GetItem() const
{
    QListWidget *list = activeList();
    const vcl::StringList *source = list == lvwTemplates ? m_templates : m_wizards;
    QListWidgetItem *item = list->currentItem();
    if (!item || !item->isSelected())
        return nullptr;
    // The index was stored when the rows were built, so the source list must keep its order after
    // that. The range check catches an index past the end, not entries that have moved.
    const int index = item->data(Qt::UserRole).toInt();
    return index >= 0 && index < source->count() ? source->object(index) : nullptr;
}

void TppNewDialog::Choose()
{
    if (GetItem())
        setModalResult(vcl::mrOk);
}

// The rows are built here and not in create, because the caller sets the lists between the two.
// m_filled keeps a later activation from rebuilding them and losing the user's choice.
void TppNewDialog::activate()
{
    inherited::activate();
    if (!m_filled)
        FillLists();
}

void TppNewDialog::FillLists()
{
    m_filled = true;
    auto fill = [](QListWidget *aList, const vcl::StringList &aSource) {
        aList->clear();
        for (int i = 0; i < aSource.count(); ++i) {
            QPixmap picture;
            QString className;
            QPixmap classPicture;
            // An entry with another kind of object, or none, is still listed, but with an empty
            // class name and no class picture.
            if (auto *ref = dynamic_cast<TppWizardClass *>(aSource.object(i))) {
                className = ref->ClassName();
                if (ref->BitmapHandle)
                    classPicture = ref->BitmapHandle();
            }
            picture = ppNewDialogPicture(className, classPicture);
            auto *item = new QListWidgetItem(aSource[i]);
            // A picture that is not 32 × 32 leaves the entry without an icon.
            if (!picture.isNull())
                item->setIcon(transparentWhite(picture));
            // Ties the row to its position in the source list, for GetItem.
            item->setData(Qt::UserRole, i);
            aList->addItem(item);
        }
    };
    fill(lvwWizards, *m_wizards);
    fill(lvwTemplates, *m_templates);
    // With five wizards and no templates there is nothing to switch to, so the tabs stay hidden
    // and the wizards page is shown alone.
    const bool both = m_wizards->count() > 0 && m_templates->count() > 0;
    nbkNew->tabBar()->setVisible(both);
    QListWidget *first = m_wizards->count() > 0 ? lvwWizards : (m_templates->count() > 0 ? lvwTemplates : nullptr);
    if (!first)
        return;
    nbkNew->setCurrentWidget(first);
    first->setFocus();
    // The first entry is made both current and selected, which GetItem requires, so OK works
    // without a click. Row 0 exists here, as first is set only for a list with entries.
    first->setCurrentRow(0);
    first->item(0)->setSelected(true);
}

// ---- unit

void ppNewDlgInitialize()
{
    ppRegisterFormClass(TppCustomNewDialog::staticClassInfo(), TppNewDialog::staticClassInfo());
}

void ppNewDlgFinalize() { ppUnRegisterFormClass(&TppCustomNewDialog::staticClassInfo()); }
