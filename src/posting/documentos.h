#pragma once
#include "lancador.h"
#include "frame/quantia.h"
#include "masters/passagem.h"
#include <QDate>
#include <QString>

namespace conv {

// The amounts of a client or supplier current-account document: the taxable
// base and VAT amount of each of its four VAT slots, its total and its open
// balance.
struct ValoresDocumento {
    Quantia Valor[4];  // taxable bases of slots 1 to 4
    Quantia ValIva[4]; // VAT amounts of slots 1 to 4
    Quantia TotalDoc;
    Quantia SaldoDoc;  // a negative balance is stored as 0
};

// The columns of a document row that its amounts give, for sales ("V") or
// purchases ("C"): the four slots (base, VAT, no discount, and, for a slot
// whose base is above 0, its rate in whole percent and that rate's TabIva
// code, asked of the operator when the target lacks it), the sums Valor,
// Desconto and Iva, TotalDoc, SaldoDoc (0 when negative) and no
// intra-community VAT. With `valorPeloTotal`, Valor is TotalDoc when the bases
// add up to 0; with `certificado`, Valor1 is TotalDoc (the rates and sums
// still come from the bases).
void poeValoresDocumento(Lancador& l, NovaLinha& n, const ValoresDocumento& v, const QString& compraVenda,
                         bool valorPeloTotal, bool certificado = false);

// The columns that every converted client and supplier document carries
// alike: no financial discount, no foreign currency, no withholding tax,
// warehouse "001", the standard loading and unloading places, not yet
// integrated, written by user "00" now.
void poeConstantesDocumento(Lancador& l, NovaLinha& n);

// One client or supplier current-account document: the header a caller posts
// with LancaMovCliente or LancaMovFornece. Both write inside the caller's unit
// (its document's lines and marks go with it) and never commit; a database
// error rises to the caller.
struct DocumentoTerceiro : ValoresDocumento {
    QString Codigo;       // client or supplier code, already shaped as its master's
    QString Numero;       // document number, 8 characters filled with zeros
    QDate Data;           // document date
    QString Ano;          // its year, 4 characters
    QDate DataVenc;       // due date (a supplier document is due on its date)
    QString Contribuinte; // taxpayer number; blank: the party's own
    QString Tipo;         // target movement type; its last number is raised
    int CondPag = 0;      // payment terms, days
    QString Modulo;       // the type's module
    QString Afecta;       // the type's effect on the party's account
    QString Observa;      // notes
    QString ObservaExt;   // extended notes
    QString PagaComo;     // payment method; blank: the supplier's own (supplier documents)
    // An opening balance: the certified note, and the total in Valor1. Else
    // the row is noted as a copy of the legacy document.
    bool Certificado = false;
};

// Writes the MovCliente row of a client document, with the client's name and
// address from Clientes, and raises the type's last number to Numero. A client
// that Clientes lacks is reported ("Cliente não Encontrado-> ...") and the
// document is written without name and address. A blank Contribuinte is set,
// in `d` too, to the client's own.
void LancaMovCliente(Lancador& l, DocumentoTerceiro& d);

// Writes the MovFornece row of a supplier document (an other creditor is a
// supplier coded "OC..."), with the supplier's name, address, taxpayer number
// and payment method from Fornece, and raises the type's last number to
// Numero. Numero is also the supplier's number (NumeroFor), the row is due on
// its date, and a missing supplier is not reported: the row is written
// without the supplier's columns.
void LancaMovFornece(Lancador& l, const DocumentoTerceiro& d);

} // namespace conv
