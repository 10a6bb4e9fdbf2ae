#pragma once

#include <sys/resource.h>

namespace calllog {

// While it lives, files may grow only so far: a write past the limit fails as on a full
// disk (permissions do not stop root; this does).
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

}  // namespace calllog
