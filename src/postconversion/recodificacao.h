#pragma once
#include "frame/janela.h"

namespace conv {

// Gives every product whose code begins with 26 to 29 the next free number,
// zero-filled to the company's cut length for such codes, and carries the new
// code into its movement, delivery-note history and work-order lines. One
// transaction: it completes or changes nothing (interrupted by the operator
// between two products, it is undone whole and says so). Each change is
// logged in the table ProdutosRecodificados, created when missing.
void cmdRecodificar26_Click(Janela& janela);

// Strips the typed leading digits from the codes of the products that begin
// with them (optionally zero-filling what is left to the typed width) wherever
// the new code is free; the carry, the log and the transaction as above.
void cmdRetiraDigitosCodPro_Click(Janela& janela);

} // namespace conv
