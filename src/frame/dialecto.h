#pragma once
#include <QString>
#include <QStringList>

namespace conv {

// What differs between the two engines. Everything else is written once in the
// common subset (COUNT(*) AS x, COALESCE, CASE, CAST) and shared.
class Dialecto {
public:
    virtual ~Dialecto() = default;
    virtual bool sqlite() const = 0;

    // Identifiers that come from data (DBF field names, table names) are
    // validated first: letters, digits and underscore, not starting with a digit.
    static bool identificadorValido(const QString& nome);
    // Database names: letters, digits, "_" and "-", which both engines take
    // quoted (and the embedded engine as a file name) without surprises.
    static bool nomeBaseDadosValido(const QString& nome);
    // Quoted identifier; throws ErroBD when the name is not valid.
    virtual QString cita(const QString& nome) const = 0;

    virtual QString tipoTexto(int largura) const = 0;       // varchar(n), with the text collation
    virtual QString tipoTextoLongo() const = 0;             // unbounded text
    virtual QString tipoQuantia() const = 0;                // money
    virtual QString tipoInteiro() const = 0;
    virtual QString tipoDataHora() const = 0;
    // Column definition of an identity primary key named `coluna`.
    virtual QString colunaIdentidade(const QString& coluna, const QString& nomeRestricao) const = 0;
    // ALTER TABLE that adds one column (`definicao`: type and nullability).
    virtual QString adicionaColuna(const QString& tabela, const QString& coluna, const QString& definicao) const = 0;
    virtual QString agora() const = 0;                      // the server's clock
    // Two text expressions joined ("+" on SQL Server, "||" on SQLite).
    virtual QString junta(const QString& a, const QString& b) const = 0;
    virtual QString semBloqueio() const = 0;                // lock hint after a table name
    // Put after a text expression (SUBSTRING of a column, say), which loses the
    // column's collation: it then compares as the server compares text, without
    // regard to case and ignoring trailing blanks.
    virtual QString colacao() const = 0;
    // `comprimento` characters of `expressao` from position `inicio` (1-based).
    virtual QString subcadeia(const QString& expressao, int inicio, int comprimento) const = 0;
    // "SELECT <resto>" limited to the first n rows.
    virtual QString primeiros(int n, const QString& resto) const = 0;
    // INSERT of the named columns (one ? each) whose one result row holds the
    // new `identidade`.
    virtual QString insereDevolvendo(const QString& tabela, const QStringList& colunas,
                                     const QString& identidade) const = 0;
    virtual QString insere(const QString& tabela, const QStringList& colunas) const;
    // INSERT into `destino` of the named columns, taken from the row of
    // `origem` whose `chave` is ?; its one result row holds the copy's new
    // `identidade` (none, or Null, when no row was copied).
    virtual QString copiaDevolvendo(const QString& destino, const QString& origem, const QStringList& colunas,
                                    const QString& chave, const QString& identidade) const = 0;
    // Statement texts for databases; the embedded engine creates files instead.
    // A collation given is the new database's (letters, digits and "_").
    virtual QString criaBaseDados(const QString& nome, const QString& colacao = {}) const = 0;
    virtual QString apagaBaseDados(const QString& nome) const = 0;

    // The quoted names joined by ","; n "?" joined by ",".
    QString colunasCitadas(const QStringList& colunas) const;
    static QString marcas(qsizetype n);

    static const Dialecto& sqliteDialecto();
    static const Dialecto& tsql();
};

} // namespace conv
