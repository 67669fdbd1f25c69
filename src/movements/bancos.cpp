/*
 * Turns the pending rows of two legacy bank tables into MovBanco rows, in two passes over the same
 * code that differ by table, status text and a post-dated flag. In each pass a row's movement
 * type, number and date are settled first, then the target row is built and inserted, and last the
 * staging row is marked and the type's number passed on. A row that fails on its date or type is
 * left unmarked. The movement types must already be converted, because rows find theirs by legacy
 * key.
 */
#include "seccoes.h"
#include "terceiros.h"
#include "frame/main.h"
#include "frame/quantia.h"
#include "masters/formas.h"
#include "masters/passagem.h"

namespace conv {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kVazio = QStringLiteral("");

// The fields of VqBc03 and VqBc04 the section reads, in the order of `Campo`;
// only VqBc03 has Cons.
enum Campo { NumRegisto, Num1, Num2, Tipo, Codi, Data, Valo, Desc, Obse, Cons };
// Rows are read by position, so this order must match the enum. Cons stays last because it is
// appended for one table only.
const QStringList kCampos{"NumRegisto", "Num1", "Num2", "Tipo", "Codi", "Data", "Valo", "Desc", "Obse"};

// One pass: bank movements (VqBc03) or post-dated ones (VqBc04).
struct Passagem {
    const char* tabela;
    // Also decides whether Cons is selected, so it may be false only for a table that has that
    // column.
    bool preDatado;
    const char* estado; // the status line's first words
};

// The MovBanco row of a staging row. A post-dated movement falls due on its
// date, is not yet discounted, was paid by cheque and is never reconciled; a
// bank movement is reconciled when the legacy row says exactly "SIM".
NovaLinha movBanco(Movimentos& m, const QVariantList& r, bool preDatado, const QString& tipo,
                   const QString& afectaBan, const QString& numero, const QDate& data)
{
    const QString ano = data.toString(Qt::ISODate).left(4);
    // The same value feeds ValorTotal and ValReconcilia, so a reconciled movement is reconciled in
    // full.
    const QVariant valor = Quantia::deVariant(r.at(Valo)).variant();
    QString observa = textoDe(r.at(Desc));
    // A null Obse adds no line break; an empty one that is not null still does.
    if (!r.at(Obse).isNull())
        observa += kCrLf + textoDe(r.at(Obse));
    // The flag is tested first because post-dated rows are selected without Cons, and reading it
    // would run past the end of the row.
    const bool reconciliado = !preDatado && textoDe(r.at(Cons)) == QStringLiteral("SIM");

    NovaLinha n;
    n.poe("Banco", codigoBanco(textoDe(r.at(Codi))));
    n.poe("Conta", textoDe(r.at(Codi)).trimmed());
    n.poe("Data", data);
    n.poe("Tipo", tipo);
    n.poe("Numero", numero);
    n.poe("Ano", ano);
    n.poe("Afecta", afectaBan);
    n.poe("ValorTotal", valor);
    n.poe("Observa", observa);
    n.poe("ObservaReconc", kVazio);
    n.poe("EuroTaxa", 0);
    n.poe("DataVencimento", preDatado ? QVariant(data) : QVariant(kVazio));
    n.poe("DataDesconto", kVazio);
    n.poe("Descontou", preDatado ? QStringLiteral("N") : QStringLiteral("-"));
    for (const char* c : {"Caixa", "Automatico", "Ordem", "LocalEmissao", "TipoOrigem", "NumeroOrigem", "AnoOrigem"})
        n.poe(c, kVazio);
    n.poe("ConfPassa", 5);
    n.poe("Armazem", QStringLiteral("001"));
    n.poe("NumCheque", kVazio);
    n.poe("PagaComo", preDatado ? QStringLiteral("C") : kVazio);
    n.poe("Cambio", kVazio);
    n.poe("ValCambio", 1);
    n.poe("TotalExtracto", 0);
    n.poe("dataSysNova", data);
    n.poe("ConfRec", reconciliado ? QStringLiteral("S") : QStringLiteral("N"));
    n.poe("ValReconcilia", reconciliado ? valor : QVariant(0));
    n.poe("DataReconciliacao", reconciliado ? QVariant(data) : QVariant(kVazio));
    n.poe("CodIvaContabil", kVazio);
    n.poe("Integrou", QStringLiteral("N"));
    n.poe("Contabil", kVazio);
    n.poe("Utilizador", QStringLiteral("00"));
    n.poe("DataSys", MomentoAtual(m.destino));
    return n;
}

void convertePassagem(Movimentos& m, const Passagem& p)
{
    const QString tabela = QString::fromLatin1(p.tabela);
    Selecao s;
    s.tabela = tabela;
    s.campos = kCampos;
    if (!p.preDatado)
        s.campos << QStringLiteral("Cons");
    // Rows with a zero, negative or null Valo are not selected, though the section's bar counts
    // them.
    s.condicao = QStringLiteral("CONVERTIDO='N' AND Valo>0");
    s.ordem = QStringList{"Num1", "Tipo"};
    s.barraDaSeccao = true;

    m.percorre(s, [&](const QVariantList& r) {
        // Prefix, Num2 and Tipo must be joined in the order used when the bank types were made, or
        // the lookup misses them.
        const TipoDocumento tipo =
            leTipoDocumento(m.lancador, chaveTipoMovimento(u'B', {textoDe(r.at(Num2)), textoDe(r.at(Tipo))}));
        const QString numero = r.at(Num1).isNull() ? QStringLiteral("S/Número") : PreencheTexto(textoDe(r.at(Num1)), 8);
        const std::optional<QDate> data =
            dataOuRelatorio(m.janela, tabela, r.at(NumRegisto), QStringLiteral("Data"), r.at(Data));
        if (!data)
            return;
        MostraStatus(m.janela, QString::fromUtf8(p.estado) + tipo.codigo + QStringLiteral(" // ") + numero
                                   + QStringLiteral(" // ") + data->toString(Qt::ISODate));
        if (!tipo.encontrado()) {
            EscreveRelatorio(m.janela, QStringLiteral("Tipo de Movimento não Encontrado-> ") + tipo.chave
                                           + QStringLiteral(" nº ") + numero);
            // Leaving before the mark keeps the row selectable, so a later run can convert it once
            // its type exists.
            return;
        }
        m.lancador.insercoes.insere(QStringLiteral("MovBanco"),
                                    movBanco(m, r, p.preDatado, tipo.codigo, tipo.afectaBan, numero, *data));
        // Comes after the insert, so an exception there leaves the row unmarked.
        m.lancador.marca(tabela, r.at(NumRegisto).toLongLong());
        m.lancador.sobeNumero(tipo.codigo, numero);
    });
}

} // namespace

void ConverteMovBancos(Movimentos& m)
{
    if (m.elimina()) {
        m.mostraEliminando();
        // Empties the table for both passes, so it must run once before them; inside a pass, the
        // second would erase the first's rows.
        m.destino.executa(QStringLiteral("DELETE FROM MovBanco"));
        retomaDaLinha(m);
    }
    // One bar for both passes: every row of both tables, converted or not.
    m.janela.progressoMaximo(
        double(ContaRegistos(m.origem, QStringLiteral("VqBc04")) + ContaRegistos(m.origem, QStringLiteral("VqBc03"))) + 1);
    // Set once, as the maximum spans both passes: 300 and 20 rows give 321.
    m.janela.progressoValor(0);
    convertePassagem(m, {"VqBc03", false, "Movimentos de Bancos -> "});
    convertePassagem(m, {"VqBc04", true, "Movimentos de Bancos (pré-Datados) -> "});
}

} // namespace conv
