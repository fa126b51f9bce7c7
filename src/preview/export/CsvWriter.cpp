/*
 * Turns a text table into CSV bytes. csvField quotes only the fields that need it; csvBytes joins
 * each row's fields with commas and appends each line's UTF-8 after a byte-order mark.
 */
#include "preview/export/CsvWriter.h"

namespace zrx {

namespace {

bool needsQuotes(const QString& text) {
    for (QChar c : text)
        if (c == QLatin1Char(',') || c == QLatin1Char('"') || c == QLatin1Char('\n') ||
            c == QLatin1Char('\r'))
            return true;
    return false;
}

} // namespace

QString csvField(const QString& text) {
    if (!needsQuotes(text))
        return text;
    QString quoted = text;
    // Example: a"b becomes "a""b" once quotes are doubled and the field is wrapped.
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QByteArray csvBytes(const TextTable& table) {
    const int rows = table.rowCount();
    const int columns = table.columnCount();
    // UTF-8 byte-order mark.
    QByteArray bytes("\xEF\xBB\xBF");
    QString line;
    for (int row = 0; row < rows; ++row) {
        line.clear();
        for (int column = 0; column < columns; ++column) {
            if (column > 0)
                line.append(QLatin1Char(','));
            line.append(csvField(table.cellText(row, column)));
        }
        line.append(QLatin1String("\r\n"));
        // Each line is encoded once it is complete, so the growing byte array holds only finished
        // lines.
        bytes.append(line.toUtf8());
    }
    return bytes;
}

} // namespace zrx
