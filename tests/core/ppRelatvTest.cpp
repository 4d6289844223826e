// tests/core/ppRelatvTest.cpp
// Relatives: ordered children restored from stored positions, Position moves, old "ChildType"
// values, freeing order, Transfer and owner changes.
#include "core/ppRelatv.h"

#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/Streams.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

FOLIONEX_PRINT_CASES_BY_NAME

QStringList g_freed;

/// A field of a pipeline: stores its position, as TppField does. The test decides the stored value.
class TTestField : public TppRelative
{
    VCL_CLASS(TTestField, TppRelative)
public:
    static void describe(vcl::ClassBuilder<TTestField> &b)
    {
        // Writing takes the value from storedPosition, while reading goes through the real
        // SetPosition. That lets a test store a position the field does not have. A value of -1
        // equals the default and is not written at all, which is how a row gets a field with no
        // stored position.
        b.prop("Position", &TTestField::storedPosition, &TppRelative::SetPosition).defaultValue(-1);
    }
    // The initial -2 means that no value was chosen and the real position is written. From -1 up
    // the chosen value is used unchecked, so 7 can be stored for one of three fields.
    int storedPosition() const { return m_stored >= -1 ? m_stored : Position(); }
    void setStoredPosition(int p) { m_stored = p; }
    void AfterPropertyChange() override { ++changes; }
    // The name is logged before the inherited destroy tears the component down. The log gives the
    // order in which fields were freed; SetUp empties it for each test.
    void destroy() override
    {
        g_freed << name();
        inherited::destroy();
    }
    int changes = 0;

private:
    int m_stored = -2;
};
VCL_DEFINE_CLASS(TTestField)

/// A pipeline, which restores the order of its fields from their stored positions.
class TTestPipeline : public TppRelative
{
    VCL_CLASS(TTestPipeline, TppRelative)
public:
    void create(vcl::Component *owner) override
    {
        inherited::create(owner);
        SetOrderedChildren(true);
    }
    void AfterPropertyChange() override { ++changes; }
    int changes = 0;
};
VCL_DEFINE_CLASS(TTestPipeline)

/// A relative that keeps the order in which its children were read.
class TTestGroup : public TppRelative
{
    VCL_CLASS(TTestGroup, TppRelative)
};
VCL_DEFINE_CLASS(TTestGroup)

/// The root of a stream: writes its components that have no stored parent.
class TTestRoot : public vcl::Component
{
    VCL_CLASS(TTestRoot, vcl::Component)
public:
    // Components with a parent are left out because their parent writes them as its own children;
    // passing them on here would put them into the stream twice.
    void getChildren(const std::function<void(vcl::Component *)> &proc, vcl::Component *) override
    {
        for (vcl::Component *c : components())
            if (!c->getParentComponent())
                proc(c);
    }
};
VCL_DEFINE_CLASS(TTestRoot)

const vcl::ClassInfo *const kClasses[] = {&TTestField::staticClassInfo(), &TTestPipeline::staticClassInfo(),
                                          &TTestGroup::staticClassInfo(), &TTestRoot::staticClassInfo()};

class RelativeFixture : public ::testing::Test
{
protected:
    // The reader makes components from the class names in the stream, so the classes have to be
    // registered before a test reads anything.
    void SetUp() override
    {
        for (const vcl::ClassInfo *c : kClasses)
            vcl::ClassRegistry::registerClass(*c);
        root = vcl::make<TTestRoot>();
        g_freed.clear();
    }
    void TearDown() override
    {
        root->free();
        for (const vcl::ClassInfo *c : kClasses)
            vcl::ClassRegistry::unregisterClass(*c);
    }
    // Owner and parent are separate here: root owns the field, while parent, which may be null,
    // decides its place among siblings. The tests on freeing and on owner changes rest on that
    // difference.
    TTestField *field(const QString &name, TppRelative *parent)
    {
        auto *f = vcl::make<TTestField>(root);
        f->setName(name);
        f->SetParent(parent);
        return f;
    }
    static QStringList childNames(const TppRelative *parent)
    {
        QStringList names;
        for (int i = 0; i < parent->ChildCount(); ++i)
            names << parent->GetChild(i)->name();
        return names;
    }
    // Writes one component with its children in the layout readComponents expects: signature,
    // components, then an end mark. Without the last writeListEnd the reader would look for
    // another component past the end of the data.
    static QByteArray write(vcl::Component *writeRoot, vcl::Component *top)
    {
        vcl::MemoryStream s;
        vcl::Writer w(s);
        w.setRoot(writeRoot);
        w.writeSignature();
        w.writeComponent(top);
        w.writeListEnd();
        return s.bytes();
    }
    /// Reads a written stream into a fresh root, which the caller frees.
    static TTestRoot *read(const QByteArray &bytes)
    {
        // The new root is freed when reading throws, and the exception goes on to the caller, who
        // gets a root to free only on success.
        auto *target = vcl::make<TTestRoot>();
        vcl::MemoryStream s(bytes);
        vcl::Reader r(s);
        try {
            r.readComponents(target, nullptr, nullptr);
        } catch (...) {
            target->free();
            throw;
        }
        return target;
    }

    TTestRoot *root = nullptr;
};

// ---- reading restores stored positions -------------------------------------------------------

struct OrderCase
{
    const char *name;
    bool ordered;
    std::vector<int> stored; // stored Position of Field1, Field2, Field3 (-1: not stored)
    QStringList expected;
};
void PrintTo(const OrderCase &c, std::ostream *os) { *os << c.name; }

// In the first row Field1 wants place 2, Field2 place 0 and Field3 place 1, giving Field2, Field3,
// Field1. With 0, 0, 1 both Field1 and Field2 want the front; Field2 is read later and takes it,
// Field3 takes place 1, and Field1 is pushed to the end. A stored 7 is outside 0 to 2 and moves
// nothing.
const OrderCase kOrders[] = {
    {"InOrderOfStoredPositions", true, {2, 0, 1}, {"Field2", "Field3", "Field1"}},
    {"BeyondTheLastIndexStaysWhereReadingPutIt", true, {1, 0, 7}, {"Field2", "Field1", "Field3"}},
    {"NegativeOrMissingStaysWhereReadingPutIt", true, {-1, 0, 1}, {"Field2", "Field3", "Field1"}},
    {"LaterOfTwoEqualPositionsWins", true, {0, 0, 1}, {"Field2", "Field3", "Field1"}},
    {"UnorderedParentKeepsReadingOrder", false, {2, 0, 1}, {"Field1", "Field2", "Field3"}},
};

class ReadOrder : public RelativeFixture, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(ReadOrder, ChildrenTakeTheirStoredPositions)
{
    TppRelative *parent = GetParam().ordered ? static_cast<TppRelative *>(vcl::make<TTestPipeline>(root))
                                             : vcl::make<TTestGroup>(root);
    parent->setName("Parent");
    for (int i = 0; i < 3; ++i)
        field(QStringLiteral("Field%1").arg(i + 1), parent)->setStoredPosition(GetParam().stored[size_t(i)]);

    TTestRoot *copy = read(write(root, parent));
    auto *readParent = dynamic_cast<TppRelative *>(copy->findComponent("Parent"));
    ASSERT_TRUE(readParent);
    EXPECT_EQ(childNames(readParent), GetParam().expected);
    // Moves made while reading are not property changes.
    if (auto *pipeline = dynamic_cast<TTestPipeline *>(readParent)) {
        EXPECT_EQ(pipeline->changes, 0);
    }
    copy->free();
}

INSTANTIATE_TEST_SUITE_P(Relative, ReadOrder, ::testing::ValuesIn(kOrders),
                         [](const auto &i) { return std::string(i.param.name); });

// The stream is built by hand because the writer no longer produces ChildType. Each component is
// its class name, its name, its properties up to an end mark, then its children up to another, so
// the order and number of the writeListEnd calls must stay as they are. The value 3 must be read,
// and the property name must be absent when the group is written again.
TEST_F(RelativeFixture, OldChildTypeIsReadAndNeverWrittenBack)
{
    vcl::MemoryStream s;
    vcl::Writer w(s);
    w.writeSignature();
    w.writeStr("TTestGroup");
    w.writeStr("Group");
    w.writeListEnd(); // no properties
    w.writeStr("TTestField");
    w.writeStr("Field1");
    w.writeStr("ChildType");
    w.writeInteger(3);
    w.writeListEnd();
    w.writeListEnd(); // Field1 has no children
    w.writeListEnd(); // end of Group's children
    w.writeListEnd(); // end of the components

    TTestRoot *copy = read(s.bytes());
    auto *group = dynamic_cast<TppRelative *>(copy->findComponent("Group"));
    ASSERT_TRUE(group);
    ASSERT_EQ(group->ChildCount(), 1);
    EXPECT_EQ(group->GetChild(0)->ChildType(), 3);
    EXPECT_FALSE(write(copy, group).contains("ChildType"));
    copy->free();
}

// ---- Position and ChildType outside reading --------------------------------------------------

struct PositionCase
{
    const char *name;
    int requested;
    QStringList expected; // Field1 is moved; starts as Field1, Field2, Field3
};
void PrintTo(const PositionCase &c, std::ostream *os) { *os << c.name; }

// The request is brought into the range of the siblings, here 0 to 2: -5 becomes 0 and 99 becomes
// 2. In the first row Field1 already stands at 0, so the order stays the same, yet the test still
// expects one reported change.
const PositionCase kPositions[] = {
    {"BelowZeroGoesFirst", -5, {"Field1", "Field2", "Field3"}},
    {"BeyondTheEndGoesLast", 99, {"Field2", "Field3", "Field1"}},
    {"InsideMovesThere", 1, {"Field2", "Field1", "Field3"}},
};

class SetPosition : public RelativeFixture, public ::testing::WithParamInterface<PositionCase> {};

// Field1 is moved after all three have joined. One move must give exactly one change on the field
// and one on its parent, however many siblings shift.
TEST_P(SetPosition, ClampsToTheSiblingsAndReportsTheChange)
{
    auto *pipeline = vcl::make<TTestPipeline>(root);
    TTestField *moved = field("Field1", pipeline);
    field("Field2", pipeline);
    field("Field3", pipeline);
    moved->SetPosition(GetParam().requested);
    EXPECT_EQ(childNames(pipeline), GetParam().expected);
    EXPECT_EQ(moved->changes, 1);
    EXPECT_EQ(pipeline->changes, 1); // the change reaches the parent
}

INSTANTIATE_TEST_SUITE_P(Relative, SetPosition, ::testing::ValuesIn(kPositions),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(RelativeFixture, PositionWithoutParentStillReportsTheChange)
{
    TTestField *lone = field("Lone", nullptr);
    lone->SetPosition(3);
    EXPECT_EQ(lone->Index(), -1);
    EXPECT_EQ(lone->changes, 1);
}

// Setting the child type also reorders: the child goes behind its siblings, so Field1 ends up
// after Field2 although no position was set.
TEST_F(RelativeFixture, ChildTypeMovesTheChildToTheEnd)
{
    auto *group = vcl::make<TTestGroup>(root);
    TTestField *first = field("Field1", group);
    field("Field2", group);
    first->SetChildType(5);
    EXPECT_EQ(first->ChildType(), 5);
    EXPECT_EQ(childNames(group), QStringList({"Field2", "Field1"}));
}

TEST_F(RelativeFixture, PropertyChangeReachesTheRoot)
{
    auto *top = vcl::make<TTestPipeline>(root);
    auto *middle = vcl::make<TTestPipeline>(root);
    middle->SetParent(top);
    TTestField *leaf = field("Leaf", middle);
    leaf->PropertyChange();
    EXPECT_EQ(leaf->changes, 1);
    EXPECT_EQ(middle->changes, 1);
    EXPECT_EQ(top->changes, 1);
}

// ---- freeing, Transfer, owner change ---------------------------------------------------------

TEST_F(RelativeFixture, ParentFreesItsChildrenLastFirst)
{
    auto *group = vcl::make<TTestGroup>(root);
    field("Field1", group);
    TTestField *second = field("Field2", group);
    field("Field3", group);
    second->free();
    EXPECT_EQ(childNames(group), QStringList({"Field1", "Field3"}));
    group->free();
    EXPECT_EQ(g_freed, QStringList({"Field2", "Field3", "Field1"}));
    EXPECT_EQ(root->componentCount(), 0);
}

TEST_F(RelativeFixture, TransferTakesOverTheChildrenInOrder)
{
    auto *other = vcl::make<TTestRoot>();
    auto *sourceParent = vcl::make<TTestGroup>(other);
    auto *source = vcl::make<TTestPipeline>(other);
    source->SetParent(sourceParent);
    TTestField *a = field("A", source);
    TTestField *b = field("B", source);
    auto *c = vcl::make<TTestField>(other); // belongs to the source's owner
    c->setName("C");
    c->SetParent(source);
    // The three children now start out differently: A was made by root and handed to other, B
    // still belongs to root, and C was made by other. After Transfer all three must belong to
    // root, the target's owner.
    a->ChangeOwner(other);

    auto *target = vcl::make<TTestGroup>(root);
    field("Old", target);
    target->Transfer(source);

    EXPECT_TRUE(target->OrderedChildren());
    EXPECT_EQ(target->Parent(), sourceParent);
    EXPECT_EQ(g_freed, QStringList{"Old"});
    EXPECT_EQ(source->ChildCount(), 0);
    EXPECT_EQ(childNames(target), QStringList({"A", "B", "C"}));
    EXPECT_EQ(a->owner(), root);
    EXPECT_EQ(b->owner(), root); // was the target's owner's already
    EXPECT_EQ(c->owner(), root);
    // The target took over the source's parent, which other owns. A parent frees its children, so
    // without this step freeing other would free the target as well.
    target->SetParent(nullptr);
    other->free();
}

// The group's own field and its grandchild belong to the old owner and move along; foreign belongs
// to elsewhere and keeps its owner although it is a child of the group. Parenthood still decides
// freeing: when destination frees the group, foreign goes too and elsewhere is left empty.
TEST_F(RelativeFixture, ChangeOwnerTakesTheChildrenOfTheOldOwnerAlong)
{
    auto *elsewhere = vcl::make<TTestRoot>();
    auto *destination = vcl::make<TTestRoot>();
    auto *group = vcl::make<TTestGroup>(root);
    TTestField *own = field("Own", group);
    auto *foreign = vcl::make<TTestField>(elsewhere);
    foreign->SetParent(group);
    TTestField *grandchild = field("Grand", own);

    group->ChangeOwner(destination);
    EXPECT_EQ(group->owner(), destination);
    EXPECT_EQ(own->owner(), destination);
    EXPECT_EQ(grandchild->owner(), destination);
    EXPECT_EQ(foreign->owner(), elsewhere);
    EXPECT_EQ(root->componentCount(), 0);
    // A parent frees its children whoever owns them.
    destination->free();
    EXPECT_EQ(elsewhere->componentCount(), 0);
    elsewhere->free();
}

} // namespace
