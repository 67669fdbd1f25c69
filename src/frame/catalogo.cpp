#include "catalogo.h"

namespace conv {

const QList<LinhaCatalogo>& catalogoConversao()
{
    // The texts are shown as the operator has always seen them, trailing blanks
    // and the unbalanced parenthesis included: they are also what the
    // dispatcher reads to choose the converter.
    static const QList<LinhaCatalogo> linhas = {
        {QStringLiteral("Tabela de Formas de Pagamento"), QStringLiteral("PagaComo"), QStringLiteral("VqTb05")},
        {QStringLiteral("Tabela de Descontos (Tabelados)"), QStringLiteral("TabDescontosTabelados"), QStringLiteral("VqTb06")},
        {QStringLiteral("Tabela de Vendedores"), QStringLiteral("TabVendedor"), QStringLiteral("VqVd01")},
        {QStringLiteral("Tabela de Armazéns"), QStringLiteral("Armazens"), QStringLiteral("VqTb13")},
        {QStringLiteral("Tabela de Bancos/Contas"), QStringLiteral("Bancos"), QStringLiteral("VqBc01")},
        {QStringLiteral("Tabela de Caixa"), QStringLiteral("Caixas"), QStringLiteral("VqCx01")},
        {QStringLiteral("Tabela de Famílias de Clientes"), QStringLiteral("TabFamCli"), QStringLiteral("VqTb02")},
        {QStringLiteral("Fichas de Clientes"), QStringLiteral("Clientes"), QStringLiteral("VqCl01")},
        {QStringLiteral("Fichas de Fornecedores"), QStringLiteral("Fornece"), QStringLiteral("VqFr01")},
        {QStringLiteral("Fichas de Fornecedores (Outros Credores) "), QStringLiteral("ForneceOC"), QStringLiteral("VqOc01")},
        {QStringLiteral("Tabela de Grupos de Produtos"), QStringLiteral("TabGrupoPro"), QStringLiteral("VqTb10")},
        {QStringLiteral("Tabela de Famílias de Produtos"), QStringLiteral("TabFamPro"), QStringLiteral("VqTb11")},
        {QStringLiteral("Fichas de Produtos"), QStringLiteral("Produtos"), QStringLiteral("VqPr01")},
        {QStringLiteral("Tabela de Unidades (de acordo com as Fichas de Produtos"), QStringLiteral("TabUnidades"), QStringLiteral("Produtos")},
        {QStringLiteral("Tabela de Tipos de Movimento"), QStringLiteral("TabTipoMov"), QStringLiteral("Vários")},
        {QStringLiteral("Movimentos de Clientes/Produtos"), QStringLiteral("MovCliente"), QString()},
        {QStringLiteral("Movimentos de Fornecedores/Produtos"), QStringLiteral("MovFornece"), QString()},
        {QStringLiteral("Movimentos de Outros Credores "), QStringLiteral("MovFornece_OC"), QString()},
        {QStringLiteral("Movimentos de Bancos e Pré-Datados"), QStringLiteral("MovBanco"), QString()},
        {QStringLiteral("Movimentos de Caixa"), QStringLiteral("MovCaixa"), QString()},
        {QStringLiteral("Movimentos de Produtos - Directos"), QStringLiteral("MovProduto"), QString()},
        {QStringLiteral("Movimentos - Atribuições de Clientes"), QStringLiteral("MovCliente_Atribui"), QString()},
        {QStringLiteral("Movimentos - Atribuições de Fornecedores"), QStringLiteral("MovFornece_Atribui"), QString()},
        {QStringLiteral("Movimentos - Atribuições de Outros Crédores"), QStringLiteral("MovForneceOC_Atribui"), QString()},
        {QStringLiteral("Movimentos - Obras/Produtos"), QStringLiteral("MovProduto_Obras"), QString()},
        {QStringLiteral("Movimentos - Guias de Remessa"), QStringLiteral("MovProduto_Guias"), QString()},
        {QStringLiteral("Movimentos - Encomendas a Fornecedores"), QStringLiteral("EncomendasFor"), QString()},
        {QStringLiteral("Movimentos de Produtos não Convertidos (Inconsist.)"), QStringLiteral("MovProduto_Inconsistencia"), QString()},
        {QStringLiteral("Movimentos de PONTOS"), QStringLiteral("PONTOS"), QString()},
        {QStringLiteral("Movimentos de PONTOS (Créditos)"), QStringLiteral("PONTOSCREDITOS"), QString()},
        {QStringLiteral("Saldos Iniciais de Clientes"), QStringLiteral("VqCl02"), QString()},
        {QStringLiteral("Saldos Iniciais de Fornecedores"), QStringLiteral("VqFr02"), QString()},
        {QStringLiteral("Saldos Iniciais de Fornecedores (Outros Credores)"), QStringLiteral("VqOc02"), QString()},
        {QStringLiteral("Saldos Iniciais de Produtos"), QStringLiteral("VqPr02"), QString()},
        {QStringLiteral("Saldos Iniciais de Caixa"), QStringLiteral("VqCx02"), QString()},
        {QStringLiteral("Saldos Iniciais de Bancos"), QStringLiteral("VqBc02"), QString()},
    };
    return linhas;
}

namespace {

// The opening documents of a balance row: those of the two types that
// ParamGeral names for it.
QString tiposAbertura(const char* debito, const char* credito)
{
    return QStringLiteral("Tipo IN (SELECT %1 FROM ParamGeral WHERE %1<>'' UNION ALL SELECT %2 FROM ParamGeral "
                          "WHERE %2<>'')")
        .arg(QLatin1String(debito), QLatin1String(credito));
}

} // namespace

const QList<DocumentosDaLinha>& documentosDasLinhas()
{
    // The product lines of VqPr03 each row may take. A client document takes
    // the lines of its client, a supplier document those of its supplier;
    // the direct row every line of a receipt or of a direct kind, whoever's
    // it is; the leftover row every line with a party.
    static const QString kLinhasClientes = QStringLiteral("Clie<>''");
    static const QString kLinhasFornecedores = QStringLiteral("Forn<>''");
    static const QString kLinhasDirectas = QStringLiteral(
        "Num1<>'' AND Num3 NOT IN ('9005','9006','9009') AND "
        "(Num3 IN ('9012','9013') OR Num2 IN ('TF','RT','DT','LD','NP','01'))");
    static const QString kLinhasDeixadas = QStringLiteral("Num1<>'' AND Quan<>0 AND (Forn<>'' OR Clie<>'')");
    const auto t = [](const char* tabela, const QString& condicao = {}) {
        return RegistosTabela{QString::fromLatin1(tabela), condicao};
    };
    static const QList<DocumentosDaLinha> linhas = {
        {QStringLiteral("MOVCLIENTE"),
         {t("VqCl03"), t("VqPr03", kLinhasClientes)},
         {t("MovCliente"), t("MovProduto", QStringLiteral("Aplic='FC'")),
          t("MovProduto", QStringLiteral("Aplic='ST' AND CliFor='C'"))}},
        // Its delete step also removes the other creditors' documents and
        // opening balances, and the opening stock (a supplier-side stock row).
        {QStringLiteral("MOVFORNECE"),
         {t("VqFr03"), t("VqPr03", kLinhasFornecedores)},
         {t("MovFornece"), t("MovProduto", QStringLiteral("Aplic='FF'")),
          t("MovProduto", QStringLiteral("Aplic='ST' AND CliFor='F'"))}},
        // No delete step: the supplier row's removes these documents.
        {QStringLiteral("MOVFORNECE_OC"), {t("VqOc03")}, {t("MovFornece")}, {QStringLiteral("MOVFORNECE")}},
        {QStringLiteral("MOVBANCO"), {t("VqBc03"), t("VqBc04")}, {t("MovBanco")}},
        {QStringLiteral("MOVCAIXA"), {t("VqCx03")}, {t("MovCaixa")}},
        {QStringLiteral("MOVPRODUTO"), {t("VqPr03", kLinhasDirectas)},
         {t("MovProduto", QStringLiteral("CliFor='' AND ConfPassa=5"))}},
        {QStringLiteral("MOVCLIENTE_ATRIBUI"), {t("VqCl04")}, {t("Atribui", QStringLiteral("CliFor='C'"))}},
        {QStringLiteral("MOVFORNECE_ATRIBUI"), {t("VqFr04")}, {t("Atribui", QStringLiteral("CliFor='F'"))}},
        // Its delete step removes the settlements of the codes its staging
        // file names; the target keeps them among the suppliers'.
        {QStringLiteral("MOVFORNECEOC_ATRIBUI"), {t("VqOc04")}, {t("Atribui", QStringLiteral("CliFor='F'"))}},
        {QStringLiteral("MOVPRODUTO_OBRAS"),
         {t("VqPr11"), t("VqPr03", QStringLiteral("Num3='9006'"))},
         {t("Obras"), t("MovObra"), t("MovProduto", QStringLiteral("Tipo='SOB' AND Aplic='ST'")),
          t("MovProduto", QStringLiteral("Tipo='DOB' AND Aplic='ST'"))}},
        {QStringLiteral("MOVPRODUTO_GUIAS"),
         {t("VqPr10"), t("VqPr03", QStringLiteral("Num3 IN ('9005','9009')"))},
         {t("HistoricoGuias", QStringLiteral("Tipo IN ('GR+','GR-')")),
          t("MovProduto", QStringLiteral("Tipo IN ('GR+','GR-')")), t("MovCliente", QStringLiteral("Tipo='GR+'"))}},
        {QStringLiteral("ENCOMENDASFOR"), {t("VqPr16", QStringLiteral("Num3='9026'"))}, {t("ForMovEnc"), t("ForLinEnc")}},
        // No delete step: the client and supplier rows' remove these
        // adjustments, each of its own side.
        {QStringLiteral("MOVPRODUTO_INCONSISTENCIA"), {t("VqPr03", kLinhasDeixadas)},
         {t("MovProduto", QStringLiteral("Tipo IN ('AE+','AE-','AS+','AS-') AND ConfPassa=5"))},
         {QStringLiteral("MOVCLIENTE"), QStringLiteral("MOVFORNECE")}},
        {QStringLiteral("VQCL02"), {t("VqCl02")}, {t("MovCliente", tiposAbertura("TipoSICliD", "TipoSICliC"))}},
        {QStringLiteral("VQFR02"), {t("VqFr02")}, {t("MovFornece", tiposAbertura("TipoSIForD", "TipoSIForC"))}},
        // No delete step: the supplier balances' removes these documents,
        // which share their types.
        {QStringLiteral("VQOC02"), {t("VqOc02")}, {t("MovFornece", tiposAbertura("TipoSIForD", "TipoSIForC"))},
         {QStringLiteral("VQFR02")}},
        {QStringLiteral("VQPR02"), {t("VqPr02")}, {t("MovProduto", tiposAbertura("TipoSIPro", "TipoSIPro_Neg"))}},
        {QStringLiteral("VQCX02"), {t("VqCx02")}, {t("MovCaixa", tiposAbertura("TipoSICaiD", "TipoSICaiC"))}},
        {QStringLiteral("VQBC02"), {t("VqBc02")}, {t("MovBanco", tiposAbertura("TipoSIBanD", "TipoSIBanC"))}},
    };
    return linhas;
}

const DocumentosDaLinha* documentosDaLinha(const QString& destino)
{
    const QString chave = destino.trimmed().toUpper();
    for (const DocumentosDaLinha& d : documentosDasLinhas()) {
        if (d.destino == chave)
            return &d;
    }
    return nullptr;
}

} // namespace conv
