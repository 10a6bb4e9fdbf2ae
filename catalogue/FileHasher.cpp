#include "catalogue/FileHasher.h"

namespace calllog::catalogue {

FileHasher::FileHasher(const QString& path) : file_(path) {}

bool FileHasher::step() {
    if (!opened_) {
        opened_ = true;
        if (!file_.open(QIODevice::ReadOnly)) {
            failed_ = true;
            return false;
        }
    }
    if (!file_.isOpen()) {
        return false;
    }
    char slice[64 * 1024];
    for (qint64 done = 0; done < kSliceBytes;) {
        const qint64 n = file_.read(slice, sizeof slice);
        if (n < 0) {
            failed_ = true;
            file_.close();
            return false;
        }
        if (n == 0) {
            hex_ = QString::fromLatin1(hash_.result().toHex());
            file_.close();
            return false;
        }
        hash_.addData(QByteArrayView(slice, n));
        done += n;
    }
    return true;
}

QString FileHasher::hashFile(const QString& path) {
    FileHasher hasher(path);
    while (hasher.step()) {
    }
    return hasher.failed() ? QString() : hasher.hex();
}

}  // namespace calllog::catalogue
