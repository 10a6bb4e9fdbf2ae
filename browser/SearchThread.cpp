/*
 * Runs catalogue work on a worker thread and brings the answers back to this object's thread. Jobs
 * and polls are queued to worker_, so they run one after another, and search_, revision_ and
 * closing_ are used only there. A failure drops the search, and the next job or poll opens it
 * again. pending_ counts work from its posting until its answer has been delivered.
 */
#include "browser/SearchThread.h"

#include <QTimer>

#include "browser/CatalogueError.h"

namespace calllog::browser {

SearchThread::SearchThread(Opener open, QString path, int pollMs, QObject* parent)
    : QObject(parent), open_(std::move(open)), path_(std::move(path)), pollMs_(pollMs) {
    worker_ = new QObject;
    worker_->moveToThread(&thread_);
    // The worker has no parent, so it is deleted as its thread finishes, and the timer with it.
    connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
    thread_.setObjectName(QStringLiteral("catalogue"));
    thread_.start();
    // Counts the first poll below, so idle() is false until the first opening has been tried.
    ++pending_;
    QMetaObject::invokeMethod(worker_, [this] {
        // Made on the worker, since a timer fires on the thread it lives in.
        auto* timer = new QTimer(worker_);
        connect(timer, &QTimer::timeout, worker_, [this] { poll(false); });
        timer->start(pollMs_);
        poll(true);
    });
}

SearchThread::~SearchThread() {
    // The catalogue closes on the thread that opened it; answers not yet delivered are
    // dropped with this object.
    QMetaObject::invokeMethod(
        worker_,
        [this] {
            closing_ = true;  // a poll or work still queued must not open it again
            search_.reset();
        },
        Qt::BlockingQueuedConnection);
    // The wait comes before the members go, because queued work still uses them.
    thread_.quit();
    thread_.wait();
}

void SearchThread::post(Job job, std::function<void()> undone) {
    ++pending_;
    QMetaObject::invokeMethod(worker_, [this, job = std::move(job), undone = std::move(undone)] {
        CallSearch* search = openSearch();
        if (search == nullptr) {
            answer(undone);
            return;
        }
        try {
            answer(job(*search));
        } catch (const CatalogueError& error) {
            // Queued before the answer, so failed() arrives ahead of `undone`.
            fail(error.sentence());
            answer(undone);
        }
    });
}

void SearchThread::pollNow() {
    ++pending_;
    QMetaObject::invokeMethod(worker_, [this] { poll(true); });
}

CallSearch* SearchThread::openSearch() {
    if (search_ || closing_) {
        return search_.get();
    }
    try {
        search_ = open_(path_);
        // The starting point for later polls: only a revision differing from it is reported as a
        // change.
        revision_ = search_->latestRevision();
    } catch (const CatalogueError& error) {
        search_.reset();
        fail(error.sentence());
        return nullptr;
    }
    QMetaObject::invokeMethod(this, [this] { Q_EMIT opened(); });
    return search_.get();
}

void SearchThread::poll(bool counted) {
    // A catalogue opened by this very poll has just had its revision read, and opened() tells of
    // it, so no change is looked for.
    const bool wasOpen = search_ != nullptr;
    CallSearch* search = openSearch();
    if (search != nullptr && wasOpen) {
        try {
            const qint64 revision = search->latestRevision();
            if (revision != revision_) {
                revision_ = revision;
                QMetaObject::invokeMethod(this, [this, revision] { Q_EMIT changed(revision); });
            }
        } catch (const CatalogueError& error) {
            fail(error.sentence());
        }
    }
    // Reached after a failure too, or pending_ would never return to 0. The timer's polls were not
    // counted.
    if (counted) {
        answer({});
    }
}

void SearchThread::fail(const QString& sentence) {
    search_.reset();
    revision_ = -1;
    QMetaObject::invokeMethod(this, [this, sentence] { Q_EMIT failed(sentence); });
}

// The answer (or nothing) on the asking thread; the work counts as done only then, after
// whatever the worker reported before it.
void SearchThread::answer(std::function<void()> done) {
    QMetaObject::invokeMethod(this, [this, done = std::move(done)] {
        if (done) {
            done();
        }
        // Lowered after done(), so idle() is still false inside it, and work it asks for is
        // counted before this drops.
        --pending_;
    });
}

}  // namespace calllog::browser
