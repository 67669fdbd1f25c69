// A press of step 3 works out, before it writes, every row its ticked rows
// reach: the rows whose documents, stock rows or settlements a delete step
// removes, renumbers or sets pending again, and the rows holding documents of
// an earlier staging copy that a ticked row may take. With the delete box it
// asks once to convert them too: "Sim" ends as one conversion of the whole
// company, "Não" writes nothing. Without it, the rows that would write
// documents of an earlier copy again are left out, with advice that, followed,
// ends as one conversion. A press stopped midway leaves what is still to do
// to the next press.
//
// On a small demo company holding the shapes real files hold (conversor-demo
// --formas), converted whole ("limpa"), and the same after step 2 again
// ("nova": the same files copied anew, every staging row pending).
#include "demo.h"
#include "leitura.h"
#include "mudancas.h"
#include "passo3.h"
#include "support_corrida.h"
#include "masters/passo3.h"
#include "app/ligacoes.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace conv;

class TstAlcance : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void umaLinhaComEliminacao_data();
    void umaLinhaComEliminacao();
    void passagemInteiraComEliminacao_data();
    void passagemInteiraComEliminacao();
    void conselhoSeguido_data();
    void conselhoSeguido();
    void paradaAMeio_data();
    void paradaAMeio();
    void ligacaoQueFalha_data();
    void ligacaoQueFalha();
    void copiaAnterior_data();
    void copiaAnterior();
    void deixadaComQuemDelaDepende_data();
    void deixadaComQuemDelaDepende();
    void paragemEmCadaCommit_data();
    void paragemEmCadaCommit();
    void paragemComTodas_data();
    void paragemComTodas();
    void conselhoSemLigacao();
    void paragemAoPlanear();
    void tipoNovoNaPassagem_data();
    void tipoNovoNaPassagem();

private:
    QString pasta(const QString& copia) const
    {
        return copia == QStringLiteral("limpa") ? m_limpa : copia == QStringLiteral("mestres") ? m_mestres : m_nova;
    }

    QTemporaryDir m_dir;
    QString m_limpa, m_nova;
    QString m_mestres; // after step 2, only the masters converted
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

// One process of the runner, batches of twenty documents.
Corrida corre(const QString& pasta, const QStringList& argumentos, const QString& paragem = {})
{
    return teste::corre(pasta, argumentos, paragem, 20);
}

QString copia(const QString& de, const QTemporaryDir& para)
{
    return teste::copiaPasta(de, para.path()) ? para.path() : QString();
}

// What the target records of the rows of step 3: those that ran to their end
// (of this staging copy or another) and those a press left to convert.
QStringList registos(const QString& pasta)
{
    Ligacao destino, passagem;
    teste::abreDemoDe(pasta, destino, &passagem);
    QStringList r;
    if (existeTabela(destino, QStringLiteral("ConversaoTerminada"))) {
        // A staging copy nothing was converted from yet has no identity.
        const QString identidade =
            existeTabela(passagem, QStringLiteral("ConversaoEstado"))
                ? passagem.valor(QStringLiteral("SELECT Identidade FROM ConversaoEstado")).toString()
                : QString();
        for (const QString& l :
             teste::linhas(destino, QStringLiteral("SELECT Linha || ' ' || (CASE WHEN Origem=? THEN 'desta cópia' "
                                                   "ELSE 'de outra cópia' END) FROM ConversaoTerminada"),
                           {identidade}))
            r << QStringLiteral("terminada: ") + l;
    }
    if (existeTabela(destino, QStringLiteral("ConversaoPendente"))) {
        for (const QString& l : teste::linhas(destino, QStringLiteral("SELECT Linha FROM ConversaoPendente")))
            r << QStringLiteral("pendente: ") + l;
    }
    r.sort();
    return r;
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

// A scripted operator on the company in `pasta`, its catalogue listed, that
// can take the file of its database `base` away while a press runs and put
// it back: a connection that needs it in between does not open, as a login
// refused or dropped at that moment.
struct OperadorSemBase : teste::Operador {
    QString ficheiro, fora;
    OperadorSemBase(const QString& pasta, const QString& base)
        : ficheiro(QDir(pasta).filePath(QStringLiteral("servidor/%1.sqlite").arg(base)))
        , fora(ficheiro + QStringLiteral(".fora"))
    {
        teste::usaDemo(*this, pasta);
        usaCatalogo();
    }
    ~OperadorSemBase() override { devolve(); }
    void afasta() { QFile::rename(ficheiro, fora); }
    void devolve()
    {
        if (QFile::exists(fora))
            QFile::rename(fora, ficheiro);
    }
};

// Every line of `depois` beyond those of a conversion of the whole company:
// a document, line or settlement converted twice.
QStringList duplicados(const QStringList& limpa, const QString& pasta)
{
    return teste::aMais(limpa, teste::documentosDoDestinoDe(pasta));
}

} // namespace

void TstAlcance::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString base = m_dir.filePath(QStringLiteral("limpa"));
    const QString erro =
        teste::criaDemo(QStringLiteral(DEMO_EXE), base, 12, 30, 300, -1, {QStringLiteral("--formas")});
    QVERIFY2(erro.isEmpty(), qPrintable(erro));
    Corrida c = corre(base, {QStringLiteral("passo2")});
    QVERIFY2(c.codigo == 0, qPrintable(c.erros));
    m_mestres = m_dir.filePath(QStringLiteral("mestres"));
    QVERIFY(teste::copiaPasta(base, m_mestres));
    c = corre(m_mestres, {QStringLiteral("linhas"), QStringLiteral("--mestres")});
    QVERIFY2(c.codigo == 0, qPrintable(c.erros.right(800)));
    c = corre(base, {QStringLiteral("linhas"), QStringLiteral("--todas")});
    QVERIFY2(c.codigo == 0, qPrintable(c.erros.right(800)));
    m_limpa = base;
    m_comparavel = teste::comparavelDoDestino(base);
    m_documentos = teste::documentosDoDestinoDe(base);

    m_nova = m_dir.filePath(QStringLiteral("nova"));
    QVERIFY(teste::copiaPasta(m_limpa, m_nova));
    c = corre(m_nova, {QStringLiteral("passo2")});
    QVERIFY2(c.codigo == 0, qPrintable(c.erros));
}

void TstAlcance::umaLinhaComEliminacao_data()
{
    QTest::addColumn<QString>("copia");
    QTest::addColumn<QStringList>("linhas");  // pressed with the delete box
    QTest::addColumn<QStringList>("comElas"); // the rows the question names; none: nothing is asked

    // The client row's delete step removes the delivery notes' client
    // documents, the work orders' and the adjustments' stock rows and the
    // opening balances, and sets pending again lines the direct row posted.
    QTest::newRow("clientes")
        << "limpa" << QStringList{"MovCliente"}
        << QStringList{"MovProduto", "MovProduto_Obras", "MovProduto_Guias", "MovProduto_Inconsistencia", "VqCl02"};
    // The supplier row's renumbers the documents the settlements name.
    QTest::newRow("fornecedores")
        << "limpa" << QStringList{"MovFornece"}
        << QStringList{"MovFornece_OC", "MovProduto", "MovFornece_Atribui", "MovForneceOC_Atribui",
                       "MovProduto_Inconsistencia", "VqFr02", "VqOc02", "VqPr02"};
    QTest::newRow("directos") << "limpa" << QStringList{"MovProduto"} << QStringList();
    QTest::newRow("saldos de fornecedores") << "limpa" << QStringList{"VqFr02"} << QStringList{"VqOc02"};
    QTest::newRow("atribuições de fornecedores")
        << "limpa" << QStringList{"MovFornece_Atribui"} << QStringList{"MovForneceOC_Atribui"};
    QTest::newRow("bancos") << "limpa" << QStringList{"MovBanco"} << QStringList{"VqBc02"};

    // After step 2 again: a row without a delete step goes after those whose
    // delete steps remove what it wrote, and every row that holds documents
    // of the earlier copy that they may take goes too.
    const QStringList deTudo{"MovCliente", "MovFornece", "MovFornece_OC", "MovProduto", "MovFornece_Atribui",
                             "MovForneceOC_Atribui", "MovProduto_Obras", "MovProduto_Guias",
                             "MovProduto_Inconsistencia", "VqCl02", "VqFr02", "VqOc02", "VqPr02"};
    const auto sem = [&](const char* linha) {
        QStringList r = deTudo;
        r.removeAll(QString::fromLatin1(linha));
        return r;
    };
    QTest::newRow("outros credores, nova cópia") << "nova" << QStringList{"MovFornece_OC"} << sem("MovFornece_OC");
    QTest::newRow("saldos de outros credores, nova cópia") << "nova" << QStringList{"VqOc02"} << QStringList{"VqFr02"};
    QTest::newRow("linhas por converter, nova cópia")
        << "nova" << QStringList{"MovProduto_Inconsistencia"} << sem("MovProduto_Inconsistencia");
    QTest::newRow("directos, nova cópia") << "nova" << QStringList{"MovProduto"} << sem("MovProduto");
}

void TstAlcance::umaLinhaComEliminacao()
{
    QFETCH(QString, copia);
    QFETCH(QStringList, linhas);
    QFETCH(QStringList, comElas);
    const QStringList pressao = QStringList{QStringLiteral("linhas"), QStringLiteral("--eliminar")} + linhas;

    // "Não": nothing is written, on either database.
    if (!comElas.isEmpty()) {
        QTemporaryDir t;
        const QString p = ::copia(pasta(copia), t);
        const QStringList antes = teste::conversaoDe(p);
        const Corrida c = corre(p, QStringList{pressao.first(), QStringLiteral("--nao")} + pressao.mid(1));
        QVERIFY2(c.codigo == 0, qPrintable(c.erros.right(800)));
        const QStringList b = caixas(c);
        QCOMPARE(b.size(), 2);
        QCOMPARE(b.first(), kConfirma);
        QCOMPARE(listas(b.at(1)).value(0), legendas(comElas));
        QVERIFY2(b.at(1).contains(QStringLiteral("Converter também estas tabelas?")), qPrintable(b.at(1)));
        QCOMPARE(teste::conversaoDe(p), antes);
    }

    // "Sim": they are converted too, with the box: one conversion's target.
    QTemporaryDir t;
    const QString p = ::copia(pasta(copia), t);
    Corrida c = corre(p, pressao);
    QVERIFY2(c.codigo == 0, qPrintable(c.erros.right(800)));
    QStringList b = caixas(c);
    QCOMPARE(b.size(), comElas.isEmpty() ? 2 : 3);
    QCOMPARE(b.last(), kFim);
    const QStringList depois = teste::comparavelDoDestino(p);
    QVERIFY2(depois == m_comparavel, qPrintable(teste::diferenca(m_comparavel, depois)));

    // Every row pressed after it without the box writes nothing more: on the
    // same copy it asks nothing; on the new copy it leaves out the rows still
    // holding documents of the earlier one.
    c = corre(p, {QStringLiteral("linhas"), QStringLiteral("--continua"), QStringLiteral("--todas")});
    QVERIFY2(c.codigo == 0, qPrintable(c.erros.right(800)));
    b = caixas(c);
    if (copia == QStringLiteral("limpa"))
        QCOMPARE(b, (QStringList{kConfirma, kFim}));
    // The rows converted with the box hold only this copy's documents now:
    // none of them is left out (their records of the earlier copy went with
    // the delete steps that removed what they held).
    const QStringList deixadas = listas(b.last()).value(0);
    for (const QString& l : legendas(linhas + comElas))
        QVERIFY2(!deixadas.contains(l), qPrintable(b.last()));
    const QStringList mais = duplicados(m_documentos, p);
    QVERIFY2(mais.isEmpty(), qPrintable(mais.mid(0, 4).join(u'\n')));
    const QStringList fim = teste::comparavelDoDestino(p);
    QVERIFY2(fim == m_comparavel, qPrintable(teste::diferenca(m_comparavel, fim)));
}

void TstAlcance::passagemInteiraComEliminacao_data()
{
    QTest::addColumn<QString>("copia");
    // A direct kind's line of a client document and another client's
    // headerless line of the same number, kind, product and quantity (and a
    // supplier receipt's alike): each posted once, by its own row, dated as
    // its own.
    QTest::newRow("mesma cópia") << "limpa";
    QTest::newRow("nova cópia") << "nova";
}

// Every row with the delete box, in catalogue order: nothing is asked, and
// the target is one conversion's.
void TstAlcance::passagemInteiraComEliminacao()
{
    QFETCH(QString, copia);
    QTemporaryDir t;
    const QString p = ::copia(pasta(copia), t);
    const Corrida c = corre(p, {QStringLiteral("linhas"), QStringLiteral("--eliminar"), QStringLiteral("--todas")});
    QVERIFY2(c.codigo == 0, qPrintable(c.erros.right(800)));
    QCOMPARE(caixas(c), (QStringList{kConfirma, kFim}));
    const QStringList depois = teste::comparavelDoDestino(p);
    QVERIFY2(depois == m_comparavel, qPrintable(teste::diferenca(m_comparavel, depois)));
}

void TstAlcance::conselhoSeguido_data()
{
    QTest::addColumn<QStringList>("antes");     // pressed with the box first, on the new copy
    QTest::addColumn<QStringList>("linhas");    // then pressed without it
    QTest::addColumn<QStringList>("deixadas");  // left out
    QTest::addColumn<QStringList>("aConverter"); // to convert again with the box, in catalogue order

    // The rows of the earlier copy that may take the lines these take (the
    // lines naming a client and a supplier: the supplier row's too), the
    // rows their delete steps reach, and the settlements that name the
    // supplier documents by number.
    const QStringList todas{"MovCliente",         "MovFornece",           "MovFornece_OC",
                                   "MovProduto",         "MovFornece_Atribui",   "MovForneceOC_Atribui",
                                   "MovProduto_Obras",   "MovProduto_Guias",     "MovProduto_Inconsistencia",
                                   "VqCl02",             "VqFr02",               "VqOc02",
                                   "VqPr02"};
    QTest::newRow("fornecedores") << QStringList() << QStringList{"MovFornece"} << QStringList{"MovFornece"} << todas;
    // The opening balances converted from the new copy go with the client
    // row's advice all the same: its delete step removes them.
    QTest::newRow("clientes, com a abertura já desta cópia")
        << QStringList{"VqCl02"} << QStringList{"MovCliente"} << QStringList{"MovCliente"} << todas;
    QTest::newRow("saldos de clientes") << QStringList() << QStringList{"VqCl02"} << QStringList{"VqCl02"}
                                        << QStringList{"VqCl02"};
    QTest::newRow("bancos e os seus saldos") << QStringList() << QStringList{"MovBanco", "VqBc02"}
                                             << QStringList{"MovBanco", "VqBc02"} << QStringList{"MovBanco", "VqBc02"};
}

// After step 2 again, rows pressed without the box that would write documents
// of the earlier copy again are left out by name; the closing advice names
// only the rows their delete steps reach (not every row converted since), and
// followed to the letter it ends as one conversion, asking nothing.
void TstAlcance::conselhoSeguido()
{
    QFETCH(QStringList, antes);
    QFETCH(QStringList, linhas);
    QFETCH(QStringList, deixadas);
    QFETCH(QStringList, aConverter);
    QTemporaryDir t;
    const QString p = ::copia(m_nova, t);
    Corrida c;
    if (!antes.isEmpty()) {
        c = corre(p, QStringList{QStringLiteral("linhas"), QStringLiteral("--eliminar")} + antes);
        QVERIFY2(c.codigo == 0, qPrintable(c.erros.right(800)));
        QCOMPARE(caixas(c), (QStringList{kConfirma, kFim}));
    }
    c = corre(p, QStringList{QStringLiteral("linhas"), QStringLiteral("--continua")} + linhas);
    QVERIFY2(c.codigo == 0, qPrintable(c.erros.right(800)));
    const QStringList b = caixas(c);
    QCOMPARE(b.size(), 3);
    QCOMPARE(listas(b.at(1)).value(0), legendas(deixadas));
    QVERIFY2(b.last().startsWith(kFim), qPrintable(b.last()));
    QCOMPARE(listas(b.last()).value(0), legendas(deixadas));
    const QStringList naOrdem = teste::conselho(b.last());
    QCOMPARE(naOrdem, aConverter);
    QStringList mais = duplicados(m_documentos, p);
    QVERIFY2(mais.isEmpty(), qPrintable(mais.mid(0, 4).join(u'\n')));

    c = corre(p, QStringList{QStringLiteral("linhas"), QStringLiteral("--eliminar")} + naOrdem);
    QVERIFY2(c.codigo == 0, qPrintable(c.erros.right(800)));
    QCOMPARE(caixas(c), (QStringList{kConfirma, kFim}));
    c = corre(p, QStringList{QStringLiteral("linhas")} + linhas);
    QVERIFY2(c.codigo == 0, qPrintable(c.erros.right(800)));
    QCOMPARE(caixas(c), (QStringList{kConfirma, kFim}));
    const QStringList depois = teste::comparavelDoDestino(p);
    QVERIFY2(depois == m_comparavel, qPrintable(teste::diferenca(m_comparavel, depois)));
    // The rows whose records of the earlier copy went with the delete steps
    // are not asked about again.
    c = corre(p, QStringList{QStringLiteral("linhas")} + aConverter);
    QCOMPARE(caixas(c), (QStringList{kConfirma, kFim}));
}

void TstAlcance::paradaAMeio_data()
{
    QTest::addColumn<QString>("copia");
    QTest::addColumn<QStringList>("linhas");   // pressed with the box, answering "Sim"
    QTest::addColumn<QString>("paragem");      // the commit on the target after which the process ends
    QTest::addColumn<QStringList>("seguinte"); // the next press, answering as it says
    QTest::addColumn<bool>("pergunta");        // whether the next press asks to finish the stopped one

    const QStringList clientes{"linhas", "--eliminar", "MovCliente"};
    // The plan is the first commit; then the rows' batches.
    QTest::newRow("clientes, parados no primeiro lote, de novo igual")
        << "limpa" << QStringList{"MovCliente"} << "Demo:2" << clientes << true;
    QTest::newRow("clientes, parados depois, e outra tabela sem a marca")
        << "limpa" << QStringList{"MovCliente"} << "Demo:6" << QStringList{"linhas", "--continua", "MovBanco"} << true;
    QTest::newRow("fornecedores, parados depois das atribuições, sem a marca")
        << "limpa" << QStringList{"MovFornece"} << "Demo:7" << QStringList{"linhas", "--continua", "MovFornece"}
        << true;
    QTest::newRow("outros credores de uma nova cópia")
        << "nova" << QStringList{"MovFornece_OC"} << "Demo:9" << QStringList{"linhas", "--eliminar", "MovFornece_OC"}
        << true;
}

// A press with the box stopped at any commit, then another press: no document
// is in the target twice at the stop, and the next press (with the box or
// without, of the same rows or others) first converts what the stopped press
// had still to convert, after one question; then the target is one
// conversion's. "Não" to that question writes nothing.
void TstAlcance::paradaAMeio()
{
    QFETCH(QString, copia);
    QFETCH(QStringList, linhas);
    QFETCH(QString, paragem);
    QFETCH(QStringList, seguinte);
    QFETCH(bool, pergunta);
    QTemporaryDir t;
    const QString p = ::copia(pasta(copia), t);
    Corrida c = corre(p, QStringList{QStringLiteral("linhas"), QStringLiteral("--eliminar")} + linhas, paragem);
    QCOMPARE(c.codigo, 70);
    QStringList mais = duplicados(m_documentos, p);
    QVERIFY2(mais.isEmpty(), qPrintable(mais.mid(0, 4).join(u'\n')));

    // "Não" to finishing it: nothing more is written (the staging marks of
    // the stopped batch are brought into line with the target, as any press
    // does first).
    {
        QTemporaryDir t2;
        const QString p2 = ::copia(p, t2);
        const QStringList antes = teste::fotografiaDoDestino(p2);
        const Corrida n = corre(p2, QStringList{seguinte.first(), QStringLiteral("--nao")} + seguinte.mid(1));
        const QStringList b = caixas(n);
        QCOMPARE(b.size(), 2);
        QVERIFY2(b.at(1).contains(QStringLiteral("parou antes do fim")), qPrintable(b.at(1)));
        QCOMPARE(teste::fotografiaDoDestino(p2), antes);
    }

    c = corre(p, seguinte);
    QVERIFY2(c.codigo == 0, qPrintable(c.erros.right(800)));
    const QStringList b = caixas(c);
    QCOMPARE(b.size(), pergunta ? 3 : 2);
    QCOMPARE(b.last(), kFim);
    mais = duplicados(m_documentos, p);
    QVERIFY2(mais.isEmpty(), qPrintable(mais.mid(0, 4).join(u'\n')));
    const QStringList depois = teste::comparavelDoDestino(p);
    QVERIFY2(depois == m_comparavel, qPrintable(teste::diferenca(m_comparavel, depois)));
}

void TstAlcance::ligacaoQueFalha_data()
{
    QTest::addColumn<QString>("base"); // the database whose connection fails once, at the question
    QTest::newRow("passagem") << "VQ_Demo";
    QTest::newRow("destino") << "Demo";
}

// After step 2 again, the connection the question needs does not open (a
// login refused or dropped once, under load): the press stops with the
// connection's error, before anything is written, never going on as if
// nothing were at stake (which would write every document a second time).
void TstAlcance::ligacaoQueFalha()
{
    QFETCH(QString, base);
    QTemporaryDir t;
    const QString p = ::copia(m_nova, t);

    // The file is away from the press's confirmation until the loop over
    // the rows begins.
    struct Operador : OperadorSemBase {
        using OperadorSemBase::OperadorSemBase;
        Resposta mensagem(const QString& texto, Icone icone, Botoes botoes, const QString& titulo) override
        {
            if (texto == QStringLiteral("Confirma a Importação ?"))
                afasta();
            return teste::Operador::mensagem(texto, icone, botoes, titulo);
        }
        void catalogoSeleciona(int i) override
        {
            devolve();
            teste::Operador::catalogoSeleciona(i);
        }
    } op(p, base);
    for (auto& l : op.catalogo)
        l.marcada = true;
    op.respostas = {Janela::Resposta::Sim};
    const QStringList antes = teste::conversaoDe(p);
    cmdConverteTabela_Click(op, conversoresPasso3());
    op.devolve();
    QCOMPARE(op.caixas.size(), 2);
    QCOMPARE(op.caixas.at(1).icone, Janela::Icone::Critico);
    QVERIFY2(op.caixas.at(1).texto.startsWith(QStringLiteral("Falnha na Ligação à Base de Dados (")),
             qPrintable(op.caixas.at(1).texto));
    QCOMPARE(teste::conversaoDe(p), antes);
}

void TstAlcance::copiaAnterior_data()
{
    QTest::addColumn<QStringList>("linhas"); // pressed with the delete box, answering "Sim"
    // The direct row's delete step sets pending again only the lines it
    // took: a supplier receipt's line that bears another day than the
    // receipt's is among them.
    QTest::newRow("directos") << QStringList{"MovProduto"};
    QTest::newRow("fornecedores") << QStringList{"MovFornece"};
    QTest::newRow("clientes") << QStringList{"MovCliente"};
    QTest::newRow("guias") << QStringList{"MovProduto_Guias"};
}

// A staging copy converted whole before its product lines recorded the row
// that took them (nor were its document files indexed): the first press
// presumes who took each line from what each row takes, and a row pressed
// with the box ends as one conversion's target.
void TstAlcance::copiaAnterior()
{
    QFETCH(QStringList, linhas);
    QTemporaryDir t;
    const QString p = ::copia(m_limpa, t);
    {
        Ligacao destino, passagem;
        teste::abreDemoDe(p, destino, &passagem);
        passagem.executa(QStringLiteral("ALTER TABLE VqPr03 DROP COLUMN ") + colunaDono());
        for (const ChavesDocumento& c : chavesDosDocumentos())
            passagem.executa(QStringLiteral("DROP INDEX IF EXISTS ") + c.indice);
    }
    const Corrida c = corre(p, QStringList{QStringLiteral("linhas"), QStringLiteral("--eliminar")} + linhas);
    QVERIFY2(c.codigo == 0, qPrintable(c.erros.right(800)));
    QCOMPARE(caixas(c).last(), kFim);
    const QStringList depois = teste::comparavelDoDestino(p);
    QVERIFY2(depois == m_comparavel, qPrintable(teste::diferenca(m_comparavel, depois)));
}

void TstAlcance::deixadaComQuemDelaDepende_data()
{
    QTest::addColumn<QStringList>("antes");    // pressed without the box before step 2 again
    QTest::addColumn<QStringList>("pressao");  // then pressed, going on whatever is asked
    QTest::addColumn<QStringList>("deixadas"); // named as left out

    // The supplier row with the box waits for the client row, which is left
    // out (the earlier copy's work orders hold lines it takes); the other
    // creditors' row, brought in for the supplier row's delete step to clear
    // it of the earlier copy's documents, goes with it.
    QTest::newRow("outros credores com os fornecedores")
        << QStringList{"MovFornece_OC", "MovProduto_Obras"} << QStringList{"--eliminar", "MovFornece"}
        << QStringList{"MovFornece", "MovFornece_OC"};
    // The direct row, to convert first for the leftover-lines row, comes
    // after the supplier row, which is left out: it goes too (unnamed, as it
    // was not ticked), and does not take the supplier documents' lines as
    // its own nor make their types stock types.
    QTest::newRow("directos depois dos fornecedores")
        << QStringList{"MovProduto_Obras"}
        << QStringList{"MovFornece", "MovProduto_Guias", "MovProduto_Inconsistencia"}
        << QStringList{"MovFornece", "MovProduto_Inconsistencia"};
}

// After step 2 again, a row left out takes with it every row of the press
// that counted on it: none writes a document twice, and the advice followed,
// then every row pressed, end as one conversion.
void TstAlcance::deixadaComQuemDelaDepende()
{
    QFETCH(QStringList, antes);
    QFETCH(QStringList, pressao);
    QFETCH(QStringList, deixadas);
    QTemporaryDir t;
    const QString p = ::copia(m_mestres, t);
    Corrida c = corre(p, QStringList{QStringLiteral("linhas")} + antes);
    QVERIFY2(c.codigo == 0, qPrintable(c.erros.right(800)));
    c = corre(p, {QStringLiteral("passo2")});
    QVERIFY2(c.codigo == 0, qPrintable(c.erros));
    c = corre(p, QStringList{QStringLiteral("linhas"), QStringLiteral("--continua")} + pressao);
    QVERIFY2(c.codigo == 0, qPrintable(c.erros.right(800)));
    const QStringList mais = duplicados(m_documentos, p);
    QVERIFY2(mais.isEmpty(), qPrintable(mais.mid(0, 4).join(u'\n')));
    QCOMPARE(listas(caixas(c).last()).value(0), legendas(deixadas));

    c = corre(p, QStringList{QStringLiteral("linhas"), QStringLiteral("--eliminar")} + teste::conselho(caixas(c).last()));
    QVERIFY2(c.codigo == 0, qPrintable(c.erros.right(800)));
    QCOMPARE(caixas(c), (QStringList{kConfirma, kFim}));
    c = corre(p, {QStringLiteral("linhas"), QStringLiteral("--todas")});
    QCOMPARE(caixas(c), (QStringList{kConfirma, kFim}));
    const QStringList depois = teste::comparavelDoDestino(p);
    QVERIFY2(depois == m_comparavel, qPrintable(teste::diferenca(m_comparavel, depois)));
}

void TstAlcance::paragemEmCadaCommit_data()
{
    QTest::addColumn<QString>("copia");
    QTest::addColumn<QStringList>("pressao");
    QTest::addColumn<QString>("base"); // the database after whose Nth commit the process ends
    QTest::addColumn<int>("passo");    // every how many commits it is stopped
    QTest::addColumn<int>("segunda");  // the commit after which the same press again stops too; 0: none

    // The leftover-lines row alone, without the box, on a copy whose
    // documents are still to convert: the question of order brings in the
    // client, supplier, direct, work-order and delivery-note rows, which run
    // whole before it (the direct row's lines of no party among them).
    const QStringList sobras{"linhas", "MovProduto_Inconsistencia"};
    QTest::newRow("linhas por converter, sem a marca, destino") << "mestres" << sobras << "Demo" << 1 << 0;
    QTest::newRow("linhas por converter, sem a marca, passagem") << "mestres" << sobras << "VQ_Demo" << 1 << 0;
    // The supplier row with the box and every row it reaches: pressed again,
    // a delete step that ran is not run again (the documents keep the numbers
    // the stopped press gave them).
    const QStringList fornecedores{"linhas", "--eliminar", "MovFornece"};
    QTest::newRow("fornecedores com a marca, destino") << "limpa" << fornecedores << "Demo" << 1 << 0;
    QTest::newRow("fornecedores com a marca, passagem") << "limpa" << fornecedores << "VQ_Demo" << 1 << 0;
    // Stopped twice: the press that finishes the first stop is stopped too,
    // early and late in what it has left; the rows that ran to their end
    // before either stop are not run again by the third press.
    QTest::newRow("fornecedores com a marca, duas paragens cedo") << "limpa" << fornecedores << "Demo" << 3 << 2;
    QTest::newRow("fornecedores com a marca, duas paragens tarde") << "limpa" << fornecedores << "Demo" << 3 << 6;
}

void TstAlcance::paragemComTodas_data()
{
    QTest::addColumn<QString>("copia");
    QTest::addColumn<QStringList>("pressao");
    QTest::addColumn<QString>("base");
    QTest::addColumn<int>("passo");
    QTest::addColumn<int>("segunda");
    // Every row with the box after step 2 again (the masters, the movement
    // types and every document row): the plan the press stored is finished
    // as it is, with no question of a press without the box, and every type
    // keeps the last number its documents reached.
    const QStringList todas{"linhas", "--eliminar", "--todas"};
    QTest::newRow("todas com a marca, nova cópia") << "nova" << todas << "Demo" << 3 << 0;
    QTest::newRow("todas com a marca, nova cópia, duas paragens") << "nova" << todas << "Demo" << 7 << 3;
}

// As paragemEmCadaCommit, for the press of the whole catalogue.
void TstAlcance::paragemComTodas()
{
    paragemEmCadaCommit();
}

namespace {

// The types whose last number is below the highest number made of digits of
// the documents (and lines) that carry them: the next document the target
// numbers would repeat one.
QStringList numerosAbaixo(const QString& pasta)
{
    Ligacao destino;
    teste::abreDemoDe(pasta, destino);
    QStringList r;
    for (const QString& t : {QStringLiteral("MovCliente"), QStringLiteral("MovFornece"), QStringLiteral("MovProduto")}) {
        r += teste::linhas(
            destino,
            QStringLiteral("SELECT '%1 ' || m.Tipo || ' ' || m.Maior || ' > ' || COALESCE(t.UltNumero, '<sem tipo>') "
                           "FROM (SELECT Tipo, MAX(CAST(Numero AS INTEGER)) AS Maior FROM %1 WHERE Numero<>'' AND "
                           "Numero NOT GLOB '*[^0-9]*' GROUP BY Tipo) m LEFT JOIN TabTipoMov t ON t.Codigo=m.Tipo "
                           "WHERE t.Codigo IS NOT NULL AND CAST(t.UltNumero AS INTEGER)<m.Maior")
                .arg(t));
    }
    return r;
}

} // namespace

// A press stopped after each of its commits in turn (or every `passo`), then
// the same press again (itself stopped once more after its `segunda` commit,
// and pressed again), ends as one uninterrupted press: every target row
// (numbers included), every staging mark, the records of the rows that ran to
// their end, no question and no report line that one press does not ask or
// write, and no type's last number below its documents'.
void TstAlcance::paragemEmCadaCommit()
{
    QFETCH(QString, copia);
    QFETCH(QStringList, pressao);
    QFETCH(QString, base);
    QFETCH(int, passo);
    QFETCH(int, segunda);

    QStringList esperado, esperadoNoDestino, relatorioEsperado, registosAntes, caixasEsperadas;
    {
        QTemporaryDir t;
        const QString p = ::copia(pasta(copia), t);
        registosAntes = registos(p);
        const Corrida c = corre(p, pressao);
        QVERIFY2(c.codigo == 0, qPrintable(c.erros.right(800)));
        QCOMPARE(caixas(c).last(), kFim);
        caixasEsperadas = caixas(c);
        esperado = teste::conversaoDe(p) + registos(p);
        esperadoNoDestino = teste::fotografiaDoDestino(p) + registos(p);
        relatorioEsperado = relatorio(c);
        QVERIFY2(numerosAbaixo(p).isEmpty(), qPrintable(numerosAbaixo(p).join(u'\n')));
    }
    // One press keeps the record of every row that had run to its end and
    // that it did not convert again.
    for (const QString& r : std::as_const(registosAntes)) {
        if (!r.startsWith(QStringLiteral("terminada: ")))
            continue;
        // Converted again, on this copy.
        const QString linha = r.section(u' ', 0, 1) + u' ';
        bool mantido = false;
        for (const QString& e : std::as_const(esperado))
            mantido = mantido || e.startsWith(linha);
        QVERIFY2(mantido, qPrintable(r));
    }

    for (int n = 1;; n += passo) {
        QTemporaryDir t;
        const QString p = ::copia(pasta(copia), t);
        Corrida c = corre(p, pressao, QStringLiteral("%1:%2").arg(base).arg(n));
        if (c.codigo == 0) {
            QVERIFY2(n > 2, qPrintable(QString::number(n)));
            break;
        }
        QVERIFY2(c.codigo == 70, qPrintable(QStringLiteral("%1: %2").arg(n).arg(c.erros.right(800))));
        // Stopped after its last commit on the target, the press ran whole
        // there (pressed again, it would be a second press).
        if (!registos(p).join(u'\n').contains(QStringLiteral("pendente: "))
            && teste::fotografiaDoDestino(p) + registos(p) == esperadoNoDestino) {
            QVERIFY2(n > 2, qPrintable(QString::number(n)));
            break;
        }
        const QString onde = QStringLiteral("parada em %1:%2%3\n")
                                 .arg(base)
                                 .arg(n)
                                 .arg(segunda ? QStringLiteral(" e de novo em %1:%2").arg(base).arg(segunda) : QString());
        QStringList relatorioDepois;
        bool acabou = false;
        if (segunda) {
            c = corre(p, pressao, QStringLiteral("%1:%2").arg(base).arg(segunda));
            QVERIFY2(c.codigo == 0 || c.codigo == 70, qPrintable(onde + c.erros.right(800)));
            relatorioDepois = relatorio(c);
            // Stopped after the last commit of what was left, the press has
            // ended (pressed again, it would be another press).
            acabou = c.codigo == 0 || !registos(p).join(u'\n').contains(QStringLiteral("pendente: "));
        }
        if (!acabou) {
            c = corre(p, pressao);
            QVERIFY2(c.codigo == 0, qPrintable(onde + c.erros.right(800)));
            // The same press again asks nothing the stopped one did not: with
            // every row ticked it asks nothing at all.
            if (pressao.contains(QStringLiteral("--todas")))
                QCOMPARE(caixas(c), caixasEsperadas);
            QCOMPARE(caixas(c).last(), kFim);
        }
        // Stopped after its last commit on the target, the staging marks of
        // that batch wait for the next press to bring them into line.
        if (acabou && c.codigo == 70) {
            const QStringList depois = teste::fotografiaDoDestino(p) + registos(p);
            QVERIFY2(depois == esperadoNoDestino, qPrintable(onde + teste::diferenca(esperadoNoDestino, depois)));
        } else {
            const QStringList depois = teste::conversaoDe(p) + registos(p);
            QVERIFY2(depois == esperado, qPrintable(onde + teste::diferenca(esperado, depois)));
        }
        QVERIFY2(numerosAbaixo(p).isEmpty(), qPrintable(onde + numerosAbaixo(p).join(u'\n')));
        QStringList aMais;
        for (const QString& l : relatorioDepois + relatorio(c)) {
            if (!relatorioEsperado.contains(l))
                aMais << l;
        }
        QVERIFY2(aMais.isEmpty(), qPrintable(onde + aMais.mid(0, 6).join(u'\n')));
    }
}

// After the rows converted, the connection the closing advice needs does not
// open: the press does not end on the connection's error alone, nor on the
// closing text of a press that ended well, but warns, naming the rows left
// out and the connection's failure.
void TstAlcance::conselhoSemLigacao()
{
    QTemporaryDir t;
    const QString p = ::copia(m_nova, t);
    // The target is away once the loop over the rows has passed them all.
    struct Operador : OperadorSemBase {
        using OperadorSemBase::OperadorSemBase;
        void catalogoSeleciona(int i) override
        {
            teste::Operador::catalogoSeleciona(i);
            if (i == catalogoLinhas() - 1)
                afasta();
        }
    } op(p, QStringLiteral("Demo"));
    for (auto& l : op.catalogo)
        l.marcada = l.destino == QStringLiteral("MovFornece");
    op.respostas = {Janela::Resposta::Sim, Janela::Resposta::Nao};
    cmdConverteTabela_Click(op, conversoresPasso3());
    QVERIFY(QFile::exists(op.fora));
    op.devolve();
    QCOMPARE(op.caixas.size(), 3);
    const teste::Operador::Caixa& fim = op.caixas.last();
    QCOMPARE(fim.icone, Janela::Icone::Aviso);
    QVERIFY2(!fim.texto.startsWith(kFim), qPrintable(fim.texto));
    QCOMPARE(listas(fim.texto).value(0), legendas({QStringLiteral("MovFornece")}));
    QVERIFY2(fim.texto.contains(QStringLiteral("Falnha na Ligação à Base de Dados (")), qPrintable(fim.texto));
    const QStringList mais = duplicados(m_documentos, p);
    QVERIFY2(mais.isEmpty(), qPrintable(mais.mid(0, 4).join(u'\n')));
}

// Another program holds the target while the press works out what it
// reaches, and the operator asks to interrupt during the wait: the press ends
// there as interrupted, before any question, with nothing written and no
// error box.
void TstAlcance::paragemAoPlanear()
{
    QTemporaryDir t;
    // A target no document was converted to yet: the press makes its
    // records there before it asks anything.
    const QString p = ::copia(m_mestres, t);
    const QStringList antes = teste::fotografiaDoDestino(p);
    qputenv("CONVERSOR_ESPERA_BLOQUEIO", "20000");
    teste::Operador op;
    teste::usaDemo(op, p);
    op.usaCatalogo();
    op.eliminarValor = 1;
    for (auto& l : op.catalogo)
        l.marcada = l.destino == QStringLiteral("MovFornece");
    op.respostas = {Janela::Resposta::Sim};
    Ligacao outra;
    teste::abreDemoDe(p, outra);
    outra.executaDirecto(QStringLiteral("BEGIN IMMEDIATE"));
    QElapsedTimer relogio;
    relogio.start();
    op.aoCeder = [&] {
        if (relogio.elapsed() > 300)
            op.interromper = true;
    };
    cmdConverteTabela_Click(op, conversoresPasso3());
    outra.executaDirecto(QStringLiteral("ROLLBACK"));
    qunsetenv("CONVERSOR_ESPERA_BLOQUEIO");

    QStringList textos;
    for (const auto& c : op.caixas)
        textos << c.texto;
    QCOMPARE(op.caixas.size(), 2);
    QCOMPARE(op.caixas.at(1).icone, Janela::Icone::Informacao);
    QVERIFY2(op.caixas.at(1).texto.startsWith(QStringLiteral("Conversão interrompida.")), qPrintable(textos.join(u'|')));
    QCOMPARE(op.estados.last(), QStringLiteral("Conversão interrompida."));
    QVERIFY(!op.ocupadoAgora);
    QCOMPARE(teste::fotografiaDoDestino(p), antes);
}

namespace {

// The legacy files of the company in `pasta` gain a kind the conversion has
// no type for: a supplier return (VqFr03 Num2 "9013", Tipo "D", nº 5007) of
// the supplier and date of its first receipt, with its product line (VqPr03
// Num2 "DF", Num3 "9013", Tipo "C"), as a copy made after the company began
// to use it holds them.
void acrescentaDevolucao(const QString& pasta)
{
    Ligacao destino, passagem;
    teste::abreDemoDe(pasta, destino, &passagem);
    const QString erro = teste::acrescentaNaPassagem(passagem, teste::kDevolucaoFornecedor);
    QVERIFY2(erro.isEmpty(), qPrintable(erro));
}

QStringList tiposDe(const QString& pasta)
{
    Ligacao destino;
    teste::abreDemoDe(pasta, destino);
    return teste::linhas(destino, QStringLiteral("SELECT Observa || '=' || Codigo FROM TabTipoMov ORDER BY Observa"));
}

} // namespace

void TstAlcance::tipoNovoNaPassagem_data()
{
    QTest::addColumn<QString>("copia");
    QTest::addColumn<QStringList>("pressao");
    QStringList documentos{QStringLiteral("linhas"), QStringLiteral("--eliminar")};
    for (const DocumentosDaLinha& d : documentosDasLinhas())
        documentos << d.destino;
    // Step 2 again after the company began to use the kind: every document
    // row with the box.
    QTest::newRow("nova cópia, todas as tabelas de documentos com a marca") << "nova" << documentos;
    // The same copy, the kind among its documents still to convert: the
    // supplier and direct rows, without the box.
    QTest::newRow("mesma cópia, fornecedores e directos sem a marca")
        << "limpa" << QStringList{"linhas", "MovFornece", "MovProduto"};
    // The supplier row alone with the box: the rows its delete step reaches
    // (the direct and leftover rows among them) count as rows of the press.
    QTest::newRow("mesma cópia, fornecedores com a marca")
        << "limpa" << QStringList{"linhas", "--eliminar", "MovFornece"};
}

// A kind of document the target has no type for, in a press whose rows after
// its document's row read its lines: the press asks to convert the type row
// first, which gives it a code no type held while every type keeps its code,
// and the document converts under it, with its line; none of it goes in as a
// stock movement of no document.
void TstAlcance::tipoNovoNaPassagem()
{
    QFETCH(QString, copia);
    QFETCH(QStringList, pressao);
    QTemporaryDir t;
    const QString p = ::copia(pasta(copia), t);
    acrescentaDevolucao(p);
    const QStringList tiposAntes = tiposDe(m_limpa);
    qint64 semTerceiro = 0;
    {
        Ligacao destino;
        teste::abreDemoDe(m_limpa, destino);
        semTerceiro = destino.valor(QStringLiteral("SELECT COUNT(*) FROM MovProduto WHERE CliFor=''")).toLongLong();
    }

    const Corrida c = corre(p, pressao);
    QVERIFY2(c.codigo == 0, qPrintable(c.erros.right(800)));
    const QStringList b = caixas(c);
    // The question of the types comes first; with the box, the question of
    // the rows it reaches follows it.
    QCOMPARE(b.size(), pressao.contains(QStringLiteral("--eliminar")) && copia == QStringLiteral("limpa") ? 4 : 3);
    QVERIFY2(b.at(1).contains(QStringLiteral("Converter primeiro a tabela de tipos?")), qPrintable(b.at(1)));
    QCOMPARE(listas(b.at(1)).value(0), legendas({QStringLiteral("MovFornece")}));
    QCOMPARE(listas(b.at(1)).value(1), legendas({QStringLiteral("TabTipoMov")}));
    QCOMPARE(b.last(), kFim);
    for (const QString& l : relatorio(c))
        QVERIFY2(!l.contains(QStringLiteral("F9013D")), qPrintable(l));

    const QStringList tipos = tiposDe(p);
    for (const QString& t : tiposAntes)
        QVERIFY2(tipos.contains(t), qPrintable(t));
    QCOMPARE(tipos.size(), tiposAntes.size() + 1);
    QString codigo;
    for (const QString& t : tipos) {
        if (t.startsWith(QStringLiteral("F9013D=")))
            codigo = t.mid(7);
    }
    QVERIFY(!codigo.isEmpty());
    for (const QString& t : tiposAntes)
        QVERIFY2(!t.endsWith(u'=' + codigo), qPrintable(t));

    Ligacao destino;
    teste::abreDemoDe(p, destino);
    QCOMPARE(destino.valor(QStringLiteral("SELECT COUNT(*) FROM MovFornece WHERE Tipo=?"), {codigo}).toLongLong(), 1);
    QCOMPARE(destino.valor(QStringLiteral("SELECT COUNT(*) FROM MovProduto WHERE Tipo=?"), {codigo}).toLongLong(), 1);
    QCOMPARE(destino.valor(QStringLiteral("SELECT COUNT(*) FROM MovProduto WHERE CliFor=''")).toLongLong(),
             semTerceiro);
}

QTEST_GUILESS_MAIN(TstAlcance)
#include "tst_alcance.moc"
