#pragma once
#include "seccao.h"
#include <QSet>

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

// The legacy movement files of the staging copy (`origem`; names as the
// catalogue's declarations give them, upper-case) holding a pending movement
// of a legacy type whose key no type of the target (`destino`) has and to
// which the movement type row would give one: it has types to make before the
// movement rows of those files can find them (a kind it would leave without a
// type, its code a type's of the target's own, counts for nothing). A legacy
// movement file the company lacked holds none. Only
// the files `ficheiros` names (upper-case) are read, when it names any.
QSet<QString> ficheirosComTiposPorCriar(Ligacao& origem, Ligacao& destino, const QSet<QString>& ficheiros = {});

} // namespace conv
