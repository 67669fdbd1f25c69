#include "formas.h"
#include "frame/main.h"

namespace conv {

QString codigoLimpo(const QString& legado)
{
    return SemApostrofo(legado.trimmed());
}

QString ultimos(const QString& texto, int n)
{
    return texto.size() <= n ? texto : texto.right(n);
}

QString codigoVendedor(const QString& legado)
{
    return ultimos(codigoLimpo(legado), 2);
}

QString codigoArmazem(const QString& legado)
{
    return PreencheTexto(codigoLimpo(legado), 3);
}

QString codigoFamiliaCliente(const QString& legado)
{
    return ultimos(codigoLimpo(legado), 3);
}

} // namespace conv
