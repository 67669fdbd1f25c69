/*
 * Picks the master-table section for a key and runs it through executaConversor, which upper-cases
 * the key before the lookup in kSeccoes and supplies the connections and the batch.
 */
#include "tabelabase.h"
#include "seccoes.h"

namespace conv {

namespace {

struct Entrada {
    // Has to be written in upper case without blanks, since the comparison is exact.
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
    executaConversor(janela, destino, eliminar, [&destino](Seccao& s) {
        for (const Entrada& e : kSeccoes) {
            // Whole keys are compared, so "FORNECEOC" does not run the section of "FORNECE".
            if (destino == QLatin1String(e.nome)) {
                e.seccao(s);
                break;
            }
        }
    });
}

} // namespace conv
