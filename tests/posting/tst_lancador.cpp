// The product-line poster on SQLite staging and target fixtures: the row it
// writes for each pending line, its amounts and cost prices, the companion and
// history rows, the marks and the number raise.
#include "leitura.h"
#include "movimentos.h"
#include "frame/main.h"
#include "masters/definicoes.h"
#include "posting/linhasproduto.h"
#include "posting/valoreslinha.h"
#include <QSqlRecord>
#include <QtTest>

using namespace conv;
using teste::quantia;

// The posting tests share one path: build a Posto, put pending lines in staging, fill the
// arguments with factura, call LancaLinhasProduto, then read back the target rows, the lines still
// pending and what the operator stub recorded. Only valores skips the database and calls the
// arithmetic directly. The poster also writes into its argument struct, so several tests check
// Numero and Terceiro there after the call.
class TstLancador : public QObject {
    Q_OBJECT
private slots:
    void init();
    // QtTest pairs a slot with the one of the same name plus _data and runs it once per row of
    // that table, so the two must be renamed together.
    void valores_data();
    void valores();
    void custos_data();
    void custos();
    void precosDeEntradasSeguidas_data();
    void precosDeEntradasSeguidas();
    void localizacao_data();
    void localizacao();
    void produtoNaoEncontrado_data();
    void produtoNaoEncontrado();
    void linhaDeObra_data();
    void linhaDeObra();
    void companheiras_data();
    void companheiras();
    void guiaComHistorico();
    void marcasDoDocumento();
    void ordemDasLinhas();
    void numeros_data();
    void numeros();
    void colunasDaLinha();
    void semLinhasPendentes();
    void soUmaLinha();
    void apostrofos();
    void taxaSemCodigo();
    void dataInvalida();
};

namespace {

// A null that still carries the type double. It puts NULL in a numeric column, which lets the cost
// tests tell a missing mean cost from one of 0.
const QVariant kNulo = QVariant(QMetaType(QMetaType::Double));
const QString kCrLf = QStringLiteral("\r\n");

// A company with one product line's worth of fixtures: staging VqPr01 and
// VqPr03, target products, and the poster on both connections.
struct Posto : teste::EmpresaComOperador {
    // Built after the base class, so the operator and both connections already exist when the
    // poster receives them.
    Lancador l{op, passagem, destino};

    Posto()
    {
        // Set here as well as in init, because these settings live outside the fixture and must be
        // in place before the rows below are written and posted.
        definicoesExecucao() = DefinicoesExecucao{10, 10, 15, 2};
        teste::poeLinhas(passagem, QStringLiteral("VqPr01"), teste::kLayoutVqPr01, {});
        teste::poeLinhas(passagem, QStringLiteral("VqPr03"), teste::kLayoutVqPr03, {});
        // Supplier 5 and the prices 5, 6 and 5.5 (last purchase, last cost, mean cost) all differ,
        // so a test can see which one ended up in a row.
        teste::poeProduto(destino, QStringLiteral("000000000000001"), QStringLiteral("0000000005"), 5, 6, 5.5);
        // The product that stands in for missing or sundry ones when the operator's substitute
        // text names it.
        teste::poeProduto(destino, QStringLiteral("S/Codigo"));
        // Only C07 is registered. The companion types Z07 and W07 are left out on purpose:
        // companheiras checks that posting does not create them.
        teste::poeTipoMov(destino, {.chave = "CFA", .codigo = "C07", .descricao = "Factura", .modulo = "FC",
                                    .stk = "S-", .cli = "D+", .iva = 1});
        // A last number of 200 lies between the 150 and the 300 that numeros posts, so one leaves
        // it alone and the other raises it.
        destino.executa(QStringLiteral("UPDATE TabTipoMov SET UltNumero='00000200' WHERE Codigo='C07'"));
    }

    // Pending lines of document 1 of client 7 (the defaults), each with its own values.
    void linhas(const QList<QVariantMap>& ls, const QVariantMap& omissao = {})
    {
        // The line date, 15 March, differs from the document date in factura, 10 March, so a check
        // on Data shows which of the two a row took.
        QVariantMap o{{"Clie", "7"}, {"Num1", "1"}, {"Num2", "FA"}, {"Num3", "1"}, {"Tipo", "01"},
                      {"Codi", "1"}, {"Nome", "Parafuso"}, {"Data", "15/03/2025"}, {"TPro", 1},
                      {"PUni", 10}, {"Quan", 4}, {"IVA", 18}};
        // Values apply in three layers: these defaults, then omissao for the whole call, then the
        // line's own map. A test therefore names only what it changes.
        for (auto it = omissao.begin(); it != omissao.end(); ++it)
            o.insert(it.key(), it.value());
        // Adds to the rows already there and goes on with their numbering: after 150 lines, a line
        // from a second call gets NumRegisto 151.
        teste::poeLinhas(passagem, QStringLiteral("VqPr03"), teste::kLayoutVqPr03, ls, o);
    }

    // The arguments a client invoice of type C07 passes.
    LinhasProduto factura(const QString& aplic = QStringLiteral("FC"), const QString& afectaStk = QStringLiteral("S-"))
    {
        // Num1, Num2, Num3 and CodTerceiro must agree with the line defaults in linhas, since they
        // decide which pending lines belong to the document. A test that changes one side has to
        // change the other, as linhaDeObra does.
        LinhasProduto a;
        a.Tipo = QStringLiteral("C07");
        // Left without padding so that tests can see the poster widen it to 00000001.
        a.Numero = QStringLiteral("1");
        a.Data = QStringLiteral("2025-03-10");
        a.Ano = QStringLiteral("2025");
        a.CliFor = QStringLiteral("C");
        a.Num1 = QStringLiteral("1");
        a.Num2 = QStringLiteral("FA");
        a.Num3 = QStringLiteral("1");
        a.CodTerceiro = QStringLiteral("7");
        a.Aplic = aplic;
        a.AfectaCli = QStringLiteral("D+");
        a.AfectaFor = QStringLiteral("NA");
        a.AfectaStk = afectaStk;
        return a;
    }

    // The product movement rows the poster wrote.
    QList<QSqlRecord> movimentos() { return registos(QStringLiteral("MovProduto")); }
    // The NumRegisto of the pending product lines.
    QStringList pendentes()
    {
        // A line counts as pending while CONVERTIDO is 'N', so an empty list means that every line
        // was marked as posted.
        return teste::linhas(passagem,
                             QStringLiteral("SELECT NumRegisto FROM VqPr03 WHERE CONVERTIDO='N' ORDER BY NumRegisto"));
    }
};

} // namespace

// QtTest calls this before every test row, so settings changed by one row cannot reach the next,
// even in valores, which builds no Posto.
void TstLancador::init()
{
    definicoesExecucao() = DefinicoesExecucao{10, 10, 15, 2};
}

void TstLancador::valores_data()
{
    QTest::addColumn<QStringList>("entrada"); // quantity, price, discounts 1-3, VAT, expenses
    QTest::addColumn<QStringList>("esperado"); // gross, discounts 1-3, total discount, VAT, expenses
    // 3 x 0.375 is 1.125, and the half goes up to 1.13.
    QTest::newRow("bruto arredondado") << QStringList{"3", "0.375", "0", "0", "0", "0", "0"}
                                       << QStringList{"1.13", "0", "0", "0", "0", "0", "0"};
    // Each discount applies to what the one before left: 10% of 100 is 10, of 90 is 9, of 81 is
    // 8.1, 27.1 in total. VAT is taken after the discounts: 23% of 72.9 is 16.767, rounded to
    // 16.77.
    QTest::newRow("descontos em cascata")
        << QStringList{"1", "100", "10", "10", "10", "23", "0"}
        << QStringList{"100", "10", "9", "8.1", "27.1", "16.77", "0"};
    // 15% of 33.33 is 4.9995. The single discount keeps its four decimals while the total is
    // rounded to 5, so the total need not equal the sum of the parts.
    QTest::newRow("total arredondado à parte")
        << QStringList{"1", "33.33", "15", "0", "0", "0", "0"}
        << QStringList{"33.33", "4.9995", "0", "0", "5", "0", "0"};
    // 2.5% of 33.33 is 0.83325 and the result is 0.8332, not 0.8333: the half that rounds the
    // gross value up does not do so here.
    QTest::newRow("despesas com quatro casas")
        << QStringList{"1", "33.33", "0", "0", "0", "0", "2.5"}
        << QStringList{"33.33", "0", "0", "0", "0", "0", "0.8332"};
    // -1.125 becomes -1.13, so a return mirrors the amount of the matching sale.
    QTest::newRow("negativo meio afastado do zero")
        << QStringList{"-1", "1.125", "0", "0", "0", "0", "0"}
        << QStringList{"-1.13", "0", "0", "0", "0", "0", "0"};
}

void TstLancador::valores()
{
    QFETCH(QStringList, entrada);
    QFETCH(QStringList, esperado);
    EntradaValores e{Quantia::deTexto(entrada[0]), Quantia::deTexto(entrada[1]), Quantia::deTexto(entrada[2]),
                     Quantia::deTexto(entrada[3]), Quantia::deTexto(entrada[4]), Quantia::deTexto(entrada[5]),
                     Quantia::deTexto(entrada[6])};
    const ValoresLinha v = calculaValoresLinha(e, 2);
    // Comparing texts makes the check exact. Trailing zeros are dropped, which is why a total of
    // 5.00 is expected as "5".
    QCOMPARE((QStringList{v.ValorIliq.texto(), v.ValDesconto1.texto(), v.ValDesconto2.texto(), v.ValDesconto3.texto(),
                          v.TotalDesconto.texto(), v.ValorIva.texto(), v.ValDespesa.texto()}),
             esperado);
}

void TstLancador::custos_data()
{
    QTest::addColumn<QString>("afectaStk");
    QTest::addColumn<QVariantMap>("linha");
    QTest::addColumn<QString>("custos"); // UPCompra/UPCusto/PMCusto of the row
    QTest::addColumn<QString>("produto"); // the product's three prices afterwards
    // The cost of 9.75 comes from a gross of 40, less 5% discount (2), plus expenses of 2.5% of
    // the gross (1): 39 over 4 units.
    const QVariantMap entrada{{"PUni", 10}, {"Quan", 4}, {"Desc1", 5}, {"Desp", 2.5}};
    QVariantMap nulo = entrada;
    nulo.insert("CMed", kNulo);
    QTest::newRow("entrada sem custo médio") << "E+" << nulo << "10/9.75/9.75" << "10/9.75/9.75";
    QVariantMap com8 = entrada;
    com8.insert("CMed", 8);
    // A mean cost on the line is used as it is and replaces only the third price; the last cost is
    // still the computed 9.75.
    QTest::newRow("entrada com custo médio") << "E+" << com8 << "10/9.75/8" << "10/9.75/8";
    QVariantMap com0 = entrada;
    com0.insert("CMed", 0);
    // A mean cost of 0 counts as missing, just like NULL, so the computed cost takes its place. E-
    // prices the product in the same way as E+.
    QTest::newRow("entrada com custo médio 0") << "E-" << com0 << "10/9.75/9.75" << "10/9.75/9.75";
    // With no units to divide by, the purchase price serves for all three and the expenses do not
    // enter the cost.
    QTest::newRow("entrada sem quantidade") << "E+" << QVariantMap{{"PUni", 10}, {"Quan", 0}, {"Desp", 2.5}}
                                          << "10/10/10" << "10/10/10";
    // Without a mean cost of its own, an outgoing line copies the product's three prices.
    QTest::newRow("saída com os preços do produto") << "S-" << QVariantMap{{"CMed", 0}} << "5/6/5.5" << "5/6/5.5";
    // A mean cost of 7 on an outgoing line fills all three columns of the row, but only entries
    // change the product, which keeps 5/6/5.5.
    QTest::newRow("saída com custo médio") << "S+" << QVariantMap{{"CMed", 7}} << "7/7/7" << "5/6/5.5";
    // A line that does not touch stock gets NULL costs, even with a mean cost of 7 in staging.
    QTest::newRow("sem efeito") << "NA" << QVariantMap{{"CMed", 7}} << "Null/Null/Null" << "5/6/5.5";
}

void TstLancador::custos()
{
    QFETCH(QString, afectaStk);
    QFETCH(QVariantMap, linha);
    QFETCH(QString, custos);
    QFETCH(QString, produto);
    Posto p;
    p.linhas({linha});
    // The ST application writes no companion row, so one line gives exactly one movement.
    LinhasProduto a = p.factura(QStringLiteral("ST"), afectaStk);
    LancaLinhasProduto(p.l, a);
    const QList<QSqlRecord> r = p.movimentos();
    // QCOMPARE leaves the test when it fails, so this size check also protects the r[0] accesses
    // below it.
    QCOMPARE(r.size(), 1);
    QCOMPARE(quantia(r[0].value("UPCompra")) + u'/' + quantia(r[0].value("UPCusto")) + u'/'
                 + quantia(r[0].value("PMCusto")),
             custos);
    const QSqlRecord pr =
        p.registos(QStringLiteral("Produtos"), QStringLiteral("WHERE Codigo='000000000000001'")).value(0);
    QCOMPARE(quantia(pr.value("UltPrecoCompra")) + u'/' + quantia(pr.value("UltPrecoCusto")) + u'/'
                 + quantia(pr.value("PrecoMedioCusto")),
             produto);
}

void TstLancador::precosDeEntradasSeguidas_data()
{
    QTest::addColumn<QVariantList>("linhas"); // the entries, in order
    QTest::addColumn<QString>("produto");     // the product's three prices afterwards
    // Its prices were 10 once already this run: it ends priced at the last
    // purchase all the same.
    QTest::newRow("10, 12 e 10 outra vez")
        << QVariantList{QVariantMap{{"PUni", 10}}, QVariantMap{{"PUni", 12}}, QVariantMap{{"PUni", 10}}} << "10/10/10";
    // The same purchase price, another cost: the cost prices follow.
    QTest::newRow("10, e 10 com desconto de 50%")
        << QVariantList{QVariantMap{{"PUni", 10}}, QVariantMap{{"PUni", 10}, {"Desc1", 50}}} << "10/5/5";
}

// All the entries go through a single call, so anything the poster remembers about a product
// between lines is put to the test. The 50% case gives 40 less 20 over 4 units, a cost of 5.
void TstLancador::precosDeEntradasSeguidas()
{
    QFETCH(QVariantList, linhas);
    QFETCH(QString, produto);
    Posto p;
    QList<QVariantMap> ls;
    for (const QVariant& l : linhas)
        ls << l.toMap();
    // With no mean cost on the lines, the mean price follows the computed cost of the last entry.
    p.linhas(ls, {{"CMed", kNulo}});
    LinhasProduto a = p.factura(QStringLiteral("ST"), QStringLiteral("E+"));
    LancaLinhasProduto(p.l, a);
    QCOMPARE(p.movimentos().size(), ls.size());
    const QSqlRecord pr =
        p.registos(QStringLiteral("Produtos"), QStringLiteral("WHERE Codigo='000000000000001'")).value(0);
    QCOMPARE(quantia(pr.value("UltPrecoCompra")) + u'/' + quantia(pr.value("UltPrecoCusto")) + u'/'
                 + quantia(pr.value("PrecoMedioCusto")),
             produto);
}

void TstLancador::localizacao_data()
{
    QTest::addColumn<int>("opcao");
    QTest::addColumn<QString>("loca2");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("sem efeito") << 0 << "PRAT1" << "0";
    QTest::newRow("coluna escolhida") << 2 << " A1 " << "A1";
    // The text is cut to five characters.
    QTest::newRow("sete letras") << 2 << "ABCDEFG" << "ABCDE";
    // The cut comes before the final trim: the first five characters are "AB   ", which leaves
    // "AB". XYZ is lost and not moved up.
    QTest::newRow("duas letras e brancos") << 2 << "AB   XYZ" << "AB";
    QTest::newRow("em branco") << 2 << "" << "0";
    // Option 1 reads Loca1, which the test leaves blank, so the filled Loca2 is ignored and the
    // result is "0".
    QTest::newRow("outra coluna") << 1 << "PRAT1" << "0";
}

void TstLancador::localizacao()
{
    QFETCH(int, opcao);
    QFETCH(QString, loca2);
    QFETCH(QString, esperado);
    Posto p;
    teste::poeLinhas(p.passagem, QStringLiteral("VqPr01"), teste::kLayoutVqPr01,
                     {{{"Codi", "1"}, {"Loca1", ""}, {"Loca2", loca2}}});
    p.linhas({{}, {{"Codi", "2"}}});
    p.op.opcaoLocalizacaoValor = opcao;
    // With no substitute, the second line keeps its unknown code 2 and is still posted, which the
    // location check on r[1] needs.
    p.op.produtoNaoEncontradoTexto.clear();
    LinhasProduto a = p.factura(QStringLiteral("ST"));
    LancaLinhasProduto(p.l, a);
    const QList<QSqlRecord> r = p.movimentos();
    QCOMPARE(r.size(), 2);
    QCOMPARE(r[0].value("Localizacao").toString(), esperado);
    // A product that VqPr01 lacks has no location.
    QCOMPARE(r[1].value("Localizacao").toString(), QStringLiteral("0"));
}

void TstLancador::produtoNaoEncontrado_data()
{
    QTest::addColumn<QString>("codi");
    QTest::addColumn<int>("tPro");
    QTest::addColumn<QString>("substituto");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("relatorio");
    // A missing product does not stop the line: it is posted under its own padded code and
    // reported to the operator.
    QTest::newRow("sem substituto") << "99" << 1 << "" << "000000000000099"
                                    << "Produto não Encontrado-> 000000000000099 - Parafuso";
    QTest::newRow("com substituto") << "99" << 1 << "S/Codigo" << "S/Codigo" << "";
    // TPro above 1 marks a sundry product, which takes the substitute even though product 1
    // exists. The name matches in spite of its case and trailing blank, and the row gets the code
    // as the product table spells it.
    QTest::newRow("diverso com substituto") << "1" << 2 << "s/codigo " << "S/Codigo" << "";
    QTest::newRow("diverso sem substituto") << "1" << 2 << "" << "000000000000001" << "";
    // A substitute that is not in the product table counts as none: the line keeps its code and
    // the report entry is written.
    QTest::newRow("substituto inexistente") << "99" << 1 << "XPTO" << "000000000000099"
                                            << "Produto não Encontrado-> 000000000000099 - Parafuso";
}

void TstLancador::produtoNaoEncontrado()
{
    QFETCH(QString, codi);
    QFETCH(int, tPro);
    QFETCH(QString, substituto);
    QFETCH(QString, codigo);
    QFETCH(QString, relatorio);
    Posto p;
    p.op.produtoNaoEncontradoTexto = substituto;
    p.linhas({{{"Codi", codi}, {"TPro", tPro}}});
    LinhasProduto a = p.factura(QStringLiteral("ST"));
    LancaLinhasProduto(p.l, a);
    const QList<QSqlRecord> r = p.movimentos();
    QCOMPARE(r.size(), 1);
    QCOMPARE(r[0].value("Codigo").toString(), codigo);
    QCOMPARE(r[0].value("ProdDiversos").toString(), tPro > 1 ? QStringLiteral("S") : QStringLiteral("N"));
    QCOMPARE(p.op.relatorio, relatorio.isEmpty() ? QStringList() : QStringList{relatorio});
    // Reported lines are marked as converted too, so a later run will not post them again.
    QVERIFY(p.pendentes().isEmpty());
}

void TstLancador::linhaDeObra_data()
{
    QTest::addColumn<int>("quan");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("afectaStk");
    QTest::addColumn<int>("sinal");
    // A negative quantity turns the type into DOB and the stock effect into S-, although the
    // document passes S+. The row stores the quantity as 3 and leaves the direction to Sinal.
    QTest::newRow("devolução") << -3 << "DOB" << "S-" << -1;
    // Zero falls on the outgoing side, with SOB and a positive sign.
    QTest::newRow("quantidade zero") << 0 << "SOB" << "S+" << 1;
    QTest::newRow("saída") << 2 << "SOB" << "S+" << 1;
}

void TstLancador::linhaDeObra()
{
    QFETCH(int, quan);
    QFETCH(QString, tipo);
    QFETCH(QString, afectaStk);
    QFETCH(int, sinal);
    Posto p;
    // The number, third party and Num3 set here are repeated in the arguments below; otherwise the
    // line would not belong to the document and nothing would be posted.
    p.linhas({{{"Num3", "9006"}, {"Quan", quan}, {"Clie", "5"}, {"Num1", "12"}, {"Codi", "123"}}});
    teste::poeProduto(p.destino, QStringLiteral("000000000000123"));
    LinhasProduto a = p.factura(QStringLiteral("ST"), QStringLiteral("S+"));
    a.Num1 = QStringLiteral("12");
    a.Num3 = QStringLiteral("9006");
    a.Numero = QStringLiteral("12");
    a.CodTerceiro = QStringLiteral("5");
    LancaLinhasProduto(p.l, a);
    const QList<QSqlRecord> r = p.movimentos();
    QCOMPARE(r.size(), 1);
    QCOMPARE(r[0].value("Tipo").toString(), tipo);
    QCOMPARE(r[0].value("AfectaStk").toString(), afectaStk);
    QCOMPARE(r[0].value("Sinal").toInt(), sinal);
    QCOMPARE(quantia(r[0].value("QuantNormal")), QString::number(std::abs(quan)));
    // Dated by the line, whatever the document says.
    QCOMPARE(r[0].value("Data").toString().left(10), QStringLiteral("2025-03-15"));
    QCOMPARE(r[0].value("Ano").toString(), QStringLiteral("2025"));
    // The identifier joins the number in 8 characters (00000012), the third party in 10
    // (0000000005) and the product in 15, followed by a 1. That is 34 characters, against 38 in
    // the rows of ordinary documents.
    QCOMPARE(r[0].value("Identifica").toString(), QStringLiteral("000000120000000005000000000000123") + QStringLiteral("1"));
    // The number still goes to the document's type.
    QCOMPARE(a.Numero, QStringLiteral("00000012"));
}

void TstLancador::companheiras_data()
{
    QTest::addColumn<QString>("aplic");
    QTest::addColumn<QString>("tipoCompanheira"); // empty: no companion
    // The companion's type keeps the digits of C07 and changes its letter: Z for client invoicing,
    // W for supplier invoicing.
    QTest::newRow("facturação de clientes") << "FC" << "Z07";
    QTest::newRow("facturação de fornecedores") << "FF" << "W07";
    QTest::newRow("stock") << "ST" << "";
    QTest::newRow("conta corrente") << "CL" << "";
    // The application is compared with its case, so "fc" is not taken for client invoicing.
    QTest::newRow("minúsculas") << "fc" << "";
}

void TstLancador::companheiras()
{
    QFETCH(QString, aplic);
    QFETCH(QString, tipoCompanheira);
    Posto p;
    // The second line is dated apart from the document and has a price of its own.
    p.linhas({{}, {{"Data", "20/03/2025"}, {"PUni", 2}, {"TPro", 2}}});
    // Without this the second line, sundry because of its TPro of 2, could be posted under a
    // substitute product.
    p.op.produtoNaoEncontradoTexto.clear();
    LinhasProduto a = p.factura(aplic, QStringLiteral("S+"));
    LancaLinhasProduto(p.l, a);
    const QList<QSqlRecord> r = p.movimentos();
    if (tipoCompanheira.isEmpty()) {
        QCOMPARE(r.size(), 2);
        for (const QSqlRecord& x : r)
            QCOMPARE(x.value("Tipo").toString(), QStringLiteral("C07"));
        return;
    }
    QCOMPARE(r.size(), 4);
    // Rows come in pairs, the main one at 2i and its companion at 2i + 1, so the order of writing
    // is checked along with the contents.
    for (int i = 0; i < 2; ++i) {
        const QSqlRecord& m = r[2 * i];
        const QSqlRecord& c = r[2 * i + 1];
        QCOMPARE(m.value("Tipo").toString(), QStringLiteral("C07"));
        QCOMPARE(m.value("Aplic").toString(), aplic);
        QCOMPARE(m.value("Data").toString().left(10), QStringLiteral("2025-03-10"));
        QCOMPARE(c.value("Tipo").toString(), tipoCompanheira);
        QCOMPARE(c.value("Aplic").toString(), QStringLiteral("ST"));
        // The companion carries only the stock effect; its effects on client and supplier accounts
        // are switched off, which keeps the amount from counting twice there.
        QCOMPARE(c.value("AfectaCli").toString(), QStringLiteral("NA"));
        QCOMPARE(c.value("AfectaFor").toString(), QStringLiteral("NA"));
        QCOMPARE(c.value("AfectaStk").toString(), QStringLiteral("S+"));
        QCOMPARE(c.value("Sinal").toInt(), 1);
        QCOMPARE(c.value("Numero").toString(), QStringLiteral("00000001"));
        QCOMPARE(c.value("ProdDiversos").toString(), QString());
        QVERIFY(c.value("Identifica").toString() != m.value("Identifica").toString());
        QCOMPARE(c.value("Identifica").toString().size(), 38);
        // Same values as the main row, dated by the line.
        for (const char* col : {"Codigo", "QuantNormal", "Preco", "ValorIliq", "ValorIva", "UPCusto", "PMCusto",
                                "Terceiro", "CliFor", "Armazem", "IvaTabela"})
            QCOMPARE(c.value(col), m.value(col));
    }
    QCOMPARE(r[1].value("Data").toString().left(10), QStringLiteral("2025-03-15"));
    QCOMPARE(r[3].value("Data").toString().left(10), QStringLiteral("2025-03-20"));
    // The sundry mark stays on the main row; the companion of this same line has it empty.
    QCOMPARE(r[2].value("ProdDiversos").toString(), QStringLiteral("S"));
    // Companion types are neither created nor numbered.
    QCOMPARE(p.destino.valor(QStringLiteral("SELECT COUNT(*) FROM TabTipoMov WHERE Codigo=?"), {tipoCompanheira}).toInt(), 0);
}

void TstLancador::guiaComHistorico()
{
    Posto p;
    p.linhas({{}, {{"Quan", 2}}});
    // FC would normally bring a companion row. The delivery-note flag and type set next replace it
    // with a row in HistoricoGuias.
    LinhasProduto a = p.factura(QStringLiteral("FC"), QStringLiteral("S+"));
    a.Tipo = QStringLiteral("GR+");
    a.EGuia = true;
    LancaLinhasProduto(p.l, a);
    const QList<QSqlRecord> m = p.movimentos();
    const QList<QSqlRecord> h = p.registos(QStringLiteral("HistoricoGuias"));
    QCOMPARE(m.size(), 2); // no companion for a delivery note
    QCOMPARE(h.size(), 2);
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(m[i].value("QtyBase"), m[i].value("QuantNormal"));
        // Goes through the columns of the movement itself, so a column added to it later must also
        // reach the history. NumRegisto is left out because it numbers the rows of each table.
        for (int c = 0; c < m[i].count(); ++c) {
            const QString nome = m[i].fieldName(c);
            if (nome != QStringLiteral("NumRegisto"))
                QCOMPARE(h[i].value(nome), m[i].value(nome));
        }
    }
}

void TstLancador::marcasDoDocumento()
{
    // A document of more lines than one statement marks: every line of it is
    // marked, and only those.
    Posto p;
    p.linhas(QList<QVariantMap>(150, QVariantMap{}));
    p.linhas({{}}, {{"Num1", "2"}});
    LinhasProduto a = p.factura();
    LancaLinhasProduto(p.l, a);
    // 150 lines, each with a main row and a companion.
    QCOMPARE(p.movimentos().size(), 300);
    // The line of document 2 was added last, as number 151, and must stay pending.
    QCOMPARE(p.pendentes(), QStringList{QStringLiteral("151")});
}

void TstLancador::ordemDasLinhas()
{
    // A document's rows go in together, several to a statement: a line whose
    // product is missing has no cost columns, so its rows go by a statement of
    // their own. The target still gets every row once, in the lines' order,
    // each followed by its companion.
    Posto p;
    p.op.produtoNaoEncontradoTexto = QString();
    QList<QVariantMap> ls;
    for (int i = 1; i <= 21; ++i)
        ls << QVariantMap{{"Codi", i == 18 ? "999" : "1"}, {"Quan", i}};
    p.linhas(ls);
    LinhasProduto a = p.factura();
    LancaLinhasProduto(p.l, a);
    const QList<QSqlRecord> r = p.movimentos();
    QCOMPARE(r.size(), 42);
    for (int i = 0; i < 42; ++i) {
        const QString onde = QStringLiteral("linha %1").arg(i);
        QVERIFY2(quantia(r[i].value("QuantNormal")) == quantia(i / 2 + 1), qPrintable(onde));
        QVERIFY2(r[i].value("Tipo").toString() == (i % 2 ? QStringLiteral("Z07") : QStringLiteral("C07")),
                 qPrintable(onde));
        QVERIFY2(r[i].value("Codigo").toString().endsWith(i / 2 + 1 == 18 ? QStringLiteral("999") : QStringLiteral("001")),
                 qPrintable(onde));
    }
    QVERIFY(p.pendentes().isEmpty());
}

void TstLancador::numeros_data()
{
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QString>("escrito");
    QTest::addColumn<QString>("ultNumero");
    QTest::newRow("menor") << "150" << "00000150" << "00000200";
    QTest::newRow("maior") << "300" << "00000300" << "00000300";
    // A number longer than eight digits is written whole and does not raise the last number,
    // although it is greater than 200.
    QTest::newRow("nove algarismos") << "123456789" << "123456789" << "00000200";
    QTest::newRow("sem número") << "S/Número" << "S/Número" << "00000200";
    // A number with letters is kept as it came, with no padding, and leaves the last number alone.
    QTest::newRow("letras") << "0000A123" << "0000A123" << "00000200";
}

void TstLancador::numeros()
{
    QFETCH(QString, numero);
    QFETCH(QString, escrito);
    QFETCH(QString, ultNumero);
    Posto p;
    p.linhas({{}});
    LinhasProduto a = p.factura(QStringLiteral("CL"));
    a.Numero = numero;
    LancaLinhasProduto(p.l, a);
    // The caller gets back the same text that the row and any later use of the struct will carry.
    QCOMPARE(a.Numero, escrito);
    QCOMPARE(p.movimentos().value(0).value("Numero").toString(), escrito);
    QCOMPARE(p.destino.valor(QStringLiteral("SELECT UltNumero FROM TabTipoMov WHERE Codigo='C07'")).toString(), ultNumero);
}

void TstLancador::colunasDaLinha()
{
    Posto p;
    // Each value needs some treatment: the name is cut to 50 characters, the seller keeps its last
    // two digits, the warehouse is padded to three and the unit loses its blanks.
    p.linhas({{{"Nome", QString(60, u'x')}, {"Vend", "123"}, {"Depa", "2"}, {"UniD", " KG "}, {"Desp", 2.5},
               {"Desc2", 10}}});
    const QString estado = QStringLiteral("\r\nMovimentos de Clientes -> C07");
    p.op.status(estado);
    LinhasProduto a = p.factura(QStringLiteral("FC"), QStringLiteral("S-"));
    LancaLinhasProduto(p.l, a);
    const QSqlRecord r = p.movimentos().value(0);
    QCOMPARE(r.value("Descricao").toString(), QString(50, u'x'));
    QCOMPARE(r.value("Vendedor").toString(), QStringLiteral("23"));
    QCOMPARE(r.value("Armazem").toString(), QStringLiteral("002"));
    QCOMPARE(r.value("Unidade").toString(), QStringLiteral("KG"));
    QCOMPARE(r.value("Terceiro").toString(), QStringLiteral("0000000007"));
    QCOMPARE(a.Terceiro, QStringLiteral("0000000007"));
    QCOMPARE(r.value("CliFor").toString(), QStringLiteral("C"));
    QCOMPARE(r.value("Fornece").toString(), QStringLiteral("0000000005"));
    QCOMPARE(r.value("IvaTabela").toString(), QStringLiteral("04"));
    // The 10% discount on this line does not lower PrecoAplicado.
    QCOMPARE(r.value("PrecoAplicado"), r.value("Preco"));
    QCOMPARE(r.value("ConfPassa").toInt(), 5);
    QCOMPARE(r.value("Integrou").toString(), QStringLiteral("N"));
    QCOMPARE(r.value("Fechado").toString(), QStringLiteral("S"));
    QCOMPARE(r.value("Identifica").toString().size(), 38);
    // The value changes from run to run, so only its presence is checked.
    QVERIFY(!r.value("DataSys").isNull());
    // The gross is 4 x 10 = 40: expenses of 2.5% give 1 and the second discount of 10% gives 4,
    // since the first is not set.
    QCOMPARE(quantia(r.value("ValDespesa")), QStringLiteral("1"));
    QCOMPARE(quantia(r.value("ValDesconto2")), QStringLiteral("4"));
    // The status line gains the product of the line.
    QCOMPARE(p.op.statusTexto(), estado + QStringLiteral("\r\n000000000000001"));
}

void TstLancador::semLinhasPendentes()
{
    Posto p;
    LinhasProduto a = p.factura();
    a.Numero = QStringLiteral("123");
    LancaLinhasProduto(p.l, a);
    // With nothing to post, the number is not even padded, the third party stays empty and no
    // status is shown. Callers cannot count on either field being filled in after such a call.
    QCOMPARE(a.Numero, QStringLiteral("123"));
    QCOMPARE(a.Terceiro, QString());
    QVERIFY(p.movimentos().isEmpty());
    QVERIFY(p.op.estados.isEmpty());
}

void TstLancador::soUmaLinha()
{
    Posto p;
    p.linhas({{}, {}, {}});
    LinhasProduto a = p.factura(QStringLiteral("ST"));
    a.SoUmaLinha = true;
    LancaLinhasProduto(p.l, a);
    QCOMPARE(p.movimentos().size(), 1);
    // The single line taken is the first pending one.
    QCOMPARE(p.pendentes(), (QStringList{"2", "3"}));
    a.SoUmaLinha = false;
    a.NumRegistoLinha = 3;
    LancaLinhasProduto(p.l, a);
    QCOMPARE(p.pendentes(), QStringList{"2"});
}

void TstLancador::apostrofos()
{
    Posto p;
    // The target code holds an acute accent where staging has an apostrophe. The poster swaps the
    // character before it looks the product up, and the empty report at the end shows that it was
    // found.
    teste::poeProduto(p.destino, QStringLiteral("000000000000A\u00B4B"));
    p.linhas({{{"Codi", "A'B"}, {"Clie", "O'C"}}});
    LinhasProduto a = p.factura(QStringLiteral("ST"));
    // The argument keeps the apostrophe, as the staging line does; the swap shows only in what is
    // written to the target.
    a.CodTerceiro = QStringLiteral("O'C");
    LancaLinhasProduto(p.l, a);
    const QSqlRecord r = p.movimentos().value(0);
    QCOMPARE(r.value("Codigo").toString(), QStringLiteral("000000000000A\u00B4B"));
    QCOMPARE(r.value("Terceiro").toString(), QStringLiteral("0000000O\u00B4C"));
    QVERIFY(p.op.relatorio.isEmpty());
}

void TstLancador::taxaSemCodigo()
{
    Posto p;
    p.linhas({{{"IVA", 7}}});
    // Asked for the main row and again for its companion: one answer finds a
    // purchase rate, the other gives up.
    p.op.textos = {QStringLiteral("23"), std::nullopt};
    // A supplier invoice writes a companion, which is what brings the second question.
    LinhasProduto a = p.factura(QStringLiteral("FF"), QStringLiteral("E+"));
    LancaLinhasProduto(p.l, a);
    QCOMPARE(p.op.perguntas.size(), 2);
    QCOMPARE(p.op.perguntas[0].prompt, QStringLiteral("Indique a Taxa de Iva"));
    QCOMPARE(p.op.perguntas[0].titulo, QStringLiteral("Iva Inexistente. Taxa 7"));
    const QList<QSqlRecord> r = p.movimentos();
    QCOMPARE(r.size(), 2);
    QCOMPARE(r[0].value("IvaTabela").toString(), QStringLiteral("12"));
    // Giving up on the question does not stop the posting: the row is written with an empty table
    // code.
    QCOMPARE(r[1].value("IvaTabela").toString(), QString());
    // The typed rate chooses the table only.
    QCOMPARE(quantia(r[0].value("IvaTaxa")), QStringLiteral("7"));
}

void TstLancador::dataInvalida()
{
    Posto p;
    // 30 February has the right form but is no real date. The line is reported and stays pending,
    // so it can be posted after correction, while the valid line after it goes through.
    p.linhas({{{"Data", "30/02/2025"}}, {}});
    LinhasProduto a = p.factura(QStringLiteral("FC"));
    LancaLinhasProduto(p.l, a);
    QCOMPARE(p.op.relatorio, QStringList{QStringLiteral("Data Inválida -> VqPr03 NumRegisto 1 Data 30/02/2025")});
    QCOMPARE(p.pendentes(), QStringList{"1"});
    QCOMPARE(p.movimentos().size(), 2); // the other line and its companion
}

// Runs the tests on a QCoreApplication, so they need no display.
QTEST_GUILESS_MAIN(TstLancador)
#include "tst_lancador.moc"
