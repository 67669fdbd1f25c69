/*
 * Drives step 3 as an operator would: corre() ticks catalogue rows, queues the answers to the
 * message boxes, runs the conversion and hands back the last box's text. Two lookups translate
 * between row keys and captions.
 */
#include "passo3.h"
#include "frame/catalogo.h"

namespace conv::teste {

const QString kFimConversao = QStringLiteral("Fim da Conversão das Tabelas Seleccionadas.");

EmpresaPasso3::EmpresaPasso3(const ConversoresPasso3& conversores, const esquema::Parametros& p)
    : EmpresaComOperador(p)
    , conversores(conversores)
{
    op.usaCatalogo();
}

QString EmpresaPasso3::corre(const QStringList& destinos, int eliminar, const std::deque<Janela::Resposta>& respostas)
{
    // Each row is set either way, so ticks from an earlier run do not linger; keys match with case
    // here, unlike in legendas().
    for (auto& l : op.catalogo)
        l.marcada = destinos.contains(l.destino);
    op.eliminarValor = eliminar;
    op.respostas = {Janela::Resposta::Sim};
    op.respostas.insert(op.respostas.end(), respostas.begin(), respostas.end());
    cmdConverteTabela_Click(op, conversores);
    return op.caixas.isEmpty() ? QString() : op.caixas.last().texto;
}

QStringList legendas(const QStringList& destinos)
{
    QStringList r;
    for (const LinhaCatalogo& l : catalogoConversao()) {
        if (destinos.contains(l.destino, Qt::CaseInsensitive))
            r << l.texto;
    }
    return r;
}

QString destinoDe(const QString& legenda)
{
    for (const LinhaCatalogo& l : catalogoConversao()) {
        if (l.texto == legenda)
            return l.destino;
    }
    return {};
}

} // namespace conv::teste
