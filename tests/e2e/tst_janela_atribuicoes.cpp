// "Passo 6" and the two seniority pages in the real window, wired as the
// program wires it and driven through its own controls.
#include "basedados.h"
#include "app/ligacoes.h"
#include "frame/ligacao.h"
#include <QAbstractButton>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace conv;

// Drives the attribution pages of the real window against a temporary test database and checks
// lists, report and tables afterwards. Each database test seeds rows through its own Ligacao,
// opens the window with abre(), presses buttons found by object name, then compares what the
// window shows with what the tables hold. A timer started in initTestCase() answers message boxes
// during those presses and collects their texts in m_caixas, which the tests share and which init
// code never empties between them.
class TstJanelaAtribuicoes : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void colunas();
    void verificarReporEAcertar();
    void atribuicoesPorAntiguidade();

private:
    void respondeCaixas();
    void abre(frmConversor& janela, const teste::ServidorTeste& s);
    // Finds a child by object name and type at any depth. A missing control ends the whole run
    // through qFatal(), because QVERIFY cannot leave a function that returns a value, and a null
    // pointer would crash the caller without naming the control.
    template<class T>
    T* controlo(frmConversor& janela, const char* nome)
    {
        T* c = janela.findChild<T*>(QString::fromLatin1(nome));
        if (!c)
            qFatal("no control %s", nome);
        return c;
    }
    // Holds the settings for the whole run; the directory is deleted when the test object is
    // destroyed.
    QTemporaryDir m_definicoes;
    QStringList m_caixas;
    QTimer m_operador;
};

void TstJanelaAtribuicoes::initTestCase()
{
    // The seniority test expects an amount written as $1,234.50, so the locale is fixed here
    // instead of being taken from the machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Redirects user settings in INI format to the temporary directory, so they are neither read
    // from nor written to the user's own.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_definicoes.path());
    connect(&m_operador, &QTimer::timeout, this, &TstJanelaAtribuicoes::respondeCaixas);
    // A modal box blocks the click() that opened it but runs its own event loop, so this timer
    // still fires there and can close the box.
    m_operador.start(10);
}

// Runs every 10 ms and does nothing unless a visible message box is the active modal widget. The
// text is stored before the click, since the click closes the box; the button pressed is the first
// one in the box's own list.
void TstJanelaAtribuicoes::respondeCaixas()
{
    auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!caixa || !caixa->isVisible())
        return;
    m_caixas << caixa->text();
    caixa->buttons().first()->click();
}

// Connects the commands, starts the window and shows it, then points it at the test server and
// target database. Tests that press buttons need this; colunas() only looks at headers and calls
// arranca() alone.
void TstJanelaAtribuicoes::abre(frmConversor& janela, const teste::ServidorTeste& s)
{
    ligaJanela(janela);
    janela.arranca();
    janela.show();
    controlo<QLineEdit>(janela, "txtDestinoServidor")->setText(s.servidor());
    controlo<QLineEdit>(janela, "txtDestinoBD")->setText(s.baseDestino());
}

void TstJanelaAtribuicoes::colunas()
{
    frmConversor janela;
    janela.arranca();
    auto* clientes = controlo<QTreeWidget>(janela, "lvwAtribClientes");
    auto* fornecedores = controlo<QTreeWidget>(janela, "lvwAtribFornece");
    QCOMPARE(clientes->columnCount(), 10);
    QCOMPARE(fornecedores->columnCount(), 11);
    QCOMPARE(fornecedores->headerItem()->text(10), QStringLiteral("Nº Fornecedor"));
    // Column 0 carries the record number, which the tests read through text(0) but the operator
    // does not see.
    QVERIFY(clientes->isColumnHidden(0));
    QVERIFY(fornecedores->isColumnHidden(0));
    // Widths follow the stored hundredths of a millimetre: "Descrição" is the
    // widest column and the three amounts are alike.
    QVERIFY(clientes->columnWidth(2) > clientes->columnWidth(1));
    QCOMPARE(clientes->columnWidth(7), clientes->columnWidth(9));
    // textAlignment() returns an int, while QCOMPARE wants the same type on both sides, hence the
    // conversion.
    QCOMPARE(Qt::Alignment(clientes->headerItem()->textAlignment(3)), Qt::Alignment(Qt::AlignCenter));
    QCOMPARE(Qt::Alignment(clientes->headerItem()->textAlignment(8)), Qt::AlignRight | Qt::AlignVCenter);
}

void TstJanelaAtribuicoes::verificarReporEAcertar()
{
    teste::ServidorTeste s;
    Ligacao lig;
    lig.abre(s.servidor(), s.baseDestino(), QStringLiteral("sa"), QString());
    lig.executa(QStringLiteral("INSERT INTO TabTipoMov (Codigo,Descricao) VALUES ('FT','Factura'),('RC','Recibo')"));
    // The five placeholders are, in order, type, number, date, total and balance; customer, year
    // and 'D+' are the same for both documents.
    const QString doc = QStringLiteral(
        "INSERT INTO MovCliente (Codigo,Descricao,Tipo,Numero,Data,Ano,Afecta,TotalDoc,SaldoDoc) "
        "VALUES ('0000000001','Cliente Um',?,?,?,'2024','D+',?,?)");
    lig.executa(doc, {QStringLiteral("FT"), QStringLiteral("00000001"), QStringLiteral("2024-01-10"), 80, 0});
    // Both documents start with balance 0. This one totals 100 but has only 60 attributed to it by
    // the row below, while the first totals 80 and has nothing attributed.
    lig.executa(doc, {QStringLiteral("FT"), QStringLiteral("00000002"), QStringLiteral("2024-01-11"), 100, 0});
    lig.executa(QStringLiteral("INSERT INTO Atribui (CliFor,Terceiro,Tipo0,Num0,Data0,Ano0,Tipo1,Num1,Data1,Ano1,Avalor) "
                               "VALUES ('C','0000000001','RC','00000007','2024-01-12','2024','FT','00000002',"
                               "'2024-01-11','2024',60)"));

    frmConversor janela;
    abre(janela, s);
    auto* lista = controlo<QTreeWidget>(janela, "lvwAtribClientes");
    controlo<QPushButton>(janela, "cmdVerAtribCli")->click();
    QCOMPARE(lista->topLevelItemCount(), 2);
    // The hidden record number 1 is the first document inserted, the same key used in the SELECT
    // further down.
    QCOMPARE(lista->topLevelItem(0)->text(0), QStringLiteral("1"));
    QCOMPARE(lista->topLevelItem(0)->text(3), QStringLiteral("2024-01-10"));
    QCOMPARE(lista->topLevelItem(0)->text(5), QStringLiteral("Factura"));
    QCOMPARE(Qt::Alignment(lista->topLevelItem(0)->textAlignment(7)), Qt::AlignRight | Qt::AlignVCenter);
    QCOMPARE(lista->topLevelItem(1)->text(9), QStringLiteral("60"));
    // Filling the list must leave no row selected, otherwise the next press would reset a document
    // instead of testing the empty selection.
    QVERIFY(lista->selectedItems().isEmpty());

    // Nothing selected: nothing reset.
    controlo<QPushButton>(janela, "cmdActSaldoCli")->click();
    QCOMPARE(lista->topLevelItem(0)->text(8), QStringLiteral("0"));

    lista->setCurrentItem(lista->topLevelItem(0));
    controlo<QPushButton>(janela, "cmdActSaldoCli")->click();
    // With nothing attributed, the reset puts the balance back to the full total: 0 becomes 80.
    QCOMPARE(lista->topLevelItem(0)->text(8), QStringLiteral("80"));
    // Read through the test's own connection, so it proves the new balance reached the table and
    // not just the list.
    QCOMPARE(lig.valor(QStringLiteral("SELECT SaldoDoc FROM MovCliente WHERE NumRegisto=1")).toInt(), 80);
    QVERIFY(lista->hasFocus());

    lista->setCurrentItem(lista->topLevelItem(1));
    controlo<QPushButton>(janela, "cmdAcertarAtribCli")->click();
    // Settling the second document removes its attribution of 60 and restores the whole total:
    // balance 0 becomes 100, attributed 60 becomes 0, and Atribui is left without rows.
    QCOMPARE(lista->topLevelItem(1)->text(8), QStringLiteral("100"));
    QCOMPARE(lista->topLevelItem(1)->text(9), QStringLiteral("0"));
    QCOMPARE(lig.valor(QStringLiteral("SELECT COUNT(*) FROM Atribui")).toInt(), 0);
    // m_caixas is not cleared in this test, so a box shown earlier in the run would fail here too.
    QVERIFY2(m_caixas.isEmpty(), qPrintable(m_caixas.join(u'|')));
    QVERIFY(!janela.executando());
}

void TstJanelaAtribuicoes::atribuicoesPorAntiguidade()
{
    teste::ServidorTeste s;
    Ligacao lig;
    lig.abre(s.servidor(), s.baseDestino(), QStringLiteral("sa"), QString());
    const QString doc = QStringLiteral(
        "INSERT INTO MovFornece (Codigo,Tipo,Numero,Data,Ano,Afecta,TotalDoc,SaldoDoc) VALUES ('F001',?,?,?,'2024',?,?,?)");
    lig.executa(doc, {QStringLiteral("FF"), QStringLiteral("00000001"), QStringLiteral("2024-01-01"),
                      QStringLiteral("C+"), 1234.5, 1234.5});
    // The payment of 2000 exceeds the invoice of 1234.5, so the amount attributed is limited by
    // the invoice and one report line is expected.
    lig.executa(doc, {QStringLiteral("PG"), QStringLiteral("00000001"), QStringLiteral("2024-01-10"),
                      QStringLiteral("D+"), 2000, 2000});

    frmConversor janela;
    abre(janela, s);
    auto* relatorio = controlo<QPlainTextEdit>(janela, "txtRelatorioAtribuiFOR");
    // Old text is planted so that the exact comparison below fails if the run appends to the
    // report instead of starting it afresh.
    relatorio->setPlainText(QStringLiteral("de uma execução anterior"));
    controlo<QLineEdit>(janela, "txtForneceAtrib")->setText(QStringLiteral("F001"));
    // The comparison after the press is with the complete list of boxes, so earlier ones must go
    // first.
    m_caixas.clear();
    controlo<QPushButton>(janela, "cmdAtribuiIndirectFOR")->click();
    QCOMPARE(m_caixas, QStringList{QStringLiteral("Processo Concluído")});
    QCOMPARE(janela.atribRelatorioTexto(Janela::Painel::Fornecedores),
             QStringLiteral("Documento PG - nº 00000001 - 2024   ->   FF - nº 00000001 - 2024  Valor de "
                            "           $1,234.50\r\n"));
    QCOMPARE(relatorio->font().family(), QStringLiteral("Courier New"));
    // Each panel keeps its own report: a suppliers' run leaves the customers' one empty.
    QCOMPARE(janela.atribRelatorioTexto(Janela::Painel::Clientes), QString());
}

QTEST_MAIN(TstJanelaAtribuicoes)
#include "tst_janela_atribuicoes.moc"
