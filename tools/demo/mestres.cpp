// The demo company's code tables and masters: clients, suppliers and other
// creditors, products, banks and cash desks, and the banks' and cash desks'
// movements.
#include "empresa.h"

#include "dbfescrita.h"

#include <numeric>

namespace conv::demo {
namespace {

// ---- Field layouts ------------------------------------------------------------------

QList<CampoDbf> camposTerceiro(bool comIva)
{
    // Rows are written by position, not by field name: the chains of << in escreveClientes and
    // escreveFornecedores follow this order. A field added or moved here needs the same change in
    // both, or the later values land in the wrong columns.
    QList<CampoDbf> c = {campoTexto(u"Codi"_qs, 10), campoTexto(u"Nome"_qs, 40), campoTexto(u"Conh"_qs, 40),
                         campoTexto(u"TZona"_qs, 3), campoTexto(u"Mora"_qs, 40), campoTexto(u"Loca"_qs, 30),
                         campoTexto(u"NCon"_qs, 15), campoTexto(u"Telf"_qs, 15), campoTexto(u"Telm"_qs, 15),
                         campoTexto(u"TFax"_qs, 15), campoTexto(u"TFPag"_qs, 2), campoTexto(u"TPraz"_qs, 3),
                         campoTexto(u"Emai"_qs, 40), campoTexto(u"Obse1"_qs, 40), campoTexto(u"Obse2"_qs, 40),
                         campoTexto(u"Obse3"_qs, 40)};
    // Wanted for VqFr01 alone, where it receives the supplier's market. It goes last so that the
    // sixteen fields before it keep their places in the files without it.
    if (comIva)
        c.append(campoTexto(u"TIVA"_qs, 2));
    return c;
}

} // namespace

// ---- Code tables and masters ---------------------------------------------------------

void Empresa::escreveTabelas(const QString& pasta)
{
    {
        // The date passed to each writer is the constant kActualizacao, not today's, so that a run
        // on another day still gives the same files.
        EscritorDbf w(ficheiro(pasta, u"VqTb02"_qs), {campoTexto(u"Codi"_qs, 3), campoTexto(u"Descr"_qs, 30)}, kActualizacao);
        for (const Tabela2& t : kFamiliasClientes) {
            w << t.codigo << t.descricao;
            w.regista();
        }
        w.fecha();
    }
    {
        EscritorDbf w(ficheiro(pasta, u"VqTb04"_qs),
                      {campoTexto(u"Codi"_qs, 3), campoTexto(u"Descr"_qs, 30), campoNumero(u"Dias"_qs, 3)},
                      kActualizacao);
        for (const Prazo& p : kPrazos) {
            w << p.codigo << p.descricao << p.dias;
            w.regista();
        }
        w.fecha();
    }
    {
        EscritorDbf w(ficheiro(pasta, u"VqTb05"_qs), {campoTexto(u"Codi"_qs, 2), campoTexto(u"Descr"_qs, 30)}, kActualizacao);
        for (const Tabela2& t : kFormasPagamento) {
            w << t.codigo << t.descricao;
            w.regista();
        }
        w.fecha();
    }
    {
        EscritorDbf w(ficheiro(pasta, u"VqTb06"_qs),
                      {campoTexto(u"Codi"_qs, 3), campoTexto(u"Descr"_qs, 30), campoNumero(u"Desc1"_qs, 6, 2),
                       campoNumero(u"Desc2"_qs, 6, 2), campoNumero(u"Desc3"_qs, 6, 2)},
                      kActualizacao);
        for (const Desconto& d : kDescontos) {
            w << d.codigo << d.descricao << d.d1 << d.d2 << d.d3;
            w.regista();
        }
        w.fecha();
    }
    {
        EscritorDbf w(ficheiro(pasta, u"VqTb09"_qs),
                      {campoTexto(u"Codi"_qs, 2), campoTexto(u"Descr"_qs, 30), campoNumero(u"Taxa1"_qs, 6, 2),
                       campoNumero(u"Taxa2"_qs, 6, 2), campoNumero(u"Taxa3"_qs, 6, 2), campoNumero(u"Taxa4"_qs, 6, 2)},
                      kActualizacao);
        for (const Mercado& m : kMercados) {
            // The four rates are those of VAT classes 1 to 4 in order. taxa() reads the same array
            // at classe - 1, so reordering them here would make this table disagree with the rates
            // it returns.
            w << m.codigo << m.descricao << m.taxas[0] << m.taxas[1] << m.taxas[2] << m.taxas[3];
            w.regista();
        }
        w.fecha();
    }
    {
        // Both writers stay open through one loop, since the families are nested in their groups.
        // A family row carries its group's code in Codi and its own in Coda, the two codes that
        // criaMestres joins at the start of a product's code.
        EscritorDbf grupos(ficheiro(pasta, u"VqTb10"_qs), {campoTexto(u"Codi"_qs, 3), campoTexto(u"Descr"_qs, 30)},
                           kActualizacao);
        EscritorDbf familias(ficheiro(pasta, u"VqTb11"_qs),
                             {campoTexto(u"Codi"_qs, 3), campoTexto(u"Coda"_qs, 3), campoTexto(u"Descr"_qs, 30)},
                             kActualizacao);
        for (const GrupoProduto& g : kGrupos) {
            grupos << g.codigo << g.descricao;
            grupos.regista();
            for (const FamiliaProduto& f : g.familias) {
                familias << g.codigo << f.codigo << f.descricao;
                familias.regista();
            }
        }
        grupos.fecha();
        familias.fecha();
    }
    {
        EscritorDbf w(ficheiro(pasta, u"VqTb13"_qs), {campoTexto(u"Codi"_qs, 3), campoTexto(u"Descr"_qs, 30)}, kActualizacao);
        for (const Tabela2& t : kArmazens) {
            w << t.codigo << t.descricao;
            w.regista();
        }
        w.fecha();
    }
    {
        EscritorDbf w(ficheiro(pasta, u"VqVd01"_qs), {campoTexto(u"Codi"_qs, 3), campoTexto(u"Nome"_qs, 40)}, kActualizacao);
        for (const Tabela2& t : kVendedores) {
            w << t.codigo << t.descricao;
            w.regista();
        }
        w.fecha();
    }
}

void Empresa::escreveClientes(const QString& pasta)
{
    QList<CampoDbf> campos = camposTerceiro(false);
    campos.insert(4, campoTexto(u"Cont"_qs, 30)); // after TZona
    // Position 11 counts Cont, already inserted: TFax was at 9 and is now at 10. Doing the two
    // inserts in the other order with the same numbers would misplace TVend.
    campos.insert(11, campoTexto(u"TVend"_qs, 2)); // after TFax
    campos += {campoTexto(u"TDesc"_qs, 3), campoNumero(u"LCre"_qs, 12, 2), campoNumero(u"Agra"_qs, 6, 2),
               campoNumero(u"COMP_P"_qs, 10), campoNumero(u"VALO_C"_qs, 12, 2), campoData(u"DNasc"_qs)};
    EscritorDbf w(ficheiro(pasta, u"VqCl01"_qs), campos, kActualizacao);
    // Each writer in this file has a seed of its own, so an extra draw here changes the rows of
    // VqCl01 but not those of suppliers or products. Within the function the order of the draws
    // decides the data.
    Sorte s(1);

    // Writes one row for a client. The name comes separately so that the copies can differ from
    // the master, and the address, telephones and other drawn fields are new on each call, so two
    // rows of one client share little beyond code, tax number, payment term and points.
    const auto escreve = [&](const Cliente& c, const QString& nome, bool apagado) {
        // Cliente keeps no company flag, so it is read back from the tax number: criaMestres asks
        // nif() for 5 for companies and for 1 or 2 for people.
        const bool empresa = c.nif.startsWith(u'5');
        // A company is known by what precedes the first comma, so "Casa Exemplo, Lda." gives "Casa
        // Exemplo"; a person by the first and last words, so "Ana Maria Silva" gives "Ana Silva".
        const QString conhecido = empresa ? nome.section(u',', 0, 0) : nome.section(u' ', 0, 0) + u' ' + nome.section(u' ', -1);
        const QString email = empresa ? u"geral@"_qs + semAcentos(conhecido).remove(u'.') + u".exemplo.pt"_qs
                                      : semAcentos(conhecido) + u"@correio.exemplo.pt"_qs;
        w << c.codigo << nome << conhecido << kFamiliasClientes[s.entre(0, int(kFamiliasClientes.size()) - 1)].codigo
          << (empresa ? nomePessoa(s) : QString()) << morada(s)
          << s.um(kLocalidades) << c.nif << u"296 "_qs + s.digitos(6)
          << (s.chance(0.7) ? u"91 "_qs + s.digitos(7) : QString()) << (empresa ? u"296 "_qs + s.digitos(6) : QString())
          << QString::number(s.entre(1, 3)) << kFormasPagamento[s.entre(0, int(kFormasPagamento.size()) - 1)].codigo;
        // Exactly one value must go into TPraz. criaMestres took c.prazo from this same table, so
        // a match is found, and the break stops a second term of equal days from adding a value
        // that would shift the fields after it.
        for (const Prazo& p : kPrazos)
            if (p.dias == c.prazo) {
                w << p.codigo;
                break;
            }
        // COMP_P is the sum of the card's movements: 100 and 50 give 150, and no card gives 0.
        // VALO_C is set for every client whose card the target already holds and, by chance, for
        // some other card holders; the latter are the ones the report lists as lacking a card.
        w << email << s.um(kObservacoes) << QString() << QString()
          << (s.chance(0.2) ? kDescontos[s.entre(0, int(kDescontos.size()) - 1)].codigo : QString())
          << double(QList<int>{0, 500, 1000, 2500, 5000}[s.entre(0, 4)]) << 0.0
          << std::accumulate(c.pontos.begin(), c.pontos.end(), 0)
          << (!c.pontos.isEmpty() && (c.cartaoEmitido || s.chance(0.3)) ? arred(s.real(1, 50)) : 0.0);
        // A company has no date of birth, but the field still needs its value, so a blank is
        // written.
        if (empresa) {
            w << branco;
        } else {
            // Year and month are drawn in statements of their own because C++ leaves the order of
            // evaluating a call's arguments open; three draws inside QDate() could give different
            // dates with another compiler. Days stop at 28 so that each month accepts them.
            const int ano = s.entre(1940, 2002);
            const int mes = s.entre(1, 12);
            w << QDate(ano, mes, s.entre(1, 28));
        }
        w.regista(apagado);
    };

    // Index i holds client i + 1, so i == 2 is client 3 and m_clientes[1] is client 2. With the
    // deleted copy and the repeated row, 200 clients make 202 records.
    for (int i = 0; i < m_clientes.size(); ++i) {
        escreve(m_clientes[i], m_clientes[i].nome, false);
        // An older copy of client 3, deleted in the legacy program and not yet packed away.
        if (i == 2)
            escreve(m_clientes[i], m_clientes[i].nome.toUpper(), true);
    }
    // The same code as client 2 on a second row: a repeated client.
    escreve(m_clientes[1], m_clientes[1].nome + u" (Filial)"_qs, false);
    w.fecha();
}

void Empresa::escreveFornecedores(const QString& pasta)
{
    // One generator serves both files, suppliers first, so a change in the number of suppliers or
    // in their draws also alters the rows of VqOc01.
    Sorte s(2);
    for (const bool outros : {false, true}) {
        EscritorDbf w(ficheiro(pasta, outros ? u"VqOc01"_qs : u"VqFr01"_qs), camposTerceiro(!outros), kActualizacao);
        for (const Fornecedor& f : outros ? m_outrosCredores : m_fornecedores) {
            const QString conhecido = f.nome.section(u',', 0, 0);
            w << f.codigo << f.nome << conhecido << QString() << morada(s)
              << s.um(kLocalidades) << f.nif << u"296 "_qs + s.digitos(6) << QString() << u"296 "_qs + s.digitos(6)
              << kFormasPagamento[s.entre(0, 2)].codigo << kPrazos[s.entre(0, int(kPrazos.size()) - 1)].codigo
              << u"encomendas@"_qs + semAcentos(conhecido).remove(u'.') + u".exemplo.pt"_qs
              << (s.chance(0.3) ? u"Encomendas até às 11h"_qs : QString()) << QString() << QString();
            // Must agree with the argument given to camposTerceiro above: the value exists just
            // where the field does. The first two suppliers write an empty market here.
            if (!outros)
                w << f.mercado;
            w.regista();
        }
        w.fecha();
    }
}

void Empresa::escreveProdutos(const QString& pasta)
{
    QList<CampoDbf> campos = {campoTexto(u"Codi"_qs, 15),   campoTexto(u"Nome"_qs, 40),  campoTexto(u"Refe"_qs, 20),
                              campoTexto(u"Grup"_qs, 3),    campoTexto(u"SubG"_qs, 3),   campoTexto(u"Forn"_qs, 10),
                              campoTexto(u"UniC"_qs, 3),    campoTexto(u"UniV"_qs, 3),   campoTexto(u"TTiva"_qs, 1),
                              campoTexto(u"CalMg"_qs, 1),   campoTexto(u"TDesc"_qs, 3),  campoTexto(u"Loca1"_qs, 10),
                              campoTexto(u"Loca2"_qs, 10),  campoTexto(u"Loca3"_qs, 10), campoNumero(u"Comp"_qs, 14, 4),
                              campoNumero(u"Cust"_qs, 14, 4), campoNumero(u"CMed"_qs, 14, 4)};
    for (int k = 1; k <= 7; ++k)
        campos.append(campoNumero(QStringLiteral("Vend%1").arg(k), 14, 4));
    for (int k = 1; k <= 7; ++k)
        campos.append(campoNumero(QStringLiteral("Marg%1").arg(k), 7, 2));
    campos += {campoNumero(u"SMax"_qs, 12, 3), campoNumero(u"SMin"_qs, 12, 3), campoNumero(u"SEco"_qs, 12, 3)};

    EscritorDbf w(ficheiro(pasta, u"VqPr01"_qs), campos, kActualizacao);
    Sorte s(3);
    for (const Produto& p : m_produtos) {
        // The product code holds its group and family: "D'" codes carry them after the prefix.
        const QString semPrefixo = p.codigo.startsWith(u"D'"_qs) ? p.codigo.mid(2) : p.codigo;
        // Group and family are cut as two characters each, so "D'060300017" gives 06 and 03;
        // longer codes in kGrupos would break this split. The planted supplier X777 and VAT class
        // 5 are already in the masters and pass through like other values. The cost is written
        // twice, for Cust and for CMed.
        w << p.codigo << p.nome << u"REF-"_qs + s.digitos(6) << semPrefixo.left(2) << semPrefixo.mid(2, 2) << p.fornecedor
          << p.unidade << p.unidade << p.classeIva << (s.chance(0.8) ? u"S"_qs : u"N"_qs)
          << (s.chance(0.1) ? kDescontos[s.entre(0, int(kDescontos.size()) - 1)].codigo : QString())
          << QStringLiteral("C%1-%2").arg(s.entre(1, 20), 2, 10, QLatin1Char('0')).arg(s.entre(1, 6))
          << (s.chance(0.5) ? QStringLiteral("L%1").arg(s.entre(1, 40)) : QString()) << QString() << p.compra << p.custo
          << p.custo;
        // Seven price levels, each a cut from the sale price. With a purchase price of 100 and a
        // sale price of 150, level 4 sells at 150 * 0.80 = 120 with a margin of 20%, and level 7
        // at 97.50 with -2.5%, so negative margins are normal. Margins come from the unrounded
        // price; the purchase price starts at 0.4, so the division never meets zero.
        const double margens[7] = {0, 0.10, 0.15, 0.20, 0.25, 0.30, 0.35};
        for (int k = 0; k < 7; ++k)
            w << arred(p.venda * (1.0 - margens[k]), 4);
        for (int k = 0; k < 7; ++k)
            w << arred((p.venda * (1.0 - margens[k]) / p.compra - 1.0) * 100.0, 2);
        // Maximum and economic stock are multiples of the minimum, which keeps the three in order:
        // 10 gives 50, 10 and 20, and 0 gives three zeros.
        const int minimo = s.entre(0, 20);
        w << double(minimo * 5) << double(minimo) << double(minimo * 2);
        w.regista();
    }
    w.fecha();
}

void Empresa::escreveTesouraria(const QString& pasta)
{
    // Shared by the bank and cash files below, so a draw added for VqBc01 changes the movements
    // written after it.
    Sorte s(4);
    {
        EscritorDbf w(ficheiro(pasta, u"VqBc01"_qs),
                      {campoTexto(u"Codi"_qs, 10), campoTexto(u"Nome"_qs, 40), campoTexto(u"Telf"_qs, 15),
                       campoTexto(u"TFax"_qs, 15), campoTexto(u"Mora"_qs, 40), campoTexto(u"Loca"_qs, 30),
                       campoTexto(u"TCodP"_qs, 8), campoTexto(u"Emai"_qs, 40), campoTexto(u"Cont"_qs, 30),
                       campoTexto(u"Obse1"_qs, 40), campoTexto(u"Obse2"_qs, 40), campoTexto(u"Obse3"_qs, 40),
                       campoTexto(u"NIB"_qs, 25)},
                      kActualizacao);
        for (const Banco& b : kBancos) {
            // The locality text starts with an eight-character postal code and one separator:
            // "0000-000 Lugar" gives "Lugar" from mid(9) for Loca and "0000-000" from left(8) for
            // TCodP.
            w << b.codigo << b.nome << u"296 "_qs + s.digitos(6) << u"296 "_qs + s.digitos(6) << b.morada
              << b.localidade.mid(9) << b.localidade.left(8) << u"balcao@"_qs + semAcentos(b.nome).remove(u'.') + u".exemplo.pt"_qs
              << nomePessoa(s) << u"Conta à ordem"_qs << QString() << QString() << nib(s);
            w.regista();
        }
        w.fecha();
    }
    {
        EscritorDbf w(ficheiro(pasta, u"VqCx01"_qs), {campoTexto(u"Codi"_qs, 3), campoTexto(u"Nome"_qs, 30)}, kActualizacao);
        for (const Tabela2& c : kCaixas) {
            w << c.codigo << c.descricao;
            w.regista();
        }
        w.fecha();
    }

    // Bank movements and post-dated cheques.
    const qint64 nBanco = std::max<qint64>(20, m_t.linhas / 25);
    struct Tipo {
        QString num2, tipo, desc;
    };
    // D marks money coming into the account and C money leaving it. The file has at least 20 rows,
    // more than these six types, so each one does appear.
    const QList<Tipo> tiposBanco = {{u"DP"_qs, u"D"_qs, u"Depósito"_qs},          {u"LV"_qs, u"C"_qs, u"Levantamento"_qs},
                                    {u"TR"_qs, u"C"_qs, u"Transferência"_qs},     {u"CH"_qs, u"C"_qs, u"Cheque Emitido"_qs},
                                    {u"JR"_qs, u"D"_qs, u"Juros Credores"_qs},    {u"CB"_qs, u"C"_qs, u"Comissões Bancárias"_qs}};
    QList<CampoDbf> campos = {campoTexto(u"Codi"_qs, 10), campoTexto(u"Num1"_qs, 10), campoTexto(u"Num2"_qs, 4),
                              campoTexto(u"Tipo"_qs, 1), campoTexto(u"Desc"_qs, 40), campoTexto(u"Obse"_qs, 40),
                              campoTexto(u"Cons"_qs, 3), campoData(u"Data"_qs), campoNumero(u"Valo"_qs, 12, 2)};
    {
        EscritorDbf w(ficheiro(pasta, u"VqBc03"_qs), campos, kActualizacao);
        const int dias = int(kInicio.daysTo(kFim));
        for (qint64 i = 0; i < nBanco; ++i) {
            // Every type comes first once: the post-dated movements use two of
            // them, and the movement types are read from this file only.
            const Tipo& t = i < tiposBanco.size() ? tiposBanco[i] : tiposBanco[s.entre(0, int(tiposBanco.size()) - 1)];
            // Spreads the rows evenly, in date order, over the 730 days from the start to the end
            // of the period. With 200 rows, row 100 falls on day 365, 31/12/2024, and row 199 on
            // day 726, 27/12/2025; the integer division never reaches the last day.
            const QDate data = kInicio.addDays(i * dias / nBanco);
            // The movements of 2024 are reconciled with the bank's statements.
            w << kBancos[s.entre(0, int(kBancos.size()) - 1)].codigo << QString::number(i + 1) << t.num2 << t.tipo << t.desc
              << (s.chance(0.2) ? u"Ref. "_qs + s.digitos(8) : QString()) << (data.year() == 2024 ? u"SIM"_qs : QString());
            // The middle row, number 101 of 200, gets the impossible date as text. Either branch
            // writes one value, so Valo stays in its column.
            if (i == nBanco / 2)
                w << kDataInvalida; // a day that no calendar holds
            else
                w << data;
            w << arred(t.num2 == u"CB"_qs || t.num2 == u"JR"_qs ? s.real(1, 40) : s.real(50, 8000));
            w.regista();
        }
        w.fecha();
    }
    {
        // The list is reused, so this has to come after VqBc03 is written. Cons is at index 6,
        // after Obse, and the rows below write eight values instead of nine.
        campos.removeAt(6); // no Cons
        EscritorDbf w(ficheiro(pasta, u"VqBc04"_qs), campos, kActualizacao);
        // One cheque for every ten bank movements, but at least 5. The dates start on 01/10/2025
        // and stay within that quarter: with 20 cheques the last is 19 * 91 / 20 = 86 days later,
        // on 26/12/2025.
        const qint64 n = std::max<qint64>(5, nBanco / 10);
        for (qint64 i = 0; i < n; ++i) {
            // Drawn once and used for code, side and description, so the three agree. DP and CH
            // are both types that VqBc03 contains.
            const bool recebido = s.chance(0.6);
            w << kBancos[s.entre(0, int(kBancos.size()) - 1)].codigo << QString::number(i + 1)
              << (recebido ? u"DP"_qs : u"CH"_qs) << (recebido ? u"D"_qs : u"C"_qs)
              << (recebido ? u"Cheque Pré-datado Recebido"_qs : u"Cheque Pré-datado Emitido"_qs)
              << u"Cheque nº "_qs + s.digitos(8) << QDate(2025, 10, 1).addDays(i * 91 / n) << arred(s.real(100, 5000));
            w.regista();
        }
        w.fecha();
    }
    {
        // Num3 stands before Num2 here, so the numeric code is written before the two-letter one
        // in the rows below.
        QList<CampoDbf> c = {campoTexto(u"Codi"_qs, 3), campoTexto(u"Num1"_qs, 10), campoTexto(u"Num3"_qs, 4),
                             campoTexto(u"Num2"_qs, 4), campoTexto(u"Tipo"_qs, 1), campoTexto(u"Desc"_qs, 40),
                             campoData(u"Data"_qs), campoNumero(u"Valo"_qs, 12, 2)};
        for (int k = 1; k <= 4; ++k)
            c.append(campoNumero(QStringLiteral("Mer%1").arg(k), 12, 2));
        for (int k = 1; k <= 4; ++k)
            c.append(campoNumero(QStringLiteral("Iva%1").arg(k), 12, 2));
        EscritorDbf w(ficheiro(pasta, u"VqCx03"_qs), c, kActualizacao);
        const qint64 n = std::max<qint64>(20, m_t.linhas / 25);
        const int dias = int(kInicio.daysTo(kFim));
        for (qint64 i = 0; i < n; ++i) {
            // One draw from 0 to 9 picks the kind: 0 to 4 a counter sale, 5 and 6 another receipt,
            // 7 to 9 a payment out. A sale is an entry too, so the conditionals below must test
            // venda first.
            const int k = s.entre(0, 9);
            const bool venda = k < 5, entrada = k < 7;
            const double base = arred(s.real(5, 400));
            // Just the sales carry VAT: a base of 100 gives 23, a Valo of 123, and 100 and 23 in
            // Mer4 and Iva4. For other movements Valo is the base itself and the eight slots stay
            // at zero.
            const double iva = venda ? arred(base * 0.23) : 0.0;
            w << kCaixas[s.entre(0, 1)].codigo << QString::number(i + 1)
              << (venda ? u"9043"_qs : entrada ? u"9041"_qs : u"9042"_qs)
              << (venda ? u"VC"_qs : entrada ? u"EN"_qs : u"SA"_qs) << (entrada ? u"D"_qs : u"C"_qs)
              << (venda ? u"Venda ao Balcão"_qs : entrada ? u"Entrada de Caixa"_qs : u"Saída de Caixa"_qs)
              << kInicio.addDays(i * dias / n) << arred(base + iva) << 0.0 << 0.0 << 0.0 << (venda ? base : 0.0) << 0.0
              << 0.0 << 0.0 << iva;
            w.regista();
        }
        w.fecha();
    }
}

} // namespace conv::demo
