/*
 * Writes and reads the account rows a test needs, and gives it an operator to run commands with.
 * The constructor opens lig and points op at the same server and target database, so a command run
 * through op works on the rows inserted here. The document and settlement inserts return the new
 * row's NumRegisto, which the balance lookup takes back later.
 */
#include "support_contas.h"
#include <QStringList>

namespace conv::teste {

ContasCorrentes::ContasCorrentes()
{
    lig.abre(servidor.servidor(), servidor.baseDestino(), QStringLiteral("sa"), QString());
    op.usaServidor(servidor.servidor(), servidor.baseDestino());
}

void ContasCorrentes::tipo(const QString& codigo, const QString& descricao)
{
    lig.executa(QStringLiteral("INSERT INTO TabTipoMov (Codigo,Descricao) VALUES (?,?)"), {codigo, descricao});
}

qint64 ContasCorrentes::documento(const QString& tabela, const QString& codigo, const QString& tipo,
                                  const QString& numero, const QString& data, const QVariant& afecta,
                                  const QVariant& total, const QVariant& saldo, const QString& descricao,
                                  const QString& numeroFor)
{
    QStringList colunas{QStringLiteral("Codigo"), QStringLiteral("Descricao"), QStringLiteral("Tipo"),
                        QStringLiteral("Numero"), QStringLiteral("Data"), QStringLiteral("Ano"),
                        QStringLiteral("Afecta"), QStringLiteral("TotalDoc"), QStringLiteral("SaldoDoc")};
    // Ano comes from the first four characters of the date, so "2024-01-10" gives "2024". The
    // values must stay in the order of the columns.
    QVariantList valores{codigo, descricao, tipo, numero, data, data.left(4), afecta, total, saldo};
    // NumeroFor is named for MovFornece alone; for another table the argument is dropped.
    if (tabela == QStringLiteral("MovFornece")) {
        colunas << QStringLiteral("NumeroFor");
        valores << numeroFor;
    }
    return lig.valor(lig.dialecto().insereDevolvendo(tabela, colunas, QStringLiteral("NumRegisto")), valores)
        .toLongLong();
}

qint64 ContasCorrentes::atribuicao(const QString& cliFor, const QString& terceiro, const QString& doc0,
                                   const QString& doc1, const QVariant& valor, const QString& ano0,
                                   const QString& ano1)
{
    // Single spaces separate the three parts: "FT 00000001 2024-01-01" gives type, number and
    // date. A text with fewer parts breaks the at() calls below.
    const QStringList d0 = doc0.split(u' ');
    const QStringList d1 = doc1.split(u' ');
    return lig
        .valor(lig.dialecto().insereDevolvendo(
                   QStringLiteral("Atribui"),
                   {QStringLiteral("CliFor"), QStringLiteral("Terceiro"), QStringLiteral("Tipo0"), QStringLiteral("Num0"),
                    QStringLiteral("Data0"), QStringLiteral("Ano0"), QStringLiteral("Tipo1"), QStringLiteral("Num1"),
                    QStringLiteral("Data1"), QStringLiteral("Ano1"), QStringLiteral("Avalor")},
                   QStringLiteral("NumRegisto")),
               {cliFor, terceiro, d0.at(0), d0.at(1), d0.at(2), ano0.isEmpty() ? d0.at(2).left(4) : ano0, d1.at(0),
                d1.at(1), d1.at(2), ano1.isEmpty() ? d1.at(2).left(4) : ano1, valor})
        .toLongLong();
}

QString ContasCorrentes::saldo(const QString& tabela, qint64 numRegisto)
{
    const QVariant v =
        lig.valor(QStringLiteral("SELECT SaldoDoc FROM %1 WHERE NumRegisto=?").arg(tabela), {numRegisto});
    // A Null balance keeps its own text, so a test can tell it from a balance of "0".
    return v.isNull() ? QStringLiteral("Null") : Quantia::deVariant(v).texto();
}

int ContasCorrentes::atribuicoes()
{
    return lig.valor(QStringLiteral("SELECT COUNT(*) FROM Atribui")).toInt();
}

void ContasCorrentes::outraLigacao(const QString& sql, const QVariantList& valores)
{
    // A second connection makes the change arrive from outside lig.
    Ligacao outra;
    outra.abre(servidor.servidor(), servidor.baseDestino(), QStringLiteral("sa"), QString());
    outra.executa(sql, valores);
}

} // namespace conv::teste
