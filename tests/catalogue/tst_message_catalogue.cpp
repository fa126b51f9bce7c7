/*
 * Exercises MessageCatalogue::open and writeSqliteCatalogue on files in fresh per-test folders.
 * Look-ups by ID ignore letter case and return an optional text, and a rewrite merges new rows
 * into an existing catalogue. Catalogues made by other tools are also read, including their NULL
 * texts and repeated IDs. Failures arrive as Failure exceptions, which expectFailure checks for a
 * nonempty description. runSql builds fixture SQLite files through a named QSqlDatabase connection
 * of its own, removed after each use.
 */
#include "platform/catalogue/MessageCatalogue.h"
#include "platform/core/Failure.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using namespace zrx;
using namespace zrx::catalogue;

// The catalogue file as SQLite (what we ship) and Jet (an existing installation's), and the writer
// that makes the SQLite one.
class TestMessageCatalogue : public QObject {
    Q_OBJECT

    // Runs statements on an SQLite file of the test's own, outside the catalogue code.
    static void runSql(const QString& path, const QStringList& statements) {
        {
            // The inner scope destroys db and query before removeDatabase; a connection still in
            // use when removed triggers a Qt warning.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture"));
            db.setDatabaseName(path);
            // A failed QVERIFY returns only from runSql; the failure is recorded, but the calling
            // slot carries on.
            QVERIFY(db.open());
            QSqlQuery query(db);
            for (const QString& statement : statements)
                QVERIFY2(query.exec(statement), qPrintable(query.lastError().text()));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("fixture"));
    }

    // Passes only if the action throws a Failure with a description; returning normally records a
    // failure through QFAIL.
    static void expectFailure(const std::function<void()>& action) {
        try {
            action();
            QFAIL("no failure");
        } catch (const Failure& failure) {
            QVERIFY(!failure.description().isEmpty());
        }
    }

private Q_SLOTS:
    void writtenCatalogueAnswersLookUps() {
        const QString path = test::freshFolder(QStringLiteral("written")) + QStringLiteral("/IDMSG.MDB");
        // %%1 is stored and returned as written; the catalogue does no formatting.
        writeSqliteCatalogue(path, {{QStringLiteral("ProgStopRun"), QStringLiteral("程式停止執行!")},
                                    {QStringLiteral("Greeting"), QStringLiteral("你好 %%1")}});
        // The writer works through a path + ".new" file, which must not remain after a successful
        // write.
        QVERIFY(!QFile::exists(path + QStringLiteral(".new")));

        std::unique_ptr<MessageCatalogue> catalogue = MessageCatalogue::open(path);
        QCOMPARE(catalogue->formatName(), QStringLiteral("SQLite"));
        QCOMPARE(catalogue->lookup(QStringLiteral("ProgStopRun")),
                 std::optional<QString>(QStringLiteral("程式停止執行!")));
        QCOMPARE(catalogue->lookup(QStringLiteral("progstoprun")),
                 std::optional<QString>(QStringLiteral("程式停止執行!")));
        QCOMPARE(catalogue->lookup(QStringLiteral("Greeting")),
                 std::optional<QString>(QStringLiteral("你好 %%1")));
        QVERIFY(!catalogue->lookup(QStringLiteral("NoSuchMessage")).has_value());
        // An empty ID finds nothing.
        QVERIFY(!catalogue->lookup(QString()).has_value());
        // An ID is data, never SQL.
        QVERIFY(!catalogue->lookup(QStringLiteral("x' OR '1'='1")).has_value());
    }

    void rewriteKeepsOtherRowsAndChangesGivenOnes() {
        const QString path = test::freshFolder(QStringLiteral("rewrite")) + QStringLiteral("/IDMSG.MDB");
        writeSqliteCatalogue(path, {{QStringLiteral("A"), QStringLiteral("first")},
                                    {QStringLiteral("B"), QStringLiteral("kept")}});
        // IDs match without regard to case, so "a" replaces the text of A, while B, which is not
        // in this write, is kept.
        writeSqliteCatalogue(path, {{QStringLiteral("a"), QStringLiteral("second")}});
        std::unique_ptr<MessageCatalogue> catalogue = MessageCatalogue::open(path);
        QCOMPARE(catalogue->lookup(QStringLiteral("A")), std::optional<QString>(QStringLiteral("second")));
        QCOMPARE(catalogue->lookup(QStringLiteral("B")), std::optional<QString>(QStringLiteral("kept")));
    }

    // A catalogue made by another tool: NULL texts read as "", several rows of one ID give the first.
    void foreignSqliteCatalogue() {
        const QString path = test::freshFolder(QStringLiteral("foreign")) + QStringLiteral("/MSG.DB");
        runSql(path, {QStringLiteral("CREATE TABLE Msg (MsgID TEXT, MsgText TEXT, Remark TEXT)"),
                      QStringLiteral("INSERT INTO Msg VALUES ('Empty', NULL, 'x')"),
                      QStringLiteral("INSERT INTO Msg VALUES ('Twice', 'one', 'x')"),
                      QStringLiteral("INSERT INTO Msg VALUES ('Twice', 'two', 'x')")});
        std::unique_ptr<MessageCatalogue> catalogue = MessageCatalogue::open(path);
        // A NULL text gives an optional holding an empty string, which differs from nullopt, the
        // result for a missing ID.
        QCOMPARE(catalogue->lookup(QStringLiteral("Empty")), std::optional<QString>(QString()));
        QCOMPARE(catalogue->lookup(QStringLiteral("Twice")), std::optional<QString>(QStringLiteral("one")));
        // A later look-up is not disturbed by the rows of an earlier one.
        QVERIFY(!catalogue->lookup(QStringLiteral("None")).has_value());
        QCOMPARE(catalogue->lookup(QStringLiteral("Empty")), std::optional<QString>(QString()));
    }

    void openFailures_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing file") << QStringLiteral("missing");
        QTest::newRow("not a database") << QStringLiteral("text");
        QTest::newRow("sqlite without table Msg") << QStringLiteral("sqlite-no-msg");
        QTest::newRow("jet without table Msg") << QStringLiteral("jet");
    }
    // For "missing" nothing is created, so open meets a path that does not exist.
    void openFailures() {
        QFETCH(QString, kind);
        const QString folder = test::freshFolder(QStringLiteral("open-failures"));
        const QString path = folder + QStringLiteral("/IDMSG.MDB");
        if (kind == QLatin1String("text")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("MsgID,MsgText\nProgStopRun,stop\n");
        } else if (kind == QLatin1String("sqlite-no-msg")) {
            runSql(path, {QStringLiteral("CREATE TABLE Other (x TEXT)")});
        } else if (kind == QLatin1String("jet")) {
            // A real Jet file, which has no table Msg.
            QVERIFY(QFile::copy(test::sharedFixture(QStringLiteral("jet/nwind.mdb")), path));
        }
        expectFailure([&] { MessageCatalogue::open(path); });
    }

    // The writer never spoils a file that is not its own.
    void writerLeavesForeignFileAlone() {
        const QString path =
            test::freshFolder(QStringLiteral("writer-foreign")) + QStringLiteral("/IDMSG.MDB");
        QVERIFY(QFile::copy(test::sharedFixture(QStringLiteral("jet/nwind.mdb")), path));
        // The copy is made writable by its owner, so a refusal must come from the writer's own
        // check of the file, not from permissions.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        QFile before(path);
        QVERIFY(before.open(QIODevice::ReadOnly));
        const QByteArray original = before.readAll();
        before.close();

        expectFailure([&] { writeSqliteCatalogue(path, {{QStringLiteral("A"), QStringLiteral("a")}}); });
        QFile after(path);
        QVERIFY(after.open(QIODevice::ReadOnly));
        // The file must be identical byte for byte after the refused write.
        QCOMPARE(after.readAll(), original);
    }

    void writerRefusesBadIdAndLeavesNoFile() {
        const QString path =
            test::freshFolder(QStringLiteral("writer-bad-id")) + QStringLiteral("/IDMSG.MDB");
        expectFailure([&] {
            writeSqliteCatalogue(path, {{QStringLiteral("Fine"), QStringLiteral("a")},
                                        {QString(31, QLatin1Char('x')), QStringLiteral("too long")}});
        });
        // A refused write leaves neither the target nor the .new file behind.
        QVERIFY(!QFile::exists(path));
        QVERIFY(!QFile::exists(path + QStringLiteral(".new")));
    }
};

QTEST_GUILESS_MAIN(TestMessageCatalogue)
#include "tst_message_catalogue.moc"
