// platform/vcl/Streams.h
#pragma once
#include "platform/vcl/Classes.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>

class QFile;

namespace vcl {

/// A seekable byte stream with the classic Position / Size / Read / Write contract: reads past the
/// end return fewer bytes, writes past the end grow the stream, Position may be set past the end.
/// Templates, archive pages, the clipboard data and binary properties all travel through it. A
/// stream is an object of the class model ("TStream"), so a script can be handed one.
class Stream : public Object
{
    VCL_CLASS(Stream, Object)
public:

    /// Copies up to `count` bytes into `buffer`; returns how many were copied (0 at the end).
    virtual qint64 read(void *buffer, qint64 count) = 0;
    /// Writes `count` bytes at the position; returns how many were written.
    virtual qint64 write(const void *buffer, qint64 count) = 0;
    virtual qint64 size() const = 0;
    virtual void setSize(qint64 newSize) = 0;
    virtual qint64 position() const = 0;
    virtual void setPosition(qint64 pos) = 0;

    /// Reads exactly `count` bytes or raises EReadError ("Stream read error").
    void readBuffer(void *buffer, qint64 count);
    /// Writes exactly `count` bytes or raises EWriteError ("Stream write error").
    void writeBuffer(const void *buffer, qint64 count);
    void writeBytes(const QByteArray &bytes) { writeBuffer(bytes.constData(), bytes.size()); }
    /// Reads up to `count` bytes (fewer at the end).
    QByteArray readBytes(qint64 count);
    /// Copies `count` bytes from `source` at its position; `count` 0 copies the whole of `source`
    /// from its start. Returns the number of bytes copied.
    qint64 copyFrom(Stream &source, qint64 count);
    qint64 remaining() const { return size() - position(); }
};

/// A stream held in memory.
class MemoryStream : public Stream
{
    VCL_CLASS(MemoryStream, Stream)
public:
    MemoryStream() = default;
    explicit MemoryStream(QByteArray bytes) : m_bytes(std::move(bytes)) {}

    qint64 read(void *buffer, qint64 count) override;
    qint64 write(const void *buffer, qint64 count) override;
    qint64 size() const override { return m_bytes.size(); }
    void setSize(qint64 newSize) override;
    qint64 position() const override { return m_position; }
    void setPosition(qint64 pos) override { m_position = pos < 0 ? 0 : pos; }

    const QByteArray &bytes() const { return m_bytes; }
    void setBytes(QByteArray bytes)
    {
        m_bytes = std::move(bytes);
        m_position = 0;
    }
    void clear() { setBytes({}); }
    void loadFromStream(Stream &source);
    void loadFromFile(const QString &fileName);
    /// Writes the whole content to `fileName` through a temporary file renamed over it, so that a
    /// failure leaves an existing file whole.
    void saveToFile(const QString &fileName) const;

private:
    QByteArray m_bytes;
    qint64 m_position = 0;
};

/// A stream over a file. Mode as the classic file streams: fmCreate makes or truncates the file,
/// fmOpenRead / fmOpenWrite / fmOpenReadWrite open an existing one.
class FileStream : public Stream
{
    VCL_CLASS(FileStream, Stream)
public:
    enum Mode { fmOpenRead = 0, fmOpenWrite = 1, fmOpenReadWrite = 2, fmCreate = 0xFFFF };
    FileStream(const QString &fileName, Mode mode);
    ~FileStream() override;

    qint64 read(void *buffer, qint64 count) override;
    qint64 write(const void *buffer, qint64 count) override;
    qint64 size() const override;
    void setSize(qint64 newSize) override;
    qint64 position() const override;
    void setPosition(qint64 pos) override;
    const QString &fileName() const { return m_fileName; }

private:
    QString m_fileName;
    std::unique_ptr<QFile> m_file;
};

} // namespace vcl
