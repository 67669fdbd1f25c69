// The settlement and supplier-order posters on their own: a staged row that is
// gone or already converted, a credit document found in two years, and an
// order whose header is already written.
#include "leitura.h"
#include "movimentos.h"
#include "masters/definicoes.h"
#include "posting/atribuicao.h"
#include "posting/encomendafornecedor.h"
#include <QSqlRecord>
#include <QtTest>

using namespace conv;

class TstAtribuicaoEncomenda : public QObject {
    Q_OBJECT
private slots:
    void init();
    void semLinhaPendente();
    void documentoEmDoisAnos();
    void cabecalhoJaEscrito();
};

namespace {

struct Posto : teste::EmpresaComOperador {
    Lancador l{op, passagem, destino};

    Posto()
    {
        op.produtoNaoEncontradoTexto.clear();
        teste::poeTipoMov(destino, {.chave = "F9021C", .codigo = "F01", .descricao = "Factura", .modulo = "FF"});
        teste::poeTipoMov(destino, {.chave = "F9023D", .codigo = "F02", .descricao = "Pagamento", .modulo = "FF"});
        documento("F01", "00000017", "1001", "2025-03-05");
        teste::poeLinhas(passagem, QStringLiteral("VqFr04"), teste::kLayoutVqFr04,
                         {{{"Codi", "5"}, {"Num1D", "1001"}, {"Num1C", "1"}, {"Num2D", "9021"}, {"Num2C", "9023"},
                           {"DescD", "Factura"}, {"DescC", "Pagamento"}, {"Data", "05/03/2025"}, {"Valo", 10}}});
        destino.executa(QStringLiteral("INSERT INTO Fornece (Codigo,Descricao) VALUES ('0000000005','Ferragens')"));
        teste::poeProduto(destino, QStringLiteral("000000000000001"));
        teste::poeLinhas(passagem, QStringLiteral("VqPr16"), teste::kLayoutVqPr16,
                         {{{"Num3", "9026"}, {"Forn", "5"}, {"Num1", "45"}, {"Codi", "1"}, {"Data", "12/06/2025"},
                           {"Quan", 10}}});
    }

    void documento(const char* tipo, const char* numero, const char* numeroFor, const char* data)
    {
        destino.executa(
            QStringLiteral("INSERT INTO MovFornece (Codigo,Tipo,Numero,NumeroFor,Ano,Data) VALUES (?,?,?,?,?,?)"),
            {QStringLiteral("0000000005"), QString::fromLatin1(tipo), QString::fromLatin1(numero),
             QString::fromLatin1(numeroFor), QString::fromLatin1(data).left(4),
             QDate::fromString(QString::fromLatin1(data), Qt::ISODate)});
    }
    void atribui(qint64 numRegisto)
    {
        LancaAtribuicao(l, Atribuicao{QStringLiteral("F"), QStringLiteral("0000000005"), numRegisto});
    }
    void encomenda(qint64 numRegisto)
    {
        LancaEncomendaFornecedor(l, EncomendaFornecedor{QStringLiteral("0000000005"), QStringLiteral("0000000045"),
                                                        QStringLiteral("2025-06-12"), QStringLiteral("2025"),
                                                        numRegisto});
    }
    // The rows of `sql`, their columns joined by "|".
    QStringList linhas(const QString& sql) { return teste::linhas(destino, sql); }
    int conta(const char* tabela)
    {
        return destino.valor(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(tabela)).toInt();
    }
};

} // namespace

void TstAtribuicaoEncomenda::init()
{
    definicoesExecucao() = DefinicoesExecucao{10, 10, 15, 2};
}

void TstAtribuicaoEncomenda::semLinhaPendente()
{
    Posto p;
    p.documento("F02", "00000009", "1", "2025-04-01");
    // A row that does not exist, then one already converted: nothing written,
    // nothing reported.
    p.atribui(99);
    p.encomenda(99);
    p.passagem.executa(QStringLiteral("UPDATE VqFr04 SET CONVERTIDO='S'"));
    p.passagem.executa(QStringLiteral("UPDATE VqPr16 SET CONVERTIDO='S'"));
    p.atribui(1);
    p.encomenda(1);
    QCOMPARE(p.conta("Atribui"), 0);
    QCOMPARE(p.conta("ForMovEnc"), 0);
    QCOMPARE(p.conta("ForLinEnc"), 0);
    QVERIFY(p.op.relatorio.isEmpty());
}

void TstAtribuicaoEncomenda::documentoEmDoisAnos()
{
    Posto p;
    // The payment's number is met in two years: the one written first is taken.
    p.documento("F02", "00000009", "1", "2024-04-01");
    p.documento("F02", "00000010", "1", "2025-04-01");
    p.atribui(1);
    p.atribui(1);
    QCOMPARE(p.linhas(QStringLiteral("SELECT Ano1,Num1,Data1 FROM Atribui")), QStringList{"2024|00000009|2024-04-01"});
    QCOMPARE(p.conta("Atribui"), 1);
}

void TstAtribuicaoEncomenda::cabecalhoJaEscrito()
{
    Posto p;
    p.encomenda(1);
    // The order's header keeps the supplier's data as they were: a later line
    // neither reads the supplier again nor changes the header, and is numbered
    // after the order's last line.
    p.destino.executa(QStringLiteral("DELETE FROM Fornece"));
    teste::poeLinhas(p.passagem, QStringLiteral("VqPr16"), teste::kLayoutVqPr16,
                     {{{"Num3", "9026"}, {"Forn", "5"}, {"Num1", "45"}, {"Codi", "1"}, {"Data", "12/06/2025"},
                       {"Quan", 3}, {"QSat", 1}}});
    p.encomenda(2);
    QCOMPARE(p.linhas(QStringLiteral("SELECT NumEnc,CodFornece,Descricao FROM ForMovEnc")),
             QStringList{"0000000045|0000000005|Ferragens"});
    QCOMPARE(p.linhas(QStringLiteral("SELECT NumOrdem,Quantidade FROM ForLinEnc ORDER BY NumRegisto")),
             (QStringList{"000001|10", "000002|2"}));
    QVERIFY(p.op.relatorio.isEmpty());
}

QTEST_GUILESS_MAIN(TstAtribuicaoEncomenda)
#include "tst_atribuicaoencomenda.moc"
