#pragma once

#include "platform/workbook/TextTable.h"

#include <QByteArray>
#include <QString>

namespace zrx {

// One field of a CSV line: quoted (with inner quotes doubled) when it holds a comma, a double quote
// or a line break, as RFC 4180 has it; otherwise as it is.
QString csvField(const QString& text);

// The whole CSV file: UTF-8 with a byte-order mark, one line per row, every column, fields separated
// by commas, lines ended by CR LF, no heading line. Cells are written as they are (not trimmed).
QByteArray csvBytes(const TextTable& table);

} // namespace zrx
