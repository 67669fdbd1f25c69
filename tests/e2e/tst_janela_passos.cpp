// The real window, wired as the program wires it, driven through its own
// controls; message boxes are answered as an operator would.
#include "basedados.h"
#include "caixas.h"
#include "support_janela.h"
#include "demo.h"
#include "movimentos.h"
#include "app/ligacoes.h"
#include "frame/ligacao.h"
#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>
#include <functional>

using namespace conv;

namespace {

// The window as the program starts it, with the connection fields on `s` and
// the step-2 fixture directory typed in.
void abreJanela(frmConversor& janela, const teste::ServidorTeste& s)
{
    ligaJanela(janela);
    janela.arranca();
    janela.show();
    janela.findChild<QLineEdit*>(QStringLiteral("txtDestinoServidor"))->setText(s.servidor());
    janela.findChild<QLineEdit*>(QStringLiteral("txtDestinoBD"))->setText(s.baseDestino());
    janela.findChild<QLineEdit*>(QStringLiteral("txtCaminho"))
        ->setText(QDir::cleanPath(QStringLiteral(FIXTURES_DIR "/../../staging/fixtures/passo2")));
}

} // namespace

class TstJanelaPassos : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void passos2e3();
    void directorioMudaDuranteOPasso2();
    void passo5();
    void fecharDuranteUmComando();
    void entradasFixasDuranteAConversao();
    void interromperGuardaORelatorio();

private:
    QTemporaryDir m_definicoes;
    teste::OperadorDaJanela m_op;
};

void TstJanelaPassos::initTestCase()
{
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_definicoes.path());
}

void TstJanelaPassos::passos2e3()
{
    teste::ServidorTeste s;
    frmConversor janela;
    abreJanela(janela, s);
    QCOMPARE(janela.ficheirosLinhas(), 7);

    janela.findChild<QPushButton*>(QStringLiteral("cmdConverterDBF_SQL"))->click();
    QCOMPARE(m_op.caixas.size(), 3);
    QCOMPARE(m_op.caixas.at(1), QStringLiteral("Continuar a conversão?"));
    QVERIFY2(m_op.caixas.at(2).startsWith(QStringLiteral("Fim de Conversão de DBF para SQL")), qPrintable(m_op.caixas.at(2)));
    {
        Ligacao passagem;
        passagem.abre(s.servidor(), QStringLiteral("VQ_Destino"), QStringLiteral("sa"), QString());
        QCOMPARE(passagem.valor(QStringLiteral("SELECT COUNT(*) FROM VqCl03")).toInt(), 2500);
    }
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    auto* barra = janela.findChild<QProgressBar*>(QStringLiteral("prgBarra"));
    const QString dicaDoPasso2 = barra->toolTip();
    QVERIFY(!dicaDoPasso2.isEmpty());
    // Step 2 ended on its own page: its label says how, and the bar, last
    // the preparation's count, ends full; the status line of "Passo 3" is as
    // it was.
    auto* estadoPasso2 = janela.findChild<QLabel*>(QStringLiteral("lblEstadoPasso2"));
    QVERIFY(estadoPasso2);
    QVERIFY(janela.findChild<QTabWidget*>(QStringLiteral("tabPagina"))->widget(1)->isAncestorOf(estadoPasso2));
    QCOMPARE(estadoPasso2->text(), QStringLiteral("Fim de Conversão de DBF para SQL"));
    QCOMPARE(janela.findChild<QLabel*>(QStringLiteral("lblStatus"))->text(), QStringLiteral("..."));
    QCOMPARE(barra->value(), barra->maximum());
    QCOMPARE(dicaDoPasso2, QStringLiteral("%1/%1").arg(barra->maximum()));

    // Step 3 on a movement row, the substitute product created beforehand as
    // the window's note asks.
    {
        Ligacao destino;
        destino.abre(s.servidor(), s.baseDestino(), QStringLiteral("sa"), QString());
        destino.executa(QStringLiteral("INSERT INTO Produtos (Codigo) VALUES ('S/Codigo')"));
    }
    auto* tabelas = janela.findChild<QTreeWidget*>(QStringLiteral("lvwTabelas"));
    {
        // One delivery note of a client the target lacks, its lines file in
        // the whole legacy layout.
        Ligacao passagem;
        passagem.abre(s.servidor(), QStringLiteral("VQ_Destino"), QStringLiteral("sa"), QString());
        passagem.executa(QStringLiteral("DROP TABLE VqPr03"));
        teste::poeLinhas(passagem, QStringLiteral("VqPr03"), teste::kLayoutVqPr03, {});
        teste::poeLinhas(passagem, QStringLiteral("VqPr10"), teste::kLayoutVqPr10,
                         {{{"Codi", "3"}, {"Num1", "1"}, {"Num2", "GR"}, {"Num3", "9005"}, {"Data", "15/03/2025"}}});
    }
    tabelas->topLevelItem(25)->setCheckState(0, Qt::Checked);
    janela.findChild<QPushButton*>(QStringLiteral("cmdConverteTabela"))->click();
    QCOMPARE(m_op.caixas.size(), 5);
    QCOMPARE(m_op.caixas.at(3), QStringLiteral("Confirma a Importação ?"));
    QCOMPARE(m_op.caixas.at(4), QStringLiteral("Fim da Conversão das Tabelas Seleccionadas."));
    QVERIFY2(janela.relatorioTexto().contains(QStringLiteral("Cliente não Encontrado-> 0000000003 no Doc nº 00000001")),
             qPrintable(janela.relatorioTexto()));
    QCOMPARE(tabelas->currentItem(), tabelas->topLevelItem(35));
    // The bar's tooltip tells no longer step 2's numbers: the bar's own, or
    // none.
    QVERIFY2(barra->toolTip().isEmpty()
                 || barra->toolTip() == QStringLiteral("%1/%2").arg(barra->value()).arg(barra->maximum()),
             qPrintable(dicaDoPasso2 + QStringLiteral(" | ") + barra->toolTip()));
}

void TstJanelaPassos::directorioMudaDuranteOPasso2()
{
    // The operator types another directory while the files are being copied:
    // the list empties under the running step, which must neither crash nor
    // copy a row that is gone.
    teste::ServidorTeste s;
    frmConversor janela;
    abreJanela(janela, s);
    auto* caminho = janela.findChild<QLineEdit*>(QStringLiteral("txtCaminho"));
    m_op.caixas.clear();
    m_op.gatilho = QStringLiteral("Continuar a conversão?");
    m_op.depoisDeResponder = [caminho] { caminho->setText(QStringLiteral("/nao/existe")); };
    janela.findChild<QPushButton*>(QStringLiteral("cmdConverterDBF_SQL"))->click();
    m_op.depoisDeResponder = nullptr;
    QTRY_COMPARE(janela.ficheirosLinhas(), 0);
    QVERIFY(m_op.caixas.size() >= 3);
    QVERIFY(!janela.executando());
}

// The four buttons of "Passo 5" in their order, on a target with one product
// whose lines the movement conversion would have left.
void TstJanelaPassos::passo5()
{
    teste::ServidorTeste s;
    {
        Ligacao lig;
        lig.abre(s.servidor(), s.baseDestino(), QStringLiteral("sa"), QString());
        lig.executa(QStringLiteral("UPDATE ParamGeral SET FormulaPrecoMedioCusto=2"));
        lig.executa(QStringLiteral("INSERT INTO Produtos (Codigo,Descricao) VALUES ('P1','Produto 1')"));
        const QString insere = QStringLiteral("INSERT INTO MovProduto (Codigo,Descricao,Data,Tipo,Numero,AfectaStk,"
                                              "QuantNormal,ValorIliq,Preco,Identifica) VALUES (?,?,?,?,?,?,?,?,?,?)");
        const QVariantList entrada{QStringLiteral("P1"), QStringLiteral("Produto 1"), QStringLiteral("2024-01-02"),
                                   QStringLiteral("FF1"), QStringLiteral("00000001"), QStringLiteral("E+"), 4, 10, 2.5,
                                   QStringLiteral("{A}")};
        const QVariantList guia{QStringLiteral("P1"), QStringLiteral("Produto 1"), QStringLiteral("2024-01-03"),
                                QStringLiteral("GR+"), QStringLiteral("00000001"), QStringLiteral("S+"), 1, 9, 9,
                                QStringLiteral("{B}")};
        lig.executa(insere, entrada);
        lig.executa(insere, guia);
        lig.executa(QString(insere).replace(QStringLiteral("MovProduto"), QStringLiteral("HistoricoGuias")), guia);
    }
    frmConversor janela;
    abreJanela(janela, s);
    auto* estadoFinal = janela.findChild<QLabel*>(QStringLiteral("lblStatusFinal"));
    auto clica = [&](const char* botao) { janela.findChild<QPushButton*>(QString::fromLatin1(botao))->click(); };
    m_op.caixas.clear();

    clica("cmdLimpaNulos");
    QCOMPARE(m_op.caixas, QStringList{QStringLiteral("Verificação terminada.")});
    clica("cmdCalcularPMC");
    QTRY_COMPARE(estadoFinal->text(), QStringLiteral("Fim de Actualização do PMC"));
    clica("cmdCalculaPrecos");
    QTRY_COMPARE(estadoFinal->text(), QStringLiteral("FIM de Calculo de preços"));
    clica("cmdAcertaGuiasRemessa");
    QCOMPARE(m_op.caixas.size(), 2);
    QCOMPARE(m_op.caixas.at(1), QStringLiteral("Fim de Reordenação de Guias de Remessa"));
    QCOMPARE(QApplication::overrideCursor(), nullptr);

    Ligacao lig;
    lig.abre(s.servidor(), s.baseDestino(), QStringLiteral("sa"), QString());
    QCOMPARE(lig.valor(QStringLiteral("SELECT Codigo FROM Localizacao")).toString(), QStringLiteral("0"));
    QCOMPARE(lig.valor(QStringLiteral("SELECT PrecoMedioCusto FROM Produtos")).toDouble(), 2.5);
    QCOMPARE(lig.valor(QStringLiteral("SELECT UPCompra||' '||UPCusto||' '||PMCusto||' '||NumOrdemGuias FROM MovProduto "
                                      "WHERE Tipo='GR+'"))
                 .toString(),
             QStringLiteral("2.5 2.5 2.5 00000001"));
    QCOMPARE(lig.valor(QStringLiteral("SELECT NumOrdemGuias FROM HistoricoGuias")).toString(), QStringLiteral("00000001"));
}

// Closing the window while a command runs asks first; "Sim" lets the command
// see the request at its next yield and end there; the window stays, and the
// next close closes it.
void TstJanelaPassos::fecharDuranteUmComando()
{
    teste::ServidorTeste s;
    frmConversor janela;
    abreJanela(janela, s);
    m_op.caixas.clear();
    int voltas = 0;
    const bool terminou = janela.executaComando([&] {
        for (; voltas < 1000 && !janela.interrupcaoPedida(); ++voltas) {
            if (voltas == 3)
                QVERIFY(!janela.close()); // refused while the command runs
            QTest::qWait(1);
            janela.cede();
        }
    });
    QVERIFY(terminou);
    QCOMPARE(m_op.caixas, QStringList{QStringLiteral("A conversão está a decorrer. Interromper?")});
    QVERIFY(voltas < 1000);
    QVERIFY(!janela.executando());
    QVERIFY(janela.isVisible());
    QVERIFY(janela.close());
    QVERIFY(!janela.isVisible());
    QCOMPARE(m_op.caixas.size(), 1);
}

// While step 3 converts the whole catalogue, the operator types in "Base de
// Dados", ticks the delete box and unticks the last row: none of it reaches
// the run, which converts every row into the database named at the press.
// Once it ends, the same controls take the operator's changes again.
void TstJanelaPassos::entradasFixasDuranteAConversao()
{
    QTemporaryDir pasta;
    const QString demo = teste::criaDemo(QStringLiteral(DEMO_EXE), pasta.path(), 30, 40, 2000, 60000);
    QVERIFY2(demo.isEmpty(), qPrintable(demo));
    frmConversor janela;
    teste::abreDemo(janela, pasta.path());
    auto* base = janela.findChild<QLineEdit*>(QStringLiteral("txtDestinoBD"));
    auto* eliminar = janela.findChild<QCheckBox*>(QStringLiteral("chkDeleteTabDetino"));
    auto* tabelas = janela.findChild<QTreeWidget*>(QStringLiteral("lvwTabelas"));
    QTreeWidgetItem* ultima = tabelas->topLevelItem(tabelas->topLevelItemCount() - 1);
    m_op.caixas.clear();
    bool duranteAConversao = false;
    m_op.gatilho = QStringLiteral("Confirma a Importação ?");
    m_op.depoisDeResponder = [&] {
        duranteAConversao = janela.executando();
        QTest::keyClicks(base, QStringLiteral("X"));
        QTest::keyClick(eliminar, Qt::Key_Space);
        tabelas->setCurrentItem(ultima);
        QTest::keyClick(tabelas, Qt::Key_Space);
    };
    janela.findChild<QPushButton*>(QStringLiteral("cmdConverteTabela"))->click();
    m_op.depoisDeResponder = nullptr;

    QVERIFY(duranteAConversao);
    QCOMPARE(m_op.caixas.first(), QStringLiteral("Confirma a Importação ?"));
    QCOMPARE(m_op.caixas.last(), QStringLiteral("Fim da Conversão das Tabelas Seleccionadas."));
    QCOMPARE(m_op.caixas.size(), 2);
    QCOMPARE(base->text(), QStringLiteral("Demo"));
    QVERIFY(!eliminar->isChecked());
    QCOMPARE(ultima->checkState(0), Qt::Checked);
    {
        // The last row, the bank balances, was converted into the demo.
        Ligacao destino;
        destino.abre(janela.servidor(), QStringLiteral("Demo"), QStringLiteral("sa"), QString());
        QVERIFY(destino.valor(QStringLiteral("SELECT COUNT(*) FROM MovBanco WHERE Tipo IN ('SIB+','SIB-')")).toInt() > 0);
    }

    QTest::keyClicks(base, QStringLiteral("X"));
    QCOMPARE(base->text(), QStringLiteral("DemoX"));
    QTest::keyClick(eliminar, Qt::Key_Space);
    QVERIFY(eliminar->isChecked());
    tabelas->setCurrentItem(ultima);
    QTest::keyClick(tabelas, Qt::Key_Space);
    QCOMPARE(ultima->checkState(0), Qt::Unchecked);
}

// "Sim" to interrupting the whole catalogue, closing the window once the
// report has lines: the run stops, the window stays with the report and says
// the conversion was interrupted; the next close closes it without a question.
void TstJanelaPassos::interromperGuardaORelatorio()
{
    QTemporaryDir pasta;
    const QString demo = teste::criaDemo(QStringLiteral(DEMO_EXE), pasta.path(), 30, 40, 2000, 60000);
    QVERIFY2(demo.isEmpty(), qPrintable(demo));
    frmConversor janela;
    teste::abreDemo(janela, pasta.path());
    m_op.caixas.clear();
    QString relatorioAoFechar;
    QTimer operador;
    connect(&operador, &QTimer::timeout, this, [&] {
        if (!relatorioAoFechar.isEmpty() || !janela.executando() || janela.relatorioTexto().isEmpty())
            return;
        relatorioAoFechar = janela.relatorioTexto();
        QVERIFY(!janela.close());
    });
    operador.start(5);
    janela.findChild<QPushButton*>(QStringLiteral("cmdConverteTabela"))->click();
    operador.stop();

    QVERIFY(!relatorioAoFechar.isEmpty());
    QVERIFY2(m_op.caixas.contains(QStringLiteral("A conversão está a decorrer. Interromper?")),
             qPrintable(m_op.caixas.join(u'|')));
    QVERIFY2(m_op.caixas.last().startsWith(QStringLiteral("Conversão interrompida.")), qPrintable(m_op.caixas.last()));
    QVERIFY(!m_op.caixas.contains(QStringLiteral("Fim da Conversão das Tabelas Seleccionadas.")));
    QVERIFY(janela.isVisible());
    // Newest line first: what was there when the window was closed is still
    // there, under whatever came after it.
    QVERIFY2(janela.relatorioTexto().endsWith(relatorioAoFechar), qPrintable(janela.relatorioTexto()));
    QTRY_COMPARE(janela.findChild<QLabel*>(QStringLiteral("lblStatus"))->text(), QStringLiteral("Conversão interrompida."));

    const qsizetype caixas = m_op.caixas.size();
    QVERIFY(janela.close());
    QVERIFY(!janela.isVisible());
    QCOMPARE(m_op.caixas.size(), caixas);
}

QTEST_MAIN(TstJanelaPassos)
#include "tst_janela_passos.moc"
