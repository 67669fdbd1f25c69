#pragma once
#include "ligacao.h"
#include <QList>
#include <QString>

namespace conv {

// Adds a movement type to TabTipoMov unless one with `codigo` exists (then
// nothing changes). A bank type ("BA") never affects VAT.
void CriaTipoMov(Ligacao& lig, const QString& observa, const QString& codigo, const QString& descricao,
                 const QString& modulo, const QString& afectaStk, const QString& afectaCli,
                 const QString& afectaFor, const QString& afectaBan, const QString& afectaCaixa,
                 int afectaIva, int confPassa);

// Makes the type with `codigo` again in its own row: every column CriaTipoMov
// writes takes the value a new type would get (its last number "00000000"
// among them); the row and its place in the table stay.
void RefazTipoMov(Ligacao& lig, const QString& observa, const QString& codigo, const QString& descricao,
                  const QString& modulo, const QString& afectaStk, const QString& afectaCli,
                  const QString& afectaFor, const QString& afectaBan, const QString& afectaCaixa,
                  int afectaIva, int confPassa);

// Finds a movement type by its legacy key `observa`, by `codigo`, or by both
// (a blank one is no condition) and hands back its code, effects, module and
// VAT flag. Unless `ultNumero` is exactly "Nothing", it receives the type's
// next document number, eight characters filled with zeros. When no type
// matches, every output keeps what the caller put in it.
void LeTipoMovimento(Ligacao& lig, const QString& observa, QString& codigo, QString& afectaCli,
                     QString& afectaFor, QString& afectaStk, QString& afectaBan, QString& afectaCaixa,
                     QString& modulo, int& afectaIva, QString& ultNumero);

// The last numbers of the types the conversion made (ConfPassa 5) that the
// documents carry, read before a delete step removes documents, so that its
// end gives them back: a type whose last number was a document's that the
// step removed comes down to the highest number its documents still carry,
// or, none left, to the number before the lowest it removed. The documents
// converted again then take the numbers they had, and no type is ever left
// below a number a document carries. Numbers count as the raise counts them:
// at most eight digits.
class NumerosDosTipos {
public:
    static NumerosDosTipos le(Ligacao& lig);
    void devolve(Ligacao& lig) const;

private:
    struct Tipo {
        QString codigo, ultimo, menor;
    };
    QList<Tipo> m_tipos;
};

// The document number that follows a type's last number `ultimo`, eight
// characters filled with zeros.
QString proximoNumero(const QString& ultimo);

} // namespace conv
