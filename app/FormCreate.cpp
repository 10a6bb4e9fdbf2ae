// Window creation probe, close guard and the read-me command.
#include <QDir>
#include <QFileInfo>

#include "app/TForm1Cls.h"
#include "core/LibraryText.h"
#include "core/StatusTexts.h"
#include "core/Windows1252.h"

namespace calllog {

void TForm1Cls::FormCreate() {
    char version[board::kTextBufferSize] = {};

    for (const int16_t selector : {0, 1}) {
        if (qdr->GetVersionText(version, selector) != 0) {
            AddStatusLine(0, versionLine(selector, nullptr));
        } else {
            const QString text = fromWindows1252(libraryText(version));
            AddStatusLine(0, versionLine(selector, &text));
        }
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
        platform_.dialogs->showMessage(closeWarningText(), closeWarningCaption());
        CanClose = false;
    }
}

void TForm1Cls::btnLeiaMeClick() {
    platform_.shell->openDocument(platform_.programFolder + QStringLiteral("Leiame.txt"));
}

}  // namespace calllog
