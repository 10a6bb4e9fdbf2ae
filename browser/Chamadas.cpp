// Chamadas: the call browser beside the logger. With --exportar-csv it writes the search's
// CSV and ends without a window.
#include <cstdio>

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include "browser/BrowserCommand.h"
#include "browser/BrowserWindow.h"
#include "core/CatalogueSchema.h"

namespace {

QString besideTheProgram(const QString& name) {
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

QString catalogueBesideTheProgram() {
    return besideTheProgram(QLatin1String(calllog::catalogue::kFileName));
}

}  // namespace

int main(int argc, char** argv) {
    using namespace calllog::browser;
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    BrowserCommand command = parseBrowserCommand(arguments);
    if (command.error.isEmpty() && !command.help) {
        // Read before any application object exists, so the program's folder from the system.
        const QString folder = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
        command.error =
            applyBrowserSettings(QDir(folder).filePath(QStringLiteral("Chamadas.ini")), command);
    }
    if (!command.error.isEmpty() || command.help) {
        std::fputs(((command.help ? QString() : command.error + QLatin1Char('\n')) + browserUsage())
                       .toLocal8Bit()
                       .constData(),
                   command.help ? stdout : stderr);
        return command.help ? 0 : 2;
    }
    if (!command.csvPath.isEmpty()) {
        QCoreApplication application(argc, argv);
        return runCsvExport(command, catalogueBesideTheProgram());
    }
    QApplication application(argc, argv);
    BrowserOptions options;
    options.cataloguePath =
        command.cataloguePath.isEmpty() ? catalogueBesideTheProgram() : command.cataloguePath;
    options.central = command.central;
    options.loggerFolders = command.loggerFolders;
    BrowserWindow window(std::move(options));
    window.show();
    return QApplication::exec();
}
