/*
 * Works out where tests keep their files and how they reach the test run's PostgreSQL server, all
 * from environment variables. It also points the program's global folders at a staged tree.
 * freshFolder is the base of every writing helper: it wipes the named folder under the test home
 * and makes it again, so stageProgramTree starts from an empty tree.
 */
#include "support/TestEnv.h"

#include "common/Globals.h"

#include <QDir>
#include <QTest>
#include <stdexcept>

namespace zrx::test {

namespace {
QString testHome() {
    // ZRX_TEST_HOME is used when it is set and not empty; otherwise the home is a zrx-test folder
    // inside the system temp folder.
    QString home = qEnvironmentVariable("ZRX_TEST_HOME");
    if (home.isEmpty())
        home = QDir::tempPath() + QStringLiteral("/zrx-test");
    return home;
}
} // namespace

QString freshFolder(const QString& name) {
    QDir folder(testHome() + QLatin1Char('/') + name);
    // Removing first drops whatever an earlier run left behind. mkpath then also makes any missing
    // parents, so a name with slashes nests.
    folder.removeRecursively();
    QDir().mkpath(folder.path());
    return folder.absolutePath();
}

QString sharedFixture(const QString& relativePath) {
    return qEnvironmentVariable("ZRX_SHARED_DIR") + QStringLiteral("/fixtures/") + relativePath;
}

bool postgresConfigured() { return !qEnvironmentVariable("ZRX_TEST_PG_PORT").isEmpty(); }

// Both connection strings go through here, so a run without the port fails at the first use
// instead of connecting anywhere.
static QString postgresPort() {
    const QString port = qEnvironmentVariable("ZRX_TEST_PG_PORT");
    if (port.isEmpty())
        throw std::runtime_error("ZRX_TEST_PG_PORT is not set: run the test through ctest, which starts PostgreSQL");
    return port;
}

QString postgresAdo() {
    return QStringLiteral("Provider=PostgreSQL;Data Source=127.0.0.1;Port=%1;Initial Catalog=zrxtest;"
                          "User ID=zrx;Password=zrxtest")
        .arg(postgresPort());
}

QString postgresOdbcAdo() {
    return QStringLiteral("Provider=MSDASQL;Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=%1;"
                          "Database=zrxtest;Uid=zrx;Pwd=zrxtest")
        .arg(postgresPort());
}

QString stageProgramTree(const QString& name, const QString& programId) {
    const QString root = freshFolder(name);
    QDir().mkpath(root + QStringLiteral("/bin"));
    QDir().mkpath(root + QStringLiteral("/DAT"));
    QDir().mkpath(root + QStringLiteral("/LOG"));
    // The globals are set only after the tree exists. programFolder names bin/, and DAT/ and LOG/
    // sit beside it.
    G().programId = programId;
    G().programFolder = root + QStringLiteral("/bin");
    return G().programFolder;
}

} // namespace zrx::test
