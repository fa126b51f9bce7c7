/*
 * Gives the table tests their databases and turns query results into values that QCOMPARE can
 * check. freshDatabase hands out a connection string for an empty database of one test case, and
 * openAdo opens it. quantities, firstColumn and scalar run a statement on an open connection and
 * read the recordset row by row as text. toString lets a failed comparison of figure maps print
 * name=value pairs.
 */
#include "TablesTestSupport.h"

#include "support/TestEnv.h"

#include "platform/ado/Recordset.h"

#include <QTest>
#include <stdexcept>

namespace zrx::test {

QString freshDatabase(Backend backend, const QString& name) {
    if (backend == Backend::SQLite)
        return QStringLiteral("Provider=SQLite;Data Source=%1/hq.db;Create=yes").arg(freshFolder(name));
    // The name goes into the statements unquoted, so it must be a plain identifier; lowering it
    // matches how PostgreSQL folds unquoted names.
    const QString database = QStringLiteral("zrx_tables_") + name.toLower();
    {
        // The admin connection goes to the run's shared zrxtest database and lives only inside
        // this block, for the drop and the create.
        ado::Connection admin;
        admin.setConnectionString(postgresAdo());
        admin.open();
        admin.execute(QStringLiteral("DROP DATABASE IF EXISTS ") + database);
        admin.execute(QStringLiteral("CREATE DATABASE ") + database);
    }
    // The catalog is swapped by replacing the exact text that postgresAdo and postgresOdbcAdo
    // write, so those strings and these replacements must stay in step.
    if (backend == Backend::PostgreSQLOdbc)
        return postgresOdbcAdo().replace(QLatin1String("Database=zrxtest"),
                                         QStringLiteral("Database=") + database);
    return postgresAdo().replace(QLatin1String("Initial Catalog=zrxtest"),
                                 QStringLiteral("Initial Catalog=") + database);
}

std::shared_ptr<ado::Connection> openAdo(const QString& connectionString) {
    auto connection = std::make_shared<ado::Connection>();
    connection->setConnectionString(connectionString);
    connection->setCommandTimeout(0);
    connection->open();
    return connection;
}

// Column 0 is the key and column 1 the value; rows that repeat a key are summed, so two stock rows
// of 6.5 and 0.5 for one name give 7.
QMap<QString, Quantity> quantities(ado::Connection& connection, const QString& sql) {
    QMap<QString, Quantity> result;
    for (auto rs = connection.execute(sql); !rs->eof(); rs->moveNext()) {
        const Quantity value = Quantity::fromText(rs->text(1)); // throws on a text that is no number
        // Report C adds up the stock-report rows of a name itself; doing the same here is harmless
        // for the grouped queries, which give each name once.
        result[rs->text(0)] += value;
    }
    return result;
}

QStringList firstColumn(ado::Connection& connection, const QString& sql) {
    QStringList result;
    for (auto rs = connection.execute(sql); !rs->eof(); rs->moveNext())
        result << rs->text(0);
    return result;
}

QString scalar(ado::Connection& connection, const QString& sql) {
    auto rs = connection.execute(sql);
    // An empty result gives a null QString; a count(*) query always returns one row, so the
    // counting callers always get a number.
    return rs->eof() ? QString() : rs->text(0);
}

} // namespace zrx::test

namespace zrx {
// Found by argument-dependent lookup through Quantity's namespace. QTest frees the returned text
// with delete[], which is why it is copied with qstrdup. QMap iterates by key, so the pairs print
// sorted by name.
char* toString(const QMap<QString, Quantity>& figures) {
    QStringList pairs;
    for (auto it = figures.cbegin(); it != figures.cend(); ++it)
        pairs << it.key() + QLatin1Char('=') + it.value().toText();
    return qstrdup(pairs.join(QStringLiteral(", ")).toUtf8().constData());
}
} // namespace zrx
