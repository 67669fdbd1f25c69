#pragma once
#include <QString>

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

} // namespace conv
