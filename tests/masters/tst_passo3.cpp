#include "basedados.h"
#include "operador.h"
#include "passagem.h"
#include "masters/definicoes.h"
#include "masters/passo3.h"
#include "masters/seccao.h"
#include <QElapsedTimer>
#include <QtTest>

using namespace conv;
using conv::teste::Operador;
using conv::teste::ServidorTeste;

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kAnterior = QStringLiteral("linha da execução anterior");

// Settings no run reads: a run that stops before reading them leaves them so.
const DefinicoesExecucao kMarca{7, 7, 7, 7};

QList<int> lidas()
{
    const DefinicoesExecucao& d = definicoesExecucao();
    return {d.TamCodFor, d.TamCodCli, d.TamCodPro, d.NumCasasDec};
}

// A target "Destino", an operator on the 36-row catalogue with a report left
// by an earlier run, and the movement converter replaced by a recorder.
struct Ambiente {
    ServidorTeste servidor;
    Operador op;
    QStringList movimentos;

    explicit Ambiente(const esquema::Parametros& p = esquema::Parametros())
        : servidor(QStringLiteral("Destino"), p)
    {
        op.usaServidor(servidor.servidor(), servidor.baseDestino());
        op.usaCatalogo();
        op.relatorio = QStringList{kAnterior};
        definicoesExecucao() = kMarca;
    }

    void corre(const QStringList& destinos, const std::deque<Janela::Resposta>& respostas = {Janela::Resposta::Sim})
    {
        for (const QString& d : destinos)
            op.marcaCatalogo(d);
        op.respostas = respostas;
        cmdConverteTabela_Click(op, {[this](Janela&, QString& d, int&) { movimentos << d; },
                                     [](Janela&, QString&, int&) {}});
    }
};

} // namespace

class TstPasso3 : public QObject {
    Q_OBJECT
private slots:
    void paraAntesDaPergunta_data();
    void paraAntesDaPergunta();
    void semParametros();
    void semBasePassagem_data();
    void semBasePassagem();
    void ligacoesDeConversaoCedem();
    void destinoDeOutroPrograma_data();
    void destinoDeOutroPrograma();
};

void TstPasso3::paraAntesDaPergunta_data()
{
    QTest::addColumn<bool>("servidorEmBranco");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("primeiraLinha"); // %1: the server

    QTest::newRow("servidor em branco") << true << "Destino" << "Não definiu os Dados de SQL";
    QTest::newRow("base de destino inexistente")
        << false << "NaoExiste" << "Falnha na Ligação à Base de Dados (%1)";
}

// Without a server, or when the target does not open, the run ends with one
// critical message: no setting is read, nothing is asked, the report keeps the
// earlier run's lines and no row is reached.
void TstPasso3::paraAntesDaPergunta()
{
    QFETCH(bool, servidorEmBranco);
    QFETCH(QString, base);
    QFETCH(QString, primeiraLinha);

    Ambiente a;
    if (servidorEmBranco)
        a.op.servidorTexto = QStringLiteral("   ");
    a.op.baseDadosTexto = base;
    a.corre({QStringLiteral("TabVendedor"), QStringLiteral("MovCliente")});

    QCOMPARE(a.op.caixas.size(), 1);
    QCOMPARE(a.op.caixas.at(0).icone, Janela::Icone::Critico);
    QCOMPARE(a.op.caixas.at(0).texto.section(kCrLf, 0, 0), primeiraLinha.arg(a.servidor.servidor()));
    QCOMPARE(a.op.respostas.size(), std::size_t(1)); // the confirmation was never asked
    QCOMPARE(lidas(), (QList<int>{7, 7, 7, 7}));
    QCOMPARE(a.op.relatorio, QStringList{kAnterior});
    QVERIFY(a.op.selecionadasCatalogo.isEmpty());
    QVERIFY(a.movimentos.isEmpty());
    QVERIFY(!a.op.ocupadoAgora);
}

// A company without its parameters row: codes are used as they are and
// amounts are rounded to 2 decimals.
void TstPasso3::semParametros()
{
    esquema::Parametros p;
    p.zerarClientes = p.zerarFornece = p.zerarProduto = 1;
    p.casaDec = 3;
    Ambiente a(p);
    {
        Ligacao destino;
        destino.abre(a.servidor.servidor(), a.servidor.baseDestino(), QStringLiteral("sa"), QString());
        destino.executa(QStringLiteral("DELETE FROM ParamGeral"));
    }
    a.corre({}, {Janela::Resposta::Nao});

    QCOMPARE(lidas(), (QList<int>{0, 0, 0, 2}));
    QCOMPARE(a.op.caixas.size(), 1);
    QCOMPARE(a.op.caixas.at(0).texto, QStringLiteral("Confirma a Importação ?"));
}

void TstPasso3::semBasePassagem_data()
{
    QTest::addColumn<QStringList>("linhas");
    QTest::addColumn<QString>("alcancada"); // the last row reached; empty: none
    QTest::newRow("tabelas mestre") << QStringList{"TabVendedor", "TabFamCli"} << "TabVendedor";
    // A press that converts documents works out, before any row, what its
    // rows reach on both databases.
    QTest::newRow("com documentos") << QStringList{"TabVendedor", "TabFamCli", "MovCliente"} << QString();
}

// A press whose staging database is missing ends with one box in the layout of
// a connection that did not open (the server, the error's number, its
// description, what to do): on the first master row, or before any row when
// it converts documents; the rows after it are not reached and the window is
// left ready for another run.
void TstPasso3::semBasePassagem()
{
    QFETCH(QStringList, linhas);
    QFETCH(QString, alcancada);
    Ambiente a;
    a.corre(linhas);

    QCOMPARE(a.op.caixas.size(), 2);
    QCOMPARE(a.op.caixas.at(0).texto, QStringLiteral("Confirma a Importação ?"));
    const Operador::Caixa& erro = a.op.caixas.at(1);
    QCOMPARE(erro.icone, Janela::Icone::Critico);
    QCOMPARE(erro.texto.section(kCrLf, 0, 0),
             QStringLiteral("Falnha na Ligação à Base de Dados (") + a.servidor.servidor() + QStringLiteral(")"));
    bool numero = false;
    erro.texto.section(kCrLf, 1, 1).toInt(&numero);
    QVERIFY2(numero, qPrintable(erro.texto));
    QCOMPARE(erro.texto.section(kCrLf, -1),
             QStringLiteral("A base de dados de passagem VQ_Destino ainda não existe: execute primeiro o Passo 2."));
    QVERIFY(a.op.relatorio.isEmpty());
    if (alcancada.isEmpty())
        QVERIFY(a.op.selecionadasCatalogo.isEmpty());
    else
        QCOMPARE(a.op.catalogo.at(a.op.selecionadasCatalogo.last()).destino, alcancada);
    QVERIFY(a.movimentos.isEmpty());
    QVERIFY(!a.op.ocupadoAgora);
    QVERIFY(!QFileInfo::exists(a.servidor.pasta() + QStringLiteral("/VQ_Destino.sqlite")));
}

// The staging and target connections a converter of step 3 opens let the
// window yield inside a statement over many rows, as its row loops do between
// rows.
void TstPasso3::ligacoesDeConversaoCedem()
{
    teste::EmpresaComOperador e;
    Ligacao origem, destino;
    abreLigacoesConversao(e.op, origem, destino);
    for (Ligacao* lig : {&origem, &destino}) {
        const int antes = e.op.cedencias;
        QCOMPARE(lig->valor(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n "
                                           "WHERE i<200000) SELECT MAX(i) FROM n"))
                     .toLongLong(),
                 200000);
        QVERIFY2(e.op.cedencias - antes > 10, qPrintable(QString::number(e.op.cedencias - antes)));
    }
}

void TstPasso3::destinoDeOutroPrograma_data()
{
    QTest::addColumn<bool>("interrompe"); // the operator asks to interrupt during the wait
    QTest::newRow("espera até ao fim") << false;
    QTest::newRow("interrompida na espera") << true;
}

// Another program holds a write lock on the target for longer than the engine
// waits: the row waits once (at its first statement, the delete of what an
// earlier run converted), with the window given its events all the while, and
// the run ends in one error box; or, when the operator asks to interrupt
// during the wait, at once, as an interrupted run.
void TstPasso3::destinoDeOutroPrograma()
{
    QFETCH(bool, interrompe);
    // Long enough, when interrupted, that a prompt stop is told from a wait
    // run out.
    const int espera = interrompe ? 20000 : 2000;
    qputenv("CONVERSOR_ESPERA_BLOQUEIO", QByteArray::number(espera));
    teste::EmpresaComOperador e;
    QList<QVariantList> vendedores;
    for (int i = 1; i <= 10; ++i)
        vendedores << QVariantList{QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("Vendedor %1").arg(i)};
    teste::criaTabelaPassagem(e.passagem, QStringLiteral("VqVd01"), QStringLiteral("Codi C2; Nome C30"), vendedores);
    Ligacao outra;
    outra.abre(e.servidor.servidor(), e.servidor.baseDestino(), QStringLiteral("sa"), QString());
    outra.executaDirecto(QStringLiteral("BEGIN IMMEDIATE"));

    // A yield with no new status, bar value or catalogue row: the run waits.
    int naEspera = 0;
    auto marca = [&] { return std::tuple(e.op.estados.size(), e.op.valorBarra, e.op.selecionadasCatalogo.size()); };
    auto antes = marca();
    e.op.aoCeder = [&] {
        if (marca() == antes)
            ++naEspera;
        antes = marca();
        if (interrompe && naEspera == 20)
            e.op.interromper = true;
    };
    e.op.usaCatalogo();
    e.op.marcaCatalogo(QStringLiteral("TabVendedor"));
    e.op.eliminarValor = 1;
    e.op.respostas = {Janela::Resposta::Sim};
    QElapsedTimer relogio;
    relogio.start();
    cmdConverteTabela_Click(e.op, {[](Janela&, QString&, int&) {}, [](Janela&, QString&, int&) {}});
    const qint64 ms = relogio.elapsed();
    outra.executaDirecto(QStringLiteral("ROLLBACK"));
    qunsetenv("CONVERSOR_ESPERA_BLOQUEIO");

    QCOMPARE(e.op.caixas.size(), 2);
    QCOMPARE(e.op.caixas.at(0).texto, QStringLiteral("Confirma a Importação ?"));
    const Operador::Caixa& fim = e.op.caixas.at(1);
    if (interrompe) {
        QCOMPARE(fim.icone, Janela::Icone::Informacao);
        QVERIFY2(fim.texto.startsWith(QStringLiteral("Conversão interrompida.")), qPrintable(fim.texto));
        QVERIFY2(fim.texto.contains(QStringLiteral("Interrompida em: Tabela de Vendedores")), qPrintable(fim.texto));
        QCOMPARE(e.op.estados.last(), QStringLiteral("Conversão interrompida."));
        // The wait ends with the request, well before its time.
        QVERIFY2(ms < espera / 2, qPrintable(QString::number(ms)));
    } else {
        QVERIFY2(fim.texto.contains(QStringLiteral("database is locked")), qPrintable(fim.texto));
        QVERIFY2(naEspera >= 20, qPrintable(QString::number(naEspera)));
        // One wait, not one a row (ten rows would wait ten times as long).
        QVERIFY2(ms < 5 * espera, qPrintable(QString::number(ms)));
    }
    QCOMPARE(e.destino.valor(QStringLiteral("SELECT COUNT(*) FROM TabVendedor")).toInt(), 0);
}

QTEST_GUILESS_MAIN(TstPasso3)
#include "tst_passo3.moc"
