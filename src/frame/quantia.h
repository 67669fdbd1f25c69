#pragma once
#include <QLatin1String>
#include <QString>
#include <QVariant>
#include <QMetaType>
#include <QStringView>
#include <QtGlobal>
#include <compare>
#include <optional>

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
    // A database or DBF value: amounts, numbers, numeric texts; Null and others give 0.
    static Quantia deVariant(const QVariant& v);
    // A decimal text ("-12.3456", " 7", "0.00005") read exactly, without
    // passing through a double: more than four decimals round half to even.
    // Blanks around it are allowed; nullopt when it is not one such number or
    // lies beyond the amount's range.
    static std::optional<Quantia> deDecimal(QStringView texto);
    static std::optional<Quantia> deDecimal(QLatin1String texto);
    // A double within the amount's range, rounded as deDouble; nullopt beyond it.
    static std::optional<Quantia> deDoubleNoAlcance(double v);

    constexpr qint64 unidades() const { return m_u; }
    double paraDouble() const { return double(m_u) / 10000.0; }
    QString texto() const;                 // 23, 6.5, -0.0001, 0
    // The amount as a value to bind: exact, bound as a decimal of four places
    // (never as a floating-point number). It converts to double, text and
    // integer as QVariant conversions are asked of it.
    QVariant variant() const;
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
