// The simulated library's operations: what each returns on success and on misuse, the texts
// of its codes, its counts and the values it keeps.
#include <functional>
#include <set>

#include <QCoreApplication>

#include "quindarel/traffic/Status.h"
#include "tests/support/QuindarelFixture.h"

namespace calllog {

namespace {

using quindarel::SimulatedControl;
namespace q = quindarel;

class QuindarelOperations : public QuindarelFixture {};

struct MisuseCase {
    const char* what;
    bool started;
    std::function<int16_t(SimulatedControl&, const QString& folder)> call;
    int16_t expected;
};

const MisuseCase kMisuses[] = {
    {"second start", true, [](SimulatedControl& c, auto&) { return c.StartLibrary(); },
     q::kAlreadyStarted},
    {"stop while stopped", false, [](SimulatedControl& c, auto&) { return c.StopLibrary(); },
     q::kNotStarted},
    {"logger before start", false, [](SimulatedControl& c, auto&) { return c.CreateLogger(1, 0); },
     q::kNotStarted},
    {"logger on port 0", true, [](SimulatedControl& c, auto&) { return c.CreateLogger(0, 0); },
     q::kBadPort},
    {"logger past the last port", true,
     [](SimulatedControl& c, auto&) { return c.CreateLogger(121, 0); }, q::kBadPort},
    {"second logger on a port", true,
     [](SimulatedControl& c, auto&) {
         c.CreateLogger(5, 0);
         return c.CreateLogger(5, 0);
     },
     q::kLoggerExists},
    {"destroy without logger", true, [](SimulatedControl& c, auto&) { return c.DestroyLogger(5); },
     q::kNoLogger},
    {"threshold below -42", true,
     [](SimulatedControl& c, auto&) {
         c.CreateLogger(5, 0);
         return c.SetSilenceThreshold(5, -43);
     },
     q::kBadThreshold},
    {"threshold above +12", true,
     [](SimulatedControl& c, auto&) {
         c.CreateLogger(5, 0);
         return c.SetSilenceThreshold(5, 13);
     },
     q::kBadThreshold},
    {"threshold without logger", true,
     [](SimulatedControl& c, auto&) { return c.SetSilenceThreshold(5, -24); }, q::kNoLogger},
    {"format not written", true,
     [](SimulatedControl& c, auto&) {
         c.CreateLogger(5, 0);
         return c.SetRecordFormat(5, 3);
     },
     q::kBadFormat},
    {"input buffer without logger", true,
     [](SimulatedControl& c, auto&) { return c.EnableInputBuffer(5, 1); }, q::kNoLogger},
    {"disable input buffer out of range", true,
     [](SimulatedControl& c, auto&) { return c.DisableInputBuffer(121); }, q::kBadPort},
    {"record without logger", true,
     [](SimulatedControl& c, const QString& f) { return c.RecordFile(5, f + "/a.wav", {}); },
     q::kNoLogger},
    {"record into a missing folder", true,
     [](SimulatedControl& c, const QString& f) {
         c.CreateLogger(5, 0);
         return c.RecordFile(5, f + "/missing/a.wav", {});
     },
     q::kFolderMissing},
    {"record to a file that cannot be made", true,
     [](SimulatedControl& c, const QString& f) {
         c.CreateLogger(5, 0);
         return c.RecordFile(5, f, {});  // the folder itself
     },
     q::kCannotCreateFile},
    {"stop a recording never begun", true,
     [](SimulatedControl& c, auto&) {
         c.CreateLogger(5, 0);
         return c.StopRecordFile(5);
     },
     q::kNotRecording},
    {"version selector 2", false,
     [](SimulatedControl& c, auto&) {
         char buffer[256];
         return c.GetVersionText(buffer, 2);
     },
     q::kBadSelector},
};

TEST_F(QuindarelOperations, EachMisuseFailsWithItsOwnCodeAndText) {
    for (const MisuseCase& misuse : kMisuses) {
        SCOPED_TRACE(misuse.what);
        SimulatedControl fresh(q::ControlOptions{.realTimeClock = false});
        fresh.setConfigPath(config.path());
        if (misuse.started) {
            ASSERT_EQ(fresh.StartLibrary(), 0);
        }
        EXPECT_EQ(misuse.call(fresh, records.path()), misuse.expected);
    }
    std::set<QString> texts;
    for (const MisuseCase& misuse : kMisuses) {
        texts.insert(errorTextOf(misuse.expected));
    }
    std::set<int16_t> codes;
    for (const MisuseCase& misuse : kMisuses) {
        codes.insert(misuse.expected);
    }
    EXPECT_EQ(texts.size(), codes.size()) << "two codes share a text";
}

TEST_F(QuindarelOperations, EveryCodeHasAPortugueseText) {
    EXPECT_EQ(errorTextOf(0), QString::fromUtf8("Operação concluída com sucesso"));
    EXPECT_EQ(errorTextOf(q::kAlreadyStarted), QString::fromUtf8("A biblioteca já está iniciada"));
    const QString unknown = errorTextOf(999);
    for (int16_t code = 1; code <= q::kBadSetting; ++code) {
        EXPECT_NE(errorTextOf(code), unknown) << code;
    }
    for (int16_t code : {q::kBoardSyncLost, q::kBoardBufferOverrun, q::kBoardFirmwareTimeout}) {
        EXPECT_NE(errorTextOf(code), unknown) << code;
    }
}

TEST_F(QuindarelOperations, VersionsCountsAndDriverStateFollowStartAndStop) {
    char buffer[256];
    ASSERT_EQ(control->GetVersionText(buffer, 0), 0);
    EXPECT_STRNE(buffer, "");
    ASSERT_EQ(control->GetVersionText(buffer, 1), 0);
    EXPECT_STRNE(buffer, "");
    EXPECT_FALSE(control->DriverEnabled());

    start();
    EXPECT_TRUE(control->DriverEnabled());
    EXPECT_EQ(control->NumBoards(), 2);
    EXPECT_EQ(control->GetPortCount(), 120);
    EXPECT_EQ(control->Count120(), 2);
    EXPECT_GT(control->DriverVersion(), 0);
    EXPECT_GT(control->FirmwareVersion(), 0);

    EXPECT_EQ(control->StopLibrary(), 0);
    EXPECT_FALSE(control->DriverEnabled());
    EXPECT_EQ(control->StartLibrary(), 0) << "a stopped library starts again";
}

TEST_F(QuindarelOperations, KeepsSetupValuesAndPortSettings) {
    start();
    control->Op100(623);
    control->Op153(1, 1);
    control->Op168(1, 2);
    control->Op153(2, 1);
    control->Op9(30, 16);
    EXPECT_EQ(control->op100Value(), 623);
    EXPECT_EQ(control->op153Values(), (std::map<int, int>{{1, 1}, {2, 1}}));
    EXPECT_EQ(control->op168Values(), (std::map<int, int>{{1, 2}}));
    EXPECT_EQ(control->op9Values(), (std::map<int, int32_t>{{30, 16}}));

    ASSERT_EQ(control->CreateLogger(90, 0), 0);
    EXPECT_EQ(control->SetSilenceThreshold(90, -42), 0);
    EXPECT_EQ(control->SetSilenceThreshold(90, 12), 0);
    EXPECT_EQ(control->SetRecordFormat(90, 2), 0);
    EXPECT_EQ(control->EnableInputBuffer(90, 1), 0);
    q::PortState state = control->portState(90);
    EXPECT_TRUE(state.logger);
    EXPECT_EQ(state.threshold, 12);
    EXPECT_TRUE(state.inputBuffer);
    EXPECT_EQ(state.inputFlag, 1);
    EXPECT_EQ(control->DisableInputBuffer(90), 0);
    EXPECT_FALSE(control->portState(90).inputBuffer);
    EXPECT_EQ(control->DestroyLogger(90), 0);
    EXPECT_FALSE(control->portState(90).logger);
}

TEST_F(QuindarelOperations, StopRemovesLoggersAndEndsRecordingsWhole) {
    start();
    createLoggers(1, 2);
    ASSERT_EQ(control->RecordFile(1, recordPath("one.wav"), {}), 0);
    ASSERT_EQ(control->RecordFile(2, recordPath("two.wav"), {}), 0);
    control->advance(1500);
    ASSERT_EQ(control->StopLibrary(), 0);
    control->deliverEvents();
    EXPECT_EQ(eventsOf<quindarel::event::RecordStop>().size(), 2U);
    for (const char* name : {"one.wav", "two.wav"}) {
        const WavFacts wav = readWav(recordPath(name));
        EXPECT_TRUE(wav.opened) << name;
        EXPECT_EQ(wav.frames, 1500 * 8) << name;
    }
    start();
    EXPECT_FALSE(control->portState(1).logger);
    EXPECT_EQ(control->CreateLogger(1, 0), 0);
}

TEST_F(QuindarelOperations, EventsWaitUntilTheCallHasReturned) {
    start();
    createLoggers(1, 1);
    int deliveredDuringCall = -1;
    ASSERT_EQ(control->RecordFile(1, recordPath("a.wav"), {}), 0);
    deliveredDuringCall = static_cast<int>(events.size());
    EXPECT_EQ(deliveredDuringCall, 0);
    QCoreApplication::processEvents();  // the posted delivery
    ASSERT_EQ(events.size(), 1U);
    EXPECT_EQ(events[0], quindarel::LibraryEvent(quindarel::event::RecordStart{1}));
}

TEST_F(QuindarelOperations, InjectedFaultsReplaceTheResult) {
    writeIni("fail=RecordFile:14,EnableInputBuffer:9\n");
    start();
    createLoggers(1, 1);
    EXPECT_EQ(control->RecordFile(1, recordPath("a.wav"), {}), 14);
    EXPECT_EQ(control->EnableInputBuffer(1, 0), 9);
    EXPECT_EQ(control->SetRecordFormat(1, 2), 0);
}

TEST_F(QuindarelOperations, InjectedStartFaultLeavesTheLibraryStopped) {
    writeIni("fail=StartLibrary:5\n");
    EXPECT_EQ(control->StartLibrary(), 5);
    EXPECT_FALSE(control->DriverEnabled());
    EXPECT_EQ(control->NumBoards(), 0);
}

}  // namespace

}  // namespace calllog
