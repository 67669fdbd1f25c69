#include "unidade.h"
#include "frame/erros.h"

namespace conv {

namespace {

const QString kPonto = QStringLiteral("documento");

} // namespace

Unidade::Unidade(Ligacao& destino, Ligacao& origem)
    : m_destino(destino)
    , m_origem(origem)
{
    m_destino.pontoSalvaguarda(kPonto);
    try {
        m_origem.pontoSalvaguarda(kPonto);
    } catch (...) {
        m_destino.voltaAoPonto(kPonto);
        m_destino.libertaPonto(kPonto);
        throw;
    }
}

Unidade::~Unidade()
{
    if (!m_aberta)
        return;
    // Leaving by an error: the error that is rising is the one to show, so a
    // failure to undo is not raised over it.
    for (Ligacao* lig : {&m_destino, &m_origem}) {
        try {
            lig->voltaAoPonto(kPonto);
            lig->libertaPonto(kPonto);
        } catch (const ErroBD&) {
        }
    }
}

void Unidade::confirma()
{
    m_aberta = false;
    m_destino.libertaPonto(kPonto);
    m_origem.libertaPonto(kPonto);
}

} // namespace conv
