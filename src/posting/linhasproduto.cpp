/*
 * Posts the pending product lines of one document as MovProduto rows. The lines are read into
 * memory first; each is then resolved into one record of product, type, date, values and costs,
 * from which its row is built and, for client and supplier invoicing, a companion stock row.
 * Delivery-note rows go in one at a time, as each is copied to a history table by its new number;
 * the others go in together at the end, followed by the marks. Number and third party are
 * completed in the caller's struct, so later lines use what an earlier one settled.
 */
#include "linhasproduto.h"
#include "valoreslinha.h"
#include "frame/main.h"
#include "masters/formas.h"
#include "masters/passagem.h"
#include <array>
#include <cmath>
#include <utility>

namespace conv {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kVazio = QStringLiteral("");

// The fields of VqPr03 the poster reads, in the order of `Campo`.
enum Campo { NumRegisto, Clie, Forn, Num1, Num2, Num3, Tipo, Codi, Nome, TPro, Data, PUni, Valo, Quan, Desc1,
             Desc2, Desc3, IVA, Desp, CMed, UniD, Vend, Depa };
// The order must match the enum above, as every r.at() below reads by that position.
const char* const kCampos[] = {"NumRegisto", "Clie", "Forn", "Num1", "Num2", "Num3", "Tipo", "Codi",
                               "Nome", "TPro", "Data", "PUni", "Valo", "Quan", "Desc1", "Desc2",
                               "Desc3", "IVA", "Desp", "CMed", "UniD", "Vend", "Depa"};

QVariant quantia(Quantia q)
{
    return q.variant();
}

// What one staging line resolved to, shared by its row and its companion.
struct Linha {
    QString codigo;          // the product code the rows carry
    // Null when neither the product nor a substitute was found; the line is posted all the same,
    // so each use has to test it.
    const Lancador::Produto* produto = nullptr;
    QString fornecedor;      // the Fornece column
    QString localizacao;
    // These start as the document's and are replaced on a work-order line; the companion row keeps
    // to the document's stock effect.
    QString tipo;            // the row's own type and stock effect
    QString afectaStk;
    QVariant data;           // the row's date and year
    QString ano;
    QString dataLinha;       // the line's own date, yyyy-mm-dd (when read)
    EntradaValores entrada;
    ValoresLinha valores;
    // Stays empty when the document's stock effect starts with neither E nor S, or when an exit
    // finds no cost at all.
    std::optional<CustosLinha> custos;
    // Left empty on other lines, whose rows each get a new GUID.
    QString identifica;      // the composed key of a work-order line
};

// The columns of a MovProduto row, the main row's or the companion's.
NovaLinha movProduto(Lancador& l, const LinhasProduto& a, const QVariantList& r, const Linha& x, bool companheira,
                     const QString& ivaTabela, bool comIvaTabela)
{
    NovaLinha n;
    // A MovProduto row has up to 115 columns: room for them at once.
    n.nomes.reserve(120);
    n.valores.reserve(120);
    n.poe("Codigo", x.codigo);
    // A null name stays null, typed as text; any other name is cut to fifty characters.
    n.poe("Descricao", r.at(Nome).isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(textoDe(r.at(Nome)).left(50)));
    if (companheira) {
        // The companion is made for FC and FF alone, so Z marks client invoicing and W supplier
        // invoicing in front of the document type's ending.
        n.poe("Tipo", (a.Aplic == QStringLiteral("FC") ? QStringLiteral("Z") : QStringLiteral("W")) + ultimos(a.Tipo, 2));
        n.poe("Aplic", QStringLiteral("ST"));
        n.poe("AfectaCli", QStringLiteral("NA"));
        n.poe("AfectaFor", QStringLiteral("NA"));
        n.poe("AfectaStk", a.AfectaStk);
        // The companion takes the line's own date even where the main row takes the document's,
        // which is why the caller reads that date whenever a companion is due.
        n.poe("Data", valorData(x.dataLinha));
        n.poe("Ano", x.dataLinha.left(4));
        n.poe("Sinal", sinalStock(a.AfectaStk));
    } else {
        n.poe("Tipo", x.tipo);
        n.poe("Aplic", a.Aplic);
        n.poe("AfectaCli", a.AfectaCli);
        n.poe("AfectaFor", a.AfectaFor);
        n.poe("AfectaStk", x.afectaStk);
        n.poe("Data", x.data);
        n.poe("Ano", x.ano);
        n.poe("Sinal", sinalStock(x.afectaStk));
    }
    n.poe("Numero", a.Numero);
    n.poe("Preco", quantia(x.entrada.Preco));
    n.poe("QuantNormal", quantia(x.entrada.QuantNormal));
    n.poe("ValorIliq", quantia(x.valores.ValorIliq));
    n.poe("DescontoPer1", quantia(x.entrada.DescontoPer1));
    n.poe("DescontoPer2", quantia(x.entrada.DescontoPer2));
    n.poe("DescontoPer3", quantia(x.entrada.DescontoPer3));
    n.poe("ValDesconto1", quantia(x.valores.ValDesconto1));
    n.poe("ValDesconto2", quantia(x.valores.ValDesconto2));
    n.poe("ValDesconto3", quantia(x.valores.ValDesconto3));
    n.poe("TotalDesconto", quantia(x.valores.TotalDesconto));
    n.poe("IvaTaxa", quantia(x.entrada.IvaTaxa));
    // Without a VAT table the column is left out of the row altogether. The set of columns
    // therefore varies, and so does the INSERT made from it.
    if (comIvaTabela)
        n.poe("IvaTabela", ivaTabela);
    n.poe("ValorIva", quantia(x.valores.ValorIva));
    n.poe("DespesaPer", quantia(x.entrada.DespesaPer));
    n.poe("ValDespesa", quantia(x.valores.ValDespesa));
    n.poe("PrecoAplicado", quantia(x.entrada.Preco));
    // Unknown costs are left out rather than written as zero, which would read as a real price.
    if (x.custos) {
        n.poe("UPCompra", quantia(x.custos->UPCompra));
        n.poe("UPCusto", quantia(x.custos->UPCusto));
        n.poe("PMCusto", quantia(x.custos->PMCusto));
    }
    n.poe("Terceiro", a.Terceiro);
    n.poe("CliFor", a.CliFor);
    // The defaults here and in the next two columns stand in for null; a blank unit is not null
    // and stays blank.
    n.poe("Unidade", r.at(UniD).isNull() ? QStringLiteral("Uni") : textoDe(r.at(UniD)).trimmed().left(3));
    n.poe("Vendedor", r.at(Vend).isNull() ? QStringLiteral("01") : codigoVendedor(textoDe(r.at(Vend))));
    n.poe("Armazem", codigoArmazem(r.at(Depa).isNull() ? QStringLiteral("001") : textoDe(r.at(Depa))));
    n.poe("Localizacao", x.localizacao);
    n.poe("Fornece", x.fornecedor);
    // The main row says S when TPro is above 1: a TPro of 2 gives S, while 1 gives N. The
    // companion leaves the column blank.
    if (companheira)
        n.poe("ProdDiversos", kVazio);
    else
        n.poe("ProdDiversos", Quantia::deVariant(r.at(TPro)) > Quantia(1) ? QStringLiteral("S") : QStringLiteral("N"));
    // Delivery notes carry their own quantity as the base, and other rows carry 0.
    n.poe("QtyBase", a.EGuia && !companheira ? quantia(x.entrada.QuantNormal) : QVariant(0));
    // A row and its companion get different GUIDs, since each call makes its own; a composed key
    // is used as it is.
    n.poe("Identifica", x.identifica.isEmpty() ? GeraGUID() : x.identifica);
    n.poe("Hora", kVazio);
    // The fixed columns come last, so a new column that depends on the line belongs above this
    // call.
    poeConstantesMovProduto(l, n);
    return n;
}

// The VAT table of a line, by the document's module: sales for client
// invoicing, purchases for supplier invoicing and stock; no table otherwise.
bool ivaTabela(Lancador& l, const QString& aplic, Quantia taxa, QString& codigo)
{
    // True means that the document has a table column, not that a code was found: the code can be
    // empty when the operator gives up on a rate.
    if (aplic == QStringLiteral("FC")) {
        codigo = l.codigoIva(taxa, QStringLiteral("V"));
        return true;
    }
    if (aplic == QStringLiteral("FF") || aplic == QStringLiteral("ST")) {
        codigo = l.codigoIva(taxa, QStringLiteral("C"));
        return true;
    }
    return false;
}

} // namespace

// Read to the end before anything is written: the staging connection serves
// the marks and lookups that follow.
Linhas linhasPendentes(Lancador& l, const LinhasProduto& a)
{
    // Each condition is added together with its value, because the marks are filled by position.
    // Changing one without the other would shift the values after it.
    QString onde;
    QVariantList valores;
    // With any other CliFor the lines are picked by document number alone, whoever they belong to.
    if (a.CliFor == QStringLiteral("C")) {
        onde = QStringLiteral("Clie=? AND ");
        valores << a.CodTerceiro;
    } else if (a.CliFor == QStringLiteral("F")) {
        onde = QStringLiteral("Forn=? AND ");
        valores << a.CodTerceiro;
    }
    onde += QStringLiteral("CONVERTIDO='N' AND Num1=?");
    valores << a.Num1;
    // The remaining filters apply when they are set: a row number above 0, and a Num2, Num3 or
    // type that is not blank.
    if (a.NumRegistoLinha > 0) {
        onde += QStringLiteral(" AND NumRegisto=?");
        valores << a.NumRegistoLinha;
    }
    if (!a.Num2.trimmed().isEmpty()) {
        onde += QStringLiteral(" AND Num2=?");
        valores << a.Num2;
    }
    if (!a.Num3.trimmed().isEmpty()) {
        onde += QStringLiteral(" AND Num3=?");
        valores << a.Num3;
    }
    if (!a.TipoLinha.trimmed().isEmpty()) {
        onde += QStringLiteral(" AND Tipo=?");
        valores << a.TipoLinha;
    }
    // A handful of conditions come back for every document: each statement's
    // text is made once, by dialect.
    const Dialecto& d = l.origem.dialecto();
    static QHash<QString, QString> textos[2];
    // The reference adds an empty entry for new conditions, and the text made below fills it. The
    // text can be shared between documents because their values are marks, not part of it.
    QString& le = textos[d.sqlite() ? 1 : 0][onde];
    if (le.isEmpty())
        le = selecao(d, QStringLiteral("VqPr03"), kCampos, QStringLiteral("WHERE ") + onde);
    return leLinhas(l.origem.prepara(le), valores, int(std::size(kCampos)));
}

bool temLinhaCom(const Linhas& linhas, const QVariant& num2, const QVariant& num3)
{
    // A null matches nothing, not even another null, as in an SQL comparison.
    if (num2.isNull() || num3.isNull())
        return false;
    // The keys are made once, outside the loop. Comparing keys rather than raw text lets values
    // match as the server would match them.
    const QString n2 = chaveServidor(num2), n3 = chaveServidor(num3);
    for (const QVariantList& r : linhas) {
        if (!r.at(Num2).isNull() && !r.at(Num3).isNull() && chaveServidor(r.at(Num2)) == n2
            && chaveServidor(r.at(Num3)) == n3)
            return true;
    }
    return false;
}

void poeConstantesMovProduto(Lancador& l, NovaLinha& n)
{
    // The same columns and values on every row but the clock: made once, and
    // copied in (a copy shares each text), around the row's DataSys.
    static const std::array<NovaLinha, 2> constantes = [] {
        // There are two parts because DataSys sits between them and differs from row to row.
        std::array<NovaLinha, 2> partes;
        {
            NovaLinha& n = partes[0];
            n.poe("Fechado", QStringLiteral("S"));
            n.poe("Caixa", kVazio);
            for (const char* c : {"QuantConvert", "Cubicagem1", "Cubicagem2", "Cubicagem3", "QuantCubicagem"})
                n.poe(c, 0);
            n.poe("DescontoPerGeral", 0);
            n.poe("ValDescontoGeral", 0);
            n.poe("PVPAplicado", QStringLiteral("D"));
            n.poe("Portes", 0);
            for (const char* c : {"ArmazemDest", "TipoEncomenda", "NumEncomenda"})
                n.poe(c, kVazio);
            n.poe("RegiEncomenda", 0);
            for (const char* c : {"TipoGuia", "NumGuia", "DataGuia", "Estacao", "Sexo", "Referencia", "Modelo", "Cor",
                                  "Tamanho", "Comprimento"})
                n.poe(c, kVazio);
            for (const char* c : {"ObsLinha", "Chave", "ContaContab"})
                n.poe(c, kVazio);
            n.poe("OutUniCod", kVazio);
            n.poe("OutUniQuant", 0);
            for (const char* c : {"ImpTrans", "Cambio"})
                n.poe(c, kVazio);
            n.poe("ValCambio", 1);
            for (const char* c : {"VendedorFixo", "Lote", "DataValidade", "DataFabrico", "NumOrdemGuias"})
                n.poe(c, kVazio);
            for (const char* c : {"TaxaIRS", "IncidIRS", "ValorIRS", "Felbrin"})
                n.poe(c, 0);
            for (const char* c : {"NumControlo", "Rotura"})
                n.poe(c, kVazio);
            n.poe("SelecFecha", 1);
            for (const char* c : {"DocPublicidade", "DocAssinatura", "NumOrdemAssiPub"})
                n.poe(c, kVazio);
            n.poe("Ordem_EDI", 0);
            n.poe("DataDevolucao", kVazio);
            n.poe("CodigoBarras", kVazio);
            for (const char* c : {"Paletes", "Pecas", "Bonus"})
                n.poe(c, 0);
            n.poe("Kordano", kVazio);
            n.poe("CalculoFacturaDesconto", 0);
            for (const char* c : {"IGIF_Produto", "IGIF_NumContrato", "Promocao", "ArmazemTemporario"})
                n.poe(c, kVazio);
            n.poe("ArmazemTemporario_QtyChecked", 0);
            n.poe("Referencia_Troca", kVazio);
            n.poe("ConfPassa", 5);
            n.poe("Integrou", QStringLiteral("N"));
            n.poe("Utilizador", QStringLiteral("00"));
        }
        {
            NovaLinha& n = partes[1];
            for (const char* c : {"Armazem_PMCusto", "Armazem_UPCompra", "Armazem_UPCusto", "IvaCustos_Taxa",
                                  "IvaCustos_Valor"})
                n.poe(c, 0);
            n.poe("IdentificaRelacionado", kVazio);
        }
        return partes;
    }();
    // Names and values are appended together, so that the value at a position belongs to the name
    // at the same position.
    auto junta = [&n](const NovaLinha& c) {
        n.nomes.insert(n.nomes.end(), c.nomes.begin(), c.nomes.end());
        n.valores.append(c.valores);
    };
    junta(constantes[0]);
    // The time is taken for each row; inside the static parts it would stay at that of the first
    // row.
    n.poe("DataSys", MomentoAtual(l.destino));
    junta(constantes[1]);
}

ProdutoDaLinha produtoDaLinha(Lancador& l, const QVariant& codi, const QVariant& tPro, const QVariant& nome,
                              bool diversoAoSubstituto)
{
    ProdutoDaLinha x;
    x.codigo = codigoProduto(textoDe(codi), l.definicoes().TamCodPro);
    x.produto = l.produto(x.codigo);
    const QString substituto = l.janela.produtoNaoEncontrado();
    const bool comSubstituto = !substituto.trimmed().isEmpty();
    const bool diverso = diversoAoSubstituto && Quantia::deVariant(tPro) > Quantia(1);
    // The substitute replaces a missing product and, when the caller asks for it, the product of a
    // line whose TPro is above 1. A line that already carries the substitute's code is left alone.
    if (comSubstituto
        && (!x.produto
            || (diverso && x.codigo.trimmed().toUpper() != substituto.trimmed().toUpper()))) {
        if (const Lancador::Produto* p = l.produto(substituto)) {
            x.codigo = substituto;
            x.produto = p;
        }
    }
    if (!x.produto) {
        // The result keeps the converted code with a null product, and the caller decides what to
        // do with the line.
        EscreveRelatorio(l.janela, QStringLiteral("Produto não Encontrado-> ") + x.codigo + QStringLiteral(" - ")
                                       + textoDe(nome));
        return x;
    }
    // Takes the spelling held in Produtos, so the rows carry the stored code and not the one that
    // was typed.
    x.codigo = x.produto->Codigo;
    return x;
}

void LancaLinhasProduto(Lancador& l, LinhasProduto& a)
{
    // Lines handed over by the caller are taken out of the struct as they are used, so a second
    // call with it reads what is still pending instead of posting the same lines again.
    const Linhas linhas = a.Pendentes ? *std::exchange(a.Pendentes, std::nullopt) : linhasPendentes(l, a);
    if (linhas.isEmpty())
        return;
    const DefinicoesExecucao& def = l.definicoes();
    const int colunaLocal = l.janela.opcaoLocalizacao();
    // Delivery notes get no companion, whatever their module.
    const bool comCompanheira = !a.EGuia && (a.Aplic == QStringLiteral("FC") || a.Aplic == QStringLiteral("FF"));
    bool numeroSubido = false;
    QList<qint64> marcadas; // marked together once the document's lines are written
    std::vector<NovaLinha> novas; // the document's rows, inserted together after its last line

    for (const QVariantList& r : linhas) {
        const bool obra = textoDe(r.at(Num3)) == QStringLiteral("9006");
        Linha x;
        // A line dated by itself must hold a date; one that does not is
        // reported and left pending, and the document's other lines go on.
        if (a.DataDaLinha || obra || comCompanheira) {
            const std::optional<QDate> d = dataOuRelatorio(l.janela, QStringLiteral("VqPr03"), r.at(NumRegisto),
                                                           QStringLiteral("Data"), r.at(Data));
            if (!d) {
                // A call for one line ends here instead of going on to another line of the
                // document.
                if (a.SoUmaLinha)
                    break;
                continue;
            }
            x.dataLinha = d->toString(Qt::ISODate);
        }

        // Looked up by the staged code, before the conversion below, because VqPr01 is searched by
        // that code.
        x.localizacao = l.localizacao(colunaLocal, r.at(Codi));
        const ProdutoDaLinha p = produtoDaLinha(l, r.at(Codi), r.at(TPro), r.at(Nome));
        x.codigo = p.codigo;
        x.produto = p.produto;
        // On a supplier document the document's supplier comes before the product's own; on the
        // others the product's supplier is the only source.
        if (a.CliFor == QStringLiteral("F"))
            x.fornecedor = !a.Terceiro.trimmed().isEmpty() ? a.Terceiro
                                                           : (x.produto ? x.produto->ForneceExterno : QString());
        else
            x.fornecedor = x.produto ? x.produto->ForneceExterno : QString();

        l.janela.status(l.janela.statusTexto() + kCrLf + x.codigo);
        l.janela.cede();

        // Filled to eight characters before it is used in the work-order key, the row and the
        // type's last number, so all three agree. A longer number is kept as it is.
        if (a.Numero.size() < 8)
            a.Numero = PreencheTexto(a.Numero, 8);
        if (a.Terceiro.trimmed().isEmpty()) {
            if (a.CliFor == QStringLiteral("C")) {
                a.Terceiro = codigoCliente(textoDe(r.at(Clie)), def.TamCodCli);
            } else if (a.CliFor == QStringLiteral("F")) {
                const QString forn = textoDe(r.at(Forn));
                // A staged line without a supplier falls back on the one found above for the
                // product.
                a.Terceiro = codigoFornecedor(forn.trimmed().isEmpty() ? x.fornecedor : forn, def.TamCodFor);
            }
        }

        // The row's type, stock effect, date and quantity: a work-order
        // material line is retyped by the sign of its quantity, stored positive
        // and dated by itself.
        x.tipo = a.Tipo;
        x.afectaStk = a.AfectaStk;
        x.data = valorData(a.Data);
        x.ano = a.Ano;
        // A line dated by itself takes its year from the same date, so the two cannot disagree.
        if (a.DataDaLinha || obra) {
            x.data = valorData(x.dataLinha);
            x.ano = x.dataLinha.left(4);
        }
        const Quantia quan = Quantia::deVariant(r.at(Quan));
        x.entrada.QuantNormal = quan;
        if (obra) {
            // A quantity of -3 gives DOB with S- and is stored as 3; zero counts as positive and
            // gives SOB with S+.
            x.tipo = quan >= Quantia() ? QStringLiteral("SOB") : QStringLiteral("DOB");
            x.afectaStk = quan >= Quantia() ? QStringLiteral("S+") : QStringLiteral("S-");
            x.entrada.QuantNormal = quan < Quantia() ? -quan : quan;
            // The staged row number at the end tells apart two lines with the same product in one
            // document. Number and third party must already be completed, as they are above.
            x.identifica = a.Numero + a.Terceiro + x.codigo + QString::number(r.at(NumRegisto).toLongLong());
        }
        x.entrada.Preco = Quantia::deVariant(r.at(PUni));
        const QString num2 = textoDe(r.at(Num2));
        // For these two kinds of line the line's value serves as its price, but just when the unit
        // price is zero.
        if ((num2 == QStringLiteral("TF") || num2 == QStringLiteral("RT")) && x.entrada.Preco == Quantia())
            x.entrada.Preco = Quantia::deVariant(r.at(Valo));
        x.entrada.DescontoPer1 = Quantia::deVariant(r.at(Desc1));
        x.entrada.DescontoPer2 = Quantia::deVariant(r.at(Desc2));
        x.entrada.DescontoPer3 = Quantia::deVariant(r.at(Desc3));
        x.entrada.IvaTaxa = Quantia::deVariant(r.at(IVA));
        x.entrada.DespesaPer = Quantia::deVariant(r.at(Desp));
        // Every input has to be in place by now, since discounts, expense and VAT are worked out
        // together from the one struct.
        x.valores = calculaValoresLinha(x.entrada, def.NumCasasDec);

        // Cost prices by the document's stock effect: an entry prices the
        // product, an exit takes the legacy average cost or the product's own.
        const QChar efeito = a.AfectaStk.isEmpty() ? QChar() : a.AfectaStk.at(0);
        // Keeps null apart from zero: an entry's cost calculation is told whether the staged line
        // had an average cost at all.
        const std::optional<Quantia> cMed =
            r.at(CMed).isNull() ? std::nullopt : std::optional<Quantia>(Quantia::deVariant(r.at(CMed)));
        if (efeito == u'E') {
            x.custos = custosEntrada(x.entrada, x.valores, cMed);
            // The product's prices change at once, so a later exit of the same product in this run
            // is costed with them.
            l.actualizaPrecos(x.codigo, x.custos->UPCompra, x.custos->UPCusto, x.custos->PMCusto);
        } else if (efeito == u'S') {
            // A staged average of 4.20 fills all three costs with 4.20. At zero, below zero or
            // null, the product's own three prices are used if it was found.
            if (cMed && *cMed > Quantia())
                x.custos = CustosLinha{*cMed, *cMed, *cMed};
            else if (x.produto)
                x.custos = CustosLinha{x.produto->UltPrecoCompra, x.produto->UltPrecoCusto, x.produto->PrecoMedioCusto};
        }

        QString iva;
        const bool comIva = ivaTabela(l, a.Aplic, x.entrada.IvaTaxa, iva);
        NovaLinha principal = movProduto(l, a, r, x, false, iva, comIva);
        if (comCompanheira) {
            // The companion asks for its VAT table again, as a row of its own;
            // the row and its companion go in with the document's other rows.
            QString ivaCompanheira;
            const bool comIvaCompanheira = ivaTabela(l, a.Aplic, x.entrada.IvaTaxa, ivaCompanheira);
            // The main row goes in just ahead of its companion, which keeps each pair together and
            // in line order.
            novas.push_back(std::move(principal));
            novas.push_back(movProduto(l, a, r, x, true, ivaCompanheira, comIvaCompanheira));
        } else if (a.EGuia) {
            // Inserted at once and not with the batch, because the copy to HistoricoGuias needs
            // the number the new row was given.
            Consulta& insere = l.insercoes.para(QStringLiteral("MovProduto"), principal, true);
            insere.executa(principal.valores);
            const qint64 numRegisto = insere.proxima() ? insere.valor(0).toLongLong() : 0;
            // The insert's result is closed before the copy starts to work on the same connection.
            insere.termina();
            DuplicaRegisto(l.destino, QStringLiteral("MovProduto"), numRegisto, QString(),
                           QStringLiteral("HistoricoGuias"));
        } else {
            novas.push_back(std::move(principal));
        }
        // Done once per call and after a line got through, so a document whose lines were all left
        // pending does not raise the number.
        if (!numeroSubido) {
            l.sobeNumero(a.Tipo, a.Numero);
            numeroSubido = true;
        }
        // Lines skipped for their date do not reach this point, so they stay out of the marks.
        marcadas << r.at(NumRegisto).toLongLong();
        if (a.SoUmaLinha)
            break;
    }
    // The rows go in before the marks, so a staged line is not taken as converted ahead of its
    // target rows. For delivery notes the list is empty, as their rows are already in.
    l.insercoes.insere(QStringLiteral("MovProduto"), novas);
    l.marca(QStringLiteral("VqPr03"), marcadas);
}

} // namespace conv
