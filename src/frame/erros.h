#pragma once
#include <QString>
#include <stdexcept>

namespace conv {

// A database (or data-access) failure: the number and description the operator
// sees in the error message of the command that was running.
class ErroBD : public std::runtime_error {
public:
    ErroBD(int numero, const QString& descricao)
        : std::runtime_error(descricao.toStdString()), m_numero(numero), m_descricao(descricao) {}
    int numero() const { return m_numero; }
    const QString& descricao() const { return m_descricao; }

private:
    int m_numero;
    QString m_descricao;
};

} // namespace conv
