#include "catalogue/DiskCheck.h"

#include <QFile>
#include <QFileInfo>

#include <sys/resource.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace calllog::catalogue {

namespace {

// Less room than a few pages of the log is no room.
constexpr unsigned long long kFullBelowBytes = 64 * 1024;

bool writable(const QString& path) {
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}

bool atSizeLimit(const QString& path) {
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return false;
    }
    const QFileInfo file(path);
    return file.exists() &&
           static_cast<unsigned long long>(file.size()) + kFullBelowBytes >= limit.rlim_cur;
}

}  // namespace

DiskState diskStateOf(const QString& databasePath) {
    const QString folder = QFileInfo(databasePath).absolutePath();
    struct statvfs space {};
    if (::statvfs(QFile::encodeName(folder).constData(), &space) == 0) {
        if ((space.f_flag & ST_RDONLY) != 0) {
            return DiskState::ReadOnly;
        }
        if (static_cast<unsigned long long>(space.f_bavail) * space.f_frsize < kFullBelowBytes) {
            return DiskState::Full;
        }
    }
    for (const char* suffix : {"", "-wal", "-shm"}) {
        if (atSizeLimit(databasePath + QLatin1String(suffix))) {
            return DiskState::Full;
        }
    }
    if (!writable(folder)) {
        return DiskState::ReadOnly;
    }
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const QString file = databasePath + QLatin1String(suffix);
        if (QFileInfo::exists(file) && !writable(file)) {
            return DiskState::ReadOnly;
        }
    }
    return DiskState::Unknown;
}

}  // namespace calllog::catalogue
