#pragma once
#include "frame/janela.h"
#include "frame/diario.h"
#include "frame/ligacao.h"
#include "frame/tipomov.h"
#include "posting/lancador.h"
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>

namespace conv {

// The pending rows of a staging table that a section converts: the fields it
// reads (as named in the table), the section's filter (the text after WHERE,
// CONVERTIDO='N' among its conditions, one ? per value) and the columns that
// order rows of one date, after the date itself.
struct Selecao {
    QString tabela;
    QStringList campos;
    QString condicao;
    QVariantList valores;
    QStringList ordem;
    // The rows the progress bar counts (" WHERE ..." or empty: every row).
    QString condicaoContagem;
    QVariantList valoresContagem;
    // The section sized the progress bar itself: passes over several tables
    // advance one bar.
    bool barraDaSeccao = false;
};

// What a section of the movement converter works with: the window, the staging
// connection (origem), the target connection (destino), the upper-cased key,
// the delete option (exactly 1: delete what earlier runs wrote first) and the
// posting layer on both connections.
struct Movimentos {
    Janela& janela;
    Ligacao& origem;
    Ligacao& destino;
    QString destinoNome;
    int eliminar;
    Lancador& lancador;
    LoteConversao& lote;

    bool elimina() const { return eliminar == 1; }
    // The start of a delete step that removes documents: "Eliminando
    // Registos na Tabela " + key + "..." on the status line, and the last
    // numbers of the converted types as their documents carry them, which the
    // step's end (retomaDaLinha) gives back for the documents it removed.
    void mostraEliminando();
    std::optional<NumerosDosTipos> numerosAntesDeEliminar = std::nullopt;

    // The section loop. The progress bar counts the rows of the selection's
    // count plus one; the pending rows are then converted one at a time in
    // legacy date order (year, month, day of the dd/mm/yyyy text), then by the
    // selection's own order. Each row is read when its turn comes, and only if
    // it is still pending: a row that an earlier row's document took along is
    // passed over. Each row is one unit: what `converte` writes for it, target
    // rows and staging marks alike, stays whole or not at all; an error ends
    // the loop with every earlier row kept.
    void percorre(const Selecao& s, const std::function<void(const QVariantList&)>& converte);
    // Called while a row is converted: the loop ends with that row, the rows
    // after it left pending.
    void interrompe() { interrompida = true; }
    bool interrompida = false;
};

// The legacy date order of staging column `coluna`: its year, month and day.
QString ordemData(const Dialecto& d, const QString& coluna = QStringLiteral("Data"));

} // namespace conv
