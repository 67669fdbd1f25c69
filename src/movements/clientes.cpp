/*
 * Turns pending client rows of VqCl03 into client documents and posts the product lines that
 * belong to them. The pending lines are read before the document is written, because their
 * presence can change the type's module, and that module goes into both the document and its
 * lines. A row with bad dates, an unknown type or a document already in the target is skipped
 * without being marked. The LinhasProduto object is therefore filled in two stages: the search
 * fields first, the target identity after the document is posted.
 */
#include "seccoes.h"
#include "terceiros.h"
#include "frame/main.h"
#include "masters/formas.h"
#include "masters/passagem.h"
#include "posting/documentos.h"
#include "posting/linhasproduto.h"

namespace conv {

namespace {

// The fields of VqCl03 the section reads, in the order of `Campo`.
enum Campo { NumRegisto, Codi, Num3, Num2, Tipo, Num1, Data, Venc, Desc, NCon, Obse, Mer1, Iva1 = Mer1 + 4,
             Valo = Iva1 + 4, Pago };
// Mer1 stands at position 11, so Iva1 is 15, Valo 19 and Pago 20. Adding a field before Mer1
// shifts them all, and this list must change in step with the enum.
const QStringList kCampos{"NumRegisto", "Codi", "Num3", "Num2", "Tipo", "Num1", "Data", "Venc", "Desc", "NCon",
                          "Obse", "Mer1", "Mer2", "Mer3", "Mer4", "Iva1", "Iva2", "Iva3", "Iva4", "Valo", "Pago"};

// The delete step: every client document and every client-side product
// movement, then the staging rows they came from (the client lines but those
// a supplier document took, whose rows stay).
void elimina(Movimentos& m)
{
    m.mostraEliminando();
    m.destino.executa(QStringLiteral("DELETE FROM MovCliente"));
    m.destino.executa(QStringLiteral("DELETE FROM MovProduto WHERE Aplic='FC'"));
    // Rows with Aplic 'ST' come from both clients and suppliers, so CliFor is needed to keep the
    // supplier side's rows out of this delete.
    m.destino.executa(QStringLiteral("DELETE FROM MovProduto WHERE Aplic='ST' AND CliFor='C'"));
    retomaDaLinha(m);
}

} // namespace

void ConverteMovClientes(Movimentos& m)
{
    if (m.elimina())
        elimina(m);

    // Whether a document of that type, number and year is in the target already.
    Consulta& repetido = m.destino.prepara(m.destino.dialecto().primeiros(
        1, QStringLiteral("NumRegisto FROM MovCliente%1 WHERE Tipo=? AND Numero=? AND Ano=?")
               .arg(m.destino.dialecto().semBloqueio())));

    Selecao s;
    s.tabela = QStringLiteral("VqCl03");
    s.campos = kCampos;
    // Rows with a null Codi, Data or Valo are left out as well, because SQL does not treat a
    // comparison with null as true.
    s.condicao = QStringLiteral("CONVERTIDO='N' AND Codi<>'' AND Data<>'' AND Valo>0");
    s.ordem = QStringList{"Num1", "Tipo"};

    m.percorre(s, [&](const QVariantList& r) {
        const std::optional<DatasDocumento> datas =
            datasDocumento(m.janela, s.tabela, r.at(NumRegisto), r.at(Data), r.at(Venc));
        if (!datas)
            return;
        const QString numero = PreencheTexto(textoDe(r.at(Num1)), 8);
        // The key is built from Num3, Num2 and Tipo in that order, after the prefix C. The
        // variable is not const because promoveTipo may change it below.
        TipoDocumento tipo = leTipoDocumento(
            m.lancador, chaveTipoMovimento(u'C', {textoDe(r.at(Num3)), textoDe(r.at(Num2)), textoDe(r.at(Tipo))}));
        // The document's pending product lines, read once: whether it has
        // lines of its own Num2 and Num3 decides its module, and they are the
        // lines posted.
        LinhasProduto a;
        // These five fields hold the raw staging values and must be set before linhasPendentes is
        // called, since it receives the object to find the lines.
        a.CliFor = QStringLiteral("C");
        a.Num1 = textoDe(r.at(Num1));
        a.Num2 = textoDe(r.at(Num2));
        a.Num3 = textoDe(r.at(Num3));
        a.CodTerceiro = textoDe(r.at(Codi));
        a.Pendentes = linhasPendentes(m.lancador, a);
        // A row without a number is treated as having no lines, whatever was read, so it keeps its
        // module and posts none.
        const bool comLinhas = !r.at(Num1).isNull() && temLinhaCom(*a.Pendentes, r.at(Num2), r.at(Num3));
        // The change from "CL" to "FC" must happen before the document is built, as tipo.modulo is
        // copied to doc.Modulo and later to a.Aplic. The delete step finds the posted lines by
        // that Aplic value.
        if (tipo.encontrado() && comLinhas && tipo.modulo == QStringLiteral("CL"))
            promoveTipo(m.lancador, tipo, QStringLiteral("CL"), QStringLiteral("FC"), QStringLiteral("MovCliente"));
        if (!tipo.encontrado()) {
            EscreveRelatorio(m.janela, QStringLiteral("Tipo de Movimento não Encontrado-> ") + tipo.chave
                                           + QStringLiteral(" nº ") + numero);
            return;
        }
        const QString data = datas->dataTexto();
        MostraStatus(m.janela, QStringLiteral("Movimentos de Clientes -> ") + tipo.codigo + QStringLiteral(" // ") + data
                                   + QStringLiteral(" // ") + numero + QStringLiteral("\r\n") + textoDe(r.at(Desc)));
        // The number compared is the converted one, as stored by this section. Unlike a repeated
        // cash document, a repeated client document gets no second key: it is reported and left
        // unmarked.
        if (temLinha(repetido, {tipo.codigo, numero, datas->ano()})) {
            EscreveRelatorio(m.janela, QStringLiteral("Mov. Cliente REPETIDO -> ") + textoDe(r.at(Desc))
                                           + QStringLiteral("/") + numero + QStringLiteral("/") + data);
            return;
        }

        DocumentoTerceiro doc;
        doc.Codigo = codigoCliente(textoDe(r.at(Codi)), m.lancador.definicoes().TamCodCli);
        doc.Numero = numero;
        doc.Data = datas->data;
        doc.Ano = datas->ano();
        doc.DataVenc = datas->vencimento;
        doc.Contribuinte = textoDe(r.at(NCon)).trimmed();
        doc.Tipo = tipo.codigo;
        doc.CondPag = datas->dias;
        doc.Modulo = tipo.modulo;
        doc.Afecta = tipo.afectaCli;
        doc.Observa = textoDe(r.at(Obse)).trimmed();
        doc.ObservaExt = textoDe(r.at(Desc)).trimmed();
        for (int k = 0; k < 4; ++k) {
            doc.Valor[k] = Quantia::deVariant(r.at(Mer1 + k));
            doc.ValIva[k] = Quantia::deVariant(r.at(Iva1 + k));
        }
        doc.TotalDoc = Quantia::deVariant(r.at(Valo));
        // The open balance is the total less what was already paid: a Valo of 150 with a Pago of
        // 50 leaves 100.
        doc.SaldoDoc = doc.TotalDoc - Quantia::deVariant(r.at(Pago));
        LancaMovCliente(m.lancador, doc);
        // Marking comes after the document is posted, so an error while posting leaves the staging
        // row unmarked.
        m.lancador.marca(s.tabela, r.at(NumRegisto).toLongLong());

        if (comLinhas) {
            // The second stage gives the lines their target identity. Numero is the converted
            // number, while Num1 keeps the staging one, and the client code is the converted
            // doc.Codigo beside the raw CodTerceiro.
            a.Tipo = tipo.codigo;
            a.Numero = numero;
            a.Data = data;
            a.Ano = doc.Ano;
            a.Terceiro = doc.Codigo;
            a.Aplic = tipo.modulo;
            a.AfectaCli = tipo.afectaCli;
            a.AfectaFor = tipo.afectaFor;
            a.AfectaStk = tipo.afectaStk;
            LancaLinhasProduto(m.lancador, a);
        }
    });
}

} // namespace conv
