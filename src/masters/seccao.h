#pragma once
#include "frame/janela.h"
#include "frame/ligacao.h"
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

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
    Lote* lote = nullptr; // the target's rows, committed in batches

    bool elimina() const { return eliminar == 1; }
    // "Eliminando Registos na Tabela " + key + "..." on the status line.
    void mostraEliminando();
    // The rows of target table `tabela` that earlier runs converted (ConfPassa 5).
    void apagaConvertidos(const QString& tabela);
    // The delete step of a section whose rows carry the conversion mark: when
    // asked for, the status line, then the section's own converted rows.
    void eliminaConvertidos();
    // key + " -> " + code on the status line.
    void mostraCodigo(const QString& codigo);
    // The progress bar's maximum: rows of staging table `tabela` plus one; value 0.
    void preparaProgresso(const QString& tabela);
    // One row read: the value rises by one, the bar is repainted, the window
    // yields, and the target's batch counts the row.
    void avanca();
};

// The target table of a section: the indexed probe by code and the insert of
// the section's columns, both prepared once for the whole section.
class Alvo {
public:
    Alvo(Seccao& s, const QStringList& colunas);
    bool existe(const QString& codigo);
    void insere(const QVariantList& valores);

private:
    Consulta m_sonda;
    Consulta m_insere;
};

// A section keyed by code: one target row per staging row of `tabela` whose
// code, formed from the first field of `camposLidos`, is not blank and not in
// the target. Rows are read in copy order, so of two legacy codes that give
// the same code the first one copied wins; an existing row is never changed.
// `camposLidos` is the field list as SQL text.
// `extra` runs after the probe for every row with a code, the row added or not.
void converteTabela(Seccao& s, const QString& tabela, const QString& camposLidos, const QStringList& colunas,
                    const std::function<QString(const QString&)>& formaCodigo,
                    const std::function<QVariantList(const QString&, const QVariantList&)>& valores,
                    const std::function<void(const QString&, const QVariantList&)>& extra = {});

// Opens the staging ("VQ_" + target) and target connections from the window's
// fields; a connection that does not open throws ErroBD naming the server.
void abreLigacoesConversao(Janela& janela, Ligacao& origem, Ligacao& destino, int commandTimeoutDestino = 120);
// The same for one connection, to database `baseDados` of the window's server.
void abreLigacaoConversao(Janela& janela, Ligacao& lig, const QString& baseDados, int commandTimeout);

// One run of a converter: `destino` is trimmed and upper-cased in the caller's
// variable, both connections open, the busy pointer shows and the progress
// starts at 0 while `seccao` runs; the pointer comes back when it ends. Errors
// rise to the caller with the pointer still busy, for the error trap to handle.
void executaConversor(Janela& janela, QString& destino, int eliminar, const std::function<void(Seccao&)>& seccao);

} // namespace conv
