#include <csignal>
#include <cstdio>

#include <QCoreApplication>
#include <QSysInfo>

#include "ship/ExitCode.h"
#include "ship/ShipOptions.h"
#include "ship/Shipper.h"

namespace {

std::atomic<bool> stopAsked{false};

void askStop(int /*signal*/) {
    stopAsked.store(true);
}

void printLine(const QString& line) {
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace calllog::ship;
    QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    const ParsedOptions parsed = parseShipOptions(arguments);
    if (parsed.helpAsked) {
        std::fputs(shipUsage().toUtf8().constData(), stdout);
        return toInt(ExitCode::Done);
    }
    if (!parsed.options) {
        std::fprintf(stderr, "calllog-ship: %s\n%s", parsed.error.toUtf8().constData(),
                     shipUsage().toUtf8().constData());
        return toInt(ExitCode::Usage);
    }
    struct sigaction action {};
    action.sa_handler = askStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    Shipper shipper(*parsed.options, QSysInfo::machineHostName(), printLine, stopAsked);
    return toInt(shipper.run());
}
