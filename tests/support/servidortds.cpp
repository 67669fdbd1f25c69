#include "servidortds.h"
#include <QFile>
#include <QJsonDocument>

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
    m_processo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_processo.start();
    if (!m_processo.waitForStarted(10000)) {
        m_erro = QStringLiteral("python3 não arrancou: ") + m_processo.errorString();
        return;
    }
    while (!m_processo.canReadLine() && m_processo.waitForReadyRead(10000)) {
    }
    const QByteArray linha = m_processo.readLine().trimmed();
    if (!linha.startsWith("PORTA ")) {
        m_erro = QStringLiteral("o servidor não disse a porta: ") + QString::fromUtf8(linha);
        return;
    }
    m_porta = linha.mid(6).toInt();
}

ServidorTds::~ServidorTds()
{
    if (m_processo.state() == QProcess::NotRunning)
        return;
    // Its standard input closing stops it.
    m_processo.closeWriteChannel();
    if (!m_processo.waitForFinished(5000)) {
        m_processo.kill();
        m_processo.waitForFinished(5000);
    }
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
