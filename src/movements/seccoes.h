#pragma once
#include "movimentos.h"

// The sections of the movement converter, one per key it knows.
namespace conv {

void ConverteMovProdutos(Movimentos& m);

} // namespace conv
