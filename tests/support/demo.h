#pragma once
#include "operador.h"
#include "frame/ligacao.h"
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

// The demo company made by the demo maker, for the tests and benchmarks that
// run the conversion on a whole company.
namespace conv::teste {

// Makes a demo company of `clientes` clients, `produtos` products and `linhas`
// product lines in `pasta` with the demo maker `programa`, waiting for it at
// most `esperaMs` (-1: as long as it takes). The empty text when it made the
// company; else what went wrong.
QString criaDemo(const QString& programa, const QString& pasta, int clientes, int produtos, int linhas,
                 int esperaMs = -1, const QStringList& mais = {});

// The operator's server, database and DBF folder on the demo company in `pasta`.
void usaDemo(Operador& op, const QString& pasta);

// Step 2 as the operator runs it on the company its fields name: the DBF
// folder listed, then every file copied.
void passo2(Operador& op);

// Every row of every target table, as sorted text without the columns each
// run writes anew (identities, GUIDs, the clock); with `semNumerosAbertura`,
// without the opening documents' numbers and their types' last numbers
// either (a run with the delete box posts them under the next numbers).
QStringList fotografiaDestino(Ligacao& destino, bool semNumerosAbertura = false);

// What a conversion left, as sorted text to compare two runs by: every row of
// every target table without the columns each run writes anew (identities,
// GUIDs, the clock), and the staging rows marked converted, by table.
QStringList fotografiaConversao(Ligacao& destino, Ligacao& passagem);

// The target of a conversion as two conversions of one company compare, in
// whatever order and however often their rows ran: fotografiaDestino's rows,
// with each number a conversion gives in a type's series (supplier documents
// and their lines, opening documents, the types' last numbers) in place of
// the legacy one it stands for, or left out; the settlements' documents by
// what they name (their party and legacy number, "<sem documento>" when the
// target has none); and without the prices that the last stock entry
// converted leaves on a product and that the order lines copy from it.
QStringList fotografiaComparavel(Ligacao& destino);

// Each document, product line and settlement the target holds, once per row,
// by what a legacy document or line gives it whichever row converted it: a
// document or line converted twice comes twice.
// With `tiposPorChave`, each type the conversion made by its legacy key, as
// fotografiaOraculo gives it.
QStringList documentosDoDestino(Ligacao& destino, bool tiposPorChave = false);

// The target and staging copy of a conversion as the conversion of the same
// legacy files from scratch gives them, however many presses, stops, copies
// and changes of the files led there: every row of every target table without
// the columns each run writes anew (identities, GUIDs, the clock) and without
// the prices that the last stock entry converted leaves on a product and the
// order lines copy from it (they follow the order the rows ran in); each type
// the conversion made by its legacy key instead of its code (a kind the files
// gained takes the next free code, never the one its place in the order
// gives), in TabTipoMov and wherever a row names it (its stock companions W
// and Z too); each number a conversion gives in a type's series (supplier and
// other creditors' documents, opening documents, and those types' last
// numbers) as its place in that series ("#1" is the series' first document:
// the delete step never lowers a last number, so a series it emptied goes on
// from there), a document's place counted among those of its own row where
// two rows share a series (the opening balances of suppliers and of other
// creditors take the same types, and the row that ran first comes first);
// the lines of a supplier document by the document, the
// settlements' documents by what they name; every other number (legacy
// document numbers, every other type's last number and module) as it is; and
// the staging rows marked converted, by table. With `chaves`, the types the
// conversion made of keys not among them (kinds that left the files) are left
// out, and named in `deixados`.
QStringList fotografiaOraculo(Ligacao& destino, Ligacao& passagem, const QSet<QString>& chaves = {},
                              QStringList* deixados = nullptr);
// The legacy keys of the types the conversion made.
QSet<QString> chavesDosTipos(Ligacao& destino);

// What the target's documents, lines and treasury movements say of their
// movement types: each row's type (by table and NumRegisto), each type's
// legacy key (empty for a type the conversion did not make), and what breaks
// the rule that a type belongs to the documents that carry it: rows of a type
// the target does not have (the stock companions of invoicing lines aside,
// whose types a later step makes), a type's last number below the highest
// number of a row of it, a type's module other than its rows carry.
struct TiposDosDocumentos {
    QHash<QString, QString> tipos;  // "MovCliente:12" -> type code, upper case
    QHash<QString, QString> chaves; // type code -> legacy key
    QStringList faltas;
};
TiposDosDocumentos tiposDosDocumentos(Ligacao& destino);
// The rows of `depois` that read as another legacy key than the one they
// read as when first seen (`chaves`, by table and NumRegisto, which gains the
// rows seen for the first time): a type deleted while they carry its code, or
// its code given to another key. Counted by table, code and keys.
QStringList reetiquetados(QHash<QString, QString>& chaves, const TiposDosDocumentos& depois);

// The lines of `antes` missing from `depois` (-) and those added (+), each as
// often as it is missing or added, grouped by table with their counts, at
// most `quantas` of each a table; a row on both sides that differs in a few
// columns shown once (~), by its first equal columns and what changed.
QString diferencaPorTabela(const QStringList& antes, const QStringList& depois, int quantas = 6);

// The lines of `depois` beyond those of `antes`, each as often as it is
// there more times.
QStringList aMais(const QStringList& antes, const QStringList& depois);

// The lines of `antes` missing from `depois` (-) and those added (+), at most
// `quantas` of them, for a failure's message.
QString diferenca(const QStringList& antes, const QStringList& depois, int quantas = 8);

} // namespace conv::teste
