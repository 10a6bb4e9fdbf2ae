#include "catalogue/RecordingFacts.h"

#include <QFile>
#include <QFileInfo>

#include <sndfile.h>

namespace calllog::catalogue {

std::optional<RecordingFacts> readRecordingFacts(const QString& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (file == nullptr) {
        return std::nullopt;
    }
    sf_close(file);
    RecordingFacts facts;
    facts.frames = info.frames;
    facts.sampleRate = info.samplerate;
    facts.bytes = QFileInfo(path).size();
    return facts;
}

}  // namespace calllog::catalogue
