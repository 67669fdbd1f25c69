#pragma once
#include "lancador.h"
#include <QString>

namespace conv {

// One open line of a legacy supplier order and the order it belongs to.
struct EncomendaFornecedor {
    QString CodigoFornecedor; // the supplier's target code
    QString NumEnc;           // order number, ten characters
    QString DataEnc;          // order date, yyyy-mm-dd
    QString AnoEnc;           // order year
    qint64 NumRegisto = 0;    // the staged line (VqPr16)
};

// Posts one pending open order line: the order's ForMovEnc header with the
// supplier's data when the order has none yet, then a ForLinEnc line with the
// quantity still to deliver and the product's prices, numbered after the
// order's last line; the staged line is marked converted. A missing supplier
// or product is a report line, and the line stays pending.
void LancaEncomendaFornecedor(Lancador& l, const EncomendaFornecedor& a);

} // namespace conv
