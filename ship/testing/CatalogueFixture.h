#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QString>
#include <QVariantList>

namespace calllog::ship::testing {

// A row as text per column, null where the column is null.
using RowText = std::map<std::string, std::optional<std::string>>;

// A chamadas.db made through the catalogue's own schema, written the way the logger writes
// it: WAL, short transactions, every write of a row with the next revision.
class CatalogueFixture {
  public:
    explicit CatalogueFixture(const QString& path);
    ~CatalogueFixture();
    CatalogueFixture(const CatalogueFixture&) = delete;
    CatalogueFixture& operator=(const CatalogueFixture&) = delete;

    const QString& id() const { return id_; }
    // `count` calls started one second apart from the last one, still open; in one
    // transaction. Returns the first new id.
    qint64 addCalls(int count);
    // Line-off, duration and the recording's facts: the writes that follow a call.
    void endCall(qint64 id);
    // Line-off for every call still open, in one transaction, each with a duration of its own
    // (5 s to 5 min) and the next revision.
    void endOpenCalls();
    void setHash(qint64 id, const QString& sha256);
    qint64 lastRevision();
    // Every row, by id, as the catalogue holds it.
    std::vector<RowText> rows();

  private:
    qint64 nextRevision();
    void exec(const QString& sql, const QVariantList& values = {});

    QString connectionName_;
    QString id_;
    qint64 calls_ = 0;
};

}  // namespace calllog::ship::testing
