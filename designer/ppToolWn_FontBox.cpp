// designer/ppToolWn_FontBox.cpp
// The font name box: family names from the printer's (or the screen's) font list.
#include "designer/ppToolWn.h"

#include "core/ppPrintr.h"
#include "core/ppUtils.h"
#include "designer/ppIniStorage.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/IniFiles.h"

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
    explicit FontRowDelegate(QObject *aParent)
        : QStyledItemDelegate(aParent), m_trueType(ppLoadGlyph(QStringLiteral("PPTRUETYPEFONT"))),
          m_glyphSize(m_trueType.deviceIndependentSize().toSize())
    {
    }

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
            aPainter->drawPixmap(option.rect.left() + 1, option.rect.top() + (option.rect.height() - m_glyphSize.height()) / 2, m_trueType);
        const QRect text = option.rect.adjusted(m_glyphSize.width() + 3, 0, 0, 0);
        aPainter->setPen(option.palette.color(option.state.testFlag(QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
        aPainter->drawText(text, Qt::AlignVCenter | Qt::AlignLeft, name);
    }
    QSize sizeHint(const QStyleOptionViewItem &aOption, const QModelIndex &aIndex) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(aOption, aIndex);
        size.setHeight(std::max(TppFontComboBox::ItemHeight(vcl::Application::screenPixelsPerInch()), m_glyphSize.height()));
        return size;
    }

private:
    QPixmap m_trueType;
    QSize m_glyphSize;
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

// ---- Fonts in the settings ------------------------------------------------------------------------

namespace {
// Settings files written by earlier versions hold system colours in the form 0xFF0000nn (the
// automatic text colour as -16777208); the object model marks them with the top bit alone
// (0x800000nn). Both forms are read, the old one is written, so the files stay interchangeable.
constexpr uint32_t kStoredSystemColor = 0xFF000000u;
constexpr uint32_t kSystemColor = 0x80000000u;

int storedColor(vcl::TColor aColor)
{
    const uint32_t value = uint32_t(aColor);
    if ((value & 0xFF000000u) == kSystemColor)
        return int(kStoredSystemColor | (value & 0xFFu));
    return int(value);
}

vcl::TColor colorFromStored(int aValue)
{
    const uint32_t value = uint32_t(aValue);
    if ((value & 0xFF000000u) == kStoredSystemColor)
        return vcl::TColor(int32_t(kSystemColor | (value & 0xFFu)));
    return vcl::TColor(aValue);
}
} // namespace

namespace {
// The font keys go through the platform's settings files and through the designer's ini storage
// alike; these two views give both the one set of calls the font code needs.
// (Templates over the constness: a member of one is only made where it is used.)
template <class File>
struct IniFileKeys
{
    File *file;
    void writeString(const QString &s, const QString &k, const QString &v) const { file->writeString(s, k, v); }
    void writeInteger(const QString &s, const QString &k, int v) const { file->writeInteger(s, k, v); }
    void writeBool(const QString &s, const QString &k, bool v) const { file->writeBool(s, k, v); }
    QString readString(const QString &s, const QString &k, const QString &d) const { return file->readString(s, k, d); }
    int readInteger(const QString &s, const QString &k, int d) const { return file->readInteger(s, k, d); }
    bool readBool(const QString &s, const QString &k, bool d) const { return file->readBool(s, k, d); }
};

template <class Storage>
struct StorageKeys
{
    Storage *storage;
    void writeString(const QString &s, const QString &k, const QString &v) const { storage->WriteString(s, k, v); }
    void writeInteger(const QString &s, const QString &k, int v) const { storage->WriteInteger(s, k, v); }
    void writeBool(const QString &s, const QString &k, bool v) const { storage->WriteBool(s, k, v); }
    QString readString(const QString &s, const QString &k, const QString &d) const { return storage->ReadString(s, k, d); }
    int readInteger(const QString &s, const QString &k, int d) const { return storage->ReadInteger(s, k, d); }
    bool readBool(const QString &s, const QString &k, bool d) const { return storage->ReadBool(s, k, d); }
};

template <class Keys>
void saveFont(const Keys &aStorage, const QString &aSection, const QString &aPrefix, const vcl::Font &aFont)
{
    const vcl::TFontStyles style = aFont.style();
    aStorage.writeString(aSection, aPrefix + QStringLiteral("Name"), aFont.name());
    aStorage.writeInteger(aSection, aPrefix + QStringLiteral("Size"), aFont.size());
    aStorage.writeInteger(aSection, aPrefix + QStringLiteral("Color"), storedColor(aFont.color()));
    aStorage.writeInteger(aSection, aPrefix + QStringLiteral("Charset"), int(aFont.charset()));
    aStorage.writeBool(aSection, aPrefix + QStringLiteral("Bold"), style.contains(vcl::fsBold));
    aStorage.writeBool(aSection, aPrefix + QStringLiteral("Italic"), style.contains(vcl::fsItalic));
    aStorage.writeBool(aSection, aPrefix + QStringLiteral("Underline"), style.contains(vcl::fsUnderline));
    aStorage.writeBool(aSection, aPrefix + QStringLiteral("StrikeOut"), style.contains(vcl::fsStrikeOut));
}

template <class Keys>
void loadFont(const Keys &aStorage, const QString &aSection, const QString &aPrefix, vcl::Font &aFont)
{
    aFont.setColor(colorFromStored(aStorage.readInteger(aSection, aPrefix + QStringLiteral("Color"), storedColor(vcl::clWindowText))));
    aFont.setCharset(vcl::TFontCharset(aStorage.readInteger(aSection, aPrefix + QStringLiteral("Charset"), int(vcl::DEFAULT_CHARSET))));
    aFont.setName(aStorage.readString(aSection, aPrefix + QStringLiteral("Name"), QStringLiteral("Arial")));
    aFont.setSize(aStorage.readInteger(aSection, aPrefix + QStringLiteral("Size"), 12));
    vcl::TFontStyles style;
    if (aStorage.readBool(aSection, aPrefix + QStringLiteral("Bold"), false))
        style += vcl::fsBold;
    if (aStorage.readBool(aSection, aPrefix + QStringLiteral("Italic"), false))
        style += vcl::fsItalic;
    if (aStorage.readBool(aSection, aPrefix + QStringLiteral("Underline"), false))
        style += vcl::fsUnderline;
    if (aStorage.readBool(aSection, aPrefix + QStringLiteral("StrikeOut"), false))
        style += vcl::fsStrikeOut;
    aFont.setStyle(style);
}
} // namespace

void ppSaveFont(vcl::CustomIniFile &aStorage, const QString &aSection, const QString &aPrefix, const vcl::Font &aFont)
{
    saveFont(IniFileKeys<vcl::CustomIniFile>{&aStorage}, aSection, aPrefix, aFont);
}

void ppLoadFont(const vcl::CustomIniFile &aStorage, const QString &aSection, const QString &aPrefix, vcl::Font &aFont)
{
    loadFont(IniFileKeys<const vcl::CustomIniFile>{&aStorage}, aSection, aPrefix, aFont);
}

void ppSaveFont(TppIniStorage &aStorage, const QString &aSection, const QString &aPrefix, const vcl::Font &aFont)
{
    saveFont(StorageKeys<TppIniStorage>{&aStorage}, aSection, aPrefix, aFont);
}

void ppLoadFont(const TppIniStorage &aStorage, const QString &aSection, const QString &aPrefix, vcl::Font &aFont)
{
    loadFont(StorageKeys<const TppIniStorage>{&aStorage}, aSection, aPrefix, aFont);
}
