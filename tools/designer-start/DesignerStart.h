// tools/designer-start/DesignerStart.h
#pragma once

class QString;
class TForm1;

// What the tools that drive the designer from the sample's main window share: the program's
// start with its message answers, and designing a row of a table the way a user opens it.
namespace designerstart {

/// Starts the units. Layouts may name components this build lacks: read errors skip them all
/// (the read-error question goes through the message box, which answers without a window); every
/// other message is printed to stderr under the program's name and answered with aAnswer (a
/// modal result).
void startUnits(int aAnswer);

/// Stops the units started by startUnits and restores the message box.
void stopUnits();

/// Selects aTable in the main window, opens it with the layout's name and body columns, moves to
/// the row whose name is aName and presses the design button. False, with the reason on stderr,
/// when the sample database is not beside the program or has no such row.
bool designRow(TForm1 *aForm, const QString &aTable, const QString &aName);

} // namespace designerstart
