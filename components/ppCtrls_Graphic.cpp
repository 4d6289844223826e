// components/ppCtrls_Graphic.cpp
// Shapes and lines: the owned pen and brush, the shape's squared and inset geometry, the line's
// weight in points against its pen width in pixels, their design painting and draw commands.
#include "components/ppCtrls_Graphic.h"

#include "components/ComponentUnits.h"
#include "core/ppPopupMenus.h"
#include <QAction>
#include "core/ppRegComponent.h"
#include "core/ppUtils.h"
#include "core/ppUtils_Units.h"
#include "output/ppDrwCmd.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/StringList.h"

#include <array>
#include <cmath>

// Keeps the pen and brush of shape and line components, paints the figures in the designer and
// fills the draw commands for output. A change to the pen or brush object comes back through
// onChange to the virtual PenChanged: the base repaints and notifies, TppShape brings Transparent
// into step with the brush, and TppLine works out its weight from a new pen width. Stored sizes
// are in thousandths of a millimetre, and the helpers below convert them to screen pixels and
// back. create makes the pen and brush, so it has to run before anything reads them.
VCL_DEFINE_CLASS(TppCustomGraphic)
VCL_DEFINE_CLASS(TppShape)
VCL_DEFINE_CLASS(TppLine)

namespace {

constexpr int kShapeHint = 118;
constexpr int kLineHint = 117;
constexpr int kShapeCaptions[] = {318, 319, 320, 321, 322, 323};
constexpr int kPositionCaptions[] = {182, 325, 181, 327};
constexpr int kStyleSingleText = 241;
constexpr int kStyleDoubleText = 231;

int screenDpi() { return vcl::Application::screenPixelsPerInch(); }

/// Points to whole pixels at the screen resolution, halves to even.
int pointsToPixels(float aPoints) { return int(std::nearbyint(double(aPoints) * screenDpi() / 72.0)); }

int mmToPixels(int aValue, TppAxis aAxis)
{
    // The cast cuts off any fraction of a pixel, whereas pointsToPixels rounds to the nearest.
    return int(ppMMThousandthsToUnits(aValue, utScreenPixels, aAxis, nullptr));
}

int pixelsToMM(int aValue, TppAxis aAxis) { return ppUnitsToMMThousandths(utScreenPixels, aAxis, nullptr, float(aValue)); }

/// The placement items shapes and lines share.
void addPlacementItems(TppPopupMenu *aMenu)
{
    // The item names are spelled exactly like the properties registered in the describe helpers
    // below; keep the two in step.
    aMenu->AddItem(30, QStringLiteral("ParentHeight"), 370);
    aMenu->AddItem(30, QStringLiteral("ParentWidth"), 371);
    aMenu->AddItem(30, QStringLiteral("ReprintOnOverFlow"), 238);
    aMenu->AddItem(30, QStringLiteral("ShiftWithParent"), 240);
    aMenu->AddItem(30, QStringLiteral("StretchWithParent"), 244);
}

// Registration is cut into four helpers so that a class can put its own properties between them:
// TppShape adds Shape before describeGeometry, TppLine adds Position before describeTail.
template <class T>
void describePlacement(vcl::ClassBuilder<T> &b)
{
    // The event is a member of a base class; the cast makes the member pointer one of T, the class
    // the builder describes.
    b.event(QStringLiteral("OnDrawCommandClick"), static_cast<TppDrawCommandEvent T::*>(&TppPrintable::OnDrawCommandClick));
    b.event(QStringLiteral("OnDrawCommandCreate"),
            static_cast<TppDrawCommandEvent T::*>(&TppPrintable::OnDrawCommandCreate));
    b.prop(QStringLiteral("ParentHeight"), &TppPrintable::ParentHeight, &TppPrintable::SetParentHeight).defaultValue(false);
    b.prop(QStringLiteral("ParentWidth"), &TppPrintable::ParentWidth, &TppPrintable::SetParentWidth).defaultValue(false);
    b.subObject(QStringLiteral("Pen"), &TppCustomGraphic::Pen, &TppCustomGraphic::SetPen);
}

template <class T>
void describeTail(vcl::ClassBuilder<T> &b)
{
    b.prop(QStringLiteral("ReprintOnOverFlow"), &TppPrintable::ReprintOnOverFlow, &TppPrintable::SetReprintOnOverFlow)
        .defaultValue(false);
}

template <class T>
void describeGeometry(vcl::ClassBuilder<T> &b)
{
    b.prop(QStringLiteral("ShiftWithParent"), &TppPrintable::ShiftWithParent, &TppPrintable::SetShiftWithParent)
        .defaultValue(false);
    b.prop(QStringLiteral("StretchWithParent"), &TppPrintable::StretchWithParent, &TppPrintable::SetStretchWithParent)
        .defaultValue(false);
}

template <class T>
void describeBounds(vcl::ClassBuilder<T> &b)
{
    b.prop(QStringLiteral("Visible"), &TppPrintable::Visible, &TppPrintable::SetVisible).defaultValue(true);
    // The pixel bounds are published but not stored, since they depend on the screen resolution;
    // create shows the lasting form, millimetre values passed to storeBounds.
    b.prop(QStringLiteral("Left"), &TppPrintable::Left, &TppPrintable::SetLeft).stored(false);
    b.prop(QStringLiteral("Top"), &TppPrintable::Top, &TppPrintable::SetTop).stored(false);
    b.prop(QStringLiteral("Width"), &TppPrintable::Width, &TppPrintable::SetWidth).stored(false);
    b.prop(QStringLiteral("Height"), &TppPrintable::Height, &TppPrintable::SetHeight).stored(false);
}

} // namespace

// ---- TppCustomGraphic -----------------------------------------------------------------------------------

void TppCustomGraphic::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    ApplyClassRow(QStringLiteral("TppCustomGraphic"));
    m_brush = vcl::make<vcl::BrushObject>();
    m_pen = vcl::make<vcl::PenObject>();
    // PenChanged is virtual, so a change to either object reaches the override in TppShape or
    // TppLine. The handlers capture this, which holds because destroy frees both objects along
    // with the component.
    m_brush->onChange.bind([this](vcl::Object *) { PenChanged(); });
    m_pen->onChange.bind([this](vcl::Object *) { PenChanged(); });
    // Left and top stay as the base set them; only the size is given here, and TppLine::create
    // replaces it with a flatter one.
    storeBounds(mmLeft(), mmTop(), pixelsToMM(50, axHorizontal), pixelsToMM(50, axVertical));
}

void TppCustomGraphic::destroy()
{
    // Both pointers are null by the time the inherited part runs, so nothing called from there may
    // read the pen or brush.
    vcl::freeAndNil(m_brush);
    vcl::freeAndNil(m_pen);
    inherited::destroy();
}

void TppCustomGraphic::SetBrush(vcl::BrushObject *aBrush)
{
    // Null and the component's own brush skip the copy, but PenChanged still runs. The caller
    // keeps ownership of aBrush.
    if (aBrush && aBrush != m_brush)
        m_brush->assign(aBrush);
    PenChanged();
}

void TppCustomGraphic::SetPen(vcl::PenObject *aPen)
{
    if (aPen && aPen != m_pen)
        m_pen->assign(aPen);
    PenChanged();
}

void TppCustomGraphic::GetBackgroundColor(vcl::TColor &aColor, bool &aTransparent) const
{
    aColor = m_brush->color();
    aTransparent = m_brush->style() == vcl::bsClear;
}

void TppCustomGraphic::SetBackgroundColor(vcl::TColor aColor, bool aTransparent)
{
    if (aTransparent) {
        // The brush keeps its old colour, so GetBackgroundColor goes on returning it together with
        // aTransparent true.
        m_brush->setStyle(vcl::bsClear);
        return;
    }
    m_brush->setColor(aColor);
    // Only a clear brush is made solid, since it would hide the new colour; a hatched brush keeps
    // its pattern.
    if (m_brush->style() == vcl::bsClear)
        m_brush->setStyle(vcl::bsSolid);
}

void TppCustomGraphic::GetFontColor(vcl::TColor &aColor, bool &aTransparent) const
{
    aColor = m_pen->color();
    aTransparent = m_pen->style() == vcl::psClear;
}

void TppCustomGraphic::SetFontColor(vcl::TColor aColor, bool aClear)
{
    if (aClear) {
        ClearFontColor();
        return;
    }
    m_pen->setColor(aColor);
    if (m_pen->style() == vcl::psClear)
        m_pen->setStyle(vcl::psSolid);
}

void TppCustomGraphic::ClearFontColor() { m_pen->setStyle(vcl::psClear); }

// For a TppLine this also changes the weight, through onChange and PenChanged: 3 pixels at 96 per
// inch become 2.25 points.
void TppCustomGraphic::SetLineWidth(int aWidth) { m_pen->setWidth(aWidth); }

void TppCustomGraphic::PenChanged()
{
    // This return ends the base part only. The overrides carry on after it, so Transparent and the
    // line weight are kept up to date during loading too.
    if (isReadingOrLoading())
        return;
    InvalidateDesignControl();
    PropertyChange();
}

// ---- TppShape -----------------------------------------------------------------------------------------------

TppShapeGeometry TppShapeGeometry::Compute(TShapeType aShape, int aWidth, int aHeight, int aPenWidth)
{
    TppShapeGeometry g;
    // Half the pen, rounded down, keeps the stroke inside the box. A 100 by 60 box with a pen of 3
    // gives an inset of 1 and a figure from 1,1 to 99,59; a pen of 1 gives no inset.
    const int h = aPenWidth / 2;
    g.X1 = h;
    g.Y1 = h;
    g.X2 = g.X1 + aWidth - 2 * h;
    g.Y2 = g.Y1 + aHeight - 2 * h;
    const int m = std::min(aWidth, aHeight);
    // The surplus of the longer side is split between its two ends. In the 100 by 60 box dx is 20
    // and dy is 0, so a circle runs from 21,1 to 79,59.
    if (aShape == stSquare || aShape == stRoundSquare || aShape == stCircle) {
        const int dx = (aWidth - m) / 2;
        const int dy = (aHeight - m) / 2;
        g.X1 += dx;
        g.Y1 += dy;
        g.X2 -= dx;
        g.Y2 -= dy;
    }
    // Taken from the whole box and not from the inset figure: 60 / 4 gives 15.
    g.Corner = m / 4;
    return g;
}

void TppShape::describe(vcl::ClassBuilder<TppShape> &b)
{
    b.subObject(QStringLiteral("Brush"), &TppCustomGraphic::Brush, &TppCustomGraphic::SetBrush);
    describePlacement(b);
    describeTail(b);
    b.prop(QStringLiteral("Shape"), &TppShape::Shape, &TppShape::SetShape).defaultValue(stRectangle);
    describeGeometry(b);
    describeBounds(b);
}

void TppShape::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    ApplyClassRow(QStringLiteral("TppShape"));
}

void TppShape::SetShape(TShapeType aValue)
{
    m_shape = aValue;
    // Reused here for its repaint and notification, although neither pen nor brush has changed.
    PenChanged();
}

void TppShape::PenChanged()
{
    inherited::PenChanged();
    const bool clear = Brush()->style() == vcl::bsClear;
    // The comparison avoids setting Transparent again on every pen change. The brush leads: a
    // Transparent value that disagrees with it is put right at the next PenChanged.
    if (clear != Transparent())
        SetTransparent(clear);
}

TppShapeGeometry TppShape::Geometry() const
{
    int width = spWidth();
    int height = spHeight();
    if (IsReportPrinting()) {
        // While printing, the size comes from the print rectangle, which can differ from the
        // design size. It is brought to screen pixels because the pen width that Compute insets by
        // is in pixels as well.
        width = mmToPixels(PrintRight() - PrintLeft(), axHorizontal);
        height = mmToPixels(PrintBottom() - PrintTop(), axVertical);
    }
    return TppShapeGeometry::Compute(m_shape, width, height, Pen()->width());
}

void TppShape::PaintDesignControl(vcl::Canvas &aCanvas)
{
    const TppShapeGeometry g = Geometry();
    aCanvas.pen() = Pen()->value();
    aCanvas.brush() = Brush()->value();
    // The square kinds share the calls of their free-sided partners because Compute has already
    // evened out the sides.
    switch (m_shape) {
    case stRectangle:
    case stSquare: aCanvas.rectangle(g.X1, g.Y1, g.X2, g.Y2); break;
    case stRoundRect:
    case stRoundSquare: aCanvas.roundRect(g.X1, g.Y1, g.X2, g.Y2, g.Corner, g.Corner); break;
    case stEllipse:
    case stCircle: aCanvas.ellipse(g.X1, g.Y1, g.X2, g.Y2); break;
    }
}

void TppShape::PropertiesToDrawCommand(TppDrawCommand *aDrawCommand)
{
    inherited::PropertiesToDrawCommand(aDrawCommand);
    // A command of another type gets just what the inherited call filled in.
    auto *command = dynamic_cast<TppDrawShape *>(aDrawCommand);
    if (!command)
        return;
    command->SetBrush(Brush());
    command->SetPen(Pen());
    const TppShapeGeometry g = Geometry();
    // The geometry counts from the corner of the box, so each edge is converted first and then
    // moved by the print position, which is already in thousandths of a millimetre.
    const int x1 = pixelsToMM(g.X1, axHorizontal) + PrintLeft();
    const int y1 = pixelsToMM(g.Y1, axVertical) + PrintTop();
    const int x2 = pixelsToMM(g.X2, axHorizontal) + PrintLeft();
    const int y2 = pixelsToMM(g.Y2, axVertical) + PrintTop();
    command->setLeft(x1);
    command->setTop(y1);
    // Width and height are differences of the converted edges, so left plus width lands exactly on
    // x2 whatever the conversion rounds.
    command->setWidth(x2 - x1);
    command->setHeight(y2 - y1);
    command->setXCornerRound(pixelsToMM(g.Corner, axHorizontal));
    command->setYCornerRound(pixelsToMM(g.Corner, axVertical));
    TShapeType type = m_shape;
    // The squared kinds can be reduced to the plain ones only because the bounds set above are
    // already squared.
    if (type == stSquare)
        type = stRectangle;
    else if (type == stRoundSquare)
        type = stRoundRect;
    else if (type == stCircle)
        type = stEllipse;
    command->setShapeType(type);
}

QString TppShape::GetDefaultPropHint() const { return ppLoadStr(kShapeHint); }

void TppShape::GetPropEditValues(vcl::StringList *aList)
{
    if (!aList)
        return;
    aList->clear();
    for (int id : kShapeCaptions)
        aList->add(ppLoadStr(id));
}

void TppShape::CreatePopupMenu(TppPopupMenu *&aMenu)
{
    // The inherited call comes first, and it has to leave a menu in aMenu, since the items are
    // added to it without a test.
    inherited::CreatePopupMenu(aMenu);
    addPlacementItems(aMenu);
}

// ---- TppLine ----------------------------------------------------------------------------------------------------

void TppLine::describe(vcl::ClassBuilder<TppLine> &b)
{
    describePlacement(b);
    b.prop(QStringLiteral("Position"), &TppLine::Position, &TppLine::SetPosition).defaultValue(lpTop);
    describeTail(b);
    describeGeometry(b);
    b.prop(QStringLiteral("Style"), &TppLine::Style, &TppLine::SetStyle).defaultValue(lsSingle);
    b.prop(QStringLiteral("Weight"), &TppLine::Weight, &TppLine::SetWeight);
    describeBounds(b);
}

void TppLine::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    ApplyClassRow(QStringLiteral("TppLine"));
    // Set directly, so the pen is left alone and m_lastPenWidth stays 0. The first PenChanged
    // after that takes the weight from the pen: 1 pixel at 96 per inch gives the same 0.75.
    m_weight = 0.75f;
    storeBounds(mmLeft(), mmTop(), pixelsToMM(50, axHorizontal), pixelsToMM(15, axVertical));
    SetTransparent(true);
}

void TppLine::SetPosition(TppLinePositionType aValue)
{
    m_position = aValue;
    PenChanged();
}

void TppLine::SetStyle(TppLineStyleType aValue)
{
    m_style = aValue;
    PenChanged();
}

void TppLine::SetWeight(float aValue)
{
    // The flag stops PenChanged from overwriting the weight when setWidth reports back. At 96
    // pixels per inch 1 point rounds to 1 pixel, which would come back as 0.75 points.
    m_settingWeight = true;
    m_weight = aValue;
    const int width = pointsToPixels(aValue);
    Pen()->setWidth(width);
    // Remembered so that a later change of colour or style finds the same width and leaves the
    // exact weight alone.
    m_lastPenWidth = width;
    m_settingWeight = false;
}

void TppLine::PenChanged()
{
    inherited::PenChanged();
    if (m_settingWeight)
        return;
    // Only a width set from outside SetWeight gets past this test; changes of colour, position or
    // line style do not touch the weight.
    if (Pen()->width() != m_lastPenWidth) {
        m_lastPenWidth = Pen()->width();
        m_weight = float(double(m_lastPenWidth) / screenDpi() * 72.0);
    }
}

// A weight of 0.25 points at 96 pixels per inch rounds to 0 pixels and is still painted one pixel
// thick.
int TppLine::DesignThickness() const { return std::max(1, pointsToPixels(m_weight)); }

bool TppLine::UseDesignBitmap() const { return Pen()->color() != vcl::clWhite; }

void TppLine::PaintDesignControl(vcl::Canvas &aCanvas)
{
    const int t = DesignThickness();
    int w = spWidth();
    int h = spHeight();
    // The last row inside the box is height minus one: a box 15 high draws its bottom line in row
    // 14 and thickens it upwards.
    if (m_position == lpBottom)
        h -= 1;
    if (m_position == lpRight)
        w -= 1;
    aCanvas.pen() = Pen()->value();
    // Thickness is built from t strokes side by side, so each stroke has to be one pixel wide
    // whatever the pen says.
    aCanvas.pen().width = 1;
    const int passes = m_style == lsDouble ? 2 : 1;
    for (int p = 0; p < passes; ++p) {
        // The second line starts two thicknesses in, which leaves a gap as wide as the line. With
        // t = 2 a top line fills rows 0 and 1, then 4 and 5.
        const int d = p == 0 ? 0 : 2 * t;
        for (int k = 0; k < t; ++k) {
            switch (m_position) {
            case lpTop:
                aCanvas.moveTo(0, d + k);
                aCanvas.lineTo(w, d + k);
                break;
            case lpBottom:
                aCanvas.moveTo(0, h - d - k);
                aCanvas.lineTo(w, h - d - k);
                break;
            case lpLeft:
                aCanvas.moveTo(d + k, 0);
                aCanvas.lineTo(d + k, h);
                break;
            case lpRight:
                aCanvas.moveTo(w - d - k, 0);
                aCanvas.lineTo(w - d - k, h);
                break;
            }
        }
    }
}

void TppLine::PropertiesToDrawCommand(TppDrawCommand *aDrawCommand)
{
    inherited::PropertiesToDrawCommand(aDrawCommand);
    auto *command = dynamic_cast<TppDrawLine *>(aDrawCommand);
    if (!command)
        return;
    command->setLineStyle(m_style);
    command->setLinePosition(m_position);
    // The command gets the whole box; position, style and weight tell it where in the box the line
    // goes.
    command->setLeft(PrintLeft());
    command->setTop(PrintTop());
    command->setHeight(PrintBottom() - PrintTop());
    command->setWidth(PrintRight() - PrintLeft());
    command->SetPen(Pen());
    // Passed on in points, so the output is not tied to the rounded pixel width of the pen.
    command->setWeight(m_weight);
}

QString TppLine::GetDefaultPropHint() const { return ppLoadStr(kLineHint); }

void TppLine::GetPropEditValues(vcl::StringList *aList)
{
    if (!aList)
        return;
    aList->clear();
    for (int id : kPositionCaptions)
        aList->add(ppLoadStr(id));
}

void TppLine::CreatePopupMenu(TppPopupMenu *&aMenu)
{
    inherited::CreatePopupMenu(aMenu);
    aMenu->AddItem(25, QStringLiteral("StyleSingle"), kStyleSingleText);
    aMenu->AddItem(25, QStringLiteral("StyleDouble"), kStyleDoubleText);
    aMenu->AddItem(26, QStringLiteral("StyleLine1"), 0, QStringLiteral("-"));
    addPlacementItems(aMenu);
}

void TppLine::UpdatePopupMenu(TppPopupMenu *aMenu)
{
    inherited::UpdatePopupMenu(aMenu);
    // Looks the item up by the name CreatePopupMenu gave it, and skips it if it is absent. The
    // click handler keeps the style by value and asks for the bound line when clicked, so it holds
    // no pointer to this component.
    auto bind = [&](const char *aName, TppLineStyleType aStyle) {
        TppMenuItem *item = aMenu->FindItem(QLatin1String(aName));
        if (!item)
            return;
        item->SetChecked(m_style == aStyle);
        item->SetOnClick([aStyle](TppMenuItem *aItem) {
            if (TppLine *line = ppBoundComponent<TppLine>(aItem))
                line->SetStyle(aStyle);
        });
    };
    bind("StyleSingle", lsSingle);
    bind("StyleDouble", lsDouble);
}

void TppLine::ConvertVersion(int aVersion)
{
    inherited::ConvertVersion(aVersion);
    // Templates below version 3000 get their weight from the pen width: 2 pixels at 96 per inch
    // become 1.5 points.
    if (aVersion < 3000)
        m_weight = float(double(Pen()->width()) / screenDpi() * 72.0);
}
