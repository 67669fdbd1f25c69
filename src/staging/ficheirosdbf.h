#pragma once
#include "frame/janela.h"
#include <QList>
#include <QString>

namespace conv {

// A legacy file that the conversion knows: its name in upper case and the
// description shown beside it in the step-2 list.
struct FicheiroConhecido {
    QString nome;
    QString descricao;
};
const QList<FicheiroConhecido>& ficheirosConhecidos();

// The "*.dbf" files (any case) of the directory `caminho`, in name order; none
// when it is no directory.
QStringList ficheirosDbf(const QString& caminho);

// Lists the "*.dbf" files (any case) of the directory typed in txtCaminho, in
// name order: the known ones ticked with their description, the others
// unticked. A directory that does not exist gives an empty list.
void txtCaminho_Change(Janela& janela);

} // namespace conv
