#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <functional>

#include <QHash>
#include <QWidget>

#include "app/Platform.h"
#include "board/BoardEvents.h"
#include "core/LogLines.h"

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace calllog {
class LogPane;
namespace catalogue {
class CatalogueWriter;
}

// The logger's one main window (stored as "Form1Cls"). Every operator command and every
// board event runs one of its handlers to the end on the UI thread. The handlers of each
// area are defined in that area's folder: app/ (creation, close guard, read-me),
// log/ (line writers, save, clear), board/ (library and loggers), recording/ (logger
// events, recording counters) and monitor/ (alarms, signalling trace).
class TForm1Cls : public QWidget, private board::BoardEvents {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm1Cls)

  public:
    // Number of ports that have a call counter.
    static constexpr int kCountedPorts = 360;

    explicit TForm1Cls(Platform platform, QWidget* parent = nullptr);
    ~TForm1Cls() override;

    // Line writers: every report of the system goes through one of them. A port above 0
    // adds the "(nPort N) " part; 0 or below means a line about no port.
    void AddStatusLine(int port, const QString& text);
    void AddIncomingLine(int port, const QString& text);
    void AddOutgoingLine(int port, const QString& text);

    // Calls on the port whose end was handled; 0 for a port without a counter.
    int32_t portCallCount(int port) const;

    // The three logs, which the panes show and "Salvar Log" writes.
    LogLines& statusLog() { return statusLog_; }
    LogLines& incomingLog() { return incomingLog_; }
    LogLines& outgoingLog() { return outgoingLog_; }
    const LogLines& statusLog() const { return statusLog_; }
    const LogLines& incomingLog() const { return incomingLog_; }
    const LogLines& outgoingLog() const { return outgoingLog_; }
    // The call catalogue the handlers tell; null when the platform keeps none.
    catalogue::CatalogueWriter* catalogue() { return catalogue_.get(); }

  protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    // app/
    void buildWidgets();
    void wireHandlers();
    void FormCreate();
    void FormCloseQuery(bool& CanClose);
    void btnLeiaMeClick();
    // Runs an operator command; a platform error ends it and is shown in the error box.
    void runCommand(void (TForm1Cls::*handler)());
    // Runs a board event's handler, named `name`: a fault that ends it is written to
    // standard error and the window goes on. A template, so that the handler is called
    // directly: events come by the million.
    template <typename Handler>
    void runEvent(const char* name, const Handler& handler) noexcept {
        const bool outer = servingEvent_;
        servingEvent_ = true;
        try {
            handler();
        } catch (const std::exception& error) {
            reportEventFault(name, error.what());
        } catch (...) {
            reportEventFault(name, nullptr);
        }
        servingEvent_ = outer;
    }
    static void reportEventFault(const char* name, const char* message) noexcept;

    // log/
    void btnSalvarlogClick();
    void btnLimpaLogClick();
    bool showLog() const;
    bool passesChannelFilter(int port) const;
    void txtCanalChange();

    // board/
    void cmdInicia_Click();
    void btnFinalizaClick();
    void cmdLoggerOn_Click();
    void cmdLoggerOff_Click();

    // recording/
    void qdrLoggerEvent(board::BoardControl* ASender, int16_t Port, int16_t LoggerStatus);
    void qdrRecordStart(board::BoardControl* ASender, int16_t Port);
    void qdrRecordStop(board::BoardControl* ASender, int16_t Port, int16_t StopStatus);

    // monitor/
    void qdrE1Alarm(board::BoardControl* ASender, int16_t Card, int16_t E1Id, int16_t AlarmCode,
                    int16_t AlarmData);
    void qdrR2Received(board::BoardControl* ASender, int16_t Port, int16_t Signal);
    void qdrDigitDetected(board::BoardControl* ASender, int16_t Port, int16_t Digit);
    void qdrCallerID(board::BoardControl* ASender, int16_t Port, const QString& Number);
    void qdrErrorDetected(board::BoardControl* ASender, int16_t Card, int16_t ErrorCode);

    // board::BoardEvents: the control's events, routed to the handlers above.
    void OnDigitDetected(int16_t Port, int16_t Digit) override;
    void OnR2Received(int16_t Port, int16_t Signal) override;
    void OnCallerID(int16_t Port, const QString& Number) override;
    void OnRecordStart(int16_t Port) override;
    void OnRecordStop(int16_t Port, int16_t StopStatus) override;
    void OnLoggerEvent(int16_t Port, int16_t LoggerStatus) override;
    void OnE1Alarm(int16_t Card, int16_t E1Id, int16_t AlarmCode, int16_t AlarmData) override;
    void OnErrorDetected(int16_t Card, int16_t ErrorCode) override;

    void showValue(QLabel* label, int32_t value);
    // Widths the value labels' texts were laid out to: the recording count changes with
    // every call, and laying its text out again costs more than the rest of the event.
    QHash<QString, int> valueWidths_;

    Platform platform_;
    board::BoardControl* qdr = nullptr;  // the board control, owned by platform_
    // Keeps every call in chamadas.db; it only observes the handlers.
    std::unique_ptr<catalogue::CatalogueWriter> catalogue_;
    bool frameFitted_ = false;
    // A board event's handler is running: an unreadable channel filter drops its status
    // lines instead of ending it.
    bool servingEvent_ = false;
    bool filterMarked_ = false;

    // State carried between handlers.
    int32_t BoardCount = 0;
    int32_t ChannelCount = 0;
    int32_t RecordingCount = 0;
    std::array<int32_t, kCountedPorts> PortCallCount{};
    char LibErrorText[board::kTextBufferSize] = {};

    LogLines statusLog_;
    LogLines incomingLog_;
    LogLines outgoingLog_;

    // Widgets, owned by the window through Qt's parent chain.
    QLabel* Image1 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* btnInicia = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* btnLoggerOn = nullptr;
    QGroupBox* Frame2 = nullptr;
    QLabel* Label3 = nullptr;
    QPushButton* btnLoggerOff = nullptr;
    QLabel* Label4 = nullptr;
    QPushButton* btnFinaliza = nullptr;
    QFrame* Panel1 = nullptr;
    QPushButton* btnLeiaMe = nullptr;
    QCheckBox* chkMostrarLog = nullptr;
    QPushButton* btnSalvarlog = nullptr;
    QPushButton* btnLimpaLog = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* lblQtdePlacas = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* lblQtdeCanais = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* lblCanaisEmGravacao = nullptr;
    QLabel* Label9 = nullptr;
    QLineEdit* txtLimiar = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* Label8 = nullptr;
    QLineEdit* txtCanal = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    LogPane* memStatus = nullptr;
    QWidget* qdrSite = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    LogPane* memEntrantes = nullptr;
    QGroupBox* GroupBox3 = nullptr;
    LogPane* memSaintes = nullptr;
};

}  // namespace calllog
