// output/ppFilDev_Archive.cpp
// The archive device: the generated pages with an index, streamed as components.
#include "output/ppFilDev.h"

#include "core/ppUtils.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Exceptions.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/Streams.h"

#include <QFile>
#include <QSaveFile>
#include <QtEndian>
#include <limits>

VCL_DEFINE_CLASS(TppArchiveDevice)

namespace {
constexpr qint64 kMaxOffset = std::numeric_limits<qint32>::max();

QByteArray int32Bytes(qint32 aValue)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian<qint32>(aValue, bytes.data());
    return bytes;
}

EPrintError tooLarge()
{
    return EPrintError(QStringLiteral("The archive would pass 2 GB, which its page index cannot address."));
}
} // namespace

QString TppArchiveDevice::DefaultFilter() const { return QStringLiteral("Archive files|*.RAF|All files|*.*"); }

QString TppArchiveDevice::Description(int) const { return ppLoadStr(34); }

void TppArchiveDevice::destroy()
{
    inherited::destroy(); // finishes an open archive
    dropTemporaryFile();
}

void TppArchiveDevice::StartJob()
{
    if (Busy())
        return;
    inherited::StartJob();
    if (!FileOpen())
        return;
    try {
        try {
            m_tempName = ppGetTempFileName(ppGetTempPath(), QStringLiteral("arc"));
            m_data = std::make_unique<vcl::FileStream>(m_tempName, vcl::FileStream::fmOpenReadWrite);
        } catch (const vcl::EStreamError &) {
            throw EPrintError(ppLoadStrFmt(67, {m_tempName}, {QStringLiteral("<filename>")}));
        }
        // The first four bytes wait for the index size D.
        WriteBuffer(int32Bytes(0));
    } catch (...) {
        m_busy = false;
        dropTemporaryFile();
        throw;
    }
}

void TppArchiveDevice::WritePage(TppPage *aPage)
{
    if (!m_data)
        return;
    if (!aPage->LastPage())
        if (TppDrawCommand *outline = aPage->FindDrawOutline()) {
            aPage->RemoveDrawCommand(outline);
            outline->free();
        }
    const qint64 offset = m_data->position();
    if (offset > kMaxOffset || File()->pos() + 8 > kMaxOffset)
        throw tooLarge();
    WriteBuffer(int32Bytes(qint32(offset)) + int32Bytes(aPage->AbsolutePageNo()));
    vcl::Writer(*m_data).writeRootComponent(aPage);
}

void TppArchiveDevice::FinishFile()
{
    if (!m_data)
        return;
    QSaveFile *file = File();
    const qint64 dataStart = file->pos();
    if (dataStart > kMaxOffset)
        throw tooLarge();
    m_data->setPosition(0);
    QByteArray chunk;
    for (;;) {
        chunk = m_data->readBytes(1 << 20);
        if (chunk.isEmpty())
            break;
        WriteBuffer(chunk);
    }
    if (!file->seek(0))
        throw vcl::EWriteError(QStringLiteral("Stream write error"));
    WriteBuffer(int32Bytes(qint32(dataStart)));
}

void TppArchiveDevice::FileClosed() { dropTemporaryFile(); }

void TppArchiveDevice::dropTemporaryFile()
{
    m_data.reset();
    if (!m_tempName.isEmpty())
        QFile::remove(m_tempName);
    m_tempName.clear();
}
