// dialogs/ppFmtDlg.cpp
// The display format dialog (unit ppFmtDlg).
#include "dialogs/ppFmtDlg.h"

#include "core/ppUtils.h"
#include "dialogs/DialogUnits.h"
#include "dialogs/ppDlgUtils.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/StdCtrls.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>

// Edits a display format as text and offers samples to pick from. The entries live in m_formats,
// set by a copy or filled directly by the caller; ShowFormats mirrors them row for row in the list
// box, so SelectEntry can use the row as an index into m_formats. The edit alone holds the result
// that GetFormat reads. Once the dialog has been shown without entries, it stays in its short
// form.
VCL_DEFINE_CLASS(TppFormatDialog)

namespace {

// The first character with code 1 splits an entry into sample and format. An entry without it
// serves as both.
const QChar kSeparator(1);
// The pixels the dialog loses when the list is hidden; the list itself is 8 pixels taller.
const int kShorter = 123;

/// Draws an entry as its sample from the left edge and its format from 110 pixels, on one line.
class FormatEntryDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *aPainter, const QStyleOptionViewItem &aOption, const QModelIndex &aIndex) const override
    {
        // The whole entry comes from the user role, where ShowFormats stores it; the item's
        // display text has the sample alone.
        const QString entry = aIndex.data(Qt::UserRole).toString();
        const qsizetype split = entry.indexOf(kSeparator);
        const QString sample = split < 0 ? entry : entry.left(split);
        const QString format = split < 0 ? QString() : entry.mid(split + 1);
        const bool selected = aOption.state & QStyle::State_Selected;
        // The base paint is not called, so the background and the selection colours have to be
        // drawn here.
        aPainter->fillRect(aOption.rect, aOption.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
        aPainter->setPen(aOption.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        QRect r = aOption.rect.adjusted(2, 0, 0, 0);
        aPainter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, sample);
        r.setLeft(aOption.rect.left() + 110);
        aPainter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, format);
    }
};

} // namespace

void TppFormatDialog::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    setObjectName(QStringLiteral("ppFormatDialog"));
    setBorderStyle(vcl::bsDialog);
    bvlBorder = new QFrame(this);
    bvlBorder->setObjectName(QStringLiteral("bvlBorder"));
    bvlBorder->setFrameShape(QFrame::StyledPanel);
    bvlBorder->setGeometry(8, 8, 284, 200);
    lblDisplayFormat = new QLabel(QStringLiteral("Display Format"), this);
    lblDisplayFormat->setObjectName(QStringLiteral("lblDisplayFormat"));
    lblDisplayFormat->setGeometry(18, 16, 260, 16);
    edtDisplayFormat = new QLineEdit(this);
    edtDisplayFormat->setObjectName(QStringLiteral("edtDisplayFormat"));
    edtDisplayFormat->setGeometry(18, 36, 264, 24);
    lblDisplayFormat->setBuddy(edtDisplayFormat);
    auto *formats = new vcl::ListBox(this);
    lbxDisplayFormats = formats;
    lbxDisplayFormats->setObjectName(QStringLiteral("lbxDisplayFormats"));
    lbxDisplayFormats->setGeometry(18, 68, 264, kShorter + 8);
    // A view does not own its delegate; making the list the parent gets the delegate deleted with
    // it.
    lbxDisplayFormats->setItemDelegate(new FormatEntryDelegate(lbxDisplayFormats));
    QObject::connect(formats, &vcl::ListBox::itemChosen, this,
                     [this](QListWidgetItem *aItem) { vcl::guarded([&] { SelectEntry(lbxDisplayFormats->row(aItem)); }); });
    ppMakeOkCancel(this, btnOK, btnCancel, 124, 216, true);
    setFixedSize(300, 250);
}

void TppFormatDialog::LanguageChanged()
{
    setCaption(ppLoadStr(200));
    lblDisplayFormat->setText(ppLoadStr(199));
    ppCaptionOkCancel(btnOK, btnCancel);
}

QString TppFormatDialog::GetFormat() const { return edtDisplayFormat->text(); }

void TppFormatDialog::SetFormat(const QString &aFormat) { edtDisplayFormat->setText(aFormat); }

void TppFormatDialog::SetFormatList(const vcl::StringList &aList)
{
    m_formats.clear();
    for (int i = 0; i < aList.count(); ++i)
        m_formats.add(aList[i], aList.object(i));
    ShowFormats();
}

void TppFormatDialog::ShowFormats()
{
    lbxDisplayFormats->clear();
    for (int i = 0; i < m_formats.count(); ++i) {
        const QString entry = m_formats[i];
        // Without a separator indexOf gives -1, and left(-1) returns the whole entry. Constructing
        // the item with the list as parent appends it, which keeps row i equal to entry i.
        auto *item = new QListWidgetItem(entry.left(entry.indexOf(kSeparator)), lbxDisplayFormats);
        item->setData(Qt::UserRole, entry);
    }
    if (m_formats.count() == 0)
        shrink();
}

void TppFormatDialog::shrink()
{
    // ShowFormats comes here on each show with an empty list; a second pass would move the buttons
    // up again.
    if (m_short)
        return;
    m_short = true;
    lbxDisplayFormats->hide();
    // In numbers: the buttons go from 216 to 93, the frame's height from 200 to 72, so that it
    // ends at 80, and the dialog's height from 250 to 127.
    for (QPushButton *b : {btnOK, btnCancel})
        b->move(b->x(), b->y() - kShorter);
    bvlBorder->resize(bvlBorder->width(), bvlBorder->height() - kShorter - 5);
    setFixedHeight(height() - kShorter);
}

void TppFormatDialog::SelectEntry(int aRow)
{
    // Row -1 stands for an item that is not in the list, and the edit then keeps its text.
    if (aRow < 0 || aRow >= m_formats.count())
        return;
    const QString entry = m_formats[aRow];
    const qsizetype split = entry.indexOf(kSeparator);
    edtDisplayFormat->setText(split < 0 ? entry : entry.mid(split + 1));
}

// An empty list needs its own test: its count of 0 matches the empty list box, and without the
// test shrink() would not be reached.
void TppFormatDialog::doShow()
{
    // The caller fills the live list before showing.
    if (lbxDisplayFormats->count() != m_formats.count() || m_formats.count() == 0)
        ShowFormats();
    inherited::doShow();
}

void TppFormatDialog::activate()
{
    edtDisplayFormat->setFocus();
    inherited::activate();
}

void ppFmtDlgInitialize()
{
    ppRegisterFormClass(TppCustomFormatDialog::staticClassInfo(), TppFormatDialog::staticClassInfo());
}

void ppFmtDlgFinalize() { ppUnRegisterFormClass(&TppCustomFormatDialog::staticClassInfo()); }
