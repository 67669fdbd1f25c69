#pragma once
#include "basedados.h"
#include "frame/ligacao.h"
#include <QList>
#include <QString>
#include <QVariantList>

namespace conv::teste {

// Creates the staging database "VQ_" + `baseDestino` on `servidor` (a
// "sqlite:" folder) when it does not exist, and opens `lig` on it.
void abrePassagem(Ligacao& lig, const QString& servidor, const QString& baseDestino);

// A staging table as step 2 makes it: NumRegisto, CONVERTIDO ("N") and the
// given columns, "Nome kind" separated by ";" with kind C<n> (text), N (money)
// or D (date text); then the rows, each a list of values in column order (a
// QVariant() value is copied as step 2 copies a Null: 0 or the empty text).
void criaTabelaPassagem(Ligacao& lig, const QString& tabela, const QString& colunas,
                        const QList<QVariantList>& linhas = {});

// A target database "Destino" with its staging database, both open.
struct EmpresaTeste {
    ServidorTeste servidor;
    Ligacao passagem;
    Ligacao destino;

    explicit EmpresaTeste(const esquema::Parametros& p = esquema::Parametros());
};

} // namespace conv::teste
