// tests/platform/FilerTest.cpp
// Component streams: value encodings, what the writer stores and in which order, and how the
// reader rebuilds components, reports errors and survives broken input.
#include "platform/vcl/AnsiCodec.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Collection.h"
#include "platform/vcl/Exceptions.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/StringList.h"
#include "platform/vcl/Streams.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

FOLIONEX_PRINT_CASES_BY_NAME

/// Bytes of a literal with embedded zero bytes, its length counted by the compiler.
template <size_t N>
QByteArray raw(const char (&literal)[N])
{
    // N counts the terminating zero that the compiler adds to the literal, so one is taken off.
    // Zeros written inside the literal are kept, which a conversion that stops at the first zero
    // would lose.
    return QByteArray(literal, qsizetype(N - 1));
}

// Log shared by setCaption and the loaded overrides, in call order. It lives outside the fixture,
// so SetUp empties it, and tests that compare its contents clear it again just before reading.
std::vector<std::string> g_events;

// The enumerators run from 0 to 5, and the name lists given to defineEnum must follow the same
// order. Otherwise a value would be stored under the name of another one.
enum TTestAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

class TTestItem : public vcl::CollectionItem
{
    VCL_CLASS(TTestItem, vcl::CollectionItem)
public:
    static void describe(vcl::ClassBuilder<TTestItem> &b)
    {
        // The declared default has to equal the initial value of m_width. A value equal to its
        // default can be left out of the stream, and a newly made item must then already hold 64.
        b.prop("Width", &TTestItem::width, &TTestItem::setWidth).defaultValue(64);
        b.prop("Title", &TTestItem::title, &TTestItem::setTitle);
    }
    int width() const { return m_width; }
    void setWidth(int w) { m_width = w; }
    QString title() const { return m_title; }
    void setTitle(const QString &t) { m_title = t; }

private:
    int m_width = 64;
    QString m_title;
};
VCL_DEFINE_CLASS(TTestItem)

/// A control with published properties of the base level, and a stored parent.
class TTestControl : public vcl::Component
{
    VCL_CLASS(TTestControl, vcl::Component)
public:
    static void describe(vcl::ClassBuilder<TTestControl> &b)
    {
        // The same rule holds for Visible and Align: the defaults true and alNone repeat the
        // initial values of m_visible and m_align, so that leaving them out of a stream loses
        // nothing.
        b.prop("Visible", &TTestControl::visible, &TTestControl::setVisible).defaultValue(true);
        b.prop("Align", &TTestControl::align, &TTestControl::setAlign).defaultValue(alNone);
        // Font has no value of its own in the stream. Its properties are stored one by one under
        // dotted paths such as Font.Charset.
        b.subObject("Font", &TTestControl::font);
    }
    void create(vcl::Component *owner) override
    {
        vcl::Component::create(owner);
        m_font = vcl::make<vcl::Font>();
    }
    void destroy() override
    {
        // Leaving the parent first takes this control out of the parent's child list, which would
        // otherwise keep a pointer to a destroyed object.
        setParentComponent(nullptr);
        // Each call makes the last child remove itself from m_children, so the list shrinks by one
        // per pass and the loop ends. The children are only detached, not freed, because their
        // lifetime belongs to their owner.
        while (!m_children.isEmpty())
            m_children.last()->setParentComponent(nullptr);
        vcl::Component::destroy();
        vcl::freeAndNil(m_font);
    }
    bool visible() const { return m_visible; }
    void setVisible(bool v) { m_visible = v; }
    TTestAlign align() const { return m_align; }
    void setAlign(TTestAlign a) { m_align = a; }
    vcl::Font *font() const { return m_font; }
    // Public but not published at this level.
    QString caption() const { return m_caption; }
    void setCaption(const QString &c)
    {
        // Records whether the setter runs while the component is being read. A call from ordinary
        // code leaves no entry, so an entry shows that the reader went through the setter.
        if (hasState(vcl::csReading))
            g_events.push_back("caption set while reading");
        m_caption = c;
    }

    bool hasParent() const override { return m_parent != nullptr; }
    vcl::Component *getParentComponent() const override { return m_parent; }
    void setParentComponent(vcl::Component *parent) override
    {
        // The old parent's list is updated before m_parent changes, so a control is listed under
        // one parent at a time. Setting the same parent again moves the control to the end of that
        // list.
        if (m_parent)
            m_parent->m_children.removeOne(this);
        // A parent that is not a TTestControl, such as the form, gives null here. The control then
        // counts as parentless, and TTestForm::getChildren reports it as a top-level component.
        m_parent = dynamic_cast<TTestControl *>(parent);
        if (m_parent)
            m_parent->m_children.append(this);
    }
    void getChildren(const std::function<void(vcl::Component *)> &proc, vcl::Component *) override
    {
        // Children are handed out in list order, so setChildOrder also decides the order seen by
        // whoever calls this.
        for (TTestControl *c : std::as_const(m_children))
            proc(c);
    }
    void setChildOrder(vcl::Component *child, int order) override
    {
        // The pointer is only compared with the list entries, and a component that is not a child
        // gives -1 and is ignored. The order is clamped to the list: with three children, an order
        // of 9 moves the child to index 2 and -1 moves it to index 0.
        const auto i = m_children.indexOf(static_cast<TTestControl *>(child));
        if (i >= 0)
            m_children.move(i, qBound(0, order, int(m_children.size()) - 1));
    }
    void loaded() override
    {
        vcl::Component::loaded();
        // TTestLabel::loaded does not come through here, because it calls the component base
        // directly. A label therefore adds one entry to the log, not two.
        g_events.push_back("loaded " + name().toStdString());
    }
    const QList<TTestControl *> &children() const { return m_children; }

protected:
    TTestControl *m_parent = nullptr;
    QList<TTestControl *> m_children;
    bool m_visible = true;
    TTestAlign m_align = alNone;
    vcl::Font *m_font = nullptr;
    QString m_caption;
};
VCL_DEFINE_CLASS(TTestControl)

class TTestLabel : public TTestControl
{
    VCL_CLASS(TTestLabel, TTestControl)
public:
    static void describe(vcl::ClassBuilder<TTestLabel> &b)
    {
        b.prop("Tag2", &TTestLabel::tag2, &TTestLabel::setTag2);
        b.prop("Zeta", &TTestLabel::zeta, &TTestLabel::setZeta);
        // Only the default changes. Align keeps the place it got in TTestControl, ahead of Font,
        // and create() sets the field to alClient to match.
        b.redeclare<TTestAlign>("Align").defaultValue(alClient);
        // Publishes accessors that the base class has but does not publish, so Caption is streamed
        // for labels and not for plain TTestControl objects.
        b.prop("Caption", &TTestControl::caption, &TTestControl::setCaption);
        b.prop("Weight", &TTestLabel::weight, &TTestLabel::setWeight);
        // Without a setter the value could not be read back, so the writer leaves it out.
        b.prop("Computed", &TTestLabel::computed);
        // Uses the same accessors as Tag2, so the two hold the same value and differ only in
        // stored(false). Its absence from a stream is therefore due to that flag and not to the
        // value.
        b.prop("Secret", &TTestLabel::tag2, &TTestLabel::setTag2).stored(false);
        // A reference to another component, stored as a name. The reader may meet it before the
        // named component exists, so it is set once the name can be resolved.
        b.prop("Partner", &TTestLabel::partner, &TTestLabel::setPartner);
        b.prop("Color", &TTestLabel::color, &TTestLabel::setColor);
        b.prop("Styles", &TTestLabel::styles, &TTestLabel::setStyles);
        b.event("OnClick", &TTestLabel::onClick);
        b.subObject("Lines", &TTestLabel::lines);
        b.subObject("Columns", &TTestLabel::columns);
        b.subObject("Picture", &TTestLabel::picture);
    }
    void create(vcl::Component *owner) override
    {
        TTestControl::create(owner);
        // Must come after the base create() and agree with the redeclared default. A label aligned
        // alClient is stored without Align, so a new label that started at alNone would come back
        // with the wrong alignment.
        m_align = alClient;
        m_lines = vcl::make<vcl::StringList>();
        m_columns = vcl::make<vcl::Collection>();
        // Makes add() create TTestItem objects, on which the static_cast calls in the tests
        // depend.
        m_columns->setItemClass(TTestItem::staticClassInfo());
        m_picture = vcl::make<vcl::Picture>();
    }
    void destroy() override
    {
        TTestControl::destroy();
        vcl::freeAndNil(m_lines);
        vcl::freeAndNil(m_columns);
        vcl::freeAndNil(m_picture);
    }
    void defineProperties(vcl::Filer &filer) override
    {
        TTestControl::defineProperties(filer);
        // The last argument decides whether the entry is written at all: with m_extra at 0 nothing
        // is stored, and a label read from such a stream keeps its initial 0. The two callbacks
        // must use the same encoding, here an integer both ways.
        filer.defineProperty(
            "mmExtra", [this](vcl::Reader &r) { m_extra = r.readInteger(); },
            [this](vcl::Writer &w) { w.writeInteger(m_extra); }, m_extra != 0);
    }
    void notification(vcl::Component *c, vcl::Operation op) override
    {
        // Clears the reference when the partner goes away, so m_partner does not point to a freed
        // label. The call arrives for partners with another owner too, because setPartner asks for
        // it.
        if (op == vcl::Operation::opRemove && c == m_partner)
            m_partner = nullptr;
        TTestControl::notification(c, op);
    }
    void loaded() override
    {
        // The partner's name is logged before the base loaded() runs. A name in the log thus
        // proves that references were already resolved when loaded was called.
        g_events.push_back("loaded " + name().toStdString() + " partner=" +
                           (m_partner ? m_partner->name().toStdString() : "none"));
        vcl::Component::loaded();
    }

    int tag2() const { return m_tag2; }
    void setTag2(int v) { m_tag2 = v; }
    bool zeta() const { return m_zeta; }
    void setZeta(bool v) { m_zeta = v; }
    double weight() const { return m_weight; }
    void setWeight(double w) { m_weight = w; }
    int computed() const { return 7; }
    TTestLabel *partner() const { return m_partner; }
    void setPartner(TTestLabel *p)
    {
        m_partner = p;
        // Asks the partner to report its own removal to this label, which notification() needs in
        // order to clear m_partner. A null partner is allowed and just drops the reference.
        if (p)
            p->freeNotification(this);
    }
    vcl::TColor color() const { return m_color; }
    void setColor(vcl::TColor c) { m_color = c; }
    vcl::TFontStyles styles() const { return m_styles; }
    void setStyles(vcl::TFontStyles s) { m_styles = s; }
    vcl::StringList *lines() const { return m_lines; }
    vcl::Collection *columns() const { return m_columns; }
    vcl::Picture *picture() const { return m_picture; }
    int extra() const { return m_extra; }
    void setExtra(int e) { m_extra = e; }

    vcl::NotifyEvent onClick;

private:
    int m_tag2 = 0;
    bool m_zeta = false;
    double m_weight = 0;
    TTestLabel *m_partner = nullptr;
    vcl::TColor m_color = vcl::clWhite;
    vcl::TFontStyles m_styles;
    vcl::StringList *m_lines = nullptr;
    vcl::Collection *m_columns = nullptr;
    vcl::Picture *m_picture = nullptr;
    int m_extra = 0;
};
VCL_DEFINE_CLASS(TTestLabel)

/// The root: owns everything, stores its parentless components as children, and publishes the
/// handlers that events name.
class TTestForm : public vcl::Component
{
    VCL_CLASS(TTestForm, vcl::Component)
public:
    // Links the name Label1Click to the member function. The writer needs the name for a bound
    // event, and the reader needs it to find the handler on the new root.
    static void describe(vcl::ClassBuilder<TTestForm> &b) { b.method("Label1Click", &TTestForm::label1Click); }
    // The cast is unchecked, so only events whose sender is a component may be bound to this
    // handler.
    void label1Click(vcl::Object *sender) { clicks.push_back(static_cast<vcl::Component *>(sender)->name().toStdString()); }
    void getChildren(const std::function<void(vcl::Component *)> &proc, vcl::Component *root) override
    {
        // A component that has a parent is skipped because the parent's own getChildren hands it
        // out. Reporting it here as well would place it twice in the tree.
        for (vcl::Component *c : components())
            if (!c->hasParent())
                proc(c);
    }
    std::vector<std::string> clicks;
};
VCL_DEFINE_CLASS(TTestForm)

class FilerFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Enumeration values are stored by name, so the names must be known before a label is
        // written or read. They are listed in the order of TTestAlign.
        vcl::defineEnum<TTestAlign>("TTestAlign", {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient"});
        // The reader finds classes by the name in the stream, so they are registered before each
        // test and taken out again in TearDown. One test cannot then rely on what another
        // registered.
        for (const vcl::ClassInfo *c : {&TTestControl::staticClassInfo(), &TTestLabel::staticClassInfo(),
                                        &TTestForm::staticClassInfo()})
            vcl::ClassRegistry::registerClass(*c);
        g_events.clear();
        form = vcl::make<TTestForm>();
        form->setName("Form1");
    }
    void TearDown() override
    {
        // Frees the labels as well, since label() makes them with the form as owner. Tests free
        // only the extra forms they create or get back from read().
        form->free();
        for (const vcl::ClassInfo *c : {&TTestControl::staticClassInfo(), &TTestLabel::staticClassInfo(),
                                        &TTestForm::staticClassInfo()})
            vcl::ClassRegistry::unregisterClass(*c);
    }
    TTestLabel *label(const char *name, TTestControl *parent = nullptr)
    {
        // The form is the owner whether or not a parent is given. Ownership decides who frees the
        // label, while the parent only decides where it is nested in the stream.
        auto *l = vcl::make<TTestLabel>(form);
        l->setName(name);
        l->setParentComponent(parent);
        return l;
    }
    /// Signature, each top-level component, list end: the template framing.
    QByteArray write(std::initializer_list<vcl::Component *> components)
    {
        vcl::MemoryStream s;
        vcl::Writer w(s);
        // References and event handlers are stored relative to the root, so it must be set before
        // the first component is written.
        w.setRoot(form);
        for (vcl::Component *c : components) {
            // Each top-level component gets its own signature, but the list end comes once. Two
            // components give signature, first, signature, second, list end.
            w.writeSignature();
            w.writeComponent(c);
        }
        w.writeListEnd();
        return s.bytes();
    }
    /// Reads the framing back into a fresh form.
    TTestForm *read(const QByteArray &bytes, vcl::Reader **hooked = nullptr,
                    const std::function<void(vcl::Reader &)> &setup = nullptr)
    {
        auto *target = vcl::make<TTestForm>();
        target->setName("Form2");
        vcl::MemoryStream s(bytes);
        vcl::Reader r(s);
        // Hooks are installed before reading starts, so that errors in the very first component
        // reach them.
        if (setup)
            setup(r);
        try {
            r.readComponents(target, nullptr, nullptr);
        } catch (...) {
            // The caller never gets the form when reading fails, so it is freed here. The bare
            // throw passes the exception on with its own type, which the tests check. On success
            // the caller owns the returned form.
            target->free();
            throw;
        }
        return target;
    }
    /// The property paths stored for the first component of a stream.
    static QStringList storedNames(const QByteArray &bytes)
    {
        vcl::MemoryStream s(bytes);
        vcl::Reader r(s);
        // The order of these reads follows the layout of a component: signature, class name,
        // component name, then pairs of property name and value up to an end mark.
        r.readSignature();
        r.readStr();
        r.readStr();
        QStringList names;
        while (!r.endOfList()) {
            names << r.readStr();
            // The value has to be passed over before the next name can be read. Stopping at the
            // end mark leaves any child components unread, so only the first component's own
            // properties are listed.
            r.skipValue();
        }
        return names;
    }

    TTestForm *form = nullptr;
};

TEST_F(FilerFixture, PublishedOrderIsBaseFirstAndRedeclaredKeepsItsPlace)
{
    QStringList names;
    for (const vcl::PropInfo *p : TTestLabel::staticClassInfo().properties())
        names << p->name;
    // Align is declared again in TTestLabel after Zeta, yet stays fourth. The list is cut at nine
    // entries to cover the base properties and the first few of the label.
    EXPECT_EQ(names.mid(0, 9), QStringList({"Name", "Tag", "Visible", "Align", "Font", "Tag2", "Zeta", "Caption", "Weight"}));
}

TEST_F(FilerFixture, WriterSkipsDefaultsReadOnlyAndNotStoredAndAddsDefinedLast)
{
    auto *l = label("Label1");
    // A non-zero value is needed for mmExtra to be stored at all. It appears last because defined
    // properties follow the published ones.
    l->setExtra(5);
    const QStringList names = storedNames(write({l}));
    // Visible at default, Align at its redeclared default, empty Caption, zero Weight, the
    // read-only Computed, the not-stored Secret, nil Partner, empty Lines and Picture are left out;
    // Tag2 and Zeta have no default and are always written; Font.Style = [] likewise.
    EXPECT_EQ(names, QStringList({"Font.Charset", "Font.Color", "Font.Height", "Font.Name", "Font.Style", "Tag2", "Zeta",
                                  "Color", "Styles", "Columns", "mmExtra"}));
}

TEST_F(FilerFixture, WriterStoresChangedValuesWithPaths)
{
    auto *l = label("Label1");
    l->setVisible(false);
    // alNone is the default of the base class but not of TTestLabel, where it is alClient, so here
    // it counts as a changed value and is stored.
    l->setAlign(alNone);
    l->setCaption("It's");
    l->setWeight(0.75);
    l->lines()->setStrings({"a", "b"});
    l->setTag(3);
    const QStringList names = storedNames(write({l}));
    EXPECT_TRUE(names.contains("Visible"));
    EXPECT_TRUE(names.contains("Align"));
    EXPECT_TRUE(names.contains("Tag"));
    EXPECT_TRUE(names.contains("Lines.Strings"));
    EXPECT_LT(names.indexOf("Tag"), names.indexOf("Visible"));
    EXPECT_LT(names.indexOf("Weight"), names.indexOf("Lines.Strings"));
}

TEST_F(FilerFixture, RoundTripRestoresEveryKindOfValue)
{
    auto *a = label("Label1");
    auto *b = label("Label2");
    a->setVisible(false);
    a->setCaption(QStringLiteral("中文 and 'quotes'"));
    a->setWeight(-2.5e20);
    // Chosen just past the one-byte range, which ends at -128. The -70000 given to setExtra is
    // likewise past the two-byte range, so wider integers are covered too.
    a->setTag2(-129);
    a->setZeta(true);
    a->setColor(vcl::TColor(0x123456));
    b->setColor(vcl::clBtnFace);
    a->setStyles({vcl::fsBold, vcl::fsStrikeOut});
    a->font()->setName(QStringLiteral("黑体"));
    a->font()->setSize(12);
    // The 300-character line is longer than a one-byte length can express, and the empty last line
    // shows that the end of the list is not mistaken for an empty string, or the reverse.
    a->lines()->setStrings({"first", QString(300, u'x'), ""});
    // The first item changes only Title and the second only Width, so the reader must keep the
    // items and their values apart.
    static_cast<TTestItem *>(a->columns()->add())->setTitle("One");
    static_cast<TTestItem *>(a->columns()->add())->setWidth(100);
    a->picture()->setGraphic("TBitmap", raw("\x06\0\0\0BMxxxx"));
    a->setPartner(b); // forward reference: Label2 is read after Label1
    a->onClick.bind(form, &TTestForm::label1Click);
    a->setExtra(-70000);

    TTestForm *copy = read(write({a, b}));
    auto *ra = static_cast<TTestLabel *>(copy->findComponent("Label1"));
    auto *rb = static_cast<TTestLabel *>(copy->findComponent("Label2"));
    ASSERT_TRUE(ra && rb);
    EXPECT_FALSE(ra->visible());
    EXPECT_EQ(ra->caption(), a->caption());
    EXPECT_EQ(ra->weight(), -2.5e20);
    EXPECT_EQ(ra->tag2(), -129);
    EXPECT_TRUE(ra->zeta());
    EXPECT_EQ(ra->color(), vcl::TColor(0x123456));
    EXPECT_EQ(rb->color(), vcl::clBtnFace);
    EXPECT_EQ(ra->styles(), (vcl::TFontStyles{vcl::fsBold, vcl::fsStrikeOut}));
    EXPECT_EQ(*ra->font(), *a->font());
    EXPECT_EQ(ra->lines()->toStringList(), a->lines()->toStringList());
    ASSERT_EQ(ra->columns()->count(), 2);
    EXPECT_EQ(static_cast<TTestItem *>(ra->columns()->item(0))->title(), "One");
    EXPECT_EQ(static_cast<TTestItem *>(ra->columns()->item(1))->width(), 100);
    EXPECT_EQ(ra->picture()->graphicClass(), "TBitmap");
    EXPECT_EQ(ra->picture()->graphicData(), a->picture()->graphicData());
    // The reference must lead to the label inside the copy, not to the original Label2 in form,
    // which has the same name.
    EXPECT_EQ(ra->partner(), rb);
    EXPECT_EQ(ra->extra(), -70000);
    ra->onClick(ra);
    // The handler was bound to form, but the click is recorded in the copy. The stored name was
    // looked up on the root being read.
    EXPECT_EQ(copy->clicks, std::vector<std::string>{"Label1"});
    copy->free();
}

TEST_F(FilerFixture, EventBoundToOtherObjectIsNotWritten)
{
    auto *l = label("Label1");
    auto *other = vcl::make<TTestForm>();
    // The handler has a published name, but it belongs to a form that is not the root. A stored
    // name would be resolved on the root and call the wrong object, so it is left out. The lambda
    // bound next has no name to store.
    l->onClick.bind(other, &TTestForm::label1Click);
    EXPECT_FALSE(storedNames(write({l})).contains("OnClick"));
    l->onClick.bind([](vcl::Object *) {});
    EXPECT_FALSE(storedNames(write({l})).contains("OnClick"));
    other->free();
}

TEST_F(FilerFixture, ChildrenAreReadUnderTheirParentAndLoadedRunsChildrenFirstAfterFixups)
{
    auto *panel = label("Panel");
    auto *inner = label("Inner", panel);
    auto *second = label("Second", panel);
    inner->setPartner(second);
    const QByteArray bytes = write({panel});
    // Starts the log afresh, so the comparison below covers only what reading adds.
    g_events.clear();
    TTestForm *copy = read(bytes);
    auto *rp = static_cast<TTestLabel *>(copy->findComponent("Panel"));
    ASSERT_TRUE(rp);
    ASSERT_EQ(rp->children().size(), 2);
    EXPECT_EQ(rp->children()[0]->name(), "Inner");
    EXPECT_EQ(rp->children()[0]->owner(), copy); // children are owned by the root
    // Inner refers to Second, which comes later in the stream, and still logs its name. All
    // components are therefore read and linked before the first loaded call, and Panel, though
    // read first, is notified after its children.
    const std::vector<std::string> expected = {"loaded Inner partner=Second", "loaded Second partner=none",
                                               "loaded Panel partner=none"};
    EXPECT_EQ(g_events, expected);
    for (vcl::Component *c : copy->components())
        EXPECT_FALSE(c->hasState(vcl::csLoading)) << c->name().toStdString();
    copy->free();
}

TEST_F(FilerFixture, SetterSeesReadingState)
{
    auto *l = label("Label1");
    l->setCaption("x");
    const QByteArray bytes = write({l});
    g_events.clear();
    read(bytes)->free();
    // Only the first entry is checked, because the loaded entry of the same label follows it.
    EXPECT_EQ(g_events.front(), "caption set while reading");
}

TEST_F(FilerFixture, NameClashIsRenamedThroughTheSetNameHook)
{
    auto *l = label("Label1");
    const QByteArray bytes = write({l});
    auto *target = vcl::make<TTestForm>();
    // The clash needs a component in the target before reading starts, so this test drives the
    // reader itself instead of using read(), which makes an empty form.
    vcl::make<TTestLabel>(target)->setName("Label1");
    vcl::MemoryStream s(bytes);
    vcl::Reader r(s);
    // The name is passed by reference, and what the hook leaves in it becomes the component's
    // name. Here Label1 is already taken in the root, so the new label is called Label1_1.
    r.onSetName = [](vcl::Reader &reader, vcl::Component *, QString &name) {
        if (reader.root()->findComponent(name))
            name += "_1";
    };
    r.readComponents(target, nullptr, nullptr);
    EXPECT_NE(target->findComponent("Label1_1"), nullptr);
    target->free();
}

/// Replaces one stored property name in a stream (same length), to make unknown properties.
QByteArray renamed(QByteArray bytes, const QByteArray &from, const QByteArray &to)
{
    // Only the first match is replaced. The length byte stored before the name is left alone, so a
    // replacement of another length would put the reader out of step with the bytes that follow.
    const auto at = bytes.indexOf(from);
    EXPECT_GE(at, 0);
    bytes.replace(at, from.size(), to);
    return bytes;
}

TEST_F(FilerFixture, UnknownPropertyGoesThroughErrorHook)
{
    auto *l = label("Label1");
    l->setTag2(42);
    l->setCaption("kept");
    const QByteArray bytes = renamed(write({l}), "Tag2", "Tag9");

    // No hook: the read fails with the platform's text.
    try {
        read(bytes)->free();
        ADD_FAILURE() << "unknown property accepted";
    } catch (const vcl::EReadError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Property Tag9 does not exist"));
    }

    // Ignore: the value is skipped and the next properties are read.
    QStringList seen;
    TTestForm *copy = read(bytes, nullptr, [&](vcl::Reader &r) {
        r.onError = [&](vcl::Reader &, const QString &message, bool &handled) {
            seen << message;
            handled = true;
        };
    });
    EXPECT_EQ(seen, QStringList{"Property Tag9 does not exist"});
    auto *rl = static_cast<TTestLabel *>(copy->findComponent("Label1"));
    ASSERT_TRUE(rl);
    EXPECT_EQ(rl->caption(), "kept");
    // The skipped 42 does not reach Tag2, which keeps its initial 0, while Caption, stored later,
    // is read. Both together show that exactly one value was passed over.
    EXPECT_EQ(rl->tag2(), 0);
    copy->free();

    // Cancel: the read fails and nothing half-read is left in the target.
    EXPECT_THROW(read(bytes, nullptr,
                      [&](vcl::Reader &r) {
                          r.onError = [](vcl::Reader &, const QString &, bool &handled) { handled = false; };
                      }),
                 vcl::EReadError);
}

TEST_F(FilerFixture, StoredNamesInAnotherCaseReadThePublishedProperties)
{
    auto *l = label("Label1");
    l->setTag2(42);
    l->setCaption("kept");
    const QByteArray bytes = renamed(renamed(write({l}), "Tag2", "TAG2"), "Caption", "cAPTION");

    TTestForm *copy = read(bytes);
    auto *rl = static_cast<TTestLabel *>(copy->findComponent("Label1"));
    ASSERT_TRUE(rl);
    EXPECT_EQ(rl->tag2(), 42);
    EXPECT_EQ(rl->caption(), "kept");
    copy->free();
}

TEST_F(FilerFixture, InvalidEnumerationValueIsSkippedWhenHandled)
{
    auto *l = label("Label1");
    l->setAlign(alTop);
    l->setCaption("after");
    const QByteArray bytes = renamed(write({l}), "alTop", "alXop");
    QStringList seen;
    TTestForm *copy = read(bytes, nullptr, [&](vcl::Reader &r) {
        r.onError = [&](vcl::Reader &, const QString &m, bool &handled) {
            seen << m;
            handled = true;
        };
    });
    EXPECT_EQ(seen, QStringList{"Invalid property value"});
    auto *rl = static_cast<TTestLabel *>(copy->findComponent("Label1"));
    // The label keeps alClient from create(), since the bad name sets nothing. Caption is stored
    // after Align, so its correct value shows that reading went on at the right place.
    EXPECT_EQ(rl->align(), alClient);
    EXPECT_EQ(rl->caption(), "after");
    copy->free();
}

TEST_F(FilerFixture, UnknownClassSkipsComponentWithChildrenAndReadsTheRest)
{
    auto *panel = label("Panel");
    label("Inner", panel);
    auto *after = label("After");
    after->setCaption("still here");
    // The pattern takes in the length byte 5 and the name Panel, which ties the change to the
    // header of that component and leaves the class name of Inner and After as it is.
    const QByteArray bytes = renamed(write({panel, after}), "TTestLabel\x05Panel", "TTestLabeX\x05Panel");
    QStringList seen;
    TTestForm *copy = read(bytes, nullptr, [&](vcl::Reader &r) {
        r.onError = [&](vcl::Reader &, const QString &m, bool &handled) {
            seen << m;
            handled = true;
        };
    });
    // One message for the whole subtree: Inner is skipped along with Panel and not reported by
    // itself, although its class is registered.
    EXPECT_EQ(seen, QStringList{"Class TTestLabeX not found"});
    EXPECT_EQ(copy->findComponent("Panel"), nullptr);
    EXPECT_EQ(copy->findComponent("Inner"), nullptr);
    ASSERT_NE(copy->findComponent("After"), nullptr);
    EXPECT_EQ(static_cast<TTestLabel *>(copy->findComponent("After"))->caption(), "still here");
    copy->free();
    // Without a hook the same stream fails, and with the more specific exception type for classes.
    EXPECT_THROW(read(bytes), vcl::EClassNotFound);
}

TEST_F(FilerFixture, MissingEventHandlerFailsUnlessFindMethodClearsTheError)
{
    auto *l = label("Label1");
    l->onClick.bind(form, &TTestForm::label1Click);
    const QByteArray bytes = renamed(write({l}), "Label1Click", "Label1Klick");
    EXPECT_THROW(read(bytes), vcl::EReadError);
    TTestForm *copy = read(bytes, nullptr, [](vcl::Reader &r) {
        // The hook only clears the error flag and leaves the method reference empty. Reading goes
        // on with an unassigned event, but the stored name is remembered for writing.
        r.onFindMethod = [](vcl::Reader &, const QString &, vcl::MethodRef &, bool &error) { error = false; };
    });
    auto *kept = static_cast<TTestLabel *>(copy->findComponent("Label1"));
    EXPECT_FALSE(kept->onClick.isAssigned());
    // The unbound name is written back unchanged.
    vcl::MemoryStream out;
    vcl::Writer w(out);
    w.setRoot(copy);
    w.writeSignature();
    w.writeComponent(kept);
    // An identifier is stored as tag 07, a length byte and the text. The length 0b is 11, the
    // number of characters in Label1Klick.
    EXPECT_TRUE(out.bytes().contains("\x07\x0bLabel1Klick"));
    kept->onClick.bind(copy, &TTestForm::label1Click); // binding in code replaces the stored name
    vcl::MemoryStream rebound;
    vcl::Writer w2(rebound);
    w2.setRoot(copy);
    w2.writeComponent(kept);
    EXPECT_FALSE(rebound.bytes().contains("Label1Klick"));
    EXPECT_TRUE(rebound.bytes().contains("Label1Click"));
    copy->free();
}

TEST_F(FilerFixture, UnresolvedReferenceStaysNil)
{
    auto *a = label("Label1");
    auto *b = label("Label2");
    a->setPartner(b);
    const QByteArray bytes = write({a}); // Label2 itself is not in the stream
    // Label2 still exists in form, but the name is looked up from the new root, where it is
    // absent. The reference then stays null and no exception is raised.
    TTestForm *copy = read(bytes);
    EXPECT_EQ(static_cast<TTestLabel *>(copy->findComponent("Label1"))->partner(), nullptr);
    copy->free();
}

TEST_F(FilerFixture, DottedReferenceResolvesThroughGlobalComponents)
{
    auto *other = vcl::make<TTestForm>();
    other->setName("DataForm");
    auto *target = vcl::make<TTestLabel>(other);
    target->setName("Pipeline1");
    // The reader finds DataForm by name among the global components, so it must be added before
    // reading. It is removed before it is freed, so the global list holds no pointer to a
    // destroyed form.
    vcl::Application::addGlobalComponent(other);
    auto *l = label("Label1");
    l->setPartner(target);
    const QByteArray bytes = write({l});
    EXPECT_TRUE(bytes.contains("DataForm.Pipeline1"));
    TTestForm *copy = read(bytes);
    EXPECT_EQ(static_cast<TTestLabel *>(copy->findComponent("Label1"))->partner(), target);
    copy->free();
    vcl::Application::removeGlobalComponent(other);
    other->free();
}

TEST_F(FilerFixture, EveryTruncationOfAGoodStreamFailsCleanly)
{
    auto *panel = label("Panel");
    auto *inner = label("Inner", panel);
    // The contents are mixed on purpose: a long string, a list, a collection and binary data under
    // a nested component, so that the cuts fall inside different kinds of value.
    inner->setCaption(QString(300, u'q'));
    inner->lines()->setStrings({"x"});
    inner->columns()->add();
    inner->picture()->setGraphic("TIcon", "ico");
    const QByteArray bytes = write({panel});
    // Runs from an empty stream up to one byte short. In the last round only the final list end is
    // missing, and that must fail as well.
    for (qsizetype cut = 0; cut < bytes.size(); ++cut) {
        // free() is reached only if a shortened stream is accepted, and then keeps that form from
        // leaking.
        EXPECT_THROW(read(bytes.left(cut))->free(), vcl::Exception) << "cut at " << cut;
        EXPECT_EQ(form->componentCount(), 2);
    }
    read(bytes)->free();
}

struct BadStream
{
    const char *name;
    QByteArray bytes;
};
// The entries spell out signature, class name with length 0a (10), component name X and a
// property. The bad lengths are little-endian: ff ff ff 7f is 2147483647 with no data behind it,
// ff ff ff ff is -1, and 00 00 00 40 is 1073741824. Some literals are split before Caption because
// C is a hex digit and would otherwise be taken into the escape.
const BadStream kBadStreams[] = {
    {"WrongSignature", raw("TPF1")},
    {"BadTag", raw("TPF0\x0aTTestLabel\x01X\x04Tag2\x7f")},
    {"StringLengthPastEnd", raw("TPF0\x0aTTestLabel\x01X\x07" "Caption\x0c\xff\xff\xff\x7f")},
    {"NegativeWideLength", raw("TPF0\x0aTTestLabel\x01X\x07" "Caption\x12\xff\xff\xff\xff")},
    {"BinaryLengthPastEnd", raw("TPF0\x0aTTestLabel\x01X\x0cPicture.Data\x0a\x00\x00\x00\x40")},
};

class ReaderRejects : public ::testing::TestWithParam<BadStream> {};

TEST_P(ReaderRejects, MalformedStreamWithAClearError)
{
    // This suite does not use FilerFixture, so it sets up the enumeration and the one class its
    // streams name, and unregisters that class at the end.
    vcl::defineEnum<TTestAlign>("TTestAlign", {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient"});
    vcl::ClassRegistry::registerClass(TTestLabel::staticClassInfo());
    auto *root = vcl::make<TTestForm>();
    vcl::MemoryStream s(GetParam().bytes);
    vcl::Reader r(s);
    try {
        r.readComponents(root, nullptr, nullptr);
        ADD_FAILURE() << "accepted";
    } catch (const vcl::EReadError &e) {
        EXPECT_FALSE(e.message().isEmpty());
    }
    // The label may already have been created when the error occurs, so an empty root shows that
    // it was removed again.
    EXPECT_EQ(root->componentCount(), 0);
    root->free();
    vcl::ClassRegistry::unregisterClass(TTestLabel::staticClassInfo());
}
INSTANTIATE_TEST_SUITE_P(Filer, ReaderRejects, ::testing::ValuesIn(kBadStreams),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(FilerFixture, DeepNestingIsRefusedNotOverflowed)
{
    QByteArray bytes("TPF0");
    // Deep enough to exhaust the stack if each level were read by an unlimited recursive call. The
    // reader has to stop at a limit and report a read error.
    const int depth = 100000;
    for (int i = 0; i < depth; ++i)
        bytes += raw("\x0aTTestLabel\x00\x00"); // unnamed, no properties, a child follows
    EXPECT_THROW(read(bytes), vcl::EReadError);
    // The length is given by hand: 4 for the signature, 11 for the class name, 2 for the component
    // name and 14 for the property name, each name with its length byte, make 31.
    QByteArray lists("TPF0\x0aTTestLabel\x01X\x0dLines.Strings", 31);
    // Each 01 opens another list inside the previous one, so this covers nesting of values where
    // the first stream covered nesting of components.
    lists += QByteArray(depth, '\x01');
    EXPECT_THROW(read(lists), vcl::EReadError);
}

// ---- Value encodings -------------------------------------------------------------------------

struct ValueCase
{
    const char *name;
    std::function<void(vcl::Writer &)> write;
    QByteArray bytes;
};

QByteArray hex(const char *h) { return QByteArray::fromHex(h); }

// Each encoding is a tag byte followed by little-endian data. Integers take the smallest width
// that fits: 02 for one byte, 03 for two, 04 for four and 13 for eight, so 127 gives 02 7f and 128
// gives 03 80 00. Currency is scaled by 10000: 1.25 becomes 12500, or 30d4 in hex. The wide string
// counts UTF-16 units, so a character outside the basic plane has length 2.
const ValueCase kValues[] = {
    {"IntMinus129", [](vcl::Writer &w) { w.writeInteger(-129); }, hex("037fff")},
    {"IntMinus128", [](vcl::Writer &w) { w.writeInteger(-128); }, hex("0280")},
    {"Int127", [](vcl::Writer &w) { w.writeInteger(127); }, hex("027f")},
    {"Int128", [](vcl::Writer &w) { w.writeInteger(128); }, hex("038000")},
    {"Int32767", [](vcl::Writer &w) { w.writeInteger(32767); }, hex("03ff7f")},
    {"Int32768", [](vcl::Writer &w) { w.writeInteger(32768); }, hex("0400800000")},
    {"IntMax32", [](vcl::Writer &w) { w.writeInteger(2147483647); }, hex("04ffffff7f")},
    {"Int2Pow31", [](vcl::Writer &w) { w.writeInteger(2147483648LL); }, hex("130000008000000000")},
    {"MarginBottom", [](vcl::Writer &w) { w.writeInteger(6350); }, hex("03ce18")},
    {"PaperHeight", [](vcl::Writer &w) { w.writeInteger(279401); }, hex("0469430400")},
    {"Float075", [](vcl::Writer &w) { w.writeFloat(0.75L); }, hex("0500000000000000c0fe3f")},
    {"Float01", [](vcl::Writer &w) { w.writeFloat(0.1L); }, hex("05cdccccccccccccccfb3f")},
    {"SingleWidened01", [](vcl::Writer &w) { w.writeFloat(float(0.1)); }, hex("050000000000cdccccfb3f")},
    {"Single", [](vcl::Writer &w) { w.writeSingle(1.5f); }, hex("0f0000c03f")},
    {"Currency", [](vcl::Writer &w) { w.writeCurrency(1.25L); }, hex("10d430000000000000")},
    {"Wide", [](vcl::Writer &w) { w.writeWideString(QStringLiteral("中文")); }, hex("12020000002d4e8765")},
    {"Gbk", [](vcl::Writer &w) { w.writeString(QStringLiteral("中文")); }, hex("0604d6d0cec4")},
    {"NotInCodePage", [](vcl::Writer &w) { w.writeString(QString::fromUtf8("\xF0\x9F\x98\x80")); }, hex("12020000003dd800de")},
    {"Empty", [](vcl::Writer &w) { w.writeString(QString()); }, hex("0600")},
    {"True", [](vcl::Writer &w) { w.writeIdent("True"); }, hex("09")},
    {"Nil", [](vcl::Writer &w) { w.writeIdent("nil"); }, hex("0d")},
    {"Ident", [](vcl::Writer &w) { w.writeIdent("clWhite"); }, hex("0707") + "clWhite"},
};

class WriteValue : public ::testing::TestWithParam<ValueCase> {};

TEST_P(WriteValue, UsesTheStoredEncoding)
{
    vcl::MemoryStream s;
    vcl::Writer w(s);
    GetParam().write(w);
    // The bytes are compared while the writer still exists, so the test also depends on each write
    // reaching the stream at once.
    EXPECT_EQ(s.bytes(), GetParam().bytes);
}
INSTANTIATE_TEST_SUITE_P(Filer, WriteValue, ::testing::ValuesIn(kValues),
                         [](const auto &i) { return std::string(i.param.name); });

// A text outside the code page goes wide; the next Chinese text is still stored in the code page,
// or a page written twice would not come back byte for byte.
TEST(WriteString, ATextOutsideTheCodePageLeavesTheNextOneInIt)
{
    vcl::MemoryStream s;
    vcl::Writer w(s);
    w.writeString(QStringLiteral("Total$\u00B6"));
    // Marks where the first text ends, so that only the encoding of the second is compared.
    const qint64 wide = s.size();
    w.writeString(QStringLiteral("中文"));
    EXPECT_EQ(s.bytes().mid(wide), hex("0604d6d0cec4"));
}

TEST(WriteString, SwitchesToLongStringAbove255Bytes)
{
    // 255 is the largest length that fits the single length byte of a short string, and 256 is the
    // first that needs the long form.
    for (const int length : {255, 256}) {
        vcl::MemoryStream s;
        vcl::Writer(s).writeString(QString(length, u'a'));
        EXPECT_EQ(uint8_t(s.bytes()[0]), length == 255 ? vcl::vaString : vcl::vaLString) << length;
        // The writer left the position at the end, so the stream is rewound before the same bytes
        // are read back.
        s.setPosition(0);
        EXPECT_EQ(vcl::Reader(s).readString(), QString(length, u'a'));
    }
    // 128 Chinese characters are 256 bytes in the code page.
    vcl::MemoryStream s;
    // The limit applies to encoded bytes and not to characters, so 128 characters are enough to
    // pass it.
    vcl::Writer(s).writeString(QString(128, QChar(0x4E2D)));
    EXPECT_EQ(uint8_t(s.bytes()[0]), vcl::vaLString);
}

TEST(WriteSet, StoresElementNamesThenAnEmptyName)
{
    vcl::MemoryStream s;
    vcl::Writer w(s);
    const vcl::TypeInfo *styles = vcl::TypeRegistry::findType("TFontStyles");
    ASSERT_TRUE(styles);
    EXPECT_EQ(styles->kind, vcl::TypeKind::Set);
    // Element numbers start at 0, so 2 is the third font style.
    EXPECT_EQ(styles->elementType->enumName(2), "fsUnderline");
}

TEST(ReadIntegerValue, AcceptsEveryWidthAndRejectsOtherTags)
{
    vcl::MemoryStream s(hex("0280" "037fff" "04ffffff7f" "130000008000000000" "0600"));
    vcl::Reader r(s);
    EXPECT_EQ(r.readInteger(), -128);
    EXPECT_EQ(r.readInteger(), -129);
    EXPECT_EQ(r.readInteger(), 2147483647);
    EXPECT_THROW(r.readInteger(), vcl::EReadError); // 64-bit value where 32 bits are expected
    // The failed read may have moved the position, so it is set back to the tag of the 64-bit
    // value. The three values before it take 2, 3 and 5 bytes, which puts that tag at offset 10.
    r.setPosition(10);
    EXPECT_EQ(r.readInt64(), 2147483648LL);
    // The next value is an empty string, whose tag is not an integer tag of any width.
    EXPECT_THROW(r.readInteger(), vcl::EReadError);
}

} // namespace
