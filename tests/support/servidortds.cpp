#include "servidortds.h"
#include <QDeadlineTimer>
#include <chrono>
#include <QFile>
#include <QJsonDocument>
#include <cstdio>

namespace conv::teste {

ServidorTds::ServidorTds(const QJsonArray& respostas, const QString& formatoData, const QString& dados)
{
    QJsonObject opcoes{{QStringLiteral("respostas"), respostas}};
    if (!formatoData.isEmpty())
        opcoes.insert(QStringLiteral("formato_data"), formatoData);
    QFile regras(m_dir.filePath(QStringLiteral("respostas.json")));
    if (!regras.open(QIODevice::WriteOnly) || regras.write(QJsonDocument(opcoes).toJson()) < 0) {
        m_erro = QStringLiteral("não escreveu as respostas");
        return;
    }
    regras.close();
    m_processo.setProgram(QStringLiteral("python3"));
    QStringList argumentos{QStringLiteral(SERVIDOR_TDS_PY), m_dir.filePath(QStringLiteral("registo.jsonl")),
                           regras.fileName()};
    if (!dados.isEmpty())
        argumentos << QStringLiteral("--dados") << dados;
    m_processo.setArguments(argumentos);
    // Its standard error goes to a file: read back when it fails to start,
    // and passed on when it stops. A pipe nobody reads while a test runs
    // would stop it once full.
    m_processo.setStandardErrorFile(m_dir.filePath(QStringLiteral("erros.txt")));
    m_processo.start();
    // It is waited for as long as it runs without saying its port: on a busy
    // machine Python alone may take many seconds to start. The limit only
    // keeps a stand-in that hangs from holding the test for ever.
    const QDeadlineTimer limite(std::chrono::minutes(5));
    if (!m_processo.waitForStarted(int(qMax<qint64>(limite.remainingTime(), 0)))) {
        m_erro = QStringLiteral("python3 não arrancou: ") + m_processo.errorString();
        return;
    }
    while (!m_processo.canReadLine() && m_processo.state() == QProcess::Running && !limite.hasExpired())
        m_processo.waitForReadyRead(1000);
    if (!m_processo.canReadLine()) {
        m_erro = m_processo.state() == QProcess::Running
                     ? QStringLiteral("o servidor não disse a porta em cinco minutos")
                     : QStringLiteral("o servidor terminou sem dizer a porta (código %1)").arg(m_processo.exitCode());
        m_erro += QStringLiteral("; o que escreveu:\n") + erros();
        return;
    }
    const QByteArray linha = m_processo.readLine().trimmed();
    if (!linha.startsWith("PORTA ")) {
        m_erro = QStringLiteral("o servidor não disse a porta: ") + QString::fromUtf8(linha) + u'\n' + erros();
        return;
    }
    m_porta = linha.mid(6).toInt();
}

QString ServidorTds::erros() const
{
    QFile f(m_dir.filePath(QStringLiteral("erros.txt")));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

ServidorTds::~ServidorTds()
{
    if (m_processo.state() != QProcess::NotRunning) {
        // Its standard input closing stops it.
        m_processo.closeWriteChannel();
        if (!m_processo.waitForFinished(30000)) {
            m_processo.kill();
            m_processo.waitForFinished(5000);
        }
    }
    // What it wrote on its standard error, for the test's log.
    const QByteArray e = erros().toUtf8();
    if (m_porta && !e.isEmpty())
        std::fwrite(e.constData(), 1, size_t(e.size()), stderr);
}

QList<QJsonObject> ServidorTds::eventos() const
{
    QList<QJsonObject> r;
    QFile f(m_dir.filePath(QStringLiteral("registo.jsonl")));
    if (!f.open(QIODevice::ReadOnly))
        return r;
    for (const QByteArray& l : f.readAll().split('\n')) {
        if (!l.trimmed().isEmpty())
            r << QJsonDocument::fromJson(l).object();
    }
    return r;
}

QList<QJsonObject> ServidorTds::eventos(const QString& evento) const
{
    QList<QJsonObject> r;
    for (const QJsonObject& e : eventos()) {
        if (e.value(QStringLiteral("evento")).toString() == evento)
            r << e;
    }
    return r;
}

QList<QJsonObject> ServidorTds::instrucoes(const QString& trecho) const
{
    QList<QJsonObject> r;
    for (const QJsonObject& e : eventos()) {
        if (e.value(QStringLiteral("sql")).toString().contains(trecho, Qt::CaseInsensitive))
            r << e;
    }
    return r;
}

} // namespace conv::teste
