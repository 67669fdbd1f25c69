#include "destino.h"

#include "dbfescrita.h"
#include "empresa.h"
#include "schema/esquema.h"

#include <QDir>
#include <QSettings>

namespace conv::demo {

void criaDestino(const QString& servidor, const QString& nome)
{
    if (servidor.startsWith(u"sqlite:"_qs, Qt::CaseInsensitive)) {
        const QString pasta = servidor.mid(7);
        if (!QDir().mkpath(pasta))
            throw ErroDbf(QStringLiteral("Não foi possível criar o directório %1").arg(pasta));
    }
    esquema::criaBaseDestino(servidor, nome, QStringLiteral("sa"), QString());
    Ligacao lig;
    lig.abre(servidor, nome, QStringLiteral("sa"), QString());
    // The company's own VAT tables for the rates its documents carry (sales on
    // the mainland, purchases from the Azores) beside those every new target
    // has: without them step 3 would ask the operator for each such line.
    const struct { const char* codigo; const char* descricao; int taxa; const char* compraVenda; } kIva[] = {
        {"25", "Iva 6% Vendas", 6, "V"}, {"26", "Iva 23% Vendas", 23, "V"},
        {"27", "Iva 4% Compras", 4, "C"}, {"28", "Iva 9% Compras", 9, "C"}};
    for (const auto& i : kIva)
        lig.executa(QStringLiteral("INSERT INTO TabIva (Codigo,Descricao,Taxa,Zona,Incluido,CompraVenda,Utilizador,"
                                   "Situacao,Saft_TipoImposto) VALUES (?,?,?,'C',0,?,'00','A','IVA')"),
                    {QString::fromLatin1(i.codigo), QString::fromLatin1(i.descricao), i.taxa,
                     QString::fromLatin1(i.compraVenda)});
    // The target product's own types of opening balances, which its company
    // parameters name: a debit and a credit type of each current account, of
    // the cash and of the banks, and the opening stock with its negative.
    const struct {
        const char* parametro;
        const char* codigo;
        const char* descricao;
        const char* modulo;
        const char* stk;
        const char* cli;
        const char* forn;
        const char* ban;
        const char* caixa;
    } kSaldos[] = {
        {"TipoSICliD", "SIC+", "Saldo Inicial de Clientes (Débito)", "CL", "NA", "D+", "NA", "NA", "NA"},
        {"TipoSICliC", "SIC-", "Saldo Inicial de Clientes (Crédito)", "CL", "NA", "C+", "NA", "NA", "NA"},
        {"TipoSIForD", "SIF+", "Saldo Inicial de Fornecedores (Débito)", "FO", "NA", "NA", "D+", "NA", "NA"},
        {"TipoSIForC", "SIF-", "Saldo Inicial de Fornecedores (Crédito)", "FO", "NA", "NA", "C+", "NA", "NA"},
        {"TipoSIPro", "SIP+", "Saldo Inicial de Stock", "ST", "E+", "NA", "NA", "NA", "NA"},
        {"TipoSIPro_Neg", "SIP-", "Saldo Inicial de Stock (Negativo)", "ST", "E-", "NA", "NA", "NA", "NA"},
        {"TipoSICaiD", "SIX+", "Saldo Inicial de Caixa (Entrada)", "CA", "NA", "NA", "NA", "NA", "R+"},
        {"TipoSICaiC", "SIX-", "Saldo Inicial de Caixa (Saída)", "CA", "NA", "NA", "NA", "NA", "P+"},
        {"TipoSIBanD", "SIB+", "Saldo Inicial de Bancos (Débito)", "BA", "NA", "NA", "NA", "D+", "NA"},
        {"TipoSIBanC", "SIB-", "Saldo Inicial de Bancos (Crédito)", "BA", "NA", "NA", "NA", "C+", "NA"}};
    for (const auto& t : kSaldos) {
        lig.executa(QStringLiteral("INSERT INTO TabTipoMov (Codigo,Descricao,Modulo,AfectaStk,AfectaCli,AfectaFor,"
                                   "AfectaBan,AfectaCaixa,ConfPassa) VALUES (?,?,?,?,?,?,?,?,0)"),
                    {QString::fromLatin1(t.codigo), QString::fromUtf8(t.descricao), QString::fromLatin1(t.modulo),
                     QString::fromLatin1(t.stk), QString::fromLatin1(t.cli), QString::fromLatin1(t.forn),
                     QString::fromLatin1(t.ban), QString::fromLatin1(t.caixa)});
        lig.executa(QStringLiteral("UPDATE ParamGeral SET %1=?").arg(QString::fromLatin1(t.parametro)),
                    {QString::fromLatin1(t.codigo)});
    }
    // The product under which movements of unknown products are posted: the
    // window proposes its code, and an operator creates it before step 3.
    lig.executa(QStringLiteral("INSERT INTO Produtos (Codigo,Descricao,ConfPassa) VALUES (?,?,0)"),
                {QStringLiteral("S/Codigo"), QStringLiteral("Produtos não encontrados na conversão")});
}

QString gravaDefinicoes(const QString& servidor, const QString& pastaDbf)
{
    QSettings definicoes(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("conversor"));
    definicoes.beginGroup(QStringLiteral("frmConversor"));
    definicoes.setValue(QStringLiteral("txtDestinoServidor"), servidor);
    definicoes.setValue(QStringLiteral("txtDestinoLogin"), QStringLiteral("sa"));
    definicoes.setValue(QStringLiteral("txtCaminho"), QDir(pastaDbf).absolutePath());
    definicoes.endGroup();
    definicoes.sync();
    if (definicoes.status() != QSettings::NoError)
        throw ErroDbf(QStringLiteral("Não foi possível gravar as definições em %1").arg(definicoes.fileName()));
    return definicoes.fileName();
}

void Empresa::poeCartoesEmitidos(const QString& servidor, const QString& nome) const
{
    Ligacao lig;
    lig.abre(servidor, nome, QStringLiteral("sa"), QString());
    Lote lote(lig);
    for (const Cliente& c : m_clientes) {
        if (!c.cartaoEmitido)
            continue;
        lig.executa(QStringLiteral("INSERT INTO PontosCartoes (Cliente,NumCartao) VALUES (?,?)"),
                    {c.codigo.rightJustified(10, u'0'), c.codigo});
        lote.linha();
    }
}

} // namespace conv::demo
