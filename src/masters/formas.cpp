/*
 * Shapes legacy codes into target codes by text work alone, with no database access. Most
 * functions clean the value with codigoLimpo and may then cut it to its last characters or fill it
 * to a width. A cut can make two different legacy codes equal, so a caller that needs them unique
 * has to look for duplicates.
 */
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
    // Trimmed before the cut, so blanks do not take up the two characters: "012 " gives "12".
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

// ---- Treasury, code tables and movement types ---------------------------

QString codigoDescontoTabelado(const QString& legado)
{
    return codigoLimpo(legado);
}

QString codigoBanco(const QString& legado)
{
    return ultimos(codigoLimpo(legado), 2);
}

QString codigoCaixa(const QString& legado)
{
    return ultimos(codigoLimpo(legado), 2);
}

QString codigoPagaComo(const QString& legado)
{
    return ultimos(codigoLimpo(legado), 1);
}

QString codigoOrdinal(int n)
{
    return PreencheTexto(QString::number(n), 3);
}

QString chaveTipoMovimento(QChar prefixo, const QStringList& codigos)
{
    // toUpper covers the joined codes but not the prefix: 'v' with "a1" and "b" gives "vA1B".
    return QString(prefixo) + codigos.join(QString()).toUpper();
}

// ---- end of treasury, code tables and movement types --------------------

// ---- Clients, suppliers, other creditors and products -------------------

namespace {

QString preencheCodigo(const QString& codigo, int largura)
{
    return largura > 0 ? PreencheTexto(codigo, largura, QStringLiteral("0"), true) : codigo;
}

} // namespace

QString codigoCliente(const QString& legado, int tamCodCli)
{
    return preencheCodigo(codigoLimpo(legado), tamCodCli);
}

QString codigoFornecedor(const QString& legado, int tamCodFor)
{
    return preencheCodigo(codigoLimpo(legado), tamCodFor);
}

QString codigoOutroCredor(const QString& legado, int tamCodFor)
{
    // "OC" goes on before the fill and counts in the width: at width 10, "123" becomes
    // "00000OC123".
    return preencheCodigo(QStringLiteral("OC") + codigoLimpo(legado), tamCodFor);
}

QString codigoProduto(const QString& legado, int tamCodPro)
{
    return preencheCodigo(codigoLimpo(legado), tamCodPro);
}

// ---- end of clients, suppliers, other creditors and products ------------

} // namespace conv
