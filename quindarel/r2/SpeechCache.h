#pragma once

#include <cstdint>
#include <optional>

#include <QString>

#include "quindarel/r2/SpeechClips.h"

namespace quindarel::r2 {

// The synthesised phrases kept in a file, so that a library start after the first reads
// them in milliseconds instead of synthesising them again. The file is named after the
// recipe's key; it lives in the user's cache folder (quindarel/ under it), or where
// QUINDAREL_SPEECH_CACHE says.
class SpeechCache {
  public:
    explicit SpeechCache(uint64_t key);
    ~SpeechCache();
    SpeechCache(const SpeechCache&) = delete;
    SpeechCache& operator=(const SpeechCache&) = delete;

    // Waits until no other synthesis (another process, or another copy of this code in
    // this one) is filling the cache; held until destruction. false without a cache folder.
    bool lock();
    // The clips, if the file is there, whole and of this key.
    std::optional<SpeechClips> load() const;
    void save(const SpeechClips& clips) const;
    const QString& path() const { return path_; }

  private:
    uint64_t key_;
    QString path_;
    int lockFd_ = -1;
};

}  // namespace quindarel::r2
