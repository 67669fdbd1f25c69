// Delivery notes through the step-3 dispatcher: a note posts its lines and a
// client document, a return its lines alone, both with history copies; runs
// again without and with the delete box.
#include "support_empresa.h"
#include <QtTest>

using namespace conv;
using teste::EmpresaMovimentos;

// Converts delivery notes from a staging company and checks what lands in the target. Each test
// builds its own company, fills it with empresa(), runs the section through corre() and compares
// the rows alvo() reads back. The first run's rows serve as the reference that later runs must
// reproduce, while the staging records still pending are checked separately.
class TstGuias : public QObject {
    Q_OBJECT
private slots:
    void guiaEDevolucao();
    void eliminaDuasVezes();
};

namespace {

const QString& kFim = teste::kFimConversao;
// Key that selects the section, not a table to query: its results are read from MovProduto,
// HistoricoGuias and MovCliente.
const QString kGuias = QStringLiteral("MovProduto_Guias");

// A client, two delivery notes (one with its number of 8 characters), a
// return, and a header of another kind.
void empresa(EmpresaMovimentos& e)
{
    // The code is stored padded to ten digits, so the notes' legacy "3" has to become 0000000003
    // to find this name and tax number.
    e.destino.executa(QStringLiteral("INSERT INTO Clientes (Codigo,Descricao,Morada,Local,Contribuinte) "
                                     "VALUES ('0000000003','Cliente Três','Rua A','Lisboa','500000003')"));
    // Num3 decides the outcome: 9005 becomes GR+, 9009 becomes GR-, and 9099 is left pending. The
    // last argument fills in fields a row omits, so the first note is dated 15/03/2025.
    teste::poeLinhas(e.passagem, QStringLiteral("VqPr10"), teste::kLayoutVqPr10,
                     {{{"Num1", "123"}, {"Num3", "9005"}, {"Desc", " Guia de Remessa "}, {"Valo", 42.5}},
                      {{"Num1", "9"}, {"Num3", "9009"}, {"Desc", "Devolução de Guia"}, {"Data", "16/03/2025"}},
                      {{"Num1", "12345678"}, {"Num3", "9005"}, {"Data", "17/03/2025"}, {"Valo", 10}},
                      {{"Num1", "5"}, {"Num3", "9099"}}},
                     {{"Codi", "3"}, {"Num2", "GR"}, {"Data", "15/03/2025"}});
    // The first line's own date, 01/03/2025, differs from its note's on purpose: it shows which of
    // the two reaches the target.
    e.linhas({{{"Num1", "123"}, {"Num3", "9005"}, {"Quan", 2}, {"Data", "01/03/2025"}},
              {{"Num1", "123"}, {"Num3", "9005"}, {"Codi", "2"}, {"Quan", 3}},
              {{"Num1", "9"}, {"Num3", "9009"}, {"Quan", 1}, {"Tipo", "D"}},
              {{"Num1", "5"}, {"Num3", "9099"}}},
             {{"Clie", "3"}, {"Num2", "GR"}, {"Tipo", "C"}, {"Codi", "1"}, {"Nome", "Parafuso"}, {"TPro", 1},
              {"PUni", 10}, {"IVA", 18}, {"Quan", 1}, {"Data", "15/03/2025"}});
}

// Explicit ordering and the absence of record numbers let rows that were deleted and written again
// compare equal to the originals.
QStringList alvo(EmpresaMovimentos& e)
{
    QStringList r = teste::valores(
        e.destino, QStringLiteral("SELECT Tipo,Numero,Data,Codigo,QuantNormal,Terceiro,CliFor,Aplic,AfectaStk,QtyBase "
                                  "FROM MovProduto ORDER BY Tipo,Numero,Codigo"));
    r += teste::valores(
        e.destino, QStringLiteral("SELECT Tipo,Numero,Data,Codigo,QuantNormal,Terceiro FROM HistoricoGuias "
                                  "ORDER BY Tipo,Numero,Codigo"));
    r += teste::valores(
        e.destino, QStringLiteral("SELECT Tipo,Numero,Data,DataVenc,Ano,Codigo,Descricao,Contribuinte,Modulo,Afecta,"
                                  "CondPag,ObservaExt,Valor,Valor1,Iva,TotalDoc,SaldoDoc FROM MovCliente "
                                  "ORDER BY Numero"));
    return r;
}

} // namespace

void TstGuias::guiaEDevolucao()
{
    EmpresaMovimentos e;
    empresa(e);
    QCOMPARE(e.corre(kGuias), kFim);
    // The note of kind 9099 is passed over without a report entry.
    QCOMPARE(e.op.relatorio, QStringList());
    // Every line takes its note's date; a return is no client document; the
    // note whose lines were all taken before still gets its header.
    QCOMPARE(alvo(e),
             (QStringList{"GR+ 00000123 2025-03-15 000000000000001 2 0000000003 C FC S+ 2",
                          "GR+ 00000123 2025-03-15 000000000000002 3 0000000003 C FC S+ 3",
                          "GR- 00000009 2025-03-16 000000000000001 1 0000000003 C ST S- 1",
                          "GR+ 00000123 2025-03-15 000000000000001 2 0000000003",
                          "GR+ 00000123 2025-03-15 000000000000002 3 0000000003",
                          "GR- 00000009 2025-03-16 000000000000001 1 0000000003",
                          "GR+ 00000123 2025-03-15 2025-03-15 2025 0000000003 Cliente Três 500000003 FC NA 0 "
                          "Guia de Remessa 42.5 0 0 42.5 42.5",
                          "GR+ 12345678 2025-03-17 2025-03-17 2025 0000000003 Cliente Três 500000003 FC NA 0 "
                          " 10 0 0 10 10"}));
    // These are record numbers, not counts: the fourth note and, below, the fourth product line,
    // both of kind 9099.
    QCOMPARE(e.pendentes(QStringLiteral("VqPr10")), QStringLiteral("4"));
    QCOMPARE(e.pendentes(), QStringLiteral("4"));
    // Four pending notes plus one; the note that is not converted counts too.
    QCOMPARE(e.op.maximo, 5.0);
    // The status line keeps the staging date format and the unpadded number, unlike the target's
    // 2025-03-15 and 00000123.
    QVERIFY(e.op.estados.contains(QStringLiteral("\r\nGuias -> 15/03/2025 // 123    [ Guia de Remessa ]  ")));

    // A second run posts nothing for the notes it converted.
    const QStringList primeira = alvo(e);
    QCOMPARE(e.corre(kGuias), kFim);
    QCOMPARE(alvo(e), primeira);
}

void TstGuias::eliminaDuasVezes()
{
    EmpresaMovimentos e;
    empresa(e);
    QCOMPARE(e.corre(kGuias), kFim);
    const QStringList primeira = alvo(e);
    // The second round deletes rows that a delete run itself wrote. Rows left behind would show up
    // doubled, and notes not made pending again would be missing.
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(e.corre(kGuias, 1), kFim);
        QCOMPARE(alvo(e), primeira);
        QCOMPARE(e.pendentes(QStringLiteral("VqPr10")), QStringLiteral("4"));
        QCOMPARE(e.pendentes(), QStringLiteral("4"));
    }
    // Exactly two, because the first run had the box clear.
    QCOMPARE(e.op.estados.count(QStringLiteral("\r\nEliminando Registos na Tabela de Guias ...")), 2);
}

QTEST_GUILESS_MAIN(TstGuias)
#include "tst_guias.moc"
