#pragma once
#include "consulta.h"
#include "dialecto.h"
#include "erros.h"
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariant>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

struct sqlite3;
struct sqlite3_stmt;

namespace conv {

class Diario;
class Instrucao;
class Janela;
class PaginaCodigo;

// How many times something was met, by table and field.
struct ContagemCampo {
    QString tabela;
    QString campo;
    qint64 quantas = 0;
    // Adds `n` to the count of `tabela` and `campo` in `lista`.
    static void soma(QList<ContagemCampo>& lista, const QString& tabela, const QString& campo, qint64 n);
};

// One database connection, owned by the operation that opened it and closed
// when it goes out of scope. The server text chooses the engine:
//   "sqlite:DIR"  embedded engine: database NAME is the file DIR/NAME.sqlite and
//                 "MASTER" is the folder itself;
//   anything else a SQL Server instance (host, host\instance or host,port)
//                 reached through ODBC (FreeTDS unless CONVERSOR_ODBC_DRIVER
//                 names another driver).
// Statements go to each engine's own interface (SQLite's statements, ODBC's
// statement handles): prepared once, their values bound in place and executed
// per row. On SQL Server every statement carries the command time-out, and text
// is bound as the database's code page can hold it (see PaginaCodigo): what it
// cannot hold is replaced and counted by table and field (substituicoes()).
// The database, login and password reach the server as they are given: they
// never travel inside a text the driver parses.
class Ligacao {
public:
    Ligacao();
    ~Ligacao();
    Ligacao(const Ligacao&) = delete;
    Ligacao& operator=(const Ligacao&) = delete;

    // Opens (closing first what was open); throws ErroBD when it cannot.
    // Either engine waits up to ten seconds in all for a lock that another
    // connection holds (CONVERSOR_ESPERA_BLOQUEIO=MS makes it MS
    // milliseconds); on SQL Server the server gives up each lock after a
    // short slice and the statement is tried again, up to that total.
    // `commandTimeout` is the time-out of every statement on SQL Server
    // (CONVERSOR_TEMPO_COMANDO=S makes it S seconds, whatever is asked).
    void abre(const QString& servidor, const QString& baseDados, const QString& login,
              const QString& password, int commandTimeout = 120, int connectionTimeout = 60);
    bool aberta() const;
    // Closes; statements prepared on the connection can no longer run.
    void fecha();

    // Until it closes, the connection lets `janela` yield while the embedded
    // engine works for long in this process: inside long statements, and
    // while a commit or the copy of its log into the database waits for the
    // disk, which then runs on a thread of its own. Nothing else may run on
    // the connection meanwhile: the window refuses a second command while one
    // runs. A wait for a lock that another connection holds is spent in short
    // slices with the window yielding between them, up to the same total as
    // without a window, and is given up at once when the operator has asked
    // to interrupt: the statement then fails as on a lock held too long. On a
    // server only that wait yields: a statement tried again after each slice.
    void cedeA(Janela& janela);

    const Dialecto& dialecto() const { return *m_dialecto; }
    bool sqlite() const { return m_dialecto->sqlite(); }
    QSqlDatabase db() const;
    sqlite3* handleSqlite() const; // embedded engine only, else nullptr

    // Statements with bound values (one ? per value); every failure throws ErroBD
    // and leaves the connection ready for the next statement.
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
    // A statement sent once as it is, unprepared and without values: what
    // changes the session (USE) or the server (CREATE DATABASE) must not run
    // inside a prepared call, whose effect on the session ends with it. On
    // the embedded engine it may take long (an index built over a large
    // table sorts all its keys in one go) and goes through semParar().
    void executaDirecto(const QString& sql);

    // Begins a transaction. On the embedded engine it takes the database's
    // write lock at once, waited for as a statement's lock is (in slices,
    // given up at a request to interrupt, the same error when it outlasts the
    // wait): a transaction that reads before it writes never meets another
    // program's lock halfway, which the engine would refuse without waiting.
    // Every transaction the program opens writes.
    void iniciaTransacao();
    void confirma();
    void desfaz();
    bool emTransacao() const { return m_emTransacao; }
    // Whether the engine ended the open transaction by itself (a trigger that
    // rolls back, a deadlock victim, a lost session, a full disk): what was
    // written in it is gone. A failed statement inside a transaction is
    // followed by a look at whether the transaction is still there; once it
    // is not, every statement and commit on the connection is refused with
    // the error that ended it, until desfaz(): nothing may run outside the
    // transaction its caller believes open, to be committed on its own.
    bool transaccaoPerdida() const;
    // Every commit from now on is on disk before it returns (the embedded
    // engine otherwise syncs its log only at checkpoints).
    void sincronizacaoTotal();
    // While set, every statement that writes on this connection is also
    // recorded in `d` with its values, and savepoints and undos keep `d` in
    // step with what the transaction holds.
    void defineDiario(Diario* d) { m_diario = d; }

    // Savepoints inside the open transaction (a document written inside a
    // batch, say): voltaAoPonto undoes what was written since the point and
    // keeps the point set; libertaPonto keeps what was written and forgets the
    // point. Names are identifiers (letters, digits, "_", at most 32). Without
    // an open transaction, or with a name that is not one, they throw ErroBD.
    void pontoSalvaguarda(const QString& nome);
    void libertaPonto(const QString& nome);
    void voltaAoPonto(const QString& nome);

    // On the MASTER connection: create and drop databases of the server. A
    // database created with a collation compares and stores its text by it
    // (SQL Server; the embedded engine has one way for every database).
    void criaBaseDados(const QString& nome, const QString& colacao = {});
    void apagaBaseDados(const QString& nome);
    // The collation of database `nome` of the server; empty when it does not
    // exist, and on the embedded engine.
    QString colacaoDe(const QString& nome);

    // The code page the database keeps its text in: on SQL Server the one of
    // the database's collation; on the embedded engine none (0: every
    // character is kept), unless CONVERSOR_PAGINA_CODIGO names one, to see
    // there what a server's database would do to the text.
    int paginaCodigo() const;
    // Characters bound in text on this connection that its code page lacks,
    // each replaced by a stand-in, counted by table and field since it opened
    // (handed to the RecolhaSubstituicoes living when it closes, if any).
    const QList<ContagemCampo>& substituicoes() const { return m_substituicoes; }

    // Texts a routine derives from the database's schema (a copy statement's
    // column list, say), by the routine's own key: kept while the connection
    // stays open, since nothing a conversion runs changes those tables.
    QHash<QString, QString>& derivados() { return m_derivados; }

    // The error of a failed call, as ErroBD.
    static ErroBD erroDe(const QSqlError& e);

private:
    friend class Instrucao;
    friend class Consulta;
    friend class Lote;
    friend class LoteConversao;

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
    // Throws the error that ended the open transaction, when the engine ended it.
    void exigeTransaccaoViva() const;
    // After statement `e` failed: whether it took the open transaction with it.
    void apuraFalha(const ErroBD& e);
    void perdeTransaccao(const ErroBD& e);
    // Commits and goes on in a new transaction at once.
    void confirmaEContinua();
    // A statement of the connection's own (transactions, savepoints): never
    // recorded in the journal. `demorado` (a commit, which may wait for the
    // disk; a statement sent as it is): through semParar().
    void directo(const QString& sql, bool demorado = false);
    void directoMotor(const QString& sql, bool demorado);
    // On the embedded engine: `trabalho` on a thread of its own while the
    // window yields, when one was given; else here.
    int semParar(const std::function<int()>& trabalho);
    // The embedded engine's busy handler once a window is given: whether to
    // try again, after a slice of the wait.
    static int esperaBloqueio(void* ligacao, int vezes);
    bool esperaMais(int vezes);
    // On SQL Server, after statement `sql`, tried for the `vezes`th time from
    // `inicio`, failed with `e`: whether to try it again. True when the server
    // gave up a lock that another connection holds and the wait has not yet
    // lasted its total, after the window's turn and at least a slice after
    // that try began; false at once when the operator asked to interrupt,
    // when the refusal ended the open transaction, and for a text of which
    // more than one statement changes anything (what another did would be
    // done twice).
    bool esperaNoServidor(const ErroBD& e, const QString& sql, int vezes,
                          std::chrono::steady_clock::time_point inicio);
    void confirmado();
    void abreSqlite(const QString& servidor, const QString& baseDados);
    void abreOdbc(const QString& servidor, const QString& baseDados, const QString& login,
                  const QString& password, int connectionTimeout);
    ErroBD erroOdbc() const;
    void contaSubstituicoes(const QString& tabela, const QString& campo, int n);

    QString m_nome;
    QString m_baseDados;
    QString m_pastaSqlite; // set on the embedded engine
    bool m_master = false;
    bool m_emTransacao = false;
    bool m_perdida = false;
    std::optional<ErroBD> m_perda; // the error that ended the transaction
    Diario* m_diario = nullptr;
    Janela* m_janela = nullptr;
    // The wait for a lock: its start, and, while semParar() runs the engine on
    // another thread, whether the window was asked to interrupt (that thread
    // never calls the window).
    std::chrono::steady_clock::time_point m_esperaDesde;
    bool m_noutraLinha = false;
    std::atomic<bool> m_desistir{false};
    const Dialecto* m_dialecto;
    sqlite3* m_sqlite = nullptr;  // the embedded engine's connection
    void* m_odbc = nullptr;       // the ODBC connection handle (SQLHDBC) on SQL Server
    int m_tempoComando = 120;
    int m_esperaMs = 10000; // the wait for a lock, in all
    std::unique_ptr<PaginaCodigo> m_pagina;
    QList<ContagemCampo> m_substituicoes;
    std::set<Instrucao*> m_instrucoes; // every engine statement open on the connection
    std::map<QString, Preparada> m_preparadas;
    QHash<QString, QString> m_derivados;
    std::map<QString, sqlite3_stmt*> m_proprias; // directo()'s statements, embedded engine

    std::size_t m_limite = 256;
};

// Whether table `tabela` exists on `lig` (a legacy file the company lacked
// has no staging table). A failure of the connection itself (a lock that
// outlasted its wait, a lost session) is thrown, not taken for an answer.
bool existeTabela(Ligacao& lig, const QString& tabela);

// While one lives, the characters replaced on every connection that closes
// meanwhile are added to it: an operation of many connections (step 3, each
// converter with connections of its own) tells them once, at its end.
class RecolhaSubstituicoes {
public:
    RecolhaSubstituicoes();
    ~RecolhaSubstituicoes();
    RecolhaSubstituicoes(const RecolhaSubstituicoes&) = delete;
    RecolhaSubstituicoes& operator=(const RecolhaSubstituicoes&) = delete;
    const QList<ContagemCampo>& substituicoes() const { return m_lista; }
    int paginaCodigo() const { return m_pagina; }

private:
    friend class Ligacao;
    RecolhaSubstituicoes* m_anterior;
    QList<ContagemCampo> m_lista;
    int m_pagina = 0;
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
    // The rows ended well: commits what is pending and ends the transaction;
    // throws ErroBD when that fails. Leaving without it (an error rising)
    // commits what was written before the error, unless the engine ended
    // the transaction: then nothing of it is kept.
    void termina();

private:
    Ligacao& m_lig;
    int m_tamanho;
    int m_linhas = 0;
    bool m_aberto = false;
};

} // namespace conv
