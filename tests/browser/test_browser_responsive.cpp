// A search that takes long runs on the catalogue's own thread: the window goes on answering
// the operator meanwhile, and the search asked for last is the one shown.
#include <condition_variable>
#include <mutex>

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "browser/SqliteCallSearch.h"
#include "tests/browser/BrowserFixture.h"

namespace calllog {

namespace {

// Holds every count of the real catalogue until the test lets it go, as a search over
// millions of calls holds the thread that runs it.
struct Gate {
    std::mutex lock;
    std::condition_variable opened;
    bool open = false;
    int waiting = 0;

    void pass() {
        std::unique_lock<std::mutex> held(lock);
        ++waiting;
        opened.wait(held, [this] { return open; });
        --waiting;
    }
    void release() {
        {
            const std::lock_guard<std::mutex> held(lock);
            open = true;
        }
        opened.notify_all();
    }
    int held() {
        const std::lock_guard<std::mutex> held(lock);
        return waiting;
    }
};

class SlowSearch final : public browser::CallSearch {
  public:
    SlowSearch(const QString& path, std::shared_ptr<Gate> gate)
        : real_(path), gate_(std::move(gate)) {}
    browser::SearchSummary summarize(const browser::CallFilter& filter) override {
        gate_->pass();
        return real_.summarize(filter);
    }
    std::vector<browser::CallRecord> window(const browser::CallFilter& filter,
                                            const std::optional<browser::CallKey>& after,
                                            qint64 offset, int limit) override {
        return real_.window(filter, after, offset, limit);
    }
    std::optional<browser::CallRecord> call(qint64 id) override { return real_.call(id); }
    qint64 latestRevision() override { return real_.latestRevision(); }

  private:
    browser::SqliteCallSearch real_;
    std::shared_ptr<Gate> gate_;
};

using BrowserResponsive = BrowserFixture;

TEST_F(BrowserResponsive, TheWindowAnswersWhileASearchRunsAndShowsTheLastOneAsked) {
    insertCall({{QStringLiteral("caller_id"), QStringLiteral("1133334444")}});
    insertCall({{QStringLiteral("caller_id"), QStringLiteral("2199998888")},
                {QStringLiteral("started_utc"), QStringLiteral("2024-01-31T18:00:00.000Z")}});
    auto gate = std::make_shared<Gate>();
    browser::BrowserOptions options;
    options.cataloguePath = cataloguePath();
    options.audio = std::make_unique<CapturingOutput>(audio);
    options.openCatalogue = [gate](const QString& path) {
        return std::make_unique<SlowSearch>(path, gate);
    };
    window = std::make_unique<browser::BrowserWindow>(std::move(options));
    window->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate->held() == 1; }, 5000));

    // The search is held on its thread; the window still takes a number and a click.
    EXPECT_EQ(child<QLabel>("lblResumo")->text(), QStringLiteral("Pesquisando…"));
    auto* number = child<QLineEdit>("txtNumero");
    QTest::keyClicks(number, QStringLiteral("2199"));
    EXPECT_EQ(number->text(), QStringLiteral("2199"));
    clickOnly("btnPesquisar");
    EXPECT_FALSE(window->idle());
    EXPECT_EQ(window->model().rowCount(), 0);

    gate->release();
    const QStringList rows = tableRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.front().section(QLatin1Char('|'), 5, 5), QStringLiteral("2199998888"));
    EXPECT_EQ(text("lblResumo"), QStringLiteral("1 ligação · tempo de conversação 1:00"));
}

}  // namespace

}  // namespace calllog
