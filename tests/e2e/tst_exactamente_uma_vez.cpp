// A run of step 3 stopped between two commits, or rolled back by the engine
// under a document, then pressed again, leaves exactly what one uninterrupted
// run leaves: the same target rows and the same staging marks. The same holds
// for the delivery-note renumbering of step 5.
#include "demo.h"
#include "leitura.h"
#include "frame/ligacao.h"
#include "frame/main.h"
#include "schema/esquema.h"
#include <QDir>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QtTest>

using namespace conv;

class TstExactamenteUmaVez : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void paragem_data();
    void paragem();
    void transaccaoTerminadaPeloMotor();
    void guiasRemessaParada();

private:
    // What one uninterrupted run of `argumentos` leaves on state `estado`.
    QStringList referencia(const QString& estado, const QStringList& argumentos);

    QTemporaryDir m_dir;
    QMap<QString, QStringList> m_referencias;
};

namespace {

struct Corrida {
    int codigo = -1;
    QString erros;
};

// One process of the step-3 runner on the demo company in `pasta`, with
// `paragem` ("BASE:N", or empty) as the commit after which it is ended.
Corrida corre(const QString& pasta, const QStringList& argumentos, const QString& paragem = {})
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("CONVERSOR_TERMINA_APOS"));
    // Batches of a thousand documents: the demo then fills several.
    env.insert(QStringLiteral("CONVERSOR_DOCUMENTOS_POR_LOTE"), QStringLiteral("1000"));
    if (!paragem.isEmpty())
        env.insert(QStringLiteral("CONVERSOR_TERMINA_APOS"), paragem);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(PASSO3_EXE), QStringList{pasta} + argumentos);
    p.waitForFinished(-1);
    Corrida c;
    c.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    c.erros = QString::fromUtf8(p.readAllStandardError());
    return c;
}

bool copiaPasta(const QString& de, const QString& para)
{
    QDir().mkpath(para);
    const QDir d(de);
    for (const QFileInfo& f : d.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString alvo = QDir(para).filePath(f.fileName());
        if (f.isDir() ? !copiaPasta(f.filePath(), alvo) : !QFile::copy(f.filePath(), alvo))
            return false;
    }
    return true;
}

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
    // Enough client documents (about 1 500) for more than one batch.
    const QString mestres = m_dir.filePath(QStringLiteral("mestres"));
    const QString erro = teste::criaDemo(QStringLiteral(DEMO_EXE), mestres, 60, 120, 10000, 120000);
    QVERIFY2(erro.isEmpty(), qPrintable(erro));
    Corrida c = corre(mestres, {QStringLiteral("passo2")});
    QVERIFY2(c.codigo == 0, qPrintable(c.erros));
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

    const QStringList clientes{"MovCliente"};
    QTest::newRow("documentos: após o primeiro lote no destino") << "mestres" << clientes << false << "Demo:1";
    QTest::newRow("documentos: após o primeiro lote na passagem") << "mestres" << clientes << false << "VQ_Demo:1";
    QTest::newRow("documentos: após o último lote no destino") << "mestres" << clientes << false << "Demo:2";
    QTest::newRow("guias: após o destino") << "documentos" << QStringList{"MovProduto_Guias"} << false << "Demo:1";
    QTest::newRow("guias: após a passagem") << "documentos" << QStringList{"MovProduto_Guias"} << false
                                            << "VQ_Demo:1";
    QTest::newRow("atribuições: após o destino") << "documentos" << QStringList{"MovCliente_Atribui"} << false
                                                 << "Demo:1";
    QTest::newRow("atribuições: após a passagem") << "documentos" << QStringList{"MovCliente_Atribui"} << false
                                                  << "VQ_Demo:1";
    QTest::newRow("saldos iniciais: após o destino") << "documentos" << QStringList{"VqCl02"} << false << "Demo:1";
    QTest::newRow("saldos iniciais: após a passagem") << "documentos" << QStringList{"VqCl02"} << false
                                                      << "VQ_Demo:1";
    QTest::newRow("eliminar: após o destino") << "documentos" << clientes << true << "Demo:1";
    QTest::newRow("eliminar: após a passagem") << "documentos" << clientes << true << "VQ_Demo:1";
}

void TstExactamenteUmaVez::paragem()
{
    QFETCH(QString, estado);
    QFETCH(QStringList, linhas);
    QFETCH(bool, eliminar);
    QFETCH(QString, paragem);
    const QStringList argumentos = argumentosLinhas(linhas, eliminar);
    const QStringList esperado = referencia(estado, argumentos);
    QVERIFY(!esperado.isEmpty());

    QTemporaryDir trabalho;
    QVERIFY(copiaPasta(m_dir.filePath(estado), trabalho.path()));
    Corrida c = corre(trabalho.path(), argumentos, paragem);
    QVERIFY2(c.codigo == 70, qPrintable(QStringLiteral("a corrida não parou em %1 (%2): %3")
                                            .arg(paragem)
                                            .arg(c.codigo)
                                            .arg(c.erros.right(500))));
    c = corre(trabalho.path(), argumentos);
    QVERIFY2(c.codigo == 0, qPrintable(c.erros));
    const QStringList depois = fotografia(trabalho.path());
    QVERIFY2(depois == esperado, qPrintable(teste::diferenca(esperado, depois)));
}

void TstExactamenteUmaVez::transaccaoTerminadaPeloMotor()
{
    const QString inicio = m_dir.filePath(QStringLiteral("mestres"));
    const QStringList argumentos = argumentosLinhas({QStringLiteral("MovCliente")}, false);
    const QStringList esperado = referencia(QStringLiteral("mestres"), argumentos);
    QVERIFY(!esperado.isEmpty());

    // A trigger ends the whole transaction in the second batch, as a
    // deadlock or a lost session does on a server.
    QTemporaryDir trabalho;
    QVERIFY(copiaPasta(inicio, trabalho.path()));
    {
        teste::Operador op;
        teste::usaDemo(op, trabalho.path());
        Ligacao destino;
        destino.abre(op.servidorTexto, QStringLiteral("Demo"), QStringLiteral("sa"), QString());
        destino.executa(QStringLiteral(
            "CREATE TRIGGER Termina AFTER INSERT ON MovCliente WHEN (SELECT COUNT(*) FROM MovCliente) >= 1200 "
            "BEGIN SELECT RAISE(ROLLBACK, 'transaccao terminada pelo motor'); END"));
    }
    Corrida c = corre(trabalho.path(), argumentos);
    QCOMPARE(c.codigo, 3);
    QVERIFY2(c.erros.contains(QStringLiteral("transaccao terminada pelo motor")), qPrintable(c.erros));

    // The target kept the first batch alone, and the marks claim exactly it.
    {
        teste::Operador op;
        teste::usaDemo(op, trabalho.path());
        Ligacao destino;
        Ligacao passagem;
        destino.abre(op.servidorTexto, QStringLiteral("Demo"), QStringLiteral("sa"), QString());
        passagem.abre(op.servidorTexto, QStringLiteral("VQ_Demo"), QStringLiteral("sa"), QString());
        const qint64 documentos = destino.valor(QStringLiteral("SELECT COUNT(*) FROM MovCliente")).toLongLong();
        QVERIFY(documentos > 0 && documentos < 1200);
        QCOMPARE(passagem.valor(QStringLiteral("SELECT COUNT(*) FROM VqCl03 WHERE CONVERTIDO='S'")).toLongLong(),
                 documentos);
        destino.executa(QStringLiteral("DROP TRIGGER Termina"));
    }
    c = corre(trabalho.path(), argumentos);
    QVERIFY2(c.codigo == 0, qPrintable(c.erros));
    const QStringList depois = fotografia(trabalho.path());
    QVERIFY2(depois == esperado, qPrintable(teste::diferenca(esperado, depois)));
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
