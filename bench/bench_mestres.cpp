// Step 3's master rows on a demo company of a chosen size: each catalogue row
// from "Tabela de Formas de Pagamento" to "Tabela de Tipos de Movimento" is
// timed on its own, after step 2 has copied the company.
//
//   bench_mestres [clientes produtos linhas]   (default: 20000 50000 200000)
#include "operador.h"
#include "masters/passo3.h"
#include "staging/ficheirosdbf.h"
#include "staging/passo2.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

using namespace conv;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    const QString clientes = a.size() > 1 ? a.at(1) : QStringLiteral("20000");
    const QString produtos = a.size() > 2 ? a.at(2) : QStringLiteral("50000");
    const QString linhas = a.size() > 3 ? a.at(3) : QStringLiteral("200000");

    QTemporaryDir dir;
    QProcess demo;
    demo.start(QStringLiteral(DEMO_EXE), {QStringLiteral("--tudo"), dir.path(), QStringLiteral("--clientes"), clientes,
                                          QStringLiteral("--produtos"), produtos, QStringLiteral("--linhas"), linhas});
    if (!demo.waitForFinished(-1) || demo.exitCode() != 0) {
        std::fprintf(stderr, "conversor-demo falhou\n");
        return 1;
    }
    teste::Operador op;
    op.servidorTexto = QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("servidor"));
    op.baseDadosTexto = QStringLiteral("Demo");
    op.caminhoTexto = dir.filePath(QStringLiteral("dbf"));
    txtCaminho_Change(op);
    QElapsedTimer t;
    t.start();
    op.respostas = {Janela::Resposta::Sim};
    cmdConverterDBF_SQL_Click(op);
    std::printf("%-58s %8.2f s\n", "Passo 2 (todos os ficheiros)", t.nsecsElapsed() / 1e9);

    op.usaCatalogo();
    for (int i = 0; i < 15; ++i) {
        for (auto& l : op.catalogo)
            l.marcada = false;
        op.catalogo[i].marcada = true;
        op.respostas = {Janela::Resposta::Sim};
        t.restart();
        cmdConverteTabela_Click(op, conversoresPorConstruir());
        std::printf("%-58s %8.2f s\n", qPrintable(op.catalogo.at(i).texto), t.nsecsElapsed() / 1e9);
        if (op.caixas.last().icone == Janela::Icone::Critico) {
            std::fprintf(stderr, "%s\n", qPrintable(op.caixas.last().texto));
            return 1;
        }
    }
    return 0;
}
