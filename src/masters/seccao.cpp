#include "seccao.h"
#include "frame/main.h"

namespace conv {

void Seccao::mostraEliminando()
{
    MostraStatus(janela, QStringLiteral("Eliminando Registos na Tabela ") + destinoNome + QStringLiteral("..."));
}

void Seccao::preparaProgresso(const QString& tabela)
{
    janela.progressoMaximo(double(ContaRegistos(origem, tabela)) + 1);
}

void Seccao::avanca()
{
    janela.progressoValor(janela.progressoValorAtual() + 1);
    janela.progressoRedesenha();
    janela.cede();
}

void abreLigacoesConversao(Janela& janela, Ligacao& origem, Ligacao& destino, int commandTimeoutDestino)
{
    AbreLigacao(janela, origem, janela.servidor(), QStringLiteral("VQ_") + janela.baseDados(), janela.login(),
                janela.password(), 120, 60, false);
    AbreLigacao(janela, destino, janela.servidor(), janela.baseDados(), janela.login(), janela.password(),
                commandTimeoutDestino, 60, false);
}

} // namespace conv
