// designer/ppDataSettings.cpp
#include "designer/ppDataSettings.h"

#include "core/ppDB.h"
#include "designer/DesignerUnits.h"
#include "designer/ppIniStorage.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/StringList.h"

// Keeps data-access choices consistent and moves them between live objects, component streams and
// the "DataAccess" storage section. Settings setters write their field and then call DoChange,
// which raises OnChange only while CanNotify holds; loading writes fields directly and stays
// quiet. The data settings refer to a dictionary they do not own, so link registers the parent for
// its removal and Removed drops the pointer. The dictionary does the same for its pipelines
// through setPipeline and Notify. Init has to precede the assignment of a dictionary, because link
// registers only with a parent already set.
VCL_DEFINE_CLASS(TppBasicDataSettings)
VCL_DEFINE_CLASS(TppDataSettings)
VCL_DEFINE_CLASS(TppFieldNameMap)
VCL_DEFINE_CLASS(TppTableFieldNames)
VCL_DEFINE_CLASS(TppFieldFieldNames)
VCL_DEFINE_CLASS(TppJoinFieldNames)
VCL_DEFINE_CLASS(TppDataDictionary)

namespace {
const QString kDataAccessSection = QStringLiteral("DataAccess");

// True while the component is being streamed in or torn down, when dependent values must not be
// reset and listeners must not be called.
bool busy(const vcl::Component *aComponent)
{
    return aComponent->hasState(vcl::csReading) || aComponent->hasState(vcl::csLoading) || aComponent->hasState(vcl::csDestroying);
}
} // namespace

// ---- basic settings -------------------------------------------------------------------------------------

void TppBasicDataSettings::describe(vcl::ClassBuilder<TppBasicDataSettings> &b)
{
    b.prop(QStringLiteral("DatabaseName"), &TppBasicDataSettings::DatabaseName, &TppBasicDataSettings::SetDatabaseName);
    b.prop(QStringLiteral("SessionType"), &TppBasicDataSettings::SessionType, &TppBasicDataSettings::SetSessionType);
}

// Parent is tested first because busy dereferences it. Settings without a parent raise no
// OnChange, and their setters skip the dependent resets as well.
bool TppBasicDataSettings::CanNotify() const { return Parent && !busy(Parent) && Active; }

void TppBasicDataSettings::DoChange()
{
    if (CanNotify())
        OnChange(this);
}

void TppBasicDataSettings::SetDatabaseName(const QString &aValue)
{
    m_databaseName = aValue;
    DoChange();
}

void TppBasicDataSettings::SetSessionType(const QString &aValue)
{
    m_sessionType = aValue;
    // A new session kind invalidates the database name; values read from a stream stay as read.
    if (CanNotify()) {
        // Cleared through the field rather than SetDatabaseName, so that the change of both values
        // raises OnChange once. The old session type is not compared: setting the same one again
        // also clears the name.
        m_databaseName.clear();
        DoChange();
    }
}

void TppBasicDataSettings::assign(vcl::Persistent *aSource)
{
    auto *source = dynamic_cast<TppBasicDataSettings *>(aSource);
    if (!source)
        return;
    // The fields are written directly, since SetSessionType on active settings would clear the
    // database name just copied. No OnChange follows.
    Active = false;
    m_databaseName = source->m_databaseName;
    m_sessionType = source->m_sessionType;
    Active = true;
}

void TppBasicDataSettings::SaveSettings(TppIniStorage *aStorage) const
{
    aStorage->WriteString(kDataAccessSection, QStringLiteral("DatabaseName"), m_databaseName);
    aStorage->WriteString(kDataAccessSection, QStringLiteral("SessionType"), m_sessionType);
}

void TppBasicDataSettings::LoadSettings(TppIniStorage *aStorage, TppCommunicator *)
{
    m_databaseName = aStorage->ReadString(kDataAccessSection, QStringLiteral("DatabaseName"), QStringLiteral("DBDEMOS"));
    m_sessionType = aStorage->ReadString(kDataAccessSection, QStringLiteral("SessionType"), QStringLiteral("BDESession"));
}

// ---- data settings ---------------------------------------------------------------------------------------

void TppDataSettings::describe(vcl::ClassBuilder<TppDataSettings> &b)
{
    b.prop(QStringLiteral("AllowEditSQL"), &TppDataSettings::AllowEditSQL, &TppDataSettings::SetAllowEditSQL);
    // The defaultValue entries repeat the member initializers ctANSI, dtOther and false. Keep both
    // sides equal, so that a value treated as default is the one a new object has.
    b.prop(QStringLiteral("CollationType"), &TppDataSettings::CollationType, &TppDataSettings::SetCollationType).defaultValue(ctANSI);
    b.prop(QStringLiteral("DatabaseType"), &TppDataSettings::DatabaseType, &TppDataSettings::SetDatabaseType).defaultValue(dtOther);
    b.prop(QStringLiteral("DataDictionary"), &TppDataSettings::DataDictionary, &TppDataSettings::SetDataDictionary);
    b.prop(QStringLiteral("IsCaseSensitive"), &TppDataSettings::IsCaseSensitive, &TppDataSettings::SetIsCaseSensitive).defaultValue(false);
    b.prop(QStringLiteral("SQLType"), &TppDataSettings::SQLType, &TppDataSettings::SetSQLType);
    b.prop(QStringLiteral("UseDataDictionary"), &TppDataSettings::UseDataDictionary, &TppDataSettings::SetUseDataDictionary).defaultValue(false);
}

void TppDataSettings::SetAllowEditSQL(bool aValue) { m_allowEditSQL = aValue; DoChange(); }
void TppDataSettings::SetCollationType(TppCollationType aValue) { m_collationType = aValue; DoChange(); }
void TppDataSettings::SetIsCaseSensitive(bool aValue) { m_isCaseSensitive = aValue; DoChange(); }
void TppDataSettings::SetSQLType(TppSQLType aValue) { m_sqlType = aValue; DoChange(); }
void TppDataSettings::SetUseDataDictionary(bool aValue) { m_useDataDictionary = aValue; DoChange(); }

void TppDataSettings::SetDatabaseType(TppDatabaseType aValue)
{
    m_databaseType = aValue;
    if (CanNotify()) {
        // Only dtAdvantage and dtInterBase give ctASCII. An earlier SetCollationType choice is
        // replaced, so a caller wanting another collation sets it after the database type. During
        // streaming the branch is skipped, and the stored collation survives in whatever order the
        // two properties arrive.
        m_collationType = aValue == dtAdvantage || aValue == dtInterBase ? ctASCII : ctANSI;
        DoChange();
    }
}

void TppDataSettings::SetSessionType(const QString &aValue)
{
    m_sessionType = aValue;
    // The base setter is not called, as it would raise OnChange before the SQL type is adjusted.
    // With a session type other than "BDESession", sqBDELocal becomes sqSQL1 while sqSQL2 stays;
    // returning to "BDESession" does not bring sqBDELocal back.
    if (CanNotify()) {
        m_databaseName.clear();
        if (aValue != QLatin1String("BDESession") && m_sqlType == sqBDELocal)
            m_sqlType = sqSQL1;
        DoChange();
    }
}

void TppDataSettings::link(TppDataDictionary *aValue)
{
    // The old registration is withdrawn while the pointer still names that dictionary, then the
    // new one is made. Without a parent the pointer is held with no removal notice.
    if (m_dataDictionary && Parent)
        Parent->RemoveNotify(m_dataDictionary);
    m_dataDictionary = aValue;
    if (m_dataDictionary && Parent)
        Parent->AddNotify(m_dataDictionary);
}

void TppDataSettings::SetDataDictionary(TppDataDictionary *aValue)
{
    link(aValue);
    DoChange();
}

void TppDataSettings::destroy()
{
    link(nullptr);
    inherited::destroy();
}

void TppDataSettings::Removed(TppCommunicator *aCommunicator)
{
    // Only the pointer is dropped, with no RemoveNotify for a dictionary that is already leaving
    // and no OnChange.
    if (aCommunicator && aCommunicator == m_dataDictionary)
        m_dataDictionary = nullptr;
}

void TppDataSettings::assign(vcl::Persistent *aSource)
{
    if (auto *source = dynamic_cast<TppDataSettings *>(aSource)) {
        // Silences the OnChange that SetDataDictionary would raise halfway through the copy, when
        // listeners would see old and new values mixed.
        Active = false;
        m_databaseName = source->m_databaseName;
        m_databaseType = source->m_databaseType;
        m_collationType = source->m_collationType;
        m_sessionType = source->m_sessionType;
        m_allowEditSQL = source->m_allowEditSQL;
        // Uses the setter, unlike its neighbours, because the parent's removal registration must
        // move along. Both settings objects then refer to the same dictionary.
        SetDataDictionary(source->m_dataDictionary);
        m_isCaseSensitive = source->m_isCaseSensitive;
        m_sqlType = source->m_sqlType;
        m_useDataDictionary = source->m_useDataDictionary;
        Active = true;
    }
    // Active is on again, so a completed copy is announced once, provided the parent is set and
    // not busy.
    DoChange();
}

void TppDataSettings::SaveSettings(TppIniStorage *aStorage) const
{
    if (!aStorage)
        return;
    TppBasicDataSettings::SaveSettings(aStorage);
    // Enumerations are stored by ordinal, so inserting or reordering their values changes the
    // meaning of settings already saved.
    aStorage->WriteInteger(kDataAccessSection, QStringLiteral("CollationType"), m_collationType);
    aStorage->WriteInteger(kDataAccessSection, QStringLiteral("DatabaseType"), m_databaseType);
    aStorage->WriteInteger(kDataAccessSection, QStringLiteral("SQLType"), m_sqlType);
    aStorage->WriteBool(kDataAccessSection, QStringLiteral("AllowEditSQL"), m_allowEditSQL);
    aStorage->WriteBool(kDataAccessSection, QStringLiteral("IsCaseSensitive"), m_isCaseSensitive);
    aStorage->WriteBool(kDataAccessSection, QStringLiteral("UseDataDictionary"), m_useDataDictionary);
    // A pointer cannot outlast the run, so the user name is stored and LoadSettings searches for
    // it.
    if (m_dataDictionary)
        aStorage->WriteString(kDataAccessSection, QStringLiteral("DataDictionary"), m_dataDictionary->GetUserName());
}

void TppDataSettings::LoadSettings(TppIniStorage *aStorage, TppCommunicator *aCommunicator)
{
    if (!aStorage)
        return;
    TppBasicDataSettings::LoadSettings(aStorage, aCommunicator);
    // Stored values are taken as they are: out-of-range ordinals fall back to the defaults.
    const int database = aStorage->ReadInteger(kDataAccessSection, QStringLiteral("DatabaseType"), dtParadox);
    // The test takes dtAdvantage and dtOther as the lowest and highest ordinals, so a new type
    // must lie between them. A missing key also gives dtParadox, whereas a new settings object
    // starts with dtOther.
    m_databaseType = database >= dtAdvantage && database <= dtOther ? TppDatabaseType(database) : dtParadox;
    const int collation = aStorage->ReadInteger(kDataAccessSection, QStringLiteral("CollationType"), ctANSI);
    m_collationType = collation == ctASCII ? ctASCII : ctANSI;
    const int sql = aStorage->ReadInteger(kDataAccessSection, QStringLiteral("SQLType"), sqBDELocal);
    m_sqlType = sql >= sqBDELocal && sql <= sqSQL2 ? TppSQLType(sql) : sqBDELocal;
    m_allowEditSQL = aStorage->ReadBool(kDataAccessSection, QStringLiteral("AllowEditSQL"), true);
    m_isCaseSensitive = aStorage->ReadBool(kDataAccessSection, QStringLiteral("IsCaseSensitive"), false);
    m_useDataDictionary = aStorage->ReadBool(kDataAccessSection, QStringLiteral("UseDataDictionary"), false);
    const QString name = aStorage->ReadString(kDataAccessSection, QStringLiteral("DataDictionary"), QString());
    TppDataDictionary *found = nullptr;
    if (!name.isEmpty() && aCommunicator) {
        auto *list = new TppCommunicatorPickList(aCommunicator, TppDataDictionary::staticClassInfo());
        // Stops at the first dictionary whose user name matches, ignoring case; later ones with
        // the same name are not considered.
        for (int i = 0; i < list->count() && !found; ++i)
            if (auto *dictionary = dynamic_cast<TppDataDictionary *>(list->object(i));
                dictionary && dictionary->GetUserName().compare(name, Qt::CaseInsensitive) == 0)
                found = dictionary;
        // The dictionary found is used after this, so the search relies on the list not owning its
        // entries.
        list->free();
    }
    // Calling link rather than SetDataDictionary keeps loading silent. With nothing found it also
    // releases a dictionary set earlier.
    link(found);
}

// ---- field-name maps --------------------------------------------------------------------------------------

void TppFieldNameMap::init(const QStringList &aNames)
{
    // Names and values are parallel lists joined by index. "TableAlias", for example, maps to
    // "TableAlias" until SetValue changes it.
    m_names = aNames;
    m_values = aNames;
}

// For an unknown name indexOf gives -1, and QList::value then returns an empty string instead of
// failing. The match is case-sensitive.
QString TppFieldNameMap::Value(const QString &aName) const { return m_values.value(m_names.indexOf(aName)); }

void TppFieldNameMap::SetValue(const QString &aName, const QString &aValue)
{
    // An unknown name is ignored, so the names stay those given to init and both lists keep the
    // same length.
    if (const qsizetype i = m_names.indexOf(aName); i >= 0)
        m_values[i] = aValue;
}

void TppFieldNameMap::assign(vcl::Persistent *aSource)
{
    // The class must be identical, not merely related: both maps then have the same names in the
    // same order, and copying the values alone keeps them aligned.
    if (aSource && &aSource->classInfo() == &classInfo())
        m_values = static_cast<TppFieldNameMap *>(aSource)->m_values;
}

namespace {
// These overloads let the property lambdas below receive the map by reference or by pointer.
const TppFieldNameMap &deref(const TppFieldNameMap &m) { return m; }
const TppFieldNameMap &deref(const TppFieldNameMap *m) { return *m; }
TppFieldNameMap &deref(TppFieldNameMap *m) { return *m; }

// Publishes one string property per name, served by Value and SetValue. Each name must also be
// given to the class's init; otherwise its property would read empty and drop what is written to
// it.
template <class T>
void describeMap(vcl::ClassBuilder<T> &b, std::initializer_list<const char *> aNames)
{
    for (const char *name : aNames) {
        const QString key = QString::fromLatin1(name);
        // The key is captured by value because the accessors may run after this pass of the loop
        // has ended.
        b.prop(key, [key](const auto &m) { return deref(m).Value(key); }, [key](auto &&m, const QString &v) { deref(m).SetValue(key, v); });
    }
}
} // namespace

void TppTableFieldNames::describe(vcl::ClassBuilder<TppTableFieldNames> &b) { describeMap(b, {"TableName", "TableAlias"}); }

TppFieldFieldNames::TppFieldFieldNames()
{
    init({QStringLiteral("AutoSearch"), QStringLiteral("DataType"), QStringLiteral("FieldAlias"), QStringLiteral("FieldName"),
          QStringLiteral("Mandatory"), QStringLiteral("Searchable"), QStringLiteral("Selectable"), QStringLiteral("Sortable"),
          QStringLiteral("TableName")});
}

void TppFieldFieldNames::describe(vcl::ClassBuilder<TppFieldFieldNames> &b)
{
    describeMap(b, {"AutoSearch", "DataType", "FieldAlias", "FieldName", "Mandatory", "Searchable", "Selectable", "Sortable", "TableName"});
}

TppJoinFieldNames::TppJoinFieldNames()
{
    // The order fixes only the index of each value. Lookups go by name, so describe needs the same
    // names but not the same order.
    init({QStringLiteral("TableName1"), QStringLiteral("TableName2"), QStringLiteral("JoinType"), QStringLiteral("FieldNames1"),
          QStringLiteral("FieldNames2"), QStringLiteral("Operators")});
}

void TppJoinFieldNames::describe(vcl::ClassBuilder<TppJoinFieldNames> &b)
{
    describeMap(b, {"TableName1", "TableName2", "JoinType", "FieldNames1", "FieldNames2", "Operators"});
}

// ---- data dictionary ---------------------------------------------------------------------------------------

void TppDataDictionary::describe(vcl::ClassBuilder<TppDataDictionary> &b)
{
    b.prop(QStringLiteral("AllowManualJoins"), &TppDataDictionary::AllowManualJoins, &TppDataDictionary::SetAllowManualJoins).defaultValue(false);
    b.prop(QStringLiteral("AutoJoin"), &TppDataDictionary::AutoJoin, &TppDataDictionary::SetAutoJoin).defaultValue(false);
    b.subObject(QStringLiteral("BuilderSettings"), &TppDataDictionary::BuilderSettings, &TppDataDictionary::SetBuilderSettings);
    b.subObject(QStringLiteral("FieldFieldNames"), &TppDataDictionary::FieldFieldNames, &TppDataDictionary::SetFieldFieldNames);
    b.prop(QStringLiteral("FieldPipeline"), &TppDataDictionary::FieldPipeline, &TppDataDictionary::SetFieldPipeline);
    b.subObject(QStringLiteral("JoinFieldNames"), &TppDataDictionary::JoinFieldNames, &TppDataDictionary::SetJoinFieldNames);
    b.prop(QStringLiteral("JoinPipeline"), &TppDataDictionary::JoinPipeline, &TppDataDictionary::SetJoinPipeline);
    b.subObject(QStringLiteral("TableFieldNames"), &TppDataDictionary::TableFieldNames, &TppDataDictionary::SetTableFieldNames);
    b.prop(QStringLiteral("TablePipeline"), &TppDataDictionary::TablePipeline, &TppDataDictionary::SetTablePipeline);
    b.prop(QStringLiteral("UserName"), &TppDataDictionary::GetUserName, &TppDataDictionary::SetUserName);
    b.prop(QStringLiteral("UseTableOwnerName"), &TppDataDictionary::UseTableOwnerName, &TppDataDictionary::SetUseTableOwnerName).defaultValue(false);
    b.prop(QStringLiteral("ValidateFieldNames"), &TppDataDictionary::ValidateFieldNames, &TppDataDictionary::SetValidateFieldNames).defaultValue(true);
    b.prop(QStringLiteral("ValidateTableNames"), &TppDataDictionary::ValidateTableNames, &TppDataDictionary::SetValidateTableNames).defaultValue(true);
}

void TppDataDictionary::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    // The sub-objects are freed in destroy. Their setters and assign use them without a null test,
    // so create must have run first.
    m_builderSettings = vcl::make<TppBasicDataSettings>();
    // With the dictionary as parent, the builder settings see its streaming state: while it loads,
    // setting SessionType does not wipe a DatabaseName already read.
    m_builderSettings->Init(this);
    m_tableFieldNames = vcl::make<TppTableFieldNames>();
    m_fieldFieldNames = vcl::make<TppFieldFieldNames>();
    m_joinFieldNames = vcl::make<TppJoinFieldNames>();
}

void TppDataDictionary::destroy()
{
    m_builderSettings->free();
    m_tableFieldNames->free();
    m_fieldFieldNames->free();
    m_joinFieldNames->free();
    inherited::destroy();
}

void TppDataDictionary::setPipeline(TppDataPipeline *&aField, TppDataPipeline *aValue)
{
    TppDataPipeline *old = aField;
    // aField is one of the three members and is overwritten first, so that the test below sees the
    // new state. With P as table and field pipeline, replacing the table pipeline by Q keeps P
    // registered; clearing the field pipeline afterwards unregisters P.
    aField = aValue;
    // The link stays while another property still names the old pipeline.
    if (old && old != m_tablePipeline && old != m_fieldPipeline && old != m_joinPipeline)
        RemoveNotify(old);
    if (aValue)
        AddNotify(aValue);
}

void TppDataDictionary::SetTablePipeline(TppDataPipeline *aValue) { setPipeline(m_tablePipeline, aValue); }
void TppDataDictionary::SetFieldPipeline(TppDataPipeline *aValue) { setPipeline(m_fieldPipeline, aValue); }

void TppDataDictionary::SetJoinPipeline(TppDataPipeline *aValue)
{
    setPipeline(m_joinPipeline, aValue);
    // A pipeline turns automatic joining on and null turns it off. While streaming this is
    // skipped, or the stored AutoJoin could be overwritten when JoinPipeline arrives after it.
    if (!hasState(vcl::csReading) && !hasState(vcl::csLoading))
        m_autoJoin = aValue != nullptr;
}

void TppDataDictionary::Notify(TppCommunicator *aCommunicator, TppNotifyOperation aOperation)
{
    inherited::Notify(aCommunicator, aOperation);
    // Only removals matter to the pipeline pointers. They are cleared directly, since the setters
    // would call RemoveNotify for a component that is already leaving.
    if (aOperation != ppopRemove)
        return;
    // Every property naming the pipeline lets go of it, also when one pipeline serves two roles.
    for (TppDataPipeline **field : {&m_tablePipeline, &m_fieldPipeline, &m_joinPipeline})
        if (*field && static_cast<TppCommunicator *>(*field) == aCommunicator)
            *field = nullptr;
}

void TppDataDictionary::assign(vcl::Persistent *aSource)
{
    auto *source = dynamic_cast<TppDataDictionary *>(aSource);
    if (!source)
        return;
    m_allowManualJoins = source->m_allowManualJoins;
    m_autoJoin = source->m_autoJoin;
    // Owned sub-objects are filled by value. The pipelines are shared with the source and pass
    // through the setters, so that this dictionary is registered for their removal too.
    m_builderSettings->assign(source->m_builderSettings);
    m_fieldFieldNames->assign(source->m_fieldFieldNames);
    SetFieldPipeline(source->m_fieldPipeline);
    m_joinFieldNames->assign(source->m_joinFieldNames);
    SetJoinPipeline(source->m_joinPipeline);
    m_tableFieldNames->assign(source->m_tableFieldNames);
    SetTablePipeline(source->m_tablePipeline);
    m_useTableOwnerName = source->m_useTableOwnerName;
    m_validateFieldNames = source->m_validateFieldNames;
    m_validateTableNames = source->m_validateTableNames;
}

// Registration lets a stream create the dictionary from its class name. The settings and map
// classes are not registered here; create makes the dictionary's own instances.
void ppDataSettingsInitialize() { vcl::ClassRegistry::registerClass(TppDataDictionary::staticClassInfo()); }
void ppDataSettingsFinalize() { vcl::ClassRegistry::unregisterClass(TppDataDictionary::staticClassInfo()); }
