// The client, supplier and other-creditor document rows of step 3 on demo
// companies of growing size: each row converts its pending documents with
// their product lines through the movement converter, as the window runs it.
// Each row of each size is timed in a process of its own, so that its peak
// memory is its own.
//
//   bench_documentos [linhas ...]         (default: 100000 1000000)
//   bench_documentos --prepara DIR        (step 2 and the master rows on a demo in DIR)
//   bench_documentos --corre DIR DESTINO  (the timed row alone, on a prepared DIR)
#include "demomovimentos.h"
#include "memoria.h"
#include "masters/definicoes.h"
#include "movements/conversor.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

using namespace conv;

namespace {

struct Linha {
    const char* destino;
    const char* tabela; // its staging documents
};
const Linha kLinhas[] = {{"MovCliente", "VqCl03"}, {"MovFornece", "VqFr03"}, {"MovFornece_OC", "VqOc03"}};

qint64 convertidos(Ligacao& origem, const QString& tabela)
{
    return bench::conta(origem, {tabela}, QStringLiteral(" WHERE CONVERTIDO='S'"));
}

// The timed part: one row of the catalogue, its documents and their lines.
int corre(const QString& pasta, const QString& destino)
{
    bench::Silencioso op;
    teste::usaDemo(op, pasta);
    definicoesExecucao() = DefinicoesExecucao{10, 10, 15, 2};
    QString tabela;
    for (const Linha& l : kLinhas) {
        if (destino == QLatin1String(l.destino))
            tabela = QLatin1String(l.tabela);
    }
    Ligacao origem;
    origem.abre(op.servidorTexto, QStringLiteral("VQ_Demo"), op.loginTexto, op.passwordTexto);
    const qint64 documentos = convertidos(origem, tabela);
    const qint64 linhas = convertidos(origem, QStringLiteral("VqPr03"));

    QElapsedTimer t;
    t.start();
    QString chave = destino;
    int eliminar = 0;
    ConverteTabelaMovimentos(op, chave, eliminar);
    const double s = t.nsecsElapsed() / 1e9;
    std::printf("%lld %lld %.3f %.1f %lld\n", convertidos(origem, tabela) - documentos,
                convertidos(origem, QStringLiteral("VqPr03")) - linhas, s, picoMemoria(), op.linhasRelatorio);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList a = app.arguments();
    if (a.size() == 4 && a.at(1) == QStringLiteral("--corre"))
        return corre(a.at(2), a.at(3));
    if (a.size() == 3 && a.at(1) == QStringLiteral("--prepara")) {
        bench::prepara(a.at(2));
        return 0;
    }
    std::printf("%10s %-14s %10s %10s %9s %10s %10s %9s %9s\n", "linhas", "linha", "docs", "linhas", "segundos",
                "docs/s", "linhas/s", "pico MB", "relatório");
    for (const QString& n : bench::tamanhos(a)) {
        QTemporaryDir dir;
        if (!bench::criaDemoDeLinhas(dir.path(), n))
            return 1;
        bench::prepara(dir.path());
        // The rows in the catalogue's order, each on what the one before left.
        for (const Linha& l : kLinhas) {
            const auto r = bench::medeAParte({QStringLiteral("--corre"), dir.path(), QLatin1String(l.destino)});
            if (!r)
                return 1;
            const double docs = r->value(0).toDouble();
            const double linhas = r->value(1).toDouble();
            const double segundos = r->value(2).toDouble();
            std::printf("%10s %-14s %10.0f %10.0f %9.2f %10.0f %10.0f %9s %9s\n", qPrintable(n), l.destino, docs,
                        linhas, segundos, docs / segundos, linhas / segundos, r->value(3).constData(),
                        r->value(4).constData());
        }
    }
    return 0;
}
