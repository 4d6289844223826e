// tests/support/BarCodeOracles.cpp
#include "tests/support/BarCodeOracles.h"

#include "output/ppDrwCmd_BarCode.h"
#include "platform/vcl/Canvas.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Runs command-line programs and turns their standard output into lines a test can compare, and
// draws bar code commands to images that such a program can read. zintDump and zbarRead both go
// through run, which blocks while the program works and records a test failure when it cannot
// start. renderBarCode measures first and draws second, on images whose resolution capsAt
// overrides with the caller's dpi.
QString run(const QString &program, const QStringList &arguments, bool *ok)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForStarted(10000)) {
        ADD_FAILURE() << program.toStdString() << " does not start: scripts/deps.sh installs it";
        *ok = false;
        return {};
    }
    p.waitForFinished(60000);
    *ok = true;
    return QString::fromUtf8(p.readAllStandardOutput());
}
} // namespace

QString trimmedPattern(const std::string &pattern)
{
    QString s = QString::fromStdString(pattern);
    while (s.endsWith(u'0'))
        s.chop(1);
    return s;
}

QStringList zintDump(int symbology, const QString &data, const QStringList &extraArguments)
{
    bool ok = false;
    const QString out = run(QStringLiteral("zint"),
                            QStringList{QStringLiteral("-b"), QString::number(symbology), QStringLiteral("--dump"),
                                        QStringLiteral("-d"), data} + extraArguments,
                            &ok);
    QStringList rows;
    for (const QString &line : out.split(u'\n', Qt::SkipEmptyParts)) {
        QString bits;
        for (QChar h : line) {
            bool isHex = false;
            // Characters that are not hex digits, such as separating spaces, fail the conversion
            // and add no modules.
            const int v = QString(h).toInt(&isHex, 16);
            // Each digit must give four modules, leading zeros included, or later columns would
            // shift: "3A" becomes 00111010.
            if (isHex)
                bits += QStringLiteral("%1").arg(v, 4, 2, QLatin1Char('0'));
        }
        // The same cut as trimmedPattern makes, so both sides compare equal: 00111010 ends as
        // 0011101.
        while (bits.endsWith(u'0'))
            bits.chop(1);
        rows << bits;
    }
    return rows;
}

QStringList zbarRead(const QImage &image)
{
    // The directory and its image are deleted on return, so run must have finished reading by
    // then.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("symbol.png"));
    if (!image.save(file)) {
        ADD_FAILURE() << "cannot save " << file.toStdString();
        return {};
    }
    bool ok = false;
    const QString out = run(QStringLiteral("zbarimg"),
                            {QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Sean2.enable"),
                             QStringLiteral("-Sean5.enable"), QStringLiteral("-Scodabar.enable"),
                             QStringLiteral("-Si25.enable"), QStringLiteral("-Scode39.enable"), file},
                            &ok);
    return out.split(u'\n', Qt::SkipEmptyParts);
}

vcl::DeviceCaps capsAt(const QImage &image, int dpi)
{
    vcl::DeviceCaps caps = vcl::imageDeviceCaps(image);
    caps.logPixelsX = caps.logPixelsY = dpi;
    return caps;
}

QImage renderBarCode(TppDrawBarCode *command, int dpi, int margin)
{
    // One pixel is enough here: this pass is for the size that CanvasSize gives below, and its
    // drawing is thrown away.
    QImage probe(1, 1, QImage::Format_RGB32);
    {
        vcl::Canvas measure;
        measure.setDevice(&probe, capsAt(probe, dpi));
        command->RenderToCanvas(&measure);
        measure.releaseDevice();
    }
    const QSize size = command->CanvasSize();
    // The margin counts on both sides: a 200 × 80 symbol with margin 20 gives a 240 × 120 image.
    QImage image(size.width() + 2 * margin, size.height() + 2 * margin, QImage::Format_RGB32);
    image.fill(Qt::white);
    vcl::Canvas canvas;
    canvas.setDevice(&image, capsAt(image, dpi));
    command->Render(&canvas, margin, margin, QPoint(dpi, dpi), true);
    canvas.flush();
    canvas.releaseDevice();
    return image;
}

