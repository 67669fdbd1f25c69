/*
 * Changes a legacy company between two conversions, either in its DBF files or straight in the
 * staging tables. A new document is never built from nothing: an existing document and one of its
 * VqPr03 lines are copied and a few fields replaced, so the other fields keep plausible values.
 * Other changes delete a whole kind of document or swap its D and C. The changes to files and
 * staging return an empty text when done and a message otherwise. The operator's own type goes
 * separately into the target's TabTipoMov.
 */
#include "mudancas.h"
#include "dbfescrita.h"
#include "frame/catalogo.h"
#include <QDir>
#include <QRegularExpression>
#include <QSqlRecord>

namespace conv::teste {

using demo::EdicaoDbf;

// Starts from a document of kind 9012 and makes kind 9013, number 5007. The kind stands in the
// document's NUM2 but in the line's NUM3, so both must change together for the line to belong to
// the document. Document and line carry opposite TIPO values, D and C.
const DocumentoNovo kDevolucaoFornecedor{
    QStringLiteral("VqFr03"),
    {{QStringLiteral("NUM2"), QStringLiteral("9012")}},
    {{QStringLiteral("NUM2"), QStringLiteral("9013")},
     {QStringLiteral("TIPO"), QStringLiteral("D")},
     {QStringLiteral("NUM1"), QStringLiteral("5007")},
     {QStringLiteral("DESC"), QStringLiteral("Devolução")}},
    {{QStringLiteral("NUM1"), QStringLiteral("5007")},
     {QStringLiteral("NUM2"), QStringLiteral("DF")},
     {QStringLiteral("NUM3"), QStringLiteral("9013")},
     {QStringLiteral("TIPO"), QStringLiteral("C")}}};

// For a client the kind stands in NUM3 on both sides, and NUM2 must agree too, because a client's
// line is looked up by it.
const DocumentoNovo kDevolucaoCliente{
    QStringLiteral("VqCl03"),
    {{QStringLiteral("NUM3"), QStringLiteral("9001")}},
    {{QStringLiteral("NUM3"), QStringLiteral("9008")},
     {QStringLiteral("NUM2"), QStringLiteral("DV")},
     {QStringLiteral("TIPO"), QStringLiteral("C")},
     {QStringLiteral("NUM1"), QStringLiteral("6007")},
     {QStringLiteral("DESC"), QStringLiteral("Devolução de Cliente")}},
    {{QStringLiteral("NUM1"), QStringLiteral("6007")},
     {QStringLiteral("NUM2"), QStringLiteral("DV")},
     {QStringLiteral("NUM3"), QStringLiteral("9008")},
     {QStringLiteral("TIPO"), QStringLiteral("C")}}};

// The line replaces just its number and kind; its NUM2 and TIPO stay those of the line copied. The
// operator's type change adds this same document to the files.
const DocumentoNovo kDocumentoDepoisDeTodos{
    QStringLiteral("VqFr03"),
    {{QStringLiteral("NUM2"), QStringLiteral("9021")}},
    {{QStringLiteral("NUM2"), QStringLiteral("9050")},
     {QStringLiteral("TIPO"), QStringLiteral("C")},
     {QStringLiteral("NUM1"), QStringLiteral("5050")},
     {QStringLiteral("DESC"), QStringLiteral("Factura de Importação")}},
    {{QStringLiteral("NUM1"), QStringLiteral("5050")}, {QStringLiteral("NUM3"), QStringLiteral("9050")}}};

namespace {

bool deCliente(const DocumentoNovo& d)
{
    return d.ficheiro.compare(QStringLiteral("VqCl03"), Qt::CaseInsensitive) == 0;
}

// The line fields that name a document's party and kind: the party's column,
// and the document fields the line's Num3 (and, for a client, Num2) repeat.
QString colunaTerceiro(bool cliente)
{
    return cliente ? QStringLiteral("CLIE") : QStringLiteral("FORN");
}
QString campoEspecie(bool cliente)
{
    // Whichever column it is in the document, the value is compared with the line's Num3.
    return cliente ? QStringLiteral("NUM3") : QStringLiteral("NUM2");
}

} // namespace

// Finds the source document and its line first and inserts afterwards, so a missing source leaves
// the staging tables as they were.
QString acrescentaNaPassagem(Ligacao& passagem, const DocumentoNovo& d)
{
    const bool cliente = deCliente(d);
    const auto colunas = [&](const QString& tabela) {
        QStringList r;
        Consulta c(passagem, QStringLiteral("SELECT * FROM %1 WHERE 1=0").arg(tabela));
        c.executa();
        for (int i = 0; i < c.registo().count(); ++i) {
            const QString n = c.registo().fieldName(i);
            // NumRegisto is left out so that the copy gets a number of its own instead of
            // repeating the source's.
            if (n.compare(QStringLiteral("NumRegisto"), Qt::CaseInsensitive) != 0)
                r << n;
        }
        c.termina();
        return r;
    };
    // A copy of row `numRegisto` of `tabela` with the columns of `valores`
    // (upper-case names) changed.
    const auto copiaLinha = [&](const QString& tabela, qint64 numRegisto, const QHash<QString, QVariant>& valores) {
        QStringList origem;
        QVariantList v;
        for (const QString& c : colunas(tabela)) {
            // A replaced column becomes a placeholder in the select list and the rest are copied
            // by the database itself: with NUM1 given, Codi,Num1,Data selects Codi,?,Data. The
            // lookup is in upper case, so a key in `valores` with small letters would never be
            // found.
            if (valores.contains(c.toUpper())) {
                origem << QStringLiteral("?");
                v << valores.value(c.toUpper());
            } else {
                origem << c;
            }
        }
        // Bound last, since the WHERE placeholder comes after those of the select list.
        v << numRegisto;
        passagem.executa(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 WHERE NumRegisto=?")
                             .arg(tabela, colunas(tabela).join(u','), origem.join(u',')),
                         v);
    };
    QStringList onde;
    QVariantList valores;
    for (auto it = d.fonte.cbegin(); it != d.fonte.cend(); ++it) {
        onde << it.key() + QStringLiteral("=?");
        valores << it.value();
    }
    // MIN makes the choice repeatable when several rows match. With no match it gives Null, which
    // toLongLong turns into 0, and the check below catches it.
    const qint64 documento =
        passagem.valor(QStringLiteral("SELECT MIN(NumRegisto) FROM %1 WHERE %2").arg(d.ficheiro, onde.join(" AND ")),
                       valores)
            .toLongLong();
    const auto campo = [&](const QString& c) {
        return passagem.valor(QStringLiteral("SELECT %1 FROM %2 WHERE NumRegisto=?").arg(c, d.ficheiro), {documento})
            .toString();
    };
    const QString terceiro = campo(QStringLiteral("Codi")), numero = campo(QStringLiteral("Num1")),
                  especie = campo(campoEspecie(cliente)), num2 = campo(QStringLiteral("Num2")),
                  data = campo(QStringLiteral("Data"));
    // The party, number and kind tie the line to the document; a client's line must match Num2 as
    // well, so the condition and its value are added together.
    const qint64 linha =
        passagem
            .valor(QStringLiteral("SELECT MIN(NumRegisto) FROM VqPr03 WHERE %1=? AND Num1=? AND Num3=?%2")
                       .arg(colunaTerceiro(cliente), cliente ? QStringLiteral(" AND Num2=?") : QString()),
                   cliente ? QVariantList{terceiro, numero, especie, num2} : QVariantList{terceiro, numero, especie})
            .toLongLong();
    if (documento <= 0 || linha <= 0)
        return QStringLiteral("%1 não tem documento com a sua linha de onde copiar").arg(d.ficheiro);
    // The source may already be marked converted; "N" makes the copy a row still to convert. The
    // document's own fields go in afterwards and win over this value.
    QHash<QString, QVariant> doc{{QStringLiteral("CONVERTIDO"), QStringLiteral("N")}};
    for (auto it = d.documento.cbegin(); it != d.documento.cend(); ++it)
        doc.insert(it.key(), it.value());
    copiaLinha(d.ficheiro, documento, doc);
    // The owner column is emptied so that the copy does not keep the source line's value. The date
    // comes from the source document, unless the new line's fields give another.
    QHash<QString, QVariant> lin{{QStringLiteral("CONVERTIDO"), QStringLiteral("N")},
                                 {colunaDono().toUpper(), QVariant()},
                                 {QStringLiteral("DATA"), data}};
    for (auto it = d.linha.cbegin(); it != d.linha.cend(); ++it)
        lin.insert(it.key(), it.value());
    copiaLinha(QStringLiteral("VqPr03"), linha, lin);
    return {};
}

QString Mudanca::texto() const
{
    // `novo` is followed only for Acrescenta, and must be set there; the two changes to a whole
    // kind read `especie` instead.
    switch (genero) {
    case Genero::Acrescenta:
        return QStringLiteral("os ficheiros ganham %1 %2 %3 nº %4")
            .arg(deCliente(*novo) ? QStringLiteral("o documento de cliente") : QStringLiteral("o documento de fornecedor"),
                 novo->documento.value(campoEspecie(deCliente(*novo))), novo->documento.value("TIPO"),
                 novo->documento.value("NUM1"));
    case Genero::SemDocumentos:
        return QStringLiteral("os ficheiros perdem todos os documentos de %1, com as suas linhas").arg(especie);
    case Genero::Inverte:
        return QStringLiteral("os documentos de %1 e as suas linhas trocam D e C").arg(especie);
    case Genero::TipoDoOperador:
        return QStringLiteral("o operador cria um tipo seu no código seguinte dos fornecedores, e os ficheiros "
                              "ganham o documento de fornecedor 9050 C nº 5050");
    }
    return {};
}

namespace {

// Does in the DBF files what `acrescentaNaPassagem` does in staging, with the same matching of
// document and line, but passes over deleted records.
QString aplicaNovo(const QString& pasta, const DocumentoNovo& d)
{
    const bool cliente = deCliente(d);
    EdicaoDbf docs(QDir(pasta).filePath(d.ficheiro + QStringLiteral(".dbf")));
    int documento = -1;
    for (int r = 0; r < docs.registos() && documento < 0; ++r) {
        // Takes the first record, in file order, whose fields all equal the source's. The
        // comparison is of exact text.
        bool e = !docs.apagado(r);
        for (auto it = d.fonte.cbegin(); it != d.fonte.cend() && e; ++it)
            e = docs.valor(r, it.key()) == it.value();
        if (e)
            documento = r;
    }
    if (documento < 0)
        return QStringLiteral("%1 não tem documento de onde copiar").arg(d.ficheiro);
    const QString terceiro = docs.valor(documento, QStringLiteral("CODI"));
    const QString numero = docs.valor(documento, QStringLiteral("NUM1"));
    const QString especie = docs.valor(documento, campoEspecie(cliente));
    const QString num2 = docs.valor(documento, QStringLiteral("NUM2"));
    const QString data = docs.valor(documento, QStringLiteral("DATA"));
    EdicaoDbf linhas(QDir(pasta).filePath(QStringLiteral("VqPr03.dbf")));
    int linha = -1;
    for (int r = 0; r < linhas.registos() && linha < 0; ++r) {
        if (!linhas.apagado(r) && linhas.valor(r, colunaTerceiro(cliente)) == terceiro
            && linhas.valor(r, QStringLiteral("NUM1")) == numero && linhas.valor(r, QStringLiteral("NUM3")) == especie
            && (!cliente || linhas.valor(r, QStringLiteral("NUM2")) == num2))
            linha = r;
    }
    // Both searches end before the first change, so a message returned from here means that
    // neither file was touched.
    if (linha < 0)
        return QStringLiteral("VqPr03 não tem linha do documento %1 de %2").arg(numero, terceiro);
    // The new record starts from the one found, and the fields listed then replace its values.
    const int novo = docs.acrescenta(documento);
    for (auto it = d.documento.cbegin(); it != d.documento.cend(); ++it)
        docs.poe(novo, it.key(), it.value());
    const int nova = linhas.acrescenta(linha);
    // Set before the line's own fields, so that a DATA among them has the last word.
    linhas.poe(nova, QStringLiteral("DATA"), data);
    for (auto it = d.linha.cbegin(); it != d.linha.cend(); ++it)
        linhas.poe(nova, it.key(), it.value());
    docs.grava();
    linhas.grava();
    return {};
}

// Every document of kind `especie` and every line of it, not deleted, each
// given to `muda`; false when there was none.
template <typename F>
QString daEspecie(const QString& pasta, const QString& especie, F muda)
{
    // The first letter gives the side and the rest the kind: C9008 means the VqCl03 documents with
    // NUM3 9008. Any other first letter goes to VqFr03, so F9012 means those with NUM2 9012.
    const bool cliente = especie.startsWith(u'C');
    const QString valor = especie.mid(1);
    EdicaoDbf docs(QDir(pasta).filePath(cliente ? QStringLiteral("VqCl03.dbf") : QStringLiteral("VqFr03.dbf")));
    EdicaoDbf linhas(QDir(pasta).filePath(QStringLiteral("VqPr03.dbf")));
    int n = 0;
    for (int r = 0; r < docs.registos(); ++r) {
        if (!docs.apagado(r) && docs.valor(r, campoEspecie(cliente)) == valor) {
            muda(docs, r);
            ++n;
        }
    }
    // Returns before a line is changed or a file saved. A kind with documents but no lines is no
    // error.
    if (n == 0)
        return QStringLiteral("os ficheiros não têm documentos de ") + especie;
    for (int r = 0; r < linhas.registos(); ++r) {
        // Lines go by party column and kind, not by document number. The filled party column is
        // what tells a client's line from a supplier's when both have the same NUM3.
        if (!linhas.apagado(r) && !linhas.valor(r, colunaTerceiro(cliente)).isEmpty()
            && linhas.valor(r, QStringLiteral("NUM3")) == valor)
            muda(linhas, r);
    }
    docs.grava();
    linhas.grava();
    return {};
}

} // namespace

QString aplicaNosFicheiros(const QString& pastaDbf, const Mudanca& m)
{
    // A DBF error becomes the returned message, so the caller has one way to see a failure; other
    // exceptions pass through.
    try {
        switch (m.genero) {
        case Mudanca::Genero::Acrescenta:
            return aplicaNovo(pastaDbf, *m.novo);
        case Mudanca::Genero::TipoDoOperador:
            // Changes the files alone; the type itself needs a call to `acrescentaTipoDoOperador`
            // on the target.
            return aplicaNovo(pastaDbf, kDocumentoDepoisDeTodos);
        case Mudanca::Genero::SemDocumentos:
            return daEspecie(pastaDbf, m.especie, [](EdicaoDbf& f, int r) { f.apaga(r); });
        case Mudanca::Genero::Inverte:
            return daEspecie(pastaDbf, m.especie, [](EdicaoDbf& f, int r) {
                // A TIPO other than D or C is written back as it was, so applying the change twice
                // gives the first values again.
                const QString t = f.valor(r, QStringLiteral("TIPO"));
                f.poe(r, QStringLiteral("TIPO"), t == QStringLiteral("D") ? QStringLiteral("C")
                                                 : t == QStringLiteral("C") ? QStringLiteral("D")
                                                                            : t);
            });
        }
    } catch (const demo::ErroDbf& e) {
        return QString::fromLocal8Bit(e.what());
    }
    return {};
}

QString acrescentaTipoDoOperador(Ligacao& destino)
{
    int ultimo = 0;
    // Counts only codes of F and two digits, so FF1 or F1 do not matter. With F07 and F12 in the
    // table the new code is F13; with none it is F01.
    static const QRegularExpression kCodigo(QStringLiteral("^F([0-9][0-9])$"));
    for (const QString& c :
         [&] {
             // Reads all the codes into a list and lets the query go before the new type is
             // inserted.
             QStringList r;
             Consulta q(destino, QStringLiteral("SELECT Codigo FROM TabTipoMov"));
             q.executa();
             while (q.proxima())
                 r << q.valor(0).toString().trimmed().toUpper();
             return r;
         }()) {
        const auto m = kCodigo.match(c);
        if (m.hasMatch())
            ultimo = std::max(ultimo, m.captured(1).toInt());
    }
    const QString codigo = QStringLiteral("F%1").arg(ultimo + 1, 2, 10, QLatin1Char('0'));
    acrescentaTipoDoOperador(destino, codigo);
    return codigo;
}

const char* const kTipoDoOperador = "Compras ao Estrangeiro";

void acrescentaTipoDoOperador(Ligacao& destino, const QString& codigo)
{
    // Writes the row directly instead of through CriaTipoMov, and names no legacy key: this stands
    // for a type made by hand, as a supplier invoice that enters stock.
    destino.executa(QStringLiteral("INSERT INTO TabTipoMov (Codigo,Descricao,Modulo,AfectaStk,AfectaFor,ConfPassa) "
                                   "VALUES (?,?,'FF','E+','C+',0)"),
                    {codigo, QString::fromUtf8(kTipoDoOperador)});
}

} // namespace conv::teste
