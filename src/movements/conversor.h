#pragma once
#include "frame/janela.h"
#include <QString>

namespace conv {

// The step-3 converter of the "Movimentos" rows: `destino` (upper-cased in the
// caller's variable) names one section by equality; `eliminar` 1 runs the
// section's delete step first. Opens the staging and target connections, makes
// sure that the substitute product code of the window, when one is given, is a
// target product (every row stops with "Produto inexistente " otherwise), runs
// the section and closes both connections. Errors rise to the caller's trap;
// what was written before them stays.
void ConverteTabelaMovimentos(Janela& janela, QString& destino, int& eliminar);

} // namespace conv
