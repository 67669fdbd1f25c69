/*
 * Does the four-decimal price arithmetic of the cost recalculation and puts dates and codes into
 * comparable form. Prices come either from summed entries, through TotaisEntradas, or from a
 * running average, through MediaMovel; both divide with quociente and count its empty result as 0.
 * Lines must reach MediaMovel in date order, since it builds on the stock and average that earlier
 * lines left.
 */
#include "precos.h"
#include "frame/erros.h"
#include <QDateTime>
#include <cmath>
#include <limits>

namespace conv {

std::optional<Quantia> quociente(Quantia a, Quantia b)
{
    if (b == Quantia())
        return std::nullopt;
    const double q = a.paraDouble() / b.paraDouble();
    // Quantia::deDouble saturates: a quotient that does not fit is refused here.
    if (!std::isfinite(q) || std::fabs(q) >= double(std::numeric_limits<qint64>::max()) / 10000.0)
        return std::nullopt;
    return Quantia::deDouble(q);
}

Quantia divide(Quantia a, Quantia b)
{
    // A zero divisor would end in the same error 6, so the caller must rule it out first, as the
    // walk of formulas 2 and 3 does with its stock.
    const std::optional<Quantia> q = quociente(a, b);
    if (!q)
        throw ErroBD(6, QStringLiteral("Valor fora dos limites (Overflow): %1 / %2").arg(a.texto(), b.texto()));
    return *q;
}

TotaisEntradas& TotaisEntradas::operator+=(const TotaisEntradas& o)
{
    quantidade += o.quantidade;
    valor += o.valor;
    desconto += o.desconto;
    despesa += o.despesa;
    descontoFactura += o.descontoFactura;
    return *this;
}

TotaisEntradas& TotaisEntradas::operator-=(const TotaisEntradas& o)
{
    quantidade -= o.quantidade;
    valor -= o.valor;
    desconto -= o.desconto;
    despesa -= o.despesa;
    descontoFactura -= o.descontoFactura;
    return *this;
}

Quantia TotaisEntradas::preco() const
{
    // Four steps, each quotient rounded on its own: 10/3 - 2/3 gives 2.6666.
    Quantia r;
    if (const auto q = quociente(valor, quantidade))
        r = *q;
    if (const auto q = quociente(desconto, quantidade))
        r -= *q;
    if (const auto q = quociente(despesa, quantidade))
        r += *q;
    if (const auto q = quociente(descontoFactura, quantidade))
        r -= *q;
    return r;
}

void MediaMovel::linha(const QString& efeito, Quantia q, Quantia custo)
{
    // An exit changes the valued stock before the check and the physical stock after it, so the
    // check sees the physical stock as the line found it: in method 3, an exit of 5 at physical
    // stock 0 leaves 0 valued and -5 physical.
    if (efeito == QStringLiteral("S+")) {
        m_valorizado -= q;
        anulaSeEsgotado();
        m_fisico -= q;
    } else if (efeito == QStringLiteral("S-")) {
        m_valorizado += q;
        anulaSeEsgotado();
        m_fisico += q;
    } else if (efeito == QStringLiteral("E+")) {
        anulaSeEsgotado();
        m_fisico += q;
        entra(q, custo, true);
    } else if (efeito == QStringLiteral("E-")) {
        anulaSeEsgotado();
        m_fisico -= q;
        entra(-q, -custo, true);
    }
}

void MediaMovel::anulaSeEsgotado()
{
    if (m_reinicia && m_fisico <= Quantia())
        m_valorizado = Quantia();
}

void MediaMovel::entra(Quantia q, Quantia valor, bool linhaGuardada)
{
    // The stock's value must be taken before the quantity changes. An average of 2 on 10 units and
    // an entry of 10 worth 40 give (20 + 40) / 20 = 3.
    const Quantia valorStock = m_media * m_valorizado;
    m_valorizado += q;
    if (m_reinicia && linhaGuardada && m_valorizado < Quantia())
        m_valorizado = Quantia();
    m_media = quociente(valorStock + valor, m_valorizado).value_or(Quantia());
}

QString diaIso(const QVariant& data)
{
    if (!data.isValid() || data.isNull())
        return QString();
    switch (data.typeId()) {
    case QMetaType::QDate:
        return data.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        return data.toDateTime().date().toString(Qt::ISODate);
    default:
        break;
    }
    const QString t = data.toString().trimmed();
    // A text such as "2024-03-05 10:30:00" gives "2024-03-05", so lines of one day compare equal
    // whatever their time.
    if (QDate::fromString(t.left(10), Qt::ISODate).isValid())
        return t.left(10);
    return t;
}

QVariant valorDia(const Ligacao& lig, QDate dia)
{
    // SQLite keeps dates as text; SQL Server takes a bound date whatever its
    // language's date order.
    if (lig.sqlite())
        return dia.toString(Qt::ISODate);
    return dia;
}

namespace {

// The view points into the caller's string, which must outlive it.
QStringView semBrancosFinais(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == u' ')
        --n;
    return QStringView(s).left(n);
}

} // namespace

bool mesmoTexto(const QString& a, const QString& b)
{
    return semBrancosFinais(a).compare(semBrancosFinais(b), Qt::CaseInsensitive) == 0;
}

// Serves as a hash key for product codes: "Ab1 " and "AB1" both give "ab1".
QString chaveTexto(const QString& texto)
{
    return semBrancosFinais(texto).toString().toCaseFolded();
}

int casasDecimais(Ligacao& lig)
{
    const QVariant v = lig.valor(QStringLiteral("SELECT CasaDec FROM ParamGeral"));
    const int casas = v.isValid() && !v.isNull() ? v.toInt() : 0;
    return casas == 0 ? 2 : casas;
}

} // namespace conv
