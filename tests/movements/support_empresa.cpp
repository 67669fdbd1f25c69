/*
 * Seeds the products and the sales VAT that product-line tests look up, and queues their pending
 * rows.
 */
#include "support_empresa.h"

namespace conv::teste {

EmpresaMovimentos::EmpresaMovimentos()
{
    // The empty list is passed for a table that gets no rows here.
    poeLinhas(passagem, QStringLiteral("VqPr01"), kLayoutVqPr01, {});
    poeProduto(destino, QStringLiteral("000000000000001"), QStringLiteral("0000000005"), 5, 6, 5.5);
    poeProduto(destino, QStringLiteral("000000000000002"));
    destino.executa(QStringLiteral("INSERT INTO TabIva (Codigo,Descricao,Taxa,CompraVenda) VALUES ('13','Iva 23% Vendas',23,'V')"));
}

void EmpresaMovimentos::linhas(const QList<QVariantMap>& ls, const QVariantMap& omissao)
{
    // Values in a row win over those in `omissao`.
    poeLinhas(passagem, QStringLiteral("VqPr03"), kLayoutVqPr03, ls, omissao);
}

} // namespace conv::teste
