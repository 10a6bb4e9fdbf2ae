#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include <QAudioFormat>
#include <QByteArray>
#include <QDateTime>
#include <QTemporaryDir>
#include <QVariantMap>

#include "browser/AudioOutput.h"
#include "browser/BrowserWindow.h"

using SNDFILE = struct sf_private_tag;

namespace calllog {

// The bytes an audio output got: the sound card's seam in tests. The test pulls from the
// source as a sink would, only while the output runs.
struct CapturedAudio {
    QIODevice* source = nullptr;
    QAudioFormat format;
    QByteArray bytes;
    bool running = false;
    int starts = 0;
};

class CapturingOutput final : public browser::AudioOutput {
  public:
    explicit CapturingOutput(std::shared_ptr<CapturedAudio> captured)
        : captured_(std::move(captured)) {}
    bool start(QIODevice* source, const QAudioFormat& format) override;
    void suspend() override { captured_->running = false; }
    void resume() override { captured_->running = true; }
    void stop() override;
    QString error() const override { return {}; }

  private:
    std::shared_ptr<CapturedAudio> captured_;
};

// The left sample of frame i of a test recording, and the right one.
int16_t leftAt(qint64 frame);
int16_t rightAt(qint64 frame);
// Frames `from` to `from + frames - 1` of a test recording, interleaved.
std::vector<int16_t> recordingSamples(qint64 from, qint64 frames);

// A catalogue in a temporary program folder, written through the schema, with rows put in
// as the logger puts them, recordings beside it, and the real browser window around it.
class BrowserFixture : public ::testing::Test {
  public:
    BrowserFixture();
    ~BrowserFixture() override;

    QString cataloguePath() const { return folder.filePath(QStringLiteral("chamadas.db")); }
    // A row of `calls`: the given columns over an answered, ended call's defaults.
    qint64 insertCall(const QVariantMap& columns);
    void updateCall(qint64 id, const QVariantMap& columns);
    void execute(const QString& sql);
    // A stereo 8 kHz sound file of `format` (libsndfile's) at `relative` under the program
    // folder, its folder made, open for writing; null when it could not be made.
    SNDFILE* createRecording(const QString& relative, int format);
    // A stereo 8 kHz recording of `frames` frames in leftAt/rightAt, at `relative` under the
    // program folder; returns its SHA-256.
    QString writeRecording(const QString& relative, qint64 frames);
    // An answered call with a recording of `seconds`, hashed as at its end.
    qint64 insertRecordedCall(const QString& started, int port, qint64 frames);

    // The window on the fixture's catalogue, or on another file; openCentralWindow: the central
    // catalogue through that connection string instead.
    void openWindow(const QString& catalogue = {});
    void openCentralWindow(const QString& conninfo, const QMap<QString, QString>& folders);
    // Lets go of the fixture's own connection to the catalogue.
    void closeCatalogue();
    template <typename T>
    T* child(const char* name) const {
        return window->findChild<T*>(QLatin1String(name));
    }
    // Waits until every search, fetch and export the window asked its catalogue thread for
    // has been answered.
    void settle() const;
    // Clicks and lets the window's work end (no settling: clickOnly).
    void click(const char* name);
    void clickOnly(const char* name);
    // Clicks a row of the table (scrolled to it), with Ctrl or Shift when asked.
    void clickRow(int row, Qt::KeyboardModifiers modifiers = {});
    QString text(const char* label) const;
    // The table's rows as shown, once they have come: the texts of the columns shown (in the
    // model's order) joined by "|".
    QStringList tableRows(int limit = 1000) const;
    // Pulls `frames` stereo frames through the output; the samples, interleaved.
    std::vector<int16_t> pull(qint64 frames);

    QTemporaryDir folder;
    std::shared_ptr<CapturedAudio> audio = std::make_shared<CapturedAudio>();
    std::unique_ptr<browser::BrowserWindow> window;
    QString csvAnswer;
    QString folderAnswer;
    // How openWindow's window opens the catalogue (empty: as Chamadas does).
    std::function<std::unique_ptr<browser::CallSearch>(const QString&)> openCatalogue;
    qint64 nextRevision = 1;

  private:
    QString connection_;
};

}  // namespace calllog

// Readable texts in failure messages; beside QString, where the test library looks for it.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
