#pragma once
#include <QString>
#include <QStringList>

// How a code is formed from a legacy value. Every place that writes a master
// code and every place that refers to one forms it with the same function, so
// a reference always finds the code it points to.
namespace conv {

// The legacy code trimmed, every apostrophe turned into an acute accent.
QString codigoLimpo(const QString& legado);

// The last `n` characters of `texto` (the whole text when shorter).
QString ultimos(const QString& texto, int n);

QString codigoVendedor(const QString& legado);      // last 2 characters
QString codigoArmazem(const QString& legado);       // zero-filled to 3, never cut
QString codigoFamiliaCliente(const QString& legado); // last 3 characters

// ---- Treasury, code tables and movement types ---------------------------
QString codigoDescontoTabelado(const QString& legado); // the clean code, no shaping
QString codigoBanco(const QString& legado);           // last 2 characters
QString codigoCaixa(const QString& legado);           // last 2 characters
QString codigoPagaComo(const QString& legado);        // last character
// The new code of the n-th product group or family: n zero-filled to 3.
QString codigoOrdinal(int n);
// The legacy key of a movement type: the prefix letter and the legacy type
// codes joined as stored (not trimmed), in upper case.
QString chaveTipoMovimento(QChar prefixo, const QStringList& codigos);
// ---- end of treasury, code tables and movement types --------------------

// ---- Clients, suppliers, other creditors and products -------------------
// The clean legacy code zero-filled on the left to the company's width (0: not
// filled; a longer code is never cut). An other creditor's code is "OC" and the
// clean legacy code, the zeros going before "OC".
QString codigoCliente(const QString& legado, int tamCodCli);
QString codigoFornecedor(const QString& legado, int tamCodFor);
QString codigoOutroCredor(const QString& legado, int tamCodFor);
QString codigoProduto(const QString& legado, int tamCodPro);
// ---- end of clients, suppliers, other creditors and products ------------

} // namespace conv
