/*
 * Scans a box's buttons once, letting "Sim" replace an "OK" already held; text must match exactly,
 * without mnemonics.
 */
#include "caixas.h"

namespace conv::teste {

QAbstractButton* simOuOk(const QMessageBox& caixa)
{
    QAbstractButton* escolha = nullptr;
    for (QAbstractButton* b : caixa.buttons()) {
        if (b->text() == QStringLiteral("Sim") || (!escolha && b->text() == QStringLiteral("OK")))
            escolha = b;
    }
    return escolha;
}

} // namespace conv::teste
