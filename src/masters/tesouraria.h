#pragma once
#include "frame/janela.h"
#include <QString>

namespace conv {

// Converts the payment methods ("PAGACOMO"), banks and accounts ("BANCOS") or
// cash boxes ("CAIXAS") named by `destino` (trimmed and upper-cased in the
// caller's variable); any other key converts nothing. Errors rise.
void ConverteTesouraria(Janela& janela, QString& destino, int& eliminar);

} // namespace conv
