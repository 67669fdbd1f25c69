/*
 * Checks, at two levels, how characters missing from a database's code page are replaced. The
 * first test calls PaginaCodigo::ajusta() on single strings. The second writes DBF files to a
 * temporary directory, runs step 2 on them through a scripted operator, then reads the closing
 * message and the staging database. The page for that run is chosen by an environment variable,
 * which belongs to the whole process and so has to be cleared again before the next row.
 */
#include "basedados.h"
#include "dbfescrita.h"
#include "operador.h"
#include "frame/ligacao.h"
#include "frame/paginacodigo.h"
#include "staging/ficheirosdbf.h"
#include "staging/passo2.h"
#include <QTemporaryDir>
#include <QtTest>

using namespace conv;
using conv::teste::Operador;
using conv::teste::ServidorTeste;

class TstPaginaCodigo : public QObject {
    Q_OBJECT
private slots:
    void ajusta_data();
    void ajusta();
    void passo2ContaSubstituicoes_data();
    void passo2ContaSubstituicoes();
};

void TstPaginaCodigo::ajusta_data()
{
    QTest::addColumn<int>("pagina");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("esperado");
    QTest::addColumn<int>("substituidos");
    QTest::newRow("acentos que a 1252 tem") << 1252 << QStringLiteral("João Conceição €") << QStringLiteral("João Conceição €") << 0;
    // Corners and crossings become "+", horizontal lines "-" and vertical ones "|", double or
    // single; all 9 count.
    QTest::newRow("caixa") << 1252 << QStringLiteral("\u2554\u2550\u2557\u2551\u255a\u255d\u2500\u2502\u253c")
                           << QStringLiteral("+-+|++-|+") << 9;
    QTest::newRow("blocos") << 1252 << QStringLiteral("\u2591\u2592\u2593\u2588\u25a0") << QStringLiteral("#####") << 5;
    QTest::newRow("i sem ponto") << 1252 << QStringLiteral("Yilmaz \u0131") << QStringLiteral("Yilmaz i") << 1;
    // Only the first and last letters are replaced, since 1252 has "ó": hence 2, not 3.
    QTest::newRow("letras de outra pagina") << 1252 << QStringLiteral("\u0141\u00f3d\u017a") << QStringLiteral("L\u00f3dz") << 2;
    // The last sign has no equivalent and becomes "?", which counts like the other replacements.
    QTest::newRow("sinais de CP437") << 1252 << QStringLiteral("\u221a\u2264\u2265\u03c0") << QStringLiteral("v<>?") << 4;
    // The character takes two UTF-16 units in a QString but must give one "?" and count once, not
    // once per unit.
    QTest::newRow("fora do plano basico") << 1252 << QStringLiteral("a\U0001F600b") << QStringLiteral("a?b") << 1;
    QTest::newRow("a 1250 tem-nas") << 1250 << QStringLiteral("\u0141\u00f3d\u017a") << QStringLiteral("\u0141\u00f3d\u017a") << 0;
    // What is replaced depends on the page: 850 lacks the euro sign but has the box corner, which
    // stays.
    QTest::newRow("850 sem euro") << 850 << QStringLiteral("10 \u20ac \u2554") << QStringLiteral("10 ? \u2554") << 1;
    // Page 0, like UTF-8 in the next row, means nothing is replaced.
    QTest::newRow("sem pagina") << 0 << QStringLiteral("\u2554\u0131") << QStringLiteral("\u2554\u0131") << 0;
    QTest::newRow("UTF-8") << 65001 << QStringLiteral("\u2554\u0131") << QStringLiteral("\u2554\u0131") << 0;
}

// One character for one: a text never grows past its column.
void TstPaginaCodigo::ajusta()
{
    QFETCH(int, pagina);
    QFETCH(QString, texto);
    QFETCH(QString, esperado);
    QFETCH(int, substituidos);
    const PaginaCodigo p(pagina);
    // Starts at a value no count can have, so the rows that expect 0 also prove that ajusta() sets
    // it.
    int n = -1;
    const std::optional<QString> r = p.ajusta(texto, n);
    // An empty result means the text needs no change, so the original stands in for it.
    QCOMPARE(r.value_or(texto), esperado);
    QCOMPARE(n, substituidos);
    QCOMPARE(r.has_value(), substituidos > 0);
}

// An empty page leaves the environment variable unset, and the name must then arrive with its box
// characters intact.
void TstPaginaCodigo::passo2ContaSubstituicoes_data()
{
    QTest::addColumn<QByteArray>("pagina");
    QTest::addColumn<QString>("nome");
    QTest::newRow("como a 1252 de um servidor") << QByteArray("1252") << QStringLiteral("+- Caixa -+ João");
    QTest::newRow("sem pagina") << QByteArray() << QStringLiteral("\u2554\u2550 Caixa \u2550\u2557 João");
}

// Step 2 on the embedded engine taken as a database in code page 1252: a CP850
// file's box-drawing characters and dotless i, which 1252 lacks, are copied as
// stand-ins and counted by table and field in the closing message, as a
// number no amount can hold is.
void TstPaginaCodigo::passo2ContaSubstituicoes()
{
    QFETCH(QByteArray, pagina);
    QFETCH(QString, nome);
    QTemporaryDir dbf;
    {
        demo::EscritorDbf f(dbf.filePath(QStringLiteral("VqCl01.dbf")),
                            {demo::campoTexto(QStringLiteral("CODI"), 10), demo::campoTexto(QStringLiteral("NOME"), 40),
                             demo::campoTexto(QStringLiteral("LOCA"), 30), demo::campoNumero(QStringLiteral("LCRE"), 19, 2)});
        // A credit limit past the range of an amount: copied as 0 and counted.
        f << "1" << QStringLiteral("\u2554\u2550 Caixa \u2550\u2557 João") << "Lisboa" << "9999999999999999.99";
        f.regista();
        f << "2" << QStringLiteral("Yilmaz \u0131") << QStringLiteral("\u0131zmir") << 12.5;
        f.regista();
        f.fecha();
        // The three files step 2 prepares for step 3, without rows.
        teste::escreveObrigatoriosVazios(dbf.path());
    }
    ServidorTeste s;
    Operador op;
    op.usaServidor(s.servidor(), s.baseDestino());
    op.caminhoTexto = dbf.path();
    // Setting the path alone lists nothing; this handler fills and ticks the file list that step 2
    // copies from.
    txtCaminho_Change(op);
    // One answer is enough: nothing has been converted from an earlier copy, so only the question
    // whether to continue is asked.
    op.respostas = {Janela::Resposta::Sim};
    if (!pagina.isEmpty())
        qputenv("CONVERSOR_PAGINA_CODIGO", pagina);
    cmdConverterDBF_SQL_Click(op);
    // Cleared before the first check, because a failing QCOMPARE returns at once and would leave
    // the page set for the next row.
    qunsetenv("CONVERSOR_PAGINA_CODIGO");

    // The opening notice, the question and the closing message.
    QCOMPARE(op.caixas.size(), 3);
    const QString fim = op.caixas.last().texto;
    QVERIFY2(fim.startsWith(QStringLiteral("Fim de Conversão de DBF para SQL")), qPrintable(fim));
    QVERIFY2(fim.contains(QStringLiteral("Valores numéricos fora do alcance de um montante, copiados como 0:\r\nVQCL01.LCRE: 1")),
             qPrintable(fim));
    if (pagina.isEmpty()) {
        QVERIFY2(!fim.contains(QStringLiteral("Caracteres")), qPrintable(fim));
    } else {
        QVERIFY2(fim.contains(QStringLiteral("\r\n\r\nCaracteres que a página de código 1252 da base de dados não tem, copiados "
                                             "como um equivalente")),
                 qPrintable(fim));
        // Four box characters in the first row and one dotless i in the second make 5 for the
        // field.
        QVERIFY2(fim.contains(QStringLiteral("\r\nVQCL01.NOME: 5")), qPrintable(fim));
        QVERIFY2(fim.contains(QStringLiteral("\r\nVQCL01.LOCA: 1")), qPrintable(fim));
    }
    Ligacao passagem;
    // The staging database is named after the target, with "VQ_" in front.
    passagem.abre(s.servidor(), QStringLiteral("VQ_") + s.baseDestino(), QStringLiteral("sa"), QString());
    QCOMPARE(passagem.valor(QStringLiteral("SELECT NOME FROM VqCl01 WHERE CODI='1'")).toString(), nome);
    QCOMPARE(passagem.valor(QStringLiteral("SELECT LCRE FROM VqCl01 WHERE CODI='1'")).toDouble(), 0.0);
    // The ordinary amount in the other row must come through unchanged, so only the one out of
    // range became 0.
    QCOMPARE(passagem.valor(QStringLiteral("SELECT LCRE FROM VqCl01 WHERE CODI='2'")).toDouble(), 12.5);
}

QTEST_GUILESS_MAIN(TstPaginaCodigo)
#include "tst_paginacodigo.moc"
