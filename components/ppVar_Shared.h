// components/ppVar_Shared.h
// What the value components' files (ppVar, ppVar_LookAhead, ppVar_System) share; not for use
// outside the unit.
#pragma once
#include "core/ppClass.h"
#include "core/ppReport.h"

class TppCustomText;

// Popup menu captions the variable and the DB calc both offer.
inline constexpr int kLookAheadText = 1131;
inline constexpr int kCalculationsText = 228;

/// The display format dialog on aText: the formats of aDataType are offered and an OK gives aText
/// the chosen one. Nothing while aText is on no report.
void ppShowDisplayFormatDialog(TppCustomText *aText, TppDataType aDataType);

/// The report a component prints in (a child report for a component of a subreport); null while
/// the component is on no band of a report.
inline TppCustomReport *ppReportOf(const TppComponent *aComponent)
{
    return dynamic_cast<TppCustomReport *>(aComponent->GetReport());
}

/// The main report above every subreport the component lies in; null without one.
inline TppCustomReport *ppMainReportOf(const TppComponent *aComponent)
{
    return dynamic_cast<TppCustomReport *>(aComponent->GetMainReport());
}
