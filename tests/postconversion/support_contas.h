#pragma once
#include "basedados.h"
#include "operador.h"
#include "frame/ligacao.h"
#include "frame/quantia.h"
#include <QString>
#include <QVariant>

namespace conv::teste {

// A target database with client and supplier current-account documents and
// their settlements, and the scripted operator pointed at it.
struct ContasCorrentes {
    ServidorTeste servidor;
    Ligacao lig;
    Operador op;

    ContasCorrentes();

    void tipo(const QString& codigo, const QString& descricao);
    // A document of MovCliente or MovFornece; its year is the date's. A Null
    // `afecta`, `total` or `saldo` is stored as Null.
    qint64 documento(const QString& tabela, const QString& codigo, const QString& tipo, const QString& numero,
                     const QString& data, const QVariant& afecta, const QVariant& total, const QVariant& saldo,
                     const QString& descricao = {}, const QString& numeroFor = {});
    // A settlement between the documents "TIPO NUMERO yyyy-mm-dd" of slots 0
    // and 1; each slot's year is its date's unless `ano0` / `ano1` is given.
    qint64 atribuicao(const QString& cliFor, const QString& terceiro, const QString& doc0, const QString& doc1,
                      const QVariant& valor, const QString& ano0 = {}, const QString& ano1 = {});
    // A document's balance as text ("30", "9.8766"); "Null" when it has none.
    QString saldo(const QString& tabela, qint64 numRegisto);
    int atribuicoes();
    // Runs a statement on a connection of its own, as another workstation would.
    void outraLigacao(const QString& sql, const QVariantList& valores = {});
};

} // namespace conv::teste
