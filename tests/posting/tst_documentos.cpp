// The client- and supplier-document posters on a SQLite target: the row each
// writes, its VAT slots and totals, the party's columns, the certification
// note and the number raise.
#include "leitura.h"
#include "movimentos.h"
#include "passagem.h"
#include "masters/definicoes.h"
#include "posting/documentos.h"
#include <QSqlRecord>
#include <QtTest>

using namespace conv;
using teste::quantia;

// Posts one DocumentoTerceiro at a time through LancaMovCliente or LancaMovFornece and compares
// the MovCliente or MovFornece row that results. Each test builds a fresh Posto, whose constructor
// fills the target, takes the sample document, changes the fields under test, posts it and reads
// the row back as text. VAT slots, totals and the number raise are expected to work alike on both
// sides, so several tests run both. The sides differ over an unknown party, the due date and a
// missing payment method. Questions to the operator and report lines collect in op, where the
// tests check them.
class TstDocumentos : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and each data row, so settings changed by one
    // case do not reach the next.
    void init();
    void valores_data();
    void valores();
    void colunasDoCliente();
    void textosPorDar();
    void clienteInexistente();
    void contribuinte();
    void numeros_data();
    void numeros();
    void taxaSemCodigo();
    void colunasDoFornecedor();
    void fornecedorInexistente();
    void pagaComo_data();
    void pagaComo();
};

namespace {

// A target with a client, a supplier and a type of each side, and the posting
// layer on it.
struct Posto : teste::EmpresaComOperador {
    // The base class is constructed first, so op, passagem and destino exist when they are handed
    // over here. The rows of the constructor body are inserted only after the poster has been
    // built.
    Lancador l{op, passagem, destino};

    // Client and supplier get different addresses and taxpayer numbers, so a column copied from
    // the party can be told from one copied from the document. The supplier alone has a PagaComo,
    // the value that stands in when its document brings none.
    Posto()
    {
        destino.executa(QStringLiteral("INSERT INTO Clientes (Codigo,Descricao,Morada,Local,CodPost,Deferencia,"
                                       "Contribuinte) VALUES ('0000000007','Ana Melo','Rua do Mar, 3','Horta',"
                                       "'9900-011','Exma. Sra.','211111110')"));
        destino.executa(QStringLiteral("INSERT INTO Fornece (Codigo,Descricao,Morada,Local,CodPost,Deferencia,"
                                       "Contribuinte,PagaComo) VALUES ('0000000005','Ferragens do Faial',"
                                       "'Largo Velho, 1','Horta','9900-100','Exmos. Srs.','500000000','2')"));
        // Only sales rates are added. The poster derives a rate from base and VAT and looks up its
        // code: 23 on 100 gives 23 and code 30. For a supplier the same 23 is expected to give
        // code 12, so the lookup depends on the side.
        destino.executa(QStringLiteral("INSERT INTO TabIva (Codigo,Taxa,CompraVenda) VALUES ('30',23,'V'),('31',6,'V')"));
        teste::poeTipoMov(destino, {.chave = "CFT", .codigo = "FT1", .descricao = "Factura", .modulo = "FC",
                                    .stk = "S-", .cli = "D+", .iva = 1});
        teste::poeTipoMov(destino, {.chave = "FFT", .codigo = "FF1", .descricao = "Factura", .modulo = "FF",
                                    .stk = "E+", .forn = "C+", .iva = 1});
        // One below the 00000011 of the sample document, so posting that document unchanged raises
        // the counter.
        destino.executa(QStringLiteral("UPDATE TabTipoMov SET UltNumero='00000010' WHERE Codigo IN ('FT1','FF1')"));
    }

    // An invoice of client 7 (or supplier 5) of 123, 100 of it on slot 1, 60
    // still open.
    DocumentoTerceiro documento(bool cliente = true, const QString& codigo = {})
    {
        // Contribuinte and PagaComo stay unset, so a test that does not fill them sees what the
        // poster puts in their place.
        DocumentoTerceiro d;
        // A given codigo wins over the default of either side; tests pass 0000000099 to get a
        // party that is in neither table.
        d.Codigo = !codigo.isEmpty() ? codigo : cliente ? QStringLiteral("0000000007") : QStringLiteral("0000000005");
        d.Numero = QStringLiteral("00000011");
        d.Data = QDate(2025, 3, 15);
        d.Ano = QStringLiteral("2025");
        // Thirty days after Data, in step with CondPag. It must differ from Data, because the
        // supplier row is expected to be due on Data instead.
        d.DataVenc = QDate(2025, 4, 14);
        d.Tipo = cliente ? QStringLiteral("FT1") : QStringLiteral("FF1");
        d.CondPag = 30;
        d.Modulo = QStringLiteral("FC");
        // Also D+ for a supplier, although type FF1 is set up with C+. The supplier row is
        // expected to show D+, so the column follows the document and not the type.
        d.Afecta = QStringLiteral("D+");
        d.Observa = QStringLiteral("Entregar na obra");
        d.ObservaExt = QStringLiteral("Factura");
        d.Valor[0] = Quantia(100);
        d.ValIva[0] = Quantia(23);
        d.TotalDoc = Quantia(123);
        // Lower than the total, so a balance wrongly copied from TotalDoc would show up as 123
        // instead of 60.
        d.SaldoDoc = Quantia(60);
        return d;
    }

    // Reads the counter from the table itself, so it shows what the poster stored for that type.
    QString ultNumero(const QString& tipo)
    {
        return destino.valor(QStringLiteral("SELECT UltNumero FROM TabTipoMov WHERE Codigo=?"), {tipo}).toString();
    }
};

// Slot columns of a row: "rate:code" for the four slots.
QString taxasDe(const QSqlRecord& r)
{
    // An unused slot reads "0:", and a rate for which no code was found reads like "7:".
    QStringList s;
    for (int k = 1; k <= 4; ++k)
        s << quantia(r.value(QStringLiteral("TaxIva%1").arg(k))) + u':'
                 + r.value(QStringLiteral("Tabiva%1").arg(k)).toString();
    return s.join(u' ');
}

// Valor1, Valor, Iva, TotalDoc and SaldoDoc of a row.
QString totaisDe(const QSqlRecord& r)
{
    // Expected strings depend on this order: 100/150/26/176/176 is a first slot of 100, a net
    // value of 150, VAT of 26, a total of 176 and an open balance of 176.
    QStringList s;
    for (const char* c : {"Valor1", "Valor", "Iva", "TotalDoc", "SaldoDoc"})
        s << quantia(r.value(QLatin1String(c)));
    return s.join(u'/');
}

} // namespace

void TstDocumentos::init()
{
    definicoesExecucao() = DefinicoesExecucao{10, 10, 15, 2};
}

// In each row the expected Valor is the total less the VAT, not the sum of the bases: zero bases
// with a total of 100 still give 100. A negative open balance is expected as 0, a positive one as
// given.
void TstDocumentos::valores_data()
{
    QTest::addColumn<bool>("cliente");
    QTest::addColumn<QStringList>("bases");    // four bases, four VAT amounts
    QTest::addColumn<QStringList>("documento"); // total, open balance
    QTest::addColumn<bool>("certificado");
    QTest::addColumn<QString>("taxas");
    QTest::addColumn<QString>("totais");
    const QStringList zero{"0", "0", "0", "0", "0", "0", "0", "0"};
    // Without certification the first slot keeps its zero base, although the total is 100. Compare
    // the certified opening balances below, where the total goes into Valor1.
    QTest::newRow("bases nulas") << true << zero << QStringList{"100", "100"} << false
                                 << "0: 0: 0: 0:" << "0/100/0/100/100";
    // Rates come out per slot: 23 on 100 is 23, code 30, and 3 on 50 is 6, code 31. Slot 2 stays
    // empty between them, so used slots are not moved together.
    QTest::newRow("slots 1 e 3") << true << QStringList{"100", "0", "50", "0", "23", "0", "3", "0"}
                                 << QStringList{"176", "176"} << false << "23:30 0: 6:31 0:" << "100/150/26/176/176";
    // A negative base gets no rate or code, though -23 on -100 would work out at 23. Its amounts
    // still count: the VAT is -23 and the net value -123 + 23 = -100.
    QTest::newRow("base negativa sem taxa") << true << QStringList{"-100", "0", "0", "0", "-23", "0", "0", "0"}
                                            << QStringList{"-123", "-123"} << false << "0: 0: 0: 0:"
                                            << "-100/-100/-23/-123/0";
    // The amounts give 5 and 16, but the row takes the rate of the neighbouring table as well as
    // its code: 4 with 32 and 15 with 33. The VAT total remains the given 5 + 16 = 21.
    QTest::newRow("taxas de vendas aproximadas") << true << QStringList{"100", "100", "0", "0", "5", "16", "0", "0"}
                                                 << QStringList{"221", "0"} << false << "4:32 15:33 0: 0:"
                                                 << "100/200/21/221/0";
    // With zero bases and certification the whole total of 150 appears as the first slot's value,
    // still without a rate.
    QTest::newRow("saldo inicial certificado") << true << zero << QStringList{"150", "150"} << true
                                               << "0: 0: 0: 0:" << "150/150/0/150/150";
    // The same on the purchase side: 6 becomes 5 with code 06, and 11 becomes 12 with code 34. The
    // balance of -1 is stored as 0.
    QTest::newRow("taxas de compras aproximadas") << false << QStringList{"100", "100", "0", "0", "6", "11", "0", "0"}
                                                  << QStringList{"217", "-1"} << false << "5:06 12:34 0: 0:"
                                                  << "100/200/17/217/0";
    QTest::newRow("saldo inicial de fornecedor") << false << zero << QStringList{"80", "80"} << true
                                                 << "0: 0: 0: 0:" << "80/80/0/80/80";
}

// Runs one data row through the poster of its side and checks slots, totals and note together. The
// extra VAT tables must be in place before the post, since the poster looks up codes while
// writing.
void TstDocumentos::valores()
{
    QFETCH(bool, cliente);
    QFETCH(QStringList, bases);
    QFETCH(QStringList, documento);
    QFETCH(bool, certificado);
    QFETCH(QString, taxas);
    QFETCH(QString, totais);
    Posto p;
    // 4% and 15% of sales stand for the rates near them; so do 5% and 12% of
    // purchases.
    p.destino.executa(QStringLiteral("INSERT INTO TabIva (Codigo,Taxa,CompraVenda) VALUES ('32',4,'V'),('33',15,'V'),"
                                     "('34',12,'C')"));
    DocumentoTerceiro d = p.documento(cliente);
    // The list holds the four bases first and the four VAT amounts after them, so slot k pairs
    // entries k and 4 + k.
    for (int k = 0; k < 4; ++k) {
        d.Valor[k] = Quantia::deTexto(bases[k]);
        d.ValIva[k] = Quantia::deTexto(bases[4 + k]);
    }
    d.TotalDoc = Quantia::deTexto(documento[0]);
    d.SaldoDoc = Quantia::deTexto(documento[1]);
    d.Certificado = certificado;
    if (cliente)
        LancaMovCliente(p.l, d);
    else
        LancaMovFornece(p.l, d);
    // Only the posted side's table is read, and it must hold exactly one row.
    const QList<QSqlRecord> r = p.registos(cliente ? QStringLiteral("MovCliente") : QStringLiteral("MovFornece"));
    QCOMPARE(r.size(), 1);
    QCOMPARE(taxasDe(r[0]), taxas);
    QCOMPARE(totaisDe(r[0]), totais);
    // The two uncertified notes differ in their capitals and the comparison is case sensitive, so
    // they cannot be merged into one text.
    QCOMPARE(r[0].value("NotaCertificacao").toString(),
             certificado ? QStringLiteral("Processado por Programa Certificado nº 4721/AT")
             : cliente   ? QStringLiteral("Cópia do documento original")
                         : QStringLiteral("Cópia do Documento Original"));
    // Neighbouring rates and negative bases must be settled without asking the operator; only a
    // rate with no table near it leads to a question, as in taxaSemCodigo.
    QVERIFY(p.op.perguntas.isEmpty());
}

// Checks the client row column by column: name, address and taxpayer number from Clientes, the
// document's own fields, and the fixed values the poster fills in.
void TstDocumentos::colunasDoCliente()
{
    Posto p;
    DocumentoTerceiro d = p.documento();
    d.PagaComo = QStringLiteral("1");
    LancaMovCliente(p.l, d);
    // value(0) gives an empty record when nothing was written, so the comparisons below fail
    // instead of reading past the end of the list.
    const QSqlRecord r = p.registos(QStringLiteral("MovCliente")).value(0);
    const QVariantMap esperado{
        {"Codigo", "0000000007"}, {"Descricao", "Ana Melo"}, {"Morada", "Rua do Mar, 3"}, {"Local", "Horta"},
        {"CodPostal", "9900-011"}, {"Deferencia", "Exma. Sra."}, {"Contribuinte", "211111110"}, {"Tipo", "FT1"},
        {"Data", "2025-03-15"}, {"DataVenc", "2025-04-14"}, {"CondPag", "30"}, {"Numero", "00000011"},
        {"Ano", "2025"}, {"Afecta", "D+"}, {"Modulo", "FC"}, {"Observa", "Entregar na obra"},
        {"ObservaExt", "Factura"}, {"PagaComo", "1"}, {"Vendedor", ""}, {"Entregou", "0"}, {"Desconto1", "0"},
        {"Desconto", "0"}, {"IvaIntra4", "0"}, {"DataJuro", ""}, {"Portes", "0"}, {"Cobrador", ""}, {"Juro", "0"},
        {"Pais", "PT"}, {"DescontoFinanceiro", "0"}, {"Cambio", ""}, {"ValCambio", "1"}, {"Armazem", "001"},
        {"Carga", "Nossas Instalações"}, {"Descarga", "Na Morada Indicada"}, {"ValorIRS", "0"},
        {"CodigoMorada", "000"}, {"ConfPassa", "5"}, {"Integrou", "N"}, {"Utilizador", "00"}, {"Hash", ""},
        {"HashControl", "0"}, {"VersaoApp", ""}, {"Hash_Orvak", ""}, {"SerieRecuperado", ""}};
    // Values are compared as text, so numbers and dates need no types of their own here. An
    // expected "" matches Null as well as empty text; textosPorDar is the test that separates the
    // two.
    for (auto it = esperado.begin(); it != esperado.end(); ++it)
        QVERIFY2(r.value(it.key()).toString() == it.value().toString(),
                 qPrintable(it.key() + QStringLiteral(": ") + r.value(it.key()).toString()));
    // The time of writing changes from run to run, so only its presence is checked.
    QVERIFY(!r.value("DataSys").isNull());
    QCOMPARE(totaisDe(r), QStringLiteral("100/100/23/123/60"));
    QVERIFY(p.op.relatorio.isEmpty());
}

void TstDocumentos::textosPorDar()
{
    // Notes and payment method not given are stored empty, not Null.
    Posto p;
    // One Posto serves both passes, because each side writes to its own table and the first row of
    // each is then the one wanted.
    for (const bool cliente : {true, false}) {
        DocumentoTerceiro d = p.documento(cliente);
        d.Observa = QString();
        d.ObservaExt = QString();
        d.PagaComo = QString();
        d.Contribuinte = QString();
        if (cliente)
            LancaMovCliente(p.l, d);
        else
            LancaMovFornece(p.l, d);
    }
    const QSqlRecord c = p.registos(QStringLiteral("MovCliente")).value(0);
    const QSqlRecord f = p.registos(QStringLiteral("MovFornece")).value(0);
    for (const QSqlRecord& r : {c, f}) {
        for (const char* coluna : {"Observa", "ObservaExt"})
            QVERIFY2(!r.value(coluna).isNull() && r.value(coluna).toString().isEmpty(), coluna);
    }
    // The client has no method of its own here, so the column must be empty text, whereas the
    // supplier's "2" fills the same gap below.
    QVERIFY(!c.value("PagaComo").isNull() && c.value("PagaComo").toString().isEmpty());
    // A supplier's own payment method and taxpayer number stand in.
    QCOMPARE(f.value("PagaComo").toString(), QStringLiteral("2"));
    QCOMPARE(c.value("Contribuinte").toString(), QStringLiteral("211111110"));
}

// A client that is not in Clientes does not stop the post: the row is written without name and
// address, and one report line is added per document. The taxpayer number is then whatever the
// document gave, if anything.
void TstDocumentos::clienteInexistente()
{
    Posto p;
    for (const QString& contribuinte : {QString(), QStringLiteral("299999990")}) {
        DocumentoTerceiro d = p.documento(true, QStringLiteral("0000000099"));
        d.Contribuinte = contribuinte;
        LancaMovCliente(p.l, d);
        // With no client to take a number from, the caller's document must come back unchanged.
        // Compare contribuinte, where it is filled in.
        QCOMPARE(d.Contribuinte, contribuinte);
    }
    QCOMPARE(p.op.relatorio, QStringList(2, QStringLiteral("Cliente não Encontrado-> 0000000099 no Doc nº 00000011 "
                                                           "Dt: 2025-03-15")));
    const QList<QSqlRecord> r = p.registos(QStringLiteral("MovCliente"));
    QCOMPARE(r.size(), 2);
    // Columns left to the table's defaults.
    for (const char* c : {"Descricao", "Morada", "Local", "CodPostal", "Deferencia"})
        QVERIFY2(r[0].value(c).toString().isEmpty(), c);
    QCOMPARE(r[0].value("Contribuinte").toString(), QString());
    QCOMPARE(r[1].value("Contribuinte").toString(), QStringLiteral("299999990"));
}

// The document's taxpayer number goes both ways: a blank one is replaced by the client's, in the
// row and in the caller's structure, while a given one is kept.
void TstDocumentos::contribuinte()
{
    Posto p;
    DocumentoTerceiro d = p.documento();
    d.Contribuinte = QStringLiteral("  ");
    LancaMovCliente(p.l, d);
    // The client's own number, written back to the caller too.
    QCOMPARE(d.Contribuinte, QStringLiteral("211111110"));
    // The first post has overwritten the field, so a new number must be set before d is used
    // again. It must win over the client's own.
    d.Contribuinte = QStringLiteral("288888880");
    LancaMovCliente(p.l, d);
    const QList<QSqlRecord> r = p.registos(QStringLiteral("MovCliente"));
    QCOMPARE(r[0].value("Contribuinte").toString(), QStringLiteral("211111110"));
    QCOMPARE(r[1].value("Contribuinte").toString(), QStringLiteral("288888880"));
}

// The counter moves only to a higher number made of digits: 42 replaces 10, while 9 and 10 leave
// it alone.
void TstDocumentos::numeros_data()
{
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QString>("ultimo");
    QTest::newRow("mais baixo") << "00000009" << "00000010";
    QTest::newRow("o mesmo") << "00000010" << "00000010";
    QTest::newRow("mais alto") << "00000042" << "00000042";
    // As text this sorts after 00000010, so comparing strings alone would raise the counter to it.
    QTest::newRow("com letras") << "0000A123" << "00000010";
    QTest::newRow("sem número") << "S/Número" << "00000010";
}

void TstDocumentos::numeros()
{
    QFETCH(QString, numero);
    QFETCH(QString, ultimo);
    for (const bool cliente : {true, false}) {
        // A fresh target for each side, so the counter starts at 00000010 in both passes.
        Posto p;
        DocumentoTerceiro d = p.documento(cliente);
        d.Numero = numero;
        if (cliente)
            LancaMovCliente(p.l, d);
        else
            LancaMovFornece(p.l, d);
        QCOMPARE(p.ultNumero(d.Tipo), ultimo);
    }
}

void TstDocumentos::taxaSemCodigo()
{
    Posto p;
    DocumentoTerceiro d = p.documento();
    // Gives slot 2 a rate of 7, which has no sales table and, unlike 5 or 16 in valores, is not
    // replaced by a neighbour. The poster has to ask.
    d.Valor[1] = Quantia(100);
    d.ValIva[1] = Quantia(7);
    // Asked for each document: the first answer finds the 6% table, the
    // second gives up.
    p.op.textos = {QStringLiteral("6"), std::nullopt};
    LancaMovCliente(p.l, d);
    LancaMovCliente(p.l, d);
    // One question per document: the answer given for the first is not remembered for the second.
    QCOMPARE(p.op.perguntas.size(), 2);
    QCOMPARE(p.op.perguntas[0].titulo, QStringLiteral("Iva Inexistente. Taxa 7"));
    const QList<QSqlRecord> r = p.registos(QStringLiteral("MovCliente"));
    // The answer supplies only the code: 6 leads to table 31, but the slot keeps the document's
    // own rate of 7. When the operator gives up, the rate is still stored, with an empty code.
    QCOMPARE(taxasDe(r[0]), QStringLiteral("23:30 7:31 0: 0:"));
    QCOMPARE(taxasDe(r[1]), QStringLiteral("23:30 7: 0: 0:"));
}

void TstDocumentos::colunasDoFornecedor()
{
    Posto p;
    DocumentoTerceiro d = p.documento(false);
    // Certification on a document with real bases makes Valor1 the total of 123, while the net
    // value stays at 123 - 23 = 100.
    d.Certificado = true;
    LancaMovFornece(p.l, d);
    const QSqlRecord r = p.registos(QStringLiteral("MovFornece")).value(0);
    // Due on its date whatever the caller gives; its number is the supplier's.
    const QVariantMap esperado{
        {"Codigo", "0000000005"}, {"Descricao", "Ferragens do Faial"}, {"CodPostal", "9900-100"},
        {"Contribuinte", "500000000"}, {"PagaComo", "2"}, {"Tipo", "FF1"}, {"Data", "2025-03-15"},
        {"DataFor", "2025-03-15"}, {"DataVenc", "2025-03-15"}, {"CondPag", "30"}, {"Numero", "00000011"},
        {"NumeroFor", "00000011"}, {"Ano", "2025"}, {"Afecta", "D+"}, {"Observa", "Entregar na obra"},
        {"ObservaExt", "Factura"}, {"NumCheque", ""}, {"AlterouTotalizadores", "N"}, {"ConfPassa", "0"},
        {"Hash", ""}, {"HashControl", "0"}, {"Carga", "Nossas Instalações"}, {"CodigoMorada", "000"},
        {"NumeroRecuperado", ""}, {"NotaCertificacao", "Processado por Programa Certificado nº 4721/AT"}};
    for (auto it = esperado.begin(); it != esperado.end(); ++it)
        QVERIFY2(r.value(it.key()).toString() == it.value().toString(),
                 qPrintable(it.key() + QStringLiteral(": ") + r.value(it.key()).toString()));
    // The bases still give the rates; the first slot shows the total.
    QCOMPARE(taxasDe(r), QStringLiteral("23:12 0: 0: 0:"));
    QCOMPARE(totaisDe(r), QStringLiteral("123/100/23/123/60"));
}

// Unlike an unknown client, an unknown supplier is not reported, and the taxpayer number and
// payment method given in the document are not stored either. The row is still written and the
// counter still raised.
void TstDocumentos::fornecedorInexistente()
{
    Posto p;
    DocumentoTerceiro d = p.documento(false, QStringLiteral("0000000099"));
    d.Contribuinte = QStringLiteral("299999990");
    d.PagaComo = QStringLiteral("1");
    LancaMovFornece(p.l, d);
    const QList<QSqlRecord> r = p.registos(QStringLiteral("MovFornece"));
    QCOMPARE(r.size(), 1);
    for (const char* c : {"Descricao", "Morada", "Local", "CodPostal", "Deferencia", "Contribuinte", "PagaComo"})
        QVERIFY2(r[0].value(c).toString().isEmpty(), c);
    QVERIFY(p.op.relatorio.isEmpty());
    QCOMPARE(p.ultNumero(QStringLiteral("FF1")), QStringLiteral("00000011"));
}

// Shows which source wins: a blank payment method counts as not given and takes the supplier's,
// while a filled value of the document is kept.
void TstDocumentos::pagaComo_data()
{
    QTest::addColumn<QString>("pagaComo");
    QTest::addColumn<QString>("contribuinte");
    QTest::addColumn<QString>("esperado"); // payment method / taxpayer number
    QTest::newRow("do fornecedor") << " " << "" << "2/500000000";
    QTest::newRow("os dados") << "1" << "299999990" << "1/299999990";
}

void TstDocumentos::pagaComo()
{
    QFETCH(QString, pagaComo);
    QFETCH(QString, contribuinte);
    QFETCH(QString, esperado);
    Posto p;
    DocumentoTerceiro d = p.documento(false);
    d.PagaComo = pagaComo;
    d.Contribuinte = contribuinte;
    LancaMovFornece(p.l, d);
    const QSqlRecord r = p.registos(QStringLiteral("MovFornece")).value(0);
    QCOMPARE(r.value("PagaComo").toString() + u'/' + r.value("Contribuinte").toString(), esperado);
}

// Runs the slots without a GUI application. The .moc include must follow, because a class with
// Q_OBJECT is declared in this .cpp.
QTEST_GUILESS_MAIN(TstDocumentos)
#include "tst_documentos.moc"
