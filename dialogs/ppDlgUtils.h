// dialogs/ppDlgUtils.h
#pragma once
#include "core/ppTypes.h"

#include <QString>
#include <functional>

class QAbstractButton;
class QLineEdit;
class TppForm;

// What the design dialogs share: numbers shown and typed in their edits, the arrow steps per unit,
// and edits that take their value when left or on Enter.

/// A number as the dialogs show it: the general format rounded to 7 significant digits, '.' as the
/// decimal separator whatever the locale ("0.25", "8.5", "1E-5").
QString ppFormatGeneral7(double aValue);
/// Reads a number typed into a dialog ('.' decimal separator, optional exponent, blanks around);
/// false for anything else, including an empty text.
bool ppTextToNumber(const QString &aText, double &aValue);
/// Reads a whole number (optional sign, blanks around); false for anything else.
bool ppTextToInteger(const QString &aText, int &aValue);

/// The arrow step of a page size edit in aUnits: 50 screen pixels, 0.5 inch, 5 mm, 300 printer
/// pixels, 5000 thousandths of a millimetre.
double ppLargeStep(TppUnitType aUnits);
/// The arrow step of the other measure edits: 1 screen pixel, 0.1 inch, 1 mm, 50 printer pixels,
/// 1000 thousandths.
double ppSmallStep(TppUnitType aUnits);

/// Runs aCommit when aEdit is left or Enter is pressed in it, unless the focus moves to aCancel or
/// the form is being cancelled (Escape, the close box): a value typed and then abandoned never
/// reaches the report. The commit runs inside vcl::guarded.
void ppCommitOnExit(TppForm *aForm, QLineEdit *aEdit, QAbstractButton *aCancel, std::function<void()> aCommit);

