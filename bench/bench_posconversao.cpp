// Steps 4 and 5 on a target of a chosen number of product lines: entering
// "Passo 4" (companion types and the counted list), one reclassification, and
// the two product recoding tools, each timed with the process's peak memory.
// The reclassification's one-pass sign update is set beside the three
// statements it replaces ("Sinal=0 where NA", "=1 where +", "=-1 where -"),
// run on the same rows in the same run and rolled back.
//
//   bench_posconversao [linhas ...]   (default: 100000 1000000)
#include "basedados.h"
#include "memoria.h"
#include "operador.h"
#include "frame/ligacao.h"
#include "postconversion/passo4.h"
#include "postconversion/recodificacao.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <cstdio>

using namespace conv;

namespace {

// Reads the timer without stopping or restarting it, so the caller restarts it before each step.
// Nothing here resets the peak memory, so each figure also covers the earlier steps and sizes of
// the same process.
void mostra(const char* o, qint64 linhas, const QElapsedTimer& t)
{
    const double s = t.nsecsElapsed() / 1e9;
    // The label is padded as a QString because printf would count bytes: "preparação" has 10
    // characters but 12 bytes in UTF-8, which would shift the columns.
    std::printf("  %s %8.2f s %12.0f linhas/s %8.1f MiB\n", qPrintable(QString::fromUtf8(o).leftJustified(44)), s,
                linhas / s, picoMemoria());
}

// Types of every module, products (one in fifty beginning 26 to 29) and
// `linhas` product lines with their companions, history copies, work-order
// lines and current-account documents.
void preenche(Ligacao& d, qint64 linhas)
{
    // The fixed seed makes every run of a given size draw the same rows, so timings can be
    // compared between runs.
    QRandomGenerator r(7);
    const QStringList stk = {QStringLiteral("E+"), QStringLiteral("E-"), QStringLiteral("S+"), QStringLiteral("S-"),
                             QStringLiteral("NA")};
    QStringList tipos;
    Lote lote(d, 5000);
    for (int i = 1; i <= 20; ++i) {
        const QString n = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        d.executa(QStringLiteral("INSERT INTO TabTipoMov (Codigo,Descricao,Modulo,AfectaCli,AfectaStk) VALUES (?,?,'FC','D+','S+')"),
                  {QStringLiteral("C") + n, QStringLiteral("Factura ") + n});
        d.executa(QStringLiteral("INSERT INTO TabTipoMov (Codigo,Descricao,Modulo,AfectaFor,AfectaStk) VALUES (?,?,'FF','C+','E+')"),
                  {QStringLiteral("F") + n, QStringLiteral("Compra ") + n});
        // Lines draw from all four families, but only the C and F codes are inserted into
        // TabTipoMov here; Z and W codes appear on lines alone.
        tipos << QStringLiteral("C") + n << QStringLiteral("F") + n << QStringLiteral("Z") + n << QStringLiteral("W") + n;
    }
    // One product per 20 lines, held between 1000 and 50000: 100000 lines give 5000 products,
    // 10000 lines give the minimum of 1000.
    const int produtos = int(qBound(qint64(1000), linhas / 20, qint64(50000)));
    QStringList codigos;
    for (int i = 0; i < produtos; ++i) {
        // Both forms are ten characters long: i=50 gives "2800000050" and i=51 gives "0000000051".
        // The zeros in front are what the digit-stripping step works on.
        const QString c = i % 50 == 0 ? QStringLiteral("2%1%2").arg(6 + i % 4).arg(i, 8, 10, QLatin1Char('0'))
                                      : QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0'));
        codigos << c;
        d.executa(QStringLiteral("INSERT INTO Produtos (Codigo,Descricao) VALUES (?,?)"), {c, QStringLiteral("Produto ") + c});
        lote.linha();
    }
    for (qint64 i = 0; i < linhas; ++i) {
        const QString tipo = tipos.at(int(r.bounded(tipos.size())));
        const QString efeito = stk.at(int(r.bounded(stk.size())));
        const QString codigo = codigos.at(int(r.bounded(codigos.size())));
        // Five consecutive lines share a document number (i / 5). Sinal is drawn from -1, 0 and 1
        // independently of AfectaStk, so many lines start with a sign that disagrees with their
        // stock effect.
        d.executa(QStringLiteral("INSERT INTO MovProduto (Codigo,Tipo,Numero,Aplic,AfectaCli,AfectaFor,AfectaStk,Sinal) "
                                 "VALUES (?,?,?,'FC','NA','NA',?,?)"),
                  {codigo, tipo, QString::number(i / 5), efeito, int(r.bounded(3)) - 1});
        // The companion rows reuse the line's product code or type. For 100000 lines they come to
        // 5000 history rows, 2000 work-order lines and 20000 client documents.
        if (i % 20 == 0)
            d.executa(QStringLiteral("INSERT INTO HistoricoGuias (Codigo,Tipo,Numero) VALUES (?,'GR+',?)"),
                      {codigo, QString::number(i)});
        if (i % 50 == 0)
            d.executa(QStringLiteral("INSERT INTO MovObra (Produto,NumObra) VALUES (?,?)"), {codigo, QString::number(i)});
        if (i % 5 == 0)
            d.executa(QStringLiteral("INSERT INTO MovCliente (Codigo,Tipo,Numero,Modulo,Afecta) VALUES ('1',?,?,'FC','D+')"),
                      {tipo, QString::number(i / 5)});
        lote.linha();
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QList<qint64> tamanhos;
    for (int i = 1; i < argc; ++i)
        tamanhos << QByteArray(argv[i]).toLongLong();
    // Smallest first: the peak is never reset between sizes, so a large run placed first would
    // hide the peak of a smaller one.
    if (tamanhos.isEmpty())
        tamanhos = {100000, 1000000};

    for (qint64 linhas : tamanhos) {
        std::printf("%lld linhas de produtos\n", static_cast<long long>(linhas));
        esquema::Parametros p;
        // Declared before the connection, so that the connection is destroyed first at the end of
        // each round.
        teste::ServidorTeste s(QStringLiteral("Destino"), p);
        Ligacao d;
        d.abre(s.servidor(), s.baseDestino(), QStringLiteral("sa"), QString());
        d.executa(QStringLiteral("UPDATE ParamGeral SET ControlOficial=1, PrefixoPrecoCorte1=8, PrefixoQuantCorte1=8"));
        QElapsedTimer t;
        t.start();
        preenche(d, linhas);
        mostra("preparação", linhas, t);

        teste::Operador op;
        op.usaServidor(s.servidor(), s.baseDestino());
        op.pagina = kPaginaTiposMov;
        t.restart();
        tabPagina_Click(op);
        mostra("entrar no Passo 4", linhas, t);

        op.tipoSelecionado = op.linhaTipo(QStringLiteral("C01"));
        lvwTiposMov_ItemClick(op, op.tipoSelecionado);
        // C01 was inserted with S+, so this is a real change of stock effect. Selection and key
        // are set before the timer restarts, leaving only the update in the measurement.
        op.seletorDefineChave(Janela::Seletor::AfectaStk, QStringLiteral("NA"));
        t.restart();
        cmdActTipoMov_Click(op);
        mostra("actualizar um tipo de movimento", linhas, t);

        // The sign put wrong on every line, then set right by each form.
        d.executa(QStringLiteral("UPDATE MovProduto SET Sinal=5"));
        // Opened after the signs are set to 5, so the rollback brings back the wrong signs and not
        // the corrected ones.
        d.iniciaTransacao();
        t.restart();
        d.executa(QStringLiteral("UPDATE MovProduto SET Sinal=0 WHERE AfectaStk='NA'"));
        d.executa(QStringLiteral("UPDATE MovProduto SET Sinal=1 WHERE AfectaStk LIKE '%+'"));
        d.executa(QStringLiteral("UPDATE MovProduto SET Sinal=-1 WHERE AfectaStk LIKE '%-'"));
        // Printed before the rollback, so the reference time holds the three updates alone, with
        // neither commit nor rollback.
        mostra("sinais: três instruções (referência)", linhas, t);
        d.desfaz();
        d.executa(QStringLiteral("UPDATE MovProduto SET Sinal=5"));
        // Messages from the earlier steps are dropped here; the check at the end of the round sees
        // only those that follow.
        op.caixas.clear();
        t.restart();
        cmdActTipoMov_Click(op);
        mostra("actualizar um tipo, todos os sinais errados", linhas, t);
        // Same type and settings again, straight after the correcting run, to show the cost when
        // the signs are already right.
        t.restart();
        cmdActTipoMov_Click(op);
        mostra("actualizar um tipo, sinais já certos", linhas, t);

        op.respostas = {Janela::Resposta::Sim};
        t.restart();
        cmdRecodificar26_Click(op);
        mostra("recodificar 26/27/28/29", linhas, t);

        // The codes of the first tool begin with zeros: strip two of them.
        op.respostas = {Janela::Resposta::Sim};
        op.digitosTexto = QStringLiteral("00");
        t.restart();
        cmdRetiraDigitosCodPro_Click(op);
        mostra("retirar dígitos", linhas, t);
        // The commands report failure through message boxes, so these are searched after the
        // timings are printed. One error ends the program and the remaining sizes are not run.
        for (const auto& c : op.caixas) {
            if (c.icone == Janela::Icone::Critico || c.titulo == QStringLiteral("ERRO")) {
                std::fprintf(stderr, "%s\n", qPrintable(c.texto));
                return 1;
            }
        }
    }
    return 0;
}
