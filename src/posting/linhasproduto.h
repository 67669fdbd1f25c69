#pragma once
#include "lancador.h"
#include <QString>
#include <optional>

namespace conv {

// The product lines to post for one legacy document (or one staging line) and
// the document they belong to.
struct LinhasProduto {
    QString Tipo;        // target movement type of the document; its last number is raised
    QString Numero;      // document number; filled with zeros to 8 on the first line posted
    QString Data;        // document date, yyyy-mm-dd
    QString Ano;         // document year
    QString Terceiro;    // target client or supplier; when blank, taken from the first line
    QString CliFor;      // "C" lines of client CodTerceiro, "F" of supplier CodTerceiro, blank: any
    QString Num1;        // legacy document number: the lines' key, as stored
    QString Num2;        // when not blank, only lines of this Num2 (as given)
    QString Num3;        // when not blank, only lines of this Num3 (as given)
    QString CodTerceiro; // legacy client or supplier code of the lines, as stored
    QString Aplic;       // the type's module
    QString AfectaCli;
    QString AfectaFor;
    QString AfectaStk;
    QString TipoLinha;   // when not blank, only lines of this legacy Tipo
    bool EGuia = false;        // a delivery note: history copy, no companion row
    bool DataDaLinha = false;  // rows dated by their own line, not by Data
    bool SoUmaLinha = false;   // stop after the first line
    qint64 NumRegistoLinha = 0; // above 0: only this staging line
    // The pending lines, when the caller read them already (linhasPendentes).
    std::optional<Linhas> Pendentes;
};

// The pending VqPr03 lines that LancaLinhasProduto posts for `a`, read to the
// end.
Linhas linhasPendentes(Lancador& l, const LinhasProduto& a);
// Whether one of `linhas` has the Num2 and Num3 given, as the server compares
// text (case and trailing blanks aside); a Null on either side matches nothing.
bool temLinhaCom(const Linhas& linhas, const QVariant& num2, const QVariant& num3);

// The product a staging line is posted under: its legacy code shaped as the
// product masters shaped it, or the substitute code of the window for a
// product the target lacks and, when `diversoAoSubstituto`, for a
// miscellaneous one (TPro above 1). A substitute the target lacks too is tried
// once: the line then keeps its own code. `produto` is nullptr when the target
// has no product for the line, and the report says so.
struct ProdutoDaLinha {
    QString codigo;
    const Lancador::Produto* produto = nullptr;
};
ProdutoDaLinha produtoDaLinha(Lancador& l, const QVariant& codi, const QVariant& tPro, const QVariant& nome,
                              bool diversoAoSubstituto = true);

// The columns that every MovProduto row the posters write carries alike:
// closed, no cubic measures, no general discount, no order, delivery note,
// lot or withholding tax, exchange rate 1, no warehouse costs, not yet
// integrated, written by user "00" now.
void poeConstantesMovProduto(Lancador& l, NovaLinha& n);

// Posts the pending VqPr03 lines of one document as MovProduto rows, with their
// amounts and cost prices; each line is marked converted once all its rows are
// written. An invoicing document (module "FC" or "FF") also gets a stock-only
// companion row per line, and a delivery note a HistoricoGuias copy. Numero and
// Terceiro are written back as the first line filled them.
void LancaLinhasProduto(Lancador& l, LinhasProduto& a);

} // namespace conv
