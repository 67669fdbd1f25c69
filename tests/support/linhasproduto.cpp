/*
 * Fills the target with random but weighted product movement documents. It first gathers the
 * product codes, inserting those that are short, then draws documents one after another until the
 * line count is reached, writing GR+ lines to the history table as well. Type, product, quantity,
 * price and discount come from one seeded generator, so a draw added, removed or moved changes the
 * lines after it for the same seed.
 */
#include "linhasproduto.h"
#include "frame/main.h"
#include <QDate>
#include <QRandomGenerator>
#include <cmath>

namespace conv::teste {

namespace {

struct Tipo {
    const char* codigo;
    const char* aplic;
    const char* afectaStk;
    int sinal;
    int peso; // in hundredths of the lines
};

// The weights add up to 100, or 92 without the two AC types. The code's first letter is what marks
// a type as a cost adjustment, so another type starting with A would be left out with them.
const Tipo kTipos[] = {
    {"FF1", "FF", "E+", 1, 28}, {"DF1", "FF", "E-", -1, 3}, {"FC1", "FC", "S+", 1, 44}, {"DC1", "FC", "S-", -1, 3},
    {"OR1", "FC", "NA", 0, 4},  {"GR+", "FC", "S+", 1, 10}, {"AC+", "ST", "E+", 1, 4},  {"AC-", "ST", "E-", -1, 4},
};

QString codigoProduto(int i)
{
    // Fifteen digits, counted from one: 0 gives 000000000000001.
    return QStringLiteral("%1").arg(i + 1, 15, 10, QChar(u'0'));
}

} // namespace

void escreveLinhasProduto(Ligacao& lig, qint64 linhas, int produtos, bool acertos, quint32 semente)
{
    QRandomGenerator aleatorio(semente);
    const int existentes = lig.valor(QStringLiteral("SELECT COUNT(*) FROM Produtos")).toInt();
    QStringList codigos, descricoes;
    {
        Consulta& c = lig.prepara(QStringLiteral("SELECT Codigo,Descricao FROM Produtos ORDER BY Codigo"));
        c.executa();
        while (c.proxima() && codigos.size() < produtos) {
            codigos << c.valor(0).toString();
            descricoes << c.valor(1).toString();
        }
        c.termina();
    }
    Lote lote(lig, 10000);
    // Numbering goes on from the table's row count: with 3 products there and 5 wanted, i takes 3
    // and 4 and makes the codes ending in 004 and 005.
    for (int i = existentes; codigos.size() < produtos; ++i) {
        const QString codigo = codigoProduto(i);
        const QString descricao = QStringLiteral("Artigo %1").arg(i + 1);
        lig.executa(QStringLiteral("INSERT INTO Produtos (Codigo,Descricao,PrecoMedioCusto) VALUES (?,?,0)"),
                    {codigo, descricao});
        codigos << codigo;
        descricoes << descricao;
        lote.linha();
    }

    int pesoTotal = 0;
    // This sum must leave out the same types as the draw below; otherwise r could run past the
    // last weight and leave `tipo` null.
    for (const Tipo& t : kTipos)
        pesoTotal += acertos || t.codigo[0] != 'A' ? t.peso : 0;
    const QStringList colunas = QString::fromLatin1(
        "Codigo,Descricao,Tipo,Numero,Data,Ano,Aplic,AfectaCli,AfectaFor,AfectaStk,Sinal,QuantNormal,Preco,"
        "PrecoAplicado,ValorIliq,TotalDesconto,ValDespesa,CalculoFacturaDesconto,Unidade,Vendedor,Armazem,Localizacao,"
        "Identifica,NumOrdemGuias").split(u',');
    const QString insere = lig.dialecto().insere(QStringLiteral("MovProduto"), colunas);
    const QString copia = lig.dialecto().insere(QStringLiteral("HistoricoGuias"), colunas);
    const QDate inicio(2024, 1, 1);
    QHash<QString, int> ultimoNumero;

    qint64 escritas = 0;
    while (escritas < linhas) {
        // One document: a type, a day that moves forward with the lines, and a
        // few lines of products chosen at random.
        int r = int(aleatorio.bounded(pesoTotal));
        const Tipo* tipo = nullptr;
        for (const Tipo& t : kTipos) {
            if (!acertos && t.codigo[0] == 'A')
                continue;
            // Takes off weights until r falls inside one: r = 30 is past FF1 (28), leaves 2, and 2
            // < 3 picks DF1.
            if (r < t.peso) {
                tipo = &t;
                break;
            }
            r -= t.peso;
        }
        const QString codigoTipo = QString::fromLatin1(tipo->codigo);
        const QString data = inicio.addDays(int(escritas * 730 / linhas)).toString(Qt::ISODate);
        // Numbers run per type, from 00000001.
        const QString numero = QStringLiteral("%1").arg(++ultimoNumero[codigoTipo], 8, 10, QChar(u'0'));
        const bool guia = codigoTipo == QStringLiteral("GR+");
        const bool entrada = tipo->afectaStk[0] == 'E';
        const int n = int(1 + aleatorio.bounded(6));
        // The last document is cut short where needed, so exactly `linhas` lines are written.
        for (int k = 0; k < n && escritas < linhas; ++k, ++escritas) {
            const int p = int(aleatorio.bounded(codigos.size()));
            const double quantidade = double(1 + aleatorio.bounded(40));
            // A base price from 1.00 to 999.99; types that are not stock entries get 1.4 times it.
            const double preco = double(100 + aleatorio.bounded(99900)) / 100.0 * (entrada ? 1.0 : 1.4);
            const bool acerto = codigoTipo.startsWith(QStringLiteral("AC"));
            const double valor = acerto ? 0.0 : quantidade * preco;
            // About one line in four gets 5 % off, rounded to cents: 200.00 gives round(1000) /
            // 100 = 10.00.
            const double desconto = aleatorio.bounded(4) == 0 ? std::round(valor * 5.0) / 100.0 : 0.0;
            // The values follow the order of `colunas`; a column added there needs its value at
            // the same place here.
            const QVariantList v{codigos.at(p), descricoes.at(p), codigoTipo, numero, data, data.left(4),
                                 QString::fromLatin1(tipo->aplic), QStringLiteral("NA"), QStringLiteral("NA"),
                                 QString::fromLatin1(tipo->afectaStk), tipo->sinal, quantidade, acerto ? 0.0 : preco,
                                 acerto ? 0.0 : preco, valor, desconto, 0.0,
                                 aleatorio.bounded(10) == 0 ? QVariant(1.5) : QVariant(), QString(), QString(),
                                 QString(), QString(), GeraGUID(), QString()};
            lig.executa(insere, v);
            // The copy reuses `v`, so both rows carry the same GUID.
            if (guia)
                lig.executa(copia, v);
            lote.linha();
        }
    }
}

} // namespace conv::teste
