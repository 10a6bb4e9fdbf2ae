// Every write() in the test program passes here first: one on a file of the simulated DAHDI
// device is a violation of the line source's passivity, whoever issued it.
#include <dlfcn.h>
#include <sys/types.h>
#include <sys/uio.h>

#include "SimulatedDahdi.h"

namespace calllog {

namespace {

template <typename Function>
Function next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

}  // namespace calllog

// The parameters have the C library's names (without their underscores), as its declarations.
extern "C" ssize_t write(int fd, const void* buf, size_t n) {
    static const auto real = calllog::next<ssize_t (*)(int, const void*, size_t)>("write");
    if (calllog::SimulatedDahdi::owns(fd)) {
        calllog::SimulatedDahdi::noteWrite(fd);
    }
    return real(fd, buf, n);
}

extern "C" ssize_t writev(int fd, const struct iovec* iovec, int count) {
    static const auto real = calllog::next<ssize_t (*)(int, const struct iovec*, int)>("writev");
    if (calllog::SimulatedDahdi::owns(fd)) {
        calllog::SimulatedDahdi::noteWrite(fd);
    }
    return real(fd, iovec, count);
}

extern "C" ssize_t pwrite64(int fd, const void* buf, size_t n, off_t offset) {
    static const auto real =
        calllog::next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite64");
    if (calllog::SimulatedDahdi::owns(fd)) {
        calllog::SimulatedDahdi::noteWrite(fd);
    }
    return real(fd, buf, n, offset);
}
