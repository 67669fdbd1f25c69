#pragma once
#include "frame/ligacao.h"
#include "frame/quantia.h"
#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

// What the step-5 price procedures share: the arithmetic of their prices and
// the way they hand dates to statements and to the operator.
namespace conv {

// a / b worked out in double precision and taken to four decimals; nothing
// when it cannot be formed (a zero divisor, a quotient beyond an amount's
// range).
std::optional<Quantia> quociente(Quantia a, Quantia b);

// The same, for the procedures that stop on a quotient beyond an amount's
// range: throws ErroBD. The divisor is never 0 here.
Quantia divide(Quantia a, Quantia b);

// Signed totals of a product's entry lines (entries counted in, entry
// returns counted out), from which the method of totals takes its price.
struct TotaisEntradas {
    Quantia quantidade, valor, desconto, despesa, descontoFactura;

    TotaisEntradas& operator+=(const TotaisEntradas& o);
    TotaisEntradas& operator-=(const TotaisEntradas& o);
    // The price: each quotient by the quantity taken to four decimals by
    // itself; 0 when the quantity is 0.
    Quantia preco() const;
};

// The day of a date value as "yyyy-mm-dd": a date or date-time, or a text
// that begins with one in that form; the empty text for a Null, and the text
// itself when it is not a date.
QString diaIso(const QVariant& data);

// A day as a value to bind against a date column of `lig`.
QVariant valorDia(const Ligacao& lig, QDate dia);

// Two codes or effects compared as the database compares text: case and
// trailing blanks ignored.
bool mesmoTexto(const QString& a, const QString& b);

// The company's number of decimals (ParamGeral.CasaDec; 0, Null or no row: 2).
int casasDecimais(Ligacao& lig);

} // namespace conv
