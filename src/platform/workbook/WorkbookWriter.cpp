/*
 * Builds a BIFF8 workbook stream from text tables and wraps it in a compound file.
 * buildWorkbookStream first checks every sheet, then turns each sheet's non-empty cells into label
 * records that refer to a shared string table. That table must be complete before the globals
 * section that holds it is written. The globals hold fonts, formats, one bound-sheet record per
 * sheet and the string table with its index; each bound-sheet offset is patched once that sheet's
 * BOF position is known. The worksheets follow, each with its dimensions and cell records.
 */
#include "platform/workbook/WorkbookWriter.h"

#include "platform/workbook/BiffRecords.h"
#include "platform/workbook/Compound.h"
#include "platform/workbook/SharedStrings.h"
#include "platform/workbook/WorkbookError.h"

#include <algorithm>

namespace zrx {

using namespace biff;

namespace {

// The first cell format after the 15 style formats; every cell we write uses it.
constexpr quint16 kCellXf = 15;

// Font record body, written four times into the globals. The face name is stored as an 8-bit
// length, a flag of 1 and then 16-bit characters.
QByteArray fontData() {
    QByteArray data;
    put16(data, 240);    // 12 pt, in twentieths of a point
    put16(data, 0);      // not italic, not struck out
    put16(data, 0x7FFF); // automatic colour
    put16(data, 400);    // normal weight
    put16(data, 0);      // no super- or subscript
    put8(data, 0);       // not underlined
    put8(data, 0);       // family
    put8(data, 136);     // Traditional Chinese character set
    put8(data, 0);
    const QString name = QStringLiteral("新細明體");
    put8(data, static_cast<quint8>(name.size()));
    put8(data, 1);
    appendCharacters(data, name.constData(), name.size(), true);
    return data;
}

// Cell-format record body: true gives the 15 style formats and false gives the one cell format,
// which lands at index kCellXf.
QByteArray xfData(bool style) {
    QByteArray data;
    put16(data, 0);                       // font
    put16(data, 0);                       // number format: General
    put16(data, style ? 0xFFF5 : 0x0001); // locked; style formats have no parent
    put8(data, 0x20);                     // aligned to the bottom
    put8(data, 0);                        // no rotation
    put8(data, 0);                        // no indent
    put8(data, style ? 0xF4 : 0x00);      // attributes the format sets
    put32(data, 0);                       // no borders
    put32(data, 0);
    put16(data, 0x20C0); // automatic pattern colours
    return data;
}

// The first four bytes are a placeholder that buildWorkbookStream overwrites with the sheet's BOF
// position. A name that fits Latin-1 is stored in 8-bit characters, any other in 16-bit ones, and
// the byte before the characters flags which.
QByteArray boundSheetData(const QString& name) {
    QByteArray data;
    put32(data, 0); // offset of the sheet's BOF, filled in when known
    put8(data, 0);  // visible
    put8(data, 0);  // worksheet
    const bool wide = !fitsLatin1(name);
    put8(data, static_cast<quint8>(name.size()));
    put8(data, wide ? 1 : 0);
    appendCharacters(data, name.constData(), name.size(), wide);
    return data;
}

QByteArray window1Data() {
    QByteArray data;
    put16(data, 0);
    put16(data, 0);
    put16(data, 0x3A5C);
    put16(data, 0x23BE);
    put16(data, 0x0038);
    put16(data, 0); // active sheet
    put16(data, 0); // first visible tab
    put16(data, 1); // selected sheets
    put16(data, 0x0258);
    return data;
}

// buildWorkbookStream passes true only for the first sheet, which agrees with the active sheet 0
// set in window1Data.
QByteArray window2Data(bool selected) {
    QByteArray data;
    put16(data, selected ? 0x06B6 : 0x00B6);
    put16(data, 0);  // top row
    put16(data, 0);  // left column
    put16(data, 64); // grid line colour: automatic
    put16(data, 0);
    put16(data, 0);
    put16(data, 0);
    put32(data, 0);
    return data;
}

// rowsEnd and columnsEnd are one past the last used row and column.
QByteArray dimensionsData(quint32 firstRow, quint32 rowsEnd, quint16 firstColumn, quint16 columnsEnd) {
    QByteArray data;
    put32(data, firstRow);
    put32(data, rowsEnd);
    put16(data, firstColumn);
    put16(data, columnsEnd);
    put16(data, 0);
    return data;
}

QByteArray u16Data(quint16 value) {
    QByteArray data;
    put16(data, value);
    return data;
}

// One sheet's cell records and the bounds of its non-empty cells; -1 in the bounds means that no
// non-empty cell was found.
struct SheetCells {
    QByteArray records;
    int firstRow = -1, lastRow = -1, firstColumn = -1, lastColumn = -1;
};

} // namespace

// Columns are checked on their own because they always start at column 0. The row message reports
// firstRow as a 1-based row number.
void checkSheetLimits(const TextTable& cells, int firstRow) {
    if (cells.columnCount() > kMaxColumns)
        throw WorkbookError(
            QStringLiteral("Too many columns for an Excel 97-2003 worksheet: %1 (at most %2).")
                .arg(cells.columnCount())
                .arg(kMaxColumns));
    // The sum is widened to 64 bits so that a large firstRow cannot overflow int. Example: 600
    // rows from row 65,000 end at 65,600, which a 65,536-row worksheet refuses.
    if (static_cast<qint64>(firstRow) + cells.rowCount() > kMaxRows)
        throw WorkbookError(
            QStringLiteral("Too many rows for an Excel 97-2003 worksheet: %1 rows from row %2 "
                           "(a worksheet holds %3 rows).")
                .arg(cells.rowCount())
                .arg(firstRow + 1)
                .arg(kMaxRows));
}

// Every sheet is checked before any byte is built, and the stream exists only in memory, so any
// throw leaves nothing written.
QByteArray buildWorkbookStream(const QList<Worksheet>& sheets) {
    if (sheets.isEmpty())
        throw WorkbookError(QStringLiteral("A workbook needs at least one worksheet."));
    for (const Worksheet& sheet : sheets) {
        if (!isValidSheetName(sheet.name))
            throw WorkbookError(QStringLiteral("Worksheet name not allowed: \"%1\".").arg(sheet.name));
        checkSheetLimits(*sheet.cells);
    }

    // Cells first: they fill the shared string table.
    SharedStringsBuilder strings(true);
    // Counts every label written, duplicates included; it becomes the total in the string table's
    // first record, beside uniqueCount.
    quint32 totalStrings = 0;
    QList<SheetCells> cellsOfSheets;
    for (const Worksheet& sheet : sheets) {
        SheetCells cells;
        const TextTable& table = *sheet.cells;
        const int rows = table.rowCount();
        const int columns = table.columnCount();
        // Reserves 14 bytes per cell up front so that appending label records rarely reallocates.
        cells.records.reserve(static_cast<qsizetype>(rows) * columns * 14);
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                const QString text = table.cellText(row, column);
                // An empty cell produces no record and does not widen the sheet's bounds.
                if (text.isEmpty())
                    continue;
                // Checked cell by cell; a throw here still writes nothing, because the output so
                // far exists only in memory.
                if (text.size() > kMaxCellText)
                    throw WorkbookError(
                        QStringLiteral("Cell text too long for an Excel 97-2003 worksheet: row %1, column %2 "
                                       "holds %3 characters (at most %4).")
                            .arg(row + 1)
                            .arg(column + 1)
                            .arg(text.size())
                            .arg(kMaxCellText));
                // checkSheetLimits has already bounded row and column, so they are narrowed to 16
                // bits here.
                appendLabelSst(cells.records, static_cast<quint16>(row), static_cast<quint16>(column),
                               kCellXf, strings.indexOf(text));
                ++totalStrings;
                // Rows are scanned top-down, so the first row set is the smallest and the last
                // assignment the largest. Columns need min and max because a later row may start
                // further left: cells at (0,3) and (1,1) give columns 1 to 3.
                if (cells.firstRow < 0)
                    cells.firstRow = row;
                cells.lastRow = row;
                cells.firstColumn = cells.firstColumn < 0 ? column : std::min(cells.firstColumn, column);
                cells.lastColumn = std::max(cells.lastColumn, column);
            }
        }
        cellsOfSheets.append(std::move(cells));
    }

    QByteArray stream;
    appendRecord(stream, kBof, bofData(kGlobalsType));
    appendRecord(stream, kCodePage, u16Data(1200));
    appendRecord(stream, kWindow1, window1Data());
    for (int i = 0; i < 4; ++i)
        appendRecord(stream, kFont, fontData());
    // The 15 style formats take indices 0 to 14, so the cell format appended next is index 15,
    // which is kCellXf.
    for (int i = 0; i < 15; ++i)
        appendRecord(stream, kXf, xfData(true));
    appendRecord(stream, kXf, xfData(false));
    appendRecord(stream, kStyle, QByteArray::fromHex("008000FF"));
    QList<qsizetype> sheetPointers;
    for (const Worksheet& sheet : sheets) {
        // Points 4 bytes past the record start, past the record's type and length, to the BOF
        // offset placeholder.
        sheetPointers.append(stream.size() + 4);
        appendRecord(stream, kBoundSheet, boundSheetData(sheet.name));
    }

    // The shared string table, its counts and the index of its buckets.
    QList<QByteArray> sstRecords = strings.records();
    // The first string record begins with the total label count, followed by the count of distinct
    // strings.
    set32(sstRecords[0], 0, totalStrings);
    set32(sstRecords[0], 4, strings.uniqueCount());
    QList<qsizetype> recordStarts;
    // The first piece goes out as the string table and the rest as continuations. Each start
    // position is kept for the index.
    for (int i = 0; i < sstRecords.size(); ++i) {
        recordStarts.append(stream.size());
        appendRecord(stream, i == 0 ? kSst : kContinue, sstRecords[i]);
    }
    const auto& places = strings.places();
    // For each indexed string, the first lambda gives its stream position and the second its
    // position from its record's start. A record at 2,000 with an offset of 10 gives 2,014 and 14.
    appendRecord(stream, kExtSst,
                 extSstData(
                     strings.uniqueCount(),
                     [&](quint32 index) {
                         return static_cast<quint32>(recordStarts[places[index].record] + 4 +
                                                     places[index].offset);
                     },
                     [&](quint32 index) { return static_cast<quint16>(4 + places[index].offset); }));
    appendRecord(stream, kEof, QByteArray());

    // The globals are complete by now, so the size of the stream before each BOF is that sheet's
    // final offset and can be patched in.
    for (int i = 0; i < sheets.size(); ++i) {
        set32(stream, sheetPointers[i], static_cast<quint32>(stream.size()));
        const SheetCells& cells = cellsOfSheets[i];
        appendRecord(stream, kBof, bofData(kWorksheetType));
        appendRecord(stream, kDefaultRowHeight, QByteArray::fromHex("00001401"));
        appendRecord(stream, kWsBool, u16Data(0x04C1));
        // A sheet with no non-empty cell gets all-zero dimensions. Cells in rows 2 to 5 and
        // columns 1 to 3 give 2, 6, 1, 4.
        if (cells.firstRow < 0)
            appendRecord(stream, kDimensions, dimensionsData(0, 0, 0, 0));
        else
            appendRecord(
                stream, kDimensions,
                dimensionsData(cells.firstRow, cells.lastRow + 1, cells.firstColumn, cells.lastColumn + 1));
        stream.append(cells.records);
        appendRecord(stream, kWindow2, window2Data(i == 0));
        appendRecord(stream, kEof, QByteArray());
    }
    // A stream of 4096 bytes or more lives in ordinary sectors, where every reader looks first.
    if (stream.size() < 4096)
        stream.append(QByteArray(4096 - stream.size(), '\0'));
    return stream;
}

// Any WorkbookError from buildWorkbookStream propagates before a container is made. The root
// storage holds one child, the stream named "Workbook".
QByteArray buildWorkbook(const QList<Worksheet>& sheets) {
    CompoundEntry root;
    root.storage = true;
    CompoundEntry workbook;
    workbook.name = QStringLiteral("Workbook");
    workbook.data = buildWorkbookStream(sheets);
    root.children.push_back(std::move(workbook));
    return writeCompound(root);
}

} // namespace zrx
