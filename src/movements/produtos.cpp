#include "seccoes.h"
#include "frame/main.h"
#include "frame/tipomov.h"
#include "masters/formas.h"
#include "masters/passagem.h"
#include "posting/linhasproduto.h"
#include <QHash>
#include <QSet>
#include <algorithm>

namespace conv {

namespace {

// The fields of VqPr03 the section reads, in the order of `Campo`.
enum Campo { NumRegisto, Num1, Num2, Num3, Tipo, Data, Desc };
const QStringList kCampos{"NumRegisto", "Num1", "Num2", "Num3", "Tipo", "Data", "Desc"};

// The kinds of direct stock movement, posted line by line with their own legacy
// type; receipts ("9012") and their returns ("9013") go whole under fixed types.
const QStringList kTiposDirectos{"TF", "RT", "DT", "LD", "NP", "01"};

const QString kPendentes = QStringLiteral(
    "Num1<>'' AND Num3<>'9005' AND Num3<>'9006' AND Num3<>'9009' AND CONVERTIDO='N'");

// The type code this section posts a line under: the fixed one of a receipt
// or its return, else the one of the line's own legacy key (empty when the
// target has none).
QString tipoDaLinha(Movimentos& m, const QString& num3, const QString& num2, const QString& tipo)
{
    if (num3 == QStringLiteral("9012"))
        return QStringLiteral("TFC");
    if (num3 == QStringLiteral("9013"))
        return QStringLiteral("DTF");
    return m.lancador.tipoMovimento(chaveTipoMovimento(u'P', {num3, num2, tipo})).codigo;
}

// A converted client or supplier document, as the delete step joins it to
// the lines of VqPr03 (alias p): the staging documents' query, aliased `nome`,
// and the join. The query's %1 takes further columns of the document: its
// legacy type is `tipo` there.
struct DocumentoConvertido {
    const char* tabela;
    const char* nome;
    const char* documentos;
    const char* juncao;
    const char* tipo;
    bool fornecedor;
};

// A line of a converted document that this section may have posted, with what
// its rows elsewhere would carry of it: its number, legacy type and date, its
// party and the types of its documents (a supplier's or not, and the type).
struct LinhaDeDocumento {
    QString num1, tipo;
    QVariant data;
    QString clie, forn;
    QList<std::pair<bool, QString>> documentos;
};

// What a line of a converted document has elsewhere: nothing, its stock
// adjustment, or a row of its document of its product and quantity.
enum class Propria { Nenhuma, Acerto, Documento };

// The lines of a converted client or supplier document that this section
// posted all the same: its header came after them (its type was missing, say)
// and went without lines, which were converted already. Each left a row of
// this section, known by what it carries of its line (type, number, product,
// quantity). A row stands for one line: the lines that one posting call takes
// together are matched in turn, those of no converted document first, since
// they are this section's for certain, then those of a converted document
// with no row of their own elsewhere (another party's document of the same
// number, product and quantity may be this section's), then those with a row
// of their document; a line with its stock adjustment claims none. The rows
// matched go at once, so no other line can claim them. The lines looked
// at are those of VqPr03 (alias p) that `condicao` picks joined to each of
// `documentos` in turn; returns those that had a row.
QList<qint64> linhasPostadasAntesDoCabecalho(Movimentos& m, const QList<DocumentoConvertido>& documentos,
                                             const QString& condicao)
{
    if (documentos.isEmpty())
        return {};
    // Only a line whose type and number are those of a row of this section
    // can have one: each document of the lines streamed is looked up once.
    const Dialecto& d = m.destino.dialecto();
    Consulta& documentoDirecto = m.destino.prepara(
        d.primeiros(1, QStringLiteral("NumRegisto FROM MovProduto WHERE Tipo=? AND Numero=? AND CliFor='' AND ConfPassa=5")));
    QHash<QString, bool> documentosDirectos;
    Linhas escolhidas;
    QHash<qint64, LinhaDeDocumento> porAtribuir;
    for (const DocumentoConvertido& doc : documentos) {
        const QString nome = QString::fromLatin1(doc.nome);
        const QString juncao = QStringLiteral("(%1) %2 ON %3")
                                   .arg(QString::fromLatin1(doc.documentos).arg(u',' + QLatin1String(doc.tipo)),
                                        nome, QString::fromLatin1(doc.juncao));
        Consulta c(m.origem, QStringLiteral("SELECT p.NumRegisto,p.Num1,p.Num2,p.Num3,p.Tipo,p.Clie,%1,%2.Tipo,p.Data "
                                            "FROM VqPr03 p JOIN %3 WHERE %4")
                                 .arg(doc.fornecedor ? QStringLiteral("p.Forn") : QStringLiteral("NULL"), nome, juncao,
                                      condicao));
        c.executa();
        while (c.proxima()) {
            const qint64 numRegisto = c.valor(0).toLongLong();
            const QString num1 = textoDe(c.valor(1)), num2 = textoDe(c.valor(2)), num3 = textoDe(c.valor(3));
            auto escolhida = porAtribuir.find(numRegisto);
            if (escolhida == porAtribuir.end()) {
                const QString tipo = tipoDaLinha(m, num3, num2, textoDe(c.valor(4)));
                if (tipo.trimmed().isEmpty())
                    continue;
                const QString numero = PreencheTexto(num1, 8);
                const QString chave = chaveServidor(tipo) + u'\x1f' + chaveServidor(numero);
                auto directo = documentosDirectos.constFind(chave);
                if (directo == documentosDirectos.constEnd())
                    directo = documentosDirectos.insert(chave, temLinha(documentoDirecto, {tipo, numero}));
                if (*directo) {
                    escolhidas << QVariantList{c.valor(0), c.valor(1), c.valor(2), c.valor(3), c.valor(4)};
                    escolhida = porAtribuir.insert(
                        numRegisto,
                        LinhaDeDocumento{num1, textoDe(c.valor(4)), c.valor(8), textoDe(c.valor(5)), QString(), {}});
                }
            }
            // The type of the line's document, as its own section found it. A
            // line of two documents of its keys (of two legacy types, or a
            // client's and a supplier's) may have either one's rows.
            if (escolhida != porAtribuir.end()) {
                const QString tipoDocumento =
                    m.lancador
                        .tipoMovimento(doc.fornecedor ? chaveTipoMovimento(u'F', {num3, textoDe(c.valor(7))})
                                                      : chaveTipoMovimento(u'C', {num3, num2, textoDe(c.valor(7))}))
                        .codigo;
                if (doc.fornecedor)
                    escolhida->forn = textoDe(c.valor(6));
                if (!tipoDocumento.trimmed().isEmpty())
                    escolhida->documentos << std::pair{doc.fornecedor, tipoDocumento};
            }
            m.janela.cede();
        }
        c.termina();
    }
    if (escolhidas.isEmpty())
        return {};
    const DefinicoesExecucao& def = m.lancador.definicoes();
    const QString substituto = m.janela.produtoNaoEncontrado().trimmed();
    Consulta& linhaDirecta = m.destino.prepara(d.primeiros(
        1, QStringLiteral("NumRegisto FROM MovProduto WHERE Tipo=? AND Numero=? AND CliFor='' AND ConfPassa=5 AND "
                          "QuantNormal=? AND (Codigo=? OR Codigo=?) ORDER BY NumRegisto")));
    // A line's rows elsewhere: those of a client document or a stock
    // adjustment (under the line's number), those of a supplier document
    // (renumbered in its type's series, the legacy number kept by its header).
    Consulta& linhaPropria = m.destino.prepara(d.primeiros(
        1, QStringLiteral("NumRegisto FROM MovProduto WHERE Tipo=? AND Numero=? AND CliFor=? AND Terceiro=? AND "
                          "ConfPassa=5 AND QuantNormal=? AND (Codigo=? OR Codigo=?)")));
    Consulta& acerto = preparaAjuste(m);
    Consulta& linhaDeFornecedor = m.destino.prepara(d.primeiros(
        1, QStringLiteral("p.NumRegisto FROM MovFornece f JOIN MovProduto p ON p.Tipo=f.Tipo AND p.Numero=f.Numero AND "
                          "p.Ano=f.Ano WHERE f.Tipo=? AND f.NumeroFor=? AND f.Codigo=? AND p.CliFor='F' AND "
                          "p.Terceiro=f.Codigo AND p.ConfPassa=5 AND p.QuantNormal=? AND (p.Codigo=? OR p.Codigo=?)")));
    auto propria = [&](const LinhaDeDocumento& l, const QString& codigo, const QVariant& quantidade) {
        const QString numero = PreencheTexto(l.num1, 8);
        const QString clie = l.clie.trimmed().isEmpty() ? QString() : codigoCliente(l.clie, def.TamCodCli);
        const QString forn = l.forn.trimmed().isEmpty() ? QString() : codigoFornecedor(l.forn, def.TamCodFor);
        // The adjustment the leftover lines' row makes of a line, of its own
        // date.
        const std::optional<QDate> data = dataLegado(l.data);
        const Ajuste a = ajusteDaLinha(def, l.forn, l.clie, l.tipo);
        if (data && !a.CliFor.isEmpty()
            && temLinha(acerto, {a.Tipo, numero, valorData(data->toString(Qt::ISODate)), a.CliFor, a.Terceiro,
                                 quantidade, codigo, substituto}))
            return Propria::Acerto;
        for (const auto& [fornecedor, tipo] : l.documentos) {
            if (fornecedor ? temLinha(linhaDeFornecedor, {tipo, l.num1.trimmed(), forn, quantidade, codigo, substituto})
                           : temLinha(linhaPropria, {tipo, numero, QStringLiteral("C"), clie, quantidade, codigo,
                                                     substituto}))
                return Propria::Documento;
        }
        return Propria::Nenhuma;
    };
    QSet<QString> chamadas;
    QList<qint64> retomadas;
    for (const QVariantList& e : escolhidas) {
        // The lines the posting call of this line's row took, under that
        // row's type: its number and, where given, its Num2 and Num3, and its
        // Tipo for a kind posted by the line's own legacy type.
        const QString num1 = textoDe(e.at(1)), num2 = textoDe(e.at(2)), num3 = textoDe(e.at(3));
        const bool recepcao = num3 == QStringLiteral("9012") || num3 == QStringLiteral("9013");
        QString onde = QStringLiteral("CONVERTIDO='S' AND Num1=?");
        QVariantList valores{num1};
        QString chamada = chaveServidor(num1);
        for (const auto& [coluna, valor] : {std::pair{"Num2", num2}, std::pair{"Num3", num3},
                                            std::pair{"Tipo", recepcao ? QString() : textoDe(e.at(4))}}) {
            if (valor.trimmed().isEmpty())
                continue;
            onde += QStringLiteral(" AND %1=?").arg(QLatin1String(coluna));
            valores << valor;
            chamada += u'\x1f' + QLatin1String(coluna) + chaveServidor(valor);
        }
        if (chamadas.contains(chamada))
            continue;
        chamadas.insert(chamada);
        const QString tipo = tipoDaLinha(m, num3, num2, textoDe(e.at(4)));
        if (tipo.trimmed().isEmpty())
            continue;
        Linhas linhas = leLinhas(
            m.origem.prepara(QStringLiteral("SELECT NumRegisto,Codi,Quan FROM VqPr03 WHERE %1 ORDER BY NumRegisto").arg(onde)),
            valores, 3);
        std::stable_partition(linhas.begin(), linhas.end(),
                              [&](const QVariantList& l) { return !porAtribuir.contains(l.at(0).toLongLong()); });
        const QString numero = PreencheTexto(num1, 8);
        // A line of a converted document with a row of its document of its
        // product and quantity most likely has that row for its own: it
        // claims what the other lines leave. One with its adjustment has none
        // here.
        QList<std::pair<qint64, QVariantList>> depois;
        for (const QVariantList& l : linhas) {
            const QString codigo = codigoProduto(textoDe(l.at(1)), def.TamCodPro);
            const QVariant quantidade = Quantia::deVariant(l.at(2)).variant();
            const QVariantList chave{tipo, numero, quantidade, codigo, substituto};
            const std::optional<QVariantList> linha = primeiraLinha(linhaDirecta, chave, 1);
            if (!linha)
                continue;
            const qint64 numRegisto = l.at(0).toLongLong();
            const auto documento = porAtribuir.constFind(numRegisto);
            if (documento != porAtribuir.constEnd()) {
                const Propria p = propria(*documento, codigo, quantidade);
                if (p == Propria::Acerto)
                    continue;
                if (p == Propria::Documento) {
                    depois << std::pair{numRegisto, chave};
                    continue;
                }
                retomadas << numRegisto;
            }
            m.destino.executa(QStringLiteral("DELETE FROM MovProduto WHERE NumRegisto=?"), {linha->at(0)});
        }
        for (const auto& [numRegisto, chave] : depois) {
            if (const std::optional<QVariantList> linha = primeiraLinha(linhaDirecta, chave, 1)) {
                m.destino.executa(QStringLiteral("DELETE FROM MovProduto WHERE NumRegisto=?"), {linha->at(0)});
                retomadas << numRegisto;
            }
        }
    }
    return retomadas;
}

// The delete step: the rows this section wrote (the only product movements of
// no party), then the staging lines it posted: those of its selection that
// meet one of its triggers. Lines of a client or supplier document that its
// own section converted were posted there and stay so (a client document
// posts every line of its keys, a supplier document only when one of its
// lines bears the document's date; lines of other dates are left to this
// section), unless this section's own row for the line is among those it
// takes back.
void elimina(Movimentos& m)
{
    m.mostraEliminando();
    // Joined, not probed line by line: the staging documents have no index to
    // probe. Each document key comes once, so a line is picked once (once per
    // legacy type of its document where the lines are looked at). A client
    // document's lines carry its Num2 and Num3: only one of a kind this
    // section posts can hold lines it picks.
    const DocumentoConvertido kDocumentos[] = {
        {"VqCl03", "c", "SELECT DISTINCT Codi,Num1,Num2,Num3%1 FROM VqCl03 WHERE CONVERTIDO='S' AND "
                        "(Num3 IN ('9012','9013') OR Num2 IN ('TF','RT','DT','LD','NP','01'))",
         "c.Codi=p.Clie AND c.Num1=p.Num1 AND c.Num2=p.Num2 AND c.Num3=p.Num3", "Tipo", false},
        {"VqFr03", "f", "SELECT DISTINCT d.Codi,d.Num1,d.Num2%1 FROM VqFr03 d JOIN VqPr03 q ON q.Forn=d.Codi AND "
                        "q.Num1=d.Num1 AND q.Num3=d.Num2 AND q.Data=d.Data WHERE d.CONVERTIDO='S'",
         "f.Codi=p.Forn AND f.Num1=p.Num1 AND f.Num2=p.Num3", "d.Tipo", true}};
    QString juncoes;
    const QString postadas = QStringLiteral(
        "p.CONVERTIDO='S' AND p.Num1<>'' AND p.Num3 NOT IN ('9005','9006','9009') "
        "AND (p.Num3 IN ('9012','9013') OR p.Num2 IN ('TF','RT','DT','LD','NP','01'))");
    QString semDocumento = postadas;
    QList<DocumentoConvertido> comDocumento;
    for (const DocumentoConvertido& doc : kDocumentos) {
        if (!existeTabela(m.origem, QString::fromLatin1(doc.tabela)))
            continue;
        const QString d = QString::fromLatin1(doc.nome);
        juncoes += QStringLiteral(" LEFT JOIN (%1) %2 ON %3")
                       .arg(QString::fromLatin1(doc.documentos).arg(QString()), d, QString::fromLatin1(doc.juncao));
        semDocumento += QStringLiteral(" AND %1.Codi IS NULL").arg(d);
        comDocumento << doc;
    }
    const QList<qint64> antesDoCabecalho = linhasPostadasAntesDoCabecalho(m, comDocumento, postadas);
    m.destino.executa(QStringLiteral("DELETE FROM MovProduto WHERE CliFor='' AND ConfPassa=5"));
    retomaLinhas(m, juncoes, semDocumento);
    constexpr qsizetype kPorInstrucao = 100;
    for (qsizetype i = 0; i < antesDoCabecalho.size(); i += kPorInstrucao) {
        const QList<qint64> parte = antesDoCabecalho.mid(i, kPorInstrucao);
        QVariantList valores;
        for (qint64 n : parte)
            valores << n;
        m.origem.executa(QStringLiteral("UPDATE VqPr03 SET CONVERTIDO='N' WHERE NumRegisto IN (%1)")
                             .arg(Dialecto::marcas(parte.size())),
                         valores);
    }
    m.lote.depoisDeEliminar();
}

} // namespace

void ConverteMovProdutos(Movimentos& m)
{
    if (m.elimina())
        elimina(m);

    Selecao s;
    s.tabela = QStringLiteral("VqPr03");
    s.campos = kCampos;
    s.condicao = kPendentes + QStringLiteral(" AND Quan<>0");
    s.condicaoContagem = QStringLiteral(" WHERE ") + kPendentes;

    m.percorre(s, [&m](const QVariantList& r) {
        const QString num3 = textoDe(r.at(Num3));
        const QString num2 = textoDe(r.at(Num2));
        const QString chave = chaveTipoMovimento(u'P', {textoDe(r.at(Num3)), num2, textoDe(r.at(Tipo))});
        const QString numero = PreencheTexto(textoDe(r.at(Num1)), 8);
        const std::optional<QDate> data =
            dataOuRelatorio(m.janela, QStringLiteral("VqPr03"), r.at(NumRegisto), QStringLiteral("Data"), r.at(Data));
        if (!data)
            return;
        const QString dataTexto = data->toString(Qt::ISODate);

        QString codigo, afectaCli, afectaFor, afectaStk, afectaBan, afectaCaixa, modulo;
        int afectaIva = 0;
        auto le = [&] {
            const Lancador::TipoMovimento& t = m.lancador.tipoMovimento(chave);
            if (t.codigo.isEmpty())
                return;
            codigo = t.codigo;
            afectaCli = t.afectaCli;
            afectaFor = t.afectaFor;
            afectaStk = t.afectaStk;
            afectaBan = t.afectaBan;
            afectaCaixa = t.afectaCaixa;
            modulo = t.modulo;
            afectaIva = t.afectaIva;
        };
        if (num3 == QStringLiteral("9012") || num3 == QStringLiteral("9013")) {
            const bool entrada = num3 == QStringLiteral("9012");
            codigo = entrada ? QStringLiteral("TFC") : QStringLiteral("DTF");
            afectaStk = entrada ? QStringLiteral("S+") : QStringLiteral("S-");
            modulo = QStringLiteral("ST");
            afectaCli = afectaFor = afectaBan = afectaCaixa = QStringLiteral("NA");
        } else {
            le();
        }
        if (codigo.trimmed().isEmpty()) {
            EscreveRelatorio(m.janela, QStringLiteral("Tipo Mov. não Encontrado-> ") + textoDe(r.at(Desc))
                                           + QStringLiteral(" Nº ") + numero + QStringLiteral(" de ") + dataTexto
                                           + QStringLiteral(" (") + chave + QStringLiteral(")"));
            return;
        }
        MostraStatus(m.janela, QStringLiteral("Movimentos de Produtos -> ") + codigo + QStringLiteral(" // ")
                                   + dataTexto + QStringLiteral(" // ") + numero + QStringLiteral("   [")
                                   + textoDe(r.at(Desc)) + QStringLiteral("]  "));
        // A type of a party's module is made a stock-only type: once is
        // enough, the lookup then reads it back with its new module.
        if (modulo == QStringLiteral("FC") || modulo == QStringLiteral("CL") || modulo == QStringLiteral("FO")
            || modulo == QStringLiteral("FF")) {
            m.destino.executa(QStringLiteral("UPDATE TabTipoMov SET Modulo='ST' WHERE Codigo=?"), {codigo});
            m.lancador.esqueceTipos();
            le();
        }

        LinhasProduto a;
        a.Tipo = codigo;
        a.Numero = numero;
        a.Data = dataTexto;
        a.Ano = dataTexto.left(4);
        a.Num1 = textoDe(r.at(Num1));
        a.Num2 = num2;
        a.Num3 = num3;
        a.Aplic = modulo;
        a.AfectaCli = afectaCli;
        a.AfectaFor = afectaFor;
        a.AfectaStk = afectaStk;
        if (num3 == QStringLiteral("9012") || num3 == QStringLiteral("9013")) {
            LancaLinhasProduto(m.lancador, a);
        } else if (kTiposDirectos.contains(num2)) {
            a.TipoLinha = textoDe(r.at(Tipo));
            LancaLinhasProduto(m.lancador, a);
        }
    });
}

} // namespace conv
