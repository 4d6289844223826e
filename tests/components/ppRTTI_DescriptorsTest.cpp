// tests/components/ppRTTI_DescriptorsTest.cpp
// What a script sees of the report classes through their descriptors: golden tables of every
// descriptor's own members (names, kinds, types, access, events, parameter lists, in order), the
// name lists, and reads, writes and calls on live report objects: a label's caption, a band's
// height, a pipeline's records, components created and assigned by name.
#include "components/ppCtrls_RTTI.h"
#include "core/ppRTTI_Core.h"
#include "core/ppRTTITable.h"
#include "components/ppBarCod.h"
#include "components/ppMemo.h"
#include "components/ppCtrls_Graphic.h"
#include "components/ppRegion.h"
#include "components/ppRichTx.h"
#include "components/ppSubRpt.h"
#include "components/ppVar.h"
#include "core/ppTmplat.h"
#include "platform/vcl/StringList.h"
#include "platform/vcl/Streams.h"
#include "core/ppBandKinds.h"
#include "core/ppGroup.h"
#include "core/ppPrintr.h"
#include "platform/vcl/TypInfo.h"
#include "tests/components/ComponentFixture.h"
#include "tests/support/TestSupport.h"

#include <QScopeGuard>
#include <gtest/gtest.h>

using namespace comptest;

namespace {

// Turns a data kind into the word used in the golden lines by taking the enum value as an index
// into a table. recordText and paramsText both go through here, so a changed word changes members
// and parameters alike.
QString kindText(TraDataKind k)
{
    // The order has to follow the numeric values of TraDataKind, because the kind itself is the
    // index. The entry "13" fills index 13 so that class, enum and method sit at 14, 15 and 16;
    // dropping it would shift those three words by one. A kind added to the enum needs its word
    // here at the same index.
    static const char *const names[] = {"unsupported", "integer", "single", "double", "extended", "currency",
                                        "char", "string", "datetime", "date", "time", "boolean", "variant",
                                        "13", "class", "enum", "method"};
    return QString::fromLatin1(names[k]);
}

// Writes a parameter list the way the golden lines spell it, for example "(Index:integer,
// Result:class/TppBand)". The marks const and var come before the name, and a class or type name
// follows the kind after a slash.
QString paramsText(const TraParamList *p)
{
    // A member without a list and a member with an empty list are told apart: null gives no text
    // at all, while a list object with no parameters would give "()". Golden lines such as "Stop
    // method r" therefore also state that the record carries no list.
    if (!p)
        return QString();
    QStringList parts;
    for (int i = 0; i < p->Count(); ++i) {
        // The positions matter as well as the names, since callers hand over arguments by index
        // through SetParamData. Walking the list in index order makes the golden text pin those
        // positions down.
        const TraParamRecord r = p->GetParamRec(i);
        QString s = (r.IsConst ? QStringLiteral("const ") : QString()) + (r.IsVar ? QStringLiteral("var ") : QString()) +
                    r.Name + QLatin1Char(':') + kindText(r.DataKind);
        // Both suffixes are optional and independent. In GetBand, BandType has a type name and
        // reads "BandType:enum/TppBandType", Result has a class and reads "Result:class/TppBand",
        // and GroupIndex has neither and stays "GroupIndex:integer".
        if (r.ClassType)
            s += QLatin1Char('/') + r.ClassType->name();
        if (!r.TypeName.isEmpty())
            s += QLatin1Char('/') + r.TypeName;
        parts << s;
    }
    return QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

/// One line per member: name, kind with class or type, r or rw, event number, array or
/// constructor marks and the parameters the record carries.
QString recordText(const TraPropertyRecord &r)
{
    // Name, kind and access are written first and separated by single spaces because parseLine
    // finds them by position in a golden line. Moving one of them means changing parseLine and the
    // whole table together.
    QString s = r.Name + QLatin1Char(' ') + kindText(r.DataKind);
    if (r.ClassType)
        s += QLatin1Char('/') + r.ClassType->name();
    // An enumeration without a recorded type name keeps the bare word, as in the group's
    // "BreakType enum rw", so the golden table also shows which enumerations carry no type.
    if (!r.TypeName.isEmpty())
        s += QLatin1Char('/') + r.TypeName;
    s += r.ReadOnly ? QStringLiteral(" r") : QStringLiteral(" rw");
    // The value -1 means the member is no event. Zero is a real event number, the producer's
    // AfterPrint being "event0", so the test has to be for zero or more.
    if (r.EventId >= 0)
        s += QStringLiteral(" event%1").arg(r.EventId);
    if (r.IsArray)
        s += QStringLiteral(" indexed");
    if (r.IsConstructor)
        s += QStringLiteral(" constructor");
    // The golden lines never carry this mark. A listed name that was answered from the class's
    // published properties, not from the descriptor's own members, would therefore show up as a
    // difference.
    if (r.Published)
        s += QStringLiteral(" published");
    // The list is joined on without a space, so for a plain method it sticks to the access word,
    // as in "r(aFileName:string)". parseLine cuts it off again at the parenthesis.
    return s + paramsText(r.Params.get());
}

/// The record of aName asked through aDescriptor as a script would, in another letter case: the
/// record names the member as asked, so the line shows that spelling changed back.
QString describedLine(const TraRTTI &d, const QString &aName)
{
    // Asking in capitals makes the lookup prove that letter case does not matter, for each golden
    // name, without a separate test.
    const QString asked = aName.toUpper();
    TraPropertyRecord rec;
    // The record is asked for with the class the descriptor describes, not with that of a live
    // object, so no descendant's published properties can answer. A name that is not found gives a
    // text no golden line equals, which lets the list comparison name the member and carry on with
    // the rest.
    if (!d.GetPropRec(d.RefClass(), asked, rec))
        return aName + QStringLiteral(" (not described)");
    EXPECT_EQ(rec.Name, asked) << "the record names the member as asked";
    // The golden spelling is put back so that the line can be compared as a whole. The check just
    // above has already seen the spelling the record came with.
    rec.Name = aName;
    return recordText(rec);
}

/// The names a descriptor handles itself (GetPropValue-only names aside), sorted.
QStringList ownNames(const TraRTTI &d)
{
    // Collects what one descriptor adds at its own level, which is how the golden test notices a
    // member that was added to a descriptor but not to its list.
    QStringList names;
    for (const TraMember &m : d.OwnMembers()->members)
        if (!m.undescribed)
            names << m.name;
    // The golden names are sorted in the same case-insensitive way before the comparison, so it is
    // about which names exist and not about their order. With a case-sensitive sort on one side,
    // names such as mmHeight would land elsewhere than on the other.
    names.sort(Qt::CaseInsensitive);
    return names;
}

/// One descriptor as the product's script reference lists it: every member with its kind, type,
/// access ("r", "rw", "r+written": described read-only yet written, "rw-not-written": described
/// writable yet written only where the object's class publishes the name) and parameters.
struct GoldenCase
{
    // Used as the suffix of the test's name and as what is printed for the parameter, so it has to
    // be unique and made of characters GoogleTest accepts in a name.
    const char *name;
    // A function and not a reference, so that building the table touches no descriptor. The test
    // body calls it to get the instance.
    const TraRTTI &(*descriptor)();
    // Compared with the name of the descriptor's class and also, in capitals, used as the key for
    // the registry lookup.
    const char *described;
    const char *live; ///< the object of the described class the members are read and written on
    // Members of this level and not those of its parents. A member that a lower level describes
    // anew is listed at both: PrintHeight is "rw" for TppBand and "r+written" for TppPageBand.
    QStringList lines;
};
// GoogleTest finds this function through the argument's namespace and uses it to print the
// parameter. It has to stay in the same namespace as GoldenCase, otherwise the failure output
// falls back to a dump of the structure's bytes.
void PrintTo(const GoldenCase &c, std::ostream *os) { *os << c.name; }

// Gives the descriptor classes one common function type for the table. Function pointers do not
// convert when their return types differ, so the address of an instance function that returns its
// own class could not be stored in GoldenCase; this wrapper returns the base reference.
template <class D>
const TraRTTI &descriptorOf()
{
    return D::instance();
}

// A golden line taken apart into what the record must show and what a write must do. The two
// differ for "r+written" and "rw-not-written", where the read-only flag and the real behaviour
// disagree.
struct GoldenLine
{
    QString name;
    QString access;   ///< as listed: r, rw, r+written, rw-not-written
    QString recorded; ///< the line as the record shows it: access as its read-only flag
    // False for methods and events, whose kind begins with "method". The live part of the golden
    // test skips those, as they have no value to read and write back.
    bool property = false;
};

// Splits a golden line such as "Parent class/TComponent r+written" into its access, "r+written",
// and the text the record should give, "Parent class/TComponent r". Lines with a plain "r" or "rw"
// come back unchanged in recorded.
GoldenLine parseLine(const QString &aLine)
{
    GoldenLine g;
    // Parameter lists contain spaces too and are split along with the rest. Joining the words
    // again with single spaces restores them, provided that the golden line itself uses single
    // spaces.
    QStringList words = aLine.split(QLatin1Char(' '));
    g.name = words.value(0);
    // A prefix test, because indexed members and methods with an object result carry a class after
    // the kind, as in "method/TppBand".
    g.property = !words.value(1).startsWith(QStringLiteral("method"));
    // A reference into the word list, so the replacements below change the words that are joined
    // at the end. A line must have at least three words, since the access is taken by index.
    QString &access = words[2];
    // The third word of "RemoveDrawCommand method r(aDrawCommand:class/TObject)" holds the start
    // of the parameter list. The part before the parenthesis, "r", is the access; the rest has to
    // stay in the word for the joined text.
    const qsizetype paren = access.indexOf(QLatin1Char('('));
    const QString mark = paren < 0 ? access : access.left(paren);
    // Stored before the word is rewritten, so access keeps the listed form, which decides whether
    // a write is expected, while recorded gets the plain form.
    g.access = mark;
    // Only the mark is replaced, counted from the start of the word, so a parameter list attached
    // to it would be kept.
    if (mark == QStringLiteral("r+written"))
        access.replace(0, mark.size(), QStringLiteral("r"));
    else if (mark == QStringLiteral("rw-not-written"))
        access.replace(0, mark.size(), QStringLiteral("rw"));
    g.recorded = words.join(QLatin1Char(' '));
    return g;
}

/// A published property of the object's class that has a setter: what a write of a name no
/// descriptor writes still reaches.
bool publishedWritable(vcl::Object *aObject, const QString &aName)
{
    // Looks at the run-time class of the object, which may be a descendant of the described class.
    // The same golden line can therefore expect a write to be taken on one object and refused on
    // another.
    const vcl::PropInfo *info = aObject->classInfo().findProperty(aName);
    // A published property may keep its setter in one of five slots, according to the type of its
    // value. One filled slot is enough for the property to count as writable; an unknown name
    // gives false.
    return info && (info->setOrd || info->setFloat || info->setStr || info->setVariant || info->setObject);
}

// Compares a value read before a write with the one read after it. Plain variant equality is too
// strict for objects and for measurements, so these two have their own rules.
bool sameValue(const QVariant &a, const QVariant &b)
{
    // Objects are compared by identity, through the pointer that tra::cellObject takes out of the
    // variant. One object-typed side is enough to choose this rule, so two forms of nil can still
    // be equal.
    if (a.metaType() == QMetaType::fromType<vcl::Object *>() || b.metaType() == QMetaType::fromType<vcl::Object *>())
        return tra::cellObject(a) == tra::cellObject(b);
    // Measurements pass through a unit conversion on their way in and out and may come back
    // slightly changed. The tolerance is a thousandth of the first value but at least 0.001:
    // reading 200 allows 0.2, reading 0.5 allows 0.001.
    if (a.typeId() == QMetaType::Float || a.typeId() == QMetaType::Double)
        return qAbs(a.toDouble() - b.toDouble()) <= 1e-3 * qMax(1.0, qAbs(a.toDouble()));
    return a == b;
}

/// Live objects of every described class, on the fixture's report.
class DescriptorGolden : public ReportFixture, public ::testing::WithParamInterface<GoldenCase>
{
protected:
    // Maps the live name of a golden case to an object of the described class or of a descendant,
    // in a state where its properties can be read. The report, its printer setup, template, page
    // and band are the fixture's own; the others are made on demand.
    vcl::Object *live(const QString &aKind)
    {
        // A group also serves the descriptors of TppCommunicator and TppRelative. The test checks
        // afterwards that the object's class descends from the described one.
        if (aKind == "relative" || aKind == "group") {
            auto *group = vcl::make<TppGroup>(form);
            group->SetReport(report);
            return group;
        }
        if (aKind == "band")
            return band;
        if (aKind == "printerSetup")
            return report->PrinterSetup();
        if (aKind == "report")
            return report;
        if (aKind == "template")
            return report->Template();
        if (aKind == "dbSettings")
            return report->Template()->DatabaseSettings();
        if (aKind == "page")
            return page();
        // The draw text is made without an owner and tied to the report's page, so that the Page
        // property of its descriptor has an object to give and to take back.
        if (aKind == "drawText") {
            auto *text = vcl::make<TppDrawText>(nullptr);
            text->SetPage(page());
            return text;
        }
        // The three kinds share one database because a field and a search criterion both depend on
        // a pipeline. The database is kept in a member, as the object returned here is used after
        // this function has ended.
        if (aKind == "pipeline" || aKind == "field" || aKind == "autoSearchField") {
            m_db = std::make_unique<OrdersDatabase>(form);
            TppDBPipeline *pipeline = m_db->pipeline("ppDBPipeline1");
            // Moves to the first record before anything is read, so the field and pipeline values
            // come from a known position.
            pipeline->First();
            if (aKind == "field")
                return pipeline->GetFieldObjects("customer");
            // The criterion refers to its pipeline and field by name, which is why the database
            // with "ppDBPipeline1" is set up first, even though the pipeline object itself is not
            // passed on.
            if (aKind == "autoSearchField")
                return report->CreateAutoSearchCriteria("ppDBPipeline1", "customer", soEqual, "Acme", false);
            return pipeline;
        }
        // Attaches a new band to the fixture's report, since members such as Report need one
        // behind them. The generic parameter returns the pointer in its own type, which spares a
        // cast at each use.
        const auto bandOf = [this](auto *aBand) {
            aBand->SetReport(report);
            return aBand;
        };
        if (aKind == "detailBand")
            return bandOf(vcl::make<TppDetailBand>(form));
        if (aKind == "headerBand")
            return bandOf(vcl::make<TppHeaderBand>(form));
        if (aKind == "footerBand")
            return bandOf(vcl::make<TppFooterBand>(form));
        if (aKind == "titleBand")
            return bandOf(vcl::make<TppTitleBand>(form));
        if (aKind == "columnFooterBand")
            return bandOf(vcl::make<TppColumnFooterBand>(form));
        // Group bands are attached through a group and not directly to the report: the group joins
        // the report first, then the band joins the group. The descriptor's Group member then has
        // a value.
        if (aKind == "groupFooterBand" || aKind == "groupHeaderBand") {
            auto *group = vcl::make<TppGroup>(form);
            group->SetReport(report);
            // The cast on the first branch gives the conditional expression a common type. The two
            // band classes are siblings, and without the cast neither pointer would convert to the
            // other.
            TppGroupBand *groupBand = aKind == "groupFooterBand" ? static_cast<TppGroupBand *>(vcl::make<TppGroupFooterBand>(form))
                                                                 : vcl::make<TppGroupHeaderBand>(form);
            groupBand->SetGroup(group);
            return groupBand;
        }
        // From here on the components are made by the fixture's add, which places them on the
        // fixture's detail of the report, the member band, and gives them the name passed.
        if (aKind == "label")
            return add<TppLabel>("ppLabel1");
        if (aKind == "memo")
            return add<TppMemo>("ppMemo1");
        if (aKind == "dbMemo")
            return add<TppDBMemo>("ppDBMemo1");
        if (aKind == "image")
            return add<TppImage>("ppImage1");
        if (aKind == "dbImage")
            return add<TppDBImage>("ppDBImage1");
        if (aKind == "shape")
            return add<TppShape>("ppShape1");
        if (aKind == "line")
            return add<TppLine>("ppLine1");
        if (aKind == "dbText")
            return add<TppDBText>("ppDBText1");
        if (aKind == "dbCalc")
            return add<TppDBCalc>("ppDBCalc1");
        if (aKind == "variable")
            return add<TppVariable>("ppVariable1");
        if (aKind == "systemVariable")
            return add<TppSystemVariable>("ppSystemVariable1");
        if (aKind == "barCode")
            return add<TppBarCode>("ppBarCode1");
        if (aKind == "region")
            return add<TppRegion>("ppRegion1");
        if (aKind == "subReport")
            return add<TppSubReport>("ppSubReport1");
        if (aKind == "richText")
            return add<TppRichText>("ppRichText1");
        if (aKind == "dbRichText")
            return add<TppDBRichText>("ppDBRichText1");
        // A live name in the table that has no branch above is reported with its text. The null
        // that follows stops the test at its next assertion, before the object is used.
        ADD_FAILURE() << "no live object for " << aKind.toStdString();
        return nullptr;
    }

private:
    // Holds the database for the rest of the test once a pipeline, field or search criterion was
    // asked for; other cases leave it empty. As a member of the derived class it is destroyed
    // before the base fixture's own members.
    std::unique_ptr<OrdersDatabase> m_db;
};

// Works in three stages: the records against the list, the descriptor's own names against the
// list, and then a read, write and second read of the properties on a live object. The first two
// use the described class alone, so they would also point out a wrong table when no object can be
// made.
TEST_P(DescriptorGolden, EveryMemberIsDescribedAsListedAndReadAndWrittenOnALiveObject)
{
    const GoldenCase &c = GetParam();
    const TraRTTI &d = c.descriptor();
    EXPECT_EQ(d.RefClass().name(), QString::fromLatin1(c.described));
    // The registry holds the descriptor under its class's name.
    EXPECT_EQ(ppFindRTTI(QString::fromLatin1(c.described).toUpper()), &d);

    // The expected and described lists grow in step, one entry for each golden line, so they can
    // be compared as a whole in listed order. The names are gathered separately because they are
    // sorted afterwards.
    QStringList expected, described, names;
    QList<GoldenLine> golden;
    for (const QString &line : c.lines) {
        golden << parseLine(line);
        expected << golden.back().recorded;
        described << describedLine(d, golden.back().name);
        names << golden.back().name;
    }
    EXPECT_EQ(described, expected);
    // Nothing beyond the list: the descriptor handles exactly these names itself.
    names.sort(Qt::CaseInsensitive);
    // The comparison above can only find listed members that are wrong or absent. This one finds
    // the opposite, a name the descriptor handles that is not in the list.
    EXPECT_EQ(ownNames(d), names);

    vcl::Object *object = live(QString::fromLatin1(c.live));
    ASSERT_NE(object, nullptr);
    // Stops here if the live name yields an object of an unrelated class. Going on would fail at
    // the first member with a message that hides the real cause.
    ASSERT_TRUE(object->classInfo().inheritsFrom(d.RefClass()));
    for (const GoldenLine &g : std::as_const(golden)) {
        if (!g.property)
            continue;
        SCOPED_TRACE(g.name.toStdString());
        // Every property gives a value; a class-typed one an object of its described class or nil.
        QVariant value;
        // An assertion and not an expectation: the write below needs this value, and a failure
        // ends the whole case at the member named by the trace.
        ASSERT_TRUE(d.GetPropValue(object, g.name, value)) << "no value";
        TraPropertyRecord rec;
        // Fetched only for its kind and class. Its content was already compared with the golden
        // line above.
        d.GetPropRec(d.RefClass(), g.name, rec);
        if (rec.DataKind == dkClass) {
            vcl::Object *held = tra::cellObject(value);
            // Nil is accepted, since many class-typed members, such as DataPipeline on a fresh
            // label, hold nothing. When there is an object, its class must be the recorded one or
            // a descendant.
            if (held && rec.ClassType) {
                EXPECT_TRUE(held->classInfo().inheritsFrom(*rec.ClassType)) << held->classInfo().name().toStdString();
            }
        }
        // Writing the value back is taken exactly where the list says it is, and changes nothing.
        const bool writes = g.access == QStringLiteral("rw") || g.access == QStringLiteral("r+written") ||
                            publishedWritable(object, g.name);
        // Both directions are checked, so a write that is wrongly refused and one that is wrongly
        // taken fail alike. For "mmHeight integer rw-not-written" on a band, true is expected only
        // if the band's class publishes mmHeight with a setter.
        EXPECT_EQ(d.SetPropValue(object, g.name, value), writes) << "write";
        // Read again even when the write was refused, because a refusal must leave the old value
        // in place too.
        QVariant after;
        d.GetPropValue(object, g.name, after);
        EXPECT_TRUE(sameValue(after, value)) << after.toString().toStdString() << " after writing "
                                             << value.toString().toStdString();
    }
}

// One case for each descriptor, walking from the general classes to the special ones. The third
// text of a case chooses the object made by live, and several cases share one, as the label serves
// the printable, component and custom text descriptors. Changing a descriptor's members means
// changing its lines here. The function at the end uses the case's name as the test's suffix.
INSTANTIATE_TEST_SUITE_P(
    Descriptors, DescriptorGolden,
    ::testing::Values(
        GoldenCase{"TraTppCommunicatorRTTI", &descriptorOf<TraTppCommunicatorRTTI>, "TppCommunicator", "relative",
                   {
                           "UserName string rw"}},
        GoldenCase{"TraTppRelativeRTTI", &descriptorOf<TraTppRelativeRTTI>, "TppRelative", "relative",
                   {
                           "AllChildCount integer r",
                           "ChildCount integer r",
                           "ChildType integer rw",
                           "FreeingChildren boolean r",
                           "Index integer r",
                           "OrderedChildren boolean r",
                           "Parent class/TppRelative rw",
                           "Position integer rw"}},
        GoldenCase{"TraTppCacheableRTTI", &descriptorOf<TraTppCacheableRTTI>, "TppCacheable", "band",
                   {
                           "CacheCount integer r",
                           "CachePageCount integer r",
                           "CachePosition integer r",
                           "CacheRecordSize integer r",
                           "CacheStream class/TStream r"}},
        GoldenCase{"TraTppPrinterSetupRTTI", &descriptorOf<TraTppPrinterSetupRTTI>, "TppPrinterSetup", "printerSetup",
                   {
                           "Active boolean r",
                           "BinName string rw",
                           "BinNames class/TStrings r",
                           "Collation boolean rw",
                           "Copies integer rw",
                           "DocumentName string rw",
                           "Duplex enum/TppDuplexType rw",
                           "MarginBottom single rw",
                           "MarginLeft single rw",
                           "MarginRight single rw",
                           "MarginTop single rw",
                           "Orientation enum/TPrinterOrientation rw",
                           "PageDef class/TppPageDef r",
                           "PaperHeight single rw",
                           "PaperName string rw",
                           "PaperNames class/TStrings r",
                           "PaperWidth single rw",
                           "PrintableHeight single r",
                           "PrintableWidth single r",
                           "PrinterDescription string r",
                           "PrinterInfo class/TppPrinterInfo r",
                           "PrinterName string rw",
                           "PrinterNames class/TStrings r",
                           "Units enum/TppUnitType rw"}},
        GoldenCase{"TraTppPrintableRTTI", &descriptorOf<TraTppPrintableRTTI>, "TppPrintable", "label",
                   {
                           "OnDrawCommandClick method r event85(aDrawCommand:class/TObject)",
                           "OnDrawCommandCreate method r event84(aDrawCommand:class/TObject)",
                           "OnPrint method r event32",
                           "Alignment enum/TAlignment rw",
                           "AutoSize boolean rw",
                           "Caption string rw",
                           "DataField string rw",
                           "DataPipeline class/TppDataPipeline rw",
                           "DefaultPropEditType enum/TppPropEditType r",
                           "DefaultPropHint string r",
                           "DefaultPropName string r",
                           "Description string r",
                           "DesignControl class/TppDesignControl rw-not-written",
                           "DrawComponent boolean r",
                           "Font class/TFont rw",
                           "GenerationComplete boolean r",
                           "Height single rw",
                           "Left single rw",
                           "LookupPipeline boolean r",
                           "mmHeight integer r",
                           "mmLeft integer r",
                           "mmTop integer r",
                           "mmWidth integer r",
                           "OutOfSpace boolean r",
                           "OverFlow boolean r",
                           "ParentHeight boolean rw",
                           "ParentWidth boolean rw",
                           "ReprintOnOverFlow boolean rw",
                           "ResetOnCompute boolean r",
                           "SelectionObject class/TComponent r",
                           "ShiftWithParent boolean rw",
                           "SpaceUsed integer r",
                           "spHeight integer rw",
                           "spLeft integer rw",
                           "spTop integer rw",
                           "spWidth integer rw",
                           "StretchWithParent boolean rw",
                           "Text string rw",
                           "Top single rw",
                           "Units enum/TppUnitType rw",
                           "Visible boolean rw",
                           "Width single rw",
                           "WordWrap boolean rw",
                           "ZOrder integer r"}},
        GoldenCase{"TraTppComponentRTTI", &descriptorOf<TraTppComponentRTTI>, "TppComponent", "label",
                   {
                           "Band class/TppBand rw",
                           "BandType enum/TppBandType r",
                           "GroupNo integer r",
                           "Index integer r",
                           "NextSibling class/TppComponent r",
                           "Parent class/TComponent r+written",
                           "ParentDataPipeline boolean rw",
                           "ParentIndex integer r",
                           "Region class/TppComponent rw",
                           "ResetGroup class/TppGroup r+written"}},
        GoldenCase{"TraTppStretchableRTTI", &descriptorOf<TraTppStretchableRTTI>, "TppStretchable", "memo",
                   {
                           "CurrentPosition integer r",
                           "KeepTogether boolean rw",
                           "KeptTogether boolean r",
                           "mmBottomOffset integer r",
                           "mmOverFlowOffset integer r",
                           "mmStopPosition integer r",
                           "PageBottom integer r",
                           "PartialAdjustment integer r",
                           "PartialGeneration boolean r",
                           "ShifterCount integer r",
                           "ShiftRelativeTo class/TppStretchable rw",
                           "Stretch boolean rw"}},
        GoldenCase{"TraTppBandRTTI", &descriptorOf<TraTppBandRTTI>, "TppBand", "band",
                   {
                           "AfterGenerate method r event25",
                           "AfterPrint method r event23",
                           "BeforeGenerate method r event26",
                           "BeforePrint method r event24",
                           "Caption string rw",
                           "CaptionIndex integer r+written",
                           "DrawPage boolean r+written",
                           "Height single rw",
                           "Index integer r",
                           "LastBand boolean r",
                           "mmBottomOffset integer rw-not-written",
                           "mmHeight integer rw-not-written",
                           "mmPrintPosition integer rw-not-written",
                           "mmTop integer rw-not-written",
                           "mmWidth integer rw-not-written",
                           "ObjectCount integer r",
                           "PrintHeight enum/TppPrintHeightType rw",
                           "Rank string r",
                           "Report class/TppCustomReport rw",
                           "Save boolean rw",
                           "SaveCount integer r",
                           "spHeight integer rw",
                           "spTop integer rw",
                           "spWidth integer rw-not-written",
                           "Units enum/TppUnitType rw-not-written",
                           "VariableCount integer r",
                           "Visible boolean rw",
                           "Objects method/TppComponent r indexed(Index:integer, Result:class/TppComponent)",
                           "Saves method/TppComponent r indexed(Index:integer, Result:class/TppComponent)",
                           "Variables method/TppComponent r indexed(Index:integer, Result:class/TppComponent)"}},
        GoldenCase{"TraTppCustomBandRTTI", &descriptorOf<TraTppCustomBandRTTI>, "TppCustomBand", "detailBand",
                   {
                           "AllObjectsPrinted boolean r",
                           "Count integer r",
                           "CumulativeCurrentPosition integer r",
                           "CurrentObject class/TppComponent r",
                           "CurrentPosition integer r",
                           "Generating boolean r",
                           "GenerationComplete boolean r",
                           "MaxStretchable class/TppStretchable r",
                           "OutOfSpace boolean r",
                           "OverFlow boolean r",
                           "PageBottom integer r",
                           "PartialAdjustment integer r",
                           "PartialGeneration boolean r",
                           "PrintingSection boolean r",
                           "PrintPositionBreak boolean r",
                           "SpaceUsed integer r",
                           "StartingPosition integer r"}},
        GoldenCase{"TraTppPageBandRTTI", &descriptorOf<TraTppPageBandRTTI>, "TppPageBand", "headerBand",
                   {
                           "PrintHeight enum/TppPrintHeightType r+written"}},
        GoldenCase{"TraTppFooterBandRTTI", &descriptorOf<TraTppFooterBandRTTI>, "TppFooterBand", "footerBand",
                   {
                           "PrintHeight enum/TppPrintHeightType r+written"}},
        GoldenCase{"TraTppReportBandRTTI", &descriptorOf<TraTppReportBandRTTI>, "TppReportBand", "titleBand",
                   {
                           "NewPage boolean rw"}},
        GoldenCase{"TraTppDetailBandRTTI", &descriptorOf<TraTppDetailBandRTTI>, "TppDetailBand", "detailBand",
                   {
                           "BandsPerRecord integer rw",
                           "BandsPerRecordCount integer r",
                           "DataPipeline class/TppDataPipeline rw",
                           "PrintCount integer rw"}},
        GoldenCase{"TraTppColumnFooterBandRTTI", &descriptorOf<TraTppColumnFooterBandRTTI>, "TppColumnFooterBand", "columnFooterBand",
                   {
                           "PrintHeight enum/TppPrintHeightType r+written"}},
        GoldenCase{"TraTppGroupBandRTTI", &descriptorOf<TraTppGroupBandRTTI>, "TppGroupBand", "groupFooterBand",
                   {
                           "Description string r",
                           "Generation boolean r",
                           "Group class/TppGroup rw",
                           "SaveGeneration boolean r"}},
        GoldenCase{"TraTppGroupHeaderBandRTTI", &descriptorOf<TraTppGroupHeaderBandRTTI>, "TppGroupHeaderBand", "groupHeaderBand",
                   {
                           "AlreadyPageBreak boolean r"}},
        GoldenCase{"TraTppGroupRTTI", &descriptorOf<TraTppGroupRTTI>, "TppGroup", "group",
                   {
                           "AfterGroupBreak method r event27",
                           "BeforeFooter method r event30",
                           "BeforeGroupBreak method r event28",
                           "BeforeHeader method r event29",
                           "OnGetBreakValue method r event31(var BreakValue:string)",
                           "BreakComponent class/TppComponent rw-not-written",
                           "Breaking boolean r",
                           "BreakName string rw",
                           "BreakNo integer r",
                           "BreakType enum rw",
                           "BreakValue string r",
                           "CurrentValue string r",
                           "DataPipeline class/TppDataPipeline rw",
                           "Description string r",
                           "FirstColumn integer r",
                           "FirstPage boolean r",
                           "FirstPageNo integer r",
                           "FooterBand class/TppBand r",
                           "GroupNo integer r",
                           "HeaderBand class/TppBand r",
                           "HeaderForOrphanedFooter boolean rw",
                           "Index integer r",
                           "KeepTogether boolean rw",
                           "KeptTogether boolean r",
                           "LastPageNo integer r",
                           "mmNewColumnThreshold integer r",
                           "mmNewPageThreshold integer r",
                           "NewColumn boolean r+written",
                           "NewColumnThreshold single rw",
                           "NewPage boolean rw",
                           "NewPageThreshold single rw",
                           "PageCount integer r",
                           "PageNo integer r",
                           "Position integer r+written",
                           "PriorValue string r",
                           "Report class/TppCustomReport rw",
                           "ReprintOnSubsequentColumn boolean rw",
                           "ReprintOnSubsequentPage boolean rw",
                           "ResetPageNo boolean rw",
                           "Units enum/TppUnitType rw-not-written"}},
        GoldenCase{"TraTppProducerRTTI", &descriptorOf<TraTppProducerRTTI>, "TppProducer", "report",
                   {
                           "AfterPrint method r event0",
                           "BeforePrint method r event1",
                           "OnCancel method r event2",
                           "OnCancelDialogClose method r event4",
                           "OnCancelDialogCreate method r event3",
                           "OnPreviewFormClose method r event6",
                           "OnPreviewFormCreate method r event5",
                           "OnPrintDialogClose method r event8",
                           "OnPrintDialogCreate method r event7",
                           "OnSaveText method r event9(var Text:string)",
                           "AllowPrintToArchive boolean rw",
                           "AllowPrintToFile boolean rw",
                           "ArchiveFileName string rw",
                           "CancelDialog class/TppCustomCancelDialog r",
                           "Converted boolean r",
                           "ConvertedFromPre40 boolean r",
                           "CurrentPage integer r",
                           "DeviceType string rw",
                           "EnableProcessMessages boolean rw-not-written",
                           "FileDevice class/TppFileDevice r",
                           "Icon class/TIcon rw-not-written",
                           "Language enum/TppLanguageType r+written",
                           "LanguageIndex integer r",
                           "ModalCancelDialog boolean rw",
                           "ModalPreview boolean rw",
                           "PreviewForm class/TppCustomPreviewer r",
                           "PrintDialog class/TppCustomPrintDialog r",
                           "Printer class/TppPrinter r",
                           "PrinterDevice class/TppPrinterDevice r",
                           "PrinterSetup class/TppPrinterSetup r",
                           "Printing boolean r",
                           "Producing boolean r",
                           "Publisher class/TppPublisher r",
                           "SavePrinterSetup boolean rw",
                           "ShowAutoSearchDialog boolean rw",
                           "ShowCancelDialog boolean rw",
                           "ShowPrintDialog boolean rw",
                           "TextFileName string rw",
                           "TextFileType enum/TppFileType rw",
                           "Version string r",
                           "VersionNo integer r",
                           "Cancel method r"}},
        GoldenCase{"TraTppTemplateDBSettingsRTTI", &descriptorOf<TraTppTemplateDBSettingsRTTI>, "TppTemplateDBSettings", "dbSettings",
                   {
                           "DataPipeline class/TppDataPipeline rw",
                           "Name string rw",
                           "NameField string rw",
                           "TemplateField string rw"}},
        GoldenCase{"TraTppCustomTemplateRTTI", &descriptorOf<TraTppCustomTemplateRTTI>, "TppCustomTemplate", "template",
                   {
                           "DatabaseSettings class/TppTemplateDBSettings r",
                           "Description string r",
                           "FileName string rw",
                           "Format enum/TppFormatType rw",
                           "Offset integer rw",
                           "Owner class/TComponent r",
                           "SaveTo enum/TppSaveToType rw"}},
        GoldenCase{"TraTppTemplateRTTI", &descriptorOf<TraTppTemplateRTTI>, "TppTemplate", "template",
                   {
                           "FileExtension string rw",
                           "FileFilter string rw",
                           "ReadOnly boolean r",
                           "Root class/TComponent r",
                           "LoadFromDatabase method r",
                           "LoadFromFile method r",
                           "New method r",
                           "SaveToDatabase method r",
                           "SaveToFile method r"}},
        GoldenCase{"TraTppReportTemplateRTTI", &descriptorOf<TraTppReportTemplateRTTI>, "TppReportTemplate", "template",
                   {
                           "Report class/TComponent r"}},
        GoldenCase{"TraTppPageRTTI", &descriptorOf<TraTppPageRTTI>, "TppPage", "page",
                   {
                           "RemoveDrawCommand method r(aDrawCommand:class/TObject)"}},
        GoldenCase{"TraTppDrawCommandRTTI", &descriptorOf<TraTppDrawCommandRTTI>, "TppDrawCommand", "drawText",
                   {
                           "Clickable boolean r",
                           "Page class/TppPage rw",
                           "RedrawPage boolean r+written"}},
        GoldenCase{"TraTppDataPipelineRTTI", &descriptorOf<TraTppDataPipelineRTTI>, "TppDataPipeline", "pipeline",
                   {
                           "OnClose method r event47",
                           "OnDataChange method r event41",
                           "OnFirst method r event42",
                           "OnGotoBookmark method r event40",
                           "OnLast method r event45",
                           "OnMasterRecordPositionChange method r event38",
                           "OnNext method r event43",
                           "OnOpen method r event46",
                           "OnPrior method r event44",
                           "OnRecordPositionChange method r event37",
                           "OnTraversal method r event39",
                           "Active boolean r",
                           "BOF boolean r",
                           "CurrentField class/TppField r",
                           "DataTraversed boolean r",
                           "DataView class/TComponent r",
                           "EOF boolean r",
                           "FieldCount integer r",
                           "FirstRecord boolean r",
                           "LastRecord boolean r",
                           "LinkCount integer r",
                           "MasterDataPipeline class/TppDataPipeline rw-not-written",
                           "NoRecords boolean r",
                           "SkipWhenNoRecords boolean rw",
                           "TraversalCount integer r",
                           "Visible boolean rw",
                           "FieldObjects method/TppField r indexed(FieldName:string, Result:class/TppField)",
                           "Fields method/TppField r indexed(Index:integer, Result:class/TppField)",
                           "FieldValues method r indexed(FieldName:string, Result:variant)",
                           "Links method/TppMasterFieldLink r indexed(Index:integer, Result:class/TppMasterFieldLink)",
                           "GetFieldValue method r(FieldName:string, Result:variant)"}},
        GoldenCase{"TraTppDBPipelineRTTI", &descriptorOf<TraTppDBPipelineRTTI>, "TppDBPipeline", "pipeline",
                   {
                           "AutoCreateFields boolean rw",
                           "CloseDataSource boolean rw",
                           "DataSource class/TDataSource rw",
                           "MoveBy integer rw",
                           "OpenDataSource boolean rw",
                           "RangeBegin enum/TppRangeBeginType rw",
                           "RangeEnd enum/TppRangeEndType rw",
                           "RangeEndCount integer rw",
                           "RefreshAfterPost boolean rw"}},
        GoldenCase{"TraTppFieldRTTI", &descriptorOf<TraTppFieldRTTI>, "TppField", "field",
                   {
                           "AsDouble double r",
                           "AsPicture class/TPicture r",
                           "AsString string r",
                           "DataPipeline class/TppDataPipeline r",
                           "IsNull boolean r",
                           "Value variant r"}},
        GoldenCase{"TraTppAutoSearchFieldRTTI", &descriptorOf<TraTppAutoSearchFieldRTTI>, "TppAutoSearchField", "autoSearchField",
                   {
                           "Value variant r",
                           "ValueCount integer r",
                           "Values method r indexed(Index:integer, Result:variant)",
                           "DisableCriteria method r"}},
        GoldenCase{"TraTppCustomReportRTTI", &descriptorOf<TraTppCustomReportRTTI>, "TppCustomReport", "report",
                   {
                           "OnEndColumn method r event15",
                           "OnEndFirstPass method r event16",
                           "OnEndPage method r event17",
                           "OnEndSecondPass method r event18",
                           "OnNoData method r event87(aDialog:class/TObject, var aShowDialog:boolean, aDrawCommand:class/TObject, var aAddDrawCommand:boolean)",
                           "OnStartColumn method r event19",
                           "OnStartFirstPass method r event20",
                           "OnStartPage method r event21",
                           "OnStartSecondPass method r event22",
                           "AbsolutePage integer r",
                           "AbsolutePageCount integer r",
                           "AbsolutePageNo integer r",
                           "AutoStop boolean rw",
                           "BandCount integer r",
                           "ColumnPositions class/TStrings rw",
                           "Columns integer rw",
                           "ColumnWidth single rw",
                           "CurrentColumn integer r",
                           "DataPipeline class/TppDataPipeline rw",
                           "DonePrinting boolean r",
                           "Engine class/TppCustomEngine r",
                           "FirstPass boolean r",
                           "GroupCount integer r",
                           "MainReport class/TppCustomReport r",
                           "mmColumnWidth integer r",
                           "Modified boolean rw-not-written",
                           "Page integer r",
                           "PageBandCount integer r",
                           "PageCount integer r",
                           "PageLimit integer rw",
                           "PageNo integer r",
                           "ParentReport class/TppCustomReport r",
                           "PassSetting enum/TppPassSettingType rw",
                           "PrintDateTime datetime r",
                           "PrintingAsSubReport boolean r",
                           "ReportBandCount integer r",
                           "ReportDesigner class/TForm r",
                           "SaveAsTemplate boolean rw",
                           "SecondPass boolean r",
                           "spColumnWidth integer r",
                           "Template class/TppReportTemplate rw-not-written",
                           "Units enum/TppUnitType rw",
                           "Bands method/TppBand r indexed(Index:integer, Result:class/TppBand)",
                           "Groups method/TppGroup r indexed(Index:integer, Result:class/TppGroup)",
                           "GetBand method/TppBand r(BandType:enum/TppBandType, GroupIndex:integer, Result:class/TppBand)",
                           "PageLimitReached method r",
                           "Stop method r"}},
        GoldenCase{"TraTppBandedReportRTTI", &descriptorOf<TraTppBandedReportRTTI>, "TppBandedReport", "report",
                   {
                           "ColumnFooter class/TppColumnFooterBand r",
                           "ColumnFooterBand class/TppColumnFooterBand r",
                           "ColumnHeader class/TppColumnHeaderBand r",
                           "ColumnHeaderBand class/TppColumnHeaderBand r",
                           "Detail class/TppDetailBand r",
                           "DetailBand class/TppDetailBand r",
                           "Footer class/TppFooterBand r",
                           "FooterBand class/TppFooterBand r",
                           "Header class/TppHeaderBand r",
                           "HeaderBand class/TppHeaderBand r",
                           "Summary class/TppSummaryBand r",
                           "SummaryBand class/TppSummaryBand r",
                           "Title class/TppTitleBand r",
                           "TitleBand class/TppTitleBand r",
                           "GroupFooter method/TppGroupFooterBand r indexed(Index:integer, Result:class/TppGroupFooterBand)",
                           "GroupFooterBand method/TppGroupFooterBand r indexed(Index:integer, Result:class/TppGroupFooterBand)",
                           "GroupHeader method/TppGroupHeaderBand r indexed(Index:integer, Result:class/TppGroupHeaderBand)",
                           "GroupHeaderBand method/TppGroupHeaderBand r indexed(Index:integer, Result:class/TppGroupHeaderBand)"}},
        GoldenCase{"TraTppReportRTTI", &descriptorOf<TraTppReportRTTI>, "TppReport", "report",
                   {
                           "AfterAutoSearchDialogCreate method r event10",
                           "BeforeAutoSearchDialogCreate method r event72",
                           "OnAutoSearchDialogClose method r event11",
                           "OnGetAutoSearchValues method r event12",
                           "ActiveReport class/TppCustomReport r",
                           "AutoSearchDescription string r",
                           "AutoSearchDialog class/TppCustomAutoSearchDialog r",
                           "AutoSearchFieldCount integer r",
                           "CacheManager class/TppCacheManager r",
                           "CachePages boolean rw",
                           "AutoSearchFields method/TppAutoSearchField r indexed(Index:integer, Result:class/TppAutoSearchField)",
                           "AutoSearchCriteriaByName method/TppAutoSearchField r(const aDataPipelineName:string, const aFieldName:string, Result:class/TppAutoSearchField)",
                           "CreateAutoSearchCriteria method/TppAutoSearchField r(const aDataPipelineName:string, const aFieldName:string, aOperator:enum/TppSearchOperatorType, const aExpression:string, aMandatory:boolean, Result:class/TppAutoSearchField)",
                           "GetAutoSearchDescriptionLines method r(aLines:class/TStrings)"}},
        GoldenCase{"TraTppCustomTextRTTI", &descriptorOf<TraTppCustomTextRTTI>, "TppCustomText", "label",
                   {
                           "OnGetText method r event53(var Text:string)",
                           "AutoSize boolean r+written",
                           "CharWrap boolean rw",
                           "Color enum/TColor rw",
                           "Description string r",
                           "Save boolean rw",
                           "SaveLength integer rw",
                           "SaveOrder integer rw",
                           "Text string rw",
                           "Transparent boolean rw"}},
        GoldenCase{"TraTppCustomImageRTTI", &descriptorOf<TraTppCustomImageRTTI>, "TppCustomImage", "image",
                   {
                           "Center boolean rw",
                           "DirectDraw boolean rw",
                           "MaintainAspectRatio boolean rw",
                           "Stretch boolean rw",
                           "Transparent boolean rw"}},
        GoldenCase{"TraTppDBImageRTTI", &descriptorOf<TraTppDBImageRTTI>, "TppDBImage", "dbImage",
                   {
                           "OnGetPicture method r event69(aPicture:class/TPicture)"}},
        GoldenCase{"TraTppCustomGraphicRTTI", &descriptorOf<TraTppCustomGraphicRTTI>, "TppCustomGraphic", "shape",
                   {
                           "Brush class/TBrush rw",
                           "Pen class/TPen rw"}},
        GoldenCase{"TraTppLineRTTI", &descriptorOf<TraTppLineRTTI>, "TppLine", "line",
                   {
                           "Position enum/TppLinePositionType rw",
                           "Style enum/TppLineStyleType rw"}},
        GoldenCase{"TraTppShapeRTTI", &descriptorOf<TraTppShapeRTTI>, "TppShape", "shape",
                   {
                           "Shape enum/TShapeType rw"}},
        GoldenCase{"TraTppDBTextRTTI", &descriptorOf<TraTppDBTextRTTI>, "TppDBText", "dbText",
                   {
                           "AlreadyPrinted boolean r",
                           "BlankWhenZero boolean rw",
                           "FieldValue variant r",
                           "FirstPage integer r",
                           "PriorValue string r",
                           "PriorValueSame boolean r",
                           "ReprintOnSubsequent boolean rw",
                           "SuppressRepeatedValues boolean rw"}},
        GoldenCase{"TraTppDBCalcRTTI", &descriptorOf<TraTppDBCalcRTTI>, "TppDBCalc", "dbCalc",
                   {
                           "Clear method r",
                           "GetLookAheadKey method r",
                           "GetLookAheadValue method r",
                           "DBCalcType enum/TppDBCalcType rw",
                           "Divisor double rw",
                           "Value variant r+written",
                           "OnCalc method r event33"}},
        GoldenCase{"TraTppVariableRTTI", &descriptorOf<TraTppVariableRTTI>, "TppVariable", "variable",
                   {
                           "OnCalc method r event33(var Value:variant)",
                           "OnReset method r event34(var Value:variant)",
                           "AsBoolean boolean rw",
                           "AsChar char rw",
                           "AsCurrency currency rw",
                           "AsDateTime datetime rw",
                           "AsDate date rw",
                           "AsDouble double rw",
                           "AsExtended extended rw",
                           "AsInteger integer rw",
                           "AsSingle single rw",
                           "AsString string rw",
                           "AsTime time rw",
                           "CalcComponent class/TppCommunicator rw",
                           "CalcOrder integer rw",
                           "CalcType enum/TppVarEventType rw",
                           "DataType enum/TppDataType rw",
                           "ResetComponent class/TppCommunicator rw",
                           "ResetType enum/TppVarEventType rw",
                           "Value variant rw"}},
        GoldenCase{"TraTppSystemVariableRTTI", &descriptorOf<TraTppSystemVariableRTTI>, "TppSystemVariable", "systemVariable",
                   {
                           "VarType enum/TppVarType r+written"}},
        GoldenCase{"TraTppBarCodeRTTI", &descriptorOf<TraTppBarCodeRTTI>, "TppBarCode", "barCode",
                   {
                           "AddOnCode string rw",
                           "AutoEncode boolean rw",
                           "AutoSizeFont boolean rw",
                           "BarCodeType enum/TppBarCodeType rw",
                           "BarColor enum/TColor rw",
                           "BarWidth single rw",
                           "BearerBars boolean rw",
                           "CalcCheckDigit boolean rw",
                           "Data string rw",
                           "Orientation enum/TppBarCodeOrientation rw",
                           "PrintHumanReadable boolean rw",
                           "WideBarRatio single rw"}},
        GoldenCase{"TraTppCustomRegionRTTI", &descriptorOf<TraTppCustomRegionRTTI>, "TppCustomRegion", "region",
                   {
                           "Brush class/TBrush rw",
                           "ObjectCount integer r",
                           "Objects method/TppComponent r indexed(Index:integer, Result:class/TppComponent)",
                           "MaxStretchable class/TppStretchable r",
                           "ParentWidth boolean rw",
                           "Pen class/TPen rw"}},
        GoldenCase{"TraTppCustomMemoRTTI", &descriptorOf<TraTppCustomMemoRTTI>, "TppCustomMemo", "memo",
                   {
                           "CharWrap boolean rw",
                           "Color enum/TColor rw",
                           "Leading single rw",
                           "Lines class/TStringList rw",
                           "MemoStream class/TMemoryStream r",
                           "mmLeading integer r",
                           "PrintLines class/TStringList r",
                           "spLeading integer r",
                           "TabStopPositions class/TStringList rw"}},
        GoldenCase{"TraTppDBMemoRTTI", &descriptorOf<TraTppDBMemoRTTI>, "TppDBMemo", "dbMemo",
                   {
                           "OnGetMemo method r event86(Lines:class/TStringList)",
                           "AutoDisplay boolean rw"}},
        GoldenCase{"TraTppSubReportRTTI", &descriptorOf<TraTppSubReportRTTI>, "TppSubReport", "subReport",
                   {
                           "Count integer r",
                           "CreateReport method r(MasterReport:class/TppReport)",
                           "CurrentExpansionKey string r",
                           "CurrentReportKey string r",
                           "DrillDownComponent class/TppComponent rw",
                           "DrillDownExpanded boolean r",
                           "ExpandAll boolean rw",
                           "NewPrintJob boolean rw",
                           "ParentPrinterSetup boolean rw",
                           "ResetPageNo boolean rw",
                           "TraverseAllData boolean rw",
                           "Expansions method r indexed(Index:integer, Result:string)",
                           "ExpansionCount integer r",
                           "PrintBehavior enum/TppPrintBehaviorType rw",
                           "Report class/TppCustomReport r"}},
        GoldenCase{"TraTppCustomRichTextRTTI", &descriptorOf<TraTppCustomRichTextRTTI>, "TppCustomRichText", "richText",
                   {
                           "EndCharPos integer r",
                           "StartCharPos integer r",
                           "RichText string rw",
                           "RichTextStream class/TMemoryStream r",
                           "Paragraph class/TParaAttributes r",
                           "PlainText string r",
                           "SelAttributes class/TTextAttributes r",
                           "SelLength integer rw",
                           "SelStart integer rw",
                           "SelText string rw",
                           "FindText method r(const SearchStr:string, StartPos:integer, Length:integer, WholeWord:boolean, MatchCase:boolean, Result:integer)",
                           "LoadFromFile method r(aFileName:string)",
                           "SaveToFile method r(aFileName:string)",
                           "LoadFromRTFStream method r(aStream:class/TStream)",
                           "SaveToRTFStream method r(aStream:class/TStream)"}},
        GoldenCase{"TraTppDBRichTextRTTI", &descriptorOf<TraTppDBRichTextRTTI>, "TppDBRichText", "dbRichText",
                   {
                           "AutoDisplay boolean rw"}}),
    [](const ::testing::TestParamInfo<GoldenCase> &i) { return std::string(i.param.name); });

// ---- name lists -------------------------------------------------------------------------------

QStringList tail(const QStringList &aList, int aCount) { return aList.mid(aList.size() - aCount); }

// The names a level adds come after those of its parents, so the end of the list shows the
// additions without fixing the published names in front of them.
TEST(DescriptorLists, ParentsNamesComeFirstThenEachLevelsAdditions)
{
    QStringList relative;
    TraTppRelativeRTTI::instance().GetPropList(TppRelative::staticClassInfo(), relative);
    // The last five names end with Owner, so TppRelative's own level adds nothing behind what it
    // inherits, although its descriptor describes members such as ChildCount. Being described and
    // being listed are separate things.
    EXPECT_EQ(tail(relative, 5), QStringList({"ClassName", "Create", "Free", "Assign", "Owner"}));
    // Described names that are not listed stay out.
    EXPECT_FALSE(relative.contains("ChildCount"));

    QStringList header;
    TraTppGroupHeaderBandRTTI::instance().GetPropList(TppGroupHeaderBand::staticClassInfo(), header);
    // The nine names come from four levels: the first five from TppBand, Count and OverFlow from
    // TppCustomBand, Group from TppGroupBand and AlreadyPageBreak from TppGroupHeaderBand. Many
    // members described at these levels, CurrentPosition for one, are not listed.
    EXPECT_EQ(tail(header, 9), QStringList({"Objects", "ObjectCount", "Report", "Variables", "VariableCount", "Count",
                                            "OverFlow", "Group", "AlreadyPageBreak"}));
    // Published properties come first, events and sets never.
    EXPECT_TRUE(header.contains("Name"));
    // The band's descriptor does describe BeforePrint, as event 24. Its absence here shows that
    // events are kept out of the property list on purpose and belong to GetEventList.
    EXPECT_FALSE(header.contains("BeforePrint"));
}

// The event list is taken from the class's published events, with some names withdrawn.
// OnPrintingComplete is such a name: the class publishes it, as a later test shows by asking for
// its record, yet it must not be listed.
TEST(DescriptorLists, EventListsTakePublishedEventsLessTheRemovedOnes)
{
    QStringList events;
    TraTppReportRTTI::instance().GetEventList(TppReport::staticClassInfo(), events);
    EXPECT_FALSE(events.isEmpty());
    // Compared without regard to case, so the withdrawn event cannot slip through under another
    // spelling.
    EXPECT_FALSE(events.contains("OnPrintingComplete", Qt::CaseInsensitive));
    EXPECT_TRUE(events.contains("BeforePrint"));
}

// An unknown name is an ordinary answer, false from GetPropRec and null from GetParams, and no
// exception. Callers can therefore try a name first and decide afterwards.
TEST(DescriptorLists, UnknownNamesAreAnsweredWithoutRaising)
{
    TraPropertyRecord rec;
    EXPECT_FALSE(TraTppReportRTTI::instance().GetPropRec(TppReport::staticClassInfo(), "NoSuchThing", rec));
    EXPECT_EQ(TraTppReportRTTI::instance().GetParams("NoSuchThing"), nullptr);
    // A printer setup's descriptor stands on the root descriptor: no Assign there.
    EXPECT_FALSE(TraTppPrinterSetupRTTI::instance().GetPropRec(TppPrinterSetup::staticClassInfo(), "Assign", rec));
    // Stop is a method without parameters: no list, no event.
    ASSERT_TRUE(TraTppReportRTTI::instance().GetPropRec(TppReport::staticClassInfo(), "stop", rec));
    // These four checks describe a method that takes nothing: read-only like the other methods, a
    // null list where a method with parameters has one, and -1 because zero would be a valid event
    // number.
    EXPECT_EQ(rec.DataKind, dkMethod);
    EXPECT_TRUE(rec.ReadOnly);
    EXPECT_EQ(rec.Params, nullptr);
    EXPECT_EQ(rec.EventId, -1);
}

// The descriptor of one class is asked about a descendant. What the descriptors do not name
// themselves is looked up among the published properties of the class that was passed in.
TEST(DescriptorLists, PublishedPropertiesAreDescribedFromTheClass)
{
    TraPropertyRecord rec;
    // TextAlignment is not in the golden lines of TppCustomText, so the record below can only come
    // from what TppLabel publishes.
    const TraRTTI &text = TraTppCustomTextRTTI::instance();
    ASSERT_TRUE(text.GetPropRec(TppLabel::staticClassInfo(), "textalignment", rec));
    EXPECT_TRUE(rec.Published);
    EXPECT_EQ(rec.DataKind, dkEnum);
    // The spelling differs by source. A published property is given in the class's spelling,
    // "TextAlignment" for the asked "textalignment", while a member named by a descriptor keeps
    // the spelling it was asked with.
    EXPECT_EQ(rec.Name, "TextAlignment");
    EXPECT_FALSE(rec.TypeName.isEmpty());
    // A published event that no descriptor names is described with no supported kind.
    ASSERT_TRUE(text.GetPropRec(TppLabel::staticClassInfo(), "OnPrint", rec));
    EXPECT_EQ(rec.EventId, 32); // the printable's descriptor names it
    ASSERT_TRUE(TraTppReportRTTI::instance().GetPropRec(TppReport::staticClassInfo(), "OnPrintingComplete", rec));
    EXPECT_TRUE(rec.Published);
    // The lookup succeeds even though the kind is unsupported. Code that uses a record has to look
    // at DataKind and not rely on the return value alone.
    EXPECT_EQ(rec.DataKind, dkUnsupported);
}

// Counts the entries for each name, so a class that never registered (0) and one that registered
// twice (2) both fail.
TEST(DescriptorLists, EveryDescriptorIsInTheRegistryOnceAfterStartUp)
{
    QStringList names;
    for (const TraRTTIEntry &e : ppGetRTTIList())
        names << e.ClassName;
    // The list also holds the roots TObject and TComponent and classes such as TppDrawText, for
    // which there is no golden case. Descriptors that have a golden case are looked up in the
    // registry there as well.
    for (const char *name : {"TObject", "TComponent", "TppCommunicator", "TppRelative", "TppCacheable", "TppPrintable",
                             "TppComponent", "TppStretchable", "TppBand", "TppCustomBand", "TppGroup", "TppProducer",
                             "TppCustomReport", "TppBandedReport", "TppReport", "TppDataPipeline", "TppDBPipeline",
                             "TppField", "TppAutoSearchField", "TppPrinterSetup", "TppDrawCommand", "TppDrawText",
                             "TppPage", "TppCustomText", "TppDBText", "TppBarCode", "TppCustomRichText",
                             "TppDBRichText", "TppCustomImage", "TppDBImage", "TppCustomGraphic", "TppLine",
                             "TppShape", "TppDBCalc", "TppVariable", "TppSystemVariable", "TppCustomRegion",
                             "TppCustomMemo", "TppDBMemo", "TppSubReport"})
        EXPECT_EQ(names.count(QString::fromLatin1(name)), 1) << name;
    // Classes without a descriptor of their own are answered by their nearest ancestor's.
    EXPECT_EQ(&ppGetRTTI(TppLabel::staticClassInfo()), &TraTppCustomTextRTTI::instance());
    // The answer is the component's descriptor and not that of TppBarCode, so the data-bound bar
    // code is not treated as a descendant of TppBarCode. Members described for TppBarCode do not
    // come to it through its descriptor.
    EXPECT_EQ(&ppGetRTTI(TppDBBarCode::staticClassInfo()), &TraTppComponentRTTI::instance());
}

// ---- live objects -----------------------------------------------------------------------------

/// Calls aName on aObject through its descriptor with the parameters GetParams builds, the
/// arguments and the result in the given variables.
class Script : public ReportFixture
{
protected:
    // Chooses the descriptor by the object's run-time class and not by the pointer's type, so the
    // tests below reach members through the same nearest-ancestor rule the registry applies.
    static const TraRTTI &rtti(vcl::Object *aObject) { return ppGetRTTI(aObject->classInfo()); }
    // Reads a member that is expected to exist. If it does not, the failure names the member and
    // an invalid variant comes back, so the calling test goes on.
    static QVariant get(vcl::Object *aObject, const QString &aName)
    {
        QVariant v;
        EXPECT_TRUE(rtti(aObject).GetPropValue(aObject, aName, v)) << aName.toStdString();
        return v;
    }
    // Hands the result back unchecked because tests use it for refusals too. A refused name gives
    // false, whereas a value of the wrong class raises ETraValueError through this call.
    static bool set(vcl::Object *aObject, const QString &aName, const QVariant &aValue)
    {
        return rtti(aObject).SetPropValue(aObject, aName, aValue);
    }
    /// An indexed property or one-argument method answering an object.
    template <class Arg>
    static vcl::Object *element(vcl::Object *aObject, const QString &aName, Arg aArg)
    {
        // The list is built anew for each call, as it is bound to this call's variables. Its shape
        // is fixed by the member: the argument at index 0, the result at index 1.
        std::unique_ptr<TraParamList> p = rtti(aObject).GetParams(aName);
        EXPECT_TRUE(p);
        vcl::Object *result = nullptr;
        // SetParamData gets addresses without knowing their types, so the variable must have
        // exactly the type the parameter stands for. That is why callers write int32_t(0) for an
        // integer index and pass a QString for a name.
        p->SetParamData(0, &aArg);
        // The result arrives through this address, so the variable has to live until CallMethod
        // has returned. It is a plain object pointer, which starts as null in case nothing is
        // written.
        p->SetParamData(1, &result);
        EXPECT_TRUE(rtti(aObject).CallMethod(aObject, aName, p.get(), true));
        return result;
    }
    // The counterpart of element for members whose result is a variant. Here the result's address
    // is that of a QVariant and not of an object pointer; the two must not be exchanged.
    static QVariant value(vcl::Object *aObject, const QString &aName, QString aFieldName)
    {
        // The field name is taken by value so that there is a modifiable local variable whose
        // address can be handed over.
        std::unique_ptr<TraParamList> p = rtti(aObject).GetParams(aName);
        QVariant result;
        p->SetParamData(0, &aFieldName);
        p->SetParamData(1, &result);
        EXPECT_TRUE(rtti(aObject).CallMethod(aObject, aName, p.get(), true));
        return result;
    }
};

// Each write is followed by a look at the label through its own C++ getter, not just through the
// descriptor. A descriptor that stored the value somewhere of its own would fail.
TEST_F(Script, ALabelsCaptionIsReadAndWrittenThroughItsSetter)
{
    auto *label = add<TppLabel>("ppLabel1");
    // Written as "caption" and read back as "Caption": writing by name ignores letter case, as
    // describing by name does.
    EXPECT_TRUE(set(label, "caption", QStringLiteral("Total")));
    EXPECT_EQ(label->GetCaption(), "Total");
    EXPECT_EQ(get(label, "Caption").toString(), "Total");
    EXPECT_EQ(rtti(label).GetPropText(label, "Caption"), "Total");
    // A boolean's text is "True" with a capital, not the "true" that QVariant would give.
    EXPECT_EQ(rtti(label).GetPropText(label, "Visible"), "True");
    EXPECT_TRUE(set(label, "UserName", QStringLiteral("TotalLabel")));
    EXPECT_EQ(label->GetUserName(), "TotalLabel");
    // An enumeration's text comes from the published property of that name; none, no text.
    EXPECT_EQ(rtti(label).GetPropText(label, "TextAlignment"), vcl::rtti::getEnumProp(label, "TextAlignment"));
    // BandType is described as an enumeration and does have a value, but its names could only come
    // from a published property. The text is therefore empty and not a number.
    EXPECT_TRUE(rtti(label).GetPropText(label, "BandType").isEmpty());
    // AutoSize is described read-only, yet a script's write goes through the setter.
    TraPropertyRecord rec;
    ASSERT_TRUE(rtti(label).GetPropRec(label->classInfo(), "AutoSize", rec));
    EXPECT_TRUE(rec.ReadOnly);
    // The present value is read and reversed, so the check holds whichever default the label has,
    // and a write that did nothing cannot pass.
    const bool autoSize = label->AutoSize();
    EXPECT_TRUE(set(label, "AutoSize", !autoSize));
    EXPECT_EQ(label->AutoSize(), !autoSize);
    // Read-only names with no setter anywhere are refused.
    EXPECT_FALSE(set(label, "mmHeight", 1000));
    EXPECT_FALSE(set(label, "NoSuchThing", 1));
}

// An object or text that does not fit a class-typed member is answered with an exception and not
// with false. False is left for names that cannot be written.
TEST_F(Script, AWriteOfAnObjectOfAnotherClassIsRefusedAndChangesNothing)
{
    auto *label = add<TppLabel>("ppLabel1");
    EXPECT_THROW(set(label, "DataPipeline", QVariant::fromValue<vcl::Object *>(band)), tra::ETraValueError);
    // The old value must survive the refused write: still nil here, and still the fixture's band
    // for the second attempt below.
    EXPECT_EQ(label->DataPipeline(), nullptr);
    EXPECT_THROW(set(label, "Band", QStringLiteral("Detail")), tra::ETraValueError);
    EXPECT_EQ(label->Band(), band);
}

// A band's Height is in the band's units, while mmHeight holds thousandths of a millimetre.
TEST_F(Script, ABandsHeightIsWrittenInItsUnitsAndItsComponentsAreIndexed)
{
    auto *label = add<TppLabel>("ppLabel1");
    // Has to come before the height is written, because the number is read in the units set at
    // that moment. In millimetres, 25.0 becomes 25000 in mmHeight.
    band->SetUnits(utMillimeters);
    // A float, matching the kind "single" that the descriptor records for Height.
    EXPECT_TRUE(set(band, "Height", 25.0f));
    EXPECT_EQ(band->mmHeight(), 25000);
    EXPECT_FLOAT_EQ(get(band, "Height").toFloat(), 25.0f);
    EXPECT_EQ(get(band, "mmHeight").toInt(), 25000);
    // The text has no decimals when there are none to show: "25" and not "25.0".
    EXPECT_EQ(rtti(band).GetPropText(band, "Height"), "25");
    EXPECT_EQ(get(band, "ObjectCount").toInt(), 1);
    EXPECT_EQ(element(band, "Objects", int32_t(0)), label);
    // With one component on the band, index 1 is the first invalid one. The list's own exception
    // passes through CallMethod, so an index out of range is not reported as false.
    EXPECT_THROW(element(band, "Objects", int32_t(1)), vcl::EListError);
    EXPECT_EQ(tra::cellObject(get(label, "Band")), band);
}

// PrintHeight is described as read-only at this level, yet a write is taken. What the footer makes
// of the value is left to its setter and compared, not spelled out here.
TEST_F(Script, AFooterDescribesPrintHeightReadOnlyButItsBandSetterStillDecides)
{
    auto *footer = vcl::make<TppFooterBand>(form);
    // A second footer receives the same value through the C++ setter. Comparing the two shows that
    // the script's path runs the same code, whatever height type the footer ends up with.
    auto *twin = vcl::make<TppFooterBand>(form);
    TraPropertyRecord rec;
    ASSERT_TRUE(rtti(footer).GetPropRec(footer->classInfo(), "PrintHeight", rec));
    EXPECT_TRUE(rec.ReadOnly);
    EXPECT_EQ(rec.TypeName, "TppPrintHeightType");
    EXPECT_TRUE(set(footer, "PrintHeight", int(phDynamic)));
    twin->SetPrintHeight(phDynamic);
    EXPECT_EQ(footer->PrintHeight(), twin->PrintHeight());
}

// The test follows the pipeline's position: record 1 after First, record 3 after two more steps,
// record 5 after another two, and the end after one last step. The checks depend on this order of
// moves and on the rows OrdersDatabase fills in.
TEST_F(Script, APipelinesRecordsAreReadAsTheEngineMovesThrough)
{
    OrdersDatabase db(form);
    TppDBPipeline *pipeline = db.pipeline("ppDBPipeline1");
    pipeline->First();
    EXPECT_TRUE(get(pipeline, "BOF").toBool());
    EXPECT_EQ(value(pipeline, "FieldValues", "customer").toString(), "Acme");
    pipeline->Next();
    pipeline->Next();
    // The field name is given in capitals here and in small letters for the first record, so field
    // names are matched without regard to case. The value also shows that text beyond Latin
    // letters comes through unchanged.
    EXPECT_EQ(value(pipeline, "FieldValues", "CUSTOMER").toString(), QString::fromUtf8("北方公司"));
    EXPECT_EQ(value(pipeline, "GetFieldValue", "qty").toInt(), 7);
    pipeline->Next();
    pipeline->Next();
    // A null value: the zero of its type through FieldValues, null through GetFieldValue.
    EXPECT_FALSE(value(pipeline, "FieldValues", "amount").isNull());
    EXPECT_TRUE(value(pipeline, "GetFieldValue", "amount").isNull());
    pipeline->Next();
    EXPECT_TRUE(get(pipeline, "EOF").toBool());
    // Field objects can still be fetched when the pipeline has reached its end, since they
    // describe columns and not the current record.
    auto *field = element(pipeline, "FieldObjects", QStringLiteral("customer"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(tra::cellObject(get(field, "DataPipeline")), pipeline);
    EXPECT_EQ(get(pipeline, "FieldCount").toInt(), 6);
}

// Synonyms are separate entries in the descriptors, so nothing but a comparison such as this keeps
// the two names of a pair giving the same value.
TEST_F(Script, ReportPropertiesAndTheirSynonymsAgree)
{
    EXPECT_TRUE(set(report, "Columns", 2));
    EXPECT_EQ(report->Columns(), 2);
    EXPECT_EQ(get(report, "Page"), get(report, "PageNo"));
    EXPECT_EQ(get(report, "AbsolutePage"), get(report, "AbsolutePageNo"));
    EXPECT_EQ(get(report, "Header"), get(report, "HeaderBand"));
    EXPECT_EQ(get(report, "BandCount").toInt(), report->BandCount());
    EXPECT_EQ(element(report, "Bands", int32_t(0)), report->Bands(0));
    // The report has no group at this point, so even index 0 is out of range and raises the list
    // exception, as it does for a band's components.
    EXPECT_THROW(element(report, "GroupHeader", int32_t(0)), vcl::EListError);
    // GetBand answers the band of a type, nil when the report has none.
    std::unique_ptr<TraParamList> p = rtti(report).GetParams("GetBand");
    // An enumeration is handed over as a single byte, while the group index takes four. Passing
    // the enum variable itself could give an address of the wrong size.
    uint8_t type = uint8_t(btTitle);
    int32_t group = 0;
    // Starts out as another band on purpose. If the call left the variable alone, the comparison
    // at the end would fail; with null as the start, an unwritten result could pass for "no such
    // band".
    vcl::Object *result = band;
    p->SetParamData(0, &type);
    p->SetParamData(1, &group);
    p->SetParamData(2, &result);
    EXPECT_TRUE(rtti(report).CallMethod(report, "GetBand", p.get(), true));
    EXPECT_EQ(result, report->GetBand(btTitle, 0));
}

// A script that asks a report without a detail band for it gets one, made as the report makes its
// bands: what the script puts on that band prints with the report.
TEST(ScriptedReport, DetailAndDetailBandMakeTheDetailBandAReportLacks)
{
    auto *form = vcl::make<vcl::Component>();
    // An assertion leaves the test at once, so the form, and with it what it owns, is freed by a
    // guard and not by a last statement.
    const auto freeForm = qScopeGuard([form] { form->free(); });
    auto *report = vcl::make<TppReport>(form);
    report->setName(QStringLiteral("ppReport1"));
    testsupport::setPage(report, 100000, 100000, 5000);
    auto *header = vcl::make<TppHeaderBand>(form);
    header->SetReport(report);
    header->SetmmHeight(10000);
    // Puts a label of 30 by 5 mm at the top left corner of a band, so that the band leaves a
    // readable text on the printed page.
    auto label = [form](TppBand *aBand, const QString &aCaption) {
        auto *l = vcl::make<TppLabel>(form);
        l->SetBand(aBand);
        l->SetCaption(aCaption);
        l->SetmmBounds(0, 0, 30000, 5000);
    };
    label(header, QStringLiteral("Head"));
    // FindDetailBand looks without making anything. It is used here and below because reading the
    // Detail property would itself create the band and spoil the check.
    ASSERT_EQ(report->FindDetailBand(), nullptr);
    const TraRTTI &rtti = ppGetRTTI(report->classInfo());
    QVariant detail;
    // Reading this property changes the report: it adds a detail band when there is none. The
    // golden table lists Detail as read-only, which refers to assigning it.
    ASSERT_TRUE(rtti.GetPropValue(report, QStringLiteral("Detail"), detail));
    auto *band = dynamic_cast<TppDetailBand *>(tra::cellObject(detail));
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(report->FindDetailBand(), band);
    QVariant same;
    ASSERT_TRUE(rtti.GetPropValue(report, QStringLiteral("DetailBand"), same));
    EXPECT_EQ(tra::cellObject(same), band);
    // The header and one detail band make two. A second band made by reading the synonym would
    // give three.
    EXPECT_EQ(report->BandCount(), 2) << "asked twice, made once";
    label(band, QStringLiteral("Row"));
    // Printing proves that the new band is properly attached and not merely returned. The label
    // placed on it must appear after the header's.
    const QStringList printed = testsupport::printedPdfPages(report);
    ASSERT_EQ(printed.size(), 1);
    // The layout of the extracted text, with its line breaks and runs of blanks, is reduced to
    // single spaces before the comparison.
    EXPECT_EQ(printed.first().simplified(), QStringLiteral("Head Row"));
}

// Create is described for a class and called without an object. The test goes the whole way: take
// the record for TppLabel, bind its parameters, call it and look at the object that comes out.
TEST_F(Script, CreateMakesAWholeComponentOwnedByTheGivenOwner)
{
    TraPropertyRecord rec;
    ASSERT_TRUE(TraTppCustomTextRTTI::instance().GetPropRec(TppLabel::staticClassInfo(), "Create", rec));
    EXPECT_TRUE(rec.IsConstructor);
    // The record names the class that was asked about and not TppCustomText, whose descriptor gave
    // the answer. One descriptor can thus describe the constructors of the descendants that share
    // it.
    EXPECT_EQ(rec.ClassType, &TppLabel::staticClassInfo());
    ASSERT_TRUE(rec.Params);
    ASSERT_EQ(rec.Params->Count(), 3);
    EXPECT_EQ(rec.Params->GetParamRec(0).Name, "Owner");
    EXPECT_EQ(rec.Params->GetParamRec(1).Name, "Class");
    EXPECT_EQ(rec.Params->GetParamRec(2).Name, "Result");
    // Declared as a base object pointer because the address of an object pointer is handed over.
    // The form's own variable has a more derived type and could not be used in its place.
    vcl::Object *owner = form;
    // Stays null, and a label is made all the same. CallMethod gets neither an object nor a class,
    // so what it makes has to be known from the parameter list the record came with. A list taken
    // from another class's record would make another class.
    vcl::Object *classArg = nullptr;
    vcl::Object *created = nullptr;
    rec.Params->SetParamData(0, &owner);
    rec.Params->SetParamData(1, &classArg);
    rec.Params->SetParamData(2, &created);
    // Create is the one member called with no object in this test. The last check shows that
    // ClassName is refused with false under the same condition.
    ASSERT_TRUE(TraTppCustomTextRTTI::instance().CallMethod(nullptr, "Create", rec.Params.get(), false));
    auto *label = dynamic_cast<TppLabel *>(created);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->owner(), form);
    EXPECT_NE(label->Font(), nullptr); // its own constructor ran
    // A class that cannot be made is refused, not half-built.
    TraPropertyRecord abstractRec;
    ASSERT_TRUE(TraTppComponentRTTI::instance().GetPropRec(TppCustomText::staticClassInfo(), "Create", abstractRec));
    abstractRec.Params->SetParamData(0, &owner);
    abstractRec.Params->SetParamData(1, &classArg);
    abstractRec.Params->SetParamData(2, &created);
    // The exception is expected only while the class is abstract, so the test stays valid if
    // TppCustomText ever becomes one that can be made.
    if (TppCustomText::staticClassInfo().isAbstract()) {
        EXPECT_THROW(TraTppComponentRTTI::instance().CallMethod(nullptr, "Create", abstractRec.Params.get(), false),
                     vcl::EInvalidOperation);
    }
    // Other members need an object.
    EXPECT_FALSE(TraTppCustomTextRTTI::instance().CallMethod(nullptr, "ClassName", nullptr, false));
}

// ClassName takes no argument, so its result sits at index 0, whereas members with one argument
// have theirs at index 1.
TEST_F(Script, ClassNameAndFreeAreCalledOnTheObject)
{
    auto *label = add<TppLabel>("ppLabel1");
    std::unique_ptr<TraParamList> p = rtti(label).GetParams("ClassName");
    QString name;
    p->SetParamData(0, &name);
    EXPECT_TRUE(rtti(label).CallMethod(label, "classname", p.get(), false));
    EXPECT_EQ(name, "TppLabel");
    // Free needs no parameter list and destroys the label. The pointer must not be used after this
    // call, so the effect is checked on the band.
    EXPECT_TRUE(rtti(label).CallMethod(label, "Free", nullptr, false));
    // The band counted the label before; zero shows that the label took itself off the band as it
    // was destroyed and left no stale entry behind.
    EXPECT_EQ(band->ObjectCount(), 0);
}

// CurrentValue is computed when it is read and not stored: the read takes the field's text and
// passes it through OnGetBreakValue, which may change it.
TEST_F(Script, ReadingAGroupsCurrentValueRunsItsBreakValueComputation)
{
    OrdersDatabase db(form);
    TppDBPipeline *pipeline = db.pipeline("ppDBPipeline1");
    auto *group = vcl::make<TppGroup>(form);
    group->SetReport(report);
    group->SetDataPipeline(pipeline);
    group->SetBreakName(QStringLiteral("customer"));
    int handled = 0;
    // The handler gets the value by reference and turns "Acme" into "ACME", so the text read below
    // proves that the handler ran and that its change was used. The counter shows how often.
    group->OnGetBreakValue.bind([&](vcl::Object *, QString &aValue) {
        ++handled;
        aValue = aValue.toUpper();
    });
    pipeline->First();
    EXPECT_EQ(get(group, "CurrentValue").toString(), "ACME");
    // Exactly one call, for the one read. Binding the handler and moving to the first record must
    // not trigger it, and one read must not trigger it twice.
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(get(group, "BreakName").toString(), "customer");
    EXPECT_EQ(tra::cellObject(get(group, "Report")), report);
    EXPECT_EQ(get(group, "Index").toInt(), 0);
    EXPECT_EQ(element(report, "Groups", int32_t(0)), group);
}

// Calls a method with five arguments and a result. The order is fixed by the descriptor: pipeline
// name, field name, operator, expression, mandatory flag, and the result at index 5.
TEST_F(Script, CreateAutoSearchCriteriaAddsOneFieldAndAnswersIt)
{
    std::unique_ptr<TraParamList> p = rtti(report).GetParams("CreateAutoSearchCriteria");
    ASSERT_TRUE(p);
    ASSERT_EQ(p->Count(), 6);
    // Each argument needs a variable of its own that lives until the call is made, because the
    // list is given addresses: strings as QString, the operator as one byte and the flag as bool.
    QString pipelineName = "ppDBPipeline1", fieldName = "customer", expression = "Acme";
    uint8_t op = 0;
    bool mandatory = true;
    vcl::Object *result = nullptr;
    p->SetParamData(0, &pipelineName);
    p->SetParamData(1, &fieldName);
    p->SetParamData(2, &op);
    p->SetParamData(3, &expression);
    p->SetParamData(4, &mandatory);
    p->SetParamData(5, &result);
    ASSERT_TRUE(rtti(report).CallMethod(report, "CreateAutoSearchCriteria", p.get(), false));
    // Exactly one criterion was added. The result, the report's own accessor and the indexed
    // member read by a script must all give that same object.
    ASSERT_EQ(report->AutoSearchFieldCount(), 1);
    EXPECT_EQ(result, report->AutoSearchFields(0));
    EXPECT_EQ(get(report, "AutoSearchFieldCount").toInt(), 1);
    EXPECT_EQ(element(report, "AutoSearchFields", int32_t(0)), result);
    // "Acme" holds no comma and counts as one value, while an expression such as "10,20" gives
    // two.
    EXPECT_EQ(get(result, "ValueCount").toInt(), 1);
    // The description is also read under its function's name, which no record describes.
    EXPECT_EQ(get(report, "GetAutoSearchDescriptionAsString"), get(report, "AutoSearchDescription"));
    TraPropertyRecord rec;
    // The name can be read but has no record. Names of this sort are the ones ownNames leaves out
    // through the undescribed flag, so the golden lists do not show them.
    EXPECT_FALSE(rtti(report).GetPropRec(report->classInfo(), "GetAutoSearchDescriptionAsString", rec));
}

// A descriptor that does not know a name passes the question to its parent. Most checks here ask
// the most derived descriptor for something a parent describes.
TEST_F(Script, MemosVariablesAndRegionsAreDescribedThroughTheirParents)
{
    TraPropertyRecord rec;
    const TraRTTI &dbMemo = TraTppDBMemoRTTI::instance();
    ASSERT_TRUE(dbMemo.GetPropRec(TppDBMemo::staticClassInfo(), "charwrap", rec));
    EXPECT_EQ(rec.Name, "charwrap"); // as the script spelt it
    EXPECT_EQ(rec.DataKind, dkBoolean);
    ASSERT_TRUE(dbMemo.GetPropRec(TppDBMemo::staticClassInfo(), "Lines", rec));
    EXPECT_EQ(rec.ClassType, &vcl::StringList::staticClassInfo());
    ASSERT_TRUE(dbMemo.GetPropRec(TppDBMemo::staticClassInfo(), "OnGetMemo", rec));
    EXPECT_EQ(rec.EventId, 86);
    ASSERT_TRUE(rec.Params);
    EXPECT_EQ(rec.Params->Count(), 1);

    QStringList events;
    TraTppVariableRTTI::instance().GetEventList(TppVariable::staticClassInfo(), events);
    // Like OnPrintingComplete on the report, OldOnCalc is kept out of the list of events.
    EXPECT_FALSE(events.contains("OldOnCalc", Qt::CaseInsensitive));
    // The casts to the common base are needed because the elements of a braced list must share one
    // type. The three descriptors have their own lists, yet OnGetText comes from TppCustomText, so
    // GetParams has to reach the parent.
    for (const TraRTTI *d : {static_cast<const TraRTTI *>(&TraTppVariableRTTI::instance()),
                             static_cast<const TraRTTI *>(&TraTppDBCalcRTTI::instance()),
                             static_cast<const TraRTTI *>(&TraTppSystemVariableRTTI::instance())}) {
        std::unique_ptr<TraParamList> text = d->GetParams("OnGetText");
        ASSERT_TRUE(text);
        ASSERT_EQ(text->Count(), 1);
        // The parameter is a var one because a handler answers by changing the text it is given.
        EXPECT_TRUE(text->GetParamRec(0).IsVar);
    }

    // DB calc methods are described without their lists, yet GetParams builds them.
    ASSERT_TRUE(TraTppDBCalcRTTI::instance().GetPropRec(TppDBCalc::staticClassInfo(), "GetLookAheadValue", rec));
    // A null list in a record does not prove that the method takes nothing. The golden line
    // "GetLookAheadValue method r" has no parentheses for this reason, and GetParams has to be
    // asked before a call.
    EXPECT_EQ(rec.Params, nullptr);
    std::unique_ptr<TraParamList> lookAhead = TraTppDBCalcRTTI::instance().GetParams("GetLookAheadValue");
    ASSERT_TRUE(lookAhead);
    EXPECT_EQ(lookAhead->Count(), 2);
    auto *calc = add<TppDBCalc>("ppDBCalc1");
    // The calculation is new and has gathered no totals, so no value can be stored under this key.
    // The call still succeeds and gives the text "0", not an empty one.
    QString key = "nothing";
    QString found;
    lookAhead->SetParamData(0, &key);
    lookAhead->SetParamData(1, &found);
    EXPECT_TRUE(rtti(calc).CallMethod(calc, "GetLookAheadValue", lookAhead.get(), true));
    EXPECT_EQ(found, "0");

    auto *variable = add<TppVariable>("ppVariable1");
    EXPECT_TRUE(set(variable, "AsString", QStringLiteral("abc")));
    EXPECT_EQ(variable->AsString(), "abc");
    // Currency is passed as a 64-bit integer counting ten-thousandths: 125000 / 10000 = 12.5.
    // Passing 12.5 itself, or 1250 for hundredths, would mean a different amount.
    EXPECT_TRUE(set(variable, "AsCurrency", qint64(125000)));
    EXPECT_DOUBLE_EQ(variable->AsCurrency(), 12.5);
    EXPECT_EQ(rtti(variable).GetPropText(variable, "AsCurrency"), "12.5");

    auto *region = add<TppRegion>("ppRegion1");
    EXPECT_EQ(get(region, "ObjectCount").toInt(), 0);
    // An empty region has no valid index, so 0 raises the list exception, as it does for a band or
    // a report's groups.
    EXPECT_THROW(element(region, "Objects", int32_t(0)), vcl::EListError);
}

// An empty name stands for the pipeline's default member, so a script can leave the name out and
// give just the field. GetPropRec, GetParams and CallMethod must agree on this, and each of them
// is tried.
TEST_F(Script, AnEmptyMemberNameIsThePipelinesFieldValues)
{
    OrdersDatabase db(form);
    TppDBPipeline *pipeline = db.pipeline("ppDBPipeline1");
    pipeline->First();
    TraPropertyRecord rec;
    ASSERT_TRUE(rtti(pipeline).GetPropRec(pipeline->classInfo(), QString(), rec));
    EXPECT_TRUE(rec.IsArray);
    // Here the record does not repeat the name as asked, as it does for other described members;
    // the empty name is replaced by the member it stands for.
    EXPECT_EQ(rec.Name, "FieldValues");
    EXPECT_EQ(paramsText(rec.Params.get()), "(FieldName:string, Result:variant)");
    ASSERT_NE(rtti(pipeline).GetParams(QString()), nullptr);
    // Compared with the named form first, then with a known value, so two equal but empty answers
    // cannot pass.
    EXPECT_EQ(value(pipeline, QString(), "customer"), value(pipeline, "FieldValues", "customer"));
    EXPECT_EQ(value(pipeline, QString(), "customer").toString(), "Acme");
    // Other descriptors have no default member.
    EXPECT_FALSE(rtti(report).GetPropRec(report->classInfo(), QString(), rec));
    EXPECT_EQ(rtti(report).GetParams(QString()), nullptr);
}

// Values beyond the list do not raise an exception, unlike the indexed objects of bands, groups
// and regions. A script may read past the end and gets an empty text.
TEST_F(Script, AnAutoSearchValueBeyondItsListReadsAsAnEmptyText)
{
    OrdersDatabase db(form);
    // Called for its effect alone: the criterion below finds the pipeline by this name.
    db.pipeline("ppDBPipeline1");
    // The expression is cut at the comma, so "10,20" gives value 0 as 10 and value 1 as 20, and
    // ValueCount is 2.
    TppAutoSearchField *field = report->CreateAutoSearchCriteria("ppDBPipeline1", "qty", soBetween, "10,20", false);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(get(field, "ValueCount").toInt(), 2);
    // The index is taken by value and its address handed over, with a fresh list for each call.
    // The signed type matters, as -1 is one of the indexes tried.
    const auto at = [&](int32_t aIndex) {
        std::unique_ptr<TraParamList> p = rtti(field).GetParams("Values");
        QVariant result;
        p->SetParamData(0, &aIndex);
        p->SetParamData(1, &result);
        EXPECT_TRUE(rtti(field).CallMethod(field, "Values", p.get(), true));
        return result;
    };
    EXPECT_EQ(at(1).toInt(), 20);
    // The expected answer is a variant that holds a string, not an invalid variant. Index 2 is the
    // first one past the two values, and -1 lies before them.
    EXPECT_EQ(at(2), QVariant(QString()));
    EXPECT_EQ(at(-1), QVariant(QString()));
}

// A calculation keeps a running value and a divisor, and a script may set both. The printed text
// has to follow from what was set and not from records the calculation has seen.
TEST_F(Script, ADBCalcGoesOnFromTheDivisorAndValueAScriptSets)
{
    auto *calc = add<TppDBCalc>("ppDBCalc1");
    auto *text = add<TppDBText>("ppDBText1");
    EXPECT_TRUE(calc->IsCalcComponent());
    EXPECT_FALSE(text->IsCalcComponent());
    calc->SetDBCalcType(dcAverage);
    // The divisor is what makes the average: with a value of 10 and a divisor of 4 the text is 10
    // / 4 = 2.5.
    EXPECT_TRUE(set(calc, "Divisor", 4.0));
    // The value is written as text and read back as the number 10, so a script may hand over
    // either form.
    EXPECT_TRUE(set(calc, "Value", QVariant(QStringLiteral("10"))));
    EXPECT_DOUBLE_EQ(get(calc, "Divisor").toDouble(), 4.0);
    EXPECT_DOUBLE_EQ(get(calc, "Value").toDouble(), 10.0);
    // What prints is the average of what the script set.
    EXPECT_EQ(calc->GetText(), "2.5");
    // A maximum goes on from the value set.
    calc->SetDBCalcType(dcMaximum);
    // A maximum is not divided. The divisor of 4 set earlier would turn 7.5 into 1.875, so the
    // text "7.5" also shows that it is left out here.
    EXPECT_TRUE(set(calc, "Value", 7.5));
    EXPECT_EQ(calc->GetText(), "7.5");
}

// The values are written through the descriptor and then read from the C++ object, so a write kept
// only on the script's side would be noticed.
TEST_F(Script, ATemplatesFileExtensionAndFilterAreWrittenDirectly)
{
    TppCustomTemplate *storage = report->Template();
    EXPECT_EQ(get(storage, "FileExtension").toString(), "rtm");
    EXPECT_TRUE(set(storage, "FileExtension", QStringLiteral("rpt")));
    EXPECT_TRUE(set(storage, "FileFilter", QStringLiteral("Layouts (*.rpt)|*.rpt")));
    // FileExtension and FileFilter belong to TppTemplate, while the report hands out its storage
    // as TppCustomTemplate. The cast reaches the getters for the comparison.
    auto *layout = dynamic_cast<TppTemplate *>(storage);
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->FileExtension(), "rpt");
    EXPECT_EQ(layout->FileFilter(), "Layouts (*.rpt)|*.rpt");
    // A record's name is the name as the script spelt it.
    TraPropertyRecord rec;
    ASSERT_TRUE(rtti(storage).GetPropRec(storage->classInfo(), "loadfromDATABASE", rec));
    EXPECT_EQ(rec.Name, "loadfromDATABASE");
    EXPECT_EQ(rec.DataKind, dkMethod);
}

// Members that hold lists, streams or attributes must give a script a real object, not a copied
// value. The test compares either the content with the C++ getter or, where there is one object
// behind both, the identity.
TEST_F(Script, StreamsNameListsPrinterAndPageDefinitionAreObjectsAScriptHolds)
{
    TppPrinterSetup *setup = report->PrinterSetup();
    // The C++ getter returns a plain QStringList, while the script needs an object of a described
    // class. The content of the two has to match, for printers, papers and bins alike.
    auto *printers = dynamic_cast<vcl::StringList *>(tra::cellObject(get(setup, "PrinterNames")));
    ASSERT_NE(printers, nullptr);
    EXPECT_EQ(printers->toStringList(), TppPrinterSetup::PrinterNames());
    EXPECT_TRUE(printers->toStringList().contains("Screen"));
    auto *papers = dynamic_cast<vcl::StringList *>(tra::cellObject(get(setup, "PaperNames")));
    ASSERT_NE(papers, nullptr);
    EXPECT_EQ(papers->toStringList(), setup->PaperNames());
    auto *bins = dynamic_cast<vcl::StringList *>(tra::cellObject(get(setup, "BinNames")));
    ASSERT_NE(bins, nullptr);
    EXPECT_EQ(bins->toStringList(), setup->BinNames());
    EXPECT_EQ(tra::cellObject(get(setup, "PageDef")), setup->PageDef());
    EXPECT_EQ(tra::cellObject(get(setup, "PrinterInfo")), setup->PrinterInfo());
    EXPECT_EQ(tra::cellObject(get(report, "Printer")), report->Printer());
    EXPECT_EQ(tra::cellObject(get(report, "ActiveReport")), report);
    EXPECT_EQ(tra::cellObject(get(report, "Icon")), report->Icon());
    // No designer is open on the report, so the member gives nil. Reading it still succeeds,
    // because get expects an answer for the name.
    EXPECT_EQ(tra::cellObject(get(report, "ReportDesigner")), nullptr);

    // A rich text's stream is its stored RTF, and a script's stream takes the text.
    auto *rich = add<TppRichText>("ppRichText1");
    rich->SetRichText(QStringLiteral("{\\rtf1 Hello}"));
    auto *stored = dynamic_cast<vcl::MemoryStream *>(tra::cellObject(get(rich, "RichTextStream")));
    ASSERT_NE(stored, nullptr);
    // The same stream object and not a copy, so what a script holds stays the control's own stored
    // text.
    EXPECT_EQ(stored, &rich->GetRichTextStream());
    vcl::MemoryStream out;
    std::unique_ptr<TraParamList> p = rtti(rich).GetParams("SaveToRTFStream");
    // The stream lives on the stack and is not given away. As with other object arguments, the
    // address of a base object pointer is needed, so the stream cannot be bound directly.
    vcl::Object *stream = &out;
    p->SetParamData(0, &stream);
    ASSERT_TRUE(rtti(rich).CallMethod(rich, "SaveToRTFStream", p.get(), false));
    EXPECT_TRUE(out.bytes().startsWith("{\\rtf1"));
    EXPECT_TRUE(out.bytes().contains("Hello"));
    vcl::Object *notAStream = report;
    // The list was built for SaveToRTFStream and is used again for LoadFromRTFStream. That works
    // because both take a single TStream at index 0; only the bound variable changes, to a report,
    // which is no stream.
    p->SetParamData(0, &notAStream);
    EXPECT_THROW(rtti(rich).CallMethod(rich, "LoadFromRTFStream", p.get(), false), tra::ETraValueError);
    // The refused load must not have emptied the control first, so the old text is still there.
    EXPECT_EQ(rich->PlainText().trimmed(), "Hello");

    // The selection's attributes are objects whose published values are the rich edit's.
    rich->SetSelStart(0);
    // Selects the five letters of "Hello" before the attributes are fetched, since they belong to
    // the current selection.
    rich->SetSelLength(5);
    vcl::Object *attributes = tra::cellObject(get(rich, "SelAttributes"));
    ASSERT_NE(attributes, nullptr);
    // The write goes through whichever descriptor the registry finds for the attributes object,
    // and the control's own selection attributes are read afterwards. A change made to a detached
    // copy would not show there.
    EXPECT_TRUE(rtti(attributes).SetPropValue(attributes, "Size", 20));
    EXPECT_DOUBLE_EQ(rich->SelAttributes().size, 20.0);
    vcl::Object *paragraph = tra::cellObject(get(rich, "Paragraph"));
    ASSERT_NE(paragraph, nullptr);
    EXPECT_TRUE(rtti(paragraph).SetPropValue(paragraph, "Alignment", int(vcl::ParaAlignment::Center)));
    EXPECT_EQ(rich->Paragraph().alignment, vcl::ParaAlignment::Center);
    // Reading the member a second time gives the same object, so a script can keep it and go on
    // using it.
    EXPECT_EQ(tra::cellObject(get(rich, "Paragraph")), paragraph);

    // A memo's stream holds its lines; a band's page-state stream is the report's cache.
    auto *memo = add<TppMemo>("ppMemo1");
    // The cast brings the typed stream pointer to the base type for the comparison. What is
    // compared is the object itself, for the memo's stream here and for the band's below.
    EXPECT_EQ(tra::cellObject(get(memo, "MemoStream")), static_cast<vcl::Object *>(memo->GetMemoStream()));
    EXPECT_EQ(tra::cellObject(get(band, "CacheStream")), static_cast<vcl::Object *>(band->CacheStream()));
}

// The class in a record is what a script may declare its variable as, so it must be general enough
// for the object that is read and still name the right family.
TEST_F(Script, NameListsAndColumnPositionsAreStringsAndTheSelectionIsAComponent)
{
    // A script declares what it holds by the class a member's record names: any list of strings
    // for the name lists and the column positions, a component for the designer's selection.
    struct Member
    {
        vcl::Object *object;
        const char *name;
        const char *className;
    };
    const Member members[] = {
        {report->PrinterSetup(), "BinNames", "TStrings"},
        {report->PrinterSetup(), "PaperNames", "TStrings"},
        {report->PrinterSetup(), "PrinterNames", "TStrings"},
        {report, "ColumnPositions", "TStrings"},
        {add<TppLabel>("ppLabel1"), "SelectionObject", "TComponent"},
    };
    // The table lets one body check two things for each member: the class the record names, and
    // that the object read, if there is one, descends from it.
    for (const Member &m : members) {
        SCOPED_TRACE(m.name);
        TraPropertyRecord rec;
        ASSERT_TRUE(rtti(m.object).GetPropRec(m.object->classInfo(), m.name, rec));
        EXPECT_EQ(rec.DataKind, dkClass);
        ASSERT_NE(rec.ClassType, nullptr);
        EXPECT_EQ(rec.ClassType->name(), m.className);
        // The object read is one of that class.
        if (vcl::Object *held = tra::cellObject(get(m.object, m.name))) {
            EXPECT_TRUE(held->classInfo().inheritsFrom(*rec.ClassType)) << held->classInfo().name().toStdString();
        }
    }
    // The column positions a script writes are taken in the report's units.
    auto *positions = vcl::make<vcl::StringList>();
    // The positions are given as text in the report's units, which are inches here. An inch is
    // 25400 thousandths of a millimetre, so "0.25" is stored as 6350 and "4" as 101600.
    positions->setStrings({"0.25", "4"});
    EXPECT_TRUE(set(report, "ColumnPositions", QVariant::fromValue<vcl::Object *>(positions)));
    // Freed before the stored positions are checked. The report must have copied the strings,
    // because keeping the pointer would leave it with a list that is gone.
    positions->free();
    EXPECT_EQ(report->StoredColumnPositions()->toStringList(), (QStringList{"6350", "101600"}));
}

// A descriptor is asked directly here, past the registry that would have chosen the label's own.
// It has to check the object's class before it treats the object as a band.
TEST_F(Script, ADescriptorAnswersOnlyForObjectsOfItsClass)
{
    auto *label = add<TppLabel>("ppLabel1");
    QVariant v;
    // The band descriptor's ObjectCount is no member of a label.
    EXPECT_FALSE(TraTppBandRTTI::instance().GetPropValue(label, "ObjectCount", v));
    // PrintHeight can be written on a band, but this object is a label, so the write is refused
    // with false and no exception.
    EXPECT_FALSE(TraTppBandRTTI::instance().SetPropValue(label, "PrintHeight", 1));
    // A name no descriptor handles still reaches the published property of the object's class.
    EXPECT_TRUE(TraTppBandRTTI::instance().SetPropValue(label, "Save", true));
    // The band's descriptor lists a Save of its own, which a label cannot use. Reading the label's
    // getter shows that the value reached the label's property and not a band's.
    EXPECT_TRUE(label->Save());
}

} // namespace
