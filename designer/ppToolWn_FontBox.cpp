// designer/ppToolWn_FontBox.cpp
// The font name box: family names from the printer's (or the screen's) font list.
#include "designer/ppToolWn.h"

#include "core/ppPrintr.h"
#include "core/ppUtils.h"
#include "platform/vcl/Application.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {
// The font list's pitch-and-family bit of scalable outline fonts, shown with the TrueType glyph.
// This platform has no fonts that live only in a printer, so the printer glyph never shows.
constexpr uint8_t kTrueTypeBit = 0x04;
constexpr int kFontInfoRole = Qt::UserRole + 1;

/// Draws a row of the open list: the TrueType glyph for scalable families, then the name.
class FontRowDelegate : public QStyledItemDelegate
{
public:
    explicit FontRowDelegate(QObject *aParent) : QStyledItemDelegate(aParent), m_trueType(ppLoadGlyph(QStringLiteral("PPTRUETYPEFONT"))) {}

    void paint(QPainter *aPainter, const QStyleOptionViewItem &aOption, const QModelIndex &aIndex) const override
    {
        QStyleOptionViewItem option = aOption;
        initStyleOption(&option, aIndex);
        const QString name = option.text;
        option.text.clear();
        option.icon = QIcon();
        option.widget->style()->drawControl(QStyle::CE_ItemViewItem, &option, aPainter, option.widget);
        // The glyph is transparent where it is not drawn, so one picture serves the plain and the
        // highlighted row.
        if (aIndex.data(kFontInfoRole).toInt() & kTrueTypeBit)
            aPainter->drawPixmap(option.rect.left() + 1, option.rect.top() + (option.rect.height() - m_trueType.height()) / 2, m_trueType);
        const QRect text = option.rect.adjusted(m_trueType.width() + 3, 0, 0, 0);
        aPainter->setPen(option.palette.color(option.state.testFlag(QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
        aPainter->drawText(text, Qt::AlignVCenter | Qt::AlignLeft, name);
    }
    QSize sizeHint(const QStyleOptionViewItem &aOption, const QModelIndex &aIndex) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(aOption, aIndex);
        size.setHeight(std::max(TppFontComboBox::ItemHeight(vcl::Application::screenPixelsPerInch()), m_trueType.height()));
        return size;
    }

private:
    QPixmap m_trueType;
};
} // namespace

TppFontComboBox::TppFontComboBox(QWidget *aParent) : QComboBox(aParent), m_font(vcl::make<vcl::Font>())
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setItemDelegate(new FontRowDelegate(this));
}

TppFontComboBox::~TppFontComboBox()
{
    vcl::freeAndNil(m_fontList);
    vcl::freeAndNil(m_font);
}

int TppFontComboBox::ItemHeight(int aPixelsPerInch) { return int(aPixelsPerInch * 0.15625); }

void TppFontComboBox::RefreshFonts()
{
    TppCustomPrinter *printer = nullptr;
    if (OnGetPrinter)
        OnGetPrinter(this, printer);
    if (printer && printer->GetDC()) {
        if (printer->GetPrinterName() == m_printerName && m_fontList)
            return;
        m_printerName = printer->GetPrinterName();
    } else if (count() > 0) {
        return;
    }
    const QString text = currentText();
    vcl::freeAndNil(m_fontList);
    m_fontList = vcl::make<TppFontList>();
    clear();
    for (int i = 0; i < m_fontList->count(); ++i) {
        addItem(m_fontList->string(i));
        setItemData(i, int(m_fontList->getFontInfo(i)->pitchAndFamily), kFontInfoRole);
    }
    setCurrentIndex(findText(text, Qt::MatchFixedString));
    setEditText(text);
}

vcl::Font *TppFontComboBox::GetFont()
{
    RefreshFonts();
    const int index = findText(currentText(), Qt::MatchFixedString);
    if (m_fontList && index >= 0 && index < m_fontList->count())
        m_font->setCharset(vcl::TFontCharset(m_fontList->getFontInfo(index)->charSet));
    m_font->setName(currentText());
    return m_font;
}

void TppFontComboBox::SelectFontName(const QString &aName)
{
    RefreshFonts();
    const int index = findText(aName, Qt::MatchFixedString);
    if (index >= 0)
        setCurrentIndex(index);
    setEditText(aName);
}

void TppFontComboBox::showPopup()
{
    vcl::guarded([this] { RefreshFonts(); });
    QComboBox::showPopup();
}
