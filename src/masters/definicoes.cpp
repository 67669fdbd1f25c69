/*
 * Keeps the run settings in one function-local static, built on first call.
 */
#include "definicoes.h"

namespace conv {

DefinicoesExecucao& definicoesExecucao()
{
    static DefinicoesExecucao d;
    return d;
}

} // namespace conv
