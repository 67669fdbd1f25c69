// A statement on a connection: its values bound by their type, its rows read
// back, and where each of its parameters writes.
#include "consulta.h"
#include "diario.h"
#include "ligacao_motor.h"
#include "paginacodigo.h"
#include <QDateTime>
#include <QSqlField>
#include <chrono>

namespace conv {

// ---- Consulta ------------------------------------------------------------

namespace {

// One value bound by its type, as the engines take it.
void ligaValor(Instrucao& m, int i, const QVariant& v)
{
    static const QString vazio = QStringLiteral("");
    // QVariant in Qt 6 does not call itself null for holding a null QString or an invalid QDate,
    // so those pass this test and are settled in their own cases below.
    if (!v.isValid() || v.isNull()) {
        m.nulo(i);
        return;
    }
    // Quantia is a type of the program's own, whose metatype id is given at run time and cannot be
    // a case label; left to the switch, it would be bound as text by the default.
    if (v.metaType() == QMetaType::fromType<Quantia>()) {
        m.quantia(i, *static_cast<const Quantia*>(v.constData()));
        return;
    }
    switch (v.typeId()) {
    case QMetaType::QString: {
        // A null QString is the empty text in this program; a Null read from a
        // column arrives as a null QVariant and stays Null.
        const QString& t = *static_cast<const QString*>(v.constData());
        m.texto(i, t.isNull() ? vazio : t);
        break;
    }
    // The integers read where they are: toLongLong() goes through the
    // general conversion, which costs more than binding them.
    case QMetaType::Int:
        m.inteiro(i, *static_cast<const int*>(v.constData()), false);
        break;
    case QMetaType::LongLong:
        m.inteiro(i, *static_cast<const qlonglong*>(v.constData()), true);
        break;
    case QMetaType::Bool:
        m.inteiro(i, *static_cast<const bool*>(v.constData()) ? 1 : 0, false);
        break;
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        m.inteiro(i, v.toLongLong(), false);
        break;
    // UInt goes with the 64-bit kinds because its upper half does not fit an int: 3000000000 is
    // past 2147483647. Long is here because its width depends on the platform.
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        m.inteiro(i, v.toLongLong(), true);
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        m.duplo(i, v.toDouble());
        break;
    case QMetaType::QDate: {
        // A variant can hold a QDate that is no date; it is written as Null rather than as a text
        // no column could read.
        const QDate d = v.toDate();
        if (d.isValid())
            m.data(i, d);
        else
            m.nulo(i);
        break;
    }
    case QMetaType::QDateTime: {
        const QDateTime d = v.toDateTime();
        if (!d.isValid())
            m.nulo(i);
        else if (m.ligacao()->sqlite())
            m.texto(i, d.toString(Qt::ISODateWithMs));
        else
            // The form every server date type reads alike, whatever the
            // session's language and date format.
            m.texto(i, d.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
        break;
    }
    case QMetaType::QTime:
        m.texto(i, v.toTime().toString(u"hh:mm:ss.zzz"));
        break;
    case QMetaType::QByteArray: {
        const QByteArray& b = *static_cast<const QByteArray*>(v.constData());
        // A null array becomes Null, while an empty array that is not null is still bound as
        // bytes, of length zero.
        if (b.isNull())
            m.nulo(i);
        else
            m.bytes(i, b);
        break;
    }
    default:
        m.texto(i, v.toString());
        break;
    }
}

} // namespace

Consulta::Consulta(Ligacao& lig, const QString& sql, bool soLeitura)
    : m_lig(&lig)
    , m_sql(sql)
{
    Q_UNUSED(soLeitura);
    if (!lig.aberta())
        throw ligacaoFechada();
    // The engine is chosen once, here; from then on the class speaks only to the Instrucao
    // interface, and what differs between SQLite and ODBC stays behind it, but for the date form
    // in ligaValor.
    m_motor = lig.sqlite() ? instrucaoSqlite(lig, sql) : instrucaoOdbc(lig, sql, lig.m_odbc, lig.m_tempoComando);
    m_motor->prepara();
    const QString t = sql.trimmed();
    // Only the leading word decides, in any case and after the blanks are trimmed. The flag
    // settles whether bound values are kept and whether an execution reaches the journal, so a
    // statement that begins with SELECT is never recorded.
    for (const char* p : {"INSERT", "UPDATE", "DELETE", "REPLACE", "CREATE", "DROP", "ALTER", "TRUNCATE", "MERGE"}) {
        if (t.startsWith(QLatin1String(p), Qt::CaseInsensitive)) {
            m_escreve = true;
            break;
        }
    }
}

void Consulta::registaEscrita(const QVariantList& valores)
{
    // Called after the engine has run the statement, so one that threw leaves no entry. Outside a
    // transaction, or on a connection without a journal, nothing is recorded.
    if (m_escreve && m_lig && m_lig->m_diario && m_lig->m_emTransacao)
        m_lig->m_diario->regista(m_sql, valores);
}

Consulta::~Consulta() = default;
Consulta::Consulta(Consulta&&) noexcept = default;
Consulta& Consulta::operator=(Consulta&&) noexcept = default;

Instrucao& Consulta::motor()
{
    // The way in for whatever binds or executes: it throws when the statement has lost its
    // connection, and prepares again one that is no longer prepared. The reading methods test the
    // same conditions themselves and give an empty answer instead.
    if (!m_motor || !m_motor->ligacao())
        throw ligacaoFechada();
    if (!m_motor->preparada())
        m_motor->prepara();
    return *m_motor;
}

bool Consulta::ativa() const
{
    return m_motor && m_motor->ligacao() && m_motor->preparada() && m_motor->ativa();
}

void Consulta::liberta()
{
    if (m_motor && m_motor->ligacao())
        m_motor->liberta();
}

Consulta& Consulta::executa(const QVariantList& valores)
{
    // The one list is passed by pointer, so the common call shares the path of the several-part
    // one without copying its values.
    const QVariantList* partes[] = {&valores};
    return executaPartes(partes);
}

Consulta& Consulta::executaPartes(std::span<const QVariantList* const> partes)
{
    m_falhou = false;
    Instrucao& m = motor();
    qsizetype n = 0;
    for (const QVariantList* p : partes)
        n += p->size();
    // Counted over all the parts before anything is bound, so a wrong call fails without touching
    // the parameters. Parts of 2 and 3 values suit a statement of 5 parameters and no other.
    if (n != m.parametros())
        throw ErroBD(-1, QStringLiteral("Parameter count mismatch: %1 values for %2 parameters in \"%3\".")
                             .arg(n)
                             .arg(m.parametros())
                             .arg(m_sql));
    m_lig->exigeTransaccaoViva();
    // The position runs on from one part to the next: with parts of 2 and 3 values, the second
    // part fills parameters 2 to 4, counted from zero.
    int i = 0;
    for (const QVariantList* p : partes) {
        for (const QVariant& v : *p)
            ligaValor(m, i++, v);
    }
    executaMotor(m);
    if (partes.size() == 1) {
        registaEscrita(*partes.front());
    } else if (m_escreve && m_lig && m_lig->m_diario && m_lig->m_emTransacao) {
        // The parts are joined only when the journal will take them; the condition repeats
        // registaEscrita's so that other executions are spared the copy.
        QVariantList todos;
        todos.reserve(n);
        for (const QVariantList* p : partes)
            todos += *p;
        registaEscrita(todos);
    }
    return *this;
}

Consulta& Consulta::executaLigados()
{
    m_falhou = false;
    Instrucao& m = motor();
    // No count is checked here, as no list is given: the parameters hold what the liga calls left
    // in them, and m_ligados is the journal's copy of it.
    m_lig->exigeTransaccaoViva();
    executaMotor(m);
    registaEscrita(m_ligados);
    return *this;
}

Instrucao& Consulta::parametro(int i)
{
    Instrucao& m = motor();
    // Positions count from zero, so a statement with 3 parameters takes 0 to 2. The check also
    // keeps guardaLigado's index inside its list.
    if (i < 0 || i >= m.parametros())
        throw ErroBD(-1, QStringLiteral("No parameter %1 in \"%2\".").arg(i).arg(m_sql));
    return m;
}

namespace {

void guardaLigado(QVariantList& ligados, int n, int i, const QVariant& v)
{
    // The first value bound sizes the list to the whole statement, with invalid variants in the
    // places not yet bound. Later calls replace only their own place, so values kept from one
    // execution to the next stay in the list.
    if (ligados.size() != n)
        ligados = QVariantList(n);
    ligados[i] = v;
}

} // namespace

void Consulta::liga(int i, QStringView texto)
{
    Instrucao& m = parametro(i);
    m.texto(i, texto);
    // The engine does not give bound values back, so a copy is kept for executaLigados to record.
    // The transaction is not asked about here, because it may begin between the binding and the
    // execution.
    if (m_escreve && m_lig->m_diario)
        guardaLigado(m_ligados, m.parametros(), i, texto.toString());
}

void Consulta::liga(int i, Quantia quantia)
{
    Instrucao& m = parametro(i);
    m.quantia(i, quantia);
    if (m_escreve && m_lig->m_diario)
        guardaLigado(m_ligados, m.parametros(), i, quantia.variant());
}

void Consulta::ligaNulo(int i)
{
    Instrucao& m = parametro(i);
    m.nulo(i);
    if (m_escreve && m_lig->m_diario)
        guardaLigado(m_ligados, m.parametros(), i, QVariant());
}

void Consulta::executaMotor(Instrucao& m)
{
    for (int vezes = 0;; ++vezes) {
        // Taken anew on each round, so esperaNoServidor gets the start of this try alone, and in
        // vezes the number of tries before it: 0 on the first failure.
        const std::chrono::steady_clock::time_point inicio = std::chrono::steady_clock::now();
        try {
            m.executa();
            return;
        } catch (const ErroBD& e) {
            // A lock another connection holds, given up by the server after
            // a slice of the wait: the same values again. (The driver tells
            // it here, a read's too, before any row is handed out.)
            if (m_lig->esperaNoServidor(e, m_sql, vezes, inicio))
                continue;
            // Reached only when the connection declines another wait. It examines the failure
            // before the caller sees it, and the same exception then goes on up.
            m_lig->apuraFalha(e);
            throw;
        }
    }
}

bool Consulta::proxima()
{
    try {
        // A statement that is not active, because it was never executed or was released, reads as
        // having no more rows; it does not throw.
        return ativa() && m_motor->proxima();
    } catch (const ErroBD& e) {
        // The mark lasts until the next execution clears it. There is no second try here as in
        // executaMotor: running the statement again would start its rows over after some may have
        // been handed out.
        m_falhou = true;
        if (m_lig)
            m_lig->apuraFalha(e);
        throw;
    }
}

QVariant Consulta::valor(int i) const
{
    // By position, a statement that cannot be read gives an invalid variant, the same as a Null to
    // a caller that only tests isNull(). By name, the overload below throws instead.
    if (!m_motor || !m_motor->ligacao() || !m_motor->preparada())
        return QVariant();
    return m_motor->valor(i);
}

QVariant Consulta::valor(const QString& coluna) const
{
    if (m_motor && m_motor->ligacao() && m_motor->preparada()) {
        // Names are compared in any case and the first match wins, so of two columns with one name
        // in a join only the leftmost is reachable this way. The search runs on each call; in a
        // long loop the position costs less.
        for (int i = 0; i < m_motor->colunas(); ++i) {
            if (m_motor->nomeColuna(i).compare(coluna, Qt::CaseInsensitive) == 0)
                return m_motor->valor(i);
        }
    }
    throw ErroBD(3265, QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal: %1").arg(coluna));
}

QSqlRecord Consulta::registo() const
{
    QSqlRecord r;
    if (!m_motor || !m_motor->ligacao() || !m_motor->preparada())
        return r;
    // Off a row the fields are still built, with name and type but no value, so a caller can learn
    // the columns of a result that has no rows.
    const bool naLinha = m_motor->naLinha();
    for (int i = 0; i < m_motor->colunas(); ++i) {
        QSqlField f(m_motor->nomeColuna(i), m_motor->tipoColuna(i));
        if (naLinha)
            f.setValue(m_motor->valor(i));
        r.append(f);
    }
    return r;
}

int Consulta::linhasAfectadas() const
{
    return m_motor && m_motor->ligacao() && m_motor->preparada() ? m_motor->afectadas() : 0;
}

void Consulta::termina()
{
    if (m_motor && m_motor->ligacao() && m_motor->preparada())
        m_motor->termina();
}

// ---- Instrucao -----------------------------------------------------------

Instrucao::Instrucao(Ligacao& lig, const QString& sql)
    : m_lig(&lig)
    , m_sql(sql)
{
    // The connection keeps a plain pointer to each live statement, which is why the destructor
    // must take it out again.
    lig.m_instrucoes.insert(this);
}

Instrucao::~Instrucao()
{
    if (m_lig)
        m_lig->m_instrucoes.erase(this);
}

bool Instrucao::semAjuste() const
{
    // True when texts can be bound as they are: there is no code page, or it holds every
    // character. It is the same test ajusta begins with.
    const PaginaCodigo* p = m_lig ? m_lig->m_pagina.get() : nullptr;
    return !p || p->completa();
}

std::optional<QString> Instrucao::ajusta(int i, QStringView t)
{
    const PaginaCodigo* p = m_lig ? m_lig->m_pagina.get() : nullptr;
    // No value returned means the caller's text stands unchanged, which spares a copy.
    if (!p || p->completa())
        return std::nullopt;
    int n = 0;
    std::optional<QString> r = p->ajusta(t, n);
    if (n > 0) {
        // The SQL is taken apart only at the first text that loses a character, and once per
        // statement; most texts never need to know their column.
        if (!m_destinosLidos) {
            m_destinos = destinosParametros(m_sql);
            m_destinosLidos = true;
        }
        // A parameter the parser did not place is counted under an empty table and the column "?",
        // so the substitution is still reported.
        const auto destino = i < m_destinos.size() ? m_destinos.at(i) : std::pair<QString, QString>(QString(), QStringLiteral("?"));
        m_lig->contaSubstituicoes(destino.first, destino.second, n);
    }
    return r;
}

// ---- Where the parameters of a statement go ------------------------------

namespace {

struct Simbolo {
    enum Tipo { Nome, Parametro, Literal, Sinal } tipo;
    QString texto;
};

QList<Simbolo> simbolos(const QString& sql)
{
    QList<Simbolo> r;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    auto fechaEm = [&](QChar fim) {
        QString t;
        ++i;
        while (i < n) {
            // A closing mark written twice stands for itself: 'a''b' gives a'b, and [a]]b] gives
            // a]b. Without a closing mark the text runs to the end of the SQL.
            if (sql.at(i) == fim) {
                if (i + 1 < n && sql.at(i + 1) == fim) {
                    t += fim;
                    i += 2;
                    continue;
                }
                ++i;
                break;
            }
            t += sql.at(i++);
        }
        return t;
    };
    while (i < n) {
        const QChar c = sql.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (c == u'\'') {
            // Quoted text is taken whole, so a question mark, comma or keyword inside it is not
            // mistaken for a parameter, a separator or a command.
            r << Simbolo{Simbolo::Literal, fechaEm(u'\'')};
        } else if (c == u'[') {
            r << Simbolo{Simbolo::Nome, fechaEm(u']')};
        } else if (c == u'"' || c == u'`') {
            r << Simbolo{Simbolo::Nome, fechaEm(c)};
        } else if (c == u'?') {
            r << Simbolo{Simbolo::Parametro, QStringLiteral("?")};
            ++i;
        } else if (c.isLetterOrNumber() || c == u'_' || c == u'@' || c == u'#') {
            const qsizetype inicio = i;
            while (i < n && (sql.at(i).isLetterOrNumber() || sql.at(i) == u'_' || sql.at(i) == u'@'
                             || sql.at(i) == u'#' || sql.at(i) == u'$'))
                ++i;
            const QString t = sql.mid(inicio, i - inicio);
            // A word that begins with a digit is a literal, so a number before an operator is
            // never taken for a column.
            r << Simbolo{c.isDigit() ? Simbolo::Literal : Simbolo::Nome, t};
        } else if (c == u'.' && !r.isEmpty() && r.last().tipo == Simbolo::Nome) {
            // owner.table or alias.column: the last part names it.
            r.removeLast();
            ++i;
        } else {
            // Each other character is a sign by itself: "<>" makes two, which the backward search
            // in destinosParametros steps over one at a time.
            r << Simbolo{Simbolo::Sinal, QString(c)};
            ++i;
        }
    }
    return r;
}

bool palavra(const Simbolo& s, const char* p)
{
    return s.tipo == Simbolo::Nome && s.texto.compare(QLatin1String(p), Qt::CaseInsensitive) == 0;
}

} // namespace

QList<std::pair<QString, QString>> destinosParametros(const QString& sql)
{
    const QList<Simbolo> s = simbolos(sql);
    QString tabela;
    // The first INTO, UPDATE or FROM followed by a name gives the table for all the parameters,
    // those of a subquery included.
    for (qsizetype i = 0; i + 1 < s.size() && tabela.isEmpty(); ++i) {
        if ((palavra(s[i], "INTO") || palavra(s[i], "UPDATE") || palavra(s[i], "FROM")) && s[i + 1].tipo == Simbolo::Nome)
            tabela = s[i + 1].texto;
    }
    // An INSERT's column list, and where its VALUES list begins.
    QStringList colunas;
    qsizetype valores = -1;
    for (qsizetype i = 0; i + 2 < s.size(); ++i) {
        if (palavra(s[i], "INTO") && s[i + 1].tipo == Simbolo::Nome && s[i + 2].texto == QLatin1String("(")) {
            qsizetype j = i + 3;
            for (; j < s.size() && s[j].texto != QLatin1String(")"); ++j) {
                if (s[j].tipo == Simbolo::Nome)
                    colunas << s[j].texto;
            }
            if (j + 2 < s.size() && palavra(s[j + 1], "VALUES") && s[j + 2].texto == QLatin1String("("))
                valores = j + 3;
            break;
        }
    }
    QList<std::pair<QString, QString>> r;
    int item = 0;
    int fundo = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        // In INSERT INTO T (A, B) VALUES (?, UPPER(?)) the first parameter is item 0, column A.
        // The comma at depth 0 moves to item 1, and the second, at depth 1, still belongs to B.
        // The last parenthesis takes the depth to -1 and ends the list.
        const bool nosValores = valores >= 0 && i >= valores && fundo >= 0;
        if (nosValores) {
            if (s[i].texto == QLatin1String("("))
                ++fundo;
            else if (s[i].texto == QLatin1String(")"))
                --fundo;
            else if (s[i].texto == QLatin1String(",") && fundo == 0)
                ++item;
        }
        if (s[i].tipo != Simbolo::Parametro)
            continue;
        QString campo = QStringLiteral("?");
        if (nosValores && item < colunas.size()) {
            campo = colunas.at(item);
        } else {
            // "column = ?", "column <> ?", "column LIKE ?"
            qsizetype j = i - 1;
            while (j >= 0 && (s[j].tipo == Simbolo::Sinal || palavra(s[j], "LIKE") || palavra(s[j], "NOT"))
                   && s[j].texto != QLatin1String(",") && s[j].texto != QLatin1String("("))
                --j;
            // At least one operator must stand between the name and the parameter. For B<>? the
            // search passes both signs and finds B; for BETWEEN ? it stops at once on the keyword,
            // and the column stays "?".
            if (j >= 0 && j < i - 1 && s[j].tipo == Simbolo::Nome)
                campo = s[j].texto;
        }
        r << std::pair<QString, QString>(tabela, campo);
    }
    return r;
}

bool umaSoAlteracao(const QString& sql)
{
    // Every word that begins a change counts, wherever it stands: a name
    // that happens to be one counts too, which only forgoes a second try.
    int alteracoes = 0;
    // Working on symbols keeps quoted values out of the count: a text 'DELETE' is a literal. A
    // plain SELECT counts 0 and passes; an INSERT followed by an UPDATE counts 2 and does not.
    for (const Simbolo& s : simbolos(sql)) {
        for (const char* p : {"INSERT", "UPDATE", "DELETE", "MERGE", "TRUNCATE", "CREATE", "ALTER", "DROP", "EXEC",
                              "EXECUTE"}) {
            if (palavra(s, p))
                ++alteracoes;
        }
    }
    return alteracoes <= 1;
}

} // namespace conv
