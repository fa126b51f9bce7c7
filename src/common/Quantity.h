#pragma once

#include <QString>
#include <QtGlobal>
#include <compare>

namespace zrx {

// An exact decimal quantity (of orders, deliveries, stock reports, prices): a fixed-point number
// with 10 decimals, wide enough for the sum of any number of order rows. Quantities come from the database as text (exact numeric
// values) or as a double already rounded to 15 significant digits, so 0.1 + 0.2 reads 0.3.
class Quantity {
public:
    static constexpr int kDecimals = 10;

    Quantity() = default;
    explicit Quantity(qint64 whole) : units_(static_cast<__int128>(whole) * scale()) {}
    static Quantity fromThousandths(qint64 thousandths) {
        Quantity q;
        q.units_ = static_cast<__int128>(thousandths) * (scale() / 1000);
        return q;
    }

    // The quantity of a field's text: "" is 0; "12", "-4.5", "2.50", "+3", ".5", "1.5e-3" read as
    // the numbers they write. Decimals beyond the tenth are rounded half away from zero. Any other
    // text throws zrx::Failure 13 "Type mismatch".
    static Quantity fromText(const QString& text);

    // Plain decimal form: no digit grouping, no trailing zeros, no decimal point for whole
    // numbers: 12, 0, 2.5, -4.5.
    QString toText() const;

    bool isZero() const { return units_ == 0; }
    // The whole units, the fraction cut off (toward zero).
    qint64 wholePart() const { return static_cast<qint64>(units_ / scale()); }

    Quantity& operator+=(const Quantity& other) {
        units_ += other.units_;
        return *this;
    }
    friend Quantity operator+(Quantity a, const Quantity& b) { return a += b; }
    friend Quantity operator-(Quantity a, const Quantity& b) {
        a.units_ -= b.units_;
        return a;
    }
    Quantity operator-() const {
        Quantity q;
        q.units_ = -units_;
        return q;
    }
    friend bool operator==(const Quantity& a, const Quantity& b) { return a.units_ == b.units_; }
    friend std::strong_ordering operator<=>(const Quantity& a, const Quantity& b) { return a.units_ <=> b.units_; }

private:
    static constexpr __int128 scale() {
        __int128 p = 1;
        for (int i = 0; i < kDecimals; ++i)
            p *= 10;
        return p;
    }

    __int128 units_ = 0; // the quantity times 10^kDecimals
};

} // namespace zrx
