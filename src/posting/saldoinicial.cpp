#include "saldoinicial.h"
#include "valoreslinha.h"
#include "frame/main.h"
#include "masters/passagem.h"

namespace conv {

namespace {

const QString kVazio = QStringLiteral("");

} // namespace

void LancaSaldoInicialProduto(Lancador& l, SaldoInicialProduto& a)
{
    if (const Lancador::Produto* p = l.produto(a.CodigoProduto)) {
        a.CodigoProduto = p->Codigo;
        const QVariant preco = a.PrecoUnitario.variant();
        NovaLinha n;
        n.poe("Codigo", p->Codigo);
        n.poe("Descricao", p->Descricao);
        n.poe("Tipo", a.Tipo);
        n.poe("Numero", a.Numero);
        n.poe("Fechado", QStringLiteral("S"));
        n.poe("Data", valorData(a.Data));
        n.poe("Ano", a.Ano);
        n.poe("Aplic", QStringLiteral("ST"));
        n.poe("AfectaCli", QStringLiteral("NA"));
        n.poe("AfectaFor", QStringLiteral("NA"));
        n.poe("AfectaStk", a.AfectaStk);
        n.poe("Caixa", kVazio);
        n.poe("Preco", preco);
        n.poe("QuantNormal", a.QuantidadeInicial.variant());
        n.poe("Sinal", sinalStock(a.AfectaStk));
        for (const char* c : {"QuantConvert", "Cubicagem1", "Cubicagem2", "Cubicagem3", "QuantCubicagem"})
            n.poe(c, 0);
        n.poe("ValorIliq",
              Arredonda(a.PrecoUnitario * a.QuantidadeInicial, l.definicoes().NumCasasDec, 1).variant());
        for (const char* c : {"DescontoPer1", "DescontoPer2", "DescontoPer3", "ValDesconto1", "ValDesconto2",
                              "ValDesconto3", "TotalDesconto", "DescontoPerGeral", "ValDescontoGeral", "IvaTaxa"})
            n.poe(c, 0);
        n.poe("IvaTabela", kVazio);
        for (const char* c : {"ValorIva", "DespesaPer", "ValDespesa"})
            n.poe(c, 0);
        n.poe("PVPAplicado", QStringLiteral("D"));
        for (const char* c : {"PrecoAplicado", "UPCompra", "UPCusto", "PMCusto"})
            n.poe(c, preco);
        l.actualizaPrecos(p->Codigo, a.PrecoUnitario, a.PrecoUnitario, a.PrecoUnitario);
        n.poe("Portes", 0);
        n.poe("Terceiro", p->ForneceExterno);
        n.poe("CliFor", QStringLiteral("F"));
        n.poe("Unidade", p->UnidadeCompra);
        n.poe("Vendedor", kVazio);
        n.poe("Armazem", PreencheTexto(a.Armazem, 3));
        n.poe("Localizacao", QStringLiteral("0"));
        for (const char* c : {"ArmazemDest", "TipoEncomenda", "NumEncomenda"})
            n.poe(c, kVazio);
        n.poe("RegiEncomenda", 0);
        for (const char* c : {"TipoGuia", "NumGuia", "DataGuia", "Estacao", "Sexo", "Referencia", "Modelo", "Cor",
                              "Tamanho", "Comprimento"})
            n.poe(c, kVazio);
        n.poe("Fornece", p->ForneceExterno);
        for (const char* c : {"ObsLinha", "Chave", "ContaContab"})
            n.poe(c, kVazio);
        n.poe("ProdDiversos", QStringLiteral("N"));
        n.poe("OutUniCod", kVazio);
        n.poe("OutUniQuant", 0);
        for (const char* c : {"ImpTrans", "Cambio"})
            n.poe(c, kVazio);
        n.poe("ValCambio", 1);
        for (const char* c : {"VendedorFixo", "Lote", "DataValidade", "DataFabrico", "NumOrdemGuias"})
            n.poe(c, kVazio);
        for (const char* c : {"QtyBase", "TaxaIRS", "IncidIRS", "ValorIRS", "Felbrin"})
            n.poe(c, 0);
        for (const char* c : {"NumControlo", "Rotura"})
            n.poe(c, kVazio);
        n.poe("SelecFecha", 1);
        for (const char* c : {"DocPublicidade", "DocAssinatura", "NumOrdemAssiPub"})
            n.poe(c, kVazio);
        n.poe("Ordem_EDI", 0);
        n.poe("DataDevolucao", kVazio);
        n.poe("Identifica", GeraGUID());
        n.poe("CodigoBarras", kVazio);
        for (const char* c : {"Paletes", "Pecas", "Bonus"})
            n.poe(c, 0);
        n.poe("Kordano", kVazio);
        n.poe("CalculoFacturaDesconto", 0);
        for (const char* c : {"IGIF_Produto", "IGIF_NumContrato", "Promocao", "ArmazemTemporario"})
            n.poe(c, kVazio);
        n.poe("ArmazemTemporario_QtyChecked", 0);
        n.poe("Referencia_Troca", kVazio);
        n.poe("ConfPassa", 5);
        n.poe("Integrou", QStringLiteral("N"));
        n.poe("Utilizador", QStringLiteral("00"));
        n.poe("DataSys", MomentoAtual(l.destino));
        for (const char* c : {"Armazem_PMCusto", "Armazem_UPCompra", "Armazem_UPCusto", "IvaCustos_Taxa",
                              "IvaCustos_Valor"})
            n.poe(c, 0);
        n.poe("IdentificaRelacionado", kVazio);
        // An opening line carries a time of its own, unlike the converted lines.
        n.poe("Hora", QStringLiteral("00:00"));
        n.poe("ProdutoCarregado", kVazio);
        for (const char* c : {"MC_Arm_Perc", "MC_Arm_Valor", "MC_Farm_Perc", "MC_Farm_Valor", "MC_Farm_Fee",
                              "MC_Farm_INF", "MC_PrecoBase", "MC_ValorMargem"})
            n.poe(c, 0);
        n.poe("MC_Escalao", kVazio);
        for (const char* c : {"MC_PVP", "MC_Port1041", "MC_PVPMax", "MC_PVA", "MC_IvaTaxaCompra"})
            n.poe(c, 0);
        l.insercoes.insere(QStringLiteral("MovProduto"), n);
    }
    l.sobeNumero(a.Tipo, a.Numero);
}

} // namespace conv
