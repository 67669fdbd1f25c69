#include "interrupcao.h"
#include "frame/main.h"

namespace conv {

namespace {

// The embedded engine's own numbers: its errors carry no ODBC state.
bool doMotorEmbutido(const ErroBD& e)
{
    return e.estado().isEmpty();
}

// The embedded engine's lock errors: busy (another connection writes) and
// locked (a table of this one in use).
bool bloqueioEmbutido(const ErroBD& e)
{
    return doMotorEmbutido(e) && (e.numero() == 5 || e.numero() == 6);
}

} // namespace

bool falhaDaLigacao(const ErroBD& e)
{
    // A connection closed before the statement (the database layer's own).
    if (e.numero() == 3704)
        return true;
    if (doMotorEmbutido(e)) {
        switch (e.numero()) {
        case 5:  // busy: another connection holds the database
        case 6:  // locked
        case 8:  // read-only
        case 10: // input or output failed
        case 11: // the file is damaged
        case 13: // the disk is full
        case 14: // the file cannot be opened
        case 26: // not a database
            return true;
        default:
            return false;
        }
    }
    const QString& estado = e.estado();
    // The command time-out (a statement that waited for a lock until then),
    // and the connection's own failures: closed, lost, refused.
    if (estado == QStringLiteral("HYT00") || estado == QStringLiteral("S1T00") || estado.startsWith(QStringLiteral("08")))
        return true;
    // Lock request time-out; a database that can only be read.
    return e.numero() == 1222 || e.numero() == 3906 || e.numero() == -2147217871;
}

bool esperaInterrompida(const Janela& janela, const ErroBD& e)
{
    return janela.interrupcaoPedida() && bloqueioEmbutido(e);
}

void avisaInterrupcao(Janela& janela, const QString& texto)
{
    janela.ocupado(false);
    janela.mensagem(texto, Janela::Icone::Informacao);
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
