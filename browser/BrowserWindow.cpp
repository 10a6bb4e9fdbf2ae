/*
 * Shows the call catalogue in one window: filters on top, the table of calls in the middle, the
 * player below. Catalogue work is handed to searches_, and its answers come back through signals
 * and callbacks that update the widgets; model_ holds the rows and player_ the opened recording. A
 * search replaces the table's content, while a live change repeats the last search and puts scroll
 * position, current call and selection back. The flags reloading_ and restoring_, waitingRow_ and
 * the counter takingAway_ tie these steps together, so each path that sets one must also clear it.
 */
#include "browser/BrowserWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

#include "browser/CatalogueError.h"
#include "browser/CsvExport.h"
#include "browser/PostgresCallSearch.h"
#include "browser/RecordingCopy.h"
#include "browser/SinkAudioOutput.h"
#include "browser/SqliteCallSearch.h"
#include "browser/WaveformView.h"

namespace calllog::browser {

namespace {

// buildWidgets selects index 2, the 1.0 entry, at the start. Adding a slower speed in front shifts
// that index.
constexpr double kSpeeds[] = {0.5, 0.75, 1.0, 1.25, 1.5, 2.0};

QString minutesText(qint64 ms) {
    return durationText(ms);
}

}  // namespace

// Fills in each option the caller left empty, then builds the parts in the order they depend on
// one another: player, widgets, search thread, connections. Openers, audio output and file dialogs
// supplied by the caller are kept.
BrowserWindow::BrowserWindow(BrowserOptions options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)) {
    // This default has to come before the SQLite one: once it has set an opener, the next test
    // finds it filled and leaves it alone.
    if (!options_.openCatalogue && options_.central) {
        options_.openCatalogue = [](const QString& conninfo) -> std::unique_ptr<CallSearch> {
            return std::make_unique<PostgresCallSearch>(conninfo);
        };
    }
    if (!options_.openCatalogue) {
        options_.openCatalogue = [](const QString& path) -> std::unique_ptr<CallSearch> {
            return std::make_unique<SqliteCallSearch>(path);
        };
    }
    if (!options_.audio) {
        options_.audio = std::make_unique<SinkAudioOutput>();
    }
    if (!options_.askCsvFile) {
        options_.askCsvFile = [this] {
            return QFileDialog::getSaveFileName(this, QStringLiteral("Exportar CSV"),
                                                QStringLiteral("chamadas.csv"),
                                                QStringLiteral("CSV (*.csv)"));
        };
    }
    if (!options_.askFolder) {
        options_.askFolder = [this] {
            return QFileDialog::getExistingDirectory(this, QStringLiteral("Copiar gravações para"));
        };
    }
    // The central catalogue holds calls of several loggers, so recordings are looked up by logger
    // name. A local catalogue has its recordings in its own folder.
    if (options_.central) {
        folders_.byLogger = options_.loggerFolders;
    } else {
        folders_.own = QFileInfo(options_.cataloguePath).absolutePath();
    }
    // Must exist before buildWidgets, which connects widgets to it. The audio output moves into
    // the player, so options_.audio is empty from here on.
    player_ = std::make_unique<CallPlayer>(std::move(options_.audio));
    setObjectName(QStringLiteral("chamadas"));
    setWindowTitle(QStringLiteral("Chamadas"));
    resize(1120, 720);
    buildWidgets();
    // Created after the widgets, because the handlers connected below write to them. The text
    // handed over is the connection string or the file path, matching the opener chosen above.
    searches_ = std::make_unique<SearchThread>(
        options_.openCatalogue, options_.central ? *options_.central : options_.cataloguePath,
        options_.pollMs);
    model_.setSearches(searches_.get());
    // The first search starts from here, once the catalogue is open, and so does a new one
    // whenever it is opened again after an error.
    connect(searches_.get(), &SearchThread::opened, this, [this] {
        error_->hide();
        search();
    });
    connect(searches_.get(), &SearchThread::failed, this, &BrowserWindow::showCatalogueError);
    connect(searches_.get(), &SearchThread::changed, this, &BrowserWindow::catalogueChanged);
    connect(&model_, &CallTableModel::searchFinished, this, &BrowserWindow::showSummary);
    connect(&model_, &CallTableModel::rowsArrived, this, &BrowserWindow::openRowWhenItArrives);
}

BrowserWindow::~BrowserWindow() {
    // The model holds a plain pointer to the search thread, so it is cleared as soon as the thread
    // object is gone. The player is closed here, while the widgets that its signals reach still
    // exist.
    searches_.reset();
    model_.setSearches(nullptr);
    player_->close();
}

// True only when nothing is pending anywhere: no catalogue request, no search, no export or copy,
// no check of a recording.
bool BrowserWindow::idle() const {
    return searches_->idle() && model_.idle() && takingAway_ == 0 && !player_->checking();
}

// Creates the widgets and connects them to the player and to this window's methods. It runs once,
// from the constructor, after player_ has been made and before searches_ has.
void BrowserWindow::buildWidgets() {
    auto* filters = new QGroupBox(QStringLiteral("Pesquisa"), this);
    auto* grid = new QGridLayout(filters);
    period_ = new QCheckBox(QStringLiteral("Período de"), filters);
    period_->setObjectName(QStringLiteral("chkPeriodo"));
    from_ = new QDateTimeEdit(QDateTime(QDate::currentDate(), QTime(0, 0)), filters);
    from_->setObjectName(QStringLiteral("dtDe"));
    to_ = new QDateTimeEdit(QDateTime(QDate::currentDate(), QTime(23, 59)), filters);
    to_->setObjectName(QStringLiteral("dtAte"));
    for (QDateTimeEdit* edit : {from_, to_}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm"));
        // Both dates start disabled, in step with the unticked box, and the two connections below
        // keep them so.
        edit->setEnabled(false);
    }
    connect(period_, &QCheckBox::toggled, from_, &QWidget::setEnabled);
    connect(period_, &QCheckBox::toggled, to_, &QWidget::setEnabled);
    portKind_ = new QComboBox(filters);
    portKind_->setObjectName(QStringLiteral("cmbPortaCanal"));
    portKind_->addItems({QStringLiteral("Porta"), QStringLiteral("Canal")});
    portKind_->setToolTip(QStringLiteral("Um canal N são as portas N e N + 30"));
    portText_ = new QLineEdit(filters);
    portText_->setObjectName(QStringLiteral("txtPortaCanal"));
    portText_->setPlaceholderText(QStringLiteral("todas"));
    portText_->setValidator(new QIntValidator(1, 32767, portText_));
    direction_ = new QComboBox(filters);
    direction_->setObjectName(QStringLiteral("cmbDirecao"));
    // filterFromWidgets casts the chosen index straight to CallFilter::Direction, so the order of
    // these entries must follow the values of that enum.
    direction_->addItems(
        {QStringLiteral("Todas"), QStringLiteral("Entrante"), QStringLiteral("Sainte")});
    number_ = new QLineEdit(filters);
    number_->setObjectName(QStringLiteral("txtNumero"));
    number_->setPlaceholderText(QStringLiteral("parte do Caller ID ou do número E1"));
    outcome_ = new QComboBox(filters);
    outcome_->setObjectName(QStringLiteral("cmbResultado"));
    outcome_->addItem(QStringLiteral("Todos"));
    for (CallOutcome outcome : kSearchableOutcomes) {
        outcome_->addItem(outcomeText(outcome), static_cast<int>(outcome));
    }
    minimum_ = new QSpinBox(filters);
    minimum_->setObjectName(QStringLiteral("spnDuracaoMinima"));
    minimum_->setRange(0, 86'400);
    minimum_->setSuffix(QStringLiteral(" s"));
    // Shown in place of the lowest value, 0, which filterFromWidgets takes as no minimum.
    minimum_->setSpecialValueText(QStringLiteral("qualquer"));
    searchButton_ = new QPushButton(QStringLiteral("Pesquisar"), filters);
    searchButton_->setObjectName(QStringLiteral("btnPesquisar"));
    searchButton_->setDefault(true);
    connect(searchButton_, &QPushButton::clicked, this, &BrowserWindow::search);
    connect(number_, &QLineEdit::returnPressed, this, &BrowserWindow::search);
    connect(portText_, &QLineEdit::returnPressed, this, &BrowserWindow::search);

    grid->addWidget(period_, 0, 0);
    grid->addWidget(from_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("até"), filters), 0, 2);
    grid->addWidget(to_, 0, 3);
    grid->addWidget(portKind_, 0, 4);
    grid->addWidget(portText_, 0, 5);
    grid->addWidget(new QLabel(QStringLiteral("Direção:"), filters), 0, 6);
    grid->addWidget(direction_, 0, 7);
    grid->addWidget(new QLabel(QStringLiteral("Número:"), filters), 1, 0);
    grid->addWidget(number_, 1, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Resultado:"), filters), 1, 4);
    grid->addWidget(outcome_, 1, 5);
    grid->addWidget(new QLabel(QStringLiteral("Duração mínima:"), filters), 1, 6);
    grid->addWidget(minimum_, 1, 7);
    grid->addWidget(searchButton_, 0, 8, 2, 1);
    // The logger field is made only for the central catalogue. filterFromWidgets tests logger_ for
    // null before it reads it.
    if (options_.central) {
        logger_ = new QLineEdit(filters);
        logger_->setObjectName(QStringLiteral("txtLogger"));
        logger_->setPlaceholderText(QStringLiteral("todos"));
        connect(logger_, &QLineEdit::returnPressed, this, &BrowserWindow::search);
        grid->addWidget(new QLabel(QStringLiteral("Logger:"), filters), 2, 0);
        grid->addWidget(logger_, 2, 1);
    }

    error_ = new QLabel(this);
    error_->setObjectName(QStringLiteral("lblErro"));
    error_->setStyleSheet(QStringLiteral("color: #b00020; font-weight: bold"));
    error_->setWordWrap(true);
    error_->hide();
    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("lblResumo"));

    table_ = new QTableView(this);
    table_->setObjectName(QStringLiteral("tblChamadas"));
    table_->setModel(&model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
    table_->horizontalHeader()->setStretchLastSection(true);
    // Wide enough in bold, as the calls in progress are shown.
    QFont bold = table_->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    const auto fit = [&](int column, const QString& widest) {
        table_->setColumnWidth(column, metrics.horizontalAdvance(widest) + 16);
    };
    fit(CallTableModel::Started, QStringLiteral("00/00/0000 00:00:00"));
    fit(CallTableModel::Duration, QStringLiteral("em andamento"));
    fit(CallTableModel::Port, QStringLiteral("Porta"));
    fit(CallTableModel::Channel, QStringLiteral("Canal"));
    fit(CallTableModel::Direction, QStringLiteral("Entrante"));
    // A caller ID as some exchanges format it, country and area code included.
    fit(CallTableModel::CallerId, QStringLiteral("+00 (00) 00000-0000"));
    fit(CallTableModel::E1Number, QStringLiteral("000000000000"));
    fit(CallTableModel::Outcome, QStringLiteral("Congestionamento"));
    fit(CallTableModel::Logger, QStringLiteral("Logger"));
    table_->setColumnHidden(CallTableModel::Logger, !options_.central);
    if (options_.central) {
        // Moves the column only on screen. The model's column numbers stay the same, so code that
        // uses CallTableModel::Logger is not affected.
        table_->horizontalHeader()->moveSection(CallTableModel::Logger, 0);
    }
    // Follows the current row and not the selection, so extending a selection over many rows opens
    // just the row the cursor is on.
    connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { openCurrentCall(); });

    auto* listen = new QGroupBox(QStringLiteral("Ouvir"), this);
    auto* listenLayout = new QVBoxLayout(listen);
    callTitle_ = new QLabel(QStringLiteral("Escolha uma ligação na lista."), listen);
    callTitle_->setObjectName(QStringLiteral("lblLigacao"));
    check_ = new QLabel(listen);
    check_->setObjectName(QStringLiteral("lblVerificacao"));
    origin_ = new QLabel(listen);
    origin_->setObjectName(QStringLiteral("lblOrigem"));
    origin_->setWordWrap(true);
    waveform_ = new WaveformView(listen);
    waveform_->setObjectName(QStringLiteral("waveform"));
    connect(waveform_, &WaveformView::seekRequested, player_.get(), &CallPlayer::seekMs);
    auto* controls = new QHBoxLayout;
    playButton_ = new QPushButton(QStringLiteral("Tocar"), listen);
    playButton_->setObjectName(QStringLiteral("btnTocar"));
    pauseButton_ = new QPushButton(QStringLiteral("Pausar"), listen);
    pauseButton_->setObjectName(QStringLiteral("btnPausar"));
    position_ = new QLabel(QStringLiteral("0:00 / 0:00"), listen);
    position_->setObjectName(QStringLiteral("lblPosicao"));
    parties_ = new QComboBox(listen);
    parties_->setObjectName(QStringLiteral("cmbLados"));
    // The index is cast to Parties further down, so these entries must stay in the order of that
    // enum.
    parties_->addItems({QStringLiteral("Os dois lados"),
                        QStringLiteral("Só o esquerdo (a direção da porta)"),
                        QStringLiteral("Só o direito")});
    speed_ = new QComboBox(listen);
    speed_->setObjectName(QStringLiteral("cmbVelocidade"));
    for (double speed : kSpeeds) {
        speed_->addItem(
            QLocale(QLocale::Portuguese, QLocale::Brazil).toString(speed) + QStringLiteral("×"),
            speed);
    }
    // Set before the signal is connected, so building the window does not call setSpeed.
    speed_->setCurrentIndex(2);
    controls->addWidget(playButton_);
    controls->addWidget(pauseButton_);
    controls->addWidget(position_);
    controls->addStretch();
    controls->addWidget(new QLabel(QStringLiteral("Ouvir:"), listen));
    controls->addWidget(parties_);
    controls->addWidget(new QLabel(QStringLiteral("Velocidade:"), listen));
    controls->addWidget(speed_);
    listenLayout->addWidget(callTitle_);
    listenLayout->addWidget(check_);
    listenLayout->addWidget(origin_);
    listenLayout->addWidget(waveform_);
    listenLayout->addLayout(controls);
    playButton_->setEnabled(false);
    pauseButton_->setEnabled(false);
    connect(playButton_, &QPushButton::clicked, this, [this] {
        // A failed start is shown only when the output gives a reason; otherwise the sentence
        // about the recording stays in place.
        if (!player_->play() && !player_->outputError().isEmpty()) {
            check_->setText(player_->outputError());
        }
    });
    connect(pauseButton_, &QPushButton::clicked, player_.get(), &CallPlayer::pause);
    connect(parties_, &QComboBox::currentIndexChanged, this,
            [this](int index) { player_->setParties(static_cast<Parties>(index)); });
    connect(speed_, &QComboBox::currentIndexChanged, this,
            [this] { player_->setSpeed(speed_->currentData().toDouble()); });
    connect(player_.get(), &CallPlayer::positionChanged, this, &BrowserWindow::updatePosition);
    // The check of a recording can end after the call was first shown, so the same call is shown
    // again to bring in the result and the state of the buttons.
    connect(player_.get(), &CallPlayer::checked, this, [this] { showCall(shownCall_); });
    connect(player_.get(), &CallPlayer::peaksChanged, this, [this] {
        waveform_->setPeaks(player_->leftPeaks(), player_->rightPeaks(), player_->durationMs());
        updatePosition(player_->positionMs());
    });
    connect(player_.get(), &CallPlayer::playingChanged, this, [this](bool playing) {
        // A recording that cannot be played keeps the button disabled even when playback stops.
        playButton_->setEnabled(!playing && player_->check().playable());
        pauseButton_->setEnabled(playing);
    });

    auto* takeAway = new QHBoxLayout;
    exportButton_ = new QPushButton(QStringLiteral("Exportar CSV…"), this);
    exportButton_->setObjectName(QStringLiteral("btnExportarCsv"));
    exportButton_->setToolTip(
        QStringLiteral("As ligações selecionadas, ou todas as da pesquisa se nenhuma estiver"));
    copyButton_ = new QPushButton(QStringLiteral("Copiar gravações…"), this);
    copyButton_->setObjectName(QStringLiteral("btnCopiarGravacoes"));
    takeAway_ = new QLabel(this);
    takeAway_->setObjectName(QStringLiteral("lblExportacao"));
    connect(exportButton_, &QPushButton::clicked, this, &BrowserWindow::exportCsv);
    connect(copyButton_, &QPushButton::clicked, this, &BrowserWindow::copySelectedRecordings);
    takeAway->addWidget(summary_);
    takeAway->addStretch();
    takeAway->addWidget(takeAway_);
    takeAway->addWidget(exportButton_);
    takeAway->addWidget(copyButton_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(filters);
    layout->addWidget(error_);
    layout->addLayout(takeAway);
    layout->addWidget(table_, 1);
    layout->addWidget(listen);
}

CallFilter BrowserWindow::filterFromWidgets() const {
    CallFilter filter;
    if (period_->isChecked()) {
        filter.startedFrom = from_->dateTime();
        // The field shows minutes, so the end takes in the whole of the last one: 23:59 becomes
        // 23:59:59.999, and a call that started at 23:59:30 is still found.
        filter.startedTo = to_->dateTime().addMSecs(59'999);
    }
    bool ok = false;
    // Empty text leaves ok false, which means all ports.
    const int port = portText_->text().toInt(&ok);
    if (ok) {
        (portKind_->currentIndex() == 0 ? filter.port : filter.channel) = port;
    }
    filter.direction = static_cast<CallFilter::Direction>(direction_->currentIndex());
    filter.number = number_->text();
    if (outcome_->currentIndex() > 0) {
        filter.outcome = static_cast<CallOutcome>(outcome_->currentData().toInt());
    }
    if (minimum_->value() > 0) {
        filter.minimumSeconds = minimum_->value();
    }
    if (logger_ != nullptr) {
        filter.logger = logger_->text().trimmed();
    }
    return filter;
}

// Brings the window to an empty state: rows and recording belong to a catalogue that cannot be
// read now. The pending reload and the awaited row are dropped too, or they would be applied to
// the rows of a later search.
void BrowserWindow::showCatalogueError(const QString& sentence) {
    error_->setText(sentence);
    error_->show();
    summary_->clear();
    player_->close();
    model_.clear();
    reloading_ = false;
    waitingRow_ = -1;
}

void BrowserWindow::search() {
    // A search asked for by the user starts afresh; without this it would get the scroll position
    // and selection saved for a reload.
    reloading_ = false;
    summary_->setText(QStringLiteral("Pesquisando…"));
    model_.search(filterFromWidgets());
}

// Runs when a search has finished. After a user's search it only writes the summary; after a live
// change it also puts the table back as catalogueChanged found it.
void BrowserWindow::showSummary() {
    error_->hide();
    const SearchSummary& found = model_.summary();
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    summary_->setText(
        QStringLiteral("%1 %2 · tempo de conversação %3")
            .arg(brazil.toString(found.calls),
                 found.calls == 1 ? QStringLiteral("ligação") : QStringLiteral("ligações"),
                 minutesText(found.talkMs)));
    if (!reloading_) {
        return;
    }
    // The same search again after a live change: the same place, the same call, the same
    // calls selected (those at hand).
    reloading_ = false;
    // Setting the current row below emits currentRowChanged, which would open the recording again
    // and interrupt playback. openCurrentCall returns at once while this flag is set.
    restoring_ = true;
    table_->verticalScrollBar()->setValue(reloadScroll_);
    const qint64 current = player_->callId();
    // Calls are found again by id, because new calls may have moved them to other rows. A callId
    // of 0 means that no call is open, and a negative row that the call is not among the loaded
    // ones.
    const int row = current != 0 ? model_.rowOfLoaded(current) : -1;
    if (row >= 0) {
        // NoUpdate moves only the current row; the selection is replaced in one step further down.
        table_->selectionModel()->setCurrentIndex(model_.index(row, 0),
                                                  QItemSelectionModel::NoUpdate);
    }
    QItemSelection selection;
    for (qint64 id : reloadSelected_) {
        const int selected = model_.rowOfLoaded(id);
        if (selected >= 0) {
            // Spans all columns, so the restored selection consists of whole rows, as a click
            // would make it.
            selection.select(model_.index(selected, 0),
                             model_.index(selected, CallTableModel::ColumnCount - 1));
        }
    }
    table_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    reloadSelected_.clear();
    restoring_ = false;
}

void BrowserWindow::poll() {
    searches_->pollNow();
}

// Handles a change in the catalogue in two independent parts: the table is searched again with its
// place remembered, and the call open in the player is fetched anew so that a recording in
// progress can go on growing.
void BrowserWindow::catalogueChanged() {
    // While a search is running the table is not in a settled state, so no place is saved and no
    // second search is started.
    if (!model_.searching()) {
        reloading_ = true;
        reloadScroll_ = table_->verticalScrollBar()->value();
        reloadSelected_.clear();
        for (const QItemSelectionRange& range : table_->selectionModel()->selection()) {
            // At most 10,000 ids are remembered, which bounds the work after a select-all.
            // Selected rows that are not loaded have no id at hand and are passed over, so they
            // are not selected again.
            for (int row = range.top(); row <= range.bottom() && reloadSelected_.size() < 10'000;
                 ++row) {
                if (const CallRecord* call = model_.loadedAt(row)) {
                    reloadSelected_.push_back(call->id);
                }
            }
        }
        // Repeats the filter of the last search and not what the fields show now, as the user may
        // be halfway through typing a new one.
        model_.search(model_.filter());
    }
    const qint64 id = player_->callId();
    if (id == 0) {
        return;
    }
    searches_->ask([id](CallSearch& search) { return search.call(id); },
                   [this, id](std::optional<CallRecord> call) {
                       // The answer arrives later, and by then the user may have opened another
                       // call or the call may be gone from the catalogue. Either way it is
                       // dropped, so that old data does not reach the player.
                       if (!call || player_->callId() != id) {
                           return;
                       }
                       shownCall_ = *call;
                       player_->update(*call, folders_.folderOf(*call));
                   });
}

// Opens the recording of the current row. The order matters: showCall reads the player's check, so
// the player must have been given the call first.
void BrowserWindow::openCurrentCall() {
    if (restoring_) {
        return;
    }
    const int row = table_->currentIndex().row();
    const CallRecord* call = model_.callAt(row);
    // A row that is not loaded yet is remembered and opened by openRowWhenItArrives. If row 250 is
    // chosen and rows 200 to 299 arrive later, 250 lies within them and is opened then. A loaded
    // row, or no row at all, resets this to -1.
    waitingRow_ = call == nullptr && row >= 0 ? row : -1;
    if (call == nullptr) {
        return;
    }
    shownCall_ = *call;
    player_->open(shownCall_, folders_.folderOf(shownCall_));
    showCall(shownCall_);
}

void BrowserWindow::openRowWhenItArrives(int first, int last) {
    // The current row is compared as well, so rows arriving late do not open a call that the user
    // has already left.
    if (waitingRow_ >= first && waitingRow_ <= last &&
        table_->currentIndex().row() == waitingRow_) {
        openCurrentCall();
    }
}

void BrowserWindow::showCall(const CallRecord& call) {
    // The port is filled in first and the four texts after it in a single arg call, so a percent
    // sign in a caller ID is not read as a placeholder. A call without a direction is shown as
    // "tentativa".
    callTitle_->setText(
        (call.logger.isEmpty() ? QString() : QStringLiteral("Logger %1 · ").arg(call.logger)) +
        QStringLiteral("Porta %1 · %2 · %3 · Caller ID %4 · Número E1 %5")
            .arg(call.port)
            .arg(call.startedLocal().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")),
                 call.direction.isEmpty() ? QStringLiteral("tentativa") : call.direction,
                 call.callerId.isEmpty() ? QStringLiteral("—") : call.callerId,
                 call.e1Number.isEmpty() ? QStringLiteral("—") : call.e1Number));
    const RecordingCheck& check = player_->check();
    check_->setText(check.sentence);
    // Green is for a whole recording or one still being made; any other state is bold red. While
    // the check is running the text keeps the plain colour, as there is no result to judge yet.
    const bool trusted = check.state == RecordingCheck::State::Whole ||
                         check.state == RecordingCheck::State::InProgress;
    check_->setStyleSheet(player_->checking() ? QString()
                          : trusted           ? QStringLiteral("color: #1b5e20")
                                    : QStringLiteral("color: #b00020; font-weight: bold"));
    // Imported calls say where their data came from. For other calls the label is emptied and
    // hidden, so it takes no room.
    origin_->setText(call.source == QLatin1String("import")
                         ? QStringLiteral("Dados importados de %1, não registrados pelo logger "
                                          "durante a ligação")
                               .arg(call.sourceDetail.isEmpty() ? QStringLiteral("origem "
                                                                                 "desconhecida")
                                                                : call.sourceDetail)
                         : QString());
    origin_->setVisible(!origin_->text().isEmpty());
    playButton_->setEnabled(check.playable() && !player_->playing());
    pauseButton_->setEnabled(player_->playing());
}

void BrowserWindow::updatePosition(qint64 ms) {
    waveform_->setPositionMs(ms);
    position_->setText(
        QStringLiteral("%1 / %2").arg(durationText(ms), durationText(player_->durationMs())));
}

// Gives the selected rows as ascending runs without overlap. Selecting rows 7, 3 and 4 sorts to 3,
// 4, 7 and returns {3, 2} and {7, 1}. The result is empty when nothing is selected, which
// exportCsv takes to mean the whole search.
std::vector<RowRange> BrowserWindow::selectedRows() const {
    std::vector<int> rows;
    for (const QItemSelectionRange& range : table_->selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row) {
            rows.push_back(row);
        }
    }
    std::sort(rows.begin(), rows.end());
    // unique removes only neighbouring duplicates, so the sort has to come first. A row that
    // appears in two selection ranges would otherwise be counted twice.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::vector<RowRange> ranges;
    for (int row : rows) {
        // The row just after the end of the last run lengthens it: with {3, 1} as the last run, 3
        // + 1 = 4 joins it, while 7 begins a new one.
        if (!ranges.empty() && ranges.back().first + ranges.back().count == row) {
            ++ranges.back().count;
        } else {
            ranges.push_back({row, 1});
        }
    }
    return ranges;
}

namespace {

// What the catalogue's thread did with an export.
struct CsvWritten {
    qint64 calls = -1;  // -1: the file could not be written
};

}  // namespace

// Writes the selected calls, or all calls of the search when none is selected, to a file chosen by
// the user. The work runs on the catalogue's thread, so the first lambda gets copies of filter,
// rows and path and touches no widget.
void BrowserWindow::exportCsv() {
    // Rows are positions in the finished search, so there is nothing firm to export while one is
    // running or an error is shown. isHidden tells whether the label itself was hidden, whatever
    // the state of the window around it.
    if (model_.searching() || !error_->isHidden()) {
        return;
    }
    const QString path = options_.askCsvFile();
    if (path.isEmpty()) {
        return;
    }
    const std::vector<RowRange> rows = selectedRows();
    takeAway_->setText(QStringLiteral("Exportando…"));
    // Keeps idle() false until one of the two later callbacks takes it back; both have to do so,
    // or the window would count as busy for good.
    ++takingAway_;
    searches_->ask(
        [filter = model_.filter(), rows, path](CallSearch& search) {
            CsvWritten done;
            // Returning without commit discards the temporary file, so a failed export leaves an
            // existing file as it was.
            QSaveFile file(path);
            if (!file.open(QIODevice::WriteOnly)) {
                return done;
            }
            if (rows.empty()) {
                done.calls = exportSearchCsv(search, filter, file);
            } else {
                QByteArray bytes = csvByteOrderMark() + csvHeader(search.holdsManyLoggers());
                // Row numbers mean something only together with the filter that produced them,
                // which is why both are passed.
                const std::vector<CallRecord> calls = callsInRows(search, filter, rows);
                for (const CallRecord& call : calls) {
                    bytes += csvLine(call, search.holdsManyLoggers());
                }
                done.calls =
                    file.write(bytes) == bytes.size() ? static_cast<qint64>(calls.size()) : -1;
            }
            // Writing may succeed and the final replacement still fail, so the count is reported
            // only after commit.
            if (done.calls >= 0 && !file.commit()) {
                done.calls = -1;
            }
            return done;
        },
        [this, path](CsvWritten done) {
            --takingAway_;
            if (done.calls < 0) {
                takeAway_->setText(QStringLiteral("Não foi possível gravar %1.").arg(path));
                return;
            }
            takeAway_->setText(
                (done.calls == 1 ? QStringLiteral("%1 ligação exportada para %2")
                                 : QStringLiteral("%1 ligações exportadas para %2"))
                    .arg(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(done.calls),
                         QFileInfo(path).fileName()));
        },
        [this] {
            --takingAway_;
            takeAway_->clear();
        });
}

// Copies the recordings of the selected calls to a folder. Unlike exportCsv, an empty selection
// does not stand for the whole search: it only asks the user to select something.
void BrowserWindow::copySelectedRecordings() {
    const std::vector<RowRange> rows = selectedRows();
    if (rows.empty()) {
        takeAway_->setText(QStringLiteral("Selecione as ligações cujas gravações serão copiadas."));
        return;
    }
    const QString target = options_.askFolder();
    if (target.isEmpty()) {
        return;
    }
    takeAway_->setText(QStringLiteral("Copiando gravações…"));
    ++takingAway_;
    // folders_ is copied into the lambda along with filter and rows, so the copying does not
    // depend on the window's members.
    searches_->ask(
        [filter = model_.filter(), rows, sources = folders_, target](CallSearch& search) {
            return copyRecordings(callsInRows(search, filter, rows), sources, target);
        },
        [this](CopyReport report) {
            --takingAway_;
            QString text = (report.copied == 1 ? QStringLiteral("%1 gravação copiada com %2")
                                               : QStringLiteral("%1 gravações copiadas com %2"))
                               .arg(report.copied)
                               .arg(QLatin1String(kManifestName));
            // Some recordings may be refused while others are copied, so both are reported. The
            // tooltip repeats the refusals one to a line, and is emptied when there are none,
            // which clears those of an earlier copy.
            if (!report.refused.isEmpty()) {
                text +=
                    QStringLiteral("; não copiadas: ") + report.refused.join(QLatin1String("; "));
            }
            takeAway_->setText(text);
            takeAway_->setToolTip(report.refused.join(QLatin1Char('\n')));
        },
        [this] {
            // Ends the count for a request that brings no report, and takes away the text that
            // says copying is under way.
            --takingAway_;
            takeAway_->clear();
        });
}

}  // namespace calllog::browser
