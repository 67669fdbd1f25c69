#include "basedados.h"
#include "leitura.h"
#include "passagem.h"
#include "frame/diario.h"
#include "frame/erros.h"
#include "frame/ligacao_motor.h"
#include "frame/main.h"
#include "operador.h"
#include "servidortds.h"
#include <QJsonArray>
#include <QJsonObject>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <optional>
#include <sqlite3.h>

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
    void transaccaoTerminadaPeloMotor_data();
    void transaccaoTerminadaPeloMotor();
    void loteComConfirmacaoRecusada();
    void valoresLigadosELidos();
    void valoresLigadosUmAUm();
    void valoresRepetidosEntreExecucoes();
    void textoRepetidoSubstituidoEContado();
    void valorDepoisDeTexto_data();
    void valorDepoisDeTexto();
    void valoresNovosComLeituraAberta();
    void comparacaoComoNoServidor_data();
    void comparacaoComoNoServidor();
    void instrucaoDepoisDeFechar();
    void quantiaDecimal_data();
    void quantiaDecimal();
    void quantiaComoVariant();
    void destinosDosParametros_data();
    void destinosDosParametros();
    void textoTentadoDeNovo_data();
    void textoTentadoDeNovo();
    void erroDosDiagnosticos_data();
    void erroDosDiagnosticos();
    void instrucaoLongaCede();
    void esperaCede();
    void segundaEsperaPorBloqueio_data();
    void segundaEsperaPorBloqueio();
    void bloqueioEntreLotes();
    void existenciaSemResposta_data();
    void existenciaSemResposta();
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

void TstLigacao::transaccaoTerminadaPeloMotor_data()
{
    QTest::addColumn<QString>("seguinte"); // what the connection is asked after the error
    QTest::newRow("instrução com valores") << "valores";
    QTest::newRow("valores ligados um a um") << "ligados";
    QTest::newRow("confirmação") << "confirma";
    QTest::newRow("confirmação a meio do lote") << "lote";
    QTest::newRow("fim do lote") << "termina";
}

// The engine ends the transaction under a statement whose error the caller
// passes over (as a section passes over a refused postal code): whatever the
// connection is asked next fails with that error and writes nothing, so that
// nothing runs outside the transaction the caller believes open; and nothing
// of the transaction stays.
void TstLigacao::transaccaoTerminadaPeloMotor()
{
    QFETCH(QString, seguinte);
    ServidorTeste s;
    Ligacao lig;
    abre(lig, s);
    lig.executa(QStringLiteral("CREATE TRIGGER Termina AFTER INSERT ON TabPostal WHEN NEW.Codigo='X' "
                               "BEGIN SELECT RAISE(ROLLBACK, 'transaccao terminada pelo motor'); END"));
    const QString insere = QStringLiteral("INSERT INTO TabPostal (Codigo) VALUES (?)");
    {
        Lote lote(lig);
        lig.executa(insere, {QStringLiteral("1")});
        QVERIFY_THROWS_EXCEPTION(ErroBD, lig.executa(insere, {QStringLiteral("X")}));
        QVERIFY(lig.transaccaoPerdida());
        try {
            if (seguinte == QLatin1String("valores")) {
                lig.executa(insere, {QStringLiteral("2")});
            } else if (seguinte == QLatin1String("ligados")) {
                Consulta& c = lig.prepara(insere);
                c.liga(0, u"2");
                c.executaLigados();
            } else if (seguinte == QLatin1String("confirma")) {
                lig.confirma();
            } else if (seguinte == QLatin1String("lote")) {
                lote.confirma();
            } else {
                lote.termina();
            }
            QFAIL("the connection went on after the engine ended its transaction");
        } catch (const ErroBD& e) {
            QVERIFY2(e.descricao().contains(QStringLiteral("transaccao terminada pelo motor")), qPrintable(e.descricao()));
        }
    }
    QVERIFY(!lig.emTransacao());
    QCOMPARE(codigos(lig), QStringList());
}

// A batch whose commit the engine refuses (here a key it checks only at the
// commit) ends in that error, never as rows kept; nothing of it stays.
void TstLigacao::loteComConfirmacaoRecusada()
{
    ServidorTeste s;
    Ligacao lig;
    abre(lig, s);
    lig.executaDirecto(QStringLiteral("PRAGMA foreign_keys=ON"));
    lig.executa(QStringLiteral("CREATE TABLE Pai (Codigo varchar(10) PRIMARY KEY)"));
    lig.executa(QStringLiteral("CREATE TABLE Filho (Codigo varchar(10) REFERENCES Pai (Codigo) DEFERRABLE INITIALLY DEFERRED)"));
    {
        Lote lote(lig);
        lig.executa(QStringLiteral("INSERT INTO Pai (Codigo) VALUES (?)"), {QStringLiteral("A")});
        lig.executa(QStringLiteral("INSERT INTO Filho (Codigo) VALUES (?)"), {QStringLiteral("B")});
        QVERIFY_THROWS_EXCEPTION(ErroBD, lote.termina());
    }
    QVERIFY(!lig.emTransacao());
    QCOMPARE(lig.valor(QStringLiteral("SELECT COUNT(*) FROM Pai")).toInt(), 0);
    QCOMPARE(lig.valor(QStringLiteral("SELECT COUNT(*) FROM Filho")).toInt(), 0);
}

// What goes in comes back as it always did on the embedded engine: texts as
// QString, whole numbers as integers, amounts as numbers, Null as Null.
void TstLigacao::valoresLigadosELidos()
{
    ServidorTeste s;
    Ligacao lig;
    abre(lig, s);
    lig.executa(QStringLiteral("CREATE TABLE V (T varchar(30), I integer, Q money, D datetime, N varchar(5), B blob)"));
    const QString insere = QStringLiteral("INSERT INTO V (T, I, Q, D, N, B) VALUES (?, ?, ?, ?, ?, ?)");
    lig.executa(insere, {QStringLiteral("Sant'Ana, Açores €"), 7, Quantia::deTexto(QStringLiteral("12.5")).variant(), QDate(2024, 3, 1),
                         QString(), QByteArray("\x01\x02", 2)});
    lig.executa(insere, {QString(), qint64(5000000000), Quantia(3).variant(),
                         QDateTime(QDate(2024, 3, 1), QTime(10, 11, 12)), QVariant(), QVariant()});
    lig.executa(insere, {QVariant(QMetaType::fromType<QString>()), true, 2.25, QDate(), QVariant(), QVariant()});
    Consulta c(lig, QStringLiteral("SELECT T, I, Q, D, N, B FROM V ORDER BY rowid"));
    c.executa();
    QVERIFY(c.proxima());
    QCOMPARE(c.valor(0), QVariant(QStringLiteral("Sant'Ana, Açores €")));
    QCOMPARE(c.valor(1).typeId(), int(QMetaType::LongLong));
    QCOMPARE(c.valor(1).toInt(), 7);
    QCOMPARE(c.valor(2).typeId(), int(QMetaType::Double));
    QCOMPARE(c.valor(2).toDouble(), 12.5);
    QCOMPARE(c.valor(3).toString(), QStringLiteral("2024-03-01"));
    QCOMPARE(c.valor(QStringLiteral("n")), QVariant(QString())); // a null QString is the empty text
    QVERIFY(!c.valor(4).isNull());
    QCOMPARE(c.valor(5).toByteArray(), QByteArray("\x01\x02", 2));
    QVERIFY(c.proxima());
    QCOMPARE(c.valor(0).toString(), QString());
    QVERIFY(!c.valor(0).isNull());
    QCOMPARE(c.valor(1).toLongLong(), qint64(5000000000));
    QCOMPARE(c.valor(2).typeId(), int(QMetaType::LongLong)); // a whole amount
    QCOMPARE(c.valor(2).toInt(), 3);
    QCOMPARE(c.valor(3).toString(), QStringLiteral("2024-03-01T10:11:12.000"));
    QVERIFY(c.valor(4).isNull());
    QVERIFY(c.valor(5).isNull());
    QVERIFY(c.proxima());
    QVERIFY(c.valor(0).isNull());
    QCOMPARE(c.valor(1).toInt(), 1);
    QCOMPARE(c.valor(2).toDouble(), 2.25);
    QVERIFY(c.valor(3).isNull()); // an invalid date is Null
    const QSqlRecord r = c.registo();
    QCOMPARE(r.count(), 6);
    QCOMPARE(r.fieldName(2), QStringLiteral("Q"));
    QCOMPARE(r.value(1).toInt(), 1);
    QVERIFY(!c.proxima());
    QVERIFY(!c.valor(0).isValid());
    c.termina();
    QVERIFY_THROWS_EXCEPTION(ErroBD, c.valor(QStringLiteral("NaoExiste")));
    // One value per parameter.
    QVERIFY_THROWS_EXCEPTION(ErroBD, lig.executa(insere, {1, 2}));
}

// The writer's path: values set one by one and kept until set again.
void TstLigacao::valoresLigadosUmAUm()
{
    ServidorTeste s;
    Ligacao lig;
    abre(lig, s);
    Consulta c(lig, QStringLiteral("INSERT INTO TabPostal (Codigo, Descricao, Rua) VALUES (?, ?, ?)"), false);
    c.liga(0, u"1000-001");
    c.liga(1, QStringView());
    c.ligaNulo(2);
    c.executaLigados();
    c.liga(0, QStringLiteral("1000-002"));
    c.executaLigados();
    Consulta l(lig, QStringLiteral("SELECT Codigo, Descricao, Rua FROM TabPostal ORDER BY Codigo"));
    l.executa();
    for (const char* codigo : {"1000-001", "1000-002"}) {
        QVERIFY(l.proxima());
        QCOMPARE(l.valor(0).toString(), QString::fromLatin1(codigo));
        QCOMPARE(l.valor(1).toString(), QString());
        QVERIFY(!l.valor(1).isNull());
        QVERIFY(l.valor(2).isNull());
    }
    QVERIFY(!l.proxima());
}

// One prepared insert executed row after row, as a section writes: a value
// that comes back as it was, or changes in place, or changes only its kind
// (Null and the empty text, a whole amount and a fraction), is stored as the
// row gives it.
void TstLigacao::valoresRepetidosEntreExecucoes()
{
    ServidorTeste s;
    Ligacao lig;
    abre(lig, s);
    lig.executa(QStringLiteral("CREATE TABLE V (T varchar(30), I integer, Q money, D datetime, N varchar(5))"));
    Consulta c(lig, QStringLiteral("INSERT INTO V (T, I, Q, D, N) VALUES (?, ?, ?, ?, ?)"), false);
    const QVariant nulo(QMetaType::fromType<QString>());
    QString texto = QStringLiteral("abc");
    const QDate dia(2024, 3, 1);
    struct Linha {
        QVariantList valores;
        QVariantList lidos; // T, I, Q, D, N as read back; an invalid QVariant for Null
    };
    QList<Linha> linhas;
    auto junta = [&](const QVariantList& v, const QVariantList& lidos) {
        c.executa(v);
        linhas.append({v, lidos});
    };
    junta({texto, 7, Quantia::deTexto(QStringLiteral("12.5")).variant(), dia, nulo},
          {QStringLiteral("abc"), 7, 12.5, QStringLiteral("2024-03-01"), QVariant()});
    junta({texto, 7, Quantia::deTexto(QStringLiteral("12.5")).variant(), dia, nulo},
          {QStringLiteral("abc"), 7, 12.5, QStringLiteral("2024-03-01"), QVariant()});
    texto[0] = u'x';
    junta({texto, 8, Quantia(3).variant(), dia, QStringLiteral("")},
          {QStringLiteral("xbc"), 8, 3, QStringLiteral("2024-03-01"), QString()});
    junta({QStringLiteral("xbc"), 8, 3.5, QDate(1, 1, 1), nulo},
          {QStringLiteral("xbc"), 8, 3.5, QDate(1, 1, 1).toString(Qt::ISODate), QVariant()});
    junta({QString(), QVariant(), 3.5, QDate(10000, 1, 1), QString()},
          {QString(), QVariant(), 3.5, QDate(10000, 1, 1).toString(Qt::ISODate), QString()});
    junta({QString(), QVariant(), Quantia(3).variant(), QDate(-5, 1, 1), QString()},
          {QString(), QVariant(), 3, QDate(-5, 1, 1).toString(Qt::ISODate), QString()});
    junta({QStringLiteral("Açores €"), 9, Quantia(3).variant(), QDate(9999, 12, 31), nulo},
          {QStringLiteral("Açores €"), 9, 3, QStringLiteral("9999-12-31"), QVariant()});

    Consulta l(lig, QStringLiteral("SELECT T, I, Q, D, N FROM V ORDER BY rowid"));
    l.executa();
    for (int i = 0; i < linhas.size(); ++i) {
        QVERIFY(l.proxima());
        for (int k = 0; k < 5; ++k) {
            const QVariant esperado = linhas.at(i).lidos.at(k);
            const QVariant lido = l.valor(k);
            if (!esperado.isValid()) {
                QVERIFY2(lido.isNull(), qPrintable(QStringLiteral("linha %1, coluna %2").arg(i).arg(k)));
                continue;
            }
            QVERIFY2(!lido.isNull(), qPrintable(QStringLiteral("linha %1, coluna %2").arg(i).arg(k)));
            QCOMPARE(lido.toString(), esperado.toString());
        }
    }
    QVERIFY(!l.proxima());
}

// On the embedded engine taken as a database of code page 1252: a text with
// characters the page lacks is bound with its stand-ins and counted every
// time, the very text bound again unchanged included (a client's name on
// each of its documents, say).
void TstLigacao::textoRepetidoSubstituidoEContado()
{
    ServidorTeste s;
    Ligacao lig;
    qputenv("CONVERSOR_PAGINA_CODIGO", "1252");
    abre(lig, s);
    qunsetenv("CONVERSOR_PAGINA_CODIGO");
    lig.executa(QStringLiteral("CREATE TABLE V (T varchar(30), N integer)"));
    Consulta c(lig, QStringLiteral("INSERT INTO V (T, N) VALUES (?, ?)"), false);
    const QString caixa = QStringLiteral("Caixa \u2554\u2557");
    for (int i = 0; i < 3; ++i)
        c.executa({caixa, i});
    c.executa({QStringLiteral("Caixa"), 3});
    c.executa({caixa, 4});
    QCOMPARE(lig.substituicoes().size(), 1);
    QCOMPARE(lig.substituicoes().first().tabela, QStringLiteral("V"));
    QCOMPARE(lig.substituicoes().first().campo, QStringLiteral("T"));
    QCOMPARE(lig.substituicoes().first().quantas, 8);
    Consulta l(lig, QStringLiteral("SELECT T FROM V ORDER BY N"));
    l.executa();
    QStringList lidos;
    while (l.proxima())
        lidos << l.valor(0).toString();
    QCOMPARE(lidos, (QStringList{"Caixa ++", "Caixa ++", "Caixa ++", "Caixa", "Caixa ++"}));
}

void TstLigacao::valorDepoisDeTexto_data()
{
    QTest::addColumn<int>("pagina");     // CONVERSOR_PAGINA_CODIGO; 0: none
    QTest::addColumn<bool>("umAUm");     // set by liga() and ligaNulo() rather than executa()
    QTest::addColumn<QVariant>("valor"); // bound before and after the text; invalid: Null
    QTest::newRow("Null, página 1252") << 1252 << false << QVariant();
    QTest::newRow("Null, página 1252, um a um") << 1252 << true << QVariant();
    QTest::newRow("Null, um a um") << 0 << true << QVariant();
    QTest::newRow("Null") << 0 << false << QVariant();
    QTest::newRow("inteiro, página 1252") << 1252 << false << QVariant(7);
    QTest::newRow("data, página 1252") << 1252 << false << QVariant(QDate(2024, 3, 1));
}

// One column of one prepared insert given a value, then a text, then that
// value again (a client's Null fax, a fax, a Null): the third row holds the
// value, never the text before it, whether or not text goes through a code page.
void TstLigacao::valorDepoisDeTexto()
{
    QFETCH(int, pagina);
    QFETCH(bool, umAUm);
    QFETCH(QVariant, valor);
    ServidorTeste s;
    Ligacao lig;
    if (pagina)
        qputenv("CONVERSOR_PAGINA_CODIGO", QByteArray::number(pagina));
    abre(lig, s);
    qunsetenv("CONVERSOR_PAGINA_CODIGO");
    QCOMPARE(lig.paginaCodigo(), pagina);
    lig.executa(QStringLiteral("CREATE TABLE V (T varchar(30))"));
    Consulta c(lig, QStringLiteral("INSERT INTO V (T) VALUES (?)"), false);
    const QString texto = QStringLiteral("Açores");
    for (int n = 0; n < 3; ++n) {
        if (!umAUm) {
            c.executa({n == 1 ? QVariant(texto) : valor});
            continue;
        }
        if (n == 1)
            c.liga(0, QStringView(texto));
        else
            c.ligaNulo(0);
        c.executaLigados();
    }
    Consulta l(lig, QStringLiteral("SELECT T FROM V ORDER BY rowid"));
    l.executa();
    for (int n = 0; n < 3; ++n) {
        QVERIFY(l.proxima());
        const QVariant lido = l.valor(0);
        if (n == 1) {
            QCOMPARE(lido.toString(), texto);
        } else if (!valor.isValid()) {
            QVERIFY2(lido.isNull(), qPrintable(QStringLiteral("linha %1: %2").arg(n).arg(lido.toString())));
        } else {
            QVERIFY2(!lido.isNull(), qPrintable(QStringLiteral("linha %1").arg(n)));
            QCOMPARE(lido.toString(), valor.typeId() == QMetaType::QDate ? valor.toDate().toString(Qt::ISODate) : valor.toString());
        }
    }
    QVERIFY(!l.proxima());
}

// A statement executed again before its last read was read to the end runs
// with its new values, and keeps them.
void TstLigacao::valoresNovosComLeituraAberta()
{
    ServidorTeste s;
    Ligacao lig;
    abre(lig, s);
    Consulta c(lig, QStringLiteral("SELECT ? UNION ALL SELECT 0"));
    for (const QVariant& v : {QVariant(1), QVariant(2), QVariant(2), QVariant(QStringLiteral("AAAA")),
                              QVariant(QStringLiteral("BB")), QVariant(QStringLiteral("BB"))}) {
        c.executa({v});
        QVERIFY(c.proxima());
        QCOMPARE(c.valor(0).toString(), v.toString()); // the second row left unread
    }
    c.termina();
    c.executa({QStringLiteral("BB")});
    QVERIFY(c.proxima());
    QCOMPARE(c.valor(0).toString(), QStringLiteral("BB"));
    c.termina();
}

// Text compares as the server's case-insensitive collation compares it:
// case and trailing blanks aside, accented letters by their own case.
void TstLigacao::comparacaoComoNoServidor_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("ordem");
    QTest::newRow("iguais") << "C0001" << "C0001" << 0;
    QTest::newRow("maiusculas") << "abc" << "ABC" << 0;
    QTest::newRow("brancos no fim") << "abc  " << "ABC" << 0;
    QTest::newRow("brancos no inicio contam") << " abc" << "abc" << -1;
    QTest::newRow("vazio e brancos") << "" << "   " << 0;
    QTest::newRow("menor") << "abc" << "abd" << -1;
    QTest::newRow("letra depois do sublinhado") << "a_" << "aB" << -1;
    QTest::newRow("prefixo") << "ab" << "ABC" << -1;
    QTest::newRow("maior") << "Z" << "a" << 1;
    QTest::newRow("acentos por caixa") << "João" << "JOÃO" << 0;
    QTest::newRow("acento depois de igual") << "ÉA" << "éb" << -1;
    QTest::newRow("acento contra letra") << "aé" << "ab" << 1;
    QTest::newRow("letra contra acento") << "Joa" << "Joã" << -1;
    QTest::newRow("acento e prefixo") << "Ção" << "çãoX" << -1;
}

void TstLigacao::comparacaoComoNoServidor()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, ordem);
    ServidorTeste s;
    Ligacao lig;
    abre(lig, s);
    const QString sql = QStringLiteral("SELECT CASE WHEN ? < ? COLLATE SQLSRV THEN -1 WHEN ? = ? COLLATE SQLSRV THEN 0 "
                                       "ELSE 1 END");
    QCOMPARE(lig.valor(sql, {a, b, a, b}).toInt(), ordem);
    QCOMPARE(lig.valor(sql, {b, a, b, a}).toInt(), -ordem);
}

// A statement kept past its connection's end cannot run, and never touches
// what the connection left behind.
void TstLigacao::instrucaoDepoisDeFechar()
{
    ServidorTeste s;
    Ligacao lig;
    abre(lig, s);
    poePostais(lig, 2);
    Consulta c(lig, QStringLiteral("SELECT Codigo FROM TabPostal"));
    Consulta& guardada = lig.prepara(QStringLiteral("SELECT COUNT(*) FROM TabPostal"));
    c.executa();
    QVERIFY(c.proxima());
    lig.fecha();
    QVERIFY(!c.proxima());
    QVERIFY(!c.valor(0).isValid());
    QVERIFY_THROWS_EXCEPTION(ErroBD, c.executa());
    Q_UNUSED(guardada);
    abre(lig, s);
    QCOMPARE(lig.valor(QStringLiteral("SELECT COUNT(*) FROM TabPostal")).toInt(), 2);
}

void TstLigacao::quantiaDecimal_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("esperado"); // empty: not an amount
    QTest::newRow("inteiro") << "12" << "12";
    QTest::newRow("brancos") << "  -7.5 " << "-7.5";
    QTest::newRow("mais") << "+0.25" << "0.25";
    QTest::newRow("ponto inicial") << ".5" << "0.5";
    QTest::newRow("dezoito digitos") << "1234567890123.4567" << "1234567890123.4567";
    QTest::newRow("maximo") << "922337203685477.5807" << "922337203685477.5807";
    QTest::newRow("acima do maximo") << "922337203685477.5808" << "";
    QTest::newRow("metade para par") << "0.00005" << "0";
    QTest::newRow("metade para par acima") << "0.00015" << "0.0002";
    QTest::newRow("mais que metade") << "0.000050001" << "0.0001";
    QTest::newRow("negativo arredondado") << "-2.00015" << "-2.0002";
    QTest::newRow("letras") << "12a" << "";
    QTest::newRow("expoente") << "1E3" << "";
    QTest::newRow("vazio") << "  " << "";
    QTest::newRow("so sinal") << "-" << "";
    QTest::newRow("dois pontos") << "1.2.3" << "";
}

void TstLigacao::quantiaDecimal()
{
    QFETCH(QString, texto);
    QFETCH(QString, esperado);
    const std::optional<Quantia> q = Quantia::deDecimal(texto);
    QCOMPARE(q ? q->texto() : QString(), esperado);
    const QByteArray latin = texto.toLatin1();
    const std::optional<Quantia> l = Quantia::deDecimal(QLatin1String(latin.constData(), latin.size()));
    QCOMPARE(l ? l->texto() : QString(), esperado);
}

// An amount travels as itself and still reads as a number where one is asked.
void TstLigacao::quantiaComoVariant()
{
    const QVariant v = Quantia::deDecimal(u"1234567890123.4567")->variant();
    QCOMPARE(v.metaType(), QMetaType::fromType<Quantia>());
    QCOMPARE(Quantia::deVariant(v).texto(), QStringLiteral("1234567890123.4567"));
    QCOMPARE(v.toString(), QStringLiteral("1234567890123.4567"));
    QCOMPARE(Quantia::deTexto(QStringLiteral("-2.5")).variant().toDouble(), -2.5);
    QCOMPARE(Quantia(7).variant().toInt(), 7);
    QCOMPARE(Quantia::deVariant(QVariant(12.5)).texto(), QStringLiteral("12.5"));
}

void TstLigacao::destinosDosParametros_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("destinos");
    QTest::newRow("insert") << "INSERT INTO [VQCL01] ([CONVERTIDO],[NOME]) VALUES (?,?)"
                            << QStringList{"VQCL01.CONVERTIDO", "VQCL01.NOME"};
    QTest::newRow("insert com constantes") << "INSERT INTO TabPostal (Codigo,Descricao,Rua,DataSys) VALUES (?,?,'',COALESCE(?, GETDATE()))"
                                           << QStringList{"TabPostal.Codigo", "TabPostal.Descricao", "TabPostal.DataSys"};
    QTest::newRow("insert devolvendo") << "SET NOCOUNT ON; INSERT INTO [Mov] ([A],[B]) VALUES (?,?); SELECT 1"
                                       << QStringList{"Mov.A", "Mov.B"};
    QTest::newRow("update") << "UPDATE \"VqTb10\" SET Equivalencia=? WHERE NumRegisto = ?"
                            << QStringList{"VqTb10.Equivalencia", "VqTb10.NumRegisto"};
    QTest::newRow("select") << "SELECT TOP 1 Codigo FROM dbo.Clientes WHERE Codigo LIKE ? AND ?=1"
                            << QStringList{"Clientes.Codigo", "Clientes.?"};
    QTest::newRow("aspas com interrogacao") << "INSERT INTO T (A, B) VALUES ('?', ?)" << QStringList{"T.B"};
}

void TstLigacao::destinosDosParametros()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, destinos);
    QStringList r;
    for (const auto& [tabela, campo] : destinosParametros(sql))
        r << tabela + u'.' + campo;
    QCOMPARE(r, destinos);
}

void TstLigacao::textoTentadoDeNovo_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("deNovo");
    QTest::newRow("uma escrita") << "UPDATE TabPostal SET Rua=? WHERE Codigo=?" << true;
    QTest::newRow("uma leitura") << "SELECT Rua FROM TabPostal WHERE Codigo=?" << true;
    QTest::newRow("escrita que devolve a identidade")
        << "SET NOCOUNT ON; INSERT INTO [Mov] ([A]) VALUES (?); SELECT CAST(SCOPE_IDENTITY() AS bigint) AS [N]" << true;
    QTest::newRow("palavra dentro de um texto") << "INSERT INTO T (A) VALUES ('DELETE')" << true;
    QTest::newRow("duas escritas") << "DELETE FROM A WHERE X=?; INSERT INTO B (X) VALUES (?)" << false;
}

// A statement the server cancelled on a lock is sent again whole only when
// no other statement of its text changed anything that would then be done
// twice.
void TstLigacao::textoTentadoDeNovo()
{
    QFETCH(QString, sql);
    QFETCH(bool, deNovo);
    QCOMPARE(umaSoAlteracao(sql), deNovo);
}

void TstLigacao::erroDosDiagnosticos_data()
{
    // Records "state number text", in the order the driver manager lists them.
    QTest::addColumn<QStringList>("registos");
    QTest::addColumn<int>("numero");
    QTest::addColumn<QString>("estado");
    const QString contexto = QStringLiteral("01000 5701 Changed database context to 'Destino'.");
    const QString chave = QStringLiteral("23000 2627 Violation of PRIMARY KEY constraint 'PK_TabPostal'.");
    QTest::newRow("erro") << QStringList{chave} << 2627 << "23000";
    QTest::newRow("erro depois de uma mensagem") << QStringList{contexto, chave} << 2627 << "23000";
    QTest::newRow("mensagem depois do erro") << QStringList{chave, contexto} << 2627 << "23000";
    QTest::newRow("tempo esgotado depois de uma mensagem")
        << QStringList{contexto, QStringLiteral("HYT00 0 Timeout expired")} << -2147217871 << "HYT00";
    QTest::newRow("texto cortado depois de uma mensagem")
        << QStringList{contexto, QStringLiteral("01004 0 String data, right truncated")} << -1 << "01004";
    QTest::newRow("só mensagens") << QStringList{contexto, QStringLiteral("01000 0 Aviso")} << 5701 << "01000";
}

// A failed call's diagnostics as the error the operator sees: the number and
// state of the record that tells of the failure, whatever messages the
// server sent before it, and every text.
void TstLigacao::erroDosDiagnosticos()
{
    QFETCH(QStringList, registos);
    QFETCH(int, numero);
    QFETCH(QString, estado);
    std::vector<odbc::Diagnostico> d;
    for (const QString& r : std::as_const(registos)) {
        const QStringList partes = r.split(u' ');
        d.push_back({partes.at(0).toLatin1(), partes.at(1).toInt(), partes.mid(2).join(u' ')});
    }
    const ErroBD e = odbc::erro(d, QStringLiteral("A instrução falhou."));
    QCOMPARE(e.numero(), numero);
    QCOMPARE(e.estado(), estado);
    for (const odbc::Diagnostico& x : d)
        QVERIFY2(e.descricao().contains(x.texto), qPrintable(e.descricao()));
}

// A connection a step opens for the window: one statement over many rows
// lets the window take its turns while it runs.
void TstLigacao::instrucaoLongaCede()
{
    ServidorTeste s;
    teste::Operador op;
    Ligacao lig;
    QVERIFY(AbreLigacao(op, lig, s.servidor(), s.baseDestino(), QStringLiteral("sa"), {}, 120, 60, false));
    QCOMPARE(lig.valor(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<200000) "
                                      "SELECT MAX(i) FROM n"))
                 .toLongLong(),
             200000);
    QVERIFY2(op.cedencias > 10, qPrintable(QString::number(op.cedencias)));
}

// A statement that waits in the engine (for the disk in a commit or an index
// build; for a lock here) lets the window take its turns: the connection
// holding the lock lets it go at the window's first turn, and the index is
// built.
void TstLigacao::esperaCede()
{
    ServidorTeste s;
    teste::Operador op;
    Ligacao lig, outra;
    QVERIFY(AbreLigacao(op, lig, s.servidor(), s.baseDestino(), QStringLiteral("sa"), {}, 120, 60, false));
    abre(outra, s);
    outra.iniciaTransacao();
    outra.executa(QStringLiteral("INSERT INTO TabPostal (Codigo) VALUES ('1')"));
    op.aoCeder = [&] {
        if (outra.emTransacao())
            outra.confirma();
    };
    lig.executaDirecto(QStringLiteral("CREATE INDEX Postal_Descricao ON TabPostal (Descricao)"));
    QVERIFY(op.cedencias > 0);
    QVERIFY(!outra.emTransacao());
    QCOMPARE(lig.valor(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name='Postal_Descricao'")).toInt(), 1);
    QCOMPARE(codigos(lig), QStringList{QStringLiteral("1")});
}

void TstLigacao::segundaEsperaPorBloqueio_data()
{
    QTest::addColumn<bool>("servidor"); // SQL Server (the stand-in); else the embedded engine
    QTest::newRow("motor embutido") << false;
    QTest::newRow("Servidor SQL") << true;
}

// Two waits for a lock on one connection, the second beginning after the
// first would have run out: each is timed from its own start, so the second
// waits its whole total too, and its statement goes through once the lock
// is let go.
void TstLigacao::segundaEsperaPorBloqueio()
{
    QFETCH(bool, servidor);
    qputenv("CONVERSOR_ESPERA_BLOQUEIO", "1000");
    ServidorTeste base;
    // The stand-in holds each statement's row for its first two tries.
    auto presa = [](const char* valor) {
        return QJsonObject{{QStringLiteral("contem"), QStringLiteral("INSERT INTO TabPostal")},
                           {QStringLiteral("quando"), QString::fromLatin1(valor)},
                           {QStringLiteral("bloqueia"), 2}};
    };
    std::optional<teste::ServidorTds> s;
    if (servidor) {
        s.emplace(QJsonArray{presa("L0"), presa("L1")});
        EXIGE_SERVIDOR_TDS(*s);
    }
    teste::Operador op;
    Ligacao lig, outra;
    QVERIFY(AbreLigacao(op, lig, servidor ? s->servidor() : base.servidor(),
                        servidor ? QStringLiteral("Destino") : base.baseDestino(), QStringLiteral("sa"),
                        QStringLiteral("x"), 120, 60, false));
    qunsetenv("CONVERSOR_ESPERA_BLOQUEIO");
    if (!servidor)
        abre(outra, base);
    for (int vez = 0; vez < 2; ++vez) {
        // On the embedded engine another connection holds the write lock
        // until the wait has lasted a while.
        QElapsedTimer espera;
        espera.start();
        if (!servidor) {
            outra.iniciaTransacao();
            outra.executa(QStringLiteral("INSERT INTO TabPostal (Codigo) VALUES (?)"), {QStringLiteral("O%1").arg(vez)});
            op.aoCeder = [&] {
                if (outra.emTransacao() && espera.elapsed() >= 300)
                    outra.confirma();
            };
        }
        const int antes = op.cedencias;
        try {
            lig.executa(QStringLiteral("INSERT INTO TabPostal (Codigo) VALUES (?)"), {QStringLiteral("L%1").arg(vez)});
        } catch (const ErroBD& e) {
            QFAIL(qPrintable(QStringLiteral("wait %1 gave up: %2").arg(vez + 1).arg(e.descricao())));
        }
        QVERIFY(op.cedencias > antes);
        op.aoCeder = nullptr;
        if (vez == 0)
            QThread::msleep(1200);
    }
    if (!servidor) {
        QCOMPARE(codigos(lig), (QStringList{"L0", "L1", "O0", "O1"}));
    } else {
        // Each statement tried three times: twice refused, then through.
        QCOMPARE(s->eventos(QStringLiteral("bloqueio")).size(), 4);
        qsizetype tentativas = 0;
        for (const QJsonObject& e : s->eventos(QStringLiteral("rpc")))
            tentativas += e.value(QStringLiteral("sql")).toString().startsWith(QLatin1String("INSERT INTO TabPostal"));
        QCOMPARE(tentativas, 6);
    }
}

// Another program takes the target's write lock right after a batch of
// documents commits, before the next batch begins, and lets it go only once
// that batch has waited for it a while. Each document reads the target before
// it writes (is it there already?): the next batch must take the lock as it
// begins, waiting for it as a statement does, and then go on to its end. A
// transaction that only took the lock at its first write would meet it after
// reading, where the engine refuses at once, without waiting.
void TstLigacao::bloqueioEntreLotes()
{
    qputenv("CONVERSOR_ESPERA_BLOQUEIO", "20000");
    teste::EmpresaTeste e;
    Ligacao outra;
    abre(outra, e.servidor);
    qunsetenv("CONVERSOR_ESPERA_BLOQUEIO");
    QList<QVariantList> codigos;
    for (int i = 1; i <= 6; ++i)
        codigos << QVariantList{QStringLiteral("C%1").arg(i)};
    teste::criaTabelaPassagem(e.passagem, QStringLiteral("VqTb01"), QStringLiteral("Codi C4"), codigos);
    teste::Operador op;
    e.destino.cedeA(op);

    // The other program: it takes the lock when the engine tells of the
    // commit that holds the first batch of two documents (the engine has let
    // the committing connection's lock go by then).
    struct Outro {
        sqlite3* lig = nullptr;
        std::atomic<bool> preso{false};
    } outro;
    outro.lig = outra.handleSqlite();
    sqlite3_wal_hook(
        e.destino.handleSqlite(),
        [](void* p, sqlite3*, const char*, int) {
            auto* o = static_cast<Outro*>(p);
            if (o->preso)
                return SQLITE_OK;
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(o->lig, "SELECT COUNT(*) FROM TabPostal", -1, &st, nullptr);
            const int n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
            sqlite3_finalize(st);
            if (n == 2 && sqlite3_exec(o->lig, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK)
                o->preso = true;
            return SQLITE_OK;
        },
        &outro);
    // The batch's connection out of any transaction while the lock is held:
    // the next batch is waiting to begin.
    int esperas = 0;
    bool largado = false;
    op.aoCeder = [&] {
        if (!outro.preso || largado || e.destino.emTransacao())
            return;
        if (++esperas == 5) {
            sqlite3_exec(outro.lig, "ROLLBACK", nullptr, nullptr, nullptr);
            largado = true;
        }
    };

    std::optional<ErroBD> erro;
    try {
        LoteConversao lote(e.destino, e.passagem, {}, 2);
        for (const QVariantList& c : std::as_const(codigos)) {
            const QString antes = e.destino.valor(QStringLiteral("SELECT COUNT(*) FROM TabPostal")).toString();
            e.destino.executa(QStringLiteral("INSERT INTO TabPostal (Codigo, Descricao) VALUES (?, ?)"),
                              {c.at(0), antes});
            e.passagem.executa(QStringLiteral("UPDATE VqTb01 SET CONVERTIDO='S' WHERE Codi=?"), {c.at(0)});
            lote.linha();
        }
        lote.termina();
    } catch (const ErroBD& x) {
        erro = x;
    }
    sqlite3_wal_hook(e.destino.handleSqlite(), nullptr, nullptr);
    if (outro.preso && !largado)
        sqlite3_exec(outro.lig, "ROLLBACK", nullptr, nullptr, nullptr);
    QVERIFY2(!erro, qPrintable(erro ? textoErro(*erro) : QString()));
    QVERIFY(outro.preso);
    QVERIFY(largado);
    QCOMPARE(teste::linhas(outra, QStringLiteral("SELECT Codigo || '=' || Descricao FROM TabPostal ORDER BY Codigo")),
             (QStringList{"C1=0", "C2=1", "C3=2", "C4=3", "C5=4", "C6=5"}));
    QCOMPARE(e.passagem.valor(QStringLiteral("SELECT COUNT(*) FROM VqTb01 WHERE CONVERTIDO='S'")).toInt(), 6);
}

void TstLigacao::existenciaSemResposta_data()
{
    QTest::addColumn<bool>("servidor"); // a held table on SQL Server (the stand-in); else a closed connection
    QTest::newRow("ligação fechada") << false;
    QTest::newRow("tabela presa no Servidor SQL") << true;
}

// Whether a table exists is asked of a connection that cannot answer: the
// failure reaches the caller, never a "no" that would have a press skip what
// the table holds.
void TstLigacao::existenciaSemResposta()
{
    QFETCH(bool, servidor);
    qputenv("CONVERSOR_ESPERA_BLOQUEIO", "300");
    ServidorTeste base;
    std::optional<teste::ServidorTds> s;
    if (servidor) {
        s.emplace(QJsonArray{QJsonObject{{QStringLiteral("contem"), QStringLiteral("FROM [VqPr03] WHERE 1=0")},
                                         {QStringLiteral("bloqueia"), 1000}}});
        EXIGE_SERVIDOR_TDS(*s);
    }
    teste::Operador op;
    Ligacao lig;
    QVERIFY(AbreLigacao(op, lig, servidor ? s->servidor() : base.servidor(),
                        servidor ? QStringLiteral("Destino") : base.baseDestino(), QStringLiteral("sa"),
                        QStringLiteral("x"), 120, 60, false));
    qunsetenv("CONVERSOR_ESPERA_BLOQUEIO");
    if (!servidor)
        lig.fecha();
    bool falhou = false;
    try {
        existeTabela(lig, QStringLiteral("VqPr03"));
    } catch (const ErroBD& e) {
        falhou = falhaDaLigacao(e);
    }
    QVERIFY(falhou);
}

QTEST_GUILESS_MAIN(TstLigacao)
#include "tst_ligacao.moc"
