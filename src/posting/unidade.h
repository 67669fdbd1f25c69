#pragma once
#include "frame/ligacao.h"
#include <QString>

namespace conv {

// One document written as a unit: its target rows and the staging marks that
// record them are kept together or undone together. Both connections must be
// inside their batches' transactions; the unit is a savepoint on each. Unless
// confirmed, the unit undoes on leaving (an error passing through): nothing of
// the document stays and its staging rows are still pending.
class Unidade {
public:
    Unidade(Ligacao& destino, Ligacao& origem);
    ~Unidade();
    Unidade(const Unidade&) = delete;
    Unidade& operator=(const Unidade&) = delete;
    void confirma();

private:
    Ligacao& m_destino;
    Ligacao& m_origem;
    bool m_aberta = true;
};

} // namespace conv
