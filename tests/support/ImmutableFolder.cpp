/*
 * Sets the immutable flag through an ioctl on a directory descriptor that stays open, so that
 * release can clear it again without looking the path up a second time.
 */
#include "tests/support/ImmutableFolder.h"

#include <QFile>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace calllog {

ImmutableFolder::ImmutableFolder(const QString& path)
    : fd_(::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY)) {
    held_ = fd_ >= 0 && setFlag(true);
}

void ImmutableFolder::release() {
    if (held_) {
        setFlag(false);
        held_ = false;
    }
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

bool ImmutableFolder::setFlag(bool on) {
    int flags = 0;
    if (ioctl(fd_, FS_IOC_GETFLAGS, &flags) != 0) {
        return false;
    }
    // The folder's other flags, read just above, are written back unchanged.
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    return ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0;
}

}  // namespace calllog
