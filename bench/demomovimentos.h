#pragma once
// What the benchmarks on a demo company share: the company made, a quiet
// operator on it, step 2 and the rows of step 3 run as the window runs them,
// and each timed part run in a process of its own.
#include "demo.h"
#include "operador.h"
#include "app/ligacoes.h"
#include "frame/ligacao.h"
#include "masters/passo3.h"
#include <QCoreApplication>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <optional>

namespace conv::bench {

// An operator that keeps only the last status and counts report lines, so that
// what a bench measures is the conversion, not its record of the run.
class Silencioso : public teste::Operador {
public:
    void status(const QString& t) override { m_estado = t; }
    QString statusTexto() const override { return m_estado; }
    void relatorioLinha(const QString&) override { ++linhasRelatorio; }
    qint64 linhasRelatorio = 0;

private:
    QString m_estado;
};

// The client, supplier and other-creditor document rows, which the later rows
// find converted.
inline const QStringList kDocumentos{"MovCliente", "MovFornece", "MovFornece_OC"};

// The sizes asked for on the command line `argumentos` (the program first), or
// 100 thousand and 1 million.
inline QStringList tamanhos(QStringList argumentos)
{
    argumentos.removeFirst();
    return argumentos.isEmpty() ? QStringList{"100000", "1000000"} : argumentos;
}

// A demo company of `clientes` clients, `produtos` products and `linhas`
// product lines in `pasta`; false, with why on stderr, when the demo maker failed.
inline bool criaDemo(const QString& pasta, const QString& clientes, const QString& produtos, const QString& linhas)
{
    const QString erro =
        teste::criaDemo(QStringLiteral(DEMO_EXE), pasta, clientes.toInt(), produtos.toInt(), linhas.toInt());
    if (!erro.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(erro));
    return erro.isEmpty();
}

// A demo company of `linhas` product lines, of 2000 clients and 10000
// products, in `pasta`; false, with why on stderr, when the demo maker failed.
inline bool criaDemoDeLinhas(const QString& pasta, const QString& linhas)
{
    return criaDemo(pasta, QStringLiteral("2000"), QStringLiteral("10000"), linhas);
}

// Runs step 3 on the catalogue rows `destinos` alone, with the delete box at
// `eliminar`, as the window runs them.
inline void converteLinhas(teste::Operador& op, const QStringList& destinos, int eliminar = 0)
{
    op.usaCatalogo();
    for (auto& l : op.catalogo)
        l.marcada = destinos.contains(l.destino);
    op.eliminarValor = eliminar;
    op.respostas = {Janela::Resposta::Sim};
    cmdConverteTabela_Click(op, conversoresPasso3());
}

// Step 2 and the master rows of step 3 on the demo company in `pasta`.
inline void prepara(const QString& pasta)
{
    Silencioso op;
    teste::usaDemo(op, pasta);
    teste::passo2(op);
    op.usaCatalogo();
    for (int i = 0; i < op.catalogo.size(); ++i)
        op.catalogo[i].marcada = i < 15;
    op.respostas = {Janela::Resposta::Sim};
    cmdConverteTabela_Click(op, conversoresPasso3());
}

// Step 2, the master rows and the document rows on the demo company in `pasta`.
inline void preparaComDocumentos(const QString& pasta)
{
    prepara(pasta);
    Silencioso op;
    teste::usaDemo(op, pasta);
    converteLinhas(op, kDocumentos);
}

// The demo company in `pasta` as a timed part finds it: the quiet operator on
// it, and its staging and target databases open.
struct Demo {
    Silencioso op;
    Ligacao origem;
    Ligacao destino;

    explicit Demo(const QString& pasta)
    {
        teste::usaDemo(op, pasta);
        origem.abre(op.servidorTexto, QStringLiteral("VQ_Demo"), QStringLiteral("sa"), QString());
        destino.abre(op.servidorTexto, QStringLiteral("Demo"), QStringLiteral("sa"), QString());
    }
};

// The rows of `tabelas` on `lig` that `condicao` (" WHERE ...") keeps, summed.
inline qint64 conta(Ligacao& lig, const QStringList& tabelas, const QString& condicao = {})
{
    qint64 n = 0;
    for (const QString& t : tabelas)
        n += lig.valor(QStringLiteral("SELECT COUNT(*) FROM %1%2").arg(t, condicao)).toLongLong();
    return n;
}

// Runs this benchmark again with `argumentos`, so that the part it times has a
// process, and a peak memory, of its own. The figures the child printed, split
// at blanks; none when it failed. What the child writes on stderr (its errors,
// any detail) passes through.
inline std::optional<QList<QByteArray>> medeAParte(const QStringList& argumentos)
{
    QProcess filho;
    filho.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    filho.start(QCoreApplication::applicationFilePath(), argumentos);
    if (!filho.waitForFinished(-1) || filho.exitCode() != 0)
        return std::nullopt;
    return filho.readAllStandardOutput().trimmed().split(' ');
}

} // namespace conv::bench
