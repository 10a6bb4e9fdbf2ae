// calllog-index: adds the recordings already on disk to the call catalogue.
//   calllog-index [--catalogo ARQUIVO] PASTA
// PASTA is the logger's program folder (its hour folders and saved logs); the catalogue is
// PASTA/chamadas.db unless --catalogo names another. Run again on the same folder, it adds
// only what is new. Exit status: 0 all read, 1 some files could not be read, 2 the
// catalogue could not be used or the command line is wrong.
#include <cstdio>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "core/CatalogueSchema.h"
#include "tools/RecordingImport.h"

namespace {

void print(std::FILE* to, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), to);
    std::fputc('\n', to);
}

int usage() {
    print(stderr, QStringLiteral("uso: calllog-index [--catalogo ARQUIVO] PASTA"));
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    QString cataloguePath;
    QString folder;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--catalogo") && i + 1 < args.size()) {
            cataloguePath = args[++i];
        } else if (!args[i].startsWith(QLatin1String("--")) && folder.isEmpty()) {
            folder = args[i];
        } else {
            return usage();
        }
    }
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        return usage();
    }
    QString programFolder = QDir(folder).absolutePath();
    if (!programFolder.endsWith(QLatin1Char('/'))) {
        programFolder += QLatin1Char('/');
    }
    if (cataloguePath.isEmpty()) {
        cataloguePath = programFolder + QLatin1String(calllog::catalogue::kFileName);
    }

    const calllog::index::ImportSummary summary =
        calllog::index::importRecordings(programFolder, cataloguePath);
    print(stdout, QStringLiteral("Gravações adicionadas ao catálogo: %1 (%2 com os números de "
                                 "um log salvo)")
                      .arg(summary.added)
                      .arg(summary.withPaneFacts));
    print(stdout, QStringLiteral("Gravações que já estavam no catálogo: %1").arg(summary.skipped));
    print(stdout,
          QStringLiteral("Arquivos que não puderam ser lidos: %1").arg(summary.unreadable.size()));
    for (const QString& line : summary.unreadable) {
        print(stdout, QStringLiteral("  ") + line);
    }
    if (!summary.failure.isEmpty()) {
        print(stderr, QStringLiteral("calllog-index: não foi possível usar o catálogo %1: %2")
                          .arg(cataloguePath, summary.failure));
        return 2;
    }
    return summary.unreadable.isEmpty() ? 0 : 1;
}
