// The movement converter through the step-3 dispatcher: its keys, the
// substitute product check, the section loop (one document at a time, whole or
// not at all) and the direct product movements.
#include "support_seccoes.h"
#include "frame/main.h"
#include "masters/definicoes.h"
#include "movements/conversor.h"
#include <QtTest>

using namespace conv;

class TstMovimentos : public QObject {
    Q_OBJECT
private slots:
    void chaves_data();
    void chaves();
    void substitutoInexistente();
    void directos();
    void tipoDeParte();
    void eliminaDuasVezes();
    void eliminaLinhaDeDataPropria();
    void eliminaLinhaDeCabecalhoPosterior_data();
    void eliminaLinhaDeCabecalhoPosterior();
    void eliminaDocumentosDoMesmoNumero_data();
    void eliminaDocumentosDoMesmoNumero();
    void eliminaLinhaAcertadaAntesDoCabecalho_data();
    void eliminaLinhaAcertadaAntesDoCabecalho();
    void eliminaDocumentoComLinhasDeAmbos();
    void erroNoMeioDeUmDocumento();
    void ordemDasDatas();
    void fecharAJanela_data();
    void fecharAJanela();
    void passo2DeNovo_data();
    void passo2DeNovo();
};

namespace {

// A company with a few direct stock movements in staging.
struct Empresa : teste::EmpresaSeccoes {
    Empresa()
    {
        teste::poeLinhas(passagem, QStringLiteral("VqPr01"), teste::kLayoutVqPr01, {});
        teste::poeProduto(destino, QStringLiteral("000000000000001"), QStringLiteral("0000000005"), 5, 6, 5.5);
        teste::poeProduto(destino, QStringLiteral("000000000000002"));
        teste::poeTipoMov(destino, {.chave = "P1TF01", .codigo = "T01", .descricao = "Transferência", .modulo = "ST",
                                    .stk = "S-"});
    }

    void linhas(const QList<QVariantMap>& ls)
    {
        const QVariantMap o{{"Num1", "1"}, {"Num2", "TF"}, {"Num3", "1"}, {"Tipo", "01"}, {"Codi", "1"},
                            {"Nome", "Parafuso"}, {"Desc", "Transferência"}, {"Data", "15/03/2025"}, {"TPro", 1},
                            {"PUni", 10}, {"Quan", 4}, {"IVA", 18}};
        teste::poeLinhas(passagem, QStringLiteral("VqPr03"), teste::kLayoutVqPr03, ls, o);
    }

    QStringList movimentos()
    {
        return teste::valores(destino, QStringLiteral("SELECT Tipo,Numero,Codigo,QuantNormal,Aplic,CliFor FROM MovProduto "
                                                      "ORDER BY NumRegisto"));
    }
    using EmpresaSeccoes::pendentes;
    QString pendentes() { return pendentes(QStringLiteral("VqPr03")); }
};

const QString& kFim = teste::kFimConversao;
// A press whose document rows left documents pending for want of their types
// asks to convert the type row first: "Não" leaves those documents pending
// and their lines to the rows after them, as a conversion that did not ask
// left them (how these tests come to a line posted before its document).
const std::deque<Janela::Resposta> kSemTipos{Janela::Resposta::Nao};

} // namespace

void TstMovimentos::chaves_data()
{
    QTest::addColumn<QString>("destino");
    QTest::addColumn<QString>("relatorio");
    QTest::newRow("maiúsculas e minúsculas") << "movProduto" << "";
    QTest::newRow("outra chave por igualdade")
        << "MovProduto_Inconsistencia"
        << "Tipo Mov. não Encontrado-> Transferência (VqPr03 NumRegisto 1)|CliFor   Vazio-> Transferência (VqPr03 NumRegisto 1)";
    QTest::newRow("prefixo de uma chave") << "MovProd" << "";
    QTest::newRow("chave desconhecida") << "MovProduto_X" << "";
}

void TstMovimentos::chaves()
{
    QFETCH(QString, destino);
    QFETCH(QString, relatorio);
    Empresa e;
    e.linhas({{}});
    QString chave = destino;
    int eliminar = 0;
    ConverteTabelaMovimentos(e.op, chave, eliminar);
    QCOMPARE(chave, destino.toUpper());
    QCOMPARE(e.op.relatorio.join(u'|'), relatorio);
    QCOMPARE(e.movimentos().size(), destino.toUpper() == QStringLiteral("MOVPRODUTO") ? 1 : 0);
    QVERIFY(!e.op.ocupadoAgora);
}

void TstMovimentos::substitutoInexistente()
{
    Empresa e;
    e.linhas({{}});
    QCOMPARE(e.corre(QStringLiteral("MovProduto")), kFim);
    QCOMPARE(e.movimentos().size(), 1);
    // With a substitute the target lacks, every movement row stops before
    // its delete step, the points rows included.
    e.op.produtoNaoEncontradoTexto = QStringLiteral("XPTO");
    for (const QString& d : {QStringLiteral("MovProduto"), QStringLiteral("PONTOS")}) {
        e.op.caixas.clear();
        QCOMPARE(e.corre(d, 1), kFim);
        QCOMPARE(e.op.caixas.size(), 3); // the confirmation, the warning, the end
        QCOMPARE(e.op.caixas[1].texto, QStringLiteral("Produto inexistente XPTO"));
        QCOMPARE(e.op.caixas[1].icone, Janela::Icone::Aviso);
        QVERIFY(e.op.relatorio.isEmpty());
    }
    QCOMPARE(e.movimentos().size(), 1);
    QCOMPARE(e.pendentes(), QString());
}

void TstMovimentos::directos()
{
    Empresa e;
    // A receipt of two lines under its fixed type; a transfer posted with the
    // lines of its own legacy type only; a line whose type the target lacks; a
    // kind that no trigger posts.
    e.linhas({{{"Num1", "7"}, {"Num3", "9012"}, {"Num2", "XX"}, {"Quan", 2}},
              {{"Num1", "7"}, {"Num3", "9012"}, {"Num2", "XX"}, {"Codi", "2"}, {"Quan", 3}, {"Tipo", "99"}},
              {{"Num1", "8"}, {"Data", "16/03/2025"}},
              {{"Num1", "8"}, {"Tipo", "02"}, {"Data", "16/03/2025"}},
              {{"Num1", "9"}, {"Num2", "ZZ"}, {"Tipo", "01"}, {"Data", "17/03/2025"}},
              {{"Num1", "10"}, {"Quan", 0}}});
    teste::poeTipoMov(e.destino,
                      {.chave = "P1ZZ01", .codigo = "Z01", .descricao = "Outro", .modulo = "ST", .stk = "E+"});
    QCOMPARE(e.corre(QStringLiteral("MovProduto")), kFim);
    QCOMPARE(e.movimentos(), (QStringList{"TFC 00000007 000000000000001 2 ST ", "TFC 00000007 000000000000002 3 ST ",
                                          "T01 00000008 000000000000001 4 ST "}));
    QCOMPARE(e.op.relatorio, QStringList{QStringLiteral(
                                 "Tipo Mov. não Encontrado-> Transferência Nº 00000008 de 2025-03-16 (P1TF02)")});
    // The count includes lines of no quantity; the last number of the fixed
    // type is raised as any other.
    QCOMPARE(e.op.maximo, 7.0);
    QCOMPARE(e.pendentes(), QStringLiteral("4,5,6"));
    QCOMPARE(e.destino.valor(QStringLiteral("SELECT UltNumero FROM TabTipoMov WHERE Codigo='T01'")).toString(),
             QStringLiteral("00000008"));
    // A second run finds nothing new to post.
    e.op.relatorio.clear();
    QCOMPARE(e.corre(QStringLiteral("MovProduto")), kFim);
    QCOMPARE(e.movimentos().size(), 3);
}

void TstMovimentos::tipoDeParte()
{
    Empresa e;
    e.destino.executa(QStringLiteral("UPDATE TabTipoMov SET Modulo='FF' WHERE Codigo='T01'"));
    e.linhas({{}});
    QCOMPARE(e.corre(QStringLiteral("MovProduto")), kFim);
    QCOMPARE(e.destino.valor(QStringLiteral("SELECT Modulo FROM TabTipoMov WHERE Codigo='T01'")).toString(),
             QStringLiteral("ST"));
    QCOMPARE(e.movimentos(), QStringList{"T01 00000001 000000000000001 4 ST "});
}

void TstMovimentos::eliminaDuasVezes()
{
    Empresa e;
    e.linhas({{}, {{"Num1", "2"}, {"Num3", "9012"}}});
    // A client document's line of a direct kind, which the client section
    // posted: the direct section's delete step leaves it alone.
    teste::poeLinhas(e.passagem, QStringLiteral("VqCl03"), teste::kLayoutVqCl03,
                     {{{"Codi", "3"}, {"Num1", "5"}, {"Num2", "TF"}, {"Num3", "1"}, {"Data", "01/03/2025"}}});
    e.linhas({{{"Num1", "5"}, {"Clie", "3"}}});
    e.passagem.executa(QStringLiteral("UPDATE VqCl03 SET CONVERTIDO='S'"));
    e.passagem.executa(QStringLiteral("UPDATE VqPr03 SET CONVERTIDO='S' WHERE Num1='5'"));
    // So are a supplier document's receipt line (its Num3 is the document's
    // Num2, its date the document's) and a work order's material line of a
    // direct kind.
    teste::poeLinhas(e.passagem, QStringLiteral("VqFr03"), teste::kLayoutVqFr03,
                     {{{"Codi", "4"}, {"Num1", "6"}, {"Num2", "9012"}, {"Data", "01/03/2025"}}});
    e.linhas({{{"Num1", "6"}, {"Forn", "4"}, {"Num2", "GE"}, {"Num3", "9012"}, {"Data", "01/03/2025"}},
              {{"Num1", "7"}, {"Num3", "9006"}}});
    e.passagem.executa(QStringLiteral("UPDATE VqFr03 SET CONVERTIDO='S'"));
    e.passagem.executa(QStringLiteral("UPDATE VqPr03 SET CONVERTIDO='S' WHERE Num1 IN ('6','7')"));
    // Another supplier's receipt of that number, without a header, posted
    // here as the same product and quantity: the row this section writes for
    // it is its own, not the document's line.
    e.linhas({{{"Num1", "6"}, {"Forn", "5"}, {"Num2", "GE"}, {"Num3", "9012"}, {"Data", "01/03/2025"}}});
    QCOMPARE(e.corre(QStringLiteral("MovProduto")), kFim);
    const QStringList primeira = e.movimentos();
    QCOMPARE(primeira.size(), 3);
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(e.corre(QStringLiteral("MovProduto"), 1), kFim);
        QCOMPARE(e.movimentos(), primeira);
        QCOMPARE(e.pendentes(), QString());
    }
    QCOMPARE(e.op.estados.count(QStringLiteral("\r\nEliminando Registos na Tabela MOVPRODUTO...")), 2);
}

// A supplier document whose lines all bear dates of their own leaves them to
// this section (the supplier section posts a document's lines only when one
// bears its date): the delete step takes their rows and resets them, and they
// come back once.
void TstMovimentos::eliminaLinhaDeDataPropria()
{
    Empresa e;
    teste::poeLinhas(e.passagem, QStringLiteral("VqFr03"), teste::kLayoutVqFr03,
                     {{{"Codi", "4"}, {"Num1", "6"}, {"Num2", "9012"}, {"Data", "01/03/2025"}}});
    e.passagem.executa(QStringLiteral("UPDATE VqFr03 SET CONVERTIDO='S'"));
    e.linhas({{{"Num1", "6"}, {"Forn", "4"}, {"Num2", "GE"}, {"Num3", "9012"}, {"Data", "02/03/2025"}}});
    QCOMPARE(e.corre(QStringLiteral("MovProduto")), kFim);
    const QStringList primeira = e.movimentos();
    QCOMPARE(primeira, QStringList{"TFC 00000006 000000000000001 4 ST "});
    QCOMPARE(e.corre(QStringLiteral("MovProduto"), 1), kFim);
    QCOMPARE(e.movimentos(), primeira);
    QCOMPARE(e.pendentes(), QString());
}

void TstMovimentos::eliminaLinhaDeCabecalhoPosterior_data()
{
    QTest::addColumn<QString>("seccao"); // the catalogue row of the document's header
    QTest::newRow("recepção de fornecedor") << "MovFornece";
    QTest::newRow("documento de cliente de tipo directo") << "MovCliente";
}

// A document whose type the target lacked: its own row reports it and this
// section posts its line; once the type is there, its own row converts the
// header alone (the line is converted already). The delete step takes back
// this section's row and the line it came from, which comes back once.
void TstMovimentos::eliminaLinhaDeCabecalhoPosterior()
{
    QFETCH(QString, seccao);
    Empresa e;
    const bool fornecedor = seccao == QStringLiteral("MovFornece");
    teste::poeLinhas(e.passagem, QStringLiteral("VqFr03"), teste::kLayoutVqFr03, {});
    teste::poeLinhas(e.passagem, QStringLiteral("VqCl03"), teste::kLayoutVqCl03, {});
    if (fornecedor) {
        teste::poeLinhas(e.passagem, QStringLiteral("VqFr03"), teste::kLayoutVqFr03,
                         {{{"Codi", "4"}, {"Num1", "6"}, {"Num2", "9012"}, {"Tipo", "C"}, {"Data", "01/03/2025"},
                           {"Valo", 40}}});
        e.linhas({{{"Num1", "6"}, {"Forn", "4"}, {"Num2", "GE"}, {"Num3", "9012"}, {"Data", "01/03/2025"}}});
    } else {
        teste::poeLinhas(e.passagem, QStringLiteral("VqCl03"), teste::kLayoutVqCl03,
                         {{{"Codi", "3"}, {"Num1", "5"}, {"Num2", "TF"}, {"Num3", "1"}, {"Tipo", "D"},
                           {"Data", "15/03/2025"}, {"Valo", 40}}});
        e.linhas({{{"Num1", "5"}, {"Clie", "3"}}});
    }
    QCOMPARE(e.corre(seccao), kFim);
    QVERIFY2(e.op.relatorio.join(u'|').contains(QStringLiteral("Tipo de Movimento não Encontrado-> ")),
             qPrintable(e.op.relatorio.join(u'|')));
    QCOMPARE(e.corre(QStringLiteral("MovProduto"), 0, kSemTipos), kFim);
    const QStringList directos = e.movimentos();
    QCOMPARE(directos, QStringList{fornecedor ? "TFC 00000006 000000000000001 4 ST " : "T01 00000005 000000000000001 4 ST "});

    if (fornecedor)
        teste::poeTipoMov(e.destino, {.chave = "F9012C", .codigo = "FGE", .descricao = "Guia de Entrada",
                                      .modulo = "FO", .stk = "E+", .forn = "C+"});
    else
        teste::poeTipoMov(e.destino, {.chave = "C1TFD", .codigo = "CTF", .descricao = "Transferência",
                                      .modulo = "CL", .cli = "D+"});
    QCOMPARE(e.corre(seccao), kFim);
    QCOMPARE(e.destino.valor(QStringLiteral("SELECT COUNT(*) FROM %1").arg(fornecedor ? "MovFornece" : "MovCliente"))
                 .toInt(),
             1);
    QCOMPARE(e.movimentos(), directos);

    for (int i = 0; i < 2; ++i) {
        e.op.relatorio.clear();
        QCOMPARE(e.corre(QStringLiteral("MovProduto"), 1), kFim);
        QCOMPARE(e.movimentos(), directos);
        QCOMPARE(e.pendentes(), QString());
        QVERIFY2(e.op.relatorio.isEmpty(), qPrintable(e.op.relatorio.join(u'|')));
    }
}

void TstMovimentos::eliminaDocumentosDoMesmoNumero_data()
{
    // Each document is its kind ("C" client, "F" supplier) and its party's
    // legacy code; the first converts whole from the start, the second's type
    // comes late, so this section posts its lines before its header converts.
    QTest::addColumn<QString>("primeiro"); // empty: none
    QTest::addColumn<QString>("segundo");
    QTest::addColumn<QString>("produto");  // of every line, legacy code
    QTest::addColumn<int>("linhas");       // of the second document
    QTest::newRow("recepções de dois fornecedores") << "F4" << "F5" << "1" << 1;
    QTest::newRow("documentos de dois clientes") << "C3" << "C7" << "1" << 1;
    // A client's transfer and a supplier's receipt of one number: two types.
    QTest::newRow("dois tipos do mesmo número") << "C3" << "F5" << "1" << 1;
    QTest::newRow("recepções de um produto que o destino não tem") << "F4" << "F5" << "9" << 1;
    QTest::newRow("documentos de clientes de um produto que o destino não tem") << "C3" << "C7" << "9" << 1;
    QTest::newRow("documento de cento e cinco linhas") << "" << "F5" << "1" << 105;
}

// Two documents of one number, product and quantity, of two parties: the
// first's lines are its own section's, the second's this section's (its
// header came after them). The delete step takes back only this section's
// rows and the lines they came from, each of which comes back once, with its
// own date.
void TstMovimentos::eliminaDocumentosDoMesmoNumero()
{
    QFETCH(QString, primeiro);
    QFETCH(QString, segundo);
    QFETCH(QString, produto);
    QFETCH(int, linhas);
    Empresa e;
    teste::poeLinhas(e.passagem, QStringLiteral("VqFr03"), teste::kLayoutVqFr03, {});
    teste::poeLinhas(e.passagem, QStringLiteral("VqCl03"), teste::kLayoutVqCl03, {});
    // A document of party `doc`, of legacy type `tipo`, dated `dia` of March,
    // with `n` lines of its own date.
    const auto documento = [&](const QString& doc, const QString& tipo, int dia, int n) {
        const QString data = QStringLiteral("%1/03/2025").arg(dia, 2, 10, QLatin1Char('0'));
        const QString codi = doc.mid(1);
        QList<QVariantMap> ls;
        if (doc.startsWith(u'F')) {
            teste::poeLinhas(e.passagem, QStringLiteral("VqFr03"), teste::kLayoutVqFr03,
                             {{{"Codi", codi}, {"Num1", "5"}, {"Num2", "9012"}, {"Tipo", tipo}, {"Data", data},
                               {"Valo", 40}}});
            for (int i = 0; i < n; ++i)
                ls << QVariantMap{{"Num1", "5"}, {"Forn", codi}, {"Num2", "GE"}, {"Num3", "9012"}, {"Data", data},
                                  {"Codi", produto}, {"Quan", 4 + i}};
        } else {
            teste::poeLinhas(e.passagem, QStringLiteral("VqCl03"), teste::kLayoutVqCl03,
                             {{{"Codi", codi}, {"Num1", "5"}, {"Num2", "TF"}, {"Num3", "1"}, {"Tipo", tipo},
                               {"Data", data}, {"Valo", 40}}});
            for (int i = 0; i < n; ++i)
                ls << QVariantMap{{"Num1", "5"}, {"Clie", codi}, {"Data", data}, {"Codi", produto}, {"Quan", 4 + i}};
        }
        e.linhas(ls);
    };
    // The document type of kind `doc` and legacy type `t`.
    const auto tipo = [&](const QString& doc, const char* t) {
        const QByteArray chave = (doc.startsWith(u'F') ? QByteArray("F9012") : QByteArray("C1TF")) + t;
        const QByteArray codigo = (doc.startsWith(u'F') ? QByteArray("FG") : QByteArray("CT")) + t;
        if (doc.startsWith(u'F'))
            teste::poeTipoMov(e.destino, {.chave = chave.constData(), .codigo = codigo.constData(),
                                          .descricao = "Guia de Entrada", .modulo = "FO", .stk = "E+", .forn = "C+"});
        else
            teste::poeTipoMov(e.destino, {.chave = chave.constData(), .codigo = codigo.constData(),
                                          .descricao = "Transferência", .modulo = "CL", .cli = "D+"});
    };
    if (!primeiro.isEmpty()) {
        documento(primeiro, QStringLiteral("C"), 1, 1);
        tipo(primeiro, "C");
    }
    documento(segundo, QStringLiteral("D"), 2, linhas);
    const QStringList documentos{"MovCliente", "MovFornece"};
    QCOMPARE(e.corre(documentos), kFim);
    QCOMPARE(e.corre(QStringLiteral("MovProduto"), 0, kSemTipos), kFim);
    tipo(segundo, "D");
    QCOMPARE(e.corre(documentos), kFim);
    QCOMPARE(e.pendentes(), QString());
    const auto movimentos = [&] {
        return teste::valores(e.destino, QStringLiteral("SELECT Tipo,Numero,Codigo,QuantNormal,CliFor,Terceiro,"
                                                        "substr(Data,1,10) FROM MovProduto ORDER BY NumRegisto"));
    };
    const QStringList antes = movimentos();
    QCOMPARE(antes.filter(QStringLiteral(" 2025-03-02")).size(), linhas);

    for (int i = 0; i < 2; ++i) {
        QCOMPARE(e.corre(QStringLiteral("MovProduto"), 1), kFim);
        QCOMPARE(e.pendentes(), QString());
        // The rows taken back are written again after the others.
        QStringList depois = movimentos();
        QStringList esperados = antes;
        std::sort(depois.begin(), depois.end());
        std::sort(esperados.begin(), esperados.end());
        QCOMPARE(depois, esperados);
    }
}

void TstMovimentos::eliminaLinhaAcertadaAntesDoCabecalho_data()
{
    QTest::addColumn<QString>("produto"); // of both lines, legacy code
    QTest::addColumn<QString>("codigo");  // of their rows
    QTest::newRow("produto do destino") << "1" << "000000000000001";
    QTest::newRow("produto que o destino não tem") << "9" << "S/Codigo";
}

// A client document's transfer line whose type the target lacked became a
// stock adjustment of the leftover lines' row before its header converted;
// this section then posted, under that type, a line of the same number (as
// written with a zero before it), product and quantity, of no document. The
// delete step takes back that line and its row, and leaves the adjusted line
// with its adjustment.
void TstMovimentos::eliminaLinhaAcertadaAntesDoCabecalho()
{
    QFETCH(QString, produto);
    QFETCH(QString, codigo);
    Empresa e;
    teste::poeLinhas(e.passagem, QStringLiteral("VqFr03"), teste::kLayoutVqFr03, {});
    teste::poeLinhas(e.passagem, QStringLiteral("VqCl03"), teste::kLayoutVqCl03,
                     {{{"Codi", "7"}, {"Num1", "5"}, {"Num2", "TF"}, {"Num3", "1"}, {"Tipo", "E"},
                       {"Data", "02/03/2025"}, {"Valo", 40}}});
    e.linhas({{{"Num1", "5"}, {"Clie", "7"}, {"Tipo", "02"}, {"Data", "02/03/2025"}, {"Codi", produto}},
              {{"Num1", "05"}, {"Tipo", "02"}, {"Data", "03/03/2025"}, {"Codi", produto}}});
    QCOMPARE(e.corre(QStringLiteral("MovCliente")), kFim);
    QCOMPARE(e.corre(QStringLiteral("MovProduto"), 0, kSemTipos), kFim);
    QCOMPARE(e.corre(QStringLiteral("MovProduto_Inconsistencia"), 0, kSemTipos), kFim);
    QCOMPARE(e.pendentes(), QStringLiteral("2"));
    teste::poeTipoMov(e.destino, {.chave = "P1TF02", .codigo = "T02", .descricao = "Transferência", .modulo = "ST",
                                  .stk = "S-"});
    teste::poeTipoMov(e.destino, {.chave = "C1TFE", .codigo = "CTE", .descricao = "Transferência", .modulo = "CL",
                                  .cli = "D+"});
    QCOMPARE(e.corre(QStringLiteral("MovCliente")), kFim);
    QCOMPARE(e.corre(QStringLiteral("MovProduto")), kFim);
    QCOMPARE(e.pendentes(), QString());
    const QStringList antes = e.movimentos();
    QCOMPARE(antes, (QStringList{"AS+ 00000005 " + codigo + " 4 ST C", "T02 00000005 " + codigo + " 4 ST "}));

    // The leftover row, whose adjusted lines of direct kinds the delete step
    // may take back, goes with it: this one stays its document's.
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(e.corre(QStringLiteral("MovProduto"), 1, {Janela::Resposta::Sim}), kFim);
        QCOMPARE(e.movimentos(), antes);
        QCOMPARE(e.pendentes(), QString());
    }
}

// A client document's transfer out and back of one product and quantity, each
// line of its own legacy type: this section posted the first before the
// header came, the second's type came with the header, whose row posted it.
// The delete step takes back the first line and its row, though the
// document's row of that product and quantity stands.
void TstMovimentos::eliminaDocumentoComLinhasDeAmbos()
{
    Empresa e;
    teste::poeLinhas(e.passagem, QStringLiteral("VqFr03"), teste::kLayoutVqFr03, {});
    teste::poeLinhas(e.passagem, QStringLiteral("VqCl03"), teste::kLayoutVqCl03,
                     {{{"Codi", "7"}, {"Num1", "5"}, {"Num2", "TF"}, {"Num3", "1"}, {"Tipo", "E"},
                       {"Data", "02/03/2025"}, {"Valo", 40}}});
    e.linhas({{{"Num1", "5"}, {"Clie", "7"}, {"Tipo", "01"}, {"Data", "02/03/2025"}},
              {{"Num1", "5"}, {"Clie", "7"}, {"Tipo", "02"}, {"Data", "02/03/2025"}}});
    QCOMPARE(e.corre(QStringLiteral("MovCliente")), kFim);
    QCOMPARE(e.corre(QStringLiteral("MovProduto"), 0, kSemTipos), kFim);
    QCOMPARE(e.pendentes(), QStringLiteral("2"));
    teste::poeTipoMov(e.destino, {.chave = "C1TFE", .codigo = "CTE", .descricao = "Transferência", .modulo = "CL",
                                  .cli = "D+"});
    QCOMPARE(e.corre(QStringLiteral("MovCliente")), kFim);
    QCOMPARE(e.pendentes(), QString());
    const QStringList antes = e.movimentos();
    QCOMPARE(antes.filter(QStringLiteral("T01 ")), QStringList{"T01 00000005 000000000000001 4 ST "});
    QCOMPARE(antes.filter(QStringLiteral("CTE ")).size(), 1);

    for (int i = 0; i < 2; ++i) {
        QCOMPARE(e.corre(QStringLiteral("MovProduto"), 1), kFim);
        QStringList depois = e.movimentos();
        QStringList esperados = antes;
        std::sort(depois.begin(), depois.end());
        std::sort(esperados.begin(), esperados.end());
        QCOMPARE(depois, esperados);
        QCOMPARE(e.pendentes(), QString());
    }
}

void TstMovimentos::erroNoMeioDeUmDocumento()
{
    Empresa e;
    // The second document's second line is refused by the target.
    e.linhas({{{"Num1", "1"}}, {{"Num1", "1"}}, {{"Num1", "2"}, {"Data", "16/03/2025"}},
              {{"Num1", "2"}, {"Data", "16/03/2025"}, {"Codi", "2"}}});
    e.destino.executa(QStringLiteral("CREATE TRIGGER recusa BEFORE INSERT ON MovProduto WHEN NEW.Codigo='000000000000002' "
                                     "BEGIN SELECT RAISE(ABORT, 'recusado'); END"));
    const QString caixa = e.corre(QStringLiteral("MovProduto"));
    QVERIFY2(caixa.contains(QStringLiteral("recusado")), qPrintable(caixa));
    QCOMPARE(e.op.caixas.last().icone, Janela::Icone::Critico);
    QVERIFY(!e.op.ocupadoAgora);
    // The first document stays whole and marked; the second left no row and
    // its lines are pending, its number not raised.
    QCOMPARE(e.movimentos(), (QStringList{"T01 00000001 000000000000001 4 ST ", "T01 00000001 000000000000001 4 ST "}));
    QCOMPARE(e.pendentes(), QStringLiteral("3,4"));
    QCOMPARE(e.destino.valor(QStringLiteral("SELECT UltNumero FROM TabTipoMov WHERE Codigo='T01'")).toString(),
             QStringLiteral("00000001"));
    // Once the target accepts it, a run converts what was left.
    e.destino.executa(QStringLiteral("DROP TRIGGER recusa"));
    QCOMPARE(e.corre(QStringLiteral("MovProduto")), kFim);
    QCOMPARE(e.movimentos().size(), 4);
    QCOMPARE(e.pendentes(), QString());
}

void TstMovimentos::ordemDasDatas()
{
    Empresa e;
    e.linhas({{{"Num1", "3"}, {"Data", "01/02/2025"}}, {{"Num1", "1"}, {"Data", "02/01/2025"}},
              {{"Num1", "2"}, {"Data", "31/12/2024"}}, {{"Num1", "4"}, {"Data", "01/02/2025"}}});
    QCOMPARE(e.corre(QStringLiteral("MovProduto")), kFim);
    QStringList numeros;
    for (const QString& m : e.movimentos())
        numeros << m.section(u' ', 1, 1);
    QCOMPARE(numeros, (QStringList{"00000002", "00000001", "00000003", "00000004"}));
}

void TstMovimentos::fecharAJanela_data()
{
    QTest::addColumn<bool>("interrompe");
    QTest::newRow("Sim: pára entre documentos") << true;
    QTest::newRow("Não: a conversão continua") << false;
}

// The operator closes the window while the second document's turn comes.
void TstMovimentos::fecharAJanela()
{
    QFETCH(bool, interrompe);
    Empresa e;
    // Three documents of two lines each, one a day.
    e.linhas({{{"Num1", "1"}}, {{"Num1", "1"}, {"Codi", "2"}},
              {{"Num1", "2"}, {"Data", "16/03/2025"}}, {{"Num1", "2"}, {"Data", "16/03/2025"}, {"Codi", "2"}},
              {{"Num1", "3"}, {"Data", "17/03/2025"}}, {{"Num1", "3"}, {"Data", "17/03/2025"}, {"Codi", "2"}}});
    bool fechou = false;
    e.op.aoCeder = [&] {
        if (fechou || e.op.valorBarra < 2)
            return;
        fechou = true;
        e.op.respostas.push_back(interrompe ? Janela::Resposta::Sim : Janela::Resposta::Nao);
        e.op.fecha();
    };
    const QString fim = e.corre(QStringLiteral("MovProduto"));
    QVERIFY(fechou);
    QCOMPARE(e.op.caixas.size(), 3);
    QCOMPARE(e.op.caixas.at(1).texto, QStringLiteral("A conversão está a decorrer. Interromper?"));
    QCOMPARE(e.op.caixas.at(1).botoes, Janela::Botoes::SimNao);
    QVERIFY(!e.op.ocupadoAgora);
    if (!interrompe) {
        QCOMPARE(fim, kFim);
        QCOMPARE(e.movimentos().size(), 6);
        QCOMPARE(e.pendentes(), QString());
        return;
    }
    // What was done: the first document, whole, its lines marked; the others
    // neither written nor marked.
    QVERIFY2(fim.startsWith(QStringLiteral("Conversão interrompida.")), qPrintable(fim));
    QVERIFY2(fim.contains(QStringLiteral("Interrompida em: Movimentos")), qPrintable(fim));
    QCOMPARE(e.movimentos(), (QStringList{"T01 00000001 000000000000001 4 ST ", "T01 00000001 000000000000002 4 ST "}));
    QCOMPARE(e.pendentes(), QStringLiteral("3,4,5,6"));
    // A later run converts the rest, once.
    e.op.aoCeder = nullptr;
    e.op.interromper = false;
    QCOMPARE(e.corre(QStringLiteral("MovProduto")), kFim);
    QCOMPARE(e.movimentos().size(), 6);
    QCOMPARE(e.pendentes(), QString());
}

namespace {

int linhaCatalogo(const teste::Operador& op, const QString& destino)
{
    for (int i = 0; i < op.catalogo.size(); ++i) {
        if (op.catalogo.at(i).destino.compare(destino, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace

void TstMovimentos::passo2DeNovo_data()
{
    QTest::addColumn<int>("resposta"); // to the question; -1: the delete box is ticked, nothing asked
    QTest::addColumn<int>("movimentos");
    QTest::addColumn<QString>("pendentes");
    QTest::newRow("Não: a linha fica de fora, as outras convertem") << int(Janela::Resposta::Nao) << 2 << "1,2";
    QTest::newRow("Sim: a conversão pára") << int(Janela::Resposta::Sim) << 2 << "1,2";
    QTest::newRow("com eliminação: sem pergunta") << -1 << 2 << "";
}

// Step 2 run again over a converted company makes another staging copy, every
// row pending, while the target keeps what was converted from the first.
void TstMovimentos::passo2DeNovo()
{
    QFETCH(int, resposta);
    QFETCH(int, movimentos);
    QFETCH(QString, pendentes);
    Empresa e;
    e.linhas({{{"Num1", "1"}}, {{"Num1", "2"}, {"Data", "16/03/2025"}}});
    QCOMPARE(e.corre(QStringLiteral("MovProduto")), kFim);
    QCOMPARE(e.movimentos().size(), 2);
    // The copy step 2 makes has every row pending and no identity yet.
    e.passagem.executa(QStringLiteral("UPDATE VqPr03 SET CONVERTIDO='N'"));
    e.passagem.executa(QStringLiteral("DROP TABLE ConversaoEstado"));
    e.op.caixas.clear();
    e.op.relatorio.clear();

    // Points credits are ticked too: a row with nothing from the earlier
    // copy is not named.
    const QStringList linhas{"MovProduto", "PontosCreditos"};
    const QString fim = resposta < 0 ? e.corre(linhas, 1) : e.corre(linhas, 0, {Janela::Resposta(resposta)});
    QCOMPARE(e.movimentos().size(), movimentos);
    QCOMPARE(e.pendentes(), pendentes);
    if (resposta < 0) {
        QCOMPARE(fim, kFim);
        QCOMPARE(e.op.caixas.size(), 2); // the confirmation, the end
        return;
    }
    const teste::Operador::Caixa& pergunta = e.op.caixas.at(1);
    QCOMPARE(pergunta.botoes, Janela::Botoes::SimNao);
    QVERIFY2(pergunta.texto.contains(e.op.catalogo.at(linhaCatalogo(e.op, QStringLiteral("MovProduto"))).texto),
             qPrintable(pergunta.texto));
    QVERIFY2(!pergunta.texto.contains(e.op.catalogo.at(linhaCatalogo(e.op, QStringLiteral("PontosCreditos"))).texto),
             qPrintable(pergunta.texto));
    QVERIFY2(pergunta.texto.contains(QStringLiteral("\"Eliminar os registos existentes na tabela destino\"")),
             qPrintable(pergunta.texto));
    if (resposta == int(Janela::Resposta::Sim)) {
        // Nothing more is converted, and no closing message says otherwise.
        QCOMPARE(e.op.caixas.size(), 2);
        return;
    }
    // The closing message names the row left out, after its usual text.
    const QString directos = e.op.catalogo.at(linhaCatalogo(e.op, QStringLiteral("MovProduto"))).texto;
    QVERIFY2(fim.startsWith(kFim + QStringLiteral("\r\n")) && fim.contains(QStringLiteral("\r\n    ") + directos),
             qPrintable(fim));
    QVERIFY2(e.op.relatorio.join(u'|').contains(QStringLiteral("Não Convertida (já recebeu documentos de uma cópia "
                                                                "anterior da base de passagem) -> ")),
             qPrintable(e.op.relatorio.join(u'|')));
}

QTEST_GUILESS_MAIN(TstMovimentos)
#include "tst_movimentos.moc"
