/*
 * Translates an ADO connection string into the Qt SQL driver, database name, host, credentials and
 * options needed to open it. mapProvider picks a family from the Provider value. For SQLite and
 * PostgreSQL it copies single values out; for the ODBC families it builds an ODBC connection text
 * through addOdbc, which braces values that ODBC would otherwise split. Every lookup goes through
 * connectionStringValue, so names match without regard to case and the last occurrence of a name
 * wins.
 */
#include "platform/ado/Provider.h"

#include "platform/ado/ConnectionString.h"

#include <QStringList>

namespace zrx::ado {

namespace {

// Tries the names in order and returns the first non-empty value, so a name that is given but left
// empty falls through to the next; "" when all are empty.
QString firstValue(const QString& text, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        const QString value = connectionStringValue(text, QLatin1String(name));
        if (!value.isEmpty())
            return value;
    }
    return QString();
}

// An ODBC attribute value, braced when it holds a character that would end or split it.
QString odbcValue(const QString& value) {
    // Example: "a;b" becomes "{a;b}" and "x}y" becomes "{x}}y}". A value without these characters
    // or edge blanks passes unchanged.
    if (value.contains(QLatin1Char(';')) || value.contains(QLatin1Char('{')) ||
        value.contains(QLatin1Char('}')) || value.startsWith(QLatin1Char(' ')) ||
        value.endsWith(QLatin1Char(' '))) {
        QString escaped = value;
        escaped.replace(QStringLiteral("}"), QStringLiteral("}}"));
        return QLatin1Char('{') + escaped + QLatin1Char('}');
    }
    return value;
}

// Driver names are always braced: they often hold blanks.
void addOdbc(QStringList& out, const QString& name, const QString& value) {
    // Only the name DRIVER, in any letter case, takes this path; every other name goes through
    // odbcValue.
    if (name.compare(QLatin1String("DRIVER"), Qt::CaseInsensitive) == 0) {
        QString escaped = value;
        escaped.replace(QStringLiteral("}"), QStringLiteral("}}"));
        out.append(name + QStringLiteral("={") + escaped + QLatin1Char('}'));
        return;
    }
    out.append(name + QLatin1Char('=') + odbcValue(value));
}

// The ADO names that the ODBC bridge translates; the rest is passed on as written.
QString odbcName(const QString& adoName) {
    // Names are compared after simplifying and lowering, so "User  ID" also maps to UID.
    const QString lower = adoName.simplified().toLower();
    if (lower == QLatin1String("user id"))
        return QStringLiteral("UID");
    if (lower == QLatin1String("password"))
        return QStringLiteral("PWD");
    if (lower == QLatin1String("data source"))
        return QStringLiteral("DSN");
    if (lower == QLatin1String("initial catalog"))
        return QStringLiteral("DATABASE");
    return adoName;
}

bool isAdoOnlyName(const QString& name) {
    const QString lower = name.simplified().toLower();
    return lower == QLatin1String("provider") || lower == QLatin1String("persist security info") ||
           lower == QLatin1String("connect timeout") || lower == QLatin1String("extended properties");
}

// The bridge's ODBC text. Qt's ODBC driver takes a text without DRIVER= or SERVER= as a DSN name and
// puts "DSN=" in front of it, so a DSN string is written with its DSN value first and that prefix
// left out.
QString odbcConnectText(const QString& text) {
    QStringList pairs;
    QString dsn;
    for (const ConnectionStringPart& part : parseConnectionString(text)) {
        // Parts without a name, and ADO-only settings such as Provider, are left out of the ODBC
        // text.
        if (part.name.isEmpty() || isAdoOnlyName(part.name))
            continue;
        const QString name = odbcName(part.name);
        if (name.compare(QLatin1String("DSN"), Qt::CaseInsensitive) == 0) {
            // Only the last DSN value is kept, and it is placed in front later rather than among
            // the other pairs.
            dsn = part.value;
            continue;
        }
        addOdbc(pairs, name, part.value);
    }
    // The PostgreSQL driver keeps a communication log in /tmp for every process when its
    // registration asks for one; the program does not want those files.
    if (text.contains(QLatin1String("postgresql"), Qt::CaseInsensitive) &&
        !hasConnectionStringValue(text, QStringLiteral("CommLog")))
        pairs.append(QStringLiteral("CommLog=0"));
    const QString joined = pairs.join(QLatin1Char(';'));
    // The test finds driver pairs because addOdbc writes them as "DRIVER={", which contains
    // "DRIVER=".
    const bool takenAsIs = joined.contains(QLatin1String("DRIVER="), Qt::CaseInsensitive) ||
                           joined.contains(QLatin1String("SERVER="), Qt::CaseInsensitive);
    if (dsn.isEmpty())
        return joined;
    if (takenAsIs)
        return QStringLiteral("DSN=") + odbcValue(dsn) + QLatin1Char(';') + joined;
    // Example: "Data Source=Sales;User ID=sa;Password=x" gives "Sales;UID=sa;PWD=x", and the
    // driver then adds the DSN= prefix.
    return odbcValue(dsn) + (joined.isEmpty() ? QString() : QLatin1Char(';') + joined);
}

QString loginTimeoutOption(int seconds) {
    // A zero or negative time-out gives no option at all.
    return seconds > 0 ? QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1").arg(seconds) : QString();
}

} // namespace

DriverSettings mapProvider(const QString& connectionString, int connectionTimeoutSeconds) {
    DriverSettings s;
    s.provider = connectionStringValue(connectionString, QStringLiteral("Provider"));
    if (s.provider.isEmpty())
        s.provider = QStringLiteral("MSDASQL");
    const QString p = s.provider.toLower();
    const bool mentionsPostgres =
        connectionString.indexOf(QLatin1String("postgresql"), 1, Qt::CaseInsensitive) >= 1 ||
        p.startsWith(QLatin1String("postgresql"));

    // The branches are tested in this order. A string naming MSDASQL, or no provider, goes to the
    // ODBC bridge even when it mentions PostgreSQL; only other providers that mention it get the
    // native driver.
    if (p.startsWith(QLatin1String("sqlite"))) {
        s.family = ProviderFamily::SQLite;
        s.qtDriver = QStringLiteral("QSQLITE");
        s.databaseName = firstValue(connectionString, {"Data Source", "Database", "DBQ"});
        // The busy time-out is in milliseconds: a 9-second connection time-out gives
        // QSQLITE_BUSY_TIMEOUT=9000.
        if (connectionTimeoutSeconds > 0)
            s.connectOptions = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(connectionTimeoutSeconds * 1000);
    } else if (p.startsWith(QLatin1String("microsoft.jet")) || p.startsWith(QLatin1String("microsoft.ace"))) {
        s.family = ProviderFamily::Jet;
        // No qtDriver is set, so a Jet string comes back unusable for opening.
        s.databaseName = firstValue(connectionString, {"Data Source"});
    } else if (p.startsWith(QLatin1String("msdasql"))) {
        s.family = ProviderFamily::Odbc;
        s.qtDriver = QStringLiteral("QODBC");
        s.databaseName = odbcConnectText(connectionString);
        s.connectOptions = loginTimeoutOption(connectionTimeoutSeconds);
    } else if (mentionsPostgres) {
        s.family = ProviderFamily::PostgreSQL;
        s.qtDriver = QStringLiteral("QPSQL");
        s.hostName = firstValue(connectionString, {"Host", "Data Source", "Server"});
        const QString port = firstValue(connectionString, {"Port"});
        bool ok = false;
        const int portNumber = port.toInt(&ok);
        // A missing or non-numeric Port fails toInt and leaves -1, the driver's default.
        s.port = ok ? portNumber : -1;
        s.databaseName = firstValue(connectionString, {"Initial Catalog", "Location", "Database"});
        s.userName = firstValue(connectionString, {"User ID", "UID", "User", "Username"});
        s.password = firstValue(connectionString, {"Password", "PWD"});
        // qMax raises a 1-second time-out to 2; a time-out of 0 leaves no option.
        if (connectionTimeoutSeconds > 0)
            s.connectOptions = QStringLiteral("connect_timeout=%1").arg(qMax(2, connectionTimeoutSeconds));
    } else if (p.startsWith(QLatin1String("sqloledb")) || p.startsWith(QLatin1String("sqlncli")) ||
               p.startsWith(QLatin1String("msoledbsql"))) {
        s.family = ProviderFamily::SqlServer;
        s.qtDriver = QStringLiteral("QODBC");
        QStringList pairs;
        addOdbc(pairs, QStringLiteral("DRIVER"), QStringLiteral("FreeTDS"));
        QString server = firstValue(connectionString, {"Data Source", "Server", "Address", "Addr"});
        QString port;
        // Example: "db1,1433" gives SERVER=db1 and PORT=1433. Without a comma the whole value is
        // the server and no PORT is written.
        const qsizetype comma = server.indexOf(QLatin1Char(','));
        if (comma >= 0) {
            port = server.mid(comma + 1).trimmed();
            server = server.left(comma).trimmed();
        }
        addOdbc(pairs, QStringLiteral("SERVER"), server);
        if (!port.isEmpty())
            addOdbc(pairs, QStringLiteral("PORT"), port);
        const QString database = firstValue(connectionString, {"Initial Catalog", "Database"});
        if (!database.isEmpty())
            addOdbc(pairs, QStringLiteral("DATABASE"), database);
        // UID and PWD are written even when empty, unlike DATABASE and PORT.
        addOdbc(pairs, QStringLiteral("UID"), firstValue(connectionString, {"User ID", "UID"}));
        addOdbc(pairs, QStringLiteral("PWD"), firstValue(connectionString, {"Password", "PWD"}));
        addOdbc(pairs, QStringLiteral("ClientCharset"), QStringLiteral("UTF-8"));
        s.databaseName = pairs.join(QLatin1Char(';'));
        s.connectOptions = loginTimeoutOption(connectionTimeoutSeconds);
    } else if (p.startsWith(QLatin1String("msdaora")) || p.startsWith(QLatin1String("oraoledb"))) {
        s.family = ProviderFamily::Oracle;
        s.qtDriver = QStringLiteral("QODBC");
        QStringList pairs;
        QString driver = firstValue(connectionString, {"Driver"});
        // With no Driver value, the text gets DRIVER={Oracle}.
        if (driver.isEmpty())
            driver = QStringLiteral("Oracle");
        addOdbc(pairs, QStringLiteral("DRIVER"), driver);
        addOdbc(pairs, QStringLiteral("DBQ"), firstValue(connectionString, {"Data Source", "DBQ"}));
        addOdbc(pairs, QStringLiteral("UID"), firstValue(connectionString, {"User ID", "UID"}));
        addOdbc(pairs, QStringLiteral("PWD"), firstValue(connectionString, {"Password", "PWD"}));
        s.databaseName = pairs.join(QLatin1Char(';'));
        s.connectOptions = loginTimeoutOption(connectionTimeoutSeconds);
    } else {
        // An unknown provider keeps an empty qtDriver and databaseName.
        s.family = ProviderFamily::Unknown;
    }
    return s;
}

} // namespace zrx::ado
