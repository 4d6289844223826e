// tests/output/BarCodeOracles.h
#pragma once
#include <QImage>
#include <QString>
#include <QStringList>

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
