#include "seccoes.h"

namespace conv {

void ConverteFornecedores(Seccao&) {}
void ConverteOutrosCredores(Seccao&) {}

} // namespace conv
