/*
 * Converts the legacy products of VqPr01 into the target product table, one inserted row per code
 * the target does not hold yet. ConverteProdutos first clears earlier converted rows if asked,
 * then forms each product's code, probes the target for it and gathers the columns in a NovaLinha.
 * Referencias translates legacy groups and families and supplies suppliers' VAT markets and rates,
 * loading each legacy table on first use and keeping it for the run. DeterminaTaxaIva turns a
 * product's VAT class into a rate and that rate into a row of kEscaloes, whose four values end up
 * in the product.
 */
#include "definicoes.h"
#include "formas.h"
#include "passagem.h"
#include "seccoes.h"
#include "frame/main.h"
#include <QDate>
#include <QHash>
#include <array>
#include <memory>
#include <optional>

namespace conv {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The fields of VqPr01 the section reads, in the order of `Campo`.
enum Campo { Codi, Nome, Refe, Grup, SubG, Forn, Comp, Cust, CMed, UniC, UniV,
             // The price and margin loops compute their index as Vend1 + i and Marg1 + i, so i = 2
             // reads Vend3 and Marg3. Each run of seven must therefore stay together and in order.
             Vend1, Vend2, Vend3, Vend4, Vend5, Vend6, Vend7, Marg1, Marg2, Marg3, Marg4, Marg5, Marg6, Marg7,
             CalMg, SMax, SMin, SEco, TDesc, TTiva };
// This is the select list, and a row's values are read by the position that `Campo` gives. A field
// added or moved here must take the same place in the enum, or the columns after it are read under
// the wrong name.
const char* const kCampos[] = {"Codi", "Nome", "Refe", "Grup", "SubG", "Forn", "Comp", "Cust", "CMed", "UniC", "UniV",
                               "Vend1", "Vend2", "Vend3", "Vend4", "Vend5", "Vend6", "Vend7",
                               "Marg1", "Marg2", "Marg3", "Marg4", "Marg5", "Marg6", "Marg7",
                               "CalMg", "SMax", "SMin", "SEco", "TDesc", "TTiva"};
// Target columns paired by position with Vend1 to Vend7; kMargens is paired the same way with
// Marg1 to Marg7.
const char* const kPrecos[] = {"PrecoVenda1", "PrecoVenda2", "PrecoVenda3", "PrecoVenda4", "PrecoVenda5",
                               "PrecoVenda6", "PrecoVenda7"};
const char* const kMargens[] = {"Margem1", "Margem2", "Margem3", "Margem4", "Margem5", "Margem6", "Margem7"};

// A logical flag as a number: staging keeps DBF logicals as "T" or "F".
QVariant numeroDeLogico(const QVariant& v)
{
    // Only text is interpreted; a number already stored as such, or a value without a type, goes
    // on unchanged.
    if (v.typeId() != QMetaType::QString)
        return v;
    const QString t = v.toString().trimmed().toUpper();
    if (t == u'T' || t == u'Y' || t == u'S')
        return 1;
    if (t.isEmpty() || t == u'F' || t == u'N')
        return 0;
    // Text that is none of the known letters is kept as it was read, so "1" stays the text "1".
    return v;
}

// The sale and purchase VAT tables of a rate.
struct Escalao {
    QList<int> taxas;
    const char* tabVenda;
    int taxaVenda;
    const char* tabCompra;
    int taxaCompra;
};

// No rate stands in two rows, so the order of the rows does not affect the result. Sale and
// purchase can differ: rate 6 sells under "02" at 5 and buys under "10" at 6. Rates absent from
// the lists, such as 7 or 11, have no tables at all.
const Escalao kEscaloes[] = {
    {{0}, "01", 0, "05", 0},
    {{4, 5}, "02", 5, "06", 5},
    {{6}, "02", 5, "10", 6},
    {{8, 9, 10}, "03", 10, "07", 10},
    {{12, 13}, "03", 10, "11", 13},
    {{14, 15, 16, 18}, "04", 18, "08", 18},
    {{17, 19, 20, 21, 23}, "04", 18, "12", 23},
};

// The legacy tables the products refer to, read once, on first need.
class Referencias {
public:
    explicit Referencias(Ligacao& origem) : m_origem(origem) {}

    // The target group and family codes of a legacy group and family ("" when not coded).
    QString grupo(const QVariant& grup)
    {
        // The optional tells "not read yet" from "read and empty", so a legacy table without rows
        // is not queried again for each product.
        if (!m_grupos) {
            m_grupos.emplace();
            for (const QVariantList& l : le(QStringLiteral("VqTb10"), {QStringLiteral("Codi"), QStringLiteral("Equivalencia")}))
                m_grupos->insert(chaveServidor(l.at(0)), textoDe(l.at(1)));
        }
        // An unknown group gives an empty string, which ConverteProdutos replaces with "000".
        return m_grupos->value(chaveServidor(grup));
    }
    QString familia(const QVariant& grup, const QVariant& subG)
    {
        // A family code has meaning only within its group, so both parts form the key; the same
        // subgroup under two groups can lead to two families.
        if (!m_familias) {
            m_familias.emplace();
            for (const QVariantList& l :
                 le(QStringLiteral("VqTb11"), {QStringLiteral("Codi"), QStringLiteral("Coda"), QStringLiteral("Equivalencia")}))
                m_familias->insert(chaveFamilia(l.at(0), l.at(1)), textoDe(l.at(2)));
        }
        return m_familias->value(chaveFamilia(grup, subG));
    }
    // The VAT market of a legacy supplier ("" when the supplier is not there).
    QString mercadoFornecedor(const QVariant& forn)
    {
        if (!m_fornecedores) {
            m_fornecedores.emplace();
            for (const QVariantList& l : le(QStringLiteral("VqFr01"), {QStringLiteral("Codi"), QStringLiteral("TIVA")}))
                m_fornecedores->insert(chaveServidor(l.at(0)), textoDe(l.at(1)));
        }
        return m_fornecedores->value(chaveServidor(forn));
    }
    // The rate of VAT class `classe` (1 to 4) in `mercado`; 0 when there is none.
    Quantia taxa(const QString& mercado, int classe)
    {
        // The rates must be loaded before the lookup. `classe` has to be 1 to 4, because it
        // becomes index 0 to 3 of the four rates; DeterminaTaxaIva handles class 0 without coming
        // here.
        leMercados();
        const auto i = m_mercados->constFind(chaveServidor(mercado));
        return i == m_mercados->constEnd() ? Quantia() : Quantia::deVariant(i->at(classe - 1));
    }
    // The first market whose class-4 rate is 18, the one used when a supplier has none.
    QString mercadoOmissao()
    {
        leMercados();
        return m_mercadoOmissao;
    }

private:
    // First row of a key wins, as a lookup returns the first row it finds.
    struct Tabela : QHash<QString, QString> {
        // Hides QHash::insert, which would replace the value of a key already present and so let
        // the last row win.
        void insert(const QString& k, const QString& v)
        {
            if (!contains(k))
                QHash::insert(k, v);
        }
    };

    static QString chaveFamilia(const QVariant& grup, const QVariant& subG)
    {
        // The separator keeps different pairs apart: group "1" with subgroup "23" and group "12"
        // with subgroup "3" would otherwise both give "123".
        return chaveServidor(grup) + QChar(0x1F) + chaveServidor(subG);
    }
    QList<QVariantList> le(const QString& tabela, const QStringList& campos)
    {
        return leLinhas(m_origem, selecao(m_origem.dialecto(), tabela, campos));
    }
    void leMercados()
    {
        if (m_mercados)
            return;
        // One pass fills both the rates by market and the fallback market, so whichever of taxa
        // and mercadoOmissao is called first does the reading for both.
        m_mercados.emplace();
        bool omissaoAchado = false;
        for (const QVariantList& l : le(QStringLiteral("VqTb09"), {QStringLiteral("Codi"), QStringLiteral("Taxa1"),
                                                                  QStringLiteral("Taxa2"), QStringLiteral("Taxa3"),
                                                                  QStringLiteral("Taxa4")})) {
            const QString k = chaveServidor(l.at(0));
            // This is a plain QHash, without the insert of Tabela, so the first-row rule has to be
            // checked here.
            if (!m_mercados->contains(k))
                m_mercados->insert(k, {l.at(1), l.at(2), l.at(3), l.at(4)});
            // The flag, not the text of the market, marks the search as over, so later markets at
            // 18 do not replace the first. A null class-4 rate is passed over before any
            // comparison.
            if (!omissaoAchado && !l.at(4).isNull() && Quantia::deVariant(l.at(4)) == Quantia(18)) {
                omissaoAchado = true;
                m_mercadoOmissao = textoDe(l.at(0));
            }
        }
    }

    Ligacao& m_origem;
    std::optional<Tabela> m_grupos, m_familias, m_fornecedores;
    std::optional<QHash<QString, std::array<QVariant, 4>>> m_mercados;
    QString m_mercadoOmissao;
};

// The VAT class of a product: 1 to 4, or 0 when it names none of the four
// rate columns (an empty class among them).
int classeIva(const QVariant& tTiva)
{
    // Blanks around the class are ignored: "2 " gives 2, while "12", "5" and an empty class give
    // 0.
    const QString t = textoDe(tTiva).trimmed();
    if (t.size() == 1 && t.at(0) >= u'1' && t.at(0) <= u'4')
        return t.at(0).digitValue();
    return 0;
}

// The product's sale and purchase VAT tables, from the VAT market of its
// supplier or, when the supplier has none, the fallback market. Problems go to
// the report before the product is saved; nullopt when the rate falls into no
// table (the product keeps the table's defaults).
std::optional<Escalao> DeterminaTaxaIva(Seccao& s, Referencias& ref, const QString& codigo, const QVariant& tTiva,
                                        const QVariant& forn)
{
    // Stays zero unless a market supplies a rate. A product without a VAT class, or without any
    // market, then matches the first row of kEscaloes and is saved under "01" and "05" at 0, after
    // its report line.
    Quantia taxa;
    const int classe = classeIva(tTiva);
    if (classe == 0) {
        EscreveRelatorio(s.janela, QStringLiteral("Produto sem Taxa de IVA  -> ") + codigo);
    } else {
        // The lookup takes the legacy supplier code, not the one formed for the target. The
        // fallback serves only an empty market: a market code that VqTb09 lacks gives rate 0
        // instead.
        const QString mercado = ref.mercadoFornecedor(forn);
        if (!mercado.isEmpty()) {
            taxa = ref.taxa(mercado, classe);
        } else {
            const QString omissao = ref.mercadoOmissao();
            if (!omissao.trimmed().isEmpty())
                taxa = ref.taxa(omissao, classe);
            else
                EscreveRelatorio(s.janela, QStringLiteral("Produto ") + codigo
                                               + QStringLiteral(" sem Mercado definido. Ficou com taxa de IVA ")
                                               + taxa.texto() + QStringLiteral("%"));
        }
    }
    for (const Escalao& e : kEscaloes) {
        for (int t : e.taxas) {
            // The match is exact, not by range: a rate of 5.5 does not fall under 5 or 6 but
            // reaches the report below.
            if (taxa == Quantia(t))
                return e;
        }
    }
    EscreveRelatorio(s.janela, QStringLiteral("Produtos -> Taxa de IVA não Encontrada ") + taxa.texto()
                                   + QStringLiteral(" Produto -> ") + codigo);
    return std::nullopt;
}

} // namespace

void ConverteProdutos(Seccao& s)
{
    const Dialecto& d = s.destino.dialecto();
    const QString tabela = d.cita(s.destinoNome);
    // Must come before the probes: converted rows of an earlier run that were still there would be
    // found by their codes, and their products reported as repeated instead of being converted
    // anew.
    s.eliminaConvertidos();
    s.preparaProgresso(QStringLiteral("VqPr01"));

    const Linhas linhas = leLinhas(
        s.origem, selecao(s.origem.dialecto(), QStringLiteral("VqPr01"), kCampos, QStringLiteral("WHERE Codi<>''")));

    const DefinicoesExecucao& def = definicoesExecucao();
    Referencias ref(s.origem);
    // Runs once per product on the same connection as the inserts. It asks for the code as formed
    // for the target, since two different legacy codes may be formed into the same one.
    Consulta sonda(s.destino, d.primeiros(1, QStringLiteral("Codigo FROM ") + tabela + QStringLiteral(" WHERE Codigo=?")));
    // With and without the VAT columns, each prepared once.
    Insercoes insercoes(s.destino);

    for (const QVariantList& r : linhas) {
        // Comes before the repeated-code test so that skipped products also move the progress bar.
        s.avanca();
        const QString codigo = codigoProduto(textoDe(r.at(Codi)), def.TamCodPro);
        MostraStatus(s.janela, s.destinoNome + QStringLiteral(" -> ") + codigo + kCrLf + textoDe(r.at(Nome)));

        // The product already in the target is left as it is; the legacy one only leaves a report
        // line.
        if (temLinha(sonda, {codigo})) {
            EscreveRelatorio(s.janela, QStringLiteral("Produto REPETIDO -> ") + codigo);
            continue;
        }

        QString grupo = ref.grupo(r.at(Grup));
        if (grupo.trimmed().isEmpty())
            grupo = QStringLiteral("000");
        // The lookup uses the legacy group, not the `grupo` just formed, so a group that fell back
        // to "000" can still have a coded family.
        QString familia = ref.familia(r.at(Grup), r.at(SubG));
        if (familia.trimmed().isEmpty())
            familia = QStringLiteral("000");
        // The supplier is referred to by the code the supplier section gave it.
        const QString fornecedor = codigoFornecedor(textoDe(r.at(Forn)), def.TamCodFor);
        const QString vazio = QStringLiteral("");

        NovaLinha n;
        n.poe("Codigo", codigo);
        // The cut comes last, so the description never exceeds 50 characters whatever SemApostrofo
        // does to its length.
        n.poe("Descricao", SemApostrofo(textoDe(r.at(Nome))).left(50));
        n.poe("DescricaoAgeMar", r.at(Refe));
        n.poe("Situacao", QStringLiteral("A"));
        for (const char* c : {"Servico", "Portes", "Cubicagem", "Medic", "Especial"})
            n.poe(c, 0);
        n.poe("Grupo", grupo);
        n.poe("Familia", familia);
        n.poe("SubFamilia", QStringLiteral("000"));
        n.poe("ForneceExterno", fornecedor);
        n.poe("ForneceLocal", fornecedor);
        n.poe("CodigoProForneceExterno", codigo);
        n.poe("CodigoProForneceLocal", codigo);
        n.poe("UltPrecoCompra", r.at(Comp));
        n.poe("UltPrecoCusto", r.at(Cust));
        n.poe("UltPrecoFactura", 0);
        n.poe("PrecoMedioCusto", r.at(CMed));
        // Leading blanks are dropped before the cut, so " UNID" gives "UNI" and not " UN".
        n.poe("UnidadeCompra", SemApostrofo(textoDe(r.at(UniC)).trimmed().left(3)));
        n.poe("UnidadeVenda", SemApostrofo(textoDe(r.at(UniV)).trimmed().left(3)));
        for (int i = 0; i < 7; ++i)
            n.poe(kPrecos[i], r.at(Vend1 + i));
        for (int i = 0; i < 7; ++i)
            n.poe(kMargens[i], r.at(Marg1 + i));
        for (const char* c : {"DescontoCompra1", "DescontoCompra2", "DescontoCompra3", "DescontoVenda1",
                              "DescontoVenda2", "DescontoVenda3"})
            n.poe(c, 0);
        // Without a match the four VAT columns are left out of the row altogether rather than set
        // to zero or null, which is what lets the target's defaults apply. This is why the inserts
        // come in two shapes.
        if (const std::optional<Escalao> e = DeterminaTaxaIva(s, ref, codigo, r.at(TTiva), r.at(Forn))) {
            n.poe("IvaTabVenda", QString::fromLatin1(e->tabVenda));
            n.poe("IvaTaxaVenda", e->taxaVenda);
            n.poe("IvaTabCompra", QString::fromLatin1(e->tabCompra));
            n.poe("IvaTaxaCompra", e->taxaCompra);
        }
        n.poe("ActualizaPreco", numeroDeLogico(r.at(CalMg)));
        n.poe("ActualizaTudo", 1);
        n.poe("ActualizaPorUPCusto", 0);
        n.poe("ActualizaPorPMC", 1);
        n.poe("Referencia", 0);
        n.poe("StkMaximo", r.at(SMax));
        n.poe("StkMinimo", r.at(SMin));
        n.poe("StkPontoEncomenda", r.at(SEco));
        for (const char* c : {"EncPendCliente", "EncPendCasa"})
            n.poe(c, 0);
        n.poe("VendedorHabitual", QStringLiteral("01"));
        n.poe("Reflexao", vazio);
        n.poe("DespesaUnidade", 0);
        n.poe("Observa", vazio);
        for (const char* c : {"CtrlExistencia", "PropoeDespesa", "OutUnidades", "DespesaUnidadePerc", "DespValor",
                              "DespPercent", "ConverteUnidade", "ConverteUnidadeVal"})
            n.poe(c, 0);
        n.poe("Foto", vazio);
        for (const char* c : {"Lote", "FormulaLote", "ControlaDataValidade_Fabrico"})
            n.poe(c, 0);
        n.poe("ContaContabil", vazio);
        for (const char* c : {"QtyConverteEtiquetas", "UltPrecoCompraCIva"})
            n.poe(c, 0);
        for (const char* c : {"DataUltCompra", "DataUltVenda"})
            n.poe(c, vazio);
        for (const char* c : {"TaxaIRS", "ImpCopa", "Comissao"})
            n.poe(c, 0);
        n.poe("OrderEtiquetas", vazio);
        for (const char* c : {"DiasDevolucao", "MedicComparticipado", "DiasValidade"})
            n.poe(c, 0);
        for (const char* c : {"LoteVirtual", "LocalizacaoVirtual", "FotoWeb"})
            n.poe(c, vazio);
        n.poe("AdicionaOutrosImpostosAoValorDasVendas", 0);
        for (const char* c : {"ContaContabil_B", "OutroDescritivoWEB", "FotoWeb1"})
            n.poe(c, vazio);
        for (const char* c : {"PrecoActualizado", "QuantidadeEmbalagem", "UnidadeEmbalagem", "Template"})
            n.poe(c, 0);
        n.poe("TemplateDescricao", vazio);
        n.poe("ValorImposto", 0);
        for (const char* c : {"Kordano_CodigoViatura", "Kordano_CodigoDespesa"})
            n.poe(c, vazio);
        n.poe("Pesagem", 0);
        for (const char* c : {"IGIF_Produto", "IGIF_NumContrato", "LAV_Localizacao"})
            n.poe(c, vazio);
        n.poe("DescontoTabelado", codigoDescontoTabelado(textoDe(r.at(TDesc))));
        // Bound as a date: yyyy-mm-dd, whatever date format the server reads text in.
        n.poe("DataCriacao", QDate::currentDate());
        // The mark that apagaConvertidos looks for. Without it, a later run with the delete option
        // would leave these products in place and then skip their codes as repeated.
        n.poe("ConfPassa", 5);
        n.poe("Utilizador", QStringLiteral("00"));
        n.poe("DataSys", MomentoAtual(s.destino));

        insercoes.insere(s.destinoNome, n);
    }
}

} // namespace conv
