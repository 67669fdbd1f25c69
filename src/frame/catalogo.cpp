#include "catalogo.h"
#include <QHash>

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

QString naoTiposAbertura(const char* debito, const char* credito)
{
    return QStringLiteral("NOT ") + tiposAbertura(debito, credito);
}

// The rows a shared staging table records as taken by row `linha`.
QString tomadasPor(const char* linha)
{
    return QStringLiteral("%1='%2'").arg(colunaDono(), QLatin1String(linha));
}

const QStringList kTabelasPartilhadas{QStringLiteral("VqPr03")};

} // namespace

QString colunaDono()
{
    // Longer than the ten characters a DBF field name has: no legacy field
    // can take it.
    return QStringLiteral("CONVERTIDOPOR");
}

bool tabelaPartilhada(const QString& tabela)
{
    return kTabelasPartilhadas.contains(tabela, Qt::CaseInsensitive);
}

const QList<DonoPresumido>& donosPresumidos()
{
    // A document's lines are its section's (a supplier document's only when
    // one of them bears its date: without one it posts none, and they are
    // left to the direct row or the leftover row); the delivery-note and
    // work-order lines of no converted client document their rows'; lines of
    // a direct kind the direct row's; whatever is left the leftover row's.
    static const QString kDocumentoCliente = QStringLiteral(
        "EXISTS (SELECT 1 FROM VqCl03 c WHERE c.CONVERTIDO='S' AND c.Codi=VqPr03.Clie AND c.Num1=VqPr03.Num1 AND "
        "c.Num2=VqPr03.Num2 AND c.Num3=VqPr03.Num3)");
    static const QString kDocumentoFornecedor = QStringLiteral(
        "EXISTS (SELECT 1 FROM VqFr03 f WHERE f.CONVERTIDO='S' AND f.Codi=VqPr03.Forn AND f.Num1=VqPr03.Num1 AND "
        "f.Num2=VqPr03.Num3 AND EXISTS (SELECT 1 FROM VqPr03 p WHERE p.Forn=f.Codi AND p.Num1=f.Num1 AND "
        "p.Num3=f.Num2 AND p.Data=f.Data))");
    const auto d = [](const char* linha, const QString& condicao, QStringList requer = {}) {
        return DonoPresumido{QString::fromLatin1(linha), {QStringLiteral("VqPr03"), condicao}, requer};
    };
    static const QList<DonoPresumido> donos = {
        d("MOVCLIENTE", QStringLiteral("Clie<>'' AND ") + kDocumentoCliente, {QStringLiteral("VqCl03")}),
        d("MOVFORNECE", QStringLiteral("Forn<>'' AND ") + kDocumentoFornecedor, {QStringLiteral("VqFr03")}),
        d("MOVPRODUTO_GUIAS", QStringLiteral("Num3 IN ('9005','9009')")),
        d("MOVPRODUTO_OBRAS", QStringLiteral("Num3='9006'")),
        d("MOVPRODUTO", QStringLiteral("Num1<>'' AND (Num3 IN ('9012','9013') OR Num2 IN ('TF','RT','DT','LD','NP','01'))")),
        d("MOVPRODUTO_INCONSISTENCIA", QString()),
    };
    return donos;
}

const QList<ChavesDocumento>& chavesDosDocumentos()
{
    static const QList<ChavesDocumento> chaves = {
        {QStringLiteral("VqCl03"), QStringLiteral("VqCl03_Codi_Num1_Num2_Num3"), {"Codi", "Num1", "Num2", "Num3"}},
        {QStringLiteral("VqFr03"), QStringLiteral("VqFr03_Codi_Num1_Num2"), {"Codi", "Num1", "Num2"}},
        {QStringLiteral("VqPr10"), QStringLiteral("VqPr10_Codi_Num1_Num2_Num3"), {"Codi", "Num1", "Num2", "Num3"}},
    };
    return chaves;
}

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
    // Lines the leftover row adjusted: the delete step that sets one pending
    // again removes its adjustment first.
    static const QString kDeixadas = tomadasPor("MOVPRODUTO_INCONSISTENCIA");
    // The other creditors' documents: those of the types their legacy keys
    // ("O...") made. Their opening balances and settlements: those of the
    // suppliers of the other creditors' group, as their masters were made.
    static const QString kTiposOutrosCredores =
        QStringLiteral("Tipo IN (SELECT Codigo FROM TabTipoMov WHERE Observa LIKE 'O%')");
    static const QString kOutrosCredores = QStringLiteral("(SELECT Codigo FROM Fornece WHERE Grupo='002')");
    static const QString kSaldosFornecedores =
        tiposAbertura("TipoSIForD", "TipoSIForC") + QStringLiteral(" AND Codigo NOT IN ") + kOutrosCredores;
    static const QString kSaldosOutrosCredores =
        tiposAbertura("TipoSIForD", "TipoSIForC") + QStringLiteral(" AND Codigo IN ") + kOutrosCredores;
    static const QString kAtribuicoesFornecedores =
        QStringLiteral("CliFor='F' AND Terceiro NOT IN ") + kOutrosCredores;
    static const QString kAtribuicoesOutrosCredores = QStringLiteral("CliFor='F' AND Terceiro IN ") + kOutrosCredores;
    const auto t = [](const char* tabela, const QString& condicao = {}, QStringList requer = {}) {
        return RegistosTabela{QString::fromLatin1(tabela), condicao, requer};
    };
    // The lines of a pending document: of a client document, those of its
    // client and keys; of a supplier document, those of its supplier, number
    // and kind; of a delivery note, those of its client and keys.
    static const QString kDeDocumentoCliente = QStringLiteral(
        "Clie<>'' AND EXISTS (SELECT 1 FROM VqCl03 c WHERE c.CONVERTIDO='N' AND c.Codi=VqPr03.Clie AND "
        "c.Num1=VqPr03.Num1 AND c.Num2=VqPr03.Num2 AND c.Num3=VqPr03.Num3)");
    static const QString kDeDocumentoFornecedor = QStringLiteral(
        "Forn<>'' AND EXISTS (SELECT 1 FROM VqFr03 f WHERE f.CONVERTIDO='N' AND f.Codi=VqPr03.Forn AND "
        "f.Num1=VqPr03.Num1 AND f.Num2=VqPr03.Num3)");
    static const QString kDeGuia = QStringLiteral(
        "Num3 IN ('9005','9009') AND EXISTS (SELECT 1 FROM VqPr10 g WHERE g.CONVERTIDO='N' AND g.Codi=VqPr03.Clie AND "
        "g.Num1=VqPr03.Num1 AND g.Num2=VqPr03.Num2 AND g.Num3=VqPr03.Num3)");
    const auto e = [](std::initializer_list<QString> condicoes) {
        QStringList c;
        for (const QString& x : condicoes)
            c << QStringLiteral("(%1)").arg(x);
        return c.join(QStringLiteral(" AND "));
    };
    static const QList<DocumentosDaLinha> linhas = {
        // Its delete step removes every client document and client-side
        // stock row, those of the delivery notes, work orders, adjustments
        // and opening balances included, and sets every client line pending
        // again, but those a supplier document took (it does not remove their
        // rows).
        {QStringLiteral("MOVCLIENTE"),
         {t("VqCl03"), t("VqPr03", kLinhasClientes)},
         {t("MovCliente", e({QStringLiteral("Tipo<>'GR+'"), naoTiposAbertura("TipoSICliD", "TipoSICliC")})),
          t("MovProduto", QStringLiteral("Aplic='FC' AND Tipo<>'GR+'")),
          t("MovProduto", QStringLiteral("Aplic='ST' AND CliFor='C' AND Tipo NOT IN ('SOB','DOB','GR-','AS+','AS-')"))},
         {t("MovCliente"), t("MovProduto", QStringLiteral("Aplic='FC'")),
          t("MovProduto", QStringLiteral("Aplic='ST' AND CliFor='C'"))},
         {t("VqCl03"),
          t("VqPr03", e({kLinhasClientes, QStringLiteral("COALESCE(%1,'')<>'MOVFORNECE'").arg(colunaDono())}))},
         {}, {}, {}, {t("VqCl03"), t("VqPr03", kDeDocumentoCliente, {QStringLiteral("VqCl03")})}},
        // Its delete step removes every supplier document (other creditors'
        // and opening balances included), every supplier-side stock row (the
        // opening stock among them) and sets the supplier lines and the other
        // creditors' documents pending again, but the lines a client document
        // took.
        {QStringLiteral("MOVFORNECE"),
         {t("VqFr03"), t("VqPr03", kLinhasFornecedores)},
         {t("MovFornece", e({QStringLiteral("NOT ") + kTiposOutrosCredores,
                             naoTiposAbertura("TipoSIForD", "TipoSIForC")})),
          t("MovProduto", QStringLiteral("Aplic='FF'")),
          t("MovProduto", e({QStringLiteral("Aplic='ST' AND CliFor='F' AND Tipo NOT IN ('AE+','AE-')"),
                             naoTiposAbertura("TipoSIPro", "TipoSIPro_Neg")}))},
         {t("MovFornece"), t("MovProduto", QStringLiteral("Aplic='FF'")),
          t("MovProduto", QStringLiteral("Aplic='ST' AND CliFor='F'"))},
         {t("VqFr03"),
          t("VqPr03", e({kLinhasFornecedores, QStringLiteral("COALESCE(%1,'')<>'MOVCLIENTE'").arg(colunaDono())})),
          t("VqOc03")},
         {}, {}, {}, {t("VqFr03"), t("VqPr03", kDeDocumentoFornecedor, {QStringLiteral("VqFr03")})}},
        {QStringLiteral("MOVFORNECE_OC"), {t("VqOc03")},
         {t("MovFornece", e({kTiposOutrosCredores, naoTiposAbertura("TipoSIForD", "TipoSIForC")}))}, {}, {},
         {QStringLiteral("MOVFORNECE")}},
        {QStringLiteral("MOVBANCO"), {t("VqBc03"), t("VqBc04")},
         {t("MovBanco", naoTiposAbertura("TipoSIBanD", "TipoSIBanC"))}, {t("MovBanco")}, {t("VqBc03"), t("VqBc04")}},
        {QStringLiteral("MOVCAIXA"), {t("VqCx03")}, {t("MovCaixa", naoTiposAbertura("TipoSICaiD", "TipoSICaiC"))},
         {t("MovCaixa")}, {t("VqCx03")}},
        // Its delete step removes its own rows, the only product movements of
        // no party, and sets pending again the lines it took and those of its
        // kinds that the leftover row adjusted.
        {QStringLiteral("MOVPRODUTO"), {t("VqPr03", kLinhasDirectas)},
         {t("MovProduto", QStringLiteral("CliFor='' AND ConfPassa=5"))},
         {t("MovProduto", QStringLiteral("CliFor='' AND ConfPassa=5"))},
         {t("VqPr03", tomadasPor("MOVPRODUTO")), t("VqPr03", e({kLinhasDirectas, kDeixadas}))}, {}, {},
         {t("VqPr03", QStringLiteral("Num1<>'' AND Num3 NOT IN ('9005','9006','9009')"))}},
        {QStringLiteral("MOVCLIENTE_ATRIBUI"), {t("VqCl04")}, {t("Atribui", QStringLiteral("CliFor='C'"))},
         {t("Atribui", QStringLiteral("CliFor='C'"))}, {t("VqCl04")}},
        // The supplier settlements name their documents by the numbers the
        // supplier rows gave them. Its delete step removes the other
        // creditors' settlements too and sets their staging rows pending.
        {QStringLiteral("MOVFORNECE_ATRIBUI"), {t("VqFr04")}, {t("Atribui", kAtribuicoesFornecedores)},
         {t("Atribui", QStringLiteral("CliFor='F'"))}, {t("VqFr04"), t("VqOc04")}, {}, {t("MovFornece")}},
        // Its delete step removes the settlements of the codes its staging
        // file names; the target keeps them among the suppliers'.
        {QStringLiteral("MOVFORNECEOC_ATRIBUI"), {t("VqOc04")}, {t("Atribui", kAtribuicoesOutrosCredores)},
         {t("Atribui", kAtribuicoesOutrosCredores)}, {t("VqOc04")}, {}, {t("MovFornece")}},
        {QStringLiteral("MOVPRODUTO_OBRAS"),
         {t("VqPr11"), t("VqPr03", QStringLiteral("Num3='9006'"))},
         {t("Obras"), t("MovObra"), t("MovProduto", QStringLiteral("Tipo IN ('SOB','DOB') AND Aplic='ST'"))},
         {t("Obras"), t("MovObra"), t("MovProduto", QStringLiteral("Tipo IN ('SOB','DOB') AND Aplic='ST'"))},
         {t("VqPr11"),
          t("VqPr03", e({QStringLiteral("Num3='9006'"),
                         QStringLiteral("%1 IN ('MOVPRODUTO_OBRAS','MOVPRODUTO_INCONSISTENCIA')").arg(colunaDono())}))}},
        {QStringLiteral("MOVPRODUTO_GUIAS"),
         {t("VqPr10"), t("VqPr03", QStringLiteral("Num3 IN ('9005','9009')"))},
         {t("HistoricoGuias", QStringLiteral("Tipo IN ('GR+','GR-')")),
          t("MovProduto", QStringLiteral("Tipo IN ('GR+','GR-')")), t("MovCliente", QStringLiteral("Tipo='GR+'"))},
         {t("HistoricoGuias", QStringLiteral("Tipo IN ('GR+','GR-')")),
          t("MovProduto", QStringLiteral("Tipo IN ('GR+','GR-')")), t("MovCliente", QStringLiteral("Tipo='GR+'"))},
         {t("VqPr10"),
          t("VqPr03", e({QStringLiteral("Num3 IN ('9005','9009')"),
                         QStringLiteral("%1 IN ('MOVPRODUTO_GUIAS','MOVPRODUTO_INCONSISTENCIA')").arg(colunaDono())}))},
         {}, {}, {}, {t("VqPr10"), t("VqPr03", kDeGuia, {QStringLiteral("VqPr10")})}},
        {QStringLiteral("ENCOMENDASFOR"), {t("VqPr16", QStringLiteral("Num3='9026'"))}, {t("ForMovEnc"), t("ForLinEnc")},
         {t("ForMovEnc"), t("ForLinEnc")}, {t("VqPr16", QStringLiteral("Num3='9026'"))}},
        // No delete step: the client and supplier rows' remove these
        // adjustments, each of its own side.
        {QStringLiteral("MOVPRODUTO_INCONSISTENCIA"), {t("VqPr03", kLinhasDeixadas)},
         {t("MovProduto", QStringLiteral("Tipo IN ('AE+','AE-','AS+','AS-') AND ConfPassa=5"))}, {}, {},
         {QStringLiteral("MOVCLIENTE"), QStringLiteral("MOVFORNECE")}},
        {QStringLiteral("VQCL02"), {t("VqCl02")}, {t("MovCliente", tiposAbertura("TipoSICliD", "TipoSICliC"))},
         {t("MovCliente", tiposAbertura("TipoSICliD", "TipoSICliC"))}, {t("VqCl02")}},
        {QStringLiteral("VQFR02"), {t("VqFr02")}, {t("MovFornece", kSaldosFornecedores)},
         {t("MovFornece", tiposAbertura("TipoSIForD", "TipoSIForC"))}, {t("VqFr02")}},
        // No delete step: the supplier balances' removes these documents,
        // which share their types.
        {QStringLiteral("VQOC02"), {t("VqOc02")}, {t("MovFornece", kSaldosOutrosCredores)}, {}, {},
         {QStringLiteral("VQFR02")}},
        {QStringLiteral("VQPR02"), {t("VqPr02")}, {t("MovProduto", tiposAbertura("TipoSIPro", "TipoSIPro_Neg"))},
         {t("MovProduto", tiposAbertura("TipoSIPro", "TipoSIPro_Neg"))}, {t("VqPr02")}},
        {QStringLiteral("VQCX02"), {t("VqCx02")}, {t("MovCaixa", tiposAbertura("TipoSICaiD", "TipoSICaiC"))},
         {t("MovCaixa", tiposAbertura("TipoSICaiD", "TipoSICaiC"))}, {t("VqCx02")}},
        {QStringLiteral("VQBC02"), {t("VqBc02")}, {t("MovBanco", tiposAbertura("TipoSIBanD", "TipoSIBanC"))},
         {t("MovBanco", tiposAbertura("TipoSIBanD", "TipoSIBanC"))}, {t("VqBc02")}},
    };
    return linhas;
}

QString linhaDosTipos()
{
    return QStringLiteral("TABTIPOMOV");
}

QStringList ficheirosDeTipos(const QString& linha)
{
    // The client and supplier documents: their lines are what the direct and
    // the leftover rows take when the document stays pending. A bank, cash or
    // other creditor's document of a legacy type without a type waits
    // pending, reported, for the type.
    static const QHash<QString, QStringList> ficheiros = {
        {QStringLiteral("MOVCLIENTE"), {QStringLiteral("VQCL03")}},
        {QStringLiteral("MOVFORNECE"), {QStringLiteral("VQFR03")}},
    };
    return ficheiros.value(linha.trimmed().toUpper());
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
