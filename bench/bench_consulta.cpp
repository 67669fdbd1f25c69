// Rows written through the statement layer on the embedded engine: a prepared
// INSERT of a 115-column row (texts, amounts, integers and dates, as a
// product-movement row holds) executed once per row with its values bound,
// committed in batches of a thousand; then a prepared probe by key per row.
//
//   bench_consulta [linhas ...]     (default: 100000)
#include "frame/ligacao.h"
#include "frame/quantia.h"
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

using namespace conv;

namespace {

// The four counts add up to the 115 bound columns. The insert loops in main use them too, so names
// and values stay in step.
constexpr int kTextos = 40;
constexpr int kQuantias = 50;
constexpr int kInteiros = 15;
constexpr int kDatas = 10;

// The first letter of a name tells main which column type to declare, and the order here is the
// order in which main binds the values.
QStringList colunas()
{
    QStringList c;
    for (int i = 0; i < kTextos; ++i)
        c << QStringLiteral("T%1").arg(i);
    for (int i = 0; i < kQuantias; ++i)
        c << QStringLiteral("Q%1").arg(i);
    for (int i = 0; i < kInteiros; ++i)
        c << QStringLiteral("I%1").arg(i);
    for (int i = 0; i < kDatas; ++i)
        c << QStringLiteral("D%1").arg(i);
    return c;
}

} // namespace

// For each size, builds a new database, times the inserts and then the probes, and checks every
// probe against the row number it should find. A size that is not a number reads as 0.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QList<qint64> tamanhos;
    for (int i = 1; i < argc; ++i)
        tamanhos << QByteArray(argv[i]).toLongLong();
    if (tamanhos.isEmpty())
        tamanhos = {100000};

    std::printf("%-10s %8s %16s %16s\n", "linhas", "colunas", "insercao (l/s)", "sonda (l/s)");
    for (qint64 linhas : tamanhos) {
        // A new folder per size starts the identity at 1 again, which the probe's check relies on.
        QTemporaryDir dir;
        const QString servidor = QStringLiteral("sqlite:") + dir.path();
        {
            // The database has to be created through MASTER before the second connection can open
            // it.
            Ligacao master;
            master.abre(servidor, QStringLiteral("MASTER"), QStringLiteral("sa"), QString());
            master.criaBaseDados(QStringLiteral("Bench"));
        }
        Ligacao lig;
        lig.abre(servidor, QStringLiteral("Bench"), QStringLiteral("sa"), QString());
        const Dialecto& d = lig.dialecto();
        const QStringList cols = colunas();
        // The identity is declared in the table but left out of cols, so the INSERT does not bind
        // it and the engine numbers the rows.
        QStringList defs{d.colunaIdentidade(QStringLiteral("NumRegisto"), QStringLiteral("PK_Mov"))};
        for (const QString& c : cols) {
            QString tipo = d.tipoTexto(20);
            if (c.startsWith(u'Q'))
                tipo = d.tipoQuantia();
            else if (c.startsWith(u'I'))
                tipo = d.tipoInteiro();
            else if (c.startsWith(u'D'))
                tipo = d.tipoDataHora();
            defs << d.cita(c) + u' ' + tipo + QStringLiteral(" NULL");
        }
        lig.executa(QStringLiteral("CREATE TABLE Mov (%1)").arg(defs.join(QStringLiteral(", "))));
        // Lets the probe find its key without scanning the table; keeping it up to date is part of
        // the insert time.
        lig.executa(QStringLiteral("CREATE INDEX Mov_T0 ON Mov (T0)"));

        const QDate dia(2024, 3, 1);
        QElapsedTimer t;
        t.start();
        {
            // Prepared once for all rows. The batch below is declared later and so ends first, and
            // both end before the insert time is read.
            Consulta insere(lig, d.insere(QStringLiteral("Mov"), cols), false);
            Lote lote(lig);
            QVariantList v;
            v.reserve(cols.size());
            for (qint64 r = 0; r < linhas; ++r) {
                v.clear();
                // T0 is the probe key and differs on every row, "P7" for r = 7; the other texts
                // repeat from row to row.
                for (int i = 0; i < kTextos; ++i)
                    v << (i == 0 ? QStringLiteral("P%1").arg(r) : QStringLiteral("Texto %1").arg(i));
                // Amounts vary by row and by column: r = 2 and i = 3 give 14 + 37035 = 37049
                // units.
                for (int i = 0; i < kQuantias; ++i)
                    v << Quantia::deUnidades(r * 7 + i * 12345).variant();
                for (int i = 0; i < kInteiros; ++i)
                    v << int(r % 1000 + i);
                for (int i = 0; i < kDatas; ++i)
                    v << dia.addDays(i);
                insere.executa(v);
                lote.linha();
            }
        }
        const double insercao = t.nsecsElapsed() / 1e9;

        t.restart();
        {
            Consulta sonda(lig, QStringLiteral("SELECT NumRegisto, Q0 FROM Mov WHERE T0=?"));
            for (qint64 r = 0; r < linhas; ++r) {
                sonda.executa({QStringLiteral("P%1").arg(r)});
                // Rows went in by ascending r into an empty table, so key "P0" must have
                // NumRegisto 1. A missing or misnumbered row stops the run with 1.
                if (!sonda.proxima() || sonda.valor(0).toLongLong() != r + 1) {
                    std::fprintf(stderr, "linha %lld em falta\n", static_cast<long long>(r));
                    return 1;
                }
                // Ends this result before the same prepared query runs with the next key.
                sonda.termina();
            }
        }
        const double sonda = t.nsecsElapsed() / 1e9;
        // One is added for the identity, so the column count shown is 116.
        std::printf("%-10lld %8lld %16.0f %16.0f\n", static_cast<long long>(linhas),
                    static_cast<long long>(cols.size() + 1), double(linhas) / insercao, double(linhas) / sonda);
    }
    return 0;
}
