// tests/output/ppDrwCmdTest.cpp
// The concrete draw commands: their stored property order and defaults, pages holding them
// round-tripping byte for byte through the binary and the text forms, copies and comparisons, the
// older "Alignment", the save key, deferred page numbers and look-ahead values through event 67,
// and pictures keeping their bytes.
#include "output/ppDrwCmd.h"
#include "output/ppDrwCmd_RichText.h"

#include "core/ppComm.h"
#include "core/ppPlainText.h"
#include "core/ppRTTI.h"
#include "core/ppUtils.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/ObjectText.h"
#include "platform/vcl/StringList.h"
#include "platform/vcl/Streams.h"
#include "tests/output/OutputTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>

using outputtest::readPage;
using outputtest::writePage;

namespace {

// ---- helpers ------------------------------------------------------------------------------------

QByteArray toText(const QByteArray &binary)
{
    // Converts inside memory streams and returns the whole output, so tests can compare two pages
    // as strings and print a readable page when a comparison fails.
    vcl::MemoryStream in(binary);
    vcl::MemoryStream txt;
    vcl::objectBinaryToText(in, txt);
    return txt.bytes();
}

// The inverse of toText. It serves two purposes: checking that the text form loses nothing, and
// turning a page typed as text in a test into the binary form that is handed to readPage.
QByteArray toBinary(const QByteArray &text)
{
    vcl::MemoryStream in(text);
    vcl::MemoryStream out;
    vcl::objectTextToBinary(in, out);
    return out.bytes();
}

/// The names of the properties written for the first command of a page's text form, in order, each
/// sub-object ("Font.Name", "Font.Size") counted once under its own name.
QStringList commandPropertyNames(const QByteArray &text)
{
    QStringList names;
    bool inCommand = false;
    // Exactly four spaces put a line at the level of a command's own properties. A page property
    // has two, and a deeper line has a space where the pattern wants a letter, so neither matches.
    static const QRegularExpression prop(QStringLiteral("^    ([A-Za-z.]+) = "));
    for (const QString &line : QString::fromUtf8(text).split(QStringLiteral("\r\n"))) {
        // The page's own properties come before its first child, so lines are passed over until
        // this header turns up.
        if (line.startsWith(QStringLiteral("  object "))) {
            inCommand = true;
            continue;
        }
        if (!inCommand)
            continue;
        // The end at the command's own indentation closes the first command; stopping here keeps
        // the properties of a second one out of the list.
        if (line == QStringLiteral("  end"))
            break;
        const QRegularExpressionMatch m = prop.match(line);
        if (!m.hasMatch())
            continue;
        // "Font.Name" and "Font.Size" both shorten to "Font". The check looks just at the last
        // name collected, so consecutive parts merge, while a property that came back after a
        // different one would be listed twice and fail the order test.
        const QString name = m.captured(1).section(u'.', 0, 0);
        if (names.isEmpty() || names.last() != name)
            names << name;
    }
    return names;
}

/// A command filled by `fill` before it joins the page, as components fill theirs before the
/// engine adds them (the page lists its deferred commands as they arrive).
template <class T>
T *addCommand(TppPage *page, const QString &name, const std::function<void(T *)> &fill = nullptr)
{
    // The page is passed as the owner. Tests free the page and must not free the returned command
    // themselves.
    auto *c = vcl::make<T>(page);
    c->setName(name);
    if (fill)
        fill(c);
    c->SetPage(page);
    return c;
}

// The page has no owner, so whoever calls this must free it. The page number set here is a plain
// starting value that a test may overwrite, as the deferred page number test does.
TppPage *makePage()
{
    auto *page = vcl::make<TppPage>();
    page->setName(QStringLiteral("Page1"));
    page->setAbsolutePageNo(1);
    page->setPageNo(1);
    return page;
}

// The name is relative to the "output/" folder of the test data.
void loadPicture(vcl::Picture *picture, const char *file)
{
    picture->loadFromFile(testsupport::dataPath(QStringLiteral("output/") + QLatin1String(file)));
}

// All four values differ from those of a new command, which writes no box at all; that is what
// makes Left, Top, Width and Height appear in the expected lists. The comparison tests rely on it
// too, since they set one side to 0 to get a difference.
void setBox(TppDrawCommand *c)
{
    c->setLeft(6350);
    c->setTop(12700);
    c->setWidth(50800);
    c->setHeight(4763);
}

// Commands with every published value away from its default.

void fillText(TppDrawText *t)
{
    setBox(t);
    t->setAutoSize(true);
    t->setColor(vcl::clYellow);
    // A name outside ASCII makes the round trip cover characters that a narrow string conversion
    // would lose. The text and the wrapped lines below do the same.
    t->Font()->setName(QStringLiteral("宋体"));
    t->Font()->setSize(9);
    t->Font()->setCharset(vcl::GB2312_CHARSET);
    t->setForceJustifyLastLine(true);
    t->setIsMemo(true);
    t->setLeading(353);
    t->TabStopPositions()->setStrings({QStringLiteral("12700"), QStringLiteral("25400")});
    // The tab puts a control character into the string, which the text form has to carry through
    // as well.
    t->setText(QStringLiteral("客户名称\tTotal"));
    t->SetTextAlignment(taFullJustified);
    t->setTransparent(true);
    t->setWordWrap(true);
    // The second line ends with the end-of-paragraph mark. The "WrappedLine" comparison replaces
    // it with a bare "Total" and expects a difference, so the mark must stay here.
    t->WrappedText()->setStrings({QStringLiteral("客户名称"), QStringLiteral("Total") + TppTextMarkups::EndOfParagraph()});
    t->setBandSave(true);
    t->setBandSaveNo(3);
    t->setComponentSave(true);
    t->setComponentSaveNo(12);
    t->setSaveLength(40);
}

// The sequence is part of the expectation, not just the set of names. DataType is missing because
// a text command is dtString from the start and fillText leaves that alone. This list must be
// defined above kOrderCases, which copies it while the globals of this file are initialised from
// top to bottom.
const QStringList kTextProperties = {
    "Left", "Top", "Width", "Height", "AutoSize", "Color", "Font", "ForceJustifyLastLine", "IsMemo", "Leading",
    "TabStopPositions", "Text", "TextAlignment", "Transparent", "WordWrap", "WrappedText", "BandSave",
    "BandSaveNo", "ComponentSave", "ComponentSaveNo", "SaveLength"};

// One row per command class. The commands are described by functions instead of being stored,
// because each test needs a fresh command on a page of its own.
struct OrderCase
{
    const char *name;
    std::function<TppDrawCommand *(TppPage *)> makeFull;
    QStringList full;
    std::function<TppDrawCommand *(TppPage *)> makeDefault;
    QStringList defaults; ///< what a new command writes
};
// GoogleTest finds this overload by argument type and shows the row's name in its messages;
// without it a failing parameter would be printed as raw bytes.
void PrintTo(const OrderCase &c, std::ostream *os) { *os << c.name; }

// Each row runs through the four DrawCommandStored tests, so a new command class gets its order,
// default, round trip and copy checks by adding a row. In the text rows even an untouched command
// is expected to write its Font.
const OrderCase kOrderCases[] = {
    {"Text",
     [](TppPage *p) -> TppDrawCommand * {
         auto *t = addCommand<TppDrawText>(p, "Cmd");
         fillText(t);
         return t;
     },
     kTextProperties, [](TppPage *p) -> TppDrawCommand * { return addCommand<TppDrawText>(p, "Cmd"); }, {"Font"}},
    {"Variable",
     [](TppPage *p) -> TppDrawCommand * {
         auto *t = addCommand<TppDrawVariable>(p, "Cmd");
         fillText(t);
         // The deferred flag and the key are set, yet the expected list is the plain text one:
         // neither is written to the page. The round trip test still expects the command read back
         // to equal this one, so Equals must not look at them either.
         t->SetDeferred(true);
         t->SetLookAheadKey(QStringLiteral("Group1"));
         return t;
     },
     kTextProperties, [](TppPage *p) -> TppDrawCommand * { return addCommand<TppDrawVariable>(p, "Cmd"); },
     {"Font"}},
    {"Var",
     [](TppPage *p) -> TppDrawCommand * {
         auto *t = addCommand<TppDrawVar>(p, "Cmd");
         fillText(t);
         // Any type but vtDate would do, since vtDate is the default and would be left out.
         // VarType is expected after the properties shared with the text command.
         t->setVarType(vtPageSetDesc);
         return t;
     },
     kTextProperties + QStringList{"VarType"},
     [](TppPage *p) -> TppDrawCommand * { return addCommand<TppDrawVar>(p, "Cmd"); }, {"Font"}},
    {"Calc",
     [](TppPage *p) -> TppDrawCommand * {
         auto *t = addCommand<TppDrawCalc>(p, "Cmd");
         fillText(t);
         // Away from the default ctDate for the same reason, so that CalcType is written at the
         // end.
         t->setCalcType(ctPageCount);
         return t;
     },
     kTextProperties + QStringList{"CalcType"},
     [](TppPage *p) -> TppDrawCommand * { return addCommand<TppDrawCalc>(p, "Cmd"); }, {"Font"}},
    {"Line",
     [](TppPage *p) -> TppDrawCommand * {
         auto *l = addCommand<TppDrawLine>(p, "Cmd");
         setBox(l);
         // Graphic commands start as dtGraphic, so a different type is needed to make DataType
         // appear. The shape and image rows do this too.
         l->setDataType(dtString);
         l->setLinePosition(lpRight);
         l->setLineStyle(lsDouble);
         // Four separate pen values are changed, but they are written as "Pen.…" lines and count
         // as one "Pen" in the expected list.
         l->Pen()->setColor(vcl::clRed);
         l->Pen()->setStyle(vcl::psDashDot);
         l->Pen()->setWidth(2);
         l->Pen()->setMode(vcl::pmNotXor);
         l->setWeight(1.5f);
         return l;
     },
     {"DataType", "Left", "Top", "Width", "Height", "LinePosition", "LineStyle", "Pen", "Weight"},
     [](TppPage *p) -> TppDrawCommand * { return addCommand<TppDrawLine>(p, "Cmd"); }, {}},
    {"Shape",
     [](TppPage *p) -> TppDrawCommand * {
         auto *s = addCommand<TppDrawShape>(p, "Cmd");
         setBox(s);
         s->setDataType(dtString);
         s->Brush()->setColor(vcl::clSilver);
         s->Brush()->setStyle(vcl::bsDiagCross);
         s->Pen()->setColor(vcl::clNavy);
         s->setShapeType(stRoundRect);
         s->setXCornerRound(2117);
         s->setYCornerRound(1058);
         return s;
     },
     {"DataType", "Left", "Top", "Width", "Height", "Brush", "Pen", "ShapeType", "XCornerRound", "YCornerRound"},
     [](TppPage *p) -> TppDrawCommand * { return addCommand<TppDrawShape>(p, "Cmd"); }, {}},
    {"Image",
     [](TppPage *p) -> TppDrawCommand * {
         auto *i = addCommand<TppDrawImage>(p, "Cmd");
         setBox(i);
         i->setDataType(dtString);
         i->setCenter(true);
         i->setMaintainAspectRatio(true);
         // A row of three 24-bit pixels takes 9 bytes and is padded to 12 in a bitmap file. If the
         // picture were rebuilt on the way, rather than kept, the padding is a place where bytes
         // could change.
         loadPicture(i->Picture(), "three-by-two-24bit-padded-rows.bmp");
         i->setScale(true);
         i->setStretch(true);
         i->setTransparent(true);
         i->setDirectDraw(true);
         i->setImageName(QStringLiteral("ppImage17"));
         return i;
     },
     {"DataType", "Left", "Top", "Width", "Height", "Center", "MaintainAspectRatio", "Picture", "Scale", "Stretch",
      "Transparent", "DirectDraw", "ImageName"},
     [](TppPage *p) -> TppDrawCommand * { return addCommand<TppDrawImage>(p, "Cmd"); }, {}},
    {"RichText",
     [](TppPage *p) -> TppDrawCommand * {
         auto *r = addCommand<TppDrawRichText>(p, "Cmd");
         setBox(r);
         r->setDataType(dtString);
         r->setColor(vcl::clYellow);
         // The end is expected before the start in the stored order, whatever order the setters
         // are called in.
         r->setEndCharPos(41);
         r->setStartCharPos(3);
         r->setTransparent(true);
         // The doubled backslashes are C++ escapes; the stream receives single ones. The non-ASCII
         // characters are RTF hex escapes, so the bytes themselves are plain ASCII and must come
         // back unchanged.
         r->RichTextStream()->setBytes(QByteArray("{\\rtf1\\ansi\\ansicpg936 \\'c4\\'e3\\'ba\\'c3\\par}"));
         return r;
     },
     {"DataType", "Left", "Top", "Width", "Height", "Color", "EndCharPos", "StartCharPos", "Transparent",
      "RTFStream"},
     // The colour and the range have no default; an empty text is stored too.
     [](TppPage *p) -> TppDrawCommand * { return addCommand<TppDrawRichText>(p, "Cmd"); },
     {"Color", "EndCharPos", "StartCharPos", "RTFStream"}},
};

// ---- stored order and defaults ------------------------------------------------------------------

class DrawCommandStored : public ::testing::TestWithParam<OrderCase>
{
};

// Order matters because the binary form stores properties one after another: the same values in
// another sequence would give different bytes.
TEST_P(DrawCommandStored, WritesItsPropertiesInTheirOrder)
{
    TppPage *page = makePage();
    GetParam().makeFull(page);
    const QByteArray text = toText(writePage(page));
    EXPECT_EQ(commandPropertyNames(text), GetParam().full) << text.toStdString();
    page->free();
}

// A value equal to its default has to stay out of the stream. The names still expected here are
// those a class writes regardless; for a line, a shape or an image the list is empty.
TEST_P(DrawCommandStored, ANewCommandWritesNoDefault)
{
    TppPage *page = makePage();
    GetParam().makeDefault(page);
    const QByteArray text = toText(writePage(page));
    EXPECT_EQ(commandPropertyNames(text), GetParam().defaults) << text.toStdString();
    page->free();
}

// A page written, read and written again gives the same bytes, also when it goes through the text
// form on the way: archives keep their pages exactly.
TEST_P(DrawCommandStored, APageComesBackByteIdenticalThroughBothForms)
{
    TppPage *page = makePage();
    TppDrawCommand *original = GetParam().makeFull(page);
    const QByteArray binary = writePage(page);

    // The first half stays with the binary form: read, write again, compare the bytes, then
    // compare the command itself. The original page must stay alive until the Equals call below,
    // as it owns the command compared against.
    TppPage *back = readPage(binary);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(writePage(back), binary);
    ASSERT_EQ(back->GetDrawCommandCount(), 1);
    // Comparing the addresses of the class descriptions checks the exact run-time class, so a
    // TppDrawVar that came back as a plain TppDrawText would fail even with equal text.
    EXPECT_EQ(&back->GetDrawCommand(0)->classInfo(), &original->classInfo());
    EXPECT_TRUE(back->GetDrawCommand(0)->Equals(original));

    // The second half goes through text: first the conversion alone must be reversible, then a
    // page read by that route must write the same text again.
    const QByteArray text = toText(binary);
    EXPECT_EQ(toBinary(text), binary) << text.toStdString();
    TppPage *viaText = readPage(toBinary(text));
    ASSERT_NE(viaText, nullptr);
    EXPECT_EQ(toText(writePage(viaText)), text);
    viaText->free();
    back->free();
    page->free();
}

// A copy (the publisher's cache copies pages) is equal to its source and writes the same values.
TEST_P(DrawCommandStored, AssignMakesAnEqualCommand)
{
    TppPage *page = makePage();
    TppDrawCommand *source = GetParam().makeFull(page);
    // Creates an object of the source's run-time class without naming it, so one test body serves
    // each row. The cast holds because the source itself is a TppDrawCommand.
    auto *copy = static_cast<TppDrawCommand *>(source->classInfo().newInstance(nullptr));
    copy->assign(source);
    // Equals is asked from both sides, because each object answers with its own class's comparison
    // and the result should not depend on which one is asked.
    EXPECT_TRUE(copy->Equals(source));
    EXPECT_TRUE(source->Equals(copy));
    auto *pageOfCopy = makePage();
    // The name is part of the written object header. It must match the source's "Cmd", or the two
    // texts would differ although the values agree.
    copy->setName(QStringLiteral("Cmd"));
    copy->SetPage(pageOfCopy);
    EXPECT_EQ(toText(writePage(pageOfCopy)), toText(writePage(page)));
    pageOfCopy->free();
    page->free();
}

// The row name becomes the end of the test name, so it must be unique within the table and made of
// letters and digits. Eight rows and four tests give 32 runs.
INSTANTIATE_TEST_SUITE_P(DrawCommands, DrawCommandStored, ::testing::ValuesIn(kOrderCases),
                         [](const auto &info) { return std::string(info.param.name); });

// These starting values decide what is left out of a stored page. Changing one would make commands
// write a property they used to omit, and would change the meaning of pages stored without it.
TEST(DrawCommandDefaults, GraphicCommandsAreGraphicsAndTextsAreStrings)
{
    TppPage *page = makePage();
    EXPECT_EQ(addCommand<TppDrawText>(page, "T")->DataType(), dtString);
    EXPECT_EQ(addCommand<TppDrawLine>(page, "L")->DataType(), dtGraphic);
    EXPECT_EQ(addCommand<TppDrawShape>(page, "S")->DataType(), dtGraphic);
    EXPECT_EQ(addCommand<TppDrawImage>(page, "I")->DataType(), dtGraphic);
    auto *text = addCommand<TppDrawText>(page, "T2");
    EXPECT_EQ(text->Color(), vcl::clWhite);
    EXPECT_EQ(text->TextAlignment(), taLeftJustified);
    EXPECT_EQ(text->Alignment(), taLeftJustify);
    EXPECT_EQ(addCommand<TppDrawVar>(page, "V")->VarType(), vtDate);
    EXPECT_EQ(addCommand<TppDrawCalc>(page, "C")->CalcType(), ctDate);
    auto *shape = addCommand<TppDrawShape>(page, "S2");
    EXPECT_EQ(shape->ShapeType(), stRectangle);
    EXPECT_EQ(shape->Brush()->color(), vcl::clWhite);
    EXPECT_EQ(shape->Pen()->color(), vcl::clBlack);
    EXPECT_EQ(shape->Pen()->width(), 1);
    page->free();
}

// ---- pictures -----------------------------------------------------------------------------------

struct PictureCase
{
    // One row per kind of graphic: the class name expected for the loaded file, and whether the
    // command can hand out a bitmap for it.
    const char *name;
    const char *file;
    const char *graphicClass;
    bool givesBitmap;
};
void PrintTo(const PictureCase &c, std::ostream *os) { *os << c.name; }

class DrawImagePicture : public ::testing::TestWithParam<PictureCase>
{
};

// The archived picture carries the file's own bytes, and devices get a bitmap only for bitmaps.
TEST_P(DrawImagePicture, KeepsTheBytesAndAnswersABitmapOnlyForBitmaps)
{
    TppPage *page = makePage();
    auto *image = addCommand<TppDrawImage>(page, "Image1");
    loadPicture(image->Picture(), GetParam().file);
    // Taken before the page is written, to be compared with the picture that has gone through
    // binary, text and binary again.
    const QByteArray stored = image->Picture()->graphicData();
    EXPECT_EQ(image->Picture()->graphicClass(), QLatin1String(GetParam().graphicClass));
    EXPECT_EQ(image->GetAsBitmap() != nullptr, GetParam().givesBitmap);

    TppPage *back = readPage(toBinary(toText(writePage(page))));
    ASSERT_NE(back, nullptr);
    auto *again = dynamic_cast<TppDrawImage *>(back->GetDrawCommand(0));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Picture()->graphicClass(), QLatin1String(GetParam().graphicClass));
    EXPECT_EQ(again->Picture()->graphicData(), stored);
    EXPECT_EQ(again->GetAsBitmap() != nullptr, GetParam().givesBitmap);
    if (GetParam().givesBitmap) {
        // Guarded because GetAsBitmap returns null for the other kinds. The width shows that the
        // bytes were really decoded into the three-pixel-wide picture, not merely that an object
        // exists.
        EXPECT_EQ(again->GetAsBitmap()->width(), 3);
    }
    back->free();
    page->free();
}

const PictureCase kPictures[] = {
    {"Bitmap", "three-by-two-24bit-padded-rows.bmp", "TBitmap", true},
    {"Metafile", "rectangle-50mm.emf", "TMetafile", false},
    {"Icon", "two-by-two-red.ico", "TIcon", false},
};
INSTANTIATE_TEST_SUITE_P(DrawImage, DrawImagePicture, ::testing::ValuesIn(kPictures),
                         [](const auto &info) { return std::string(info.param.name); });

// Equals on images looks at the box and not at the picture: a bitmap and a metafile in the same
// place count as equal, and moving one from 6350 to 0 ends that. Code that needs to notice a
// changed picture can't rely on Equals.
TEST(DrawImage, TwoPicturesInTheSameBoxCompareEqual)
{
    TppPage *page = makePage();
    auto *a = addCommand<TppDrawImage>(page, "A");
    auto *b = addCommand<TppDrawImage>(page, "B");
    setBox(a);
    setBox(b);
    loadPicture(a->Picture(), "three-by-two-24bit-padded-rows.bmp");
    loadPicture(b->Picture(), "rectangle-50mm.emf");
    EXPECT_TRUE(a->Equals(b));
    b->setLeft(0);
    EXPECT_FALSE(a->Equals(b));
    page->free();
}

// ---- comparisons --------------------------------------------------------------------------------

struct EqualsCase
{
    // Both texts are filled alike before the change is applied, so a row isolates the effect of
    // what it touches.
    const char *name;
    std::function<void(TppDrawText *)> change; ///< applied to the second of two filled texts
    bool equal;
};
void PrintTo(const EqualsCase &c, std::ostream *os) { *os << c.name; }

class DrawTextEquals : public ::testing::TestWithParam<EqualsCase>
{
};

// The two commands have different names, "A" and "B", and the "Same" row still expects them equal,
// so the name takes no part in the comparison.
TEST_P(DrawTextEquals, ComparesWhatIsDrawn)
{
    TppPage *page = makePage();
    auto *a = addCommand<TppDrawText>(page, "A");
    auto *b = addCommand<TppDrawText>(page, "B");
    fillText(a);
    fillText(b);
    GetParam().change(b);
    EXPECT_EQ(a->Equals(b), GetParam().equal);
    page->free();
}

// The save fields don't all behave alike: the band number and the component flag are ignored,
// while SaveLength counts, so 40 against 41 is a difference. The font name row only appends a
// space, which shows that names are compared untrimmed.
const EqualsCase kTextEquals[] = {
    {"Same", [](TppDrawText *) {}, true},
    {"FontColourIsNotCompared", [](TppDrawText *t) { t->Font()->setColor(vcl::clRed); }, true},
    {"CharsetIsNotCompared", [](TppDrawText *t) { t->Font()->setCharset(vcl::ANSI_CHARSET); }, true},
    {"SaveFieldsAreNotCompared",
     [](TppDrawText *t) {
         t->setBandSaveNo(9);
         t->setComponentSave(false);
     },
     true},
    {"FontNameIsCaseSensitive", [](TppDrawText *t) { t->Font()->setName(QStringLiteral("宋体 ")); }, false},
    {"FontSize", [](TppDrawText *t) { t->Font()->setSize(10); }, false},
    {"FontStyle", [](TppDrawText *t) { t->Font()->setStyle(vcl::TFontStyles{vcl::fsBold}); }, false},
    {"Text", [](TppDrawText *t) { t->setText(QStringLiteral("客户")); }, false},
    {"Alignment", [](TppDrawText *t) { t->SetTextAlignment(taCentered); }, false},
    {"WrappedLine", [](TppDrawText *t) { t->WrappedText()->setString(1, QStringLiteral("Total")); }, false},
    {"TabStop", [](TppDrawText *t) { t->TabStopPositions()->add(QStringLiteral("38100")); }, false},
    {"Leading", [](TppDrawText *t) { t->setLeading(0); }, false},
    {"SaveLength", [](TppDrawText *t) { t->setSaveLength(41); }, false},
    {"Position", [](TppDrawText *t) { t->setTop(0); }, false},
};
INSTANTIATE_TEST_SUITE_P(DrawText, DrawTextEquals, ::testing::ValuesIn(kTextEquals),
                         [](const auto &info) { return std::string(info.param.name); });

// What Equals looks at depends on the variable's type. Two dates at 100 and 9000 are equal, but as
// page numbers they differ until both stand at 100. Two different types are unequal even in the
// same place.
TEST(DrawVarEquals, DatesAreEqualAnywherePageNumbersAreNot)
{
    TppPage *page = makePage();
    auto *a = addCommand<TppDrawVar>(page, "A");
    auto *b = addCommand<TppDrawVar>(page, "B");
    a->setLeft(100);
    b->setLeft(9000);
    EXPECT_TRUE(a->Equals(b));
    a->setVarType(vtPageNo);
    b->setVarType(vtPageNo);
    EXPECT_FALSE(a->Equals(b));
    b->setLeft(100);
    EXPECT_TRUE(a->Equals(b));
    b->setVarType(vtPageNoDesc);
    EXPECT_FALSE(a->Equals(b));
    page->free();
}

// A weight of 3 against the default goes unnoticed, while a change of pen style or brush style is
// a difference. The last check compares a shape with a line: commands of different classes are
// never expected to be equal here.
TEST(DrawLineAndShapeEquals, ComparePensButNotTheWeight)
{
    TppPage *page = makePage();
    auto *a = addCommand<TppDrawLine>(page, "A");
    auto *b = addCommand<TppDrawLine>(page, "B");
    b->setWeight(3);
    EXPECT_TRUE(a->Equals(b));
    b->Pen()->setStyle(vcl::psDot);
    EXPECT_FALSE(a->Equals(b));
    auto *s = addCommand<TppDrawShape>(page, "S");
    auto *t = addCommand<TppDrawShape>(page, "T");
    EXPECT_TRUE(s->Equals(t));
    t->Brush()->setStyle(vcl::bsClear);
    EXPECT_FALSE(s->Equals(t));
    EXPECT_FALSE(s->Equals(a));
    page->free();
}

// ---- alignments and the save key ----------------------------------------------------------------

struct LegacyAlignmentCase
{
    // The identifier is the word placed in the old property; the two values after it are what the
    // command must report once the page is read.
    const char *name;
    const char *ident;
    TppTextAlignment textAlignment;
    TAlignment alignment;
};
void PrintTo(const LegacyAlignmentCase &c, std::ostream *os) { *os << c.name; }

class DrawTextLegacyAlignment : public ::testing::TestWithParam<LegacyAlignmentCase>
{
};

// Pages archived by older versions stored "Alignment"; it comes back as TextAlignment, and it is
// never written again.
TEST_P(DrawTextLegacyAlignment, IsReadIntoTextAlignment)
{
    // The page is typed by hand because the command no longer writes this property. Text follows
    // Alignment on purpose: reading it correctly shows that an unknown identifier is skipped
    // without disturbing the property after it.
    const QByteArray text = QByteArray("object Page1: TppPage\r\n  object Cmd1: TppDrawText\r\n    Alignment = ") +
                            GetParam().ident + "\r\n    Text = 'x'\r\n  end\r\nend\r\n";
    TppPage *page = readPage(toBinary(text));
    ASSERT_NE(page, nullptr);
    auto *cmd = dynamic_cast<TppDrawText *>(page->GetDrawCommand(0));
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(cmd->TextAlignment(), GetParam().textAlignment);
    EXPECT_EQ(cmd->Alignment(), GetParam().alignment);
    EXPECT_EQ(cmd->Text(), QStringLiteral("x"));
    const QByteArray written = toText(writePage(page));
    // The leading spaces are needed. "TextAlignment = " also ends in "Alignment = ", and a search
    // without the spaces would find it.
    EXPECT_FALSE(written.contains("    Alignment = ")) << written.toStdString();
    page->free();
}

// The last two rows use words the old property doesn't accept. The page must still load, and the
// command keeps its left-aligned default. "taCentered" is a valid TextAlignment value, but not a
// valid one for Alignment.
const LegacyAlignmentCase kLegacy[] = {
    {"Left", "taLeftJustify", taLeftJustified, taLeftJustify},
    {"Centre", "taCenter", taCentered, taCenter},
    {"Right", "taRightJustify", taRightJustified, taRightJustify},
    {"UnknownIsIgnored", "taJustify", taLeftJustified, taLeftJustify},
    {"NewNameIsIgnored", "taCentered", taLeftJustified, taLeftJustify},
};
INSTANTIATE_TEST_SUITE_P(DrawText, DrawTextLegacyAlignment, ::testing::ValuesIn(kLegacy),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(DrawTextAlignment, BothAlignmentsStayInStep)
{
    TppPage *page = makePage();
    auto *t = addCommand<TppDrawText>(page, "T");
    t->SetTextAlignment(taRightJustified);
    EXPECT_EQ(t->Alignment(), taRightJustify);
    // TAlignment has no value for full justification, so it is reported as left. The mapping is
    // therefore not reversible: setting taLeftJustify through the old property gives
    // taLeftJustified, not taFullJustified.
    t->SetTextAlignment(taFullJustified);
    EXPECT_EQ(t->Alignment(), taLeftJustify);
    t->SetAlignment(taCenter);
    EXPECT_EQ(t->TextAlignment(), taCentered);
    t->SetAlignment(taLeftJustify);
    EXPECT_EQ(t->TextAlignment(), taLeftJustified);
    page->free();
}

// Each number is padded on the left with spaces to eight characters: 3 becomes seven spaces and
// "3", 12 becomes six spaces and "12", 16 characters together. Padding never cuts: the nine digits
// of 123456789 are kept whole and the key grows to 17.
TEST(DrawTextSaveKey, IsTwoRightAlignedNumbersOfEightPlaces)
{
    TppPage *page = makePage();
    auto *t = addCommand<TppDrawText>(page, "T");
    EXPECT_EQ(t->GetSaveKey(), QStringLiteral("       0       0"));
    t->setBandSaveNo(3);
    t->setComponentSaveNo(12);
    EXPECT_EQ(t->GetSaveKey(), QStringLiteral("       3      12"));
    t->setBandSaveNo(123456789);
    EXPECT_EQ(t->GetSaveKey(), QStringLiteral("123456789      12"));
    page->free();
}

// ---- deferred page numbers ----------------------------------------------------------------------

TEST(DrawVarDeferred, PageNumbersAreFilledFromThePage)
{
    TppPage *page = makePage();
    page->setPageNo(2);
    page->setPageCount(5);
    // These return fill functions instead of setting the type afterwards. The page decides which
    // commands are deferred when they join it, so the type has to be known by then.
    auto varOf = [](TppVarType type) { return [type](TppDrawVar *v) { v->setVarType(type); }; };
    auto calcOf = [](TppCalcType type) {
        return [type](TppDrawCalc *c) {
            c->setCalcType(type);
            // A marker text: after the update it shows which calcs were written to and which were
            // left alone.
            c->setText(QStringLiteral("kept"));
        };
    };
    auto *count = addCommand<TppDrawVar>(page, "Count", varOf(vtPageCount));
    auto *no = addCommand<TppDrawVar>(page, "No", varOf(vtPageNo));
    auto *date = addCommand<TppDrawVar>(page, "Date", [](TppDrawVar *v) { v->setText(QStringLiteral("2026-12-14")); });
    auto *calcCount = addCommand<TppDrawCalc>(page, "CalcCount", calcOf(ctPageCount));
    auto *calcDate = addCommand<TppDrawCalc>(page, "CalcDate", calcOf(ctDate));
    auto *calcNo = addCommand<TppDrawCalc>(page, "CalcNo", calcOf(ctPageNo));

    // A variable is deferred because of its type, a calc whatever its type is: even the date calc
    // is on the page's list.
    EXPECT_TRUE(count->IsDeferred());
    EXPECT_FALSE(date->IsDeferred());
    EXPECT_TRUE(calcDate->IsDeferred());
    EXPECT_EQ(page->GetDeferredCommandCount(), 5); // two page variables, three calcs

    // The page count 5 goes into the variable and the calc that ask for it, and the page number 2
    // into the variable. A calc of type ctPageNo gets nothing, unlike the variable of type
    // vtPageNo, and UpdateDeferred returns false for a calc with nothing to fill in.
    page->UpdateDeferredCommands(nullptr);
    EXPECT_EQ(count->Text(), QStringLiteral("5"));
    EXPECT_EQ(no->Text(), QStringLiteral("2"));
    EXPECT_EQ(date->Text(), QStringLiteral("2026-12-14"));
    EXPECT_EQ(calcCount->Text(), QStringLiteral("5"));
    EXPECT_EQ(calcDate->Text(), QStringLiteral("kept"));
    EXPECT_EQ(calcNo->Text(), QStringLiteral("kept"));
    EXPECT_FALSE(calcDate->UpdateDeferred());
    EXPECT_TRUE(calcCount->UpdateDeferred());
    page->free();
}

// ---- look-ahead values (event 67) ---------------------------------------------------------------

/// The variable side of a look-ahead: a sender that tells its subscribers a key, a traversal count
/// and a text.
class LookAheadFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sender = vcl::make<TppCommunicator>(nullptr);
        page = makePage();
        // The "?" is a placeholder, so a test can tell a value that was never delivered from one
        // that was.
        cmd = addCommand<TppDrawVariable>(page, "Var1", [](TppDrawVariable *v) {
            v->SetLookAheadKey(QStringLiteral("Group1"));
            v->setText(QStringLiteral("?"));
            v->SetDeferred(true);
        });
        // Has to come after the command is switched to deferred: without that there is no listener
        // to subscribe, as the last test shows.
        sender->AddEventNotify(cmd->Listener());
    }
    void TearDown() override
    {
        // The page goes first. Freeing it frees the command, whose listener then leaves a sender
        // that still exists.
        page->free();
        sender->free();
    }
    void send(const QString &key, int count, const QString &text)
    {
        // The parameter list is given the addresses of these locals, not their values, so they
        // must live until SendEventNotify returns. The copies also provide the writable, exactly
        // 32-bit storage that the constant arguments don't.
        QString k = key;
        int32_t c = count;
        QString t = text;
        TraParamList params;
        params.SetParamData(params.AddParam(QStringLiteral("aLookAheadKey"), dkString, nullptr, {}, true, false), &k);
        params.SetParamData(params.AddParam(QStringLiteral("aTraversalCount"), dkInteger, nullptr, {}, true, false), &c);
        params.SetParamData(params.AddParam(QStringLiteral("aText"), dkString, nullptr, {}, true, false), &t);
        sender->SendEventNotify(sender, ciLookAheadValue, &params);
    }

    // The fixture frees the sender and the page; the command belongs to the page and is just
    // remembered here.
    TppCommunicator *sender = nullptr;
    TppPage *page = nullptr;
    TppDrawVariable *cmd = nullptr;
};

// The count must be strictly greater than the last one accepted. After 3 is taken, 2 is refused as
// older and a second 3 as a repeat, so the text stays at the first value.
TEST_F(LookAheadFixture, TakesOnlyANewerValueForItsKey)
{
    EXPECT_TRUE(cmd->IsDeferred());
    EXPECT_EQ(page->GetDeferredCommandCount(), 1);
    send(QStringLiteral("Group1"), 3, QStringLiteral("1,250.00"));
    EXPECT_EQ(cmd->Text(), QStringLiteral("1,250.00"));
    send(QStringLiteral("Group1"), 2, QStringLiteral("900.00"));
    EXPECT_EQ(cmd->Text(), QStringLiteral("1,250.00"));
    send(QStringLiteral("Group1"), 3, QStringLiteral("900.00"));
    EXPECT_EQ(cmd->Text(), QStringLiteral("1,250.00"));
    EXPECT_TRUE(cmd->UpdateDeferred());
}

// A single message with a foreign key finishes the command: UpdateDeferred turns false, and even a
// later message with the right key and a higher count of 5 is refused. The placeholder stays.
TEST_F(LookAheadFixture, AnotherKeyEndsTheListeningForGood)
{
    send(QStringLiteral("Group2"), 1, QStringLiteral("other"));
    EXPECT_EQ(cmd->Text(), QStringLiteral("?"));
    EXPECT_FALSE(cmd->UpdateDeferred());
    send(QStringLiteral("Group1"), 5, QStringLiteral("late"));
    EXPECT_EQ(cmd->Text(), QStringLiteral("?"));
}

// The publisher's cache keeps copies of pages: a copy keeps hearing the sender and never goes back
// to a value older than the one its source already showed.
TEST_F(LookAheadFixture, ACopiedPageKeepsListeningFromTheSourcesCount)
{
    send(QStringLiteral("Group1"), 3, QStringLiteral("three"));
    auto *copyPage = makePage();
    // Copying the page also copies the count of 3 and subscribes a listener for the new command to
    // the same sender. That is why 2 is refused by the copy below, while 4 reaches both the copy
    // and the source.
    copyPage->assign(page);
    auto *copy = dynamic_cast<TppDrawVariable *>(copyPage->GetDrawCommand(0));
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->Deferred());
    EXPECT_EQ(copy->TraversalCount(), 3);
    EXPECT_EQ(copy->Text(), QStringLiteral("three"));
    EXPECT_EQ(copyPage->GetDeferredCommandCount(), 1);

    send(QStringLiteral("Group1"), 2, QStringLiteral("two"));
    EXPECT_EQ(copy->Text(), QStringLiteral("three"));
    send(QStringLiteral("Group1"), 4, QStringLiteral("four"));
    EXPECT_EQ(copy->Text(), QStringLiteral("four"));
    EXPECT_EQ(cmd->Text(), QStringLiteral("four"));

    // Freeing the copy unsubscribes its listener: the sender goes on without it.
    copyPage->free();
    send(QStringLiteral("Group1"), 5, QStringLiteral("five"));
    EXPECT_EQ(cmd->Text(), QStringLiteral("five"));
}

TEST_F(LookAheadFixture, SwitchingDeferredOffLeavesTheSender)
{
    // Read before the switch so that the check is relative and doesn't depend on how many
    // subscribers the fixture sets up.
    const int subscribers = sender->GetEventSubscriberCount();
    cmd->SetDeferred(false);
    EXPECT_EQ(cmd->Listener(), nullptr);
    EXPECT_EQ(sender->GetEventSubscriberCount(), subscribers - 1);
    EXPECT_FALSE(cmd->UpdateDeferred());
    // A count of 9 would be new enough and the key matches, so the unchanged placeholder shows
    // that the message no longer arrives.
    send(QStringLiteral("Group1"), 9, QStringLiteral("nine"));
    EXPECT_EQ(cmd->Text(), QStringLiteral("?"));
}

} // namespace
