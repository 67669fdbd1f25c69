#pragma once
#include "operador.h"
#include <QString>

// The demo company made by the demo maker, for the tests and benchmarks that
// run the conversion on a whole company.
namespace conv::teste {

// Makes a demo company of `clientes` clients, `produtos` products and `linhas`
// product lines in `pasta` with the demo maker `programa`, waiting for it at
// most `esperaMs` (-1: as long as it takes). The empty text when it made the
// company; else what went wrong.
QString criaDemo(const QString& programa, const QString& pasta, int clientes, int produtos, int linhas,
                 int esperaMs = -1);

// The operator's server, database and DBF folder on the demo company in `pasta`.
void usaDemo(Operador& op, const QString& pasta);

// Step 2 as the operator runs it on the company its fields name: the DBF
// folder listed, then every file copied.
void passo2(Operador& op);

} // namespace conv::teste
