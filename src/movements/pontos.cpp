#include "pontos.h"
#include "frame/main.h"

namespace conv {

void ConvertePontosCartoes(Janela& janela, Ligacao&, Ligacao&)
{
    EscreveRelatorio(janela, QStringLiteral("Conversão ainda não disponível nesta versão -> PONTOS"));
}

void ConvertePontosCreditos(Janela& janela, Ligacao&, Ligacao&)
{
    EscreveRelatorio(janela, QStringLiteral("Conversão ainda não disponível nesta versão -> PONTOSCREDITOS"));
}

} // namespace conv
