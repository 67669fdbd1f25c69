#pragma once
#include "lancador.h"
#include <QString>

namespace conv {

// One staged work order (a pending row of VqPr11) to convert.
struct Obra {
    qint64 NumRegisto = 0; // the VqPr11 row
    bool Encerrada = false; // a closed work order: it ends on its own date
};

// Writes the work order's Obras header (its number zero-filled to 10, the
// description and notes from its message lines) and marks its staging row;
// then posts its pending material lines. A number already in Obras is
// reported and the row stays pending, but its material lines are posted all
// the same. A row that is not pending, or whose date is not a date, posts
// nothing.
void LancaObra(Lancador& l, const Obra& a);

// The material lines of one work order to post.
struct MovObra {
    QString NumObra; // the work order's number in Obras (10 characters)
    QString Cliente; // the work order's client in the target's form
    QString Num1;    // the work order's legacy number, as stored
};

// Posts the work order's pending material lines (VqPr03 lines of Num3 "9006"
// under its number): a MovObra row per line with its value, discounts and VAT,
// and its stock movement ("SOB" issue, "DOB" return when the quantity is
// negative) through the product-line poster. The two rows of a line share
// their Identifica. Each line is posted by itself, so its two rows go together;
// a line whose date is not a date is left pending.
void LancaMovObra(Lancador& l, const MovObra& a);

} // namespace conv
