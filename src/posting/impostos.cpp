#include "impostos.h"
#include "frame/main.h"
#include "masters/passagem.h"
#include <QHash>
#include <QStringList>
#include <QVariantList>
#include <array>
#include <vector>

namespace conv {

namespace {

// One of the four VAT tables of a tax code's total.
struct Escalao {
    QString tabela;
    Quantia taxa;
    Quantia incidencia;
    Quantia iva;
};

// The total of one tax code of a document.
struct Grupo {
    QString codigo;
    Quantia incidencia;
    Quantia imposto;
    Quantia iva;
    std::array<Escalao, 4> escaloes;
};

// The columns of an ImpostosMovProduto line that the totalling reads, in order.
enum Campo { CodigoImposto, TabIVA, TaxaIVA, Incidencia, Imposto, ValorIVA };

} // namespace

Impostos::Impostos(Janela& janela, Ligacao& ConnGeral)
    : m_janela(janela)
    , m_connGeral(ConnGeral)
{
}

void Impostos::CalculaImposto_MovPro(const ImpostoLinha& a)
{
    Ligacao& lig = m_connGeral;
    const bool cliente = a.strCliFor == QStringLiteral("C");
    const bool fornecedor = a.strCliFor == QStringLiteral("F");
    NovaLinha n;
    n.poe("Tipo", a.strTipo);
    n.poe("Numero", a.strNumero);
    n.poe("Ano", a.strAno);
    n.poe("CliFor", a.strCliFor);
    n.poe("Terceiro", a.strTerceiro);
    n.poe("Produto", a.strProduto);
    n.poe("Identifica", a.strIdentifica_MovPro);
    n.poe("CodigoImposto", a.strCodigoImposto);
    n.poe("ValorUnitario", a.curUniImposto.variant());
    n.poe("Factor1", 1);
    n.poe("Factor2", 1);
    n.poe("Factor3", 1);
    n.poe("Incidencia", a.curTotalImposto.variant());
    n.poe("Imposto", a.curTotalImposto.variant());
    // Not rounded to the company's decimals: the totals add the lines as they are.
    n.poe("ValorIVA",
          Quantia::deDouble(a.curTotalImposto.paraDouble() * (a.curTaxaIva_Imposto.paraDouble() / 100.0)).variant());
    n.poe("TaxaIVA", a.curTaxaIva_Imposto.variant());
    n.poe("TabIVA", a.strTabIva);
    // Only client lines are totalled with their document.
    if (cliente || fornecedor) {
        n.poe("Processa", cliente ? QStringLiteral("S") : QStringLiteral("N"));
        n.poe("Act_UPC", QStringLiteral("N"));
    }
    n.poe("Utilizador", QStringLiteral("00"));
    n.poe("DataSys", MomentoAtual(lig));
    lig.executa(lig.dialecto().insere(QStringLiteral("ImpostosMovProduto"), n.colunas()), n.valores);
}

void Impostos::Calcula_Impostos_MovTerceiro(const DocumentoImpostos& doc, Ligacao* ConnLanc)
{
    Ligacao& lig = ConnLanc && ConnLanc->aberta() ? *ConnLanc : m_connGeral;
    const Dialecto& d = lig.dialecto();
    const bool daGuia = !doc.strTipoGuia.trimmed().isEmpty();

    Consulta& linhas = lig.prepara(
        QStringLiteral("SELECT CodigoImposto,TabIVA,TaxaIVA,Incidencia,Imposto,ValorIVA FROM ImpostosMovProduto%1 "
                       "WHERE Processa='S' AND Tipo=? AND Numero=? AND Ano=? ORDER BY CodigoImposto,NumRegisto")
            .arg(d.semBloqueio()));
    linhas.executa(daGuia ? QVariantList{doc.strTipoGuia, doc.strNumGuia, doc.strAnoGuia}
                          : QVariantList{doc.strTipo, doc.strNumero, doc.strAno});

    // Group 0 gathers the lines of no tax code and is never written; each code
    // gets one group, whatever the order its lines come in (a code written
    // with leading blanks sorts apart from the same code without them).
    std::vector<Grupo> grupos(1);
    QHash<QString, std::size_t> indices{{QString(), 0}};
    while (linhas.proxima()) {
        const QString codigo = textoDe(linhas.valor(CodigoImposto)).trimmed();
        const QString chave = codigo.toUpper();
        auto it = indices.constFind(chave);
        if (it == indices.constEnd()) {
            it = indices.insert(chave, grupos.size());
            grupos.push_back(Grupo{codigo, {}, {}, {}, {}});
        }
        Grupo& g = grupos[*it];
        // Null amounts count as 0.
        const Quantia incidencia = Quantia::deVariant(linhas.valor(Incidencia));
        const Quantia imposto = Quantia::deVariant(linhas.valor(Imposto));
        const Quantia iva = Quantia::deVariant(linhas.valor(ValorIVA));
        const QString tabela = textoDe(linhas.valor(TabIVA));
        // The line's VAT table takes the slot that holds it or the first free
        // one; a fifth table of one code, or a line of no table, takes none.
        if (!tabela.trimmed().isEmpty()) {
            for (Escalao& e : g.escaloes) {
                if (e.tabela == tabela || e.tabela.trimmed().isEmpty()) {
                    e.tabela = tabela;
                    e.taxa = Quantia::deVariant(linhas.valor(TaxaIVA));
                    e.incidencia += imposto;
                    e.iva += iva;
                    break;
                }
            }
        }
        g.incidencia += incidencia;
        g.imposto += imposto;
        g.iva += iva;
    }
    linhas.termina();

    if (grupos.size() - 1 > std::size_t(kMaxCodigos)) {
        EscreveRelatorio(m_janela, QStringLiteral("Documento com mais de %1 Códigos de Imposto-> %2 Nº %3 de %4")
                                       .arg(kMaxCodigos)
                                       .arg(doc.strTipo, doc.strNumero, doc.strAno));
        return;
    }

    Consulta& existe = lig.prepara(d.primeiros(
        1, QStringLiteral("NumRegisto FROM ImpostosMovTerceiro WHERE Tipo=? AND Numero=? AND Ano=? AND CodigoImposto=? "
                          "AND CliFor=? AND Terceiro=?")));
    for (std::size_t i = 1; i < grupos.size(); ++i) {
        const Grupo& g = grupos[i];
        // A code the document already holds is left as it was stored.
        if (temLinha(existe, {doc.strTipo, doc.strNumero, doc.strAno, g.codigo, doc.strCliFor, doc.strTerceiro}))
            continue;
        NovaLinha n;
        n.poe("Tipo", doc.strTipo);
        n.poe("Numero", doc.strNumero);
        n.poe("Ano", doc.strAno);
        n.poe("CliFor", doc.strCliFor);
        n.poe("Terceiro", doc.strTerceiro);
        n.poe("CodigoImposto", g.codigo);
        n.poe("Incidencia", g.incidencia.variant());
        n.poe("Imposto", Arredonda(g.imposto, 2, 1).variant());
        const auto& e = g.escaloes;
        n.poe("TabIVA1", e[0].tabela);
        n.poe("TabIVA2", e[1].tabela);
        n.poe("TabIVA3", e[2].tabela);
        n.poe("TabIVA4", e[3].tabela);
        n.poe("TaxaIVA1", e[0].taxa.variant());
        n.poe("TaxaIVA2", e[1].taxa.variant());
        n.poe("TaxaIVA3", e[2].taxa.variant());
        n.poe("TaxaIVA4", e[3].taxa.variant());
        n.poe("IncidIVA1", e[0].incidencia.variant());
        n.poe("IncidIVA2", e[1].incidencia.variant());
        n.poe("IncidIVA3", e[2].incidencia.variant());
        n.poe("IncidIVA4", e[3].incidencia.variant());
        n.poe("ValIVA1", e[0].iva.variant());
        n.poe("ValIVA2", e[1].iva.variant());
        n.poe("ValIVA3", e[2].iva.variant());
        n.poe("ValIVA4", e[3].iva.variant());
        n.poe("ValorIVA", g.iva.variant());
        n.poe("Utilizador", QStringLiteral("00"));
        n.poe("DataSys", MomentoAtual(lig));
        lig.executa(d.insere(QStringLiteral("ImpostosMovTerceiro"), n.colunas()), n.valores);
    }
}

} // namespace conv
