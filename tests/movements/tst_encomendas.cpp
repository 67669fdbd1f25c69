// Open supplier orders through the step-3 dispatcher: one header per order
// with its supplier's data, one numbered line per open order line with what is
// still to deliver and the product's prices, missing suppliers and products,
// re-runs and the delete step.
#include "support_seccoes.h"
#include <QtTest>

using namespace conv;
using teste::EmpresaSeccoes;
using teste::kFimConversao;

class TstEncomendas : public QObject {
    Q_OBJECT
private slots:
    void encomendas();
    void substituto();
    void eliminaDuasVezes();
};

namespace {

// A company with one supplier and two products with their purchase data.
struct Empresa : EmpresaSeccoes {
    // The base class names a substitute product. It is cleared here so that a missing product is
    // reported and its line left pending; substituto() sets one again.
    Empresa()
    {
        op.produtoNaoEncontradoTexto.clear();
        destino.executa(QStringLiteral("INSERT INTO Fornece (Codigo,Descricao,Deferencia,Morada,Local,CodPost,Contribuinte) "
                                       "VALUES ('0000000005','Ferragens do Norte','Exmº. Senhor','Rua A, 1','Braga',"
                                       "'4700-001','501234567')"));
        // The three prices end up in PrecoCompra, UPrecoCusto and PrecoMCusto of the order line,
        // in that order.
        teste::poeProduto(destino, QStringLiteral("000000000000001"), {}, 5, 6, 5.5);
        teste::poeProduto(destino, QStringLiteral("000000000000002"), {}, 1.25, 1.5, 1.4);
        // There is no WHERE, so every product already in the table gets this purchase data; the
        // statement must therefore follow the inserts.
        destino.executa(QStringLiteral("UPDATE Produtos SET IvaTabCompra='12',IvaTaxaCompra=23,UnidadeCompra='CX'"));
    }

    void linhas(const QList<QVariantMap>& ls)
    {
        // QSat, the quantity already delivered, has no default: a row that leaves it out is open
        // for its full Quan.
        const QVariantMap o{{"Num3", "9026"}, {"Forn", "5"},        {"Num1", "45"},  {"Codi", "1"},
                            {"Depa", "1"},    {"Nome", "Parafuso"}, {"Data", "12/06/2025"}, {"Quan", 10}};
        teste::poeLinhas(passagem, QStringLiteral("VqPr16"), teste::kLayoutVqPr16, ls, o);
    }
    QStringList cabecalhos()
    {
        return teste::linhas(destino, QStringLiteral("SELECT NumEnc,CodFornece FROM ForMovEnc ORDER BY NumRegisto"));
    }
    QStringList ordens()
    {
        return teste::linhas(
            destino, QStringLiteral("SELECT NumEnc,NumOrdem,CodProduto,Quantidade FROM ForLinEnc ORDER BY NumRegisto"));
    }
};

} // namespace

void TstEncomendas::encomendas()
{
    // Row 1 has 10 ordered and 4 delivered, leaving 6; row 2 leaves its full 5; row 3 has 10 of 10
    // delivered, so nothing is left and it is not converted. Row 4 differs only in its Num3, 9025
    // in place of 9026.
    Empresa e;
    // Two open lines of order 45; one delivered in full; one of another kind;
    // order 46 of a supplier the target lacks, twice; order 47 with a product
    // the target lacks.
    e.linhas({{{"QSat", 4}},
              {{"Codi", "2"}, {"Nome", "Anilha"}, {"Quan", 5}},
              {{"Codi", "2"}, {"QSat", 10}},
              {{"Num3", "9025"}},
              {{"Num1", "46"}, {"Forn", "99"}},
              {{"Num1", "46"}, {"Forn", "99"}, {"Codi", "2"}},
              {{"Num1", "47"}, {"Codi", "9"}, {"Nome", "Prego"}, {"Data", "13/06/2025"}}});
    QCOMPARE(e.corre(QStringLiteral("EncomendasFor")), kFimConversao);

    // Order 46 gets no header because its supplier is missing. Order 47 gets one even though its
    // only line is refused for the product: the supplier decides the header, the product only the
    // line.
    QCOMPARE(e.cabecalhos(), (QStringList{"0000000045|0000000005", "0000000047|0000000005"}));
    QCOMPARE(teste::linhas(
                 e.destino,
                 QStringLiteral("SELECT Descricao,Deferencia,Morada,Local,CodPostal,Contribuinte,DataPedido,DataPrevista,"
                                "Situacao,Armazem,Observa,TipoExpedicao,Utilizador,ConfPassa,TipoEnc,DadosExtra_AC,"
                                "DadosExtra_DataProposta,DadosExtra_NumProposta,DadosExtra_Destino,"
                                "DadosExtra_CondPagamento FROM ForMovEnc WHERE NumEnc='0000000045'")),
             QStringList{"Ferragens do Norte|Exmº. Senhor|Rua A, 1|Braga|4700-001|501234567|2025-06-12|2025-06-12|P|001|||"
                         "00|5||||||"});
    // The lines of an order numbered one after the other, with what is left
    // to deliver.
    QCOMPARE(e.ordens(), (QStringList{"0000000045|000001|000000000000001|6", "0000000045|000002|000000000000002|5"}));
    // NumOrdem alone picks a single row here, since order 45 is the only one with lines. The
    // description is the product's own, not the Nome of the pending row.
    QCOMPARE(teste::linhas(
                 e.destino,
                 QStringLiteral("SELECT NumOrdemCli,NumEncCli,CodCliente,DescricaoCli,CodProFor,Descricao,PrecoVenda,"
                                "PrecoCompra,UPrecoCusto,PrecoMCusto,DescV1,DescC3,IvaTabVenda,IvaTaxaVenda,IvaTabCompra,"
                                "IvaTaxaCompra,TipoMov,DataMov,UnidadeVenda,UnidadeCompra,Fornece,NumRegi,Utilizador,"
                                "ConfPassa,Forcada,PrecoAplic,Vendedor,Ordem_EDI,Armazem,QtyPacks FROM ForLinEnc "
                                "WHERE NumOrdem='000001'")),
             QStringList{"||||000000000000001|Produto 000000000000001|0|5|6|5.5|0|0||0|12|23|P|2025-06-12||CX||0|00|5|0|0|"
                         "|0|001|0"});
    // Newest first, so order 47 leads. The missing supplier is reported once for each line of
    // order 46, not once for the order.
    QCOMPARE(e.op.relatorio,
             (QStringList{"Produto não Encontrado-> 000000000000009 - Prego", "Fornecedor Inexistente 0000000099",
                          "Fornecedor Inexistente 0000000099"}));
    // Only open lines of the order kind are counted.
    QCOMPARE(e.op.maximo, 6.0);
    // The progress line appears for a refused order too, with the number and supplier code
    // unpadded.
    QVERIFY(e.op.estados.contains(QStringLiteral("\r\nEncomenda a Fornecedor -> 12/06/2025 // 46    [99]  ")));
    // Rows 3 and 4 are passed over without a report line; 5, 6 and 7 wait for their supplier or
    // product.
    QCOMPARE(e.pendentes(QStringLiteral("VqPr16")), QStringLiteral("3,4,5,6,7"));

    // A second run adds nothing; once the supplier exists, its order comes
    // with its lines numbered from the first.
    e.op.relatorio.clear();
    QCOMPARE(e.corre(QStringLiteral("EncomendasFor")), kFimConversao);
    QCOMPARE(e.ordens().size(), 2);
    // The same three refusals come up again, because refused rows stay pending and are tried on
    // each run.
    QCOMPARE(e.op.relatorio.size(), 3);
    e.destino.executa(QStringLiteral("INSERT INTO Fornece (Codigo,Descricao) VALUES ('0000000099','Outro')"));
    QCOMPARE(e.corre(QStringLiteral("EncomendasFor")), kFimConversao);
    // mid(2) skips the two lines of order 45. Both new lines have the default quantity of 10, and
    // their numbering starts again at 000001 for this order.
    QCOMPARE(e.ordens().mid(2), (QStringList{"0000000046|000001|000000000000001|10", "0000000046|000002|000000000000002|10"}));
    // Row 7 still waits for its product, although the header of order 47 was written in the first
    // run.
    QCOMPARE(e.pendentes(QStringLiteral("VqPr16")), QStringLiteral("3,4,7"));
}

void TstEncomendas::substituto()
{
    Empresa e;
    // This must be set before the run; product 9 does not exist, so its line falls back on product
    // 2.
    e.op.produtoNaoEncontradoTexto = QStringLiteral("000000000000002");
    e.linhas({{{"Codi", "9"}}});
    QCOMPARE(e.corre(QStringLiteral("EncomendasFor")), kFimConversao);
    // Everything comes from the substitute: its code, its description in place of Parafuso, and
    // its purchase price of 1.25.
    QCOMPARE(teste::linhas(e.destino,
                                    QStringLiteral("SELECT CodProFor,CodProduto,Descricao,PrecoCompra,IvaTabCompra,"
                                                   "UnidadeCompra FROM ForLinEnc")),
             QStringList{"000000000000002|000000000000002|Produto 000000000000002|1.25|12|CX"});
    QVERIFY(e.op.relatorio.isEmpty());
}

void TstEncomendas::eliminaDuasVezes()
{
    Empresa e;
    // Two lines of order 45, one of order 48, and one of order 49 dated 31 June, a day that does
    // not exist. Three lines are therefore written and row 4 stays behind.
    e.linhas({{}, {{"Codi", "2"}}, {{"Num1", "48"}, {"Data", "01/07/2025"}}, {{"Num1", "49"}, {"Data", "31/06/2025"}}});
    QCOMPARE(e.corre(QStringLiteral("EncomendasFor")), kFimConversao);
    const QStringList cabecalhos = e.cabecalhos();
    const QStringList ordens = e.ordens();
    QCOMPARE(ordens.size(), 3);
    // The second delete starts from what the first one wrote, so headers doubled or lines numbered
    // on from the old ones would show up here.
    for (int i = 0; i < 2; ++i) {
        e.op.relatorio.clear();
        QCOMPARE(e.corre(QStringLiteral("EncomendasFor"), 1), kFimConversao);
        QCOMPARE(e.cabecalhos(), cabecalhos);
        QCOMPARE(e.ordens(), ordens);
        QCOMPARE(e.pendentes(QStringLiteral("VqPr16")), QStringLiteral("4"));
        // Row 4 is tried again after each delete and reported once per run, which is why the
        // report is cleared at the top of the loop.
        QCOMPARE(e.op.relatorio, QStringList{"Data Inválida -> VqPr16 NumRegisto 4 Data 31/06/2025"});
    }
    // The states are kept across the runs: the first, plain conversion adds no such line and each
    // delete adds one.
    QCOMPARE(e.op.estados.count(QStringLiteral("\r\nEliminando Registos na Tabela de Encomendas a Fornecedores ...")), 2);
}

QTEST_GUILESS_MAIN(TstEncomendas)
#include "tst_encomendas.moc"
