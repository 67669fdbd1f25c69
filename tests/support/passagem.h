#pragma once
#include "basedados.h"
#include "operador.h"
#include "frame/ligacao.h"
#include <QList>
#include <QSqlRecord>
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

    // Every row of target table `tabela` that `onde` ("WHERE ...") keeps, in
    // NumRegisto order.
    QList<QSqlRecord> registos(const QString& tabela, const QString& onde = {});
    // The NumRegisto of the pending rows of staging table `tabela`, joined by ",".
    QString pendentes(const QString& tabela);
};

// A target database "Destino" alone, open, and the scripted operator on it.
struct DestinoComOperador {
    ServidorTeste servidor;
    Ligacao destino;
    Operador op;

    explicit DestinoComOperador(const esquema::Parametros& p = esquema::Parametros());
};

// A target and staging company with the scripted operator on its target.
struct EmpresaComOperador : EmpresaTeste {
    Operador op;

    explicit EmpresaComOperador(const esquema::Parametros& p = esquema::Parametros());
};

} // namespace conv::teste
