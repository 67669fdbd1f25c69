#pragma once
#include <QList>
#include <QString>
#include <QStringList>

namespace conv {

// One row of the step-3 catalogue: the description the operator ticks, the key
// the dispatcher hands to its converter, and the legacy source (information
// only; rows from "Movimentos de Clientes/Produtos" on have none).
struct LinhaCatalogo {
    QString texto;
    QString destino;
    QString origem;
};

// The 36 rows in the order they must be converted: each row may depend on what
// the rows above it wrote.
const QList<LinhaCatalogo>& catalogoConversao();

// The rows of one table that `condicao` picks: SQL on the table's own
// columns, no values bound; empty, every row.
struct RegistosTabela {
    QString tabela;
    QString condicao;
};

// What a row that writes documents (a movement or opening-balance row) has to
// do with each database, read by the dispatcher and by step 3's batches alike:
//  - `toma`: the staging rows it may take (mark converted), whichever
//    document they belong to: the direct and the leftover rows take lines of
//    the documents other rows convert;
//  - `guarda`: the target rows it holds, as its own delete step removes them;
//    for a row without a delete step, what it writes. Where the target alone
//    cannot tell its rows from another row's (other creditors are suppliers
//    of the target), more;
//  - `eliminadaPor`: for a row without a delete step, the rows whose delete
//    steps remove what it writes (to convert it again with the delete box,
//    they go first).
// The target records which staging copy each row converted documents from.
// After step 2 again, a row is converted without its delete step only when
// no row with a record of another copy may take a staging row it may take;
// and once a delete step has run, the rows that hold nothing any more lose
// their records.
struct DocumentosDaLinha {
    QString destino; // the row's key, upper-case
    QList<RegistosTabela> toma;
    QList<RegistosTabela> guarda;
    QStringList eliminadaPor = {};
};

// Those of every row that writes documents, in catalogue order.
const QList<DocumentosDaLinha>& documentosDasLinhas();
// Those of the row of key `destino` (case and blanks around it aside), or
// nullptr when the row writes no documents that its staging rows record (the
// master rows, the loyalty-points rows).
const DocumentosDaLinha* documentosDaLinha(const QString& destino);

} // namespace conv
