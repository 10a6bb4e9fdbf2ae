#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>

#include "app/TForm1Cls.h"
#include "quindarel/SimulatedControl.h"
#include "quindarel/traffic/LibraryEvent.h"
#include "tests/support/CapturedDialogs.h"
#include "tests/support/SeenTalk.h"

namespace calllog {

// The real window on the simulated library with a virtual clock; the window's clock follows
// the library's from 31 January 2024, 14:00:00.
class QuindarelWindow : public ::testing::Test {
  protected:
    void TearDown() override;
    // Writes quindarel.ini with `settings` and opens a new window (closing one still open).
    void open(const QByteArray& settings);
    void click(const char* name);
    QStringList statusLines() const { return form->statusLog().lines(); }
    QStringList incomingLines() const { return form->incomingLog().lines(); }
    QStringList outgoingLines() const { return form->outgoingLog().lines(); }
    // What followed `what` on every line of the port in the status pane, joined by '|'.
    QString tracedOn(int port, const QString& what) const;
    // Where the logger puts the recording of a talk on `port`.
    QString recordingOf(int port, const SeenTalk& talk) const;
    // The recording of each talk seen, checked: there, 8 kHz 16-bit in `channels`, as long as
    // the talk (to `loggersOff` for one not over); `recorded`: how many talks there were.
    void checkRecordings(int channels, int64_t loggersOff, int* recorded) const;
    // Every event the window gets, before it does.
    virtual void watch(const quindarel::LibraryEvent& event);

    QTemporaryDir settingsFolder;
    std::unique_ptr<QTemporaryDir> programFolder;
    std::unique_ptr<QTemporaryDir> root;
    quindarel::SimulatedControl* control = nullptr;
    std::unique_ptr<TForm1Cls> form;
    CapturedDialogs* dialogs = nullptr;  // owned by the form
    // The DAHDI device the library's DAHDI links are heard through (null: the kernel).
    std::shared_ptr<quindarel::dahdi::DahdiSystem> dahdiSystem;
    std::map<int, std::vector<SeenTalk>> talks;
    std::map<int, int> ended;
};

}  // namespace calllog
