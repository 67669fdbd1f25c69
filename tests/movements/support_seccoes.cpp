#include "support_seccoes.h"
#include "movements/conversor.h"

namespace conv::teste {

namespace {

ConversoresPasso3 conversoresMovimentos()
{
    ConversoresPasso3 c = conversoresPorConstruir();
    c.movimentos = ConverteTabelaMovimentos;
    return c;
}

} // namespace

EmpresaSeccoes::EmpresaSeccoes(const esquema::Parametros& p)
    : EmpresaPasso3(conversoresMovimentos(), p)
{
    // The substitute product the window proposes exists, so no row stops for it.
    poeProduto(destino, op.produtoNaoEncontradoTexto);
}

} // namespace conv::teste
