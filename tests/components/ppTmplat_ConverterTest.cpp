// tests/components/ppTmplat_ConverterTest.cpp
// The command-line converter on a layout the program saved: the binary form it makes of the text
// form is the one the program writes for the layout, loads as a template and prints what the text
// form prints; the text form it makes of the program's binary form is the program's text form. And
// a layout printed, then loaded again in its own place, prints the same pages.
#include "components/ppCtrls.h"
#include "components/ppSubRpt.h"

#include "core/ppBandKinds.h"
#include "core/ppReport.h"
#include "core/ppTmplat.h"
#include "platform/vcl/Streams.h"
#include "tests/components/ComponentFixture.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class ConvertedLayout : public ::testing::Test
{
protected:
    void SetUp() override
    {
        form = vcl::make<vcl::Component>();
        m_database = std::make_unique<comptest::OrdersDatabase>(form);
        auto *pipeline = m_database->pipeline(QStringLiteral("ppDBPipeline1"));
        report = vcl::make<TppReport>(form);
        report->setName(QStringLiteral("ppReport1"));
        testsupport::setPage(report, 100000, 100000, 5000);
        report->SetDataPipeline(pipeline);
        report->CreateDefaultBands();
        auto *title = vcl::make<TppLabel>(form);
        title->setName(QStringLiteral("ppLabel1"));
        title->SetBand(report->GetBand(btHeader, 0));
        title->SetCaption(QStringLiteral("订单 Orders"));
        title->SetmmBounds(0, 0, 60000, 5000);
        auto *customer = vcl::make<TppDBText>(form);
        customer->setName(QStringLiteral("ppDBText1"));
        customer->SetBand(report->GetDetailBand());
        customer->SetDataPipeline(pipeline);
        customer->SetDataField(QStringLiteral("customer"));
        customer->SetmmBounds(0, 0, 60000, 5000);
    }
    void TearDown() override
    {
        m_database.reset();
        form->free();
    }
    /// Runs the converter; its exit code, or -1 when it did not end.
    int convert(const char *aWay, const QByteArray &aIn, QByteArray &aOut)
    {
        const QString in = m_dir.filePath(QStringLiteral("in"));
        const QString out = m_dir.filePath(QStringLiteral("out"));
        QFile file(in);
        if (!file.open(QIODevice::WriteOnly) || file.write(aIn) != aIn.size())
            return -1;
        file.close();
        QProcess p;
        p.start(testsupport::binDir() + QStringLiteral("/stream-conv"), {QLatin1String(aWay), in, out});
        if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit)
            return -1;
        QFile result(out);
        aOut = result.open(QIODevice::ReadOnly) ? result.readAll() : QByteArray();
        return p.exitCode();
    }
    /// Loads aLayout as the report's template in aFormat.
    void load(const QByteArray &aLayout, TppFormatType aFormat)
    {
        auto *storage = static_cast<TppTemplate *>(report->Template());
        storage->SetFormat(aFormat);
        vcl::MemoryStream stream(aLayout);
        storage->LoadFromStream(stream);
    }

    vcl::Component *form = nullptr;
    TppReport *report = nullptr;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<comptest::OrdersDatabase> m_database;
};

/// Where two byte forms part, for a failure message that names the place rather than dumping both.
std::string whereTheyPart(const QByteArray &aOne, const QByteArray &aOther)
{
    qsizetype at = 0;
    while (at < aOne.size() && at < aOther.size() && aOne.at(at) == aOther.at(at))
        ++at;
    return "sizes " + std::to_string(aOne.size()) + " and " + std::to_string(aOther.size()) + ", parting at byte " +
           std::to_string(at);
}

TEST_F(ConvertedLayout, TheBinaryFormIsTheProgramsAndPrintsAsTheTextForm)
{
    // The text form as the converter makes it of the program's binary form: the program's own
    // text form, and what the program writes as binary once it has read that text.
    const QByteArray binary = comptest::templateBytes(report, ftBinary);
    QByteArray text;
    ASSERT_EQ(convert("b2t", binary, text), 0);
    load(text, ftASCII);
    const QByteArray written = comptest::templateBytes(report, ftBinary);
    // Printing chooses the PDF printer, which the layout then names: the bytes are taken before.
    const QStringList printed = testsupport::printedPdfPages(report);
    ASSERT_FALSE(printed.isEmpty());
    ASSERT_TRUE(printed.first().contains(QStringLiteral("北方公司"))) << printed.first().toStdString();

    QByteArray converted;
    ASSERT_EQ(convert("t2b", text, converted), 0);
    // The program's form: the same bytes, framed alike (the list-end byte after the component),
    // but for the last bits of the floats, which the program holds as doubles and the text gives
    // in full: value for value, the same layout.
    EXPECT_EQ(converted.size(), written.size()) << whereTheyPart(converted, written);
    EXPECT_EQ(converted.right(2), written.right(2));
    QByteArray convertedText;
    QByteArray writtenText;
    ASSERT_EQ(convert("b2t", converted, convertedText), 0);
    ASSERT_EQ(convert("b2t", written, writtenText), 0);
    EXPECT_EQ(convertedText, writtenText);
    ASSERT_NO_THROW(load(converted, ftBinary));
    EXPECT_EQ(testsupport::printedPdfPages(report), printed);
}

TEST_F(ConvertedLayout, ASectionPrintedThenTheLayoutLoadedInItsPlacePrintsTheSamePages)
{
    auto *pipeline = dynamic_cast<TppDataPipeline *>(form->findComponent(QStringLiteral("ppDBPipeline1")));
    ASSERT_NE(pipeline, nullptr);
    TppSubReport *sub = comptest::makeSubReport(report->GetDetailBand(), QStringLiteral("ppSubReport1"), pipeline,
                                                QRect(0, 6000, 90000, 5000), pbSection);
    sub->Report()->CreateDefaultBands();
    auto *row = vcl::make<TppLabel>(form);
    row->setName(QStringLiteral("ppSectionRow"));
    row->SetBand(sub->Report()->GetDetailBand());
    row->SetCaption(QStringLiteral("Section"));
    const QStringList printed = testsupport::printedPdfPages(report);
    ASSERT_FALSE(printed.isEmpty());
    // The section's hook on the report's page ends goes with the layout the load replaces.
    load(comptest::templateBytes(report, ftASCII), ftASCII);
    EXPECT_EQ(testsupport::printedPdfPages(report), printed);
}

} // namespace
