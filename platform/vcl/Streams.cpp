// platform/vcl/Streams.cpp
#include "platform/vcl/Streams.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Exceptions.h"
#include "platform/vcl/Path.h"

#include <QFile>
#include <QSaveFile>
#include <cstring>

namespace vcl {

// Builds exact and bounded transfers once on top of the virtual read, write and position calls,
// then supplies those calls for memory and for files. The low-level read and write report trouble
// as a short or zero count, and readBuffer and writeBuffer turn that into exceptions. Each stream
// has one position that reading and writing share, so the order of calls decides which bytes are
// touched.
VCL_DEFINE_CLASS_NAMED(Stream, "TStream")
VCL_DEFINE_CLASS_NAMED(MemoryStream, "TMemoryStream")
VCL_DEFINE_CLASS_NAMED(FileStream, "TFileStream")

void Stream::readBuffer(void *buffer, qint64 count)
{
    if (count < 0)
        throw EReadError(QStringLiteral("Stream read error"));
    qint64 got = 0;
    while (got < count) {
        const qint64 n = read(static_cast<char *>(buffer) + got, count - got);
        // Zero means the end or a failed read. Bytes got before that have already moved the
        // position when the exception leaves.
        if (n <= 0)
            throw EReadError(QStringLiteral("Stream read error"));
        got += n;
    }
}

void Stream::writeBuffer(const void *buffer, qint64 count)
{
    // A count of zero makes no call at all; a single short write raises, with no second attempt
    // for the rest.
    if (count < 0 || (count != 0 && write(buffer, count) != count))
        throw EWriteError(QStringLiteral("Stream write error"));
}

QByteArray Stream::readBytes(qint64 count)
{
    // Limiting the size to what remains keeps a huge count from allocating more than the stream
    // holds. Past the end the remainder is negative and becomes zero.
    const qint64 available = qMax<qint64>(0, qMin(count, remaining()));
    QByteArray bytes(available, Qt::Uninitialized);
    // A stream may hand out fewer bytes than asked per call; keep reading until it has none.
    qint64 got = 0;
    while (got < available) {
        const qint64 n = read(bytes.data() + got, available - got);
        if (n <= 0)
            break;
        got += n;
    }
    bytes.truncate(got);
    return bytes;
}

qint64 Stream::copyFrom(Stream &source, qint64 count)
{
    if (count == 0) {
        source.setPosition(0);
        count = source.size();
    }
    const qint64 total = count;
    char buffer[64 * 1024];
    while (count > 0) {
        // For 150000 bytes the chunks are 65536, 65536 and 18928. A source that ends early raises
        // after the earlier chunks are already written.
        const qint64 n = qMin<qint64>(count, sizeof buffer);
        source.readBuffer(buffer, n);
        writeBuffer(buffer, n);
        count -= n;
    }
    return total;
}

qint64 MemoryStream::read(void *buffer, qint64 count)
{
    const qint64 n = qMax<qint64>(0, qMin(count, m_bytes.size() - m_position));
    if (n > 0) {
        std::memcpy(buffer, m_bytes.constData() + m_position, size_t(n));
        m_position += n;
    }
    return n;
}

qint64 MemoryStream::write(const void *buffer, qint64 count)
{
    if (count <= 0)
        return 0;
    // With 4 bytes held and the position at 10, writing 2 bytes grows the array to 12 and leaves
    // bytes 4 to 9 zero.
    const qint64 end = m_position + count;
    if (end > m_bytes.size())
        m_bytes.resize(end, '\0');
    std::memcpy(m_bytes.data() + m_position, buffer, size_t(count));
    m_position = end;
    return count;
}

void MemoryStream::setSize(qint64 newSize)
{
    m_bytes.resize(qMax<qint64>(0, newSize), '\0');
    if (m_position > m_bytes.size())
        m_position = m_bytes.size();
}

void MemoryStream::loadFromStream(Stream &source)
{
    // The whole source is wanted, wherever its position was; it is left where the reading stopped.
    source.setPosition(0);
    setBytes(source.readBytes(source.size()));
}

void MemoryStream::loadFromFile(const QString &fileName)
{
    QFile f(Path::normalize(fileName));
    if (!f.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, f.errorString()));
    setBytes(f.readAll());
}

void MemoryStream::saveToFile(const QString &fileName) const
{
    QSaveFile f(Path::normalize(fileName));
    if (!writeWhole(f, m_bytes))
        throw EFCreateError(cannotWriteFile(fileName, fileErrorText(f, m_bytes.size())));
}

FileStream::FileStream(const QString &fileName, Mode mode)
    : m_fileName(fileName), m_file(std::make_unique<QFile>(Path::normalize(fileName)))
{
    QIODevice::OpenMode qtMode;
    switch (mode) {
    case fmCreate: qtMode = QIODevice::ReadWrite | QIODevice::Truncate; break;
    case fmOpenRead: qtMode = QIODevice::ReadOnly; break;
    case fmOpenWrite: qtMode = QIODevice::WriteOnly | QIODevice::ExistingOnly; break;
    // ReadWrite alone would create a missing file; ExistingOnly makes that an error.
    case fmOpenReadWrite: qtMode = QIODevice::ReadWrite | QIODevice::ExistingOnly; break;
    }
    if (!m_file->open(qtMode)) {
        if (mode == fmCreate)
            throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, m_file->errorString()));
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, m_file->errorString()));
    }
}

// Defined here, where QFile is a complete type: the header only declares it, and unique_ptr needs
// the full type to delete it.
FileStream::~FileStream() = default;

qint64 FileStream::read(void *buffer, qint64 count)
{
    // QFile reports a failure as -1; turned into 0 it fits the stream contract and makes
    // readBuffer raise.
    return qMax<qint64>(0, m_file->read(static_cast<char *>(buffer), count));
}

qint64 FileStream::write(const void *buffer, qint64 count)
{
    return qMax<qint64>(0, m_file->write(static_cast<const char *>(buffer), count));
}

qint64 FileStream::size() const { return m_file->size(); }

void FileStream::setSize(qint64 newSize)
{
    if (!m_file->resize(newSize))
        throw EWriteError(QStringLiteral("Stream write error"));
}

qint64 FileStream::position() const { return m_file->pos(); }

void FileStream::setPosition(qint64 pos)
{
    // A file may be positioned past its end; the next write fills the gap with zeros.
    m_file->seek(qMax<qint64>(0, pos));
}

} // namespace vcl
