#pragma once
#include "lancador.h"
#include "frame/quantia.h"
#include <QString>

namespace conv {

// The opening stock of one product in one warehouse.
struct SaldoInicialProduto {
    QString Armazem;           // warehouse; filled with zeros to 3 characters
    QString CodigoProduto;     // product code; written back as Produtos holds it
    Quantia QuantidadeInicial; // opening quantity
    Quantia PrecoUnitario;     // unit cost
    QString Tipo;              // movement type; its last number is raised
    QString Numero;            // number, 8 characters filled with zeros
    QString Data;              // yyyy-mm-dd
    QString Ano;
    QString AfectaStk;         // the type's stock effect: the row's sign
};

// Writes the opening-stock MovProduto row of a product of the stock module, no
// party's, at the given quantity and unit cost, and makes that cost the
// product's last purchase, last cost and average cost prices. A product that
// Produtos lacks gets no row and no price. The type's last number is raised to
// Numero in either case.
void LancaSaldoInicialProduto(Lancador& l, SaldoInicialProduto& a);

} // namespace conv
