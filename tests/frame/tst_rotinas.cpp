/*
 * Checks the conversion routines against tables of worked cases, going through their public
 * results as text wherever a quantity is involved. Qt Test fills a table from each function ending
 * in _data, then runs the function of the same name once per row, where QFETCH reads the columns
 * back by name and type. A column's name and type must therefore match in both functions.
 * Quantities start as decimal text and are compared as text, which keeps binary fractions and
 * fuzzy comparison out of the expected values. The GUID check has no table and generates its own
 * samples.
 */
#include "frame/iva.h"
#include "frame/main.h"
#include "frame/quantia.h"
#include <QUuid>
#include <QtTest>

using namespace conv;

Q_DECLARE_METATYPE(conv::Quantia)

namespace {
Quantia q(const char* t)
{
    return Quantia::deTexto(QString::fromLatin1(t));
}
} // namespace

// Qt Test finds the tests through the meta-object, so each one must stay a private slot and its
// table must keep the same name plus _data.
class TstRotinas : public QObject {
    Q_OBJECT
private slots:
    void quantia_data();
    void quantia();
    void valorNumerico_data();
    void valorNumerico();
    void preencheTexto_data();
    void preencheTexto();
    void substituiCaracter_data();
    void substituiCaracter();
    void arredonda_data();
    void arredonda();
    void calculaDescontos_data();
    void calculaDescontos();
    void taxaIvaDocumento_data();
    void taxaIvaDocumento();
    void guid();
};

void TstRotinas::quantia_data()
{
    QTest::addColumn<double>("valor");
    QTest::addColumn<QString>("texto");
    QTest::newRow("inteiro") << 23.0 << "23";
    QTest::newRow("decimal") << 6.5 << "6.5";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("negativo pequeno") << -0.0001 << "-0.0001";
    // Four decimals are kept and a tie goes to the even last digit: 2.00005 lies between 2.0000
    // and 2.0001 and gives 2, while 2.00015 lies between 2.0001 and 2.0002 and gives 2.0002. The
    // tie is judged on the decimal reading of the double, since neither value is exact in binary.
    QTest::newRow("meio para par abaixo") << 2.00005 << "2";
    QTest::newRow("meio para par acima") << 2.00015 << "2.0002";
    QTest::newRow("meio negativo") << -2.00015 << "-2.0002";
    QTest::newRow("binario inexacto") << 0.1 + 0.2 << "0.3";
    QTest::newRow("grande") << 123456789.1234 << "123456789.1234";
    // The product is 4.17125, a tie at the fifth decimal, so the even 4.1712 wins over 4.1713.
    QTest::newRow("desconto de cinco casas") << 12.5 / 100.0 * 33.37 << "4.1712";
    QTest::newRow("minimo") << 1e-300 << "0";
    // The double nearest to 123456789012.34565 reads 123456789012.34566.
    QTest::newRow("grande de cinco casas") << 123456789012.34565 << "123456789012.3457";
    QTest::newRow("alem de 2^38") << 274877906944.5 << "274877906944.5";
    // Doubles of this size are 2^-14 apart, about 0.000061, so the literal is stored as roughly
    // 274877906944.00006. That is past the tie and rounds up; a true tie would have gone to the
    // even digit 0.
    QTest::newRow("alem de 2^38, cinco casas") << 274877906944.00005 << "274877906944.0001";
}

void TstRotinas::quantia()
{
    QFETCH(double, valor);
    QFETCH(QString, texto);
    QCOMPARE(Quantia::deDouble(valor).texto(), texto);
    // The expected text must also survive being parsed and printed again, which pins the printed
    // form: no trailing zeros and no exponent.
    QCOMPARE(Quantia::deTexto(texto).texto(), texto);
}

void TstRotinas::valorNumerico_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<double>("valor");
    QTest::newRow("numero") << "00000123" << 123.0;
    // Blanks are skipped even between digits, whereas the other unexpected characters in these
    // rows end the reading and leave what was gathered so far. A text that starts with a letter,
    // or is empty, gives 0.
    QTest::newRow("brancos ignorados") << " 1 2 . 5 " << 12.5;
    QTest::newRow("percentagem") << "12%" << 12.0;
    QTest::newRow("negativo") << "-7.25" << -7.25;
    QTest::newRow("letra primeiro") << "A12" << 0.0;
    QTest::newRow("vazio") << "" << 0.0;
    QTest::newRow("segundo ponto para") << "1.2.3" << 1.2;
    QTest::newRow("virgula para") << "12,5" << 12.0;
}

void TstRotinas::valorNumerico()
{
    QFETCH(QString, texto);
    QFETCH(double, valor);
    // QCOMPARE on doubles allows a tiny relative difference, but against an expected 0.0 it
    // accepts nothing except zero.
    QCOMPARE(ValorNumerico(texto), valor);
}

void TstRotinas::preencheTexto_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("largura");
    QTest::addColumn<QString>("caracter");
    QTest::addColumn<bool>("esquerda");
    QTest::addColumn<QString>("resultado");
    QTest::newRow("esquerda") << "AB7" << 5 << "0" << true << "00AB7";
    QTest::newRow("direita") << "AB7" << 5 << "0" << false << "AB700";
    // Outer blanks are dropped before the width is measured, so " AB7 " counts as three characters
    // and takes two zeros to reach five. A width already reached, zero or negative adds nothing
    // and cuts nothing, yet the blanks still go.
    QTest::newRow("brancos a volta") << " AB7 " << 5 << "0" << true << "00AB7";
    QTest::newRow("mais longo nao corta") << "ABCDEFG" << 5 << "0" << true << "ABCDEFG";
    QTest::newRow("ja da largura") << "  ABCDE" << 5 << "0" << true << "ABCDE";
    QTest::newRow("vazio") << "" << 8 << "0" << true << "00000000";
    QTest::newRow("largura zero") << " X " << 0 << "0" << true << "X";
    QTest::newRow("largura negativa") << " X " << -3 << "0" << true << "X";
    // An empty fill character falls back to "0".
    QTest::newRow("caracter vazio") << "7" << 3 << "" << true << "007";
    QTest::newRow("outro caracter") << "7" << 3 << "*" << true << "**7";
}

void TstRotinas::preencheTexto()
{
    QFETCH(QString, texto);
    QFETCH(int, largura);
    QFETCH(QString, caracter);
    QFETCH(bool, esquerda);
    QFETCH(QString, resultado);
    const int antes = largura;
    QCOMPARE(PreencheTexto(texto, largura, caracter, esquerda), resultado);
    // The caller's width must come back unchanged, which would matter if the routine took it by
    // reference and counted it down.
    QCOMPARE(largura, antes);
}

void TstRotinas::substituiCaracter_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("caracter");
    QTest::addColumn<QString>("novo");
    QTest::addColumn<QString>("resultado");
    // Qt decodes these literals as UTF-8, so the source must stay saved in that encoding for the
    // accented rows to hold.
    QTest::newRow("apostrofo") << "D'Ávila" << "'" << "´" << "D´Ávila";
    // Text made up of blanks alone collapses to empty, while blanks around or between other
    // characters are kept, as the next row shows.
    QTest::newRow("so brancos") << "  " << "'" << "´" << "";
    QTest::newRow("sem o caracter") << " a  b " << "'" << "´" << " a  b ";
    QTest::newRow("novo vazio apaga") << "a'b'c" << "'" << "" << "abc";
    // The search text has to be a single character to match; a longer one leaves the text
    // untouched, even where it occurs.
    QTest::newRow("dois caracteres nunca") << "a''b" << "''" << "x" << "a''b";
    QTest::newRow("varios") << "''" << "'" << "´´" << "´´´´";
}

void TstRotinas::substituiCaracter()
{
    QFETCH(QString, texto);
    QFETCH(QString, caracter);
    QFETCH(QString, novo);
    QFETCH(QString, resultado);
    QCOMPARE(SubstituiCaracter(texto, caracter, novo), resultado);
}

void TstRotinas::arredonda_data()
{
    QTest::addColumn<QString>("valor");
    QTest::addColumn<int>("casas");
    QTest::addColumn<QString>("resultado");
    QTest::newRow("meio afasta de zero") << "2.345" << 2 << "2.35";
    QTest::newRow("meio negativo") << "-2.345" << 2 << "-2.35";
    // Going through text keeps this an exact tie. As a double, 1.005 is slightly below the half
    // and would round to 1.00.
    QTest::newRow("1.005") << "1.005" << 2 << "1.01";
    // Rounding happens in one step from the full value. Going through three decimals first would
    // turn 2.3445 into 2.345 and then 2.35.
    QTest::newRow("2.3445 a 2") << "2.3445" << 2 << "2.34";
    QTest::newRow("2.3445 a 3") << "2.3445" << 3 << "2.345";
    QTest::newRow("menos casas fica") << "2.3" << 2 << "2.3";
    QTest::newRow("inteiro fica") << "7" << 0 << "7";
    QTest::newRow("4 casas nunca muda") << "2.3445" << 4 << "2.3445";
    QTest::newRow("5 casas nunca muda") << "-2.3445" << 5 << "-2.3445";
    QTest::newRow("2.5 a 0") << "2.5" << 0 << "3";
    QTest::newRow("3.5 a 0") << "3.5" << 0 << "4";
    // With zero places a tie goes up towards positive infinity, so -2.5 gives -2 and 2.5 gives 3.
    // With one or more places a tie moves away from zero, as in -2.345 to -2.35.
    QTest::newRow("-2.5 a 0") << "-2.5" << 0 << "-2";
    QTest::newRow("-3.5 a 0") << "-3.5" << 0 << "-3";
    QTest::newRow("-2.7 a 0") << "-2.7" << 0 << "-3";
    QTest::newRow("2.55 a 0") << "2.55" << 0 << "3";
    QTest::newRow("2.45 a 0") << "2.45" << 0 << "2";
    QTest::newRow("abaixo do meio") << "2.344" << 2 << "2.34";
    QTest::newRow("negativo abaixo") << "-2.3449" << 2 << "-2.34";
    QTest::newRow("a uma casa") << "0.05" << 1 << "0.1";
    QTest::newRow("negativo a uma casa") << "-0.05" << 1 << "-0.1";
}

void TstRotinas::arredonda()
{
    QFETCH(QString, valor);
    QFETCH(int, casas);
    QFETCH(QString, resultado);
    QCOMPARE(Arredonda(Quantia::deTexto(valor), casas, 1).texto(), resultado);
}

void TstRotinas::calculaDescontos_data()
{
    QTest::addColumn<QString>("quantia");
    QTest::addColumn<QString>("d1");
    QTest::addColumn<QString>("d2");
    QTest::addColumn<QString>("d3");
    QTest::addColumn<int>("casas");
    QTest::addColumn<QString>("desconto");
    QTest::addColumn<QString>("quantiaDepois");
    // Each discount applies to what the previous one left: 100 becomes 90, then 85.5, then 83.79,
    // so the discount is 16.21 and not the 17 that adding the rates would give.
    QTest::newRow("cascata") << "100" << "10" << "5" << "2" << 2 << "16.21" << "100";
    QTest::newRow("arredonda total") << "33.33" << "10" << "10" << "0" << 2 << "6.33" << "33.33";
    // The quantity is rounded before the discount is taken: 10.005 becomes 10.01, half of it is
    // 5.005, and that rounds to 5.01. Starting from the unrounded quantity would give 5.0025 and
    // so 5.
    QTest::newRow("arredonda quantia") << "10.005" << "50" << "0" << "0" << 2 << "5.01" << "10.01";
    QTest::newRow("sem descontos") << "10.005" << "0" << "0" << "0" << 2 << "0" << "10.01";
    QTest::newRow("100 primeiro") << "80" << "100" << "50" << "50" << 2 << "80" << "80";
}

void TstRotinas::calculaDescontos()
{
    QFETCH(QString, quantia);
    QFETCH(QString, d1);
    QFETCH(QString, d2);
    QFETCH(QString, d3);
    QFETCH(int, casas);
    QFETCH(QString, desconto);
    QFETCH(QString, quantiaDepois);
    Quantia qt = Quantia::deTexto(quantia);
    // The first argument is both input and output: the call leaves the rounded quantity in it, so
    // it needs a named variable and is checked after the call.
    const Quantia r = CalculaDescontos(qt, Quantia::deTexto(d1), Quantia::deTexto(d2), Quantia::deTexto(d3), casas);
    QCOMPARE(r.texto(), desconto);
    QCOMPARE(qt.texto(), quantiaDepois);
}

void TstRotinas::taxaIvaDocumento_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("iva");
    QTest::addColumn<QString>("compraVenda");
    QTest::addColumn<QString>("taxa");
    QTest::newRow("23 C") << "100" << "23" << "C" << "23";
    QTest::newRow("23 V") << "100" << "23" << "V" << "23";
    // The rate is the tax as a percentage of the base, rounded to a whole number and then possibly
    // replaced according to the purchase or sale letter. Here 5.9 rounds to 6 and "C" turns it
    // into 5, while "V" leaves 6 alone.
    QTest::newRow("6 C passa a 5") << "100" << "5.9" << "C" << "5";
    QTest::newRow("6 V fica") << "100" << "5.9" << "V" << "6";
    QTest::newRow("18 V passa a 15") << "100" << "17.6" << "V" << "15";
    QTest::newRow("18 C fica") << "100" << "17.6" << "C" << "18";
    QTest::newRow("12.5 da 13") << "100" << "12.5" << "V" << "13";
    // A zero base yields rate 0, so no division by it may take place.
    QTest::newRow("base zero") << "0" << "5" << "V" << "0";
    QTest::newRow("2 V") << "100" << "2" << "V" << "4";
    QTest::newRow("2 C") << "100" << "2" << "C" << "2";
    QTest::newRow("3 V") << "100" << "3" << "V" << "4";
    QTest::newRow("5 V") << "100" << "5" << "V" << "4";
    QTest::newRow("5 C") << "100" << "5" << "C" << "5";
    QTest::newRow("10 V") << "100" << "10" << "V" << "12";
    QTest::newRow("10 C") << "100" << "10" << "C" << "10";
    QTest::newRow("11 V") << "100" << "11" << "V" << "12";
    QTest::newRow("11 C") << "100" << "11" << "C" << "12";
    QTest::newRow("16 V") << "100" << "16" << "V" << "15";
    QTest::newRow("16 C") << "100" << "16" << "C" << "16";
    // Rounding comes before the replacement: 2.5 becomes 3, and 3 under "V" becomes 4.
    QTest::newRow("2.5 sobe a 3 e V da 4") << "100" << "2.5" << "V" << "4";
    QTest::newRow("5.5 sobe a 6 e C da 5") << "100" << "5.5" << "C" << "5";
    QTest::newRow("c minusculo nao passa") << "100" << "5.9" << "c" << "6";
    QTest::newRow("ambos negativos") << "-100" << "-23" << "V" << "23";
    // A negative rate matches no replacement, so -18 stays although 18 under "V" becomes 15. When
    // both amounts are negative the signs cancel.
    QTest::newRow("iva negativo") << "100" << "-18" << "V" << "-18";
}

void TstRotinas::taxaIvaDocumento()
{
    QFETCH(QString, base);
    QFETCH(QString, iva);
    QFETCH(QString, compraVenda);
    QFETCH(QString, taxa);
    QCOMPARE(TaxaIvaDocumento(Quantia::deTexto(base), Quantia::deTexto(iva), compraVenda).texto(), taxa);
}

void TstRotinas::guid()
{
    static const QRegularExpression forma(
        QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
    const QString a = GeraGUID();
    const QString b = GeraGUID();
    QVERIFY2(forma.match(a).hasMatch(), qPrintable(a));
    // 32 hexadecimal digits, four hyphens and two braces make 38. The length also excludes a
    // trailing line break, which the $ in the pattern would let through.
    QCOMPARE(a.size(), 38);
    QVERIFY(a != b);
    // Each is a random (version 4) identifier that reads back as itself.
    for (int i = 0; i < 200; ++i) {
        const QString g = GeraGUID();
        const QUuid u(g);
        // QUuid prints lower-case digits, hence the conversion to upper case before comparing.
        // Text it could not parse would become a null identifier and fail here.
        QCOMPARE(u.toString(QUuid::WithBraces).toUpper(), g);
        QCOMPARE(u.version(), QUuid::Random);
        QCOMPARE(u.variant(), QUuid::DCE);
    }
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc file included after it
// is required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TstRotinas)
#include "tst_rotinas.moc"
