// core/ppRTTI.cpp
#include "core/ppRTTI.h"

#include "core/CoreUnits.h"
#include "platform/vcl/Classes.h"
#include "platform/vcl/Exceptions.h"
#include "platform/vcl/FormatSettings.h"
#include "core/ppRTTITable.h"

#include <QDateTime>
#include <QLocale>

namespace {
// Names and type names were short strings in stored scripts; longer ones are cut, not refused.
constexpr int kMaxNameLength = 255;

// Script identifiers ignore case, so member, parameter, type and class names in this unit are
// compared through here: "tag" and "Tag" are the same name.
bool sameText(const QString &a, const QString &b) { return QString::compare(a, b, Qt::CaseInsensitive) == 0; }

// The C++ type a kind's value cell holds, as the index of its pointer in TraParamData.
template <class T>
constexpr size_t dataIndex()
{
    // Builds the variant from a null T* and asks which alternative it chose, so the index follows
    // the declaration of TraParamData and needs no numbers kept by hand.
    return TraParamData(static_cast<T *>(nullptr)).index();
}

size_t dataIndexOfKind(TraDataKind kind)
{
    // Kinds that share a C++ type share an index: a dkDate parameter accepts a double pointer,
    // just as dkDouble does. Currency is held as a 64-bit integer. setResult converts to the same
    // types, so a new kind has to be added in both places.
    switch (kind) {
    case dkInteger: return dataIndex<int32_t>();
    case dkSingle: return dataIndex<float>();
    case dkDouble:
    case dkDateTime:
    case dkDate:
    case dkTime: return dataIndex<double>();
    case dkExtended: return dataIndex<long double>();
    case dkCurrency: return dataIndex<int64_t>();
    case dkChar: return dataIndex<char>();
    case dkString: return dataIndex<QString>();
    case dkBoolean: return dataIndex<bool>();
    case dkVariant: return dataIndex<QVariant>();
    case dkClass: return dataIndex<vcl::Object *>();
    case dkEnum: return dataIndex<uint8_t>();
    default: return std::variant_npos; // no value: unsupported kinds, 13, methods
    }
}

// Created on first use by ppGetRTTIList and deleted by ppRTTIFinalize. The entries point to
// descriptors they do not own.
QList<TraRTTIEntry> *g_rttiList = nullptr;
} // namespace

// ---- TraParamList ------------------------------------------------------------------------------

int TraParamList::IndexOf(const QString &aName) const
{
    // The first match wins, because AddParam does not refuse duplicate names. A name that is not
    // found gives -1.
    for (size_t i = 0; i < m_params.size(); ++i)
        if (sameText(m_params[i].Name, aName))
            return int(i);
    return -1;
}

// Appends a parameter and returns its zero-based index, so the first call on an empty list returns
// 0. The order of the calls is the order in which member functions address their parameters.
int TraParamList::AddParam(const QString &aName, TraDataKind aDataKind, const vcl::ClassInfo *aClass,
                           const QString &aTypeName, bool aIsConst, bool aIsVar)
{
    TraParamRecord rec;
    rec.Name = aName.left(kMaxNameLength);
    rec.DataKind = aDataKind;
    rec.ClassType = aClass;
    rec.TypeName = aTypeName.left(kMaxNameLength);
    rec.IsConst = aIsConst;
    rec.IsVar = aIsVar;
    m_params.push_back(std::move(rec));
    return int(m_params.size()) - 1;
}

TraParamRecord TraParamList::GetParamRec(int aIndex) const { return record(aIndex); }

// The single bounds check for reading and writing records. The reference points into the vector
// and is invalid once AddParam makes it grow, which is why GetParamRec hands out a copy.
const TraParamRecord &TraParamList::record(int aIndex) const
{
    if (aIndex < 0 || aIndex >= Count())
        throw vcl::EListError(QStringLiteral("List index out of bounds (%1)").arg(aIndex));
    return m_params[size_t(aIndex)];
}

void TraParamList::setData(int aIndex, TraParamData aData)
{
    // The cast lets the checked const lookup serve a write too; this method is not const, so the
    // record itself may be changed.
    TraParamRecord &rec = const_cast<TraParamRecord &>(record(aIndex));
    // A cell is a typed pointer to the caller's variable, so a wrong type would later read or
    // write memory as something else. For kinds without a value the expected index is npos, which
    // no pointer matches, so they are refused as well. The record stays unchanged on a throw.
    if (aData.index() != dataIndexOfKind(rec.DataKind))
        throw vcl::EInvalidOperation(
            QStringLiteral("Parameter %1 cannot refer to a variable of another type").arg(rec.Name));
    rec.Data = aData;
}

// ---- Member tables and value cells ---------------------------------------------------------------

const TraMember *TraMemberTable::find(const QString &aName) const
{
    // An empty name asks for the default member; a negative defaultIndex means that the table has
    // none.
    if (aName.isEmpty())
        return defaultIndex >= 0 ? &members[size_t(defaultIndex)] : nullptr;
    for (const TraMember &m : members)
        if (sameText(m.name, aName))
            return &m;
    return nullptr;
}

namespace {
// Lets member tables name a class by text where they hold no class information. Made by the first
// registration and deleted with the last entry.
QList<const vcl::ClassInfo *> *g_rttiClasses = nullptr;
} // namespace

void ppRegisterRTTIClass(const vcl::ClassInfo &aClass)
{
    if (!g_rttiClasses)
        g_rttiClasses = new QList<const vcl::ClassInfo *>;
    // Registering the same class twice has no effect, so a single unregistration is enough to
    // remove it.
    if (!g_rttiClasses->contains(&aClass))
        g_rttiClasses->append(&aClass);
}

void ppUnRegisterRTTIClass(const vcl::ClassInfo &aClass)
{
    if (!g_rttiClasses)
        return;
    g_rttiClasses->removeAll(&aClass);
    if (g_rttiClasses->isEmpty()) {
        delete g_rttiClasses;
        g_rttiClasses = nullptr;
    }
}

const vcl::ClassInfo *ppFindRTTIClass(const QString &aName)
{
    if (g_rttiClasses)
        for (const vcl::ClassInfo *c : std::as_const(*g_rttiClasses))
            if (sameText(c->name(), aName))
                return c;
    return nullptr;
}

const vcl::ClassInfo *TraMember::resolvedClass() const
{
    // A class given directly wins. Otherwise the name is looked up at each call, so a table may be
    // built before the class is registered; until then the result is null.
    return classType || className.isEmpty() ? classType : ppFindRTTIClass(className);
}

namespace tra {

// Turns a script value into an object pointer. An empty value or an integer 0 gives nullptr, while
// 5 or the text "abc" throws.
vcl::Object *cellObject(const QVariant &v)
{
    // The exact type is required, not mere convertibility, so that the stored pointer is taken out
    // as it was put in. A stored null pointer also leaves here.
    if (v.canConvert<vcl::Object *>() && v.metaType() == QMetaType::fromType<vcl::Object *>())
        return v.value<vcl::Object *>();
    // Nothing, or the number 0, is nil; any other value is no object at all.
    if (!v.isValid() || v.isNull())
        return nullptr;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        if (v.toLongLong() == 0)
            return nullptr;
        break;
    default: break;
    }
    throw ETraValueError(QStringLiteral("The value is no object"));
}

template <class T>
static T argValue(const TraParamList &aList, int aIndex)
{
    // The variable is value-initialised, so it holds zero, false, null or an empty string before
    // the list fills it.
    T value{};
    aList.GetParamValue(aIndex, value);
    return value;
}

int32_t argInt(const TraParamList &aList, int aIndex) { return argValue<int32_t>(aList, aIndex); }
QString argString(const TraParamList &aList, int aIndex) { return argValue<QString>(aList, aIndex); }
bool argBool(const TraParamList &aList, int aIndex) { return argValue<bool>(aList, aIndex); }
vcl::Object *argObject(const TraParamList &aList, int aIndex) { return argValue<vcl::Object *>(aList, aIndex); }

// Converts a variant to the exact C++ type of the parameter's kind, because SetParamValue takes
// its type from the argument. Narrow kinds are cut: 300 for a dkEnum becomes 44. A currency value
// is taken as the already scaled integer. Kinds without a case leave the parameter alone.
void setResult(TraParamList &aList, int aIndex, TraDataKind aKind, const QVariant &aValue)
{
    switch (aKind) {
    case dkInteger: aList.SetParamValue(aIndex, int32_t(aValue.toInt())); break;
    case dkSingle: aList.SetParamValue(aIndex, aValue.toFloat()); break;
    case dkDouble:
    case dkDateTime:
    case dkDate:
    case dkTime: aList.SetParamValue(aIndex, aValue.toDouble()); break;
    case dkExtended: aList.SetParamValue(aIndex, static_cast<long double>(aValue.toDouble())); break;
    case dkCurrency: aList.SetParamValue(aIndex, int64_t(aValue.toLongLong())); break;
    case dkChar: aList.SetParamValue(aIndex, char(aValue.toInt())); break;
    case dkString: aList.SetParamValue(aIndex, aValue.toString()); break;
    case dkBoolean: aList.SetParamValue(aIndex, aValue.toBool()); break;
    case dkVariant: aList.SetParamValue(aIndex, aValue); break;
    case dkClass: aList.SetParamValue(aIndex, cellObject(aValue)); break;
    case dkEnum: aList.SetParamValue(aIndex, uint8_t(aValue.toInt())); break;
    default: break;
    }
}

} // namespace tra

namespace {

// Builds a fresh list on each call, owned by the caller, so two calls of one method do not share
// value cells. A parameter's index equals its place in the specs.
std::unique_ptr<TraParamList> buildParams(const std::vector<TraParamSpec> &specs)
{
    auto list = std::make_unique<TraParamList>();
    for (const TraParamSpec &p : specs)
        list->AddParam(p.name, p.kind, p.classType, p.typeName, p.isConst, p.isVar);
    return list;
}

// The descriptor level whose table handles aName for objects of aObject's class, and its member.
const TraMember *ownMember(const TraRTTI &d, vcl::Object *aObject, const QString &aName)
{
    const TraMemberTable *table = d.OwnMembers();
    // An object must descend from the class this level describes, because the member functions
    // treat it as that class. Without an object the test is skipped, so that a constructor can
    // still be found.
    if (!table || (aObject && !aObject->classInfo().inheritsFrom(d.RefClass())))
        return nullptr;
    return table->find(aName);
}

// ---- The published path: the platform's published-property information --------------------------

TraDataKind propInfoDataKind(const vcl::PropInfo &info)
{
    using vcl::TypeKind;
    // A property without type information counts as Unknown and so ends as dkUnsupported.
    switch (info.type ? info.type->kind : TypeKind::Unknown) {
    case TypeKind::Integer: return dkInteger;
    case TypeKind::Char: return dkChar;
    case TypeKind::Enumeration: return dkEnum;
    case TypeKind::Float:
        switch (info.type->floatType) {
        case vcl::FloatType::Single: return dkSingle;
        case vcl::FloatType::Double: return dkDouble;
        case vcl::FloatType::Extended:
        // Comp has no kind of its own here and is handled with Extended.
        case vcl::FloatType::Comp: return dkExtended;
        case vcl::FloatType::Currency: return dkCurrency;
        }
        return dkUnsupported;
    case TypeKind::String:
    case TypeKind::LString:
    case TypeKind::WString: return dkString;
    case TypeKind::Class: return dkClass;
    case TypeKind::Variant: return dkVariant;
    default: return dkUnsupported;
    }
}

// The kind a script sees: a Boolean enumeration is dkBoolean.
TraDataKind publishedKind(const vcl::PropInfo &info)
{
    // A Boolean is an enumeration in the property information and is told apart only by its type
    // name. Reading info.type is fine at that point, since a missing type never yields dkEnum.
    const TraDataKind kind = propInfoDataKind(info);
    if (kind == dkEnum && sameText(info.type->name, QStringLiteral("Boolean")))
        return dkBoolean;
    return kind;
}

// Reads through the getter that fits the kind and stores the result in a variant. Extended values
// pass through double and lose the additional precision. For kinds without a case it returns false
// and leaves aValue as it was.
bool readPublishedValue(vcl::Object *aObject, const vcl::PropInfo &info, QVariant &aValue)
{
    switch (publishedKind(info)) {
    case dkInteger: aValue = int(info.getOrd(aObject)); return true;
    case dkChar: aValue = QVariant::fromValue(char(info.getOrd(aObject))); return true;
    case dkBoolean: aValue = info.getOrd(aObject) != 0; return true;
    case dkEnum: aValue = int(uint8_t(info.getOrd(aObject))); return true;
    case dkSingle: aValue = float(info.getFloat(aObject)); return true;
    case dkDouble:
    case dkExtended: aValue = double(info.getFloat(aObject)); return true;
    case dkString: aValue = info.getStr(aObject); return true;
    case dkVariant: aValue = info.getVariant(aObject); return true;
    case dkClass: aValue = QVariant::fromValue<vcl::Object *>(info.getObject(aObject)); return true;
    default: return false;
    }
}

// SetPropValue asks writable first, because the setter is called here without testing that it
// exists. New callers have to do the same.
bool writePublishedValue(vcl::Object *aObject, const vcl::PropInfo &info, const QVariant &aValue)
{
    switch (publishedKind(info)) {
    case dkInteger:
    case dkChar:
    case dkEnum: info.setOrd(aObject, aValue.toLongLong()); return true;
    case dkBoolean: info.setOrd(aObject, aValue.toBool() ? 1 : 0); return true;
    case dkSingle:
    case dkDouble:
    case dkExtended: info.setFloat(aObject, aValue.toDouble()); return true;
    case dkString: info.setStr(aObject, aValue.toString()); return true;
    case dkVariant: info.setVariant(aObject, aValue); return true;
    case dkClass: {
        vcl::Object *o = tra::cellObject(aValue);
        auto *persistent = dynamic_cast<vcl::Persistent *>(o);
        // The class is checked before the property is touched, so a wrong object throws and leaves
        // the old value. A nil value passes the check and sets the property to nullptr.
        if (o && (!persistent || !o->classInfo().inheritsFrom(*info.type->classType)))
            throw tra::ETraValueError(QStringLiteral("%1 is not of the property's class").arg(o->classInfo().name()));
        info.setObject(aObject, persistent);
        return true;
    }
    default: return false;
    }
}

// A published property a script may write: one with a setter of its kind.
bool writable(const vcl::PropInfo &info)
{
    // Tests the same setter that writePublishedValue will call for this kind, so the two switches
    // have to be kept in step.
    switch (publishedKind(info)) {
    case dkInteger:
    case dkChar:
    case dkEnum:
    case dkBoolean: return bool(info.setOrd);
    case dkSingle:
    case dkDouble:
    case dkExtended: return bool(info.setFloat);
    case dkString: return bool(info.setStr);
    case dkVariant: return bool(info.setVariant);
    case dkClass: return bool(info.setObject);
    default: return false;
    }
}

QString generalFormat(double value, int digits)
{
    // The 'g' format changes to an exponent when the number needs more digits than allowed:
    // 123456789 with 8 digits becomes "1.2345679E+08". The upper case gives the capital E.
    return QString::number(value, 'g', digits).toUpper();
}

} // namespace

// ---- Descriptors ---------------------------------------------------------------------------------

const vcl::ClassInfo &TraRTTI::RefClass() const { return vcl::Object::staticClassInfo(); }

// Climbs to the root descriptor, which lists the published properties of the class, and adds each
// level's own names on the way back. For a component the published names are followed by
// ClassName, Create, Free, Assign and Owner. Sets are left out, and method properties belong to
// GetEventList.
void TraRTTI::GetPropList(const vcl::ClassInfo &aClass, QStringList &aList) const
{
    if (const TraRTTI *parent = ParentDescriptor())
        parent->GetPropList(aClass, aList);
    else
        for (const vcl::PropInfo *info : aClass.properties())
            if (info->type && info->type->kind != vcl::TypeKind::Set && info->type->kind != vcl::TypeKind::Method)
                ppAddRTTIPropName(aList, info->name);
    if (const TraMemberTable *table = OwnMembers())
        for (const QString &name : table->appended)
            ppAddRTTIPropName(aList, name);
}

// Works like GetPropList for method properties, except that a level takes names away. The removal
// has to follow the parent's call, since the names are not in the list before it.
void TraRTTI::GetEventList(const vcl::ClassInfo &aClass, QStringList &aList) const
{
    if (const TraRTTI *parent = ParentDescriptor())
        parent->GetEventList(aClass, aList);
    else
        for (const vcl::PropInfo *info : aClass.properties())
            if (info->type && info->type->kind == vcl::TypeKind::Method)
                ppAddRTTIMethodName(aList, info->name);
    if (const TraMemberTable *table = OwnMembers())
        for (const QString &name : table->removedEvents)
            ppRemoveRTTIName(aList, name);
}

// Describes a member without needing an object. The nearest level wins, so a derived descriptor
// can redefine an inherited member; a member marked undescribed is passed over and the search goes
// on upwards. Published properties are tried last, at the root.
bool TraRTTI::GetPropRec(const vcl::ClassInfo &aClass, const QString &aName, TraPropertyRecord &aRec) const
{
    if (const TraMemberTable *table = OwnMembers())
        if (const TraMember *m = table->find(aName); m && !m->undescribed) {
            // The record names the member as the script asked for it; an empty name stands for
            // the default member and is named after it.
            const QString name = aName.isEmpty() ? m->name : aName;
            switch (m->kind) {
            case TraMemberKind::Property:
                PropToRec(name, m->dataKind, m->readOnly(), aRec);
                aRec.ClassType = m->resolvedClass();
                aRec.TypeName = m->typeName.left(255);
                break;
            case TraMemberKind::Indexed: ArrayPropToRec(name, aRec); break;
            case TraMemberKind::Method:
                // The constructor receives the class that was asked for, not the descriptor's own,
                // so one entry serves derived classes as well.
                if (m->typeName == QStringLiteral("constructor"))
                    ConstructorToRec(name, &aClass, aRec);
                else
                    MethodToRec(name, !m->params.empty() && m->paramsInRecord, aRec);
                break;
            case TraMemberKind::Event: EventToRec(name, m->eventId, !m->params.empty(), aRec); break;
            }
            return true;
        }
    if (const TraRTTI *parent = ParentDescriptor())
        return parent->GetPropRec(aClass, aName, aRec);
    // Reached only at the root, after all the tables on the way up have failed. From here the
    // record carries the name as the property declares it, not as the script spelled it.
    const vcl::PropInfo *info = aClass.findProperty(aName);
    if (!info)
        return false;
    const TraDataKind kind = propInfoDataKind(*info);
    PropToRec(info->name, kind, false, aRec);
    if (kind == dkClass)
        aRec.ClassType = info->type->classType;
    if (kind == dkEnum) {
        aRec.TypeName = info->type->name.left(255);
        // Only the kind changes to dkBoolean; the type name set just above stays in the record.
        if (sameText(info->type->name, QStringLiteral("Boolean")))
            aRec.DataKind = dkBoolean;
    }
    aRec.Published = true;
    return true;
}

bool TraRTTI::CallMethod(vcl::Object *aObject, const QString &aName, TraParamList *aParams, bool aGet) const
{
    // A constructor needs no object; every other member does.
    if (const TraMember *m = ownMember(*this, aObject, aName);
        m && m->call && (aObject || m->typeName == QStringLiteral("constructor"))) {
        // Member functions take the list by reference, so a call without parameters is given an
        // empty one that lives until the call returns.
        TraParamList empty;
        m->call(aObject, aParams ? *aParams : empty);
        return true;
    }
    // A member that cannot be called at this level does not end the search; an ancestor may still
    // offer one of the same name.
    if (const TraRTTI *parent = ParentDescriptor())
        return parent->CallMethod(aObject, aName, aParams, aGet);
    return false;
}

// Returns a new list that the caller owns, or nullptr if the member is unknown or takes nothing.
// For a constructor it holds only the declared parameters; ConstructorToRec adds "Class" and
// "Result" afterwards.
std::unique_ptr<TraParamList> TraRTTI::GetParams(const QString &aName) const
{
    if (const TraMemberTable *table = OwnMembers())
        if (const TraMember *m = table->find(aName); m && m->kind != TraMemberKind::Property) {
            // A parameterless method ends the search here, so an ancestor's parameters are not
            // reported for it by mistake. A constructor gets an empty list instead, to which its
            // two additional parameters can be added.
            if (m->params.empty() && m->typeName != QStringLiteral("constructor"))
                return nullptr;
            return buildParams(m->params);
        }
    if (const TraRTTI *parent = ParentDescriptor())
        return parent->GetParams(aName);
    return nullptr;
}

bool TraRTTI::GetPropValue(vcl::Object *aObject, const QString &aName, QVariant &aValue) const
{
    if (!aObject)
        return false;
    // A table getter takes precedence over a published property of the same name, which is read
    // only when no level has a getter.
    if (const TraMember *m = ownMember(*this, aObject, aName); m && m->get) {
        aValue = m->get(aObject);
        return true;
    }
    if (const TraRTTI *parent = ParentDescriptor())
        return parent->GetPropValue(aObject, aName, aValue);
    const vcl::PropInfo *info = aObject->classInfo().findProperty(aName);
    return info && readPublishedValue(aObject, *info, aValue);
}

bool TraRTTI::SetPropValue(vcl::Object *aObject, const QString &aName, const QVariant &aValue) const
{
    if (!aObject)
        return false;
    // A member without a setter does not stop the search, so the write can still reach an
    // ancestor's entry or a published property of that name.
    if (const TraMember *m = ownMember(*this, aObject, aName); m && m->set) {
        m->set(aObject, aValue);
        return true;
    }
    if (const TraRTTI *parent = ParentDescriptor())
        return parent->SetPropValue(aObject, aName, aValue);
    // A published property without a setter of its kind is read-only to a script too.
    const vcl::PropInfo *info = aObject->classInfo().findProperty(aName);
    return info && writable(*info) && writePublishedValue(aObject, *info, aValue);
}

// Looks up the kind, reads the value and formats it. An empty result can mean no object, an
// unknown name, a kind without text such as an object or method, or simply an empty string.
QString TraRTTI::GetPropText(vcl::Object *aObject, const QString &aName) const
{
    if (!aObject)
        return QString();
    TraPropertyRecord rec;
    if (!GetPropRec(aObject->classInfo(), aName, rec))
        return QString();
    QVariant v;
    // Only kinds that have a text are read, so no getter is run for a value that would be thrown
    // away.
    switch (rec.DataKind) {
    case dkInteger:
    case dkChar:
    case dkSingle:
    case dkDouble:
    case dkExtended:
    case dkCurrency:
    case dkString:
    case dkDateTime:
    case dkDate:
    case dkTime:
    case dkBoolean:
    case dkVariant:
    case dkEnum:
        if (!GetPropValue(aObject, aName, v))
            return QString();
        break;
    default: return QString();
    }
    switch (rec.DataKind) {
    case dkInteger: return QString::number(v.toInt());
    // Gives the character's code, not the character: "A" yields "65". The unsigned cast keeps
    // codes above 127 positive.
    case dkChar: return QString::number(int(uint8_t(v.toInt())));
    case dkSingle: return generalFormat(v.toFloat(), 8);
    case dkDouble: return generalFormat(v.toDouble(), 15);
    case dkExtended: return generalFormat(v.toDouble(), 18);
    // Currency is stored as an integer in ten-thousandths, so 125000 is shown as "12.5".
    case dkCurrency: return generalFormat(double(v.toLongLong()) / 10000.0, 8);
    case dkString: return v.toString();
    // Date values count days from 30 December 1899, with the time as a fraction of 86400000
    // milliseconds. So 1.5 means noon on 31 December 1899.
    case dkDateTime: return vcl::dateTimeToStr(QDateTime(QDate(1899, 12, 30), QTime(0, 0)).addMSecs(qint64(v.toDouble() * 86400000.0)));
    case dkDate: return QLocale().toString(QDate(1899, 12, 30).addDays(qint64(v.toDouble())), QLocale::ShortFormat);
    // Taking away the whole days leaves the time: 2.75 gives 0.75, which is 64800000 milliseconds
    // or 18:00.
    case dkTime: return QLocale().toString(QTime(0, 0).addMSecs(int((v.toDouble() - qint64(v.toDouble())) * 86400000.0)), QLocale::LongFormat);
    case dkBoolean: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case dkVariant: return v.toString();
    case dkEnum: {
        // The value's name comes from the published property of that name; none, no text.
        const vcl::PropInfo *info = aObject->classInfo().findProperty(aName);
        // A table member can be an enumeration without a published property behind it, and then
        // there is no type to supply the names.
        if (!info || !info->type || info->type->kind != vcl::TypeKind::Enumeration)
            return QString();
        return info->type->enumName(v.toInt());
    }
    default: return QString();
    }
}

// Resets the record as well as filling it, so one that is reused keeps no class, parameters or
// event number from an earlier lookup. The other fillers call it first and set their own fields
// afterwards; the reverse order would lose them.
void TraRTTI::PropToRec(const QString &aName, TraDataKind aKind, bool aReadOnly, TraPropertyRecord &aRec)
{
    aRec.Name = aName.left(kMaxNameLength);
    aRec.DataKind = aKind;
    aRec.ReadOnly = aReadOnly;
    aRec.ClassType = nullptr;
    aRec.TypeName.clear();
    aRec.Published = false;
    aRec.IsConstructor = false;
    aRec.IsArray = false;
    aRec.EventId = -1;
    aRec.Params.reset();
}

void TraRTTI::ClassPropToRec(const QString &aName, const vcl::ClassInfo *aClass, bool aReadOnly, TraPropertyRecord &aRec)
{
    PropToRec(aName, dkClass, aReadOnly, aRec);
    aRec.ClassType = aClass;
}

void TraRTTI::EnumPropToRec(const QString &aName, const QString &aTypeName, bool aReadOnly, TraPropertyRecord &aRec)
{
    PropToRec(aName, dkEnum, aReadOnly, aRec);
    aRec.TypeName = aTypeName.left(kMaxNameLength);
}

// Methods count as read-only, since a script cannot assign to them. The parameters are optional
// because building the list costs an allocation.
void TraRTTI::MethodToRec(const QString &aName, bool aFetchParams, TraPropertyRecord &aRec) const
{
    PropToRec(aName, dkMethod, true, aRec);
    if (!aFetchParams)
        return;
    aRec.Params = GetParams(aName);
    if (aRec.Params && aRec.Params->Count() > 0) {
        const TraParamRecord last = aRec.Params->GetParamRec(aRec.Params->Count() - 1);
        // A function's return value is its last parameter, named "Result". If that is an object,
        // its class is copied to the record, so the caller can learn the returned class without
        // going through the list.
        if (sameText(last.Name, QStringLiteral("Result")) && last.DataKind == dkClass)
            aRec.ClassType = last.ClassType;
    }
}

void TraRTTI::EventToRec(const QString &aName, int aEventId, bool aFetchParams, TraPropertyRecord &aRec) const
{
    MethodToRec(aName, aFetchParams, aRec);
    // Has to follow MethodToRec, which resets the number to -1, the mark for "no event".
    aRec.EventId = aEventId;
}

void TraRTTI::ArrayPropToRec(const QString &aName, TraPropertyRecord &aRec) const
{
    // An indexed property is described like a method whose parameters include the index, so the
    // list is fetched in any case.
    MethodToRec(aName, true, aRec);
    aRec.IsArray = true;
}

// Adds "Class" and "Result" after the declared parameters, and the Create functions rely on these
// positions. TObject's Create finds them at 0 and 1; the component's, with "Owner" first, at 1 and
// 2.
void TraRTTI::ConstructorToRec(const QString &aName, const vcl::ClassInfo *aClass, TraPropertyRecord &aRec) const
{
    MethodToRec(aName, true, aRec);
    aRec.ClassType = aClass;
    if (!aRec.Params)
        aRec.Params = std::make_unique<TraParamList>();
    aRec.Params->AddParam(QStringLiteral("Class"), dkClass, aClass, QString(), false, false);
    aRec.Params->AddParam(QStringLiteral("Result"), dkClass, nullptr, QString(), false, false);
    aRec.IsConstructor = true;
}

// ---- Platform descriptors ------------------------------------------------------------------------

namespace {

// The class a "Create" call asks for: the "Class" parameter's record, which ConstructorToRec set.
const vcl::ClassInfo &classToCreate(const TraParamList &p, int aIndex, const vcl::ClassInfo &aBase)
{
    // The class is read from the parameter's description, not from its value, so the list must
    // come from ConstructorToRec. A class that is missing, abstract or outside aBase is refused
    // before an instance is made.
    const vcl::ClassInfo *cls = p.GetParamRec(aIndex).ClassType;
    if (!cls || !cls->inheritsFrom(aBase) || cls->isAbstract())
        throw vcl::EInvalidOperation(QStringLiteral("Cannot create an instance of %1")
                                         .arg(cls ? cls->name() : QStringLiteral("an unknown class")));
    return *cls;
}

// Constructors take the member-kind mark "constructor" in the type name, so that GetPropRec fills
// a constructor record and GetParams answers the list even without parameters of its own.
void markConstructor(TraMemberTable &t) { t.members.back().typeName = QStringLiteral("constructor"); }

} // namespace

const TraTObjectRTTI &TraTObjectRTTI::instance()
{
    // A local static is created on first use and keeps its address, so the registry and child
    // descriptors can hold a plain pointer to it.
    static const TraTObjectRTTI descriptor;
    return descriptor;
}

const TraMemberTable *TraTObjectRTTI::OwnMembers() const
{
    // Built once, on the first call. Lookups return pointers into the members, so the table is
    // constant from then on.
    static const TraMemberTable table = [] {
        TraMemberTable t;
        tra::TableBuilder<vcl::Object> b(t);
        b.method("ClassName", {{"Result", dkString}},
                 [](vcl::Object *o, TraParamList &p) { p.SetParamValue(0, o->classInfo().name()); });
        // Create makes a whole instance (every constructor of the class runs); the caller owns it.
        b.method("Create", {}, [](vcl::Object *, TraParamList &p) {
            // The object argument is ignored, as there is none yet. The indexes are those of the
            // list that ConstructorToRec completes.
            const vcl::ClassInfo &cls = classToCreate(p, 0, vcl::Object::staticClassInfo());
            vcl::Object *created = cls.newInstance(nullptr);
            p.SetParamValue(1, created);
        });
        // Marks the member added last, so this call has to stay directly after the entry for
        // Create.
        markConstructor(t);
        // The script's reference is no longer valid after this call.
        b.method("Free", [](vcl::Object *o) { o->free(); });
        b.appends({"ClassName", "Create", "Free"});
        return t;
    }();
    return &table;
}

const TraTPersistentRTTI &TraTPersistentRTTI::instance()
{
    static const TraTPersistentRTTI descriptor;
    return descriptor;
}

const vcl::ClassInfo &TraTPersistentRTTI::RefClass() const { return vcl::Persistent::staticClassInfo(); }
// These links form the chain that lookups climb: component, persistent, object. An unknown name at
// one level is passed to the next.
const TraRTTI *TraTPersistentRTTI::ParentDescriptor() const { return &TraTObjectRTTI::instance(); }

const TraMemberTable *TraTPersistentRTTI::OwnMembers() const
{
    static const TraMemberTable table = [] {
        TraMemberTable t;
        tra::TableBuilder<vcl::Persistent> b(t);
        b.method("Assign", {{"Source", dkClass, &vcl::Persistent::staticClassInfo()}},
                 [](vcl::Persistent *o, TraParamList &p) {
                     vcl::Object *source = tra::argObject(p, 0);
                     auto *persistent = dynamic_cast<vcl::Persistent *>(source);
                     // An object that is not persistent is refused, while nil goes on to assign as
                     // a null pointer.
                     if (source && !persistent)
                         throw tra::ETraValueError(QStringLiteral("%1 cannot be assigned").arg(source->classInfo().name()));
                     o->assign(persistent);
                 });
        b.appends({"Assign"});
        return t;
    }();
    return &table;
}

const TraTComponentRTTI &TraTComponentRTTI::instance()
{
    static const TraTComponentRTTI descriptor;
    return descriptor;
}

const vcl::ClassInfo &TraTComponentRTTI::RefClass() const { return vcl::Component::staticClassInfo(); }
const TraRTTI *TraTComponentRTTI::ParentDescriptor() const { return &TraTPersistentRTTI::instance(); }

const TraMemberTable *TraTComponentRTTI::OwnMembers() const
{
    static const TraMemberTable table = [] {
        TraMemberTable t;
        tra::TableBuilder<vcl::Component> b(t);
        // Create makes the component through the class's own constructor chain, owned by "Owner".
        b.method("Create", {{"Owner", dkClass, &vcl::Component::staticClassInfo()}},
                 [](vcl::Component *, TraParamList &p) {
                     // A nil "Owner" creates the component without an owner, and then the caller
                     // is responsible for freeing it.
                     auto *owner = dynamic_cast<vcl::Component *>(tra::argObject(p, 0));
                     const vcl::ClassInfo &cls = classToCreate(p, 1, vcl::Component::staticClassInfo());
                     vcl::Object *created = cls.newInstance(owner);
                     // Index 2 follows "Owner" at 0 and "Class" at 1. Another declared parameter
                     // would move both this index and the one given to classToCreate.
                     p.SetParamValue(2, created);
                 });
        markConstructor(t);
        b.classProp("Owner", vcl::Component::staticClassInfo(), TraAccess::RWNotWritten,
                    [](vcl::Component *c) { return c->owner(); });
        b.prop("Tag", dkInteger, TraAccess::RW, [](vcl::Component *c) { return c->tag(); },
               [](vcl::Component *c, int v) { c->setTag(v); });
        b.appends({"Owner"});
        return t;
    }();
    return &table;
}

// ---- Registry ------------------------------------------------------------------------------------

const QList<TraRTTIEntry> &ppGetRTTIList()
{
    // Creating the list on demand lets descriptors register during start-up in any order, even
    // before ppRTTIInitialize runs.
    if (!g_rttiList)
        g_rttiList = new QList<TraRTTIEntry>;
    return *g_rttiList;
}

// Stores a pointer, so the descriptor must outlive its entry. The first descriptor for a class
// stays, and later ones for the same class name are ignored without an error.
void ppRegisterRTTI(const TraRTTI &aDescriptor)
{
    ppGetRTTIList();
    const QString key = aDescriptor.RefClass().name();
    for (const TraRTTIEntry &e : std::as_const(*g_rttiList))
        if (sameText(e.ClassName, key))
            return;
    g_rttiList->append({key, &aDescriptor});
}

void ppUnRegisterRTTI(const TraRTTI &aDescriptor)
{
    if (!g_rttiList)
        return;
    // The entry is found by class name, not by the descriptor's address. An unknown class is
    // ignored.
    const QString key = aDescriptor.RefClass().name();
    for (qsizetype i = 0; i < g_rttiList->size(); ++i)
        if (sameText(g_rttiList->at(i).ClassName, key)) {
            g_rttiList->removeAt(i);
            return;
        }
}

void ppRTTIInitialize()
{
    ppRegisterRTTI(TraTObjectRTTI::instance());
    ppRegisterRTTI(TraTComponentRTTI::instance());
}

void ppRTTIFinalize()
{
    ppUnRegisterRTTI(TraTComponentRTTI::instance());
    ppUnRegisterRTTI(TraTObjectRTTI::instance());
    // Entries still registered by others go with the list. The pointer is cleared so that a later
    // lookup starts a new, empty one instead of using freed memory.
    delete g_rttiList;
    g_rttiList = nullptr;
}

// Exact class only, with no walk up the parents; nullptr means that nothing is registered under
// that name.
const TraRTTI *ppFindRTTI(const QString &aClassName)
{
    for (const TraRTTIEntry &e : ppGetRTTIList())
        if (sameText(e.ClassName, aClassName))
            return e.Descriptor;
    return nullptr;
}

// Walks from the class to its ancestors and takes the first registered descriptor, so a component
// class without one of its own gets the component's. The fallback to TObject means there is a
// result even when the registry is empty.
const TraRTTI &ppGetRTTI(const vcl::ClassInfo &aClass)
{
    for (const vcl::ClassInfo *c = &aClass; c; c = c->parent())
        if (const TraRTTI *d = ppFindRTTI(c->name()))
            return *d;
    return TraTObjectRTTI::instance();
}

// Names are added without a check for duplicates, so the lists keep the order in which the levels
// supplied them.
void ppAddRTTIPropName(QStringList &aList, const QString &aName) { aList.append(aName); }
void ppAddRTTIMethodName(QStringList &aList, const QString &aName) { aList.append(aName); }

void ppRemoveRTTIName(QStringList &aList, const QString &aName)
{
    for (qsizetype i = 0; i < aList.size(); ++i)
        if (sameText(aList.at(i), aName)) {
            // Only the first match goes, and returning at once avoids walking on with indexes that
            // the removal has shifted.
            aList.removeAt(i);
            return;
        }
}
