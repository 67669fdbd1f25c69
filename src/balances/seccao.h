#pragma once
#include "frame/diario.h"
#include "frame/janela.h"
#include "frame/ligacao.h"
#include "frame/quantia.h"
#include "posting/lancador.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

// The sections of the opening-balance converter and what they share.
namespace conv {

struct Saldos;

// One catalogue row's section: its legacy files, the company parameters that
// name its two movement types, the target table its documents go to, and what
// the operator sees of it.
struct SeccaoSaldos {
    const char* chave;       // the row's key, upper-cased
    const char* mestre;      // legacy master file
    const char* anual;       // legacy yearly balances, one row per code and year
    const char* tipoDebito;  // ParamGeral column of the type of a positive balance
    const char* tipoCredito; // ... and of a negative one
    const char* movimentos;  // target table of the opening documents
    const char* eliminando;  // "Clientes" in "Eliminando Registos na Tabela Mov. de Clientes...";
                             // nullptr: the section has no delete step
    const char* estado;      // the status line before a code
    bool porArmazem;         // balances per warehouse (Depa) of each code
    void (*converte)(Saldos&);
};

// The net of a legacy entity's latest yearly row (of one warehouse, for stock).
struct SaldoAnual {
    QVariant depa;  // the row's warehouse, for stock
    Quantia saldo;  // DEBI0 to DEBI12 less CRED0 to CRED12
    qint64 numRegisto = 0;    // the yearly row in staging
    bool convertido = false;  // marked as posted by an earlier run
};

// A legacy entity of the master file and its latest balances.
struct Entidade {
    QVariant codi;             // the legacy code as stored
    QVariant cmed;             // the legacy average cost, for stock
    QList<SaldoAnual> saldos;  // empty: no yearly row
};

// A movement type as the target holds it, with its next number.
struct TipoSaldo {
    QString codigo;
    QString afectaCli = QStringLiteral("NA");
    QString afectaFor = QStringLiteral("NA");
    QString afectaStk = QStringLiteral("NA");
    QString afectaBan = QStringLiteral("NA");
    QString afectaCaixa = QStringLiteral("NA");
    QString modulo;
    int afectaIva = 0;
    QString numero; // 8 characters
};

// What a section works with: the window, the staging connection (origem) in
// its batch, a second staging connection that streams the walk (leitura),
// the target (destino) in its batch, the posting layer, and what the section's
// start read.
struct Saldos {
    Saldos(Janela& j, Ligacao& o, Ligacao& l, Ligacao& d, Lancador& lanc, LoteConversao& lt, const SeccaoSaldos& s,
           int e)
        : janela(j), origem(o), leitura(l), destino(d), lancador(lanc), lote(lt), seccao(s), eliminar(e)
    {
    }

    Janela& janela;
    Ligacao& origem;
    Ligacao& leitura;
    Ligacao& destino;
    Lancador& lancador;
    LoteConversao& lote;
    const SeccaoSaldos& seccao;
    int eliminar;

    QString ano;        // the calculation year
    QString data;       // its first day, yyyy-mm-dd
    QString tipoDebito; // the two types as ParamGeral names them
    QString tipoCredito;

    // The year, the types, the delete step and the progress bar. False when
    // the company has no calculation year ("Sem ano de Calculo definido!"):
    // nothing is deleted and the section stops there.
    bool inicia();

    // Every legacy entity of the master file, in code order, with the net of
    // its latest yearly row (per warehouse for stock); the bar moves and the
    // window yields for each master row. A code repeated in the master file is
    // walked once. The rows are streamed, never held.
    void percorre(const std::function<void(const Entidade&)>& fn);

    // The type of a balance's sign: the debit type for a positive balance, the
    // credit type for a negative one, whose balance is then made positive.
    QString tipoDoSaldo(Quantia& saldo) const;

    // Whether an earlier run posted the balance of yearly row `a`: the row is
    // marked as posted and the target still holds an opening document of the
    // section's types on the opening date under the key that `condicao`
    // (columns of the section's table, one ? each) and `chave` pick. The mark
    // tells apart legacy entities that share one target key.
    bool jaLancado(const SaldoAnual& a, const QString& condicao, const QVariantList& chave);

    // Marks yearly row `a` as posted, inside the entity's unit.
    void marca(const SaldoAnual& a);

    // The type `tipo` with its effects and next number. A type the target
    // lacks is reported, naming it and the legacy code, and gives false.
    bool leTipo(const QString& tipo, const QVariant& codi, TipoSaldo& t);

    // The status line of a legacy code.
    void mostraEstado(const QVariant& codi);

    // An entity's opening documents, written whole or not at all, and counted
    // in both batches.
    void unidade(const std::function<void()>& escreve);

private:
    void elimina();
    QString condicaoTipos() const;
    QVariantList tiposValidos() const;
};

// The sections.
void SaldosClientes(Saldos& s);
void SaldosFornecedores(Saldos& s);
void SaldosOutrosCredores(Saldos& s);
void SaldosCaixas(Saldos& s);
void SaldosBancos(Saldos& s);
void SaldosProdutos(Saldos& s);

} // namespace conv
