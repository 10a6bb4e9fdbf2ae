#include "core/StatusTexts.h"

#include "core/ProgressText.h"

namespace calllog {

QString failureLine(const QString& what, int status) {
    return what + QLatin1String(".nRet ") + QString::number(status);
}

QString failureLine(const QString& what, int status, const QString& libraryText) {
    return failureLine(what, status) + QLatin1String(" (") + libraryText + QLatin1String(") ");
}

QString versionLine(int selector, const QString* text) {
    const QString head =
        selector == 0 ? QStringLiteral("Versão DLL -> ") : QStringLiteral("Versão OCX -> ");
    return head + (text != nullptr ? *text : QStringLiteral("Falha"));
}

QString closeWarningText() {
    return QStringLiteral("Você deve finalizar a Quindarel antes de fechar a aplicação");
}

QString closeWarningCaption() {
    return QStringLiteral("Aviso");
}

QString libraryStartFailed(int status, const QString& libraryText) {
    return failureLine(QStringLiteral("Nao foi possivel inicializar a placa"), status, libraryText);
}

QString libraryStarted() {
    return QStringLiteral("Placa inicializada com sucesso");
}

QString driverVersionLine(int version) {
    return QStringLiteral("Versao Driver= ") + QString::number(version);
}

QString firmwareVersionLine(int version) {
    return QStringLiteral("Versao Firmware= ") + QString::number(version);
}

QString libraryStopFailed(int status) {
    return failureLine(QStringLiteral("Erro ao finalizar a Quindarel"), status);
}

QString libraryStopped() {
    return QStringLiteral("A Quindarel foi finalizada com sucesso!");
}

QString createLoggerFailed(int status) {
    return failureLine(QStringLiteral("Erro ao criar controle de gravação"), status);
}

QString silenceThresholdFailed(int status) {
    return failureLine(QStringLiteral("Erro ao setar limiar de silêncio"), status);
}

QString recordFormatFailed(int status) {
    return failureLine(QStringLiteral("Erro ao setar formato de gravação como WavePCM"), status);
}

QString enableSamplesFailed(int status) {
    return failureLine(QStringLiteral("Erro ao habilitar amostras para a placa"), status);
}

QString destroyLoggerFailed(int status) {
    return failureLine(QStringLiteral("Erro ao desativar controle de gravação"), status);
}

QString callPaneLine(bool incoming, const QString& callerId, const QString& e1Number) {
    return QStringLiteral("(OnLoggerEvent) - ") + directionWord(incoming) +
           QStringLiteral("(ID: ") + callerId + QStringLiteral(", E1 Nº: ") + e1Number +
           QLatin1Char(')');
}

QString inputBufferFailed(int status) {
    return failureLine(QStringLiteral("(OnLoggerEvent) - Erro ao habilitar InputBuffer"), status);
}

QString recordFileFailed(int status) {
    return failureLine(QStringLiteral("(OnLoggerEvent) - Erro ao inciar gravação do arquivo"),
                       status);
}

QString recordingStarted() {
    return QStringLiteral("(OnLoggerEvent) - Iniciando gravação");
}

QString lineOffText() {
    return QStringLiteral("(OnLoggerEvent) - Logger LineOff");
}

QString stopRecordFailed(int status) {
    return failureLine(QStringLiteral("(OnLoggerEvent) - Erro ao interromper a gravação"), status);
}

QString recordingStopped() {
    return QStringLiteral("(OnLoggerEvent) - Interrompeu a gravação");
}

QString unknownLoggerEventText(int status) {
    return QStringLiteral("(OnLoggerEvent) - ") + QString::number(status);
}

QString recordStartText() {
    return QStringLiteral("(OnRecordStart) - Gravando...");
}

QString recordStopText() {
    return QStringLiteral("(OnRecordStop) - Parou de gravar");
}

QString disableInputBufferFailed(int status) {
    return failureLine(QStringLiteral("(OnRecordStop) - Erro ao desabilitar InputBuffer"), status);
}

QString inputBufferDisabled() {
    return QStringLiteral("(OnRecordStop) - InputBuffer desabilitado com sucesso");
}

QString callerIdLine(const QString& number) {
    return QStringLiteral("(OnCallerID) - CallerID:") + number;
}

QString e1AlarmLine(int card, const QString& alarmText) {
    return QStringLiteral("(OnE1Alarm) - Placa ") + QString::number(card) + alarmText;
}

QString boardErrorLine(int code) {
    return QStringLiteral("(OnErrorDetected) - Erro: ") + QString::number(code);
}

QString logSavedText() {
    return QStringLiteral("Log salvo com sucesso");
}

}  // namespace calllog
