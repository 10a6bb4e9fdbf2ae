#include "ship/Shipper.h"

#include <thread>

#include <libpq-fe.h>

#include "central/CentralError.h"
#include "central/CentralSchema.h"
#include "central/PgConnection.h"
#include "ship/CentralWriter.h"

namespace calllog::ship {

namespace {

// Rows read from the catalogue and shipped in one transaction.
constexpr int kRowsPerBatch = 5000;
constexpr std::chrono::milliseconds kLongestBackoff{30000};

}  // namespace

Shipper::Shipper(ShipOptions options, QString host, Log log, const std::atomic<bool>& stop)
    : options_(std::move(options)),
      host_(std::move(host)),
      log_(std::move(log)),
      stop_(stop),
      reader_(options_.cataloguePath) {}

Shipper::~Shipper() = default;

void Shipper::say(const QString& line) {
    log_(line);
}

void Shipper::pause(std::chrono::milliseconds duration) const {
    const auto until = Clock::now() + duration;
    while (!stop_.load() && Clock::now() < until) {
        std::this_thread::sleep_for(
            std::min<Clock::duration>(std::chrono::milliseconds(50), until - Clock::now()));
    }
}

std::optional<ExitCode> Shipper::openCatalogue() {
    QString detail;
    const CatalogueReader::State state = reader_.open(&detail);
    if (state == CatalogueReader::State::Ready) {
        say(QStringLiteral("catálogo %1, identidade %2")
                .arg(options_.cataloguePath, reader_.catalogueId()));
        lastWaiting_.clear();
        writer_.reset();
        position_ = -1;
        return std::nullopt;
    }
    if (options_.once || state == CatalogueReader::State::Newer) {
        say(detail);
        return ExitCode::Catalogue;
    }
    if (detail != lastWaiting_) {
        say(detail + QStringLiteral("; aguardando"));
        lastWaiting_ = detail;
    }
    pause(std::chrono::milliseconds(options_.pollMilliseconds));
    return std::nullopt;
}

std::optional<ExitCode> Shipper::centralFailed(const std::exception& error, bool transient) {
    writer_.reset();
    connection_.reset();
    if (!downSince_) {
        downSince_ = Clock::now();
    }
    if (!transient) {
        say(QStringLiteral("o servidor central recusou: %1").arg(QString::fromUtf8(error.what())));
        return ExitCode::Refused;
    }
    say(QStringLiteral("conexão com o servidor central perdida: %1")
            .arg(QString::fromUtf8(error.what())));
    return std::nullopt;
}

std::optional<ExitCode> Shipper::catalogueFailed(const QString& message) {
    reader_.close();
    writer_.reset();
    if (options_.once) {
        say(QStringLiteral("erro ao ler o catálogo: %1").arg(message));
        return ExitCode::Catalogue;
    }
    say(QStringLiteral("erro ao ler o catálogo: %1; nova tentativa").arg(message));
    pause(std::chrono::milliseconds(options_.pollMilliseconds));
    return std::nullopt;
}

std::optional<ExitCode> Shipper::connect() {
    connection_ = std::make_unique<central::PgConnection>(options_.conninfo);
    if (!connection_->isOpen()) {
        const QString error = connection_->errorText();
        connection_.reset();
        if (!downSince_) {
            downSince_ = Clock::now();
        }
        const auto down = Clock::now() - *downSince_;
        if (down > std::chrono::seconds(options_.unreachableLimitSeconds)) {
            say(QStringLiteral("servidor central inacessível há mais de %1 s: %2")
                    .arg(options_.unreachableLimitSeconds)
                    .arg(error));
            return ExitCode::Unreachable;
        }
        if (error != lastWaiting_) {
            say(QStringLiteral("servidor central inacessível: %1; novas tentativas").arg(error));
            lastWaiting_ = error;
        }
        const auto left = std::chrono::seconds(options_.unreachableLimitSeconds) - down;
        pause(std::min(backoff_, std::chrono::duration_cast<std::chrono::milliseconds>(left) +
                                     std::chrono::milliseconds(50)));
        backoff_ = std::min(backoff_ * 2, kLongestBackoff);
        return std::nullopt;
    }
    try {
        const central::MigrationResult migration = central::migrate(*connection_);
        if (migration == central::MigrationResult::Newer) {
            say(QStringLiteral("o catálogo central é de uma versão mais nova que a %1 que este "
                               "programa conhece")
                    .arg(central::kSchemaVersion));
            connection_.reset();
            return ExitCode::Refused;
        }
        if (migration == central::MigrationResult::Migrated) {
            say(QStringLiteral("catálogo central criado ou atualizado para a versão %1")
                    .arg(central::kSchemaVersion));
        }
    } catch (const central::CentralError& error) {
        if (error.sqlState() == "42501") {
            // A logger's own role may not make the schema: an administrator's first start does.
            say(QStringLiteral("o papel %1 não pode criar nem atualizar o catálogo central; "
                               "inicie o calllog-ship uma vez com um papel administrador")
                    .arg(QString::fromUtf8(PQuser(connection_->handle()))));
        }
        return centralFailed(error, error.transient());
    }
    say(QStringLiteral("conectado ao servidor central: %1").arg(connection_->description()));
    lastWaiting_.clear();
    downSince_.reset();
    backoff_ = std::chrono::milliseconds(250);
    return std::nullopt;
}

std::optional<ExitCode> Shipper::shipOnce(bool* idle) {
    *idle = false;
    try {
        if (!writer_) {
            writer_ = std::make_unique<CentralWriter>(*connection_, options_.logger, host_,
                                                      reader_.catalogueId());
            position_ = writer_->position();
        }
    } catch (const central::CentralError& error) {
        return centralFailed(error, error.transient());
    }
    std::vector<CatalogueRow> rows;
    try {
        rows = reader_.rowsAfter(position_, kRowsPerBatch);
    } catch (const CatalogueError& error) {
        if (reader_.replaced()) {
            reader_.close();
            return std::nullopt;
        }
        return catalogueFailed(QString::fromUtf8(error.what()));
    }
    if (rows.empty()) {
        // A catalogue renamed aside is shipped to its end before the new one is followed.
        if (reader_.replaced()) {
            say(QStringLiteral("o catálogo %1 foi substituído; o antigo foi enviado até o fim")
                    .arg(options_.cataloguePath));
            reader_.close();
            writer_.reset();
            return std::nullopt;
        }
        *idle = true;
        return std::nullopt;
    }
    try {
        writer_->ship(rows);
    } catch (const central::CentralError& error) {
        return centralFailed(error, error.transient());
    }
    position_ = rows.back().revision;
    rowsShipped_ += static_cast<qint64>(rows.size());
    return std::nullopt;
}

std::optional<ExitCode> Shipper::reportStatus(bool force) {
    const auto now = Clock::now();
    if (!reader_.isOpen() || position_ < 0) {
        return std::nullopt;
    }
    CatalogueLag lag;
    try {
        lag = reader_.lagAfter(position_, QDateTime::currentDateTimeUtc());
    } catch (const CatalogueError&) {
        return std::nullopt;
    }
    const bool behind = lag.rows > 0;
    const bool due = now - lastStatus_ >= std::chrono::seconds(options_.statusSeconds);
    if (!force && !due && behind == wasBehind_) {
        return std::nullopt;
    }
    lastStatus_ = now;
    wasBehind_ = behind;
    QString line =
        behind ? QStringLiteral("situação: %1 %2 e %3 s atrás, revisão enviada %4")
                     .arg(lag.rows)
                     .arg(lag.rows == 1 ? QStringLiteral("linha") : QStringLiteral("linhas"))
                     .arg(qRound64(lag.seconds))
                     .arg(position_)
               : QStringLiteral("situação: em dia, revisão enviada %1").arg(position_);
    if (downSince_) {
        line +=
            QStringLiteral(", servidor central inacessível há %1 s")
                .arg(std::chrono::duration_cast<std::chrono::seconds>(now - *downSince_).count());
    }
    if (reader_.unreadableTimes() > 0) {
        line += QStringLiteral(", %1 horários ilegíveis enviados vazios")
                    .arg(reader_.unreadableTimes());
    }
    say(line);
    if (writer_) {
        try {
            writer_->reportLag(position_, lag);
        } catch (const central::CentralError& error) {
            // A role that may not write its position is refused here as anywhere else.
            return centralFailed(error, error.transient());
        }
    }
    return std::nullopt;
}

ExitCode Shipper::run() {
    lastStatus_ = Clock::now();
    while (!stop_.load()) {
        if (!reader_.isOpen()) {
            if (auto end = openCatalogue()) {
                return *end;
            }
            continue;
        }
        if (!connection_) {
            if (auto end = connect()) {
                return *end;
            }
            if (!connection_) {
                if (auto end = reportStatus(false)) {
                    return *end;
                }
            }
            continue;
        }
        bool idle = false;
        if (auto end = shipOnce(&idle)) {
            return *end;
        }
        if (idle && options_.once) {
            return reportStatus(true).value_or(ExitCode::Done);
        }
        if (auto end = reportStatus(false)) {
            return *end;
        }
        if (idle) {
            pause(std::chrono::milliseconds(options_.pollMilliseconds));
        }
    }
    if (auto end = reportStatus(true)) {
        return *end;
    }
    say(QStringLiteral("parado"));
    return ExitCode::Done;
}

}  // namespace calllog::ship
