/*
 * Compares a call's recording on disk with what the catalogue says of it. The checks run from the
 * cheapest to the dearest, and the first that settles the matter returns its state and sentence;
 * the file is read in full only when the catalogue has a hash and the size does not already
 * differ.
 */
#include "browser/RecordingCheck.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace calllog::browser {

// The result is empty for a refused path. Only a whole ".." segment is refused, so "a..b.wav"
// passes; backslashes are refused because the split knows only "/", and on Windows they separate
// folders too.
QString recordingPath(const QString& folder, const QString& recording) {
    if (recording.isEmpty() || QDir::isAbsolutePath(recording) ||
        recording.contains(QLatin1Char('\\')) ||
        recording.split(QLatin1Char('/')).contains(QLatin1String(".."))) {
        return {};
    }
    return QDir::cleanPath(folder + QLatin1Char('/') + recording);
}

// Empty means the file could not be opened or read; a file of zero bytes still gives 64 digits.
QString fileSha256(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file)) {
        return {};
    }
    return QString::fromLatin1(hash.result().toHex());
}

RecordingCheck checkRecording(const CallRecord& call, const QString& folder) {
    RecordingCheck check;
    if (call.recording.isEmpty()) {
        check.sentence = QStringLiteral("Ligação sem gravação");
        return check;
    }
    if (folder.isEmpty()) {
        // A central catalogue's call whose logger has no folder mapped on this PC.
        check.state = RecordingCheck::State::Missing;
        check.sentence =
            QStringLiteral("Gravação não encontrada: nenhuma pasta configurada para o logger %1")
                .arg(call.logger);
        return check;
    }
    check.path = recordingPath(folder, call.recording);
    // isFile() is also false for a folder of that name.
    if (check.path.isEmpty() || !QFileInfo(check.path).isFile()) {
        check.state = RecordingCheck::State::Missing;
        check.sentence = QStringLiteral("Gravação não encontrada");
        return check;
    }
    // A hash is taken once the recording is closed, whether or not the line has gone off
    // (a logger switched off mid-call closes its recordings): with one, it is checked.
    if (!call.ended() && call.sha256.isEmpty()) {
        check.state = RecordingCheck::State::InProgress;
        check.sentence = QStringLiteral("Ligação em andamento: a gravação é tocada ao vivo");
        return check;
    }
    // The call has ended if its hash is empty here, as the check above took the others.
    if (call.sha256.isEmpty()) {
        check.state = RecordingCheck::State::Unhashed;
        check.sentence = QStringLiteral("Gravação ainda sem verificação no catálogo");
        return check;
    }
    const bool sameSize = !call.bytes || QFileInfo(check.path).size() == *call.bytes;
    // The computed hash is lowercase, so the catalogue's is lowered to match. A file that cannot
    // be read gives an empty hash, which differs, and so ends as Changed.
    if (!sameSize || fileSha256(check.path) != call.sha256.toLower()) {
        check.state = RecordingCheck::State::Changed;
        check.sentence = QStringLiteral("Gravação alterada desde o fim da ligação");
        return check;
    }
    check.state = RecordingCheck::State::Whole;
    check.sentence = QStringLiteral("Gravação verificada: igual à do fim da ligação");
    return check;
}

}  // namespace calllog::browser
