// tests/support/BarCodeOracles.h
#pragma once
#include <QImage>
#include <QString>
#include <QStringList>

class TppDrawBarCode;
namespace vcl {
struct DeviceCaps;
}

// The outside tools the bar code tests check against: zint (module patterns) and zbarimg (reading
// rendered symbols). Both come from Debian packages that scripts/deps.sh installs; a missing tool
// fails the test that needs it.

/// The rows of `zint --dump` for `data` in zint's symbology `symbology`, each as '0'/'1' modules
/// with the trailing spaces (the dump's padding and any quiet zone) cut.
QStringList zintDump(int symbology, const QString &data, const QStringList &extraArguments = {});

/// What zbarimg reads from `image` (one entry per symbol, raw data), with every symbology it knows
/// switched on, the EAN/UPC add-ons included.
QStringList zbarRead(const QImage &image);

/// `pattern` with its trailing space columns cut.
QString trimmedPattern(const std::string &pattern);

/// The device capabilities of `image` at `dpi` pixels per inch on both axes.
vcl::DeviceCaps capsAt(const QImage &image, int dpi);

/// Measures `command` on a canvas of `dpi`, then draws it on a white image of its size with a
/// white margin of `margin` pixels around it (zbar needs quiet zones that some symbologies leave
/// to the page).
QImage renderBarCode(TppDrawBarCode *command, int dpi, int margin);
