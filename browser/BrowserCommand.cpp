/*
 * Turns the command line and the settings file into one BrowserCommand and runs the export that
 * needs no window. parseBrowserCommand comes first, and applyBrowserSettings then fills in only
 * what the command line left open, so an explicit option wins over the file. Problems in the input
 * come back as a sentence instead of an exception; runCsvExport catches catalogue errors and turns
 * them into a line on standard error and exit status 1.
 */
#include "browser/BrowserCommand.h"

#include <cstdio>

#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>

#include "browser/CatalogueError.h"
#include "browser/CsvExport.h"
#include "browser/PostgresCallSearch.h"
#include "browser/SqliteCallSearch.h"
#include "central/ConnectionText.h"

namespace calllog::browser {

namespace {

// Tries the formats from seconds down to the bare date and returns the first that fits the whole
// text. "05/03/2024 14:30" fails the first format and matches the second, with seconds at 0;
// "05/03/2024" becomes midnight. A date that does not exist, such as 31/02, fits none of them and
// gives nullopt.
std::optional<QDateTime> localDateTime(const QString& text) {
    for (const char* format : {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm", "dd/MM/yyyy"}) {
        const QDateTime time = QDateTime::fromString(text.trimmed(), QLatin1String(format));
        if (time.isValid()) {
            return time;
        }
    }
    return std::nullopt;
}

// lowest is itself allowed. Empty text, trailing letters and numbers too large for an int all
// leave ok false and so give nullopt.
std::optional<int> wholeNumber(const QString& text, int lowest) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < lowest) {
        return std::nullopt;
    }
    return value;
}

// Why a connection string cannot be used, or an empty string; never repeats it, as it may
// hold a secret.
QString connectionProblem(const QString& conninfo, const QString& where) {
    // Validity comes first, because the password test means something only for a string that could
    // be parsed. where names the option or file entry at the start of the sentence.
    const central::ConninfoCheck check = central::checkConninfo(conninfo);
    if (!check.valid) {
        return QStringLiteral("%1 não é uma cadeia de conexão válida.").arg(where);
    }
    if (check.hasPassword) {
        return QStringLiteral(
                   "%1 não pode trazer a senha: use um arquivo .pgpass (PGPASSFILE) "
                   "ou a variável PGPASSWORD.")
            .arg(where);
    }
    return {};
}

// The converted bytes are a temporary that lasts until the end of this statement, which is long
// enough for fputs to read them.
void printLine(FILE* stream, const QString& text) {
    std::fputs((text + QLatin1Char('\n')).toLocal8Bit().constData(), stream);
}

}  // namespace

BrowserCommand parseBrowserCommand(const QStringList& arguments) {
    BrowserCommand command;
    // The options that may take their value from the next argument. One that is missing here still
    // works as --name=value, but written with a space its value stays behind and is reported as an
    // unrecognised argument.
    const QStringList valued = {"catalogo", "exportar-csv", "de",     "ate",       "porta",
                                "canal",    "direcao",      "numero", "resultado", "duracao-minima",
                                "central",  "pasta-logger", "logger"};
    // Starts at 1 to pass over the program's name, and stops at the first error so that the
    // sentence kept is about the earliest mistake.
    for (qsizetype i = 1; i < arguments.size() && command.error.isEmpty(); ++i) {
        QString name = arguments[i];
        if (!name.startsWith(QLatin1String("--"))) {
            command.error = QStringLiteral("Argumento não reconhecido: %1.").arg(name);
            break;
        }
        name = name.mid(2);
        QString value;
        // Only the first equals sign separates name from value, so "--pasta-logger=NORTE=D:/grav"
        // gives the name "pasta-logger" and the value "NORTE=D:/grav".
        const qsizetype equals = name.indexOf(QLatin1Char('='));
        if (equals >= 0) {
            value = name.mid(equals + 1);
            name = name.left(equals);
        } else if (valued.contains(name)) {
            if (i + 1 >= arguments.size()) {
                command.error = QStringLiteral("A opção --%1 precisa de um valor.").arg(name);
                break;
            }
            // Moves i past the value as well, so that the loop does not read it as an option.
            value = arguments[++i];
        }
        // Setting error also ends the loop. The three texts are filled in by one arg call, so a
        // percent sign typed by the user is not taken for a placeholder.
        const auto wrong = [&](const QString& expected) {
            command.error =
                QStringLiteral("Valor inválido para --%1: \"%2\" (%3).").arg(name, value, expected);
        };
        if (name == QLatin1String("ajuda")) {
            command.help = true;
        } else if (name == QLatin1String("catalogo")) {
            command.cataloguePath = value;
        } else if (name == QLatin1String("central")) {
            command.error = connectionProblem(value, QStringLiteral("--central"));
            command.central = value;
        } else if (name == QLatin1String("pasta-logger")) {
            const qsizetype split = value.indexOf(QLatin1Char('='));
            // split is -1 without an equals sign and 0 with an empty name; the last test catches
            // an empty folder. Later equals signs stay part of the folder, and a logger named
            // twice keeps its last folder.
            if (split <= 0 || split == value.size() - 1) {
                wrong(QStringLiteral("NOME=PASTA"));
            } else {
                command.loggerFolders.insert(value.left(split), value.mid(split + 1));
            }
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
                // The length of the text tells which format matched: 10 characters is a bare date,
                // 16 goes to the minute, longer has seconds. "05/03/2024" is read as midnight and
                // moved on by 86,399,999 ms to 23:59:59.999, so calls from that whole day are
                // found. A new format in localDateTime needs its length handled here too.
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
        } else if (name == QLatin1String("logger")) {
            command.filter.logger = value.trimmed();
        } else if (name == QLatin1String("numero")) {
            command.filter.number = value;
        } else if (name == QLatin1String("resultado")) {
            // An unknown word gives an empty optional, and the error then lists the accepted
            // words, built from the same kSearchableOutcomes that the window's list uses.
            command.filter.outcome = outcomeFromOptionWord(value);
            if (!command.filter.outcome) {
                QStringList words;
                for (CallOutcome outcome : kSearchableOutcomes) {
                    words << outcomeOptionWord(outcome);
                }
                wrong(words.join(QLatin1String(", ")));
            }
        } else if (name == QLatin1String("duracao-minima")) {
            // Zero is accepted here, unlike for ports and channels, which start at 1.
            command.filter.minimumSeconds = wholeNumber(value, 0);
            if (!command.filter.minimumSeconds) {
                wrong(QStringLiteral("segundos"));
            }
        } else {
            command.error = QStringLiteral("Opção desconhecida: --%1.").arg(name);
        }
    }
    // Checked after the loop because the two options may come in either order. central is tested
    // for presence, not for content.
    if (command.error.isEmpty() && command.central && !command.cataloguePath.isEmpty()) {
        command.error = QStringLiteral("Use --catalogo ou --central, não os dois.");
    }
    return command;
}

QString applyBrowserSettings(const QString& path, BrowserCommand& command) {
    // The settings file is optional: without it the command stays as parsed and no problem is
    // reported.
    if (!QFileInfo::exists(path)) {
        return {};
    }
    QSettings settings(path, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError) {
        return QStringLiteral("O arquivo de configuração %1 não pôde ser lido.").arg(path);
    }
    // A value with commas comes back as a list: put it together again.
    const auto text = [&settings](const QString& key) {
        const QVariant value = settings.value(key);
        return value.userType() == QMetaType::QStringList
                   ? value.toStringList().join(QLatin1String(", "))
                   : value.toString();
    };
    // A catalogue named on the command line makes this entry irrelevant, so it is then not even
    // checked and a bad value in it cannot stop the program. The folders below are read either
    // way.
    if (settings.contains(QStringLiteral("central/conexao")) && !command.central &&
        command.cataloguePath.isEmpty()) {
        const QString conninfo = text(QStringLiteral("central/conexao"));
        const QString problem =
            connectionProblem(conninfo, QStringLiteral("conexao, em %1,").arg(path));
        if (!problem.isEmpty()) {
            return problem;
        }
        command.central = conninfo;
    }
    // From here on keys are relative to [pastas], for childKeys and for the text lambda alike,
    // since both work on the same settings object.
    settings.beginGroup(QStringLiteral("pastas"));
    for (const QString& logger : settings.childKeys()) {
        // Folders already given on the command line stay as they are.
        if (!command.loggerFolders.contains(logger)) {
            command.loggerFolders.insert(logger, text(logger));
        }
    }
    return {};
}

// Written by hand, apart from the parser: an option added to or changed in parseBrowserCommand has
// to be changed here as well.
QString browserUsage() {
    return QStringLiteral(
        "Uso: Chamadas [--catalogo ARQUIVO | --central CONEXAO] [--exportar-csv ARQUIVO "
        "[filtros]]\n"
        "  --catalogo ARQUIVO        o catálogo a abrir (padrão: chamadas.db na pasta do "
        "programa)\n"
        "  --central CONEXAO         o catálogo central no PostgreSQL: cadeia de conexão do "
        "libpq,\n"
        "                            sem senha (.pgpass ou PGPASSWORD); \"\" usa as variáveis "
        "PG*\n"
        "  --pasta-logger NOME=PASTA onde as gravações do logger NOME estão neste PC\n"
        "                            (também em Chamadas.ini, [central] conexao= e [pastas])\n"
        "  --exportar-csv ARQUIVO    grava as ligações da pesquisa em CSV e termina, sem janela\n"
        "Filtros:\n"
        "  --de \"dd/mm/aaaa hh:mm\"   ligações iniciadas a partir de (hora local)\n"
        "  --ate \"dd/mm/aaaa hh:mm\"  ligações iniciadas até\n"
        "  --porta N                 só a porta N\n"
        "  --canal N                 as portas N e N + 30\n"
        "  --direcao entrante|sainte\n"
        "  --numero TEXTO            parte do Caller ID ou do número E1\n"
        "  --resultado atendida|ocupado|vago|congestionamento|nao-atendida|interrompida\n"
        "  --duracao-minima SEGUNDOS\n"
        "  --logger NOME             só as ligações desse logger (catálogo central)\n");
}

int runCsvExport(const BrowserCommand& command, const QString& defaultCatalogue) {
    const QString catalogue =
        command.cataloguePath.isEmpty() ? defaultCatalogue : command.cataloguePath;
    try {
        // The catalogue is opened before the output file, so a catalogue that cannot be opened
        // ends in the catch below with no file begun.
        std::unique_ptr<CallSearch> search;
        if (command.central) {
            search = std::make_unique<PostgresCallSearch>(*command.central);
        } else {
            search = std::make_unique<SqliteCallSearch>(catalogue);
        }
        // QSaveFile writes to a temporary file and replaces the target only on commit. Each early
        // return, and an exception during the search, therefore leaves an earlier CSV of the same
        // name untouched.
        QSaveFile file(command.csvPath);
        if (!file.open(QIODevice::WriteOnly)) {
            printLine(stderr, QStringLiteral("Não foi possível criar %1: %2.")
                                  .arg(command.csvPath, file.errorString()));
            return 1;
        }
        const qint64 written = exportSearchCsv(*search, command.filter, file);
        // A negative count means the export failed, and commit is then skipped. A count of zero is
        // a success: the search just found no calls.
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
