/*
 * Runs the table conversion from staging data to the target database and checks what it leaves
 * behind: rows on both sides, message boxes, report lines, status lines and the progress bar. Each
 * test builds its own Ambiente, fills staging tables, sets the scripted operator's ticks and
 * answers, then presses the convert button through cmdConverteTabela_Click; chaveAparada instead
 * calls the two converters directly. Staging tables, earlier target rows and hooks must be in
 * place before the press, because the whole run happens inside that call. The table-driven tests
 * take their cases from the matching _data slots. The run settings are reached through a free
 * function and not through Ambiente, so the test that checks them resets them first.
 */
#include "basedados.h"
#include "leitura.h"
#include "operador.h"
#include "passagem.h"
#include "frame/main.h"
#include "masters/definicoes.h"
#include "masters/passo3.h"
#include "masters/tabelabase.h"
#include "masters/tesouraria.h"
#include <QtTest>

using namespace conv;
using conv::teste::Operador;
using conv::teste::ServidorTeste;
using Linhas = QList<QVariantList>;

namespace {

// Status lines are expected to begin with this line break, and the error box is split on it into
// its three parts.
const QString kCrLf = QStringLiteral("\r\n");

// A target database "Destino" with its staging database, a scripted operator
// on the 36-row catalogue, and the movement and opening-balance converters
// replaced by recorders of what the dispatcher hands them.
struct Ambiente : teste::EmpresaTeste {
    Operador op;
    // One entry per call, in call order: the key and the delete value as they stood when the
    // dispatcher made the call. An empty list therefore proves that the converter was not reached.
    QList<std::pair<QString, int>> movimentos, saldos;

    // The parameters go to the base before the body runs, so a test that needs other values must
    // fill its Parametros first; changing them afterwards does not pass through here.
    explicit Ambiente(const esquema::Parametros& p = esquema::Parametros())
        : EmpresaTeste(p)
    {
        op.usaServidor(servidor.servidor(), servidor.baseDestino());
        op.usaCatalogo();
    }

    // The first function stands for the movement converter, the second for the opening balances.
    // Both capture this, so the Ambiente must outlive the run that uses them. The arguments arrive
    // as references, but the pair stores copies, so later changes to the caller's variables do not
    // alter the record.
    ConversoresPasso3 conversores()
    {
        return {[this](Janela&, QString& d, int& e) { movimentos << std::pair{d, e}; },
                [this](Janela&, QString& d, int& e) { saldos << std::pair{d, e}; }};
    }

    // Ticks exactly the rows of `destinos`, sets the delete box and presses
    // the button, confirming the question.
    void corre(const QStringList& destinos, int eliminar = 0)
    {
        // Every row is assigned, not just the wanted ones, so ticks from an earlier call are
        // cleared. A name that matches no row ticks nothing and raises no error.
        for (Operador::Linha& l : op.catalogo)
            l.marcada = destinos.contains(l.destino);
        // The boxes are emptied before the press, so a count of caixas covers this run alone.
        // Status lines and the recorded calls are not reset here: a test that calls corre several
        // times has to clear or count them itself.
        op.eliminarValor = eliminar;
        op.respostas = {Janela::Resposta::Sim};
        op.caixas.clear();
        cmdConverteTabela_Click(op, conversores());
    }

    // Gives the index of the first row with that exact name, compared case-sensitively, or -1 when
    // there is none. The index is what selecionadasCatalogo holds for a visited row.
    int linhaCatalogo(const QString& destinoLinha) const
    {
        for (int i = 0; i < op.catalogo.size(); ++i) {
            if (op.catalogo.at(i).destino == destinoLinha)
                return i;
        }
        return -1;
    }
};

// Every row of `sql`, its columns joined by "|", a Null shown as <nulo>.
QStringList linhas(Ligacao& lig, const QString& sql)
{
    return teste::linhasComNulos(lig, sql);
}

// Runs the statements one by one in list order, so a later one may rely on what an earlier one
// wrote.
void executaTodas(Ligacao& lig, const QStringList& sqls)
{
    for (const QString& s : sqls)
        lig.executa(s);
}

// Looks at the last box alone: a run that stopped on an error ends with a critical box and gives
// false. The empty check comes first because last() needs at least one element.
bool mostrouFim(const Operador& op)
{
    return !op.caixas.isEmpty()
        && op.caixas.last().texto == QStringLiteral("Fim da Conversão das Tabelas Seleccionadas.")
        && op.caixas.last().icone == Janela::Icone::Informacao;
}

} // namespace

// Qt Test calls the private slots as tests in the order they are declared. A slot ending in _data
// is not a test itself: it fills the table from which the slot of the same name is run once per
// row.
class TstCodigos : public QObject {
    Q_OBJECT
private slots:
    void definicoesENao_data();
    void definicoesENao();
    void encaminhamento();
    void chaveAparada();
    void seccoes_data();
    void seccoes();
    void reconversao_data();
    void reconversao();
    void gruposAlemDe999();
    void erroAMeio();
    void erroDepoisDeEscrever();
};

// The three zerar values act as switches for the code sizes. A value of 1 gives 10 for clients, 10
// for suppliers and 15 for products, and the other values tried give 0. The number of decimals is
// taken as given, except that 0 becomes 2.
void TstCodigos::definicoesENao_data()
{
    QTest::addColumn<int>("zerarClientes");
    QTest::addColumn<int>("zerarFornece");
    QTest::addColumn<int>("zerarProduto");
    QTest::addColumn<int>("casaDec");
    QTest::addColumn<QList<int>>("esperado"); // TamCodCli, TamCodFor, TamCodPro, NumCasasDec

    QTest::newRow("clientes e produtos") << 1 << 0 << 1 << 3 << QList<int>{10, 0, 15, 3};
    QTest::newRow("fornecedores, sem decimais") << 0 << 1 << 0 << 0 << QList<int>{0, 10, 0, 2};
    // Neither 2 nor -1 counts as set, so all three sizes stay 0; this guards against a test for
    // "not zero" in place of "equal to 1". The 4 decimals pass unchanged.
    QTest::newRow("outro valor que 1") << 2 << -1 << 2 << 4 << QList<int>{0, 0, 0, 4};
}

// Answering No stops after the run settings were read: they keep the values
// read, the report is not cleared and nothing is converted.
void TstCodigos::definicoesENao()
{
    QFETCH(int, zerarClientes);
    QFETCH(int, zerarFornece);
    QFETCH(int, zerarProduto);
    QFETCH(int, casaDec);
    QFETCH(QList<int>, esperado);

    // The parameters must be complete before the Ambiente is built, since its constructor hands
    // them on.
    esquema::Parametros p;
    p.zerarClientes = zerarClientes;
    p.zerarFornece = zerarFornece;
    p.zerarProduto = zerarProduto;
    p.casaDec = casaDec;
    Ambiente a(p);
    teste::criaTabelaPassagem(a.passagem, QStringLiteral("VqVd01"), QStringLiteral("Codi C4; Nome C30"),
                              {{QStringLiteral("01"), QStringLiteral("Ana")}});
    // Puts the run settings back to their defaults, so that the values compared below come from
    // this press and not from a test that ran before.
    definicoesExecucao() = DefinicoesExecucao{};
    a.op.relatorio = QStringList{QStringLiteral("linha da execução anterior")};
    a.op.marcaCatalogo(QStringLiteral("TabVendedor"));
    a.op.respostas = {Janela::Resposta::Nao};
    cmdConverteTabela_Click(a.op, a.conversores());

    const DefinicoesExecucao& d = definicoesExecucao();
    // The extra parentheses are needed: the preprocessor does not treat braces as grouping, so the
    // commas in the list would otherwise split the macro's arguments.
    QCOMPARE((QList<int>{d.TamCodCli, d.TamCodFor, d.TamCodPro, d.NumCasasDec}), esperado);
    // One box means that the question was the end of it: neither a closing message nor an error
    // followed the No.
    QCOMPARE(a.op.caixas.size(), 1);
    QCOMPARE(a.op.caixas.at(0).texto, QStringLiteral("Confirma a Importação ?"));
    QCOMPARE(a.op.caixas.at(0).botoes, Janela::Botoes::SimNao);
    QCOMPARE(a.op.caixas.at(0).icone, Janela::Icone::Nenhum);
    QCOMPARE(a.op.relatorio, QStringList{QStringLiteral("linha da execução anterior")});
    // The loop records each row it visits, so an empty list shows that it did not start, even
    // though the sellers' row was ticked.
    QVERIFY(a.op.selecionadasCatalogo.isEmpty());
    QCOMPARE(linhas(a.destino, QStringLiteral("SELECT COUNT(*) FROM TabVendedor")), QStringList{QStringLiteral("0")});
}

// Each ticked master row goes to its converter with the delete box as it is
// when the loop reaches the row; the operator's changes during the run count
// for the later master rows (the window keeps them as they were at the press).
// The rows that write documents go as the press worked them out before any
// row wrote: a row ticked during the run is not converted. A payment-method
// row passes through the master-table converter, which does nothing with it,
// to the treasury converter.
void TstCodigos::encaminhamento()
{
    // Three ticked rows cover the three routes: PagaComo reaches the treasury converter,
    // TabVendedor the master-table converter and VqCx02 the opening-balance recorder. MovCaixa
    // starts without a tick and gets one during the run.
    Ambiente a;
    teste::criaTabelaPassagem(a.passagem, QStringLiteral("VqTb05"), QStringLiteral("Codi C2; Descr C30"),
                              {{QStringLiteral("N"), QStringLiteral("Numerário")}});
    teste::criaTabelaPassagem(a.passagem, QStringLiteral("VqVd01"), QStringLiteral("Codi C4; Nome C30"),
                              {{QStringLiteral("01"), QStringLiteral("Ana")}});
    // Rows an earlier run made: only a delete step removes them.
    a.destino.executa(QStringLiteral("INSERT INTO PagaComo (Codigo,Descricao,ConfPassa) VALUES ('C','Antiga',5)"));
    // Converted rows carry ConfPassa 5, and the delete step goes by that mark. With the same mark
    // on 'C' and '99', what remains of each tells whether the delete box counted when its row was
    // converted.
    a.destino.executa(QStringLiteral("INSERT INTO TabVendedor (Codigo,Descricao,ConfPassa) VALUES ('99','Antigo',5)"));
    a.op.relatorio = QStringList{QStringLiteral("linha da execução anterior")};

    // Both indexes are looked up before the hook is set, because the hook captures them by
    // reference and uses them during the press.
    const int vendedores = a.linhaCatalogo(QStringLiteral("TabVendedor"));
    const int movCaixa = a.linhaCatalogo(QStringLiteral("MovCaixa"));
    // The hook runs inside the press, each time the conversion yields to the window. The empty
    // check protects last() when a yield comes before the first row is recorded.
    a.op.aoCeder = [&]() {
        // When the loop reaches the sellers: tick the delete box and a later row.
        if (!a.op.selecionadasCatalogo.isEmpty() && a.op.selecionadasCatalogo.last() == vendedores) {
            // The change lands after the sellers' row is recorded and before its old rows are
            // removed: that is why '99' is gone at the end while the payment method 'C' is still
            // there.
            a.op.eliminarValor = 1;
            a.op.catalogo[movCaixa].marcada = true;
        }
    };
    a.op.marcaCatalogo(QStringLiteral("PagaComo"));
    a.op.marcaCatalogo(QStringLiteral("TabVendedor"));
    a.op.marcaCatalogo(QStringLiteral("VqCx02"));
    a.op.respostas = {Janela::Resposta::Sim};
    cmdConverteTabela_Click(a.op, a.conversores());

    QVERIFY(a.op.relatorio.isEmpty());
    // The list has all 36 catalogue rows although three were ticked at the press: the loop records
    // a row whether or not it is converted.
    QCOMPARE(a.op.selecionadasCatalogo.size(), 36);
    // 'C' survives because the delete box was still clear when the payment methods were converted;
    // 'N' was added beside it with mark 5.
    QCOMPARE(linhas(a.destino, QStringLiteral("SELECT Codigo,Descricao,ConfPassa FROM PagaComo ORDER BY Codigo")),
             (QStringList{QStringLiteral("C|Antiga|5"), QStringLiteral("N|Numerário|5")}));
    QCOMPARE(linhas(a.destino, QStringLiteral("SELECT Codigo,Descricao FROM TabVendedor ORDER BY Codigo")),
             QStringList{QStringLiteral("01|Ana")});
    // MovCaixa was ticked in mid-run, too late to be converted, so the movement recorder stays
    // empty.
    QVERIFY(a.movimentos.isEmpty());
    // The recorded delete value is 0 although the box had been set to 1 by the end of the run:
    // document rows use the value taken at the press.
    QCOMPARE(a.saldos, (QList<std::pair<QString, int>>{{QStringLiteral("VqCx02"), 0}}));
    QVERIFY(mostrouFim(a.op));
    QVERIFY(!a.op.ocupadoAgora);
}

// Both converters trim and upper-case the key in the caller's variable.
void TstCodigos::chaveAparada()
{
    Ambiente a;
    teste::criaTabelaPassagem(a.passagem, QStringLiteral("VqVd01"), QStringLiteral("Codi C4; Nome C30"),
                              {{QStringLiteral("01"), QStringLiteral("Ana")}});
    teste::criaTabelaPassagem(a.passagem, QStringLiteral("VqCx01"), QStringLiteral("Codi C4; Nome C30"),
                              {{QStringLiteral("1"), QStringLiteral("Loja")}});
    // The key must be a variable, since the converters take it by reference and write the
    // normalised form back. The same variable is then handed from one converter to the other, as
    // happens for a master row in a run.
    QString chave = QStringLiteral("  tabvendedor ");
    int eliminar = 0;
    ConverteTabelaBase(a.op, chave, eliminar);
    QCOMPARE(chave, QStringLiteral("TABVENDEDOR"));
    ConverteTesouraria(a.op, chave, eliminar); // not a treasury key: nothing
    chave = QStringLiteral(" caixas  ");
    ConverteTabelaBase(a.op, chave, eliminar); // not a master key: nothing
    // A bar still at 0 shows that the master-table converter stepped over no rows for a treasury
    // key.
    QCOMPARE(a.op.valorBarra, 0.0);
    ConverteTesouraria(a.op, chave, eliminar);
    QCOMPARE(chave, QStringLiteral("CAIXAS"));
    QCOMPARE(linhas(a.destino, QStringLiteral("SELECT Codigo FROM TabVendedor")), QStringList{QStringLiteral("01")});
    QCOMPARE(linhas(a.destino, QStringLiteral("SELECT Codigo FROM Caixas")), QStringList{QStringLiteral("1")});
    QVERIFY(!a.op.ocupadoAgora);
}

// Each row describes one section of the converters from end to end: staging data, statements run
// before the press, queries run after it and the rows they must return. Codes are compared as
// text, so an ORDER BY puts "105" before "7". Most sections count a row with a blank code on the
// bar even though they write nothing for it.
void TstCodigos::seccoes_data()
{
    QTest::addColumn<QString>("chave");            // the catalogue row's key
    QTest::addColumn<QString>("tabela");           // staging table
    QTest::addColumn<QString>("colunas");
    QTest::addColumn<Linhas>("dados");
    QTest::addColumn<QStringList>("prepara");      // statements on staging, then on the target ("D:")
    QTest::addColumn<QStringList>("consultas");    // "P:" staging, else target; results joined
    QTest::addColumn<QStringList>("esperado");
    QTest::addColumn<int>("lidas");                // rows stepped on the progress bar
    QTest::addColumn<QString>("estado");           // one of the status lines shown

    // Used in the banks case to build the account O'12, which keeps its plain apostrophe, while
    // cleaned codes and names show ´ in its place.
    const QString ap = QStringLiteral("'");
    // " 7 " is trimmed to "7" and A'B becomes A´B. The blank code gives no row but is still read,
    // so two rows come out of three steps.
    QTest::newRow("descontos: código limpo, sem ConfPassa")
        << "TabDescontosTabelados" << "VqTb06" << "Codi C5; Descr C30; Desc1 N; Desc2 N; Desc3 N"
        << Linhas{{"A'B", "Revenda", 10, 5, 2.5}, {" 7 ", "Público", 0, 0, 0}, {"  ", "Sem código", 1, 1, 1}}
        << QStringList{}
        << QStringList{"SELECT Codigo,Descricao,Desconto1,Desconto2,Desconto3,Utilizador FROM TabDescontosTabelados "
                       "ORDER BY Codigo"}
        << QStringList{"7|Público|0|0|0|00", "A´B|Revenda|10|5|2.5|00"} << 3 << "TABDESCONTOSTABELADOS -> A´B";
    // "0012" and "912" both shorten to "12": Ana was read first and stays, and Outro is skipped
    // without a report line. "5" is not padded. Four rows are read and two written.
    QTest::newRow("vendedores: últimos dois, o primeiro lido fica")
        << "TabVendedor" << "VqVd01" << "Codi C4; Nome C30"
        << Linhas{{"0012", "Ana"}, {"5", "Rui D'Ávila"}, {"912", "Outro"}, {"   ", "Branco"}} << QStringList{}
        << QStringList{"SELECT Codigo,Descricao,Contactos,Sexo,ConfPassa,Utilizador FROM TabVendedor ORDER BY Codigo"}
        << QStringList{"12|Ana|||5|00", "5|Rui D´Ávila|||5|00"} << 4 << "TABVENDEDOR -> 12";
    const QString colunasArmazem = QStringLiteral(
        "SELECT Codigo,Descricao,Linha1,Linha2,Linha7,ObsGerais,ObsRodape,Carga,Descarga,ControlaAno,ControlaMes,"
        "Ano,Mes,ConfPassa,Utilizador FROM Armazens ORDER BY Codigo");
    // "7" is padded to "007", while "1234" keeps its four characters. The description is cut to 25
    // characters, ending in "Distri". Linha1 takes the company name from ParamGeral with its outer
    // spaces removed.
    QTest::newRow("armazéns: zeros à esquerda, nunca cortado")
        << "Armazens" << "VqTb13" << "Codi C4; Descr C40"
        << Linhas{{"7", "Armazém Central de Distribuição Norte"}, {"1234", "Loja"}}
        << QStringList{"D:UPDATE ParamGeral SET NomeEmpresa='  Vinhos do Douro, Lda  '"} << QStringList{colunasArmazem}
        << QStringList{"007|Armazém Central de Distri|Vinhos do Douro, Lda|||||Nossas Instalações|Na Morada Indicada|0|0|||5|00",
                       "1234|Loja|Vinhos do Douro, Lda|||||Nossas Instalações|Na Morada Indicada|0|0|||5|00"}
        << 2 << "ARMAZENS -> 007";
    // With no row in ParamGeral, Linha1 is empty text, not Null; the next case, where the row
    // exists but its name is Null, must give Null.
    QTest::newRow("armazéns: sem parâmetros")
        << "Armazens" << "VqTb13" << "Codi C4; Descr C40" << Linhas{{"1", "Sede"}}
        << QStringList{"D:DELETE FROM ParamGeral"}
        << QStringList{"SELECT Codigo,Linha1 FROM Armazens"} << QStringList{"001|"} << 1 << "ARMAZENS -> 001";
    QTest::newRow("armazéns: nome da empresa ausente")
        << "Armazens" << "VqTb13" << "Codi C4; Descr C40" << Linhas{{"1", "Sede"}}
        << QStringList{"D:UPDATE ParamGeral SET NomeEmpresa=NULL"}
        << QStringList{"SELECT Codigo,Linha1 FROM Armazens"} << QStringList{"001|<nulo>"} << 1 << "ARMAZENS -> 001";
    // A code of spaces must not be padded into "000": the row is left out, though the bar counts
    // it.
    QTest::newRow("armazéns: código em branco fica de fora")
        << "Armazens" << "VqTb13" << "Codi C4; Descr C40" << Linhas{{"   ", "Sem código"}, {"2", "Loja"}}
        << QStringList{} << QStringList{"SELECT Codigo,Descricao FROM Armazens ORDER BY Codigo"}
        << QStringList{"002|Loja"} << 2 << "ARMAZENS -> 002";
    // "00105" keeps its last three characters, "105". The shorter "7" stays as it is, without the
    // padding that warehouses get.
    QTest::newRow("famílias de clientes: últimos três")
        << "TabFamCli" << "VqTb02" << "Codi C5; Descr C30"
        << Linhas{{"00105", "Revenda"}, {"7", "Público"}, {"", "Branco"}} << QStringList{}
        << QStringList{"SELECT Codigo,Descricao,ConsideraKX,ConfPassa,Utilizador FROM TabFamCli ORDER BY Codigo"}
        << QStringList{"105|Revenda|0|5|00", "7|Público|0|5|00"} << 3 << "TABFAMCLI -> 105";
    // The old codes do not set the order: Z, A, M become 001, 002, 003 because they were copied in
    // that order. Each new code is also written to Equivalencia in staging, beside its old one. A
    // Null description becomes "Não definida", but an empty one stays empty.
    QTest::newRow("grupos: numerados pela ordem de cópia")
        << "TabGrupoPro" << "VqTb10" << "Codi C3; Descr C30"
        << Linhas{{"Z", "Ferragens"}, {"A", "Tintas"}, {"M", ""}}
        << QStringList{"ALTER TABLE VqTb10 ADD COLUMN Equivalencia varchar(3)",
                       "UPDATE VqTb10 SET Descr=NULL WHERE Codi='A'"}
        << QStringList{"SELECT Codigo,Descricao,ConfPassa,Utilizador FROM TabGrupoPro ORDER BY Codigo",
                       "P:SELECT Codi,Equivalencia FROM VqTb10 ORDER BY NumRegisto"}
        << QStringList{"001|Ferragens|5|00", "002|Não definida|5|00", "003||5|00", "Z|001", "A|002", "M|003"} << 3
        << "TABGRUPOPRO -> 003";
    // Sorting by Coda ignores case, and ties keep copy order: F3 ("a") gets 001, F4 ("A") 002 and
    // F1 ("B") 003. F2 has no Coda, so it is not read at all: the bar reaches 3 and its
    // Equivalencia keeps the old XYZ.
    QTest::newRow("famílias: por Coda e cópia, sem Coda fica de fora")
        << "TabFamPro" << "VqTb11" << "Codi C3; Coda C3; Descr C30"
        << Linhas{{"F1", "B", "Parafusos"}, {"F2", "", "Sem grupo"}, {"F3", "a", "Pregos"}, {"F4", "A", "Anilhas"}}
        << QStringList{"ALTER TABLE VqTb11 ADD COLUMN Equivalencia varchar(3)", "UPDATE VqTb11 SET Equivalencia='XYZ'"}
        << QStringList{"SELECT Codigo,Descricao,OrderKX,ConfPassa,Utilizador FROM TabFamPro ORDER BY Codigo",
                       "P:SELECT Codi,Equivalencia FROM VqTb11 ORDER BY NumRegisto"}
        << QStringList{"001|Pregos||5|00", "002|Anilhas||5|00", "003|Parafusos||5|00", "F1|003", "F2|XYZ", "F3|001",
                       "F4|002"}
        << 3 << "TABFAMPRO -> 002";
    // "0145" and "9945" both become bank 45: the first makes the bank, yet each old code gets its
    // own account. The NIB is trimmed and its last 21 characters kept, which drops "PT5000"; a
    // short one such as "123" stays whole. An empty note adds nothing, but a later note brings its
    // line break even when no text precedes it, hence the leading break for O'12. The row without
    // a code makes neither bank nor account.
    QTest::newRow("bancos: últimos dois, uma conta por código antigo")
        << "Bancos" << "VqBc01"
        << "Codi C6; Nome C30; Telf C15; TFax C15; Mora C30; Loca C30; TCodP C10; Emai C30; Cont C30; Obse1 C30; "
           "Obse2 C30; Obse3 C30; NIB C30"
        << Linhas{{"0145", "Banco D'Ouro", "220000000", "220000001", "Rua A", "Porto", "4000-001", "geral@bo.pt",
                   "Sr. Silva", "Nota 1", "", "Nota 3", "  PT5000001111222233334444555  "},
                  {"9945", "Outro", "", "", "", "", "", "", "", "Obs só", "", "", "123"},
                  {"O'12", "   ", "", "", "", "", "", "", "", "", "Só a segunda", "", ""},
                  {"  ", "Sem código", "", "", "", "", "", "", "", "", "", "", ""}}
        << QStringList{}
        << QStringList{"SELECT Codigo,Descricao,Telefone,Fax,Morada1,Morada2,CodPostal,Email,CmdLine,Observa,Situacao,"
                       "ConfPassa,Utilizador FROM Bancos ORDER BY Codigo",
                       "SELECT Banco,Conta,Nib,Plafom,GestorConta,Contabil,Observa,PagaComo,LocalEmissao,TipoConta,"
                       "Defeito,Situacao,ConfPassa,Utilizador FROM ContaBan ORDER BY NumRegisto"}
        << QStringList{"12|Não Definido||||||||\r\nSó a segunda|A|5|00",
                       "45|Banco D´Ouro|220000000|220000001|Rua A|Porto|4000-001|geral@bo.pt||Sr. Silva\r\nNota 1\r\n"
                       "Nota 3|A|5|00",
                       "45|0145|001111222233334444555|999999999|Sr. Silva||Nota 1\r\nNota 3||||0|A|5|00",
                       "45|9945|123|999999999|||Obs só||||0|A|5|00",
                       "12|O" + ap + "12||999999999|||\r\nSó a segunda||||0|A|5|00"}
        << 4 << "BANCOS -> 45";
    // "107" and "507" both give "07", and the first one read wins. "7" is not padded, so it
    // remains a separate cash desk. In "O'1" the replaced apostrophe counts as one of the last two
    // characters, giving "´1".
    QTest::newRow("caixas: últimos dois, apóstrofo antes do corte")
        << "Caixas" << "VqCx01" << "Codi C4; Nome C30"
        << Linhas{{"7", "Caixa D'Ajuda"}, {"107", "Loja"}, {"O'1", ""}, {"507", "Repetida"}} << QStringList{}
        << QStringList{"SELECT Codigo,Descricao,Contabil,Observa,Situacao,ConfPassa,Utilizador FROM Caixas ORDER BY Codigo"}
        << QStringList{"07|Loja|||A|5|00", "7|Caixa D´Ajuda|||A|5|00", "´1||||A|5|00"} << 4 << "CAIXAS -> ´1";
    // "12" gives "2", its last character. The long description stops after 25 characters, at
    // "moed", and the apostrophe in "Cheque D'Outro" is kept, unlike in the sections that replace
    // it.
    QTest::newRow("formas de pagamento: último carácter, 25 da descrição")
        << "PagaComo" << "VqTb05" << "Codi C3; Descr C40"
        << Linhas{{"N", "Numerário em notas e moedas do dia"}, {"12", "Cheque D'Outro"}, {"", "Nada"}}
        << QStringList{}
        << QStringList{"SELECT Codigo,Descricao,Reembolso,Foto,ConfPassa,Utilizador FROM PagaComo ORDER BY Codigo"}
        << QStringList{"2|Cheque D'Outro|0||5|00", "N|Numerário em notas e moed|0||5|00"} << 3 << "PAGACOMO -> 2";
}

void TstCodigos::seccoes()
{
    QFETCH(QString, chave);
    QFETCH(QString, tabela);
    QFETCH(QString, colunas);
    QFETCH(Linhas, dados);
    QFETCH(QStringList, prepara);
    QFETCH(QStringList, consultas);
    QFETCH(QStringList, esperado);
    QFETCH(int, lidas);
    QFETCH(QString, estado);

    // The staging table has to exist before the preparing statements run, since some of them add a
    // column to it or change its rows.
    Ambiente a;
    teste::criaTabelaPassagem(a.passagem, tabela, colunas, dados);
    for (const QString& p : prepara) {
        // Statements without a prefix go to staging, whereas queries without a prefix go to the
        // target. mid(2) removes the two-character prefix before execution.
        if (p.startsWith(QStringLiteral("D:")))
            a.destino.executa(p.mid(2));
        else
            a.passagem.executa(p);
    }
    // The treasury converter that follows a master row sets the value back
    // to 0: the highest value reached is what the section stepped.
    double maisAlto = 0;
    a.op.aoCeder = [&]() { maisAlto = qMax(maisAlto, a.op.valorBarra); };
    a.corre({chave});

    QStringList obtido;
    // The results of all queries are joined into one list in query order, so the expected list
    // must follow that order too.
    for (const QString& c : consultas)
        obtido << (c.startsWith(QStringLiteral("P:")) ? linhas(a.passagem, c.mid(2)) : linhas(a.destino, c));
    QCOMPARE(obtido, esperado);
    QVERIFY(a.op.relatorio.isEmpty());
    QVERIFY(mostrouFim(a.op));
    QCOMPARE(a.op.caixas.size(), 2); // the question and the closing message
    // A run shows many status lines, so the check asks whether the expected one appeared at any
    // point, not whether it was the last.
    QVERIFY(a.op.estados.contains(kCrLf + estado));
    // The maximum is one more than the number of staged rows, including rows the section does not
    // read: four families give 5 although the bar climbs to 3.
    QCOMPARE(a.op.maximo, double(dados.size() + 1));
    QCOMPARE(maisAlto, double(lidas));
    // Every converted row is stamped with the moment it was written.
    const QString tabelaDestino = chave == QStringLiteral("Bancos") ? QStringLiteral("ContaBan") : chave;
    // The key doubles as the target table's name, except that for Bancos the accounts are checked.
    // The count returns one row even when nothing matches, so success reads "0" and not an empty
    // list.
    QCOMPARE(linhas(a.destino, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE DataSys IS NULL").arg(tabelaDestino)),
             QStringList{QStringLiteral("0")});
}

// Each case gives two states of the target. The staging change between runs makes them differ: the
// old text must remain until a run deletes, and then the new text must appear.
void TstCodigos::reconversao_data()
{
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("colunas");
    QTest::addColumn<Linhas>("dados");
    QTest::addColumn<QStringList>("outros");     // rows of other sources, in the target before the first run
    QTest::addColumn<QString>("altera");         // staging change between runs
    QTest::addColumn<QString>("consulta");
    QTest::addColumn<QStringList>("primeira");   // after the first run, and after a second without deleting
    QTest::addColumn<QStringList>("eliminando"); // after a run with the delete box

    // These rows get ConfPassa 0, so the delete step, which goes by the mark 5, leaves them alone.
    // Some share a code with a staging row, to show that the conversion does not overwrite them.
    auto outros = [](const QString& tabela, const QStringList& codigos) {
        QStringList l;
        for (const QString& c : codigos)
            l << QStringLiteral("INSERT INTO %1 (Codigo,Descricao,ConfPassa) VALUES ('%2','Manual',0)").arg(tabela, c);
        return l;
    };
    // Fits tables that have a description and the mark; the discounts, which have no mark, and the
    // banks, which are read with their accounts, bring their own queries.
    auto consulta = [](const QString& tabela) {
        return QStringLiteral("SELECT Codigo,Descricao,ConfPassa FROM %1 ORDER BY Codigo").arg(tabela);
    };

    // The manual '02' blocks Rui in every run. Deleting removes just '01', which comes back as Ana
    // Maria.
    QTest::newRow("vendedores") << "TabVendedor" << "VqVd01" << "Codi C4; Nome C30"
                                << Linhas{{"01", "Ana"}, {"02", "Rui"}} << outros("TabVendedor", {"02", "77"})
                                << "UPDATE VqVd01 SET Nome='Ana Maria' WHERE Codi='01'" << consulta("TabVendedor")
                                << QStringList{"01|Ana|5", "02|Manual|0", "77|Manual|0"}
                                << QStringList{"01|Ana Maria|5", "02|Manual|0", "77|Manual|0"};
    // Tabulated discounts carry no mark: the delete step empties the table.
    QTest::newRow("descontos") << "TabDescontosTabelados" << "VqTb06" << "Codi C5; Descr C30; Desc1 N; Desc2 N; Desc3 N"
                               << Linhas{{"R", "Revenda", 10, 0, 0}}
                               << QStringList{"INSERT INTO TabDescontosTabelados (Codigo,Descricao) VALUES ('M','Manual')"}
                               << "UPDATE VqTb06 SET Descr='Revenda Nova'"
                               << "SELECT Codigo,Descricao FROM TabDescontosTabelados ORDER BY Codigo"
                               << QStringList{"M|Manual", "R|Revenda"} << QStringList{"R|Revenda Nova"};
    QTest::newRow("armazéns") << "Armazens" << "VqTb13" << "Codi C4; Descr C30" << Linhas{{"1", "Central"}}
                              << outros("Armazens", {"900"}) << "UPDATE VqTb13 SET Descr='Sede'" << consulta("Armazens")
                              << QStringList{"001|Central|5", "900|Manual|0"}
                              << QStringList{"001|Sede|5", "900|Manual|0"};
    // The staging change renames both families, yet it shows in '10' alone, because '20' belongs
    // to the manual row.
    QTest::newRow("famílias de clientes")
        << "TabFamCli" << "VqTb02" << "Codi C5; Descr C30" << Linhas{{"10", "Revenda"}, {"20", "Público"}}
        << outros("TabFamCli", {"20", "900"}) << "UPDATE VqTb02 SET Descr='Revenda A'" << consulta("TabFamCli")
        << QStringList{"10|Revenda|5", "20|Manual|0", "900|Manual|0"}
        << QStringList{"10|Revenda A|5", "20|Manual|0", "900|Manual|0"};
    // Numbering starts at 001 although '900' is already there, so it does not continue from the
    // highest code. Running again without deleting must not add 003 and 004, and after deleting
    // the same two codes are given out again.
    QTest::newRow("grupos") << "TabGrupoPro" << "VqTb10" << "Codi C3; Descr C30"
                            << Linhas{{"A", "Tintas"}, {"B", "Ferragens"}} << outros("TabGrupoPro", {"900"})
                            << "UPDATE VqTb10 SET Descr='Tintas e Vernizes' WHERE Codi='A'" << consulta("TabGrupoPro")
                            << QStringList{"001|Tintas|5", "002|Ferragens|5", "900|Manual|0"}
                            << QStringList{"001|Tintas e Vernizes|5", "002|Ferragens|5", "900|Manual|0"};
    QTest::newRow("famílias de produtos")
        << "TabFamPro" << "VqTb11" << "Codi C3; Coda C3; Descr C30" << Linhas{{"F1", "A", "Pregos"}}
        << outros("TabFamPro", {"900"}) << "UPDATE VqTb11 SET Descr='Pregos Finos'" << consulta("TabFamPro")
        << QStringList{"001|Pregos|5", "900|Manual|0"} << QStringList{"001|Pregos Finos|5", "900|Manual|0"};
    // Both old codes end in 45, so there is one bank with two accounts, and a repeated run must
    // duplicate neither. The parentheses around the inserts matter: without them the extra
    // statement would be taken as the next column of the test row and not as part of the list.
    QTest::newRow("bancos e contas")
        << "Bancos" << "VqBc01"
        << "Codi C6; Nome C30; Telf C15; TFax C15; Mora C30; Loca C30; TCodP C10; Emai C30; Cont C30; Obse1 C30; "
           "Obse2 C30; Obse3 C30; NIB C30"
        << Linhas{{"0145", "Banco A"}, {"O'45", "Banco B"}}
        << (outros("Bancos", {"77"})
            << "INSERT INTO ContaBan (Banco,Conta,ConfPassa) VALUES ('77','123',0)")
        << "UPDATE VqBc01 SET Nome='Banco Novo' WHERE Codi='0145'"
        << "SELECT Codigo,Descricao,ConfPassa FROM Bancos UNION ALL "
           "SELECT Banco,Conta,ConfPassa FROM ContaBan ORDER BY 1,2"
        << QStringList{"45|0145|5", "45|Banco A|5", "45|O'45|5", "77|123|0", "77|Manual|0"}
        << QStringList{"45|0145|5", "45|Banco Novo|5", "45|O'45|5", "77|123|0", "77|Manual|0"};
    QTest::newRow("caixas") << "Caixas" << "VqCx01" << "Codi C4; Nome C30" << Linhas{{"1", "Loja"}}
                            << outros("Caixas", {"9"}) << "UPDATE VqCx01 SET Nome='Loja Nova'" << consulta("Caixas")
                            << QStringList{"1|Loja|5", "9|Manual|0"} << QStringList{"1|Loja Nova|5", "9|Manual|0"};
    // The manual 'C' keeps Cheque out in every run, while 'T' has no counterpart in staging and
    // must simply survive.
    QTest::newRow("formas de pagamento")
        << "PagaComo" << "VqTb05" << "Codi C3; Descr C30" << Linhas{{"N", "Numerário"}, {"C", "Cheque"}}
        << outros("PagaComo", {"C", "T"}) << "UPDATE VqTb05 SET Descr='Dinheiro' WHERE Codi='N'" << consulta("PagaComo")
        << QStringList{"C|Manual|0", "N|Numerário|5", "T|Manual|0"}
        << QStringList{"C|Manual|0", "N|Dinheiro|5", "T|Manual|0"};
}

// A second run without the delete box adds nothing and changes nothing, nor
// does one with the box greyed (2); a run with it ticked replaces what the
// earlier runs wrote and keeps the rows of other sources, whose codes the
// conversion skips.
void TstCodigos::reconversao()
{
    QFETCH(QString, chave);
    QFETCH(QString, tabela);
    QFETCH(QString, colunas);
    QFETCH(Linhas, dados);
    QFETCH(QStringList, outros);
    QFETCH(QString, altera);
    QFETCH(QString, consulta);
    QFETCH(QStringList, primeira);
    QFETCH(QStringList, eliminando);

    Ambiente a;
    teste::criaTabelaPassagem(a.passagem, tabela, colunas, dados);
    // The group and family sections write each new code to Equivalencia, which the column lists of
    // these cases do not contain, so it is added before the first run.
    if (tabela == QStringLiteral("VqTb10") || tabela == QStringLiteral("VqTb11"))
        a.passagem.executa(QStringLiteral("ALTER TABLE %1 ADD COLUMN Equivalencia varchar(3)").arg(tabela));
    // The rows of other sources must be there before the first run, or the conversion would take
    // their codes.
    executaTodas(a.destino, outros);

    a.corre({chave});
    QCOMPARE(linhas(a.destino, consulta), primeira);
    a.passagem.executa(altera);
    a.corre({chave});
    // The staging text has changed by now, so an unchanged target shows that rows already
    // converted are skipped and not updated.
    QCOMPARE(linhas(a.destino, consulta), primeira);
    QVERIFY(a.op.relatorio.isEmpty());
    // corre does not clear the status lines, so they are emptied here; the search for "Eliminando"
    // then covers the run with the greyed box alone.
    a.op.estados.clear();
    a.corre({chave}, 2);
    QCOMPARE(linhas(a.destino, consulta), primeira);
    QVERIFY(!a.op.estados.join(QString()).contains(QStringLiteral("Eliminando")));
    // The value 1 is the one that deletes. The marked rows go first, which frees their codes, and
    // the conversion then writes them again with the changed staging text.
    a.corre({chave}, 1);
    QCOMPARE(linhas(a.destino, consulta), eliminando);
    QVERIFY(mostrouFim(a.op));
}

// Three characters hold 999 codes: a group past them gets no code (and no
// stale one in Equivalencia) and a report line names it.
void TstCodigos::gruposAlemDe999()
{
    Ambiente a;
    Linhas dados;
    // Two groups more than the codes available: G1 to G999 take 001 to 999, and G1000 and G1001
    // are left over.
    for (int i = 1; i <= 1001; ++i)
        dados << QVariantList{QStringLiteral("G%1").arg(i), QStringLiteral("Grupo %1").arg(i)};
    teste::criaTabelaPassagem(a.passagem, QStringLiteral("VqTb10"), QStringLiteral("Codi C5; Descr C30"), dados);
    a.passagem.executa(QStringLiteral("ALTER TABLE VqTb10 ADD COLUMN Equivalencia varchar(3)"));
    // A value that no run would write is put in every row, so a Null afterwards proves that the
    // column was cleared and not merely left untouched.
    a.passagem.executa(QStringLiteral("UPDATE VqTb10 SET Equivalencia='XYZ'"));
    a.corre({QStringLiteral("TabGrupoPro")});

    // MAX compares text here, which agrees with numeric order because each code has three digits.
    QCOMPARE(linhas(a.destino, QStringLiteral("SELECT COUNT(*), MAX(Codigo) FROM TabGrupoPro")),
             QStringList{QStringLiteral("999|999")});
    // Reads across the limit: the last group that got a code and the two that did not.
    QCOMPARE(linhas(a.passagem, QStringLiteral("SELECT Codi, Equivalencia FROM VqTb10 WHERE NumRegisto>=999 "
                                               "ORDER BY NumRegisto")),
             (QStringList{QStringLiteral("G999|999"), QStringLiteral("G1000|<nulo>"), QStringLiteral("G1001|<nulo>")}));
    // The newest report line stands first, so G1001 comes before G1000 although it was processed
    // after it.
    QCOMPARE(a.op.relatorio, (QStringList{QStringLiteral("Grupo de Produtos sem Código (mais de 999) -> G1001"),
                                          QStringLiteral("Grupo de Produtos sem Código (mais de 999) -> G1000")}));
    QVERIFY(mostrouFim(a.op));
}

// An error ends the run where it happened: its number and description are
// shown, the rows written before stay, the later rows are not converted, and
// the window can run again.
void TstCodigos::erroAMeio()
{
    Ambiente a;
    teste::criaTabelaPassagem(a.passagem, QStringLiteral("VqVd01"), QStringLiteral("Codi C4; Nome C30"),
                              {{QStringLiteral("01"), QStringLiteral("Ana")}});
    teste::criaTabelaPassagem(a.passagem, QStringLiteral("VqTb02"), QStringLiteral("Codi C5; Descr C30"),
                              {{QStringLiteral("10"), QStringLiteral("Revenda")}});
    // The warehouses (between the two in the catalogue) have no staging table.
    a.corre({QStringLiteral("TabVendedor"), QStringLiteral("Armazens"), QStringLiteral("TabFamCli"),
             QStringLiteral("MovCliente")});

    // The question and the error box: the closing message does not follow a failed run.
    QCOMPARE(a.op.caixas.size(), 2);
    const Operador::Caixa& erro = a.op.caixas.last();
    QCOMPARE(erro.icone, Janela::Icone::Critico);
    // The error text has three lines: the number, the description and a hint.
    const QStringList partes = erro.texto.split(kCrLf);
    QCOMPARE(partes.size(), 3);
    bool numero = false;
    // toInt sets the flag to true only when the whole text is a valid integer, so a number mixed
    // with words would fail the check.
    partes.at(0).toInt(&numero);
    QVERIFY(numero);
    QVERIFY2(partes.at(1).contains(QStringLiteral("VqTb13"), Qt::CaseInsensitive), qPrintable(partes.at(1)));
    // A staging table missing: the line that says where to look.
    QVERIFY2(partes.at(2).startsWith(QStringLiteral("Verifique o Directório dos Ficheiros DBF")), qPrintable(partes.at(2)));
    QVERIFY(!a.op.ocupadoAgora);
    // The sellers come before the failing warehouses and keep their row; the client families and
    // the movements come after them and must show no trace of the run.
    QCOMPARE(linhas(a.destino, QStringLiteral("SELECT Codigo FROM TabVendedor")), QStringList{QStringLiteral("01")});
    QCOMPARE(linhas(a.destino, QStringLiteral("SELECT COUNT(*) FROM TabFamCli")), QStringList{QStringLiteral("0")});
    QVERIFY(a.movimentos.isEmpty());

    // Once the table is there, the same selection runs to the end.
    teste::criaTabelaPassagem(a.passagem, QStringLiteral("VqTb13"), QStringLiteral("Codi C4; Descr C30"),
                              {{QStringLiteral("1"), QStringLiteral("Sede")}});
    // The delete box is clear, so the seller written by the failed run is found and skipped, and
    // the run goes on to the rows it missed.
    a.corre({QStringLiteral("TabVendedor"), QStringLiteral("Armazens"), QStringLiteral("TabFamCli"),
             QStringLiteral("MovCliente")});
    QVERIFY(mostrouFim(a.op));
    QCOMPARE(linhas(a.destino, QStringLiteral("SELECT Codigo FROM TabFamCli")), QStringList{QStringLiteral("10")});
    // The list is not cleared between the two presses, so a size of 1 means that the failed run
    // added nothing and this one made a single call.
    QCOMPARE(a.movimentos.size(), 1);
}

// A section that fails on its second row keeps the first: the batch it was
// written in is committed as the error leaves, and the error reaches the operator.
void TstCodigos::erroDepoisDeEscrever()
{
    Ambiente a;
    teste::criaTabelaPassagem(a.passagem, QStringLiteral("VqVd01"), QStringLiteral("Codi C4; Nome C30"),
                              {{QStringLiteral("01"), QStringLiteral("Ana")}, {QStringLiteral("02"), QStringLiteral("Rui")}});
    // The trigger lets the first insert through, since the table is still empty, and refuses the
    // second. In SQLite, ABORT undoes the failing statement but leaves the transaction and its
    // earlier rows in place, so Ana's row can still be committed.
    a.destino.executa(QStringLiteral("CREATE TRIGGER SoUmVendedor BEFORE INSERT ON TabVendedor "
                                     "WHEN (SELECT COUNT(*) FROM TabVendedor) >= 1 "
                                     "BEGIN SELECT RAISE(ABORT, 'recusado'); END"));
    a.corre({QStringLiteral("TabVendedor")});

    QCOMPARE(a.op.caixas.size(), 2);
    QCOMPARE(a.op.caixas.last().icone, Janela::Icone::Critico);
    // The trigger's own text must reach the box, which shows that the database error is passed on
    // and not replaced by a general message.
    QVERIFY2(a.op.caixas.last().texto.contains(QStringLiteral("recusado")), qPrintable(a.op.caixas.last().texto));
    QCOMPARE(linhas(a.destino, QStringLiteral("SELECT Codigo,Descricao FROM TabVendedor")), QStringList{QStringLiteral("01|Ana")});
    QVERIFY(!a.op.ocupadoAgora);
}

// Makes a main function that runs the tests without a graphical application. The moc file is
// included after it because a class with Q_OBJECT that is defined in a source file needs its
// generated code in the same file.
QTEST_GUILESS_MAIN(TstCodigos)
#include "tst_codigos.moc"
