#pragma once

#include <QByteArray>
#include <QString>

namespace zrx {

// Text as the files of the program's family hold it: in the locale's code page (Big5 under a
// Traditional Chinese locale, UTF-8 under a UTF-8 or the plain C locale).
QByteArray encodeForLocale(const QString& text);
QString decodeFromLocale(const QByteArray& bytes);

// A text file written by hand or by an older program: UTF-8 (with or without a byte-order mark)
// when it is valid UTF-8, otherwise the locale's code page.
QString decodeTextFile(const QByteArray& bytes);

} // namespace zrx
