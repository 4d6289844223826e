// components/ppCtrls_Graphic.h
#pragma once
#include "components/ppCtrls.h"

#include <QRect>
#include <QString>

class TppDataPipeline;
namespace vcl {
class BrushObject;
class Picture;
class PenObject;
class Stream;
} // namespace vcl

// ---- TppCustomGraphic ---------------------------------------------------------------------------------

/// The base of shapes and lines: it owns a pen and a brush, whose colours the designer's colour
/// buttons set (the brush as the fill, the pen as the line colour).
class TppCustomGraphic : public TppCustomComponent
{
    VCL_CLASS(TppCustomGraphic, TppCustomComponent)
public:
    /// 50 by 50 screen pixels, the platform's default pen and brush.
    void create(vcl::Component *aOwner) override;
    void destroy() override;

    vcl::BrushObject *Brush() const { return m_brush; }
    /// Copies aBrush into the own brush.
    void SetBrush(vcl::BrushObject *aBrush);
    vcl::PenObject *Pen() const { return m_pen; }
    /// Copies aPen into the own pen.
    void SetPen(vcl::PenObject *aPen);

    /// The brush colour; transparent when the brush is clear.
    void GetBackgroundColor(vcl::TColor &aColor, bool &aTransparent) const override;
    void SetBackgroundColor(vcl::TColor aColor, bool aTransparent) override;
    /// The pen colour; transparent when the pen is clear.
    void GetFontColor(vcl::TColor &aColor, bool &aTransparent) const override;
    /// The line colour: aClear clears the pen (ClearFontColor); otherwise the pen takes the
    /// colour and a clear pen becomes solid.
    void SetFontColor(vcl::TColor aColor, bool aClear) override;
    /// The pen's style clear (the "no line" of the colour button).
    void ClearFontColor();
    bool HasFontColor() const override { return false; }
    void SetLineWidth(int aWidth) override;

protected:
    /// Runs after every change of the pen or the brush: repaints and tells the designer, unless
    /// the component is being read or loaded.
    virtual void PenChanged();

private:
    vcl::BrushObject *m_brush = nullptr;
    vcl::PenObject *m_pen = nullptr;
};

// ---- TppShape -------------------------------------------------------------------------------------------------

/// Where a shape's figure goes in a box of aWidth by aHeight pixels drawn with a pen aPenWidth wide:
/// inset by half the pen, squares and circles centred with the shorter side, rounded corners a
/// quarter of the shorter side.
struct TppShapeGeometry
{
    int X1 = 0;
    int Y1 = 0;
    int X2 = 0;
    int Y2 = 0;
    int Corner = 0;
    static TppShapeGeometry Compute(TShapeType aShape, int aWidth, int aHeight, int aPenWidth);
};

/// A rectangle, square, rounded rectangle, rounded square, ellipse or circle with a pen and a brush.
/// Squares and circles are squared here, so the draw command only knows rectangles, rounded
/// rectangles and ellipses.
class TppShape : public TppCustomGraphic
{
    VCL_CLASS(TppShape, TppCustomGraphic)
public:
    static void describe(vcl::ClassBuilder<TppShape> &b);
    void create(vcl::Component *aOwner) override;

    TShapeType Shape() const { return m_shape; }
    void SetShape(TShapeType aValue);
    /// The figure in screen pixels: the printed rectangle while printing, else the design size.
    TppShapeGeometry Geometry() const;

    void PaintDesignControl(vcl::Canvas &aCanvas) override;
    void PropertiesToDrawCommand(TppDrawCommand *aDrawCommand) override;
    QString GetDefaultPropHint() const override;
    void GetPropEditValues(vcl::StringList *aList) override;
    void CreatePopupMenu(TppPopupMenu *&aMenu) override;

protected:
    /// The base's, then Transparent follows whether the brush is clear.
    void PenChanged() override;

private:
    TShapeType m_shape = stRectangle;
};

// ---- TppLine --------------------------------------------------------------------------------------------------

/// A single or double line along one edge of its box. Its Weight is in points; the pen width in
/// screen pixels follows it (and a pen width set directly gives the Weight back), so a line of 1.5
/// points stays 1.5 and is not recomputed from its rounded pixel width.
class TppLine : public TppCustomGraphic
{
    VCL_CLASS(TppLine, TppCustomGraphic)
public:
    static void describe(vcl::ClassBuilder<TppLine> &b);
    void create(vcl::Component *aOwner) override;

    TppLinePositionType Position() const { return m_position; }
    void SetPosition(TppLinePositionType aValue);
    TppLineStyleType Style() const { return m_style; }
    void SetStyle(TppLineStyleType aValue);
    float Weight() const { return m_weight; }
    /// Sets the pen width to Weight × screen pixels per inch / 72, rounded half to even.
    void SetWeight(float aValue);
    /// The stroke thickness in screen pixels the designer paints: at least one.
    int DesignThickness() const;

    bool UseDesignBitmap() const override;
    bool HasColor() const override { return false; }
    void PaintDesignControl(vcl::Canvas &aCanvas) override;
    void PropertiesToDrawCommand(TppDrawCommand *aDrawCommand) override;
    QString GetDefaultPropHint() const override;
    void GetPropEditValues(vcl::StringList *aList) override;
    void CreatePopupMenu(TppPopupMenu *&aMenu) override;
    void UpdatePopupMenu(TppPopupMenu *aMenu) override;
    void ConvertVersion(int aVersion) override;

protected:
    void PenChanged() override;

private:
    TppLinePositionType m_position = lpTop;
    TppLineStyleType m_style = lsSingle;
    float m_weight = 0.75f;
    int m_lastPenWidth = 0;
    bool m_settingWeight = false;
};

// ---- images -----------------------------------------------------------------------------------------------------

/// The graphic formats a DB image can read a field as, by name (case ignored), sorted by name:
/// "Bitmap", "Icon" and "MetaFile". GIF and JPEG would join only for graphic classes of those
/// names, which this program does not have: pictures from fields keep the formats that stored
/// templates can hold.
class TppGraphicFormats
{
public:
    static int Count();
    static QString Name(int aIndex);
    static const vcl::ClassInfo *GraphicClass(int aIndex);
    /// Null for a name not registered.
    static const vcl::ClassInfo *Find(const QString &aName);
    /// Replaces the class of a registered name.
    static void Register(const QString &aName, const vcl::ClassInfo *aClass);
    static void Unregister(const QString &aName);
};

/// Where a picture of aPicture pixels goes in a box of aBox pixels in the designer: stretched,
/// fitted keeping its aspect (centred with aCenter), or at its own size at the top left or centred.
QRect ppDesignPictureRect(QSize aBox, QSize aPicture, bool aStretch, bool aMaintainAspectRatio, bool aCenter);

/// The base of images: the picture and how it fills the box (Stretch, Center,
/// MaintainAspectRatio), whether the device gets the graphic itself (DirectDraw), and a count of
/// picture changes while pages are generated that makes every changed picture's ImageName new.
class TppCustomImage : public TppCustomComponent
{
    VCL_CLASS(TppCustomImage, TppCustomComponent)
public:
    void create(vcl::Component *aOwner) override;
    void destroy() override;

    virtual vcl::Picture *GetPicture();
    /// Copies aPicture, then PictureChanged.
    void SetPicture(vcl::Picture *aPicture);
    vcl::Picture *picture() const { return m_picture; }
    bool Center() const { return m_center; }
    void SetCenter(bool aValue);
    bool MaintainAspectRatio() const { return m_maintainAspectRatio; }
    void SetMaintainAspectRatio(bool aValue);
    bool Stretch() const { return m_stretch; }
    void SetStretch(bool aValue);
    bool DirectDraw() const { return m_directDraw; }
    void SetDirectDraw(bool aValue);
    int PictureChangeCount() const { return m_changeCount; }
    void SetTransparent(bool aValue) override;
    bool HasColor() const override { return false; }
    bool HasFontColor() const override { return false; }

    void Init() override;
    void ConvertVersion(int aVersion) override;
    void PropertiesToDrawCommand(TppDrawCommand *aDrawCommand) override;
    void PaintDesignControl(vcl::Canvas &aCanvas) override;
    QString GetCaption() const override;
    void CreatePopupMenu(TppPopupMenu *&aMenu) override;
    /// Sizes to the picture with AutoSize, repaints, tells the designer; while a page is generated
    /// for the first time the change count goes up.
    virtual void PictureChanged();

protected:
    /// The design outline of an empty image is dashed.
    virtual bool DashedOutline() const { return false; }

private:
    vcl::Picture *m_picture = nullptr;
    bool m_center = true;
    bool m_maintainAspectRatio = false;
    bool m_stretch = false;
    bool m_directDraw = false;
    int m_changeCount = 0;
};

/// A picture stored in the template.
class TppImage : public TppCustomImage
{
    VCL_CLASS(TppImage, TppCustomImage)
public:
    static void describe(vcl::ClassBuilder<TppImage> &b);
    void SetAutoSize(bool aValue) override;
    void CreatePopupMenu(TppPopupMenu *&aMenu) override;
    void UpdatePopupMenu(TppPopupMenu *aMenu) override;
    /// The picture-open dialog; the chosen file's picture.
    void ShowPictureDialog();
    /// A .bmp, .ico, .emf or .wmf file as it is; any other picture file Qt reads (PNG, JPEG,
    /// GIF ...) as the bitmap it decodes to. Raises EInvalidGraphic for anything else.
    void LoadPictureFile(const QString &aFileName);

protected:
    bool DashedOutline() const override { return true; }
};

/// A picture read from a field of a data pipeline (a blob or graphic field) in the format its
/// GraphicType names (a Bitmap field may also hold any picture Qt reads, which prints as the bitmap
/// it decodes to), or supplied by OnGetPicture (and event 69). A field that does not decode
/// stops a running print with "图像非法" and leaves the picture empty otherwise; a field larger than
/// any picture a page can hold is refused the same way before it is decoded.
class TppDBImage : public TppCustomImage
{
    VCL_CLASS(TppDBImage, TppCustomImage)
public:
    static void describe(vcl::ClassBuilder<TppDBImage> &b);
    void create(vcl::Component *aOwner) override;

    bool IsDataAware() const override { return true; }
    bool AutoDisplay() const { return m_autoDisplay; }
    void SetAutoDisplay(bool aValue);
    QString GraphicType() const { return m_graphicType; }
    /// A name the format list does not know is refused; "MetaFile" (in exactly these letters)
    /// turns DirectDraw on, any other name off.
    void SetGraphicType(const QString &aValue);
    void SetDataField(const QString &aValue) override;
    TppDataPipeline *dataPipeline() const { return DataPipeline(); }
    void setDataPipeline(TppDataPipeline *aPipeline) { SetDataPipeline(aPipeline); }

    vcl::Picture *GetPicture() override;
    void LoadPicture();
    void PictureChanged() override;
    void PropertiesToDrawCommand(TppDrawCommand *aDrawCommand) override;
    void PaintDesignControl(vcl::Canvas &aCanvas) override;
    QString GetDescription() const override;
    void Notify(TppCommunicator *aCommunicator, TppNotifyOperation aOperation) override;
    void CreatePopupMenu(TppPopupMenu *&aMenu) override;
    void UpdatePopupMenu(TppPopupMenu *aMenu) override;

    TppPictureEvent OnGetPicture;

    /// The largest field a picture is read from: 64 MiB.
    static constexpr qint64 kMaxPictureBytes = qint64(64) << 20;

private:
    void readField();
    bool m_autoDisplay = true;
    QString m_graphicType = QStringLiteral("Bitmap");
    bool m_loading = false;
};
