// The settlement commands of "Passo 6" and of the seniority page on a target
// filled with synthetic client documents: invoices and receipts in pairs, most
// pairs settled, one in ten left open, one in fifty settled wrongly and one
// in fifty without its settlement row. One
// client ("0000000000", the walk-in client) holds a share of the documents
// of its own, as a shop's counter sales do.
//
//   bench_atribuicoes [documentos clientes balcao]   (default: 200000 2000 40000)
#include "memoria.h"
#include "operador.h"
#include "frame/ligacao.h"
#include "postconversion/antiguidade.h"
#include "postconversion/passo6.h"
#include "schema/esquema.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

using namespace conv;

namespace {

// Fills the target with documentos / 2 invoice and receipt pairs, so an odd count is rounded down
// by one. The first balcao / 2 pairs go to client 0 and the rest are spread over clients 1 to
// clientes by remainder, which needs clientes to be at least 1. What kind of pair comes out
// depends on par alone, so two runs with the same arguments write the same rows.
void escreve(Ligacao& lig, int documentos, int clientes, int balcao)
{
    lig.executa(QStringLiteral("INSERT INTO TabTipoMov (Codigo,Descricao) VALUES ('FT','Factura'),('RC','Recibo')"));
    const QString doc = lig.dialecto().insere(
        QStringLiteral("MovCliente"),
        {QStringLiteral("Codigo"), QStringLiteral("Descricao"), QStringLiteral("Tipo"), QStringLiteral("Numero"),
         QStringLiteral("Data"), QStringLiteral("Ano"), QStringLiteral("Afecta"), QStringLiteral("TotalDoc"),
         QStringLiteral("SaldoDoc")});
    const QString atr = lig.dialecto().insere(
        QStringLiteral("Atribui"),
        {QStringLiteral("CliFor"), QStringLiteral("Terceiro"), QStringLiteral("Tipo0"), QStringLiteral("Num0"),
         QStringLiteral("Data0"), QStringLiteral("Ano0"), QStringLiteral("Tipo1"), QStringLiteral("Num1"),
         QStringLiteral("Data1"), QStringLiteral("Ano1"), QStringLiteral("Avalor")});
    // The batch counts pairs, since linha() is called once per turn of the loop, after two or
    // three inserts.
    Lote lote(lig, 5000);
    for (int par = 0; par < documentos / 2; ++par) {
        const int cliente = par < balcao / 2 ? 0 : 1 + par % clientes;
        // Padded to ten digits, so client 0 becomes "0000000000", the code main later gives to the
        // seniority command.
        const QString codigo = QStringLiteral("%1").arg(cliente, 10, 10, QLatin1Char('0'));
        // The invoice and the receipt of a pair share this number and differ by Tipo; pair 0 gets
        // "00000001".
        const QString numero = QStringLiteral("%1").arg(par + 1, 8, 10, QLatin1Char('0'));
        // Days stop at 28, so the date exists in every month. Pair 30 gives an invoice of
        // 2024-07-03 and a receipt of 2024-07-28; the receipt is never dated before its invoice.
        const QString dataFt = QStringLiteral("2024-%1-%2").arg(par % 12 + 1, 2, 10, QLatin1Char('0')).arg(par % 28 + 1, 2, 10, QLatin1Char('0'));
        const QString dataRc = QStringLiteral("2024-%1-28").arg(par % 12 + 1, 2, 10, QLatin1Char('0'));
        // Runs from 10 to 259.75 in steps of a quarter, which a double holds exactly, as it does
        // their halves.
        const double total = 10 + (par % 1000) / 4.0;
        const bool aberto = par % 10 == 0;
        // Remainders 1 and 2 of 50 are not multiples of 10, so the three cases cannot overlap: of
        // 50 pairs, 5 stay open, 1 is settled wrongly, 1 lacks its row and 43 are right.
        const bool errado = par % 50 == 1;
        const bool esquecido = par % 50 == 2; // settled, but its settlement was never written
        // A pair without its settlement row still gets a zero balance, so its documents look
        // settled with nothing to back them.
        const double saldo = aberto ? total : 0;
        lig.executa(doc, {codigo, QStringLiteral("Cliente"), QStringLiteral("FT"), numero, dataFt, QStringLiteral("2024"),
                          QStringLiteral("D+"), total, saldo});
        lig.executa(doc, {codigo, QStringLiteral("Cliente"), QStringLiteral("RC"), numero, dataRc, QStringLiteral("2024"),
                          QStringLiteral("C+"), total, saldo});
        // The receipt goes on side 0 and the invoice on side 1. A wrong pair records half the
        // amount: pair 1 totals 10.25 and its row says 5.125.
        if (!aberto && !esquecido)
            lig.executa(atr, {QStringLiteral("C"), codigo, QStringLiteral("RC"), numero, dataRc, QStringLiteral("2024"),
                              QStringLiteral("FT"), numero, dataFt, QStringLiteral("2024"), errado ? total / 2 : total});
        lote.linha();
    }
}

} // namespace

// Times four commands in turn on one database, so each works on what the ones before it left;
// changing their order changes what is measured.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    const int documentos = a.size() > 1 ? a.at(1).toInt() : 200000;
    const int clientes = a.size() > 2 ? a.at(2).toInt() : 2000;
    const int balcao = a.size() > 3 ? a.at(3).toInt() : 40000;

    // Declared before the operator, so the folder is removed after the operator is gone.
    QTemporaryDir dir;
    const QString servidor = QStringLiteral("sqlite:") + dir.path();
    esquema::criaBaseDestino(servidor, QStringLiteral("Destino"), QStringLiteral("sa"), QString());
    {
        // The block ends the writing connection before the commands start.
        Ligacao lig;
        lig.abre(servidor, QStringLiteral("Destino"), QStringLiteral("sa"), QString());
        escreve(lig, documentos, clientes, balcao);
    }
    std::printf("%d documentos de %d clientes, %d do cliente de balcão (escritos com %.1f MiB)\n", documentos,
                clientes, balcao, picoMemoria());

    teste::Operador op;
    op.usaServidor(servidor, QStringLiteral("Destino"));
    QElapsedTimer t;
    t.start();
    cmdVerAtribCli_Click(op);
    const double verifica = t.nsecsElapsed() / 1e9;
    // Read after the clock, so counting the listed lines is not part of the time.
    const int listados = op.atribLinhas(Janela::Painel::Clientes);
    std::printf("%-40s %8.2f s  %9.0f documentos/s  %7.1f MiB  (%d listados)\n", "Verificar", verifica,
                documentos / verifica, picoMemoria(), listados);

    op.painel(Janela::Painel::Clientes).todos = 1;
    t.restart();
    cmdActSaldoCli_Click(op);
    std::printf("%-40s %8.2f s\n", "Actualizar Saldo Doc. (Todos)", t.nsecsElapsed() / 1e9);

    op.painel(Janela::Painel::Clientes).selecionada = 0;
    t.restart();
    cmdAcertarAtribCli_Click(op);
    std::printf("%-40s %8.2f s\n", "Acertar (uma linha)", t.nsecsElapsed() / 1e9);

    // Picks the client with the largest share under the default arguments: 40000 documents against
    // about 80 for each other client.
    op.painel(Janela::Painel::Clientes).terceiro = QStringLiteral("0000000000");
    t.restart();
    cmdAtribuiIndirect_Click(op);
    const double antiguidade = t.nsecsElapsed() / 1e9;
    const qsizetype atribuicoes = op.painel(Janela::Painel::Clientes).relatorio.size();
    std::printf("%-40s %8.2f s  %9.0f atribuições/s  %7.1f MiB  (%lld)\n", "Atribuicoes por antiguidade (balcao)",
                antiguidade, atribuicoes / antiguidade, picoMemoria(), static_cast<long long>(atribuicoes));
    // The commands' outcome is looked for in the message boxes they left: a critical one prints
    // its text and makes the run exit with 1, after the timings have been printed.
    for (const auto& c : op.caixas) {
        if (c.icone == Janela::Icone::Critico) {
            std::fprintf(stderr, "%s\n", qPrintable(c.texto));
            return 1;
        }
    }
    return 0;
}
