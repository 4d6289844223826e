// designer/ppIniStorage.h
#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <memory>

namespace vcl {
class CustomIniFile;
}
class TppIniStorage;

// Where the designer and its dialogs keep their settings (window places, grid options, fonts,
// recent reports, toolbar layout ...): typed values under named sections and keys, in an ini file
// (the default) or in the per-user registry. Which of the two is a plug-in choice, global to the
// program: the designer component sets it before its window reads its preferences. Every user asks
// TppIniStoragePlugIn::CreateInstance for a storage object, reads or writes one batch and frees
// it, so each batch opens the file (or the registry key) afresh.

/// A storage class as the registry keeps it: its type name, the storage name it uses when none is
/// set, and its virtual constructor.
struct TppIniStorageClass
{
    QString (*TypeName)();
    QString (*DefaultStorageName)();
    std::unique_ptr<TppIniStorage> (*Create)(const QString &aStorageName);
};

/// Settings under sections and keys. A missing section, key or file reads as the default given;
/// so does text that does not convert (an integer key holding "abc"). Booleans are stored as 1 or
/// 0 and any non-zero value reads as true; floats, dates and times as text in the locale's form.
/// Section and key names are compared without regard to case. A write that cannot be stored
/// raises the platform's EIniFileException naming the file.
class TppIniStorage
{
public:
    virtual ~TppIniStorage() = default;
    TppIniStorage(const TppIniStorage &) = delete;
    TppIniStorage &operator=(const TppIniStorage &) = delete;

    /// Removes the section with all its keys (users do so before rewriting a section whose keys
    /// may have gone, such as the recent-reports list).
    virtual void EraseSection(const QString &aSection) = 0;
    virtual bool ReadBool(const QString &aSection, const QString &aKey, bool aDefault) const = 0;
    virtual QDate ReadDate(const QString &aSection, const QString &aKey, const QDate &aDefault) const = 0;
    virtual QDateTime ReadDateTime(const QString &aSection, const QString &aKey, const QDateTime &aDefault) const = 0;
    virtual double ReadFloat(const QString &aSection, const QString &aKey, double aDefault) const = 0;
    virtual int ReadInteger(const QString &aSection, const QString &aKey, int aDefault) const = 0;
    virtual QString ReadString(const QString &aSection, const QString &aKey, const QString &aDefault) const = 0;
    virtual QTime ReadTime(const QString &aSection, const QString &aKey, const QTime &aDefault) const = 0;
    virtual void WriteBool(const QString &aSection, const QString &aKey, bool aValue) = 0;
    virtual void WriteDate(const QString &aSection, const QString &aKey, const QDate &aValue) = 0;
    virtual void WriteDateTime(const QString &aSection, const QString &aKey, const QDateTime &aValue) = 0;
    virtual void WriteFloat(const QString &aSection, const QString &aKey, double aValue) = 0;
    virtual void WriteInteger(const QString &aSection, const QString &aKey, int aValue) = 0;
    virtual void WriteString(const QString &aSection, const QString &aKey, const QString &aValue) = 0;
    virtual void WriteTime(const QString &aSection, const QString &aKey, const QTime &aValue) = 0;

    /// Holds the writes back from here until UpdateFile(), which stores them in one go: a window
    /// that saves all its settings when it closes changes the file once, not once per value.
    /// Writes still held when the storage is freed are dropped. A storage that stores nothing
    /// but at once has nothing to hold back.
    virtual void BeginUpdate() {}
    /// Stores the writes held back since BeginUpdate(); raises as a write does, and then none of
    /// them is stored.
    virtual void UpdateFile() {}

protected:
    TppIniStorage() = default;
};

/// A storage that hands every operation to a platform settings file it owns, made by
/// CreateIniFile from the storage name.
class TppCustomIniFileStorage : public TppIniStorage
{
public:
    ~TppCustomIniFileStorage() override;

    void EraseSection(const QString &aSection) override;
    bool ReadBool(const QString &aSection, const QString &aKey, bool aDefault) const override;
    QDate ReadDate(const QString &aSection, const QString &aKey, const QDate &aDefault) const override;
    QDateTime ReadDateTime(const QString &aSection, const QString &aKey, const QDateTime &aDefault) const override;
    double ReadFloat(const QString &aSection, const QString &aKey, double aDefault) const override;
    int ReadInteger(const QString &aSection, const QString &aKey, int aDefault) const override;
    QString ReadString(const QString &aSection, const QString &aKey, const QString &aDefault) const override;
    QTime ReadTime(const QString &aSection, const QString &aKey, const QTime &aDefault) const override;
    void WriteBool(const QString &aSection, const QString &aKey, bool aValue) override;
    void WriteDate(const QString &aSection, const QString &aKey, const QDate &aValue) override;
    void WriteDateTime(const QString &aSection, const QString &aKey, const QDateTime &aValue) override;
    void WriteFloat(const QString &aSection, const QString &aKey, double aValue) override;
    void WriteInteger(const QString &aSection, const QString &aKey, int aValue) override;
    void WriteString(const QString &aSection, const QString &aKey, const QString &aValue) override;
    void WriteTime(const QString &aSection, const QString &aKey, const QTime &aValue) override;
    void BeginUpdate() override;
    void UpdateFile() override;

    /// The settings file the operations go to.
    vcl::CustomIniFile &IniFile() const { return *m_iniFile; }
    /// Opens the settings file for the storage name; called once by the class's constructor
    /// function (TppIniStorageClass::Create), after the object exists, so that the override runs.
    void Open(const QString &aStorageName);

protected:
    TppCustomIniFileStorage() = default;
    virtual std::unique_ptr<vcl::CustomIniFile> CreateIniFile(const QString &aStorageName) = 0;

private:
    std::unique_ptr<vcl::CustomIniFile> m_iniFile;
};

/// The ini file storage, type "IniFile". "($WINSYS)\" stands for the Windows folder and is cut
/// out wherever it stands (any case); a name left without a folder lives in vcl::configFolder(),
/// so the default "($WINSYS)\Folnex.ini" is Folnex.ini there.
class TppIniFile : public TppCustomIniFileStorage
{
public:
    static const TppIniStorageClass &ClassRef();
    static QString TypeName() { return QStringLiteral("IniFile"); }
    static QString DefaultStorageName() { return QStringLiteral("($WINSYS)\\Folnex.ini"); }

protected:
    std::unique_ptr<vcl::CustomIniFile> CreateIniFile(const QString &aStorageName) override;
};

/// The registry storage, type "Registry": the storage name is a key below the current user's part
/// of the registry ("Folnex" by default), sections are its subkeys and keys its named values. On
/// this system the registry is the per-user file of vcl::RegistryIniFile.
class TppRegistry : public TppCustomIniFileStorage
{
public:
    static const TppIniStorageClass &ClassRef();
    static QString TypeName() { return QStringLiteral("Registry"); }
    static QString DefaultStorageName() { return QStringLiteral("Folnex"); }

protected:
    std::unique_ptr<vcl::CustomIniFile> CreateIniFile(const QString &aStorageName) override;
};

/// The registry of storage classes, in registration order ("IniFile", then "Registry").
class TppIniStoragePlugIns
{
public:
    /// Appends the class; a second registration adds a second entry.
    static void Register(const TppIniStorageClass *aClass);
    /// Removes the class's first entry.
    static void UnRegister(const TppIniStorageClass *aClass);
    /// The first class whose type name equals aTypeName ignoring case; null when none.
    static const TppIniStorageClass *GetPlugInClass(const QString &aTypeName);
};

/// The storage in force: its class (TppIniFile unless chosen otherwise) and its storage name.
class TppIniStoragePlugIn
{
public:
    /// Makes the class current.
    static void Register(const TppIniStorageClass *aClass);
    /// Sets the current storage name, unchecked.
    static void SetStorageName(const QString &aName);
    static QString StorageName();
    static const TppIniStorageClass *GetPlugInClass();
    /// A new storage object of the current class on the current name; the caller owns it.
    static std::unique_ptr<TppIniStorage> CreateInstance();
};

/// Unit start-up: the registry with TppIniFile and TppRegistry, TppIniFile current on
/// "($WINSYS)\Folnex.ini". Shut-down empties the registry and clears the storage name.
void ppIniStorageInitialize();
void ppIniStorageFinalize();
