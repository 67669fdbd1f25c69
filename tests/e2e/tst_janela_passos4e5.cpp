// "Passo 4" and the recoding tools of "Passo 5" in the real window, wired as
// the program wires it: bringing "Passo 4" to the front fills the list, a
// click loads the selectors and the button carries the change into the
// movements; the recoding buttons read the page's boxes and ask before they run.
#include "basedados.h"
#include "caixas.h"
#include "app/ligacoes.h"
#include "frame/ligacao.h"
#include "frame/selopta.h"
#include <QCheckBox>
#include <QComboBox>
#include <QMessageBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QElapsedTimer>
#include <QtTest>

using namespace conv;

// Drives the window through its own controls and compares what it shows with what a separate
// connection reads from the target. A button's click() returns only once its command has ended, so
// a repeating timer plays the operator: it fires inside the event loop of an open message box,
// notes title and text, and answers. The tests share that timer, the noted texts and the settings
// directory, so the list of texts is cleared just before a press whose boxes are checked. Seed
// rows are written before a target is locked, made read-only or stripped of a table, since the
// seeding itself needs a working target.
class TstJanelaPassos4e5 : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls this once, ahead of the tests, which then run in the order they are declared
    // here.
    void initTestCase();
    void listaCliqueEActualizacao();
    void entradaDuranteOutroComando();
    void recodificacoes();
    void interromperNaEsperaEPremirDeNovo();
    // QtTest pairs this with the slot of the same name without "_data" and runs that slot once for
    // each row added here.
    void erroNoPasso5_data();
    void erroNoPasso5();
    void erroNaPaginaDoProcedimento_data();
    void erroNaPaginaDoProcedimento();

private:
    // Kept out of the private slots, because QtTest would run a slot without arguments as a test
    // and both helpers are only steps of one.
    void abreJanela(frmConversor& janela, const teste::ServidorTeste& s);
    // Answers every message box: "Sim" where there is one, else "OK".
    void respondeCaixas();
    // Lives as long as the test object, so the settings directory is there for every window; it is
    // removed when the object is destroyed.
    QTemporaryDir m_definicoes;
    // One entry for each answered box, in the order shown, as "title: text". It keeps growing
    // across tests until one clears it.
    QStringList m_caixas;
    // Fires only while an event loop runs, which a modal message box provides while the test
    // itself is held in click().
    QTimer m_operador;
};

// Called every 10 ms from the timer, mostly with nothing to do: without a modal widget, or with
// one that is not a message box, the cast gives null and the call returns.
void TstJanelaPassos4e5::respondeCaixas()
{
    auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!caixa || !caixa->isVisible())
        return;
    // Noted before the click, which ends the box. The title is part of the text so that a test can
    // tell "ERRO: " from "Conversor: ".
    m_caixas << caixa->windowTitle() + QStringLiteral(": ") + caixa->text();
    QAbstractButton* escolha = teste::simOuOk(*caixa);
    // A failed check leaves only this call, not the running test. The box then stays open and the
    // next tick tries it again.
    QVERIFY(escolha);
    escolha->click();
}

void TstJanelaPassos4e5::initTestCase()
{
    // Must come before the first window is built, as the path counts only for QSettings objects
    // created later. It keeps the tests apart from the settings of whoever runs them.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_definicoes.path());
    connect(&m_operador, &QTimer::timeout, this, &TstJanelaPassos4e5::respondeCaixas);
    // Never stopped, so a box is answered in every test without any of them arranging it.
    m_operador.start(10);
}

// Opens the window on the target of `s`. The caller seeds that target first where the window must
// find data.
void TstJanelaPassos4e5::abreJanela(frmConversor& janela, const teste::ServidorTeste& s)
{
    // The controls are connected before the start and before anything is typed, so no signal of
    // either is lost.
    ligaJanela(janela);
    janela.arranca();
    janela.show();
    // Typed after arranca(), so these values replace whatever the start leaves in the two fields.
    janela.findChild<QLineEdit*>(QStringLiteral("txtDestinoServidor"))->setText(s.servidor());
    janela.findChild<QLineEdit*>(QStringLiteral("txtDestinoBD"))->setText(s.baseDestino());
}

void TstJanelaPassos4e5::listaCliqueEActualizacao()
{
    teste::ServidorTeste s;
    {
        // The block closes this connection before the window opens its own. One type with one
        // client movement and one product movement gives the list a single row.
        Ligacao d;
        d.abre(s.servidor(), s.baseDestino(), QStringLiteral("sa"), QString());
        d.executa(QStringLiteral("INSERT INTO TabTipoMov (Codigo,Descricao,Modulo,AfectaIva,AfectaCli,AfectaStk) "
                                 "VALUES ('C05','Factura','FC',1,'D+','S+')"));
        d.executa(QStringLiteral("INSERT INTO MovCliente (Tipo,Numero,Modulo,Afecta) VALUES ('C05','1','FC','D+')"));
        d.executa(QStringLiteral("INSERT INTO MovProduto (Codigo,Tipo,Numero,Aplic,AfectaStk,Sinal) "
                                 "VALUES ('P1','C05','1','FC','S+',1)"));
    }
    frmConversor janela;
    abreJanela(janela, s);
    auto* barra = janela.findChild<QProgressBar*>(QStringLiteral("prgBarra"));
    auto* tipos = janela.findChild<QTreeWidget*>(QStringLiteral("lvwTiposMov"));
    // Pages count from 0, so index 3 is "Passo 4". The list is filled within this call, which is
    // why the next line can count its rows at once.
    janela.findChild<QTabWidget*>(QStringLiteral("tabPagina"))->setCurrentIndex(3);
    QCOMPARE(tipos->topLevelItemCount(), 1);
    QTreeWidgetItem* linha = tipos->topLevelItem(0);
    QCOMPARE(linha->text(0), QStringLiteral("C05"));
    // Columns 9 and 10 both read 1, against one MovCliente row and one MovProduto row seeded for
    // C05.
    QCOMPARE(linha->text(9), QStringLiteral("1"));
    QCOMPARE(linha->text(10), QStringLiteral("1"));
    QCOMPARE(linha->textAlignment(2), int(Qt::AlignCenter));
    QCOMPARE(linha->textAlignment(10), int(Qt::AlignRight | Qt::AlignVCenter));
    QCOMPARE(barra->value(), barra->maximum());

    // visualItemRect() answers in viewport coordinates, so the click has to be sent to the
    // viewport and not to the tree itself.
    const QRect area = tipos->visualItemRect(linha);
    QTest::mouseClick(tipos->viewport(), Qt::LeftButton, {}, area.center());
    QCOMPARE(janela.findChild<QLabel*>(QStringLiteral("lblTipoMovimento"))->text(), QStringLiteral("C05 - Factura"));
    auto* stock = janela.findChild<SelOpta*>(QStringLiteral("eselAfectaStk"));
    // The selector holds the key stored in the table, "S+", while its combo shows a caption: for
    // the module the key is "FC" and the caption "F.Clientes".
    QCOMPARE(stock->chave(), QStringLiteral("S+"));
    QCOMPARE(janela.findChild<SelOpta*>(QStringLiteral("eselModulo"))->combo()->currentText(),
             QStringLiteral("F.Clientes"));

    stock->defineChave(QStringLiteral("NA"));
    janela.findChild<QPushButton*>(QStringLiteral("cmdActTipoMov"))->click();
    // Reads through the pointer taken before the press, so this relies on the row being changed in
    // place; a list built anew would leave `linha` dangling.
    QCOMPARE(linha->text(6), QStringLiteral("NA"));
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    Ligacao d;
    d.abre(s.servidor(), s.baseDestino(), QStringLiteral("sa"), QString());
    // Both columns are checked in one value: the seeded row would give "S+1", and the change to
    // "NA" must also bring Sinal from 1 to 0.
    QCOMPARE(d.valor(QStringLiteral("SELECT AfectaStk || Sinal FROM MovProduto")).toString(), QStringLiteral("NA0"));

    // With no type at all the bar is empty, not a busy bar.
    d.executa(QStringLiteral("DELETE FROM TabTipoMov"));
    // Page 3 is already in front and choosing it again would signal no change, so the test leaves
    // it and comes back to have the list built again.
    janela.findChild<QTabWidget*>(QStringLiteral("tabPagina"))->setCurrentIndex(2);
    janela.findChild<QTabWidget*>(QStringLiteral("tabPagina"))->setCurrentIndex(3);
    QCOMPARE(tipos->topLevelItemCount(), 0);
    // A QProgressBar whose minimum and maximum are both 0 shows itself as busy, so an empty list
    // still needs a maximum above 0.
    QVERIFY(barra->maximum() > 0);
    QCOMPARE(barra->value(), 0);
}

void TstJanelaPassos4e5::entradaDuranteOutroComando()
{
    // The target holds one type, so an empty list later on can only mean that it was not built,
    // not that there was nothing to list.
    teste::ServidorTeste s;
    {
        Ligacao d;
        d.abre(s.servidor(), s.baseDestino(), QStringLiteral("sa"), QString());
        d.executa(QStringLiteral("INSERT INTO TabTipoMov (Codigo,Descricao,Modulo) VALUES ('C02','Recibo','CL')"));
        d.executa(QStringLiteral("INSERT INTO MovCliente (Tipo,Numero) VALUES ('C02','1')"));
    }
    frmConversor janela;
    abreJanela(janela, s);
    auto* tab = janela.findChild<QTabWidget*>(QStringLiteral("tabPagina"));
    auto* tipos = janela.findChild<QTreeWidget*>(QStringLiteral("lvwTiposMov"));
    // The operator brings "Passo 4" to the front while another command runs:
    // the page comes up, but the list is not built under the running command.
    janela.executaComando([&] { tab->setCurrentIndex(3); });
    QCOMPARE(tab->currentIndex(), 3);
    QCOMPARE(tipos->topLevelItemCount(), 0);
    // The skipped list is not made up for when the command ends; it takes another arrival at the
    // page, hence the step through page 0.
    tab->setCurrentIndex(0);
    tab->setCurrentIndex(3);
    QCOMPARE(tipos->topLevelItemCount(), 1);
}

void TstJanelaPassos4e5::recodificacoes()
{
    teste::ServidorTeste s;
    Ligacao d;
    // This connection stays open beside the window's, to read the codes between presses and later
    // to add the trigger.
    d.abre(s.servidor(), s.baseDestino(), QStringLiteral("sa"), QString());
    d.executa(QStringLiteral("UPDATE ParamGeral SET ControlOficial=1, PrefixoPrecoCorte1=4, PrefixoQuantCorte1=4"));
    // Only 2611 is touched by the first tool, becoming 0001. The other two start with 3 and serve
    // the digit removal: 3012 is long enough without its first digit, 313 is not.
    for (const char* c : {"2611", "3012", "313"})
        d.executa(QStringLiteral("INSERT INTO Produtos (Codigo,Descricao) VALUES (?,'P')"), {QString::fromLatin1(c)});
    d.executa(QStringLiteral("INSERT INTO MovProduto (Codigo,Tipo,Numero) VALUES ('3012','C01','1')"));
    frmConversor janela;
    abreJanela(janela, s);
    janela.findChild<QTabWidget*>(QStringLiteral("tabPagina"))->setCurrentIndex(4);
    // Ordered by NumRegisto and not by code, so each product keeps its place in the list while its
    // code changes.
    auto codigos = [&d] {
        QStringList r;
        // Made anew on every call, so each reading sees the table as the last press left it.
        Consulta c(d, QStringLiteral("SELECT Codigo FROM Produtos ORDER BY NumRegisto"));
        c.executa();
        while (c.proxima())
            r << c.valor(0).toString();
        return r;
    };

    m_caixas.clear();
    janela.findChild<QPushButton*>(QStringLiteral("cmdRecodificar26"))->click();
    // The whole list is compared, so an extra or missing box fails too: first the question,
    // answered "Sim", then the notice of the report table.
    QCOMPARE(m_caixas,
             (QStringList{QStringLiteral("Conversor: Confirma o Processamento?"),
                          QStringLiteral("Conversor: Foi criada a tabela [ProdutosRecodificados] para relatório dos "
                                         "produtos recodificados")}));
    QCOMPARE(codigos(), (QStringList{"0001", "3012", "313"}));

    // The digits typed with blanks lose them when the box loses the focus.
    auto* digitos = janela.findChild<QLineEdit*>(QStringLiteral("txtRetiraDigitosCodPro"));
    digitos->setText(QStringLiteral(" 3 "));
    QFocusEvent saida(QEvent::FocusOut);
    // The event is sent straight to the box, so the result does not depend on the test window
    // really having the keyboard focus. sendEvent() handles it before returning, which lets it
    // live on the stack.
    QApplication::sendEvent(digitos, &saida);
    QCOMPARE(digitos->text(), QStringLiteral("3"));
    janela.findChild<QLineEdit*>(QStringLiteral("txtRetiraDigitosCodPro_Zeros"))->setText(QStringLiteral("3"));
    // With this ticked and the length 3 typed above, a shortened code is filled with zeros on the
    // left.
    janela.findChild<QCheckBox*>(QStringLiteral("chkRetiraDigitosCodPro_Zerar"))->setChecked(true);
    m_caixas.clear();
    janela.findChild<QPushButton*>(QStringLiteral("cmdRetiraDigitosCodPro"))->click();
    QCOMPARE(m_caixas.size(), 3);
    QCOMPARE(m_caixas.last(), QStringLiteral("Conversor: Todos os produtos foram alterados com sucesso."));
    // Taking off the "3" makes 3012 into 012, already three long, and 313 into 13, filled to 013.
    // The code 0001 does not start with 3 and stays.
    QCOMPARE(codigos(), (QStringList{"0001", "012", "013"}));
    // The movement of product 3012 must follow the new code, or it would point to a product that
    // is gone.
    QCOMPARE(d.valor(QStringLiteral("SELECT Codigo FROM MovProduto")).toString(), QStringLiteral("012"));

    // A failure is shown under the title "ERRO" and changes nothing.
    d.executa(QStringLiteral("CREATE TRIGGER falha BEFORE INSERT ON ProdutosRecodificados "
                             "BEGIN SELECT RAISE(ABORT, 'recusado'); END"));
    // All three codes start with 0 by now, so the run has products to recode and comes to write in
    // the report table, where the trigger refuses it.
    digitos->setText(QStringLiteral("0"));
    m_caixas.clear();
    janela.findChild<QPushButton*>(QStringLiteral("cmdRetiraDigitosCodPro"))->click();
    QCOMPARE(m_caixas.size(), 2);
    QVERIFY2(m_caixas.last().startsWith(QStringLiteral("ERRO: ")), qPrintable(m_caixas.last()));
    // The same codes as before the press: what the run had changed by the time of the refusal is
    // undone.
    QCOMPARE(codigos(), (QStringList{"0001", "012", "013"}));
    // The error path must also end the command, or the window would go on refusing to close.
    QVERIFY(!janela.executando());
}

// "1ª Execução" waits for a target that another program holds: the window
// answers its close meanwhile, "Sim" ends the wait and the run at once, and
// the window stays saying so. The request ends with the run: the same button
// pressed again, once the other program lets go, runs to its end without a
// question.
void TstJanelaPassos4e5::interromperNaEsperaEPremirDeNovo()
{
    // Far longer than the test waits for the window to answer.
    qputenv("CONVERSOR_ESPERA_BLOQUEIO", "30000");
    teste::ServidorTeste s;
    Ligacao d;
    d.abre(s.servidor(), s.baseDestino(), QStringLiteral("sa"), QString());
    // Written before the lock is taken, since afterwards this insert would have to wait too. The
    // empty Grupo gives the run a value to fill in.
    d.executa(QStringLiteral("INSERT INTO Clientes (Codigo,Grupo) VALUES ('C1','')"));
    Ligacao outra;
    outra.abre(s.servidor(), s.baseDestino(), QStringLiteral("sa"), QString());
    // BEGIN IMMEDIATE takes SQLite's write lock at once, without changing any row, and holds it
    // until the ROLLBACK further down.
    outra.executaDirecto(QStringLiteral("BEGIN IMMEDIATE"));

    frmConversor janela;
    abreJanela(janela, s);
    janela.findChild<QTabWidget*>(QStringLiteral("tabPagina"))->setCurrentIndex(4);
    auto* estadoFinal = janela.findChild<QLabel*>(QStringLiteral("lblStatusFinal"));
    // The operator closes the window once the run waits on its first field.
    bool fechou = false;
    QTimer operador;
    connect(&operador, &QTimer::timeout, this, [&] {
        // Acts once, and only when the label names the field being worked on; a close before the
        // command runs would simply be accepted.
        if (fechou || !janela.executando() || !estadoFinal->text().endsWith(QStringLiteral("Clientes.Grupo")))
            return;
        // Set before close(), because close() opens the question and its event loop lets this
        // timer fire again; without the mark a second close would follow.
        fechou = true;
        // False means the window refused to close. The other timer has answered "Sim" by the time
        // close() returns.
        QVERIFY(!janela.close());
    });
    operador.start(20);
    m_caixas.clear();
    QElapsedTimer relogio;
    relogio.start();
    janela.findChild<QPushButton*>(QStringLiteral("cmdLimpaNulos"))->click();
    // click() returns when the run is over, so this measures the whole run, the wait included.
    const qint64 ms = relogio.elapsed();
    operador.stop();
    // Done ahead of the checks, as a failed check leaves the test at once and the long wait would
    // carry over to the following ones.
    qunsetenv("CONVERSOR_ESPERA_BLOQUEIO");

    QVERIFY(fechou);
    // Half of the 30000 ms set above: a run that ended because the wait ran out would take longer
    // than this.
    QVERIFY2(ms < 15000, qPrintable(QString::number(ms)));
    QCOMPARE(m_caixas.size(), 2);
    QCOMPARE(m_caixas.at(0), QStringLiteral("Conversor: A conversão está a decorrer. Interromper?"));
    QVERIFY2(m_caixas.at(1).startsWith(QStringLiteral("Conversor: Verificação de campos vazios interrompida.")),
             qPrintable(m_caixas.at(1)));
    QVERIFY(janela.isVisible());
    QVERIFY(!janela.executando());
    QCOMPARE(estadoFinal->text(), QStringLiteral("Verificação de campos vazios interrompida."));
    QCOMPARE(QApplication::overrideCursor(), nullptr);

    // Frees the target for the second press.
    outra.executaDirecto(QStringLiteral("ROLLBACK"));
    m_caixas.clear();
    janela.findChild<QPushButton*>(QStringLiteral("cmdLimpaNulos"))->click();
    // A single box, the one for a finished run: a request left over from the first run would have
    // ended this one as interrupted.
    QCOMPARE(m_caixas, QStringList{QStringLiteral("Conversor: Verificação terminada.")});
    // The empty Grupo became "000", so the second run really wrote, on the very field where the
    // first one was held.
    QCOMPARE(d.valor(QStringLiteral("SELECT Grupo FROM Clientes")).toString(), QStringLiteral("000"));
    QVERIFY(janela.close());
}

// The three repairs fail in the same way, so a row needs nothing but the button.
void TstJanelaPassos4e5::erroNoPasso5_data()
{
    QTest::addColumn<QString>("botao");
    QTest::newRow("2ª Execução") << QStringLiteral("cmdCalcularPMC");
    QTest::newRow("3ª Execução") << QStringLiteral("cmdCalculaPrecos");
    QTest::newRow("4ª Execução") << QStringLiteral("cmdAcertaGuiasRemessa");
}

// A repair of "Passo 5" that an error stops (a target that can only be read)
// says where it stopped on its page's label, where it showed its progress;
// the status line of "Passo 3", which it never wrote, keeps what was there.
void TstJanelaPassos4e5::erroNoPasso5()
{
    QFETCH(QString, botao);
    teste::ServidorTeste s;
    {
        // An entry of 4 units worth 10, which is 2.5 a unit, and one delivery note after it, so
        // that the costs, the prices and the ordering of notes each have a movement to work on.
        Ligacao d;
        d.abre(s.servidor(), s.baseDestino(), QStringLiteral("sa"), QString());
        d.executa(QStringLiteral("UPDATE ParamGeral SET FormulaPrecoMedioCusto=2"));
        d.executa(QStringLiteral("INSERT INTO Produtos (Codigo,Descricao) VALUES ('P1','Produto 1')"));
        d.executa(QStringLiteral("INSERT INTO MovProduto (Codigo,Data,Tipo,Numero,AfectaStk,QuantNormal,ValorIliq,"
                                 "Preco,Identifica) VALUES ('P1','2024-01-02','FF1','00000001','E+',4,10,2.5,'{A}'),"
                                 "('P1','2024-01-03','GR+','00000001','S+',1,9,9,'{B}')"));
    }
    // After the seeding, and once the seeding connection is closed; the rows could not be written
    // otherwise.
    s.soLeitura(s.baseDestino());
    frmConversor janela;
    abreJanela(janela, s);
    auto* status = janela.findChild<QLabel*>(QStringLiteral("lblStatus"));
    // Compared with the text found here rather than a fixed one, as the test is about the line not
    // changing.
    const QString antes = status->text();
    janela.findChild<QTabWidget*>(QStringLiteral("tabPagina"))->setCurrentIndex(4);
    m_caixas.clear();
    janela.findChild<QPushButton*>(botao)->click();

    QCOMPARE(m_caixas.size(), 1);
    // SQLite's own message for a refused write speaks of a "readonly database", so this tells the
    // expected failure from any other.
    QVERIFY2(m_caixas.first().contains(QStringLiteral("readonly")), qPrintable(m_caixas.first()));
    // Tried repeatedly for a while, since the label may get its text only after click() has
    // returned.
    QTRY_VERIFY2(janela.findChild<QLabel*>(QStringLiteral("lblStatusFinal"))
                     ->text()
                     .startsWith(QStringLiteral("Parou com um erro")),
                 qPrintable(janela.findChild<QLabel*>(QStringLiteral("lblStatusFinal"))->text()));
    QCOMPARE(status->text(), antes);
    // The label and the text the window reports are checked separately, so a change that has not
    // reached the label yet is caught as well.
    QCOMPARE(janela.statusTexto(), antes);
}

void TstJanelaPassos4e5::erroNaPaginaDoProcedimento_data()
{
    // Index of the page, counted from 0: "Passo 4" is 3 and "Passo 6" is 5. The column names must
    // match those fetched in the test.
    QTest::addColumn<int>("pagina");
    QTest::addColumn<QString>("botao");    // empty: bringing the page to the front
    QTest::addColumn<QString>("rotulo");   // the page's own label
    QTest::addColumn<QString>("estraga");  // "soLeitura", or a statement run on the target
    QTest::addColumn<QString>("legenda");  // what the label says the run was doing

    // Dropping a table makes even reading fail, which this row needs: building the list would not
    // be stopped by a target that is only closed to writing.
    QTest::newRow("Passo 4: a lista") << 3 << QString() << QStringLiteral("lblEstadoTiposMov")
                                      << QStringLiteral("DROP TABLE MovBanco")
                                      << QStringLiteral("A construir a lista dos Tipos de Movimento");
    QTest::newRow("Passo 4: Actualizar Tipo Movimento")
        << 3 << QStringLiteral("cmdActTipoMov") << QStringLiteral("lblEstadoTiposMov") << QStringLiteral("soLeitura")
        << QStringLiteral("A actualizar o Tipo de Movimento C05");
    QTest::newRow("Passo 6: Verificar clientes")
        << 5 << QStringLiteral("cmdVerAtribCli") << QStringLiteral("lblEstadoAtribuicoes")
        << QStringLiteral("DROP TABLE Atribui") << QStringLiteral("A verificar as atribuições dos clientes");
    QTest::newRow("Passo 6: Verificar fornecedores")
        << 5 << QStringLiteral("cmdVerAtribFor") << QStringLiteral("lblEstadoAtribuicoes")
        << QStringLiteral("DROP TABLE Atribui") << QStringLiteral("A verificar as atribuições dos fornecedores");
    QTest::newRow("Atribuições por antiguidade (clientes)")
        << 6 << QStringLiteral("cmdAtribuiIndirect") << QStringLiteral("lblEstadoAtribuiIndirect")
        << QStringLiteral("DROP TABLE LinRec") << QStringLiteral("A efectuar as atribuições por antiguidade");
    QTest::newRow("Atribuições por antiguidade (fornecedores)")
        << 7 << QStringLiteral("cmdAtribuiIndirectFOR") << QStringLiteral("lblEstadoAtribuiIndirectFOR")
        << QStringLiteral("DROP TABLE LinRec") << QStringLiteral("A efectuar as atribuições por antiguidade");
    QTest::newRow("Recodificar 26/27/28/29")
        << 4 << QStringLiteral("cmdRecodificar26") << QStringLiteral("lblStatusFinal") << QStringLiteral("soLeitura")
        << QStringLiteral("A recodificar os produtos 26/27/28/29");
    // The test types no digits, so the 26 in the legend is expected from the box as the window
    // opens it. The seeded product 2611 starts with them.
    QTest::newRow("Retirar Dígitos")
        << 4 << QStringLiteral("cmdRetiraDigitosCodPro") << QStringLiteral("lblStatusFinal")
        << QStringLiteral("soLeitura") << QStringLiteral("A retirar os primeiros dígitos do código dos produtos (26)");
}

// A procedure of "Passo 4", "Passo 6", a seniority page or a recoding tool
// that an error stops: its error box, and the label of its own page, the
// one in front of the operator, says where it stopped; the status line of
// "Passo 3", which the procedure never wrote, keeps what step 3 left there.
void TstJanelaPassos4e5::erroNaPaginaDoProcedimento()
{
    QFETCH(int, pagina);
    QFETCH(QString, botao);
    QFETCH(QString, rotulo);
    QFETCH(QString, estraga);
    QFETCH(QString, legenda);
    teste::ServidorTeste s;
    {
        // One set of rows serves every case: type C05 with its movements for "Passo 4", and
        // product 2611 for the two recoding tools.
        Ligacao d;
        d.abre(s.servidor(), s.baseDestino(), QStringLiteral("sa"), QString());
        d.executa(QStringLiteral("UPDATE ParamGeral SET ControlOficial=1, PrefixoPrecoCorte1=4, PrefixoQuantCorte1=4"));
        d.executa(QStringLiteral("INSERT INTO TabTipoMov (Codigo,Descricao,Modulo,AfectaIva,AfectaCli,AfectaStk) "
                                 "VALUES ('C05','Factura','FC',1,'D+','S+')"));
        d.executa(QStringLiteral("INSERT INTO MovCliente (Tipo,Numero,Modulo,Afecta) VALUES ('C05','1','FC','D+')"));
        d.executa(QStringLiteral("INSERT INTO MovProduto (Codigo,Tipo,Numero,Aplic,AfectaStk,Sinal) "
                                 "VALUES ('2611','C05','1','FC','S+',1)"));
        d.executa(QStringLiteral("INSERT INTO Produtos (Codigo,Descricao) VALUES ('2611','Produto')"));
    }
    frmConversor janela;
    abreJanela(janela, s);
    auto* tab = janela.findChild<QTabWidget*>(QStringLiteral("tabPagina"));
    // What an earlier step 3 left on the status line.
    janela.status(QStringLiteral("Fim da Conversão das Tabelas Seleccionadas."));
    // Runs a command that does nothing so that the text just given reaches lblStatus; the check
    // below reads the label at once, without retrying.
    janela.executaComando([] {});
    auto* status = janela.findChild<QLabel*>(QStringLiteral("lblStatus"));
    const QString antes = status->text();
    QCOMPARE(antes, QStringLiteral("Fim da Conversão das Tabelas Seleccionadas."));

    // This button needs a chosen type, and the list comes from the target, so both are made ready
    // while the target is still whole.
    if (botao == QStringLiteral("cmdActTipoMov")) {
        // The list built, and the type clicked, before the target fails.
        tab->setCurrentIndex(3);
        auto* tipos = janela.findChild<QTreeWidget*>(QStringLiteral("lvwTiposMov"));
        QCOMPARE(tipos->topLevelItemCount(), 1);
        QTest::mouseClick(tipos->viewport(), Qt::LeftButton, {},
                          tipos->visualItemRect(tipos->topLevelItem(0)).center());
        // Differs from the seeded "S+", so the press has a real change to write.
        janela.findChild<SelOpta*>(QStringLiteral("eselAfectaStk"))->defineChave(QStringLiteral("NA"));
    }
    janela.findChild<QLineEdit*>(QStringLiteral("txtClienteAtrib"))->setText(QStringLiteral("0001"));
    janela.findChild<QLineEdit*>(QStringLiteral("txtForneceAtrib"))->setText(QStringLiteral("0001"));
    // The damage comes last, after the window has started and the list is built, so that only the
    // procedure under test meets it.
    if (estraga == QStringLiteral("soLeitura")) {
        s.soLeitura(s.baseDestino());
    } else {
        Ligacao d;
        d.abre(s.servidor(), s.baseDestino(), QStringLiteral("sa"), QString());
        d.executa(estraga);
    }

    // Forgets whatever came before, so the count below covers this procedure alone.
    m_caixas.clear();
    if (botao.isEmpty()) {
        // Coming to the front is itself what starts the procedure here, so there is no button to
        // press.
        tab->setCurrentIndex(pagina);
    } else {
        // Brought to the front first, as the operator would see it. For cmdActTipoMov the page is
        // already there, so nothing changes and the list is not built again on the damaged target.
        tab->setCurrentIndex(pagina);
        janela.findChild<QPushButton*>(botao)->click();
    }
    QVERIFY(!janela.executando());
    QCOMPARE(tab->currentIndex(), pagina);
    // One error box (after the recoding tools' question).
    QCOMPARE(m_caixas.size(), botao.startsWith(QStringLiteral("cmdR")) ? 2 : 1);
    // "readonly" comes from a refused write, "no such" from a dropped table; which of the two
    // depends on the row.
    QVERIFY2(m_caixas.last().contains(QStringLiteral("readonly")) || m_caixas.last().contains(QStringLiteral("no such")),
             qPrintable(m_caixas.last()));

    auto* estado = janela.findChild<QLabel*>(rotulo);
    QVERIFY2(estado, qPrintable(rotulo));
    // Finding the label by name does not tell where it sits; this makes sure it belongs to the
    // page of the procedure.
    QVERIFY(tab->widget(pagina)->isAncestorOf(estado));
    QTRY_COMPARE(estado->text(), QStringLiteral("Parou com um erro em: ") + legenda);
    // A widget on a page that is not in front is not visible, so this also proves that the
    // operator can see the message.
    QVERIFY(estado->isVisible());
    QCOMPARE(status->text(), antes);
    QCOMPARE(janela.statusTexto(), antes);
}

// Creates the QApplication the widgets need and runs the slots. The class with Q_OBJECT is defined
// in a .cpp, so its moc output has to be included after it.
QTEST_MAIN(TstJanelaPassos4e5)
#include "tst_janela_passos4e5.moc"
