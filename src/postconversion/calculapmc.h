#pragma once
#include "frame/ligacao.h"
#include "frame/quantia.h"
#include <QString>

namespace conv {

// The average cost price of product `codigoProduto` from its stock lines in
// MovProduto, by the company's method (ParamGeral.FormulaPrecoMedioCusto, read
// on every call; 0 or unreadable counts as 1): 1 the totals of all entries,
// 2 a moving average in date order, 3 the moving average restarted whenever
// the physical stock has run out. Any other method gives 0.
//
// `dataLimite` ("yyyy-mm-dd"; blank: no limit) keeps the lines of that day and
// before; `numRegistoLimite` above 0 keeps the lines up to that NumRegisto.
// An extra entry ("E+") or entry return ("E-") in `afectaStkExtra`, that is
// stored nowhere, counts after the lines: `quantidadeExtra` at `precoExtra`
// or, with method 3 and no quantity, a value of `valorExtra` spread over the
// stock in hand.
//
// It only reads, and never fails: a statement that cannot run leaves the
// figures it would have set as they were (a closed connection gives method 1
// over no lines), a division by a zero stock gives 0, and a line read that
// breaks off gives 0.
Quantia CalculaPMC(const QString& codigoProduto, const QString& afectaStkExtra, Quantia precoExtra,
                   Quantia quantidadeExtra, const QString& dataLimite, qint64 numRegistoLimite, Ligacao& lig,
                   Quantia valorExtra);

} // namespace conv
