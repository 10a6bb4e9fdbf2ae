// The browser on the catalogue the logger itself wrote while calls came and went on the
// simulated boards: the answered calls the panes listed are the ones it finds, and a call's
// recording, checked against the logger's hash, reaches the audio output sample for sample.
#include <sndfile.h>

#include <cstring>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

#include "tests/browser/BrowserFixture.h"
#include "tests/support/CatalogueRows.h"
#include "tests/support/QuindarelWindow.h"

namespace calllog {

namespace {

class BrowserOnTheLogger : public QuindarelWindow {
  protected:
    QString catalogue() const { return programFolder->filePath(QStringLiteral("chamadas.db")); }

    // Closed recordings whose hash the logger has still to write.
    qint64 unhashed() const {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "logger-rows");
        db.setDatabaseName(catalogue());
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        qint64 left = -1;
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(QStringLiteral("SELECT count(*) FROM calls WHERE recording IS NOT NULL"
                                          " AND sha256 IS NULL AND (off_utc IS NOT NULL"
                                          " OR record_stop_utc IS NOT NULL)")) &&
                query.next()) {
                left = query.value(0).toLongLong();
            }
        }
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("logger-rows"));
        return left;
    }
};

TEST_F(BrowserOnTheLogger, FindsThePanesCallsAndPlaysWhatWasRecorded) {
#ifndef CALLLOGGER_LOGGER_WRITES_CATALOGUE
    GTEST_SKIP() << "this logger is built without its catalogue";
#endif
    open("boards=1\nseed=5\nalarms_per_hour=0\n");
    click("btnInicia");
    click("btnLoggerOn");
    control->advance(600'000);  // ten minutes of calls
    click("btnLoggerOff");
    click("btnFinaliza");
    control->deliverEvents();
    // The catalogue's thread writes the line-offs and hashes after the handlers return: a
    // row not yet closed there would count as no recording left to hash.
    ASSERT_TRUE(catalogueSettled(form->catalogue()));
    ASSERT_EQ(unhashed(), 0);
    const qint64 answered =
        incomingLines().filter(QStringLiteral("(OnLoggerEvent) - Entrante(")).size() +
        outgoingLines().filter(QStringLiteral("(OnLoggerEvent) - Sainte(")).size();
    ASSERT_GT(answered, 0);

    auto audio = std::make_shared<CapturedAudio>();
    browser::BrowserOptions options;
    options.cataloguePath = catalogue();
    options.audio = std::make_unique<CapturingOutput>(audio);
    browser::BrowserWindow browser(std::move(options));
    browser.show();
    const auto settle = [&] {
        ASSERT_TRUE(QTest::qWaitFor([&] { return browser.idle(); }, 10000));
    };
    settle();
    browser.findChild<QComboBox*>(QStringLiteral("cmbResultado"))->setCurrentIndex(1);  // Atendida
    QTest::mouseClick(browser.findChild<QPushButton*>(QStringLiteral("btnPesquisar")),
                      Qt::LeftButton);
    settle();
    EXPECT_TRUE(browser.findChild<QLabel*>(QStringLiteral("lblResumo"))
                    ->text()
                    .startsWith(QStringLiteral("%1 ligações · ").arg(answered)))
        << browser.findChild<QLabel*>(QStringLiteral("lblResumo"))->text().toStdString();

    // The newest answered call, cut by "Desativa Logger": its recording as the logger closed
    // and hashed it, played from its start.
    auto* table = browser.findChild<QTableView*>(QStringLiteral("tblChamadas"));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                      table->visualRect(table->model()->index(0, 0)).center());
    settle();
    EXPECT_EQ(browser.findChild<QLabel*>(QStringLiteral("lblVerificacao"))->text(),
              QStringLiteral("Gravação verificada: igual à do fim da ligação"));
    const browser::CallRecord* call = browser.model().callAt(0);
    ASSERT_NE(call, nullptr);
    SF_INFO info{};
    SNDFILE* file = sf_open(QFile::encodeName(programFolder->filePath(call->recording)).constData(),
                            SFM_READ, &info);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(info.channels, 2);
    std::vector<int16_t> recorded(
        static_cast<std::size_t>(std::min<sf_count_t>(info.frames, 4000) * 2));
    const sf_count_t frames =
        sf_readf_short(file, recorded.data(), static_cast<sf_count_t>(recorded.size() / 2));
    sf_close(file);
    ASSERT_GT(frames, 0);

    QTest::mouseClick(browser.findChild<QPushButton*>(QStringLiteral("btnTocar")), Qt::LeftButton);
    ASSERT_NE(audio->source, nullptr);
    const QByteArray played = audio->source->read(frames * 4);
    ASSERT_EQ(played.size(), frames * 4);
    EXPECT_EQ(
        std::memcmp(played.constData(), recorded.data(), static_cast<std::size_t>(played.size())),
        0);
}

}  // namespace

}  // namespace calllog
