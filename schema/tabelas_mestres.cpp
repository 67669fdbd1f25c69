/*
 * Describes the master tables that movements and documents refer to by code: clients, suppliers,
 * products and units. Each description is one text parsed by descreve(); those of clients and
 * suppliers are joined from three pieces, with the rounding settings in the middle so that both
 * tables get identical columns and defaults. The tables have no foreign keys, so the database
 * accepts a movement whose party or product is absent here. Column names are spelled table by
 * table, as with Subfamilia in clients and suppliers but SubFamilia in products, and statements
 * must follow the spelling of their table.
 */
#include "esquema.h"

namespace conv::esquema {

namespace {

// The address block, the rounding and decimal settings and the sign-on columns
// that clients and suppliers share, in the order of the target's forms.
const QString kArredondamentos = QStringLiteral(
    "ArreValor i=1; ArreIva i=1; ArreDesc i=1; ArreMerLin i=1; ArreDescLin i=1; ArreIvaLin i=1; "
    "ArreMerGeral i=1; ArreDescGeral i=1; ArreIvaGeral i=1; ArreTotalGeral i=1; "
    "DecValor i=2; DecIva i=2; DecDesc i=2; DecMerLin i=2; DecDescLin i=2; DecIvaLin i=2; "
    "DecMerGeral i=2; DecDescGeral i=2; DecIvaGeral i=2; DecTotalGeral i=2; FormulaIVA i=1; ");

} // namespace

// Clients, suppliers (other creditors among them), products and units.
QList<Tabela> tabelasMestres()
{
    QList<Tabela> l;
    // The three pieces form one text, so the first piece and kArredondamentos must each end in
    // ";". Without the one after "Observa tl", that column and "ArreValor i=1" would run together
    // into a single entry. The shared piece adds 21 columns: ten Arre flags at 1, ten Dec counts
    // at 2 and FormulaIVA at 1. A client inserted without them therefore starts with rounding
    // settings of 1 and two decimals. Codigo is unique at 20 characters, while movement tables
    // allow 30 for a party code. The index on ClientePontos is plain, since many clients share the
    // same value.
    l << descreve(QStringLiteral("Clientes"),
            QStringLiteral("NumRegisto id; Codigo t20; Descricao t100; DescricaoOutra t100; Situacao t1='A'; "
                           "Grupo t3; Familia t3; Diversos i; Subfamilia t3; Deferencia t30; Contacto t60; "
                           "Morada t100; Local t60; CodPost t10; Policia t10; Rua t100; Distrito t60; Pais t3; "
                           "Expedicao_Morada t100; Expedicao_Local t60; Expedicao_CodPost t10; Expedicao_Policia t10; "
                           "Expedicao_Rua t100; Expedicao_Distrito t60; Expedicao_Pais t3; "
                           "Contribuinte t20; Telefone t30; Telemovel t30; Fax t30; PrecoStock i=1; Vendedor t2; "
                           "LimiteCredito m; PagaComo t1; CondPag i; Desconto1 m; Desconto2 m; Desconto3 m; "
                           "Email t100; Site t100; TipoCli t1='C'; Observa tl; ")
                + kArredondamentos
                + QStringLiteral(
                           "ContaContabil t20; CliVendedor i; Vendedores t100; CriadoPeloUtilizador t10; ClienteIRS i; "
                           "FotoNormal t255; FotoCompleta t255; CodigoDevedorHomeFactoring t30; "
                           "ProcessoHomeFactoring t30; Correspondencia i; JaImprimiuTalao i; "
                           "Login t50; Password t50; Senha t50; ContraSenha t50; "
                           "ClientePontos i; ControlaContaCorrente i; ValorIliq m; ValorDesc m; ValorIVA m; "
                           "ValorCarrespondenteSoma m; ValorCarrespondenteSubtrai m; PontosSomaValor m; "
                           "PontosSubtraiValor m; PedeConfirmacaoLancamentos i; DocVencDiasControlo i; "
                           "DocVencRecebeAviso i; DocVencBloqueiaFacturas i; DocVencBloqueiaDevolucoes i; "
                           "DocVencVPronto_NA i; DocVencRecebimentos i; DocVencUtilizador t10; Impostos t50; "
                           "ContaContabilB t20; ContaContabilC t20; ContaContabilD t20; ValorMinimoPontos m; "
                           "Cambio t10; PedidosEspeciais t100; ClienteAgencia t20; ClienteSujeitoCaucao t10; "
                           "ID_OrvakComNet t50; RecebePorEMail i; TipoControloSoma i; TipoControloSubtrai i; "
                           "TipoControloDevolve i; Cobrador t10; Template i; TemplateDescricao t100; "
                           "ExportaFicheiroTXT i; Lav_NumCartao t30; DescontoPP m; DataCriacao dt; "
                           "DescontoFinanceiroPerc m; EnviarEstadoEncomendaEncoQRT i; TaxaAgravamento m; "
                           "DescontoTabelado t10; DataNascimento dt; "
                           "ConfPassa i; Utilizador t2='00'; DataSys dt; "
                           "!Codigo; ~ClientePontos"));
    // Supplier codes have a unique key of their own, so one code may exist both here and in
    // Clientes; tables that hold either kind of party, such as Atribui, keep CliFor beside
    // Terceiro to tell them apart. The columns are close to those of clients but not the same:
    // Contacto, Pais, Vendedor and PrecoStock, for instance, exist only there, so a statement
    // written for clients cannot simply be pointed at this table. A change to kArredondamentos
    // alters both tables at once.
    l << descreve(QStringLiteral("Fornece"),
            QStringLiteral("NumRegisto id; Codigo t20; Descricao t100; DescricaoOutra t100; Situacao t1='A'; "
                           "Grupo t3; Familia t3; Subfamilia t3; Deferencia t30; "
                           "Morada t100; Local t60; CodPost t10; Policia t10; Rua t100; Distrito t60; "
                           "Expedicao_Morada t100; Expedicao_Local t60; Expedicao_CodPost t10; Expedicao_Policia t10; "
                           "Expedicao_Rua t100; Expedicao_Distrito t60; "
                           "Contribuinte t20; Telefone t30; Telemovel t30; Fax t30; LimiteCredito m; PagaComo t1; "
                           "CondPag i; Desconto1 m; Desconto2 m; Desconto3 m; Email t100; Site t100; "
                           "TipoFor t1='C'; Observa tl; ")
                + kArredondamentos
                + QStringLiteral(
                           "ContaContabil t20; Correspondencia i; Login t50; Password t50; Senha t50; ContraSenha t50; "
                           "Impostos t50; ContaContabilB t20; ContaContabilC t20; ContaContabilD t20; "
                           "ID_OrvakComNet t50; Template i; TemplateDescricao t100; ControlaLimiteCredito i; "
                           "FornecedorIRS i; NIB t30; NINGA t30; Concelho t60; NumEstufas i; Area m; TipoProdutor i; "
                           "TipoFornecedor t10; ClassificaFornece t10; DescontoPP m; ModalidadeFasesPagamento t50; "
                           "DataCriacao dt; ConfPassa i; Utilizador t2='00'; DataSys dt; "
                           "!Codigo"));
    // The cost columns, PrecoMedioCusto among them, use the default of the money kind, whereas
    // UPCompra, UPCusto and PMCusto of a movement line start Null; a test for an unset cost that
    // works on lines does not carry over to products. PrecoVenda1 to PrecoVenda7 pair by number
    // with Margem1 to Margem7, so another price level needs a column in both groups. ActualizaTudo
    // and ActualizaPorPMC start at 1, while ActualizaPorUPCusto names no default of its own. Lote
    // is an integer here but a text of 30 in movement lines, so the two columns cannot be copied
    // into each other.
    l << descreve(QStringLiteral("Produtos"),
            QStringLiteral("NumRegisto id; Codigo t20; Descricao t50; DescricaoAgeMar t60; Situacao t1='A'; "
                           "Servico i; Portes i; Cubicagem m; Medic i; Especial i; "
                           "Grupo t3; Familia t3; SubFamilia t3; ForneceExterno t20; ForneceLocal t20; "
                           "CodigoProForneceExterno t20; CodigoProForneceLocal t20; "
                           "UltPrecoCompra m; UltPrecoCusto m; UltPrecoFactura m; PrecoMedioCusto m; "
                           "UnidadeCompra t10; UnidadeVenda t10; "
                           "PrecoVenda1 m; PrecoVenda2 m; PrecoVenda3 m; PrecoVenda4 m; PrecoVenda5 m; PrecoVenda6 m; "
                           "PrecoVenda7 m; Margem1 m; Margem2 m; Margem3 m; Margem4 m; Margem5 m; Margem6 m; Margem7 m; "
                           "DescontoCompra1 m; DescontoCompra2 m; DescontoCompra3 m; "
                           "DescontoVenda1 m; DescontoVenda2 m; DescontoVenda3 m; "
                           "IvaTabVenda t2; IvaTaxaVenda m; IvaTabCompra t2; IvaTaxaCompra m; "
                           "ActualizaPreco i; ActualizaTudo i=1; ActualizaPorUPCusto i; ActualizaPorPMC i=1; "
                           "Referencia t30; StkMaximo m; StkMinimo m; StkPontoEncomenda m; "
                           "EncPendCliente m; EncPendCasa m; VendedorHabitual t2; Reflexao t60; DespesaUnidade m; "
                           "Observa tl; CtrlExistencia i; PropoeDespesa i; OutUnidades i; DespesaUnidadePerc m; "
                           "DespValor m; DespPercent m; ConverteUnidade i; ConverteUnidadeVal m; Foto t255; "
                           "Lote i; FormulaLote i; ControlaDataValidade_Fabrico i; ContaContabil t20; "
                           "QtyConverteEtiquetas m; UltPrecoCompraCIva m; DataUltCompra dt; DataUltVenda dt; "
                           "TaxaIRS m; ImpCopa i; Comissao m; OrderEtiquetas t20; "
                           "DiasDevolucao i; MedicComparticipado i; DiasValidade i; "
                           "LoteVirtual t30; LocalizacaoVirtual t30; FotoWeb t255; "
                           "AdicionaOutrosImpostosAoValorDasVendas i; ContaContabil_B t20; OutroDescritivoWEB tl; "
                           "FotoWeb1 t255; PrecoActualizado i; QuantidadeEmbalagem m; UnidadeEmbalagem m; Template i; "
                           "TemplateDescricao t100; ValorImposto m; Kordano_CodigoViatura t20; "
                           "Kordano_CodigoDespesa t20; Pesagem i; IGIF_Produto t30; IGIF_NumContrato t30; "
                           "LAV_Localizacao t30; DescontoTabelado t10; DataCriacao dt; "
                           "ConfPassa i; Utilizador t2='00'; DataSys dt; "
                           "!Codigo"));
    // Codigo has the same width of 10 as UnidadeCompra and UnidadeVenda in Produtos and Unidade in
    // movement lines, so a unit code fits whole in each of them. Quantidade is of the money kind
    // rather than an integer, which leaves room for fractions.
    l << descreve(QStringLiteral("TabUnidades"),
            QStringLiteral("NumRegisto id; Codigo t10; Descricao t50; Quantidade m; ConfPassa i; "
                           "Utilizador t2='00'; DataSys dt; "
                           "!Codigo"));
    return l;
}

} // namespace conv::esquema
