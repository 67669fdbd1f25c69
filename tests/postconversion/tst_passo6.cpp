// "Passo 6": the verification of settlements, the balance reset and the
// removal of a client document's settlements, through the window contract.
#include "support_contas.h"
#include "postconversion/passo6.h"
#include <QtTest>

using namespace conv;
using teste::ContasCorrentes;
using Painel = Janela::Painel;

namespace {

// Name of the table of client documents; documento() and saldo() take it or kFor to choose which
// side's records a test writes and reads.
const QString kCli = QStringLiteral("MovCliente");
const QString kFor = QStringLiteral("MovFornece");

// The cells of a listed row from sub-item 1 on (the record number apart).
QStringList celulasVisiveis(const teste::Operador& op, Painel p, int linha)
{
    // Dropping cell 0 shifts the rest down by one: the total, cell 7 of the stored row, is at 6 in
    // the result. at() needs a valid row, so the tests check the size of the list first.
    return op.painel(p).linhas.at(linha).mid(1);
}

} // namespace

// Each test fills a new ContasCorrentes with document types, documents and settlements, then calls
// a button handler with its operator `c.op` as the window. The outcome is read in three places:
// the panel's rows, the message boxes in `caixas` and the balances left in the tables. A row holds
// record number, code, name, date, type, type name, number, total, balance and settled amount
// (cells 0 to 9), and a supplier row has one more. The reset and the removal work on listed rows,
// so their tests run a verification or fill the list first.
class TstPasso6 : public QObject {
    Q_OBJECT
private slots:
    void verificacaoClientes();
    void verificacaoFornecedores();
    void verificacaoSemLigacaoDeixaALista();

    // Qt Test takes this slot as the source of data rows for reposicao() and does not run it as a
    // test of its own. The pairing rests on the `_data` suffix, so the two must be renamed
    // together.
    void reposicao_data();
    void reposicao();
    void reposicaoFornecedores();
    void reposicaoListaVazia();
    void reposicaoSaldoAlteradoDesdeAVerificacao();
    void reposicaoSemLigacaoAvisaUmaVez();

    void acertar();
    void acertarSemLinhaSeleccionada();
    void acertarDataQueNaoComecaPeloAno();
    void acertarErroAMeioNaoDeixaNadaAMeio();
};

// ---- Verification -----------------------------------------------------------

void TstPasso6::verificacaoClientes()
{
    // The documents below are mostly ones that must stay off the list, each for a different
    // reason, and four that must be on it. A row is due when balance plus settlements differs from
    // the total, with the exceptions set up here.
    ContasCorrentes c;
    c.tipo(QStringLiteral("FT"), QStringLiteral("Factura"));
    c.tipo(QStringLiteral("RC"), QStringLiteral("Recibo"));
    c.tipo(QStringLiteral("NC"), QStringLiteral("Nota de Crédito"));
    const QString um = QStringLiteral("0000000001");
    const QString dois = QStringLiteral("0000000002");

    // Balance equal to the total: never listed, even with a settlement.
    c.documento(kCli, um, QStringLiteral("FT"), QStringLiteral("00000001"), QStringLiteral("2024-01-10"),
                QStringLiteral("D+"), 100, 100);
    // 100 of balance plus 30 settled does not make 100 either, so this document would be listed if
    // the sum alone decided.
    c.atribuicao(QStringLiteral("C"), um, QStringLiteral("RC 00000009 2024-01-11"),
                 QStringLiteral("FT 00000001 2024-01-10"), 30);
    // Settled part equal to its settlements, in the second slot and in the first.
    c.documento(kCli, um, QStringLiteral("FT"), QStringLiteral("00000002"), QStringLiteral("2024-01-12"),
                QStringLiteral("D+"), 100, 40);
    c.documento(kCli, um, QStringLiteral("RC"), QStringLiteral("00000001"), QStringLiteral("2024-01-15"),
                QStringLiteral("C+"), 60, 0);
    // 40 still open plus these 60 gives the total of 100. The receipt balances too: 0 open plus
    // the same 60 is its total of 60. One settlement thus clears both documents, each through its
    // own slot.
    c.atribuicao(QStringLiteral("C"), um, QStringLiteral("RC 00000001 2024-01-15"),
                 QStringLiteral("FT 00000002 2024-01-12"), 60);
    // Same date: listed by number, whatever the order of the rows.
    const qint64 nove = c.documento(kCli, um, QStringLiteral("FT"), QStringLiteral("00000009"),
                                    QStringLiteral("2024-02-01"), QStringLiteral("D+"), 10, 5.0);
    // No settlement, no balance: listed with 0 settled.
    const qint64 tres = c.documento(kCli, um, QStringLiteral("FT"), QStringLiteral("00000003"),
                                    QStringLiteral("2024-02-01"), QStringLiteral("D+"), 80, 0, QStringLiteral("Cliente Um"));
    // A total of 0 and a balance of 0.
    c.documento(kCli, um, QStringLiteral("FT"), QStringLiteral("00000004"), QStringLiteral("2024-02-02"),
                QStringLiteral("D+"), 0, 0);
    // Effects outside the current account, no effect, an unknown type, a Null balance.
    const QVariantList semConta{QStringLiteral("NA"), QStringLiteral("S+"), QStringLiteral("S-"), QVariant()};
    // Numbers the next four documents 21 to 24, apart from 30 and 31 used below. Each has a total
    // of 50 and a balance of 0, amounts that would list it if its effect were accepted.
    int n = 20;
    for (const QVariant& afecta : semConta)
        c.documento(kCli, um, QStringLiteral("FT"), QString::number(++n), QStringLiteral("2024-03-01"), afecta, 50, 0);
    c.documento(kCli, um, QStringLiteral("XX"), QStringLiteral("00000030"), QStringLiteral("2024-03-01"),
                QStringLiteral("D+"), 50, 0);
    // The last QVariant() stores a Null balance, which is not the same as 0: with a balance of 0
    // this invoice would be listed like number 00000003 above.
    c.documento(kCli, um, QStringLiteral("FT"), QStringLiteral("00000031"), QStringLiteral("2024-03-01"),
                QStringLiteral("D+"), 50, QVariant());

    // Another client's settlement and a supplier settlement of the same code do
    // not count; one whose year differs still does (only type, number and date
    // are compared).
    const qint64 oitenta = c.documento(kCli, dois, QStringLiteral("FT"), QStringLiteral("00000001"),
                                       QStringLiteral("2024-01-05"), QStringLiteral("D+"), 100, 50);
    // The same document keys under client `um`, with an amount that would change the settled part
    // of `oitenta` if the client code were left out of the comparison.
    c.atribuicao(QStringLiteral("C"), um, QStringLiteral("RC 00000005 2024-01-06"),
                 QStringLiteral("FT 00000001 2024-01-05"), 30);
    c.atribuicao(QStringLiteral("F"), dois, QStringLiteral("RC 00000005 2024-01-06"),
                 QStringLiteral("FT 00000001 2024-01-05"), 20);
    // The one settlement that counts for `oitenta`: 50 open plus 25 settled is 75, not 100, so the
    // document is listed with 25. Its document is in the first slot here, while the two above name
    // it in the second.
    c.atribuicao(QStringLiteral("C"), dois, QStringLiteral("FT 00000001 2024-01-05"),
                 QStringLiteral("RC 00000005 2024-01-06"), 25, QStringLiteral("1999"));
    // Named in both slots: counted once.
    c.documento(kCli, dois, QStringLiteral("FT"), QStringLiteral("00000002"), QStringLiteral("2024-01-03"),
                QStringLiteral("D+"), 12.5, 2.5);
    // Counted once, 2.5 open plus 10 settled makes the 12.5 of the total and the document stays
    // off the list. Counted for each slot it would be 22.5 and the document would appear.
    c.atribuicao(QStringLiteral("C"), dois, QStringLiteral("FT 00000002 2024-01-03"),
                 QStringLiteral("FT 00000002 2024-01-03"), 10);
    // Named in the second slot beside an empty first slot: counted.
    c.documento(kCli, dois, QStringLiteral("FT"), QStringLiteral("00000003"), QStringLiteral("2024-01-04"),
                QStringLiteral("D+"), 20, 0);
    // Written in plain SQL because the first slot has to be Null. The 20 settled here cover the
    // whole total, so the document is off the list only if the Null slot does not make the
    // comparison drop the row.
    c.lig.executa(QStringLiteral("INSERT INTO Atribui (CliFor,Terceiro,Tipo0,Num0,Data0,Tipo1,Num1,Data1,Avalor) "
                                 "VALUES ('C',?,NULL,NULL,NULL,'FT','00000003','2024-01-04',20)"),
                  {dois});
    // A total with four decimals, to see that the list shows 33.3333 unrounded. It is dated before
    // `oitenta` but written after it, so the order of insertion cannot pass for the order by date.
    const qint64 nc = c.documento(kCli, dois, QStringLiteral("NC"), QStringLiteral("00000007"),
                                  QStringLiteral("2024-01-03"), QStringLiteral("C+"), 33.3333, 0);

    cmdVerAtribCli_Click(c.op);
    // value(0) gives an empty box when there is none, where at(0) would assert; the message
    // expression may be evaluated even when the check passes.
    QVERIFY2(c.op.caixas.isEmpty(), qPrintable(c.op.caixas.value(0).texto));
    QVERIFY(!c.op.ocupadoAgora);
    const auto& linhas = c.op.painel(Painel::Clientes).linhas;
    // The expected order is by client, then date, then number: `tres` and `nove` of client `um`,
    // followed by `nc` and `oitenta` of client `dois`, although `dois` has the earlier dates.
    QCOMPARE(linhas.size(), 4);
    QCOMPARE(linhas.at(0).size(), 10);
    QCOMPARE(linhas.at(0).at(0), QString::number(tres));
    QCOMPARE(celulasVisiveis(c.op, Painel::Clientes, 0),
             (QStringList{um, QStringLiteral("Cliente Um"), QStringLiteral("2024-02-01"), QStringLiteral("FT"),
                          QStringLiteral("Factura"), QStringLiteral("00000003"), QStringLiteral("80"), QStringLiteral("0"),
                          QStringLiteral("0")}));
    QCOMPARE(linhas.at(1).at(0), QString::number(nove));
    // mid(7) takes the three amounts: total, balance and settled.
    QCOMPARE(linhas.at(1).mid(7), (QStringList{QStringLiteral("10"), QStringLiteral("5"), QStringLiteral("0")}));
    QCOMPARE(linhas.at(2).at(0), QString::number(nc));
    QCOMPARE(celulasVisiveis(c.op, Painel::Clientes, 2),
             (QStringList{dois, QString(), QStringLiteral("2024-01-03"), QStringLiteral("NC"),
                          QStringLiteral("Nota de Crédito"), QStringLiteral("00000007"), QStringLiteral("33.3333"),
                          QStringLiteral("0"), QStringLiteral("0")}));
    QCOMPARE(linhas.at(3).at(0), QString::number(oitenta));
    // Settled is 25, the client's own settlement. With the 30 of the other client and the 20 of
    // the supplier it would read 75.
    QCOMPARE(linhas.at(3).mid(7), (QStringList{QStringLiteral("100"), QStringLiteral("50"), QStringLiteral("25")}));
    QVERIFY(c.op.painel(Painel::Fornecedores).linhas.isEmpty());

    // The next verification starts from an empty list.
    cmdVerAtribCli_Click(c.op);
    // Rows added to the old ones would make 8.
    QCOMPARE(c.op.painel(Painel::Clientes).linhas.size(), 4);
}

void TstPasso6::verificacaoFornecedores()
{
    ContasCorrentes c;
    c.tipo(QStringLiteral("FF"), QStringLiteral("Factura Fornecedor"));
    const QString f = QStringLiteral("F001");
    c.documento(kFor, f, QStringLiteral("FF"), QStringLiteral("00000001"), QStringLiteral("2024-01-10"),
                QStringLiteral("C+"), 100, 0, QStringLiteral("Fornecedor Um"), QStringLiteral("A-77"));
    // A supplier settlement that covers the whole total with nothing open, so this first document
    // must stay off the list.
    c.atribuicao(QStringLiteral("F"), f, QStringLiteral("PG 00000001 2024-01-20"),
                 QStringLiteral("FF 00000001 2024-01-10"), 100);
    // A client settlement under the supplier's code does not count.
    const qint64 dois = c.documento(kFor, f, QStringLiteral("FF"), QStringLiteral("00000002"),
                                    QStringLiteral("2024-01-11"), QStringLiteral("C+"), 100, 0,
                                    QStringLiteral("Fornecedor Um"), QStringLiteral("A-78"));
    // The amount is chosen to tell: if it counted, 0 open plus 100 settled would equal the total
    // and the expected row would disappear.
    c.atribuicao(QStringLiteral("C"), f, QStringLiteral("PG 00000002 2024-01-20"),
                 QStringLiteral("FF 00000002 2024-01-11"), 100);
    // Client documents are not the supplier panel's.
    c.tipo(QStringLiteral("FT"), QStringLiteral("Factura"));
    // Total 100, balance 0 and no client settlement naming it: this would be listed on the client
    // side, so its absence below shows that the supplier check reads its own table.
    c.documento(kCli, f, QStringLiteral("FT"), QStringLiteral("00000001"), QStringLiteral("2024-01-10"),
                QStringLiteral("D+"), 100, 0);

    cmdVerAtribFor_Click(c.op);
    const auto& linhas = c.op.painel(Painel::Fornecedores).linhas;
    QCOMPARE(linhas.size(), 1);
    // The eleventh cell, `A-78`, is the last argument given to documento(); client rows end at the
    // tenth.
    QCOMPARE(linhas.at(0),
             (QStringList{QString::number(dois), f, QStringLiteral("Fornecedor Um"), QStringLiteral("2024-01-11"),
                          QStringLiteral("FF"), QStringLiteral("Factura Fornecedor"), QStringLiteral("00000002"),
                          QStringLiteral("100"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("A-78")}));
    QVERIFY(c.op.painel(Painel::Clientes).linhas.isEmpty());
}

void TstPasso6::verificacaoSemLigacaoDeixaALista()
{
    ContasCorrentes c;
    // A row planted by hand, to see whether the list is emptied before or after the connection is
    // made. It must survive a verification that cannot connect.
    c.op.painel(Painel::Clientes).linhas << QStringList{QStringLiteral("1"), QStringLiteral("antiga")};
    c.op.usaServidor(QStringLiteral("sqlite:/nao/existe"), QStringLiteral("Destino"));
    cmdVerAtribCli_Click(c.op);
    QCOMPARE(c.op.caixas.size(), 1);
    QVERIFY(c.op.caixas.at(0).texto.startsWith(QStringLiteral("Falnha na Ligação à Base de Dados (sqlite:/nao/existe)")));
    QCOMPARE(c.op.painel(Painel::Clientes).linhas.size(), 1);
    // The failing path has to release the busy state as well, or the window would stay blocked
    // after the message.
    QVERIFY(!c.op.ocupadoAgora);
}

// ---- Balance reset ------------------------------------------------------------

namespace {

// Four listed client documents: two that qualify for the reset (rows 0 and 3),
// one with a balance and one with a settlement.
struct ListaParaRepor {
    ContasCorrentes c;
    // doc[i] is the record listed in row i. This holds because the documents share one client and
    // their dates rise with the index; a new document must keep that order.
    qint64 doc[4] = {};

    ListaParaRepor()
    {
        c.tipo(QStringLiteral("FT"), QStringLiteral("Factura"));
        const QString cli = QStringLiteral("0000000001");
        doc[0] = c.documento(kCli, cli, QStringLiteral("FT"), QStringLiteral("00000001"), QStringLiteral("2024-01-01"),
                             QStringLiteral("D+"), 80, 0);
        doc[1] = c.documento(kCli, cli, QStringLiteral("FT"), QStringLiteral("00000002"), QStringLiteral("2024-01-02"),
                             QStringLiteral("D+"), 10, 5);
        doc[2] = c.documento(kCli, cli, QStringLiteral("FT"), QStringLiteral("00000003"), QStringLiteral("2024-01-03"),
                             QStringLiteral("D+"), 90, 0);
        // 0 open plus 30 settled falls short of 90, so the document is still listed, but the
        // settlement bars it from the reset.
        c.atribuicao(QStringLiteral("C"), cli, QStringLiteral("RC 00000001 2024-01-05"),
                     QStringLiteral("FT 00000003 2024-01-03"), 30);
        doc[3] = c.documento(kCli, cli, QStringLiteral("FT"), QStringLiteral("00000004"), QStringLiteral("2024-01-04"),
                             QStringLiteral("D+"), 70.25, 0);
        cmdVerAtribCli_Click(c.op);
        // The row numbers used by the tests mean nothing unless the four documents are listed, so
        // this is checked before any of them runs.
        QCOMPARE(c.op.painel(Painel::Clientes).linhas.size(), 4);
    }
};

} // namespace

void TstPasso6::reposicao_data()
{
    QTest::addColumn<int>("todos");
    QTest::addColumn<int>("selecionada");
    QTest::addColumn<QList<int>>("repostas");

    QTest::newRow("nenhuma seleccionada") << 0 << -1 << QList<int>{};
    QTest::newRow("seleccionada sem saldo nem atribuido") << 0 << 0 << QList<int>{0};
    QTest::newRow("seleccionada com saldo") << 0 << 1 << QList<int>{};
    QTest::newRow("seleccionada com atribuido") << 0 << 2 << QList<int>{};
    // Row 1 is selected but has a balance. Rows 0 and 3 are reset all the same, so with the box
    // checked the selection plays no part.
    QTest::newRow("todos") << 1 << 1 << QList<int>{0, 3};
    // Greyed counts neither as checked nor as clear: row 0 qualifies and is selected, yet it is
    // not reset.
    QTest::newRow("todos acinzentado") << 2 << 0 << QList<int>{};
}

void TstPasso6::reposicao()
{
    QFETCH(int, todos);
    QFETCH(int, selecionada);
    QFETCH(QList<int>, repostas);

    ListaParaRepor l;
    auto& painel = l.c.op.painel(Painel::Clientes);
    painel.todos = todos;
    painel.selecionada = selecionada;
    // A copy, not a reference: the handler changes the panel's rows, and the expected ones are
    // built from what was listed before.
    const QList<QStringList> antes = painel.linhas;
    cmdActSaldoCli_Click(l.c.op);

    QVERIFY2(l.c.op.caixas.isEmpty(), qPrintable(l.c.op.caixas.value(0).texto));
    // The list takes the focus once even in the cases where no row is reset.
    QCOMPARE(painel.focos, 1);
    const QStringList saldosAntes{QStringLiteral("0"), QStringLiteral("5"), QStringLiteral("0"), QStringLiteral("0")};
    const QStringList totais{QStringLiteral("80"), QStringLiteral("10"), QStringLiteral("90"), QStringLiteral("70.25")};
    // Table and list are compared row by row, so a reset that wrote one without the other fails
    // here, and so does one that touched a neighbouring row.
    for (int i = 0; i < 4; ++i) {
        const bool reposta = repostas.contains(i);
        QCOMPARE(l.c.saldo(kCli, l.doc[i]), reposta ? totais.at(i) : saldosAntes.at(i));
        QStringList esperada = antes.at(i);
        // The reset copies the total (cell 7) into the balance (cell 8). For row 3 that turns 0
        // into 70.25.
        if (reposta)
            esperada[8] = esperada.at(7);
        QCOMPARE(painel.linhas.at(i), esperada);
    }
    // In the run over the whole list the rows it resets are selected one after the other, here 0
    // then 3. With a single row the selection is not moved.
    QCOMPARE(painel.selecoes, todos == 1 ? repostas : QList<int>{});

    // A reset row is no longer listed by the next verification.
    cmdVerAtribCli_Click(l.c.op);
    QCOMPARE(painel.linhas.size(), 4 - int(repostas.size()));
}

void TstPasso6::reposicaoFornecedores()
{
    ContasCorrentes c;
    c.tipo(QStringLiteral("FF"), QStringLiteral("Factura Fornecedor"));
    const qint64 ff = c.documento(kFor, QStringLiteral("F001"), QStringLiteral("FF"), QStringLiteral("00000001"),
                                  QStringLiteral("2024-01-10"), QStringLiteral("C+"), 45.5, 0);
    // A client document with the same code, type, number, date and amounts as the supplier's. Only
    // the table tells them apart, so its balance of 0 at the end shows that the reset wrote to the
    // supplier table.
    const qint64 ft = c.documento(kCli, QStringLiteral("F001"), QStringLiteral("FF"), QStringLiteral("00000001"),
                                  QStringLiteral("2024-01-10"), QStringLiteral("D+"), 45.5, 0);
    cmdVerAtribFor_Click(c.op);
    c.op.painel(Painel::Fornecedores).todos = 1;
    cmdActSaldoFor_Click(c.op);
    QCOMPARE(c.saldo(kFor, ff), QStringLiteral("45.5"));
    QCOMPARE(c.op.painel(Painel::Fornecedores).linhas.at(0).at(8), QStringLiteral("45.5"));
    QCOMPARE(c.saldo(kCli, ft), QStringLiteral("0"));
}

void TstPasso6::reposicaoListaVazia()
{
    ContasCorrentes c;
    // The box is checked so that the handler has a reason to walk the list; with no rows it must
    // leave before giving the focus.
    c.op.painel(Painel::Clientes).todos = 1;
    cmdActSaldoCli_Click(c.op);
    QCOMPARE(c.op.painel(Painel::Clientes).focos, 0);
    QVERIFY(c.op.caixas.isEmpty());
}

void TstPasso6::reposicaoSaldoAlteradoDesdeAVerificacao()
{
    // Another workstation settles the first document after the list was
    // made: its balance is no longer the one the list shows, and the reset
    // stops rather than overwrite it.
    ListaParaRepor l;
    // Runs on a second connection and leaves the list as it was: row 0 still shows 0 while the
    // table now holds 20.
    l.c.outraLigacao(QStringLiteral("UPDATE MovCliente SET SaldoDoc=20 WHERE NumRegisto=?"), {l.doc[0]});
    l.c.op.painel(Painel::Clientes).todos = 1;
    cmdActSaldoCli_Click(l.c.op);

    QCOMPARE(l.c.op.caixas.size(), 1);
    QCOMPARE(l.c.op.caixas.at(0).icone, Janela::Icone::Critico);
    // The message names the document by type, number and the year of its date, so that the
    // operator can find it.
    QVERIFY2(l.c.op.caixas.at(0).texto.contains(QStringLiteral("FT nº 00000001 de 2024 foi alterado")),
             qPrintable(l.c.op.caixas.at(0).texto));
    QCOMPARE(l.c.saldo(kCli, l.doc[0]), QStringLiteral("20"));
    // Row 3 would qualify, but the run stops at row 0 and does not go on to it.
    QCOMPARE(l.c.saldo(kCli, l.doc[3]), QStringLiteral("0"));
    // The list keeps the 0 it was made with: a refused reset neither writes the total nor brings
    // in the new balance.
    QCOMPARE(l.c.op.painel(Painel::Clientes).linhas.at(0).at(8), QStringLiteral("0"));
}

void TstPasso6::reposicaoSemLigacaoAvisaUmaVez()
{
    ListaParaRepor l;
    // Redirects the operator only. The fixture's own connection stays open and is what reads the
    // balances below.
    l.c.op.usaServidor(QStringLiteral("sqlite:/nao/existe"), QStringLiteral("Destino"));
    l.c.op.painel(Painel::Clientes).todos = 1;
    cmdActSaldoCli_Click(l.c.op);
    // Rows 0 and 3 both qualify, so a connection tried and reported row by row would give two
    // boxes.
    QCOMPARE(l.c.op.caixas.size(), 1);
    QVERIFY(l.c.op.caixas.at(0).texto.startsWith(QStringLiteral("Falnha na Ligação à Base de Dados")));
    QCOMPARE(l.c.saldo(kCli, l.doc[0]), QStringLiteral("0"));
    QCOMPARE(l.c.saldo(kCli, l.doc[3]), QStringLiteral("0"));
    QCOMPARE(l.c.op.painel(Painel::Clientes).linhas.at(0).at(8), QStringLiteral("0"));
}

// ---- Removal of a document's settlements ------------------------------------

namespace {

// A client invoice settled by three documents and by one that no longer
// exists, with settlements that must stay around it.
struct FacturaAtribuida {
    ContasCorrentes c;
    qint64 factura = 0, r1 = 0, r2 = 0, nc = 0;
    // Settlements that the removal must delete, in the order they are written; `a7` is the one
    // whose other document does not exist.
    qint64 a1 = 0, a2 = 0, a3 = 0, a7 = 0;
    // Record numbers of the settlements that must survive, kept in ascending order because
    // restantes() is compared with it as a list.
    QList<qint64> ficam;
    int linha = -1;

    FacturaAtribuida()
    {
        c.tipo(QStringLiteral("FT"), QStringLiteral("Factura"));
        c.tipo(QStringLiteral("RC"), QStringLiteral("Recibo"));
        c.tipo(QStringLiteral("NC"), QStringLiteral("Nota de Crédito"));
        const QString cli = QStringLiteral("0000000001");
        const QString ft = QStringLiteral("FT 00000010 2024-03-01");
        factura = c.documento(kCli, cli, QStringLiteral("FT"), QStringLiteral("00000010"), QStringLiteral("2024-03-01"),
                              QStringLiteral("D+"), 100, 0);
        // The invoice in the second slot: 40 back to a receipt of 40.
        r1 = c.documento(kCli, cli, QStringLiteral("RC"), QStringLiteral("00000011"), QStringLiteral("2024-03-05"),
                         QStringLiteral("C+"), 40, 0);
        a1 = c.atribuicao(QStringLiteral("C"), cli, QStringLiteral("RC 00000011 2024-03-05"), ft, 40);
        // In the first slot: 60 back to a receipt with 30 still open.
        r2 = c.documento(kCli, cli, QStringLiteral("RC"), QStringLiteral("00000012"), QStringLiteral("2024-03-06"),
                         QStringLiteral("C+"), 100, 30);
        a2 = c.atribuicao(QStringLiteral("C"), cli, ft, QStringLiteral("RC 00000012 2024-03-06"), 60);
        // Recorded under another client's code, and given back only up to
        // its document's total (60 + 50 is capped at 80).
        nc = c.documento(kCli, cli, QStringLiteral("NC"), QStringLiteral("00000013"), QStringLiteral("2024-03-07"),
                         QStringLiteral("C+"), 80, 60);
        a3 = c.atribuicao(QStringLiteral("C"), QStringLiteral("0000000002"), QStringLiteral("NC 00000013 2024-03-07"),
                          ft, 50);
        // Its other document is gone: removed with nothing given back.
        a7 = c.atribuicao(QStringLiteral("C"), cli, QStringLiteral("RC 99999999 2024-03-08"), ft, 5);
        // These stay: an amount of 0, a supplier settlement with the same
        // keys, and a settlement of other documents.
        ficam << c.atribuicao(QStringLiteral("C"), cli, ft, QStringLiteral("RC 00000011 2024-03-05"), 0);
        ficam << c.atribuicao(QStringLiteral("F"), cli, ft, QStringLiteral("RC 00000011 2024-03-05"), 15);
        // These 10 also complete the second receipt: 30 open, 60 and 10 settled make its 100, so
        // the verification does not list it.
        ficam << c.atribuicao(QStringLiteral("C"), cli, QStringLiteral("RC 00000012 2024-03-06"),
                              QStringLiteral("FT 00000099 2024-03-09"), 10);

        cmdVerAtribCli_Click(c.op);
        const auto& linhas = c.op.painel(Janela::Painel::Clientes).linhas;
        for (int i = 0; i < linhas.size(); ++i) {
            // Finds the invoice by its record number instead of assuming a position, since the
            // credit note is listed as well.
            if (linhas.at(i).at(0) == QString::number(factura))
                linha = i;
        }
        // Must come before at(linha) below, which cannot take -1.
        QVERIFY(linha >= 0);
        // The settled 105 is 40 + 60 + 5. The 50 recorded under the other client's code are not in
        // the sum, although the removal does delete that settlement.
        QCOMPARE(linhas.at(linha).mid(7), (QStringList{QStringLiteral("100"), QStringLiteral("0"), QStringLiteral("105")}));
        c.op.painel(Janela::Painel::Clientes).selecionada = linha;
    }

    QList<qint64> restantes()
    {
        QList<qint64> l;
        // `q` is a reference, so leaving the function does not close the read; termina() below
        // does. The order by record number is what makes the result comparable with `ficam`.
        Consulta& q = c.lig.prepara(QStringLiteral("SELECT NumRegisto FROM Atribui ORDER BY NumRegisto"));
        q.executa();
        while (q.proxima())
            l << q.valor(0).toLongLong();
        q.termina();
        return l;
    }
};

} // namespace

void TstPasso6::acertar()
{
    FacturaAtribuida f;
    const QList<QStringList> antes = f.c.op.painel(Painel::Clientes).linhas;
    cmdAcertarAtribCli_Click(f.c.op);
    QVERIFY2(f.c.op.caixas.isEmpty(), qPrintable(f.c.op.caixas.value(0).texto));

    // The four settlements of the invoice are gone, `a3` under the other client's code included,
    // and the three that must stay are untouched.
    QCOMPARE(f.restantes(), f.ficam);
    QCOMPARE(f.c.saldo(kCli, f.r1), QStringLiteral("40"));
    // 30 open plus the 60 given back. The other 10 of this receipt belong to a settlement that
    // stays, so it does not reach its total of 100.
    QCOMPARE(f.c.saldo(kCli, f.r2), QStringLiteral("90"));
    QCOMPARE(f.c.saldo(kCli, f.nc), QStringLiteral("80"));
    // The invoice is set to its total, not raised by what was removed: 40 + 60 + 50 + 5 would have
    // given 155.
    QCOMPARE(f.c.saldo(kCli, f.factura), QStringLiteral("100"));
    // Only the selected row changes, and only its balance and settled amount.
    const auto& linhas = f.c.op.painel(Painel::Clientes).linhas;
    for (int i = 0; i < linhas.size(); ++i) {
        QStringList esperada = antes.at(i);
        if (i == f.linha) {
            esperada[8] = QStringLiteral("100");
            esperada[9] = QStringLiteral("0");
        }
        // The credit note's row has to stay as it was too: it still shows a balance of 60 although
        // the table now holds 80. A new verification is needed to see that.
        QCOMPARE(linhas.at(i), esperada);
    }

    // Again: nothing left to give back; the balance is set to the total once more.
    cmdAcertarAtribCli_Click(f.c.op);
    QCOMPARE(f.restantes(), f.ficam);
    // Giving the 60 back a second time would bring this receipt to its cap of 100, so 90 shows
    // that it did not happen.
    QCOMPARE(f.c.saldo(kCli, f.r2), QStringLiteral("90"));
    QCOMPARE(f.c.saldo(kCli, f.factura), QStringLiteral("100"));
}

void TstPasso6::acertarSemLinhaSeleccionada()
{
    FacturaAtribuida f;
    const int antes = f.c.atribuicoes();
    // Undoes the selection made by the fixture. The handler must then do nothing and show no box.
    f.c.op.painel(Painel::Clientes).selecionada = -1;
    cmdAcertarAtribCli_Click(f.c.op);
    QVERIFY(f.c.op.caixas.isEmpty());
    QCOMPARE(f.c.atribuicoes(), antes);
    QCOMPARE(f.c.saldo(kCli, f.factura), QStringLiteral("0"));
}

void TstPasso6::acertarDataQueNaoComecaPeloAno()
{
    FacturaAtribuida f;
    const int antes = f.c.atribuicoes();
    // Cell 3 is the date, here with the day first. The removal must give up on such a row without
    // a message and before it writes anything.
    f.c.op.atribDefineCelula(Painel::Clientes, f.linha, 3, QStringLiteral("01/03/2024"));
    // Copied after the date was changed, so the comparison at the end expects the altered date to
    // be still there.
    const QStringList linha = f.c.op.painel(Painel::Clientes).linhas.at(f.linha);
    cmdAcertarAtribCli_Click(f.c.op);
    QVERIFY(f.c.op.caixas.isEmpty());
    QCOMPARE(f.c.atribuicoes(), antes);
    QCOMPARE(f.c.saldo(kCli, f.factura), QStringLiteral("0"));
    QCOMPARE(f.c.saldo(kCli, f.r2), QStringLiteral("30"));
    QCOMPARE(f.c.op.painel(Painel::Clientes).linhas.at(f.linha), linha);
}

void TstPasso6::acertarErroAMeioNaoDeixaNadaAMeio()
{
    // The removal of the third settlement fails after its amount was given
    // back: that amount is taken back with it, the two before stay removed.
    FacturaAtribuida f;
    // RAISE(ABORT) undoes the failing DELETE but not the earlier statements of the same
    // transaction. The 50 already given to the credit note therefore go back only if the handler
    // rolls back.
    f.c.lig.executa(QStringLiteral("CREATE TRIGGER falha BEFORE DELETE ON Atribui WHEN OLD.NumRegisto=%1 "
                                   "BEGIN SELECT RAISE(ABORT,'falha provocada'); END")
                        .arg(f.a3));
    cmdAcertarAtribCli_Click(f.c.op);
    QCOMPARE(f.c.op.caixas.size(), 1);
    QCOMPARE(f.c.op.caixas.at(0).icone, Janela::Icone::Critico);
    QVERIFY2(f.c.op.caixas.at(0).texto.contains(QStringLiteral("falha provocada")), qPrintable(f.c.op.caixas.at(0).texto));
    QVERIFY(!f.restantes().contains(f.a1));
    QVERIFY(!f.restantes().contains(f.a2));
    // The first two removals are already committed when the third fails, so each settlement and
    // its amount form a unit of their own, not the whole run.
    QVERIFY(f.restantes().contains(f.a3));
    QCOMPARE(f.c.saldo(kCli, f.r1), QStringLiteral("40"));
    QCOMPARE(f.c.saldo(kCli, f.r2), QStringLiteral("90"));
    // Back at 60, not the 80 it reached before the DELETE failed.
    QCOMPARE(f.c.saldo(kCli, f.nc), QStringLiteral("60"));
    // The invoice's balance is set after its settlements are removed, so a run that stops halfway
    // leaves it at 0, and the list agrees.
    QCOMPARE(f.c.saldo(kCli, f.factura), QStringLiteral("0"));
    QCOMPARE(f.c.op.painel(Painel::Clientes).linhas.at(f.linha).at(8), QStringLiteral("0"));

    // Run again once the fault is gone: what was given back is not given twice.
    f.c.lig.executa(QStringLiteral("DROP TRIGGER falha"));
    // Empties the boxes of the failed run, so that the check below speaks for the second run
    // alone.
    f.c.op.caixas.clear();
    cmdAcertarAtribCli_Click(f.c.op);
    QVERIFY(f.c.op.caixas.isEmpty());
    QCOMPARE(f.restantes(), f.ficam);
    // `a2` was deleted together with the return of its 60, so the second run does not find it and
    // the balance stays at 90.
    QCOMPARE(f.c.saldo(kCli, f.r2), QStringLiteral("90"));
    QCOMPARE(f.c.saldo(kCli, f.nc), QStringLiteral("80"));
    QCOMPARE(f.c.saldo(kCli, f.factura), QStringLiteral("100"));
}

// Provides main() and runs the test slots. The .moc included after it is needed because the
// Q_OBJECT class is declared in this .cpp and not in a header.
QTEST_MAIN(TstPasso6)
#include "tst_passo6.moc"
