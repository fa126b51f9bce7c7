/*
 * Implements the row predicates and the joined SQL texts of the table rules. Each predicate
 * mirrors one fragment, so the generator and the tests can compute, row by row, what the database
 * returns for that fragment.
 */
#include "db/tables/TableRules.h"

#include <tuple>

namespace zrx::tables {

QLatin1String receivedKindFragment(const QString& shiftMatRpt) {
    return shiftMatRpt == QLatin1String("Y") ? kReceivedByShift : kReceivedByDelivery;
}

QString storeListStatement() {
    return QString(kStoreListSelect) + kStoreListWhere + kStoreListOrder;
}

QString storeInList(const QStringList& storeIds) {
    // Joins the IDs between apostrophes: {"S01","S02"} gives " And StoreID in ('S01','S02')", and
    // an empty list gives " And StoreID in ('')".
    return QStringLiteral(" And StoreID in ('") + storeIds.join(QStringLiteral("','")) + QStringLiteral("')");
}

OrderKind orderKind(const QString& orderNo) {
    return orderNo.startsWith(kDeliveryPrefix, Qt::CaseSensitive) ? OrderKind::Delivery
                                                                  : OrderKind::StoreOrder;
}

bool inDateRange(const QDateTime& value, const QDate& begin, const QDate& end) {
    // The end bound is midnight of the end day, matching the QuotDate day literal, so an end-day
    // row stamped 08:00 falls outside.
    return value >= begin.startOfDay() && value <= end.startOfDay();
}

bool countsAsReceived(const QString& scFlag, const QString& shiftMatRpt) {
    const bool delivery = scFlag == kDeliveryFlag;
    // With "Y" every flag but D counts, as kReceivedByShift selects; with any other value only D
    // counts, as kReceivedByDelivery selects.
    return shiftMatRpt == QLatin1String("Y") ? !delivery : delivery;
}

bool storeListed(const QString& zoneNo) {
    return zoneNo != kHiddenZone;
}

bool storeListedBefore(const StoreKey& a, const StoreKey& b) {
    return std::tie(a.zoneNo, a.listNo, a.storeId) < std::tie(b.zoneNo, b.listNo, b.storeId);
}

} // namespace zrx::tables
