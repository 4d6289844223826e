// core/ppRTTI.cpp
#include "core/ppRTTI.h"

#include "core/CoreUnits.h"
#include "platform/vcl/Classes.h"
#include "platform/vcl/Exceptions.h"

namespace {
// Names and type names were short strings in stored scripts; longer ones are cut, not refused.
constexpr int kMaxNameLength = 255;

bool sameText(const QString &a, const QString &b) { return QString::compare(a, b, Qt::CaseInsensitive) == 0; }

// The C++ type a kind's value cell holds, as the index of its pointer in TraParamData.
template <class T>
constexpr size_t dataIndex()
{
    return TraParamData(static_cast<T *>(nullptr)).index();
}

size_t dataIndexOfKind(TraDataKind kind)
{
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

QList<TraRTTIEntry> *g_rttiList = nullptr;
} // namespace

// ---- TraParamList ------------------------------------------------------------------------------

int TraParamList::IndexOf(const QString &aName) const
{
    for (size_t i = 0; i < m_params.size(); ++i)
        if (sameText(m_params[i].Name, aName))
            return int(i);
    return -1;
}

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

const TraParamRecord &TraParamList::record(int aIndex) const
{
    if (aIndex < 0 || aIndex >= Count())
        throw vcl::EListError(QStringLiteral("List index out of bounds (%1)").arg(aIndex));
    return m_params[size_t(aIndex)];
}

void TraParamList::setData(int aIndex, TraParamData aData)
{
    TraParamRecord &rec = const_cast<TraParamRecord &>(record(aIndex));
    if (aData.index() != dataIndexOfKind(rec.DataKind))
        throw vcl::EInvalidOperation(
            QStringLiteral("Parameter %1 cannot refer to a variable of another type").arg(rec.Name));
    rec.Data = aData;
}

// ---- Descriptors ---------------------------------------------------------------------------------

const vcl::ClassInfo &TraRTTI::RefClass() const { return vcl::Object::staticClassInfo(); }

std::unique_ptr<TraParamList> TraRTTI::GetParams(const QString &) const { return nullptr; }

const TraTObjectRTTI &TraTObjectRTTI::instance()
{
    static const TraTObjectRTTI descriptor;
    return descriptor;
}

std::unique_ptr<TraParamList> TraTObjectRTTI::GetParams(const QString &aName) const
{
    if (sameText(aName, QStringLiteral("Create")))
        return std::make_unique<TraParamList>(); // the constructor record appends Class and Result
    if (sameText(aName, QStringLiteral("ClassName"))) {
        auto list = std::make_unique<TraParamList>();
        list->AddParam(QStringLiteral("Result"), dkString, nullptr, QString(), false, false);
        return list;
    }
    return TraRTTI::GetParams(aName);
}

const TraTPersistentRTTI &TraTPersistentRTTI::instance()
{
    static const TraTPersistentRTTI descriptor;
    return descriptor;
}

const vcl::ClassInfo &TraTPersistentRTTI::RefClass() const { return vcl::Persistent::staticClassInfo(); }

std::unique_ptr<TraParamList> TraTPersistentRTTI::GetParams(const QString &aName) const
{
    if (sameText(aName, QStringLiteral("Assign"))) {
        auto list = std::make_unique<TraParamList>();
        list->AddParam(QStringLiteral("Source"), dkClass, &vcl::Persistent::staticClassInfo(), QString(), false, false);
        return list;
    }
    return TraTObjectRTTI::GetParams(aName);
}

const TraTComponentRTTI &TraTComponentRTTI::instance()
{
    static const TraTComponentRTTI descriptor;
    return descriptor;
}

const vcl::ClassInfo &TraTComponentRTTI::RefClass() const { return vcl::Component::staticClassInfo(); }

std::unique_ptr<TraParamList> TraTComponentRTTI::GetParams(const QString &aName) const
{
    if (sameText(aName, QStringLiteral("Create"))) {
        auto list = std::make_unique<TraParamList>();
        list->AddParam(QStringLiteral("Owner"), dkClass, &vcl::Component::staticClassInfo(), QString(), false, false);
        return list;
    }
    return TraTPersistentRTTI::GetParams(aName);
}

// ---- Registry ------------------------------------------------------------------------------------

const QList<TraRTTIEntry> &ppGetRTTIList()
{
    if (!g_rttiList)
        g_rttiList = new QList<TraRTTIEntry>;
    return *g_rttiList;
}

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
    delete g_rttiList;
    g_rttiList = nullptr;
}
