// Settlements of clients, suppliers and other creditors through the step-3
// dispatcher: both documents found among the converted documents, the Atribui
// row, the report lines of a missing document, re-runs and the delete steps.
#include "support_seccoes.h"
#include "masters/definicoes.h"
#include "movements/conversor.h"
#include <QtTest>

using namespace conv;
using teste::EmpresaSeccoes;
using teste::kFimConversao;

// Each slot builds its own Empresa, so the row numbers it expects count from the rows that slot
// adds.
class TstAtribuicoes : public QObject {
    Q_OBJECT
private slots:
    void clientes();
    void fornecedores();
    void outrosCredores();
    void codigoDoTerceiro_data();
    void codigoDoTerceiro();
    void eliminaDuasVezes();
};

namespace {

// NumRegisto order puts the newest settlement last, which the suppliers' test relies on when it
// reads last(). DataSys is left out because its value changes from run to run.
const QString kColunas = QStringLiteral(
    "SELECT Tipo0,Ano0,Num0,Data0,Tipo1,Ano1,Num1,Data1,Avalor,CliFor,Terceiro,Utilizador,ConfPassa FROM Atribui "
    "ORDER BY NumRegisto");

// A company whose documents were converted: a client's invoice and receipt,
// a supplier's invoice and payment (renumbered, the legacy numbers in
// NumeroFor), an other creditor's expense and payment.
struct Empresa : EmpresaSeccoes {
    // The first argument of tipo() is the key a settlement's fields must lead to, the second the
    // code written to Atribui. For clients, Num3D 9001 and Num2D FT give C9001FTD, hence C01. For
    // suppliers and other creditors the final letter is the other way round: the debit field Num2D
    // 9021 finds F9021C, and the credit field Num2C 9023 finds F9023D.
    Empresa()
    {
        tipo("C9001FTD", "C01");
        tipo("C9003RCC", "C02");
        tipo("F9021C", "F01");
        tipo("F9023D", "F02");
        tipo("O9031C", "O01");
        tipo("O9033D", "O02");
        // Document numbers are stored padded to eight digits, while the pending rows carry them
        // bare: 123 there must find 00000123 here.
        cliente("0000000003", "C01", "00000123", "2025-03-10");
        cliente("0000000003", "C02", "00000045", "2025-04-02");
        // Here the pending row's number matches NumeroFor, not Numero: 1001 finds the document now
        // numbered 00000017, and it is 00000017 that goes into the settlement.
        fornecedor("0000000005", "F01", "00000017", "1001", "2025-03-05");
        fornecedor("0000000005", "F02", "00000009", "1", "2025-04-01");
        // An other creditor lives in the supplier table under OC plus its legacy code, padded to
        // ten characters: 7 becomes 0000000OC7.
        fornecedor("0000000OC7", "O01", "00000003", "88", "2025-02-01");
        fornecedor("0000000OC7", "O02", "00000004", "12", "2025-02-20");
    }

    void tipo(const char* chave, const char* codigo)
    {
        teste::poeTipoMov(destino, {.chave = chave, .codigo = codigo, .descricao = "Tipo", .modulo = "CL"});
    }
    void cliente(const char* codigo, const char* tipo, const char* numero, const char* data)
    {
        // The year is the first four characters of the ISO date, so `data` must be in yyyy-MM-dd
        // form for both Ano and Data to come out right.
        destino.executa(QStringLiteral("INSERT INTO MovCliente (Codigo,Tipo,Numero,Ano,Data) VALUES (?,?,?,?,?)"),
                        {QString::fromLatin1(codigo), QString::fromLatin1(tipo), QString::fromLatin1(numero),
                         QString::fromLatin1(data).left(4), QDate::fromString(QString::fromLatin1(data), Qt::ISODate)});
    }
    void fornecedor(const char* codigo, const char* tipo, const char* numero, const char* numeroFor, const char* data)
    {
        destino.executa(
            QStringLiteral("INSERT INTO MovFornece (Codigo,Tipo,Numero,NumeroFor,Ano,Data) VALUES (?,?,?,?,?,?)"),
            {QString::fromLatin1(codigo), QString::fromLatin1(tipo), QString::fromLatin1(numero),
             QString::fromLatin1(numeroFor), QString::fromLatin1(data).left(4),
             QDate::fromString(QString::fromLatin1(data), Qt::ISODate)});
    }

    void clientes(const QList<QVariantMap>& ls)
    {
        // These defaults describe a settlement whose two documents both exist in the fixture, so
        // an empty row `{}` converts and each test row names only what it changes. Data is the
        // debit document's date; the receipt's own date, 2025-04-02, comes from the converted
        // document.
        const QVariantMap o{{"Codi", "3"},        {"Num1D", "123"},      {"Num1C", "45"},     {"Num2D", "FT"},
                            {"Num2C", "RC"},      {"Num3D", "9001"},     {"Num3C", "9003"},   {"DescD", "Factura"},
                            {"DescC", "Recibo"}, {"Data", "10/03/2025"}, {"Valo", 99.99}};
        teste::poeLinhas(passagem, QStringLiteral("VqCl04"), teste::kLayoutVqCl04, ls, o);
    }
    void fornecedores(const QList<QVariantMap>& ls)
    {
        const QVariantMap o{{"Codi", "5"},          {"Num1D", "1001"},   {"Num1C", "1"},
                            {"Num2D", "9021"},      {"Num2C", "9023"},   {"DescD", "Factura de Fornecedor"},
                            {"DescC", "Pagamento"}, {"Data", "05/03/2025"}, {"Valo", 500}};
        teste::poeLinhas(passagem, QStringLiteral("VqFr04"), teste::kLayoutVqFr04, ls, o);
    }
    void outrosCredores(const QList<QVariantMap>& ls)
    {
        const QVariantMap o{{"Codi", "7"},          {"Num1D", "88"},     {"Num1C", "12"},
                            {"Num2D", "9031"},      {"Num2C", "9033"},   {"DescD", "Despesa"},
                            {"DescC", "Pagamento"}, {"Data", "01/02/2025"}, {"Valo", 61.5}};
        // The other creditors' table is built with the suppliers' layout, so a change to that
        // layout affects both tables.
        teste::poeLinhas(passagem, QStringLiteral("VqOc04"), teste::kLayoutVqFr04, ls, o);
    }
    QStringList atribui() { return teste::linhas(destino, kColunas); }
};

} // namespace

void TstAtribuicoes::clientes()
{
    // Row 1 takes 123 of 10/03/2025 and settles. Row 2 misses invoice 124, row 3 both 200 and 201,
    // and row 4 has the right number but a date one day early. Row 5 has an amount of -5.
    Empresa e;
    // Found; the debit document missing; both missing; the debit document
    // under another date; a negative amount, never read.
    e.clientes({{},
                {{"Num1D", "124"}},
                {{"Num1D", "200"}, {"Num1C", "201"}, {"Data", "11/03/2025"}},
                {{"Data", "09/03/2025"}},
                {{"Valo", -5}}});
    // The second pass must add no second settlement for row 1 and must report the unsettled rows
    // again. The report is cleared first, otherwise the lines of both passes would pile up.
    for (int run = 0; run < 2; ++run) {
        e.op.relatorio.clear();
        QCOMPARE(e.corre(QStringLiteral("MovCliente_Atribui")), kFimConversao);
        QCOMPARE(e.atribui(), QStringList{"C01|2025|00000123|2025-03-10|C02|2025|00000045|2025-04-02|99.99|C|"
                                          "0000000003|00|5"});
        // Newest first: the debit side's line was written before the credit side's.
        QCOMPARE(e.op.relatorio,
                 (QStringList{"Documento não Encontrado-> Recibo nº 00000201",
                              "Documento não Encontrado-> Factura nº 00000200",
                              "Documento não Encontrado-> Factura nº 00000124",
                              "Documento não Encontrado-> Factura nº 00000123"}));
        // Row 5 stays pending although nothing in the report mentions it.
        QCOMPARE(e.pendentes(QStringLiteral("VqCl04")), QStringLiteral("2,3,4,5"));
    }
    // The bar counts the pending rows, those of no amount included.
    QCOMPARE(e.op.maximo, 5.0);
    // The progress text shows the numbers as the pending row has them, 123 and 45, whereas the
    // report pads them to eight digits.
    QVERIFY(e.op.estados.contains(
        QStringLiteral("\r\nAtribuições de Clientes -> 10/03/2025 (123 - 45)  //    [Factura <-> Recibo]  ")));
    QVERIFY(!e.destino.valor(QStringLiteral("SELECT DataSys FROM Atribui")).toString().isEmpty());
}

void TstAtribuicoes::fornecedores()
{
    Empresa e;
    // The legacy numbers find the renumbered documents; a payment the target
    // lacks keeps its settlement pending.
    e.fornecedores({{}, {{"Num1C", "2"}, {"Valo", 20}}});
    // Row 1 settles and row 2 looks for payment 2, which the fixture lacks. The suppliers' report
    // line gives that number unpadded, unlike the clients'.
    QCOMPARE(e.corre(QStringLiteral("MovFornece_Atribui")), kFimConversao);
    QCOMPARE(e.atribui(), QStringList{"F01|2025|00000017|2025-03-05|F02|2025|00000009|2025-04-01|500|F|0000000005|00|5"});
    QCOMPARE(e.op.relatorio, QStringList{"Documento não Encontrado-> Pagamento nº 2"});
    QVERIFY(e.op.estados.contains(QStringLiteral("\r\nAtribuições de Fornecedores -> 05/03/2025 //    [Factura de Fornecedor]  ")));
    // Once the payment is converted, the next run settles it.
    e.fornecedor("0000000005", "F02", "00000010", "2", "2025-04-03");
    // Row 1 is no longer pending, so this run adds only row 2, with the new payment's number and
    // date. Both settlements share invoice 00000017: one invoice may be settled by several
    // payments.
    QCOMPARE(e.corre(QStringLiteral("MovFornece_Atribui")), kFimConversao);
    QCOMPARE(e.atribui().size(), 2);
    QCOMPARE(e.atribui().last(), QStringLiteral("F01|2025|00000017|2025-03-05|F02|2025|00000010|2025-04-03|20|F|0000000005|00|5"));
    QCOMPARE(e.pendentes(QStringLiteral("VqFr04")), QString());
}

void TstAtribuicoes::outrosCredores()
{
    Empresa e;
    e.outrosCredores({{}});
    QCOMPARE(e.corre(QStringLiteral("MovForneceOC_Atribui")), kFimConversao);
    // CliFor is F here just as for suppliers; the type codes and the OC in Terceiro are what tell
    // the two apart.
    QCOMPARE(e.atribui(), QStringList{"O01|2025|00000003|2025-02-01|O02|2025|00000004|2025-02-20|61.5|F|0000000OC7|00|5"});
    QVERIFY(e.op.relatorio.isEmpty());
    QVERIFY(e.op.estados.contains(QStringLiteral("\r\nAtribuições de Fornecedores OC -> 01/02/2025 //    [Despesa]  ")));
}

void TstAtribuicoes::codigoDoTerceiro_data()
{
    // The width applies to the code with its OC prefix. At 10, OC7 gains seven zeros in front; at
    // 0 it gets none; at 4, OC12345 is already seven characters long and is kept whole, not cut.
    QTest::addColumn<int>("largura");
    QTest::addColumn<QString>("codi");
    QTest::addColumn<QString>("terceiro");
    QTest::newRow("preenchido") << 10 << "7" << "0000000OC7";
    QTest::newRow("sem preencher") << 0 << "7" << "OC7";
    QTest::newRow("mais longo que a largura") << 4 << "12345" << "OC12345";
}

void TstAtribuicoes::codigoDoTerceiro()
{
    QFETCH(int, largura);
    QFETCH(QString, codi);
    QFETCH(QString, terceiro);
    Empresa e;
    // Both documents of the creditor move to the expected code, so the settlement is found only if
    // the section builds exactly that code from `codi`.
    e.destino.executa(QStringLiteral("UPDATE MovFornece SET Codigo=? WHERE Codigo='0000000OC7'"), {terceiro});
    e.outrosCredores({{{"Codi", codi}}});
    // The section runs with the run's supplier width as it stands.
    QString chave = QStringLiteral("MovForneceOC_Atribui");
    int eliminar = 0;
    // The width is set after the company is built and right before the direct call, and every data
    // row sets its own, so no row depends on the one before it.
    definicoesExecucao().TamCodFor = largura;
    ConverteTabelaMovimentos(e.op, chave, eliminar);
    QCOMPARE(teste::linhas(e.destino, QStringLiteral("SELECT Terceiro FROM Atribui")), QStringList{terceiro});
}

void TstAtribuicoes::eliminaDuasVezes()
{
    Empresa e;
    e.clientes({{}});
    e.fornecedores({{}});
    e.outrosCredores({{}});
    for (const char* d : {"MovCliente_Atribui", "MovFornece_Atribui", "MovForneceOC_Atribui"})
        QCOMPARE(e.corre(QString::fromLatin1(d)), kFimConversao);
    // Sorted by type and not by NumRegisto, because a delete followed by a new conversion may
    // write the same settlements in another order.
    const QStringList todas = teste::linhas(e.destino, QStringLiteral("SELECT Tipo0,Num0,Terceiro FROM Atribui ORDER BY Tipo0"));
    QCOMPARE(todas.size(), 3);
    auto atribuicoes = [&] {
        return teste::linhas(e.destino, QStringLiteral("SELECT Tipo0,Num0,Terceiro FROM Atribui ORDER BY Tipo0"));
    };
    // The three lists are joined by semicolons, so ";;" means that none of the tables has a
    // pending row.
    auto pendentes = [&] {
        return e.pendentes(QStringLiteral("VqCl04")) + u';' + e.pendentes(QStringLiteral("VqFr04")) + u';'
               + e.pendentes(QStringLiteral("VqOc04"));
    };
    // Each row's delete, run twice, leaves the same settlements; the other
    // creditors' delete takes only theirs.
    for (const char* d : {"MovCliente_Atribui", "MovForneceOC_Atribui"}) {
        for (int i = 0; i < 2; ++i) {
            // With 1 as second argument the run deletes and then converts again, which is why the
            // settlements are back and nothing is pending when it returns.
            QCOMPARE(e.corre(QString::fromLatin1(d), 1), kFimConversao);
            QCOMPARE(atribuicoes(), todas);
            QCOMPARE(pendentes(), QStringLiteral(";;"));
        }
    }
    // The suppliers' delete takes the other creditors' settlements too and
    // sets them pending: the press asks to convert the other creditors' row
    // after it, which writes them once again.
    for (int i = 0; i < 2; ++i) {
        // The scripted Sim answers the question about the other creditors' row. Without that row's
        // conversion their settlement would be missing from the comparison below.
        QCOMPARE(e.corre(QStringLiteral("MovFornece_Atribui"), 1, {Janela::Resposta::Sim}), kFimConversao);
        // The last box is the end-of-step message, so the question is the one before it.
        QVERIFY2(e.op.caixas.at(e.op.caixas.size() - 2).texto.contains(
                     QStringLiteral("Movimentos - Atribuições de Outros Crédores")),
                 qPrintable(e.op.caixas.at(e.op.caixas.size() - 2).texto));
        QCOMPARE(atribuicoes(), todas);
        QCOMPARE(pendentes(), QStringLiteral(";;"));
    }
    // The states are never cleared in this test, so they add up: two from the other creditors' own
    // deletes and two from the suppliers' presses, one for each.
    QCOMPARE(e.op.estados.count(QStringLiteral("\r\nEliminando Registos na Tabela de Atribuições de Fornecedores OC ...")),
             4);
}

QTEST_GUILESS_MAIN(TstAtribuicoes)
#include "tst_atribuicoes.moc"
