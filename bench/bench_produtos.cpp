// The product-line rows of the movement catalogue on demo companies of
// growing size: direct product movements, work orders, delivery notes and the
// leftover lines, each run through the movement converter as the window runs
// it, in catalogue order. Each section runs in a process of its own, so that
// its peak memory is its own.
//
//   bench_produtos [linhas ...]         (default: 100000 1000000)
//   bench_produtos --prepara DIR        (step 2 and the master rows on a demo in DIR)
//   bench_produtos --seccao DIR CHAVE [1]  (one section, timed, on a prepared DIR;
//                                          1: with the delete box ticked)
#include "memoria.h"
#include "demomovimentos.h"
#include "app/ligacoes.h"
#include "masters/definicoes.h"
#include "masters/passo3.h"
#include "masters/seccao.h"
#include "movements/conversor.h"
#include "staging/ficheirosdbf.h"
#include "staging/passo2.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

using namespace conv;
using conv::bench::Silencioso;
using conv::bench::configura;
using conv::bench::prepara;

namespace {

const QStringList kSeccoes{"MovProduto", "MovProduto_Obras", "MovProduto_Guias", "MovProduto_Inconsistencia"};

qint64 conta(Ligacao& lig, const QString& sql)
{
    return lig.valor(sql).toLongLong();
}

// The timed part: one section, as the dispatcher calls it. Prints the staging
// lines it converted, the target rows it wrote, the seconds, the peak memory
// and the report lines.
int seccao(const QString& pasta, const QString& chave, int eliminar)
{
    Silencioso op;
    configura(op, pasta);
    definicoesExecucao() = DefinicoesExecucao{10, 10, 15, 2};
    Ligacao origem;
    Ligacao destino;
    abreLigacoesConversao(op, origem, destino, 300);
    const QString marcadas = QStringLiteral("SELECT (SELECT COUNT(*) FROM VqPr03 WHERE CONVERTIDO='S')"
                                            "+(SELECT COUNT(*) FROM VqPr10 WHERE CONVERTIDO='S')"
                                            "+(SELECT COUNT(*) FROM VqPr11 WHERE CONVERTIDO='S')");
    const QString escritas = QStringLiteral("SELECT (SELECT COUNT(*) FROM MovProduto)+(SELECT COUNT(*) FROM HistoricoGuias)"
                                            "+(SELECT COUNT(*) FROM MovCliente)+(SELECT COUNT(*) FROM Obras)"
                                            "+(SELECT COUNT(*) FROM MovObra)");
    const qint64 antes = conta(origem, marcadas);
    const qint64 linhasAntes = conta(destino, escritas);

    QElapsedTimer t;
    t.start();
    QString destinoNome = chave;
    ConverteTabelaMovimentos(op, destinoNome, eliminar);
    const double s = t.nsecsElapsed() / 1e9;
    std::printf("%lld %lld %.3f %.1f %lld\n", conta(origem, marcadas) - antes, conta(destino, escritas) - linhasAntes,
                s, picoMemoria(), op.linhasRelatorio);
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
        prepara(a.at(2));
        return 0;
    }
    a.removeFirst();
    if (a.isEmpty())
        a = QStringList{"100000", "1000000"};

    std::printf("%10s %-26s %10s %10s %10s %12s %10s %10s\n", "VqPr03", "secção", "marcadas", "escritas", "segundos",
                "marcadas/s", "pico MB", "relatório");
    for (const QString& n : a) {
        QTemporaryDir dir;
        QProcess demo;
        demo.start(QStringLiteral(DEMO_EXE), {QStringLiteral("--tudo"), dir.path(), QStringLiteral("--clientes"),
                                              QStringLiteral("2000"), QStringLiteral("--produtos"),
                                              QStringLiteral("10000"), QStringLiteral("--linhas"), n});
        if (!demo.waitForFinished(-1) || demo.exitCode() != 0) {
            std::fprintf(stderr, "conversor-demo falhou\n");
            return 1;
        }
        prepara(dir.path());
        for (const QString& chave : kSeccoes) {
            QProcess filho;
            filho.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--seccao"), dir.path(), chave});
            if (!filho.waitForFinished(-1) || filho.exitCode() != 0) {
                std::fprintf(stderr, "%s\n", filho.readAllStandardError().constData());
                return 1;
            }
            const QList<QByteArray> r = filho.readAllStandardOutput().trimmed().split(' ');
            const double marcadas = r.value(0).toDouble();
            const double segundos = r.value(2).toDouble();
            std::printf("%10s %-26s %10.0f %10s %10.2f %12.0f %10s %10s\n", qPrintable(n), qPrintable(chave), marcadas,
                        r.value(1).constData(), segundos, segundos > 0 ? marcadas / segundos : 0.0,
                        r.value(3).constData(), r.value(4).constData());
            std::fflush(stdout);
        }
    }
    return 0;
}
