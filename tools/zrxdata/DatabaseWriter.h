#pragma once

#include "HeadOfficeData.h"

#include "db/tables/Schema.h"

#include <QSqlDatabase>
#include <QVariant>
#include <memory>

namespace zrx::datagen {

// Writes generated rows into the head-office tables of an open connection, fast: on SQLite one
// prepared insert per table, on PostgreSQL inserts of many rows at once. The caller opens the
// transaction and commits it; call flush() before committing. Throws zrx::Failure with the
// database's message when a row cannot be written.
class DatabaseWriter : public RowSink {
public:
    DatabaseWriter(QSqlDatabase database, tables::Dialect dialect, int rowsPerInsert = 1000);
    ~DatabaseWriter() override;

    void addStore(const StoreRow& row) override;
    void addMaterial(const MaterialRow& row) override;
    void addOrder(const OrderRow& row) override;
    void addStock(const StockRow& row) override;
    void addParam(const ParamRow& row) override;

    // Writes the rows still waiting (PostgreSQL).
    void flush();

private:
    struct Table;
    void write(Table& table, QList<QVariant>&& values);
    void flush(Table& table);
    QVariant date(const QDate& day) const;
    QVariant stamp(const QDateTime& value) const;

    QSqlDatabase database_;
    tables::Dialect dialect_;
    int rowsPerInsert_;
    void* sqliteHandle_ = nullptr; // the SQLite connection behind database_, once looked up
    std::unique_ptr<Table> stores_, materials_, orders_, stock_, params_;
};

} // namespace zrx::datagen
