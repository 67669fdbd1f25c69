/*
 * Turns compact text descriptions of tables into table records, renders those as SQL in the
 * dialect of the open connection, and uses that to build and seed a new target database. descreve
 * parses one description; the joined list of tables is built once and serves both lookup by name
 * and creation. ddl is where a record becomes statements, and criaTabelas runs them one by one.
 * criaBaseDestino ties it together in a fixed order: database, tables, then the parameter and VAT
 * rows that need those tables.
 */
#include "esquema.h"
#include "frame/erros.h"

namespace conv::esquema {

// Parts are separated by semicolons: "!" opens a unique constraint, "~" an index, anything else is
// a column written as name, blank, kind and optional "=default". So "Situacao t1='A'" gives a text
// column Situacao of width 1 with default 'A', quotes included. A default cannot hold a semicolon,
// as the split comes first.
Tabela descreve(const QString& nome, const QString& descricao)
{
    Tabela t;
    t.nome = nome;
    for (QString parte : descricao.split(u';', Qt::SkipEmptyParts)) {
        parte = parte.trimmed();
        // SkipEmptyParts drops only zero-length parts; one made of blanks, as after a trailing
        // semicolon, becomes empty only once trimmed.
        if (parte.isEmpty())
            continue;
        if (parte.startsWith(u'!') || parte.startsWith(u'~')) {
            // The whole list is appended as one entry: "!A,B" is a single constraint over the
            // pair, while "!A;!B" makes each column unique by itself.
            QStringList cols = parte.mid(1).split(u',', Qt::SkipEmptyParts);
            for (QString& c : cols)
                c = c.trimmed();
            (parte.startsWith(u'!') ? t.unicos : t.indices) << cols;
            continue;
        }
        const int espaco = parte.indexOf(u' ');
        Coluna c;
        c.nome = parte.left(espaco);
        QString tipo = parte.mid(espaco + 1).trimmed();
        // Cut at the first "=", so the default may itself contain one. It is kept as raw SQL and
        // later pasted unchanged after DEFAULT.
        const int igual = tipo.indexOf(u'=');
        if (igual >= 0) {
            c.omissao = tipo.mid(igual + 1);
            tipo = tipo.left(igual);
        }
        // "tl" has to be tested before the "t" prefix, or it would be read as a text column whose
        // width "l" converts to 0. An unknown kind ends the program through qFatal.
        if (tipo == QStringLiteral("id"))
            c.tipo = Tipo::Identidade;
        else if (tipo == QStringLiteral("tl"))
            c.tipo = Tipo::TextoLongo;
        else if (tipo.startsWith(u't')) {
            c.tipo = Tipo::Texto;
            c.largura = tipo.mid(1).toInt();
        } else if (tipo == QStringLiteral("i"))
            c.tipo = Tipo::Inteiro;
        else if (tipo == QStringLiteral("m"))
            c.tipo = Tipo::Quantia;
        else if (tipo == QStringLiteral("dt"))
            c.tipo = Tipo::DataHora;
        else
            qFatal("schema: unknown column kind %s in %s", qPrintable(tipo), qPrintable(nome));
        t.colunas << c;
    }
    return t;
}

namespace {

// Columns accept NULL, and the default applies only when an INSERT leaves the column out; an
// explicit NULL stays NULL. Without a default of their own, texts get '', numbers 0 and dates
// NULL.
QString tipoSql(const Coluna& c, const Dialecto& d)
{
    switch (c.tipo) {
    case Tipo::Texto:
        return d.tipoTexto(c.largura) + QStringLiteral(" NULL DEFAULT ")
            + (c.omissao.isEmpty() ? QStringLiteral("''") : c.omissao);
    case Tipo::TextoLongo:
        return d.tipoTextoLongo() + QStringLiteral(" NULL DEFAULT ")
            + (c.omissao.isEmpty() ? QStringLiteral("''") : c.omissao);
    case Tipo::Inteiro:
        return d.tipoInteiro() + QStringLiteral(" NULL DEFAULT ")
            + (c.omissao.isEmpty() ? QStringLiteral("0") : c.omissao);
    case Tipo::Quantia:
        return d.tipoQuantia() + QStringLiteral(" NULL DEFAULT ")
            + (c.omissao.isEmpty() ? QStringLiteral("0") : c.omissao);
    case Tipo::DataHora:
        return d.tipoDataHora() + QStringLiteral(" NULL DEFAULT ")
            + (c.omissao.isEmpty() ? QStringLiteral("NULL") : c.omissao);
    // Identity columns yield an empty string here because ddl has the dialect write their whole
    // definition, primary key name included.
    case Tipo::Identidade:
        break;
    }
    return QString();
}

} // namespace

const QList<Tabela>& tabelasDestino()
{
    // Built on the first call and never changed afterwards, so the pointers tabela returns into it
    // stay valid. The order of the sum is the order of creation.
    static const QList<Tabela> l = tabelasGerais() + tabelasCodigos() + tabelasMestres()
        + tabelasMovimentos() + tabelasDocumentos();
    return l;
}

// Ignores case, and gives null for an unknown name, which callers must check.
const Tabela* tabela(const QString& nome)
{
    for (const Tabela& t : tabelasDestino()) {
        if (t.nome.compare(nome, Qt::CaseInsensitive) == 0)
            return &t;
    }
    return nullptr;
}

// The CREATE TABLE comes first, since the index statements after it refer to the table. Constraint
// and index names are built from the table and its columns: unique columns A and B of T give
// UQ_T_A_B, so repeating the same list within a table would repeat the name.
QStringList ddl(const Tabela& t, const Dialecto& d)
{
    QStringList defs;
    for (const Coluna& c : t.colunas) {
        if (c.tipo == Tipo::Identidade)
            defs << d.colunaIdentidade(c.nome, QStringLiteral("PK_") + t.nome);
        else
            defs << d.cita(c.nome) + u' ' + tipoSql(c, d);
    }
    for (const QStringList& u : t.unicos) {
        QStringList cols;
        for (const QString& c : u)
            cols << d.cita(c);
        defs << QStringLiteral("CONSTRAINT %1 UNIQUE (%2)")
                    .arg(d.cita(QStringLiteral("UQ_") + t.nome + u'_' + u.join(u'_')), cols.join(u','));
    }
    QStringList r;
    r << QStringLiteral("CREATE TABLE %1 (%2)").arg(d.cita(t.nome), defs.join(QStringLiteral(", ")));
    for (const QStringList& i : t.indices) {
        QStringList cols;
        for (const QString& c : i)
            cols << d.cita(c);
        r << QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                 .arg(d.cita(QStringLiteral("IX_") + t.nome + u'_' + i.join(u'_')), d.cita(t.nome),
                      cols.join(u','));
    }
    return r;
}

// Expects a database without these tables: the statements are plain CREATEs with no existence
// check.
void criaTabelas(Ligacao& lig)
{
    for (const Tabela& t : tabelasDestino()) {
        for (const QString& s : ddl(t, lig.dialecto()))
            lig.executa(s);
    }
}

void criaBaseDestino(const QString& servidor, const QString& nome, const QString& login,
                     const QString& password, const Parametros& p)
{
    {
        // The block ends the life of this connection before the one to the new database is opened.
        Ligacao master;
        master.abre(servidor, QStringLiteral("MASTER"), login, password);
        master.criaBaseDados(nome);
    }
    Ligacao lig;
    lig.abre(servidor, nome, login, password);
    criaTabelas(lig);
    // Values are bound by position, so their order must follow the column list.
    lig.executa(QStringLiteral("INSERT INTO ParamGeral (ZerarFornece,ZerarClientes,ZerarProduto,CasaDec,"
                               "CasaDecPreco,NomeEmpresa,AnoCalculo) VALUES (?,?,?,?,?,?,?)"),
                {p.zerarFornece, p.zerarClientes, p.zerarProduto, p.casaDec, p.casaDecPreco, p.nomeEmpresa,
                 p.anoCalculo});
    // The target product's own VAT tables, which converted products refer to:
    // four for sales, the rest for purchases.
    const struct { const char* codigo; const char* descricao; int taxa; const char* compraVenda; } kIva[] = {
        {"01", "Iva 0% Vendas", 0, "V"},     {"02", "Iva 5% Vendas", 5, "V"},
        {"03", "Iva 10% Vendas", 10, "V"},   {"04", "Iva 18% Vendas", 18, "V"},
        {"05", "Iva 0% Compras", 0, "C"},    {"06", "Iva 5% Compras", 5, "C"},
        {"07", "Iva 10% Compras", 10, "C"},  {"08", "Iva 18% Compras", 18, "C"},
        {"09", "Iva Isento Compras", 0, "C"}, {"10", "Iva 6% Compras", 6, "C"},
        {"11", "Iva 13% Compras", 13, "C"},  {"12", "Iva 23% Compras", 23, "C"},
    };
    // Only code, description, rate and the sale or purchase letter vary; the other columns are
    // constants in the statement. Codes are text, which keeps the leading zero of "01".
    for (const auto& i : kIva)
        lig.executa(QStringLiteral("INSERT INTO TabIva (Codigo,Descricao,Taxa,Zona,Incluido,CompraVenda,Utilizador,"
                                   "Situacao,Saft_TipoImposto) VALUES (?,?,?,'C',0,?,'00','A','IVA')"),
                    {QString::fromLatin1(i.codigo), QString::fromLatin1(i.descricao), i.taxa,
                     QString::fromLatin1(i.compraVenda)});
}

} // namespace conv::esquema
