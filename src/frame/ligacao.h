#pragma once
#include "dialecto.h"
#include "erros.h"
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <map>
#include <memory>

struct sqlite3;

namespace conv {

class Consulta;

// One database connection, owned by the operation that opened it and closed
// when it goes out of scope. The server text chooses the engine:
//   "sqlite:DIR"  embedded engine: database NAME is the file DIR/NAME.sqlite and
//                 "MASTER" is the folder itself;
//   anything else a SQL Server instance (host, host\instance or host,port)
//                 reached through ODBC (FreeTDS unless CONVERSOR_ODBC_DRIVER
//                 names another driver).
class Ligacao {
public:
    Ligacao();
    ~Ligacao();
    Ligacao(const Ligacao&) = delete;
    Ligacao& operator=(const Ligacao&) = delete;

    // Opens (closing first what was open); throws ErroBD when it cannot.
    void abre(const QString& servidor, const QString& baseDados, const QString& login,
              const QString& password, int commandTimeout = 120, int connectionTimeout = 60);
    bool aberta() const;
    void fecha();

    const Dialecto& dialecto() const { return *m_dialecto; }
    bool sqlite() const { return m_dialecto->sqlite(); }
    QSqlDatabase db() const;
    sqlite3* handleSqlite() const; // embedded engine only, else nullptr

    // Statements with bound values (one ? per value); every failure throws ErroBD.
    // Each distinct text is prepared once per connection and reused, so a
    // routine called for every row of a table pays for one preparation.
    void executa(const QString& sql, const QVariantList& valores = {});
    // First column (or the named column) of the first row; an invalid QVariant when no row.
    QVariant valor(const QString& sql, const QVariantList& valores = {}, const QString& coluna = {});
    // The statement `sql` prepared on this connection, kept for the next call
    // with the same text. The caller reads what it needs and calls termina()
    // (a SQL Server connection holds one open result at a time). The reference
    // stays valid while the connection is open, whatever other statements are
    // prepared meanwhile; the same text gives the same statement.
    Consulta& prepara(const QString& sql);

    void iniciaTransacao();
    void confirma();
    void desfaz();
    bool emTransacao() const { return m_emTransacao; }

    // Savepoints inside the open transaction (a document written inside a
    // batch, say): voltaAoPonto undoes what was written since the point and
    // keeps the point set; libertaPonto keeps what was written and forgets the
    // point. Names are identifiers (letters, digits, "_", at most 32). Without
    // an open transaction, or with a name that is not one, they throw ErroBD.
    void pontoSalvaguarda(const QString& nome);
    void libertaPonto(const QString& nome);
    void voltaAoPonto(const QString& nome);

    // On the MASTER connection: create, drop and test databases of the server.
    void criaBaseDados(const QString& nome);
    void apagaBaseDados(const QString& nome);

    // The error of a failed call, as ErroBD.
    static ErroBD erroDe(const QSqlError& e);

private:
    // A kept statement. One that prepara() handed out may be held by its
    // caller for as long as the connection is open, so it is never destroyed
    // before the connection closes; one used only inside executa() and valor()
    // is held by no one between calls and may go.
    struct Preparada {
        std::unique_ptr<Consulta> consulta;
        bool entregue = false;
    };
    Consulta& preparada(const QString& sql, bool entregue);
    void exigeTransacao(const QString& nome) const;

    QString m_nome;
    QString m_pastaSqlite; // set on the embedded engine
    bool m_master = false;
    bool m_emTransacao = false;
    const Dialecto* m_dialecto;
    std::map<QString, Preparada> m_preparadas;
    std::size_t m_limite = 256;
};

// Rows written in batches: a transaction on `lig` committed every `tamanho`
// rows and when the batch ends, also when it ends by an error, so every row
// written before a failure stays, as if each had been committed on its own,
// without paying for a commit per row.
class Lote {
public:
    explicit Lote(Ligacao& lig, int tamanho = 1000);
    ~Lote();
    Lote(const Lote&) = delete;
    Lote& operator=(const Lote&) = delete;
    // One row written; commits when the batch is full.
    void linha();
    // Commits what is pending now.
    void confirma();

private:
    Ligacao& m_lig;
    int m_tamanho;
    int m_linhas = 0;
    bool m_aberto = false;
};

// A prepared statement on a connection, reused for many executions.
class Consulta {
public:
    Consulta(Ligacao& lig, const QString& sql, bool soLeitura = true);
    // Binds the values in order and executes; throws ErroBD.
    Consulta& executa(const QVariantList& valores = {});
    bool proxima() { return m_q.next(); }
    QVariant valor(int i) const { return m_q.value(i); }
    QVariant valor(const QString& coluna) const;
    QSqlRecord registo() const { return m_q.record(); }
    // After proxima() gave false: whether the read stopped on an error rather
    // than at the end of the rows.
    bool falhou() const { return m_q.lastError().isValid(); }
    void termina() { m_q.finish(); }
    // Rows changed by the UPDATE or DELETE just executed.
    int linhasAfectadas() const { return m_q.numRowsAffected(); }

private:
    friend class Ligacao;
    // Whether a read is under way (executed, not yet ended by termina()).
    bool ativa() const { return m_q.isActive() && m_q.isSelect(); }
    // Gives back what the engine holds for the statement; the next executa()
    // prepares it again.
    void liberta();
    void preparaNoMotor();

    Ligacao* m_lig;
    QSqlQuery m_q;
    QString m_sql;
    bool m_preparada = false;
};

} // namespace conv
