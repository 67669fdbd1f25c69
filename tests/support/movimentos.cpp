/*
 * Describes the staging tables as text, one "name type" pair per column separated by semicolons,
 * and builds test rows from them. `poeLinhas` makes the table when needed and inserts the rows,
 * with `linhaLayout` putting named values in column order. `poeProduto` and `poeTipoMov` write to
 * the target instead. A layout serves both to create the table and to name the insert's columns,
 * so its column names and types matter in both places.
 */
#include "movimentos.h"
#include "frame/erros.h"
#include "frame/tipomov.h"

namespace conv::teste {

const QString kLayoutVqPr03 = QStringLiteral(
    "Clie C12; Forn C12; Num1 C10; Num2 C4; Num3 C6; Tipo C4; Codi C16; Nome C60; UniD C6; Vend C3; Depa C4; "
    "Desc C40; Data D; TPro N; PUni N; Valo N; Quan N; Desc1 N; Desc2 N; Desc3 N; IVA N; Desp N; CMed N");
const QString kLayoutVqPr01 = QStringLiteral("Codi C16; Nome C60; Forn C12; Loca1 C10; Loca2 C10; Loca3 C10; CMed N");
const QString kLayoutVqCl03 = QStringLiteral(
    "Codi C12; Num3 C6; Num2 C4; Tipo C4; Num1 C10; Desc C40; NCon C12; Obse C60; DocP C10; Data D; Venc D; "
    "Mer1 N; Mer2 N; Mer3 N; Mer4 N; Iva1 N; Iva2 N; Iva3 N; Iva4 N; Valo N; Pago N");
const QString kLayoutVqFr03 = QStringLiteral(
    "Codi C12; Num2 C4; Tipo C4; Num1 C10; Desc C40; NCon C12; Obse C60; Data D; Venc D; "
    "Mer1 N; Mer2 N; Mer3 N; Mer4 N; Iva1 N; Iva2 N; Iva3 N; Iva4 N; Valo N; Pago N");
const QString kLayoutVqGi05 = QStringLiteral("Cartao C10; Data D; Pont N; Valo N");
const QString kLayoutVqCl01 = QStringLiteral("Codi C12; Nome C60; COMP_P N; VALO_C N");
const QString kLayoutVqPr10 = QStringLiteral("Codi C12; Num1 C10; Num2 C4; Num3 C6; Desc C40; Data D; Valo N");
const QString kLayoutVqPr11 = QStringLiteral(
    "Num1 C10; Codi C12; Nome C40; Msg1 C60; Msg2 C50; Msg3 C50; Msg4 C50; Msg5 C50; Msg6 C50; Msg7 C50; Num2 C4; "
    "Desc C40; Num1F C10; Data D; Status N");
// Copies the supplier layout, which must stay defined above: globals of one source file are
// initialised in the order they are written.
const QString kLayoutVqOc03 = kLayoutVqFr03;

const QString kLayoutVqBc03 =
    QStringLiteral("Codi C10; Num1 C10; Num2 C4; Tipo C1; Desc C40; Obse C40; Cons C3; Data D; Valo N");
const QString kLayoutVqBc04 = QStringLiteral("Codi C10; Num1 C10; Num2 C4; Tipo C1; Desc C40; Obse C40; Data D; Valo N");
const QString kLayoutVqCx03 = QStringLiteral(
    "Codi C3; Num1 C10; Num3 C4; Num2 C4; Tipo C1; Desc C40; Data D; Valo N; Mer1 N; Mer2 N; Mer3 N; Mer4 N; "
    "Iva1 N; Iva2 N; Iva3 N; Iva4 N");
const QString kLayoutVqCl04 = QStringLiteral(
    "Codi C10; Num1D C10; Num1C C10; Num2D C4; Num2C C4; Num3D C4; Num3C C4; DescD C40; DescC C40; Data D; Valo N");
const QString kLayoutVqFr04 =
    QStringLiteral("Codi C10; Num1D C10; Num1C C10; Num2D C4; Num2C C4; DescD C40; DescC C40; Data D; Valo N");
const QString kLayoutVqPr16 =
    QStringLiteral("Num3 C4; Forn C10; Num1 C10; Codi C15; Depa C3; Nome C40; Data D; Quan N; QSat N");

namespace {

// The thirteen debit and thirteen credit amounts of a yearly balance row.
QString mesesSaldo()
{
    // Each column brings its own leading "; ", so the result is appended to a layout that ends
    // without one: "Codi C12; Ano C4; DEBI0 N; ... DEBI12 N; CRED0 N; ... CRED12 N".
    QString s;
    for (const char* lado : {"DEBI", "CRED"}) {
        for (int m = 0; m <= 12; ++m)
            s += QStringLiteral("; %1%2 N").arg(QString::fromLatin1(lado)).arg(m);
    }
    return s;
}

} // namespace

const QString kLayoutCodigo = QStringLiteral("Codi C12; Nome C60");
const QString kLayoutSaldos = QStringLiteral("Codi C12; Ano C4") + mesesSaldo();
const QString kLayoutVqPr02 = QStringLiteral("Codi C16; Depa C4; Ano C4") + mesesSaldo();

QVariantList linhaLayout(const QString& layout, const QVariantMap& valores, const QVariantMap& omissao)
{
    QVariantList l;
    for (const QString& c : layout.split(u';', Qt::SkipEmptyParts)) {
        const QString nome = c.trimmed().section(u' ', 0, 0);
        // Names match with their case, as the layout writes them ("Codi", not "CODI"). A key the
        // layout does not have is dropped without an error, so a misspelt field shows up as a
        // blank one.
        l << valores.value(nome, omissao.value(nome));
    }
    return l;
}

void poeLinhas(Ligacao& passagem, const QString& tabela, const QString& layout, const QList<QVariantMap>& linhas,
               const QVariantMap& omissao)
{
    bool existe = true;
    try {
        // Asks for no rows; the query only tells whether the table is there. A database error of
        // any kind here counts as a missing table.
        passagem.valor(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE 1=0").arg(tabela));
    } catch (const ErroBD&) {
        existe = false;
    }
    // The layout shapes a new table only. One that exists keeps its columns and its rows, and the
    // new rows are added to them, so later calls should pass the same layout.
    if (!existe)
        criaTabelaPassagem(passagem, tabela, layout);
    // CONVERTIDO comes before the layout's columns and its "N" before their values. `numericas`
    // has no entry for it, which keeps index i the same in `numericas` and in the list from
    // `linhaLayout`.
    QStringList nomes{QStringLiteral("CONVERTIDO")};
    QList<bool> numericas;
    for (const QString& c : layout.split(u';', Qt::SkipEmptyParts)) {
        nomes << c.trimmed().section(u' ', 0, 0);
        // The second word is the type: "Valo N" is numeric, while "Data D" and "Codi C12" are not,
        // so a date left out is stored as an empty text.
        numericas << (c.trimmed().section(u' ', 1, 1) == QStringLiteral("N"));
    }
    const QString sql = passagem.dialecto().insere(tabela, nomes);
    for (const QVariantMap& m : linhas) {
        // A value not given is copied as step 2 copies a blank field.
        QVariantList v{QStringLiteral("N")};
        const QVariantList l = linhaLayout(layout, m, omissao);
        // Tests for an invalid value, not for a Null: a typed Null given by a test is valid in Qt
        // and is passed on, so a fixture can still store one.
        for (int i = 0; i < l.size(); ++i)
            v << (l.at(i).isValid() ? l.at(i) : (numericas.at(i) ? QVariant(0) : QVariant(QStringLiteral(""))));
        passagem.executa(sql, v);
    }
}

void poeProduto(Ligacao& destino, const QString& codigo, const QString& fornecedor, double compra, double custo,
                double medio)
{
    // Columns not named here are left to the table's defaults; the description is made from the
    // code, as "Produto A1" for A1.
    destino.executa(QStringLiteral("INSERT INTO Produtos (Codigo,Descricao,ForneceExterno,UltPrecoCompra,UltPrecoCusto,"
                                   "PrecoMedioCusto) VALUES (?,?,?,?,?,?)"),
                    {codigo, QStringLiteral("Produto ") + codigo, fornecedor, compra, custo, medio});
}

void poeTipoMov(Ligacao& destino, const TipoMov& t)
{
    // Without a key a null QString is passed, which Qt keeps apart from an empty one.
    CriaTipoMov(destino, t.chave ? QString::fromUtf8(t.chave) : QString(), QString::fromUtf8(t.codigo),
                QString::fromUtf8(t.descricao), QString::fromUtf8(t.modulo), QString::fromUtf8(t.stk),
                QString::fromUtf8(t.cli), QString::fromUtf8(t.forn), QString::fromUtf8(t.ban),
                QString::fromUtf8(t.caixa), t.iva, t.confPassa);
}

} // namespace conv::teste
