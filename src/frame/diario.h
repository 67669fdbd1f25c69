#pragma once
#include "ligacao.h"
#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <vector>

namespace conv {

// The statements that wrote on a connection inside its open transaction, in
// the order they ran, with their values: what a batch changed in the staging
// database, kept so that the target can hold it in the same transaction as the
// rows it records. A savepoint undone takes its statements with it.
class Diario {
public:
    void regista(const QString& sql, const QVariantList& valores);
    void ponto(const QString& nome);
    void voltaAoPonto(const QString& nome);
    void libertaPonto(const QString& nome);
    void limpa();
    bool vazio() const { return m_entradas.empty(); }

    QByteArray serializa() const;
    // Runs again, in order, the statements of `dados` (as serializa() gave
    // them) on `lig`; throws ErroBD when one fails or `dados` is damaged.
    static void reproduz(Ligacao& lig, const QByteArray& dados);

private:
    struct Entrada {
        int texto;
        QVariantList valores;
    };
    QStringList m_textos;
    QHash<QString, int> m_indices;
    std::vector<Entrada> m_entradas;
    std::vector<std::pair<QString, std::size_t>> m_pontos;
};

// Makes sure that each staging table several rows take from (a shared table
// of the catalogue) records which row took each of its rows: a copy made
// before it did gets the column, and its converted rows the row presumed to
// have taken them (donosPresumidos), both in one transaction. Runs outside
// any transaction; does nothing the second time.
void preparaDonos(Ligacao& origem);
// Indexes the document files on the keys their lines are found by
// (chavesDosDocumentos), those the staging copy holds; on the embedded engine
// only those not indexed yet.
void indexaDocumentos(Ligacao& origem);

// The plan of a step-3 press, kept by the target (ConversaoPendente) from the
// moment the press has worked it out until every row of it has ended: every
// catalogue row the press runs, with how far it got. A press stopped at any
// instant (a kill, a refused login, the operator, an engine rollback), pressed
// again, reads it and runs what is left, each row as the plan says: the plan
// is the press. A row's state only moves forward; no later press rewrites it.
class PlanoPressao {
public:
    enum Estado {
        ComEliminacao = 0, // to run, its delete step still to run
        SemEliminacao = 1, // to run, without a delete step (it ran, or there is none)
        Terminada = 2,     // ran to its end: not run again while the plan lasts
    };
    struct Linha {
        int estado = ComEliminacao;
        // The row joined the plan on the staging copy the staging database
        // holds now (step 2 was not run again since).
        bool destaCopia = false;
        // The row joined the plan with the press whose signature (assinatura)
        // is the one asked about.
        bool destaPressao = false;
    };
    // What tells one press from another: its ticked rows (keys) and its box.
    static QString assinatura(const QStringList& marcadas, bool caixa);
    // Every row of the stored plan (keys, upper-case); empty when there is
    // none. A plan every row of which ended, stored by another press than
    // the one signed `pressao`, has ended: it is removed, and reads as none.
    static QHash<QString, Linha> le(Ligacao& destino, Ligacao& origem, const QString& pressao = {});
    // Adds to the plan the rows it does not hold yet, with their state, on
    // the staging copy `origem` holds, for the press signed `pressao`; a row
    // it holds keeps its state. Committed at once, before any row writes.
    static void acrescenta(Ligacao& destino, Ligacao& origem, const QHash<QString, int>& linhas,
                           const QString& pressao);
    // Moves `linha` forward to `estado` (never back), on `destino`'s open
    // transaction when there is one.
    static void avanca(Ligacao& destino, const QString& linha, int estado);
    // The press ran every row of the plan to its end: the plan goes. Until
    // then (a process ended after the last row's commit, before this), the
    // same press again finds every row ended, runs none, and removes it.
    static void removeSeTerminado(Ligacao& destino);
};

// The one owner of step 3's commits, on the target (destino) and the staging
// (origem) database together. Documents are committed a batch at a time, and
// a batch's staging marks can never part from the target rows they record:
//  - every statement that writes on the staging connection inside the batch
//    is also written, in the target's own transaction, into ConversaoDiario;
//  - the target commits first (durably), then the staging database, which
//    records the batch number it holds in ConversaoEstado;
//  - when a batch opens, a target batch that the staging database never
//    received (a run stopped between the two commits) is replayed there
//    first, so the marks are brought into line with the target before
//    anything is converted;
//  - the target keeps, in ConversaoOrigem, which staging copies each
//    catalogue row converted documents from (step 2 run again makes another
//    copy, with every row pending), so that a row is never converted a
//    second time from a new copy without its delete step.
// An error leaving the batch commits what was written before it, unless the
// engine ended the transaction of either database under it (a deadlock, a
// lost session, a trigger that rolled back, a full disk): then the batch is
// rolled back on both, and the error goes on.
class LoteConversao {
public:
    // Units in a batch: 5000, unless CONVERSOR_DOCUMENTOS_POR_LOTE gives
    // another number (the tests that stop runs between batches use smaller
    // ones). A large conversion writes its index pages at random, so a batch
    // that keeps them in memory until its commit writes each far less often.
    static int documentosPorLote();
    // `linha` is the catalogue row's key, whose staging copy the target
    // records with its first batch.
    LoteConversao(Ligacao& destino, Ligacao& origem, const QString& linha = {}, int tamanho = documentosPorLote());
    ~LoteConversao();
    LoteConversao(const LoteConversao&) = delete;
    LoteConversao& operator=(const LoteConversao&) = delete;

    // One unit written; commits when the batch is full.
    void linha();
    // Commits what is pending now.
    void confirma();
    // The run ended well: commits what is pending and ends both transactions;
    // throws ErroBD when that fails. Leaving without it (an error rising)
    // commits what was written before the error, as far as the target kept it.
    void termina();
    // The same, for a row that ran to its end: the record that says so (and
    // the row's removal from the plan of the press) commits in the target's
    // transaction with the last batch, so that a stop at any instant leaves
    // either both or neither.
    void terminaLinha();

    // The catalogue rows (their keys, upper-case) that converted documents
    // from a staging copy other than the one `origem` holds now: step 2 was
    // run again since, and converting them again without their delete step
    // would write those documents twice. A run that was only stopped keeps
    // its copy, and none of its rows is among them.
    static QSet<QString> linhasDeOutraCopia(Ligacao& destino, Ligacao& origem);
    // The catalogue rows (their keys, upper-case) that converted documents
    // from the staging copy `origem` holds now: a new copy (step 2 again)
    // makes every one of those documents pending again. Empty for a copy
    // nothing was converted from, and when either table is not there yet.
    // Reads only: nothing is created on either database.
    static QSet<QString> linhasDaCopiaActual(Ligacao& destino, Ligacao& origem);

    // Brings the staging marks into line with the target before anything
    // reads them (a run stopped between the two commits of a batch left the
    // target ahead), as a batch does when it opens; outside any transaction.
    static void acertaPassagem(Ligacao& destino, Ligacao& origem);

    // The catalogue rows (keys, upper-case) whose conversion ran to its end
    // on the staging copy `origem` holds now, since their delete step last
    // ran: what they left pending they could not convert (a data problem),
    // and the rows after them may take it.
    static QSet<QString> linhasTerminadas(Ligacao& destino, Ligacao& origem);

    // The row's delete step has just run, in this batch: the target forgets
    // which staging copies the row converted from, and so it does for every
    // other row that holds nothing in the target any more (documentosDaLinha),
    // since that delete step removed their documents too. A row whose
    // documents are only partly gone keeps its record. Goes with the batch,
    // committed or undone with the deletes.
    void depoisDeEliminar();

private:
    void confirmaLote(bool continua);
    void abandona();
    void registaOrigem();
    void registaFim();

    Ligacao& m_destino;
    Ligacao& m_origem;
    int m_tamanho;
    int m_linhas = 0;
    bool m_aberto = false;
    QString m_identidade; // the staging database's, in ConversaoEstado
    QString m_linha;
    bool m_origemRegistada = false;
    bool m_linhaTerminada = false; // the record of the row's end goes with the last batch
    qint64 m_proximo = 1; // the number of the next batch
    qint64 m_confirmado = 0; // the last batch both databases hold
    qint64 m_esquecido = 0;  // the target's records up to this batch are gone
    Diario m_diario;
};

} // namespace conv
