/*
 * Opens the shared head-office connection and records what kind of database it is.
 * basADODB_InitGCNT reads the application ID, connection string and scrambled password from the
 * settings store, unscrambles the password with passwordKey(), adds it to the string when the
 * string has none, and opens it through ConnectADO's retry loop. On success basADODB_SetDBType
 * fills G().DBType and G().DateQuote for the SQL text built later; on failure the user is told why
 * and the process ends. Each routine catches its own exceptions and writes them to the error log.
 */
#include "db/Connect.h"

#include "common/Globals.h"
#include "common/Helpers.h"
#include "platform/ado/Connection.h"
#include "platform/ado/ConnectionString.h"
#include "platform/ado/Network.h"
#include "platform/core/Failure.h"
#include "platform/core/SettingsStore.h"
#include "platform/core/Ui.h"
#include "startup/Logging.h"

namespace zrx {

namespace {

// Every connection opened here waits at most this long for the server.
constexpr int kConnectionTimeoutSeconds = 9;
// Counts retries after the first attempt, so a connection gets four attempts in all.
constexpr int kMaxRetries = 3;

// Empty by default, in which case networkAlive asks isNetworkAlive.
std::function<bool()>& networkCheck() {
    static std::function<bool()> check;
    return check;
}

bool networkAlive() {
    if (networkCheck())
        return networkCheck()();
    return isNetworkAlive();
}

// The leading number of a text, as Val reads it: "15s" is 15, "" and "abc" are 0.
int leadingNumber(const QString& text) {
    // Example: "  -15s" keeps "-15" and gives -15; a lone sign gives 0 because toInt fails on it.
    const QString t = text.trimmed();
    qsizetype end = 0;
    if (end < t.size() && (t[end] == QLatin1Char('-') || t[end] == QLatin1Char('+')))
        ++end;
    while (end < t.size() && t[end].isDigit())
        ++end;
    return t.left(end).toInt();
}

// A kind key, the DBType name it maps to, and the quote used around date literals.
struct DbKind {
    const char* key;
    const char* dbType;
    const char* dateQuote;
};

// The kinds table; the last row takes every key that is in no other row.
constexpr DbKind kKinds[] = {
    {"SQLOLED", "MS_SQL", "'"}, {"MSDAORA", "ORACLE", "TO_DATE"}, {"MSDASQL", "PG_SQL", "'"},
    {"MICROSO", "ACCESS", "#"}, {"POSTGRE", "PG_SQL", "'"},       {"", "SQL_DB", "'"},
};

} // namespace

void setNetworkCheck(std::function<bool()> check) {
    networkCheck() = std::move(check);
}

QString passwordKey() {
    const QString key =
        GetSetting(QStringLiteral("ID_KIT"), QStringLiteral("Security"), QStringLiteral("PasswordKey"));
    return key.isEmpty() ? QString::fromLatin1(kDefaultPasswordKey) : key;
}

QString Encrypt(const QString& text, const QString& key) {
    try {
        // An empty key would make the modulo below divide by zero; the throw is caught below,
        // logged, and "" is returned.
        if (key.isEmpty())
            throw Failure(Failure::kInvalidCall, QStringLiteral("Invalid procedure call or argument"));
        QString result = text;
        qsizetype k = 0;
        for (qsizetype i = 0; i < result.size(); ++i) {
            // The key repeats: with a three-character key the fourth character of the text uses
            // the key's first character again.
            result[i] = QChar(char16_t(result[i].unicode() ^ key[k].unicode()));
            k = (k + 1) % key.size();
        }
        return result;
    } catch (const std::exception&) {
        WriteErrLog(QStringLiteral("Encrypt"));
        return QString();
    }
}

QString dbKindKey(const QString& provider, const QString& connectionString) {
    // The search starts at index 1, so "PostgreSQL" at the very start is not found; a match wins
    // over whatever the provider says.
    if (connectionString.indexOf(QLatin1String("PostgreSQL"), 1, Qt::CaseInsensitive) >= 1)
        return QStringLiteral("POSTGRE");
    return provider.left(7).toUpper();
}

void basADODB_SetDBType(const ado::Connection* connection, const QString& kindKey) {
    Globals& g = G();
    try {
        const ado::Connection* cn = connection ? connection : g.GCNT.get();
        if (!cn)
            throw Failure(Failure::kObjectMissing,
                          QStringLiteral("Object variable or With block variable not set"));
        QString key = dbKindKey(cn->provider(), cn->connectionString());
        if (!kindKey.isEmpty())
            key = kindKey;
        // The catch-all last row is the default, so a key that matches no row still gets SQL_DB
        // with a plain quote.
        const DbKind* kind = &kKinds[std::size(kKinds) - 1];
        for (const DbKind& row : kKinds) {
            if (key == QLatin1String(row.key)) {
                kind = &row;
                break;
            }
        }
        // On a caught failure these two globals keep their earlier values.
        g.DBType = QLatin1String(kind->dbType);
        g.DateQuote = QLatin1String(kind->dateQuote);
    } catch (const std::exception&) {
        WriteErrLog(QStringLiteral("basADODB_SetDBType"));
    }
}

bool ConnectADO(const QString& connectionString, std::shared_ptr<ado::Connection>& connection,
                int commandTimeout) {
    int retries = 0;
    for (;;) {
        bool failed = false;
        try {
            // A fresh connection object for every attempt; assigning it lets go of the previous
            // one.
            connection = std::make_shared<ado::Connection>();
            connection->setConnectionString(connectionString);
            connection->setConnectionTimeout(kConnectionTimeoutSeconds);
            connection->setCommandTimeout(commandTimeout);
            connection->open();
            return true;
        } catch (const std::exception&) {
            // Attempts 1 to 3 fail with retries 0 to 2 and each wait a second; attempt 4 fails
            // with retries at 3 and ends the loop with false.
            if (retries >= kMaxRetries) {
                WriteErrLogQuiet(QStringLiteral("ConnectADO:") + ado::maskPassword(connectionString));
                return false;
            }
            failed = true;
        }
        if (failed) {
            ++retries;
            WriteLog(QStringLiteral("Retry count = ") + QString::number(retries));
            Wait(1);
        }
    }
}

bool basADODB_InitGCNT(const std::optional<QString>& applicationId,
                       const std::optional<QString>& commandTimeout) {
    Globals& g = G();
    try {
        // An application ID passed in overrides the SYS / ID / APID setting.
        g.APID = applicationId
                     ? *applicationId
                     : GetSetting(QStringLiteral("SYS"), QStringLiteral("ID"), QStringLiteral("APID"));
        g.GCNTStr = GetSetting(QStringLiteral("ID_KIT"), QStringLiteral("ADOCntStr"), g.APID);
        // Scrambling the stored DBPWD again with the same key gives back the plain password.
        g.DBPassword =
            Encrypt(GetSetting(QStringLiteral("ID_KIT"), QStringLiteral("DBPWD"), g.APID), passwordKey());

        if (g.GCNTStr.isEmpty()) {
            g.ErrMsg = QStringLiteral("未設定連線字串!") + QStringLiteral("\r\n") +
                       QStringLiteral("請系統管理人員檢查主選單系統設定");
            ui().messageBox(g.ErrMsg, MsgIcon::Stop, MsgButtons::Ok, g.appTitle);
            ui().endProcess();
            return false;
        }

        // The check is a case-insensitive substring test, so a Jet string already holding
        // "Database Password=" counts as complete; a string mentioning ".Jet." from its second
        // character on gets the Jet password property.
        if (!g.GCNTStr.contains(QLatin1String("Password="), Qt::CaseInsensitive)) {
            if (g.GCNTStr.indexOf(QLatin1String(".Jet."), 1, Qt::CaseInsensitive) >= 1)
                g.GCNTStr +=
                    QStringLiteral(";Jet OLEDB:Database Password=") + g.DBPassword + QStringLiteral(";");
            else
                g.GCNTStr += QStringLiteral(";Password=") + g.DBPassword + QStringLiteral(";");
        }

        // Example: "30s" gives 30; when no time-out is passed it is 0.
        const int timeout = commandTimeout ? leadingNumber(*commandTimeout) : 0;
        if (ConnectADO(g.GCNTStr, g.GCNT, timeout)) {
            // Null makes the kind be read from G().GCNT, just opened.
            basADODB_SetDBType(nullptr);
            return true;
        }

        // With the network up the server is at fault, and the masked connection string is shown;
        // with it down the confirmation box reports the cause with "N" as default answer.
        if (networkAlive()) {
            // The password never reaches the screen: the connection string is shown with it as ***.
            g.ErrMsg = QStringLiteral("連線失敗!") + QStringLiteral("\r\n") + ado::maskPassword(g.GCNTStr) +
                       QStringLiteral("\r\n");
            ui().messageBox(g.ErrMsg, MsgIcon::Stop, MsgButtons::Ok, g.appTitle);
        } else {
            g.ErrMsg = QStringLiteral("連線失敗!") + QStringLiteral("\r\n") +
                       QStringLiteral("[原因]網路已斷線, 請檢查集線器/路由器!!");
            SureBoxRequest request;
            request.message = g.ErrMsg;
            request.title = QString();
            request.defaultAnswer = QStringLiteral("N");
            request.okCaption = QStringLiteral("確定");
            request.cancelCaption = QStringLiteral("取消");
            ui().sureBox(request);
        }
        // Both failure branches end the process before returning false.
        ui().endProcess();
        return false;
    } catch (const std::exception&) {
        WriteErrLog(QStringLiteral("basADODB_InitGCNT"));
        return false;
    }
}

} // namespace zrx
