#pragma once

#include <QList>
#include <QString>

namespace zrx::ado {

// One name=value pair of a connection string, with the place of its value in the text.
struct ConnectionStringPart {
    QString name;              // as written, blanks around it removed
    QString value;             // unquoted: "a;b" and {a;b} give a;b, a doubled quote inside quotes gives one
    qsizetype valueStart = 0;  // where the value (with its quotes) starts in the text
    qsizetype valueLength = 0; // its length in the text, quotes included
};

// Splits "name=value;name=value" into its parts. Values may be quoted with "..." or '...' (the quote
// doubled inside stands for itself) or braced with {...} as ODBC writes driver names. Empty
// segments are skipped; a segment without "=" gives a part with an empty value.
QList<ConnectionStringPart> parseConnectionString(const QString& text);

// The value of the last part whose name matches (without regard to letter case); "" when none.
QString connectionStringValue(const QString& text, const QString& name);
bool hasConnectionStringValue(const QString& text, const QString& name);

// The connection string as it may be shown or logged: the values of Password=, Pwd= and the Jet
// database password ("Jet OLEDB:Database Password=") become ***; everything else keeps its form.
QString maskPassword(const QString& text);

} // namespace zrx::ado
