#pragma once
#include "frame/janela.h"
#include "frame/ligacao.h"
#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstddef>
#include <initializer_list>
#include <map>
#include <memory>
#include <tuple>
#include <vector>
#include <optional>

// Reading the staging tables and shaping what they hold for the target: the
// pieces every section of the master-table and treasury converters uses the
// same way, so that a legacy value reads alike whichever section meets it.
namespace conv {

using Linhas = QList<QVariantList>;

// Every row of `sql`, read to the end before anything else runs on `lig`: a
// SQL Server connection holds one open result at a time, and the sections
// probe and insert while they walk the rows.
Linhas leLinhas(Ligacao& lig, const QString& sql);

// The same for statement `c` (one a connection prepared and keeps, say) run
// with `valores`: the first `campos` columns of every row, read to the end.
Linhas leLinhas(Consulta& c, const QVariantList& valores, int campos);

// The first `campos` columns of the first row that `c` gives for `valores`,
// or none; the read is closed at once.
std::optional<QVariantList> primeiraLinha(Consulta& c, const QVariantList& valores, int campos);

// The text of a staging value; a Null gives the null text.
QString textoDe(const QVariant& v);

// A staging date, "dd/mm/yyyy" read by position (blanks around it ignored);
// nullopt when the text is not a date, a blank one included.
std::optional<QDate> dataLegado(const QVariant& v);

// The report line of a staging date that is not a date: the table, the row's
// NumRegisto, the field and the value as stored.
QString linhaDataInvalida(const QString& tabela, const QVariant& numRegisto, const QString& campo,
                          const QVariant& valor);

// The staging date `valor` of field `campo` of row `numRegisto` of `tabela`.
// One that is not a date goes on the report as linhaDataInvalida words it and
// gives nullopt: the caller writes nothing of the row, which stays pending.
std::optional<QDate> dataOuRelatorio(Janela& janela, const QString& tabela, const QVariant& numRegisto,
                                     const QString& campo, const QVariant& valor);

// A text key compared as the server compares text: without regard to case,
// trailing blanks ignored.
QString chaveServidor(const QVariant& v);

// The named fields (quoted) of the rows of staging table `tabela` that satisfy
// `condicao` ("WHERE ..."; empty: every row), in the order the rows were copied.
QString selecao(const Dialecto& d, const QString& tabela, const QStringList& campos, const QString& condicao = {});

// The same for the field arrays the sections keep next to their `Campo` enums.
template <std::size_t N>
QString selecao(const Dialecto& d, const QString& tabela, const char* const (&campos)[N], const QString& condicao = {})
{
    QStringList c;
    for (const char* n : campos)
        c << QString::fromLatin1(n);
    return selecao(d, tabela, c, condicao);
}

// Whether the prepared probe `c` finds a row for `valores`. The result is
// closed at once, leaving the connection free for the statement that follows.
bool temLinha(Consulta& c, const QVariantList& valores);

// Payment-term days (VqTb04) by term code, keyed as chaveServidor keys it; the
// first row of a code counts, as a lookup on the server returns the first row
// it finds.
QHash<QString, QVariant> leCondicoesPagamento(Ligacao& origem);

// The days of legacy term `tPraz`: 0 when the term is absent, unknown or holds
// no days.
QVariant diasPagamento(const QHash<QString, QVariant>& condicoes, const QVariant& tPraz);

// The remark lines that hold something, joined by line breaks; a blank first
// line still leaves the break before the second. Nothing to join gives the
// null text, which is bound as a Null.
QString observacoes(std::initializer_list<QVariant> linhas);

// The columns and values of a target row, built up one column at a time, so a
// column's name stands next to its value. Names are the literals the builder
// gives: rows of one kind share them, and a statement is found by them
// without comparing texts.
struct NovaLinha {
    std::vector<const char*> nomes;
    QVariantList valores;
    void poe(const char* coluna, const QVariant& valor)
    {
        nomes.push_back(coluna);
        valores << valor;
    }
    QStringList colunas() const;
};

// The INSERTs of one run into target tables, one prepared statement per table
// and set of columns, made the first time a row of that kind comes.
class Insercoes {
public:
    explicit Insercoes(Ligacao& destino) : m_destino(destino) {}
    // With `devolveIdentidade` the statement's one result row holds the new
    // row's NumRegisto.
    Consulta& para(const QString& tabela, const NovaLinha& n, bool devolveIdentidade = false);
    // Inserts `n` into `tabela`.
    void insere(const QString& tabela, const NovaLinha& n);
    // Inserts `a` and then `b` into `tabela`; in one statement when they have
    // the same columns, which on a server is one round trip instead of two.
    void insere(const QString& tabela, const NovaLinha& a, const NovaLinha& b);
    // Inserts `linhas` into `tabela` in their order, rows that follow one
    // another with the same columns together, as many in a statement as the
    // engines take: a document's lines go in one round trip.
    void insere(const QString& tabela, const std::vector<NovaLinha>& linhas);

private:
    struct Chave {
        QString tabela;
        std::vector<const char*> nomes;
        bool devolve;
        int linhas = 1; // rows a statement inserts
        bool operator<(const Chave& o) const
        {
            return std::tie(devolve, linhas, nomes, tabela) < std::tie(o.devolve, o.linhas, o.nomes, o.tabela);
        }
    };
    Ligacao& m_destino;
    std::map<Chave, std::unique_ptr<Consulta>> m_consultas;
};

// The locality and postal code of the legacy Loca field of the rows of one
// section. Each postal code is offered to TabPostal once per run: a second
// offer would only be refused by the table's key.
class Postais {
public:
    explicit Postais(Ligacao& destino) : m_destino(destino) {}

    struct Morada {
        QString local;   // null when the legacy row holds no Loca
        QString codPost; // "0000000000" when there is none
    };
    Morada trata(const QVariant& loca);

private:
    Ligacao& m_destino;
    QSet<QString> m_tentados;
};

// ---- The rows of clients and suppliers ----------------------------------
// The target keeps clients and suppliers alike, so what their rows share is
// filled alike from the legacy fields.

// Code, name (apostrophes turned into acute accents), other name, active.
void poeIdentificacao(NovaLinha& n, const QString& codigo, const QVariant& nome, const QVariant& outroNome);

// The address and the delivery address: both the legacy address, with the
// locality and postal code its Loca gave and the finer parts left blank;
// `pais`, when given, is the country of both.
void poeMoradas(NovaLinha& n, const QVariant& mora, const Postais::Morada& morada, const QString& pais = {});

// The payment method (its code; empty when the legacy row names none), the
// days of the legacy term `tPraz` and no standing discounts.
void poePagamento(NovaLinha& n, const QVariant& tFPag, const QHash<QString, QVariant>& condicoes,
                  const QVariant& tPraz);

// Every amount rounded, to 2 decimals.
void poeArredondamentos(NovaLinha& n);

} // namespace conv
