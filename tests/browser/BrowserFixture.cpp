#include "tests/browser/BrowserFixture.h"

#include <sndfile.h>

#include <cstring>
#include <vector>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

#include "browser/RecordingCheck.h"
#include "core/CatalogueSchema.h"

namespace calllog {

bool CapturingOutput::start(QIODevice* source, const QAudioFormat& format) {
    captured_->source = source;
    captured_->format = format;
    captured_->running = true;
    ++captured_->starts;
    return true;
}

void CapturingOutput::stop() {
    captured_->running = false;
    captured_->source = nullptr;
}

int16_t leftAt(qint64 frame) {
    return static_cast<int16_t>((frame % 1000) * 10);
}

int16_t rightAt(qint64 frame) {
    return static_cast<int16_t>(-(frame % 1000) * 10 - 1);
}

std::vector<int16_t> recordingSamples(qint64 from, qint64 frames) {
    std::vector<int16_t> samples;
    samples.reserve(static_cast<std::size_t>(frames * 2));
    for (qint64 i = from; i < from + frames; ++i) {
        samples.push_back(leftAt(i));
        samples.push_back(rightAt(i));
    }
    return samples;
}

BrowserFixture::BrowserFixture() {
    static int count = 0;
    connection_ = QStringLiteral("browser-fixture-%1").arg(++count);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
    db.setDatabaseName(cataloguePath());
    EXPECT_TRUE(db.open());
    execute(QStringLiteral("PRAGMA journal_mode = WAL"));
    for (const QString& statement : catalogue::migrationsFrom(0)) {
        execute(statement);
    }
}

BrowserFixture::~BrowserFixture() {
    window.reset();
    QSqlDatabase::database(connection_, false).close();
    QSqlDatabase::removeDatabase(connection_);
}

void BrowserFixture::execute(const QString& sql) {
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    EXPECT_TRUE(query.exec(sql)) << qPrintable(sql) << ": " << qPrintable(query.lastError().text());
}

qint64 BrowserFixture::insertCall(const QVariantMap& columns) {
    QVariantMap row = {
        {QStringLiteral("board"), 1},
        {QStringLiteral("slot"), 5},
        {QStringLiteral("port"), 5},
        {QStringLiteral("direction"), QStringLiteral("Entrante")},
        {QStringLiteral("caller_id"), QStringLiteral("1133334444")},
        {QStringLiteral("e1_number"), QStringLiteral("4321")},
        {QStringLiteral("outcome"), 1},
        {QStringLiteral("progress"), QStringLiteral("1")},
        {QStringLiteral("started_utc"), QStringLiteral("2024-01-31T17:00:00.000Z")},
        {QStringLiteral("ready_utc"), QStringLiteral("2024-01-31T17:00:05.000Z")},
        {QStringLiteral("off_utc"), QStringLiteral("2024-01-31T17:01:05.000Z")},
        {QStringLiteral("local_offset_min"), -180},
        {QStringLiteral("duration_ms"), 60000},
        {QStringLiteral("ended_by"), QStringLiteral("line-off")},
        {QStringLiteral("source"), QStringLiteral("logger")},
    };
    for (auto it = columns.begin(); it != columns.end(); ++it) {
        row[it.key()] = it.value();
    }
    row[QStringLiteral("revision")] = nextRevision++;
    QStringList names = row.keys();
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    query.prepare(
        QStringLiteral("INSERT INTO calls (%1) VALUES (%2)")
            .arg(names.join(QLatin1String(", ")),
                 QStringList(names.size(), QStringLiteral("?")).join(QLatin1String(", "))));
    for (const QString& name : names) {
        query.addBindValue(row[name]);
    }
    EXPECT_TRUE(query.exec()) << qPrintable(query.lastError().text());
    return query.lastInsertId().toLongLong();
}

void BrowserFixture::updateCall(qint64 id, const QVariantMap& columns) {
    QVariantMap row = columns;
    row[QStringLiteral("revision")] = nextRevision++;
    QStringList sets;
    for (auto it = row.begin(); it != row.end(); ++it) {
        sets << it.key() + QStringLiteral(" = ?");
    }
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    query.prepare(
        QStringLiteral("UPDATE calls SET %1 WHERE id = ?").arg(sets.join(QLatin1String(", "))));
    for (auto it = row.begin(); it != row.end(); ++it) {
        query.addBindValue(it.value());
    }
    query.addBindValue(id);
    EXPECT_TRUE(query.exec()) << qPrintable(query.lastError().text());
}

SNDFILE* BrowserFixture::createRecording(const QString& relative, int format) {
    const QString path = folder.filePath(relative);
    EXPECT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    SF_INFO info{};
    info.samplerate = 8000;
    info.channels = 2;
    info.format = format;
    return sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
}

QString BrowserFixture::writeRecording(const QString& relative, qint64 frames) {
    SNDFILE* file = createRecording(relative, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    EXPECT_NE(file, nullptr);
    const std::vector<int16_t> samples = recordingSamples(0, frames);
    sf_writef_short(file, samples.data(), frames);
    sf_close(file);
    return browser::fileSha256(folder.filePath(relative));
}

qint64 BrowserFixture::insertRecordedCall(const QString& started, int port, qint64 frames) {
    const QString relative = QStringLiteral("14/GLogger%1-%2.wav").arg(port).arg(nextRevision);
    const QString hash = writeRecording(relative, frames);
    return insertCall({{QStringLiteral("port"), port},
                       {QStringLiteral("started_utc"), started},
                       {QStringLiteral("recording"), relative},
                       {QStringLiteral("frames"), frames},
                       {QStringLiteral("bytes"), QFileInfo(folder.filePath(relative)).size()},
                       {QStringLiteral("sha256"), hash}});
}

void BrowserFixture::closeCatalogue() {
    QSqlDatabase::database(connection_, false).close();
}

void BrowserFixture::openWindow(const QString& catalogue) {
    browser::BrowserOptions options;
    options.cataloguePath = catalogue.isEmpty() ? cataloguePath() : catalogue;
    options.audio = std::make_unique<CapturingOutput>(audio);
    options.askCsvFile = [this] { return csvAnswer; };
    options.askFolder = [this] { return folderAnswer; };
    options.pollMs = 200;
    options.openCatalogue = openCatalogue;
    window = std::make_unique<browser::BrowserWindow>(std::move(options));
    window->show();
    settle();
}

void BrowserFixture::openCentralWindow(const QString& conninfo,
                                       const QMap<QString, QString>& folders) {
    browser::BrowserOptions options;
    options.central = conninfo;
    options.loggerFolders = folders;
    options.audio = std::make_unique<CapturingOutput>(audio);
    options.askCsvFile = [this] { return csvAnswer; };
    options.askFolder = [this] { return folderAnswer; };
    options.pollMs = 200;
    window = std::make_unique<browser::BrowserWindow>(std::move(options));
    window->show();
    settle();
}

void BrowserFixture::settle() const {
    EXPECT_TRUE(QTest::qWaitFor([this] { return window->idle(); }, 10000));
}

void BrowserFixture::clickOnly(const char* name) {
    auto* button = child<QPushButton>(name);
    ASSERT_NE(button, nullptr) << name;
    QTest::mouseClick(button, Qt::LeftButton);
}

void BrowserFixture::click(const char* name) {
    clickOnly(name);
    settle();
}

void BrowserFixture::clickRow(int row, Qt::KeyboardModifiers modifiers) {
    auto* table = child<QTableView>("tblChamadas");
    const QModelIndex index = table->model()->index(row, 0);
    table->scrollTo(index);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, modifiers,
                      table->visualRect(index).center());
    settle();
}

QString BrowserFixture::text(const char* label) const {
    settle();
    const QLabel* found = child<QLabel>(label);
    return found != nullptr && found->isVisibleTo(window.get()) ? found->text() : QString();
}

QStringList BrowserFixture::tableRows(int limit) const {
    settle();
    const QAbstractItemModel* model = child<QTableView>("tblChamadas")->model();
    // Reading rows past the first window asks for them; read again once they are there.
    for (int row = 0; row < std::min(model->rowCount(), limit); ++row) {
        window->model().callAt(row);
    }
    settle();
    const QTableView* table = child<QTableView>("tblChamadas");
    QStringList rows;
    for (int row = 0; row < std::min(model->rowCount(), limit); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column) {
            if (table->isColumnHidden(column)) {
                continue;
            }
            cells << model->index(row, column).data().toString();
        }
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

std::vector<int16_t> BrowserFixture::pull(qint64 frames) {
    std::vector<int16_t> samples;
    if (audio->source == nullptr || !audio->running) {
        return samples;
    }
    const QByteArray got = audio->source->read(frames * 4);
    audio->bytes += got;
    samples.resize(static_cast<std::size_t>(got.size() / 2));
    if (!samples.empty()) {
        std::memcpy(samples.data(), got.constData(), samples.size() * 2);
    }
    return samples;
}

}  // namespace calllog
