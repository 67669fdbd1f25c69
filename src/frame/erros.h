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

// One Portuguese line that tells the operator what to check, for the failures
// whose cause is known (legacy files missing from the DBF directory, a database
// the server does not have, a database another program holds, a folder that
// cannot be written); empty for the others.
QString dicaErro(int numero, const QString& descricao);

// The error's number and description, each on a line of its own, and its hint
// on a third when there is one.
QString textoErro(const ErroBD& e);

} // namespace conv
