#include "esquema.h"
#include "frame/erros.h"

namespace conv::esquema {

namespace {

// One table as text: columns "Nome kind[=default]" separated by ";", where the
// kind is id (identity key), tN (varchar of N), tl (long text), i (integer),
// m (money) or dt (date-time); "!" before a list of columns separated by ","
// makes a unique key and "~" a plain index.
Tabela le(const QString& nome, const QString& descricao)
{
    Tabela t;
    t.nome = nome;
    for (QString parte : descricao.split(u';', Qt::SkipEmptyParts)) {
        parte = parte.trimmed();
        if (parte.isEmpty())
            continue;
        if (parte.startsWith(u'!') || parte.startsWith(u'~')) {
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
        const int igual = tipo.indexOf(u'=');
        if (igual >= 0) {
            c.omissao = tipo.mid(igual + 1);
            tipo = tipo.left(igual);
        }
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

QList<Tabela> constroi()
{
    QList<Tabela> l;
    l << le(QStringLiteral("ParamGeral"),
            QStringLiteral("NumRegisto id; ZerarFornece i; ZerarClientes i; ZerarProduto i; CasaDec i; "
                           "NomeEmpresa t100; AnoCalculo t4"));
    l << le(QStringLiteral("TabIva"),
            QStringLiteral("NumRegisto id; Codigo t2; Descricao t50; Taxa m; Zona t1; Incluido i; "
                           "CompraVenda t1; Utilizador t2; DataSys dt; CodIvaContabil t20; IvaServicos i; "
                           "IvaPortes i; ConfPassa i; TaxaInerente i; Situacao t1; Saft_TipoImposto t10; "
                           "Saft_TipoImpostoDescricao t50; Saft_TipoTaxa t10; Saft_TipoTaxaDescricao t50; "
                           "!Codigo; ~CompraVenda,Taxa"));
    l << le(QStringLiteral("TabTipoMov"),
            QStringLiteral("NumRegisto id; Codigo t10; Descricao t60; UltNumero t8='00000000'; Modulo t2; "
                           "AfectaStk t2='NA'; AfectaCli t2='NA'; AfectaFor t2='NA'; AfectaBan t2='NA'; "
                           "AfectaCaixa t2='NA'; AfectaIva i; Devolucao i; Proforma i; GuiaTransp i; "
                           "ImpDoc t2='00'; AbreCaixa i; Vias i=1; AfectaLOJAS t10; TipoTransit i; CodigoEDI t10; "
                           "PermiteLancarStkZero i; EfectuaReconciliacao i; Situacao t1='B'; Observa t60; "
                           "ConfPassa i; CopiaDocumentoOriginal i=1; ControloHash i; TipoMovClassifica t10; "
                           "Utilizador t2='00'; DataSys dt; "
                           "!Codigo; ~Observa"));
    l << le(QStringLiteral("TabPostal"),
            QStringLiteral("NumRegisto id; Codigo t10; Descricao t100; Rua t100; Utilizador t2='00'; DataSys dt; "
                           "!Codigo"));
    l << le(QStringLiteral("MovCaixa"),
            QStringLiteral("NumRegisto id; Tipo t10; Numero t8; Ano t4; PagaComo t1; Data t10; Valor m; "
                           "Integrou t1='N'; ConfPassa i; Utilizador t2='00'; DataSys dt; "
                           "~Tipo,Numero,Ano,PagaComo"));
    return l;
}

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
    case Tipo::Identidade:
        break;
    }
    return QString();
}

} // namespace

const QList<Tabela>& tabelasDestino()
{
    static const QList<Tabela> l = constroi();
    return l;
}

const Tabela* tabela(const QString& nome)
{
    for (const Tabela& t : tabelasDestino()) {
        if (t.nome.compare(nome, Qt::CaseInsensitive) == 0)
            return &t;
    }
    return nullptr;
}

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
        Ligacao master;
        master.abre(servidor, QStringLiteral("MASTER"), login, password);
        master.criaBaseDados(nome);
    }
    Ligacao lig;
    lig.abre(servidor, nome, login, password);
    criaTabelas(lig);
    lig.executa(QStringLiteral("INSERT INTO ParamGeral (ZerarFornece,ZerarClientes,ZerarProduto,CasaDec,"
                               "NomeEmpresa,AnoCalculo) VALUES (?,?,?,?,?,?)"),
                {p.zerarFornece, p.zerarClientes, p.zerarProduto, p.casaDec, p.nomeEmpresa, p.anoCalculo});
}

} // namespace conv::esquema
