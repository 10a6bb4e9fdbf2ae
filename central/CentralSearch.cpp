/*
 * Builds the SQL and bound parameters of the two lookups in the calls table, without running them.
 * For a search, Conditions stores each value and hands back its placeholder, joins the conditions
 * with AND, and gives up the values once the text is complete. Both queries share one select list,
 * so their rows have the same columns.
 */
#include "central/CentralSearch.h"

#include "central/ShippedColumns.h"

namespace calllog::central {

namespace {

std::string selectList() {
    std::string list = "logger, host, catalogue_id::text";
    for (const auto& column : kShippedColumns) {
        list += ", ";
        if (column.kind == ColumnKind::Time) {
            // The alias gives the text the column's own name; in WHERE, started_utc still means
            // the table's timestamptz.
            list += "to_char(" + std::string(column.name) +
                    " AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS.MS\"Z\"') AS " +
                    std::string(column.name);
        } else {
            list += column.name;
        }
    }
    return list;
}

std::string timeText(const QDateTime& time) {
    // Converted to UTC first, so the text ends in Z and the server's time zone setting cannot
    // shift it.
    return time.toUTC().toString(Qt::ISODateWithMs).toStdString();
}

// A LIKE pattern that finds `part` anywhere: its own % and _ are plain characters.
std::string containing(const QString& part) {
    // A backslash is LIKE's default escape, so it is escaped too: 10% becomes %10\%%.
    std::string pattern = "%";
    for (const QChar c : part) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\')) {
            pattern += '\\';
        }
        pattern += QString(c).toStdString();
    }
    return pattern + "%";
}

class Conditions {
  public:
    std::string add(std::string value) {
        params_.emplace_back(std::move(value));
        // The size after adding is the value's own number, since PostgreSQL counts from $1. Values
        // are only appended, so placeholders already written into the text stay right.
        return "$" + std::to_string(params_.size());
    }
    void where(const std::string& condition) {
        where_ += where_.empty() ? " WHERE " : " AND ";
        where_ += condition;
    }
    const std::string& text() const { return where_; }
    PgParams take() { return std::move(params_); }

  private:
    std::string where_;
    PgParams params_;
};

}  // namespace

CentralQuery centralSearchQuery(const CentralSearch& search) {
    Conditions conditions;
    // A part left out adds no condition; with none at all the WHERE text is empty and the search
    // covers every call.
    if (search.from) {
        conditions.where("started_utc >= " + conditions.add(timeText(*search.from)) +
                         "::timestamptz");
    }
    if (search.to) {
        conditions.where("started_utc < " + conditions.add(timeText(*search.to)) + "::timestamptz");
    }
    if (!search.logger.isEmpty()) {
        conditions.where("logger = " + conditions.add(search.logger.toStdString()));
    }
    if (search.port) {
        conditions.where("port = " + conditions.add(std::to_string(*search.port)) + "::bigint");
    }
    if (!search.direction.isEmpty()) {
        conditions.where("direction = " + conditions.add(search.direction.toStdString()));
    }
    if (!search.number.isEmpty()) {
        // Three characters or more reach the trigram indexes.
        const std::string pattern = conditions.add(containing(search.number));
        // One bound pattern serves all three comparisons through the same placeholder.
        conditions.where("(caller_id LIKE " + pattern + " OR e1_number LIKE " + pattern +
                         " OR caller_id_reported LIKE " + pattern + ")");
    }
    if (search.after) {
        const std::string started = conditions.add(timeText(search.after->startedUtc));
        // The first bound reaches the index on started_utc; the row comparison breaks ties.
        conditions.where("started_utc <= " + started + "::timestamptz");
        // The columns stand in the order of ORDER BY, all descending there, so "less than" means
        // "later in the list". After a row with id 50, id 49 with the same time, logger and
        // catalogue follows, and 50 itself is not repeated. Changing one order without the other
        // would skip or repeat rows between pages.
        conditions.where("(started_utc, logger, catalogue_id, id) < (" + started +
                         "::timestamptz, " + conditions.add(search.after->logger.toStdString()) +
                         ", " + conditions.add(search.after->catalogueId.toStdString()) +
                         "::uuid, " + conditions.add(std::to_string(search.after->id)) +
                         "::bigint)");
    }
    CentralQuery query;
    // Adding the limit changes the parameters but not the WHERE text, so it does not matter which
    // part of this expression is evaluated first. A limit of 0 or less asks for one row.
    query.sql = "SELECT " + selectList() + " FROM calls" + conditions.text() +
                // calls.: the output's started_utc is the text.
                " ORDER BY calls.started_utc DESC, calls.logger DESC, calls.catalogue_id DESC,"
                " calls.id DESC LIMIT " +
                conditions.add(std::to_string(std::max(1, search.limit))) + "::bigint";
    // Moves the values out, so it has to follow the last add.
    query.params = conditions.take();
    return query;
}

CentralQuery centralRecordingQuery(const CentralRecordingLookup& lookup) {
    CentralQuery query;
    query.sql = "SELECT " + selectList() +
                " FROM calls WHERE logger = $1 AND recording = $2"
                " ORDER BY calls.started_utc DESC LIMIT 1";
    // In the order of $1 and $2. At most one row comes back, even when several calls name the same
    // recording.
    query.params = {lookup.logger.toStdString(), lookup.recording.toStdString()};
    return query;
}

}  // namespace calllog::central
