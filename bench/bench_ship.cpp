// Rows per second shipped from a catalogue to a central server on this machine (a Unix
// socket), the catalogue written first, then shipped by one --uma-vez run.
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

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    calllog::central::testing::TemporaryPostgres server;
    if (!server.setUp() || !server.createDatabase(QStringLiteral("central"))) {
        std::fprintf(stderr, "%s\n", server.error().toUtf8().constData());
        return 1;
    }
    QTemporaryDir work;
    const QString path = work.filePath(QStringLiteral("chamadas.db"));
    constexpr int kRows = 200000;
    {
        calllog::ship::testing::CatalogueFixture catalogue(path);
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
    std::atomic<bool> stop{false};
    calllog::ship::Shipper shipper(
        options, QStringLiteral("bench"), [](const QString&) {}, stop);
    const auto start = std::chrono::steady_clock::now();
    const auto code = shipper.run();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (code != calllog::ship::ExitCode::Done || shipper.rowsShipped() != kRows) {
        std::fprintf(stderr, "shipping failed\n");
        return 1;
    }
    std::printf("ship_rows_per_second %.0f\n", kRows / seconds);
    return 0;
}
