#pragma once
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace conv::teste {

// A SQL Server stand-in on the loopback address (servidor_tds.py), started
// on a free port for one test and stopped with it: the real client stack
// (Qt's ODBC driver, unixODBC, FreeTDS) talks to it, and what arrives is read
// back as events. `respostas` are the answers it gives (see the script);
// `formatoData` the session's date format ("dmy" for a login that reads dates
// day first), the server's default when empty. With `dados`, a folder, it runs
// what it receives on the SQLite files there instead (database NAME is the file
// dados/NAME.sqlite, the embedded engine's layout) and `respostas` go unused.
class ServidorTds {
public:
    explicit ServidorTds(const QJsonArray& respostas = {}, const QString& formatoData = {},
                         const QString& dados = {});
    ~ServidorTds();
    ServidorTds(const ServidorTds&) = delete;
    ServidorTds& operator=(const ServidorTds&) = delete;

    // Empty when the server did not start; erro() then says why, with what
    // it wrote on its standard error. A test checks it with
    // EXIGE_SERVIDOR_TDS before it talks to the server.
    QString servidor() const { return m_porta ? QStringLiteral("127.0.0.1,%1").arg(m_porta) : QString(); }
    QString erro() const { return m_erro; }

    // Every request received so far, in order.
    QList<QJsonObject> eventos() const;
    // Those of one kind ("rpc", "lote", "cancelamento", ...).
    QList<QJsonObject> eventos(const QString& evento) const;
    // The requests that carried a statement whose text holds `trecho`.
    QList<QJsonObject> instrucoes(const QString& trecho) const;

private:
    QString erros() const;

    QTemporaryDir m_dir;
    QProcess m_processo;
    int m_porta = 0;
    QString m_erro;
};

} // namespace conv::teste

// Ends the test function that uses it, as a failure saying why, when the
// stand-in `s` did not start (never an exception from a statement sent to a
// server that is not there).
#define EXIGE_SERVIDOR_TDS(s) QVERIFY2(!(s).servidor().isEmpty(), qPrintable((s).erro()))
