#pragma once
// The step-3 runner (conversor-passo3) on a demo company in a process of its
// own, for the tests that stop runs midway: PASSO3_EXE names it.
#include "demo.h"
#include "passo3.h"
#include "frame/catalogo.h"
#include "frame/ligacao.h"
#include "operador.h"
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace conv::teste {

struct Corrida {
    int codigo = -1;
    QString erros;
};

// One process of the step-3 runner on the demo company in `pasta`, with
// `paragem` ("BASE:N", or empty) as the commit after which it is ended, and
// batches of `lote` documents.
inline Corrida corre(const QString& pasta, const QStringList& argumentos, const QString& paragem = {}, int lote = 1000)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("CONVERSOR_TERMINA_APOS"));
    env.insert(QStringLiteral("CONVERSOR_DOCUMENTOS_POR_LOTE"), QString::number(lote));
    if (!paragem.isEmpty())
        env.insert(QStringLiteral("CONVERSOR_TERMINA_APOS"), paragem);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(PASSO3_EXE), QStringList{pasta} + argumentos);
    p.waitForFinished(-1);
    Corrida c;
    c.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    c.erros = QString::fromUtf8(p.readAllStandardError());
    return c;
}

// The message boxes of a run of the runner, as it printed them.
inline QStringList caixas(const Corrida& c)
{
    QStringList r;
    for (const QString& parte : c.erros.split(QRegularExpression(QStringLiteral("\n(?=\\[)")))) {
        if (parte.startsWith(QStringLiteral("[caixa] ")) || parte.startsWith(QStringLiteral("[erro] ")))
            r << parte.section(u' ', 1).trimmed();
    }
    return r;
}

// The lists of a message box: each run of lines indented by four blanks.
inline QList<QStringList> listas(const QString& texto)
{
    QList<QStringList> r;
    bool dentro = false;
    for (const QString& linha : texto.split(QRegularExpression(QStringLiteral("\r?\n")))) {
        if (!linha.startsWith(QStringLiteral("    "))) {
            dentro = false;
            continue;
        }
        if (!dentro)
            r << QStringList();
        dentro = true;
        r.last() << linha.mid(4);
    }
    return r;
}

// The rows a closing message says to convert again with the delete box (its
// first two lists: the rows left out, and the others to convert with them),
// as catalogue keys in catalogue order.
inline QStringList conselho(const QString& fim)
{
    const QList<QStringList> l = listas(fim);
    QStringList r;
    for (const LinhaCatalogo& c : catalogoConversao()) {
        if (l.value(0).contains(c.texto) || l.value(1).contains(c.texto))
            r << c.destino;
    }
    return r;
}

// The folder `de` copied whole into `para`.
inline bool copiaPasta(const QString& de, const QString& para)
{
    QDir().mkpath(para);
    const QDir d(de);
    for (const QFileInfo& f : d.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString alvo = QDir(para).filePath(f.fileName());
        if (f.isDir() ? !copiaPasta(f.filePath(), alvo) : !QFile::copy(f.filePath(), alvo))
            return false;
    }
    return true;
}

// The target of the demo company in `pasta`, opened on `destino`, and its
// staging database on `passagem`.
inline void abreDemoDe(const QString& pasta, Ligacao& destino, Ligacao* passagem = nullptr)
{
    Operador op;
    usaDemo(op, pasta);
    destino.abre(op.servidorTexto, QStringLiteral("Demo"), QStringLiteral("sa"), QString());
    if (passagem)
        passagem->abre(op.servidorTexto, QStringLiteral("VQ_Demo"), QStringLiteral("sa"), QString());
}

// The target of the demo company in `pasta`, as fotografiaDestino gives it.
inline QStringList fotografiaDoDestino(const QString& pasta, bool semNumerosAbertura = false)
{
    Ligacao destino;
    abreDemoDe(pasta, destino);
    return fotografiaDestino(destino, semNumerosAbertura);
}

// The same, as fotografiaComparavel and documentosDoDestino give it.
inline QStringList comparavelDoDestino(const QString& pasta)
{
    Ligacao destino;
    abreDemoDe(pasta, destino);
    return fotografiaComparavel(destino);
}
inline QStringList documentosDoDestinoDe(const QString& pasta, bool tiposPorChave = false)
{
    Ligacao destino;
    abreDemoDe(pasta, destino);
    return documentosDoDestino(destino, tiposPorChave);
}
// The target's documents and their types, as tiposDosDocumentos gives them.
inline TiposDosDocumentos tiposDosDocumentosDe(const QString& pasta)
{
    Ligacao destino;
    abreDemoDe(pasta, destino);
    return tiposDosDocumentos(destino);
}
// The target and the staging marks, as fotografiaOraculo gives them.
inline QStringList oraculoDe(const QString& pasta, const QSet<QString>& chaves = {}, QStringList* deixados = nullptr)
{
    Ligacao destino;
    Ligacao passagem;
    abreDemoDe(pasta, destino, &passagem);
    return fotografiaOraculo(destino, passagem, chaves, deixados);
}
// The target and the staging marks, as fotografiaConversao gives them.
inline QStringList conversaoDe(const QString& pasta)
{
    Ligacao destino;
    Ligacao passagem;
    abreDemoDe(pasta, destino, &passagem);
    return fotografiaConversao(destino, passagem);
}

} // namespace conv::teste
