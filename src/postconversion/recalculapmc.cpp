#include "calculapmc.h"
#include "passo5.h"
#include "precos.h"
#include "frame/erros.h"
#include "frame/main.h"
#include <vector>

namespace conv {

namespace {

const QString kBarras = QStringLiteral(" // ");
const QString kEntrada = QStringLiteral("E+");
const QString kDevolucaoEntrada = QStringLiteral("E-");
const QString kSaida = QStringLiteral("S+");
const QString kDevolucaoSaida = QStringLiteral("S-");

struct Produto {
    qint64 numRegisto = 0;
    QString codigo, descricao;
    QVariant precoMedioCusto;
};

struct Linha {
    qint64 numRegisto = 0;
    QVariant pmCusto;
    QString dia; // "yyyy-mm-dd"; empty for a Null date
    QString tipo, afectaStk;
    QVariant quantidade, valorIliq, totalDesconto, valDespesa, calculoFacturaDesconto;

    bool entrada() const { return afectaStk.startsWith(u'E'); }
    bool acertoCusto() const
    {
        return entrada() && (tipo == QStringLiteral("AC+") || tipo == QStringLiteral("AC-"));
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

class Recalculo {
public:
    Recalculo(Janela& janela, Ligacao& lig) : m_janela(janela), m_lig(lig) {}

    void executa()
    {
        const QVariant formula = DevolveValorSQL(m_lig, QStringLiteral("SELECT FormulaPrecoMedioCusto FROM ParamGeral"),
                                                 QStringLiteral("FormulaPrecoMedioCusto"), true);
        if (formula.isNull())
            throw ErroBD(94, QStringLiteral("Valor vazio em ParamGeral.FormulaPrecoMedioCusto."));
        m_formula = formula.toInt();
        m_casas = casasDecimais(m_lig);
        m_janela.ocupado(true);
        m_janela.progressoMaximo(double(ContaRegistos(m_lig, QStringLiteral("Produtos")) + 1));
        m_janela.progressoValor(0);

        const QList<Produto> produtos = leProdutos();
        Lote lote(m_lig);
        m_lote = &lote;
        for (const Produto& p : produtos) {
            m_janela.progressoValor(m_janela.progressoValorAtual() + 1);
            m_janela.progressoRedesenha();
            m_janela.cede();
            m_janela.statusFinal(p.codigo + kBarras + p.descricao);
            m_janela.cede();

            const Quantia pmc = CalculaPMC(p.codigo, QString(), 0, 0, QString(), 0, m_lig, 0);
            if (p.precoMedioCusto.isNull() || Quantia::deVariant(p.precoMedioCusto) != pmc) {
                m_lig.executa(QStringLiteral("UPDATE Produtos SET PrecoMedioCusto=? WHERE NumRegisto=?"),
                              {pmc.variant(), p.numRegisto});
                lote.linha();
            }
            if (m_formula == 1)
                porTotais(p);
            else if (m_formula == 2 || m_formula == 3)
                porMediaMovel(p);
        }
        lote.confirma();
        m_lote = nullptr;
        m_janela.ocupado(false);
        m_janela.statusFinal(QStringLiteral("Fim de Actualização do PMC"));
    }

private:
    QList<Produto> leProdutos()
    {
        QList<Produto> l;
        Consulta& c = m_lig.prepara(QStringLiteral("SELECT NumRegisto,Codigo,Descricao,PrecoMedioCusto FROM Produtos "
                                                   "WHERE NumRegisto>0 ORDER BY Descricao,NumRegisto"));
        c.executa();
        while (c.proxima())
            l << Produto{c.valor(0).toLongLong(), c.valor(1).toString(), c.valor(2).toString(), c.valor(3)};
        c.termina();
        return l;
    }

    // A product's lines in date order, read whole before any of them is written.
    std::vector<Linha> leLinhas(const QString& codigo)
    {
        std::vector<Linha> l;
        Consulta& c = m_lig.prepara(QStringLiteral(
            "SELECT NumRegisto,PMCusto,Data,Tipo,AfectaSTK,QuantNormal,ValorIliq,TotalDesconto,ValDespesa,"
            "CalculoFacturaDesconto FROM MovProduto WHERE Codigo=? ORDER BY Data,NumRegisto"));
        c.executa({codigo});
        while (c.proxima())
            l.push_back(Linha{c.valor(0).toLongLong(), c.valor(1), diaIso(c.valor(2)), c.valor(3).toString(),
                              c.valor(4).toString(), c.valor(5), c.valor(6), c.valor(7), c.valor(8), c.valor(9)});
        c.termina();
        return l;
    }

    void mostraLinha(const Produto& p, const Linha& l, const QString& resto)
    {
        m_janela.statusFinal(p.codigo + kBarras + p.descricao + QStringLiteral(" -> Data: ") + l.dia + resto);
        m_janela.cede();
    }

    // A cost-adjustment entry takes price `preco`: its value becomes quantity
    // times price at the company's decimals. Returns the new value.
    Quantia repreca(Linha& l, Quantia preco)
    {
        const Quantia valor = Arredonda(exige(l, l.quantidade, "QuantNormal") * preco, m_casas, 1);
        m_lig.executa(QStringLiteral("UPDATE MovProduto SET Preco=?,PrecoAplicado=?,ValorIliq=? WHERE NumRegisto=?"),
                      {preco.variant(), preco.variant(), valor.variant(), l.numRegisto});
        m_lote->linha();
        l.valorIliq = valor.variant();
        return valor;
    }

    void gravaPMCusto(const Linha& l, Quantia preco)
    {
        if (!l.pmCusto.isNull() && Quantia::deVariant(l.pmCusto) == preco)
            return;
        m_lig.executa(QStringLiteral("UPDATE MovProduto SET PMCusto=? WHERE NumRegisto=?"),
                      {preco.variant(), l.numRegisto});
        m_lote->linha();
    }

    // Formula 1: at each entry line the price of the entries' totals up to the
    // line's day. The totals run along the lines instead of being summed again
    // at every entry, and give what CalculaPMC would give at that point of the
    // run: the lines already passed with the values written to them, the rest
    // of the day's lines with their stored values.
    void porTotais(const Produto& p)
    {
        std::vector<Linha> linhas = leLinhas(p.codigo);
        if (linhas.empty())
            return;
        auto sinal = [](const Linha& l) {
            return mesmoTexto(l.afectaStk, kEntrada) ? 1 : mesmoTexto(l.afectaStk, kDevolucaoEntrada) ? -1 : 0;
        };
        // What the totals count of a line: its amounts (a Null sums as nothing).
        auto parcela = [&](const Linha& l) {
            TotaisEntradas t{Quantia::deVariant(l.quantidade), Quantia::deVariant(l.valorIliq),
                             Quantia::deVariant(l.totalDesconto), Quantia::deVariant(l.valDespesa),
                             Quantia::deVariant(l.calculoFacturaDesconto)};
            return t;
        };
        const size_t n = linhas.size();
        TotaisEntradas todas;                 // every line: a line without a date asks for no limit
        std::vector<TotaisEntradas> ateAoDia(n); // dated lines: every dated line up to the end of its day
        TotaisEntradas corrente;
        for (size_t i = 0; i < n;) {
            size_t fim = i + 1;
            while (fim < n && linhas[fim].dia == linhas[i].dia)
                ++fim;
            for (size_t k = i; k < fim; ++k) {
                const int s = sinal(linhas[k]);
                if (s == 0)
                    continue;
                TotaisEntradas t = parcela(linhas[k]);
                if (s > 0) {
                    todas += t;
                    if (!linhas[i].dia.isEmpty())
                        corrente += t;
                } else {
                    todas -= t;
                    if (!linhas[i].dia.isEmpty())
                        corrente -= t;
                }
            }
            for (size_t k = i; k < fim; ++k)
                ateAoDia[k] = corrente;
            i = fim;
        }
        // Changes of value by the re-pricing of lines already passed.
        Quantia alteradoTodas, alteradoDatadas;
        auto precoAte = [&](size_t i) {
            TotaisEntradas t = linhas[i].dia.isEmpty() ? todas : ateAoDia[i];
            t.valor += linhas[i].dia.isEmpty() ? alteradoTodas : alteradoDatadas;
            return t.preco();
        };

        Quantia preco = precoAte(0);
        for (size_t i = 0; i < n; ++i) {
            Linha& l = linhas[i];
            mostraLinha(p, l, u' ' + l.afectaStk);
            if (l.entrada()) {
                preco = precoAte(i);
                if (l.acertoCusto()) {
                    const Quantia antes = Quantia::deVariant(l.valorIliq);
                    const Quantia diferenca = repreca(l, preco) - antes;
                    const int s = sinal(l);
                    const Quantia conta = s > 0 ? diferenca : s < 0 ? -diferenca : Quantia();
                    alteradoTodas += conta;
                    if (!l.dia.isEmpty())
                        alteradoDatadas += conta;
                }
            }
            gravaPMCusto(l, preco);
        }
    }

    // Formulas 2 and 3: the moving average carried through the lines. Formula
    // 2 prices a stock at or below zero at 0; formula 3 also empties the
    // valued stock whenever a line finds the physical stock at or below zero.
    void porMediaMovel(const Produto& p)
    {
        const bool reinicia = m_formula == 3;
        std::vector<Linha> linhas = leLinhas(p.codigo);
        Quantia preco, valorizado, fisico;
        const Quantia zero;
        for (Linha& l : linhas) {
            mostraLinha(p, l, reinicia ? QStringLiteral("  ->  ") + l.afectaStk : QString());
            if (l.acertoCusto())
                repreca(l, preco);
            const QString& e = l.afectaStk;
            const bool entra = e == kEntrada || e == kDevolucaoEntrada;
            if (entra || e == kSaida || e == kDevolucaoSaida) {
                const Quantia q = exige(l, l.quantidade, "QuantNormal");
                if (entra) {
                    const Quantia valor = exige(l, l.valorIliq, "ValorIliq") - exige(l, l.totalDesconto, "TotalDesconto")
                        + exige(l, l.valDespesa, "ValDespesa") - Quantia::deVariant(l.calculoFacturaDesconto);
                    const bool devolve = e == kDevolucaoEntrada;
                    if (reinicia && fisico <= zero)
                        valorizado = zero;
                    fisico += devolve ? -q : q;
                    const Quantia valorStock = preco * valorizado;
                    valorizado += devolve ? -q : q;
                    if (reinicia && valorizado < zero)
                        valorizado = zero;
                    preco = valorizado <= zero ? zero : divide(devolve ? valorStock - valor : valorStock + valor, valorizado);
                } else {
                    const bool sai = e == kSaida;
                    valorizado += sai ? -q : q;
                    if (reinicia && fisico <= zero)
                        valorizado = zero;
                    fisico += sai ? -q : q;
                }
            }
            gravaPMCusto(l, preco);
        }
    }

    Janela& m_janela;
    Ligacao& m_lig;
    Lote* m_lote = nullptr;
    int m_formula = 0;
    int m_casas = 2;
};

} // namespace

void cmdCalcularPMC_Click(Janela& janela)
{
    // The error box of this run has no icon; the connection is closed before
    // it shows, with what was written committed.
    ComTratamentoErros(
        janela,
        [&] {
            Ligacao lig;
            if (!AbreLigacao(janela, lig, janela.servidor(), janela.baseDados(), janela.login(), janela.password(),
                             120, 60, false))
                return;
            Recalculo(janela, lig).executa();
        },
        Janela::Icone::Nenhum);
}

} // namespace conv
