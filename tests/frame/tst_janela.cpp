/*
 * Drives the converter's main window, frmConversor, and its option selector, SelOpta, the way an
 * operator would, and compares what they show and report with literal text. Table-driven tests
 * pair a slot that fills rows with a slot that Qt Test runs once per row, and init() empties the
 * settings file before each run, so nothing remembered by one leaks into the next. A modal box
 * blocks the call that opens it, so a test arms quandoAbrirModal() beforehand and a timer answers
 * from inside the box's own event loop. The settings folder has to be redirected before a window
 * is made, and main() has to describe the offscreen screen before it makes the QApplication.
 */
#include "frame/catalogo.h"
#include "frame/erros.h"
#include "frame/frmconversor.h"
#include "frame/main.h"
#include "frame/selopta.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <functional>
#include <memory>

using namespace conv;

namespace {

// Finds a child by object name and class together, so a control that has the name but another
// class counts as missing too. The warning puts the name in the test log, because the null that
// comes back says nothing about which control was sought. Tests that use the result in several
// steps check it with QVERIFY first.
template <class T>
T* controlo(const QWidget& janela, const QString& nome)
{
    auto* w = janela.findChild<T*>(nome);
    if (!w)
        qWarning("controlo %s não encontrado", qPrintable(nome));
    return w;
}

// A window as the program starts it.
std::unique_ptr<frmConversor> janelaArrancada()
{
    // Anything the window should remember has to be in the settings file before this call, since
    // arranca() is where the start-up values come back. A test that must watch signals sent during
    // start-up cannot use this helper: it makes its own frmConversor, connects, and then calls
    // arranca().
    auto j = std::make_unique<frmConversor>();
    j->arranca();
    return j;
}

// The application's name is passed as the organisation and no application name follows, so the
// file is that name with .ini in the folder chosen by initTestCase(). The window has to open its
// settings the same way, or the tests would read a file it does not write. QSettings cannot be
// copied; returning it works because the unnamed result is built directly in the caller.
QSettings definicoes()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QCoreApplication::applicationName());
}

// What a modal box showed before the test answered it.
struct CaixaVista {
    // Filled by respondeCaixa() from inside the box's event loop. If no box comes up the members
    // keep these starting values, and the comparisons after the call fail on an empty text rather
    // than on stale data.
    QString texto;
    QString titulo;
    QMessageBox::Icon icone = QMessageBox::NoIcon;
    // Captions come in whatever order the box lists its buttons, which need not be the order they
    // were asked for; mensagem() sorts both sides before it compares.
    QStringList botoes;
    QString padrao; // the default button's caption
};

// Answers the next modal box when it shows: `accao` gets the box and closes it.
void quandoAbrirModal(const std::function<void(QWidget*)>& accao)
{
    // The timer has no parent and owns itself: it polls until a modal widget is active and then
    // schedules its own deletion. Arm it only when a box is certain to come, because one left
    // waiting would go on polling and answer the first box of some later test.
    auto* relogio = new QTimer;
    relogio->setInterval(10);
    // Captured by value, since this function has returned long before the timer fires. What
    // `accao` itself captures by reference must still be alive then; that holds in the tests
    // because the call that opens the box does not return until the box is closed.
    QObject::connect(relogio, &QTimer::timeout, relogio, [relogio, accao] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            // Stopped before the answer is given: `accao` may let events run while it clicks or
            // types, and a second tick would then answer the same box, or the next one, a second
            // time.
            relogio->stop();
            // Deferred, because this lambda and its copy of `accao` are held by the timer's
            // connection; deleting the timer here would destroy them while they run.
            relogio->deleteLater();
            accao(modal);
        }
    });
    relogio->start();
}

// Answers the next message box with the button captioned `botao`, or with
// the key Enter or Escape where `botao` names it.
void respondeCaixa(const QString& botao, CaixaVista* vista)
{
    // `vista` has to outlive the box, as it is written when the box shows and not when this
    // function is called. The callers keep it as a local of the test that is blocked in the box.
    quandoAbrirModal([botao, vista](QWidget* modal) {
        auto* caixa = qobject_cast<QMessageBox*>(modal);
        // Inside a lambda QVERIFY marks the test as failed but returns from the lambda alone; the
        // test function itself goes on from where it was waiting.
        QVERIFY(caixa);
        // Everything is copied before the answer, since the answer closes the box and the call
        // that made it may destroy it on return.
        vista->texto = caixa->text();
        vista->titulo = caixa->windowTitle();
        vista->icone = caixa->icon();
        for (QAbstractButton* b : caixa->buttons())
            vista->botoes << b->text();
        // A box without a default button gives an empty string here, which cannot be mistaken for
        // a caption.
        vista->padrao = caixa->defaultButton() ? caixa->defaultButton()->text() : QString();
        if (botao == QStringLiteral("Enter") || botao == QStringLiteral("Escape")) {
            // The key goes to the widget that has the focus, as a real key press would, so the
            // test covers which button the focus starts on and what the box does with the key. The
            // box itself takes it when nothing inside has the focus.
            QTest::keyClick(caixa->focusWidget() ? caixa->focusWidget() : caixa,
                            botao == QStringLiteral("Enter") ? Qt::Key_Return : Qt::Key_Escape);
            return;
        }
        for (QAbstractButton* b : caixa->buttons())
            if (b->text() == botao) {
                // Leaves at once after the click, so that the reject() after the loop is not
                // reached for a box that has already been answered.
                b->click();
                return;
            }
        // No button has that caption. The box is closed all the same, so that its event loop ends
        // and the test can fail on its comparisons instead of waiting without end.
        caixa->reject();
    });
}

// A server of the embedded engine, "sqlite:" and a folder, `n` characters long.
QString servidorSqlite(int n)
{
    // The start is 20 characters and each added folder 21. For n = 120 the text grows 20, 41, 62,
    // 83, 104, 125 and the last 5 characters are cut off; for n below 20 the start itself is cut,
    // so the "sqlite:" prefix needs n of at least 7.
    QString t = QStringLiteral("sqlite:/home/tecnico");
    while (t.size() < n)
        t += QStringLiteral("/empresas-convertidas");
    return t.left(n);
}

// Gives the caption or the contents, according to the class. Classes not listed here, such as tree
// views, progress bars, plain text areas and SelOpta, give an empty string, which is why their
// rows in controlos_data() expect an empty text.
QString legenda(QWidget* w)
{
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    if (auto* t = qobject_cast<QLineEdit*>(w))
        return t->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->text();
    if (auto* g = qobject_cast<QGroupBox*>(w))
        return g->title();
    return QString();
}

// Where the end of a message box's text, `fim`, shows, in the screen's
// coordinates: the label of the box that holds it, or the lines that hold it
// in the box's scrolling area; an empty rectangle when any of it is out of
// sight (below the box, scrolled away, clipped).
QRect fimAVista(const QMessageBox& caixa, const QString& fim)
{
    // A text short enough for a plain box is in one label, and a long one may have its last
    // paragraph in a label of its own; both end with `fim`, so both are found here before the
    // scrolling areas are looked at.
    for (const QLabel* l : caixa.findChildren<QLabel*>()) {
        // The visible region shrinks when a parent or the box's edge clips the label, so its
        // bounds equal the label's own rectangle only when the whole label shows. A clipped label
        // ends the search with an empty rectangle.
        if (l->isVisible() && l->text().endsWith(fim))
            return l->visibleRegion().boundingRect() == l->rect() ? QRect(l->mapToGlobal(QPoint(0, 0)), l->size())
                                                                  : QRect();
    }
    for (const QPlainTextEdit* area : caixa.findChildren<QPlainTextEdit*>()) {
        // toPlainText() separates lines with a bare \n, so `fim` has to come with \n as well; a
        // caller whose text has \r\n converts it first.
        const QString texto = area->toPlainText();
        if (!area->isVisible() || !texto.endsWith(fim))
            continue;
        QTextCursor inicio(area->document()), ultimo(area->document());
        // In plain text each line break takes one cursor position, as it takes one character in
        // the string, so an index in the string is also a position in the document. With a text of
        // 100 characters and a `fim` of 24, the two cursors stand at 76 and 100.
        inicio.setPosition(int(texto.size() - fim.size()));
        ultimo.setPosition(int(texto.size()));
        // The union of the two cursor rectangles runs from the top of the first line of `fim` to
        // the bottom of its last. cursorRect() counts from the viewport, so lines scrolled away
        // fall outside the viewport's rectangle and fail the test below.
        const QRect linhas = area->cursorRect(inicio).united(area->cursorRect(ultimo));
        const QWidget* vista = area->viewport();
        if (!vista->visibleRegion().boundingRect().contains(linhas))
            return QRect();
        // Screen coordinates, because the caller compares the result with the box, its buttons and
        // the screen, which do not share a parent with this viewport.
        return QRect(vista->mapToGlobal(linhas.topLeft()), linhas.size());
    }
    return QRect();
}

} // namespace

// Qt Test finds the tests through the meta-object: private slots run in the order declared, and a
// slot with the suffix _data fills the rows for the slot it is named after. Renaming one of a pair
// without the other separates the rows from their test. initTestCase() and init() are names it
// treats specially, the first run once before the tests and the second before each row.
class TstJanela : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void paginas();
    void controlos_data();
    void controlos();
    void colunas_data();
    void colunas();
    void catalogo_data();
    void catalogo();
    void versao();

    void selOpta_data();
    void selOpta();
    void selOptaListaVazia();
    void selOptaTecla_data();
    void selOptaTecla();
    void listasDosSeletores_data();
    void listasDosSeletores();

    void primeiroArranque();
    void definicoesGuardadasERepostas();
    void servidorLembradoInteiro_data();
    void servidorLembradoInteiro();
    void servidorEscrito_data();
    void servidorEscrito();
    void caminhoRepostoListaNoArranque_data();
    void caminhoRepostoListaNoArranque();

    void chkCassificaPro();
    void marcarLinhaSeleciona_data();
    void marcarLinhaSeleciona();
    void perdaDeFocoApara();
    void leituraAoVivo();

    void relatorio_data();
    void relatorio();
    void relatorioCopiado();
    void relatorioDeExecucaoQueNaoTerminou_data();
    void relatorioDeExecucaoQueNaoTerminou();
    void statusEBarra();
    void mensagem_data();
    void mensagem();
    void caixaComTextoLongo_data();
    void caixaComTextoLongo();
    void perguntaDeCaixaLongaAVista_data();
    void perguntaDeCaixaLongaAVista();
    void pedeTexto_data();
    void pedeTexto();
    void comandoRecusaSegundo();
    void enterPremeOBotao_data();
    void enterPremeOBotao();
    void comandoComErro_data();
    void comandoComErro();

private:
    // Has to last as long as the test object, because the settings path points into it through the
    // whole run. Its destructor removes the folder and the settings file with it.
    QTemporaryDir m_pastaDefinicoes;
};

void TstJanela::initTestCase()
{
    // A failure in this slot makes Qt Test skip the tests altogether, so no window is started
    // while the settings path still points at the user's own folder.
    QVERIFY(m_pastaDefinicoes.isValid());
    // setPath() affects QSettings objects made afterwards and not those that exist already, so it
    // has to come before the first window and before the first definicoes().
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_pastaDefinicoes.path());
}

void TstJanela::init()
{
    // Empties what the last window saved on closing. sync() writes the empty file out at once, so
    // that the window the test is about to make starts with nothing remembered.
    QSettings s = definicoes();
    s.clear();
    s.sync();
}

// ---- Layout ---------------------------------------------------------------

void TstJanela::paginas()
{
    auto j = janelaArrancada();
    j->show();
    QCOMPARE(j->objectName(), QStringLiteral("frmConversor"));
    QCOMPARE(j->windowTitle(), QStringLiteral("Conversor de Base de Dados (Tombaral para WPentavia)"));
    QCOMPARE(j->pos(), QPoint(0, 0));
    // The smallest size the layout allows is checked along with the present size: with a larger
    // minimum the window could not be brought down to a 1024x768 screen, whatever size it opened
    // at.
    QVERIFY(j->width() <= 1024 && j->height() <= 768);
    QVERIFY(j->minimumSizeHint().width() <= 1024 && j->minimumSizeHint().height() <= 768);

    auto* tab = controlo<QTabWidget>(*j, QStringLiteral("tabPagina"));
    QVERIFY(tab);
    // The order matters beyond the captions: other tests, and the page column of controlos_data(),
    // name a page by its index, with 0 for "Passo 1" and 7 for the last one.
    const QStringList legendas = {
        QStringLiteral("Passo 1"), QStringLiteral("Passo 2"), QStringLiteral("Passo 3"), QStringLiteral("Passo 4"),
        QStringLiteral("Passo 5"), QStringLiteral("Passo 6"), QStringLiteral("Atribuições Indirectas (Clientes)"),
        QStringLiteral("Atribuições Indirectas (Fornecedores)")};
    QCOMPARE(tab->count(), legendas.size());
    for (int i = 0; i < tab->count(); ++i)
        QCOMPARE(tab->tabText(i), legendas.at(i));
    QCOMPARE(tab->currentIndex(), 0);

    // The bar runs under the pages and stays in sight on each of them.
    auto* barra = controlo<QProgressBar>(*j, QStringLiteral("prgBarra"));
    // A bar placed inside a page would vanish when another page came to the front. Being outside
    // the tab widget is what lets the loop below find it visible on page after page.
    QVERIFY(barra && !tab->isAncestorOf(barra));
    QSignalSpy mudou(j.get(), &frmConversor::paginaMudou);
    for (int i = 0; i < tab->count(); ++i) {
        tab->setCurrentIndex(i);
        QVERIFY(barra->isVisible());
    }
    // The first pass sets the page that is already current, which changes nothing and emits
    // nothing. Eight pages therefore give seven signals, from the second page to the eighth.
    QCOMPARE(mudou.count(), tab->count() - 1);

    auto* fls = controlo<QListWidget>(*j, QStringLiteral("flsFicheiros"));
    // The window has been shown by now, so an invisible list means that it was hidden on purpose
    // and not just that its window was not yet up.
    QVERIFY(fls && !fls->isVisible());
    QCOMPARE(fls->property("Pattern").toString(), QStringLiteral("*.dbf"));
}

void TstJanela::controlos_data()
{
    // One row per control. -1 in `maximo` or `marcado` means that the check does not apply; -1 in
    // `pagina` is a real expectation, that no page holds the control. Texts are compared letter
    // for letter, spelling, accents and double spaces included, so a caption changed in the window
    // needs its row changed too.
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("classe");
    QTest::addColumn<int>("pagina"); // -1: outside the pages
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("maximo"); // text boxes only
    QTest::addColumn<int>("marcado"); // check boxes and option buttons only
    QTest::addColumn<QString>("dica");

    const QString L = QStringLiteral("QLabel"), T = QStringLiteral("QLineEdit"), B = QStringLiteral("QPushButton"),
                  C = QStringLiteral("QCheckBox"), O = QStringLiteral("QRadioButton"),
                  V = QStringLiteral("QTreeWidget"), S = QStringLiteral("conv::SelOpta");
    // The control's name doubles as the row's name, so a failure names the control. The defaults
    // let a row give just what its class has: `maximo` comes before `marcado`, hence the -1
    // written ahead of the state in the rows for check boxes and option buttons.
    auto linha = [](const QString& nome, const QString& classe, int pagina, const QString& texto,
                    int maximo = -1, int marcado = -1, const QString& dica = QString()) {
        QTest::newRow(qPrintable(nome)) << nome << classe << pagina << texto << maximo << marcado << dica;
    };

    // Passo 1
    linha(QStringLiteral("Label1(15)"), L, 0, QStringLiteral("NOTAS IMPORTANTES"));
    // Built from the same three version macros that the program is compiled with, so a new version
    // needs no change in this row.
    linha(QStringLiteral("lblVersao"), L, 0, QStringLiteral("Ver: %1.%2.%3").arg(CONVERSOR_VERSION_MAJOR).arg(CONVERSOR_VERSION_MINOR).arg(CONVERSOR_VERSION_PATCH));
    linha(QStringLiteral("Label4(0)"), L, 0, QStringLiteral("Este utilitário irá converter a base de dados DBF em SQL."));
    linha(QStringLiteral("Label4(1)"), L, 0, QStringLiteral("Deve efectuar uma cópia dos ficheiros DBF para uma nova localização temporária, copiando apenas os ficheiros com prefixo VQ*.dbf e Tab*.dbf"));
    linha(QStringLiteral("Label4(11)"), L, 0, QStringLiteral("Deve efectuar um USE [ficheiro], PACK e MODI STRU [page down] em cada ficheiro DBF através do utilitário DBase."));
    linha(QStringLiteral("Label4(3)"), L, 0, QStringLiteral("Crie primeiro a empresa no WPentavia e defina as configurações na opção \"Parâmetros Gerais\". Atenção ao Ano da criação da empresa, pois este deverá ser o ano inicial que irá suportar toda a sua informação que vai ser convertida."));
    linha(QStringLiteral("Label4(2)"), L, 0, QStringLiteral("Durante toda a sua execução, deve sempre efectuar um acompanhamento permanente, porque pode ser necessário responder a algo que este aplicativo necessite."));
    linha(QStringLiteral("Label4(5)"), L, 0, QStringLiteral("A ordem da conversão das tabelas no Passo 3, deve ser exactamente a proposta. Embora, possa converter uma tabela de cada vez."));
    linha(QStringLiteral("Label4(4)"), L, 0, QStringLiteral("Após a cada execução de \"Tabelas a Converter\"  no Passo 3, faça cópias do relatório de inconsistências para ficar em arquivo para posterior análise."));
    linha(QStringLiteral("Label4(6)"), L, 0, QStringLiteral("Vão ser criados Tipos de Movimento de acordo com os respectivos movimentos existentes. Todos os Movimentos têm os prefixos seguintes:"));
    linha(QStringLiteral("Label4(7)"), L, 0, QStringLiteral("Clientes são C??, Fornecedores são F??, Outros Crédores são O??,Produtos são P??, Caixa são X??, Bancos são B?? e nas Obras São SOB e DOB."));
    linha(QStringLiteral("Label4(8)"), L, 0, QStringLiteral("Existe uma particularidade nos movimentos de Facturação, uma vez que existem movimentos na C/C com uma data e no histórico de produtos datas diferentes, este conversor vai criar mais Tipos de Movimento com afectação apenas em stocks para suportar o inventário. Assim, todos os Tipos de Facturação, devem ficar com afectação em Stocks \"Não Afecta\"."));
    linha(QStringLiteral("Label4(9)"), L, 0, QStringLiteral("No Passo 4, são definidas as afectações para cada Tipo de Movimento. Nesta fase, é necessário ser conhecedor dos respectivos movimentos e suas afectações."));
    linha(QStringLiteral("Label4(10)"), L, 0, QStringLiteral("Finalmento no Passo 5, deverá executar cada uma das tarefas apresentadas."));
    linha(QStringLiteral("Label4(12)"), L, 0, QStringLiteral("Nas definições Regionais do Windows, deve estar definido o ponto (.) como separador das decimais e a virgula (,) nos agrupamentos."));

    // Passo 2
    linha(QStringLiteral("Label1(9)"), L, 1, QStringLiteral("Identificação do Sevidor de SQL, Localização dos Ficheiros DBF e conversão de DBF para SQL."));
    linha(QStringLiteral("Label1(5)"), L, 1, QStringLiteral("Servidor SQL"));
    linha(QStringLiteral("txtDestinoServidor"), T, 1, QString()); // its limit: servidorEscrito
    linha(QStringLiteral("Label1(4)"), L, 1, QStringLiteral("Login"));
    linha(QStringLiteral("txtDestinoLogin"), T, 1, QStringLiteral("sa"), 50);
    linha(QStringLiteral("Label1(3)"), L, 1, QStringLiteral("Password"));
    linha(QStringLiteral("txtDestinoPassword"), T, 1, QString(), 50);
    linha(QStringLiteral("Label1(7)"), L, 1, QStringLiteral("Base de Dados"));
    linha(QStringLiteral("txtDestinoBD"), T, 1, QStringLiteral("Pentavia????"), 50);
    linha(QStringLiteral("Label1(0)"), L, 1, QStringLiteral("Directório dos Ficheiros DBF"));
    linha(QStringLiteral("txtCaminho"), T, 1, QString());
    linha(QStringLiteral("Label1(8)"), L, 1, QStringLiteral("Ficheiros DBF"));
    linha(QStringLiteral("lvwFicheirosDBF"), V, 1, QString());
    linha(QStringLiteral("Label1(20)"), L, 1, QStringLiteral("Ficheiros obrigatórios: --->VqTb10; --->VqTb11; --->VqPr03;"));
    linha(QStringLiteral("Frame1"), QStringLiteral("QGroupBox"), 1, QStringLiteral("Definiçõess Diversas"));
    // The trailing -1, 1 reads as no length limit and ticked. The product code field in the next
    // row is expected to be enabled, which agrees with this box starting ticked: chkCassificaPro()
    // shows that unticking disables it.
    linha(QStringLiteral("chkCassificaPro"), C, 1, QStringLiteral("Classificar os Produdos não Encontrados nos movimentos com o seguinte Código:  (Terá primeiro que criar o respectivo Produto)."), -1, 1);
    linha(QStringLiteral("txtProdutoNaoEncontrado"), T, 1, QStringLiteral("S/Codigo"), 15);
    linha(QStringLiteral("Label2"), L, 1, QStringLiteral("Nota: Caso este código fique vazio, não será proposto qualquer código, e terá que criar todos os produtos não encontrados."));
    linha(QStringLiteral("Label1(18)"), L, 1, QStringLiteral("Campo de Origem da Localização:"));
    // Of the four options this one starts marked and the other three unmarked, which matches the 0
    // that leituraAoVivo() expects from opcaoLocalizacao() after start-up.
    linha(QStringLiteral("optLoca0"), O, 1, QStringLiteral("Sem Efeito (Localização=0)"), -1, 1);
    linha(QStringLiteral("optLoca1"), O, 1, QStringLiteral("VqPr01.Loca1"), -1, 0);
    linha(QStringLiteral("optLoca2"), O, 1, QStringLiteral("VqPr01.Loca2"), -1, 0);
    linha(QStringLiteral("optLoca3"), O, 1, QStringLiteral("VqPr01.Loca3"), -1, 0);
    linha(QStringLiteral("cmdConverterDBF_SQL"), B, 1, QStringLiteral("Converter de DBF para SQL"));
    linha(QStringLiteral("lblEstadoPasso2"), L, 1, QString());
    linha(QStringLiteral("lblAvisoServidor"), L, 1, QString());

    // Passo 3
    linha(QStringLiteral("Label1(1)"), L, 2, QStringLiteral("Tabelas a Converter"));
    linha(QStringLiteral("lvwTabelas"), V, 2, QString());
    linha(QStringLiteral("Label1(2)"), L, 2, QStringLiteral("Conversão de Registos"));
    linha(QStringLiteral("lblStatus"), L, 2, QStringLiteral("..."));
    linha(QStringLiteral("Label1(11)"), L, 2, QStringLiteral("Relatório de Inconsistências"));
    linha(QStringLiteral("txtRelatorio"), QStringLiteral("QPlainTextEdit"), 2, QString());
    linha(QStringLiteral("chkDeleteTabDetino"), C, 2, QStringLiteral("Eliminar os registos existentes na tabela destino"), -1, 0);
    linha(QStringLiteral("cmdConverteTabela"), B, 2, QStringLiteral("Converter Tabelas Seleccionadas"));

    // Passo 4
    linha(QStringLiteral("Label1(13)"), L, 3, QStringLiteral("Reclassificação dos Tipos de Movimento"));
    linha(QStringLiteral("lvwTiposMov"), V, 3, QString());
    linha(QStringLiteral("lblTipoMovimento"), L, 3, QStringLiteral("..............."));
    const QStringList afecta = {QStringLiteral("Afecta IVA"), QStringLiteral("Módulo"), QStringLiteral("Af. Clientes"),
                                QStringLiteral("Af. Fornecedores"), QStringLiteral("Af. Stocks"),
                                QStringLiteral("Af. Bancos"), QStringLiteral("Af. Caixa")};
    // Must stay in step with `afecta` above, since the loop pairs them by position: i = 2 gives
    // Label3(2) with "Af. Clientes" and eselAfectaCli.
    const QStringList seletores = {QStringLiteral("eselAfectaIva"), QStringLiteral("eselModulo"),
                                   QStringLiteral("eselAfectaCli"), QStringLiteral("eselAfectaFor"),
                                   QStringLiteral("eselAfectaStk"), QStringLiteral("eselAfectaBan"),
                                   QStringLiteral("eselAfectaCaixa")};
    for (int i = 0; i < 7; ++i) {
        linha(QStringLiteral("Label3(%1)").arg(i), L, 3, afecta.at(i));
        // The class sought is SelOpta and not the combo box inside it, so the text expected is
        // empty. What the selectors offer is checked by listasDosSeletores().
        linha(seletores.at(i), S, 3, QString());
    }
    linha(QStringLiteral("cmdActTipoMov"), B, 3, QStringLiteral("Actualizar Tipo Movimento"));
    linha(QStringLiteral("lblEstadoTiposMov"), L, 3, QString());

    // Passo 5
    const QString dica = QStringLiteral("Nome da tabela relatório após execução desta opção \"ProdutosRecodificados\"");
    linha(QStringLiteral("Label1(6)"), L, 4, QStringLiteral("Procedimentos a executar após toda a conversão"));
    linha(QStringLiteral("Label1(12)"), L, 4, QStringLiteral("Verificação de campos vazios ----->"));
    linha(QStringLiteral("cmdLimpaNulos"), B, 4, QStringLiteral("1ª   Execução"));
    linha(QStringLiteral("Label1(14)"), L, 4, QStringLiteral("Recalcular Preços Médios de Custo (Actualizando os Respectivos Movimentos e Fichas de Produtos) ----->"));
    linha(QStringLiteral("cmdCalcularPMC"), B, 4, QStringLiteral("2ª   Execução"));
    linha(QStringLiteral("Label1(10)"), L, 4, QStringLiteral("Recalcular Preços de Custo nos Movimentos de Produtos (Actualizando os Respectivos Movimentos e Fichas de Produtos) ----->"));
    linha(QStringLiteral("cmdCalculaPrecos"), B, 4, QStringLiteral("3ª   Execução"));
    linha(QStringLiteral("Label1(17)"), L, 4, QStringLiteral("Reordenação de Guias de Remessa  (GR+) ----->"));
    linha(QStringLiteral("cmdAcertaGuiasRemessa"), B, 4, QStringLiteral("4ª   Execução"));
    linha(QStringLiteral("Label1(19)"), L, 4, QStringLiteral("Recodificar os códigos dos produtos que começam por 26/27/28/29 (serão zerados de acordo com o comp. do código) ------------>"));
    linha(QStringLiteral("cmdRecodificar26"), B, 4, QStringLiteral("Recodificar 26/27/28/29"), -1, -1, dica);
    // The caption ends with a run of 74 hyphens and a ">". It is built here because a count is
    // easier to check than a literal of that length.
    linha(QStringLiteral("Label1(21)"), L, 4, QStringLiteral("Retirar os primeiros digitos do código do produto conforme a respectiva definição ")
                                                      + QString(74, u'-') + u'>');
    linha(QStringLiteral("cmdRetiraDigitosCodPro"), B, 4, QStringLiteral("Retirar Dígitos"), -1, -1, dica);
    linha(QStringLiteral("Label1(22)"), L, 4, QStringLiteral("Digitos a retirar"), -1, -1, QStringLiteral("Também serve de filtro para os produtos"));
    linha(QStringLiteral("txtRetiraDigitosCodPro"), T, 4, QStringLiteral("26"), 15);
    linha(QStringLiteral("chkRetiraDigitosCodPro_Zerar"), C, 4, QStringLiteral("Zerar o código resultante"), -1, 0);
    linha(QStringLiteral("Label1(23)"), L, 4, QStringLiteral("Número de zeros"));
    linha(QStringLiteral("txtRetiraDigitosCodPro_Zeros"), T, 4, QStringLiteral("15"), 2);
    linha(QStringLiteral("lblStatusFinal"), L, 4, QStringLiteral("..."));

    // Passo 6
    linha(QStringLiteral("Label1(16)"), L, 5, QStringLiteral("Verificação de Atribuições"));
    linha(QStringLiteral("cmdAcertarAtribCli"), B, 5, QStringLiteral("Acertar"));
    linha(QStringLiteral("lblEstadoAtribuicoes"), L, 5, QString());
    linha(QStringLiteral("Label5"), L, 5, QStringLiteral("Clientes"));
    linha(QStringLiteral("lvwAtribClientes"), V, 5, QString());
    linha(QStringLiteral("cmdVerAtribCli"), B, 5, QStringLiteral("Verificar"));
    // The ampersand is part of the text that the button returns: Qt underlines the letter after it
    // on screen and takes Alt with that letter as the shortcut.
    linha(QStringLiteral("cmdActSaldoCli"), B, 5, QStringLiteral("&Z Actualizar Saldo Doc. quando Saldo=0 e Atribuido=0"));
    linha(QStringLiteral("chkAcertaAtribTodos_Cli"), C, 5, QStringLiteral("Todos"), -1, 0);
    linha(QStringLiteral("Label6"), L, 5, QStringLiteral("Fornecedores"));
    linha(QStringLiteral("lvwAtribFornece"), V, 5, QString());
    linha(QStringLiteral("cmdVerAtribFor"), B, 5, QStringLiteral("Verificar"));
    linha(QStringLiteral("cmdActSaldoFor"), B, 5, QStringLiteral("&X Actualizar Saldo Doc. quando Saldo=0 e Atribuido=0"));
    linha(QStringLiteral("chkAcertaAtribTodos_For"), C, 5, QStringLiteral("Todos"), -1, 0);

    // Settling by seniority
    linha(QStringLiteral("Label7(0)"), L, 6, QStringLiteral("Cliente --------------------->"));
    linha(QStringLiteral("txtClienteAtrib"), T, 6, QString(), 10);
    linha(QStringLiteral("cmdAtribuiIndirect"), B, 6, QStringLiteral("Efectuar Atribuições por antiguidade"));
    linha(QStringLiteral("Label8(0)"), L, 6, QStringLiteral("Relatório de documentos atribuidos para o cliente seleccionado"));
    linha(QStringLiteral("txtRelatorioAtribui"), QStringLiteral("QPlainTextEdit"), 6, QString());
    linha(QStringLiteral("lblEstadoAtribuiIndirect"), L, 6, QString());
    linha(QStringLiteral("Label7(1)"), L, 7, QStringLiteral("Fornecedor ---------------->"));
    linha(QStringLiteral("txtForneceAtrib"), T, 7, QString(), 10);
    linha(QStringLiteral("cmdAtribuiIndirectFOR"), B, 7, QStringLiteral("Efectuar Atribuições por antiguidade"));
    linha(QStringLiteral("Label8(1)"), L, 7, QStringLiteral("Relatório de documentos atribuidos para o Fornecedor seleccionado"));
    linha(QStringLiteral("txtRelatorioAtribuiFOR"), QStringLiteral("QPlainTextEdit"), 7, QString());
    linha(QStringLiteral("lblEstadoAtribuiIndirectFOR"), L, 7, QString());

    // Outside the pages
    linha(QStringLiteral("prgBarra"), QStringLiteral("QProgressBar"), -1, QString());
    // Both rows outside the pages expect -1, the value that `ondeEsta` keeps in controlos() when
    // the search through the pages finds no parent for the control.
    linha(QStringLiteral("flsFicheiros"), QStringLiteral("QListWidget"), -1, QString());
}

void TstJanela::controlos()
{
    QFETCH(QString, nome);
    QFETCH(QString, classe);
    QFETCH(int, pagina);
    QFETCH(QString, texto);
    QFETCH(int, maximo);
    QFETCH(int, marcado);
    QFETCH(QString, dica);

    auto j = janelaArrancada();
    // Looks for widgets of any class, so that two controls sharing a name are noticed. findChild()
    // would return one of them and hide the other.
    const QList<QWidget*> achados = j->findChildren<QWidget*>(nome);
    QCOMPARE(achados.size(), 1);
    QWidget* w = achados.first();
    // inherits() compares names from the meta-object, so a class in a namespace needs its full
    // name, "conv::SelOpta". On failure the message shows the class the control really has.
    QVERIFY2(w->inherits(qPrintable(classe)), w->metaObject()->className());

    auto* tab = j->findChild<QTabWidget*>(QStringLiteral("tabPagina"));
    // isAncestorOf() sees through group boxes and other containers, so a control nested in a frame
    // still counts as being on the page that holds the frame.
    int ondeEsta = -1;
    for (int p = 0; p < tab->count(); ++p)
        if (tab->widget(p)->isAncestorOf(w))
            ondeEsta = p;
    QCOMPARE(ondeEsta, pagina);

    QCOMPARE(legenda(w), texto);
    // The cast is not checked: a row may give a limit only to a QLineEdit and, below, a state only
    // to a check box or an option button.
    if (maximo >= 0)
        QCOMPARE(qobject_cast<QLineEdit*>(w)->maxLength(), maximo);
    if (marcado >= 0)
        QCOMPARE(qobject_cast<QAbstractButton*>(w)->isChecked(), marcado == 1);
    QCOMPARE(w->toolTip(), dica);
    QVERIFY(w->isEnabled());
}

void TstJanela::colunas_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QStringList>("cabecalhos");
    QTest::addColumn<QList<int>>("escondidas");

    // The eight headings that the two settling lists share, put after the record number and the
    // party's name. That makes 10 columns for customers, and 11 for suppliers, whose list has one
    // more at the end.
    const QStringList atrib = {QStringLiteral("Descrição"), QStringLiteral("Data"), QStringLiteral("Tipo"),
                               QStringLiteral("Documento"), QStringLiteral("Número"), QStringLiteral("Total Doc."),
                               QStringLiteral("Saldo Doc."), QStringLiteral("Atribuido")};
    QTest::newRow("lvwFicheirosDBF") << QStringLiteral("lvwFicheirosDBF")
                                     << QStringList{QStringLiteral("Ficheiro"), QStringLiteral("Observações")}
                                     << QList<int>{};
    // The two hidden columns still carry data: catalogo() reads the origin of a row from column 2
    // of this list.
    QTest::newRow("lvwTabelas") << QStringLiteral("lvwTabelas")
                                << QStringList{QStringLiteral("Tabelas"), QStringLiteral("Destino"), QStringLiteral("Origem")}
                                << QList<int>{1, 2};
    QTest::newRow("lvwTiposMov") << QStringLiteral("lvwTiposMov")
                                 << QStringList{QStringLiteral("Codigo"), QStringLiteral("Descrição"), QStringLiteral("Módulo"),
                                                QStringLiteral("Af. IVA"), QStringLiteral("Af. Clientes"),
                                                QStringLiteral("Af. Fornecedores"), QStringLiteral("Af. Stocks"),
                                                QStringLiteral("Af. Bancos"), QStringLiteral("Af. Caixa"),
                                                QStringLiteral("Nº Mov. Terc."), QStringLiteral("Nº Mov. Prod.")}
                                 << QList<int>{};
    QTest::newRow("lvwAtribClientes") << QStringLiteral("lvwAtribClientes")
                                      << QStringList{QStringLiteral("Nº Registo"), QStringLiteral("Cliente")} + atrib
                                      << QList<int>{0};
    QTest::newRow("lvwAtribFornece") << QStringLiteral("lvwAtribFornece")
                                     << QStringList{QStringLiteral("Nº Registo"), QStringLiteral("Fornecedor")} + atrib
                                            + QStringList{QStringLiteral("Nº Fornecedor")}
                                     << QList<int>{0};
}

void TstJanela::colunas()
{
    QFETCH(QString, nome);
    QFETCH(QStringList, cabecalhos);
    QFETCH(QList<int>, escondidas);

    // arranca() is left out on purpose: the columns have to be there as soon as the window is
    // built.
    frmConversor j;
    auto* v = controlo<QTreeWidget>(j, nome);
    QVERIFY(v);
    QCOMPARE(v->columnCount(), cabecalhos.size());
    for (int c = 0; c < v->columnCount(); ++c) {
        QCOMPARE(v->headerItem()->text(c), cabecalhos.at(c));
        // Compared for each column, so a column hidden by mistake fails as surely as one that
        // should be hidden and shows.
        QCOMPARE(v->isColumnHidden(c), escondidas.contains(c));
    }
}

void TstJanela::catalogo_data()
{
    QTest::addColumn<int>("linha");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("destino");
    QTest::addColumn<QString>("origem");

    // Each line gives the text, the destination and the origin of one row, and its place is the
    // row's index, so a row inserted here moves those after it. Blanks at the end of a text count,
    // as in "Movimentos de Outros Credores ". Rows 0 to 14 have an origin and the later ones an
    // empty one.
    const char* linhas[][3] = {
        {"Tabela de Formas de Pagamento", "PagaComo", "VqTb05"},
        {"Tabela de Descontos (Tabelados)", "TabDescontosTabelados", "VqTb06"},
        {"Tabela de Vendedores", "TabVendedor", "VqVd01"},
        {"Tabela de Armazéns", "Armazens", "VqTb13"},
        {"Tabela de Bancos/Contas", "Bancos", "VqBc01"},
        {"Tabela de Caixa", "Caixas", "VqCx01"},
        {"Tabela de Famílias de Clientes", "TabFamCli", "VqTb02"},
        {"Fichas de Clientes", "Clientes", "VqCl01"},
        {"Fichas de Fornecedores", "Fornece", "VqFr01"},
        {"Fichas de Fornecedores (Outros Credores) ", "ForneceOC", "VqOc01"},
        {"Tabela de Grupos de Produtos", "TabGrupoPro", "VqTb10"},
        {"Tabela de Famílias de Produtos", "TabFamPro", "VqTb11"},
        {"Fichas de Produtos", "Produtos", "VqPr01"},
        {"Tabela de Unidades (de acordo com as Fichas de Produtos", "TabUnidades", "Produtos"},
        {"Tabela de Tipos de Movimento", "TabTipoMov", "Vários"},
        {"Movimentos de Clientes/Produtos", "MovCliente", ""},
        {"Movimentos de Fornecedores/Produtos", "MovFornece", ""},
        {"Movimentos de Outros Credores ", "MovFornece_OC", ""},
        {"Movimentos de Bancos e Pré-Datados", "MovBanco", ""},
        {"Movimentos de Caixa", "MovCaixa", ""},
        {"Movimentos de Produtos - Directos", "MovProduto", ""},
        {"Movimentos - Atribuições de Clientes", "MovCliente_Atribui", ""},
        {"Movimentos - Atribuições de Fornecedores", "MovFornece_Atribui", ""},
        {"Movimentos - Atribuições de Outros Crédores", "MovForneceOC_Atribui", ""},
        {"Movimentos - Obras/Produtos", "MovProduto_Obras", ""},
        {"Movimentos - Guias de Remessa", "MovProduto_Guias", ""},
        {"Movimentos - Encomendas a Fornecedores", "EncomendasFor", ""},
        {"Movimentos de Produtos não Convertidos (Inconsist.)", "MovProduto_Inconsistencia", ""},
        {"Movimentos de PONTOS", "PONTOS", ""},
        {"Movimentos de PONTOS (Créditos)", "PONTOSCREDITOS", ""},
        {"Saldos Iniciais de Clientes", "VqCl02", ""},
        {"Saldos Iniciais de Fornecedores", "VqFr02", ""},
        {"Saldos Iniciais de Fornecedores (Outros Credores)", "VqOc02", ""},
        {"Saldos Iniciais de Produtos", "VqPr02", ""},
        {"Saldos Iniciais de Caixa", "VqCx02", ""},
        {"Saldos Iniciais de Bancos", "VqBc02", ""},
    };
    // Test rows are named from 1 and indexed from 0: the row named "16" is index 15, the first of
    // the movements.
    for (int i = 0; i < 36; ++i)
        QTest::addRow("%d", i + 1) << i << QString::fromUtf8(linhas[i][0]) << QString::fromUtf8(linhas[i][1])
                                   << QString::fromUtf8(linhas[i][2]);
}

void TstJanela::catalogo()
{
    QFETCH(int, linha);
    QFETCH(QString, texto);
    QFETCH(QString, destino);
    QFETCH(QString, origem);

    auto j = janelaArrancada();
    // The number of rows is compared both in the window and in the catalogue behind it, so an
    // entry added to one and not to the other is noticed before the texts are looked at.
    QCOMPARE(j->catalogoLinhas(), 36);
    QCOMPARE(catalogoConversao().size(), 36);
    QCOMPARE(j->catalogoTexto(linha), texto);
    QCOMPARE(j->catalogoDestino(linha), destino);
    QCOMPARE(controlo<QTreeWidget>(*j, QStringLiteral("lvwTabelas"))->topLevelItem(linha)->text(2), origem);
    QVERIFY(!j->catalogoMarcada(linha));
    // The dispatcher sends a row by its first characters; each row reaches the
    // converter of its group.
    const bool movimento = texto.left(10).toUpper() == QStringLiteral("MOVIMENTOS");
    // The prefixes are 10 and 6 characters long and compared in capitals. Index 15, "Movimentos de
    // Clientes/Produtos", gives MOVIMENTOS, while index 14, "Tabela de Tipos de Movimento", gives
    // "TABELA DE " and belongs to neither group. Rewording the start of a text would therefore
    // move its row to another group.
    const bool saldo = texto.left(6).toUpper() == QStringLiteral("SALDOS");
    QCOMPARE(movimento, linha >= 15 && linha <= 29);
    QCOMPARE(saldo, linha >= 30);
}

void TstJanela::versao()
{
    frmConversor j;
    j.arranca();
    const QString v = controlo<QLabel>(j, QStringLiteral("lblVersao"))->text();
    // Needed besides the comparison below: there both sides are built from the same macros and
    // would agree even if these were not plain numbers. The pattern demands three groups of
    // digits.
    QVERIFY2(QRegularExpression(QStringLiteral("^Ver: \\d+\\.\\d+\\.\\d+$")).match(v).hasMatch(), qPrintable(v));
    QCOMPARE(v, QStringLiteral("Ver: %1.%2.%3")
                    .arg(CONVERSOR_VERSION_MAJOR)
                    .arg(CONVERSOR_VERSION_MINOR)
                    .arg(CONVERSOR_VERSION_PATCH));
}

// ---- Option selector ------------------------------------------------------

void TstJanela::selOpta_data()
{
    // A list is written as code:text; with each entry closed by a semicolon. The rows set one key
    // after another and state what the selector holds at the end, so a row with two keys also
    // tells whether the first one left a trace.
    QTest::addColumn<QString>("lista");
    QTest::addColumn<QStringList>("chaves"); // set one after the other
    QTest::addColumn<QStringList>("textos"); // what the combo box shows
    QTest::addColumn<QString>("chave");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("mostrado");

    const QString clfo = QStringLiteral("CL:Clientes;FO:Fornecedores;");
    const QStringList clfoTextos = {QStringLiteral("Clientes"), QStringLiteral("Fornecedores")};
    // With no key set the first entry is shown and its code can be read, yet `found` is false: it
    // tells whether the last key set was in the list, not whether something is selected.
    QTest::newRow("ao carregar") << clfo << QStringList{} << clfoTextos << QStringLiteral("CL") << false
                                 << QStringLiteral("Clientes");
    // Codes match whatever their case, and the key reads back as the list writes it: "fo" goes in
    // and "FO" comes out.
    QTest::newRow("minúsculas") << clfo << QStringList{QStringLiteral("fo")} << clfoTextos << QStringLiteral("FO")
                                << true << QStringLiteral("Fornecedores");
    // Sets a good code first, to show that an unknown one does not leave the old choice standing:
    // after "FO" and then "XX" the selector is back on its first entry, with `found` false.
    QTest::newRow("código que não há") << clfo << QStringList{QStringLiteral("FO"), QStringLiteral("XX")} << clfoTextos
                                       << QStringLiteral("CL") << false << QStringLiteral("Clientes");
    QTest::newRow("sinal no código") << QStringLiteral("D+:D+ Débito (+);") << QStringList{QStringLiteral("d+")}
                                     << QStringList{QStringLiteral("D+ Débito (+)")} << QStringLiteral("D+") << true
                                     << QStringLiteral("D+ Débito (+)");
    // The first colon of an entry ends the code and later ones belong to the text, so "A:Hora:
    // 10:30;" gives the code A and the text "Hora: 10:30".
    QTest::newRow("mais dois pontos") << QStringLiteral("A:Hora: 10:30;B:Outro;") << QStringList{QStringLiteral("a")}
                                      << QStringList{QStringLiteral("Hora: 10:30"), QStringLiteral("Outro")}
                                      << QStringLiteral("A") << true << QStringLiteral("Hora: 10:30");
    // An entry is taken when its semicolon is reached. "C:Tres" has none and is dropped, so the
    // key C is not found and the first entry, A, shows.
    QTest::newRow("resto sem ponto e vírgula") << QStringLiteral("A:Um;B:Dois;C:Tres") << QStringList{QStringLiteral("C")}
                                               << QStringList{QStringLiteral("Um"), QStringLiteral("Dois")}
                                               << QStringLiteral("A") << false << QStringLiteral("Um");
    // Both entries stay in the combo box, but a repeated code finds the first of them. Y is set
    // beforehand so that the return to "Primeiro" is a real change and not the state left by
    // loading the list.
    QTest::newRow("códigos repetidos") << QStringLiteral("X:Primeiro;X:Segundo;Y:Terceiro;")
                                       << QStringList{QStringLiteral("Y"), QStringLiteral("x")}
                                       << QStringList{QStringLiteral("Primeiro"), QStringLiteral("Segundo"), QStringLiteral("Terceiro")}
                                       << QStringLiteral("X") << true << QStringLiteral("Primeiro");
    // An empty code is a code like the others: the empty key finds ":Nenhum;" and `found` is true,
    // unlike the false seen when a key is missing from the list.
    QTest::newRow("código vazio") << QStringLiteral(":Nenhum;1:Um;") << QStringList{QStringLiteral("1"), QString()}
                                  << QStringList{QStringLiteral("Nenhum"), QStringLiteral("Um")} << QString() << true
                                  << QStringLiteral("Nenhum");
}

void TstJanela::selOpta()
{
    QFETCH(QString, lista);
    QFETCH(QStringList, chaves);
    QFETCH(QStringList, textos);
    QFETCH(QString, chave);
    QFETCH(bool, found);
    QFETCH(QString, mostrado);

    SelOpta s;
    // Before a list is given the selector has to answer with an empty key and not found, instead
    // of failing for want of a first entry.
    QCOMPARE(s.property("Found").toBool(), false);
    QCOMPARE(s.property("Chave").toString(), QString());
    // Values are set through Qt's property names, so the test covers the names as well as the
    // behaviour. setProperty() accepts an unknown name and stores it as a dynamic property, so
    // reading the value back proves little; the contents of the combo box below are the real
    // evidence.
    s.setProperty("Lista", lista);
    QCOMPARE(s.property("Lista").toString(), lista);
    for (const QString& c : chaves)
        s.setProperty("Chave", c);

    auto* combo = s.findChild<QComboBox*>(QStringLiteral("Combo1"));
    QVERIFY(combo);
    QStringList vistos;
    for (int i = 0; i < combo->count(); ++i)
        vistos << combo->itemText(i);
    QCOMPARE(vistos, textos);
    QCOMPARE(s.property("Chave").toString(), chave);
    QCOMPARE(s.property("Found").toBool(), found);
    QCOMPARE(combo->currentText(), mostrado);
}

void TstJanela::selOptaListaVazia()
{
    SelOpta s;
    s.setProperty("Lista", QStringLiteral("0:Não;1:Sim;"));
    s.setProperty("Chave", QStringLiteral("1"));
    // An empty list is ignored and does not clear the selector: both entries and the key "1" stay,
    // and a later key still finds its entry.
    s.setProperty("Lista", QString());
    auto* combo = s.findChild<QComboBox*>(QStringLiteral("Combo1"));
    QCOMPARE(combo->count(), 2);
    QCOMPARE(s.property("Chave").toString(), QStringLiteral("1"));
    s.setProperty("Chave", QStringLiteral("0"));
    QCOMPARE(combo->currentText(), QStringLiteral("Não"));

    // "Enabled" with a capital is a property of the selector, apart from the "enabled" that
    // QWidget has; what matters is that it reaches the combo box inside.
    s.setProperty("Enabled", false);
    QVERIFY(!combo->isEnabled());
    // The new size is worked out from the present one, so it differs from the default whatever
    // font the platform gives.
    QFont f = s.property("Fonte").value<QFont>();
    f.setPointSize(f.pointSize() + 3);
    s.setProperty("Fonte", f);
    QCOMPARE(combo->font().pointSize(), f.pointSize());
}

void TstJanela::selOptaTecla_data()
{
    QTest::addColumn<int>("trocaPor"); // what the handler puts in place of "F"; -1 leaves it
    QTest::addColumn<QString>("mostrado");
    QTest::addColumn<int>("cliques");

    // The rows tell apart the three things a handler can do: leave the key, so that F finds
    // "Fornecedores"; set it to 0, which cancels it, so that the selection stays and no SelClick
    // comes; or put another letter in its place, so that S finds "Stocks".
    QTest::newRow("tecla passa") << -1 << QStringLiteral("Fornecedores") << 1;
    QTest::newRow("tecla anulada") << 0 << QStringLiteral("Clientes") << 0;
    QTest::newRow("tecla trocada") << int('S') << QStringLiteral("Stocks") << 1;
}

void TstJanela::selOptaTecla()
{
    QFETCH(int, trocaPor);
    QFETCH(QString, mostrado);
    QFETCH(int, cliques);

    SelOpta s;
    s.defineLista(QStringLiteral("CL:Clientes;FO:Fornecedores;ST:Stocks;"));
    int recebida = 0;
    // The signal passes the key by reference and the handler changes it in place. That works
    // because the connection is direct: the slot runs inside the emit, and the selector reads the
    // changed value afterwards.
    connect(&s, &SelOpta::KeyPress, this, [&](int& keyAscii) {
        recebida = keyAscii;
        if (trocaPor >= 0)
            keyAscii = trocaPor;
    });
    QSignalSpy clique(&s, &SelOpta::SelClick);
    QTest::keyClick(s.combo(), Qt::Key_F, Qt::NoModifier);
    // Without Shift the key press carries the small letter, so the handler receives 'f' although
    // the key is named Key_F.
    QCOMPARE(recebida, int('f'));
    QCOMPARE(s.combo()->currentText(), mostrado);
    QCOMPARE(clique.count(), cliques);
}

void TstJanela::listasDosSeletores_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("lista");
    QTest::addColumn<QString>("primeiro");

    // Shared by the selectors for customers, suppliers and banks; stocks and cash have codes of
    // their own. A change to this text alters what three rows expect.
    const QString terceiros = QStringLiteral(
        "NA:Não Afecta;D+:D+ Débito (+);D-:D- Débito (-);C+:C+ Crédito (+);C-:C- Crédito (-);S+:S+ Simultâneo (+);S-:S- Simultâneo (-);");
    QTest::newRow("eselModulo") << QStringLiteral("eselModulo")
                                << QStringLiteral("CL:Clientes;FO:Fornecedores;ST:Stocks;BA:Bancos;CA:Caixa;FC:F.Clientes;FF:F.Fornecedores;")
                                << QStringLiteral("CL");
    QTest::newRow("eselAfectaIva") << QStringLiteral("eselAfectaIva") << QStringLiteral("0:Não;1:Sim;") << QStringLiteral("0");
    QTest::newRow("eselAfectaCli") << QStringLiteral("eselAfectaCli") << terceiros << QStringLiteral("NA");
    QTest::newRow("eselAfectaFor") << QStringLiteral("eselAfectaFor") << terceiros << QStringLiteral("NA");
    QTest::newRow("eselAfectaStk") << QStringLiteral("eselAfectaStk")
                                   << QStringLiteral("NA:Não Afecta;E+:E+ Entrada (+);E-:E- Entrada (-);S+:S+ Saída (+);S-:S- Saída (-);")
                                   << QStringLiteral("NA");
    QTest::newRow("eselAfectaBan") << QStringLiteral("eselAfectaBan") << terceiros << QStringLiteral("NA");
    QTest::newRow("eselAfectaCaixa") << QStringLiteral("eselAfectaCaixa")
                                     << QStringLiteral("NA:Não Afecta;R+:R+ Recebimentos (+);R-:R- Recebimentos (-);P+:P+ Pagamentos (+);P-:P- Pagamentos (-);")
                                     << QStringLiteral("NA");
}

void TstJanela::listasDosSeletores()
{
    QFETCH(QString, nome);
    QFETCH(QString, lista);
    QFETCH(QString, primeiro);

    auto j = janelaArrancada();
    auto* s = controlo<SelOpta>(*j, nome);
    QVERIFY(s);
    QCOMPARE(s->lista(), lista);
    // Each entry ends in a semicolon, so counting semicolons counts the entries: 7 for eselModulo
    // and 2 for eselAfectaIva. A trailing entry without one would be missing from both counts.
    QCOMPARE(s->combo()->count(), int(lista.count(QLatin1Char(';'))));
    QCOMPARE(s->combo()->currentIndex(), 0);
    QCOMPARE(s->chave(), primeiro);
}

// ---- Remembered settings --------------------------------------------------

void TstJanela::primeiroArranque()
{
    // init() has emptied the settings, so what shows here are the window's own defaults, with no
    // value left by an earlier test.
    auto j = janelaArrancada();
    QCOMPARE(j->servidor(), QString());
    QCOMPARE(j->login(), QStringLiteral("sa"));
    QCOMPARE(j->caminhoDbf(), QString());
    QCOMPARE(j->ficheirosLinhas(), 0);
    QCOMPARE(j->baseDados(), QStringLiteral("Pentavia????"));
    QCOMPARE(j->password(), QString());
    QCOMPARE(controlo<QLineEdit>(*j, QStringLiteral("txtDestinoPassword"))->echoMode(), QLineEdit::Password);
}

void TstJanela::definicoesGuardadasERepostas()
{
    {
        // The inner block matters: the first window is closed and destroyed before the file is
        // read and before a second window starts from it.
        auto j = janelaArrancada();
        j->show();
        // The server holds a backslash and the folder a space, two characters that an INI file has
        // to escape or keep with care, so the comparisons below cover that round trip too.
        controlo<QLineEdit>(*j, QStringLiteral("txtDestinoServidor"))->setText(QStringLiteral("servidor\\SQLEXPRESS"));
        controlo<QLineEdit>(*j, QStringLiteral("txtDestinoLogin"))->setText(QStringLiteral("operador"));
        controlo<QLineEdit>(*j, QStringLiteral("txtCaminho"))->setText(QStringLiteral("/dados/empresa 1/dbf"));
        controlo<QLineEdit>(*j, QStringLiteral("txtDestinoBD"))->setText(QStringLiteral("Empresa1"));
        controlo<QLineEdit>(*j, QStringLiteral("txtDestinoPassword"))->setText(QStringLiteral("segredo"));
        // Closing the window is what saves the settings, so a window that was merely destroyed
        // would not prove anything. close() returning true also shows that no running command held
        // it back.
        QVERIFY(j->close());
    }

    QSettings s = definicoes();
    s.beginGroup(QStringLiteral("frmConversor"));
    // The count is what keeps the database and the password out of the file: both were filled in
    // above, and a fourth key would fail here.
    QCOMPARE(s.childKeys().size(), 3);
    QCOMPARE(s.value(QStringLiteral("txtDestinoServidor")).toString(), QStringLiteral("servidor\\SQLEXPRESS"));
    QCOMPARE(s.value(QStringLiteral("txtDestinoLogin")).toString(), QStringLiteral("operador"));
    QCOMPARE(s.value(QStringLiteral("txtCaminho")).toString(), QStringLiteral("/dados/empresa 1/dbf"));
    s.endGroup();

    auto j = janelaArrancada();
    QCOMPARE(j->servidor(), QStringLiteral("servidor\\SQLEXPRESS"));
    QCOMPARE(j->login(), QStringLiteral("operador"));
    QCOMPARE(j->caminhoDbf(), QStringLiteral("/dados/empresa 1/dbf"));
    // Not remembered, so back to its default in the new window, although the first window held
    // "Empresa1". The password below is likewise empty again.
    QCOMPARE(j->baseDados(), QStringLiteral("Pentavia????"));
    QCOMPARE(j->password(), QString());
}

void TstJanela::servidorLembradoInteiro_data()
{
    QTest::addColumn<QString>("lembrado");
    // Two kinds of long value: a folder of the embedded engine, cut to 120 characters, and a
    // server name of 55 characters filled up with X to 60.
    QTest::newRow("sqlite: de 120 caracteres") << servidorSqlite(120);
    QTest::newRow("nome de servidor de 60 caracteres")
        << QStringLiteral("servidor-da-empresa.rede-interna.exemplo.pt\\INSTANCIA01").leftJustified(60, u'X');
}

// A remembered server is shown, read and saved back whole, however long: the
// embedded engine's folder may be anywhere, and a server name too long for
// the box is the operator's to see, never cut in silence.
void TstJanela::servidorLembradoInteiro()
{
    QFETCH(QString, lembrado);
    // Guards the rows and not the window: at 50 characters or fewer a value would fit within the
    // limit, and the test would pass without showing anything.
    QCOMPARE(lembrado.size() > 50, true);
    {
        // In a block of its own so that the QSettings object is destroyed, and so written out,
        // before the window reads the file.
        QSettings s = definicoes();
        s.setValue(QStringLiteral("frmConversor/txtDestinoServidor"), lembrado);
    }
    {
        auto j = janelaArrancada();
        j->show();
        QCOMPARE(controlo<QLineEdit>(*j, QStringLiteral("txtDestinoServidor"))->text(), lembrado);
        QCOMPARE(j->servidor(), lembrado);
        QVERIFY(j->close());
    }
    // Closes the circle: saving on close writes what the box holds, so a value shortened on its
    // way into the box would come back shortened here and replace the one remembered.
    QCOMPARE(definicoes().value(QStringLiteral("frmConversor/txtDestinoServidor")).toString(), lembrado);
}

void TstJanela::servidorEscrito_data()
{
    QTest::addColumn<QString>("antes");   // put in the box by the program
    QTest::addColumn<QString>("accao");   // "escreve", "cola", or "apaga" one character and types
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("esperado");
    QTest::addColumn<bool>("aviso"); // the operator is told that the limit left something out

    const QString sqlite = servidorSqlite(120);
    // This row and the next stand on either side of the limit: 60 characters lose 10 and bring the
    // notice, while exactly 50 lose nothing and bring none.
    QTest::newRow("nome de servidor escrito pára nos 50")
        << QString() << QStringLiteral("escreve") << QString(60, u's') << QString(50, u's') << true;
    QTest::newRow("nome de servidor escrito até aos 50")
        << QString() << QStringLiteral("escreve") << QString(50, u's') << QString(50, u's') << false;
    // Typed one character at a time, so the limit has to be lifted while the text grows: the
    // prefix "sqlite:" is complete after 7 characters, well before the 50th.
    QTest::newRow("sqlite: escrito") << QString() << QStringLiteral("escreve") << sqlite << sqlite << false;
    QTest::newRow("sqlite: colado") << QStringLiteral("") << QStringLiteral("cola") << sqlite << sqlite << false;
    // A name pasted is cut at 50, what was typed before it kept.
    const QString colado = QStringLiteral("servidor-da-empresa.rede-interna.exemplo.pt\\INSTANCIA01");
    // The pasted name has 55 characters. After "srv" there is room for 47, and 3 + 47 = 50; in an
    // empty box, as in the next row, its first 50 go in and 5 stay out.
    QTest::newRow("nome de servidor longo colado: cortado nos 50")
        << QStringLiteral("srv") << QStringLiteral("cola") << colado << QStringLiteral("srv") + colado.left(47) << true;
    QTest::newRow("nome de servidor longo colado numa caixa vazia")
        << QString() << QStringLiteral("cola") << colado << colado.left(50) << true;
    QTest::newRow("nome de servidor curto colado")
        << QStringLiteral("srv") << QStringLiteral("cola") << QStringLiteral("\\SQLEXPRESS")
        << QStringLiteral("srv\\SQLEXPRESS") << false;
    // A remembered name may stand above the limit. Backspace takes it from 60 to 59, and as that
    // is still over 50 neither x nor y is let in. The excess itself is not cut away: the operator
    // shortens the name, and the limit just stops it growing.
    QTest::newRow("nome longo lembrado: encurta-se, não cresce")
        << QString(60, u's') << QStringLiteral("apaga") << QStringLiteral("xy") << QString(59, u's') << true;
    QTest::newRow("nome longo lembrado: nada colado lhe cresce")
        << QString(60, u's') << QStringLiteral("cola") << QStringLiteral("xy") << QString(60, u's') << true;
}

// What the operator types or pastes into "Servidor SQL": a server name stops
// at 50 characters, the embedded engine's folder at none. What the limit
// leaves out is told under the fields, until the name is changed again.
void TstJanela::servidorEscrito()
{
    QFETCH(QString, antes);
    QFETCH(QString, accao);
    QFETCH(QString, texto);
    QFETCH(QString, esperado);
    QFETCH(bool, aviso);

    auto j = janelaArrancada();
    j->show();
    // The box and the notice are on the second page. isVisible() is false for a widget on a page
    // that is not in front, so without this step the notice would seem absent in each row.
    controlo<QTabWidget>(*j, QStringLiteral("tabPagina"))->setCurrentIndex(1);
    auto* caixa = controlo<QLineEdit>(*j, QStringLiteral("txtDestinoServidor"));
    caixa->setText(antes);
    caixa->setFocus();
    // Puts the cursor after the last character with nothing selected, so that what follows is
    // added to `antes` and does not replace it.
    caixa->end(false);
    if (accao == QStringLiteral("cola")) {
        QGuiApplication::clipboard()->setText(texto);
        caixa->paste();
    } else {
        if (accao == QStringLiteral("apaga"))
            QTest::keyClick(caixa, Qt::Key_Backspace);
        QTest::keyClicks(caixa, texto);
    }
    // Compared through the window's reader and not the box, since this is the value the conversion
    // asks for.
    QCOMPARE(j->servidor(), esperado);

    auto* avisoServidor = j->findChild<QLabel*>(QStringLiteral("lblAvisoServidor"));
    QVERIFY(avisoServidor);
    QCOMPARE(avisoServidor->isVisible(), aviso);
    // Rows without a notice end here; the rest of the test is about its wording, its place and how
    // it goes away.
    if (!aviso)
        return;
    QCOMPARE(avisoServidor->text(),
             QStringLiteral("O nome do Servidor SQL tem no máximo 50 caracteres: o que passava disso ficou de fora."));
    // Shown whole, on the page of the box.
    QVERIFY(avisoServidor->width() >= avisoServidor->fontMetrics().horizontalAdvance(avisoServidor->text()));
    QVERIFY(controlo<QTabWidget>(*j, QStringLiteral("tabPagina"))->widget(1)->isAncestorOf(avisoServidor));
    // The next change that loses nothing takes it away.
    QTest::keyClick(caixa, Qt::Key_Backspace);
    // Taking a character away is enough to clear the notice, even when the name stays too long: in
    // the row that pastes over 60 characters it goes to 59 and the notice still disappears,
    // because this change left nothing out.
    QVERIFY(!avisoServidor->isVisible());
}

void TstJanela::caminhoRepostoListaNoArranque_data()
{
    QTest::addColumn<QString>("lembrado");
    QTest::addColumn<int>("mudancas");
    // Start-up reports a remembered folder once, as the box goes from empty to that text. With
    // nothing remembered the box stays empty, its text does not change, and no signal is due.
    QTest::newRow("directório lembrado") << QStringLiteral("/dados/dbf") << 1;
    QTest::newRow("nenhum") << QString() << 0;
}

void TstJanela::caminhoRepostoListaNoArranque()
{
    QFETCH(QString, lembrado);
    QFETCH(int, mudancas);
    {
        QSettings s = definicoes();
        s.setValue(QStringLiteral("frmConversor/txtCaminho"), lembrado);
    }

    // The application connects the box's change before start-up runs.
    frmConversor j;
    // The spy has to be in place before arranca(), or the signal of the restored folder would be
    // sent with nobody listening; that is why this test does not use janelaArrancada().
    QSignalSpy mudou(&j, &frmConversor::caminhoAlterado);
    j.arranca();
    QCOMPARE(mudou.count(), mudancas);
    if (mudancas)
        QCOMPARE(mudou.first().first().toString(), lembrado);

    // Every later change, typed or not, is reported too.
    QTest::keyClicks(controlo<QLineEdit>(j, QStringLiteral("txtCaminho")), QStringLiteral("/x"));
    // The two characters of "/x" are two changes, each reported by itself: the total goes from 1
    // to 3 with a remembered folder and from 0 to 2 without.
    QCOMPARE(mudou.count(), mudancas + 2);
}

// ---- The frame's handlers -------------------------------------------------

void TstJanela::chkCassificaPro()
{
    auto j = janelaArrancada();
    auto* chk = controlo<QCheckBox>(*j, QStringLiteral("chkCassificaPro"));
    auto* txt = controlo<QLineEdit>(*j, QStringLiteral("txtProdutoNaoEncontrado"));
    QVERIFY(chk->isChecked() && txt->isEnabled());

    // Unticking does two things: it disables the field and empties it. Ticking again enables the
    // field but does not bring "S/Codigo" back, as the comparison after the second click shows.
    chk->click();
    QVERIFY(!txt->isEnabled());
    QCOMPARE(j->produtoNaoEncontrado(), QString());

    chk->click();
    QVERIFY(txt->isEnabled());
    QCOMPARE(j->produtoNaoEncontrado(), QString());
    txt->setText(QStringLiteral("ZZ"));

    // Ticking leaves whatever the box holds.
    chk->setChecked(false);
    chk->setChecked(true);
    QVERIFY(txt->isEnabled());
    // Empty because the untick just before cleared "ZZ"; the tick that followed added nothing and
    // removed nothing.
    QCOMPARE(txt->text(), QString());
}

void TstJanela::marcarLinhaSeleciona_data()
{
    QTest::addColumn<int>("selecionada"); // the row selected before
    QTest::addColumn<int>("linha");
    QTest::addColumn<bool>("marca");
    QTest::addColumn<bool>("jaMarcada");

    // In each row the selected line differs from the one ticked, so the selection has to move for
    // the test to pass. The second row covers unticking and the third the last line of the 36,
    // index 35.
    QTest::newRow("marcar") << 0 << 7 << true << false;
    QTest::newRow("desmarcar") << 20 << 3 << false << true;
    QTest::newRow("última") << 2 << 35 << true << false;
}

void TstJanela::marcarLinhaSeleciona()
{
    QFETCH(int, selecionada);
    QFETCH(int, linha);
    QFETCH(bool, marca);
    QFETCH(bool, jaMarcada);

    auto j = janelaArrancada();
    auto* lvw = controlo<QTreeWidget>(*j, QStringLiteral("lvwTabelas"));
    // Done before the starting selection is set, because ticking selects the row by itself and
    // would otherwise undo it.
    if (jaMarcada)
        lvw->topLevelItem(linha)->setCheckState(0, Qt::Checked);
    j->catalogoSeleciona(selecionada);
    QCOMPARE(lvw->indexOfTopLevelItem(lvw->currentItem()), selecionada);

    lvw->topLevelItem(linha)->setCheckState(0, marca ? Qt::Checked : Qt::Unchecked);
    QCOMPARE(lvw->indexOfTopLevelItem(lvw->currentItem()), linha);
    QVERIFY(lvw->topLevelItem(linha)->isSelected());
    QCOMPARE(j->catalogoMarcada(linha), marca);

    // A change that is no tick selects nothing.
    j->catalogoSeleciona(selecionada);
    // In a QTreeWidget a new tooltip raises the same itemChanged signal as a tick. A handler that
    // selected on that signal without looking at what had changed would move the selection here,
    // and it would jump whenever the program wrote to a row.
    lvw->topLevelItem(linha)->setToolTip(0, QStringLiteral("dica"));
    QCOMPARE(lvw->indexOfTopLevelItem(lvw->currentItem()), selecionada);
}

void TstJanela::perdaDeFocoApara()
{
    auto j = janelaArrancada();
    j->show();
    j->activateWindow();
    // Focus events reach a widget only in the active window, so the test waits for that; without
    // it hasFocus() would not become true.
    QVERIFY(QTest::qWaitForWindowActive(j.get()));
    // The two fields are on the fifth page, and a widget on a page that is not in front cannot
    // take the focus.
    controlo<QTabWidget>(*j, QStringLiteral("tabPagina"))->setCurrentIndex(4);
    auto* digitos = controlo<QLineEdit>(*j, QStringLiteral("txtRetiraDigitosCodPro"));
    auto* zeros = controlo<QLineEdit>(*j, QStringLiteral("txtRetiraDigitosCodPro_Zeros"));

    digitos->setFocus();
    QTRY_VERIFY(digitos->hasFocus());
    digitos->setText(QStringLiteral("  27 "));
    QCOMPARE(digitos->text(), QStringLiteral("  27 ")); // nothing while the focus stays
    zeros->setFocus();
    QTRY_VERIFY(zeros->hasFocus());
    // Blanks at both ends are removed when the focus leaves, "  27 " becoming "27", and not while
    // the operator is still typing, when a blank taken away at once would disturb the text under
    // the cursor.
    QCOMPARE(digitos->text(), QStringLiteral("27"));
}

void TstJanela::leituraAoVivo()
{
    auto j = janelaArrancada();
    QCOMPARE(j->opcaoLocalizacao(), 0);
    // Starts away from the option marked at start-up and comes back to it at the end, so each
    // click is a real change and option 0 is seen both as the default and as a choice.
    for (int i : {2, 3, 1, 0}) {
        controlo<QRadioButton>(*j, QStringLiteral("optLoca%1").arg(i))->click();
        QCOMPARE(j->opcaoLocalizacao(), i);
    }
    // An int, 0 or 1, and not a bool; it is read from the check box at the moment of the call, so
    // a click shows at once.
    QCOMPARE(j->eliminar(), 0);
    controlo<QCheckBox>(*j, QStringLiteral("chkDeleteTabDetino"))->click();
    QCOMPARE(j->eliminar(), 1);

    // The arguments are the file's name, its remarks and whether it starts ticked. Names are kept
    // as given: one is in small letters and the other in capitals.
    j->ficheirosAdiciona(QStringLiteral("vqcl01.dbf"), QStringLiteral("Fichas de Clientes"), true);
    j->ficheirosAdiciona(QStringLiteral("VQPR05.DBF"), QString(), false);
    QCOMPARE(j->ficheirosLinhas(), 2);
    QCOMPARE(j->ficheiroNome(0), QStringLiteral("vqcl01.dbf"));
    QVERIFY(j->ficheiroMarcado(0));
    QVERIFY(!j->ficheiroMarcado(1));
    auto* lista = controlo<QTreeWidget>(*j, QStringLiteral("lvwFicheirosDBF"));
    QCOMPARE(lista->topLevelItem(0)->text(1), QStringLiteral("Fichas de Clientes"));
    // Changed straight in the list, behind the window's back, to show that ficheiroMarcado() reads
    // the tick from the list and not from a copy made when the file was added.
    lista->topLevelItem(1)->setCheckState(0, Qt::Checked); // the operator ticks another file
    QVERIFY(j->ficheiroMarcado(1));
    j->ficheiroSeleciona(1);
    QCOMPARE(lista->indexOfTopLevelItem(lista->currentItem()), 1);
    j->ficheirosLimpa();
    QCOMPARE(j->ficheirosLinhas(), 0);
}

// ---- Outputs --------------------------------------------------------------

void TstJanela::relatorio_data()
{
    QTest::addColumn<QStringList>("linhas");
    QTest::addColumn<QString>("texto");

    // The newest line is on top, and each line ends in \r\n, the last one included. Written in the
    // order first, second, third, the report reads third, second, first.
    QTest::newRow("três linhas") << QStringList{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")}
                                 << QStringLiteral("third\r\nsecond\r\nfirst\r\n");
    QTest::newRow("linha vazia") << QStringList{QStringLiteral("Cliente Repetido -> 0000000001"), QString()}
                                 << QStringLiteral("\r\nCliente Repetido -> 0000000001\r\n");
    // A text that holds its own line break goes in as one piece: "C1" stays above "JOSÉ", and the
    // earlier line "a" follows both. Putting it in line by line would turn the pair round.
    QTest::newRow("linha com quebra") << QStringList{QStringLiteral("a"), QStringLiteral("C1\r\nJOSÉ")}
                                      << QStringLiteral("C1\r\nJOSÉ\r\na\r\n");
    // The blanks at both ends and the no-break space have to survive unchanged, so the text is
    // neither trimmed nor converted on its way into the report.
    QTest::newRow("espaços") << QStringList{QStringLiteral("  x\u00a0y  ")} << QStringLiteral("  x\u00a0y  \r\n");
    QTest::newRow("nenhuma") << QStringList{} << QString();
}

void TstJanela::relatorio()
{
    QFETCH(QStringList, linhas);
    QFETCH(QString, texto);

    auto j = janelaArrancada();
    // Leaves something for relatorioLimpa() to clear; without it the test would pass even if
    // clearing did nothing.
    j->relatorioLinha(QStringLiteral("de outra corrida"));
    j->relatorioLimpa();
    for (const QString& l : linhas)
        EscreveRelatorio(*j, l);
    // The report's text is complete as soon as the lines are written, whereas the box may follow
    // later; hence this comparison before the events are processed and the other one after.
    QCOMPARE(j->relatorioTexto(), texto);

    // What the box shows once the window has had its turn.
    QCoreApplication::processEvents();
    QString mostrado = texto;
    // The document stores a line break as a paragraph separator, so the expected text is converted
    // to match. toRawText() is used below because toPlainText() would turn the no-break space of
    // one row into an ordinary one and hide a loss.
    mostrado.replace(QStringLiteral("\r\n"), QString(QChar::ParagraphSeparator));
    QCOMPARE(controlo<QPlainTextEdit>(*j, QStringLiteral("txtRelatorio"))->document()->toRawText(), mostrado);
}

void TstJanela::relatorioCopiado()
{
    auto j = janelaArrancada();
    for (int i = 1; i <= 1000; ++i)
        EscreveRelatorio(*j, QStringLiteral("Linha %1").arg(i));
    // The box catches up with the report when the event loop runs; copying before that could miss
    // lines that are already in relatorioTexto().
    QCoreApplication::processEvents();
    auto* caixa = controlo<QPlainTextEdit>(*j, QStringLiteral("txtRelatorio"));
    QVERIFY(caixa->isReadOnly());
    caixa->selectAll();
    caixa->copy();
    const QString copiado = QGuiApplication::clipboard()->text();
    // Qt's text areas copy line breaks as a bare \n by themselves, so equality here asks that the
    // copy carry the report's \r\n. Pasted into a file, it is then the same text that the program
    // holds.
    QCOMPARE(copiado, j->relatorioTexto());
    QVERIFY(copiado.startsWith(QStringLiteral("Linha 1000\r\nLinha 999\r\n")));
    QVERIFY(copiado.endsWith(QStringLiteral("Linha 2\r\nLinha 1\r\n")));
}

void TstJanela::relatorioDeExecucaoQueNaoTerminou_data()
{
    QTest::addColumn<QString>("fim"); // how the first press ends
    QTest::addColumn<bool>("fica");   // its report stays under the next press's
    QTest::newRow("interrompida") << QStringLiteral("interrompida") << true;
    QTest::newRow("parada por um erro que chega à janela") << QStringLiteral("erro na janela") << true;
    QTest::newRow("parada por um erro que o passo mostra") << QStringLiteral("erro no passo") << true;
    QTest::newRow("terminou") << QStringLiteral("terminou") << false;
}

// A press that did not end well keeps its report for the next press that
// writes one, under the line where that press begins, whatever ran in
// between: here a command that writes no report (a page that lists, say).
// A press that ended well leaves the next one an empty report.
void TstJanela::relatorioDeExecucaoQueNaoTerminou()
{
    QFETCH(QString, fim);
    QFETCH(bool, fica);

    auto j = janelaArrancada();
    j->show();
    const QString semIva = QStringLiteral("Produto sem Taxa de IVA  -> 000000080100501");
    const QString repetido = QStringLiteral("Produto Repetido -> 000000080100501");
    CaixaVista vista;
    // The answer is armed only for the endings that open a box: "Sim" to the question that closing
    // raises during a command, and "OK" to an error message. For a press that ends well no box
    // comes, and a waiting timer would outlive the test.
    if (fim != QStringLiteral("terminou"))
        respondeCaixa(fim == QStringLiteral("interrompida") ? QStringLiteral("Sim") : QStringLiteral("OK"), &vista);
    j->executaComando([&] {
        // Each press that writes a report begins by clearing it. Whether this really empties the
        // report or keeps the old lines under a mark depends on how the press before it ended.
        j->relatorioLimpa();
        EscreveRelatorio(*j, semIva);
        // Closing during a command does not close the window there and then: close() returns false
        // even though the answer is "Sim", and the press counts as one that did not finish. The
        // other two endings throw, one straight out to executaComando() and one inside
        // ComTratamentoErros(), which handles it within the step.
        if (fim == QStringLiteral("interrompida"))
            QVERIFY(!j->close());
        else if (fim == QStringLiteral("erro na janela"))
            throw ErroBD(-2147467259, QStringLiteral("Communication link failure"));
        else if (fim == QStringLiteral("erro no passo"))
            ComTratamentoErros(*j, [] { throw ErroBD(-2147467259, QStringLiteral("Communication link failure")); });
    });
    // Ends well and writes no report. The unfinished state has to survive it; if the outcome of
    // the last command alone were kept, this one would wipe it and the earlier report would be
    // lost at the next press.
    QVERIFY(j->executaComando([&] { MostraStatus(*j, QStringLiteral("Tipos de Movimento")); }));
    QVERIFY(j->executaComando([&] {
        j->relatorioLimpa();
        EscreveRelatorio(*j, repetido);
    }));

    if (!fica) {
        QCOMPARE(j->relatorioTexto(), repetido + QStringLiteral("\r\n"));
        return;
    }
    const QStringList linhas = j->relatorioTexto().split(QStringLiteral("\r\n"));
    // The report is the new line, the mark, the old line, and an empty piece after the final \r\n,
    // which makes 4. Lines run from newest to oldest, so the mark separates the new press above
    // from the unfinished one below.
    QCOMPARE(linhas.size(), 4);
    QCOMPARE(linhas.at(0), repetido);
    // Date and time change from run to run, so a pattern checks their form, two-digit day and
    // month, four-digit year and seconds included, while the words around them are matched
    // exactly.
    static const QRegularExpression marca(
        QStringLiteral("^---------- Nova execução em \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d \\(acima desta linha\\); "
                       "abaixo, a execução anterior, que não terminou ----------$"));
    QVERIFY2(marca.match(linhas.at(1)).hasMatch(), qPrintable(linhas.at(1)));
    QCOMPARE(linhas.at(2), semIva);
}

void TstJanela::statusEBarra()
{
    // The module code sets them row after row; the label and the bar show the
    // last of them once the window gets its events.
    auto j = janelaArrancada();
    auto* lbl = controlo<QLabel>(*j, QStringLiteral("lblStatus"));
    QCOMPARE(j->statusTexto(), QStringLiteral("..."));
    MostraStatus(*j, QStringLiteral("Cliente 0001"));
    MostraStatus(*j, QStringLiteral("Cliente 0002\r\nJOSÉ"));
    // MostraStatus() puts a line break ahead of its text and replaces the text before it, so
    // "Cliente 0001" is gone. status(), used below, takes the text just as it is given.
    QCOMPARE(j->statusTexto(), QStringLiteral("\r\nCliente 0002\r\nJOSÉ"));
    // The text can be read back at once, but the label is allowed to lag until events run, so this
    // comparison is retried for a while instead of being made once.
    QTRY_COMPARE(lbl->text(), j->statusTexto());
    j->status(j->statusTexto() + QStringLiteral("\r\nP001"));
    QCOMPARE(j->statusTexto(), QStringLiteral("\r\nCliente 0002\r\nJOSÉ\r\nP001"));
    QTRY_COMPARE(lbl->text(), QStringLiteral("\r\nCliente 0002\r\nJOSÉ\r\nP001"));

    auto* barra = controlo<QProgressBar>(*j, QStringLiteral("prgBarra"));
    // The maximum is one more than the number of rows. With an empty table that gives 1 and not 0,
    // which matters because a QProgressBar whose minimum and maximum are both 0 shows an endless
    // busy animation.
    j->progressoMaximo(0 + 1); // an empty table
    j->progressoValor(0);
    QTRY_COMPARE(barra->maximum(), 1);
    QCOMPARE(barra->value(), 0);
    j->progressoMaximo(1001);
    for (int i = 0; i < 1000; ++i) {
        // Advances from the value read back, as a loop over rows does. After 1000 turns the value
        // is 1000 against a maximum of 1001, so the bar stops one short of full.
        j->progressoValor(j->progressoValorAtual() + 1);
        j->progressoRedesenha();
        j->cede();
    }
    // The window keeps the value and the maximum as it was given them, apart from the bar, which
    // shows them later; the bar's own value is therefore the one that is retried.
    QCOMPARE(j->progressoValorAtual(), 1000.0);
    QCOMPARE(j->progressoMaximoAtual(), 1001.0);
    QTRY_COMPARE(barra->value(), 1000);
    QCOMPARE(barra->maximum(), 1001);
    j->progressoDica(QStringLiteral("1000/1001"));
    QCOMPARE(barra->toolTip(), QStringLiteral("1000/1001"));
    // The next count (the next step's, say) is no longer the one the tooltip
    // tells.
    j->progressoMaximo(8);
    // A new maximum starts a new count, so the tooltip "1000/1001" would be out of date and has to
    // go without being asked to.
    QCOMPARE(barra->toolTip(), QString());

    // A command ends with them shown, whatever it set last.
    QVERIFY(j->executaComando([&j] {
        j->status(QStringLiteral("\r\nFim"));
        // Fits within the maximum of 8 set above. The comparisons after the command are made once
        // and not retried, so both the label and the bar have to be up to date when
        // executaComando() returns.
        j->progressoValor(7);
    }));
    QCOMPARE(lbl->text(), QStringLiteral("\r\nFim"));
    QCOMPARE(barra->value(), 7);
}

// ---- Boxes and commands ---------------------------------------------------

void TstJanela::mensagem_data()
{
    // Enumerations travel through the table as plain ints and are turned back in mensagem().
    // `carrega` is a button's caption or the word Enter or Escape, which respondeCaixa() sends as
    // a key.
    QTest::addColumn<int>("botoes");
    QTest::addColumn<int>("icone");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QStringList>("legendas");
    QTest::addColumn<QString>("carrega");
    QTest::addColumn<int>("resposta");
    QTest::addColumn<int>("iconeQt");
    QTest::addColumn<QString>("tituloQt");
    QTest::addColumn<QString>("padrao"); // the default button, which Enter presses

    using B = Janela::Botoes;
    using R = Janela::Resposta;
    using I = Janela::Icone;
    // An empty title stands for the program's own, "Conversor", as `tituloQt` shows; a title that
    // is given, as in the next row, is used unchanged.
    QTest::newRow("ok") << int(B::Ok) << int(I::Informacao) << QString() << QStringList{QStringLiteral("OK")}
                        << QStringLiteral("OK") << int(R::Ok) << int(QMessageBox::Information) << QStringLiteral("Conversor")
                        << QStringLiteral("OK");
    QTest::newRow("ok cancelar") << int(B::OkCancelar) << int(I::Aviso) << QStringLiteral("Atenção")
                                 << QStringList{QStringLiteral("OK"), QStringLiteral("Cancelar")} << QStringLiteral("Cancelar")
                                 << int(R::Cancelar) << int(QMessageBox::Warning) << QStringLiteral("Atenção")
                                 << QStringLiteral("OK");
    QTest::newRow("sim") << int(B::SimNao) << int(I::Pergunta) << QString()
                         << QStringList{QStringLiteral("Sim"), QStringLiteral("Não")} << QStringLiteral("Sim") << int(R::Sim)
                         << int(QMessageBox::Question) << QStringLiteral("Conversor") << QStringLiteral("Sim");
    // Same box as in the row before, answered the other way. The default button is still "Sim", in
    // contrast to the next rows, where it is "Não".
    QTest::newRow("não") << int(B::SimNao) << int(I::Pergunta) << QString()
                         << QStringList{QStringLiteral("Sim"), QStringLiteral("Não")} << QStringLiteral("Não") << int(R::Nao)
                         << int(QMessageBox::Question) << QStringLiteral("Conversor") << QStringLiteral("Sim");
    // "Sim" destroys data: "Não" is the default button, and Enter, as
    // Escape, answers it.
    for (const char* carrega : {"Enter", "Escape", "Sim"})
        QTest::newRow(qPrintable(QStringLiteral("sim não, padrão não: %1").arg(QString::fromLatin1(carrega))))
            << int(B::SimNaoPadraoNao) << int(I::Aviso) << QString()
            << QStringList{QStringLiteral("Sim"), QStringLiteral("Não")} << QString::fromLatin1(carrega)
            << int(QString::fromLatin1(carrega) == QStringLiteral("Sim") ? R::Sim : R::Nao)
            << int(QMessageBox::Warning) << QStringLiteral("Conversor") << QStringLiteral("Não");
    // With three buttons "Sim" is the default, while "Cancelar" gives an answer of its own, so a
    // caller can tell cancelling from "Não".
    QTest::newRow("sim não cancelar") << int(B::SimNaoCancelar) << int(I::Critico) << QString()
                                      << QStringList{QStringLiteral("Sim"), QStringLiteral("Não"), QStringLiteral("Cancelar")}
                                      << QStringLiteral("Cancelar") << int(R::Cancelar) << int(QMessageBox::Critical)
                                      << QStringLiteral("Conversor") << QStringLiteral("Sim");
}

void TstJanela::mensagem()
{
    QFETCH(int, botoes);
    QFETCH(int, icone);
    QFETCH(QString, titulo);
    QFETCH(QStringList, legendas);
    QFETCH(QString, carrega);
    QFETCH(int, resposta);
    QFETCH(int, iconeQt);
    QFETCH(QString, tituloQt);
    QFETCH(QString, padrao);

    auto j = janelaArrancada();
    CaixaVista vista;
    respondeCaixa(carrega, &vista);
    const auto r = j->mensagem(QStringLiteral("Confirma a Importação ?\r\nSegunda linha"), Janela::Icone(icone),
                               Janela::Botoes(botoes), titulo);
    QCOMPARE(int(r), resposta);
    // The message goes in with \r\n and the box holds a bare \n, so a caller need not convert the
    // line breaks it uses in reports and status texts.
    QCOMPARE(vista.texto, QStringLiteral("Confirma a Importação ?\nSegunda linha"));
    QCOMPARE(vista.titulo, tituloQt);
    QCOMPARE(int(vista.icone), iconeQt);
    // Both lists are sorted because the order of the buttons is the platform's business; the test
    // is about which buttons there are.
    std::sort(vista.botoes.begin(), vista.botoes.end());
    std::sort(legendas.begin(), legendas.end());
    QCOMPARE(vista.botoes, legendas);
    QCOMPARE(vista.padrao, padrao);
}

void TstJanela::caixaComTextoLongo_data()
{
    QTest::addColumn<int>("linhas");
    QTest::addColumn<bool>("desloca"); // the text in a read-only area that scrolls
    // The two rows stand on either side of the choice that mensagem() makes: 60 lines need the
    // scrolling area, while 3 lines stay in an ordinary label.
    QTest::newRow("60 linhas") << 60 << true;
    QTest::newRow("3 linhas") << 3 << false;
}

// A box whose text is a long list fits 700 pixels of height with its buttons
// inside it: the text scrolls, whole, and Enter still answers the default
// button. A short text shows as ever.
void TstJanela::caixaComTextoLongo()
{
    QFETCH(int, linhas);
    QFETCH(bool, desloca);

    auto j = janelaArrancada();
    j->show();
    QStringList lista;
    for (int i = 1; i <= linhas; ++i)
        lista << QStringLiteral("    Movimentos de Clientes/Produtos da cópia %1").arg(i);
    // A heading, the list, an empty line and a question: the last paragraph, after the empty line,
    // is the part that a long box shows apart from the scrolling area.
    const QString texto = QStringLiteral("A base de dados destino já recebeu documentos nestas tabelas:\r\n")
                          + lista.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n\r\nParar a conversão agora?");
    QString mostrado, padrao;
    int altura = 0;
    bool botoesDentro = true, soLeitura = false;
    // Captures by reference are fine here, as mensagem() below does not return before the box is
    // closed and the locals it fills are still in scope.
    quandoAbrirModal([&](QWidget* modal) {
        auto* caixa = qobject_cast<QMessageBox*>(modal);
        QVERIFY(caixa);
        // Taken with the window's frame, since the title bar needs room on the screen as well. It
        // has to be read now: after the answer the box is no longer there to measure.
        altura = caixa->frameGeometry().height();
        // A button counts only if its whole rectangle, translated into the box's coordinates, lies
        // inside the box; one pushed below the lower edge by a long text turns the flag false and
        // nothing sets it back.
        for (QAbstractButton* b : caixa->buttons())
            botoesDentro = botoesDentro && b->isVisible()
                           && caixa->rect().contains(QRect(b->mapTo(caixa, QPoint(0, 0)), b->size()));
        if (auto* area = caixa->findChild<QPlainTextEdit*>(); area && area->isVisible()) {
            mostrado = area->toPlainText();
            soLeitura = area->isReadOnly();
            // The question the list leads to, in sight under it.
            for (const QLabel* l : caixa->findChildren<QLabel*>()) {
                // Puts the text together again: the area holds the heading and the list, the label
                // holds the question, and the two line breaks between them stand for the empty
                // line. Comparing the result with the whole text shows that splitting it lost
                // nothing.
                if (l->isVisible() && l->text() == QStringLiteral("Parar a conversão agora?"))
                    mostrado += QStringLiteral("\n\n") + l->text();
            }
        }
        padrao = caixa->defaultButton() ? caixa->defaultButton()->text() : QString();
        QTest::keyClick(caixa->focusWidget() ? caixa->focusWidget() : caixa, Qt::Key_Return);
    });
    const auto r = j->mensagem(texto, Janela::Icone::Aviso, Janela::Botoes::SimNao);
    QVERIFY2(altura <= 700, qPrintable(QString::number(altura)));
    QVERIFY(botoesDentro);
    // `mostrado` is filled only when a visible scrolling area exists, so for 3 lines it has to
    // stay empty and for 60 it must not.
    QCOMPARE(!mostrado.isEmpty(), desloca);
    if (desloca) {
        QCOMPARE(mostrado, QString(texto).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        QVERIFY(soLeitura);
    }
    QCOMPARE(padrao, QStringLiteral("Sim"));
    QCOMPARE(r, Janela::Resposta::Sim);
}

void TstJanela::perguntaDeCaixaLongaAVista_data()
{
    QTest::addColumn<int>("linhas");
    QTest::addColumn<QString>("pergunta"); // the text's last paragraph
    QTest::newRow("60 linhas") << 60 << QStringLiteral("Parar a conversão agora?");
    // 400 lines go far beyond the screen's height, and the question takes two lines, so the part
    // kept in sight has to be the whole last paragraph and not just the last line.
    QTest::newRow("400 linhas, pergunta em duas") << 400
                                                  << QStringLiteral("Converter também estas tabelas?\r\n(Não: a "
                                                                    "conversão pára sem alterar nada.)");
}

// A box whose list would make it taller than a screen of 1024x768: the
// question the list leads to, its last paragraph, is in sight, inside the
// box and above its buttons, and the buttons are on the screen.
void TstJanela::perguntaDeCaixaLongaAVista()
{
    QFETCH(int, linhas);
    QFETCH(QString, pergunta);

    auto j = janelaArrancada();
    j->show();
    const QScreen* ecra = j->screen();
    // The positions checked below make sense for a screen of exactly this size. main() provides
    // one on the offscreen platform; elsewhere the test is skipped, not failed.
    if (ecra->geometry().size() != QSize(1024, 768))
        QSKIP("O ecrã não é de 1024x768.");
    QStringList lista;
    for (int i = 1; i <= linhas; ++i)
        lista << QStringLiteral("    Movimentos de Clientes/Produtos da cópia %1").arg(i);
    const QString texto = QStringLiteral("Estas tabelas ainda têm de ser convertidas:\r\n") + lista.join(QStringLiteral("\r\n"))
                          + QStringLiteral("\r\n\r\n") + pergunta;
    QRect aVista, caixaNoEcra;
    QList<QRect> botoes;
    quandoAbrirModal([&](QWidget* modal) {
        auto* caixa = qobject_cast<QMessageBox*>(modal);
        QVERIFY(caixa);
        // Converted because the box holds its text with a bare \n, and fimAVista() looks for an
        // exact ending. The question of the second row has a \r\n inside it and would not be found
        // as it stands.
        aVista = fimAVista(*caixa, QString(pergunta).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        caixaNoEcra = caixa->geometry();
        // The positions are taken in screen coordinates, like the question's, so that the two can
        // be compared although they may have different parents in the box.
        for (const QAbstractButton* b : caixa->buttons())
            botoes << QRect(b->mapToGlobal(QPoint(0, 0)), b->size());
        // Escape answers "Não", the harmless way out of this kind of box. The reply is not looked
        // at, as mensagem() covers that; here it just ends the wait.
        QTest::keyClick(caixa->focusWidget() ? caixa->focusWidget() : caixa, Qt::Key_Escape);
    });
    j->mensagem(texto, Janela::Icone::Aviso, Janela::Botoes::SimNaoPadraoNao);

    // An empty rectangle is how fimAVista() says that the question is hidden or clipped. It is
    // checked first because an empty rectangle says nothing useful in the comparisons that follow.
    QVERIFY2(!aVista.isEmpty(), "a pergunta não está à vista");
    QVERIFY(caixaNoEcra.contains(aVista));
    QVERIFY(ecra->availableGeometry().contains(aVista));
    QCOMPARE(botoes.size(), 2);
    for (const QRect& b : std::as_const(botoes)) {
        QVERIFY(ecra->availableGeometry().contains(b));
        // Strictly above: the last row of pixels of the question comes before the first row of
        // either button, so the two do not overlap even by one pixel.
        QVERIFY(aVista.bottom() < b.top());
    }
}

void TstJanela::pedeTexto_data()
{
    QTest::addColumn<QString>("escrito");
    QTest::addColumn<bool>("aceita");
    QTest::addColumn<QVariant>("esperado"); // invalid: cancelled

    // An empty `escrito` means that the field is left alone, so the proposed "23" is what gets
    // accepted.
    QTest::newRow("aceita a proposta") << QString() << true << QVariant(QStringLiteral("23"));
    QTest::newRow("escreve outra") << QStringLiteral("21") << true << QVariant(QStringLiteral("21"));
    // Writes "21" before cancelling, to show that a text already typed is dropped with the box and
    // does not come back as the answer.
    QTest::newRow("cancela") << QStringLiteral("21") << false << QVariant();
}

void TstJanela::pedeTexto()
{
    QFETCH(QString, escrito);
    QFETCH(bool, aceita);
    QFETCH(QVariant, esperado);

    auto j = janelaArrancada();
    QString prompt, titulo;
    QStringList botoes;
    quandoAbrirModal([&](QWidget* modal) {
        auto* caixa = qobject_cast<QInputDialog*>(modal);
        QVERIFY(caixa);
        prompt = caixa->labelText();
        titulo = caixa->windowTitle();
        for (auto* b : caixa->findChildren<QPushButton*>())
            botoes << b->text();
        if (!escrito.isEmpty())
            caixa->setTextValue(escrito);
        // Closes the box directly instead of through its buttons, whose captions have been
        // collected above; "OK" and "Cancelar" are compared once the call returns.
        aceita ? caixa->accept() : caixa->reject();
    });
    // The empty title becomes "Conversor", as with message boxes, and "23" is the proposal that
    // the field starts with.
    const auto r = j->pedeTexto(QStringLiteral("Taxa de IVA:"), QString(), QStringLiteral("23"));
    QCOMPARE(prompt, QStringLiteral("Taxa de IVA:"));
    QCOMPARE(titulo, QStringLiteral("Conversor"));
    std::sort(botoes.begin(), botoes.end());
    QCOMPARE(botoes, (QStringList{QStringLiteral("Cancelar"), QStringLiteral("OK")}));
    // Cancelling gives an empty optional and not an empty string, so a caller can tell an operator
    // who gave up from one who accepted an empty field.
    QCOMPARE(r.has_value(), esperado.isValid());
    if (r)
        QCOMPARE(*r, esperado.toString());
}

void TstJanela::comandoRecusaSegundo()
{
    auto j = janelaArrancada();
    j->show();
    auto* tab = controlo<QTabWidget>(*j, QStringLiteral("tabPagina"));
    // Both start at the opposite of what is expected after the refusal or are watched for change:
    // `segundoAceite` is true, so it has to be set to false by the refused call and cannot pass by
    // being left alone.
    bool segundoCorreu = false, segundoAceite = true;
    const bool primeiro = j->executaComando([&] {
        QVERIFY(j->executando());
        // The operator moves about the window while the command yields...
        tab->setCurrentIndex(2);
        j->cede();
        // ...and presses another button: refused, the first one goes on.
        segundoAceite = j->executaComando([&] { segundoCorreu = true; });
        // Runs after the refusal, so the line in the report proves that the first command went on
        // to its end and was not cut short by the second.
        EscreveRelatorio(*j, QStringLiteral("continua"));
    });
    QVERIFY(primeiro);
    QVERIFY(!segundoAceite);
    QVERIFY(!segundoCorreu);
    // The running state has to be released when the first command ends; otherwise the call below
    // would be refused too and the window would take no more commands.
    QVERIFY(!j->executando());
    QCOMPARE(j->relatorioTexto(), QStringLiteral("continua\r\n"));
    QVERIFY(j->executaComando([&] { segundoCorreu = true; }));
    QVERIFY(segundoCorreu);
}

void TstJanela::enterPremeOBotao_data()
{
    QTest::addColumn<int>("tecla");
    QTest::addColumn<int>("modificadores");
    QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier);
    // The two Enter keys have different key codes, and the one on the numeric pad carries the
    // keypad modifier as well, so handling one does not imply handling the other.
    QTest::newRow("Enter do teclado numérico") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
}

// A technician moves to a button with Tab and presses Enter: the button is
// pressed, once, whichever page it is on.
void TstJanela::enterPremeOBotao()
{
    QFETCH(int, tecla);
    QFETCH(int, modificadores);

    auto j = janelaArrancada();
    j->show();
    auto* tab = controlo<QTabWidget>(*j, QStringLiteral("tabPagina"));
    int botoes = 0;
    // The pages contain buttons that Qt makes for its own use in other widgets, so the name has to
    // start with "cmd" for a button to be tested and counted.
    for (QPushButton* b : j->findChildren<QPushButton*>()) {
        if (!b->objectName().startsWith(QLatin1String("cmd")))
            continue;
        ++botoes;
        // The page that holds the button is brought to the front first, as a button on a hidden
        // page cannot take the focus. A button outside the pages would leave the current page as
        // it is.
        for (int p = 0; p < tab->count(); ++p) {
            if (tab->widget(p)->isAncestorOf(b))
                tab->setCurrentIndex(p);
        }
        b->setFocus();
        QSignalSpy premido(b, &QPushButton::clicked);
        // A push button reacts to Space by itself, while its reaction to Enter depends on its
        // being a default or auto-default button, so this cannot be taken for granted. Exactly one
        // click is asked for: two would mean that the key was handled twice.
        QTest::keyClick(b, Qt::Key(tecla), Qt::KeyboardModifiers(modificadores));
        QVERIFY2(premido.count() == 1, qPrintable(b->objectName()));
    }
    // Keeps the loop from passing because it found nothing. controlos_data() lists 16 buttons
    // whose names start with "cmd".
    QVERIFY(botoes >= 16);
}

void TstJanela::comandoComErro_data()
{
    QTest::addColumn<bool>("erroBD");
    QTest::addColumn<QString>("texto");
    // A database error shows its number on the first line and its message on the second. Another
    // exception has no number, so "Erro" stands alone above the text of the exception.
    QTest::newRow("base de dados") << true << QStringLiteral("Erro 3704\nOperation is not allowed when the object is closed.");
    QTest::newRow("outra falha") << false << QStringLiteral("Erro\nficheiro danificado: VqCl01.dbf");
}

void TstJanela::comandoComErro()
{
    QFETCH(bool, erroBD);
    QFETCH(QString, texto);

    auto j = janelaArrancada();
    j->show();
    CaixaVista vista;
    respondeCaixa(QStringLiteral("OK"), &vista);
    // executaComando() catches what the command throws, shows it in a box and returns false; the
    // exception does not reach the test. The answer to that box has to be armed before, as the
    // call waits in it.
    const bool terminou = j->executaComando([&] {
        j->ocupado(true);
        j->ocupado(true); // a state, not a count
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        MostraStatus(*j, QStringLiteral("Clientes -> 0000000001"));
        // Two kinds of exception leave by the same door: ErroBD, which carries a number, and a
        // standard exception, which has just its what().
        if (erroBD)
            throw ErroBD(3704, QStringLiteral("Operation is not allowed when the object is closed."));
        throw std::runtime_error("ficheiro danificado: VqCl01.dbf");
    });
    QVERIFY(!terminou);
    QCOMPARE(vista.texto, texto);
    QCOMPARE(vista.icone, QMessageBox::Critical);
    QCOMPARE(vista.titulo, QStringLiteral("Conversor"));
    // Qt stacks override cursors, so two pushes would need two restores. The command asked for the
    // busy cursor twice and ended without giving it back, yet none may remain after the error.
    QVERIFY(!QApplication::overrideCursor());
    // The status line says the run stopped there, not that it goes on.
    QCOMPARE(j->statusTexto(), QStringLiteral("\r\nParou com um erro em: Clientes -> 0000000001"));

    // The window carries on and takes the next command.
    QVERIFY(j->isVisible());
    // An exception must release the running state just as a normal end does, or the next
    // executaComando() would be refused.
    QVERIFY(!j->executando());
    bool correu = false;
    QVERIFY(j->executaComando([&] { correu = true; }));
    QVERIFY(correu);
}

// The window is made for a screen of 1024x768: offscreen, the tests get one
// of that size, where the platform's own would be smaller.
int main(int argc, char* argv[])
{
    // Declared before the QApplication so that it is destroyed after it: the platform plugin reads
    // the screen description from this folder when the application is built.
    QTemporaryDir pasta;
    // The match is exact, so a run on a real display, or one whose variable already carries
    // options for the platform, keeps its own screens.
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen" && pasta.isValid()) {
        const QString ecra = pasta.filePath(QStringLiteral("ecra.json"));
        QFile f(ecra);
        // If the file cannot be opened or nothing is written, the variable stays as it was and the
        // tests run on the platform's own screen; perguntaDeCaixaLongaAVista() then skips itself
        // if the size is different.
        if (f.open(QIODevice::WriteOnly)
            && f.write(R"({"screens": [{"name": "ecra", "x": 0, "y": 0, "width": 1024, "height": 768,
                                        "logicalDpi": 96, "dpr": 1}]})")
                   > 0) {
            // Flushes the description to disk before the path is handed over; the file is read as
            // soon as the QApplication is constructed.
            f.close();
            // Has to be set before the QApplication, which picks its platform plugin and that
            // plugin's options from the variable during construction. Setting it later would have
            // no effect.
            qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(ecra));
        }
    }
    QApplication app(argc, argv);
    // Fixes the font resolution at 96 dpi, so that text widths and box heights, on which several
    // tests depend, do not vary with the machine's screen.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    // Made after the application and destroyed before it: the slots create widgets, and these need
    // a living QApplication.
    TstJanela t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}
#include "tst_janela.moc"
