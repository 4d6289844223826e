// core/ppDesignerMessages.h
#pragma once
#include <cstdint>

// The numbered messages by which report objects tell the designer window what changed. Both sides
// use this one table: report objects send (perform) or post them to their report's designer
// control; the designer window handles them. WParam is always ppDesignerWParam, LParam the object
// the message is about, a value, or 0.

/// WParam of every designer message. The designer window acts only on messages that carry it,
/// except PPM_DATAPIPELINECHANGE and PPM_GETDISPLAYFORMATS, which it handles whatever the WParam.
constexpr uintptr_t ppDesignerWParam = 5050;

enum TppDesignerMessage : uint32_t {
    PPM_NAMECHANGE = 1124,            ///< posted by a component (LParam it), sent by the report or template
    PPM_BANDHEIGHTCHANGE = 1125,      ///< sent, the band
    PPM_REPORTDESTROY = 1126,         ///< sent, the report (0 to the producer's preview and cancel forms)
    PPM_PAGELAYOUTCHANGE = 1127,      ///< posted, 0
    PPM_COMPONENTDESTROY = 1128,      ///< sent, the component
    PPM_UNITSCHANGE = 1129,           ///< sent, the new TppUnitType ordinal
    PPM_EDITGROUPS = 1130,            ///< sent, 0
    PPM_PROPERTYCHANGE = 1131,        ///< sent, the component or band
    PPM_DATAPIPELINECHANGE = 1132,    ///< sent, 0; handled whatever the WParam
    PPM_SELECTREPORT = 1133,          ///< a report or 0 (no sender in this program)
    PPM_LANGUAGECHANGE = 1134,        ///< sent, 0
    PPM_GETDISPLAYFORMATS = 1135,     ///< sent, a string list; handled whatever the WParam
    PPM_CREATEDESIGNCONTROL = 1136,   ///< sent, the component; the control exists when perform returns
    PPM_CREATEDESIGNBAND = 1137,      ///< sent, the band; the design band exists when perform returns
    PPM_BANDADDED = 1138,             ///< posted, the band
    PPM_BANDREMOVED = 1139,           ///< sent, the band
    PPM_BANDDESTROY = 1140,           ///< sent, the band
    PPM_PRINTING = 1141,              ///< sent, 1 at the start of a print, 0 at its end
    PPM_DESIGNERSET = 1142,           ///< sent, the report
    PPM_DESIGNERCHANGING = 1143,      ///< sent, the report
    PPM_PARENTSIZECHANGE = 1144,      ///< sent, the component
    PPM_REPORTPIPELINECHANGE = 1145,  ///< sent, the report or subreport
    PPM_LOADSTART = 1146,             ///< sent, the report
    PPM_LOADEND = 1147,               ///< sent, the report
    PPM_BEGINUPDATE = 1148,           ///< sent, the report
    PPM_ENDUPDATE = 1149,             ///< sent, the report
    // 1150 is not used.
    PPM_COMPONENTADDED = 1151,        ///< sent, the component
    PPM_COMPONENTREMOVED = 1152,      ///< sent, the component
    PPM_ORDERCHANGE = 1153,           ///< sent, or posted by index and from regions (the component)
    PPM_NEWSTART = 1154,              ///< sent, the report
    PPM_NEWEND = 1155,                ///< sent, the report
    PPM_SAVESTART = 1156,             ///< sent, the report
};

constexpr uint32_t ppFirstDesignerMessage = PPM_NAMECHANGE;
constexpr uint32_t ppLastDesignerMessage = PPM_SAVESTART;

/// True for a number of the designer message range.
constexpr bool ppIsDesignerMessage(uint32_t aMsg)
{
    return aMsg >= ppFirstDesignerMessage && aMsg <= ppLastDesignerMessage;
}

/// True for the two messages the designer window handles whatever their WParam, and does not pass
/// on to its default handling.
constexpr bool ppIgnoresDesignerWParam(uint32_t aMsg)
{
    return aMsg == PPM_DATAPIPELINECHANGE || aMsg == PPM_GETDISPLAYFORMATS;
}
