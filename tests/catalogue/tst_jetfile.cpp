#include "platform/catalogue/JetFile.h"
#include "platform/core/Failure.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QTest>

using namespace zrx;
using namespace zrx::catalogue;

// The Jet reader on two public sample files: nwind.mdb (Jet 3, Access 97) and DateTestDatabase.mdb
// (Jet 4, Access 2000).
class TestJetFile : public QObject {
    Q_OBJECT

    QString copyOf(const QString& fixture) {
        const QString folder = test::freshFolder(QStringLiteral("jet"));
        const QString target = folder + QLatin1Char('/') + fixture;
        if (!QFile::copy(test::sharedFixture(QStringLiteral("jet/") + fixture), target))
            qFatal("cannot copy the fixture");
        return target;
    }

private Q_SLOTS:
    void findsRowByTextColumn_data() {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<int>("jetVersion");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("expected"); // leading columns of the row found

        // Categories: the fourth row, in a short text column; its Description is a memo column.
        QTest::newRow("jet3 text column")
            << QStringLiteral("nwind.mdb") << 3 << QStringLiteral("Categories")
            << QStringLiteral("CategoryName") << QStringLiteral("Dairy Products")
            << QStringList{QStringLiteral("4"), QStringLiteral("Dairy Products"), QStringLiteral("Cheeses")};
        // Jet compares texts without regard to case; names of tables and columns likewise.
        QTest::newRow("jet3 any letter case")
            << QStringLiteral("nwind.mdb") << 3 << QStringLiteral("categories")
            << QStringLiteral("categoryname") << QStringLiteral("BEVERAGES")
            << QStringList{QStringLiteral("1"), QStringLiteral("Beverages"),
                           QStringLiteral("Soft drinks, coffees, teas, beers, "
                                          "and ales")};
        // Jet 4 stores texts as (compressed) Unicode.
        QTest::newRow("jet4 short text")
            << QStringLiteral("DateTestDatabase.mdb") << 4 << QStringLiteral("DateTest")
            << QStringLiteral("ShortTextCol") << QStringLiteral("Pre-1900 years")
            << QStringList{QStringLiteral("3")};
        QTest::newRow("jet4 first of equal rows")
            << QStringLiteral("DateTestDatabase.mdb") << 4 << QStringLiteral("DateTest")
            << QStringLiteral("ShortTextCol") << QStringLiteral("Hello") << QStringList{QStringLiteral("1")};
    }
    void findsRowByTextColumn() {
        QFETCH(QString, fixture);
        QFETCH(int, jetVersion);
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, value);
        QFETCH(QStringList, expected);

        JetFile file(copyOf(fixture));
        QCOMPARE(file.jetVersion(), jetVersion);
        const std::optional<QStringList> row = file.findRow(table, column, value);
        QVERIFY(row.has_value());
        QCOMPARE(row->mid(0, expected.size()), expected);
        QVERIFY(!file.findRow(table, column, value + QStringLiteral("x")).has_value());
    }

    void readsWholeTableAndNames() {
        JetFile nwind(copyOf(QStringLiteral("nwind.mdb")));
        const QStringList tables = nwind.tableNames();
        QVERIFY(tables.contains(QStringLiteral("Categories")));
        QVERIFY(tables.contains(QStringLiteral("Umsätze"))); // a name in the file's code page
        QVERIFY(!tables.contains(QStringLiteral("MSysObjects")));

        const JetTable categories = nwind.readTable(QStringLiteral("Categories"));
        QCOMPARE(categories.columns,
                 (QStringList{QStringLiteral("CategoryID"), QStringLiteral("CategoryName"),
                              QStringLiteral("Description"), QStringLiteral("Picture")}));
        QCOMPARE(categories.rows.size(), 8);
        QCOMPARE(categories.rows.last().at(1), QStringLiteral("Seafood"));

        JetFile dates(copyOf(QStringLiteral("DateTestDatabase.mdb")));
        QCOMPARE(dates.tableNames(), QStringList{QStringLiteral("DateTest")});
        const std::optional<QStringList> first =
            dates.findRow(QStringLiteral("DateTest"), QStringLiteral("IDCol"), QStringLiteral("1"));
        QVERIFY(first.has_value());
        QCOMPARE(first->at(1), QStringLiteral("2021/12/02 00:00:00")); // date-times in the storage form
    }

    // Texts of a Jet 3 file are in the code page its header names: the same bytes read as Big5
    // when the header says 950 (a Traditional Chinese installation).
    void jet3CodePageOfTheFile() {
        const QString path = copyOf(QStringLiteral("nwind.mdb"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        // The code page sits at 0x3C inside the header's scrambled block: flipping the bits that
        // differ between 1252 and 950 turns the one into the other.
        const int flip = 1252 ^ 950;
        bytes[0x3C] = static_cast<char>(bytes[0x3C] ^ (flip & 0xff));
        bytes[0x3D] = static_cast<char>(bytes[0x3D] ^ (flip >> 8));
        QVERIFY(file.seek(0));
        QCOMPARE(file.write(bytes), bytes.size());
        file.close();

        JetFile jet(path);
        // "Umsätze": the byte of ä (0xE4) and the t after it form one Big5 character.
        QVERIFY(jet.tableNames().contains(QStringLiteral("Ums酹ze")));
        QVERIFY(jet.findRow(QStringLiteral("Categories"), QStringLiteral("CategoryName"),
                            QStringLiteral("Seafood")));
    }

    void failures_data() {
        QTest::addColumn<QString>("content"); // empty: the nwind fixture
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::newRow("not a database") << QStringLiteral("just some text, long enough to have a header")
                                        << QStringLiteral("Msg") << QStringLiteral("MsgID");
        QTest::newRow("empty file") << QStringLiteral(" ") << QStringLiteral("Msg")
                                    << QStringLiteral("MsgID");
        QTest::newRow("no such table") << QString() << QStringLiteral("Msg") << QStringLiteral("MsgID");
        QTest::newRow("no such column")
            << QString() << QStringLiteral("Categories") << QStringLiteral("MsgID");
    }
    void failures() {
        QFETCH(QString, content);
        QFETCH(QString, table);
        QFETCH(QString, column);
        QString path = copyOf(QStringLiteral("nwind.mdb"));
        if (!content.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(content.trimmed().toUtf8());
        }
        try {
            JetFile jet(path);
            jet.findRow(table, column, QStringLiteral("x"));
            QFAIL("no failure");
        } catch (const Failure& failure) {
            QVERIFY(!failure.description().isEmpty());
        }
    }
};

QTEST_GUILESS_MAIN(TestJetFile)
#include "tst_jetfile.moc"
