#pragma once
#include "janela.h"
#include <QString>

namespace conv {

// The option list of each movement-type selector, "code:text;" entries in the
// order shown, as the window loads it at start-up.
QString listaSeletor(Janela::Seletor seletor);

} // namespace conv
