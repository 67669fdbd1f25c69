// The demo company through steps 2 and 3 (the master rows), as an operator
// runs it: every master table arrives, and the planted inconsistencies are on
// the report.
#include "demo.h"
#include "leitura.h"
#include "linhasproduto.h"
#include "operador.h"
#include "frame/ligacao.h"
#include "app/ligacoes.h"
#include "postconversion/passo5.h"
#include "masters/passo3.h"
#include "staging/ficheirosdbf.h"
#include "staging/passo2.h"
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace conv;

class TstDemoConversao : public QObject {
    Q_OBJECT
private slots:
    void passos2e3();
    void passo5();
};

void TstDemoConversao::passos2e3()
{
    QTemporaryDir dir;
    const QString demo = teste::criaDemo(QStringLiteral(DEMO_EXE), dir.path(), 30, 40, 400, 60000);
    QVERIFY2(demo.isEmpty(), qPrintable(demo));
    teste::Operador op;
    teste::usaDemo(op, dir.path());
    txtCaminho_Change(op);
    QCOMPARE(op.ficheirosLinhas(), 35);
    op.respostas = {Janela::Resposta::Sim};
    cmdConverterDBF_SQL_Click(op);
    QVERIFY2(op.caixas.last().texto.startsWith(QStringLiteral("Fim de Conversão de DBF para SQL")), qPrintable(op.caixas.last().texto));
    // The movement with 30 February is counted, not lost.
    QVERIFY2(op.caixas.last().texto.contains(QStringLiteral("VQBC03.DATA: 1")), qPrintable(op.caixas.last().texto));

    op.usaCatalogo();
    for (int i = 0; i < 15; ++i)
        op.catalogo[i].marcada = true;
    op.respostas = {Janela::Resposta::Sim};
    cmdConverteTabela_Click(op, conversoresPasso3());
    QCOMPARE(op.caixas.last().texto, QStringLiteral("Fim da Conversão das Tabelas Seleccionadas."));
    const QString relatorio = op.relatorioTexto();
    QVERIFY2(relatorio.contains(QStringLiteral("Cliente Repetido -> 0000000002")), qPrintable(relatorio));
    QVERIFY2(relatorio.contains(QStringLiteral("Produto sem Taxa de IVA")), qPrintable(relatorio));

    Ligacao destino;
    destino.abre(op.servidorTexto, QStringLiteral("Demo"), QStringLiteral("sa"), QString());
    auto conta = [&](const char* tabela) {
        return destino.valor(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(tabela)).toInt();
    };
    QCOMPARE(conta("Clientes"), 30);
    QCOMPARE(conta("Produtos"), 41); // and the substitute product the demo's target holds
    for (const char* t : {"PagaComo", "TabDescontosTabelados", "TabVendedor", "Armazens", "Bancos", "ContaBan", "Caixas",
                          "TabFamCli", "Fornece", "TabGrupoPro", "TabFamPro", "TabUnidades"})
        QVERIFY2(conta(t) > 0, t);
    // Movement types of every legacy movement file, beside the ten seeds.
    QVERIFY(destino.valor(QStringLiteral("SELECT COUNT(*) FROM TabTipoMov WHERE ConfPassa=5")).toInt() > 10);
    QCOMPARE(destino.valor(QStringLiteral("SELECT COUNT(*) FROM TabTipoMov WHERE ConfPassa=6")).toInt(), 10);
    // Every product's group and family exist.
    QCOMPARE(destino.valor(QStringLiteral("SELECT COUNT(*) FROM Produtos WHERE ConfPassa=5 AND Grupo NOT IN (SELECT Codigo FROM TabGrupoPro)")).toInt(), 0);

    // The client, supplier and other-creditor documents with the substitute
    // box cleared: every document arrives with its lines, and the client and
    // product the demo lacks are on the report.
    Ligacao passagem;
    passagem.abre(op.servidorTexto, QStringLiteral("VQ_Demo"), QStringLiteral("sa"), QString());
    auto contaPassagem = [&](const QString& sql) { return passagem.valor(sql).toInt(); };
    const QString substituto = op.produtoNaoEncontradoTexto;
    op.produtoNaoEncontradoTexto.clear();
    for (int i = 0; i < op.catalogo.size(); ++i) {
        const QString d = op.catalogo[i].destino;
        op.catalogo[i].marcada = d == QStringLiteral("MovCliente") || d == QStringLiteral("MovFornece")
                                 || d == QStringLiteral("MovFornece_OC");
    }
    op.respostas = {Janela::Resposta::Sim};
    cmdConverteTabela_Click(op, conversoresPasso3());
    QCOMPARE(op.caixas.last().texto, QStringLiteral("Fim da Conversão das Tabelas Seleccionadas."));
    QVERIFY(op.perguntas.isEmpty());
    const QString documentos = op.relatorioTexto();
    QVERIFY2(documentos.contains(QStringLiteral("Cliente não Encontrado-> 000000X999 no Doc nº ")), qPrintable(documentos));
    QVERIFY2(documentos.contains(QStringLiteral("Produto não Encontrado-> 0000INEXISTENTE - Artigo sem Ficha")),
             qPrintable(documentos));
    QCOMPARE(conta("MovCliente"), contaPassagem(QStringLiteral("SELECT COUNT(*) FROM VqCl03 WHERE Valo>0")));
    QCOMPARE(conta("MovFornece"), contaPassagem(QStringLiteral("SELECT COUNT(*) FROM VqFr03 WHERE Valo>0"))
                                      + contaPassagem(QStringLiteral("SELECT COUNT(*) FROM VqOc03 WHERE Valo>0")));
    for (const char* t : {"VqCl03", "VqFr03", "VqOc03"})
        QCOMPARE(contaPassagem(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CONVERTIDO='N' AND Valo>0").arg(QLatin1String(t))), 0);
    // Each line of a client or supplier invoice, with its stock companion.
    const int linhas = contaPassagem(QStringLiteral("SELECT COUNT(*) FROM VqPr03 WHERE CONVERTIDO='S'"));
    QVERIFY(linhas > 0);
    QCOMPARE(conta("MovProduto"), 2 * linhas);
    op.produtoNaoEncontradoTexto = substituto;

    // Then every movement row with the window's defaults: the substitute
    // product the window proposes is in the demo's target, so no row stops.
    QCOMPARE(op.produtoNaoEncontradoTexto, QStringLiteral("S/Codigo"));
    for (int i = 15; i < op.catalogo.size(); ++i)
        op.catalogo[i].marcada = op.catalogo[i].texto.startsWith(QStringLiteral("Movimentos"));
    for (int i = 0; i < 15; ++i)
        op.catalogo[i].marcada = false;
    op.respostas = {Janela::Resposta::Sim};
    const int caixas = op.caixas.size();
    cmdConverteTabela_Click(op, conversoresPasso3());
    QCOMPARE(op.caixas.size(), caixas + 2);
    QCOMPARE(op.caixas.last().texto, QStringLiteral("Fim da Conversão das Tabelas Seleccionadas."));
    QVERIFY(conta("MovProduto") > 0);
    // The eight card holders are points clients. The four whose card the
    // target already held get their opening credit; the other four their
    // opening points.
    QCOMPARE(destino.valor(QStringLiteral("SELECT COUNT(*) FROM Clientes WHERE ClientePontos=1")).toInt(), 8);
    QCOMPARE(conta("PontosCreditos"), 4);
    QCOMPARE(destino.valor(QStringLiteral("SELECT COUNT(*) FROM PontosCreditos c JOIN PontosCartoes k "
                                          "ON k.Cliente=c.Terceiro AND k.NumCartao=c.NumCartao")).toInt(), 4);
    QCOMPARE(conta("PontosHistorico"), 4);
    QCOMPARE(destino.valor(QStringLiteral("SELECT COUNT(*) FROM PontosHistorico WHERE Pontos>0 AND Afecta='+' "
                                          "AND Terceiro NOT IN (SELECT Cliente FROM PontosCartoes)")).toInt(), 4);

    // The product-line rows leave no line pending that the report does not
    // name; each work order's material line shares its Identifica with its
    // stock movement; only closed and invoiced work orders stay pending.
    const QString relatorioMovimentos = op.relatorioTexto();
    {
        Consulta c(passagem, QStringLiteral("SELECT NumRegisto FROM VqPr03 WHERE CONVERTIDO='N'"));
        c.executa();
        while (c.proxima()) {
            const QRegularExpression nomeada(QStringLiteral("VqPr03 NumRegisto %1[ )]").arg(c.valor(0).toLongLong()));
            QVERIFY2(relatorioMovimentos.contains(nomeada), qPrintable(c.valor(0).toString()));
        }
    }
    QVERIFY(conta("Obras") > 0);
    QVERIFY(conta("MovObra") > 0);
    QCOMPARE(destino.valor(QStringLiteral("SELECT COUNT(*) FROM MovObra o WHERE NOT EXISTS (SELECT 1 FROM MovProduto p "
                                          "WHERE p.Identifica=o.Identifica AND p.Tipo=o.Tipo)")).toInt(),
             0);
    QCOMPARE(passagem.valor(QStringLiteral("SELECT COUNT(*) FROM VqPr11 WHERE CONVERTIDO='N' AND NOT (Status=9 AND Num1F<>'')")).toInt(),
             0);
    // Every delivery note and return is converted: a client document per
    // note, a history copy per line.
    QCOMPARE(passagem.valor(QStringLiteral("SELECT COUNT(*) FROM VqPr10 WHERE CONVERTIDO='N'")).toInt(), 0);
    QCOMPARE(destino.valor(QStringLiteral("SELECT COUNT(*) FROM MovCliente WHERE Tipo='GR+'")).toInt(),
             passagem.valor(QStringLiteral("SELECT COUNT(*) FROM VqPr10 WHERE Num3='9005'")).toInt());
    QCOMPARE(conta("HistoricoGuias"),
             destino.valor(QStringLiteral("SELECT COUNT(*) FROM MovProduto WHERE Tipo IN ('GR+','GR-')")).toInt());
    QCOMPARE(conta("HistoricoGuias"),
             passagem.valor(QStringLiteral("SELECT COUNT(*) FROM VqPr03 WHERE Num3 IN ('9005','9009')")).toInt());

    // Bank, cash, settlement and supplier-order rows: every row converted but
    // the bank movement whose date no calendar has, which the run's report
    // names; every settlement finds both its documents.
    auto contaOrigem = [&](const char* sql) { return passagem.valor(QLatin1String(sql)).toInt(); };
    const QStringList movimentos = op.relatorio;
    const QString dataInvalida = QStringLiteral("Data Inválida -> VqBc03 NumRegisto %1 Data ")
                                     .arg(contaOrigem("SELECT NumRegisto FROM VqBc03 WHERE CONVERTIDO='N'"));
    QCOMPARE(movimentos.filter(QStringLiteral("Data Inválida")), QStringList{dataInvalida});
    for (const char* falta : {"Tipo de Movimento não Encontrado", "Doc. Caixa REPETIDO", "Documento não Encontrado",
                              "Fornecedor Inexistente"})
        QVERIFY2(movimentos.filter(QString::fromUtf8(falta)).isEmpty(), falta);
    QCOMPARE(contaOrigem("SELECT COUNT(*) FROM VqBc03 WHERE CONVERTIDO='N'"), 1);
    QCOMPARE(conta("MovBanco"), contaOrigem("SELECT COUNT(*) FROM VqBc03") - 1 + contaOrigem("SELECT COUNT(*) FROM VqBc04"));
    const int reconciliados = destino.valor(QStringLiteral("SELECT COUNT(*) FROM MovBanco WHERE ConfRec='S'")).toInt();
    QVERIFY(reconciliados > 0);
    QCOMPARE(reconciliados, contaOrigem("SELECT COUNT(*) FROM VqBc03 WHERE Cons='SIM' AND CONVERTIDO='S'"));
    QCOMPARE(conta("MovCaixa"), contaOrigem("SELECT COUNT(*) FROM VqCx03"));
    QCOMPARE(destino.valor(QStringLiteral("SELECT COUNT(*) FROM Atribui WHERE CliFor='C'")).toInt(),
             contaOrigem("SELECT COUNT(*) FROM VqCl04"));
    QCOMPARE(destino.valor(QStringLiteral("SELECT COUNT(*) FROM Atribui WHERE CliFor='F'")).toInt(),
             contaOrigem("SELECT COUNT(*) FROM VqFr04") + contaOrigem("SELECT COUNT(*) FROM VqOc04"));
    QCOMPARE(conta("ForMovEnc"), contaOrigem("SELECT COUNT(DISTINCT Num1) FROM VqPr16 WHERE QSat<Quan"));
    QCOMPARE(conta("ForLinEnc"), contaOrigem("SELECT COUNT(*) FROM VqPr16 WHERE QSat<Quan"));

    // A second run adds nothing and reports the same bank movement again.
    const char* const tabelas[] = {"MovBanco", "MovCaixa", "Atribui", "ForMovEnc", "ForLinEnc"};
    QList<int> antes;
    for (const char* t : tabelas)
        antes << conta(t);
    op.respostas = {Janela::Resposta::Sim};
    cmdConverteTabela_Click(op, conversoresPasso3());
    QCOMPARE(op.caixas.last().texto, QStringLiteral("Fim da Conversão das Tabelas Seleccionadas."));
    for (int i = 0; i < antes.size(); ++i)
        QCOMPARE(conta(tabelas[i]), antes[i]);
    QCOMPARE(op.relatorio.filter(QStringLiteral("VqBc03")), QStringList{dataInvalida});
}

// The demo company converted, masters and movements, with delivery notes
// beside them: under each average-cost
// formula the four buttons of "Passo 5" run in order, and a second run of each
// changes nothing further.
void TstDemoConversao::passo5()
{
    QTemporaryDir dir;
    const QString demo = teste::criaDemo(QStringLiteral(DEMO_EXE), dir.path(), 30, 40, 2000, 60000);
    QVERIFY2(demo.isEmpty(), qPrintable(demo));
    teste::Operador op;
    teste::usaDemo(op, dir.path());
    teste::passo2(op);
    op.usaCatalogo();
    for (int i = 0; i < op.catalogo.size(); ++i)
        op.catalogo[i].marcada = i < 15 || op.catalogo[i].texto.startsWith(QStringLiteral("Movimentos"));
    op.respostas = {Janela::Resposta::Sim};
    cmdConverteTabela_Click(op, conversoresPasso3());
    QCOMPARE(op.caixas.last().texto, QStringLiteral("Fim da Conversão das Tabelas Seleccionadas."));

    Ligacao destino;
    destino.abre(op.servidorTexto, QStringLiteral("Demo"), QStringLiteral("sa"), QString());
    QVERIFY(destino.valor(QStringLiteral("SELECT COUNT(*) FROM MovProduto")).toInt() > 100);
    // Delivery notes are not converted yet: lines written as the posting layer
    // would leave them, with their history copies, and a few cost adjustments
    // of the target's own, which the average cost re-prices.
    teste::escreveLinhasProduto(destino, 2000, 40, true);
    QVERIFY(destino.valor(QStringLiteral("SELECT COUNT(*) FROM MovProduto WHERE Tipo IN ('AC+','AC-')")).toInt() > 0);
    auto fotografia = [&] {
        return teste::fotografia(destino, {"Clientes", "Fornece", "Produtos", "MovProduto", "HistoricoGuias",
                                           "Localizacao", "TabTipoMov"});
    };
    const std::pair<const char*, void (*)(Janela&)> botoes[] = {
        {"1a", cmdLimpaNulos_Click}, {"2a", cmdCalcularPMC_Click}, {"3a", cmdCalculaPrecos_Click},
        {"4a", cmdAcertaGuiasRemessa_Click}};
    for (int formula : {1, 2, 3}) {
        destino.executa(QStringLiteral("UPDATE ParamGeral SET FormulaPrecoMedioCusto=?"), {formula});
        for (const auto& [nome, botao] : botoes) {
            op.caixas.clear();
            botao(op);
            for (const auto& c : op.caixas)
                QVERIFY2(c.icone == Janela::Icone::Informacao, qPrintable(c.texto));
            const QStringList depois = fotografia();
            botao(op);
            QVERIFY2(fotografia() == depois, nome);
        }
        QCOMPARE(destino.valor(QStringLiteral("SELECT COUNT(*) FROM MovProduto WHERE PMCusto IS NULL")).toInt(), 0);
    }
    QVERIFY(destino.valor(QStringLiteral("SELECT COUNT(*) FROM MovProduto WHERE NumOrdemGuias='00000001'")).toInt() > 0);
    QVERIFY(destino.valor(QStringLiteral("SELECT COUNT(*) FROM Produtos WHERE PrecoMedioCusto>0")).toInt() > 30);
}

QTEST_GUILESS_MAIN(TstDemoConversao)
#include "tst_demo_conversao.moc"
