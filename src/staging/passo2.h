#pragma once
#include "frame/janela.h"

namespace conv {

// Step 2: creates the staging database ("VQ_" + the target database name)
// anew, seeds the target with its fixed VAT rows, movement types and supplier
// groups, copies every ticked DBF file into its staging table and prepares the
// group, family and product-line tables for step 3. A DBF directory that is
// not there, whose obligatory files are missing or not ticked, or with a
// ticked file whose header the copy could not read, is refused before
// anything is asked or dropped, and so is a target database that does not
// exist; a copy the target converted documents from goes only after the
// operator is told what that means. Every connection the command needs
// opens, or its failure stops the command: before anything is dropped or
// written where it can (the target's is opened before the staging database
// is dropped), and as an unfinished copy after. Every error ends the
// command with its description (and its number, where the engine gave one);
// only a copy that ended well closes with "Fim de Conversão de DBF para
// SQL", and until then the staging database carries the sign that step 3
// refuses (recusaCopiaPorTerminar). A request to interrupt stops the copy
// within a file (every thousand rows) or between the preparation's
// statements. What it is doing, how it ended and where an error stopped it
// show on its own page's label (Janela::Pagina::Passo2), the status line of
// "Passo 3" left to step 3.
void cmdConverterDBF_SQL_Click(Janela& janela);

// Step 3 begins here: true, once the operator is told, when the staging
// database holds a copy that step 2 began and did not end (interrupted, or
// stopped by an error or by the end of the process), whose tables and rows
// are only part of the DBF files: one with the sign of an unfinished copy,
// or one without any table (step 2 stopped after creating it and before it
// could mark it). A staging database that does not exist
// gives false: the rows that need it say why. One that is there and does not
// open raises its connection failure (ErroBD), for step 3's error trap.
bool recusaCopiaPorTerminar(Janela& janela);

} // namespace conv
