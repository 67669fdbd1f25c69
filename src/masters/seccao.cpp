#include "seccao.h"
#include "frame/erros.h"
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
    // A connection that does not open ends the run as an error of its own,
    // instead of surfacing as a statement refused on a closed connection.
    auto abre = [&janela](Ligacao& lig, const QString& base, int commandTimeout) {
        try {
            lig.abre(janela.servidor(), base, janela.login(), janela.password(), commandTimeout, 60);
        } catch (const ErroBD& e) {
            throw ErroBD(e.numero(), QStringLiteral("Falnha na Ligação à Base de Dados (") + janela.servidor()
                                         + QStringLiteral(") ") + e.descricao());
        }
    };
    abre(origem, QStringLiteral("VQ_") + janela.baseDados(), 120);
    abre(destino, janela.baseDados(), commandTimeoutDestino);
}

} // namespace conv
