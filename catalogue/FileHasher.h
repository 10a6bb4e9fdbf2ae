#pragma once

#include <QCryptographicHash>
#include <QFile>
#include <QString>

namespace calllog::catalogue {

// SHA-256 of a file taken a slice at a time, so that the UI thread is never held long.
class FileHasher {
  public:
    static constexpr qint64 kSliceBytes = 64 * 1024;

    explicit FileHasher(const QString& path);

    // Hashes the next slice; false once the file is read to its end or cannot be read.
    bool step();
    bool failed() const { return failed_; }
    // 64 lowercase hex digits, once step() has returned false without failing.
    QString hex() const { return hex_; }
    // The whole file at once, for tools.
    static QString hashFile(const QString& path);

  private:
    QFile file_;
    QCryptographicHash hash_{QCryptographicHash::Sha256};
    bool opened_ = false;
    bool failed_ = false;
    QString hex_;
};

}  // namespace calllog::catalogue
