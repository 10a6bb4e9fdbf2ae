// The call catalogue through the real window on the simulated lines: every call the panes
// show and every attempt the line saw is a row with the same facts, and every recording's
// row has the file's length and hash.
#include <map>
#include <tuple>
#include <variant>
#include <vector>

#include <QFileInfo>
#include <QRegularExpression>

#include "catalogue/UtcText.h"
#include "tests/support/CatalogueRows.h"
#include "tests/support/QuindarelFixture.h"
#include "tests/support/QuindarelWindow.h"

namespace calllog {

namespace {

// Library event times are milliseconds counted from this moment. It is built without a time zone,
// so it is local time, and utcAt relies on toMSecsSinceEpoch to shift it to UTC.
const QDateTime kStart(QDate(2024, 1, 31), QTime(14, 0));

QString utcAt(int64_t libraryMs) {
    return catalogue::utcText(kStart.toMSecsSinceEpoch() + libraryMs);
}

class CatalogueCalls : public QuindarelWindow {
  protected:
    // The base class sees the event first, so its own records are still kept; here only logger
    // events are added, in firing order, because the test later cuts each port's codes into calls.
    void watch(const quindarel::LibraryEvent& e) override {
        QuindarelWindow::watch(e);
        if (const auto* logger = std::get_if<quindarel::event::LoggerEvent>(&e)) {
            codes[logger->port].push_back(logger->loggerStatus);
        }
    }

    QString database() const { return programFolder->filePath(QStringLiteral("chamadas.db")); }

    // Logger codes by port, as the library fired them.
    std::map<int, std::vector<int>> codes;
};

using PaneCall = std::tuple<int, QString, QString, QString>;  // port, direction, ID, E1

// Reads the calls back out of the panes' text. A line "<14:00:05>(nPort 3) (OnLoggerEvent) - X(ID:
// 12, E1 Nº: 4004)" becomes {3, "X", "12", "4004"}, and lines of another shape are skipped. The
// result is a multiset because a port may show the same facts twice, and both must count.
std::multiset<PaneCall> paneCalls(const QStringList& lines) {
    static const QRegularExpression line(QStringLiteral(
        R"(^<\d\d:\d\d:\d\d>\(nPort (\d+)\) \(OnLoggerEvent\) - (\w+)\(ID: (.*), E1 Nº: (.*)\)$)"));
    std::multiset<PaneCall> calls;
    for (const QString& text : lines) {
        const QRegularExpressionMatch m = line.match(text);
        if (m.hasMatch()) {
            calls.insert({m.captured(1).toInt(), m.captured(2), m.captured(3), m.captured(4)});
        }
    }
    return calls;
}

TEST_F(CatalogueCalls, AnHourOnTwoBoardsKeepsEveryCallAttemptAndRecording) {
    // The seed is fixed and alarms are off, so the hour's events come from calls.
    open("boards=2\nseed=11\nalarms_per_hour=0\n");
    click("btnInicia");
    click("btnLoggerOn");
    control->advance(3'600'000);
    click("btnLoggerOff");
    click("btnFinaliza");
    // Events still queued must reach the handlers before the catalogue is asked whether it has
    // settled, and the hashes are awaited last because they are filled in on rows already written.
    control->deliverEvents();
    ASSERT_TRUE(catalogueSettled(form->catalogue()));
    ASSERT_TRUE(waitUntilHashed(database()));
    const std::vector<QVariantMap> rows = catalogueRows(database());

    // The panes' calls and the catalogue's, fact for fact.
    std::multiset<PaneCall> shown = paneCalls(incomingLines());
    shown.merge(paneCalls(outgoingLines()));
    std::multiset<PaneCall> kept;
    std::map<int, std::vector<const QVariantMap*>> byPort;
    std::set<qint64> revisions;
    for (const QVariantMap& row : rows) {
        // The lists hold pointers into rows, which must therefore stay unchanged to the end of the
        // test. Each port's list keeps the order the query gave.
        byPort[static_cast<int>(row["port"].toLongLong())].push_back(&row);
        revisions.insert(row["revision"].toLongLong());
        // A row without a ready time is an attempt nobody answered. The panes show no such call,
        // so it stays out of this comparison and is checked port by port below.
        if (row["ready_utc"].isValid()) {
            kept.insert({static_cast<int>(row["port"].toLongLong()), row["direction"].toString(),
                         row["caller_id"].toString(), row["e1_number"].toString()});
        }
    }
    EXPECT_GT(shown.size(), 1000U);
    EXPECT_EQ(kept, shown);
    EXPECT_EQ(revisions.size(), rows.size());

    // Port by port, in order: each seizure a row, each answered call with its recording.
    int attempts = 0;
    int recordings = 0;
    for (const auto& [port, seen] : codes) {
        SCOPED_TRACE(port);
        // Code 23 closes a segment and opens the next: 1, 3, 22, 23, 5, 23 becomes {1, 3, 22, 23}
        // and {5, 23}. The empty segment left after a final 23 is dropped, while a call still open
        // at the end keeps its unfinished one.
        std::vector<std::vector<int>> segments(1);
        for (const int code : seen) {
            segments.back().push_back(code);
            if (code == 23) {
                segments.emplace_back();
            }
        }
        if (segments.back().empty()) {
            segments.pop_back();
        }
        const std::vector<const QVariantMap*>& portRows = byPort[port];
        ASSERT_EQ(portRows.size(), segments.size());
        const std::vector<SeenTalk>& portTalks = talks[port];
        // Moves on only at answered segments, since the talks seen hold no entry for an unanswered
        // attempt.
        size_t talk = 0;
        for (size_t i = 0; i < segments.size(); ++i) {
            const QVariantMap& row = *portRows[i];
            const std::vector<int>& segment = segments[i];
            QStringList progress;
            QVariant outcome;
            for (const int code : segment) {
                // For 1, 3, 22, 23 the row must hold progress "1,3" and outcome 3: the answer and
                // line-off codes are left out, and the last code from 1 to 7 wins. With no such
                // code the outcome stays an invalid QVariant, matching a NULL column.
                if (code != 22 && code != 23) {
                    progress << QString::number(code);
                }
                if (code >= 1 && code <= 7) {
                    outcome = qint64{code};
                }
            }
            EXPECT_EQ(row["progress"].toString(), progress.join(','));
            EXPECT_EQ(row["outcome"], outcome);
            EXPECT_EQ(row["ended_by"], segment.back() == 23 ? QVariant("line-off") : QVariant());
            const bool answered = std::find(segment.begin(), segment.end(), 22) != segment.end();
            if (!answered) {
                ++attempts;
                EXPECT_FALSE(row["ready_utc"].isValid());
                EXPECT_FALSE(row["recording"].isValid());
                EXPECT_FALSE(row["direction"].isValid());
                continue;
            }
            ASSERT_LT(talk, portTalks.size());
            const SeenTalk& t = portTalks[talk++];
            EXPECT_EQ(row["ready_utc"].toString(), utcAt(t.begin));
            EXPECT_EQ(row["caller_id"].toString().toStdString(), t.callerId.toStdString());
            // A negative end marks a talk whose end was not seen, so there is no off time or
            // duration to compare.
            if (t.end >= 0) {
                EXPECT_EQ(row["off_utc"].toString(), utcAt(t.end));
                EXPECT_EQ(row["duration_ms"].toLongLong(), t.end - t.begin);
            }
            const QString file = recordingOf(port, t);
            EXPECT_EQ(programFolder->filePath(row["recording"].toString()), file);
            EXPECT_EQ(row["record_status"].toLongLong(), 0);
            EXPECT_EQ(row["frames"].toLongLong(), readWav(file).frames);
            EXPECT_EQ(row["bytes"].toLongLong(), QFileInfo(file).size());
            EXPECT_EQ(row["sha256"].toString(), sha256Of(file));
            ++recordings;
        }
    }
    // These floors keep the loop above from passing on an hour with hardly any calls.
    EXPECT_GT(attempts, 100);
    EXPECT_GT(recordings, 1000);
    EXPECT_TRUE(form->close());
}

}  // namespace
}  // namespace calllog
