#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace calllog {

// The system's single-byte code page, used wherever text leaves or enters the program as
// bytes: the saved logs and the texts that the board library hands over.
QString fromWindows1252(QByteArrayView bytes);
QChar fromWindows1252(char byte);
// Characters that the code page cannot hold become '?'.
QByteArray toWindows1252(QStringView text);
// Writes text.size() bytes to `out`; false when some character became '?'.
bool encodeWindows1252(QStringView text, char* out);
void appendWindows1252(QByteArray& out, QStringView text);

}  // namespace calllog
