// "Ativa Logger" and "Desativa Logger".
#include <QLineEdit>

#include "app/TForm1Cls.h"
#include "board/PortPlan.h"
#include "core/IntegerConversion.h"
#include "core/StatusTexts.h"

namespace calllog {

void TForm1Cls::cmdLoggerOn_Click() {
    RecordingCount = 0;  // its label keeps the last value until a recording event
    for (const int16_t p : board::loggerPorts(BoardCount)) {
        int16_t r = qdr->CreateLogger(p, 0);
        if (r != 0) {
            AddStatusLine(p, createLoggerFailed(r));
            continue;
        }
        // Converted at each created port, so a text that is no number ends the command
        // with the loggers made so far in place.
        const auto threshold = static_cast<int16_t>(StrToInt(txtLimiar->text()));
        r = qdr->SetSilenceThreshold(p, threshold);
        if (r != 0) {
            AddStatusLine(p, silenceThresholdFailed(r));
        }
        r = qdr->SetRecordFormat(p, 2);
        if (r != 0) {
            AddStatusLine(p, recordFormatFailed(r));
        }
        r = qdr->EnableInputBuffer(p, 0);
        if (r != 0) {
            AddStatusLine(p, enableSamplesFailed(r));
        }
    }
}

void TForm1Cls::cmdLoggerOff_Click() {
    for (const int16_t p : board::loggerPorts(BoardCount)) {
        const int16_t r = qdr->DestroyLogger(p);
        if (r != 0) {
            AddStatusLine(p, destroyLoggerFailed(r));
        }
    }
}

}  // namespace calllog
