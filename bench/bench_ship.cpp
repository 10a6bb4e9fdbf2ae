// Rows per second shipped from a catalogue to a central server on this machine (a Unix
// socket), the catalogue written first, then shipped by one --uma-vez run; then every call
// ended in the catalogue and shipped again, each row an update of the one on the server.
#include <atomic>
#include <chrono>
#include <cstdio>

#include <QCoreApplication>
#include <QDir>

#include "central/testing/TemporaryPostgres.h"
#include "ship/CatalogueReader.h"
#include "ship/ShipOptions.h"
#include "ship/Shipper.h"
#include "ship/testing/CatalogueFixture.h"

namespace calllog {

namespace {

int shipBenchmark(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    calllog::central::testing::TemporaryPostgres server;
    if (!server.setUp() || !server.createDatabase(QStringLiteral("central"))) {
        std::fprintf(stderr, "%s\n", server.error().toUtf8().constData());
        return 1;
    }
    QTemporaryDir work;
    const QString path = work.filePath(QStringLiteral("chamadas.db"));
    constexpr int kRows = 200000;
    calllog::ship::testing::CatalogueFixture catalogue(path);
    {
        const auto start = std::chrono::steady_clock::now();
        catalogue.addCalls(kRows);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("catalogue_fixture_rows_per_second %.0f\n", kRows / seconds);
    }
    {
        // The catalogue's side alone: reading and converting the rows.
        calllog::ship::CatalogueReader reader(path);
        QString detail;
        reader.open(&detail);
        const auto start = std::chrono::steady_clock::now();
        qint64 position = 0;
        qint64 read = 0;
        for (;;) {
            const auto rows = reader.rowsAfter(position, 5000);
            if (rows.empty()) {
                break;
            }
            read += static_cast<qint64>(rows.size());
            position = rows.back().revision;
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("catalogue_read_rows_per_second %.0f\n", static_cast<double>(read) / seconds);
    }
    calllog::ship::ShipOptions options;
    options.cataloguePath = path;
    options.logger = QStringLiteral("sala1");
    options.conninfo = server.conninfo(QStringLiteral("central"));
    options.once = true;
    // One --uma-vez run; its rows per second, or 0 when it failed.
    const auto shipAll = [&options]() {
        std::atomic<bool> stop{false};
        calllog::ship::Shipper shipper(
            options, QStringLiteral("bench"), [](const QString&) {}, stop);
        const auto start = std::chrono::steady_clock::now();
        const auto code = shipper.run();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (code != calllog::ship::ExitCode::Done || shipper.rowsShipped() != kRows) {
            return 0.0;
        }
        return kRows / seconds;
    };
    // The calls as they begin, then the same calls as they end: every row again, with its
    // duration, upserted over the one before.
    const double begun = shipAll();
    catalogue.endOpenCalls();
    const double ended = shipAll();
    if (begun == 0 || ended == 0) {
        std::fprintf(stderr, "shipping failed\n");
        return 1;
    }
    std::printf("ship_rows_per_second %.0f\n", begun);
    std::printf("ship_ended_rows_per_second %.0f\n", ended);
    return 0;
}

}  // namespace

}  // namespace calllog

int main(int argc, char** argv) {
    return calllog::shipBenchmark(argc, argv);
}
