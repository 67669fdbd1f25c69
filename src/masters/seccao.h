#pragma once
#include "frame/janela.h"
#include "frame/ligacao.h"
#include <QString>

namespace conv {

// What a master-table or treasury section works with: the window, the staging
// connection (origem), the target connection (destino), the upper-cased key
// and the delete option (exactly 1: delete what earlier runs converted first).
struct Seccao {
    Janela& janela;
    Ligacao& origem;
    Ligacao& destino;
    QString destinoNome;
    int eliminar;

    bool elimina() const { return eliminar == 1; }
    // "Eliminando Registos na Tabela " + key + "..." on the status line.
    void mostraEliminando();
    // The progress bar's maximum: rows of staging table `tabela` plus one; value 0.
    void preparaProgresso(const QString& tabela);
    // One row read: the value rises by one, the bar is repainted, the window yields.
    void avanca();
};

// Opens the staging ("VQ_" + target) and target connections from the window's
// fields; a connection that does not open throws ErroBD naming the server.
void abreLigacoesConversao(Janela& janela, Ligacao& origem, Ligacao& destino, int commandTimeoutDestino = 120);

} // namespace conv
