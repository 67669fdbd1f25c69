#include "conversor.h"
#include "movimentos.h"
#include "pontos.h"
#include "seccoes.h"
#include "frame/main.h"
#include "masters/passagem.h"
#include "masters/seccao.h"
#include "posting/lancador.h"

namespace conv {

namespace {

struct Entrada {
    const char* chave;
    void (*seccao)(Movimentos&); // nullptr: not converted by this version
    // The converted documents an earlier run of the row left in the target
    // (a table and the condition that picks them) and the staging tables the
    // row converts; nullptr: not looked at.
    const char* convertidos = nullptr;
    const char* condicao = nullptr;
    const char* passagem = nullptr;
};

// The section keys in the order they are compared; a key selects its section
// only when it equals the row's key ("MOVFORNECE" is not "MOVFORNECE_OC").
const Entrada kSeccoes[] = {
    {"MOVCLIENTE", ConverteMovClientes, "MovCliente", "ConfPassa=5 AND Tipo<>'GR+'", "VqCl03"},
    {"MOVFORNECE", ConverteMovFornecedores, "MovFornece", "ConfPassa=5", "VqFr03"},
    {"MOVFORNECE_OC", ConverteMovOutrosCredores},
    {"MOVPRODUTO", ConverteMovProdutos, "MovProduto", "CliFor='' AND ConfPassa=5", "VqPr03"},
    {"MOVBANCO", ConverteMovBancos, "MovBanco", "ConfPassa=5", "VqBc03,VqBc04"},
    {"MOVCAIXA", ConverteMovCaixa, "MovCaixa", "ConfPassa=5", "VqCx03"},
    {"MOVCLIENTE_ATRIBUI", ConverteAtribuicoesClientes, "Atribui", "CliFor='C' AND ConfPassa=5", "VqCl04"},
    {"MOVFORNECE_ATRIBUI", ConverteAtribuicoesFornecedores, "Atribui", "CliFor='F' AND ConfPassa=5", "VqFr04"},
    {"MOVFORNECEOC_ATRIBUI", ConverteAtribuicoesOutrosCredores},
    {"MOVPRODUTO_OBRAS", ConverteObras, "Obras", "ConfPassa=5", "VqPr11"},
    {"MOVPRODUTO_GUIAS", ConverteGuias, "HistoricoGuias", "Tipo='GR+' OR Tipo='GR-'", "VqPr10"},
    {"ENCOMENDASFOR", ConverteEncomendasFornecedor, "ForMovEnc", "ConfPassa=5", "VqPr16"},
    {"MOVPRODUTO_INCONSISTENCIA", ConverteInconsistencias},
};

// Step 2 run again makes every staging row pending while the target keeps
// what the first run converted: converting the row then would write each of
// those documents a second time. True when that is the case.
bool jaConvertida(const Entrada& e, Ligacao& origem, Ligacao& destino)
{
    if (!e.convertidos)
        return false;
    if (ContaRegistos(destino, QString::fromLatin1(e.convertidos),
                      QStringLiteral(" WHERE ") + QString::fromLatin1(e.condicao))
        == 0)
        return false;
    qint64 pendentes = 0;
    for (const QString& tabela : QString::fromLatin1(e.passagem).split(u',')) {
        if (!existeTabela(origem, tabela))
            continue;
        if (ContaRegistos(origem, tabela, QStringLiteral(" WHERE CONVERTIDO='S'")) > 0)
            return false;
        pendentes += ContaRegistos(origem, tabela, QStringLiteral(" WHERE CONVERTIDO='N'"));
    }
    return pendentes > 0;
}

bool continuaSobreConvertida(Janela& janela, const QString& destino)
{
    return janela.mensagem(
               QStringLiteral("A base de dados destino já tem documentos convertidos de ") + destino
                   + QStringLiteral(", mas na base de passagem estão todos por converter (o Passo 2 foi executado de "
                                    "novo?). Continuar converte-os outra vez e duplica-os; para os converter de novo, "
                                    "marque \"Eliminar os registos existentes na tabela destino\".")
                   + QStringLiteral("\r\n\r\nContinuar a conversão de ") + destino + QStringLiteral("?"),
               Janela::Icone::Aviso, Janela::Botoes::SimNao)
           == Janela::Resposta::Sim;
}

// The busy pointer comes back however the run ends.
struct Ocupado {
    Janela& janela;
    explicit Ocupado(Janela& j) : janela(j) { janela.ocupado(true); }
    ~Ocupado() { janela.ocupado(false); }
};

bool substitutoExiste(Janela& janela, Ligacao& destino)
{
    const QString substituto = janela.produtoNaoEncontrado();
    if (substituto.trimmed().isEmpty())
        return true;
    const QVariant codigo = DevolveValorSQL(
        destino, destino.dialecto().primeiros(1, QStringLiteral("Codigo FROM Produtos WHERE Codigo=?")),
        QStringLiteral("Codigo"), false, {substituto});
    if (!textoDe(codigo).trimmed().isEmpty())
        return true;
    janela.mensagem(QStringLiteral("Produto inexistente ") + substituto, Janela::Icone::Aviso);
    return false;
}

} // namespace

void ConverteTabelaMovimentos(Janela& janela, QString& destino, int& eliminar)
{
    destino = destino.toUpper();
    Ligacao origem;
    Ligacao destinoLig;
    abreLigacoesConversao(janela, origem, destinoLig, 300);
    Ocupado ocupado(janela);
    if (!substitutoExiste(janela, destinoLig))
        return;

    for (const Entrada& e : kSeccoes) {
        if (destino != QLatin1String(e.chave))
            continue;
        if (!e.seccao) {
            EscreveRelatorio(janela, QStringLiteral("Conversão ainda não disponível nesta versão -> ") + destino);
            return;
        }
        // Documents are committed a batch at a time, each batch's target rows
        // and staging marks together; what was written before an error is
        // committed as the error leaves. Opening the batch first brings the
        // staging marks into line with the target, so the question below
        // reads them right.
        LoteConversao lote(destinoLig, origem);
        if (eliminar != 1 && jaConvertida(e, origem, destinoLig) && !continuaSobreConvertida(janela, destino))
            return;
        Lancador lancador(janela, origem, destinoLig);
        Movimentos m{janela, origem, destinoLig, destino, eliminar, lancador, lote};
        e.seccao(m);
        lote.termina();
        return;
    }
    if (destino == QStringLiteral("PONTOS"))
        ConvertePontosCartoes(janela, origem, destinoLig);
    else if (destino == QStringLiteral("PONTOSCREDITOS"))
        ConvertePontosCreditos(janela, origem, destinoLig);
}

} // namespace conv
