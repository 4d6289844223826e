// bench/StreamingBench.cpp
// Loading a template must stay fast for large layouts: a report with a few thousand components is
// read while the user waits for the designer to open.
#include "app/UnitTable.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ObjectText.h"
#include "platform/vcl/Streams.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

// A stand-alone label component, so the streaming figures depend on the component framework and
// not on the real report classes. It carries one property of each sort a layout stores: text,
// integers, a colour and a nested object.
class TBenchLabel : public vcl::Component
{
    VCL_CLASS(TBenchLabel, vcl::Component)
public:
    static void describe(vcl::ClassBuilder<TBenchLabel> &b)
    {
        b.prop("Caption", &TBenchLabel::caption, &TBenchLabel::setCaption);
        b.prop("mmLeft", &TBenchLabel::left, &TBenchLabel::setLeft);
        b.prop("mmTop", &TBenchLabel::top, &TBenchLabel::setTop);
        b.prop("Color", &TBenchLabel::color, &TBenchLabel::setColor);
        // Font is registered with a getter alone, so it has no setter to swap the object; create()
        // therefore makes the font along with the label.
        b.subObject("Font", &TBenchLabel::font);
    }
    void create(vcl::Component *owner) override
    {
        vcl::Component::create(owner);
        m_font = vcl::make<vcl::Font>();
    }
    void destroy() override
    {
        vcl::Component::destroy();
        // The label holds the font by plain pointer, so it must be freed here or each label read
        // would leak one.
        vcl::freeAndNil(m_font);
    }
    QString caption() const { return m_caption; }
    void setCaption(const QString &c) { m_caption = c; }
    int left() const { return m_left; }
    void setLeft(int v) { m_left = v; }
    int top() const { return m_top; }
    void setTop(int v) { m_top = v; }
    vcl::TColor color() const { return m_color; }
    void setColor(vcl::TColor c) { m_color = c; }
    vcl::Font *font() const { return m_font; }

private:
    QString m_caption;
    int m_left = 0, m_top = 0;
    vcl::TColor m_color = vcl::clWhite;
    vcl::Font *m_font = nullptr;
};
VCL_DEFINE_CLASS(TBenchLabel)

class TBenchRoot : public vcl::Component
{
    VCL_CLASS(TBenchRoot, vcl::Component)
public:
    // Reports each component the root owns as its child; this is how makeTemplate's labels, tied
    // to the root by ownership alone, get into the stream.
    void getChildren(const std::function<void(vcl::Component *)> &proc, vcl::Component *) override
    {
        for (vcl::Component *c : components())
            proc(c);
    }
};
VCL_DEFINE_CLASS(TBenchRoot)

QByteArray makeTemplate(int labels)
{
    // The root has no owner, so it is freed by hand below, once the stream holds the written
    // bytes.
    auto *root = vcl::make<TBenchRoot>();
    root->setName("ppReport1");
    for (int i = 0; i < labels; ++i) {
        auto *l = vcl::make<TBenchLabel>(root);
        l->setName(QStringLiteral("ppLabel%1").arg(i + 1));
        l->setCaption(QStringLiteral("客户名称 %1").arg(i));
        l->setLeft(i * 1000);
        l->setTop(6350);
    }
    vcl::MemoryStream s;
    vcl::Writer w(s);
    w.writeDescendent(root);
    root->free();
    return s.bytes();
}

void BM_ReadBinaryTemplate(benchmark::State &state)
{
    const QByteArray bytes = makeTemplate(int(state.range(0)));
    for (auto _ : state) {
        auto *owner = vcl::make<vcl::Component>();
        vcl::MemoryStream s(bytes);
        vcl::Reader r(s);
        // The root belongs to the owner made in the same pass, so freeing that owner takes the
        // whole tree with it. The teardown is inside the timed loop and counts in the figure.
        r.readRootComponent(vcl::make<TBenchRoot>(owner));
        owner->free();
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ReadBinaryTemplate)->Arg(100)->Arg(3000);

void BM_TextToBinary(benchmark::State &state)
{
    vcl::MemoryStream bin(makeTemplate(int(state.range(0))));
    vcl::MemoryStream text;
    vcl::objectBinaryToText(bin, text);
    // The text is prepared once before the loop; a pass times the parse back to binary, with fresh
    // streams so that each starts at the beginning.
    for (auto _ : state) {
        vcl::MemoryStream in(text.bytes()), out;
        vcl::objectTextToBinary(in, out);
        benchmark::DoNotOptimize(out.size());
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_TextToBinary)->Arg(100)->Arg(3000);

} // namespace

// Runs the benchmarks of every file linked in, since each BENCHMARK line registers itself before
// main starts. The units and the two local classes are registered before any benchmark runs, and
// the units are finalized after the last.
int main(int argc, char **argv)
{
    QApplication app(argc, argv); // the metafile benchmarks draw text; the preview benchmarks make widgets
    vcl::initializeUnits(folionex::unitTable());
    vcl::ClassRegistry::registerClass(TBenchLabel::staticClassInfo());
    vcl::ClassRegistry::registerClass(TBenchRoot::staticClassInfo());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    vcl::finalizeUnits();
    return 0;
}
