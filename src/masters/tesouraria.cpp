#include "tesouraria.h"

namespace conv {

void ConverteTesouraria(Janela&, QString& destino, int&)
{
    destino = destino.trimmed().toUpper();
}

} // namespace conv
