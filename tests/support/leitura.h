#pragma once
#include "frame/ligacao.h"
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

// What the tests read back from a database, as text to compare.
namespace conv::teste {

// The rows `sql` reads on `lig` with `valores` bound, each its columns as text
// joined by "|" (a date stored as text shows as stored).
QStringList linhas(Ligacao& lig, const QString& sql, const QVariantList& valores = {});
// The same, a Null shown as "<nulo>".
QStringList linhasComNulos(Ligacao& lig, const QString& sql, const QVariantList& valores = {});
// The rows `sql` reads on `lig`, each its values joined by blanks: amounts in
// their shortest form ("23", "6.5"), dates as yyyy-mm-dd.
QStringList valores(Ligacao& lig, const QString& sql);
// Every row of `tabelas` on `lig`, in NumRegisto order, each its table's name
// and its columns as text joined by "|": two of them differ where a run changed
// anything.
QStringList fotografia(Ligacao& lig, const QStringList& tabelas);
// An amount in its shortest form, "Null" for a Null.
QString quantia(const QVariant& v);

} // namespace conv::teste
