/*
 * Turns one staged supplier order line into target rows: it reads the line again by its row
 * number, makes sure the order has a header, resolves the product and writes the order line. The
 * public routine drives the two helpers, and a step that fails returns before the mark, so the
 * staged line stays pending. Header and line share the order number and the warehouse code worked
 * out from the staged line. The header is settled before the line, and the mark comes last.
 */
#include "encomendafornecedor.h"
#include "frame/main.h"
#include "masters/formas.h"
#include "masters/passagem.h"

namespace conv {

namespace {

const QString kVazio = QStringLiteral("");

// The fields of VqPr16 the poster reads, in the order of `Campo`.
enum Campo { Quan, QSat, Codi, Depa, Nome };
// Keep this list and the enum in step: the row is read by enum position, and the length of the
// list is the number of values asked for.
const char* const kCampos[] = {"Quan", "QSat", "Codi", "Depa", "Nome"};

// The supplier's columns that the order header copies, in the order of `ColunaFornecedor`.
enum ColunaFornecedor { Codigo, Descricao, Deferencia, Morada, Local, CodPost, Contribuinte };

// Writes the order's header from its supplier's row unless the order has one;
// false (with its report line) when the supplier is missing.
bool cabecalho(Lancador& l, const EncomendaFornecedor& a, const QString& armazem)
{
    const Dialecto& d = l.destino.dialecto();
    // The check is by order number alone, so the later lines of an order leave its header as the
    // first one wrote it.
    if (temLinha(l.destino.prepara(d.primeiros(1, QStringLiteral("NumEnc FROM ForMovEnc WHERE NumEnc=?"))), {a.NumEnc}))
        return true;
    const QString le = d.primeiros(
        1, QStringLiteral("Codigo,Descricao,Deferencia,Morada,Local,CodPost,Contribuinte FROM Fornece WHERE Codigo=?"));
    // The enum's last value plus one is the column count: Contribuinte is 6, so seven values are
    // read.
    const std::optional<QVariantList> linha =
        primeiraLinha(l.destino.prepara(le), {a.CodigoFornecedor}, Contribuinte + 1);
    if (!linha) {
        EscreveRelatorio(l.janela, QStringLiteral("Fornecedor Inexistente ") + a.CodigoFornecedor);
        return false;
    }
    const QVariantList& fornecedor = *linha;

    const QVariant data = valorData(a.DataEnc);
    NovaLinha n;
    n.poe("NumEnc", a.NumEnc);
    n.poe("CodFornece", fornecedor.at(Codigo));
    n.poe("Descricao", fornecedor.at(Descricao));
    n.poe("Deferencia", fornecedor.at(Deferencia));
    n.poe("Morada", fornecedor.at(Morada));
    n.poe("Local", fornecedor.at(Local));
    n.poe("CodPostal", fornecedor.at(CodPost));
    n.poe("Contribuinte", fornecedor.at(Contribuinte));
    n.poe("DataPedido", data);
    n.poe("DataPrevista", data);
    n.poe("Situacao", QStringLiteral("P"));
    n.poe("Armazem", armazem);
    n.poe("Observa", kVazio);
    n.poe("TipoExpedicao", kVazio);
    n.poe("Utilizador", QStringLiteral("00"));
    n.poe("DataSys", MomentoAtual(l.destino));
    n.poe("ConfPassa", 5);
    for (const char* c : {"TipoEnc", "DadosExtra_AC", "DadosExtra_DataProposta", "DadosExtra_NumProposta",
                          "DadosExtra_Destino", "DadosExtra_CondPagamento"})
        n.poe(c, kVazio);
    l.insercoes.insere(QStringLiteral("ForMovEnc"), n);
    return true;
}

// The next free line number of the order: six digits, after its last line.
QString proximaOrdem(Lancador& l, const QString& numEnc)
{
    // MAX gives one row even for an order with no lines, holding null. A last number of 000012
    // becomes 12, then 13, filled up to six characters.
    Consulta& c = l.destino.prepara(QStringLiteral("SELECT MAX(NumOrdem) FROM ForLinEnc WHERE NumEnc=?"));
    c.executa({numEnc});
    const double ultima = c.proxima() ? ValorNumerico(textoDe(c.valor(0))) : 0;
    c.termina();
    return PreencheTexto(QString::number(qint64(ultima) + 1), 6);
}

} // namespace

void LancaEncomendaFornecedor(Lancador& l, const EncomendaFornecedor& a)
{
    // The conditions are tested again here, so a line already converted or fully delivered is
    // passed over without a report. In SQL a null Quan or QSat fails the comparison too.
    const QString le = selecao(l.origem.dialecto(), QStringLiteral("VqPr16"), kCampos,
                               QStringLiteral("WHERE NumRegisto=? AND CONVERTIDO='N' AND Num3='9026' AND QSat<Quan"));
    const std::optional<QVariantList> linha =
        primeiraLinha(l.origem.prepara(le), {a.NumRegisto}, int(std::size(kCampos)));
    if (!linha)
        return;
    const QVariantList& r = *linha;

    const QString armazem = codigoArmazem(textoDe(r.at(Depa)));
    if (!cabecalho(l, a, armazem))
        return;

    // The product as the target holds it, or the substitute for one it lacks.
    QString codigo = codigoProduto(textoDe(r.at(Codi)), l.definicoes().TamCodPro);
    const Lancador::Produto* p = l.produto(codigo);
    const QString substituto = l.janela.produtoNaoEncontrado();
    // The substitute is looked up just when the line's own product is missing and a substitute is
    // set; codigo keeps the missing code for the report.
    if (!p && !substituto.trimmed().isEmpty())
        p = l.produto(substituto);
    if (!p) {
        EscreveRelatorio(l.janela, QStringLiteral("Produto não Encontrado-> ") + codigo + QStringLiteral(" - ")
                                       + textoDe(r.at(Nome)));
        return;
    }
    // From here on the code is spelt as Produtos holds it, which can differ from the staged one in
    // case or be the substitute's.
    codigo = p->Codigo;

    NovaLinha n;
    n.poe("NumEnc", a.NumEnc);
    n.poe("NumOrdem", proximaOrdem(l, a.NumEnc));
    for (const char* c : {"NumOrdemCli", "NumEncCli", "CodCliente", "DescricaoCli"})
        n.poe(c, kVazio);
    n.poe("CodProFor", codigo);
    n.poe("CodProduto", codigo);
    n.poe("Descricao", p->Descricao);
    n.poe("PrecoVenda", 0);
    n.poe("PrecoCompra", p->UltPrecoCompra.variant());
    n.poe("UPrecoCusto", p->UltPrecoCusto.variant());
    n.poe("PrecoMCusto", p->PrecoMedioCusto.variant());
    for (const char* c : {"DescV1", "DescV2", "DescV3", "DescC1", "DescC2", "DescC3"})
        n.poe(c, 0);
    n.poe("IvaTabVenda", kVazio);
    n.poe("IvaTaxaVenda", 0);
    n.poe("IvaTabCompra", p->IvaTabCompra);
    n.poe("IvaTaxaCompra", p->IvaTaxaCompra);
    // The query let through just lines with QSat below Quan, so this is above zero: 10 ordered and
    // 4 satisfied leave 6.
    n.poe("Quantidade", (Quantia::deVariant(r.at(Quan)) - Quantia::deVariant(r.at(QSat))).variant());
    n.poe("TipoMov", QStringLiteral("P"));
    n.poe("DataMov", valorData(a.DataEnc));
    n.poe("UnidadeVenda", kVazio);
    n.poe("UnidadeCompra", p->UnidadeCompra);
    for (const char* c : {"Estacao", "Sexo", "Referencia", "Modelo", "Cor", "Tamanho", "Comprimento", "Fornece",
                          "Chave", "TipoFac"})
        n.poe(c, kVazio);
    n.poe("NumRegi", 0);
    n.poe("Utilizador", QStringLiteral("00"));
    n.poe("DataSys", MomentoAtual(l.destino));
    n.poe("ConfPassa", 5);
    n.poe("Observa", kVazio);
    n.poe("Forcada", 0);
    n.poe("PrecoAplic", 0);
    n.poe("Vendedor", kVazio);
    n.poe("Ordem_EDI", 0);
    n.poe("Armazem", armazem);
    for (const char* c : {"QuantConvert", "Cubicagem1", "Cubicagem2", "Cubicagem3", "QuantCubicagem", "Paletes",
                          "Pecas"})
        n.poe(c, 0);
    n.poe("Promocao", kVazio);
    for (const char* c : {"DespesaTotal", "Bonus", "Descontos", "QtyPacks"})
        n.poe(c, 0);
    l.insercoes.insere(QStringLiteral("ForLinEnc"), n);
    // Marked after the insert: a mark made earlier would take the line out of the pending ones
    // with no target row behind it.
    l.marca(QStringLiteral("VqPr16"), a.NumRegisto);
}

} // namespace conv
