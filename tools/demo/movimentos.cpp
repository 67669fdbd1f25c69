// The demo company's documents and their product lines, with the settlements,
// delivery notes, work orders, stock movements, other creditors' documents,
// open orders to suppliers and loyalty points.
#include "empresa.h"

#include "dbfescrita.h"

#include <QHash>

namespace conv::demo {
namespace {

// ---- Field layouts ------------------------------------------------------------------

QList<CampoDbf> camposDocumento(bool cliente)
{
    // Column order is a contract: values are streamed by position, so documentoCliente and
    // documentoFornecedor must write in exactly this order. A client record has 21 columns and a
    // supplier record 19, because Num3 and DocP exist only on the client side.
    QList<CampoDbf> c = {campoTexto(u"Codi"_qs, 10)};
    if (cliente)
        c.append(campoTexto(u"Num3"_qs, 4));
    c += {campoTexto(u"Num2"_qs, 4), campoTexto(u"Tipo"_qs, 1), campoTexto(u"Num1"_qs, 10),
          campoTexto(u"Desc"_qs, 40), campoTexto(u"NCon"_qs, 15), campoTexto(u"Obse"_qs, 40)};
    if (cliente)
        c.append(campoTexto(u"DocP"_qs, 3));
    c += {campoData(u"Data"_qs), campoData(u"Venc"_qs)};
    // Mer1 to Mer4 and then Iva1 to Iva4 are the four product classes. escreveValores writes the
    // two arrays one after the other, so the pairs must not be interleaved here.
    for (int k = 1; k <= 4; ++k)
        c.append(campoNumero(QStringLiteral("Mer%1").arg(k), 12, 2));
    for (int k = 1; k <= 4; ++k)
        c.append(campoNumero(QStringLiteral("Iva%1").arg(k), 12, 2));
    c += {campoNumero(u"Valo"_qs, 12, 2), campoNumero(u"Pago"_qs, 12, 2)};
    return c;
}

// Layout of a settlement. The first column of each pair takes the document being settled and the
// second the one that pays it, on the supplier side too, although there the invoice is the
// document of Tipo C.
QList<CampoDbf> camposAtribuicao(bool cliente)
{
    QList<CampoDbf> c = {campoTexto(u"Codi"_qs, 10), campoTexto(u"Num1D"_qs, 10), campoTexto(u"Num1C"_qs, 10),
                         campoTexto(u"Num2D"_qs, 4), campoTexto(u"Num2C"_qs, 4)};
    if (cliente)
        c += {campoTexto(u"Num3D"_qs, 4), campoTexto(u"Num3C"_qs, 4)};
    c += {campoTexto(u"DescD"_qs, 40), campoTexto(u"DescC"_qs, 40), campoData(u"Data"_qs),
          campoNumero(u"Valo"_qs, 12, 2)};
    return c;
}

// The 23 columns are filled by Movimentos::linha in this same order, so a column added or moved
// here needs the same change there.
QList<CampoDbf> camposLinhas()
{
    return {campoTexto(u"Clie"_qs, 10),   campoTexto(u"Forn"_qs, 10),  campoTexto(u"Num1"_qs, 10),
            campoTexto(u"Num2"_qs, 4),    campoTexto(u"Num3"_qs, 4),   campoTexto(u"Tipo"_qs, 1),
            campoTexto(u"Codi"_qs, 15),   campoTexto(u"Nome"_qs, 40),  campoTexto(u"UniD"_qs, 3),
            campoTexto(u"Vend"_qs, 3),    campoTexto(u"Depa"_qs, 3),   campoTexto(u"Desc"_qs, 30),
            campoData(u"Data"_qs),        campoNumero(u"TPro"_qs, 2),  campoNumero(u"PUni"_qs, 14, 4),
            campoNumero(u"Valo"_qs, 12, 2), campoNumero(u"Quan"_qs, 12, 3), campoNumero(u"Desc1"_qs, 6, 2),
            campoNumero(u"Desc2"_qs, 6, 2), campoNumero(u"Desc3"_qs, 6, 2), campoNumero(u"IVA"_qs, 6, 2),
            campoNumero(u"Desp"_qs, 6, 2), campoNumero(u"CMed"_qs, 14, 4)};
}

// ---- Documents and their product lines ---------------------------------------------------

struct Documento {
    // Client documents keep the kind's letters in num2 ("FT") and its code in num3 ("9001").
    // Supplier documents leave num3 empty and put the code ("9021") in num2.
    QString codi, num3, num2, tipo, num1, desc, ncon, obse, docp;
    QDate data, venc;
    // Indexed by product class minus one. Receipts and payments leave both arrays at zero and set
    // only valo and pago.
    double mer[4] = {0, 0, 0, 0};
    double iva[4] = {0, 0, 0, 0};
    double valo = 0, pago = 0;

    // Adds one line to the totals; classe must be 1 to 4, as it indexes the arrays unchecked. Tax
    // is rounded per line before it is added: in cents, two lines of 10.10 at 23% give 2.32 + 2.32
    // = 4.64, while tax on their sum of 20.20 would give 4.65.
    void soma(int classe, double valor, double taxa)
    {
        mer[classe - 1] = arred(mer[classe - 1] + valor);
        iva[classe - 1] = arred(iva[classe - 1] + arred(valor * taxa / 100.0));
        // Rebuilt from the eight sums on each call, so the total agrees with the columns written
        // beside it. A value put straight into valo is lost at the next call.
        valo = arred(mer[0] + mer[1] + mer[2] + mer[3] + iva[0] + iva[1] + iva[2] + iva[3]);
    }
};

// One product line for any kind of document. Fields left unset go out empty or zero, so a line
// names a client, a supplier, both or neither according to what its caller fills in.
struct Linha {
    QString clie, forn, num1, num2, num3, tipo, codi, nome, unid, vend, depa, desc;
    QDate data;
    // 1 is an ordinary article; escreveMovimentos sets 2 on miscellaneous ones.
    int tpro = 1;
    double puni = 0, valo = 0, quan = 0, desc1 = 0, iva = 0, cmed = 0;
    // Handed to regista when the line is written: the record still goes into the file, but as a
    // removed one.
    bool apagada = false;
};

// The files of documents and lines, open together while the movements are
// written, so that each document and its lines are written side by side.
class Movimentos {
public:
    // Opens all seven files in the same folder. They stay open until fecha, which the caller runs
    // once after the last record.
    explicit Movimentos(const QString& pasta)
        : cl03(ficheiro(pasta, u"VqCl03"_qs), camposDocumento(true), kActualizacao),
          fr03(ficheiro(pasta, u"VqFr03"_qs), camposDocumento(false), kActualizacao),
          pr03(ficheiro(pasta, u"VqPr03"_qs), camposLinhas(), kActualizacao),
          cl04(ficheiro(pasta, u"VqCl04"_qs), camposAtribuicao(true), kActualizacao),
          fr04(ficheiro(pasta, u"VqFr04"_qs), camposAtribuicao(false), kActualizacao),
          pr10(ficheiro(pasta, u"VqPr10"_qs),
               {campoTexto(u"Codi"_qs, 10), campoTexto(u"Num1"_qs, 10), campoTexto(u"Num2"_qs, 4),
                campoTexto(u"Num3"_qs, 4), campoTexto(u"Desc"_qs, 40), campoData(u"Data"_qs),
                campoNumero(u"Valo"_qs, 12, 2)},
               kActualizacao),
          pr11(ficheiro(pasta, u"VqPr11"_qs), camposObras(), kActualizacao)
    {
    }

    // Static, as it needs nothing from the object and is called while the members are still being
    // constructed.
    static QList<CampoDbf> camposObras()
    {
        QList<CampoDbf> c = {campoTexto(u"Num1"_qs, 10), campoTexto(u"Codi"_qs, 10), campoTexto(u"Nome"_qs, 40)};
        // Seven message columns: a work order has to write seven values here even when most are
        // empty, or the columns after them would shift.
        for (int k = 1; k <= 7; ++k)
            c.append(campoTexto(QStringLiteral("Msg%1").arg(k), 50));
        c += {campoTexto(u"Num2"_qs, 4), campoTexto(u"Desc"_qs, 40), campoTexto(u"Num1F"_qs, 10),
              campoData(u"Data"_qs), campoNumero(u"Status"_qs, 1)};
        return c;
    }

    void linha(const Linha& l)
    {
        // The constant zeros stand in the Desc2, Desc3 and Desp columns, which Linha has no fields
        // for. They keep IVA and CMed in their places.
        pr03 << l.clie << l.forn << l.num1 << l.num2 << l.num3 << l.tipo << l.codi << l.nome << l.unid << l.vend << l.depa
             << l.desc << l.data << l.tpro << l.puni << l.valo << l.quan << l.desc1 << 0.0 << 0.0 << l.iva << 0.0 << l.cmed;
        pr03.regista(l.apagada);
    }

    void documentoCliente(const Documento& d)
    {
        // Writes the columns up to Venc; escreveValores adds the amounts and ends the record.
        cl03 << d.codi << d.num3 << d.num2 << d.tipo << d.num1 << d.desc << d.ncon << d.obse << d.docp << d.data << d.venc;
        escreveValores(cl03, d);
    }

    void documentoFornecedor(const Documento& d)
    {
        // The same without num3 and docp, which the supplier layout lacks. Anything put in those
        // two fields of a supplier document is dropped.
        fr03 << d.codi << d.num2 << d.tipo << d.num1 << d.desc << d.ncon << d.obse << d.data << d.venc;
        escreveValores(fr03, d);
    }

    // Completes a record whose columns up to Venc are already written. It is static and takes the
    // writer, so that escreveOutrosCredores can use it with a file of its own.
    static void escreveValores(EscritorDbf& w, const Documento& d)
    {
        for (double v : d.mer)
            w << v;
        for (double v : d.iva)
            w << v;
        w << d.valo << d.pago;
        w.regista();
    }

    // Each key has its own sequence, starting at "1", because an unknown key begins at zero and is
    // raised before use. Client documents are keyed by letters such as "FT", the other kinds
    // mostly by their code.
    QString proximo(const QString& serie) { return QString::number(++m_series[serie]); }
    // Gives 0 for a series not yet used, and does not create it.
    int ultimo(const QString& serie) const { return m_series.value(serie); }

    void fecha()
    {
        for (EscritorDbf* w : {&cl03, &fr03, &pr03, &cl04, &fr04, &pr10, &pr11})
            w->fecha();
    }

    // Public because escreveMovimentos writes the settlement, delivery note and work order records
    // straight to their writers.
    EscritorDbf cl03, fr03, pr03, cl04, fr04, pr10, pr11;

private:
    QHash<QString, int> m_series;
};

} // namespace

void Empresa::escreveMovimentos(const QString& pasta)
{
    Movimentos m(pasta);
    // Each of the writing methods has a Sorte with its own number (5 here, then 6, 7 and 8), so a
    // draw added to one does not disturb the others. Within a method, an extra draw shifts the
    // ones that follow.
    Sorte s(5);
    const qint64 total = m_t.linhas;
    const int dias = int(kInicio.daysTo(kFim));
    // Counts product lines, removed ones included. It decides the date, the moment of the planted
    // faults and the end of the loop. Receipts, payments and debit notes have no lines and do not
    // advance it.
    qint64 feitas = 0;

    // The faults planted among the lines, each in the first client document
    // after its share of the lines is written.
    bool faltaProdutoInexistente = true, faltaLinhaApagada = true, faltaClienteInexistente = true;

    // Goods sold by weight, length, area or volume get a fractional quantity; the rest come in
    // whole units from 1 to 12.
    const auto quantidade = [&](const Produto& p) {
        if (p.unidade == u"KG"_qs || p.unidade == u"MT"_qs || p.unidade == u"M2"_qs || p.unidade == u"LT"_qs)
            return arred(s.real(0.5, 40.0), 2);
        return double(s.entre(1, 12));
    };
    // A sale line of `p` (client documents, delivery notes, work orders).
    const auto linhaVenda = [&](const Produto& p, const QString& tipo, const QDate& data) {
        // Leaves the client, the document numbers, the seller and the description blank, for the
        // caller to fill in.
        Linha l;
        l.tipo = tipo;
        l.codi = p.codigo;
        l.nome = p.nome;
        l.unid = p.unidade;
        l.data = data;
        l.quan = quantidade(p);
        l.puni = p.venda;
        // About one line in seven has a discount, of 5, 10 or 15 percent.
        l.desc1 = s.chance(0.15) ? double(s.entre(1, 3) * 5) : 0.0;
        // Net of discount and without tax: 3 units at 10.00 less 10% give 27.00.
        l.valo = arred(l.puni * l.quan * (1.0 - l.desc1 / 100.0));
        // Sales use the rates of market "1"; supplier lines further down use the supplier's own
        // market.
        l.iva = taxa(u"1"_qs, p.classe);
        l.cmed = p.custo;
        l.depa = s.chance(0.7) ? u"1"_qs : u"2"_qs;
        return l;
    };

    // Each pass writes one document of at least one line, so feitas grows and the loop ends.
    while (feitas < total) {
        const qint64 restam = total - feitas;
        const QDate data = kInicio.addDays(feitas * dias / total);
        const double fraccao = double(feitas) / double(total);
        // Tested only as a document begins, and each flag is cleared when its fault is used, so
        // each fault is planted at most once and no document gets two.
        const bool planta = (faltaProdutoInexistente && fraccao >= 0.25) || (faltaLinhaApagada && fraccao >= 0.5)
                            || (faltaClienteInexistente && fraccao >= 0.75);
        // Capped at the lines still to write, so the count does not run past the total.
        int n = int(std::min<qint64>(s.entre(1, 8), restam));
        // The ranges below give the share of documents, not of lines: 58% client, 15% supplier, 8%
        // delivery notes, 6% work orders and 13% stock movements. A planted fault needs a client
        // document, hence 0.
        const int genero = planta ? 0 : s.entre(0, 99);

        if (genero < 58) {
            // A client document with lines: invoice, cash sale or credit note.
            int k = s.entre(0, 9); // 0 to 6 invoice, 7 and 8 cash sale, 9 credit note
            // A pointer, so that the client without a record can take its place. That one is
            // declared beside it and lives as long as the document is being built.
            const Cliente* c = &clienteAoAcaso(s);
            Cliente inexistente;
            bool produtoInexistente = false, linhaApagada = false;
            if (planta) {
                // The first two faults go into invoices, the third into a cash sale.
                k = 0;
                // Repeats the conditions of planta in the same order, so the last branch is
                // reached only when the third fault is due.
                if (faltaProdutoInexistente && fraccao >= 0.25) {
                    faltaProdutoInexistente = false;
                    produtoInexistente = true;
                } else if (faltaLinhaApagada && fraccao >= 0.5) {
                    faltaLinhaApagada = false;
                    linhaApagada = true;
                } else {
                    faltaClienteInexistente = false;
                    inexistente = {kClienteInexistente, u"Cliente sem Ficha"_qs, u"999999990"_qs, 0, {}};
                    c = &inexistente;
                    k = 7;
                }
                // The fault goes on the last line, so a second one is needed for the document to
                // hold an ordinary line as well. With the removed line, the invoice still has a
                // total.
                n = std::max(n, 2);
            }
            const bool credito = k == 9;
            const bool dinheiro = k == 7 || k == 8;
            Documento d;
            d.codi = c->codigo;
            d.num3 = credito ? u"9002"_qs : dinheiro ? u"9004"_qs : u"9001"_qs;
            d.num2 = credito ? u"NC"_qs : dinheiro ? u"VD"_qs : u"FT"_qs;
            d.tipo = credito ? u"C"_qs : u"D"_qs;
            // Keyed by the letters, so invoices, cash sales and credit notes are numbered
            // separately.
            d.num1 = m.proximo(d.num2);
            d.desc = credito ? u"Nota de Crédito"_qs : dinheiro ? u"Venda a Dinheiro"_qs : u"Factura"_qs;
            d.ncon = c->nif;
            d.obse = s.chance(0.1) ? u"Entregar na obra"_qs : QString();
            d.docp = u"SIM"_qs;
            d.data = data;
            // A credit note has no due date, a cash sale is due the same day, and an invoice after
            // the client's term in days.
            d.venc = credito ? QDate() : data.addDays(dinheiro ? 0 : c->prazo);
            // Drawn once, so that all lines of the document have the same seller.
            const QString vendedor = kVendedores[s.entre(0, int(kVendedores.size()) - 1)].codigo;
            for (int i = 0; i < n; ++i) {
                const Produto& p = produtoAoAcaso(s);
                Linha l = linhaVenda(p, d.tipo, data);
                l.clie = d.codi;
                l.num1 = d.num1;
                l.num2 = d.num2;
                l.num3 = d.num3;
                l.vend = vendedor;
                l.desc = d.desc;
                // Only the code and name are replaced. Price, class and tax stay those of a real
                // product, so the document's totals still agree with its lines.
                if (produtoInexistente && i == n - 1) {
                    l.codi = kProdutoInexistente;
                    l.nome = u"Artigo sem Ficha"_qs;
                } else if (s.chance(0.01)) {
                    l.tpro = 2; // a miscellaneous article, described on the line itself
                    l.nome = u"Artigo Diverso - "_qs + p.nome;
                }
                if (linhaApagada && i == n - 1) {
                    l.apagada = true; // removed from the invoice: left out of its totals
                } else {
                    d.soma(p.classe, l.valo, l.iva);
                }
                m.linha(l);
            }
            // A removed line counts too, since it was written to the file.
            feitas += n;
            d.pago = dinheiro ? d.valo : 0.0;
            // The kind is tested first, so credit notes and cash sales do not use up a draw.
            if (!credito && !dinheiro && s.chance(0.65)) {
                // Paid by a receipt, and the receipt settles the invoice.
                const double pago = s.chance(0.85) ? d.valo : arred(d.valo / 2);
                // Has to be set before the invoice is written, as its record is not revisited.
                // About 15% are half paid: 246.00 leaves 123.00 in Pago.
                d.pago = pago;
                m.documentoCliente(d);
                Documento r;
                r.codi = d.codi;
                r.num3 = u"9003"_qs;
                r.num2 = u"RC"_qs;
                r.tipo = u"C"_qs;
                r.num1 = m.proximo(r.num2);
                r.desc = u"Recibo"_qs;
                r.ncon = d.ncon;
                // Up to 15 days past the client's term, but not beyond the end of the period.
                r.data = std::min(kFim, data.addDays(s.entre(0, c->prazo + 15)));
                r.venc = r.data;
                // Set directly and not through soma, so the receipt has no amounts by class or
                // tax.
                r.valo = pago;
                r.pago = pago;
                m.documentoCliente(r);
                // Ties the invoice to its receipt by number and kind, with the invoice's date and
                // the amount paid.
                m.cl04 << d.codi << d.num1 << r.num1 << d.num2 << r.num2 << d.num3 << r.num3 << d.desc << r.desc << d.data
                       << pago;
                m.cl04.regista();
            } else {
                m.documentoCliente(d);
            }
            if (s.chance(0.02)) {
                // Now and then a debit note, which carries no lines.
                Documento nd;
                nd.codi = c->codigo;
                nd.num3 = u"9010"_qs;
                nd.num2 = u"ND"_qs;
                nd.tipo = u"D"_qs;
                nd.num1 = m.proximo(nd.num2);
                nd.desc = u"Nota de Débito"_qs;
                nd.ncon = c->nif;
                nd.obse = u"Juros de mora"_qs;
                nd.data = data;
                nd.venc = data.addDays(30);
                // Interest goes in class 4 at a fixed 23%: 10.00 gives 2.30 of tax and a total of
                // 12.30. No product line backs this amount.
                nd.soma(4, arred(s.real(2, 60)), 23);
                m.documentoCliente(nd);
            }
        } else if (genero < 73) {
            // A supplier document: invoice (stock in) or credit note (stock out).
            const Fornecedor& f = fornecedorAoAcaso(s);
            const bool credito = s.chance(0.1);
            Documento d;
            d.codi = f.codigo;
            d.num2 = credito ? u"9022"_qs : u"9021"_qs;
            // The reverse of the client side: a supplier's invoice is C and its credit note D.
            d.tipo = credito ? u"D"_qs : u"C"_qs;
            // Invoices and credit notes have separate sequences, each starting at 1001.
            d.num1 = QString::number(1000 + m.proximo(d.num2).toInt());
            d.desc = credito ? u"Nota de Crédito de Fornecedor"_qs : u"Factura de Fornecedor"_qs;
            d.ncon = f.nif;
            d.data = data;
            d.venc = data.addDays(30);
            for (int i = 0; i < n; ++i) {
                const Produto& p = produtoDe(s, f);
                Linha l;
                l.forn = f.codigo;
                l.num1 = d.num1;
                l.num2 = u"FR"_qs;
                // The line has the kind's code in num3 while its document has it in num2, so
                // matching the two means comparing different columns.
                l.num3 = d.num2;
                // Opposite to the document's own type: goods coming in are D on the line, goods
                // going back are C.
                l.tipo = credito ? u"C"_qs : u"D"_qs;
                l.codi = p.codigo;
                l.nome = p.nome;
                l.unid = p.unidade;
                l.depa = u"1"_qs;
                l.desc = d.desc;
                l.data = data;
                // Bought in larger lots than sold: whole units come to between 5 and 60.
                l.quan = quantidade(p) * 5;
                l.puni = p.compra;
                l.valo = arred(l.puni * l.quan);
                l.iva = taxa(f.mercado, p.classe);
                l.cmed = p.custo;
                d.soma(p.classe, l.valo, l.iva);
                m.linha(l);
            }
            feitas += n;
            if (!credito && s.chance(0.6)) {
                // Suppliers are paid in full or not at all, so the payment and the settlement
                // below both take the document's whole value.
                d.pago = d.valo;
                m.documentoFornecedor(d);
                Documento pg;
                pg.codi = f.codigo;
                pg.num2 = u"9023"_qs;
                pg.tipo = u"D"_qs;
                pg.num1 = m.proximo(pg.num2);
                pg.desc = u"Pagamento a Fornecedor"_qs;
                pg.ncon = f.nif;
                pg.data = std::min(kFim, data.addDays(s.entre(5, 45)));
                pg.venc = pg.data;
                pg.valo = d.valo;
                pg.pago = d.valo;
                m.documentoFornecedor(pg);
                m.fr04 << f.codigo << d.num1 << pg.num1 << d.num2 << pg.num2 << d.desc << pg.desc << d.data << d.valo;
                m.fr04.regista();
            } else {
                m.documentoFornecedor(d);
            }
        } else if (genero < 81) {
            // A delivery note to a client, or the return of one.
            const Cliente& c = clienteAoAcaso(s);
            const bool devolucao = s.chance(0.15);
            // Deliveries and returns share the letters "GR"; only this code tells them apart, and
            // each has its own numbering.
            const QString num3 = devolucao ? u"9009"_qs : u"9005"_qs;
            const QString num1 = m.proximo(num3);
            const QString desc = devolucao ? u"Devolução de Guia de Remessa"_qs : u"Guia de Remessa"_qs;
            double valor = 0;
            for (int i = 0; i < n; ++i) {
                // C takes goods out and D brings them back, as in the stock movements below.
                // Invoice lines differ: they take the type of their document.
                Linha l = linhaVenda(produtoAoAcaso(s), devolucao ? u"D"_qs : u"C"_qs, data);
                l.clie = c.codigo;
                l.num1 = num1;
                l.num2 = u"GR"_qs;
                l.num3 = num3;
                l.desc = desc;
                valor += l.valo;
                m.linha(l);
            }
            feitas += n;
            // The header goes to its own file and not among the client documents. It is written
            // after the lines because its value is their sum, without tax.
            m.pr10 << c.codigo << num1 << u"GR"_qs << num3 << desc << data << arred(valor);
            m.pr10.regista();
        } else if (genero < 87) {
            // A work order and the material issued to it.
            const Cliente& c = clienteAoAcaso(s);
            const QString num1 = m.proximo(u"OB"_qs);
            // Only orders from before September 2025 can be closed, with status 9; later ones stay
            // open at 0.
            const bool encerrada = data < QDate(2025, 9, 1) && s.chance(0.7);
            // Only closed orders can be billed. They quote the latest invoice number issued so
            // far, or 1 when there is none yet.
            const bool facturada = encerrada && s.chance(0.5);
            m.pr11 << num1 << c.codigo << c.nome << s.um(kObras)
                   << (s.chance(0.5) ? u"Orçamento aceite pelo cliente"_qs : QString())
                   << (s.chance(0.2) ? u"Material levantado no armazém"_qs : QString()) << QString() << QString()
                   << QString() << QString() << u"OB"_qs << u"Obra nº "_qs + num1
                   << (facturada ? QString::number(std::max(1, m.ultimo(u"FT"_qs))) : QString()) << data
                   << (encerrada ? 9 : 0);
            m.pr11.regista();
            for (int i = 0; i < n; ++i) {
                // Material goes out one day later on each line, held at the end of the period.
                Linha l = linhaVenda(produtoAoAcaso(s), u"C"_qs, std::min(kFim, data.addDays(i)));
                if (s.chance(0.05))
                    l.quan = -l.quan; // material brought back from the works
                // Worked out again after the sign may have changed, so that value follows
                // quantity: 3 units at 10.00 brought back give -30.00.
                l.valo = arred(l.puni * l.quan);
                l.clie = c.codigo;
                l.num1 = num1;
                l.num2 = u"OB"_qs;
                l.num3 = u"9006"_qs;
                l.desc = u"Material para Obra"_qs;
                m.linha(l);
            }
            feitas += n;
        } else {
            // Stock movements of no client or supplier.
            struct Genero {
                // An empty tipo means it is settled later: line by line for a transfer, by a draw
                // for a stock adjustment.
                QString num3, num2, tipo, desc;
            };
            // The order matters, because the fallback below picks "LD" by its position, 5.
            const QList<Genero> generos = {
                {u"9012"_qs, u"GE"_qs, u"D"_qs, u"Guia de Entrada"_qs},
                {u"9013"_qs, u"DF"_qs, u"C"_qs, u"Devolução a Fornecedor"_qs},
                {u"9030"_qs, u"TF"_qs, QString(), u"Transferência entre Armazéns"_qs},
                {u"9031"_qs, u"RT"_qs, QString(), u"Regularização de Stock"_qs},
                {u"9032"_qs, u"DT"_qs, u"C"_qs, u"Quebras e Deteriorações"_qs},
                {u"9033"_qs, u"LD"_qs, u"D"_qs, u"Lançamento Directo"_qs},
                {u"9034"_qs, u"NP"_qs, u"D"_qs, u"Nota de Produção"_qs},
                {u"9035"_qs, u"01"_qs, u"D"_qs, u"Inventário"_qs}};
            // A copy, since its type may be filled in below.
            Genero g = s.um(generos);
            // A transfer needs two lines. With only one left it would round down to none and
            // feitas would not move, so a direct entry is written instead.
            if (g.num2 == u"TF"_qs && n < 2)
                g = generos[5];
            if (g.num2 == u"RT"_qs)
                g.tipo = s.chance(0.5) ? u"D"_qs : u"C"_qs;
            const bool transferencia = g.num2 == u"TF"_qs;
            // An odd count loses one line, 7 becoming 6. The line dropped is not counted, so a
            // later document makes it up.
            if (transferencia)
                n -= n % 2; // lines in pairs: out of one warehouse, into another
            const QString num1 = m.proximo(g.num3);
            // Kept outside the loop so that the second line of a transfer can reuse the first,
            // changing only type and warehouse.
            Linha l;
            for (int i = 0; i < n; ++i) {
                if (transferencia && i % 2 == 1) {
                    // the product and quantity of the line before enter warehouse 2
                    l.tipo = u"D"_qs;
                    l.depa = u"2"_qs;
                } else {
                    const Produto& p = produtoAoAcaso(s);
                    // Starts afresh, or the type and warehouse of the previous pair's second line
                    // would carry over.
                    l = Linha();
                    l.num1 = num1;
                    l.num2 = g.num2;
                    l.num3 = g.num3;
                    l.tipo = transferencia ? u"C"_qs : g.tipo;
                    l.codi = p.codigo;
                    l.nome = p.nome;
                    l.unid = p.unidade;
                    l.depa = u"1"_qs;
                    l.desc = g.desc;
                    l.data = data;
                    l.quan = quantidade(p);
                    // Valued at cost, with no tax. These movements exist only as product lines; no
                    // document header is written for them.
                    l.puni = p.custo;
                    l.valo = arred(l.puni * l.quan);
                    l.cmed = p.custo;
                }
                m.linha(l);
            }
            feitas += n;
        }
    }
    // These extra lines are not counted in feitas, so with formas set the file holds more than
    // m_t.linhas lines.
    if (m_t.formas) {
        // The shapes of lines that real files hold (Tamanhos::formas).
        const Cliente& c1 = m_clientes[0];
        // Needs at least two clients in the list, as the index is not checked.
        const Cliente& c2 = m_clientes[1];
        const Fornecedor& f1 = m_fornecedores[0];
        // With a single supplier the remainder is 0 and both names refer to the same one.
        const Fornecedor& f2 = m_fornecedores[1 % m_fornecedores.size()];
        const QDate data(2025, 3, 15);
        // Unlike linhaVenda it draws nothing: the caller gives quantity and date, the price is the
        // cost and there is no discount.
        const auto linha = [&](const Produto& p, const QString& tipo, double quan, const QDate& d) {
            Linha l;
            l.tipo = tipo;
            l.codi = p.codigo;
            l.nome = p.nome;
            l.unid = p.unidade;
            l.depa = u"1"_qs;
            l.data = d;
            l.quan = quan;
            l.puni = p.custo;
            l.valo = arred(l.puni * l.quan);
            l.iva = taxa(u"1"_qs, p.classe);
            l.cmed = p.custo;
            return l;
        };
        // Gives a header with zero totals; the caller adds the lines that belong to it with soma
        // before writing it.
        const auto documento = [&](const QString& codi, const QString& num3, const QString& num2, const QString& tipo,
                                   const QString& num1, const QString& desc, const QDate& d) {
            Documento x;
            x.codi = codi;
            x.num3 = num3;
            x.num2 = num2;
            x.tipo = tipo;
            x.num1 = num1;
            x.desc = desc;
            x.data = d;
            x.venc = d;
            return x;
        };

        // A line of supplier document `d`, of kind `num2`, naming supplier
        // `forn`; one of client document `d` naming client `clie`.
        const auto linhaFornecedor = [&](const Produto& p, const Documento& d, const QString& num2, double quan,
                                         const QDate& dia, const QString& forn) {
            // The line is D while the supplier document is C, and the document's code passes from
            // num2 to the line's num3, as in the supplier invoices above.
            Linha l = linha(p, u"D"_qs, quan, dia);
            l.forn = forn;
            l.num1 = d.num1;
            l.num2 = num2;
            l.num3 = d.num2;
            l.desc = d.desc;
            return l;
        };
        const auto linhaCliente = [&](const Produto& p, const Documento& d, double quan, const QDate& dia,
                                      const QString& clie) {
            Linha l = linha(p, u"D"_qs, quan, dia);
            // Passed separately from the document, so that a line can repeat its number while
            // naming another client.
            l.clie = clie;
            l.num1 = d.num1;
            l.num2 = d.num2;
            l.num3 = d.num3;
            l.desc = d.desc;
            return l;
        };

        // A receipt from supplier 1 with its header, and supplier 2's headerless
        // receipt line of the same number, product and quantity, a day later.
        {
            const Produto& p = produtoDe(s, f1);
            Documento d = documento(f1.codigo, {}, u"9012"_qs, u"C"_qs, u"5003"_qs, u"Guia de Entrada"_qs, data);
            for (const auto& [forn, dia] : {std::pair{f1.codigo, data}, std::pair{f2.codigo, data.addDays(1)}}) {
                const Linha l = linhaFornecedor(p, d, u"GE"_qs, 6, dia, forn);
                // Only supplier 1's line enters the total, as the header is his; the other line is
                // written but belongs to no header.
                if (forn == f1.codigo)
                    d.soma(p.classe, l.valo, l.iva);
                m.linha(l);
            }
            m.documentoFornecedor(d);
        }
        // A receipt from supplier 2 whose only line bears the day the goods
        // came, not the receipt's: the receipt posts no lines, the direct row
        // posts it.
        {
            const Produto& p = produtoDe(s, f2);
            Documento d = documento(f2.codigo, {}, u"9012"_qs, u"C"_qs, u"5004"_qs, u"Guia de Entrada"_qs, data);
            // Dated a day after the header, yet still part of its total.
            const Linha l = linhaFornecedor(p, d, u"GE"_qs, 4, data.addDays(1), f2.codigo);
            d.soma(p.classe, l.valo, l.iva);
            m.linha(l);
            m.documentoFornecedor(d);
        }
        // Client 1's documents of direct kinds with their headers, and client 2's
        // headerless line of each, of the same number, product and quantity, a
        // day later.
        for (const auto& [num3, num2, num1, desc] :
             {std::tuple{u"9030"_qs, u"TF"_qs, u"7001"_qs, u"Transferência"_qs},
              std::tuple{u"9033"_qs, u"LD"_qs, u"7002"_qs, u"Lançamento Directo"_qs}}) {
            const Produto& p = produtoAoAcaso(s);
            Documento d = documento(c1.codigo, num3, num2, u"D"_qs, num1, desc, data);
            for (const auto& [clie, dia] : {std::pair{c1.codigo, data}, std::pair{c2.codigo, data.addDays(1)}}) {
                const Linha l = linhaCliente(p, d, 2, dia, clie);
                // The same arrangement on the client side: client 2's line is left out of the
                // header's total.
                if (clie == c1.codigo)
                    d.soma(p.classe, l.valo, l.iva);
                m.linha(l);
            }
            m.documentoCliente(d);
        }
        // An invoice to client 1 whose line names supplier 1 too, and a supplier
        // 1 invoice whose line names client 2 too.
        {
            const Produto& p = produtoAoAcaso(s);
            Documento d = documento(c1.codigo, u"9001"_qs, u"FT"_qs, u"D"_qs, u"8001"_qs, u"Factura"_qs, data);
            Linha l = linhaCliente(p, d, 3, data, c1.codigo);
            // Added after the line is built. The document itself goes only to the client file.
            l.forn = f1.codigo;
            d.soma(p.classe, l.valo, l.iva);
            m.linha(l);
            m.documentoCliente(d);
        }
        {
            const Produto& p = produtoDe(s, f1);
            Documento d = documento(f1.codigo, {}, u"9021"_qs, u"C"_qs, u"8002"_qs, u"Factura de Fornecedor"_qs, data);
            Linha l = linhaFornecedor(p, d, u"FR"_qs, 10, data, f1.codigo);
            l.clie = c2.codigo;
            d.soma(p.classe, l.valo, l.iva);
            m.linha(l);
            m.documentoFornecedor(d);
        }
        // Lines of no document: a client's, a supplier's, and one naming both.
        int k = 0;
        for (const auto& [clie, forn] : {std::pair{c2.codigo, QString()}, std::pair{QString(), f2.codigo},
                                          std::pair{c1.codigo, f2.codigo}}) {
            // k gives each line its own type and quantity: D with 1, C with 2, D with 3.
            Linha l = linha(produtoAoAcaso(s), k == 1 ? u"C"_qs : u"D"_qs, 1 + k, data.addDays(2));
            l.clie = clie;
            l.forn = forn;
            // Numbers 9901 to 9903. k is raised here, after the type and quantity have used it.
            l.num1 = QString::number(9901 + k++);
            l.num2 = u"XX"_qs;
            l.num3 = u"9099"_qs;
            l.desc = u"Sem Documento"_qs;
            m.linha(l);
        }
    }
    // Must come after the optional shapes, which write to the same files.
    m.fecha();
}

void Empresa::escreveOutrosCredores(const QString& pasta)
{
    EscritorDbf docs(ficheiro(pasta, u"VqOc03"_qs), camposDocumento(false), kActualizacao);
    EscritorDbf atrib(ficheiro(pasta, u"VqOc04"_qs), camposAtribuicao(false), kActualizacao);
    Sorte s(6);
    // One expense for each hundred product lines, but no fewer than 10: 5000 lines give 50, 500
    // lines give 10.
    const qint64 n = std::max<qint64>(10, m_t.linhas / 100);
    const int dias = int(kInicio.daysTo(kFim));
    // Two separate counts. As some expenses stay unpaid, a payment's number can fall behind that
    // of the expense it pays.
    int despesas = 0, pagamentos = 0;
    for (qint64 i = 0; i < n; ++i) {
        const Fornecedor& f = m_outrosCredores[s.entre(0, int(m_outrosCredores.size()) - 1)];
        Documento d;
        d.codi = f.codigo;
        d.num2 = u"9031"_qs;
        d.tipo = u"C"_qs;
        d.num1 = QString::number(++despesas);
        d.desc = u"Despesa"_qs;
        d.ncon = f.nif;
        // The part of the name before " - ", or the whole name when it has no such separator.
        d.obse = f.nome.section(u" - "_qs, 0, 0);
        d.data = kInicio.addDays(i * dias / n);
        d.venc = d.data.addDays(15);
        // A single amount in class 4 at 23%: 100.00 makes a total of 123.00.
        d.soma(4, arred(s.real(20, 900)), 23);
        const bool pago = s.chance(0.7);
        d.pago = pago ? d.valo : 0.0;
        // The stream yields the writer itself, so the nine leading columns are written first and
        // escreveValores then adds the amounts and closes the record.
        Movimentos::escreveValores(docs << d.codi << d.num2 << d.tipo << d.num1 << d.desc << d.ncon << d.obse << d.data
                                        << d.venc,
                                   d);
        if (pago) {
            Documento p;
            p.num1 = QString::number(++pagamentos);
            p.data = std::min(kFim, d.data.addDays(s.entre(0, 20)));
            // Only the fields that are read below are filled; the other columns are given directly
            // in the stream. The amounts by class stay at zero, as on any payment.
            p.valo = p.pago = d.valo;
            Movimentos::escreveValores(docs << f.codigo << u"9033"_qs << u"D"_qs << p.num1 << u"Pagamento"_qs << f.nif
                                            << QString() << p.data << p.data,
                                       p);
            atrib << f.codigo << d.num1 << p.num1 << d.num2 << u"9033"_qs << d.desc << u"Pagamento"_qs << d.data << d.valo;
            atrib.regista();
        }
    }
    docs.fecha();
    atrib.fecha();
}

void Empresa::escreveEncomendas(const QString& pasta)
{
    EscritorDbf w(ficheiro(pasta, u"VqPr16"_qs),
                  {campoTexto(u"Num3"_qs, 4), campoTexto(u"Forn"_qs, 10), campoTexto(u"Num1"_qs, 10),
                   campoTexto(u"Codi"_qs, 15), campoTexto(u"Depa"_qs, 3), campoTexto(u"Nome"_qs, 40),
                   campoData(u"Data"_qs), campoNumero(u"Quan"_qs, 12, 3), campoNumero(u"QSat"_qs, 12, 3)},
                  kActualizacao);
    Sorte s(7);
    // One order for each two hundred product lines, with a minimum of 5.
    const qint64 n = std::max<qint64>(5, m_t.linhas / 200);
    const int dias = int(kInicio.daysTo(kFim));
    for (qint64 i = 0; i < n; ++i) {
        const Fornecedor& f = fornecedorAoAcaso(s);
        const QDate data = kInicio.addDays(i * dias / n);
        // There is no header record: each line repeats the supplier, date and order number, i + 1.
        for (int k = s.entre(1, 5); k > 0; --k) {
            const Produto& p = produtoDe(s, f);
            // Multiples of five, from 10 to 100.
            const double quan = double(s.entre(2, 20) * 5);
            // Open lines (nothing or part delivered) and lines already delivered in full.
            const int estado = s.entre(0, 2);
            // QSat is what has been delivered: nothing, half or all. The half is cut to a whole
            // number, so 25 ordered gives 12.
            w << u"9026"_qs << f.codigo << QString::number(i + 1) << p.codigo << u"1"_qs << p.nome << data << quan
              << (estado == 0 ? 0.0 : estado == 1 ? double(int(quan / 2)) : quan);
            w.regista();
        }
    }
    w.fecha();
}

void Empresa::escrevePontos(const QString& pasta)
{
    EscritorDbf w(ficheiro(pasta, u"VqGi05"_qs),
                  {campoTexto(u"Cartao"_qs, 10), campoData(u"Data"_qs), campoNumero(u"Pont"_qs, 8),
                   campoNumero(u"Valo"_qs, 12, 2)},
                  kActualizacao);
    Sorte s(8);
    // One record for each entry in the client's list of points; a client with an empty list gets
    // none.
    for (const Cliente& c : m_clientes)
        for (int pontos : c.pontos) {
            // The client's code serves as the card number and the value is twice the points, 50
            // points giving 100.00. Dates are drawn one by one, so the records are not in date
            // order.
            w << c.codigo << kInicio.addDays(s.entre(0, int(kInicio.daysTo(kFim)))) << pontos << double(pontos * 2);
            w.regista();
        }
    w.fecha();
}

} // namespace conv::demo
