// The demo company through the whole step-3 catalogue, as an operator runs it
// with every row ticked: every row runs in order and none stops the run, the
// opening balances arrive whole, a second run adds nothing, and a run with the
// delete box ticked leaves the target as the first run left it, points tables
// included, the opening documents' numbers aside.
#include "demo.h"
#include "operador.h"
#include "app/ligacoes.h"
#include "frame/ligacao.h"
#include "frame/quantia.h"
#include "masters/passagem.h"
#include "masters/passo3.h"
#include <QTemporaryDir>
#include <QtTest>
#include <numeric>

using namespace conv;

class TstDemoCatalogo : public QObject {
    Q_OBJECT
private slots:
    void catalogoInteiro();
};

namespace {

// The sum of the nets of the latest yearly rows of staging table `anual` (per
// code, or per code and warehouse), read apart from the converter.
Quantia saldosLegados(Ligacao& passagem, const QString& anual, bool porArmazem)
{
    QStringList campos{QStringLiteral("Codi"), porArmazem ? QStringLiteral("Depa") : QStringLiteral("''")};
    for (const char* lado : {"DEBI", "CRED"})
        for (int m = 0; m <= 12; ++m)
            campos << QStringLiteral("%1%2").arg(QString::fromLatin1(lado)).arg(m);
    Consulta c(passagem, QStringLiteral("SELECT %1 FROM %2 ORDER BY Codi,%3,Ano DESC")
                             .arg(campos.join(u','), anual, campos.at(1)));
    c.executa();
    Quantia total;
    QString anterior;
    while (c.proxima()) {
        const QString chave = chaveServidor(c.valor(0)) + u'|' + chaveServidor(c.valor(1));
        if (chave == anterior)
            continue;
        anterior = chave;
        for (int m = 0; m < 13; ++m)
            total += Quantia::deVariant(c.valor(2 + m)) - Quantia::deVariant(c.valor(15 + m));
    }
    return total;
}

} // namespace

void TstDemoCatalogo::catalogoInteiro()
{
    QTemporaryDir dir;
    const QString demo = teste::criaDemo(QStringLiteral(DEMO_EXE), dir.path(), 30, 40, 400, 60000);
    QVERIFY2(demo.isEmpty(), qPrintable(demo));
    teste::Operador op;
    teste::usaDemo(op, dir.path());
    teste::passo2(op);
    QVERIFY2(op.caixas.last().texto.startsWith(QStringLiteral("Fim de Conversão de DBF para SQL")), qPrintable(op.caixas.last().texto));

    op.usaCatalogo();
    QCOMPARE(op.catalogo.size(), 36);
    for (auto& l : op.catalogo)
        l.marcada = true;
    auto corre = [&op](int eliminar) {
        op.eliminarValor = eliminar;
        op.respostas = {Janela::Resposta::Sim};
        op.selecionadasCatalogo.clear();
        const int caixas = int(op.caixas.size());
        cmdConverteTabela_Click(op, conversoresPasso3());
        // The confirmation, then the end: no row stopped the run, and every
        // row came in catalogue order.
        QCOMPARE(op.caixas.size(), caixas + 2);
        QCOMPARE(op.caixas.last().texto, QStringLiteral("Fim da Conversão das Tabelas Seleccionadas."));
        QList<int> ordem(36);
        std::iota(ordem.begin(), ordem.end(), 0);
        QCOMPARE(op.selecionadasCatalogo, ordem);
        // The demo's balances hold nothing the opening rows could not post.
        for (const QString& l : op.relatorio)
            QVERIFY2(!l.contains(QStringLiteral("Saldo Inicial de")), qPrintable(l));
    };
    corre(0);
    if (QTest::currentTestFailed())
        return;
    // The report names the demo's planted inconsistencies and nothing else.
    QStringList relatorio = op.relatorio;
    relatorio.sort();
    QCOMPARE(relatorio, (QStringList{"Cliente Repetido -> 0000000002",
                                     "Cliente não Encontrado-> 000000X999 no Doc nº 00000010 Dt: 2025-07-06",
                                     "Data Inválida -> VqBc03 NumRegisto 11 Data ",
                                     "Produto sem Taxa de IVA  -> 000000010200021"}));

    // Every legacy balance arrived: the opening documents of each section
    // add up, sign by sign, to the latest yearly rows of its legacy file.
    Ligacao destino;
    destino.abre(op.servidorTexto, QStringLiteral("Demo"), QStringLiteral("sa"), QString());
    Ligacao passagem;
    passagem.abre(op.servidorTexto, QStringLiteral("VQ_Demo"), QStringLiteral("sa"), QString());
    const struct {
        const char* anual;
        const char* sql;
    } kAberturas[] = {
        {"VqCl02", "SELECT SUM(CASE Tipo WHEN 'SIC+' THEN TotalDoc ELSE -TotalDoc END), COUNT(*) FROM MovCliente "
                   "WHERE Tipo IN ('SIC+','SIC-')"},
        {"VqFr02", "SELECT SUM(CASE Tipo WHEN 'SIF+' THEN TotalDoc ELSE -TotalDoc END), COUNT(*) FROM MovFornece "
                   "WHERE Tipo IN ('SIF+','SIF-') AND Codigo NOT LIKE '%OC%'"},
        {"VqOc02", "SELECT SUM(CASE Tipo WHEN 'SIF+' THEN TotalDoc ELSE -TotalDoc END), COUNT(*) FROM MovFornece "
                   "WHERE Tipo IN ('SIF+','SIF-') AND Codigo LIKE '%OC%'"},
        {"VqPr02", "SELECT SUM(QuantNormal*Sinal), COUNT(*) FROM MovProduto WHERE Tipo IN ('SIP+','SIP-')"},
        {"VqCx02", "SELECT SUM(CASE Tipo WHEN 'SIX+' THEN ValorTotal ELSE -ValorTotal END), COUNT(*) FROM MovCaixa "
                   "WHERE Tipo IN ('SIX+','SIX-')"},
        {"VqBc02", "SELECT SUM(CASE Tipo WHEN 'SIB+' THEN ValorTotal ELSE -ValorTotal END), COUNT(*) FROM MovBanco "
                   "WHERE Tipo IN ('SIB+','SIB-')"}};
    for (const auto& a : kAberturas) {
        const QString anual = QString::fromLatin1(a.anual);
        Consulta c(destino, QString::fromLatin1(a.sql));
        c.executa();
        QVERIFY(c.proxima());
        QVERIFY2(c.valor(1).toInt() > 0, a.anual);
        QCOMPARE(Quantia::deVariant(c.valor(0)), saldosLegados(passagem, anual, anual == QStringLiteral("VqPr02")));
        c.termina();
    }

    const QStringList primeira = teste::fotografiaDestino(destino);
    const QStringList primeiraComparavel = teste::fotografiaDestino(destino, true);
    corre(0);
    const QStringList segunda = teste::fotografiaDestino(destino);
    QVERIFY2(segunda == primeira, qPrintable(teste::diferenca(primeira, segunda)));

    corre(1);
    const QStringList terceira = teste::fotografiaDestino(destino, true);
    QVERIFY2(terceira == primeiraComparavel, qPrintable(teste::diferenca(primeiraComparavel, terceira)));
}

QTEST_GUILESS_MAIN(TstDemoCatalogo)
#include "tst_demo_catalogo.moc"
