/*
 * Builds the real window over a fake board and drives it through its widgets as a user would. The
 * board exists from construction, so a test can program it before createForm builds the window.
 * The caller number functions are replaced by ones that log the call and return the fixture's
 * bytes.
 */
#include "tests/support/FormFixture.h"

#include <cstring>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "tests/support/TestPlatform.h"

namespace calllog {

FormFixture::FormFixture() : pendingBoard_(std::make_unique<FakeBoard>()) {
    // This plain pointer keeps the board reachable after createForm gives its ownership away.
    board = pendingBoard_.get();
}

FormFixture::~FormFixture() {
    if (form) {
        board->driverEnabled = false;  // let the window go without its close guard
    }
}

void FormFixture::createForm() {
    // The board is moved out here, so createForm can run only once per fixture.
    TestPlatform test(std::move(pendingBoard_), programFolder(), root.path() + QLatin1Char('/'));
    clock = test.clock;
    dialogs = test.dialogs;
    shell = test.shell;
    Platform& platform = test.platform;
    const auto fill = [](const QByteArray& bytes, char* buffer) {
        // Data of kCallerDataSize bytes or more fills the buffer with no NUL after it.
        const auto size = std::min<qsizetype>(bytes.size(), board::kCallerDataSize);
        std::memcpy(buffer, bytes.constData(), static_cast<std::size_t>(size));
        if (size < board::kCallerDataSize) {
            buffer[size] = '\0';
        }
        return 0;
    };
    // The bytes are read at each call, so a test may change them after the window is built.
    platform.library.vt_GetCallerId = [this, fill](int port, char* buffer) {
        libraryCalls.push_back("vt_GetCallerId(" + std::to_string(port) + ")");
        return fill(callerIdBytes, buffer);
    };
    platform.library.vt_GetE1Number = [this, fill](int port, char* buffer) {
        libraryCalls.push_back("vt_GetE1Number(" + std::to_string(port) + ")");
        return fill(e1NumberBytes, buffer);
    };
    form = std::make_unique<TForm1Cls>(std::move(platform));
}

void FormFixture::click(const char* buttonName) {
    QTest::mouseClick(child<QPushButton>(buttonName), Qt::LeftButton);
}

void FormFixture::setText(const char* editName, const QString& text) {
    auto* edit = child<QLineEdit>(editName);
    edit->clear();
    QTest::keyClicks(edit, text);
}

void FormFixture::setShowLog(bool on) {
    auto* box = child<QCheckBox>("chkMostrarLog");
    if (box->isChecked() != on) {
        // The click lands near the left edge, on the box itself, since the middle of a wide widget
        // may lie outside its clickable part.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    }
}

QStringList FormFixture::statusTexts() const {
    QStringList texts;
    for (const QString& line : statusLines()) {
        // Drops everything up to the first '>'. A line without one is kept whole, because indexOf
        // gives -1 and mid then starts at 0.
        texts << line.mid(line.indexOf(QLatin1Char('>')) + 1);
    }
    return texts;
}

QString FormFixture::labelText(const char* labelName) const {
    return child<QLabel>(labelName)->text();
}

}  // namespace calllog
