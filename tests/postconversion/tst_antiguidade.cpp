// Settlement by seniority on the two "Atribuições Indirectas" pages, through
// the window contract.
#include "support_contas.h"
#include "postconversion/antiguidade.h"
#include <QLocale>
#include <QtTest>

using namespace conv;
using teste::ContasCorrentes;
using Painel = Janela::Painel;

namespace {

const QString kCli = QStringLiteral("MovCliente");
const QString kFor = QStringLiteral("MovFornece");
// The leading zeros matter: a case below searches for "1" and must not find these documents.
const QString kCodigo = QStringLiteral("0000000001");

// Documents of the client kCodigo, each "TIPO NUMERO yyyy-mm-dd AFECTA SALDO",
// in the order they are written; the total is the balance.
QList<qint64> escreve(ContasCorrentes& c, const QString& tabela, const QStringList& documentos,
                      const QString& codigo = kCodigo)
{
    // The ids keep the order of the input texts, so a test can address a document by its position,
    // as in ids.at(2) for the third one.
    QList<qint64> ids;
    for (const QString& d : documentos) {
        // Five parts, one space apart, are required: "RC 00000001 2024-01-10 C+ 100" gives type
        // RC, the number, the date, effect C+ and 100 as both total and balance.
        const QStringList p = d.split(u' ');
        const double saldo = p.at(4).toDouble();
        ids << c.documento(tabela, codigo, p.at(0), p.at(1), p.at(2), p.at(3), saldo, saldo);
    }
    return ids;
}

// The settlements written, in order, each "TIPO0 NUM0 -> TIPO1 NUM1 VALOR".
QStringList atribuicoes(ContasCorrentes& c)
{
    QStringList l;
    // NumRegisto gives the order in which the rows were inserted, so the tests check the sequence
    // of the matches as well as their amounts.
    Consulta& q = c.lig.prepara(
        QStringLiteral("SELECT Tipo0,Num0,Tipo1,Num1,Avalor FROM Atribui ORDER BY NumRegisto"));
    q.executa();
    while (q.proxima())
        l << QStringLiteral("%1 %2 -> %3 %4 %5")
                 .arg(q.valor(0).toString(), q.valor(1).toString(), q.valor(2).toString(), q.valor(3).toString(),
                      Quantia::deVariant(q.valor(4)).texto());
    q.termina();
    return l;
}

QStringList saldos(ContasCorrentes& c, const QString& tabela, const QList<qint64>& ids)
{
    // The balances come back in the order of ids, so expected lists follow the order in which the
    // documents were written, not their dates.
    QStringList l;
    for (qint64 id : ids)
        l << c.saldo(tabela, id);
    return l;
}

// "Processo Concluído", the one box of a run that ends well.
bool concluido(const teste::Operador& op)
{
    // The size is tested first so that at(0) is not reached on an empty list. A second box also
    // makes this false, which is why tests that run the command twice clear the boxes in between.
    return op.caixas.size() == 1 && op.caixas.at(0).texto == QStringLiteral("Processo Concluído")
        && op.caixas.at(0).icone == Janela::Icone::Informacao;
}

} // namespace

// Each test builds its own ContasCorrentes, writes documents, sets the third party's code on a
// page and runs that page's command on the operator. It then compares what the run left behind:
// settlement rows, balances, message boxes and report lines. No rows pass from one test or data
// row to the next, so they can run in any order.
class TstAntiguidade : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void reciboSobreDuasFacturas();
    void casos_data();
    void casos();
    void fornecedores();
    void recibosPendentes_data();
    void recibosPendentes();
    void codigoEmBranco();
    void segundaExecucaoNadaEscreve();
    void erroAMeioDeUmaAtribuicao();
    void saldoAlteradoPorOutraLigacao();
};

// Qt Test calls this once before the first test. Expected report texts such as "$60.00" depend on
// it; under another default locale they would differ.
void TstAntiguidade::initTestCase()
{
    // The report shows amounts as the locale's currency.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// The oldest invoice is paid first: the receipt of 100 settles the 60 of January 1, and the
// remaining 40 goes to the 70 of January 5, which keeps 30 open.
void TstAntiguidade::reciboSobreDuasFacturas()
{
    ContasCorrentes c;
    const QList<qint64> ids = escreve(c, kCli,
                                      {QStringLiteral("RC 00000001 2024-01-10 C+ 100"),
                                       QStringLiteral("FT 00000001 2024-01-01 D+ 60"),
                                       QStringLiteral("FT 00000002 2024-01-05 D+ 70")});
    c.op.painel(Painel::Clientes).terceiro = kCodigo;
    // This line is absent from the report expected below, so the run has to clear the page's
    // report before adding its own lines.
    c.op.painel(Painel::Clientes).relatorio << QStringLiteral("de uma execução anterior");
    cmdAtribuiIndirect_Click(c.op);

    // value(0) yields an empty box when there is none, so the failure message can be built even if
    // the run showed nothing.
    QVERIFY2(concluido(c.op), qPrintable(c.op.caixas.value(0).texto));
    // The busy state must be off again once the command returns; the tests of a refused and a
    // failed run check the same.
    QVERIFY(!c.op.ocupadoAgora);
    QCOMPARE(atribuicoes(c), (QStringList{QStringLiteral("RC 00000001 -> FT 00000001 60"),
                                          QStringLiteral("RC 00000001 -> FT 00000002 40")}));
    QCOMPARE(saldos(c, kCli, ids), (QStringList{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("30")}));
    // The report has one line per settlement, in the order they were made. The run of spaces
    // before the amount is part of the expected text, and the split literals join into one string.
    QCOMPARE(c.op.painel(Painel::Clientes).relatorio,
             (QStringList{QStringLiteral("Documento RC - nº 00000001 - 2024   ->   FT - nº 00000001 - 2024  Valor de "
                                         "              $60.00"),
                          QStringLiteral("Documento RC - nº 00000001 - 2024   ->   FT - nº 00000002 - 2024  Valor de "
                                         "              $40.00")}));

    // The settlement row, column by column.
    Consulta& q = c.lig.prepara(QStringLiteral(
        "SELECT Tipo0,Ano0,Num0,Data0,Tipo1,Ano1,Num1,Data1,Avalor,CliFor,Terceiro,Utilizador,DataSys,ConfPassa "
        "FROM Atribui ORDER BY NumRegisto"));
    // Only the first of the two settlements is read here, the 60 paid to the oldest invoice. Side
    // 0 holds the paying document and side 1 the owed one.
    q.executa();
    QVERIFY(q.proxima());
    QCOMPARE(q.valor(0).toString(), QStringLiteral("RC"));
    QCOMPARE(q.valor(1).toString(), QStringLiteral("2024"));
    QCOMPARE(q.valor(2).toString(), QStringLiteral("00000001"));
    QCOMPARE(q.valor(3).toString(), QStringLiteral("2024-01-10"));
    QCOMPARE(q.valor(4).toString(), QStringLiteral("FT"));
    QCOMPARE(q.valor(5).toString(), QStringLiteral("2024"));
    QCOMPARE(q.valor(6).toString(), QStringLiteral("00000001"));
    QCOMPARE(q.valor(7).toString(), QStringLiteral("2024-01-01"));
    QCOMPARE(Quantia::deVariant(q.valor(8)).texto(), QStringLiteral("60"));
    QCOMPARE(q.valor(9).toString(), QStringLiteral("C"));
    QCOMPARE(q.valor(10).toString(), kCodigo);
    QCOMPARE(q.valor(11).toString(), QStringLiteral("00"));
    // The test checks only that DataSys is filled in, because it does not control the value.
    QVERIFY(!q.valor(12).isNull());
    QCOMPARE(q.valor(13).toInt(), 5);
    q.termina();
}

// Each row gives the documents to write, the code typed on the page, the settlements expected in
// order, and the final balances in the order of the documents. The column names and types must
// match the QFETCH calls in casos().
void TstAntiguidade::casos_data()
{
    QTest::addColumn<QStringList>("documentos");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QStringList>("esperadas");
    QTest::addColumn<QStringList>("saldosFinais");

    QTest::newRow("saldos iguais") << QStringList{QStringLiteral("RC 00000001 2024-01-10 C+ 50"),
                                                  QStringLiteral("FT 00000001 2024-01-01 D+ 50")}
                                   << kCodigo << QStringList{QStringLiteral("RC 00000001 -> FT 00000001 50")}
                                   << QStringList{QStringLiteral("0"), QStringLiteral("0")};
    // A D- document pays just as a C+ one does. The receipt puts its 30 towards the 70, the ND
    // covers the missing 40 out of its 50, and 10 stays on the ND.
    QTest::newRow("dois pagamentos, um deles D-")
        << QStringList{QStringLiteral("RC 00000001 2024-01-01 C+ 30"), QStringLiteral("ND 00000002 2024-01-02 D- 50"),
                       QStringLiteral("FT 00000001 2024-01-03 D+ 70")}
        << kCodigo
        << QStringList{QStringLiteral("RC 00000001 -> FT 00000001 30"), QStringLiteral("ND 00000002 -> FT 00000001 40")}
        << QStringList{QStringLiteral("0"), QStringLiteral("10"), QStringLiteral("0")};
    // With equal dates the order of insertion decides, not the document number, so number 9 is
    // settled before number 1 and receipt 2 pays before receipt 1. Receipt 2 gives 20 and then 10;
    // receipt 1 gives the last 10 and keeps 20.
    QTest::newRow("mesma data pela ordem dos registos")
        << QStringList{QStringLiteral("FT 00000009 2024-01-01 D+ 20"), QStringLiteral("FT 00000001 2024-01-01 D+ 20"),
                       QStringLiteral("RC 00000002 2024-01-05 C+ 30"), QStringLiteral("RC 00000001 2024-01-05 C+ 30")}
        << kCodigo
        << QStringList{QStringLiteral("RC 00000002 -> FT 00000009 20"), QStringLiteral("RC 00000002 -> FT 00000001 10"),
                       QStringLiteral("RC 00000001 -> FT 00000001 10")}
        << QStringList{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("20")};
    // Dates order the documents on each side but do not limit the pairing: a January receipt pays
    // a June invoice and keeps 100 - 40 = 60.
    QTest::newRow("factura posterior ao recibo")
        << QStringList{QStringLiteral("RC 00000001 2024-01-01 C+ 100"), QStringLiteral("FT 00000001 2024-06-01 D+ 40")}
        << kCodigo << QStringList{QStringLiteral("RC 00000001 -> FT 00000001 40")}
        << QStringList{QStringLiteral("60"), QStringLiteral("0")};
    // With documents on one side only there is nothing to match, yet the run still ends with its
    // normal closing box. The next row checks the same for receipts.
    QTest::newRow("só facturas") << QStringList{QStringLiteral("FT 00000001 2024-01-01 D+ 40")} << kCodigo
                                 << QStringList{} << QStringList{QStringLiteral("40")};
    QTest::newRow("só recibos") << QStringList{QStringLiteral("RC 00000001 2024-01-01 C+ 40")} << kCodigo
                                << QStringList{} << QStringList{QStringLiteral("40")};
    // The only C+ document has a balance of -40 and the only D+ one has 0, so neither side offers
    // an amount to match. The C-, NA and S+ documents of 40 must not fill the gap.
    QTest::newRow("outros efeitos e saldos negativos não entram")
        << QStringList{QStringLiteral("RC 00000001 2024-01-01 C+ -40"), QStringLiteral("NC 00000001 2024-01-01 C- 40"),
                       QStringLiteral("FT 00000001 2024-01-01 NA 40"), QStringLiteral("FT 00000002 2024-01-01 S+ 40"),
                       QStringLiteral("FT 00000003 2024-01-01 D+ 0")}
        << kCodigo << QStringList{}
        << QStringList{QStringLiteral("-40"), QStringLiteral("40"), QStringLiteral("40"), QStringLiteral("40"),
                       QStringLiteral("0")};
    // The code is matched as typed: "1" is not padded to ten digits, so the documents stay
    // untouched and the run ends normally.
    QTest::newRow("código sem os zeros") << QStringList{QStringLiteral("RC 00000001 2024-01-10 C+ 50"),
                                                        QStringLiteral("FT 00000001 2024-01-01 D+ 50")}
                                         << QStringLiteral("1") << QStringList{}
                                         << QStringList{QStringLiteral("50"), QStringLiteral("50")};
    // Amounts keep four decimals with no rounding to cents: 20 - 10.1234 leaves 9.8766. The
    // receipt is then used up, so the 0.0001 invoice stays open.
    QTest::newRow("quatro casas decimais")
        << QStringList{QStringLiteral("RC 00000001 2024-01-10 C+ 10.1234"), QStringLiteral("FT 00000001 2024-01-01 D+ 20"),
                       QStringLiteral("FT 00000002 2024-01-02 D+ 0.0001")}
        << kCodigo << QStringList{QStringLiteral("RC 00000001 -> FT 00000001 10.1234")}
        << QStringList{QStringLiteral("0"), QStringLiteral("9.8766"), QStringLiteral("0.0001")};
}

void TstAntiguidade::casos()
{
    QFETCH(QStringList, documentos);
    QFETCH(QString, codigo);
    QFETCH(QStringList, esperadas);
    QFETCH(QStringList, saldosFinais);

    ContasCorrentes c;
    const QList<qint64> ids = escreve(c, kCli, documentos);
    c.op.painel(Painel::Clientes).terceiro = codigo;
    cmdAtribuiIndirect_Click(c.op);
    // This holds for every row, including those that expect no settlement: finding nothing to
    // match is not an error.
    QVERIFY2(concluido(c.op), qPrintable(c.op.caixas.value(0).texto));
    QCOMPARE(atribuicoes(c), esperadas);
    QCOMPARE(saldos(c, kCli, ids), saldosFinais);
    // One report line is expected per settlement, so an empty list also requires an empty report.
    QCOMPARE(c.op.painel(Painel::Clientes).relatorio.size(), esperadas.size());
}

// On the supplier side the roles turn round: C+ documents are owed, while D+ and C- ones pay. PG
// splits its 120 into 100 and 20, then NF adds its 10 to the second invoice, which keeps 50 - 20 -
// 10 = 20.
void TstAntiguidade::fornecedores()
{
    ContasCorrentes c;
    const QString fornecedor = QStringLiteral("F001");
    const QList<qint64> ids = escreve(c, kFor,
                                      {QStringLiteral("FF 00000001 2024-01-01 C+ 100"),
                                       QStringLiteral("FF 00000002 2024-01-02 C+ 50"),
                                       QStringLiteral("PG 00000001 2024-01-10 D+ 120"),
                                       QStringLiteral("NF 00000001 2024-01-11 C- 10")},
                                      fornecedor);
    // A client with the same code and open documents on both sides.
    const QList<qint64> clientes = escreve(c, kCli,
                                           {QStringLiteral("RC 00000001 2024-01-10 C+ 100"),
                                            QStringLiteral("FT 00000001 2024-01-01 D+ 60")},
                                           fornecedor);
    c.op.painel(Painel::Fornecedores).terceiro = fornecedor;
    cmdAtribuiIndirectFOR_Click(c.op);

    QVERIFY2(concluido(c.op), qPrintable(c.op.caixas.value(0).texto));
    QCOMPARE(atribuicoes(c), (QStringList{QStringLiteral("PG 00000001 -> FF 00000001 100"),
                                          QStringLiteral("PG 00000001 -> FF 00000002 20"),
                                          QStringLiteral("NF 00000001 -> FF 00000002 10")}));
    QCOMPARE(saldos(c, kFor, ids),
             (QStringList{QStringLiteral("0"), QStringLiteral("20"), QStringLiteral("0"), QStringLiteral("0")}));
    // The client documents share the code and could be matched with each other, so unchanged
    // balances show that the supplier command stays within its own table.
    QCOMPARE(saldos(c, kCli, clientes), (QStringList{QStringLiteral("100"), QStringLiteral("60")}));
    // Three rows marked F, equal to the full list compared above, mean that none was written for
    // the client.
    QCOMPARE(c.lig.valor(QStringLiteral("SELECT COUNT(*) FROM Atribui WHERE CliFor='F' AND Terceiro=?"), {fornecedor})
                 .toInt(),
             3);
    QCOMPARE(c.op.painel(Painel::Fornecedores).relatorio.size(), 3);
    QCOMPARE(c.op.painel(Painel::Fornecedores).relatorio.at(2),
             QStringLiteral("Documento NF - nº 00000001 - 2024   ->   FF - nº 00000002 - 2024  Valor de "
                            "              $10.00"));
    QVERIFY(c.op.painel(Painel::Clientes).relatorio.isEmpty());
}

// A row of LinRec stops the run when its code and its CliFor match the page and Processado is "N".
// An empty message stands for a run that goes ahead.
void TstAntiguidade::recibosPendentes_data()
{
    QTest::addColumn<QString>("painel");
    QTest::addColumn<QString>("terceiro");
    QTest::addColumn<QString>("cliFor");
    QTest::addColumn<QVariant>("processado");
    QTest::addColumn<QString>("mensagem");

    // The texts are compared exactly, so the small c of "cliente" and the capital F of
    // "Fornecedor" both matter.
    const QString c = QStringLiteral("Existem recibos pendentes para este cliente.");
    const QString f = QStringLiteral("Existem recibos pendentes para este Fornecedor.");
    QTest::newRow("cliente por processar") << "C" << kCodigo << "C" << QVariant(QStringLiteral("N")) << c;
    QTest::newRow("cliente processado") << "C" << kCodigo << "C" << QVariant(QStringLiteral("S")) << QString();
    // A Null in Processado does not count as pending, so a check written as "different from S" in
    // program code would have to leave Null out.
    QTest::newRow("cliente Null") << "C" << kCodigo << "C" << QVariant() << QString();
    // Client and supplier codes may coincide, so the code alone is not enough to stop the run.
    QTest::newRow("de fornecedor com o mesmo código") << "C" << kCodigo << "F" << QVariant(QStringLiteral("N")) << QString();
    QTest::newRow("de outro cliente") << "C" << QStringLiteral("0000000002") << "C" << QVariant(QStringLiteral("N"))
                                      << QString();
    QTest::newRow("fornecedor por processar") << "F" << kCodigo << "F" << QVariant(QStringLiteral("N")) << f;
}

void TstAntiguidade::recibosPendentes()
{
    QFETCH(QString, painel);
    QFETCH(QString, terceiro);
    QFETCH(QString, cliFor);
    QFETCH(QVariant, processado);
    QFETCH(QString, mensagem);

    ContasCorrentes c;
    const bool cliente = painel == QStringLiteral("C");
    const QString tabela = cliente ? kCli : kFor;
    // The pair of 50 and 50 can always be settled, so when no settlement appears the pending
    // receipt is the cause.
    const QList<qint64> ids = escreve(c, tabela,
                                      {cliente ? QStringLiteral("RC 00000001 2024-01-10 C+ 50")
                                               : QStringLiteral("PG 00000001 2024-01-10 D+ 50"),
                                       cliente ? QStringLiteral("FT 00000001 2024-01-01 D+ 50")
                                               : QStringLiteral("FF 00000001 2024-01-01 C+ 50")});
    // The row takes the code from the test data while the page below always uses kCodigo; that
    // difference makes the "de outro cliente" case.
    c.lig.executa(QStringLiteral("INSERT INTO LinRec (Terceiro,CliFor,Processado) VALUES (?,?,?)"),
                  {terceiro, cliFor, processado});
    const Painel p = cliente ? Painel::Clientes : Painel::Fornecedores;
    c.op.painel(p).terceiro = kCodigo;
    c.op.painel(p).relatorio << QStringLiteral("de uma execução anterior");
    cliente ? cmdAtribuiIndirect_Click(c.op) : cmdAtribuiIndirectFOR_Click(c.op);

    // When no message is expected, the run must settle the pair in exactly one row.
    if (mensagem.isEmpty()) {
        QVERIFY2(concluido(c.op), qPrintable(c.op.caixas.value(0).texto));
        QCOMPARE(c.atribuicoes(), 1);
        return;
    }
    // A refused run shows one warning and leaves the settlements and balances as they were.
    QCOMPARE(c.op.caixas.size(), 1);
    QCOMPARE(c.op.caixas.at(0).texto, mensagem);
    QCOMPARE(c.op.caixas.at(0).icone, Janela::Icone::Aviso);
    QCOMPARE(c.atribuicoes(), 0);
    QCOMPARE(saldos(c, tabela, ids), (QStringList{QStringLiteral("50"), QStringLiteral("50")}));
    // The earlier line is gone even though the run was refused, so the report is cleared in this
    // case too. A blank code behaves differently, as codigoEmBranco() shows.
    QVERIFY(c.op.painel(p).relatorio.isEmpty());
    QVERIFY(!c.op.ocupadoAgora);
}

void TstAntiguidade::codigoEmBranco()
{
    ContasCorrentes c;
    escreve(c, kCli, {QStringLiteral("RC 00000001 2024-01-10 C+ 50"), QStringLiteral("FT 00000001 2024-01-01 D+ 50")},
            QStringLiteral(""));
    // A code made of spaces counts as blank, not as a code to search for.
    c.op.painel(Painel::Clientes).terceiro = QStringLiteral("   ");
    c.op.painel(Painel::Clientes).relatorio << QStringLiteral("de uma execução anterior");
    cmdAtribuiIndirect_Click(c.op);
    // The command ends silently: no box, no settlement, and the old report line still there. The
    // blank check therefore has to come before the report is cleared.
    QVERIFY(c.op.caixas.isEmpty());
    QCOMPARE(c.atribuicoes(), 0);
    QCOMPARE(c.op.painel(Painel::Clientes).relatorio, QStringList{QStringLiteral("de uma execução anterior")});
}

// After the first run the receipt is at 0 while the second invoice still has 30 open. The second
// run finds no payer, so it adds no row and leaves the report empty, but still ends well.
void TstAntiguidade::segundaExecucaoNadaEscreve()
{
    ContasCorrentes c;
    const QList<qint64> ids = escreve(c, kCli,
                                      {QStringLiteral("RC 00000001 2024-01-10 C+ 100"),
                                       QStringLiteral("FT 00000001 2024-01-01 D+ 60"),
                                       QStringLiteral("FT 00000002 2024-01-05 D+ 70")});
    c.op.painel(Painel::Clientes).terceiro = kCodigo;
    cmdAtribuiIndirect_Click(c.op);
    // concluido() accepts exactly one box, so the box of the first run has to go.
    c.op.caixas.clear();
    cmdAtribuiIndirect_Click(c.op);
    QVERIFY(concluido(c.op));
    QCOMPARE(c.atribuicoes(), 2);
    QCOMPARE(saldos(c, kCli, ids), (QStringList{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("30")}));
    QVERIFY(c.op.painel(Painel::Clientes).relatorio.isEmpty());
}

void TstAntiguidade::erroAMeioDeUmaAtribuicao()
{
    // The owed document's balance cannot be saved in the second match: its
    // settlement row and the paying document's lower balance go too.
    ContasCorrentes c;
    const QList<qint64> ids = escreve(c, kCli,
                                      {QStringLiteral("RC 00000001 2024-01-10 C+ 100"),
                                       QStringLiteral("FT 00000001 2024-01-01 D+ 60"),
                                       QStringLiteral("FT 00000002 2024-01-05 D+ 70")});
    // The trigger fails only for the third document, so the first match can finish. The id is
    // placed in the text because an SQLite trigger cannot hold bound parameters. ABORT undoes just
    // the failing statement, which leaves the earlier writes of the same match for the run itself
    // to roll back.
    c.lig.executa(QStringLiteral("CREATE TRIGGER falha BEFORE UPDATE OF SaldoDoc ON MovCliente "
                                 "WHEN OLD.NumRegisto=%1 BEGIN SELECT RAISE(ABORT,'falha provocada'); END")
                      .arg(ids.at(2)));
    c.op.painel(Painel::Clientes).terceiro = kCodigo;
    cmdAtribuiIndirect_Click(c.op);

    QCOMPARE(c.op.caixas.size(), 1);
    QCOMPARE(c.op.caixas.at(0).icone, Janela::Icone::Critico);
    QVERIFY2(c.op.caixas.at(0).texto.contains(QStringLiteral("falha provocada")), qPrintable(c.op.caixas.at(0).texto));
    QVERIFY(!c.op.ocupadoAgora);
    // Each match stands or falls as a whole. The first one stays, so the receipt is at 100 - 60 =
    // 40; the second leaves no row, and its invoice is still at 70.
    QCOMPARE(atribuicoes(c), QStringList{QStringLiteral("RC 00000001 -> FT 00000001 60")});
    QCOMPARE(saldos(c, kCli, ids), (QStringList{QStringLiteral("40"), QStringLiteral("0"), QStringLiteral("70")}));
    // The failed match must not appear in the report, so its line can be added only once the match
    // has succeeded.
    QCOMPARE(c.op.painel(Painel::Clientes).relatorio.size(), 1);

    // Once the fault is gone, a second run settles what is left, once.
    c.lig.executa(QStringLiteral("DROP TRIGGER falha"));
    c.op.caixas.clear();
    cmdAtribuiIndirect_Click(c.op);
    QVERIFY(concluido(c.op));
    // The second run starts from the stored balances, 40 and 70, and adds just the missing
    // settlement. The first one is not repeated.
    QCOMPARE(atribuicoes(c), (QStringList{QStringLiteral("RC 00000001 -> FT 00000001 60"),
                                          QStringLiteral("RC 00000001 -> FT 00000002 40")}));
    QCOMPARE(saldos(c, kCli, ids), (QStringList{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("30")}));
}

void TstAntiguidade::saldoAlteradoPorOutraLigacao()
{
    // While the window yields after the first match, another workstation
    // changes the receipt's balance: the second match stops instead of
    // overwriting it. The window also yields inside long statements and
    // commits, whenever the engine is slow: the change waits for the first
    // match's report line, so that it lands after that match whatever the
    // machine's load.
    ContasCorrentes c;
    const QList<qint64> ids = escreve(c, kCli,
                                      {QStringLiteral("RC 00000001 2024-01-10 C+ 100"),
                                       QStringLiteral("FT 00000001 2024-01-01 D+ 60"),
                                       QStringLiteral("FT 00000002 2024-01-05 D+ 70")});
    // The flag limits the change to one time, however often the window yields. The callback holds
    // references to it, to c and to ids, so all three must outlive the run.
    bool alterou = false;
    c.op.aoCeder = [&] {
        if (alterou || c.op.painel(Painel::Clientes).relatorio.isEmpty())
            return;
        // Set before the update, so that a yield during it cannot start a second one.
        alterou = true;
        // The receipt is at 40 after the first match; 25 differs from that, so the run can notice
        // that the balance is no longer the one it left.
        c.outraLigacao(QStringLiteral("UPDATE MovCliente SET SaldoDoc=25 WHERE NumRegisto=?"), {ids.at(0)});
    };
    c.op.painel(Painel::Clientes).terceiro = kCodigo;
    cmdAtribuiIndirect_Click(c.op);

    QCOMPARE(c.op.caixas.size(), 1);
    QCOMPARE(c.op.caixas.at(0).icone, Janela::Icone::Critico);
    // The message has to name the changed document by type, number and year, so the user knows
    // which one to look at.
    QVERIFY2(c.op.caixas.at(0).texto.contains(QStringLiteral("RC nº 00000001 de 2024 foi alterado")),
             qPrintable(c.op.caixas.at(0).texto));
    QCOMPARE(c.atribuicoes(), 1);
    // The 25 from the other connection survives, and the second invoice keeps its 70. The first
    // match remains, with its invoice at 0.
    QCOMPARE(saldos(c, kCli, ids), (QStringList{QStringLiteral("25"), QStringLiteral("0"), QStringLiteral("70")}));
}

// Supplies main() for this test program. The .moc include after it is needed because the Q_OBJECT
// class is defined in a .cpp file.
QTEST_MAIN(TstAntiguidade)
#include "tst_antiguidade.moc"
