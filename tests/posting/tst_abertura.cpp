// The posters of opening balances on a SQLite target: the opening-stock line
// with the product's prices, the cash movement and its refusals, the bank
// movement and its failure.
#include "leitura.h"
#include "movimentos.h"
#include "passagem.h"
#include "masters/definicoes.h"
#include "posting/saldoinicial.h"
#include "posting/tesouraria.h"
#include <QDateTime>
#include <QRegularExpression>
#include <QSqlRecord>
#include <QtTest>

using namespace conv;
using teste::quantia;

// Each test builds its own Posto, calls a poster through its Lancador and reads the written rows
// back from the target. The slots are declared before Posto is defined, which works because only
// their bodies use it.
class TstAbertura : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before every test function, and again before each data row.
    void init();
    void linhaDeStock_data();
    void linhaDeStock();
    void colunasDaLinha();
    void produtoInexistente();
    void doisArmazens();
    void caixa_data();
    void caixa();
    void colunasDaCaixa();
    void banco();
    void bancoRecusado();
    void bancoComDestinoPreso();
};

namespace {

struct Posto : teste::EmpresaComOperador {
    // Built from members of the base, which C++ constructs before this one. Moving those members
    // into Posto below this line would break that order.
    Lancador l{op, passagem, destino};

    Posto()
    {
        // The three prices all differ, so an overwritten one shows. The code is in capitals while
        // linha() asks for it in small letters, which makes each default line also a test of the
        // search by code.
        destino.executa(QStringLiteral("INSERT INTO Produtos (Codigo,Descricao,ForneceExterno,UnidadeCompra,"
                                       "UltPrecoCompra,UltPrecoCusto,PrecoMedioCusto) VALUES "
                                       "('00000000000AB12','Parafuso sextavado','0000000005','CX',7,8,7.5)"));
        // SIP starts at 4, so the default number 00000005 raises it. SXD and SBD start at zero to
        // show that the cash and bank posters leave their series alone.
        destino.executa(QStringLiteral("INSERT INTO TabTipoMov (Codigo,UltNumero) VALUES ('SIP','00000004'),"
                                       "('SXD','00000000'),('SBD','00000000')"));
    }

    SaldoInicialProduto linha(const QString& codigo = QStringLiteral("00000000000ab12"))
    {
        // The values follow the declared order of the structure's fields, so a field added or
        // moved there must be matched here. Quantity 4 at 2.5 gives the value 10 expected of the
        // line.
        return {QStringLiteral("1"), codigo, Quantia(4), Quantia::deTexto(QStringLiteral("2.5")),
                QStringLiteral("SIP"), QStringLiteral("00000005"), QStringLiteral("2025-01-01"),
                QStringLiteral("2025"), QStringLiteral("E+")};
    }

    MovimentoCaixa caixa(const QString& caixa, const QString& numero = QStringLiteral("00000001"))
    {
        MovimentoCaixa m;
        // Fields not assigned here keep their defaults. The cash tests change one or more of these
        // values and compare the result with this first movement.
        m.Caixa = caixa;
        m.Data = QStringLiteral("2025-01-01");
        m.Afecta = QStringLiteral("R+");
        m.Tipo = QStringLiteral("SXD");
        m.Numero = numero;
        m.PagaComo = QStringLiteral("D");
        m.ValorTotal = Quantia(100);
        m.Observa = QStringLiteral("Saldo Inicial");
        return m;
    }

    MovimentoBanco banco()
    {
        MovimentoBanco m;
        m.Banco = QStringLiteral("45");
        m.Conta = QStringLiteral("745");
        m.Data = QStringLiteral("2023-01-01");
        m.Afecta = QStringLiteral("D+");
        // The blanks around the type are deliberate: banco() expects it stored as SBD.
        m.Tipo = QStringLiteral(" SBD ");
        m.Numero = QStringLiteral("00000001");
        m.PagaComo = QStringLiteral("D");
        m.ValorTotal = Quantia::deTexto(QStringLiteral("1234.5"));
        m.Observa = QStringLiteral("Saldo Inicial");
        m.Armazem = QStringLiteral("001");
        return m;
    }

    // Returns the first value of the query as text. The queries on Produtos need no WHERE, as the
    // constructor inserts a single product.
    QString valor(const QString& sql) { return destino.valor(sql).toString(); }
};

} // namespace

void TstAbertura::init()
{
    // The settings are shared by the whole process, so they are put back before each test and none
    // depends on what an earlier one left.
    definicoesExecucao() = DefinicoesExecucao{10, 10, 15, 2};
}

void TstAbertura::linhaDeStock_data()
{
    QTest::addColumn<QString>("afectaStk");
    QTest::addColumn<QString>("quantidade");
    QTest::addColumn<QString>("preco");
    QTest::addColumn<int>("sinal");
    QTest::addColumn<QString>("valorIliq");
    QTest::newRow("entrada") << "E+" << "4" << "2.5" << 1 << "10";
    QTest::newRow("devolução de entrada") << "E-" << "4" << "2.5" << -1 << "10";
    // A price of 0 is not skipped: it is written to the line and replaces the product's three
    // prices as well.
    QTest::newRow("devolução de saída") << "S-" << "1" << "0" << -1 << "0";
    // 3 × 1.235 = 3.705, stored as 3.71: the value has two decimals and the half goes up. The
    // price itself must stay 1.235.
    QTest::newRow("sem efeito") << "NA" << "3" << "1.235" << 0 << "3.71";
    // 0.5 × 1.2345 = 0.61725, stored as 0.62. A code outside the known ones is accepted and gets
    // sign 0, like NA.
    QTest::newRow("outro código") << "X" << "0.5" << "1.2345" << 0 << "0.62";
}

void TstAbertura::linhaDeStock()
{
    QFETCH(QString, afectaStk);
    QFETCH(QString, quantidade);
    QFETCH(QString, preco);
    QFETCH(int, sinal);
    QFETCH(QString, valorIliq);
    Posto p;
    SaldoInicialProduto a = p.linha();
    a.AfectaStk = afectaStk;
    a.QuantidadeInicial = Quantia::deTexto(quantidade);
    a.PrecoUnitario = Quantia::deTexto(preco);
    LancaSaldoInicialProduto(p.l, a);
    // value(0) yields an empty record when no line was written, so the checks below fail instead
    // of the program stopping on a bad index.
    const QSqlRecord r = p.registos(QStringLiteral("MovProduto")).value(0);
    QCOMPARE(r.value("Sinal").toInt(), sinal);
    // The quantity stays positive for returns too; the direction is told by Sinal alone.
    QCOMPARE(quantia(r.value("QuantNormal")), quantidade);
    QCOMPARE(quantia(r.value("ValorIliq")), valorIliq);
    for (const char* c : {"Preco", "PrecoAplicado", "UPCompra", "UPCusto", "PMCusto"})
        QCOMPARE(quantia(r.value(QLatin1String(c))), preco);
    // The unit cost becomes the product's three prices.
    QCOMPARE(p.valor(QStringLiteral("SELECT UltPrecoCompra||'/'||UltPrecoCusto||'/'||PrecoMedioCusto FROM Produtos")),
             QStringLiteral("%1/%1/%1").arg(preco));
}

void TstAbertura::colunasDaLinha()
{
    Posto p;
    SaldoInicialProduto a = p.linha();
    LancaSaldoInicialProduto(p.l, a);
    // The caller's code becomes the code as the product holds it.
    QCOMPARE(a.CodigoProduto, QStringLiteral("00000000000AB12"));
    const QSqlRecord r = p.registos(QStringLiteral("MovProduto")).value(0);
    // Description, supplier and unit come from the product, not from the caller, and warehouse 1
    // is widened to 001. Values are compared as text, so an expected "" is met by NULL as well as
    // by an empty string.
    const QVariantMap esperado{
        {"Codigo", "00000000000AB12"}, {"Descricao", "Parafuso sextavado"}, {"Tipo", "SIP"}, {"Numero", "00000005"},
        {"Fechado", "S"}, {"Data", "2025-01-01"}, {"Ano", "2025"}, {"Aplic", "ST"}, {"AfectaCli", "NA"},
        {"AfectaFor", "NA"}, {"AfectaStk", "E+"}, {"Terceiro", "0000000005"}, {"Fornece", "0000000005"},
        {"CliFor", "F"}, {"Unidade", "CX"}, {"Vendedor", ""}, {"Armazem", "001"}, {"Localizacao", "0"},
        {"PVPAplicado", "D"}, {"ProdDiversos", "N"}, {"IvaTabela", ""}, {"ConfPassa", "5"}, {"Integrou", "N"},
        {"Utilizador", "00"}, {"Hora", "00:00"}, {"SelecFecha", "1"}, {"ValCambio", "1"}, {"NumOrdemGuias", ""}};
    for (auto it = esperado.cbegin(); it != esperado.cend(); ++it)
        QVERIFY2(r.value(it.key()).toString() == it.value().toString(),
                 qPrintable(it.key() + QStringLiteral(": ") + r.value(it.key()).toString()));
    // A new identifier in braces, with capital hexadecimal digits and hyphens, 36 characters
    // between the braces.
    QVERIFY(QRegularExpression(QStringLiteral("^\\{[0-9A-F-]{36}\\}$")).match(r.value("Identifica").toString()).hasMatch());
    QVERIFY(!r.value("DataSys").isNull());
    for (const char* c : {"TotalDesconto", "ValorIva", "ValDespesa", "IvaTaxa", "CalculoFacturaDesconto", "QtyBase"})
        QCOMPARE(quantia(r.value(QLatin1String(c))), QStringLiteral("0"));
    QCOMPARE(p.valor(QStringLiteral("SELECT UltNumero FROM TabTipoMov WHERE Codigo='SIP'")), QStringLiteral("00000005"));
}

void TstAbertura::produtoInexistente()
{
    Posto p;
    SaldoInicialProduto a = p.linha(QStringLiteral("000000000000099"));
    a.Numero = QStringLiteral("00000009");
    // An unknown product is passed over quietly: no line, no change to another product's prices,
    // no report entry, and the caller's code stays as given.
    LancaSaldoInicialProduto(p.l, a);
    QCOMPARE(a.CodigoProduto, QStringLiteral("000000000000099"));
    QVERIFY(p.registos(QStringLiteral("MovProduto")).isEmpty());
    QCOMPARE(p.valor(QStringLiteral("SELECT PrecoMedioCusto FROM Produtos")), QStringLiteral("7.5"));
    // The number is raised all the same, as the type's series had it used.
    QCOMPARE(p.valor(QStringLiteral("SELECT UltNumero FROM TabTipoMov WHERE Codigo='SIP'")), QStringLiteral("00000009"));
    QVERIFY(p.op.relatorio.isEmpty());
}

void TstAbertura::doisArmazens()
{
    Posto p;
    SaldoInicialProduto a = p.linha();
    LancaSaldoInicialProduto(p.l, a);
    SaldoInicialProduto b = p.linha();
    b.Armazem = QStringLiteral("12");
    // 3 is below the 5 the first line left in the series, so the series must stay at 5; it only
    // moves upwards.
    b.Numero = QStringLiteral("00000003");
    b.PrecoUnitario = Quantia(3);
    LancaSaldoInicialProduto(p.l, b);
    const QList<QSqlRecord> r = p.registos(QStringLiteral("MovProduto"));
    QCOMPARE(r.size(), 2);
    QCOMPARE(r[1].value("Armazem").toString(), QStringLiteral("012"));
    QVERIFY(r[0].value("Identifica") != r[1].value("Identifica"));
    // The later line's cost stands; a lower number leaves the series alone.
    QCOMPARE(p.valor(QStringLiteral("SELECT PrecoMedioCusto FROM Produtos")), QStringLiteral("3"));
    QCOMPARE(p.valor(QStringLiteral("SELECT UltNumero FROM TabTipoMov WHERE Codigo='SIP'")), QStringLiteral("00000005"));
}

void TstAbertura::caixa_data()
{
    QTest::addColumn<QString>("afecta");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("pagaComo");
    QTest::addColumn<bool>("escrito");
    // Small letters and blanks do not hide the code: " na " is read as NA, and a movement without
    // effect is refused.
    QTest::newRow("sem efeito") << " na " << "2025-01-01" << "D" << false;
    // The day differs but the year does not. Only the year of the date counts when looking for the
    // same movement, so this one is refused.
    QTest::newRow("mesmo tipo, número, ano e pagamento") << "R+" << "2025-06-30" << "D" << false;
    QTest::newRow("outro ano") << "R+" << "2024-01-01" << "D" << true;
    QTest::newRow("outra forma de pagamento") << "P+" << "2025-01-01" << "1" << true;
}

void TstAbertura::caixa()
{
    QFETCH(QString, afecta);
    QFETCH(QString, data);
    QFETCH(QString, pagaComo);
    QFETCH(bool, escrito);
    Posto p;
    // The movement that each row is compared with. It has to be written, or a refusal below would
    // prove nothing.
    QVERIFY(LancaMovCaixa(p.l, p.caixa(QStringLiteral("01"))));
    // Another cash box does not make it another movement.
    MovimentoCaixa m = p.caixa(QStringLiteral("02"));
    m.Afecta = afecta;
    m.Data = data;
    m.PagaComo = pagaComo;
    // The result tells whether a row was written, and the count after it confirms this in the
    // table.
    QCOMPARE(LancaMovCaixa(p.l, m), escrito);
    QCOMPARE(p.registos(QStringLiteral("MovCaixa")).size(), escrito ? 2 : 1);
}

void TstAbertura::colunasDaCaixa()
{
    Posto p;
    MovimentoCaixa m = p.caixa(QStringLiteral("01"));
    m.Tipo = QStringLiteral(" SXD ");
    // The arrays count from 0 and the columns from 1, so index 1 ends up in Valor2, Tabiva2 and
    // TaxIva2.
    m.Valor[1] = Quantia(10);
    m.TabIva[1] = QStringLiteral("04");
    m.TaxIva[1] = Quantia(18);
    m.NomeEntidade = QStringLiteral("Ana Melo");
    // The time is read before and after the call because the minute may turn in between; either
    // one is accepted for Hora.
    const QDateTime antes = QDateTime::currentDateTime();
    QVERIFY(LancaMovCaixa(p.l, m));
    const QDateTime depois = QDateTime::currentDateTime();
    const QSqlRecord r = p.registos(QStringLiteral("MovCaixa")).value(0);
    const QVariantMap esperado{{"Caixa", "01"}, {"Data", "2025-01-01"}, {"Afecta", "R+"}, {"Tipo", "SXD"},
                               {"Numero", "00000001"}, {"Ano", "2025"}, {"PagaComo", "D"}, {"Tabiva2", "04"},
                               {"Integrou", "N"}, {"Armazem", "001"}, {"Cambio", ""}, {"Observa", "Saldo Inicial"},
                               {"NomeEntidade", "Ana Melo"}, {"Utilizador", "00"}};
    for (auto it = esperado.cbegin(); it != esperado.cend(); ++it)
        QVERIFY2(r.value(it.key()).toString() == it.value().toString(),
                 qPrintable(it.key() + QStringLiteral(": ") + r.value(it.key()).toString()));
    QCOMPARE(quantia(r.value("Valor2")), QStringLiteral("10"));
    QCOMPARE(quantia(r.value("TaxIva2")), QStringLiteral("18"));
    QCOMPARE(quantia(r.value("ValorTotal")), QStringLiteral("100"));
    QCOMPARE(quantia(r.value("ValCambio")), QStringLiteral("1"));
    // The time of the row's own clock value, hours and minutes.
    const QString hora = r.value("Hora").toString();
    // In the stored text the date takes ten characters and a separator one, so the five from
    // position 11 are HH:mm. Equality shows that both columns come from a single clock reading.
    QCOMPARE(hora, r.value("DataSys").toString().mid(11, 5));
    QVERIFY2(hora == antes.toString(QStringLiteral("HH:mm")) || hora == depois.toString(QStringLiteral("HH:mm")),
             qPrintable(hora));
    // No number is raised by the cash poster.
    QCOMPARE(p.valor(QStringLiteral("SELECT UltNumero FROM TabTipoMov WHERE Codigo='SXD'")), QStringLiteral("00000000"));
}

void TstAbertura::banco()
{
    Posto p;
    QVERIFY(LancaMovBanco(p.l, p.banco()));
    // The same movement again, with type, number, year and payment unchanged, which the cash
    // poster would refuse.
    QVERIFY(LancaMovBanco(p.l, p.banco()));
    const QList<QSqlRecord> r = p.registos(QStringLiteral("MovBanco"));
    // No duplicate test: two calls, two rows.
    QCOMPARE(r.size(), 2);
    const QVariantMap esperado{
        {"Banco", "45"}, {"Conta", "745"}, {"Data", "2023-01-01"}, {"Afecta", "D+"}, {"Tipo", "SBD"},
        {"Numero", "00000001"}, {"Ano", "2023"}, {"PagaComo", "D"}, {"Observa", "Saldo Inicial"},
        {"Armazem", "001"}, {"ConfRec", "N"}, {"Descontou", "-"}, {"Integrou", "N"}, {"Estado", "N"},
        {"Estado_Utilizador", "00"}, {"Utilizador", "00"}, {"Ordem", ""}, {"LocalEmissao", ""},
        {"DataSysNova", QDate::currentDate().toString(Qt::ISODate)}};
    for (auto it = esperado.cbegin(); it != esperado.cend(); ++it)
        QVERIFY2(r[0].value(it.key()).toString() == it.value().toString(),
                 qPrintable(it.key() + QStringLiteral(": ") + r[0].value(it.key()).toString()));
    QCOMPARE(quantia(r[0].value("ValorTotal")), QStringLiteral("1234.5"));
    // Both stamps must be identical, so the clock may not be read separately for each.
    QCOMPARE(r[0].value("Estado_DataSys"), r[0].value("DataSys"));
    for (const char* c : {"Valor", "Iva", "Valor1", "TaxIva4", "TotalExtracto", "ValReconcilia"})
        QCOMPARE(quantia(r[0].value(QLatin1String(c))), QStringLiteral("0"));
    QCOMPARE(p.valor(QStringLiteral("SELECT UltNumero FROM TabTipoMov WHERE Codigo='SBD'")), QStringLiteral("00000000"));
}

void TstAbertura::bancoRecusado()
{
    Posto p;
    // Without this column the insert is bound to fail, and the engine's text names the column,
    // which is checked below.
    p.destino.executa(QStringLiteral("ALTER TABLE MovBanco DROP COLUMN DataSysNova"));
    Lote lote(p.destino);
    QString erro;
    // A failure the database reports for the row itself comes back as false, with its text in
    // `erro`, and does not rise as an exception.
    QVERIFY(!LancaMovBanco(p.l, p.banco(), &erro));
    QVERIFY2(erro.contains(QStringLiteral("DataSysNova")), qPrintable(erro));
    // The batch goes on: what follows is written and kept.
    p.destino.executa(QStringLiteral("INSERT INTO MovCaixa (Caixa) VALUES ('01')"));
    lote.confirma();
    QCOMPARE(p.registos(QStringLiteral("MovBanco")).size(), 0);
    QCOMPARE(p.registos(QStringLiteral("MovCaixa")).size(), 1);
    QVERIFY(p.op.relatorio.isEmpty());
}

// Another program holds the target for longer than the wait: the bank
// movement is not told as one the database refused (a report line, and the
// next movement waiting as long): the failure rises with its cause.
void TstAbertura::bancoComDestinoPreso()
{
    // Set only while Posto is built, so that its connection gets the short wait. It is removed
    // before the second connection opens, and later tests do not inherit it.
    qputenv("CONVERSOR_ESPERA_BLOQUEIO", "300");
    Posto p;
    qunsetenv("CONVERSOR_ESPERA_BLOQUEIO");
    Ligacao outra;
    outra.abre(p.servidor.servidor(), p.servidor.baseDestino(), QStringLiteral("sa"), QString());
    // SQLite takes the write lock at once with BEGIN IMMEDIATE, not at the first write, so the
    // target is already held when the bank movement is tried.
    outra.executaDirecto(QStringLiteral("BEGIN IMMEDIATE"));
    QString erro;
    std::optional<ErroBD> falha;
    try {
        LancaMovBanco(p.l, p.banco(), &erro);
    } catch (const ErroBD& e) {
        // The exception is copied out so that the lock can be released before any check runs; a
        // failed check would leave the function at once.
        falha = e;
    }
    // Must come before the checks, so that the lock is gone when MovBanco is read below.
    outra.executaDirecto(QStringLiteral("ROLLBACK"));
    QVERIFY2(falha, qPrintable(erro));
    // The cause has to survive the poster, as it is what tells a held database from a refused row.
    QCOMPARE(causaErro(*falha), CausaErro::Bloqueada);
    QCOMPARE(p.registos(QStringLiteral("MovBanco")).size(), 0);
}

// Runs the tests under a core application without a graphical interface, so no display is needed.
QTEST_GUILESS_MAIN(TstAbertura)
#include "tst_abertura.moc"
