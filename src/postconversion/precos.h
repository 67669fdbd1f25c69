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

// The moving average of the average cost methods 2 and 3, fed one stock line
// at a time in date order: exits ("S+") and exit returns ("S-") change the
// stock only; entries ("E+") and entry returns ("E-") re-average it with the
// line's cost value; any other effect passes. Method 3 (`reinicia`) also
// empties the valued stock whenever a line finds the physical stock at or
// below zero, and never lets an entry leave it below zero. A division by a
// zero stock gives an average of 0.
class MediaMovel {
public:
    explicit MediaMovel(bool reinicia = false) : m_reinicia(reinicia) {}
    void linha(const QString& efeito, Quantia quantidade, Quantia custo);
    // A movement stored nowhere: subject to neither rule of method 3.
    void extra(Quantia quantidade, Quantia valor) { entra(quantidade, valor, false); }
    Quantia media() const { return m_media; }

private:
    void anulaSeEsgotado();
    void entra(Quantia quantidade, Quantia valor, bool linhaGuardada);

    bool m_reinicia;
    Quantia m_valorizado, m_fisico, m_media;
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
// The form in which texts that the database takes as equal are equal.
QString chaveTexto(const QString& texto);

// The company's number of decimals (ParamGeral.CasaDec; 0, Null or no row: 2).
int casasDecimais(Ligacao& lig);

} // namespace conv
