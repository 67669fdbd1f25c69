// The opening-balance converter through the step-3 dispatcher: the six keys,
// the calculation year, each section's documents, numbers and skips, the
// report lines of what could not be posted, re-runs and the delete box.
#include "leitura.h"
#include "movimentos.h"
#include "passo3.h"
#include "balances/saldos.h"
#include "frame/main.h"
#include "frame/tipomov.h"
#include "masters/definicoes.h"
#include <QDir>
#include <QSqlRecord>
#include <QtTest>

using namespace conv;

// Each test builds a fresh company with a staging and a target database, fills both, runs the
// opening-balance converter and reads back the target tables and what the window recorded. Except
// in the key test, runs go through corre, the step-3 dispatcher, whose result is compared with the
// closing message. A balance is the year's DEBI columns less its CRED columns: its sign picks the
// movement type, its absolute value the amount, and zero posts nothing. The tests share no state,
// but within one test the order of runs matters, because documents and number series carry over
// from one run to the next.
class TstSaldos : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs a slot once for each row that the slot of the same name ending in _data adds,
    // and QFETCH reads that row's columns by name. A renamed slot must keep its pair, and a
    // column's name and type must match its QFETCH.
    void chaves_data();
    void chaves();
    void semAno_data();
    void semAno();
    void clientes();
    void tipoInexistente();
    void fecharAJanela();
    void fornecedoresEOutrosCredores();
    void produtos();
    void custo_data();
    void custo();
    void caixas();
    void caixaSemEfeito();
    void bancos();
    void bancoRecusado();
    void reexecucoes_data();
    void reexecucoes();
    void chaveComumDepoisDeParagem_data();
    void chaveComumDepoisDeParagem();
    void ligacaoFalhada();
};

namespace {

const QString& kFim = teste::kFimConversao;

// Starts from the table of conversoresPorConstruir and sets the real converter in the
// opening-balance entry, the one these tests exercise.
ConversoresPasso3 conversoresSaldos()
{
    ConversoresPasso3 c = conversoresPorConstruir();
    c.saldos = ConverteSaldosIniciais;
    return c;
}

// A company whose target names an opening type of each sign for every section.
struct Empresa : teste::EmpresaPasso3 {
    Empresa()
        : EmpresaPasso3(conversoresSaldos())
    {
        // Each type acts on its own section's ledger and has NA in the other four effect columns,
        // so a document posted to the wrong section would show a wrong effect. The codes all begin
        // with S, which conteudo relies on to tell an opening document from a converted one such
        // as FT1.
        const struct {
            const char* codigo;
            const char* modulo;
            const char* stk;
            const char* cli;
            const char* forn;
            const char* ban;
            const char* caixa;
        } tipos[] = {{"SCD", "CL", "NA", "D+", "NA", "NA", "NA"}, {"SCC", "CL", "NA", "C+", "NA", "NA", "NA"},
                     {"SFD", "FO", "NA", "NA", "D+", "NA", "NA"}, {"SFC", "FO", "NA", "NA", "C+", "NA", "NA"},
                     {"SIP", "ST", "E+", "NA", "NA", "NA", "NA"}, {"SIN", "ST", "E-", "NA", "NA", "NA", "NA"},
                     {"SXD", "CA", "NA", "NA", "NA", "NA", "R+"}, {"SXC", "CA", "NA", "NA", "NA", "NA", "P+"},
                     {"SBD", "BA", "NA", "NA", "NA", "D+", "NA"}, {"SBC", "BA", "NA", "NA", "NA", "C+", "NA"}};
        for (const auto& t : tipos)
            CriaTipoMov(destino, QString(), QString::fromLatin1(t.codigo), QStringLiteral("Saldo Inicial"),
                        QString::fromLatin1(t.modulo), QString::fromLatin1(t.stk), QString::fromLatin1(t.cli),
                        QString::fromLatin1(t.forn), QString::fromLatin1(t.ban), QString::fromLatin1(t.caixa), 0, 0);
        // The converter finds its types through these columns, one pair for each section.
        // Suppliers and other creditors share the TipoSIFor pair, so they also share its two
        // number series.
        destino.executa(QStringLiteral(
            "UPDATE ParamGeral SET TipoSICliD='SCD',TipoSICliC='SCC',TipoSIForD='SFD',TipoSIForC='SFC',"
            "TipoSIPro='SIP',TipoSIPro_Neg='SIN',TipoSICaiD='SXD',TipoSICaiC='SXC',TipoSIBanD='SBD',TipoSIBanC='SBC'"));
    }

    // Legacy codes of master file `tabela`.
    void mestre(const QString& tabela, const QStringList& codigos)
    {
        // The list may be unsorted and may repeat a code, as a legacy file can; the tests use this
        // to show that posting follows code order and that a repeated code does not post twice.
        QList<QVariantMap> l;
        for (const QString& c : codigos)
            l << QVariantMap{{"Codi", c}};
        teste::poeLinhas(passagem, tabela, tabela == QStringLiteral("VqCl01") ? teste::kLayoutVqCl01 : teste::kLayoutCodigo, l);
    }
    // Yearly rows of `tabela`: code, year and the amounts given (DEBI0 ... CRED12).
    void anual(const QString& tabela, const QList<QVariantMap>& linhas)
    {
        // The last argument gives the year of the rows that name none, so a plain row belongs to
        // calculation year 2025. A row that gives its own Ano, such as 2024, keeps it and must not
        // enter the balance.
        teste::poeLinhas(passagem, tabela,
                         tabela == QStringLiteral("VqPr02") ? teste::kLayoutVqPr02 : teste::kLayoutSaldos, linhas,
                         {{"Ano", "2025"}});
    }
    void tipo(const QString& coluna, const QString& codigo)
    {
        // A column name cannot be bound as a query parameter, so it is put into the text; the code
        // itself is bound.
        destino.executa(QStringLiteral("UPDATE ParamGeral SET %1=?").arg(coluna), {codigo});
    }

    // Gives one string per row, its columns joined by a space. An empty column still leaves its
    // separator, which is why some expected lines hold two or three spaces in a row.
    QStringList linhas(const QString& sql) { return teste::valores(destino, sql); }
    // Every row of `tabela` but the columns each run writes anew, and, when
    // `semNumeros`, the numbers of the opening documents.
    QStringList conteudo(const QString& tabela, bool semNumeros = false)
    {
        // Writes each row as name=value pairs, so that two runs can be compared column by column
        // without listing the columns of each movement table, and a mismatch names the column that
        // differs.
        QStringList r;
        Consulta c(destino, QStringLiteral("SELECT * FROM %1 ORDER BY NumRegisto").arg(tabela));
        c.executa();
        const QStringList volateis{"NumRegisto", "DataSys", "Identifica", "Hora", "Estado_DataSys"};
        while (c.proxima()) {
            const QSqlRecord reg = c.registo();
            // Only documents with a type beginning with S may lose their numbers in the
            // comparison. A converted document keeps its number there, so a run that renumbered it
            // would be noticed.
            const bool abertura = reg.value(QStringLiteral("Tipo")).toString().startsWith(u'S');
            QStringList valores;
            for (int i = 0; i < reg.count(); ++i) {
                const QString campo = reg.fieldName(i);
                if (volateis.contains(campo))
                    continue;
                // The prefix covers NumeroFor as well as Numero, since a supplier's opening
                // document carries its own number in both.
                if (semNumeros && abertura && campo.startsWith(QStringLiteral("Numero")))
                    continue;
                valores << campo + u'=' + reg.value(i).toString();
            }
            r << valores.join(u';');
        }
        return r;
    }
    QString ultNumero(const QString& tipo)
    {
        // UltNumero is the last number issued, not the next one: with 00000007 stored, the next
        // document takes 00000008.
        return destino.valor(QStringLiteral("SELECT UltNumero FROM TabTipoMov WHERE Codigo=?"), {tipo}).toString();
    }
};

} // namespace

// The key is compared without regard to case but is not trimmed: vqcl02 posts the client's
// document, while the same key after a blank matches no section and posts nothing.
void TstSaldos::chaves_data()
{
    QTest::addColumn<QString>("destino");
    QTest::addColumn<int>("documentos");
    QTest::newRow("minúsculas") << "vqcl02" << 1;
    QTest::newRow("branco à frente") << " VqCl02" << 0;
    QTest::newRow("chave desconhecida") << "VqCl03" << 0;
}

void TstSaldos::chaves()
{
    QFETCH(QString, destino);
    QFETCH(int, documentos);
    Empresa e;
    e.destino.executa(QStringLiteral("INSERT INTO Clientes (Codigo) VALUES ('0000000001')"));
    e.mestre(QStringLiteral("VqCl01"), {"1"});
    e.anual(QStringLiteral("VqCl02"), {{{"Codi", "1"}, {"DEBI0", 10}}});
    definicoesExecucao() = DefinicoesExecucao{10, 10, 15, 2};
    QString chave = destino;
    int eliminar = 0;
    // Called directly instead of through corre, because the key is passed by reference and its
    // value after the call is part of what is checked. For the same reason it must be a variable
    // and not a literal.
    ConverteSaldosIniciais(e.op, chave, eliminar);
    // The key comes back in upper case whether or not it matched a section, and a leading blank
    // stays in it.
    QCOMPARE(chave, destino.toUpper());
    QCOMPARE(e.linhas(QStringLiteral("SELECT Codigo FROM MovCliente")).size(), documentos);
    // An unknown key is passed over in silence, with no box and no report line, and the window is
    // left not busy in all three cases.
    QVERIFY(!e.op.ocupadoAgora);
    QVERIFY(e.op.caixas.isEmpty());
    QVERIFY(e.op.relatorio.isEmpty());
}

void TstSaldos::semAno_data()
{
    QTest::addColumn<QString>("ano");
    QTest::newRow("em branco") << "  ";
    QTest::newRow("que não é um ano") << "20x5";
}

// The delete box is ticked and the client already has an opening document. The year must therefore
// be checked before anything is deleted: in the other order the old document would be gone and no
// new one could replace it.
void TstSaldos::semAno()
{
    QFETCH(QString, ano);
    Empresa e;
    e.destino.executa(QStringLiteral("UPDATE ParamGeral SET AnoCalculo=?"), {ano});
    e.destino.executa(QStringLiteral("INSERT INTO Clientes (Codigo) VALUES ('0000000001')"));
    e.destino.executa(QStringLiteral("INSERT INTO MovCliente (Codigo,Tipo,Numero) VALUES ('0000000001','SCD','00000001')"));
    e.mestre(QStringLiteral("VqCl01"), {"1"});
    e.anual(QStringLiteral("VqCl02"), {{{"Codi", "1"}, {"DEBI0", 10}}});
    QCOMPARE(e.corre(QStringLiteral("VqCl02"), 1), kFim);
    // Between the confirmation and the end, the one message.
    QCOMPARE(e.op.caixas.size(), 3);
    // Box 0 is the confirmation and box 2 the end of the run. The missing year is a warning and
    // not an error, so the run still closes with the normal final message.
    QCOMPARE(e.op.caixas[1].texto, QStringLiteral("Sem ano de Calculo definido!"));
    QCOMPARE(e.op.caixas[1].icone, Janela::Icone::Aviso);
    // Nothing deleted, nothing posted.
    QCOMPARE(e.linhas(QStringLiteral("SELECT Codigo,Tipo,Numero FROM MovCliente")),
             QStringList{QStringLiteral("0000000001 SCD 00000001")});
}

// Covers the skips and the arithmetic in one run: an earlier year, a zero balance, a client absent
// from the target, a client without yearly rows and a code repeated in the legacy file. None of
// these skips leaves a report line.
void TstSaldos::clientes()
{
    Empresa e;
    for (const char* c : {"0000000001", "0000000002", "0000000003", "0000000005", "0000000123"})
        e.destino.executa(QStringLiteral("INSERT INTO Clientes (Codigo,Descricao,Contribuinte) VALUES (?,?,'211111110')"),
                          {QString::fromLatin1(c), QStringLiteral("Cliente ") + QString::fromLatin1(c)});
    e.destino.executa(QStringLiteral("UPDATE TabTipoMov SET UltNumero='00000007' WHERE Codigo='SCD'"));
    // Client 4 is not a target client; client 2 is in the legacy file twice.
    e.mestre(QStringLiteral("VqCl01"), {"5", "2", "1", "123", "3", "4", "2"});
    // For client 1, debits 60 + 40 and credits 100 + 50 give -50, a credit document of 50; the 500
    // of 2024 does not count. For client 3, 25 - 25 is 0, so no document is made. Columns 0 to 12
    // all enter the sum.
    e.anual(QStringLiteral("VqCl02"),
            {{{"Codi", "1"}, {"Ano", "2024"}, {"DEBI0", 500}},
             {{"Codi", "1"}, {"DEBI0", 60}, {"DEBI12", 40}, {"CRED3", 100}, {"CRED12", 50}},
             {{"Codi", "123"}, {"DEBI7", 10.1234}},
             {{"Codi", "2"}, {"DEBI1", 30}},
             {{"Codi", "3"}, {"DEBI2", 25}, {"CRED11", 25}},
             {{"Codi", "4"}, {"DEBI2", 99}}});
    QCOMPARE(e.corre(QStringLiteral("VqCl02")), kFim);

    // In code order: the credit of client 1 opens the credit type's series,
    // the debits continue the debit type's from 00000007.
    QCOMPARE(e.linhas(QStringLiteral("SELECT Codigo,Tipo,Numero,Afecta,Modulo,TotalDoc,SaldoDoc,Valor,Valor1,Iva,"
                                     "Descricao,Contribuinte FROM MovCliente ORDER BY NumRegisto")),
             (QStringList{"0000000001 SCC 00000001 C+ CL 50 50 50 50 0 Cliente 0000000001 211111110",
                          "0000000123 SCD 00000008 D+ CL 10.1234 10.1234 10.1234 10.1234 0 Cliente 0000000123 211111110",
                          "0000000002 SCD 00000009 D+ CL 30 30 30 30 0 Cliente 0000000002 211111110"}));
    // Both the document date and the due date are the first day of the calculation year.
    QCOMPARE(e.linhas(QStringLiteral("SELECT DISTINCT Data,DataVenc,Ano,CondPag,ObservaExt,Observa,PagaComo,"
                                     "NotaCertificacao,ConfPassa FROM MovCliente")),
             QStringList{"2025-01-01 2025-01-01 2025 0 Saldo Inicial   Processado por Programa Certificado nº 4721/AT 5"});
    // Two debit documents move this series from 7 to 9. The repeated client 2, the zero balance of
    // client 3 and the absent client 4 take no number.
    QCOMPARE(e.ultNumero(QStringLiteral("SCD")), QStringLiteral("00000009"));
    QCOMPARE(e.ultNumero(QStringLiteral("SCC")), QStringLiteral("00000001"));
    QVERIFY(e.op.relatorio.isEmpty());
    QVERIFY(e.op.perguntas.isEmpty());
    // The status line shows the legacy code and not the ten-character target code. Client 3 does
    // not show at all, because its balance is zero.
    QVERIFY(e.op.estados.contains(QStringLiteral("\r\nSaldo Inicial de Clientes -> 123")));
    QVERIFY(!e.op.estados.contains(QStringLiteral("\r\nSaldo Inicial de Clientes -> 3")));
    // The bar counts every row of the legacy client file.
    QCOMPARE(e.op.maximo, 8.0);
    // The legacy client file has seven rows, with the repeated code and the clients that post
    // nothing among them. The bar ends at 7 and its maximum is one more.
    QCOMPARE(e.op.valorBarra, 7.0);
}

// Closing the window, "Sim" to interrupting: the codes written stay whole,
// the others are left for the next run.
void TstSaldos::fecharAJanela()
{
    Empresa e;
    for (const char* c : {"0000000001", "0000000002", "0000000003"})
        e.destino.executa(QStringLiteral("INSERT INTO Clientes (Codigo) VALUES (?)"), {QString::fromLatin1(c)});
    e.mestre(QStringLiteral("VqCl01"), {"1", "2", "3"});
    e.anual(QStringLiteral("VqCl02"), {{{"Codi", "1"}, {"DEBI0", 10}}, {{"Codi", "2"}, {"DEBI0", 20}},
                                       {{"Codi", "3"}, {"DEBI0", 30}}});
    // aoCeder runs whenever the converter yields to the window, which is where a close request can
    // reach it. The answer must be queued before fecha asks its question, and the test on
    // interromper keeps the request from being made a second time.
    e.op.aoCeder = [&] {
        if (e.op.valorBarra >= 2 && !e.op.interromper) {
            e.op.respostas.push_back(Janela::Resposta::Sim);
            e.op.fecha();
        }
    };
    // The request comes once the bar has reached 2, before client 2 is written, so one document
    // stands. It is whole, and the final message says that the run was interrupted.
    QVERIFY(e.corre(QStringLiteral("VqCl02")).startsWith(QStringLiteral("Conversão interrompida.")));
    QCOMPARE(e.linhas(QStringLiteral("SELECT Codigo,TotalDoc FROM MovCliente")), QStringList{"0000000001 10"});

    e.op.aoCeder = nullptr;
    // The request to interrupt outlives the run that obeyed it; left set, it would also stop the
    // second run. That run must then add clients 2 and 3 without posting client 1 again.
    e.op.interromper = false;
    QCOMPARE(e.corre(QStringLiteral("VqCl02")), kFim);
    QCOMPARE(e.linhas(QStringLiteral("SELECT Codigo,TotalDoc FROM MovCliente ORDER BY Codigo")),
             (QStringList{"0000000001 10", "0000000002 20", "0000000003 30"}));
}

// Client 1 has a debit and client 2 a credit, so each asks for a different type. Neither is
// posted, yet the run goes on to its normal end, and the report names the type, the section and
// the legacy code of the first.
void TstSaldos::tipoInexistente()
{
    Empresa e;
    e.tipo(QStringLiteral("TipoSICliD"), QStringLiteral("XYZ"));
    e.tipo(QStringLiteral("TipoSICliC"), QStringLiteral(""));
    for (const char* c : {"0000000001", "0000000002"})
        e.destino.executa(QStringLiteral("INSERT INTO Clientes (Codigo) VALUES (?)"), {QString::fromLatin1(c)});
    e.mestre(QStringLiteral("VqCl01"), {"1", "2"});
    e.anual(QStringLiteral("VqCl02"), {{{"Codi", "1"}, {"DEBI0", 10}}, {{"Codi", "2"}, {"CRED0", 5}}});
    QCOMPARE(e.corre(QStringLiteral("VqCl02")), kFim);
    // A type the target lacks is said; a sign the company names no type for is not.
    QCOMPARE(e.op.relatorio, QStringList{"Tipo Mov. não Encontrado-> XYZ (Saldo Inicial de Clientes -> 1)"});
    QVERIFY(e.linhas(QStringLiteral("SELECT Codigo FROM MovCliente")).isEmpty());
}

// Two sections write to the same movement table in one run. Their codes must stay apart while
// their numbers follow one another.
void TstSaldos::fornecedoresEOutrosCredores()
{
    Empresa e;
    for (const char* c : {"0000000045", "0000000046", "0000000047", "000000OC45"})
        e.destino.executa(QStringLiteral("INSERT INTO Fornece (Codigo,Descricao,Contribuinte,PagaComo) VALUES (?,?,'500000000','2')"),
                          {QString::fromLatin1(c), QStringLiteral("Fornecedor ") + QString::fromLatin1(c)});
    // Starting the debit series at 20 shows that both sections draw on it: suppliers 45 and 46
    // take 21 and 22, and the other creditor then takes 23. Supplier 47 has 20 - 100 = -80, so it
    // opens the credit series with 80.
    e.destino.executa(QStringLiteral("UPDATE TabTipoMov SET UltNumero='00000020' WHERE Codigo='SFD'"));
    e.mestre(QStringLiteral("VqFr01"), {"45", "46", "47"});
    e.anual(QStringLiteral("VqFr02"),
            {{{"Codi", "45"}, {"DEBI4", 10}}, {{"Codi", "46"}, {"DEBI0", 20}}, {{"Codi", "47"}, {"DEBI1", 20}, {"CRED9", 100}}});
    // The other creditor 45 is another supplier than supplier 45, with its own yearly file.
    e.mestre(QStringLiteral("VqOc01"), {"45"});
    // The legacy code 45 is the same text as the supplier's, but here it becomes OC45, padded with
    // zeros to ten characters.
    e.anual(QStringLiteral("VqOc02"), {{{"Codi", "45"}, {"DEBI0", 5}}});
    QCOMPARE(e.corre(QStringList{"VqFr02", "VqOc02"}), kFim);
    QCOMPARE(e.linhas(QStringLiteral("SELECT Codigo,Tipo,Numero,NumeroFor,Afecta,TotalDoc,SaldoDoc,Data,DataFor,"
                                     "DataVenc,PagaComo,Contribuinte FROM MovFornece ORDER BY NumRegisto")),
             (QStringList{"0000000045 SFD 00000021 00000021 D+ 10 10 2025-01-01 2025-01-01 2025-01-01 2 500000000",
                          "0000000046 SFD 00000022 00000022 D+ 20 20 2025-01-01 2025-01-01 2025-01-01 2 500000000",
                          "0000000047 SFC 00000001 00000001 C+ 80 80 2025-01-01 2025-01-01 2025-01-01 2 500000000",
                          "000000OC45 SFD 00000023 00000023 D+ 5 5 2025-01-01 2025-01-01 2025-01-01 2 500000000"}));
    QCOMPARE(e.linhas(QStringLiteral("SELECT DISTINCT ObservaExt,NotaCertificacao FROM MovFornece")),
             QStringList{"Saldo Inicial Processado por Programa Certificado nº 4721/AT"});
    QVERIFY(e.op.estados.contains(QStringLiteral("\r\nSaldo Inicial de Fornecedores (Outros Credores) -> 45")));
    QVERIFY(e.op.relatorio.isEmpty());
}

// A product is posted once per warehouse, with the quantity as balance and the average cost as
// price. The cost is also written back to the product.
void TstSaldos::produtos()
{
    Empresa e;
    teste::poeProduto(e.destino, QStringLiteral("000000000000001"), QStringLiteral("0000000005"), 5, 6, 5.5);
    teste::poeProduto(e.destino, QStringLiteral("000000000000002"), QString(), 1, 2, 3);
    e.destino.executa(QStringLiteral("UPDATE Produtos SET UnidadeCompra='UN'"));
    teste::poeLinhas(e.passagem, QStringLiteral("VqPr01"), teste::kLayoutVqPr01,
                     {{{"Codi", "1"}, {"CMed", 1.235}}, {{"Codi", "2"}, {"CMed", 9}}, {{"Codi", "9"}, {"CMed", 4}}});
    // Product 1 in four warehouses: an older year of warehouse 1, a negative
    // quantity in 02, nothing left in 3 and an empty warehouse text; product
    // 9 is not a target product; product 2 has no yearly rows.
    e.anual(QStringLiteral("VqPr02"),
            {{{"Codi", "1"}, {"Depa", "1"}, {"Ano", "2024"}, {"DEBI0", 99}},
             {{"Codi", "1"}, {"Depa", "1"}, {"DEBI0", 5}, {"DEBI6", 2}},
             {{"Codi", "1"}, {"Depa", "02"}, {"DEBI0", 4}, {"DEBI12", 6}, {"CRED1", 12}},
             {{"Codi", "1"}, {"Depa", "3"}, {"DEBI0", 3}, {"CRED0", 3}},
             {{"Codi", "1"}, {"Depa", ""}, {"DEBI0", 1}},
             {{"Codi", "9"}, {"Depa", "1"}, {"DEBI0", 8}}});
    QCOMPARE(e.corre(QStringLiteral("VqPr02")), kFim);
    // Rows follow the text order of the legacy warehouse, so 02 comes before 1. Warehouse 02 has 4
    // + 6 - 12 = -2, stored as sign -1, quantity 2 and value 2 x 1.24 = 2.48. Warehouse 1 has 5 +
    // 2 = 7 and value 7 x 1.24 = 8.68. The value is worked out from the rounded price: 7 x 1.235
    // would give 8.645.
    QCOMPARE(e.linhas(QStringLiteral("SELECT Codigo,Armazem,Tipo,Numero,AfectaStk,Sinal,QuantNormal,Preco,ValorIliq,"
                                     "Data,Ano,Aplic,CliFor,Terceiro,Unidade FROM MovProduto ORDER BY NumRegisto")),
             (QStringList{"000000000000001 000 SIP 00000001 E+ 1 1 1.24 1.24 2025-01-01 2025 ST F 0000000005 UN",
                          "000000000000001 002 SIN 00000001 E- -1 2 1.24 2.48 2025-01-01 2025 ST F 0000000005 UN",
                          "000000000000001 001 SIP 00000002 E+ 1 7 1.24 8.68 2025-01-01 2025 ST F 0000000005 UN"}));
    // Product 2 has a legacy cost of 9 but no yearly rows, so its three prices stay as they were.
    // The cost is written back only along with a product's balances, not for each row of the
    // product file.
    QCOMPARE(e.linhas(QStringLiteral("SELECT Codigo,UltPrecoCompra,UltPrecoCusto,PrecoMedioCusto FROM Produtos "
                                     "ORDER BY Codigo")),
             (QStringList{"000000000000001 1.24 1.24 1.24", "000000000000002 1 2 3"}));
    QCOMPARE(e.ultNumero(QStringLiteral("SIP")), QStringLiteral("00000002"));
    QCOMPARE(e.ultNumero(QStringLiteral("SIN")), QStringLiteral("00000001"));
    // Every warehouse of a target product shows, its zero quantity too.
    QCOMPARE(e.op.estados.count(QStringLiteral("\r\nSaldo Inicial de Produtos -> 1")), 4);
    QVERIFY(!e.op.estados.contains(QStringLiteral("\r\nSaldo Inicial de Produtos -> 9")));
    QVERIFY(e.op.relatorio.isEmpty());
}

// A half is rounded away from zero. 1.235 would give 1.24 under rounding to even as well, but
// 1.225 would give 1.22 there, so that row is the one that tells the two rules apart.
void TstSaldos::custo_data()
{
    QTest::addColumn<double>("cmed");
    QTest::addColumn<int>("casas");
    QTest::addColumn<QString>("preco");
    QTest::newRow("1.2345 a 2 casas") << 1.2345 << 2 << "1.23";
    QTest::newRow("1.235 a 2 casas") << 1.235 << 2 << "1.24";
    QTest::newRow("1.225 a 2 casas") << 1.225 << 2 << "1.23";
    QTest::newRow("1.2345 a 4 casas") << 1.2345 << 4 << "1.2345";
    QTest::newRow("custo 0") << 0.0 << 2 << "0";
}

// The product starts with prices 5, 6 and 5.5, none of them an expected result, so a price left
// unwritten is noticed. A cost of 0 is a cost like any other: it replaces them with 0.
void TstSaldos::custo()
{
    QFETCH(double, cmed);
    QFETCH(int, casas);
    QFETCH(QString, preco);
    Empresa e;
    // The number of decimals comes from the company's parameters on each run; with 4 places,
    // 1.2345 is kept whole.
    e.destino.executa(QStringLiteral("UPDATE ParamGeral SET CasaDecPreco=?"), {casas});
    teste::poeProduto(e.destino, QStringLiteral("000000000000001"), QString(), 5, 6, 5.5);
    teste::poeLinhas(e.passagem, QStringLiteral("VqPr01"), teste::kLayoutVqPr01, {{{"Codi", "1"}, {"CMed", cmed}}});
    e.anual(QStringLiteral("VqPr02"), {{{"Codi", "1"}, {"Depa", "1"}, {"DEBI0", 1}}});
    QCOMPARE(e.corre(QStringLiteral("VqPr02")), kFim);
    // The marker appears three times and one arg call fills them all: price, last cost and average
    // cost must agree.
    QCOMPARE(e.linhas(QStringLiteral("SELECT Preco,UPCusto,PMCusto FROM MovProduto")),
             QStringList{QStringLiteral("%1 %1 %1").arg(preco)});
    QCOMPARE(e.linhas(QStringLiteral("SELECT UltPrecoCompra,UltPrecoCusto,PrecoMedioCusto FROM Produtos")),
             QStringList{QStringLiteral("%1 %1 %1").arg(preco)});
}

// The target cash box is the last two characters of the legacy code, so two legacy boxes can fall
// on one target box. Their balances are not added together; each posts its own document.
void TstSaldos::caixas()
{
    Empresa e;
    e.destino.executa(QStringLiteral("INSERT INTO Caixas (Codigo) VALUES ('01'),('02')"));
    // A01 and B01 are both cash box 01; cash box 03 is not in the target.
    e.mestre(QStringLiteral("VqCx01"), {"B01", "A01", "C03", "02"});
    e.anual(QStringLiteral("VqCx02"),
            {{{"Codi", "A01"}, {"Ano", "2024"}, {"DEBI0", 7}},
             {{"Codi", "A01"}, {"DEBI0", 100}},
             {{"Codi", "B01"}, {"DEBI5", 250}},
             {{"Codi", "C03"}, {"DEBI0", 40}},
             {{"Codi", "02"}, {"DEBI0", 25}, {"CRED2", 100}}});
    QCOMPARE(e.corre(QStringLiteral("VqCx02")), kFim);
    // Rows follow the whole legacy code: 02, A01, B01. Box 02 has 25 - 100 = -75 and becomes a
    // payment of 75, while A01 and B01 give two receipts on box 01.
    QCOMPARE(e.linhas(QStringLiteral("SELECT Caixa,Tipo,Numero,Afecta,Data,Ano,PagaComo,ValorTotal,Valor1,Valor4,"
                                     "Observa,NomeEntidade,Armazem FROM MovCaixa ORDER BY NumRegisto")),
             (QStringList{"02 SXC 00000001 P+ 2025-01-01 2025 D 75 0 0 Saldo Inicial  001",
                          "01 SXD 00000001 R+ 2025-01-01 2025 D 100 0 0 Saldo Inicial  001",
                          "01 SXD 00000002 R+ 2025-01-01 2025 D 250 0 0 Saldo Inicial  001"}));
    // Box C03 has a balance but no box 03 in the target, so it is skipped without a report line
    // and takes no number from the receipt series.
    QCOMPARE(e.ultNumero(QStringLiteral("SXD")), QStringLiteral("00000002"));
    QCOMPARE(e.ultNumero(QStringLiteral("SXC")), QStringLiteral("00000001"));
    QVERIFY(e.op.relatorio.isEmpty());
}

// The type exists but has no effect on cash. Posting is refused for each box separately, and the
// run still ends normally.
void TstSaldos::caixaSemEfeito()
{
    Empresa e;
    e.destino.executa(QStringLiteral("UPDATE TabTipoMov SET AfectaCaixa='NA' WHERE Codigo='SXD'"));
    e.destino.executa(QStringLiteral("INSERT INTO Caixas (Codigo) VALUES ('01'),('02')"));
    e.mestre(QStringLiteral("VqCx01"), {"01", "02"});
    e.anual(QStringLiteral("VqCx02"), {{{"Codi", "01"}, {"DEBI0", 100}}, {{"Codi", "02"}, {"DEBI0", 50}}});
    QCOMPARE(e.corre(QStringLiteral("VqCx02")), kFim);
    QVERIFY(e.linhas(QStringLiteral("SELECT Caixa FROM MovCaixa")).isEmpty());
    // The newest report line comes first: box 01 was handled first and took number 00000001, yet
    // it is listed last.
    QCOMPARE(e.op.relatorio,
             (QStringList{"Saldo Inicial de Caixa não Lançado-> Caixa 02 Tipo SXD Nº 00000002 (Tipo sem Efeito na Caixa)",
                          "Saldo Inicial de Caixa não Lançado-> Caixa 01 Tipo SXD Nº 00000001 (Tipo sem Efeito na Caixa)"}));
    // The number is taken before the posting is refused and is not given back, so the series
    // stands at 2 with no document in the table.
    QCOMPARE(e.ultNumero(QStringLiteral("SXD")), QStringLiteral("00000002"));
}

void TstSaldos::bancos()
{
    Empresa e;
    e.tipo(QStringLiteral("TipoSIBanC"), QStringLiteral(""));
    e.destino.executa(QStringLiteral("INSERT INTO ContaBan (Banco,Conta) VALUES ('45','745'),('01','01')"));
    e.mestre(QStringLiteral("VqBc01"), {"745", "01", "999"});
    // The bank is found by the last two characters of the code and the account by the whole of it.
    // 999 has no such account in the target and is skipped without a report line; the 2024 credit
    // of 745 does not reduce its 1000 + 0.5.
    e.anual(QStringLiteral("VqBc02"),
            {{{"Codi", "745"}, {"Ano", "2024"}, {"CRED0", 9}},
             {{"Codi", "745"}, {"DEBI0", 1000}, {"DEBI3", 0.5}},
             {{"Codi", "01"}, {"CRED0", 30}},
             {{"Codi", "999"}, {"DEBI0", 5}}});
    QCOMPARE(e.corre(QStringLiteral("VqBc02")), kFim);
    // Account 745 is bank 45; a credit balance has no type and goes unposted.
    QCOMPARE(e.linhas(QStringLiteral("SELECT Banco,Conta,Tipo,Numero,Afecta,Data,Ano,PagaComo,ValorTotal,Observa,Armazem,"
                                     "ConfRec,Ordem,LocalEmissao FROM MovBanco")),
             QStringList{"45 745 SBD 00000001 D+ 2025-01-01 2025 D 1000.5 Saldo Inicial 001 N  "});
    QCOMPARE(e.ultNumero(QStringLiteral("SBD")), QStringLiteral("00000001"));
    QVERIFY(e.op.relatorio.isEmpty());
}

void TstSaldos::bancoRecusado()
{
    Empresa e;
    e.destino.executa(QStringLiteral("INSERT INTO ContaBan (Banco,Conta) VALUES ('45','745'),('01','01')"));
    // A trigger makes the engine itself refuse one account's insert, which is how a failure inside
    // the statement, and not a check made before it, is brought about.
    e.destino.executa(QStringLiteral("CREATE TRIGGER recusa BEFORE INSERT ON MovBanco WHEN NEW.Conta='01' "
                                     "BEGIN SELECT RAISE(ABORT,'conta bloqueada'); END"));
    e.mestre(QStringLiteral("VqBc01"), {"01", "745"});
    e.anual(QStringLiteral("VqBc02"), {{{"Codi", "01"}, {"CRED0", 30}}, {{"Codi", "745"}, {"DEBI0", 10}}});
    QCOMPARE(e.corre(QStringLiteral("VqBc02")), kFim);
    QCOMPARE(e.op.relatorio.size(), 1);
    // The line names the bank, account, type and number, so the document can be posted by hand,
    // followed by the engine's own text. A refused bank insert costs that one document, whereas in
    // the client and cash sections it stops the run, as chaveComumDepoisDeParagem shows.
    QVERIFY2(e.op.relatorio[0].startsWith(
                 QStringLiteral("Saldo Inicial de Bancos não Lançado-> Banco 01 Conta 01 Tipo SBC Nº 00000001 (")),
             qPrintable(e.op.relatorio[0]));
    QVERIFY2(e.op.relatorio[0].contains(QStringLiteral("conta bloqueada")), qPrintable(e.op.relatorio[0]));
    // The next account goes on.
    QCOMPARE(e.linhas(QStringLiteral("SELECT Banco,Conta,Tipo,Numero FROM MovBanco")),
             QStringList{"45 745 SBD 00000001"});
}

// One row per section. The types are given debit first, or positive first for products, because
// the checks read the two series in that order.
void TstSaldos::reexecucoes_data()
{
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QStringList>("tipos");
    QTest::newRow("clientes") << "VqCl02" << "MovCliente" << QStringList{"SCD", "SCC"};
    QTest::newRow("fornecedores") << "VqFr02" << "MovFornece" << QStringList{"SFD", "SFC"};
    QTest::newRow("outros credores") << "VqOc02" << "MovFornece" << QStringList{"SFD", "SFC"};
    QTest::newRow("produtos") << "VqPr02" << "MovProduto" << QStringList{"SIP", "SIN"};
    QTest::newRow("caixa") << "VqCx02" << "MovCaixa" << QStringList{"SXD", "SXC"};
    QTest::newRow("bancos") << "VqBc02" << "MovBanco" << QStringList{"SBD", "SBC"};
}

void TstSaldos::reexecucoes()
{
    QFETCH(QString, chave);
    QFETCH(QString, tabela);
    QFETCH(QStringList, tipos);
    Empresa e;
    e.destino.executa(QStringLiteral("INSERT INTO Clientes (Codigo) VALUES ('0000000001'),('0000000002')"));
    e.destino.executa(QStringLiteral("INSERT INTO Fornece (Codigo) VALUES ('0000000001'),('0000000002'),"
                                     "('0000000OC1'),('0000000OC2')"));
    teste::poeProduto(e.destino, QStringLiteral("000000000000001"));
    teste::poeProduto(e.destino, QStringLiteral("000000000000002"));
    e.destino.executa(QStringLiteral("INSERT INTO Caixas (Codigo) VALUES ('01'),('02')"));
    e.destino.executa(QStringLiteral("INSERT INTO ContaBan (Banco,Conta) VALUES ('01','01'),('02','02')"));
    // Every section is filled, whichever key the row names, so a run that touched another
    // section's data would have something to post there. Each section has one debit of 10 and one
    // credit of 4, and so one document of each sign.
    for (const char* t : {"VqCl", "VqFr", "VqOc", "VqPr", "VqCx", "VqBc"}) {
        const QString m = QString::fromLatin1(t);
        // Cash boxes and banks are the last two characters of their codes.
        const bool tesouraria = m == QStringLiteral("VqCx") || m == QStringLiteral("VqBc");
        const QString um = tesouraria ? QStringLiteral("01") : QStringLiteral("1");
        const QString dois = tesouraria ? QStringLiteral("02") : QStringLiteral("2");
        if (m == QStringLiteral("VqPr"))
            teste::poeLinhas(e.passagem, QStringLiteral("VqPr01"), teste::kLayoutVqPr01,
                             {{{"Codi", um}, {"CMed", 2}}, {{"Codi", dois}, {"CMed", 3}}});
        else
            e.mestre(m + QStringLiteral("01"), {um, dois});
        e.anual(m + QStringLiteral("02"), {{{"Codi", um}, {"Depa", "1"}, {"DEBI0", 10}},
                                           {{"Codi", dois}, {"Depa", "1"}, {"CRED0", 4}}});
    }
    // A document the movement rows converted into the same table, on the
    // opening date itself.
    e.destino.executa(QStringLiteral("INSERT INTO %1 (Tipo,Numero,Data,Ano) VALUES ('FT1','00000001','2025-01-01','2025')")
                          .arg(tabela));
    // The other creditors' documents share the suppliers': theirs are posted too.
    if (chave == QStringLiteral("VqOc02"))
        QCOMPARE(e.corre(QStringList{"VqFr02", "VqOc02"}), kFim);
    else
        QCOMPARE(e.corre(chave), kFim);
    // Kept with its numbers, because the run without the delete box must leave even those
    // unchanged.
    const QStringList primeira = e.conteudo(tabela);
    const QString numeros = e.ultNumero(tipos[0]) + u'/' + e.ultNumero(tipos[1]);
    // Two opening documents and the converted FT1 make 3 rows. For the other creditors the
    // suppliers' two are there as well, which makes 5 rows and brings both series to 2.
    QCOMPARE(primeira.size(), chave == QStringLiteral("VqOc02") ? 5 : 3);
    QCOMPARE(numeros, chave == QStringLiteral("VqOc02") ? QStringLiteral("00000002/00000002")
                                                        : QStringLiteral("00000001/00000001"));

    // Again without the delete box: nothing is posted twice.
    QCOMPARE(e.corre(chave), kFim);
    QCOMPARE(e.conteudo(tabela), primeira);
    // Twice with it: the opening documents again, the converted document
    // untouched. The types' series go on from where they stood: no number the
    // target has issued is issued again.
    const QStringList semNumeros = e.conteudo(tabela, true);
    // How many numbers a complete run takes from each series: two when suppliers and other
    // creditors are run together, otherwise one.
    const int porVez = chave == QStringLiteral("VqOc02") ? 2 : 1;
    for (int vez = 1; vez <= 2; ++vez) {
        if (chave == QStringLiteral("VqOc02"))
            QCOMPARE(e.corre(QStringList{"VqFr02", "VqOc02"}, 1), kFim);
        else
            QCOMPARE(e.corre(chave, 1), kFim);
        QCOMPARE(e.conteudo(tabela, true), semNumeros);
        // With two per run, the first deletion run issues 3 and 4, so the last number is 2 x (1 +
        // 1) = 4. With one per run, the second deletion run ends at 1 x (2 + 1) = 3.
        const QString ultimo = QStringLiteral("%1").arg(porVez * (vez + 1), 8, 10, QChar(u'0'));
        QCOMPARE(e.ultNumero(tipos[0]) + u'/' + e.ultNumero(tipos[1]), ultimo + u'/' + ultimo);
        // The lowest number left must be the first one issued by this run, 2 x 1 + 1 = 3 in the
        // case of two per run. A lower one would mean that an old opening document survived the
        // deletion.
        QCOMPARE(teste::linhas(e.destino, QStringLiteral("SELECT MIN(Numero) FROM %1 WHERE Tipo=?").arg(tabela), {tipos[0]}),
                 QStringList{QStringLiteral("%1").arg(porVez * vez + 1, 8, 10, QChar(u'0'))});
    }
    QCOMPARE(e.destino.valor(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Tipo='FT1'").arg(tabela)).toInt(), 1);
    QVERIFY(e.op.relatorio.isEmpty());
}

// A01 and B01 are both cash box 01, and 0123 and 123 are both client 0000000123. In code order the
// other entity falls between them, so a stop there leaves the shared key with one of its two
// documents.
void TstSaldos::chaveComumDepoisDeParagem_data()
{
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QStringList>("codigos"); // legacy codes, the first and last sharing a target key
    QTest::addColumn<QString>("valor");       // the amount column of the section's documents
    QTest::addColumn<QStringList>("esperado");
    QTest::newRow("caixas") << "VqCx02" << "MovCaixa" << QStringList{"A01", "A02", "B01"} << "ValorTotal"
                            << QStringList{"01 100", "02 50", "01 250"};
    QTest::newRow("clientes") << "VqCl02" << "MovCliente" << QStringList{"0123", "0124", "123"} << "TotalDoc"
                              << QStringList{"0000000123 100", "0000000124 50", "0000000123 250"};
}

// Two legacy entities that post to one target key are two balances: a run
// stopped after the first, then run again, posts the second all the same.
void TstSaldos::chaveComumDepoisDeParagem()
{
    QFETCH(QString, chave);
    QFETCH(QString, tabela);
    QFETCH(QStringList, codigos);
    QFETCH(QString, valor);
    QFETCH(QStringList, esperado);
    Empresa e;
    e.destino.executa(QStringLiteral("INSERT INTO Caixas (Codigo) VALUES ('01'),('02')"));
    e.destino.executa(QStringLiteral("INSERT INTO Clientes (Codigo) VALUES ('0000000123'),('0000000124')"));
    const QString m = chave.left(4);
    e.mestre(m + QStringLiteral("01"), codigos);
    // The three amounts differ, so the trigger can pick out the second entity by its 50 and the
    // final list shows which balance each document came from.
    e.anual(chave, {{{"Codi", codigos[0]}, {"DEBI0", 100}},
                    {{"Codi", codigos[1]}, {"DEBI0", 50}},
                    {{"Codi", codigos[2]}, {"DEBI0", 250}}});
    // The run stops at the second entity.
    e.destino.executa(QStringLiteral("CREATE TRIGGER para BEFORE INSERT ON %1 WHEN NEW.%2=50 "
                                     "BEGIN SELECT RAISE(ABORT, 'parado'); END")
                          .arg(tabela, valor));
    // Here the engine's refusal ends the run and its text reaches the final message. The trigger
    // must be dropped before the next run, which would otherwise stop at the same place.
    QVERIFY(e.corre(chave).contains(QStringLiteral("parado")));
    e.destino.executa(QStringLiteral("DROP TRIGGER para"));
    QCOMPARE(e.corre(chave), kFim);
    const QString terceiro = tabela == QStringLiteral("MovCaixa") ? QStringLiteral("Caixa") : QStringLiteral("Codigo");
    // The order of the records shows how the second run resumed: 100 stands from the first run,
    // then 50 and 250 are added. Taking any opening document on the target key as proof that the
    // work was done would lose the 250.
    QCOMPARE(e.linhas(QStringLiteral("SELECT %1,%2 FROM %3 ORDER BY NumRegisto").arg(terceiro, valor, tabela)), esperado);
    // And once more: nothing twice.
    QCOMPARE(e.corre(chave), kFim);
    QCOMPARE(e.linhas(QStringLiteral("SELECT COUNT(*) FROM %1").arg(tabela)), QStringList{"3"});
    QVERIFY(e.op.relatorio.isEmpty());
}

// A connection that cannot be opened must end in a critical box and leave the window usable.
void TstSaldos::ligacaoFalhada()
{
    Empresa e;
    // The connection is closed before its file is removed, since a system such as Windows does not
    // delete a file that is still open. The removal is itself checked, because with the file still
    // there the run would not fail.
    e.passagem.fecha();
    QVERIFY(QDir(e.servidor.pasta()).remove(QStringLiteral("VQ_Destino.sqlite")));
    e.corre(QStringLiteral("VqCl02"));
    QCOMPARE(e.op.caixas.last().icone, Janela::Icone::Critico);
    QVERIFY2(e.op.caixas.last().texto.contains(QStringLiteral("Falnha na Ligação à Base de Dados (")),
             qPrintable(e.op.caixas.last().texto));
    // The busy state has to be released on the error path as well as at a normal end.
    QVERIFY(!e.op.ocupadoAgora);
}

// Runs with a core application and no graphical one, which is enough because boxes, bar and status
// lines are read from the recorded window. The moc file is included below because the Q_OBJECT
// class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TstSaldos)
#include "tst_saldos.moc"
