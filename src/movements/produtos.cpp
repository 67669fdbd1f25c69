#include "seccoes.h"
#include "frame/main.h"
#include "frame/tipomov.h"
#include "masters/formas.h"
#include "masters/passagem.h"
#include "posting/linhasproduto.h"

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

// The delete step: the rows this section wrote (the only product movements of
// no party), then the staging lines it posted: those of its selection that
// meet one of its triggers. Lines of a client or supplier document that its
// own section converted were posted there and stay so: a client document
// posts every line of its keys, a supplier document only when one of its lines
// bears the document's date (lines of other dates are left to this section).
void elimina(Movimentos& m)
{
    m.mostraEliminando();
    m.destino.executa(QStringLiteral("DELETE FROM MovProduto WHERE CliFor='' AND ConfPassa=5"));
    // Joined, not probed line by line: the staging documents have no index to
    // probe. Each document key comes once, so a line is picked once.
    const struct { const char* tabela; const char* nome; const char* documentos; const char* juncao; } kDocumentos[] = {
        {"VqCl03", "c", "SELECT DISTINCT Codi,Num1,Num2,Num3 FROM VqCl03 WHERE CONVERTIDO='S'",
         "c.Codi=p.Clie AND c.Num1=p.Num1 AND c.Num2=p.Num2 AND c.Num3=p.Num3"},
        {"VqFr03", "f", "SELECT DISTINCT d.Codi,d.Num1,d.Num2 FROM VqFr03 d JOIN VqPr03 q ON q.Forn=d.Codi AND "
                        "q.Num1=d.Num1 AND q.Num3=d.Num2 AND q.Data=d.Data WHERE d.CONVERTIDO='S'",
         "f.Codi=p.Forn AND f.Num1=p.Num1 AND f.Num2=p.Num3"}};
    QString juncoes;
    QString onde = QStringLiteral("p.CONVERTIDO='S' AND p.Num1<>'' AND p.Num3 NOT IN ('9005','9006','9009') "
                                  "AND (p.Num3 IN ('9012','9013') OR p.Num2 IN ('TF','RT','DT','LD','NP','01'))");
    for (const auto& doc : kDocumentos) {
        if (!existeTabela(m.origem, QString::fromLatin1(doc.tabela)))
            continue;
        const QString d = QString::fromLatin1(doc.nome);
        juncoes += QStringLiteral(" LEFT JOIN (%1) %2 ON %3")
                       .arg(QString::fromLatin1(doc.documentos), d, QString::fromLatin1(doc.juncao));
        onde += QStringLiteral(" AND %1.Codi IS NULL").arg(d);
    }
    retomaLinhas(m, juncoes, onde);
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
