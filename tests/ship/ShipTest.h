#pragma once

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

#include "central/testing/TemporaryPostgres.h"
#include "ship/ExitCode.h"
#include "ship/testing/CatalogueFixture.h"

namespace calllog {

using ship::ExitCode;
using ship::testing::CatalogueFixture;
using ship::testing::RowText;

// A central server with an empty database "central", loggers' catalogues in a temporary
// folder, and ways to run the shipper in this process or as the real program.
class ShipTest : public ::testing::Test {
  protected:
    using Loopback = central::testing::TemporaryPostgres::Loopback;
    explicit ShipTest(Loopback loopback = Loopback::None) : server(loopback) {}

    void SetUp() override;
    void TearDown() override;

    QString cataloguePath(const QString& logger) const;
    std::unique_ptr<CatalogueFixture> makeCatalogue(const QString& logger);
    QString centralConninfo(const QString& user = QStringLiteral("calllog")) const;

    struct OnceResult {
        ExitCode code;
        QStringList lines;
    };
    // calllog-ship --uma-vez in this process.
    OnceResult shipOnce(const QString& logger, const QString& conninfo = {},
                        const QStringList& extra = {});
    // A run that made the central schema, or brought it up to this shipper's version.
    static void expectBroughtUpToDate(const OnceResult& result);
    // The real program, following; its output is kept with the process.
    std::unique_ptr<QProcess> startShipper(
        const QString& logger, const QStringList& arguments,
        const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
    static QString output(QProcess& process);
    static void stopShipper(QProcess& process);

    // The central rows of one logger's catalogue, by id, as the catalogue would show them.
    std::vector<RowText> centralRows(const QString& logger, const QString& catalogueId);
    // Waits until the server holds the catalogue's last revision, then compares every row.
    ::testing::AssertionResult caughtUp(const QString& logger, CatalogueFixture& catalogue);
    // The server's counts of calls (per logger, day, direction and outcome; the same per
    // digit part; per month and second of duration) against the rows.
    ::testing::AssertionResult countsMatchCalls();
    qint64 centralCount(const QString& where = QStringLiteral("true"));
    // The central catalogue as a shipper of schema `version` left it: that version's
    // migrations, then the first `rows` rows of the logger's catalogue shipped into it.
    void shipAsOfVersion(int version, const QString& logger, const QString& catalogueId, int rows);
    QString centralValue(const QString& sql);
    static bool waitFor(const std::function<bool()>& condition, int milliseconds = 30000);

    central::testing::TemporaryPostgres server;
    QTemporaryDir work;
};

}  // namespace calllog
