#pragma once
#include <QString>
#include <stdexcept>

namespace conv {

// A database (or data-access) failure: the number and description the operator
// sees in the error message of the command that was running, and the ODBC
// state (SQLSTATE) where the driver gave one.
class ErroBD : public std::runtime_error {
public:
    ErroBD(int numero, const QString& descricao, const QString& estado = QString())
        : std::runtime_error(descricao.toStdString()), m_numero(numero), m_descricao(descricao), m_estado(estado) {}
    int numero() const { return m_numero; }
    const QString& descricao() const { return m_descricao; }
    const QString& estado() const { return m_estado; }

private:
    int m_numero;
    QString m_descricao;
    QString m_estado;
};

// One Portuguese line that tells the operator what to check, for the failures
// whose cause the error itself tells (by its number, state or text): a server
// that does not answer, a login it refuses, a database it does not have (the
// staging one: step 2 not run yet), a staging table whose legacy file step 2
// did not copy, a database another program holds, one that can only be read,
// a login without permission, a folder that cannot be written; empty for the
// others.
QString dicaErro(const ErroBD& e);

// The error's number and description, each on a line of its own, and its hint
// on a third when there is one.
QString textoErro(const ErroBD& e);

} // namespace conv
