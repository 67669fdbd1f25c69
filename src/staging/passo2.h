#pragma once
#include "frame/janela.h"

namespace conv {

// Step 2: creates the staging database ("VQ_" + the target database name)
// anew, seeds the target with its fixed VAT rows, movement types and supplier
// groups, copies every ticked DBF file into its staging table and prepares the
// group, family and product-line tables for step 3. Every error ends the
// command with its number and description.
void cmdConverterDBF_SQL_Click(Janela& janela);

} // namespace conv
