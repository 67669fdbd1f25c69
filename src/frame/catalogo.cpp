#include "catalogo.h"

namespace conv {

const QList<LinhaCatalogo>& catalogoConversao()
{
    // The texts are shown as the operator has always seen them, trailing blanks
    // and the unbalanced parenthesis included: they are also what the
    // dispatcher reads to choose the converter.
    static const QList<LinhaCatalogo> linhas = {
        {QStringLiteral("Tabela de Formas de Pagamento"), QStringLiteral("PagaComo"), QStringLiteral("VqTb05")},
        {QStringLiteral("Tabela de Descontos (Tabelados)"), QStringLiteral("TabDescontosTabelados"), QStringLiteral("VqTb06")},
        {QStringLiteral("Tabela de Vendedores"), QStringLiteral("TabVendedor"), QStringLiteral("VqVd01")},
        {QStringLiteral("Tabela de Armazéns"), QStringLiteral("Armazens"), QStringLiteral("VqTb13")},
        {QStringLiteral("Tabela de Bancos/Contas"), QStringLiteral("Bancos"), QStringLiteral("VqBc01")},
        {QStringLiteral("Tabela de Caixa"), QStringLiteral("Caixas"), QStringLiteral("VqCx01")},
        {QStringLiteral("Tabela de Famílias de Clientes"), QStringLiteral("TabFamCli"), QStringLiteral("VqTb02")},
        {QStringLiteral("Fichas de Clientes"), QStringLiteral("Clientes"), QStringLiteral("VqCl01")},
        {QStringLiteral("Fichas de Fornecedores"), QStringLiteral("Fornece"), QStringLiteral("VqFr01")},
        {QStringLiteral("Fichas de Fornecedores (Outros Credores) "), QStringLiteral("ForneceOC"), QStringLiteral("VqOc01")},
        {QStringLiteral("Tabela de Grupos de Produtos"), QStringLiteral("TabGrupoPro"), QStringLiteral("VqTb10")},
        {QStringLiteral("Tabela de Famílias de Produtos"), QStringLiteral("TabFamPro"), QStringLiteral("VqTb11")},
        {QStringLiteral("Fichas de Produtos"), QStringLiteral("Produtos"), QStringLiteral("VqPr01")},
        {QStringLiteral("Tabela de Unidades (de acordo com as Fichas de Produtos"), QStringLiteral("TabUnidades"), QStringLiteral("Produtos")},
        {QStringLiteral("Tabela de Tipos de Movimento"), QStringLiteral("TabTipoMov"), QStringLiteral("Vários")},
        {QStringLiteral("Movimentos de Clientes/Produtos"), QStringLiteral("MovCliente"), QString()},
        {QStringLiteral("Movimentos de Fornecedores/Produtos"), QStringLiteral("MovFornece"), QString()},
        {QStringLiteral("Movimentos de Outros Credores "), QStringLiteral("MovFornece_OC"), QString()},
        {QStringLiteral("Movimentos de Bancos e Pré-Datados"), QStringLiteral("MovBanco"), QString()},
        {QStringLiteral("Movimentos de Caixa"), QStringLiteral("MovCaixa"), QString()},
        {QStringLiteral("Movimentos de Produtos - Directos"), QStringLiteral("MovProduto"), QString()},
        {QStringLiteral("Movimentos - Atribuições de Clientes"), QStringLiteral("MovCliente_Atribui"), QString()},
        {QStringLiteral("Movimentos - Atribuições de Fornecedores"), QStringLiteral("MovFornece_Atribui"), QString()},
        {QStringLiteral("Movimentos - Atribuições de Outros Crédores"), QStringLiteral("MovForneceOC_Atribui"), QString()},
        {QStringLiteral("Movimentos - Obras/Produtos"), QStringLiteral("MovProduto_Obras"), QString()},
        {QStringLiteral("Movimentos - Guias de Remessa"), QStringLiteral("MovProduto_Guias"), QString()},
        {QStringLiteral("Movimentos - Encomendas a Fornecedores"), QStringLiteral("EncomendasFor"), QString()},
        {QStringLiteral("Movimentos de Produtos não Convertidos (Inconsist.)"), QStringLiteral("MovProduto_Inconsistencia"), QString()},
        {QStringLiteral("Movimentos de PONTOS"), QStringLiteral("PONTOS"), QString()},
        {QStringLiteral("Movimentos de PONTOS (Créditos)"), QStringLiteral("PONTOSCREDITOS"), QString()},
        {QStringLiteral("Saldos Iniciais de Clientes"), QStringLiteral("VqCl02"), QString()},
        {QStringLiteral("Saldos Iniciais de Fornecedores"), QStringLiteral("VqFr02"), QString()},
        {QStringLiteral("Saldos Iniciais de Fornecedores (Outros Credores)"), QStringLiteral("VqOc02"), QString()},
        {QStringLiteral("Saldos Iniciais de Produtos"), QStringLiteral("VqPr02"), QString()},
        {QStringLiteral("Saldos Iniciais de Caixa"), QStringLiteral("VqCx02"), QString()},
        {QStringLiteral("Saldos Iniciais de Bancos"), QStringLiteral("VqBc02"), QString()},
    };
    return linhas;
}

} // namespace conv
