// chamadas_demo PASTA: a program folder with a small catalogue of today's calls on two boards
// and their recordings (two parties taking turns), to try Chamadas by hand and to picture it.
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include "browser/RecordingCheck.h"
#include "core/CatalogueSchema.h"

namespace calllog {

namespace {

// Frames per second on each channel. Turn lengths and pauses in writeConversation are counted in
// frames, so kRate / 4 is a quarter of a second, 2000 frames.
constexpr int kRate = 8000;

// Two parties taking turns: bursts of syllables (noise under a 4 Hz envelope) on one side,
// a quiet line on the other.
qint64 writeConversation(const QString& path, int seconds, std::mt19937& random) {
    // Zeroed first, since libsndfile takes the rate, channels and format of a new file from here.
    // A file that can't be opened gives -1 instead of a frame count.
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (file == nullptr) {
        return -1;
    }
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    // A turn is drawn in frames: 8000 to 32000, one to four seconds.
    std::uniform_int_distribution<int> turn(kRate, 4 * kRate);
    const qint64 frames = static_cast<qint64>(seconds) * kRate;
    std::vector<int16_t> samples(static_cast<std::size_t>(frames * 2));
    int speaker = 0;
    qint64 turnEnds = turn(random);
    double low = 0;
    for (qint64 i = 0; i < frames; ++i) {
        // The floor passes to the other party. The added quarter second is the pause that closes
        // the new turn, so a draw of 8000 gives 10000 frames, with voice in about the first 8000
        // of them.
        if (i >= turnEnds) {
            speaker = 1 - speaker;
            turnEnds = i + turn(random) + kRate / 4;
        }
        const double time = static_cast<double>(i) / kRate;
        // The absolute value turns each period of the 2.1 Hz sine into two humps, 4.2 syllables a
        // second; the cube narrows them so that there is near silence between.
        const double syllables = std::pow(std::abs(std::sin(time * 2 * M_PI * 2.1)), 3);
        const bool pause = turnEnds - i < kRate / 4;
        // A one-pole low-pass over the noise. The weights 0.7 and 0.3 add up to 1, so `low` stays
        // within -1 and 1 and the voice within 16000 either way, which fits 16 bits without
        // clipping.
        low = 0.7 * low + 0.3 * noise(random);
        const double voice = pause ? 0.0 : low * syllables * 16000.0;
        const double line = noise(random) * 120.0;
        // Interleaved: the left sample of frame i is at 2i, the right one at 2i + 1. Speaker 0
        // talks on the left while the right carries the faint line noise, and the other way round
        // for speaker 1.
        samples[static_cast<std::size_t>(2 * i)] =
            static_cast<int16_t>(speaker == 0 ? voice : line);
        samples[static_cast<std::size_t>(2 * i + 1)] =
            static_cast<int16_t>(speaker == 1 ? voice : line);
    }
    // Counts frames, not samples: `frames` is half of samples.size(). Closing the file completes
    // its header, so its size and hash may be taken after this function returns, not before.
    sf_writef_short(file, samples.data(), frames);
    sf_close(file);
    return frames;
}

// UTC with milliseconds and a fixed width, so that the order of the texts is the order of the
// times.
QString iso(const QDateTime& time) {
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

}  // namespace

}  // namespace calllog

// Ends with 2 for wrong arguments, 1 when the database fails and 0 once the catalogue's path is
// printed.
int main(int argc, char** argv) {
    using namespace calllog;
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::fputs("uso: chamadas_demo PASTA\n", stderr);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(folder.path());
    const QString catalogue = folder.filePath(QLatin1String(calllog::catalogue::kFileName));
    // The migrations below start from version 0, so they need a file without tables. Recordings
    // already in the folder stay.
    QFile::remove(catalogue);
    {
        // `db` and `query` live in this block so that both are gone before removeDatabase; Qt
        // warns of a connection still in use otherwise.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
        db.setDatabaseName(catalogue);
        if (!db.open()) {
            std::fprintf(stderr, "%s\n", qPrintable(db.lastError().text()));
            return 1;
        }
        QSqlQuery query(db);
        // Set before the transaction begins: SQLite can't change to WAL inside one.
        query.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
        for (const QString& statement : calllog::catalogue::migrationsFrom(0)) {
            if (!query.exec(statement)) {
                std::fprintf(stderr, "%s\n", qPrintable(query.lastError().text()));
                return 1;
            }
        }
        // A fixed seed repeats the draws from run to run; the times still follow the clock.
        std::mt19937 random(20240131);
        const QDateTime now = QDateTime::currentDateTime();
        // 48 gaps of at most 300 seconds make 14400 seconds, just these four hours, so no call
        // starts later than now.
        QDateTime started = now.addSecs(-4 * 3600);
        const QStringList prefixes = {"11", "21", "31", "41", "51", "61", "71", "81"};
        // One commit for the 48 rows. An insert that fails leaves before it, and SQLite then drops
        // the rows already put in.
        db.transaction();
        for (int call = 0; call < 48; ++call) {
            started = started.addSecs(std::uniform_int_distribution<int>(60, 300)(random));
            const int port = std::uniform_int_distribution<int>(1, 120)(random);
            const bool incoming = random() % 3 != 0;
            // Kinds 0 to 6 are answered calls, seven in ten. Kinds 7, 8 and 9 pick the outcome
            // from the list below: kind 8 takes index 1, outcome 7.
            const int kind = std::uniform_int_distribution<int>(0, 9)(random);
            const bool answered = kind < 7;
            // The last call has no end, duration or hash yet. When it is an answered one, it has
            // its recording's path but neither frames nor bytes.
            const bool last = call == 47;
            const int seconds = std::uniform_int_distribution<int>(15, 140)(random);
            const QString number = prefixes[static_cast<int>(random() % 8)] +
                                   QStringLiteral("9%1").arg(std::uniform_int_distribution<int>(
                                       10000000, 99999999)(random));
            const int outcome = answered ? 1 : QList<int>{2, 7, 4}[kind - 7];
            QString recording;
            qint64 frames = 0;
            QString hash;
            qint64 bytes = 0;
            if (answered) {
                // Relative to the program folder, by local day and time: port 7 on the 3rd gives
                // 03/GLogger007- and the start.
                recording = QStringLiteral("%1/GLogger%2-%3.wav")
                                .arg(started.date().day(), 2, 10, QLatin1Char('0'))
                                .arg(port, 3, 10, QLatin1Char('0'))
                                .arg(started.toString(QStringLiteral("yyyyMMdd_HHmmss")));
                QDir().mkpath(QFileInfo(folder.filePath(recording)).absolutePath());
                frames = writeConversation(folder.filePath(recording), seconds, random);
                hash = last ? QString() : calllog::browser::fileSha256(folder.filePath(recording));
                bytes = QFileInfo(folder.filePath(recording)).size();
            }
            // An answered call is picked up after 4 seconds and lasts as long as its recording:
            // with 20 seconds, it ends 24 after the start and its duration is 20000 ms. Another
            // call rings for 6 seconds, counted from its start.
            const QDateTime ready = started.addSecs(answered ? 4 : 0);
            const QDateTime off = answered ? ready.addSecs(seconds) : started.addSecs(6);
            query.prepare(QStringLiteral(
                "INSERT INTO calls (board, slot, port, direction, caller_id, e1_number, outcome,"
                " progress, started_utc, ready_utc, off_utc, local_offset_min, duration_ms,"
                " recording, frames, bytes, sha256, ended_by, source, source_detail, revision)"
                " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
            const bool imported = call < 3;
            // Bound by position, so the order here must be that of the 21 columns above. A
            // QVariant() becomes NULL. Ports 1 to 60 are on board 1 and the rest on board 2, with
            // slots counted in thirties: port 45 is slot 15 of board 1, port 61 slot 1 of board 2.
            for (const QVariant& value : QVariantList{
                     (port - 1) / 60 + 1,
                     (port - 1) % 30 + 1,
                     port,
                     answered ? QVariant(incoming ? QStringLiteral("Entrante")
                                                  : QStringLiteral("Sainte"))
                              : QVariant(),
                     incoming ? number : QString(),
                     incoming ? QStringLiteral("4002") : number,
                     outcome,
                     QString::number(outcome),
                     iso(started),
                     answered ? QVariant(iso(ready)) : QVariant(),
                     last ? QVariant() : QVariant(iso(off)),
                     started.offsetFromUtc() / 60,
                     last ? QVariant()
                          : QVariant((off.toMSecsSinceEpoch() -
                                      (answered ? ready : started).toMSecsSinceEpoch())),
                     recording.isEmpty() ? QVariant() : QVariant(recording),
                     answered && !last ? QVariant(frames) : QVariant(),
                     answered && !last ? QVariant(bytes) : QVariant(),
                     hash.isEmpty() ? QVariant() : QVariant(hash),
                     last ? QVariant() : QVariant(QStringLiteral("line-off")),
                     imported ? QStringLiteral("import") : QStringLiteral("logger"),
                     imported ? QVariant(QStringLiteral("StatusLog.txt")) : QVariant(),
                     call + 1,
                 }) {
                query.addBindValue(value);
            }
            if (!query.exec()) {
                std::fprintf(stderr, "%s\n", qPrintable(query.lastError().text()));
                return 1;
            }
        }
        db.commit();
    }
    QSqlDatabase::removeDatabase(QLatin1String(QSqlDatabase::defaultConnection));
    std::printf("%s\n", qPrintable(catalogue));
    return 0;
}
