#pragma once
#include <QString>
#include <stdexcept>

namespace conv {

class Janela;

// The causes of a failure that a technician can put right, each with its own
// hint (dicaErro).
enum class CausaErro {
    Desconhecida,
    NomeServidor,    // the server's computer name does not resolve on the network
    Instancia,       // the named instance of the server was not found
    SemResposta,     // nothing answers at the server's address and port
    Login,           // the server refused the login or its password
    Permissao,       // the login may not do what the command does
    LigacaoPerdida,  // the connection dropped while the command ran
    Bloqueada,       // another program holds the database
    TempoEsgotado,   // a statement ran out its time on the server
    TransaccaoDesfeita, // the server rolled the transaction back (a trigger ended it, or it could not commit)
    SoLeitura,       // the database can be read and not written
    BaseInexistente, // the database does not exist (the staging one: step 2 not run)
    TabelaPassagem,  // a staging table whose legacy file step 2 did not copy
    Pasta,           // the databases' folder is missing or cannot be written
};

// A database (or data-access) failure: the number and description the operator
// sees in the error message of the command that was running, the ODBC state
// (SQLSTATE) where the driver gave one, the embedded engine's extended result
// code where the error is its, and, for a connection that did not open, the
// server and database it was asked for.
class ErroBD : public std::runtime_error {
public:
    // The number of an error that the engine gave none (or that this program
    // found by itself): no number is shown for it.
    static constexpr int kSemNumero = -1;

    ErroBD(int numero, const QString& descricao, const QString& estado = QString())
        : std::runtime_error(descricao.toStdString()), m_numero(numero), m_descricao(descricao), m_estado(estado) {}
    // An error of the embedded engine by its extended result code; its number
    // is the primary code (the low byte), the one the engine reports.
    static ErroBD doSqlite(int codigoEstendido, const QString& descricao)
    {
        ErroBD e(codigoEstendido & 0xff, descricao);
        e.m_codigoSqlite = codigoEstendido;
        return e;
    }

    int numero() const { return m_numero; }
    // Whether the engine numbered the error: a native number of 0 (what an
    // ODBC driver gives when it has none) is no number either.
    bool temNumero() const { return m_numero != kSemNumero && m_numero != 0; }
    const QString& descricao() const { return m_descricao; }
    const QString& estado() const { return m_estado; }
    // The embedded engine's extended result code; 0 when the error is not its.
    int codigoSqlite() const { return m_codigoSqlite; }

    // Whether the error is a connection that did not open, and the server
    // and database the operator gave for it.
    bool naLigacao() const { return m_naLigacao; }
    const QString& servidor() const { return m_servidor; }
    const QString& baseDados() const { return m_baseDados; }
    // The same error, as the failure to open a connection to `baseDados` of
    // `servidor`.
    ErroBD aoAbrir(const QString& servidor, const QString& baseDados) const
    {
        ErroBD e(*this);
        e.m_naLigacao = true;
        e.m_servidor = servidor;
        e.m_baseDados = baseDados;
        return e;
    }

    // The cause this program found by itself, where no number of the engine
    // tells it (a database file that is not there, say).
    CausaErro causa() const { return m_causa; }
    ErroBD comCausa(CausaErro causa) const
    {
        ErroBD e(*this);
        e.m_causa = causa;
        return e;
    }
    // The same error with `descricao` in place of its description.
    ErroBD comDescricao(const QString& descricao) const
    {
        ErroBD e(m_numero, descricao, m_estado);
        e.m_codigoSqlite = m_codigoSqlite;
        e.m_naLigacao = m_naLigacao;
        e.m_servidor = m_servidor;
        e.m_baseDados = m_baseDados;
        e.m_causa = m_causa;
        return e;
    }

private:
    int m_numero;
    QString m_descricao;
    QString m_estado;
    int m_codigoSqlite = 0;
    bool m_naLigacao = false;
    QString m_servidor;
    QString m_baseDados;
    CausaErro m_causa = CausaErro::Desconhecida;
};

// The cause of a failure, found from what the engine says of it: the cause
// this program set, the embedded engine's result code, the native number, the
// ODBC state, with the server named when the connection did not open; the
// description's text only where none of them tells.
CausaErro causaErro(const ErroBD& e);

// One Portuguese line that tells the operator what to do about the error's
// cause; empty when the cause is not known.
QString dicaErro(const ErroBD& e);

// A failure that the statements after it on the same connection would meet as
// well: the database held by another program (a lock waited for in vain), a
// statement that ran out its time on the server (the next would wait as
// long), one that can only be read or written no more (a full disk, a
// damaged file), a connection closed or lost. A procedure stops at the first
// one instead of meeting it again.
bool falhaDaLigacao(const ErroBD& e);

// Whether `e` only ends a wait for a lock that the operator cut short by
// asking to interrupt (on either engine): the run then ends as interrupted,
// not as failed.
bool esperaInterrompida(const Janela& janela, const ErroBD& e);

// The error as its box shows it, a line each: for a connection that did not
// open, "Falnha na Ligação à Base de Dados (" and the server first; then the
// number, when the engine gave one; the description; and the hint, when the
// cause is known.
QString textoErro(const ErroBD& e);

} // namespace conv
