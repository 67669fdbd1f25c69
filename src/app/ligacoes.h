#pragma once
#include "frame/frmconversor.h"

namespace conv {

// Wires every page's buttons and the DBF directory box of `janela` to their
// steps. Call before arranca(), so that the remembered directory is listed.
void ligaJanela(frmConversor& janela);

} // namespace conv
