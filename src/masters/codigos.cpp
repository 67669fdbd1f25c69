#include "seccoes.h"

namespace conv {

void ConverteDescontosTabelados(Seccao&) {}
void ConverteVendedores(Seccao&) {}
void ConverteArmazens(Seccao&) {}
void ConverteFamiliasClientes(Seccao&) {}
void ConverteGruposProdutos(Seccao&) {}
void ConverteFamiliasProdutos(Seccao&) {}

} // namespace conv
