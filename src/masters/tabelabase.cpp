#include "tabelabase.h"
#include "seccoes.h"

namespace conv {

namespace {

struct Entrada {
    const char* nome;
    void (*seccao)(Seccao&);
};

// The keys in the order they are compared; the first equal one runs.
const Entrada kSeccoes[] = {
    {"TABDESCONTOSTABELADOS", ConverteDescontosTabelados},
    {"TABVENDEDOR", ConverteVendedores},
    {"ARMAZENS", ConverteArmazens},
    {"TABFAMCLI", ConverteFamiliasClientes},
    {"TABGRUPOPRO", ConverteGruposProdutos},
    {"TABFAMPRO", ConverteFamiliasProdutos},
    {"CLIENTES", ConverteClientes},
    {"FORNECE", ConverteFornecedores},
    {"FORNECEOC", ConverteOutrosCredores},
    {"PRODUTOS", ConverteProdutos},
    {"TABUNIDADES", ConverteUnidades},
    {"TABTIPOMOV", ConverteTiposMovimento},
};

} // namespace

void ConverteTabelaBase(Janela& janela, QString& destino, int& eliminar)
{
    destino = destino.trimmed().toUpper();
    Ligacao origem;
    Ligacao destinoLig;
    abreLigacoesConversao(janela, origem, destinoLig);
    janela.ocupado(true);
    janela.progressoValor(0);
    Seccao s{janela, origem, destinoLig, destino, eliminar};
    for (const Entrada& e : kSeccoes) {
        if (destino == QLatin1String(e.nome)) {
            e.seccao(s);
            break;
        }
    }
    janela.ocupado(false);
}

} // namespace conv
