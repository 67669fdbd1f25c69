#pragma once
#include "frame/janela.h"
#include "frame/ligacao.h"

namespace conv {

// The loyalty-points conversions of the rows "PONTOS" and "PONTOSCREDITOS", on
// the converter's open staging and target connections; each reads the
// window's delete box itself.
void ConvertePontosCartoes(Janela& janela, Ligacao& LigOrigem, Ligacao& LigDestino);
void ConvertePontosCreditos(Janela& janela, Ligacao& LigOrigem, Ligacao& LigDestino);

} // namespace conv
