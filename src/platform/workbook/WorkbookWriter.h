#pragma once

#include "platform/workbook/TextTable.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace zrx {

struct Worksheet {
    QString name;
    const TextTable* cells = nullptr;
};

// A new Excel 97-2003 workbook (BIFF8 in a compound file) holding the worksheets in order. Every
// non-empty cell is written as a text cell exactly as given; empty cells are left out.
// Throws WorkbookError when a sheet name is not allowed, a sheet has more than 65,536 rows or 256
// columns, or a cell text is longer than 32,767 characters. Nothing is written then.
QByteArray buildWorkbook(const QList<Worksheet>& sheets);

// The workbook stream alone (no container), for the tests and the benchmark.
QByteArray buildWorkbookStream(const QList<Worksheet>& sheets);

// Checks one table against the limits of a worksheet; `firstRow` is where its rows would start.
void checkSheetLimits(const TextTable& cells, int firstRow = 0);

} // namespace zrx
