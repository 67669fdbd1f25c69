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
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

using namespace conv;
using namespace conv::bench;

namespace {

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
    Demo d(pasta);
    const qint64 mestre = conta(d.origem, {s->mestre});
    const qint64 anual = conta(d.origem, {s->anual});
    const qint64 antes = conta(d.destino, {s->escritas});

    QElapsedTimer t;
    t.start();
    converteLinhas(d.op, {destino});
    const double segundos = t.nsecsElapsed() / 1e9;

    std::printf("%lld %lld %lld %.3f %.1f %lld\n", mestre, anual, conta(d.destino, {s->escritas}) - antes, segundos,
                picoMemoria(), d.op.linhasRelatorio);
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
    for (const QString& n : tamanhos(a)) {
        // As many clients as products, with the fewest product lines.
        QTemporaryDir dir;
        if (!criaDemo(dir.path(), n, n, QStringLiteral("1000")))
            return 1;
        QElapsedTimer t;
        t.start();
        prepara(dir.path());
        std::printf("\n%s clientes e produtos (passo 2 e mestres em %.1f s)\n", qPrintable(n), t.nsecsElapsed() / 1e9);
        std::printf("%-8s %10s %10s %10s %10s %12s %9s %10s\n", "linha", "mestre", "anuais", "escritas", "segundos",
                    "mestre/s", "pico MB", "relatório");
        for (const Seccao& s : kSeccoes) {
            const auto r = medeAParte({QStringLiteral("--seccao"), dir.path(), QString::fromLatin1(s.destino)});
            if (!r)
                return 1;
            const double mestre = r->value(0).toDouble();
            const double segundos = r->value(3).toDouble();
            std::printf("%-8s %10.0f %10s %10s %10.2f %12.0f %9s %10s\n", s.destino, mestre, r->value(1).constData(),
                        r->value(2).constData(), segundos, segundos > 0 ? mestre / segundos : 0.0,
                        r->value(4).constData(), r->value(5).constData());
        }
    }
    return 0;
}
