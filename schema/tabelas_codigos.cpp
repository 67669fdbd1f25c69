/*
 * Describes the treasury and code tables as compact texts, which descreve() parses one by one into
 * Tabela entries of a list built anew on each call. tabelasDestino() joins that list with the
 * other areas, and ddl() turns the entries into statements. Nothing here touches a database, so an
 * edited text takes effect only in a target created afterwards. SQL Server enforces the declared
 * text widths, while SQLite does not.
 */
#include "esquema.h"

namespace conv::esquema {

// Treasury and code tables. Every converted row is looked up by its code, so
// each table has a unique key on Codigo; bank accounts are looked up by bank
// and account number.
QList<Tabela> tabelasCodigos()
{
    QList<Tabela> l;
    // A default is kept as an SQL literal, so a text default carries its own quotes: "Situacao
    // t1='A'" gives a text of width 1 whose omissao is 'A', quotes included.
    l << descreve(QStringLiteral("Bancos"),
            QStringLiteral("NumRegisto id; Codigo t2; Descricao t60; Telefone t20; Fax t20; Morada1 t60; "
                           "Morada2 t60; CodPostal t20; Email t100; CmdLine t255; Observa tl; Situacao t1='A'; "
                           "ConfPassa i; Utilizador t2='00'; DataSys dt; "
                           "!Codigo"));
    // The pair is a plain index, so the database accepts two rows with the same Banco and Conta;
    // an insert that must not duplicate an account has to look it up first.
    l << descreve(QStringLiteral("ContaBan"),
            QStringLiteral("NumRegisto id; Banco t2; Conta t30; Nib t21; Plafom m; GestorConta t60; Contabil t20; "
                           "Observa tl; PagaComo t1; LocalEmissao t60; TipoConta t10; Defeito i; Situacao t1='A'; "
                           "ConfPassa i; Utilizador t2='00'; DataSys dt; "
                           "~Banco,Conta"));
    l << descreve(QStringLiteral("Caixas"),
            QStringLiteral("NumRegisto id; Codigo t2; Descricao t60; Contabil t20; Observa tl; Situacao t1='A'; "
                           "ConfPassa i; Utilizador t2='00'; DataSys dt; "
                           "!Codigo"));
    // Codigo is one character wide, like the PagaComo columns of clients, suppliers and movements;
    // a wider code needs all of them widened.
    l << descreve(QStringLiteral("PagaComo"),
            QStringLiteral("NumRegisto id; Codigo t1; Descricao t25; Reembolso i; Foto t255; ConfPassa i; "
                           "Utilizador t2='00'; DataSys dt; "
                           "!Codigo"));
    l << descreve(QStringLiteral("TabDescontosTabelados"),
            QStringLiteral("NumRegisto id; Codigo t20; Descricao t60; Desconto1 m; Desconto2 m; Desconto3 m; "
                           "Utilizador t2='00'; DataSys dt; "
                           "!Codigo"));
    l << descreve(QStringLiteral("TabVendedor"),
            QStringLiteral("NumRegisto id; Codigo t2; Descricao t60; Contactos t100; Sexo t1; ConfPassa i; "
                           "Utilizador t2='00'; DataSys dt; "
                           "!Codigo"));
    l << descreve(QStringLiteral("Armazens"),
            QStringLiteral("NumRegisto id; Codigo t20; Descricao t25; Linha1 t100; Linha2 t100; Linha3 t100; "
                           "Linha4 t100; Linha5 t100; Linha6 t100; Linha7 t100; ObsGerais tl; ObsRodape tl; "
                           "Carga t60; Descarga t60; ControlaAno i; ControlaMes i; Ano t4; Mes t2; "
                           "Utilizador t2='00'; DataSys dt; ConfPassa i; "
                           "!Codigo"));
    l << descreve(QStringLiteral("TabFamCli"),
            QStringLiteral("NumRegisto id; Codigo t3; Descricao t60; ConsideraKX i; ConfPassa i; Utilizador t2='00'; "
                           "DataSys dt; "
                           "!Codigo"));
    l << descreve(QStringLiteral("TabGrupoPro"),
            QStringLiteral("NumRegisto id; Codigo t3; Descricao t60; ConfPassa i; Utilizador t2='00'; DataSys dt; "
                           "!Codigo"));
    l << descreve(QStringLiteral("TabFamPro"),
            QStringLiteral("NumRegisto id; Codigo t3; Descricao t60; OrderKX t10; ConfPassa i; Utilizador t2='00'; "
                           "DataSys dt; "
                           "!Codigo"));
    // A Tabela holds no foreign keys, so the order of this list is free and the database does not
    // check that ContaBan.Banco exists in Bancos.
    return l;
}

} // namespace conv::esquema
