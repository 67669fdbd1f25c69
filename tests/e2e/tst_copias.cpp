// Step 2 run again makes a new staging copy with every row pending, while the
// target keeps what was converted from the one before. A press without the
// delete box then leaves out every row that may take a staging line that a row
// converted from the earlier copy holds, whichever row it is; a delete step
// that removes other rows' documents takes their record of the earlier copy
// with them, so that those rows convert again without being asked; and the
// closing message says which rows were left out and how to convert them. A
// press with the box converts, after one question, every row it reaches.
#include "demo.h"
#include "leitura.h"
#include "movimentos.h"
#include "passo3.h"
#include "support_corrida.h"
#include "app/ligacoes.h"
#include "frame/catalogo.h"
#include "frame/diario.h"
#include "frame/main.h"
#include "frame/tipomov.h"
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace conv;

class TstCopias : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void linhasEmComum_data();
    void linhasEmComum();
    void aberturaDepoisDaEliminacao();
    void deAmbasAsCopias();
    void eliminacaoDeOutrasLinhas_data();
    void eliminacaoDeOutrasLinhas();

private:
    QTemporaryDir m_dir;
    QStringList m_convertido; // the demo company's target after one whole conversion, as fotografiaComparavel gives it
    QStringList m_documentos; // its documents, as documentosDoDestino gives them
};

namespace {

using teste::copiaPasta;
using teste::Corrida;

const QString& kFim = teste::kFimConversao;
const QString kOutraCopia = QStringLiteral("uma cópia anterior da base de passagem");

// The caption of catalogue row `destino`.
QString legenda(const QString& destino)
{
    return teste::legendas({destino}).value(0);
}

using teste::destinoDe;
using teste::legendas;
using teste::listas;

// The rows a closing message names as left out, and those it says to
// convert again with the delete box: they and the rows of its second list,
// in catalogue order.
struct Fim {
    QStringList deixadas;
    QStringList aConverter;
};
Fim leFim(const QString& texto)
{
    const QList<QStringList> l = listas(texto);
    if (!texto.startsWith(kFim) || l.isEmpty() || l.size() > 2)
        return {};
    QStringList todas;
    for (const LinhaCatalogo& c : catalogoConversao()) {
        if (l.at(0).contains(c.texto) || l.value(1).contains(c.texto))
            todas << c.texto;
    }
    return {l.at(0), todas};
}

// Step 2 run again, as the staging copy it makes looks to the conversion:
// every row pending, no identity yet.
void passo2DeNovo(Ligacao& passagem)
{
    QStringList tabelas;
    {
        Consulta c(passagem, QStringLiteral("SELECT name FROM sqlite_master WHERE type='table'"));
        c.executa();
        while (c.proxima())
            tabelas << c.valor(0).toString();
    }
    for (const QString& t : tabelas) {
        if (t.compare(QStringLiteral("ConversaoEstado"), Qt::CaseInsensitive) == 0)
            passagem.executa(QStringLiteral("DROP TABLE ConversaoEstado"));
        else if (!passagem.valor(QStringLiteral("SELECT COUNT(*) FROM pragma_table_info(?) WHERE name='CONVERTIDO'"), {t})
                      .toInt())
            continue;
        else
            passagem.executa(QStringLiteral("UPDATE %1 SET CONVERTIDO='N'").arg(t));
    }
}

// A supplier, a client and an other creditor with one document each: a
// receipt of one line, a transfer of one line (a direct kind) and an expense;
// a line of the client that no document takes; the client's opening balance.
struct Empresa : teste::EmpresaPasso3 {
    Empresa()
        : EmpresaPasso3(conversoresPasso3())
    {
        teste::poeProduto(destino, op.produtoNaoEncontradoTexto);
        teste::poeProduto(destino, QStringLiteral("000000000000001"), QStringLiteral("0000000005"), 5, 6, 5.5);
        destino.executa(QStringLiteral("INSERT INTO Clientes (Codigo,Descricao) VALUES ('0000000007','Ana Melo')"));
        destino.executa(QStringLiteral("INSERT INTO Fornece (Codigo,Descricao) VALUES ('0000000005','Ferragens do "
                                       "Faial'),('000000OC12','Câmara Municipal')"));
        destino.executa(QStringLiteral("INSERT INTO TabIva (Codigo,Taxa,CompraVenda) VALUES ('30',23,'V'),('31',23,'C')"));
        teste::poeTipoMov(destino, {.chave = "F9012C", .codigo = "FGE", .descricao = "Guia de Entrada", .modulo = "FO",
                                    .stk = "E+", .forn = "C+"});
        teste::poeTipoMov(destino, {.chave = "C9030TFD", .codigo = "CTF", .descricao = "Transferência",
                                    .modulo = "CL", .stk = "S-", .cli = "D+"});
        teste::poeTipoMov(destino, {.chave = "P9030TFD", .codigo = "T01", .descricao = "Transferência",
                                    .modulo = "ST", .stk = "S-"});
        teste::poeTipoMov(destino, {.chave = "O9031C", .codigo = "DO1", .descricao = "Despesa", .modulo = "FO",
                                    .forn = "C+"});
        for (const char* c : {"TFC", "AS+", "AS-", "AE+", "AE-"})
            teste::poeTipoMov(destino, {.codigo = c, .descricao = "Seeded", .modulo = "ST", .stk = "S+"});
        teste::poeTipoMov(destino, {.codigo = "SIC+", .descricao = "Saldo Inicial", .modulo = "CL", .cli = "D+",
                                    .confPassa = 0});
        teste::poeTipoMov(destino, {.codigo = "SIC-", .descricao = "Saldo Inicial", .modulo = "CL", .cli = "C+",
                                    .confPassa = 0});
        destino.executa(QStringLiteral("UPDATE ParamGeral SET TipoSICliD='SIC+',TipoSICliC='SIC-'"));

        teste::poeLinhas(passagem, QStringLiteral("VqPr01"), teste::kLayoutVqPr01, {});
        teste::poeLinhas(passagem, QStringLiteral("VqFr03"), teste::kLayoutVqFr03,
                         {{{"Codi", "5"}, {"Num2", "9012"}, {"Tipo", "C"}, {"Num1", "777"}, {"Desc", "Guia de Entrada"},
                           {"Data", "12/03/2025"}, {"Mer1", 40}, {"Valo", 40}}});
        teste::poeLinhas(passagem, QStringLiteral("VqCl03"), teste::kLayoutVqCl03,
                         {{{"Codi", "7"}, {"Num3", "9030"}, {"Num2", "TF"}, {"Tipo", "D"}, {"Num1", "55"},
                           {"Desc", "Transferência"}, {"Data", "15/03/2025"}, {"Mer1", 20}, {"Valo", 20}}});
        teste::poeLinhas(passagem, QStringLiteral("VqOc03"), teste::kLayoutVqOc03,
                         {{{"Codi", "12"}, {"Num2", "9031"}, {"Tipo", "C"}, {"Num1", "1"}, {"Desc", "Despesa"},
                           {"Data", "10/01/2025"}, {"Mer4", 100}, {"Valo", 100}}});
        // Each line with the legacy average cost, as the legacy files keep it:
        // an exit line's cost prices are then its own, whatever entries were
        // converted before it.
        const QVariantMap linha{{"Codi", "1"}, {"Nome", "Parafuso"}, {"TPro", 1}, {"PUni", 10}, {"IVA", 23}, {"CMed", 5}};
        teste::poeLinhas(passagem, QStringLiteral("VqPr03"), teste::kLayoutVqPr03,
                         {{{"Forn", "5"}, {"Num1", "777"}, {"Num2", "GE"}, {"Num3", "9012"}, {"Tipo", "D"},
                           {"Desc", "Guia de Entrada"}, {"Data", "12/03/2025"}, {"Quan", 4}},
                          {{"Clie", "7"}, {"Num1", "55"}, {"Num2", "TF"}, {"Num3", "9030"}, {"Tipo", "D"},
                           {"Desc", "Transferência"}, {"Data", "15/03/2025"}, {"Quan", 2}},
                          {{"Clie", "7"}, {"Num1", "99"}, {"Num2", "XX"}, {"Num3", "9999"}, {"Tipo", "C"},
                           {"Desc", "Sem documento"}, {"Data", "16/03/2025"}, {"Quan", 1}}},
                         linha);
        teste::poeLinhas(passagem, QStringLiteral("VqCl01"), teste::kLayoutVqCl01, {{{"Codi", "7"}}});
        teste::poeLinhas(passagem, QStringLiteral("VqCl02"), teste::kLayoutSaldos,
                         {{{"Codi", "7"}, {"Ano", "2025"}, {"DEBI0", 150}}});
    }

    QStringList fotografia() { return teste::fotografiaComparavel(destino); }
    // Presses `destinos` with the delete box at `eliminar`, answering "Não"
    // to whatever is asked after the confirmation.
    QString pressiona(const QStringList& destinos, int eliminar = 0)
    {
        op.caixas.clear();
        op.relatorio.clear();
        return corre(destinos, eliminar, {Janela::Resposta::Nao});
    }
};

} // namespace

void TstCopias::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void TstCopias::linhasEmComum_data()
{
    QTest::addColumn<QStringList>("primeira");   // pressed on the first copy
    QTest::addColumn<QStringList>("segunda");    // pressed without the box on the new copy
    QTest::addColumn<QStringList>("detentoras"); // the rows the question names as holding documents of the first
    QTest::addColumn<QStringList>("deixadas");   // the rows left out
    QTest::addColumn<QStringList>("antes");      // the other rows to convert again with the box

    const QStringList fornecedores{"MovFornece"}, clientes{"MovCliente"}, directos{"MovProduto"};
    const QStringList ambos = clientes + fornecedores;
    // The receipt's line is of a kind the direct row takes: posted again
    // there, the stock would enter twice. The client transfer's line alike.
    QTest::newRow("recepção de fornecedor: fornecedores e directos")
        << ambos << (fornecedores + directos) << ambos << (fornecedores + directos) << QStringList();
    // The direct row alone: the rows before it that take its lines convert
    // first, and hold documents of the earlier copy; it is left out with
    // them.
    QTest::newRow("recepção de fornecedor: só os directos") << ambos << directos << ambos << directos << QStringList();
    QTest::newRow("transferência de cliente: clientes e directos")
        << ambos << (clientes + directos) << ambos << (clientes + directos) << QStringList();
    // Other creditors' documents have no product lines: the lines no
    // document took convert after the rows before them, without a question.
    const QStringList outros{"MovFornece_OC"};
    QTest::newRow("outros credores: linhas por converter")
        << outros << QStringList{"MovCliente", "MovFornece", "MovProduto", "MovProduto_Inconsistencia"} << QStringList()
        << QStringList() << QStringList();
    // Other creditors have no delete step: the suppliers' removes their
    // documents, and goes first.
    QTest::newRow("outros credores: só os outros credores")
        << (fornecedores + outros) << outros << outros << outros << fornecedores;
    // The client row's delete step removes the client's opening balance too:
    // converting it again with the box, the advice names the opening
    // balance as well, so that following it loses nothing.
    QTest::newRow("clientes: a abertura vai com eles")
        << (clientes + QStringList{"VqCl02"}) << clientes << clientes << clientes << QStringList{"VqCl02"};
}

void TstCopias::linhasEmComum()
{
    QFETCH(QStringList, primeira);
    QFETCH(QStringList, segunda);
    QFETCH(QStringList, detentoras);
    QFETCH(QStringList, deixadas);
    QFETCH(QStringList, antes);

    // What one correct run gives: the first press, then the rows not left out.
    QStringList esperado;
    {
        Empresa ref;
        QCOMPARE(ref.pressiona(primeira), kFim);
        QStringList convertem;
        for (const QString& d : segunda) {
            if (!deixadas.contains(d))
                convertem << d;
        }
        if (!convertem.isEmpty())
            QCOMPARE(ref.pressiona(convertem), kFim);
        esperado = ref.fotografia();
    }

    Empresa e;
    QCOMPARE(e.pressiona(primeira), kFim);
    passo2DeNovo(e.passagem);
    const QString fim = e.pressiona(segunda);
    const QStringList depois = e.fotografia();
    QVERIFY2(depois == esperado, qPrintable(teste::diferenca(esperado, depois)));

    QStringList relatadas;
    for (const QString& l : std::as_const(e.op.relatorio)) {
        if (l.startsWith(QStringLiteral("Não Convertida (já recebeu documentos de ")))
            relatadas.prepend(l.section(QStringLiteral(" -> "), 1));
    }
    QCOMPARE(relatadas, legendas(deixadas));
    if (deixadas.isEmpty()) {
        QCOMPARE(e.op.caixas.size(), 2); // the confirmation, the end
        QCOMPARE(fim, kFim);
        return;
    }
    // One question, naming the rows left out and, of those holding
    // documents of the earlier copy, the others.
    QCOMPARE(e.op.caixas.size(), 3);
    const QString pergunta = e.op.caixas.at(1).texto;
    QVERIFY2(pergunta.contains(kOutraCopia), qPrintable(pergunta));
    const QList<QStringList> l = listas(pergunta);
    QVERIFY2(!l.isEmpty(), qPrintable(pergunta));
    QCOMPARE(l.first(), legendas(deixadas));
    QStringList outrasDetentoras;
    for (const QString& d : detentoras) {
        if (!deixadas.contains(d))
            outrasDetentoras << d;
    }
    QCOMPARE(l.value(1), legendas(outrasDetentoras));
    // The closing message names them too, and the rows to convert again with
    // the delete box, in catalogue order.
    const Fim f = leFim(fim);
    QCOMPARE(f.deixadas, legendas(deixadas));
    QCOMPARE(f.aConverter, legendas(antes + detentoras + deixadas));

    // Following the advice, the rows it names with the box, then the same
    // press again without it, asks nothing and ends with every row converted
    // once, as one press of them all on one copy (the documents numbered in
    // their types' series aside: a run with the box continues them).
    QStringList todas = primeira;
    for (const QString& d : segunda) {
        if (!todas.contains(d))
            todas << d;
    }
    {
        Empresa ref;
        QCOMPARE(ref.pressiona(todas), kFim);
        esperado = ref.fotografia();
    }
    QStringList aConverter;
    for (const QString& legenda : f.aConverter)
        aConverter << destinoDe(legenda);
    QCOMPARE(e.pressiona(aConverter, 1), kFim);
    QCOMPARE(e.pressiona(segunda), kFim);
    QCOMPARE(e.op.caixas.size(), 2);
    const QStringList seguido = e.fotografia();
    QVERIFY2(seguido == esperado, qPrintable(teste::diferenca(esperado, seguido)));
}

// The client row's delete step removes the client's opening balance with the
// client documents: converting the client row again with the box, the press
// asks once and converts the opening balance too, once, continuing its type's
// series; its record of the earlier copy goes, and nothing is asked after.
void TstCopias::aberturaDepoisDaEliminacao()
{
    const QStringList linhas{"MovCliente", "VqCl02"};
    Empresa e;
    QCOMPARE(e.pressiona(linhas), kFim);
    const QStringList convertido = e.fotografia();
    QCOMPARE(e.destino.valor(QStringLiteral("SELECT COUNT(*) FROM MovCliente WHERE Tipo='SIC+'")).toInt(), 1);

    passo2DeNovo(e.passagem);
    e.op.caixas.clear();
    QCOMPARE(e.corre({QStringLiteral("MovCliente")}, 1, {Janela::Resposta::Sim}), kFim);
    QCOMPARE(e.op.caixas.size(), 3); // the confirmation, the question, the end
    QVERIFY(listas(e.op.caixas.at(1).texto).value(0).contains(legenda(QStringLiteral("VqCl02"))));
    QVERIFY2(e.op.relatorio.isEmpty(), qPrintable(e.op.relatorio.join(u'|')));
    const QStringList depois = e.fotografia();
    QVERIFY2(depois == convertido, qPrintable(teste::diferenca(convertido, depois)));
    // The opening document continues its type's series.
    QCOMPARE(e.destino.valor(QStringLiteral("SELECT Numero FROM MovCliente WHERE Tipo='SIC+'")).toString(),
             QStringLiteral("00000002"));

    // Both rows hold only the new copy's documents now: nothing is asked, and
    // nothing more is written.
    QCOMPARE(e.pressiona(linhas), kFim);
    QCOMPARE(e.op.caixas.size(), 2);
    QCOMPARE(e.fotografia(), depois);
}

// A row that converted documents from this copy and still holds documents of
// an earlier one is left out like any row holding documents of an earlier
// copy: without the box it would write them again.
void TstCopias::deAmbasAsCopias()
{
    const QStringList antes{"MovCliente", "MovFornece", "MovProduto"};
    const QString sobras = QStringLiteral("MovProduto_Inconsistencia");
    Empresa e;
    QCOMPARE(e.pressiona(antes + QStringList{sobras}), kFim);
    const QStringList convertido = e.fotografia();
    passo2DeNovo(e.passagem);
    // On the new copy the rows before it ran to their end, and the leftover
    // row converted something already.
    LoteConversao::acertaPassagem(e.destino, e.passagem);
    const QString identidade = e.passagem.valor(QStringLiteral("SELECT Identidade FROM ConversaoEstado")).toString();
    for (const QString& l : antes)
        e.destino.executa(QStringLiteral("INSERT INTO ConversaoTerminada (Linha, Origem) VALUES (?, ?)"),
                          {l.toUpper(), identidade});
    e.destino.executa(QStringLiteral("INSERT INTO ConversaoOrigem (Linha, Origem) VALUES (?, ?)"),
                      {sobras.toUpper(), identidade});

    const QString fim = e.pressiona({sobras});
    QCOMPARE(e.op.caixas.size(), 3);
    QVERIFY2(e.op.caixas.at(1).texto.contains(kOutraCopia), qPrintable(e.op.caixas.at(1).texto));
    QCOMPARE(leFim(fim).deixadas, legendas({sobras}));
    QCOMPARE(e.fotografia(), convertido);
}

namespace {

// One process of the runner, batches of a hundred documents.
Corrida correLotes(const QString& pasta, const QStringList& argumentos, const QString& paragem = {})
{
    return teste::corre(pasta, argumentos, paragem, 100);
}

using teste::caixas;

} // namespace

void TstCopias::eliminacaoDeOutrasLinhas_data()
{
    QTest::addColumn<QString>("paragem"); // of the client row's run with the delete box
    QTest::newRow("clientes com eliminação") << QString();
    // The press's plan is its first commit on the target, the first batch
    // of documents its second.
    QTest::newRow("clientes com eliminação, parada após o primeiro lote no destino") << QStringLiteral("Demo:2");
}

// The whole demo company converted, step 2 run again, the client row alone
// with the delete box: one question names the rows that go with it, and
// "Sim" converts them too (stopped after its first batch reached the target,
// the same press again finishes them). Then every row without the box: the
// rows that went with it are not asked about; those still holding documents
// of the earlier copy are left out, never doubled. Converting again with the
// box the rows the closing message names, then every row without it, gives
// one conversion's target.
void TstCopias::eliminacaoDeOutrasLinhas()
{
    QFETCH(QString, paragem);
    const QString convertida = m_dir.filePath(QStringLiteral("convertida"));
    if (m_convertido.isEmpty()) {
        const QString erro = teste::criaDemo(QStringLiteral(DEMO_EXE), convertida, 20, 40, 2000);
        QVERIFY2(erro.isEmpty(), qPrintable(erro));
        Corrida c = correLotes(convertida, {QStringLiteral("passo2")});
        QVERIFY2(c.codigo == 0, qPrintable(c.erros));
        c = correLotes(convertida, {QStringLiteral("linhas"), QStringLiteral("--todas")});
        QVERIFY2(c.codigo == 0, qPrintable(c.erros.right(800)));
        m_convertido = teste::comparavelDoDestino(convertida);
        m_documentos = teste::documentosDoDestinoDe(convertida);
    }

    QTemporaryDir trabalho;
    QVERIFY(copiaPasta(convertida, trabalho.path()));
    Corrida c = correLotes(trabalho.path(), {QStringLiteral("passo2")});
    QVERIFY2(c.codigo == 0, qPrintable(c.erros));
    const QStringList clientes{QStringLiteral("linhas"), QStringLiteral("--eliminar"), QStringLiteral("MovCliente")};
    c = correLotes(trabalho.path(), clientes, paragem);
    QCOMPARE(c.codigo, paragem.isEmpty() ? 0 : 70);
    QStringList boxes = caixas(c);
    QVERIFY(boxes.size() >= 2);
    // The delivery notes and work orders, whose client documents and stock
    // rows that delete step removes, and the opening balances go with it.
    const QStringList comEla = listas(boxes.at(1)).value(0);
    for (const char* d : {"MovProduto_Guias", "MovProduto_Obras", "VqCl02"})
        QVERIFY2(comEla.contains(legenda(QString::fromLatin1(d))), qPrintable(boxes.at(1)));
    if (!paragem.isEmpty()) {
        c = correLotes(trabalho.path(), clientes);
        QVERIFY2(c.codigo == 0, qPrintable(c.erros.right(800)));
    }
    QStringList duplicadas = teste::aMais(m_documentos, teste::documentosDoDestinoDe(trabalho.path()));
    QVERIFY2(duplicadas.isEmpty(), qPrintable(duplicadas.mid(0, 4).join(u'\n')));

    c = correLotes(trabalho.path(), {QStringLiteral("linhas"), QStringLiteral("--continua"), QStringLiteral("--todas")});
    QVERIFY2(c.codigo == 0, qPrintable(c.erros.right(800)));
    boxes = caixas(c);
    QCOMPARE(boxes.size(), 3); // the confirmation, the question, the end
    QVERIFY2(boxes.at(1).contains(kOutraCopia), qPrintable(boxes.at(1)));
    const Fim fim = leFim(boxes.at(2));
    for (const QString& l : comEla + QStringList{legenda(QStringLiteral("MovCliente"))})
        QVERIFY2(!fim.deixadas.contains(l), qPrintable(boxes.at(2)));
    QStringList deixadas;
    for (const QString& l : fim.deixadas)
        deixadas << destinoDe(l);
    QCOMPARE(fim.deixadas, legendas(deixadas)); // in catalogue order
    duplicadas = teste::aMais(m_documentos, teste::documentosDoDestinoDe(trabalho.path()));
    QVERIFY2(duplicadas.isEmpty(), qPrintable(duplicadas.mid(0, 4).join(u'\n')));

    // What the closing message says to do.
    QStringList aConverter;
    for (const QString& l : fim.aConverter)
        aConverter << destinoDe(l);
    QVERIFY2(!aConverter.contains(QString()), qPrintable(boxes.at(2)));
    c = correLotes(trabalho.path(), QStringList{QStringLiteral("linhas"), QStringLiteral("--eliminar")} + aConverter);
    QVERIFY2(c.codigo == 0, qPrintable(c.erros.right(800)));
    QCOMPARE(caixas(c).size(), 2);
    c = correLotes(trabalho.path(), {QStringLiteral("linhas"), QStringLiteral("--todas")});
    QVERIFY2(c.codigo == 0, qPrintable(c.erros.right(800)));
    QCOMPARE(caixas(c), (QStringList{QStringLiteral("Confirma a Importação ?"), kFim}));
    const QStringList fimDeTudo = teste::comparavelDoDestino(trabalho.path());
    QVERIFY2(fimDeTudo == m_convertido, qPrintable(teste::diferenca(m_convertido, fimDeTudo)));
}

QTEST_GUILESS_MAIN(TstCopias)
#include "tst_copias.moc"
