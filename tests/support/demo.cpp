/*
 * Fills a folder with demo data through an external program, drives step 2 on it, and turns the
 * resulting databases into lists of text lines that tests can compare. Rows are read as text by
 * column name, then columns that may differ between equal runs are dropped, and numbers given by
 * the conversion are replaced by the document or the place in a series they stand for. Numeros and
 * TiposDoDestino hold the lookups for this: each reads the target when built, so build them after
 * the conversion has ended. The functions at the end take two such lists and tell what was lost,
 * gained or changed.
 */
#include "demo.h"
#include "mudancas.h"
#include "staging/ficheirosdbf.h"
#include "staging/passo2.h"
#include "schema/esquema.h"
#include <QDir>
#include <QHash>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QSqlRecord>
#include <algorithm>

namespace conv::teste {

// Returns an empty text on success and otherwise a message for the test to show. The arguments in
// `mais` go after the fixed ones.
QString criaDemo(const QString& programa, const QString& pasta, int clientes, int produtos, int linhas, int esperaMs,
                 const QStringList& mais)
{
    // The process is local, so leaving on a timeout destroys it, and QProcess then kills the
    // program if it still runs.
    QProcess demo;
    demo.start(programa, QStringList{QStringLiteral("--tudo"), pasta, QStringLiteral("--clientes"),
                                     QString::number(clientes), QStringLiteral("--produtos"), QString::number(produtos),
                                     QStringLiteral("--linhas"), QString::number(linhas)}
                             + mais);
    // This also fails when the program could not be started at all; errorString() tells that from
    // a timeout.
    if (!demo.waitForFinished(esperaMs))
        return programa + QStringLiteral(" não terminou: ") + demo.errorString();
    // The exit code means something only after a normal exit, so a crash is tested for first.
    if (demo.exitStatus() != QProcess::NormalExit || demo.exitCode() != 0)
        return programa + QStringLiteral(" falhou: ") + QString::fromLocal8Bit(demo.readAllStandardError());
    return {};
}

// Only fills in the operator's texts. The layout has to be the one criaDemo's program leaves under
// `pasta`: database "Demo" in "servidor" and the legacy files in "dbf".
void usaDemo(Operador& op, const QString& pasta)
{
    op.servidorTexto = QStringLiteral("sqlite:") + QDir(pasta).filePath(QStringLiteral("servidor"));
    op.baseDadosTexto = QStringLiteral("Demo");
    op.caminhoTexto = QDir(pasta).filePath(QStringLiteral("dbf"));
}

// Runs step 2 as the operator would: the path's change handler comes before the click. The single
// "Sim" replaces answers left over from an earlier step.
void passo2(Operador& op)
{
    txtCaminho_Change(op);
    op.respostas = {Janela::Resposta::Sim};
    cmdConverterDBF_SQL_Click(op);
}

// Gives lines such as "Tabela:Col=valor;Col=valor", tables in the schema's order and columns in
// the query's. A NULL reads as an empty text here, whereas linhasDe marks it, so these lines do
// not compare with those of fotografiaComparavel.
QStringList fotografiaDestino(Ligacao& destino, bool semNumerosAbertura)
{
    // Two targets that differ only in these columns give the same lines.
    static const QStringList kVolateis{"NumRegisto", "Identifica", "IdentificaRelacionado", "DataSys",
                                       "Estado_DataSys", "Hora"};
    // Opening types are a fixed list here; Numeros takes them from ParamGeral instead.
    static const QStringList kTiposAbertura{"SIC+", "SIC-", "SIF+", "SIF-", "SIP+",
                                            "SIP-", "SIX+", "SIX-", "SIB+", "SIB-"};
    QStringList r;
    for (const esquema::Tabela& t : esquema::tabelasDestino()) {
        Consulta c(destino, QStringLiteral("SELECT * FROM %1").arg(t.nome));
        c.executa();
        QStringList linhas;
        while (c.proxima()) {
            const QSqlRecord reg = c.registo();
            // TabTipoMov has its type code in Codigo, so the UltNumero of an opening type is left
            // out too. The index is -1 in a table with neither column, and its rows then keep
            // their numbers.
            const int tipo = reg.indexOf(t.nome == QStringLiteral("TabTipoMov") ? QStringLiteral("Codigo")
                                                                                : QStringLiteral("Tipo"));
            const bool abertura =
                semNumerosAbertura && tipo >= 0 && kTiposAbertura.contains(reg.value(tipo).toString());
            QStringList valores;
            for (int i = 0; i < reg.count(); ++i) {
                const QString campo = reg.fieldName(i);
                if (kVolateis.contains(campo))
                    continue;
                if (abertura && (campo == QStringLiteral("Numero") || campo == QStringLiteral("NumeroFor")
                                 || campo == QStringLiteral("UltNumero")))
                    continue;
                valores << campo + u'=' + reg.value(i).toString();
            }
            linhas << t.nome + u':' + valores.join(u';');
        }
        // The query sets no order, so sorting keeps the order in which rows were inserted from
        // showing as a difference.
        linhas.sort();
        r << linhas;
    }
    return r;
}

namespace {

// Every row of `tabela`, each its columns by name, as text.
QList<QHash<QString, QString>> linhasDe(Ligacao& destino, const QString& tabela)
{
    QList<QHash<QString, QString>> r;
    Consulta c(destino, QStringLiteral("SELECT * FROM %1").arg(tabela));
    c.executa();
    while (c.proxima()) {
        const QSqlRecord reg = c.registo();
        QHash<QString, QString> l;
        // NULL becomes "<nulo>", which keeps it apart from an empty text. Code that looks for a
        // filled column has to rule out both.
        for (int i = 0; i < reg.count(); ++i)
            l.insert(reg.fieldName(i), reg.value(i).isNull() ? QStringLiteral("<nulo>") : reg.value(i).toString());
        r << l;
    }
    return r;
}

// Joins with a control character so that the parts "1", "23" and "12", "3" give different keys; a
// plain join would make both "123".
QString chave(std::initializer_list<QString> partes)
{
    return QStringList(partes).join(u'\x1f');
}

// What a target's numbers in types' series stand for.
struct Numeros {
    // Trimmed and in upper case; ask through abertura(), which brings its argument to the same
    // form.
    QSet<QString> tiposAbertura;
    QHash<QString, QString> fornecedores; // by type, year, number
    QHash<QString, QString> companheiras; // by the type's last two letters, year, number, supplier
    QHash<QString, QString> clientes;     // by type, year, number

    // Reads the three tables once and keeps no link to the target, so rows written later are not
    // known here.
    explicit Numeros(Ligacao& destino)
    {
        for (const auto& l : linhasDe(destino, QStringLiteral("ParamGeral"))) {
            for (auto it = l.cbegin(); it != l.cend(); ++it) {
                // Takes the columns by the start of their name, so a further TipoSI column in
                // ParamGeral needs no change here.
                if (it.key().startsWith(QStringLiteral("TipoSI"), Qt::CaseInsensitive) && !it.value().trimmed().isEmpty()
                    && it.value() != QStringLiteral("<nulo>"))
                    tiposAbertura.insert(it.value().trimmed().toUpper());
            }
        }
        for (const auto& l : linhasDe(destino, QStringLiteral("MovFornece"))) {
            // A supplier document is known by its supplier and the supplier's own number, which do
            // not depend on the order of conversion: supplier 12 with NumeroFor A7 gives
            // "F:12/A7".
            const QString doc = QStringLiteral("F:%1/%2").arg(l.value("Codigo"), l.value("NumeroFor"));
            fornecedores.insert(chave({l.value("Tipo"), l.value("Ano"), l.value("Numero")}), doc);
            // Type "F21" is filed under "21", the part a stock row of type "W21" shares with it.
            // The supplier is in the key because types with the same ending may use the same
            // number.
            companheiras.insert(chave({l.value("Tipo").right(2), l.value("Ano"), l.value("Numero"), l.value("Codigo")}), doc);
        }
        // A client document keeps its own Numero as its identity.
        for (const auto& l : linhasDe(destino, QStringLiteral("MovCliente")))
            clientes.insert(chave({l.value("Tipo"), l.value("Ano"), l.value("Numero")}),
                            QStringLiteral("C:%1/%2").arg(l.value("Codigo"), l.value("Numero")));
    }

    bool abertura(const QString& tipo) const { return tiposAbertura.contains(tipo.trimmed().toUpper()); }

    // A row made comparable: its series numbers by what they stand for.
    void resolve(const QString& tabela, QHash<QString, QString>& l) const
    {
        // The last number depends on how many numbers the series has used up, not on the documents
        // themselves.
        if (tabela == QStringLiteral("TabTipoMov"))
            l.remove(QStringLiteral("UltNumero"));
        const QString tipo = l.value(QStringLiteral("Tipo"));
        // Numero in MovFornece comes from the conversion, so it goes and NumeroFor stays to
        // identify the row. In opening types NumeroFor is given as well and goes too.
        if (tabela == QStringLiteral("MovFornece") || abertura(tipo)) {
            l.remove(QStringLiteral("Numero"));
            if (abertura(tipo))
                l.remove(QStringLiteral("NumeroFor"));
        }
        // Rows of opening types have already lost Numero above and skip this. A row that matches
        // no supplier document keeps its number.
        if (tabela == QStringLiteral("MovProduto") && l.contains(QStringLiteral("Numero"))) {
            const QString ano = l.value("Ano"), numero = l.value("Numero");
            const auto f = fornecedores.constFind(chave({tipo, ano, numero}));
            // For "W21" the key starts with "21", and Terceiro takes the place of the supplier's
            // code.
            const auto c = tipo.startsWith(u'W') ? companheiras.constFind(chave({tipo.mid(1), ano, numero, l.value("Terceiro")}))
                                                 : companheiras.constEnd();
            if (f != fornecedores.constEnd())
                l.insert(QStringLiteral("Numero"), *f);
            else if (c != companheiras.constEnd())
                l.insert(QStringLiteral("Numero"), *c);
        }
        if (tabela == QStringLiteral("Atribui")) {
            // A settlement is wholly on one side, so CliFor picks the map for both of its
            // documents.
            const QHash<QString, QString>& documentos = l.value("CliFor") == QStringLiteral("F") ? fornecedores : clientes;
            for (const char* lado : {"0", "1"}) {
                const QString s = QString::fromLatin1(lado);
                // The old number is read for the key before the document's text replaces it. A
                // settlement that names no known document shows the marker, so a broken link
                // appears as a difference.
                l.insert(QStringLiteral("Num") + s,
                         documentos.value(chave({l.value("Tipo" + s), l.value("Ano" + s), l.value("Num" + s)}),
                                          QStringLiteral("<sem documento>")));
            }
        }
        // The same three prices have other column names in each table. Tables not listed get an
        // empty list and lose nothing.
        static const QHash<QString, QStringList> kPrecos{
            {QStringLiteral("Produtos"), {"UltPrecoCompra", "UltPrecoCusto", "PrecoMedioCusto"}},
            {QStringLiteral("ForLinEnc"), {"PrecoCompra", "UPrecoCusto", "PrecoMCusto"}}};
        for (const QString& c : kPrecos.value(tabela))
            l.remove(c);
    }
};

// The movement types of a target as two conversions of one company's files
// compare, whatever history gave each its code: a type the conversion made
// stands for its legacy key (a kind the files gained takes the next free
// code, which a conversion of those files from scratch gives in key order);
// and the numbers a conversion gives in a type's series (supplier and other
// creditors' documents, opening documents) stand for their place in the
// series, since a series that a delete step emptied goes on from the type's
// last number (the delete step never lowers it).
struct TiposDoDestino {
    QHash<QString, QString> chaves;  // converted type's code (upper case) -> legacy key
    QHash<QString, qint64> desvios;  // series type's code (and "|" and a group) -> its first number less one
    QSet<QString> outrosCredores;    // the codes of the suppliers of the other creditors' group
    // When false the maps stay empty and traduz, lugar and traduzColunas leave their input as it
    // is, so callers need no branch of their own.
    bool activo = false;

    // The order matters: the set of series types and outrosCredores must be complete before the
    // numbers are read, since grupo() asks for the latter.
    TiposDoDestino(Ligacao& destino, bool activo)
        : activo(activo)
    {
        if (!activo)
            return;
        for (const auto& l : linhasDe(destino, QStringLiteral("TabTipoMov"))) {
            const QString observa = l.value("Observa");
            // A type counts as made by the conversion only with ConfPassa "5" and a filled
            // Observa, which holds its legacy key.
            if (l.value("ConfPassa") == QStringLiteral("5") && observa != QStringLiteral("<nulo>") && !observa.trimmed().isEmpty())
                chaves.insert(l.value("Codigo").trimmed().toUpper(), observa.trimmed());
        }
        // Types whose numbers the conversion gives: those used in MovFornece and the opening types
        // in ParamGeral.
        QSet<QString> serie;
        for (const auto& l : linhasDe(destino, QStringLiteral("MovFornece")))
            serie.insert(l.value("Tipo").trimmed().toUpper());
        for (const auto& l : linhasDe(destino, QStringLiteral("ParamGeral"))) {
            for (auto it = l.cbegin(); it != l.cend(); ++it) {
                if (it.key().startsWith(QStringLiteral("TipoSI"), Qt::CaseInsensitive) && it.value() != QStringLiteral("<nulo>")
                    && !it.value().trimmed().isEmpty())
                    serie.insert(it.value().trimmed().toUpper());
            }
        }
        for (const auto& l : linhasDe(destino, QStringLiteral("Fornece"))) {
            if (l.value("Grupo").trimmed() == QStringLiteral("002"))
                outrosCredores.insert(l.value("Codigo").trimmed().toUpper());
        }
        for (const QString& tabela : {QStringLiteral("MovFornece"), QStringLiteral("MovCliente"), QStringLiteral("MovCaixa"),
                                      QStringLiteral("MovBanco"), QStringLiteral("MovProduto")}) {
            for (const auto& l : linhasDe(destino, tabela)) {
                const QString tipo = l.value("Tipo").trimmed().toUpper();
                bool ok = false;
                const qint64 n = l.value("Numero").toLongLong(&ok);
                // toLongLong() would also accept signs and spaces around a number; only plain
                // digits may set the start of a series.
                if (!serie.contains(tipo) || !ok || !soDigitos(l.value("Numero")))
                    continue;
                // Each number counts for the whole type and for its group. Numbers 7, 5 and 9
                // leave an offset of 4, so 5 becomes "#1" and 9 becomes "#5".
                for (const QString& k : {tipo, tipo + u'|' + grupo(tabela, l)}) {
                    auto it = desvios.find(k);
                    if (it == desvios.end())
                        desvios.insert(k, n - 1);
                    else
                        *it = std::min(*it, n - 1);
                }
            }
        }
        // A series type with no documents gets offset 0. serie() then still knows it, and a last
        // number of 12 reads "#12".
        for (const QString& t : serie)
            desvios.insert(t, desvios.value(t, 0));
    }

    // The rows whose documents a row of the catalogue numbers in a series
    // that another row's documents share (the opening balances of suppliers
    // and of other creditors take the same types): the order those rows ran
    // in sets which of them comes first in the series.
    QString grupo(const QString& tabela, const QHash<QString, QString>& l) const
    {
        // Opening rows of both kinds of creditor lie in MovFornece, so the suffix gives the second
        // kind a start of its own.
        return tabela == QStringLiteral("MovFornece") && outrosCredores.contains(l.value("Codigo").trimmed().toUpper())
                   ? tabela + QStringLiteral("/OC")
                   : tabela;
    }

    // Accepts ASCII digits only; an empty text or "<nulo>" is not a number.
    static bool soDigitos(const QString& t)
    {
        return !t.isEmpty() && std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    }

    bool serie(const QString& tipo) const { return activo && desvios.contains(tipo.trimmed().toUpper()); }

    // A number of type `tipo`'s series as its place in it ("#3"), among the
    // type's numbers of group `g` when one is given.
    QString lugar(const QString& tipo, const QString& numero, const QString& g = {}) const
    {
        // Numbers outside a series come back unchanged, and so does text that is no number, such
        // as "<nulo>" or a document already resolved.
        if (!serie(tipo) || !soDigitos(numero))
            return numero;
        const QString t = tipo.trimmed().toUpper();
        // With a first number of 101 the offset is 100: "103" gives "#3", "100" gives "#0", and
        // "99" keeps its value with the note.
        const qint64 lugar = numero.toLongLong() - desvios.value(g.isEmpty() ? t : t + u'|' + g);
        // A last number below the series' first document keeps its value.
        return lugar < 0 ? numero + QStringLiteral(" (antes do primeiro da série)") : QStringLiteral("#%1").arg(lugar);
    }

    // A type code as its legacy key ("<F9021C>"); a stock companion of an
    // invoicing type ("W" or "Z" and its code's last two characters) as
    // that letter and the key; any other code as it is.
    QString traduz(const QString& codigo) const
    {
        if (!activo)
            return codigo;
        // Only the lookup uses the trimmed, upper-case form; a code that is not translated is
        // returned as it came.
        const QString c = codigo.trimmed().toUpper();
        const auto it = chaves.constFind(c);
        if (it != chaves.cend())
            return u'<' + *it + u'>';
        if (c.size() == 3 && (c.startsWith(u'W') || c.startsWith(u'Z'))) {
            // "W21" is looked up as "F21" and "Z21" as "C21". If "F21" has the key F9021C, "W21"
            // becomes "W<F9021C>".
            const auto origem = chaves.constFind((c.startsWith(u'W') ? QStringLiteral("F") : QStringLiteral("C")) + c.mid(1));
            if (origem != chaves.cend())
                return c.left(1) + u'<' + *origem + u'>';
        }
        return codigo;
    }

    // The type columns of a row (Tipo, Tipo0, TipoGuia...) by their keys.
    void traduzColunas(QHash<QString, QString>& l) const
    {
        if (!activo)
            return;
        // Only values change, not keys, so the row can be altered while it is walked.
        for (auto it = l.begin(); it != l.end(); ++it) {
            if (it.key().startsWith(QStringLiteral("Tipo"), Qt::CaseInsensitive))
                *it = traduz(*it);
        }
    }
};

// A row as fotografiaOraculo gives it: the numbers of types' series by their
// place in the series, a line of a supplier document and its stock companion
// by the document they belong to, a settlement's documents by what they
// name, the type columns by the types' keys, without the prices that the last
// stock entry converted leaves on a product.
void resolveComNumeros(const Numeros& numeros, const TiposDoDestino& tipos, const QString& tabela,
                       QHash<QString, QString>& l)
{
    // The raw code is needed in the lookups below; the type columns are translated only at the
    // end.
    const QString tipo = l.value(QStringLiteral("Tipo"));
    bool resolvido = false;
    // Unlike Numeros::resolve, this keeps Numero for opening types, so their stock rows are looked
    // up too and otherwise get their place in the series.
    if (tabela == QStringLiteral("MovProduto") && l.contains(QStringLiteral("Numero"))) {
        const QString ano = l.value("Ano"), numero = l.value("Numero");
        const auto f = numeros.fornecedores.constFind(chave({tipo, ano, numero}));
        const auto c = tipo.startsWith(u'W')
                           ? numeros.companheiras.constFind(chave({tipo.mid(1), ano, numero, l.value("Terceiro")}))
                           : numeros.companheiras.constEnd();
        if (f != numeros.fornecedores.constEnd()) {
            l.insert(QStringLiteral("Numero"), *f);
            resolvido = true;
        } else if (c != numeros.companheiras.constEnd()) {
            l.insert(QStringLiteral("Numero"), *c);
            resolvido = true;
        }
    }
    // Suppliers and other creditors are counted apart, so it does not matter which of the two was
    // converted first.
    const QString g = tipos.grupo(tabela, l);
    if (!resolvido && l.contains(QStringLiteral("Numero")))
        l.insert(QStringLiteral("Numero"), tipos.lugar(tipo, l.value(QStringLiteral("Numero")), g));
    // NumeroFor of an opening document is measured from the same start as its Numero, since
    // desvios is built from Numero alone.
    if (tabela == QStringLiteral("MovFornece") && numeros.abertura(tipo))
        l.insert(QStringLiteral("NumeroFor"), tipos.lugar(tipo, l.value(QStringLiteral("NumeroFor")), g));
    if (tabela == QStringLiteral("Atribui")) {
        // The documents are found by raw type, year and number, so this has to come before
        // traduzColunas.
        const QHash<QString, QString>& documentos =
            l.value("CliFor") == QStringLiteral("F") ? numeros.fornecedores : numeros.clientes;
        for (const char* lado : {"0", "1"}) {
            const QString s = QString::fromLatin1(lado);
            l.insert(QStringLiteral("Num") + s,
                     documentos.value(chave({l.value("Tipo" + s), l.value("Ano" + s), l.value("Num" + s)}),
                                      QStringLiteral("<sem documento>")));
        }
    }
    static const QHash<QString, QStringList> kPrecos{
        {QStringLiteral("Produtos"), {"UltPrecoCompra", "UltPrecoCusto", "PrecoMedioCusto"}},
        {QStringLiteral("ForLinEnc"), {"PrecoCompra", "UPrecoCusto", "PrecoMCusto"}}};
    for (const QString& c : kPrecos.value(tabela))
        l.remove(c);
    // Must stay last: the maps above are keyed by the target's codes, and a translated type would
    // find nothing in them.
    tipos.traduzColunas(l);
}

// The staging rows marked converted, by table, as runs of record numbers:
// "VqCl03 convertidos: 1-40,43,45-90".
QStringList marcasDaPassagem(Ligacao& passagem)
{
    QStringList r;
    QStringList tabelas;
    {
        // sqlite_master exists only in SQLite, so the staging database has to be one.
        Consulta c(passagem, QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"));
        c.executa();
        while (c.proxima())
            tabelas << c.valor(0).toString();
    }
    for (const QString& t : tabelas) {
        // The condition is never true: the query brings the column names without reading rows.
        Consulta c(passagem, QStringLiteral("SELECT * FROM %1 WHERE 1=0").arg(t));
        c.executa();
        bool marcada = false;
        const QSqlRecord reg = c.registo();
        for (int i = 0; i < reg.count(); ++i)
            marcada = marcada || reg.fieldName(i).compare(QStringLiteral("CONVERTIDO"), Qt::CaseInsensitive) == 0;
        c.termina();
        // A table without the column gives no line, while one that has it but no marked row gives
        // a line with an empty list, so losing all marks still shows.
        if (!marcada)
            continue;
        // The runs below are built in one pass and need the record numbers in ascending order.
        Consulta m(passagem, QStringLiteral("SELECT NumRegisto FROM %1 WHERE CONVERTIDO='S' ORDER BY NumRegisto").arg(t));
        m.executa();
        QStringList trechos;
        qint64 inicio = -1, fim = -1;
        // Closes the run in progress, and does nothing before the first one. Records 1, 2, 3 and 5
        // give "1-3" when 5 arrives.
        auto fecha = [&] {
            if (inicio >= 0)
                trechos << (inicio == fim ? QString::number(inicio) : QStringLiteral("%1-%2").arg(inicio).arg(fim));
        };
        while (m.proxima()) {
            const qint64 n = m.valor(0).toLongLong();
            if (n != fim + 1) {
                fecha();
                inicio = n;
            }
            fim = n;
        }
        // The last run has no following number to close it.
        fecha();
        r << t + QStringLiteral(" convertidos: ") + trechos.join(u',');
    }
    return r;
}

// The same names as in fotografiaDestino's own list; a column that starts to vary between runs has
// to be added to both.
const QStringList kVolateis{"NumRegisto", "Identifica", "IdentificaRelacionado", "DataSys", "Estado_DataSys", "Hora"};

// Takes the order from `colunas` because a QHash has none that can be relied on. Columns removed
// from the row are skipped rather than shown empty.
QString texto(const QString& tabela, const QHash<QString, QString>& l, const QStringList& colunas)
{
    QStringList valores;
    for (const QString& c : colunas) {
        if (l.contains(c))
            valores << c + u'=' + l.value(c);
    }
    return tabela + u':' + valores.join(u';');
}

} // namespace

// For targets whose documents are the same but were numbered in another order. Opening numbers
// disappear here, where fotografiaOraculo keeps their place in the series.
QStringList fotografiaComparavel(Ligacao& destino)
{
    const Numeros numeros(destino);
    QStringList r;
    for (const esquema::Tabela& t : esquema::tabelasDestino()) {
        QStringList colunas;
        {
            // The column order comes from an empty query, since the rows from linhasDe have lost
            // it.
            Consulta c(destino, QStringLiteral("SELECT * FROM %1 WHERE 1=0").arg(t.nome));
            c.executa();
            const QSqlRecord reg = c.registo();
            for (int i = 0; i < reg.count(); ++i) {
                if (!kVolateis.contains(reg.fieldName(i)))
                    colunas << reg.fieldName(i);
            }
            c.termina();
        }
        QStringList linhas;
        // Each row is copied because resolve() changes it.
        for (QHash<QString, QString> l : linhasDe(destino, t.nome)) {
            numeros.resolve(t.nome, l);
            linhas << texto(t.nome, l, colunas);
        }
        // Sorted only after resolving, as the raw numbers would put equal rows in a different
        // order.
        linhas.sort();
        r << linhas;
    }
    return r;
}

// One line per document, settlement or stock row, with repeats kept, so that aMais can tell a
// document converted twice. With `tiposPorChave` the types show as legacy keys, which lets targets
// with different codes compare.
QStringList documentosDoDestino(Ligacao& destino, bool tiposPorChave)
{
    const Numeros numeros(destino);
    const TiposDoDestino tipos(destino, tiposPorChave);
    const auto tipo = [&](const QHash<QString, QString>& l) { return tipos.traduz(l.value("Tipo")); };
    QStringList r;
    // An opening document has a blank for its number and is told apart by type, party, date and
    // amount.
    for (const auto& l : linhasDe(destino, QStringLiteral("MovCliente")))
        r << chave({QStringLiteral("MovCliente"), tipo(l), l.value("Codigo"),
                    numeros.abertura(l.value("Tipo")) ? QString() : l.value("Numero"), l.value("Data"), l.value("TotalDoc")});
    for (const auto& l : linhasDe(destino, QStringLiteral("MovFornece")))
        r << chave({QStringLiteral("MovFornece"), tipo(l), l.value("Codigo"),
                    numeros.abertura(l.value("Tipo")) ? QString() : l.value("NumeroFor"), l.value("Data"),
                    l.value("TotalDoc")});
    // A settlement by its party, its documents' types and years, its date and
    // amount: the numbers it names may be of documents still to convert again.
    for (const QString& tabela : {QStringLiteral("MovBanco"), QStringLiteral("MovCaixa"), QStringLiteral("Atribui")}) {
        for (QHash<QString, QString> l : linhasDe(destino, tabela)) {
            for (const char* c : {"Numero", "Num0", "Num1", "Data1"})
                l.remove(QString::fromLatin1(c));
            // Also reaches Tipo0 and Tipo1 of Atribui, not just Tipo.
            tipos.traduzColunas(l);
            // keys() comes in no fixed order; sorting gives equal rows equal text.
            QStringList colunas = l.keys();
            colunas.sort();
            for (const QString& v : kVolateis)
                colunas.removeAll(v);
            r << texto(tabela, l, colunas);
        }
    }
    // A line's row, whichever row posted it under whichever type: its
    // product, quantity, price and warehouse; not the stock companions of
    // invoicing documents' lines.
    for (const auto& l : linhasDe(destino, QStringLiteral("MovProduto"))) {
        const QString tipo = l.value("Tipo");
        if (tipo.size() == 3 && (tipo.startsWith(u'W') || tipo.startsWith(u'Z')) && l.value("Aplic") == QStringLiteral("ST")
            && l.value("CliFor") != QString())
            continue;
        // The sign is dropped, so "-5" and "5" compare as the same quantity whichever way the type
        // moves stock.
        QString quantidade = l.value("QuantNormal");
        if (quantidade.startsWith(u'-'))
            quantidade.remove(0, 1);
        r << chave({QStringLiteral("MovProduto"), numeros.abertura(tipo) ? tipos.traduz(tipo) : QString(),
                    l.value("Codigo"), quantidade, l.value("Preco"), l.value("Armazem")});
    }
    r.sort();
    return r;
}

// Counts repeats: with A before and A, A, B after, the result is A, B. Lines found only in `antes`
// are not reported, and the order of `depois` is kept.
QStringList aMais(const QStringList& antes, const QStringList& depois)
{
    QHash<QString, int> conta;
    for (const QString& l : antes)
        ++conta[l];
    QStringList r;
    for (const QString& l : depois) {
        if (--conta[l] < 0)
            r << l;
    }
    return r;
}

// Adding the staging marks tells apart two runs with equal targets that marked different legacy
// rows as converted.
QStringList fotografiaConversao(Ligacao& destino, Ligacao& passagem)
{
    return fotografiaDestino(destino) + marcasDaPassagem(passagem);
}

// `chaves` limits the converted types shown in TabTipoMov; an empty set keeps them all. Rows of
// other tables that use a type left out still appear. `deixados` may be null, and lines are added
// to what it holds.
QStringList fotografiaOraculo(Ligacao& destino, Ligacao& passagem, const QSet<QString>& chaves, QStringList* deixados)
{
    const Numeros numeros(destino);
    const TiposDoDestino tipos(destino, true);
    QStringList r;
    for (const esquema::Tabela& t : esquema::tabelasDestino()) {
        QStringList colunas;
        {
            Consulta c(destino, QStringLiteral("SELECT * FROM %1 WHERE 1=0").arg(t.nome));
            c.executa();
            const QSqlRecord reg = c.registo();
            for (int i = 0; i < reg.count(); ++i) {
                if (!kVolateis.contains(reg.fieldName(i)))
                    colunas << reg.fieldName(i);
            }
            c.termina();
        }
        QStringList linhas;
        for (QHash<QString, QString> l : linhasDe(destino, t.nome)) {
            if (t.nome == QStringLiteral("TabTipoMov")) {
                const QString codigo = l.value(QStringLiteral("Codigo"));
                const auto k = tipos.chaves.constFind(codigo.trimmed().toUpper());
                if (k != tipos.chaves.cend()) {
                    // The type is reported as "key=code", so the test can still decide whether it
                    // was right to leave it out.
                    if (!chaves.isEmpty() && !chaves.contains(*k)) {
                        if (deixados)
                            *deixados << *k + u'=' + codigo;
                        continue;
                    }
                    // Two conversions may give one key different codes. Without the code the rows
                    // still compare by key, which stays in Observa.
                    l.remove(QStringLiteral("Codigo"));
                } else if (l.value(QStringLiteral("Descricao")).trimmed() == QString::fromUtf8(kTipoDoOperador)) {
                    // The operator's own type has no legacy key and is known by its description;
                    // its code is dropped as well.
                    l.remove(QStringLiteral("Codigo"));
                }
                // Uses the code saved before its removal. A last number of 103 in a series that
                // starts at 101 reads "#3".
                l.insert(QStringLiteral("UltNumero"), tipos.lugar(codigo, l.value(QStringLiteral("UltNumero"))));
            } else {
                resolveComNumeros(numeros, tipos, t.nome, l);
            }
            linhas << texto(t.nome, l, colunas);
        }
        linhas.sort();
        r << linhas;
    }
    return r + marcasDaPassagem(passagem);
}

// Gives the set that fotografiaOraculo takes as `chaves`. Building the types with true is needed,
// since otherwise no keys are read.
QSet<QString> chavesDosTipos(Ligacao& destino)
{
    const TiposDoDestino tipos(destino, true);
    const QList<QString> v = tipos.chaves.values();
    return QSet<QString>(v.begin(), v.end());
}

// Besides the complaints in `faltas`, the result holds each row's type and each type's key, which
// reetiquetados uses to follow rows from one conversion to the next.
TiposDosDocumentos tiposDosDocumentos(Ligacao& destino)
{
    TiposDosDocumentos r;
    struct Tipo {
        QString chave, modulo, ultimo;
    };
    QHash<QString, Tipo> tipos; // by code, upper case
    for (const auto& l : linhasDe(destino, QStringLiteral("TabTipoMov"))) {
        const QString codigo = l.value("Codigo").trimmed().toUpper();
        const QString observa = l.value("Observa") == QStringLiteral("<nulo>") ? QString() : l.value("Observa").trimmed();
        // The key stays blank for a type the conversion did not make, but the code is still
        // entered, so it counts as an existing type.
        const QString chave = l.value("ConfPassa") == QStringLiteral("5") ? observa : QString();
        tipos.insert(codigo, {chave, l.value("Modulo").trimmed(), l.value("UltNumero").trimmed()});
        r.chaves.insert(codigo, chave);
    }
    // Gives "F21 (F9021C)" for a type with a key and the bare code for one without.
    const auto nome = [&](const QString& codigo) {
        const QString k = tipos.value(codigo).chave;
        return k.isEmpty() ? codigo : QStringLiteral("%1 (%2)").arg(codigo, k);
    };
    // The types whose numbers the conversion gives: a number twice in one of
    // them is a document that repeats another's.
    QSet<QString> serie;
    for (const auto& l : linhasDe(destino, QStringLiteral("MovFornece")))
        serie.insert(l.value("Tipo").trimmed().toUpper());
    QSet<QString> abertura;
    for (const auto& l : linhasDe(destino, QStringLiteral("ParamGeral"))) {
        for (auto it = l.cbegin(); it != l.cend(); ++it) {
            if (it.key().startsWith(QStringLiteral("TipoSI"), Qt::CaseInsensitive) && it.value() != QStringLiteral("<nulo>")
                && !it.value().trimmed().isEmpty())
                abertura.insert(it.value().trimmed().toUpper());
        }
    }
    // `abertura` is also kept on its own, because stock rows are counted only under those types.
    serie += abertura;
    // Declared outside the loop over tables, so a number used once in each of two tables counts as
    // two documents.
    QMap<QString, int> numeros; // "code|number" -> documents
    for (const QString& tabela : {QStringLiteral("MovCliente"), QStringLiteral("MovFornece"), QStringLiteral("MovBanco"),
                                  QStringLiteral("MovCaixa"), QStringLiteral("MovProduto")}) {
        // Where a row names its module depends on the table. Bank and cash rows get no column here
        // and skip the module check.
        const QString colunaModulo = tabela == QStringLiteral("MovProduto") ? QStringLiteral("Aplic")
                                     : tabela == QStringLiteral("MovCliente") || tabela == QStringLiteral("MovFornece")
                                         ? QStringLiteral("Modulo")
                                         : QString();
        struct Uso {
            int linhas = 0;
            QString maior;
            QSet<QString> modulos;
        };
        // A sorted map keeps the complaints in the same order from run to run.
        QMap<QString, Uso> usos;
        for (const auto& l : linhasDe(destino, tabela)) {
            const QString codigo = l.value("Tipo").trimmed().toUpper();
            // Table and NumRegisto together name one row; reetiquetados splits this key again at
            // the colon.
            r.tipos.insert(tabela + u':' + l.value("NumRegisto"), codigo);
            Uso& u = usos[codigo];
            ++u.linhas;
            const QString n = l.value("Numero").trimmed();
            // A comparison of text, as is the one with the last number below: it follows numeric
            // order among numbers of equal length.
            if (TiposDoDestino::soDigitos(n) && n.size() <= 8 && n > u.maior)
                u.maior = n;
            if (!colunaModulo.isEmpty())
                u.modulos.insert(l.value(colunaModulo).trimmed());
            // The lines of one document can share its number in MovProduto, so counting them would
            // report false repeats; only stock rows of opening types count as documents.
            if (serie.contains(codigo) && (tabela != QStringLiteral("MovProduto") || abertura.contains(codigo)))
                ++numeros[codigo + u'|' + n];
        }
        for (auto it = usos.cbegin(); it != usos.cend(); ++it) {
            const QString& codigo = it.key();
            const auto t = tipos.constFind(codigo);
            if (t == tipos.cend()) {
                // The stock companions of invoicing documents' lines get
                // their types from a later step.
                const bool companheira =
                    tabela == QStringLiteral("MovProduto") && codigo.size() == 3
                    && ((codigo.startsWith(u'W') && tipos.contains(u'F' + codigo.mid(1)))
                        || (codigo.startsWith(u'Z') && tipos.contains(u'C' + codigo.mid(1))));
                // Rows with a blank type are not reported.
                if (!companheira && !codigo.isEmpty())
                    r.faltas << QStringLiteral("%1 linhas de %2 com o tipo %3, que a TabTipoMov não tem")
                                    .arg(it->linhas)
                                    .arg(tabela, codigo);
                continue;
            }
            // A last number below one in use would let the next document repeat a number.
            if (!it->maior.isEmpty() && t->ultimo < it->maior)
                r.faltas << QStringLiteral("%1: último número %2, abaixo do número %3 de um documento seu em %4")
                                .arg(nome(codigo), t->ultimo, it->maior, tabela);
            // Whatever remains after taking out the type's own module is a row filed under another
            // one. The names are sorted because a QSet has no fixed order.
            QSet<QString> outros = it->modulos;
            outros.remove(t->modulo);
            if (!outros.isEmpty()) {
                QStringList o = outros.values();
                o.sort();
                r.faltas << QStringLiteral("%1: módulo %2, e as suas linhas de %3 têm %4")
                                .arg(nome(codigo), t->modulo, tabela, o.join(u','));
            }
        }
    }
    // Waits until every table has been counted, since a repeat may span two of them.
    for (auto it = numeros.cbegin(); it != numeros.cend(); ++it) {
        if (it.value() > 1)
            r.faltas << QStringLiteral("%1: o número %2 em %3 documentos").arg(nome(it.key().section(u'|', 0, 0)),
                                                                            it.key().section(u'|', 1), QString::number(it.value()));
    }
    return r;
}

// `chaves` carries the first key seen for each row from call to call. It is not updated when a key
// changes, so later calls report the row again until it has its first key back.
QStringList reetiquetados(QHash<QString, QString>& chaves, const TiposDosDocumentos& depois)
{
    QMap<QString, int> r; // "tabela com o tipo X: era K, agora L" -> rows
    for (auto it = depois.tipos.cbegin(); it != depois.tipos.cend(); ++it) {
        // Blank when the type has no legacy key or does not exist.
        const QString agora = depois.chaves.value(*it);
        const auto era = chaves.constFind(it.key());
        if (era == chaves.cend()) {
            // A row without a key is not remembered, so the first call that finds one sets what
            // later calls compare with.
            if (!agora.isEmpty())
                chaves.insert(it.key(), agora);
            continue;
        }
        if (*era == agora)
            continue;
        // Equal changes share one entry, so many rows changed in the same way give one line with
        // their count.
        ++r[QStringLiteral("%1 com o tipo %2: era %3, agora %4")
                .arg(it.key().section(u':', 0, 0), *it, *era, agora.isEmpty() ? QStringLiteral("<nenhum>") : agora)];
    }
    QStringList l;
    for (auto it = r.cbegin(); it != r.cend(); ++it)
        l << QStringLiteral("%1 linhas de ").arg(it.value()) + it.key();
    return l;
}

// Returns an empty text when both lists hold the same lines the same number of times, in whatever
// order. `quantas` limits the examples per table, not the counts in its heading.
QString diferencaPorTabela(const QStringList& antes, const QStringList& depois, int quantas)
{
    const auto tabela = [](const QString& l) {
        const int i = l.indexOf(u':');
        return i < 0 ? l : l.left(i);
    };
    // A row as its columns ("Col=valor"), in order.
    const auto campos = [](const QString& l) {
        const int i = l.indexOf(u':');
        return l.mid(i + 1).split(u';');
    };
    // After both loops a positive count is the number of copies lost and a negative one the copies
    // gained. Three before and one after leave 2, so two copies go to `menos`.
    QHash<QString, int> conta;
    for (const QString& l : antes)
        ++conta[l];
    for (const QString& l : depois)
        --conta[l];
    QMap<QString, QStringList> menos, mais; // by table
    for (const QString& l : antes) {
        if (conta.value(l) > 0) {
            menos[tabela(l)] << l;
            --conta[l];
        }
    }
    for (const QString& l : depois) {
        if (conta.value(l) < 0) {
            mais[tabela(l)] << l;
            ++conta[l];
        }
    }
    QStringList tabelas = menos.keys() + mais.keys();
    tabelas.removeDuplicates();
    tabelas.sort();
    QStringList r;
    for (const QString& t : tabelas) {
        QStringList m = menos.value(t);
        QStringList p = mais.value(t);
        // Counted before rows are paired, so a row that changed is in both figures.
        r << QStringLiteral("  %1: %2 linhas a menos, %3 a mais").arg(t).arg(m.size()).arg(p.size());
        // A row that changed shows as the columns that changed (~), when a
        // row on the other side shares most of its columns; the rest whole.
        QStringList mudadas;
        // `i` advances only past a row without a partner; removing a paired row brings the next
        // one to the same index.
        for (int i = 0; i < m.size() && mudadas.size() < quantas;) {
            const QStringList a = campos(m.at(i));
            int melhor = -1, iguais = 0;
            // Looks at no more than 200 candidates, which bounds the work when a whole table
            // differs.
            for (int j = 0; j < p.size() && j < 200; ++j) {
                const QStringList b = campos(p.at(j));
                int n = 0;
                // Columns are compared by position, which relies on both rows listing the same
                // columns in the same order.
                for (int k = 0; k < a.size() && k < b.size(); ++k)
                    n += a.at(k) == b.at(k);
                if (n > iguais) {
                    iguais = n;
                    melhor = j;
                }
            }
            // At least half of the columns must be equal: of 10, 5 are enough and 4 are not. A
            // lower bar would show unrelated rows as one change.
            if (melhor < 0 || iguais * 2 < a.size()) {
                ++i;
                continue;
            }
            const QStringList b = campos(p.at(melhor));
            QStringList chave, mudou;
            for (int k = 0; k < a.size() && k < b.size(); ++k) {
                // A change reads "Preco=5 -> 6", without repeating the name. Up to four equal
                // columns go in front to identify the row.
                if (a.at(k) != b.at(k))
                    mudou << a.at(k) + QStringLiteral(" -> ") + b.at(k).section(u'=', 1);
                else if (chave.size() < 4)
                    chave << a.at(k);
            }
            mudadas << QStringLiteral("    ~ %1: %2 | %3").arg(t, chave.join(u';'), mudou.join(QStringLiteral("; ")));
            // Both rows leave their lists, so neither is paired again or printed whole below.
            m.removeAt(i);
            p.removeAt(melhor);
        }
        r << mudadas;
        // Pairs use up part of the limit: with `quantas` 5 and 2 pairs, up to 3 whole rows follow
        // for each side.
        for (const QString& l : m.mid(0, std::max(0, quantas - int(mudadas.size()))))
            r << QStringLiteral("    - ") + l.left(400);
        for (const QString& l : p.mid(0, std::max(0, quantas - int(mudadas.size()))))
            r << QStringLiteral("    + ") + l.left(400);
    }
    return r.join(u'\n');
}

// Compares the lists as sets, without tables or pairs; diferencaPorTabela is the one that counts
// repeats line by line.
QString diferenca(const QStringList& antes, const QStringList& depois, int quantas)
{
    const QSet<QString> a(antes.begin(), antes.end());
    const QSet<QString> b(depois.begin(), depois.end());
    QStringList d;
    for (const QString& l : antes)
        if (!b.contains(l))
            d << QStringLiteral("- ") + l.left(300);
    for (const QString& l : depois)
        if (!a.contains(l))
            d << QStringLiteral("+ ") + l.left(300);
    // With A, A before and A after, no line is missing from either set, so the two totals are
    // given instead.
    if (d.isEmpty() && antes.size() != depois.size())
        d << QStringLiteral("%1 linhas antes, %2 depois").arg(antes.size()).arg(depois.size());
    // The limit covers both signs together and lost lines come first, so many of them can push the
    // gained ones out.
    return d.mid(0, quantas).join(u'\n');
}

} // namespace conv::teste
