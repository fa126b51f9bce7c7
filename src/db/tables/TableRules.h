#pragma once

#include <QDate>
#include <QDateTime>
#include <QLatin1String>
#include <QString>
#include <QStringList>

namespace zrx::tables {

// The rules by which the store order summary reads meaning into the head-office tables, in one
// place. Each rule comes twice: as the SQL fragment the reports send (exact texts, blanks included,
// so a report can write kStoreOrdersOnly where it would write the text) and as a predicate on a row
// that says what the fragment selects. The predicates are what the data generator and the tests
// use to work out, row by row, the figures the database must give for the fragments.
//
// 1. Order kinds. MATORDER holds the stores' own orders and head office's delivery orders side by
//    side: an order number beginning with the three characters ZRX is a delivery order, every other
//    order number a store order (ZR0001 and AZRX01 are store orders). The comparison is exact in
//    letter case, as SQLite and PostgreSQL make it.
// 2. Quantity floor. Only rows with Qty greater than 0 count, as order or as delivery.
// 3. Date range. OrderDate (SCDate on MATRPT) >= begin and <= end, both QuotDate literals of days,
//    which carry the time 00:00:00: both days are included, but a row of the end day stamped later
//    than midnight falls outside. The tables keep order and report days at 00:00:00.
// 4. Material link. Order and stock-report rows name their material; they belong to the MATLIST
//    row with the same MatName, compared exactly. Names are taken as unique: a look-up by name uses
//    the first master row found; a name missing from the master has no number, unit or type.
// 5. Stock-report kind. With the parameter ShiftMatRpt "Y" the received quantity counts the MATRPT
//    rows whose SCFlag is not D; otherwise the rows whose SCFlag is D.
// 6. Store scope. Stores of zone XXX are never listed, so no report covers them; the list is sorted
//    by ZoneNo, ListNo, StoreID.

// --- SQL fragments -----------------------------------------------------------------------------

inline constexpr QLatin1String kStoreOrdersOnly(" AND Left(OrderNo,3) <> 'ZRX' ");
inline constexpr QLatin1String kDeliveryOrdersOnly(" AND Left(OrderNo,3) = 'ZRX' ");
inline constexpr QLatin1String kQuantityFloor(" And Qty > 0 ");
inline constexpr QLatin1String kReceivedByShift(" And SCFlag <> 'D' ");   // ShiftMatRpt "Y"
inline constexpr QLatin1String kReceivedByDelivery(" And SCFlag = 'D' "); // any other ShiftMatRpt

// The store list: these three fragments, in this order, give the loading statement of the list.
inline constexpr QLatin1String kStoreListSelect("SELECT StoreID , StoreMgr ,'' FROM STORE");
inline constexpr QLatin1String kStoreListWhere(" where zoneno <> 'XXX' ");
inline constexpr QLatin1String kStoreListOrder(" Order by zoneno , ListNo , storeid");
QString storeListStatement(); // the three joined

// " And SCFlag <> 'D' " when shiftMatRpt is "Y" (the parameter, already in capitals), else
// " And SCFlag = 'D' ".
QLatin1String receivedKindFragment(const QString& shiftMatRpt);

// " And StoreID in ('S01','S02')": the store IDs between apostrophes as they are (a store ID may
// not hold an apostrophe).
QString storeInList(const QStringList& storeIds);

// --- Predicates --------------------------------------------------------------------------------

inline constexpr QLatin1String kDeliveryPrefix("ZRX");
inline constexpr QLatin1String kHiddenZone("XXX");
inline constexpr QLatin1String kDeliveryFlag("D");

enum class OrderKind { StoreOrder, Delivery };

OrderKind orderKind(const QString& orderNo);
inline bool isDeliveryOrder(const QString& orderNo) {
    return orderKind(orderNo) == OrderKind::Delivery;
}

// Whether a quantity counts at all (rule 2). Works for any number type that compares with 0.
template <typename Number> bool quantityCounts(const Number& qty) {
    return qty > Number(0);
}

// Whether a row dated `value` lies in the range of the begin and end days (rule 3).
bool inDateRange(const QDateTime& value, const QDate& begin, const QDate& end);

// Whether a row names the material of a master row (rule 4).
inline bool sameMaterial(const QString& rowMatName, const QString& masterMatName) {
    return rowMatName == masterMatName;
}

// Whether a stock-report row counts as received (rule 5).
bool countsAsReceived(const QString& scFlag, const QString& shiftMatRpt);

// Whether a store of the zone appears in the store list (rule 6).
bool storeListed(const QString& zoneNo);

struct StoreKey {
    QString zoneNo;
    int listNo = 0;
    QString storeId;
};

// The store list's order: ZoneNo, then ListNo, then StoreID (texts compared by character code).
bool storeListedBefore(const StoreKey& a, const StoreKey& b);

} // namespace zrx::tables
