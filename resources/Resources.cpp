// resources/Resources.cpp
// Makes sure the compiled-in resource data is registered with Qt before the first look-up.
#include <QtCore/qglobal.h>

// Q_INIT_RESOURCE must be used outside any namespace.
static void initFolionexResources() { Q_INIT_RESOURCE(folionex); }

namespace folionex {
void initResources() { initFolionexResources(); }
} // namespace folionex
