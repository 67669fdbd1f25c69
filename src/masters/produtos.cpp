#include "seccoes.h"

namespace conv {

void ConverteProdutos(Seccao&) {}

} // namespace conv
