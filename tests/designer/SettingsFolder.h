// tests/designer/SettingsFolder.h
// The designer's settings in a folder of the test's own: the configuration folder and the ini
// storage class (and its name) are put back as they were when the test ends.
#pragma once

#include "designer/ppIniStorage.h"
#include "platform/vcl/ConfigFolder.h"

#include <QTemporaryDir>
#include <memory>

namespace dsgtest {

class SettingsFolder
{
public:
    SettingsFolder()
        : m_previousFolder(vcl::configFolder()), m_previousStorage(TppIniStoragePlugIn::GetPlugInClass()),
          m_previousStorageName(TppIniStoragePlugIn::StorageName())
    {
        vcl::setConfigFolder(m_dir.path());
    }
    ~SettingsFolder()
    {
        TppIniStoragePlugIn::Register(m_previousStorage);
        TppIniStoragePlugIn::SetStorageName(m_previousStorageName);
        vcl::setConfigFolder(m_previousFolder);
    }
    SettingsFolder(const SettingsFolder &) = delete;
    SettingsFolder &operator=(const SettingsFolder &) = delete;

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &aName) const { return m_dir.filePath(aName); }
    std::unique_ptr<TppIniStorage> storage() const { return TppIniStoragePlugIn::CreateInstance(); }

private:
    QTemporaryDir m_dir;
    QString m_previousFolder;
    const TppIniStorageClass *m_previousStorage = nullptr;
    QString m_previousStorageName;
};

} // namespace dsgtest
