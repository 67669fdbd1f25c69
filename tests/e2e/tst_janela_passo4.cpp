// "Passo 4" in the real window, wired as the program wires it: bringing the
// page to the front fills the list, a click loads the selectors and the button
// carries the change into the movements.
#include "basedados.h"
#include "app/ligacoes.h"
#include "frame/ligacao.h"
#include "frame/selopta.h"
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace conv;

// Checks the movement-type page from both sides: what the list, selectors and progress bar show,
// and what the update writes to the target tables. Each test seeds a fresh database, opens the
// window on it and then switches tabs, because entering the page at index 3 is what loads the
// list. One test follows a type from loading through selection to update; the other covers
// entering the page while a command is running.
class TstJanelaPasso4 : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void listaCliqueEActualizacao();
    void entradaDuranteOutroComando();

private:
    void abreJanela(frmConversor& janela, const teste::ServidorTeste& s);
    QTemporaryDir m_definicoes;
};

void TstJanelaPasso4::initTestCase()
{
    // Keeps user settings in INI format inside a temporary directory, away from those of whoever
    // runs the test.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_definicoes.path());
}

// Connects the commands before the window starts, then fills in the server and database. It must
// come before the first switch to index 3, since that switch already queries the target.
void TstJanelaPasso4::abreJanela(frmConversor& janela, const teste::ServidorTeste& s)
{
    ligaJanela(janela);
    janela.arranca();
    janela.show();
    janela.findChild<QLineEdit*>(QStringLiteral("txtDestinoServidor"))->setText(s.servidor());
    janela.findChild<QLineEdit*>(QStringLiteral("txtDestinoBD"))->setText(s.baseDestino());
}

void TstJanelaPasso4::listaCliqueEActualizacao()
{
    teste::ServidorTeste s;
    {
        // The inner block ends this connection's life before the window is created.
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
    // No button is pressed: the tab change alone loads the list, so the row must be there as soon
    // as this call returns.
    janela.findChild<QTabWidget*>(QStringLiteral("tabPagina"))->setCurrentIndex(3);
    QCOMPARE(tipos->topLevelItemCount(), 1);
    QTreeWidgetItem* linha = tipos->topLevelItem(0);
    QCOMPARE(linha->text(0), QStringLiteral("C05"));
    // One MovCliente row and one MovProduto row use type C05, and columns 9 and 10 are each
    // expected to show 1.
    QCOMPARE(linha->text(9), QStringLiteral("1"));
    QCOMPARE(linha->text(10), QStringLiteral("1"));
    QCOMPARE(linha->textAlignment(2), int(Qt::AlignCenter));
    QCOMPARE(linha->textAlignment(10), int(Qt::AlignRight | Qt::AlignVCenter));
    QCOMPARE(barra->value(), barra->maximum());

    // visualItemRect() gives viewport coordinates, so the click is sent to the viewport; sent to
    // the tree itself, it would be off by the header's height.
    const QRect area = tipos->visualItemRect(linha);
    QTest::mouseClick(tipos->viewport(), Qt::LeftButton, {}, area.center());
    QCOMPARE(janela.findChild<QLabel*>(QStringLiteral("lblTipoMovimento"))->text(), QStringLiteral("C05 - Factura"));
    auto* stock = janela.findChild<SelOpta*>(QStringLiteral("eselAfectaStk"));
    QCOMPARE(stock->chave(), QStringLiteral("S+"));
    QCOMPARE(janela.findChild<SelOpta*>(QStringLiteral("eselModulo"))->combo()->currentText(),
             QStringLiteral("F.Clientes"));

    // Changes only the selector; the row and the movements keep S+ until the button is pressed.
    stock->defineChave(QStringLiteral("NA"));
    janela.findChild<QPushButton*>(QStringLiteral("cmdActTipoMov"))->click();
    // The pointer was taken before the press, so this relies on the update changing the row in
    // place; rebuilding the list would leave it dangling.
    QCOMPARE(linha->text(6), QStringLiteral("NA"));
    // A null override cursor means any wait cursor set during the update has been restored.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    Ligacao d;
    d.abre(s.servidor(), s.baseDestino(), QStringLiteral("sa"), QString());
    // Both fields are joined into one value: the movement was seeded as S+ with sign 1, and the
    // change to NA must also bring the sign to 0, giving NA0.
    QCOMPARE(d.valor(QStringLiteral("SELECT AfectaStk || Sinal FROM MovProduto")).toString(), QStringLiteral("NA0"));

    // With no type at all the bar is empty, not a busy bar.
    d.executa(QStringLiteral("DELETE FROM TabTipoMov"));
    // Selecting the index that is already current emits no signal, so the test leaves the page
    // first to make the second call load the list again.
    janela.findChild<QTabWidget*>(QStringLiteral("tabPagina"))->setCurrentIndex(2);
    janela.findChild<QTabWidget*>(QStringLiteral("tabPagina"))->setCurrentIndex(3);
    QCOMPARE(tipos->topLevelItemCount(), 0);
    // QProgressBar turns into a busy indicator when minimum and maximum are both 0, so the maximum
    // must stay above 0 even with no types to count.
    QVERIFY(barra->maximum() > 0);
    QCOMPARE(barra->value(), 0);
}

// One type with one movement is seeded, so an empty list can only mean that loading was skipped,
// not that there was nothing to show.
void TstJanelaPasso4::entradaDuranteOutroComando()
{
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
    // The skipped load is made good by leaving the page and entering it again once the command has
    // ended; the list then gets its one row.
    tab->setCurrentIndex(0);
    tab->setCurrentIndex(3);
    QCOMPARE(tipos->topLevelItemCount(), 1);
}

QTEST_MAIN(TstJanelaPasso4)
#include "tst_janela_passo4.moc"
