#pragma once
#include "passagem.h"
#include "masters/passo3.h"
#include <QString>
#include <QStringList>

namespace conv::teste {

extern const QString kFimConversao; // the box that ends step 3

// The captions of the catalogue rows of keys `destinos` (case aside), in
// catalogue order; the key of the row of caption `legenda`.
QStringList legendas(const QStringList& destinos);
QString destinoDe(const QString& legenda);

// A company for the rows of step 3: the target and staging databases and the
// scripted operator on them, with the catalogue, whose rows `conversores` run.
struct EmpresaPasso3 : EmpresaComOperador {
    ConversoresPasso3 conversores;

    explicit EmpresaPasso3(const ConversoresPasso3& conversores, const esquema::Parametros& p = esquema::Parametros());
    // Ticks the catalogue rows of `destinos` alone and runs step 3 on them,
    // with the delete box at `eliminar`, "Sim" to its confirmation and then
    // `respostas` to the questions the run asks; the text of the last message box.
    QString corre(const QStringList& destinos, int eliminar = 0, const std::deque<Janela::Resposta>& respostas = {});
    QString corre(const QString& destino, int eliminar = 0, const std::deque<Janela::Resposta>& respostas = {})
    {
        return corre(QStringList{destino}, eliminar, respostas);
    }
};

} // namespace conv::teste
