/*
 * Runs the SQL literal routines through one table of rows, each naming the routine, the global
 * settings it reads, an input and the expected text. literals sets DateSep on every row, then sets
 * either DateQuote or Calendar from the calendar column, depending on the routine. init gives each
 * row a fresh log folder, so the error-file check covers only that row. typedDateReachesSql chains
 * the routines the way a typed date travels to SQL.
 */
#include "common/Globals.h"
#include "db/Literals.h"
#include "support/ScriptedUi.h"
#include "support/TestEnv.h"

#include <QTest>

using namespace zrx;

// Every date and text that enters SQL, for each calendar and database kind.
class TestLiterals : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        test::ScriptedUi::install();
        // A new folder for every row means a leftover error file can only come from the current
        // row.
        const QString folder = test::freshFolder(QStringLiteral("logs"));
        G().LogFile = folder + QStringLiteral("/ZRX711.LOG");
        G().ErrFile = folder + QStringLiteral("/ZRX711.ERR");
    }

    void literals_data() {
        QTest::addColumn<QString>("routine");
        QTest::addColumn<QString>("calendar"); // Calendar, or DateQuote for QuotDate
        QTest::addColumn<QString>("dateSep");
        // A QVariant input lets rows pass a QDate, a QDateTime, text or a null value.
        QTest::addColumn<QVariant>("input");
        QTest::addColumn<QString>("argument"); // pattern of DBDateDisp, provider of QuotDate
        QTest::addColumn<QString>("expected");

        // T lets one position take either a char literal, decoded as UTF-8 for the Chinese text,
        // or a QString such as s or none.
        struct T {
            T(const char* text) : value(QString::fromUtf8(text)) {}
            T(const QString& text) : value(text) {}
            QString value;
        };
        // The name stays const char* because QTest::newRow takes that type.
        auto row = [](const char* name, T routine, T calendar, T sep, const QVariant& input, T argument,
                      T expected) {
            QTest::newRow(name) << routine.value << calendar.value << sep.value << input << argument.value
                                << expected.value;
        };
        const QVariant march5(QDate(2024, 3, 5));
        const QString s = QStringLiteral("/");
        // A null QString stands for no provider and no pattern. DBDateDisp then falls back to
        // Calendar, e.g. march5 under CC/MM/DD gives "113/03/05".
        const QString none;
        auto text = [](const char* t) { return QVariant(QString::fromUtf8(t)); };

        // QuotDate: the storage form in the literal of each kind.
        row("QuotDate SQL Server", "QuotDate", "'", s, march5, none, "'2024/03/05 00:00:00'");
        row("QuotDate Access", "QuotDate", "#", s, march5, none, "#2024/03/05 00:00:00#");
        row("QuotDate Oracle", "QuotDate", "TO_DATE", s, march5, none,
            "TO_DATE('2024/03/05 00:00:00','YYYY/MM/DD HH24:MI:SS')");
        // The MSDAORA provider overrides DateQuote ' and gives the Oracle form. Other providers
        // leave DateQuote in charge.
        row("QuotDate provider MSDAORA wins", "QuotDate", "'", s, march5, "MSDAORA",
            "TO_DATE('2024/03/05 00:00:00','YYYY/MM/DD HH24:MI:SS')");
        row("QuotDate other provider changes nothing", "QuotDate", "#", s, march5, "SQLOLED",
            "#2024/03/05 00:00:00#");
        row("QuotDate date-time", "QuotDate", "'", s,
            QVariant(QDateTime(QDate(2024, 3, 5), QTime(14, 22, 7))), none, "'2024/03/05 14:22:07'");
        // Text is parsed and rewritten in full storage form: "2024/3/5" gives '2024/03/05
        // 00:00:00', and "2024-03-05 08:05" gains :00 seconds.
        row("QuotDate text as typed", "QuotDate", "'", s, text("2024/3/5"), none, "'2024/03/05 00:00:00'");
        row("QuotDate text with dashes and time", "QuotDate", "'", s, text("2024-03-05 08:05"), none,
            "'2024/03/05 08:05:00'");
        // Empty text, an impossible day, a null value and text with a quote and extra SQL all
        // become the bare keyword NULL, so none of the input reaches the statement.
        row("QuotDate empty text", "QuotDate", "'", s, text(""), none, "NULL");
        row("QuotDate empty text, Oracle", "QuotDate", "TO_DATE", s, text(""), none, "NULL");
        row("QuotDate no date, Access", "QuotDate", "#", s, text("2024/02/30"), none, "NULL");
        row("QuotDate NULL value", "QuotDate", "'", s, QVariant(), none, "NULL");
        row("QuotDate injected text", "QuotDate", "'", s, text("2024/03/05' OR '1'='1"), none, "NULL");

        // DBDateSave: what the user typed in the Calendar format.
        row("Save YYYY/MM/DD", "DBDateSave", "YYYY/MM/DD", s, text("2024/03/05"), none, "2024/03/05");
        row("Save YYYY/MM/DD with dashes kept as typed", "DBDateSave", "YYYY/MM/DD", s, text("2024-03-05"),
            none, "2024-03-05");
        row("Save YYYY/MM/DD short form is 8 characters", "DBDateSave", "YYYY/MM/DD", s, text("2024/3/5"),
            none, "");
        row("Save YYYY/MM/DD no such day", "DBDateSave", "YYYY/MM/DD", s, text("2024/02/30"), none, "");
        row("Save YYYY/MM/DD leap day", "DBDateSave", "YYYY/MM/DD", s, text("2024/02/29"), none,
            "2024/02/29");
        // The leading blank makes 11 characters, so the length check refuses it.
        row("Save YYYY/MM/DD blanks count in the length", "DBDateSave", "YYYY/MM/DD", s, text(" 2024/03/05"),
            none, "");
        row("Save YYYY/MM/DD letters", "DBDateSave", "YYYY/MM/DD", s, text("2024/ab/05"), none, "");
        // The Minguo year gets 1911 added: 93 gives 2004.
        row("Save Minguo", "DBDateSave", "CC/MM/DD", s, text("93/03/05"), none, "2004/03/05");
        // Years from 100 (2011) on have three digits, as DBDateDisp shows them.
        row("Save Minguo three-digit year", "DBDateSave", "CC/MM/DD", s, text("113/03/05"), none,
            "2024/03/05");
        row("Save Minguo four-digit year refused", "DBDateSave", "CC/MM/DD", s, text("1130/03/05"), none, "");
        row("Save Minguo short form refused", "DBDateSave", "CC/MM/DD", s, text("93/3/5"), none, "");
        row("Save Minguo no such day", "DBDateSave", "CC/MM/DD", s, text("93/02/30"), none, "");
        row("Save Minguo year not digits", "DBDateSave", "CC/MM/DD", s, text("ab/03/05"), none, "");
        // Only the century is added, without padding: "24/3/5" gives "2024/3/5". Month 13 still
        // fails.
        row("Save YY/MM/DD", "DBDateSave", "YY/MM/DD", s, text("24/03/05"), none, "2024/03/05");
        row("Save YY/MM/DD not reformatted", "DBDateSave", "YY/MM/DD", s, text("24/3/5"), none, "2024/3/5");
        row("Save YY/MM/DD no date", "DBDateSave", "YY/MM/DD", s, text("24/13/05"), none, "");
        row("Save empty", "DBDateSave", "YYYY/MM/DD", s, text(""), none, "");

        // DBDateDisp: stored dates in the display patterns.
        row("Disp Minguo", "DBDateDisp", "CC/MM/DD", s, march5, none, "113/03/05");
        row("Disp Minguo two-digit year", "DBDateDisp", "CC/MM/DD", s, text("2004/03/05"), none, "93/03/05");
        // DateSep replaces the slashes of the calendar pattern: "-" gives "2024-03-05".
        row("Disp YYYY/MM/DD with dashes", "DBDateDisp", "YYYY/MM/DD", "-", march5, none, "2024-03-05");
        row("Disp YY/MM/DD", "DBDateDisp", "YY/MM/DD", s, march5, none, "24/03/05");
        // CCMMDD joins 113, 03 and 05 into "1130305". For 1915 the year 4 is padded to "04",
        // giving "040102".
        row("Disp CCMMDD", "DBDateDisp", "YYYY/MM/DD", s, march5, "CCMMDD", "1130305");
        row("Disp CCMMDD pads the Minguo year", "DBDateDisp", "YYYY/MM/DD", s, text("1915/01/02"), "CCMMDD",
            "040102");
        // The named patterns YYMMDD and YYYY/MM keep their own separators whatever DateSep holds.
        row("Disp YYMMDD ignores DateSep", "DBDateDisp", "YYYY/MM/DD", "-", march5, "YYMMDD", "240305");
        row("Disp YYYY/MM keeps its slash", "DBDateDisp", "YYYY/MM/DD", "-", march5, "YYYY/MM", "2024/03");
        row("Disp other pattern", "DBDateDisp", "YYYY/MM/DD", s, march5, "DD.MM.YYYY", "05.03.2024");
        row("Disp time dropped", "DBDateDisp", "YYYY/MM/DD", s,
            QVariant(QDateTime(QDate(2024, 3, 5), QTime(23, 59, 59))), none, "2024/03/05");
        // Storage text with a time is parsed, and DateSep "." gives "113.03.05".
        row("Disp storage text", "DBDateDisp", "CC/MM/DD", ".", text("2024/03/05 10:00:00"), none,
            "113.03.05");
        row("Disp no date", "DBDateDisp", "YYYY/MM/DD", s, text("not a date"), none, "");
        row("Disp NULL", "DBDateDisp", "YYYY/MM/DD", s, QVariant(), none, "");

        // QuotStr: apostrophes doubled, blanks at the ends removed, nothing else touched.
        row("QuotStr O'Brien", "QuotStr", none, s, text("  O'Brien "), none, "'O''Brien'");
        row("QuotStr injection stays inside", "QuotStr", none, s, text("x' OR '1'='1"), none,
            "'x'' OR ''1''=''1'");
        row("QuotStr other characters unchanged", "QuotStr", none, s, text("中文 \"a\"\\%_"), none,
            "'中文 \"a\"\\%_'");
        // A null value gives two quotes, not NULL as QuotDate does.
        row("QuotStr empty and NULL", "QuotStr", none, s, QVariant(), none, "''");
        row("QuotStrVar same text", "QuotStrVar", none, s, text(" S01 "), none, "'S01'");
    }

    void literals() {
        QFETCH(QString, routine);
        QFETCH(QString, calendar);
        QFETCH(QString, dateSep);
        QFETCH(QVariant, input);
        QFETCH(QString, argument);
        QFETCH(QString, expected);
        G().DateSep = dateSep;
        QString actual;
        if (routine == QLatin1String("QuotDate")) {
            // For QuotDate the calendar column carries DateQuote, not a calendar pattern.
            G().DateQuote = calendar;
            actual = QuotDate(input, argument);
        } else if (routine == QLatin1String("DBDateSave")) {
            G().Calendar = calendar;
            actual = DBDateSave(input.toString());
        } else if (routine == QLatin1String("DBDateDisp")) {
            G().Calendar = calendar;
            actual = DBDateDisp(input, argument);
        } else if (routine == QLatin1String("QuotStr")) {
            actual = QuotStr(input);
        } else {
            const QVariant v = QuotStrVar(input);
            // The variant must hold a QString, not only convert to one.
            QCOMPARE(v.typeId(), int(QMetaType::QString));
            actual = v.toString();
        }
        QCOMPARE(actual, expected);
        // Invalid input is no failure: nothing reaches the error log.
        QVERIFY(!QFile::exists(G().ErrFile));
    }

    // A date the user typed goes through DBDateSave and QuotDate unchanged in meaning.
    void typedDateReachesSql() {
        G().Calendar = QStringLiteral("CC/MM/DD");
        G().DateQuote = QStringLiteral("'");
        QCOMPARE(QuotDate(DBDateSave(QStringLiteral("113/03/05"))), QStringLiteral("'2024/03/05 00:00:00'"));
        QCOMPARE(DBDateDisp(DBDateSave(QStringLiteral("113/03/05"))), QStringLiteral("113/03/05"));
        // 99 + 1911 = 2010, so "99/12/31" is quoted as '2010/12/31 00:00:00'.
        QCOMPARE(QuotDate(DBDateSave(QStringLiteral("99/12/31"))), QStringLiteral("'2010/12/31 00:00:00'"));
    }
};

QTEST_GUILESS_MAIN(TestLiterals)
#include "test_literals.moc"
