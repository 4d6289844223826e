// designer/ppIniStorage.cpp
#include "designer/ppIniStorage.h"
#include "platform/vcl/IniFiles.h"

#include <QList>

namespace {

// Passes typed settings calls on to a platform settings file and holds the program-wide choice of
// which kind of file that is. ppIniStorageInitialize fills the class list and sets the current
// class and name; CreateInstance then calls the current class's Create, which makes the object and
// opens it on the current name before the caller gets it. The list serves lookup by type name and
// is independent of the current class: choosing a class neither needs nor changes an entry there.
QList<const TppIniStorageClass *> *g_plugIns = nullptr;
const TppIniStorageClass *g_currentClass = nullptr;
// Kept apart from the class: making TppRegistry current leaves the name as it was, such as the ini
// file's default, until SetStorageName is called.
QString g_storageName;

// Fills the Create slot of a class record. The object is built first and opened second because
// Open reaches T's override of the virtual CreateIniFile, which a call from the base constructor
// could not.
template <class T>
std::unique_ptr<TppIniStorage> createStorage(const QString &aStorageName)
{
    auto storage = std::unique_ptr<T>(new T);
    // m_iniFile is null until this returns, and the reads and writes use it without a test.
    storage->Open(aStorageName);
    return storage;
}

} // namespace

// ---- TppCustomIniFileStorage

TppCustomIniFileStorage::~TppCustomIniFileStorage() = default;

// The new file object is made before the old one is destroyed, so if making it throws, a storage
// already open keeps the file it had.
void TppCustomIniFileStorage::Open(const QString &aStorageName) { m_iniFile = CreateIniFile(aStorageName); }

void TppCustomIniFileStorage::EraseSection(const QString &aSection) { m_iniFile->eraseSection(aSection); }

bool TppCustomIniFileStorage::ReadBool(const QString &aSection, const QString &aKey, bool aDefault) const
{
    return m_iniFile->readBool(aSection, aKey, aDefault);
}

QDate TppCustomIniFileStorage::ReadDate(const QString &aSection, const QString &aKey, const QDate &aDefault) const
{
    return m_iniFile->readDate(aSection, aKey, aDefault);
}

QDateTime TppCustomIniFileStorage::ReadDateTime(const QString &aSection, const QString &aKey, const QDateTime &aDefault) const
{
    return m_iniFile->readDateTime(aSection, aKey, aDefault);
}

double TppCustomIniFileStorage::ReadFloat(const QString &aSection, const QString &aKey, double aDefault) const
{
    return m_iniFile->readFloat(aSection, aKey, aDefault);
}

int TppCustomIniFileStorage::ReadInteger(const QString &aSection, const QString &aKey, int aDefault) const
{
    return m_iniFile->readInteger(aSection, aKey, aDefault);
}

QString TppCustomIniFileStorage::ReadString(const QString &aSection, const QString &aKey, const QString &aDefault) const
{
    return m_iniFile->readString(aSection, aKey, aDefault);
}

QTime TppCustomIniFileStorage::ReadTime(const QString &aSection, const QString &aKey, const QTime &aDefault) const
{
    return m_iniFile->readTime(aSection, aKey, aDefault);
}

void TppCustomIniFileStorage::WriteBool(const QString &aSection, const QString &aKey, bool aValue)
{
    m_iniFile->writeBool(aSection, aKey, aValue);
}

void TppCustomIniFileStorage::WriteDate(const QString &aSection, const QString &aKey, const QDate &aValue)
{
    m_iniFile->writeDate(aSection, aKey, aValue);
}

void TppCustomIniFileStorage::WriteDateTime(const QString &aSection, const QString &aKey, const QDateTime &aValue)
{
    m_iniFile->writeDateTime(aSection, aKey, aValue);
}

void TppCustomIniFileStorage::WriteFloat(const QString &aSection, const QString &aKey, double aValue)
{
    m_iniFile->writeFloat(aSection, aKey, aValue);
}

void TppCustomIniFileStorage::WriteInteger(const QString &aSection, const QString &aKey, int aValue)
{
    m_iniFile->writeInteger(aSection, aKey, aValue);
}

void TppCustomIniFileStorage::WriteString(const QString &aSection, const QString &aKey, const QString &aValue)
{
    m_iniFile->writeString(aSection, aKey, aValue);
}

void TppCustomIniFileStorage::WriteTime(const QString &aSection, const QString &aKey, const QTime &aValue)
{
    m_iniFile->writeTime(aSection, aKey, aValue);
}

void TppCustomIniFileStorage::BeginUpdate() { m_iniFile->beginUpdate(); }

void TppCustomIniFileStorage::UpdateFile() { m_iniFile->updateFile(); }

// ---- the two storages

const TppIniStorageClass &TppIniFile::ClassRef()
{
    // One record per class, at a fixed address until the program ends. UnRegister compares
    // addresses, so a copy of the record would not be found.
    static const TppIniStorageClass kClass{&TppIniFile::TypeName, &TppIniFile::DefaultStorageName,
                                           &createStorage<TppIniFile>};
    return kClass;
}

std::unique_ptr<vcl::CustomIniFile> TppIniFile::CreateIniFile(const QString &aStorageName)
{
    // The platform's ini file cuts "($WINSYS)\" out and puts a bare name into the settings folder.
    return std::make_unique<vcl::IniFile>(aStorageName);
}

const TppIniStorageClass &TppRegistry::ClassRef()
{
    static const TppIniStorageClass kClass{&TppRegistry::TypeName, &TppRegistry::DefaultStorageName,
                                           &createStorage<TppRegistry>};
    return kClass;
}

std::unique_ptr<vcl::CustomIniFile> TppRegistry::CreateIniFile(const QString &aStorageName)
{
    return std::make_unique<vcl::RegistryIniFile>(aStorageName);
}

// ---- the registry and the current storage

void TppIniStoragePlugIns::Register(const TppIniStorageClass *aClass)
{
    if (!g_plugIns)
        g_plugIns = new QList<const TppIniStorageClass *>;
    g_plugIns->append(aClass);
}

void TppIniStoragePlugIns::UnRegister(const TppIniStorageClass *aClass)
{
    if (g_plugIns)
        g_plugIns->removeOne(aClass);
}

const TppIniStorageClass *TppIniStoragePlugIns::GetPlugInClass(const QString &aTypeName)
{
    if (!g_plugIns)
        return nullptr;
    // Registration order decides between equal names; asking for "registry" finds TppRegistry.
    for (const TppIniStorageClass *storageClass : *g_plugIns)
        if (storageClass->TypeName().compare(aTypeName, Qt::CaseInsensitive) == 0)
            return storageClass;
    return nullptr;
}

// Neither adds the class to the list nor looks for it there. Null puts TppIniFile back in force
// through GetPlugInClass.
void TppIniStoragePlugIn::Register(const TppIniStorageClass *aClass) { g_currentClass = aClass; }

void TppIniStoragePlugIn::SetStorageName(const QString &aName) { g_storageName = aName; }

QString TppIniStoragePlugIn::StorageName() { return g_storageName; }

const TppIniStorageClass *TppIniStoragePlugIn::GetPlugInClass()
{
    return g_currentClass ? g_currentClass : &TppIniFile::ClassRef();
}

std::unique_ptr<TppIniStorage> TppIniStoragePlugIn::CreateInstance()
{
    return GetPlugInClass()->Create(g_storageName);
}

void ppIniStorageInitialize()
{
    g_currentClass = &TppIniFile::ClassRef();
    g_storageName = TppIniFile::DefaultStorageName();
    // Running start-up twice without the shut-down between would leave two entries for both
    // classes.
    TppIniStoragePlugIns::Register(&TppIniFile::ClassRef());
    TppIniStoragePlugIns::Register(&TppRegistry::ClassRef());
}

void ppIniStorageFinalize()
{
    TppIniStoragePlugIns::UnRegister(&TppIniFile::ClassRef());
    TppIniStoragePlugIns::UnRegister(&TppRegistry::ClassRef());
    // Frees the list alone, not the records, which are static. Entries that other code registered
    // and did not remove go with it.
    delete g_plugIns;
    g_plugIns = nullptr;
    g_currentClass = nullptr;
    g_storageName.clear();
}
