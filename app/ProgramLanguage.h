// app/ProgramLanguage.h
#pragma once
#include <QLocale>

class QTranslator;

namespace folionex {

/// The language of the program's own texts: Chinese, whatever the system's locale.
QLocale programLanguage();

/// Has Qt's dialogs and the message boxes (buttons, titles) speak the program's language, as main
/// does at start-up, so that "确定" and "取消" stand among the program's Chinese texts on any
/// system. Answers the translator (owned by the application), or null when Qt's translations
/// are not installed.
QTranslator *installProgramLanguage();

} // namespace folionex
