#include "ligacao.h"
#include "diario.h"
#include "erros.h"
#include "janela.h"
#include "ligacao_motor.h"
#include "paginacodigo.h"
#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QUrl>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <future>
#include <sql.h>
#include <sqlext.h>
#include <sqlite3.h>
#include <thread>

namespace conv {

namespace {

QAtomicInt g_contador;
RecolhaSubstituicoes* g_recolha = nullptr;

// Text compares as SQL Server's default collation does: without regard to case,
// trailing blanks ignored.
int comparaSqlsrv(void*, int n1, const void* v1, int n2, const void* v2)
{
    auto a = static_cast<const unsigned char*>(v1);
    auto b = static_cast<const unsigned char*>(v2);
    while (n1 > 0 && a[n1 - 1] == ' ')
        --n1;
    while (n2 > 0 && b[n2 - 1] == ' ')
        --n2;
    // Equal ASCII bytes first (the index probes that call this compare
    // mostly equal keys); ASCII letters that differ are folded.
    const int n = std::min(n1, n2);
    int i = 0;
    for (; i < n; ++i) {
        unsigned char x = a[i], y = b[i];
        if (x == y && x < 0x80)
            continue;
        if (x >= 0x80 || y >= 0x80)
            break;
        if (x >= 'A' && x <= 'Z')
            x += 32;
        if (y >= 'A' && y <= 'Z')
            y += 32;
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (i == n) {
        if (n1 == n2)
            return 0;
        return i == n1 ? -1 : 1;
    }
    // Non-ASCII from here on: compare the rest by Unicode case folding.
    QString ra = QString::fromUtf8(reinterpret_cast<const char*>(a + i), n1 - i);
    QString rb = QString::fromUtf8(reinterpret_cast<const char*>(b + i), n2 - i);
    int c = ra.compare(rb, Qt::CaseInsensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

QString caminhoSqlite(const QString& pasta, const QString& nome)
{
    return QDir(pasta).filePath(nome + QStringLiteral(".sqlite"));
}

// The engine counts the memory it holds under a lock taken on every
// allocation, for statistics nothing here reads; a conversion allocates at
// every row. The setting must come before the engine's first use, so it is
// made when the program loads.
[[maybe_unused]] const int kSemContagemMemoria = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);

// How long either engine waits for a lock another connection holds before a
// statement fails on it.
int esperaBloqueioMs()
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("CONVERSOR_ESPERA_BLOQUEIO", &ok);
    return ok && ms >= 0 ? ms : 10000;
}

// The time-out of every statement on SQL Server: the one asked for, unless
// CONVERSOR_TEMPO_COMANDO names another (the tests meet a time-out without
// waiting minutes for it).
int tempoComando(int pedido)
{
    bool ok = false;
    const int s = qEnvironmentVariableIntValue("CONVERSOR_TEMPO_COMANDO", &ok);
    return ok && s > 0 ? s : pedido;
}

// A wait for a lock is spent in slices this long, the window yielding
// between them.
constexpr std::chrono::milliseconds kFatiaEspera(10);

// On SQL Server the server itself waits for a lock, up to the session's
// LOCK_TIMEOUT: this long, so that the window gets its turn between two
// tries of the statement. Each try costs a round trip, and the server redoes
// what the statement did before it met the lock.
constexpr std::chrono::milliseconds kFatiaServidor(200);

// SQL Server's error for a lock not granted within LOCK_TIMEOUT. The
// statement that met it is cancelled whole; with XACT_ABORT off the
// transaction goes on, holding what was written before it.
constexpr int kBloqueioNaoConcedido = 1222;

void preparaSqlite(sqlite3* h, int esperaMs)
{
    // A double-quoted name that is no column must fail, as on SQL Server,
    // instead of being read as a text constant.
    sqlite3_db_config(h, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(h, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    sqlite3_create_collation(h, "SQLSRV", SQLITE_UTF8, nullptr, comparaSqlsrv);
    // A conversion walks tables and indexes far larger than the engine's 2 MB
    // page cache, and each document is a savepoint whose undo record would go
    // to a temporary file: 32 MiB of cache and that record in memory. The log
    // is copied back into the database every 16 MB of it rather than every
    // 4 MB. None of this touches what a commit makes durable.
    sqlite3_exec(h,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; "
                 "PRAGMA cache_size=-32768; PRAGMA temp_store=MEMORY; PRAGMA wal_autocheckpoint=4096;",
                 nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(h, esperaMs);
}

// The engine calls back every so many steps of its virtual machine while a
// statement runs: often enough for a frame every few milliseconds, rarely
// enough to cost nothing; the window itself yields at most every few
// milliseconds.
constexpr int kPassosEntreCedencias = 20000;

int cedeNaInstrucao(void* janela)
{
    static_cast<Janela*>(janela)->cede();
    return 0; // never interrupts the statement
}

} // namespace

void ContagemCampo::soma(QList<ContagemCampo>& lista, const QString& tabela, const QString& campo, qint64 n)
{
    for (ContagemCampo& c : lista) {
        if (c.tabela == tabela && c.campo == campo) {
            c.quantas += n;
            return;
        }
    }
    lista << ContagemCampo{tabela, campo, n};
}

ErroBD Ligacao::erroDe(const QSqlError& e)
{
    bool ok = false;
    int numero = e.nativeErrorCode().toInt(&ok);
    if (!ok)
        numero = -1;
    QString texto = e.databaseText().trimmed();
    if (texto.isEmpty())
        texto = e.text().trimmed();
    if (!e.driverText().isEmpty() && !texto.contains(e.driverText()))
        texto = texto.isEmpty() ? e.driverText() : texto;
    return ErroBD(numero, texto);
}

Ligacao::Ligacao()
    : m_nome(QStringLiteral("conv_%1").arg(g_contador.fetchAndAddRelaxed(1)))
    , m_dialecto(&Dialecto::tsql())
{
}

Ligacao::~Ligacao()
{
    fecha();
}

QSqlDatabase Ligacao::db() const
{
    return QSqlDatabase::database(m_nome, false);
}

bool Ligacao::aberta() const
{
    if (m_odbc)
        return true;
    return m_sqlite && QSqlDatabase::contains(m_nome) && db().isOpen();
}

void Ligacao::fecha()
{
    m_preparadas.clear();
    m_derivados.clear();
    // Statements still held by their callers lose their engine statement now:
    // they cannot outlive the connection they were prepared on.
    const std::set<Instrucao*> restantes = std::move(m_instrucoes);
    m_instrucoes.clear();
    for (Instrucao* i : restantes)
        i->desliga();
    if (m_emTransacao) {
        try {
            desfaz();
        } catch (const ErroBD&) {
        }
    }
    m_emTransacao = false;
    if (g_recolha && !m_substituicoes.isEmpty()) {
        for (const ContagemCampo& c : std::as_const(m_substituicoes))
            ContagemCampo::soma(g_recolha->m_lista, c.tabela, c.campo, c.quantas);
        g_recolha->m_pagina = paginaCodigo();
        m_substituicoes.clear();
    }
    // The last connection to a database copies the whole log back into it
    // as it closes, waits for the disk, and deletes the log, whose blocks
    // the system frees at once (tens of ms for a large company's): done
    // first, while the window yields, the close finds nothing left to copy
    // and an empty log. Only what was committed moves, so nothing changes but
    // where the wait falls. A reader on another connection is not waited
    // for: then the log is copied as far as it can be and left as it is.
    if (m_sqlite && m_janela && sqlite3_get_autocommit(m_sqlite))
        semParar([h = m_sqlite] {
            sqlite3_busy_timeout(h, 0);
            return sqlite3_wal_checkpoint_v2(h, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        });
    m_janela = nullptr;
    for (auto& [texto, st] : m_proprias)
        sqlite3_finalize(st);
    m_proprias.clear();
    m_sqlite = nullptr;
    if (m_odbc)
        odbc::desliga(m_odbc);
    m_odbc = nullptr;
    m_pagina.reset();
    if (QSqlDatabase::contains(m_nome)) {
        {
            QSqlDatabase d = db();
            d.close();
        }
        QSqlDatabase::removeDatabase(m_nome);
    }
}

sqlite3* Ligacao::handleSqlite() const
{
    return sqlite() ? m_sqlite : nullptr;
}

int Ligacao::paginaCodigo() const
{
    return m_pagina ? m_pagina->numero() : 0;
}

void Ligacao::abre(const QString& servidor, const QString& baseDados, const QString& login,
                   const QString& password, int commandTimeout, int connectionTimeout)
{
    fecha();
    m_substituicoes.clear();
    m_tempoComando = tempoComando(commandTimeout);
    m_esperaMs = esperaBloqueioMs();
    m_baseDados = baseDados.trimmed();
    const QString srv = servidor.trimmed();
    // Whatever fails here is a connection that did not open: its box names
    // the server, and its hint may depend on the server and database asked for.
    try {
        if (srv.startsWith(QStringLiteral("sqlite:"), Qt::CaseInsensitive))
            abreSqlite(srv, baseDados);
        else
            abreOdbc(srv, baseDados, login, password, connectionTimeout);
    } catch (const ErroBD& e) {
        fecha();
        throw e.aoAbrir(servidor, baseDados);
    }
}

void Ligacao::abreSqlite(const QString& srv, const QString& baseDados)
{
    m_dialecto = &Dialecto::sqliteDialecto();
    m_pastaSqlite = srv.mid(7);
    if (m_pastaSqlite.isEmpty())
        m_pastaSqlite = QStringLiteral(".");
    m_master = baseDados.trimmed().compare(QStringLiteral("MASTER"), Qt::CaseInsensitive) == 0;
    QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_nome);
    if (m_master) {
        if (!QFileInfo(m_pastaSqlite).isDir()) {
            d = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_nome);
            throw ErroBD(ErroBD::kSemNumero, QStringLiteral("A pasta \"%1\" não existe.").arg(m_pastaSqlite))
                .comCausa(CausaErro::Pasta);
        }
        d.setDatabaseName(QStringLiteral(":memory:"));
    } else {
        if (!Dialecto::nomeBaseDadosValido(baseDados)) {
            d = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_nome);
            throw ErroBD(ErroBD::kSemNumero, QStringLiteral("Cannot open database \"%1\"").arg(baseDados))
                .comCausa(CausaErro::BaseInexistente);
        }
        const QString ficheiro = caminhoSqlite(m_pastaSqlite, baseDados);
        d.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(m_esperaMs));
        QUrl url = QUrl::fromLocalFile(QFileInfo(ficheiro).absoluteFilePath());
        d.setDatabaseName(QStringLiteral("file:") + url.path(QUrl::FullyEncoded) + QStringLiteral("?mode=rw"));
    }
    if (!d.open()) {
        const ErroBD e = erroDe(d.lastError());
        d = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_nome);
        ErroBD falha = ErroBD::doSqlite(e.numero(), QStringLiteral("Cannot open database \"%1\": %2")
                                                        .arg(baseDados, e.descricao()));
        if (!e.temNumero())
            falha = ErroBD(ErroBD::kSemNumero, falha.descricao());
        // The engine tells a file that is not there as one it cannot open:
        // the database does not exist, or the folder named for the server.
        if (!QFileInfo(m_pastaSqlite).isDir())
            throw falha.comCausa(CausaErro::Pasta);
        if (!m_master && !QFileInfo::exists(caminhoSqlite(m_pastaSqlite, baseDados)))
            throw falha.comCausa(CausaErro::BaseInexistente);
        throw falha;
    }
    const QVariant v = d.driver()->handle();
    if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0)
        m_sqlite = *static_cast<sqlite3* const*>(v.data());
    if (!m_sqlite) {
        d = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_nome);
        throw ErroBD(ErroBD::kSemNumero, QStringLiteral("Cannot open database \"%1\"").arg(baseDados));
    }
    preparaSqlite(m_sqlite, m_esperaMs);
    m_pagina = std::make_unique<PaginaCodigo>(qEnvironmentVariableIntValue("CONVERSOR_PAGINA_CODIGO"));
}

void Ligacao::abreOdbc(const QString& srv, const QString& baseDados, const QString& login,
                       const QString& password, int connectionTimeout)
{
    m_dialecto = &Dialecto::tsql();
    m_pastaSqlite.clear();
    m_master = false;
    QString host = srv;
    QString porta;
    const int virgula = srv.indexOf(u',');
    if (virgula >= 0) {
        host = srv.left(virgula).trimmed();
        porta = srv.mid(virgula + 1).trimmed();
    }
    // The server's and the database's names go to the driver manager each
    // as a line of a data source, whose blanks at either end it drops: a
    // line break in one would add what it wants to the connection, and a
    // database whose name begins with a blank would be another.
    auto controlo = [](const QString& t) {
        return std::any_of(t.begin(), t.end(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
    };
    if (controlo(srv))
        throw ErroBD(ErroBD::kSemNumero, QStringLiteral("O Servidor SQL não pode ter mudanças de linha nem outros "
                                                        "caracteres de controlo: escreva o seu nome numa só linha."));
    if (controlo(baseDados) || (!baseDados.isEmpty() && baseDados.front().isSpace()))
        throw ErroBD(ErroBD::kSemNumero, QStringLiteral("A Base de Dados não pode começar por espaços nem ter mudanças de "
                                                        "linha ou outros caracteres de controlo: escreva o seu nome "
                                                        "como está no servidor."));
    const QString driver = qEnvironmentVariable("CONVERSOR_ODBC_DRIVER", QStringLiteral("FreeTDS"));
    const bool freeTds = driver.contains(QStringLiteral("FreeTDS"), Qt::CaseInsensitive);
    QList<std::pair<QString, QString>> fonte{{QStringLiteral("Driver"), driver},
                                             {QStringLiteral("Server"),
                                              !freeTds && !porta.isEmpty() ? host + u',' + porta : host}};
    if (freeTds) {
        if (!porta.isEmpty())
            fonte.append({QStringLiteral("Port"), porta});
        fonte.append({QStringLiteral("TDS_Version"), QStringLiteral("7.4")});
        fonte.append({QStringLiteral("ClientCharset"), QStringLiteral("UTF-8")});
    }
    // Not the connection's catalogue attribute: this FreeTDS reads a
    // catalogue set before the connection opens in another character set.
    if (!baseDados.isEmpty())
        fonte.append({QStringLiteral("Database"), baseDados});
    // Opened on the driver's own interface, which every statement uses too:
    // a connection that fails tells its cause there, by its state and number.
    // The session options the program relies on are set there too, whatever
    // the server starts its sessions with (its "user options"). The
    // database, login and password go to the driver as they are: a value in
    // a connection string may end it early ("};" in a password, which this
    // FreeTDS reads as the end of a braced value) or add keys of its own.
    m_odbc = odbc::liga(fonte, login, password, connectionTimeout,
                        int(std::min<qint64>(kFatiaServidor.count(), m_esperaMs)));
    // The code page the database keeps its text in: what text bound for it
    // must fit. Where the database's collation cannot be read, the session's
    // own (the one the login answered with, which the driver converts text
    // into) stands for it.
    int pagina = 0;
    try {
        const std::optional<QString> v = odbc::directo(
            m_odbc,
            QStringLiteral("SELECT CAST(COLLATIONPROPERTY(CAST(COALESCE(DATABASEPROPERTYEX(DB_NAME(), 'Collation'), "
                           "SQL_VARIANT_PROPERTY(CAST(CAST('' AS varchar(1)) AS sql_variant), 'Collation'), "
                           "SERVERPROPERTY('Collation')) AS nvarchar(128)), 'CodePage') AS int) AS PaginaCodigo"),
            m_tempoComando, true);
        pagina = v ? v->trimmed().toInt() : 0;
    } catch (const ErroBD&) {
        pagina = 0;
    }
    m_pagina = std::make_unique<PaginaCodigo>(pagina);
}

Consulta& Ligacao::prepara(const QString& sql)
{
    return preparada(sql, true);
}

Consulta& Ligacao::preparada(const QString& sql, bool entregue)
{
    auto it = m_preparadas.find(sql);
    if (it != m_preparadas.end()) {
        it->second.entregue = it->second.entregue || entregue;
        return *it->second.consulta;
    }
    // A run of one-off statements (ContaRegistos with many conditions, table
    // creation) must not pile up: statements no caller holds go, and those a
    // caller may hold give back what the engine keeps for them. A statement
    // still being read is left alone.
    if (m_preparadas.size() >= m_limite) {
        for (auto i = m_preparadas.begin(); i != m_preparadas.end();) {
            Consulta& c = *i->second.consulta;
            if (c.ativa()) {
                ++i;
            } else if (i->second.entregue) {
                c.liberta();
                ++i;
            } else {
                i = m_preparadas.erase(i);
            }
        }
        // Held statements stay; the next sweep waits until as many again have come.
        m_limite = std::max<std::size_t>(256, 2 * m_preparadas.size());
    }
    auto c = std::make_unique<Consulta>(*this, sql);
    Consulta& r = *c;
    m_preparadas.emplace(sql, Preparada{std::move(c), entregue});
    return r;
}

namespace {

// Ends the read of a kept statement whatever happens, so that its open result
// never blocks the next statement on the connection.
struct Termina {
    Consulta& c;
    ~Termina() { c.termina(); }
};

// The extended code of the failure `rc` that the connection `h` last met.
int codigoEstendido(sqlite3* h, int rc)
{
    const int e = sqlite3_extended_errcode(h);
    return (e & 0xff) == (rc & 0xff) ? e : rc;
}

// Statements that define or change rather than read or write rows run once:
// a preparation would only add a round trip, and a session change would end
// with the prepared call.
bool ehDefinicao(const QString& sql)
{
    const QString t = sql.trimmed();
    for (const char* p : {"CREATE ", "ALTER ", "DROP ", "USE "}) {
        if (t.startsWith(QLatin1String(p), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace

ErroBD ligacaoFechada()
{
    return ErroBD(3704, QStringLiteral("Operation is not allowed when the object is closed."));
}

void Ligacao::executa(const QString& sql, const QVariantList& valores)
{
    if (valores.isEmpty() && !sqlite() && ehDefinicao(sql)) {
        executaDirecto(sql);
        return;
    }
    Consulta& c = preparada(sql, false);
    Termina t{c};
    c.executa(valores);
}

QVariant Ligacao::valor(const QString& sql, const QVariantList& valores, const QString& coluna)
{
    Consulta& c = preparada(sql, false);
    Termina t{c};
    c.executa(valores);
    if (!c.proxima())
        return QVariant();
    return coluna.isEmpty() ? c.valor(0) : c.valor(coluna);
}

void Ligacao::executaDirecto(const QString& sql)
{
    directo(sql, true);
    if (m_diario && m_emTransacao)
        m_diario->regista(sql, {});
}

void Ligacao::cedeA(Janela& janela)
{
    m_janela = &janela;
    if (m_sqlite) {
        sqlite3_progress_handler(m_sqlite, kPassosEntreCedencias, &cedeNaInstrucao, m_janela);
        // In place of the plain time-out, which would hold the window still
        // for as long as another program holds the database.
        sqlite3_busy_handler(m_sqlite, &Ligacao::esperaBloqueio, this);
    }
}

int Ligacao::esperaBloqueio(void* ligacao, int vezes)
{
    return static_cast<Ligacao*>(ligacao)->esperaMais(vezes) ? 1 : 0;
}

bool Ligacao::esperaMais(int vezes)
{
    using namespace std::chrono;
    const steady_clock::time_point agora = steady_clock::now();
    if (vezes == 0)
        m_esperaDesde = agora;
    // Once the operator asked to interrupt, no lock is waited for: the run
    // stops at the statement that met it.
    if (m_noutraLinha ? m_desistir.load() : m_janela && m_janela->interrupcaoPedida())
        return false;
    const milliseconds resta = milliseconds(m_esperaMs) - duration_cast<milliseconds>(agora - m_esperaDesde);
    if (resta <= milliseconds(0))
        return false;
    std::this_thread::sleep_for(std::min(resta, kFatiaEspera));
    // On the other thread of semParar() the window yields on its own.
    if (!m_noutraLinha && m_janela)
        m_janela->cede();
    return true;
}

bool Ligacao::esperaNoServidor(const ErroBD& e, const QString& sql, int vezes,
                               std::chrono::steady_clock::time_point inicio)
{
    using namespace std::chrono;
    if (!m_odbc || e.codigoSqlite() != 0 || e.numero() != kBloqueioNaoConcedido || !umaSoAlteracao(sql))
        return false;
    // A refusal met inside a trigger, or with XACT_ABORT set on since the
    // session opened, ends the transaction: the statement must not go again
    // outside the transaction its caller believes open.
    if (m_emTransacao) {
        apuraFalha(e);
        if (m_perdida)
            return false;
    }
    // The wait began with the statement's first try.
    if (vezes == 0)
        m_esperaDesde = inicio;
    // A server that gave up sooner (a LOCK_TIMEOUT set lower since) is asked
    // again only a slice after the last try began: no round trips in a row.
    const steady_clock::time_point seguinte = inicio + kFatiaServidor;
    for (;;) {
        if (m_janela) {
            m_janela->cede();
            // Once the operator asked to interrupt, no lock is waited for:
            // the run stops at the statement that met it.
            if (m_janela->interrupcaoPedida())
                return false;
        }
        const steady_clock::time_point agora = steady_clock::now();
        if (agora - m_esperaDesde >= milliseconds(m_esperaMs))
            return false;
        if (agora >= seguinte)
            return true;
        std::this_thread::sleep_for(std::min<steady_clock::duration>(seguinte - agora, kFatiaEspera));
    }
}

int Ligacao::semParar(const std::function<int()>& trabalho)
{
    if (!m_janela)
        return trabalho();
    // The window is asked for its turns here, not from the other thread.
    if (m_sqlite)
        sqlite3_progress_handler(m_sqlite, 0, nullptr, nullptr);
    // A wait for a lock on the other thread learns from here whether the
    // operator asked to interrupt.
    m_noutraLinha = true;
    m_desistir = m_janela->interrupcaoPedida();
    // Most commits end within the first wait, and the window is not asked
    // for a turn it does not need.
    std::future<int> r = std::async(std::launch::async, trabalho);
    while (r.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) {
        m_janela->cede();
        if (m_janela->interrupcaoPedida())
            m_desistir = true;
    }
    m_noutraLinha = false;
    if (m_sqlite)
        sqlite3_progress_handler(m_sqlite, kPassosEntreCedencias, &cedeNaInstrucao, m_janela);
    return r.get();
}

void Ligacao::directo(const QString& sql, bool demorado)
{
    if (!aberta())
        throw ligacaoFechada();
    exigeTransaccaoViva();
    for (int vezes = 0;; ++vezes) {
        const std::chrono::steady_clock::time_point inicio = std::chrono::steady_clock::now();
        try {
            directoMotor(sql, demorado);
            return;
        } catch (const ErroBD& e) {
            if (esperaNoServidor(e, sql, vezes, inicio))
                continue;
            apuraFalha(e);
            throw;
        }
    }
}

void Ligacao::directoMotor(const QString& sql, bool demorado)
{
    if (m_sqlite) {
        // A handful of texts (a document's savepoint, its release, the batch's
        // commit) come back thousands of times a run: each is prepared once.
        // A text of several statements runs as it is, each time.
        sqlite3_stmt*& st = m_proprias[sql];
        int rc = SQLITE_OK;
        if (!st) {
            const QByteArray texto = sql.toUtf8();
            const char* resto = nullptr;
            rc = sqlite3_prepare_v3(m_sqlite, texto.constData(), int(texto.size()), SQLITE_PREPARE_PERSISTENT, &st,
                                    &resto);
            if (rc == SQLITE_OK && resto && !QByteArray(resto).trimmed().isEmpty()) {
                sqlite3_finalize(st);
                m_proprias.erase(sql);
                char* erro = nullptr;
                auto executa = [h = m_sqlite, &texto, &erro] {
                    return sqlite3_exec(h, texto.constData(), nullptr, nullptr, &erro);
                };
                rc = demorado ? semParar(executa) : executa();
                const QString mensagem = erro ? QString::fromUtf8(erro) : QString();
                sqlite3_free(erro);
                if (rc != SQLITE_OK)
                    throw ErroBD::doSqlite(codigoEstendido(m_sqlite, rc), mensagem);
                return;
            }
        }
        if (rc == SQLITE_OK) {
            auto executa = [st] { return sqlite3_step(st); };
            rc = demorado ? semParar(executa) : executa();
            if (rc == SQLITE_DONE || rc == SQLITE_ROW)
                rc = SQLITE_OK;
        }
        const QString texto = rc == SQLITE_OK ? QString() : QString::fromUtf8(sqlite3_errmsg(m_sqlite));
        const int codigo = rc == SQLITE_OK ? rc : codigoEstendido(m_sqlite, rc);
        if (st)
            sqlite3_reset(st);
        if (rc != SQLITE_OK)
            throw ErroBD::doSqlite(codigo, texto);
        return;
    }
    odbc::directo(m_odbc, sql, m_tempoComando, false);
}

ErroBD Ligacao::erroOdbc() const
{
    return odbc::erro(SQL_HANDLE_DBC, m_odbc, QStringLiteral("A transacção falhou."));
}

namespace {

// Every transaction the program opens writes. On the embedded engine it takes
// the write lock as it begins: a transaction that has read and then wants to
// write while another connection writes is refused at once, without the busy
// handler (two such readers waiting for each other would never end), whereas
// the begin waits for the lock as a statement does.
const QString kIniciaEscrita = QStringLiteral("BEGIN IMMEDIATE");

} // namespace

void Ligacao::iniciaTransacao()
{
    if (!aberta())
        throw ligacaoFechada();
    if (m_sqlite) {
        directo(kIniciaEscrita);
    } else if (!SQL_SUCCEEDED(SQLSetConnectAttr(m_odbc, SQL_ATTR_AUTOCOMMIT,
                                                reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0))) {
        throw erroOdbc();
    }
    m_emTransacao = true;
    m_perdida = false;
    m_perda.reset();
}

void Ligacao::confirma()
{
    if (!aberta())
        throw ligacaoFechada();
    // A transaction the engine ended has nothing left to commit: a commit
    // would only report as done what is gone.
    exigeTransaccaoViva();
    if (m_sqlite) {
        directo(QStringLiteral("COMMIT"), true);
    } else {
        if (!SQL_SUCCEEDED(SQLEndTran(SQL_HANDLE_DBC, m_odbc, SQL_COMMIT)))
            throw erroOdbc();
        SQLSetConnectAttr(m_odbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
    }
    m_emTransacao = false;
    confirmado();
}

void Ligacao::confirmaEContinua()
{
    if (!aberta())
        throw ligacaoFechada();
    exigeTransaccaoViva();
    if (m_sqlite) {
        directo(QStringLiteral("COMMIT"), true);
        m_emTransacao = false;
        confirmado();
        directo(kIniciaEscrita);
    } else if (!SQL_SUCCEEDED(SQLEndTran(SQL_HANDLE_DBC, m_odbc, SQL_COMMIT))) {
        // Still without automatic commits: the driver begins the next
        // transaction itself.
        throw erroOdbc();
    } else {
        confirmado();
    }
    m_emTransacao = true;
    m_perdida = false;
    m_perda.reset();
}

// CONVERSOR_TERMINA_APOS=BASE:N ends the process at once, as a power cut
// would, right after the Nth commit on a connection to database BASE: how the
// tests stop a run between two commits without changing what it does.
void Ligacao::confirmado()
{
    static const auto paragem = []() -> std::pair<QString, long> {
        const QString v = qEnvironmentVariable("CONVERSOR_TERMINA_APOS");
        const qsizetype i = v.lastIndexOf(u':');
        if (i <= 0)
            return {QString(), 0};
        return {v.left(i), v.mid(i + 1).toLong()};
    }();
    static long contagem = 0;
    if (paragem.second <= 0 || m_baseDados.compare(paragem.first, Qt::CaseInsensitive) != 0)
        return;
    if (++contagem == paragem.second)
        std::_Exit(70);
}

void Ligacao::desfaz()
{
    m_emTransacao = false;
    m_perdida = false;
    m_perda.reset();
    if (m_diario)
        m_diario->limpa();
    if (m_sqlite) {
        sqlite3_exec(m_sqlite, "ROLLBACK", nullptr, nullptr, nullptr);
    } else if (m_odbc) {
        SQLEndTran(SQL_HANDLE_DBC, m_odbc, SQL_ROLLBACK);
        SQLSetConnectAttr(m_odbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
    }
}

void Ligacao::exigeTransacao(const QString& nome) const
{
    if (nome.size() > 32 || !Dialecto::identificadorValido(nome))
        throw ErroBD(-1, QStringLiteral("Nome inválido para um ponto de salvaguarda: \"%1\"").arg(nome));
    if (!m_emTransacao)
        throw ErroBD(3902, QStringLiteral("O ponto de salvaguarda \"%1\" pede uma transacção aberta.").arg(nome));
}

void Ligacao::pontoSalvaguarda(const QString& nome)
{
    exigeTransacao(nome);
    directo((sqlite() ? QStringLiteral("SAVEPOINT ") : QStringLiteral("SAVE TRANSACTION ")) + nome);
    if (m_diario)
        m_diario->ponto(nome);
}

void Ligacao::libertaPonto(const QString& nome)
{
    exigeTransacao(nome);
    exigeTransaccaoViva();
    // The server keeps its savepoints until the transaction ends; there is
    // nothing to release.
    if (sqlite())
        directo(QStringLiteral("RELEASE SAVEPOINT ") + nome);
    if (m_diario)
        m_diario->libertaPonto(nome);
}

void Ligacao::voltaAoPonto(const QString& nome)
{
    exigeTransacao(nome);
    // Whatever the engine answers, what was written since the point is undone
    // for the caller: its statements leave the journal first, so that a batch
    // committed elsewhere never records what this connection no longer holds.
    if (m_diario)
        m_diario->voltaAoPonto(nome);
    try {
        directo((sqlite() ? QStringLiteral("ROLLBACK TO SAVEPOINT ") : QStringLiteral("ROLLBACK TRANSACTION "))
                + nome);
    } catch (const ErroBD& e) {
        // The point is gone only when the transaction that held it is.
        perdeTransaccao(e);
        throw;
    }
}

bool Ligacao::transaccaoPerdida() const
{
    if (!m_emTransacao)
        return false;
    return m_perdida || (m_sqlite && sqlite3_get_autocommit(m_sqlite));
}

void Ligacao::exigeTransaccaoViva() const
{
    if (!transaccaoPerdida())
        return;
    if (!m_perda)
        throw ErroBD(3902, QStringLiteral("A transacção da base de dados %1 terminou antes de ser confirmada; "
                                          "nada do que nela foi escrito ficou.")
                               .arg(m_baseDados));
    throw *m_perda;
}

void Ligacao::perdeTransaccao(const ErroBD& e)
{
    if (!m_emTransacao || m_perdida)
        return;
    m_perdida = true;
    m_perda = e;
}

void Ligacao::apuraFalha(const ErroBD& e)
{
    if (!m_emTransacao || m_perdida)
        return;
    if (m_sqlite) {
        if (sqlite3_get_autocommit(m_sqlite))
            perdeTransaccao(e);
        return;
    }
    if (!m_odbc)
        return;
    // Any error may have ended the transaction (a deadlock victim, a trigger
    // that rolled back, a lost session), a key already there included: the
    // session's XACT_ABORT may have been set on since it opened, and an error
    // inside a trigger ends the transaction whatever the session says. The
    // server says whether one is still open; a conversion tries each postal
    // code once, so this costs a round trip per code already recorded.
    try {
        const std::optional<QString> n =
            odbc::directo(m_odbc, QStringLiteral("SELECT @@TRANCOUNT AS Transaccoes"), m_tempoComando, true);
        if (!n || n->trimmed().toInt() <= 0)
            perdeTransaccao(e);
    } catch (const ErroBD&) {
        perdeTransaccao(e);
    }
}

void Ligacao::sincronizacaoTotal()
{
    if (m_sqlite)
        directo(QStringLiteral("PRAGMA synchronous=FULL"));
}

void Ligacao::criaBaseDados(const QString& nome, const QString& colacao)
{
    if (!sqlite()) {
        executaDirecto(dialecto().criaBaseDados(nome, colacao));
        return;
    }
    dialecto().criaBaseDados(nome); // refuses a name that cannot be a file of the folder
    const QString ficheiro = caminhoSqlite(m_pastaSqlite, nome);
    if (QFileInfo::exists(ficheiro))
        throw ErroBD(1801, QStringLiteral("Database '%1' already exists.").arg(nome));
    sqlite3* h = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(ficheiro).constData(), &h,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(h, "PRAGMA journal_mode=WAL;", nullptr, nullptr, nullptr);
    const QString erro = h ? QString::fromUtf8(sqlite3_errmsg(h)) : QString();
    const int codigo = h ? sqlite3_extended_errcode(h) : rc;
    sqlite3_close(h);
    if (rc != SQLITE_OK)
        throw ErroBD::doSqlite(codigo, erro);
}

void Ligacao::apagaBaseDados(const QString& nome)
{
    if (!sqlite()) {
        executaDirecto(dialecto().apagaBaseDados(nome));
        return;
    }
    dialecto().apagaBaseDados(nome);
    const QString ficheiro = caminhoSqlite(m_pastaSqlite, nome);
    if (!QFileInfo::exists(ficheiro))
        throw ErroBD(3701, QStringLiteral("Cannot drop the database '%1', because it does not exist.").arg(nome));
    QFile::remove(ficheiro + QStringLiteral("-wal"));
    QFile::remove(ficheiro + QStringLiteral("-shm"));
    if (!QFile::remove(ficheiro))
        throw ErroBD(3702, QStringLiteral("Cannot drop database \"%1\".").arg(nome)).comCausa(CausaErro::Pasta);
}

QString Ligacao::colacaoDe(const QString& nome)
{
    if (sqlite())
        return QString();
    const QVariant v = valor(QStringLiteral("SELECT CAST(DATABASEPROPERTYEX(?, 'Collation') AS nvarchar(128)) AS Colacao"),
                             {nome});
    return v.isNull() ? QString() : v.toString().trimmed();
}

void Ligacao::contaSubstituicoes(const QString& tabela, const QString& campo, int n)
{
    ContagemCampo::soma(m_substituicoes, tabela, campo, n);
}

bool existeTabela(Ligacao& lig, const QString& tabela)
{
    try {
        lig.valor(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE 1=0").arg(lig.dialecto().cita(tabela)));
        return true;
    } catch (const ErroBD& e) {
        // A lock that outlasted its wait or a lost connection says nothing of
        // the table: taken for a missing one, it would have a press skip what
        // the table holds.
        if (falhaDaLigacao(e))
            throw;
        return false;
    }
}

RecolhaSubstituicoes::RecolhaSubstituicoes()
    : m_anterior(g_recolha)
{
    g_recolha = this;
}

RecolhaSubstituicoes::~RecolhaSubstituicoes()
{
    g_recolha = m_anterior;
}

Lote::Lote(Ligacao& lig, int tamanho)
    : m_lig(lig)
    , m_tamanho(tamanho)
{
    if (m_lig.aberta()) {
        m_lig.iniciaTransacao();
        m_aberto = true;
    }
}

Lote::~Lote()
{
    if (!m_aberto)
        return;
    // Leaving by an error: what was written before it is kept, unless the
    // engine ended the transaction under it.
    if (m_lig.transaccaoPerdida()) {
        m_lig.desfaz();
        return;
    }
    try {
        m_lig.confirma();
    } catch (const ErroBD&) {
        m_lig.desfaz();
    }
}

void Lote::termina()
{
    if (!m_aberto)
        return;
    m_aberto = false;
    try {
        m_lig.confirma();
    } catch (...) {
        m_lig.desfaz();
        throw;
    }
}

void Lote::linha()
{
    if (++m_linhas >= m_tamanho)
        confirma();
}

void Lote::confirma()
{
    m_linhas = 0;
    if (!m_aberto)
        return;
    m_aberto = false;
    try {
        m_lig.confirmaEContinua();
    } catch (...) {
        m_lig.desfaz();
        throw;
    }
    m_aberto = true;
}

} // namespace conv
