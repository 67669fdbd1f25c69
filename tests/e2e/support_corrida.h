#pragma once
// The step-3 runner (conversor-passo3) on a demo company in a process of its
// own, for the tests that stop runs midway: PASSO3_EXE names it.
#include "demo.h"
#include "frame/ligacao.h"
#include "operador.h"
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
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

// The target of the demo company in `pasta`, as fotografiaDestino gives it.
inline QStringList fotografiaDoDestino(const QString& pasta, bool semNumerosAbertura = false)
{
    Operador op;
    usaDemo(op, pasta);
    Ligacao destino;
    destino.abre(op.servidorTexto, QStringLiteral("Demo"), QStringLiteral("sa"), QString());
    return fotografiaDestino(destino, semNumerosAbertura);
}

} // namespace conv::teste
