/*
 * Builds one treasury row per call and inserts it, in MovCaixa for cash or MovBanco for a bank
 * account. Both paths fill a NovaLinha, read the system moment through the target connection and
 * hand the row to the Lancador's insertions. They refuse in different ways: the cash path checks
 * before it builds anything and lets a database error rise, while the bank path attempts the
 * insert and turns the error of a refused row into false.
 */
#include "tesouraria.h"
#include "colunasiva.h"
#include "frame/erros.h"
#include "frame/main.h"
#include "masters/passagem.h"
#include <QDate>
#include <QDateTime>

namespace conv {

namespace {

const QString kVazio = QStringLiteral("");
// Setting, undoing and releasing the savepoint must all use this one name, since the name is how
// the database finds it.
const QString kPontoBanco = QStringLiteral("movimento_banco");

const char* const kTabIvaBanco[] = {"TabIva1", "TabIva2", "TabIva3", "TabIva4"};

// The hours and minutes of a moment as MomentoAtual gives it to bind.
QString horaDe(const QVariant& momento)
{
    if (momento.typeId() == QMetaType::QDateTime)
        return momento.toDateTime().toString(QStringLiteral("HH:mm"));
    // Here the moment is text with the date first: in "2024-03-05 14:07:09" the time starts at
    // position 11, so five characters from there give "14:07". A shorter text with no time gives
    // an empty result.
    return momento.toString().mid(11, 5);
}

} // namespace

bool LancaMovCaixa(Lancador& l, const MovimentoCaixa& m)
{
    if (m.Afecta.trimmed().toUpper() == QStringLiteral("NA"))
        return false;
    const QString ano = m.Data.left(4);
    Consulta& existe = l.destino.prepara(l.destino.dialecto().primeiros(
        1, QStringLiteral("NumRegisto FROM MovCaixa WHERE Tipo=? AND Numero=? AND Ano=? AND PagaComo=?")));
    // All four columns must match for a refusal, so a document paid by two methods gets one row
    // for each method, while a second posting with the same method is turned away.
    if (temLinha(existe, {m.Tipo, m.Numero, ano, m.PagaComo}))
        return false;

    NovaLinha n;
    n.poe("Caixa", m.Caixa);
    n.poe("Data", valorData(m.Data));
    n.poe("Afecta", m.Afecta);
    n.poe("Tipo", m.Tipo.trimmed());
    n.poe("Numero", m.Numero);
    n.poe("Ano", ano);
    n.poe("PagaComo", m.PagaComo);
    // These loops pair entry k of each array with column name k of its group, so the name lists
    // and the struct's arrays must keep the same order and hold four entries.
    for (int k = 0; k < 4; ++k)
        n.poe(kValor[k], m.Valor[k].variant());
    for (int k = 0; k < 4; ++k)
        n.poe(kDesconto[k], m.Desconto[k].variant());
    for (int k = 0; k < 4; ++k)
        n.poe(kValIva[k], m.ValIva[k].variant());
    for (int k = 0; k < 4; ++k)
        n.poe(kTabiva[k], m.TabIva[k]);
    for (int k = 0; k < 4; ++k)
        n.poe(kTaxIva[k], m.TaxIva[k].variant());
    n.poe("ValorTotal", m.ValorTotal.variant());
    for (const char* c : kIvaIntra)
        n.poe(c, 0);
    n.poe("Integrou", QStringLiteral("N"));
    n.poe("Armazem", QStringLiteral("001"));
    n.poe("Cambio", kVazio);
    n.poe("ValCambio", 1);
    n.poe("Observa", m.Observa);
    n.poe("NomeEntidade", m.NomeEntidade);
    n.poe("Utilizador", QStringLiteral("00"));
    // Read once, so that DataSys and Hora describe the same moment even when the minute turns
    // between the two columns.
    const QVariant agora = MomentoAtual(l.destino);
    n.poe("DataSys", agora);
    n.poe("Hora", horaDe(agora));
    l.insercoes.insere(QStringLiteral("MovCaixa"), n);
    return true;
}

bool LancaMovBanco(Lancador& l, const MovimentoBanco& m, QString* erro)
{
    NovaLinha n;
    n.poe("Banco", m.Banco);
    n.poe("Conta", m.Conta);
    n.poe("Data", valorData(m.Data));
    n.poe("Afecta", m.Afecta);
    n.poe("Tipo", m.Tipo.trimmed());
    n.poe("Numero", m.Numero);
    n.poe("Ano", m.Data.left(4));
    n.poe("ValorTotal", m.ValorTotal.variant());
    n.poe("Ordem", m.Ordem);
    n.poe("LocalEmissao", m.LocalEmissao);
    n.poe("Armazem", m.Armazem);
    n.poe("ConfRec", QStringLiteral("N"));
    n.poe("ObservaReconc", kVazio);
    n.poe("DataReconciliacao", kVazio);
    n.poe("ValReconcilia", 0);
    n.poe("Descontou", QStringLiteral("-"));
    n.poe("DataVencimento", kVazio);
    n.poe("PagaComo", m.PagaComo);
    n.poe("Observa", m.Observa);
    n.poe("Integrou", QStringLiteral("N"));
    n.poe("Cambio", kVazio);
    n.poe("ValCambio", 1);
    n.poe("DataSysNova", QDate::currentDate());
    for (const char* c : {"DataDesconto", "Caixa", "Automatico"})
        n.poe(c, kVazio);
    n.poe("TotalExtracto", 0);
    for (const char* c : {"TipoOrigem", "NumeroOrigem", "AnoOrigem", "LancaReciboNoProcPreDatado", "CliFor",
                          "Terceiro", "NumCheque"})
        n.poe(c, kVazio);
    n.poe("Utilizador", QStringLiteral("00"));
    const QVariant agora = MomentoAtual(l.destino);
    n.poe("DataSys", agora);
    for (const char* c : kTabIvaBanco)
        n.poe(c, kVazio);
    // The movement carries only its total, so the four groups of four numbered columns, sixteen in
    // all, are set to 0 rather than split by VAT rate.
    for (const auto& grupo : {kTaxIva, kValIva, kValor, kDesconto}) {
        for (int k = 0; k < 4; ++k)
            n.poe(grupo[k], 0);
    }
    for (const char* c : {"Valor", "Desconto", "Iva"})
        n.poe(c, 0);
    n.poe("Estado", QStringLiteral("N"));
    n.poe("Estado_Motivo", kVazio);
    n.poe("Estado_DataSys", agora);
    n.poe("Estado_Utilizador", QStringLiteral("00"));

    // A refused row must leave nothing behind; inside a batch its own
    // savepoint undoes whatever the failed statement left of it.
    const bool comPonto = l.destino.emTransacao();
    try {
        if (comPonto)
            l.destino.pontoSalvaguarda(kPontoBanco);
        l.insercoes.insere(QStringLiteral("MovBanco"), n);
        // Released on success too, so that savepoints of this name do not pile up while a long
        // batch runs.
        if (comPonto)
            l.destino.libertaPonto(kPontoBanco);
        return true;
    } catch (const ErroBD& e) {
        if (comPonto) {
            // The undo must come before the release: releasing first would keep what the failed
            // statement left. Going back does not remove the savepoint itself, hence the second
            // call. Both run before the error is sorted, so a rethrown one also finds the row
            // undone.
            l.destino.voltaAoPonto(kPontoBanco);
            l.destino.libertaPonto(kPontoBanco);
        }
        // A failure that the next row would meet too (the database held by
        // another program beyond the wait, a connection lost) is no refused row.
        if (falhaDaLigacao(e))
            throw;
        if (erro)
            *erro = e.descricao();
        return false;
    }
}

} // namespace conv
