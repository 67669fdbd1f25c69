// The client, supplier and other-creditor document sections through the
// step-3 dispatcher: headers, VAT slots and totals, product lines, type
// promotion, renumbering, report lines, re-runs and a failing document.
#include "support_seccoes.h"
#include "frame/tipomov.h"
#include <QSqlRecord>
#include <QtTest>

using namespace conv;
using teste::quantia;

class TstTerceiros : public QObject {
    Q_OBJECT
private slots:
    void facturaDeCliente();
    void relatorios_data();
    void relatorios();
    void promocao();
    void linhasDoDocumento_data();
    void linhasDoDocumento();
    void fornecedores();
    void fornecedoresDoMesmoDiaPorNumero();
    void outrosCredores();
    void reexecucoes();
    void erroNoMeioDeUmDocumento();
};

namespace {

const QString& kFim = teste::kFimConversao;
const QVariant kNulo = QVariant(QMetaType(QMetaType::QString));

// A company with a client, a supplier and an other creditor, two products,
// the movement types of their documents and a sales VAT table of 23%.
struct Empresa : teste::EmpresaSeccoes {
    Empresa()
    {
        teste::poeLinhas(passagem, QStringLiteral("VqPr01"), teste::kLayoutVqPr01, {});
        teste::poeLinhas(passagem, QStringLiteral("VqPr03"), teste::kLayoutVqPr03, {});
        teste::poeProduto(destino, QStringLiteral("000000000000001"), QStringLiteral("0000000005"), 5, 6, 5.5);
        teste::poeProduto(destino, QStringLiteral("000000000000002"));
        destino.executa(QStringLiteral("INSERT INTO Clientes (Codigo,Descricao,Morada,Local,CodPost,Deferencia,"
                                       "Contribuinte) VALUES ('0000000007','Ana Melo','Rua do Mar, 3','Horta',"
                                       "'9900-011','Exma. Sra.','211111110')"));
        destino.executa(QStringLiteral("INSERT INTO Fornece (Codigo,Descricao,Morada,Local,CodPost,Deferencia,"
                                       "Contribuinte,PagaComo) VALUES ('0000000005','Ferragens do Faial',"
                                       "'Largo Velho, 1','Horta','9900-100','Exmos. Srs.','500000000','2'),"
                                       "('000000OC12','Câmara Municipal','Praça','Horta','9900','','600000000','')"));
        destino.executa(QStringLiteral("INSERT INTO TabIva (Codigo,Taxa,CompraVenda) VALUES ('30',23,'V')"));
        tipo("C9001FTD", "FT1", "FC", "S-", "D+", "NA");
        tipo("C9004VDD", "VD1", "CL", "S-", "D+", "NA");
        tipo("C9003RCC", "RC1", "CL", "NA", "C-", "NA");
        tipo("F9021C", "FF1", "FO", "E+", "NA", "C+");
        tipo("O9031C", "DO1", "FO", "NA", "NA", "C+");
        destino.executa(QStringLiteral("UPDATE TabTipoMov SET UltNumero='00000041' WHERE Codigo='FF1'"));
    }

    void tipo(const char* chave, const char* codigo, const char* modulo, const char* stk, const char* cli,
              const char* forn)
    {
        CriaTipoMov(destino, QLatin1String(chave), QLatin1String(codigo), QStringLiteral("Tipo ") + QLatin1String(codigo),
                    QLatin1String(modulo), QLatin1String(stk), QLatin1String(cli), QLatin1String(forn),
                    QStringLiteral("NA"), QStringLiteral("NA"), 1, 5);
    }

    // Client 7's invoice 123 of 15 March (the defaults), each with its own values.
    void clientes(const QList<QVariantMap>& ds)
    {
        const QVariantMap o{{"Codi", "7"}, {"Num3", "9001"}, {"Num2", "FT"}, {"Tipo", "D"}, {"Num1", "123"},
                            {"Desc", "Factura"}, {"Obse", "Obra "}, {"Data", "15/03/2025"}, {"Venc", "14/04/2025"},
                            {"Mer1", 100}, {"Iva1", 23}, {"Valo", 123}};
        teste::poeLinhas(passagem, QStringLiteral("VqCl03"), teste::kLayoutVqCl03, ds, o);
    }
    // Supplier 5's invoice 777 of 12 March.
    void fornecedores(const QList<QVariantMap>& ds)
    {
        const QVariantMap o{{"Codi", "5"}, {"Num2", "9021"}, {"Tipo", "C"}, {"Num1", "777"},
                            {"Desc", "Factura de Fornecedor"}, {"NCon", "500000000"}, {"Data", "12/03/2025"},
                            {"Venc", "11/04/2025"}, {"Mer4", 200}, {"Iva4", 46}, {"Valo", 246}};
        teste::poeLinhas(passagem, QStringLiteral("VqFr03"), teste::kLayoutVqFr03, ds, o);
    }
    // Other creditor 12's expense 1 of 10 January.
    void outros(const QList<QVariantMap>& ds)
    {
        const QVariantMap o{{"Codi", "12"}, {"Num2", "9031"}, {"Tipo", "C"}, {"Num1", "1"}, {"Desc", "Despesa"},
                            {"Data", "10/01/2025"}, {"Venc", "25/01/2025"}, {"Mer4", 100}, {"Iva4", 23},
                            {"Valo", 123}};
        teste::poeLinhas(passagem, QStringLiteral("VqOc03"), teste::kLayoutVqOc03, ds, o);
    }
    // Lines of client 7's invoice 123 (the defaults).
    void linhas(const QList<QVariantMap>& ls)
    {
        const QVariantMap o{{"Clie", "7"}, {"Num1", "123"}, {"Num2", "FT"}, {"Num3", "9001"}, {"Tipo", "D"},
                            {"Codi", "1"}, {"Nome", "Parafuso"}, {"Data", "15/03/2025"}, {"TPro", 1},
                            {"PUni", 25}, {"Quan", 2}, {"IVA", 23}};
        teste::poeLinhas(passagem, QStringLiteral("VqPr03"), teste::kLayoutVqPr03, ls, o);
    }

    // Product movements as "Tipo Numero Codigo Aplic CliFor Terceiro".
    QStringList movimentos()
    {
        QStringList r;
        for (const QSqlRecord& m : registos(QStringLiteral("MovProduto")))
            r << QStringList{m.value("Tipo").toString(), m.value("Numero").toString(), m.value("Codigo").toString(),
                             m.value("Aplic").toString(), m.value("CliFor").toString(),
                             m.value("Terceiro").toString()}
                     .join(u' ');
        return r;
    }
    // Documents as "Tipo Numero Codigo Modulo" (suppliers: and NumeroFor).
    QStringList documentos(const QString& tabela)
    {
        QStringList r;
        for (const QSqlRecord& m : registos(tabela)) {
            QStringList d{m.value("Tipo").toString(), m.value("Numero").toString(), m.value("Codigo").toString(),
                          m.value("Modulo").toString()};
            if (tabela == QStringLiteral("MovFornece"))
                d << m.value("NumeroFor").toString();
            r << d.join(u' ');
        }
        return r;
    }
    QString tipoMov(const QString& codigo, const char* coluna)
    {
        return destino.valor(QStringLiteral("SELECT %1 FROM TabTipoMov WHERE Codigo=?").arg(QLatin1String(coluna)),
                             {codigo})
            .toString();
    }
};

// The columns of a row against the expected texts.
void confere(const QSqlRecord& r, const QVariantMap& esperado)
{
    for (auto it = esperado.begin(); it != esperado.end(); ++it) {
        const QVariant v = r.value(it.key());
        const QString texto = v.typeId() == QMetaType::Double ? quantia(v) : v.toString();
        QVERIFY2(texto == it.value().toString(), qPrintable(it.key() + QStringLiteral(": ") + texto));
    }
}

} // namespace

void TstTerceiros::facturaDeCliente()
{
    Empresa e;
    // Paid beyond its total; its taxpayer number left to the client's own.
    e.clientes({{{"Pago", 150}}, {{"Num1", "124"}, {"Data", "16/03/2025"}, {"Valo", 0}}});
    e.linhas({{}, {{"Codi", "2"}, {"Quan", 1}}, {{"Num1", "124"}}});
    QCOMPARE(e.corre(QStringLiteral("MovCliente")), kFim);
    QVERIFY2(e.op.relatorio.isEmpty(), qPrintable(e.op.relatorio.join(u'|')));

    const QList<QSqlRecord> r = e.registos(QStringLiteral("MovCliente"));
    QCOMPARE(r.size(), 1);
    confere(r[0], {{"Codigo", "0000000007"}, {"Descricao", "Ana Melo"}, {"CodPostal", "9900-011"},
                   {"Contribuinte", "211111110"}, {"Tipo", "FT1"}, {"Data", "2025-03-15"}, {"DataVenc", "2025-04-14"},
                   {"CondPag", "30"}, {"Numero", "00000123"}, {"Ano", "2025"}, {"Afecta", "D+"}, {"Modulo", "FC"},
                   {"Observa", "Obra"}, {"ObservaExt", "Factura"}, {"PagaComo", ""}, {"Valor1", "100"},
                   {"ValIva1", "23"}, {"TaxIva1", "23"}, {"Tabiva1", "30"}, {"TaxIva2", "0"}, {"Tabiva2", ""},
                   {"Valor", "100"}, {"Iva", "23"}, {"TotalDoc", "123"}, {"SaldoDoc", "0"}, {"ConfPassa", "5"},
                   {"NotaCertificacao", "Cópia do documento original"}});
    // Each line and its stock companion, under the document's number.
    QCOMPARE(e.movimentos(), (QStringList{"FT1 00000123 000000000000001 FC C 0000000007",
                                          "ZT1 00000123 000000000000001 ST C 0000000007",
                                          "FT1 00000123 000000000000002 FC C 0000000007",
                                          "ZT1 00000123 000000000000002 ST C 0000000007"}));
    QCOMPARE(e.tipoMov(QStringLiteral("FT1"), "UltNumero"), QStringLiteral("00000123"));
    // A document of no value is never read; its line waits.
    QCOMPARE(e.pendentes(QStringLiteral("VqCl03")), QStringLiteral("2"));
    QCOMPARE(e.pendentes(QStringLiteral("VqPr03")), QStringLiteral("3"));
    QCOMPARE(e.op.maximo, 3.0);
    QVERIFY(e.op.estados.contains(QStringLiteral("\r\nMovimentos de Clientes -> FT1 // 2025-03-15 // 00000123\r\nFactura")
                                  + QStringLiteral("\r\n000000000000001\r\n000000000000002")));
}

void TstTerceiros::relatorios_data()
{
    QTest::addColumn<QString>("destino");
    QTest::addColumn<QVariantMap>("documento");
    QTest::addColumn<QString>("relatorio");
    const QString cli = QStringLiteral("MovCliente");
    const QString forn = QStringLiteral("MovFornece");
    const QString oc = QStringLiteral("MovFornece_OC");
    QTest::newRow("tipo inexistente") << cli << QVariantMap{{"Num2", "XX"}}
                                      << "Tipo de Movimento não Encontrado-> C9001XXD nº 00000123";
    QTest::newRow("repetido") << cli << QVariantMap{{"Num1", "42"}} << "Mov. Cliente REPETIDO -> Factura/00000042/2025-03-15";
    QTest::newRow("data inválida") << cli << QVariantMap{{"Data", "31/02/2025"}}
                                   << "Data Inválida -> VqCl03 NumRegisto 1 Data 31/02/2025";
    QTest::newRow("vencimento inválido") << cli << QVariantMap{{"Venc", "15/13/2025"}}
                                         << "Data Inválida -> VqCl03 NumRegisto 1 Venc 15/13/2025";
    // No type, no number of its series: the supplier's own number names it.
    QTest::newRow("tipo de fornecedor inexistente") << forn << QVariantMap{{"Tipo", "x"}}
                                                    << "Tipo de Movimento não Encontrado-> F9021X nº 777";
    QTest::newRow("tipo de outro credor inexistente") << oc << QVariantMap{{"Num2", "9099"}}
                                                      << "Tipo de Movimento não Encontrado-> O9099C nº 1";
    QTest::newRow("fornecedor sem data") << forn << QVariantMap{{"Data", ""}}
                                         << "Data Inválida -> VqFr03 NumRegisto 1 Data ";
    QTest::newRow("outro credor sem data") << oc << QVariantMap{{"Data", "1/1/2025"}}
                                           << "Data Inválida -> VqOc03 NumRegisto 1 Data 1/1/2025";
}

void TstTerceiros::relatorios()
{
    QFETCH(QString, destino);
    QFETCH(QVariantMap, documento);
    QFETCH(QString, relatorio);
    Empresa e;
    // A document of that type, number and year already in the target.
    e.destino.executa(QStringLiteral("INSERT INTO MovCliente (Tipo,Numero,Ano,Modulo) VALUES ('FT1','00000042','2025','FC')"));
    const QString tabela = destino == QStringLiteral("MovCliente")   ? QStringLiteral("VqCl03")
                           : destino == QStringLiteral("MovFornece") ? QStringLiteral("VqFr03")
                                                                     : QStringLiteral("VqOc03");
    if (tabela == QStringLiteral("VqCl03")) {
        e.clientes({documento});
        e.linhas({{{"Num1", documento.value("Num1", "123")}, {"Num2", documento.value("Num2", "FT")}}});
    } else if (tabela == QStringLiteral("VqFr03")) {
        e.fornecedores({documento});
    } else {
        e.outros({documento});
    }
    QCOMPARE(e.corre(destino), kFim);
    QCOMPARE(e.op.relatorio, QStringList{relatorio});
    // Nothing written; the document and its lines wait for the next run.
    QCOMPARE(e.registos(QStringLiteral("MovCliente")).size(), 1);
    QCOMPARE(e.registos(QStringLiteral("MovFornece")).size(), 0);
    QCOMPARE(e.registos(QStringLiteral("MovProduto")).size(), 0);
    QCOMPARE(e.pendentes(tabela), QStringLiteral("1"));
    QCOMPARE(e.pendentes(QStringLiteral("VqPr03")), tabela == QStringLiteral("VqCl03") ? QStringLiteral("1") : QString());
    QCOMPARE(e.tipoMov(QStringLiteral("FF1"), "UltNumero"), QStringLiteral("00000041"));
}

void TstTerceiros::promocao()
{
    Empresa e;
    // An earlier document of a current-account type, then one of that type
    // with lines, one of no known type with lines, and a receipt without.
    e.destino.executa(QStringLiteral("INSERT INTO MovCliente (Tipo,Numero,Ano,Modulo) VALUES ('VD1','00000001','2025','CL')"));
    e.clientes({{{"Num3", "9004"}, {"Num2", "VD"}, {"Num1", "2"}},
                {{"Num3", "9099"}, {"Num2", "ZZ"}, {"Num1", "3"}, {"Data", "16/03/2025"}},
                {{"Num3", "9003"}, {"Num2", "RC"}, {"Tipo", "C"}, {"Num1", "4"}, {"Data", "17/03/2025"},
                 {"Mer1", 0}, {"Iva1", 0}, {"Valo", 50}, {"Pago", 50}}});
    e.linhas({{{"Num3", "9004"}, {"Num2", "VD"}, {"Num1", "2"}},
              {{"Num3", "9099"}, {"Num2", "ZZ"}, {"Num1", "3"}, {"Data", "16/03/2025"}}});
    QCOMPARE(e.corre(QStringLiteral("MovCliente")), kFim);
    QCOMPARE(e.op.relatorio, QStringList{QStringLiteral("Tipo de Movimento não Encontrado-> C9099ZZD nº 00000003")});
    QCOMPARE(e.tipoMov(QStringLiteral("VD1"), "Modulo"), QStringLiteral("FC"));
    QCOMPARE(e.tipoMov(QStringLiteral("RC1"), "Modulo"), QStringLiteral("CL"));
    QCOMPARE(e.documentos(QStringLiteral("MovCliente")),
             (QStringList{"VD1 00000001  FC", "VD1 00000002 0000000007 FC", "RC1 00000004 0000000007 CL"}));
    QCOMPARE(e.movimentos(), (QStringList{"VD1 00000002 000000000000001 FC C 0000000007",
                                          "ZD1 00000002 000000000000001 ST C 0000000007"}));
    // The receipt: no VAT, its value its total; nothing left open.
    const QSqlRecord recibo = e.registos(QStringLiteral("MovCliente")).last();
    confere(recibo, {{"Valor", "50"}, {"TotalDoc", "50"}, {"SaldoDoc", "0"}, {"TaxIva1", "0"}, {"Tabiva1", ""},
                     {"Afecta", "C-"}});
    QCOMPARE(e.pendentes(QStringLiteral("VqCl03")), QStringLiteral("2"));
    QCOMPARE(e.pendentes(QStringLiteral("VqPr03")), QStringLiteral("2"));
}

void TstTerceiros::linhasDoDocumento_data()
{
    QTest::addColumn<QString>("num3Documento");
    QTest::addColumn<QString>("num2");
    QTest::addColumn<QString>("num3");
    QTest::addColumn<QString>("modulo");  // the type's module afterwards
    QTest::addColumn<int>("movimentos");  // MovProduto rows written
    QTest::newRow("as mesmas") << "9004" << "VD" << "9004" << "FC" << 2;
    QTest::newRow("como o servidor compara") << "9004" << "vd  " << "9004 " << "FC" << 2;
    QTest::newRow("outra série") << "9004" << "VD" << "9005" << "CL" << 0;
    QTest::newRow("outro tipo") << "9004" << "FT" << "9004" << "CL" << 0;
    // A document without a Num3 takes every line of its number whatever
    // theirs, but has lines of its own only where a line's Num3 is blank too.
    QTest::newRow("documento sem Num3, linha de outra série") << "" << "VD" << "9005" << "CL" << 0;
    QTest::newRow("documento e linha sem Num3") << "" << "VD" << "" << "FC" << 2;
}

void TstTerceiros::linhasDoDocumento()
{
    // A current-account document whose pending lines carry its own Num2 and
    // Num3 (text compared as the server compares it) turns its type into an
    // invoicing one and posts them; lines of another series stay pending.
    QFETCH(QString, num3Documento);
    QFETCH(QString, num2);
    QFETCH(QString, num3);
    QFETCH(QString, modulo);
    QFETCH(int, movimentos);
    Empresa e;
    QString tipo = QStringLiteral("VD1");
    if (num3Documento.isEmpty()) {
        e.tipo("CVDD", "VD2", "CL", "S-", "D+", "NA");
        tipo = QStringLiteral("VD2");
    }
    e.clientes({{{"Num3", num3Documento}, {"Num2", "VD"}, {"Num1", "2"}}});
    e.linhas({{{"Num3", num3}, {"Num2", num2}, {"Num1", "2"}}});
    QCOMPARE(e.corre(QStringLiteral("MovCliente")), kFim);
    QCOMPARE(e.documentos(QStringLiteral("MovCliente")).size(), 1);
    QCOMPARE(e.tipoMov(tipo, "Modulo"), modulo);
    QCOMPARE(e.movimentos().size(), movimentos);
    QCOMPARE(e.pendentes(QStringLiteral("VqPr03")), movimentos ? QString() : QStringLiteral("1"));
}

void TstTerceiros::fornecedores()
{
    Empresa e;
    // Four documents of one type, in date order: one with two lines, one
    // whose lines carry another date, one without a number, one of a supplier
    // the target lacks. The type's series goes on from 41.
    e.fornecedores({{{"Num1", " 900"}, {"Data", "10/03/2025"}, {"Venc", ""}, {"Obse", "Pronto pagamento"}},
                    {},
                    {{"Num1", kNulo}, {"Data", "13/03/2025"}, {"Mer4", 0}, {"Iva4", 0}, {"Valo", 100}, {"Pago", 30}},
                    {{"Codi", "99"}, {"Num1", "5"}, {"Data", "20/03/2025"}}});
    const QVariantMap linha{{"Forn", "5"}, {"Num1", "777"}, {"Num2", "FR"}, {"Num3", "9021"}, {"Tipo", "C"},
                            {"Codi", "1"}, {"Nome", "Parafuso"}, {"Data", "12/03/2025"}, {"TPro", 1}, {"PUni", 4},
                            {"Quan", 10}, {"IVA", 23}};
    teste::poeLinhas(e.passagem, QStringLiteral("VqPr03"), teste::kLayoutVqPr03,
                     {{}, {{"Codi", "2"}}, {{"Num1", " 900"}, {"Data", "09/03/2025"}}}, linha);
    QCOMPARE(e.corre(QStringLiteral("MovFornece")), kFim);
    QCOMPARE(e.op.relatorio,
             QStringList{QStringLiteral("Fornecedor não Encontrado-> 0000000099 no Doc nº 00000045 Dt: 2025-03-20")});
    // Renumbered in the type's series, the legacy number kept; the type moved
    // to supplier invoicing by its first document with lines, and the
    // document written before it with it.
    QCOMPARE(e.documentos(QStringLiteral("MovFornece")),
             (QStringList{"FF1 00000042 0000000005 FF 900", "FF1 00000043 0000000005 FF 777",
                          "FF1 00000044 0000000005 FF S/Número", "FF1 00000045 0000000099 FF 5"}));
    QCOMPARE(e.tipoMov(QStringLiteral("FF1"), "Modulo"), QStringLiteral("FF"));
    QCOMPARE(e.tipoMov(QStringLiteral("FF1"), "UltNumero"), QStringLiteral("00000045"));
    QCOMPARE(e.movimentos(), (QStringList{"FF1 00000043 000000000000001 FF F 0000000005",
                                          "WF1 00000043 000000000000001 ST F 0000000005",
                                          "FF1 00000043 000000000000002 FF F 0000000005",
                                          "WF1 00000043 000000000000002 ST F 0000000005"}));
    QCOMPARE(e.pendentes(QStringLiteral("VqFr03")), QString());
    QCOMPARE(e.pendentes(QStringLiteral("VqPr03")), QStringLiteral("3"));

    const QList<QSqlRecord> r = e.registos(QStringLiteral("MovFornece"));
    confere(r[0], {{"Descricao", "Ferragens do Faial"}, {"Contribuinte", "500000000"}, {"Data", "2025-03-10"},
                   {"DataFor", "2025-03-10"}, {"DataVenc", "2025-03-10"}, {"CondPag", "0"}, {"Ano", "2025"},
                   {"Afecta", "C+"}, {"Observa", "Pronto pagamento"}, {"ObservaExt", "Factura de Fornecedor"},
                   {"PagaComo", ""}, {"Valor4", "200"}, {"TaxIva4", "23"}, {"Tabiva4", "12"}, {"Valor", "200"},
                   {"Iva", "46"}, {"TotalDoc", "246"}, {"SaldoDoc", "246"}, {"ConfPassa", "5"}, {"Hash", "0"},
                   {"HashControl", "1"}, {"Armazem", "001"}, {"AlterouTotalizadores", "N"},
                   {"NotaCertificacao", "Cópia do documento original"}});
    confere(r[1], {{"DataVenc", "2025-04-11"}, {"CondPag", "30"}});
    // No bases: the value is the total.
    confere(r[2], {{"Valor", "100"}, {"TotalDoc", "100"}, {"SaldoDoc", "70"}, {"TaxIva4", "0"}, {"Tabiva4", ""}});
    // A supplier the target lacks: written without its name.
    confere(r[3], {{"Descricao", ""}, {"Contribuinte", "500000000"}});
}

// Two documents of one day and one type, keyed 20 then 10: numbered in the
// order of their legacy numbers, 10 first.
void TstTerceiros::fornecedoresDoMesmoDiaPorNumero()
{
    Empresa e;
    e.fornecedores({{{"Num1", "20"}}, {{"Num1", "10"}}});
    QCOMPARE(e.corre(QStringLiteral("MovFornece")), kFim);
    QCOMPARE(e.documentos(QStringLiteral("MovFornece")),
             (QStringList{"FF1 00000042 0000000005 FO 10", "FF1 00000043 0000000005 FO 20"}));
}

void TstTerceiros::outrosCredores()
{
    Empresa e;
    // The third of five documents is of a creditor the target lacks; a line
    // of the first creditor is no business of this section.
    e.outros({{},
              {{"Num1", "2"}, {"Data", "11/01/2025"}, {"Mer4", 0}, {"Iva4", 0}, {"Valo", 100}},
              {{"Codi", "99"}, {"Num1", "3"}, {"Data", "12/01/2025"}},
              {{"Num1", "4"}, {"Data", "13/01/2025"}},
              {{"Num1", "5"}, {"Data", "14/01/2025"}}});
    e.linhas({{{"Clie", ""}, {"Forn", "12"}, {"Num1", "1"}, {"Num3", "9031"}, {"Data", "10/01/2025"}}});
    QCOMPARE(e.corre(QStringLiteral("MovFornece_OC")), kFim);
    QCOMPARE(e.op.relatorio,
             QStringList{QStringLiteral("Fornecedor não Encontrado-> 000000OC99 no Doc nº 00000003 Dt: 2025-01-12")});
    QCOMPARE(e.op.caixas.size(), 3); // the confirmation, the stop, the end
    QCOMPARE(e.op.caixas[1].texto, QStringLiteral("Vai ser cancelada operação para esta tabela"));
    QCOMPARE(e.op.caixas[1].icone, Janela::Icone::Informacao);
    QCOMPARE(e.documentos(QStringLiteral("MovFornece")),
             (QStringList{"DO1 00000001 000000OC12 FO 1", "DO1 00000002 000000OC12 FO 2"}));
    QCOMPARE(e.pendentes(QStringLiteral("VqOc03")), QStringLiteral("3,4,5"));
    QCOMPARE(e.tipoMov(QStringLiteral("DO1"), "UltNumero"), QStringLiteral("00000002"));
    QCOMPARE(e.tipoMov(QStringLiteral("DO1"), "Modulo"), QStringLiteral("FO"));
    QCOMPARE(e.movimentos(), QStringList());
    // Without bases the value stays 0 beside its total.
    const QList<QSqlRecord> r = e.registos(QStringLiteral("MovFornece"));
    confere(r[0], {{"Descricao", "Câmara Municipal"}, {"Valor", "100"}, {"Iva", "23"}, {"TaxIva4", "23"},
                   {"Tabiva4", "12"}, {"DataVenc", "2025-01-25"}, {"CondPag", "15"}, {"ConfPassa", "5"}});
    confere(r[1], {{"Valor", "0"}, {"TotalDoc", "100"}});
    QVERIFY(e.op.estados.contains(QStringLiteral("\r\nMovimentos de Outros Credores -> DO1 // 2025-01-10 // 1")));
    // Every later run stops at the same document.
    QCOMPARE(e.corre(QStringLiteral("MovFornece_OC")), kFim);
    QCOMPARE(e.pendentes(QStringLiteral("VqOc03")), QStringLiteral("3,4,5"));
    QCOMPARE(e.registos(QStringLiteral("MovFornece")).size(), 2);
}

void TstTerceiros::reexecucoes()
{
    Empresa e;
    e.clientes({{}});
    e.linhas({{}});
    e.fornecedores({{}});
    teste::poeLinhas(e.passagem, QStringLiteral("VqPr03"), teste::kLayoutVqPr03,
                     {{{"Forn", "5"}, {"Num1", "777"}, {"Num2", "FR"}, {"Num3", "9021"}, {"Tipo", "C"}, {"Codi", "2"},
                       {"Data", "12/03/2025"}, {"TPro", 1}, {"PUni", 4}, {"Quan", 3}, {"IVA", 23}}});
    e.outros({{}, {{"Num1", "2"}}});
    const QStringList linhas{"MovCliente", "MovFornece", "MovFornece_OC"};
    auto conta = [&e] {
        QStringList r;
        for (const char* t : {"MovCliente", "MovFornece", "MovProduto"})
            r << QString::number(e.registos(QLatin1String(t)).size());
        return r.join(u'/');
    };
    auto pendentes = [&e] {
        QString r;
        for (const char* t : {"VqCl03", "VqFr03", "VqOc03", "VqPr03"})
            r += e.pendentes(QLatin1String(t));
        return r;
    };
    for (const QString& l : linhas)
        QCOMPARE(e.corre(l), kFim);
    QCOMPARE(conta(), QStringLiteral("1/3/4"));
    QCOMPARE(pendentes(), QString());
    // Again without the delete box: nothing new.
    for (const QString& l : linhas)
        QCOMPARE(e.corre(l), kFim);
    QCOMPARE(conta(), QStringLiteral("1/3/4"));
    // The other-creditor row has no delete step: with the box ticked alone it
    // neither removes nor doubles.
    QCOMPARE(e.corre(QStringLiteral("MovFornece_OC"), 1), kFim);
    QCOMPARE(conta(), QStringLiteral("1/3/4"));
    // A pass of the rows in order with the box ticked converts everything
    // again exactly once, the other creditors' documents included, under the
    // numbers they had: the delete step gives the types' numbers back.
    QCOMPARE(e.corre(linhas, 1), kFim);
    QCOMPARE(conta(), QStringLiteral("1/3/4"));
    QCOMPARE(pendentes(), QString());
    QCOMPARE(e.documentos(QStringLiteral("MovFornece")),
             (QStringList{"FF1 00000042 0000000005 FF 777", "DO1 00000001 000000OC12 FO 1",
                          "DO1 00000002 000000OC12 FO 2"}));
    QCOMPARE(e.tipoMov(QStringLiteral("FF1"), "UltNumero"), QStringLiteral("00000042"));
    QCOMPARE(e.tipoMov(QStringLiteral("DO1"), "UltNumero"), QStringLiteral("00000002"));
    QVERIFY(e.op.relatorio.isEmpty());
    // The supplier row's delete step removes the other creditors' documents
    // and sets them pending: pressed alone, it asks to convert their row too,
    // and "Sim" converts them again once; "Não" writes nothing.
    const QString pergunta = e.corre(QStringLiteral("MovFornece"), 1, {Janela::Resposta::Nao});
    QVERIFY2(pergunta.contains(QStringLiteral("Movimentos de Outros Credores")),
             qPrintable(pergunta));
    QCOMPARE(conta(), QStringLiteral("1/3/4"));
    QCOMPARE(e.corre(QStringLiteral("MovFornece"), 1, {Janela::Resposta::Sim}), kFim);
    QCOMPARE(e.pendentes(QStringLiteral("VqOc03")), QString());
    QCOMPARE(conta(), QStringLiteral("1/3/4"));
}

void TstTerceiros::erroNoMeioDeUmDocumento()
{
    Empresa e;
    // The second document's second line is refused by the target.
    e.clientes({{{"Num1", "1"}}, {{"Num1", "2"}, {"Data", "16/03/2025"}}});
    e.linhas({{{"Num1", "1"}}, {{"Num1", "1"}, {"Codi", "2"}}, {{"Num1", "2"}, {"Data", "16/03/2025"}},
              {{"Num1", "2"}, {"Data", "16/03/2025"}, {"Codi", "2"}}});
    e.destino.executa(QStringLiteral("CREATE TRIGGER recusa BEFORE INSERT ON MovProduto WHEN NEW.Codigo='000000000000002' "
                                     "AND NEW.Numero='00000002' BEGIN SELECT RAISE(ABORT, 'recusado'); END"));
    const QString caixa = e.corre(QStringLiteral("MovCliente"));
    QVERIFY2(caixa.contains(QStringLiteral("recusado")), qPrintable(caixa));
    QCOMPARE(e.op.caixas.last().icone, Janela::Icone::Critico);
    // The first document stays whole and marked; the second left neither its
    // header nor a line, its rows are pending and its number not raised.
    QCOMPARE(e.documentos(QStringLiteral("MovCliente")), QStringList{"FT1 00000001 0000000007 FC"});
    QCOMPARE(e.movimentos().size(), 4);
    QCOMPARE(e.pendentes(QStringLiteral("VqCl03")), QStringLiteral("2"));
    QCOMPARE(e.pendentes(QStringLiteral("VqPr03")), QStringLiteral("3,4"));
    QCOMPARE(e.tipoMov(QStringLiteral("FT1"), "UltNumero"), QStringLiteral("00000001"));
    // Once the target accepts it, the next run writes it, not as a repeat.
    e.destino.executa(QStringLiteral("DROP TRIGGER recusa"));
    e.op.relatorio.clear();
    QCOMPARE(e.corre(QStringLiteral("MovCliente")), kFim);
    QVERIFY(e.op.relatorio.isEmpty());
    QCOMPARE(e.documentos(QStringLiteral("MovCliente")),
             (QStringList{"FT1 00000001 0000000007 FC", "FT1 00000002 0000000007 FC"}));
    QCOMPARE(e.movimentos().size(), 8);
    QCOMPARE(e.pendentes(QStringLiteral("VqPr03")), QString());
}

QTEST_GUILESS_MAIN(TstTerceiros)
#include "tst_terceiros.moc"
