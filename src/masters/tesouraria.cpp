/*
 * Converts banks, cash boxes and payment methods, choosing the section by key inside
 * executaConversor. Each section clears its earlier converted rows if asked, then gives
 * converteTabela a staging table, the target columns, a function that forms the code and one that
 * builds the values. Banks also fill a second table: the extra callback adds an account for each
 * legacy row, even when its bank already exists. Values are matched to columns by position, so
 * both lists must change together.
 */
#include "tesouraria.h"
#include "formas.h"
#include "passagem.h"
#include "seccao.h"
#include "frame/main.h"

// Banks with their accounts, cash boxes and payment methods. A row is inserted
// only when its code is missing from the target; existing rows never change.
namespace conv {

namespace {

// Written to the Utilizador column of all rows inserted here, accounts included.
const QString kUtilizador = QStringLiteral("00");
const QString kNaoDefinido = QStringLiteral("Não Definido");

void converteBancos(Seccao& s)
{
    // Two tables are filled, so both are cleared here; eliminaConvertidos would delete only from
    // the table named by the key and leave the converted accounts behind.
    if (s.elimina()) {
        s.mostraEliminando();
        s.apagaConvertidos(QStringLiteral("Bancos"));
        s.apagaConvertidos(QStringLiteral("ContaBan"));
    }
    const Dialecto& d = s.destino.dialecto();
    // The account is found by bank and by the whole legacy code as read, which
    // is also the account number: several legacy accounts ending in the same
    // two characters make one bank with one account each.
    Consulta conta(s.destino, d.primeiros(1, QStringLiteral("1 AS Existe FROM ContaBan WHERE Banco=? AND Conta=?")));
    // Prepared once outside the callback, which runs it for each new account with 15 values in
    // this column order.
    Consulta insereConta(s.destino,
                         d.insere(QStringLiteral("ContaBan"),
                                  {QStringLiteral("Banco"), QStringLiteral("Conta"), QStringLiteral("Nib"),
                                   QStringLiteral("Plafom"), QStringLiteral("GestorConta"), QStringLiteral("Contabil"),
                                   QStringLiteral("Observa"), QStringLiteral("PagaComo"),
                                   QStringLiteral("LocalEmissao"), QStringLiteral("TipoConta"),
                                   QStringLiteral("Defeito"), QStringLiteral("Situacao"), QStringLiteral("ConfPassa"),
                                   QStringLiteral("Utilizador"), QStringLiteral("DataSys")}),
                         false);
    // Columns read: 0 Codi, 1 Nome, 2 Telf, 3 TFax, 4 Mora, 5 Loca, 6 TCodP,
    // 7 Emai, 8 Cont, 9 Obse1, 10 Obse2, 11 Obse3, 12 NIB.
    converteTabela(
        s, QStringLiteral("VqBc01"),
        QStringLiteral("Codi, Nome, Telf, TFax, Mora, Loca, TCodP, Emai, Cont, Obse1, Obse2, Obse3, NIB"),
        {QStringLiteral("Codigo"), QStringLiteral("Descricao"), QStringLiteral("Telefone"), QStringLiteral("Fax"),
         QStringLiteral("Morada1"), QStringLiteral("Morada2"), QStringLiteral("CodPostal"), QStringLiteral("Email"),
         QStringLiteral("CmdLine"), QStringLiteral("Observa"), QStringLiteral("Situacao"), QStringLiteral("ConfPassa"),
         QStringLiteral("Utilizador"), QStringLiteral("DataSys")},
        codigoBanco,
        [&](const QString& codigo, const QVariantList& l) {
            const QString nome = l.at(1).toString();
            // A name that is absent, empty or only blanks gives "Não Definido"; cash boxes and
            // payment methods replace only an absent one.
            const QString descricao = nome.trimmed().isEmpty() ? kNaoDefinido : SemApostrofo(nome);
            // Cont joins the bank's remarks because the bank row has no column of its own for it;
            // the account row below stores it in GestorConta and leaves it out of its remarks.
            const QString observa = observacoes({l.at(8), l.at(9), l.at(10), l.at(11)});
            return QVariantList{codigo, descricao, l.at(2), l.at(3), l.at(4), l.at(5), l.at(6), l.at(7), QString(),
                                observa, QStringLiteral("A"), 5, kUtilizador, MomentoAtual(s.destino)};
        },
        [&](const QString& codigo, const QVariantList& l) {
            // Makes a repeated run harmless for accounts: the pair of bank and legacy code is
            // inserted once. By now the bank is in the target, either found there or added just
            // before.
            if (temLinha(conta, {codigo, l.at(0)}))
                return;
            const QString observa = observacoes({l.at(9), l.at(10), l.at(11)});
            // The NIB is trimmed before `ultimos` is applied with 21, so blanks around it cannot
            // take up any of those characters.
            insereConta.executa({codigo, l.at(0), ultimos(l.at(12).toString().trimmed(), 21), 999999999, l.at(8),
                                 QString(), observa, QString(), QString(), QString(), 0, QStringLiteral("A"), 5,
                                 kUtilizador, MomentoAtual(s.destino)});
            insereConta.termina();
        });
}

void converteCaixas(Seccao& s)
{
    // One table is filled, so the common delete step is enough; it must run before the probes, or
    // the old rows would block the new ones.
    s.eliminaConvertidos();
    converteTabela(s, QStringLiteral("VqCx01"), QStringLiteral("Codi, Nome"),
             {QStringLiteral("Codigo"), QStringLiteral("Descricao"), QStringLiteral("Contabil"),
              QStringLiteral("Observa"), QStringLiteral("Situacao"), QStringLiteral("ConfPassa"),
              QStringLiteral("Utilizador"), QStringLiteral("DataSys")},
             codigoCaixa, [&](const QString& codigo, const QVariantList& l) {
                 // An empty name gives an empty description; only an absent one is "Não Definido".
                 const QString descricao = l.at(1).isNull() ? kNaoDefinido : SemApostrofo(l.at(1).toString());
                 // The 5 is the ConfPassa mark by which a later run can delete this row.
                 return QVariantList{codigo, descricao, QString(), QString(), QStringLiteral("A"), 5, kUtilizador,
                                     MomentoAtual(s.destino)};
             });
}

void convertePagaComo(Seccao& s)
{
    s.eliminaConvertidos();
    converteTabela(s, QStringLiteral("VqTb05"), QStringLiteral("Codi, Descr"),
             {QStringLiteral("Codigo"), QStringLiteral("Descricao"), QStringLiteral("Reembolso"),
              QStringLiteral("Foto"), QStringLiteral("ConfPassa"), QStringLiteral("Utilizador"),
              QStringLiteral("DataSys")},
             codigoPagaComo, [&](const QString& codigo, const QVariantList& l) {
                 // The description is cut to 25 characters; an empty one stays empty, and
                 // apostrophes are left as they are.
                 const QVariant descricao = l.at(1).isNull() ? QVariant(kNaoDefinido)
                                                             : QVariant(l.at(1).toString().left(25));
                 return QVariantList{codigo, descricao, 0, QString(), 5, kUtilizador, MomentoAtual(s.destino)};
             });
}

} // namespace

void ConverteTesouraria(Janela& janela, QString& destino, int& eliminar)
{
    executaConversor(janela, destino, eliminar, [&destino](Seccao& s) {
        // `destino` is captured by reference and already trimmed and upper-cased when this runs.
        // Any other key converts nothing, although the connections have been opened.
        if (destino == QStringLiteral("BANCOS"))
            converteBancos(s);
        else if (destino == QStringLiteral("CAIXAS"))
            converteCaixas(s);
        else if (destino == QStringLiteral("PAGACOMO"))
            convertePagaComo(s);
    });
}

} // namespace conv
