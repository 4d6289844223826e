// platform/vcl/FormatSettings.cpp
#include "platform/vcl/FormatSettings.h"
#include "platform/vcl/FloatText.h"

namespace vcl {

namespace {
FormatSettings g_settings;
}

FormatSettings &formatSettings() { return g_settings; }
void resetFormatSettings() { g_settings = FormatSettings(); }

QString floatToLocaleStr(long double value) { return floatToStr(value, g_settings.decimalSeparator); }
bool localeStrToFloat(const QString &text, long double &value)
{
    return textToFloat(text, value, g_settings.decimalSeparator);
}

} // namespace vcl
