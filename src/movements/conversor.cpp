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
};

// The section keys in the order they are compared; a key selects its section
// only when it equals the row's key ("MOVFORNECE" is not "MOVFORNECE_OC").
const Entrada kSeccoes[] = {
    {"MOVCLIENTE", ConverteMovClientes},
    {"MOVFORNECE", ConverteMovFornecedores},
    {"MOVFORNECE_OC", ConverteMovOutrosCredores},
    {"MOVPRODUTO", ConverteMovProdutos},
    {"MOVBANCO", ConverteMovBancos},
    {"MOVCAIXA", ConverteMovCaixa},
    {"MOVCLIENTE_ATRIBUI", ConverteAtribuicoesClientes},
    {"MOVFORNECE_ATRIBUI", ConverteAtribuicoesFornecedores},
    {"MOVFORNECEOC_ATRIBUI", ConverteAtribuicoesOutrosCredores},
    {"MOVPRODUTO_OBRAS", ConverteObras},
    {"MOVPRODUTO_GUIAS", ConverteGuias},
    {"ENCOMENDASFOR", ConverteEncomendasFornecedor},
    {"MOVPRODUTO_INCONSISTENCIA", ConverteInconsistencias},
};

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
        // staging marks into line with the target.
        LoteConversao lote(destinoLig, origem, destino);
        Lancador lancador(janela, origem, destinoLig, destino);
        Movimentos m{janela, origem, destinoLig, destino, eliminar, lancador, lote};
        e.seccao(m);
        // Run to its end, unless the operator asked to stop: the record that
        // says so commits with the last batch.
        if (janela.interrupcaoPedida())
            lote.termina();
        else
            lote.terminaLinha();
        return;
    }
    if (destino == QStringLiteral("PONTOS"))
        ConvertePontosCartoes(janela, origem, destinoLig);
    else if (destino == QStringLiteral("PONTOSCREDITOS"))
        ConvertePontosCreditos(janela, origem, destinoLig);
}

} // namespace conv
