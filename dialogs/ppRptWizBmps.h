// dialogs/ppRptWizBmps.h
#pragma once
#include "dialogs/ppRptWizStyles.h"
#include "output/ppMetaBitmap.h"

#include <QImage>

// The report wizard's pictures, painted in code in layers: each picture calls its parent's Draw
// first. Coordinates are inclusive pixels from the top-left corner.

/// A page seen from its top-left corner: 225 × 201 on the button shadow colour.
class TppPageCornerBitmap : public TppMetaBitmap
{
public:
    TppPageCornerBitmap();
    void Draw(vcl::Canvas *aCanvas) override;
};

/// A miniature report and a magnified inset in a style's fonts.
class TppStyleBitmap : public TppPageCornerBitmap
{
public:
    TppStyleBitmap();
    ~TppStyleBitmap() override;
    void Draw(vcl::Canvas *aCanvas) override;

    bool ShowBar = true;
    vcl::TColor BarColor = vcl::clBlack;
    int BarWidth = 3;
    vcl::Font *TitleFont = nullptr;
    vcl::Font *HeaderFont = nullptr;
    vcl::Font *DetailFont = nullptr;
    /// clWhite: no title background.
    vcl::TColor TitleColor = vcl::clWhite;
};

/// The style picture of aType.
QImage ppStyleBitmap(TppReportStyleType aType);
/// The layout picture of aType.
QImage ppLayoutBitmap(TppReportLayoutType aType);
/// The groups page background: 239 × 265.
QImage ppGroupsPageBitmap();
/// The fields page picture: 170 × 60 on the button face colour.
QImage ppWizardFieldsBitmap();
/// Portrait 26 × 32 (0) or landscape 32 × 26 (1) page icons.
QImage ppOrientationBitmap(int aOrientation);
