#pragma once
#include <QList>
#include <QString>

namespace conv {

// One row of the step-3 catalogue: the description the operator ticks, the key
// the dispatcher hands to its converter, and the legacy source (information
// only; rows from "Movimentos de Clientes/Produtos" on have none).
struct LinhaCatalogo {
    QString texto;
    QString destino;
    QString origem;
};

// The 36 rows in the order they must be converted: each row may depend on what
// the rows above it wrote.
const QList<LinhaCatalogo>& catalogoConversao();

} // namespace conv
