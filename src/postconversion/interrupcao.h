#pragma once
#include "frame/erros.h"
#include "frame/janela.h"
#include <QString>
#include <functional>

// How the long procedures of steps 4 to 6 end early: at the operator's
// request (closing the window during a run and answering "Sim"), which each
// honours between units it commits whole, and at a failure that every
// statement after it would meet as well.
namespace conv {

// The end of a run the operator interrupted: the normal pointer, and `texto`
// (what stopped, what stays, what a new press does) in an information box.
void avisaInterrupcao(Janela& janela, const QString& texto);

// The end of a "Passo 5" procedure the operator interrupted: `titulo` on the
// page's label, then with `detalhe` (what stays, what a new press does) in an
// information box.
void avisaInterrupcaoNaPagina(Janela& janela, const QString& titulo, const QString& detalhe);

// The end of a run the operator interrupted, on a page with a label of its
// own: `titulo` on that label, then with `detalhe` in an information box.
void avisaInterrupcaoNaPagina(Janela& janela, Janela::Pagina pagina, const QString& titulo,
                              const QString& detalhe);

// The error trap of a procedure of steps 4 to 6, on the page that has it
// (ComTratamentoErrosNaPagina, with its icon): an error that only ends a
// wait for a lock the operator cut short ends the run with `interrompida`
// (which tells it, as the run tells an interruption it meets between units)
// instead of an error box. The page's label shows `legenda`, what the run
// does, while it runs (none when empty); an error leaves there "Parou com um
// erro em: " and what the label last said, the status line of "Passo 3" left
// as it was; a run that ends with the label still saying `legenda` leaves it
// empty (what it did shows in its page's lists and boxes).
void ComTratamentoNaPagina(Janela& janela, Janela::Pagina pagina, const QString& legenda,
                           const std::function<void()>& interrompida, const std::function<void()>& comando,
                           Janela::Icone icone = Janela::Icone::Critico);

// "Passo 5" shows what a procedure is doing on its page's own label
// (lblStatusFinal), which the error trap of the other steps never reaches.
// `texto` goes there, and is remembered so that a run an error ends can say
// there where it stopped.
void mostraPasso5(Janela& janela, const QString& texto);
// A "Passo 5" run an error ended: its page's label says so, "Parou com um
// erro em: " and what it last said the run was doing, or "Parou com um
// erro." when it said nothing.
void paragemPasso5PorErro(Janela& janela);
// ComTratamentoNaPagina for a "Passo 5" procedure: an error box comes with
// the page's label saying that the run stopped (paragemPasso5PorErro).
void ComTratamentoPasso5(Janela& janela, const std::function<void()>& interrompida,
                         const std::function<void()>& comando, Janela::Icone icone = Janela::Icone::Critico);

} // namespace conv
