#include <cstdio>

#include <QApplication>
#include <QGuiApplication>

#include "app/TForm1Cls.h"
#include "quindarel/Quindarel.h"

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        std::fputs("Project1: no display found; run it on a desktop, or under xvfb-run.\n", stderr);
        return 1;
    }
    QApplication application(argc, argv);
    // The error box's caption. Not the display name: X11 would add that to every caption.
    QApplication::setApplicationName(QStringLiteral("Project1"));

    calllog::board::LibraryFunctions library{&vt_GetCallerId, &vt_GetE1Number};
    calllog::TForm1Cls form(
        calllog::defaultPlatform(quindarel::createControl(), std::move(library)));
    form.show();
    return QApplication::exec();
}
