#include "basedados.h"

namespace conv::teste {

ServidorTeste::ServidorTeste(const QString& baseDestino, const esquema::Parametros& p)
    : m_base(baseDestino)
{
    if (!baseDestino.isEmpty())
        esquema::criaBaseDestino(servidor(), baseDestino, QStringLiteral("sa"), QString(), p);
}

} // namespace conv::teste
