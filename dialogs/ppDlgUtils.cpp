// dialogs/ppDlgUtils.cpp
#include "dialogs/ppDlgUtils.h"

#include "core/ppForms.h"
#include "core/ppUtils.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/FloatText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cmath>

// Supplies the number handling and common controls of the dialogs: numbers to text and back, arrow
// steps, commits on leaving an edit, labelled rows and button sets. The two readers write their
// result only on success, so the caller's old value survives bad input. The makers build widgets
// as children of the given parent or form. The button makers set fixed captions, which the
// matching caption functions replace with loaded texts, so those must run after them.
QString ppFormatGeneral7(double aValue)
{
    if (!std::isfinite(aValue))
        return vcl::floatToStr(aValue);
    // Rounding to 7 digits first keeps a Single's noise (0.1f is 0.100000001...) out of the text;
    // the platform's general format then writes the template's own number form.
    const double rounded = QString::number(aValue, 'g', 7).toDouble();
    // Zero is passed on as a plain positive zero, because -0.0 also equals 0 and would carry its
    // sign along. Other values keep 7 digits: 12345678 becomes 12345680.
    return vcl::floatToStr(rounded == 0 ? 0.0L : (long double)rounded);
}

bool ppTextToNumber(const QString &aText, double &aValue)
{
    long double value = 0;
    // Finiteness is tested after the cast: where long double is wider, it can hold 1E400, but as a
    // double that is infinite and the text is refused.
    if (!vcl::textToFloat(aText, value) || !std::isfinite((double)value))
        return false;
    aValue = double(value);
    return true;
}

bool ppTextToInteger(const QString &aText, int &aValue)
{
    bool ok = false;
    // Base 10 is fixed, so "010" reads as 10 and "0x10" fails. "2.0" fails too, as does
    // "3000000000", which does not fit an int.
    const int value = aText.trimmed().toInt(&ok, 10);
    if (!ok)
        return false;
    aValue = value;
    return true;
}

double ppLargeStep(TppUnitType aUnits)
{
    switch (aUnits) {
    case utScreenPixels: return 50;
    case utInches: return 0.5;
    case utMillimeters: return 5;
    case utPrinterPixels: return 300;
    case utMMThousandths: return 5000;
    }
    // A unit without a case of its own steps by 0.1.
    return 0.1;
}

double ppSmallStep(TppUnitType aUnits)
{
    switch (aUnits) {
    case utScreenPixels: return 1;
    case utInches: return 0.1;
    case utMillimeters: return 1;
    case utPrinterPixels: return 50;
    case utMMThousandths: return 1000;
    }
    return 0.1;
}

void ppCommitOnExit(TppForm *aForm, QLineEdit *aEdit, QAbstractButton *aCancel, std::function<void()> aCommit)
{
    // The edit is both sender and context, so the connection ends with it. The form and the Cancel
    // button are held as plain pointers and must still exist whenever the edit finishes.
    QObject::connect(aEdit, &QLineEdit::editingFinished, aEdit, [aForm, aEdit, aCancel, aCommit] {
        vcl::guarded([&] {
            // Qt moves the focus before the edit hears that it lost it.
            if (aCancel && QApplication::focusWidget() == aCancel)
                return;
            if (aForm->modalResult() == vcl::mrCancel)
                return;
            if (!aEdit->isEnabled())
                return;
            aCommit();
        });
    });
}


namespace {

class ClickLabel : public QLabel
{
public:
    ClickLabel(QWidget *aParent, std::function<void()> aOnClick) : QLabel(aParent), m_onClick(std::move(aOnClick)) {}

protected:
    // Acts on the press of any mouse button, without waiting for the release. The base handler is
    // not called, so the press does not travel on to the parent.
    void mousePressEvent(QMouseEvent *) override
    {
        vcl::guarded([this] {
            if (m_onClick)
                m_onClick();
        });
    }

private:
    std::function<void()> m_onClick;
};

} // namespace

QLabel *ppMakeClickLabel(QWidget *aParent, std::function<void()> aOnClick)
{
    return new ClickLabel(aParent, std::move(aOnClick));
}

// Limits that forbid the step are checked first, those that depend on the result after the
// rounding. Going down by 5 from 3, None gives -2, FloorZero gives 0 and AboveZero keeps 3.
double ppArrowValue(double aValue, double aStep, int aDirection, TppArrowLimit aLimit)
{
    if (aDirection < 0) {
        if (aLimit == TppArrowLimit::StopAtZero && aValue == 0)
            return aValue;
        if (aLimit == TppArrowLimit::FloorOne && aValue <= 1)
            return aValue;
    }
    double result = aValue + (aDirection < 0 ? -aStep : aStep);
    // A step of 0.1 has a grain of 0.0001: 0.100000001 less 0.1 leaves about 1E-9, which rounds to
    // exactly 0. A step of 0 has no grain, and the test below avoids dividing by it.
    const double grain = aStep / 1000;
    if (grain > 0)
        result = std::nearbyint(result / grain) * grain;
    if (result == 0)
        result = 0; // no "-0"
    if (aLimit == TppArrowLimit::FloorZero && result < 0)
        return 0;
    if (aLimit == TppArrowLimit::AboveZero && result <= 0)
        return aValue;
    return result;
}

void TppNumberRow::SetVisible(bool aVisible) const
{
    Label->setVisible(aVisible);
    Edit->setVisible(aVisible);
    Arrows->setVisible(aVisible);
}

void TppNumberRow::SetEnabled(bool aEnabled) const
{
    Label->setEnabled(aEnabled);
    Edit->setEnabled(aEnabled);
    Arrows->setEnabled(aEnabled);
}

void TppNumberRow::Shift(int aDelta) const
{
    Edit->move(Edit->x() + aDelta, Edit->y());
    Arrows->move(Arrows->x() + aDelta, Arrows->y());
}

TppNumberRow ppMakeNumberRow(QWidget *aParent, const QString &aName, int aLeft, int aEditLeft, int aEditWidth, int aTop)
{
    TppNumberRow row;
    row.Label = new QLabel(aParent);
    row.Label->setObjectName(QStringLiteral("lbl") + aName);
    // The label ends 4 pixels before the edit: aLeft 10 and aEditLeft 100 give a width of 86.
    row.Label->setGeometry(aLeft, aTop + 4, aEditLeft - aLeft - 4, 16);
    row.Edit = new QLineEdit(aParent);
    row.Edit->setObjectName(QStringLiteral("edt") + aName);
    row.Edit->setGeometry(aEditLeft, aTop, aEditWidth, 24);
    // The text stays clear of the arrows inside the edit's right end.
    row.Edit->setTextMargins(0, 0, 16, 0);
    row.Label->setBuddy(row.Edit);
    row.Arrows = TppUpDown::CreateForEdit(row.Edit);
    return row;
}

int ppFitLabels(const QList<QLabel *> &aLabels)
{
    int widest = 0;
    for (QLabel *label : aLabels) {
        // The current text is measured, so the captions must be set before the call. An empty list
        // answers 0.
        const int width = label->fontMetrics().horizontalAdvance(label->text()) + 2;
        label->resize(width, label->height());
        widest = std::max(widest, width);
    }
    return widest;
}

void ppMakeOkCancel(TppForm *aForm, QPushButton *&aOK, QPushButton *&aCancel, int aLeft, int aTop, bool aOkCloses)
{
    aOK = new QPushButton(QStringLiteral("OK"), aForm);
    aOK->setObjectName(QStringLiteral("btnOK"));
    aOK->setGeometry(aLeft, aTop, 80, 26);
    aOK->setDefault(true);
    aCancel = new QPushButton(QStringLiteral("Cancel"), aForm);
    aCancel->setObjectName(QStringLiteral("btnCancel"));
    aCancel->setGeometry(aLeft + 88, aTop, 80, 26);
    // Without auto-default, Cancel does not take the default role from OK when it gets the focus.
    aCancel->setAutoDefault(false);
    aForm->setButtonModalResult(aCancel, vcl::mrCancel);
    if (aOkCloses)
        aForm->setButtonModalResult(aOK, vcl::mrOk);
}

void ppCaptionOkCancel(QPushButton *aOK, QPushButton *aCancel)
{
    aOK->setText(ppLoadStr(17));
    aCancel->setText(ppLoadStr(5));
}

void ppMakeOkCancelApply(TppForm *aForm, QPushButton *&aOK, QPushButton *&aCancel, QPushButton *&aApply, int aLeft,
                         int aTop, std::function<void()> aOkClick, std::function<void()> aApplyClick)
{
    auto button = [aForm, aLeft, aTop](const QString &aName, const QString &aText, int aRow) {
        auto *b = new QPushButton(aText, aForm);
        b->setObjectName(aName);
        b->setGeometry(aLeft, aTop + aRow * 32, 80, 26);
        return b;
    };
    aOK = button(QStringLiteral("btnOK"), QStringLiteral("OK"), 0);
    aOK->setDefault(true);
    aCancel = button(QStringLiteral("btnCancel"), QStringLiteral("Cancel"), 1);
    aApply = button(QStringLiteral("btnApply"), QStringLiteral("&Apply"), 2);
    aApply->setAutoDefault(false);
    aCancel->setAutoDefault(false);
    aForm->setButtonModalResult(aCancel, vcl::mrCancel);
    // OK gets no modal result here, so aOkClick itself has to close the form.
    QObject::connect(aOK, &QPushButton::clicked, aForm, [click = std::move(aOkClick)] { vcl::guarded(click); });
    // Apply takes the value being typed, as OK does: its accelerator presses it without taking the
    // focus from the edit, so the edit has not finished by itself.
    QObject::connect(aApply, &QPushButton::clicked, aForm, [aForm, click = std::move(aApplyClick)] {
        vcl::guarded([&] {
            aForm->ExitActiveEdit();
            click();
        });
    });
}

void ppCaptionOkCancelApply(QPushButton *aOK, QPushButton *aCancel, QPushButton *aApply)
{
    ppCaptionOkCancel(aOK, aCancel);
    aApply->setText(ppLoadStr(385));
}
