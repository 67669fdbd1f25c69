/*
 * Answers which catalogue rows affect each other by giving every condition declared on a table one
 * bit, reading the distinct bit combinations its records meet in one query, and testing whether
 * some record meets two rows' conditions at once. fecho walks outward from the chosen rows, taking
 * direct neighbours from alcancadasPor, which combines removeDe, retomaDe and renumeraDe. Those
 * answers, the masks and the pair results are kept in the object's hashes and nothing here clears
 * them. One instance therefore describes the tables as they stood when each was first asked about,
 * and a new one is needed after rows are written.
 */
#include "alcance.h"
#include "frame/diario.h"
#include "frame/erros.h"

namespace conv {

namespace {

bool mesmaTabela(const RegistosTabela& a, const RegistosTabela& b)
{
    // Must ignore case as the mask hashes do, since those are keyed by the upper-case table name.
    return a.tabela.compare(b.tabela, Qt::CaseInsensitive) == 0;
}

// Every condition the rows declare on `tabela` in their lists `listas`, with
// the other tables each reads.
QList<RegistosTabela> condicoesDe(const QString& tabela,
                                  std::initializer_list<QList<RegistosTabela> DocumentosDaLinha::*> listas)
{
    QList<RegistosTabela> r;
    QStringList vistas;
    for (const DocumentosDaLinha& d : documentosDasLinhas()) {
        for (const auto lista : listas) {
            for (const RegistosTabela& t : d.*lista) {
                // Conditions are told apart by their exact text. One text gets one entry, and so
                // one bit, and the requer list of its first declaration stands for the later ones.
                if (t.tabela.compare(tabela, Qt::CaseInsensitive) == 0 && !vistas.contains(t.condicao)) {
                    vistas << t.condicao;
                    r << t;
                }
            }
        }
    }
    return r;
}

QString entre(const QString& condicao)
{
    // The parentheses keep an OR inside a condition from escaping the AND it is joined with. An
    // empty condition picks every row.
    return condicao.isEmpty() ? QStringLiteral("1=1") : QStringLiteral("(%1)").arg(condicao);
}

} // namespace

// True when one record meets both conditions. With a at position 0 and b at position 2, quer is 1
// | 4 = 5: a mask of 7 matches, a mask of 4 does not. Passing the same condition twice asks
// whether any record meets it. A null dono accepts every owner, while an empty but non-null one
// matches only the "" key.
bool Alcance::Mascaras::ambas(const QString& a, const QString& b, const QString& dono) const
{
    const int ia = bit(a), ib = bit(b);
    // A condition that was not in the list read for this table has no bit; shifting by -1 would be
    // undefined.
    if (ia < 0 || ib < 0)
        return false;
    const qint64 quer = (qint64(1) << ia) | (qint64(1) << ib);
    for (auto it = porDono.cbegin(); it != porDono.cend(); ++it) {
        if (!dono.isNull() && it.key() != dono)
            continue;
        for (const qint64 m : it.value()) {
            if ((m & quer) == quer)
                return true;
        }
    }
    return false;
}

Alcance::Alcance(Ligacao& destino, Ligacao& origem)
    : m_destino(destino)
    , m_origem(origem)
{
    // Both sets are read once here; fecho relies on m_outras staying the same for the whole walk.
    m_outras = LoteConversao::linhasDeOutraCopia(destino, origem);
    m_destaCopia = LoteConversao::linhasDaCopiaActual(destino, origem);
}

// Builds a single SELECT DISTINCT in which condition i adds 2^i when it holds, so a record meeting
// conditions 0 and 2 of three gives 1 + 0 + 4 = 5. DISTINCT brings back the combinations that
// occur and not one line per record.
Alcance::Mascaras Alcance::le(Ligacao& lig, const QString& tabela, const QList<RegistosTabela>& condicoes,
                              const QString& filtro, bool comDono)
{
    Mascaras m;
    // Filled before the table is looked up, in the order of the bits, because bit() takes a
    // condition's position from this list. For a table that does not exist, porDono stays empty
    // and ambas answers false.
    for (const RegistosTabela& c : condicoes)
        m.condicoes << c.condicao;
    if (!existeTabela(lig, tabela))
        return m;
    m.existe = true;
    const Dialecto& d = lig.dialecto();
    QStringList partes;
    for (int i = 0; i < condicoes.size(); ++i) {
        // A condition that reads a table the company lacks, or a column its
        // file does not have, picks no row.
        bool falta = false;
        for (const QString& t : condicoes.at(i).requer)
            falta = falta || !existeTabela(lig, t);
        if (!falta && !condicoes.at(i).requer.isEmpty()) {
            try {
                // WHERE 1=0 returns no records but still makes the server resolve every name in
                // the condition, so a missing column shows up here and not in the main query,
                // where it would spoil the masks of all the conditions.
                lig.valor(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE 1=0 AND %2")
                              .arg(d.cita(tabela), entre(condicoes.at(i).condicao)));
            } catch (const ErroBD& e) {
                // A lost connection says nothing about the columns. Swallowing it would record the
                // condition as picking no row, and that answer would be cached.
                if (falhaDaLigacao(e))
                    throw;
                falta = true;
            }
        }
        // A condition that cannot be evaluated keeps its place as 1=0, so the bits after it do not
        // shift.
        partes << QStringLiteral("CASE WHEN %1 THEN %2 ELSE 0 END")
                      .arg(falta ? QStringLiteral("1=0") : entre(condicoes.at(i).condicao))
                      .arg(qint64(1) << i);
    }
    // Without conditions the select list still needs an expression; every record then has mask 0.
    if (partes.isEmpty())
        partes << QStringLiteral("0");
    const QString dono = comDono ? QStringLiteral("COALESCE(%1,'')").arg(colunaDono()) : QStringLiteral("''");
    Consulta c(lig, QStringLiteral("SELECT DISTINCT %1 AS Dono, %2 AS Condicoes FROM %3%4%5")
                        .arg(dono, partes.join(QStringLiteral(" + ")), d.cita(tabela), d.semBloqueio(),
                             filtro.isEmpty() ? QString() : QStringLiteral(" WHERE ") + filtro));
    c.executa();
    // Owners are folded to trimmed upper case, so "Abc " and "ABC" share one set. ambas compares
    // the key exactly, so the owner it is given must have that form.
    while (c.proxima())
        m.porDono[c.valor(0).toString().trimmed().toUpper()].insert(c.valor(1).toLongLong());
    c.termina();
    return m;
}

// The cache key is the table name alone, without the lists, the filter or the owner flag. Each
// hash must therefore always be used with the same three, which is why each wrapper below has its
// own. The reference returned points into the hash and may not survive the insertion of another
// table, so use it before asking for the next.
Alcance::Mascaras& Alcance::mascaras(QHash<QString, Mascaras>& lidas, Ligacao& lig, const QString& tabela,
                                     std::initializer_list<Lista> listas, const QString& filtro, bool comDono)
{
    const QString chave = tabela.toUpper();
    auto it = lidas.find(chave);
    if (it == lidas.end())
        it = lidas.insert(chave, le(lig, tabela, condicoesDe(tabela, listas), filtro, comDono));
    return *it;
}

Alcance::Mascaras& Alcance::mascarasDestino(const QString& tabela)
{
    return mascaras(m_destinoMascaras, m_destino, tabela, {&DocumentosDaLinha::guarda, &DocumentosDaLinha::elimina}, {},
                    false);
}

Alcance::Mascaras& Alcance::mascarasPassagem(const QString& tabela)
{
    return mascaras(m_passagemMascaras, m_origem, tabela, {&DocumentosDaLinha::retoma, &DocumentosDaLinha::toma},
                    QStringLiteral("CONVERTIDO='S'"), tabelaPartilhada(tabela));
}

Alcance::Mascaras& Alcance::mascarasTomadas(const QString& tabela)
{
    // No filter on CONVERTIDO: tomamEmComum asks what two rows may take, whether or not the record
    // has been converted already.
    return mascaras(m_tomadas, m_origem, tabela, {&DocumentosDaLinha::toma}, {}, false);
}

Alcance::Mascaras& Alcance::mascarasPendentes(const QString& tabela)
{
    // A condition tested against these masks must come from one of these three lists, or it has no
    // bit and the answer is a silent false.
    return mascaras(m_pendentes, m_origem, tabela,
                    {&DocumentosDaLinha::toma, &DocumentosDaLinha::le, &DocumentosDaLinha::converte},
                    QStringLiteral("CONVERTIDO='N'"), false);
}

bool Alcance::convertePrimeiro(const QString& e, const QString& k)
{
    const DocumentosDaLinha* de = documentosDaLinha(e);
    const DocumentosDaLinha* dk = documentosDaLinha(k);
    if (!de || !dk)
        return false;
    // The question has a direction: what e converts is set against what k reads, so swapping the
    // arguments can change the answer.
    for (const RegistosTabela& re : de->convertidas()) {
        for (const RegistosTabela& rk : dk->lidas()) {
            if (mesmaTabela(re, rk) && mascarasPendentes(re.tabela).ambas(re.condicao, rk.condicao))
                return true;
        }
    }
    return false;
}

bool Alcance::tomamEmComum(const QString& a, const QString& b)
{
    const DocumentosDaLinha* da = documentosDaLinha(a);
    const DocumentosDaLinha* db = documentosDaLinha(b);
    // A row not declared meets only itself.
    if (!da || !db)
        return a.trimmed().toUpper() == b.trimmed().toUpper();
    for (const RegistosTabela& ra : da->toma) {
        for (const RegistosTabela& rb : db->toma) {
            if (mesmaTabela(ra, rb) && mascarasTomadas(ra.tabela).ambas(ra.condicao, rb.condicao))
                return true;
        }
    }
    return false;
}

bool Alcance::removeDe(const DocumentosDaLinha& k, const DocumentosDaLinha& q)
{
    for (const RegistosTabela& e : k.elimina) {
        for (const RegistosTabela& g : q.guarda) {
            // A single target record must meet both k's delete condition and q's holding
            // condition; sharing the table is not enough.
            if (mesmaTabela(e, g) && mascarasDestino(e.tabela).ambas(e.condicao, g.condicao))
                return true;
        }
    }
    return false;
}

bool Alcance::retomaDe(const DocumentosDaLinha& k, const DocumentosDaLinha& q)
{
    for (const RegistosTabela& r : k.retoma) {
        const Mascaras& m = mascarasPassagem(r.tabela);
        if (!m.existe)
            continue;
        // A shared table names the row that took each of its rows; another
        // table's rows are taken by the row that may take them.
        if (tabelaPartilhada(r.tabela)) {
            // The same condition twice reduces the test to one bit, and the owner does the rest:
            // has q taken any converted record that k would set pending again?
            if (m.ambas(r.condicao, r.condicao, q.destino))
                return true;
            continue;
        }
        for (const RegistosTabela& t : q.toma) {
            if (mesmaTabela(r, t) && m.ambas(r.condicao, t.condicao))
                return true;
        }
    }
    return false;
}

bool Alcance::renumeraDe(const DocumentosDaLinha& k, const DocumentosDaLinha& q)
{
    if (q.aponta.isEmpty())
        return false;
    // The separator keeps pairs apart whose names would otherwise join alike, such as AB with C
    // and A with BC.
    const QString chave = k.destino + u'\x1f' + q.destino;
    if (const auto it = m_renumera.constFind(chave); it != m_renumera.constEnd())
        return *it;
    bool aponta = false;
    const Dialecto& d = m_destino.dialecto();
    for (const RegistosTabela& e : k.elimina) {
        for (const RegistosTabela& a : q.aponta) {
            if (!mesmaTabela(e, a) || !existeTabela(m_destino, e.tabela))
                continue;
            for (const RegistosTabela& g : q.guarda) {
                // Once one settlement is found, the remaining combinations are passed over without
                // a query.
                if (aponta || !existeTabela(m_destino, g.tabela))
                    continue;
                // A settlement names its two documents by type, year and
                // number.
                const QString documento =
                    QStringLiteral("SELECT 1 FROM %1 d WHERE %2 AND %3 AND ((d.Tipo=x.Tipo0 AND d.Ano=x.Ano0 AND "
                                   "d.Numero=x.Num0) OR (d.Tipo=x.Tipo1 AND d.Ano=x.Ano1 AND d.Numero=x.Num1))")
                        .arg(d.cita(e.tabela), entre(e.condicao), entre(a.condicao));
                // Here x is the settlement held by q and d the document k deletes; a match in
                // either of the two document slots is enough. No record found shows as an invalid
                // value.
                aponta = m_destino
                             .valor(d.primeiros(1, QStringLiteral("1 AS Aponta FROM %1 x WHERE %2 AND EXISTS (%3)")
                                                       .arg(d.cita(g.tabela), entre(g.condicao), documento)))
                             .isValid();
            }
        }
    }
    m_renumera.insert(chave, aponta);
    return aponta;
}

QSet<QString> Alcance::alcancadasPor(const DocumentosDaLinha& k)
{
    if (const auto it = m_alcancadas.constFind(k.destino); it != m_alcancadas.constEnd())
        return *it;
    QSet<QString> r;
    for (const DocumentosDaLinha& q : documentosDasLinhas()) {
        // Direct reach only, one step from k; fecho follows the further steps. The order of the
        // tests matters for cost: renumeraDe, which queries per pair of rows, runs only when the
        // cached masks have not settled the matter.
        if (q.destino != k.destino && (removeDe(k, q) || retomaDe(k, q) || renumeraDe(k, q)))
            r.insert(q.destino);
    }
    m_alcancadas.insert(k.destino, r);
    return r;
}

// Breadth-first closure: if A reaches B and B reaches C, the queue goes A, B, C and the result
// holds all three. A row is queued only when it first enters fechadas, so rows that reach each
// other do not loop.
QSet<QString> Alcance::fecho(const QSet<QString>& linhas)
{
    QSet<QString> fechadas;
    QStringList fila;
    for (const QString& l : linhas) {
        fechadas.insert(l.trimmed().toUpper());
        fila << l.trimmed().toUpper();
    }
    QSet<QString> vistas;
    while (!fila.isEmpty()) {
        const QString k = fila.takeFirst();
        // Catches starting keys that differ only in case or spaces, which were queued twice.
        if (vistas.contains(k))
            continue;
        vistas.insert(k);
        const DocumentosDaLinha* d = documentosDaLinha(k);
        // An undeclared row stays in the result but reaches nothing.
        if (!d)
            continue;
        QSet<QString> novas;
        if (d->temEliminacao()) {
            novas = alcancadasPor(*d);
        } else if (m_outras.contains(k)) {
            // Documents of an earlier copy, which only other rows' delete
            // steps remove.
            for (const QString& e : d->eliminadaPor)
                novas.insert(e);
        }
        // Documents of an earlier copy that this row would write again: the
        // rows holding them convert again first, removing them.
        for (const QString& o : std::as_const(m_outras)) {
            if (o != k && tomamEmComum(k, o))
                novas.insert(o);
        }
        for (const QString& n : std::as_const(novas)) {
            if (!fechadas.contains(n)) {
                fechadas.insert(n);
                fila << n;
            }
        }
    }
    return fechadas;
}

} // namespace conv
