// The four repairs of "Passo 5" through the window contract, on small target
// databases.
#include "basedados.h"
#include "leitura.h"
#include "operador.h"
#include "frame/main.h"
#include "postconversion/calculapmc.h"
#include "postconversion/passo5.h"
#include <QtTest>

using namespace conv;
using conv::teste::Operador;
using conv::teste::ServidorTeste;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

void insere(Ligacao& lig, const QString& tabela, const QString& colunas, const QVariantList& valores)
{
    lig.executa(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabela, colunas, Dialecto::marcas(valores.size())),
                valores);
}

// A target "Destino" open on `lig`, and an operator on it.
struct Empresa {
    ServidorTeste servidor;
    Ligacao lig;
    Operador op;

    explicit Empresa(const esquema::Parametros& p = esquema::Parametros()) : servidor(QStringLiteral("Destino"), p)
    {
        lig.abre(servidor.servidor(), servidor.baseDestino(), QStringLiteral("sa"), QString());
        op.usaServidor(servidor.servidor(), servidor.baseDestino());
    }

    QVariant valor(const QString& sql, const QVariantList& valores = {}) { return lig.valor(sql, valores); }
    QString texto(const QString& sql, const QVariantList& valores = {})
    {
        const QVariant v = valor(sql, valores);
        return v.isNull() ? QStringLiteral("<null>") : v.toString();
    }
    // An amount column, "<null>" for a Null.
    QString quantia(const QString& sql, const QVariantList& valores = {})
    {
        const QVariant v = valor(sql, valores);
        return v.isNull() ? QStringLiteral("<null>") : Quantia::deVariant(v).texto();
    }
    void formula(const QVariant& f) { lig.executa(QStringLiteral("UPDATE ParamGeral SET FormulaPrecoMedioCusto=?"), {f}); }

    // Every row of the tables, to tell whether a run changed anything.
    QStringList fotografia(const QStringList& tabelas) { return teste::fotografia(lig, tabelas); }
};

// A product movement line; returns its NumRegisto.
qint64 linha(Ligacao& lig, const QString& codigo, const QVariant& data, const QString& tipo, const QString& efeito,
             double quantidade, double valor = 0, const QVariantList& mais = {}, const QString& colunasMais = {})
{
    QString colunas = QStringLiteral("Codigo,Data,Tipo,AfectaStk,QuantNormal,ValorIliq");
    if (!colunasMais.isEmpty())
        colunas += u',' + colunasMais;
    insere(lig, QStringLiteral("MovProduto"), colunas, QVariantList{codigo, data, tipo, efeito, quantidade, valor} + mais);
    return lig.valor(QStringLiteral("SELECT MAX(NumRegisto) FROM MovProduto")).toLongLong();
}

void produto(Ligacao& lig, const QString& codigo, const QString& descricao)
{
    insere(lig, QStringLiteral("Produtos"), QStringLiteral("Codigo,Descricao"), {codigo, descricao});
}

} // namespace

class TstPasso5 : public QObject {
    Q_OBJECT
private slots:
    void ligacaoFalha_data();
    void ligacaoFalha();

    void limpaNulos();
    void limpaNulosNomeiaFalhas();
    void baseSoLeitura_data();
    void baseSoLeitura();
    void instrucaoLongaCede();

    void recalculaFormula1();
    void recalculaFormula1ComoCalculaPMC();
    void recalculaFormula1SemData_data();
    void recalculaFormula1SemData();
    void recalculaMediaMovel_data();
    void recalculaMediaMovel();
    void recalculaArredondaAcertos();
    void recalculaSemFormula();
    void recalculaErros_data();
    void recalculaErros();

    void calculaPrecos();
    void calculaPrecosSequencia();
    void calculaPrecosVazio();

    void guiasRemessa();
    void guiasRemessaErro();
};

void TstPasso5::ligacaoFalha_data()
{
    QTest::addColumn<int>("botao");
    QTest::addColumn<bool>("servidorEmBranco");
    for (int b = 1; b <= 4; ++b) {
        QTest::addRow("%da, base inexistente", b) << b << false;
        QTest::addRow("%da, servidor em branco", b) << b << true;
    }
}

// A target that does not open: the connection's own message, or none for a
// blank server, and nothing else.
void TstPasso5::ligacaoFalha()
{
    QFETCH(int, botao);
    QFETCH(bool, servidorEmBranco);
    Empresa e;
    e.op.baseDadosTexto = QStringLiteral("NaoExiste");
    if (servidorEmBranco)
        e.op.servidorTexto = QStringLiteral("  ");
    void (*const botoes[])(Janela&) = {cmdLimpaNulos_Click, cmdCalcularPMC_Click, cmdCalculaPrecos_Click,
                                       cmdAcertaGuiasRemessa_Click};
    botoes[botao - 1](e.op);
    if (servidorEmBranco) {
        QVERIFY(e.op.caixas.isEmpty());
    } else {
        QCOMPARE(e.op.caixas.size(), 1);
        QVERIFY(e.op.caixas.at(0).texto.startsWith(QStringLiteral("Falnha na Ligação à Base de Dados (")));
    }
    QVERIFY(e.op.estados.isEmpty());
    QVERIFY(e.op.estadosFinais.isEmpty());
    QVERIFY(!e.op.ocupadoAgora);
}

// The defaults on empty columns (a Null is left alone, except the three
// prices), the supplier number filled from the number just given, and one
// location row per location in use; a second run changes nothing.
void TstPasso5::limpaNulos()
{
    Empresa e;
    Ligacao& l = e.lig;
    insere(l, QStringLiteral("Clientes"), QStringLiteral("Codigo,Grupo,Familia,Subfamilia,CodPost,Vendedor"),
           {QStringLiteral("C1"), QString(), QString(), QString(), QString(), QString()});
    insere(l, QStringLiteral("Clientes"), QStringLiteral("Codigo,Grupo,Familia,Subfamilia,CodPost,Vendedor"),
           {QStringLiteral("C2"), QVariant(), QStringLiteral("F1"), QStringLiteral("S1"), QStringLiteral("4700-123"),
            QStringLiteral("07")});
    insere(l, QStringLiteral("Fornece"), QStringLiteral("Codigo,Grupo,Familia,Subfamilia,CodPost"),
           {QStringLiteral("F1"), QString(), QString(), QString(), QString()});
    insere(l, QStringLiteral("Produtos"), QStringLiteral("Codigo,Grupo,Familia,SubFamilia,UnidadeCompra,UnidadeVenda"),
           {QStringLiteral("P1"), QString(), QString(), QString(), QString(), QString()});
    insere(l, QStringLiteral("MovCliente"), QStringLiteral("Codigo,Numero,Ano,Armazem,Vendedor"),
           {QStringLiteral("C1"), QString(), QStringLiteral("2015"), QString(), QString()});
    insere(l, QStringLiteral("MovFornece"), QStringLiteral("Codigo,Numero,NumeroFor,Ano,Armazem"),
           {QStringLiteral("F1"), QString(), QString(), QStringLiteral("2015"), QString()});
    insere(l, QStringLiteral("MovFornece"), QStringLiteral("Codigo,Numero,NumeroFor,Ano,Armazem"),
           {QStringLiteral("F1"), QStringLiteral("00000009"), QString(), QStringLiteral("2016"), QStringLiteral("002")});
    const QString colunas = QStringLiteral("Codigo,Aplic,Vendedor,Unidade,Armazem,Localizacao,PMCusto,UPCompra,UPCusto");
    insere(l, QStringLiteral("MovProduto"), colunas,
           {QStringLiteral("P1"), QStringLiteral("FC"), QString(), QString(), QString(), QString(), QVariant(), QVariant(),
            QVariant()});
    insere(l, QStringLiteral("MovProduto"), colunas,
           {QStringLiteral("P1"), QStringLiteral("FF"), QString(), QStringLiteral("Kg"), QStringLiteral("003"),
            QStringLiteral("A1"), 0, 2.5, 3});
    insere(l, QStringLiteral("MovProduto"), colunas,
           {QStringLiteral("P1"), QStringLiteral("ST"), QStringLiteral("02"), QStringLiteral("Kg"), QStringLiteral("003"),
            QVariant(), 7, QVariant(), 3});
    // A location with an apostrophe is a code like any other.
    insere(l, QStringLiteral("MovProduto"), colunas,
           {QStringLiteral("P1"), QStringLiteral("ST"), QStringLiteral("02"), QStringLiteral("Kg"), QStringLiteral("003"),
            QStringLiteral("B'2"), 1, 1, 1});

    cmdLimpaNulos_Click(e.op);
    QCOMPARE(e.op.caixas.size(), 1);
    QCOMPARE(e.op.caixas.at(0).texto, QStringLiteral("Verificação terminada."));
    QCOMPARE(e.op.caixas.at(0).icone, Janela::Icone::Informacao);
    QVERIFY(!e.op.ocupadoAgora);
    // Its progress on the page's own label, column by column, with the bar.
    QVERIFY(e.op.estados.isEmpty());
    QCOMPARE(e.op.estadosFinais.first(), QStringLiteral("Verificação de campos vazios"));
    QVERIFY(e.op.estadosFinais.contains(QStringLiteral("Verificação de campos vazios -> MovCliente.Numero")));
    QCOMPARE(e.op.estadosFinais.last(), QStringLiteral("Verificação terminada."));
    QCOMPARE(e.op.valorBarra + 1, e.op.maximo);

    auto cliente = [&](const char* coluna, const char* codigo) {
        return e.texto(QStringLiteral("SELECT %1 FROM Clientes WHERE Codigo=?").arg(QLatin1String(coluna)),
                       {QString::fromLatin1(codigo)});
    };
    QCOMPARE(cliente("Grupo", "C1"), QStringLiteral("000"));
    QCOMPARE(cliente("Familia", "C1"), QStringLiteral("000"));
    QCOMPARE(cliente("Subfamilia", "C1"), QStringLiteral("000"));
    QCOMPARE(cliente("CodPost", "C1"), QStringLiteral("0000000000"));
    QCOMPARE(cliente("Vendedor", "C1"), QStringLiteral("01"));
    QCOMPARE(cliente("Grupo", "C2"), QStringLiteral("<null>"));
    QCOMPARE(cliente("CodPost", "C2"), QStringLiteral("4700-123"));
    QCOMPARE(cliente("Vendedor", "C2"), QStringLiteral("07"));
    QCOMPARE(e.texto(QStringLiteral("SELECT Grupo||Familia||Subfamilia||CodPost FROM Fornece")),
             QStringLiteral("0000000000000000000"));
    QCOMPARE(e.texto(QStringLiteral("SELECT Grupo||Familia||SubFamilia||UnidadeCompra||UnidadeVenda FROM Produtos")),
             QStringLiteral("000000000UniUni"));
    QCOMPARE(e.texto(QStringLiteral("SELECT Numero||' '||Armazem||' '||Vendedor FROM MovCliente")),
             QStringLiteral("S/N2015 001 01"));
    QCOMPARE(e.texto(QStringLiteral("SELECT Numero||' '||NumeroFor||' '||Armazem FROM MovFornece WHERE Ano='2015'")),
             QStringLiteral("S/N2015 S/N2015 001"));
    QCOMPARE(e.texto(QStringLiteral("SELECT NumeroFor FROM MovFornece WHERE Ano='2016'")), QStringLiteral("00000009"));

    QStringList linhas;
    Consulta& c = l.prepara(QStringLiteral(
        "SELECT Aplic,Vendedor,Unidade,Armazem,Localizacao,PMCusto,UPCompra,UPCusto FROM MovProduto ORDER BY NumRegisto"));
    c.executa();
    while (c.proxima()) {
        QStringList r;
        for (int i = 0; i < 5; ++i)
            r << (c.valor(i).isNull() ? QStringLiteral("<null>") : c.valor(i).toString());
        for (int i = 5; i < 8; ++i)
            r << Quantia::deVariant(c.valor(i)).texto();
        linhas << r.join(u' ');
    }
    c.termina();
    QCOMPARE(linhas, (QStringList{QStringLiteral("FC 01 Uni 001 0 0 0 0"), QStringLiteral("FF  Kg 003 A1 0 2.5 3"),
                                  QStringLiteral("ST 02 Kg 003 <null> 7 0 3"), QStringLiteral("ST 02 Kg 003 B'2 1 1 1")}));

    auto localizacoes = [&] {
        QStringList r;
        Consulta& q = l.prepara(QStringLiteral("SELECT Codigo,Descricao,Utilizador FROM Localizacao ORDER BY Codigo"));
        q.executa();
        while (q.proxima())
            r << q.valor(0).toString() + u'|' + q.valor(1).toString() + u'|' + q.valor(2).toString();
        q.termina();
        return r;
    };
    const QStringList esperadas{QStringLiteral("|Localização |00"), QStringLiteral("0|Localização 0|00"),
                                QStringLiteral("A1|Localização A1|00"), QStringLiteral("B'2|Localização B'2|00")};
    QCOMPARE(localizacoes(), esperadas);
    QVERIFY(!e.valor(QStringLiteral("SELECT MIN(DataSys) FROM Localizacao")).isNull());

    // Again: nothing left to fill, no location twice.
    const QStringList tabelas{QStringLiteral("Clientes"), QStringLiteral("Fornece"), QStringLiteral("Produtos"),
                              QStringLiteral("MovCliente"), QStringLiteral("MovFornece"), QStringLiteral("MovProduto"),
                              QStringLiteral("Localizacao")};
    const QStringList antes = e.fotografia(tabelas);
    cmdLimpaNulos_Click(e.op);
    QCOMPARE(e.op.caixas.size(), 2);
    QCOMPARE(e.op.caixas.at(1).texto, QStringLiteral("Verificação terminada."));
    QCOMPARE(e.fotografia(tabelas), antes);
}

// A statement that fails does not stop the ones after it, and the closing
// message names it instead of reporting success.
// A statement over many lines lets the window yield while it runs, beside the
// yields of the run's own steps.
void TstPasso5::instrucaoLongaCede()
{
    Empresa e;
    e.lig.executa(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<20000) "
                                 "INSERT INTO MovProduto (Codigo,Localizacao) SELECT 'P'||i, '' FROM n"));
    int duranteInstrucoes = 0;
    int passos = 0;
    e.op.aoCeder = [&] {
        // A yield with no new caption on the page: a statement is running.
        if (e.op.estadosFinais.size() == passos)
            ++duranteInstrucoes;
        passos = int(e.op.estadosFinais.size());
    };
    cmdLimpaNulos_Click(e.op);
    QCOMPARE(e.op.caixas.size(), 1);
    QVERIFY2(duranteInstrucoes > 10, qPrintable(QString::number(duranteInstrucoes)));
}

void TstPasso5::limpaNulosNomeiaFalhas()
{
    Empresa e;
    e.lig.executa(QStringLiteral("DROP TABLE MovFornece"));
    insere(e.lig, QStringLiteral("MovProduto"), QStringLiteral("Codigo,Unidade"), {QStringLiteral("P1"), QString()});

    cmdLimpaNulos_Click(e.op);
    // One error box, never the closing message: the first failure's number
    // and description, then what was left unfilled.
    QCOMPARE(e.op.caixas.size(), 1);
    const Operador::Caixa& caixa = e.op.caixas.at(0);
    QCOMPARE(caixa.icone, Janela::Icone::Critico);
    const QStringList partes = caixa.texto.split(kCrLf);
    QCOMPARE(partes.size(), 4);
    bool numero = false;
    partes.at(0).toInt(&numero);
    QVERIFY2(numero, qPrintable(partes.at(0)));
    QVERIFY2(partes.at(1).contains(QStringLiteral("MovFornece")), qPrintable(partes.at(1)));
    QCOMPARE(partes.at(2), QString());
    QCOMPARE(partes.at(3),
             QStringLiteral("Não foi possível preencher: MovFornece.Armazem, MovFornece.Numero, MovFornece.NumeroFor."));
    QVERIFY(!e.op.estadosFinais.contains(QStringLiteral("Verificação terminada.")));
    QCOMPARE(e.texto(QStringLiteral("SELECT Unidade FROM MovProduto")), QStringLiteral("Uni"));
    QCOMPARE(e.texto(QStringLiteral("SELECT Codigo FROM Localizacao")), QStringLiteral("0"));
}

void TstPasso5::baseSoLeitura_data()
{
    QTest::addColumn<int>("botao");
    QTest::addColumn<int>("icone");
    QTest::addColumn<QString>("fim"); // the closing caption and box a run that worked shows
    QTest::addColumn<QString>("parou"); // the page's label after the error box
    QTest::newRow("1a") << 1 << int(Janela::Icone::Critico) << QStringLiteral("Verificação terminada.")
                        << QStringLiteral("Parou com um erro em: Verificação de campos vazios -> Clientes.Grupo");
    QTest::newRow("2a") << 2 << int(Janela::Icone::Nenhum) << QStringLiteral("Fim de Actualização do PMC")
                        << QStringLiteral("Parou com um erro em: P1 // Produto 1 -> Data: 2024-01-02");
    QTest::newRow("3a") << 3 << int(Janela::Icone::Critico) << QStringLiteral("FIM de Calculo de preços")
                        << QStringLiteral("Parou com um erro em: Actualizando preços de Compra e Preços de Custo nas "
                                          "Fichas de Produtos (Passo 1/2)      (1/2)");
    QTest::newRow("4a") << 4 << int(Janela::Icone::Critico) << QStringLiteral("Fim de Reordenação de Guias de Remessa")
                        << QStringLiteral("Parou com um erro em: Reordenação de Guias de Remessa");
}

// A target the buttons cannot write, with a product, an entry line and a
// delivery note: each button ends in one error box, with its number, its
// description and the line that says what to check, and never says it
// ended: the page's label, where the run showed what it was doing, says
// where it stopped.
void TstPasso5::baseSoLeitura()
{
    QFETCH(int, botao);
    QFETCH(int, icone);
    QFETCH(QString, fim);
    QFETCH(QString, parou);
    Empresa e;
    e.formula(2);
    e.lig.executa(QStringLiteral("INSERT INTO TabTipoMov (Codigo,GuiaTransp) VALUES ('GR+',0)"));
    produto(e.lig, QStringLiteral("P1"), QStringLiteral("Produto 1"));
    insere(e.lig, QStringLiteral("Clientes"), QStringLiteral("Codigo,Grupo"), {QStringLiteral("C1"), QString()});
    linha(e.lig, QStringLiteral("P1"), QStringLiteral("2024-01-02"), QStringLiteral("FF1"), QStringLiteral("E+"), 4, 10,
          {2.5, QStringLiteral("00000001"), QStringLiteral("{A}")}, QStringLiteral("Preco,Numero,Identifica"));
    linha(e.lig, QStringLiteral("P1"), QStringLiteral("2024-01-03"), QStringLiteral("GR+"), QStringLiteral("S+"), 1, 9,
          {9, QStringLiteral("00000001"), QStringLiteral("{B}")}, QStringLiteral("Preco,Numero,Identifica"));
    insere(e.lig, QStringLiteral("HistoricoGuias"), QStringLiteral("Codigo,Data,Tipo,Numero,Identifica"),
           {QStringLiteral("P1"), QStringLiteral("2024-01-03"), QStringLiteral("GR+"), QStringLiteral("00000001"),
            QStringLiteral("{B}")});
    e.lig.fecha();
    e.servidor.soLeitura(e.servidor.baseDestino());

    void (*const botoes[])(Janela&) = {cmdLimpaNulos_Click, cmdCalcularPMC_Click, cmdCalculaPrecos_Click,
                                       cmdAcertaGuiasRemessa_Click};
    botoes[botao - 1](e.op);
    QCOMPARE(e.op.caixas.size(), 1);
    const Operador::Caixa& caixa = e.op.caixas.at(0);
    QCOMPARE(int(caixa.icone), icone);
    const QStringList partes = caixa.texto.split(kCrLf);
    QVERIFY2(partes.size() >= 3, qPrintable(caixa.texto));
    QCOMPARE(partes.at(0), QStringLiteral("8"));
    QCOMPARE(partes.at(1), QStringLiteral("attempt to write a readonly database"));
    QCOMPARE(partes.at(2), QStringLiteral("A base de dados só pode ser lida: dê-lhe permissão de escrita (ao ficheiro "
                                          "e à sua pasta, ou no servidor) e repita."));
    QVERIFY2(!caixa.texto.contains(fim), qPrintable(caixa.texto));
    QVERIFY2(!e.op.estadosFinais.contains(fim), qPrintable(e.op.estadosFinais.join(u'|')));
    QCOMPARE(e.op.estadosFinais.last(), parou);
    QVERIFY(!e.op.ocupadoAgora);
}

// Formula 1: the price of the entries' totals up to each entry line's day;
// the cost-adjustment entry takes the price in force and enters the totals
// with its new value for the lines after it.
void TstPasso5::recalculaFormula1()
{
    Empresa e;
    e.formula(1);
    produto(e.lig, QStringLiteral("P1"), QStringLiteral("Produto 1"));
    produto(e.lig, QStringLiteral("P0"), QStringLiteral("Arroz"));
    const QList<qint64> n{
        linha(e.lig, QStringLiteral("P1"), QStringLiteral("2024-01-01"), QStringLiteral("FC1"), QStringLiteral("S+"), 2),
        linha(e.lig, QStringLiteral("P1"), QStringLiteral("2024-01-02"), QStringLiteral("FF1"), QStringLiteral("E+"), 10, 100),
        linha(e.lig, QStringLiteral("P1"), QStringLiteral("2024-01-03"), QStringLiteral("FC1"), QStringLiteral("S+"), 4),
        linha(e.lig, QStringLiteral("P1"), QStringLiteral("2024-01-04"), QStringLiteral("AC+"), QStringLiteral("E+"), 2, 0),
        linha(e.lig, QStringLiteral("P1"), QStringLiteral("2024-01-04"), QStringLiteral("FF1"), QStringLiteral("E+"), 4, 60),
        linha(e.lig, QStringLiteral("P1"), QStringLiteral("2024-01-05"), QStringLiteral("XX"), QStringLiteral("NA"), 1, 999),
        linha(e.lig, QStringLiteral("P1"), QStringLiteral("2024-01-06"), QStringLiteral("FC1"), QStringLiteral("S+"), 3),
    };
    cmdCalcularPMC_Click(e.op);
    QVERIFY2(e.op.caixas.isEmpty(), e.op.caixas.isEmpty() ? "" : qPrintable(e.op.caixas.at(0).texto));

    // The adjustment is priced on the totals without itself, 160 for 14, the
    // price repeated runs would settle on; the card and the lines from its
    // day on take the totals with its new value, 182.86 for 16.
    QCOMPARE(e.quantia(QStringLiteral("SELECT PrecoMedioCusto FROM Produtos WHERE Codigo='P1'")), QStringLiteral("11.4288"));
    QCOMPARE(e.quantia(QStringLiteral("SELECT PrecoMedioCusto FROM Produtos WHERE Codigo='P0'")), QStringLiteral("0"));
    QStringList pmc;
    for (qint64 r : n)
        pmc << e.quantia(QStringLiteral("SELECT PMCusto FROM MovProduto WHERE NumRegisto=?"), {r});
    QCOMPARE(pmc, (QStringList{"0", "10", "10", "11.4288", "11.4288", "11.4288", "11.4288"}));
    QCOMPARE(e.texto(QStringLiteral("SELECT Preco||' '||PrecoAplicado||' '||ValorIliq FROM MovProduto WHERE NumRegisto=?"),
                     {n.at(3)}),
             QStringLiteral("11.4286 11.4286 22.86"));
    QCOMPARE(e.quantia(QStringLiteral("SELECT ValorIliq FROM MovProduto WHERE NumRegisto=?"), {n.at(4)}),
             QStringLiteral("60"));

    // The lines in date order, each with its status.
    QCOMPARE(e.op.maximo, 8.0);
    QCOMPARE(e.op.valorBarra, 7.0);
    // The page's label says what the run does from its start, the reads
    // before the walk included; nothing goes to step 3's status line.
    QCOMPARE(e.op.estadosFinais.mid(0, 3),
             (QStringList{QStringLiteral("Recalcular Preços Médios de Custo -> leitura dos produtos"),
                          QStringLiteral("Recalcular Preços Médios de Custo -> totais das entradas"),
                          QStringLiteral("Recalcular Preços Médios de Custo -> leitura dos movimentos")}));
    QCOMPARE(e.op.estadosFinais.size(), 11);
    QCOMPARE(e.op.estadosFinais.at(4), QStringLiteral("P1 // Produto 1 -> Data: 2024-01-02 E+"));
    QVERIFY(e.op.estados.isEmpty());
    QCOMPARE(e.op.estadosFinais.last(), QStringLiteral("Fim de Actualização do PMC"));
    QVERIFY(!e.op.ocupadoAgora);

    // One press is enough: a second changes nothing.
    const QStringList tabelas{QStringLiteral("Produtos"), QStringLiteral("MovProduto")};
    const QStringList depois = e.fotografia(tabelas);
    cmdCalcularPMC_Click(e.op);
    QCOMPARE(e.fotografia(tabelas), depois);
}

// Formula 1 gives at every line what CalculaPMC gives at that point of a run
// product by product, with lines of one day, entry returns, cost adjustments
// of both signs, lines without a date (which ask for the whole history),
// products whose lines share days, a product's code in another case, and
// lines of a product not on file (left alone).
void TstPasso5::recalculaFormula1ComoCalculaPMC()
{
    auto prepara = [](Empresa& e) {
        e.formula(1);
        produto(e.lig, QStringLiteral("R"), QStringLiteral("R"));
        const QString r = QStringLiteral("R");
        const QString d1 = QStringLiteral("2024-03-01"), d3 = QStringLiteral("2024-03-03");
        linha(e.lig, r, QVariant(), QStringLiteral("FF1"), QStringLiteral("E+"), 2, 30);
        linha(e.lig, r, d1, QStringLiteral("AC+"), QStringLiteral("E+"), 3, 0);
        linha(e.lig, r, d1, QStringLiteral("FF1"), QStringLiteral("E+"), 5, 55);
        linha(e.lig, r, d1, QStringLiteral("AC-"), QStringLiteral("E-"), 1, 7);
        linha(e.lig, r, QStringLiteral("2024-03-02"), QStringLiteral("FC1"), QStringLiteral("S+"), 4);
        linha(e.lig, r, d3, QStringLiteral("FF2"), QStringLiteral("E-"), 2, 18);
        linha(e.lig, r, d3, QStringLiteral("AC+"), QStringLiteral("E+"), 1, 0, {4.5}, QStringLiteral("TotalDesconto"));
        linha(e.lig, r, QVariant(), QStringLiteral("AC+"), QStringLiteral("E+"), 1, 0);
        linha(e.lig, r, QStringLiteral("2024-03-04"), QStringLiteral("FF1"), QStringLiteral("E+"), 3, 40, {2, 1},
              QStringLiteral("ValDespesa,CalculoFacturaDesconto"));
        // Another product on the same days, and lines of a product not on file.
        produto(e.lig, QStringLiteral("S"), QStringLiteral("S"));
        const QString s = QStringLiteral("s");
        linha(e.lig, s, d1, QStringLiteral("FF1"), QStringLiteral("E+"), 4, 10);
        linha(e.lig, s, d1, QStringLiteral("AC+"), QStringLiteral("E+"), 2, 0);
        linha(e.lig, s, d3, QStringLiteral("FF1"), QStringLiteral("E+"), 1, 13);
        linha(e.lig, s, d3, QStringLiteral("FC1"), QStringLiteral("S+"), 6);
        linha(e.lig, QStringLiteral("X"), d1, QStringLiteral("AC+"), QStringLiteral("E+"), 2, 0);
    };
    Empresa feito;
    prepara(feito);
    cmdCalcularPMC_Click(feito.op);
    QVERIFY(feito.op.caixas.isEmpty());

    // The walk day by day: each cost adjustment first, priced by CalculaPMC on
    // the rows without itself and the day's adjustments not yet re-priced;
    // then CalculaPMC asked again at every entry line, on the rows as the run
    // has left them so far; the card last, on the whole history so left. An
    // adjustment without a date asks for the whole history before the dated
    // ones are re-priced: the walk is made twice.
    Empresa referencia;
    prepara(referencia);
    Ligacao& l = referencia.lig;
    for (int vez = 0; vez < 2; ++vez) {
        for (const QString& r : {QStringLiteral("R"), QStringLiteral("S")}) {
            auto pmcAte = [&](const QVariant& data) {
                return CalculaPMC(r, QString(), 0, 0, data.isNull() ? QString() : data.toString(), 0, l, 0);
            };
            struct L { qint64 n; QVariant data; QString tipo, efeito; Quantia q; };
            QList<L> linhas;
            Consulta& c = l.prepara(QStringLiteral("SELECT NumRegisto,Data,Tipo,AfectaStk,QuantNormal FROM MovProduto "
                                                   "WHERE Codigo=? ORDER BY Data,NumRegisto"));
            c.executa({r});
            while (c.proxima())
                linhas << L{c.valor(0).toLongLong(), c.valor(1), c.valor(2).toString(), c.valor(3).toString(),
                            Quantia::deVariant(c.valor(4))};
            c.termina();
            auto efeito = [&](const L& x, const QString& e) {
                l.executa(QStringLiteral("UPDATE MovProduto SET AfectaStk=? WHERE NumRegisto=?"), {e, x.n});
            };
            Quantia preco = pmcAte(linhas.at(0).data);
            for (int i = 0; i < linhas.size();) {
                int fim = i;
                while (fim < linhas.size() && linhas.at(fim).data == linhas.at(i).data)
                    ++fim;
                QList<L> acertos;
                for (int k = i; k < fim; ++k)
                    if (linhas.at(k).efeito.startsWith(u'E') && linhas.at(k).tipo.startsWith(QStringLiteral("AC")))
                        acertos << linhas.at(k);
                for (const L& a : acertos)
                    efeito(a, QStringLiteral("NA"));
                for (const L& a : acertos) {
                    const Quantia p = pmcAte(a.data);
                    efeito(a, a.efeito);
                    l.executa(QStringLiteral("UPDATE MovProduto SET Preco=?,PrecoAplicado=?,ValorIliq=? WHERE NumRegisto=?"),
                              {p.variant(), p.variant(), Arredonda(a.q * p, 2, 1).variant(), a.n});
                }
                for (int k = i; k < fim; ++k) {
                    const L& x = linhas.at(k);
                    if (x.efeito.startsWith(u'E'))
                        preco = pmcAte(x.data);
                    l.executa(QStringLiteral("UPDATE MovProduto SET PMCusto=? WHERE NumRegisto=?"), {preco.variant(), x.n});
                }
                i = fim;
            }
            l.executa(QStringLiteral("UPDATE Produtos SET PrecoMedioCusto=? WHERE Codigo=?"), {pmcAte(QVariant()).variant(), r});
        }
    }

    auto precos = [](Empresa& e) {
        QStringList v{e.quantia(QStringLiteral("SELECT PrecoMedioCusto FROM Produtos WHERE Codigo='R'")),
                      e.quantia(QStringLiteral("SELECT PrecoMedioCusto FROM Produtos WHERE Codigo='S'"))};
        Consulta& q = e.lig.prepara(QStringLiteral("SELECT NumRegisto,PMCusto,Preco,PrecoAplicado,ValorIliq FROM MovProduto "
                                                   "ORDER BY NumRegisto"));
        q.executa();
        while (q.proxima()) {
            QStringList r{q.valor(0).toString()};
            for (int i = 1; i < 5; ++i)
                r << Quantia::deVariant(q.valor(i)).texto();
            v << r.join(u' ');
        }
        q.termina();
        return v;
    };
    const QStringList esperado = precos(referencia);
    QCOMPARE(precos(feito), esperado);
    // The case is not trivial: the adjustments moved the prices.
    QVERIFY(QSet<QString>(esperado.begin(), esperado.end()).size() > 5);
    // And one press is enough, adjustments without a date included.
    cmdCalcularPMC_Click(feito.op);
    QCOMPARE(precos(feito), esperado);
}

void TstPasso5::recalculaFormula1SemData_data()
{
    QTest::addColumn<QString>("tipo"); // the line without a date: its type, effect, quantity and value
    QTest::addColumn<QString>("efeito");
    QTest::addColumn<double>("quantidade");
    QTest::addColumn<double>("valor");
    QTest::addColumn<QString>("preco"); // the price it and the line before the first dated entry take
    // The whole history with the dated adjustments as the run leaves them:
    // 65, 78 - 1 and 12.91 - 1 for 12 units; 2 more units at 30 with the
    // entry.
    QTest::newRow("venda") << "FC1" << "S+" << 3.0 << 0.0 << "12.8258";
    QTest::newRow("entrada") << "FF1" << "E+" << 2.0 << 30.0 << "13.1364";
}

// Formula 1: a line without a date asks for the whole history, whose dated
// cost adjustments come after it and change value in the same run; one press
// gives it (and the lines that keep its price) what a second would.
void TstPasso5::recalculaFormula1SemData()
{
    QFETCH(QString, tipo);
    QFETCH(QString, efeito);
    QFETCH(double, quantidade);
    QFETCH(double, valor);
    QFETCH(QString, preco);
    Empresa e;
    e.formula(1);
    const QString p = QStringLiteral("P1");
    produto(e.lig, p, QStringLiteral("Produto 1"));
    const qint64 semData = linha(e.lig, p, QVariant(), tipo, efeito, quantidade, valor);
    linha(e.lig, p, QStringLiteral("2024-01-06"), QStringLiteral("AC+"), QStringLiteral("E+"), 1, 0, {1},
          QStringLiteral("TotalDesconto"));
    const qint64 antesDaEntrada =
        linha(e.lig, p, QStringLiteral("2024-01-02"), QStringLiteral("FC1"), QStringLiteral("S+"), 4);
    linha(e.lig, p, QStringLiteral("2024-01-03"), QStringLiteral("FF1"), QStringLiteral("E+"), 5, 65);
    linha(e.lig, p, QStringLiteral("2024-01-05"), QStringLiteral("AC+"), QStringLiteral("E+"), 6, 0, {1},
          QStringLiteral("TotalDesconto"));
    cmdCalcularPMC_Click(e.op);
    QVERIFY2(e.op.caixas.isEmpty(), e.op.caixas.isEmpty() ? "" : qPrintable(e.op.caixas.at(0).texto));
    for (qint64 n : {semData, antesDaEntrada})
        QCOMPARE(e.quantia(QStringLiteral("SELECT PMCusto FROM MovProduto WHERE NumRegisto=?"), {n}), preco);
    QCOMPARE(e.quantia(QStringLiteral("SELECT PrecoMedioCusto FROM Produtos WHERE Codigo='P1'")), preco);

    const QStringList tabelas{QStringLiteral("Produtos"), QStringLiteral("MovProduto")};
    const QStringList depois = e.fotografia(tabelas);
    cmdCalcularPMC_Click(e.op);
    QCOMPARE(e.fotografia(tabelas), depois);
}

void TstPasso5::recalculaMediaMovel_data()
{
    QTest::addColumn<int>("formula");
    QTest::addColumn<QString>("precoMedioCusto");
    QTest::addColumn<QStringList>("pmCusto");
    QTest::addColumn<QString>("acerto");    // Preco, PrecoAplicado and ValorIliq of the AC+ line
    QTest::addColumn<QString>("ultimoEstado");

    // Formula 2: the exit before any entry leaves the stock at -2, counted at
    // price 0; the adjustment enters at the running price and leaves it as it
    // is. The card counts the adjustment at its new value.
    QTest::newRow("formula 2") << 2 << "13.5" << QStringList{"0", "12.5", "12.5", "12.5", "13.5", "13.5", "13.5"}
                               << "12.5 12.5 25" << "P1 // Produto 1 -> Data: 2024-01-06";
    // Formula 3: the entry that finds the physical stock at -2 starts afresh.
    QTest::newRow("formula 3") << 3 << "11.6667" << QStringList{"0", "10", "10", "10", "11.6667", "11.6667", "11.6667"}
                               << "10 10 20" << "P1 // Produto 1 -> Data: 2024-01-06  ->  S+";
}

// Formulas 2 and 3: the moving average carried through the lines, with the
// cost adjustments of both signs re-priced at the running price before they
// enter it; a line of another type or with another effect is not re-priced.
void TstPasso5::recalculaMediaMovel()
{
    QFETCH(int, formula);
    QFETCH(QString, precoMedioCusto);
    QFETCH(QStringList, pmCusto);
    QFETCH(QString, acerto);
    QFETCH(QString, ultimoEstado);

    Empresa e;
    e.formula(formula);
    produto(e.lig, QStringLiteral("P1"), QStringLiteral("Produto 1"));
    produto(e.lig, QStringLiteral("P2"), QStringLiteral("Produto 2"));
    const QString p1 = QStringLiteral("P1");
    const QList<qint64> n{
        linha(e.lig, p1, QStringLiteral("2024-01-01"), QStringLiteral("FC1"), QStringLiteral("S+"), 2),
        linha(e.lig, p1, QStringLiteral("2024-01-02"), QStringLiteral("FF1"), QStringLiteral("E+"), 10, 100),
        linha(e.lig, p1, QStringLiteral("2024-01-03"), QStringLiteral("FC1"), QStringLiteral("S+"), 4),
        linha(e.lig, p1, QStringLiteral("2024-01-04"), QStringLiteral("AC+"), QStringLiteral("E+"), 2, 0),
        linha(e.lig, p1, QStringLiteral("2024-01-04"), QStringLiteral("FF1"), QStringLiteral("E+"), 4, 60),
        linha(e.lig, p1, QStringLiteral("2024-01-05"), QStringLiteral("XX"), QStringLiteral("NA"), 1, 999),
        linha(e.lig, p1, QStringLiteral("2024-01-06"), QStringLiteral("FC1"), QStringLiteral("S+"), 3),
    };
    const QString p2 = QStringLiteral("P2");
    linha(e.lig, p2, QStringLiteral("2024-01-01"), QStringLiteral("FF1"), QStringLiteral("E+"), 10, 50);
    const qint64 devolucao = linha(e.lig, p2, QStringLiteral("2024-01-02"), QStringLiteral("AC-"), QStringLiteral("E-"), 2, 0);
    const qint64 saidaAc = linha(e.lig, p2, QStringLiteral("2024-01-03"), QStringLiteral("AC+"), QStringLiteral("S+"), 1, 3,
                                 {9}, QStringLiteral("Preco"));

    cmdCalcularPMC_Click(e.op);
    QVERIFY2(e.op.caixas.isEmpty(), e.op.caixas.isEmpty() ? "" : qPrintable(e.op.caixas.at(0).texto));
    QCOMPARE(e.quantia(QStringLiteral("SELECT PrecoMedioCusto FROM Produtos WHERE Codigo='P1'")), precoMedioCusto);
    QStringList pmc;
    for (qint64 r : n)
        pmc << e.quantia(QStringLiteral("SELECT PMCusto FROM MovProduto WHERE NumRegisto=?"), {r});
    QCOMPARE(pmc, pmCusto);
    QCOMPARE(e.texto(QStringLiteral("SELECT Preco||' '||PrecoAplicado||' '||ValorIliq FROM MovProduto WHERE NumRegisto=?"),
                     {n.at(3)}),
             acerto);
    // Only the lines of type AC+ or AC- with an entry effect are re-priced.
    QCOMPARE(e.texto(QStringLiteral("SELECT Preco FROM MovProduto WHERE NumRegisto=?"), {n.at(4)}), QStringLiteral("0"));
    QCOMPARE(e.texto(QStringLiteral("SELECT ValorIliq FROM MovProduto WHERE NumRegisto=?"), {n.at(4)}),
             QStringLiteral("60"));
    // The entry return of P2: 2 at 5 out of 10 at 5 keeps the price at 5.
    QCOMPARE(e.texto(QStringLiteral("SELECT Preco||' '||ValorIliq||' '||PMCusto FROM MovProduto WHERE NumRegisto=?"),
                     {devolucao}),
             QStringLiteral("5 10 5"));
    QCOMPARE(e.texto(QStringLiteral("SELECT Preco||' '||ValorIliq||' '||PMCusto FROM MovProduto WHERE NumRegisto=?"),
                     {saidaAc}),
             QStringLiteral("9 3 5"));
    QCOMPARE(e.op.estadosFinais.at(e.op.estadosFinais.size() - 2), ultimoEstado);
    QCOMPARE(e.op.estadosFinais.last(), QStringLiteral("Fim de Actualização do PMC"));

    // The card agrees with the lines at once: a second run changes nothing.
    QCOMPARE(precoMedioCusto, pmCusto.last());
    const QStringList tabelas{QStringLiteral("Produtos"), QStringLiteral("MovProduto")};
    const QStringList depois = e.fotografia(tabelas);
    cmdCalcularPMC_Click(e.op);
    QCOMPARE(e.fotografia(tabelas), depois);
}

// A cost adjustment's value is rounded to the company's decimals, read from
// ParamGeral (0 meaning 2) whether or not step 3 has run: 3 at 1.235 is 3.71.
void TstPasso5::recalculaArredondaAcertos()
{
    esquema::Parametros p;
    p.casaDec = 0;
    Empresa e(p);
    e.formula(2);
    produto(e.lig, QStringLiteral("P1"), QStringLiteral("Produto 1"));
    linha(e.lig, QStringLiteral("P1"), QStringLiteral("2024-01-01"), QStringLiteral("FF1"), QStringLiteral("E+"), 1000, 1235);
    const qint64 ac = linha(e.lig, QStringLiteral("P1"), QStringLiteral("2024-01-02"), QStringLiteral("AC+"),
                            QStringLiteral("E+"), 3, 0);
    cmdCalcularPMC_Click(e.op);
    QVERIFY(e.op.caixas.isEmpty());
    QCOMPARE(e.texto(QStringLiteral("SELECT Preco||' '||PrecoAplicado||' '||ValorIliq||' '||PMCusto FROM MovProduto "
                                    "WHERE NumRegisto=?"),
                     {ac}),
             QStringLiteral("1.235 1.235 3.71 1.235"));
}

// With a formula other than 1, 2 or 3 the cards still get their price
// (CalculaPMC reads 0 as method 1) and no line is touched.
void TstPasso5::recalculaSemFormula()
{
    for (int f : {0, 4}) {
        Empresa e;
        e.formula(f);
        produto(e.lig, QStringLiteral("P1"), QStringLiteral("Produto 1"));
        linha(e.lig, QStringLiteral("P1"), QStringLiteral("2024-01-01"), QStringLiteral("FF1"), QStringLiteral("E+"), 4, 10);
        cmdCalcularPMC_Click(e.op);
        QVERIFY(e.op.caixas.isEmpty());
        QCOMPARE(e.quantia(QStringLiteral("SELECT PrecoMedioCusto FROM Produtos")), f == 0 ? QStringLiteral("2.5")
                                                                                           : QStringLiteral("0"));
        QCOMPARE(e.quantia(QStringLiteral("SELECT PMCusto FROM MovProduto")), QStringLiteral("<null>"));
        QCOMPARE(e.op.estadosFinais,
                 (QStringList{QStringLiteral("Recalcular Preços Médios de Custo -> leitura dos produtos"),
                              QStringLiteral("P1 // Produto 1"), QStringLiteral("Fim de Actualização do PMC")}));
    }
}

void TstPasso5::recalculaErros_data()
{
    QTest::addColumn<QString>("falha");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("formula vazia") << "formula" << "94\r\nValor vazio em ParamGeral.FormulaPrecoMedioCusto.";
    QTest::newRow("quantidade vazia") << "quantidade" << "94\r\nValor vazio em MovProduto.QuantNormal (NumRegisto %1).";
}

// An error ends the run with its number and description in a box without
// icon; the lines written before it stay, and no card is written (the cards
// are written once every line is walked).
void TstPasso5::recalculaErros()
{
    QFETCH(QString, falha);
    QFETCH(QString, mensagem);
    Empresa e;
    e.formula(falha == QStringLiteral("formula") ? QVariant() : QVariant(2));
    produto(e.lig, QStringLiteral("A"), QStringLiteral("A"));
    produto(e.lig, QStringLiteral("B"), QStringLiteral("B"));
    linha(e.lig, QStringLiteral("A"), QStringLiteral("2024-01-01"), QStringLiteral("FF1"), QStringLiteral("E+"), 1, 3);
    linha(e.lig, QStringLiteral("B"), QStringLiteral("2024-01-01"), QStringLiteral("FF1"), QStringLiteral("E+"), 1, 7);
    const qint64 vazia = linha(e.lig, QStringLiteral("B"), QStringLiteral("2024-01-02"), QStringLiteral("FC1"),
                               QStringLiteral("S+"), 1);
    e.lig.executa(QStringLiteral("UPDATE MovProduto SET QuantNormal=NULL WHERE NumRegisto=?"), {vazia});
    linha(e.lig, QStringLiteral("A"), QStringLiteral("2024-01-03"), QStringLiteral("FF1"), QStringLiteral("E+"), 1, 5);
    e.lig.executa(QStringLiteral("UPDATE Produtos SET PrecoMedioCusto=NULL"));

    cmdCalcularPMC_Click(e.op);
    QCOMPARE(e.op.caixas.size(), 1);
    QCOMPARE(e.op.caixas.at(0).texto, mensagem.contains(QStringLiteral("%1")) ? mensagem.arg(vazia) : mensagem);
    QCOMPARE(e.op.caixas.at(0).icone, Janela::Icone::Nenhum);
    QVERIFY(!e.op.ocupadoAgora);
    QCOMPARE(e.valor(QStringLiteral("SELECT COUNT(*) FROM Produtos WHERE PrecoMedioCusto IS NOT NULL")).toInt(), 0);
    QStringList pmc;
    Consulta& c = e.lig.prepara(QStringLiteral("SELECT PMCusto FROM MovProduto ORDER BY NumRegisto"));
    c.executa();
    while (c.proxima())
        pmc << (c.valor(0).isNull() ? QStringLiteral("<null>") : Quantia::deVariant(c.valor(0)).texto());
    c.termina();
    if (falha == QStringLiteral("quantidade")) {
        QCOMPARE(pmc, (QStringList{"3", "7", "<null>", "<null>"}));
        QCOMPARE(e.op.estadosFinais.last(), QStringLiteral("Parou com um erro em: B // B -> Data: 2024-01-02"));
    } else {
        QCOMPARE(pmc, (QStringList{"<null>", "<null>", "<null>", "<null>"}));
    }
}

// The entry pass prices every entry with a price from its own amounts and
// carries the last entry's prices onto the card; the exit pass hands each
// product's latest entry prices to the exits after it.
void TstPasso5::calculaPrecos()
{
    Empresa e;
    Ligacao& l = e.lig;
    for (const char* c : {"A", "B", "C", "D"})
        produto(l, QString::fromLatin1(c), QStringLiteral("Produto ") + QString::fromLatin1(c));
    const QString mais = QStringLiteral("Preco,TotalDesconto,ValDespesa,CalculoFacturaDesconto,UPCompra,UPCusto,PMCusto,Numero");
    auto entrada = [&](const char* codigo, const char* data, const char* efeito, double q, double v, QVariantList m) {
        m << QStringLiteral("00000001");
        return linha(l, QString::fromLatin1(codigo), QString::fromLatin1(data), QStringLiteral("FF1"),
                     QString::fromLatin1(efeito), q, v, m, mais);
    };
    // A: the unit cost leaves out the invoice discount; an average cost of 0
    // or below takes the unit cost, one above it stays.
    const qint64 a1 = entrada("A", "2024-01-01", "E+", 4, 100, {25, 10, 2, 5, 0, 0, 0});
    const qint64 a2 = entrada("A", "2024-01-02", "E+", 2, 30, {16, 0, 0, 0, 0, 0, 7});
    const qint64 a3 = entrada("A", "2024-01-03", "E-", 1, 12, {11, 0, 0, 0, 0, 0, -1});
    const qint64 a4 = linha(l, QStringLiteral("A"), QStringLiteral("2024-01-04"), QStringLiteral("FC1"), QStringLiteral("S+"), 1);
    // B: an entry without a price is not priced, but hands its stored prices on;
    // an entry without a quantity keeps its prices and the pass goes on.
    const qint64 b1 = entrada("B", "2024-01-01", "E+", 3, 30, {0, 0, 0, 0, 3, 4, 4.5});
    const qint64 b3 = linha(l, QStringLiteral("B"), QStringLiteral("2024-01-02"), QStringLiteral("FC1"), QStringLiteral("S+"), 1);
    const qint64 b2 = entrada("B", "2024-01-03", "E+", 0, 30, {12, 0, 0, 0, 9, 9, 9});
    // C: no entry at all; its exits get 0 whatever B left.
    const qint64 c1 = linha(l, QStringLiteral("C"), QStringLiteral("2024-01-05"), QStringLiteral("FC1"), QStringLiteral("S+"), 1,
                            0, {1, 1, 1}, QStringLiteral("UPCompra,UPCusto,PMCusto"));
    // D: entries that are not "E+" exactly do not reach the card.
    entrada("D", "2024-01-01", "E+", 1, 8, {8, 0, 0, 0, 0, 0, 0});
    entrada("D", "2024-01-02", "E-", 1, 6, {6, 0, 0, 0, 0, 0, 0});
    l.executa(QStringLiteral("UPDATE MovProduto SET Descricao='Produto '||Codigo"));

    cmdCalculaPrecos_Click(e.op);
    QVERIFY2(e.op.caixas.isEmpty(), e.op.caixas.isEmpty() ? "" : qPrintable(e.op.caixas.at(0).texto));
    auto precos = [&](qint64 n) {
        return e.texto(QStringLiteral("SELECT UPCompra||' '||UPCusto||' '||PMCusto FROM MovProduto WHERE NumRegisto=?"), {n});
    };
    QCOMPARE(precos(a1), QStringLiteral("25 23 23"));
    QCOMPARE(precos(a2), QStringLiteral("16 15 7"));
    QCOMPARE(precos(a3), QStringLiteral("11 12 12"));
    QCOMPARE(precos(a4), QStringLiteral("16 15 7"));
    QCOMPARE(precos(b1), QStringLiteral("3 4 4.5"));
    QCOMPARE(precos(b2), QStringLiteral("9 9 9"));
    QCOMPARE(precos(b3), QStringLiteral("3 4 4.5"));
    QCOMPARE(precos(c1), QStringLiteral("0 0 0"));
    auto ficha = [&](const char* codigo) {
        return e.texto(QStringLiteral("SELECT UltPrecoCompra||' '||UltPrecoCusto FROM Produtos WHERE Codigo=?"),
                       {QString::fromLatin1(codigo)});
    };
    QCOMPARE(ficha("A"), QStringLiteral("16 15"));
    QCOMPARE(ficha("B"), QStringLiteral("0 0"));
    QCOMPARE(ficha("D"), QStringLiteral("8 8"));

    // On the page's own label from the start, not on step 3's status line.
    QVERIFY(e.op.estados.isEmpty());
    QCOMPARE(e.op.estadosFinais.at(0), QStringLiteral("Actualizando preços de Compra nas Fichas (Passo 1/2)"));
    QCOMPARE(e.op.estadosFinais.at(1),
             QStringLiteral("Actualizando preços de Compra e Preços de Custo nas Fichas de Produtos (Passo 1/2)      (1/7)")
                 + kCrLf + QStringLiteral("2024-01-01   ->  A  Produto A"));
    QVERIFY(e.op.estadosFinais.contains(QStringLiteral("Act. Movimentos de Vendas com preços de Compra / Custo  (Passo 2/2)")
                                        + kCrLf + QStringLiteral("C // Produto C")));
    QCOMPARE(e.op.estadosFinais.last(), QStringLiteral("FIM de Calculo de preços"));
    QCOMPARE(e.op.maximo, 11.0);
    QVERIFY(!e.op.ocupadoAgora);

    const QStringList tabelas{QStringLiteral("Produtos"), QStringLiteral("MovProduto")};
    const QStringList depois = e.fotografia(tabelas);
    cmdCalculaPrecos_Click(e.op);
    QCOMPARE(e.fotografia(tabelas), depois);
}

// One product in date order: exit, entry (5, 6, 6.5), exit, exit return,
// entry (7, 8, 7.2), exit.
void TstPasso5::calculaPrecosSequencia()
{
    Empresa e;
    produto(e.lig, QStringLiteral("P"), QStringLiteral("P"));
    const QString p = QStringLiteral("P");
    const QString mais = QStringLiteral("Preco,PMCusto");
    QList<qint64> n{
        linha(e.lig, p, QStringLiteral("2024-01-01"), QStringLiteral("FC1"), QStringLiteral("S+"), 1),
        linha(e.lig, p, QStringLiteral("2024-01-02"), QStringLiteral("FF1"), QStringLiteral("E+"), 1, 6, {5, 6.5}, mais),
        linha(e.lig, p, QStringLiteral("2024-01-03"), QStringLiteral("FC1"), QStringLiteral("S+"), 1),
        linha(e.lig, p, QStringLiteral("2024-01-04"), QStringLiteral("DC1"), QStringLiteral("S-"), 1),
        linha(e.lig, p, QStringLiteral("2024-01-05"), QStringLiteral("FF1"), QStringLiteral("E+"), 2, 16, {7, 7.2}, mais),
        linha(e.lig, p, QStringLiteral("2024-01-06"), QStringLiteral("FC1"), QStringLiteral("S+"), 1),
    };
    cmdCalculaPrecos_Click(e.op);
    QStringList r;
    for (qint64 x : n)
        r << e.texto(QStringLiteral("SELECT UPCompra||' '||UPCusto||' '||PMCusto FROM MovProduto WHERE NumRegisto=?"), {x});
    QCOMPARE(r, (QStringList{"0 0 0", "5 6 6.5", "5 6 6.5", "5 6 6.5", "7 8 7.2", "7 8 7.2"}));
}

void TstPasso5::calculaPrecosVazio()
{
    Empresa e;
    cmdCalculaPrecos_Click(e.op);
    QVERIFY(e.op.caixas.isEmpty());
    QCOMPARE(e.op.maximo, 1.0);
    QCOMPARE(e.op.estadosFinais, (QStringList{QStringLiteral("Actualizando preços de Compra nas Fichas (Passo 1/2)"),
                                              QStringLiteral("FIM de Calculo de preços")}));
}

// The lines of each GR+ note without an order number are numbered in posting
// order, on the line and on its history copy; a line without its copy keeps
// its empty number but uses up its place.
void TstPasso5::guiasRemessa()
{
    Empresa e;
    Ligacao& l = e.lig;
    insere(l, QStringLiteral("TabTipoMov"), QStringLiteral("Codigo,GuiaTransp"), {QStringLiteral("GR+"), 0});
    insere(l, QStringLiteral("TabTipoMov"), QStringLiteral("Codigo,GuiaTransp"), {QStringLiteral("GR-"), 0});
    const QString colunas = QStringLiteral("Tipo,Numero,Data,Codigo,Identifica,NumOrdemGuias");
    // Lines are posted out of note order; each with its copy unless `copia` is false.
    auto guia = [&](const char* tipo, const char* numero, const char* data, const char* codigo, const QVariant& ordem,
                    bool copia = true) {
        const QVariantList v{QString::fromLatin1(tipo), QString::fromLatin1(numero), QString::fromLatin1(data),
                             QString::fromLatin1(codigo), GeraGUID(), ordem};
        insere(l, QStringLiteral("MovProduto"), colunas, v);
        const qint64 n = l.valor(QStringLiteral("SELECT MAX(NumRegisto) FROM MovProduto")).toLongLong();
        if (copia)
            insere(l, QStringLiteral("HistoricoGuias"), colunas, v);
        return n;
    };
    const QString vazio;
    const qint64 n1a = guia("GR+", "00000001", "2024-01-10", "P1", vazio, false);
    const qint64 n2a = guia("GR+", "00000002", "2024-01-10", "P1", QStringLiteral("00000005"));
    const qint64 n1b = guia("GR+", "00000001", "2024-01-10", "P2", vazio);
    const qint64 n2b = guia("GR+", "00000002", "2024-01-10", "P2", QStringLiteral("00000000"));
    const qint64 n1c = guia("GR+", "00000001", "2024-01-10", "P3", vazio);
    const qint64 n1outra = guia("GR+", "00000001", "2024-02-01", "P4", vazio);
    const qint64 n2c = guia("GR+", "00000002", "2024-01-10", "P3", vazio);
    const qint64 nula = guia("GR+", "00000002", "2024-01-10", "P5", QVariant());
    const qint64 outroTipo = guia("GR-", "00000001", "2024-01-10", "P1", vazio);

    // Each line's number and its copy's ("-" without a copy).
    auto ordens = [&](const QList<qint64>& n) {
        QStringList r;
        for (qint64 x : n) {
            const QString sql = QStringLiteral("SELECT %1 FROM HistoricoGuias h, MovProduto m "
                                               "WHERE m.NumRegisto=? AND h.Identifica=m.Identifica");
            const bool temCopia = e.valor(sql.arg(QStringLiteral("COUNT(*)")), {x}).toInt() > 0;
            r << e.texto(QStringLiteral("SELECT NumOrdemGuias FROM MovProduto WHERE NumRegisto=?"), {x}) + u'|'
                    + (temCopia ? e.texto(sql.arg(QStringLiteral("h.NumOrdemGuias")), {x}) : QStringLiteral("-"));
        }
        return r;
    };
    const QList<qint64> todas{n1a, n1b, n1c, n1outra, n2a, n2b, n2c, nula, outroTipo};

    cmdAcertaGuiasRemessa_Click(e.op);
    QCOMPARE(e.texto(QStringLiteral("SELECT GuiaTransp FROM TabTipoMov WHERE Codigo='GR+'")), QStringLiteral("1"));
    QCOMPARE(e.texto(QStringLiteral("SELECT GuiaTransp FROM TabTipoMov WHERE Codigo='GR-'")), QStringLiteral("0"));
    QCOMPARE(ordens(todas), (QStringList{"|-", "00000002|00000002", "00000003|00000003", "00000001|00000001",
                                         "00000005|00000005", "00000001|00000001", "00000002|00000002",
                                         "<null>|<null>", "|"}));
    // On the page's own label, note by note, with the bar; nothing on step
    // 3's status line.
    QVERIFY(e.op.estados.isEmpty());
    QCOMPARE(e.op.estadosFinais.first(), QStringLiteral("Reordenação de Guias de Remessa"));
    QVERIFY(e.op.estadosFinais.contains(QStringLiteral("Reordenação de Guias de Remessa -> GR+ 00000001")));
    QCOMPARE(e.op.estadosFinais.last(), QStringLiteral("Fim de Reordenação de Guias de Remessa"));
    QCOMPARE(e.op.maximo, 7.0);
    QCOMPARE(e.op.caixas.size(), 1);
    QCOMPARE(e.op.caixas.at(0).texto, QStringLiteral("Fim de Reordenação de Guias de Remessa"));
    QCOMPARE(e.op.caixas.at(0).icone, Janela::Icone::Informacao);
    QVERIFY(!e.op.ocupadoAgora);

    // Again: the line without a copy is tried alone and stays as it is.
    const QStringList tabelas{QStringLiteral("MovProduto"), QStringLiteral("HistoricoGuias")};
    const QStringList depois = e.fotografia(tabelas);
    cmdAcertaGuiasRemessa_Click(e.op);
    QCOMPARE(e.fotografia(tabelas), depois);

    // Once its copy exists, it is numbered first in its note.
    l.executa(QStringLiteral("INSERT INTO HistoricoGuias (Tipo,Numero,Data,Codigo,Identifica,NumOrdemGuias) "
                             "SELECT Tipo,Numero,Data,Codigo,Identifica,NumOrdemGuias FROM MovProduto WHERE NumRegisto=?"),
              {n1a});
    cmdAcertaGuiasRemessa_Click(e.op);
    QCOMPARE(ordens({n1a}), QStringList{QStringLiteral("00000001|00000001")});
}

// An error inside a note leaves none of its lines numbered, never the first
// ones alone: the next press numbers the note whole, as one press without the
// error does.
void TstPasso5::guiasRemessaErro()
{
    Empresa e;
    Ligacao& l = e.lig;
    insere(l, QStringLiteral("TabTipoMov"), QStringLiteral("Codigo,GuiaTransp"), {QStringLiteral("GR+"), 0});
    const QString colunas = QStringLiteral("Tipo,Numero,Data,Codigo,Identifica,NumOrdemGuias");
    for (const char* numero : {"00000001", "00000002"}) {
        for (const char* codigo : {"P1", "P2", "P3"}) {
            const QVariantList v{QStringLiteral("GR+"), QString::fromLatin1(numero), QStringLiteral("2025-06-11"),
                                 QString::fromLatin1(codigo), GeraGUID(), QString()};
            insere(l, QStringLiteral("MovProduto"), colunas, v);
            insere(l, QStringLiteral("HistoricoGuias"), colunas, v);
        }
    }
    // Each line's number and its copy's, in posting order.
    auto ordens = [&] {
        return teste::linhas(l, QStringLiteral("SELECT m.Numero,m.NumOrdemGuias,h.NumOrdemGuias FROM MovProduto m "
                                               "JOIN HistoricoGuias h ON h.Identifica=m.Identifica "
                                               "ORDER BY m.NumRegisto"));
    };
    // The last copy of the second note refuses its number.
    l.executa(QStringLiteral("CREATE TRIGGER Recusa BEFORE UPDATE OF NumOrdemGuias ON HistoricoGuias "
                             "WHEN NEW.Numero='00000002' AND NEW.Codigo='P3' "
                             "BEGIN SELECT RAISE(ABORT, 'numero recusado'); END"));
    cmdAcertaGuiasRemessa_Click(e.op);
    QCOMPARE(e.op.caixas.size(), 1);
    QCOMPARE(e.op.caixas.at(0).icone, Janela::Icone::Critico);
    QVERIFY2(e.op.caixas.at(0).texto.contains(QStringLiteral("numero recusado")), qPrintable(e.op.caixas.at(0).texto));
    for (const QString& r : ordens()) {
        if (r.startsWith(QStringLiteral("00000002")))
            QCOMPARE(r, QStringLiteral("00000002||"));
    }

    l.executa(QStringLiteral("DROP TRIGGER Recusa"));
    cmdAcertaGuiasRemessa_Click(e.op);
    QCOMPARE(ordens(), (QStringList{"00000001|00000001|00000001", "00000001|00000002|00000002",
                                    "00000001|00000003|00000003", "00000002|00000001|00000001",
                                    "00000002|00000002|00000002", "00000002|00000003|00000003"}));
}

QTEST_GUILESS_MAIN(TstPasso5)
#include "tst_passo5.moc"
