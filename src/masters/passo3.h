#pragma once
#include "frame/janela.h"
#include <QString>
#include <functional>

namespace conv {

// A step-3 converter: the row's key (which it may trim and upper-case in the
// caller's variable) and the delete option (1: delete first).
using ConversorPasso3 = std::function<void(Janela&, QString& destino, int& eliminar)>;

// The converters of movement rows and opening-balance rows, which live in later
// folders and are handed to the dispatcher by the application.
struct ConversoresPasso3 {
    ConversorPasso3 movimentos; // ConverteTabelaMovimentos
    ConversorPasso3 saldos;     // ConverteSaldosIniciais
};

// Stand-ins for converters not built yet: each ticked row gets one report line
// saying that it was not converted.
ConversoresPasso3 conversoresPorConstruir();

// Step 3: reads the run settings from ParamGeral, asks for confirmation, clears
// the report and hands every ticked catalogue row, top to bottom, to its
// converter. An error inside a converter ends the run with its number and
// description; what was written before stays.
void cmdConverteTabela_Click(Janela& janela, const ConversoresPasso3& conversores);

} // namespace conv
