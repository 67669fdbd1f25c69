#include "calculapmc.h"
#include "interrupcao.h"
#include "passo5.h"
#include "percurso.h"
#include "precos.h"
#include "frame/erros.h"
#include "frame/main.h"
#include <QHash>
#include <algorithm>
#include <vector>

namespace conv {

namespace {

const QString kBarras = QStringLiteral(" // ");
// The progress label while the run reads, before its walk shows the lines.
const QString kTitulo = QStringLiteral("Recalcular Preços Médios de Custo -> ");
const QString kEntrada = QStringLiteral("E+");
const QString kDevolucaoEntrada = QStringLiteral("E-");
const QString kSaida = QStringLiteral("S+");
const QString kDevolucaoSaida = QStringLiteral("S-");

// The end of a run the operator interrupted, on the page's label and in a box.
void interrompida(Janela& janela)
{
    avisaInterrupcaoNaPagina(janela, QStringLiteral("Actualização do PMC interrompida."),
                             QStringLiteral("Ficaram por actualizar as fichas dos produtos e parte dos movimentos: "
                                            "a 2ª Execução, repetida, recalcula-os."));
}

// A product and, for the walk through its lines, its running figures.
struct Produto {
    qint64 numRegisto = 0;
    QString codigo, descricao;
    QVariant precoMedioCusto;

    // The average cost price in force at the line reached (formula 1: the
    // totals' price; formulas 2 and 3: the running price P).
    Quantia preco;
    bool comLinhas = false;
    // Formulas 2 and 3: the stock S (formula 2) or the valued stock A
    // (formula 3), and the physical stock F; and the card's own average, as
    // CalculaPMC gives it on the lines as the run leaves them.
    Quantia stock, fisico;
    MediaMovel cartao;
    // Formula 1: the entries' totals of every line, of the dated lines of the
    // days before the one being read and of that day; and what the re-pricing
    // of cost adjustments already passed has changed in them.
    TotaisEntradas todas, ateOntem, doDia;
    Quantia alteradoTodas, alteradoDatadas;
    // Formula 1: a line without a date was priced on the whole history, and a
    // dated cost adjustment changed value.
    bool semData = false, datadoMudou = false;

    // The running figures as before the first line.
    void reinicia(int formula)
    {
        preco = stock = fisico = alteradoTodas = alteradoDatadas = Quantia();
        comLinhas = semData = datadoMudou = false;
        cartao = MediaMovel(formula == 3);
        todas = ateOntem = doDia = TotaisEntradas();
    }
};

struct Linha {
    qint64 numRegisto = 0;
    Produto* produto = nullptr;
    QVariant pmCusto;
    QString dia; // "yyyy-mm-dd"; empty for a Null date
    QString tipo, afectaStk;
    QVariant quantidade, valorIliq, totalDesconto, valDespesa, calculoFacturaDesconto;

    bool entrada() const { return afectaStk.startsWith(u'E'); }
    bool acertoCusto() const
    {
        return entrada() && (tipo == QStringLiteral("AC+") || tipo == QStringLiteral("AC-"));
    }
    // How the entries' totals count the line: in (1), out (-1) or not (0).
    int sinal() const { return mesmoTexto(afectaStk, kEntrada) ? 1 : mesmoTexto(afectaStk, kDevolucaoEntrada) ? -1 : 0; }
    // Its amounts as the totals sum them (a Null adds nothing).
    TotaisEntradas parcela() const
    {
        return {Quantia::deVariant(quantidade), Quantia::deVariant(valorIliq), Quantia::deVariant(totalDesconto),
                Quantia::deVariant(valDespesa), Quantia::deVariant(calculoFacturaDesconto)};
    }
};

// An amount that the line must hold: a Null ends the run.
Quantia exige(const Linha& l, const QVariant& v, const char* coluna)
{
    if (v.isNull())
        throw ErroBD(94, QStringLiteral("Valor vazio em MovProduto.%1 (NumRegisto %2).")
                             .arg(QString::fromLatin1(coluna))
                             .arg(l.numRegisto));
    return Quantia::deVariant(v);
}

void acumula(TotaisEntradas& t, int sinal, const TotaisEntradas& parcela)
{
    if (sinal > 0)
        t += parcela;
    else if (sinal < 0)
        t -= parcela;
}

// The recalculation reads the lines of every product in one pass in date
// order, on a connection of its own, and carries each product's figures
// along: the lines are reached and written in the order of the table rather
// than product by product, which would cost a jump through the table for every
// line. Every figure is the one that CalculaPMC gives at that point of a
// product-by-product run.
class Recalculo {
public:
    Recalculo(Janela& janela, Ligacao& leitura, Ligacao& escrita)
        : m_janela(janela), m_leitura(leitura), m_escrita(escrita)
    {
    }

    void executa()
    {
        const QVariant formula = DevolveValorSQL(m_escrita, QStringLiteral("SELECT FormulaPrecoMedioCusto FROM ParamGeral"),
                                                 QStringLiteral("FormulaPrecoMedioCusto"), true);
        if (formula.isNull())
            throw ErroBD(94, QStringLiteral("Valor vazio em ParamGeral.FormulaPrecoMedioCusto."));
        m_formula = formula.toInt();
        m_casas = casasDecimais(m_escrita);
        comecaPasso5(m_janela, kTitulo + QStringLiteral("leitura dos produtos"));
        m_janela.ocupado(true);
        leProdutos();
        if (!pedida()) {
            Lote lote(m_escrita);
            m_lote = &lote;
            if (m_formula >= 1 && m_formula <= 3)
                percorreLinhas();
            else
                soCartoes();
            m_lote = nullptr;
            lote.termina();
        }
        m_janela.ocupado(false);
        if (m_interrompida) {
            interrompida(m_janela);
            return;
        }
        mostraPasso5(m_janela, QStringLiteral("Fim de Actualização do PMC"));
    }

private:
    // Whether the operator asked to interrupt. The walk stops between lines
    // (formulas 2 and 3) or between days (formula 1: a day's lines are priced
    // together), with what it wrote committed: every figure is worked out
    // again from the lines as stored by the next press, which ends as one
    // uninterrupted press would. The cards, written at the end, are left.
    bool pedida()
    {
        m_interrompida = m_interrompida || m_janela.interrupcaoPedida();
        return m_interrompida;
    }

    void leProdutos()
    {
        Consulta& c = m_escrita.prepara(QStringLiteral("SELECT NumRegisto,Codigo,Descricao,PrecoMedioCusto FROM Produtos "
                                                       "WHERE NumRegisto>0 ORDER BY Descricao,NumRegisto"));
        c.executa();
        while (c.proxima()) {
            Produto p;
            p.numRegisto = c.valor(0).toLongLong();
            p.codigo = c.valor(1).toString();
            p.descricao = c.valor(2).toString();
            p.precoMedioCusto = c.valor(3);
            p.cartao = MediaMovel(m_formula == 3);
            m_produtos.push_back(p);
            m_janela.cede();
            if (pedida())
                break;
        }
        c.termina();
        for (Produto& p : m_produtos)
            m_porCodigo.insert(chaveTexto(p.codigo), &p);
    }

    void gravaCartao(const Produto& p, Quantia preco)
    {
        if (!p.precoMedioCusto.isNull() && Quantia::deVariant(p.precoMedioCusto) == preco)
            return;
        m_escrita.executa(QStringLiteral("UPDATE Produtos SET PrecoMedioCusto=? WHERE NumRegisto=?"),
                          {preco.variant(), p.numRegisto});
        m_lote->linha();
    }

    // A formula without a line walk: each card from CalculaPMC.
    void soCartoes()
    {
        m_janela.progressoMaximo(double(m_produtos.size() + 1));
        m_janela.progressoValor(0);
        for (const Produto& p : m_produtos) {
            avanca();
            mostraPasso5(m_janela, p.codigo + kBarras + p.descricao);
            m_janela.cede();
            if (pedida())
                return;
            gravaCartao(p, CalculaPMC(p.codigo, QString(), 0, 0, QString(), 0, m_escrita, 0));
        }
    }

    void avanca()
    {
        m_janela.progressoValor(m_janela.progressoValorAtual() + 1);
        m_janela.progressoRedesenha();
    }

    void percorreLinhas()
    {
        passaLinhas();
        if (m_interrompida)
            return;
        // Formula 1 prices a line without a date on the whole history, read
        // before the dated cost adjustments after it were re-priced (and the
        // lines that follow it until the product's first entry keep that
        // price): when a product has such a line and one of its dated
        // adjustments moved, one more walk on the lines as now written settles
        // every figure, so that a second press changes nothing.
        if (m_formula == 1
            && std::any_of(m_produtos.begin(), m_produtos.end(), [](const Produto& p) { return p.semData && p.datadoMudou; })) {
            m_lote->confirma();
            for (Produto& p : m_produtos)
                p.reinicia(m_formula);
            passaLinhas();
            if (m_interrompida)
                return;
        }
        for (const Produto& p : m_produtos)
            gravaCartao(p, m_formula == 1 ? todasComAcertos(p).preco() : p.cartao.media());
    }

    void passaLinhas()
    {
        if (m_formula == 1) {
            mostraPasso5(m_janela, kTitulo + QStringLiteral("totais das entradas"));
            m_janela.cede();
            totaisDeTudo();
            if (pedida())
                return;
        }
        mostraPasso5(m_janela, kTitulo + QStringLiteral("leitura dos movimentos"));
        m_janela.cede();
        // Formula 1 asks for the totals up to the end of each line's day: the
        // lines of one day are read before any of them is walked.
        std::vector<Linha> dia;
        Percurso c(m_leitura, QStringLiteral("MovProduto"),
                   QStringLiteral("NumRegisto,Codigo,PMCusto,Data,Tipo,AfectaSTK,QuantNormal,ValorIliq,TotalDesconto,"
                                  "ValDespesa,CalculoFacturaDesconto"),
                   QString(), QStringLiteral("Data,NumRegisto"));
        m_janela.progressoMaximo(double(c.total() + 1));
        m_janela.progressoValor(0);
        while (c.proxima()) {
            avanca();
            // Formulas 2 and 3 stop before a line, formula 1 once a day is done.
            if (m_formula != 1 && pedida())
                return;
            Linha l;
            l.dia = diaIso(c.valor(3));
            if (!dia.empty() && dia.front().dia != l.dia) {
                percorreDia(dia);
                if (pedida())
                    return;
            }
            // A line whose product is not on file is no product's line.
            l.produto = m_porCodigo.value(chaveTexto(c.valor(1).toString()));
            if (!l.produto) {
                m_janela.cede();
                continue;
            }
            l.numRegisto = c.valor(0).toLongLong();
            l.pmCusto = c.valor(2);
            l.tipo = c.valor(4).toString();
            l.afectaStk = c.valor(5).toString();
            l.quantidade = c.valor(6);
            l.valorIliq = c.valor(7);
            l.totalDesconto = c.valor(8);
            l.valDespesa = c.valor(9);
            l.calculoFacturaDesconto = c.valor(10);
            if (m_formula == 1) {
                dia.push_back(l);
            } else {
                dia.assign(1, l);
                percorreDia(dia);
            }
        }
        percorreDia(dia);
    }

    // Formula 1: the totals of the whole history with the cost adjustments at
    // the values this run gave them: the card agrees with the lines.
    static TotaisEntradas todasComAcertos(const Produto& p)
    {
        TotaisEntradas t = p.todas;
        t.valor += p.alteradoTodas;
        return t;
    }

    // Formula 1: every product's entries' totals over its whole history, as
    // stored before the run, for its card and for its lines without a date.
    void totaisDeTudo()
    {
        Consulta& c = m_escrita.prepara(QStringLiteral(
            "SELECT Codigo,AfectaSTK,SUM(QuantNormal),SUM(ValorIliq),SUM(TotalDesconto),SUM(ValDespesa),"
            "SUM(CalculoFacturaDesconto) FROM MovProduto WHERE AfectaSTK IN ('E+','E-') GROUP BY Codigo,AfectaSTK"));
        c.executa();
        while (c.proxima()) {
            Produto* p = m_porCodigo.value(chaveTexto(c.valor(0).toString()));
            if (!p)
                continue;
            const TotaisEntradas t{Quantia::deVariant(c.valor(2)), Quantia::deVariant(c.valor(3)),
                                   Quantia::deVariant(c.valor(4)), Quantia::deVariant(c.valor(5)),
                                   Quantia::deVariant(c.valor(6))};
            acumula(p->todas, mesmoTexto(c.valor(1).toString(), kEntrada) ? 1 : -1, t);
            m_janela.cede();
            if (pedida())
                break;
        }
        c.termina();
    }

    void percorreDia(std::vector<Linha>& dia)
    {
        if (m_formula == 1)
            porTotais(dia);
        else
            for (Linha& l : dia)
                porMediaMovel(l);
        dia.clear();
    }

    void mostraLinha(const Linha& l, const QString& resto)
    {
        const Produto& p = *l.produto;
        mostraPasso5(m_janela, p.codigo + kBarras + p.descricao + QStringLiteral(" -> Data: ") + l.dia + resto);
        m_janela.cede();
    }

    // A cost-adjustment entry takes price `preco`: its value becomes quantity
    // times price at the company's decimals. Returns the new value.
    Quantia repreca(Linha& l, Quantia preco)
    {
        const Quantia valor = Arredonda(exige(l, l.quantidade, "QuantNormal") * preco, m_casas, 1);
        m_escrita.executa(QStringLiteral("UPDATE MovProduto SET Preco=?,PrecoAplicado=?,ValorIliq=? WHERE NumRegisto=?"),
                          {preco.variant(), preco.variant(), valor.variant(), l.numRegisto});
        m_lote->linha();
        l.valorIliq = valor.variant();
        return valor;
    }

    void gravaPMCusto(const Linha& l, Quantia preco)
    {
        if (!l.pmCusto.isNull() && Quantia::deVariant(l.pmCusto) == preco)
            return;
        m_escrita.executa(QStringLiteral("UPDATE MovProduto SET PMCusto=? WHERE NumRegisto=?"),
                          {preco.variant(), l.numRegisto});
        m_lote->linha();
    }

    // Formula 1: at each entry line, the price of the entries' totals up to the
    // line's day (a line without a date asks for no limit), with the lines
    // already passed counted as written and the rest as stored. Until a
    // product's first entry line, the price as of its first line's day.
    // The day's cost adjustments are re-priced first, each on those totals
    // without its own old value and quantity and without the day's
    // adjustments not yet re-priced: the price that repeated runs settle on,
    // reached at once, so that a second run changes nothing. The day's lines
    // then take the price of the totals with the adjustments' new values.
    void porTotais(std::vector<Linha>& dia)
    {
        const bool datado = !dia.front().dia.isEmpty();
        QHash<Produto*, TotaisEntradas> porReprecar;
        for (const Linha& l : dia) {
            acumula(l.produto->doDia, l.sinal(), l.parcela());
            if (l.acertoCusto())
                acumula(porReprecar[l.produto], l.sinal(), l.parcela());
        }
        auto totaisAgora = [datado](const Produto& p) {
            TotaisEntradas t = datado ? p.ateOntem : p.todas;
            if (datado)
                t += p.doDia;
            t.valor += datado ? p.alteradoDatadas : p.alteradoTodas;
            return t;
        };
        for (Linha& l : dia) {
            if (!l.acertoCusto())
                continue;
            Produto& p = *l.produto;
            TotaisEntradas& pendentes = porReprecar[l.produto];
            TotaisEntradas semAcertos = totaisAgora(p);
            semAcertos -= pendentes;
            acumula(pendentes, -l.sinal(), l.parcela());
            const Quantia antes = Quantia::deVariant(l.valorIliq);
            const Quantia diferenca = repreca(l, semAcertos.preco()) - antes;
            if (datado && diferenca != Quantia())
                p.datadoMudou = true;
            const int s = l.sinal();
            const Quantia conta = s > 0 ? diferenca : s < 0 ? -diferenca : Quantia();
            p.alteradoTodas += conta;
            if (datado)
                p.alteradoDatadas += conta;
        }
        for (Linha& l : dia) {
            Produto& p = *l.produto;
            p.semData = p.semData || !datado;
            mostraLinha(l, u' ' + l.afectaStk);
            if (!p.comLinhas || l.entrada()) {
                p.comLinhas = true;
                p.preco = totaisAgora(p).preco();
            }
            gravaPMCusto(l, p.preco);
        }
        for (const Linha& l : dia) {
            Produto& p = *l.produto;
            if (datado)
                p.ateOntem += p.doDia;
            p.doDia = TotaisEntradas();
        }
    }

    // Formulas 2 and 3: the moving average carried through the lines. Formula
    // 2 prices a stock at or below zero at 0; formula 3 also empties the
    // valued stock whenever a line finds the physical stock at or below zero.
    // A cost adjustment enters at the running price, after it is re-priced.
    void porMediaMovel(Linha& l)
    {
        const bool reinicia = m_formula == 3;
        Produto& p = *l.produto;
        mostraLinha(l, reinicia ? QStringLiteral("  ->  ") + l.afectaStk : QString());
        if (l.acertoCusto())
            repreca(l, p.preco);
        // The card takes the line as this run leaves it, adjustments at their
        // new values.
        p.cartao.linha(l.afectaStk, Quantia::deVariant(l.quantidade),
                       Quantia::deVariant(l.valorIliq) - Quantia::deVariant(l.totalDesconto)
                           + Quantia::deVariant(l.valDespesa) - Quantia::deVariant(l.calculoFacturaDesconto));
        const QString& e = l.afectaStk;
        const bool entra = e == kEntrada || e == kDevolucaoEntrada;
        const Quantia zero;
        if (entra) {
            const Quantia q = exige(l, l.quantidade, "QuantNormal");
            const Quantia valor = exige(l, l.valorIliq, "ValorIliq") - exige(l, l.totalDesconto, "TotalDesconto")
                + exige(l, l.valDespesa, "ValDespesa") - Quantia::deVariant(l.calculoFacturaDesconto);
            const bool devolve = e == kDevolucaoEntrada;
            if (reinicia && p.fisico <= zero)
                p.stock = zero;
            p.fisico += devolve ? -q : q;
            const Quantia valorStock = p.preco * p.stock;
            p.stock += devolve ? -q : q;
            if (reinicia && p.stock < zero)
                p.stock = zero;
            p.preco = p.stock <= zero ? zero : divide(devolve ? valorStock - valor : valorStock + valor, p.stock);
        } else if (e == kSaida || e == kDevolucaoSaida) {
            const Quantia q = exige(l, l.quantidade, "QuantNormal");
            const bool sai = e == kSaida;
            p.stock += sai ? -q : q;
            if (reinicia && p.fisico <= zero)
                p.stock = zero;
            p.fisico += sai ? -q : q;
        }
        gravaPMCusto(l, p.preco);
    }

    Janela& m_janela;
    Ligacao& m_leitura;
    Ligacao& m_escrita;
    Lote* m_lote = nullptr;
    int m_formula = 0;
    int m_casas = 2;
    bool m_interrompida = false;
    std::vector<Produto> m_produtos; // never resized once read: the lines point into it
    QHash<QString, Produto*> m_porCodigo;
};

} // namespace

void cmdCalcularPMC_Click(Janela& janela)
{
    // The error box of this run has no icon; the connections are closed before
    // it shows, with what was written committed.
    ComTratamentoPasso5(
        janela, [&] { interrompida(janela); },
        [&] {
            Ligacao leitura, escrita;
            for (Ligacao* l : {&leitura, &escrita})
                if (!AbreLigacao(janela, *l, janela.servidor(), janela.baseDados(), janela.login(), janela.password(),
                                 120, 60, false))
                    return;
            Recalculo(janela, leitura, escrita).executa();
        },
        Janela::Icone::Nenhum);
}

} // namespace conv
