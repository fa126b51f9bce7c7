#pragma once

#include <QString>

namespace zrx::ado {

// The families of providers a connection string can name, and how each reaches a database here.
enum class ProviderFamily {
    SQLite,     // Provider=SQLite;Data Source=FILE: the embedded default (QSQLITE). The file must exist;
                // "Create=Yes" in the string lets open() make a new, empty one (for the data generator).
    PostgreSQL, // any string that mentions PostgreSQL outside the ODBC bridge: native (QPSQL)
    Odbc,       // Provider=MSDASQL (or no provider): DSN= or Driver={...}, passed on to unixODBC
    SqlServer,  // SQLOLEDB, SQLNCLI*, MSOLEDBSQL: unixODBC with the FreeTDS driver
    Oracle,     // MSDAORA, OraOLEDB*: unixODBC with the Oracle driver the string names
    Jet,        // Microsoft.Jet.*, Microsoft.ACE.*: recognised, cannot be opened here
    Unknown     // a provider this layer does not know: opening fails
};

// What opening a connection string needs of Qt SQL.
struct DriverSettings {
    ProviderFamily family = ProviderFamily::Unknown;
    QString provider;       // the provider as the string names it ("MSDASQL" when it names none)
    QString qtDriver;       // "QSQLITE", "QPSQL", "QODBC"; empty for Jet and unknown providers
    QString databaseName;   // file (SQLite), database (PostgreSQL) or the ODBC connection text
    QString hostName;       // PostgreSQL only
    int port = -1;          // PostgreSQL only; -1 = the driver's default
    QString userName;       // PostgreSQL only (ODBC keeps it inside databaseName)
    QString password;       // PostgreSQL only (ODBC keeps it inside databaseName)
    QString connectOptions; // the driver's own options, connection time-out included
};

// Maps an ADO connection string onto a Qt driver. The connection time-out (seconds, 0 = none) goes
// into each driver's own setting: connect_timeout for PostgreSQL, SQL_ATTR_LOGIN_TIMEOUT for ODBC,
// the busy time-out for SQLite. Never fails: Jet and unknown providers come back with an empty
// qtDriver, and Connection::open() refuses them with a clear message.
DriverSettings mapProvider(const QString& connectionString, int connectionTimeoutSeconds);

} // namespace zrx::ado
