// A control in front of another passes every operation, property and the event sink on, and
// changes only what it overrides.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/ForwardingControl.h"
#include "tests/support/FakeBoard.h"

namespace calllog {

namespace {

class NoEvents : public board::BoardEvents {
  public:
    void OnDigitDetected(int16_t /*Port*/, int16_t /*Digit*/) override {}
    void OnR2Received(int16_t /*Port*/, int16_t /*Signal*/) override {}
    void OnCallerID(int16_t /*Port*/, const QString& /*Number*/) override {}
    void OnRecordStart(int16_t /*Port*/) override {}
    void OnRecordStop(int16_t /*Port*/, int16_t /*StopStatus*/) override {}
    void OnLoggerEvent(int16_t /*Port*/, int16_t /*LoggerStatus*/) override {}
    void OnE1Alarm(int16_t /*Card*/, int16_t /*E1Id*/, int16_t /*AlarmCode*/,
                   int16_t /*AlarmData*/) override {}
    void OnErrorDetected(int16_t /*Card*/, int16_t /*ErrorCode*/) override {}
};

// Counts the recordings it is asked for and refuses them on port 9; the rest passes.
class RefusingPortNine final : public board::ForwardingControl {
  public:
    using ForwardingControl::ForwardingControl;
    int16_t RecordFile(int16_t port, const QString& path, const QString& second) override {
        ++asked;
        return port == 9 ? int16_t{77} : target().RecordFile(port, path, second);
    }
    int asked = 0;
};

struct Forwarded {
    std::unique_ptr<board::ForwardingControl> control;
    FakeBoard* fake = nullptr;
};

template <typename Control>
Forwarded inFrontOfAFake() {
    auto fake = std::make_unique<FakeBoard>();
    FakeBoard* seen = fake.get();
    return {std::make_unique<Control>(std::move(fake)), seen};
}

TEST(ForwardingControl, EveryOperationReachesTheTargetWithItsArgumentsAndAnswers) {
    Forwarded f = inFrontOfAFake<board::ForwardingControl>();
    board::BoardControl& control = *f.control;
    f.fake->status["Op153"] = 5;
    f.fake->portStatus[{"CreateLogger", 3}] = 8;
    f.fake->direction[4] = 2;
    f.fake->portCount = 240;
    f.fake->count120 = 4;
    std::array<char, board::kTextBufferSize> buffer{};

    EXPECT_EQ(control.StartLibrary(), 0);
    EXPECT_EQ(control.GetErrorText(12, buffer), 0);
    EXPECT_STREQ(buffer.data(), "Sucesso");
    EXPECT_EQ(control.GetVersionText(buffer, 1), 0);
    EXPECT_STREQ(buffer.data(), "OCX 1.0");
    EXPECT_EQ(control.Op100(623), 0);
    EXPECT_EQ(control.GetPortCount(), 240);
    EXPECT_EQ(control.Count120(), 4);
    EXPECT_EQ(control.Op153(1, 1), 5);
    EXPECT_EQ(control.Op168(2, 2), 0);
    EXPECT_EQ(control.Op9(7, 16), 0);
    EXPECT_EQ(control.CreateLogger(3, 0), 8);
    EXPECT_EQ(control.DestroyLogger(3), 0);
    EXPECT_EQ(control.SetSilenceThreshold(3, -30), 0);
    EXPECT_EQ(control.SetRecordFormat(3, 2), 0);
    EXPECT_EQ(control.EnableInputBuffer(3, 1), 0);
    EXPECT_EQ(control.DisableInputBuffer(3), 0);
    EXPECT_EQ(control.GetLoggerDirection(4), 2);
    EXPECT_EQ(control.RecordFile(3, QStringLiteral("/a.wav"), QStringLiteral("b")), 0);
    EXPECT_EQ(control.StopRecordFile(3), 0);
    EXPECT_EQ(control.StopLibrary(), 0);
    EXPECT_EQ(f.fake->calls,
              (std::vector<std::string>{
                  "StartLibrary()", "GetErrorText(12)", "GetVersionText(1)", "Op100(623)",
                  "GetPortCount()", "Count120()", "Op153(1,1)", "Op168(2,2)", "Op9(7,16)",
                  "CreateLogger(3,0)", "DestroyLogger(3)", "SetSilenceThreshold(3,-30)",
                  "SetRecordFormat(3,2)", "EnableInputBuffer(3,1)", "DisableInputBuffer(3)",
                  "GetLoggerDirection(4)", "RecordFile(3,/a.wav,b)", "StopRecordFile(3)",
                  "StopLibrary()"}));
}

TEST(ForwardingControl, PropertiesAndTheEventSinkAreTheTargets) {
    Forwarded f = inFrontOfAFake<board::ForwardingControl>();
    f.fake->numBoards = 3;
    f.fake->firmwareVersion = 11;
    f.fake->driverVersion = 12;
    f.fake->driverEnabled = true;
    EXPECT_EQ(f.control->NumBoards(), 3);
    EXPECT_EQ(f.control->FirmwareVersion(), 11);
    EXPECT_EQ(f.control->DriverVersion(), 12);
    EXPECT_TRUE(f.control->DriverEnabled());
    f.control->setConfigPath(QStringLiteral("/etc/q"));
    f.control->setStockSigPath(QStringLiteral("/sig"));
    EXPECT_EQ(f.fake->configPath, QStringLiteral("/etc/q"));
    EXPECT_EQ(f.control->ConfigPath(), QStringLiteral("/etc/q"));
    EXPECT_EQ(f.control->StockSigPath(), QStringLiteral("/sig"));
    NoEvents sink;
    f.control->setEventSink(&sink);
    EXPECT_EQ(f.fake->sink, &sink);
    f.control->setEventSink(nullptr);
    EXPECT_EQ(f.fake->sink, nullptr);
}

TEST(ForwardingControl, AnOverrideChangesOnlyItsOperation) {
    Forwarded f = inFrontOfAFake<RefusingPortNine>();
    auto& refusing = static_cast<RefusingPortNine&>(*f.control);
    EXPECT_EQ(refusing.RecordFile(9, QStringLiteral("/x.wav"), {}), 77);
    EXPECT_EQ(refusing.RecordFile(8, QStringLiteral("/y.wav"), {}), 0);
    EXPECT_EQ(refusing.StopRecordFile(9), 0);
    EXPECT_EQ(refusing.asked, 2);
    EXPECT_EQ(f.fake->calls,
              (std::vector<std::string>{"RecordFile(8,/y.wav,)", "StopRecordFile(9)"}));
}

}  // namespace

}  // namespace calllog
