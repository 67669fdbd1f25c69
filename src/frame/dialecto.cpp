/*
 * Builds the SQL text that differs between SQLite and SQL Server, and executes none of it: callers
 * get strings and bind the ? marks themselves. Table and column names pass through cita(), which
 * checks and then quotes them; expressions, column definitions and the tail of a SELECT go in
 * exactly as given. The shared builders call the virtual cita(), so the same base code yields "x"
 * on one engine and [x] on the other. Both implementations are private to this unit, hold no state
 * and need no order of calls.
 */
#include "dialecto.h"
#include "erros.h"

namespace conv {

bool Dialecto::identificadorValido(const QString& nome)
{
    if (nome.isEmpty() || nome.size() > 128 || nome.at(0).isDigit())
        return false;
    for (QChar c : nome) {
        // The limit to ASCII comes first because isLetterOrNumber() alone also accepts accented
        // and non-Latin letters. Quotes, brackets and blanks fail too, which is why cita() can
        // wrap a name without escaping anything.
        if (!(c == u'_' || (c.unicode() < 128 && c.isLetterOrNumber())))
            return false;
    }
    return true;
}

// Looser than identificadorValido(): a hyphen and a leading digit pass, so "1-loja" is valid here
// and refused there.
bool Dialecto::nomeBaseDadosValido(const QString& nome)
{
    if (nome.isEmpty() || nome.size() > 123)
        return false;
    for (QChar c : nome) {
        if (!(c == u'_' || c == u'-' || (c.unicode() < 128 && c.isLetterOrNumber())))
            return false;
    }
    return true;
}

static void exigeNomeBaseDados(const QString& nome)
{
    if (!Dialecto::nomeBaseDadosValido(nome))
        throw ErroBD(-1, QStringLiteral("Nome inválido para a base de dados: \"%1\"").arg(nome));
}

// Throws before any text is built, so one bad column name in a list stops the whole statement.
static void exigeValido(const QString& nome)
{
    if (!Dialecto::identificadorValido(nome))
        throw ErroBD(-1, QStringLiteral("Nome inválido: \"%1\"").arg(nome));
}

QString Dialecto::colunasCitadas(const QStringList& colunas) const
{
    QStringList cols;
    for (const QString& c : colunas)
        cols << cita(c);
    return cols.join(u',');
}

// For 3 it gives "?,?,?"; for 0, an empty string.
QString Dialecto::marcas(qsizetype n)
{
    QStringList m;
    for (qsizetype i = 0; i < n; ++i)
        m << QStringLiteral("?");
    return m.join(u',');
}

// The marks follow the order of `colunas`, so values must be bound in that same order.
QString Dialecto::insere(const QString& tabela, const QStringList& colunas) const
{
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(cita(tabela), colunasCitadas(colunas), marcas(colunas.size()));
}

namespace {

class DialectoSqlite final : public Dialecto {
public:
    bool sqlite() const override { return true; }
    QString cita(const QString& nome) const override
    {
        exigeValido(nome);
        return u'"' + nome + u'"';
    }
    QString tipoTexto(int largura) const override
    {
        // SQLSRV is not a collation built into SQLite: the connection must have it registered
        // before it compares text in such a column.
        return QStringLiteral("varchar(%1) COLLATE SQLSRV").arg(largura);
    }
    QString tipoTextoLongo() const override { return QStringLiteral("text COLLATE SQLSRV"); }
    // SQLite gives this declared type numeric affinity, so amounts are kept as integers or
    // doubles, not as a fixed decimal.
    QString tipoQuantia() const override { return QStringLiteral("money"); }
    QString tipoInteiro() const override { return QStringLiteral("integer"); }
    QString tipoDataHora() const override { return QStringLiteral("datetime"); }
    // The constraint name is ignored here. SQLite accepts AUTOINCREMENT only after exactly INTEGER
    // PRIMARY KEY, and with it does not reuse the numbers of deleted rows.
    QString colunaIdentidade(const QString& coluna, const QString&) const override
    {
        return cita(coluna) + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
    }
    // Without 'localtime' SQLite would give UTC, while GETDATE() on the other engine gives local
    // time.
    QString agora() const override { return QStringLiteral("datetime('now','localtime')"); }
    QString junta(const QString& a, const QString& b) const override { return a + QStringLiteral("||") + b; }
    QString semBloqueio() const override { return QString(); }
    QString colacao() const override { return QStringLiteral(" COLLATE SQLSRV"); }
    QString subcadeia(const QString& expressao, int inicio, int comprimento) const override
    {
        return QStringLiteral("substr(%1,%2,%3)").arg(expressao).arg(inicio).arg(comprimento);
    }
    QString primeiros(int n, const QString& resto) const override
    {
        // The limit goes last, so `resto` may carry its own WHERE and ORDER BY but no LIMIT.
        return QStringLiteral("SELECT %1 LIMIT %2").arg(resto).arg(n);
    }
    QString insereDevolvendo(const QString& tabela, const QStringList& colunas,
                             const QString& identidade) const override
    {
        return insere(tabela, colunas) + QStringLiteral(" RETURNING ") + cita(identidade);
    }
    QString copiaDevolvendo(const QString& destino, const QString& origem, const QStringList& colunas,
                            const QString& chave, const QString& identidade) const override
    {
        const QString lista = colunasCitadas(colunas);
        // The list fills both places marked %2, so each column is copied to the one of the same
        // name. When no row matches the key, RETURNING gives no row at all.
        return QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 WHERE %4=? RETURNING %5")
            .arg(cita(destino), lista, cita(origem), cita(chave), cita(identidade));
    }
    QString adicionaColuna(const QString& tabela, const QString& coluna, const QString& definicao) const override
    {
        return QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(cita(tabela), cita(coluna), definicao);
    }
    // The embedded engine creates and removes files instead; these only check the name.
    QString criaBaseDados(const QString& nome, const QString& = {}) const override
    {
        exigeNomeBaseDados(nome);
        return u'"' + nome + u'"';
    }
    QString apagaBaseDados(const QString& nome) const override { return criaBaseDados(nome); }
};

class DialectoTsql final : public Dialecto {
public:
    bool sqlite() const override { return false; }
    QString cita(const QString& nome) const override
    {
        exigeValido(nome);
        return u'[' + nome + u']';
    }
    QString tipoTexto(int largura) const override { return QStringLiteral("varchar(%1)").arg(largura); }
    QString tipoTextoLongo() const override { return QStringLiteral("varchar(max)"); }
    QString tipoQuantia() const override { return QStringLiteral("money"); }
    QString tipoInteiro() const override { return QStringLiteral("int"); }
    QString tipoDataHora() const override { return QStringLiteral("datetime"); }
    QString colunaIdentidade(const QString& coluna, const QString& nomeRestricao) const override
    {
        // The key is NONCLUSTERED, which leaves the table's one clustered index free. The
        // constraint needs a name not yet used in its schema.
        return cita(coluna) + QStringLiteral(" numeric(18, 0) IDENTITY (1, 1) NOT NULL CONSTRAINT ")
            + cita(nomeRestricao) + QStringLiteral(" PRIMARY KEY NONCLUSTERED");
    }
    QString agora() const override { return QStringLiteral("GETDATE()"); }
    // Both operands must be text: with a number on one side, SQL Server adds instead of joining.
    QString junta(const QString& a, const QString& b) const override { return a + u'+' + b; }
    // The leading blank lets it follow the table name directly. Reads with this hint can see rows
    // that other connections have not committed.
    QString semBloqueio() const override { return QStringLiteral(" WITH (NOLOCK)"); }
    QString colacao() const override { return QString(); }
    QString subcadeia(const QString& expressao, int inicio, int comprimento) const override
    {
        return QStringLiteral("SUBSTRING(%1,%2,%3)").arg(expressao).arg(inicio).arg(comprimento);
    }
    QString primeiros(int n, const QString& resto) const override
    {
        // TOP comes right after SELECT, so `resto` cannot begin with DISTINCT, which T-SQL wants
        // before TOP.
        return QStringLiteral("SELECT TOP %1 %2").arg(n).arg(resto);
    }
    // NOCOUNT keeps the INSERT's row count from arriving ahead of the SELECT's row. The cast turns
    // the numeric that SCOPE_IDENTITY() returns into an integer.
    QString insereDevolvendo(const QString& tabela, const QStringList& colunas,
                             const QString& identidade) const override
    {
        // SCOPE_IDENTITY rather than OUTPUT INSERTED: the server refuses an
        // OUTPUT clause without INTO on a table that has a trigger, and the
        // target product's tables may have them.
        return QStringLiteral("SET NOCOUNT ON; INSERT INTO %1 (%2) VALUES (%3); "
                              "SELECT CAST(SCOPE_IDENTITY() AS bigint) AS %4")
            .arg(cita(tabela), colunasCitadas(colunas), marcas(colunas.size()), cita(identidade));
    }
    QString copiaDevolvendo(const QString& destino, const QString& origem, const QStringList& colunas,
                            const QString& chave, const QString& identidade) const override
    {
        const QString lista = colunasCitadas(colunas);
        // Unlike the SQLite form, the final SELECT gives a row even when nothing was copied, with
        // Null as the identity.
        return QStringLiteral("SET NOCOUNT ON; INSERT INTO %1 (%2) SELECT %2 FROM %3 WHERE %4=?; "
                              "SELECT CAST(SCOPE_IDENTITY() AS bigint) AS %5")
            .arg(cita(destino), lista, cita(origem), cita(chave), cita(identidade));
    }
    QString adicionaColuna(const QString& tabela, const QString& coluna, const QString& definicao) const override
    {
        // T-SQL does not accept the word COLUMN after ADD.
        return QStringLiteral("ALTER TABLE %1 ADD %2 %3").arg(cita(tabela), cita(coluna), definicao);
    }
    QString criaBaseDados(const QString& nome, const QString& colacao = {}) const override
    {
        exigeNomeBaseDados(nome);
        // Quoted by hand because cita() would refuse a hyphen or a leading digit, both valid in a
        // database name.
        QString sql = QStringLiteral("CREATE DATABASE [") + nome + u']';
        if (!colacao.isEmpty()) {
            // A collation name is written unquoted, so the stricter identifier rule applies:
            // Latin1_General_CI_AS passes, a name with a blank throws.
            if (!identificadorValido(colacao))
                throw ErroBD(-1, QStringLiteral("Colação inválida: \"%1\"").arg(colacao));
            sql += QStringLiteral(" COLLATE ") + colacao;
        }
        return sql;
    }
    QString apagaBaseDados(const QString& nome) const override
    {
        exigeNomeBaseDados(nome);
        return QStringLiteral("DROP DATABASE [") + nome + u']';
    }
};

} // namespace

// Built on the first call and kept until the program ends; callers share the one instance and
// never delete it.
const Dialecto& Dialecto::sqliteDialecto()
{
    static DialectoSqlite d;
    return d;
}

const Dialecto& Dialecto::tsql()
{
    static DialectoTsql d;
    return d;
}

} // namespace conv
