// tests/fuzz/FuzzReader.cpp
// Arbitrary bytes into the component reader, the way a template row from the database reaches it.
// A malformed stream must end in a vcl::Exception and leave no component behind: never a crash, a
// hang, a leak or an unchecked allocation.
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Collection.h"
#include "platform/vcl/Exceptions.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/PlatformUnits.h"
#include "platform/vcl/StringList.h"
#include "platform/vcl/Streams.h"

#include <QCoreApplication>
#include <cstdint>
#include <cstdlib>

namespace {

// The enumerators run 0, 1, 2 in the order of the names that LLVMFuzzerInitialize passes to
// defineEnum, so a value added here needs its name at the same position there.
enum TFuzzKind { fkOne, fkTwo, fkThree };

// Needs no registration by name: TFuzzBox::create hands this class to its collection as the item
// class.
class TFuzzItem : public vcl::CollectionItem
{
    VCL_CLASS(TFuzzItem, vcl::CollectionItem)
public:
    static void describe(vcl::ClassBuilder<TFuzzItem> &b) { b.prop("Width", &TFuzzItem::width, &TFuzzItem::setWidth); }
    int width() const { return m_width; }
    void setWidth(int w) { m_width = w; }

private:
    int m_width = 0;
};
VCL_DEFINE_CLASS(TFuzzItem)

/// One property of every kind the templates store, and stored children.
class TFuzzBox : public vcl::Component
{
    VCL_CLASS(TFuzzBox, vcl::Component)
public:
    static void describe(vcl::ClassBuilder<TFuzzBox> &b)
    {
        b.prop("Count", &TFuzzBox::count, &TFuzzBox::setCount);
        // The same value as m_kind starts with; change both together, or an unset Kind no longer
        // equals its declared default.
        b.prop("Kind", &TFuzzBox::kind, &TFuzzBox::setKind).defaultValue(fkOne);
        b.prop("Styles", &TFuzzBox::styles, &TFuzzBox::setStyles);
        b.prop("Caption", &TFuzzBox::caption, &TFuzzBox::setCaption);
        b.prop("Weight", &TFuzzBox::weight, &TFuzzBox::setWeight);
        b.prop("Big", &TFuzzBox::big, &TFuzzBox::setBig);
        b.prop("Color", &TFuzzBox::color, &TFuzzBox::setColor);
        b.prop("Flag", &TFuzzBox::flag, &TFuzzBox::setFlag);
        b.prop("Partner", &TFuzzBox::partner, &TFuzzBox::setPartner);
        // The four sub-objects are bound by getter alone, so they are filled in place and create()
        // must have made them before a property is read.
        b.subObject("Font", &TFuzzBox::font);
        b.subObject("Lines", &TFuzzBox::lines);
        b.subObject("Items", &TFuzzBox::items);
        b.subObject("Picture", &TFuzzBox::picture);
        b.event("OnClick", &TFuzzBox::onClick);
    }
    void create(vcl::Component *owner) override
    {
        vcl::Component::create(owner);
        m_font = vcl::make<vcl::Font>();
        m_lines = vcl::make<vcl::StringList>();
        m_items = vcl::make<vcl::Collection>();
        m_items->setItemClass(TFuzzItem::staticClassInfo());
        m_picture = vcl::make<vcl::Picture>();
    }
    // The base part goes first, while the sub-objects still exist; freeAndNil then leaves null
    // pointers instead of dangling ones.
    void destroy() override
    {
        vcl::Component::destroy();
        vcl::freeAndNil(m_font);
        vcl::freeAndNil(m_lines);
        vcl::freeAndNil(m_items);
        vcl::freeAndNil(m_picture);
    }
    // Keeps m_partner from dangling: if A's partner B is freed first, A is told with opRemove and
    // drops the pointer. A former partner may still send its notice, because setPartner withdraws
    // no earlier request; the comparison ignores it.
    void notification(vcl::Component *c, vcl::Operation op) override
    {
        if (op == vcl::Operation::opRemove && c == m_partner)
            m_partner = nullptr;
        vcl::Component::notification(c, op);
    }
    bool hasParent() const override { return m_parent != nullptr; }
    vcl::Component *getParentComponent() const override { return m_parent; }
    void setParentComponent(vcl::Component *p) override { m_parent = p; }
    // A box keeps no child list, so children are found by scanning the owner's components for
    // those whose parent is this box. If the owner holds A, B and C, and B and C have A as parent,
    // A reports B and C. A box without an owner reports none.
    void getChildren(const std::function<void(vcl::Component *)> &proc, vcl::Component *) override
    {
        if (owner())
            for (vcl::Component *c : owner()->components())
                if (c->getParentComponent() == this)
                    proc(c);
    }

    int count() const { return m_count; }
    void setCount(int v) { m_count = v; }
    TFuzzKind kind() const { return m_kind; }
    void setKind(TFuzzKind k) { m_kind = k; }
    vcl::TFontStyles styles() const { return m_styles; }
    void setStyles(vcl::TFontStyles s) { m_styles = s; }
    QString caption() const { return m_caption; }
    void setCaption(const QString &c) { m_caption = c; }
    double weight() const { return m_weight; }
    void setWeight(double w) { m_weight = w; }
    qint64 big() const { return m_big; }
    void setBig(qint64 b) { m_big = b; }
    vcl::TColor color() const { return m_color; }
    void setColor(vcl::TColor c) { m_color = c; }
    bool flag() const { return m_flag; }
    void setFlag(bool f) { m_flag = f; }
    TFuzzBox *partner() const { return m_partner; }
    // The partner is not owned. Asking it for a free notification is what makes notification()
    // clear the pointer later; null just clears the link.
    void setPartner(TFuzzBox *p)
    {
        m_partner = p;
        if (p)
            p->freeNotification(this);
    }
    vcl::Font *font() const { return m_font; }
    vcl::StringList *lines() const { return m_lines; }
    vcl::Collection *items() const { return m_items; }
    vcl::Picture *picture() const { return m_picture; }
    vcl::NotifyEvent onClick;

private:
    vcl::Component *m_parent = nullptr;
    int m_count = 0;
    TFuzzKind m_kind = fkOne;
    vcl::TFontStyles m_styles;
    QString m_caption;
    double m_weight = 0;
    qint64 m_big = 0;
    vcl::TColor m_color = vcl::clBlack;
    bool m_flag = false;
    TFuzzBox *m_partner = nullptr;
    // Owned by the box, unlike m_parent and m_partner: null until create() makes them, and freed
    // in destroy().
    vcl::Font *m_font = nullptr;
    vcl::StringList *m_lines = nullptr;
    vcl::Collection *m_items = nullptr;
    vcl::Picture *m_picture = nullptr;
};
VCL_DEFINE_CLASS(TFuzzBox)

class TFuzzRoot : public vcl::Component
{
    VCL_CLASS(TFuzzRoot, vcl::Component)
public:
    // Gives the root a published method for an OnClick value in the stream to name; the body can
    // stay empty, since nothing here fires the event.
    static void describe(vcl::ClassBuilder<TFuzzRoot> &b) { b.method("Box1Click", &TFuzzRoot::box1Click); }
    void box1Click(vcl::Object *) {}
};
VCL_DEFINE_CLASS(TFuzzRoot)

} // namespace

// The application object is static because it must outlive every input, and it keeps a reference
// to argc. The enum and the box class are registered once, after the units they build on.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    vcl::unitClassesInitialize();
    vcl::unitGraphicsInitialize();
    vcl::defineEnum<TFuzzKind>("TFuzzKind", {"fkOne", "fkTwo", "fkThree"});
    vcl::ClassRegistry::registerClass(TFuzzBox::staticClassInfo());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    vcl::MemoryStream stream(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    auto *root = vcl::make<TFuzzRoot>();
    root->setName("Form1");
    // The size test comes first, so empty input never touches data[0]. A first byte of 3 gives
    // true, 2 gives false; the byte stays in the stream as well.
    const bool ignoreErrors = size > 0 && (data[0] & 1); // half the runs skip what fails
    try {
        // Declared inside the try block, so the reader is gone before the root is freed, whether
        // the read succeeds or throws.
        vcl::Reader reader(stream);
        reader.onError = [ignoreErrors](vcl::Reader &, const QString &, bool &handled) { handled = ignoreErrors; };
        reader.readComponents(root, nullptr, nullptr);
    } catch (const vcl::Exception &) {
        // A failed read may leave fully read components with the root, as the platform's reader
        // always has; freeing the root must still free all of them.
    }
    // Reached after success and after a vcl::Exception alike; any other exception type leaves the
    // function and ends the run as a failure.
    root->free();
    return 0;
}
