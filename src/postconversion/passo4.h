#pragma once
#include "frame/janela.h"

namespace conv {

// The page of the movement-type list, "Passo 4".
constexpr int kPaginaTiposMov = 3;

// Entering "Passo 4" (any other page does nothing): creates the stock-only
// types of the companion product lines that invoicing documents carry (Z.. on
// the client side, W.. on the supplier side) when they have no type yet, then
// lists every movement type in use, by module and code, with its count of
// current-account, bank and cash movements and its count of product lines.
// Interrupted by the operator, the list stays as it was.
void tabPagina_Click(Janela& janela);

// A click on row `linha` of the list: the code and description into
// lblTipoMovimento, the module and effects into the seven selectors.
void lvwTiposMov_ItemClick(Janela& janela, int linha);

// Carries the module and effects of the selectors into the selected type and
// into every movement of that type, recomputing the stock sign of every
// product line, all in one transaction; a change of module outside the type's
// family, or one that does not suit the type's product lines, is refused.
// Interrupted by the operator between two statements, it is undone whole.
void cmdActTipoMov_Click(Janela& janela);

} // namespace conv
