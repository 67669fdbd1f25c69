#pragma once
#include "frame/quantia.h"
#include <QString>
#include <optional>

// The amounts and cost prices of a product movement line, from the line's own
// columns as the row holds them (four decimals).
namespace conv {

struct EntradaValores {
    Quantia QuantNormal;
    Quantia Preco;
    Quantia DescontoPer1;
    Quantia DescontoPer2;
    Quantia DescontoPer3;
    Quantia IvaTaxa;
    Quantia DespesaPer;
};

struct ValoresLinha {
    Quantia ValorIliq;
    Quantia ValDesconto1;
    Quantia ValDesconto2;
    Quantia ValDesconto3;
    Quantia TotalDesconto;
    Quantia ValorIva;
    Quantia ValDespesa;
};

// Gross value, cascading discounts, VAT and expenses; `casas` is the
// company's number of decimals. The total discount is computed on its own and
// may differ from the sum of the three amounts by its rounding.
ValoresLinha calculaValoresLinha(const EntradaValores& e, int casas);

struct CustosLinha {
    Quantia UPCompra;
    Quantia UPCusto;
    Quantia PMCusto;
};

// Cost prices of a stock entry: the price, the price less the unit share of the
// discounts plus that of the expenses, and the legacy average cost `cMed` (Null:
// nullopt) unless it is missing or 0. A line of no quantity costs its price.
CustosLinha custosEntrada(const EntradaValores& e, const ValoresLinha& v, std::optional<Quantia> cMed);

// The sign of a product movement row from its stock effect: 1 for an entry or
// an exit ("E+", "S+"), -1 for their returns ("E-", "S-"), 0 for anything else.
int sinalStock(const QString& afectaStk);

} // namespace conv
