#pragma once
#include "leitura.h"
#include "movimentos.h"
#include "passo3.h"

namespace conv::teste {

// A company for the movement sections: the step-3 company whose movement rows
// the movement converter runs, with the substitute product the window proposes.
struct EmpresaSeccoes : EmpresaPasso3 {
    explicit EmpresaSeccoes(const esquema::Parametros& p = esquema::Parametros());
};

} // namespace conv::teste
