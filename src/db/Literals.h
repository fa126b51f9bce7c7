#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace zrx {

// Every date and text value enters SQL through these routines. The storage form of a date in SQL
// text is "YYYY/MM/DD hh:mm:ss".

// The date literal of the current database kind (G().DateQuote): 'YYYY/MM/DD hh:mm:ss' (apostrophes
// or # around it) or TO_DATE('...','YYYY/MM/DD HH24:MI:SS'); provider "MSDAORA" forces TO_DATE.
// "NULL" (unquoted) when the value is neither a date nor a text that reads as one.
QString QuotDate(const QVariant& value, const QString& provider = QString());

// A date as the user typed it in the G().Calendar format, in the storage form "YYYY/MM/DD", or ""
// when it is no valid date. "CC/MM/DD" takes exactly 8 characters (Minguo year + 1911),
// "YYYY/MM/DD" exactly 10 (returned as typed), any other calendar "20" + the text.
QString DBDateSave(const QString& text);

// A stored date as display text in the given pattern (G().Calendar when empty), with G().DateSep
// between the parts; "" when the value is no date. Patterns: "CC/MM/DD", "YYYY/MM/DD", "YY/MM/DD",
// and for display only "CCMMDD", "YYMMDD", "YYYY/MM"; any other pattern formats by YYYY, YY, MM, DD.
QString DBDateDisp(const QVariant& value, const QString& pattern = QString());

// The SQL string literal of a text: apostrophes doubled, blanks at both ends removed, between
// apostrophes. QuotStrVar gives the same text as a variant.
QString QuotStr(const QVariant& value);
QVariant QuotStrVar(const QVariant& value);

// What reads as a date for these routines: a date or date-time value, or a text in year/month/day
// order with "/" or "-" between the parts and an optional time hh:mm[:ss]. Invalid when it is none.
QDateTime readDate(const QVariant& value);

} // namespace zrx
