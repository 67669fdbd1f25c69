/*
 * Holds the writes and texts that settlement commands share. gravaSaldo and repoeSaldo differ only
 * in the value they set: both go through actualizaSaldo, which changes the row only while its
 * balance is the one read and otherwise throws the conflict error. Made inside a Transaccao, that
 * throw also undoes the writes that went before it.
 */
#include "atribuicoes.h"
#include "frame/main.h"
#include <QDateTime>

namespace conv::atribuicoes {

const Lado& clientes()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const Lado l{Janela::Painel::Clientes, QStringLiteral("MovCliente"), QStringLiteral("C")};
    return l;
}

const Lado& fornecedores()
{
    static const Lado l{Janela::Painel::Fornecedores, QStringLiteral("MovFornece"), QStringLiteral("F")};
    return l;
}

bool abreDestino(Janela& janela, Ligacao& lig, int commandTimeout, int connectionTimeout)
{
    return AbreLigacao(janela, lig, janela.servidor(), janela.baseDados(), janela.login(), janela.password(),
                       commandTimeout, connectionTimeout, false);
}

Transaccao::Transaccao(Ligacao& lig) : m_lig(lig)
{
    // If this throws, the object was never constructed and its destructor does not run.
    m_lig.iniciaTransacao();
}

Transaccao::~Transaccao()
{
    if (m_aberta)
        m_lig.desfaz();
}

void Transaccao::confirma()
{
    // The flag is cleared only after the commit returns; a commit that throws leaves it set, and
    // the destructor rolls back.
    m_lig.confirma();
    m_aberta = false;
}

int altera(Ligacao& lig, const QString& sql, const QVariantList& valores)
{
    Consulta& c = lig.prepara(sql);
    // Ends the query on a normal return and on a throw alike. The row count is read before this
    // destructor runs.
    struct Termina {
        Consulta& c;
        ~Termina() { c.termina(); }
    } termina{c};
    c.executa(valores);
    return c.linhasAfectadas();
}

namespace {

void actualizaSaldo(Ligacao& lig, const QString& tabela, const QString& atribuicao, QVariantList valores,
                    qint64 numRegisto, const QVariant& lido, const QString& documento)
{
    // The value read goes back as it came, so the test is exact whatever the
    // engine stored; a Null is tested as such.
    QString sql = QStringLiteral("UPDATE %1 SET SaldoDoc=%2 WHERE NumRegisto=?").arg(tabela, atribuicao);
    // Values follow the order of the placeholders: lowering row 7 from 100 to 40 binds 40, 7, 100.
    valores << numRegisto;
    if (lido.isNull()) {
        sql += QStringLiteral(" AND SaldoDoc IS NULL");
    } else {
        sql += QStringLiteral(" AND SaldoDoc=?");
        valores << lido;
    }
    if (altera(lig, sql, valores) != 1)
        throw conflito(documento);
}

} // namespace

void gravaSaldo(Ligacao& lig, const QString& tabela, qint64 numRegisto, const QVariant& lido, Quantia novo,
                const QString& documento)
{
    actualizaSaldo(lig, tabela, QStringLiteral("?"), {novo.variant()}, numRegisto, lido, documento);
}

void repoeSaldo(Ligacao& lig, const QString& tabela, qint64 numRegisto, const QVariant& lido,
                const QString& documento)
{
    // TotalDoc is a column name, not a bound value, so the list starts empty and the row number
    // comes first.
    actualizaSaldo(lig, tabela, QStringLiteral("TotalDoc"), {}, numRegisto, lido, documento);
}

ErroBD conflito(const QString& documento)
{
    return ErroBD(-1, QStringLiteral("O documento %1 foi alterado noutra ligação depois de ter sido lido: "
                                     "o processo parou sem gravar esta alteração.")
                          .arg(documento));
}

QString nomeDocumento(const QString& tipo, const QString& numero, const QString& ano)
{
    return QStringLiteral("%1 nº %2 de %3").arg(tipo, numero, ano);
}

QString textoQuantia(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QString();
    return Quantia::deVariant(v).texto();
}

QString textoData(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QString();
    QDateTime momento;
    if (v.typeId() == QMetaType::QDate) {
        momento = QDateTime(v.toDate(), QTime(0, 0));
    } else if (v.typeId() == QMetaType::QDateTime) {
        momento = v.toDateTime();
    } else {
        // The embedded engine keeps dates as text.
        const QString t = v.toString().trimmed();
        momento = QDateTime::fromString(t, Qt::ISODate);
        if (!momento.isValid())
            momento = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        // Text that fits neither form is shown as it stands, trimmed.
        if (!momento.isValid())
            return t;
    }
    QString texto = momento.date().toString(QStringLiteral("yyyy-MM-dd"));
    if (momento.time() != QTime(0, 0))
        texto += QStringLiteral(" ") + momento.time().toString(QStringLiteral("hh:mm:ss"));
    return texto;
}

} // namespace conv::atribuicoes
