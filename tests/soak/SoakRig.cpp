/*
 * Runs the program's main window against a simulated telephony control whose time moves only when
 * run() advances it, so long stretches of operation can be tested quickly. Events from the control
 * go to a ledger of calls, recordings and alarms, and each recording is checked as a WAV file when
 * its stop arrives. Paths noted at the start of a recording are matched with stops port by port,
 * in order. At the end, closingFaults() compares the ledger with what the window shows and saves;
 * it expects the library to be stopped by then.
 */
#include "tests/soak/SoakRig.h"

#include <cstdio>
#include <cstring>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>

#include <sndfile.h>
#include <unistd.h>

#include "board/ForwardingControl.h"
#include "quindarel/Quindarel.h"
#include "tests/support/LibraryTimeClock.h"
#include "tests/support/TestPlatform.h"

namespace calllog {

// The simulated control as the window sees it, noting where each recording goes.
class SoakRig::ObservedControl final : public board::ForwardingControl {
  public:
    // Holds a reference to the rig's own map, so the rig's recordingPaths_ must outlive this
    // control.
    ObservedControl(std::unique_ptr<quindarel::SimulatedControl> control,
                    std::map<int, std::deque<QString>>& paths)
        : ForwardingControl(std::move(control)), paths_(paths) {}

    int16_t RecordFile(int16_t port, const QString& path, const QString& second) override {
        const int16_t status = ForwardingControl::RecordFile(port, path, second);
        // Only an accepted recording is noted. A refused one would stay in the port's queue, and
        // each later stop on that port would be matched with the wrong file.
        if (status == 0) {
            paths_[port].push_back(path);
        }
        return status;
    }

  private:
    std::map<int, std::deque<QString>>& paths_;
};

// Builds from the inside out: settings file, simulated control, observing wrapper, platform,
// window. Ownership of the control moves along that chain into the window, and control_ and
// observed_ are plain pointers taken before each move, valid only while the window lives.
SoakRig::SoakRig(Options options) : options_(std::move(options)) {
    // A temporary folder goes away with the rig, while a folder named in the options stays. Both
    // paths end in a slash because file names are appended to them directly.
    if (options_.folder.isEmpty()) {
        temporary_ = std::make_unique<QTemporaryDir>();
        programFolder_ = temporary_->path() + QLatin1Char('/');
    } else {
        QDir().mkpath(options_.folder);
        programFolder_ = QDir(options_.folder).absolutePath() + QLatin1Char('/');
    }
    QFile ini(settings_.filePath(QStringLiteral("quindarel.ini")));
    if (ini.open(QIODevice::WriteOnly)) {
        ini.write(QStringLiteral("boards=%1\nseed=%2\ncalls_per_hour=%3\ncall_seconds=%4\n"
                                 "alarms_per_hour=%5\n")
                      .arg(options_.boards)
                      .arg(options_.seed)
                      .arg(options_.callsPerHour)
                      .arg(options_.callSeconds)
                      .arg(options_.alarmsPerHour)
                      .toUtf8() +
                  options_.moreSettings);
        ini.close();
    }

    // With the real-time clock off, nothing happens between calls of advance(), and a run does not
    // depend on the machine's speed.
    auto simulated = std::make_unique<quindarel::SimulatedControl>(
        quindarel::ControlOptions{.realTimeClock = false});
    control_ = simulated.get();
    control_->setEventTap([this](const quindarel::LibraryEvent& event) { watch(event); });
    auto observed = std::make_unique<ObservedControl>(std::move(simulated), recordingPaths_);
    observed_ = observed.get();
    TestPlatform test(std::move(observed), programFolder_, root_.path() + QLatin1Char('/'));
    test.platform.library = {&vt_GetCallerId, &vt_GetE1Number};
    // The window's clock follows the control's time, not the computer's, so its timestamps agree
    // with the simulated calls. It starts on the last day of January, so a run of over 24
    // simulated hours also crosses a month's end.
    test.platform.clock =
        std::make_unique<LibraryTimeClock>(*control_, QDateTime(QDate(2024, 1, 31), QTime(0, 0)));
    boxes_ = test.dialogs;
    form_ = std::make_unique<TForm1Cls>(std::move(test.platform));
    // The window stores its own ConfigPath; the rig's settings take its place.
    observed_->setConfigPath(settings_.path());
}

// The library is stopped while the ledger and the window still exist, since stopping may bring
// further events. The tap holds a pointer to this rig, so it is cleared before the members are
// destroyed.
SoakRig::~SoakRig() {
    if (control_->DriverEnabled()) {
        control_->StopLibrary();
    }
    control_->setEventTap({});
}

// The button is found by its object name and must exist, as the result is used unchecked. Qt
// ignores click() on a disabled button.
void SoakRig::click(const char* button) {
    form_->findChild<QPushButton*>(QLatin1String(button))->click();
}

// The last step is cut to fit: run(2500, 1000) advances by 1000, 1000 and 500. stepMs must be
// positive or the loop does not end. The callback gets the control's total time, not the time
// since this run began.
void SoakRig::run(int64_t ms, int64_t stepMs, const std::function<void(int64_t)>& afterStep) {
    for (int64_t done = 0; done < ms; done += stepMs) {
        control_->advance(std::min(stepMs, ms - done));
        if (afterStep) {
            afterStep(control_->nowMs());
        }
    }
}

// Counts come straight from the library's events, independent of the window, which is what lets
// closingFaults() use them to check the window's own figures.
void SoakRig::watch(const quindarel::LibraryEvent& event) {
    namespace ev = quindarel::event;
    if (const auto* progress = std::get_if<ev::LoggerEvent>(&event)) {
        if (progress->loggerStatus == 22) {
            ++ledger_.callsUp[progress->port];
        } else if (progress->loggerStatus == 23) {
            ++ledger_.callsEnded[progress->port];
        }
    } else if (std::holds_alternative<ev::RecordStart>(event)) {
        ++ledger_.recordStarts;
    } else if (const auto* stop = std::get_if<ev::RecordStop>(&event)) {
        recordingStopped(*stop);
    } else if (std::holds_alternative<ev::E1Alarm>(event)) {
        ++ledger_.alarms;
    } else if (std::holds_alternative<ev::ErrorDetected>(event)) {
        ++ledger_.boardErrors;
    }
}

// The stop is counted before its path is looked up, so an unexpected stop shows twice: as a fault
// here and in the comparison of starts with stops.
void SoakRig::recordingStopped(const quindarel::event::RecordStop& stop) {
    ++ledger_.recordStops;
    ledger_.stopsWithError += stop.stopStatus != 0 ? 1 : 0;
    std::deque<QString>& paths = recordingPaths_[stop.port];
    if (paths.empty()) {
        ledger_.faults
            << QStringLiteral("port %1 stopped a recording it never started").arg(stop.port);
        return;
    }
    // Copied, not referenced, because pop_front() destroys the element.
    const QString path = paths.front();
    paths.pop_front();
    int64_t frames = 0;
    const QString fault = checkWav(path, control_->settings().channels, &frames);
    if (!fault.isEmpty()) {
        ledger_.faults << fault;
    }
    ++ledger_.recordingsChecked;
    ledger_.recordedFrames += frames;
    // Long runs would otherwise fill the disk. A faulty file is removed too, so keepRecordings
    // must be set to examine one afterwards.
    if (!options_.keepRecordings) {
        QFile::remove(path);
    }
}

QString SoakRig::label(const char* name) const {
    return form_->findChild<QLabel*>(QLatin1String(name))->text();
}

// Lines end in CR LF, so "a", "b" and their line ends split into "a", "b" and an empty piece,
// which is dropped. A file that cannot be opened gives an empty list, the same as an empty file.
QStringList SoakRig::savedLines(const char* file) const {
    QFile saved(programFolder_ + QLatin1String(file));
    if (!saved.open(QIODevice::ReadOnly)) {
        return {};
    }
    QStringList lines = QString::fromLatin1(saved.readAll()).split(QStringLiteral("\r\n"));
    lines.removeLast();  // after the last CR LF
    return lines;
}

QStringList SoakRig::openRecordings() const {
    QStringList open;
    for (const auto& [port, paths] : recordingPaths_) {
        for (const QString& path : paths) {
            open << path;
        }
    }
    return open;
}

qsizetype SoakRig::statusLineCount() const {
    return form_->statusLog().size();
}

// Remembers how far each log was read, so a call costs only the lines added since the last one.
// Each line counts its bytes plus 8: three lines of 10 bytes make 54.
SoakRig::PaneFigures SoakRig::paneFigures() {
    constexpr int64_t kIndexBytes = 8;
    PaneFigures total;
    QByteArray bytes;
    const std::pair<const char*, const LogLines*> logs[] = {{"memStatus", &form_->statusLog()},
                                                            {"memEntrantes", &form_->incomingLog()},
                                                            {"memSaintes", &form_->outgoingLog()}};
    for (const auto& [name, log] : logs) {
        PaneFigures& read = paneFigures_[QLatin1String(name)];
        // Fewer lines than were already read means the log was emptied, so reading starts again
        // from the first line.
        if (log->size() < read.lines) {
            read = {};  // cleared
        }
        for (; read.lines < log->size(); ++read.lines) {
            // appendBytes() adds to the buffer, so it has to be emptied for each line; resize(0)
            // does that and keeps the memory for reuse.
            bytes.resize(0);
            log->appendBytes(read.lines, bytes);
            read.bytes += bytes.size() + kIndexBytes;
        }
        total.lines += read.lines;
        total.bytes += read.bytes;
    }
    return total;
}

QStringList SoakRig::errorBoxes() const {
    QStringList shown;
    for (const CapturedDialogs::Box& box : boxes_->messages) {
        shown << box.caption + QStringLiteral(": ") + box.text;
    }
    return shown + boxes_->errors;
}

// Gathers every fault instead of ending at the first, beginning with those noted during the run.
// It is not a mere query: it presses the save button, which writes the log files.
QStringList SoakRig::closingFaults() {
    QStringList faults = ledger_.faults;
    const auto expect = [&faults](bool held, const QString& what) {
        if (!held) {
            faults << what;
        }
    };
    expect(!control_->DriverEnabled(), QStringLiteral("the library still runs"));
    expect(label("lblCanaisEmGravacao") == QLatin1String("0"),
           QStringLiteral("RecordingCount shows %1").arg(label("lblCanaisEmGravacao")));
    expect(ledger_.recordStarts == ledger_.recordStops,
           QStringLiteral("%1 recordings started, %2 stopped")
               .arg(ledger_.recordStarts)
               .arg(ledger_.recordStops));
    for (const auto& [port, paths] : recordingPaths_) {
        expect(
            paths.empty(),
            QStringLiteral("port %1 has %2 recordings never stopped").arg(port).arg(paths.size()));
    }
    for (int port = 1; port <= TForm1Cls::kCountedPorts; ++port) {
        // find() leaves the ledger unchanged for a port with no ended call; such a port must show
        // 0 in the window.
        const auto it = ledger_.callsEnded.find(port);
        const int ended = it == ledger_.callsEnded.end() ? 0 : it->second;
        expect(form_->portCallCount(port) == ended,
               QStringLiteral("port %1 counted %2 calls, the library ended %3")
                   .arg(port)
                   .arg(form_->portCallCount(port))
                   .arg(ended));
        expect(!control_->recording(port), QStringLiteral("port %1 still records").arg(port));
    }
    // Must come before savedLines(), which reads the files this writes.
    click("btnSalvarlog");
    int64_t up = 0;
    for (const auto& [port, calls] : ledger_.callsUp) {
        up += calls;
    }
    // One line of each file is not a call, hence the two subtractions: with 3 incoming and 2
    // outgoing calls the files hold 4 and 3 lines, giving 5. An unreadable file contributes -1.
    const qsizetype paneLines =
        savedLines("Log_Entrantes.txt").size() - 1 + savedLines("Log_Saintes.txt").size() - 1;
    expect(paneLines == up,
           QStringLiteral("%1 calls came up, the call panes hold %2 lines").arg(up).arg(paneLines));
    // Checked last, so that a box raised by saving the logs counts as well.
    expect(errorBoxes().isEmpty(), QStringLiteral("boxes shown: ") + errorBoxes().join(" | "));
    return faults;
}

// The second number in statm is the resident size in pages: with 4096-byte pages, 25000 pages give
// 100000. The result is 0 if the file cannot be opened or parsed.
long SoakRig::residentKilobytes() {
    long pages = 0;
    long resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) {
            resident = 0;
        }
        std::fclose(statm);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

namespace {

// Unsigned bytes keep values from 0x80 up from turning negative, and the top byte is widened
// before the shift because it would not fit a signed int. The bytes 24 08 00 00 (hex) give 0x824,
// or 2084.
uint32_t littleEndian32(const char* bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

}  // namespace

// Returns an empty string for a good file, otherwise the first fault found. The header is checked
// by hand before libsndfile reads the samples, so that sizes in the header are held against the
// real file length. *frames is set only once libsndfile has opened the file.
QString SoakRig::checkWav(const QString& path, int channels, int64_t* frames) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return path + QStringLiteral(": missing");
    }
    const QByteArray bytes = file.readAll();
    const auto size = static_cast<uint32_t>(bytes.size());
    // The length test comes first, so the reads behind it stay inside the buffer. The RIFF size
    // leaves out its own 8 bytes: a 16044-byte file must say 16036.
    if (size < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE" ||
        littleEndian32(bytes.constData() + 4) != size - 8) {
        return path + QStringLiteral(": RIFF header does not cover the file");
    }
    // The data chunk must hold every byte after it.
    uint32_t at = 12;
    uint32_t dataBytes = 0;
    bool found = false;
    while (at + 8 <= size) {
        const uint32_t chunk = littleEndian32(bytes.constData() + at + 4);
        if (bytes.mid(at, 4) == "data") {
            // In that 16044-byte file, a data chunk at offset 36 must hold 16044 - 36 - 8 = 16000
            // bytes; anything after the data counts as a fault.
            found = chunk == size - at - 8;
            dataBytes = chunk;
            break;
        }
        // RIFF chunks are padded to an even length, and the padding byte is not in the chunk's
        // size: a chunk of 5 bytes moves on by 14.
        at += 8 + chunk + (chunk & 1);
    }
    if (!found) {
        return path + QStringLiteral(": data chunk does not reach the file's end");
    }
    SF_INFO info{};
    SNDFILE* sound = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (sound == nullptr) {
        return path + QStringLiteral(": libsndfile cannot open it");
    }
    std::vector<short> block(static_cast<size_t>(info.channels) * 8000);
    sf_count_t read = 0;
    sf_count_t total = 0;
    // Reads all the samples instead of relying on the header's count. The numbers are frames, one
    // sample for each channel, which is why the buffer is 8000 times the channels.
    while ((read = sf_readf_short(sound, block.data(), 8000)) > 0) {
        total += read;
    }
    sf_close(sound);
    if (frames != nullptr) {
        *frames = total;
    }
    if (info.samplerate != 8000 || info.channels != channels ||
        info.format != (SF_FORMAT_WAV | SF_FORMAT_PCM_16)) {
        return path + QStringLiteral(": not 8 kHz 16-bit PCM with %1 channels").arg(channels);
    }
    // Each frame takes 2 bytes per channel, so 8000 stereo frames need 32000 data bytes.
    if (total != info.frames ||
        static_cast<int64_t>(dataBytes) != total * 2 * static_cast<int64_t>(channels)) {
        return path + QStringLiteral(": %1 frames read of %2").arg(total).arg(info.frames);
    }
    return {};
}

}  // namespace calllog
