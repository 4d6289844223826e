// core/ppUtils_Fonts.cpp
// The stored font and the font families of a device.
#include "core/ppUtils.h"

#include "platform/vcl/ClassBuilder.h"

#include <QFontDatabase>

// Sets which size property the stored font keeps and builds the list of a device's font families.
// Creating the list runs enumerateFaces, which passes each family to addFace once per matching
// character set, and addFace appends an entry or merges into the last one. Sorting follows only
// when all faces are in, and destroying the list frees the entries' info objects.
VCL_DEFINE_CLASS(TppFont)

void TppFont::describe(vcl::ClassBuilder<TppFont> &b)
{
    b.redeclare<int>(QStringLiteral("Height")).stored(false);
    b.redeclare<int>(QStringLiteral("Size")).stored(true);
}

VCL_DEFINE_CLASS(TppFontInfo)
VCL_DEFINE_CLASS(TppFontList)

namespace {

// Character sets of the original font enumeration for the writing systems a family covers.
struct CharsetOf
{
    QFontDatabase::WritingSystem system;
    uint8_t charset;
};
// Row order does not affect the result: a single match keeps its charset, and a second one turns
// it into DEFAULT_CHARSET.
constexpr CharsetOf kCharsets[] = {
    {QFontDatabase::Latin, 0},               // ANSI_CHARSET
    {QFontDatabase::Symbol, 2},              // SYMBOL_CHARSET
    {QFontDatabase::Japanese, 128},          // SHIFTJIS_CHARSET
    {QFontDatabase::Korean, 129},            // HANGEUL_CHARSET
    {QFontDatabase::SimplifiedChinese, 134}, // GB2312_CHARSET
    {QFontDatabase::TraditionalChinese, 136},// CHINESEBIG5_CHARSET
    {QFontDatabase::Greek, 161},
    {QFontDatabase::Vietnamese, 163},
    {QFontDatabase::Hebrew, 177},
    {QFontDatabase::Arabic, 178},
    {QFontDatabase::Cyrillic, 204},
    {QFontDatabase::Thai, 222},
};

// Pitch and family bits of text metrics.
constexpr uint8_t kVariablePitch = 0x01; // TMPF_FIXED_PITCH: set means the pitch is variable
constexpr uint8_t kVector = 0x02;
constexpr uint8_t kTrueType = 0x04;
constexpr uint8_t kFamilyModern = 0x30; // fixed-pitch families

} // namespace

void TppFontList::create()
{
    vcl::StringList::create();
    enumerateFaces();
    // Sorting earlier would break the merge in addFace, which expects the family just added to be
    // the last entry.
    setSorted(true);
}

void TppFontList::destroy()
{
    // The info objects are reached through the list, so they are freed before the base class
    // clears it.
    for (int i = 0; i < count(); ++i)
        vcl::freeObject(object(i));
    vcl::StringList::destroy();
}

TppFontInfo *TppFontList::getFontInfo(int index) const { return static_cast<TppFontInfo *>(object(index)); }

void TppFontList::enumerateFaces()
{
    for (const QString &family : QFontDatabase::families()) {
        const bool fixed = QFontDatabase::isFixedPitch(family);
        // A scalable fixed-pitch family ends up as 0x36 (0x30 + 0x02 + 0x04), a scalable
        // variable-pitch one as 0x07.
        uint8_t pitch = fixed ? kFamilyModern : kVariablePitch;
        if (QFontDatabase::isSmoothlyScalable(family))
            pitch |= kVector | kTrueType;
        bool any = false;
        const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(family);
        for (const CharsetOf &c : kCharsets) {
            if (systems.contains(c.system)) {
                addFace(family, c.charset, pitch);
                any = true;
            }
        }
        // A family that covers none of the table's writing systems still gets its entry.
        if (!any)
            addFace(family, uint8_t(vcl::DEFAULT_CHARSET), pitch);
    }
}

void TppFontList::addFace(const QString &aFaceName, uint8_t aCharSet, uint8_t aPitchAndFamily)
{
    // Only the last entry is compared, so calls for one family must follow each other. Latin,
    // Greek and Cyrillic give one entry whose charset goes from 0 to 1; its pitch stays that of
    // the first call.
    if (count() > 0 && ppTextEqual(string(count() - 1), aFaceName)) {
        getFontInfo(count() - 1)->charSet = uint8_t(vcl::DEFAULT_CHARSET);
        return;
    }
    auto *info = vcl::make<TppFontInfo>();
    info->charSet = aCharSet;
    info->fontName = aFaceName;
    info->pitchAndFamily = aPitchAndFamily;
    add(aFaceName, info);
}
