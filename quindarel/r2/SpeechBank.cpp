#include "quindarel/r2/SpeechBank.h"

#include <future>
#include <memory>
#include <mutex>

#include "quindarel/r2/SpeechCache.h"
#include "quindarel/r2/SpeechSynthesis.h"

namespace quindarel::r2 {

SpeechBank::SpeechBank() {
    // The cache's lock also keeps two copies of this code in one process (a test program
    // linking the line model beside the library) from driving espeak-ng at once.
    SpeechCache cache(speechRecipeKey());
    const bool locked = cache.lock();
    if (locked) {
        if (auto cached = cache.load()) {
            clips_ = std::move(*cached);
            fromCache_ = true;
            return;
        }
    }
    clips_ = synthesiseSpeech();
    const bool spoke = !clips_[0][0].empty() && !clips_[0][0][0].empty();
    if (locked && spoke) {
        cache.save(clips_);
    }
}

const char* SpeechBank::text(int phrase) {
    return speechPhrase(phrase);
}

namespace {
std::shared_future<std::shared_ptr<const SpeechBank>>& sharedBank() {
    static std::shared_future<std::shared_ptr<const SpeechBank>> bank;
    return bank;
}
std::once_flag& sharedOnce() {
    static std::once_flag once;
    return once;
}
}  // namespace

void SpeechBank::prepare() {
    std::call_once(sharedOnce(), [] {
        sharedBank() = std::async(std::launch::async, [] {
                           return std::shared_ptr<const SpeechBank>(new SpeechBank());
                       }).share();
    });
}

const SpeechBank& SpeechBank::shared() {
    prepare();
    return *sharedBank().get();
}

}  // namespace quindarel::r2
