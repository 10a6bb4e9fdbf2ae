// "Inicia Quindarel" and "Finaliza Quindarel".
#include <QGuiApplication>

#include "app/TForm1Cls.h"
#include "core/LibraryText.h"
#include "core/StatusTexts.h"
#include "core/Windows1252.h"

namespace calllog {

namespace {

// The busy cursor lasts exactly as long as the library is being started, even when a
// call throws.
class BusyCursor {
  public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace

void TForm1Cls::cmdInicia_Click() {
    int16_t status = 0;
    {
        const BusyCursor busy;
        status = qdr->StartLibrary();
        qdr->GetErrorText(status, LibErrorText);
    }
    if (status != 0) {
        AddStatusLine(0, libraryStartFailed(status, fromWindows1252(libraryText(LibErrorText))));
        return;
    }
    AddStatusLine(0, libraryStarted());
    qdr->Op100(623);

    BoardCount = qdr->NumBoards();
    ChannelCount = qdr->GetPortCount() / 2;
    showValue(lblQtdePlacas, BoardCount);
    showValue(lblQtdeCanais, ChannelCount);

    AddStatusLine(0, driverVersionLine(qdr->DriverVersion()));
    AddStatusLine(0, firmwareVersionLine(qdr->FirmwareVersion()));

    const int16_t setupCount = qdr->Count120();
    for (int k = 1; k <= setupCount; ++k) {
        qdr->Op153(static_cast<int16_t>(k), 1);
        qdr->Op168(static_cast<int16_t>(k), 2);
    }
    for (int16_t p = 1; p <= 30; ++p) {
        qdr->Op9(p, int32_t{16});
    }
}

void TForm1Cls::btnFinalizaClick() {
    const int16_t status = qdr->StopLibrary();
    if (status != 0) {
        AddStatusLine(0, libraryStopFailed(status));
    } else {
        AddStatusLine(0, libraryStopped());
    }
}

}  // namespace calllog
