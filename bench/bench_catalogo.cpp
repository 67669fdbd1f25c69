// Step 2 and the whole catalogue of step 3 on a demo company, through the
// real window (offscreen) as the program wires it: its buttons pressed, every
// catalogue row ticked, its message boxes answered as an operator would. Each
// size runs in a process of its own: seconds of each step, product lines per
// second of step 3, peak memory, the longest the window went without handling
// its events during step 2 and during step 3, and the product-lines copy
// against sqlite3's own .import of the same rows; on the standard error, step
// 3's seconds by what its status line said. The statements step 3 runs per product line are
// counted too, on both connections, and the round trips they would be on a
// server: each statement is one, but a savepoint's release, which a server
// has no statement for. Before the whole catalogue, the leftover-lines row
// pressed alone gives the seconds a press takes to plan ("plano s").
//
//   bench_catalogo [--guarda PASTA] [linhas ...]     (default: 100000 1000000)
//
// With --guarda, the company of each size is left in PASTA/<linhas>, its
// staging and target databases as the run left them, to compare runs.
#include "copia.h"
#include "frame/catalogo.h"
#include "demomovimentos.h"
#include "janela.h"
#include "memoria.h"
#include "vigia.h"
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <sqlite3.h>

using namespace conv;

namespace {

// Every statement the engine starts, on every connection this process opens.
std::atomic<qint64> g_instrucoes{0};
std::atomic<qint64> g_libertacoes{0};

int contaInstrucao(unsigned, void*, void* instrucao, void*)
{
    bench::Vigia::instrucao(static_cast<sqlite3_stmt*>(instrucao));
    ++g_instrucoes;
    const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(instrucao));
    if (sql && qstrnicmp(sql, "RELEASE", 7) == 0)
        ++g_libertacoes;
    return 0;
}

int vigiaLigacao(sqlite3* h, const char**, const sqlite3_api_routines*)
{
    sqlite3_trace_v2(h, SQLITE_TRACE_STMT, contaInstrucao, nullptr);
    return SQLITE_OK;
}

bool falha(const QString& t)
{
    std::fprintf(stderr, "%s\n", qPrintable(t));
    return false;
}

// One size, in this process: prints step 2's seconds, step 3's seconds and
// processor seconds (all threads), peak memory in MiB, the longest pause of
// the window in ms during step 3, the copy's seconds, the import's seconds,
// the statements of step 3, the round trips they would be on a server and the
// longest pause during step 2, and the seconds of the leftover-lines row
// pressed alone before step 3 (its planning, answered "Não"). With BENCH_VIGIA
// naming a file, what the window was doing in each pause over 100 ms is added
// to that file.
bool mede(const QString& linhas, const QString& guarda)
{
    QTemporaryDir temporaria;
    const QDir dir(guarda.isEmpty() ? temporaria.path() : QDir(guarda).filePath(linhas));
    if (!guarda.isEmpty() && (dir.exists() || !QDir().mkpath(dir.path())))
        return falha(dir.path() + QStringLiteral(": a pasta já existe ou não se cria"));
    if (!bench::criaDemo(dir.path(), QStringLiteral("300"), QStringLiteral("2000"), linhas))
        return false;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.filePath(QStringLiteral("definicoes")));
    teste::Operador campos;
    teste::usaDemo(campos, dir.path());

    frmConversor janela;
    bench::abreJanela(janela, campos.servidorTexto, campos.baseDadosTexto, campos.caminhoTexto);
    bench::RespondeCaixas operador;
    const QString vigia = qEnvironmentVariable("BENCH_VIGIA");
    if (!vigia.isEmpty()) {
        bench::Vigia::inicia(vigia);
        bench::Vigia::fase("passo 2");
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(vigiaLigacao));
    }

    QElapsedTimer t;
    operador.reinicia();
    t.start();
    janela.findChild<QPushButton*>(QStringLiteral("cmdConverterDBF_SQL"))->click();
    const double passo2 = t.nsecsElapsed() / 1e9;
    const qint64 pausa2 = operador.maiorPausa();
    if (!operador.ultimaCaixa().startsWith(QStringLiteral("Fim de Conversão de DBF para SQL")))
        return falha(operador.ultimaCaixa());

    // The leftover-lines row pressed alone on the fresh copy: the press
    // works out that the document rows take those lines first, asks, and
    // "Não" ends it having written nothing. Its seconds are those of the
    // planning, which joins every pending line to its documents.
    auto* tabelas = janela.findChild<QTreeWidget*>(QStringLiteral("lvwTabelas"));
    for (int i = 0; i < tabelas->topLevelItemCount(); ++i) {
        const bool sozinha = catalogoConversao().value(i).destino.compare(
                                 QStringLiteral("MovProduto_Inconsistencia"), Qt::CaseInsensitive) == 0;
        tabelas->topLevelItem(i)->setCheckState(0, sozinha ? Qt::Checked : Qt::Unchecked);
    }
    operador.reinicia();
    operador.naoDepoisDe(1);
    t.restart();
    janela.findChild<QPushButton*>(QStringLiteral("cmdConverteTabela"))->click();
    const double plano = t.nsecsElapsed() / 1e9;
    if (!operador.ultimaCaixa().contains(QStringLiteral("?")))
        return falha(QStringLiteral("a tabela sozinha não perguntou: ") + operador.ultimaCaixa());

    for (int i = 0; i < tabelas->topLevelItemCount(); ++i)
        tabelas->topLevelItem(i)->setCheckState(0, Qt::Checked);
    operador.reinicia();
    bench::Vigia::fase("passo 3");
    t.restart();
    const std::clock_t cpu = std::clock();
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(vigiaLigacao));
    g_instrucoes = 0;
    g_libertacoes = 0;
    operador.vigia(janela.findChild<QLabel*>(QStringLiteral("lblStatus")));
    janela.findChild<QPushButton*>(QStringLiteral("cmdConverteTabela"))->click();
    const double passo3 = t.nsecsElapsed() / 1e9;
    for (auto it = operador.porSeccao().cbegin(); it != operador.porSeccao().cend(); ++it) {
        if (it.value() >= 0.2)
            std::fprintf(stderr, "  %7.1f s  %s\n", it.value(), qPrintable(it.key()));
    }
    const double passo3Cpu = double(std::clock() - cpu) / CLOCKS_PER_SEC;
    const qint64 instrucoes = g_instrucoes;
    const qint64 idas = instrucoes - g_libertacoes;
    sqlite3_reset_auto_extension();
    bench::Vigia::termina();
    if (operador.ultimaCaixa() != QStringLiteral("Fim da Conversão das Tabelas Seleccionadas."))
        return falha(operador.ultimaCaixa());
    const double memoria = picoMemoria();

    const QString copia = dir.filePath(QStringLiteral("copia"));
    QDir().mkpath(copia);
    QString erro;
    const std::optional<bench::MedidaCopia> m = bench::medeCopia(campos.caminhoTexto, copia, erro);
    if (!m)
        return falha(erro);
    std::printf("%.2f %.2f %.2f %.0f %lld %.2f %.2f %lld %lld %lld %.2f\n", passo2, passo3, passo3Cpu, memoria,
                operador.maiorPausa(), m->copia, m->importacao, instrucoes, idas, pausa2, plano);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList a = app.arguments();
    if (a.size() >= 3 && a.at(1) == QStringLiteral("--parte"))
        return mede(a.at(2), a.value(3)) ? 0 : 1;
    QString guarda;
    if (a.size() >= 3 && a.at(1) == QStringLiteral("--guarda")) {
        guarda = QDir(a.at(2)).absolutePath();
        a.remove(1, 2);
    }

    std::printf("%-10s %10s %10s %10s %12s %10s %10s %9s %9s %8s %8s %8s %8s\n", "linhas", "passo 2 s", "passo 3 s",
                "p3 cpu s", "passo 3 l/s", "total s", "pico MiB", "pausa2 ms", "pausa3 ms", "copia", "instr/l",
                "idas/l", "plano s");
    for (const QString& linhas : bench::tamanhos(a)) {
        const std::optional<QList<QByteArray>> r = bench::medeAParte({QStringLiteral("--parte"), linhas, guarda});
        if (!r || r->size() != 11)
            return 1;
        const double passo2 = r->at(0).toDouble(), passo3 = r->at(1).toDouble();
        std::printf("%-10s %10.2f %10.2f %10s %12.0f %10.2f %10s %9s %9s %8.2f %8.2f %8.2f %8s\n", qPrintable(linhas),
                    passo2, passo3, r->at(2).constData(), linhas.toDouble() / passo3, passo2 + passo3,
                    r->at(3).constData(), r->at(9).constData(), r->at(4).constData(), r->at(5).toDouble() / r->at(6).toDouble(),
                    r->at(7).toDouble() / linhas.toDouble(), r->at(8).toDouble() / linhas.toDouble(),
                    r->at(10).constData());
        std::fflush(stdout);
    }
    return 0;
}
