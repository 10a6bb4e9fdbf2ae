#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include <QObject>
#include <QString>
#include <QThread>

#include "browser/CallSearch.h"

namespace calllog::browser {

// The catalogue's searches on a thread of their own, so that a search over millions of
// calls never stops the window. The CallSearch is opened, used and closed on that thread
// (a database connection belongs to the thread that opened it); the window's thread hands
// it work and gets the answers back through its own event loop. A catalogue that cannot be
// read is closed, reported through failed(), and opened again at the next poll.
class SearchThread final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SearchThread)

  public:
    using Opener = std::function<std::unique_ptr<CallSearch>(const QString&)>;

    // Opens `path` on the worker at once and looks for changes every `pollMs`.
    SearchThread(Opener open, QString path, int pollMs, QObject* parent = nullptr);
    ~SearchThread() override;

    // Runs `work` on the worker with the open catalogue, then `done` with its result on the
    // thread that asked. When the catalogue cannot be read, failed() comes, then `undone`
    // instead of `done`.
    template <typename Work, typename Done>
    void ask(Work work, Done done, std::function<void()> undone = {}) {
        post(
            [work = std::move(work),
             done = std::move(done)](CallSearch& search) mutable -> std::function<void()> {
                auto result = work(search);
                return [done = std::move(done), result = std::move(result)]() mutable {
                    done(std::move(result));
                };
            },
            std::move(undone));
    }
    // Looks for a change now, as the timer does.
    void pollNow();
    // No work asked for is still unanswered.
    bool idle() const { return pending_ == 0; }

  Q_SIGNALS:
    // The catalogue could be opened (at the start, or again after a failure).
    void opened();
    // A call was written since the last look; the revision it has reached.
    void changed(qint64 revision);
    // The one sentence that says why the catalogue cannot be read.
    void failed(const QString& sentence);

  private:
    using Job = std::function<std::function<void()>(CallSearch&)>;
    void post(Job job, std::function<void()> undone);
    // On the worker: the catalogue, opened if it is not; null when it cannot be.
    CallSearch* openSearch();
    void poll(bool counted);
    void fail(const QString& sentence);
    void answer(std::function<void()> done);

    Opener open_;
    QString path_;
    int pollMs_;
    QThread thread_;
    QObject* worker_ = nullptr;  // lives on thread_
    std::unique_ptr<CallSearch> search_;
    bool closing_ = false;  // the worker's: set as this object goes
    qint64 revision_ = -1;
    std::atomic<int> pending_{0};
};

}  // namespace calllog::browser
