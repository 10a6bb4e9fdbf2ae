#pragma once

#include <QString>

namespace calllog {

// Neither files nor folders can be made in the folder, root or not, while it lasts.
class ImmutableFolder {
  public:
    explicit ImmutableFolder(const QString& path);
    ~ImmutableFolder() { release(); }
    ImmutableFolder(const ImmutableFolder&) = delete;
    ImmutableFolder& operator=(const ImmutableFolder&) = delete;

    // False where the file system or the user cannot set the flag.
    bool held() const { return held_; }
    void release();

  private:
    bool setFlag(bool on);

    int fd_;
    bool held_ = false;
};

}  // namespace calllog
