#pragma once
#include "frame/dialecto.h"
#include "frame/ligacao.h"
#include <QList>
#include <QString>
#include <QStringList>

// The target database as far as the conversion writes, reads or probes it,
// described once and emitted for either engine. Every column has a default, so
// a row that names only some columns is accepted.
namespace conv::esquema {

enum class Tipo { Identidade, Texto, TextoLongo, Inteiro, Quantia, DataHora };

struct Coluna {
    QString nome;
    Tipo tipo;
    int largura = 0;         // texts
    QString omissao;         // SQL literal of the default; empty: the kind's own
};

struct Tabela {
    QString nome;
    QList<Coluna> colunas;
    QList<QStringList> unicos;  // unique keys
    QList<QStringList> indices; // plain indexes
};

// One table from its text: columns "Nome kind[=default]" separated by ";",
// where the kind is id (identity key), tN (varchar of N), tl (long text), i
// (integer), m (money) or dt (date-time, Null by default); "!" before a list of
// columns separated by "," makes a unique key and "~" a plain index.
Tabela descreve(const QString& nome, const QString& descricao);

// The tables by area; tabelasDestino() joins them.
QList<Tabela> tabelasGerais();
QList<Tabela> tabelasCodigos();
QList<Tabela> tabelasMestres();
QList<Tabela> tabelasMovimentos();
QList<Tabela> tabelasDocumentos();

// The target tables, in creation order.
const QList<Tabela>& tabelasDestino();
const Tabela* tabela(const QString& nome);

// CREATE TABLE and CREATE INDEX statements of `t` in the dialect.
QStringList ddl(const Tabela& t, const Dialecto& d);

// Creates every target table on an open, empty database.
void criaTabelas(Ligacao& lig);

// The company settings written into the ParamGeral row of a new target.
struct Parametros {
    int zerarClientes = 1;
    int zerarFornece = 1;
    int zerarProduto = 1;
    int casaDec = 2;
    int casaDecPreco = 2;
    QString nomeEmpresa = QStringLiteral("Empresa de Demonstração");
    QString anoCalculo = QStringLiteral("2025");
};

// Creates database `nome` on `servidor` (a "sqlite:DIR" folder or a SQL Server)
// with every target table and its ParamGeral row; fails when it exists.
void criaBaseDestino(const QString& servidor, const QString& nome, const QString& login,
                     const QString& password, const Parametros& p = Parametros());

} // namespace conv::esquema
