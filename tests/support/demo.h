#pragma once
#include "operador.h"
#include "frame/ligacao.h"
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
QStringList documentosDoDestino(Ligacao& destino);

// The lines of `depois` beyond those of `antes`, each as often as it is
// there more times.
QStringList aMais(const QStringList& antes, const QStringList& depois);

// The lines of `antes` missing from `depois` (-) and those added (+), at most
// `quantas` of them, for a failure's message.
QString diferenca(const QStringList& antes, const QStringList& depois, int quantas = 8);

} // namespace conv::teste
