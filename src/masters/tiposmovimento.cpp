#include "seccoes.h"

namespace conv {

void ConverteTiposMovimento(Seccao&) {}

} // namespace conv
