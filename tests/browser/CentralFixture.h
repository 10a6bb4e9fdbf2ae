#pragma once

#include <atomic>

#include <QStringList>
#include <QUuid>

#include "central/testing/TemporaryPostgres.h"
#include "ship/Shipper.h"
#include "tests/browser/BrowserFixture.h"

namespace calllog {

// A central catalogue on a PostgreSQL server of the test's own, fed by calllog-ship from
// the fixture's catalogue.
class CentralFixture : public BrowserFixture {
  protected:
    using Loopback = central::testing::TemporaryPostgres::Loopback;
    explicit CentralFixture(Loopback loopback = Loopback::None) : server(loopback) {}

    void SetUp() override {
        ASSERT_TRUE(server.setUp()) << server.error().toStdString();
        ASSERT_TRUE(server.createDatabase(QStringLiteral("central")))
            << server.error().toStdString();
        execute(QStringLiteral("INSERT INTO catalogue_info (key, value) VALUES ('catalogue_id',"
                               " '%1')")
                    .arg(QUuid::createUuid().toString(QUuid::WithoutBraces)));
    }

    QString conninfo() const { return server.conninfo(QStringLiteral("central")); }

    // calllog-ship --uma-vez of the fixture's catalogue as `logger`.
    void ship(const QString& logger) {
        ship::ShipOptions options;
        options.cataloguePath = cataloguePath();
        options.logger = logger;
        options.conninfo = conninfo();
        options.once = true;
        std::atomic<bool> stop{false};
        QStringList lines;
        ship::Shipper shipper(
            options, QStringLiteral("pc-") + logger,
            [&lines](const QString& line) { lines << line; }, stop);
        ASSERT_EQ(shipper.run(), ship::ExitCode::Done)
            << lines.join(QLatin1Char('\n')).toStdString();
    }

    // How a made-up call ended, by the columns the logger writes for it.
    enum class Ending { Answered, Busy, Vacant, Congestion, NoAnswer, Cut, StillGoingOn };
    static void endAs(QVariantMap& row, Ending ending) {
        if (ending == Ending::Answered) {
            return;
        }
        row[QStringLiteral("ready_utc")] = QVariant();
        row[QStringLiteral("outcome")] = outcomeOf(ending);
        if (ending == Ending::StillGoingOn) {
            row[QStringLiteral("off_utc")] = QVariant();
            row[QStringLiteral("duration_ms")] = QVariant();
        }
    }
    // The outcome code the logger writes; none for a call answered, cut or still going on.
    static QVariant outcomeOf(Ending ending) {
        switch (ending) {
            case Ending::Busy:
                return 2;
            case Ending::Vacant:
                return 7;
            case Ending::Congestion:
                return 4;
            case Ending::NoAnswer:
                return 5;
            case Ending::Answered:
            case Ending::Cut:
            case Ending::StillGoingOn:
                break;
        }
        return {};
    }

    central::testing::TemporaryPostgres server;
};

}  // namespace calllog
