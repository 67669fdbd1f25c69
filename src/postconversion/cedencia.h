#pragma once
#include "frame/janela.h"
#include "frame/ligacao.h"

namespace conv {

// While it lives, a statement that runs for seconds on `lig` (an UPDATE of
// every product line, a grouped sum over them, the keys of a walk) lets the
// window process its events and repaint as it goes, as the row loops do
// between rows. Only the embedded engine runs the statement in this process;
// on a server it changes nothing.
class CedeDuranteInstrucoes {
public:
    CedeDuranteInstrucoes(Janela& janela, Ligacao& lig);
    ~CedeDuranteInstrucoes();
    CedeDuranteInstrucoes(const CedeDuranteInstrucoes&) = delete;
    CedeDuranteInstrucoes& operator=(const CedeDuranteInstrucoes&) = delete;

private:
    sqlite3* m_sqlite;
};

} // namespace conv
