/*
 * Reads the keys of the chosen rows once, in order, then fetches the rows in blocks of fixed size
 * as the caller advances. proxima calls leBloco whenever the current block is used up, and leBloco
 * fills the buffer that valor reads, so valor may be called only after proxima has returned true.
 */
#include "percurso.h"
#include <QHash>
#include <algorithm>

namespace conv {

Percurso::Percurso(Ligacao& lig, const QString& tabela, const QString& colunas, const QString& condicao,
                   const QString& ordem, int porBloco)
    : m_lig(lig)
    , m_porBloco(std::size_t(std::max(porBloco, 1)))
{
    const Dialecto& d = lig.dialecto();
    const QString origem = d.cita(tabela) + d.semBloqueio();
    {
        Consulta c(lig, QStringLiteral("SELECT NumRegisto FROM %1%2 ORDER BY %3")
                            .arg(origem, condicao.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condicao, ordem));
        c.executa();
        while (c.proxima())
            m_chaves.push_back(c.valor(0).toLongLong());
        c.termina();
    }
    // One statement for every block: the last one's places left over are Null,
    // which no key equals.
    m_sqlBloco = QStringLiteral("SELECT NumRegisto,%1 FROM %2 WHERE NumRegisto IN (%3)")
                     .arg(colunas, origem, Dialecto::marcas(qsizetype(m_porBloco)));
}

bool Percurso::proxima()
{
    for (;;) {
        // The indexes start at 0, so the first call reads the first block, or ends at once when no
        // key was chosen.
        if (m_proxima == m_fim) {
            if (m_fim == m_chaves.size())
                return false;
            leBloco();
        }
        m_linha = m_proxima++ - m_inicio;
        if (m_lida[m_linha])
            return true;
    }
}

void Percurso::leBloco()
{
    m_inicio = m_fim;
    m_fim = std::min(m_inicio + m_porBloco, m_chaves.size());
    QVariantList chaves;
    chaves.reserve(qsizetype(m_porBloco));
    // An IN list returns rows in no promised order, so each key's place is kept to put its row
    // back into the walk's order.
    QHash<qint64, std::size_t> lugar;
    lugar.reserve(qsizetype(m_fim - m_inicio));
    for (std::size_t i = m_inicio; i < m_fim; ++i) {
        chaves << m_chaves[i];
        lugar.insert(m_chaves[i], i - m_inicio);
    }
    while (chaves.size() < qsizetype(m_porBloco))
        chaves << QVariant();

    Consulta& c = m_lig.prepara(m_sqlBloco);
    c.executa(chaves);
    if (m_colunas == 0)
        m_colunas = std::size_t(c.registo().count() - 1);
    m_valores.assign(m_porBloco * m_colunas, QVariant());
    // Cleared for each block, so a key whose row is gone stays false and proxima skips it.
    m_lida.assign(m_porBloco, false);
    while (c.proxima()) {
        const auto it = lugar.constFind(c.valor(0).toLongLong());
        if (it == lugar.constEnd())
            continue;
        for (std::size_t i = 0; i < m_colunas; ++i)
            m_valores[*it * m_colunas + i] = c.valor(int(i + 1));
        m_lida[*it] = true;
    }
    c.termina();
}

} // namespace conv
