// The loyalty-points rows through the step-3 dispatcher: the card holders
// become points clients with their opening points, and the points clients
// with a card record get their opening credit; re-runs post nothing twice.
#include "support_seccoes.h"
#include <QDate>
#include <QtTest>

using namespace conv;

class TstPontos : public QObject {
    Q_OBJECT
private slots:
    void cartoes();
    void saldos_data();
    void saldos();
    void codigoDoCliente_data();
    void codigoDoCliente();
    void cartaoRegistado();
    void creditos();
    void creditoPeloCartaoDoCliente_data();
    void creditoPeloCartaoDoCliente();
    void creditoAlheioNaoTravaOLegado();
    void duasVezes_data();
    void duasVezes();
    void eliminarGuardaCartoesEAlheios();
    void erroGuardaOsAnteriores();
};

namespace {

const QString& kFim = teste::kFimConversao;
const QString kObserva = QStringLiteral("Saldo Inicial (criado a partir da conversão)");

// A company with the legacy card and client files in staging and clients in
// the target.
struct Pontos : teste::EmpresaSeccoes {
    explicit Pontos(const esquema::Parametros& p = esquema::Parametros())
        : EmpresaSeccoes(p)
    {
        teste::poeLinhas(passagem, QStringLiteral("VqGi05"), teste::kLayoutVqGi05, {});
        teste::poeLinhas(passagem, QStringLiteral("VqCl01"), teste::kLayoutVqCl01, {});
    }

    // Legacy card movements, one per card number given.
    void cartoes(const QStringList& numeros)
    {
        QList<QVariantMap> l;
        for (const QString& n : numeros)
            l << QVariantMap{{"Cartao", n}, {"Data", "01/02/2025"}, {"Pont", 5}, {"Valo", 10}};
        teste::poeLinhas(passagem, QStringLiteral("VqGi05"), teste::kLayoutVqGi05, l);
    }
    // A legacy client with its points and credit balances; a null balance is
    // given as an invalid QVariant.
    void legado(const QString& codi, const QVariant& pontos, const QVariant& credito = 0)
    {
        teste::poeLinhas(passagem, QStringLiteral("VqCl01"), teste::kLayoutVqCl01,
                         {{{"Codi", codi}, {"Nome", "Cliente " + codi}, {"COMP_P", pontos}, {"VALO_C", credito}}});
        for (const char* coluna : {"COMP_P", "VALO_C"}) {
            if (!(QLatin1String(coluna) == QLatin1String("COMP_P") ? pontos : credito).isValid())
                passagem.executa(QStringLiteral("UPDATE VqCl01 SET %1=NULL WHERE Codi=?").arg(QLatin1String(coluna)),
                                 {codi});
        }
    }
    void cliente(const QString& codigo, bool pontos = false)
    {
        destino.executa(QStringLiteral("INSERT INTO Clientes (Codigo,Descricao,ClientePontos) VALUES (?,?,?)"),
                        {codigo, QStringLiteral("Cliente ") + codigo, pontos ? 1 : 0});
    }
    // A card record the target holds.
    void cartaoAlvo(const QString& cliente, const QString& cartao)
    {
        destino.executa(QStringLiteral("INSERT INTO PontosCartoes (Cliente,NumCartao) VALUES (?,?)"), {cliente, cartao});
    }

    QStringList linhas(const QString& sql) { return teste::valores(destino, sql); }
    // Client, card, sign and points of each history row.
    QStringList historico()
    {
        return linhas(QStringLiteral("SELECT Terceiro,NumCartao,Afecta,Pontos,ValorIncid FROM PontosHistorico "
                                     "ORDER BY NumRegisto"));
    }
    // Client, card, sign, credit and points of each credit row.
    QStringList creditos()
    {
        return linhas(QStringLiteral("SELECT Terceiro,NumCartao,Afecta,Credito,Pontos FROM PontosCreditos "
                                     "ORDER BY NumRegisto"));
    }
    QStringList clientesPontos()
    {
        return linhas(QStringLiteral("SELECT Codigo FROM Clientes WHERE ClientePontos=1 ORDER BY Codigo"));
    }
};

QString hoje()
{
    return QDate::currentDate().toString(Qt::ISODate);
}

} // namespace

void TstPontos::cartoes()
{
    Pontos e;
    // A card repeated, a blank one, two that read as no number or as 0, one
    // whose client the target lacks, one without a legacy client row and one
    // whose balance is 0.
    e.cartoes({"00042", "00050", "00042", "", "ABC1", "0000", "00007", "00061"});
    for (const char* c : {"0000000042", "0000000050", "0000000061", "0000000099"})
        e.cliente(QString::fromLatin1(c));
    e.legado(QStringLiteral("00042"), 12.6, 3);
    e.legado(QStringLiteral("00061"), 0);
    e.legado(QStringLiteral("00099"), 30);

    QCOMPARE(e.corre(QStringLiteral("PONTOS")), kFim);
    QVERIFY(e.op.relatorio.isEmpty());
    // Six distinct cards that are not blank, each moving the bar.
    QCOMPARE(e.op.maximo, 7.0);
    QCOMPARE(e.op.valorBarra, 6.0);
    QCOMPARE(e.historico(), QStringList{"0000000042 00042 + 13 13"});
    QCOMPARE(e.linhas(QStringLiteral("SELECT CliFor,Tipo,Numero,substr(Data,1,10),LancManual,Utilizador,Observa,"
                                     "DataSys IS NOT NULL FROM PontosHistorico")),
             QStringList{QStringLiteral("C   %1 1 00 %2 1").arg(hoje(), kObserva)});
    // Every client found through a card is a points client, with or without
    // an opening balance.
    QCOMPARE(e.clientesPontos(), (QStringList{"0000000042", "0000000050", "0000000061"}));
    QCOMPARE(e.linhas(QStringLiteral(
                 "SELECT ClientePontos,ControlaContaCorrente,ValorIliq,ValorDesc,ValorIVA,ValorCarrespondenteSoma,"
                 "ValorCarrespondenteSubtrai,PontosSomaValor,PontosSubtraiValor,PedeConfirmacaoLancamentos,"
                 "ValorMinimoPontos,TipoControloSoma,TipoControloSubtrai,TipoControloDevolve FROM Clientes "
                 "WHERE Codigo='0000000050'")),
             QStringList{"1 1 1 1 1 1 1 1 1 1 1 2 2 2"});
    QVERIFY(e.creditos().isEmpty());
}

void TstPontos::saldos_data()
{
    QTest::addColumn<QVariant>("saldo");
    QTest::addColumn<QString>("linha"); // empty: no history row
    QTest::newRow("positivo") << QVariant(12.6) << "+ 13";
    QTest::newRow("negativo") << QVariant(-3) << "- 3";
    QTest::newRow("meio para o par abaixo") << QVariant(2.5) << "+ 2";
    QTest::newRow("meio para o par acima") << QVariant(3.5) << "+ 4";
    QTest::newRow("meio negativo") << QVariant(-2.5) << "- 2";
    QTest::newRow("menos de meio ponto") << QVariant(0.4) << "+ 0";
    QTest::newRow("zero") << QVariant(0) << "";
    QTest::newRow("nulo") << QVariant() << "";
}

void TstPontos::saldos()
{
    QFETCH(QVariant, saldo);
    QFETCH(QString, linha);
    Pontos e;
    e.cartoes({"00042"});
    e.cliente(QStringLiteral("0000000042"));
    e.legado(QStringLiteral("00042"), saldo);
    QCOMPARE(e.corre(QStringLiteral("PONTOS")), kFim);
    QCOMPARE(e.op.caixas.size(), 2);
    const QString pontos = linha.section(u' ', 1, 1);
    QCOMPARE(e.historico(), linha.isEmpty() ? QStringList()
                                            : QStringList{QStringLiteral("0000000042 00042 %1 %2").arg(linha, pontos)});
    QCOMPARE(e.clientesPontos(), QStringList{"0000000042"});
}

void TstPontos::codigoDoCliente_data()
{
    QTest::addColumn<int>("zerar");
    QTest::addColumn<QString>("cliente");
    QTest::newRow("códigos com zeros") << 1 << "0000000042";
    QTest::newRow("códigos como estão") << 0 << "00042";
}

void TstPontos::codigoDoCliente()
{
    QFETCH(int, zerar);
    QFETCH(QString, cliente);
    esquema::Parametros p;
    p.zerarClientes = zerar;
    Pontos e(p);
    e.cartoes({"00042"});
    e.cliente(QStringLiteral("0000000042"));
    e.cliente(QStringLiteral("00042"));
    e.legado(QStringLiteral("00042"), 7);
    QCOMPARE(e.corre(QStringLiteral("PONTOS")), kFim);
    QCOMPARE(e.clientesPontos(), QStringList{cliente});
    QCOMPARE(e.historico(), QStringList{cliente + QStringLiteral(" 00042 + 7 7")});
}

void TstPontos::cartaoRegistado()
{
    Pontos e;
    e.cartoes({"00042", "00043"});
    e.cliente(QStringLiteral("0000000042"));
    e.cliente(QStringLiteral("0000000043"));
    e.legado(QStringLiteral("00042"), 10);
    e.legado(QStringLiteral("00043"), 20);
    // The target already holds the card of client 42; client 43 has a record
    // of another card.
    e.cartaoAlvo(QStringLiteral("0000000042"), QStringLiteral("00042"));
    e.cartaoAlvo(QStringLiteral("0000000043"), QStringLiteral("99999"));
    QCOMPARE(e.corre(QStringLiteral("PONTOS")), kFim);
    QCOMPARE(e.clientesPontos(), (QStringList{"0000000042", "0000000043"}));
    QCOMPARE(e.historico(), QStringList{"0000000043 00043 + 20 20"});
}

void TstPontos::creditos()
{
    Pontos e;
    const auto poe = [&](const QString& n, bool pontos, bool registo, const QVariant& credito, bool legado = true) {
        const QString codigo = QStringLiteral("00000000") + n;
        e.cliente(codigo, pontos);
        if (registo)
            e.cartaoAlvo(codigo, QStringLiteral("000") + n);
        if (legado)
            e.legado(QStringLiteral("000") + n, 0, credito);
    };
    poe("42", true, true, 25.5);
    poe("43", true, false, 10);     // no card record
    poe("44", true, true, -7.25);   // a negative credit
    poe("45", true, true, 0);       // nothing to credit
    poe("46", false, true, 5);      // not a points client
    poe("47", true, true, QVariant()); // a null credit
    poe("48", true, true, 9, false);   // no legacy client row
    QCOMPARE(e.corre(QStringLiteral("PONTOSCREDITOS")), kFim);
    // A credit without a card record to take it is said, not lost in silence.
    QCOMPARE(e.op.relatorio, QStringList{"Cliente sem Cartão de Pontos-> 0000000043 (Crédito 10 não Convertido)"});
    QCOMPARE(e.op.maximo, 7.0);
    QCOMPARE(e.op.valorBarra, 6.0);
    // The card number is the client's card record's; the sign of a credit is
    // in Afecta, beside its magnitude.
    QCOMPARE(e.creditos(), (QStringList{"0000000042 00042 + 25.5 0", "0000000044 00044 - 7.25 0"}));
    QCOMPARE(e.linhas(QStringLiteral("SELECT CliFor,substr(Data,1,10),Tipo,Numero,Utilizador,Identifica,"
                                     "DataSys IS NOT NULL FROM PontosCreditos WHERE Terceiro='0000000042'")),
             QStringList{QStringLiteral("C %1   00 %2 1").arg(hoje(), kObserva)});
}

void TstPontos::creditoPeloCartaoDoCliente_data()
{
    QTest::addColumn<int>("zerar");
    QTest::addColumn<QString>("legado");       // the legacy client code, its card number
    QTest::addColumn<QString>("cliente");      // the client code the masters made of it
    QTest::addColumn<QStringList>("registos"); // the client's card records, oldest first
    QTest::addColumn<QString>("cartao");       // the card of the credit
    QTest::newRow("código de seis dígitos") << 1 << "123456" << "0000123456" << QStringList{"123456"} << "123456";
    QTest::newRow("código curto com zeros") << 1 << "42" << "0000000042" << QStringList{"42"} << "42";
    QTest::newRow("código curto sem zeros") << 0 << "42" << "42" << QStringList{"42"} << "42";
    // Of several records, the one of the card the code forms, its last five
    // characters; else the first made.
    QTest::newRow("o do código depois de outro")
        << 1 << "42" << "0000000042" << QStringList{"77777", "00042"} << "00042";
    QTest::newRow("o do código antes de outro")
        << 1 << "42" << "0000000042" << QStringList{"00042", "77777"} << "00042";
    QTest::newRow("o do código antes do do código legado")
        << 1 << "42" << "0000000042" << QStringList{"42", "00042"} << "00042";
    QTest::newRow("nenhum do código: o primeiro")
        << 1 << "42" << "0000000042" << QStringList{"77777", "88888"} << "77777";
    // Else the one of the legacy code itself (a legacy card number is a legacy
    // client code), else one of its number value, before the first made.
    QTest::newRow("o do código legado depois de outro")
        << 1 << "42" << "0000000042" << QStringList{"77777", "42"} << "42";
    QTest::newRow("o do código legado de seis dígitos depois de outro")
        << 1 << "123456" << "0000123456" << QStringList{"77777", "123456"} << "123456";
    QTest::newRow("o do número do código depois de outro")
        << 1 << "42" << "0000000042" << QStringList{"77777", "0042"} << "0042";
    QTest::newRow("o do código legado antes do do seu número")
        << 1 << "42" << "0000000042" << QStringList{"0042", "42"} << "42";
    QTest::newRow("código que não é número: o primeiro")
        << 1 << "AB" << "00000000AB" << QStringList{"77777", "XYZ"} << "77777";
}

// The card of a client's credit is its own card record, whatever the length of
// its code; the credit is the legacy client's whose code became the client's.
void TstPontos::creditoPeloCartaoDoCliente()
{
    QFETCH(int, zerar);
    QFETCH(QString, legado);
    QFETCH(QString, cliente);
    QFETCH(QStringList, registos);
    QFETCH(QString, cartao);
    esquema::Parametros p;
    p.zerarClientes = zerar;
    Pontos e(p);
    e.cliente(cliente, true);
    for (const QString& r : registos)
        e.cartaoAlvo(cliente, r);
    e.legado(legado, 0, 25);
    QCOMPARE(e.corre(QStringLiteral("PONTOSCREDITOS")), kFim);
    QVERIFY(e.op.relatorio.isEmpty());
    QCOMPARE(e.creditos(), QStringList{cliente + u' ' + cartao + QStringLiteral(" + 25 0")});
}

// A credit the target held before the conversion, without a document as the
// converted ones, is the target's own: the legacy credit comes beside it.
void TstPontos::creditoAlheioNaoTravaOLegado()
{
    Pontos e;
    e.cliente(QStringLiteral("0000000042"), true);
    e.cartaoAlvo(QStringLiteral("0000000042"), QStringLiteral("00042"));
    e.destino.executa(QStringLiteral("INSERT INTO PontosCreditos (CliFor,Terceiro,Tipo,Numero,NumCartao,Pontos,Credito,"
                                     "Afecta,Identifica) VALUES ('C','0000000042','','','00042',0,3,'+','')"));
    e.legado(QStringLiteral("00042"), 0, 25);
    QCOMPARE(e.corre(QStringLiteral("PONTOSCREDITOS")), kFim);
    const QStringList ambos{"0000000042 00042 + 3 0", "0000000042 00042 + 25 0"};
    QCOMPARE(e.creditos(), ambos);
    // Again, with and without the box: the target's credit stays, the legacy
    // one is there once.
    QCOMPARE(e.corre(QStringLiteral("PONTOSCREDITOS")), kFim);
    QCOMPARE(e.creditos(), ambos);
    QCOMPARE(e.corre(QStringLiteral("PONTOSCREDITOS"), 1), kFim);
    QCOMPARE(e.creditos(), ambos);
}

void TstPontos::duasVezes_data()
{
    QTest::addColumn<QString>("destino");
    QTest::addColumn<int>("eliminar");
    QTest::newRow("cartões") << "PONTOS" << 0;
    QTest::newRow("cartões, eliminando") << "PONTOS" << 1;
    QTest::newRow("créditos") << "PONTOSCREDITOS" << 0;
    QTest::newRow("créditos, eliminando") << "PONTOSCREDITOS" << 1;
}

void TstPontos::duasVezes()
{
    QFETCH(QString, destino);
    QFETCH(int, eliminar);
    Pontos e;
    e.cartoes({"00042", "00043"});
    e.cliente(QStringLiteral("0000000042"));
    e.cliente(QStringLiteral("0000000043"), true);
    e.cartaoAlvo(QStringLiteral("0000000043"), QStringLiteral("00043"));
    e.legado(QStringLiteral("00042"), 10, 4);
    e.legado(QStringLiteral("00043"), -5, 6);
    QCOMPARE(e.corre(destino, eliminar), kFim);
    const QStringList historico = e.historico();
    const QStringList creditos = e.creditos();
    // The box leaves the card records alone: card 43 keeps its record, and
    // with it no opening points, whether the box is ticked or not.
    QCOMPARE(historico.size() + creditos.size(), 1);
    // The second run writes what the first wrote, no more: without the box it
    // passes over what is there, with it it starts again from nothing.
    QCOMPARE(e.corre(destino, eliminar), kFim);
    QCOMPARE(e.historico(), historico);
    QCOMPARE(e.creditos(), creditos);
    QVERIFY(e.op.relatorio.isEmpty());
}

// The delete box takes only what the points rows wrote: the card records,
// made outside this system, stay, and so do the target's own history and
// credit rows; a pass with the box gives the rows of the first pass.
void TstPontos::eliminarGuardaCartoesEAlheios()
{
    Pontos e;
    e.cartoes({"00042", "00043"});
    e.cliente(QStringLiteral("0000000042"));
    e.cliente(QStringLiteral("0000000043"));
    e.cartaoAlvo(QStringLiteral("0000000043"), QStringLiteral("00043"));
    e.legado(QStringLiteral("00042"), 5, 6);
    e.legado(QStringLiteral("00043"), 7, 8);
    e.destino.executa(QStringLiteral("INSERT INTO PontosHistorico (Terceiro,CliFor,NumCartao,Tipo,Numero,Afecta,Pontos,ValorIncid,"
                                     "Observa) VALUES ('0000000043','C','00043','VD1','00000001','+',2,2,'Venda')"));
    e.destino.executa(QStringLiteral("INSERT INTO PontosCreditos (CliFor,Terceiro,Tipo,Numero,NumCartao,Pontos,Credito,"
                                     "Afecta,Identifica) VALUES ('C','0000000043','VD1','00000001','00043',0,1,'+','{X}')"));
    auto passa = [&](int eliminar) {
        QCOMPARE(e.corre(QStringLiteral("PONTOS"), eliminar), kFim);
        QCOMPARE(e.corre(QStringLiteral("PONTOSCREDITOS"), eliminar), kFim);
    };
    passa(0);
    const QStringList historico{"0000000043 00043 + 2 2", "0000000042 00042 + 5 5"};
    const QStringList creditos{"0000000043 00043 + 1 0", "0000000043 00043 + 8 0"};
    QCOMPARE(e.historico(), historico);
    QCOMPARE(e.creditos(), creditos);
    // Client 42 has no card record: its credit is reported, not written.
    QCOMPARE(e.op.relatorio, QStringList{"Cliente sem Cartão de Pontos-> 0000000042 (Crédito 6 não Convertido)"});
    passa(1);
    QCOMPARE(e.linhas(QStringLiteral("SELECT Cliente||' '||NumCartao FROM PontosCartoes")),
             QStringList{"0000000043 00043"});
    QCOMPARE(e.historico(), historico);
    QCOMPARE(e.creditos(), creditos);
}

void TstPontos::erroGuardaOsAnteriores()
{
    Pontos e;
    e.cartoes({"00042", "00043", "00044"});
    for (const char* c : {"42", "43", "44"}) {
        e.cliente(QStringLiteral("00000000") + QLatin1String(c));
        e.legado(QStringLiteral("000") + QLatin1String(c), 10);
    }
    e.destino.executa(QStringLiteral("CREATE TRIGGER recusa BEFORE INSERT ON PontosHistorico WHEN NEW.NumCartao='00043' "
                                     "BEGIN SELECT RAISE(ABORT, 'recusado'); END"));
    const QString caixa = e.corre(QStringLiteral("PONTOS"));
    QVERIFY2(caixa.contains(QStringLiteral("recusado")), qPrintable(caixa));
    QCOMPARE(e.op.caixas.last().icone, Janela::Icone::Critico);
    QVERIFY(!e.op.ocupadoAgora);
    // What came before the error stays.
    QCOMPARE(e.historico(), QStringList{"0000000042 00042 + 10 10"});
    e.destino.executa(QStringLiteral("DROP TRIGGER recusa"));
    QCOMPARE(e.corre(QStringLiteral("PONTOS")), kFim);
    QCOMPARE(e.historico(), (QStringList{"0000000042 00042 + 10 10", "0000000043 00043 + 10 10",
                                         "0000000044 00044 + 10 10"}));
}

QTEST_GUILESS_MAIN(TstPontos)
#include "tst_pontos.moc"
