// Presses of step 3 as a technician meets them on a company that kept
// working: a press of several rows stopped by the operator inside one of its
// rows and pressed again; a kind of document the company began to use after
// its types were converted, met by a press that makes the types, by one that
// finishes a stopped press, and by a client document. Each ends with every
// document converted once, under a type, with its lines.
//
// On a small demo company holding the shapes real files hold (conversor-demo
// --formas), converted whole ("limpa"), and the same after step 2 again
// ("nova": the same files copied anew, every staging row pending).
#include "demo.h"
#include "mudancas.h"
#include "leitura.h"
#include "passo3.h"
#include "support_corrida.h"
#include "app/ligacoes.h"
#include "frame/catalogo.h"
#include "masters/passo3.h"
#include <QTemporaryDir>
#include <QtTest>

using namespace conv;

class TstParagens : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void paradaPeloOperador_data();
    void paradaPeloOperador();
    void tiposComLinhaSeguinte_data();
    void tiposComLinhaSeguinte();
    void tiposAoTerminarParada();
    void tipoNovoDeCliente_data();
    void tipoNovoDeCliente();

private:
    QString pasta(const QString& copia) const { return copia == QStringLiteral("limpa") ? m_limpa : m_nova; }

    QTemporaryDir m_dir;
    QString m_limpa, m_nova;
    QStringList m_comparavel; // the company converted whole, as fotografiaComparavel gives it
    QStringList m_documentos; // its documents, as documentosDoDestino gives them
};

namespace {

using teste::caixas;
using teste::Corrida;
using teste::legendas;
using teste::listas;

const QString& kFim = teste::kFimConversao;
const QString kConfirma = QStringLiteral("Confirma a Importação ?");
const QString kPerguntaTipos = QStringLiteral("Converter primeiro a tabela de tipos?");

// Batches of five documents, in this process and in the runner's.
constexpr int kLote = 5;

Corrida corre(const QString& pasta, const QStringList& argumentos)
{
    return teste::corre(pasta, argumentos, {}, kLote);
}

QString copia(const QString& de, const QTemporaryDir& para)
{
    return teste::copiaPasta(de, para.path()) ? para.path() : QString();
}

// The scripted operator on the demo company in `pasta`, in this process,
// with the rows `linhas` ticked and the delete box as `eliminar` says. It
// answers as a technician who goes on: "Sim" to every question, but "Não" to
// stopping the press. With `paragem`, it closes the window inside that row
// when the row's second unit (a document, or a master code of the opening
// balances) has its turn, and answers "Sim" to "Interromper?": the first unit
// is converted, the others are still to convert.
class OperadorDemo : public teste::Operador {
public:
    OperadorDemo(const QString& pasta, const QStringList& linhas, bool eliminar, const QString& paragem = {})
        : m_paragem(paragem)
    {
        teste::usaDemo(*this, pasta);
        usaCatalogo();
        for (Linha& l : catalogo)
            l.marcada = linhas.contains(l.destino);
        eliminarValor = eliminar ? 1 : 0;
        responde = [](const Caixa& c) -> std::optional<Resposta> {
            return c.texto.contains(QStringLiteral("Parar a conversão agora?")) ? Resposta::Nao : Resposta::Sim;
        };
        aoCeder = [this] {
            if (m_segunda && !interromper)
                fecha();
        };
    }
    void catalogoSeleciona(int i) override
    {
        teste::Operador::catalogoSeleciona(i);
        m_naParagem = catalogo.at(i).destino == m_paragem;
        m_reiniciada = false;
    }
    // A row's bar starts at 0 and moves on by one as each unit's turn comes.
    void progressoValor(double v) override
    {
        teste::Operador::progressoValor(v);
        if (!m_naParagem)
            return;
        if (v == 0)
            m_reiniciada = true;
        else if (m_reiniciada && v == 2)
            m_segunda = true;
    }
    QStringList textos() const
    {
        QStringList r;
        for (const Caixa& c : caixas)
            r << c.texto;
        return r;
    }
    void pressiona() { cmdConverteTabela_Click(*this, conversoresPasso3()); }

private:
    QString m_paragem;
    bool m_naParagem = false;
    bool m_reiniciada = false;
    bool m_segunda = false;
};

// The legacy files of the company in `pasta` gain a kind of document the
// conversion has no type for, as a copy made after the company began to use
// it holds them: with `cliente`, a client return (VqCl03 Num3 "9003", Num2
// "DV", Tipo "C", nº 5007) copied from the first invoice, with one product
// line; else a supplier return (VqFr03 Num2 "9013", Tipo "D", nº 5007) copied
// from the first receipt, with its line (VqPr03 Num2 "DF", Num3 "9013", Tipo
// "C"). The kind's legacy key: "C9003DVC" or "F9013D"; empty when the
// company has no document to copy.
QString acrescentaDevolucao(const QString& pasta, bool cliente)
{
    Ligacao destino, passagem;
    teste::abreDemoDe(pasta, destino, &passagem);
    teste::DocumentoNovo d = teste::kDevolucaoFornecedor;
    if (cliente) {
        d = teste::kDevolucaoCliente;
        for (auto* campos : {&d.documento, &d.linha}) {
            campos->insert(QStringLiteral("NUM3"), QStringLiteral("9003"));
            campos->insert(QStringLiteral("NUM1"), QStringLiteral("5007"));
        }
    }
    if (!teste::acrescentaNaPassagem(passagem, d).isEmpty())
        return QString();
    return cliente ? QStringLiteral("C9003DVC") : QStringLiteral("F9013D");
}

// The first line of each box of `caixas`, for a failure's message.
QString primeirasLinhas(const QStringList& caixas)
{
    QStringList r;
    for (const QString& c : caixas)
        r << c.section(QStringLiteral("\r\n"), 0, 0);
    return r.join(u'\n');
}

// The target's movement types, each "legacy key=code".
QStringList tiposDe(const QString& pasta)
{
    Ligacao destino;
    teste::abreDemoDe(pasta, destino);
    return teste::linhas(destino, QStringLiteral("SELECT Observa || '=' || Codigo FROM TabTipoMov ORDER BY Observa"));
}

// One number the target of the company in `pasta` gives.
qint64 conta(const QString& pasta, const QString& sql, const QVariantList& valores = {})
{
    Ligacao destino;
    teste::abreDemoDe(pasta, destino);
    return destino.valor(sql, valores).toLongLong();
}

// The report lines a run of the runner wrote.
QStringList relatorio(const Corrida& c)
{
    QStringList r;
    for (const QString& l : c.erros.split(u'\n')) {
        if (l.startsWith(QStringLiteral("[relatorio] ")))
            r << l.mid(12);
    }
    return r;
}

// What the company converted whole with the kind `chave` added (company
// `antes`) holds, checked on the company in `depois`: every type of `antes`
// keeps its code and the kind has a code none of them held; the return is
// one document of that code, with one product line of it; no product line
// went in as a movement of no party nor as a stock adjustment; and the
// target holds every document of `antes` once, with the return and its line
// beside them (`documentos`: those of `antes`).
void verificaDevolucao(const QString& antes, const QStringList& documentos, const QString& depois,
                       const QString& chave)
{
    const QStringList tiposAntes = tiposDe(antes);
    const QStringList tipos = tiposDe(depois);
    for (const QString& t : tiposAntes)
        QVERIFY2(tipos.contains(t), qPrintable(t));
    QString codigo;
    for (const QString& t : tipos) {
        if (t.startsWith(chave + u'='))
            codigo = t.mid(chave.size() + 1);
    }
    QVERIFY2(!codigo.isEmpty(), qPrintable(tipos.join(u' ')));
    for (const QString& t : tiposAntes)
        QVERIFY2(!t.endsWith(u'=' + codigo), qPrintable(t));
    QCOMPARE(tipos.size(), tiposAntes.size() + 1);

    const bool cliente = chave.startsWith(u'C');
    const QString tabela = cliente ? QStringLiteral("MovCliente") : QStringLiteral("MovFornece");
    QCOMPARE(conta(depois, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Tipo=?").arg(tabela), {codigo}), 1);
    QCOMPARE(conta(depois, QStringLiteral("SELECT COUNT(*) FROM MovProduto WHERE Tipo=?"), {codigo}), 1);
    for (const QString& sql : {QStringLiteral("SELECT COUNT(*) FROM MovProduto WHERE CliFor=''"),
                               QStringLiteral("SELECT COUNT(*) FROM MovProduto WHERE Tipo IN ('AE+','AE-','AS+','AS-')")})
        QVERIFY2(conta(depois, sql) == conta(antes, sql), qPrintable(sql));

    const QStringList agora = teste::documentosDoDestinoDe(depois);
    const QStringList faltam = teste::aMais(agora, documentos);
    QVERIFY2(faltam.isEmpty(), qPrintable(faltam.mid(0, 4).join(u'\n')));
    const QStringList mais = teste::aMais(documentos, agora);
    QVERIFY2(mais.size() == 2, qPrintable(mais.mid(0, 6).join(u'\n')));
}

} // namespace

void TstParagens::initTestCase()
{
    QVERIFY(m_dir.isValid());
    qputenv("CONVERSOR_DOCUMENTOS_POR_LOTE", QByteArray::number(kLote));
    const QString base = m_dir.filePath(QStringLiteral("limpa"));
    const QString erro =
        teste::criaDemo(QStringLiteral(DEMO_EXE), base, 12, 30, 300, -1, {QStringLiteral("--formas")});
    QVERIFY2(erro.isEmpty(), qPrintable(erro));
    Corrida c = corre(base, {QStringLiteral("passo2")});
    QVERIFY2(c.codigo == 0, qPrintable(c.erros));
    c = corre(base, {QStringLiteral("linhas"), QStringLiteral("--todas")});
    QVERIFY2(c.codigo == 0, qPrintable(c.erros.right(800)));
    QCOMPARE(caixas(c), (QStringList{kConfirma, kFim}));
    m_limpa = base;
    m_comparavel = teste::comparavelDoDestino(base);
    m_documentos = teste::documentosDoDestinoDe(base);

    m_nova = m_dir.filePath(QStringLiteral("nova"));
    QVERIFY(teste::copiaPasta(m_limpa, m_nova));
    c = corre(m_nova, {QStringLiteral("passo2")});
    QVERIFY2(c.codigo == 0, qPrintable(c.erros));
}

void TstParagens::paradaPeloOperador_data()
{
    QTest::addColumn<QString>("paragem"); // the row inside which the operator stops the press
    // A press with the box of the client and supplier rows and their opening
    // balances, which the box brings every row they reach to.
    QTest::newRow("movimentos de clientes") << "MovCliente";
    QTest::newRow("movimentos de fornecedores") << "MovFornece";
    QTest::newRow("saldos iniciais de clientes") << "VqCl02";
    QTest::newRow("saldos iniciais de fornecedores") << "VqFr02";
}

// A press of several rows stopped by the operator ("Sim" to "Interromper?")
// inside a row, its first document converted and the others not: the row
// did not run to its end, and the same press again converts what it left,
// asking nothing that belongs to a press without the box, and ends as one
// uninterrupted press: every document once, none left out.
void TstParagens::paradaPeloOperador()
{
    QFETCH(QString, paragem);
    const QStringList linhas{"MovCliente", "MovFornece", "VqCl02", "VqFr02"};
    QTemporaryDir t;
    const QString p = ::copia(m_limpa, t);
    {
        OperadorDemo op(p, linhas, true, paragem);
        op.pressiona();
        const QStringList b = op.textos();
        QVERIFY2(b.size() >= 3, qPrintable(b.join(u'\n')));
        QCOMPARE(b.first(), kConfirma);
        QVERIFY2(b.contains(QStringLiteral("A conversão está a decorrer. Interromper?")), qPrintable(b.join(u'\n')));
        QVERIFY2(b.last().startsWith(QStringLiteral("Conversão interrompida.")), qPrintable(b.last()));
        QVERIFY2(b.last().contains(QStringLiteral("Interrompida em: ") + legendas({paragem}).value(0)),
                 qPrintable(b.last()));
    }
    // Stopped, the target lacks documents of the company.
    QVERIFY(!teste::aMais(teste::documentosDoDestinoDe(p), m_documentos).isEmpty());

    OperadorDemo op(p, linhas, true);
    op.pressiona();
    const QStringList b = op.textos();
    QCOMPARE(b.first(), kConfirma);
    QCOMPARE(b.last(), kFim);
    for (const QString& t : b)
        QVERIFY2(!t.contains(QStringLiteral("cópia anterior")), qPrintable(t));
    const QStringList documentos = teste::documentosDoDestinoDe(p);
    const QStringList faltam = teste::aMais(documentos, m_documentos);
    QVERIFY2(faltam.isEmpty(), qPrintable(QString::number(faltam.size()) + QStringLiteral(" em falta:\n")
                                          + faltam.mid(0, 4).join(u'\n')));
    const QStringList mais = teste::aMais(m_documentos, documentos);
    QVERIFY2(mais.isEmpty(), qPrintable(mais.mid(0, 4).join(u'\n')));
    const QStringList depois = teste::comparavelDoDestino(p);
    QVERIFY2(depois == m_comparavel, qPrintable(teste::diferenca(m_comparavel, depois)));
}

void TstParagens::tiposComLinhaSeguinte_data()
{
    QTest::addColumn<bool>("cliente");      // a client return; else a supplier return
    QTest::addColumn<QStringList>("linhas"); // ticked with the type row, without the box
    // The direct row takes a supplier return's line (of a direct kind).
    QTest::newRow("devolução a fornecedor, directos") << false << QStringList{"MovProduto"};
    // The leftover row takes a client return's line.
    QTest::newRow("devolução de cliente, linhas por converter") << true << QStringList{"MovProduto_Inconsistencia"};
}

// The company converted whole, its files then gaining a kind of return that
// has no type: the type row ticked with a row that would take the return's
// line. The type row makes the kind's type, and the document row that ran to
// its end before runs again after it, before the ticked row: the return goes
// in as a document with its line, not as a movement of no document.
void TstParagens::tiposComLinhaSeguinte()
{
    QFETCH(bool, cliente);
    QFETCH(QStringList, linhas);
    QTemporaryDir t;
    const QString p = ::copia(m_limpa, t);
    const QString chave = acrescentaDevolucao(p, cliente);
    QVERIFY(!chave.isEmpty());
    const Corrida c = corre(p, QStringList{QStringLiteral("linhas"), QStringLiteral("TabTipoMov")} + linhas);
    QVERIFY2(c.codigo == 0, qPrintable(c.erros.right(800)));
    QCOMPARE(caixas(c).last(), kFim);
    for (const QString& l : relatorio(c))
        QVERIFY2(!l.contains(chave), qPrintable(l));
    verificaDevolucao(m_limpa, m_documentos, p, chave);
}

// A press with the box stopped by the operator before the supplier row, with
// a supplier return of a kind that has no type pending; then a press of the
// supplier row alone, without the box, finishes the stopped one. Its rows,
// those the stopped press left among them, include a later row that takes
// the return's line: before the type row runs, the question to convert it
// first is asked (by the stopped press, whose rows the box brought in, or by
// the press that finishes it), and the return goes in as a document with its
// line.
void TstParagens::tiposAoTerminarParada()
{
    QTemporaryDir t;
    const QString p = ::copia(m_limpa, t);
    const QString chave = acrescentaDevolucao(p, false);
    QVERIFY(!chave.isEmpty());
    QStringList perguntas;
    {
        OperadorDemo op(p, {QStringLiteral("MovCliente")}, true, QStringLiteral("MovCliente"));
        op.pressiona();
        const QStringList b = op.textos();
        QVERIFY2(b.last().startsWith(QStringLiteral("Conversão interrompida.")), qPrintable(b.last()));
        perguntas += b;
    }
    OperadorDemo op(p, {QStringLiteral("MovFornece")}, false);
    op.pressiona();
    const QStringList b = op.textos();
    QCOMPARE(b.last(), kFim);
    perguntas += b;
    QStringList tipos;
    for (const QString& t : std::as_const(perguntas)) {
        if (t.contains(kPerguntaTipos))
            tipos << t;
    }
    QVERIFY2(tipos.size() == 1, qPrintable(primeirasLinhas(perguntas)));
    QCOMPARE(listas(tipos.first()).value(0), legendas({QStringLiteral("MovFornece")}));
    for (const QString& l : op.relatorio)
        QVERIFY2(!l.contains(chave), qPrintable(l));
    verificaDevolucao(m_limpa, m_documentos, p, chave);
}

void TstParagens::tipoNovoDeCliente_data()
{
    QTest::addColumn<QString>("copia");
    QTest::addColumn<QStringList>("pressao");
    QStringList documentos{QStringLiteral("linhas"), QStringLiteral("--eliminar")};
    for (const DocumentosDaLinha& d : documentosDasLinhas())
        documentos << d.destino;
    QTest::newRow("mesma cópia, clientes e linhas por converter sem a marca")
        << "limpa" << QStringList{"linhas", "MovCliente", "MovProduto_Inconsistencia"};
    QTest::newRow("nova cópia, todas as tabelas de documentos com a marca") << "nova" << documentos;
}

// A client return of a kind that has no type, in a press whose later rows
// would take its line as a stock adjustment: the press asks to convert the
// type row first, naming the client row, and the return goes in under its
// new type, with its line.
void TstParagens::tipoNovoDeCliente()
{
    QFETCH(QString, copia);
    QFETCH(QStringList, pressao);
    QTemporaryDir t;
    const QString p = ::copia(pasta(copia), t);
    const QString chave = acrescentaDevolucao(p, true);
    QVERIFY(!chave.isEmpty());
    const Corrida c = corre(p, pressao);
    QVERIFY2(c.codigo == 0, qPrintable(c.erros.right(800)));
    const QStringList b = caixas(c);
    QVERIFY2(b.size() == 3 && b.at(1).contains(kPerguntaTipos), qPrintable(primeirasLinhas(b)));
    QCOMPARE(listas(b.at(1)).value(0), legendas({QStringLiteral("MovCliente")}));
    QCOMPARE(listas(b.at(1)).value(1), legendas({QStringLiteral("TabTipoMov")}));
    QCOMPARE(b.last(), kFim);
    for (const QString& l : relatorio(c))
        QVERIFY2(!l.contains(chave), qPrintable(l));
    verificaDevolucao(m_limpa, m_documentos, p, chave);
}

QTEST_GUILESS_MAIN(TstParagens)
#include "tst_paragens.moc"
