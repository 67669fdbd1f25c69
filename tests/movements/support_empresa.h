#pragma once
#include "movimentos.h"
#include "operador.h"
#include "frame/ligacao.h"
#include <QString>
#include <QStringList>

// A small company for the movement sections' tests: its target with a few
// products, its staging and the scripted operator at the window.
namespace conv::teste {

struct EmpresaMovimentos : EmpresaTeste {
    Operador op;

    // Products 1 (supplier 0000000005, prices 5, 6 and 5.5), 2 (no supplier)
    // and the window's substitute "S/Codigo"; sales VAT at 23% as well.
    EmpresaMovimentos();

    // Product movement lines of VqPr03; a value not given is taken from
    // `omissao`, then copied as step 2 copies a blank.
    void linhas(const QList<QVariantMap>& ls, const QVariantMap& omissao = {});

    // Ticks the catalogue row of `destino` alone and runs step 3 with the
    // movement converter; the text of the last box shown.
    QString corre(const QString& destino, int eliminar = 0);

    // The rows of `sql`, each as its values joined by blanks (amounts in
    // their shortest form, dates as yyyy-mm-dd).
    static QStringList linhasDe(Ligacao& lig, const QString& sql);
    // The NumRegisto of the pending rows of staging table `tabela`, joined by commas.
    QString pendentes(const QString& tabela = QStringLiteral("VqPr03"));
};

} // namespace conv::teste
