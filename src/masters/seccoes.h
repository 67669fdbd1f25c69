#pragma once
#include "seccao.h"

// The sections of the master-table converter, one per key it knows.
namespace conv {

void ConverteDescontosTabelados(Seccao& s);
void ConverteVendedores(Seccao& s);
void ConverteArmazens(Seccao& s);
void ConverteFamiliasClientes(Seccao& s);
void ConverteGruposProdutos(Seccao& s);
void ConverteFamiliasProdutos(Seccao& s);
void ConverteClientes(Seccao& s);
void ConverteFornecedores(Seccao& s);
void ConverteOutrosCredores(Seccao& s);
void ConverteProdutos(Seccao& s);
void ConverteUnidades(Seccao& s);
void ConverteTiposMovimento(Seccao& s);

// Whether the staging copy (`origem`) holds a legacy movement type whose key
// no type of the target (`destino`) has: the movement type row then has types
// to make before the movement rows can find them. A legacy movement file the
// company lacked holds none.
bool tiposPorCriar(Ligacao& origem, Ligacao& destino);

} // namespace conv
