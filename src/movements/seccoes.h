#pragma once
#include "movimentos.h"

// The sections of the movement converter, one per key it knows.
namespace conv {

void ConverteMovClientes(Movimentos& m);
void ConverteMovFornecedores(Movimentos& m);
void ConverteMovOutrosCredores(Movimentos& m);
void ConverteMovProdutos(Movimentos& m);
void ConverteObras(Movimentos& m);
void ConverteInconsistencias(Movimentos& m);
void ConverteGuias(Movimentos& m);
void ConverteMovBancos(Movimentos& m);
void ConverteMovCaixa(Movimentos& m);
void ConverteAtribuicoesClientes(Movimentos& m);
void ConverteAtribuicoesFornecedores(Movimentos& m);
void ConverteAtribuicoesOutrosCredores(Movimentos& m);
void ConverteEncomendasFornecedor(Movimentos& m);

// A delete step's reset of the product lines it takes back: the converted
// VqPr03 lines (alias p, with `juncoes` joined) that `condicao` picks are set
// pending again, once the stock adjustment that the leftover-lines row wrote
// for any of them is removed, so that the line is posted once, not twice.
void retomaLinhas(Movimentos& m, const QString& juncoes, const QString& condicao);

} // namespace conv
