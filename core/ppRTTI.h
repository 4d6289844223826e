// core/ppRTTI.h
#pragma once
#include <QList>
#include <QStringList>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

namespace vcl {
class ClassInfo;
class Object;
} // namespace vcl

/// The data kinds of the script layer's value cells and parameters. The numbers are part of the
/// event protocol that report objects and attached script code share, so they never change.
enum TraDataKind : uint8_t {
    dkUnsupported = 0,
    dkInteger = 1,
    dkSingle = 2,
    dkDouble = 3,
    dkExtended = 4,
    dkCurrency = 5,
    dkChar = 6,
    dkString = 7,
    dkDateTime = 8,
    dkDate = 9,
    dkTime = 10,
    dkBoolean = 11,
    dkVariant = 12,
    // 13 is never produced; it is treated like dkUnsupported wherever a value is handled.
    dkClass = 14,
    dkEnum = 15,
    dkMethod = 16,
};

/// Where a parameter's value lives: the address of the sender's own variable, typed by the kind.
///
/// The kinds map onto these C++ types: dkInteger int32_t; dkSingle float; dkDouble, dkDateTime,
/// dkDate and dkTime double (days since the platform's date origin); dkExtended long double;
/// dkCurrency int64_t (the amount times 10000); dkChar char (one byte); dkString QString;
/// dkBoolean bool; dkVariant QVariant; dkClass vcl::Object *; dkEnum uint8_t (the ordinal). A
/// sender whose variable has another type (a TppDrawCommand *, an enumeration) points the
/// parameter at a local of the listed type and copies it back after the notification.
using TraParamData = std::variant<std::monostate, int32_t *, float *, double *, long double *, int64_t *, char *,
                                  QString *, bool *, QVariant *, vcl::Object **, uint8_t *>;

/// One parameter of a method or an event notification.
struct TraParamRecord
{
    QString Name;                               ///< at most 255 characters ("aDrawCommand", "Result")
    TraDataKind DataKind = dkUnsupported;
    const vcl::ClassInfo *ClassType = nullptr; ///< the class of a dkClass parameter
    QString TypeName;                           ///< the enumeration type of a dkEnum parameter
    bool IsConst = false;
    bool IsVar = false;                         ///< what a subscriber writes goes back to the sender
    TraParamData Data;                          ///< unset until SetParamData
};

/// The named, typed parameter list that travels with an event notification.
///
/// The sender builds it (usually through its descriptor's GetParams), points every parameter at
/// the variable that holds the argument, sends the notification and frees the list; subscribers
/// read and change the arguments through it while they are told and must not keep it. The list owns
/// its records, never the variables they point at. Names are found without regard to case, the
/// first of two equal names winning. An index outside the list raises vcl::EListError.
class TraParamList
{
public:
    int Count() const { return int(m_params.size()); }
    /// The first parameter of that name (case-insensitive), or -1.
    int IndexOf(const QString &aName) const;
    /// Appends a parameter with no data yet; names are cut to 255 characters. Returns its index.
    int AddParam(const QString &aName, TraDataKind aDataKind, const vcl::ClassInfo *aClass,
                 const QString &aTypeName, bool aIsConst, bool aIsVar);
    /// A copy of the whole record of parameter aIndex.
    TraParamRecord GetParamRec(int aIndex) const;

    /// Points parameter aIndex at the sender's variable. The variable's type must be the one its
    /// kind stands for (see TraParamData); a mismatch is the sender's bug and raises
    /// vcl::EInvalidOperation, so a subscriber never reads a value of the wrong width.
    template <class T>
    void SetParamData(int aIndex, T *aAddress)
    {
        setData(aIndex, TraParamData(aAddress));
    }

    /// Copies the value of parameter aIndex into aValue. False (aValue untouched) when the
    /// parameter's data was never set or T is not the type of its kind.
    template <class T>
    bool GetParamValue(int aIndex, T &aValue) const
    {
        T *const *slot = std::get_if<T *>(&record(aIndex).Data);
        if (!slot || !*slot)
            return false;
        aValue = **slot;
        return true;
    }
    /// Writes aValue into the variable behind parameter aIndex. False (nothing written) when the
    /// parameter's data was never set or T is not the type of its kind.
    template <class T>
    bool SetParamValue(int aIndex, const T &aValue)
    {
        T *const *slot = std::get_if<T *>(&record(aIndex).Data);
        if (!slot || !*slot)
            return false;
        **slot = aValue;
        return true;
    }

private:
    const TraParamRecord &record(int aIndex) const;
    void setData(int aIndex, TraParamData aData);

    std::vector<TraParamRecord> m_params;
};

/// What a descriptor tells of one member name (GetPropRec). Move-only: the caller owns Params.
struct TraPropertyRecord
{
    QString Name;                               ///< as the caller gave it, or as the class publishes it
    const vcl::ClassInfo *ClassType = nullptr; ///< class of a dkClass property, a class "Result", a constructor
    QString TypeName;                           ///< the enumeration type of a dkEnum property
    TraDataKind DataKind = dkUnsupported;
    bool Published = false;                     ///< filled from the class's published properties
    bool ReadOnly = false;                      ///< always true for methods and events
    bool IsConstructor = false;
    bool IsArray = false;                       ///< an indexed property, read through CallMethod
    int32_t EventId = -1;                       ///< the event-notification number of an event, else -1
    std::unique_ptr<TraParamList> Params;       ///< the member's parameters when they were asked for
};

/// A script descriptor: tells a script layer which members of a report class it may use, reads and
/// writes their values and calls their methods. The descriptors form a tree parallel to the report
/// classes; each is one static object without state. A descriptor answers for the names of its own
/// member table (see ppRTTITable.h) and hands every other name to its parent descriptor; the base
/// answers from the published properties of the class (or of the object's actual class).
///
/// Value cells are QVariants holding, by data kind: dkInteger int; dkSingle float; dkDouble,
/// dkDateTime, dkDate, dkTime double; dkExtended double (QVariant has no wider float); dkCurrency
/// qint64 (the amount times 10000); dkChar char; dkString QString; dkBoolean bool; dkVariant the
/// value itself; dkClass vcl::Object *; dkEnum int (the ordinal, 0 to 255). Colours are published as
/// integers, so they keep all their bits. A written cell may hold any type convertible to the kind's.
class TraRTTI
{
public:
    virtual ~TraRTTI() = default;

    /// Appends the names of aClass's published properties except events and sets, then the names
    /// each descriptor down to this one adds.
    virtual void GetPropList(const vcl::ClassInfo &aClass, QStringList &aList) const;
    /// Appends the names of aClass's published events, less the names descriptors remove.
    virtual void GetEventList(const vcl::ClassInfo &aClass, QStringList &aList) const;
    /// The described class (TObject for the base).
    virtual const vcl::ClassInfo &RefClass() const;
    /// Fills aRec for the member aName of aClass; false when no descriptor nor the class knows it.
    virtual bool GetPropRec(const vcl::ClassInfo &aClass, const QString &aName, TraPropertyRecord &aRec) const;
    /// Performs method or indexed property aName on aObject, arguments and "Result" in aParams by
    /// position as GetParams built them. False for an unknown name or an object of another class.
    virtual bool CallMethod(vcl::Object *aObject, const QString &aName, TraParamList *aParams, bool aGet) const;
    /// A new parameter list for the method, indexed property or event aName, owned by the caller;
    /// null when the member has no parameters or is unknown.
    virtual std::unique_ptr<TraParamList> GetParams(const QString &aName) const;
    /// Reads property aName of aObject into aValue (layout above). False when unknown or unsupported.
    virtual bool GetPropValue(vcl::Object *aObject, const QString &aName, QVariant &aValue) const;
    /// The value as text: numbers in general format, "True"/"False", enumeration value names.
    QString GetPropText(vcl::Object *aObject, const QString &aName) const;
    /// Writes property aName of aObject through its setter, so the setter's checks and side effects
    /// hold. False when no descriptor writes it and the object's class publishes no such property.
    virtual bool SetPropValue(vcl::Object *aObject, const QString &aName, const QVariant &aValue) const;

    // The record fillers every GetPropRec uses.
    static void PropToRec(const QString &aName, TraDataKind aKind, bool aReadOnly, TraPropertyRecord &aRec);
    static void ClassPropToRec(const QString &aName, const vcl::ClassInfo *aClass, bool aReadOnly,
                               TraPropertyRecord &aRec);
    static void EnumPropToRec(const QString &aName, const QString &aTypeName, bool aReadOnly, TraPropertyRecord &aRec);
    void MethodToRec(const QString &aName, bool aFetchParams, TraPropertyRecord &aRec) const;
    void EventToRec(const QString &aName, int aEventId, bool aFetchParams, TraPropertyRecord &aRec) const;
    void ArrayPropToRec(const QString &aName, TraPropertyRecord &aRec) const;
    void ConstructorToRec(const QString &aName, const vcl::ClassInfo *aClass, TraPropertyRecord &aRec) const;

    /// The member table of this descriptor alone (null for the base) and the parent descriptor.
    virtual const struct TraMemberTable *OwnMembers() const { return nullptr; }
    virtual const TraRTTI *ParentDescriptor() const { return nullptr; }
};

/// Descriptor of the platform's root class: ClassName, Create, Free.
class TraTObjectRTTI : public TraRTTI
{
public:
    static const TraTObjectRTTI &instance();
    const TraMemberTable *OwnMembers() const override;
};

/// Descriptor of the platform's persistent class (not entered into the registry): Assign.
class TraTPersistentRTTI : public TraTObjectRTTI
{
public:
    static const TraTPersistentRTTI &instance();
    const vcl::ClassInfo &RefClass() const override;
    const TraMemberTable *OwnMembers() const override;
    const TraRTTI *ParentDescriptor() const override;
};

/// Descriptor of the platform's component class: Create with an owner, Owner, Tag.
class TraTComponentRTTI : public TraTPersistentRTTI
{
public:
    static const TraTComponentRTTI &instance();
    const vcl::ClassInfo &RefClass() const override;
    const TraMemberTable *OwnMembers() const override;
    const TraRTTI *ParentDescriptor() const override;
};

/// One registry entry: the described class's name and its descriptor.
struct TraRTTIEntry
{
    QString ClassName;
    const TraRTTI *Descriptor = nullptr;
};

/// Enters aDescriptor under the class name of its RefClass. A name already present (compared
/// without regard to case) keeps its first descriptor.
void ppRegisterRTTI(const TraRTTI &aDescriptor);
/// Removes the entry under the class name of aDescriptor's RefClass, whichever descriptor it holds;
/// nothing when there is none.
void ppUnRegisterRTTI(const TraRTTI &aDescriptor);
/// The registry in registration order.
const QList<TraRTTIEntry> &ppGetRTTIList();
/// The registered descriptor of the class of that name (case-insensitive), or null.
const TraRTTI *ppFindRTTI(const QString &aClassName);
/// The registered descriptor closest to aClass: its own, else its nearest ancestor's.
const TraRTTI &ppGetRTTI(const vcl::ClassInfo &aClass);
/// The name-list helpers of GetPropList and GetEventList.
void ppAddRTTIPropName(QStringList &aList, const QString &aName);
void ppAddRTTIMethodName(QStringList &aList, const QString &aName);
void ppRemoveRTTIName(QStringList &aList, const QString &aName);
