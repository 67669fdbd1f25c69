#include "passo5.h"
#include "interrupcao.h"
#include "percurso.h"
#include "frame/main.h"

namespace conv {

namespace {

const QString kFim = QStringLiteral("Fim de Reordenação de Guias de Remessa");
// Lines numbered before a commit is due; it comes when the note at hand ends.
constexpr int kLinhasPorConfirmacao = 1000;

// The end of a run the operator interrupted, on the status line and in a box.
void interrompida(Janela& janela)
{
    avisaInterrupcaoNaPagina(janela, QStringLiteral("Reordenação de Guias de Remessa interrompida."),
                             QStringLiteral("As guias já numeradas ficam; a 4ª Execução, repetida, numera as "
                                            "restantes."));
}

void numera(Janela& janela)
{
    Ligacao leitura, escrita;
    for (Ligacao* l : {&leitura, &escrita})
        if (!AbreLigacao(janela, *l, janela.servidor(), janela.baseDados(), janela.login(), janela.password(), 120, 60,
                         false))
            return;
    comecaPasso5(janela, QStringLiteral("Reordenação de Guias de Remessa"));
    janela.ocupado(true);

    escrita.executa(QStringLiteral("UPDATE TabTipoMov SET GuiaTransp=1 WHERE Codigo='GR+'"));

    // A note is numbered whole or not at all: its lines are committed
    // together, and many notes share a commit so the run stays fast. A run
    // stopped between two commits leaves the notes it did not reach
    // unnumbered, and the next press numbers them from 1 as this one would
    // have; an error undoes the notes since the last commit alike. The
    // operator's request to interrupt is honoured where a note ends.
    bool interrompeu = false;
    escrita.iniciaTransacao();
    try {
        // The lines are chosen before any number is written: the numbers
        // written never disturb the selection being walked.
        Percurso c(leitura, QStringLiteral("MovProduto"), QStringLiteral("NumRegisto,Tipo,Numero,Data,Codigo,Identifica"),
                   QStringLiteral("Tipo='GR+' AND (NumOrdemGuias='' OR NumOrdemGuias='00000000')"),
                   QStringLiteral("Tipo,Numero,Data,NumRegisto"));
        // One note: consecutive lines of the same type, number and date.
        QVariantList nota;
        int contador = 0;
        int pendentes = 0; // lines numbered since the last commit
        janela.progressoMaximo(double(c.total() + 1));
        while (c.proxima()) {
            janela.progressoValor(janela.progressoValorAtual() + 1);
            janela.progressoRedesenha();
            const QVariantList chave{c.valor(1), c.valor(2), c.valor(3)};
            if (chave != nota) {
                if (janela.interrupcaoPedida()) {
                    interrompeu = true;
                    break;
                }
                if (pendentes >= kLinhasPorConfirmacao) {
                    escrita.confirma();
                    escrita.iniciaTransacao();
                    pendentes = 0;
                }
                nota = chave;
                contador = 0;
                mostraPasso5(janela, QStringLiteral("Reordenação de Guias de Remessa -> ") + c.valor(1).toString()
                                     + u' ' + c.valor(2).toString());
            }
            janela.cede();
            // A line whose history copy is missing keeps its empty number but
            // uses up its place in the note.
            const QString ordem = PreencheTexto(QString::number(++contador), 8, QStringLiteral("0"));
            const QVariant copia = escrita.valor(
                QStringLiteral("SELECT NumRegisto FROM HistoricoGuias WHERE Tipo=? AND Numero=? AND Data=? AND Codigo=? "
                               "AND Identifica=? ORDER BY NumRegisto"),
                {c.valor(1), c.valor(2), c.valor(3), c.valor(4), c.valor(5)});
            if (!copia.isValid())
                continue;
            escrita.executa(QStringLiteral("UPDATE MovProduto SET NumOrdemGuias=? WHERE NumRegisto=?"),
                            {ordem, c.valor(0)});
            escrita.executa(QStringLiteral("UPDATE HistoricoGuias SET NumOrdemGuias=? WHERE NumRegisto=?"),
                            {ordem, copia});
            ++pendentes;
        }
        escrita.confirma();
    } catch (...) {
        escrita.desfaz();
        throw;
    }

    janela.ocupado(false);
    if (interrompeu) {
        leitura.fecha();
        escrita.fecha();
        interrompida(janela);
        return;
    }
    mostraPasso5(janela, kFim);
    janela.cede();
    janela.mensagem(kFim, Janela::Icone::Informacao);
}

} // namespace

void cmdAcertaGuiasRemessa_Click(Janela& janela)
{
    ComTratamentoPasso5(janela, [&] { interrompida(janela); }, [&] { numera(janela); });
}

} // namespace conv
