#pragma once
#include "frame/ligacao.h"
#include <QString>
#include <QVariant>
#include <cstddef>
#include <deque>
#include <vector>

namespace conv {

// The rows of a table walked in a given order, with no read left open while
// the caller writes between them. On the embedded engine a read that stays
// open keeps its snapshot of the database, and while any does no checkpoint
// can start the write-ahead log over: every page written during a long walk
// would pile up in the log, which would grow with the table. So the keys
// (NumRegisto) are read first, in the walk's order, 8 bytes a row, and the
// rows are then fetched by key a block at a time, each read ended before its
// rows are handed out.
//
// The rows walked are those the condition chose when the walk began, each as
// it stands when its block is read: a walk that writes only the row it has
// reached sees every row as it was at the start.
class Percurso {
public:
    // The rows of `tabela` that `condicao` chooses (empty: every row), in the
    // order of the ORDER BY list `ordem`, with the columns of the select list
    // `colunas`, read on `lig` (which must stay open while the walk lasts).
    // Throws ErroBD.
    Percurso(Ligacao& lig, const QString& tabela, const QString& colunas, const QString& condicao,
             const QString& ordem, int porBloco = 500);

    // How many rows the condition chose.
    qint64 total() const { return qint64(m_chaves.size()); }
    // Moves to the next row; false when there is none. A row gone since the
    // walk began is passed over. Throws ErroBD.
    bool proxima();
    // Column `i` of `colunas` on the current row.
    const QVariant& valor(int i) const { return m_valores[m_linha * m_colunas + std::size_t(i)]; }

private:
    void leBloco();

    Ligacao& m_lig;
    QString m_sqlBloco;
    std::size_t m_porBloco;
    // The walk's order. A deque grows without copying itself, so the keys
    // take their 8 bytes a row and no more at any moment.
    std::deque<qint64> m_chaves;
    std::size_t m_inicio = 0;         // the block read: m_chaves[m_inicio, m_fim)
    std::size_t m_fim = 0;
    std::size_t m_proxima = 0;        // the next row to hand out
    std::size_t m_linha = 0;          // the current row, within the block
    std::size_t m_colunas = 0;
    std::vector<QVariant> m_valores;  // the block's rows, in the walk's order
    std::vector<bool> m_lida;         // whether each key of the block has its row
};

} // namespace conv
