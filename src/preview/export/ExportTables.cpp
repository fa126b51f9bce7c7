/*
 * Presents the export grid and derived tables as TextTable. TrimmedTextTable and NamedColumnsTable
 * hold their source by reference, so the source must outlive them, and they change each cell as it
 * is read.
 */
#include "preview/export/ExportTables.h"

#include "platform/flexgrid/GridModel.h"

namespace zrx {

int GridTextTable::rowCount() const {
    return grid_.rows();
}
int GridTextTable::columnCount() const {
    return grid_.cols();
}
QString GridTextTable::cellText(int row, int column) const {
    return grid_.text(row, column);
}

QString trimBlanks(const QString& text) {
    qsizetype first = 0, end = text.size();
    while (first < end && text[first] == QLatin1Char(' '))
        ++first;
    while (end > first && text[end - 1] == QLatin1Char(' '))
        --end;
    // With nothing to trim, the same string is returned rather than a substring.
    if (first == 0 && end == text.size())
        return text;
    return text.mid(first, end - first);
}

QString TrimmedTextTable::cellText(int row, int column) const {
    return trimBlanks(source_.cellText(row, column));
}

QString NamedColumnsTable::cellText(int row, int column) const {
    // Row 0, column 2 reads "F2"; row 1 reads the source's row 0.
    if (row == 0)
        return QLatin1Char('F') + QString::number(column);
    return source_.cellText(row - 1, column);
}

} // namespace zrx
