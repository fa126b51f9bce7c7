/*
 * Writes generated rows into the five head-office tables. Each add method turns a row into a list
 * of values in the table's column order and passes it to write. On SQLite, write binds every value
 * as text to an insert statement prepared on first use and runs it straight away. On PostgreSQL,
 * it collects rows as literal "(...)" groups and sends one multi-row INSERT when rowsPerInsert
 * rows are waiting. Dates become dialect-specific text, and flush() must be called after the last
 * row to send the remaining groups.
 */
#include "DatabaseWriter.h"

#include "platform/core/Failure.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <sqlite3.h>

namespace zrx::datagen {

// The order of `columns` must match the order of the values built by the matching add method.
struct DatabaseWriter::Table {
    QString name;
    QStringList columns;
    sqlite3_stmt* insert = nullptr; // SQLite: the prepared single-row insert
    QString pending;                // PostgreSQL: the rows waiting, as "(...),(...)"
    int pendingRows = 0;
};

namespace {

// An empty text is stored as NULL; textValue below is used where NULL is not allowed.
QVariant textOrNull(const QString& text) {
    return text.isEmpty() ? QVariant() : QVariant(text);
}
// A text that is never NULL, even when empty.
QVariant textValue(const QString& text) {
    return text.isEmpty() ? QVariant(QStringLiteral("")) : QVariant(text);
}
// A quantity is passed as its text, and the column type converts it.
QVariant number(const Quantity& quantity) {
    return quantity.toText();
}

// A value as a PostgreSQL literal: NULL, or the text between apostrophes (standard strings: only the
// apostrophe needs doubling). Numbers and timestamps are taken from their text by the column type.
void appendLiteral(QString& sql, const QVariant& value) {
    if (value.isNull()) {
        sql += QLatin1String("NULL");
        return;
    }
    sql += QLatin1Char('\'');
    sql += value.toString().replace(QLatin1Char('\''), QLatin1String("''"));
    sql += QLatin1Char('\'');
}

[[noreturn]] void fail(const QSqlError& error, const QString& table) {
    throw Failure(Failure::kDatabase, QStringLiteral("Writing table %1 failed: %2").arg(table, error.text()));
}

} // namespace

// rowsPerInsert is raised to at least 1, so a zero or negative value sends each PostgreSQL row in
// its own INSERT.
DatabaseWriter::DatabaseWriter(QSqlDatabase database, tables::Dialect dialect, int rowsPerInsert)
    : database_(std::move(database)), dialect_(dialect), rowsPerInsert_(std::max(1, rowsPerInsert)) {
    // The column lists are split on bare commas, so they must not contain spaces.
    auto table = [this](const QString& name, const QString& columns) {
        auto result = std::make_unique<Table>();
        result->name = name;
        result->columns = columns.split(QLatin1Char(','));
        return result;
    };
    stores_ = table(QStringLiteral("STORE"),
                    QStringLiteral("StoreID,StoreName,StoreMgr,ZoneNo,ListNo,Tel,Address,FileDate,UpdDate"));
    materials_ = table(QStringLiteral("MATLIST"),
                       QStringLiteral("MatNo,MatName,MatUnit,MatType,MatSpec,MatPrice,FileDate,UpdDate"));
    orders_ =
        table(QStringLiteral("MATORDER"), QStringLiteral("StoreID,OrderDate,OrderNo,MatNo,MatName,Qty,SQty,"
                                                         "SendDate,MatPrice,Remark,FileDate,UpdDate"));
    stock_ = table(
        QStringLiteral("MATRPT"),
        QStringLiteral("StoreID,SCDate,SCFlag,MatName,InQty,BBDate,BBQty,SInQty,SOutQty,ScrapQty,SaleQty,"
                       "SOQty,AdjustQty,SCQty,Remark,FileDate,UpdDate"));
    params_ = table(QStringLiteral("xxPARAM"), QStringLiteral("ParamID,ParamValue,FileDate,UpdDate"));
}

// Finalizing covers every table, including those that never got a statement; sqlite3_finalize on a
// null pointer does nothing.
DatabaseWriter::~DatabaseWriter() {
    for (Table* table : {stores_.get(), materials_.get(), orders_.get(), stock_.get(), params_.get()})
        sqlite3_finalize(table->insert);
}

// An invalid day is stored as NULL; a valid day is stored as the text of its midnight.
QVariant DatabaseWriter::date(const QDate& day) const {
    return day.isValid() ? QVariant(tables::storedDateText(day.startOfDay(), dialect_)) : QVariant();
}

QVariant DatabaseWriter::stamp(const QDateTime& value) const {
    return value.isValid() ? QVariant(tables::storedDateText(value, dialect_)) : QVariant();
}

void DatabaseWriter::addStore(const StoreRow& r) {
    write(*stores_,
          {r.storeId, textOrNull(r.storeName), textOrNull(r.storeMgr), r.zoneNo, QString::number(r.listNo),
           textOrNull(r.tel), textOrNull(r.address), stamp(r.fileDate), stamp(r.updDate)});
}

void DatabaseWriter::addMaterial(const MaterialRow& r) {
    write(*materials_, {r.matNo, r.matName, textOrNull(r.matUnit), textOrNull(r.matType),
                        textOrNull(r.matSpec), number(r.matPrice), stamp(r.fileDate), stamp(r.updDate)});
}

void DatabaseWriter::addOrder(const OrderRow& r) {
    // An absent sQty is stored as NULL rather than zero.
    write(*orders_, {r.storeId, date(r.orderDate), r.orderNo, textOrNull(r.matNo), r.matName, number(r.qty),
                     r.sQty ? number(*r.sQty) : QVariant(), date(r.sendDate), number(r.matPrice),
                     textOrNull(r.remark), stamp(r.fileDate), stamp(r.updDate)});
}

void DatabaseWriter::addStock(const StockRow& r) {
    write(*stock_,
          {r.storeId, date(r.scDate), r.scFlag, r.matName, number(r.inQty), date(r.bbDate), number(r.bbQty),
           number(r.sInQty), number(r.sOutQty), number(r.scrapQty), number(r.saleQty), number(r.soQty),
           number(r.adjustQty), number(r.scQty), textOrNull(r.remark), stamp(r.fileDate), stamp(r.updDate)});
}

void DatabaseWriter::addParam(const ParamRow& r) {
    write(*params_, {r.paramId, textValue(r.paramValue), stamp(r.fileDate), stamp(r.updDate)});
}

void DatabaseWriter::write(Table& table, QList<QVariant>&& values) {
    if (dialect_ == tables::Dialect::SQLite) {
        // Straight through the SQLite library: Qt's binding costs more than the insert itself.
        if (!sqliteHandle_) {
            // The driver handle is used only if its type name is exactly "sqlite3*". The handle is
            // cached, so this lookup runs once per writer.
            const QVariant driverHandle = database_.driver()->handle();
            if (driverHandle.isValid() && qstrcmp(driverHandle.typeName(), "sqlite3*") == 0)
                sqliteHandle_ = *static_cast<sqlite3* const*>(driverHandle.constData());
            if (!sqliteHandle_)
                throw Failure(Failure::kDatabase,
                              QStringLiteral("The SQLite driver gave no database handle"));
        }
        sqlite3* handle = static_cast<sqlite3*>(sqliteHandle_);
        // Any SQLite result other than the one expected throws, using the library's current error
        // message for the connection.
        auto check = [&](int code, int expected) {
            if (code != expected)
                throw Failure(Failure::kDatabase,
                              QStringLiteral("Writing table %1 failed: %2")
                                  .arg(table.name, QString::fromUtf8(sqlite3_errmsg(handle))));
        };
        if (!table.insert) {
            // Prepared on first use: the tables may be made after the writer.
            const QStringList marks(table.columns.size(), QStringLiteral("?"));
            const QByteArray sql =
                QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(table.name, table.columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))
                    .toUtf8();
            check(sqlite3_prepare_v2(handle, sql.constData(), int(sql.size()), &table.insert, nullptr),
                  SQLITE_OK);
        }
        // SQLite parameters are numbered from 1. SQLITE_TRANSIENT makes SQLite copy the bytes,
        // because `utf8` is destroyed at the end of each iteration.
        for (int i = 0; i < int(values.size()); ++i) {
            if (values[i].isNull()) {
                check(sqlite3_bind_null(table.insert, i + 1), SQLITE_OK);
                continue;
            }
            const QByteArray utf8 = values[i].toString().toUtf8();
            check(
                sqlite3_bind_text(table.insert, i + 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT),
                SQLITE_OK);
        }
        // The statement is reset before the result is checked, so it can be used again even after
        // a failed step.
        const int stepped = sqlite3_step(table.insert);
        sqlite3_reset(table.insert);
        check(stepped, SQLITE_DONE);
        return;
    }
    // The first row opens with "(" and later rows with ",(", which builds "(a,b),(c,d)".
    table.pending += table.pendingRows ? QLatin1String(",(") : QLatin1String("(");
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i)
            table.pending += QLatin1Char(',');
        appendLiteral(table.pending, values[i]);
    }
    table.pending += QLatin1Char(')');
    if (++table.pendingRows >= rowsPerInsert_)
        flush(table);
}

// Does nothing when no rows are waiting, which is always the case on SQLite. The batch is cleared
// before it runs, so a failed INSERT discards those rows instead of sending them again.
void DatabaseWriter::flush(Table& table) {
    if (!table.pendingRows)
        return;
    QSqlQuery query(database_);
    const QString sql =
        QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(table.name, table.columns.join(QLatin1Char(','))) +
        table.pending;
    table.pending.clear();
    table.pendingRows = 0;
    if (!query.exec(sql))
        fail(query.lastError(), table.name);
}

// Sends whatever each table still holds; the builders call it once, after generation has finished.
void DatabaseWriter::flush() {
    for (Table* table : {stores_.get(), materials_.get(), orders_.get(), stock_.get(), params_.get()})
        flush(*table);
}

} // namespace zrx::datagen
