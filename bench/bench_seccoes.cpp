// The bank, cash, settlement and supplier-order rows of step 3 on demo
// companies of growing size, each timed through the window's command as an
// operator runs it (every row of its staging tables read, converted and
// marked), in a process of its own so that its peak memory is its own. The
// client, supplier and other-creditor documents are converted first, untimed,
// so that the settlements find them.
//
//   bench_seccoes [linhas ...]          (default: 100000 1000000)
//   bench_seccoes --prepara DIR         (step 2, the master rows and the documents on a demo in DIR)
//   bench_seccoes --seccao DIR DESTINO  (one timed row, on a prepared DIR)
#include "demomovimentos.h"
#include "memoria.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

using namespace conv;
using namespace conv::bench;

namespace {

// A catalogue row, the staging rows it reads and the target tables it writes.
struct Seccao {
    const char* destino;
    QStringList tabelas;
    const char* condicao; // the rows of each table the row converts
    QStringList escritas;
};

const QList<Seccao> kSeccoes = {
    {"MovBanco", {"VqBc03", "VqBc04"}, "CONVERTIDO='N' AND Valo>0", {"MovBanco"}},
    {"MovCaixa", {"VqCx03"}, "CONVERTIDO='N' AND Codi<>'' AND Valo>0", {"MovCaixa"}},
    {"MovCliente_Atribui", {"VqCl04"}, "CONVERTIDO='N' AND Valo>0", {"Atribui"}},
    {"MovFornece_Atribui", {"VqFr04"}, "CONVERTIDO='N' AND Valo>0", {"Atribui"}},
    {"MovForneceOC_Atribui", {"VqOc04"}, "CONVERTIDO='N' AND Valo>0", {"Atribui"}},
    {"EncomendasFor", {"VqPr16"}, "CONVERTIDO='N' AND Num3='9026' AND QSat<Quan", {"ForMovEnc", "ForLinEnc"}},
};

// The timed part: one row of the catalogue. Prints the rows it had to read,
// those it converted, the target rows it wrote, the seconds, the peak memory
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
    const QString onde = QStringLiteral(" WHERE ") + QLatin1String(s->condicao);
    const qint64 lidas = conta(d.origem, s->tabelas, onde);
    const qint64 antes = conta(d.destino, s->escritas);

    QElapsedTimer t;
    t.start();
    converteLinhas(d.op, {destino});
    const double segundos = t.nsecsElapsed() / 1e9;

    const qint64 convertidas = lidas - conta(d.origem, s->tabelas, onde);
    const qint64 escritas = conta(d.destino, s->escritas) - antes;
    std::printf("%lld %lld %lld %.3f %.1f %lld\n", lidas, convertidas, escritas, segundos, picoMemoria(),
                d.op.linhasRelatorio);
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
        preparaComDocumentos(a.at(2));
        return 0;
    }
    for (const QString& n : tamanhos(a)) {
        QTemporaryDir dir;
        if (!criaDemoDeLinhas(dir.path(), n))
            return 1;
        QElapsedTimer t;
        t.start();
        preparaComDocumentos(dir.path());
        std::printf("\n%s linhas de produtos (passo 2, mestres e documentos em %.1f s)\n", qPrintable(n),
                    t.nsecsElapsed() / 1e9);
        std::printf("%-22s %10s %12s %10s %10s %12s %9s %10s\n", "linha", "lidas", "convertidas", "escritas",
                    "segundos", "lidas/s", "pico MB", "relatório");
        for (const Seccao& s : kSeccoes) {
            const auto r = medeAParte({QStringLiteral("--seccao"), dir.path(), QString::fromLatin1(s.destino)});
            if (!r)
                return 1;
            const double lidas = r->value(0).toDouble();
            const double segundos = r->value(3).toDouble();
            std::printf("%-22s %10.0f %12s %10s %10.2f %12.0f %9s %10s\n", s.destino, lidas, r->value(1).constData(),
                        r->value(2).constData(), segundos, segundos > 0 ? lidas / segundos : 0.0,
                        r->value(4).constData(), r->value(5).constData());
        }
    }
    return 0;
}
