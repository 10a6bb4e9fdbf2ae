#include "app/Platform.h"

#include <QApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QMessageBox>
#include <QStorageInfo>
#include <QUrl>

namespace calllog {

namespace {

class SystemClock final : public Clock {
  public:
    QDate currentDate() const override {
        return localSecond(QDateTime::currentMSecsSinceEpoch()).date();
    }
    QTime currentTime() const override;

  private:
    const QDateTime& localSecond(qint64 msecs) const;

    // Local time re-reads the time-zone file on every call; every pane line asks for the
    // time, so it is worked out once a second and the milliseconds added.
    mutable qint64 second_ = -1;
    mutable QDateTime local_;
};

const QDateTime& SystemClock::localSecond(qint64 msecs) const {
    const qint64 second = msecs / 1000;
    if (second != second_) {
        second_ = second;
        local_ = QDateTime::fromMSecsSinceEpoch(second * 1000);
    }
    return local_;
}

QTime SystemClock::currentTime() const {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    return localSecond(now).time().addMSecs(static_cast<int>(now % 1000));
}

class WidgetDialogs final : public Dialogs {
  public:
    void showMessage(const QString& text, const QString& caption) override {
        QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok,
                        QApplication::activeWindow());
        box.exec();
    }

    void showError(const QString& message) override {
        QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), message,
                        QMessageBox::Ok, QApplication::activeWindow());
        box.exec();
    }
};

class SystemShell final : public DesktopShell {
  public:
    void openDocument(const QString& path) override {
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    }
};

QString withTrailingSeparator(QString folder) {
    if (!folder.endsWith(QLatin1Char('/'))) {
        folder += QLatin1Char('/');
    }
    return folder;
}

}  // namespace

Platform defaultPlatform(std::unique_ptr<board::BoardControl> board,
                         board::LibraryFunctions library) {
    Platform platform;
    platform.board = std::move(board);
    platform.library = std::move(library);
    platform.clock = std::make_unique<SystemClock>();
    platform.dialogs = std::make_unique<WidgetDialogs>();
    platform.shell = std::make_unique<SystemShell>();
    platform.programFolder = withTrailingSeparator(QCoreApplication::applicationDirPath());
    platform.fileSystemRoot = withTrailingSeparator(QStorageInfo(QDir::currentPath()).rootPath());
    return platform;
}

}  // namespace calllog
