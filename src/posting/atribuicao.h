#pragma once
#include "lancador.h"
#include <QString>

namespace conv {

// The staged settlement to post and the party it belongs to.
struct Atribuicao {
    QString TipoTerceiro; // "C" client (VqCl04), "F" supplier (VqFr04), "O" other creditor (VqOc04)
    QString Terceiro;     // the party's target code, as its master conversion formed it
    qint64 NumRegisto = 0; // the staged settlement
};

// Posts one pending staged settlement as an Atribui row between its two
// documents, found among the converted client documents (by the zero-filled
// legacy number) or supplier documents (by the legacy number kept in
// NumeroFor), and marks it converted. A document that cannot be found is a
// report line, and the settlement stays pending for a later run.
void LancaAtribuicao(Lancador& l, const Atribuicao& a);

} // namespace conv
