/*
 * Stores ListTextTable's rows and answers cell reads, so that any position outside a row reads as
 * empty text.
 */
#include "platform/workbook/TextTable.h"

#include <algorithm>

namespace zrx {

TextTable::~TextTable() = default;

ListTextTable::ListTextTable(QList<QStringList> rows, int columns)
    : rows_(std::move(rows)), columns_(columns) {
    // A negative count means that none was given, so the widest row sets it: rows of 2 and 5 cells
    // give 5, and no rows give 0.
    if (columns_ < 0) {
        columns_ = 0;
        for (const QStringList& row : rows_)
            columns_ = std::max(columns_, static_cast<int>(row.size()));
    }
}

QString ListTextTable::cellText(int row, int column) const {
    if (row < 0 || row >= rows_.size() || column < 0 || column >= rows_[row].size())
        return QString();
    return rows_[row][column];
}

} // namespace zrx
