// output/ppDrwCmd.h
#pragma once
#include "core/ppDevice.h"
#include "core/ppTypes.h"
#include "platform/vcl/Graphics.h"

#include <QString>
#include <QStringList>

class TppCommunicator;
class TppFont;
class TraParamList;
namespace vcl {
class Bitmap;
class BrushObject;
class Font;
class Picture;
class PenObject;
class StringList;
} // namespace vcl

// ---- Text commands ------------------------------------------------------------------------------

/// A finished piece of text on a page: labels, DB texts, memos and variables fill one. Every value is
/// final and device-independent (thousandths of a millimetre, points, lines already wrapped for the
/// box), so the screen, the printer and the text files all show the same thing.
///
/// Besides the published TextAlignment it keeps the older two-valued alignment (left, right,
/// centre) in step, because devices that size an AutoSize box read that one, and pages archived by
/// older versions stored only "Alignment".
class TppDrawText : public TppDrawCommand
{
    VCL_CLASS(TppDrawText, TppDrawCommand)
public:
    static void describe(vcl::ClassBuilder<TppDrawText> &b);
    void create(vcl::Component *aOwner) override;
    void destroy() override;

    bool AutoSize() const { return m_autoSize; }
    void setAutoSize(bool aValue) { m_autoSize = aValue; }
    vcl::TColor Color() const { return m_color; }
    void setColor(vcl::TColor aValue) { m_color = aValue; }
    TppFont *Font() const { return m_font; }
    /// Copies `aFont` into the command's own font; the caller keeps its object.
    void SetFont(vcl::Font *aFont);
    bool ForceJustifyLastLine() const { return m_forceJustifyLastLine; }
    void setForceJustifyLastLine(bool aValue) { m_forceJustifyLastLine = aValue; }
    bool IsMemo() const { return m_isMemo; }
    void setIsMemo(bool aValue) { m_isMemo = aValue; }
    int Leading() const { return m_leading; }
    void setLeading(int aValue) { m_leading = aValue; }
    vcl::StringList *TabStopPositions() const { return m_tabStopPositions; }
    void SetTabStopPositions(vcl::StringList *aList);
    QString Text() const { return m_text; }
    void setText(const QString &aValue) { m_text = aValue; }
    TppTextAlignment TextAlignment() const { return m_textAlignment; }
    /// Also sets the older alignment: right and centre map across, full justification counts as left.
    void SetTextAlignment(TppTextAlignment aValue);
    TAlignment Alignment() const { return m_alignment; }
    /// Also sets TextAlignment to the same position.
    void SetAlignment(TAlignment aValue);
    bool Transparent() const { return m_transparent; }
    void setTransparent(bool aValue) { m_transparent = aValue; }
    bool WordWrap() const { return m_wordWrap; }
    void setWordWrap(bool aValue) { m_wordWrap = aValue; }
    vcl::StringList *WrappedText() const { return m_wrappedText; }
    void SetWrappedText(vcl::StringList *aList);
    bool BandSave() const { return m_bandSave; }
    void setBandSave(bool aValue) { m_bandSave = aValue; }
    int BandSaveNo() const { return m_bandSaveNo; }
    void setBandSaveNo(int aValue) { m_bandSaveNo = aValue; }
    bool ComponentSave() const { return m_componentSave; }
    void setComponentSave(bool aValue) { m_componentSave = aValue; }
    int ComponentSaveNo() const { return m_componentSaveNo; }
    void setComponentSaveNo(int aValue) { m_componentSaveNo = aValue; }
    int SaveLength() const { return m_saveLength; }
    void setSaveLength(int aValue) { m_saveLength = aValue; }

    /// The text component that filled the command; null when none was set or it has been freed
    /// since (pages outlive their components in the cache and in archives).
    vcl::Component *TextComponent() const;
    void SetTextComponent(vcl::Component *aComponent);

    /// The order of the text in a text-file export: BandSaveNo then ComponentSaveNo, each
    /// right-aligned in eight places.
    QString GetSaveKey() const;

    /// Position and size, both alignments, the font's name, size and style, and every value that
    /// changes what is drawn; not the font's colour or character set, the save fields or the
    /// component.
    bool Equals(const TppDrawCommand *aOther) const override;
    void assign(vcl::Persistent *aSource) override;
    /// Reads the "Alignment" of pages archived by older versions; never writes it.
    void defineProperties(vcl::Filer &aFiler) override;

private:
    TAlignment m_alignment = taLeftJustify;
    bool m_autoSize = false;
    vcl::TColor m_color = vcl::clWhite;
    TppFont *m_font = nullptr;
    bool m_forceJustifyLastLine = false;
    bool m_isMemo = false;
    int m_leading = 0;
    vcl::StringList *m_tabStopPositions = nullptr;
    QString m_text;
    TppTextAlignment m_textAlignment = taLeftJustified;
    bool m_transparent = false;
    bool m_wordWrap = false;
    vcl::StringList *m_wrappedText = nullptr;
    bool m_bandSave = false;
    int m_bandSaveNo = 0;
    bool m_componentSave = false;
    int m_componentSaveNo = 0;
    int m_saveLength = 0;
    vcl::Component *m_textComponent = nullptr;
    uint64_t m_textComponentSerial = 0;
};

/// A text whose value can arrive after its page was made: a variable that looks ahead (a group
/// total printed in the group header) sends its final text with event 67 as the traversal goes on.
/// While deferred, the command owns a listener that the variable subscribes to its sender.
class TppDrawVariable : public TppDrawText
{
    VCL_CLASS(TppDrawVariable, TppDrawText)
public:
    void destroy() override;

    bool Deferred() const { return m_deferred; }
    /// On: makes the listener (event set {67}) when there is none. Off: frees it, which unlinks it
    /// from every sender.
    void SetDeferred(bool aValue);
    QString LookAheadKey() const { return m_lookAheadKey; }
    void SetLookAheadKey(const QString &aKey) { m_lookAheadKey = aKey; }
    /// The highest traversal count whose text was taken.
    int TraversalCount() const { return m_traversalCount; }
    void SetTraversalCount(int aValue) { m_traversalCount = aValue; }
    /// The listener a variable subscribes to its sender; null unless deferred.
    TppCommunicator *Listener() const { return m_listener; }

    bool IsDeferred() const override { return m_deferred; }
    /// True while the command still listens for its value.
    bool UpdateDeferred() override;
    /// After the text fields: the key, the deferred state with a listener subscribed to every sender
    /// the source's listener hears, and the traversal count, so that a copied page never takes an
    /// older value than the one the source already shows.
    void assign(vcl::Persistent *aSource) override;

private:
    void lookAheadValue(int aEventID, TraParamList *aParams);

    bool m_deferred = false;
    QString m_lookAheadKey;
    int m_traversalCount = 0;
    TppCommunicator *m_listener = nullptr;
};

/// The text of a system variable (date, page number, page count ...). Page numbers and counts are
/// deferred: they are filled in from the page once the count is known.
class TppDrawVar : public TppDrawText
{
    VCL_CLASS(TppDrawVar, TppDrawText)
public:
    static void describe(vcl::ClassBuilder<TppDrawVar> &b);
    TppVarType VarType() const { return m_varType; }
    void setVarType(TppVarType aValue) { m_varType = aValue; }

    /// Dates and times are equal whatever they show (they change from run to run); the other types
    /// compare as texts and by type.
    bool Equals(const TppDrawCommand *aOther) const override;
    bool IsDeferred() const override;
    bool UpdateDeferred() override;
    void assign(vcl::Persistent *aSource) override;

private:
    TppVarType m_varType = vtDate;
};

/// The text of the older calculation component. Always deferred; only the page count and page set
/// types change when the page is finished.
class TppDrawCalc : public TppDrawText
{
    VCL_CLASS(TppDrawCalc, TppDrawText)
public:
    static void describe(vcl::ClassBuilder<TppDrawCalc> &b);
    TppCalcType CalcType() const { return m_calcType; }
    void setCalcType(TppCalcType aValue) { m_calcType = aValue; }

    bool IsDeferred() const override { return true; }
    bool UpdateDeferred() override;
    void assign(vcl::Persistent *aSource) override;

private:
    TppCalcType m_calcType = ctDate;
};

// ---- Line, shape and image commands -------------------------------------------------------------

/// A line along one edge of its box: horizontal at the top or bottom, vertical at the left or right.
/// Weight is in points; a double line draws two strokes.
class TppDrawLine : public TppDrawCommand
{
    VCL_CLASS(TppDrawLine, TppDrawCommand)
public:
    static void describe(vcl::ClassBuilder<TppDrawLine> &b);
    void create(vcl::Component *aOwner) override;
    void destroy() override;

    TppLinePositionType LinePosition() const { return m_linePosition; }
    void setLinePosition(TppLinePositionType aValue) { m_linePosition = aValue; }
    TppLineStyleType LineStyle() const { return m_lineStyle; }
    void setLineStyle(TppLineStyleType aValue) { m_lineStyle = aValue; }
    vcl::PenObject *Pen() const { return m_pen; }
    void SetPen(vcl::PenObject *aPen);
    float Weight() const { return m_weight; }
    void setWeight(float aValue) { m_weight = aValue; }

    /// Position, size, edge, style and the pen's colour, style and width (not the weight).
    bool Equals(const TppDrawCommand *aOther) const override;
    void assign(vcl::Persistent *aSource) override;

private:
    TppLinePositionType m_linePosition = lpTop;
    TppLineStyleType m_lineStyle = lsSingle;
    vcl::PenObject *m_pen = nullptr;
    float m_weight = 0;
};

/// A rectangle, rounded rectangle or ellipse filling its box. The shape component turns squares
/// and circles into these three with bounds of its own, so devices draw nothing for the others.
class TppDrawShape : public TppDrawCommand
{
    VCL_CLASS(TppDrawShape, TppDrawCommand)
public:
    static void describe(vcl::ClassBuilder<TppDrawShape> &b);
    void create(vcl::Component *aOwner) override;
    void destroy() override;

    vcl::BrushObject *Brush() const { return m_brush; }
    void SetBrush(vcl::BrushObject *aBrush);
    vcl::PenObject *Pen() const { return m_pen; }
    void SetPen(vcl::PenObject *aPen);
    TShapeType ShapeType() const { return m_shapeType; }
    void setShapeType(TShapeType aValue) { m_shapeType = aValue; }
    int XCornerRound() const { return m_xCornerRound; }
    void setXCornerRound(int aValue) { m_xCornerRound = aValue; }
    int YCornerRound() const { return m_yCornerRound; }
    void setYCornerRound(int aValue) { m_yCornerRound = aValue; }

    bool Equals(const TppDrawCommand *aOther) const override;
    void assign(vcl::Persistent *aSource) override;

private:
    vcl::BrushObject *m_brush = nullptr;
    vcl::PenObject *m_pen = nullptr;
    TShapeType m_shapeType = stRectangle;
    int m_xCornerRound = 0;
    int m_yCornerRound = 0;
};

/// A picture in its box. The picture keeps the bytes it was made from, so an archived page carries
/// the same picture bytes as the template did.
class TppDrawImage : public TppDrawCommand
{
    VCL_CLASS(TppDrawImage, TppDrawCommand)
public:
    static void describe(vcl::ClassBuilder<TppDrawImage> &b);
    void create(vcl::Component *aOwner) override;
    /// Clears the picture, then frees it and the converted bitmap.
    void destroy() override;

    bool Center() const { return m_center; }
    void setCenter(bool aValue) { m_center = aValue; }
    bool MaintainAspectRatio() const { return m_maintainAspectRatio; }
    void setMaintainAspectRatio(bool aValue) { m_maintainAspectRatio = aValue; }
    vcl::Picture *Picture() const { return m_picture; }
    /// Copies `aPicture` into the command's own picture (a bitmap here is always device-independent).
    void SetPicture(vcl::Picture *aPicture);
    bool Scale() const { return m_scale; }
    void setScale(bool aValue) { m_scale = aValue; }
    bool Stretch() const { return m_stretch; }
    void setStretch(bool aValue) { m_stretch = aValue; }
    bool Transparent() const { return m_transparent; }
    void setTransparent(bool aValue) { m_transparent = aValue; }
    bool DirectDraw() const { return m_directDraw; }
    void setDirectDraw(bool aValue) { m_directDraw = aValue; }
    QString ImageName() const { return m_imageName; }
    void setImageName(const QString &aValue) { m_imageName = aValue; }

    /// The picture as a bitmap for devices that need one: null for a metafile, an icon or no
    /// picture; the picture's own bitmap; for any other graphic a bitmap drawn from it once and
    /// kept (null, and tried again next time, when drawing it fails).
    vcl::Bitmap *GetAsBitmap();

    void assign(vcl::Persistent *aSource) override;

private:
    vcl::Bitmap *ConvertToBitmap();
    void pictureChanged();

    bool m_center = false;
    bool m_maintainAspectRatio = false;
    vcl::Picture *m_picture = nullptr;
    bool m_scale = false;
    bool m_stretch = false;
    bool m_transparent = false;
    bool m_directDraw = false;
    QString m_imageName;
    vcl::Bitmap *m_bitmap = nullptr;
};
