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

// The lines of a converted client or supplier document that this section
// posted all the same: its header came after them (its type was missing, say)
// and went without lines, which were converted already. Each left a row of
// this section, known by what it carries of its line (type, number, product,
// quantity). A row stands for one line: the lines that one posting call takes
// together are matched in turn, those of no converted document first, since
// they are this section's for certain; the rows matched go at once, so no
// other line can claim them. The lines looked at are those of VqPr03 (alias
// p) that `condicao` picks joined to each of `documentos` in turn; returns
// those that had a row.
QList<qint64> linhasPostadasAntesDoCabecalho(Movimentos& m, const QStringList& documentos, const QString& condicao)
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
    QSet<qint64> porAtribuir;
    for (const QString& documento : documentos) {
        Consulta c(m.origem, QStringLiteral("SELECT p.NumRegisto,p.Num1,p.Num2,p.Num3,p.Tipo FROM VqPr03 p JOIN %1 WHERE %2")
                                 .arg(documento, condicao));
        c.executa();
        while (c.proxima()) {
            const qint64 numRegisto = c.valor(0).toLongLong();
            const QString tipo = tipoDaLinha(m, textoDe(c.valor(3)), textoDe(c.valor(2)), textoDe(c.valor(4)));
            if (porAtribuir.contains(numRegisto) || tipo.trimmed().isEmpty())
                continue;
            const QString numero = PreencheTexto(textoDe(c.valor(1)), 8);
            const QString chave = chaveServidor(tipo) + u'\x1f' + chaveServidor(numero);
            auto directo = documentosDirectos.constFind(chave);
            if (directo == documentosDirectos.constEnd())
                directo = documentosDirectos.insert(chave, temLinha(documentoDirecto, {tipo, numero}));
            if (*directo) {
                escolhidas << QVariantList{c.valor(0), c.valor(1), c.valor(2), c.valor(3), c.valor(4)};
                porAtribuir.insert(numRegisto);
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
        for (const QVariantList& l : linhas) {
            const std::optional<QVariantList> linha = primeiraLinha(
                linhaDirecta,
                {tipo, numero, Quantia::deVariant(l.at(2)).variant(), codigoProduto(textoDe(l.at(1)), def.TamCodPro),
                 substituto},
                1);
            if (!linha)
                continue;
            m.destino.executa(QStringLiteral("DELETE FROM MovProduto WHERE NumRegisto=?"), {linha->at(0)});
            if (porAtribuir.contains(l.at(0).toLongLong()))
                retomadas << l.at(0).toLongLong();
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
    // probe. Each document key comes once, so a line is picked once. A client
    // document's lines carry its Num2 and Num3: only one of a kind this
    // section posts can hold lines it picks.
    const struct { const char* tabela; const char* nome; const char* documentos; const char* juncao; } kDocumentos[] = {
        {"VqCl03", "c", "SELECT DISTINCT Codi,Num1,Num2,Num3 FROM VqCl03 WHERE CONVERTIDO='S' AND "
                        "(Num3 IN ('9012','9013') OR Num2 IN ('TF','RT','DT','LD','NP','01'))",
         "c.Codi=p.Clie AND c.Num1=p.Num1 AND c.Num2=p.Num2 AND c.Num3=p.Num3"},
        {"VqFr03", "f", "SELECT DISTINCT d.Codi,d.Num1,d.Num2 FROM VqFr03 d JOIN VqPr03 q ON q.Forn=d.Codi AND "
                        "q.Num1=d.Num1 AND q.Num3=d.Num2 AND q.Data=d.Data WHERE d.CONVERTIDO='S'",
         "f.Codi=p.Forn AND f.Num1=p.Num1 AND f.Num2=p.Num3"}};
    QString juncoes;
    const QString postadas = QStringLiteral(
        "p.CONVERTIDO='S' AND p.Num1<>'' AND p.Num3 NOT IN ('9005','9006','9009') "
        "AND (p.Num3 IN ('9012','9013') OR p.Num2 IN ('TF','RT','DT','LD','NP','01'))");
    QString semDocumento = postadas;
    QStringList comDocumento;
    for (const auto& doc : kDocumentos) {
        if (!existeTabela(m.origem, QString::fromLatin1(doc.tabela)))
            continue;
        const QString d = QString::fromLatin1(doc.nome);
        const QString juncao = QStringLiteral("(%1) %2 ON %3")
                                   .arg(QString::fromLatin1(doc.documentos), d, QString::fromLatin1(doc.juncao));
        juncoes += QStringLiteral(" LEFT JOIN ") + juncao;
        semDocumento += QStringLiteral(" AND %1.Codi IS NULL").arg(d);
        comDocumento << juncao;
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
