#include "esquema.h"

namespace conv::esquema {

// Treasury and code tables.
QList<Tabela> tabelasCodigos()
{
    QList<Tabela> l;
    return l;
}

} // namespace conv::esquema
