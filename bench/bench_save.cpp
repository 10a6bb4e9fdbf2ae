// "Salvar Log" with 1 million status lines and 100,000 lines in each call pane, against
// writing the same bytes with one plain buffered write per file in the same run.
#include <algorithm>
#include <cstdio>

#include <QApplication>
#include <QFile>
#include <QPushButton>

#include "bench/support/BenchWindow.h"
#include "bench/support/Measure.h"

namespace calllog {
namespace {

const char* const kFiles[] = {"Log.txt", "Log_Entrantes.txt", "Log_Saintes.txt"};

QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

double plainWrite(const QString& folder, const QByteArray (&contents)[3]) {
    const double start = nowSeconds();
    for (std::size_t i = 0; i < 3; ++i) {
        const QByteArray path =
            (folder + QStringLiteral("plain_") + QLatin1String(kFiles[i])).toLocal8Bit();
        std::remove(path.constData());
        std::FILE* file = std::fopen(path.constData(), "wb");
        std::fwrite(contents[i].constData(), 1, static_cast<std::size_t>(contents[i].size()), file);
        std::fclose(file);
    }
    return nowSeconds() - start;
}

}  // namespace
}  // namespace calllog

int main(int argc, char** argv) {
    using namespace calllog;
    QApplication app(argc, argv);
    BenchWindow window;
    window.fillStatus(1'000'000);
    for (int n = 1; n < 100'000; ++n) {
        window.form().AddIncomingLine(
            n % 30 + 1,
            QStringLiteral("(OnLoggerEvent) - Entrante(ID: 1133334444, E1 Nº: 40045000)"));
        window.form().AddOutgoingLine(
            n % 30 + 61,
            QStringLiteral("(OnLoggerEvent) - Sainte(ID: 1133334444, E1 Nº: 40045000)"));
    }
    auto* save = window.form().findChild<QPushButton*>(QStringLiteral("btnSalvarlog"));
    const QString folder = window.programFolder();

    double bestSave = 1e9;
    double bestPlain = 1e9;
    QByteArray contents[3];
    for (int run = 0; run < 5; ++run) {
        // The save's own success line would grow the status pane at every run.
        LogLines& status = window.form().statusLog();
        status.clear();
        window.fillStatus(1'000'000);
        double start = nowSeconds();
        save->click();
        bestSave = std::min(bestSave, nowSeconds() - start);
        if (run == 0) {
            for (std::size_t i = 0; i < 3; ++i) {
                contents[i] = readFile(folder + QLatin1String(kFiles[i]));
            }
        }
        bestPlain = std::min(bestPlain, plainWrite(folder, contents));
    }
    printFigure("save_bytes",
                static_cast<double>(contents[0].size() + contents[1].size() + contents[2].size()));
    printFigure("save_seconds", bestSave);
    printFigure("plain_write_seconds", bestPlain);
    printFigure("save_vs_plain_write", bestSave / bestPlain);
    return 0;
}
