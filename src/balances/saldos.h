#pragma once
#include "frame/janela.h"
#include <QString>

namespace conv {

// The step-3 converter of the opening-balance rows: `destino` (upper-cased in
// the caller's variable) names one section by equality: "VQCL02" clients,
// "VQFR02" suppliers, "VQOC02" other creditors, "VQPR02" stock per warehouse,
// "VQCX02" cash boxes, "VQBC02" bank accounts. Each legacy entity's latest
// yearly balance becomes one opening document on the first day of the
// company's calculation year. `eliminar` 1 first removes the section's
// opening documents. Opens and closes its own connections; errors rise to the
// caller's trap, with what was written before them kept.
void ConverteSaldosIniciais(Janela& janela, QString& destino, int& eliminar);

} // namespace conv
