// tests/support/TestSupport.cpp
#include "tests/support/TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

namespace testsupport {

QString dataPath(const QString &relative) { return QStringLiteral(FOLIONEX_TEST_DATA "/") + relative; }

QByteArray readData(const QString &relative)
{
    QFile f(dataPath(relative));
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "missing test data " << relative.toStdString();
        return {};
    }
    return f.readAll();
}

QString binDir() { return QStringLiteral(FOLIONEX_BIN_DIR); }

} // namespace testsupport
