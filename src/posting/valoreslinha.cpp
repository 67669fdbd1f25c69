/*
 * Computes a product line's amounts, cost prices and stock sign from its arguments alone, with no
 * shared state. The amounts come first, because the cost prices need their total discount and
 * expenses. The sign depends only on the stock effect.
 */
#include "valoreslinha.h"
#include "frame/main.h"

namespace conv {

namespace {

const Quantia kCem(100);

// A percentage of an amount: the product kept to four decimals, then divided.
Quantia percentagem(Quantia valor, Quantia percentagem)
{
    return (valor * percentagem) / kCem;
}

} // namespace

ValoresLinha calculaValoresLinha(const EntradaValores& e, int casas)
{
    ValoresLinha v;
    v.ValorIliq = Arredonda(e.QuantNormal * e.Preco, casas, 1);
    Quantia base = v.ValorIliq;
    // Each discount applies to what the earlier ones left: on 200 with 10, 10 and 5 percent the
    // amounts are 20, 18 and 8.10.
    v.ValDesconto1 = CalculaDescontos(base, e.DescontoPer1, 0, 0, 4);
    base = v.ValorIliq - v.ValDesconto1;
    v.ValDesconto2 = CalculaDescontos(base, e.DescontoPer2, 0, 0, 4);
    base = v.ValorIliq - (v.ValDesconto1 + v.ValDesconto2);
    v.ValDesconto3 = CalculaDescontos(base, e.DescontoPer3, 0, 0, 4);
    base = v.ValorIliq;
    v.TotalDesconto = CalculaDescontos(base, e.DescontoPer1, e.DescontoPer2, e.DescontoPer3, casas);
    v.ValorIva = Arredonda(percentagem(v.ValorIliq - v.TotalDesconto, e.IvaTaxa), casas, 1);
    v.ValDespesa = percentagem(v.ValorIliq, e.DespesaPer);
    return v;
}

CustosLinha custosEntrada(const EntradaValores& e, const ValoresLinha& v, std::optional<Quantia> cMed)
{
    // For 5 units at 10 with expenses of 4 and discounts of 6, UPCusto is 10 + (4 - 6) / 5 = 9.60.
    CustosLinha c;
    c.UPCompra = e.Preco;
    // Without a quantity there is no unit share of discounts or expenses.
    c.UPCusto = e.QuantNormal == Quantia() ? e.Preco : e.Preco + (v.ValDespesa - v.TotalDesconto) / e.QuantNormal;
    c.PMCusto = cMed ? *cMed : c.UPCusto;
    if (c.PMCusto == Quantia())
        c.PMCusto = c.UPCusto;
    return c;
}

int sinalStock(const QString& afectaStk)
{
    if (afectaStk == QStringLiteral("E+") || afectaStk == QStringLiteral("S+"))
        return 1;
    if (afectaStk == QStringLiteral("E-") || afectaStk == QStringLiteral("S-"))
        return -1;
    return 0;
}

} // namespace conv
