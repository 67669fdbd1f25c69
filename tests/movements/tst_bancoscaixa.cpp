// Bank and cash movements through the step-3 dispatcher: the rows the sections
// write column by column, reconciliation and post-dated movements, repeated
// cash documents under free payment methods, the number raises, bad dates and
// the delete steps.
#include "support_seccoes.h"
#include "frame/main.h"
#include "masters/passagem.h"
#include <QtTest>

using namespace conv;
using teste::EmpresaSeccoes;
using teste::kFimConversao;

class TstBancosCaixa : public QObject {
    Q_OBJECT
private slots:
    void bancos();
    void eliminaBancosDuasVezes();
    void caixaRepetidos();
    void caixaEsgotaCodigos();
    void caixaComIva();
    void eliminaCaixaDuasVezes();
};

namespace {

const QVariant kTextoNulo = QVariant(QMetaType(QMetaType::QString));

// A company with a deposit and a cheque type of bank movements and a cash
// sale type.
struct Empresa : EmpresaSeccoes {
    Empresa()
    {
        teste::poeTipoMov(destino, {.chave = "BDPD", .codigo = "B01", .descricao = "Depósito", .modulo = "BA",
                                    .ban = "D+"});
        teste::poeTipoMov(destino, {.chave = "BCHC", .codigo = "B02", .descricao = "Cheque", .modulo = "BA",
                                    .ban = "C+"});
        teste::poeTipoMov(destino, {.chave = "X9043VCD", .codigo = "X01", .descricao = "Venda ao Balcão",
                                    .modulo = "CA", .caixa = "R+"});
    }

    void bancos(const QList<QVariantMap>& ls)
    {
        const QVariantMap o{{"Codi", "12345"}, {"Num1", "150"}, {"Num2", "DP"}, {"Tipo", "D"},
                            {"Desc", "Depósito"}, {"Data", "15/03/2025"}, {"Valo", 100.5}};
        teste::poeLinhas(passagem, QStringLiteral("VqBc03"), teste::kLayoutVqBc03, ls, o);
    }
    void preDatados(const QList<QVariantMap>& ls)
    {
        const QVariantMap o{{"Codi", "7"}, {"Num1", "7"}, {"Num2", "CH"}, {"Tipo", "C"},
                            {"Desc", "Cheque pré-datado"}, {"Data", "20/10/2025"}, {"Valo", 250}};
        teste::poeLinhas(passagem, QStringLiteral("VqBc04"), teste::kLayoutVqBc04, ls, o);
    }
    void caixa(const QList<QVariantMap>& ls)
    {
        const QVariantMap o{{"Codi", "1"}, {"Num1", "45"}, {"Num3", "9043"}, {"Num2", "VC"}, {"Tipo", "D"},
                            {"Desc", "Venda ao Balcão"}, {"Data", "02/05/2025"}, {"Valo", 123},
                            {"Mer1", 100}, {"Iva1", 23}};
        teste::poeLinhas(passagem, QStringLiteral("VqCx03"), teste::kLayoutVqCx03, ls, o);
    }

    QString ultNumero(const char* tipo)
    {
        return destino.valor(QStringLiteral("SELECT UltNumero FROM TabTipoMov WHERE Codigo=?"),
                             {QString::fromLatin1(tipo)}).toString();
    }
    QStringList movBanco()
    {
        return teste::linhas(destino, QStringLiteral("SELECT Tipo,Numero,Ano,ConfRec,PagaComo FROM MovBanco ORDER BY NumRegisto"));
    }
    QStringList movCaixa()
    {
        return teste::linhas(destino, QStringLiteral("SELECT Caixa,Tipo,Numero,Ano,PagaComo FROM MovCaixa ORDER BY NumRegisto"));
    }
};

// Every column a bank movement row is given, in the order assigned.
const QString kColunasBanco = QStringLiteral(
    "Banco,Conta,Data,Tipo,Numero,Ano,Afecta,ValorTotal,Observa,ObservaReconc,EuroTaxa,DataVencimento,DataDesconto,"
    "Descontou,Caixa,Automatico,Ordem,LocalEmissao,TipoOrigem,NumeroOrigem,AnoOrigem,ConfPassa,Armazem,NumCheque,"
    "PagaComo,Cambio,ValCambio,TotalExtracto,DataSysNova,ConfRec,ValReconcilia,DataReconciliacao,CodIvaContabil,"
    "Integrou,Contabil,Utilizador");

} // namespace

void TstBancosCaixa::bancos()
{
    Empresa e;
    e.destino.executa(QStringLiteral("UPDATE TabTipoMov SET UltNumero='00000200' WHERE Codigo='B01'"));
    // Reconciled; "sim" in lower case and an empty remark; no number; no
    // amount; a key without a type; a day no calendar has.
    e.bancos({{{"Obse", "Ref. 1"}, {"Cons", "SIM"}},
              {{"Num1", "300"}, {"Cons", "sim"}, {"Data", "16/03/2025"}, {"Codi", "9"}},
              {{"Num1", kTextoNulo}, {"Data", "17/03/2025"}, {"Cons", "SIM"}},
              {{"Num1", "1"}, {"Valo", 0}},
              {{"Num1", "9"}, {"Num2", "XX"}},
              {{"Num1", "10"}, {"Data", "30/02/2025"}}});
    e.preDatados({{{"Cons", "SIM"}}});
    QCOMPARE(e.corre(QStringLiteral("MovBanco")), kFimConversao);

    const QString sql = QStringLiteral("SELECT %1 FROM MovBanco WHERE Numero=? ORDER BY NumRegisto").arg(kColunasBanco);
    auto linha = [&](const char* numero) { return teste::linhas(e.destino, sql, {QString::fromUtf8(numero)}); };
    QCOMPARE(linha("00000150"),
             QStringList{"45|12345|2025-03-15|B01|00000150|2025|D+|100.5|Depósito\r\nRef. 1||0|||-||||||||5|001||||1|0|"
                         "2025-03-15|S|100.5|2025-03-15||N||00"});
    QCOMPARE(linha("00000300"),
             QStringList{"9|9|2025-03-16|B01|00000300|2025|D+|100.5|Depósito\r\n||0|||-||||||||5|001||||1|0|"
                         "2025-03-16|N|0|||N||00"});
    QCOMPARE(linha("00000007"),
             QStringList{"7|7|2025-10-20|B02|00000007|2025|C+|250|Cheque pré-datado\r\n||0|2025-10-20||N||||||||5|001|"
                         "|C||1|0|2025-10-20|N|0|||N||00"});
    QCOMPARE(e.movBanco(), (QStringList{"B01|00000150|2025|S|", "B01|00000300|2025|N|", "B01|S/Número|2025|S|",
                                        "B02|00000007|2025|N|C"}));
    QVERIFY(!e.destino.valor(QStringLiteral("SELECT DataSys FROM MovBanco WHERE Numero='00000150'")).toString().isEmpty());

    // Raised by 300, not lowered by 150 nor taken by "S/Número".
    QCOMPARE(e.ultNumero("B01"), QStringLiteral("00000300"));
    QCOMPARE(e.ultNumero("B02"), QStringLiteral("00000007"));
    QCOMPARE(e.op.relatorio,
             (QStringList{QStringLiteral("Tipo de Movimento não Encontrado-> BXXD nº 00000009"),
                          QStringLiteral("Data Inválida -> VqBc03 NumRegisto 6 Data 30/02/2025")}));
    QVERIFY(e.op.estados.contains(QStringLiteral("\r\nMovimentos de Bancos -> B01 // 00000150 // 2025-03-15")));
    QVERIFY(e.op.estados.contains(QStringLiteral("\r\nMovimentos de Bancos ->  // 00000009 // 2025-03-15")));
    QVERIFY(e.op.estados.contains(
        QStringLiteral("\r\nMovimentos de Bancos (pré-Datados) -> B02 // 00000007 // 2025-10-20")));
    // One bar over both tables, every row counted.
    QCOMPARE(e.op.maximo, 8.0);
    QCOMPARE(e.pendentes(QStringLiteral("VqBc03")), QStringLiteral("4,5,6"));
    QCOMPARE(e.pendentes(QStringLiteral("VqBc04")), QString());

    // A second run writes nothing new; once the type exists, the row left for
    // it converts.
    e.op.relatorio.clear();
    QCOMPARE(e.corre(QStringLiteral("MovBanco")), kFimConversao);
    QCOMPARE(e.movBanco().size(), 4);
    QCOMPARE(e.op.relatorio.size(), 2);
    teste::poeTipoMov(e.destino, {.chave = "BXXD", .codigo = "B03", .descricao = "Outro", .modulo = "BA", .ban = "D+"});
    QCOMPARE(e.corre(QStringLiteral("MovBanco")), kFimConversao);
    QCOMPARE(e.movBanco().size(), 5);
    QCOMPARE(e.pendentes(QStringLiteral("VqBc03")), QStringLiteral("4,6"));
}

void TstBancosCaixa::eliminaBancosDuasVezes()
{
    Empresa e;
    e.bancos({{}, {{"Num1", "151"}}});
    e.preDatados({{}});
    // A bank movement of another origin: the delete step empties the table.
    e.destino.executa(QStringLiteral("INSERT INTO MovBanco (Banco,Tipo,Numero,Ano) VALUES ('01','B01','00000001','2024')"));
    QCOMPARE(e.corre(QStringLiteral("MovBanco")), kFimConversao);
    QCOMPARE(e.movBanco().size(), 4);
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(e.corre(QStringLiteral("MovBanco"), 1), kFimConversao);
        QCOMPARE(e.movBanco(), (QStringList{"B01|00000150|2025|N|", "B01|00000151|2025|N|", "B02|00000007|2025|N|C"}));
        QCOMPARE(e.pendentes(QStringLiteral("VqBc03")), QString());
        QCOMPARE(e.pendentes(QStringLiteral("VqBc04")), QString());
    }
    QCOMPARE(e.op.estados.count(QStringLiteral("\r\nEliminando Registos na Tabela MOVBANCO...")), 2);
}

void TstBancosCaixa::caixaRepetidos()
{
    Empresa e;
    // Three movements of one type, number and year; one of another year; one
    // without a cash box; one of no amount.
    e.caixa({{{"Codi", "0012"}, {"Desc", "Primeira"}},
             {{"Data", "03/05/2025"}, {"Mer1", kTextoNulo}},
             {{"Data", "04/05/2025"}},
             {{"Data", "04/05/2024"}},
             {{"Codi", ""}},
             {{"Valo", 0}}});
    QCOMPARE(e.corre(QStringLiteral("MovCaixa")), kFimConversao);
    QCOMPARE(e.movCaixa(), (QStringList{"1|X01|00000045|2024|", "12|X01|00000045|2025|", "1|X01|00000045|2025|0",
                                        "1|X01|00000045|2025|1"}));
    QCOMPARE(e.op.relatorio,
             (QStringList{QStringLiteral("Doc. Caixa REPETIDO -> X01 nº 00000045 -> Forma de pagamento 1"),
                          QStringLiteral("Doc. Caixa REPETIDO -> X01 nº 00000045 -> Forma de pagamento 0")}));
    QCOMPARE(teste::linhas(e.destino, QStringLiteral(
                                        "SELECT Data,Afecta,Observa,Valor1,Valor2,ValIva1,ValorTotal,Desconto1,TaxIva1,"
                                        "Tabiva1,Tabiva4,Armazem,Cambio,ValCambio,NomeEntidade,IvaIntra1,ConfPassa,"
                                        "Integrou,Utilizador FROM MovCaixa WHERE Caixa='12'")),
             QStringList{"2025-05-02|R+|Primeira|100|0|23|123|0|0|||001||1||0|5|N|00"});
    QCOMPARE(e.destino.valor(QStringLiteral("SELECT Valor1 FROM MovCaixa WHERE PagaComo='0'")).toString(),
             QStringLiteral("0"));
    QCOMPARE(e.ultNumero("X01"), QStringLiteral("00000045"));
    QCOMPARE(e.op.maximo, 7.0);
    QCOMPARE(e.pendentes(QStringLiteral("VqCx03")), QStringLiteral("5,6"));

    // A later run takes a new movement of the same document as a repeat of
    // what the earlier run wrote.
    e.op.relatorio.clear();
    e.caixa({{{"Data", "05/05/2025"}}});
    QCOMPARE(e.corre(QStringLiteral("MovCaixa")), kFimConversao);
    QCOMPARE(e.movCaixa().size(), 5);
    QCOMPARE(e.op.relatorio,
             QStringList{QStringLiteral("Doc. Caixa REPETIDO -> X01 nº 00000045 -> Forma de pagamento 2")});
}

void TstBancosCaixa::caixaEsgotaCodigos()
{
    Empresa e;
    // 67 movements of one document, then one of another document: the empty
    // code, "0", the 63 free-code candidates and "K" make 66.
    QList<QVariantMap> ls;
    for (int i = 0; i < 67; ++i)
        ls << QVariantMap{{"Data", "02/05/2025"}};
    ls << QVariantMap{{"Num1", "46"}, {"Data", "03/05/2025"}};
    e.caixa(ls);
    QCOMPARE(e.corre(QStringLiteral("MovCaixa")), kFimConversao);
    QCOMPARE(e.movCaixa().size(), 66);
    QCOMPARE(e.destino.valor(QStringLiteral("SELECT COUNT(*) FROM MovCaixa WHERE PagaComo='K'")).toInt(), 1);
    // The message, then the end of step 3: the section stops, the dispatcher goes on.
    QCOMPARE(e.op.caixas.size(), 3);
    QCOMPARE(e.op.caixas[1].texto,
             QStringLiteral("Não pode Importar os Movimentos de Caixa.\r\nExcedeu o limite de registos repetidos"));
    QCOMPARE(e.op.caixas[1].icone, Janela::Icone::Critico);
    QCOMPARE(e.op.relatorio.size(), 65);
    QCOMPARE(e.op.relatorio.first(), QStringLiteral("Doc. Caixa REPETIDO -> X01 nº 00000045 -> Forma de pagamento K"));
    QCOMPARE(e.pendentes(QStringLiteral("VqCx03")), QStringLiteral("67,68"));
}

void TstBancosCaixa::caixaComIva()
{
    Empresa e;
    // A cash type whose effect carries sales VAT: each slot gets its rate and
    // the VAT table code of that rate.
    e.destino.executa(QStringLiteral("UPDATE TabTipoMov SET AfectaCaixa='D+' WHERE Codigo='X01'"));
    e.destino.executa(QStringLiteral("INSERT INTO TabIva (Codigo,Taxa,CompraVenda) VALUES ('3',23,'V')"));
    e.caixa({{}});
    QCOMPARE(e.corre(QStringLiteral("MovCaixa")), kFimConversao);
    QCOMPARE(teste::linhas(e.destino, QStringLiteral("SELECT TaxIva1,TaxIva2,Tabiva1,Tabiva2 FROM MovCaixa")),
             QStringList{"23|0|3|01"});
    QVERIFY(e.op.perguntas.isEmpty());
}

void TstBancosCaixa::eliminaCaixaDuasVezes()
{
    Empresa e;
    e.caixa({{}, {{"Data", "03/05/2025"}}, {{"Num1", "46"}}, {{"Data", "31/02/2025"}}});
    QCOMPARE(e.corre(QStringLiteral("MovCaixa")), kFimConversao);
    const QStringList primeira = e.movCaixa();
    QCOMPARE(primeira.size(), 3);
    for (int i = 0; i < 2; ++i) {
        e.op.relatorio.clear();
        QCOMPARE(e.corre(QStringLiteral("MovCaixa"), 1), kFimConversao);
        QCOMPARE(e.movCaixa(), primeira);
        QCOMPARE(e.pendentes(QStringLiteral("VqCx03")), QStringLiteral("4"));
        QCOMPARE(e.op.relatorio,
                 (QStringList{QStringLiteral("Doc. Caixa REPETIDO -> X01 nº 00000045 -> Forma de pagamento 0"),
                              QStringLiteral("Data Inválida -> VqCx03 NumRegisto 4 Data 31/02/2025")}));
    }
    QCOMPARE(e.op.estados.count(QStringLiteral("\r\nEliminando Registos na Tabela MOVCAIXA...")), 2);
}

QTEST_GUILESS_MAIN(TstBancosCaixa)
#include "tst_bancoscaixa.moc"
