/*
 * Derives a document's VAT rate from its amounts and looks up the matching code in TabIva. The
 * first function is pure arithmetic; the second queries the connection and, when no row matches,
 * asks the operator through the window and retries.
 */
#include "iva.h"
#include "main.h"

namespace conv {

Quantia TaxaIvaDocumento(Quantia baseIva, Quantia montanteIva, const QString& compraVenda)
{
    Quantia taxa;
    // A zero base skips the division. Base 50 with VAT 3 gives 6, which becomes 5 for purchases
    // but stays 6 for sales.
    if (baseIva != Quantia())
        taxa = Quantia::deDouble((montanteIva * Quantia(100)).paraDouble() / baseIva.paraDouble());
    taxa = Arredonda(taxa, 0, 1);
    auto passa = [&taxa](int de, int para) {
        if (taxa == Quantia(de))
            taxa = Quantia(para);
    };
    if (compraVenda == QStringLiteral("C")) {
        passa(6, 5);
        passa(11, 12);
    }
    // No target here is also a source, so the order of these calls does not matter.
    if (compraVenda == QStringLiteral("V")) {
        passa(2, 4);
        passa(3, 4);
        passa(5, 4);
        passa(10, 12);
        passa(11, 12);
        passa(16, 15);
        passa(18, 15);
    }
    return taxa;
}

QString CodigoIva(Janela& janela, Ligacao& lig, Quantia& taxa, const QString& compraVenda)
{
    const Dialecto& d = lig.dialecto();
    // The rate travels as its decimal text, which both engines compare with a
    // money column exactly.
    Consulta& c = lig.prepara(d.primeiros(1, QStringLiteral("Codigo FROM TabIva WHERE CompraVenda=? AND Taxa=?")));
    for (;;) {
        c.executa({compraVenda, taxa.texto()});
        if (c.proxima()) {
            const QString codigo = c.valor(0).toString();
            c.termina();
            return codigo;
        }
        // Ends the read before the modal box, so no result stays open while the operator answers.
        c.termina();
        const std::optional<QString> resposta = janela.pedeTexto(
            QStringLiteral("Indique a Taxa de Iva"), QStringLiteral("Iva Inexistente. Taxa ") + taxa.texto(),
            taxa.texto());
        if (!resposta || !(ValorNumerico(*resposta) > 0.0))
            return QString();
        // An answer such as "12%" is taken at its numeric value.
        taxa = Quantia::deDouble(ValorNumerico(*resposta));
    }
}

} // namespace conv
