// tests/fuzz/FuzzTemplate.cpp
// Arbitrary bytes as a template row reaches the report: the window's report loads them through its
// template with every report class registered, once for each answer of the read-error dialog
// (Ignore, Cancel, Ignore All). A damaged template must end in a loaded report or a failed load,
// never a crash, a hang or a leak. A failed load leaves the report as it was; a loaded one saves
// a template that loads again without a single read error.
#include "app/UnitTable.h"
#include "core/ppDBPipe.h"
#include "core/ppForms.h"
#include "core/ppReport.h"
#include "core/ppTmplat.h"
#include "platform/vcl/ConfigFolder.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Exceptions.h"
#include "platform/vcl/FormatSettings.h"
#include "platform/vcl/Streams.h"

#include <QApplication>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

/// The main window as far as its report sees it: the owner of the pipeline, the report and
/// whatever a template brings along.
class TFuzzWindow : public vcl::Component
{
    VCL_CLASS(TFuzzWindow, vcl::Component)
public:
    void getChildren(const std::function<void(vcl::Component *)> &proc, vcl::Component *) override
    {
        for (int i = 0; i < componentCount(); ++i)
            if (!component(i)->hasParent())
                proc(component(i));
    }
};
VCL_DEFINE_CLASS(TFuzzWindow)

[[noreturn]] void fault(const char *what, const QByteArray &detail)
{
    std::fprintf(stderr, "%s\n%s\n", what, detail.constData());
    std::abort();
}

/// The report's template in text form, as the shell stores it.
QByteArray textOf(TppReport *report)
{
    vcl::MemoryStream s;
    static_cast<TppTemplate *>(report->Template())->SaveToStream(s);
    return s.bytes();
}

/// Loads `bytes`, answering every read error with `answer`; the number of errors asked, or -1 when
/// the load failed. `why` gets the first error.
int load(TppReport *report, const QByteArray &bytes, int answer, QString *why = nullptr)
{
    int asked = 0;
    vcl::setMessagePresenter([&](const vcl::MessageRequest &request) -> int {
        if (request.title != QStringLiteral("读模板错误"))
            return vcl::mrOk;
        if (why && asked == 0)
            *why = request.text;
        ++asked;
        return answer;
    });
    vcl::MemoryStream stream(bytes);
    bool failed = false;
    try {
        static_cast<TppTemplate *>(report->Template())->LoadFromStream(stream);
    } catch (const vcl::Exception &e) {
        failed = true;
        if (why && why->isEmpty())
            *why = e.message();
    }
    vcl::setMessagePresenter(nullptr);
    if (answer == vcl::mrAll && asked > 1)
        fault("Ignore All asked again", bytes);
    return failed ? -1 : asked;
}

void run(const QByteArray &input, int answer)
{
    auto *window = vcl::make<TFuzzWindow>();
    window->setName(QStringLiteral("Form1"));
    auto *pipeline = vcl::make<TppDBPipeline>(window);
    pipeline->setName(QStringLiteral("ppDBPipeline1"));
    auto *report = vcl::make<TppReport>(window);
    report->setName(QStringLiteral("ppReport1"));
    report->Template()->SetFormat(ftASCII);
    const QByteArray before = textOf(report);
    if (load(report, input, answer) < 0) {
        if (textOf(report) != before)
            fault("a failed load changed the report", input);
    } else {
        const QByteArray saved = textOf(report);
        QString why;
        if (load(report, saved, vcl::mrCancel, &why) != 0)
            fault("what a loaded report saves does not load again", why.toUtf8() + "\n" + saved);
    }
    window->free();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_FONT_DPI", "96");
    static QApplication app(*argc, *argv);
    static QTemporaryDir config;
    vcl::setConfigFolder(config.path());
    vcl::resetFormatSettings();
    vcl::initializeUnits(folionex::unitTable());
    vcl::ClassRegistry::registerClass(TFuzzWindow::staticClassInfo());
    // Without the designer's form the template asks through the message box, with the same three
    // answers, and the fuzzer answers there without a window.
    ppUnRegisterFormClass(&TppCustomTemplateErrorDialog::staticClassInfo());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    for (int answer : {vcl::mrIgnore, vcl::mrCancel, vcl::mrAll})
        run(input, answer);
    return 0;
}
