#pragma once
#include <QAbstractButton>
#include <QMessageBox>

namespace conv::teste {

// The button the tests' operator presses on a message box of the real window:
// "Sim" where the box has one, else "OK"; none when it has neither.
QAbstractButton* simOuOk(const QMessageBox& caixa);

} // namespace conv::teste
