// SQL Server as the wire sees it: the real client stack (Qt's ODBC driver,
// unixODBC, FreeTDS) talks to a stand-in server on the loopback address, and
// the tests read what arrived there.
#include "basedados.h"
#include "dbfescrita.h"
#include "leitura.h"
#include "movimentos.h"
#include "operador.h"
#include "passagem.h"
#include "servidortds.h"
#include "frame/erros.h"
#include "frame/main.h"
#include "masters/passo3.h"
#include "postconversion/antiguidade.h"
#include "postconversion/passo5.h"
#include "posting/atribuicao.h"
#include "staging/ficheirosdbf.h"
#include "staging/passo2.h"
#include <QElapsedTimer>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSqlField>
#include <QTemporaryDir>
#include <QtTest>
#include <initializer_list>
#include <optional>

using namespace conv;
using conv::teste::Operador;
using conv::teste::ServidorTds;

class TstServidorSql : public QObject {
    Q_OBJECT
private slots:
    void preparadaUmaVezComTiposFixos();
    void sondaSemCancelamento();
    void tempoDeComando_data();
    void tempoDeComando();
    void dicaPeloFio_data();
    void dicaPeloFio();
    void ligacaoPerdidaNumaTransaccao();
    void valoresDaLigacaoComoEscritos_data();
    void valoresDaLigacaoComoEscritos();
    void valorDaLigacaoRecusado_data();
    void valorDaLigacaoRecusado();
    void linhaPresaEsperadaAosBocados_data();
    void linhaPresaEsperadaAosBocados();
    void primeiraExecucaoParaNoServidor_data();
    void primeiraExecucaoParaNoServidor();
    void nomeQueNaoResolve_data();
    void nomeQueNaoResolve();
    void falhaNaoEstragaALigacao();
    void opcoesDaSessao_data();
    void opcoesDaSessao();
    void transaccaoTerminadaNoServidor_data();
    void transaccaoTerminadaNoServidor();
    void nenhumaLinhaAlterada();
    void passo2PeloFio();
    void passo3PeloFio();
    void tiposDeMovimentoPeloFio();
    void passo3ContaSubstituicoesNoMotorEmbutido();
    void paginaDeCodigoDaLigacao_data();
    void paginaDeCodigoDaLigacao();
    void datasLidasComoDatas();
    void copiaDeGuiaGuardaAsDatas();
    void atribuicaoGuardaAsDatas();
    void antiguidadeGuardaAsDatas();
    void dataOuTextoVazioPreparadaUmaVez();
    void linhaCortadaPeloControladorEhErro();
    void executadoNosDados();
};

namespace {

// An answer: the columns ({name, type} each) and the rows of a result.
QJsonObject regra(const QString& contem, std::initializer_list<QJsonArray> colunas, std::initializer_list<QJsonArray> linhas)
{
    QJsonArray c;
    for (const QJsonArray& x : colunas)
        c.append(x);
    QJsonArray l;
    for (const QJsonArray& x : linhas)
        l.append(x);
    return QJsonObject{{QStringLiteral("contem"), contem}, {QStringLiteral("colunas"), c}, {QStringLiteral("linhas"), l}};
}

QJsonArray coluna(const QString& nome, const QString& tipo)
{
    return QJsonArray{nome, tipo};
}

// Every server answers what the connection asks when it opens: the code page
// of the database's collation.
QJsonArray comPaginaCodigo(QJsonArray regras)
{
    regras.prepend(regra(QStringLiteral("COLLATIONPROPERTY"), {coluna(QStringLiteral("PaginaCodigo"), QStringLiteral("int"))},
                         {QJsonArray{1252}}));
    return regras;
}

// Opens `lig` on the stand-in; false, the test failed and saying why, when it
// cannot (the caller returns: nothing is sent to a server that is not there).
[[nodiscard]] bool abre(Ligacao& lig, const ServidorTds& s, const QString& base = QStringLiteral("Destino"),
                        int tempo = 120)
{
    if (s.servidor().isEmpty()) {
        QTest::qFail(qPrintable(s.erro()), __FILE__, __LINE__);
        return false;
    }
    try {
        lig.abre(s.servidor(), base, QStringLiteral("sa"), QStringLiteral("x"), tempo, 60);
        return true;
    } catch (const ErroBD& e) {
        QTest::qFail(qPrintable(textoErro(e)), __FILE__, __LINE__);
        return false;
    }
}

QStringList procs(const QList<QJsonObject>& eventos)
{
    QStringList r;
    for (const QJsonObject& e : eventos)
        r << e.value(QStringLiteral("proc")).toString();
    return r;
}

QJsonArray valores(const QJsonObject& e)
{
    return e.value(QStringLiteral("valores")).toArray();
}

QString tipo(const QJsonObject& e, int i)
{
    return valores(e).at(i).toObject().value(QStringLiteral("tipo")).toString();
}

QJsonValue valor(const QJsonObject& e, int i)
{
    return valores(e).at(i).toObject().value(QStringLiteral("valor"));
}

// Each statement the way a prepared statement run per row arrives: prepared
// once with its declarations and then executed by its handle, never prepared
// again.
void exigePreparadaUmaVez(const ServidorTds& s, const QString& trecho, int execucoes)
{
    const QList<QJsonObject> e = s.instrucoes(trecho);
    QCOMPARE(e.size(), execucoes);
    QStringList esperado{QStringLiteral("sp_prepexec")};
    for (int i = 1; i < execucoes; ++i)
        esperado << QStringLiteral("sp_execute");
    QCOMPARE(procs(e), esperado);
    for (const QJsonObject& x : e)
        QCOMPARE(x.value(QStringLiteral("pega")).toInt(), e.first().value(QStringLiteral("pega")).toInt());
}

// The date-time a datetime column stores for value i of request e, as
// "yyyy-mm-dd hh:mm:ss": a date bound as a date, or a text as the session's
// date format reads it ("erro 242" where it reads none).
QString dataGuardada(const QJsonObject& e, int i)
{
    const QJsonObject v = valores(e).at(i).toObject();
    const QString t = v.value(QStringLiteral("tipo")).toString();
    if (t == QLatin1String("date"))
        return v.value(QStringLiteral("valor")).toString() + QStringLiteral(" 00:00:00");
    if (t == QLatin1String("datetime") || t == QLatin1String("datetime2"))
        return v.value(QStringLiteral("valor")).toString().left(19);
    return v.value(QStringLiteral("como_data")).toString();
}

// Settlement by seniority of client kCliente's documents, answered by the
// stand-in: `pagos` and `devidos` are rows of NumRegisto, Codigo, Numero,
// Tipo, Ano, Data, SaldoDoc.
QJsonArray documentosAbertos(std::initializer_list<QJsonArray> pagos, std::initializer_list<QJsonArray> devidos)
{
    const std::initializer_list<QJsonArray> colunas{
        coluna(QStringLiteral("NumRegisto"), QStringLiteral("numeric")), coluna(QStringLiteral("Codigo"), QStringLiteral("varchar")),
        coluna(QStringLiteral("Numero"), QStringLiteral("nvarchar")), coluna(QStringLiteral("Tipo"), QStringLiteral("varchar")),
        coluna(QStringLiteral("Ano"), QStringLiteral("varchar")), coluna(QStringLiteral("Data"), QStringLiteral("datetime")),
        coluna(QStringLiteral("SaldoDoc"), QStringLiteral("money"))};
    return {regra(QStringLiteral("OR Afecta='D-') ORDER BY"), colunas, pagos),
            regra(QStringLiteral("AND Afecta='D+' ORDER BY"), colunas, devidos)};
}

QJsonArray mais(QJsonArray a, const QJsonArray& b)
{
    for (const QJsonValue& v : b)
        a.append(v);
    return a;
}

void atribuiPorAntiguidade(Operador& op, const ServidorTds& s)
{
    QVERIFY2(!s.servidor().isEmpty(), qPrintable(s.erro()));
    op.usaServidor(s.servidor(), QStringLiteral("Destino"));
    op.passwordTexto = QStringLiteral("x");
    op.painel(Janela::Painel::Clientes).terceiro = QStringLiteral("0000000001");
    cmdAtribuiIndirect_Click(op);
}

// What the server was asked and told, in order, one line each: a statement
// as its procedure and the start of its text, a transaction request as such.
QStringList pedidos(const ServidorTds& s)
{
    QStringList r;
    for (const QJsonObject& e : s.eventos()) {
        const QString evento = e.value(QStringLiteral("evento")).toString();
        if (evento == QLatin1String("rpc"))
            r << e.value(QStringLiteral("proc")).toString() + u' ' + e.value(QStringLiteral("sql")).toString().left(30);
        else if (evento == QLatin1String("transaccao"))
            r << e.value(QStringLiteral("pedido")).toString();
    }
    return r;
}

QStringList declaracoes(const ServidorTds& s)
{
    QStringList r;
    for (const QJsonObject& e : s.eventos(QStringLiteral("rpc"))) {
        const QString d = e.value(QStringLiteral("declaracoes")).toString();
        if (!d.isEmpty())
            r << d;
    }
    return r;
}

} // namespace

// One prepared insert, three rows: one preparation, then executions of the
// same handle; every parameter declared by its kind with a fixed width, keys
// as integers, amounts as exact decimals.
void TstServidorSql::preparadaUmaVezComTiposFixos()
{
    ServidorTds s(comPaginaCodigo({}));
    {
        Ligacao lig;
        if (!abre(lig, s))
            return;
        Consulta ins(lig, QStringLiteral("INSERT INTO MovProduto (Codigo, Descricao, Linha, NumRegistoOrigem, Preco, Data, Obs) "
                                         "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                     false);
        ins.executa({QStringLiteral("P1"), QStringLiteral("Parafuso"), 1, qint64(10), Quantia::deTexto(QStringLiteral("0.5")).variant(),
                     QDate(2024, 3, 1), QVariant()});
        ins.executa({QStringLiteral("P22"), QStringLiteral("Parafuso de cabeça sextavada"), 2, qint64(7000000000),
                     Quantia::deDecimal(u"1234567890123.4567")->variant(), QDate(2024, 3, 2), QStringLiteral("nota")});
        ins.executa({QStringLiteral("P333"), QString(), 3, qint64(12), Quantia::deUnidades(-1).variant(), QDate(), QVariant()});
        // Values of other types where they fit the declaration: no new preparation.
        ins.executa({QStringLiteral("P4"), QStringLiteral("x"), 4, 13, 2.5, QDate(2024, 3, 4), QVariant()});
        ins.executa({QStringLiteral("P5"), QStringLiteral("y"), 5, 14, 7, QDate(2024, 3, 5), QVariant()});
    }
    exigePreparadaUmaVez(s, QStringLiteral("INSERT INTO MovProduto"), 5);
    const QList<QJsonObject> e = s.instrucoes(QStringLiteral("INSERT INTO MovProduto"));
    QCOMPARE(e.first().value(QStringLiteral("declaracoes")).toString(),
             QStringLiteral("@P1 VARCHAR(8000),@P2 VARCHAR(8000),@P3 INT,@P4 BIGINT,@P5 DECIMAL(19,4),@P6 DATE,@P7 VARCHAR(8000)"));
    QCOMPARE(valor(e.at(0), 0).toString(), QStringLiteral("P1"));
    QCOMPARE(valor(e.at(1), 1).toString(), QStringLiteral("Parafuso de cabeça sextavada"));
    QCOMPARE(valor(e.at(2), 1).toString(), QString()); // the empty text, not Null
    QVERIFY(!valor(e.at(2), 1).isNull());
    QCOMPARE(tipo(e.at(1), 3), QStringLiteral("bigint"));
    QCOMPARE(valor(e.at(1), 3).toDouble(), 7000000000.0);
    QCOMPARE(tipo(e.at(0), 4), QStringLiteral("decimal"));
    QCOMPARE(valor(e.at(0), 4).toString(), QStringLiteral("0.5000"));
    QCOMPARE(valor(e.at(1), 4).toString(), QStringLiteral("1234567890123.4567"));
    QCOMPARE(valor(e.at(2), 4).toString(), QStringLiteral("-0.0001"));
    QCOMPARE(valor(e.at(3), 4).toString(), QStringLiteral("2.5000"));
    QCOMPARE(valor(e.at(4), 4).toString(), QStringLiteral("7.0000"));
    QCOMPARE(tipo(e.at(4), 3), QStringLiteral("bigint"));
    QCOMPARE(valor(e.at(4), 3).toInt(), 14);
    QCOMPARE(valor(e.at(1), 5).toString(), QStringLiteral("2024-03-02"));
    QVERIFY(valor(e.at(2), 5).isNull());
    QVERIFY(valor(e.at(0), 6).isNull());
    QCOMPARE(valor(e.at(1), 6).toString(), QStringLiteral("nota"));
    // The handle is given back when the connection closes.
    QCOMPARE(s.eventos(QStringLiteral("rpc")).last().value(QStringLiteral("proc")).toString(), QStringLiteral("sp_unprepare"));
}

// A probe that finds its row reads it and the rest of the answer: no cancel,
// which would cost a round trip per probe.
void TstServidorSql::sondaSemCancelamento()
{
    ServidorTds s(comPaginaCodigo({regra(QStringLiteral("AS Existe"), {coluna(QStringLiteral("Existe"), QStringLiteral("int"))},
                                         {QJsonArray{1}})}));
    {
        Ligacao lig;
        if (!abre(lig, s))
            return;
        Consulta sonda(lig, lig.dialecto().primeiros(1, QStringLiteral("1 AS Existe FROM Clientes WHERE Codigo=?")));
        for (int i = 0; i < 4; ++i) {
            sonda.executa({QStringLiteral("C%1").arg(i)});
            QVERIFY(sonda.proxima());
            QCOMPARE(sonda.valor(0).toInt(), 1);
            sonda.termina();
        }
        // The same through the connection's own statements.
        QCOMPARE(lig.valor(QStringLiteral("SELECT 1 AS Existe FROM Fornece WHERE Codigo=?"), {QStringLiteral("F")}).toInt(), 1);
        QCOMPARE(ContaRegistos(lig, QStringLiteral("Fornece"), QStringLiteral(" WHERE Codigo=?"), {QStringLiteral("F")}), 0);
    }
    exigePreparadaUmaVez(s, QStringLiteral("FROM Clientes"), 4);
    QVERIFY(s.eventos(QStringLiteral("cancelamento")).isEmpty());
}

void TstServidorSql::tempoDeComando_data()
{
    QTest::addColumn<bool>("preparada");
    QTest::addColumn<bool>("aviso"); // the server sends a message first
    QTest::newRow("preparada") << true << false;
    QTest::newRow("lote") << false << false;
    QTest::newRow("preparada, depois de uma mensagem") << true << true;
    QTest::newRow("lote, depois de uma mensagem") << false << true;
}

// A statement blocked on the server fails when the command time-out passes,
// with the server told to stop; the connection then takes the next statement.
// A message the server sent before (a change of context, a PRINT) is no
// failure: the error is still the time-out's, number and text.
void TstServidorSql::tempoDeComando()
{
    QFETCH(bool, preparada);
    QFETCH(bool, aviso);
    QJsonObject lenta{{QStringLiteral("contem"), QStringLiteral("WAITFOR")}, {QStringLiteral("espera"), 120}};
    if (aviso)
        lenta.insert(QStringLiteral("aviso"), QJsonArray{5701, QStringLiteral("Changed database context to 'Destino'.")});
    ServidorTds s(comPaginaCodigo({lenta, regra(QStringLiteral("AS Depois"), {coluna(QStringLiteral("Depois"), QStringLiteral("int"))},
                                                {QJsonArray{7}})}));
    Ligacao lig;
    if (!abre(lig, s, QStringLiteral("Destino"), 1))
        return;
    const QString sql = QStringLiteral("WAITFOR DELAY '00:02:00'");
    try {
        if (preparada)
            lig.executa(sql);
        else
            lig.executaDirecto(sql);
        QFAIL("a statement blocked past the time-out did not fail");
    } catch (const ErroBD& e) {
        QVERIFY2(!e.descricao().isEmpty(), qPrintable(e.descricao()));
        QCOMPARE(e.numero(), -2147217871);
    }
    QCOMPARE(s.eventos(QStringLiteral("cancelamento")).size(), 1);
    QCOMPARE(lig.valor(QStringLiteral("SELECT 7 AS Depois")).toInt(), 7);
}

// A statement the server refuses is an error of its own: the statements
// after it, on the same connection, run (the postal code insert swallows its
// refusal, and the lookup after it must still answer).
namespace {

const QString kDicaPerdida = QStringLiteral(
    "A ligação ao Servidor SQL perdeu-se a meio: verifique a rede e carregue de novo no mesmo botão (o que não chegou "
    "a ser confirmado é feito de novo; nada fica a meio).");
const QString kDicaBloqueada =
    QStringLiteral("Outro programa tem a base de dados aberta: feche-o (ou espere que termine) e repita.");
const QString kDicaTempo = QStringLiteral(
    "O Servidor SQL não terminou a instrução a tempo: outro programa pode ter os dados em uso, ou o servidor está "
    "sobrecarregado; espere que termine e carregue de novo no mesmo botão.");

QJsonObject recusaLogin(int numero, const QString& base = {})
{
    QJsonObject r{{QStringLiteral("login"), QStringLiteral("recusado")},
                  {QStringLiteral("erro"), QJsonArray{numero, QStringLiteral("Nada a declarar.")}}};
    if (!base.isEmpty())
        r.insert(QStringLiteral("base"), base);
    return r;
}

QJsonObject falhaInstrucao(int numero)
{
    return QJsonObject{{QStringLiteral("contem"), QStringLiteral("UPDATE Nada")},
                       {QStringLiteral("erro"), QJsonArray{numero, QStringLiteral("Nada a declarar.")}}};
}

} // namespace

void TstServidorSql::dicaPeloFio_data()
{
    // The stand-in answers with the number of each cause and a text that
    // names none: the driver's state and number alone must find the hint.
    QTest::addColumn<QJsonObject>("regra");
    QTest::addColumn<QString>("base"); // the database opened; empty: a statement fails on an open connection
    QTest::addColumn<QString>("dica");
    QTest::newRow("login recusado") << recusaLogin(18456) << "Destino"
        << "O servidor recusou o Login ou a Password: verifique-os (um login do próprio servidor SQL, não do Windows).";
    QTest::newRow("passagem por criar") << recusaLogin(4060, QStringLiteral("VQ_Destino")) << "VQ_Destino"
        << "A base de dados de passagem VQ_Destino ainda não existe: execute primeiro o Passo 2.";
    QTest::newRow("base inexistente") << recusaLogin(4060, QStringLiteral("Outra")) << "Outra"
        << "Verifique o nome da Base de Dados: não existe no servidor indicado.";
    const QString semResposta = QStringLiteral(
        "O Servidor SQL não responde: verifique o nome do servidor (e a instância ou a porta), a rede, e se o serviço "
        "do SQL Server está a correr.");
    QTest::newRow("servidor que não aceita a ligação")
        << QJsonObject{{QStringLiteral("ligacao"), QStringLiteral("recusada")}} << "Destino" << semResposta;
    // Only the state (a login time-out) tells this one.
    QTest::newRow("servidor que não responde")
        << QJsonObject{{QStringLiteral("ligacao"), QStringLiteral("muda")}} << "Destino" << semResposta;
    const QString permissao = QStringLiteral(
        "O Login não tem permissão para esta operação: use um Login que possa alterar a base de dados (e criar bases "
        "de dados, no Passo 2).");
    QTest::newRow("sem permissão no objecto") << falhaInstrucao(229) << "" << permissao;
    QTest::newRow("sem permissão para criar a base") << falhaInstrucao(262) << "" << permissao;
    QTest::newRow("base só de leitura") << falhaInstrucao(3906) << ""
        << "A base de dados só pode ser lida: dê-lhe permissão de escrita (ao ficheiro e à sua pasta, ou no servidor) "
           "e repita.";
    QTest::newRow("bloqueio que não chegou") << falhaInstrucao(1222) << "" << kDicaBloqueada;
    // Only the state (a statement's time-out) tells this one.
    QTest::newRow("tempo de comando esgotado")
        << QJsonObject{{QStringLiteral("contem"), QStringLiteral("UPDATE Nada")}, {QStringLiteral("espera"), 600}} << ""
        << kDicaTempo;
    const QString desfeita = QStringLiteral(
        "O Servidor SQL desfez a transacção (terminada por um trigger da base de dados, ou impossível de confirmar): "
        "nada do que nela foi escrito ficou; carregue de novo no mesmo botão (o que não chegou a ser confirmado é feito "
        "de novo).");
    QTest::newRow("transacção terminada no trigger") << falhaInstrucao(3609) << "" << desfeita;
    QTest::newRow("transacção que já não se podia confirmar") << falhaInstrucao(3998) << "" << desfeita;
    QTest::newRow("ligação perdida")
        << QJsonObject{{QStringLiteral("contem"), QStringLiteral("UPDATE Nada")}, {QStringLiteral("corta"), 1}} << ""
        << kDicaPerdida;
}

// Each cause as the real client stack meets it: one box, whose last line is
// that cause's hint.
void TstServidorSql::dicaPeloFio()
{
    QFETCH(QJsonObject, regra);
    QFETCH(QString, base);
    QFETCH(QString, dica);
    ServidorTds s(comPaginaCodigo({regra}));
    EXIGE_SERVIDOR_TDS(s);
    Operador op;
    Ligacao lig;
    if (base.isEmpty()) {
        // A lock refused on every try is waited for briefly; a statement the
        // server keeps is given up after a second.
        qputenv("CONVERSOR_ESPERA_BLOQUEIO", "500");
        const bool abriu = abre(lig, s, QStringLiteral("Destino"), regra.contains(QStringLiteral("espera")) ? 1 : 120);
        qunsetenv("CONVERSOR_ESPERA_BLOQUEIO");
        if (!abriu)
            return;
        ComTratamentoErros(op, [&] { lig.executa(QStringLiteral("UPDATE Nada SET Coisa=?"), {1}); });
    } else {
        // A server that keeps silent is given up after the login time-out.
        const int tempo = regra.value(QStringLiteral("ligacao")) == QLatin1String("muda") ? 2 : 60;
        QVERIFY(!AbreLigacao(op, lig, s.servidor(), base, QStringLiteral("sa"), QStringLiteral("x"), 120, tempo, false));
    }
    QCOMPARE(op.caixas.size(), 1);
    const QStringList linhas = op.caixas.first().texto.split(QStringLiteral("\r\n"));
    QCOMPARE(linhas.last(), dica);
    if (!base.isEmpty())
        QCOMPARE(linhas.first(), QStringLiteral("Falnha na Ligação à Base de Dados (") + s.servidor() + u')');
}

// The connection drops under a statement inside a transaction: the commit
// that follows is refused with the error that ended it, which still tells
// its cause.
void TstServidorSql::ligacaoPerdidaNumaTransaccao()
{
    ServidorTds s(comPaginaCodigo({QJsonObject{{QStringLiteral("contem"), QStringLiteral("UPDATE Nada")},
                                               {QStringLiteral("corta"), 1}}}));
    EXIGE_SERVIDOR_TDS(s);
    Ligacao lig;
    if (!abre(lig, s))
        return;
    lig.iniciaTransacao();
    std::optional<ErroBD> corte;
    try {
        lig.executa(QStringLiteral("UPDATE Nada SET Coisa=?"), {1});
    } catch (const ErroBD& e) {
        corte = e;
    }
    QVERIFY(corte);
    QVERIFY(lig.transaccaoPerdida());
    // The driver's number and state travel with the error, and with it when
    // it is raised again.
    QVERIFY(corte->temNumero());
    QVERIFY(!corte->estado().isEmpty());
    try {
        lig.confirma();
        QFAIL("a transaction the server ended was committed");
    } catch (const ErroBD& e) {
        QCOMPARE(e.numero(), corte->numero());
        QCOMPARE(e.estado(), corte->estado());
    }
    Operador op;
    ComTratamentoErros(op, [&] { lig.confirma(); });
    QCOMPARE(op.caixas.size(), 1);
    QCOMPARE(op.caixas.first().texto.split(QStringLiteral("\r\n")).last(), kDicaPerdida);
    QCOMPARE(s.eventos(QStringLiteral("transaccao")).size(), 1); // the beginning only: nothing was committed
}

void TstServidorSql::valoresDaLigacaoComoEscritos_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("base");
    QTest::newRow("chaveta na password") << "sa" << "p}w" << "Destino";
    QTest::newRow("password que fecha o valor e acrescenta um login") << "sa" << "x};UID={evil" << "Destino";
    QTest::newRow("login que fecha o valor e acrescenta uma password") << "s}a};PWD={y" << "x" << "Destino";
    QTest::newRow("base que fecha o valor e acrescenta outra") << "sa" << "x" << "Empresa};DATABASE={Outra";
    QTest::newRow("brancos, chavetas e acentos") << " João{ " << " p}}w € " << "Açores {1}";
}

// The login, password and database typed reach the server as typed: no brace,
// semicolon, blank or accent in one ends it early or adds a key of its own.
void TstServidorSql::valoresDaLigacaoComoEscritos()
{
    QFETCH(QString, login);
    QFETCH(QString, password);
    QFETCH(QString, base);
    ServidorTds s(comPaginaCodigo({}));
    EXIGE_SERVIDOR_TDS(s);
    Operador op;
    Ligacao lig;
    QVERIFY(AbreLigacao(op, lig, s.servidor(), base, login, password, 120, 60, false));
    const QList<QJsonObject> logins = s.eventos(QStringLiteral("login"));
    QCOMPARE(logins.size(), 1);
    QCOMPARE(logins.first().value(QStringLiteral("login")).toString(), login);
    QCOMPARE(logins.first().value(QStringLiteral("password")).toString(), password);
    QCOMPARE(logins.first().value(QStringLiteral("base")).toString(), base);
}

void TstServidorSql::valorDaLigacaoRecusado_data()
{
    QTest::addColumn<QString>("servidor"); // after the stand-in's address
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("recusa");   // the box's last line
    QTest::newRow("servidor em duas linhas") << "\nDatabase=Outra" << "Destino"
        << "O Servidor SQL não pode ter mudanças de linha nem outros caracteres de controlo: escreva o seu nome numa "
           "só linha.";
    const QString base = QStringLiteral(
        "A Base de Dados não pode começar por espaços nem ter mudanças de linha ou outros caracteres de controlo: "
        "escreva o seu nome como está no servidor.");
    QTest::newRow("base em duas linhas") << "" << "Destino\nUID=outro" << base;
    QTest::newRow("base que começa por um espaço") << "" << " Destino" << base;
}

// A server or database name that could not reach the server as typed (a
// line break from settings written by hand, say) is refused before anything
// is sent, by the field's name.
void TstServidorSql::valorDaLigacaoRecusado()
{
    QFETCH(QString, servidor);
    QFETCH(QString, base);
    QFETCH(QString, recusa);
    ServidorTds s(comPaginaCodigo({}));
    EXIGE_SERVIDOR_TDS(s);
    Operador op;
    Ligacao lig;
    QVERIFY(!AbreLigacao(op, lig, s.servidor() + servidor, base, QStringLiteral("sa"), QStringLiteral("x"), 120, 60,
                         false));
    QCOMPARE(op.caixas.size(), 1);
    QCOMPARE(op.caixas.first().texto.split(QStringLiteral("\r\n")).last(), recusa);
    QVERIFY(s.eventos(QStringLiteral("login")).isEmpty());
}

void TstServidorSql::linhaPresaEsperadaAosBocados_data()
{
    QTest::addColumn<QString>("presa");      // the statement that meets the row another session holds
    QTest::addColumn<QStringList>("opcoes"); // the SET options the server starts every session with
    QTest::addColumn<bool>("desfeita");      // XACT_ABORT set on once the session opened: the refusal ends the transaction
    QTest::newRow("escrita") << "UPDATE TabPostal" << QStringList() << false;
    QTest::newRow("escrita, sessões com XACT_ABORT") << "UPDATE TabPostal" << QStringList{"XACT_ABORT"} << false;
    QTest::newRow("leitura que recebe as colunas antes") << "SELECT Rua FROM TabPostal" << QStringList() << false;
    QTest::newRow("transacção desfeita na recusa") << "UPDATE TabPostal" << QStringList() << true;
}

// A row another session holds, inside a batch: the server gives the lock up
// after a slice of the wait short enough for the window to answer twice a
// second, the window gets its turn, the same statement goes again, and once
// the row is let go the batch goes on. Each refusal cancelled that statement
// alone: the transaction kept what was written before it, and one commit
// keeps it all. Where the refusal ended the transaction on the server, the
// statement is not tried again outside it: the batch fails, nothing kept.
void TstServidorSql::linhaPresaEsperadaAosBocados()
{
    QFETCH(QString, presa);
    QFETCH(QStringList, opcoes);
    QFETCH(bool, desfeita);
    teste::ServidorTeste base;
    QJsonObject retida{{QStringLiteral("contem"), presa}, {QStringLiteral("bloqueia"), 4}};
    if (presa.startsWith(QLatin1String("SELECT"))) {
        retida.insert(QStringLiteral("colunas"), QJsonArray{coluna(QStringLiteral("Rua"), QStringLiteral("varchar"))});
        retida.insert(QStringLiteral("quando"), QStringLiteral("1000-001"));
    }
    ServidorTds s({QJsonObject{{QStringLiteral("sessao"), QJsonArray::fromStringList(opcoes)}}, retida}, {}, base.pasta());
    EXIGE_SERVIDOR_TDS(s);
    Operador op;
    QList<qsizetype> presasAoCeder;
    op.aoCeder = [&] { presasAoCeder << s.eventos(QStringLiteral("bloqueio")).size(); };
    std::optional<ErroBD> falha;
    bool perdida = false;
    {
        Ligacao lig;
        // A command time-out well past the wait: the wait must not end in it.
        QVERIFY(AbreLigacao(op, lig, s.servidor(), base.baseDestino(), QStringLiteral("sa"), QStringLiteral("x"), 10,
                            60, false));
        if (desfeita)
            lig.executaDirecto(QStringLiteral("SET XACT_ABORT ON"));
        const QString insere = QStringLiteral("INSERT INTO TabPostal (Codigo, Descricao) VALUES (?, ?)");
        const QString le = QStringLiteral("SELECT Rua FROM TabPostal WHERE Codigo=?");
        Lote lote(lig);
        try {
            QVERIFY(!lig.valor(le, {QStringLiteral("4700-001")}).isValid());
            lig.executa(insere, {QStringLiteral("1000-001"), QStringLiteral("Lisboa")});
            Consulta& muda = lig.prepara(QStringLiteral("UPDATE TabPostal SET Rua=? WHERE Codigo=?"));
            muda.executa({QStringLiteral("Rua Direita"), QStringLiteral("1000-001")});
            QCOMPARE(muda.linhasAfectadas(), 1);
            muda.termina();
            QCOMPARE(lig.valor(le, {QStringLiteral("1000-001")}).toString(), QStringLiteral("Rua Direita"));
            QVERIFY(!lig.transaccaoPerdida());
            lig.executa(insere, {QStringLiteral("4700-001"), QStringLiteral("Braga")});
            lote.termina();
        } catch (const ErroBD& e) {
            falha = e;
            perdida = lig.transaccaoPerdida();
        }
    }
    Ligacao embutida;
    embutida.abre(QStringLiteral("sqlite:") + base.pasta(), base.baseDestino(), QStringLiteral("sa"), QString());
    const QStringList linhas = teste::linhas(embutida, QStringLiteral("SELECT Codigo||' '||Descricao||' '||COALESCE(Rua, '') "
                                                                      "FROM TabPostal ORDER BY Codigo"));
    if (desfeita) {
        QVERIFY(falha);
        QCOMPARE(falha->numero(), 1222);
        QVERIFY(perdida);
        QCOMPARE(s.eventos(QStringLiteral("bloqueio")).size(), 1);
        QCOMPARE(linhas, QStringList());
        return;
    }
    QVERIFY2(!falha, qPrintable(falha ? textoErro(*falha) : QString()));
    QCOMPARE(s.eventos(QStringLiteral("bloqueio")).size(), 4);
    qsizetype tentativas = 0;
    for (const QJsonObject& e : s.eventos(QStringLiteral("rpc")))
        tentativas += e.value(QStringLiteral("sql")).toString().startsWith(presa)
                      && valores(e).at(presa.startsWith(QLatin1String("SELECT")) ? 0 : 1).toObject()
                                 .value(QStringLiteral("valor")) == QLatin1String("1000-001");
    QCOMPARE(tentativas, 5);
    // The server gives a lock up after at most half a second...
    const QList<QJsonObject> sessao = s.instrucoes(QStringLiteral("LOCK_TIMEOUT"));
    QVERIFY(!sessao.isEmpty());
    const QRegularExpressionMatch fatia = QRegularExpression(QStringLiteral("LOCK_TIMEOUT\\s+(\\d+)"))
                                              .match(sessao.first().value(QStringLiteral("sql")).toString());
    QVERIFY(fatia.hasMatch());
    QVERIFY2(fatia.captured(1).toInt() > 0 && fatia.captured(1).toInt() <= 500, qPrintable(fatia.captured(1)));
    // ...and the window had its turn after each refusal, before the next try.
    for (qsizetype n = 1; n <= 4; ++n)
        QVERIFY2(presasAoCeder.contains(n), qPrintable(QString::number(n)));
    // One transaction, never rolled back before its commit.
    QStringList pedidos;
    for (const QJsonObject& e : s.eventos(QStringLiteral("transaccao")))
        pedidos << e.value(QStringLiteral("pedido")).toString();
    QCOMPARE(pedidos.mid(0, 2), (QStringList{"inicio", "confirma"}));
    QCOMPARE(linhas, (QStringList{"1000-001 Lisboa Rua Direita", "4700-001 Braga "}));
}

void TstServidorSql::primeiraExecucaoParaNoServidor_data()
{
    QTest::addColumn<QJsonObject>("regra");  // what the server does to the first field's statement
    QTest::addColumn<int>("esperaMs");       // CONVERSOR_ESPERA_BLOQUEIO
    QTest::addColumn<bool>("interrompe");    // the operator asks to interrupt during the wait
    QTest::addColumn<QString>("numero");     // the box's first line; empty: the interruption's box
    QTest::addColumn<QString>("dica");
    const QString grupo = QStringLiteral("UPDATE Clientes SET Grupo");
    QTest::newRow("tempo de comando esgotado")
        << QJsonObject{{QStringLiteral("contem"), grupo}, {QStringLiteral("espera"), 600}} << 10000 << false
        << "-2147217871" << kDicaTempo;
    QTest::newRow("linha presa até ao fim da espera")
        << QJsonObject{{QStringLiteral("contem"), grupo}, {QStringLiteral("bloqueia"), 100000}} << 1500 << false
        << "1222" << kDicaBloqueada;
    QTest::newRow("linha presa, interrompida na espera")
        << QJsonObject{{QStringLiteral("contem"), grupo}, {QStringLiteral("bloqueia"), 100000}} << 20000 << true
        << "" << "";
}

// "1ª Execução" on SQL Server whose first statement the server does not
// finish in time, or finds a row another program holds: the statements after
// it would meet the same, so it is the only one tried; one error box, with the
// hint. The wait for the row lets the window answer, and "Sim" to
// interrupting ends it at once, the run ending as interrupted.
void TstServidorSql::primeiraExecucaoParaNoServidor()
{
    QFETCH(QJsonObject, regra);
    QFETCH(int, esperaMs);
    QFETCH(bool, interrompe);
    QFETCH(QString, numero);
    QFETCH(QString, dica);
    ServidorTds s(comPaginaCodigo({regra}));
    EXIGE_SERVIDOR_TDS(s);
    qputenv("CONVERSOR_ESPERA_BLOQUEIO", QByteArray::number(esperaMs));
    qputenv("CONVERSOR_TEMPO_COMANDO", "2");
    Operador op;
    op.usaServidor(s.servidor(), QStringLiteral("Destino"));
    op.passwordTexto = QStringLiteral("x");
    // "Sim" to interrupting, a few slices into the wait.
    op.aoCeder = [&] {
        if (interrompe && s.eventos(QStringLiteral("bloqueio")).size() >= 3)
            op.interromper = true;
    };
    QElapsedTimer relogio;
    relogio.start();
    cmdLimpaNulos_Click(op);
    const qint64 ms = relogio.elapsed();
    qunsetenv("CONVERSOR_ESPERA_BLOQUEIO");
    qunsetenv("CONVERSOR_TEMPO_COMANDO");

    QCOMPARE(op.caixas.size(), 1);
    const QStringList linhas = op.caixas.first().texto.split(QStringLiteral("\r\n"));
    if (interrompe) {
        QCOMPARE(op.caixas.first().icone, Janela::Icone::Informacao);
        QCOMPARE(linhas.first(), QStringLiteral("Verificação de campos vazios interrompida."));
        // Well inside the wait it would have spent.
        QVERIFY2(ms < esperaMs / 2, qPrintable(QString::number(ms)));
    } else {
        QCOMPARE(op.caixas.first().icone, Janela::Icone::Critico);
        QCOMPARE(linhas.first(), numero);
        QVERIFY2(linhas.contains(dica), qPrintable(op.caixas.first().texto));
        QCOMPARE(linhas.last(), QStringLiteral("Nenhum campo vazio foi preenchido."));
    }
    // No statement after the first one was sent.
    QSet<QString> enviadas;
    for (const QJsonObject& e : s.instrucoes(QStringLiteral("UPDATE ")))
        enviadas << e.value(QStringLiteral("sql")).toString();
    QCOMPARE(enviadas.size(), 1);
    QVERIFY((*enviadas.begin()).startsWith(QStringLiteral("UPDATE Clientes SET Grupo")));
}

void TstServidorSql::nomeQueNaoResolve_data()
{
    QTest::addColumn<QString>("servidor");
    QTest::newRow("computador") << QStringLiteral("servidor.invalid");
    QTest::newRow("computador e instância") << QStringLiteral("servidor.invalid\\SQLEXPRESS");
    QTest::newRow("computador e porta") << QStringLiteral("servidor.invalid,1433");
}

// A server name the network does not know (a name of the reserved .invalid
// domain, which never resolves), through the real driver: the box says the
// computer was not found, not that a server did not answer.
void TstServidorSql::nomeQueNaoResolve()
{
    QFETCH(QString, servidor);
    Operador op;
    Ligacao lig;
    QVERIFY(!AbreLigacao(op, lig, servidor, QStringLiteral("Destino"), QStringLiteral("sa"), QStringLiteral("x"), 120,
                         60, false));
    QCOMPARE(op.caixas.size(), 1);
    const QStringList linhas = op.caixas.first().texto.split(QStringLiteral("\r\n"));
    QCOMPARE(linhas.first(), QStringLiteral("Falnha na Ligação à Base de Dados (") + servidor + u')');
    QCOMPARE(linhas.last(), QStringLiteral("O computador servidor.invalid não foi encontrado na rede: verifique o nome "
                                           "do Servidor SQL (ou escreva o endereço IP do computador)."));
}

void TstServidorSql::falhaNaoEstragaALigacao()
{
    QJsonObject recusa{{QStringLiteral("contem"), QStringLiteral("INSERT INTO TabPostal")},
                       {QStringLiteral("erro"), QJsonArray{2627, QStringLiteral("Violation of PRIMARY KEY constraint 'PK_TabPostal'.")}}};
    ServidorTds s(comPaginaCodigo({recusa, regra(QStringLiteral("AS Existe"), {coluna(QStringLiteral("Existe"), QStringLiteral("int"))},
                                                 {QJsonArray{1}})}));
    Ligacao lig;
    if (!abre(lig, s))
        return;
    Lote lote(lig);
    QCOMPARE(TrataCodigoPostal(&lig, QStringLiteral("1000-001 LISBOA"), false, true, true), QStringLiteral("LISBOA"));
    QCOMPARE(lig.valor(QStringLiteral("SELECT TOP 1 1 AS Existe FROM Clientes WHERE Codigo=?"), {QStringLiteral("1")}).toInt(), 1);
    try {
        lig.executa(QStringLiteral("INSERT INTO TabPostal (Codigo) VALUES (?)"), {QStringLiteral("1000-001")});
        QFAIL("a refused insert did not fail");
    } catch (const ErroBD& e) {
        QCOMPARE(e.numero(), 2627);
        QVERIFY2(e.descricao().contains(QStringLiteral("PK_TabPostal")), qPrintable(e.descricao()));
    }
    QCOMPARE(lig.valor(QStringLiteral("SELECT TOP 1 1 AS Existe FROM Clientes WHERE Codigo=?"), {QStringLiteral("2")}).toInt(), 1);
    lote.confirma();
}

void TstServidorSql::opcoesDaSessao_data()
{
    QTest::addColumn<QStringList>("opcoes"); // the SET options the server starts every session with
    QTest::newRow("as de omissão") << QStringList();
    QTest::newRow("XACT_ABORT") << QStringList{"XACT_ABORT"};
    QTest::newRow("IMPLICIT_TRANSACTIONS") << QStringList{"IMPLICIT_TRANSACTIONS"};
    QTest::newRow("NOCOUNT") << QStringList{"NOCOUNT"};
    QTest::newRow("as três") << QStringList{"XACT_ABORT", "IMPLICIT_TRANSACTIONS", "NOCOUNT"};
}

// Whatever SET options the server starts its sessions with (its "user
// options"), a connection works as the program relies on: a key already
// there fails that statement alone, inside a batch that goes on and commits
// whole; an update says how many rows it changed; outside a transaction a
// statement commits by itself.
void TstServidorSql::opcoesDaSessao()
{
    QFETCH(QStringList, opcoes);
    teste::ServidorTeste base;
    ServidorTds s({QJsonObject{{QStringLiteral("sessao"), QJsonArray::fromStringList(opcoes)}}}, {}, base.pasta());
    {
        Ligacao lig;
        if (!abre(lig, s, base.baseDestino()))
            return;
        const QString insere = QStringLiteral("INSERT INTO TabPostal (Codigo, Descricao) VALUES (?, ?)");
        {
            Lote lote(lig);
            lig.executa(insere, {QStringLiteral("1000-001"), QStringLiteral("Lisboa")});
            QVERIFY(!ExecutaSQL(lig, insere, {QStringLiteral("1000-001"), QStringLiteral("Outra")}));
            QVERIFY(!lig.transaccaoPerdida());
            lig.executa(insere, {QStringLiteral("4700-001"), QStringLiteral("Braga")});
            Consulta& muda = lig.prepara(QStringLiteral("UPDATE TabPostal SET Rua=? WHERE Codigo=?"));
            muda.executa({QStringLiteral("Rua Direita"), QStringLiteral("1000-001")});
            QCOMPARE(muda.linhasAfectadas(), 1);
            muda.termina();
            lote.termina();
        }
        lig.executa(insere, {QStringLiteral("3000-001"), QStringLiteral("Coimbra")});
    }
    Ligacao embutida;
    embutida.abre(QStringLiteral("sqlite:") + base.pasta(), base.baseDestino(), QStringLiteral("sa"), QString());
    QCOMPARE(teste::linhas(embutida, QStringLiteral("SELECT Codigo||' '||Descricao||' '||COALESCE(Rua, '') FROM TabPostal "
                                                    "ORDER BY Codigo")),
             (QStringList{"1000-001 Lisboa Rua Direita", "3000-001 Coimbra ", "4700-001 Braga "}));
}

void TstServidorSql::transaccaoTerminadaNoServidor_data()
{
    QTest::addColumn<QString>("seguinte"); // what the connection is asked after the error
    QTest::newRow("instrução com valores") << "valores";
    QTest::newRow("instrução directa") << "directa";
    QTest::newRow("confirmação") << "confirma";
    QTest::newRow("fim do lote") << "termina";
}

// A session whose XACT_ABORT was set on after the connection opened: a key
// already there ends the transaction on the server. That is noticed at the
// statement: the error is not passed over as a refused key alone, and what
// the connection is asked next fails with it, sending the server neither a
// statement nor a commit; nothing of the transaction stays.
void TstServidorSql::transaccaoTerminadaNoServidor()
{
    QFETCH(QString, seguinte);
    teste::ServidorTeste base;
    ServidorTds s({}, {}, base.pasta());
    {
        Ligacao lig;
        if (!abre(lig, s, base.baseDestino()))
            return;
        const QString insere = QStringLiteral("INSERT INTO TabPostal (Codigo, Descricao) VALUES (?, ?)");
        lig.executa(insere, {QStringLiteral("1000-001"), QStringLiteral("Lisboa")});
        lig.executaDirecto(QStringLiteral("SET XACT_ABORT ON"));
        Lote lote(lig);
        lig.executa(insere, {QStringLiteral("4700-001"), QStringLiteral("Braga")});
        try {
            ExecutaSQL(lig, insere, {QStringLiteral("1000-001"), QStringLiteral("Outra")});
            QFAIL("the transaction the server ended went unnoticed");
        } catch (const ErroBD& e) {
            QCOMPARE(e.numero(), 2627);
        }
        QVERIFY(lig.transaccaoPerdida());
        const qsizetype antes = s.eventos().size();
        try {
            if (seguinte == QLatin1String("valores"))
                lig.executa(insere, {QStringLiteral("3000-001"), QStringLiteral("Coimbra")});
            else if (seguinte == QLatin1String("directa"))
                lig.executaDirecto(QStringLiteral("DELETE FROM TabPostal"));
            else if (seguinte == QLatin1String("confirma"))
                lig.confirma();
            else
                lote.termina();
            QFAIL("the connection went on after the server ended its transaction");
        } catch (const ErroBD& e) {
            QCOMPARE(e.numero(), 2627);
        }
        const QList<QJsonObject> depois = s.eventos().mid(antes);
        for (const QJsonObject& e : depois) {
            QVERIFY2(e.value(QStringLiteral("sql")).toString().isEmpty(), qPrintable(e.value(QStringLiteral("sql")).toString()));
            QVERIFY(e.value(QStringLiteral("pedido")).toString() != QLatin1String("confirma"));
        }
    }
    Ligacao embutida;
    embutida.abre(QStringLiteral("sqlite:") + base.pasta(), base.baseDestino(), QStringLiteral("sa"), QString());
    QCOMPARE(teste::linhas(embutida, QStringLiteral("SELECT Codigo FROM TabPostal ORDER BY Codigo")), QStringList{"1000-001"});
}

// An update that finds no row changes none, and says so; the connection
// then takes the next statement.
void TstServidorSql::nenhumaLinhaAlterada()
{
    ServidorTds s(comPaginaCodigo({QJsonObject{{QStringLiteral("contem"), QStringLiteral("UPDATE MovCliente")},
                                               {QStringLiteral("afectadas"), 0}},
                                   regra(QStringLiteral("AS Existe"), {coluna(QStringLiteral("Existe"), QStringLiteral("int"))},
                                         {QJsonArray{1}})}));
    Ligacao lig;
    if (!abre(lig, s))
        return;
    Consulta& c = lig.prepara(QStringLiteral("UPDATE MovCliente SET SaldoDoc=? WHERE NumRegisto=?"));
    for (int i = 0; i < 2; ++i) {
        c.executa({Quantia::deUnidades(10000).variant(), 7});
        QCOMPARE(c.linhasAfectadas(), 0);
        QCOMPARE(lig.valor(QStringLiteral("SELECT 1 AS Existe FROM Clientes WHERE Codigo=?"), {QStringLiteral("1")}).toInt(), 1);
    }
}

// Step 2 on a small company: the staging database takes the target's
// collation, the session change goes as a batch of its own, the copy
// prepares its insert once and binds amounts exactly, and a character the
// code page lacks arrives as its stand-in and is counted.
void TstServidorSql::passo2PeloFio()
{
    QTemporaryDir dbf;
    {
        demo::EscritorDbf f(dbf.filePath(QStringLiteral("VqCl01.dbf")),
                            {demo::campoTexto(QStringLiteral("CODI"), 10), demo::campoTexto(QStringLiteral("NOME"), 40),
                             demo::campoNumero(QStringLiteral("LCRE"), 19, 4), demo::campoData(QStringLiteral("DNASC"))});
        f << "1" << QStringLiteral("\u2554\u2550 Caixa \u2550\u2557 Jo\u00e3o") << "1234567890123.4567" << QDate(1980, 5, 17);
        f.regista();
        f << "2" << "Maria" << 12.5 << demo::branco;
        f.regista();
        f << "3" << QStringLiteral("Yilmaz \u0131") << demo::branco << demo::branco;
        f.regista();
        f.fecha();
        // The three files step 2 prepares for step 3, without rows.
        teste::escreveObrigatoriosVazios(dbf.path());
    }
    QJsonArray regras = comPaginaCodigo(
        {regra(QStringLiteral("AS Colacao"), {coluna(QStringLiteral("Colacao"), QStringLiteral("nvarchar"))},
               {QJsonArray{QStringLiteral("Latin1_General_CI_AS")}})});
    ServidorTds s(regras);
    QVERIFY2(!s.servidor().isEmpty(), qPrintable(s.erro()));
    Operador op;
    op.servidorTexto = s.servidor();
    op.baseDadosTexto = QStringLiteral("Destino");
    op.passwordTexto = QStringLiteral("x");
    op.caminhoTexto = dbf.path();
    txtCaminho_Change(op);
    op.respostas = {Janela::Resposta::Sim};
    cmdConverterDBF_SQL_Click(op);

    QCOMPARE(op.caixas.size(), 3);
    const QString fim = op.caixas.last().texto;
    QVERIFY2(fim.startsWith(QStringLiteral("Fim de Conversão de DBF para SQL")), qPrintable(fim));
    QVERIFY2(fim.contains(QStringLiteral("Caracteres que a página de código 1252 da base de dados não tem")), qPrintable(fim));
    QVERIFY2(fim.contains(QStringLiteral("VQCL01.NOME: 5")), qPrintable(fim));

    QStringList lotes;
    for (const QJsonObject& e : s.eventos(QStringLiteral("lote")))
        lotes << e.value(QStringLiteral("sql")).toString();
    QVERIFY2(lotes.contains(QStringLiteral("USE master")), qPrintable(lotes.join(u'\n')));
    QVERIFY2(lotes.contains(QStringLiteral("CREATE DATABASE [VQ_Destino] COLLATE Latin1_General_CI_AS")), qPrintable(lotes.join(u'\n')));
    QVERIFY(lotes.indexOf(QStringLiteral("USE master")) < lotes.indexOf(QStringLiteral("DROP DATABASE [VQ_Destino]")));
    // Nothing that changes the session runs inside a prepared call.
    for (const QJsonObject& e : s.eventos(QStringLiteral("rpc")))
        QVERIFY(!e.value(QStringLiteral("sql")).toString().startsWith(QStringLiteral("USE"), Qt::CaseInsensitive));

    exigePreparadaUmaVez(s, QStringLiteral("INSERT INTO [VQCL01]"), 3);
    const QList<QJsonObject> copia = s.instrucoes(QStringLiteral("INSERT INTO [VQCL01]"));
    QCOMPARE(copia.first().value(QStringLiteral("declaracoes")).toString(),
             QStringLiteral("@P1 VARCHAR(8000),@P2 VARCHAR(8000),@P3 VARCHAR(8000),@P4 DECIMAL(19,4),@P5 VARCHAR(8000)"));
    QCOMPARE(valor(copia.at(0), 2).toString(), QStringLiteral("+- Caixa -+ João"));
    QCOMPARE(valor(copia.at(2), 2).toString(), QStringLiteral("Yilmaz i"));
    QCOMPARE(valor(copia.at(0), 3).toString(), QStringLiteral("1234567890123.4567"));
    QCOMPARE(valor(copia.at(1), 3).toString(), QStringLiteral("12.5000"));
    QCOMPARE(valor(copia.at(2), 3).toString(), QStringLiteral("0.0000"));
    QCOMPARE(valor(copia.at(0), 4).toString(), QStringLiteral("17/05/1980"));

    // Never a floating-point parameter, never a cancel.
    for (const QString& d : declaracoes(s))
        QVERIFY2(!d.contains(QStringLiteral("FLOAT")), qPrintable(d));
    QVERIFY(s.eventos(QStringLiteral("cancelamento")).isEmpty());
}

// One step-3 section through the wire: the staging rows are read once, their
// Equivalencia written by NumRegisto bound as an integer, the target probed
// and written with statements prepared once, and no probe cancelled.
void TstServidorSql::passo3PeloFio()
{
    QJsonObject existe = regra(QStringLiteral("FROM [TabGrupoPro] WHERE Codigo"),
                               {coluna(QStringLiteral("Existe"), QStringLiteral("int"))}, {QJsonArray{1}});
    existe.insert(QStringLiteral("quando"), QStringLiteral("002"));
    ServidorTds s(comPaginaCodigo({regra(QStringLiteral("SELECT NumRegisto, Descr, Codi FROM [VqTb10]"),
                                         {coluna(QStringLiteral("NumRegisto"), QStringLiteral("numeric")),
                                          coluna(QStringLiteral("Descr"), QStringLiteral("varchar")),
                                          coluna(QStringLiteral("Codi"), QStringLiteral("varchar"))},
                                         {QJsonArray{1, QStringLiteral("Ferragens"), QStringLiteral("G1")},
                                          QJsonArray{2, QStringLiteral("Tintas"), QStringLiteral("G2")},
                                          QJsonArray{3, QStringLiteral("Colas"), QStringLiteral("G3")}}),
                                   existe}));
    QVERIFY2(!s.servidor().isEmpty(), qPrintable(s.erro()));
    Operador op;
    op.servidorTexto = s.servidor();
    op.baseDadosTexto = QStringLiteral("Destino");
    op.passwordTexto = QStringLiteral("x");
    op.usaCatalogo();
    op.marcaCatalogo(QStringLiteral("TabGrupoPro"));
    op.respostas = {Janela::Resposta::Sim};
    cmdConverteTabela_Click(op, conversoresPorConstruir());
    QCOMPARE(op.caixas.last().texto, QStringLiteral("Fim da Conversão das Tabelas Seleccionadas."));

    exigePreparadaUmaVez(s, QStringLiteral("UPDATE [VqTb10] SET Equivalencia"), 3);
    const QList<QJsonObject> marcas = s.instrucoes(QStringLiteral("UPDATE [VqTb10]"));
    QCOMPARE(marcas.first().value(QStringLiteral("declaracoes")).toString(), QStringLiteral("@P1 VARCHAR(8000),@P2 BIGINT"));
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(tipo(marcas.at(i), 1), QStringLiteral("bigint"));
        QCOMPARE(valor(marcas.at(i), 1).toInt(), i + 1);
        QCOMPARE(valor(marcas.at(i), 0).toString(), QStringLiteral("00%1").arg(i + 1));
    }
    exigePreparadaUmaVez(s, QStringLiteral("FROM [TabGrupoPro] WHERE Codigo"), 3);
    // Two new groups written, by one statement prepared once; "002" was there.
    exigePreparadaUmaVez(s, QStringLiteral("INSERT INTO [TabGrupoPro]"), 2);
    QCOMPARE(valor(s.instrucoes(QStringLiteral("INSERT INTO [TabGrupoPro]")).at(1), 0).toString(), QStringLiteral("003"));
    QVERIFY(s.eventos(QStringLiteral("cancelamento")).isEmpty());
    for (const QString& d : declaracoes(s))
        QVERIFY2(!d.contains(QStringLiteral("FLOAT")), qPrintable(d));
}

// The movement types through the wire, on the stand-in that runs what it
// receives: the probe of a legacy key is prepared once for the whole row,
// whichever file each key comes from.
void TstServidorSql::tiposDeMovimentoPeloFio()
{
    teste::EmpresaTeste e;
    const QList<std::tuple<QString, QString, QList<QVariantList>>> ficheiros{
        {QStringLiteral("VqCl03"), QStringLiteral("Num3 C3; Num2 C3; Tipo C1; Desc C40; DocP C3"),
         {{QStringLiteral("FT"), QStringLiteral("01"), QStringLiteral("D"), QStringLiteral("Factura"), QStringLiteral("SIM")}}},
        {QStringLiteral("VqFr03"), QStringLiteral("Num2 C3; Tipo C1; Desc C40"),
         {{QStringLiteral("021"), QStringLiteral("C"), QStringLiteral("Factura de fornecedor")}}},
        {QStringLiteral("VqOc03"), QStringLiteral("Num2 C3; Tipo C1; Desc C40"), {}},
        {QStringLiteral("VqPr03"), QStringLiteral("Num3 C3; Num2 C3; Tipo C1; Desc C40"),
         {{QStringLiteral("030"), QStringLiteral("TF"), QStringLiteral("C"), QStringLiteral("Transferência")}}},
        {QStringLiteral("VqCx03"), QStringLiteral("Num3 C3; Num2 C3; Tipo C1; Desc C40"), {}},
        {QStringLiteral("VqBc03"), QStringLiteral("Num2 C3; Tipo C1; Desc C40"), {}}};
    for (const auto& [tabela, colunas, linhas] : ficheiros)
        teste::criaTabelaPassagem(e.passagem, tabela, colunas, linhas);
    ServidorTds s({}, {}, e.servidor.pasta());
    QVERIFY2(!s.servidor().isEmpty(), qPrintable(s.erro()));
    Operador op;
    op.servidorTexto = s.servidor();
    op.baseDadosTexto = e.servidor.baseDestino();
    op.passwordTexto = QStringLiteral("x");
    op.usaCatalogo();
    op.marcaCatalogo(QStringLiteral("TabTipoMov"));
    op.respostas = {Janela::Resposta::Sim};
    cmdConverteTabela_Click(op, conversoresPorConstruir());
    QCOMPARE(op.caixas.last().texto, QStringLiteral("Fim da Conversão das Tabelas Seleccionadas."));
    QVERIFY(s.eventos(QStringLiteral("erro")).isEmpty());
    QCOMPARE(teste::linhas(e.destino, QStringLiteral("SELECT Observa FROM TabTipoMov WHERE ConfPassa=5 ORDER BY Observa")),
             (QStringList{"CFT01D", "F021C", "P030TFC"}));
    exigePreparadaUmaVez(s, QStringLiteral("FROM TabTipoMov WHERE Observa="), 3);
}

// On the embedded engine with the code page of a server's database: a text
// of the staging table that the target cannot hold is written with its
// stand-ins, and the report counts them by table and field.
void TstServidorSql::passo3ContaSubstituicoesNoMotorEmbutido()
{
    teste::EmpresaTeste e;
    teste::criaTabelaPassagem(e.passagem, QStringLiteral("VqTb10"), QStringLiteral("Codi C4; Descr C30; Equivalencia C3"),
                              {{QStringLiteral("G1"), QStringLiteral("Caixas \u2554\u2557"), QVariant()},
                               {QStringLiteral("G2"), QStringLiteral("Tintas"), QVariant()}});
    qputenv("CONVERSOR_PAGINA_CODIGO", "1252");
    Operador op;
    op.usaServidor(e.servidor.servidor(), e.servidor.baseDestino());
    op.usaCatalogo();
    op.marcaCatalogo(QStringLiteral("TabGrupoPro"));
    op.respostas = {Janela::Resposta::Sim};
    cmdConverteTabela_Click(op, conversoresPorConstruir());
    qunsetenv("CONVERSOR_PAGINA_CODIGO");
    QVERIFY2(op.relatorio.contains(QStringLiteral("Caracteres que a página de código 1252 não tem, substituídos -> TABGRUPOPRO.Descricao: 2")),
             qPrintable(op.relatorioTexto()));
    QCOMPARE(e.destino.valor(QStringLiteral("SELECT Descricao FROM TabGrupoPro WHERE Codigo='001'")).toString(), QStringLiteral("Caixas ++"));
}


void TstServidorSql::paginaDeCodigoDaLigacao_data()
{
    QTest::addColumn<QJsonValue>("base"); // the code page of each collation; null: it cannot be read
    QTest::addColumn<QJsonValue>("sessao");
    QTest::addColumn<int>("pagina");
    QTest::newRow("a da base de dados") << QJsonValue(1253) << QJsonValue(1250) << 1253;
    QTest::newRow("a da sessão, na falta da da base") << QJsonValue() << QJsonValue(1250) << 1250;
    QTest::newRow("a do servidor, na falta das outras") << QJsonValue() << QJsonValue() << 1252;
}

// The code page text is fitted to when bound: the one of the database's
// collation; where that cannot be read, the session's, which the driver
// converts text into; the server's last.
void TstServidorSql::paginaDeCodigoDaLigacao()
{
    QFETCH(QJsonValue, base);
    QFETCH(QJsonValue, sessao);
    QFETCH(int, pagina);
    QJsonObject colacoes = regra(QStringLiteral("COLLATIONPROPERTY"), {coluna(QStringLiteral("PaginaCodigo"), QStringLiteral("int"))}, {});
    colacoes.insert(QStringLiteral("paginas"), QJsonObject{{QStringLiteral("base"), base}, {QStringLiteral("sessao"), sessao},
                                                            {QStringLiteral("servidor"), 1252}});
    ServidorTds s({colacoes});
    Ligacao lig;
    if (!abre(lig, s))
        return;
    QCOMPARE(lig.paginaCodigo(), pagina);
}

// A date column read back is a date, on every engine: on the server a
// datetime arrives as QDateTime, with its milliseconds.
void TstServidorSql::datasLidasComoDatas()
{
    ServidorTds s(comPaginaCodigo({regra(QStringLiteral("FROM MovCliente"),
                                         {coluna(QStringLiteral("Data"), QStringLiteral("datetime")),
                                          coluna(QStringLiteral("Numero"), QStringLiteral("varchar"))},
                                         {QJsonArray{QStringLiteral("2024-03-13 10:20:30"), QStringLiteral("1")},
                                          QJsonArray{QJsonValue(), QStringLiteral("2")}})}));
    Ligacao lig;
    if (!abre(lig, s))
        return;
    Consulta& c = lig.prepara(QStringLiteral("SELECT Data, Numero FROM MovCliente"));
    c.executa();
    QCOMPARE(c.registo().field(0).metaType(), QMetaType::fromType<QDateTime>());
    QVERIFY(c.proxima());
    QCOMPARE(c.valor(0).typeId(), QMetaType::QDateTime);
    QCOMPARE(c.valor(0).toDateTime(), QDateTime(QDate(2024, 3, 13), QTime(10, 20, 30)));
    QVERIFY(c.proxima());
    QVERIFY(c.valor(0).isNull());
    c.termina();
}

// A delivery note's history copy, on a session that reads dates day first:
// the row goes from table to table on the server, so its dates never travel
// as text; only the record number is bound.
void TstServidorSql::copiaDeGuiaGuardaAsDatas()
{
    const std::initializer_list<QJsonArray> colunas{
        coluna(QStringLiteral("NumRegisto"), QStringLiteral("numeric")), coluna(QStringLiteral("Tipo"), QStringLiteral("varchar")),
        coluna(QStringLiteral("Data"), QStringLiteral("datetime")), coluna(QStringLiteral("DataSys"), QStringLiteral("datetime"))};
    ServidorTds s(comPaginaCodigo({regra(QStringLiteral("FROM [MovProduto] WHERE 1=0"), colunas, {}),
                                   regra(QStringLiteral("FROM [HistoricoGuias] WHERE 1=0"), colunas, {}),
                                   regra(QStringLiteral("INSERT INTO [HistoricoGuias]"),
                                         {coluna(QStringLiteral("NumRegisto"), QStringLiteral("bigint"))}, {QJsonArray{99}})}),
                  QStringLiteral("dmy"));
    Ligacao lig;
    if (!abre(lig, s))
        return;
    QCOMPARE(DuplicaRegisto(lig, QStringLiteral("MovProduto"), 7, QString(), QStringLiteral("HistoricoGuias")), qint64(99));
    const QList<QJsonObject> copia = s.instrucoes(QStringLiteral("INSERT INTO [HistoricoGuias]"));
    QCOMPARE(copia.size(), 1);
    QVERIFY2(copia.first().value(QStringLiteral("sql")).toString().contains(
                 QStringLiteral("SELECT [Tipo],[Data],[DataSys] FROM [MovProduto]")),
             qPrintable(copia.first().value(QStringLiteral("sql")).toString()));
    QCOMPARE(valores(copia.first()).size(), 1);
    QCOMPARE(valor(copia.first(), 0).toInt(), 7);
}

// A staged settlement posted on a day-first session: the credit document's
// date, read from the target, goes into Atribui as the date it is.
void TstServidorSql::atribuicaoGuardaAsDatas()
{
    QJsonObject factura = regra(QStringLiteral("FROM TabTipoMov"), {coluna(QStringLiteral("Codigo"), QStringLiteral("varchar"))},
                                {QJsonArray{QStringLiteral("F01")}});
    factura.insert(QStringLiteral("quando"), QStringLiteral("F9021C"));
    QJsonObject pagamento = regra(QStringLiteral("FROM TabTipoMov"), {coluna(QStringLiteral("Codigo"), QStringLiteral("varchar"))},
                                  {QJsonArray{QStringLiteral("F02")}});
    pagamento.insert(QStringLiteral("quando"), QStringLiteral("F9023D"));
    ServidorTds s(comPaginaCodigo({factura, pagamento,
                                   regra(QStringLiteral("Ano,Data,Numero FROM MovFornece"),
                                         {coluna(QStringLiteral("Ano"), QStringLiteral("varchar")),
                                          coluna(QStringLiteral("Data"), QStringLiteral("datetime")),
                                          coluna(QStringLiteral("Numero"), QStringLiteral("varchar"))},
                                         {QJsonArray{QStringLiteral("2025"), QStringLiteral("2025-03-14 00:00:00"), QStringLiteral("00000018")}}),
                                   regra(QStringLiteral("Numero FROM MovFornece"), {coluna(QStringLiteral("Numero"), QStringLiteral("varchar"))},
                                         {QJsonArray{QStringLiteral("00000017")}})}),
                  QStringLiteral("dmy"));
    teste::EmpresaComOperador e;
    teste::poeLinhas(e.passagem, QStringLiteral("VqFr04"), teste::kLayoutVqFr04,
                     {{{"Codi", "5"}, {"Num1D", "1001"}, {"Num1C", "1"}, {"Num2D", "9021"}, {"Num2C", "9023"},
                       {"DescD", "Factura"}, {"DescC", "Pagamento"}, {"Data", "13/03/2025"}, {"Valo", 10}}});
    Ligacao destino;
    if (!abre(destino, s))
        return;
    {
        Lancador l(e.op, e.passagem, destino);
        LancaAtribuicao(l, Atribuicao{QStringLiteral("F"), QStringLiteral("0000000005"), 1});
    }
    const QList<QJsonObject> atribui = s.instrucoes(QStringLiteral("INSERT INTO [Atribui]"));
    QCOMPARE(atribui.size(), 1);
    QCOMPARE(valor(atribui.first(), 2).toString(), QStringLiteral("00000017"));
    QCOMPARE(dataGuardada(atribui.first(), 3), QStringLiteral("2025-03-13 00:00:00"));
    QCOMPARE(valor(atribui.first(), 6).toString(), QStringLiteral("00000018"));
    QCOMPARE(dataGuardada(atribui.first(), 7), QStringLiteral("2025-03-14 00:00:00"));
}

// A settlement by seniority on a day-first session: the dates of the two
// documents, read from the target, go into Atribui as the dates they are
// (the 13th of March is no 3rd of the 13th month, the 5th of February no
// 2nd of May).
void TstServidorSql::antiguidadeGuardaAsDatas()
{
    ServidorTds s(comPaginaCodigo(documentosAbertos(
                      {QJsonArray{11, QStringLiteral("0000000001"), QStringLiteral("R1"), QStringLiteral("REC"), QStringLiteral("2024"),
                                  QStringLiteral("2024-03-13 00:00:00"), 100}},
                      {QJsonArray{12, QStringLiteral("0000000001"), QStringLiteral("F1"), QStringLiteral("FAC"), QStringLiteral("2024"),
                                  QStringLiteral("2024-02-05 00:00:00"), 100}})),
                  QStringLiteral("dmy"));
    Operador op;
    EXIGE_SERVIDOR_TDS(s);
    atribuiPorAntiguidade(op, s);
    QCOMPARE(op.caixas.size(), 1);
    QCOMPARE(op.caixas.first().texto, QStringLiteral("Processo Concluído"));
    const QList<QJsonObject> atribui = s.instrucoes(QStringLiteral("INSERT INTO [Atribui]"));
    QCOMPARE(atribui.size(), 1);
    QCOMPARE(dataGuardada(atribui.first(), 3), QStringLiteral("2024-03-13 00:00:00"));
    QCOMPARE(dataGuardada(atribui.first(), 7), QStringLiteral("2024-02-05 00:00:00"));
}

// A date column given the empty text in some rows (a date not known) and a
// date in others: one preparation for the whole run, whichever came first,
// and the column stores what it stored before, 1900-01-01 for the empty text.
void TstServidorSql::dataOuTextoVazioPreparadaUmaVez()
{
    ServidorTds s(comPaginaCodigo({}), QStringLiteral("dmy"));
    {
        Ligacao lig;
        if (!abre(lig, s))
            return;
        Consulta ins(lig, QStringLiteral("INSERT INTO Clientes (Codigo, DataNascimento, DataCriacao) VALUES (?, ?, ?)"), false);
        const QString vazio = QStringLiteral("");
        ins.executa({QStringLiteral("1"), vazio, QDate(2024, 3, 13)});
        ins.executa({QStringLiteral("2"), QDate(1980, 5, 17), vazio});
        ins.executa({QStringLiteral("3"), vazio, QDate(2024, 3, 1)});
        ins.executa({QStringLiteral("4"), QDate(1975, 12, 31), QDate(2024, 3, 2)});
    }
    exigePreparadaUmaVez(s, QStringLiteral("INSERT INTO Clientes"), 4);
    const QList<QJsonObject> e = s.instrucoes(QStringLiteral("INSERT INTO Clientes"));
    QCOMPARE(e.first().value(QStringLiteral("declaracoes")).toString(), QStringLiteral("@P1 VARCHAR(8000),@P2 VARCHAR(8000),@P3 DATE"));
    QCOMPARE(valor(e.at(0), 1).toString(), QString());
    QVERIFY(!valor(e.at(0), 1).isNull());
    QCOMPARE(dataGuardada(e.at(1), 1), QStringLiteral("1980-05-17 00:00:00"));
    QCOMPARE(dataGuardada(e.at(3), 1), QStringLiteral("1975-12-31 00:00:00"));
    QCOMPARE(dataGuardada(e.at(0), 2), QStringLiteral("2024-03-13 00:00:00"));
    QCOMPARE(dataGuardada(e.at(1), 2), QStringLiteral("1900-01-01 00:00:00"));
    QCOMPARE(dataGuardada(e.at(3), 2), QStringLiteral("2024-03-02 00:00:00"));
}

// The database's code page unread, a character it lacks reaches the driver,
// which sends the row without its values from there on and answers with a
// warning: the settlement is an error with the driver's number and text, the
// operator sees it, and that settlement's transaction is undone before its
// balances are touched. The one before it stays.
void TstServidorSql::linhaCortadaPeloControladorEhErro()
{
    ServidorTds s(documentosAbertos(
        {QJsonArray{11, QStringLiteral("0000000001"), QStringLiteral("R1"), QStringLiteral("REC"), QStringLiteral("2024"),
                    QStringLiteral("2024-01-10 00:00:00"), 50},
         QJsonArray{13, QStringLiteral("0000000001"), QStringLiteral("R2\u03a9"), QStringLiteral("REC"), QStringLiteral("2024"),
                    QStringLiteral("2024-01-11 00:00:00"), 50}},
        {QJsonArray{12, QStringLiteral("0000000001"), QStringLiteral("F1"), QStringLiteral("FAC"), QStringLiteral("2024"),
                    QStringLiteral("2024-01-05 00:00:00"), 100}}));
    Operador op;
    EXIGE_SERVIDOR_TDS(s);
    atribuiPorAntiguidade(op, s);
    QCOMPARE(op.caixas.size(), 1);
    const QString erro = op.caixas.first().texto;
    QVERIFY2(erro.startsWith(QStringLiteral("2402\r\n")), qPrintable(erro));
    QVERIFY2(erro.contains(QStringLiteral("could not be converted")), qPrintable(erro));

    const QList<QJsonObject> atribui = s.instrucoes(QStringLiteral("INSERT INTO [Atribui]"));
    QCOMPARE(atribui.size(), 2);
    QVERIFY(valores(atribui.at(1)).size() < valores(atribui.at(0)).size()); // what the driver sent of the second
    const QStringList p = pedidos(s);
    const qsizetype cortada = p.lastIndexOf(QStringLiteral("sp_execute ") + atribui.at(1).value(QStringLiteral("sql")).toString().left(30));
    QVERIFY(cortada > 0);
    const QStringList depois = p.mid(cortada + 1);
    QVERIFY2(!depois.isEmpty() && depois.first() == QLatin1String("desfaz"), qPrintable(p.join(u'\n')));
    QVERIFY2(!depois.contains(QStringLiteral("confirma")), qPrintable(p.join(u'\n')));
    // The first settlement and its two balances were committed.
    QCOMPARE(p.mid(0, cortada).count(QStringLiteral("confirma")), 1);
    QCOMPARE(s.instrucoes(QStringLiteral("UPDATE MovCliente SET SaldoDoc")).size(), 2);
}



// With a data folder the stand-in runs what it receives: a database created
// over the wire is a file the embedded engine opens; identities, counts of
// rows changed, savepoints, the first rows and text compared as the server
// compares it come back as a server gives them.
void TstServidorSql::executadoNosDados()
{
    QTemporaryDir pasta;
    ServidorTds s({}, {}, pasta.path());
    QVERIFY2(!s.servidor().isEmpty(), qPrintable(s.erro()));
    {
        Ligacao master;
        if (!abre(master, s, QStringLiteral("master")))
            return;
        master.criaBaseDados(QStringLiteral("Destino"), master.colacaoDe(QStringLiteral("master")));
    }
    {
        Ligacao lig;
        if (!abre(lig, s))
            return;
        const Dialecto& d = lig.dialecto();
        lig.executa(QStringLiteral("CREATE TABLE Artigos (%1, Codigo %2 NULL, Preco %3 NULL, Data %4 NULL)")
                        .arg(d.colunaIdentidade(QStringLiteral("NumRegisto"), QStringLiteral("PK_Artigos")),
                             d.tipoTexto(10), d.tipoQuantia(), d.tipoDataHora()));
        const QString insere = d.insereDevolvendo(QStringLiteral("Artigos"), {QStringLiteral("Codigo"), QStringLiteral("Preco"),
                                                                           QStringLiteral("Data")},
                                                  QStringLiteral("NumRegisto"));
        QCOMPARE(lig.valor(insere, {QStringLiteral("abc"), Quantia::deTexto(QStringLiteral("1.25")).variant(), QDate(2024, 3, 1)})
                     .toLongLong(),
                 1);
        lig.iniciaTransacao();
        QCOMPARE(lig.valor(insere, {QStringLiteral("def"), Quantia::deUnidades(70000).variant(), QDate(2024, 3, 2)}).toLongLong(), 2);
        lig.pontoSalvaguarda(QStringLiteral("documento"));
        lig.executa(d.insere(QStringLiteral("Artigos"), {QStringLiteral("Codigo")}), {QStringLiteral("ghi")});
        lig.voltaAoPonto(QStringLiteral("documento"));
        lig.confirma();
        Consulta& muda = lig.prepara(QStringLiteral("UPDATE Artigos SET Preco=? WHERE Codigo=?"));
        muda.executa({Quantia::deTexto(QStringLiteral("2.5")).variant(), QStringLiteral("ABC  ")});
        QCOMPARE(muda.linhasAfectadas(), 1);
        muda.executa({Quantia::deTexto(QStringLiteral("2.5")).variant(), QStringLiteral("xyz")});
        QCOMPARE(muda.linhasAfectadas(), 0);
        Consulta c(lig, d.primeiros(1, QStringLiteral("Codigo, Preco, Data FROM Artigos%1 ORDER BY Codigo DESC").arg(d.semBloqueio())));
        c.executa();
        QVERIFY(c.proxima());
        QCOMPARE(c.valor(0).toString(), QStringLiteral("def"));
        QCOMPARE(Quantia::deVariant(c.valor(1)), Quantia::deUnidades(70000));
        QCOMPARE(c.valor(2).toDate(), QDate(2024, 3, 2));
        QVERIFY(!c.proxima());
        QCOMPARE(ContaRegistos(lig, QStringLiteral("Artigos")), 2);

        // A date column keeps a date and time, however it was given: as a
        // date, or as the ISO text a date and time is bound as; the day
        // compares as one day.
        const QString poe = d.insere(QStringLiteral("Artigos"), {QStringLiteral("Codigo"), QStringLiteral("Data")});
        lig.executa(poe, {QStringLiteral("jkl"), QDateTime(QDate(2024, 3, 2), QTime(0, 0))});
        lig.executa(poe, {QStringLiteral("mno"), QDateTime(QDate(2024, 3, 2), QTime(10, 30, 15, 250))});
        QCOMPARE(lig.valor(QStringLiteral("SELECT COUNT(*) AS N FROM Artigos WHERE Data=?"), {QDate(2024, 3, 2)}).toInt(), 2);
        QCOMPARE(lig.valor(QStringLiteral("SELECT COUNT(*) AS N FROM Artigos WHERE Data>?"), {QDate(2024, 3, 2)}).toInt(), 1);
        QCOMPARE(lig.valor(QStringLiteral("SELECT COUNT(*) AS N FROM Artigos WHERE Data<?"),
                           {QDateTime(QDate(2024, 3, 2), QTime(10, 30))})
                     .toInt(),
                 3);
    }
    Ligacao embutida;
    embutida.abre(QStringLiteral("sqlite:") + pasta.path(), QStringLiteral("Destino"), QStringLiteral("sa"), QString());
    QCOMPARE(embutida.valor(QStringLiteral("SELECT COUNT(*) FROM Artigos WHERE Codigo='ABC' AND Preco=2.5")).toInt(), 1);
    // Kept as the embedded engine writes its dates.
    QCOMPARE(teste::linhas(embutida, QStringLiteral("SELECT Codigo||' '||Data FROM Artigos WHERE Data IS NOT NULL ORDER BY NumRegisto")),
             (QStringList{"abc 2024-03-01", "def 2024-03-02", "jkl 2024-03-02", "mno 2024-03-02 10:30:15.250"}));
    QVERIFY(s.eventos(QStringLiteral("erro")).isEmpty());
}

QTEST_GUILESS_MAIN(TstServidorSql)
#include "tst_servidor_sql.moc"
