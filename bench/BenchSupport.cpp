// bench/BenchSupport.cpp
#include "bench/BenchSupport.h"

#include "core/ppDBPipe.h"
#include "core/ppPrintr.h"
#include "core/ppProd.h"
#include "core/ppReport.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/DB.h"
#include "platform/vcl/SqlQuery.h"
#include "platform/vcl/UdlFile.h"

#include <QSqlQuery>

// Builds what a report benchmark runs on: a query pipeline over an SQLite file, a page of known
// size, and a full generation run whose finished pages are counted. The counter must already be
// among the devices of the report's publisher, or the run answers 0.
VCL_DEFINE_CLASS(TBenchPageCounter)

TppDBPipeline *benchPipeline(vcl::Component *aOwner, const QString &aFile, const QStringList &aSetup,
                             const QString &aSelect)
{
    auto *connection = vcl::make<vcl::db::SqlConnection>(aOwner);
    connection->setConnectionString(QStringLiteral("Provider=SQLite;Mode=Create;Data Source=") +
                                    vcl::db::InitString::quote(aFile));
    // Opened before the setup statements, which run on this connection's database.
    connection->open();
    QSqlQuery setup(connection->database());
    for (const QString &statement : aSetup)
        setup.exec(statement);
    auto *query = vcl::make<vcl::db::SqlQuery>(aOwner);
    query->setConnection(connection);
    // The query gets its text but is not opened here.
    query->sql()->setText(aSelect);
    auto *source = vcl::make<vcl::db::DataSource>(aOwner);
    source->setDataSet(query);
    auto *pipeline = vcl::make<TppDBPipeline>(aOwner);
    pipeline->SetDataSource(source);
    return pipeline;
}

void benchSetPage(TppProducer *aReport, int aMMWidth, int aMMHeight, int aMMMargin)
{
    TppPageDef *page = aReport->PrinterSetup()->PageDef();
    page->setmmWidth(aMMWidth);
    page->setmmHeight(aMMHeight);
    page->setmmMarginLeft(aMMMargin);
    page->setmmMarginRight(aMMMargin);
    page->setmmMarginTop(aMMMargin);
    page->setmmMarginBottom(aMMMargin);
}

int benchGeneratePages(TppReport *aReport, TBenchPageCounter *aCounter)
{
    // Reset so that a repeated run counts its own pages only.
    aCounter->pages = 0;
    auto *request = vcl::make<TppPageRequest>();
    request->setPageSetting(psAll);
    aReport->PageRequest(aReport->Publisher(), request);
    // The request has no owner, so it is freed here after use.
    request->free();
    return aCounter->pages;
}
