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
    // The other tables `condicao` reads: without one of them, it picks no row.
    QStringList requer = {};
};

// What a row that writes documents (a movement or opening-balance row) has to
// do with each database: the one statement of it, read by step 3's planning of
// a press, by its batches and by the delete steps alike.
//  - `toma`: the staging rows it may take (mark converted), whichever
//    document they belong to: the direct and the leftover rows take lines of
//    the documents other rows convert;
//  - `guarda`: the target rows it writes and holds, as far as the target can
//    tell them from another row's (other creditors are suppliers of the
//    target, and their settlements the suppliers' settlements);
//  - `elimina`: the target rows its delete step removes, its own and other
//    rows' (the client row's removes every client document);
//  - `retoma`: the staging rows its delete step sets pending again; empty
//    for a row without a delete step;
//  - `eliminadaPor`: for a row without a delete step, the rows whose delete
//    steps remove what it writes (to convert it again with the delete box,
//    they go first);
//  - `aponta`: the documents its rows point at by the number their own
//    conversion gave them, which a conversion after a delete step gives anew
//    (the supplier settlements name supplier documents by their new number);
//  - `le`: the pending staging rows it reads, when more than it may take:
//    the direct row reads every line but the delivery notes' and the work
//    orders', and makes a stock type of the type of each;
//  - `converte`: of the pending staging rows, those it converts when it
//    runs, when fewer than it may take: a document row takes the lines of
//    its pending documents. A row that comes before another and converts a
//    pending row the other reads converts first, as the catalogue's order
//    has it.
// A staging table that several rows take from (tabelaPartilhada) records
// in colunaDono() which row took each of its rows: a delete step sets
// pending again only what it names, and a press knows whose lines a delete
// step would give back.
// The target records which staging copy each row converted documents from.
struct DocumentosDaLinha {
    QString destino; // the row's key, upper-case
    QList<RegistosTabela> toma;
    QList<RegistosTabela> guarda;
    QList<RegistosTabela> elimina = {};
    QList<RegistosTabela> retoma = {};
    QStringList eliminadaPor = {};
    QList<RegistosTabela> aponta = {};
    QList<RegistosTabela> le = {};
    QList<RegistosTabela> converte = {};

    bool temEliminacao() const { return !retoma.isEmpty(); }
    const QList<RegistosTabela>& lidas() const { return le.isEmpty() ? toma : le; }
    const QList<RegistosTabela>& convertidas() const { return converte.isEmpty() ? toma : converte; }
};

// The staging column of a shared table that names the row (its key) that
// took each of its rows; a row it does not name was taken by a conversion
// that did not record it.
QString colunaDono();
// The staging tables several rows take from: those whose rows record their
// row in colunaDono().
bool tabelaPartilhada(const QString& tabela);

// Who took the converted rows of a shared table that recorded nobody (a
// staging copy converted before its rows recorded their row), presumed from
// what each row takes, in the order given: the first that picks a row has
// it. `requer`: the staging tables the condition reads besides its own.
struct DonoPresumido {
    QString linha;
    RegistosTabela registos;
    QStringList requer = {};
};
const QList<DonoPresumido>& donosPresumidos();

// The document files whose lines the plan of a press and the presumed owners
// find by their keys (the columns their conditions join VqPr03 on): each gets
// an index on them, so the lookup is a seek, not a scan per line.
struct ChavesDocumento {
    QString tabela;
    QString indice;
    QStringList colunas;
};
const QList<ChavesDocumento>& chavesDosDocumentos();

// The row that makes the target's movement types from the legacy movement
// files (its key, upper-case), and the legacy movement files whose types a
// row that writes documents finds its documents' types by: while one of
// their legacy types has no type in the target, the row leaves those
// documents pending, and the rows after it may take their lines as movements
// of no party. Empty for a row that reads no legacy type.
QString linhaDosTipos();
QStringList ficheirosDeTipos(const QString& linha);

// Those of every row that writes documents, in catalogue order.
const QList<DocumentosDaLinha>& documentosDasLinhas();
// Those of the row of key `destino` (case and blanks around it aside), or
// nullptr when the row writes no documents that its staging rows record (the
// master rows, the loyalty-points rows).
const DocumentosDaLinha* documentosDaLinha(const QString& destino);

} // namespace conv
