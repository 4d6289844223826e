// designer/ppDataSettings.h
// How data access is configured for the end user: the designer's data settings (database, session
// kind, server kind and SQL dialect, SQL editing, data dictionary) and the data dictionary, a
// non-visual component naming the metadata pipelines of tables, fields and joins. They hold and
// copy configuration; the "DataAccess" section of the settings storage keeps them between runs.
#pragma once

#include "core/ppComm.h"
#include "core/ppTypes.h"
#include "platform/vcl/Classes.h"

// Holds the state behind the data choices: basic settings with a gate for change events, fuller
// settings adding server and dictionary choices, and a component that pairs name maps with
// pipelines. An owner calls Init, values then arrive through setters, streams, assign or
// LoadSettings, and OnChange reports changes while CanNotify allows. Dictionaries and pipelines
// are referenced, not owned: the settings' parent must pass removals on to Removed, while the
// dictionary handles its own in Notify. The dictionary owns its maps and builder settings, which
// exist only after create.
class TppDataDictionary;
class TppDataPipeline;
class TppIniStorage;

// The part shared by the designer's data settings and a dictionary's BuilderSettings, including
// the gate that decides when a change is announced.
class TppBasicDataSettings : public vcl::Persistent
{
    VCL_CLASS(TppBasicDataSettings, vcl::Persistent)
public:
    static void describe(vcl::ClassBuilder<TppBasicDataSettings> &b);
    // Keeps the pointer without owning it. A dictionary assigned before this call is not
    // registered with the parent afterwards.
    void Init(TppCommunicator *aParent) { Parent = aParent; }

    const QString &DatabaseName() const { return m_databaseName; }
    virtual void SetDatabaseName(const QString &aValue);
    const QString &SessionType() const { return m_sessionType; }
    // While CanNotify holds this also clears the database name, so set the session type first and
    // the name second.
    virtual void SetSessionType(const QString &aValue);
    void assign(vcl::Persistent *aSource) override;
    virtual void SaveSettings(TppIniStorage *aStorage) const;
    // This base version ignores the communicator and needs a storage that is not null; the
    // override searches from the communicator for the stored dictionary.
    virtual void LoadSettings(TppIniStorage *aStorage, TppCommunicator *aCommunicator);
    /// Parent set, not being read, loaded or destroyed, and Active.
    bool CanNotify() const;
    void DoChange();

    TppCommunicator *Parent = nullptr;
    // Off during assign to hide intermediate states. Turning it off also suspends the dependent
    // resets in the setters, not just OnChange.
    bool Active = true;
    vcl::NotifyEvent OnChange;

protected:
    QString m_databaseName;
    QString m_sessionType = QStringLiteral("BDESession");
};

// Adds values that influence each other: the database type sets the collation, and the session
// type can change the SQL type. Without a parent that forwards removals, the dictionary pointer
// would dangle.
class TppDataSettings : public TppBasicDataSettings
{
    VCL_CLASS(TppDataSettings, TppBasicDataSettings)
public:
    static void describe(vcl::ClassBuilder<TppDataSettings> &b);

    bool AllowEditSQL() const { return m_allowEditSQL; }
    void SetAllowEditSQL(bool aValue);
    TppCollationType CollationType() const { return m_collationType; }
    void SetCollationType(TppCollationType aValue);
    TppDatabaseType DatabaseType() const { return m_databaseType; }
    void SetDatabaseType(TppDatabaseType aValue);
    TppDataDictionary *DataDictionary() const { return m_dataDictionary; }
    // Null is allowed and unlinks the current dictionary.
    void SetDataDictionary(TppDataDictionary *aValue);
    bool IsCaseSensitive() const { return m_isCaseSensitive; }
    void SetIsCaseSensitive(bool aValue);
    TppSQLType SQLType() const { return m_sqlType; }
    void SetSQLType(TppSQLType aValue);
    bool UseDataDictionary() const { return m_useDataDictionary; }
    void SetUseDataDictionary(bool aValue);
    void SetSessionType(const QString &aValue) override;
    void assign(vcl::Persistent *aSource) override;
    /// Unlinks the parent from the dictionary, so that no removal reaches settings that are gone.
    void destroy() override;
    void SaveSettings(TppIniStorage *aStorage) const override;
    void LoadSettings(TppIniStorage *aStorage, TppCommunicator *aCommunicator) override;
    /// The parent's removal notification for aCommunicator: a dictionary that goes is forgotten.
    void Removed(TppCommunicator *aCommunicator);

private:
    // Moves the pointer and the parent's removal registration together, without OnChange; the
    // setter, destroy and LoadSettings all rely on it.
    void link(TppDataDictionary *aValue);

    bool m_allowEditSQL = false;
    TppCollationType m_collationType = ctANSI;
    TppDatabaseType m_databaseType = dtOther;
    TppDataDictionary *m_dataDictionary = nullptr;
    bool m_isCaseSensitive = false;
    // Starts in step with the default session type "BDESession"; SetSessionType can move it to
    // sqSQL1.
    TppSQLType m_sqlType = sqBDELocal;
    bool m_useDataDictionary = false;
};

/// A map from metadata items to the fields of a metadata pipeline that hold them; every value
/// starts as its own name.
class TppFieldNameMap : public vcl::Persistent
{
    VCL_CLASS(TppFieldNameMap, vcl::Persistent)
public:
    QString Value(const QString &aName) const;
    void SetValue(const QString &aName, const QString &aValue);
    const QStringList &Names() const { return m_names; }
    /// Copies every value when aSource is of the same map class.
    void assign(vcl::Persistent *aSource) override;

protected:
    // Called by the derived constructors to fix the names. A map without names ignores SetValue.
    void init(const QStringList &aNames);
    // Parallel to m_values: the value of a name stands at the same index, so the two lists must
    // keep equal length.
    QStringList m_names;
    QStringList m_values;
};

class TppTableFieldNames : public TppFieldNameMap
{
    VCL_CLASS(TppTableFieldNames, TppFieldNameMap)
public:
    static void describe(vcl::ClassBuilder<TppTableFieldNames> &b);
    TppTableFieldNames() { init({QStringLiteral("TableName"), QStringLiteral("TableAlias")}); }
};

class TppFieldFieldNames : public TppFieldNameMap
{
    VCL_CLASS(TppFieldFieldNames, TppFieldNameMap)
public:
    static void describe(vcl::ClassBuilder<TppFieldFieldNames> &b);
    TppFieldFieldNames();
};

class TppJoinFieldNames : public TppFieldNameMap
{
    VCL_CLASS(TppJoinFieldNames, TppFieldNameMap)
public:
    static void describe(vcl::ClassBuilder<TppJoinFieldNames> &b);
    TppJoinFieldNames();
};

// Refers to up to three pipelines, and one pipeline may serve several roles at once.
class TppDataDictionary : public TppCommunicator
{
    VCL_CLASS(TppDataDictionary, TppCommunicator)
public:
    static void describe(vcl::ClassBuilder<TppDataDictionary> &b);
    void create(vcl::Component *aOwner) override;
    void destroy() override;
    void Notify(TppCommunicator *aCommunicator, TppNotifyOperation aOperation) override;
    void assign(vcl::Persistent *aSource) override;

    bool AllowManualJoins() const { return m_allowManualJoins; }
    void SetAllowManualJoins(bool aValue) { m_allowManualJoins = aValue; }
    bool AutoJoin() const { return m_autoJoin; }
    void SetAutoJoin(bool aValue) { m_autoJoin = aValue; }
    TppBasicDataSettings *BuilderSettings() const { return m_builderSettings; }
    // Copies into the owned object, as the map setters below do; aValue stays with the caller.
    void SetBuilderSettings(TppBasicDataSettings *aValue) { m_builderSettings->assign(aValue); }
    TppTableFieldNames *TableFieldNames() const { return m_tableFieldNames; }
    void SetTableFieldNames(TppTableFieldNames *aValue) { m_tableFieldNames->assign(aValue); }
    TppFieldFieldNames *FieldFieldNames() const { return m_fieldFieldNames; }
    void SetFieldFieldNames(TppFieldFieldNames *aValue) { m_fieldFieldNames->assign(aValue); }
    TppJoinFieldNames *JoinFieldNames() const { return m_joinFieldNames; }
    void SetJoinFieldNames(TppJoinFieldNames *aValue) { m_joinFieldNames->assign(aValue); }
    TppDataPipeline *TablePipeline() const { return m_tablePipeline; }
    void SetTablePipeline(TppDataPipeline *aValue);
    TppDataPipeline *FieldPipeline() const { return m_fieldPipeline; }
    void SetFieldPipeline(TppDataPipeline *aValue);
    TppDataPipeline *JoinPipeline() const { return m_joinPipeline; }
    // Outside reading and loading this also sets AutoJoin, to true for a pipeline and false for
    // null. Set AutoJoin afterwards to choose otherwise.
    void SetJoinPipeline(TppDataPipeline *aValue);
    bool UseTableOwnerName() const { return m_useTableOwnerName; }
    void SetUseTableOwnerName(bool aValue) { m_useTableOwnerName = aValue; }
    bool ValidateFieldNames() const { return m_validateFieldNames; }
    void SetValidateFieldNames(bool aValue) { m_validateFieldNames = aValue; }
    bool ValidateTableNames() const { return m_validateTableNames; }
    void SetValidateTableNames(bool aValue) { m_validateTableNames = aValue; }

private:
    // aField must be one of the three pipeline members, because the old pipeline is compared with
    // those before it is unregistered.
    void setPipeline(TppDataPipeline *&aField, TppDataPipeline *aValue);

    bool m_allowManualJoins = false;
    bool m_autoJoin = false;
    // Owned, like the three maps that follow: made in create and freed in destroy.
    TppBasicDataSettings *m_builderSettings = nullptr;
    TppTableFieldNames *m_tableFieldNames = nullptr;
    TppFieldFieldNames *m_fieldFieldNames = nullptr;
    TppJoinFieldNames *m_joinFieldNames = nullptr;
    // The three pipelines are not owned; Notify sets them to null when their component is removed.
    TppDataPipeline *m_tablePipeline = nullptr;
    TppDataPipeline *m_fieldPipeline = nullptr;
    TppDataPipeline *m_joinPipeline = nullptr;
    bool m_useTableOwnerName = false;
    // Starts true, as does the next field, matching the defaults given in describe.
    bool m_validateFieldNames = true;
    bool m_validateTableNames = true;
};

