#pragma once
#include "janela.h"
#include "ligacao.h"
#include "quantia.h"
#include <QString>

namespace conv {

// The VAT rate in whole percent of a taxable base and its VAT amount, with the
// computed rates that stand for fixed ones moved onto them, for purchases ("C")
// and sales ("V").
Quantia TaxaIvaDocumento(Quantia baseIva, Quantia montanteIva, const QString& compraVenda);

// The TabIva code of `taxa` for purchases or sales. When the table has none,
// the operator is asked for another rate until one is found (the rate found is
// left in `taxa`) or gives an answer that is not a positive number (the empty
// text comes back and `taxa` keeps its last value).
QString CodigoIva(Janela& janela, Ligacao& lig, Quantia& taxa, const QString& compraVenda);

} // namespace conv
