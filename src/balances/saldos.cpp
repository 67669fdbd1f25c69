#include "saldos.h"
#include "seccao.h"
#include "masters/seccao.h"
#include "posting/lancador.h"

namespace conv {

namespace {

// The sections in the order their keys are compared; a key selects its
// section only when it equals the row's key.
const SeccaoSaldos kSeccoes[] = {
    {"VQCL02", "VqCl01", "VqCl02", "TipoSICliD", "TipoSICliC", "MovCliente", "Clientes",
     "Saldo Inicial de Clientes -> ", false, SaldosClientes},
    {"VQFR02", "VqFr01", "VqFr02", "TipoSIForD", "TipoSIForC", "MovFornece", "Fornecedores",
     "Saldo Inicial de Fornecedores -> ", false, SaldosFornecedores},
    // Other creditors are suppliers of the target: their documents go away
    // with the suppliers' delete step, and they have none of their own.
    {"VQOC02", "VqOc01", "VqOc02", "TipoSIForD", "TipoSIForC", "MovFornece", nullptr,
     "Saldo Inicial de Fornecedores (Outros Credores) -> ", false, SaldosOutrosCredores},
    {"VQPR02", "VqPr01", "VqPr02", "TipoSIPro", "TipoSIPro_Neg", "MovProduto", "Produtos",
     "Saldo Inicial de Produtos -> ", true, SaldosProdutos},
    {"VQCX02", "VqCx01", "VqCx02", "TipoSICaiD", "TipoSICaiC", "MovCaixa", "Caixa",
     "Saldo Inicial de Caixa -> ", false, SaldosCaixas},
    {"VQBC02", "VqBc01", "VqBc02", "TipoSIBanD", "TipoSIBanC", "MovBanco", "Bancos",
     "Saldo Inicial de Bancos -> ", false, SaldosBancos},
};

} // namespace

void ConverteSaldosIniciais(Janela& janela, QString& destino, int& eliminar)
{
    destino = destino.toUpper();
    Ligacao origem;
    Ligacao destinoLig;
    abreLigacoesConversao(janela, origem, destinoLig, 300);
    janela.ocupado(true);
    for (const SeccaoSaldos& s : kSeccoes) {
        if (destino != QLatin1String(s.chave))
            continue;
        // The walk streams its selection on a staging connection of its own,
        // beside the one that keeps step with the target's batches.
        Ligacao leitura;
        abreLigacaoConversao(janela, leitura, QStringLiteral("VQ_") + janela.baseDados(), 120);
        // Opening documents are committed a batch at a time, each batch's
        // target rows and staging marks together; what was written before an
        // error is committed as it leaves.
        LoteConversao lote(destinoLig, origem, destino);
        Lancador lancador(janela, origem, destinoLig);
        Saldos saldos{janela, origem, leitura, destinoLig, lancador, lote, s, eliminar};
        s.converte(saldos);
        // Run to its end, unless the operator asked to stop: the record that
        // says so commits with the last batch.
        if (janela.interrupcaoPedida())
            lote.termina();
        else
            lote.terminaLinha();
        break;
    }
    janela.ocupado(false);
}

} // namespace conv
