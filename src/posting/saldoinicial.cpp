/*
 * Turns the opening stock of one product into a MovProduto row, built column by column after a
 * lookup that supplies the product's code, description, unit and supplier columns. The one unit
 * cost feeds the line's value, its price columns and the product's own prices, so that they agree.
 * Raising the type's number comes last and does not depend on the lookup.
 */
#include "saldoinicial.h"
#include "linhasproduto.h"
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
        // The caller's struct changes here, so after the call it holds the code the lookup
        // returned, the same one that the row and the price update use.
        a.CodigoProduto = p->Codigo;
        const QVariant preco = a.PrecoUnitario.variant();
        NovaLinha n;
        n.poe("Codigo", p->Codigo);
        n.poe("Descricao", p->Descricao);
        n.poe("Tipo", a.Tipo);
        n.poe("Numero", a.Numero);
        n.poe("Data", valorData(a.Data));
        n.poe("Ano", a.Ano);
        n.poe("Aplic", QStringLiteral("ST"));
        n.poe("AfectaCli", QStringLiteral("NA"));
        n.poe("AfectaFor", QStringLiteral("NA"));
        n.poe("AfectaStk", a.AfectaStk);
        n.poe("Preco", preco);
        n.poe("QuantNormal", a.QuantidadeInicial.variant());
        // The sign has its own column and the quantity above is written as given: "E-" with 5
        // units stores 5 and -1, and an unknown effect stores 0.
        n.poe("Sinal", sinalStock(a.AfectaStk));
        // Only the value is rounded, to the company's decimals; Preco keeps the full unit cost.
        // With two decimals, 3 units at 1.334 make 4.002, written as 4.00.
        n.poe("ValorIliq",
              Arredonda(a.PrecoUnitario * a.QuantidadeInicial, l.definicoes().NumCasasDec, 1).variant());
        for (const char* c : {"DescontoPer1", "DescontoPer2", "DescontoPer3", "ValDesconto1", "ValDesconto2",
                              "ValDesconto3", "TotalDesconto", "IvaTaxa"})
            n.poe(c, 0);
        n.poe("IvaTabela", kVazio);
        for (const char* c : {"ValorIva", "DespesaPer", "ValDespesa"})
            n.poe(c, 0);
        for (const char* c : {"PrecoAplicado", "UPCompra", "UPCusto", "PMCusto"})
            n.poe(c, preco);
        l.actualizaPrecos(p->Codigo, a.PrecoUnitario, a.PrecoUnitario, a.PrecoUnitario);
        n.poe("Terceiro", p->ForneceExterno);
        n.poe("CliFor", QStringLiteral("F"));
        n.poe("Unidade", p->UnidadeCompra);
        n.poe("Vendedor", kVazio);
        n.poe("Armazem", PreencheTexto(a.Armazem, 3));
        n.poe("Localizacao", QStringLiteral("0"));
        n.poe("Fornece", p->ForneceExterno);
        n.poe("ProdDiversos", QStringLiteral("N"));
        n.poe("QtyBase", 0);
        n.poe("Identifica", GeraGUID());
        // An opening line carries a time of its own, unlike the converted
        // lines, and the columns they leave to the table's defaults.
        n.poe("Hora", QStringLiteral("00:00"));
        n.poe("ProdutoCarregado", kVazio);
        for (const char* c : {"MC_Arm_Perc", "MC_Arm_Valor", "MC_Farm_Perc", "MC_Farm_Valor", "MC_Farm_Fee",
                              "MC_Farm_INF", "MC_PrecoBase", "MC_ValorMargem"})
            n.poe(c, 0);
        n.poe("MC_Escalao", kVazio);
        for (const char* c : {"MC_PVP", "MC_Port1041", "MC_PVPMax", "MC_PVA", "MC_IvaTaxaCompra"})
            n.poe(c, 0);
        poeConstantesMovProduto(l, n);
        l.insercoes.insere(QStringLiteral("MovProduto"), n);
    }
    l.sobeNumero(a.Tipo, a.Numero);
}

} // namespace conv
