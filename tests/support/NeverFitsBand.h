// tests/support/NeverFitsBand.h
#pragma once
#include "core/ppBandKinds.h"

namespace testsupport {

/// A detail band kind that never finds room and never prints: the band kinds avoid this
/// themselves, the engine must still end.
class TstNeverFitsBand : public TppDetailBand
{
    VCL_CLASS(TstNeverFitsBand, TppDetailBand)
public:
    QString GetRank() const override { return QStringLiteral("%1").arg(5, 8); }
    int GetPrintOccasions() const override { return 256; }
    QString GetDefaultCaption() const override { return QStringLiteral("Never fits"); }
    void Generate() override { SetOutOfSpace(true); }
};

} // namespace testsupport
