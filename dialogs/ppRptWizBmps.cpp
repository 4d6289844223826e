// dialogs/ppRptWizBmps.cpp
#include "dialogs/ppRptWizBmps.h"

#include "platform/vcl/Canvas.h"

#include <functional>
#include <memory>

using vcl::TColor;

namespace {

// The system's button shadow colour.
constexpr TColor clBtnShadow{int32_t(0x80000010)};

// Lines, fills and texts of the pictures on one canvas.
struct Pen
{
    // The canvas is borrowed: a Pen is made for one Draw call and frees nothing. Font and brush
    // live on the canvas rather than in the Pen, so they carry over from one call to the next.
    vcl::Canvas *c;

    void line(int x1, int y1, int x2, int y2, TColor color) const { ppMetaDrawLine(c, x1, y1, x2, y2, color); }
    void fill(int x1, int y1, int x2, int y2, TColor color) const { ppMetaFillRect(c, x1, y1, x2, y2, color); }
    void frame(int x1, int y1, int x2, int y2, TColor color) const { ppMetaFrameRect(c, x1, y1, x2, y2, color); }
    void font(const QString &name, int size, TColor color, bool bold = false, bool italic = false) const
    {
        // The font is needed only until setFont below has run. The deleter calls free(), the way
        // objects from vcl::make are released in this file, so ownership stays here and the canvas
        // gets a plain pointer.
        std::unique_ptr<vcl::Font, void (*)(vcl::Font *)> f(vcl::make<vcl::Font>(), [](vcl::Font *p) { p->free(); });
        f->setName(name);
        f->setSize(size);
        f->setColor(color);
        vcl::TFontStyles style;
        if (bold)
            style += vcl::fsBold;
        if (italic)
            style += vcl::fsItalic;
        f->setStyle(style);
        c->setFont(f.get());
    }
    // The font stays selected until the next font call. A step must therefore switch from bold
    // headings to plain text before it writes its data rows.
    void small(int size, TColor color, bool bold = false) const { font(QStringLiteral("SMALL FONTS"), size, color, bold); }
    void text(int x, int y, const QString &s, TColor brush = vcl::clWhite) const
    {
        // The brush is set for each text, so the result doesn't depend on what an earlier fill
        // left behind. A text on a coloured ground needs that colour passed in, as the style
        // picture does with TitleColor.
        c->brush().style = vcl::bsSolid;
        c->brush().color = brush;
        ppMetaTextOut(c, x, y, s);
    }
    void right(int x, int y, const QString &s) const
    {
        c->brush().style = vcl::bsSolid;
        c->brush().color = vcl::clWhite;
        ppMetaAlignedTextOut(c, x, y, s, 1);
    }
    void column(int x, int y0, int step, const QStringList &texts) const
    {
        // Rows are evenly spaced, unlike those of rows(): y0 = 53 and step = 11 give 53, 64, 75
        // and 86.
        for (int i = 0; i < texts.size(); ++i)
            text(x, y0 + i * step, texts[i]);
    }
};

QStringList L(std::initializer_list<const char *> items)
{
    QStringList list;
    for (const char *s : items)
        list << QString::fromLatin1(s);
    return list;
}

// Text tops of the eleven data rows. The step is 11 except from 97 to 107, where it is 10, so the
// rows can't be computed from a single step. The cell frames in block() follow the same uneven
// spacing.
const int kRows[] = {64, 75, 86, 97, 107, 118, 129, 140, 151, 162, 173};

void rows(const Pen &p, int x, const QStringList &texts)
{
    // The limit 11 is the length of kRows and must change with it. Longer lists are cut off there,
    // and shorter ones leave the lower rows empty.
    for (int i = 0; i < texts.size() && i < 11; ++i)
        p.text(x, kRows[i], texts[i]);
}

// Runs parallel to states(): entries with the same index form one row, such as El Paso and TX at
// index 6. Both lists need the same length and order.
QStringList cities() { return L({"Sarasota", "Tampa", "San Jose", "Phoenix", "Dallas", "Atlanta", "El Paso", "Charlotte", "Miami", "Columbia", "Lexington"}); }
QStringList states() { return L({"FL", "FL", "CA", "AZ", "TX", "GA", "TX", "NC", "FL", "SC", "VA"}); }

// A picture assembled from drawing steps, parents first.
class Layered : public TppMetaBitmap
{
public:
    // The steps are stored by value and run later in Draw, so a lambda passed here must capture
    // what it needs by value. The size is set before the picture is painted.
    Layered(int w, int h, TColor background, std::vector<std::function<void(const Pen &)>> steps)
        : m_steps(std::move(steps))
    {
        SetSize(w, h);
        SetBackgroundColor(background);
    }
    void Draw(vcl::Canvas *aCanvas) override
    {
        const Pen p{aCanvas};
        // The order of the steps matters twice: later steps paint over earlier ones, and each
        // starts with the font and brush the previous one left on the shared canvas.
        for (auto &step : m_steps)
            step(p);
    }

private:
    std::vector<std::function<void(const Pen &)>> m_steps;
};

QImage paint(TppMetaBitmap &aPicture)
{
    // The image is returned by value, so it outlives the picture, which is a local object in each
    // caller.
    QImage image;
    aPicture.PaintTo(&image);
    return image;
}

void pageCorner(const Pen &p)
{
    // The coordinates assume a picture of 225 by 201. The white page starts at (40, 15) and runs
    // to the bottom edge, so it looks cut off, while the background stays visible as a strip on
    // the left and at the top.
    p.line(0, 0, 0, 200, vcl::clBlack);
    p.line(0, 0, 201, 0, vcl::clBlack);
    p.fill(40, 15, 224, 201, vcl::clWhite);
}

// ---- layouts

void layoutBase(const Pen &p)
{
    // The page has to come first because its white fill would cover the title. The silver bold
    // font is still selected afterwards, so the layout steps choose their own before they write.
    pageCorner(p);
    p.small(7, vcl::clSilver, true);
    p.text(49, 27, QStringLiteral("Customers"));
}

void heads(const Pen &p)
{
    // The bold font remains selected on return, so callers switch to the plain one for the data.
    // The x positions fit the data columns, which start at the same x or up to two pixels further
    // right.
    p.small(5, vcl::clBlack, true);
    p.text(50, 52, QStringLiteral("COMPANY"));
    p.text(97, 52, QStringLiteral("REGION"));
    p.text(138, 52, QStringLiteral("CITY"));
    p.text(173, 52, QStringLiteral("STATE"));
}

void standard(const Pen &p)
{
    p.line(48, 22, 221, 22, vcl::clSilver);
    heads(p);
    p.line(50, 48, 198, 48, vcl::clBlack);
    p.line(50, 59, 198, 59, vcl::clBlack);
}

void stepped(const Pen &p)
{
    // Each group value takes a row of its own and its details start on the next one: Action Club
    // at 64, Southeast at 75, then the cities at 86 and 96. The gaps before 119 and 152 hold the
    // next region's name.
    p.small(5, vcl::clBlack);
    p.text(50, 64, QStringLiteral("Action Club"));
    p.text(97, 75, QStringLiteral("Southeast"));
    p.text(97, 108, QStringLiteral("Southwest"));
    p.text(97, 142, QStringLiteral("South"));
    const int ys[] = {86, 96, 119, 129, 152, 162, 172};
    const QStringList c = L({"Sarasota", "Tampa", "San Jose", "Phoenix", "Dallas", "Atlanta", "Charlotte"});
    const QStringList s = L({"FL", "FL", "CA", "AZ", "TX", "GA", "NC"});
    // The bound 7 is the length of ys, c and s, which are read in parallel. An added row needs an
    // entry in all three and a new bound.
    for (int i = 0; i < 7; ++i) {
        p.text(139, ys[i], c[i]);
        p.text(175, ys[i], s[i]);
    }
}

void block(const Pen &p)
{
    // Here a group value shares the row of its first detail: Southeast and Sarasota both stand at
    // 64, and Southwest at 86 is level with San Jose. The group texts must therefore use values
    // from kRows.
    p.small(5, vcl::clBlack);
    p.text(52, 64, QStringLiteral("Action Club"));
    p.text(52, 140, QStringLiteral("Action Diver"));
    p.text(97, 64, QStringLiteral("Southeast"));
    p.text(97, 86, QStringLiteral("Southwest"));
    p.text(97, 107, QStringLiteral("South"));
    p.text(97, 140, QStringLiteral("Southeast"));
    rows(p, 139, cities());
    rows(p, 175, states());
    p.line(135, 61, 135, 181, vcl::clSilver);
    p.line(173, 61, 173, 181, vcl::clSilver);
    // One frame per cell or row, its top 3 pixels above the text, so the row at 64 gets 61 to 72.
    // Rows that open a region start at x = 94 to box its name too, the others at 135. The frames
    // span city and state together, so the line at 173 divides them.
    const int frames[][4] = {{50, 61, 94, 72},    {50, 137, 94, 148},   {94, 61, 200, 72},    {94, 83, 200, 94},
                             {94, 104, 200, 115}, {94, 137, 200, 148},  {135, 72, 200, 83},   {135, 94, 200, 104},
                             {135, 115, 200, 126}, {135, 126, 200, 137}, {135, 148, 200, 159}, {135, 159, 200, 170},
                             {135, 170, 200, 181}};
    for (const auto &f : frames)
        p.frame(f[0], f[1], f[2], f[3], vcl::clSilver);
}

void tabular(const Pen &p)
{
    heads(p);
    p.line(50, 59, 198, 59, vcl::clBlack);
    p.small(5, vcl::clBlack);
    // Group values are repeated on every row here, so both lists have eleven entries that match
    // cities() and states() by index. Only the rule below the headings is drawn, where standard()
    // also has one above them.
    rows(p, 52, L({"Action Club", "Action Club", "Action Club", "Action Club", "Action Club", "Action Club", "Action Club",
                   "Action Diver", "Action Diver", "Action Diver", "Action Diver"}));
    rows(p, 97, L({"Southeast", "Southeast", "Southwest", "Southwest", "South", "South", "South", "Southeast", "Southeast",
                   "Southeast", "Southeast"}));
    rows(p, 139, cities());
    rows(p, 175, states());
}

void vertical(const Pen &p)
{
    const int tops[] = {53, 100, 147};
    const QStringList c = L({"Sarasota", "Tampa", "Charlotte"});
    const QStringList s = L({"FL", "FL", "NC"});
    // One block per record. Its four lines take 44 pixels and the tops are 47 apart, which leaves
    // 3 for the rule at top - 3. The font changes twice in each pass because the captions are bold
    // and the values are not.
    for (int r = 0; r < 3; ++r) {
        const int top = tops[r];
        p.line(50, top - 3, 159, top - 3, vcl::clBlack);
        p.small(5, vcl::clBlack, true);
        p.column(50, top, 11, L({"COMPANY", "REGION", "CITY", "STATE"}));
        p.small(5, vcl::clBlack);
        p.column(101, top, 11, QStringList{QStringLiteral("Action Club"), QStringLiteral("Southeast"), c[r], s[r]});
    }
}

// The table of the Align Left and Outline pictures; dx moves it right.
void salesTable(const Pen &p, int headX[3], int locationX, int feetRight, int amountRight)
{
    // All x positions come from the caller, while the y positions are fixed. outline() passes each
    // x 35 greater than alignLeft() does, for example 89 instead of 54, so the table moves as a
    // whole.
    p.small(5, vcl::clBlack, true);
    p.text(headX[0], 102, QStringLiteral("LOCATION"));
    p.text(headX[1], 102, QStringLiteral("SQ. FT"));
    p.text(headX[2], 102, QStringLiteral("SALES"));
    p.small(5, vcl::clBlack);
    const QStringList locations = L({"Kingsley", "Broadway", "Coats", "Parmer", "McKinnon", "Main", "Frontenac"});
    const QStringList feet = L({"5,000", "7,000", "4,000", "6,000", "7,500", "3,000", "4,500"});
    const QStringList amounts = L({"$20,000", "$17,000", "$10,000", "$8,000", "$23,000", "$34,000", "$12,000"});
    // The bound 7 must match the three lists, which are read in parallel. The rows start at 114,
    // 125 and so on to 180; the rules in alignLeft2() and outline2() lie 7 pixels below these
    // tops, at 121 to 187.
    for (int i = 0; i < 7; ++i) {
        const int y = 114 + 11 * i;
        p.text(locationX, y, locations[i]);
        p.right(feetRight, y, feet[i]);
        p.right(amountRight, y, amounts[i]);
    }
}

void alignLeft(const Pen &p)
{
    // The three group levels share the left edge 52, which is what sets this layout apart from
    // outline(). The step holds what both variants have in common, and each variant then adds only
    // its lines.
    p.small(6, vcl::clGray, true);
    p.text(52, 62, QStringLiteral("Action Club"));
    p.text(52, 75, QStringLiteral("Southeast"));
    p.small(6, vcl::clBlack, true);
    p.text(52, 88, QStringLiteral("Sarasota"));
    int headX[3] = {54, 109, 144};
    salesTable(p, headX, 54, 133, 169);
}

void alignLeft1(const Pen &p)
{
    // Two pairs of lines, one above and one below the title. The pair at 100 and 109 further down
    // encloses the table headings written at 102.
    for (int y : {22, 24, 43, 45})
        p.line(48, y, 221, y, vcl::clSilver);
    p.line(50, 70, 221, 70, vcl::clGray);
    p.line(53, 100, 171, 100, vcl::clBlack);
    p.line(53, 109, 171, 109, vcl::clBlack);
}

void grayBox(const Pen &p)
{
    // Only the top, bottom and left sides are drawn, so the box stays open towards the right edge
    // of the page.
    p.line(50, 59, 221, 59, vcl::clGray);
    p.line(50, 70, 221, 70, vcl::clGray);
    p.line(50, 59, 50, 70, vcl::clGray);
}

void alignLeft2(const Pen &p)
{
    p.line(48, 22, 221, 22, vcl::clSilver);
    p.line(48, 43, 221, 43, vcl::clSilver);
    grayBox(p);
    p.line(53, 86, 221, 86, vcl::clGray);
    // The first line, at 109, closes the headings; the other seven each underline one row of
    // salesTable(). A change to its row step has to be repeated here and in outline2().
    for (int y : {109, 121, 132, 143, 154, 165, 176, 187})
        p.line(53, y, 171, y, vcl::clSilver);
}

void outline(const Pen &p)
{
    p.line(48, 22, 221, 22, vcl::clSilver);
    p.line(48, 45, 221, 45, vcl::clSilver);
    p.line(50, 70, 222, 70, vcl::clGray);
    // Each group level is indented further than the one above, 52, 61 and 71, and the table
    // follows at 89.
    p.small(6, vcl::clGray, true);
    p.text(52, 62, QStringLiteral("Action Club"));
    p.text(61, 75, QStringLiteral("Southeast"));
    p.small(6, vcl::clBlack, true);
    p.text(71, 88, QStringLiteral("Sarasota"));
    int headX[3] = {89, 144, 179};
    salesTable(p, headX, 89, 168, 204);
}

void outline1(const Pen &p)
{
    // These lines lie inside the pair outline() has drawn at 22 and 45, which doubles the rules
    // around the title. outline2() leaves that pair single.
    p.line(48, 24, 221, 24, vcl::clSilver);
    p.line(48, 43, 221, 43, vcl::clSilver);
    p.line(88, 99, 206, 99, vcl::clBlack);
    p.line(88, 109, 206, 109, vcl::clBlack);
}

void outline2(const Pen &p)
{
    grayBox(p);
    // Starts at 71, the indent of the third group level, where alignLeft2() starts at 53. The row
    // rules below are moved by 35, like the table itself.
    p.line(71, 86, 221, 86, vcl::clGray);
    for (int y : {109, 121, 132, 143, 154, 165, 176, 187})
        p.line(88, y, 206, y, vcl::clSilver);
}

} // namespace

// ---- page corner and styles

TppPageCornerBitmap::TppPageCornerBitmap()
{
    // pageCorner() relies on this size, and ppLayoutBitmap() repeats it together with the
    // background for the layout pictures.
    SetSize(225, 201);
    SetBackgroundColor(clBtnShadow);
}

void TppPageCornerBitmap::Draw(vcl::Canvas *aCanvas) { pageCorner(Pen{aCanvas}); }

TppStyleBitmap::TppStyleBitmap()
{
    // The picture owns these three fonts and frees them in its destructor. Callers change their
    // properties and leave the pointers alone; a replaced pointer would leak the old font and hand
    // the new one to the destructor.
    TitleFont = vcl::make<vcl::Font>();
    HeaderFont = vcl::make<vcl::Font>();
    DetailFont = vcl::make<vcl::Font>();
}

TppStyleBitmap::~TppStyleBitmap()
{
    TitleFont->free();
    HeaderFont->free();
    DetailFont->free();
}

void TppStyleBitmap::Draw(vcl::Canvas *aCanvas)
{
    // The page comes first because its white fill would erase the rest. The miniature follows,
    // then the inset that covers part of it, and last the text in the three style fonts.
    TppPageCornerBitmap::Draw(aCanvas);
    const Pen p{aCanvas};
    // The miniature report.
    p.small(7, TitleFont->color(), true);
    p.text(49, 29, QStringLiteral("Customers"));
    // Each rule changes from black to silver at x = 132, the right side of the dotted outline
    // drawn further down. What the inset magnifies appears dark and the rest pale, which is also
    // why only the row at 64 has black data.
    for (int y : {25, 26}) {
        p.line(48, y, 132, y, vcl::clBlack);
        p.line(133, y, 196, y, vcl::clSilver);
    }
    for (int y : {49, 59}) {
        p.line(50, y, 132, y, vcl::clBlack);
        p.line(133, y, 198, y, vcl::clSilver);
    }
    p.small(5, vcl::clBlack, true);
    p.text(50, 52, QStringLiteral("COMPANY"));
    p.text(97, 52, QStringLiteral("REGION"));
    p.small(5, vcl::clSilver, true);
    p.text(138, 52, QStringLiteral("CITY"));
    p.text(173, 52, QStringLiteral("STATE"));
    p.small(5, vcl::clBlack);
    p.text(50, 64, QStringLiteral("Action Club"));
    p.text(97, 64, QStringLiteral("Southeast"));
    p.small(5, vcl::clSilver);
    p.text(50, 75, QStringLiteral("Action Club"));
    p.text(97, 75, QStringLiteral("Southeast"));
    p.text(139, 64, QStringLiteral("Sarasota"));
    p.text(139, 75, QStringLiteral("Tampa"));
    const QStringList s = states();
    // The states run down all eleven rows because x = 175 lies to the right of the inset. The
    // cities stop after two, as the third would start at y = 86, under the inset.
    for (int i = 0; i < s.size(); ++i)
        p.text(175, 64 + 11 * i, s[i]);
    // The magnified inset.
    p.fill(14, 91, 159, 192, vcl::clBlack);
    // Frame and white area are painted over the black fill, which starts further right and lower.
    // Only its 3-pixel overhang on the right and at the bottom stays visible, as a shadow.
    p.frame(9, 85, 156, 189, vcl::clBlack);
    p.fill(10, 86, 155, 188, vcl::clWhite);
    if (ShowBar) {
        // A width of 0 means a single line at y = 92, not an absent bar; ShowBar alone decides
        // that. A width of 3 fills the band from 89 to 92.
        if (BarWidth > 0)
            p.fill(12, 89, 153, 89 + BarWidth, BarColor);
        else
            p.line(12, 92, 153, 92, BarColor);
    }
    // The dotted outline on the miniature and its rays to the inset.
    for (int x = 43; x <= 132; x += 2) {
        // Setting every second pixel makes the outline dotted: from 43 the loop reaches 131, and
        // the side loop below goes from 22 to 72.
        aCanvas->setPixel(x, 22, vcl::clSilver);
        aCanvas->setPixel(x, 73, vcl::clSilver);
    }
    for (int y = 22; y <= 73; y += 2) {
        aCanvas->setPixel(43, y, vcl::clSilver);
        aCanvas->setPixel(132, y, vcl::clSilver);
    }
    // The rays start at the corners of the dotted outline and end at the top of the inset, so this
    // has to follow any change to either rectangle.
    p.line(43, 22, 10, 86, vcl::clSilver);
    p.line(133, 22, 156, 85, vcl::clSilver);
    p.line(43, 74, 41, 85, vcl::clSilver);
    p.line(133, 73, 136, 85, vcl::clSilver);
    // White needs no box, as the inset is already white. Otherwise the box fills the area from y =
    // 92, and the title is written with the same colour as its brush so that no white patch
    // appears behind it.
    if (TitleColor != vcl::clWhite)
        p.fill(12, 92, 152, 133, TitleColor);
    // The inset uses the style's real fonts in their full size. The miniature above takes only the
    // title's colour from them and writes in the small font.
    aCanvas->setFont(TitleFont);
    p.text(15, 100, QStringLiteral("Customers"), TitleColor);
    aCanvas->setFont(HeaderFont);
    p.text(18, 148, QStringLiteral("Company"));
    aCanvas->setFont(DetailFont);
    p.text(19, 170, QStringLiteral("Action Club"));
}

QImage ppStyleBitmap(TppReportStyleType aType)
{
    struct F
    {
        const char *name;
        int size;
        TColor color;
        bool bold;
        bool italic;
    };
    struct Row
    {
        bool showBar;
        TColor bar;
        int barWidth;
        F title, header, detail;
        TColor titleColor;
    };
    // The rows are indexed by the style's numeric value, so their order must follow
    // TppReportStyleType. In the last row ShowBar is false, which leaves its bar colour and width
    // without effect; its white title is readable because of the silver box.
    static const Row rows[] = {
        {true, vcl::clBlack, 3, {"TIMES NEW ROMAN", 19, vcl::clMaroon, true, false}, {"ARIAL", 10, vcl::clMaroon, true, false},
         {"TIMES NEW ROMAN", 9, vcl::clBlack, false, false}, vcl::clWhite},
        {true, vcl::clTeal, 3, {"ARIAL", 19, vcl::clTeal, true, false}, {"ARIAL", 10, vcl::clBlack, true, false},
         {"ARIAL", 10, vcl::clBlack, false, false}, vcl::clWhite},
        {true, vcl::clBlack, 0, {"HAETTENSCHWEILER", 28, vcl::clBlack, false, false},
         {"HAETTENSCHWEILER", 14, vcl::clBlack, false, false}, {"ARIAL", 8, vcl::clBlack, false, false}, vcl::clWhite},
        {true, vcl::clSilver, 3, {"TIMES NEW ROMAN", 20, vcl::clNavy, true, true},
         {"TIMES NEW ROMAN", 11, vcl::clNavy, true, true}, {"ARIAL", 8, vcl::clBlack, false, false}, vcl::clWhite},
        {true, vcl::clBlack, 0, {"TIMES NEW ROMAN", 24, vcl::clBlack, false, false},
         {"TIMES NEW ROMAN", 10, vcl::clBlack, true, false}, {"TIMES NEW ROMAN", 8, vcl::clBlack, false, false}, vcl::clWhite},
        {false, vcl::clBlack, 3, {"ARIAL", 19, vcl::clWhite, true, false}, {"ARIAL", 9, vcl::clBlack, true, false},
         {"TIMES NEW ROMAN", 11, vcl::clBlack, false, false}, vcl::clSilver},
    };
    // There is no range check, so aType must be a value from 0 to 5.
    const Row &r = rows[aType];
    TppStyleBitmap picture;
    picture.ShowBar = r.showBar;
    picture.BarColor = r.bar;
    picture.BarWidth = r.barWidth;
    // Changes the font in place, so the picture keeps owning the objects it made.
    auto set = [](vcl::Font *f, const F &v) {
        f->setName(QString::fromLatin1(v.name));
        f->setSize(v.size);
        f->setColor(v.color);
        vcl::TFontStyles style;
        if (v.bold)
            style += vcl::fsBold;
        if (v.italic)
            style += vcl::fsItalic;
        f->setStyle(style);
    };
    set(picture.TitleFont, r.title);
    set(picture.HeaderFont, r.header);
    set(picture.DetailFont, r.detail);
    picture.TitleColor = r.titleColor;
    return paint(picture);
}

QImage ppLayoutBitmap(TppReportLayoutType aType)
{
    using Steps = std::vector<std::function<void(const Pen &)>>;
    // layoutBase stays first because it paints the page the other steps draw on. The switch has no
    // default, so a value without a case gives the page with just its title.
    Steps steps{layoutBase};
    switch (aType) {
    case rlStepped: steps.insert(steps.end(), {standard, stepped}); break;
    case rlBlock: steps.insert(steps.end(), {standard, block}); break;
    case rlTabular: steps.push_back(tabular); break;
    case rlVertical: steps.push_back(vertical); break;
    case rlAlignLeft1: steps.insert(steps.end(), {alignLeft, alignLeft1}); break;
    case rlAlignLeft2: steps.insert(steps.end(), {alignLeft, alignLeft2}); break;
    case rlOutline1: steps.insert(steps.end(), {outline, outline1}); break;
    case rlOutline2: steps.insert(steps.end(), {outline, outline2}); break;
    }
    Layered picture(225, 201, clBtnShadow, std::move(steps));
    return paint(picture);
}

QImage ppGroupsPageBitmap()
{
    Layered picture(239, 265, clBtnShadow, {[](const Pen &p) {
                        p.line(1, 1, 239, 1, vcl::clBlack);
                        p.line(1, 1, 1, 265, vcl::clBlack);
                        // The black area is offset to the right and down. The white page covers
                        // most of it and leaves a 4-pixel shadow on those two sides.
                        p.fill(18, 21, 232, 262, vcl::clBlack);
                        p.fill(12, 8, 228, 258, vcl::clWhite);
                        p.frame(11, 7, 229, 259, vcl::clBlack);
                        // The folded top-right corner.
                        p.fill(219, 7, 229, 17, clBtnShadow);
                        // Colours the half of the corner on and above the diagonal: at y = 7 all
                        // eleven pixels, at y = 17 only x = 229. The other half keeps the fill
                        // from above and becomes the flap, which the three black lines then
                        // outline.
                        for (int y = 7; y <= 17; ++y)
                            for (int x = 219; x <= 229; ++x)
                                if (x - 219 >= y - 7 - 0)
                                    p.c->setPixel(x, y, vcl::clGray);
                        p.line(217, 6, 229, 18, vcl::clBlack);
                        p.line(217, 6, 217, 18, vcl::clBlack);
                        p.line(217, 18, 229, 18, vcl::clBlack);
                        p.fill(219, 19, 228, 20, vcl::clSilver);
                        p.c->setPixel(218, 19, vcl::clSilver);
                    }});
    return paint(picture);
}

QImage ppWizardFieldsBitmap()
{
    Layered picture(170, 60, vcl::clBtnFace, {[](const Pen &p) {
                        // The groups of columns are painted from back to front, so the last one
                        // wins where they overlap. The gray lines after them are placed to fit
                        // these positions and must move with them.
                        TppWizardBitmap::DrawFieldColumns(p.c, 17, 15, true, true, false);
                        TppWizardBitmap::DrawFieldColumns(p.c, 38, 9, false, true, true);
                        TppWizardBitmap::DrawFieldColumns(p.c, 28, 28, false, true, false);
                        p.line(18, 40, 27, 40, vcl::clGray);
                        p.line(69, 11, 69, 27, vcl::clGray);
                        p.line(30, 53, 58, 54, vcl::clGray);
                        p.line(59, 41, 60, 54, vcl::clGray);
                        // The arrow.
                        p.fill(60, 28, 90, 40, vcl::clAqua);
                        for (int x = 91; x <= 100; ++x) {
                            // The factors cancel out, so half is 100 - x: 9 at x = 91, which spans
                            // y = 25 to 43, and 0 at x = 100, the tip. The centre 34 is also the
                            // middle of the shaft, which runs from 28 to 40.
                            const int half = (100 - x) * 9 / 9;
                            p.line(x, 34 - half, x, 34 + half, vcl::clAqua);
                        }
                        p.line(69, 28, 69, 34, vcl::clTeal);
                        p.line(59, 34, 69, 34, vcl::clTeal);
                        p.line(59, 34, 59, 40, vcl::clTeal);
                        // The gray edge runs one pixel below the lower slope of the arrow head,
                        // which falls from 43 to 34 over the same columns.
                        p.line(91, 44, 100, 35, vcl::clGray);
                        p.line(92, 44, 100, 36, vcl::clGray);
                        p.fill(61, 41, 90, 42, vcl::clGray);
                        // The stack of pages.
                        const int pages[][4] = {{110, 12, 139, 47}, {108, 14, 137, 49}, {106, 16, 135, 51}};
                        // The pages go from back to front, each 2 pixels further left and lower.
                        // The title bar and text lines that follow are placed on the last one.
                        for (const auto &r : pages) {
                            p.fill(r[0], r[1], r[2], r[3], vcl::clWhite);
                            p.frame(r[0], r[1], r[2], r[3], vcl::clBlack);
                        }
                        p.fill(108, 18, 133, 23, vcl::clSilver);
                        p.line(109, 26, 121, 26, vcl::clGray);
                        p.line(109, 40, 127, 40, vcl::clGray);
                        // Integer division changes the colour every two pixels: 109 is gray, 110
                        // and 111 silver, 112 and 113 gray. This gives fine dashes in place of
                        // solid text lines.
                        for (int y : {29, 43})
                            for (int x = 109; x <= 131; ++x)
                                p.c->setPixel(x, y, (x / 2) % 2 ? vcl::clSilver : vcl::clGray);
                    }});
    return paint(picture);
}

namespace {

void drawLetter(const Pen &p, int x, int y)
{
    // A capital A: two slanted strokes and a bar, gray with silver highlights.
    p.line(x, y + 11, x + 6, y, vcl::clGray);
    p.line(x + 1, y + 11, x + 7, y, vcl::clGray);
    p.line(x + 7, y, x + 13, y + 11, vcl::clGray);
    p.line(x + 8, y, x + 14, y + 11, vcl::clSilver);
    p.line(x + 4, y + 7, x + 10, y + 7, vcl::clGray);
}

} // namespace

QImage ppOrientationBitmap(int aOrientation)
{
    // Only 1 gives landscape; any other value is drawn as portrait.
    const bool landscape = aOrientation == 1;
    Layered picture(landscape ? 32 : 26, landscape ? 26 : 32, vcl::clSilver, {[landscape](const Pen &p) {
                        // These are the last pixel positions, one less than the picture's size.
                        // Edges, fold and fill are derived from them, so the same code draws both
                        // shapes.
                        const int w = landscape ? 31 : 25; // the right edge
                        const int h = landscape ? 25 : 31; // the bottom edge
                        p.fill(1, 1, w - 1 - 1, h - 1 - 1, vcl::clWhite);
                        p.line(0, 0, w - 6, 0, vcl::clGray);
                        p.line(0, 0, 0, h - 1, vcl::clGray);
                        p.line(w, 6, w, h, vcl::clBlack);
                        p.line(0, h, w, h, vcl::clBlack);
                        p.line(1, h - 1, w - 1, h - 1, vcl::clSilver);
                        p.line(w - 1, h - 1, w - 1, 7, vcl::clSilver);
                        // The folded corner.
                        for (int y = 0; y <= 6; ++y)
                            for (int x = w - 6; x <= w; ++x)
                                p.c->setPixel(x, y, x - (w - 6) <= y ? vcl::clSilver : vcl::clSilver);
                        // The fold is outlined after the corner has been filled, because the fill
                        // covers the same pixels.
                        p.line(w - 6, 0, w, 6, vcl::clGray);
                        p.line(w - 6, 0, w - 6, 6, vcl::clGray);
                        p.line(w - 6, 6, w, 6, vcl::clGray);
                        if (landscape)
                            drawLetter(p, 9, 7);
                        else
                            drawLetter(p, 6, 10);
                    }});
    return paint(picture);
}
