/*
 * Serves the posting routines with cached lookups on the target and staging connections, and
 * writes back what they change: product prices, conversion marks and last document numbers. A
 * lookup goes to the database when its key is not in the cache, and most caches remember a missing
 * row as well. The writers that touch cached data, prices and type numbers, update the cached copy
 * after the statement, so later lines of the run see the new values without reading again.
 */
#include "lancador.h"
#include "frame/catalogo.h"
#include "frame/iva.h"
#include "frame/tipomov.h"
#include "masters/passagem.h"

namespace conv {

namespace {

// Compares with the characters 0 to 9 themselves, so digits of other scripts are refused, as is an
// empty text.
bool soDigitos(const QString& t)
{
    if (t.isEmpty())
        return false;
    for (QChar c : t) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

} // namespace

Lancador::Lancador(Janela& j, Ligacao& o, Ligacao& d, const QString& linha)
    : janela(j)
    , origem(o)
    , destino(d)
    , m_linha(linha.trimmed().toUpper())
{
}

const DefinicoesExecucao& Lancador::definicoes() const
{
    return definicoesExecucao();
}

std::optional<Lancador::Produto> Lancador::leProduto(const QString& codigo)
{
    Consulta& c = destino.prepara(destino.dialecto().primeiros(
        1, QStringLiteral("Codigo,Descricao,ForneceExterno,UnidadeCompra,UltPrecoCompra,UltPrecoCusto,"
                          "PrecoMedioCusto,IvaTabCompra,IvaTaxaCompra FROM Produtos WHERE Codigo=?")));
    c.executa({codigo});
    std::optional<Produto> p;
    if (c.proxima()) {
        // The values follow the order of Produto's fields, not that of the SELECT: the supplier is
        // column 2, the unit column 3 and the description column 1.
        p = Produto{textoDe(c.valor(0)),
                    textoDe(c.valor(2)),
                    c.valor(3),
                    c.valor(1),
                    Quantia::deVariant(c.valor(4)),
                    Quantia::deVariant(c.valor(5)),
                    Quantia::deVariant(c.valor(6)),
                    c.valor(7),
                    c.valor(8)};
    }
    c.termina();
    return p;
}

// A code that is not in Produtos is cached as an empty optional, so it is asked of the server
// once. The pointer leads into the cache: clearing the cache ends it, and a later lookup that adds
// a product may move what it points to.
const Lancador::Produto* Lancador::produto(const QString& codigo)
{
    const QString chave = chaveServidor(codigo);
    auto it = m_produtos.find(chave);
    if (it == m_produtos.end())
        it = m_produtos.insert(chave, leProduto(codigo));
    return it->has_value() ? &**it : nullptr;
}

void Lancador::actualizaPrecos(const QString& codigo, Quantia compra, Quantia custo, Quantia medio)
{
    // A product bought again at the prices this run last wrote for it keeps
    // them: writing them again would change nothing.
    const QString chave = chaveServidor(codigo);
    const std::array<Quantia, 3> precos{compra, custo, medio};
    auto escritos = m_precosEscritos.find(chave);
    if (escritos != m_precosEscritos.end() && *escritos == precos)
        return;
    destino.executa(QStringLiteral("UPDATE Produtos SET UltPrecoCompra=?,UltPrecoCusto=?,PrecoMedioCusto=? "
                                   "WHERE Codigo=?"),
                    {compra.variant(), custo.variant(), medio.variant(), codigo});
    m_precosEscritos.insert(chave, precos);
    // Brings the cached product level with the row just written, so an exit posted later in the
    // run takes the new prices. A product not cached yet is left to be read when it is needed.
    auto it = m_produtos.find(chave);
    if (it != m_produtos.end() && it->has_value()) {
        (*it)->UltPrecoCompra = compra;
        (*it)->UltPrecoCusto = custo;
        (*it)->PrecoMedioCusto = medio;
    }
}

QString Lancador::localizacao(int coluna, const QVariant& codi)
{
    // The column number becomes part of a column name below, so a number outside 1 to 3 must stop
    // here.
    if (coluna < 1 || coluna > 3 || textoDe(codi).trimmed().isEmpty())
        return QStringLiteral("0");
    const QString chave = QString::number(coluna) + u'\x1f' + chaveServidor(codi);
    auto it = m_localizacoes.constFind(chave);
    if (it != m_localizacoes.constEnd())
        return *it;
    const Dialecto& d = origem.dialecto();
    const QString campo = d.cita(QStringLiteral("Loca%1").arg(coluna));
    const QVariant v = origem.valor(d.primeiros(1, QStringLiteral("COALESCE(%1,'') FROM VqPr01%2 WHERE Codi=?")
                                                       .arg(campo, d.semBloqueio())),
                                    {codi});
    QString local = textoDe(v).trimmed();
    // The cut can leave a blank at the end, hence the second trim: "AB 1 23" is cut to "AB 1 " and
    // becomes "AB 1".
    if (local.size() > 5)
        local = local.left(5).trimmed();
    if (local.isEmpty())
        local = QStringLiteral("0");
    m_localizacoes.insert(chave, local);
    return local;
}

std::optional<QVariantList> Lancador::mestre(const QString& sql, const QString& codigo, int colunas)
{
    QHash<QString, std::optional<QVariantList>>& lidos = m_mestres[sql];
    auto it = lidos.constFind(codigo);
    if (it != lidos.constEnd())
        return *it;
    // A full cache is emptied rather than thinned out; the limit holds for each statement's codes
    // separately.
    if (lidos.size() >= 50000)
        lidos.clear();
    Consulta& c = destino.prepara(sql);
    c.executa({codigo});
    std::optional<QVariantList> linha;
    if (c.proxima()) {
        QVariantList v;
        v.reserve(colunas);
        for (int i = 0; i < colunas; ++i)
            v << c.valor(i);
        linha = v;
    }
    c.termina();
    // A code without a row is stored too, so it is not queried again.
    lidos.insert(codigo, linha);
    return linha;
}

QString Lancador::codigoIva(Quantia taxa, const QString& compraVenda)
{
    // The key joins the sale or purchase letter to the rate as a whole number, so equal rates give
    // equal keys however they were written.
    const QString chave = compraVenda + QString::number(taxa.unidades());
    auto it = m_codigosIva.constFind(chave);
    if (it != m_codigosIva.constEnd())
        return *it;
    // The lookup works on a copy, and comparing it with the rate asked for afterwards shows
    // whether another rate was settled on.
    Quantia pedida = taxa;
    const QString codigo = CodigoIva(janela, destino, pedida, compraVenda);
    // Only a rate the table holds is remembered: one it lacks is asked again
    // whenever it comes up.
    if (pedida == taxa && !codigo.isEmpty())
        m_codigosIva.insert(chave, codigo);
    return codigo;
}

// The mark of `tabela`'s rows that `onde` picks: with the row that took
// them, in a table several rows take from (one ? for it, before `onde`'s).
QString Lancador::marcacao(const QString& tabela, const QString& onde)
{
    const QString t = origem.dialecto().cita(tabela);
    if (m_linha.isEmpty() || !tabelaPartilhada(tabela))
        return QStringLiteral("UPDATE %1 SET CONVERTIDO='S' WHERE %2").arg(t, onde);
    return QStringLiteral("UPDATE %1 SET CONVERTIDO='S',%2=? WHERE %3").arg(t, colunaDono(), onde);
}

void Lancador::marca(const QString& tabela, qint64 numRegisto)
{
    QVariantList valores;
    // This is the same test as in marcacao, so the number of values matches the number of marks in
    // its text.
    if (!m_linha.isEmpty() && tabelaPartilhada(tabela))
        valores << m_linha;
    valores << numRegisto;
    origem.executa(marcacao(tabela, QStringLiteral("NumRegisto=?")), valores);
}

void Lancador::marca(const QString& tabela, const QList<qint64>& numRegistos)
{
    constexpr qsizetype kPorInstrucao = 100;
    const bool comDono = !m_linha.isEmpty() && tabelaPartilhada(tabela);
    for (qsizetype i = 0; i < numRegistos.size(); i += kPorInstrucao) {
        const QList<qint64> parte = numRegistos.mid(i, kPorInstrucao);
        // A lone row goes through the single form and shares its statement: 201 rows make two
        // statements of 100 and one of 1. An empty list runs nothing.
        if (parte.size() == 1) {
            marca(tabela, parte.first());
            continue;
        }
        QVariantList valores;
        valores.reserve(parte.size() + 1);
        if (comDono)
            valores << m_linha;
        for (qint64 n : parte)
            valores << n;
        origem.executa(marcacao(tabela, QStringLiteral("NumRegisto IN (%1)").arg(Dialecto::marcas(parte.size()))),
                       valores);
    }
}

void Lancador::sobeNumero(const QString& tipo, const QString& numero)
{
    // A type's last number is eight digits: a longer number would not fit it
    // (the server refuses the statement) and one with letters is no number.
    if (numero.size() > 8 || !soDigitos(numero))
        return;
    // A document's header and its lines raise the type to the same number.
    auto it = m_numerosSubidos.find(tipo);
    if (it != m_numerosSubidos.end() && *it == numero)
        return;
    // Noted before the outcome is known: a number that did not raise the type now would not raise
    // it on a second try either.
    m_numerosSubidos.insert(tipo, numero);
    // The condition on UltNumero keeps a lower number from replacing a higher one, so documents
    // can be posted in any order.
    Consulta& c = destino.prepara(QStringLiteral("UPDATE TabTipoMov SET UltNumero=? WHERE Codigo=? AND UltNumero<?"));
    c.executa({numero, tipo, numero});
    const bool subiu = c.linhasAfectadas() > 0;
    c.termina();
    if (!subiu)
        return;
    const QString codigo = chaveServidor(tipo);
    // The cache is keyed by legacy key while tipo is the target code, so the entries are searched
    // by code, and several of them can share one.
    for (TipoMovimento& t : m_tipos) {
        if (chaveServidor(t.codigo) == codigo)
            t.proximoNumero = proximoNumero(numero);
    }
}

const Lancador::TipoMovimento& Lancador::tipoMovimento(const QString& chave)
{
    const QString k = chaveServidor(chave);
    auto it = m_tipos.constFind(k);
    if (it != m_tipos.constEnd())
        return *it;
    TipoMovimento t;
    LeTipoMovimento(destino, chave, t.codigo, t.afectaCli, t.afectaFor, t.afectaStk, t.afectaBan, t.afectaCaixa,
                    t.modulo, t.afectaIva, t.proximoNumero);
    return *m_tipos.insert(k, t);
}

QVariant valorData(const QString& iso)
{
    const QDate d = QDate::fromString(iso, Qt::ISODate);
    // A text that is no calendar date, such as "2023-02-30", is passed on unchanged.
    return d.isValid() ? QVariant(d) : QVariant(iso);
}

} // namespace conv
