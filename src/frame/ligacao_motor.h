#pragma once
// The statement layer's engines: one prepared statement on SQLite's own
// interface or on an ODBC statement handle, behind Consulta. Private to the
// database layer.
#include "ligacao.h"
#include <QDate>
#include <QMetaType>
#include <QStringList>
#include <optional>
#include <vector>

namespace conv {

class Instrucao {
public:
    Instrucao(Ligacao& lig, const QString& sql);
    virtual ~Instrucao();
    Instrucao(const Instrucao&) = delete;
    Instrucao& operator=(const Instrucao&) = delete;

    Ligacao* ligacao() const { return m_lig; }
    const QString& sql() const { return m_sql; }

    // The engine's statement: made, given back (to be made again at the next
    // use), or gone with the connection.
    virtual bool preparada() const = 0;
    virtual void prepara() = 0;
    virtual void liberta() = 0;
    void desliga()
    {
        liberta();
        m_lig = nullptr;
    }

    virtual int parametros() const = 0;
    // A text given as QString may be kept by reference until the next execution.
    virtual void texto(int i, const QString& t) = 0;
    virtual void texto(int i, QStringView t) = 0;
    virtual void inteiro(int i, qint64 v, bool largo) = 0;
    virtual void duplo(int i, double v) = 0;
    virtual void quantia(int i, Quantia q) = 0;
    virtual void data(int i, QDate d) = 0;
    virtual void bytes(int i, const QByteArray& b) = 0;
    virtual void nulo(int i) = 0;

    // Executes with the values bound; throws ErroBD, leaving the statement
    // and the connection ready for the next execution.
    virtual void executa() = 0;
    virtual bool proxima() = 0;
    // Rows the last execution changed.
    virtual int afectadas() const = 0;
    virtual bool ativa() const = 0;
    virtual void termina() = 0;

    virtual int colunas() const = 0;
    virtual QString nomeColuna(int i) const = 0;
    virtual QMetaType tipoColuna(int i) const = 0;
    virtual bool naLinha() const = 0;
    virtual QVariant valor(int i) const = 0;

protected:
    // `t` as the connection's code page holds it; nullopt when unchanged. A
    // replacement is counted against the table and field the value goes to.
    std::optional<QString> ajusta(int i, QStringView t);
    // Whether ajusta() leaves every text as it is and counts nothing: then a
    // text bound again unchanged needs no second look.
    bool semAjuste() const;
    // Whether the connection lets a window yield, and Ligacao::semParar.
    bool cede() const { return m_lig->m_janela; }
    int semParar(const std::function<int()>& trabalho) { return m_lig->semParar(trabalho); }

    Ligacao* m_lig;
    QString m_sql;

private:
    QList<std::pair<QString, QString>> m_destinos; // per parameter: table, field
    bool m_destinosLidos = false;
};

// The error of a statement on a connection that is not open.
ErroBD ligacaoFechada();

std::unique_ptr<Instrucao> instrucaoSqlite(Ligacao& lig, const QString& sql);
std::unique_ptr<Instrucao> instrucaoOdbc(Ligacao& lig, const QString& sql, void* hdbc, int tempoComando);

// Where each ? of a statement writes or what it is compared with: the table
// and the column (an INSERT's column list, "col = ?", ...), "?" where neither
// can be read. Only for naming what a replacement touched.
QList<std::pair<QString, QString>> destinosParametros(const QString& sql);

// Whether at most one statement of `sql` changes data or definitions: one
// that the server cancelled whole (a lock not granted in time) is then sent
// again whole without doing twice what another statement of it did.
bool umaSoAlteracao(const QString& sql);

// ODBC pieces the connection itself needs.
namespace odbc {
// One diagnostic record of a call: its state, the server's number, its text.
struct Diagnostico {
    QByteArray estado;
    int nativo = 0;
    QString texto;
};
// The records of a failed call, as the driver manager lists them, as ErroBD:
// the number and state of the first record that tells of a failure (not a
// mere message), else of the first; every text, once each; `omissao` when
// there is none. A time-out without a number gets the one the operator knows.
ErroBD erro(const std::vector<Diagnostico>& registos, const QString& omissao);
// The diagnostics of a failed call on `handle` (of ODBC handle kind `tipo`) as ErroBD.
ErroBD erro(short tipo, void* handle, const QString& omissao);
// One statement sent as it is, unprepared; the first column of its first row
// when `resultado`, read as text.
std::optional<QString> directo(void* hdbc, const QString& sql, int tempoComando, bool resultado);
// A connection to the data source that `fonte` describes (its keys and
// values: driver, server, port, database, options; each value one line) as
// `login` with `password`, waiting up to `tempoLigacao` seconds for the
// server; the server gives up a lock after `fatiaBloqueioMs` (its
// LOCK_TIMEOUT). The values reach the driver as they are, outside any text
// it parses, but for the blanks at either end of one of `fonte`. A failure
// throws the driver's diagnostics, with their state and number.
void* liga(const QList<std::pair<QString, QString>>& fonte, const QString& login, const QString& password,
           int tempoLigacao, int fatiaBloqueioMs);
// Closes and frees a connection liga() opened.
void desliga(void* hdbc);
} // namespace odbc

} // namespace conv
