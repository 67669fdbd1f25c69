#pragma once
#include "frame/janela.h"

namespace conv {

// Settles, for the client (supplier) whose code is typed on its page, the open
// paying documents against the open owed documents, oldest first on both
// sides: one settlement row, both balances lowered and one report line per
// match, each match written whole or not at all. Interrupted by the operator
// between two matches, it says so; a new press settles what is left open.
void cmdAtribuiIndirect_Click(Janela& janela);
void cmdAtribuiIndirectFOR_Click(Janela& janela);

} // namespace conv
