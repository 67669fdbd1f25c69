#include "passo5.h"
#include "interrupcao.h"
#include "percurso.h"
#include "precos.h"
#include "frame/erros.h"
#include "frame/main.h"
#include <QHash>

namespace conv {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kEntrada = QStringLiteral("E+");

bool abre(Janela& janela, Ligacao& lig)
{
    return AbreLigacao(janela, lig, janela.servidor(), janela.baseDados(), janela.login(), janela.password(), 120,
                       60, false);
}

void avanca(Janela& janela)
{
    janela.progressoValor(janela.progressoValorAtual() + 1);
    janela.progressoRedesenha();
}

// The end of a run the operator interrupted, on the page's label and in a box.
void interrompido(Janela& janela)
{
    avisaInterrupcaoNaPagina(janela, QStringLiteral("Cálculo de preços interrompido."),
                             QStringLiteral("Os movimentos já percorridos ficam com os seus preços; a 3ª Execução, "
                                            "repetida, calcula-os de novo e completa os restantes."));
}

// Pass 1: every entry line with a price gets its own purchase price and unit
// cost (the line's value less its discount plus its expenses, per unit), and
// the product's card the prices of its last entry. Read on `leitura`, written
// on `escrita`. The operator's request to interrupt is honoured between lines,
// with what was written committed: a new press works every line out again
// from its own amounts. False when interrupted.
bool precosEntradas(Janela& janela, Ligacao& leitura, Ligacao& escrita)
{
    // LIKE rather than the first character of the column: it compares as the
    // column does, on both engines.
    Percurso c(leitura, QStringLiteral("MovProduto"),
               QStringLiteral("NumRegisto,Codigo,Descricao,Preco,QuantNormal,ValorIliq,TotalDesconto,ValDespesa,"
                              "PMCusto,AfectaSTK,Data"),
               QStringLiteral("AfectaSTK LIKE 'E%' AND Preco>0"), QStringLiteral("Data,Numero,NumRegisto"));
    janela.progressoMaximo(double(c.total() + 1));
    janela.progressoValor(0);
    const QString maximo = QString::number(c.total() + 1);

    Lote lote(escrita);
    while (c.proxima()) {
        avanca(janela);
        const QString codigo = c.valor(1).toString();
        mostraPasso5(janela, QStringLiteral("Actualizando preços de Compra e Preços de Custo nas Fichas de Produtos "
                                            "(Passo 1/2)      (")
                             + QString::number(qint64(janela.progressoValorAtual())) + u'/' + maximo + u')' + kCrLf
                             + diaIso(c.valor(10)) + QStringLiteral("   ->  ") + codigo + QStringLiteral("  ")
                             + c.valor(2).toString());
        janela.cede();
        if (janela.interrupcaoPedida()) {
            lote.termina();
            return false;
        }

        // A line without a quantity has no unit cost: it keeps its prices.
        const Quantia quantidade = Quantia::deVariant(c.valor(4));
        if (quantidade == Quantia())
            continue;
        const Quantia compra = Quantia::deVariant(c.valor(3));
        const Quantia custo = divide(Quantia::deVariant(c.valor(5)) - Quantia::deVariant(c.valor(6))
                                         + Quantia::deVariant(c.valor(7)),
                                     quantidade);
        const qint64 numRegisto = c.valor(0).toLongLong();
        if (c.valor(9).toString() == kEntrada && compra > Quantia()) {
            escrita.executa(QStringLiteral("UPDATE Produtos SET UltPrecoCompra=?,UltPrecoCusto=? WHERE Codigo=?"),
                            {compra.variant(), custo.variant(), codigo});
            lote.linha();
        }
        const QVariant pmc = c.valor(8);
        if (!pmc.isNull() && Quantia::deVariant(pmc) <= Quantia())
            escrita.executa(QStringLiteral("UPDATE MovProduto SET UPCompra=?,UPCusto=?,PMCusto=? WHERE NumRegisto=?"),
                            {compra.variant(), custo.variant(), custo.variant(), numRegisto});
        else
            escrita.executa(QStringLiteral("UPDATE MovProduto SET UPCompra=?,UPCusto=? WHERE NumRegisto=?"),
                            {compra.variant(), custo.variant(), numRegisto});
        lote.linha();
    }
    lote.termina();
    return true;
}

// Pass 2: every exit line (and exit return) takes the three prices of its
// product's latest entry before it in date order; before the first entry, 0.
// The lines are read in date order, with the prices each product's entries
// left in hand, so that the exits are reached and written in the order of the
// table rather than product by product. Interrupted between lines as pass 1:
// a new press gives every exit its prices again. False when interrupted.
bool precosSaidas(Janela& janela, Ligacao& leitura, Ligacao& escrita)
{
    Percurso c(leitura, QStringLiteral("MovProduto"),
               QStringLiteral("NumRegisto,Codigo,Descricao,UPCompra,UPCusto,PMCusto,AfectaSTK"), QString(),
               QStringLiteral("Data,NumRegisto"));
    janela.progressoMaximo(double(c.total() + 1));
    janela.progressoValor(0);

    struct Precos {
        Quantia compra, custo, medio;
    };
    QHash<QString, Precos> ultimaEntrada; // by product
    Lote lote(escrita);
    QString produto;
    while (c.proxima()) {
        avanca(janela);
        const QString codigo = c.valor(1).toString();
        if (!mesmoTexto(codigo, produto)) {
            produto = codigo;
            mostraPasso5(janela, QStringLiteral("Act. Movimentos de Vendas com preços de Compra / Custo  (Passo 2/2)")
                                 + kCrLf + codigo + QStringLiteral(" // ") + c.valor(2).toString());
        }
        janela.cede();
        if (janela.interrupcaoPedida()) {
            lote.termina();
            return false;
        }
        const QString efeito = c.valor(6).toString();
        if (efeito == kEntrada) {
            ultimaEntrada.insert(chaveTexto(codigo), {Quantia::deVariant(c.valor(3)), Quantia::deVariant(c.valor(4)),
                                                      Quantia::deVariant(c.valor(5))});
        } else if (efeito.startsWith(u'S')) {
            const Precos p = ultimaEntrada.value(chaveTexto(codigo));
            auto igual = [&](int i, Quantia q) { return !c.valor(i).isNull() && Quantia::deVariant(c.valor(i)) == q; };
            if (igual(3, p.compra) && igual(4, p.custo) && igual(5, p.medio))
                continue;
            escrita.executa(QStringLiteral("UPDATE MovProduto SET UPCompra=?,UPCusto=?,PMCusto=? WHERE NumRegisto=?"),
                            {p.compra.variant(), p.custo.variant(), p.medio.variant(), c.valor(0).toLongLong()});
            lote.linha();
        }
    }
    lote.termina();
    return true;
}

} // namespace

void cmdCalculaPrecos_Click(Janela& janela)
{
    ComTratamentoPasso5(janela, [&] { interrompido(janela); }, [&] {
        Ligacao leitura, escrita;
        if (!abre(janela, leitura) || !abre(janela, escrita))
            return;
        comecaPasso5(janela, QStringLiteral("Actualizando preços de Compra nas Fichas (Passo 1/2)"));
        janela.ocupado(true);
        if (!precosEntradas(janela, leitura, escrita) || !precosSaidas(janela, leitura, escrita)) {
            leitura.fecha();
            escrita.fecha();
            interrompido(janela);
            return;
        }
        mostraPasso5(janela, QStringLiteral("FIM de Calculo de preços"));
        janela.cede();
        janela.ocupado(false);
    });
}

} // namespace conv
