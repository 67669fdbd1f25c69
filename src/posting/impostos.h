#pragma once
#include "frame/janela.h"
#include "frame/ligacao.h"
#include "frame/quantia.h"
#include <QString>

namespace conv {

// The other tax of one product line, as the host posting the line knows it.
struct ImpostoLinha {
    QString strCliFor;            // "C" client, "F" supplier
    QString strTerceiro;          // the client or supplier code
    QString strProduto;
    QString strIdentifica_MovPro; // Identifica of the product line that bears the tax
    QString strTipo;
    QString strNumero;
    QString strAno;
    QString strCodigoImposto;
    Quantia curUniImposto;        // the tax per unit
    Quantia curTotalImposto;
    Quantia curTaxaIva_Imposto;   // the VAT rate on the tax, in percent
    QString strTabIva;            // the VAT table code of that rate
};

// The document whose other taxes are totalled and, when strTipoGuia is not
// blank, the delivery note whose lines are read in its place.
struct DocumentoImpostos {
    QString strCliFor;
    QString strTerceiro;
    QString strTipo;
    QString strNumero;
    QString strAno;
    QString strTipoGuia;
    QString strNumGuia;
    QString strAnoGuia;
};

// Other taxes of documents: taxes charged on product lines beside VAT and
// themselves subject to VAT. A host records each taxed line, then totals the
// document per tax code, the VAT on the taxes split over up to four VAT
// tables. The class keeps no state between calls; it works on the host's
// general connection to the target, given when it is made, which the host
// opens and keeps open.
class Impostos {
public:
    // `janela` receives the report line of a document that cannot be totalled.
    Impostos(Janela& janela, Ligacao& ConnGeral);

    // Totals the taxed lines of the document (or of its delivery note) per tax
    // code into ImpostosMovTerceiro, one row per code that the document does
    // not hold yet. Works on `ConnLanc` when it is given and open, else on the
    // general connection. A document of more tax codes than it can total is
    // refused whole, with a report line.
    void Calcula_Impostos_MovTerceiro(const DocumentoImpostos& doc, Ligacao* ConnLanc = nullptr);

    // Records the tax of one product line in ImpostosMovProduto, on the
    // general connection. Client lines are marked for totalling; supplier
    // lines are not.
    void CalculaImposto_MovPro(const ImpostoLinha& linha);

    // The tax codes that one document can carry.
    static constexpr int kMaxCodigos = 20;

private:
    Janela& m_janela;
    Ligacao& m_connGeral;
};

} // namespace conv
