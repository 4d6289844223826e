// output/ppFilDev_Archive.cpp
// The archive device: the generated pages with an index, streamed as components.
#include "output/ppFilDev.h"

#include "core/ppUtils.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Exceptions.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/Path.h"
#include "platform/vcl/Streams.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QtEndian>
#include <algorithm>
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
        const QString folder = ppGetTempPath();
        try {
            m_tempName = ppGetTempFileName(folder, QStringLiteral("arc"));
            m_data = NewDataStream(m_tempName);
        } catch (const vcl::EStreamError &e) {
            // Named even when the folder gave no name: where it was to be made, and why not.
            const QString name = m_tempName.isEmpty() ? folder + QStringLiteral("arc*.tmp") : m_tempName;
            throw EPrintError(ppLoadStrFmt(67, {QDir::toNativeSeparators(name)}, {QStringLiteral("<filename>")}) +
                              QStringLiteral("\n") + e.message());
        }
        m_dataSize = 0;
        // The first four bytes wait for the index size D.
        WriteBuffer(int32Bytes(0));
    } catch (...) {
        m_busy = false;
        DiscardFile(); // the archive that was there stays as it was
        dropTemporaryFile();
        throw;
    }
}

std::unique_ptr<vcl::Stream> TppArchiveDevice::NewDataStream(const QString &aFileName)
{
    return std::make_unique<vcl::FileStream>(aFileName, vcl::FileStream::fmOpenReadWrite);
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
    const qint64 offset = m_dataSize;
    if (offset > kMaxOffset || File()->pos() + 8 > kMaxOffset)
        throw tooLarge();
    WriteBuffer(int32Bytes(qint32(offset)) + int32Bytes(aPage->AbsolutePageNo()));
    try {
        m_data->setPosition(offset);
        vcl::Writer(*m_data).writeRootComponent(aPage);
    } catch (const vcl::EWriteError &) {
        throw WriteError(m_tempName, QStringLiteral("临时文件夹可能已满"));
    }
    m_dataSize = m_data->position();
}

void TppArchiveDevice::FinishFile()
{
    if (!m_data)
        return;
    QSaveFile *file = File();
    const qint64 dataStart = file->pos();
    if (dataStart > kMaxOffset)
        throw tooLarge();
    // Pages the temporary file took but could not keep (its folder ran full before they reached
    // the disk) read back short: such an archive would index pages it does not hold.
    m_data->setPosition(0);
    qint64 copied = 0;
    while (copied < m_dataSize) {
        const QByteArray chunk = m_data->readBytes(std::min<qint64>(1 << 20, m_dataSize - copied));
        if (chunk.isEmpty())
            break;
        WriteBuffer(chunk);
        copied += chunk.size();
    }
    if (copied != m_dataSize)
        throw WriteError(m_tempName, QStringLiteral("写到那里的 %2 字节页面只能读回 %1 字节, 临时文件夹可能已满")
                                         .arg(copied)
                                         .arg(m_dataSize));
    if (!file->seek(0))
        throw WriteError(FileName(), vcl::fileErrorText(*file));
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
