#pragma once

#include <QString>

namespace zrx {

class FlexGrid;
class GridModel;

// The row data of every row loaded from the database.
inline constexpr int kLoadedRowTag = 9;

// Fills a grid from a SELECT statement run on the shared connection G().GCNT.
//
// Without `append` the data rows go first (the heading rows stay). The column count becomes the
// number of fields of the result; every record becomes one row with row data 9. Date fields show
// through DBDateDisp in the user's calendar, except the bookkeeping stamps FILEDATE and UPDDATE (any
// letter case), which show as stored, with their time; NULL shows as an empty cell. The grid is not
// repainted while rows are added; afterwards row 1 is the current row when there is one.
//
// True when the statement returned at least one record and all of them were loaded. A failure is
// logged ("LoadFG", a line break, "pvSQL:" and the statement) and gives false; rows added before it
// stay, and a statement that fails to run leaves the grid as it was.
bool LoadFG(GridModel& grid, const QString& pvSQL, bool append = false);
bool LoadFG(FlexGrid& grid, const QString& pvSQL, bool append = false);

} // namespace zrx
