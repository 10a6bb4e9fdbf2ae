// Window creation probe, close guard and the read-me command.
#include <QDir>
#include <QFileInfo>

#include "app/TForm1Cls.h"
#include "core/Windows1252.h"

namespace calllog {

namespace {

// Reads a library text buffer up to its first NUL, never past its end.
QString bufferText(const char* buffer, int size) {
    return calllog::fromWindows1252(QByteArrayView(buffer, qstrnlen(buffer, size)));
}

}  // namespace

void TForm1Cls::FormCreate() {
    char version[board::kTextBufferSize] = {};

    if (qdr->GetVersionText(board::bufferAddress(version), 0) != 0) {
        AddStatusLine(0, QStringLiteral("Versão DLL -> Falha"));
    } else {
        AddStatusLine(0, QStringLiteral("Versão DLL -> ") + bufferText(version, sizeof version));
    }

    if (qdr->GetVersionText(board::bufferAddress(version), 1) != 0) {
        AddStatusLine(0, QStringLiteral("Versão OCX -> Falha"));
    } else {
        AddStatusLine(0, QStringLiteral("Versão OCX -> ") + bufferText(version, sizeof version));
    }

    const QDir root(platform_.fileSystemRoot);
    if (QFileInfo(root.filePath(QStringLiteral("Arquivos de Programas"))).isDir()) {
        qdr->setConfigPath(root.filePath(QStringLiteral("Arquivos de Programas/Quindarel4")));
    } else if (QFileInfo(root.filePath(QStringLiteral("Program Files"))).isDir()) {
        qdr->setConfigPath(root.filePath(QStringLiteral("Program Files/Quindarel4")));
    }
}

void TForm1Cls::FormCloseQuery(bool& CanClose) {
    if (qdr->DriverEnabled()) {
        platform_.dialogs->showMessage(
            QStringLiteral("Você deve finalizar a Quindarel antes de fechar a aplicação"),
            QStringLiteral("Aviso"));
        CanClose = false;
    }
}

void TForm1Cls::btnLeiaMeClick() {
    platform_.shell->openDocument(platform_.programFolder + QStringLiteral("Leiame.txt"));
}

}  // namespace calllog
