/*
 * Checks the Quantity type. fromText parses decimal and exponent text, and toText prints the value
 * with no trailing zeros and no negative zero. The remaining cases cover arithmetic, negation,
 * ordering and wholePart, and they show values comparing equal across forms: 0.1 + 0.2 prints 0.3,
 * and fromThousandths(2500) equals fromText("2.50"). Text that is not a number must throw a
 * Failure numbered 13.
 */
#include "common/Quantity.h"
#include "platform/core/Failure.h"

#include <QTest>

using namespace zrx;

class TestQuantity : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void quantities_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("plain");
        QTest::newRow("whole") << "12"
                               << "12";
        QTest::newRow("empty is 0") << ""
                                    << "0";
        QTest::newRow("trailing zeros") << "2.50"
                                        << "2.5";
        QTest::newRow("negative") << "-4.5"
                                  << "-4.5";
        // The decimal text of the double sum of 0.1 and 0.2 still comes out as 0.3, so digits
        // beyond the stored precision do not survive parsing.
        QTest::newRow("double sum of 0.1 and 0.2") << "0.30000000000000004"
                                                   << "0.3";
        QTest::newRow("exponent") << "1.5e-3"
                                  << "0.0015";
        QTest::newRow("large") << "123456789012.25"
                               << "123456789012.25";
        QTest::newRow("negative zero") << "-0.0"
                                       << "0";
    }

    void quantities() {
        QFETCH(QString, text);
        QFETCH(QString, plain);
        QCOMPARE(Quantity::fromText(text).toText(), plain);
        // These two checks do not depend on the row, so they run again for every data row.
        QCOMPARE((Quantity::fromText("0.1") + Quantity::fromText("0.2")).toText(), QStringLiteral("0.3"));
        QCOMPARE((Quantity::fromText("7") - Quantity::fromText("8")).toText(), QStringLiteral("-1"));
    }

    void quantityNotANumber() {
        // Each text must throw a Failure whose number() is 13. A Failure with another number
        // counts as not thrown, and any other exception escapes the loop and fails the test.
        for (const QString text : {"abc", "1,5", "--1", "."}) {
            bool thrown = false;
            try {
                Quantity::fromText(text);
            } catch (const zrx::Failure& failure) {
                thrown = failure.number() == 13;
            }
            QVERIFY2(thrown, qPrintable(text));
        }
    }

    void wholeUnitsThousandthsAndOrder() {
        QCOMPARE(Quantity(12).toText(), QStringLiteral("12"));
        QCOMPARE(Quantity::fromThousandths(2500).toText(), QStringLiteral("2.5"));
        QCOMPARE(Quantity::fromThousandths(-125).toText(), QStringLiteral("-0.125"));
        QCOMPARE((-Quantity::fromText("4.5")).toText(), QStringLiteral("-4.5"));
        // The fraction is cut off toward zero.
        QCOMPARE(Quantity::fromText("7.9").wholePart(), qint64(7));
        QCOMPARE(Quantity::fromText("-7.9").wholePart(), qint64(-7));
        // A default-constructed Quantity is zero, which the comparisons here use as the point
        // between negative and positive.
        QVERIFY(Quantity::fromText("-5") < Quantity());
        QVERIFY(Quantity::fromThousandths(1) > Quantity());
        QVERIFY(Quantity::fromText("2.50") <= Quantity::fromThousandths(2500));
        QVERIFY(Quantity().isZero());
    }
};

QTEST_GUILESS_MAIN(TestQuantity)
#include "test_quantity.moc"
