// tools/label-stocks/main.cpp
// Carries the sheet measurements of the label maker's products over from the glabels-data label
// templates (XML files of label stock facts: paper, label size, rows and columns, by product code)
// into our definition strings:
//   label-stocks [TEMPLATEDIR]                  one line per listed product: code TAB definition,
//                                               or code TAB "unknown"
//   label-stocks --update FILE [TEMPLATEDIR]    rewrites the generated stock table in FILE
//                                               (dialogs/ppLabelDef.cpp) between its markers
// TEMPLATEDIR defaults to /usr/share/libglabels-3.0/templates. Notes on products the templates
// know but that cannot be used (an irregular sheet, a shape other than a rectangle, a pitch the
// report cannot reproduce) and on the product's own definitions go to stderr.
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

/// Our definition string for a sheet of the templates, or why there is none.
QString definitionFor(const QHash<QString, Sheet> &aSheets, const QHash<QString, Paper> &aPapers,
                      const QString &aCode, QString &aWhy)
{
    const Sheet *found = findSheet(aSheets, aCode);
    if (!found) {
        aWhy = QStringLiteral("not in the templates");
        return {};
    }
    const Sheet *sheet = found;
    for (int hops = 0; !sheet->equiv.isEmpty(); ++hops) {
        if (hops > 8 || !aSheets.contains(sheet->equiv)) {
            aWhy = QStringLiteral("part %1 is the same as %2, which the templates do not list")
                       .arg(sheet->part, sheet->equiv);
            return {};
        }
        sheet = &*aSheets.constFind(sheet->equiv);
    }
    const QString from = sheet == found ? sheet->part : QStringLiteral("%1 (as %2)").arg(found->part, sheet->part);
    if (sheet->labels != 1 || sheet->layouts != 1) {
        aWhy = QStringLiteral("%1: %2 label shapes in %3 layouts; one regular grid is needed")
                   .arg(from)
                   .arg(sheet->labels)
                   .arg(sheet->layouts);
        return {};
    }
    if (sheet->shape != QLatin1String("rectangle")) {
        aWhy = QStringLiteral("%1: %2 labels").arg(from, sheet->shape);
        return {};
    }
    const QString kind = kindFor(sheet->description);
    if (kind.isEmpty()) {
        aWhy = QStringLiteral("%1: no kind of ours for \"%2\"").arg(from, sheet->description);
        return {};
    }
    Paper paper{sheet->paperWidth, sheet->paperHeight};
    if (sheet->paper != QLatin1String("Other")) {
        if (!aPapers.contains(sheet->paper)) {
            aWhy = QStringLiteral("%1: unknown paper %2").arg(from, sheet->paper);
            return {};
        }
        paper = aPapers.value(sheet->paper);
    }
    if (sheet->nx < 1 || sheet->ny < 1 || sheet->width <= 0 || sheet->height <= 0 || paper.width <= 0 ||
        paper.height <= 0) {
        aWhy = QStringLiteral("%1: incomplete layout").arg(from);
        return {};
    }
    // A one-row (one-column) sheet states no pitch. Where the pitch is a hair below the label's
    // size (the templates' rounding), the pitch wins: it places every further row.
    const double pitchX = rounded(sheet->nx > 1 ? sheet->dx : sheet->width);
    const double pitchY = rounded(sheet->ny > 1 ? sheet->dy : sheet->height);
    const double width = std::min(rounded(sheet->width), pitchX);
    const double height = std::min(rounded(sheet->height), pitchY);
    const double spacing = rounded(pitchY - height);
    const double left = rounded(sheet->x0);
    const double top = rounded(sheet->y0);
    QStringList positions;
    double lastLeft = left;
    for (int i = 0; i < sheet->nx && sheet->nx > 1; ++i) {
        lastLeft = rounded(sheet->x0 + i * sheet->dx);
        positions << format(lastLeft);
    }
    if (sheet->nx > ppMaxLabelColumns) {
        aWhy = QStringLiteral("%1: %2 columns").arg(from).arg(sheet->nx);
        return {};
    }
    // The margins left over come from the templates' own numbers, before rounding.
    const double rawPitchY = sheet->ny > 1 ? sheet->dy : sheet->height;
    const double rawWidth = std::min(sheet->width, sheet->nx > 1 ? sheet->dx : sheet->width);
    const double right = std::max(0.0, rounded(paper.width - (sheet->x0 + (sheet->nx - 1) * sheet->dx) - rawWidth));
    // The report places a row only where the label and the gap below it fit above the bottom
    // margin, counting in thousandths of a millimetre: the margin is lowered until every row of
    // the sheet fits after that rounding.
    double bottom = rounded(paper.height - sheet->y0 - sheet->ny * rawPitchY);
    const auto rowsFit = [&](double aBottom) {
        return mm(top) + sheet->ny * (mm(height) + mm(spacing)) <= mm(paper.height) - mm(aBottom);
    };
    while (bottom > 0 && !rowsFit(bottom))
        bottom = rounded(bottom - 0.00001);
    bottom = std::max(bottom, 0.0);
    if (!rowsFit(bottom) || right < 0 || lastLeft + width > paper.width + 0.0001) {
        aWhy = QStringLiteral("%1: the rows with their gaps (%2 x %3 in from %4 in) do not fit the paper")
                   .arg(from, QString::number(sheet->ny), format(pitchY), format(top));
        return {};
    }
    QStringList items{kind,
                      aCode,
                      format(width),
                      format(height),
                      format(paper.width),
                      format(paper.height),
                      format(top),
                      format(bottom),
                      format(left),
                      format(right),
                      QString::number(paper.width > paper.height ? 1 : 0),
                      format(spacing),
                      QString::number(int(utInches)),
                      QString::number(positions.size())};
    items += positions;
    return items.join(QLatin1Char(','));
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
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    QString update;
    if (args.value(0) == QLatin1String("--update")) {
        if (args.size() < 2) {
            std::fputs("usage: label-stocks [--update FILE] [TEMPLATEDIR]\n", stderr);
            return 2;
        }
        update = args.at(1);
        args = args.mid(2);
    }
    if (args.size() > 1) {
        std::fputs("usage: label-stocks [--update FILE] [TEMPLATEDIR]\n", stderr);
        return 2;
    }
    const QDir dir(args.value(0, QStringLiteral("/usr/share/libglabels-3.0/templates")));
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
        note(QStringLiteral("no usable templates in %1").arg(dir.path()));
        return 1;
    }

    const TppLabelSet *sets[] = {TppAveryStdLaserJetLabels(), TppAveryStdDotMatrixLabels(),
                                 TppAveryA4A5LaserJetLabels(), TppAveryUKDotMatrixLabels(),
                                 TppAveryFranceDotMatrixLabels()};
    QStringList table;
    for (const TppLabelSet *set : sets) {
        table << QStringLiteral("    // %1: %2").arg(set->ClassName()).arg(set->GetCount());
        int known = 0;
        for (int i = 0; i < set->GetCount(); ++i) {
            const QString code = set->GetCode(i);
            QString why;
            const QString sourced = definitionFor(sheets, papers, code, why);
            QString definition = sourced;
            if (isGiven(set, i)) {
                definition = set->GetDefinition(i);
                if (sourced.isEmpty())
                    note(QStringLiteral("%1 (given): the templates have no sheet for it (%2)").arg(code, why));
                else if (sourced != definition)
                    note(QStringLiteral("%1 (given): the templates say %2").arg(code, sourced));
            } else if (sourced.isEmpty() && why != QLatin1String("not in the templates")) {
                note(why);
            }
            known += definition.isEmpty() ? 0 : 1;
            if (update.isEmpty())
                std::printf("%s\t%s\n", qPrintable(code), qPrintable(definition.isEmpty() ? QStringLiteral("unknown") : definition));
            table << QStringLiteral("    {%1, %2},").arg(cString(code), definition.isEmpty() ? QStringLiteral("nullptr")
                                                                                            : cString(definition));
        }
        note(QStringLiteral("%1: %2 of %3 known").arg(set->ClassName()).arg(known).arg(set->GetCount()));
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
