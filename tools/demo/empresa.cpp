// The demo company's masters, made in memory from the sizes, and the order
// in which its files are written.
#include "empresa.h"

#include "dbfescrita.h"

#include <QDir>

namespace conv::demo {

void Empresa::criaMestres()
{
    Sorte s(20240101);
    for (int i = 1; i <= m_t.clientes; ++i) {
        Cliente c;
        // Every fiftieth client, from the 7th on, has an apostrophe in its code.
        // A loyalty card for every fourth client other than those; the card
        // number is the client's code, which card holders have of five digits,
        // as the legacy cards print it. The target already holds the card
        // records of every second holder.
        const bool cartao = i % 4 == 1 && i % 50 != 7;
        c.codigo = i % 50 == 7 ? QStringLiteral("D'%1").arg(i)
                   : cartao    ? QStringLiteral("%1").arg(i, 5, 10, QChar(u'0'))
                               : QString::number(i);
        const bool empresa = i % 3 == 0;
        c.nome = empresa ? nomeEmpresa(s) : nomePessoa(s);
        c.nif = nif(s, empresa ? 5 : s.entre(1, 2));
        c.prazo = kPrazos[i % kPrazos.size()].dias;
        if (cartao) {
            for (int k = s.entre(1, 4); k > 0; --k)
                c.pontos.append(s.entre(5, 250));
            c.cartaoEmitido = i % 8 == 1;
        }
        m_indiceCliente.insert(c.codigo, int(m_clientes.size()));
        m_clientes.append(c);
    }

    const int fornecedores = std::max(10, m_t.clientes / 10);
    for (int i = 1; i <= fornecedores; ++i) {
        Fornecedor f;
        f.codigo = i % 25 == 3 ? QStringLiteral("F'%1").arg(i) : QString::number(i);
        f.nome = nomeEmpresa(s, {u"Distribuidora"_qs, u"Armazéns"_qs, u"Comercial"_qs, u"Importadora"_qs,
                                 u"Indústrias"_qs});
        f.nif = nif(s, 5);
        // Mostly mainland suppliers; some local, some abroad, two without a market.
        f.mercado = i <= 2 ? QString() : (i % 5 == 0 ? u"2"_qs : (i % 11 == 0 ? u"3"_qs : u"1"_qs));
        m_fornecedores.append(f);
    }

    const QList<QString> credores = {u"Senhorio - Armando Brandão"_qs, u"Seguradora Atlântica, S.A."_qs,
                                     u"Serviços Municipalizados de Ribeirão"_qs, u"Contabilista - Inês Simões"_qs,
                                     u"Telecomunicações Insulares, Lda."_qs, u"Oficina Auto Sant'Ana"_qs};
    const int outros = std::max(int(credores.size()), m_t.clientes / 40);
    for (int i = 1; i <= outros; ++i) {
        Fornecedor f;
        f.codigo = QString::number(i);
        f.nome = i <= credores.size() ? credores[i - 1] : nomeEmpresa(s);
        f.nif = nif(s, 5);
        m_outrosCredores.append(f);
    }

    int n = 0;
    for (int i = 1; i <= m_t.produtos; ++i) {
        const GrupoProduto& g = kGrupos[s.entre(0, int(kGrupos.size()) - 1)];
        const int nf = s.entre(0, int(g.familias.size()) - 1);
        const FamiliaProduto& f = g.familias[nf];
        Produto p;
        const QString sequencia = QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'));
        // Every two-hundred-and-eleventh product, from the 17th on, has an apostrophe in its code.
        p.codigo = (i % 211 == 17 ? u"D'"_qs : QString()) + g.codigo + f.codigo + sequencia;
        const QString artigo = s.um(f.artigos);
        p.nome = artigo + u' ' + s.um(f.medidas);
        p.unidade = f.unidade;
        p.classe = f.unidade == u"SRV"_qs ? 4 : (g.codigo == u"06"_qs && nf == 2 ? 2 : (i % 17 == 0 ? 3 : 4));
        p.classeIva = QString::number(p.classe);
        p.compra = arred(s.real(0.4, 250.0), 4);
        p.custo = arred(p.compra * 1.04, 4);
        p.venda = arred(p.compra * s.real(1.25, 1.8), 4);
        const int nfornecedor = s.entre(0, int(m_fornecedores.size()) - 1);
        p.fornecedor = m_fornecedores[nfornecedor].codigo;
        m_fornecedores[nfornecedor].produtos.append(n);
        m_produtos.append(p);
        ++n;
    }
    // The planted faults of the product file.
    m_produtos[m_t.produtos / 4].fornecedor = kFornecedorInexistente;
    m_produtos[m_t.produtos / 2].classeIva = kClasseIvaInvalida;
}

void Empresa::escreveTudo(const QString& pasta)
{
    if (!QDir().mkpath(pasta))
        throw ErroDbf(QStringLiteral("Não foi possível criar o directório %1").arg(pasta));
    escreveTabelas(pasta);
    escreveClientes(pasta);
    escreveFornecedores(pasta);
    escreveProdutos(pasta);
    escreveTesouraria(pasta);
    escreveMovimentos(pasta);
    escreveOutrosCredores(pasta);
    escreveEncomendas(pasta);
    escrevePontos(pasta);
    escreveSaldos(pasta);
}

} // namespace conv::demo
