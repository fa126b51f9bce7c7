// Loading 10,000 rows x 5 columns into a grid, next to reading the same rows from the database alone.
// Usage: bench_loadfg [ADO connection string]   (default: a fresh SQLite file in the temp folder)
#include "common/Globals.h"
#include "grid/LoadFG.h"
#include "platform/ado/Connection.h"
#include "platform/flexgrid/FlexGrid.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTextStream>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int kRows = 10000;
constexpr int kRounds = 5;
const QString kSelect =
    QStringLiteral("SELECT StoreID, MatName, Qty, OrderDate, UpdDate FROM BENCHGRID ORDER BY ID");

// Drops and recreates BENCHGRID, so each run starts from exactly kRows rows. The date columns are
// typed timestamp on PostgreSQL and DATETIME on the other databases.
void createTable(zrx::ado::Connection& cn, bool postgres) {
    cn.execute(QStringLiteral("DROP TABLE IF EXISTS BENCHGRID"));
    cn.execute(QStringLiteral("CREATE TABLE BENCHGRID (ID integer, StoreID varchar(10), MatName varchar(40), "
                              "Qty numeric, OrderDate %1, UpdDate %1)")
                   .arg(postgres ? QStringLiteral("timestamp") : QStringLiteral("DATETIME")));
    // The inserts go through the QSqlDatabase behind the connection, inside one transaction that
    // is committed once after the loop, not once per row.
    QSqlDatabase db = cn.database();
    db.transaction();
    QSqlQuery insert(db);
    // Six placeholders: ID, then the five columns that kSelect reads back in the same order.
    insert.prepare(QStringLiteral("INSERT INTO BENCHGRID VALUES (?, ?, ?, ?, ?, ?)"));
    for (int i = 0; i < kRows; ++i) {
        insert.addBindValue(i);
        insert.addBindValue(QStringLiteral("S%1").arg(i % 50, 3, 10, QLatin1Char('0')));
        insert.addBindValue(QStringLiteral("物料名稱 %1 號").arg(i % 5000));
        // Qty is bound as text. For example, i = 3 gives (3 % 97) * 0.5 = "1.5".
        insert.addBindValue(QString::number((i % 97) * 0.5));
        // Example: i = 13 gives month 1 + 13 % 12 = 2 and day 1 + 13 % 28 = 14, so "2024/02/14
        // 00:00:00". The cap at 28 keeps every date valid in every month.
        const QString day = QStringLiteral("2024/%1/%2 00:00:00")
                                .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                                .arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        insert.addBindValue(day);
        // UpdDate is the same day at 13:45:10. The replace works on a copy, so day keeps its
        // midnight time.
        insert.addBindValue(QString(day).replace(QStringLiteral("00:00:00"), QStringLiteral("13:45:10")));
        insert.exec();
    }
    db.commit();
}

// Reads every field of every row as the grid loader does, without a grid.
qint64 readOnly(zrx::ado::Connection& cn, qint64& checksum) {
    QElapsedTimer clock;
    // The clock starts before execute, so the query itself is part of the measured time.
    clock.start();
    auto rs = cn.execute(kSelect);
    for (; !rs->eof(); rs->moveNext())
        for (int i = 0; i < rs->fieldCount(); ++i)
            checksum += rs->isDate(i) ? rs->value(i).toDateTime().date().day() : rs->text(i).size();
    rs->close();
    return clock.nsecsElapsed();
}

// The same rows through Qt SQL directly, for scale: what the record-set layer itself costs.
qint64 readRaw(zrx::ado::Connection& cn, qint64& checksum) {
    QElapsedTimer clock;
    clock.start();
    QSqlQuery query(cn.database());
    // Forward-only, with exactly the five columns of kSelect read back as strings.
    query.setForwardOnly(true);
    query.exec(kSelect);
    while (query.next())
        for (int i = 0; i < 5; ++i)
            checksum += query.value(i).toString().size();
    return clock.nsecsElapsed();
}

qint64 loadInto(zrx::GridModel& grid) {
    QElapsedTimer clock;
    clock.start();
    zrx::LoadFG(grid, kSelect);
    return clock.nsecsElapsed();
}

// Takes the list by value, so sorting leaves the caller's list alone. With 5 rounds it returns the
// sorted element at index 2, the middle one.
qint64 median(QList<qint64> values) {
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

} // namespace

int main(int argc, char** argv) {
    // Keeps a platform already chosen in the environment and otherwise uses offscreen. It must be
    // set before QApplication is constructed.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    zrx::G().Calendar = QStringLiteral("YYYY/MM/DD");
    zrx::G().DateSep = QStringLiteral("/");

    QString ado = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (ado.isEmpty()) {
        // The old file is removed first, so Create=yes makes a fresh database.
        const QString file = QDir::tempPath() + QStringLiteral("/zrx-bench-grid.db");
        QFile::remove(file);
        ado = QStringLiteral("Provider=SQLite;Create=yes;Data Source=") + file;
    }
    auto cn = std::make_shared<zrx::ado::Connection>();
    cn->setConnectionString(ado);
    cn->open();
    const bool postgres = cn->family() == zrx::ado::ProviderFamily::PostgreSQL;
    createTable(*cn, postgres);
    // The connection becomes the global one only after the table is filled.
    zrx::G().GCNT = cn;

    // A shown grid with a heading row, as the windows have one.
    zrx::FlexGrid shown;
    shown.resize(800, 600);
    shown.grid()->setFormatString(QStringLiteral("分店|物料|數量|日期|異動"));
    shown.grid()->setFixedRows(1);
    // The grid is shown and events are processed before timing, so the first load does not pay for
    // the window appearing.
    shown.show();
    QCoreApplication::processEvents();
    // One fixed row, like the shown grid's heading row, but with no widget behind it.
    zrx::GridModel headless;
    headless.setRows(1);
    headless.setFixedRows(1);

    QList<qint64> read, raw, loadShown, loadHeadless;
    qint64 checksum = 0;
    // An untimed first read, so round one is not slower than the rest.
    readOnly(*cn, checksum); // warm the database's cache
    for (int round = 0; round < kRounds; ++round) {
        read.append(readOnly(*cn, checksum));
        raw.append(readRaw(*cn, checksum));
        loadShown.append(loadInto(*shown.grid()));
        // Pending events from the shown load are handled outside any timed call.
        QCoreApplication::processEvents();
        loadHeadless.append(loadInto(headless));
    }
    const double readMs = median(read) / 1e6;
    const double shownMs = median(loadShown) / 1e6;
    const double headlessMs = median(loadHeadless) / 1e6;
    QTextStream out(stdout);
    // rows() - 1 leaves out the heading row.
    out << "database: " << (postgres ? "PostgreSQL" : "SQLite")
        << ", rows loaded: " << shown.grid()->rows() - 1 << " x " << shown.grid()->cols() << " (median of "
        << kRounds << " rounds)\n";
    out << QStringLiteral("read from the database alone: %1 ms\n").arg(readMs, 0, 'f', 1);
    out << QStringLiteral("  (Qt SQL alone, no record set: %1 ms)\n").arg(median(raw) / 1e6, 0, 'f', 1);
    // Ratio = load time / read time. For example, 120 ms against 40 ms prints 3.00.
    out << QStringLiteral("LoadFG into a shown grid:     %1 ms  ratio %2\n")
               .arg(shownMs, 0, 'f', 1)
               .arg(shownMs / readMs, 0, 'f', 2);
    out << QStringLiteral("LoadFG into a hidden table:   %1 ms  ratio %2\n")
               .arg(headlessMs, 0, 'f', 1)
               .arg(headlessMs / readMs, 0, 'f', 2);
    out.flush();
    // The checksum goes to stderr, keeping stdout to the table of times.
    std::fprintf(stderr, "checksum %lld\n", static_cast<long long>(checksum));
    return 0;
}
