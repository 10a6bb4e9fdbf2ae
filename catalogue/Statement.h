#pragma once

#include <optional>

#include <QString>

struct sqlite3;
struct sqlite3_stmt;

namespace calllog::catalogue {

// One prepared statement; every value reaches SQLite as a bound parameter.
class Statement {
  public:
    Statement() = default;
    Statement(sqlite3* db, const char* sql);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool prepared() const { return statement_ != nullptr; }
    // The result code of preparing it.
    int prepareCode() const { return prepareCode_; }

    // Parameters count from 1. A text keeps every character, NUL included.
    Statement& bind(int index, const QString& text);
    Statement& bind(int index, qint64 value);
    Statement& bind(int index, const std::optional<QString>& text);
    Statement& bind(int index, const std::optional<qint64>& value);
    Statement& bindNull(int index);

    // sqlite3_step's code; the statement is reset and its bindings cleared by reset().
    int step();
    void reset();

    bool isNull(int column) const;
    qint64 integer(int column) const;
    QString text(int column) const;
    std::optional<QString> optionalText(int column) const;
    std::optional<qint64> optionalInteger(int column) const;

  private:
    sqlite3_stmt* statement_ = nullptr;
    int prepareCode_ = 0;
};

}  // namespace calllog::catalogue
