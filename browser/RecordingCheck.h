#pragma once

#include <QString>

#include "browser/CallRecord.h"

namespace calllog::browser {

// What opening a call's recording found, against the catalogue's facts.
struct RecordingCheck {
    enum class State {
        None,        // the call has no recording
        Missing,     // not on the disk
        Changed,     // its bytes are not the ones hashed at the end of the call
        InProgress,  // still being written
        Unhashed,    // ended, but the catalogue holds no hash yet
        Whole,       // the same bytes as at the end of the call
        Checking,    // being looked at
    };
    State state = State::None;
    QString path;  // absolute
    QString sentence;

    // Whether it may be played as the call's recording (the sentence says how far to trust it).
    bool playable() const {
        return state == State::Whole || state == State::InProgress || state == State::Unhashed;
    }
};

// The recording's file under `folder` (the logger's program folder); a path that would
// leave it (absolute, or with "..") is taken as not found.
QString recordingPath(const QString& folder, const QString& recording);
RecordingCheck checkRecording(const CallRecord& call, const QString& folder);
// SHA-256 of a file, 64 lowercase hex digits; empty when it cannot be read.
QString fileSha256(const QString& path);

}  // namespace calllog::browser
