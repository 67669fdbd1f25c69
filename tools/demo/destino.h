#pragma once
#include <QString>

// What the demo company gives the wizard to start from besides its DBF files:
// an empty target database and the window's remembered settings.
namespace conv::demo {

// Creates the empty target database `nome` of `servidor` with the company's
// own VAT tables, its types of opening balances and the product that
// movements of unknown products are posted under.
void criaDestino(const QString& servidor, const QString& nome);

// Remembers the target server, the login "sa" and the folder of the DBF files
// as the window does; returns the file they were written to.
QString gravaDefinicoes(const QString& servidor, const QString& pastaDbf);

} // namespace conv::demo
