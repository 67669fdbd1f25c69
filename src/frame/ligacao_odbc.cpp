// Statements on an ODBC statement handle of a connection opened on the
// driver's own interface. Each statement is prepared once and its parameters
// bound once, each declared by its kind with a fixed width (text as
// varchar(8000), whole numbers as int or bigint, amounts as decimal(19,4),
// dates as date), so the server compiles it once and every later row is one
// execution of the same statement: the driver re-prepares a statement
// whenever a parameter is bound again, and declares a text by each value's own
// length when told that length.
// Values go into the bound buffers in place; a buffer that must grow is moved
// through the parameter descriptor, which does not re-prepare. A parameter
// keeps the declaration it has where the value fits it (a double or a whole
// number into a decimal parameter, a short text into a long one), so a column
// given values of mixed types does not make the statement prepared anew. A
// date column written now with a date and now with the empty text (a date not
// given) keeps one declaration too: the empty text goes into a date parameter
// as the date the server reads it as, and a date into a text parameter as text
// the server reads alike whatever the session's language and date format.
#include "ligacao_motor.h"
#include <QAtomicInt>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSqlDriver>
#include <QTemporaryFile>
#include <algorithm>
#include <cstring>
#include <limits>
#include <sql.h>
#include <sqlext.h>
#include <vector>

namespace conv {

namespace {

// Text longer than this goes as varchar(max): a varchar(8000) parameter holds
// 8000 bytes in the server's code page, and the driver would cut a longer value.
constexpr int kTextoCurto = 4000;
// Rows a read left unfinished may still hold before its end: read through
// them rather than cancel, which costs a round trip of its own.
constexpr int kLinhasADescartar = 64;

// The date the server stores for the empty text in a date column.
constexpr SQL_DATE_STRUCT kDataDoTextoVazio{1900, 1, 1};

// A diagnostic that is no mere message: an error state, or a text cut short.
bool perdaDeDados(const QByteArray& estado)
{
    return !estado.startsWith("01") || estado == "01004";
}

// The diagnostic records of `h`, in the order the driver manager lists them.
std::vector<odbc::Diagnostico> diagnosticos(SQLSMALLINT tipo, SQLHANDLE h)
{
    std::vector<odbc::Diagnostico> r;
    SQLCHAR est[6];
    SQLCHAR msg[1024];
    SQLINTEGER nat = 0;
    SQLSMALLINT comp = 0;
    for (SQLSMALLINT i = 1; SQLGetDiagRec(tipo, h, i, est, &nat, msg, sizeof msg, &comp) == SQL_SUCCESS; ++i)
        r.push_back({QByteArray(reinterpret_cast<const char*>(est), 5), int(nat),
                     QString::fromUtf8(reinterpret_cast<const char*>(msg)).trimmed()});
    return r;
}

// A call that succeeded with warnings where one of them says a value was cut
// or not sent (a character the server's code page lacks ends the driver's
// conversion there, and it sends the row without the rest): the server did
// not get the row that was bound.
bool perdeuDados(SQLRETURN rc, SQLSMALLINT tipo, SQLHANDLE h)
{
    if (rc != SQL_SUCCESS_WITH_INFO)
        return false;
    SQLCHAR est[6];
    SQLCHAR msg[8];
    SQLINTEGER nat = 0;
    SQLSMALLINT comp = 0;
    for (SQLSMALLINT i = 1; SQL_SUCCEEDED(SQLGetDiagRec(tipo, h, i, est, &nat, msg, sizeof msg, &comp)); ++i) {
        if (perdaDeDados(QByteArray(reinterpret_cast<const char*>(est), 5)))
            return true;
    }
    return false;
}

// The kind a parameter is bound and declared as.
enum class Genero : quint8 { Nenhum, Texto, TextoLongo, Inteiro, InteiroLargo, Decimal, Duplo, Data, Binario, BinarioLongo };

struct Parametro {
    Genero genero = Genero::Nenhum;
    std::vector<char> dados; // text (UTF-8), decimal text, bytes
    union {
        SQLINTEGER i32;
        SQLBIGINT i64;
        SQLDOUBLE f64;
        SQL_DATE_STRUCT dia;
    } fixo{};
    SQLLEN indicador = SQL_NULL_DATA;
};

struct Coluna {
    QString nome;
    SQLSMALLINT tipo = 0;
    SQLULEN tamanho = 0;
    SQLSMALLINT casas = 0;
};

class InstrucaoOdbc final : public Instrucao {
public:
    InstrucaoOdbc(Ligacao& lig, const QString& sql, SQLHDBC hdbc, int tempoComando)
        : Instrucao(lig, sql)
        , m_hdbc(hdbc)
        , m_tempo(tempoComando)
    {
    }
    ~InstrucaoOdbc() override { liberta(); }

    bool preparada() const override { return m_st != SQL_NULL_HSTMT; }

    void prepara() override
    {
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, m_hdbc, &m_st))) {
            m_st = SQL_NULL_HSTMT;
            throw odbc::erro(SQL_HANDLE_DBC, m_hdbc, QStringLiteral("Não foi possível preparar a instrução."));
        }
        // The command time-out: a statement blocked by a lock fails into the
        // error trap instead of waiting for ever.
        SQLSetStmtAttr(m_st, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(qMax(m_tempo, 0))), 0);
        const QByteArray texto = m_sql.toUtf8();
        SQLSMALLINT n = 0;
        if (!SQL_SUCCEEDED(SQLPrepare(m_st, reinterpret_cast<SQLCHAR*>(const_cast<char*>(texto.constData())),
                                      SQLINTEGER(texto.size())))
            || !SQL_SUCCEEDED(SQLNumParams(m_st, &n))) {
            const ErroBD e = erroInstrucao();
            liberta();
            throw e;
        }
        m_parametros.clear();
        m_parametros.resize(size_t(n)); // never resized again: the driver holds their addresses
        SQLGetStmtAttr(m_st, SQL_ATTR_APP_PARAM_DESC, &m_apd, 0, nullptr);
        m_colunas.clear();
        m_descrito = false;
    }

    void liberta() override
    {
        if (m_st != SQL_NULL_HSTMT) {
            SQLFreeHandle(SQL_HANDLE_STMT, m_st);
            m_st = SQL_NULL_HSTMT;
        }
        m_aberta = false;
        m_linha = false;
        m_valores.clear();
    }

    int parametros() const override { return int(m_parametros.size()); }

    void texto(int i, const QString& t) override { texto(i, QStringView(t)); }
    void texto(int i, QStringView t) override
    {
        Parametro& p = m_parametros[size_t(i)];
        if (t.isEmpty() && p.genero == Genero::Data) {
            p.fixo.dia = kDataDoTextoVazio;
            p.indicador = 0;
            return;
        }
        const std::optional<QString> a = ajusta(i, t);
        const QStringView v = a ? QStringView(*a) : t;
        // Once long, a text parameter stays long: each change of declaration
        // costs a new preparation.
        const Genero g = v.size() > kTextoCurto || p.genero == Genero::TextoLongo
            ? Genero::TextoLongo
            : Genero::Texto;
        const QByteArray utf8 = v.toUtf8();
        poeDados(i, g, utf8.constData(), utf8.size(), g == Genero::Texto ? 256 : utf8.size() + 1);
    }

    void inteiro(int i, qint64 v, bool largo) override
    {
        Parametro& p = m_parametros[size_t(i)];
        // A parameter that took amounts or doubles keeps its declaration.
        if (p.genero == Genero::Decimal && v > -922337203685477LL && v < 922337203685477LL) {
            quantia(i, Quantia::deUnidades(v * 10000));
            return;
        }
        if (p.genero == Genero::Duplo) {
            duplo(i, double(v));
            return;
        }
        // A whole number declared int stays int while it fits, so the
        // declaration does not change from row to row.
        const bool cabe = v >= std::numeric_limits<SQLINTEGER>::min() && v <= std::numeric_limits<SQLINTEGER>::max();
        Genero g = largo || !cabe ? Genero::InteiroLargo : Genero::Inteiro;
        if (p.genero == Genero::InteiroLargo)
            g = Genero::InteiroLargo;
        else if (p.genero == Genero::Inteiro && cabe)
            g = Genero::Inteiro;
        liga(i, g);
        if (g == Genero::Inteiro)
            p.fixo.i32 = SQLINTEGER(v);
        else
            p.fixo.i64 = SQLBIGINT(v);
        p.indicador = 0;
    }

    void duplo(int i, double v) override
    {
        Parametro& p = m_parametros[size_t(i)];
        if (p.genero == Genero::Decimal) {
            if (const std::optional<Quantia> q = Quantia::deDoubleNoAlcance(v)) {
                quantia(i, *q);
                return;
            }
        }
        liga(i, Genero::Duplo);
        p.fixo.f64 = v;
        p.indicador = 0;
    }

    void quantia(int i, Quantia q) override
    {
        const QByteArray t = q.texto().toLatin1();
        poeDados(i, Genero::Decimal, t.constData(), t.size(), 32);
    }

    void data(int i, QDate d) override
    {
        Parametro& p = m_parametros[size_t(i)];
        if (p.genero == Genero::Texto || p.genero == Genero::TextoLongo) {
            // Digits only: the one form of a date every server date type reads
            // the same under every language and date format.
            const QByteArray t = d.toString(QStringLiteral("yyyyMMdd")).toLatin1();
            poeDados(i, p.genero, t.constData(), t.size(), 256);
            return;
        }
        liga(i, Genero::Data);
        p.fixo.dia.year = SQLSMALLINT(d.year());
        p.fixo.dia.month = SQLUSMALLINT(d.month());
        p.fixo.dia.day = SQLUSMALLINT(d.day());
        p.indicador = 0;
    }

    void bytes(int i, const QByteArray& b) override
    {
        const bool longo = b.size() > 8000 || m_parametros[size_t(i)].genero == Genero::BinarioLongo;
        poeDados(i, longo ? Genero::BinarioLongo : Genero::Binario, b.constData(), b.size(), b.size() + 1);
    }

    void nulo(int i) override
    {
        Parametro& p = m_parametros[size_t(i)];
        // A Null keeps the parameter's declaration; the first value of a
        // parameter, when Null, declares it as text, which converts to any type.
        if (p.genero == Genero::Nenhum)
            poeDados(i, Genero::Texto, "", 0, 256);
        p.indicador = SQL_NULL_DATA;
    }

    void executa() override
    {
        if (m_aberta)
            termina();
        m_linha = false;
        for (size_t i = 0; i < m_parametros.size(); ++i) {
            if (m_parametros[i].genero == Genero::Nenhum)
                nulo(int(i));
        }
        m_afectadas = 0;
        SQLRETURN rc = SQLExecute(m_st);
        if (rc == SQL_NO_DATA)
            return; // done, no row touched
        if (!SQL_SUCCEEDED(rc) || perdeuDados(rc, SQL_HANDLE_STMT, m_st))
            falha();
        SQLLEN n0 = 0;
        if (SQL_SUCCEEDED(SQLRowCount(m_st, &n0)) && n0 > 0)
            m_afectadas = int(n0);
        // The first result that has columns; what comes before it (row counts)
        // is passed over.
        SQLSMALLINT n = 0;
        for (;;) {
            if (!SQL_SUCCEEDED(SQLNumResultCols(m_st, &n)))
                falha();
            if (n > 0)
                break;
            rc = SQLMoreResults(m_st);
            if (rc == SQL_NO_DATA) {
                SQLFreeStmt(m_st, SQL_CLOSE);
                return;
            }
            if (!SQL_SUCCEEDED(rc))
                falha();
        }
        if (!m_descrito || int(m_colunas.size()) != n)
            descreve(n);
        m_aberta = true;
    }

    bool proxima() override
    {
        if (!m_aberta)
            return false;
        const SQLRETURN rc = SQLFetch(m_st);
        if (rc == SQL_NO_DATA) {
            acaba();
            return false;
        }
        if (!SQL_SUCCEEDED(rc))
            falha();
        leLinha();
        m_linha = true;
        return true;
    }

    bool ativa() const override { return m_aberta; }
    int afectadas() const override { return m_afectadas; }

    void termina() override
    {
        if (!m_aberta)
            return;
        // A probe that read its one row: the rest of the answer is already
        // here; reading it costs nothing, a cancel a round trip.
        for (int i = 0; i < kLinhasADescartar; ++i) {
            const SQLRETURN rc = SQLFetch(m_st);
            if (rc == SQL_NO_DATA) {
                acaba();
                return;
            }
            if (!SQL_SUCCEEDED(rc))
                break;
        }
        SQLFreeStmt(m_st, SQL_CLOSE);
        m_aberta = false;
        m_linha = false;
    }

    int colunas() const override { return int(m_colunas.size()); }
    QString nomeColuna(int i) const override { return i >= 0 && i < int(m_colunas.size()) ? m_colunas[size_t(i)].nome : QString(); }
    QMetaType tipoColuna(int i) const override
    {
        if (i < 0 || i >= int(m_colunas.size()))
            return QMetaType();
        return metaTipo(m_colunas[size_t(i)]);
    }
    bool naLinha() const override { return m_linha; }
    QVariant valor(int i) const override
    {
        if (!m_linha || i < 0 || i >= m_valores.size())
            return QVariant();
        return m_valores.at(i);
    }

private:
    ErroBD erroInstrucao() const
    {
        return odbc::erro(SQL_HANDLE_STMT, m_st, QStringLiteral("A instrução falhou."));
    }

    // The error of the last call; the statement is closed first, so that the
    // connection takes the next statement.
    [[noreturn]] void falha()
    {
        const ErroBD e = erroInstrucao();
        SQLFreeStmt(m_st, SQL_CLOSE);
        m_aberta = false;
        m_linha = false;
        throw e;
    }

    // The result read to its end: the answers after it (counts, the
    // procedure's end) are taken too, so closing sends nothing.
    void acaba()
    {
        while (SQL_SUCCEEDED(SQLMoreResults(m_st))) {
        }
        SQLFreeStmt(m_st, SQL_CLOSE);
        m_aberta = false;
        m_linha = false;
    }

    static QMetaType metaTipo(const Coluna& c)
    {
        switch (c.tipo) {
        case SQL_BIT:
        case SQL_TINYINT:
        case SQL_SMALLINT:
        case SQL_INTEGER:
            return QMetaType::fromType<int>();
        case SQL_BIGINT:
            return QMetaType::fromType<qlonglong>();
        case SQL_DECIMAL:
        case SQL_NUMERIC:
            if (c.casas == 0 && c.tamanho <= 18)
                return QMetaType::fromType<qlonglong>();
            if (c.casas <= 4 && c.tamanho <= 19)
                return QMetaType::fromType<Quantia>();
            return QMetaType::fromType<double>();
        case SQL_REAL:
        case SQL_FLOAT:
        case SQL_DOUBLE:
            return QMetaType::fromType<double>();
        case SQL_TYPE_DATE:
        case SQL_DATE: // a driver that answers in the interface's version 2
            return QMetaType::fromType<QDate>();
        case SQL_TYPE_TIMESTAMP:
        case SQL_TIMESTAMP:
            return QMetaType::fromType<QDateTime>();
        case SQL_BINARY:
        case SQL_VARBINARY:
        case SQL_LONGVARBINARY:
            return QMetaType::fromType<QByteArray>();
        default:
            return QMetaType::fromType<QString>();
        }
    }

    void descreve(SQLSMALLINT n)
    {
        m_colunas.assign(size_t(n), Coluna());
        for (SQLSMALLINT i = 0; i < n; ++i) {
            SQLCHAR nome[512];
            SQLSMALLINT comp = 0;
            SQLSMALLINT nulos = 0;
            Coluna& c = m_colunas[size_t(i)];
            if (!SQL_SUCCEEDED(SQLDescribeCol(m_st, SQLUSMALLINT(i + 1), nome, sizeof nome, &comp, &c.tipo,
                                              &c.tamanho, &c.casas, &nulos)))
                falha();
            c.nome = QString::fromUtf8(reinterpret_cast<const char*>(nome), qMin<int>(comp, int(sizeof nome) - 1));
        }
        m_descrito = true;
    }

    // A column's value as text (UTF-8, as the connection is set), however long.
    std::optional<QByteArray> leTexto(SQLUSMALLINT col, SQLSMALLINT tipoC)
    {
        QByteArray r;
        m_buffer.resize(4096);
        for (;;) {
            SQLLEN ind = 0;
            const SQLRETURN rc = SQLGetData(m_st, col, tipoC, m_buffer.data(), SQLLEN(m_buffer.size()), &ind);
            if (rc == SQL_NO_DATA)
                break;
            if (!SQL_SUCCEEDED(rc))
                falha();
            if (ind == SQL_NULL_DATA)
                return std::nullopt;
            const SQLLEN fim = tipoC == SQL_C_CHAR ? 1 : 0;
            const SQLLEN cabe = SQLLEN(m_buffer.size()) - fim;
            if (ind == SQL_NO_TOTAL || ind > cabe) {
                r.append(m_buffer.data(), cabe);
                if (ind != SQL_NO_TOTAL)
                    m_buffer.resize(size_t(ind - cabe + fim + 1));
                continue;
            }
            r.append(m_buffer.data(), ind);
            break;
        }
        return r;
    }

    void leLinha()
    {
        m_valores.resize(qsizetype(m_colunas.size()));
        const QVariant nulo(QMetaType::fromType<QString>());
        for (size_t i = 0; i < m_colunas.size(); ++i) {
            const Coluna& c = m_colunas[i];
            const SQLUSMALLINT col = SQLUSMALLINT(i + 1);
            QVariant& v = m_valores[qsizetype(i)];
            SQLLEN ind = 0;
            const QMetaType t = metaTipo(c);
            if (t == QMetaType::fromType<int>()) {
                SQLINTEGER x = 0;
                if (!SQL_SUCCEEDED(SQLGetData(m_st, col, SQL_C_SLONG, &x, 0, &ind)))
                    falha();
                v = ind == SQL_NULL_DATA ? nulo : QVariant(int(x));
            } else if (t == QMetaType::fromType<qlonglong>()) {
                SQLBIGINT x = 0;
                if (!SQL_SUCCEEDED(SQLGetData(m_st, col, SQL_C_SBIGINT, &x, 0, &ind)))
                    falha();
                v = ind == SQL_NULL_DATA ? nulo : QVariant(qlonglong(x));
            } else if (t == QMetaType::fromType<double>()) {
                SQLDOUBLE x = 0;
                if (!SQL_SUCCEEDED(SQLGetData(m_st, col, SQL_C_DOUBLE, &x, 0, &ind)))
                    falha();
                v = ind == SQL_NULL_DATA ? nulo : QVariant(double(x));
            } else if (t == QMetaType::fromType<Quantia>()) {
                const std::optional<QByteArray> b = leTexto(col, SQL_C_CHAR);
                const std::optional<Quantia> q = b ? Quantia::deDecimal(QString::fromLatin1(*b)) : std::nullopt;
                v = !b ? nulo : (q ? q->variant() : QVariant(b->toDouble()));
            } else if (t == QMetaType::fromType<QDate>()) {
                SQL_DATE_STRUCT d{};
                if (!SQL_SUCCEEDED(SQLGetData(m_st, col, SQL_C_TYPE_DATE, &d, sizeof d, &ind)))
                    falha();
                v = ind == SQL_NULL_DATA ? nulo : QVariant(QDate(d.year, d.month, d.day));
            } else if (t == QMetaType::fromType<QDateTime>()) {
                SQL_TIMESTAMP_STRUCT d{};
                if (!SQL_SUCCEEDED(SQLGetData(m_st, col, SQL_C_TYPE_TIMESTAMP, &d, sizeof d, &ind)))
                    falha();
                v = ind == SQL_NULL_DATA
                    ? nulo
                    : QVariant(QDateTime(QDate(d.year, d.month, d.day),
                                         QTime(d.hour, d.minute, d.second, int(d.fraction / 1000000))));
            } else if (t == QMetaType::fromType<QByteArray>()) {
                const std::optional<QByteArray> b = leTexto(col, SQL_C_BINARY);
                v = b ? QVariant(*b) : nulo;
            } else {
                const std::optional<QByteArray> b = leTexto(col, SQL_C_CHAR);
                v = b ? QVariant(QString::fromUtf8(*b)) : nulo;
            }
        }
    }

    // Binds parameter i as `g` unless it is bound so already. Binding again
    // changes the declaration, and the driver then prepares the statement anew.
    void liga(int i, Genero g)
    {
        Parametro& p = m_parametros[size_t(i)];
        if (p.genero == g)
            return;
        p.genero = g;
        SQLSMALLINT tipoC = SQL_C_CHAR;
        SQLSMALLINT tipoSql = SQL_VARCHAR;
        SQLULEN tamanho = 0;
        SQLSMALLINT casas = 0;
        SQLPOINTER dados = &p.fixo;
        SQLLEN comprimento = 0;
        switch (g) {
        case Genero::Texto:
            tamanho = 8000;
            break;
        case Genero::TextoLongo:
            tipoSql = SQL_LONGVARCHAR;
            tamanho = 0x7fffffff;
            break;
        case Genero::Decimal:
            tipoSql = SQL_DECIMAL;
            tamanho = 19;
            casas = 4;
            break;
        case Genero::Inteiro:
            tipoC = SQL_C_SLONG;
            tipoSql = SQL_INTEGER;
            break;
        case Genero::InteiroLargo:
            tipoC = SQL_C_SBIGINT;
            tipoSql = SQL_BIGINT;
            break;
        case Genero::Duplo:
            tipoC = SQL_C_DOUBLE;
            tipoSql = SQL_DOUBLE;
            break;
        case Genero::Data:
            tipoC = SQL_C_TYPE_DATE;
            tipoSql = SQL_TYPE_DATE;
            tamanho = 10;
            break;
        case Genero::Binario:
            tipoC = SQL_C_BINARY;
            tipoSql = SQL_VARBINARY;
            tamanho = 8000;
            break;
        case Genero::BinarioLongo:
            tipoC = SQL_C_BINARY;
            tipoSql = SQL_LONGVARBINARY;
            tamanho = 0x7fffffff;
            break;
        case Genero::Nenhum:
            return;
        }
        if (tipoC == SQL_C_CHAR || tipoC == SQL_C_BINARY) {
            dados = p.dados.data();
            comprimento = SQLLEN(p.dados.size());
        }
        if (!SQL_SUCCEEDED(SQLBindParameter(m_st, SQLUSMALLINT(i + 1), SQL_PARAM_INPUT, tipoC, tipoSql, tamanho,
                                            casas, dados, comprimento, &p.indicador)))
            throw erroInstrucao();
    }

    // Text-like data into parameter i's buffer, bound as `g`; a buffer too
    // small is replaced by one of `capacidade` bytes, pointed to through the
    // descriptor when the parameter is already bound as `g`.
    void poeDados(int i, Genero g, const char* d, qsizetype n, qsizetype capacidade)
    {
        Parametro& p = m_parametros[size_t(i)];
        if (qsizetype(p.dados.size()) < n + 1) {
            p.dados.assign(size_t(std::max(capacidade, n + 1)), 0);
            if (p.genero == g) {
                // Only the data pointer: setting another field of the record
                // would unbind it. An input value's length is its indicator.
                SQLSetDescField(m_apd, SQLSMALLINT(i + 1), SQL_DESC_DATA_PTR, p.dados.data(), 0);
            }
        }
        liga(i, g);
        if (n > 0)
            std::memcpy(p.dados.data(), d, size_t(n));
        p.dados[size_t(n)] = 0;
        p.indicador = SQLLEN(n);
    }

    SQLHDBC m_hdbc;
    int m_tempo;
    SQLHSTMT m_st = SQL_NULL_HSTMT;
    SQLHDESC m_apd = SQL_NULL_HDESC;
    std::vector<Parametro> m_parametros;
    std::vector<Coluna> m_colunas;
    bool m_descrito = false;
    bool m_aberta = false;
    bool m_linha = false;
    int m_afectadas = 0;
    QVariantList m_valores;
    std::vector<char> m_buffer;
};

} // namespace

std::unique_ptr<Instrucao> instrucaoOdbc(Ligacao& lig, const QString& sql, void* hdbc, int tempoComando)
{
    return std::make_unique<InstrucaoOdbc>(lig, sql, static_cast<SQLHDBC>(hdbc), tempoComando);
}

namespace odbc {

ErroBD erro(const std::vector<Diagnostico>& registos, const QString& omissao)
{
    // The number and state are those of the first record that tells of a
    // failure, or of the first record: a message the server sent ahead of the
    // error (a change of context, a PRINT) may come first where the driver
    // manager lists records as they arrived.
    QString texto;
    int nativo = 0;
    QByteArray estado;
    // Where that record is a connection's failure without a number, the
    // first number of a record after it stands: a driver may tell the failure
    // in general ("Unable to connect to data source", 08001) and its cause in
    // the next record ("Unknown host machine name", 20013).
    bool falhaVista = false;
    bool procuraNumero = false;
    for (std::size_t i = 0; i < registos.size(); ++i) {
        const Diagnostico& d = registos[i];
        if (i == 0 || (!falhaVista && perdaDeDados(d.estado))) {
            falhaVista = perdaDeDados(d.estado);
            procuraNumero = d.nativo == 0 && d.estado.startsWith("08");
            nativo = d.nativo;
            estado = d.estado;
        } else if (procuraNumero && d.nativo != 0) {
            procuraNumero = false;
            nativo = d.nativo;
        }
        if (!d.texto.isEmpty() && !texto.contains(d.texto))
            texto += (texto.isEmpty() ? QString() : QStringLiteral("\r\n")) + d.texto;
    }
    if (texto.isEmpty())
        texto = omissao;
    int numero = nativo;
    if (numero == 0)
        // A time-out, as the operator knows its number (S1T00 where the driver
        // answers in the interface's version 2); otherwise the driver gave none.
        numero = estado == "HYT00" || estado == "S1T00" ? -2147217871 : ErroBD::kSemNumero;
    return ErroBD(numero, texto, QString::fromLatin1(estado));
}

ErroBD erro(short tipo, void* handle, const QString& omissao)
{
    return erro(handle ? diagnosticos(tipo, handle) : std::vector<Diagnostico>(), omissao);
}

namespace {

// The data source a connection opens, written where the driver manager looks
// for a user's data sources while the connection opens: a file of this
// connection's own, named by ODBCINI for the time of the call and removed
// after it. Each gets a name never used before in the process: the driver
// manager keeps for a while what it read of a data source by its name.
class FonteDeDados {
public:
    explicit FonteDeDados(const QList<std::pair<QString, QString>>& chaves)
        : m_ficheiro(QDir::temp().filePath(QStringLiteral("conversor-odbc-XXXXXX.ini")))
    {
        static QAtomicInt contador;
        m_nome = QStringLiteral("conversor%1").arg(contador.fetchAndAddRelaxed(1) + 1);
        QByteArray texto = '[' + m_nome.toUtf8() + "]\n";
        for (const auto& [chave, valor] : chaves)
            texto += chave.toUtf8() + '=' + valor.toUtf8() + '\n';
        if (!m_ficheiro.open() || m_ficheiro.write(texto) != texto.size() || !m_ficheiro.flush())
            throw ErroBD(ErroBD::kSemNumero, QStringLiteral("Não foi possível escrever a definição da ligação ODBC na "
                                                            "pasta temporária %1.")
                                                 .arg(QDir::toNativeSeparators(QDir::tempPath())));
        m_havia = qEnvironmentVariableIsSet("ODBCINI");
        m_antes = qgetenv("ODBCINI");
        qputenv("ODBCINI", QFile::encodeName(m_ficheiro.fileName()));
    }
    ~FonteDeDados()
    {
        if (m_havia)
            qputenv("ODBCINI", m_antes);
        else
            qunsetenv("ODBCINI");
    }
    FonteDeDados(const FonteDeDados&) = delete;
    FonteDeDados& operator=(const FonteDeDados&) = delete;

    const QString& nome() const { return m_nome; }

private:
    QTemporaryFile m_ficheiro;
    QString m_nome;
    bool m_havia = false;
    QByteArray m_antes;
};

// A text as the driver's wide-character interface takes it.
SQLWCHAR* largo(const QString& t)
{
    return const_cast<SQLWCHAR*>(reinterpret_cast<const SQLWCHAR*>(t.utf16()));
}

} // namespace

void* liga(const QList<std::pair<QString, QString>>& fonte, const QString& login, const QString& password,
           int tempoLigacao, int fatiaBloqueioMs)
{
    // One environment for the process, in version 3 of the interface: without
    // it the driver reports date columns by their old type codes and
    // time-outs by their old state, and a date read back would come as text
    // that the server reads by the login's language.
    static const SQLHENV ambiente = [] {
        SQLHENV h = SQL_NULL_HENV;
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &h)))
            return SQLHENV(SQL_NULL_HENV);
        SQLSetEnvAttr(h, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        return h;
    }();
    if (ambiente == SQL_NULL_HENV)
        throw ErroBD(ErroBD::kSemNumero, QStringLiteral("O gestor de controladores ODBC não está disponível."));
    SQLHDBC hdbc = SQL_NULL_HDBC;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, ambiente, &hdbc)))
        throw erro(SQL_HANDLE_ENV, ambiente, QStringLiteral("O gestor de controladores ODBC não abriu a ligação."));
    const SQLPOINTER segundos = reinterpret_cast<SQLPOINTER>(SQLULEN(qMax(tempoLigacao, 0)));
    SQLSetConnectAttr(hdbc, SQL_ATTR_LOGIN_TIMEOUT, segundos, 0);
    SQLSetConnectAttr(hdbc, SQL_ATTR_CONNECTION_TIMEOUT, segundos, 0);
    // The login and password as the call's own arguments: neither is ever
    // read out of a connection string, where the driver would take "};" in
    // one for the end of its value, and what follows for keys of the
    // connection.
    SQLRETURN rc = SQL_ERROR;
    try {
        const FonteDeDados dados(fonte);
        rc = SQLConnectW(hdbc, largo(dados.nome()), SQLSMALLINT(dados.nome().size()), largo(login),
                         SQLSMALLINT(login.size()), largo(password), SQLSMALLINT(password.size()));
    } catch (const ErroBD&) {
        SQLFreeHandle(SQL_HANDLE_DBC, hdbc);
        throw;
    }
    if (!SQL_SUCCEEDED(rc)) {
        const ErroBD e = erro(SQL_HANDLE_DBC, hdbc, QStringLiteral("Não foi possível ligar ao servidor."));
        SQLFreeHandle(SQL_HANDLE_DBC, hdbc);
        throw e;
    }
    // The session options the program relies on, whatever the login's
    // defaults or the server's "user options": identifiers in double quotes
    // are names; a failed statement fails alone and leaves the transaction
    // open (a postal code already recorded is passed over inside a master
    // row's batch, a statement that met a lock is tried again); outside a
    // transaction each statement commits by itself; an UPDATE says how many
    // rows it changed; a lock another session holds is given up after a
    // slice of the wait, so that the window gets its turn before the next.
    try {
        directo(hdbc,
                QStringLiteral("SET QUOTED_IDENTIFIER ON; SET XACT_ABORT OFF; SET IMPLICIT_TRANSACTIONS OFF; "
                               "SET NOCOUNT OFF; SET LOCK_TIMEOUT %1")
                    .arg(qMax(fatiaBloqueioMs, 0)),
                30, false);
    } catch (const ErroBD&) {
        desliga(hdbc);
        throw;
    }
    return hdbc;
}

void desliga(void* hdbc)
{
    SQLDisconnect(static_cast<SQLHDBC>(hdbc));
    SQLFreeHandle(SQL_HANDLE_DBC, static_cast<SQLHDBC>(hdbc));
}

std::optional<QString> directo(void* hdbc, const QString& sql, int tempoComando, bool resultado)
{
    SQLHSTMT st = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, static_cast<SQLHDBC>(hdbc), &st)))
        throw erro(SQL_HANDLE_DBC, hdbc, QStringLiteral("Não foi possível executar a instrução."));
    struct Liberta {
        SQLHSTMT st;
        ~Liberta() { SQLFreeHandle(SQL_HANDLE_STMT, st); }
    } liberta{st};
    SQLSetStmtAttr(st, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(qMax(tempoComando, 0))), 0);
    const QByteArray texto = sql.toUtf8();
    const SQLRETURN rc = SQLExecDirect(st, reinterpret_cast<SQLCHAR*>(const_cast<char*>(texto.constData())),
                                       SQLINTEGER(texto.size()));
    if (rc == SQL_NO_DATA)
        return std::nullopt;
    if (!SQL_SUCCEEDED(rc) || perdeuDados(rc, SQL_HANDLE_STMT, st))
        throw erro(SQL_HANDLE_STMT, st, QStringLiteral("A instrução falhou."));
    std::optional<QString> r;
    SQLSMALLINT n = 0;
    for (;;) {
        if (!SQL_SUCCEEDED(SQLNumResultCols(st, &n)))
            throw erro(SQL_HANDLE_STMT, st, QStringLiteral("A instrução falhou."));
        if (n > 0)
            break;
        const SQLRETURN m = SQLMoreResults(st);
        if (m == SQL_NO_DATA)
            break;
        if (!SQL_SUCCEEDED(m))
            throw erro(SQL_HANDLE_STMT, st, QStringLiteral("A instrução falhou."));
    }
    if (resultado && n > 0) {
        const SQLRETURN f = SQLFetch(st);
        if (!SQL_SUCCEEDED(f) && f != SQL_NO_DATA)
            throw erro(SQL_HANDLE_STMT, st, QStringLiteral("A instrução falhou."));
        if (f != SQL_NO_DATA) {
            char buf[512];
            SQLLEN ind = 0;
            if (SQL_SUCCEEDED(SQLGetData(st, 1, SQL_C_CHAR, buf, sizeof buf, &ind)) && ind != SQL_NULL_DATA)
                r = QString::fromUtf8(buf, int(qMin<SQLLEN>(ind, SQLLEN(sizeof buf) - 1)));
        }
    }
    // Read to the end, so that closing sends nothing more.
    while (SQL_SUCCEEDED(SQLFetch(st))) {
    }
    while (SQL_SUCCEEDED(SQLMoreResults(st))) {
        while (SQL_SUCCEEDED(SQLFetch(st))) {
        }
    }
    SQLFreeStmt(st, SQL_CLOSE);
    return r;
}

} // namespace odbc

} // namespace conv
