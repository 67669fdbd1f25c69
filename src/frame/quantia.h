#pragma once
#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <compare>

namespace conv {

// Money, quantities, prices, percentages and rates: a signed 64-bit count of
// ten-thousandths. A double enters rounded to the nearest ten-thousandth, an
// exact half to the even neighbour; the text form is the shortest one, with "."
// as the decimal point whatever the locale.
class Quantia {
public:
    constexpr Quantia() = default;
    constexpr Quantia(int inteiro) : m_u(qint64(inteiro) * 10000) {}
    static constexpr Quantia deUnidades(qint64 dezMilesimas)
    {
        Quantia q;
        q.m_u = dezMilesimas;
        return q;
    }
    static Quantia deDouble(double v);
    // Numeric value of a text (ValorNumerico), as an amount.
    static Quantia deTexto(const QString& texto);
    // A database or DBF value: numbers, numeric texts; Null and others give 0.
    static Quantia deVariant(const QVariant& v);

    constexpr qint64 unidades() const { return m_u; }
    double paraDouble() const { return double(m_u) / 10000.0; }
    QString texto() const;                 // 23, 6.5, -0.0001, 0
    QVariant variant() const { return QVariant(paraDouble()); }
    bool inteira() const { return m_u % 10000 == 0; }

    // Rounded to `casas` decimals (0 to 4), an exact half to the even neighbour.
    Quantia arredondaPar(int casas) const;

    constexpr auto operator<=>(const Quantia&) const = default;
    constexpr Quantia operator+(Quantia o) const { return deUnidades(m_u + o.m_u); }
    constexpr Quantia operator-(Quantia o) const { return deUnidades(m_u - o.m_u); }
    constexpr Quantia operator-() const { return deUnidades(-m_u); }
    Quantia& operator+=(Quantia o) { m_u += o.m_u; return *this; }
    Quantia& operator-=(Quantia o) { m_u -= o.m_u; return *this; }
    // Exact product, rounded to four decimals (half to even).
    Quantia operator*(Quantia o) const;
    // Exact quotient, rounded to four decimals (half to even); 0 when `o` is 0.
    Quantia operator/(Quantia o) const;

private:
    qint64 m_u = 0;
};

} // namespace conv
