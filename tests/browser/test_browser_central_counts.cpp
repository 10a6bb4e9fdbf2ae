// The central catalogue's counts from the server's own counts of the calls (by digit part,
// by duration, by both) answer as counting the rows does: for a table of filters, after the
// rows are shipped, changed, shipped again, changed on the server itself, and changed again
// by a shipper whose server keeps another time zone.
#include <QUuid>

#include "browser/PostgresCallSearch.h"
#include "central/testing/TemporaryPostgres.h"
#include "ship/Shipper.h"
#include "tests/browser/CentralFixture.h"

namespace calllog {

using browser::CallFilter;
using browser::CallOutcome;
using browser::PostgresCallSearch;

namespace {

// The trailing Z in the text makes the result a UTC time, so the filters do not shift with the
// zone of the machine that runs the test.
QDateTime utc(const char* iso) {
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODateWithMs);
}

// Converting to UTC first makes the text end in Z and keep three digits of milliseconds, the same
// form as the literal times inserted further down.
QString isoText(const QDateTime& time) {
    return time.toUTC().toString(Qt::ISODateWithMs);
}

struct Example {
    const char* name;
    CallFilter filter;
};

// A null end leaves that bound of the filter unset, which gives the periods open on one side:
// `period(nullptr, "2024-04-20T08:00:00.000Z")` has an upper bound and no lower one.
CallFilter period(const char* from, const char* to) {
    CallFilter filter;
    if (from != nullptr) {
        filter.startedFrom = utc(from);
    }
    if (to != nullptr) {
        filter.startedTo = utc(to);
    }
    return filter;
}

// Takes the filter by value and hands back the changed copy, as the helpers below do, so they
// nest: `atLeast(60, digits("77", edges))` sets number and minimum on a copy, and `edges` stays as
// it was for the next example.
CallFilter digits(const char* number, CallFilter filter = {}) {
    filter.number = QString::fromLatin1(number);
    return filter;
}

CallFilter atLeast(int seconds, CallFilter filter = {}) {
    filter.minimumSeconds = seconds;
    return filter;
}

// Overwrites direction, outcome and logger together, the logger even when the argument is left
// out. Applied twice to one filter, the second call wins for all three, so one call has to carry
// everything.
CallFilter with(CallFilter filter, CallFilter::Direction direction,
                std::optional<CallOutcome> outcome, const char* logger = "") {
    filter.direction = direction;
    filter.outcome = outcome;
    filter.logger = QString::fromLatin1(logger);
    return filter;
}

// Built anew at each stage of the test. The name is what a failure prints, so keep it telling and
// distinct. The periods are chosen by where their ends cut days and months, so moving a date by a
// few days can turn an example into a different case.
std::vector<Example> examples() {
    using Direction = CallFilter::Direction;
    // Both ends fall on day edges but inside a month: from the first millisecond of 3 February to
    // the last of 9 March.
    const CallFilter wholeDays = period("2024-02-03T00:00:00.000Z", "2024-03-09T23:59:59.999Z");
    // The same days as above, but cut at 10:00 and 15:30, so the first and the last day are each
    // covered only in part.
    const CallFilter partDays = period("2024-02-03T10:00:00.000Z", "2024-03-09T15:30:00.000Z");
    // Both ends fall on month edges, so no month is covered in part.
    const CallFilter wholeMonths = period("2024-02-01T00:00:00.000Z", "2024-03-31T23:59:59.999Z");
    // January's part small (from the calls), May's large (May less the calls after).
    const CallFilter edges = period("2024-01-22T06:00:00.000Z", "2024-05-28T12:00:00.000Z");
    // Both cuts fall in one month: 24 days and 13 hours of February's 29 days, with calls left out
    // before and after.
    const CallFilter withinMonth = period("2024-02-03T05:00:00.000Z", "2024-02-27T18:00:00.000Z");
    // Less than half of each month: 10 of February's 29 days and 9 of March's 31.
    const CallFilter twoSmallParts = period("2024-02-20T00:00:00.000Z", "2024-03-10T00:00:00.000Z");
    // The opposite of the two small parts: 25 of February's 29 days and 27 of March's 31.
    const CallFilter twoLargeParts = period("2024-02-05T00:00:00.000Z", "2024-03-28T00:00:00.000Z");
    // Open at one end, so only the month of the given bound is cut; the two after it do the same
    // from the other side and on a month's edge.
    const CallFilter fromOnly = period("2024-02-10T13:00:00.000Z", nullptr);
    const CallFilter toOnly = period(nullptr, "2024-04-20T08:00:00.000Z");
    const CallFilter toMonthEnd = period(nullptr, "2024-03-31T23:59:59.999Z");
    const CallFilter fromMonthStart = period("2024-04-01T00:00:00.000Z", nullptr);
    // Its bounds are the very instants at which `insertCalls` puts calls on 2 March, so a bound
    // off by one millisecond changes the result.
    const CallFilter oneDay = period("2024-03-02T00:00:00.000Z", "2024-03-02T23:59:59.999Z");
    const CallFilter tenDays = period("2024-03-02T00:00:00.000Z", "2024-03-12T00:00:00.000Z");
    // February's 16 days and March's 25: most of each, each month less the calls outside.
    const CallFilter fortyDays = period("2024-02-14T09:00:00.000Z", "2024-03-25T09:00:00.000Z");
    // Up to the last millisecond of February and from the first of March, where calls lie.
    const CallFilter toFebruaryEnd = period("2024-02-10T00:00:00.000Z", "2024-02-29T23:59:59.999Z");
    const CallFilter fromMarchStart =
        period("2024-03-01T00:00:00.000Z", "2024-03-20T00:00:00.000Z");
    CallFilter port;
    port.port = 7;
    return {
        {"one digit", digits("7")},
        {"two digits", digits("00")},
        {"a digit with blanks", digits(" 9 ")},
        {"two digits, whole days", digits("55", wholeDays)},
        {"one digit, part days", digits("0", partDays)},
        {"two digits, to only", digits("12", toOnly)},
        {"two digits, incoming, answered",
         with(digits("13"), Direction::Incoming, CallOutcome::Answered)},
        {"one digit, busy, one logger",
         with(digits("3", partDays), Direction::Any, CallOutcome::Busy, "sala2")},
        {"one digit, in progress", with(digits("8"), Direction::Any, CallOutcome::InProgress)},
        {"a digit and a sign (the calls)", digits("1%")},
        {"a bracket and a digit (the calls)", digits("(1")},
        {"a letter (the calls)", digits("a")},
        {"two digits and a port (the calls)",
         [&] {
             // Written out because the helpers above have no parameter for a port.
             CallFilter f = digits("77");
             f.port = 7;
             return f;
         }()},
        {"two digits and at least 60 s", atLeast(60, digits("77"))},
        {"one digit and at least 0 s", atLeast(0, digits("0"))},
        {"one digit and at least 1 s", atLeast(1, digits("1"))},
        {"a digit with blanks and at least 240 s", atLeast(240, digits(" 4 "))},
        {"two digits and at least 250 s, whole months", atLeast(250, digits("40", wholeMonths))},
        {"one digit and at least 61 s, a small and a large part month",
         atLeast(61, digits("5", edges))},
        {"two digits and at least 60 s, within a month", atLeast(60, digits("11", withinMonth))},
        {"one digit and at least 1 s, two small part months (the calls)",
         atLeast(1, digits("9", twoSmallParts))},
        {"two digits and at least 59 s, from only", atLeast(59, digits("00", fromOnly))},
        {"one digit and at least 240 s, to a month's end", atLeast(240, digits("2", toMonthEnd))},
        {"one digit and at least 60 s, a day (the calls)", atLeast(60, digits("7", oneDay))},
        {"two digits and at least 60 s, forty days", atLeast(60, digits("77", fortyDays))},
        {"two digits and at least 30 s, incoming, answered, one logger",
         with(atLeast(30, digits("80", twoLargeParts)), Direction::Incoming, CallOutcome::Answered,
              "sala2")},
        {"one digit and at least 61 s, busy",
         with(atLeast(61, digits("6")), Direction::Any, CallOutcome::Busy)},
        {"a digit, a sign and a minimum (the calls)", atLeast(60, digits("1%"))},
        {"at least 0 s", atLeast(0)},
        {"at least 1 s", atLeast(1)},
        {"at least 59 s", atLeast(59)},
        {"at least 60 s", atLeast(60)},
        {"at least 61 s", atLeast(61)},
        {"at least 240 s", atLeast(240)},
        {"at least 250 s", atLeast(250)},
        {"at least an hour", atLeast(3600)},
        {"at least 61 s, whole months", atLeast(61, wholeMonths)},
        {"at least 250 s, a small and a large part month", atLeast(250, edges)},
        {"at least 60 s, within a month", atLeast(60, withinMonth)},
        {"at least 1 s, two small part months (the calls)", atLeast(1, twoSmallParts)},
        {"at least 1 s, two large part months", atLeast(1, twoLargeParts)},
        {"at least 59 s, from only", atLeast(59, fromOnly)},
        {"at least 59 s, to only", atLeast(59, toOnly)},
        {"at least 240 s, to a month's end", atLeast(240, toMonthEnd)},
        {"at least 240 s, from a month's start", atLeast(240, fromMonthStart)},
        {"at least 60 s, a day (the calls)", atLeast(60, oneDay)},
        {"at least 59 s, ten days (the calls)", atLeast(59, tenDays)},
        {"at least 61 s, forty days over two months", atLeast(61, fortyDays)},
        {"at least 60 s, to February's last millisecond", atLeast(60, toFebruaryEnd)},
        {"at least 60 s, from March's first millisecond", atLeast(60, fromMarchStart)},
        {"two digits and at least 60 s, to February's last millisecond",
         atLeast(60, digits("77", toFebruaryEnd))},
        {"two digits and at least 60 s, from March's first millisecond",
         atLeast(60, digits("77", fromMarchStart))},
        {"two digits, a day", digits("77", oneDay)},
        {"at least 60 s, answered", with(atLeast(60), Direction::Any, CallOutcome::Answered)},
        {"at least 61 s, outgoing, no answer, one logger",
         with(atLeast(61, edges), Direction::Outgoing, CallOutcome::NoAnswer, "sala1")},
        {"at least 30 s, incoming, one logger",
         with(atLeast(30, twoLargeParts), Direction::Incoming, std::nullopt, "sala2")},
        {"at least 30 s on a port (the calls)",
         [&] {
             CallFilter f = atLeast(30, edges);
             f.port = 7;
             return f;
         }()},
        {"the count per day still", with(partDays, Direction::Outgoing, CallOutcome::Answered)},
        {"three digits (the calls)", digits("119")},
        {"four digits, incoming, one logger (the calls)",
         with(digits("0800"), Direction::Incoming, std::nullopt, "sala1")},
        {"three digits and at least 60 s, a port (the calls)",
         [&] {
             CallFilter f = atLeast(60, digits("400", edges));
             f.port = 8;
             return f;
         }()},
        {"a sign and digits (the calls)", digits("+55 (11")},
        {"a logger no one ships as", with({}, Direction::Any, std::nullopt, "sala9")},
        {"everything", {}},
    };
}

class CentralCounts : public CentralFixture {
  protected:
    // Ships the same local calls under two logger names, so each of them stands twice in the
    // central catalogue, with the same start. A change made with `updateCall` reaches the server
    // only when this runs again.
    void shipBoth() {
        ship(QStringLiteral("sala1"));
        ship(QStringLiteral("sala2"));
    }

    // Calls every 7 h 13 min from 20 January to mid-June: durations on and about the whole
    // seconds and minutes, numbers with signs and blanks or none, every outcome.
    void insertCalls() {
        // Values just below, on and just above the minimums asked for in `examples`: 59999, 60000
        // and 60001 surround 60 s, and 250999 is still short of 251 s. Zero and a negative
        // duration are there for the minimum of 0 s and for the sums of talk time.
        const qint64 durations[] = {0,      999,    1000,   59999,  60000,   60001, 61000,
                                    239999, 240000, 250000, 250999, 3600000, -5000};
        const QDateTime first = utc("2024-01-20T00:00:00.000Z");
        for (int n = 0; n < 480; ++n) {
            // A step of 7 h 13 min does not divide the day, so the time of day drifts from call to
            // call. The last call, n = 479, starts 144 days and 47 minutes after the first, on 12
            // June.
            const QDateTime started = first.addSecs(n * (7 * 3600 + 13 * 60));
            // The fields repeat at different intervals, so their values meet in many combinations.
            // For the number, the test by 11 comes first: n = 0 and n = 143 have none, though 13
            // divides them too; n = 13 gives "+55 (11) 913" and n = 1 gives "1100007919". Even
            // calls walk through `durations`, so n = 2 lasts 999 ms, n = 24 lasts -5000 and n = 26
            // starts over at 0; odd ones spread below 400000 ms, so n = 51 lasts 3869.
            QVariantMap row = {
                {QStringLiteral("port"), n % 62 + 1},
                {QStringLiteral("started_utc"), isoText(started)},
                {QStringLiteral("ready_utc"), isoText(started.addSecs(3))},
                {QStringLiteral("caller_id"),
                 n % 11 == 0   ? QVariant()
                 : n % 13 == 0 ? QVariant(QStringLiteral("+55 (11) 9%1").arg(n))
                               : QVariant(QStringLiteral("11%1").arg(n * 7919 % 100000000, 8, 10,
                                                                     QLatin1Char('0')))},
                {QStringLiteral("caller_id_reported"),
                 n % 4 == 0 ? QVariant(QStringLiteral("0800%1").arg(n)) : QVariant()},
                {QStringLiteral("e1_number"), QString::number(4000 + n % 9)},
                {QStringLiteral("direction"), n % 5 == 0   ? QVariant()
                                              : n % 2 == 0 ? QVariant(QStringLiteral("Sainte"))
                                                           : QVariant(QStringLiteral("Entrante"))},
                {QStringLiteral("duration_ms"),
                 n % 2 == 0 ? durations[n / 2 % std::size(durations)] : n * 7919 % 400000},
                {QStringLiteral("off_utc"), isoText(started.addSecs(n % 90 + 5))},
            };
            // Every ending but a cut.
            const Ending endings[] = {Ending::Answered,   Ending::Busy,     Ending::Vacant,
                                      Ending::Congestion, Ending::NoAnswer, Ending::StillGoingOn,
                                      Ending::Answered};
            // Has to come before the insert, since it completes the row. Answered stands twice in
            // the seven, so two calls in seven end that way.
            endAs(row, endings[n % 7]);
            insertCall(row);
        }
        // On the first and last millisecond of days and months, each exactly a minute long,
        // one more a millisecond short of it, all of them holding "77".
        for (const char* started :
             {"2024-02-29T23:59:59.999Z", "2024-03-01T00:00:00.000Z", "2024-03-02T00:00:00.000Z",
              "2024-03-02T23:59:59.999Z", "2024-03-31T23:59:59.999Z", "2024-04-01T00:00:00.000Z"}) {
            // Six starts with two durations each add 12 calls to the 480, which makes the 492 that
            // the test's loops and its total rely on.
            for (const qint64 duration : {60000, 59999}) {
                insertCall({{QStringLiteral("started_utc"), QString::fromLatin1(started)},
                            {QStringLiteral("ready_utc"), QString::fromLatin1(started)},
                            {QStringLiteral("caller_id"), QStringLiteral("1177")},
                            {QStringLiteral("duration_ms"), duration}});
            }
        }
    }

    // Ids newest first, as the window lists them.
    static std::vector<qint64> idsOf(const std::vector<browser::CallRecord>& rows) {
        // Keeps the order of the rows, so comparing two results checks their sorting as well as
        // which calls they hold.
        std::vector<qint64> ids;
        for (const auto& row : rows) {
            ids.push_back(row.id);
        }
        return ids;
    }

    // The counts, and the tally in memory of every call (one loaded now, and `followed` kept
    // open since the first shipping, when given), answer as the rows do.
    void expectCountsAsTheRows(const char* stage, bool loads = true,
                               PostgresCallSearch* followed = nullptr) {
        SCOPED_TRACE(stage);
        // Opened without a tally, this one gives the server's answers: `summarize` is the side
        // under test, `summarizeByRows` and `windowBySql` the reference.
        PostgresCallSearch central(conninfo(), PostgresCallSearch::Tally::None);
        PostgresCallSearch loaded(conninfo());
        // `loads` says whether a tally is expected at all. When it is false the comparisons below
        // still run on `loaded`, which must then answer correctly without one. A failed ASSERT
        // leaves only this method; the test goes on to its next stage.
        ASSERT_EQ(loaded.waitForTally(), loads);
        std::vector<PostgresCallSearch*> tallied = {&loaded};
        if (followed != nullptr) {
            // Waits until the open search has its tally before comparing; otherwise it could be
            // asked while still behind what was just shipped.
            ASSERT_TRUE(followed->waitForTally());
            tallied.push_back(followed);
        }
        for (const Example& example : examples()) {
            SCOPED_TRACE(example.name);
            const auto counted = central.summarize(example.filter);
            const auto byRows = central.summarizeByRows(example.filter);
            EXPECT_EQ(counted.calls, byRows.calls);
            EXPECT_EQ(counted.talkMs, byRows.talkMs);
            // The limit of 1000 lies above the 984 calls on the server, so this is the whole
            // result and not a first page. With more calls inserted, the limit has to grow too.
            // Read once per filter, as it serves each tallied search.
            const auto newest = central.windowBySql(example.filter, std::nullopt, 0, 1000);
            for (PostgresCallSearch* search : tallied) {
                // With no `followed` given the comparison is against null, which is never the
                // address of `loaded`, so the label is right then too.
                SCOPED_TRACE(search == followed ? "followed" : "loaded");
                const auto inMemory = search->summarize(example.filter);
                EXPECT_EQ(inMemory.calls, byRows.calls);
                EXPECT_EQ(inMemory.talkMs, byRows.talkMs);
                EXPECT_EQ(idsOf(search->window(example.filter, std::nullopt, 0, 1000)),
                          idsOf(newest));
                // A page by its place, and the next by the last row's key.
                const auto page = search->window(example.filter, std::nullopt, 5, 9);
                // Skips 5 rows and takes up to 9, the 6th to the 14th.
                EXPECT_EQ(idsOf(page),
                          idsOf(central.windowBySql(example.filter, std::nullopt, 5, 9)));
                // A filter that finds five calls or fewer gives an empty page, and `back()` on an
                // empty vector is undefined.
                if (!page.empty()) {
                    // The start alone does not name a place in the list: both loggers ship a call
                    // with the same start, and the test later moves many calls to one instant. The
                    // id settles the order among them.
                    const browser::CallKey key{page.back().startedUtc, page.back().id};
                    EXPECT_EQ(idsOf(search->window(example.filter, key, 0, 6)),
                              idsOf(central.windowBySql(example.filter, key, 0, 6)));
                }
            }
        }
    }
};

}  // namespace

// The stages build on one another: each changes the data the previous one left, so they cannot be
// reordered or run alone. `followed` is compared in the first three; the last two expect no tally
// and leave it out.
TEST_F(CentralCounts, CountsByDigitsAndDurationAnswerAsTheRowsDo) {
    insertCalls();
    shipBoth();
    // A browser left open: its tally follows what the shippers write next.
    PostgresCallSearch followed(conninfo());
    expectCountsAsTheRows("shipped", true, &followed);
    {
        // The 984 is 480 spread calls plus 12 on the edges of days and months, times two loggers.
        // It changes with the loops in `insertCalls`.
        PostgresCallSearch central(conninfo(), PostgresCallSearch::Tally::None);
        // The filters find calls, so that the comparisons above compare something.
        EXPECT_EQ(central.summarize({}).calls, 984);
        EXPECT_GT(central.summarize(digits("00")).calls, 0);
        EXPECT_GT(central
                      .summarize(atLeast(
                          250, period("2024-01-22T06:00:00.000Z", "2024-05-28T12:00:00.000Z")))
                      .calls,
                  0);
    }

    // The logger changes calls later: their durations, numbers, outcomes and starts.
    for (qint64 id = 1; id <= 480; id += 9) {
        // Gives call 1 a duration of 1237 ms and call 244 one of 1828, as 301828 wraps at 300000.
        // This loop and the next three stop at 480, ahead of the twelve edge calls, and their
        // strides overlap: call 46 gets a new duration here and a new number below.
        updateCall(id, {{QStringLiteral("duration_ms"), id * 1237 % 300000}});
    }
    for (qint64 id = 2; id <= 480; id += 11) {
        // Call 13 becomes "713" and loses its other number, so the counts by digits must drop the
        // old digits as well as add the new ones.
        updateCall(id, {{QStringLiteral("caller_id"), QStringLiteral("7%1").arg(id)},
                        {QStringLiteral("e1_number"), QVariant()}});
    }
    for (qint64 id = 3; id <= 480; id += 13) {
        // Sets the columns directly instead of through `endAs`, so a call changes its outcome
        // while the rest of its row stays.
        updateCall(id, {{QStringLiteral("ready_utc"), QVariant()}, {QStringLiteral("outcome"), 2}});
    }
    for (qint64 id = 4; id <= 480; id += 17) {
        // Moves 29 calls from across the months to a single instant: the counts of the old days
        // and months must fall as March's rise. Shipped by both loggers, they make 58 calls with
        // equal starts, which only the id can put in order.
        updateCall(id,
                   {{QStringLiteral("started_utc"), QStringLiteral("2024-03-15T12:00:00.000Z")}});
    }
    shipBoth();
    expectCountsAsTheRows("changed", true, &followed);

    // Every row delivered again.
    ASSERT_TRUE(server.run(QStringLiteral("central"),
                           QStringLiteral("UPDATE ship_positions SET revision = 0")));
    // With the positions back at 0 the shippers send what the server already holds. A count that
    // added the new row without taking off the old one would show here as too many calls or too
    // much talk time.
    shipBoth();
    expectCountsAsTheRows("delivered twice", true, &followed);

    // An administrator's own changes on the server.
    for (const char* sql : {
             "DELETE FROM calls WHERE logger = 'sala2' AND id % 5 = 0",
             "UPDATE calls SET duration_ms = duration_ms + 30500 WHERE id % 7 = 0",
             "UPDATE calls SET caller_id_reported = '2' || id WHERE id % 3 = 0",
             "UPDATE calls SET started_utc = NULL WHERE id % 29 = 0",
         }) {
        // These run in the order listed and without a shipper, so the counts must follow plain SQL
        // too. Adding 30500 ms moves a call over whole seconds and minutes: 59999 becomes 90499,
        // and -5000 becomes 25500.
        ASSERT_TRUE(server.run(QStringLiteral("central"), QString::fromLatin1(sql)))
            << server.error().toStdString();
    }
    // Calls whose start was taken away cannot be put in order: the tally stands aside.
    expectCountsAsTheRows("changed on the server", false);

    // A server whose sessions keep another time zone: the counts' days and months stay UTC.
    ASSERT_TRUE(
        server.run(QStringLiteral("central"),
                   QStringLiteral("ALTER DATABASE central SET TimeZone = 'America/Sao_Paulo'")));
    // The new zone holds for sessions opened after the ALTER, as the searches of the next
    // comparison are. At 02:30 UTC on 1 March it is still 23:30 on 29 February in São Paulo, so a
    // count taken by the session's own date would put these calls in the wrong day and the wrong
    // month.
    for (qint64 id = 5; id <= 492; id += 19) {
        updateCall(id, {{QStringLiteral("started_utc"), QStringLiteral("2024-03-01T02:30:00.000Z")},
                        {QStringLiteral("duration_ms"), 60000}});
    }
    // One of the twelve edge calls, changed from "1177" to "1178": it no longer holds "77" and has
    // to leave those counts.
    updateCall(490, {{QStringLiteral("caller_id"), QStringLiteral("1178")}});
    // Sends only what changed since the last shipping, so other calls keep the NULL start given on
    // the server, and the comparison below still expects no tally.
    shipBoth();
    expectCountsAsTheRows("changed again, the server in another time zone", false);
}

}  // namespace calllog
