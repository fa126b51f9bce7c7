/*
 * Builds a real report database for tests and the state the report code reads from it. The
 * constructor sets the process-wide globals, makes a database (an empty SQLite file, or a dropped
 * and recreated PostgreSQL database), creates the schema and loads orders_fixture.txt into it. It
 * then installs the connection as G().GCNT and fills the store grid from STORE. setParam and exec
 * run through G().GCNT, so they work only while a fixture is alive; the destructor clears it.
 * context() wires the report callbacks to the fixture's recording lists and its own job, which
 * exportRows, exportLines and pageTexts then read back.
 */
#include "ReportFixture.h"

#include "common/Globals.h"
#include "db/Connect.h"
#include "db/tables/Schema.h"
#include "platform/ado/Connection.h"
#include "platform/core/Failure.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <stdexcept>

namespace zrx::test {

namespace {

// Every set-up failure becomes a std::runtime_error, which the tests catch as std::exception and
// turn into a failed test.
[[noreturn]] void fail(const QString& what) {
    throw std::runtime_error(what.toStdString());
}

// Loads orders_fixture.txt: "TABLE name col..." lines, then "|"-separated rows.
void loadFixture(QSqlDatabase& db, tables::Dialect dialect) {
    // If ZRX_SOURCE_DIR is unset the path is not found, open fails and the fixture throws.
    QFile file(qEnvironmentVariable("ZRX_SOURCE_DIR") + QStringLiteral("/tests/reports/orders_fixture.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        fail(QStringLiteral("cannot read ") + file.fileName());
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    QString table;
    QStringList columns;
    // All fixture rows are committed together at the end; a throw from fail() skips the commit.
    db.transaction();
    while (!in.atEnd()) {
        const QString line = in.readLine();
        // Only a '#' in the very first column marks a comment, because the untrimmed line is
        // tested.
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1String("TABLE "))) {
            // "TABLE STORE StoreID StoreMgr" splits into TABLE, STORE, StoreID, StoreMgr; mid(1)
            // drops TABLE and takeFirst leaves table STORE with columns StoreID, StoreMgr.
            // Repeated blanks are skipped.
            columns = line.split(QLatin1Char(' '), Qt::SkipEmptyParts).mid(1);
            table = columns.takeFirst();
            continue;
        }
        // Empty fields are kept, so "a||c" is three fields. A data row before any TABLE line has
        // no columns and always fails here.
        const QStringList fields = line.split(QLatin1Char('|'));
        if (fields.size() != columns.size())
            fail(QStringLiteral("fixture row does not fit its table: ") + line);
        QSqlQuery q(db);
        // Table and column names are spliced in from the file; only the values go through one "?"
        // placeholder per column.
        q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(table, columns.join(QLatin1Char(',')),
                           QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(','))));
        for (int i = 0; i < fields.size(); ++i) {
            const QString& column = columns[i];
            // Columns ending in "Date" accept a full stamp or a bare date, which becomes midnight;
            // storedDateText then gives the dialect's stored form.
            if (column.endsWith(QLatin1String("Date"))) {
                QDateTime dt = QDateTime::fromString(fields[i], QStringLiteral("yyyy/MM/dd HH:mm:ss"));
                if (!dt.isValid())
                    dt = QDateTime(QDate::fromString(fields[i], QStringLiteral("yyyy/MM/dd")), QTime(0, 0));
                q.addBindValue(tables::storedDateText(dt, dialect));
            } else if (column == QLatin1String("Qty") || column == QLatin1String("InQty") ||
                       column == QLatin1String("ListNo")) {
                // These numeric columns bind as doubles, so "2.5" binds 2.5, and text that does
                // not parse binds 0.
                q.addBindValue(fields[i].toDouble());
            } else {
                q.addBindValue(fields[i]);
            }
        }
        if (!q.exec())
            fail(QStringLiteral("fixture row failed: ") + line + QStringLiteral(": ") + q.lastError().text());
    }
    db.commit();
}

} // namespace

ReportFixture::ReportFixture(Db db, const QString& name) {
    G().Calendar = QStringLiteral("YYYY/MM/DD");
    G().DateSep = QStringLiteral("/");
    G().programId = QStringLiteral("ZRX711");
    G().CustName = QStringLiteral("測試總部");
    tables::Dialect dialect = tables::Dialect::SQLite;
    if (db == Db::SQLite) {
        const QString path = freshFolder(name) + QStringLiteral("/hq.db");
        QFile file(path); // an empty file is an empty SQLite database
        if (!file.open(QIODevice::WriteOnly))
            fail(QStringLiteral("cannot create ") + path);
        file.close();
        connectionString_ = QStringLiteral("Provider=SQLite;Data Source=") + path;
    } else {
        dialect = tables::Dialect::PostgreSQL;
        // A database of its own, so that other tests on the same server cannot disturb it.
        const QString database = QStringLiteral("zrxrep_") + name.toLower();
        {
            // The admin connection lives only in this block, so it is destroyed before the
            // fixture's own connection opens.
            ado::Connection admin;
            admin.setConnectionString(postgresAdo());
            admin.open();
            admin.execute(QStringLiteral("DROP DATABASE IF EXISTS ") + database);
            admin.execute(QStringLiteral("CREATE DATABASE ") + database);
        }
        // If the admin string does not hold exactly "Initial Catalog=zrxtest", replace changes
        // nothing and the admin catalog is used.
        connectionString_ = postgresAdo().replace(QStringLiteral("Initial Catalog=zrxtest"),
                                                  QStringLiteral("Initial Catalog=") + database);
    }
    // Shared because G().GCNT keeps the connection after the constructor returns.
    auto cn = std::make_shared<ado::Connection>();
    cn->setConnectionString(connectionString_);
    cn->open();
    QSqlDatabase qdb = cn->database();
    tables::createSchema(qdb, dialect, true);
    // Rows can only load once createSchema has made the tables.
    loadFixture(qdb, dialect);
    // Set only after loading, so a failed load leaves the global connection untouched.
    G().GCNT = cn;
    basADODB_SetDBType(cn.get());

    // The store list as the main window loads it: heading row, then the listed stores in order.
    fgStore.setCols(3);
    // One fixed heading row; each store row is appended after it, so the first store lands on row
    // 1. The third column stays empty.
    fgStore.setRows(1);
    fgStore.setFixedRows(1);
    fgStore.setText(0, 0, QStringLiteral("分店名"));
    fgStore.setText(0, 1, QStringLiteral("店長"));
    // Zone XXX is left out, and the order by zone, ListNo and ID gives the list order the reports
    // walk.
    auto rs = cn->execute(QStringLiteral("SELECT StoreID , StoreMgr ,'' FROM STORE") +
                          QStringLiteral(" where zoneno <> 'XXX' ") +
                          QStringLiteral(" Order by zoneno , ListNo , storeid"));
    for (; !rs->eof(); rs->moveNext()) {
        const int row = fgStore.rows();
        fgStore.setRows(row + 1);
        fgStore.setText(row, 0, rs->text(0));
        fgStore.setText(row, 1, rs->text(1));
    }
    job.applyStartupSettings();
    job.customerName = QStringLiteral("測試總部");
}

ReportFixture::~ReportFixture() {
    // Drops the global reference, so exec and setParam cannot be used after the fixture is gone.
    G().GCNT.reset();
}

void ReportFixture::setParam(const QString& id, const QString& value) {
    // Delete then insert, so setting an existing ID again leaves a single row.
    exec(QStringLiteral("DELETE FROM xxPARAM WHERE ParamID = '%1'").arg(id));
    exec(QStringLiteral("INSERT INTO xxPARAM (ParamID, ParamValue) VALUES ('%1', '%2')").arg(id, value));
}

void ReportFixture::exec(const QString& sql) {
    G().GCNT->execute(sql);
}

void ReportFixture::select(const QStringList& storeIds) {
    // Clears every data row (row 0 is the heading), so the selection afterwards is exactly
    // storeIds; a duplicate ID just selects the same row again.
    for (int row = 1; row < fgStore.rows(); ++row)
        fgStore.setRowSelected(row, false);
    for (const QString& id : storeIds) {
        const int row = fgStore.findRow(id, 0, 1);
        if (row < 0)
            fail(QStringLiteral("no store ") + id + QStringLiteral(" in the list"));
        fgStore.setRowSelected(row, true);
    }
}

void ReportFixture::selectFirst(int count) {
    // count 7 selects rows 1 to 7 and clears the rest; a count above the store count selects all,
    // and 0 clears all.
    for (int row = 1; row < fgStore.rows(); ++row)
        fgStore.setRowSelected(row, row <= count);
}

ReportContext ReportFixture::context() {
    ReportContext ctx;
    // The grids and callbacks point into this fixture, so the context must not outlive it.
    ctx.txtDateB = QStringLiteral("2024/03/01");
    ctx.txtDateE = QStringLiteral("2024/03/31");
    ctx.programId = QStringLiteral("ZRX711");
    ctx.fgStore = &fgStore;
    ctx.fgTmp = &fgTmp;
    ctx.statusLine = [this](const QString& text) { statusTexts << text; };
    ctx.setMainEnabled = [this](bool enabled) { enabledCalls << enabled; };
    // The report fills the fixture's own job, which is what exportRows and pageTexts read.
    ctx.loadPreview = [this]() -> PrintJob& {
        ++loads;
        return job;
    };
    ctx.showPreview = [this](PrintJob&, PreviewShow how) { shows << how; };
    return ctx;
}

QList<QStringList> ReportFixture::exportRows() const {
    QList<QStringList> rows;
    // Row 0, the title, is included.
    for (int r = 0; r < job.fgList().rows(); ++r)
        rows << job.fgList().rowTexts(r);
    return rows;
}

QStringList ReportFixture::exportLines() const {
    QStringList lines;
    // Each row is a copy, so trimming leaves the job untouched: "M001","麵粉","","" gives "M001|麵粉",
    // and an all-empty row gives "".
    for (QStringList cells : exportRows()) {
        while (!cells.isEmpty() && cells.last().isEmpty())
            cells.removeLast();
        lines << cells.join(QLatin1Char('|'));
    }
    return lines;
}

QStringList ReportFixture::pageTexts(int page) const {
    return job.document().pageTexts(page);
}

} // namespace zrx::test
