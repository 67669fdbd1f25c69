// Walks through a table by key blocks, and the long walks of "Passo 5" that
// use them: no read stays open while they commit what they write.
#include "basedados.h"
#include "linhasproduto.h"
#include "operador.h"
#include "postconversion/passo5.h"
#include "postconversion/percurso.h"
#include <QtTest>

using namespace conv;
using conv::teste::Operador;
using conv::teste::ServidorTeste;

namespace {

// A target "Destino" open on `lig`, and an operator on it.
struct Empresa {
    ServidorTeste servidor;
    Ligacao lig;
    Operador op;

    Empresa()
    {
        lig.abre(servidor.servidor(), servidor.baseDestino(), QStringLiteral("sa"), QString());
        op.usaServidor(servidor.servidor(), servidor.baseDestino());
    }

    // Lines of products whose dates run against the order they are written
    // in, every third a delivery note.
    void linhas(int n)
    {
        for (int i = 0; i < n; ++i)
            lig.executa(QStringLiteral("INSERT INTO MovProduto (Codigo,Data,Tipo,QuantNormal) VALUES (?,?,?,?)"),
                        {QStringLiteral("P%1").arg(i % 4), QStringLiteral("2024-01-%1").arg(20 - i % 7, 2, 10, QChar(u'0')),
                         i % 3 == 0 ? QStringLiteral("GR+") : QStringLiteral("FC1"), i});
    }

    // What the walk must give: the rows of one query in its order.
    QStringList esperado(const QString& condicao)
    {
        QStringList l;
        Consulta& c = lig.prepara(QStringLiteral("SELECT NumRegisto,Codigo,Data,QuantNormal FROM MovProduto")
                                  + (condicao.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condicao)
                                  + QStringLiteral(" ORDER BY Data,NumRegisto"));
        c.executa();
        while (c.proxima())
            l << QStringLiteral("%1 %2 %3 %4").arg(c.valor(0).toString(), c.valor(1).toString(), c.valor(2).toString(),
                                                   c.valor(3).toString());
        c.termina();
        return l;
    }
};

QString texto(const Percurso& p)
{
    return QStringLiteral("%1 %2 %3 %4").arg(p.valor(0).toString(), p.valor(1).toString(), p.valor(2).toString(),
                                             p.valor(3).toString());
}

} // namespace

class TstPercurso : public QObject {
    Q_OBJECT
private slots:
    void ordem_data();
    void ordem();
    void linhaApagadaPassada();
    void semLeituraAbertaNosLotes_data();
    void semLeituraAbertaNosLotes();
};

void TstPercurso::ordem_data()
{
    QTest::addColumn<int>("porBloco");
    QTest::addColumn<QString>("condicao");
    QTest::newRow("um a um") << 1 << QString();
    QTest::newRow("blocos de 3") << 3 << QString();
    QTest::newRow("blocos de 3, escolhidas") << 3 << QStringLiteral("Tipo='GR+'");
    QTest::newRow("bloco exacto") << 20 << QString();
    QTest::newRow("um bloco maior") << 500 << QString();
    QTest::newRow("nenhuma escolhida") << 3 << QStringLiteral("Tipo='XX'");
}

// Every row the condition chooses, once, in the order asked, whatever the
// size of the blocks and wherever their edges fall.
void TstPercurso::ordem()
{
    QFETCH(int, porBloco);
    QFETCH(QString, condicao);
    Empresa e;
    e.linhas(20);
    Percurso p(e.lig, QStringLiteral("MovProduto"), QStringLiteral("NumRegisto,Codigo,Data,QuantNormal"), condicao,
               QStringLiteral("Data,NumRegisto"), porBloco);
    QStringList lidas;
    while (p.proxima())
        lidas << texto(p);
    const QStringList esperado = e.esperado(condicao);
    QCOMPARE(lidas, esperado);
    QCOMPARE(p.total(), qint64(esperado.size()));
    QVERIFY(!p.proxima());
}

// A row removed once the walk began is not met; the others are.
void TstPercurso::linhaApagadaPassada()
{
    Empresa e;
    e.linhas(10);
    const QStringList todas = e.esperado(QString());
    Percurso p(e.lig, QStringLiteral("MovProduto"), QStringLiteral("NumRegisto,Codigo,Data,QuantNormal"), QString(),
               QStringLiteral("Data,NumRegisto"), 3);
    QVERIFY(p.proxima());
    QStringList lidas{texto(p)};
    // One in this block, already read, and one in a block still to come.
    const QString sai = todas.at(5).section(u' ', 0, 0);
    e.lig.executa(QStringLiteral("DELETE FROM MovProduto WHERE NumRegisto IN (?,?)"),
                  {todas.at(1).section(u' ', 0, 0).toLongLong(), sai.toLongLong()});
    while (p.proxima())
        lidas << texto(p);
    QStringList esperado = todas;
    esperado.removeAt(5);
    QCOMPARE(lidas, esperado);
}

void TstPercurso::semLeituraAbertaNosLotes_data()
{
    QTest::addColumn<int>("botao"); // 2, 3 or 4: "2ª Execução"...
    QTest::addColumn<int>("formula");
    QTest::addColumn<int>("linhas");
    QTest::newRow("2ª Execução, fórmula 1") << 2 << 1 << 3000;
    QTest::newRow("2ª Execução, fórmula 2") << 2 << 2 << 3000;
    QTest::newRow("3ª Execução") << 3 << 1 << 3000;
    // A delivery note is one line in ten.
    QTest::newRow("4ª Execução") << 4 << 1 << 25000;
}

// While a walk goes on, every line it has committed can be checkpointed: no
// read of the walk keeps an older snapshot open. One that did would keep the
// write-ahead log from starting over, and the log would grow with the table.
void TstPercurso::semLeituraAbertaNosLotes()
{
    QFETCH(int, botao);
    QFETCH(int, formula);
    QFETCH(int, linhas);
    Empresa e;
    teste::escreveLinhasProduto(e.lig, linhas, 50, true);
    e.lig.executa(QStringLiteral("UPDATE ParamGeral SET FormulaPrecoMedioCusto=?"), {formula});
    e.lig.executaDirecto(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));

    // Asked now and then while the run yields; a passive checkpoint waits for
    // no one and leaves behind only what some snapshot still needs.
    int vezes = 0;
    qint64 atrasadas = 0, escritas = 0;
    e.op.aoCeder = [&] {
        if (++vezes % 50 != 0)
            return;
        Consulta& c = e.lig.prepara(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
        c.executa();
        QVERIFY(c.proxima());
        const qint64 log = c.valor(1).toLongLong(), feitas = c.valor(2).toLongLong();
        c.termina();
        escritas = std::max(escritas, log);
        atrasadas = std::max(atrasadas, log - feitas);
    };
    void (*const botoes[])(Janela&) = {cmdCalcularPMC_Click, cmdCalculaPrecos_Click, cmdAcertaGuiasRemessa_Click};
    botoes[botao - 2](e.op);
    for (const Operador::Caixa& c : e.op.caixas)
        QVERIFY2(c.icone == Janela::Icone::Informacao, qPrintable(c.texto));
    QVERIFY(escritas > 0); // the run did commit while it walked
    QCOMPARE(atrasadas, qint64(0));
}

QTEST_MAIN(TstPercurso)
#include "tst_percurso.moc"
