#pragma once

#include <QString>
#include <QtGlobal>
#include <compare>

namespace zrx::datagen {

// A quantity or price of the generated data, exact to a thousandth, written in plain decimal form
// (12, 2.5, -4.5, 0.125): what the tables store and what the reports print.
class Quantity {
public:
    constexpr Quantity() = default;
    constexpr explicit Quantity(int whole) : milli_(qint64(whole) * 1000) {}
    static constexpr Quantity fromMilli(qint64 milli) {
        Quantity q;
        q.milli_ = milli;
        return q;
    }
    // Reads a number as a database hands it over as text ("14.500", "2.5", "-5", "0.30000000000000004",
    // "" for NULL = 0), rounded to the nearest thousandth. Sets *ok to false for any other text.
    static Quantity fromText(const QString& text, bool* ok = nullptr) {
        bool parsed = true;
        double value = text.trimmed().isEmpty() ? 0.0 : text.trimmed().toDouble(&parsed);
        if (ok)
            *ok = parsed;
        return fromMilli(qRound64(value * 1000.0));
    }

    constexpr qint64 milli() const { return milli_; }

    QString text() const {
        const qint64 magnitude = milli_ < 0 ? -milli_ : milli_;
        QString result = QString::number(magnitude / 1000);
        if (const qint64 fraction = magnitude % 1000) {
            QString digits = QStringLiteral("%1").arg(fraction, 3, 10, QLatin1Char('0'));
            while (digits.endsWith(QLatin1Char('0')))
                digits.chop(1);
            result += QLatin1Char('.') + digits;
        }
        return milli_ < 0 ? QLatin1Char('-') + result : result;
    }

    constexpr Quantity operator+(Quantity other) const { return fromMilli(milli_ + other.milli_); }
    constexpr Quantity operator-(Quantity other) const { return fromMilli(milli_ - other.milli_); }
    constexpr Quantity operator-() const { return fromMilli(-milli_); }
    constexpr Quantity& operator+=(Quantity other) {
        milli_ += other.milli_;
        return *this;
    }
    constexpr auto operator<=>(const Quantity&) const = default;

private:
    qint64 milli_ = 0;
};

} // namespace zrx::datagen
