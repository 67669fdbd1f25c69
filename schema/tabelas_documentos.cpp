#include "esquema.h"

namespace conv::esquema {

// Settlements, works and their material, supplier orders, loyalty points, other
// taxes, receipt lines and stock locations. Codes and numbers have the widths
// of the movement tables they refer to.
QList<Tabela> tabelasDocumentos()
{
    QList<Tabela> l;
    // A settlement between two documents of one party: each slot is looked up
    // by its type, number and year, or by its type, number and date (the
    // verification of step 6 sums a document's settlements that way), and a
    // party's settlements by its code.
    l << descreve(QStringLiteral("Atribui"),
            QStringLiteral("NumRegisto id; Tipo0 t10; Ano0 t4; Num0 t20; Data0 dt; Tipo1 t10; Ano1 t4; Num1 t20; "
                           "Data1 dt; Avalor m; CliFor t1; Terceiro t30; Utilizador t2='00'; DataSys dt; ConfPassa i; "
                           "~Tipo0,Num0,Ano0; ~Tipo1,Num1,Ano1; ~Tipo0,Num0,Data0; ~Tipo1,Num1,Data1; "
                           "~CliFor,Terceiro"));
    l << descreve(QStringLiteral("Obras"),
            QStringLiteral("NumRegisto id; NumObra t20; Descricao t100; Cliente t30; DesCliente t100; DataInicio dt; "
                           "DataFim dt; DataPrevista dt; Observa tl; TipoObra t10; Orcamentado i; Revisao i; Tipo t10; "
                           "Numero t20; Cambio t10; ConfPassa i; Material m; Servico m; Maquina t30; MaquinaAno t4; "
                           "TipoLista t10; DataLista dt; NumeroLista t20; ValorDebitado m; UnidadeFase m; Vendedor t10; "
                           "NumeroDocOrcamento t20; AnoDocOrcamento t4; Matricula t20; LocalCarga t100; "
                           "LocalCargaDataHora dt; LocalDescarga t100; LocalDescargaDataHora dt; Serie t20; "
                           "CriadaPeloRP i; ObraTotalmenteExecutada t10; PasswordRP t50; Utilizador t2='00'; DataSys dt; "
                           "~NumObra"));
    // Material lines of a work; product recoding rewrites them by product.
    l << descreve(QStringLiteral("MovObra"),
            QStringLiteral("NumRegisto id; NumObra t20; Produto t30; DescProduto t100; Armazem t20; Data dt; Tipo t10; "
                           "Numero t20; Quantidade m; Preco m; Desc1 m; Desc2 m; Desc3 m; ValorDesc1 m; ValorDesc2 m; "
                           "ValorDesc3 m; IvaTaxa m; IvaTab t10; ValorIva m; Observa tl; Imprimir i; ProdutoServico i; "
                           "ProdutoReq i; ObsReq t255; Estacao t10; Sexo t10; Referencia t30; Modelo t30; Cor t30; "
                           "Tamanho t30; Comprimento t30; Fornecedor t30; PrecoMCusto m; UltPrecoCusto m; HorarioEmp t30; "
                           "TaxaIRS m; IncidIRS m; ValorIRS m; Fase t10; Auto t10; PrecoMonta m; AutoFechado i; "
                           "Vendedor t10; Identifica t100; Lote t30; DataValidade dt; DataFabrico dt; NumGuiaTransp t20; "
                           "Seccao t30; TrabalhoRealizar t255; Sinal i; Kordano t30; ConfPassa i; Utilizador t2='00'; "
                           "DataSys dt; "
                           "~NumObra; ~Produto"));
    l << descreve(QStringLiteral("ForMovEnc"),
            QStringLiteral("NumRegisto id; NumEnc t20; CodFornece t30; Descricao t100; Deferencia t30; Morada t100; "
                           "Local t60; CodPostal t20; Contribuinte t30; DataPedido dt; DataPrevista dt; Situacao t1; "
                           "Armazem t20; Observa tl; TipoExpedicao t30; Utilizador t2='00'; DataSys dt; ConfPassa i; "
                           "TipoEnc t10; DadosExtra_AC t60; DadosExtra_DataProposta dt; DadosExtra_NumProposta t30; "
                           "DadosExtra_Destino t100; DadosExtra_CondPagamento t100; "
                           "~NumEnc"));
    l << descreve(QStringLiteral("ForLinEnc"),
            QStringLiteral("NumRegisto id; NumEnc t20; NumOrdem t10; NumOrdemCli t10; NumEncCli t20; CodCliente t30; "
                           "DescricaoCli t100; CodProFor t30; CodProduto t30; Descricao t60; PrecoVenda m; PrecoCompra m; "
                           "UPrecoCusto m; PrecoMCusto m; DescV1 m; DescV2 m; DescV3 m; DescC1 m; DescC2 m; DescC3 m; "
                           "IvaTabVenda t10; IvaTaxaVenda m; IvaTabCompra t10; IvaTaxaCompra m; Quantidade m; TipoMov t1; "
                           "DataMov dt; UnidadeVenda t10; UnidadeCompra t10; Estacao t10; Sexo t10; Referencia t30; "
                           "Modelo t30; Cor t30; Tamanho t30; Comprimento t30; Fornece t30; Chave t50; TipoFac t10; "
                           "NumRegi i; Utilizador t2='00'; DataSys dt; ConfPassa i; Observa tl; Forcada i; PrecoAplic m; "
                           "Vendedor t10; Ordem_EDI i; Armazem t20; QuantConvert m; Cubicagem1 m; Cubicagem2 m; "
                           "Cubicagem3 m; QuantCubicagem m; Paletes m; Pecas m; Promocao t10; DespesaTotal m; Bonus m; "
                           "Descontos m; QtyPacks m; "
                           "~NumEnc"));
    // Loyalty cards (one per client and card), their points history and credits.
    l << descreve(QStringLiteral("PontosCartoes"),
            QStringLiteral("NumRegisto id; Cliente t30; NumCartao t30; Utilizador t2='00'; DataSys dt; "
                           "~Cliente,NumCartao"));
    l << descreve(QStringLiteral("PontosHistorico"),
            QStringLiteral("NumRegisto id; Terceiro t30; CliFor t1; NumCartao t30; Tipo t10; Numero t20; Data dt; "
                           "Afecta t1; ValorIncid m; Pontos i; LancManual i; Utilizador t2='00'; DataSys dt; "
                           "Observa t255; "
                           "~Terceiro,NumCartao"));
    l << descreve(QStringLiteral("PontosCreditos"),
            QStringLiteral("NumRegisto id; CliFor t1; Terceiro t30; Data dt; Tipo t10; Numero t20; NumCartao t30; "
                           "Pontos i; Credito m; Afecta t1; Utilizador t2='00'; DataSys dt; Identifica t100; "
                           "~Terceiro,NumCartao"));
    // Other taxes of product lines, and their totals per document and tax code.
    l << descreve(QStringLiteral("ImpostosMovProduto"),
            QStringLiteral("NumRegisto id; Tipo t10; Numero t20; Ano t4; CliFor t1; Terceiro t30; Produto t30; "
                           "Identifica t100; CodigoImposto t10; ValorUnitario m; Factor1 m; Factor2 m; Factor3 m; "
                           "Incidencia m; Imposto m; ValorIVA m; TaxaIVA m; TabIVA t10; Processa t1; Act_UPC t1; "
                           "Utilizador t2='00'; DataSys dt; "
                           "~Tipo,Numero,Ano"));
    l << descreve(QStringLiteral("ImpostosMovTerceiro"),
            QStringLiteral("NumRegisto id; Tipo t10; Numero t20; Ano t4; CliFor t1; Terceiro t30; CodigoImposto t10; "
                           "Incidencia m; Imposto m; TabIVA1 t10; TabIVA2 t10; TabIVA3 t10; TabIVA4 t10; TaxaIVA1 m; "
                           "TaxaIVA2 m; TaxaIVA3 m; TaxaIVA4 m; IncidIVA1 m; IncidIVA2 m; IncidIVA3 m; IncidIVA4 m; "
                           "ValIVA1 m; ValIVA2 m; ValIVA3 m; ValIVA4 m; ValorIVA m; Utilizador t2='00'; DataSys dt; "
                           "~Tipo,Numero,Ano"));
    // Receipt and payment lines, which the conversion only reads: a line not
    // yet processed holds back the settlement of its party.
    l << descreve(QStringLiteral("LinRec"),
            QStringLiteral("NumRegisto id; Terceiro t30; CliFor t1; Processado t1='N'; Utilizador t2='00'; DataSys dt; "
                           "~Terceiro,CliFor"));
    // Stock locations: the target refuses a code it already holds.
    l << descreve(QStringLiteral("Localizacao"),
            QStringLiteral("NumRegisto id; Codigo t10; Descricao t60; Utilizador t2='00'; DataSys dt; "
                           "!Codigo"));
    return l;
}

} // namespace conv::esquema
