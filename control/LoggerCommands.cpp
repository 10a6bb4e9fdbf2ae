// "Ativa Logger" and "Desativa Logger".
#include <QLineEdit>

#include "app/TForm1Cls.h"
#include "board/PortPlan.h"
#include "core/IntegerConversion.h"

namespace calllog {

namespace {

QString failure(const char* message, int16_t status) {
    return QString::fromUtf8(message) + QString::number(status);
}

}  // namespace

void TForm1Cls::cmdLoggerOn_Click() {
    RecordingCount = 0;  // its label keeps the last value until a recording event
    for (const int16_t p : board::loggerPorts(BoardCount)) {
        int16_t r = qdr->CreateLogger(p, 0);
        if (r != 0) {
            AddStatusLine(p, failure("Erro ao criar controle de gravação.nRet ", r));
            continue;
        }
        // Converted at each created port, so a text that is no number ends the command
        // with the loggers made so far in place.
        const auto threshold = static_cast<int16_t>(calllog::StrToInt(txtLimiar->text()));
        r = qdr->SetSilenceThreshold(p, threshold);
        if (r != 0) {
            AddStatusLine(p, failure("Erro ao setar limiar de silêncio.nRet ", r));
        }
        r = qdr->SetRecordFormat(p, 2);
        if (r != 0) {
            AddStatusLine(p, failure("Erro ao setar formato de gravação como WavePCM.nRet ", r));
        }
        r = qdr->EnableInputBuffer(p, 0);
        if (r != 0) {
            AddStatusLine(p, failure("Erro ao habilitar amostras para a placa.nRet ", r));
        }
    }
}

void TForm1Cls::cmdLoggerOff_Click() {
    for (const int16_t p : board::loggerPorts(BoardCount)) {
        const int16_t r = qdr->DestroyLogger(p);
        if (r != 0) {
            AddStatusLine(p, failure("Erro ao desativar controle de gravação.nRet ", r));
        }
    }
}

}  // namespace calllog
