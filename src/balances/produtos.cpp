// Opening stock: one line per product and warehouse.
#include "seccao.h"
#include "frame/main.h"
#include "masters/formas.h"
#include "masters/passagem.h"
#include "posting/saldoinicial.h"

namespace conv {

namespace {

// The company's decimals of unit prices; a setting that is not a number ends
// the run.
int casasPreco(Ligacao& destino)
{
    const QString texto =
        textoDe(DevolveValorSQL(destino, QStringLiteral("SELECT CasaDecPreco FROM ParamGeral"),
                                QStringLiteral("CasaDecPreco"), false))
            .trimmed();
    bool ok = false;
    const int casas = texto.toInt(&ok);
    if (!ok)
        throw ErroBD(13, QStringLiteral("CasaDecPreco de ParamGeral não é um número: \"%1\"").arg(texto));
    return casas;
}

} // namespace

// Each product of the target gets, for every warehouse of its latest yearly
// rows whose quantity is not 0, one opening line at the legacy average cost
// rounded to the price decimals: a positive quantity under the opening type, a
// negative one, made positive, under the negative type. A product's lines are
// written together.
void SaldosProdutos(Saldos& s)
{
    const int casas = casasPreco(s.destino);
    if (!s.inicia())
        return;
    const int tamanho = s.lancador.definicoes().TamCodPro;
    s.percorre([&](const Entidade& e) {
        // The walk meets each product once: none is kept for later.
        s.lancador.esqueceProdutos();
        const Lancador::Produto* p = s.lancador.produto(codigoProduto(textoDe(e.codi), tamanho));
        if (!p || e.saldos.isEmpty())
            return;
        const QString codigo = p->Codigo;
        const Quantia custo = Arredonda(Quantia::deVariant(e.cmed), casas, 1);
        s.unidade([&] {
            for (const SaldoAnual& a : e.saldos) {
                s.mostraEstado(e.codi);
                Quantia quantidade = a.saldo;
                if (quantidade == Quantia())
                    continue;
                const QString tipo = s.tipoDoSaldo(quantidade);
                const QString armazem = a.depa.isNull() ? QStringLiteral("001") : codigoArmazem(textoDe(a.depa));
                if (tipo.trimmed().isEmpty()
                    || s.jaLancado(a, QStringLiteral("Codigo=? AND Armazem=?"), {codigo, armazem}))
                    continue;
                TipoSaldo t;
                if (!s.leTipo(tipo, e.codi, t))
                    continue;
                SaldoInicialProduto linha{armazem, codigo, quantidade, custo, t.codigo, t.numero, s.data, s.ano,
                                          t.afectaStk};
                LancaSaldoInicialProduto(s.lancador, linha);
                s.marca(a);
            }
        });
    });
}

} // namespace conv
