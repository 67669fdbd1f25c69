#pragma once
#include "frame/ligacao.h"

namespace conv::teste {

// Synthetic product movement lines written straight into the target on
// `lig`, as the movement conversion would leave them, for the products of
// Produtos (the first `produtos` codes, which are created when missing):
// `linhas` lines over two years in posting order, in documents of a few lines:
// purchases (E+) and their returns (E-), sales (S+) and their returns (S-),
// lines without a stock effect, and GR+ delivery notes with their history
// copies; with `acertos`, cost-adjustment entries (AC+ and AC-) too. Their
// three cost prices and the columns step 5 fills by default are left empty.
// The same arguments give the same lines.
void escreveLinhasProduto(Ligacao& lig, qint64 linhas, int produtos, bool acertos, quint32 semente = 7);

} // namespace conv::teste
