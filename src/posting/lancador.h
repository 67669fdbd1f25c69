#pragma once
#include "frame/janela.h"
#include "frame/ligacao.h"
#include "frame/quantia.h"
#include "masters/definicoes.h"
#include "masters/passagem.h"
#include <QHash>
#include <array>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// The posting layer: what writes one converted document, line or settlement
// into the target. A Lancador is made once for a run of a converter, on the
// staging connection (origem) and the target connection (destino) that the
// converter opened; the posting routines work through it and never open,
// close or keep a connection of their own. It holds what a run looks up again
// and again (products, locations, VAT codes) and the statements it prepares
// once for the whole run.
namespace conv {

class Lancador {
public:
    // `linha`, the key of the catalogue row the run converts, goes with every
    // mark of a staging table that several rows take from (colunaDono()).
    Lancador(Janela& janela, Ligacao& origem, Ligacao& destino, const QString& linha = {});
    Lancador(const Lancador&) = delete;
    Lancador& operator=(const Lancador&) = delete;

    Janela& janela;
    Ligacao& origem;
    Ligacao& destino;
    // The run settings (code widths and decimals) as step 3 read them.
    const DefinicoesExecucao& definicoes() const;

    // A target product as Produtos holds it, looked up by code as the server
    // compares codes (case and trailing blanks ignored).
    struct Produto {
        QString Codigo;
        QString ForneceExterno;
        QVariant UnidadeCompra;
        QVariant Descricao;
        Quantia UltPrecoCompra;
        Quantia UltPrecoCusto;
        Quantia PrecoMedioCusto;
        QVariant IvaTabCompra;
        QVariant IvaTaxaCompra;
    };
    // nullptr when Produtos has no such code.
    const Produto* produto(const QString& codigo);
    // Forgets the products looked up so far: a walk that meets each product
    // once keeps its memory from growing with the product file.
    void esqueceProdutos() { m_produtos.clear(); }
    // A stock entry sets the product's last purchase, last cost and average
    // cost prices.
    void actualizaPrecos(const QString& codigo, Quantia compra, Quantia custo, Quantia medio);

    // The location of staging product `codi` in its column Loca1 to Loca3
    // (`coluna` 1 to 3): trimmed, at most five characters, "0" when blank or
    // when the product is not in VqPr01.
    QString localizacao(int coluna, const QVariant& codi);

    // The TabIva code of a rate for sales ("V") or purchases ("C"). A rate the
    // target lacks is asked of the operator, each time it comes up; the empty
    // text when the operator gives up. `taxa` is not changed.
    QString codigoIva(Quantia taxa, const QString& compraVenda);

    // The first row of `sql` on the target (one ? for `codigo`), its first
    // `colunas` values; none when there is no row. For the masters the
    // movements read and never change (a client's name and address): each
    // code is read once a run, as typed, a few tens of thousands at most kept.
    std::optional<QVariantList> mestre(const QString& sql, const QString& codigo, int colunas);

    // The movement type whose legacy key is `chave` (the first of them), as
    // LeTipoMovimento reads it with its next document number; `codigo` blank
    // when there is none. Each key is read once a run: the numbers this run
    // raises are kept in step, and esqueceTipos() drops what a change of
    // module made stale.
    struct TipoMovimento {
        QString codigo, afectaCli, afectaFor, afectaStk, afectaBan, afectaCaixa, modulo;
        int afectaIva = 0;
        QString proximoNumero;
    };
    const TipoMovimento& tipoMovimento(const QString& chave);
    void esqueceTipos() { m_tipos.clear(); }

    // Staging row `numRegisto` of `tabela` marked converted, and by which row.
    void marca(const QString& tabela, qint64 numRegisto);
    // Staging rows `numRegistos` of `tabela` marked converted, a statement for
    // up to a hundred of them: the lines of one document go together.
    void marca(const QString& tabela, const QList<qint64>& numRegistos);
    // The catalogue row the run converts (its key, upper-case; empty for a
    // poster called by itself).
    const QString& linha() const { return m_linha; }
    // The type's last number raised to `numero` when it is higher and is made
    // of at most eight digits: a number such as "S/Número" never becomes one.
    void sobeNumero(const QString& tipo, const QString& numero);

    // The INSERTs of the run's target rows, each kind prepared once.
    Insercoes insercoes{destino};

private:
    std::optional<Produto> leProduto(const QString& codigo);
    QString marcacao(const QString& tabela, const QString& onde);

    QString m_linha;

    QHash<QString, std::optional<Produto>> m_produtos;
    // By product, the prices this run last wrote to it (a unit undone ends
    // the section, and this record with it).
    QHash<QString, std::array<Quantia, 3>> m_precosEscritos;
    QHash<QString, QString> m_localizacoes;
    QHash<QString, QString> m_codigosIva;
    QHash<QString, QHash<QString, std::optional<QVariantList>>> m_mestres; // by statement, then code
    // By type, the number last raised to: raising to it again changes nothing
    // (a unit undone ends the section, and this record with it).
    QHash<QString, QString> m_numerosSubidos;
    QHash<QString, TipoMovimento> m_tipos; // by legacy key as the server compares it
};

// A target value of a date written "yyyy-mm-dd": the date itself when it is
// one, else the text as it is.
QVariant valorData(const QString& iso);

} // namespace conv
