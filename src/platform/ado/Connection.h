#pragma once

#include "platform/ado/Provider.h"
#include "platform/ado/Recordset.h"

#include <QSqlDatabase>
#include <QString>
#include <memory>

namespace zrx::ado {

// One database connection opened from an ADO connection string (see Provider.h for the providers).
// Each Connection owns a Qt SQL connection with a name of its own, released when the Connection and
// the last of its record sets are gone.
//
//   Connection cn;
//   cn.setConnectionString(QStringLiteral("Provider=SQLite;Data Source=/data/hq.db"));
//   cn.setConnectionTimeout(9);
//   cn.open();                                   // throws zrx::Failure
//   auto rs = cn.execute(QStringLiteral("Select * from STORE"));
//   for (; !rs->eof(); rs->moveNext()) ... rs->text(QStringLiteral("StoreID")) ...
//
// On SQLite the statements of the program run unchanged: Left(text, n) is served by a function of
// our own (LEFT is a keyword there), names are matched without regard to case, and dates kept as
// "YYYY/MM/DD hh:mm:ss" text compare with the literals of QuotDate.
class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void setConnectionString(const QString& text);
    QString connectionString() const;
    // Seconds to wait for the server when opening (default 15; 0 = no limit).
    void setConnectionTimeout(int seconds);
    int connectionTimeout() const;
    // Seconds a statement may run (default 30; 0 = no limit).
    void setCommandTimeout(int seconds);
    int commandTimeout() const;

    // Opens the connection. Throws zrx::Failure with the driver's number (Failure::kDatabase when it
    // has none) and description; the description never shows the password.
    void open();
    bool isOpen() const;
    void close();

    // The provider the connection string names ("MSDASQL" when it names none), as written.
    QString provider() const;
    ProviderFamily family() const;

    // Runs a statement. A statement that yields rows gives a record set on its first row; any other
    // gives an empty (eof) record set. Throws zrx::Failure on failure.
    std::unique_ptr<Recordset> execute(const QString& sql);

    // The Qt SQL connection behind this one (open), for bulk work such as prepared inserts inside a
    // transaction. Statements run on it directly get none of the dialect adaptation of execute().
    QSqlDatabase database() const;

    // The statement as it is handed to the driver (the SQLite adaptation applied).
    QString adaptedSql(const QString& sql) const;

private:
    friend class Command;
    std::shared_ptr<ConnectionState> state_;
    QString connectionString_;
    int connectionTimeout_ = 15;
    int commandTimeout_ = 30;
};

// A statement with one "?" text parameter, run on an open connection.
//
//   Command cmd;
//   cmd.setActiveConnection(cn);
//   cmd.setCommandText(QStringLiteral("Select Msg from Msg where MsgID = ?"));
//   auto rs = cmd.execute(QStringLiteral("ProgStopRun"));
class Command {
public:
    void setActiveConnection(const std::shared_ptr<Connection>& connection);
    void setCommandText(const QString& sql);
    QString commandText() const { return commandText_; }
    // Seconds the statement may run (default: the connection's command time-out; 0 = no limit).
    void setCommandTimeout(int seconds);

    // Runs the statement with the value bound to its "?" as text. Throws zrx::Failure.
    std::unique_ptr<Recordset> execute(const QString& parameterValue);

private:
    std::shared_ptr<Connection> connection_;
    QString commandText_;
    int commandTimeout_ = -1;
};

// Rewrites a statement for SQLite: every call Left( outside string literals and quoted names becomes
// a call of the registered function that does the same.
QString adaptSqlForSqlite(const QString& sql);

} // namespace zrx::ado
