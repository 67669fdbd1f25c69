#include "basedados.h"
#include "frame/main.h"
#include <QtTest>

using namespace conv;
using conv::teste::ServidorTeste;

class TstLigacao : public QObject {
    Q_OBJECT
private slots:
    void leitorSobreviveAMuitasInstrucoes();
    void instrucaoGuardadaSobreviveAMuitasInstrucoes();
    void pontosDeSalvaguarda();
    void pontosDentroDeUmLote();
    void pontoSemTransaccaoOuNomeInvalido_data();
    void pontoSemTransaccaoOuNomeInvalido();
};

namespace {

void abre(Ligacao& lig, const ServidorTeste& s)
{
    lig.abre(s.servidor(), s.baseDestino(), QStringLiteral("sa"), QString());
}

void poePostais(Ligacao& lig, int n)
{
    for (int i = 0; i < n; ++i)
        lig.executa(QStringLiteral("INSERT INTO TabPostal (Codigo, Descricao) VALUES (?, ?)"),
                    {QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("Local %1").arg(i)});
}

QStringList codigos(Ligacao& lig)
{
    QStringList r;
    Consulta c(lig, QStringLiteral("SELECT Codigo FROM TabPostal ORDER BY Codigo"));
    c.executa();
    while (c.proxima())
        r << c.valor(0).toString();
    return r;
}

} // namespace

// A section streams its selection through a prepared reader while lookups
// prepare statements of their own: the reader must read on to its end.
void TstLigacao::leitorSobreviveAMuitasInstrucoes()
{
    ServidorTeste s;
    Ligacao lig;
    abre(lig, s);
    poePostais(lig, 5);

    Consulta& leitor = lig.prepara(QStringLiteral("SELECT Codigo, Descricao FROM TabPostal ORDER BY Codigo"));
    leitor.executa();
    QVERIFY(leitor.proxima());
    QCOMPARE(leitor.valor(0).toString(), QStringLiteral("0000"));
    for (int i = 0; i < 300; ++i)
        QCOMPARE(ContaRegistos(lig, QStringLiteral("TabPostal"), QStringLiteral(" WHERE Codigo<>? AND %1=%1").arg(i),
                               {QStringLiteral("0000")}),
                 4);
    QStringList resto;
    while (leitor.proxima())
        resto << leitor.valor(QStringLiteral("Descricao")).toString();
    leitor.termina();
    QCOMPARE(resto, (QStringList{QStringLiteral("Local 1"), QStringLiteral("Local 2"), QStringLiteral("Local 3"),
                                 QStringLiteral("Local 4")}));
}

// A prepared insert held by a poster across many other statements still
// writes, and the same text still gives the same statement.
void TstLigacao::instrucaoGuardadaSobreviveAMuitasInstrucoes()
{
    ServidorTeste s;
    Ligacao lig;
    abre(lig, s);
    const QString sql = QStringLiteral("INSERT INTO TabPostal (Codigo, Descricao) VALUES (?, ?)");
    Consulta& insere = lig.prepara(sql);
    insere.executa({QStringLiteral("A"), QStringLiteral("a")});
    for (int i = 0; i < 600; ++i) {
        // Handed out as well, and held by no one after the call.
        DevolveValorSQL(lig, QStringLiteral("SELECT COUNT(*) AS n FROM TabPostal WHERE %1=%1").arg(i), QStringLiteral("n"), true);
        lig.executa(QStringLiteral("DELETE FROM TabPostal WHERE Codigo=? AND %1=%1").arg(i), {QStringLiteral("nada")});
    }
    insere.executa({QStringLiteral("B"), QStringLiteral("b")});
    QCOMPARE(&lig.prepara(sql), &insere);
    QCOMPARE(codigos(lig), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
}

void TstLigacao::pontosDeSalvaguarda()
{
    ServidorTeste s;
    Ligacao lig;
    abre(lig, s);
    const QString insere = QStringLiteral("INSERT INTO TabPostal (Codigo) VALUES (?)");
    lig.iniciaTransacao();
    lig.executa(insere, {QStringLiteral("1")});
    lig.pontoSalvaguarda(QStringLiteral("doc2"));
    lig.executa(insere, {QStringLiteral("2")});
    lig.pontoSalvaguarda(QStringLiteral("linha"));
    lig.executa(insere, {QStringLiteral("2b")});
    // Back to the document's point: both of its rows go, the point stays set.
    lig.voltaAoPonto(QStringLiteral("doc2"));
    QCOMPARE(codigos(lig), QStringList{QStringLiteral("1")});
    lig.executa(insere, {QStringLiteral("3")});
    lig.voltaAoPonto(QStringLiteral("doc2"));
    lig.libertaPonto(QStringLiteral("doc2"));
    lig.pontoSalvaguarda(QStringLiteral("doc4"));
    lig.executa(insere, {QStringLiteral("4")});
    lig.libertaPonto(QStringLiteral("doc4"));
    lig.confirma();
    QVERIFY(!lig.emTransacao());
    QCOMPARE(codigos(lig), (QStringList{QStringLiteral("1"), QStringLiteral("4")}));
}

// A document whose writing fails leaves none of its rows; the documents
// before it stay and are committed with the batch.
void TstLigacao::pontosDentroDeUmLote()
{
    ServidorTeste s;
    Ligacao lig;
    abre(lig, s);
    const QString insere = QStringLiteral("INSERT INTO TabPostal (Codigo) VALUES (?)");
    {
        Lote lote(lig, 2);
        for (int doc = 1; doc <= 5; ++doc) {
            lig.pontoSalvaguarda(QStringLiteral("documento"));
            try {
                lig.executa(insere, {QStringLiteral("D%1-1").arg(doc)});
                // The third document repeats a key: refused by the table.
                lig.executa(insere, {doc == 3 ? QStringLiteral("D3-1") : QStringLiteral("D%1-2").arg(doc)});
                lig.libertaPonto(QStringLiteral("documento"));
            } catch (const ErroBD&) {
                lig.voltaAoPonto(QStringLiteral("documento"));
                lig.libertaPonto(QStringLiteral("documento"));
            }
            lote.linha();
        }
    }
    Ligacao outra;
    abre(outra, s);
    QCOMPARE(codigos(outra), (QStringList{QStringLiteral("D1-1"), QStringLiteral("D1-2"), QStringLiteral("D2-1"),
                                          QStringLiteral("D2-2"), QStringLiteral("D4-1"), QStringLiteral("D4-2"),
                                          QStringLiteral("D5-1"), QStringLiteral("D5-2")}));
}

void TstLigacao::pontoSemTransaccaoOuNomeInvalido_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<bool>("transaccao");
    QTest::newRow("sem transaccao") << "doc" << false;
    QTest::newRow("com aspas") << "a'b" << true;
    QTest::newRow("com espaco") << "a b" << true;
    QTest::newRow("vazio") << "" << true;
    QTest::newRow("comeca por digito") << "1doc" << true;
    QTest::newRow("longo demais") << QString(33, u'x') << true;
}

void TstLigacao::pontoSemTransaccaoOuNomeInvalido()
{
    QFETCH(QString, nome);
    QFETCH(bool, transaccao);
    ServidorTeste s;
    Ligacao lig;
    abre(lig, s);
    if (transaccao)
        lig.iniciaTransacao();
    QVERIFY_THROWS_EXCEPTION(ErroBD, lig.pontoSalvaguarda(nome));
    QVERIFY_THROWS_EXCEPTION(ErroBD, lig.voltaAoPonto(nome));
    QVERIFY_THROWS_EXCEPTION(ErroBD, lig.libertaPonto(nome));
    if (transaccao)
        lig.desfaz();
}

QTEST_GUILESS_MAIN(TstLigacao)
#include "tst_ligacao.moc"
