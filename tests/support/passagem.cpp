/*
 * Builds the databases a conversion test works on: a target, and where needed a staging database
 * beside it whose name derives from the target's. The fixtures start the test server first and
 * then open their connections from its server and database names. Tests fill staging tables with
 * `criaTabelaPassagem`, run the logic, then read the outcome through `registos` on the target and
 * `pendentes` on the staging side.
 */
#include "passagem.h"
#include "leitura.h"
#include "frame/erros.h"
#include <QFileInfo>

namespace conv::teste {

void abrePassagem(Ligacao& lig, const QString& servidor, const QString& baseDestino)
{
    const QString nome = QStringLiteral("VQ_") + baseDestino;
    {
        // The staging database may not exist yet, so it is created through MASTER, on a connection
        // that goes out of scope before `lig` is opened.
        Ligacao master;
        master.abre(servidor, QStringLiteral("MASTER"), QStringLiteral("sa"), QString());
        try {
            master.criaBaseDados(nome);
        } catch (const ErroBD&) {
            // already there
        }
    }
    lig.abre(servidor, nome, QStringLiteral("sa"), QString());
}

void criaTabelaPassagem(Ligacao& lig, const QString& tabela, const QString& colunas, const QList<QVariantList>& linhas)
{
    const Dialecto& d = lig.dialecto();
    QStringList defs{d.colunaIdentidade(QStringLiteral("NumRegisto"), QStringLiteral("PRK_") + tabela),
                     QStringLiteral("CONVERTIDO ") + d.tipoTexto(1) + QStringLiteral(" NULL")};
    // NumRegisto is an identity column and stays out of the insert. The order here must match the
    // values built below: CONVERTIDO first, then the given columns.
    QStringList nomes{QStringLiteral("CONVERTIDO")};
    QList<bool> numericas;
    for (const QString& c : colunas.split(u';', Qt::SkipEmptyParts)) {
        const QStringList p = c.trimmed().split(u' ', Qt::SkipEmptyParts);
        const QString tipo = p.at(1);
        QString sql;
        // The width follows the letter: "Nome C40;Valor N" makes a text column of 40 and a money
        // column.
        if (tipo.startsWith(u'C'))
            sql = d.tipoTexto(tipo.mid(1).toInt());
        else if (tipo == QStringLiteral("D"))
            sql = d.tipoTexto(10);
        else
            sql = d.tipoQuantia();
        defs << d.cita(p.at(0)) + u' ' + sql + QStringLiteral(" NULL");
        nomes << p.at(0);
        numericas << (tipo == QStringLiteral("N"));
    }
    lig.executa(QStringLiteral("CREATE TABLE %1 (%2)").arg(d.cita(tabela), defs.join(QStringLiteral(", "))));
    const QString sql = d.insere(tabela, nomes);
    for (const QVariantList& l : linhas) {
        QVariantList v{QStringLiteral("N")};
        // Runs over the columns, not the values, so a short row is completed with defaults and
        // surplus values are ignored: for "Cod C5;Valor N", the row {"A"} inserts "N", "A", 0.
        for (int i = 0; i < numericas.size(); ++i) {
            const QVariant x = i < l.size() ? l.at(i) : QVariant();
            if (!x.isValid() || x.isNull())
                v << (numericas.at(i) ? QVariant(0) : QVariant(QStringLiteral("")));
            else
                v << x;
        }
        lig.executa(sql, v);
    }
}

EmpresaTeste::EmpresaTeste(const esquema::Parametros& p)
    : servidor(QStringLiteral("Destino"), p)
{
    abrePassagem(passagem, servidor.servidor(), servidor.baseDestino());
    destino.abre(servidor.servidor(), servidor.baseDestino(), QStringLiteral("sa"), QString());
}

QList<QSqlRecord> EmpresaTeste::registos(const QString& tabela, const QString& onde)
{
    // `onde` goes into the statement as it stands, so it must be a whole WHERE clause; left empty,
    // it keeps all rows.
    Consulta c(destino, QStringLiteral("SELECT * FROM %1 %2 ORDER BY NumRegisto").arg(tabela, onde));
    c.executa();
    QList<QSqlRecord> r;
    while (c.proxima())
        r << c.registo();
    return r;
}

QString EmpresaTeste::pendentes(const QString& tabela)
{
    // With rows 1, 2 and 3 and only row 2 converted this gives "1,3"; with none pending, the empty
    // text.
    return linhas(passagem,
                  QStringLiteral("SELECT NumRegisto FROM %1 WHERE CONVERTIDO='N' ORDER BY NumRegisto").arg(tabela))
        .join(u',');
}

DestinoComOperador::DestinoComOperador(const esquema::Parametros& p)
    : servidor(QStringLiteral("Destino"), p)
{
    destino.abre(servidor.servidor(), servidor.baseDestino(), QStringLiteral("sa"), QString());
    op.usaServidor(servidor.servidor(), servidor.baseDestino());
}

EmpresaComOperador::EmpresaComOperador(const esquema::Parametros& p)
    : EmpresaTeste(p)
{
    // The base constructor has already run, so both connections are open and the names given to
    // the operator are those of the same target.
    op.usaServidor(servidor.servidor(), servidor.baseDestino());
}

} // namespace conv::teste
