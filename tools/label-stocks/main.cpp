// tools/label-stocks/main.cpp
// Carries the sheet measurements of the label maker's products over from two public tables of
// label stocks into our definition strings: the glabels-data label templates (XML files of label
// stock facts: paper, label size, rows and columns, by product code) and LibreOffice's labels.xml
// (one measure line per stock, in 1/100 mm, in manufacturer sets per paper region, continuous
// forms among them):
//   label-stocks [TEMPLATEDIR [LABELSXML]]      one line per listed product: code TAB definition,
//                                               or code TAB "unknown"
//   label-stocks --update FILE [TEMPLATEDIR [LABELSXML]]
//                                               rewrites the generated stock table in FILE
//                                               (dialogs/ppLabelDef.cpp) between its markers
// TEMPLATEDIR defaults to /usr/share/libglabels-3.0/templates (Debian's glabels-data), LABELSXML
// to /usr/lib/libreoffice/share/labels/labels.xml (Debian's libreoffice-common). The templates
// come first; labels.xml serves where they have no usable sheet. Notes go to stderr: products a
// source knows but that cannot be used (an irregular sheet, a shape other than a rectangle, a
// pitch the report cannot reproduce), products the sources disagree on (the templates' figures
// are kept), the product's own definitions, the products still unknown and the counts per set.
//
// The product needs none of this at run time: the numbers are committed in the table.
#include "core/ppUtils_Units.h"
#include "dialogs/ppLabelDef.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <QString>
#include <QXmlStreamReader>

#include <cmath>
#include <cstdio>
#include <optional>

namespace {

/// A sheet as the templates describe it, in inches.
struct Sheet
{
    QString part;
    QString equiv;
    QString description;
    QString paper;
    double paperWidth = 0, paperHeight = 0; // for paper "Other"
    int labels = 0;                         // Label-* elements
    int layouts = 0;                        // Layout elements
    QString shape;                          // "rectangle", "round", ...
    double width = 0, height = 0;
    int nx = 0, ny = 0;
    double x0 = 0, y0 = 0, dx = 0, dy = 0;
};

struct Paper
{
    double width = 0, height = 0;
};

QString g_error;

void note(const QString &aText) { std::fprintf(stderr, "label-stocks: %s\n", qPrintable(aText)); }

/// A template length: a number with an optional unit (points when none).
std::optional<double> inches(QStringView aText)
{
    static const QRegularExpression re(QStringLiteral("^\\s*([-+]?[0-9]*\\.?[0-9]*(?:[eE][-+]?[0-9]+)?)\\s*(pt|in|mm|cm|pc)?\\s*$"));
    const auto m = re.match(aText.toString());
    if (!m.hasMatch() || m.captured(1).isEmpty())
        return std::nullopt;
    bool ok = false;
    const double v = m.captured(1).toDouble(&ok);
    if (!ok)
        return std::nullopt;
    const QString unit = m.captured(2);
    if (unit == QLatin1String("in"))
        return v;
    if (unit == QLatin1String("mm"))
        return v / 25.4;
    if (unit == QLatin1String("cm"))
        return v / 2.54;
    if (unit == QLatin1String("pc"))
        return v * 12 / 72;
    return v / 72;
}

double length(const QXmlStreamAttributes &aAttributes, const char *aName, const QString &aWhere)
{
    const QStringView text = aAttributes.value(QLatin1String(aName));
    const auto value = inches(text);
    if (!value) {
        if (g_error.isEmpty())
            g_error = QStringLiteral("%1: %2=\"%3\" is not a length").arg(aWhere, QLatin1String(aName), text.toString());
        return 0;
    }
    return *value;
}

bool readPapers(const QString &aFile, QHash<QString, Paper> &aPapers)
{
    QFile file(aFile);
    if (!file.open(QIODevice::ReadOnly)) {
        note(QStringLiteral("cannot read %1").arg(aFile));
        return false;
    }
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("Paper-size")) {
            const auto a = xml.attributes();
            if (a.value(QLatin1String("width")).isEmpty())
                continue; // a roll: no fixed sheet
            aPapers.insert(a.value(QLatin1String("id")).toString(),
                           {length(a, "width", aFile), length(a, "height", aFile)});
        }
    }
    if (xml.hasError())
        note(QStringLiteral("%1: %2").arg(aFile, xml.errorString()));
    return !xml.hasError();
}

/// Reads the templates of brand "Avery" from one file into aSheets (by part).
bool readTemplates(const QString &aFile, QHash<QString, Sheet> &aSheets)
{
    QFile file(aFile);
    if (!file.open(QIODevice::ReadOnly)) {
        note(QStringLiteral("cannot read %1").arg(aFile));
        return false;
    }
    QXmlStreamReader xml(&file);
    Sheet *sheet = nullptr;
    Sheet ignored;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == QLatin1String("Template"))
            sheet = nullptr;
        if (!xml.isStartElement())
            continue;
        const auto a = xml.attributes();
        const QString where = QStringLiteral("%1 line %2").arg(aFile).arg(xml.lineNumber());
        if (xml.name() == QLatin1String("Template")) {
            if (a.value(QLatin1String("brand")) != QLatin1String("Avery")) {
                sheet = &ignored;
                continue;
            }
            const QString part = a.value(QLatin1String("part")).toString();
            if (aSheets.contains(part))
                note(QStringLiteral("%1: part %2 listed twice; the first is kept").arg(where, part));
            sheet = aSheets.contains(part) ? &ignored : &aSheets[part];
            *sheet = Sheet{};
            sheet->part = part;
            sheet->equiv = a.value(QLatin1String("equiv")).toString();
            sheet->description = a.value(QLatin1String("_description")).toString();
            sheet->paper = a.value(QLatin1String("size")).toString();
            if (a.hasAttribute(QLatin1String("width")))
                sheet->paperWidth = length(a, "width", where);
            if (a.hasAttribute(QLatin1String("height")))
                sheet->paperHeight = length(a, "height", where);
        } else if (sheet && sheet != &ignored && xml.name().startsWith(QLatin1String("Label-"))) {
            ++sheet->labels;
            sheet->shape = xml.name().mid(6).toString();
            if (sheet->shape == QLatin1String("rectangle")) {
                sheet->width = length(a, "width", where);
                sheet->height = length(a, "height", where);
            }
        } else if (sheet && sheet != &ignored && xml.name() == QLatin1String("Layout")) {
            ++sheet->layouts;
            sheet->nx = a.value(QLatin1String("nx")).toInt();
            sheet->ny = a.value(QLatin1String("ny")).toInt();
            sheet->x0 = length(a, "x0", where);
            sheet->y0 = length(a, "y0", where);
            sheet->dx = length(a, "dx", where);
            sheet->dy = length(a, "dy", where);
        }
    }
    if (xml.hasError())
        note(QStringLiteral("%1: %2").arg(aFile, xml.errorString()));
    return !xml.hasError();
}

/// Our kind of label for the templates' description of the sheet.
QString kindFor(const QString &aDescription)
{
    static const QHash<QString, QString> kinds{
        {QStringLiteral("address labels"), QStringLiteral("Address")},
        {QStringLiteral("mailing labels"), QStringLiteral("Address")},
        {QStringLiteral("shipping labels"), QStringLiteral("Shipping")},
        {QStringLiteral("filing labels"), QStringLiteral("File Folder")},
        {QStringLiteral("file folder labels"), QStringLiteral("File Folder")},
        {QStringLiteral("name badge labels"), QStringLiteral("Name Badge")},
        {QStringLiteral("diskette labels"), QStringLiteral("Diskette")},
        {QStringLiteral("full sheet labels"), QStringLiteral("Full Sheet")},
        {QStringLiteral("return address labels"), QStringLiteral("Return Address")},
        {QStringLiteral("video tape face labels"), QStringLiteral("F-Video Face")},
        {QStringLiteral("video tape spine labels"), QStringLiteral("S-Video Spine")},
        {QStringLiteral("tent cards"), QStringLiteral("Tent Card")},
        {QStringLiteral("business cards"), QStringLiteral("Business Card")},
        {QStringLiteral("index cards"), QStringLiteral("Index Card")},
        {QStringLiteral("post cards"), QStringLiteral("Post Card")},
        {QStringLiteral("mini address labels"), QStringLiteral("Mini-Address")},
    };
    return kinds.value(aDescription.toLower());
}

/// The template part for one of our codes: the code without its trailing blank, or, for the
/// video labels ("F-Video Face", "S-Video Spine"), with the short suffix of the face or spine
/// sheet spelt out as the templates do.
const Sheet *findSheet(const QHash<QString, Sheet> &aSheets, const QString &aCode)
{
    QString part = aCode.trimmed();
    if (aSheets.contains(part))
        return &*aSheets.constFind(part);
    static const QRegularExpression suffix(QStringLiteral("^(\\d+)-([FS])$"));
    const auto m = suffix.match(part);
    if (m.hasMatch()) {
        part = m.captured(1) + (m.captured(2) == QLatin1String("F") ? QStringLiteral("-Face") : QStringLiteral("-Spine"));
        if (aSheets.contains(part))
            return &*aSheets.constFind(part);
    }
    return nullptr;
}

/// A number as the table writes it: inches to 1/100000, '.', no trailing zeros.
QString format(double aInches)
{
    QString s = QString::number(std::round(aInches * 100000) / 100000, 'f', 5);
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

double rounded(double aInches) { return std::round(aInches * 100000) / 100000; }

int mm(double aInches) { return ppUnitsToMMThousandths(utInches, axVertical, nullptr, float(aInches)); }

/// One sheet (or one continuous form) as a regular grid, in inches, whichever source gave it.
struct Grid
{
    QString from; // where it came from, for the notes
    QString kind;
    double paperWidth = 0, paperHeight = 0;
    double width = 0, height = 0;
    int nx = 0, ny = 0;
    double x0 = 0, y0 = 0, dx = 0, dy = 0;
    bool continuous = false; // a form of one row; dy is its length
};

/// The grid of the templates' sheet for one of our codes; false with the reason when there is
/// none. aKind gets the templates' kind even when the sheet cannot be used.
bool templateGrid(const QHash<QString, Sheet> &aSheets, const QHash<QString, Paper> &aPapers, const QString &aCode,
                  Grid &aGrid, QString &aKind, QString &aWhy)
{
    const Sheet *found = findSheet(aSheets, aCode);
    if (!found) {
        aWhy = QStringLiteral("not in the templates");
        return false;
    }
    const Sheet *sheet = found;
    for (int hops = 0; !sheet->equiv.isEmpty(); ++hops) {
        if (hops > 8 || !aSheets.contains(sheet->equiv)) {
            aWhy = QStringLiteral("part %1 is the same as %2, which the templates do not list")
                       .arg(sheet->part, sheet->equiv);
            return false;
        }
        sheet = &*aSheets.constFind(sheet->equiv);
    }
    aKind = kindFor(sheet->description);
    const QString from = sheet == found ? sheet->part : QStringLiteral("%1 (as %2)").arg(found->part, sheet->part);
    if (sheet->labels != 1 || sheet->layouts != 1) {
        aWhy = QStringLiteral("%1: %2 label shapes in %3 layouts; one regular grid is needed")
                   .arg(from)
                   .arg(sheet->labels)
                   .arg(sheet->layouts);
        return false;
    }
    if (sheet->shape != QLatin1String("rectangle")) {
        aWhy = QStringLiteral("%1: %2 labels").arg(from, sheet->shape);
        return false;
    }
    if (aKind.isEmpty()) {
        aWhy = QStringLiteral("%1: no kind of ours for \"%2\"").arg(from, sheet->description);
        return false;
    }
    Paper paper{sheet->paperWidth, sheet->paperHeight};
    if (sheet->paper != QLatin1String("Other")) {
        if (!aPapers.contains(sheet->paper)) {
            aWhy = QStringLiteral("%1: unknown paper %2").arg(from, sheet->paper);
            return false;
        }
        paper = aPapers.value(sheet->paper);
    }
    aGrid = Grid{QStringLiteral("glabels %1").arg(from), aKind, paper.width, paper.height, sheet->width, sheet->height,
                 sheet->nx, sheet->ny, sheet->x0, sheet->y0, sheet->dx, sheet->dy};
    return true;
}

/// Our definition string for a grid, or why there is none.
QString definitionFor(const Grid &aGrid, const QString &aCode, QString &aWhy)
{
    const Grid &g = aGrid;
    const QString &from = g.from;
    if (g.nx < 1 || g.ny < 1 || g.width <= 0 || g.height <= 0 || g.paperWidth <= 0 || g.paperHeight <= 0) {
        aWhy = QStringLiteral("%1: incomplete layout").arg(from);
        return {};
    }
    // A one-row (one-column) sheet states no pitch. Where the pitch is a hair below the label's
    // size (the sources' rounding), the pitch wins: it places every further row.
    const double pitchX = rounded(g.nx > 1 ? g.dx : g.width);
    const double pitchY = rounded(g.ny > 1 || g.continuous ? g.dy : g.height);
    const double width = std::min(rounded(g.width), pitchX);
    const double height = std::min(rounded(g.height), pitchY);
    const double spacing = rounded(pitchY - height);
    const double left = rounded(g.x0);
    const double top = rounded(g.y0);
    QStringList positions;
    double lastLeft = left;
    for (int i = 0; i < g.nx && g.nx > 1; ++i) {
        lastLeft = rounded(g.x0 + i * g.dx);
        positions << format(lastLeft);
    }
    if (g.nx > ppMaxLabelColumns) {
        aWhy = QStringLiteral("%1: %2 columns").arg(from).arg(g.nx);
        return {};
    }
    // The margins left over come from the sources' own numbers, before rounding.
    const double rawPitchY = g.ny > 1 || g.continuous ? g.dy : g.height;
    const double rawWidth = std::min(g.width, g.nx > 1 ? g.dx : g.width);
    const double right = std::max(0.0, rounded(g.paperWidth - (g.x0 + (g.nx - 1) * g.dx) - rawWidth));
    // The report places a row only where the label and the gap below it fit above the bottom
    // margin, counting in thousandths of a millimetre: the margin is lowered until every row of
    // the sheet fits after that rounding.
    double bottom = rounded(g.paperHeight - g.y0 - g.ny * rawPitchY);
    const auto rowsFit = [&](double aBottom) {
        return mm(top) + g.ny * (mm(height) + mm(spacing)) <= mm(g.paperHeight) - mm(aBottom);
    };
    while (bottom > 0 && !rowsFit(bottom))
        bottom = rounded(bottom - 0.00001);
    bottom = std::max(bottom, 0.0);
    if (!rowsFit(bottom) || right < 0 || lastLeft + width > g.paperWidth + 0.0001) {
        aWhy = QStringLiteral("%1: the rows with their gaps (%2 x %3 in from %4 in) do not fit the paper")
                   .arg(from, QString::number(g.ny), format(pitchY), format(top));
        return {};
    }
    QStringList items{g.kind,
                      aCode,
                      format(width),
                      format(height),
                      format(g.paperWidth),
                      format(g.paperHeight),
                      format(top),
                      format(bottom),
                      format(left),
                      format(right),
                      QString::number(g.paperWidth > g.paperHeight ? 1 : 0),
                      format(spacing),
                      QString::number(int(utInches)),
                      QString::number(positions.size())};
    items += positions;
    return items.join(QLatin1Char(','));
}

// ---- the second source: LibreOffice's table of label stocks (share/labels/labels.xml)

/// One label stock of labels.xml: its manufacturer set, its name (product code, a blank, what it
/// is) and its measure, in 1/100 mm.
struct OfficeLabel
{
    QString set;
    QString name;
    bool continuous = false;
    double hDist = 0, vDist = 0, width = 0, height = 0, left = 0, upper = 0;
    int cols = 0, rows = 0;
    double pageWidth = 0, pageHeight = 0;
};

/// Reads every label of labels.xml. Its measure is
/// "C|S;hDist;vDist;width;height;left;upper;cols;rows;pageWidth;pageHeight": continuous form or
/// single sheet, the pitch across and down, the label, the first label's corner, the grid and the
/// page (for a continuous form: one row of the form).
bool readOfficeLabels(const QString &aFile, QList<OfficeLabel> &aLabels)
{
    QFile file(aFile);
    if (!file.open(QIODevice::ReadOnly)) {
        note(QStringLiteral("cannot read %1 (it comes with Debian's libreoffice-common)").arg(aFile));
        return false;
    }
    QXmlStreamReader xml(&file);
    QString set;
    OfficeLabel label;
    bool ok = true;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("manufacturer")) {
            set = xml.attributes().value(QLatin1String("name")).toString();
        } else if (xml.name() == QLatin1String("label")) {
            label = OfficeLabel{};
            label.set = set;
        } else if (xml.name() == QLatin1String("name")) {
            label.name = xml.readElementText().trimmed();
        } else if (xml.name() == QLatin1String("measure")) {
            const QString measure = xml.readElementText().trimmed();
            const QStringList f = measure.split(QLatin1Char(';'));
            bool good = f.size() == 11 && (f[0] == QLatin1String("C") || f[0] == QLatin1String("S"));
            double v[10] = {};
            for (int i = 1; good && i < 11; ++i)
                v[i - 1] = f[i].toDouble(&good);
            if (!good) {
                note(QStringLiteral("%1 line %2: measure \"%3\" of %4 is not C|S and ten numbers")
                         .arg(aFile)
                         .arg(xml.lineNumber())
                         .arg(measure, label.name));
                ok = false;
                continue;
            }
            const double k = 1 / 2540.0;
            label.continuous = f[0] == QLatin1String("C");
            label.hDist = v[0] * k;
            label.vDist = v[1] * k;
            label.width = v[2] * k;
            label.height = v[3] * k;
            label.left = v[4] * k;
            label.upper = v[5] * k;
            label.cols = int(v[6]);
            label.rows = int(v[7]);
            label.pageWidth = v[8] * k;
            label.pageHeight = v[9] * k;
            aLabels << label;
        }
    }
    if (xml.hasError()) {
        note(QStringLiteral("%1: %2").arg(aFile, xml.errorString()));
        ok = false;
    }
    return ok;
}

/// The manufacturer sets of labels.xml that hold a set's products, in the order they are asked,
/// and whether its products are continuous forms. A Letter code is looked for only among the
/// Letter stocks, an A4 code only among the A4 ones: the numbers are the maker's per region and
/// mean other products elsewhere. The international dot-matrix forms have no set there.
QStringList officeSetsFor(const TppLabelSet *aSet)
{
    if (aSet == TppAveryStdLaserJetLabels() || aSet == TppAveryStdDotMatrixLabels())
        return {QStringLiteral("Avery Letter Size")};
    if (aSet == TppAveryA4A5LaserJetLabels())
        return {QStringLiteral("Avery A4"), QStringLiteral("Avery A4/Asia")};
    return {};
}

/// Our kind of label for a labels.xml name (after its code), or "" when none fits.
QString officeKindFor(const QString &aName, const TppLabelSet *aSet)
{
    const QString n = aName.toLower();
    const bool standard = aSet == TppAveryStdLaserJetLabels() || aSet == TppAveryStdDotMatrixLabels();
    const auto has = [&n](const char *aWord) { return n.contains(QLatin1String(aWord)); };
    if (has("mtgcreator"))
        return has("divider") ? QStringLiteral("Divider - Mtg.Creator") : QStringLiteral("Portfolio - Mtg.Creator");
    if (has("remove 'em"))
        return QStringLiteral("Remove-Em");
    if (has("index maker") || has("indexmaker") || has("ready index") || has("readyindex") || has("hidden tab") ||
        has("worksaver") || has("index tab") || has("'n tab") || has("titleframes"))
        return QStringLiteral("Tabs");
    if (has("video") && has("face"))
        return standard ? QStringLiteral("F-Video Face") : QStringLiteral("Video Face");
    if (has("video") && has("spine"))
        return standard ? QStringLiteral("S-Video Spine") : QStringLiteral("Video Spine");
    // More telling words first: "Mini Address" is not an address label of the usual size, a
    // "Return Address" label is smaller than an "Address" one.
    static const std::pair<const char *, const char *> words[] = {
        {"mini address", "Mini-Address"},
        {"clear mini", "Mini-Address"},
        {"return address", "Return Address"},
        {"address / shipping", "Shipping"},
        {"address/shipping", "Shipping"},
        {"shipping", "Shipping"},
        {"parcel", "Parcel"},
        {"piggyback", "Address"},
        {"address", "Address"},
        {"fluorescent laser", "Address"},
        {"pastel laser", "Address"},
        {"file folder", "File Folder"},
        {"diskette", "Diskette"},
        {"audio", "Audio Cassette"},
        {"name badge", "Name Badge"},
        {"name tag", "Name Badge"},
        {"full sheet", "Full Sheet"},
        {"tent card", "Tent Card"},
        {"note card", "Note Card"},
        {"id card", "Identification Card"},
        {"rotary", "Rotary Card"},
        {"business card", "Business Card"},
        {"index card", "Index Card"},
        {"post card", "Post Card"},
        {"postcard", "Post Card"},
        {"eurofolio", "Eurofolio"},
        {"lever arch", "Lever Arch"},
        {"ring binder", "Ring Binder"},
        {"35 mm slide", "35MM Slide"},
        {"35mm slide", "35MM Slide"},
        {"data cartridge", "Data Cartridge"},
    };
    for (const auto &[word, kind] : words)
        if (n.contains(QLatin1String(word)))
            return QString::fromLatin1(kind);
    return {};
}

/// The labels.xml name that stands for one of our codes where the two spell a product apart
/// (the maker's tab and index products have names, not numbers).
QString officeAlias(const QString &aCode)
{
    static const QHash<QString, QString> aliases{
        {QStringLiteral("Hidden Tab 5"), QStringLiteral("Hidden Tab 5 Tab")},
        {QStringLiteral("Hidden Tab 8"), QStringLiteral("Hidden Tab 8 Tab")},
        {QStringLiteral("Hidden Tab 10"), QStringLiteral("Hidden Tab 10 Tab")},
        {QStringLiteral("Index Maker 3"), QStringLiteral("Index Maker 3 Tab")},
        {QStringLiteral("Index Maker 5"), QStringLiteral("Index Maker 5 Tab")},
        {QStringLiteral("Index Maker 8"), QStringLiteral("Index Maker 8 Tab")},
        {QStringLiteral("Protect-N Tab 8"), QStringLiteral("Protect 'n Tab - 8 Tab")},
        {QStringLiteral("Ready Index 5"), QStringLiteral("Ready Index 5 Tab")},
        {QStringLiteral("Ready Index 8"), QStringLiteral("Ready Index 8 Tab")},
        {QStringLiteral("Ready Index 10"), QStringLiteral("Ready Index 10 Tab")},
        {QStringLiteral("Ready Index 12"), QStringLiteral("Ready Index 12 Tab")},
        {QStringLiteral("Ready Index 15"), QStringLiteral("Ready Index 15 Tab")},
        {QStringLiteral("Ready Index Spine 1\""), QStringLiteral("Prof. Ready Index Spine Insert 1\"")},
        {QStringLiteral("Ready Index Spine 1.5\""), QStringLiteral("Prof. Ready Index Spine Insert 1 1/2\"")},
        {QStringLiteral("Ready Index Spine 2\""), QStringLiteral("Prof. Ready Index Spine Insert 2\"")},
        {QStringLiteral("Ready Index Spine 3\""), QStringLiteral("Prof. Ready Index Spine Insert 3\"")},
        {QStringLiteral("Self Adhesive Tab 1\""), QStringLiteral("Self Adhesive Index Tab 1\"")},
        {QStringLiteral("Self Adhesive Tab 1.5\""), QStringLiteral("Self Adhesive Index Tab 1 1/2\"")},
        {QStringLiteral("Self Adhesive Tab 2\""), QStringLiteral("Self Adhesive Index Tab 2\"")},
        {QStringLiteral("Title Frame Spine 1\""), QStringLiteral("TitleFrames Spine - 1\"")},
        {QStringLiteral("Title Frame Spine 1.5\""), QStringLiteral("TitleFrames Spine - 1 1/2\"")},
        {QStringLiteral("Work Saver 5"), QStringLiteral("WorkSaver Divider 5 Tabs")},
        {QStringLiteral("Work Saver 8"), QStringLiteral("WorkSaver Divider 8 Tabs")},
        {QStringLiteral("Work Saver Inserts One Third Cut"), QStringLiteral("WorkSaver Inserts 1/3 Cut")},
        {QStringLiteral("Work Saver Inserts One Fifth Cut"), QStringLiteral("WorkSaver Inserts 1/5 Cut")},
    };
    return aliases.value(aCode.trimmed());
}

/// The labels.xml stock for one of our codes within the set's manufacturer sets and printer
/// kind: by an alias; else by the code as the name's first word, where a suffix of ours picks
/// among the stocks of one number ("5199-F" the face, "5836-D" the divider, "L7410-5M_L" the
/// contents sheet), and " - Mini" names the mini sheet of the plain number.
const OfficeLabel *findOfficeLabel(const QList<OfficeLabel> &aLabels, const TppLabelSet *aSet, const QString &aCode)
{
    const QStringList sets = officeSetsFor(aSet);
    const bool continuous = aSet->IsDotMatrix();
    const QString alias = officeAlias(aCode);
    QString number = aCode.trimmed();
    QString mustHold;
    static const QRegularExpression mini(QStringLiteral("^(\\d+) - Mini$"));
    static const QRegularExpression suffix(QStringLiteral("^(\\d+)-([FSDP])$"));
    static const QRegularExpression index(QStringLiteral("^(L741[01]-\\d+)(M_L|M_C|R) - .*$"));
    if (auto m = mini.match(number); m.hasMatch()) {
        number = m.captured(1);
    } else if (auto m = suffix.match(number); m.hasMatch()) {
        number = m.captured(1);
        static const QHash<QString, QString> words{{QStringLiteral("F"), QStringLiteral("face")},
                                                   {QStringLiteral("S"), QStringLiteral("spine")},
                                                   {QStringLiteral("D"), QStringLiteral("divider")},
                                                   {QStringLiteral("P"), QStringLiteral("portfolio")}};
        mustHold = words.value(m.captured(2));
    } else if (auto m = index.match(number); m.hasMatch()) {
        number = m.captured(1);
        mustHold = m.captured(2) == QLatin1String("M_C") ? QStringLiteral("labels") : QStringLiteral("contents");
    }
    for (const QString &set : sets)
        for (const OfficeLabel &label : aLabels) {
            if (label.set != set || label.continuous != continuous)
                continue;
            if (!alias.isEmpty()) {
                if (label.name == alias)
                    return &label;
                continue;
            }
            const QString first = label.name.section(QLatin1Char(' '), 0, 0);
            if (first == number && (mustHold.isEmpty() || label.name.toLower().contains(mustHold)))
                return &label;
        }
    return nullptr;
}

/// The grid of the labels.xml stock for one of our codes; false with the reason when there is
/// none. aKind gets the stock's kind even when its layout cannot be used.
bool officeGrid(const QList<OfficeLabel> &aLabels, const TppLabelSet *aSet, const QString &aCode, Grid &aGrid,
                QString &aKind, QString &aWhy)
{
    const OfficeLabel *label = findOfficeLabel(aLabels, aSet, aCode);
    if (!label) {
        aWhy = QStringLiteral("not in labels.xml");
        return false;
    }
    const QString from = QStringLiteral("labels.xml \"%1\" (%2)").arg(label->name, label->set);
    aKind = officeKindFor(label->name, aSet);
    if (aKind.isEmpty()) {
        aWhy = QStringLiteral("%1: no kind of ours for it").arg(from);
        return false;
    }
    // A pitch of 0 (or one below the label) is given for a single column or row.
    aGrid = Grid{from,
                 aKind,
                 label->pageWidth,
                 label->pageHeight,
                 label->width,
                 label->height,
                 label->cols,
                 label->rows,
                 label->left,
                 label->upper,
                 label->cols > 1 ? label->hDist : label->width,
                 label->rows > 1 || label->continuous ? label->vDist : label->height};
    // A continuous form is one row of labels per form: the pitch down is the form's length.
    aGrid.continuous = label->continuous;
    return true;
}

/// The numbers of two definition strings agree to half a millimetre: closer than that, the two
/// sources only round apart (points against 1/100 mm).
bool sameNumbers(const QString &aOne, const QString &aOther)
{
    const QStringList a = aOne.split(QLatin1Char(',')), b = aOther.split(QLatin1Char(','));
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 2; i < a.size(); ++i)
        if (std::abs(a[i].toDouble() - b[i].toDouble()) > 0.5 / 25.4)
            return false;
    return true;
}

QString cString(const QString &aText)
{
    QString s = aText;
    s.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

/// The definitions the product itself gives: kept as they are whatever the templates say.
bool isGiven(const TppLabelSet *aSet, int aIndex)
{
    struct Given
    {
        const TppLabelSet *set;
        int index;
    };
    const Given given[] = {{TppAveryStdLaserJetLabels(), 0},   {TppAveryStdLaserJetLabels(), 33},
                           {TppAveryStdLaserJetLabels(), 34},  {TppAveryStdDotMatrixLabels(), 0},
                           {TppAveryStdDotMatrixLabels(), 36}, {TppAveryA4A5LaserJetLabels(), 60},
                           {TppAveryUKDotMatrixLabels(), 0},   {TppAveryFranceDotMatrixLabels(), 0}};
    for (const Given &g : given)
        if (g.set == aSet && g.index == aIndex)
            return true;
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    const char *usage = "usage: label-stocks [--update FILE] [TEMPLATEDIR [LABELSXML]]\n";
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    QString update;
    if (args.value(0) == QLatin1String("--update")) {
        if (args.size() < 2) {
            std::fputs(usage, stderr);
            return 2;
        }
        update = args.at(1);
        args = args.mid(2);
    }
    if (args.size() > 2) {
        std::fputs(usage, stderr);
        return 2;
    }
    const QDir dir(args.value(0, QStringLiteral("/usr/share/libglabels-3.0/templates")));
    const QString officeFile = args.value(1, QStringLiteral("/usr/lib/libreoffice/share/labels/labels.xml"));
    QHash<QString, Paper> papers;
    QHash<QString, Sheet> sheets;
    bool ok = readPapers(dir.filePath(QStringLiteral("paper-sizes.xml")), papers);
    const QStringList files = dir.entryList({QStringLiteral("*-templates.xml")}, QDir::Files, QDir::Name);
    for (const QString &name : files)
        ok = readTemplates(dir.filePath(name), sheets) && ok;
    if (!g_error.isEmpty()) {
        note(g_error);
        ok = false;
    }
    if (!ok || files.isEmpty()) {
        note(QStringLiteral("no usable templates in %1 (they come with Debian's glabels-data)").arg(dir.path()));
        return 1;
    }
    QList<OfficeLabel> officeLabels;
    if (!readOfficeLabels(officeFile, officeLabels) || officeLabels.isEmpty()) {
        note(QStringLiteral("no usable label stocks in %1").arg(officeFile));
        return 1;
    }

    const TppLabelSet *sets[] = {TppAveryStdLaserJetLabels(), TppAveryStdDotMatrixLabels(),
                                 TppAveryA4A5LaserJetLabels(), TppAveryUKDotMatrixLabels(),
                                 TppAveryFranceDotMatrixLabels()};
    QStringList table;
    for (const TppLabelSet *set : sets) {
        table << QStringLiteral("    // %1: %2").arg(set->ClassName()).arg(set->GetCount());
        int known = 0, fromOffice = 0;
        for (int i = 0; i < set->GetCount(); ++i) {
            const QString code = set->GetCode(i);
            // The templates first; labels.xml where they have no usable sheet. Where both give
            // one, the templates' figures stay and a disagreement is noted.
            Grid grid;
            QString templateKind, templateWhy;
            QString sourced;
            if (templateGrid(sheets, papers, code, grid, templateKind, templateWhy))
                sourced = definitionFor(grid, code, templateWhy);
            QString officeKind, officeWhy, officeSourced;
            if (officeGrid(officeLabels, set, code, grid, officeKind, officeWhy))
                officeSourced = definitionFor(grid, code, officeWhy);
            if (!sourced.isEmpty() && !officeSourced.isEmpty() && !sameNumbers(sourced, officeSourced))
                note(QStringLiteral("%1: the sources disagree; glabels %2 is kept, %3 has %4")
                         .arg(code, sourced, grid.from, officeSourced));
            const bool byOffice = sourced.isEmpty() && !officeSourced.isEmpty();
            if (byOffice)
                sourced = officeSourced;
            QString definition = sourced;
            QString kind = !templateKind.isEmpty() ? templateKind : officeKind;
            if (isGiven(set, i)) {
                definition = set->GetDefinition(i);
                kind = definition.section(QLatin1Char(','), 0, 0);
                if (sourced.isEmpty())
                    note(QStringLiteral("%1 (given): no source has a sheet for it (%2; %3)").arg(code, templateWhy, officeWhy));
                else if (!sameNumbers(sourced, definition))
                    note(QStringLiteral("%1 (given): kept; %2 says %3").arg(code, byOffice ? QStringLiteral("labels.xml") : QStringLiteral("glabels"), sourced));
            } else if (sourced.isEmpty()) {
                note(QStringLiteral("%1: unknown (%2; %3)").arg(code, templateWhy, officeWhy));
            } else {
                kind = sourced.section(QLatin1Char(','), 0, 0);
                fromOffice += byOffice ? 1 : 0;
            }
            known += definition.isEmpty() ? 0 : 1;
            if (update.isEmpty())
                std::printf("%s\t%s\n", qPrintable(code), qPrintable(definition.isEmpty() ? QStringLiteral("unknown") : definition));
            table << QStringLiteral("    {%1, %2, %3},")
                         .arg(cString(code), kind.isEmpty() ? QStringLiteral("nullptr") : cString(kind),
                              definition.isEmpty() ? QStringLiteral("nullptr") : cString(definition));
        }
        note(QStringLiteral("%1: %2 of %3 known, %4 of them from labels.xml")
                 .arg(set->ClassName())
                 .arg(known)
                 .arg(set->GetCount())
                 .arg(fromOffice));
    }
    if (update.isEmpty())
        return 0;

    QFile in(update);
    if (!in.open(QIODevice::ReadOnly)) {
        note(QStringLiteral("cannot read %1").arg(update));
        return 1;
    }
    QString text = QString::fromUtf8(in.readAll());
    in.close();
    const QString begin = QStringLiteral("    // BEGIN label-stocks table\n");
    const QString end = QStringLiteral("    // END label-stocks table\n");
    const qsizetype from = text.indexOf(begin);
    const qsizetype to = text.indexOf(end);
    if (from < 0 || to < from) {
        note(QStringLiteral("%1 has no generated table between its markers").arg(update));
        return 1;
    }
    text.replace(from + begin.size(), to - from - begin.size(), table.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    QSaveFile out(update);
    if (!out.open(QIODevice::WriteOnly) || out.write(text.toUtf8()) < 0 || !out.commit()) {
        note(QStringLiteral("cannot write %1").arg(update));
        return 1;
    }
    return 0;
}
