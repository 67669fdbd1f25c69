#pragma once
#include "frame/janela.h"
#include "frame/ligacao.h"
#include "frame/quantia.h"
#include <QString>
#include <QVariant>
#include <QVariantList>

// What the settlement commands of "Passo 6" and of the two seniority pages
// share: the two twins, the target connection, and the writes that must not
// overwrite what another connection changed.
namespace conv::atribuicoes {

// One of the twins: the client side works on MovCliente and the settlements
// marked 'C', the supplier side on MovFornece and those marked 'F'.
struct Lado {
    Janela::Painel painel;
    QString tabela;
    QString cliFor;
};
const Lado& clientes();
const Lado& fornecedores();

// Opens `lig` on the target database of the window's connection fields; false
// (the failure already shown) when it cannot.
bool abreDestino(Janela& janela, Ligacao& lig, int commandTimeout, int connectionTimeout);

// A transaction undone when it leaves its scope without confirma().
class Transaccao {
public:
    explicit Transaccao(Ligacao& lig);
    ~Transaccao();
    Transaccao(const Transaccao&) = delete;
    Transaccao& operator=(const Transaccao&) = delete;
    void confirma();

private:
    Ligacao& m_lig;
    bool m_aberta = true;
};

// Runs an UPDATE or DELETE and returns how many rows it changed.
int altera(Ligacao& lig, const QString& sql, const QVariantList& valores);

// Sets the SaldoDoc of row `numRegisto` of `tabela` to `novo` (or, in
// repoeSaldo, to the row's TotalDoc), but only while it still holds `lido`, the
// value this run read (Null included); throws the conflict error naming
// `documento` when another connection changed or removed the row meanwhile.
void gravaSaldo(Ligacao& lig, const QString& tabela, qint64 numRegisto, const QVariant& lido, Quantia novo,
                const QString& documento);
void repoeSaldo(Ligacao& lig, const QString& tabela, qint64 numRegisto, const QVariant& lido,
                const QString& documento);

// The error that stops a run when a row changed under it.
ErroBD conflito(const QString& documento);

// "TIPO nº NUMERO de ANO", how the messages name a document.
QString nomeDocumento(const QString& tipo, const QString& numero, const QString& ano);

// Cell texts: an amount with only the decimals it has, a date as yyyy-mm-dd
// (with its time of day when that is not midnight); Null is the empty text.
QString textoQuantia(const QVariant& v);
QString textoData(const QVariant& v);

} // namespace conv::atribuicoes
