#include "erros.h"
#include "janela.h"

#include <QRegularExpression>
#include <algorithm>
#include <initializer_list>
#include <sqlite3.h>

namespace conv {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

bool dentro(int numero, std::initializer_list<int> numeros)
{
    return std::find(numeros.begin(), numeros.end(), numero) != numeros.end();
}

// The server text split as the operator writes it: "host", "host\instance"
// or "host,port".
struct Endereco {
    QString computador;
    QString instancia;
};

Endereco endereco(const QString& servidor)
{
    QString s = servidor.trimmed();
    if (s.startsWith(QStringLiteral("sqlite:"), Qt::CaseInsensitive))
        return {};
    const qsizetype virgula = s.indexOf(u',');
    if (virgula >= 0)
        return {s.left(virgula).trimmed(), QString()};
    const qsizetype barra = s.indexOf(u'\\');
    if (barra >= 0)
        return {s.left(barra).trimmed(), s.mid(barra + 1).trimmed()};
    return {s, QString()};
}

// The embedded engine's causes, by its result code (the extended codes of a
// kind share their primary code).
CausaErro pelaSqlite(int codigo)
{
    switch (codigo & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return CausaErro::Bloqueada;
    case SQLITE_READONLY:
        return CausaErro::SoLeitura;
    case SQLITE_CANTOPEN:
        return CausaErro::Pasta;
    default:
        return CausaErro::Desconhecida;
    }
}

// A server's causes, by the native number: the server's own messages (SQL
// Server's numbers, whatever driver carries them) and the client's (FreeTDS
// numbers its own from 20000; the Windows socket errors a Microsoft driver
// reports).
CausaErro peloNumero(int numero, bool naLigacao)
{
    if (dentro(numero, {20013, 11001, 11004}))
        return CausaErro::NomeServidor;
    if (dentro(numero, {20009, 10060, 10061, 10057}))
        return CausaErro::SemResposta;
    // A connection the server closed or did not answer while it opened
    // (FreeTDS), the Named Pipes and network-path errors of a Microsoft
    // driver: numbers that mean something else on an open connection.
    if (naLigacao && dentro(numero, {20002, 20003, 2, 53}))
        return CausaErro::SemResposta;
    if (dentro(numero, {20017, 20004, 20006, 20047, 10053, 10054, 233, 64}))
        return CausaErro::LigacaoPerdida;
    if (dentro(numero, {18456, 18452, 18470, 18486, 18487, 18488, 20014}))
        return CausaErro::Login;
    if (dentro(numero, {229, 230, 262, 297, 300, 916}))
        return CausaErro::Permissao;
    if (dentro(numero, {1222, 1205, 3702, 924, 5030}))
        return CausaErro::Bloqueada;
    // A trigger that ended the transaction; a transaction an error left
    // unable to commit, rolled back at the end of the batch.
    if (dentro(numero, {3609, 3998}))
        return CausaErro::TransaccaoDesfeita;
    if (numero == 3906)
        return CausaErro::SoLeitura;
    if (dentro(numero, {4060, 911}))
        return CausaErro::BaseInexistente;
    return CausaErro::Desconhecida;
}

// By the ODBC state, where the number did not tell.
CausaErro peloEstado(const QString& estado, bool naLigacao)
{
    if (estado == QLatin1String("28000"))
        return CausaErro::Login;
    // The client could not reach the server, or the link failed: at the
    // opening, nothing answered; later, the connection was lost midway.
    if (estado == QLatin1String("08001"))
        return CausaErro::SemResposta;
    if (estado == QLatin1String("08S01"))
        return naLigacao ? CausaErro::SemResposta : CausaErro::LigacaoPerdida;
    // A time-out at the opening is the login's; a statement's is the server
    // not finishing it in time (another program holding what it needs, a
    // server overloaded).
    if (estado == QLatin1String("HYT00") || estado == QLatin1String("S1T00"))
        return naLigacao ? CausaErro::SemResposta : CausaErro::TempoEsgotado;
    return CausaErro::Desconhecida;
}

// By the description's words: errors that carry neither number nor state
// (this program's own, a driver that gives neither).
CausaErro peloTexto(const QString& descricao)
{
    auto diz = [&](const char* trecho) { return descricao.contains(QLatin1String(trecho), Qt::CaseInsensitive); };
    static const QRegularExpression semTabelaPassagem(
        QStringLiteral("(no such table|invalid object name)\\W+(main\\.)?\\W*vq"),
        QRegularExpression::CaseInsensitiveOption);
    if (diz("Cannot open database"))
        return CausaErro::BaseInexistente;
    if (diz("Login failed for user"))
        return CausaErro::Login;
    if (diz("Unknown host machine name") || diz("No such host is known"))
        return CausaErro::NomeServidor;
    if (diz("Adaptive Server is unavailable") || diz("server was not found or was not accessible")
        || diz("Server is not found or not accessible") || diz("Login timeout expired"))
        return CausaErro::SemResposta;
    if (diz("Unexpected EOF from the server") || diz("Communication link failure"))
        return CausaErro::LigacaoPerdida;
    // The staging tables are named after the legacy files (VqTb10, VqPr03...):
    // one missing means its file was not in the directory step 2 copied.
    if (semTabelaPassagem.match(descricao).hasMatch())
        return CausaErro::TabelaPassagem;
    if (diz("database is locked") || diz("lock request time out"))
        return CausaErro::Bloqueada;
    if (diz("readonly database") || diz("database is read-only"))
        return CausaErro::SoLeitura;
    if (diz("permission was denied") || diz("permission denied"))
        return CausaErro::Permissao;
    if (diz("unable to open database file"))
        return CausaErro::Pasta;
    return CausaErro::Desconhecida;
}

// The database a connection did not find: the one it was opened on, else
// the one the description names.
QString baseEmFalta(const ErroBD& e)
{
    if (e.naLigacao() && !e.baseDados().trimmed().isEmpty())
        return e.baseDados().trimmed();
    static const QRegularExpression nomeada(
        QStringLiteral("(?:Cannot open database\\s+\"([^\"]*)\"|Database\\s+'([^']*)'\\s+does not exist)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = nomeada.match(e.descricao());
    return m.hasMatch() ? m.captured(1) + m.captured(2) : QString();
}

} // namespace

CausaErro causaErro(const ErroBD& e)
{
    if (e.causa() != CausaErro::Desconhecida)
        return e.causa();
    CausaErro c = CausaErro::Desconhecida;
    if (e.codigoSqlite() != 0) {
        c = pelaSqlite(e.codigoSqlite());
    } else {
        if (e.temNumero())
            c = peloNumero(e.numero(), e.naLigacao());
        if (c == CausaErro::Desconhecida)
            c = peloEstado(e.estado(), e.naLigacao());
    }
    if (c == CausaErro::Desconhecida)
        c = peloTexto(e.descricao());
    // Nothing answered at a named instance: it is the instance that was not
    // found (the server's browser service answers for the instances it has).
    if (c == CausaErro::SemResposta && !endereco(e.servidor()).instancia.isEmpty())
        c = CausaErro::Instancia;
    return c;
}

bool falhaDaLigacao(const ErroBD& e)
{
    // A connection closed before the statement (the database layer's own).
    if (e.numero() == 3704)
        return true;
    switch (causaErro(e)) {
    case CausaErro::Bloqueada:
    case CausaErro::TempoEsgotado:
    case CausaErro::SoLeitura:
    case CausaErro::LigacaoPerdida:
    case CausaErro::SemResposta:
        return true;
    default:
        break;
    }
    if (e.codigoSqlite() != 0) {
        switch (e.codigoSqlite() & 0xff) {
        case SQLITE_IOERR:
        case SQLITE_CORRUPT:
        case SQLITE_FULL:
        case SQLITE_CANTOPEN:
        case SQLITE_NOTADB:
            return true;
        default:
            return false;
        }
    }
    // The connection's own failures: closed, lost, refused.
    return e.estado().startsWith(QLatin1String("08"));
}

bool esperaInterrompida(const Janela& janela, const ErroBD& e)
{
    if (!janela.interrupcaoPedida())
        return false;
    if (e.codigoSqlite() != 0) {
        const int codigo = e.codigoSqlite() & 0xff;
        return codigo == SQLITE_BUSY || codigo == SQLITE_LOCKED;
    }
    // The server's answer to a lock not granted in its slice of the wait.
    return e.numero() == 1222;
}

QString dicaErro(const ErroBD& e)
{
    const Endereco onde = endereco(e.servidor());
    switch (causaErro(e)) {
    case CausaErro::NomeServidor:
        if (onde.computador.isEmpty())
            return QStringLiteral("O computador do Servidor SQL não foi encontrado na rede: verifique o seu nome "
                                  "(ou escreva o endereço IP do computador).");
        return QStringLiteral("O computador %1 não foi encontrado na rede: verifique o nome do Servidor SQL (ou "
                              "escreva o endereço IP do computador).")
            .arg(onde.computador);
    case CausaErro::Instancia:
        return QStringLiteral("A instância %1 não respondeu em %2: verifique o nome da instância e se os serviços SQL "
                              "Server e SQL Server Browser estão a correr nesse computador (ou indique a porta em "
                              "vez da instância: %2,porta).")
            .arg(onde.instancia, onde.computador);
    case CausaErro::SemResposta:
        return QStringLiteral("O Servidor SQL não responde: verifique o nome do servidor (e a instância ou a porta), "
                              "a rede, e se o serviço do SQL Server está a correr.");
    case CausaErro::Login:
        return QStringLiteral("O servidor recusou o Login ou a Password: verifique-os (um login do próprio servidor "
                              "SQL, não do Windows).");
    case CausaErro::Permissao:
        return QStringLiteral("O Login não tem permissão para esta operação: use um Login que possa alterar a base "
                              "de dados (e criar bases de dados, no Passo 2).");
    case CausaErro::LigacaoPerdida:
        return QStringLiteral("A ligação ao Servidor SQL perdeu-se a meio: verifique a rede e carregue de novo no "
                              "mesmo botão (o que não chegou a ser confirmado é feito de novo; nada fica a meio).");
    case CausaErro::Bloqueada:
        return QStringLiteral("Outro programa tem a base de dados aberta: feche-o (ou espere que termine) e repita.");
    case CausaErro::TempoEsgotado:
        return QStringLiteral("O Servidor SQL não terminou a instrução a tempo: outro programa pode ter os dados em "
                              "uso, ou o servidor está sobrecarregado; espere que termine e carregue de novo no mesmo "
                              "botão.");
    case CausaErro::TransaccaoDesfeita:
        return QStringLiteral("O Servidor SQL desfez a transacção (terminada por um trigger da base de dados, ou "
                              "impossível de confirmar): nada do que nela foi escrito ficou; carregue de novo no mesmo "
                              "botão (o que não chegou a ser confirmado é feito de novo).");
    case CausaErro::SoLeitura:
        return QStringLiteral("A base de dados só pode ser lida: dê-lhe permissão de escrita (ao ficheiro e à sua "
                              "pasta, ou no servidor) e repita.");
    case CausaErro::BaseInexistente: {
        // The staging database is the one step 2 creates, "VQ_" and the
        // target's name: its absence means step 2 has not run for this
        // database, whatever the name typed.
        const QString nome = baseEmFalta(e);
        if (nome.startsWith(QStringLiteral("VQ_"), Qt::CaseInsensitive))
            return QStringLiteral("A base de dados de passagem %1 ainda não existe: execute primeiro o Passo 2.")
                .arg(nome);
        return QStringLiteral("Verifique o nome da Base de Dados: não existe no servidor indicado.");
    }
    case CausaErro::TabelaPassagem:
        return QStringLiteral("Verifique o Directório dos Ficheiros DBF do Passo 2: não tem os ficheiros VQ*.dbf "
                              "a converter (ou o Passo 2 não foi executado com eles).");
    case CausaErro::Pasta:
        return QStringLiteral("Verifique se a pasta das bases de dados existe e pode ser escrita.");
    case CausaErro::Desconhecida:
        break;
    }
    return QString();
}

QString textoErro(const ErroBD& e)
{
    QString texto;
    if (e.naLigacao())
        texto = QStringLiteral("Falnha na Ligação à Base de Dados (") + e.servidor() + QStringLiteral(")") + kCrLf;
    if (e.temNumero())
        texto += QString::number(e.numero()) + kCrLf;
    texto += e.descricao();
    const QString dica = dicaErro(e);
    if (!dica.isEmpty())
        texto += kCrLf + dica;
    return texto;
}

} // namespace conv
