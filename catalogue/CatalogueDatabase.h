#pragma once

#include <QString>

#include "catalogue/DatabaseError.h"

struct sqlite3;

namespace calllog::catalogue {

// A connection to a catalogue file: opened in WAL mode, created when missing, its schema
// brought up to date (a new file gets its catalogue_id). Shared by the logger's writer and
// the index tool.
class CatalogueDatabase {
  public:
    CatalogueDatabase() = default;
    ~CatalogueDatabase();
    CatalogueDatabase(const CatalogueDatabase&) = delete;
    CatalogueDatabase& operator=(const CatalogueDatabase&) = delete;

    // A busy database is waited on for at most `busyTimeoutMs`.
    DatabaseError open(const QString& path, int busyTimeoutMs);
    void close();
    bool isOpen() const { return db_ != nullptr; }
    sqlite3* handle() const { return db_; }

    DatabaseError exec(const char* sql);
    // The error behind a result code of this connection.
    DatabaseError error(int code) const;

  private:
    DatabaseError readVersion(int* version);
    DatabaseError migrate();

    sqlite3* db_ = nullptr;
    QString path_;
};

}  // namespace calllog::catalogue
