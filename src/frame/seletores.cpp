/*
 * Gives each selector of the window its fixed choices as one text, in the "code:text;" form that
 * SelOpta::defineLista splits.
 */
#include "seletores.h"

namespace conv {

QString listaSeletor(Janela::Seletor seletor)
{
    switch (seletor) {
    case Janela::Seletor::Modulo:
        // The closing semicolon is part of the format: SelOpta counts semicolons to count entries,
        // so without it the last choice would be lost.
        return QStringLiteral("CL:Clientes;FO:Fornecedores;ST:Stocks;BA:Bancos;CA:Caixa;FC:F.Clientes;FF:F.Fornecedores;");
    case Janela::Seletor::AfectaIva:
        return QStringLiteral("0:Não;1:Sim;");
    case Janela::Seletor::AfectaCli:
    case Janela::Seletor::AfectaFor:
    case Janela::Seletor::AfectaBan:
        return QStringLiteral("NA:Não Afecta;D+:D+ Débito (+);D-:D- Débito (-);C+:C+ Crédito (+);C-:C- Crédito (-);"
                              "S+:S+ Simultâneo (+);S-:S- Simultâneo (-);");
    case Janela::Seletor::AfectaStk:
        return QStringLiteral("NA:Não Afecta;E+:E+ Entrada (+);E-:E- Entrada (-);S+:S+ Saída (+);S-:S- Saída (-);");
    case Janela::Seletor::AfectaCaixa:
        return QStringLiteral("NA:Não Afecta;R+:R+ Recebimentos (+);R-:R- Recebimentos (-);P+:P+ Pagamentos (+);"
                              "P-:P- Pagamentos (-);");
    }
    // Reached for a value no case names; SelOpta keeps its present choices when given an empty
    // text.
    return QString();
}

} // namespace conv
