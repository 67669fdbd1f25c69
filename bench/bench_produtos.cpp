// The product-line rows of the movement catalogue on demo companies of
// growing size: direct product movements, work orders, delivery notes and the
// leftover lines, each timed through the window's command as an operator runs
// it, in catalogue order, in a process of its own so that its peak memory is
// its own. The client, supplier and other-creditor documents are converted
// first, untimed, so that each row finds what the catalogue leaves it; the
// leftover lines are timed once more on a company whose documents were not
// converted, where every one of their lines is left to that row.
//
//   bench_produtos [linhas ...]             (default: 100000 1000000)
//   bench_produtos --prepara DIR            (step 2, the master rows and the documents on a demo in DIR)
//   bench_produtos --seccao DIR DESTINO [1] (one timed row on a prepared DIR; 1: the delete box ticked)
#include "demomovimentos.h"
#include "memoria.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

using namespace conv;
using namespace conv::bench;

namespace {

const QStringList kSeccoes{"MovProduto", "MovProduto_Obras", "MovProduto_Guias", "MovProduto_Inconsistencia"};

// The timed part: one row of the catalogue. Prints the staging rows it
// marked converted (lines, notes and work orders), the target rows it wrote,
// the seconds, the peak memory and the report lines.
int seccao(const QString& pasta, const QString& destino, int eliminar)
{
    Demo d(pasta);
    const QStringList staging{"VqPr03", "VqPr10", "VqPr11"};
    const QStringList alvo{"MovProduto", "HistoricoGuias", "MovCliente", "Obras", "MovObra"};
    const QString convertidas = QStringLiteral(" WHERE CONVERTIDO='S'");
    const qint64 antes = conta(d.origem, staging, convertidas);
    const qint64 escritasAntes = conta(d.destino, alvo);

    QElapsedTimer t;
    t.start();
    converteLinhas(d.op, {destino}, eliminar);
    const double segundos = t.nsecsElapsed() / 1e9;

    std::printf("%lld %lld %.3f %.1f %lld\n", conta(d.origem, staging, convertidas) - antes,
                conta(d.destino, alvo) - escritasAntes, segundos, picoMemoria(), d.op.linhasRelatorio);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList a = app.arguments();
    if ((a.size() == 4 || a.size() == 5) && a.at(1) == QStringLiteral("--seccao"))
        return seccao(a.at(2), a.at(3), a.value(4).toInt());
    if (a.size() == 3 && a.at(1) == QStringLiteral("--prepara")) {
        preparaComDocumentos(a.at(2));
        return 0;
    }

    std::printf("%10s %-34s %10s %10s %10s %12s %10s %10s\n", "VqPr03", "linha do catálogo", "marcadas",
                "escritas", "segundos", "marcadas/s", "pico MB", "relatório");
    // One timed row in a process of its own; false when it failed.
    auto mede = [](const QString& n, const QString& pasta, const QString& chave, const QString& rotulo) {
        const auto r = medeAParte({QStringLiteral("--seccao"), pasta, chave});
        if (!r)
            return false;
        const double marcadas = r->value(0).toDouble();
        const double segundos = r->value(2).toDouble();
        std::printf("%10s %-34s %10.0f %10s %10.2f %12.0f %10s %10s\n", qPrintable(n), qPrintable(rotulo), marcadas,
                    r->value(1).constData(), segundos, segundos > 0 ? marcadas / segundos : 0.0,
                    r->value(3).constData(), r->value(4).constData());
        std::fflush(stdout);
        return true;
    };
    for (const QString& n : tamanhos(a)) {
        QTemporaryDir dir;
        QTemporaryDir semDocumentos;
        if (!criaDemoDeLinhas(dir.path(), n) || !criaDemoDeLinhas(semDocumentos.path(), n))
            return 1;
        preparaComDocumentos(dir.path());
        prepara(semDocumentos.path());
        for (const QString& chave : kSeccoes) {
            if (!mede(n, dir.path(), chave, chave))
                return 1;
        }
        if (!mede(n, semDocumentos.path(), kSeccoes.last(), kSeccoes.last() + QStringLiteral(" (só)")))
            return 1;
    }
    return 0;
}
