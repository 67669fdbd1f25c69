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

// The end of a delete step: the staging rows that its row's declaration
// (documentosDaLinha(...).retoma) says it sets pending again are set so, a
// table the company lacks passed over; a line of a shared table that the
// leftover-lines row adjusted loses its adjustment first, so that the line is
// posted once, not twice; one that `fica` picks (its fields NumRegisto, Clie,
// Forn, Num1, Num2, Num3) stays as it is, with its adjustment. The converted
// types give back the last numbers of the documents the step removed (read
// when it began, by Movimentos::mostraEliminando). Then the batch forgets the
// staging copies of the rows that hold nothing any more.
void retomaDaLinha(Movimentos& m, const std::function<bool(const QVariantList&)>& fica = {});

// The stock adjustment the leftover-lines row makes of a VqPr03 line: of its
// supplier (AE+, or AE- for a line of Tipo "C") or, when it has a client, of
// its client (AS+, or AS- for a line of Tipo "D"). No party: CliFor stays
// empty.
struct Ajuste {
    QString Terceiro, CliFor, CodTerceiro, Tipo, AfectaStk;
};
Ajuste ajusteDaLinha(const DefinicoesExecucao& def, const QVariant& forn, const QVariant& clie, const QVariant& tipo);

// The adjustment row of one line, as the product-line poster writes it from
// the line alone, under its product or the substitute: values Tipo, Numero,
// Data, CliFor, Terceiro, QuantNormal, the product's code and the substitute.
Consulta& preparaAjuste(Movimentos& m);

} // namespace conv
