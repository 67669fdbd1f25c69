// The demo company's yearly balances: of clients, suppliers, other creditors,
// cash desks, banks and products, two years each.
#include "empresa.h"

#include "dbfescrita.h"

namespace conv::demo {
namespace {

// escreveAnos streams its values without field names, so this order must match it: key, year,
// thirteen debits, thirteen credits. Products take a wider code, a second key field and three
// decimals, which the casas passed to escreveAnos has to follow.
QList<CampoDbf> camposSaldos(bool produtos)
{
    QList<CampoDbf> c = {campoTexto(u"Codi"_qs, produtos ? 15 : 10)};
    if (produtos)
        c.append(campoTexto(u"Depa"_qs, 3));
    c.append(campoTexto(u"Ano"_qs, 4));
    // Number 0 holds the opening balance and 1 to 12 the months.
    for (int m = 0; m <= 12; ++m)
        c.append(campoNumero(QStringLiteral("DEBI%1").arg(m), 14, produtos ? 3 : 2));
    for (int m = 0; m <= 12; ++m)
        c.append(campoNumero(QStringLiteral("CRED%1").arg(m), 14, produtos ? 3 : 2));
    return c;
}

// Two yearly rows of one code: 2024, and 2025 opening with what 2024 closed with.
void escreveAnos(EscritorDbf& w, Sorte& s, const QStringList& chave, double escala, int casas)
{
    double saldo = arred(s.real(-escala, 3 * escala), casas);
    for (int ano : {2024, 2025}) {
        for (const QString& k : chave)
            w << k;
        w << QString::number(ano);
        double debito[13], credito[13];
        // The opening balance sits on one side only, as a positive amount: -120.50 gives debit 0
        // and credit 120.50.
        debito[0] = saldo > 0 ? saldo : 0.0;
        credito[0] = saldo < 0 ? -saldo : 0.0;
        for (int m = 1; m <= 12; ++m) {
            debito[m] = s.chance(0.5) ? arred(s.real(0, escala), casas) : 0.0;
            credito[m] = s.chance(0.5) ? arred(s.real(0, escala * 0.9), casas) : 0.0;
        }
        // Element 0 already holds the opening balance, so the sum restarts at zero or it would
        // count twice. Opening 100, debits 50 and credits 30 close at 120, the next year's
        // debito[0].
        saldo = 0;
        for (int m = 0; m <= 12; ++m) {
            w << debito[m];
            saldo += debito[m];
        }
        for (int m = 0; m <= 12; ++m) {
            w << credito[m];
            saldo -= credito[m];
        }
        saldo = arred(saldo, casas);
        w.regista();
    }
}

} // namespace

void Empresa::escreveSaldos(const QString& pasta)
{
    // One generator runs through all six files, so adding a row or reordering the files changes
    // the balances drawn afterwards.
    Sorte s(9);
    const auto codigos = [](const auto& lista) {
        QStringList c;
        for (const auto& x : lista)
            c.append(x.codigo);
        return c;
    };
    const struct {
        QString nome;
        QStringList codigos;
        double escala;
    } ficheiros[] = {{u"VqCl02"_qs, codigos(m_clientes), 800},     {u"VqFr02"_qs, codigos(m_fornecedores), 3000},
                     {u"VqOc02"_qs, codigos(m_outrosCredores), 400}, {u"VqCx02"_qs, codigos(kCaixas), 2000},
                     {u"VqBc02"_qs, codigos(kBancos), 20000}};
    for (const auto& f : ficheiros) {
        EscritorDbf w(ficheiro(pasta, f.nome), camposSaldos(false), kActualizacao);
        for (const QString& c : f.codigos)
            escreveAnos(w, s, {c}, f.escala, 2);
        w.fecha();
    }
    EscritorDbf w(ficheiro(pasta, u"VqPr02"_qs), camposSaldos(true), kActualizacao);
    for (int i = 0; i < m_produtos.size(); ++i) {
        escreveAnos(w, s, {m_produtos[i].codigo, u"1"_qs}, 40, 3);
        // Products 0, 3, 6 and so on get a second pair of rows under key 2: five products give 14
        // rows.
        if (i % 3 == 0)
            escreveAnos(w, s, {m_produtos[i].codigo, u"2"_qs}, 10, 3);
    }
    w.fecha();
}

} // namespace conv::demo
