// tests/platform/ShapedLineTest.cpp
// A line shaped once for its width and its drawing measures as QFontMetrics does and draws the
// same pixels as QPainter::drawText, for Latin text with kerning, Chinese in a Latin face (a
// fallback face), mixed scripts, right-to-left text, blanks and decorations.
#include "platform/vcl/ShapedLine.h"

#include "tests/support/TestSupport.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

FOLIONEX_PRINT_CASES_BY_NAME

struct ShapedCase
{
    const char *name;
    const char *text; // UTF-8
    bool underline;
};
const ShapedCase kShaped[] = {
    {"LatinWithKerning", "AVATAR Ltd. WAVE To", false},
    {"ChineseInALatinFace", "北京市朝阳区 100020", false},
    {"MixedScriptsAndBlanks", "  Müller & 王 GmbH  ", false},
    {"RightToLeft", "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d 123", false},
    {"Underlined", "Total due", true},
};

class ShapedLineText : public ::testing::TestWithParam<ShapedCase>
{
};

TEST_P(ShapedLineText, MeasuresAndDrawsAsThePainterDoes)
{
    const ShapedCase &c = GetParam();
    const QString text = QString::fromUtf8(c.text);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(17);
    font.setUnderline(c.underline);
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Noto Sans CJK SC")});

    QImage expected(400, 40, QImage::Format_RGB32);
    expected.fill(Qt::white);
    QImage drawn = expected;
    {
        QPainter p(&expected);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(QPointF(7, 25), text);
    }
    int width = 0;
    {
        QPainter p(&drawn);
        p.setFont(font);
        p.setPen(Qt::black);
        const vcl::ShapedLine line(text, p);
        width = line.width();
        line.draw(p, QPointF(7, 25));
    }
    EXPECT_EQ(width, QFontMetrics(font, &drawn).horizontalAdvance(text));
    EXPECT_GT(width, 0);
    EXPECT_TRUE(drawn == expected);
}
INSTANTIATE_TEST_SUITE_P(ShapedLine, ShapedLineText, ::testing::ValuesIn(kShaped),
                         [](const auto &i) { return std::string(i.param.name); });

TEST(ShapedLine, AnEmptyLineIsNothingWideAndDrawsNothing)
{
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    const vcl::ShapedLine line(QString(), p);
    EXPECT_EQ(line.width(), 0);
    line.draw(p, QPointF(2, 15));
    p.end();
    EXPECT_EQ(image.pixel(5, 10), QColor(Qt::white).rgb());
}

} // namespace
