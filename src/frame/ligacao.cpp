#include "ligacao.h"
#include "erros.h"
#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QUrl>
#include <algorithm>
#include <sqlite3.h>

namespace conv {

namespace {

QAtomicInt g_contador;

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
    int i = 0;
    for (; i < n1 && i < n2; ++i) {
        unsigned char x = a[i], y = b[i];
        if (x >= 0x80 || y >= 0x80)
            break;
        if (x >= 'A' && x <= 'Z')
            x += 32;
        if (y >= 'A' && y <= 'Z')
            y += 32;
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (i == n1 || i == n2) {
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

// A value of an ODBC connection string, braced so that ";", "=" and braces in
// it are data.
QString valorOdbc(const QString& v)
{
    QString t = v;
    t.replace(u'}', QStringLiteral("}}"));
    return u'{' + t + u'}';
}

QString caminhoSqlite(const QString& pasta, const QString& nome)
{
    return QDir(pasta).filePath(nome + QStringLiteral(".sqlite"));
}

void preparaSqlite(sqlite3* h)
{
    // A double-quoted name that is no column must fail, as on SQL Server,
    // instead of being read as a text constant.
    sqlite3_db_config(h, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(h, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    sqlite3_create_collation(h, "SQLSRV", SQLITE_UTF8, nullptr, comparaSqlsrv);
    sqlite3_exec(h, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA busy_timeout=10000;",
                 nullptr, nullptr, nullptr);
}

} // namespace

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
    return QSqlDatabase::contains(m_nome) && db().isOpen();
}

void Ligacao::fecha()
{
    m_preparadas.clear();
    m_emTransacao = false;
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
    if (!sqlite() || !aberta())
        return nullptr;
    QVariant v = db().driver()->handle();
    if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3* const*>(v.data());
    return nullptr;
}

void Ligacao::abre(const QString& servidor, const QString& baseDados, const QString& login,
                   const QString& password, int commandTimeout, int connectionTimeout)
{
    Q_UNUSED(commandTimeout);
    fecha();
    const QString srv = servidor.trimmed();
    if (srv.startsWith(QStringLiteral("sqlite:"), Qt::CaseInsensitive)) {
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
                throw ErroBD(-1, QStringLiteral("A pasta \"%1\" não existe.").arg(m_pastaSqlite));
            }
            d.setDatabaseName(QStringLiteral(":memory:"));
        } else {
            if (!Dialecto::nomeBaseDadosValido(baseDados)) {
                d = QSqlDatabase();
                QSqlDatabase::removeDatabase(m_nome);
                throw ErroBD(-1, QStringLiteral("Cannot open database \"%1\"").arg(baseDados));
            }
            const QString ficheiro = caminhoSqlite(m_pastaSqlite, baseDados);
            d.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=10000"));
            QUrl url = QUrl::fromLocalFile(QFileInfo(ficheiro).absoluteFilePath());
            d.setDatabaseName(QStringLiteral("file:") + url.path(QUrl::FullyEncoded) + QStringLiteral("?mode=rw"));
        }
        if (!d.open()) {
            ErroBD e = erroDe(d.lastError());
            d = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_nome);
            throw ErroBD(e.numero(), QStringLiteral("Cannot open database \"%1\": %2").arg(baseDados, e.descricao()));
        }
        preparaSqlite(handleSqlite());
        return;
    }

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
    const QString driver = qEnvironmentVariable("CONVERSOR_ODBC_DRIVER", QStringLiteral("FreeTDS"));
    const bool freeTds = driver.contains(QStringLiteral("FreeTDS"), Qt::CaseInsensitive);
    QString ligacao = QStringLiteral("DRIVER=%1;SERVER=%2;DATABASE=%3;")
                          .arg(valorOdbc(driver),
                               valorOdbc(!freeTds && !porta.isEmpty() ? host + u',' + porta : host),
                               valorOdbc(baseDados));
    if (freeTds) {
        if (!porta.isEmpty())
            ligacao += QStringLiteral("PORT=%1;").arg(valorOdbc(porta));
        ligacao += QStringLiteral("TDS_Version=7.4;ClientCharset=UTF-8;");
    }
    // Login and password go into the connection string braced here: Qt would
    // append them as they are, and a ";" in a password would cut it.
    ligacao += QStringLiteral("UID=%1;PWD=%2;").arg(valorOdbc(login), valorOdbc(password));
    QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), m_nome);
    d.setDatabaseName(ligacao);
    d.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1;SQL_ATTR_CONNECTION_TIMEOUT=%1").arg(connectionTimeout));
    if (!d.open()) {
        ErroBD e = erroDe(d.lastError());
        d = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_nome);
        throw e;
    }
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

} // namespace

void Ligacao::executa(const QString& sql, const QVariantList& valores)
{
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

void Ligacao::iniciaTransacao()
{
    if (!db().transaction())
        throw erroDe(db().lastError());
    m_emTransacao = true;
}

void Ligacao::confirma()
{
    if (!db().commit())
        throw erroDe(db().lastError());
    m_emTransacao = false;
}

void Ligacao::desfaz()
{
    m_emTransacao = false;
    db().rollback();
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
    executa((sqlite() ? QStringLiteral("SAVEPOINT ") : QStringLiteral("SAVE TRANSACTION ")) + nome);
}

void Ligacao::libertaPonto(const QString& nome)
{
    exigeTransacao(nome);
    // The server keeps its savepoints until the transaction ends; there is
    // nothing to release.
    if (sqlite())
        executa(QStringLiteral("RELEASE SAVEPOINT ") + nome);
}

void Ligacao::voltaAoPonto(const QString& nome)
{
    exigeTransacao(nome);
    executa((sqlite() ? QStringLiteral("ROLLBACK TO SAVEPOINT ") : QStringLiteral("ROLLBACK TRANSACTION ")) + nome);
}

void Ligacao::criaBaseDados(const QString& nome)
{
    if (!sqlite()) {
        executa(dialecto().criaBaseDados(nome));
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
    QString erro = h ? QString::fromUtf8(sqlite3_errmsg(h)) : QString();
    sqlite3_close(h);
    if (rc != SQLITE_OK)
        throw ErroBD(rc, erro);
}

void Ligacao::apagaBaseDados(const QString& nome)
{
    if (!sqlite()) {
        executa(dialecto().apagaBaseDados(nome));
        return;
    }
    dialecto().apagaBaseDados(nome);
    const QString ficheiro = caminhoSqlite(m_pastaSqlite, nome);
    if (!QFileInfo::exists(ficheiro))
        throw ErroBD(3701, QStringLiteral("Cannot drop the database '%1', because it does not exist.").arg(nome));
    QFile::remove(ficheiro + QStringLiteral("-wal"));
    QFile::remove(ficheiro + QStringLiteral("-shm"));
    if (!QFile::remove(ficheiro))
        throw ErroBD(3702, QStringLiteral("Cannot drop database \"%1\".").arg(nome));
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
    try {
        m_lig.confirma();
    } catch (const ErroBD&) {
        m_lig.desfaz();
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
    m_lig.confirma();
    m_lig.iniciaTransacao();
    m_aberto = true;
}

Consulta::Consulta(Ligacao& lig, const QString& sql, bool soLeitura)
    : m_lig(&lig)
    , m_sql(sql)
{
    Q_UNUSED(soLeitura);
    preparaNoMotor();
}

void Consulta::preparaNoMotor()
{
    if (!m_lig->aberta())
        throw ErroBD(3704, QStringLiteral("Operation is not allowed when the object is closed."));
    m_q = QSqlQuery(m_lig->db());
    m_q.setForwardOnly(true);
    if (!m_q.prepare(m_sql))
        throw Ligacao::erroDe(m_q.lastError());
    m_preparada = true;
}

void Consulta::liberta()
{
    m_q = QSqlQuery();
    m_preparada = false;
}

Consulta& Consulta::executa(const QVariantList& valores)
{
    if (!m_preparada)
        preparaNoMotor();
    for (int i = 0; i < valores.size(); ++i) {
        const QVariant& v = valores.at(i);
        // Qt binds a default-constructed QString as Null; in this program it is
        // the empty text. A Null read from a column stays Null.
        if (v.typeId() == QMetaType::QString && !v.isNull() && v.toString().isNull())
            m_q.bindValue(i, QStringLiteral(""));
        else
            m_q.bindValue(i, v);
    }
    if (!m_q.exec())
        throw Ligacao::erroDe(m_q.lastError());
    return *this;
}

QVariant Consulta::valor(const QString& coluna) const
{
    const int i = m_q.record().indexOf(coluna);
    if (i < 0)
        throw ErroBD(3265, QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal: %1").arg(coluna));
    return m_q.value(i);
}

} // namespace conv
