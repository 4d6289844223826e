// tests/fuzz/FuzzObjectText.cpp
// Arbitrary bytes into the component stream converters. Malformed input must end in a
// vcl::Exception, never in a crash, a hang or an unchecked allocation. Whatever converts must also
// settle: its text, read back and written again, gives the same text.
//
// Built twice (see CMakeLists.txt): FUZZ_TEXT_TO_BINARY feeds objectTextToBinary, FUZZ_BINARY_TO_TEXT
// feeds objectBinaryToText.
#include "platform/vcl/Exceptions.h"
#include "platform/vcl/ObjectText.h"
#include "platform/vcl/Streams.h"

#include <QByteArray>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

QByteArray toText(const QByteArray &binary)
{
    vcl::MemoryStream in(binary);
    vcl::MemoryStream out;
    vcl::objectBinaryToText(in, out);
    return out.bytes();
}

QByteArray toBinary(const QByteArray &text)
{
    vcl::MemoryStream in(text);
    vcl::MemoryStream out;
    vcl::objectTextToBinary(in, out);
    return out.bytes();
}

[[noreturn]] void fault(const char *what, const QByteArray &detail)
{
    std::fprintf(stderr, "%s\n%s\n", what, detail.constData());
    std::abort();
}

// Text written from a binary stream reads back, and writes again as the same text. Floats that are
// not numbers are written "NAN" / "INF" / "-INF", which the text form has no value for.
void checkSettles(const QByteArray &text)
{
    QByteArray again;
    try {
        again = toText(toBinary(text));
    } catch (const vcl::Exception &e) {
        if (text.contains("NAN") || text.contains("INF"))
            return;
        fault(e.what(), text);
    }
    if (again != text)
        fault("text changed when read back and written again", text + "\n----\n" + again);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
#if defined(FUZZ_TEXT_TO_BINARY)
    QByteArray binary;
    try {
        binary = toBinary(input);
    } catch (const vcl::Exception &) {
        return 0;
    }
    // Every stream the text converter makes must convert back to text.
    QByteArray text;
    try {
        text = toText(binary);
    } catch (const vcl::Exception &e) {
        fault(e.what(), input);
    }
#elif defined(FUZZ_BINARY_TO_TEXT)
    QByteArray text;
    try {
        text = toText(input);
    } catch (const vcl::Exception &) {
        return 0;
    }
#else
#error "define FUZZ_TEXT_TO_BINARY or FUZZ_BINARY_TO_TEXT"
#endif
    checkSettles(text);
    return 0;
}
