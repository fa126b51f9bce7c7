#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace zrx {

namespace ado {
class Connection;
}

// The fixed key of the password scrambler, shared with the launching menu that saves DBPWD.
inline constexpr const char* kDefaultPasswordKey = "ZX7h11";

// The key with which DBPWD is scrambled: the setting ID_KIT / Security / PasswordKey of the per-user
// settings store, or kDefaultPasswordKey when that is empty. The menu tool reads it here too.
QString passwordKey();

// The symmetric scrambler: each character XOR the key's characters in turn (UTF-16 code units; for
// the ANSI characters of a password that is the ANSI code). Applying it twice with the same key
// gives the text back. An empty key is a failure: logged with the tag "Encrypt", result "".
QString Encrypt(const QString& text, const QString& key);

// Opens the shared head-office connection G().GCNT from the settings the launching menu saved
// (ID_KIT / ADOCntStr and ID_KIT / DBPWD under the application ID), completes the password, opens it
// with retries and recognises the kind of database (G().DBType, G().DateQuote). When no connection
// string is saved or no connection can be made it tells the user why and ends the process
// (ui().endProcess()). Messages and log records show the connection string with its password as ***.
// The command time-out is taken as a number from its text; left out, statements never time out.
bool basADODB_InitGCNT(const std::optional<QString>& applicationId = std::nullopt,
                       const std::optional<QString>& commandTimeout = std::nullopt);

// Creates a new connection in `connection` (an earlier one is let go) with connection time-out 9 s
// and the given command time-out, and opens it; up to four attempts one second apart, each retry
// logged as "Retry count = n". After the fourth failure: one quiet error record tagged
// "ConnectADO:" + the (masked) connection string, and false.
bool ConnectADO(const QString& connectionString, std::shared_ptr<ado::Connection>& connection,
                int commandTimeout = 0);

// Recognises the kind of the given connection (G().GCNT when null) and sets G().DBType and
// G().DateQuote; a kind key given replaces the recognised one.
//   "SQLOLED" -> MS_SQL ', "MSDAORA" -> ORACLE TO_DATE, "MSDASQL" -> PG_SQL ',
//   "MICROSO" -> ACCESS #, "POSTGRE" -> PG_SQL ', any other -> SQL_DB '
void basADODB_SetDBType(const ado::Connection* connection = nullptr, const QString& kindKey = QString());

// The kind key of a provider and connection string: "POSTGRE" when the string mentions PostgreSQL
// at its second character or later, else the first seven characters of the provider in capitals.
QString dbKindKey(const QString& provider, const QString& connectionString);

// Whether a network connection is up; isNetworkAlive() unless a test replaces it (empty = restore).
void setNetworkCheck(std::function<bool()> check);

} // namespace zrx
