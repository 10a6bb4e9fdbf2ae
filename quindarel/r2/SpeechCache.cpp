#include "quindarel/r2/SpeechCache.h"

#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace quindarel::r2 {

namespace {

constexpr char kMagic[8] = {'Q', 'S', 'P', 'E', 'E', 'C', 'H', '1'};

QString cachePath(uint64_t key) {
    const QString named = qEnvironmentVariable("QUINDAREL_SPEECH_CACHE");
    if (!named.isEmpty()) {
        return named;
    }
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (folder.isEmpty()) {
        return {};
    }
    return folder + QStringLiteral("/quindarel/speech-%1.bin").arg(key, 16, 16, QLatin1Char('0'));
}

void put32(QByteArray& out, uint32_t value) {
    char bytes[4];
    std::memcpy(bytes, &value, sizeof bytes);
    out.append(bytes, sizeof bytes);
}

// Reads what `put32` wrote, advancing `at`; false past the end.
bool take32(const QByteArray& in, qsizetype& at, uint32_t& value) {
    if (at + 4 > in.size()) {
        return false;
    }
    std::memcpy(&value, in.constData() + at, sizeof value);
    at += 4;
    return true;
}

}  // namespace

SpeechCache::SpeechCache(uint64_t key) : key_(key), path_(cachePath(key)) {}

SpeechCache::~SpeechCache() {
    if (lockFd_ >= 0) {
        ::close(lockFd_);  // releases the lock
    }
}

bool SpeechCache::lock() {
    if (path_.isEmpty() || !QDir().mkpath(QFileInfo(path_).absolutePath())) {
        return false;
    }
    const QByteArray lockPath = QFile::encodeName(path_ + QStringLiteral(".lock"));
    lockFd_ = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lockFd_ < 0) {
        return false;
    }
    while (::flock(lockFd_, LOCK_EX) != 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

std::optional<SpeechClips> SpeechCache::load() const {
    QFile file(path_);
    if (path_.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray in = file.readAll();
    if (in.size() < qsizetype{sizeof kMagic + sizeof key_} ||
        std::memcmp(in.constData(), kMagic, sizeof kMagic) != 0) {
        return std::nullopt;
    }
    uint64_t key = 0;
    std::memcpy(&key, in.constData() + sizeof kMagic, sizeof key);
    if (key != key_) {
        return std::nullopt;
    }
    qsizetype at = sizeof kMagic + sizeof key_;
    uint32_t phrases = 0;
    if (!take32(in, at, phrases) || phrases > 1000) {
        return std::nullopt;
    }
    SpeechClips clips;
    for (auto& voice : clips) {
        for (auto& level : voice) {
            level.resize(phrases);
            for (auto& clip : level) {
                uint32_t size = 0;
                if (!take32(in, at, size) || size > in.size() - at) {
                    return std::nullopt;
                }
                clip.assign(in.constData() + at, in.constData() + at + size);
                at += size;
            }
        }
    }
    if (at != in.size()) {
        return std::nullopt;
    }
    return clips;
}

void SpeechCache::save(const SpeechClips& clips) const {
    if (path_.isEmpty()) {
        return;
    }
    QByteArray out(kMagic, sizeof kMagic);
    out.append(reinterpret_cast<const char*>(&key_), sizeof key_);
    put32(out, static_cast<uint32_t>(clips[0][0].size()));
    for (const auto& voice : clips) {
        for (const auto& level : voice) {
            for (const auto& clip : level) {
                put32(out, static_cast<uint32_t>(clip.size()));
                out.append(reinterpret_cast<const char*>(clip.data()),
                           static_cast<qsizetype>(clip.size()));
            }
        }
    }
    // Written whole under another name and renamed: a reader never sees half a file.
    QSaveFile file(path_);
    if (file.open(QIODevice::WriteOnly) && file.write(out) == out.size()) {
        file.commit();
    }
}

}  // namespace quindarel::r2
