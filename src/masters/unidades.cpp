#include "seccoes.h"

namespace conv {

void ConverteUnidades(Seccao&) {}

} // namespace conv
