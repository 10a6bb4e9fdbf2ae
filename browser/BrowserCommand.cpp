#include "browser/BrowserCommand.h"

#include <cstdio>

#include <QSaveFile>

#include "browser/CatalogueError.h"
#include "browser/CsvExport.h"
#include "browser/SqliteCallSearch.h"

namespace calllog::browser {

namespace {

std::optional<QDateTime> localDateTime(const QString& text) {
    for (const char* format : {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm", "dd/MM/yyyy"}) {
        const QDateTime time = QDateTime::fromString(text.trimmed(), QLatin1String(format));
        if (time.isValid()) {
            return time;
        }
    }
    return std::nullopt;
}

std::optional<int> wholeNumber(const QString& text, int lowest) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < lowest) {
        return std::nullopt;
    }
    return value;
}

void printLine(FILE* stream, const QString& text) {
    std::fputs((text + QLatin1Char('\n')).toLocal8Bit().constData(), stream);
}

}  // namespace

BrowserCommand parseBrowserCommand(const QStringList& arguments) {
    BrowserCommand command;
    const QStringList valued = {"catalogo",  "exportar-csv",  "de",      "ate",
                                "porta",     "canal",         "direcao", "numero",
                                "resultado", "duracao-minima"};
    for (qsizetype i = 1; i < arguments.size() && command.error.isEmpty(); ++i) {
        QString name = arguments[i];
        if (!name.startsWith(QLatin1String("--"))) {
            command.error = QStringLiteral("Argumento não reconhecido: %1.").arg(name);
            break;
        }
        name = name.mid(2);
        QString value;
        const qsizetype equals = name.indexOf(QLatin1Char('='));
        if (equals >= 0) {
            value = name.mid(equals + 1);
            name = name.left(equals);
        } else if (valued.contains(name)) {
            if (i + 1 >= arguments.size()) {
                command.error = QStringLiteral("A opção --%1 precisa de um valor.").arg(name);
                break;
            }
            value = arguments[++i];
        }
        const auto wrong = [&](const QString& expected) {
            command.error =
                QStringLiteral("Valor inválido para --%1: \"%2\" (%3).").arg(name, value, expected);
        };
        if (name == QLatin1String("ajuda")) {
            command.help = true;
        } else if (name == QLatin1String("catalogo")) {
            command.cataloguePath = value;
        } else if (name == QLatin1String("exportar-csv")) {
            command.csvPath = value;
        } else if (name == QLatin1String("de") || name == QLatin1String("ate")) {
            const std::optional<QDateTime> time = localDateTime(value);
            if (!time) {
                wrong(QStringLiteral("use dd/mm/aaaa hh:mm"));
            } else if (name == QLatin1String("de")) {
                command.filter.startedFrom = time;
            } else {
                // A time given to the minute or the day takes in all of it.
                const int spare = value.trimmed().size() <= 10   ? 86'400'000 - 1
                                  : value.trimmed().size() <= 16 ? 59'999
                                                                 : 999;
                command.filter.startedTo = time->addMSecs(spare);
            }
        } else if (name == QLatin1String("porta") || name == QLatin1String("canal")) {
            const std::optional<int> number = wholeNumber(value, 1);
            if (!number) {
                wrong(QStringLiteral("um número a partir de 1"));
            } else if (name == QLatin1String("porta")) {
                command.filter.port = number;
            } else {
                command.filter.channel = number;
            }
        } else if (name == QLatin1String("direcao")) {
            if (value.compare(QLatin1String("entrante"), Qt::CaseInsensitive) == 0) {
                command.filter.direction = CallFilter::Direction::Incoming;
            } else if (value.compare(QLatin1String("sainte"), Qt::CaseInsensitive) == 0) {
                command.filter.direction = CallFilter::Direction::Outgoing;
            } else {
                wrong(QStringLiteral("entrante ou sainte"));
            }
        } else if (name == QLatin1String("numero")) {
            command.filter.number = value;
        } else if (name == QLatin1String("resultado")) {
            command.filter.outcome = outcomeFromOptionWord(value);
            if (!command.filter.outcome) {
                QStringList words;
                for (CallOutcome outcome : kSearchableOutcomes) {
                    words << outcomeOptionWord(outcome);
                }
                wrong(words.join(QLatin1String(", ")));
            }
        } else if (name == QLatin1String("duracao-minima")) {
            command.filter.minimumSeconds = wholeNumber(value, 0);
            if (!command.filter.minimumSeconds) {
                wrong(QStringLiteral("segundos"));
            }
        } else {
            command.error = QStringLiteral("Opção desconhecida: --%1.").arg(name);
        }
    }
    return command;
}

QString browserUsage() {
    return QStringLiteral(
        "Uso: Chamadas [--catalogo ARQUIVO] [--exportar-csv ARQUIVO [filtros]]\n"
        "  --catalogo ARQUIVO        o catálogo a abrir (padrão: chamadas.db na pasta do "
        "programa)\n"
        "  --exportar-csv ARQUIVO    grava as ligações da pesquisa em CSV e termina, sem janela\n"
        "Filtros:\n"
        "  --de \"dd/mm/aaaa hh:mm\"   ligações iniciadas a partir de (hora local)\n"
        "  --ate \"dd/mm/aaaa hh:mm\"  ligações iniciadas até\n"
        "  --porta N                 só a porta N\n"
        "  --canal N                 as portas N e N + 30\n"
        "  --direcao entrante|sainte\n"
        "  --numero TEXTO            parte do Caller ID ou do número E1\n"
        "  --resultado atendida|ocupado|vago|congestionamento|nao-atendida|interrompida\n"
        "  --duracao-minima SEGUNDOS\n");
}

int runCsvExport(const BrowserCommand& command, const QString& defaultCatalogue) {
    const QString catalogue =
        command.cataloguePath.isEmpty() ? defaultCatalogue : command.cataloguePath;
    try {
        SqliteCallSearch search(catalogue);
        QSaveFile file(command.csvPath);
        if (!file.open(QIODevice::WriteOnly)) {
            printLine(stderr, QStringLiteral("Não foi possível criar %1: %2.")
                                  .arg(command.csvPath, file.errorString()));
            return 1;
        }
        const qint64 written = exportSearchCsv(search, command.filter, file);
        if (written < 0 || !file.commit()) {
            printLine(stderr, QStringLiteral("Não foi possível gravar %1: %2.")
                                  .arg(command.csvPath, file.errorString()));
            return 1;
        }
        return 0;
    } catch (const CatalogueError& error) {
        printLine(stderr, error.sentence());
        return 1;
    }
}

}  // namespace calllog::browser
