// tests/support/RichTextSamples.h
// Rich text that the platform's rich edit, the rich text draw command and the rich text
// components are tested with, and the measures of rendered rich text that their pixel checks use.
#pragma once
#include "platform/vcl/RichTextEngine.h"

#include <QByteArray>
#include <QImage>
#include <QPair>
#include <QVector>
#include <algorithm>
#include <cmath>

namespace testsupport {

/// The start of an RTF as the platform's rich edit writes it: code page 936, font 0 a GBK font
/// (宋体), font 1 Arial, colours 1 red and 2 blue; ends inside the first paragraph.
inline const QByteArray kRtfHeader = "{\\rtf1\\ansi\\ansicpg936\\deff0\\deflang1033\\deflangfe2052{\\fonttbl{\\f0\\fnil"
                                     "\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}{\\f1\\fswiss\\fcharset0 Arial;}}"
                                     "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\r\n"
                                     "\\viewkind4\\uc1\\pard\\lang2052\\f0\\fs18 ";

/// About twenty pages of 6.25 × 9 inches of mixed text: Chinese and Latin, sizes, bold, indents,
/// empty paragraphs and tabs, so that page ends fall inside and between paragraphs.
inline QByteArray twentyPagesRtf()
{
    QByteArray rtf = kRtfHeader;
    for (int i = 0; i < 300; ++i) {
        rtf += "\\pard";
        if (i % 7 == 0)
            rtf += "\\qc\\sb120";
        if (i % 5 == 0)
            rtf += "\\li720\\fi-360";
        if (i % 3 == 0)
            rtf += "\\qj";
        rtf += "\\f" + QByteArray::number(i % 2) + "\\fs" + QByteArray::number(18 + (i % 4) * 4) + " ";
        rtf += "Paragraph " + QByteArray::number(i) + "\\tab ";
        for (int w = 0; w < 10 + i % 30; ++w)
            rtf += w % 4 == 0 ? "\\'d6\\'d0\\'ce\\'c4\\'d7\\'d6 " : (w % 3 == 0 ? "{\\b bold} " : "word ");
        rtf += i % 11 == 0 ? "\\par\\par " : "\\par ";
    }
    return rtf + "}";
}

/// A run of rows of a rendered image that carry ink, [top, bottom), with the rightmost inked column.
struct InkBand
{
    int top;
    int bottom;
    int right;
};

inline QVector<InkBand> inkBands(const QImage &image)
{
    QVector<InkBand> bands;
    bool inBand = false;
    for (int y = 0; y < image.height(); ++y) {
        int right = -1;
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qGray(line[x]) < 160)
                right = x;
        if (right >= 0 && !inBand) {
            bands.append({y, y + 1, right});
            inBand = true;
        } else if (right >= 0) {
            bands.back().bottom = y + 1;
            bands.back().right = std::max(bands.back().right, right);
        } else {
            inBand = false;
        }
    }
    return bands;
}

/// The leftmost and rightmost inked columns within the rows of each laid-out line ((width, -1)
/// for a line without ink), in pixels of an image at `dpi` whose top row shows the layout's
/// `originTwips`.
inline QVector<QPair<int, int>> inkPerLine(const QImage &image, const QVector<vcl::RichTextLayout::Line> &lines,
                                           int dpi, double originTwips = 0)
{
    QVector<QPair<int, int>> out;
    for (const vcl::RichTextLayout::Line &l : lines) {
        // A pixel in from each edge: the neighbouring lines' ascenders and descenders stay out.
        const int inset = dpi / 96;
        const double top = l.top - originTwips;
        const int first = std::max(0, int(std::ceil(top * dpi / 1440)) + inset);
        const int last = std::min(image.height(), int((top + l.height) * dpi / 1440) - inset);
        int left = image.width(), right = -1;
        for (int y = first; y < last; ++y) {
            const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                if (qGray(row[x]) < 160) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        }
        out.append({left, right});
    }
    return out;
}

} // namespace testsupport
