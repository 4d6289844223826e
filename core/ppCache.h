// core/ppCache.h
#pragma once
#include "core/ppRelatv.h"

#include <QList>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace vcl {
class Stream;
}
class TppCacheManager;

/// An object whose generation state changes from page to page (the engine, bands, groups,
/// printable components). It keeps that state in a fixed-size record per page, so that any page can
/// be generated again from the state at the end of the page before it.
///
/// The records of all objects of one record size share one stream of their manager: page after
/// page, and inside a page in slot order, the record of page P for slot S lying at byte
/// CacheRecordSize x (P x CacheCount + S). The manager sets the stream, slot, count and page count;
/// the object never owns the stream.
class TppCacheable : public TppRelative
{
    VCL_CLASS(TppCacheable, TppRelative)
public:
    /// Bytes of this object's state record; 0 stores nothing.
    int CacheRecordSize() const { return m_cacheRecordSize; }
    vcl::Stream *CacheStream() const { return m_cacheStream; }
    void SetCacheStream(vcl::Stream *aStream) { m_cacheStream = aStream; }
    /// This object's slot among the registered objects of its record size.
    int CachePosition() const { return m_cachePosition; }
    void SetCachePosition(int aPosition) { m_cachePosition = aPosition; }
    /// The number of slots of its record size.
    int CacheCount() const { return m_cacheCount; }
    void SetCacheCount(int aCount) { m_cacheCount = aCount; }
    /// The last page whose records are stored; -1 when none.
    int CachePageCount() const { return m_cachePageCount; }
    void SetCachePageCount(int aPageCount) { m_cachePageCount = aPageCount; }

    /// The pages from aPageNo on are being dropped, or the cache cleared (aPageNo 0).
    virtual void ResetCache(int aPageNo) {}
    /// Takes the state back from the record of aPageNo (through ReadCacheRecord).
    virtual void RestoreFromCache(int aPageNo) {}
    /// Stores the state as the record of aPageNo (through WriteCacheRecord).
    virtual void SaveToCache(int aPageNo) {}

    /// The byte offset of this object's record of aPageNo in its stream (64 bits: long reports with
    /// many components pass 2 GB).
    qint64 CacheRecordOffset(int aPageNo) const;
    /// Copies the record of aPageNo (CacheRecordSize bytes) into aRecord. A page whose record is not
    /// (wholly) in the stream is read as nothing: aRecord keeps what the caller put there.
    void ReadCacheRecord(int aPageNo, void *aRecord) const;
    /// Stores aRecord (CacheRecordSize bytes) as the record of aPageNo, at its own offset whatever
    /// was saved before; a gap before it is filled with zeros. When the write fails the object
    /// sends event 48 (its manager moves the cache to temporary files) and writes again; when that
    /// fails too it sends event 49 (its manager stops the run with EPrintError 284).
    void WriteCacheRecord(int aPageNo, const void *aRecord);

    /// Texts kept beside the fixed record of aPageNo in the same cache (the current string value of a
    /// variable or a calc): a text has no fixed size, so it cannot live in the record, and a page
    /// generated again from the cache must see it as it was. Written and read from SaveToCache and
    /// RestoreFromCache like the record; a page never saved reads as no texts.
    void WriteCacheTexts(int aPageNo, const QStringList &aTexts);
    QStringList ReadCacheTexts(int aPageNo) const;
    /// The manager drops the texts of the pages from aPageNo on, with their records.
    void DropCacheTexts(int aPageNo);
    /// The manager moved the records of aFrom to aTo (into a temporary file): the texts saved
    /// beside them follow, and so does whatever else a class keeps beside its records (by stream
    /// and page, as the texts are).
    virtual void MoveCacheTexts(const vcl::Stream *aFrom, const vcl::Stream *aTo);

protected:
    /// Set by each class's constructor body.
    void SetCacheRecordSize(int aSize) { m_cacheRecordSize = aSize; }

private:
    // By the stream of the manager that saved them (an object may be in the report's cache and in
    // a kept-together group's snapshot at once) and page.
    std::map<std::pair<const vcl::Stream *, int>, QStringList> m_cacheTexts;
    int m_cacheRecordSize = 0;
    vcl::Stream *m_cacheStream = nullptr;
    int m_cachePosition = 0;
    int m_cacheCount = 0;
    int m_cachePageCount = -1;
};

/// What a cacheable keeps beside its records, by the stream of the manager that saved it and page:
/// drops aStream's pages from aPageNo on.
template <typename Value>
void ppDropPagesOfStream(std::map<std::pair<const vcl::Stream *, int>, Value> &aKept, const vcl::Stream *aStream,
                         int aPageNo)
{
    for (auto it = aKept.begin(); it != aKept.end();)
        it = it->first.first == aStream && it->first.second >= aPageNo ? aKept.erase(it) : std::next(it);
}

/// The same, moved with the records of aFrom to aTo.
template <typename Value>
void ppMovePagesOfStream(std::map<std::pair<const vcl::Stream *, int>, Value> &aKept, const vcl::Stream *aFrom,
                         const vcl::Stream *aTo)
{
    for (auto it = aKept.begin(); it != aKept.end();) {
        if (it->first.first != aFrom) {
            ++it;
            continue;
        }
        aKept.insert_or_assign({aTo, it->first.second}, std::move(it->second));
        it = aKept.erase(it);
    }
}

/// What a page-state cache manager needs of the report it serves. The report implements it; a
/// manager whose owner does not is simply not listed anywhere and collects nothing on Reset.
class TppCacheOwner
{
public:
    virtual ~TppCacheOwner() = default;
    /// Lists the manager among the report's cache managers (it empties them when its data changes).
    virtual void AddCacheManager(TppCacheManager *aManager) = 0;
    virtual void RemoveCacheManager(TppCacheManager *aManager) = 0;
    /// Hands every cacheable object of the report to aProc: bands, their components, groups, the
    /// engine and the report's other child objects.
    virtual void GetCacheables(const std::function<void(TppCacheable *)> &aProc) = 0;
    /// The cache cannot store a page: cancels the page request the engine is serving, if any.
    virtual void CancelPageRequest() = 0;
};

/// Stores the page-state records of a set of cacheable objects: the report has one for its pages;
/// a group kept together and a region keep a private one holding a single snapshot (page 0).
///
/// Records live in memory streams, one per record size, until a write fails; then every stream
/// moves to a temporary file ("cch" in the system's temporary folder) and stays in files for the
/// manager's life. Clear and destruction delete the manager's temporary files. The owner (the
/// report) owns the manager as a component; the manager owns its streams, not the objects.
class TppCacheManager : public TppCommunicator
{
    VCL_CLASS(TppCacheManager, TppCommunicator)
public:
    /// Wants events 48 and 49, remembers the temporary folder and lists itself at its report.
    void create(vcl::Component *aOwner) override;
    /// Leaves its report's list and clears the cache (deleting its temporary files).
    void destroy() override;

    /// Clears the cache and registers the objects of aList (each once), giving streams and slots.
    void RegisterCacheables(const QList<TppCacheable *> &aList);
    /// Clears the cache and registers every cacheable object of the owner report.
    void Reset();
    /// Every registered object stores its record of aPageNo.
    void SavePage(int aPageNo);
    /// Every registered object takes its state from its record of aPageNo.
    void RestorePage(int aPageNo);
    /// Runs aProc with aObject pointed at its own records here; nothing when it is not registered
    /// here. An object belongs to every manager that registered it and is left pointed at the one
    /// that used it last: what rewrites its stored records outside a save or restore (a component
    /// freed while the report prints) goes through each manager holding them.
    void WithRecordsOf(TppCacheable *aObject, const std::function<void()> &aProc);
    /// Drops the pages from aPageNo on (resetting the objects first while ResetOnDiscard is on).
    void DiscardFrom(int aPageNo);
    /// Resets and unregisters every object, frees the streams and deletes the temporary files. The
    /// storage (memory or files) stays as it was.
    void Clear();

    int LastCachedPage() const { return m_lastCachedPage; }
    bool ResetOnDiscard() const { return m_resetOnDiscard; }
    void SetResetOnDiscard(bool aValue) { m_resetOnDiscard = aValue; }
    int CacheableCount() const { return int(m_cacheables.size()); }
    TppCacheable *Cacheable(int aIndex) const { return m_cacheables.value(aIndex); }
    /// True once the records have moved to temporary files.
    bool UsesFiles() const { return m_usesFiles; }
    /// Bytes of records kept in memory; once they pass it the records move to temporary files, so
    /// that a long report's page states do not grow the memory with its page count.
    static constexpr qint64 kDefaultMemoryLimit = 1 << 20;
    qint64 MemoryLimit() const { return m_memoryLimit; }
    void SetMemoryLimit(qint64 aBytes) { m_memoryLimit = aBytes; }
    /// The temporary files made since the last Clear.
    const QStringList &TempFileNames() const { return m_tempFileNames; }

    void Notify(TppCommunicator *aCommunicator, TppNotifyOperation aOperation) override;
    void EventNotify(TppCommunicator *aCommunicator, int aEventID, TraParamList *aParams) override;

protected:
    /// The stream for a record size while the cache is in memory.
    virtual std::unique_ptr<vcl::Stream> NewMemoryStream();
    /// The stream over a temporary file just made (it is replaced and written from the start).
    virtual std::unique_ptr<vcl::Stream> NewFileStream(const QString &aFileName);

private:
    struct SizeStream
    {
        int recordSize = 0;
        int highestSlot = 0;
        bool inFile = false;
        std::unique_ptr<vcl::Stream> stream;
    };

    void giveStreams();
    void repoint(int aIndex);
    void repointAll();
    SizeStream *findSize(int aRecordSize);
    std::unique_ptr<vcl::Stream> newTempFileStream();
    void switchToFiles();
    [[noreturn]] void diskFull();
    TppCacheOwner *cacheOwner() const;

    QList<TppCacheable *> m_cacheables;
    // The slot each registered object was given. A slot stays with its object for the manager's
    // life, so that an object destroyed while registered does not shift the others onto records
    // that are not theirs.
    QList<int> m_slots;
    std::vector<SizeStream> m_streams;
    QStringList m_tempFileNames;
    QString m_tempFolder;
    int m_lastCachedPage = -1;
    bool m_usesFiles = false;
    bool m_resetOnDiscard = true;
    qint64 m_memoryLimit = kDefaultMemoryLimit;
};

/// Byte strings of no fixed size that page-state records refer to by id (what finds the record a
/// page starts from). They stay in memory until they pass the memory limit, then move to a
/// temporary file ("cch" in the system's temporary folder), so that a long report's page states do
/// not grow the memory with its page count: what stays in memory is 16 bytes a string.
///
/// Each string carries a tag (never 0) naming whose it is; DropTagged forgets every string of a tag
/// at once (a pipeline that closed). A dropped id is given out again; its bytes are reclaimed only
/// by Clear. The temporary file is deleted by Clear and on destruction.
class TppCacheDataStore
{
public:
    TppCacheDataStore();
    ~TppCacheDataStore();
    TppCacheDataStore(const TppCacheDataStore &) = delete;
    TppCacheDataStore &operator=(const TppCacheDataStore &) = delete;

    /// Keeps aData under aTag (not 0) and answers its id (never 0). Raises EPrintError 284 when the
    /// temporary file cannot take it.
    quint32 Add(const QByteArray &aData, quint32 aTag);
    /// The bytes of aId; empty for an id that was dropped or never given.
    QByteArray Get(quint32 aId) const;
    /// The tag of aId; 0 for an id that was dropped or never given.
    quint32 Tag(quint32 aId) const;
    void Drop(quint32 aId);
    void DropTagged(quint32 aTag);
    /// Drops everything, reclaims the bytes and deletes the temporary file.
    void Clear();

    /// The strings kept now.
    int Count() const { return int(m_entries.size() - m_free.size()); }
    bool UsesFile() const { return m_file != nullptr; }
    qint64 MemoryLimit() const { return m_memoryLimit; }
    void SetMemoryLimit(qint64 aBytes) { m_memoryLimit = aBytes; }

private:
    struct Entry
    {
        qint64 offset = 0;
        quint32 length = 0;
        quint32 tag = 0; // 0: free
    };
    void moveToFile();

    std::vector<Entry> m_entries; // by id - 1
    std::vector<quint32> m_free;
    QByteArray m_memory;
    std::unique_ptr<vcl::Stream> m_file;
    QString m_fileName;
    qint64 m_fileSize = 0;
    qint64 m_memoryLimit = TppCacheManager::kDefaultMemoryLimit;
};
