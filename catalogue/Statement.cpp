/*
 * Owns one SQLite prepared statement: the constructor compiles it, the bind overloads fill its
 * parameters, step runs it, and the column readers take values from the row step has just reached.
 * The binds return the statement itself so that they can be chained. Before it is run with new
 * values, reset rewinds it.
 */
#include "catalogue/Statement.h"

#include <cstdint>
#include <utility>

#include <sqlite3.h>

namespace calllog::catalogue {

namespace {

// SQLITE_TRANSIENT without its C cast: SQLite copies the value before the call returns.
const auto kTransient = reinterpret_cast<sqlite3_destructor_type>(intptr_t{-1});

}  // namespace

Statement::Statement(sqlite3* db, const char* sql)
    : prepareCode_(
          sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement_, nullptr)) {}

Statement::~Statement() {
    sqlite3_finalize(statement_);
}

// The source is left with a null statement, which sqlite3_finalize ignores, so only one destructor
// frees it.
Statement::Statement(Statement&& other) noexcept
    : statement_(std::exchange(other.statement_, nullptr)), prepareCode_(other.prepareCode_) {}

Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        sqlite3_finalize(statement_);
        statement_ = std::exchange(other.statement_, nullptr);
        prepareCode_ = other.prepareCode_;
    }
    return *this;
}

Statement& Statement::bind(int index, const QString& text) {
    // The length is given, so a NUL inside the text is kept.
    static const char16_t empty = 0;
    // SQLite binds NULL for a null pointer, so a null QString points at a static zero instead and
    // is stored as empty text.
    const void* chars = text.isNull() ? static_cast<const void*>(&empty) : text.utf16();
    // The size is in bytes, two for each UTF-16 unit: "abc" passes 6.
    sqlite3_bind_text16(statement_, index, chars, static_cast<int>(text.size() * 2), kTransient);
    return *this;
}

Statement& Statement::bind(int index, qint64 value) {
    sqlite3_bind_int64(statement_, index, value);
    return *this;
}

Statement& Statement::bind(int index, const std::optional<QString>& text) {
    return text ? bind(index, *text) : bindNull(index);
}

Statement& Statement::bind(int index, const std::optional<qint64>& value) {
    return value ? bind(index, *value) : bindNull(index);
}

Statement& Statement::bindNull(int index) {
    sqlite3_bind_null(statement_, index);
    return *this;
}

int Statement::step() {
    return sqlite3_step(statement_);
}

void Statement::reset() {
    sqlite3_reset(statement_);
    // sqlite3_reset keeps the bound values; without this a parameter left unbound would carry over
    // the previous run's value.
    sqlite3_clear_bindings(statement_);
}

bool Statement::isNull(int column) const {
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

qint64 Statement::integer(int column) const {
    return sqlite3_column_int64(statement_, column);
}

QString Statement::text(int column) const {
    const auto* chars = static_cast<const char16_t*>(sqlite3_column_text16(statement_, column));
    // Asked after the text, whose fetch may convert the value to UTF-16: the count must be of that
    // form.
    const int bytes = sqlite3_column_bytes16(statement_, column);
    return chars == nullptr ? QString() : QString::fromUtf16(chars, bytes / 2);
}

std::optional<QString> Statement::optionalText(int column) const {
    return isNull(column) ? std::nullopt : std::optional<QString>(text(column));
}

std::optional<qint64> Statement::optionalInteger(int column) const {
    return isNull(column) ? std::nullopt : std::optional<qint64>(integer(column));
}

}  // namespace calllog::catalogue
