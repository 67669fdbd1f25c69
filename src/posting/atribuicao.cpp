#include "atribuicao.h"
#include "frame/main.h"
#include "masters/formas.h"
#include "masters/passagem.h"

namespace conv {

namespace {

// The fields of a staged settlement the poster reads, in the order of `Campo`;
// the sub-kinds Num3D and Num3C exist in the clients' file only.
enum Campo { Num1D, Num2D, DescD, Num1C, Num2C, DescC, Data, Valo, Num3D, Num3C };
const QStringList kCampos{"Num1D", "Num2D", "DescD", "Num1C", "Num2C", "DescC", "Data", "Valo"};

// What sets the three kinds of settlement apart.
struct Tipo {
    const char* tipoTerceiro;
    const char* tabela;   // staging table
    QChar prefixo;        // first letter of the type keys
    bool cliente;         // client documents: MovCliente, numbers zero-filled
};
const Tipo kTipos[] = {{"C", "VqCl04", u'C', true}, {"F", "VqFr04", u'F', false}, {"O", "VqOc04", u'O', false}};

// The values of the first row of the prepared lookup `sql`, or none.
std::optional<QVariantList> primeira(Ligacao& lig, const QString& sql, const QVariantList& valores, int colunas)
{
    return primeiraLinha(lig.prepara(lig.dialecto().primeiros(1, sql)), valores, colunas);
}

} // namespace

void LancaAtribuicao(Lancador& l, const Atribuicao& a)
{
    const Tipo* t = nullptr;
    for (const Tipo& k : kTipos) {
        if (a.TipoTerceiro == QLatin1String(k.tipoTerceiro))
            t = &k;
    }
    if (!t)
        return;
    const QString tabela = QString::fromLatin1(t->tabela);

    QStringList campos = kCampos;
    if (t->cliente)
        campos << QStringLiteral("Num3D") << QStringLiteral("Num3C");
    const QString le =
        selecao(l.origem.dialecto(), tabela, campos, QStringLiteral("WHERE NumRegisto=? AND CONVERTIDO='N'"));
    const std::optional<QVariantList> linha = primeiraLinha(l.origem.prepara(le), {a.NumRegisto}, int(campos.size()));
    if (!linha)
        return;
    const QVariantList& r = *linha;

    const std::optional<QDate> data =
        dataOuRelatorio(l.janela, tabela, a.NumRegisto, QStringLiteral("Data"), r.at(Data));
    if (!data)
        return;
    const QString ano = data->toString(Qt::ISODate).left(4);

    // Client documents keep their legacy number, zero-filled; supplier
    // documents were renumbered and keep the legacy one in NumeroFor. A client
    // key ends in its own side's letter, a supplier's in the other side's.
    QString numeroD = textoDe(r.at(Num1D)).trimmed();
    QString numeroC = textoDe(r.at(Num1C)).trimmed();
    QString chaveD, chaveC;
    if (t->cliente) {
        numeroD = PreencheTexto(numeroD, 8);
        numeroC = PreencheTexto(numeroC, 8);
        chaveD = chaveTipoMovimento(t->prefixo, {textoDe(r.at(Num3D)), textoDe(r.at(Num2D)), QStringLiteral("D")});
        chaveC = chaveTipoMovimento(t->prefixo, {textoDe(r.at(Num3C)), textoDe(r.at(Num2C)), QStringLiteral("C")});
    } else {
        chaveD = chaveTipoMovimento(t->prefixo, {textoDe(r.at(Num2D)), QStringLiteral("C")});
        chaveC = chaveTipoMovimento(t->prefixo, {textoDe(r.at(Num2C)), QStringLiteral("D")});
    }
    const QString tipoD = l.tipoMovimento(chaveD).codigo;
    const QString tipoC = l.tipoMovimento(chaveC).codigo;

    // The debit side by party, type, number and date; the credit side by
    // party, type and number, the earliest written when several years hold it.
    // A supplier document is found by its legacy number and gives its own.
    const QString sql = QStringLiteral("%1 FROM %2%3 WHERE Codigo=? AND Tipo=? AND %4=?%5 ORDER BY NumRegisto");
    const QString tabelaDocumentos = t->cliente ? QStringLiteral("MovCliente") : QStringLiteral("MovFornece");
    const QString colunaNumero = t->cliente ? QStringLiteral("Numero") : QStringLiteral("NumeroFor");
    const QString semBloqueio = l.destino.dialecto().semBloqueio();
    std::optional<QVariantList> d, c;
    if (!tipoD.trimmed().isEmpty())
        d = primeira(l.destino,
                     sql.arg(QStringLiteral("Numero"), tabelaDocumentos, semBloqueio, colunaNumero,
                             QStringLiteral(" AND Data=?")),
                     {a.Terceiro, tipoD, numeroD, *data}, 1);
    if (!tipoC.trimmed().isEmpty())
        c = primeira(l.destino,
                     sql.arg(QStringLiteral("Ano,Data,Numero"), tabelaDocumentos, semBloqueio, colunaNumero, QString()),
                     {a.Terceiro, tipoC, numeroC}, 3);
    // A client document keeps its legacy number, zero-filled.
    if (t->cliente && d)
        (*d)[0] = numeroD;
    if (t->cliente && c)
        (*c)[2] = numeroC;
    if (!d || !c) {
        if (!d)
            EscreveRelatorio(l.janela, QStringLiteral("Documento não Encontrado-> ") + textoDe(r.at(DescD))
                                           + QStringLiteral(" nº ") + numeroD);
        if (!c)
            EscreveRelatorio(l.janela, QStringLiteral("Documento não Encontrado-> ") + textoDe(r.at(DescC))
                                           + QStringLiteral(" nº ") + numeroC);
        return;
    }

    NovaLinha n;
    n.poe("Tipo0", tipoD);
    n.poe("Ano0", ano);
    n.poe("Num0", d->at(0));
    n.poe("Data0", *data);
    n.poe("Tipo1", tipoC);
    n.poe("Ano1", c->at(0));
    n.poe("Num1", c->at(2));
    n.poe("Data1", c->at(1));
    n.poe("Avalor", Quantia::deVariant(r.at(Valo)).variant());
    n.poe("CliFor", t->cliente ? QStringLiteral("C") : QStringLiteral("F"));
    n.poe("Terceiro", a.Terceiro);
    n.poe("Utilizador", QStringLiteral("00"));
    n.poe("DataSys", MomentoAtual(l.destino));
    n.poe("ConfPassa", 5);
    l.insercoes.insere(QStringLiteral("Atribui"), n);
    l.marca(tabela, a.NumRegisto);
}

} // namespace conv
