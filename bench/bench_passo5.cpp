// The repairs of "Passo 5" on a company whose product lines are written
// straight into the target (the movement conversion is not built yet): each
// button is timed on its own, at each size, with lines per second and the
// peak memory of the run, and the size its target's write-ahead log reaches.
// "2ª Execução" is timed once per average-cost formula.
//
//   bench_passo5 [produtos [linhas...]]   (default: 5000 100000 1000000)
#include "linhasproduto.h"
#include "memoria.h"
#include "operador.h"
#include "frame/ligacao.h"
#include "postconversion/passo5.h"
#include "schema/esquema.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

using namespace conv;

namespace {

// Keeps the last caption only: a run writes one per line.
class Operador : public teste::Operador {
public:
    void statusFinal(const QString& texto) override { ultimo = texto; }
    QString ultimo;
};

// Peak memory is measured from here on: each button's own, not the largest
// seen in the process.
void reiniciaPico()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    const int produtos = a.size() > 1 ? a.at(1).toInt() : 5000;
    QList<qint64> tamanhos;
    for (int i = 2; i < a.size(); ++i)
        tamanhos << a.at(i).toLongLong();
    if (tamanhos.isEmpty())
        tamanhos = {100000, 1000000};

    std::printf("%-34s %10s %9s %12s %9s %9s\n", "", "linhas", "s", "linhas/s", "pico MiB", "wal MiB");
    for (qint64 linhas : tamanhos) {
        QTemporaryDir dir;
        const QString servidor = QStringLiteral("sqlite:") + dir.path();
        esquema::criaBaseDestino(servidor, QStringLiteral("Demo"), QStringLiteral("sa"), QString());
        Ligacao lig;
        lig.abre(servidor, QStringLiteral("Demo"), QStringLiteral("sa"), QString());
        QElapsedTimer t;
        t.start();
        teste::escreveLinhasProduto(lig, linhas, produtos, true);
        std::printf("%-34s %10lld %9.2f\n", "linhas sinteticas escritas", linhas, t.nsecsElapsed() / 1e9);

        Operador op;
        op.servidorTexto = servidor;
        op.baseDadosTexto = QStringLiteral("Demo");
        // The log is emptied before each button. While `lig` stays open it is
        // never shrunk, only written over from its start once a checkpoint
        // has caught up: its size after a button is the most it held.
        const QString wal = dir.filePath(QStringLiteral("Demo.sqlite-wal"));
        auto mede = [&](const char* nome, void (*botao)(Janela&)) {
            lig.executaDirecto(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
            reiniciaPico();
            t.restart();
            botao(op);
            const double s = t.nsecsElapsed() / 1e9;
            std::printf("%-34s %10lld %9.2f %12.0f %9.1f %9.1f\n", nome, linhas, s, double(linhas) / s, picoMemoria(),
                        QFileInfo(wal).size() / 1048576.0);
            for (const auto& c : op.caixas) {
                if (c.icone == Janela::Icone::Aviso || c.icone == Janela::Icone::Critico || c.icone == Janela::Icone::Nenhum)
                    std::fprintf(stderr, "%s\n", qPrintable(c.texto));
            }
            op.caixas.clear();
        };
        mede("1a Execucao (campos vazios)", cmdLimpaNulos_Click);
        for (int formula : {1, 2, 3}) {
            lig.executa(QStringLiteral("UPDATE ParamGeral SET FormulaPrecoMedioCusto=?"), {formula});
            const QByteArray nome = "2a Execucao (PMC, formula " + QByteArray::number(formula) + ")";
            mede(nome.constData(), cmdCalcularPMC_Click);
        }
        mede("3a Execucao (precos de compra)", cmdCalculaPrecos_Click);
        mede("4a Execucao (guias de remessa)", cmdAcertaGuiasRemessa_Click);
    }
    return 0;
}
