/*
 * Copies recordings one call at a time: the source is checked, copied, and the copy hashed, and
 * only then does it get its manifest line. A refused recording is reported and the rest go on. The
 * manifest is written last, so it lists this run's copies only, and manifestPath stays empty if it
 * cannot be saved.
 */
#include "browser/RecordingCopy.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include "browser/RecordingCheck.h"

namespace calllog::browser {

CopyReport copyRecordings(const std::vector<CallRecord>& calls, const RecordingFolders& sources,
                          const QString& target) {
    CopyReport report;
    QByteArray manifest;
    const QDir folder(target);
    for (const CallRecord& call : calls) {
        if (call.recording.isEmpty()) {
            continue;
        }
        const RecordingCheck check = checkRecording(call, sources.folderOf(call));
        // Two loggers' recordings may have the same path: the central one's names its logger.
        const QString name = (call.logger.isEmpty() ? QString() : call.logger + QLatin1Char('_')) +
                             QString(call.recording).replace(QLatin1Char('/'), QLatin1Char('_'));
        // Stricter than playable(): a recording still being written is refused. An unhashed one is
        // copied, with the copy's own hash in the manifest.
        if (check.state != RecordingCheck::State::Whole &&
            check.state != RecordingCheck::State::Unhashed) {
            report.refused << QStringLiteral("%1: %2").arg(call.recording, check.sentence);
            continue;
        }
        const QString copy = folder.filePath(name);
        // QFile::copy does not overwrite, so a copy left by an earlier run must go first.
        QFile::remove(copy);
        if (!QFile::copy(check.path, copy)) {
            report.refused << QStringLiteral("%1: não foi possível copiar").arg(call.recording);
            continue;
        }
        // Hashing the copy rather than the source also catches a bad copy, or a source changed
        // since its check.
        const QString hash = fileSha256(copy);
        if (hash.isEmpty() || (!call.sha256.isEmpty() && hash != call.sha256.toLower())) {
            QFile::remove(copy);
            report.refused << QStringLiteral("%1: %2").arg(
                call.recording, QStringLiteral("Gravação alterada desde o fim da ligação"));
            continue;
        }
        manifest += hash.toLatin1() + "  " + name.toUtf8() + "\n";
        ++report.copied;
    }
    // QSaveFile replaces the old manifest only at commit(), so a failed write leaves that one as
    // it was.
    QSaveFile file(folder.filePath(QLatin1String(kManifestName)));
    if (file.open(QIODevice::WriteOnly) && file.write(manifest) == manifest.size() &&
        file.commit()) {
        report.manifestPath = file.fileName();
    } else {
        report.refused << QStringLiteral("%1: não foi possível gravar").arg(kManifestName);
    }
    return report;
}

}  // namespace calllog::browser
