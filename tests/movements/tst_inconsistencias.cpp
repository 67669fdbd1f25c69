// The product lines left pending after the other sections, through the
// step-3 dispatcher: each posted by itself as a stock adjustment of its
// supplier or client; a line of neither stays pending on the report.
#include "support_empresa.h"
#include <QtTest>

using namespace conv;
using teste::EmpresaMovimentos;

class TstInconsistencias : public QObject {
    Q_OBJECT
private slots:
    void ajuste_data();
    void ajuste();
    void linhasDeUmDocumento();
    void eliminarDepoisDasSobras_data();
    void eliminarDepoisDasSobras();
    void eliminarLinhaAcertada();
};

namespace {

const QString& kFim = teste::kFimConversao;
const QString kInconsistencias = QStringLiteral("MovProduto_Inconsistencia");

QStringList movimentos(EmpresaMovimentos& e)
{
    return teste::valores(e.destino,
                                       QStringLiteral("SELECT Tipo,AfectaStk,Numero,Data,CliFor,Terceiro,Aplic,Codigo "
                                                      "FROM MovProduto ORDER BY NumRegisto"));
}

// Lines of each product-line row, each with a party, so that the leftover row
// can post them as adjustments when it comes first; the second line is of
// product `codigo`.
void linhasDaSeccao(EmpresaMovimentos& e, const QString& destino, const QString& codigo)
{
    const auto com = [](QVariantMap m, const QVariantMap& mais) {
        m.insert(mais);
        return m;
    };
    const QVariantMap o{{"Codi", "1"}, {"Nome", "Parafuso"}, {"TPro", 1}, {"PUni", 10}, {"IVA", 23},
                        {"Data", "15/03/2025"}};
    if (destino == QStringLiteral("MovProduto")) {
        e.linhas({{{"Num1", "7"}, {"Num2", "GE"}, {"Num3", "9012"}, {"Forn", "5"}, {"Tipo", "D"}, {"Quan", 2}},
                  {{"Num1", "7"}, {"Num2", "GE"}, {"Num3", "9012"}, {"Forn", "5"}, {"Tipo", "D"}, {"Codi", codigo},
                   {"Quan", 3}},
                  {{"Num1", "8"}, {"Num2", "DF"}, {"Num3", "9013"}, {"Clie", "3"}, {"Tipo", "C"}, {"Quan", 1},
                   {"Data", "16/03/2025"}}},
                 o);
    } else if (destino == QStringLiteral("MovProduto_Guias")) {
        teste::poeLinhas(e.passagem, QStringLiteral("VqPr10"), teste::kLayoutVqPr10,
                         {{{"Num1", "123"}, {"Num3", "9005"}, {"Valo", 50}}, {{"Num1", "9"}, {"Num3", "9009"}}},
                         {{"Codi", "3"}, {"Num2", "GR"}, {"Desc", "Guia"}, {"Data", "15/03/2025"}});
        e.linhas({{{"Num1", "123"}, {"Num3", "9005"}, {"Quan", 2}},
                  {{"Num1", "123"}, {"Num3", "9005"}, {"Codi", codigo}, {"Quan", 3}},
                  {{"Num1", "9"}, {"Num3", "9009"}, {"Tipo", "D"}, {"Quan", 1}}},
                 com(o, {{"Clie", "3"}, {"Num2", "GR"}, {"Tipo", "C"}}));
    } else {
        teste::poeLinhas(e.passagem, QStringLiteral("VqPr11"), teste::kLayoutVqPr11,
                         {{{"Num1", "1"}, {"Codi", "3"}}}, {{"Num2", "OB"}, {"Desc", "Obra"}, {"Data", "10/03/2025"}});
        e.linhas({{{"Num1", "1"}, {"Quan", 2}}, {{"Num1", "1"}, {"Codi", codigo}, {"Quan", -1}}},
                 com(o, {{"Clie", "3"}, {"Num2", "OB"}, {"Num3", "9006"}, {"Tipo", "C"}}));
    }
}

// What the stock is made of: each product movement and each product's stock.
QStringList stock(EmpresaMovimentos& e)
{
    return teste::valores(e.destino, QStringLiteral("SELECT Tipo,Numero,Codigo,QuantNormal,AfectaStk,Terceiro "
                                                    "FROM MovProduto ORDER BY Tipo,Numero,Codigo"))
         + teste::valores(e.destino, QStringLiteral("SELECT Codigo,SUM(Sinal*QuantNormal) FROM MovProduto "
                                                    "GROUP BY Codigo ORDER BY Codigo"));
}

} // namespace

void TstInconsistencias::ajuste_data()
{
    QTest::addColumn<QString>("forn");
    QTest::addColumn<QString>("clie");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("movimento");
    QTest::newRow("fornecedor, saída") << "4" << "" << "C" << "AE- E- 00000001 2025-03-15 F 0000000004";
    QTest::newRow("fornecedor, outro tipo") << "4" << "" << "D" << "AE+ E+ 00000001 2025-03-15 F 0000000004";
    QTest::newRow("cliente, entrada") << "" << "3" << "D" << "AS- S- 00000001 2025-03-15 C 0000000003";
    QTest::newRow("cliente, outro tipo") << "" << "3" << "C" << "AS+ S+ 00000001 2025-03-15 C 0000000003";
    QTest::newRow("fornecedor e cliente") << "4" << "3" << "C" << "AS+ S+ 00000001 2025-03-15 C 0000000003";
}

void TstInconsistencias::ajuste()
{
    QFETCH(QString, forn);
    QFETCH(QString, clie);
    QFETCH(QString, tipo);
    QFETCH(QString, movimento);
    EmpresaMovimentos e;
    e.linhas({{{"Forn", forn}, {"Clie", clie}, {"Num1", " 1"}, {"Num2", "FT"}, {"Num3", "9001"}, {"Tipo", tipo},
               {"Codi", "1"}, {"Desc", "Factura"}, {"Data", "15/03/2025"}, {"Quan", 2}, {"IVA", 18}}});
    QCOMPARE(e.corre(kInconsistencias), kFim);
    QCOMPARE(movimentos(e), QStringList{movimento + QStringLiteral(" ST 000000000000001")});
    QCOMPARE(e.pendentes(), QString());
    // The status line shows the number as the line holds it, trimmed.
    QVERIFY(e.op.estados.contains(QStringLiteral("\r\nMovimentos de Produtos -> %1 // 2025-03-15 // 1   [Factura]  ")
                                      .arg(movimento.left(3))));
}

void TstInconsistencias::linhasDeUmDocumento()
{
    EmpresaMovimentos e;
    const QVariantMap o{{"Num1", "9"}, {"Num2", "FR"}, {"Num3", "9021"}, {"Tipo", "D"}, {"Codi", "1"},
                        {"Desc", "Factura de Fornecedor"}, {"Quan", 1}, {"IVA", 18}};
    // Two lines of one document on two dates; lines that are never read (no
    // quantity, no number); a line of neither a supplier nor a client.
    e.linhas({{{"Forn", "4"}, {"Data", "16/03/2025"}},
              {{"Forn", "4"}, {"Data", "15/03/2025"}, {"Codi", "2"}},
              {{"Forn", "4"}, {"Data", "15/03/2025"}, {"Quan", 0}},
              {{"Forn", "4"}, {"Data", "15/03/2025"}, {"Num1", ""}},
              {{"Data", "17/03/2025"}, {"Desc", "Transferência"}}},
             o);
    teste::poeTipoMov(e.destino, {.codigo = "AE+", .descricao = "Acerto de Inconsistencia (E+)", .modulo = "ST",
                                  .stk = "E+", .confPassa = 6});
    QCOMPARE(e.corre(kInconsistencias, 1), kFim);
    QCOMPARE(movimentos(e), (QStringList{"AE+ E+ 00000009 2025-03-15 F 0000000004 ST 000000000000002",
                                         "AE+ E+ 00000009 2025-03-16 F 0000000004 ST 000000000000001"}));
    QCOMPARE(e.op.relatorio, (QStringList{"Tipo Mov. não Encontrado-> Transferência (VqPr03 NumRegisto 5)",
                                          "CliFor   Vazio-> Transferência (VqPr03 NumRegisto 5)"}));
    QCOMPARE(e.pendentes(), QStringLiteral("3,4,5"));
    // The bar counts every pending line.
    QCOMPARE(e.op.maximo, 6.0);
    QCOMPARE(e.destino.valor(QStringLiteral("SELECT UltNumero FROM TabTipoMov WHERE Codigo='AE+'")).toString(),
             QStringLiteral("00000009"));

    // The delete box removes nothing and resets nothing: a second run posts
    // nothing new and reports the line of no party again.
    e.op.relatorio.clear();
    QCOMPARE(e.corre(kInconsistencias, 1), kFim);
    QCOMPARE(movimentos(e).size(), 2);
    QCOMPARE(e.pendentes(), QStringLiteral("3,4,5"));
    QCOMPARE(e.op.relatorio.size(), 2);
    QVERIFY(e.op.estados.filter(QStringLiteral("Eliminando")).isEmpty());
}

void TstInconsistencias::eliminarDepoisDasSobras_data()
{
    QTest::addColumn<QString>("destino");
    QTest::addColumn<QString>("codigo"); // of the second line
    QTest::newRow("directos") << "MovProduto" << "2";
    QTest::newRow("guias") << "MovProduto_Guias" << "2";
    QTest::newRow("obras") << "MovProduto_Obras" << "2";
    // A product the target lacks: its line goes under the substitute product,
    // and so does its adjustment.
    QTest::newRow("directos, produto substituído") << "MovProduto" << "9";
    QTest::newRow("guias, produto substituído") << "MovProduto_Guias" << "9";
}

// The leftover row pressed alone before a product-line row that still has
// those lines to post: the press converts that row first, as the catalogue's
// order has it (one question), so that each line is posted once, by its own
// row, as a pass in catalogue order posts it.
void TstInconsistencias::eliminarDepoisDasSobras()
{
    QFETCH(QString, destino);
    QFETCH(QString, codigo);
    EmpresaMovimentos emOrdem;
    linhasDaSeccao(emOrdem, destino, codigo);
    QCOMPARE(emOrdem.corre(destino), kFim);
    QCOMPARE(emOrdem.corre(kInconsistencias), kFim);
    const QStringList esperado = stock(emOrdem);
    QVERIFY(!esperado.join(u' ').contains(QStringLiteral("AS")) && !esperado.join(u' ').contains(QStringLiteral("AE")));

    EmpresaMovimentos e;
    linhasDaSeccao(e, destino, codigo);
    QCOMPARE(e.corre(kInconsistencias, 0, {Janela::Resposta::Sim}), kFim);
    QCOMPARE(e.op.caixas.size(), 3);
    QVERIFY2(e.op.caixas.at(1).texto.contains(teste::legendas({destino}).value(0)), qPrintable(e.op.caixas.at(1).texto));
    QCOMPARE(stock(e), esperado);
    QCOMPARE(e.pendentes(), QString());
}

// A direct line whose type the target lacked when its row ran to its end
// became a stock adjustment of the leftover row; once the type is there, the
// direct row's delete step takes the adjustment back with the line, and the
// leftover row, which the press converts after it, posts nothing more: the
// line is posted once, as a pass in catalogue order with the type would.
void TstInconsistencias::eliminarLinhaAcertada()
{
    const auto linhas = [](EmpresaMovimentos& e) {
        e.linhas({{{"Num1", "4"}, {"Num2", "TF"}, {"Num3", "9030"}, {"Clie", "3"}, {"Tipo", "D"}, {"Quan", 2}}},
                 {{"Codi", "1"}, {"Nome", "Parafuso"}, {"TPro", 1}, {"PUni", 10}, {"IVA", 23}, {"Data", "15/03/2025"}});
    };
    const auto tipo = [](EmpresaMovimentos& e) {
        teste::poeTipoMov(e.destino, {.chave = "P9030TFD", .codigo = "T01", .descricao = "Transferência", .modulo = "ST",
                                      .stk = "E+"});
    };
    EmpresaMovimentos emOrdem;
    linhas(emOrdem);
    tipo(emOrdem);
    QCOMPARE(emOrdem.corre(QStringList{QStringLiteral("MovProduto"), kInconsistencias}), kFim);
    const QStringList esperado = stock(emOrdem);

    EmpresaMovimentos e;
    linhas(e);
    QCOMPARE(e.corre(QStringList{QStringLiteral("MovProduto"), kInconsistencias}), kFim);
    QVERIFY(stock(e).join(u' ').contains(QStringLiteral("AS-")));
    tipo(e);
    QCOMPARE(e.corre(QStringLiteral("MovProduto"), 1, {Janela::Resposta::Sim}), kFim);
    QVERIFY2(e.op.caixas.at(e.op.caixas.size() - 2).texto.contains(teste::legendas({kInconsistencias}).value(0)),
             qPrintable(e.op.caixas.at(e.op.caixas.size() - 2).texto));
    QCOMPARE(stock(e), esperado);
    QCOMPARE(e.pendentes(), QString());
}

QTEST_GUILESS_MAIN(TstInconsistencias)
#include "tst_inconsistencias.moc"
