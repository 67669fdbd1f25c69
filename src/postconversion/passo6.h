#pragma once
#include "frame/janela.h"

// "Passo 6": the client and supplier documents whose settled part disagrees
// with the settlements recorded for them, the reset of their balances, and the
// removal of a client document's settlements. Each command opens its own
// target connection and shows an error that ends it with its number and
// description. Each honours the operator's request to interrupt between
// units it commits whole (a document listed, a balance reset, a settlement
// removed) and says so; a new press ends as one uninterrupted press would.
namespace conv {

// Fills the panel's list with every document whose total minus balance differs
// from the sum of the settlements that name it.
void cmdVerAtribCli_Click(Janela& janela);
void cmdVerAtribFor_Click(Janela& janela);

// Gives listed documents that show neither a balance nor a settlement their
// whole total back as balance: the selected row, or every row with "Todos".
void cmdActSaldoCli_Click(Janela& janela);
void cmdActSaldoFor_Click(Janela& janela);

// Removes every client settlement of the selected document, gives each amount
// back to the other document it names (never above that document's total) and
// sets the document's own balance to its total.
void cmdAcertarAtribCli_Click(Janela& janela);

} // namespace conv
