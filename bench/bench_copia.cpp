// The DBF to staging copy of a demo company's product-lines file, measured
// against sqlite3's own CSV import of the same rows into a table of the same
// shape, in the same run.
//
//   bench_copia [linhas ...]     (default: 100000 1000000)
#include "copia.h"
#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>

using namespace conv;

namespace {

void falha(const QString& t)
{
    std::fprintf(stderr, "%s\n", qPrintable(t));
    std::exit(1);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QList<qint64> tamanhos;
    for (int i = 1; i < argc; ++i)
        tamanhos << QByteArray(argv[i]).toLongLong();
    if (tamanhos.isEmpty())
        tamanhos = {100000, 1000000};

    std::printf("%-10s %14s %14s %14s %8s\n", "linhas", "copia (l/s)", "import (l/s)", "copia (s)", "razao");
    for (qint64 linhas : tamanhos) {
        QTemporaryDir dir;
        const QString dbf = dir.filePath(QStringLiteral("dbf"));
        QDir().mkpath(dbf);
        QProcess demo;
        demo.start(QStringLiteral(DEMO_EXE), {QStringLiteral("--dbf"), dbf, QStringLiteral("--linhas"), QString::number(linhas)});
        if (!demo.waitForFinished(-1) || demo.exitCode() != 0)
            falha(QStringLiteral("conversor-demo falhou: ") + QString::fromLocal8Bit(demo.readAllStandardError()));
        QString erro;
        const std::optional<bench::MedidaCopia> m = bench::medeCopia(dbf, dir.path(), erro);
        if (!m)
            falha(erro);
        std::printf("%-10lld %14.0f %14.0f %14.2f %8.2f\n", linhas, linhas / m->copia, linhas / m->importacao, m->copia,
                    m->copia / m->importacao);
        std::fflush(stdout);
    }
    return 0;
}
