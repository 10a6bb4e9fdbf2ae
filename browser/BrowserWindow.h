#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QMap>

#include <QWidget>

#include "browser/AudioOutput.h"
#include "browser/CallPlayer.h"
#include "browser/CallSearch.h"
#include "browser/CallTableModel.h"
#include "browser/RecordingFolders.h"
#include "browser/SearchRows.h"
#include "browser/SearchThread.h"

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableView;

namespace calllog::browser {

class WaveformView;

// What the window takes from the machine, passed in so that tests can script it.
struct BrowserOptions {
    QString cataloguePath;
    // The central catalogue instead: a libpq connection string (empty: the PG* environment)
    // and where each logger's recordings are mounted on this PC.
    std::optional<QString> central;
    QMap<QString, QString> loggerFolders;
    // Opens a catalogue (the path, or the central connection string); throws CatalogueError.
    // Default: SQLite, or PostgreSQL for the central catalogue.
    std::function<std::unique_ptr<CallSearch>(const QString&)> openCatalogue;
    std::unique_ptr<AudioOutput> audio;   // default: the machine's sound output
    std::function<QString()> askCsvFile;  // empty: cancelled
    std::function<QString()> askFolder;   // empty: cancelled
    int pollMs = 500;
};

// Chamadas: search the catalogue, listen to a call, check and take calls away.
class BrowserWindow final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BrowserWindow)

  public:
    explicit BrowserWindow(BrowserOptions options, QWidget* parent = nullptr);
    ~BrowserWindow() override;

    CallTableModel& model() { return model_; }
    CallPlayer& player() { return *player_; }
    // Looks at the catalogue now, as the catalogue's thread does twice a second.
    void poll();
    // Every search, fetch and export asked for has been answered.
    bool idle() const;

  private:
    void buildWidgets();
    CallFilter filterFromWidgets() const;
    void search();
    void showSummary();
    void showCatalogueError(const QString& sentence);
    void catalogueChanged();
    void openCurrentCall();
    void openRowWhenItArrives(int first, int last);
    void showCall(const CallRecord& call);
    void updatePosition(qint64 ms);
    std::vector<RowRange> selectedRows() const;
    void exportCsv();
    void copySelectedRecordings();

    BrowserOptions options_;
    RecordingFolders folders_;  // where the recordings' paths start
    CallTableModel model_;
    std::unique_ptr<CallPlayer> player_;
    CallRecord shownCall_;  // the call the listening pane is about
    bool restoring_ = false;
    // A live change searches again; its answer puts back the scroll and the open call.
    bool reloading_ = false;
    int reloadScroll_ = 0;
    std::vector<qint64> reloadSelected_;
    int waitingRow_ = -1;  // chosen while its window was on its way
    int takingAway_ = 0;   // exports and copies still running
    // Last: it goes first, so that no answer reaches a half-destroyed window.
    std::unique_ptr<SearchThread> searches_;

    QCheckBox* period_ = nullptr;
    QDateTimeEdit* from_ = nullptr;
    QDateTimeEdit* to_ = nullptr;
    QComboBox* portKind_ = nullptr;
    QLineEdit* portText_ = nullptr;
    QComboBox* direction_ = nullptr;
    QLineEdit* number_ = nullptr;
    QLineEdit* logger_ = nullptr;  // the central catalogue's only
    QComboBox* outcome_ = nullptr;
    QSpinBox* minimum_ = nullptr;
    QPushButton* searchButton_ = nullptr;
    QLabel* summary_ = nullptr;
    QLabel* error_ = nullptr;
    QTableView* table_ = nullptr;
    QLabel* callTitle_ = nullptr;
    QLabel* check_ = nullptr;
    QLabel* origin_ = nullptr;
    WaveformView* waveform_ = nullptr;
    QPushButton* playButton_ = nullptr;
    QPushButton* pauseButton_ = nullptr;
    QLabel* position_ = nullptr;
    QComboBox* parties_ = nullptr;
    QComboBox* speed_ = nullptr;
    QPushButton* exportButton_ = nullptr;
    QPushButton* copyButton_ = nullptr;
    QLabel* takeAway_ = nullptr;
};

}  // namespace calllog::browser
