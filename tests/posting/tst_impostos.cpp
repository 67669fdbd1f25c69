// The other-tax calculator on SQLite targets: the row of a taxed product line,
// and a document's totals per tax code with the VAT on the taxes split over
// four VAT tables.
#include "basedados.h"
#include "operador.h"
#include "frame/erros.h"
#include "posting/impostos.h"
#include <QtTest>

using namespace conv;
using teste::Operador;

// Writes taxed product lines with CalculaImposto_MovPro and sums them per tax code with
// Calcula_Impostos_MovTerceiro, checking both against a SQLite target. Alvo holds the server, the
// general connection and the calculator; its linha and totaliza wrap the two calls with one fixed
// client and year. Lines go to ImpostosMovProduto and must exist before the totals are asked for,
// since the totals in ImpostosMovTerceiro are built from them. The tests read both tables back as
// text joined by bars. Some insert lines directly, to get Nulls or a second database.
class TstImpostos : public QObject {
    Q_OBJECT
private slots:
    void linhaDeProduto_data();
    void linhaDeProduto();
    void totaisPorCodigo();
    void cincoTabelas();
    void arredondamento_data();
    void arredondamento();
    void guia_data();
    void guia();
    void codigosComBrancos();
    void nulos();
    void maisDeVinteCodigos_data();
    void maisDeVinteCodigos();
    void ligacao();
    void ligacaoGeralFechada();
};

namespace {

// A Null that still carries the type Double, for binding to a query parameter.
const QVariant kNulo = QVariant(QMetaType(QMetaType::Double));

// A target with the calculator on its general connection.
struct Alvo {
    // Members are built in this order and destroyed in reverse, so the server outlives the
    // connection, and op and geral exist before the calculator is given them.
    teste::ServidorTeste servidor;
    Ligacao geral;
    Operador op;
    Impostos impostos{op, geral};

    // The calculator already holds geral at this point and sees it open from here on;
    // ligacaoGeralFechada relies on the same link when it closes the connection.
    Alvo() { geral.abre(servidor.servidor(), servidor.baseDestino(), QStringLiteral("sa"), QString()); }

    // A taxed line of client 0000000001's invoice FT 00000001 of 2025, unless
    // the document is given.
    void linha(const QString& codigo, const QString& tabela, double taxa, double total, const QString& cliFor = "C",
               const QString& tipo = "FT", const QString& numero = "00000001")
    {
        // The unit value is half the total, so the two columns can be told apart: a total of 10 is
        // stored with a ValorUnitario of 5.
        impostos.CalculaImposto_MovPro(ImpostoLinha{cliFor, QStringLiteral("0000000001"), QStringLiteral("P1"),
                                                    QStringLiteral("{ID}"), tipo, numero, QStringLiteral("2025"), codigo,
                                                    Quantia::deDouble(total / 2), Quantia::deDouble(total),
                                                    Quantia::deDouble(taxa), tabela});
    }
    void totaliza(const QString& tipo = "FT", const QString& numero = "00000001", const QString& tipoGuia = {},
                  const QString& numGuia = {}, Ligacao* connLanc = nullptr)
    {
        // The first type and number name the document that receives the totals; the second pair
        // names the delivery note whose lines are read when it is given. With connLanc null the
        // general connection is used.
        impostos.Calcula_Impostos_MovTerceiro(DocumentoImpostos{QStringLiteral("C"), QStringLiteral("0000000001"), tipo,
                                                                numero, QStringLiteral("2025"), tipoGuia, numGuia,
                                                                QStringLiteral("2025")},
                                              connLanc);
    }

    // Static and given its connection, so that ligacao can read the second database too. Doubles
    // pass through Quantia to get a plain decimal text such as 2.3.
    static QList<QStringList> campos(Ligacao& lig, const QString& sql)
    {
        QList<QStringList> r;
        Consulta c(lig, sql);
        c.executa();
        while (c.proxima()) {
            QStringList l;
            for (int i = 0; i < c.registo().count(); ++i)
                l << (c.valor(i).typeId() == QMetaType::Double ? Quantia::deVariant(c.valor(i)).texto()
                                                                : c.valor(i).toString());
            r << l;
        }
        return r;
    }
    static QStringList linhas(Ligacao& lig, const QString& sql)
    {
        QStringList r;
        for (const QStringList& l : campos(lig, sql))
            r << l.join(u'|');
        return r;
    }
    // Each total: document, code, incidence and tax, the four VAT slots
    // (table/rate/base/VAT), and the VAT.
    static QStringList totais(Ligacao& lig)
    {
        // Of the 22 columns selected, 0 to 4 describe the document, 5 to 20 are four slots of four
        // columns, and 21 is the total VAT. Changing the SELECT means changing these indexes.
        // Ordering by NumRegisto lists the totals as they were written.
        QStringList r;
        for (const QStringList& l : campos(lig, QStringLiteral(
                                                     "SELECT Tipo,Numero,CodigoImposto,Incidencia,Imposto,"
                                                     "TabIVA1,TaxaIVA1,IncidIVA1,ValIVA1,TabIVA2,TaxaIVA2,IncidIVA2,ValIVA2,"
                                                     "TabIVA3,TaxaIVA3,IncidIVA3,ValIVA3,TabIVA4,TaxaIVA4,IncidIVA4,ValIVA4,"
                                                     "ValorIVA FROM ImpostosMovTerceiro ORDER BY NumRegisto"))) {
            QStringList t = l.mid(0, 5);
            for (int i = 5; i < 21; i += 4)
                t << l.mid(i, 4).join(u'/');
            t << l.at(21);
            r << t.join(u'|');
        }
        return r;
    }
    QStringList totais() { return totais(geral); }
};

} // namespace

// The second column is the expected Processa and Act_UPC. A client's line is marked S and a
// supplier's N; the code must match exactly, so a lower-case c counts as neither.
void TstImpostos::linhaDeProduto_data()
{
    QTest::addColumn<QString>("cliFor");
    QTest::addColumn<QString>("processa");
    QTest::newRow("cliente") << "C" << "S|N";
    QTest::newRow("fornecedor") << "F" << "N|N";
    // Not a party the calculator knows: both marks keep the table's defaults.
    QTest::newRow("minúscula") << "c" << "|";
    QTest::newRow("vazio") << "" << "|";
}

// Follows one line into its row: a total of 10 at 23% gives an incidence and a tax of 10 each and
// VAT of 2.3, with the three factors at 1.
void TstImpostos::linhaDeProduto()
{
    QFETCH(QString, cliFor);
    QFETCH(QString, processa);
    Alvo a;
    a.linha(QStringLiteral("ECO"), QStringLiteral("03"), 23, 10, cliFor);
    QCOMPARE(Alvo::linhas(a.geral, QStringLiteral(
                                       "SELECT Tipo,Numero,Ano,CliFor,Terceiro,Produto,Identifica,CodigoImposto,"
                                       "ValorUnitario,Factor1,Factor2,Factor3,Incidencia,Imposto,ValorIVA,TaxaIVA,"
                                       "TabIVA,Processa,Act_UPC,Utilizador,DataSys IS NOT NULL FROM ImpostosMovProduto")),
             QStringList{QStringLiteral("FT|00000001|2025|%1|0000000001|P1|{ID}|ECO|5|1|1|1|10|10|2.3|23|03|%2|00|1")
                             .arg(cliFor, processa)});
    // Only the client's line is totalled.
    a.totaliza();
    // The document asked for is a client's, so lines written under F, c or an empty party must
    // give no total.
    QCOMPARE(a.totais().size(), cliFor == QStringLiteral("C") ? 1 : 0);
}

// Code A has two lines in table 02, 10 + 2.5 = 12.5 with VAT of 0.75, and one in table 03, 20 with
// 4.6. That makes an incidence of 32.5 and VAT of 5.35. The three lines meant to be left out have
// large or odd amounts, so one slipping in would show.
void TstImpostos::totaisPorCodigo()
{
    Alvo a;
    a.linha(QStringLiteral("A"), QStringLiteral("02"), 6, 10);
    a.linha(QStringLiteral("A"), QStringLiteral("03"), 23, 20);
    a.linha(QStringLiteral("B"), QStringLiteral("03"), 23, 5);
    a.linha(QStringLiteral("A"), QStringLiteral("02"), 6, 2.5);
    a.linha(QString(), QStringLiteral("03"), 23, 100);               // no tax code: never written
    a.linha(QStringLiteral("A"), QStringLiteral("03"), 23, 1000, "F"); // a supplier's line
    a.linha(QStringLiteral("A"), QStringLiteral("03"), 23, 7, "C", "FT", "00000002"); // another document
    a.totaliza();
    const QStringList esperado{"FT|00000001|A|32.5|32.5|02/6/12.5/0.75|03/23/20/4.6|/0/0/0|/0/0/0|5.35",
                               "FT|00000001|B|5|5|03/23/5/1.15|/0/0/0|/0/0/0|/0/0/0|1.15"};
    QCOMPARE(a.totais(), esperado);
    QCOMPARE(Alvo::linhas(a.geral, QStringLiteral("SELECT Ano,CliFor,Terceiro,Utilizador,DataSys IS NOT NULL "
                                                  "FROM ImpostosMovTerceiro")),
             (QStringList{"2025|C|0000000001|00|1", "2025|C|0000000001|00|1"}));
    QVERIFY(a.op.relatorio.isEmpty());

    // A second call adds nothing and changes nothing, though the lines changed.
    a.linha(QStringLiteral("A"), QStringLiteral("04"), 16, 50);
    // Code A already has a total, so its new line of 50 must not change it; code C has none yet
    // and gets one.
    a.linha(QStringLiteral("C"), QStringLiteral("04"), 16, 50);
    a.totaliza();
    QCOMPARE(a.totais().mid(0, 2), esperado);
    QCOMPARE(a.totais().size(), 3); // the new code only
}

// Only four tables have a slot, yet the incidence of 60 and the VAT of 6 cover all six lines. The
// slots alone add up to 40 and 4, so the totals cannot be recomputed from them.
void TstImpostos::cincoTabelas()
{
    Alvo a;
    for (const char* t : {"01", "02", "03", "04", "05"})
        a.linha(QStringLiteral("A"), QLatin1String(t), 10, 10);
    a.linha(QStringLiteral("A"), QStringLiteral("  "), 10, 10); // no table
    a.totaliza();
    QCOMPARE(a.totais(), QStringList{"FT|00000001|A|60|60|01/10/10/1|02/10/10/1|03/10/10/1|04/10/10/1|6"});
}

void TstImpostos::arredondamento_data()
{
    QTest::addColumn<double>("total");
    QTest::addColumn<QString>("linha");
    QTest::newRow("meio para cima") << 1.235 << "1.235|1.24|0.1235";
    QTest::newRow("meio negativo para longe do zero") << -1.235 << "-1.235|-1.24|-0.1235";
    QTest::newRow("abaixo do meio") << 1.2349 << "1.2349|1.23|0.1235";
}

void TstImpostos::arredondamento()
{
    QFETCH(double, total);
    QFETCH(QString, linha);
    Alvo a;
    a.linha(QStringLiteral("A"), QStringLiteral("01"), 10, total);
    a.totaliza();
    // Only the tax is rounded to the cent; the incidence and the VAT are kept.
    QCOMPARE(Alvo::linhas(a.geral, QStringLiteral("SELECT Incidencia,Imposto,ValorIVA FROM ImpostosMovTerceiro")),
             QStringList{linha});
}

// With a delivery note type the note's line of 8 is totalled; with a blank one the invoice's own
// line of 3 is, even though a note number is still passed.
void TstImpostos::guia_data()
{
    QTest::addColumn<QString>("tipoGuia");
    QTest::addColumn<QString>("incidencia");
    QTest::newRow("linhas da guia") << "GR" << "8";
    QTest::newRow("guia em branco") << "  " << "3";
}

void TstImpostos::guia()
{
    QFETCH(QString, tipoGuia);
    QFETCH(QString, incidencia);
    Alvo a;
    // Both documents have a line under the same code and table, so the incidence alone tells which
    // one was read.
    a.linha(QStringLiteral("A"), QStringLiteral("01"), 10, 8, "C", "GR", "00000005");
    a.linha(QStringLiteral("A"), QStringLiteral("01"), 10, 3, "C", "FT", "00000009");
    a.totaliza(QStringLiteral("FT"), QStringLiteral("00000009"), tipoGuia, QStringLiteral("00000005"));
    // The totals are the document's, whichever lines they came from.
    QCOMPARE(Alvo::linhas(a.geral, QStringLiteral("SELECT Tipo,Numero,Ano,Incidencia FROM ImpostosMovTerceiro")),
             QStringList{QStringLiteral("FT|00000009|2025|") + incidencia});
}

void TstImpostos::codigosComBrancos()
{
    Alvo a;
    // One code written with a leading blank, in another case and with a
    // trailing blank: one total, whatever order the codes sort in.
    a.linha(QStringLiteral(" A"), QStringLiteral("01"), 10, 1);
    // A leading blank sorts before letters, so " B" falls between " A" and "A ". Grouping only
    // neighbouring rows would split code A; the totals must be matched on the trimmed, upper-case
    // code: 1 + 4 + 8 = 13.
    a.linha(QStringLiteral(" B"), QStringLiteral("01"), 10, 2);
    a.linha(QStringLiteral("a"), QStringLiteral("01"), 10, 4);
    a.linha(QStringLiteral("A "), QStringLiteral("01"), 10, 8);
    a.totaliza();
    QCOMPARE(Alvo::linhas(a.geral, QStringLiteral("SELECT CodigoImposto,Incidencia FROM ImpostosMovTerceiro "
                                                  "ORDER BY CodigoImposto")),
             (QStringList{"A|13", "B|2"}));
}

// Null amounts count as zero and a Null code drops the line.
void TstImpostos::nulos()
{
    Alvo a;
    a.linha(QStringLiteral("A"), QStringLiteral("01"), 10, 10);
    // Inserted directly, as linha cannot pass Nulls. Table 02 must still take the second slot,
    // with zero rate, base and VAT, and leave the sums at 10 and 1.
    a.geral.executa(QStringLiteral("INSERT INTO ImpostosMovProduto (Tipo,Numero,Ano,CliFor,CodigoImposto,TabIVA,TaxaIVA,"
                                   "Incidencia,Imposto,ValorIVA,Processa) VALUES ('FT','00000001','2025','C','A','02',"
                                   "?,?,?,?,'S')"),
                    {kNulo, kNulo, kNulo, kNulo});
    // A line without a tax code must give no total of its own and add nothing to code A.
    a.geral.executa(QStringLiteral("INSERT INTO ImpostosMovProduto (Tipo,Numero,Ano,CliFor,CodigoImposto,TabIVA,"
                                   "Processa) VALUES ('FT','00000001','2025','C',?,'01','S')"),
                    {kNulo});
    a.totaliza();
    QCOMPARE(a.totais(), QStringList{"FT|00000001|A|10|10|01/10/10/1|02/0/0/0|/0/0/0|/0/0/0|1"});
}

// The two rows stand on either side of the limit: 20 codes are accepted and 21 refused.
void TstImpostos::maisDeVinteCodigos_data()
{
    QTest::addColumn<int>("codigos");
    QTest::newRow("vinte") << 20;
    QTest::newRow("vinte e um") << 21;
}

// Codes run I01, I02 and so on, zero-padded and distinct, so each line needs a total of its own.
// Above the limit no total may be written, not even for the first 20, and the report names the
// document.
void TstImpostos::maisDeVinteCodigos()
{
    QFETCH(int, codigos);
    Alvo a;
    for (int i = 1; i <= codigos; ++i)
        a.linha(QStringLiteral("I%1").arg(i, 2, 10, QChar(u'0')), QStringLiteral("01"), 10, i);
    a.totaliza();
    if (codigos <= 20) {
        QCOMPARE(a.totais().size(), codigos);
        QVERIFY(a.op.relatorio.isEmpty());
    } else {
        // Refused whole, before anything is written.
        QCOMPARE(a.totais().size(), 0);
        QCOMPARE(a.op.relatorio,
                 QStringList{QStringLiteral("Documento com mais de 20 Códigos de Imposto-> FT Nº 00000001 de 2025")});
    }
}

void TstImpostos::ligacao()
{
    Alvo a;
    a.linha(QStringLiteral("A"), QStringLiteral("01"), 10, 10);
    // A closed connection to post on: the general one serves.
    Ligacao fechada;
    // Passing a connection that was never opened must not fail: lines are read and the total is
    // written on the general one.
    a.totaliza(QStringLiteral("FT"), QStringLiteral("00000001"), {}, {}, &fechada);
    QCOMPARE(a.totais().size(), 1);

    // An open one is used instead of the general connection.
    teste::ServidorTeste outro;
    // Declared after its server, so the connection goes away before the database it points to.
    Ligacao lanc;
    lanc.abre(outro.servidor(), outro.baseDestino(), QStringLiteral("sa"), QString());
    lanc.executa(QStringLiteral("INSERT INTO ImpostosMovProduto (Tipo,Numero,Ano,CliFor,CodigoImposto,TabIVA,TaxaIVA,"
                                "Incidencia,Imposto,ValorIVA,Processa) VALUES ('FT','00000002','2025','C','B','01',10,"
                                "4,4,0.4,'S')"));
    // The same document now has code A for 10 on the general connection and code B for 4 on the
    // other. A total of B alone shows that the lines were read from lanc.
    a.linha(QStringLiteral("A"), QStringLiteral("01"), 10, 10, "C", "FT", "00000002");
    a.totaliza(QStringLiteral("FT"), QStringLiteral("00000002"), {}, {}, &lanc);
    QCOMPARE(Alvo::totais(lanc), QStringList{"FT|00000002|B|4|4|01/10/4/0.4|/0/0/0|/0/0/0|/0/0/0|0.4"});
    // Still the single total from the first part, so nothing was written on the general connection
    // this time.
    QCOMPARE(a.totais().size(), 1);
}

// With the general connection closed and no other given there is nothing to fall back on: both
// calls must throw ErroBD instead of silently doing nothing.
void TstImpostos::ligacaoGeralFechada()
{
    Alvo a;
    a.geral.fecha();
    QVERIFY_THROWS_EXCEPTION(ErroBD, a.linha(QStringLiteral("A"), QStringLiteral("01"), 10, 10));
    QVERIFY_THROWS_EXCEPTION(ErroBD, a.totaliza());
}

QTEST_GUILESS_MAIN(TstImpostos)
#include "tst_impostos.moc"
