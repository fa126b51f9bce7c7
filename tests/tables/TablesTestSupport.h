#pragma once

#include "common/Quantity.h"

#include "platform/ado/Connection.h"

#include <QMap>
#include <QString>
#include <memory>

namespace zrx::test {

// The databases the head-office table tests run on.
enum class Backend { SQLite, PostgreSQL, PostgreSQLOdbc };

// The connection string of an empty database of its own for one test case: a new SQLite file, or a
// new database on the test run's PostgreSQL server (made afresh, so tests running side by side never
// share tables), reached natively or through the ODBC bridge.
QString freshDatabase(Backend backend, const QString& name);

std::shared_ptr<ado::Connection> openAdo(const QString& connectionString);

// Runs a statement and reads its rows as (first column -> second column as a quantity).
QMap<QString, Quantity> quantities(ado::Connection& connection, const QString& sql);

// Runs a statement and reads the first column of every row.
QStringList firstColumn(ado::Connection& connection, const QString& sql);

// One value: the first column of the first row ("" when there is none).
QString scalar(ado::Connection& connection, const QString& sql);

} // namespace zrx::test

namespace zrx {
// How QCOMPARE shows a map of figures when it fails: name=value pairs.
char* toString(const QMap<QString, Quantity>& figures);
} // namespace zrx
