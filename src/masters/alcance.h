#pragma once
#include "frame/catalogo.h"
#include "frame/ligacao.h"
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace conv {

// What the rows of a step-3 press reach on this target and this staging copy,
// worked out before any row writes, from what each row declares beside the
// catalogue (documentosDasLinhas). A row converted with the delete box reaches:
//  - every row holding target rows that its delete step removes (the client
//    row's removes the delivery notes' client documents, say);
//  - every row that took staging rows its delete step sets pending again
//    (the client row's sets pending the lines of clients that the direct
//    row posted): that row would post them a second time;
//  - every row whose settlements name, by the number their conversion gave
//    them, documents its delete step removes: converted again, they get
//    other numbers;
//  - for a row without a delete step that holds documents of an earlier
//    staging copy, the rows whose delete steps remove them.
// Any row converted now reaches the rows holding documents of an earlier
// staging copy that it may take staging rows of. Each question is a query or
// two on the tables it names, their answers kept for the press: a table is
// read once whatever the number of rows asked about.
class Alcance {
public:
    Alcance(Ligacao& destino, Ligacao& origem);

    // The rows (keys, upper-case) the target records as converted from
    // another staging copy, and from this one.
    const QSet<QString>& deOutraCopia() const { return m_outras; }
    const QSet<QString>& destaCopia() const { return m_destaCopia; }

    // `linhas` (keys) converted with the delete box, with every row they
    // reach, and the rows those reach, to the end: the rows that must be
    // converted with them, in catalogue order, so that no document is
    // written twice or lost. A row without a delete step among them is
    // converted as it is (it has none to run).
    QSet<QString> fecho(const QSet<QString>& linhas);

    // Whether rows `a` and `b` may take a common staging row of this copy.
    bool tomamEmComum(const QString& a, const QString& b);

    // Whether row `k` would read a pending staging row that row `e`, which
    // comes before it in the catalogue, may take: `e` converts it first, as
    // the catalogue's order has it, or `k` would post it as its own (or make
    // its type another module's).
    bool convertePrimeiro(const QString& e, const QString& k);

private:
    // The combinations of a list of conditions that the rows of one table
    // meet, each a bit; by owner for a shared staging table.
    struct Mascaras {
        QStringList condicoes;
        QHash<QString, QSet<qint64>> porDono; // "" when the table records no owner
        bool existe = false;
        int bit(const QString& condicao) const { return int(condicoes.indexOf(condicao)); }
        bool ambas(const QString& a, const QString& b, const QString& dono = {}) const;
    };
    // The combinations the conditions of the rows' lists `listas` on `tabela`
    // make, read once (the rows `filtro` picks, by owner when `comDono`),
    // kept in `lidas`.
    using Lista = QList<RegistosTabela> DocumentosDaLinha::*;
    Mascaras& mascaras(QHash<QString, Mascaras>& lidas, Ligacao& lig, const QString& tabela,
                       std::initializer_list<Lista> listas, const QString& filtro, bool comDono);
    Mascaras& mascarasDestino(const QString& tabela);
    Mascaras& mascarasPassagem(const QString& tabela);
    Mascaras& mascarasTomadas(const QString& tabela);
    Mascaras& mascarasPendentes(const QString& tabela);
    Mascaras le(Ligacao& lig, const QString& tabela, const QList<RegistosTabela>& condicoes, const QString& filtro,
                bool comDono);

    // The rows that row `k`'s delete step reaches.
    QSet<QString> alcancadasPor(const DocumentosDaLinha& k);
    bool removeDe(const DocumentosDaLinha& k, const DocumentosDaLinha& q);
    bool retomaDe(const DocumentosDaLinha& k, const DocumentosDaLinha& q);
    bool renumeraDe(const DocumentosDaLinha& k, const DocumentosDaLinha& q);

    Ligacao& m_destino;
    Ligacao& m_origem;
    QSet<QString> m_outras;
    QSet<QString> m_destaCopia;
    QHash<QString, Mascaras> m_destinoMascaras;  // by table, upper-case: guarda and elimina conditions
    QHash<QString, Mascaras> m_passagemMascaras; // converted rows: retoma and toma conditions
    QHash<QString, Mascaras> m_tomadas;          // every row: toma conditions
    QHash<QString, Mascaras> m_pendentes;        // pending rows: toma and le conditions
    QHash<QString, QSet<QString>> m_alcancadas;  // by row
    QHash<QString, bool> m_renumera;             // by pair
};

} // namespace conv
