#pragma once

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>

#include "quindarel/SimulatedControl.h"
#include "quindarel/traffic/LibraryEvent.h"
#include "tests/support/WavFacts.h"

namespace calllog {

// The simulated library on a virtual clock, with its ConfigPath in a temporary folder and
// every event it delivers kept in order.
class QuindarelFixture : public ::testing::Test {
  protected:
    QuindarelFixture();
    ~QuindarelFixture() override;

    // Writes quindarel.ini into a new folder and makes that the ConfigPath.
    void writeIni(const QByteArray& text);
    void start();
    // Creates a logger on each port, stopping at the first failure.
    void createLoggers(int first, int last);
    QString errorTextOf(int16_t code);
    QString recordPath(const char* name) const { return records.filePath(QLatin1String(name)); }
    // The events of one kind, in order.
    template <typename Event>
    std::vector<Event> eventsOf() const {
        std::vector<Event> found;
        for (const quindarel::LibraryEvent& event : events) {
            if (const auto* wanted = std::get_if<Event>(&event)) {
                found.push_back(*wanted);
            }
        }
        return found;
    }

    QTemporaryDir config;
    QTemporaryDir records;
    std::unique_ptr<quindarel::SimulatedControl> control;
    std::vector<quindarel::LibraryEvent> events;
    std::vector<int64_t> eventTimes;

  private:
    int iniCount_ = 0;
};

}  // namespace calllog
