#include "seccoes.h"

namespace conv {

void ConverteClientes(Seccao&) {}

} // namespace conv
