/*
 * Describes the settings and general code tables in the text form that descreve() parses, and
 * returns them as one list for tabelasDestino() to join. ParamGeral is the one table here without
 * a unique key, because it holds the settings row that criaBaseDestino() writes and has no code to
 * look up. Its TipoSI columns are as wide as TabTipoMov.Codigo, so a movement type code fits
 * whole.
 */
#include "esquema.h"

namespace conv::esquema {

// Company parameters, VAT, movement types, supplier groups and postal codes.
QList<Tabela> tabelasGerais()
{
    QList<Tabela> l;
    // The movement types of opening balances (blank when the company has not
    // set them), the price decimals, the average cost method and the settings
    // of product codes that carry a price or a quantity.
    l << descreve(QStringLiteral("ParamGeral"),
            QStringLiteral("NumRegisto id; ZerarFornece i; ZerarClientes i; ZerarProduto i; CasaDec i; "
                           "NomeEmpresa t100; AnoCalculo t4; TipoSICliD t10; TipoSICliC t10; TipoSIForD t10; "
                           "TipoSIForC t10; TipoSIPro t10; TipoSIPro_Neg t10; TipoSICaiD t10; TipoSICaiC t10; "
                           "TipoSIBanD t10; TipoSIBanC t10; CasaDecPreco i; FormulaPrecoMedioCusto i; "
                           "ControlOficial i; PrefixoPrecoCorte1 i; PrefixoQuantCorte1 i"));
    // Codigo is unique, but several codes may share one CompraVenda and Taxa, so a search by that
    // pair can return more than one row.
    l << descreve(QStringLiteral("TabIva"),
            QStringLiteral("NumRegisto id; Codigo t2; Descricao t50; Taxa m; Zona t1; Incluido i; "
                           "CompraVenda t1; Utilizador t2; DataSys dt; CodIvaContabil t20; IvaServicos i; "
                           "IvaPortes i; ConfPassa i; TaxaInerente i; Situacao t1; Saft_TipoImposto t10; "
                           "Saft_TipoImpostoDescricao t50; Saft_TipoTaxa t10; Saft_TipoTaxaDescricao t50; "
                           "!Codigo; ~CompraVenda,Taxa"));
    // A row that names only Codigo starts with UltNumero at eight zeros, the five Afecta columns
    // of width 2 at 'NA' and Vias at 1. Observa has a plain index, so it can be searched quickly
    // but may repeat.
    l << descreve(QStringLiteral("TabTipoMov"),
            QStringLiteral("NumRegisto id; Codigo t10; Descricao t60; UltNumero t8='00000000'; Modulo t2; "
                           "AfectaStk t2='NA'; AfectaCli t2='NA'; AfectaFor t2='NA'; AfectaBan t2='NA'; "
                           "AfectaCaixa t2='NA'; AfectaIva i; Devolucao i; Proforma i; GuiaTransp i; "
                           "ImpDoc t2='00'; AbreCaixa i; Vias i=1; AfectaLOJAS t10; TipoTransit i; CodigoEDI t10; "
                           "PermiteLancarStkZero i; EfectuaReconciliacao i; Situacao t1='B'; Observa t60; "
                           "ConfPassa i; CopiaDocumentoOriginal i=1; ControloHash i; TipoMovClassifica t10; "
                           "Utilizador t2='00'; DataSys dt; "
                           "!Codigo; ~Observa"));
    l << descreve(QStringLiteral("TabGrupoFor"),
            QStringLiteral("NumRegisto id; Codigo t3; Descricao t50; Utilizador t2='00'; DataSys dt; ConfPassa i; "
                           "!Codigo"));
    // The unique key allows one row per postal code, so a second street under the same Codigo is
    // refused.
    l << descreve(QStringLiteral("TabPostal"),
            QStringLiteral("NumRegisto id; Codigo t10; Descricao t100; Rua t100; Utilizador t2='00'; DataSys dt; "
                           "!Codigo"));
    return l;
}

} // namespace conv::esquema
