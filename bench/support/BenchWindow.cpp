#include "bench/support/BenchWindow.h"

#include <cstring>

#include <QCoreApplication>

namespace calllog {

namespace {

int fillCallerData(const char* text, char* buffer) {
    std::strncpy(buffer, text, board::kCallerDataSize);
    return 0;
}

}  // namespace

BenchWindow::BenchWindow(QString programFolder, bool catalogue)
    : programFolder_(programFolder.isEmpty() ? folder_.path() + QLatin1Char('/')
                                             : std::move(programFolder)) {
    auto board = std::make_unique<FakeBoard>();
    board->keepCalls = false;
    board->startEnablesDriver = false;
    board_ = board.get();
    board::LibraryFunctions library;
    library.vt_GetCallerId = [](int, char* buffer) { return fillCallerData("1133334444", buffer); };
    library.vt_GetE1Number = [](int, char* buffer) { return fillCallerData("40045000", buffer); };
    Platform platform = defaultPlatform(std::move(board), std::move(library));
    platform.programFolder = programFolder_;
    platform.keepsCatalogue = catalogue;
    form_ = std::make_unique<TForm1Cls>(std::move(platform));
    form_->show();
    processEvents();
}

BenchWindow::~BenchWindow() = default;

void BenchWindow::fillStatus(qsizetype lines) {
    static const QString kTexts[] = {
        QStringLiteral("(OnLoggerEvent) - Logger LineReady Entrante(Caller ID: 1133334444, "
                       "E1 Number: 40045000)"),
        QStringLiteral("(OnLoggerEvent) - Iniciando gravação"),
        QStringLiteral("(OnLoggerEvent) - Linha de Assinante Livre com Tarifação"),
        QStringLiteral("(OnCallerID) - CallerID:1133334444"),
        QStringLiteral("(OnLoggerEvent) - Interrompeu a gravação"),
    };
    const LogLines& status = form_->statusLog();
    int port = 1;
    for (qsizetype n = status.size(); n < lines; ++n) {
        form_->AddStatusLine(port, kTexts[n % std::size(kTexts)]);
        port = port % 90 + 1;
    }
    processEvents();
}

void BenchWindow::processEvents() {
    QCoreApplication::processEvents();
}

}  // namespace calllog
