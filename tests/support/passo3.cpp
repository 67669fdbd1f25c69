#include "passo3.h"

namespace conv::teste {

const QString kFimConversao = QStringLiteral("Fim da Conversão das Tabelas Seleccionadas.");

EmpresaPasso3::EmpresaPasso3(const ConversoresPasso3& conversores, const esquema::Parametros& p)
    : EmpresaComOperador(p)
    , conversores(conversores)
{
    op.usaCatalogo();
}

QString EmpresaPasso3::corre(const QStringList& destinos, int eliminar)
{
    for (auto& l : op.catalogo)
        l.marcada = destinos.contains(l.destino);
    op.eliminarValor = eliminar;
    op.respostas = {Janela::Resposta::Sim};
    cmdConverteTabela_Click(op, conversores);
    return op.caixas.isEmpty() ? QString() : op.caixas.last().texto;
}

} // namespace conv::teste
