#include "frmconversor.h"

#include "catalogo.h"
#include "erros.h"
#include "main.h"
#include "selopta.h"
#include "seletores.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QValidator>

#include <algorithm>
#include <climits>

namespace conv {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kTituloPrograma = QStringLiteral("Conversor");
const QString kGrupoDefinicoes = QStringLiteral("frmConversor");
// The tick a row had when last seen, to tell a change of tick from the row's
// other changes.
constexpr int kMarcaAnterior = Qt::UserRole + 1;
// The run of hyphens with which each "Passo 5" row points at its button.
const QString kSeta = QStringLiteral(" ----->");

// A text box's raw text with its line ends as the operator copies them.
QString comCrLf(QString texto)
{
    texto.replace(QChar::ParagraphSeparator, kCrLf);
    texto.replace(QChar::LineSeparator, kCrLf);
    return texto;
}

// The report box: a line goes in at the top without touching the rest of the
// text, and what the operator copies keeps CR LF line ends.
class CaixaRelatorio : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    QMimeData* createMimeDataFromSelection() const override
    {
        auto* dados = new QMimeData;
        dados->setText(comCrLf(textCursor().selection().toRawText()));
        return dados;
    }
};

QFont fonteTitulo(const QWidget* w)
{
    QFont f = w->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() + 1);
    return f;
}

QFont fonteCourier()
{
    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::TypeWriter);
    return f;
}

QLabel* rotulo(const QString& nome, const QString& texto, bool titulo = false, bool quebra = true)
{
    auto* l = new QLabel(texto);
    l->setObjectName(nome);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(quebra);
    if (titulo)
        l->setFont(fonteTitulo(l));
    return l;
}

QLineEdit* caixaTexto(const QString& nome, const QString& texto, int maximo = 0)
{
    auto* t = new QLineEdit;
    t->setObjectName(nome);
    if (maximo > 0)
        t->setMaxLength(maximo);
    t->setText(texto);
    return t;
}

QPushButton* botao(const QString& nome, const QString& texto)
{
    auto* b = new QPushButton(texto);
    b->setObjectName(nome);
    b->setAutoDefault(false);
    return b;
}

QCheckBox* caixaMarcar(const QString& nome, const QString& texto, bool marcada)
{
    auto* c = new QCheckBox(texto);
    c->setObjectName(nome);
    c->setChecked(marcada);
    return c;
}

QTreeWidget* vistaLista(const QString& nome, const QStringList& colunas)
{
    auto* v = new QTreeWidget;
    v->setObjectName(nome);
    v->setColumnCount(int(colunas.size()));
    v->setHeaderLabels(colunas);
    v->setRootIsDecorated(false);
    v->setItemsExpandable(false);
    v->setUniformRowHeights(true);
    v->setAllColumnsShowFocus(true);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    return v;
}

// Each column as wide as its heading; the `estica` column takes what is left.
void ajustaColunas(QTreeWidget* v, int estica)
{
    const QFontMetrics fm(v->header()->font());
    QHeaderView* h = v->header();
    h->setStretchLastSection(false);
    for (int c = 0; c < v->columnCount(); ++c) {
        if (c == estica)
            h->setSectionResizeMode(c, QHeaderView::Stretch);
        else
            v->setColumnWidth(c, qMax(64, fm.horizontalAdvance(v->headerItem()->text(c)) + 16));
    }
}

// A heading of up to two lines, so that a column needs no more width than
// its content and half its heading.
class CabecalhoDuasLinhas : public QHeaderView {
public:
    using QHeaderView::QHeaderView;

protected:
    QSize sectionSizeFromContents(int indice) const override
    {
        QSize s = QHeaderView::sectionSizeFromContents(indice);
        s.setHeight(qMax(s.height(), 2 * fontMetrics().lineSpacing() + 8));
        return s;
    }
};

// The narrowest width at which `texto` fits on two lines, broken at a blank.
int larguraEmDuasLinhas(const QFontMetrics& fm, const QString& texto)
{
    int melhor = fm.horizontalAdvance(texto);
    for (qsizetype i = texto.indexOf(u' '); i >= 0; i = texto.indexOf(u' ', i + 1))
        melhor = qMin(melhor, qMax(fm.horizontalAdvance(texto.left(i)), fm.horizontalAdvance(texto.mid(i + 1))));
    return melhor;
}

// Headings on two lines where they need it; each column as wide as that
// heading or its sample content, and the `estica` column takes what is left.
void colunasEmDuasLinhas(QTreeWidget* v, int estica, const QStringList& amostras)
{
    auto* h = new CabecalhoDuasLinhas(Qt::Horizontal, v);
    h->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    v->setHeader(h);
    h->setStretchLastSection(false);
    const QFontMetrics cabecalho(h->font());
    const QFontMetrics linhas(v->font());
    for (int c = 0; c < v->columnCount(); ++c) {
        QTreeWidgetItem* t = v->headerItem();
        const Qt::Alignment alinhamento = t->textAlignment(c) ? Qt::Alignment::fromInt(t->textAlignment(c))
                                                              : Qt::AlignLeft | Qt::AlignVCenter;
        t->setTextAlignment(c, alinhamento | Qt::Alignment::fromInt(Qt::TextWordWrap));
        if (c == estica) {
            h->setSectionResizeMode(c, QHeaderView::Stretch);
            continue;
        }
        v->setColumnWidth(c, qMax(larguraEmDuasLinhas(cabecalho, t->text(c)),
                                  linhas.horizontalAdvance(amostras.value(c)))
                                 + 14);
    }
}

QPlainTextEdit* relatorioCourier(QPlainTextEdit* t, const QString& nome)
{
    t->setObjectName(nome);
    t->setFont(fonteCourier());
    t->setLineWrapMode(QPlainTextEdit::NoWrap);
    t->setUndoRedoEnabled(false);
    return t;
}

QTreeWidgetItem* linhaMarcavel(const QStringList& textos, bool marcada)
{
    auto* item = new QTreeWidgetItem(textos);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable
                   | Qt::ItemNeverHasChildren);
    item->setCheckState(0, marcada ? Qt::Checked : Qt::Unchecked);
    item->setData(0, kMarcaAnterior, int(item->checkState(0)));
    return item;
}

// The rows of a list that a running command may read are drawn greyed, as
// its other locked inputs are, all but the selected one: the row the run is
// at, or the one it works on. The list still scrolls.
class DelegadoBloqueavel : public QStyledItemDelegate {
public:
    DelegadoBloqueavel(const bool& bloqueado, QObject* pai) : QStyledItemDelegate(pai), m_bloqueado(bloqueado) {}

protected:
    void initStyleOption(QStyleOptionViewItem* opcao, const QModelIndex& indice) const override
    {
        QStyledItemDelegate::initStyleOption(opcao, indice);
        if (m_bloqueado && !(opcao->state & QStyle::State_Selected))
            opcao->state &= ~QStyle::State_Enabled;
    }

private:
    const bool& m_bloqueado;
};

// A "Passo 5" row: its caption ends in a run of hyphens and ">" that points
// at the row's button. Where the row is too narrow for the whole run, the
// arrow is drawn shorter (three hyphens at the least) rather than breaking
// onto a line of its own; narrower still, the caption wraps. Its text stays
// the whole caption.
class RotuloSeta : public QLabel {
public:
    using QLabel::QLabel;

    int heightForWidth(int largura) const override
    {
        const QMargins m = contentsMargins();
        if (!numaLinha(largura - m.left() - m.right()).isEmpty())
            return QLabel::heightForWidth(QWIDGETSIZE_MAX);
        return QLabel::heightForWidth(largura);
    }

protected:
    void paintEvent(QPaintEvent* evento) override
    {
        const QString t = numaLinha(contentsRect().width());
        if (t.isEmpty()) {
            QLabel::paintEvent(evento);
            return;
        }
        QPainter p(this);
        style()->drawItemText(&p, contentsRect(), QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                              isEnabled(), t, foregroundRole());
    }

private:
    // The caption on one line of `largura`, its arrow shortened as needed;
    // empty when even the shortest arrow does not fit.
    QString numaLinha(int largura) const
    {
        QString t = text();
        const QFontMetrics fm = fontMetrics();
        while (fm.horizontalAdvance(t) > largura) {
            // Hyphens go from the end of the run, while four are left.
            const qsizetype n = t.size();
            if (n < 5 || !t.endsWith(QLatin1String("---->")))
                return QString();
            t.remove(n - 2, 1);
        }
        return t;
    }
};

// "Servidor SQL": a SQL Server name holds at most 50 characters, while the
// embedded engine's "sqlite:FOLDER" (the demo's, the tests') holds a folder
// of any length. The operator's typing or pasting never makes a server name
// longer than that: what goes past it is cut, as a box with a maximum length
// cuts it. A value put in the box otherwise (a remembered one) is never cut:
// a longer one shows whole, to be read, used and saved back as it is, and
// the operator may shorten it, never lengthen it.
constexpr int kMaximoServidor = 50;

bool formaSqlite(const QString& servidor)
{
    // As the database layer chooses the engine.
    return servidor.trimmed().startsWith(QStringLiteral("sqlite:"), Qt::CaseInsensitive);
}

class ValidadorServidor : public QValidator {
public:
    // `aoCortar` is called whenever the limit leaves out something the
    // operator typed or pasted, with the text the box keeps.
    ValidadorServidor(QLineEdit* caixa, std::function<void(const QString&)> aoCortar)
        : QValidator(caixa), m_caixa(caixa), m_aoCortar(std::move(aoCortar))
    {
        connect(caixa, &QLineEdit::textChanged, this, [this](const QString& texto) { m_anterior = texto; });
    }

    State validate(QString& texto, int& posicao) const override
    {
        if (formaSqlite(texto) || texto.size() <= kMaximoServidor)
            return Acceptable;
        // A text the program put there stands as it is.
        if (!m_caixa->isModified())
            return Intermediate;
        // What the operator typed or pasted ends at the cursor, after what
        // the edit kept of the start of the text before it.
        qsizetype inicio = 0;
        while (inicio < posicao && inicio < m_anterior.size() && texto.at(inicio) == m_anterior.at(inicio))
            ++inicio;
        const qsizetype posto = posicao - inicio;
        // It may fill the name up to the limit; a name already longer (a
        // remembered one) keeps its own characters and takes no more.
        const qsizetype limite = formaSqlite(m_anterior)
                                     ? kMaximoServidor
                                     : qMax<qsizetype>(kMaximoServidor, texto.size() - posto);
        if (texto.size() <= limite)
            return Intermediate;
        // The part past the limit goes, as a maximum length drops it; when
        // nothing of the edit is left (a key pressed at the limit), the edit
        // is refused.
        const qsizetype excesso = texto.size() - limite;
        if (excesso >= posto) {
            m_aoCortar(m_anterior);
            return Invalid;
        }
        texto.remove(posicao - excesso, excesso);
        posicao -= int(excesso);
        m_aoCortar(texto);
        return texto.size() <= kMaximoServidor ? Acceptable : Intermediate;
    }

private:
    const QLineEdit* m_caixa;
    std::function<void(const QString&)> m_aoCortar;
    QString m_anterior; // the box's text before the change being validated
};

// What the operator is told when the limit of "Servidor SQL" left out part
// of what was typed or pasted: a server name cut with no word would fail to
// connect, or connect to another server, with nothing to say why.
const QString kAvisoServidor = QStringLiteral("O nome do Servidor SQL tem no máximo %1 caracteres: o que passava "
                                              "disso ficou de fora.")
                                   .arg(kMaximoServidor);

// The window's first size: with a title bar and borders it fits a screen of
// 1024x768.
constexpr int kLarguraInicial = 1008;
constexpr int kAlturaInicial = 720;

// A message is written with CR LF line ends; the screen wants plain line feeds.
QString paraEcra(QString texto)
{
    texto.replace(kCrLf, QStringLiteral("\n"));
    return texto;
}

// Blanks only, as the operator types them.
QString semBrancos(const QString& texto)
{
    qsizetype i = 0, f = texto.size();
    while (i < f && texto.at(i) == QLatin1Char(' '))
        ++i;
    while (f > i && texto.at(f - 1) == QLatin1Char(' '))
        --f;
    return texto.mid(i, f - i);
}

} // namespace

frmConversor::frmConversor(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmConversor"));
    setWindowTitle(QStringLiteral("Conversor de Base de Dados (Tombaral para WPentavia)"));

    m_tabPagina = new QTabWidget;
    m_tabPagina->setObjectName(QStringLiteral("tabPagina"));
    m_tabPagina->addTab(paginaPasso1(), QStringLiteral("Passo 1"));
    m_tabPagina->addTab(paginaPasso2(), QStringLiteral("Passo 2"));
    m_tabPagina->addTab(paginaPasso3(), QStringLiteral("Passo 3"));
    m_tabPagina->addTab(paginaPasso4(), QStringLiteral("Passo 4"));
    m_tabPagina->addTab(paginaPasso5(), QStringLiteral("Passo 5"));
    m_tabPagina->addTab(paginaPasso6(), QStringLiteral("Passo 6"));
    m_tabPagina->addTab(paginaAtribuicoes(0, QStringLiteral("Cliente --------------------->"),
                                          QStringLiteral("txtClienteAtrib"),
                                          QStringLiteral("cmdAtribuiIndirect"),
                                          QStringLiteral("Relatório de documentos atribuidos para o cliente seleccionado"),
                                          QStringLiteral("txtRelatorioAtribui")),
                        QStringLiteral("Atribuições Indirectas (Clientes)"));
    m_tabPagina->addTab(paginaAtribuicoes(1, QStringLiteral("Fornecedor ---------------->"),
                                          QStringLiteral("txtForneceAtrib"),
                                          QStringLiteral("cmdAtribuiIndirectFOR"),
                                          QStringLiteral("Relatório de documentos atribuidos para o Fornecedor seleccionado"),
                                          QStringLiteral("txtRelatorioAtribuiFOR")),
                        QStringLiteral("Atribuições Indirectas (Fornecedores)"));
    connect(m_tabPagina, &QTabWidget::currentChanged, this, &frmConversor::paginaMudou);

    m_prgBarra = new QProgressBar;
    m_prgBarra->setObjectName(QStringLiteral("prgBarra"));
    m_prgBarra->setTextVisible(false);
    m_prgBarra->setFixedHeight(12);
    actualizaBarra();

    // Enumerates the DBF files of a directory; never shown.
    m_flsFicheiros = new QListWidget(this);
    m_flsFicheiros->setObjectName(QStringLiteral("flsFicheiros"));
    m_flsFicheiros->setProperty("Pattern", QStringLiteral("*.dbf"));
    m_flsFicheiros->hide();

    auto* janela = new QVBoxLayout(this);
    janela->setContentsMargins(6, 6, 6, 4);
    janela->setSpacing(4);
    janela->addWidget(m_tabPagina, 1);
    janela->addWidget(m_prgBarra);

    preparaAtribuicoes();

    // Every command button: disabled while a command runs, and pressed by
    // Enter when it has the focus.
    for (QPushButton* b : findChildren<QPushButton*>()) {
        if (!b->objectName().startsWith(QLatin1String("cmd")))
            continue;
        m_comandos << b;
        b->installEventFilter(this);
    }
    for (QTreeWidget* lista : {m_lvwTabelas, m_lvwFicheirosDBF, m_lvwTiposMov})
        lista->setItemDelegate(new DelegadoBloqueavel(m_bloqueado, lista));

    resize(kLarguraInicial, kAlturaInicial);
}

frmConversor::~frmConversor()
{
    ocupado(false);
}

// ---- Pages ----------------------------------------------------------------

QWidget* frmConversor::paginaPasso1()
{
    auto* p = new QWidget;
    auto* v = new QVBoxLayout(p);

    auto* topo = new QHBoxLayout;
    topo->addWidget(rotulo(QStringLiteral("Label1(15)"), QStringLiteral("NOTAS IMPORTANTES"), true), 1);
    m_lblVersao = new QLabel;
    m_lblVersao->setObjectName(QStringLiteral("lblVersao"));
    QFont times(QStringLiteral("Times New Roman"));
    times.setStyleHint(QFont::Serif);
    m_lblVersao->setFont(times);
    m_lblVersao->setAlignment(Qt::AlignRight | Qt::AlignTop);
    topo->addWidget(m_lblVersao);
    v->addLayout(topo);

    const QList<std::pair<int, QString>> notas = {
        {0, QStringLiteral("Este utilitário irá converter a base de dados DBF em SQL.")},
        {1, QStringLiteral("Deve efectuar uma cópia dos ficheiros DBF para uma nova localização temporária, copiando apenas os ficheiros com prefixo VQ*.dbf e Tab*.dbf")},
        {11, QStringLiteral("Deve efectuar um USE [ficheiro], PACK e MODI STRU [page down] em cada ficheiro DBF através do utilitário DBase.")},
        {3, QStringLiteral("Crie primeiro a empresa no WPentavia e defina as configurações na opção \"Parâmetros Gerais\". Atenção ao Ano da criação da empresa, pois este deverá ser o ano inicial que irá suportar toda a sua informação que vai ser convertida.")},
        {2, QStringLiteral("Durante toda a sua execução, deve sempre efectuar um acompanhamento permanente, porque pode ser necessário responder a algo que este aplicativo necessite.")},
        {5, QStringLiteral("A ordem da conversão das tabelas no Passo 3, deve ser exactamente a proposta. Embora, possa converter uma tabela de cada vez.")},
        {4, QStringLiteral("Após a cada execução de \"Tabelas a Converter\"  no Passo 3, faça cópias do relatório de inconsistências para ficar em arquivo para posterior análise.")},
        {6, QStringLiteral("Vão ser criados Tipos de Movimento de acordo com os respectivos movimentos existentes. Todos os Movimentos têm os prefixos seguintes:")},
        {7, QStringLiteral("Clientes são C??, Fornecedores são F??, Outros Crédores são O??,Produtos são P??, Caixa são X??, Bancos são B?? e nas Obras São SOB e DOB.")},
        {8, QStringLiteral("Existe uma particularidade nos movimentos de Facturação, uma vez que existem movimentos na C/C com uma data e no histórico de produtos datas diferentes, este conversor vai criar mais Tipos de Movimento com afectação apenas em stocks para suportar o inventário. Assim, todos os Tipos de Facturação, devem ficar com afectação em Stocks \"Não Afecta\".")},
        {9, QStringLiteral("No Passo 4, são definidas as afectações para cada Tipo de Movimento. Nesta fase, é necessário ser conhecedor dos respectivos movimentos e suas afectações.")},
        {10, QStringLiteral("Finalmento no Passo 5, deverá executar cada uma das tarefas apresentadas.")},
        {12, QStringLiteral("Nas definições Regionais do Windows, deve estar definido o ponto (.) como separador das decimais e a virgula (,) nos agrupamentos.")},
    };
    for (const auto& [indice, texto] : notas) {
        v->addSpacing(4);
        v->addWidget(rotulo(QStringLiteral("Label4(%1)").arg(indice), texto));
    }
    v->addStretch(1);
    return p;
}

QWidget* frmConversor::paginaPasso2()
{
    auto* p = new QWidget;
    auto* v = new QVBoxLayout(p);
    v->addWidget(rotulo(QStringLiteral("Label1(9)"),
                        QStringLiteral("Identificação do Sevidor de SQL, Localização dos Ficheiros DBF e conversão de DBF para SQL."),
                        true));

    m_txtDestinoServidor = caixaTexto(QStringLiteral("txtDestinoServidor"), QString());
    // A notice under the fields while the box holds a name the limit cut;
    // the operator's next change of it, or the program's, takes it away.
    m_lblAvisoServidor = rotulo(QStringLiteral("lblAvisoServidor"), QString(), false, false);
    m_lblAvisoServidor->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_lblAvisoServidor->hide();
    m_txtDestinoServidor->setValidator(new ValidadorServidor(m_txtDestinoServidor, [this](const QString& fica) {
        m_servidorCortado = fica;
        m_lblAvisoServidor->setText(kAvisoServidor);
        m_lblAvisoServidor->show();
    }));
    connect(m_txtDestinoServidor, &QLineEdit::textChanged, this, [this](const QString& texto) {
        if (m_servidorCortado && texto != *m_servidorCortado) {
            m_servidorCortado.reset();
            m_lblAvisoServidor->hide();
        }
    });
    m_txtDestinoLogin = caixaTexto(QStringLiteral("txtDestinoLogin"), QStringLiteral("sa"), 50);
    m_txtDestinoPassword = caixaTexto(QStringLiteral("txtDestinoPassword"), QString(), 50);
    m_txtDestinoPassword->setEchoMode(QLineEdit::Password);
    m_txtDestinoBD = caixaTexto(QStringLiteral("txtDestinoBD"), QStringLiteral("Pentavia????"), 50);
    m_txtCaminho = caixaTexto(QStringLiteral("txtCaminho"), QString());
    connect(m_txtCaminho, &QLineEdit::textChanged, this, &frmConversor::caminhoAlterado);

    auto* ligacao = new QGridLayout;
    ligacao->addWidget(rotulo(QStringLiteral("Label1(5)"), QStringLiteral("Servidor SQL"), false, false), 0, 0);
    ligacao->addWidget(m_txtDestinoServidor, 0, 1);
    ligacao->addWidget(rotulo(QStringLiteral("Label1(4)"), QStringLiteral("Login"), false, false), 0, 2);
    ligacao->addWidget(m_txtDestinoLogin, 0, 3);
    ligacao->addWidget(rotulo(QStringLiteral("Label1(3)"), QStringLiteral("Password"), false, false), 1, 2);
    ligacao->addWidget(m_txtDestinoPassword, 1, 3);
    ligacao->addWidget(rotulo(QStringLiteral("Label1(7)"), QStringLiteral("Base de Dados"), false, false), 1, 0);
    ligacao->addWidget(m_txtDestinoBD, 1, 1);
    ligacao->addWidget(rotulo(QStringLiteral("Label1(0)"), QStringLiteral("Directório dos Ficheiros DBF"), false, false), 2, 0);
    ligacao->addWidget(m_txtCaminho, 2, 1, 1, 3);
    ligacao->addWidget(m_lblAvisoServidor, 3, 1, 1, 3);
    ligacao->setColumnStretch(1, 1);
    ligacao->setColumnStretch(3, 1);
    v->addLayout(ligacao);

    m_lvwFicheirosDBF = vistaLista(QStringLiteral("lvwFicheirosDBF"),
                                   {QStringLiteral("Ficheiro"), QStringLiteral("Observações")});
    m_lvwFicheirosDBF->setColumnWidth(0, 180);
    auto* ficheiros = new QHBoxLayout;
    ficheiros->addWidget(rotulo(QStringLiteral("Label1(8)"), QStringLiteral("Ficheiros DBF"), false, false));
    ficheiros->addStretch(1);
    ficheiros->addWidget(rotulo(QStringLiteral("Label1(20)"),
                                QStringLiteral("Ficheiros obrigatórios: --->VqTb10; --->VqTb11; --->VqPr03;"),
                                false, false));
    v->addLayout(ficheiros);
    v->addWidget(m_lvwFicheirosDBF, 1);

    auto* frame1 = new QGroupBox(QStringLiteral("Definiçõess Diversas"));
    frame1->setObjectName(QStringLiteral("Frame1"));
    auto* f = new QGridLayout(frame1);
    m_chkCassificaPro = caixaMarcar(QStringLiteral("chkCassificaPro"),
                                    QStringLiteral("Classificar os Produdos não Encontrados nos movimentos com o seguinte Código:  (Terá primeiro que criar o respectivo Produto)."),
                                    true);
    connect(m_chkCassificaPro, &QCheckBox::toggled, this, &frmConversor::chkCassificaPro_Click);
    f->addWidget(m_chkCassificaPro, 0, 0, 1, 2);
    m_txtProdutoNaoEncontrado = caixaTexto(QStringLiteral("txtProdutoNaoEncontrado"), QStringLiteral("S/Codigo"), 15);
    m_txtProdutoNaoEncontrado->setFixedWidth(150);
    f->addWidget(m_txtProdutoNaoEncontrado, 1, 0, Qt::AlignTop);
    f->addWidget(rotulo(QStringLiteral("Label2"),
                        QStringLiteral("Nota: Caso este código fique vazio, não será proposto qualquer código, e terá que criar todos os produtos não encontrados.")),
                 1, 1);
    auto* localizacao = new QHBoxLayout;
    auto* rotuloLoca = rotulo(QStringLiteral("Label1(18)"), QStringLiteral("Campo de Origem da Localização:"));
    rotuloLoca->setWordWrap(false);
    localizacao->addWidget(rotuloLoca);
    const QStringList textosLoca = {QStringLiteral("Sem Efeito (Localização=0)"), QStringLiteral("VqPr01.Loca1"),
                                    QStringLiteral("VqPr01.Loca2"), QStringLiteral("VqPr01.Loca3")};
    for (int i = 0; i < 4; ++i) {
        m_optLoca[i] = new QRadioButton(textosLoca.at(i));
        m_optLoca[i]->setObjectName(QStringLiteral("optLoca%1").arg(i));
        localizacao->addWidget(m_optLoca[i]);
    }
    m_optLoca[0]->setChecked(true);
    localizacao->addStretch(1);
    f->addLayout(localizacao, 2, 0, 1, 2);
    f->setColumnStretch(1, 1);
    v->addWidget(frame1);

    // Step 2 tells what it does, and how it ended, beside its button.
    auto* fundo = new QHBoxLayout;
    fundo->addWidget(criaEstadoPagina(Pagina::Passo2, QStringLiteral("lblEstadoPasso2")), 1);
    fundo->addSpacing(12);
    fundo->addWidget(botao(QStringLiteral("cmdConverterDBF_SQL"), QStringLiteral("Converter de DBF para SQL")));
    v->addLayout(fundo);
    return p;
}

QWidget* frmConversor::paginaPasso3()
{
    auto* p = new QWidget;
    auto* h = new QHBoxLayout(p);

    auto* esquerda = new QVBoxLayout;
    esquerda->addWidget(rotulo(QStringLiteral("Label1(1)"), QStringLiteral("Tabelas a Converter"), true));
    m_lvwTabelas = vistaLista(QStringLiteral("lvwTabelas"),
                              {QStringLiteral("Tabelas"), QStringLiteral("Destino"), QStringLiteral("Origem")});
    // Only the description is shown; the key and the source travel with the row.
    m_lvwTabelas->setColumnHidden(1, true);
    m_lvwTabelas->setColumnHidden(2, true);
    m_lvwTabelas->header()->setStretchLastSection(false);
    m_lvwTabelas->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_lvwTabelas->setMinimumWidth(380);
    connect(m_lvwTabelas, &QTreeWidget::itemChanged, this, &frmConversor::lvwTabelas_ItemCheck);
    esquerda->addWidget(m_lvwTabelas, 1);
    m_chkDeleteTabDetino = caixaMarcar(QStringLiteral("chkDeleteTabDetino"),
                                       QStringLiteral("Eliminar os registos existentes na tabela destino"), false);
    esquerda->addWidget(m_chkDeleteTabDetino);
    esquerda->addWidget(botao(QStringLiteral("cmdConverteTabela"), QStringLiteral("Converter Tabelas Seleccionadas")));
    h->addLayout(esquerda, 2);

    auto* direita = new QVBoxLayout;
    direita->addWidget(rotulo(QStringLiteral("Label1(2)"), QStringLiteral("Conversão de Registos"), true));
    m_lblStatus = new QLabel(QStringLiteral("..."));
    m_lblStatus->setObjectName(QStringLiteral("lblStatus"));
    m_lblStatus->setTextFormat(Qt::PlainText);
    m_lblStatus->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_lblStatus->setFrameShape(QFrame::StyledPanel);
    // A status may pile up product codes: the line keeps its size rather than
    // pushing the rest of the page, high enough for the five lines a status
    // holds (a line too long for the width wraps onto the next).
    m_lblStatus->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_lblStatus->setWordWrap(true);
    m_lblStatus->setFixedHeight(m_lblStatus->fontMetrics().lineSpacing() * 6 + 2 * m_lblStatus->frameWidth() + 8);
    direita->addWidget(m_lblStatus);
    direita->addWidget(rotulo(QStringLiteral("Label1(11)"), QStringLiteral("Relatório de Inconsistências"), true));
    m_txtRelatorio = relatorioCourier(new CaixaRelatorio, QStringLiteral("txtRelatorio"));
    m_txtRelatorio->setReadOnly(true);
    m_txtRelatorio->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_relatorioTemporizador = new QTimer(this);
    m_relatorioTemporizador->setSingleShot(true);
    m_relatorioTemporizador->setInterval(0);
    connect(m_relatorioTemporizador, &QTimer::timeout, this, [this] { despejaRelatorio(); });
    m_mostraTemporizador = new QTimer(this);
    m_mostraTemporizador->setSingleShot(true);
    m_mostraTemporizador->setInterval(0);
    connect(m_mostraTemporizador, &QTimer::timeout, this, [this] { mostraPendentes(); });
    direita->addWidget(m_txtRelatorio, 1);
    h->addLayout(direita, 3);
    return p;
}

QWidget* frmConversor::paginaPasso4()
{
    auto* p = new QWidget;
    auto* v = new QVBoxLayout(p);
    v->addWidget(rotulo(QStringLiteral("Label1(13)"), QStringLiteral("Reclassificação dos Tipos de Movimento"), true));

    auto* tipos = vistaLista(QStringLiteral("lvwTiposMov"),
                             {QStringLiteral("Codigo"), QStringLiteral("Descrição"), QStringLiteral("Módulo"),
                              QStringLiteral("Af. IVA"), QStringLiteral("Af. Clientes"),
                              QStringLiteral("Af. Fornecedores"), QStringLiteral("Af. Stocks"),
                              QStringLiteral("Af. Bancos"), QStringLiteral("Af. Caixa"),
                              QStringLiteral("Nº Mov. Terc."), QStringLiteral("Nº Mov. Prod.")});
    for (int c = 2; c <= 8; ++c)
        tipos->headerItem()->setTextAlignment(c, Qt::AlignCenter);
    for (int c = 9; c <= 10; ++c)
        tipos->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    // The description needs the width: the code, the module, the effects and
    // the counts are short.
    colunasEmDuasLinhas(tipos, 1,
                        {QStringLiteral("SIB+"), QString(), QStringLiteral("ST"), QStringLiteral("0"),
                         QStringLiteral("D+"), QStringLiteral("D+"), QStringLiteral("S+"), QStringLiteral("D+"),
                         QStringLiteral("R+"), QStringLiteral("9999999"), QStringLiteral("9999999")});
    m_lvwTiposMov = tipos;
    // A type clicked shows its effects in the selectors, which the update
    // reads: during a run neither the row nor the selectors change.
    connect(tipos, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* linha) {
        if (!m_bloqueado)
            emit tipoMovClicado(m_lvwTiposMov->indexOfTopLevelItem(linha));
    });
    v->addWidget(tipos, 1);

    auto* tipo = rotulo(QStringLiteral("lblTipoMovimento"), QStringLiteral("..............."), true);
    tipo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_lblTipoMovimento = tipo;
    v->addWidget(tipo);

    auto* seletores = new QGridLayout;
    const QList<std::pair<QString, SelOpta**>> colunas = {
        {QStringLiteral("Afecta IVA"), &m_eselAfectaIva},       {QStringLiteral("Módulo"), &m_eselModulo},
        {QStringLiteral("Af. Clientes"), &m_eselAfectaCli},     {QStringLiteral("Af. Fornecedores"), &m_eselAfectaFor},
        {QStringLiteral("Af. Stocks"), &m_eselAfectaStk},       {QStringLiteral("Af. Bancos"), &m_eselAfectaBan},
        {QStringLiteral("Af. Caixa"), &m_eselAfectaCaixa},
    };
    const QStringList nomes = {QStringLiteral("eselAfectaIva"), QStringLiteral("eselModulo"),
                               QStringLiteral("eselAfectaCli"), QStringLiteral("eselAfectaFor"),
                               QStringLiteral("eselAfectaStk"), QStringLiteral("eselAfectaBan"),
                               QStringLiteral("eselAfectaCaixa")};
    for (int i = 0; i < colunas.size(); ++i) {
        seletores->addWidget(rotulo(QStringLiteral("Label3(%1)").arg(i), colunas.at(i).first), 0, i);
        auto* s = new SelOpta;
        s->setObjectName(nomes.at(i));
        s->setMinimumWidth(110);
        *colunas.at(i).second = s;
        seletores->addWidget(s, 1, i);
        seletores->setColumnStretch(i, 1);
    }
    v->addLayout(seletores);

    auto* fundo = new QHBoxLayout;
    fundo->addWidget(criaEstadoPagina(Pagina::TiposMov, QStringLiteral("lblEstadoTiposMov")), 1);
    fundo->addSpacing(12);
    fundo->addWidget(botao(QStringLiteral("cmdActTipoMov"), QStringLiteral("Actualizar Tipo Movimento")));
    v->addLayout(fundo);
    return p;
}

QWidget* frmConversor::paginaPasso5()
{
    auto* p = new QWidget;
    auto* v = new QVBoxLayout(p);
    v->addWidget(rotulo(QStringLiteral("Label1(6)"), QStringLiteral("Procedimentos a executar após toda a conversão"), true));
    v->addSpacing(8);

    const QString dicaRecodifica =
        QStringLiteral("Nome da tabela relatório após execução desta opção \"ProdutosRecodificados\"");
    struct Linha {
        int rotulo;
        QString texto, botao, legenda;
        bool dica;
    };
    const QList<Linha> linhas = {
        {12, QStringLiteral("Verificação de campos vazios"), QStringLiteral("cmdLimpaNulos"), QStringLiteral("1ª   Execução"), false},
        {14, QStringLiteral("Recalcular Preços Médios de Custo (Actualizando os Respectivos Movimentos e Fichas de Produtos)"),
         QStringLiteral("cmdCalcularPMC"), QStringLiteral("2ª   Execução"), false},
        {10, QStringLiteral("Recalcular Preços de Custo nos Movimentos de Produtos (Actualizando os Respectivos Movimentos e Fichas de Produtos)"),
         QStringLiteral("cmdCalculaPrecos"), QStringLiteral("3ª   Execução"), false},
        {17, QStringLiteral("Reordenação de Guias de Remessa  (GR+)"), QStringLiteral("cmdAcertaGuiasRemessa"),
         QStringLiteral("4ª   Execução"), false},
        {19, QStringLiteral("Recodificar os códigos dos produtos que começam por 26/27/28/29 (serão zerados de acordo com o comp. do código) ------------>"),
         QStringLiteral("cmdRecodificar26"), QStringLiteral("Recodificar 26/27/28/29"), true},
        {21, QStringLiteral("Retirar os primeiros digitos do código do produto conforme a respectiva definição ")
                 + QString(74, u'-') + u'>',
         QStringLiteral("cmdRetiraDigitosCodPro"), QStringLiteral("Retirar Dígitos"), true},
    };
    auto* g = new QGridLayout;
    g->setVerticalSpacing(10);
    int r = 0;
    for (const Linha& l : linhas) {
        // The two recoding rows carry arrows of their own.
        auto* seta = new RotuloSeta(l.texto.endsWith(u'>') ? l.texto : l.texto + kSeta);
        seta->setObjectName(QStringLiteral("Label1(%1)").arg(l.rotulo));
        seta->setTextFormat(Qt::PlainText);
        seta->setWordWrap(true);
        g->addWidget(seta, r, 0);
        auto* b = botao(l.botao, l.legenda);
        if (l.dica)
            b->setToolTip(dicaRecodifica);
        g->addWidget(b, r, 1);
        ++r;
    }
    g->setColumnStretch(0, 1);
    v->addLayout(g);

    auto* digitos = new QHBoxLayout;
    auto* rotuloDigitos = rotulo(QStringLiteral("Label1(22)"), QStringLiteral("Digitos a retirar"));
    rotuloDigitos->setWordWrap(false);
    rotuloDigitos->setToolTip(QStringLiteral("Também serve de filtro para os produtos"));
    digitos->addWidget(rotuloDigitos);
    m_txtRetiraDigitosCodPro = caixaTexto(QStringLiteral("txtRetiraDigitosCodPro"), QStringLiteral("26"), 15);
    m_txtRetiraDigitosCodPro->setFixedWidth(140);
    m_txtRetiraDigitosCodPro->installEventFilter(this);
    digitos->addWidget(m_txtRetiraDigitosCodPro);
    digitos->addSpacing(16);
    m_chkRetiraDigitosCodPro_Zerar = caixaMarcar(QStringLiteral("chkRetiraDigitosCodPro_Zerar"),
                                                 QStringLiteral("Zerar o código resultante"), false);
    digitos->addWidget(m_chkRetiraDigitosCodPro_Zerar);
    digitos->addSpacing(16);
    auto* rotuloZeros = rotulo(QStringLiteral("Label1(23)"), QStringLiteral("Número de zeros"));
    rotuloZeros->setWordWrap(false);
    digitos->addWidget(rotuloZeros);
    m_txtRetiraDigitosCodPro_Zeros = caixaTexto(QStringLiteral("txtRetiraDigitosCodPro_Zeros"), QStringLiteral("15"), 2);
    m_txtRetiraDigitosCodPro_Zeros->setFixedWidth(50);
    digitos->addWidget(m_txtRetiraDigitosCodPro_Zeros);
    digitos->addStretch(1);
    v->addLayout(digitos);

    v->addSpacing(8);
    m_lblStatusFinal = rotulo(QStringLiteral("lblStatusFinal"), QStringLiteral("..."));
    m_lblStatusFinal->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    v->addWidget(m_lblStatusFinal);
    m_statusFinalTemporizador = new QTimer(this);
    m_statusFinalTemporizador->setSingleShot(true);
    m_statusFinalTemporizador->setInterval(0);
    connect(m_statusFinalTemporizador, &QTimer::timeout, this, [this] {
        m_lblStatusFinal->setVisible(true);
        m_lblStatusFinal->setText(m_statusFinalPendente);
    });
    v->addStretch(1);
    return p;
}

QWidget* frmConversor::paginaPasso6()
{
    auto* p = new QWidget;
    auto* v = new QVBoxLayout(p);

    auto* topo = new QHBoxLayout;
    auto* titulo = rotulo(QStringLiteral("Label1(16)"), QStringLiteral("Verificação de Atribuições"), true, false);
    topo->addWidget(titulo);
    topo->addSpacing(24);
    topo->addWidget(criaEstadoPagina(Pagina::Atribuicoes, QStringLiteral("lblEstadoAtribuicoes")), 1);
    topo->addSpacing(12);
    topo->addWidget(botao(QStringLiteral("cmdAcertarAtribCli"), QStringLiteral("Acertar")));
    v->addLayout(topo);

    const QStringList comuns = {QStringLiteral("Descrição"), QStringLiteral("Data"), QStringLiteral("Tipo"),
                                QStringLiteral("Documento"), QStringLiteral("Número"), QStringLiteral("Total Doc."),
                                QStringLiteral("Saldo Doc."), QStringLiteral("Atribuido")};
    auto bloco = [&](const QString& rotuloNome, const QString& rotuloTexto, const QString& listaNome,
                     QStringList colunas, const QString& ver, const QString& actualiza,
                     const QString& actualizaTexto, const QString& todos) {
        v->addWidget(rotulo(rotuloNome, rotuloTexto));
        auto* lista = vistaLista(listaNome, colunas);
        lista->setColumnHidden(0, true); // the staging row number travels with the row
        ajustaColunas(lista, 2);
        v->addWidget(lista, 1);
        auto* botoes = new QHBoxLayout;
        botoes->addWidget(botao(ver, QStringLiteral("Verificar")));
        botoes->addWidget(botao(actualiza, actualizaTexto));
        botoes->addWidget(caixaMarcar(todos, QStringLiteral("Todos"), false));
        botoes->addStretch(1);
        v->addLayout(botoes);
    };
    bloco(QStringLiteral("Label5"), QStringLiteral("Clientes"), QStringLiteral("lvwAtribClientes"),
          QStringList{QStringLiteral("Nº Registo"), QStringLiteral("Cliente")} + comuns,
          QStringLiteral("cmdVerAtribCli"), QStringLiteral("cmdActSaldoCli"),
          QStringLiteral("&Z Actualizar Saldo Doc. quando Saldo=0 e Atribuido=0"),
          QStringLiteral("chkAcertaAtribTodos_Cli"));
    bloco(QStringLiteral("Label6"), QStringLiteral("Fornecedores"), QStringLiteral("lvwAtribFornece"),
          QStringList{QStringLiteral("Nº Registo"), QStringLiteral("Fornecedor")} + comuns
              + QStringList{QStringLiteral("Nº Fornecedor")},
          QStringLiteral("cmdVerAtribFor"), QStringLiteral("cmdActSaldoFor"),
          QStringLiteral("&X Actualizar Saldo Doc. quando Saldo=0 e Atribuido=0"),
          QStringLiteral("chkAcertaAtribTodos_For"));
    return p;
}

QWidget* frmConversor::paginaAtribuicoes(int indice, const QString& rotuloTerceiro,
                                         const QString& caixaTerceiro, const QString& botaoNome,
                                         const QString& rotuloRelatorio, const QString& relatorio)
{
    auto* p = new QWidget;
    auto* v = new QVBoxLayout(p);
    auto* topo = new QHBoxLayout;
    auto* r = rotulo(QStringLiteral("Label7(%1)").arg(indice), rotuloTerceiro);
    r->setWordWrap(false);
    topo->addWidget(r);
    auto* t = caixaTexto(caixaTerceiro, QString(), 10);
    t->setFixedWidth(130);
    topo->addWidget(t);
    topo->addSpacing(16);
    topo->addWidget(botao(botaoNome, QStringLiteral("Efectuar Atribuições por antiguidade")));
    topo->addSpacing(16);
    topo->addWidget(criaEstadoPagina(indice == 0 ? Pagina::AntiguidadeClientes : Pagina::AntiguidadeFornecedores,
                                     indice == 0 ? QStringLiteral("lblEstadoAtribuiIndirect")
                                                 : QStringLiteral("lblEstadoAtribuiIndirectFOR")),
                    1);
    v->addLayout(topo);
    v->addWidget(rotulo(QStringLiteral("Label8(%1)").arg(indice), rotuloRelatorio));
    v->addWidget(relatorioCourier(new QPlainTextEdit, relatorio), 1);
    return p;
}

// ---- Start-up and closing -------------------------------------------------

void frmConversor::arranca()
{
    move(0, 0);
    m_tabPagina->setCurrentIndex(0);

    m_lblVersao->setText(QStringLiteral("Ver: %1.%2.%3")
                             .arg(CONVERSOR_VERSION_MAJOR)
                             .arg(CONVERSOR_VERSION_MINOR)
                             .arg(CONVERSOR_VERSION_PATCH));

    {
        // Rows go in unticked; filling them is no operator's tick.
        const QSignalBlocker bloqueio(m_lvwTabelas);
        m_lvwTabelas->clear();
        for (const LinhaCatalogo& l : catalogoConversao())
            m_lvwTabelas->addTopLevelItem(linhaMarcavel({l.texto, l.destino, l.origem}, false));
    }

    // The seven selectors, in this order.
    m_eselModulo->defineLista(listaSeletor(Seletor::Modulo));
    m_eselAfectaIva->defineLista(listaSeletor(Seletor::AfectaIva));
    m_eselAfectaCli->defineLista(listaSeletor(Seletor::AfectaCli));
    m_eselAfectaFor->defineLista(listaSeletor(Seletor::AfectaFor));
    m_eselAfectaStk->defineLista(listaSeletor(Seletor::AfectaStk));
    m_eselAfectaBan->defineLista(listaSeletor(Seletor::AfectaBan));
    m_eselAfectaCaixa->defineLista(listaSeletor(Seletor::AfectaCaixa));

    QSettings definicoes(QSettings::IniFormat, QSettings::UserScope, QCoreApplication::applicationName());
    definicoes.beginGroup(kGrupoDefinicoes);
    m_txtDestinoServidor->setText(definicoes.value(QStringLiteral("txtDestinoServidor"), QString()).toString());
    m_txtDestinoLogin->setText(definicoes.value(QStringLiteral("txtDestinoLogin"), QStringLiteral("sa")).toString());
    // A directory that differs from the empty box fires its change: the DBF
    // files are listed at once.
    m_txtCaminho->setText(definicoes.value(QStringLiteral("txtCaminho"), QString()).toString());
}

void frmConversor::closeEvent(QCloseEvent* evento)
{
    // Closing during a run: the window stays. "Sim" asks the run to stop at
    // its next document boundary; the run then shows what it did, and the
    // window stays with its report until it is closed again.
    if (m_executando) {
        evento->ignore();
        if (!m_interromper && PerguntaInterromper(*this))
            m_interromper = true;
        return;
    }
    // The database name and the password are never remembered.
    QSettings definicoes(QSettings::IniFormat, QSettings::UserScope, QCoreApplication::applicationName());
    definicoes.beginGroup(kGrupoDefinicoes);
    definicoes.setValue(QStringLiteral("txtDestinoServidor"), m_txtDestinoServidor->text());
    definicoes.setValue(QStringLiteral("txtDestinoLogin"), m_txtDestinoLogin->text());
    definicoes.setValue(QStringLiteral("txtCaminho"), m_txtCaminho->text());
    definicoes.endGroup();
    definicoes.sync(); // a failed write is not the operator's concern at closing
    evento->accept();
}

// ---- Small handlers -------------------------------------------------------

void frmConversor::chkCassificaPro_Click(bool marcado)
{
    m_txtProdutoNaoEncontrado->setEnabled(marcado);
    if (!marcado)
        m_txtProdutoNaoEncontrado->setText(QString());
}

void frmConversor::lvwTabelas_ItemCheck(QTreeWidgetItem* linha, int coluna)
{
    // itemChanged also reports other changes of the row: only a change of its
    // tick counts.
    if (coluna != 0 || !linha)
        return;
    const int marca = int(linha->checkState(0));
    if (linha->data(0, kMarcaAnterior).toInt() == marca)
        return;
    linha->setData(0, kMarcaAnterior, marca);
    m_lvwTabelas->setCurrentItem(linha);
}

void frmConversor::txtRetiraDigitosCodPro_LostFocus()
{
    m_txtRetiraDigitosCodPro->setText(semBrancos(m_txtRetiraDigitosCodPro->text()));
}

bool frmConversor::eventFilter(QObject* objecto, QEvent* evento)
{
    if (objecto == m_txtRetiraDigitosCodPro && evento->type() == QEvent::FocusOut)
        txtRetiraDigitosCodPro_LostFocus();
    if (entendeTeclaEnter(objecto, evento))
        return true;
    return QWidget::eventFilter(objecto, evento);
}

// Enter, of either keyboard, presses the command button that has the focus,
// as Space does.
bool frmConversor::entendeTeclaEnter(QObject* objecto, QEvent* evento)
{
    if (evento->type() != QEvent::KeyPress)
        return false;
    auto* tecla = static_cast<QKeyEvent*>(evento);
    if (tecla->key() != Qt::Key_Return && tecla->key() != Qt::Key_Enter)
        return false;
    auto* b = qobject_cast<QPushButton*>(objecto);
    if (!b || !m_comandos.contains(b) || !b->isEnabled())
        return false;
    if (!tecla->isAutoRepeat())
        b->click();
    return true;
}

// ---- Commands -------------------------------------------------------------

bool frmConversor::executaComando(const std::function<void()>& comando)
{
    if (m_executando) {
        QApplication::beep();
        return false;
    }
    m_executando = true;
    m_estadoNaPagina = false;
    m_relatorioNestaExecucao = false;
    m_paradaPorErro = false;
    bloqueiaEntradas(true);
    bool terminou = false;
    const QString statusInicial = statusTexto();
    try {
        comando();
        terminou = true;
    } catch (const ErroBD& e) {
        ocupado(false);
        MostraParagemPorErro(*this, statusInicial);
        // A connection that did not open keeps the layout of its own box.
        mensagem(e.naLigacao() ? textoErro(e) : QStringLiteral("Erro ") + textoErro(e), Icone::Critico);
    } catch (const std::exception& e) {
        ocupado(false);
        MostraParagemPorErro(*this, statusInicial);
        mensagem(QStringLiteral("Erro") + kCrLf + QString::fromUtf8(e.what()), Icone::Critico);
    } catch (...) {
        ocupado(false);
        MostraParagemPorErro(*this, statusInicial);
        mensagem(QStringLiteral("Erro") + kCrLf + QStringLiteral("Erro desconhecido"), Icone::Critico);
    }
    mostraPendentes();
    bloqueiaEntradas(false);
    m_executando = false;
    // A run that did not end well, interrupted or stopped by an error, leaves
    // its report to be read and copied, also by the next run that writes it.
    // Only a command that wrote the report decides: one that wrote none in
    // between (a page that lists, a repair of step 5) leaves it as it was.
    // An interruption ends with its run: the next close closes.
    if (m_relatorioNestaExecucao)
        m_relatorioGuardado = m_interromper || m_paradaPorErro;
    m_relatorioNestaExecucao = false;
    m_paradaPorErro = false;
    m_interromper = false;
    m_estadoNaPagina = false;
    return terminou;
}

void frmConversor::paragemPorErro()
{
    if (m_executando)
        m_paradaPorErro = true;
}

void frmConversor::bloqueiaEntradas(bool bloqueia)
{
    // What a run reads keeps, until the run ends, what it held at the press,
    // and looks it: the boxes, ticks, options and selectors are disabled, the
    // rows of the lists greyed and their ticks and the types' selection held,
    // while the pages, the lists and the report still scroll. No other
    // command can be pressed.
    if (bloqueia == m_bloqueado)
        return;
    m_bloqueado = bloqueia;
    if (bloqueia && QApplication::focusWidget() && isAncestorOf(QApplication::focusWidget()))
        m_focoAntesDoBloqueio = QApplication::focusWidget();

    for (QLineEdit* t : {m_txtDestinoServidor, m_txtDestinoLogin, m_txtDestinoPassword, m_txtDestinoBD, m_txtCaminho,
                         m_txtRetiraDigitosCodPro, m_txtRetiraDigitosCodPro_Zeros, m_txtAtribTerceiro[0],
                         m_txtAtribTerceiro[1]})
        t->setEnabled(!bloqueia);
    // The substitute product's box is open only while its box is ticked.
    m_txtProdutoNaoEncontrado->setEnabled(!bloqueia && m_chkCassificaPro->isChecked());
    const std::initializer_list<QWidget*> outros = {
        m_chkCassificaPro, m_chkDeleteTabDetino, m_optLoca[0], m_optLoca[1], m_optLoca[2], m_optLoca[3],
        m_chkRetiraDigitosCodPro_Zerar, m_chkAtribTodos[0], m_chkAtribTodos[1],
        m_eselModulo, m_eselAfectaIva, m_eselAfectaCli, m_eselAfectaFor, m_eselAfectaStk, m_eselAfectaBan,
        m_eselAfectaCaixa};
    for (QWidget* w : outros)
        w->setEnabled(!bloqueia);
    for (QPushButton* b : std::as_const(m_comandos))
        b->setEnabled(!bloqueia);

    for (QTreeWidget* lista : {m_lvwTabelas, m_lvwFicheirosDBF}) {
        for (int i = 0; i < lista->topLevelItemCount(); ++i) {
            QTreeWidgetItem* linha = lista->topLevelItem(i);
            linha->setFlags(bloqueia ? linha->flags() & ~Qt::ItemIsUserCheckable
                                     : linha->flags() | Qt::ItemIsUserCheckable);
        }
    }
    // The selected type is the one "Actualizar Tipo Movimento" changes: it
    // stays selected.
    m_lvwTiposMov->setSelectionMode(bloqueia ? QAbstractItemView::NoSelection : QAbstractItemView::SingleSelection);
    for (QTreeWidget* lista : {m_lvwTabelas, m_lvwFicheirosDBF, m_lvwTiposMov})
        lista->viewport()->update();

    // Disabling the pressed button moved the focus on: it goes back, unless
    // the run gave it to a list.
    if (!bloqueia && m_focoAntesDoBloqueio && m_focoAntesDoBloqueio->isVisible()
        && m_focoAntesDoBloqueio->isEnabled())
        m_focoAntesDoBloqueio->setFocus(Qt::OtherFocusReason);
    if (!bloqueia)
        m_focoAntesDoBloqueio.clear();
}

// ---- What the module code reads -------------------------------------------

QString frmConversor::servidor() const { return m_txtDestinoServidor->text(); }
QString frmConversor::baseDados() const { return m_txtDestinoBD->text(); }
QString frmConversor::login() const { return m_txtDestinoLogin->text(); }
QString frmConversor::password() const { return m_txtDestinoPassword->text(); }
QString frmConversor::caminhoDbf() const { return m_txtCaminho->text(); }
QString frmConversor::produtoNaoEncontrado() const { return m_txtProdutoNaoEncontrado->text(); }

int frmConversor::opcaoLocalizacao() const
{
    for (int i = 3; i > 0; --i)
        if (m_optLoca[i]->isChecked())
            return i;
    return 0;
}

int frmConversor::eliminar() const
{
    return m_chkDeleteTabDetino->isChecked() ? 1 : 0;
}

int frmConversor::catalogoLinhas() const { return m_lvwTabelas->topLevelItemCount(); }
// The lists can change while a command yields (a directory typed during step
// 2 rebuilds the DBF list): a row that is no longer there reads as empty and
// unticked.
QString frmConversor::catalogoTexto(int i) const
{
    const QTreeWidgetItem* linha = m_lvwTabelas->topLevelItem(i);
    return linha ? linha->text(0) : QString();
}

QString frmConversor::catalogoDestino(int i) const
{
    const QTreeWidgetItem* linha = m_lvwTabelas->topLevelItem(i);
    return linha ? linha->text(1) : QString();
}

bool frmConversor::catalogoMarcada(int i) const
{
    const QTreeWidgetItem* linha = m_lvwTabelas->topLevelItem(i);
    return linha && linha->checkState(0) == Qt::Checked;
}

void frmConversor::catalogoSeleciona(int i)
{
    QTreeWidgetItem* linha = m_lvwTabelas->topLevelItem(i);
    if (!linha)
        return;
    m_lvwTabelas->setCurrentItem(linha);
    m_lvwTabelas->scrollToItem(linha);
}

void frmConversor::ficheirosLimpa() { m_lvwFicheirosDBF->clear(); }

void frmConversor::ficheirosAdiciona(const QString& nome, const QString& observacoes, bool marcado)
{
    m_lvwFicheirosDBF->addTopLevelItem(linhaMarcavel({nome, observacoes}, marcado));
}

int frmConversor::ficheirosLinhas() const { return m_lvwFicheirosDBF->topLevelItemCount(); }
QString frmConversor::ficheiroNome(int i) const
{
    const QTreeWidgetItem* linha = m_lvwFicheirosDBF->topLevelItem(i);
    return linha ? linha->text(0) : QString();
}

bool frmConversor::ficheiroMarcado(int i) const
{
    const QTreeWidgetItem* linha = m_lvwFicheirosDBF->topLevelItem(i);
    return linha && linha->checkState(0) == Qt::Checked;
}

void frmConversor::ficheiroSeleciona(int i)
{
    QTreeWidgetItem* linha = m_lvwFicheirosDBF->topLevelItem(i);
    if (!linha)
        return;
    m_lvwFicheirosDBF->setCurrentItem(linha);
    m_lvwFicheirosDBF->scrollToItem(linha);
}

// ---- Outputs --------------------------------------------------------------

void frmConversor::relatorioLinha(const QString& linha)
{
    // A run may write a hundred thousand lines: they wait here until the window
    // next gets to process its events and then go in together, at the very
    // start of the text, so the cost grows neither with the report's length nor
    // with one layout pass per line.
    if (m_executando)
        m_relatorioNestaExecucao = true;
    m_relatorioPendente.append(linha);
    if (!m_relatorioTemporizador->isActive())
        m_relatorioTemporizador->start();
}

void frmConversor::despejaRelatorio() const
{
    if (m_relatorioPendente.isEmpty())
        return;
    QString bloco;
    for (auto i = m_relatorioPendente.crbegin(); i != m_relatorioPendente.crend(); ++i) {
        bloco += *i;
        bloco += QLatin1Char('\n');
    }
    m_relatorioPendente.clear();
    QTextCursor cursor(m_txtRelatorio->document());
    cursor.movePosition(QTextCursor::Start);
    cursor.insertText(bloco);
}

void frmConversor::relatorioLimpa()
{
    // The report of a run that did not end well is all that is left of what
    // its rows found (pressed again, the rows it converted report their codes
    // as repeated): it stays, under the line where the new run begins. That
    // line is no report of the new run's own: a run that writes nothing after
    // it leaves the report kept as it was.
    if (m_relatorioGuardado) {
        m_relatorioPendente.append(linhaNovaExecucao(QDateTime::currentDateTime()));
        if (!m_relatorioTemporizador->isActive())
            m_relatorioTemporizador->start();
        return;
    }
    if (m_executando)
        m_relatorioNestaExecucao = true;
    m_relatorioPendente.clear();
    m_txtRelatorio->clear();
}

QString frmConversor::relatorioTexto() const
{
    despejaRelatorio();
    // Each line is a block; the document always ends with the empty block after
    // the oldest line, so every line comes out followed by CR LF.
    return comCrLf(m_txtRelatorio->document()->toRawText());
}

void frmConversor::status(const QString& texto)
{
    // A command that shows its progress on its page's own label (step 2, a
    // procedure of the pages after the conversion), which also says where an
    // error stopped it: the status line, on "Passo 3", keeps what step 3
    // left there.
    if (m_estadoNaPagina)
        return;
    // A section sets its status for every row it converts: the label takes the
    // last one when the window next gets its events, which is all anyone sees.
    m_statusPendente = texto;
    agendaMostra();
}

QString frmConversor::statusTexto() const
{
    return m_statusPendente ? *m_statusPendente : m_lblStatus->text();
}

void frmConversor::progressoMaximo(double maximo)
{
    // A new count begins: the tooltip told the numbers of the one before it
    // (a step's "0/7" would stay through the next step, whose bar it does
    // not describe).
    m_prgBarra->setToolTip(QString());
    m_progressoMaximo = maximo;
    m_barraPendente = true;
    agendaMostra();
}

void frmConversor::progressoValor(double valor)
{
    m_progressoValor = valor;
    m_barraPendente = true;
    agendaMostra();
}

void frmConversor::actualizaBarra()
{
    // The bar counts whole rows; a maximum of 0 would turn it into a busy bar.
    const int maximo = int(qBound(1.0, m_progressoMaximo, double(INT_MAX)));
    m_prgBarra->setRange(0, maximo);
    m_prgBarra->setValue(int(qBound(0.0, m_progressoValor, double(maximo))));
}

void frmConversor::agendaMostra()
{
    if (!m_mostraTemporizador->isActive())
        m_mostraTemporizador->start();
}

void frmConversor::mostraPendentes()
{
    if (m_statusPendente) {
        m_lblStatus->setText(*m_statusPendente);
        m_statusPendente.reset();
    }
    for (EstadoPagina& e : m_estadosPagina) {
        if (e.rotulo && e.pendente) {
            e.rotulo->setText(*e.pendente);
            e.pendente.reset();
        }
    }
    if (m_barraPendente) {
        m_barraPendente = false;
        actualizaBarra();
    }
}

void frmConversor::progressoDica(const QString& dica)
{
    m_prgBarra->setToolTip(dica);
}

void frmConversor::progressoRedesenha()
{
    // The bar shows its value when the window next gets its events: a paint
    // per row would cost more than the row, and the screen shows no more than
    // one frame per yield.
}

void frmConversor::ocupado(bool sim)
{
    if (sim == m_ocupado)
        return;
    m_ocupado = sim;
    if (sim)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void frmConversor::cede()
{
    // Called after every row: the window gets its events, and shows the last
    // status, bar and report lines, every 50 ms or so. A person sees no
    // difference, and the rows in between go at the database's pace.
    if (m_ultimaCedencia.isValid() && m_ultimaCedencia.elapsed() < 50)
        return;
    despejaRelatorio();
    mostraPendentes();
    QCoreApplication::processEvents();
    m_ultimaCedencia.start();
}

// ---- Boxes ----------------------------------------------------------------

namespace {

// A box whose text would make it taller than the screen holds (a list of
// every catalogue row, say) shows the text in a read-only area of this
// height that scrolls, in place of the plain text: the box and its buttons
// then fit 700 pixels and a screen of 1024x768, and the whole text can
// still be read, selected and copied. A shorter text shows as ever.
int alturaMaximaTexto(const QWidget& caixa)
{
    const QScreen* ecra = caixa.screen();
    const int disponivel = ecra ? ecra->availableGeometry().height() : 768;
    return qBound(200, disponivel - 220, 480);
}

void textoComDeslocacao(QMessageBox& caixa, const QString& texto)
{
    auto* rotulo = caixa.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (!rotulo || !caixa.layout())
        return;
    // As wide as the box would make the text (half the screen, 500 pixels at
    // the most), and how tall it would be there.
    const QScreen* ecra = caixa.screen();
    const int larguraEcra = ecra ? ecra->availableGeometry().width() : 1024;
    const QFontMetrics fm = rotulo->fontMetrics();
    int maisLarga = 0;
    for (const QString& l : texto.split(u'\n'))
        maisLarga = qMax(maisLarga, fm.horizontalAdvance(l));
    const int largura = qMax(1, qMin(maisLarga, qMin(larguraEcra / 2, 500)));
    auto altura = [&](const QString& t) {
        return fm.boundingRect(QRect(0, 0, largura, INT_MAX / 2), Qt::TextWordWrap, t).height();
    };
    const int maxima = alturaMaximaTexto(caixa);
    if (altura(texto) <= maxima)
        return;

    // The last paragraph, the question or the advice that the list above it
    // leads to, stays in sight under the area when it is short.
    QString corpo = texto, fim;
    const qsizetype quebra = texto.lastIndexOf(QStringLiteral("\n\n"));
    if (quebra > 0 && altura(texto.mid(quebra + 2)) <= maxima / 3) {
        corpo = texto.left(quebra);
        fim = texto.mid(quebra + 2);
    }

    auto* conteudo = new QWidget(&caixa);
    auto* v = new QVBoxLayout(conteudo);
    v->setContentsMargins(0, 0, 0, 0);
    auto* area = new QPlainTextEdit;
    area->setObjectName(QStringLiteral("txtMensagem"));
    area->setFont(rotulo->font());
    area->setPlainText(corpo);
    area->setReadOnly(true);
    area->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    area->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    const int margens = 2 * area->frameWidth() + 2 * int(area->document()->documentMargin()) + 4;
    const int larguraArea = largura + margens + area->verticalScrollBar()->sizeHint().width();
    int alturaArea = maxima;
    v->addWidget(area);
    if (!fim.isEmpty()) {
        auto* ultimo = new QLabel(fim);
        ultimo->setObjectName(QStringLiteral("lblMensagemFim"));
        ultimo->setTextFormat(Qt::PlainText);
        ultimo->setWordWrap(true);
        ultimo->setTextInteractionFlags(Qt::TextSelectableByMouse);
        v->addWidget(ultimo);
        alturaArea -= altura(fim) + v->spacing();
    }
    area->setFixedHeight(alturaArea);
    conteudo->setFixedWidth(larguraArea);
    delete caixa.layout()->replaceWidget(rotulo, conteudo);
    rotulo->hide();
}

} // namespace

Janela::Resposta frmConversor::mensagem(const QString& texto, Icone icone, Botoes botoes,
                                        const QString& titulo)
{
    QMessageBox caixa(this);
    caixa.setWindowTitle(titulo.isEmpty() ? kTituloPrograma : titulo);
    caixa.setTextFormat(Qt::PlainText);
    caixa.setText(paraEcra(texto));
    switch (icone) {
    case Icone::Nenhum: caixa.setIcon(QMessageBox::NoIcon); break;
    case Icone::Critico: caixa.setIcon(QMessageBox::Critical); break;
    case Icone::Pergunta: caixa.setIcon(QMessageBox::Question); break;
    case Icone::Aviso: caixa.setIcon(QMessageBox::Warning); break;
    case Icone::Informacao: caixa.setIcon(QMessageBox::Information); break;
    }

    QList<std::pair<QAbstractButton*, Resposta>> respostas;
    auto junta = [&](const QString& legenda, QMessageBox::ButtonRole papel, Resposta r) {
        respostas.append({caixa.addButton(legenda, papel), r});
        return static_cast<QPushButton*>(respostas.last().first);
    };
    Resposta fechada = Resposta::Ok; // the answer of a box closed without a button
    QPushButton* padrao = nullptr;   // Enter's; the first button unless said
    switch (botoes) {
    case Botoes::Ok:
        junta(QStringLiteral("OK"), QMessageBox::AcceptRole, Resposta::Ok);
        fechada = Resposta::Ok;
        break;
    case Botoes::OkCancelar:
        junta(QStringLiteral("OK"), QMessageBox::AcceptRole, Resposta::Ok);
        junta(QStringLiteral("Cancelar"), QMessageBox::RejectRole, Resposta::Cancelar);
        fechada = Resposta::Cancelar;
        break;
    case Botoes::SimNao:
        junta(QStringLiteral("Sim"), QMessageBox::YesRole, Resposta::Sim);
        junta(QStringLiteral("Não"), QMessageBox::NoRole, Resposta::Nao);
        fechada = Resposta::Nao;
        break;
    case Botoes::SimNaoCancelar:
        junta(QStringLiteral("Sim"), QMessageBox::YesRole, Resposta::Sim);
        junta(QStringLiteral("Não"), QMessageBox::NoRole, Resposta::Nao);
        junta(QStringLiteral("Cancelar"), QMessageBox::RejectRole, Resposta::Cancelar);
        fechada = Resposta::Cancelar;
        break;
    case Botoes::SimNaoPadraoNao:
        // "Sim" destroys or drops data: an Enter pressed out of habit, or
        // Escape, keeps it.
        junta(QStringLiteral("Sim"), QMessageBox::YesRole, Resposta::Sim);
        padrao = junta(QStringLiteral("Não"), QMessageBox::NoRole, Resposta::Nao);
        caixa.setEscapeButton(padrao);
        fechada = Resposta::Nao;
        break;
    }
    caixa.setDefaultButton(padrao ? padrao : static_cast<QPushButton*>(respostas.first().first));
    textoComDeslocacao(caixa, paraEcra(texto));

    caixa.exec();
    for (const auto& [b, r] : respostas)
        if (caixa.clickedButton() == b)
            return r;
    return fechada;
}

std::optional<QString> frmConversor::pedeTexto(const QString& prompt, const QString& titulo,
                                               const QString& proposta)
{
    QInputDialog caixa(this);
    caixa.setInputMode(QInputDialog::TextInput);
    caixa.setWindowTitle(titulo.isEmpty() ? kTituloPrograma : titulo);
    caixa.setLabelText(paraEcra(prompt));
    caixa.setTextValue(proposta);
    caixa.setOkButtonText(QStringLiteral("OK"));
    caixa.setCancelButtonText(QStringLiteral("Cancelar"));
    if (caixa.exec() != QDialog::Accepted)
        return std::nullopt;
    return caixa.textValue();
}

// ---- Movement types ("Passo 4") and product recoding ("Passo 5") ---------

int frmConversor::paginaAtual() const
{
    return m_tabPagina->currentIndex();
}

void frmConversor::tiposMovLimpa()
{
    m_lvwTiposMov->clear();
}

void frmConversor::tiposMovAdiciona(const QStringList& celulas)
{
    auto* linha = new QTreeWidgetItem(celulas);
    linha->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren);
    // Module and effects centred, the two counts to the right.
    for (int c = 2; c <= 8; ++c)
        linha->setTextAlignment(c, Qt::AlignCenter);
    for (int c = 9; c <= 10; ++c)
        linha->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    m_lvwTiposMov->addTopLevelItem(linha);
}

int frmConversor::tiposMovLinhas() const
{
    return m_lvwTiposMov->topLevelItemCount();
}

QString frmConversor::tiposMovCelula(int linha, int coluna) const
{
    const QTreeWidgetItem* item = m_lvwTiposMov->topLevelItem(linha);
    return item ? item->text(coluna) : QString();
}

void frmConversor::tiposMovDefineCelula(int linha, int coluna, const QString& texto)
{
    if (QTreeWidgetItem* item = m_lvwTiposMov->topLevelItem(linha))
        item->setText(coluna, texto);
}

int frmConversor::tiposMovSelecionada() const
{
    const QList<QTreeWidgetItem*> escolhidas = m_lvwTiposMov->selectedItems();
    return escolhidas.isEmpty() ? -1 : m_lvwTiposMov->indexOfTopLevelItem(escolhidas.first());
}

void frmConversor::tiposMovFoca()
{
    m_lvwTiposMov->setFocus();
    // Where the run leaves the focus is where it stays when the inputs open.
    if (m_bloqueado)
        m_focoAntesDoBloqueio = m_lvwTiposMov;
}

void frmConversor::tipoMovimentoLegenda(const QString& texto)
{
    m_lblTipoMovimento->setText(texto);
}

SelOpta* frmConversor::seletor(Seletor s) const
{
    switch (s) {
    case Seletor::Modulo: return m_eselModulo;
    case Seletor::AfectaIva: return m_eselAfectaIva;
    case Seletor::AfectaCli: return m_eselAfectaCli;
    case Seletor::AfectaFor: return m_eselAfectaFor;
    case Seletor::AfectaStk: return m_eselAfectaStk;
    case Seletor::AfectaBan: return m_eselAfectaBan;
    case Seletor::AfectaCaixa: return m_eselAfectaCaixa;
    }
    return m_eselModulo;
}

QString frmConversor::seletorChave(Seletor s) const
{
    return seletor(s)->chave();
}

void frmConversor::seletorDefineChave(Seletor s, const QString& chave)
{
    seletor(s)->defineChave(chave);
}

QString frmConversor::digitosRetirar() const
{
    return m_txtRetiraDigitosCodPro->text();
}

int frmConversor::zerarCodigo() const
{
    return m_chkRetiraDigitosCodPro_Zerar->isChecked() ? 1 : 0;
}

QString frmConversor::numeroZeros() const
{
    return m_txtRetiraDigitosCodPro_Zeros->text();
}

// ---- Step 6 and the two seniority pages -----------------------------------

namespace {

int indice(Janela::Painel p)
{
    return p == Janela::Painel::Clientes ? 0 : 1;
}

// Column widths of the document lists in hundredths of a millimetre, the
// hidden record number first; the supplier list has one column more. They
// were set for a smaller font: a column is widened to what its usual content
// needs, and "Descrição" takes what is left.
const int kLargurasAtrib[] = {0, 2028, 3528, 1764, 1058, 1764, 1676, 2117, 2117, 2117, 1764};
const char* const kAmostrasAtrib[] = {"", "0000000000", "", "0000-00-00", "XXX", "Nota de Crédito", "00000000",
                                      "9999999.99", "9999999.99", "9999999.99", "0000000000"};
constexpr int kDescricaoAtrib = 2;
constexpr int kDocumentoAtrib = 5;

Qt::Alignment alinhamentoAtrib(int coluna)
{
    // The supplier's number, centred as the document's: set to the left, its
    // heading ran into the right-aligned "Atribuido" before it.
    if (coluna == 3 || coluna == 6 || coluna == 10)
        return Qt::AlignCenter;
    if (coluna >= 7 && coluna <= 9)
        return Qt::AlignRight | Qt::AlignVCenter;
    return Qt::AlignLeft | Qt::AlignVCenter;
}

} // namespace

void frmConversor::preparaAtribuicoes()
{
    const char* listas[] = {"lvwAtribClientes", "lvwAtribFornece"};
    const char* todos[] = {"chkAcertaAtribTodos_Cli", "chkAcertaAtribTodos_For"};
    const char* terceiros[] = {"txtClienteAtrib", "txtForneceAtrib"};
    const char* relatorios[] = {"txtRelatorioAtribui", "txtRelatorioAtribuiFOR"};
    for (int i = 0; i < 2; ++i) {
        m_lvwAtrib[i] = findChild<QTreeWidget*>(QString::fromLatin1(listas[i]));
        m_chkAtribTodos[i] = findChild<QCheckBox*>(QString::fromLatin1(todos[i]));
        m_txtAtribTerceiro[i] = findChild<QLineEdit*>(QString::fromLatin1(terceiros[i]));
        m_txtRelatorioAtrib[i] = findChild<QPlainTextEdit*>(QString::fromLatin1(relatorios[i]));
        Q_ASSERT(m_lvwAtrib[i] && m_chkAtribTodos[i] && m_txtAtribTerceiro[i] && m_txtRelatorioAtrib[i]);

        QTreeWidget* v = m_lvwAtrib[i];
        QHeaderView* h = v->header();
        h->setStretchLastSection(false);
        const double pontosPorMm = v->logicalDpiX() / 25.4;
        const QFontMetrics cabecalho(h->font());
        const QFontMetrics linhas(v->font());
        for (int c = 1; c < v->columnCount(); ++c) {
            v->headerItem()->setTextAlignment(c, alinhamentoAtrib(c));
            if (c == kDescricaoAtrib) {
                h->setSectionResizeMode(c, QHeaderView::Stretch);
                continue;
            }
            h->setSectionResizeMode(c, QHeaderView::Interactive);
            const int largura = std::max({qRound(kLargurasAtrib[c] / 100.0 * pontosPorMm),
                                      cabecalho.horizontalAdvance(v->headerItem()->text(c)) + 20,
                                      linhas.horizontalAdvance(QString::fromUtf8(kAmostrasAtrib[c])) + 16});
            v->setColumnWidth(c, largura);
        }
        v->setColumnHidden(0, true);
        v->setSortingEnabled(false);
    }
}

void frmConversor::atribLimpa(Painel p)
{
    m_lvwAtrib[indice(p)]->clear();
}

void frmConversor::atribAdiciona(Painel p, const QStringList& celulas)
{
    QTreeWidget* v = m_lvwAtrib[indice(p)];
    auto* item = new QTreeWidgetItem(celulas);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren);
    for (int c = 0; c < v->columnCount(); ++c)
        item->setTextAlignment(c, alinhamentoAtrib(c));
    v->addTopLevelItem(item);
    // A document type's description is as long as its type makes it: the
    // column grows to the longest, "Descrição" giving up the width.
    const int largura = v->fontMetrics().horizontalAdvance(celulas.value(kDocumentoAtrib)) + 16;
    if (largura > v->columnWidth(kDocumentoAtrib))
        v->setColumnWidth(kDocumentoAtrib, largura);
}

int frmConversor::atribLinhas(Painel p) const
{
    return m_lvwAtrib[indice(p)]->topLevelItemCount();
}

QString frmConversor::atribCelula(Painel p, int linha, int coluna) const
{
    const QTreeWidgetItem* item = m_lvwAtrib[indice(p)]->topLevelItem(linha);
    return item ? item->text(coluna) : QString();
}

void frmConversor::atribDefineCelula(Painel p, int linha, int coluna, const QString& texto)
{
    if (QTreeWidgetItem* item = m_lvwAtrib[indice(p)]->topLevelItem(linha))
        item->setText(coluna, texto);
}

int frmConversor::atribSelecionada(Painel p) const
{
    const QTreeWidget* v = m_lvwAtrib[indice(p)];
    const QList<QTreeWidgetItem*> escolhidas = v->selectedItems();
    return escolhidas.isEmpty() ? -1 : v->indexOfTopLevelItem(escolhidas.first());
}

void frmConversor::atribSeleciona(Painel p, int linha)
{
    QTreeWidget* v = m_lvwAtrib[indice(p)];
    QTreeWidgetItem* item = v->topLevelItem(linha);
    if (!item)
        return;
    v->setCurrentItem(item);
    v->scrollToItem(item);
}

void frmConversor::atribFoca(Painel p)
{
    m_lvwAtrib[indice(p)]->setFocus();
    if (m_bloqueado)
        m_focoAntesDoBloqueio = m_lvwAtrib[indice(p)];
}

int frmConversor::atribTodos(Painel p) const
{
    switch (m_chkAtribTodos[indice(p)]->checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    default: return 0;
    }
}

QString frmConversor::atribTerceiro(Painel p) const
{
    return m_txtAtribTerceiro[indice(p)]->text();
}

void frmConversor::atribRelatorioLimpa(Painel p)
{
    m_txtRelatorioAtrib[indice(p)]->clear();
}

void frmConversor::atribRelatorioLinha(Painel p, const QString& linha)
{
    // appendPlainText scrolls to the new line only when the box was showing
    // its end, which is where a run's lines go.
    m_txtRelatorioAtrib[indice(p)]->appendPlainText(linha);
}

QString frmConversor::atribRelatorioTexto(Painel p) const
{
    const QPlainTextEdit* t = m_txtRelatorioAtrib[indice(p)];
    if (t->document()->isEmpty())
        return QString();
    // Lines are appended without a line end after the last one.
    return comCrLf(t->document()->toRawText()) + kCrLf;
}

// ---- Passo 5: the price procedures' progress label -------------------------

void frmConversor::statusFinal(const QString& texto)
{
    // A run sets a caption per line: the label takes the latest one when the
    // window next processes its events, not a layout pass per line.
    m_statusFinalPendente = texto;
    if (m_executando)
        m_estadoNaPagina = true;
    if (!m_statusFinalTemporizador->isActive())
        m_statusFinalTemporizador->start();
}

// ---- Each page's own state label -----------------------------------------

QLabel* frmConversor::criaEstadoPagina(Pagina pagina, const QString& nome)
{
    // One line that takes the width it is given: a longer caption never
    // widens the page.
    auto* l = new QLabel;
    l->setObjectName(nome);
    l->setTextFormat(Qt::PlainText);
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    l->setMinimumWidth(1);
    m_estadosPagina[int(pagina)].rotulo = l;
    return l;
}

void frmConversor::estadoPagina(Pagina pagina, const QString& texto)
{
    if (pagina == Pagina::Passo5) {
        statusFinal(texto);
        return;
    }
    EstadoPagina& e = m_estadosPagina[int(pagina)];
    if (!e.rotulo)
        return;
    // As the status line: the label takes the last caption when the window
    // next gets its events.
    e.pendente = texto;
    if (m_executando)
        m_estadoNaPagina = true;
    agendaMostra();
}

QString frmConversor::estadoPaginaTexto(Pagina pagina) const
{
    if (pagina == Pagina::Passo5)
        return m_statusFinalTemporizador->isActive() ? m_statusFinalPendente : m_lblStatusFinal->text();
    const EstadoPagina& e = m_estadosPagina[int(pagina)];
    if (!e.rotulo)
        return QString();
    return e.pendente ? *e.pendente : e.rotulo->text();
}

} // namespace conv
