// The real window while a command runs, wired as the program wires it: what
// the run holds looks held and no other command can be pressed; a step-3
// press stopped midway, or by an error, keeps its report for the next press;
// step 2 pressed again does not drop a converted copy on Enter, and its boxes
// fit the screen.
#include "caixas.h"
#include "support_janela.h"
#include "demo.h"
#include "app/ligacoes.h"
#include "frame/ligacao.h"
#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>
#include <functional>

using namespace conv;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Every input a run may read, by name: boxes, ticks, options and selectors.
const QStringList kEntradas = {
    "txtDestinoServidor", "txtDestinoLogin", "txtDestinoPassword", "txtDestinoBD", "txtCaminho",
    "chkCassificaPro", "txtProdutoNaoEncontrado", "optLoca0", "optLoca1", "optLoca2", "optLoca3",
    "chkDeleteTabDetino", "eselModulo", "eselAfectaIva", "eselAfectaCli", "eselAfectaFor", "eselAfectaStk",
    "eselAfectaBan", "eselAfectaCaixa", "txtRetiraDigitosCodPro", "chkRetiraDigitosCodPro_Zerar",
    "txtRetiraDigitosCodPro_Zeros", "chkAcertaAtribTodos_Cli", "chkAcertaAtribTodos_For", "txtClienteAtrib",
    "txtForneceAtrib"};

// The names of the command buttons, and of the inputs, that can be used now;
// "lvwTabelas" when a catalogue row can be ticked.
QStringList abertos(const frmConversor& janela)
{
    QStringList r;
    for (const QPushButton* b : janela.findChildren<QPushButton*>()) {
        if (b->objectName().startsWith(QLatin1String("cmd")) && b->isEnabled())
            r << b->objectName();
    }
    for (const QString& nome : kEntradas) {
        const auto* w = janela.findChild<QWidget*>(nome);
        if (!w)
            r << nome + QStringLiteral(" (não existe)");
        else if (w->isEnabled())
            r << nome;
    }
    const auto* tabelas = janela.findChild<QTreeWidget*>(QStringLiteral("lvwTabelas"));
    for (int i = 0; i < tabelas->topLevelItemCount(); ++i) {
        if (tabelas->topLevelItem(i)->flags() & Qt::ItemIsUserCheckable) {
            r << QStringLiteral("lvwTabelas");
            break;
        }
    }
    r.sort();
    return r;
}

// The line under which a press keeps the report of the press before it.
const QRegularExpression& linhaNovaExecucao()
{
    static const QRegularExpression marca(
        QStringLiteral("^---------- Nova execução em \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d \\(acima desta linha\\); "
                       "abaixo, a execução anterior, que não terminou ----------$"));
    return marca;
}

const QString kSemIva = QStringLiteral("Produto sem Taxa de IVA  -> ");

// A click on row `linha` of the movement-type list, as the operator's.
void clicaTipo(frmConversor& janela, int linha)
{
    auto* tipos = janela.findChild<QTreeWidget*>(QStringLiteral("lvwTiposMov"));
    QTest::mouseClick(tipos->viewport(), Qt::LeftButton, {}, tipos->visualItemRect(tipos->topLevelItem(linha)).center());
}

} // namespace

class TstJanelaExecucao : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void comandoFechaOResto();
    void relatorioInterrompidoFica();
    void relatorioParadoPorErroFica();
    void passo2DeNovo();
    void enterNaPerguntaDasAlcancadas();

private:
    QTemporaryDir m_definicoes;
    teste::OperadorDaJanela m_op;
};

void TstJanelaExecucao::initTestCase()
{
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_definicoes.path());
}

void TstJanelaExecucao::init()
{
    m_op.caixas.clear();
    m_op.premidos.clear();
    m_op.respostas.clear();
    m_op.grandes.clear();
}

// While step 3 converts the whole catalogue, every command button of every
// page is disabled and every input the run may read too; a click on another
// movement type changes neither the selected type nor what the selectors
// show (the update reads both). Once the run ends, all of it answers again.
void TstJanelaExecucao::comandoFechaOResto()
{
    QTemporaryDir pasta;
    const QString demo = teste::criaDemo(QStringLiteral(DEMO_EXE), pasta.path(), 30, 40, 2000, 60000);
    QVERIFY2(demo.isEmpty(), qPrintable(demo));
    frmConversor janela;
    teste::abreDemo(janela, pasta.path());
    // Before the press every command and every input answers.
    const QStringList todos = abertos(janela);
    qsizetype comandos = 0;
    for (const QPushButton* b : janela.findChildren<QPushButton*>())
        comandos += b->objectName().startsWith(QLatin1String("cmd")) ? 1 : 0;
    QVERIFY(comandos >= 16);
    QVERIFY2(todos.size() == comandos + kEntradas.size() + 1, qPrintable(todos.join(u' ')));

    // "Passo 4" lists two types of the target, each with a movement; the
    // first is chosen.
    {
        Ligacao destino;
        destino.abre(janela.servidor(), QStringLiteral("Demo"), QStringLiteral("sa"), QString());
        destino.executa(QStringLiteral("INSERT INTO TabTipoMov (Codigo,Descricao,Modulo) VALUES "
                                       "('Q01','Recibo','CL'), ('Q02','Nota de Débito','CL')"));
        destino.executa(QStringLiteral("INSERT INTO MovCliente (Tipo,Numero) VALUES ('Q01','1'), ('Q02','1')"));
    }
    auto* tab = janela.findChild<QTabWidget*>(QStringLiteral("tabPagina"));
    auto* legenda = janela.findChild<QLabel*>(QStringLiteral("lblTipoMovimento"));
    tab->setCurrentIndex(3);
    QVERIFY(janela.tiposMovLinhas() >= 2);
    clicaTipo(janela, 0);
    QCOMPARE(janela.tiposMovSelecionada(), 0);
    const QString primeiroTipo = legenda->text();
    tab->setCurrentIndex(2);

    m_op.caixas.clear();
    bool duranteAConversao = false;
    QStringList abertosDurante;
    int tipoDurante = -1;
    QString legendaDurante;
    m_op.gatilho = QStringLiteral("Confirma a Importação ?");
    m_op.depoisDeResponder = [&] {
        duranteAConversao = janela.executando();
        abertosDurante = abertos(janela);
        tab->setCurrentIndex(3);
        QApplication::processEvents();
        clicaTipo(janela, 1);
        tipoDurante = janela.tiposMovSelecionada();
        legendaDurante = legenda->text();
        tab->setCurrentIndex(2);
    };
    janela.findChild<QPushButton*>(QStringLiteral("cmdConverteTabela"))->click();
    m_op.depoisDeResponder = nullptr;

    QVERIFY(duranteAConversao);
    QCOMPARE(m_op.caixas.last(), QStringLiteral("Fim da Conversão das Tabelas Seleccionadas."));
    QVERIFY2(abertosDurante.isEmpty(), qPrintable(abertosDurante.join(u' ')));
    QCOMPARE(tipoDurante, 0);
    QCOMPARE(legendaDurante, primeiroTipo);

    QCOMPARE(abertos(janela), todos);
    tab->setCurrentIndex(3);
    clicaTipo(janela, 1);
    QCOMPARE(janela.tiposMovSelecionada(), 1);
    QVERIFY(legenda->text() != primeiroTipo);
}

// A step-3 press stopped once the products' row has reported a product
// without a VAT rate; pressed again, that row reports the same products as
// repeated, so the stopped press's report stays whole under the line where
// the new press begins. A press after one that ran to its end starts an
// empty report, as ever.
void TstJanelaExecucao::relatorioInterrompidoFica()
{
    QTemporaryDir pasta;
    const QString demo = teste::criaDemo(QStringLiteral(DEMO_EXE), pasta.path(), 30, 40, 2000, 60000);
    QVERIFY2(demo.isEmpty(), qPrintable(demo));
    frmConversor janela;
    teste::abreDemo(janela, pasta.path());
    auto* converte = janela.findChild<QPushButton*>(QStringLiteral("cmdConverteTabela"));
    const QString& semIva = kSemIva;

    m_op.caixas.clear();
    bool fechou = false;
    QTimer operador;
    connect(&operador, &QTimer::timeout, this, [&] {
        if (fechou || !janela.executando() || !janela.relatorioTexto().contains(semIva))
            return;
        fechou = true;
        QVERIFY(!janela.close());
    });
    operador.start(5);
    converte->click();
    operador.stop();
    QVERIFY(fechou);
    QVERIFY2(m_op.caixas.last().startsWith(QStringLiteral("Conversão interrompida.")), qPrintable(m_op.caixas.last()));
    const QString interrompido = janela.relatorioTexto();
    QVERIFY(interrompido.contains(semIva));

    m_op.caixas.clear();
    converte->click();
    QCOMPARE(m_op.caixas.last(), QStringLiteral("Fim da Conversão das Tabelas Seleccionadas."));
    const QString depois = janela.relatorioTexto();
    // Newest line first: the new press's lines, the line where it began, then
    // the stopped press's report as it was.
    const QRegularExpression& marca = linhaNovaExecucao();
    const QStringList linhas = depois.split(kCrLf);
    const QStringList marcas = linhas.filter(marca);
    QVERIFY2(marcas.size() == 1, qPrintable(depois.left(3000)));
    QVERIFY2(depois.endsWith(marcas.first() + kCrLf + interrompido), qPrintable(depois.left(3000)));
    QVERIFY2(linhas.indexOf(marcas.first()) > 0, qPrintable(depois.left(3000)));

    m_op.caixas.clear();
    converte->click();
    QCOMPARE(m_op.caixas.last(), QStringLiteral("Fim da Conversão das Tabelas Seleccionadas."));
    const QString terceiro = janela.relatorioTexto();
    QVERIFY2(terceiro.split(kCrLf).filter(marca).isEmpty(), qPrintable(terceiro.left(3000)));
    QVERIFY2(!terceiro.contains(semIva), qPrintable(terceiro.left(3000)));
}

// A step-3 press that an error stops (a trigger of the target refuses the
// cash movements) once the products' row has reported a product without a
// VAT rate: pressed again, that row reports its products as repeated, so the
// stopped press's report stays whole under the line where the new press
// begins, though "Passo 4", a command that writes no report, listed the
// movement types in between.
void TstJanelaExecucao::relatorioParadoPorErroFica()
{
    QTemporaryDir pasta;
    const QString demo = teste::criaDemo(QStringLiteral(DEMO_EXE), pasta.path(), 30, 40, 2000, 60000);
    QVERIFY2(demo.isEmpty(), qPrintable(demo));
    frmConversor janela;
    teste::abreDemo(janela, pasta.path());
    auto* converte = janela.findChild<QPushButton*>(QStringLiteral("cmdConverteTabela"));
    auto* tab = janela.findChild<QTabWidget*>(QStringLiteral("tabPagina"));
    Ligacao destino;
    destino.abre(janela.servidor(), QStringLiteral("Demo"), QStringLiteral("sa"), QString());
    destino.executa(QStringLiteral("CREATE TRIGGER recusa BEFORE INSERT ON MovCaixa "
                                   "BEGIN SELECT RAISE(ABORT, 'movimento de caixa recusado'); END"));

    m_op.caixas.clear();
    converte->click();
    QCOMPARE(m_op.caixas.size(), 2);
    QVERIFY2(m_op.caixas.last().contains(QStringLiteral("movimento de caixa recusado")), qPrintable(m_op.caixas.last()));
    const QString parado = janela.relatorioTexto();
    QVERIFY2(parado.contains(kSemIva), qPrintable(parado.left(3000)));

    destino.executa(QStringLiteral("DROP TRIGGER recusa"));
    tab->setCurrentIndex(3);
    QVERIFY(janela.tiposMovLinhas() > 0);
    tab->setCurrentIndex(2);
    m_op.caixas.clear();
    converte->click();
    QCOMPARE(m_op.caixas.last(), QStringLiteral("Fim da Conversão das Tabelas Seleccionadas."));
    const QString depois = janela.relatorioTexto();
    const QStringList marcas = depois.split(kCrLf).filter(linhaNovaExecucao());
    QVERIFY2(marcas.size() == 1, qPrintable(depois.left(3000)));
    QVERIFY2(depois.endsWith(marcas.first() + kCrLf + parado), qPrintable(depois.left(3000)));
}

// Step 2 pressed again on a converted company: Enter on the question whether
// to make a new copy, which would make every converted document pending
// again, answers "Não" and leaves the copy as it was. The copy made all the
// same, step 3 with every row ticked asks about the rows that converted
// documents from the copy before, and ends with its advice, in boxes that fit
// a screen of 1024x768 with their buttons in sight.
void TstJanelaExecucao::passo2DeNovo()
{
    QTemporaryDir pasta;
    const QString demo = teste::criaDemo(QStringLiteral(DEMO_EXE), pasta.path(), 30, 40, 2000, 60000);
    QVERIFY2(demo.isEmpty(), qPrintable(demo));
    frmConversor janela;
    teste::abreDemo(janela, pasta.path());
    auto* passo2 = janela.findChild<QPushButton*>(QStringLiteral("cmdConverterDBF_SQL"));
    auto* converte = janela.findChild<QPushButton*>(QStringLiteral("cmdConverteTabela"));
    converte->click();
    QCOMPARE(m_op.caixas.last(), QStringLiteral("Fim da Conversão das Tabelas Seleccionadas."));
    auto convertidas = [&janela] {
        Ligacao passagem;
        passagem.abre(janela.servidor(), QStringLiteral("VQ_Demo"), QStringLiteral("sa"), QString());
        return passagem.valor(QStringLiteral("SELECT COUNT(*) FROM VqPr03 WHERE CONVERTIDO='S'")).toInt();
    };
    const int antes = convertidas();
    QVERIFY(antes > 0);

    const QString novaCopia = QStringLiteral("Fazer uma nova cópia?");
    m_op.caixas.clear();
    m_op.premidos.clear();
    m_op.respostas[novaCopia] = QStringLiteral("Enter");
    passo2->click();
    QCOMPARE(m_op.caixas.size(), 3);
    QVERIFY2(m_op.caixas.last().contains(novaCopia), qPrintable(m_op.caixas.last()));
    QCOMPARE(m_op.premidos.last(), QStringLiteral("Não"));
    QCOMPARE(convertidas(), antes);

    m_op.respostas.clear();
    passo2->click();
    QVERIFY2(m_op.caixas.last().startsWith(QStringLiteral("Fim de Conversão de DBF para SQL")),
             qPrintable(m_op.caixas.last()));
    QCOMPARE(convertidas(), 0);
    m_op.caixas.clear();
    m_op.premidos.clear();
    m_op.respostas[QStringLiteral("Parar a conversão agora?")] = QStringLiteral("Não");
    converte->click();
    QCOMPARE(m_op.premidos.last(), QStringLiteral("OK"));
    QVERIFY2(m_op.caixas.last().startsWith(QStringLiteral("Fim da Conversão das Tabelas Seleccionadas.")),
             qPrintable(m_op.caixas.last()));
    QVERIFY2(m_op.premidos.contains(QStringLiteral("Não")), qPrintable(m_op.caixas.join(u'|')));
    QVERIFY2(m_op.grandes.isEmpty(), qPrintable(m_op.grandes.join(u'\n')));
}

// A converted company, the banks' movements pressed again with the delete
// box, whose delete step reaches the bank balances: Enter on "Confirma a
// Importação ?" and Enter again, out of habit, on the question whether to
// convert the balances too answers "Não", and nothing is written.
void TstJanelaExecucao::enterNaPerguntaDasAlcancadas()
{
    QTemporaryDir pasta;
    const QString demo =
        teste::criaDemo(QStringLiteral(DEMO_EXE), pasta.path(), 12, 30, 300, 60000, {QStringLiteral("--formas")});
    QVERIFY2(demo.isEmpty(), qPrintable(demo));
    frmConversor janela;
    teste::abreDemo(janela, pasta.path());
    auto* converte = janela.findChild<QPushButton*>(QStringLiteral("cmdConverteTabela"));
    converte->click();
    QCOMPARE(m_op.caixas.last(), QStringLiteral("Fim da Conversão das Tabelas Seleccionadas."));

    auto* tabelas = janela.findChild<QTreeWidget*>(QStringLiteral("lvwTabelas"));
    for (int i = 0; i < tabelas->topLevelItemCount(); ++i) {
        QTreeWidgetItem* linha = tabelas->topLevelItem(i);
        linha->setCheckState(0, linha->text(1) == QStringLiteral("MovBanco") ? Qt::Checked : Qt::Unchecked);
    }
    janela.findChild<QCheckBox*>(QStringLiteral("chkDeleteTabDetino"))->setChecked(true);
    Ligacao destino, passagem;
    destino.abre(janela.servidor(), QStringLiteral("Demo"), QStringLiteral("sa"), QString());
    passagem.abre(janela.servidor(), QStringLiteral("VQ_Demo"), QStringLiteral("sa"), QString());
    const QStringList antes = teste::fotografiaConversao(destino, passagem);

    const QString pergunta = QStringLiteral("Converter também estas tabelas?");
    m_op.caixas.clear();
    m_op.premidos.clear();
    m_op.respostas[QStringLiteral("Confirma a Importação ?")] = QStringLiteral("Enter");
    m_op.respostas[pergunta] = QStringLiteral("Enter");
    converte->click();
    QCOMPARE(m_op.premidos, (QStringList{QStringLiteral("Sim"), QStringLiteral("Não")}));
    QCOMPARE(m_op.caixas.first(), QStringLiteral("Confirma a Importação ?"));
    QVERIFY2(m_op.caixas.last().contains(pergunta), qPrintable(m_op.caixas.last()));
    const QStringList depois = teste::fotografiaConversao(destino, passagem);
    QVERIFY2(depois == antes, qPrintable(teste::diferenca(antes, depois)));
}

QTEST_MAIN(TstJanelaExecucao)
#include "tst_janela_execucao.moc"
