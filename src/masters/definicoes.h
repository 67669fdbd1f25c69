#pragma once

namespace conv {

// The run settings of step 3, read from the target's ParamGeral at the start of
// every run and used by every converter after it: code widths for the zero fill
// (0: codes as they are) and the company's decimals.
struct DefinicoesExecucao {
    int TamCodFor = 0;
    int TamCodCli = 0;
    int TamCodPro = 0;
    int NumCasasDec = 0;
};

// The program's one set, 0 until the first step-3 run reads them.
DefinicoesExecucao& definicoesExecucao();

} // namespace conv
