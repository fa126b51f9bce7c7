#pragma once

#include "common/Quantity.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace zrx::datagen {

// One row of each head-office table, as the generator makes it.
struct StoreRow {
    QString storeId, storeName, storeMgr, zoneNo;
    int listNo = 0;
    QString tel, address;
    QDateTime fileDate, updDate;
};

struct MaterialRow {
    QString matNo, matName, matUnit, matType, matSpec;
    Quantity matPrice;
    QDateTime fileDate, updDate;
};

struct OrderRow {
    QString storeId;
    QDate orderDate;
    QString orderNo;
    QString matNo; // empty (NULL) for a material missing from the master
    QString matName;
    Quantity qty;
    std::optional<Quantity> sQty; // delivered against a store order row
    QDate sendDate;               // null when nothing was delivered
    Quantity matPrice;
    QString remark;
    QDateTime fileDate, updDate;
};

struct StockRow {
    QString storeId;
    QDate scDate;
    QString scFlag;
    QString matName;
    Quantity inQty;
    QDate bbDate;
    Quantity bbQty, sInQty, sOutQty, scrapQty, saleQty, soQty, adjustQty, scQty;
    QString remark;
    QDateTime fileDate, updDate;
};

struct ParamRow {
    QString paramId, paramValue;
    QDateTime fileDate, updDate;
};

// Where generated rows go: a database writer, or a list kept by a test.
class RowSink {
public:
    virtual ~RowSink() = default;
    virtual void addStore(const StoreRow& row) = 0;
    virtual void addMaterial(const MaterialRow& row) = 0;
    virtual void addOrder(const OrderRow& row) = 0;
    virtual void addStock(const StockRow& row) = 0;
    virtual void addParam(const ParamRow& row) = 0;
};

// Sends every row to several sinks in turn.
class TeeSink : public RowSink {
public:
    explicit TeeSink(QList<RowSink*> sinks) : sinks_(std::move(sinks)) {}
    void addStore(const StoreRow& row) override;
    void addMaterial(const MaterialRow& row) override;
    void addOrder(const OrderRow& row) override;
    void addStock(const StockRow& row) override;
    void addParam(const ParamRow& row) override;

private:
    QList<RowSink*> sinks_;
};

// Keeps every row in memory (for tests and small sizes).
struct RowList : RowSink {
    QList<StoreRow> stores;
    QList<MaterialRow> materials;
    QList<OrderRow> orders;
    QList<StockRow> stock;
    QList<ParamRow> params;
    void addStore(const StoreRow& row) override { stores << row; }
    void addMaterial(const MaterialRow& row) override { materials << row; }
    void addOrder(const OrderRow& row) override { orders << row; }
    void addStock(const StockRow& row) override { stock << row; }
    void addParam(const ParamRow& row) override { params << row; }
};

// The size and shape of a generated database.
struct DataSize {
    int stores = 0;
    int materials = 0; // up to 7,000 (the catalogue the names are made from holds about 7,350)
    int days = 0;
    qint64 orderRows = 0; // MATORDER rows: store orders and head-office deliveries together
    qint64 stockRows = 0; // MATRPT rows

    static DataSize demo();  // 20 stores, 300 materials, 90 days
    static DataSize bench(); // 50 stores, 5,000 materials, 365 days, 2,000,000 + 1,000,000 rows
    // "demo" or "bench" (any letter case); nullopt for another name.
    static std::optional<DataSize> named(const QString& name);
};

struct GeneratorOptions {
    DataSize size = DataSize::demo();
    quint64 seed = 711;
    QDate endDate; // the last day with data; the first is endDate - days + 1
    // xxPARAM rows: the standard set, with these values put over it (an ID given in another letter
    // case replaces the standard row of that ID).
    QList<std::pair<QString, QString>> params;
    bool standardParams = true;
};

// The standard parameters of a generated head office, in the order they are written.
QList<std::pair<QString, QString>> standardParams();

// The parameter rows of the options: the standard set (when asked) with the given values over it.
QList<std::pair<QString, QString>> paramValues(const GeneratorOptions& options);

// What the generator has made so far, for progress reports.
struct Progress {
    qint64 orderRows = 0, stockRows = 0;
    qint64 orderTotal = 0, stockTotal = 0;
};

// Generates a head-office database's rows into the sink: the stores (a few in zone XXX), the
// material master (Chinese names, units and types; some names with an apostrophe; a few master rows
// sharing a name), then day by day and store by store the store orders, head office's delivery
// orders (numbers beginning with ZRX) and the stock-report rows (SCFlag D for received deliveries,
// other flags for the stores' own purchases and adjustments), then the xxPARAM rows. Quantities
// carry decimals where the unit allows; a few order rows have zero or negative quantities, and a few
// name materials missing from the master. The same options always give the same rows. The row
// counts of the size are met exactly. `progress` is called now and then (may be empty).
void generate(const GeneratorOptions& options, RowSink& sink,
              const std::function<void(const Progress&)>& progress = {});

} // namespace zrx::datagen
