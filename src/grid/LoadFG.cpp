#include "grid/LoadFG.h"

#include "common/Globals.h"
#include "db/Literals.h"
#include "platform/ado/Connection.h"
#include "platform/core/Failure.h"
#include "platform/flexgrid/FlexGrid.h"
#include "startup/Logging.h"

#include <memory>

namespace zrx {

namespace {

// Bookkeeping time stamps keep their stored form; every other date follows the user's calendar.
bool showsAsStored(const QString& fieldName) {
    const QString upper = fieldName.toUpper();
    return upper == QLatin1String("FILEDATE") || upper == QLatin1String("UPDDATE");
}

} // namespace

bool LoadFG(GridModel& grid, const QString& pvSQL, bool append) {
    bool result = false;
    std::unique_ptr<ado::Recordset> rs;
    try {
        if (!G().GCNT)
            throw Failure(Failure::kObjectMissing, QStringLiteral("Object variable not set"));
        rs = G().GCNT->execute(pvSQL);
        grid.setRedraw(false);
        if (!append)
            grid.setRows(grid.fixedRows());
        if (!rs->eof()) {
            const int fields = rs->fieldCount();
            grid.setCols(fields);
            QList<bool> stampField(fields);
            for (int i = 0; i < fields; ++i)
                stampField[i] = showsAsStored(rs->fieldName(i));
            QStringList cells;
            for (; !rs->eof(); rs->moveNext()) {
                cells.clear();
                for (int i = 0; i < fields; ++i) {
                    // Asked per value: a NULL in the first record says nothing of the column.
                    if (!stampField[i] && rs->isDate(i))
                        cells.append(DBDateDisp(rs->value(i)));
                    else
                        cells.append(rs->text(i));
                }
                // One call per record carrying the whole row; a value holding a tab keeps it.
                const int row = grid.addRow(cells);
                grid.setRowData(row, kLoadedRowTag);
            }
            result = true;
        }
    } catch (const std::exception&) {
        WriteErrLog(QStringLiteral("LoadFG\r\npvSQL:") + pvSQL);
    }
    // Finishing never fails the caller.
    try {
        if (rs)
            rs->close();
    } catch (const std::exception&) {
        // Closing a record set that is already read cannot lose anything the grid shows.
    }
    grid.setRedraw(true);
    if (grid.rows() > 1)
        grid.setRow(1);
    return result;
}

bool LoadFG(FlexGrid& grid, const QString& pvSQL, bool append) {
    return LoadFG(*grid.grid(), pvSQL, append);
}

} // namespace zrx
