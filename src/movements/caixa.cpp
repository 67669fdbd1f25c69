/*
 * Moves pending cash rows from the staging table VqCx03 into MovCaixa, one target row for each
 * accepted staging row. Each row must first yield a valid date and a known document type, then a
 * payment code under which the document is not yet held. The amounts and VAT columns are then
 * filled in, the row is inserted, its staging row is marked and the number is passed to the type's
 * series. A row that returns early is neither inserted nor marked.
 */
#include "seccoes.h"
#include "terceiros.h"
#include "frame/iva.h"
#include "frame/main.h"
#include "frame/quantia.h"
#include "masters/formas.h"
#include "masters/passagem.h"
#include "posting/colunasiva.h"

namespace conv {

namespace {

const QString kVazio = QStringLiteral("");

// The fields of VqCx03 the section reads, in the order of `Campo`.
enum Campo { NumRegisto, Num1, Num2, Num3, Tipo, Codi, Data, Valo, Desc, Mer1, Mer2, Mer3, Mer4, Iva1, Iva2, Iva3,
             // Mer1 to Mer4 and Iva1 to Iva4 must stay consecutive, because the loops below read
             // them as Mer1 + k and Iva1 + k: with k = 2 these are positions 11 and 15 of the row.
             Iva4 };
const QStringList kCampos{"NumRegisto", "Num1", "Num2", "Num3", "Tipo", "Codi", "Data", "Valo", "Desc",
                          "Mer1", "Mer2", "Mer3", "Mer4", "Iva1", "Iva2", "Iva3", "Iva4"};

// The VAT kind of a cash effect whose slots carry rates: sales ("V") or
// purchases ("C"); empty for the effects that carry none.
QString tipoIva(const QString& afectaCaixa)
{
    // The stock-like effects cross over here: "S+" counts as sales and "S-" as purchases. An
    // effect outside the six listed falls through to the empty result, which makes the caller
    // leave out the rates.
    if (afectaCaixa == QStringLiteral("D-") || afectaCaixa == QStringLiteral("D+") || afectaCaixa == QStringLiteral("S+"))
        return QStringLiteral("V");
    if (afectaCaixa == QStringLiteral("C-") || afectaCaixa == QStringLiteral("C+") || afectaCaixa == QStringLiteral("S-"))
        return QStringLiteral("C");
    return {};
}

// Whether MovCaixa already holds the document under this payment method.
bool documentoExiste(Ligacao& destino, const QString& tipo, const QString& numero, const QString& ano, const QString& pagaComo)
{
    // PagaComo is part of the key, so one type, number and year can be held several times under
    // different payment codes.
    return temLinha(destino.prepara(QStringLiteral("SELECT NumRegisto FROM MovCaixa%1 WHERE Tipo=? AND Numero=? "
                                                   "AND Ano=? AND PagaComo=?")
                                        .arg(destino.dialecto().semBloqueio())),
                    {tipo, numero, ano, pagaComo});
}

} // namespace

void ConverteMovCaixa(Movimentos& m)
{
    // This has to come before the selection below, which takes rows with CONVERTIDO='N':
    // retomaDaLinha sets the staging rows pending again, so they are converted afresh into the
    // emptied table.
    if (m.elimina()) {
        m.mostraEliminando();
        m.destino.executa(QStringLiteral("DELETE FROM MovCaixa"));
        retomaDaLinha(m);
    }

    Selecao s;
    s.tabela = QStringLiteral("VqCx03");
    s.campos = kCampos;
    // Rows with a null Codi or Valo drop out too, since an SQL comparison with null is not true.
    s.condicao = QStringLiteral("CONVERTIDO='N' AND Codi<>'' AND Valo>0");
    s.ordem = QStringList{"Num1", "Tipo"};

    m.percorre(s, [&m](const QVariantList& r) {
        const TipoDocumento tipo = leTipoDocumento(
            m.lancador, chaveTipoMovimento(u'X', {textoDe(r.at(Num3)), textoDe(r.at(Num2)), textoDe(r.at(Tipo))}));
        // Documents without a number all become "S/Número", which is itself 8 characters long. Two
        // of them with the same type and year therefore collide and go through the
        // repeated-document path below.
        const QString numero = r.at(Num1).isNull() ? QStringLiteral("S/Número") : PreencheTexto(textoDe(r.at(Num1)), 8);
        const std::optional<QDate> data =
            dataOuRelatorio(m.janela, QStringLiteral("VqCx03"), r.at(NumRegisto), QStringLiteral("Data"), r.at(Data));
        if (!data)
            return;
        const QString dataTexto = data->toString(Qt::ISODate);
        // The ISO form starts with the year, so "2003-05-17" gives "2003".
        const QString ano = dataTexto.left(4);
        if (!tipo.encontrado()) {
            EscreveRelatorio(m.janela, QStringLiteral("Tipo de Movimento não Encontrado-> ") + tipo.chave
                                           + QStringLiteral(" nº ") + numero);
            return;
        }

        // A document the target already holds under the empty payment method
        // is written again under the first free one-character code.
        QString pagaComo = kVazio;
        // The key tested is the one that will be inserted: the target type code, the converted
        // number and the year of the document's date, not the raw staging values.
        if (documentoExiste(m.destino, tipo.codigo, numero, ano, pagaComo)) {
            pagaComo = QStringLiteral("0");
            PagaComoLivre(m.destino, tipo.codigo, numero, ano, pagaComo);
            // PagaComoLivre reports no result here, so the same query is asked again with the code
            // it left in pagaComo. If the document is still found, no free code was available and
            // the whole section stops, not just this row.
            if (documentoExiste(m.destino, tipo.codigo, numero, ano, pagaComo)) {
                m.janela.mensagem(QStringLiteral("Não pode Importar os Movimentos de Caixa.\r\n"
                                                 "Excedeu o limite de registos repetidos"),
                                  Janela::Icone::Critico);
                m.interrompe();
                return;
            }
            EscreveRelatorio(m.janela, QStringLiteral("Doc. Caixa REPETIDO -> ") + tipo.codigo + QStringLiteral(" nº ")
                                           + numero + QStringLiteral(" -> Forma de pagamento ") + pagaComo);
        }
        MostraStatus(m.janela, QStringLiteral("Movimentos de Caixa -> ") + tipo.codigo + QStringLiteral(" // ") + numero
                                   + QStringLiteral(" // ") + dataTexto);

        Quantia valor[4], valIva[4];
        // Slot k pairs a taxable base with its VAT amount, and the pairing is kept through the
        // rates and table codes below.
        for (int k = 0; k < 4; ++k) {
            valor[k] = Quantia::deVariant(r.at(Mer1 + k));
            valIva[k] = Quantia::deVariant(r.at(Iva1 + k));
        }
        // Rates and VAT table codes only for the cash effects that carry VAT.
        const QString kind = tipoIva(tipo.afectaCaixa);

        NovaLinha n;
        n.poe("Caixa", codigoCaixa(textoDe(r.at(Codi))));
        n.poe("Data", *data);
        n.poe("Tipo", tipo.codigo);
        n.poe("Numero", numero);
        n.poe("Ano", ano);
        n.poe("Afecta", tipo.afectaCaixa);
        n.poe("Observa", textoDe(r.at(Desc)));
        n.poe("PagaComo", pagaComo);
        for (int k = 0; k < 4; ++k)
            n.poe(kValor[k], valor[k].variant());
        for (int k = 0; k < 4; ++k)
            n.poe(kValIva[k], valIva[k].variant());
        // The total comes from the staging row's own Valo and is not added up from the four slots.
        n.poe("ValorTotal", Quantia::deVariant(r.at(Valo)).variant());
        for (int k = 0; k < 4; ++k)
            n.poe(kDesconto[k], 0);
        Quantia taxa[4];
        // Without a VAT kind the rate columns are left out of the insert altogether, while the
        // table code columns further down are still written.
        if (!kind.isEmpty()) {
            for (int k = 0; k < 4; ++k) {
                // The rate is not read from staging but worked out from the slot's base and VAT
                // amount.
                taxa[k] = TaxaIvaDocumento(valor[k], valIva[k], kind);
                n.poe(kTaxIva[k], taxa[k].variant());
            }
        }
        // The table code is looked up by rate, so this loop must run after the one that fills
        // taxa.
        for (int k = 0; k < 4; ++k)
            n.poe(kTabiva[k], kind.isEmpty() ? kVazio : m.lancador.codigoIva(taxa[k], kind));
        n.poe("Armazem", QStringLiteral("001"));
        n.poe("Cambio", kVazio);
        n.poe("ValCambio", 1);
        n.poe("NomeEntidade", kVazio);
        for (int k = 0; k < 4; ++k)
            n.poe(kIvaIntra[k], 0);
        n.poe("ConfPassa", 5);
        n.poe("Integrou", QStringLiteral("N"));
        n.poe("Utilizador", QStringLiteral("00"));
        n.poe("DataSys", MomentoAtual(m.destino));
        m.lancador.insercoes.insere(QStringLiteral("MovCaixa"), n);
        // The mark follows the insert because work done before an error is still committed:
        // marking first could leave a staging row marked with no cash row written for it.
        m.lancador.marca(QStringLiteral("VqCx03"), r.at(NumRegisto).toLongLong());
        m.lancador.sobeNumero(tipo.codigo, numero);
    });
}

} // namespace conv
