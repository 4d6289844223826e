// core/ppCache.cpp
#include "core/ppCache.h"

#include "core/ppUtils.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Exceptions.h"
#include "platform/vcl/Streams.h"

#include <QFile>
#include <algorithm>
#include <new>

VCL_DEFINE_CLASS(TppCacheable)
VCL_DEFINE_CLASS(TppCacheManager)

namespace {
// The UI text of the error that stops a run when the cache cannot store a page.
constexpr int kDiskFullText = 284;

/// A temporary file of the cache, written without a buffer: a full disk refuses the very record
/// being written. A buffered file would take it and lose it when flushed, and the pages generated
/// again from such records would never get past the lost one.
class TppCacheFile : public vcl::Stream
{
public:
    explicit TppCacheFile(const QString &aFileName) : m_file(aFileName)
    {
        if (!m_file.open(QIODevice::ReadWrite | QIODevice::Truncate | QIODevice::Unbuffered))
            throw vcl::EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(aFileName, m_file.errorString()));
    }
    qint64 read(void *aBuffer, qint64 aCount) override
    {
        return qMax<qint64>(0, m_file.read(static_cast<char *>(aBuffer), aCount));
    }
    qint64 write(const void *aBuffer, qint64 aCount) override
    {
        return qMax<qint64>(0, m_file.write(static_cast<const char *>(aBuffer), aCount));
    }
    qint64 size() const override { return m_file.size(); }
    void setSize(qint64 aSize) override
    {
        if (!m_file.resize(aSize))
            throw vcl::EWriteError(QStringLiteral("Stream write error"));
    }
    qint64 position() const override { return m_file.pos(); }
    void setPosition(qint64 aPosition) override { m_file.seek(qMax<qint64>(0, aPosition)); }

private:
    QFile m_file;
};
} // namespace

// ---- TppCacheable --------------------------------------------------------------------------------

qint64 TppCacheable::CacheRecordOffset(int aPageNo) const
{
    return qint64(m_cacheRecordSize) * (qint64(aPageNo) * qint64(m_cacheCount) + qint64(m_cachePosition));
}

void TppCacheable::ReadCacheRecord(int aPageNo, void *aRecord) const
{
    if (!m_cacheStream || m_cacheRecordSize <= 0)
        return;
    const qint64 offset = CacheRecordOffset(aPageNo);
    if (offset < 0 || offset + m_cacheRecordSize > m_cacheStream->size())
        return;
    m_cacheStream->setPosition(offset);
    m_cacheStream->readBuffer(aRecord, m_cacheRecordSize);
}

void TppCacheable::WriteCacheRecord(int aPageNo, const void *aRecord)
{
    auto write = [&] {
        // Asked again each time: after a failure the manager points this object at a file.
        vcl::Stream *stream = m_cacheStream;
        if (!stream || m_cacheRecordSize <= 0)
            return;
        const qint64 offset = CacheRecordOffset(aPageNo);
        // Pages may be saved out of order (a page generated again, a page skipped). The record goes
        // to its own offset; writing at the current position instead would overwrite whichever
        // record was read or written last.
        if (stream->size() < offset)
            stream->setSize(offset);
        stream->setPosition(offset);
        stream->writeBuffer(aRecord, m_cacheRecordSize);
    };
    try {
        write();
        return;
    } catch (const vcl::EStreamError &) {
    } catch (const std::bad_alloc &) {
    }
    SendEventNotify(this, ciCacheWriteFailed, nullptr);
    try {
        write();
    } catch (const vcl::EStreamError &) {
        SendEventNotify(this, ciCacheWriteFailedAgain, nullptr);
    } catch (const std::bad_alloc &) {
        SendEventNotify(this, ciCacheWriteFailedAgain, nullptr);
    }
}

// ---- TppCacheManager -----------------------------------------------------------------------------

void TppCacheManager::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    EventSet().set(ciCacheWriteFailed);
    EventSet().set(ciCacheWriteFailedAgain);
    m_tempFolder = ppGetTempPath();
    if (TppCacheOwner *report = cacheOwner())
        report->AddCacheManager(this);
}

void TppCacheManager::destroy()
{
    if (TppCacheOwner *report = cacheOwner())
        report->RemoveCacheManager(this);
    Clear();
    inherited::destroy();
}

TppCacheOwner *TppCacheManager::cacheOwner() const { return dynamic_cast<TppCacheOwner *>(owner()); }

std::unique_ptr<vcl::Stream> TppCacheManager::NewMemoryStream() { return std::make_unique<vcl::MemoryStream>(); }

std::unique_ptr<vcl::Stream> TppCacheManager::NewFileStream(const QString &aFileName)
{
    return std::make_unique<TppCacheFile>(aFileName);
}

std::unique_ptr<vcl::Stream> TppCacheManager::newTempFileStream()
{
    const QString fileName = ppGetTempFileName(m_tempFolder, QStringLiteral("cch"));
    // Listed before it is opened, so that Clear deletes it even when opening fails.
    m_tempFileNames.append(fileName);
    return NewFileStream(fileName);
}

TppCacheManager::SizeStream *TppCacheManager::findSize(int aRecordSize)
{
    for (SizeStream &s : m_streams)
        if (s.recordSize == aRecordSize)
            return &s;
    return nullptr;
}

void TppCacheManager::RegisterCacheables(const QList<TppCacheable *> &aList)
{
    Clear();
    for (TppCacheable *c : aList) {
        if (!c || m_cacheables.contains(c))
            continue;
        m_cacheables.append(c);
        m_slots.append(0);
        // Subscribed for write failures; the link brings the removal notice when the object goes.
        c->AddEventNotify(this);
    }
    giveStreams();
}

void TppCacheManager::Reset()
{
    Clear();
    if (TppCacheOwner *report = cacheOwner()) {
        QList<TppCacheable *> list;
        report->GetCacheables([&list](TppCacheable *c) { list.append(c); });
        for (TppCacheable *c : std::as_const(list)) {
            if (!c || m_cacheables.contains(c))
                continue;
            m_cacheables.append(c);
            m_slots.append(0);
            c->AddEventNotify(this);
        }
    }
    giveStreams();
}

void TppCacheManager::giveStreams()
{
    for (qsizetype i = 0; i < m_cacheables.size(); ++i) {
        TppCacheable *c = m_cacheables.at(i);
        SizeStream *entry = findSize(c->CacheRecordSize());
        if (!entry) {
            SizeStream fresh;
            fresh.recordSize = c->CacheRecordSize();
            fresh.inFile = m_usesFiles;
            try {
                fresh.stream = m_usesFiles ? newTempFileStream() : NewMemoryStream();
            } catch (const vcl::EStreamError &) {
                // Already in files after an earlier failure: a folder that gives no new file
                // stops the run as a full disk does.
                diskFull();
            }
            m_streams.push_back(std::move(fresh));
            entry = &m_streams.back();
        } else {
            ++entry->highestSlot;
        }
        m_slots[i] = entry->highestSlot;
        c->SetCachePosition(entry->highestSlot);
        c->SetCacheStream(entry->stream.get());
    }
    for (TppCacheable *c : std::as_const(m_cacheables))
        c->SetCacheCount(findSize(c->CacheRecordSize())->highestSlot + 1);
}

void TppCacheManager::repoint(int aIndex)
{
    TppCacheable *c = m_cacheables.at(aIndex);
    SizeStream *entry = findSize(c->CacheRecordSize());
    c->SetCacheStream(entry ? entry->stream.get() : nullptr);
    c->SetCachePageCount(m_lastCachedPage);
    c->SetCacheCount(entry ? entry->highestSlot + 1 : 0);
    c->SetCachePosition(m_slots.at(aIndex));
}

void TppCacheManager::WithRecordsOf(TppCacheable *aObject, const std::function<void()> &aProc)
{
    const qsizetype at = m_cacheables.indexOf(aObject);
    if (at < 0)
        return;
    repoint(int(at));
    aProc();
}

void TppCacheManager::repointAll()
{
    for (int i = 0; i < m_cacheables.size(); ++i)
        repoint(i);
}

void TppCacheManager::SavePage(int aPageNo)
{
    for (int i = 0; i < m_cacheables.size(); ++i) {
        repoint(i);
        m_cacheables.at(i)->SaveToCache(aPageNo);
    }
    m_lastCachedPage = qMax(m_lastCachedPage, aPageNo);
    if (!m_usesFiles) {
        qint64 inMemory = 0;
        for (const SizeStream &s : m_streams)
            inMemory += s.stream ? s.stream->size() : 0;
        if (inMemory > m_memoryLimit)
            switchToFiles();
    }
}

void TppCacheManager::RestorePage(int aPageNo)
{
    for (int i = 0; i < m_cacheables.size(); ++i) {
        repoint(i);
        m_cacheables.at(i)->RestoreFromCache(aPageNo);
    }
}

void TppCacheable::WriteCacheTexts(int aPageNo, const QStringList &aTexts)
{
    // No texts read as none: a page that has none takes no room (an object that seldom has any
    // writes them for every page).
    if (aTexts.isEmpty())
        m_cacheTexts.erase({m_cacheStream, aPageNo});
    else
        m_cacheTexts[{m_cacheStream, aPageNo}] = aTexts;
}

QStringList TppCacheable::ReadCacheTexts(int aPageNo) const
{
    const auto found = m_cacheTexts.find({m_cacheStream, aPageNo});
    return found == m_cacheTexts.end() ? QStringList() : found->second;
}

void TppCacheable::DropCacheTexts(int aPageNo) { ppDropPagesOfStream(m_cacheTexts, m_cacheStream, aPageNo); }

void TppCacheable::MoveCacheTexts(const vcl::Stream *aFrom, const vcl::Stream *aTo)
{
    ppMovePagesOfStream(m_cacheTexts, aFrom, aTo);
}

void TppCacheManager::DiscardFrom(int aPageNo)
{
    if (m_lastCachedPage == -1)
        return;
    if (m_resetOnDiscard)
        for (int i = 0; i < m_cacheables.size(); ++i) {
            repoint(i);
            m_cacheables.at(i)->ResetCache(aPageNo);
            m_cacheables.at(i)->DropCacheTexts(aPageNo);
            m_cacheables.at(i)->SetCachePageCount(aPageNo - 1);
        }
    const qint64 pages = qMax(0, aPageNo);
    for (SizeStream &s : m_streams) {
        const qint64 keep = qint64(s.recordSize) * (s.highestSlot + 1) * pages;
        // Only ever cut: growing the stream would make never-saved pages look stored.
        if (s.stream->size() > keep)
            s.stream->setSize(keep);
    }
    // Discarding from beyond the last stored page stores nothing new.
    m_lastCachedPage = qMin(m_lastCachedPage, aPageNo - 1);
}

void TppCacheManager::Clear()
{
    for (int i = 0; i < m_cacheables.size(); ++i) {
        repoint(i);
        m_cacheables.at(i)->ResetCache(0);
        m_cacheables.at(i)->DropCacheTexts(0);
        m_cacheables.at(i)->SetCachePageCount(-1);
    }
    m_lastCachedPage = -1;
    const QList<TppCacheable *> registered = m_cacheables;
    m_cacheables.clear();
    m_slots.clear();
    for (TppCacheable *c : registered) {
        c->SetCacheStream(nullptr);
        c->RemoveEventNotify(this);
    }
    m_streams.clear(); // closes the files before they are deleted
    for (const QString &fileName : std::as_const(m_tempFileNames))
        if (QFile::exists(fileName))
            QFile::remove(fileName);
    m_tempFileNames.clear();
}

void TppCacheManager::Notify(TppCommunicator *aCommunicator, TppNotifyOperation aOperation)
{
    inherited::Notify(aCommunicator, aOperation);
    if (aOperation != ppopRemove)
        return;
    for (qsizetype i = 0; i < m_cacheables.size(); ++i)
        if (m_cacheables.at(i) == aCommunicator) {
            m_cacheables.at(i)->SetCacheStream(nullptr);
            m_cacheables.removeAt(i);
            m_slots.removeAt(i);
            return;
        }
}

void TppCacheManager::EventNotify(TppCommunicator *aCommunicator, int aEventID, TraParamList *aParams)
{
    inherited::EventNotify(aCommunicator, aEventID, aParams);
    if (std::find(m_cacheables.begin(), m_cacheables.end(), aCommunicator) == m_cacheables.end())
        return;
    if (aEventID == ciCacheWriteFailed)
        switchToFiles();
    else if (aEventID == ciCacheWriteFailedAgain)
        diskFull();
}

void TppCacheManager::switchToFiles()
{
    if (m_usesFiles)
        diskFull();
    m_usesFiles = true;
    try {
        for (SizeStream &s : m_streams) {
            if (s.inFile)
                continue;
            std::unique_ptr<vcl::Stream> file = newTempFileStream();
            file->copyFrom(*s.stream, 0);
            file->setPosition(file->size());
            // The texts beside the records are kept by the stream that holds them: they move too.
            for (TppCacheable *c : std::as_const(m_cacheables))
                c->MoveCacheTexts(s.stream.get(), file.get());
            // Replaced only once the copy is whole, so a failed move loses no stored page.
            s.stream = std::move(file);
            s.inFile = true;
        }
    } catch (const vcl::EStreamError &) {
        // The disk that refused the record refuses the move as well: the same stop as a second
        // failure, not a bare stream error in the middle of a print.
        diskFull();
    }
    repointAll();
}

void TppCacheManager::diskFull()
{
    if (TppCacheOwner *report = cacheOwner())
        report->CancelPageRequest();
    throw EPrintError(ppLoadStr(kDiskFullText));
}

// ---- byte strings beside the records ---------------------------------------------------------------------

TppCacheDataStore::TppCacheDataStore() = default;

TppCacheDataStore::~TppCacheDataStore() { Clear(); }

quint32 TppCacheDataStore::Add(const QByteArray &aData, quint32 aTag)
{
    Q_ASSERT_X(aTag != 0, "TppCacheDataStore::Add", "a string has a tag");
    if (!m_file && m_memory.size() + aData.size() > m_memoryLimit)
        moveToFile();
    Entry entry;
    entry.length = quint32(aData.size());
    entry.tag = aTag;
    if (m_file) {
        entry.offset = m_fileSize;
        try {
            m_file->setPosition(m_fileSize);
            m_file->writeBytes(aData);
        } catch (const vcl::EStreamError &) {
            throw EPrintError(ppLoadStr(kDiskFullText));
        }
        m_fileSize += aData.size();
    } else {
        entry.offset = m_memory.size();
        m_memory.append(aData);
    }
    if (!m_free.empty()) {
        const quint32 id = m_free.back();
        m_free.pop_back();
        m_entries[id - 1] = entry;
        return id;
    }
    m_entries.push_back(entry);
    return quint32(m_entries.size());
}

QByteArray TppCacheDataStore::Get(quint32 aId) const
{
    if (aId == 0 || aId > m_entries.size() || m_entries[aId - 1].tag == 0)
        return {};
    const Entry &entry = m_entries[aId - 1];
    if (!m_file)
        return m_memory.mid(entry.offset, entry.length);
    QByteArray data(qsizetype(entry.length), Qt::Uninitialized);
    try {
        m_file->setPosition(entry.offset);
        m_file->readBuffer(data.data(), entry.length);
    } catch (const vcl::EStreamError &) {
        // The file lost what was written to it: the page is regenerated without its record's row.
        return {};
    }
    return data;
}

quint32 TppCacheDataStore::Tag(quint32 aId) const
{
    return aId == 0 || aId > m_entries.size() ? 0 : m_entries[aId - 1].tag;
}

void TppCacheDataStore::Drop(quint32 aId)
{
    if (Tag(aId) == 0)
        return;
    m_entries[aId - 1] = Entry{};
    m_free.push_back(aId);
}

void TppCacheDataStore::DropTagged(quint32 aTag)
{
    if (aTag == 0)
        return;
    for (quint32 id = 1; id <= m_entries.size(); ++id)
        if (m_entries[id - 1].tag == aTag)
            Drop(id);
}

void TppCacheDataStore::Clear()
{
    m_entries.clear();
    m_entries.shrink_to_fit();
    m_free.clear();
    m_free.shrink_to_fit();
    m_memory = QByteArray();
    m_file.reset();
    m_fileSize = 0;
    if (!m_fileName.isEmpty())
        QFile::remove(m_fileName);
    m_fileName.clear();
}

void TppCacheDataStore::moveToFile()
{
    QString fileName;
    try {
        // A folder that gives no file at all is as full as one that takes no more bytes.
        fileName = ppGetTempFileName(ppGetTempPath(), QStringLiteral("cch"));
        auto file = std::make_unique<TppCacheFile>(fileName);
        file->writeBytes(m_memory);
        m_file = std::move(file);
    } catch (const vcl::EStreamError &) {
        if (!fileName.isEmpty())
            QFile::remove(fileName);
        throw EPrintError(ppLoadStr(kDiskFullText));
    }
    m_fileName = fileName;
    m_fileSize = m_memory.size();
    m_memory = QByteArray();
}
