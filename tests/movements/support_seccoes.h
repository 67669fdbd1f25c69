#pragma once
#include "movimentos.h"
#include "operador.h"
#include <QString>
#include <QStringList>

namespace conv::teste {

// A company for the movement sections: the target and staging databases and
// the scripted operator on them, with the step-3 catalogue.
struct EmpresaSeccoes : EmpresaTeste {
    Operador op;

    EmpresaSeccoes();
    // Ticks the catalogue row of `destino` alone and runs step 3 on it, with
    // the delete box at `eliminar`; the text of the last message box.
    QString corre(const QString& destino, int eliminar = 0);
    // The rows `sql` reads on `lig`, each its columns joined by "|" (a date
    // read back as text shows as stored).
    static QStringList linhas(Ligacao& lig, const QString& sql);
    // The NumRegisto of the pending rows of staging table `tabela`, joined by ",".
    QString pendentes(const QString& tabela);
};

extern const QString kFimConversao; // the box that ends step 3

} // namespace conv::teste
