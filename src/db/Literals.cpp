/*
 * Turns dates and texts into SQL literals and converts dates between the stored form and the
 * display calendars. readDate accepts a QDateTime, a QDate, or text of year, month and day with an
 * optional time. QuotDate writes a date in the storage format, quoted as G().DateQuote asks.
 * DBDateSave turns a date typed in the G().Calendar layout into storage text, and DBDateDisp turns
 * a stored value into a display layout with G().DateSep between the parts. Invalid input gives
 * NULL or an empty text, not an exception.
 */
#include "db/Literals.h"

#include "common/Globals.h"
#include "startup/Logging.h"

#include <QRegularExpression>

namespace zrx {

namespace {

// Example: 30 June 2024 at midnight writes "2024/06/30 00:00:00".
const QString kStorageFormat = QStringLiteral("yyyy/MM/dd HH:mm:ss");

// Year, month and day with "/" or "-" between them, and an optional time of day.
QDateTime readDateText(const QString& input) {
    // The separator is captured and must repeat through \2, so "2024/06-30" is refused; a time
    // needs hours and minutes after a blank or T, seconds optional.
    static const QRegularExpression pattern(QStringLiteral(
        "^(\\d{4})([/-])(\\d{1,2})\\2(\\d{1,2})(?:[ T](\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?$"));
    const QRegularExpressionMatch m = pattern.match(input.trimmed());
    if (!m.hasMatch())
        return QDateTime();
    // QDate rejects impossible days such as 2023/02/29, which then give an invalid result.
    const QDate date(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
    if (!date.isValid())
        return QDateTime();
    QTime time(0, 0);
    if (m.capturedLength(5) > 0) {
        time = QTime(m.captured(5).toInt(), m.captured(6).toInt(), m.captured(7).toInt());
        if (!time.isValid())
            return QDateTime();
    }
    return QDateTime(date, time);
}

// A year as the Minguo calendar counts it, with at least two digits.
QString minguoYear(int year) {
    // Example: 2024 gives "113", 1915 gives "04", 1900 gives "-11".
    const int cc = year - 1911;
    const QString digits = QStringLiteral("%1").arg(qAbs(cc), 2, 10, QLatin1Char('0'));
    return cc < 0 ? QLatin1Char('-') + digits : digits;
}

QString twoDigits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QString formatByPattern(const QDate& d, const QString& pattern) {
    QString out;
    qsizetype i = 0;
    while (i < pattern.size()) {
        // Longer tokens are tried first, so "YYYY" is not read as two "YY"; tokens match in any
        // case, and any other character is copied as it is.
        const QStringView rest = QStringView(pattern).mid(i);
        if (rest.startsWith(QLatin1String("YYYY"), Qt::CaseInsensitive)) {
            out += QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'));
            i += 4;
        } else if (rest.startsWith(QLatin1String("YY"), Qt::CaseInsensitive)) {
            out += twoDigits(d.year() % 100);
            i += 2;
        } else if (rest.startsWith(QLatin1String("CC"), Qt::CaseInsensitive)) {
            out += minguoYear(d.year());
            i += 2;
        } else if (rest.startsWith(QLatin1String("MM"), Qt::CaseInsensitive)) {
            out += twoDigits(d.month());
            i += 2;
        } else if (rest.startsWith(QLatin1String("DD"), Qt::CaseInsensitive)) {
            out += twoDigits(d.day());
            i += 2;
        } else {
            out += pattern[i];
            ++i;
        }
    }
    return out;
}

bool isValidStorageDate(const QString& text) {
    const QDateTime dt = readDateText(text);
    // A storage date must be a whole day written without a time: "2024/06/30 00:00" is refused for
    // its colon.
    return dt.isValid() && dt.time() == QTime(0, 0) && !text.contains(QLatin1Char(':'));
}

// Blanks only, as the literal routines trim.
QString trimBlanks(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    // Only spaces are trimmed; tabs and line breaks stay.
    while (start < end && text[start] == QLatin1Char(' '))
        ++start;
    while (end > start && text[end - 1] == QLatin1Char(' '))
        --end;
    return text.mid(start, end - start);
}

} // namespace

QDateTime readDate(const QVariant& value) {
    if (value.isNull())
        return QDateTime();
    // Any other variant type, numbers included, gives an invalid date, which callers turn into
    // NULL or "".
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return value.toDateTime();
    case QMetaType::QDate:
        return QDateTime(value.toDate(), QTime(0, 0));
    case QMetaType::QString:
        return readDateText(value.toString());
    default:
        return QDateTime();
    }
}

QString QuotDate(const QVariant& value, const QString& provider) {
    QString result;
    try {
        const QDateTime dt = readDate(value);
        if (!dt.isValid())
            return QStringLiteral("NULL");
        const QString t = dt.toString(kStorageFormat);
        const QString toDate = QStringLiteral("TO_DATE('") + t + QStringLiteral("','YYYY/MM/DD HH24:MI:SS')");
        const QString& quote = G().DateQuote;
        // Example: DateQuote "#" gives #2024/06/30 00:00:00#, while TO_DATE wraps the text in
        // TO_DATE('...','YYYY/MM/DD HH24:MI:SS').
        if (quote == QLatin1String("TO_DATE"))
            result = toDate;
        else
            result = quote + t + quote;
        // The MSDAORA provider forces the TO_DATE form whatever DateQuote says.
        if (provider == QLatin1String("MSDAORA"))
            result = toDate;
        return result;
    } catch (const std::exception&) {
        WriteErrLog(QStringLiteral("QuotDate"));
        return result;
    }
}

QString DBDateSave(const QString& text) {
    try {
        const QString s = text.trimmed();
        const QString& calendar = G().Calendar;
        if (calendar == QLatin1String("CC/MM/DD")) {
            // Minguo years have two digits up to 99 (2010) and three from 100 (2011) on, as
            // DBDateDisp writes them: "93/03/05" and "113/03/05".
            const int yearDigits = int(text.size()) - 6;
            if (yearDigits != 2 && yearDigits != 3)
                return QString();
            for (int i = 0; i < yearDigits; ++i) {
                if (!s.at(i).isDigit())
                    return QString();
            }
            const int year = s.left(yearDigits).toInt() + 1911;
            const QString candidate = QString::number(year) + QLatin1Char('/') + s.mid(yearDigits + 1, 2) +
                                      QLatin1Char('/') + s.right(2);
            return isValidStorageDate(candidate) ? candidate : QString();
        }
        if (calendar == QLatin1String("YYYY/MM/DD")) {
            // Exactly ten characters are required, so "2024/6/30" is refused though the date
            // itself is valid.
            if (text.size() != 10)
                return QString();
            return isValidStorageDate(s) ? s : QString();
        }
        // Any other calendar is read as a two-digit year of the 2000s: "24/06/30" becomes
        // "2024/06/30".
        const QString candidate = QStringLiteral("20") + s;
        return isValidStorageDate(candidate) ? candidate : QString();
    } catch (const std::exception&) {
        WriteErrLog(QStringLiteral("DBDateSave"));
        return QString();
    }
}

QString DBDateDisp(const QVariant& value, const QString& pattern) {
    try {
        const QDateTime dt = readDate(value);
        if (!dt.isValid())
            return QString();
        const QDate d = dt.date();
        // An empty pattern falls back to G().Calendar; the three layouts with slashes use
        // G().DateSep in their place, while YYYY/MM always writes "/".
        const QString p = pattern.isEmpty() ? G().Calendar : pattern;
        const QString& sep = G().DateSep;
        const QString yyyy = QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'));
        if (p == QLatin1String("CCMMDD"))
            return minguoYear(d.year()) + twoDigits(d.month()) + twoDigits(d.day());
        if (p == QLatin1String("YYYY/MM"))
            return yyyy + QLatin1Char('/') + twoDigits(d.month());
        if (p == QLatin1String("YYMMDD"))
            return twoDigits(d.year() % 100) + twoDigits(d.month()) + twoDigits(d.day());
        if (p == QLatin1String("CC/MM/DD"))
            return minguoYear(d.year()) + sep + twoDigits(d.month()) + sep + twoDigits(d.day());
        if (p == QLatin1String("YYYY/MM/DD"))
            return yyyy + sep + twoDigits(d.month()) + sep + twoDigits(d.day());
        if (p == QLatin1String("YY/MM/DD"))
            return twoDigits(d.year() % 100) + sep + twoDigits(d.month()) + sep + twoDigits(d.day());
        // Any other pattern goes token by token: "YYYY-MM" gives "2024-06".
        return formatByPattern(d, p);
    } catch (const std::exception&) {
        WriteErrLog(QStringLiteral("DBDateDisp"));
        return QString();
    }
}

QString QuotStr(const QVariant& value) {
    QString text = value.isNull() ? QString() : value.toString();
    // Quotes are doubled before trimming, so O'Neil becomes 'O''Neil', and a null value becomes
    // ''.
    text.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + trimBlanks(text) + QLatin1Char('\'');
}

QVariant QuotStrVar(const QVariant& value) {
    return QVariant(QuotStr(value));
}

} // namespace zrx
