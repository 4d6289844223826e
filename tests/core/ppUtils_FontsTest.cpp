// tests/core/ppUtils_FontsTest.cpp
// The stored font keeps point sizes across display resolutions; the font list merges a family's
// character sets into one entry.
#include "core/ppUtils.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/ObjectText.h"
#include "platform/vcl/Streams.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

FOLIONEX_PRINT_CASES_BY_NAME

class TTestText : public vcl::Component
{
    VCL_CLASS(TTestText, vcl::Component)
public:
    // Publishing the font as a subobject is what makes the writer store its properties under a
    // dotted prefix, such as Font.Size, the form the resolution test looks for.
    static void describe(vcl::ClassBuilder<TTestText> &b) { b.subObject("Font", &TTestText::font); }
    // The component owns its font. It is made after the base has been set up and lives until
    // destroy().
    void create(vcl::Component *owner) override
    {
        vcl::Component::create(owner);
        m_font = vcl::make<TppFont>();
    }
    // The base is torn down while the font still exists; only then is the font freed and its
    // pointer cleared.
    void destroy() override
    {
        vcl::Component::destroy();
        vcl::freeAndNil(m_font);
    }
    TppFont *font() const { return m_font; }

private:
    TppFont *m_font = nullptr;
};
VCL_DEFINE_CLASS(TTestText)

/// Restores the configured screen resolution after a case that changes it.
class FontFixture : public ::testing::Test
{
protected:
    // The resolution is application-wide, so a case that left it changed would influence the tests
    // that run after it.
    void TearDown() override { vcl::Application::setScreenPixelsPerInch(ppi); }
    // Read while the fixture is constructed, before a test body can change the setting.
    const int ppi = vcl::Application::screenPixelsPerInch();
};

struct ResolutionCase
{
    const char *name;
    int designPpi;
    int readPpi;
    int points;
};

// In LargerFonts, 10 points are about 13 pixels at 96 ppi but about 17 at 120. A stored pixel
// height of 13 would come back as roughly 8 points. In Tiny, 7 points at 144 ppi are 14 pixels,
// which at 72 ppi would read as 14 points.
const ResolutionCase kResolutions[] = {
    {"SameResolution", 96, 96, 10},
    {"LargerFonts", 96, 120, 10},
    {"SmallerScreen", 120, 96, 9},
    {"HighDpi", 96, 192, 11},
    {"Tiny", 144, 72, 7},
};

class FontResolution : public FontFixture, public ::testing::WithParamInterface<ResolutionCase> {};

TEST_P(FontResolution, KeepsItsPointSizeAndStoresNoHeight)
{
    const ResolutionCase &c = GetParam();
    vcl::Application::setScreenPixelsPerInch(c.designPpi);
    auto *text = vcl::make<TTestText>();
    text->setName("Label1");
    text->font()->setSize(c.points);
    vcl::MemoryStream binary;
    vcl::Writer(binary).writeRootComponent(text);
    text->free();

    binary.setPosition(0);
    vcl::MemoryStream asText;
    vcl::objectBinaryToText(binary, asText);
    // The closing line break belongs to the match: without it, a size of 10 would also be found in
    // 100.
    EXPECT_TRUE(asText.bytes().contains("  Font.Size = " + QByteArray::number(c.points) + "\r\n")) << asText.bytes().toStdString();
    EXPECT_FALSE(asText.bytes().contains("Font.Height"));

    // Switched before the second component is made, so its font is both created and read at the
    // new resolution.
    vcl::Application::setScreenPixelsPerInch(c.readPpi);
    // The conversion to text has consumed the stream, so it is rewound for the second reading.
    binary.setPosition(0);
    auto *back = vcl::make<TTestText>();
    vcl::Reader(binary).readRootComponent(back);
    EXPECT_EQ(back->font()->size(), c.points);
    back->free();
}

INSTANTIATE_TEST_SUITE_P(Fonts, FontResolution, ::testing::ValuesIn(kResolutions),
                         [](const auto &i) { return std::string(i.param.name); });

/// A font list fed with given faces instead of the system's.
class TTestFontList : public TppFontList
{
    VCL_CLASS(TTestFontList, TppFontList)
public:
    // Static because vcl::make takes no faces; a test fills it before making the list.
    static inline std::vector<std::tuple<QString, uint8_t, uint8_t>> faces;

protected:
    // Each face still goes through addFace, so the merging under test is that of TppFontList
    // itself.
    void enumerateFaces() override
    {
        for (const auto &[name, charset, pitch] : faces)
            addFace(name, charset, pitch);
    }
};
VCL_DEFINE_CLASS(TTestFontList)

TEST(FontList, AFamilyInThreeCharacterSetsIsListedOnceWithTheDefaultSet)
{
    // Tahoma comes with sets 0, 161 and 204, once in lower case. The three become one entry with
    // the first spelling and set 1, the default set, while Arial and 宋体 keep their only sets, 0
    // and 134.
    TTestFontList::faces = {{"宋体", 134, 2}, {"Tahoma", 0, 0x21}, {"tahoma", 161, 0x21}, {"Tahoma", 204, 0x21},
                            {"Arial", 0, 0x22}};
    auto *list = vcl::make<TTestFontList>();
    // An assertion, because the indexes used below rely on exactly these three entries in this
    // order.
    ASSERT_EQ(list->toStringList(), QStringList({"Arial", "Tahoma", "宋体"}));
    EXPECT_EQ(list->getFontInfo(0)->charSet, 0);
    EXPECT_EQ(list->getFontInfo(1)->charSet, 1);
    EXPECT_EQ(list->getFontInfo(1)->fontName, "Tahoma");
    EXPECT_EQ(list->getFontInfo(1)->pitchAndFamily, 0x21);
    EXPECT_EQ(list->getFontInfo(2)->charSet, 134);
    list->free();
}

// The installed fonts differ between machines, so only properties of the list are checked: its
// order ignoring case, and no name occurring twice, since a set of the names is as large as the
// list.
TEST(FontList, TheSystemsFamiliesAreListedOnceEachAndSorted)
{
    auto *list = vcl::make<TppFontList>();
    QStringList names = list->toStringList();
    QStringList sorted = names;
    sorted.sort(Qt::CaseInsensitive);
    EXPECT_EQ(names, sorted);
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size());
    for (int i = 0; i < list->count(); ++i)
        EXPECT_EQ(list->getFontInfo(i)->fontName, names[i]);
    list->free();
}

} // namespace
