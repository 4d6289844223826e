// tests/helpers/OdbcConnect.cpp
// Connects through a data link file as "连接数据" does, in a program of its own: the ODBC driver
// manager reads its set-up (ODBCSYSINI, ODBCINI) once per program, so a test that gives it one of
// its own runs the connection here.
//
//   odbc-connect <data link file>    prints "connected", or the error the connection raised
#include "platform/vcl/DB.h"
#include "platform/vcl/Classes.h"
#include "platform/vcl/SqlQuery.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 1) {
        std::fputs("usage: odbc-connect <data link file>\n", stderr);
        return 1;
    }
    auto *connection = vcl::make<vcl::db::SqlConnection>(nullptr);
    connection->setLoginPrompt(false);
    connection->setConnectionString(QStringLiteral("FILE NAME=") + args[0]);
    try {
        connection->open();
        std::puts("connected");
    } catch (const vcl::Exception &e) {
        std::puts(e.message().toUtf8().constData());
    }
    std::fflush(stdout);
    connection->free();
    return vcl::db::SqlConnection::endProgram(0);
}
