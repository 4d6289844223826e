// dialogs/ppDlgUtils.cpp
#include "dialogs/ppDlgUtils.h"

#include "core/ppForms.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/FloatText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <cmath>

QString ppFormatGeneral7(double aValue)
{
    if (!std::isfinite(aValue))
        return vcl::floatToStr(aValue);
    // Rounding to 7 digits first keeps a Single's noise (0.1f is 0.100000001...) out of the text;
    // the platform's general format then writes the template's own number form.
    const double rounded = QString::number(aValue, 'g', 7).toDouble();
    return vcl::floatToStr(rounded == 0 ? 0.0L : (long double)rounded);
}

bool ppTextToNumber(const QString &aText, double &aValue)
{
    long double value = 0;
    if (!vcl::textToFloat(aText, value) || !std::isfinite((double)value))
        return false;
    aValue = double(value);
    return true;
}

bool ppTextToInteger(const QString &aText, int &aValue)
{
    bool ok = false;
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

