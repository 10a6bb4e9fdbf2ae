#include "browser/CsvExport.h"

#include "core/PortGeometry.h"

#include <QRegularExpression>
#include <QStringList>

namespace calllog::browser {

namespace {

QString field(QString text) {
    const bool formula = !text.isEmpty() &&
                         (text.front() == QLatin1Char('=') || text.front() == QLatin1Char('@') ||
                          text.front() == QLatin1Char('\t') || text.front() == QLatin1Char('\r') ||
                          ((text.front() == QLatin1Char('+') || text.front() == QLatin1Char('-')) &&
                           !text.mid(1).contains(QRegularExpression(QStringLiteral("^[0-9 ]*$")))));
    if (formula) {
        text.prepend(QLatin1Char('\''));
    }
    if (text.contains(QLatin1Char(';')) || text.contains(QLatin1Char('"')) ||
        text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'))) {
        text.replace(QLatin1Char('"'), QLatin1String("\"\""));
        text = QLatin1Char('"') + text + QLatin1Char('"');
    }
    return text;
}

QString localTime(const QDateTime& time) {
    return time.isValid() ? time.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString();
}

}  // namespace

QByteArray csvByteOrderMark() {
    return QByteArrayLiteral("\xEF\xBB\xBF");
}

QByteArray csvHeader(bool withLogger) {
    return (QStringLiteral("Início;Fim;Duração (s);Placa;Porta;Canal;Direção;Caller ID;"
                           "Caller ID informado;Número E1;Resultado;Gravação;SHA-256;Origem") +
            (withLogger ? QStringLiteral(";Logger\r\n") : QStringLiteral("\r\n")))
        .toUtf8();
}

QByteArray csvLine(const CallRecord& call, bool withLogger) {
    const int channel = channelOfPort(call.port);
    QString origin = call.source == QLatin1String("import")
                         ? QStringLiteral("Importada de %1").arg(call.sourceDetail)
                         : QStringLiteral("Logger");
    QStringList fields = {
        localTime(call.startedLocal()),
        localTime(call.endedLocal()),
        call.durationMs ? QString::number(*call.durationMs / 1000) : QString(),
        QString::number(call.board),
        QString::number(call.port),
        QString::number(channel),
        field(call.direction),
        field(call.callerId),
        field(call.callerIdReported),
        field(call.e1Number),
        outcomeText(call.outcome()),
        field(call.recording),
        field(call.sha256),
        field(origin),
    };
    if (withLogger) {
        fields << field(call.logger);
    }
    return (fields.join(QLatin1Char(';')) + QLatin1String("\r\n")).toUtf8();
}

qint64 exportSearchCsv(CallSearch& search, const CallFilter& filter, QIODevice& out) {
    constexpr int kWindow = 1000;
    const bool withLogger = search.holdsManyLoggers();
    if (out.write(csvByteOrderMark() + csvHeader(withLogger)) < 0) {
        return -1;
    }
    qint64 written = 0;
    std::optional<CallKey> after;
    for (;;) {
        const std::vector<CallRecord> rows = search.window(filter, after, 0, kWindow);
        QByteArray block;
        for (const CallRecord& call : rows) {
            block += csvLine(call, withLogger);
        }
        if (!block.isEmpty() && out.write(block) != block.size()) {
            return -1;
        }
        written += static_cast<qint64>(rows.size());
        if (rows.size() < kWindow) {
            return written;
        }
        after = CallKey{rows.back().startedUtc, rows.back().id};
    }
}

}  // namespace calllog::browser
