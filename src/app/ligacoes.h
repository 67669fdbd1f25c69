#pragma once
#include "frame/frmconversor.h"
#include "masters/passo3.h"

namespace conv {

// Wires every page's buttons and the DBF directory box of `janela` to their
// steps. Call before arranca(), so that the remembered directory is listed.
void ligaJanela(frmConversor& janela);

// The converters step 3 hands its "Movimentos" and "Saldos" rows to.
ConversoresPasso3 conversoresPasso3();

} // namespace conv
