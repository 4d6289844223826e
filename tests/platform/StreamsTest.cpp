// tests/platform/StreamsTest.cpp
#include "platform/vcl/Exceptions.h"
#include "platform/vcl/Streams.h"
#include "tests/support/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(MemoryStream, WritePastEndGrowsAndReadPastEndStops)
{
    vcl::MemoryStream s;
    s.setPosition(3);
    s.writeBytes("ab");
    // Position 3 lies past the end of the empty stream, so the gap fills with zero bytes: 3 + 2 =
    // 5. The length has to be given because the literal starts with a null.
    EXPECT_EQ(s.bytes(), QByteArray("\0\0\0ab", 5));
    s.setPosition(4);
    char buf[8];
    EXPECT_EQ(s.read(buf, 8), 1);
    EXPECT_EQ(s.read(buf, 8), 0);
    s.setPosition(4);
    // One byte is left at position 4. read hands over what there is, but readBuffer fills its
    // whole count or throws.
    EXPECT_THROW(s.readBuffer(buf, 2), vcl::EReadError);
}

TEST(MemoryStream, CopyFromZeroCopiesWholeSource)
{
    vcl::MemoryStream src(QByteArray("hello"));
    src.setPosition(3);
    vcl::MemoryStream dst;
    // A count of 0 ignores the source's position 3 and copies from the start; a positive count, as
    // below, begins at the current position.
    EXPECT_EQ(dst.copyFrom(src, 0), 5);
    EXPECT_EQ(dst.bytes(), QByteArray("hello"));
    src.setPosition(1);
    vcl::MemoryStream part;
    part.copyFrom(src, 2);
    EXPECT_EQ(part.bytes(), QByteArray("el"));
    EXPECT_THROW(part.copyFrom(src, 9), vcl::EReadError);
}

TEST(FileStream, CreateWriteReopenRead)
{
    QTemporaryDir dir;
    // The replace binds before the +, so it changes only the literal, and the name is the folder
    // followed by "\f.bin".
    const QString name = dir.path() + QStringLiteral("\\sub\\..\\f.bin").replace(QStringLiteral("\\sub\\.."), QString());
    {
        vcl::FileStream f(name, vcl::FileStream::fmCreate);
        f.writeBytes("TPF0");
        EXPECT_EQ(f.size(), 4);
    }
    vcl::FileStream f(name, vcl::FileStream::fmOpenRead);
    EXPECT_EQ(f.readBytes(10), QByteArray("TPF0"));
    EXPECT_THROW(vcl::FileStream(dir.path() + "/missing", vcl::FileStream::fmOpenRead), vcl::EFOpenError);
}

TEST(MemoryStream, SaveToFileReplacesWhole)
{
    QTemporaryDir dir;
    const QString name = dir.path() + "/t.rtm";
    vcl::MemoryStream a(QByteArray("first version, longer"));
    a.saveToFile(name);
    vcl::MemoryStream b(QByteArray("second"));
    b.saveToFile(name);
    vcl::MemoryStream c;
    c.loadFromFile(name);
    // The second text is shorter than the first, so bytes left over from the first would show
    // here.
    EXPECT_EQ(c.bytes(), QByteArray("second"));
    EXPECT_THROW(b.saveToFile(dir.path() + "/no/such/folder/x"), vcl::EFCreateError);
}

} // namespace
