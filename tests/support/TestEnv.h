#pragma once

#include <QString>

namespace zrx::test {

// A fresh, empty folder under the test's own home; the name tells test cases apart.
QString freshFolder(const QString& name);

// The fixtures shipped beside the project (read-only: copy before opening).
QString sharedFixture(const QString& relativePath);

// Connection strings of the throw-away PostgreSQL server that the test run starts. Fails the
// running test (QFAIL-like, by throwing) when the server is not configured.
QString postgresAdo();     // native driver
QString postgresOdbcAdo(); // through the ODBC bridge
bool postgresConfigured();

// Points the program's folders at a staged tree under the test home: bin/, DAT/, LOG/.
// Returns the program folder.
QString stageProgramTree(const QString& name, const QString& programId = QStringLiteral("ZRX711"));

} // namespace zrx::test
