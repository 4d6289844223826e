// tests/fuzz/FuzzRtf.cpp
// Arbitrary bytes into the RTF reader, the way a rich text column or a template's RichText value
// reaches it. Malformed RTF must end in ERtfError or a best reading, never a crash, a hang or an
// unchecked allocation. Whatever reads must also settle: written as RTF and read back it gives the
// same text, and written again the same RTF.
#include "platform/vcl/Exceptions.h"
#include "platform/vcl/RichEdit.h"
#include "platform/vcl/Rtf.h"

#include <QGuiApplication>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fault(const char *what, const QByteArray &detail)
{
    std::fprintf(stderr, "%s\n%s\n", what, detail.constData());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The document's fonts need a GUI application; the offscreen platform needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    vcl::RichEdit edit;
    try {
        edit.setRtf(input);
    } catch (const vcl::ERtfError &) {
        if (!edit.isEmpty())
            fault("a failed read left text behind", input);
        return 0;
    }
    const QByteArray written = edit.rtf();
    vcl::RichEdit again;
    try {
        again.setRtf(written);
    } catch (const vcl::Exception &e) {
        fault(e.what(), written);
    }
    if (again.plainText() != edit.plainText())
        fault("text changed when written and read back", written);
    if (again.rtf() != written)
        fault("RTF changed when read back and written again", written);
    return 0;
}
