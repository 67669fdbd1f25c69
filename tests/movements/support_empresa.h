#pragma once
#include "support_seccoes.h"
#include <QString>

// A small company for the product-line sections' tests: the company of the
// movement sections with a few products and the sales VAT its lines carry.
namespace conv::teste {

struct EmpresaMovimentos : EmpresaSeccoes {
    // Products 1 (supplier 0000000005, prices 5, 6 and 5.5) and 2 (no
    // supplier); sales VAT at 23% as well.
    EmpresaMovimentos();

    // Product movement lines of VqPr03; a value not given is taken from
    // `omissao`, then copied as step 2 copies a blank.
    void linhas(const QList<QVariantMap>& ls, const QVariantMap& omissao = {});

    // The NumRegisto of the pending product lines (or rows of `tabela`), joined by commas.
    using EmpresaSeccoes::pendentes;
    QString pendentes() { return pendentes(QStringLiteral("VqPr03")); }
};

} // namespace conv::teste
