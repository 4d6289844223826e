// dialogs/ppDlgUtils.h
#pragma once
#include "core/ppTypes.h"

#include <QList>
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


/// How the arrows of a number edit stop.
enum class TppArrowLimit {
    None,       ///< steps on either side of 0
    FloorZero,  ///< a result below 0 becomes 0
    StopAtZero, ///< the down arrow does nothing while the value is 0
    FloorOne,   ///< the down arrow does nothing at 1 or below (a count of at least one)
    AboveZero,  ///< the down arrow does nothing when the result would be 0 or less
};

/// The value after one arrow click (aDirection +1 up, -1 down) of aStep under aLimit. The result
/// is rounded to a thousandth of the step, so that Single values stepped by 0.1 land on 0 and on
/// the step's decimals instead of near them.
double ppArrowValue(double aValue, double aStep, int aDirection, TppArrowLimit aLimit);

class QLabel;
class QWidget;
class TppUpDown;

/// The caption beside a check box that acts when clicked, as the box's own text would: the
/// owner's aOnClick toggles the box and runs what the box's click runs.
QLabel *ppMakeClickLabel(QWidget *aParent, std::function<void()> aOnClick);

/// A labelled number edit with arrows inside its right end, as the position and barcode dialogs
/// lay them out: the label at aLeft, the edit of aEditWidth at aEditLeft, both on row aTop.
struct TppNumberRow
{
    QLabel *Label = nullptr;
    QLineEdit *Edit = nullptr;
    TppUpDown *Arrows = nullptr;
    void SetVisible(bool aVisible) const;
    void SetEnabled(bool aEnabled) const;
    /// Moves the edit and its arrows right by aDelta.
    void Shift(int aDelta) const;
};
TppNumberRow ppMakeNumberRow(QWidget *aParent, const QString &aName, int aLeft, int aEditLeft, int aEditWidth, int aTop);

/// Widens every label of aLabels to its caption (measured in its own font) and answers the widest.
int ppFitLabels(const QList<QLabel *> &aLabels);

class QPushButton;

/// The OK (default) and Cancel (result mrCancel, also Escape) buttons of a dialog, side by side
/// from aLeft on row aTop, captioned with UI texts 17 and 5 by the caller's LanguageChanged. With
/// aOkCloses OK closes the dialog with mrOk by itself; otherwise the caller's handler decides.
void ppMakeOkCancel(TppForm *aForm, QPushButton *&aOK, QPushButton *&aCancel, int aLeft, int aTop, bool aOkCloses);
/// Captions OK and Cancel with UI texts 17 and 5.
void ppCaptionOkCancel(QPushButton *aOK, QPushButton *aCancel);

/// The OK (default), Cancel (result mrCancel, also Escape) and Apply buttons of a dialog that can
/// apply without closing, one below the other at aLeft from row aTop. OK and Apply run aOkClick and
/// aApplyClick inside vcl::guarded; Apply finishes the focused edit first (TppForm::ExitActiveEdit),
/// as the OK handlers do. The caller's LanguageChanged captions them through ppCaptionOkCancelApply.
void ppMakeOkCancelApply(TppForm *aForm, QPushButton *&aOK, QPushButton *&aCancel, QPushButton *&aApply, int aLeft,
                         int aTop, std::function<void()> aOkClick, std::function<void()> aApplyClick);
/// Captions OK, Cancel and Apply with UI texts 17, 5 and 385.
void ppCaptionOkCancelApply(QPushButton *aOK, QPushButton *aCancel, QPushButton *aApply);
