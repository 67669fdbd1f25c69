// The two loyalty-points rows on demo companies of growing size: a quarter of
// the clients hold a card, and the target already holds the card records of
// half of them. Their cost follows the cards and clients, not the movement
// lines, so the sizes are client counts. Each size is timed in a process of
// its own, so that its peak memory is its own.
//
//   bench_pontos [clientes ...]   (default: 100000 1000000)
//   bench_pontos --prepara DIR    (step 2 and the master rows on a demo in DIR)
//   bench_pontos --converte DIR   (the timed rows alone, on a prepared DIR)
#include "demomovimentos.h"
#include "memoria.h"
#include "masters/definicoes.h"
#include "masters/seccao.h"
#include "movements/pontos.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

using namespace conv;

namespace {

// The timed part: the cards row, then the credits row.
int converte(const QString& pasta)
{
    teste::Operador op;
    teste::usaDemo(op, pasta);
    definicoesExecucao() = DefinicoesExecucao{10, 10, 15, 2};
    Ligacao origem;
    Ligacao destino;
    abreLigacoesConversao(op, origem, destino, 300);

    QElapsedTimer t;
    t.start();
    ConvertePontosCartoes(op, origem, destino);
    const double cartoes = t.nsecsElapsed() / 1e9;
    const double nCartoes = op.valorBarra;
    t.restart();
    ConvertePontosCreditos(op, origem, destino);
    const double creditos = t.nsecsElapsed() / 1e9;
    const double nClientes = op.valorBarra;
    std::printf("%.0f %.3f %.0f %.3f %lld %lld %.1f\n", nCartoes, cartoes, nClientes, creditos,
                destino.valor(QStringLiteral("SELECT COUNT(*) FROM PontosHistorico")).toLongLong(),
                destino.valor(QStringLiteral("SELECT COUNT(*) FROM PontosCreditos")).toLongLong(), picoMemoria());
    return 0;
}

// Step 2 and the clients row of step 3 on the demo company in `pasta`.
void prepara(const QString& pasta)
{
    teste::Operador op;
    teste::usaDemo(op, pasta);
    teste::passo2(op);
    bench::converteLinhas(op, {QStringLiteral("Clientes")});
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList a = app.arguments();
    if (a.size() == 3 && a.at(1) == QStringLiteral("--converte"))
        return converte(a.at(2));
    if (a.size() == 3 && a.at(1) == QStringLiteral("--prepara")) {
        prepara(a.at(2));
        return 0;
    }
    std::printf("%10s %10s %10s %12s %10s %10s %12s %10s %10s %9s\n", "clientes", "cartões", "segundos", "cartões/s",
                "históricos", "cl.pontos", "segundos", "clientes/s", "créditos", "pico MB");
    for (const QString& n : bench::tamanhos(a)) {
        // `n` clients, with few products and lines.
        QTemporaryDir dir;
        if (!bench::criaDemo(dir.path(), n, QStringLiteral("20"), QStringLiteral("100")))
            return 1;
        prepara(dir.path());

        const auto r = bench::medeAParte({QStringLiteral("--converte"), dir.path()});
        if (!r)
            return 1;
        const double cartoes = r->value(0).toDouble();
        const double sCartoes = r->value(1).toDouble();
        const double clientes = r->value(2).toDouble();
        const double sCreditos = r->value(3).toDouble();
        std::printf("%10s %10.0f %10.2f %12.0f %10s %10.0f %12.2f %10.0f %10s %9s\n", qPrintable(n), cartoes, sCartoes,
                    cartoes / sCartoes, r->value(4).constData(), clientes, sCreditos, clientes / sCreditos,
                    r->value(5).constData(), r->value(6).constData());
    }
    return 0;
}
