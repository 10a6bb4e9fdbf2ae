#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "app/TForm1Cls.h"
#include "quindarel/SimulatedControl.h"
#include "quindarel/traffic/LibraryEvent.h"
#include "tests/support/CapturedDialogs.h"

namespace calllog {

// The real window around the simulated library on its virtual clock, with a ledger of
// what the library did: calls up and ended per port, recordings started and stopped, and
// each finished recording read back from disk.
class SoakRig {
  public:
    struct Options {
        int boards = 2;
        uint32_t seed = 1;
        double callsPerHour = 240;  // per idle time slot: lines stay busy most of the time
        double callSeconds = 120;
        double alarmsPerHour = 6;
        QByteArray moreSettings;  // further quindarel.ini lines
        QString folder;           // the program folder; a temporary one when empty
        bool keepRecordings = false;
    };

    struct Ledger {
        std::map<int, int> callsUp;     // OnLoggerEvent 22 by port
        std::map<int, int> callsEnded;  // OnLoggerEvent 23 by port
        int64_t recordStarts = 0;
        int64_t recordStops = 0;
        int64_t stopsWithError = 0;  // OnRecordStop with a non-zero status
        int64_t alarms = 0;
        int64_t boardErrors = 0;
        int64_t recordingsChecked = 0;
        int64_t recordedFrames = 0;
        QStringList faults;  // what did not hold, one line each
    };

    explicit SoakRig(Options options);
    ~SoakRig();
    SoakRig(const SoakRig&) = delete;
    SoakRig& operator=(const SoakRig&) = delete;

    void click(const char* button);
    // Runs the lines for `ms` of library time, in steps of `stepMs`.
    void run(int64_t ms, int64_t stepMs = 1000,
             const std::function<void(int64_t nowMs)>& afterStep = {});
    void deliverEvents() { control_->deliverEvents(); }

    TForm1Cls& form() { return *form_; }
    quindarel::SimulatedControl& control() { return *control_; }
    const Ledger& ledger() const { return ledger_; }
    QString programFolder() const { return programFolder_; }
    QString label(const char* name) const;
    // Lines of a pane as "Salvar Log" keeps them.
    QStringList savedLines(const char* file) const;
    QStringList errorBoxes() const;
    // The files being recorded now.
    QStringList openRecordings() const;
    qsizetype statusLineCount() const;
    // Lines of the three panes, and the bytes their stores hold for them: each line's
    // Windows-1252 bytes plus an index entry of 8. Reads only lines added since last asked.
    struct PaneFigures {
        qsizetype lines = 0;
        int64_t bytes = 0;
    };
    PaneFigures paneFigures();
    // What the window and the library must agree on at the end; empty when all held.
    QStringList closingFaults();
    static long residentKilobytes();
    // Reads a WAV file back whole: an empty text when it plays to its end, else why not.
    static QString checkWav(const QString& path, int channels, int64_t* frames = nullptr);

  private:
    class ObservedControl;
    void watch(const quindarel::LibraryEvent& event);
    void recordingStopped(const quindarel::event::RecordStop& stop);

    Options options_;
    std::unique_ptr<QTemporaryDir> temporary_;
    QTemporaryDir settings_;
    QTemporaryDir root_;
    QString programFolder_;
    quindarel::SimulatedControl* control_ = nullptr;
    ObservedControl* observed_ = nullptr;
    CapturedDialogs* boxes_ = nullptr;
    std::unique_ptr<TForm1Cls> form_;
    std::map<int, std::deque<QString>> recordingPaths_;
    std::map<QString, PaneFigures> paneFigures_;  // by pane, what was read so far
    Ledger ledger_;
};

}  // namespace calllog
