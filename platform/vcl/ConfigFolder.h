// platform/vcl/ConfigFolder.h
#pragma once
#include <QString>

namespace vcl {

/// The folder that stands for the Windows folder of the original installations: the designer's
/// ini file ("($WINSYS)\Folnex.ini", or a bare name) and the per-user registry file live here.
/// Default: $XDG_CONFIG_HOME/folnex/ (~/.config/folnex/). Tests point it at a temporary folder.
QString configFolder();
/// Overrides the folder (an empty text returns to the default). The folder is made when first used.
void setConfigFolder(const QString &folder);

} // namespace vcl
