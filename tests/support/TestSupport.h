// tests/support/TestSupport.h
#pragma once
#include "platform/vcl/Printers.h"

class TppCustomReport;
class TppDBPipeline;
class TppProducer;
namespace vcl {
class Component;
namespace db {
class SqlConnection;
}
} // namespace vcl

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <ostream>
#include <concepts>

namespace testsupport {
/// Absolute path of a file under tests/data.
QString dataPath(const QString &relative);
/// The bytes of a file under tests/data; an empty array (and a test failure) when it is missing.
QByteArray readData(const QString &relative);
/// Folder of the built programs (build/bin).
QString binDir();
/// The data link initialization string of the throw-away PostgreSQL server that ./test.sh starts
/// (from FOLIONEX_TEST_PG), or "" when there is none.
QString postgresInitString();
/// The library of the PostgreSQL ODBC driver, or "" when it is not installed. Named by its library
/// a driver needs no registration, and this one's errors name the server as it received it: it
/// stands in for the drivers of other servers in the tests of what the driver manager receives.
QString postgresOdbcDriver();
/// The fake printer "Office" with one paper, A4 (code 9), at aDpi dots per inch.
vcl::FakePrinterBackend::Printer officePrinter(int aDpi = 600);
/// Makes a fake backend with `printers` (the one named `defaultName` the default) the printer
/// backend and refreshes the shared printer list; answers the backend, which the list owns.
vcl::FakePrinterBackend *installPrinters(const QList<vcl::FakePrinterBackend::Printer> &printers,
                                         const QString &defaultName);
/// An SQLite connection, owned by aOwner and open, on a copy of the bundled sample database
/// (folnex.db) in aFolder, which the test may change; null (and a test failure) when the copy fails.
vcl::db::SqlConnection *openSampleCopy(vcl::Component *aOwner, const QString &aFolder);
/// A pipeline named aName over aSql on aConnection, its query and data source owned by aOwner; not
/// opened.
TppDBPipeline *makePipeline(vcl::Component *aOwner, vcl::db::SqlConnection *aConnection, const QString &aName,
                            const QString &aSql);
/// What a program (pdfinfo, pdftotext ...) writes to its standard output, run to its end; a test
/// failure when it does not end within a minute.
QString runTool(const QString &aProgram, const QStringList &aArguments);
/// Prints aReport to aFile through a printer device of its own on the printer its setup names (of
/// the installed printer backend), as a print without the dialogs does; the device goes whatever
/// happens.
void printToFile(TppProducer *aReport, const QString &aFile);
/// Gives aReport's page the size and one margin on every side (thousandths of a millimetre), as
/// the engine tests lay their small pages out.
void setPage(TppProducer *aReport, int aMMWidth, int aMMHeight, int aMMMargin);
/// Serves a request for every page of aReport, as the preview asks for them; a run that has not
/// ended after ten seconds is cancelled and the call answers false, so that a test fails rather
/// than hangs. An error of the run passes on.
bool requestAllPages(TppCustomReport *aReport);
/// Prints aReport as printToFile does, on the PDF printer (the printer backend while it prints,
/// the report's page kept as it was set), and answers the text of each printed page as
/// pdftotext -layout reads it; a test failure when the print stops with an error.
QStringList printedPdfPages(TppProducer *aReport);

/// A small disk of its own (a tmpfs) mounted on aFolder, an existing folder, while it lives, so
/// that a test can fill it: what the program does when the disk is full. Mounting takes root;
/// without it isMounted() is false and the test skips.
class TinyDisk
{
public:
    explicit TinyDisk(const QString &aFolder, int aKiB = 256);
    ~TinyDisk();
    TinyDisk(const TinyDisk &) = delete;
    TinyDisk &operator=(const TinyDisk &) = delete;
    bool isMounted() const { return m_mounted; }
    /// Fills the disk with the file ".filler" until aFreeKiB are left (in whole 4 KiB pages).
    void fill(int aFreeKiB);

private:
    QString m_folder;
    bool m_mounted = false;
};

/// A settings file written on a TinyDisk that is (nearly) full: the keys its one section holds
/// before, the room left on the disk, and the end of the refusal after the file's name ("%1" is
/// the file). A file larger than the writer's buffer fails while it is written, a small one when
/// it is flushed.
struct SettingsFullDiskCase
{
    const char *name;
    int keys;
    int freeKiB;
    const char *why;
    /// The file before: section aSection with the keys key0, key1 ... each of 40 characters.
    QByteArray fileBefore(const char *aSection) const;
    /// The refusal as the user reads it, for the settings file aFile.
    QString refusal(const QString &aFile) const;
};
extern const SettingsFullDiskCase kSettingsFullDisks[3];
inline void PrintTo(const SettingsFullDiskCase &aCase, std::ostream *aStream) { *aStream << aCase.name; }
} // namespace testsupport

// Readable QString / QByteArray in GoogleTest failure messages.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QByteArray &b, std::ostream *os) { *os << "hex:" << b.toHex(' ').toStdString(); }

/// Put once inside a test file's anonymous namespace: every case struct there with a printable
/// `name` prints as that name, so that gtest and ctest name a failing case by its name instead of a
/// dump of its bytes.
#define FOLIONEX_PRINT_CASES_BY_NAME                                                               \
    template <class Case>                                                                          \
        requires requires(const Case &c, std::ostream &os) { os << c.name; }                       \
    void PrintTo(const Case &aCase, std::ostream *aStream)                                         \
    {                                                                                              \
        *aStream << aCase.name;                                                                    \
    }
