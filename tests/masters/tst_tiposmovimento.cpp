#include "basedados.h"
#include "leitura.h"
#include "movimentos.h"
#include "operador.h"
#include "passagem.h"
#include "passo3.h"
#include "frame/main.h"
#include "masters/passo3.h"
#include "masters/seccoes.h"
#include "movements/conversor.h"
#include <QtTest>

using namespace conv;
using conv::teste::Operador;
using conv::teste::ServidorTeste;
using Linhas = QList<QVariantList>;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The six legacy movement files, as step 2 leaves them in staging.
const QList<std::pair<QString, QString>> kMovimentos = {
    {QStringLiteral("VqCl03"), QStringLiteral("Num3 C3; Num2 C3; Tipo C1; Desc C40; DocP C3")},
    {QStringLiteral("VqFr03"), QStringLiteral("Num2 C3; Tipo C1; Desc C40")},
    {QStringLiteral("VqOc03"), QStringLiteral("Num2 C3; Tipo C1; Desc C40")},
    {QStringLiteral("VqPr03"), QStringLiteral("Num3 C3; Num2 C3; Tipo C1; Desc C40")},
    {QStringLiteral("VqCx03"), QStringLiteral("Num3 C3; Num2 C3; Tipo C1; Desc C40")},
    {QStringLiteral("VqBc03"), QStringLiteral("Num2 C3; Tipo C1; Desc C40")},
};

struct Ambiente : teste::EmpresaTeste {
    Operador op;

    // The staging movement files, with `dados` in their tables.
    explicit Ambiente(const QMap<QString, Linhas>& dados)
    {
        op.usaServidor(servidor.servidor(), servidor.baseDestino());
        op.usaCatalogo();
        op.marcaCatalogo(QStringLiteral("TabTipoMov"));
        for (const auto& [tabela, colunas] : kMovimentos)
            teste::criaTabelaPassagem(passagem, tabela, colunas, dados.value(tabela));
    }

    void corre(int eliminar = 0)
    {
        op.eliminarValor = eliminar;
        op.respostas = {Janela::Resposta::Sim};
        op.caixas.clear();
        op.estados.clear();
        cmdConverteTabela_Click(op, {[](Janela&, QString&, int&) {}, [](Janela&, QString&, int&) {}});
    }

    QStringList linhas(const QString& sql, const QVariantList& valores = {})
    {
        return teste::linhas(destino, sql, valores);
    }

    QString codigoDe(const QString& chave)
    {
        const QStringList l = linhas(QStringLiteral("SELECT Codigo FROM TabTipoMov WHERE Observa=?"), {chave});
        return l.isEmpty() ? QString() : l.join(u',');
    }

    // Every converted type as key and code.
    QStringList convertidos()
    {
        return linhas(QStringLiteral("SELECT Observa, Codigo FROM TabTipoMov WHERE ConfPassa=5 ORDER BY Observa"));
    }

    bool mostrouFim() const
    {
        return !op.caixas.isEmpty()
            && op.caixas.last().texto == QStringLiteral("Fim da Conversão das Tabelas Seleccionadas.");
    }
};

// `n` distinct legacy types: Num3 "A" (where the file has it), Num2 001 to n, Tipo D.
Linhas tiposNumerados(int n, bool comNum3)
{
    Linhas l;
    for (int i = 1; i <= n; ++i) {
        const QString num2 = QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
        if (comNum3)
            l << QVariantList{QStringLiteral("A"), num2, QStringLiteral("D"), QStringLiteral("Tipo ") + num2};
        else
            l << QVariantList{num2, QStringLiteral("D"), QStringLiteral("Tipo ") + num2};
    }
    return l;
}

// A company whose supplier 5 has documents of four kinds in staging, each
// with its legacy number: receipt 5001 (9012 C), invoice 5002 (9021 C, with a
// product line), 5003 (9022 D) and payment 5004 (9023 D). Step 3 runs its
// rows, the movement rows through the movement converter.
struct EmpresaDocumentos : teste::EmpresaPasso3 {
    EmpresaDocumentos()
        : EmpresaPasso3(conversores())
    {
        teste::poeLinhas(passagem, QStringLiteral("VqCl03"), teste::kLayoutVqCl03, {});
        teste::poeLinhas(passagem, QStringLiteral("VqOc03"), teste::kLayoutVqOc03, {});
        teste::poeLinhas(passagem, QStringLiteral("VqCx03"), teste::kLayoutVqCx03, {});
        teste::poeLinhas(passagem, QStringLiteral("VqBc03"), teste::kLayoutVqBc03, {});
        teste::poeLinhas(passagem, QStringLiteral("VqPr01"), teste::kLayoutVqPr01, {});
        teste::poeProduto(destino, QStringLiteral("000000000000001"), QStringLiteral("0000000005"), 5, 6, 5.5);
        // The substitute product the window proposes exists, so no row stops for it.
        teste::poeProduto(destino, op.produtoNaoEncontradoTexto);
        destino.executa(QStringLiteral("INSERT INTO Fornece (Codigo,Descricao) VALUES ('0000000005','Ferragens')"));
        documentos({{{"Num2", "9012"}, {"Tipo", "C"}, {"Num1", "5001"}, {"Desc", "Recibo"}},
                    {{"Num2", "9021"}, {"Tipo", "C"}, {"Num1", "5002"}, {"Desc", "Factura"}},
                    {{"Num2", "9022"}, {"Tipo", "D"}, {"Num1", "5003"}, {"Desc", "Nota de débito"}},
                    {{"Num2", "9023"}, {"Tipo", "D"}, {"Num1", "5004"}, {"Desc", "Pagamento"}}});
        linhas({{{"Num2", "FR"}, {"Num3", "9021"}, {"Tipo", "C"}, {"Num1", "5002"}}});
    }

    static ConversoresPasso3 conversores()
    {
        ConversoresPasso3 c = conversoresPorConstruir();
        c.movimentos = ConverteTabelaMovimentos;
        return c;
    }

    void documentos(const QList<QVariantMap>& ds)
    {
        const QVariantMap o{{"Codi", "5"}, {"Data", "12/03/2025"}, {"Venc", "11/04/2025"}, {"Mer4", 200},
                            {"Iva4", 46}, {"Valo", 246}};
        teste::poeLinhas(passagem, QStringLiteral("VqFr03"), teste::kLayoutVqFr03, ds, o);
    }
    void linhas(const QList<QVariantMap>& ls)
    {
        const QVariantMap o{{"Forn", "5"}, {"Codi", "1"}, {"Nome", "Parafuso"}, {"Data", "12/03/2025"},
                            {"TPro", 1}, {"PUni", 4}, {"Quan", 10}, {"IVA", 23}};
        teste::poeLinhas(passagem, QStringLiteral("VqPr03"), teste::kLayoutVqPr03, ls, o);
    }

    // Client 7 and its invoice 123 (9001 FT D, a kind without DocP), with a
    // product line: converted, it promotes its type to the module of
    // documents with products.
    void comCliente()
    {
        destino.executa(QStringLiteral("INSERT INTO Clientes (Codigo,Descricao) VALUES ('0000000007','Ana Melo')"));
        destino.executa(QStringLiteral("INSERT INTO TabIva (Codigo,Taxa,CompraVenda) VALUES ('30',23,'V')"));
        teste::poeLinhas(passagem, QStringLiteral("VqCl03"), teste::kLayoutVqCl03,
                         {{{"Codi", "7"}, {"Num3", "9001"}, {"Num2", "FT"}, {"Tipo", "D"}, {"Num1", "123"},
                           {"Desc", "Factura"}, {"DocP", "NAO"}, {"Data", "15/03/2025"}, {"Venc", "14/04/2025"},
                           {"Mer1", 100}, {"Iva1", 23}, {"Valo", 123}}});
        teste::poeLinhas(passagem, QStringLiteral("VqPr03"), teste::kLayoutVqPr03,
                         {{{"Clie", "7"}, {"Num1", "123"}, {"Num2", "FT"}, {"Num3", "9001"}, {"Tipo", "D"},
                           {"Codi", "1"}, {"Nome", "Parafuso"}, {"Data", "15/03/2025"}, {"TPro", 1}, {"PUni", 25},
                           {"Quan", 2}, {"IVA", 23}}});
    }

    // Every converted type as key and code.
    QStringList tipos()
    {
        return teste::linhas(destino, QStringLiteral("SELECT Observa, Codigo FROM TabTipoMov WHERE ConfPassa=5 "
                                                     "ORDER BY Observa"));
    }
    // Every converted type as key, code, last number and module.
    QStringList tiposComNumeros()
    {
        return teste::linhas(destino, QStringLiteral("SELECT Observa, Codigo, UltNumero, Modulo FROM TabTipoMov "
                                                     "WHERE ConfPassa=5 ORDER BY Observa"));
    }
    // The supplier documents and their stock rows, each with the key of the
    // type its code names.
    QStringList documentosETipos()
    {
        return teste::linhasComNulos(
                   destino, QStringLiteral("SELECT M.NumeroFor, T.Observa FROM MovFornece M "
                                           "LEFT JOIN TabTipoMov T ON T.Codigo=M.Tipo ORDER BY M.NumRegisto"))
            + teste::linhasComNulos(
                destino, QStringLiteral("SELECT P.Numero, P.Codigo, T.Observa FROM MovProduto P "
                                        "LEFT JOIN TabTipoMov T ON T.Codigo=P.Tipo ORDER BY P.NumRegisto"));
    }
};

void insereOutro(Ligacao& destino, const QString& codigo)
{
    destino.executa(QStringLiteral("INSERT INTO TabTipoMov (Codigo,Descricao,Observa,ConfPassa) VALUES (?,?,?,0)"),
                    {codigo, QStringLiteral("Manual"), QStringLiteral("MANUAL ") + codigo});
}

} // namespace

class TstTiposMovimento : public QObject {
    Q_OBJECT
private slots:
    void decisao_data();
    void decisao();
    void transbordo_data();
    void transbordo();
    void chaveRepetida();
    void reexecucao();
    void novaChaveNaReexecucao();
    void novaChaveAntesDasOutras_data();
    void novaChaveAntesDasOutras();
    void novoTipoEntreCopias_data();
    void novoTipoEntreCopias();
    void tiposDosDocumentos_data();
    void tiposDosDocumentos();
    void tipoDoOperadorNoCodigoSeguinte_data();
    void tipoDoOperadorNoCodigoSeguinte();
    void ficheirosComTiposPorCriar();
    void ficheirosSoComTiposQueSeCriam();
};

void TstTiposMovimento::decisao_data()
{
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<Linhas>("dados");
    // Observa|Codigo|Descricao|Modulo|AfectaStk|AfectaCli|AfectaFor|AfectaBan|AfectaCaixa|AfectaIva|ConfPassa
    QTest::addColumn<QStringList>("esperado");

    QTest::newRow("cliente sem produtos") << "VqCl03" << Linhas{{"FT", "01", "D", "Factura", "NAO"}}
                                          << QStringList{"CFT01D|C01|Factura (01)|CL|NA|D+|NA|NA|NA|0|5"};
    QTest::newRow("cliente: o último DocP e a última descrição")
        << "VqCl03"
        << Linhas{{"NC", "02", "C", "Nota", "NAO"},
                  {"NC", "02", "C", "Nota de crédito", "SIM"},
                  {"NC", "02", "C", "", ""},
                  {"FT", "01", "D", "Factura", "SIM"}}
        << QStringList{"CFT01D|C01|Factura (01)|FC|S+|D+|NA|NA|NA|0|5",
                       "CNC02C|C02|Nota de crédito (02)|FC|S-|C+|NA|NA|NA|0|5"};
    QTest::newRow("cliente: sim em minúsculas não conta") << "VqCl03" << Linhas{{"FT", "01", "D", "Factura", "sim"}}
                                                         << QStringList{"CFT01D|C01|Factura (01)|CL|NA|D+|NA|NA|NA|0|5"};
    QTest::newRow("cliente: tipo em minúsculas")
        << "VqCl03" << Linhas{{"ft", "01", "d", "Factura", "SIM"}}
        << QStringList{"CFT01D|C01|Factura (01)|FC|NA|NA|NA|NA|NA|0|5"};
    QTest::newRow("cliente: descrições de 25, 26 e nenhuma")
        << "VqCl03"
        << Linhas{{"A", "01", "D", "Vinte e cinco caracteres.", ""},
                  {"B", "01", "D", "Vinte e seis caracteres!!!", ""},
                  {"C", "01", "D", "", ""},
                  {"", "01", "D", "Sem Num3", ""}}
        << QStringList{"CA01D|C01|Vinte e cinco caracteres. (01)|CL|NA|D+|NA|NA|NA|0|5",
                       "CB01D|C02|Vinte e seis caracteres!!!|CL|NA|D+|NA|NA|NA|0|5",
                       "CC01D|C03| (01)|CL|NA|D+|NA|NA|NA|0|5"};
    QTest::newRow("fornecedores") << "VqFr03" << Linhas{{"FT", "D", "Factura de fornecedor"}, {"NC", "C", ""}, {"", "D", "x"}}
                                  << QStringList{"FFTD|F01|Factura de fornecedor|FF|E-|NA|D+|NA|NA|1|5",
                                                 "FNCC|F02||FF|E+|NA|C+|NA|NA|1|5"};
    QTest::newRow("outros credores") << "VqOc03" << Linhas{{"FT", "D", "Renda"}, {"PG", "C", "Pagamento"}}
                                     << QStringList{"OFTD|O01|Renda|FO|NA|NA|D+|NA|NA|1|5",
                                                    "OPGC|O02|Pagamento|FO|NA|NA|C+|NA|NA|1|5"};
    QTest::newRow("stocks: compras a fornecedor")
        << "VqPr03" << Linhas{{"A", "FR", "D", "Compra"}, {"A", "FR", "C", "Devolução"}, {"B", "fr", "D", "Outra"}}
        << QStringList{"PAFRC|P01|Devolução (FR)|FF|E-|NA|D+|NA|NA|0|5", "PAFRD|P02|Compra (FR)|FF|E+|NA|C+|NA|NA|0|5",
                       "PBFRD|P03|Outra (fr)|FF|E+|NA|C+|NA|NA|0|5"};
    QTest::newRow("stocks: transferências, outros e o filtro")
        << "VqPr03"
        << Linhas{{"A", "TF", "C", "Transferência"}, {"A", "LD", "C", "Saída"}, {"A", "LD", "D", "Entrada"},
                  {"A", "XX", "D", "Fora"}, {"", "01", "D", ""}}
        << QStringList{"P01D|P01| (01)|ST|E+|NA|NA|NA|NA|0|5", "PALDC|P02|Saída (LD)|ST|S+|NA|NA|NA|NA|0|5",
                       "PALDD|P03|Entrada (LD)|ST|E+|NA|NA|NA|NA|0|5",
                       "PATFC|P04|Transferência (TF)|ST|E-|NA|NA|NA|NA|0|5"};
    QTest::newRow("caixa") << "VqCx03"
                           << Linhas{{"CX", "01", "D", "Recebimento"}, {"CX", "01", "C", "Pagamento"}, {"", "02", "D", "x"}}
                           << QStringList{"XCX01C|X01|Pagamento (01)|CA|NA|NA|NA|NA|P+|0|5",
                                          "XCX01D|X02|Recebimento (01)|CA|NA|NA|NA|NA|R+|0|5"};
    QTest::newRow("bancos: sem IVA") << "VqBc03" << Linhas{{"DP", "D", "Depósito"}, {"LV", "C", "Levantamento"}}
                                     << QStringList{"BDPD|B01|Depósito|BA|NA|NA|NA|D+|NA|0|5",
                                                    "BLVC|B02|Levantamento|BA|NA|NA|NA|C+|NA|0|5"};
}

void TstTiposMovimento::decisao()
{
    QFETCH(QString, tabela);
    QFETCH(Linhas, dados);
    QFETCH(QStringList, esperado);

    Ambiente a({{tabela, dados}});
    a.corre();
    QCOMPARE(a.linhas(QStringLiteral("SELECT Observa,Codigo,Descricao,Modulo,AfectaStk,AfectaCli,AfectaFor,AfectaBan,"
                                     "AfectaCaixa,AfectaIva,ConfPassa FROM TabTipoMov WHERE ConfPassa=5 "
                                     "ORDER BY NumRegisto")),
             esperado);
    for (const QString& e : esperado) {
        const QStringList c = e.split(u'|');
        QVERIFY2(a.op.estados.contains(kCrLf + QStringLiteral("TABTIPOMOV -> ") + c.at(1) + QStringLiteral(" - ") + c.at(2)),
                 qPrintable(e));
    }
    // The remaining defaults are the ones every created type gets.
    QCOMPARE(a.linhas(QStringLiteral("SELECT DISTINCT UltNumero,Situacao,Vias,Utilizador FROM TabTipoMov "
                                     "WHERE ConfPassa=5")),
             QStringList{QStringLiteral("00000000|B|1|00")});
    QVERIFY(a.mostrouFim());
    QVERIFY(a.op.relatorio.isEmpty());
}

void TstTiposMovimento::transbordo_data()
{
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<int>("quantos");
    QTest::addColumn<QStringList>("existentes"); // codes of other sources already in the target
    QTest::addColumn<QStringList>("esperado");   // "n=code" of the n-th key; no code: not created

    QStringList xaAteXx;
    for (QChar l : QStringLiteral("ABCDEFGHIJLMNOPQRSTUVX"))
        xaAteXx << QStringLiteral("X") + l + u'3';

    QTest::newRow("clientes passam a quatro caracteres")
        << "VqCl03" << 100 << QStringList{} << QStringList{"99=C99", "100=C100"};
    QTest::newRow("fornecedores: letras e dígito")
        << "VqFr03" << 110 << QStringList{}
        << QStringList{"99=F99", "100=FA1", "101=FA2", "108=FA9", "109=FB1", "110=FB2"};
    QTest::newRow("fornecedores: FA1 já ocupado") << "VqFr03" << 101 << QStringList{"FA1"}
                                                 << QStringList{"100=FB1", "101=FA2"};
    QTest::newRow("caixa: Z sem sonda") << "VqCx03" << 102 << xaAteXx << QStringList{"100=XA1", "102=XZ3"};
    QTest::newRow("caixa: Z também ocupado")
        << "VqCx03" << 102 << (QStringList(xaAteXx) << "XZ3") << QStringList{"101=XA2", "102="};
    QTest::newRow("bancos não transbordam") << "VqBc03" << 100 << QStringList{} << QStringList{"100=B100"};
}

void TstTiposMovimento::transbordo()
{
    QFETCH(QString, tabela);
    QFETCH(int, quantos);
    QFETCH(QStringList, existentes);
    QFETCH(QStringList, esperado);

    const bool comNum3 = tabela == QStringLiteral("VqCl03") || tabela == QStringLiteral("VqCx03");
    Ambiente a({{tabela, tiposNumerados(quantos, comNum3)}});
    for (const QString& c : existentes)
        insereOutro(a.destino, c);
    a.corre();

    const QChar prefixo = tabela == QStringLiteral("VqCl03") ? u'C'
        : tabela == QStringLiteral("VqFr03")                 ? u'F'
        : tabela == QStringLiteral("VqCx03")                 ? u'X'
                                                             : u'B';
    QStringList obtido;
    for (const QString& e : esperado) {
        const int n = e.section(u'=', 0, 0).toInt();
        const QString chave = QString(prefixo) + (comNum3 ? QStringLiteral("A") : QString())
            + QStringLiteral("%1D").arg(n, 3, 10, QLatin1Char('0'));
        obtido << QStringLiteral("%1=%2").arg(n).arg(a.codigoDe(chave));
    }
    QCOMPARE(obtido, esperado);
    QVERIFY(a.mostrouFim());
}

// Two rows that split the same codes differently make one key: one type, one
// message, and the counter does not count the repetition.
void TstTiposMovimento::chaveRepetida()
{
    Ambiente a({{QStringLiteral("VqCl03"),
                 Linhas{{"AB", "C", "D", "Segunda", ""}, {"A", "BC", "D", "Primeira", ""}, {"B", "01", "D", "Outra", ""}}}});
    a.corre();

    QCOMPARE(a.op.caixas.size(), 3);
    const Operador::Caixa& c = a.op.caixas.at(1);
    QCOMPARE(c.texto, QStringLiteral("Tipo de Movimento Repetido CABCD"));
    QCOMPARE(c.botoes, Janela::Botoes::Ok);
    QCOMPARE(c.icone, Janela::Icone::Nenhum);
    QVERIFY(c.titulo.isEmpty());
    QCOMPARE(a.linhas(QStringLiteral("SELECT Observa,Codigo,Descricao FROM TabTipoMov WHERE ConfPassa=5 "
                                     "ORDER BY Codigo")),
             (QStringList{QStringLiteral("CABCD|C01|Primeira (BC)"), QStringLiteral("CB01D|C02|Outra (01)")}));
    QVERIFY(a.mostrouFim());
}

// A run without the delete box over the same files adds no type, past the
// 99th key too; a run with it makes every type again under the same code and
// keeps the types it did not make.
void TstTiposMovimento::reexecucao()
{
    Ambiente a({{QStringLiteral("VqFr03"), tiposNumerados(110, false)},
                {QStringLiteral("VqCl03"), Linhas{{"FT", "01", "D", "Factura", ""}, {"RC", "01", "C", "Recibo", ""}}},
                {QStringLiteral("VqBc03"), Linhas{{"DP", "D", "Depósito"}}}});
    teste::poeTipoMov(a.destino, {.codigo = "VD", .descricao = "Venda", .modulo = "CL", .stk = "S-", .cli = "D+",
                                  .iva = 1, .confPassa = 6});
    insereOutro(a.destino, QStringLiteral("F05")); // the 5th supplier key finds its code taken

    a.corre();
    const QStringList primeira = a.convertidos();
    QCOMPARE(primeira.size(), 2 + 109 + 1);
    QVERIFY(primeira.contains(QStringLiteral("F110D|FB2")));
    QCOMPARE(a.codigoDe(QStringLiteral("F005D")), QString());
    QStringList estados;
    for (const QString& e : a.op.estados) {
        if (e.startsWith(kCrLf + QStringLiteral("Tipos de Movimento")))
            estados << e.mid(2);
    }
    QCOMPARE(estados, (QStringList{QStringLiteral("Tipos de Movimento de Clientes..."),
                                   QStringLiteral("Tipos de Movimento de Fornecedores..."),
                                   QStringLiteral("Tipos de Movimento de Out. Credores..."),
                                   QStringLiteral("Tipos de Movimento de Stocks..."),
                                   QStringLiteral("Tipos de Movimento de Caixa..."),
                                   QStringLiteral("Tipos de Movimento de Bancos...")}));

    const QString todos = QStringLiteral("SELECT COUNT(*) FROM TabTipoMov");
    const QStringList quantos = a.linhas(todos);
    a.corre();
    QCOMPARE(a.linhas(todos), quantos);
    QCOMPARE(a.convertidos(), primeira);

    a.corre(1);
    QVERIFY(a.op.estados.contains(kCrLf + QStringLiteral("Eliminando Registos na Tabela TABTIPOMOV...")));
    QCOMPARE(a.convertidos(), primeira);
    QCOMPARE(a.linhas(todos), quantos);
    QCOMPARE(a.linhas(QStringLiteral("SELECT Codigo,ConfPassa FROM TabTipoMov WHERE ConfPassa<>5 ORDER BY Codigo")),
             (QStringList{QStringLiteral("F05|0"), QStringLiteral("VD|6")}));
    QVERIFY(a.mostrouFim());
}

// A key added to staging after a run gets, on the next run without the delete
// box, the code that follows the keys already converted: the counter counts
// every key, those that already have a type too.
void TstTiposMovimento::novaChaveNaReexecucao()
{
    Ambiente a({{QStringLiteral("VqBc03"), Linhas{{"DP", "D", "Depósito"}}}});
    a.corre();
    QCOMPARE(a.convertidos(), QStringList{QStringLiteral("BDPD|B01")});

    a.passagem.executa(a.passagem.dialecto().insere(QStringLiteral("VqBc03"), {"CONVERTIDO", "Num2", "Tipo", "Desc"}),
                       {"N", "LV", "C", "Levantamento"});
    a.corre();
    QCOMPARE(a.convertidos(), (QStringList{QStringLiteral("BDPD|B01"), QStringLiteral("BLVC|B02")}));
    QVERIFY(a.mostrouFim());
}

void TstTiposMovimento::novaChaveAntesDasOutras_data()
{
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<int>("quantos");
    QTest::addColumn<int>("eliminar");
    QTest::addColumn<QString>("esperado"); // the new key's code

    for (int eliminar : {0, 1}) {
        const char* caixa = eliminar ? "com a caixa" : "sem a caixa";
        QTest::addRow("bancos, %s", caixa) << "VqBc03" << 2 << eliminar << "B03";
        QTest::addRow("clientes além do 99º, %s", caixa) << "VqCl03" << 100 << eliminar << "C101";
        // FA1 to FA9 and FB1, FB2 held: the overflow codes go on.
        QTest::addRow("fornecedores além do 99º, %s", caixa) << "VqFr03" << 110 << eliminar << "FB3";
    }
}

// A kind that sorts before every converted one: run again, with the delete
// box or without, the types keep their codes and the new kind takes the next
// code of the sub-section's numbering.
void TstTiposMovimento::novaChaveAntesDasOutras()
{
    QFETCH(QString, tabela);
    QFETCH(int, quantos);
    QFETCH(int, eliminar);
    QFETCH(QString, esperado);

    const bool comNum3 = tabela == QStringLiteral("VqCl03");
    Ambiente a({{tabela, tiposNumerados(quantos, comNum3)}});
    a.corre();
    const QStringList antes = a.convertidos();
    QCOMPARE(antes.size(), quantos);

    QStringList colunas{"CONVERTIDO", "Num2", "Tipo", "Desc"};
    QVariantList valores{"N", "000", "D", "Novo"};
    if (comNum3) {
        colunas.insert(1, QStringLiteral("Num3"));
        valores.insert(1, QStringLiteral("A"));
    }
    a.passagem.executa(a.passagem.dialecto().insere(tabela, colunas), valores);
    a.corre(eliminar);

    const QString chave = (tabela == QStringLiteral("VqCl03") ? QStringLiteral("CA")
                           : tabela == QStringLiteral("VqFr03") ? QStringLiteral("F")
                                                                : QStringLiteral("B"))
        + QStringLiteral("000D");
    QCOMPARE(a.codigoDe(chave), esperado);
    QStringList depois = a.convertidos();
    QVERIFY(depois.removeOne(chave + u'|' + esperado));
    QCOMPARE(depois, antes);
    QVERIFY(a.mostrouFim());
}

void TstTiposMovimento::novoTipoEntreCopias_data()
{
    QTest::addColumn<int>("eliminar");
    QTest::newRow("sem a caixa") << 0;
    QTest::newRow("com a caixa") << 1;
}

// The legacy files gain a supplier return (9013 D) after the supplier's
// documents were converted: converted again, the types keep every code the
// documents carry, and the new kind gets one that no type held.
void TstTiposMovimento::novoTipoEntreCopias()
{
    QFETCH(int, eliminar);
    EmpresaDocumentos e;
    QCOMPARE(e.corre(QStringLiteral("TabTipoMov")), teste::kFimConversao);
    QCOMPARE(e.corre(QStringLiteral("MovFornece")), teste::kFimConversao);
    QCOMPARE(e.op.relatorio, QStringList());
    const QStringList tiposAntes = e.tipos();
    const QStringList documentosAntes = e.documentosETipos();
    QCOMPARE(tiposAntes, (QStringList{"F9012C|F01", "F9021C|F02", "F9022D|F03", "F9023D|F04", "P9021FRC|P01"}));
    // The invoice's stock rows: its own and the stock-only companion, whose
    // type a later step makes.
    QCOMPARE(documentosAntes, (QStringList{"5001|F9012C", "5002|F9021C", "5003|F9022D", "5004|F9023D",
                                           "00000001|000000000000001|F9021C", "00000001|000000000000001|<nulo>"}));

    e.documentos({{{"Num2", "9013"}, {"Tipo", "D"}, {"Num1", "5007"}, {"Desc", "Devolução"}}});
    e.linhas({{{"Num2", "DF"}, {"Num3", "9013"}, {"Tipo", "C"}, {"Num1", "5007"}}});
    // Before its type is made, the return is reported by its number.
    QCOMPARE(e.corre(QStringLiteral("MovFornece")), teste::kFimConversao);
    QCOMPARE(e.op.relatorio, QStringList{QStringLiteral("Tipo de Movimento não Encontrado-> F9013D nº 5007")});

    QCOMPARE(e.corre(QStringLiteral("TabTipoMov"), eliminar), teste::kFimConversao);
    QStringList codigosAntes;
    for (const QString& t : tiposAntes)
        codigosAntes << t.section(u'|', 1);
    const QStringList novo =
        teste::linhas(e.destino, QStringLiteral("SELECT Codigo FROM TabTipoMov WHERE Observa='F9013D'"));
    QCOMPARE(novo.size(), 1);
    QVERIFY2(!codigosAntes.contains(novo.first()), qPrintable(novo.first()));
    QCOMPARE(novo.first(), QStringLiteral("F05")); // the next code of the suppliers' numbering
    QStringList tiposDepois = e.tipos();
    tiposDepois.removeAll(QStringLiteral("F9013D|") + novo.first());
    QCOMPARE(tiposDepois, tiposAntes);
    QCOMPARE(e.documentosETipos(), documentosAntes);

    // The return now finds its type.
    QCOMPARE(e.corre(QStringLiteral("MovFornece")), teste::kFimConversao);
    QCOMPARE(e.op.relatorio, QStringList());
    QCOMPARE(e.documentosETipos(),
             (QStringList{"5001|F9012C", "5002|F9021C", "5003|F9022D", "5004|F9023D", "5007|F9013D",
                          "00000001|000000000000001|F9021C", "00000001|000000000000001|<nulo>",
                          "00000001|000000000000001|F9013D", "00000001|000000000000001|<nulo>"}));
}

void TstTiposMovimento::tiposDosDocumentos_data()
{
    QTest::addColumn<QString>("mudanca");    // what the legacy files (or the operator) change after the documents
    QTest::addColumn<int>("eliminar");       // the delete box of the type row run then
    QTest::addColumn<QStringList>("tipos");  // the converted types after it: key|code|last number|module
    QTest::addColumn<QString>("seguinte");   // the code a kind the files gain later (9021 D) takes
    QTest::addColumn<QString>("semTipo");    // the key whose documents the operator left with no type

    const QStringList antes{"C9001FTD|C01|00000123|FC", "F9012C|F01|00000001|FF", "F9021C|F02|00000001|FF",
                            "F9022D|F03|00000001|FF",   "F9023D|F04|00000001|FF", "P9021FRC|P01|00000000|FF"};
    const auto com = [&](const char* novo) {
        QStringList l = antes;
        l << QString::fromLatin1(novo);
        l.sort();
        return l;
    };
    QTest::newRow("nada muda, com a caixa") << "nada" << 1 << antes << "F05" << "";
    QTest::newRow("os documentos de 9022 D saem dos ficheiros, com a caixa")
        << "sem 9022 D" << 1 << antes << "F05" << "";
    QTest::newRow("9022 D passa a C, com a caixa")
        << "9022 C" << 1 << com("F9022C|F05|00000000|FF") << "F06" << "";
    for (int eliminar : {0, 1}) {
        QTest::addRow("tipo do operador em F05 e um novo 9050 C, %s", eliminar ? "com a caixa" : "sem a caixa")
            << "operador" << eliminar << com("F9050C|F06|00000000|FF") << "F07" << "";
    }
    // Documents whose type the operator deleted keep their code to themselves.
    QStringList semF03 = antes;
    semF03.removeOne(QStringLiteral("F9022D|F03|00000001|FF"));
    QTest::newRow("tipo F03 apagado e 9022 D fora dos ficheiros") << "F03 apagado" << 0 << semF03 << "F05"
                                                                  << "F9022D";
}

// A type belongs to the documents that carry it: after the client and
// supplier documents are converted, the type row (with the delete box or
// without it, the legacy files changed or not) keeps every type a document
// carries as it is, its code, last number and promoted module included, and
// no kind ever takes a code that documents carry.
void TstTiposMovimento::tiposDosDocumentos()
{
    QFETCH(QString, mudanca);
    QFETCH(int, eliminar);
    QFETCH(QStringList, tipos);
    QFETCH(QString, seguinte);
    QFETCH(QString, semTipo);

    EmpresaDocumentos e;
    e.comCliente();
    QCOMPARE(e.corre(QStringLiteral("TabTipoMov")), teste::kFimConversao);
    QCOMPARE(e.corre(QStringLiteral("MovFornece")), teste::kFimConversao);
    QCOMPARE(e.corre(QStringLiteral("MovCliente")), teste::kFimConversao);
    QCOMPARE(e.op.relatorio, QStringList());
    QCOMPARE(e.tiposComNumeros(),
             (QStringList{"C9001FTD|C01|00000123|FC", "F9012C|F01|00000001|FF", "F9021C|F02|00000001|FF",
                          "F9022D|F03|00000001|FF", "F9023D|F04|00000001|FF", "P9021FRC|P01|00000000|FF"}));
    const auto documentos = [&] {
        return e.documentosETipos()
            + teste::linhasComNulos(e.destino, QStringLiteral("SELECT M.Numero, T.Observa FROM MovCliente M "
                                                             "LEFT JOIN TabTipoMov T ON T.Codigo=M.Tipo "
                                                             "ORDER BY M.NumRegisto"));
    };
    QStringList documentosAntes = documentos();
    QCOMPARE(documentosAntes.size(), 9);

    const auto novoDocumento = [&](const char* num2, const char* tipo, const char* num1) {
        e.documentos({{{"Num2", num2}, {"Tipo", tipo}, {"Num1", num1}, {"Desc", "Novo"}}});
    };
    if (mudanca == QStringLiteral("sem 9022 D")) {
        e.passagem.executa(QStringLiteral("DELETE FROM VqFr03 WHERE Num2='9022'"));
    } else if (mudanca == QStringLiteral("9022 C")) {
        e.passagem.executa(QStringLiteral("UPDATE VqFr03 SET Tipo='C' WHERE Num2='9022'"));
    } else if (mudanca == QStringLiteral("operador")) {
        insereOutro(e.destino, QStringLiteral("F05"));
        novoDocumento("9050", "C", "5008");
    } else if (mudanca == QStringLiteral("F03 apagado")) {
        e.destino.executa(QStringLiteral("DELETE FROM TabTipoMov WHERE Codigo='F03'"));
        e.passagem.executa(QStringLiteral("DELETE FROM VqFr03 WHERE Num2='9022'"));
        documentosAntes.replaceInStrings(QStringLiteral("|") + semTipo, QStringLiteral("|<nulo>"));
    }
    // A type no document carries (the stock kind of the invoice's line) is
    // made again by the delete box, and left as it is without it.
    e.destino.executa(QStringLiteral("UPDATE TabTipoMov SET UltNumero='00000009', Descricao='Outra' "
                                     "WHERE Codigo='P01'"));
    if (!eliminar)
        tipos.replaceInStrings(QStringLiteral("P9021FRC|P01|00000000"), QStringLiteral("P9021FRC|P01|00000009"));
    QCOMPARE(e.corre(QStringLiteral("TabTipoMov"), eliminar), teste::kFimConversao);
    QCOMPARE(e.tiposComNumeros(), tipos);
    QCOMPARE(teste::linhas(e.destino, QStringLiteral("SELECT Descricao FROM TabTipoMov WHERE Codigo='P01'")),
             QStringList{eliminar ? QStringLiteral(" (FR)") : QStringLiteral("Outra")});
    QCOMPARE(documentos(), documentosAntes);

    // A kind the files gain later, sorted where the third code would be,
    // takes the next code no type holds and no document carries.
    novoDocumento("9021", "D", "5009");
    QCOMPARE(e.corre(QStringLiteral("TabTipoMov")), teste::kFimConversao);
    QCOMPARE(teste::linhas(e.destino, QStringLiteral("SELECT Codigo FROM TabTipoMov WHERE Observa='F9021D'")),
             QStringList{seguinte});
    QCOMPARE(documentos(), documentosAntes);
}

void TstTiposMovimento::tipoDoOperadorNoCodigoSeguinte_data()
{
    QTest::addColumn<int>("eliminarAntes"); // the delete box of a type row run after the operator's type
    QTest::addColumn<int>("eliminar");      // and of the run after the new kind
    for (int antes : {-1, 0, 1}) {
        for (int eliminar : {0, 1}) {
            QTest::addRow("%s, %s", antes < 0 ? "sem outra passagem" : antes ? "outra com a caixa" : "outra sem a caixa",
                          eliminar ? "com a caixa" : "sem a caixa")
                << antes << eliminar;
        }
    }
}

// After the supplier kinds were converted (F01 to F04, no document yet), the
// operator adds a type of his own at the next code; a kind the files gain
// later, sorted after every other, takes the code after it, however often
// the type row ran in between, with or without the delete box.
void TstTiposMovimento::tipoDoOperadorNoCodigoSeguinte()
{
    QFETCH(int, eliminarAntes);
    QFETCH(int, eliminar);

    Ambiente a({{QStringLiteral("VqFr03"), Linhas{{"9012", "C", "Recibo"}, {"9021", "C", "Factura"},
                                                  {"9022", "D", "Nota de débito"}, {"9023", "D", "Pagamento"}}}});
    a.corre();
    const QStringList antes{"F9012C|F01", "F9021C|F02", "F9022D|F03", "F9023D|F04"};
    QCOMPARE(a.convertidos(), antes);
    insereOutro(a.destino, QStringLiteral("F05"));
    if (eliminarAntes >= 0) {
        a.corre(eliminarAntes);
        QCOMPARE(a.convertidos(), antes);
    }
    a.passagem.executa(a.passagem.dialecto().insere(QStringLiteral("VqFr03"), {"CONVERTIDO", "Num2", "Tipo", "Desc"}),
                       {"N", "9050", "C", "Novo"});
    a.corre(eliminar);
    QCOMPARE(a.convertidos(), QStringList(antes) << "F9050C|F06");
    QCOMPARE(a.linhas(QStringLiteral("SELECT Codigo FROM TabTipoMov WHERE Codigo='F05' AND ConfPassa=0")),
             QStringList{"F05"});
    QVERIFY(a.mostrouFim());
}

// Whether the staging copy holds a kind that no type has: before the types
// are made, after, once the files gain a kind, and after the type row again.
// A stock line of a kind the types leave out counts for nothing, and a legacy
// movement file the company lacked holds no kind.
void TstTiposMovimento::ficheirosComTiposPorCriar()
{
    Ambiente a({{QStringLiteral("VqFr03"), Linhas{{"9021", "C", "Factura"}, {"9023", "D", "Pagamento"}}},
                {QStringLiteral("VqPr03"), Linhas{{"9021", "FR", "C", "Compra"}, {"9021", "XX", "C", "Fora"}}},
                {QStringLiteral("VqCx03"), Linhas{{"CX", "01", "D", "Recebimento"}}}});
    QCOMPARE(conv::ficheirosComTiposPorCriar(a.passagem, a.destino), (QSet<QString>{"VQFR03", "VQPR03", "VQCX03"}));
    a.corre();
    QCOMPARE(a.convertidos(), (QStringList{"F9021C|F01", "F9023D|F02", "P9021FRC|P01", "XCX01D|X01"}));
    QVERIFY(conv::ficheirosComTiposPorCriar(a.passagem, a.destino).isEmpty());

    const auto acrescenta = [&](const QString& tabela, const QStringList& colunas, const QVariantList& valores) {
        a.passagem.executa(a.passagem.dialecto().insere(tabela, QStringList{"CONVERTIDO"} + colunas),
                           QVariantList{"N"} + valores);
    };
    acrescenta(QStringLiteral("VqFr03"), {"Num2", "Tipo", "Desc"}, {"9013", "D", "Devolução"});
    QCOMPARE(conv::ficheirosComTiposPorCriar(a.passagem, a.destino), QSet<QString>{"VQFR03"});
    a.corre();
    QCOMPARE(a.codigoDe(QStringLiteral("F9013D")), QStringLiteral("F03"));
    QVERIFY(conv::ficheirosComTiposPorCriar(a.passagem, a.destino).isEmpty());

    // A kind whose movements are all converted waits for nothing.
    acrescenta(QStringLiteral("VqCx03"), {"Num3", "Num2", "Tipo", "Desc"}, {"CX", "02", "C", "Pagamento"});
    QCOMPARE(conv::ficheirosComTiposPorCriar(a.passagem, a.destino), QSet<QString>{"VQCX03"});
    a.passagem.executa(QStringLiteral("UPDATE VqCx03 SET CONVERTIDO='S'"));
    QVERIFY(conv::ficheirosComTiposPorCriar(a.passagem, a.destino).isEmpty());
    a.passagem.executa(QStringLiteral("UPDATE VqCx03 SET CONVERTIDO='N'"));
    a.passagem.executa(QStringLiteral("DROP TABLE VqCx03"));
    QVERIFY(conv::ficheirosComTiposPorCriar(a.passagem, a.destino).isEmpty());
}

// A pending kind that the type row would leave without a type (its place's
// code a type of the target's own since before the types were made) is no
// reason to run it; a kind the files gained since is, though a type the
// operator made since holds its place's code.
void TstTiposMovimento::ficheirosSoComTiposQueSeCriam()
{
    Ambiente a({{QStringLiteral("VqFr03"), Linhas{{"9021", "C", "Factura"}, {"9023", "D", "Pagamento"}}}});
    insereOutro(a.destino, QStringLiteral("F02"));
    a.passagem.executa(QStringLiteral("UPDATE VqFr03 SET CONVERTIDO='S' WHERE Num2='9021'"));
    QVERIFY(conv::ficheirosComTiposPorCriar(a.passagem, a.destino).isEmpty());
    a.corre();
    QCOMPARE(a.convertidos(), QStringList{"F9021C|F01"});
    QVERIFY(conv::ficheirosComTiposPorCriar(a.passagem, a.destino).isEmpty());

    insereOutro(a.destino, QStringLiteral("F03"));
    a.passagem.executa(a.passagem.dialecto().insere(QStringLiteral("VqFr03"), {"CONVERTIDO", "Num2", "Tipo", "Desc"}),
                       {"N", "9050", "C", "Novo"});
    QCOMPARE(conv::ficheirosComTiposPorCriar(a.passagem, a.destino), QSet<QString>{"VQFR03"});
    a.corre();
    QCOMPARE(a.convertidos(), (QStringList{"F9021C|F01", "F9050C|F04"}));
    QVERIFY(conv::ficheirosComTiposPorCriar(a.passagem, a.destino).isEmpty());
}

QTEST_GUILESS_MAIN(TstTiposMovimento)
#include "tst_tiposmovimento.moc"
