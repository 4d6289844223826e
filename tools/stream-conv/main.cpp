// tools/stream-conv/main.cpp
// Converts a component stream between its binary form and its text form:
//   stream-conv t2b IN OUT   text → binary
//   stream-conv b2t IN OUT   binary → text
// The result is built in memory and saved through a temporary file, so a malformed input or a
// failed write leaves no OUT behind (and an existing OUT as it was).
#include "platform/vcl/Exceptions.h"
#include "platform/vcl/ObjectText.h"
#include "platform/vcl/Streams.h"

#include <QString>
#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    const bool toBinary = argc == 4 && std::strcmp(argv[1], "t2b") == 0;
    const bool toText = argc == 4 && std::strcmp(argv[1], "b2t") == 0;
    if (!toBinary && !toText) {
        std::fputs("usage: stream-conv t2b|b2t IN OUT\n", stderr);
        return 2;
    }
    const QString inName = QString::fromLocal8Bit(argv[2]);
    const QString outName = QString::fromLocal8Bit(argv[3]);
    try {
        vcl::MemoryStream in;
        in.loadFromFile(inName);
        vcl::MemoryStream out;
        // The binary form is the one the program stores and reads, with its closing end byte.
        if (toBinary)
            vcl::objectTextToStoredBinary(in, out);
        else
            vcl::objectBinaryToText(in, out);
        out.saveToFile(outName);
    } catch (const vcl::Exception &e) {
        QString message = e.message();
        message.replace(u'\n', u' ').remove(u'\r');
        std::fprintf(stderr, "stream-conv: %s: %s\n", argv[2], message.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
