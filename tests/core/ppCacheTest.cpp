// tests/core/ppCacheTest.cpp
// The page-state cache: where records lie, saving out of order, restoring pages that were never
// stored, discarding, clearing, and the move to temporary files when writing fails.
#include "core/ppCache.h"

#include "core/ppTypes.h"
#include "core/ppUtils.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Streams.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cstring>

namespace {

FOLIONEX_PRINT_CASES_BY_NAME

/// Writes that fail on purpose, as on a full disk: after n more good writes to memory (or to
/// files) the next one fails; -1 never fails.
struct FailPlan
{
    int memoryOkWrites = -1;
    int fileOkWrites = -1;
};
FailPlan g_fail;

bool failNow(int &okWrites)
{
    if (okWrites < 0)
        return false;
    if (okWrites-- == 0)
        return true;
    return false;
}

class FailingMemoryStream : public vcl::MemoryStream
{
public:
    qint64 write(const void *buffer, qint64 count) override
    {
        if (failNow(g_fail.memoryOkWrites))
            return 0;
        return vcl::MemoryStream::write(buffer, count);
    }
};

class FailingFileStream : public vcl::FileStream
{
public:
    explicit FailingFileStream(const QString &name) : vcl::FileStream(name, fmCreate) {}
    qint64 write(const void *buffer, qint64 count) override
    {
        if (failNow(g_fail.fileOkWrites))
            return 0;
        return vcl::FileStream::write(buffer, count);
    }
};

class TTestCacheManager : public TppCacheManager
{
    VCL_CLASS(TTestCacheManager, TppCacheManager)
protected:
    std::unique_ptr<vcl::Stream> NewMemoryStream() override { return std::make_unique<FailingMemoryStream>(); }
    std::unique_ptr<vcl::Stream> NewFileStream(const QString &name) override
    {
        return std::make_unique<FailingFileStream>(name);
    }
};
VCL_DEFINE_CLASS(TTestCacheManager)

/// An object whose state is one number, kept in a record of the given size (the number in the
/// first four bytes, the rest filled with its low byte).
class TTestCacheable : public TppCacheable
{
    VCL_CLASS(TTestCacheable, TppCacheable)
public:
    void setRecordSize(int size) { SetCacheRecordSize(size); }
    void SaveToCache(int aPageNo) override
    {
        QByteArray rec(CacheRecordSize(), char(value));
        std::memcpy(rec.data(), &value, sizeof value);
        WriteCacheRecord(aPageNo, rec.constData());
    }
    void RestoreFromCache(int aPageNo) override
    {
        QByteArray rec(CacheRecordSize(), '\0');
        std::memcpy(rec.data(), &value, sizeof value);
        ReadCacheRecord(aPageNo, rec.data());
        std::memcpy(&value, rec.constData(), sizeof value);
    }
    void ResetCache(int aPageNo) override { resets << aPageNo; }
    int32_t value = 0;
    QList<int> resets;
};
VCL_DEFINE_CLASS(TTestCacheable)

/// The report as the cache sees it.
class TTestReport : public vcl::Component, public TppCacheOwner
{
    VCL_CLASS(TTestReport, vcl::Component)
public:
    void AddCacheManager(TppCacheManager *m) override { managers.append(m); }
    void RemoveCacheManager(TppCacheManager *m) override { managers.removeAll(m); }
    void GetCacheables(const std::function<void(TppCacheable *)> &proc) override
    {
        for (TppCacheable *c : std::as_const(cacheables))
            proc(c);
    }
    void CancelPageRequest() override { ++cancels; }
    QList<TppCacheManager *> managers;
    QList<TppCacheable *> cacheables;
    int cancels = 0;
};
VCL_DEFINE_CLASS(TTestReport)

constexpr int kSentinel = -777;

class CacheFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tempDir.isValid());
        // The manager takes the system's temporary folder when it is made; point it at one of
        // our own to see which files it leaves behind.
        oldTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(tempDir.path()));
        g_fail = {};
        report = vcl::make<TTestReport>();
        manager = vcl::make<TTestCacheManager>(report);
    }
    void TearDown() override
    {
        report->free();
        g_fail = {};
        if (oldTmp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", oldTmp);
    }
    TTestCacheable *object(int recordSize)
    {
        auto *c = vcl::make<TTestCacheable>(report);
        c->setRecordSize(recordSize);
        return c;
    }
    QList<TppCacheable *> objects(int count, int recordSize)
    {
        QList<TppCacheable *> list;
        for (int i = 0; i < count; ++i)
            list << object(recordSize);
        return list;
    }
    static TTestCacheable *as(TppCacheable *c) { return static_cast<TTestCacheable *>(c); }
    /// Saves page `page` with object i holding page x 100 + i.
    void savePage(const QList<TppCacheable *> &list, int page)
    {
        for (int i = 0; i < list.size(); ++i)
            as(list[i])->value = page * 100 + i;
        manager->SavePage(page);
    }
    /// Restores `page` into objects that hold the sentinel; returns their values.
    QList<int> restorePage(const QList<TppCacheable *> &list, int page)
    {
        for (TppCacheable *c : list)
            as(c)->value = kSentinel;
        manager->RestorePage(page);
        QList<int> values;
        for (TppCacheable *c : list)
            values << as(c)->value;
        return values;
    }
    static QList<int> expected(int count, int page)
    {
        QList<int> values;
        for (int i = 0; i < count; ++i)
            values << page * 100 + i;
        return values;
    }
    QStringList filesLeft() const { return QDir(tempDir.path()).entryList(QDir::Files); }

    QTemporaryDir tempDir;
    QByteArray oldTmp;
    TTestReport *report = nullptr;
    TppCacheManager *manager = nullptr;
};

// ---- placement -----------------------------------------------------------------------------------

TEST_F(CacheFixture, ObjectsOfOneRecordSizeShareAStreamBySlot)
{
    TTestCacheable *a = object(20);
    TTestCacheable *e = object(68);
    TTestCacheable *b = object(20);
    TTestCacheable *c = object(20);
    manager->RegisterCacheables({a, e, b, c});

    EXPECT_EQ(a->CacheStream(), b->CacheStream());
    EXPECT_EQ(a->CacheStream(), c->CacheStream());
    EXPECT_NE(a->CacheStream(), e->CacheStream());
    EXPECT_EQ(QList<int>({a->CachePosition(), b->CachePosition(), c->CachePosition(), e->CachePosition()}),
              QList<int>({0, 1, 2, 0}));
    EXPECT_EQ(QList<int>({a->CacheCount(), b->CacheCount(), c->CacheCount(), e->CacheCount()}),
              QList<int>({3, 3, 3, 1}));
    EXPECT_EQ(b->CacheRecordOffset(2), 140);

    for (int page = 0; page <= 2; ++page) {
        b->value = 1000 + page;
        manager->SavePage(page);
    }
    const auto *stream = dynamic_cast<const vcl::MemoryStream *>(b->CacheStream());
    ASSERT_TRUE(stream);
    int32_t stored = 0;
    std::memcpy(&stored, stream->bytes().constData() + 140, sizeof stored);
    EXPECT_EQ(stored, 1002);
    EXPECT_EQ(e->CacheStream()->size(), 3 * 68);
}

TEST_F(CacheFixture, OffsetsOfLongReportsPass2GB)
{
    TTestCacheable *c = object(68);
    c->SetCacheCount(2000);
    c->SetCachePosition(1999);
    EXPECT_EQ(c->CacheRecordOffset(60000), qint64(68) * (qint64(60000) * 2000 + 1999));
}

TEST_F(CacheFixture, OwnerListsItsManagerWhileItLives)
{
    EXPECT_EQ(report->managers, QList<TppCacheManager *>{manager});
    TTestCacheable *a = object(20);
    TTestCacheable *b = object(24);
    report->cacheables = {a, b, a};
    manager->Reset();
    EXPECT_EQ(manager->CacheableCount(), 2);
    manager->free();
    manager = nullptr;
    EXPECT_TRUE(report->managers.isEmpty());
    EXPECT_EQ(a->CacheStream(), nullptr);
    EXPECT_EQ(a->GetNotifyLinkCount(), 0);
}

// ---- saving and restoring ------------------------------------------------------------------------

struct RestoreCase
{
    const char *name;
    std::vector<int> saved; // in save order
    int restored;
    bool found; // false: the objects keep what they held
    int lastCachedPage;
};
void PrintTo(const RestoreCase &c, std::ostream *os) { *os << c.name; }

const RestoreCase kRestores[] = {
    {"SavedPage", {0, 1, 2}, 1, true, 2},
    {"OutOfOrderSaveKeepsTheLastPage", {0, 1, 7, 5}, 5, true, 7},
    {"LaterPageAfterAnEarlierOne", {0, 1, 7, 5}, 7, true, 7},
    {"PageRightAfterTheLastStored", {0, 1, 2}, 3, false, 2},
    {"PageFarBeyondTheLastStored", {0, 1, 2}, 40, false, 2},
    {"NothingStoredYet", {}, 0, false, -1},
};

class RestorePage : public CacheFixture, public ::testing::WithParamInterface<RestoreCase> {};

TEST_P(RestorePage, ReadsWhatWasSavedAndNothingElse)
{
    const QList<TppCacheable *> list = objects(3, 20);
    manager->RegisterCacheables(list);
    for (int page : GetParam().saved)
        savePage(list, page);
    EXPECT_EQ(manager->LastCachedPage(), GetParam().lastCachedPage);
    const QList<int> sentinels(3, kSentinel);
    EXPECT_EQ(restorePage(list, GetParam().restored),
              GetParam().found ? expected(3, GetParam().restored) : sentinels);
}

INSTANTIATE_TEST_SUITE_P(Cache, RestorePage, ::testing::ValuesIn(kRestores),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(CacheFixture, SavingPastTheEndAfterARestoreOverwritesNoOtherPage)
{
    const QList<TppCacheable *> list = objects(3, 20);
    manager->RegisterCacheables(list);
    savePage(list, 0);
    savePage(list, 1);
    restorePage(list, 0); // leaves the stream positioned inside page 0
    savePage(list, 3);    // page 2 is skipped
    EXPECT_EQ(restorePage(list, 0), expected(3, 0));
    EXPECT_EQ(restorePage(list, 1), expected(3, 1));
    EXPECT_EQ(restorePage(list, 3), expected(3, 3));
    EXPECT_EQ(list[0]->CacheStream()->size(), 4 * 3 * 20);
}

TEST_F(CacheFixture, RecordsPastTheMemoryLimitMoveToFilesAndStayWhole)
{
    // A long report: its page states do not stay in memory once they pass the limit.
    const QList<TppCacheable *> list = objects(3, 20);
    manager->SetMemoryLimit(3 * 3 * 20); // three pages
    manager->RegisterCacheables(list);
    for (int page = 0; page < 3; ++page)
        savePage(list, page);
    EXPECT_FALSE(manager->UsesFiles());
    savePage(list, 3);
    EXPECT_TRUE(manager->UsesFiles());
    EXPECT_EQ(filesLeft().size(), 1);
    for (int page = 4; page < 8; ++page)
        savePage(list, page);
    for (int page = 0; page < 8; ++page)
        EXPECT_EQ(restorePage(list, page), expected(3, page)) << page;
    EXPECT_EQ(report->cancels, 0);
}

TEST_F(CacheFixture, ObjectDestroyedWhileRegisteredLeavesTheOthersOnTheirRecords)
{
    QList<TppCacheable *> list = objects(3, 20);
    manager->RegisterCacheables(list);
    savePage(list, 0);
    list[1]->free();
    list.removeAt(1);
    EXPECT_EQ(manager->CacheableCount(), 2);
    EXPECT_EQ(restorePage(list, 0), QList<int>({0, 2}));
    savePage(list, 1);
    EXPECT_EQ(restorePage(list, 1), QList<int>({100, 101}));
}

// ---- discarding and clearing ---------------------------------------------------------------------

TEST_F(CacheFixture, DiscardCutsTheStreamsAndResetsTheObjects)
{
    const QList<TppCacheable *> list = objects(3, 20);
    manager->RegisterCacheables(list);
    for (int page = 0; page <= 5; ++page)
        savePage(list, page);
    manager->DiscardFrom(4);
    EXPECT_EQ(list[0]->CacheStream()->size(), 240);
    EXPECT_EQ(manager->LastCachedPage(), 3);
    for (TppCacheable *c : list) {
        EXPECT_EQ(as(c)->resets, QList<int>{4});
        EXPECT_EQ(c->CachePageCount(), 3);
    }
    EXPECT_EQ(restorePage(list, 3), expected(3, 3));
    EXPECT_EQ(restorePage(list, 4), QList<int>(3, kSentinel));

    // Without ResetOnDiscard the objects are left alone; the pages go all the same.
    manager->SetResetOnDiscard(false);
    manager->DiscardFrom(2);
    EXPECT_EQ(as(list[0])->resets, QList<int>{4});
    EXPECT_EQ(list[0]->CacheStream()->size(), 120);
    // Discarding from beyond the stored pages stores nothing new.
    manager->DiscardFrom(9);
    EXPECT_EQ(manager->LastCachedPage(), 1);
    EXPECT_EQ(list[0]->CacheStream()->size(), 120);
}

TEST_F(CacheFixture, DiscardOnAnEmptyCacheDoesNothing)
{
    const QList<TppCacheable *> list = objects(2, 20);
    manager->RegisterCacheables(list);
    manager->DiscardFrom(0);
    EXPECT_EQ(manager->LastCachedPage(), -1);
    EXPECT_TRUE(as(list[0])->resets.isEmpty());
    EXPECT_EQ(list[0]->CachePageCount(), -1);
}

TEST_F(CacheFixture, ClearResetsAndUnregistersEveryObject)
{
    const QList<TppCacheable *> list = objects(2, 20);
    manager->RegisterCacheables(list);
    savePage(list, 0);
    as(list[0])->resets.clear();
    manager->Clear();
    EXPECT_EQ(manager->CacheableCount(), 0);
    EXPECT_EQ(manager->LastCachedPage(), -1);
    EXPECT_EQ(as(list[0])->resets, QList<int>{0});
    EXPECT_EQ(list[0]->CachePageCount(), -1);
    EXPECT_EQ(list[0]->CacheStream(), nullptr);
    EXPECT_EQ(list[0]->GetNotifyLinkCount(), 0);
    EXPECT_FALSE(manager->UsesFiles());
}

// ---- write failures ------------------------------------------------------------------------------

struct FailureCase
{
    const char *name;
    int memoryOkWrites;
    int fileOkWrites; // the move copies each of the two streams with one write
    bool stops;       // EPrintError 284 and the page request cancelled
    int files;
};
void PrintTo(const FailureCase &c, std::ostream *os) { *os << c.name; }

const FailureCase kFailures[] = {
    {"FirstFailureMovesToFiles", 0, -1, false, 2},
    {"RetryInTheFileFailsToo", 0, 2, true, 2},
    {"MoveToFilesFails", 0, 0, true, 1},
};

class WriteFailure : public CacheFixture, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(WriteFailure, MovesToTemporaryFilesOrStopsTheRun)
{
    const QList<TppCacheable *> list = objects(3, 20);
    TTestCacheable *big = object(68);
    manager->RegisterCacheables(list + QList<TppCacheable *>{big});
    savePage(list, 0);
    savePage(list, 1);

    g_fail.memoryOkWrites = GetParam().memoryOkWrites;
    g_fail.fileOkWrites = GetParam().fileOkWrites;
    if (GetParam().stops) {
        try {
            savePage(list, 2);
            ADD_FAILURE() << "a failed write was taken for stored";
        } catch (const EPrintError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("没有足够的磁盘空间打印报表"));
        }
        EXPECT_EQ(report->cancels, 1);
    } else {
        savePage(list, 2);
        EXPECT_EQ(report->cancels, 0);
    }

    // The records moved to files in the temporary folder, one per record size (as far as the move
    // got), and the pages stored before the failure are still there.
    EXPECT_TRUE(manager->UsesFiles());
    EXPECT_EQ(manager->TempFileNames().size(), GetParam().files);
    for (const QString &name : manager->TempFileNames()) {
        EXPECT_TRUE(QFileInfo(name).fileName().startsWith("cch")) << name.toStdString();
        EXPECT_EQ(QFileInfo(name).absolutePath(), QFileInfo(tempDir.path()).absoluteFilePath());
    }
    EXPECT_EQ(filesLeft().size(), GetParam().files);
    EXPECT_EQ(restorePage(list, 0), expected(3, 0));
    EXPECT_EQ(restorePage(list, 1), expected(3, 1));
    if (!GetParam().stops) {
        EXPECT_EQ(restorePage(list, 2), expected(3, 2));
    }

    manager->free();
    manager = nullptr;
    EXPECT_TRUE(filesLeft().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cache, WriteFailure, ::testing::ValuesIn(kFailures),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(CacheFixture, FailureAfterTheMoveStopsTheRun)
{
    const QList<TppCacheable *> list = objects(2, 20);
    manager->RegisterCacheables(list);
    g_fail.memoryOkWrites = 0;
    savePage(list, 0);
    ASSERT_TRUE(manager->UsesFiles());
    g_fail.fileOkWrites = 0;
    EXPECT_THROW(savePage(list, 1), EPrintError);
    EXPECT_EQ(report->cancels, 1);
}

TEST_F(CacheFixture, ClearInFileModeDeletesTheFilesAndStaysInFiles)
{
    const QList<TppCacheable *> list = objects(2, 20);
    manager->RegisterCacheables(list);
    g_fail.memoryOkWrites = 0;
    savePage(list, 0);
    ASSERT_EQ(filesLeft().size(), 1);
    const QString first = manager->TempFileNames().value(0);

    manager->Clear();
    EXPECT_TRUE(filesLeft().isEmpty());
    EXPECT_TRUE(manager->TempFileNames().isEmpty());
    EXPECT_TRUE(manager->UsesFiles());

    manager->RegisterCacheables(list);
    EXPECT_EQ(manager->TempFileNames().size(), 1);
    EXPECT_EQ(filesLeft().size(), 1);
    savePage(list, 0);
    EXPECT_EQ(restorePage(list, 0), expected(2, 0));
    EXPECT_EQ(dynamic_cast<vcl::MemoryStream *>(list[0]->CacheStream()), nullptr);

    // The report frees its manager with itself; no file is left behind.
    report->free();
    report = vcl::make<TTestReport>();
    manager = nullptr;
    EXPECT_TRUE(filesLeft().isEmpty());
    EXPECT_FALSE(QFile::exists(first));
}

} // namespace

// ---- texts beside the records ------------------------------------------------------------------

namespace {
/// An object whose state is a text of any length (the string value of a variable).
class TTextCacheable : public TppCacheable
{
    VCL_CLASS(TTextCacheable, TppCacheable)
public:
    void create(vcl::Component *aOwner) override
    {
        inherited::create(aOwner);
        SetCacheRecordSize(1);
    }
    void SaveToCache(int aPageNo) override
    {
        const char mark = 1;
        WriteCacheRecord(aPageNo, &mark);
        WriteCacheTexts(aPageNo, {text});
    }
    void RestoreFromCache(int aPageNo) override { text = ReadCacheTexts(aPageNo).value(0); }
    QString text;
};
VCL_DEFINE_CLASS(TTextCacheable)
} // namespace

TEST_F(CacheFixture, TextsComeBackWithTheirPageAndGoWithIt)
{
    auto *c = vcl::make<TTextCacheable>(report);
    manager->RegisterCacheables({c});
    for (int page = 0; page < 4; ++page) {
        c->text = QStringLiteral("合计 %1").arg(page);
        manager->SavePage(page);
    }
    manager->RestorePage(1);
    EXPECT_EQ(c->text, QStringLiteral("合计 1"));
    manager->RestorePage(1); // a page generated again twice
    EXPECT_EQ(c->text, QStringLiteral("合计 1"));
    manager->DiscardFrom(2);
    manager->RestorePage(3);
    EXPECT_EQ(c->text, QString());
    manager->RestorePage(0);
    EXPECT_EQ(c->text, QStringLiteral("合计 0"));
}

TEST_F(CacheFixture, TextsComeBackAfterTheRecordsMoveToFiles)
{
    // A long report: the records move to temporary files while pages are saved; the texts saved
    // beside the earlier pages still belong to them.
    auto *c = vcl::make<TTextCacheable>(report);
    manager->SetMemoryLimit(3); // three pages of one-byte records
    manager->RegisterCacheables({c});
    for (int page = 0; page < 6; ++page) {
        c->text = QStringLiteral("合计 %1").arg(page);
        manager->SavePage(page);
    }
    ASSERT_TRUE(manager->UsesFiles());
    for (int page = 0; page < 6; ++page) {
        manager->RestorePage(page);
        EXPECT_EQ(c->text, QStringLiteral("合计 %1").arg(page)) << page;
    }
}

TEST_F(CacheFixture, ASecondCacheOfTheSameObjectKeepsItsOwnTexts)
{
    auto *c = vcl::make<TTextCacheable>(report);
    manager->RegisterCacheables({c});
    c->text = QStringLiteral("report page 0");
    manager->SavePage(0);
    // A group kept together holds its own snapshot, also as page 0.
    auto *snapshot = vcl::make<TppCacheManager>();
    snapshot->RegisterCacheables({c});
    c->text = QStringLiteral("group start");
    snapshot->SavePage(0);
    manager->RestorePage(0);
    EXPECT_EQ(c->text, QStringLiteral("report page 0"));
    snapshot->RestorePage(0);
    EXPECT_EQ(c->text, QStringLiteral("group start"));
    snapshot->free();
    manager->RestorePage(0);
    EXPECT_EQ(c->text, QStringLiteral("report page 0"));
}

// ---- byte strings beside the records ---------------------------------------------------------------------

namespace {

/// Whether the store moves to its file: below, at and above the memory limit.
struct StoreCase
{
    const char *name;
    qint64 limit;
    bool inFile;
};
const StoreCase kStoreCases[] = {
    {"StaysInMemoryBelowTheLimit", 1 << 20, false},
    {"StaysInMemoryAtTheLimit", 3 * 4, false},
    {"MovesToAFileAboveTheLimit", 3 * 4 - 1, true},
};
class CacheDataStore : public ::testing::TestWithParam<StoreCase> {};

TEST_P(CacheDataStore, KeepsEveryStringWholeAndReusesTheIdsOfDroppedOnes)
{
    TppCacheDataStore store;
    store.SetMemoryLimit(GetParam().limit);
    // Three strings of four bytes, two of them for tag 1.
    const quint32 a = store.Add(QByteArray("aaaa"), 1);
    const quint32 b = store.Add(QByteArray("bbbb"), 2);
    const quint32 c = store.Add(QByteArray("cccc"), 1);
    EXPECT_EQ(store.UsesFile(), GetParam().inFile);
    EXPECT_EQ(store.Count(), 3);
    EXPECT_EQ(store.Get(a), QByteArray("aaaa"));
    EXPECT_EQ(store.Get(b), QByteArray("bbbb"));
    EXPECT_EQ(store.Get(c), QByteArray("cccc"));
    EXPECT_EQ(store.Tag(b), 2u);

    store.Drop(b);
    EXPECT_TRUE(store.Get(b).isEmpty());
    EXPECT_EQ(store.Tag(b), 0u);
    // The id comes back for the next string; the others are untouched, even read again.
    EXPECT_EQ(store.Add(QByteArray("dd"), 2), b);
    EXPECT_EQ(store.Get(b), QByteArray("dd"));
    EXPECT_EQ(store.Get(a), QByteArray("aaaa"));

    store.DropTagged(1);
    EXPECT_EQ(store.Count(), 1);
    EXPECT_TRUE(store.Get(a).isEmpty());
    EXPECT_TRUE(store.Get(c).isEmpty());
    EXPECT_EQ(store.Get(b), QByteArray("dd"));
    // Ids never given read as nothing.
    EXPECT_TRUE(store.Get(0).isEmpty());
    EXPECT_TRUE(store.Get(99).isEmpty());
    EXPECT_EQ(store.Tag(99), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cache, CacheDataStore, ::testing::ValuesIn(kStoreCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(CacheDataStoreFile, ClearDeletesTheTemporaryFile)
{
    // A temporary folder of its own: test programs running beside this one make and delete page
    // cache files in the shared one.
    const QTemporaryDir own;
    ASSERT_TRUE(own.isValid());
    const bool hadTmpDir = qEnvironmentVariableIsSet("TMPDIR");
    const QByteArray tmpDir = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(own.path()));
    const auto restoreTmpDir = qScopeGuard([&] {
        if (hadTmpDir)
            qputenv("TMPDIR", tmpDir);
        else
            qunsetenv("TMPDIR");
    });
    const QDir temp(ppGetTempPath());
    ASSERT_EQ(temp.absolutePath(), QDir(own.path()).absolutePath());
    const QStringList before = temp.entryList({QStringLiteral("cch*")}, QDir::Files);
    {
        TppCacheDataStore store;
        store.SetMemoryLimit(0);
        store.Add(QByteArray("row"), 1);
        ASSERT_TRUE(store.UsesFile());
        EXPECT_GT(temp.entryList({QStringLiteral("cch*")}, QDir::Files).size(), before.size());
        store.Clear();
        EXPECT_FALSE(store.UsesFile());
        EXPECT_EQ(store.Count(), 0);
        EXPECT_EQ(temp.entryList({QStringLiteral("cch*")}, QDir::Files), before);
        // Usable again after Clear, and its destruction deletes the new file.
        store.Add(QByteArray("again"), 1);
        EXPECT_TRUE(store.UsesFile());
    }
    EXPECT_EQ(temp.entryList({QStringLiteral("cch*")}, QDir::Files), before);
}

} // namespace
