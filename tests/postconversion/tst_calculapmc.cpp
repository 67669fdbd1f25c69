/*
 * Checks the average cost that CalculaPMC returns against product movements written to a small
 * test database. One connection, opened once before the tests, serves the data-driven cases. Qt
 * Test runs calcula() for each row of calcula_data(), and each run empties the movement and
 * parameter tables, writes its own rows and compares the result as text. Because the tables are
 * emptied first, the rows do not depend on their order. A separate test uses its own connection
 * that was never opened.
 */
#include "basedados.h"
#include "postconversion/calculapmc.h"
#include <QtTest>

using namespace conv;
using conv::teste::ServidorTeste;

namespace {

// "Produto" lines written as "date effect quantity value [discount expenses
// invoice-discount]", separated by ";"; "null" for a Null invoice discount.
// Returns their NumRegisto in order.
QList<qint64> escreveLinhas(Ligacao& lig, const QString& codigo, const QString& linhas)
{
    // Positions match the lines written, so the n-th line's number is at n - 1; a null or empty
    // text gives an empty list.
    QList<qint64> numeros;
    for (const QString& linha : linhas.split(u';', Qt::SkipEmptyParts)) {
        // simplified() drops the blank left after each ";". Without it the second line would split
        // into an empty first field and every value would move one column along.
        const QStringList c = linha.simplified().split(u' ');
        // Fields are picked by position, so a discount can be given without expenses, but expenses
        // need a discount before them.
        auto valor = [&](int i) -> QVariant {
            // A field left off the end is written as 0, not Null: "2024-01-15 S+ 10" stores
            // quantity 10 and value 0.
            if (i >= c.size())
                return 0.0;
            if (c.at(i) == QStringLiteral("null"))
                return QVariant();
            return c.at(i).toDouble();
        };
        // The date and the effect are read without a length check, so a line needs at least those
        // two fields.
        lig.executa(QStringLiteral("INSERT INTO MovProduto (Codigo,Data,AfectaStk,QuantNormal,ValorIliq,TotalDesconto,"
                                   "ValDespesa,CalculoFacturaDesconto) VALUES (?,?,?,?,?,?,?,?)"),
                    {codigo, c.at(0), c.at(1), valor(2), valor(3), valor(4), valor(5), valor(6)});
        // Gives the row just inserted as long as record numbers rise and nothing else writes to
        // the table meanwhile.
        numeros << lig.valor(QStringLiteral("SELECT MAX(NumRegisto) FROM MovProduto")).toLongLong();
    }
    return numeros;
}

} // namespace

class TstCalculaPMC : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void calcula_data();
    void calcula();
    void ligacaoFechada();

private:
    // Declared before the connection so that it is destroyed after it: members go in reverse
    // order, and the connection closes while the server object still exists.
    std::unique_ptr<ServidorTeste> m_servidor;
    Ligacao m_lig;
};

void TstCalculaPMC::initTestCase()
{
    m_servidor = std::make_unique<ServidorTeste>();
    m_lig.abre(m_servidor->servidor(), m_servidor->baseDestino(), QStringLiteral("sa"), QString());
}

void TstCalculaPMC::calcula_data()
{
    // A QVariant lets one column carry a number, a Null or the marker text.
    QTest::addColumn<QVariant>("metodo");    // Null: a Null in ParamGeral; "sem linha": no ParamGeral row
    QTest::addColumn<QString>("linhas");
    QTest::addColumn<QString>("extra");      // "effect price quantity value", or empty
    QTest::addColumn<QString>("dataLimite");
    QTest::addColumn<int>("linhaLimite");    // n > 0: up to the n-th line written; else passed as it is
    // Kept as text, so a row fixes the decimals as well as the value: "2.6666" and "2.6667"
    // differ.
    QTest::addColumn<QString>("esperado");

    const QString semLinhas;
    const QString extraE = QStringLiteral("E+ 3 5 0");
    for (int m : {1, 2, 3}) {
        QTest::addRow("sem linhas, metodo %d", m) << QVariant(m) << semLinhas << QString() << QString() << 0 << "0";
        // With no lines the extra entry stands alone: 3 x 5 / 5 = 3.
        QTest::addRow("sem linhas com entrada extra, metodo %d", m)
            << QVariant(m) << semLinhas << extraE << QString() << 0 << "3";
    }

    // The method as ParamGeral holds it.
    const QString duasEntradas = QStringLiteral("2024-01-01 E+ 10 50; 2024-01-05 E+ 10 70");
    // Both entries together give (50 + 70) / (10 + 10) = 6, which tells the fallback from the 0
    // expected for method 4.
    QTest::newRow("metodo 0 e o 1") << QVariant(0) << duasEntradas << QString() << QString() << 0 << "6";
    QTest::newRow("metodo Null e o 1") << QVariant() << duasEntradas << QString() << QString() << 0 << "6";
    QTest::newRow("sem ParamGeral e o 1") << QVariant(QStringLiteral("sem linha")) << duasEntradas << QString()
                                          << QString() << 0 << "6";
    QTest::newRow("metodo 4 da 0") << QVariant(4) << duasEntradas << QString() << QString() << 0 << "0";

    // Method 1: totals of entries less entry returns, each quotient on its own.
    QTest::newRow("metodo 1, quocientes arredondados um a um")
        << QVariant(1) << QStringLiteral("2024-01-01 E+ 3 10 2") << QString() << QString() << 0 << "2.6666";
    QTest::newRow("metodo 1, devolucoes anulam as entradas")
        << QVariant(1) << QStringLiteral("2024-01-01 E+ 10 50; 2024-01-02 E- 10 50") << QString() << QString() << 0
        << "0";
    // 100/4 - 10/4 + 2/4 - 5/4 = 25 - 2.5 + 0.5 - 1.25 = 21.75: expenses add to the cost, both
    // discounts lower it.
    QTest::newRow("metodo 1, desconto, despesa e desconto de factura")
        << QVariant(1) << QStringLiteral("2024-01-01 E+ 4 100 10 2 5") << QString() << QString() << 0 << "21.75";
    QTest::newRow("metodo 1, saidas e NA nao contam")
        << QVariant(1) << QStringLiteral("2024-01-01 E+ 10 50; 2024-01-02 S+ 4 80; 2024-01-03 NA 5 900")
        << QString() << QString() << 0 << "5";
    // The extra return takes 2 x 5 off the value and 5 off the quantity: (50 - 10) / (10 - 5) = 8.
    QTest::newRow("metodo 1, devolucao extra")
        << QVariant(1) << QStringLiteral("2024-01-01 E+ 10 50") << QStringLiteral("E- 2 5 0") << QString() << 0
        << "8";

    // Methods 2 and 3: the moving average in date order.
    for (int m : {2, 3}) {
        QTest::addRow("metodo %d, entrada e devolucao de entrada", m)
            << QVariant(m) << QStringLiteral("2024-01-01 E+ 10 50; 2024-01-02 E- 5 30") << QString() << QString() << 0
            << "4";
        // By date, the exit empties the January stock before the February entry, leaving 100/10 =
        // 10. In the order written, both entries would be averaged first, giving 150/20 = 7.5.
        QTest::addRow("metodo %d, ordem por data e nao por registo", m)
            << QVariant(m) << QStringLiteral("2024-02-01 E+ 10 100; 2024-01-01 E+ 10 50; 2024-01-15 S+ 10")
            << QString() << QString() << 0 << "10";
        QTest::addRow("metodo %d, desconto de factura Null conta 0", m)
            << QVariant(m) << QStringLiteral("2024-01-01 E+ 4 100 10 2 null") << QString() << QString() << 0 << "23";
    }
    // The exit leaves -5 units worth -25, so the next entry gives (70 - 25) / (10 - 5) = 9; method
    // 3 drops that deficit in the next row and gets 70/10 = 7.
    QTest::newRow("metodo 2, stock negativo entra na media")
        << QVariant(2) << QStringLiteral("2024-01-01 E+ 10 50; 2024-01-02 S+ 15; 2024-01-03 E+ 10 70") << QString()
        << QString() << 0 << "9";
    QTest::newRow("metodo 3, stock esgotado recomeca a media")
        << QVariant(3) << QStringLiteral("2024-01-01 E+ 10 50; 2024-01-02 S+ 15; 2024-01-03 E+ 10 70") << QString()
        << QString() << 0 << "7";
    // After the exit there are -20 units worth -100; the entry makes that -15 and -60, and the two
    // signs cancel to 4.
    QTest::newRow("metodo 2, divide por stock negativo")
        << QVariant(2) << QStringLiteral("2024-01-01 E+ 10 50; 2024-01-02 S+ 30; 2024-01-03 E+ 5 40") << QString()
        << QString() << 0 << "4";
    QTest::newRow("metodo 2, devolucao que deixa stock negativo")
        << QVariant(2) << QStringLiteral("2024-01-01 E+ 5 50; 2024-01-02 E- 8 80") << QString() << QString() << 0
        << "10";
    QTest::newRow("metodo 3, devolucao que deixa stock negativo fica 0")
        << QVariant(3) << QStringLiteral("2024-01-01 E+ 5 50; 2024-01-02 E- 8 80") << QString() << QString() << 0
        << "0";
    // The expected 5 is the last entry alone, 20/4. Method 2 on the same lines values the 4
    // returned units at the average of 4: (16 + 20) / 8 = 4.5.
    QTest::newRow("metodo 3, saida com stock a zero esvazia o valorizado")
        << QVariant(3)
        << QStringLiteral("2024-01-01 E+ 10 40; 2024-01-02 S+ 10; 2024-01-03 S- 4; 2024-01-04 E+ 4 20")
        << QString() << QString() << 0 << "5";
    QTest::newRow("metodo 2, devolucao de saida volta ao stock valorizado")
        << QVariant(2)
        << QStringLiteral("2024-01-01 E+ 10 40; 2024-01-02 S+ 10; 2024-01-03 S- 4; 2024-01-04 E+ 4 20")
        << QString() << QString() << 0 << "4.5";
    // A value with no quantity raises the cost of the stock held: (40 + 20) / 10 = 6. The next row
    // has no stock to spread it over and expects 0.
    QTest::newRow("metodo 3, valor extra sem quantidade")
        << QVariant(3) << QStringLiteral("2024-01-01 E+ 10 40") << QStringLiteral("E+ 0 0 20") << QString() << 0
        << "6";
    QTest::newRow("metodo 3, valor extra sem stock")
        << QVariant(3) << semLinhas << QStringLiteral("E+ 0 0 20") << QString() << 0 << "0";
    QTest::newRow("metodo 2, valor extra so conta no metodo 3")
        << QVariant(2) << QStringLiteral("2024-01-01 E+ 10 40") << QStringLiteral("E+ 0 0 20") << QString() << 0
        << "4";
    // Effects are case-sensitive: read as "E+", this one would give (40 + 90) / 20 = 6.5 instead
    // of 4.
    QTest::newRow("metodo 2, efeito extra desconhecido")
        << QVariant(2) << QStringLiteral("2024-01-01 E+ 10 40") << QStringLiteral("e+ 9 10 0") << QString() << 0
        << "4";

    // The limits.
    for (int m : {1, 2}) {
        // The day limit is inclusive: the first day alone gives 50/10 = 5, and a limit on the
        // second entry's own day gives 6.
        QTest::addRow("metodo %d, ate ao primeiro dia", m)
            << QVariant(m) << duasEntradas << QString() << QStringLiteral("2024-01-01") << 0 << "5";
        QTest::addRow("metodo %d, dia da segunda conta", m)
            << QVariant(m) << duasEntradas << QString() << QStringLiteral("2024-01-05") << 0 << "6";
        QTest::addRow("metodo %d, antes de todas", m)
            << QVariant(m) << duasEntradas << QString() << QStringLiteral("2023-12-31") << 0 << "0";
        QTest::addRow("metodo %d, data em branco", m)
            << QVariant(m) << duasEntradas << QString() << QStringLiteral("   ") << 0 << "6";
        QTest::addRow("metodo %d, ate ao primeiro registo", m)
            << QVariant(m) << duasEntradas << QString() << QString() << 1 << "5";
        QTest::addRow("metodo %d, registo 0 sem limite", m)
            << QVariant(m) << duasEntradas << QString() << QString() << 0 << "6";
        QTest::addRow("metodo %d, registo negativo sem limite", m)
            << QVariant(m) << duasEntradas << QString() << QString() << -5 << "6";
        // Unlike a blank date, this text does not lift the limit, and it is not read as 5 January,
        // which would give 6.
        QTest::addRow("metodo %d, data que nao e data", m)
            << QVariant(m) << duasEntradas << QString() << QStringLiteral("05/01/2024") << 0 << "0";
    }
}

void TstCalculaPMC::calcula()
{
    QFETCH(QVariant, metodo);
    QFETCH(QString, linhas);
    QFETCH(QString, extra);
    QFETCH(QString, dataLimite);
    QFETCH(int, linhaLimite);
    QFETCH(QString, esperado);

    m_lig.executa(QStringLiteral("DELETE FROM MovProduto"));
    m_lig.executa(QStringLiteral("DELETE FROM ParamGeral"));
    // A Null method converts to an empty string, so it still gets its row, holding Null; only the
    // marker leaves the table empty.
    if (metodo.toString() != QStringLiteral("sem linha"))
        m_lig.executa(QStringLiteral("INSERT INTO ParamGeral (FormulaPrecoMedioCusto) VALUES (?)"), {metodo});
    const QList<qint64> numeros = escreveLinhas(m_lig, QStringLiteral("P1"), linhas);
    // Lines of another product never count.
    escreveLinhas(m_lig, QStringLiteral("P2"), QStringLiteral("2024-01-01 E+ 1 1000; 2024-01-01 S+ 50"));

    const QStringList e = extra.split(u' ', Qt::SkipEmptyParts);
    // When an extra movement is given it needs all four fields, as at() does not accept an index
    // past the end.
    auto q = [&](int i) { return e.isEmpty() ? Quantia() : Quantia::deTexto(e.at(i)); };
    // Rows name a line by position because record numbers are known only after the insert; 0 and
    // negative values go through unchanged to test that they set no limit.
    const qint64 limite = linhaLimite > 0 ? numeros.at(linhaLimite - 1) : linhaLimite;
    // The lines were written under "P1" and are asked for as "p1", so the rows also rely on the
    // code matching regardless of case. The extra value comes last, after the connection.
    const Quantia r = CalculaPMC(QStringLiteral("p1"), e.isEmpty() ? QString() : e.at(0), q(1), q(2), dataLimite,
                                 limite, m_lig, q(3));
    QCOMPARE(r.texto(), esperado);
}

// A connection that is not open: every query fails, so method 1 over no lines,
// which leaves only an extra movement's price.
void TstCalculaPMC::ligacaoFechada()
{
    Ligacao fechada;
    QCOMPARE(CalculaPMC(QStringLiteral("P1"), QString(), 0, 0, QString(), 0, fechada, 0), Quantia());
    QCOMPARE(CalculaPMC(QStringLiteral("P1"), QStringLiteral("E+"), 3, 5, QString(), 0, fechada, 0), Quantia(3));
    // A return gives the same price as an entry, as both signs turn: -15 / -5 = 3. The date and
    // record limits change nothing here.
    QCOMPARE(CalculaPMC(QStringLiteral("P1"), QStringLiteral("E-"), 3, 5, QStringLiteral("2024-01-01"), 7, fechada, 0),
             Quantia(3));
}

// Runs without a GUI application. The moc include that follows is needed because the Q_OBJECT
// class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TstCalculaPMC)
#include "tst_calculapmc.moc"
