// core/ppRTTI.h
#pragma once
#include <QList>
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

/// A script descriptor: tells a script layer which members of a report class it may use. The
/// descriptors form a tree parallel to the report classes; each is one static object without
/// fields. Of the descriptor's operations only the building of an event's parameter list is used
/// inside the product; the rest belongs to a script layer this product does not have.
class TraRTTI
{
public:
    virtual ~TraRTTI() = default;
    /// The described class (TObject for the base).
    virtual const vcl::ClassInfo &RefClass() const;
    /// A new parameter list for the method, indexed property or event aName, owned by the caller;
    /// null when the member has no parameters or is unknown (the base knows none).
    virtual std::unique_ptr<TraParamList> GetParams(const QString &aName) const;
};

/// Descriptor of the platform's root class.
class TraTObjectRTTI : public TraRTTI
{
public:
    static const TraTObjectRTTI &instance();
    std::unique_ptr<TraParamList> GetParams(const QString &aName) const override;
};

/// Descriptor of the platform's persistent class (not entered into the registry).
class TraTPersistentRTTI : public TraTObjectRTTI
{
public:
    static const TraTPersistentRTTI &instance();
    const vcl::ClassInfo &RefClass() const override;
    std::unique_ptr<TraParamList> GetParams(const QString &aName) const override;
};

/// Descriptor of the platform's component class.
class TraTComponentRTTI : public TraTPersistentRTTI
{
public:
    static const TraTComponentRTTI &instance();
    const vcl::ClassInfo &RefClass() const override;
    std::unique_ptr<TraParamList> GetParams(const QString &aName) const override;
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
