#pragma once

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace zrx::tables {

// The head-office tables the store order summary reads, as this system creates them for the data
// generator, the demo and the tests (the program itself never writes them):
//
//   STORE    StoreID (key), StoreName, StoreMgr, ZoneNo, ListNo, Tel, Address, FileDate, UpdDate
//   MATLIST  MatNo (key), MatName, MatUnit, MatType, MatSpec, MatPrice, FileDate, UpdDate
//            (names are not unique: a few master rows may share a name)
//   MATORDER RNo (generated), StoreID, OrderDate, OrderNo, MatNo, MatName, Qty, SQty, SendDate,
//            MatPrice, Remark, FileDate, UpdDate
//   MATRPT   RNo (generated), StoreID, SCDate, SCFlag, MatName, InQty, BBDate, BBQty, SInQty,
//            SOutQty, ScrapQty, SaleQty, SOQty, AdjustQty, SCQty, Remark, FileDate, UpdDate
//   xxPARAM  ParamID (key), ParamValue, FileDate, UpdDate
//
// Names are created unquoted, so both databases match them without regard to letter case. The
// columns the rules read are NOT NULL (StoreID, ZoneNo, OrderNo, OrderDate, MatName, Qty, SCDate,
// SCFlag, InQty): a NULL there would fall out of both sides of a rule ("<> 'ZRX'" and "= 'ZRX'" are
// both unknown for NULL), so the tables do not allow it.
//
// Dates: SQLite keeps them as the text "YYYY/MM/DD hh:mm:ss" in columns declared DATE (the day of an
// order or stock report, at 00:00:00) or DATETIME (FileDate, UpdDate); the connection layer reads
// such columns back as dates. PostgreSQL uses timestamp. Quantities and prices are NUMERIC: exact on
// PostgreSQL, integers or reals on SQLite.
//
// Indexes for the report queries: MATORDER (MatName, StoreID, OrderDate), MATORDER (StoreID,
// OrderDate), MATRPT (StoreID, SCDate), MATLIST (MatName), MATLIST (MatType, MatNo).

enum class Dialect { SQLite, PostgreSQL };

// The dialect of an open Qt SQL connection: QSQLITE is SQLite; QPSQL, and QODBC whose connection
// text names PostgreSQL, are PostgreSQL. Throws zrx::Failure for any other database.
Dialect dialectOf(const QSqlDatabase& database);

// The five tables in the order they are created (dropped in the reverse order).
QStringList tableNames();

// CREATE TABLE statements of the five tables.
QStringList createTableStatements(Dialect dialect);

// CREATE INDEX statements of the report queries' indexes (run after a bulk load, they are faster).
QStringList createIndexStatements();

// DROP TABLE IF EXISTS for the five tables.
QStringList dropStatements(Dialect dialect);

// Runs statements in order on the connection, inside the caller's transaction if one is open. Throws
// zrx::Failure with the database's message and the statement that failed.
void runStatements(QSqlDatabase& database, const QStringList& statements);

// The whole schema: the drop statements (when asked), the tables, the indexes.
void createSchema(QSqlDatabase& database, Dialect dialect, bool dropExisting);

// How a date or date-time is written into a table of the dialect: "YYYY/MM/DD hh:mm:ss" on SQLite,
// "YYYY-MM-DD hh:mm:ss" on PostgreSQL (the input form of timestamp).
QString storedDateText(const QDateTime& value, Dialect dialect);

} // namespace zrx::tables
