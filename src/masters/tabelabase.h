#pragma once
#include "frame/janela.h"
#include <QString>

namespace conv {

// Converts the master or code table named by `destino` (trimmed and
// upper-cased in the caller's variable) from the staging database into the
// target: at most one section runs; a key it does not know converts nothing.
// Errors rise to the caller.
void ConverteTabelaBase(Janela& janela, QString& destino, int& eliminar);

} // namespace conv
