// The machine's real sound output: Qt Multimedia's QAudioSink playing into a PulseAudio
// server of the test's own, whose null sink is recorded back through its monitor; what comes
// back is what a loudspeaker would have been given.
#include <QComboBox>
#include <QDataStream>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

#include "tests/browser/BrowserFixture.h"

namespace calllog {

namespace {

class PulseServer {
  public:
    // Starts the server with one 8 kHz stereo null sink, "saida"; empty when it runs, else why not.
    QString start() {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        if (program.isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("parec")).isEmpty()) {
            return QStringLiteral("pulseaudio and parec (scripts/deps.sh) are not installed");
        }
        socket_ = runtime_.filePath(QStringLiteral("native"));
        QFile script(runtime_.filePath(QStringLiteral("default.pa")));
        if (!script.open(QIODevice::WriteOnly)) {
            return script.errorString();
        }
        script.write(QStringLiteral("load-module module-native-protocol-unix auth-anonymous=1 "
                                    "socket=%1\n"
                                    "load-module module-null-sink sink_name=saida rate=8000 "
                                    "channels=2 format=s16le norewinds=1\n"
                                    "set-default-sink saida\n")
                         .arg(socket_)
                         .toUtf8());
        script.close();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"HOME", "XDG_RUNTIME_DIR", "PULSE_RUNTIME_PATH",
                                 "PULSE_STATE_PATH", "XDG_CONFIG_HOME"}) {
            environment.insert(QLatin1String(name), runtime_.path());
        }
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        server_.setProcessEnvironment(environment);
        server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server_.start(program,
                      {QStringLiteral("--daemonize=no"), QStringLiteral("-n"), QStringLiteral("-F"),
                       script.fileName(), QStringLiteral("--exit-idle-time=-1"),
                       QStringLiteral("--use-pid-file=no"), QStringLiteral("--log-level=error")});
        if (!server_.waitForStarted(5000) ||
            !QTest::qWaitFor([&] { return QFile::exists(socket_); }, 10000)) {
            return QStringLiteral("the PulseAudio server did not start");
        }
        // Qt Multimedia reaches the server named here when it first looks for devices.
        qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(socket_));
        return {};
    }
    // Records the sink's monitor until stopRecording().
    bool startRecording() {
        recorded_.clear();
        recorder_.start(QStringLiteral("parec"),
                        {QStringLiteral("--server=unix:") + socket_, QStringLiteral("-d"),
                         QStringLiteral("saida.monitor"), QStringLiteral("--raw"),
                         QStringLiteral("--format=s16le"), QStringLiteral("--rate=8000"),
                         QStringLiteral("--channels=2"), QStringLiteral("--latency-msec=20")});
        return recorder_.waitForStarted(5000) &&
               QTest::qWaitFor([&] { return recorder_.bytesAvailable() > 0; }, 5000);
    }
    void stopRecording() {
        recorder_.terminate();
        recorder_.waitForFinished(5000);
    }
    // The frames that have reached the sink so far, silent ones left out.
    std::vector<std::pair<int16_t, int16_t>> heard() {
        recorded_ += recorder_.readAllStandardOutput();
        // Read as a stream: whole frames only, a part frame at the end waits for the next call.
        QDataStream samples(recorded_);
        samples.setByteOrder(QDataStream::LittleEndian);
        std::vector<std::pair<int16_t, int16_t>> frames;
        for (qsizetype frame = 0; frame < recorded_.size() / 4; ++frame) {
            int16_t left = 0;
            int16_t right = 0;
            samples >> left >> right;
            if (left != 0 || right != 0) {
                frames.emplace_back(left, right);
            }
        }
        return frames;
    }
    ~PulseServer() {
        if (recorder_.state() != QProcess::NotRunning) {
            recorder_.kill();
            recorder_.waitForFinished(5000);
        }
        if (server_.state() != QProcess::NotRunning) {
            server_.terminate();
            if (!server_.waitForFinished(5000)) {
                server_.kill();
                server_.waitForFinished(5000);
            }
        }
    }

  private:
    QTemporaryDir runtime_;
    QString socket_;
    QProcess server_;
    QProcess recorder_;
    QByteArray recorded_;
};

// One server for the whole test program: Qt Multimedia stays with the first it reached.
PulseServer* sharedServer = nullptr;
QString sharedServerProblem;

class PulseServerEnvironment final : public ::testing::Environment {
  public:
    void TearDown() override {
        delete sharedServer;
        sharedServer = nullptr;
    }
};

[[maybe_unused]] const ::testing::Environment* const kPulseServerEnvironment =
    ::testing::AddGlobalTestEnvironment(new PulseServerEnvironment);

class BrowserSound : public BrowserFixture {
  protected:
    void SetUp() override {
        if (sharedServer == nullptr) {
            sharedServer = new PulseServer;
            sharedServerProblem = sharedServer->start();
        }
        if (!sharedServerProblem.isEmpty()) {
            GTEST_SKIP() << sharedServerProblem.toStdString();
        }
    }
    // The real window, its sound through Qt Multimedia.
    void openRealWindow() {
        browser::BrowserOptions options;
        options.cataloguePath = cataloguePath();
        window = std::make_unique<browser::BrowserWindow>(std::move(options));
        window->show();
        settle();
    }
    static PulseServer& pulse() { return *sharedServer; }
};

struct PartiesHeard {
    const char* name;
    int index;
    int16_t (*left)(qint64);
    int16_t (*right)(qint64);
};

void PrintTo(const PartiesHeard& parties, std::ostream* out) {
    *out << parties.name;
}

class BrowserSoundParties : public BrowserSound,
                            public ::testing::WithParamInterface<PartiesHeard> {};

TEST_P(BrowserSoundParties, TheChosenPartiesReachTheSoundOutputWhole) {
    constexpr qint64 kFrames = 4000;  // half a second
    insertRecordedCall(QStringLiteral("2024-01-31T17:00:00.000Z"), 5, kFrames);
    openRealWindow();
    clickRow(0);
    child<QComboBox>("cmbLados")->setCurrentIndex(GetParam().index);
    // What the call sounds like, its silent frames aside (the silence around it is left out).
    std::vector<std::pair<int16_t, int16_t>> expected;
    for (qint64 i = 0; i < kFrames; ++i) {
        const auto frame = std::make_pair(GetParam().left(i), GetParam().right(i));
        if (frame != std::make_pair<int16_t, int16_t>(0, 0)) {
            expected.push_back(frame);
        }
    }
    ASSERT_TRUE(pulse().startRecording());
    click("btnTocar");
    EXPECT_EQ(text("lblVerificacao"),
              QStringLiteral("Gravação verificada: igual à do fim da ligação"));
    // Played to its end, its last fraction of a second too; nothing more comes after.
    ASSERT_TRUE(QTest::qWaitFor([&] { return pulse().heard().size() >= expected.size(); }, 10000))
        << pulse().heard().size() << " frames heard";
    EXPECT_TRUE(child<QPushButton>("btnTocar")->isEnabled());
    QTest::qWait(300);
    pulse().stopRecording();
    const std::vector<std::pair<int16_t, int16_t>> heard = pulse().heard();
    ASSERT_EQ(heard.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(heard[i], expected[i]) << "frame " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Parties, BrowserSoundParties,
                         ::testing::Values(PartiesHeard{"both", 0, leftAt, rightAt},
                                           PartiesHeard{"left_only", 1, leftAt, leftAt},
                                           PartiesHeard{"right_only", 2, rightAt, rightAt}),
                         [](const auto& tested) { return std::string(tested.param.name); });

}  // namespace

}  // namespace calllog
