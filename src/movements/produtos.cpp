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
// no party), then the staging lines it took, and those of its kinds that the
// leftover-lines row adjusted, set pending again. Each line records the row
// that took it: a line of the same number, kind, product and quantity that
// another row converted (another party's document, say) stays as it is. An
// adjusted line of a document its own section converted since (it came
// without the lines, converted already) is that document's, and keeps its
// adjustment.
void elimina(Movimentos& m)
{
    m.mostraEliminando();
    m.destino.executa(QStringLiteral("DELETE FROM MovProduto WHERE CliFor='' AND ConfPassa=5"));
    enum { NumRegisto, Clie, Forn, Num1, Num2, Num3 };
    const Dialecto& d = m.origem.dialecto();
    Consulta* cliente = existeTabela(m.origem, QStringLiteral("VqCl03"))
                            ? &m.origem.prepara(d.primeiros(
                                  1, QStringLiteral("NumRegisto FROM VqCl03 WHERE CONVERTIDO='S' AND Codi=? AND Num1=? "
                                                    "AND Num2=? AND Num3=?")))
                            : nullptr;
    Consulta* fornecedor = existeTabela(m.origem, QStringLiteral("VqFr03"))
                               ? &m.origem.prepara(d.primeiros(
                                     1, QStringLiteral("NumRegisto FROM VqFr03 WHERE CONVERTIDO='S' AND Codi=? AND "
                                                       "Num1=? AND Num2=?")))
                               : nullptr;
    retomaDaLinha(m, [&](const QVariantList& l) {
        return (cliente && !textoDe(l.at(Clie)).trimmed().isEmpty()
                && temLinha(*cliente, {l.at(Clie), l.at(Num1), l.at(Num2), l.at(Num3)}))
               || (fornecedor && !textoDe(l.at(Forn)).trimmed().isEmpty()
                   && temLinha(*fornecedor, {l.at(Forn), l.at(Num1), l.at(Num3)}));
    });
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
