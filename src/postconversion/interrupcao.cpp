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
    janela.statusFinal(titulo);
    avisaInterrupcao(janela, titulo + QStringLiteral("\r\n") + detalhe);
}

void ComTratamentoInterrupcao(Janela& janela, const std::function<void()>& interrompida,
                              const std::function<void()>& comando, Janela::Icone icone)
{
    ComTratamentoErros(
        janela,
        [&] {
            try {
                comando();
            } catch (const ErroBD& e) {
                if (!esperaInterrompida(janela, e))
                    throw;
                interrompida();
            }
        },
        icone);
}

} // namespace conv
