/*
 * Reads and writes the decimal text of a Quantity exactly, through a 128-bit count of units with
 * kDecimals decimals, so no binary rounding enters. fromText takes a sign, digits with at most one
 * point and an optional exponent, then scales the digit string by a power of ten to the unit
 * count. toText splits the units back into whole and fraction digits.
 */
#include "common/Quantity.h"

#include "platform/core/Failure.h"

namespace zrx {

namespace {

[[noreturn]] void typeMismatch() {
    throw Failure(13, QStringLiteral("Type mismatch"));
}

// Gives 1 for n of 0 or less.
__int128 pow10(int n) {
    __int128 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

} // namespace

Quantity Quantity::fromText(const QString& text) {
    const QString t = text.trimmed();
    Quantity q;
    if (t.isEmpty())
        return q;

    int i = 0;
    bool negative = false;
    if (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')) {
        negative = t[i] == QLatin1Char('-');
        ++i;
    }
    // Digits before and after the point, as one digit string with the point's position.
    QString digits;
    int pointAt = -1;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        // Only ASCII digits count; any other character ends the digit run and must then begin an
        // exponent.
        if (c.isDigit() && c.unicode() < 128)
            digits += c;
        else if (c == QLatin1Char('.') && pointAt < 0)
            pointAt = digits.size();
        else
            break;
    }
    if (digits.isEmpty())
        typeMismatch();
    if (pointAt < 0)
        pointAt = digits.size();
    int exponent = 0;
    if (i < t.size()) {
        if (t[i] != QLatin1Char('e') && t[i] != QLatin1Char('E'))
            typeMismatch();
        bool ok = false;
        exponent = t.mid(i + 1).toInt(&ok);
        if (!ok || exponent > 30 || exponent < -60)
            typeMismatch();
    }
    // Value = digits x 10^(exponent - decimals written); scale it to kDecimals.
    const int shift = kDecimals + exponent - (digits.size() - pointAt);
    // Leading zeros carry nothing; drop them so that the integer below stays small.
    int first = 0;
    while (first < digits.size() - 1 && digits[first] == QLatin1Char('0'))
        ++first;
    digits = digits.mid(first);
    // At most 36 digits keeps the value below the 128-bit limit of about 1.7e38.
    if (digits.size() + std::max(shift, 0) > 36)
        typeMismatch(); // beyond any quantity a report can hold
    __int128 value = 0;
    if (shift >= 0) {
        for (const QChar c : digits)
            value = value * 10 + (c.unicode() - '0');
        value *= pow10(shift);
    } else {
        // Example "1.23456789015": 12 digits, shift = 10 - 11 = -1, keep = 11, value 12345678901,
        // and the dropped digit 5 rounds it up to 12345678902.
        const int keep = digits.size() + shift; // digits left of the rounding point
        for (int k = 0; k < keep; ++k)
            value = value * 10 + (digits[k].unicode() - '0');
        // A negative keep means the first significant digit lies past the rounding digit, so the
        // value stays 0.
        if (keep >= 0 && keep < digits.size() && digits[keep].unicode() >= '5')
            value += 1;
    }
    // The sign is applied after rounding on the magnitude, which makes the rounding half away from
    // zero: "-0.00000000005" gives -1 unit.
    q.units_ = negative ? -value : value;
    return q;
}

QString Quantity::toText() const {
    __int128 v = units_;
    const bool negative = v < 0;
    if (negative)
        v = -v;
    const __int128 scale = pow10(kDecimals);
    __int128 whole = v / scale;
    // For 2.5 the units 25000000000 split into whole 2 and fraction 5000000000.
    __int128 fraction = v % scale;

    QString wholeText;
    do {
        wholeText.prepend(QChar(char16_t('0' + static_cast<int>(whole % 10))));
        whole /= 10;
    } while (whole > 0);

    QString text = negative ? QStringLiteral("-") + wholeText : wholeText;
    if (fraction != 0) {
        QString fractionText(kDecimals, QLatin1Char('0'));
        for (int k = kDecimals - 1; k >= 0; --k) {
            fractionText[k] = QChar(char16_t('0' + static_cast<int>(fraction % 10)));
            fraction /= 10;
        }
        // Trailing zeros are dropped, so a fraction of 5000000000 prints as ".5".
        while (fractionText.endsWith(QLatin1Char('0')))
            fractionText.chop(1);
        text += QLatin1Char('.') + fractionText;
    }
    return text;
}

} // namespace zrx
