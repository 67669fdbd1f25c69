#pragma once
#include "sorte.h"

#include <QList>
#include <QString>

// The demo company's names, places and code tables, and the names, addresses,
// tax and bank numbers drawn from them.
namespace conv::demo {

struct Tabela2 {
    QString codigo;
    QString descricao;
};
struct Prazo {
    QString codigo, descricao;
    int dias;
};
struct Desconto {
    QString codigo, descricao;
    double d1, d2, d3;
};
// VAT markets: the rate of each of the four product classes. Market 2 is the
// one whose class-4 rate is 18, which products of suppliers without a market take.
struct Mercado {
    QString codigo, descricao;
    double taxas[4];
};
struct Banco {
    QString codigo, nome, morada, localidade;
};

// Product groups, their families and what each family sells.
struct FamiliaProduto {
    QString codigo, descricao, unidade;
    QList<QString> artigos;
    QList<QString> medidas;
};
struct GrupoProduto {
    QString codigo, descricao;
    QList<FamiliaProduto> familias;
};

extern const QList<QString> kNegocios;
extern const QList<QString> kLocalidades;
extern const QList<QString> kObservacoes;
extern const QList<Tabela2> kFamiliasClientes;
extern const QList<Prazo> kPrazos;
extern const QList<Tabela2> kFormasPagamento;
extern const QList<Desconto> kDescontos;
extern const QList<Mercado> kMercados;
extern const QList<Tabela2> kArmazens;
extern const QList<Tabela2> kVendedores;
extern const QList<Tabela2> kCaixas;
extern const QList<Banco> kBancos;
extern const QList<GrupoProduto> kGrupos;
extern const QList<QString> kObras;

QString semAcentos(const QString& s);
QString nif(Sorte& s, int primeiro);
QString nomePessoa(Sorte& s);
QString nomeEmpresa(Sorte& s, const QList<QString>& negocios = kNegocios);
QString morada(Sorte& s);
QString nib(Sorte& s);

} // namespace conv::demo
