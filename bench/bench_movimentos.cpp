// The posting of product lines on demo companies of growing size: every line
// of VqPr03 posted through the product-line poster as the lines of a client
// invoice (a MovProduto row and its stock companion per line), one document at
// a time through the movement converter's section loop. Each size is timed in
// a process of its own, so that its peak memory is its own.
//
//   bench_movimentos [linhas ...]   (default: 100000 1000000)
//   bench_movimentos --prepara DIR  (step 2 and the master rows on a demo in DIR)
//   bench_movimentos --lanca DIR    (the timed posting alone, on a prepared DIR)
#include "demomovimentos.h"
#include "memoria.h"
#include "app/ligacoes.h"
#include "frame/main.h"
#include "masters/passagem.h"
#include "masters/seccao.h"
#include "movements/movimentos.h"
#include "posting/linhasproduto.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

using namespace conv;
using namespace conv::bench;

namespace {

// The timed part: every pending line of VqPr03 posted, document by document.
int lanca(const QString& pasta)
{
    Silencioso op;
    teste::usaDemo(op, pasta);
    definicoesExecucao() = DefinicoesExecucao{10, 10, 15, 2};
    Ligacao origem;
    Ligacao destino;
    abreLigacoesConversao(op, origem, destino, 300);
    const qint64 antes = destino.valor(QStringLiteral("SELECT COUNT(*) FROM MovProduto")).toLongLong();

    QElapsedTimer t;
    t.start();
    {
        LoteConversao lote(destino, origem);
        Lancador lancador(op, origem, destino);
        Movimentos m{op, origem, destino, QStringLiteral("MOVCLIENTE"), 0, lancador, lote};
        Selecao s;
        s.tabela = QStringLiteral("VqPr03");
        s.campos = QStringList{"Clie", "Num1", "Num2", "Num3"};
        s.condicao = QStringLiteral("CONVERTIDO='N' AND Num1<>''");
        s.ordem = QStringList{"Num1"};
        m.percorre(s, [&m](const QVariantList& r) {
            MostraStatus(m.janela, QStringLiteral("Movimentos de Clientes -> C01 // ") + textoDe(r.at(1)));
            LinhasProduto a;
            a.Tipo = QStringLiteral("C01");
            a.Numero = textoDe(r.at(1));
            a.Data = QStringLiteral("2025-01-31");
            a.Ano = QStringLiteral("2025");
            a.CliFor = QStringLiteral("C");
            a.CodTerceiro = textoDe(r.at(0));
            a.Num1 = textoDe(r.at(1));
            a.Num2 = textoDe(r.at(2));
            a.Num3 = textoDe(r.at(3));
            a.Aplic = QStringLiteral("FC");
            a.AfectaCli = QStringLiteral("D+");
            a.AfectaFor = QStringLiteral("NA");
            a.AfectaStk = QStringLiteral("S-");
            LancaLinhasProduto(m.lancador, a);
        });
        lote.termina();
    }
    const double s = t.nsecsElapsed() / 1e9;
    const qint64 linhas = origem.valor(QStringLiteral("SELECT COUNT(*) FROM VqPr03 WHERE CONVERTIDO='S'")).toLongLong();
    const qint64 rows = destino.valor(QStringLiteral("SELECT COUNT(*) FROM MovProduto")).toLongLong() - antes;
    std::printf("%lld %lld %.3f %.1f %lld\n", linhas, rows, s, picoMemoria(), op.linhasRelatorio);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList a = app.arguments();
    // The two halves of a size, to run (or profile) by hand on a demo company.
    if (a.size() == 3 && a.at(1) == QStringLiteral("--lanca"))
        return lanca(a.at(2));
    if (a.size() == 3 && a.at(1) == QStringLiteral("--prepara")) {
        prepara(a.at(2));
        return 0;
    }
    std::printf("%10s %12s %10s %12s %14s %10s\n", "linhas", "MovProduto", "segundos", "linhas/s", "µs/linha", "pico MB");
    double usPrimeiro = 0;
    for (const QString& n : tamanhos(a)) {
        QTemporaryDir dir;
        if (!criaDemoDeLinhas(dir.path(), n))
            return 1;
        prepara(dir.path());

        const auto r = medeAParte({QStringLiteral("--lanca"), dir.path()});
        if (!r)
            return 1;
        const double linhas = r->value(0).toDouble();
        const double segundos = r->value(2).toDouble();
        const double us = segundos * 1e6 / linhas;
        if (usPrimeiro == 0)
            usPrimeiro = us;
        std::printf("%10.0f %12s %10.2f %12.0f %14.1f %10.1f   (x%.2f por linha)\n", linhas, r->value(1).constData(),
                    segundos, linhas / segundos, us, r->value(3).toDouble(), us / usPrimeiro);
    }
    return 0;
}
