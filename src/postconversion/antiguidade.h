#pragma once
#include "frame/janela.h"

namespace conv {

// Settles, for the client (supplier) whose code is typed on its page, the open
// paying documents against the open owed documents, oldest first on both
// sides: one settlement row, both balances lowered and one report line per
// match, each match written whole or not at all.
void cmdAtribuiIndirect_Click(Janela& janela);
void cmdAtribuiIndirectFOR_Click(Janela& janela);

} // namespace conv
