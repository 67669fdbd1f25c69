/*
 * Runs a query and turns its rows into lines of text that compare as plain strings. The query
 * readers share one loop, `le`, and differ in the separator and in how a value becomes text;
 * `fotografia` goes through `linhas` table by table.
 */
#include "leitura.h"
#include "frame/quantia.h"
#include <QDate>
#include <QDateTime>
#include <functional>

namespace conv::teste {

namespace {

// The rows `sql` reads, each its values as `texto` writes them, joined by `separador`.
QStringList le(Ligacao& lig, const QString& sql, const QVariantList& valores, QChar separador,
               const std::function<QString(const QVariant&)>& texto)
{
    QStringList r;
    Consulta c(lig, sql);
    c.executa(valores);
    // The count comes from the executed query, so a SELECT * needs no column list here.
    const int n = c.registo().count();
    while (c.proxima()) {
        QStringList colunas;
        for (int i = 0; i < n; ++i)
            colunas << texto(c.valor(i));
        r << colunas.join(separador);
    }
    return r;
}

} // namespace

QStringList linhas(Ligacao& lig, const QString& sql, const QVariantList& valores)
{
    return le(lig, sql, valores, u'|', [](const QVariant& v) { return v.toString(); });
}

QStringList linhasComNulos(Ligacao& lig, const QString& sql, const QVariantList& valores)
{
    return le(lig, sql, valores, u'|',
              [](const QVariant& v) { return v.isNull() ? QStringLiteral("<nulo>") : v.toString(); });
}

QStringList valores(Ligacao& lig, const QString& sql)
{
    return le(lig, sql, {}, u' ', [](const QVariant& v) {
        if (v.typeId() == QMetaType::Double)
            return Quantia::deVariant(v).texto();
        // The time of day is dropped: 2024-03-05 10:30 reads as 2024-03-05.
        if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
            return v.toDate().toString(Qt::ISODate);
        return v.toString();
    });
}

QStringList fotografia(Ligacao& lig, const QStringList& tabelas)
{
    QStringList r;
    for (const QString& t : tabelas) {
        // A table name cannot be a bound value, so it goes into the SQL text; a table without
        // NumRegisto would fail on the ORDER BY.
        for (const QString& l : linhas(lig, QStringLiteral("SELECT * FROM %1 ORDER BY NumRegisto").arg(t)))
            r << t + u'|' + l;
    }
    return r;
}

QString quantia(const QVariant& v)
{
    return v.isNull() ? QStringLiteral("Null") : Quantia::deVariant(v).texto();
}

} // namespace conv::teste
