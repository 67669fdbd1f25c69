/*
 * Works out a product's average cost from its MovProduto lines, together with one extra movement
 * given by the caller. The method comes from ParamGeral: 1 works on totals, 2 and 3 run through
 * the lines in order, and another number gives 0. One Filtro carries the date and row limits, so
 * whichever method runs sees the same range of lines.
 */
#include "calculapmc.h"
#include "precos.h"
#include "frame/erros.h"
#include "frame/main.h"

namespace conv {

namespace {

const QString kEntrada = QStringLiteral("E+");
const QString kDevolucaoEntrada = QStringLiteral("E-");

int leMetodo(Ligacao& lig)
{
    // A missing row, a Null or a failed read leaves 0, which becomes method 1.
    int metodo = 0;
    try {
        const QVariant v = lig.valor(QStringLiteral("SELECT FormulaPrecoMedioCusto FROM ParamGeral")
                                     + lig.dialecto().semBloqueio());
        if (v.isValid() && !v.isNull())
            metodo = int(ValorNumerico(v.toString()));
    } catch (const ErroBD&) {
    }
    return metodo == 0 ? 1 : metodo;
}

// The line filter shared by every query, its values after the product code.
struct Filtro {
    // Starts with AND, so it must follow an existing WHERE condition, and its values must be bound
    // after those of that condition.
    QString sql;
    QVariantList valores;
    bool valido = true; // false: a date limit that is no date, so every query fails
};

Filtro formaFiltro(const Ligacao& lig, const QString& dataLimite, qint64 numRegistoLimite)
{
    Filtro f;
    if (!dataLimite.trimmed().isEmpty()) {
        const QDate dia = QDate::fromString(dataLimite.trimmed(), Qt::ISODate);
        f.valido = dia.isValid();
        // Before the next day rather than up to the day itself, so that a date
        // kept with a time of day still counts on its day.
        f.sql += QStringLiteral(" AND Data<?");
        // A limit of 2024-03-31 becomes Data < 2024-04-01, so a line of 31 March at 18:00 is still
        // in.
        f.valores << valorDia(lig, dia.addDays(1));
    }
    // Zero or less means no row limit. With both limits set, a line must meet both.
    if (numRegistoLimite > 0) {
        f.sql += QStringLiteral(" AND NumRegisto<=?");
        f.valores << numRegistoLimite;
    }
    return f;
}

// Method 1: the entries' totals less the entry returns' totals.
Quantia porTotais(Ligacao& lig, const QString& codigo, const Filtro& filtro, const QString& afectaStkExtra,
                  Quantia precoExtra, Quantia quantidadeExtra)
{
    const QString sql = QStringLiteral("SELECT SUM(QuantNormal) AS Quant,SUM(ValorIliq) AS QxP,"
                                       "SUM(TotalDesconto) AS Desco,SUM(ValDespesa) AS Desp,"
                                       "SUM(CalculoFacturaDesconto) AS MCalculoFacturaDesconto FROM MovProduto")
        + lig.dialecto().semBloqueio() + QStringLiteral(" WHERE Codigo=? AND AfectaSTK=?") + filtro.sql;
    // Sums the lines of one stock effect. A query that cannot run counts as no lines: the error
    // stops here and the figures stay 0.
    auto totais = [&](const QString& efeito) {
        TotaisEntradas t;
        if (!filtro.valido)
            return t;
        try {
            Consulta& c = lig.prepara(sql);
            c.executa(QVariantList{codigo, efeito} + filtro.valores);
            if (c.proxima()) {
                // A Null total (no line) leaves its figure at 0.
                t.quantidade = Quantia::deVariant(c.valor(0));
                t.valor = Quantia::deVariant(c.valor(1));
                t.desconto = Quantia::deVariant(c.valor(2));
                t.despesa = Quantia::deVariant(c.valor(3));
                t.descontoFactura = Quantia::deVariant(c.valor(4));
            }
            c.termina();
        } catch (const ErroBD&) {
        }
        return t;
    };
    TotaisEntradas t = totais(kEntrada);
    // The extra movement joins the totals of its own side. Entries of 100 units worth 500 plus an
    // extra 10 at 8 give 110 and 580; returns of 10 worth 50 then leave 100 and 530.
    if (afectaStkExtra == kEntrada) {
        t.quantidade += quantidadeExtra;
        t.valor += quantidadeExtra * precoExtra;
    }
    t -= totais(kDevolucaoEntrada);
    if (afectaStkExtra == kDevolucaoEntrada) {
        t.quantidade -= quantidadeExtra;
        t.valor -= quantidadeExtra * precoExtra;
    }
    return t.preco();
}

// Methods 2 and 3: the moving average through the lines in date order.
Quantia mediaMovel(Ligacao& lig, int metodo, const QString& codigo, const Filtro& filtro,
                   const QString& afectaStkExtra, Quantia precoExtra, Quantia quantidadeExtra, Quantia valorExtra)
{
    // Here an invalid date limit gives 0 at once, without the extra movement; porTotais still
    // counts it.
    if (!filtro.valido)
        return Quantia();
    MediaMovel m(metodo == 3);
    try {
        // The order is part of the result, since each line acts on the average left by those
        // before it; NumRegisto settles lines of equal date.
        Consulta& c = lig.prepara(
            QStringLiteral("SELECT AfectaSTK,QuantNormal,ValorIliq,TotalDesconto,ValDespesa,"
                           "COALESCE(CalculoFacturaDesconto,0) AS MCalculoFacturaDesconto FROM MovProduto")
            + lig.dialecto().semBloqueio() + QStringLiteral(" WHERE Codigo=? AND AfectaSTK<>'NA'") + filtro.sql
            + QStringLiteral(" ORDER BY Data,NumRegisto"));
        c.executa(QVariantList{codigo} + filtro.valores);
        while (c.proxima()) {
            // A Null amount counts as 0.
            const Quantia custo = Quantia::deVariant(c.valor(2)) - Quantia::deVariant(c.valor(3))
                + Quantia::deVariant(c.valor(4)) - Quantia::deVariant(c.valor(5));
            // The cost is the value less its discount, plus expenses, less the invoice discount:
            // 100 - 10 + 5 - 3 = 92.
            m.linha(c.valor(0).toString(), Quantia::deVariant(c.valor(1)), custo);
        }
        const bool falhou = c.falhou();
        c.termina();
        // A read that breaks off would give the average of part of the lines.
        if (falhou)
            return Quantia();
    } catch (const ErroBD&) {
        return Quantia();
    }
    // The extra movement comes after all the lines read. Its value is quantity times price, except
    // in method 3 with quantity 0, where valorExtra changes the value alone: a return of 0 units
    // and 25 enters as 0 and -25. Another effect adds nothing.
    if (afectaStkExtra == kEntrada)
        m.extra(quantidadeExtra, metodo == 3 && quantidadeExtra == Quantia() ? valorExtra : quantidadeExtra * precoExtra);
    else if (afectaStkExtra == kDevolucaoEntrada)
        m.extra(-quantidadeExtra,
                -(metodo == 3 && quantidadeExtra == Quantia() ? valorExtra : quantidadeExtra * precoExtra));
    return m.media();
}

} // namespace

Quantia CalculaPMC(const QString& codigoProduto, const QString& afectaStkExtra, Quantia precoExtra,
                   Quantia quantidadeExtra, const QString& dataLimite, qint64 numRegistoLimite, Ligacao& lig,
                   Quantia valorExtra)
{
    const Filtro filtro = formaFiltro(lig, dataLimite, numRegistoLimite);
    const int metodo = leMetodo(lig);
    // valorExtra is not passed on here: the totals take the extra movement only as quantity times
    // price.
    if (metodo == 1)
        return porTotais(lig, codigoProduto, filtro, afectaStkExtra, precoExtra, quantidadeExtra);
    if (metodo == 2 || metodo == 3)
        return mediaMovel(lig, metodo, codigoProduto, filtro, afectaStkExtra, precoExtra, quantidadeExtra,
                          valorExtra);
    return Quantia();
}

} // namespace conv
