// The six opening-balance rows of step 3 on demo companies of growing size,
// each timed through the window's command as an operator runs it (every
// legacy entity of the master file walked with its yearly rows, its opening
// document written), in a process of its own so that its peak memory is its
// own. The rows run in catalogue order; step 2 and the master rows come first,
// untimed.
//
//   bench_saldos [tamanho ...]          (default: 100000 1000000 clients and products)
//   bench_saldos --prepara DIR          (step 2 and the master rows on a demo in DIR)
//   bench_saldos --seccao DIR DESTINO   (one timed row, on a prepared DIR)
#include "demomovimentos.h"
#include "memoria.h"
#include "frame/ligacao.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

using namespace conv;
using namespace conv::bench;

namespace {

// A demo company of `tamanho` clients and as many products (with the fewest
// product lines) in `pasta`.
bool criaDemo(const QString& pasta, const QString& tamanho)
{
    QProcess demo;
    demo.start(QStringLiteral(DEMO_EXE), {QStringLiteral("--tudo"), pasta, QStringLiteral("--clientes"), tamanho,
                                          QStringLiteral("--produtos"), tamanho, QStringLiteral("--linhas"),
                                          QStringLiteral("1000")});
    return demo.waitForFinished(-1) && demo.exitCode() == 0;
}

// A catalogue row, the legacy master file it walks and its target table.
struct Seccao {
    const char* destino;
    const char* mestre;
    const char* anual;
    const char* escritas;
};

const QList<Seccao> kSeccoes = {
    {"VqCl02", "VqCl01", "VqCl02", "MovCliente"}, {"VqFr02", "VqFr01", "VqFr02", "MovFornece"},
    {"VqOc02", "VqOc01", "VqOc02", "MovFornece"}, {"VqPr02", "VqPr01", "VqPr02", "MovProduto"},
    {"VqCx02", "VqCx01", "VqCx02", "MovCaixa"},   {"VqBc02", "VqBc01", "VqBc02", "MovBanco"},
};

qint64 conta(Ligacao& lig, const char* tabela)
{
    return lig.valor(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabela))).toLongLong();
}

// The timed part: one row of the catalogue. Prints the master rows walked, the
// yearly rows beside them, the documents written, the seconds, the peak memory
// and the report lines.
int seccao(const QString& pasta, const QString& destino)
{
    const Seccao* s = nullptr;
    for (const Seccao& k : kSeccoes) {
        if (destino == QLatin1String(k.destino))
            s = &k;
    }
    if (!s)
        return 2;
    Silencioso op;
    configura(op, pasta);
    Ligacao origem;
    Ligacao destinoLig;
    origem.abre(op.servidorTexto, QStringLiteral("VQ_Demo"), QStringLiteral("sa"), QString());
    destinoLig.abre(op.servidorTexto, QStringLiteral("Demo"), QStringLiteral("sa"), QString());
    const qint64 mestre = conta(origem, s->mestre);
    const qint64 anual = conta(origem, s->anual);
    const qint64 antes = conta(destinoLig, s->escritas);

    op.usaCatalogo();
    for (auto& l : op.catalogo)
        l.marcada = l.destino == destino;
    op.respostas = {Janela::Resposta::Sim};
    QElapsedTimer t;
    t.start();
    cmdConverteTabela_Click(op, conversoresPasso3());
    const double segundos = t.nsecsElapsed() / 1e9;

    std::printf("%lld %lld %lld %.3f %.1f %lld\n", mestre, anual, conta(destinoLig, s->escritas) - antes, segundos,
                picoMemoria(), op.linhasRelatorio);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList a = app.arguments();
    if (a.size() == 4 && a.at(1) == QStringLiteral("--seccao"))
        return seccao(a.at(2), a.at(3));
    if (a.size() == 3 && a.at(1) == QStringLiteral("--prepara")) {
        prepara(a.at(2));
        return 0;
    }
    a.removeFirst();
    if (a.isEmpty())
        a = QStringList{"100000", "1000000"};

    for (const QString& n : a) {
        QTemporaryDir dir;
        if (!criaDemo(dir.path(), n)) {
            std::fprintf(stderr, "conversor-demo falhou\n");
            return 1;
        }
        QElapsedTimer t;
        t.start();
        prepara(dir.path());
        std::printf("\n%s clientes e produtos (passo 2 e mestres em %.1f s)\n", qPrintable(n), t.nsecsElapsed() / 1e9);
        std::printf("%-8s %10s %10s %10s %10s %12s %9s %10s\n", "linha", "mestre", "anuais", "escritas", "segundos",
                    "mestre/s", "pico MB", "relatório");
        for (const Seccao& s : kSeccoes) {
            QProcess filho;
            filho.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--seccao"), dir.path(), QString::fromLatin1(s.destino)});
            if (!filho.waitForFinished(-1) || filho.exitCode() != 0) {
                std::fprintf(stderr, "%s\n", filho.readAllStandardError().constData());
                return 1;
            }
            const QList<QByteArray> r = filho.readAllStandardOutput().trimmed().split(' ');
            const double mestre = r.value(0).toDouble();
            const double segundos = r.value(3).toDouble();
            std::printf("%-8s %10.0f %10s %10s %10.2f %12.0f %9s %10s\n", s.destino, mestre, r.value(1).constData(),
                        r.value(2).constData(), segundos, segundos > 0 ? mestre / segundos : 0.0,
                        r.value(4).constData(), r.value(5).constData());
        }
    }
    return 0;
}
