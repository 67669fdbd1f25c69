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

} // namespace conv
