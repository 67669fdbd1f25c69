// Sequences of presses of step 3 drawn from a seeded random generator, on a
// small demo company holding the shapes real files hold (conversor-demo
// --formas): each press a random set of the rows that write documents, with
// the delete box or without, answering its questions one way or the other,
// now and then after step 2 run again, now and then stopped at a commit and
// then pressed again as it was. After every press no legacy document, line or
// settlement is in the target twice. At the end, every row pressed without
// the box (answering so that the conversion goes on), the closing advice
// followed, and every row again: the target is one conversion's of the whole
// company, series numbers aside and the settlements naming the documents they
// settle.
//
// CONVERSOR_SEMENTES ("1-200" or "3,17,40") runs those seeds in place of the
// fixed ones; tools/sequencias.sh runs any number of them and prints the first
// sequence that fails.
#include "demo.h"
#include "passo3.h"
#include "support_corrida.h"
#include "frame/catalogo.h"
#include <QTemporaryDir>
#include <QtTest>
#include <random>

using namespace conv;

class TstSequencias : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void sequencias_data();
    void sequencias();

private:
    QTemporaryDir m_dir;
    QString m_base;           // the company after step 2, its masters converted
    QStringList m_comparavel; // the company converted whole, as fotografiaComparavel gives it
    QStringList m_documentos; // its documents, as documentosDoDestino gives them
};

namespace {

using teste::caixas;
using teste::Corrida;

const QString& kFim = teste::kFimConversao;

// One press of a sequence.
struct Pressao {
    bool passo2Antes = false; // step 2 run again before it
    QStringList linhas;
    bool eliminar = false;
    QString respostas; // "--nao", "--continua", or empty: "Sim" to every question
    int paragem = 0;   // the commit on the target after which the process ends; 0: none

    QStringList argumentos() const
    {
        QStringList a{QStringLiteral("linhas")};
        if (eliminar)
            a << QStringLiteral("--eliminar");
        if (!respostas.isEmpty())
            a << respostas;
        return a + linhas;
    }
    QString texto() const
    {
        QString t = passo2Antes ? QStringLiteral("passo2; ") : QString();
        t += argumentos().mid(1).join(u' ');
        if (paragem)
            t += QStringLiteral(" (parada após o commit %1, e de novo)").arg(paragem);
        return t;
    }
};

// The presses seed `semente` draws.
QList<Pressao> sorteia(int semente)
{
    std::mt19937 g(semente);
    const auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(g) < p; };
    const auto entre = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(g); };
    QStringList linhas;
    for (const DocumentosDaLinha& d : documentosDasLinhas())
        linhas << d.destino;
    QList<Pressao> r;
    const int n = entre(3, 6);
    for (int i = 0; i < n; ++i) {
        Pressao p;
        p.passo2Antes = i > 0 && chance(0.2);
        const double quantas = std::array<double, 3>{0.1, 0.3, 0.7}[size_t(entre(0, 2))];
        for (const QString& l : linhas) {
            if (chance(quantas))
                p.linhas << l;
        }
        if (p.linhas.isEmpty())
            p.linhas << linhas.at(entre(0, int(linhas.size()) - 1));
        p.eliminar = chance(0.5);
        const int resposta = entre(0, 3);
        p.respostas = resposta == 0 ? QStringLiteral("--nao") : resposta == 1 ? QStringLiteral("--continua") : QString();
        if (chance(0.25))
            p.paragem = entre(1, 12);
        r << p;
    }
    return r;
}

QList<int> sementes()
{
    const QString v = qEnvironmentVariable("CONVERSOR_SEMENTES");
    QList<int> r;
    if (v.isEmpty()) {
        for (int s = 1; s <= 8; ++s)
            r << s;
        return r;
    }
    for (const QString& parte : v.split(u',', Qt::SkipEmptyParts)) {
        const QStringList ab = parte.split(u'-');
        const int a = ab.value(0).toInt(), b = ab.size() > 1 ? ab.value(1).toInt() : a;
        for (int s = a; s <= b; ++s)
            r << s;
    }
    return r;
}

Corrida corre(const QString& pasta, const QStringList& argumentos, int paragem = 0)
{
    return teste::corre(pasta, argumentos, paragem ? QStringLiteral("Demo:%1").arg(paragem) : QString(), 10);
}

} // namespace

void TstSequencias::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_base = m_dir.filePath(QStringLiteral("base"));
    const QString erro =
        teste::criaDemo(QStringLiteral(DEMO_EXE), m_base, 12, 30, 300, -1, {QStringLiteral("--formas")});
    QVERIFY2(erro.isEmpty(), qPrintable(erro));
    Corrida c = corre(m_base, {QStringLiteral("passo2")});
    QVERIFY2(c.codigo == 0, qPrintable(c.erros));
    c = corre(m_base, {QStringLiteral("linhas"), QStringLiteral("--mestres")});
    QVERIFY2(c.codigo == 0, qPrintable(c.erros.right(800)));
    const QString limpa = m_dir.filePath(QStringLiteral("limpa"));
    QVERIFY(teste::copiaPasta(m_base, limpa));
    c = corre(limpa, {QStringLiteral("linhas"), QStringLiteral("--todas")});
    QVERIFY2(c.codigo == 0, qPrintable(c.erros.right(800)));
    m_comparavel = teste::comparavelDoDestino(limpa);
    m_documentos = teste::documentosDoDestinoDe(limpa);
}

void TstSequencias::sequencias_data()
{
    QTest::addColumn<int>("semente");
    for (const int s : sementes())
        QTest::newRow(qPrintable(QStringLiteral("semente %1").arg(s))) << s;
}

void TstSequencias::sequencias()
{
    QFETCH(int, semente);
    const QList<Pressao> pressoes = sorteia(semente);
    QStringList feito;
    const auto relato = [&](const QString& o) {
        return QStringLiteral("semente %1:\n  %2\n%3").arg(semente).arg(feito.join(QStringLiteral("\n  ")), o);
    };
    QTemporaryDir t;
    QVERIFY(teste::copiaPasta(m_base, t.path()));
    const QString p = t.path();
    for (const Pressao& x : pressoes) {
        feito << x.texto();
        if (x.passo2Antes) {
            const Corrida c = corre(p, {QStringLiteral("passo2")});
            QVERIFY2(c.codigo == 0, qPrintable(relato(c.erros.right(400))));
        }
        Corrida c = corre(p, x.argumentos(), x.paragem);
        if (c.codigo == 70) {
            const QStringList mais = teste::aMais(m_documentos, teste::documentosDoDestinoDe(p));
            QVERIFY2(mais.isEmpty(), qPrintable(relato(QStringLiteral("duplicado na paragem: ") + mais.value(0))));
            c = corre(p, x.argumentos());
        }
        QVERIFY2(c.codigo == 0, qPrintable(relato(c.erros.right(600))));
        const QStringList mais = teste::aMais(m_documentos, teste::documentosDoDestinoDe(p));
        QVERIFY2(mais.isEmpty(), qPrintable(relato(QStringLiteral("duplicado: ") + mais.value(0))));
    }

    // Every row, going on whatever is asked; the closing advice followed; and
    // every row again, which then asks nothing.
    const QStringList todas{QStringLiteral("linhas"), QStringLiteral("--continua"), QStringLiteral("--todas")};
    feito << QStringLiteral("--continua --todas");
    Corrida c = corre(p, todas);
    QVERIFY2(c.codigo == 0, qPrintable(relato(c.erros.right(600))));
    const QStringList aConverter = teste::conselho(caixas(c).value(caixas(c).size() - 1));
    if (!aConverter.isEmpty()) {
        feito << QStringLiteral("--eliminar ") + aConverter.join(u' ');
        c = corre(p, QStringList{QStringLiteral("linhas"), QStringLiteral("--eliminar")} + aConverter);
        QVERIFY2(c.codigo == 0, qPrintable(relato(c.erros.right(600))));
        QVERIFY2(caixas(c).size() == 2, qPrintable(relato(caixas(c).join(QStringLiteral("\n---\n")))));
        feito << QStringLiteral("--todas");
        c = corre(p, todas);
        QVERIFY2(c.codigo == 0, qPrintable(relato(c.erros.right(600))));
    }
    const QStringList b = caixas(c);
    QVERIFY2(b.size() == 2 && b.last() == kFim, qPrintable(relato(b.join(QStringLiteral("\n---\n")))));
    const QStringList depois = teste::comparavelDoDestino(p);
    QVERIFY2(depois == m_comparavel, qPrintable(relato(teste::diferenca(m_comparavel, depois))));
}

QTEST_GUILESS_MAIN(TstSequencias)
#include "tst_sequencias.moc"
