#pragma once
// conversor-demo: writes the DBF files of a synthetic legacy company, an empty
// target database for it, and the window's remembered settings, so that the
// wizard can be tried (and measured) without a real company's data.
//
// The company trades hardware in the Azores over two years (2024 and 2025). Its
// data is coherent: documents have their product lines, every code points at a
// row of its master or code table, the yearly balance files carry their year.
// A few faults are planted on purpose, for the conversion report to catch:
//
//   1. VqCl01: the last row repeats the code of client 2 (a repeated client).
//   2. VqPr03: a line of a client invoice names the product INEXISTENTE, which
//      VqPr01 does not hold.
//   3. VqCl03: a cash sale to client X999, which VqCl01 does not hold (its
//      product lines name the same client).
//   4. VqPr01: a product whose supplier X777 is not in VqFr01.
//   5. VqPr01: a product of VAT class 5 (the classes are 1 to 4).
//   6. VqBc03: a bank movement dated 30/02/2025, a day no calendar has.
//   7. Two rows marked deleted: in VqCl01 an older copy of client 3, in VqPr03
//      an extra line of a client invoice. A reader that showed them would see a
//      repeated client and a line that the invoice's totals leave out.
//
// The random choices come from a fixed seed: the same options give the same
// files, byte for byte, and the row counts follow from the options alone.
#include "sorte.h"
#include "tabelas.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

namespace conv::demo {

// ---- Sizes and fixed values -------------------------------------------------

struct Tamanhos {
    int clientes = 200;
    int produtos = 1000;
    qint64 linhas = 5000;
    // The shapes of lines that real files hold beside the documents the demo
    // writes, whose lines two rows of the conversion read: a supplier receipt
    // with its header and another supplier's headerless receipt line of the
    // same number, product and quantity; client documents of direct kinds (a
    // transfer, a direct entry) and another client's headerless line of each,
    // alike; lines naming both a client and a supplier; lines of no document,
    // of a client, of a supplier and of both.
    bool formas = false;
};

const QDate kInicio(2024, 1, 1);
const QDate kFim(2025, 12, 31);
const QDate kActualizacao(2025, 12, 31); // the files were last written at the close of 2025

// The planted faults (see the top of this file).
const QString kProdutoInexistente = QStringLiteral("INEXISTENTE");
const QString kClienteInexistente = QStringLiteral("X999");
const QString kFornecedorInexistente = QStringLiteral("X777");
const QString kClasseIvaInvalida = QStringLiteral("5");
const QString kDataInvalida = QStringLiteral("20250230");

// ---- The company's masters --------------------------------------------------------

struct Cliente {
    QString codigo, nome, nif;
    int prazo = 0;      // days of its payment term
    QList<int> pontos;  // loyalty-card movements: points earned; empty without a card
    bool cartaoEmitido = false; // the target already holds its card record
};

struct Fornecedor {
    QString codigo, nome, nif, mercado;
    QList<int> produtos; // products it supplies
};

struct Produto {
    QString codigo, nome, unidade, fornecedor, classeIva;
    int classe = 4; // 1 to 4, as used in the documents' VAT slots
    double compra = 0, custo = 0, venda = 0;
};

class Empresa {
public:
    explicit Empresa(const Tamanhos& t) : m_t(t) { criaMestres(); }

    void escreveTudo(const QString& pasta);
    // The card records that the target database `nome` of `servidor` already
    // holds: client (its code as the conversion zero-fills it) and card number.
    void poeCartoesEmitidos(const QString& servidor, const QString& nome) const;

private:
    void criaMestres();

    void escreveTabelas(const QString& pasta);
    void escreveClientes(const QString& pasta);
    void escreveFornecedores(const QString& pasta);
    void escreveProdutos(const QString& pasta);
    void escreveTesouraria(const QString& pasta);
    void escreveMovimentos(const QString& pasta);
    void escreveOutrosCredores(const QString& pasta);
    void escreveEncomendas(const QString& pasta);
    void escrevePontos(const QString& pasta);
    void escreveSaldos(const QString& pasta);

    const Cliente& clienteAoAcaso(Sorte& s) const { return m_clientes[s.entre(0, int(m_clientes.size()) - 1)]; }
    const Produto& produtoAoAcaso(Sorte& s) const { return m_produtos[s.entre(0, int(m_produtos.size()) - 1)]; }
    const Produto& produtoDe(Sorte& s, const Fornecedor& f) const
    {
        return f.produtos.isEmpty() ? produtoAoAcaso(s) : m_produtos[s.um(f.produtos)];
    }
    const Fornecedor& fornecedorAoAcaso(Sorte& s) const
    {
        return m_fornecedores[s.entre(0, int(m_fornecedores.size()) - 1)];
    }
    double taxa(const QString& mercado, int classe) const
    {
        for (const Mercado& m : kMercados)
            if (m.codigo == mercado)
                return m.taxas[classe - 1];
        return kMercados[1].taxas[classe - 1]; // no market: the one whose class-4 rate is 18
    }

    Tamanhos m_t;
    QList<Cliente> m_clientes;
    QList<Fornecedor> m_fornecedores;
    QList<Fornecedor> m_outrosCredores;
    QList<Produto> m_produtos;
    QHash<QString, int> m_indiceCliente;
};

} // namespace conv::demo
