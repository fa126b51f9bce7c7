/*
 * Reads named values from table xxPARAM over G().GCNT and copies them into the program-wide
 * globals. getParamValue leaves its statement in G().SQLText and handles its own failures, giving
 * false. InitZRX asks for each parameter in turn and takes the value or a default. It reads
 * CustName and CorpName as defaults, so those and the connection must be set before it runs.
 */
#include "startup/Params.h"

#include "common/Globals.h"
#include "db/Literals.h"
#include "platform/ado/Connection.h"
#include "platform/core/Failure.h"
#include "startup/Logging.h"

namespace zrx {

bool getParamValue(const QString& paramId, QString& value) {
    Globals& g = G();
    bool result = false;
    std::unique_ptr<ado::Recordset> rows;
    try {
        g.SQLText = QStringLiteral("Select * ") + QStringLiteral(" from xxPARAM");
        // PostgreSQL compares text with regard to case; the IDs are compared in capitals there.
        if (g.DBType == QLatin1String("PG_SQL"))
            g.SQLText += QStringLiteral(" WHERE upper(ParamID) = ") + QuotStr(paramId.toUpper());
        else
            g.SQLText += QStringLiteral(" WHERE ParamID = ") + QuotStr(paramId);
        if (!g.GCNT)
            throw Failure(Failure::kObjectMissing,
                          QStringLiteral("Object variable or With block variable not set"));
        // Without a connection the throw above lands in the catch, which logs quietly and gives
        // false.
        rows = g.GCNT->execute(g.SQLText);
        if (!rows->eof()) {
            value = rows->text(QStringLiteral("ParamValue"));
            // A row whose value is empty still overwrites `value` with "" but gives false, so
            // callers fall back to their default.
            result = !value.isEmpty();
        }
        rows->close();
        return result;
    } catch (const std::exception&) {
        WriteErrLogQuiet(QStringLiteral("getParamValue"));
        // rows is null when the failure came before execute returned, so it is closed only if it
        // was opened.
        if (rows)
            rows->close();
        return false;
    }
}

void InitZRX() {
    Globals& g = G();
    try {
        QString v;
        g.StoreID = getParamValue(QStringLiteral("StoreID"), v) ? v : g.CustName;
        v.clear();
        g.InputCustCount = getParamValue(QStringLiteral("InputCustCount"), v) ? v : QStringLiteral("N");
        v.clear();
        g.ShowTableTime = getParamValue(QStringLiteral("ShowTableTime"), v) ? v : QStringLiteral("N");
        v.clear();
        g.SlipRemark = getParamValue(QStringLiteral("SlipRemark"), v) ? v : g.CorpName;
        v.clear();
        // LogoFile has no default: when the parameter is missing it keeps its earlier value. The
        // stored name is appended to dataFolder() with no separator added.
        if (getParamValue(QStringLiteral("LogoFile"), v))
            g.LogoFile = g.dataFolder() + v;
        v.clear();
        // The last three flags are upper-cased, so "y" becomes "Y". The first four values are kept
        // exactly as stored.
        g.ProdAPP = getParamValue(QStringLiteral("ProdAPP"), v) ? v.toUpper() : QStringLiteral("N");
        v.clear();
        g.PrintRptSum = getParamValue(QStringLiteral("PrintRptSum"), v) ? v.toUpper() : QStringLiteral("N");
        v.clear();
        g.UseNatecCard = getParamValue(QStringLiteral("UseNatecCard"), v) ? v.toUpper() : QStringLiteral("N");
    } catch (const std::exception&) {
        WriteErrLog(QStringLiteral("InitZRX"));
    }
}

} // namespace zrx
