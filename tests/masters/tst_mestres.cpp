/*
 * Runs the step 3 conversion of customers, suppliers, other creditors, products and units from a
 * staging database into a target one, and checks what it leaves behind. Each conversion test
 * builds an Empresa, fills staging tables, ticks catalogue rows through corre and then reads the
 * target back. It also looks at the operator's report and, in places, at the status texts and the
 * progress maximum. Staging rows are a set of defaults with a few values replaced, so a case names
 * just the fields it is about. Staging tables have to exist before corre is called, and a test
 * that runs twice keeps one Empresa so that the second run meets the first one's rows. The legacy
 * date cases stand apart and call dataLegado directly, with no database.
 */
#include "basedados.h"
#include "operador.h"
#include "passagem.h"
#include "frame/main.h"
#include "masters/passo3.h"
#include "masters/passagem.h"
#include <QtTest>

using namespace conv;
using conv::teste::Operador;
using conv::teste::ServidorTeste;

// Qt Test pairs a slot with the one of the same name plus _data and runs it once per data row. The
// slots are found through moc, and since the class lives in a .cpp the generated .moc has to be
// included at the end of the file.
class TstMestres : public QObject {
    Q_OBJECT
private slots:
    void clientes_data();
    void clientes();
    void credores_data();
    void credores();
    void postaisRegistados();
    void produtos_data();
    void produtos();
    void iva_data();
    void iva();
    void repetidos_data();
    void repetidos();
    void mesmoCodigo_data();
    void mesmoCodigo();
    void eliminaOutrosCredores();
    void clientesSemLinhas();
    void unidades();
    void datasLegado_data();
    void datasLegado();
};

namespace {

// corre returns the text of the last box shown, so comparing it with this one checks that the run
// reached its normal end and did not stop at another message.
const QString kFim = QStringLiteral("Fim da Conversão das Tabelas Seleccionadas.");
const QString kCrLf = QStringLiteral("\r\n");

// Staging layouts as step 2 copies the legacy files.
const QString kVqCl01 = QStringLiteral(
    "Codi C12; Nome C60; Conh C40; TZona C5; Cont C40; Mora C60; Loca C40; NCon C12; Telf C15; Telm C15; "
    "TFax C15; TVend C3; LCre N; TFPag C2; TPraz C3; Emai C60; Obse1 C60; Obse2 C60; Obse3 C60; Agra N; "
    "TDesc C3; DNasc D");
// Also the layout of VqOc01, so suppliers and other creditors are built from the same defaults.
// TIVA holds the supplier's market, the key into VqTb09 that the VAT cases depend on.
const QString kVqFr01 = QStringLiteral(
    "Codi C12; Nome C60; Conh C40; TZona C5; Mora C60; Loca C40; NCon C12; Telf C15; Telm C15; TFax C15; "
    "TFPag C2; TPraz C3; Emai C60; Obse1 C60; Obse2 C60; Obse3 C60; TIVA C2");
const QString kVqPr01 = QStringLiteral(
    "Codi C16; Nome C60; Refe C20; Grup C3; SubG C3; Forn C12; Comp N; Cust N; CMed N; UniC C6; UniV C6; "
    "Vend1 N; Vend2 N; Vend3 N; Vend4 N; Vend5 N; Vend6 N; Vend7 N; Marg1 N; Marg2 N; Marg3 N; Marg4 N; "
    "Marg5 N; Marg6 N; Marg7 N; CalMg C1; SMax N; SMin N; SEco N; TDesc C3; TTiva C1");

// Loca, TPraz, the Obse fields and DNasc are left out on purpose of the defaults' shape: linha
// gives them a null value, and the base case expects CondPag 0, an empty Observa and no birth date
// from that.
const QVariantMap kCliente{
    {"Codi", "1"}, {"Nome", "Cliente Um"}, {"Conh", "Conhecido"}, {"TZona", "001"}, {"Cont", "Ana"},
    {"Mora", "Rua A"}, {"NCon", "500000000"}, {"Telf", "210000000"}, {"Telm", "910000000"}, {"TVend", "1"},
    {"LCre", 500}, {"TFPag", "1"}, {"Emai", "a@b.pt"}};
// TIVA "1" points at the VqTb09 row whose Codi is 1.
const QVariantMap kFornecedor{
    {"Codi", "1"}, {"Nome", "Fornecedor Um"}, {"Conh", "Conhecido"}, {"TZona", "001"}, {"Mora", "Rua B"},
    {"NCon", "500000001"}, {"Telf", "220000000"}, {"TFPag", "1"}, {"Emai", "f@b.pt"}, {"TIVA", "1"}};
// These values fit the lookup tables the tests create: Grup 01 gives group 002, Grup 01 with SubG
// 03 gives family 007, Forn 5 is a supplier in market 1, and TTiva 2 selects Taxa2 of that market.
// Changing one here changes the expected row of many cases.
const QVariantMap kProduto{
    {"Codi", "1"}, {"Nome", "Produto Um"}, {"Refe", "REF-1"}, {"Grup", "01"}, {"SubG", "03"}, {"Forn", "5"},
    {"Comp", 10}, {"Cust", 9.75}, {"CMed", 9.5}, {"UniC", "UN"}, {"UniV", "CX"},
    {"Vend1", 11}, {"Vend2", 12}, {"Vend3", 13}, {"Vend4", 14}, {"Vend5", 15}, {"Vend6", 16}, {"Vend7", 17},
    {"Marg1", 1}, {"Marg2", 2}, {"Marg3", 3}, {"Marg4", 4}, {"Marg5", 5}, {"Marg6", 6}, {"Marg7", 7},
    {"CalMg", "T"}, {"SMax", 100}, {"SMin", 5}, {"SEco", 10}, {"TTiva", "2"}};

// One staging row in the layout's column order: the defaults, then the case's values.
QVariantList linha(const QString& layout, const QVariantMap& omissao, const QVariantMap& valores = {})
{
    // Walks the layout, not the maps, so the values land in column order. A key that the layout
    // lacks is dropped without a word, which makes a misspelt field name look like an unchanged
    // default.
    QVariantList l;
    for (const QString& c : layout.split(u';', Qt::SkipEmptyParts)) {
        // The trim matters: after the split at the semicolon, the second piece is " Nome C60", and
        // its first section up to a blank would be an empty name.
        const QString nome = c.trimmed().section(u' ', 0, 0);
        // A field present in the case's values wins even when it is empty, so {"Codi", ""} really
        // clears the code. A field in neither map becomes an invalid QVariant.
        l << valores.value(nome, omissao.value(nome));
    }
    return l;
}

QString hoje()
{
    // Same text form as DataCriacao, which confere compares as a string.
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

// A target with the company's zero-fill settings and its staging database.
struct Empresa : teste::EmpresaTeste {
    // The first flag governs customers and products, the second suppliers, so a test can vary the
    // fill of supplier codes on its own.
    explicit Empresa(bool zeros = true, bool zerosFornecedor = true)
        : EmpresaTeste(parametros(zeros, zerosFornecedor))
    {
    }
    // Static because the constructor uses it to build the base class's argument, before there is
    // an object to call it on.
    static esquema::Parametros parametros(bool zeros, bool zerosFornecedor)
    {
        esquema::Parametros p;
        p.zerarClientes = p.zerarProduto = zeros ? 1 : 0;
        p.zerarFornece = zerosFornecedor ? 1 : 0;
        return p;
    }

    // Ticks the catalogue rows `destinos` and runs step 3; the last box shown.
    QString corre(Operador& op, const QStringList& destinos, int eliminar = 0)
    {
        // The operator is pointed at this company's own server and target before the catalogue is
        // set up and its rows are ticked.
        op.usaServidor(servidor.servidor(), servidor.baseDestino());
        op.usaCatalogo();
        for (const QString& d : destinos)
            op.marcaCatalogo(d);
        // 1 stands for the delete box being ticked, 0 for leaving it clear.
        op.eliminarValor = eliminar;
        // Answers Sim to the question the run puts to the operator.
        op.respostas = {Janela::Resposta::Sim};
        // Both converters handed over do nothing, so the rows the tests find were written by the
        // other code this click reaches.
        cmdConverteTabela_Click(op, ConversoresPasso3{[](Janela&, QString&, int&) {}, [](Janela&, QString&, int&) {}});
        // With no box shown the result is an empty string, which then fails the comparison with
        // kFim.
        return op.caixas.isEmpty() ? QString() : op.caixas.last().texto;
    }

    // Returns an empty record when no row has the code. Reading a column of that record gives an
    // empty string, so callers who care about the row's existence test isEmpty first, as confere
    // does.
    QSqlRecord registo(const QString& tabela, const QString& codigo)
    {
        // The table name is pasted into the statement because SQL cannot bind an identifier; the
        // code is bound, so an accent or apostrophe in it needs no escaping.
        Consulta c(destino, QStringLiteral("SELECT * FROM %1 WHERE Codigo=?").arg(tabela));
        c.executa({codigo});
        return c.proxima() ? c.registo() : QSqlRecord();
    }
    qint64 conta(const QString& tabela, const QString& condicao = {})
    {
        // The condition is appended as it stands and must therefore begin with a blank and WHERE.
        return destino.valor(QStringLiteral("SELECT COUNT(*) FROM ") + tabela + condicao).toLongLong();
    }
    void criaTabelasProduto()
    {
        // Group 02 has an empty equivalence, which products must turn into 000. Group A is there
        // for the case that looks it up as "a ".
        teste::criaTabelaPassagem(passagem, QStringLiteral("VqTb10"), QStringLiteral("Codi C3; Descr C30; Equivalencia C3"),
                                  {{"01", "Grupo 1", "002"}, {"02", "Grupo 2", ""}, {"A", "Grupo A", "004"}});
        // Families are keyed by group and code together: 04 exists under group 02 but not under
        // 01. The trailing blank in "B " makes the match depend on trimming the table's side as
        // well.
        teste::criaTabelaPassagem(passagem, QStringLiteral("VqTb11"),
                                  QStringLiteral("Codi C3; Coda C3; Descr C30; Equivalencia C3"),
                                  {{"01", "03", "Família 1", "007"}, {"02", "04", "Família 2", "009"},
                                   {"A", "B ", "Família A", "005"}});
    }
};

// Every expected column of the row whose code is the expected Codigo.
void confere(Empresa& e, const QString& tabela, const QVariantMap& esperado)
{
    // The expected code is itself checked by this lookup: if the conversion formed another code,
    // no row is found. The map must hold Codigo, or the row with an empty code would be looked
    // for.
    const QSqlRecord r = e.registo(tabela, esperado.value(QStringLiteral("Codigo")).toString());
    // A failed check inside this helper marks the test as failed but returns only from the helper,
    // so the calling test still runs its remaining lines.
    QVERIFY2(!r.isEmpty(), "no row with the expected code");
    for (auto i = esperado.constBegin(); i != esperado.constEnd(); ++i) {
        // Without this, a column the table lacks would read as an invalid value, whose text is
        // empty, and would pass wherever an empty string is expected.
        QVERIFY2(r.indexOf(i.key()) >= 0, qPrintable(i.key()));
        // Both sides are compared as text, so the number 9.5 must read "9.5" and a NULL column
        // equals an expected "".
        const QString tem = r.value(i.key()).toString();
        QVERIFY2(tem == i.value().toString(),
                 qPrintable(i.key() + QStringLiteral(": ") + tem + QStringLiteral(" != ") + i.value().toString()));
    }
}

} // namespace

// Each row gives the zero-fill flag, the fields that differ from kCliente, the target columns to
// check and the exact report. Columns not listed in the expectation are not looked at, so the
// first case carries the wide check and the later ones just their own subject.
void TstMestres::clientes_data()
{
    QTest::addColumn<bool>("zeros");
    QTest::addColumn<QVariantMap>("campos");
    QTest::addColumn<QVariantMap>("esperado");
    QTest::addColumn<QStringList>("relatorio");

    QTest::newRow("colunas fixas e copiadas") << true << QVariantMap{}
        << QVariantMap{{"Codigo", "0000000001"}, {"Descricao", "Cliente Um"}, {"DescricaoOutra", "Conhecido"},
                       {"Situacao", "A"}, {"Grupo", "000"}, {"Familia", "001"}, {"Diversos", 0}, {"Subfamilia", "000"},
                       {"Deferencia", "Exmº. Senhor"}, {"Contacto", "Ana"}, {"Morada", "Rua A"},
                       {"Expedicao_Morada", "Rua A"}, {"Pais", "PT"}, {"Expedicao_Pais", "PT"}, {"Policia", ""},
                       {"Contribuinte", "500000000"}, {"Telefone", "210000000"}, {"Telemovel", "910000000"},
                       {"Vendedor", "01"}, {"LimiteCredito", 500}, {"PagaComo", "1"}, {"CondPag", 0},
                       {"Email", "a@b.pt"}, {"TipoCli", "C"}, {"Observa", ""}, {"ArreValor", 1}, {"ArreTotalGeral", 1},
                       {"DecValor", 2}, {"DecTotalGeral", 2}, {"FormulaIVA", 1}, {"ClientePontos", 0},
                       {"DataCriacao", hoje()}, {"TaxaAgravamento", 0}, {"DataNascimento", ""}, {"ConfPassa", 5},
                       {"Utilizador", "00"}}
        << QStringList();
    // The blanks go first and the fill follows: " 7 " becomes "7" and then nine zeros and a 7.
    QTest::newRow("código com brancos, zeros") << true << QVariantMap{{"Codi", " 7 "}}
        << QVariantMap{{"Codigo", "0000000007"}} << QStringList();
    QTest::newRow("código com brancos, sem zeros") << false << QVariantMap{{"Codi", " 7 "}}
        << QVariantMap{{"Codigo", "7"}} << QStringList();
    // The apostrophe turns into an acute accent and the fill counts characters, not bytes: "A´1"
    // has three, so seven zeros are added to reach ten.
    QTest::newRow("apóstrofo antes dos zeros") << true << QVariantMap{{"Codi", "A'1"}}
        << QVariantMap{{"Codigo", "0000000A´1"}} << QStringList();
    // The width is a minimum and not a limit. Eleven digits go through uncut, since cutting them
    // could make two customers share a code.
    QTest::newRow("código mais longo que a largura") << true << QVariantMap{{"Codi", "12345678901"}}
        << QVariantMap{{"Codigo", "12345678901"}} << QStringList();
    // An empty code is still converted, and filled it becomes ten zeros. With the fill off, the
    // next case shows it stored as an empty code.
    QTest::newRow("código vazio, zeros") << true << QVariantMap{{"Codi", ""}}
        << QVariantMap{{"Codigo", "0000000000"}} << QStringList();
    QTest::newRow("código vazio, sem zeros") << false << QVariantMap{{"Codi", "  "}}
        << QVariantMap{{"Codigo", ""}} << QStringList();
    // The text is split at the blank into postal code and locality, and the shipping columns
    // receive the same pair.
    QTest::newRow("código postal e localidade") << true << QVariantMap{{"Loca", "1000-001 Lisboa"}}
        << QVariantMap{{"Codigo", "0000000001"}, {"CodPost", "1000-001"}, {"Local", "Lisboa"},
                       {"Expedicao_CodPost", "1000-001"}, {"Expedicao_Local", "Lisboa"}}
        << QStringList();
    // With no postal code in the text, the whole of it is the locality and CodPost gets ten zeros,
    // as it also does when Loca is empty.
    QTest::newRow("só localidade") << true << QVariantMap{{"Loca", "Lisboa"}}
        << QVariantMap{{"Codigo", "0000000001"}, {"CodPost", "0000000000"}, {"Local", "Lisboa"},
                       {"Expedicao_CodPost", "0000000000"}}
        << QStringList();
    QTest::newRow("sem localidade") << true << QVariantMap{{"Loca", ""}}
        << QVariantMap{{"Codigo", "0000000001"}, {"CodPost", "0000000000"}, {"Local", ""}} << QStringList();
    // Only a level that exists as a price is kept: 3 stays 3 and 7 stays 7, while an empty value,
    // 0 and 8 fall back to level 1.
    for (const auto& [tVend, nivel] : QList<QPair<QString, int>>{{"", 1}, {"0", 1}, {"1", 1}, {"3", 3}, {"7", 7}, {"8", 1}})
        QTest::addRow("PrecoStock de TVend '%s'", qPrintable(tVend)) << true << QVariantMap{{"TVend", tVend}}
            << QVariantMap{{"Codigo", "0000000001"}, {"PrecoStock", nivel}} << QStringList();
    // Only the last character counts, so "12" gives "2"; an empty TFPag stays empty.
    QTest::newRow("PagaComo, último carácter") << true << QVariantMap{{"TFPag", "12"}}
        << QVariantMap{{"Codigo", "0000000001"}, {"PagaComo", "2"}} << QStringList();
    QTest::newRow("PagaComo vazio") << true << QVariantMap{{"TFPag", ""}}
        << QVariantMap{{"Codigo", "0000000001"}, {"PagaComo", ""}} << QStringList();
    // The three rightmost characters are kept, so "0012" gives "012". A shorter code is not
    // padded, as the next case shows with "5".
    QTest::newRow("família, três últimos") << true << QVariantMap{{"TZona", "0012"}}
        << QVariantMap{{"Codigo", "0000000001"}, {"Familia", "012"}} << QStringList();
    QTest::newRow("família curta") << true << QVariantMap{{"TZona", "5"}}
        << QVariantMap{{"Codigo", "0000000001"}, {"Familia", "5"}} << QStringList();
    // The apostrophe is replaced and the last three characters taken: "0'12" ends as "´12". The
    // result has to equal the code that the families table holds, or the customer would point to
    // no family.
    QTest::newRow("família com apóstrofo, como a tabela de famílias") << true << QVariantMap{{"TZona", "0'12"}}
        << QVariantMap{{"Codigo", "0000000001"}, {"Familia", "´12"}} << QStringList();
    // CondPag comes from the Dias column of VqTb04, not from the code. The test table gives code
    // 30 a value of 60 so that copying the code would be noticed.
    QTest::newRow("condição de pagamento") << true << QVariantMap{{"TPraz", "30"}}
        << QVariantMap{{"Codigo", "0000000001"}, {"CondPag", 60}} << QStringList();
    // "a " must find the row "A" with 90 days, so the match ignores case and outer blanks.
    QTest::newRow("condição de pagamento, outra caixa e brancos") << true << QVariantMap{{"TPraz", "a "}}
        << QVariantMap{{"Codigo", "0000000001"}, {"CondPag", 90}} << QStringList();
    QTest::newRow("condição de pagamento sem tabela") << true << QVariantMap{{"TPraz", "45"}}
        << QVariantMap{{"Codigo", "0000000001"}, {"CondPag", 0}} << QStringList();
    // A line of blanks adds neither text nor a line break: "a", blanks and "c" join as "a", one
    // break, "c".
    QTest::newRow("observações, linha em branco") << true
        << QVariantMap{{"Obse1", "a"}, {"Obse2", "   "}, {"Obse3", "c"}}
        << QVariantMap{{"Codigo", "0000000001"}, {"Observa", "a\r\nc"}} << QStringList();
    // The break goes in front of a later line that has text, even when the first line is empty, so
    // the result starts with a break.
    QTest::newRow("observações, primeira vazia") << true << QVariantMap{{"Obse2", "b"}}
        << QVariantMap{{"Codigo", "0000000001"}, {"Observa", "\r\nb"}} << QStringList();
    // Only Descricao has its apostrophe replaced; DescricaoOutra keeps the legacy text unchanged.
    QTest::newRow("nome com apóstrofo") << true << QVariantMap{{"Nome", "D'Ávila"}, {"Conh", "D'Ávila Lda"}}
        << QVariantMap{{"Codigo", "0000000001"}, {"Descricao", "D´Ávila"}, {"DescricaoOutra", "D'Ávila Lda"}}
        << QStringList();
    QTest::newRow("data de nascimento") << true << QVariantMap{{"DNasc", "17/05/1980"}}
        << QVariantMap{{"Codigo", "0000000001"}, {"DataNascimento", "1980-05-17"}} << QStringList();
    // The day does not exist, so the customer is still converted, with no birth date, and the
    // report names the staging table, the row number, the column and the rejected value.
    QTest::newRow("data de nascimento que não é data") << true << QVariantMap{{"DNasc", "31/02/1980"}}
        << QVariantMap{{"Codigo", "0000000001"}, {"DataNascimento", ""}}
        << QStringList{"Data Inválida -> VqCl01 NumRegisto 1 DNasc 31/02/1980"};
}

void TstMestres::clientes()
{
    QFETCH(bool, zeros);
    QFETCH(QVariantMap, campos);
    QFETCH(QVariantMap, esperado);
    QFETCH(QStringList, relatorio);

    Empresa e(zeros);
    teste::criaTabelaPassagem(e.passagem, QStringLiteral("VqCl01"), kVqCl01, {linha(kVqCl01, kCliente, campos)});
    // The Dias values differ from the codes so that a lookup can be told from a copy. Rows 30 and
    // A serve the payment term cases.
    teste::criaTabelaPassagem(e.passagem, QStringLiteral("VqTb04"), QStringLiteral("Codi C3; Descr C30; Dias N"),
                              {{"30", "30 dias", 60}, {"A", "A prazo", 90}});
    Operador op;
    QCOMPARE(e.corre(op, {QStringLiteral("Clientes")}), kFim);

    confere(e, QStringLiteral("Clientes"), esperado);
    QCOMPARE(op.relatorio, relatorio);
    // Index 1 is Nome in the layout. The status text shows the legacy name as it was, so in the
    // apostrophe case it differs from the stored Descricao.
    const QString nome = linha(kVqCl01, kCliente, campos).at(1).toString();
    QVERIFY(op.estados.contains(kCrLf + QStringLiteral("CLIENTES -> ") + esperado.value("Codigo").toString() + kCrLf + nome));
    // One staging row gives 2: the bar's maximum is the row count plus one.
    QCOMPARE(op.maximo, 2.0);
}

// Suppliers and other creditors both end up in the target's Fornece table. The destination says
// which catalogue row to tick, and the expected rows tell the two apart by their code and Grupo.
void TstMestres::credores_data()
{
    QTest::addColumn<QString>("destino");
    QTest::addColumn<bool>("zeros");
    QTest::addColumn<QVariantMap>("campos");
    QTest::addColumn<QVariantMap>("esperado");

    const QVariantMap comum{{"Descricao", "Fornecedor Um"}, {"DescricaoOutra", "Conhecido"}, {"Situacao", "A"},
                            {"Familia", "001"}, {"Subfamilia", "000"}, {"Deferencia", "Exmº. Senhor"},
                            {"Morada", "Rua B"}, {"Expedicao_Morada", "Rua B"}, {"Contribuinte", "500000001"},
                            {"LimiteCredito", -999999999}, {"ControlaLimiteCredito", 0}, {"PagaComo", "1"},
                            {"TipoFor", "C"}, {"ArreValor", 1}, {"DecTotalGeral", 2}, {"FormulaIVA", 1},
                            {"DataCriacao", hoje()}, {"ConfPassa", 5}, {"Utilizador", "00"}};
    // Grupo 001 marks a supplier, 002 another creditor; the other columns of the two cases are the
    // same.
    QVariantMap f = comum;
    f.insert("Codigo", "0000000123");
    f.insert("Grupo", "001");
    QTest::newRow("fornecedor") << "Fornece" << true << QVariantMap{{"Codi", "123"}} << f;
    QVariantMap oc = comum;
    // The letters OC are put before the code and the fill comes after: "OC12" gets six zeros.
    // Filling first would give a different code.
    oc.insert("Codigo", "000000OC12");
    oc.insert("Grupo", "002");
    QTest::newRow("outro credor") << "ForneceOC" << true << QVariantMap{{"Codi", "12"}} << oc;

    // One legacy code with the result for each kind. For " 4'7 " the supplier gets seven zeros and
    // "4´7", the creditor five zeros and "OC4´7", both ten characters long. An empty creditor code
    // is still "OC" after eight zeros, and a long one is not cut.
    const struct { const char* nome; const char* codi; bool zeros; const char* fornecedor; const char* credor; } codigos[] = {
        {"brancos e apóstrofo", " 4'7 ", true, "00000004´7", "00000OC4´7"},
        {"código vazio", "", true, "0000000000", "00000000OC"},
        {"sem zeros", " 4'7 ", false, "4´7", "OC4´7"},
        {"mais longo que a largura", "12345678901", true, "12345678901", "OC12345678901"},
    };
    for (const auto& c : codigos) {
        QTest::addRow("fornecedor, %s", c.nome) << "Fornece" << c.zeros << QVariantMap{{"Codi", c.codi}}
            << QVariantMap{{"Codigo", c.fornecedor}};
        QTest::addRow("outro credor, %s", c.nome) << "ForneceOC" << c.zeros << QVariantMap{{"Codi", c.codi}}
            << QVariantMap{{"Codigo", c.credor}};
    }
    // The family, payment, notes, postal code and apostrophe rules are those of the customers,
    // repeated here because this conversion fills another table from another layout.
    QTest::newRow("campos derivados")
        << "Fornece" << true
        << QVariantMap{{"TZona", "0012"}, {"TFPag", "12"}, {"TPraz", "30"}, {"Obse1", "a"}, {"Obse2", " "},
                       {"Obse3", "c"}, {"Loca", "Lisboa"}, {"Nome", "D'Ávila"}, {"Conh", "D'Ávila Lda"}}
        << QVariantMap{{"Codigo", "0000000001"}, {"Familia", "012"}, {"PagaComo", "2"}, {"CondPag", 60},
                       {"Observa", "a\r\nc"}, {"CodPost", "0000000000"}, {"Expedicao_CodPost", "0000000000"},
                       {"Local", "Lisboa"}, {"Descricao", "D´Ávila"}, {"DescricaoOutra", "D'Ávila Lda"}};
    QTest::newRow("sem condição de pagamento, observação só na segunda")
        << "ForneceOC" << true << QVariantMap{{"TPraz", "45"}, {"TFPag", ""}, {"Obse2", "b"}}
        << QVariantMap{{"Codigo", "0000000OC1"}, {"CondPag", 0}, {"PagaComo", ""}, {"Observa", "\r\nb"}};
}

void TstMestres::credores()
{
    QFETCH(QString, destino);
    QFETCH(bool, zeros);
    QFETCH(QVariantMap, campos);
    QFETCH(QVariantMap, esperado);

    // Only the supplier flag varies, so the expected codes show that suppliers and other creditors
    // both follow it and not the customers' flag.
    Empresa e(true, zeros);
    const QString fonte = destino == QStringLiteral("Fornece") ? QStringLiteral("VqFr01") : QStringLiteral("VqOc01");
    teste::criaTabelaPassagem(e.passagem, fonte, kVqFr01, {linha(kVqFr01, kFornecedor, campos)});
    teste::criaTabelaPassagem(e.passagem, QStringLiteral("VqTb04"), QStringLiteral("Codi C3; Descr C30; Dias N"),
                              {{"30", "30 dias", 60}});
    Operador op;
    QCOMPARE(e.corre(op, {destino}), kFim);

    // Looks in Fornece for both destinations.
    confere(e, QStringLiteral("Fornece"), esperado);
    QVERIFY(op.relatorio.isEmpty());
    const QString nome = linha(kVqFr01, kFornecedor, campos).at(1).toString();
    // The status text uses the catalogue destination in capitals, FORNECE or FORNECEOC, although
    // the rows go to one table.
    QVERIFY(op.estados.contains(kCrLf + destino.toUpper() + QStringLiteral(" -> ")
                                + esperado.value("Codigo").toString() + kCrLf + nome));
}

void TstMestres::postaisRegistados()
{
    Empresa e;
    // Customers 1 and 3 share 1000-001 under different localities, to see which one is recorded;
    // customer 2 brings an apostrophe.
    teste::criaTabelaPassagem(e.passagem, QStringLiteral("VqCl01"), kVqCl01,
                              {linha(kVqCl01, kCliente, {{"Codi", "1"}, {"Loca", "1000-001 Lisboa"}}),
                               linha(kVqCl01, kCliente, {{"Codi", "2"}, {"Loca", "4700-123 Vila d'Ouro"}}),
                               linha(kVqCl01, kCliente, {{"Codi", "3"}, {"Loca", "1000-001 Outra"}})});
    // "3000" without a suffix is also taken as a postal code. Running suppliers after customers
    // shows both conversions adding to the same TabPostal.
    teste::criaTabelaPassagem(e.passagem, QStringLiteral("VqFr01"), kVqFr01,
                              {linha(kVqFr01, kFornecedor, {{"Loca", "3000 Coimbra"}})});
    teste::criaTabelaPassagem(e.passagem, QStringLiteral("VqTb04"), QStringLiteral("Codi C3; Descr C30; Dias N"));
    Operador op;
    QCOMPARE(e.corre(op, {QStringLiteral("Clientes"), QStringLiteral("Fornece")}), kFim);

    QMap<QString, QString> postais;
    Consulta c(e.destino, QStringLiteral("SELECT Codigo, Descricao, Utilizador FROM TabPostal"));
    c.executa();
    while (c.proxima()) {
        postais.insert(c.valor(0).toString(), c.valor(1).toString());
        QCOMPARE(c.valor(2).toString(), QStringLiteral("00"));
    }
    // The first locality of a code stays; an apostrophe is recorded like any other character.
    const QMap<QString, QString> esperado{
        {"1000-001", "Lisboa"}, {"4700-123", "Vila d'Ouro"}, {"3000", "Coimbra"}};
    // The whole map is compared, so a postal code recorded beyond the three expected also fails.
    QCOMPARE(postais, esperado);
    // The locality on the customer's row keeps its apostrophe too, unlike Descricao.
    confere(e, QStringLiteral("Clientes"), {{"Codigo", "0000000002"}, {"CodPost", "4700-123"}, {"Local", "Vila d'Ouro"}});
    confere(e, QStringLiteral("Fornece"), {{"Codigo", "0000000001"}, {"CodPost", "3000"}, {"Local", "Coimbra"}});
}

// As for customers, a case lists only the columns it is about. The two flags are separate because
// a product holds its own code and a supplier's code, each filled under its own setting.
void TstMestres::produtos_data()
{
    QTest::addColumn<bool>("zeros");
    QTest::addColumn<bool>("zerosFornecedor");
    QTest::addColumn<QVariantMap>("campos");
    QTest::addColumn<QVariantMap>("esperado");

    // Sixty characters, the full staging width: 54 letters A, the apostrophe and five more. Cut to
    // 50, only letters A are left.
    const QString nome60 = QStringLiteral("A").repeated(54) + QStringLiteral("'BCDEF");
    // Product codes are filled to fifteen characters, supplier codes to ten. The VAT columns come
    // from TTiva 2 in market 1, a rate of 13: table 03 at 10 for sales and table 11 at 13 for
    // purchases.
    QTest::newRow("colunas") << true << true << QVariantMap{}
        << QVariantMap{{"Codigo", "000000000000001"}, {"Descricao", "Produto Um"}, {"DescricaoAgeMar", "REF-1"},
                       {"Situacao", "A"}, {"Servico", 0}, {"Grupo", "002"}, {"Familia", "007"},
                       {"SubFamilia", "000"}, {"ForneceExterno", "0000000005"}, {"ForneceLocal", "0000000005"},
                       {"CodigoProForneceExterno", "000000000000001"}, {"CodigoProForneceLocal", "000000000000001"},
                       {"UltPrecoCompra", 10}, {"UltPrecoCusto", 9.75}, {"UltPrecoFactura", 0},
                       {"PrecoMedioCusto", 9.5}, {"UnidadeCompra", "UN"}, {"UnidadeVenda", "CX"},
                       {"PrecoVenda1", 11}, {"PrecoVenda7", 17}, {"Margem1", 1}, {"Margem7", 7},
                       {"DescontoVenda3", 0}, {"IvaTabVenda", "03"}, {"IvaTaxaVenda", 10}, {"IvaTabCompra", "11"},
                       {"IvaTaxaCompra", 13}, {"ActualizaPreco", 1}, {"ActualizaTudo", 1}, {"ActualizaPorUPCusto", 0},
                       {"ActualizaPorPMC", 1}, {"Referencia", "0"}, {"StkMaximo", 100}, {"StkMinimo", 5},
                       {"StkPontoEncomenda", 10}, {"VendedorHabitual", "01"}, {"Observa", ""},
                       {"DataCriacao", hoje()}, {"ConfPassa", 5}, {"Utilizador", "00"}};
    QTest::newRow("apóstrofo e zeros") << true << true << QVariantMap{{"Codi", "12'3"}}
        << QVariantMap{{"Codigo", "0000000000012´3"}};
    QTest::newRow("sem zeros") << false << true << QVariantMap{{"Codi", "12'3"}}
        << QVariantMap{{"Codigo", "12´3"}};
    QTest::newRow("mais longo que a largura") << true << true << QVariantMap{{"Codi", "1234567890123456"}}
        << QVariantMap{{"Codigo", "1234567890123456"}};
    QTest::newRow("nome cortado a 50") << true << true << QVariantMap{{"Nome", nome60}}
        << QVariantMap{{"Codigo", "000000000000001"}, {"Descricao", QStringLiteral("A").repeated(50)}};
    QTest::newRow("nome com apóstrofo") << true << true << QVariantMap{{"Nome", "Copo d'água"}}
        << QVariantMap{{"Codigo", "000000000000001"}, {"Descricao", "Copo d´água"}};
    // Units are trimmed, cut to three characters and have the apostrophe replaced: " UNID " gives
    // "UNI" and "K'G" gives "K´G".
    QTest::newRow("unidades") << true << true << QVariantMap{{"UniC", " UNID "}, {"UniV", "K'G"}}
        << QVariantMap{{"Codigo", "000000000000001"}, {"UnidadeCompra", "UNI"}, {"UnidadeVenda", "K´G"}};
    // Family 04 exists only under group 02, so with group 01 the family falls back to 000 while
    // the group still converts to 002.
    QTest::newRow("família de outro grupo") << true << true << QVariantMap{{"SubG", "04"}}
        << QVariantMap{{"Codigo", "000000000000001"}, {"Grupo", "002"}, {"Familia", "000"}};
    // The family is found by the legacy group code, not by the converted one: group 02 has no
    // equivalence and becomes 000, yet 02 with 04 still gives 009.
    QTest::newRow("grupo sem equivalência") << true << true << QVariantMap{{"Grup", "02"}, {"SubG", "04"}}
        << QVariantMap{{"Codigo", "000000000000001"}, {"Grupo", "000"}, {"Familia", "009"}};
    // "a " and "b" must meet the table's "A" and "B ", so case and blanks are ignored on both
    // sides.
    QTest::newRow("grupo e família, outra caixa e brancos") << true << true << QVariantMap{{"Grup", "a "}, {"SubG", "b"}}
        << QVariantMap{{"Codigo", "000000000000001"}, {"Grupo", "004"}, {"Familia", "005"}};
    QTest::newRow("grupo desconhecido") << true << true << QVariantMap{{"Grup", "99"}}
        << QVariantMap{{"Codigo", "000000000000001"}, {"Grupo", "000"}, {"Familia", "000"}};
    // With the fill on, a missing supplier becomes ten zeros rather than an empty code; the next
    // case has the fill off and expects an empty one.
    QTest::newRow("fornecedor vazio, zeros") << true << true << QVariantMap{{"Forn", ""}}
        << QVariantMap{{"Codigo", "000000000000001"}, {"ForneceExterno", "0000000000"}, {"ForneceLocal", "0000000000"}};
    QTest::newRow("fornecedor vazio, sem zeros") << true << false << QVariantMap{{"Forn", ""}}
        << QVariantMap{{"Codigo", "000000000000001"}, {"ForneceExterno", ""}, {"ForneceLocal", ""}};
    // Must be the code that the supplier's own conversion forms from 4'7, or the product would
    // refer to a supplier that is not in Fornece.
    QTest::newRow("fornecedor como a ficha do fornecedor") << true << true << QVariantMap{{"Forn", " 4'7"}}
        << QVariantMap{{"Codigo", "000000000000001"}, {"ForneceExterno", "00000004´7"}, {"ForneceLocal", "00000004´7"}};
    // ActualizaPreco is 1 for the default CalMg "T" and 0 for "F".
    QTest::newRow("sem actualização de preço") << true << true << QVariantMap{{"CalMg", "F"}}
        << QVariantMap{{"Codigo", "000000000000001"}, {"ActualizaPreco", 0}};
}

void TstMestres::produtos()
{
    QFETCH(bool, zeros);
    QFETCH(bool, zerosFornecedor);
    QFETCH(QVariantMap, campos);
    QFETCH(QVariantMap, esperado);

    Empresa e(zeros, zerosFornecedor);
    // A product without a code is counted on the bar but never read.
    teste::criaTabelaPassagem(e.passagem, QStringLiteral("VqPr01"), kVqPr01,
                              {linha(kVqPr01, kProduto, campos), linha(kVqPr01, kProduto, {{"Codi", ""}})});
    e.criaTabelasProduto();
    // Supplier 5 serves the defaults. Supplier 4'7 is stored in its legacy form, without the blank
    // that the product's Forn carries.
    teste::criaTabelaPassagem(e.passagem, QStringLiteral("VqFr01"), kVqFr01,
                              {linha(kVqFr01, kFornecedor, {{"Codi", "5"}}), linha(kVqFr01, kFornecedor, {{"Codi", "4'7"}})});
    // Market 1 has a rate for each class, so no VAT line gets into the report, which is expected
    // to be empty.
    teste::criaTabelaPassagem(e.passagem, QStringLiteral("VqTb09"), QStringLiteral("Codi C2; Taxa1 N; Taxa2 N; Taxa3 N; Taxa4 N"),
                              {{"1", 6, 13, 23, 18}});
    Operador op;
    QCOMPARE(e.corre(op, {QStringLiteral("Produtos")}), kFim);

    confere(e, QStringLiteral("Produtos"), esperado);
    QCOMPARE(e.conta(QStringLiteral("Produtos")), 1);
    QVERIFY(op.relatorio.isEmpty());
    // Two staging rows plus one: the product without a code counts here although it yields no row.
    QCOMPARE(op.maximo, 3.0);
    const QString nome = linha(kVqPr01, kProduto, campos).at(1).toString();
    QVERIFY(op.estados.contains(kCrLf + QStringLiteral("PRODUTOS -> ") + esperado.value("Codigo").toString() + kCrLf + nome));
}

// A product's class, 1 to 4, picks one of the four Taxa columns of its supplier's market. That
// rate then selects one table for sales and another for purchases, and the cases follow this chain
// link by link.
void TstMestres::iva_data()
{
    QTest::addColumn<QString>("tTiva");
    QTest::addColumn<QString>("forn");
    QTest::addColumn<QStringList>("mercados"); // VqTb09 rows: "Codi;Taxa1;Taxa2;Taxa3;Taxa4"
    QTest::addColumn<QStringList>("tabelas");  // IvaTabVenda, IvaTaxaVenda, IvaTabCompra, IvaTaxaCompra
    QTest::addColumn<QStringList>("relatorio");

    const QString codigo = QStringLiteral("000000000000001");
    // The sale and purchase sides are chosen separately. Rate 6 sells under table 02 at 5 but buys
    // under 10 at 6; rate 13 sells under 03 at 10 and buys under 11 at 13. Ranges are not plain
    // steps on the purchase side: 17 goes to table 12 at 23 while 18 goes to 08 at 18.
    const struct { int taxa; QStringList tabelas; } escaloes[] = {
        {0, {"01", "0", "05", "0"}},    {4, {"02", "5", "06", "5"}},     {5, {"02", "5", "06", "5"}},
        {6, {"02", "5", "10", "6"}},    {8, {"03", "10", "07", "10"}},   {9, {"03", "10", "07", "10"}},
        {10, {"03", "10", "07", "10"}}, {12, {"03", "10", "11", "13"}},  {13, {"03", "10", "11", "13"}},
        {14, {"04", "18", "08", "18"}}, {15, {"04", "18", "08", "18"}},  {16, {"04", "18", "08", "18"}},
        {18, {"04", "18", "08", "18"}}, {17, {"04", "18", "12", "23"}},  {19, {"04", "18", "12", "23"}},
        {20, {"04", "18", "12", "23"}}, {21, {"04", "18", "12", "23"}},  {23, {"04", "18", "12", "23"}},
    };
    // Class 2 of the supplier's market "1".
    for (const auto& e : escaloes)
        QTest::addRow("taxa %d do mercado do fornecedor", e.taxa)
            << "2" << "5" << QStringList{QStringLiteral("1;0;%1;0;0").arg(e.taxa)} << e.tabelas << QStringList();
    // A rate that fits no range leaves both table codes empty and both rates 0, unlike a true 0%
    // product, which gets tables 01 and 05.
    const QStringList semTabelas{"", "0", "", "0"};
    // 7 and 22 lie in gaps between the accepted rates, and 5.5 shows that a fraction is not
    // rounded to a neighbour. The report repeats the rate as it was.
    for (const QString& t : {QStringLiteral("7"), QStringLiteral("22"), QStringLiteral("5.5")})
        QTest::addRow("taxa %s fora das tabelas", qPrintable(t))
            << "2" << "5" << QStringList{QStringLiteral("1;0;%1;0;0").arg(t)} << semTabelas
            << QStringList{QStringLiteral("Produtos -> Taxa de IVA não Encontrada ") + t + QStringLiteral(" Produto -> ") + codigo};

    // Only the second market has a rate of 18, which makes it the fallback. For class 3 it gives
    // 23 and the first market 13, so the expected tables 04 and 12 show which one was used.
    const QStringList comOmissao{"1;0;0;13;23", "2;0;0;23;18"};
    const QStringList zero{"01", "0", "05", "0"};
    // Supplier 6 has an empty market. An unknown supplier and an empty one, in the next two cases,
    // lead to the same fallback, and none of the three is reported.
    QTest::newRow("fornecedor sem mercado: mercado de taxa 18")
        << "3" << "6" << comOmissao << QStringList{"04", "18", "12", "23"} << QStringList();
    QTest::newRow("fornecedor desconhecido: mercado de taxa 18")
        << "3" << "77" << comOmissao << QStringList{"04", "18", "12", "23"} << QStringList();
    QTest::newRow("fornecedor vazio: mercado de taxa 18")
        << "3" << "" << comOmissao << QStringList{"04", "18", "12", "23"} << QStringList();
    // Two lookups ignore case and blanks here: "f5 " finds supplier F5, and its market "A " finds
    // row "a", where class 2 is 13.
    QTest::newRow("fornecedor e mercado, outra caixa e brancos")
        << "2" << "f5 " << QStringList{"a;0;13;0;0"} << QStringList{"03", "10", "11", "13"} << QStringList();
    // Neither the supplier nor the fallback gives a market, as no row has a rate of 18. The
    // product gets the 0% tables and a report line saying so.
    QTest::newRow("sem mercado nenhum")
        << "3" << "6" << QStringList{"1;0;0;13;23"} << zero
        << QStringList{QStringLiteral("Produto ") + codigo + QStringLiteral(" sem Mercado definido. Ficou com taxa de IVA 0%")};
    // Supplier 8 names market 9, which VqTb09 does not have. That is not the same as having no
    // market: the fallback is not used, the rate is 0 and nothing is reported.
    QTest::newRow("mercado do fornecedor sem taxas") << "2" << "8" << comOmissao << zero << QStringList();
    // The class is missing, so even a good market cannot give a rate; the product gets the 0%
    // tables and is reported. A class of 7 is treated in the same way.
    QTest::newRow("sem classe de IVA")
        << "" << "5" << comOmissao << zero << QStringList{QStringLiteral("Produto sem Taxa de IVA  -> ") + codigo};
    QTest::newRow("classe que não é de 1 a 4")
        << "7" << "5" << comOmissao << zero << QStringList{QStringLiteral("Produto sem Taxa de IVA  -> ") + codigo};
}

void TstMestres::iva()
{
    QFETCH(QString, tTiva);
    QFETCH(QString, forn);
    QFETCH(QStringList, mercados);
    QFETCH(QStringList, tabelas);
    QFETCH(QStringList, relatorio);

    Empresa e;
    teste::criaTabelaPassagem(e.passagem, QStringLiteral("VqPr01"), kVqPr01,
                              {linha(kVqPr01, kProduto, {{"TTiva", tTiva}, {"Forn", forn}})});
    e.criaTabelasProduto();
    // Supplier 5 in market 1, supplier 6 without a market, supplier 8 in a market VqTb09 lacks,
    // supplier F5 in market "A ".
    teste::criaTabelaPassagem(e.passagem, QStringLiteral("VqFr01"), kVqFr01,
                              {linha(kVqFr01, kFornecedor, {{"Codi", "5"}, {"TIVA", "1"}}),
                               linha(kVqFr01, kFornecedor, {{"Codi", "6"}, {"TIVA", ""}}),
                               linha(kVqFr01, kFornecedor, {{"Codi", "8"}, {"TIVA", "9"}}),
                               linha(kVqFr01, kFornecedor, {{"Codi", "F5"}, {"TIVA", "A "}})});
    QList<QVariantList> linhas09;
    for (const QString& m : mercados) {
        QVariantList l;
        // Each text must have five parts, the code and four rates. The rates are turned into
        // numbers because the staging columns are numeric.
        const QStringList p = m.split(u';');
        l << p.at(0);
        for (int i = 1; i < 5; ++i)
            l << p.at(i).toDouble();
        linhas09 << l;
    }
    teste::criaTabelaPassagem(e.passagem, QStringLiteral("VqTb09"), QStringLiteral("Codi C2; Taxa1 N; Taxa2 N; Taxa3 N; Taxa4 N"),
                              linhas09);
    Operador op;
    QCOMPARE(e.corre(op, {QStringLiteral("Produtos")}), kFim);

    confere(e, QStringLiteral("Produtos"),
            {{"Codigo", "000000000000001"}, {"IvaTabVenda", tabelas.at(0)}, {"IvaTaxaVenda", tabelas.at(1)},
             {"IvaTabCompra", tabelas.at(2)}, {"IvaTaxaCompra", tabelas.at(3)}});
    // Compares the whole list, so an extra or missing line fails as well.
    QCOMPARE(op.relatorio, relatorio);
    // Every table a product names is one of the target's own VAT tables, on the right side.
    for (const auto& [coluna, lado] : {QPair<int, QString>{0, "V"}, QPair<int, QString>{2, "C"}}) {
        // Cases whose rate fits no range expect no table code, so there is nothing to look up.
        if (!tabelas.at(coluna).isEmpty()) {
            QCOMPARE(e.destino.valor(QStringLiteral("SELECT CompraVenda FROM TabIva WHERE Codigo=?"), {tabelas.at(coluna)}).toString(), lado);
            // The rate copied to the product must agree with the one in the named table, which
            // sits right after the code in the expected list.
            QCOMPARE(e.destino.valor(QStringLiteral("SELECT Taxa FROM TabIva WHERE Codigo=?"), {tabelas.at(coluna)}).toString(),
                     tabelas.at(coluna + 1));
        }
    }
}

// The second legacy code becomes the same as the first once converted, and the third becomes the
// code of a row already in the target.
void TstMestres::repetidos_data()
{
    QTest::addColumn<QString>("destino");
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QStringList>("legados"); // the second is formed like the first; the third is the manual row's
    QTest::addColumn<QString>("convertido");
    QTest::addColumn<QString>("manual");
    QTest::addColumn<QString>("palavras");
    QTest::addColumn<bool>("eliminaAoApagar");

    const QStringList legados{"7", "0007", "9"};
    QTest::newRow("clientes") << "Clientes" << "Clientes" << legados << "0000000007" << "0000000009"
                              << "Cliente Repetido -> " << true;
    QTest::newRow("fornecedores") << "Fornece" << "Fornece" << legados << "0000000007" << "0000000009"
                                  << "Fornecedor Repetido -> " << true;
    // "0007" would not do here: the prefix goes on first, so "OC0007" and "OC7" stay different
    // codes. Blanks give the clash instead. The last flag is false because the delete box on this
    // row alone removes nothing.
    QTest::newRow("outros credores") << "ForneceOC" << "Fornece" << QStringList{"7", " 7 ", "9"} << "0000000OC7"
                                     << "0000000OC9" << "Fornecedor OC Repetido -> " << false;
    QTest::newRow("produtos") << "Produtos" << "Produtos" << legados << "000000000000007" << "000000000000009"
                              << "Produto REPETIDO -> " << true;
}

void TstMestres::repetidos()
{
    QFETCH(QString, destino);
    QFETCH(QString, tabela);
    QFETCH(QStringList, legados);
    QFETCH(QString, convertido);
    QFETCH(QString, manual);
    QFETCH(QString, palavras);
    QFETCH(bool, eliminaAoApagar);

    Empresa e;
    QList<QVariantList> linhas;
    for (const QString& c : legados) {
        if (destino == QStringLiteral("Produtos"))
            linhas << linha(kVqPr01, kProduto, {{"Codi", c}});
        else if (destino == QStringLiteral("Clientes"))
            linhas << linha(kVqCl01, kCliente, {{"Codi", c}});
        else
            linhas << linha(kVqFr01, kFornecedor, {{"Codi", c}});
    }
    if (destino == QStringLiteral("Produtos")) {
        teste::criaTabelaPassagem(e.passagem, QStringLiteral("VqPr01"), kVqPr01, linhas);
        e.criaTabelasProduto();
        // The supplier and its market are needed so that products raise no VAT lines, which would
        // mix with the repeated ones compared below.
        teste::criaTabelaPassagem(e.passagem, QStringLiteral("VqFr01"), kVqFr01, {linha(kVqFr01, kFornecedor, {{"Codi", "5"}})});
        teste::criaTabelaPassagem(e.passagem, QStringLiteral("VqTb09"), QStringLiteral("Codi C2; Taxa1 N; Taxa2 N; Taxa3 N; Taxa4 N"),
                                  {{"1", 6, 13, 23, 18}});
    } else {
        const QString fonte = destino == QStringLiteral("Clientes") ? QStringLiteral("VqCl01")
            : destino == QStringLiteral("Fornece")                  ? QStringLiteral("VqFr01")
                                                                    : QStringLiteral("VqOc01");
        teste::criaTabelaPassagem(e.passagem, fonte, destino == QStringLiteral("Clientes") ? kVqCl01 : kVqFr01, linhas);
        teste::criaTabelaPassagem(e.passagem, QStringLiteral("VqTb04"), QStringLiteral("Codi C3; Descr C30; Dias N"));
    }
    // A row another source wrote.
    e.destino.executa(QStringLiteral("INSERT INTO %1 (Codigo, Descricao, ConfPassa) VALUES (?, 'Manual', 0)").arg(tabela),
                      {manual});
    // The manual row's code is expected first, although its legacy row is the last of the three.
    const QStringList repetidos{palavras + manual, palavras + convertido};
    const QString original = linhas.at(0).at(1).toString();
    auto descricao = [&](const QString& codigo) { return e.registo(tabela, codigo).value("Descricao").toString(); };

    Operador op1;
    QCOMPARE(e.corre(op1, {destino}), kFim);
    QCOMPARE(op1.relatorio, repetidos);
    // Three legacy rows add a single one: the second repeats the first, and the third meets the
    // manual row.
    QCOMPARE(e.conta(tabela), 2);
    QCOMPARE(descricao(convertido), original);
    QCOMPARE(descricao(manual), QStringLiteral("Manual"));

    // Without the delete box nothing already there changes.
    e.destino.executa(QStringLiteral("UPDATE %1 SET Descricao='Alterado' WHERE Codigo=?").arg(tabela), {convertido});
    Operador op2;
    QCOMPARE(e.corre(op2, {destino}), kFim);
    // One line more than in the first run: now both rows that form this code find it taken, where
    // before the first of them was inserted.
    QCOMPARE(op2.relatorio, QStringList({palavras + manual, palavras + convertido, palavras + convertido}));
    QCOMPARE(descricao(convertido), QStringLiteral("Alterado"));

    // With it, converted rows are made again; the other source's row stays.
    Operador op3;
    QCOMPARE(e.corre(op3, {destino}, 1), kFim);
    QCOMPARE(e.conta(tabela), 2);
    QCOMPARE(descricao(manual), QStringLiteral("Manual"));
    // After the delete the run behaves like the first one: same report, legacy name back in place
    // of the marker, and a status text announcing the delete.
    if (eliminaAoApagar) {
        QCOMPARE(op3.relatorio, repetidos);
        QCOMPARE(descricao(convertido), original);
        QVERIFY(op3.estados.contains(kCrLf + QStringLiteral("Eliminando Registos na Tabela ") + destino.toUpper() + QStringLiteral("...")));
    } else {
        // Nothing was deleted for the other creditors, so this run repeats the second one and the
        // marker survives.
        QCOMPARE(op3.relatorio, op2.relatorio);
        QCOMPARE(descricao(convertido), QStringLiteral("Alterado"));
    }
}

void TstMestres::mesmoCodigo_data()
{
    QTest::addColumn<bool>("zeros");
    QTest::addColumn<QStringList>("destinos");
    QTest::addColumn<QStringList>("legados"); // "staging table:Codi", in the order converted
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("palavras");

    // An empty code and one of two blanks both end up empty. An empty code counts as a code, so
    // the second row is a repeat, and its report line ends right after the arrow.
    QTest::newRow("clientes sem código, sem zeros")
        << false << QStringList{"Clientes"} << QStringList{"VqCl01:", "VqCl01:  "} << "Clientes" << ""
        << "Cliente Repetido -> ";
    // Two kinds of creditor can meet in one table: supplier "OC12" is taken as it is, while
    // creditor "12" gets the prefix. Both become "000000OC12" when filled, and "OC12" in the next
    // case without the fill.
    QTest::newRow("fornecedor OC12 e outro credor 12, zeros")
        << true << QStringList{"Fornece", "ForneceOC"} << QStringList{"VqFr01:OC12", "VqOc01:12"} << "Fornece"
        << "000000OC12" << "Fornecedor OC Repetido -> ";
    QTest::newRow("fornecedor OC12 e outro credor 12, sem zeros")
        << false << QStringList{"Fornece", "ForneceOC"} << QStringList{"VqFr01:OC12", "VqOc01:12"} << "Fornece"
        << "OC12" << "Fornecedor OC Repetido -> ";
}

// Two legacy rows that give one code: the first converted is inserted, the
// second is reported with the code and leaves that row as it was.
void TstMestres::mesmoCodigo()
{
    QFETCH(bool, zeros);
    QFETCH(QStringList, destinos);
    QFETCH(QStringList, legados);
    QFETCH(QString, tabela);
    QFETCH(QString, codigo);
    QFETCH(QString, palavras);

    Empresa e(zeros, zeros);
    // All three sources are listed so that each staging table gets created, if need be without
    // rows.
    QMap<QString, QList<QVariantList>> fontes{{"VqCl01", {}}, {"VqFr01", {}}, {"VqOc01", {}}};
    for (int i = 0; i < legados.size(); ++i) {
        const QString fonte = legados.at(i).section(u':', 0, 0);
        // The name carries the row's position, so the final check can tell which of the two was
        // kept.
        const QVariantMap campos{{"Codi", legados.at(i).section(u':', 1)}, {"Nome", QStringLiteral("Ficha %1").arg(i + 1)}};
        fontes[fonte] << (fonte == QStringLiteral("VqCl01") ? linha(kVqCl01, kCliente, campos)
                                                             : linha(kVqFr01, kFornecedor, campos));
    }
    for (auto f = fontes.constBegin(); f != fontes.constEnd(); ++f)
        teste::criaTabelaPassagem(e.passagem, f.key(), f.key() == QStringLiteral("VqCl01") ? kVqCl01 : kVqFr01, f.value());
    teste::criaTabelaPassagem(e.passagem, QStringLiteral("VqTb04"), QStringLiteral("Codi C3; Descr C30; Dias N"));
    Operador op;
    QCOMPARE(e.corre(op, destinos), kFim);

    QCOMPARE(op.relatorio, QStringList{palavras + codigo});
    QCOMPARE(e.conta(tabela), 1);
    QCOMPARE(e.registo(tabela, codigo).value("Descricao").toString(), QStringLiteral("Ficha 1"));
}

void TstMestres::eliminaOutrosCredores()
{
    Empresa e;
    teste::criaTabelaPassagem(e.passagem, QStringLiteral("VqFr01"), kVqFr01, {linha(kVqFr01, kFornecedor)});
    teste::criaTabelaPassagem(e.passagem, QStringLiteral("VqOc01"), kVqFr01, {linha(kVqFr01, kFornecedor)});
    teste::criaTabelaPassagem(e.passagem, QStringLiteral("VqTb04"), QStringLiteral("Codi C3; Descr C30; Dias N"));
    // ConfPassa 0, a row that the deletes below must leave alone.
    e.destino.executa(QStringLiteral("INSERT INTO Fornece (Codigo, ConfPassa) VALUES ('0000000099', 0)"));
    const QStringList ambos{QStringLiteral("Fornece"), QStringLiteral("ForneceOC")};

    Operador op1;
    QCOMPARE(e.corre(op1, ambos), kFim);
    // The manual row, supplier 0000000001 and creditor 0000000OC1.
    QCOMPARE(e.conta(QStringLiteral("Fornece")), 3);

    // Both rows with the delete box: the suppliers' delete takes the other
    // creditors too, and their row then makes them again.
    Operador op2;
    QCOMPARE(e.corre(op2, ambos, 1), kFim);
    // An empty report shows that both converted rows were gone before they were inserted again;
    // otherwise they would be listed as repeated.
    QVERIFY(op2.relatorio.isEmpty());
    QCOMPARE(e.conta(QStringLiteral("Fornece")), 3);

    Operador op3;
    // With only the suppliers ticked, the creditor is deleted and no row makes it again. What
    // remains is the manual row and the supplier.
    QCOMPARE(e.corre(op3, {QStringLiteral("Fornece")}, 1), kFim);
    QCOMPARE(e.conta(QStringLiteral("Fornece"), QStringLiteral(" WHERE Grupo='002'")), 0);
    QCOMPARE(e.conta(QStringLiteral("Fornece")), 2);
}

// The delete still happens when the staging table has no rows, so a converted customer from an
// earlier run goes away. The bar's maximum is then 1, zero rows plus one.
void TstMestres::clientesSemLinhas()
{
    Empresa e;
    teste::criaTabelaPassagem(e.passagem, QStringLiteral("VqCl01"), kVqCl01);
    e.destino.executa(QStringLiteral("INSERT INTO Clientes (Codigo, ConfPassa) VALUES ('0000000001', 5)"));
    Operador op;
    QCOMPARE(e.corre(op, {QStringLiteral("Clientes")}, 1), kFim);
    QCOMPARE(e.conta(QStringLiteral("Clientes")), 0);
    QVERIFY(op.relatorio.isEmpty());
    QCOMPARE(op.maximo, 1.0);
}

void TstMestres::unidades()
{
    Empresa e;
    // Products and a unit that other sources wrote.
    const QList<QPair<QString, QString>> produtos{
        {"UN", "CX"}, {"un", "UN"}, {"  KG", ""}, {"K'G", "kg"}, {"", ""}};
    int n = 0;
    for (const auto& [venda, compra] : produtos)
        e.destino.executa(QStringLiteral("INSERT INTO Produtos (Codigo, UnidadeVenda, UnidadeCompra) VALUES (?, ?, ?)"),
                          {QString::number(++n), venda, compra});
    e.destino.executa(QStringLiteral("INSERT INTO TabUnidades (Codigo, Descricao, ConfPassa) VALUES ('LT', 'Litro', 0)"));

    // Lists the units the conversion made, told from others by ConfPassa 5. A row whose Descricao
    // differs from its Codigo, or whose Quantidade is not 0, adds a "?" and so breaks the
    // comparison.
    auto unidades = [&] {
        QStringList r;
        Consulta c(e.destino, QStringLiteral("SELECT Codigo, Descricao, Quantidade, ConfPassa FROM TabUnidades "
                                             "WHERE ConfPassa=5 ORDER BY Codigo"));
        c.executa();
        while (c.proxima()) {
            if (c.valor(1).toString() != c.valor(0).toString() || c.valor(2).toInt() != 0)
                r << QStringLiteral("?");
            // Upper case, because the test does not fix which spelling of a unit is kept, "UN" or
            // "un".
            r << c.valor(0).toString().toUpper();
        }
        // Sorted again here so that the order follows QString and not the database's collation,
        // which may place the accent elsewhere.
        r.sort();
        return r;
    };
    const QStringList esperado{"CX", "KG", "K´G", "UN"};
    // The row reads no staging table; the copy holds those step 2 always
    // makes (one without any table is a step 2 stopped early, refused).
    teste::criaTabelaPassagem(e.passagem, QStringLiteral("VqTb10"), QStringLiteral("Codi C4; Descr C30"));

    Operador op1;
    QCOMPARE(e.corre(op1, {QStringLiteral("TabUnidades")}), kFim);
    QCOMPARE(unidades(), esperado);

    Operador op2;
    QCOMPARE(e.corre(op2, {QStringLiteral("TabUnidades")}), kFim);
    // The four converted units and LT: a second run without the delete box adds none.
    QCOMPARE(e.conta(QStringLiteral("TabUnidades")), 5);

    Operador op3;
    QCOMPARE(e.corre(op3, {QStringLiteral("TabUnidades")}, 1), kFim);
    QCOMPARE(unidades(), esperado);
    // The delete run makes the converted units again but leaves the unit that another source
    // wrote, with its own description.
    QCOMPARE(e.conta(QStringLiteral("TabUnidades"), QStringLiteral(" WHERE Codigo='LT' AND Descricao='Litro'")), 1);
    QVERIFY(op1.relatorio.isEmpty());
}

// Starts a core application without a GUI, so the tests need no display.
QTEST_GUILESS_MAIN(TstMestres)
// A legacy date is dd/MM/yyyy, blanks around it aside; anything else, or a
// day the calendar lacks, is no date.
void TstMestres::datasLegado_data()
{
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<QDate>("data"); // invalid: no date
    QTest::newRow("data") << QVariant(QStringLiteral("01/02/2024")) << QDate(2024, 2, 1);
    QTest::newRow("com brancos") << QVariant(QStringLiteral("  31/12/1999 ")) << QDate(1999, 12, 31);
    // 2024 is a leap year and 2023 is not, so the same day is a date here and none in the next
    // case.
    QTest::newRow("29 de fevereiro") << QVariant(QStringLiteral("29/02/2024")) << QDate(2024, 2, 29);
    QTest::newRow("29 de fevereiro sem bissexto") << QVariant(QStringLiteral("29/02/2023")) << QDate();
    QTest::newRow("31 de abril") << QVariant(QStringLiteral("31/04/2024")) << QDate();
    QTest::newRow("dia 0") << QVariant(QStringLiteral("00/01/2024")) << QDate();
    QTest::newRow("mes 13") << QVariant(QStringLiteral("01/13/2024")) << QDate();
    // QDate has no year 0, while year 1 in the next case is accepted.
    QTest::newRow("ano 0") << QVariant(QStringLiteral("01/01/0000")) << QDate();
    QTest::newRow("ano 1") << QVariant(QStringLiteral("01/01/0001")) << QDate(1, 1, 1);
    // Once the blank is trimmed the day has a single digit, and a day must have two.
    QTest::newRow("dia de um digito") << QVariant(QStringLiteral(" 1/02/2024")) << QDate();
    QTest::newRow("tracos") << QVariant(QStringLiteral("01-02-2024")) << QDate();
    QTest::newRow("letra") << QVariant(QStringLiteral("01/02/202a")) << QDate();
    // An unfilled date field still holds its slashes, and counts as no date.
    QTest::newRow("vazia") << QVariant(QStringLiteral("  /  /    ")) << QDate();
    QTest::newRow("curta") << QVariant(QStringLiteral("1/2/2024")) << QDate();
    QTest::newRow("nula") << QVariant() << QDate();
}

void TstMestres::datasLegado()
{
    QFETCH(QVariant, valor);
    QFETCH(QDate, data);
    const std::optional<QDate> lida = dataLegado(valor);
    // Checks first whether there is a date at all; only when there is one may the optional be
    // read.
    QCOMPARE(lida.has_value(), data.isValid());
    if (lida)
        QCOMPARE(*lida, data);
}

#include "tst_mestres.moc"
