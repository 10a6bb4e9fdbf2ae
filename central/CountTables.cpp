#include "central/CountTables.h"

#include <vector>

#include "central/CentralSchema.h"
#include "central/DigitParts.h"

namespace calllog::central {

namespace {

// What calls_tally splits by besides logger and day: direction (empty for an attempt),
// whether answered and ended, the last progress (0 for none).
const char* const kOutcomeKey =
    "coalesce(direction, ''), ready_utc IS NOT NULL, off_utc IS NOT NULL, coalesce(outcome, 0)";
const char* const kOutcomeColumns = "direction, answered, ended, outcome";
// The newer counts keep the browser's outcome classes rather than their makings, so that a
// batch of calls falls in fewer groups: 1 answered, 2 busy, 3 vacant, 4 congestion, 5 no
// answer, 6 cut, 7 in progress, 0 none of them.
const char* const kClassKey =
    "coalesce(direction, ''), CASE WHEN ready_utc IS NOT NULL THEN 1 WHEN outcome = 2 THEN 2"
    " WHEN outcome = 7 THEN 3 WHEN outcome = 4 THEN 4"
    " WHEN off_utc IS NOT NULL AND outcome IN (1, 3, 5, 6) THEN 5"
    " WHEN off_utc IS NOT NULL AND outcome IS NULL THEN 6"
    " WHEN off_utc IS NULL AND outcome IS NULL THEN 7 ELSE 0 END";
const char* const kClassColumns = "direction, class";

// A call's day and month in UTC; -infinity for a call whose start could not be read.
const char* const kDay = "coalesce((started_utc AT TIME ZONE 'UTC')::date, '-infinity'::date)";
const char* const kMonth =
    "coalesce(date_trunc('month', started_utc AT TIME ZONE 'UTC')::date, '-infinity'::date)";
// Whole seconds; a duration below zero (a clock stepped back) in a bucket no minimum reaches.
const char* const kSeconds = "CASE WHEN duration_ms < 0 THEN -1 ELSE duration_ms / 1000 END";
// Talk time: answered calls' duration.
const char* const kTalk =
    "CASE WHEN ready_utc IS NOT NULL THEN coalesce(duration_ms, 0) ELSE 0 END";

struct CountTable {
    const char* name;
    std::string columns;  // the key's columns
    std::string key;      // their values for a row of `changed`
    std::string joined;   // what follows FROM (rows) AS changed
};

CountTable dayTally() {
    return {"calls_tally", std::string("logger, day, ") + kOutcomeColumns,
            std::string("logger, ") + kDay + ", " + kOutcomeKey, ""};
}

CountTable durationTally() {
    return {"calls_duration_tally", std::string("seconds, logger, month, ") + kClassColumns,
            std::string(kSeconds) + ", logger, " + kMonth + ", " + kClassKey,
            " WHERE duration_ms IS NOT NULL"};
}

// Adds `rows` (calls with a column `sign`, 1 or -1) into `table`.
std::string addTo(const CountTable& table, const std::string& rows) {
    const std::string name = std::string("public.") + table.name;
    return "INSERT INTO " + name + " (" + table.columns + ", calls, talk_ms) SELECT " + table.key +
           ", sum(sign), sum(sign * " + kTalk + ") FROM (" + rows + ") AS changed" + table.joined +
           " GROUP BY " + table.key +
           // An update that leaves a call where it was counted changes nothing here.
           " HAVING sum(sign) <> 0 OR sum(sign * " + kTalk + ") <> 0 ON CONFLICT (" +
           table.columns + ") DO UPDATE SET calls = " + table.name +
           ".calls + EXCLUDED.calls, talk_ms = " + table.name + ".talk_ms + EXCLUDED.talk_ms;";
}

// Adds `rows` into calls_digits_tally: each call once under every digit part that any of
// its numbers holds. A part's count and talk time are one filtered sum over a group's rows,
// each row's sign and talk time packed in one integer (talk * 2^24 + sign), unpacked for
// the group's rows only: 110 tests of the numbers a row, where listing each row's parts as
// rows of their own costs three times as much. Rows whose talk time does not fit (over 8
// years: a broken clock) are added apart, unpacked. The tests read the row's digit bits
// (central/DigitParts.h) once it has them, the numbers themselves before.
std::vector<std::string> addToDigits(const std::string& rows, bool byBits) {
    const std::string scale = "16777216";
    const std::string fits = "abs(talk) < 274877906944";  // 2^38
    std::string names;
    std::string packed;
    std::string calls;
    std::string talk;
    for (const std::string& part : digitParts()) {
        std::string bytes = "'\\x";
        for (const char digit : part) {
            bytes += "3";
            bytes += digit;
        }
        const std::string held =
            byBits ? " FILTER (WHERE " + holdsDigitPart(part) + ")"
                   : " FILTER (WHERE position(" + bytes + "'::bytea IN numbers) > 0)";
        names += (names.empty() ? "'" : ", '") + part + "'";
        packed += (packed.empty() ? "" : ", ") + std::string("sum(packed)") + held;
        calls += (calls.empty() ? "" : ", ") + std::string("sum(sign)") + held;
        talk += (talk.empty() ? "" : ", ") + std::string("sum(sign * talk)") + held;
    }
    const auto add = [&](const std::string& which, const std::string& packing,
                         const std::string& sums, const std::string& parts) {
        return std::string(
                   "INSERT INTO public.calls_digits_tally (digits, logger, day, direction,"
                   " class, calls, talk_ms) SELECT parts.digits, logger, day, direction, class, ") +
               parts + " FROM (SELECT logger, " + kDay + " AS day, " + kClassKey + ", " + sums +
               " FROM (SELECT *, " + packing + " AS packed FROM (SELECT *, " +
               (byBits ? std::string()
                       // Bytes, whose search needs no collation; a blank between the
                       // numbers, so that no part spans two of them.
                       : std::string("convert_to(concat_ws(' ', caller_id, e1_number,"
                                     " caller_id_reported), 'UTF8') AS numbers, ")) +
               kTalk + " AS talk FROM (" + rows + ") AS changed OFFSET 0) AS changed WHERE " +
               which +
               " OFFSET 0) AS changed GROUP BY 1, 2, 3, 4) AS counted (logger, day,"
               " direction, class, first, second)"
               " CROSS JOIN LATERAL unnest(ARRAY[" +
               names +
               "], counted.first, counted.second) AS parts (digits, first, second)"
               " WHERE parts.first <> 0 OR parts.second <> 0"
               " ON CONFLICT (digits, logger, day, direction, class) DO UPDATE"
               " SET calls = calls_digits_tally.calls + EXCLUDED.calls,"
               " talk_ms = calls_digits_tally.talk_ms + EXCLUDED.talk_ms;";
    };
    return {add(fits, "sign * (talk * " + scale + " + 1)", "ARRAY[" + packed + "], NULL::numeric[]",
                "parts.first - " + scale + " * round(parts.first / " + scale +
                    "), round(parts.first / " + scale + ")"),
            add("NOT (" + fits + ")", "0", "ARRAY[" + calls + "], ARRAY[" + talk + "]",
                "parts.first, parts.second")};
}

// Adds `rows` into calls_digits_duration_tally: per group of the durations' count, each
// digit part's calls and talk time, two columns a part (a row of 220 sums, one upsert a
// group, where a row a part would make tens of upserts of every call). A group is written
// when any of its sums moved: a change of a call's numbers alone moves parts, not the total.
std::string addToDigitsByDuration(const std::string& rows) {
    const CountTable table = durationTally();
    std::string columns;
    std::string sums;
    std::string moved;
    std::string updates;
    for (const std::string& part : digitParts()) {
        const std::string held = " FILTER (WHERE " + holdsDigitPart(part) + "), 0)";
        const std::string calls = "coalesce(sum(sign)" + held;
        const std::string talk = "coalesce(sum(sign * talk)" + held;
        for (const std::string& column : {partCallsColumn(part), partTalkColumn(part)}) {
            columns += ", " + column;
            updates += std::string(updates.empty() ? "" : ", ") + column +
                       " = calls_digits_duration_tally." + column + " + EXCLUDED." + column;
        }
        sums += ", " + calls + ", " + talk;
        moved += " OR " + calls + " <> 0 OR " + talk + " <> 0";
    }
    return "INSERT INTO public.calls_digits_duration_tally (" + table.columns + columns +
           ") SELECT " + table.key + sums + " FROM (SELECT *, " + kTalk + " AS talk FROM (" + rows +
           ") AS changed) AS changed" + table.joined + " GROUP BY " + table.key + " HAVING false" +
           moved + " ON CONFLICT (" + table.columns + ") DO UPDATE SET " + updates + ";";
}

std::string addToAll(const std::string& rows, bool byBits) {
    const std::vector<std::string> digits = addToDigits(rows, byBits);
    std::vector<std::string> statements = {addTo(dayTally(), rows), digits[0], digits[1],
                                           addTo(durationTally(), rows)};
    if (byBits) {
        statements.push_back(addToDigitsByDuration(rows));
    }
    // Appended, not joined with +: GCC 12 at -O3 sees a false overlap in " " + a temporary.
    std::string all;
    for (const std::string& statement : statements) {
        all += all.empty() ? "" : " ";
        all += statement;
    }
    return all;
}

// The function of the counts' triggers: the owner's rights, so that no shipper's role needs
// any on the counts; a fixed search path, so that no one's objects stand in for these.
std::string followFunction(bool byBits) {
    return "CREATE OR REPLACE FUNCTION calls_tally_follow() RETURNS trigger LANGUAGE plpgsql"
           " SECURITY DEFINER SET search_path = pg_catalog, pg_temp"
           // Compiling the digits' hundred sums for a batch of rows takes longer than they run.
           " SET jit = off AS $$ BEGIN"
           " IF TG_OP = 'INSERT' THEN " +
           addToAll("SELECT *, 1 AS sign FROM added", byBits) + " ELSIF TG_OP = 'UPDATE' THEN " +
           addToAll("SELECT *, 1 AS sign FROM added UNION ALL SELECT *, -1 FROM removed", byBits) +
           " ELSE " + addToAll("SELECT *, -1 AS sign FROM removed", byBits) +
           " END IF; RETURN NULL; END $$";
}

}  // namespace

std::string addToTally(const std::string& rows) {
    return addTo(dayTally(), rows);
}

std::string fillTally() {
    const CountTable table = dayTally();
    return "INSERT INTO calls_tally (" + table.columns + ", calls, talk_ms) SELECT " + table.key +
           ", count(*), coalesce(sum(CASE WHEN ready_utc IS NOT NULL THEN duration_ms END), 0)"
           " FROM calls GROUP BY " +
           table.key;
}

std::vector<std::string> countTablesVersion4() {
    const std::string shipper = kShipperRole;
    const std::string reader = kReaderRole;
    const std::string everyRow = "SELECT *, 1 AS sign FROM public.calls";
    const std::vector<std::string> fillDigits = addToDigits(everyRow, false);
    return {
        // Digits first in the key: a count by one part reads that part's rows alone.
        "CREATE TABLE calls_digits_tally (digits text NOT NULL, logger text NOT NULL,"
        " day date NOT NULL, direction text NOT NULL, class smallint NOT NULL,"
        " calls bigint NOT NULL, talk_ms bigint NOT NULL,"
        " PRIMARY KEY (digits, logger, day, direction, class))",
        // Per month rather than day: a month of calls holds a few hundred distinct seconds.
        "CREATE TABLE calls_duration_tally (seconds bigint NOT NULL, logger text NOT NULL,"
        " month date NOT NULL, direction text NOT NULL, class smallint NOT NULL,"
        " calls bigint NOT NULL, talk_ms bigint NOT NULL,"
        " PRIMARY KEY (seconds, logger, month, direction, class))",
        fillDigits[0],
        fillDigits[1],
        addTo(durationTally(), everyRow),
        // The same function as before, now keeping the three.
        followFunction(false),
        "REVOKE ALL ON calls_digits_tally, calls_duration_tally FROM PUBLIC",
        "GRANT SELECT ON calls_digits_tally, calls_duration_tally TO " + shipper + ", " + reader,
        "UPDATE calllog_schema SET version = 4",
    };
}

std::vector<std::string> countTablesVersion5() {
    const std::string shipper = kShipperRole;
    const std::string reader = kReaderRole;
    std::string partColumns;
    for (const std::string& part : digitParts()) {
        partColumns += ", " + partCallsColumn(part) + " integer NOT NULL, " + partTalkColumn(part) +
                       " bigint NOT NULL";
    }
    // Indexes made anew with more columns: dropped first, as the rewrite that adds the digit
    // bits would rebuild them for nothing.
    std::vector<std::string> statements = {
        "DROP INDEX calls_started, calls_port_started, calls_logger_port_started"};
    const std::vector<std::string> columns = digitBitsColumns();
    statements.insert(statements.end(), columns.begin(), columns.end());
    statements.insert(
        statements.end(),
        {
            // What the counts of a period's edges test, so that they read this index alone.
            "CREATE INDEX calls_started ON calls (started_utc DESC NULLS LAST, row_id DESC)"
            " INCLUDE (duration_ms, ready_utc, off_utc, outcome, direction, logger,"
            " digit_bits_low, digit_bits_high)",
            // A port's or a channel's calls of a minimum duration counted from these alone,
            // rather than from a bitmap of every call of that duration.
            "CREATE INDEX calls_port_started ON calls (port, started_utc)"
            " INCLUDE (duration_ms, ready_utc)",
            "CREATE INDEX calls_logger_port_started ON calls (logger, port, started_utc)"
            " INCLUDE (duration_ms, ready_utc)",
            "CREATE TABLE calls_digits_duration_tally (seconds bigint NOT NULL,"
            " logger text NOT NULL, month date NOT NULL, direction text NOT NULL,"
            " class smallint NOT NULL" +
                partColumns + ", PRIMARY KEY (seconds, logger, month, direction, class))",
            addToDigitsByDuration("SELECT *, 1 AS sign FROM public.calls"),
            followFunction(true),
            "REVOKE ALL ON calls_digits_duration_tally FROM PUBLIC",
            "GRANT SELECT ON calls_digits_duration_tally TO " + shipper + ", " + reader,
            "UPDATE calllog_schema SET version = 5",
        });
    return statements;
}

}  // namespace calllog::central
