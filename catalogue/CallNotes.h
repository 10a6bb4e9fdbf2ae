#pragma once

#include <optional>

#include <QString>

namespace calllog::catalogue {

class CatalogueWriter;

// What a line-ready handler did, told to the catalogue when the handler ends, however it
// ends: a line writer that raises (a channel filter that is not a number) must not keep
// the call out of the catalogue. A null catalogue (a window that keeps none) hears nothing.
class LineReadyNote {
  public:
    LineReadyNote(CatalogueWriter* catalogue, int port, bool incoming, QString callerId,
                  QString e1Number);
    ~LineReadyNote();
    LineReadyNote(const LineReadyNote&) = delete;
    LineReadyNote& operator=(const LineReadyNote&) = delete;

    // RecordFile was asked to record to `path` and returned `status`.
    void recording(const QString& path, int status) {
        path_ = path;
        status_ = status;
    }

  private:
    CatalogueWriter* catalogue_;
    int port_;
    bool incoming_;
    QString callerId_;
    QString e1Number_;
    QString path_;
    std::optional<int> status_;
};

// The same for a line-off handler.
class LineOffNote {
  public:
    LineOffNote(CatalogueWriter* catalogue, int port) : catalogue_(catalogue), port_(port) {}
    ~LineOffNote();
    LineOffNote(const LineOffNote&) = delete;
    LineOffNote& operator=(const LineOffNote&) = delete;

    // StopRecordFile returned `status`.
    void stopped(int status) { status_ = status; }

  private:
    CatalogueWriter* catalogue_;
    int port_;
    std::optional<int> status_;
};

}  // namespace calllog::catalogue
