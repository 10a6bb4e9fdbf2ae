#pragma once

#include <optional>
#include <vector>

#include <QString>

namespace calllog::index {

// One call line of a saved incoming or outgoing pane ("Salvar Log"):
// "<14:05:12>(nPort 5) (OnLoggerEvent) - Entrante(ID: 1133334444, E1 Nº: 40045000)".
struct SavedPaneCall {
    int port = 0;
    int secondOfDay = 0;  // the line's time of day; the saved logs carry no date
    QString direction;    // "Entrante" or "Sainte"
    QString callerId;
    QString e1Number;
    QString file;  // "Log_Entrantes.txt"
    int lineNumber = 0;
    bool taken = false;  // already given to a recording
};

// The call lines of one saved pane file (Windows-1252, lines ended by CR LF or LF), in their
// order; other lines are passed over. None when the file cannot be read; empty when it
// is not there.
std::optional<std::vector<SavedPaneCall>> readSavedPaneCalls(const QString& path);

// The pane line written for a call that became ready at `secondOfDay` on `port`: its time
// is read just before the recording's name is made, so it is the same second or up to two
// earlier (midnight included). The first line not yet taken, in file order; null if none.
SavedPaneCall* matchSavedPaneCall(std::vector<SavedPaneCall>& calls, int port, int secondOfDay);

}  // namespace calllog::index
