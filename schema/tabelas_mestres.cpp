#include "esquema.h"

namespace conv::esquema {

// Clients, suppliers, products and units.
QList<Tabela> tabelasMestres()
{
    QList<Tabela> l;
    return l;
}

} // namespace conv::esquema
