/*
 * Ends long runs in one of three ways: normally, interrupted by the operator, or stopped by an
 * error. A command runs inside nested traps: the inner one for "Passo 5" writes the stop on the
 * label and rethrows, the page one turns a cut-short lock wait into an interruption, and what
 * remains goes to the general error trap. The "Passo 5" traps share one remembered caption, which
 * is cleared as each run begins.
 */
#include "interrupcao.h"
#include "frame/main.h"

namespace conv {

void avisaInterrupcao(Janela& janela, const QString& texto)
{
    janela.ocupado(false);
    janela.mensagem(texto, Janela::Icone::Informacao);
}

void avisaInterrupcaoNaPagina(Janela& janela, const QString& titulo, const QString& detalhe)
{
    mostraPasso5(janela, titulo);
    avisaInterrupcao(janela, titulo + QStringLiteral("\r\n") + detalhe);
}

void avisaInterrupcaoNaPagina(Janela& janela, Janela::Pagina pagina, const QString& titulo,
                              const QString& detalhe)
{
    janela.estadoPagina(pagina, titulo);
    avisaInterrupcao(janela, titulo + QStringLiteral("\r\n") + detalhe);
}

void ComTratamentoNaPagina(Janela& janela, Janela::Pagina pagina, const QString& legenda,
                           const std::function<void()>& interrompida, const std::function<void()>& comando,
                           Janela::Icone icone)
{
    bool terminou = false;
    ComTratamentoErrosNaPagina(
        janela, pagina,
        [&] {
            if (!legenda.isEmpty()) {
                janela.estadoPagina(pagina, legenda);
                janela.cede();
            }
            try {
                comando();
            } catch (const ErroBD& e) {
                if (!esperaInterrompida(janela, e))
                    throw;
                interrompida();
            }
            // Reached after an interruption too, but not when an error leaves the lambda, so the
            // label is then not cleared below.
            terminou = true;
        },
        icone);
    // Comparing the text keeps whatever the command or `interrompida` wrote there; only the
    // untouched opening caption is erased.
    if (terminou && !legenda.isEmpty() && janela.estadoPaginaTexto(pagina) == legenda)
        janela.estadoPagina(pagina, QString());
}

namespace {

// What "Passo 5"'s label last said: the window gives no caption back, and
// one command runs at a time.
QString& legendaPasso5()
{
    static QString legenda;
    return legenda;
}

} // namespace

void mostraPasso5(Janela& janela, const QString& texto)
{
    legendaPasso5() = texto;
    janela.statusFinal(texto);
}

void paragemPasso5PorErro(Janela& janela)
{
    // What the run was doing: the caption's first line.
    const QString linha = paragemPorErro(legendaPasso5());
    if (!linha.isEmpty())
        mostraPasso5(janela, linha);
}

void ComTratamentoPasso5(Janela& janela, const std::function<void()>& interrompida,
                         const std::function<void()>& comando, Janela::Icone icone)
{
    // What an earlier run left on the label is not where this one stopped.
    legendaPasso5().clear();
    // The empty caption keeps the page trap from writing or clearing this label, which
    // `mostraPasso5` fills.
    ComTratamentoNaPagina(
        janela, Janela::Pagina::Passo5, QString(), interrompida,
        [&] {
            try {
                comando();
            } catch (const ErroBD& e) {
                // An interrupted wait is rethrown with the label untouched, since the page trap
                // asks the same question again and calls `interrompida`.
                if (!esperaInterrompida(janela, e))
                    paragemPasso5PorErro(janela);
                throw;
            } catch (const std::exception&) {
                paragemPasso5PorErro(janela);
                throw;
            }
        },
        icone);
}

} // namespace conv
