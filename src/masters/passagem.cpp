/*
 * Reads staging rows into memory, normalises their values, and builds and runs inserts for the
 * target. A section typically forms its SELECT with selecao, reads it through leLinhas, fills a
 * NovaLinha with the poe functions and gives it to Insercoes or to its own statement. Reads here
 * are ended with termina before they return, which leaves the connection free for the next
 * statement. Insercoes keeps prepared statements and Postais the postal codes already tried, both
 * for the life of the object, and both refer to a connection that must outlive them.
 */
#include "passagem.h"
#include "formas.h"
#include "frame/main.h"
#include <algorithm>

namespace conv {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kSemCodigoPostal = QStringLiteral("0000000000");
// Columns set to the empty text, not to Null.
const QString kVazio = QStringLiteral("");

// The first `n` columns of the row `c` stands on.
QVariantList linhaDe(const Consulta& c, int n)
{
    QVariantList l;
    l.reserve(n);
    for (int i = 0; i < n; ++i)
        l << c.valor(i);
    return l;
}

// The rest of the rows of `c`, read to the end.
Linhas ateAoFim(Consulta& c, int n)
{
    Linhas linhas;
    while (c.proxima())
        linhas << linhaDe(c, n);
    c.termina();
    return linhas;
}

} // namespace

Linhas leLinhas(Ligacao& lig, const QString& sql)
{
    Consulta c(lig, sql);
    c.executa();
    // The column count comes from the result, so the statement has to run first.
    return ateAoFim(c, c.registo().count());
}

Linhas leLinhas(Consulta& c, const QVariantList& valores, int campos)
{
    c.executa(valores);
    return ateAoFim(c, campos);
}

std::optional<QVariantList> primeiraLinha(Consulta& c, const QVariantList& valores, int campos)
{
    c.executa(valores);
    std::optional<QVariantList> r;
    if (c.proxima())
        r = linhaDe(c, campos);
    // Closed even when no row came; a row of Nulls still gives a value, and only a missing row
    // gives nullopt.
    c.termina();
    return r;
}

QString textoDe(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

std::optional<QDate> dataLegado(const QVariant& v)
{
    const QString texto = textoDe(v);
    const QStringView t = QStringView(texto).trimmed();
    // Length is checked first, so "1/2/2024" with its 8 characters is refused and does not reach
    // the parser.
    if (t.size() != 10)
        return std::nullopt;
    // Nearly every legacy date is eight digits in dd/MM/yyyy: read at once,
    // as the general parser reads them. Anything else goes to that parser.
    if (t[2] == u'/' && t[5] == u'/') {
        // Digits in reading order, separators skipped: "05/03/1998" fills 0,5,0,3,1,9,9,8, giving
        // day 5, month 3, year 1998.
        int digitos[8];
        int k = 0;
        for (const int p : {0, 1, 3, 4, 6, 7, 8, 9}) {
            const char16_t c = t[p].unicode();
            if (c < u'0' || c > u'9')
                break;
            digitos[k++] = c - u'0';
        }
        if (k == 8) {
            const QDate d(digitos[4] * 1000 + digitos[5] * 100 + digitos[6] * 10 + digitos[7],
                          digitos[2] * 10 + digitos[3], digitos[0] * 10 + digitos[1]);
            // "31/02/2024" has eight digits but is no calendar day; the answer is final here,
            // without the parser.
            if (!d.isValid())
                return std::nullopt;
            return d;
        }
    }
    const QDate d = QDate::fromString(t.toString(), QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        return std::nullopt;
    return d;
}

QString linhaDataInvalida(const QString& tabela, const QVariant& numRegisto, const QString& campo,
                          const QVariant& valor)
{
    // One arg call with all four texts replaces them in a single pass, so a "%1" inside a stored
    // value stays as it is.
    return QStringLiteral("Data Inválida -> %1 NumRegisto %2 %3 %4").arg(tabela, textoDe(numRegisto), campo, textoDe(valor));
}

std::optional<QDate> dataOuRelatorio(Janela& janela, const QString& tabela, const QVariant& numRegisto,
                                     const QString& campo, const QVariant& valor)
{
    const std::optional<QDate> d = dataLegado(valor);
    if (!d)
        EscreveRelatorio(janela, linhaDataInvalida(tabela, numRegisto, campo, valor));
    return d;
}

QString chaveServidor(const QVariant& v)
{
    QString t = textoDe(v);
    // Only spaces at the end go: "AB  " and "ab" share a key, " AB" has another.
    while (t.endsWith(u' '))
        t.chop(1);
    return t.toCaseFolded();
}

QString selecao(const Dialecto& d, const QString& tabela, const QStringList& campos, const QString& condicao)
{
    QStringList c;
    for (const QString& n : campos)
        c << d.cita(n);
    const QString onde = condicao.isEmpty() ? QString() : QStringLiteral(" ") + condicao;
    return QStringLiteral("SELECT %1 FROM %2%3 ORDER BY NumRegisto").arg(c.join(u','), d.cita(tabela), onde);
}

bool temLinha(Consulta& c, const QVariantList& valores)
{
    c.executa(valores);
    const bool r = c.proxima();
    c.termina();
    return r;
}

QHash<QString, QVariant> leCondicoesPagamento(Ligacao& origem)
{
    static const char* const kCamposTb04[] = {"Codi", "Dias"};
    QHash<QString, QVariant> dias;
    for (const QVariantList& l : leLinhas(origem, selecao(origem.dialecto(), QStringLiteral("VqTb04"), kCamposTb04))) {
        const QString k = chaveServidor(l.at(0));
        // insert would replace an earlier entry, so this test keeps the first row: "30" and "30 "
        // are one key.
        if (!dias.contains(k))
            dias.insert(k, l.at(1));
    }
    return dias;
}

QVariant diasPagamento(const QHash<QString, QVariant>& condicoes, const QVariant& tPraz)
{
    if (tPraz.isNull())
        return 0;
    // An unknown term gives an invalid variant and a known one may hold Null; both end as 0.
    const QVariant dias = condicoes.value(chaveServidor(tPraz));
    if (dias.isValid() && !dias.isNull())
        return dias;
    return 0;
}

QString observacoes(std::initializer_list<QVariant> linhas)
{
    QString r;
    bool primeira = true;
    for (const QVariant& o : linhas) {
        const QString t = textoDe(o);
        if (!t.trimmed().isEmpty())
            r += primeira ? t : kCrLf + t;
        // Cleared after the first line given, blank or not: "", "B" gives a line break and "B",
        // while "A", "", "C" gives "A", one break and "C".
        primeira = false;
    }
    return r;
}

QStringList NovaLinha::colunas() const
{
    QStringList c;
    c.reserve(qsizetype(nomes.size()));
    for (const char* n : nomes)
        c << QString::fromLatin1(n);
    return c;
}

Consulta& Insercoes::para(const QString& tabela, const NovaLinha& n, bool devolveIdentidade)
{
    // An entry is created empty on first use and filled below. Names are compared by address, so
    // equal names from different literals only cost a second statement. The map holds pointers, so
    // a returned reference stays valid when other statements are added.
    auto& c = m_consultas[Chave{tabela, n.nomes, devolveIdentidade}];
    if (!c) {
        const Dialecto& d = m_destino.dialecto();
        c = std::make_unique<Consulta>(
            m_destino,
            devolveIdentidade ? d.insereDevolvendo(tabela, n.colunas(), QStringLiteral("NumRegisto"))
                              : d.insere(tabela, n.colunas()),
            false);
    }
    return *c;
}

void Insercoes::insere(const QString& tabela, const NovaLinha& n)
{
    Consulta& c = para(tabela, n);
    c.executa(n.valores);
    c.termina();
}

void Insercoes::insere(const QString& tabela, const NovaLinha& a, const NovaLinha& b)
{
    insere(tabela, std::vector<NovaLinha>{a, b});
}

void Insercoes::insere(const QString& tabela, const std::vector<NovaLinha>& linhas)
{
    // SQL Server takes at most 2100 values in a statement; a few sizes of
    // statement are enough for a document's lines.
    constexpr std::size_t kValores = 2000;
    constexpr std::size_t kLinhas = 16;
    std::size_t i = 0;
    while (i < linhas.size()) {
        const NovaLinha& primeira = linhas[i];
        // Rows per statement: 40 columns give 50, lowered to 16; 150 columns give 13, or 1950
        // values. More than 2000 columns would give 0, raised to 1 so the loop moves on, and the
        // inner max avoids dividing by zero.
        const std::size_t maximo =
            std::clamp<std::size_t>(kValores / std::max<std::size_t>(primeira.nomes.size(), 1), 1, kLinhas);
        std::size_t j = i + 1;
        // Stops at the first row with other columns instead of looking past it, which keeps the
        // rows in order.
        while (j < linhas.size() && j - i < maximo && linhas[j].nomes == primeira.nomes)
            ++j;
        if (j - i == 1) {
            insere(tabela, primeira);
            i = j;
            continue;
        }
        const int n = int(j - i);
        // The row count is part of the key because it sets the number of placeholders: 20 rows of
        // 40 columns need a statement of 16 and one of 4.
        auto& c = m_consultas[Chave{tabela, primeira.nomes, false, n}];
        if (!c) {
            const QString linha = QStringLiteral(",(") + Dialecto::marcas(qsizetype(primeira.nomes.size())) + u')';
            c = std::make_unique<Consulta>(m_destino, m_destino.dialecto().insere(tabela, primeira.colunas()) + linha.repeated(n - 1),
                                           false);
        }
        std::vector<const QVariantList*> valores;
        valores.reserve(j - i);
        for (std::size_t k = i; k < j; ++k)
            valores.push_back(&linhas[k].valores);
        c->executaPartes(valores);
        c->termina();
        i = j;
    }
}

Postais::Morada Postais::trata(const QVariant& loca)
{
    Morada m{QString(), kSemCodigoPostal};
    if (!loca.isNull()) {
        const QString texto = textoDe(loca);
        m.codPost = TrataCodigoPostal(&m_destino, texto, true, false, false);
        // Tested before the code is added to the set; the other way round, no code would ever be
        // offered for registration.
        const bool regista = !m_tentados.contains(m.codPost);
        m_tentados.insert(m.codPost);
        m.local = TrataCodigoPostal(&m_destino, texto, false, true, regista);
    }
    if (m.codPost.trimmed().isEmpty())
        m.codPost = kSemCodigoPostal;
    return m;
}

void poeIdentificacao(NovaLinha& n, const QString& codigo, const QVariant& nome, const QVariant& outroNome)
{
    n.poe("Codigo", codigo);
    n.poe("Descricao", SemApostrofo(textoDe(nome)));
    n.poe("DescricaoOutra", outroNome);
    n.poe("Situacao", QStringLiteral("A"));
}

void poeMoradas(NovaLinha& n, const QVariant& mora, const Postais::Morada& morada, const QString& pais)
{
    n.poe("Morada", mora);
    n.poe("Local", morada.local);
    n.poe("CodPost", morada.codPost);
    for (const char* c : {"Policia", "Rua", "Distrito"})
        n.poe(c, kVazio);
    // Country columns exist only when pais is given, so rows with and without one need different
    // statements.
    if (!pais.isEmpty())
        n.poe("Pais", pais);
    n.poe("Expedicao_Morada", mora);
    n.poe("Expedicao_Local", morada.local);
    n.poe("Expedicao_CodPost", morada.codPost);
    for (const char* c : {"Expedicao_Policia", "Expedicao_Rua", "Expedicao_Distrito"})
        n.poe(c, kVazio);
    if (!pais.isEmpty())
        n.poe("Expedicao_Pais", pais);
}

void poePagamento(NovaLinha& n, const QVariant& tFPag, const QHash<QString, QVariant>& condicoes,
                  const QVariant& tPraz)
{
    n.poe("PagaComo", tFPag.isNull() ? kVazio : codigoPagaComo(textoDe(tFPag)));
    n.poe("CondPag", diasPagamento(condicoes, tPraz));
    for (const char* c : {"Desconto1", "Desconto2", "Desconto3"})
        n.poe(c, 0);
}

void poeArredondamentos(NovaLinha& n)
{
    for (const char* c : {"ArreValor", "ArreIva", "ArreDesc", "ArreMerLin", "ArreDescLin", "ArreIvaLin",
                          "ArreMerGeral", "ArreDescGeral", "ArreIvaGeral", "ArreTotalGeral"})
        n.poe(c, 1);
    // A fixed 2, not the company's NumCasasDec.
    for (const char* c : {"DecValor", "DecIva", "DecDesc", "DecMerLin", "DecDescLin", "DecIvaLin",
                          "DecMerGeral", "DecDescGeral", "DecIvaGeral", "DecTotalGeral"})
        n.poe(c, 2);
}

} // namespace conv
