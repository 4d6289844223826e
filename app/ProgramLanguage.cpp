// app/ProgramLanguage.cpp
#include "app/ProgramLanguage.h"
#include "platform/vcl/Application.h"

namespace folionex {

// The program's own text table is Chinese, and so are the captions of its windows.
QLocale programLanguage() { return QLocale(QLocale::Chinese, QLocale::China); }

QTranslator *installProgramLanguage() { return vcl::Application::installQtTranslations(programLanguage()); }

} // namespace folionex
