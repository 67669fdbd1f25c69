#include "esquema.h"

namespace conv::esquema {

namespace {

// Widths shared by the movement tables. Party and product codes are wider than
// the masters' own, because a line whose product or party is not found is
// written under its legacy code, and zero-filled codes keep a longer legacy
// code whole. Document numbers are eight characters by rule but a longer
// legacy number stays whole ("S/Número" included). Identifica holds a GUID in
// braces or, for work-order material, number, party, product and staging row
// joined.

// A product movement line, in the order the posting layer assigns it, then the
// columns the opening stock adds. The delivery-note history holds the same
// columns under its own identity, since every column is copied into it. The
// three cost prices start Null: lines without a stock effect leave them unset,
// and the empty-field defaults of step 5 look for exactly those.
const QString kLinhaProduto = QStringLiteral(
    "Codigo t30; Descricao t60; Tipo t10; Numero t20; Fechado t1; Data dt; Ano t4; Aplic t2; "
    "AfectaCli t2; AfectaFor t2; AfectaStk t2; Caixa t10; Preco m; QuantNormal m; Sinal i; QuantConvert m; "
    "Cubicagem1 m; Cubicagem2 m; Cubicagem3 m; QuantCubicagem m; ValorIliq m; "
    "DescontoPer1 m; DescontoPer2 m; DescontoPer3 m; ValDesconto1 m; ValDesconto2 m; ValDesconto3 m; "
    "TotalDesconto m; DescontoPerGeral m; ValDescontoGeral m; IvaTaxa m; IvaTabela t10; ValorIva m; "
    "DespesaPer m; ValDespesa m; PVPAplicado t1; PrecoAplicado m; UPCompra m=NULL; UPCusto m=NULL; "
    "PMCusto m=NULL; Portes m; Terceiro t30; CliFor t1; Unidade t10; Vendedor t10; Armazem t20; "
    "Localizacao t10; ArmazemDest t20; TipoEncomenda t10; NumEncomenda t20; RegiEncomenda i; TipoGuia t10; "
    "NumGuia t20; DataGuia dt; Estacao t10; Sexo t10; Referencia t30; Modelo t30; Cor t30; Tamanho t30; "
    "Comprimento t30; Fornece t30; ObsLinha t255; Chave t50; ContaContab t20; ProdDiversos t1; "
    "OutUniCod t10; OutUniQuant m; ImpTrans t10; Cambio t10; ValCambio m=1; VendedorFixo t10; Lote t30; "
    "DataValidade dt; DataFabrico dt; NumOrdemGuias t10; QtyBase m; TaxaIRS m; IncidIRS m; ValorIRS m; "
    "Felbrin m; NumControlo t30; Rotura t10; SelecFecha i; DocPublicidade t30; DocAssinatura t30; "
    "NumOrdemAssiPub t30; Ordem_EDI i; DataDevolucao dt; Identifica t100; CodigoBarras t30; Paletes m; "
    "Pecas m; Bonus m; Kordano t30; CalculoFacturaDesconto m; IGIF_Produto t30; IGIF_NumContrato t30; "
    "Promocao t10; ArmazemTemporario t20; ArmazemTemporario_QtyChecked m; Referencia_Troca t30; "
    "ConfPassa i; Integrou t1='N'; Utilizador t2='00'; DataSys dt; Armazem_PMCusto m; Armazem_UPCompra m; "
    "Armazem_UPCusto m; IvaCustos_Taxa m; IvaCustos_Valor m; IdentificaRelacionado t100; Hora t8; "
    "ProdutoCarregado t10; MC_Arm_Perc m; MC_Arm_Valor m; MC_Farm_Perc m; MC_Farm_Valor m; MC_Farm_Fee m; "
    "MC_Farm_INF m; MC_PrecoBase m; MC_ValorMargem m; MC_Escalao t10; MC_PVP m; MC_Port1041 m; "
    "MC_PVPMax m; MC_PVA m; MC_IvaTaxaCompra m; ");

// The four VAT slots of a document or a cash or bank movement: base, VAT,
// discount, rate in whole percent and VAT table code (`tabIva` is how the
// table spells that column), with the intra-community VAT where it has one.
QString camposIva(const QString& tabIva, bool intra)
{
    QStringList grupos{QStringLiteral("Valor%1 m; "), QStringLiteral("ValIva%1 m; "), QStringLiteral("Desconto%1 m; "),
                       QStringLiteral("TaxIva%1 m; "), tabIva + QStringLiteral("%1 t10; ")};
    if (intra)
        grupos << QStringLiteral("IvaIntra%1 m; ");
    QString s;
    for (const QString& g : grupos) {
        for (int n = 1; n <= 4; ++n)
            s += g.arg(n);
    }
    return s;
}

// What client and supplier current-account documents share.
const QString kDocumento = QStringLiteral(
    "Codigo t30; Descricao t100; Morada t100; Local t60; CodPostal t20; Deferencia t30; Contribuinte t30; "
    "Tipo t10; Data dt; DataVenc dt; CondPag i; Numero t20; Ano t4; Afecta t2; Modulo t2; Observa tl; "
    "ObservaExt tl; PagaComo t1; Valor m; Desconto m; Iva m; TotalDoc m; SaldoDoc m; "
    "DescontoPP m; DescFinPer m; DescFinVal m; Cambio t10; ValCambio m=1; Armazem t20; Carga t60; "
    "Descarga t60; IncidIRS m; ValorIRS m; Matricula t20; CodigoMorada t10; ConfPassa i; Integrou t1='N'; "
    "Utilizador t2='00'; DataSys dt; SerieRecuperado t20; NumeroRecuperado t20; Hash t255; HashControl i; "
    "NotaCertificacao t100; ");

} // namespace

// Product, client, supplier, cash and bank movements and the delivery-note
// history. Each is looked up per row by its document key; product lines also by
// product (whose average cost walks them in date order). Nothing looks product
// lines up by their random line key, whose index would cost every insert a
// random page once the table outgrows the cache.
QList<Tabela> tabelasMovimentos()
{
    QList<Tabela> l;
    l << descreve(QStringLiteral("MovProduto"),
            QStringLiteral("NumRegisto id; ") + kLinhaProduto
                + QStringLiteral("~Tipo,Numero,Ano; ~Codigo,Data"));
    l << descreve(QStringLiteral("HistoricoGuias"),
            QStringLiteral("NumRegisto id; ") + kLinhaProduto + QStringLiteral("~Tipo,Numero,Ano; ~Codigo"));
    l << descreve(QStringLiteral("MovCliente"),
            QStringLiteral("NumRegisto id; ") + kDocumento + camposIva(QStringLiteral("Tabiva"), true)
                + QStringLiteral(
                    "Vendedor t10; Entregou i; DataJuro dt; OutrosArm i; Portes m; NumeroTransfAuto t20; "
                    "DataVencComb dt; ObsVencComb t255; Caixa t10; DocPublicidade t30; DocAssinatura t30; "
                    "ReferenciaMB t30; Expedicao t60; NumDocPsico t30; Cobrador t10; Juro m; ImpSelo m; Pais t10; "
                    "DescontoFinanceiroPerc m; DescontoFinanceiro m; VersaoApp t20; Hash_Orvak t255; "
                    "~Tipo,Numero,Ano; ~Codigo,Data"));
    l << descreve(QStringLiteral("MovFornece"),
            QStringLiteral("NumRegisto id; ") + kDocumento + camposIva(QStringLiteral("Tabiva"), true)
                + QStringLiteral(
                    "DataFor dt; NumeroFor t20; NumCheque t30; AlterouTotalizadores t1; ProcessouGuiasCli t1; "
                    "~Tipo,Numero,Ano; ~Codigo,Data; ~NumeroFor"));
    // A cash document is identified by type, number, year and payment method.
    l << descreve(QStringLiteral("MovCaixa"),
            QStringLiteral("NumRegisto id; Caixa t10; Data dt; Afecta t2; Tipo t10; Numero t20; Ano t4; PagaComo t1; ")
                + camposIva(QStringLiteral("Tabiva"), true)
                + QStringLiteral(
                    "ValorTotal m; Valor m; Desconto m; Iva m; Integrou t1='N'; Armazem t20; Cambio t10; "
                    "ValCambio m=1; Observa tl; NomeEntidade t100; Hora t8; ConfPassa i; Utilizador t2='00'; "
                    "DataSys dt; "
                    "~Tipo,Numero,Ano,PagaComo"));
    l << descreve(QStringLiteral("MovBanco"),
            QStringLiteral(
                "NumRegisto id; Banco t10; Conta t30; Data dt; Afecta t2; Tipo t10; Numero t20; Ano t4; "
                "ValorTotal m; Observa tl; ObservaReconc t255; EuroTaxa m; DataVencimento dt; DataDesconto dt; "
                "Descontou t1; Caixa t10; Automatico t10; Ordem t30; LocalEmissao t60; TipoOrigem t10; "
                "NumeroOrigem t20; AnoOrigem t4; ConfPassa i; Armazem t20; NumCheque t30; PagaComo t1; "
                "Cambio t10; ValCambio m=1; TotalExtracto m; DataSysNova dt; ConfRec t1; ValReconcilia m; "
                "DataReconciliacao dt; CodIvaContabil t20; Integrou t1='N'; Contabil t20; "
                "LancaReciboNoProcPreDatado t10; CliFor t1; Terceiro t30; Utilizador t2='00'; DataSys dt; ")
                + camposIva(QStringLiteral("TabIva"), false)
                + QStringLiteral(
                    "Valor m; Desconto m; Iva m; Estado t1; Estado_Motivo t255; Estado_DataSys dt; "
                    "Estado_Utilizador t2; "
                    "~Tipo,Numero,Ano"));
    return l;
}

} // namespace conv::esquema
