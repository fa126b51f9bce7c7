/*
 * Builds a head-office database from generated rows, or writes parameter rows into an existing
 * one. buildHeadOffice checks the target with checkTarget and hands SQLite connection strings to
 * buildSqlite and every other accepted one to buildPostgres. Both builders open a connection, put
 * a DatabaseWriter (plus the optional extra sink) behind a CountingSink and call fill. fill
 * creates the tables, generates the rows, flushes the writer and then adds the indexes. The SQLite
 * path fills a temporary file and renames it over the target; the PostgreSQL path drops, recreates
 * and fills inside one transaction; writeParams replaces xxPARAM rows in one transaction.
 */
#include "Builder.h"

#include "DatabaseWriter.h"

#include "db/tables/Schema.h"
#include "platform/ado/Connection.h"
#include "platform/ado/ConnectionString.h"
#include "platform/core/Failure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>

namespace zrx::datagen {

namespace {

// Counts the rows on their way to the writer.
class CountingSink : public RowSink {
public:
    // The tee forwards each row to the sinks in list order, so the DatabaseWriter always receives
    // a row before `alsoTo` does.
    explicit CountingSink(QList<RowSink*> sinks) : tee_(std::move(sinks)) {}
    // The count is raised before the row is forwarded; `result` is only read by the builders after
    // the whole fill has succeeded.
    void addStore(const StoreRow& row) override {
        ++result.stores;
        tee_.addStore(row);
    }
    void addMaterial(const MaterialRow& row) override {
        ++result.materials;
        tee_.addMaterial(row);
    }
    void addOrder(const OrderRow& row) override {
        ++result.orders;
        tee_.addOrder(row);
    }
    void addStock(const StockRow& row) override {
        ++result.stock;
        tee_.addStock(row);
    }
    void addParam(const ParamRow& row) override {
        ++result.params;
        tee_.addParam(row);
    }
    BuildResult result;

private:
    TeeSink tee_;
};

// Accepts SQLite, PostgreSQL, or an ODBC string that mentions PostgreSQL anywhere, in any letter
// case (for example a "Driver={PostgreSQL Unicode}" part). Any other family throws kInvalidCall,
// and the message shows the connection string with its password masked.
void checkTarget(const QString& connectionString, ado::ProviderFamily family) {
    if (family != ado::ProviderFamily::SQLite && family != ado::ProviderFamily::PostgreSQL &&
        !(family == ado::ProviderFamily::Odbc &&
          connectionString.contains(QLatin1String("PostgreSQL"), Qt::CaseInsensitive)))
        throw Failure(Failure::kInvalidCall,
                      QStringLiteral("A head-office database can be made as an SQLite file (Provider=SQLite;"
                                     "Data Source=FILE) or on PostgreSQL, not through %1")
                          .arg(ado::maskPassword(connectionString)));
}

std::unique_ptr<ado::Connection> openConnection(const QString& connectionString) {
    auto connection = std::make_unique<ado::Connection>();
    connection->setConnectionString(connectionString);
    connection->setCommandTimeout(0);
    connection->open();
    return connection;
}

// Runs one statement outside any prepared query; on failure the thrown message carries the
// driver's error followed by the statement text.
void exec(QSqlDatabase& database, const QString& sql) {
    QSqlQuery query(database);
    if (!query.exec(sql))
        throw Failure(Failure::kDatabase,
                      query.lastError().text() + QStringLiteral(" (statement: ") + sql + QLatin1Char(')'));
}

// The order is required: the tables must exist before generate sends rows, because the SQLite
// writer prepares its inserts on the first row. flush sends the last partial PostgreSQL batch
// before the indexes are created, and the indexes are then built once over the loaded rows.
void fill(QSqlDatabase database, tables::Dialect dialect, bool dropExisting, const GeneratorOptions& options,
          CountingSink& counting, DatabaseWriter& writer,
          const std::function<void(const Progress&)>& progress) {
    QStringList schema;
    if (dropExisting)
        schema << tables::dropStatements(dialect);
    schema << tables::createTableStatements(dialect);
    tables::runStatements(database, schema);
    generate(options, counting, progress);
    writer.flush();
    tables::runStatements(database, tables::createIndexStatements());
}

// An SQLite file: built beside the target under a temporary name, then renamed over it.
BuildResult buildSqlite(const QString& connectionString, const GeneratorOptions& options, RowSink* alsoTo,
                        const std::function<void(const Progress&)>& progress) {
    // The loop does not stop at the first match, so if "Data Source" appears more than once, the
    // last one is used.
    const QList<ado::ConnectionStringPart> parts = ado::parseConnectionString(connectionString);
    const ado::ConnectionStringPart* source = nullptr;
    for (const ado::ConnectionStringPart& part : parts)
        if (part.name.compare(QLatin1String("Data Source"), Qt::CaseInsensitive) == 0)
            source = &part;
    if (!source || source->value.trimmed().isEmpty())
        throw Failure(Failure::kInvalidCall, QStringLiteral("No database file named (Data Source=)"));
    const QFileInfo target(source->value.trimmed());
    if (target.exists() && !target.isFile())
        throw Failure(Failure::kFileAccess, QStringLiteral("%1 is not a file").arg(target.filePath()));
    if (!target.absoluteDir().exists())
        throw Failure(Failure::kFileNotFound,
                      QStringLiteral("The folder of %1 does not exist").arg(target.filePath()));
    // For example "/data/ho.db" is built as "/data/ho.db.zrxdata-tmp"; a leftover file of that
    // name from an earlier run is deleted first.
    const QString temporary = target.absoluteFilePath() + QStringLiteral(".zrxdata-tmp");
    QFile::remove(temporary);
    QString temporaryString = connectionString;
    // valueStart and valueLength index the original string, so the replacement is done on a copy
    // of it. The temporary path is quoted, and ";Create=yes" is appended so the new file can be
    // created.
    temporaryString.replace(source->valueStart, source->valueLength,
                            QLatin1Char('"') + temporary + QLatin1Char('"'));
    temporaryString += QStringLiteral(";Create=yes");

    BuildResult result;
    try {
        auto connection = openConnection(temporaryString);
        {
            QSqlDatabase database = connection->database();
            // The temporary file only becomes the database once it is complete: no journal needed.
            exec(database, QStringLiteral("PRAGMA journal_mode=OFF"));
            exec(database, QStringLiteral("PRAGMA synchronous=OFF"));
            // A negative cache_size is in KiB, so this asks for about 200000 KiB of page cache.
            exec(database, QStringLiteral("PRAGMA cache_size=-200000"));
            DatabaseWriter writer(database, tables::Dialect::SQLite);
            QList<RowSink*> sinks{&writer};
            if (alsoTo)
                sinks << alsoTo;
            CountingSink sink(sinks);
            // All the inserts run in a single transaction, which is committed only after fill has
            // finished.
            if (!database.transaction())
                throw Failure(Failure::kDatabase, database.lastError().text());
            fill(database, tables::Dialect::SQLite, false, options, sink, writer, progress);
            if (!database.commit())
                throw Failure(Failure::kDatabase, database.lastError().text());
            // Gathers the query planner's statistics over the complete data after the commit.
            exec(database, QStringLiteral("ANALYZE"));
            result = sink.result;
        }
        connection->close();
    } catch (const std::exception&) {
        QFile::remove(temporary);
        throw;
    }
    if (std::rename(QFile::encodeName(temporary).constData(),
                    QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        QFile::remove(temporary);
        throw Failure(Failure::kFileAccess, QStringLiteral("Cannot replace %1").arg(target.filePath()));
    }
    return result;
}

// PostgreSQL: the old tables are dropped and the new ones filled in one transaction.
BuildResult buildPostgres(const QString& connectionString, const GeneratorOptions& options, RowSink* alsoTo,
                          const std::function<void(const Progress&)>& progress) {
    // The dialect is read from the opened database, so an ODBC connection to PostgreSQL is written
    // in the same way as a native one.
    auto connection = openConnection(connectionString);
    QSqlDatabase database = connection->database();
    const tables::Dialect dialect = tables::dialectOf(database);
    exec(database, QStringLiteral("SET client_min_messages = warning")); // no notice per table dropped
    DatabaseWriter writer(database, dialect);
    QList<RowSink*> sinks{&writer};
    if (alsoTo)
        sinks << alsoTo;
    CountingSink sink(sinks);
    // The transaction is opened before fill. Because dropExisting is true, the drop, create and
    // fill steps are committed together or rolled back together.
    if (!database.transaction())
        throw Failure(Failure::kDatabase, database.lastError().text());
    try {
        fill(database, dialect, true, options, sink, writer, progress);
        if (!database.commit())
            throw Failure(Failure::kDatabase, database.lastError().text());
    } catch (const std::exception&) {
        database.rollback();
        throw;
    }
    // This runs after the commit, so if it fails, the new data is already stored.
    exec(database, QStringLiteral("ANALYZE"));
    return sink.result;
}

} // namespace

BuildResult buildHeadOffice(const QString& connectionString, const GeneratorOptions& options, RowSink* alsoTo,
                            const std::function<void(const Progress&)>& progress) {
    const ado::ProviderFamily family = ado::mapProvider(connectionString, 9).family;
    checkTarget(connectionString, family);
    // Every target except SQLite that passed checkTarget, including ODBC, takes the PostgreSQL
    // path.
    if (family == ado::ProviderFamily::SQLite)
        return buildSqlite(connectionString, options, alsoTo, progress);
    return buildPostgres(connectionString, options, alsoTo, progress);
}

void writeParams(const QString& connectionString, const QList<std::pair<QString, QString>>& params) {
    checkTarget(connectionString, ado::mapProvider(connectionString, 9).family);
    auto connection = openConnection(connectionString);
    QSqlDatabase database = connection->database();
    const tables::Dialect dialect = tables::dialectOf(database);
    if (!database.transaction())
        throw Failure(Failure::kDatabase, database.lastError().text());
    try {
        bool present = false;
        // The table names are compared case-insensitively because PostgreSQL lists unquoted names
        // in lower case.
        for (const QString& table : database.tables())
            present = present || table.compare(QLatin1String("xxPARAM"), Qt::CaseInsensitive) == 0;
        if (!present) {
            const QStringList statements = tables::createTableStatements(dialect);
            // QStringList::filter is case-sensitive by default, so only the statement creating
            // xxPARAM is run from the full schema.
            tables::runStatements(database, statements.filter(QStringLiteral("CREATE TABLE xxPARAM")));
        }
        // All the rows written in this call get the same FileDate and UpdDate.
        const QString now = tables::storedDateText(QDateTime::currentDateTime(), dialect);
        QSqlQuery remove(database), insert(database);
        // Each ID is replaced by a delete followed by an insert. Matching on upper case means that
        // writing "MAXDAYS" removes an existing "MaxDays", while the stored ID keeps the caller's
        // letter case.
        if (!remove.prepare(QStringLiteral("DELETE FROM xxPARAM WHERE upper(ParamID) = ?")) ||
            !insert.prepare(QStringLiteral("INSERT INTO xxPARAM (ParamID, ParamValue, FileDate, UpdDate) "
                                           "VALUES (?, ?, ?, ?)")))
            throw Failure(Failure::kDatabase, remove.lastError().text() + insert.lastError().text());
        // If the list holds the same ID twice, the later pair wins, because each delete runs
        // before its own insert.
        for (const auto& [id, value] : params) {
            remove.bindValue(0, id.toUpper());
            if (!remove.exec())
                throw Failure(Failure::kDatabase, remove.lastError().text());
            insert.bindValue(0, id);
            // Binding a literal empty string stores an empty value as empty text rather than NULL.
            insert.bindValue(1, value.isEmpty() ? QStringLiteral("") : value);
            insert.bindValue(2, now);
            insert.bindValue(3, now);
            if (!insert.exec())
                throw Failure(Failure::kDatabase, insert.lastError().text());
        }
        if (!database.commit())
            throw Failure(Failure::kDatabase, database.lastError().text());
    } catch (const std::exception&) {
        database.rollback();
        throw;
    }
}

} // namespace zrx::datagen
