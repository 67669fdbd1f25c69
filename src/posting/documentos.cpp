/*
 * Turns the header of a current-account document into one row of MovCliente or MovFornece. Each of
 * the two posting functions looks up the party's master row by code, fills a NovaLinha from that
 * row and the document, and lets poeValoresDocumento add the amounts and poeConstantesDocumento
 * the fixed columns. The finished row goes to l.insercoes, and l.sobeNumero is then called with
 * the document's type and number. Blank fields are settled while the row is built, so the master
 * lookup has to come before the columns that fall back on it.
 */
#include "documentos.h"
#include "colunasiva.h"
#include "frame/iva.h"
#include "frame/main.h"
#include <algorithm>

namespace conv {

namespace {

const QString kVazio = QStringLiteral("");

// A date that is not valid is stored as kVazio, the same way texto treats a text that was not
// given.
QVariant data(const QDate& d)
{
    return d.isValid() ? QVariant(d) : QVariant(kVazio);
}

// A text argument as the row stores it: one not given is empty, not Null.
QVariant texto(const QString& t)
{
    return t.isNull() ? QVariant(kVazio) : QVariant(t);
}

// The party's name and address, as its master holds them, into the row.
void poeMorada(NovaLinha& n, const QVariantList& c)
{
    // The positions are those of the SELECT lists in LancaMovCliente and LancaMovFornece, which
    // both start with these five columns in this order; a column added to either list must go
    // after them.
    n.poe("Descricao", c.at(0));
    n.poe("Morada", c.at(1));
    n.poe("Local", c.at(2));
    n.poe("CodPostal", c.at(3));
    n.poe("Deferencia", c.at(4));
}

// The caller passes its own wording for a copy because client and supplier rows differ in
// capitals.
QString notaCertificacao(bool certificado, const QString& copia)
{
    return certificado ? QStringLiteral("Processado por Programa Certificado nº 4721/AT") : copia;
}

} // namespace

void poeConstantesDocumento(Lancador& l, NovaLinha& n)
{
    n.poe("DescFinPer", 0);
    n.poe("DescFinVal", 0);
    n.poe("Cambio", kVazio);
    n.poe("ValCambio", 1);
    n.poe("Armazem", QStringLiteral("001"));
    n.poe("Carga", QStringLiteral("Nossas Instalações"));
    n.poe("Descarga", QStringLiteral("Na Morada Indicada"));
    n.poe("IncidIRS", 0);
    n.poe("ValorIRS", 0);
    n.poe("DescontoPP", 0);
    n.poe("Matricula", kVazio);
    n.poe("CodigoMorada", QStringLiteral("000"));
    n.poe("Integrou", QStringLiteral("N"));
    n.poe("Utilizador", QStringLiteral("00"));
    n.poe("DataSys", MomentoAtual(l.destino));
}

void poeValoresDocumento(Lancador& l, NovaLinha& n, const ValoresDocumento& v, const QString& compraVenda,
                         bool valorPeloTotal, bool certificado)
{
    // Both sums are taken from `v`, not from the columns written, so putting TotalDoc in Valor1
    // does not disturb them. An opening balance of 100 with four zero bases gives Valor1 100,
    // TaxIva1 0 and Iva 0, and Valor becomes 100 only through `valorPeloTotal` below.
    Quantia valor, iva;
    for (int k = 0; k < 4; ++k) {
        n.poe(kValor[k], (certificado && k == 0 ? v.TotalDoc : v.Valor[k]).variant());
        valor += v.Valor[k];
        iva += v.ValIva[k];
    }
    for (int k = 0; k < 4; ++k)
        n.poe(kValIva[k], v.ValIva[k].variant());
    for (int k = 0; k < 4; ++k)
        n.poe(kDesconto[k], 0);
    // The codes wait here until the four rates are in the row, because each code is looked up from
    // the rate just worked out for its slot.
    QString codigos[4];
    for (int k = 0; k < 4; ++k) {
        // A slot of no base, or a negative one, has no rate and no code.
        Quantia taxa;
        if (v.Valor[k] > Quantia()) {
            taxa = TaxaIvaDocumento(v.Valor[k], v.ValIva[k], compraVenda);
            codigos[k] = l.codigoIva(taxa, compraVenda);
        }
        n.poe(kTaxIva[k], taxa.variant());
    }
    for (int k = 0; k < 4; ++k)
        n.poe(kTabiva[k], codigos[k]);
    // The test is on the sum, so bases of 50 and -50 also bring in TotalDoc. Only Valor changes;
    // the slot columns and Iva stay as computed.
    if (valorPeloTotal && valor == Quantia())
        valor = v.TotalDoc;
    n.poe("Valor", valor.variant());
    n.poe("Desconto", 0);
    n.poe("Iva", iva.variant());
    n.poe("TotalDoc", v.TotalDoc.variant());
    // A balance of -12.50 is stored as 0, one of 12.50 as it is.
    n.poe("SaldoDoc", std::max(v.SaldoDoc, Quantia()).variant());
    for (int k = 0; k < 4; ++k)
        n.poe(kIvaIntra[k], 0);
}

void LancaMovCliente(Lancador& l, DocumentoTerceiro& d)
{
    NovaLinha n;
    n.poe("Codigo", texto(d.Codigo));
    // The last argument is the number of columns selected, and index 5 below is Contribuinte;
    // list, count and indexes must change together.
    const std::optional<QVariantList> cliente = l.mestre(
        l.destino.dialecto().primeiros(
            1, QStringLiteral("Descricao,Morada,Local,CodPost,Deferencia,Contribuinte FROM Clientes WHERE Codigo=?")),
        d.Codigo, 6);
    if (cliente) {
        poeMorada(n, *cliente);
        // A number made only of spaces counts as blank. The assignment must precede the
        // Contribuinte column below, which is written from `d` whether or not the client was
        // found.
        if (d.Contribuinte.trimmed().isEmpty())
            d.Contribuinte = textoDe(cliente->at(5));
    } else {
        EscreveRelatorio(l.janela, QStringLiteral("Cliente não Encontrado-> ") + d.Codigo + QStringLiteral(" no Doc nº ")
                                       + d.Numero + QStringLiteral(" Dt: ") + d.Data.toString(Qt::ISODate));
    }
    n.poe("Contribuinte", texto(d.Contribuinte));
    n.poe("Tipo", texto(d.Tipo));
    n.poe("Data", data(d.Data));
    n.poe("DataVenc", data(d.DataVenc));
    n.poe("CondPag", d.CondPag);
    n.poe("Numero", texto(d.Numero));
    n.poe("Ano", texto(d.Ano));
    n.poe("Afecta", texto(d.Afecta));
    n.poe("Modulo", texto(d.Modulo));
    n.poe("Observa", texto(d.Observa));
    n.poe("ObservaExt", texto(d.ObservaExt));
    n.poe("PagaComo", texto(d.PagaComo));
    n.poe("Vendedor", kVazio);
    n.poe("Entregou", 0);
    // `d` is passed as its base ValoresDocumento, so the amounts come from the document itself;
    // "V" selects the sales side for rates and codes.
    poeValoresDocumento(l, n, d, QStringLiteral("V"), true, d.Certificado);
    n.poe("DataJuro", kVazio);
    n.poe("OutrosArm", 0);
    n.poe("Portes", 0);
    for (const char* c : {"NumeroTransfAuto", "DataVencComb", "ObsVencComb", "Caixa", "DocPublicidade",
                          "DocAssinatura", "ReferenciaMB", "Expedicao", "NumDocPsico", "Cobrador"})
        n.poe(c, kVazio);
    n.poe("Juro", 0);
    n.poe("ImpSelo", 0);
    n.poe("Pais", QStringLiteral("PT"));
    n.poe("DescontoFinanceiroPerc", 0);
    n.poe("DescontoFinanceiro", 0);
    poeConstantesDocumento(l, n);
    n.poe("ConfPassa", 5);
    for (const char* c : {"SerieRecuperado", "NumeroRecuperado", "Hash"})
        n.poe(c, kVazio);
    n.poe("HashControl", 0);
    n.poe("NotaCertificacao", notaCertificacao(d.Certificado, QStringLiteral("Cópia do documento original")));
    n.poe("VersaoApp", kVazio);
    n.poe("Hash_Orvak", kVazio);
    l.insercoes.insere(QStringLiteral("MovCliente"), n);
    l.sobeNumero(d.Tipo, d.Numero);
}

void LancaMovFornece(Lancador& l, const DocumentoTerceiro& d)
{
    NovaLinha n;
    n.poe("Codigo", texto(d.Codigo));
    // Seven columns here, one more than for a client: PagaComo, at index 6, is the fallback for
    // the payment method.
    const std::optional<QVariantList> fornecedor = l.mestre(
        l.destino.dialecto().primeiros(
            1, QStringLiteral("Descricao,Morada,Local,CodPost,Deferencia,Contribuinte,PagaComo FROM Fornece%1 "
                              "WHERE Codigo=?")
                   .arg(l.destino.dialecto().semBloqueio())),
        d.Codigo, 7);
    if (fornecedor) {
        poeMorada(n, *fornecedor);
        // The document's own value wins over the master's. Unlike the client path, `d` is const,
        // so the number chosen reaches the row but not the caller.
        n.poe("Contribuinte", d.Contribuinte.trimmed().isEmpty() ? fornecedor->at(5) : texto(d.Contribuinte));
        n.poe("PagaComo", d.PagaComo.trimmed().isEmpty() ? fornecedor->at(6) : texto(d.PagaComo));
    }
    n.poe("Tipo", texto(d.Tipo));
    n.poe("Data", data(d.Data));
    n.poe("DataFor", data(d.Data));
    // d.DataVenc is not read for a supplier; a due date set there has no effect on the row.
    n.poe("DataVenc", data(d.Data));
    n.poe("CondPag", d.CondPag);
    n.poe("Numero", texto(d.Numero));
    n.poe("NumeroFor", texto(d.Numero));
    n.poe("Ano", texto(d.Ano));
    n.poe("Afecta", texto(d.Afecta));
    n.poe("Modulo", texto(d.Modulo));
    n.poe("Observa", texto(d.Observa));
    n.poe("ObservaExt", texto(d.ObservaExt));
    poeValoresDocumento(l, n, d, QStringLiteral("C"), true, d.Certificado);
    poeConstantesDocumento(l, n);
    n.poe("NumCheque", kVazio);
    n.poe("AlterouTotalizadores", QStringLiteral("N"));
    n.poe("ConfPassa", 0);
    n.poe("Hash", kVazio);
    n.poe("HashControl", 0);
    n.poe("NotaCertificacao", notaCertificacao(d.Certificado, QStringLiteral("Cópia do Documento Original")));
    n.poe("NumeroRecuperado", kVazio);
    n.poe("SerieRecuperado", kVazio);
    l.insercoes.insere(QStringLiteral("MovFornece"), n);
    l.sobeNumero(d.Tipo, d.Numero);
}

} // namespace conv
