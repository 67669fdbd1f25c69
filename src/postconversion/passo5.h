#pragma once
#include "interrupcao.h"
#include "frame/janela.h"

namespace conv {

// A repair's first sign of life, on its own page: its caption on the page's
// progress label, the bar emptied, the window repainted at once.
inline void comecaPasso5(Janela& janela, const QString& texto)
{
    mostraPasso5(janela, texto);
    janela.progressoMaximo(1);
    janela.progressoValor(0);
    janela.progressoRedesenha();
    janela.cede();
}

// The repairs of "Passo 5", in the order the operator runs them. Each opens
// its own connection to the target database from the window's fields and
// closes it when it ends; none touches the staging database. Each honours the
// operator's request to interrupt between units it commits whole, ends then
// with a text that says it was interrupted (on the page's label and in a
// box), and a new press ends as one uninterrupted press would.

// "1ª   Execução": fixed defaults for the code, unit, number and price columns
// that the conversion left empty, and one Localizacao row for every location
// that a product line uses. A statement that fails does not stop the others,
// unless its failure is one the next statement would meet as well (the
// database held by another program, read-only, the connection lost): then
// none after it runs. Any failure ends in one error box (the first one's
// number, description and hint, and what was left unfilled) instead of the
// closing message. Interrupted between two statements.
void cmdLimpaNulos_Click(Janela& janela);

// "2ª   Execução": every product's PrecoMedioCusto from CalculaPMC, and the
// average cost price in force at each of its lines into the line's PMCusto,
// by the company's formula, re-pricing the cost-adjustment entries ("AC+",
// "AC-") on the way. An error ends the run with its number and description;
// what was written stays. Interrupted between lines (formula 1: between days),
// before the cards are written.
void cmdCalcularPMC_Click(Janela& janela);

// "3ª   Execução": the unit purchase and cost prices of every entry line with a
// price, carried onto the product's card, then onto the exit lines that follow
// each entry. Interrupted between lines.
void cmdCalculaPrecos_Click(Janela& janela);

// "4ª   Execução": the delivery-note type GR+ marked as such, and the lines of
// each GR+ note that have no order number numbered 1, 2, 3... in posting order,
// on the line and on its history copy. Interrupted where a note ends.
void cmdAcertaGuiasRemessa_Click(Janela& janela);

} // namespace conv
