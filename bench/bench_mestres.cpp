// Step 3's master rows on a demo company of a chosen size: each catalogue row
// from "Tabela de Formas de Pagamento" to "Tabela de Tipos de Movimento" is
// timed on its own, after step 2 has copied the company.
//
//   bench_mestres [clientes produtos linhas]   (default: 20000 50000 200000)
#include "demo.h"
#include "operador.h"
#include "masters/passo3.h"
#include "staging/ficheirosdbf.h"
#include "staging/passo2.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

using namespace conv;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    const int clientes = a.size() > 1 ? a.at(1).toInt() : 20000;
    const int produtos = a.size() > 2 ? a.at(2).toInt() : 50000;
    const int linhas = a.size() > 3 ? a.at(3).toInt() : 200000;

    QTemporaryDir dir;
    const QString erro = teste::criaDemo(QStringLiteral(DEMO_EXE), dir.path(), clientes, produtos, linhas);
    if (!erro.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(erro));
        return 1;
    }
    teste::Operador op;
    teste::usaDemo(op, dir.path());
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
