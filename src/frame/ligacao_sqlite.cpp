// Statements on SQLite's own interface: values bound straight into the
// statement and rows stepped without Qt's per-value conversions, which would
// cost as much as the rest of a wide insert.
#include "ligacao_motor.h"
#include <QDateTime>
#include <QElapsedTimer>
#include <bit>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace conv {

namespace {

QMetaType tipoDeclarado(const char* declarado)
{
    const QByteArray t = QByteArray(declarado ? declarado : "").toLower();
    if (t == "integer" || t == "int")
        return QMetaType::fromType<int>();
    if (t == "double" || t == "float" || t == "real" || t.startsWith("numeric"))
        return QMetaType::fromType<double>();
    if (t == "blob")
        return QMetaType::fromType<QByteArray>();
    if (t == "boolean" || t == "bool")
        return QMetaType::fromType<bool>();
    return QMetaType::fromType<QString>();
}

class InstrucaoSqlite final : public Instrucao {
public:
    InstrucaoSqlite(Ligacao& lig, const QString& sql)
        : Instrucao(lig, sql)
    {
    }
    ~InstrucaoSqlite() override { liberta(); }

    bool preparada() const override { return m_st; }

    void prepara() override
    {
        sqlite3* h = m_lig->handleSqlite();
        const void* resto = nullptr;
        const int rc = sqlite3_prepare16_v3(h, m_sql.utf16(), int(m_sql.size() * sizeof(char16_t)),
                                            SQLITE_PREPARE_PERSISTENT, &m_st, &resto);
        if (rc != SQLITE_OK) {
            const ErroBD e = erro(rc);
            liberta();
            throw e;
        }
        if (resto && !QString::fromUtf16(static_cast<const char16_t*>(resto)).trimmed().isEmpty()) {
            liberta();
            throw ErroBD::doSqlite(SQLITE_MISUSE, QStringLiteral("Unable to execute multiple statements at a time"));
        }
        m_utf8.assign(size_t(sqlite3_bind_parameter_count(m_st)), std::string());
        m_ligados.assign(m_utf8.size(), Ligado());
        m_semAjuste = semAjuste();
    }

    void liberta() override
    {
        if (m_st)
            sqlite3_finalize(m_st);
        m_st = nullptr;
        m_ligados.clear();
        m_aberta = false;
        m_linha = false;
        m_pendente = false;
    }

    int parametros() const override { return int(m_utf8.size()); }

    // The engine keeps a parameter's value from one execution to the next, so
    // a value bound again as it was (most of a wide row's columns: the same
    // constants, the document's date and type on every line) is left as it
    // is. A text is the same when it is the very text bound last, which is
    // held until it is replaced: a shared text cannot change under its holders.
    void texto(int i, const QString& t) override
    {
        paraLigar();
        Ligado& l = m_ligados[size_t(i)];
        if (l.tipo == Ligado::Texto && l.texto.constData() == t.constData() && l.texto.size() == t.size())
            return;
        if (ligaTexto(i, QStringView(t)) && m_semAjuste) {
            l.tipo = Ligado::Texto;
            l.texto = t;
        }
    }
    void texto(int i, QStringView t) override
    {
        paraLigar();
        ligaTexto(i, t);
    }
    void inteiro(int i, qint64 v, bool) override
    {
        paraLigar();
        if (m_ligados[size_t(i)].guarda(Ligado::Inteiro, v))
            ligado(i, sqlite3_bind_int64(m_st, i + 1, v));
    }
    void duplo(int i, double v) override
    {
        paraLigar();
        if (m_ligados[size_t(i)].guarda(Ligado::Duplo, std::bit_cast<qint64>(v)))
            ligado(i, sqlite3_bind_double(m_st, i + 1, v));
    }
    void quantia(int i, Quantia q) override
    {
        // The column's numeric affinity keeps a whole amount as an integer.
        if (q.inteira())
            inteiro(i, q.unidades() / 10000, true);
        else
            duplo(i, q.paraDouble());
    }
    void data(int i, QDate d) override
    {
        paraLigar();
        if (!m_ligados[size_t(i)].guarda(Ligado::Data, d.toJulianDay()))
            return;
        // yyyy-MM-dd, as QDate::toString(Qt::ISODate) gives it (the empty
        // text outside years 0 to 9999), without its general formatter.
        std::string& b = m_utf8[size_t(i)];
        const int ano = d.year();
        if (ano < 0 || ano > 9999) {
            b.clear();
        } else {
            b.resize(10);
            const int partes[] = {ano / 100, ano % 100, -1, d.month(), -1, d.day()};
            char* o = b.data();
            for (int p : partes) {
                if (p < 0) {
                    *o++ = '-';
                } else {
                    *o++ = char('0' + p / 10);
                    *o++ = char('0' + p % 10);
                }
            }
        }
        ligado(i, sqlite3_bind_text(m_st, i + 1, b.data(), int(b.size()), SQLITE_STATIC));
    }
    void bytes(int i, const QByteArray& b) override
    {
        paraLigar();
        m_ligados[size_t(i)].esquece();
        sqlite3_bind_blob(m_st, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    void nulo(int i) override
    {
        paraLigar();
        if (m_ligados[size_t(i)].guarda(Ligado::Nulo, 0))
            ligado(i, sqlite3_bind_null(m_st, i + 1));
    }

    void executa() override
    {
        if (m_aberta)
            sqlite3_reset(m_st);
        m_aberta = false;
        m_linha = false;
        m_pendente = false;
        m_afectadas = 0;
        const int rc = primeiroPasso();
        if (rc == SQLITE_ROW) {
            m_aberta = true;
            m_pendente = true;
        } else {
            if (rc == SQLITE_DONE && !sqlite3_stmt_readonly(m_st))
                m_afectadas = sqlite3_changes(m_lig->handleSqlite());
            // A statement done holds no lock, whatever follows.
            sqlite3_reset(m_st);
            if (rc != SQLITE_DONE)
                throw erro(rc);
        }
    }

    // A reading that sorts (the keys of a walk, in their order) sorts every
    // row in its first step, and a count of a whole table walks all of it,
    // each in one go that the engine does not interrupt to let the window
    // yield: that step runs through semParar(). A reading whose first step
    // turns out quick (a probe served by an index) runs here from then on.
    int primeiroPasso()
    {
        if (m_ordena < 0)
            m_ordena = cede() && sqlite3_stmt_readonly(m_st)
                       && (m_sql.contains(QStringLiteral("ORDER BY"), Qt::CaseInsensitive)
                           || m_sql.contains(QStringLiteral("GROUP BY"), Qt::CaseInsensitive)
                           || m_sql.contains(QStringLiteral("COUNT("), Qt::CaseInsensitive));
        if (!m_ordena || !cede())
            return sqlite3_step(m_st);
        QElapsedTimer t;
        t.start();
        const int rc = semParar([st = m_st] { return sqlite3_step(st); });
        if (t.elapsed() < 2)
            m_ordena = 0;
        return rc;
    }

    bool proxima() override
    {
        if (!m_aberta)
            return false;
        if (m_pendente) {
            m_pendente = false;
            m_linha = true;
            return true;
        }
        const int rc = sqlite3_step(m_st);
        if (rc == SQLITE_ROW) {
            m_linha = true;
            return true;
        }
        termina();
        if (rc != SQLITE_DONE)
            throw erro(rc);
        return false;
    }

    bool ativa() const override { return m_aberta; }
    int afectadas() const override { return m_afectadas; }

    void termina() override
    {
        if (m_aberta)
            sqlite3_reset(m_st);
        m_aberta = false;
        m_linha = false;
        m_pendente = false;
    }

    int colunas() const override { return sqlite3_column_count(m_st); }
    QString nomeColuna(int i) const override
    {
        return QString::fromUtf16(static_cast<const char16_t*>(sqlite3_column_name16(m_st, i)));
    }
    QMetaType tipoColuna(int i) const override { return tipoDeclarado(sqlite3_column_decltype(m_st, i)); }
    bool naLinha() const override { return m_linha; }

    QVariant valor(int i) const override
    {
        if (!m_linha || i < 0 || i >= sqlite3_column_count(m_st))
            return QVariant();
        switch (sqlite3_column_type(m_st, i)) {
        case SQLITE_INTEGER:
            return qint64(sqlite3_column_int64(m_st, i));
        case SQLITE_FLOAT:
            return sqlite3_column_double(m_st, i);
        case SQLITE_NULL:
            return QVariant(QMetaType::fromType<QString>());
        case SQLITE_BLOB:
            return QByteArray(static_cast<const char*>(sqlite3_column_blob(m_st, i)), sqlite3_column_bytes(m_st, i));
        default: {
            // Read as the database keeps it: asked for UTF-16, the engine
            // would convert into a buffer of its own first.
            const char* t = reinterpret_cast<const char*>(sqlite3_column_text(m_st, i));
            return QString::fromUtf8(t, sqlite3_column_bytes(m_st, i));
        }
        }
    }

private:
    // The engine takes no value while a read of the statement is still open:
    // a new execution's values end that read first, as executa() would.
    void paraLigar()
    {
        if (m_aberta)
            termina();
    }
    // A value the engine refused is not the one bound: the next one is bound
    // whatever it is.
    bool ligado(int i, int rc)
    {
        if (rc == SQLITE_OK)
            return true;
        m_ligados[size_t(i)].esquece();
        return false;
    }
    // `t` bound as the connection's code page holds it; false when refused.
    bool ligaTexto(int i, QStringView t)
    {
        m_ligados[size_t(i)].esquece();
        if (std::optional<QString> a = ajusta(i, t))
            return utf8(i, *a);
        return utf8(i, t);
    }

    // The database keeps its text in UTF-8: a text bound in UTF-16 would be
    // converted by the engine into a buffer it allocates at every execution.
    // Each parameter keeps its own buffer instead, which stops growing after
    // the first rows.
    bool utf8(int i, QStringView t)
    {
        std::string& b = m_utf8[size_t(i)];
        const char16_t* p = t.utf16();
        const qsizetype n = t.size();
        b.resize(size_t(n));
        char* o = b.data();
        qsizetype k = 0;
        for (; k < n && p[k] < 0x80; ++k)
            o[k] = char(p[k]);
        if (k < n) {
            const QByteArray resto = t.sliced(k).toUtf8();
            b.resize(size_t(k));
            b.append(resto.constData(), size_t(resto.size()));
        }
        // data() is never a null pointer, so the empty text is not bound as Null.
        return ligado(i, sqlite3_bind_text(m_st, i + 1, b.data(), int(b.size()), SQLITE_STATIC));
    }

    // The error by its extended code, which tells its cause (a database
    // read-only because its folder is, say) where the primary code does not.
    ErroBD erro(int rc) const
    {
        sqlite3* h = m_lig ? m_lig->handleSqlite() : nullptr;
        const int codigo = h && (sqlite3_extended_errcode(h) & 0xff) == (rc & 0xff) ? sqlite3_extended_errcode(h) : rc;
        return ErroBD::doSqlite(codigo, h ? QString::fromUtf8(sqlite3_errmsg(h)) : QString::fromUtf8(sqlite3_errstr(rc)));
    }

    // What a parameter was last bound to, when it can be told again cheaply.
    struct Ligado {
        enum Tipo : char { Nada, Texto, Inteiro, Duplo, Data, Nulo } tipo = Nada;
        qint64 valor = 0; // the integer, the double's bits or the date's day
        QString texto;
        void esquece()
        {
            tipo = Nada;
            texto = QString();
        }
        // Records `t`, `v`; false when they are what is bound already.
        bool guarda(Tipo t, qint64 v)
        {
            if (tipo == t && valor == v)
                return false;
            if (tipo == Texto)
                texto = QString();
            tipo = t;
            valor = v;
            return true;
        }
    };

    sqlite3_stmt* m_st = nullptr;
    std::vector<std::string> m_utf8; // texts bound in place, kept until bound again
    std::vector<Ligado> m_ligados;
    bool m_semAjuste = false;
    int m_ordena = -1;       // the first step through semParar(): 1 yes, 0 no, -1 not known yet
    bool m_aberta = false;   // a row stepped to, the statement not reset yet
    bool m_pendente = false; // the first row, stepped to by executa(), not yet given
    bool m_linha = false;    // on a row
    int m_afectadas = 0;
};

} // namespace

std::unique_ptr<Instrucao> instrucaoSqlite(Ligacao& lig, const QString& sql)
{
    return std::make_unique<InstrucaoSqlite>(lig, sql);
}

} // namespace conv
