// A run of step 3 stopped between two commits, or rolled back by the engine
// under a document, then pressed again, leaves exactly what one uninterrupted
// run leaves: the same target rows and the same staging marks. The same holds
// for the delivery-note renumbering of step 5.
#include "demo.h"
#include "leitura.h"
#include "passo3.h"
#include "servidortds.h"
#include "support_corrida.h"
#include "app/ligacoes.h"
#include "frame/ligacao.h"
#include "frame/main.h"
#include "masters/passo3.h"
#include "schema/esquema.h"
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace conv;

class TstExactamenteUmaVez : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void paragem_data();
    void paragem();
    void transaccaoTerminadaPeloMotor_data();
    void transaccaoTerminadaPeloMotor();
    void sessaoPerdidaNoServidor();
    void transaccaoTerminadaNoServidor();
    void servidorComXactAbort();
    void passo2DeNovo_data();
    void passo2DeNovo();
    void passo2DepoisDeParagem();
    void guiasRemessaParada();

private:
    // What one uninterrupted run of `argumentos` leaves on state `estado`.
    QStringList referencia(const QString& estado, const QStringList& argumentos);

    QTemporaryDir m_dir;
    QMap<QString, QStringList> m_referencias;
};

namespace {

using teste::copiaPasta;
using teste::corre;
using teste::Corrida;
using teste::fotografiaDoDestino;

QStringList fotografia(const QString& pasta)
{
    teste::Operador op;
    teste::usaDemo(op, pasta);
    Ligacao destino;
    Ligacao passagem;
    destino.abre(op.servidorTexto, QStringLiteral("Demo"), QStringLiteral("sa"), QString());
    passagem.abre(op.servidorTexto, QStringLiteral("VQ_Demo"), QStringLiteral("sa"), QString());
    return teste::fotografiaConversao(destino, passagem);
}

// Runs `sql` on database `base` of the demo company in `pasta`.
void executaEm(const QString& pasta, const QString& base, const QString& sql)
{
    teste::Operador op;
    teste::usaDemo(op, pasta);
    Ligacao lig;
    lig.abre(op.servidorTexto, base, QStringLiteral("sa"), QString());
    lig.executa(sql);
}

qint64 marcadas(const QString& pasta, const QString& tabela)
{
    teste::Operador op;
    teste::usaDemo(op, pasta);
    Ligacao passagem;
    passagem.abre(op.servidorTexto, QStringLiteral("VQ_Demo"), QStringLiteral("sa"), QString());
    return passagem.valor(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CONVERTIDO='S'").arg(tabela)).toLongLong();
}

// Presses, in this process, the rows `destinos` ("--mestres": the master
// rows) of the demo company in `pasta` through the stand-in `s`, which serves
// its files; the last message box.
teste::Operador::Caixa pressionaPeloFio(const QString& pasta, const teste::ServidorTds& s, const QStringList& destinos)
{
    teste::Operador op;
    teste::usaDemo(op, pasta);
    op.servidorTexto = s.servidor();
    op.passwordTexto = QStringLiteral("x");
    op.usaCatalogo();
    for (int i = 0; i < op.catalogo.size(); ++i)
        op.catalogo[i].marcada = destinos == QStringList{"--mestres"} ? i < 15 : destinos.contains(op.catalogo[i].destino);
    op.respostas = {Janela::Resposta::Sim};
    cmdConverteTabela_Click(op, conversoresPasso3());
    return op.caixas.isEmpty() ? teste::Operador::Caixa{} : op.caixas.last();
}

// Records in the target of the demo company in `pasta`, as an operator may
// have before the conversion, the postal code its clients' file meets last
// for the first time: the clients row then meets it already there, some
// clients into its batch. False when the clients hold fewer than two codes.
bool registaPostalDeCliente(const QString& pasta)
{
    teste::Operador op;
    teste::usaDemo(op, pasta);
    Ligacao passagem;
    Ligacao destino;
    passagem.abre(op.servidorTexto, QStringLiteral("VQ_Demo"), QStringLiteral("sa"), QString());
    destino.abre(op.servidorTexto, QStringLiteral("Demo"), QStringLiteral("sa"), QString());
    QStringList codigos;
    for (const QString& loca : teste::linhas(passagem, QStringLiteral("SELECT Loca FROM VqCl01 ORDER BY NumRegisto"))) {
        const QString codigo = TrataCodigoPostal(nullptr, loca, true, false, false);
        if (!codigo.isEmpty() && !codigos.contains(codigo))
            codigos << codigo;
    }
    if (codigos.size() < 2)
        return false;
    destino.executa(QStringLiteral("INSERT INTO TabPostal (Codigo, Descricao, Rua, Utilizador) VALUES (?, ?, '', '00')"),
                    {codigos.last(), QStringLiteral("Registado antes da conversão")});
    return true;
}

QStringList argumentosLinhas(const QStringList& linhas, bool eliminar)
{
    QStringList a{QStringLiteral("linhas")};
    if (eliminar)
        a << QStringLiteral("--eliminar");
    return a + linhas;
}

} // namespace

void TstExactamenteUmaVez::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Runs in this process commit small batches, so that a few hundred
    // documents fill several (the runs in processes of their own are told
    // their batch each time).
    qputenv("CONVERSOR_DOCUMENTOS_POR_LOTE", "20");
    // Enough client documents (about 1 500) for more than one batch.
    const QString mestres = m_dir.filePath(QStringLiteral("mestres"));
    const QString erro = teste::criaDemo(QStringLiteral(DEMO_EXE), mestres, 60, 120, 10000, 120000);
    QVERIFY2(erro.isEmpty(), qPrintable(erro));
    Corrida c = corre(mestres, {QStringLiteral("passo2")});
    QVERIFY2(c.codigo == 0, qPrintable(c.erros));
    QVERIFY(copiaPasta(mestres, m_dir.filePath(QStringLiteral("passo2"))));
    c = corre(mestres, {QStringLiteral("linhas"), QStringLiteral("--mestres")});
    QVERIFY2(c.codigo == 0, qPrintable(c.erros));
    const QString documentos = m_dir.filePath(QStringLiteral("documentos"));
    QVERIFY(copiaPasta(mestres, documentos));
    c = corre(documentos, {QStringLiteral("linhas"), QStringLiteral("MovCliente"), QStringLiteral("MovFornece"),
                           QStringLiteral("MovFornece_OC")});
    QVERIFY2(c.codigo == 0, qPrintable(c.erros));
}

QStringList TstExactamenteUmaVez::referencia(const QString& estado, const QStringList& argumentos)
{
    const QString chave = estado + u'|' + argumentos.join(u' ');
    if (!m_referencias.contains(chave)) {
        const QString ref = m_dir.filePath(QStringLiteral("ref%1").arg(m_referencias.size()));
        if (!copiaPasta(m_dir.filePath(estado), ref))
            return {};
        const Corrida c = corre(ref, argumentos);
        if (c.codigo != 0) {
            qWarning("%s", qPrintable(c.erros));
            return {};
        }
        m_referencias.insert(chave, fotografia(ref));
    }
    return m_referencias.value(chave);
}

void TstExactamenteUmaVez::paragem_data()
{
    QTest::addColumn<QString>("estado");
    QTest::addColumn<QStringList>("linhas");
    QTest::addColumn<bool>("eliminar");
    QTest::addColumn<QString>("paragem");
    QTest::addColumn<QString>("gatilho"); // on the target, for the stopped run only

    const QStringList clientes{"MovCliente"};
    QTest::newRow("documentos: após o primeiro lote no destino") << "mestres" << clientes << false << "Demo:1" << QString();
    QTest::newRow("documentos: após o primeiro lote na passagem") << "mestres" << clientes << false << "VQ_Demo:1" << QString();
    QTest::newRow("documentos: após o último lote no destino") << "mestres" << clientes << false << "Demo:2" << QString();
    QTest::newRow("guias: após o destino") << "documentos" << QStringList{"MovProduto_Guias"} << false << "Demo:1" << QString();
    QTest::newRow("guias: após a passagem") << "documentos" << QStringList{"MovProduto_Guias"} << false
                                            << "VQ_Demo:1" << QString();
    QTest::newRow("atribuições: após o destino") << "documentos" << QStringList{"MovCliente_Atribui"} << false
                                                 << "Demo:1" << QString();
    QTest::newRow("atribuições: após a passagem") << "documentos" << QStringList{"MovCliente_Atribui"} << false
                                                  << "VQ_Demo:1" << QString();
    QTest::newRow("saldos iniciais: após o destino") << "documentos" << QStringList{"VqCl02"} << false << "Demo:1" << QString();
    QTest::newRow("saldos iniciais: após a passagem") << "documentos" << QStringList{"VqCl02"} << false
                                                      << "VQ_Demo:1" << QString();
    QTest::newRow("eliminar: após o destino") << "documentos" << clientes << true << "Demo:1" << QString();
    QTest::newRow("eliminar: após a passagem") << "documentos" << clientes << true << "VQ_Demo:1" << QString();
    // A statement refused under a document whose header mark was already
    // written: the document is undone on both sides and the error ends the
    // run, committing what came before it; stopped between the two commits,
    // the replayed marks must not claim the undone document.
    QTest::newRow("documento desfeito, paragem entre os dois commits")
        << "mestres" << clientes << false << "Demo:2"
        << "CREATE TRIGGER Recusa AFTER INSERT ON MovProduto WHEN (SELECT COUNT(*) FROM MovProduto) >= 9000 "
           "BEGIN SELECT RAISE(ABORT, 'linha recusada'); END";
}

void TstExactamenteUmaVez::paragem()
{
    QFETCH(QString, estado);
    QFETCH(QStringList, linhas);
    QFETCH(bool, eliminar);
    QFETCH(QString, paragem);
    QFETCH(QString, gatilho);
    const QStringList argumentos = argumentosLinhas(linhas, eliminar);
    const QStringList esperado = referencia(estado, argumentos);
    QVERIFY(!esperado.isEmpty());

    QTemporaryDir trabalho;
    QVERIFY(copiaPasta(m_dir.filePath(estado), trabalho.path()));
    if (!gatilho.isEmpty())
        executaEm(trabalho.path(), QStringLiteral("Demo"), gatilho);
    Corrida c = corre(trabalho.path(), argumentos, paragem);
    QVERIFY2(c.codigo == 70, qPrintable(QStringLiteral("a corrida não parou em %1 (%2): %3")
                                            .arg(paragem)
                                            .arg(c.codigo)
                                            .arg(c.erros.right(500))));
    if (!gatilho.isEmpty()) {
        // The stop came with the commit the refused line made, not a batch's:
        // the target holds fewer lines than the trigger's 9 000.
        teste::Operador op;
        teste::usaDemo(op, trabalho.path());
        Ligacao destino;
        destino.abre(op.servidorTexto, QStringLiteral("Demo"), QStringLiteral("sa"), QString());
        const qint64 linhasAntes = destino.valor(QStringLiteral("SELECT COUNT(*) FROM MovProduto")).toLongLong();
        QVERIFY2(linhasAntes > 0 && linhasAntes < 9000, qPrintable(QString::number(linhasAntes)));
        destino.executa(QStringLiteral("DROP TRIGGER Recusa"));
    }
    c = corre(trabalho.path(), argumentos);
    QVERIFY2(c.codigo == 0, qPrintable(c.erros));
    // A run that was only stopped keeps its staging copy: nothing is asked.
    QVERIFY2(!c.erros.contains(QStringLiteral("uma cópia anterior da base de passagem")), qPrintable(c.erros.right(800)));
    const QStringList depois = fotografia(trabalho.path());
    QVERIFY2(depois == esperado, qPrintable(teste::diferenca(esperado, depois)));
}

void TstExactamenteUmaVez::transaccaoTerminadaPeloMotor_data()
{
    QTest::addColumn<QString>("estado");
    QTest::addColumn<QStringList>("linhas");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("gatilho");
    QTest::addColumn<int>("lote");

    // Each trigger ends the whole transaction a batch or more into the run,
    // as a deadlock, a lost session or a full disk does on a server.
    const auto termina = [](const QString& quando, const QString& tabela) {
        return QStringLiteral("CREATE TRIGGER Termina AFTER %1 ON %2 WHEN %3 "
                              "BEGIN SELECT RAISE(ROLLBACK, 'transaccao terminada pelo motor'); END")
            .arg(quando.startsWith(u'I') ? QStringLiteral("INSERT") : QStringLiteral("UPDATE OF CONVERTIDO"), tabela,
                 quando.mid(quando.indexOf(u' ') + 1));
    };
    const auto marca = [&](const QString& tabela, int n) {
        return termina(QStringLiteral("U NEW.CONVERTIDO='S' AND (SELECT COUNT(*) FROM %1 WHERE CONVERTIDO='S') >= %2")
                           .arg(tabela)
                           .arg(n),
                       tabela);
    };
    const QStringList clientes{"MovCliente"};
    QTest::newRow("destino: documento de cliente")
        << "mestres" << clientes << "Demo"
        << termina(QStringLiteral("I (SELECT COUNT(*) FROM MovCliente) >= 1200"), QStringLiteral("MovCliente")) << 1000;
    // The demo's 1 900 client documents mark about 5 800 lines, its 520
    // supplier documents are marked after about 5 800 + 800 lines, and its
    // 140 delivery notes take 760 lines more: each trigger fires some batches in.
    QTest::newRow("passagem: marca de documento de cliente")
        << "mestres" << clientes << "VQ_Demo" << marca(QStringLiteral("VqCl03"), 1200) << 200;
    QTest::newRow("passagem: marca de linha de documento de cliente")
        << "mestres" << clientes << "VQ_Demo" << marca(QStringLiteral("VqPr03"), 4000) << 200;
    QTest::newRow("passagem: marca de documento de fornecedor")
        << "mestres" << QStringList{"MovFornece"} << "VQ_Demo" << marca(QStringLiteral("VqFr03"), 300) << 200;
    QTest::newRow("passagem: marca de linha de guia")
        << "documentos" << QStringList{"MovProduto_Guias"} << "VQ_Demo" << marca(QStringLiteral("VqPr03"), 7750) << 40;
    // Master rows commit every thousand rows: the demo's 18 postal codes go
    // in one batch with the clients of its row.
    QTest::newRow("destino: código postal de uma ficha de cliente")
        << "passo2" << QStringList{"--mestres"} << "Demo"
        << termina(QStringLiteral("I (SELECT COUNT(*) FROM TabPostal) >= 10"), QStringLiteral("TabPostal")) << 1000;
}

void TstExactamenteUmaVez::transaccaoTerminadaPeloMotor()
{
    QFETCH(QString, estado);
    QFETCH(QStringList, linhas);
    QFETCH(QString, base);
    QFETCH(QString, gatilho);
    QFETCH(int, lote);
    const QStringList argumentos = linhas == QStringList{"--mestres"} ? QStringList{"linhas", "--mestres"}
                                                                       : argumentosLinhas(linhas, false);
    const QStringList esperado = referencia(estado, argumentos);
    QVERIFY(!esperado.isEmpty());

    QTemporaryDir trabalho;
    QVERIFY(copiaPasta(m_dir.filePath(estado), trabalho.path()));
    executaEm(trabalho.path(), base, gatilho);
    Corrida c = corre(trabalho.path(), argumentos, {}, lote);
    // The press shows the engine's error, and no closing message of success.
    QVERIFY2(c.codigo == 3, qPrintable(QStringLiteral("saiu com %1: %2").arg(c.codigo).arg(c.erros.right(800))));
    QVERIFY2(c.erros.contains(QStringLiteral("transaccao terminada pelo motor")), qPrintable(c.erros.right(800)));
    QVERIFY2(!c.erros.contains(QStringLiteral("Fim da Conversão")), qPrintable(c.erros.right(800)));

    // Client documents: the target kept the batches before the fault, and the
    // marks claim exactly them.
    if (linhas == QStringList{"MovCliente"}) {
        teste::Operador op;
        teste::usaDemo(op, trabalho.path());
        Ligacao destino;
        Ligacao passagem;
        destino.abre(op.servidorTexto, QStringLiteral("Demo"), QStringLiteral("sa"), QString());
        passagem.abre(op.servidorTexto, QStringLiteral("VQ_Demo"), QStringLiteral("sa"), QString());
        const qint64 documentos = destino.valor(QStringLiteral("SELECT COUNT(*) FROM MovCliente")).toLongLong();
        QVERIFY(documentos > 0);
        if (base == QStringLiteral("Demo"))
            QVERIFY(documentos < 1200);
        QCOMPARE(passagem.valor(QStringLiteral("SELECT COUNT(*) FROM VqCl03 WHERE CONVERTIDO='S'")).toLongLong(),
                 documentos);
    }
    executaEm(trabalho.path(), base, QStringLiteral("DROP TRIGGER Termina"));
    c = corre(trabalho.path(), argumentos);
    QVERIFY2(c.codigo == 0, qPrintable(c.erros.right(800)));
    QVERIFY2(!c.erros.contains(QStringLiteral("uma cópia anterior da base de passagem")), qPrintable(c.erros.right(800)));
    const QStringList depois = fotografia(trabalho.path());
    QVERIFY2(depois == esperado, qPrintable(teste::diferenca(esperado, depois)));
}

// On a server the session that holds the staging marks can be lost under a
// document (the network, the server dropping it): here the stand-in drops
// it between a client document's header mark and its line marks, some
// batches into the run. The press ends with the error; pressed again, the
// run leaves what one uninterrupted run over the same server leaves.
void TstExactamenteUmaVez::sessaoPerdidaNoServidor()
{
    const QString inicio = m_dir.filePath(QStringLiteral("fio"));
    QString erro = teste::criaDemo(QStringLiteral(DEMO_EXE), inicio, 12, 30, 1200);
    QVERIFY2(erro.isEmpty(), qPrintable(erro));
    Corrida c = corre(inicio, {QStringLiteral("passo2")});
    QVERIFY2(c.codigo == 0, qPrintable(c.erros));
    c = corre(inicio, {QStringLiteral("linhas"), QStringLiteral("--mestres")});
    QVERIFY2(c.codigo == 0, qPrintable(c.erros));
    const QStringList clientes{QStringLiteral("MovCliente")};

    const QString ref = m_dir.filePath(QStringLiteral("fio-ref"));
    QVERIFY(copiaPasta(inicio, ref));
    {
        teste::ServidorTds s({}, {}, QDir(ref).filePath(QStringLiteral("servidor")));
        EXIGE_SERVIDOR_TDS(s);
        QCOMPARE(pressionaPeloFio(ref, s, clientes).texto, teste::kFimConversao);
    }
    const QStringList esperado = fotografia(ref);

    const QString trabalho = m_dir.filePath(QStringLiteral("fio-corte"));
    QVERIFY(copiaPasta(inicio, trabalho));
    const QJsonArray corta{QJsonObject{{QStringLiteral("contem"), QStringLiteral("UPDATE [VqPr03] SET CONVERTIDO")},
                                       {QStringLiteral("corta"), 80}}};
    teste::ServidorTds s(corta, {}, QDir(trabalho).filePath(QStringLiteral("servidor")));
    EXIGE_SERVIDOR_TDS(s);
    const teste::Operador::Caixa corte = pressionaPeloFio(trabalho, s, clientes);
    QCOMPARE(corte.icone, Janela::Icone::Critico);
    // The box says what to do: press again.
    QVERIFY2(corte.texto.endsWith(QStringLiteral("carregue de novo no mesmo botão (o que não chegou a ser confirmado é "
                                                 "feito de novo; nada fica a meio).")),
             qPrintable(corte.texto));
    QCOMPARE(s.eventos(QStringLiteral("corte")).size(), 1);
    QCOMPARE(pressionaPeloFio(trabalho, s, clientes).texto, teste::kFimConversao);
    const QStringList depois = fotografia(trabalho);
    QVERIFY2(depois == esperado, qPrintable(teste::diferenca(esperado, depois)));
}

// The server ends the transaction under a statement whose error the row
// passes over (a postal code already recorded is refused by its key, and a
// master row goes on): the row must not go on writing outside the
// transaction it believes open. The press shows the error; pressed again,
// the master rows leave what one uninterrupted press leaves.
void TstExactamenteUmaVez::transaccaoTerminadaNoServidor()
{
    const QString inicio = m_dir.filePath(QStringLiteral("passo2"));
    const QStringList mestres{QStringLiteral("--mestres")};
    const QString ref = m_dir.filePath(QStringLiteral("mestres-fio-ref"));
    QVERIFY(copiaPasta(inicio, ref));
    {
        teste::ServidorTds s({}, {}, QDir(ref).filePath(QStringLiteral("servidor")));
        EXIGE_SERVIDOR_TDS(s);
        QCOMPARE(pressionaPeloFio(ref, s, mestres).texto, teste::kFimConversao);
    }
    const QStringList esperado = fotografia(ref);

    const QString trabalho = m_dir.filePath(QStringLiteral("mestres-fio"));
    QVERIFY(copiaPasta(inicio, trabalho));
    executaEm(trabalho, QStringLiteral("Demo"),
              QStringLiteral("CREATE TRIGGER Termina AFTER INSERT ON TabPostal WHEN (SELECT COUNT(*) FROM TabPostal) >= 10 "
                             "BEGIN SELECT RAISE(ROLLBACK, 'transaccao terminada pelo servidor'); END"));
    teste::ServidorTds s({}, {}, QDir(trabalho).filePath(QStringLiteral("servidor")));
    EXIGE_SERVIDOR_TDS(s);
    const teste::Operador::Caixa fim = pressionaPeloFio(trabalho, s, mestres);
    QCOMPARE(fim.icone, Janela::Icone::Critico);
    QVERIFY2(fim.texto.contains(QStringLiteral("transaccao terminada pelo servidor")), qPrintable(fim.texto));
    executaEm(trabalho, QStringLiteral("Demo"), QStringLiteral("DROP TRIGGER Termina"));
    QCOMPARE(pressionaPeloFio(trabalho, s, mestres).texto, teste::kFimConversao);
    const QStringList depois = fotografia(trabalho);
    QVERIFY2(depois == esperado, qPrintable(teste::diferenca(esperado, depois)));
}

// A server that starts every session with XACT_ABORT ON (its "user
// options") would end the clients row's transaction at a postal code already
// recorded, which the row passes over, and the clients before it in the
// batch would be gone: the master rows pressed through it leave what they
// leave on a server of the default options.
void TstExactamenteUmaVez::servidorComXactAbort()
{
    const QString inicio = m_dir.filePath(QStringLiteral("passo2-postal"));
    QVERIFY(copiaPasta(m_dir.filePath(QStringLiteral("passo2")), inicio));
    QVERIFY(registaPostalDeCliente(inicio));
    const QStringList mestres{QStringLiteral("--mestres")};
    const QString ref = m_dir.filePath(QStringLiteral("passo2-postal-ref"));
    QVERIFY(copiaPasta(inicio, ref));
    {
        teste::ServidorTds s({}, {}, QDir(ref).filePath(QStringLiteral("servidor")));
        EXIGE_SERVIDOR_TDS(s);
        QCOMPARE(pressionaPeloFio(ref, s, mestres).texto, teste::kFimConversao);
    }
    const QStringList esperado = fotografia(ref);

    const QString trabalho = m_dir.filePath(QStringLiteral("passo2-postal-xact-abort"));
    QVERIFY(copiaPasta(inicio, trabalho));
    const QJsonArray xactAbort{QJsonObject{{QStringLiteral("sessao"), QJsonArray{QStringLiteral("XACT_ABORT")}}}};
    teste::ServidorTds s(xactAbort, {}, QDir(trabalho).filePath(QStringLiteral("servidor")));
    EXIGE_SERVIDOR_TDS(s);
    QCOMPARE(pressionaPeloFio(trabalho, s, mestres).texto, teste::kFimConversao);
    qsizetype repetidos = 0;
    for (const QJsonObject& e : s.eventos(QStringLiteral("erro")))
        repetidos += e.value(QStringLiteral("numero")).toInt() == 2627;
    QVERIFY(repetidos > 0);
    const QStringList depois = fotografia(trabalho);
    QVERIFY2(depois == esperado, qPrintable(teste::diferenca(esperado, depois)));
}

void TstExactamenteUmaVez::passo2DeNovo_data()
{
    QTest::addColumn<bool>("nao");
    QTest::newRow("\"Sim\": a conversão pára") << false;
    QTest::newRow("\"Não\" a todas as perguntas") << true;
}

// Step 2 run again after the whole catalogue converted makes a new staging
// copy with every row pending. Pressed again without the delete box, every
// row writes nothing twice, whatever the operator answers; with the box, the
// whole catalogue converts everything once more.
void TstExactamenteUmaVez::passo2DeNovo()
{
    QFETCH(bool, nao);
    QTemporaryDir trabalho;
    QVERIFY(copiaPasta(m_dir.filePath(QStringLiteral("mestres")), trabalho.path()));
    Corrida c = corre(trabalho.path(), {QStringLiteral("linhas"), QStringLiteral("--todas")});
    QVERIFY2(c.codigo == 0, qPrintable(c.erros.right(800)));
    const QStringList convertido = fotografiaDoDestino(trabalho.path());
    const QStringList semAberturas = fotografiaDoDestino(trabalho.path(), true);

    c = corre(trabalho.path(), {QStringLiteral("passo2")});
    QVERIFY2(c.codigo == 0, qPrintable(c.erros.right(800)));
    QStringList argumentos{QStringLiteral("linhas"), QStringLiteral("--todas")};
    if (nao)
        argumentos << QStringLiteral("--nao");
    c = corre(trabalho.path(), argumentos);
    QVERIFY2(c.codigo == 0, qPrintable(c.erros.right(800)));
    QVERIFY2(c.erros.contains(QStringLiteral("uma cópia anterior da base de passagem")), qPrintable(c.erros.right(800)));
    const QStringList depois = fotografiaDoDestino(trabalho.path());
    QVERIFY2(depois == convertido, qPrintable(teste::diferenca(convertido, depois)));

    c = corre(trabalho.path(), {QStringLiteral("linhas"), QStringLiteral("--eliminar"), QStringLiteral("--todas")});
    QVERIFY2(c.codigo == 0, qPrintable(c.erros.right(800)));
    QVERIFY2(!c.erros.contains(QStringLiteral("uma cópia anterior da base de passagem")), qPrintable(c.erros.right(800)));
    const QStringList outraVez = fotografiaDoDestino(trabalho.path(), true);
    QVERIFY2(outraVez == semAberturas, qPrintable(teste::diferenca(semAberturas, outraVez)));
}

// A run stopped between the target's commit and the staging commit leaves
// the target a record of the batch to replay; step 2 run again then makes a
// new copy, on which that record is never replayed, whichever row runs
// next: the new copy's client rows stay pending and the target keeps the
// client documents it held.
void TstExactamenteUmaVez::passo2DepoisDeParagem()
{
    QTemporaryDir trabalho;
    QVERIFY(copiaPasta(m_dir.filePath(QStringLiteral("mestres")), trabalho.path()));
    Corrida c = corre(trabalho.path(), argumentosLinhas({QStringLiteral("MovCliente")}, false), QStringLiteral("Demo:1"));
    QCOMPARE(c.codigo, 70);
    const auto documentosDeClientes = [&] {
        return fotografiaDoDestino(trabalho.path()).filter(QRegularExpression(QStringLiteral("^MovCliente:")));
    };
    const QStringList parado = documentosDeClientes();
    QVERIFY(!parado.isEmpty());

    c = corre(trabalho.path(), {QStringLiteral("passo2")});
    QVERIFY2(c.codigo == 0, qPrintable(c.erros.right(800)));
    // Supplier documents have nothing of the earlier copy and convert; client
    // documents are left out.
    c = corre(trabalho.path(), argumentosLinhas({QStringLiteral("MovCliente"), QStringLiteral("MovFornece")}, false)
                                   + QStringList{QStringLiteral("--nao")});
    QVERIFY2(c.codigo == 0, qPrintable(c.erros.right(800)));
    QVERIFY(marcadas(trabalho.path(), QStringLiteral("VqFr03")) > 0);
    QCOMPARE(marcadas(trabalho.path(), QStringLiteral("VqCl03")), 0);
    const QStringList depois = documentosDeClientes();
    QVERIFY2(depois == parado, qPrintable(teste::diferenca(parado, depois)));
}

// "4ª Execução" stopped after its first commit, then pressed again, numbers
// every delivery note as one uninterrupted press does.
void TstExactamenteUmaVez::guiasRemessaParada()
{
    // 500 GR+ notes of three lines, each line with its history copy: more
    // lines than one commit takes, in notes that a commit after a count of
    // lines not a multiple of three would cut.
    QTemporaryDir inicio;
    teste::Operador op;
    teste::usaDemo(op, inicio.path());
    QVERIFY(QDir().mkpath(op.servidorTexto.mid(7)));
    esquema::criaBaseDestino(op.servidorTexto, op.baseDadosTexto, op.loginTexto, QString());
    {
        Ligacao lig;
        lig.abre(op.servidorTexto, op.baseDadosTexto, op.loginTexto, QString());
        lig.executa(QStringLiteral("INSERT INTO TabTipoMov (Codigo,GuiaTransp) VALUES ('GR+',0)"));
        lig.iniciaTransacao();
        for (int nota = 1; nota <= 500; ++nota) {
            for (int linha = 1; linha <= 3; ++linha) {
                const QVariantList v{QStringLiteral("GR+"), QStringLiteral("%1").arg(nota, 8, 10, QChar(u'0')),
                                     QStringLiteral("2025-06-11"), QStringLiteral("P%1").arg(linha), GeraGUID(),
                                     QString()};
                for (const char* tabela : {"MovProduto", "HistoricoGuias"})
                    lig.executa(QStringLiteral("INSERT INTO %1 (Tipo,Numero,Data,Codigo,Identifica,NumOrdemGuias) "
                                               "VALUES (?,?,?,?,?,?)")
                                    .arg(QLatin1String(tabela)),
                                v);
            }
        }
        lig.confirma();
    }
    const QStringList tabelas{QStringLiteral("MovProduto"), QStringLiteral("HistoricoGuias")};
    auto fotografia = [&](const QString& pasta) {
        teste::Operador o;
        teste::usaDemo(o, pasta);
        Ligacao lig;
        lig.abre(o.servidorTexto, o.baseDadosTexto, o.loginTexto, QString());
        return teste::fotografia(lig, tabelas);
    };
    auto numeradas = [&](const QString& pasta) {
        teste::Operador o;
        teste::usaDemo(o, pasta);
        Ligacao lig;
        lig.abre(o.servidorTexto, o.baseDadosTexto, o.loginTexto, QString());
        return lig.valor(QStringLiteral("SELECT COUNT(*) FROM MovProduto WHERE NumOrdemGuias<>''")).toInt();
    };

    QTemporaryDir referencia;
    QVERIFY(copiaPasta(inicio.path(), referencia.path()));
    Corrida c = corre(referencia.path(), {QStringLiteral("guias")});
    QVERIFY2(c.codigo == 0, qPrintable(c.erros));
    QCOMPARE(numeradas(referencia.path()), 1500);
    const QStringList esperado = fotografia(referencia.path());

    QTemporaryDir trabalho;
    QVERIFY(copiaPasta(inicio.path(), trabalho.path()));
    c = corre(trabalho.path(), {QStringLiteral("guias")}, QStringLiteral("Demo:1"));
    QVERIFY2(c.codigo == 70, qPrintable(QStringLiteral("a corrida não parou (%1): %2").arg(c.codigo).arg(c.erros)));
    // The stop fell inside the run: some lines numbered, others not yet.
    const int antes = numeradas(trabalho.path());
    QVERIFY2(antes > 0 && antes < 1500, qPrintable(QString::number(antes)));
    c = corre(trabalho.path(), {QStringLiteral("guias")});
    QVERIFY2(c.codigo == 0, qPrintable(c.erros));
    const QStringList depois = fotografia(trabalho.path());
    QVERIFY2(depois == esperado, qPrintable(teste::diferenca(esperado, depois)));
}

QTEST_GUILESS_MAIN(TstExactamenteUmaVez)
#include "tst_exactamente_uma_vez.moc"
