// Work orders through the step-3 dispatcher: open and closed orders with their
// material lines, a repeated order number, the material lines no order took,
// and the delete step.
#include "support_empresa.h"
#include <QtTest>

using namespace conv;
using teste::EmpresaMovimentos;

class TstObras : public QObject {
    Q_OBJECT
private slots:
    void abertaEEncerrada();
    void repetidaEDataInvalida();
    void eliminaDuasVezes();
    void materialDiversoGuardaOProduto();
    void eliminaGuardaMaterialDeFactura();
};

namespace {

const QString& kFim = teste::kFimConversao;
const QString kObras = QStringLiteral("MovProduto_Obras");
const QString kMsg1 = QStringLiteral(" Substituição da canalização da cozinha e da casa de banho ");

void obras(EmpresaMovimentos& e, const QList<QVariantMap>& ls)
{
    const QVariantMap o{{"Num2", "OB"}, {"Desc", "Obra"}, {"Data", "10/03/2025"}};
    teste::poeLinhas(e.passagem, QStringLiteral("VqPr11"), teste::kLayoutVqPr11, ls, o);
}

void materiais(EmpresaMovimentos& e, const QList<QVariantMap>& ls)
{
    e.linhas(ls, {{"Num2", "OB"}, {"Num3", "9006"}, {"Tipo", "C"}, {"Codi", "1"}, {"Nome", "Parafuso"},
                  {"Desc", "Material para Obra"}, {"TPro", 1}, {"PUni", 5}, {"Quan", 1}, {"IVA", 23},
                  {"Data", "10/03/2025"}});
}

// What the three tables hold, NumRegisto and DataSys aside.
QStringList alvo(EmpresaMovimentos& e)
{
    QStringList r = teste::valores(
        e.destino, QStringLiteral("SELECT NumObra,Cliente,Descricao,DesCliente,DataInicio,DataFim,Observa FROM Obras "
                                  "ORDER BY NumObra"));
    r += teste::valores(
        e.destino, QStringLiteral("SELECT NumObra,Tipo,Numero,Produto,Data,Quantidade,Identifica FROM MovObra "
                                  "ORDER BY Identifica"));
    r += teste::valores(
        e.destino, QStringLiteral("SELECT Tipo,Numero,Codigo,Data,QuantNormal,Terceiro,Identifica FROM MovProduto "
                                  "ORDER BY Identifica"));
    return r;
}

} // namespace

void TstObras::abertaEEncerrada()
{
    EmpresaMovimentos e;
    obras(e, {{{"Num1", "123"}, {"Codi", "7"}, {"Nome", "Cliente Sete"}, {"Msg1", kMsg1}, {"Msg3", "B"}},
              {{"Num1", "124"}, {"Codi", "8"}, {"Nome", "Cliente Oito"}, {"Msg2", "A"}, {"Msg4", " B "},
               {"Status", 9}, {"Data", "11/03/2025"}},
              {{"Num1", "125"}, {"Codi", "9"}, {"Status", 9}, {"Num1F", "77"}, {"Data", "12/03/2025"}}});
    // Lines under the order's number filled to 8 and under its legacy number;
    // those of the invoiced order, one of them a return; a line of no order.
    materiais(e, {{{"Num1", "00000123"}, {"Clie", "7"}, {"PUni", 10}, {"Quan", 10}, {"Desc1", 10}, {"Desc2", 5},
                   {"Depa", "1"}, {"Vend", "0012"}, {"CMed", 4}, {"Data", "10/03/2025"}},
                  {{"Num1", "00000123"}, {"Clie", "7"}, {"Codi", "2"}, {"PUni", 3}, {"Quan", -2}, {"Data", "14/03/2025"}},
                  {{"Num1", "124"}, {"Clie", "8"}, {"Data", "11/03/2025"}},
                  {{"Num1", "125"}, {"Clie", "9"}, {"Codi", "2"}, {"Quan", 3}, {"Data", "12/03/2025"}},
                  {{"Num1", "125"}, {"Clie", "9"}, {"Quan", -1}, {"Data", "13/03/2025"}},
                  {{"Num1", "125"}, {"Num3", "1"}, {"Num2", "TF"}, {"Data", "13/03/2025"}}});
    QCOMPARE(e.corre(kObras), kFim);
    QCOMPARE(e.op.relatorio, QStringList());

    QCOMPARE(teste::valores(e.destino, QStringLiteral("SELECT NumObra,Cliente,Descricao,DesCliente,"
                                                                   "DataInicio,DataFim,DataPrevista,Observa,TipoObra,"
                                                                   "Cambio,ConfPassa FROM Obras ORDER BY NumObra")),
             (QStringList{QStringLiteral("0000000123 0000000007 %1 Cliente Sete 2025-03-10  2025-03-10 %2\r\nB\r\n 00 2 5")
                              .arg(kMsg1.trimmed().left(50), kMsg1.trimmed()),
                          QStringLiteral("0000000124 0000000008 Cliente Oito Cliente Oito 2025-03-11 2025-03-11 "
                                         "2025-03-11 A\r\nB\r\n 00 2 5")}));

    // Each material line its own supplier; value, discounts and VAT on the
    // quantity without its sign.
    QCOMPARE(teste::valores(
                 e.destino, QStringLiteral("SELECT NumObra,Produto,Armazem,Data,Tipo,Numero,Quantidade,Preco,"
                                           "ValorDesc1,ValorDesc2,ValorDesc3,IvaTaxa,IvaTab,ValorIva,Fornecedor,"
                                           "PrecoMCusto,Vendedor,Sinal,Identifica FROM MovObra ORDER BY NumRegisto")),
             (QStringList{"0000000123 000000000000001 001 2025-03-10 SOB 00000123 10 10 10 4.5 0 23 13 19.67 "
                          "0000000005 4 12 1 000001230000000007000000000000001" "1",
                          "0000000123 000000000000002 000 2025-03-14 DOB 00000123 2 3 0 0 0 23 13 1.38  0  -1 "
                          "000001230000000007000000000000002" "2",
                          "0000000124 000000000000001 000 2025-03-11 SOB 00000124 1 5 0 0 0 23 13 1.15 "
                          "0000000005 0  1 000001240000000008000000000000001" "3"}));
    // The stock movements: those of the orders share their line's Identifica;
    // the invoiced order's lines are issues without an order, each on its date.
    QCOMPARE(teste::valores(
                 e.destino, QStringLiteral("SELECT Tipo,Numero,Codigo,Data,QuantNormal,Terceiro,Aplic,CliFor,AfectaStk,"
                                           "Identifica FROM MovProduto ORDER BY NumRegisto")),
             (QStringList{"SOB 00000123 000000000000001 2025-03-10 10 0000000007 ST C S+ "
                          "000001230000000007000000000000001" "1",
                          "DOB 00000123 000000000000002 2025-03-14 2 0000000007 ST C S- "
                          "000001230000000007000000000000002" "2",
                          "SOB 00000124 000000000000001 2025-03-11 1 0000000008 ST C S+ "
                          "000001240000000008000000000000001" "3",
                          "SOB 00000125 000000000000002 2025-03-12 3 0000000009 ST C S+ "
                          "000001250000000009000000000000002" "4",
                          "DOB 00000125 000000000000001 2025-03-13 1 0000000009 ST C S- "
                          "000001250000000009000000000000001" "5"}));
    QCOMPARE(e.pendentes(QStringLiteral("VqPr11")), QStringLiteral("3"));
    QCOMPARE(e.pendentes(), QStringLiteral("6"));
    // The third pass counts the lines the orders left.
    QCOMPARE(e.op.maximo, 3.0);
    QVERIFY(e.op.estados.contains(QStringLiteral("\r\nObras em Aberto -> 10/03/2025 // 123    [Obra]  ")));
    QVERIFY(e.op.estados.contains(QStringLiteral("\r\nObras Encerradas Não Fact. -> 11/03/2025 // 124    [Obra]  ")));
    QVERIFY(e.op.estados.contains(QStringLiteral("\r\nObras (Stocks) -> 12/03/2025 // 125    [Material para Obra]  ")));

    // A second run writes nothing new.
    const QStringList primeira = alvo(e);
    QCOMPARE(e.corre(kObras), kFim);
    QCOMPARE(alvo(e), primeira);
}

void TstObras::repetidaEDataInvalida()
{
    EmpresaMovimentos e;
    // Two orders of one number, and one whose date is not a date.
    obras(e, {{{"Num1", "7"}, {"Codi", "1"}, {"Nome", "Primeira"}},
              {{"Num1", "7"}, {"Codi", "1"}, {"Nome", "Segunda"}, {"Num2", "XY"}, {"Data", "11/03/2025"}},
              {{"Num1", "8"}, {"Codi", "1"}, {"Data", "31/02/2025"}}});
    // A material line whose date is not a date is reported once, by the
    // pass of the lines no order took, and stays pending.
    materiais(e, {{{"Num1", "7"}, {"Clie", "1"}}, {{"Num1", "7"}, {"Clie", "1"}, {"Data", "30/02/2025"}}});
    QCOMPARE(e.corre(kObras), kFim);
    QCOMPARE(e.op.relatorio, (QStringList{"Data Inválida -> VqPr03 NumRegisto 2 Data 30/02/2025",
                                          "Obra Repetida -> 0000000007 // XY",
                                          "Data Inválida -> VqPr11 NumRegisto 3 Data 31/02/2025"}));
    QCOMPARE(teste::valores(e.destino, QStringLiteral("SELECT NumObra,DesCliente FROM Obras")),
             QStringList{"0000000007 Primeira"});
    QCOMPARE(e.pendentes(QStringLiteral("VqPr11")), QStringLiteral("2,3"));
    QCOMPARE(e.pendentes(), QStringLiteral("2"));
    QCOMPARE(teste::valores(e.destino, QStringLiteral("SELECT COUNT(*) FROM MovObra")), QStringList{"1"});

    // The repeated order is reported again on every run; its material lines
    // still under the number: a line that comes later joins the first order.
    materiais(e, {{{"Num1", "7"}, {"Clie", "1"}, {"Codi", "2"}, {"Data", "12/03/2025"}}});
    e.op.relatorio.clear();
    QCOMPARE(e.corre(kObras), kFim);
    QCOMPARE(e.op.relatorio, (QStringList{"Data Inválida -> VqPr03 NumRegisto 2 Data 30/02/2025",
                                          "Obra Repetida -> 0000000007 // XY",
                                          "Data Inválida -> VqPr11 NumRegisto 3 Data 31/02/2025"}));
    QCOMPARE(teste::valores(e.destino, QStringLiteral("SELECT NumObra,Produto FROM MovObra ORDER BY NumRegisto")),
             (QStringList{"0000000007 000000000000001", "0000000007 000000000000002"}));
    QCOMPARE(e.pendentes(), QStringLiteral("2"));
}

void TstObras::eliminaDuasVezes()
{
    EmpresaMovimentos e;
    obras(e, {{{"Num1", "1"}, {"Codi", "1"}}, {{"Num1", "2"}, {"Codi", "2"}, {"Status", 9}, {"Num1F", "5"}}});
    materiais(e, {{{"Num1", "1"}, {"Clie", "1"}}, {{"Num1", "1"}, {"Clie", "1"}, {"Quan", -1}},
                  {{"Num1", "2"}, {"Clie", "2"}}});
    // A direct movement converted earlier: not this section's to delete.
    e.linhas({{{"Num1", "3"}, {"Num2", "TF"}, {"Num3", "1"}, {"Tipo", "01"}, {"Quan", 1}, {"Data", "01/03/2025"}}});
    e.destino.executa(QStringLiteral("INSERT INTO MovProduto (Tipo,Numero,Codigo,CliFor) VALUES ('T01','00000003','000000000000001','')"));
    e.passagem.executa(QStringLiteral("UPDATE VqPr03 SET CONVERTIDO='S' WHERE Num3='1'"));

    QCOMPARE(e.corre(kObras), kFim);
    const QStringList primeira = alvo(e);
    QCOMPARE(primeira.size(), 1 + 2 + 4);
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(e.corre(kObras, 1), kFim);
        QCOMPARE(alvo(e), primeira);
        QCOMPARE(e.pendentes(QStringLiteral("VqPr11")), QStringLiteral("2"));
        QCOMPARE(e.pendentes(), QString());
    }
    QCOMPARE(e.op.estados.count(QStringLiteral("\r\nEliminando Registos na Tabela de Obras ...")), 2);
}

// A material line of a miscellaneous product (TPro above 1) keeps its product
// on the work order: only a product the target lacks goes under the
// substitute there. Its stock movement follows the product-line rule.
void TstObras::materialDiversoGuardaOProduto()
{
    EmpresaMovimentos e;
    obras(e, {{{"Num1", "1"}, {"Codi", "1"}}});
    materiais(e, {{{"Num1", "1"}, {"Clie", "1"}, {"TPro", 2}}, {{"Num1", "1"}, {"Clie", "1"}, {"Codi", "99"}}});
    QCOMPARE(e.corre(kObras), kFim);
    QCOMPARE(teste::valores(e.destino, QStringLiteral("SELECT Produto FROM MovObra ORDER BY NumRegisto")),
             (QStringList{"000000000000001", "S/Codigo"}));
    QCOMPARE(teste::valores(e.destino, QStringLiteral("SELECT Codigo FROM MovProduto ORDER BY NumRegisto")),
             (QStringList{"S/Codigo", "S/Codigo"}));
    QCOMPARE(e.pendentes(), QString());
}

// A material line that a client invoice carries was posted by the client
// section with its document: a row of the invoice's module and a stock
// companion. The delete step of work orders takes neither, nor resets the line.
void TstObras::eliminaGuardaMaterialDeFactura()
{
    EmpresaMovimentos e;
    obras(e, {{{"Num1", "1"}, {"Codi", "1"}}});
    materiais(e, {{{"Num1", "1"}, {"Clie", "1"}}, {{"Num1", "2"}, {"Clie", "1"}, {"Num2", "FT"}}});
    teste::poeLinhas(e.passagem, QStringLiteral("VqCl03"), teste::kLayoutVqCl03,
                     {{{"Codi", "1"}, {"Num1", "2"}, {"Num2", "FT"}, {"Num3", "9006"}, {"Data", "10/03/2025"}}});
    e.passagem.executa(QStringLiteral("UPDATE VqCl03 SET CONVERTIDO='S'"));
    e.passagem.executa(QStringLiteral("UPDATE VqPr03 SET CONVERTIDO='S' WHERE Num1='2'"));
    e.destino.executa(QStringLiteral("INSERT INTO MovProduto (Tipo,Numero,Codigo,QuantNormal,Aplic,CliFor,Terceiro) "
                                     "VALUES ('SOB','00000002','000000000000001',1,'FC','C','0000000001'),"
                                     "('Z01','00000002','000000000000001',1,'ST','C','0000000001')"));
    QCOMPARE(e.corre(kObras), kFim);
    const QStringList primeira = alvo(e);
    QCOMPARE(e.corre(kObras, 1), kFim);
    QCOMPARE(alvo(e), primeira);
    QCOMPARE(teste::valores(e.destino, QStringLiteral("SELECT Tipo,Aplic FROM MovProduto WHERE Numero='00000002' "
                                                      "ORDER BY NumRegisto")),
             (QStringList{"SOB FC", "Z01 ST"}));
    QCOMPARE(e.pendentes(), QString());
}

QTEST_GUILESS_MAIN(TstObras)
#include "tst_obras.moc"
