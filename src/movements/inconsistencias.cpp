/*
 * Turns the stock lines that other sections left pending in VqPr03 into stock adjustments, and
 * undoes those adjustments when a delete step reopens the lines. Both directions derive party and
 * movement type through the same helper, so a removal searches with the key that the conversion
 * derives from the line. Conversion runs row by row inside Movimentos::percorre. Reopening starts
 * from a section's delete step, after its own deletes, and ends by giving document numbers back
 * and notifying the batch.
 */
#include "seccoes.h"
#include "frame/catalogo.h"
#include "frame/main.h"
#include "masters/formas.h"
#include "masters/passagem.h"
#include "frame/quantia.h"
#include "posting/linhasproduto.h"
#include <QDate>

namespace conv {

namespace {

// The fields of VqPr03 the section reads, in the order of `Campo`.
enum Campo { NumRegisto, Num1, Num2, Num3, Tipo, Data, Forn, Clie, Desc };
// Rows are read by position, r.at(Num1) and so on, so a field added or moved here needs the same
// change in the enum.
const QStringList kCampos{"NumRegisto", "Num1", "Num2", "Num3", "Tipo", "Data", "Forn", "Clie", "Desc"};

} // namespace

// Derives the adjustment from whichever party the line names. With neither filled, the result
// keeps an empty CliFor, which both callers test before they use anything else.
Ajuste ajusteDaLinha(const DefinicoesExecucao& def, const QVariant& forn, const QVariant& clie, const QVariant& tipo)
{
    Ajuste a;
    const QString tipoLinha = textoDe(tipo).trimmed();
    if (!textoDe(forn).trimmed().isEmpty()) {
        a.Terceiro = codigoFornecedor(textoDe(forn), def.TamCodFor);
        a.CliFor = QStringLiteral("F");
        a.CodTerceiro = textoDe(forn);
        // Only Tipo "C" takes supplier stock down: "C" gives AE- and E-, while "D", blank or any
        // other text gives AE+ and E+.
        const bool saida = tipoLinha == QStringLiteral("C");
        a.Tipo = saida ? QStringLiteral("AE-") : QStringLiteral("AE+");
        a.AfectaStk = saida ? QStringLiteral("E-") : QStringLiteral("E+");
    }
    // Not an else: on a line that names both parties the client block overwrites all five fields,
    // so the client wins.
    if (!textoDe(clie).trimmed().isEmpty()) {
        a.Terceiro = codigoCliente(textoDe(clie), def.TamCodCli);
        a.CliFor = QStringLiteral("C");
        a.CodTerceiro = textoDe(clie);
        // The letter is the opposite of the supplier case: here "D" gives AS- and S-, and anything
        // else gives AS+ and S+.
        const bool entrada = tipoLinha == QStringLiteral("D");
        a.Tipo = entrada ? QStringLiteral("AS-") : QStringLiteral("AS+");
        a.AfectaStk = entrada ? QStringLiteral("S-") : QStringLiteral("S+");
    }
    return a;
}

// Finds one adjustment by the values it was posted with. Codigo is tried twice because the row may
// carry the line's own product or the substitute for a product not found. The caller binds eight
// values in the order of the question marks, and the lowest NumRegisto wins among equal rows.
Consulta& preparaAjuste(Movimentos& m)
{
    return m.destino.prepara(m.destino.dialecto().primeiros(
        1, QStringLiteral("NumRegisto FROM MovProduto WHERE Tipo=? AND Numero=? AND Data=? AND CliFor=? AND "
                          "Terceiro=? AND QuantNormal=? AND ConfPassa=5 AND (Codigo=? OR Codigo=?) "
                          "ORDER BY NumRegisto")));
}

namespace {

// The converted lines of VqPr03 that `condicao` picks set pending again, once
// the stock adjustment of each that the leftover-lines row took is removed;
// a line of those that `fica` picks stays.
void retomaLinhas(Movimentos& m, const QString& condicao, const std::function<bool(const QVariantList&)>& fica)
{
    const Dialecto& d = m.destino.dialecto();
    // The brackets keep an OR inside the condition from reaching past CONVERTIDO='S': without
    // them, "A OR B" would also pick unconverted rows that satisfy B.
    QString onde = QStringLiteral("CONVERTIDO='S'") + (condicao.isEmpty() ? QString() : QStringLiteral(" AND (%1)").arg(condicao));
    // A whole pass finds no adjustment left here: the client and supplier
    // delete steps took them all.
    const bool comAjustes =
        m.destino
            .valor(d.primeiros(1, QStringLiteral("NumRegisto FROM MovProduto WHERE Tipo IN ('AE+','AE-','AS+','AS-') "
                                                 "AND ConfPassa=5")))
            .isValid();
    QVariantList ficam;
    // Lines are read one by one only when there is an adjustment to remove or a caller's test to
    // ask; otherwise the single UPDATE below is enough.
    if (comAjustes || fica) {
        // The order must match the SELECT and its count of 10. It is also the row layout that
        // `fica` receives.
        enum { NumRegisto, Clie, Forn, Num1, Num2, Num3, Tipo, Data, Quan, Codi };
        const DefinicoesExecucao& def = m.lancador.definicoes();
        const QString substituto = m.janela.produtoNaoEncontrado().trimmed();
        Consulta& ajuste = preparaAjuste(m);
        const Linhas linhas = leLinhas(
            m.origem.prepara(QStringLiteral("SELECT NumRegisto,Clie,Forn,Num1,Num2,Num3,Tipo,Data,Quan,Codi FROM VqPr03 "
                                            "WHERE %1 AND %2=?")
                                 .arg(onde, colunaDono())),
            {QStringLiteral("MOVPRODUTO_INCONSISTENCIA")}, 10);
        for (const QVariantList& l : linhas) {
            // Tested before any removal, so a line that stays keeps its adjustment as well as its
            // mark.
            if (fica && fica(l)) {
                ficam << l.at(NumRegisto);
                continue;
            }
            if (!comAjustes)
                continue;
            const Ajuste a = ajusteDaLinha(def, l.at(Forn), l.at(Clie), l.at(Tipo));
            const std::optional<QDate> data = dataLegado(l.at(Data));
            // The conversion posts nothing for a line without a party or a readable date, so there
            // is nothing to remove. The line is still set pending below.
            if (a.CliFor.isEmpty() || !data)
                continue;
            const QString numero = PreencheTexto(textoDe(l.at(Num1)).trimmed(), 8);
            ajuste.executa({a.Tipo, numero, valorData(data->toString(Qt::ISODate)), a.CliFor, a.Terceiro,
                            Quantia::deVariant(l.at(Quan)).variant(), codigoProduto(textoDe(l.at(Codi)), def.TamCodPro),
                            substituto});
            // The key is taken out before the statement is ended. One row goes per line: two
            // identical lines remove two adjustments, since the first is already deleted when the
            // second looks.
            const QVariant linha = ajuste.proxima() ? ajuste.valor(0) : QVariant();
            ajuste.termina();
            if (linha.isValid())
                m.destino.executa(QStringLiteral("DELETE FROM MovProduto WHERE NumRegisto=?"), {linha});
        }
    }
    // The marks change only after the loop, which selects lines by CONVERTIDO='S'. The empty case
    // is apart because NOT IN needs at least one value.
    if (ficam.isEmpty()) {
        m.origem.executa(QStringLiteral("UPDATE VqPr03 SET CONVERTIDO='N' WHERE %1").arg(onde));
        return;
    }
    // The lines that stay are few: their adjustments stand.
    m.origem.executa(QStringLiteral("UPDATE VqPr03 SET CONVERTIDO='N' WHERE %1 AND NumRegisto NOT IN (%2)")
                         .arg(onde, Dialecto::marcas(ficam.size())),
                     ficam);
}

} // namespace

// Closes a delete step: reopens the staging rows listed for this section's key, then restores the
// numbers. `fica` is asked about VqPr03 lines only; rows of other tables reopen on their condition
// alone.
void retomaDaLinha(Movimentos& m, const std::function<bool(const QVariantList&)>& fica)
{
    if (const DocumentosDaLinha* documentos = documentosDaLinha(m.destinoNome)) {
        for (const RegistosTabela& r : documentos->retoma) {
            if (!existeTabela(m.origem, r.tabela))
                continue;
            // These lines may have been posted as adjustments, which must go before the lines are
            // pending again, or converting them would post the stock twice.
            if (r.tabela.compare(QStringLiteral("VqPr03"), Qt::CaseInsensitive) == 0) {
                retomaLinhas(m, r.condicao, fica);
                continue;
            }
            m.origem.executa(QStringLiteral("UPDATE %1 SET CONVERTIDO='N' WHERE CONVERTIDO='S'%2")
                                 .arg(m.origem.dialecto().cita(r.tabela),
                                      r.condicao.isEmpty() ? QString() : QStringLiteral(" AND (%1)").arg(r.condicao)));
        }
    }
    // The documents converted again take the numbers they had: the types'
    // last numbers come back down for those the step removed.
    if (m.numerosAntesDeEliminar) {
        m.numerosAntesDeEliminar->devolve(m.destino);
        // Cleared so that a later call cannot give the same numbers back again.
        m.numerosAntesDeEliminar.reset();
        m.lancador.esqueceTipos();
    }
    m.lote.depoisDeEliminar();
}

void ConverteInconsistencias(Movimentos& m)
{
    // Whatever the other sections left pending, one line at a time, as a stock
    // adjustment of the line's supplier or client; nothing to delete first.
    Selecao s;
    s.tabela = QStringLiteral("VqPr03");
    s.campos = kCampos;
    // A line with an empty Num1 or a zero quantity is never picked and stays pending.
    s.condicao = QStringLiteral("Num1<>'' AND Quan<>0 AND CONVERTIDO='N'");
    s.condicaoContagem = QStringLiteral(" WHERE CONVERTIDO='N'");
    m.percorre(s, [&m](const QVariantList& r) {
        const QString numero = textoDe(r.at(Num1)).trimmed();
        const std::optional<QDate> data =
            dataOuRelatorio(m.janela, QStringLiteral("VqPr03"), r.at(NumRegisto), QStringLiteral("Data"), r.at(Data));
        // Returning posts nothing, and percorre goes on to the next line.
        if (!data)
            return;
        const QString dataTexto = data->toString(Qt::ISODate);
        const Ajuste ajuste = ajusteDaLinha(m.lancador.definicoes(), r.at(Forn), r.at(Clie), r.at(Tipo));
        LinhasProduto a;
        a.Terceiro = ajuste.Terceiro;
        a.CliFor = ajuste.CliFor;
        a.CodTerceiro = ajuste.CodTerceiro;
        a.Tipo = ajuste.Tipo;
        a.AfectaStk = ajuste.AfectaStk;
        if (a.CliFor.isEmpty()) {
            // No party to adjust the stock of: the line stays pending, named
            // by its table and row so that it can be found.
            const QString linha = textoDe(r.at(Desc)) + QStringLiteral(" (VqPr03 NumRegisto ")
                                + QString::number(r.at(NumRegisto).toLongLong()) + QStringLiteral(")");
            EscreveRelatorio(m.janela, QStringLiteral("CliFor   Vazio-> ") + linha);
            EscreveRelatorio(m.janela, QStringLiteral("Tipo Mov. não Encontrado-> ") + linha);
            return;
        }
        MostraStatus(m.janela, QStringLiteral("Movimentos de Produtos -> ") + a.Tipo + QStringLiteral(" // ")
                                   + dataTexto + QStringLiteral(" // ") + numero + QStringLiteral("   [")
                                   + textoDe(r.at(Desc)) + QStringLiteral("]  "));
        // The number is trimmed, as the removal lookup trims it, while Num1 to Num3 keep the
        // staging text as it stands.
        a.Numero = numero;
        a.Data = dataTexto;
        // The ISO text starts with the year: "2003-05-17" gives "2003".
        a.Ano = dataTexto.left(4);
        a.Num1 = textoDe(r.at(Num1));
        a.Num2 = textoDe(r.at(Num2));
        a.Num3 = textoDe(r.at(Num3));
        a.Aplic = QStringLiteral("ST");
        a.AfectaCli = QStringLiteral("NA");
        a.AfectaFor = QStringLiteral("NA");
        a.DataDaLinha = true;
        a.SoUmaLinha = true;
        a.NumRegistoLinha = r.at(NumRegisto).toLongLong();
        LancaLinhasProduto(m.lancador, a);
    });
}

} // namespace conv
