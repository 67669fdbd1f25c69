// The two product recoding tools of "Passo 5" on a target database, through
// the window contract: new codes, the lines that follow them, the report
// table, the refusals and the roll-back.
#include "basedados.h"
#include "leitura.h"
#include "operador.h"
#include "passagem.h"
#include "frame/ligacao.h"
#include "postconversion/recodificacao.h"
#include <QtTest>

using namespace conv;
using conv::teste::Operador;

namespace {

// Separates the engine's number from the description in an error box; verificaErro splits on it.
const QString kCrLf = QStringLiteral("\r\n");
// Expected as the first box of every run, so each list compared with textos() opens with it.
const QString kConfirma = QStringLiteral("Confirma o Processamento?");
// The two tools announce the report table with texts that differ only in the last word,
// "recodificados" here and "alterados" in kCriada, so the constants can't be swapped between their
// tests.
const QString kCriada26 =
    QStringLiteral("Foi criada a tabela [ProdutosRecodificados] para relatório dos produtos recodificados");
const QString kCriada = QStringLiteral("Foi criada a tabela [ProdutosRecodificados] para relatório dos produtos alterados");
// Only the digit-removing tool closes with one of these three texts. kNenhum stands alone, without
// kCriada before it.
const QString kTodos = QStringLiteral("Todos os produtos foram alterados com sucesso.");
const QString kNemTodos = QStringLiteral("Nem todos os produtos foram alterados com sucesso.");
const QString kNenhum = QStringLiteral("Não foi alterado qualquer produto!");

// A target database with its scripted operator, built anew by each test. It starts with control 1
// and two equal cut lengths of 5, settings the 26-29 recoding accepts; tests that need others call
// definicoes() before the run.
struct Ambiente : teste::DestinoComOperador {
    Ambiente() { definicoes(1, 5, 5); }

    // Takes variants so that a test can bind NULL as well as a number. It only updates, so it has
    // no effect once the ParamGeral row has been deleted.
    void definicoes(const QVariant& controlo, const QVariant& corte, const QVariant& corteQuant)
    {
        destino.executa(QStringLiteral("UPDATE ParamGeral SET ControlOficial=?, PrefixoPrecoCorte1=?, PrefixoQuantCorte1=?"),
                        {controlo, corte, corteQuant});
    }

    // Inserts in list order, which codigos() later relies on. 'EXT' and 'LOC' are markers that
    // show whether a run rewrote the two further codes, and the description keeps the old code
    // readable after the product has a new one.
    void produtos(const QStringList& codigos)
    {
        for (const QString& c : codigos)
            destino.executa(QStringLiteral("INSERT INTO Produtos (Codigo,Descricao,CodigoProForneceExterno,"
                                           "CodigoProForneceLocal) VALUES (?,?,'EXT','LOC')"),
                            {c, QStringLiteral("Produto ") + c});
    }

    // For each code, two movement lines, a delivery-note history line and a
    // work-order line.
    void linhas(const QStringList& codigos)
    {
        for (const QString& c : codigos) {
            // Two movements against one line in each other table: expected lists must therefore
            // carry each code twice in their movement part.
            destino.executa(QStringLiteral("INSERT INTO MovProduto (Codigo,Tipo,Numero) VALUES (?,'C01','1')"), {c});
            destino.executa(QStringLiteral("INSERT INTO MovProduto (Codigo,Tipo,Numero) VALUES (?,'F01','2')"), {c});
            destino.executa(QStringLiteral("INSERT INTO HistoricoGuias (Codigo,Tipo,Numero) VALUES (?,'GR+','3')"), {c});
            destino.executa(QStringLiteral("INSERT INTO MovObra (Produto,NumObra) VALUES (?,'1')"), {c});
        }
    }

    QStringList consulta(const QString& sql) { return teste::linhas(destino, sql); }

    // The products in the order they were added, with their two further codes.
    QStringList codigos()
    {
        // Ordered by NumRegisto and not by code, so a product keeps its place in the list when its
        // code changes and the result can be compared position by position with what was inserted.
        return consulta(QStringLiteral("SELECT Codigo FROM Produtos ORDER BY NumRegisto"));
    }

    // Every line's product code, table by table.
    QStringList codigosLinhas()
    {
        // The three parts are joined in a fixed order, movements, history, works. Three codes
        // passed to linhas() give 6 + 3 + 3 = 12 entries.
        return consulta(QStringLiteral("SELECT Codigo FROM MovProduto ORDER BY NumRegisto"))
            + consulta(QStringLiteral("SELECT Codigo FROM HistoricoGuias ORDER BY NumRegisto"))
            + consulta(QStringLiteral("SELECT Produto FROM MovObra ORDER BY NumRegisto"));
    }

    // Asks the SQLite schema instead of the table itself, as a SELECT on a table that does not
    // exist would fail. Call it before relatorio() wherever the table may be absent.
    bool temRelatorio()
    {
        return destino.valor(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name='ProdutosRecodificados'"))
                   .toInt()
            == 1;
    }

    QStringList relatorio()
    {
        // DataSys changes from run to run, so only its presence is read: the trailing 1 in the
        // expected rows means that it was filled in.
        return consulta(QStringLiteral("SELECT CodigoAntigo,CodigoNovo,Descricao,DataSys IS NOT NULL "
                                       "FROM ProdutosRecodificados ORDER BY NumRegisto"));
    }

    QStringList textos() const
    {
        QStringList t;
        for (const Operador::Caixa& c : op.caixas)
            t << c.texto;
        return t;
    }

    // Clears the boxes of any earlier run, so that textos() tells of the last run alone, and
    // answers Yes to the question. A test of another answer has to call the tool directly.
    void recodifica26()
    {
        op.caixas.clear();
        op.respostas = {Janela::Resposta::Sim};
        cmdRecodificar26_Click(op);
    }

    // Fills in the operator's fields as the window would hold them. The width in `zeros` counts
    // only when `zerar` is set: with the defaults, 261 without 26 becomes 1, not fifteen
    // characters.
    void retiraDigitos(const QString& digitos, bool zerar = false, const QString& zeros = QStringLiteral("15"))
    {
        op.caixas.clear();
        op.digitosTexto = digitos;
        op.zerarValor = zerar ? 1 : 0;
        op.zerosTexto = zeros;
        op.respostas = {Janela::Resposta::Sim};
        cmdRetiraDigitosCodPro_Click(op);
    }

    // Everything a run may change.
    QStringList fotografia()
    {
        QStringList f = consulta(QStringLiteral("SELECT Codigo,CodigoProForneceExterno,CodigoProForneceLocal "
                                                "FROM Produtos ORDER BY NumRegisto"))
            + codigosLinhas();
        // The flag goes in before the rows, so an empty report table and no table at all give
        // different pictures. A roll-back test would otherwise miss a table left behind empty.
        f << QString::number(temRelatorio());
        if (temRelatorio())
            f += relatorio();
        return f;
    }

    // A statement that fails when the product of code `codigo` is changed.
    void falhaEm(const QString& codigo)
    {
        // SQLite takes no bound parameters inside a trigger, so the code is pasted into the text
        // and must hold no quote. The trigger fires on an update of any column of that product,
        // and ABORT makes the statement fail with the given text.
        destino.executa(QStringLiteral("CREATE TRIGGER falha BEFORE UPDATE ON Produtos WHEN OLD.Codigo='%1' "
                                       "BEGIN SELECT RAISE(ABORT, 'produto recusado'); END")
                            .arg(codigo));
    }
};

// The error box of a recoding: the engine's number and the description; an
// error of this program's own (`descricao`) shows its description alone,
// with no number that means nothing.
void verificaErro(const Operador& op, const QString& descricao = {})
{
    // The question and the error, with no report box between them. A failed check returns from
    // this helper only: Qt Test records the failure, but the calling test goes on to its next
    // line.
    QCOMPARE(op.caixas.size(), 2);
    const Operador::Caixa& erro = op.caixas.last();
    QCOMPARE(erro.titulo, QStringLiteral("ERRO"));
    QCOMPARE(erro.icone, Janela::Icone::Aviso);
    if (!descricao.isEmpty()) {
        QCOMPARE(erro.texto, descricao);
        return;
    }
    const QStringList partes = erro.texto.split(kCrLf);
    // Exactly one line break is allowed, between number and description, so a description of
    // several lines would fail here.
    QCOMPARE(partes.size(), 2);
    bool numero = false;
    // The value is dropped, as the number depends on the engine; what matters is that the first
    // part reads as an integer.
    partes.first().toInt(&numero);
    QVERIFY2(numero, qPrintable(erro.texto));
}

} // namespace

// A slot ending in _data fills the table for the slot of the same name, which then runs once for
// each row. The tests share no database, so their order does not matter.
class TstRecodificacao : public QObject {
    Q_OBJECT
private slots:
    void recodifica26ComLarguraCinco();
    void recodifica26CadaExecucaoDesdeUm();
    void recodifica26NaoCorta();
    void recodifica26SemParametros();
    void recodifica26Recusado_data();
    void recodifica26Recusado();
    void recodifica26ControloNulo();
    void recodifica26CorteNulo();
    void recodifica26Falha();
    void recodifica26RespostaNao();

    void retiraDigitosExemplo();
    void retiraDigitos_data();
    void retiraDigitos();
    void retiraDigitosCodigoDeLinhas_data();
    void retiraDigitosCodigoDeLinhas();
    void recodifica26SaltaCodigoDeLinhas();
    void retiraDigitosValoresLigados();
    void retiraDigitosFalha();
};

void TstRecodificacao::recodifica26ComLarguraCinco()
{
    Ambiente a;
    // 00001 and 00003 are already in use, and 25 and 30 lie just outside the 26-29 range. 2905 is
    // added before 261, so that numbering by order of entry would give other results than
    // numbering by code.
    a.produtos({QStringLiteral("00001"), QStringLiteral("2905"), QStringLiteral("00003"), QStringLiteral("261"),
                QStringLiteral("2705"), QStringLiteral("25"), QStringLiteral("30")});
    // The quote must reach the report unharmed, which shows that descriptions are carried as
    // values and not as SQL text.
    a.destino.executa(QStringLiteral("UPDATE Produtos SET Descricao='Vinho d''Alva' WHERE Codigo='2705'"));
    a.linhas({QStringLiteral("261"), QStringLiteral("2905"), QStringLiteral("25")});
    a.recodifica26();

    QCOMPARE(a.textos(), (QStringList{kConfirma, kCriada26}));
    QCOMPARE(a.op.caixas.first().botoes, Janela::Botoes::SimNao);
    QCOMPARE(a.op.caixas.first().icone, Janela::Icone::Nenhum);
    QCOMPARE(a.op.caixas.last().icone, Janela::Icone::Informacao);
    // In code order: 261, 2705, 2905 take 00002, 00004, 00005.
    QCOMPARE(a.codigos(), (QStringList{"00001", "00005", "00003", "00002", "00004", "25", "30"}));
    // Both further codes of the recoded product take the new code, hence 00004 twice in a row.
    QCOMPARE(a.consulta(QStringLiteral("SELECT CodigoProForneceExterno || CodigoProForneceLocal FROM Produtos "
                                       "WHERE Codigo='00004'")),
             QStringList{"0000400004"});
    // A product outside the range keeps its marker.
    QCOMPARE(a.consulta(QStringLiteral("SELECT CodigoProForneceExterno FROM Produtos WHERE Codigo='25'")),
             QStringList{"EXT"});
    QCOMPARE(a.codigosLinhas(), (QStringList{"00002", "00002", "00005", "00005", "25", "25",      // movements
                                             "00002", "00005", "25", "00002", "00005", "25"})); // history, works
    QCOMPARE(a.relatorio(), (QStringList{"261|00002|Produto 261|1", "2705|00004|Vinho d'Alva|1",
                                         "2905|00005|Produto 2905|1"}));
}

void TstRecodificacao::recodifica26CadaExecucaoDesdeUm()
{
    Ambiente a;
    // Nothing to recode: the report table is made all the same.
    a.produtos({QStringLiteral("12345")});
    // 12345 does not begin with 26 to 29, so this run changes no product.
    a.recodifica26();
    QCOMPARE(a.textos(), (QStringList{kConfirma, kCriada26}));
    QVERIFY(a.temRelatorio());
    QVERIFY(a.relatorio().isEmpty());
    QCOMPARE(a.codigos(), QStringList{"12345"});

    a.produtos({QStringLiteral("2601")});
    a.recodifica26();
    a.produtos({QStringLiteral("2602")});
    a.recodifica26();
    // The second run counts from 1 again and skips the code the first gave.
    QCOMPARE(a.codigos(), (QStringList{"12345", "00001", "00002"}));
    // Rows of both later runs stand together: an existing report table is added to, not made
    // again.
    QCOMPARE(a.relatorio(), (QStringList{"2601|00001|Produto 2601|1", "2602|00002|Produto 2602|1"}));
    QCOMPARE(a.textos(), (QStringList{kConfirma, kCriada26}));
}

void TstRecodificacao::recodifica26NaoCorta()
{
    Ambiente a;
    // With a width of 1 and the codes 1 to 9 taken, the next free number is 10. It is longer than
    // the width and must be used whole; cut to one character it would collide with a code in use.
    a.definicoes(1, 1, 1);
    QStringList ocupados;
    for (int i = 1; i <= 9; ++i)
        ocupados << QString::number(i);
    a.produtos(ocupados);
    a.produtos({QStringLiteral("26"), QStringLiteral("27")});
    a.recodifica26();
    // Skips the nine occupied codes, leaving the two recoded products.
    QCOMPARE(a.codigos().mid(9), (QStringList{"10", "11"}));
}

void TstRecodificacao::recodifica26SemParametros()
{
    Ambiente a;
    a.destino.executa(QStringLiteral("DELETE FROM ParamGeral"));
    // Codes are taken in text order: 261, 28, 299. With no settings row the numbers get no zeros
    // in front: 261 takes 1, 2 is in use, 28 takes 3 and 299 takes 4. In order of entry that reads
    // 2, 3, 1, 4.
    a.produtos({QStringLiteral("2"), QStringLiteral("28"), QStringLiteral("261"), QStringLiteral("299")});
    a.recodifica26();
    QCOMPARE(a.textos(), (QStringList{kConfirma, kCriada26}));
    QCOMPARE(a.codigos(), (QStringList{"2", "3", "1", "4"}));
}

void TstRecodificacao::recodifica26Recusado_data()
{
    QTest::addColumn<QVariant>("controlo");
    QTest::addColumn<QVariant>("corte");
    QTest::addColumn<QVariant>("corteQuant");
    QTest::addColumn<QString>("mensagem");
    const QString semControlo = QStringLiteral(
        "Esta empresa não está configurada para trabalhar com o controlo oficial (códigos de produtos)!");
    const QString corteDiferente =
        QStringLiteral("O código do produto não está a ser cortado de forma identica nos 26/27/28/29!");
    QTest::newRow("sem controlo oficial") << QVariant(0) << QVariant(5) << QVariant(5) << semControlo;
    // The cut lengths differ here too, yet the control message is expected: the control setting is
    // tested before the lengths are compared.
    QTest::newRow("controlo 2") << QVariant(2) << QVariant(5) << QVariant(6) << semControlo;
    QTest::newRow("cortes diferentes") << QVariant(1) << QVariant(5) << QVariant(6) << corteDiferente;
}

void TstRecodificacao::recodifica26Recusado()
{
    QFETCH(QVariant, controlo);
    QFETCH(QVariant, corte);
    QFETCH(QVariant, corteQuant);
    QFETCH(QString, mensagem);
    Ambiente a;
    a.definicoes(controlo, corte, corteQuant);
    a.produtos({QStringLiteral("261")});
    a.linhas({QStringLiteral("261")});
    const QStringList antes = a.fotografia();
    a.recodifica26();
    // The question comes first even when the settings rule the run out, so a refusal is always the
    // second box.
    QCOMPARE(a.textos(), (QStringList{kConfirma, mensagem}));
    QCOMPARE(a.op.caixas.last().icone, Janela::Icone::Aviso);
    QCOMPARE(a.fotografia(), antes);
    QVERIFY(!a.temRelatorio());
}

void TstRecodificacao::recodifica26ControloNulo()
{
    // Settings left empty are no refusal.
    Ambiente a;
    // A NULL control passes, and a NULL quantity cut does not count as different from 3. The width
    // comes from PrefixoPrecoCorte1, so the first number is written 001.
    a.definicoes(QVariant(), 3, QVariant());
    a.produtos({QStringLiteral("261")});
    a.recodifica26();
    QCOMPARE(a.textos(), (QStringList{kConfirma, kCriada26}));
    QCOMPARE(a.codigos(), QStringList{"001"});
}

void TstRecodificacao::recodifica26CorteNulo()
{
    // Without a cut length there is no width to give: an error, nothing changed.
    Ambiente a;
    a.definicoes(1, QVariant(), QVariant());
    a.produtos({QStringLiteral("261")});
    const QStringList antes = a.fotografia();
    a.recodifica26();
    // Unlike a deleted settings row, which means no padding, a row with a NULL cut length stops
    // the run. The text is the program's own, so verificaErro compares it whole and expects no
    // number.
    verificaErro(a.op, QStringLiteral("O comprimento de corte dos códigos 26/27/28/29 (PrefixoPrecoCorte1) não está "
                                      "definido nos Parâmetros Gerais."));
    QCOMPARE(a.fotografia(), antes);
}

void TstRecodificacao::recodifica26Falha()
{
    Ambiente a;
    a.produtos({QStringLiteral("261"), QStringLiteral("271"), QStringLiteral("2903")});
    a.linhas({QStringLiteral("261"), QStringLiteral("271"), QStringLiteral("2903")});
    // 2903 comes last in code order, so 261 and 271 have already been changed, with their lines,
    // when the trigger fires. A failure on the first product would prove little about the
    // roll-back.
    a.falhaEm(QStringLiteral("2903"));
    const QStringList antes = a.fotografia();
    a.recodifica26();
    verificaErro(a.op);
    QVERIFY2(a.op.caixas.last().texto.contains(QStringLiteral("produto recusado")), qPrintable(a.op.caixas.last().texto));
    // The two products before the failure are back, and the report table this
    // run made is gone.
    QCOMPARE(a.fotografia(), antes);
    QVERIFY(!a.temRelatorio());
}

void TstRecodificacao::recodifica26RespostaNao()
{
    Ambiente a;
    a.produtos({QStringLiteral("261")});
    // Set by hand because recodifica26() would answer Yes.
    a.op.respostas = {Janela::Resposta::Nao};
    cmdRecodificar26_Click(a.op);
    QCOMPARE(a.textos(), QStringList{kConfirma});
    QCOMPARE(a.codigos(), QStringList{"261"});
    QVERIFY(!a.temRelatorio());
}

void TstRecodificacao::retiraDigitosExemplo()
{
    Ambiente a;
    a.produtos({QStringLiteral("261"), QStringLiteral("271"), QStringLiteral("265")});
    a.linhas({QStringLiteral("261"), QStringLiteral("271"), QStringLiteral("265")});
    // The blanks around the digits are dropped before they are compared: 261 becomes 1 and 265
    // becomes 5. 271 does not begin with 26, so it is not counted as unchanged and the closing
    // text is still kTodos.
    a.retiraDigitos(QStringLiteral(" 26 "));
    QCOMPARE(a.textos(), (QStringList{kConfirma, kCriada, kTodos}));
    QCOMPARE(a.op.caixas.at(1).icone, Janela::Icone::Informacao);
    QCOMPARE(a.op.caixas.at(2).icone, Janela::Icone::Informacao);
    QCOMPARE(a.codigos(), (QStringList{"1", "271", "5"}));
    QCOMPARE(a.codigosLinhas(), (QStringList{"1", "1", "271", "271", "5", "5", "1", "271", "5", "1", "271", "5"}));
    QCOMPARE(a.relatorio(), (QStringList{"261|1|Produto 261|1", "265|5|Produto 265|1"}));
    // Only the changed products get the new value in their further code; 271 keeps its marker.
    QCOMPARE(a.consulta(QStringLiteral("SELECT CodigoProForneceLocal FROM Produtos ORDER BY NumRegisto")),
             (QStringList{"1", "LOC", "5"}));
}

void TstRecodificacao::retiraDigitos_data()
{
    QTest::addColumn<QString>("digitos");
    QTest::addColumn<bool>("zerar");
    QTest::addColumn<QString>("zeros");
    QTest::addColumn<QStringList>("antes");
    QTest::addColumn<QStringList>("depois");
    QTest::addColumn<QStringList>("mensagens"); // after the question

    // 201 leaves 01, already two characters wide. 21 leaves 1, padded to 01, which the first
    // product now holds, so 21 stays and the closing text is kNemTodos.
    QTest::newRow("o mesmo código novo duas vezes")
        << "2" << true << "2" << QStringList{"201", "21"} << QStringList{"01", "21"} << QStringList{kCriada, kNemTodos};
    // 21 becomes 1 first, which frees the code that 221 then takes. Whether a code is in use has
    // to be judged at that moment, not from a list made at the start.
    QTest::newRow("código libertado na mesma execução")
        << "2" << false << "15" << QStringList{"21", "221"} << QStringList{"1", "21"} << QStringList{kCriada, kTodos};
    // A code longer than the width is used whole and the width stays.
    QTest::newRow("código mais longo que a largura")
        << "2" << true << "1" << QStringList{"21", "212", "22"} << QStringList{"1", "12", "2"}
        << QStringList{kCriada, kTodos};
    // 123 already fills the width of 3, so no zero is added.
    QTest::newRow("resto com a largura exacta")
        << "26" << true << "3" << QStringList{"26123"} << QStringList{"123"} << QStringList{kCriada, kTodos};
    // 265 would become 5, which another product holds. As that was the only candidate, the closing
    // text is kNenhum and not kNemTodos.
    QTest::newRow("resto em uso")
        << "26" << false << "15" << QStringList{"5", "265"} << QStringList{"5", "265"} << QStringList{kNenhum};
    QTest::newRow("nenhum produto com os dígitos")
        << "99" << false << "15" << QStringList{"261"} << QStringList{"261"} << QStringList{kNenhum};
    // Every code begins with an empty text and loses nothing by it, so the new code would equal
    // the old one and no product changes.
    QTest::newRow("dígitos vazios sem zeros")
        << "" << false << "15" << QStringList{"1", "22"} << QStringList{"1", "22"} << QStringList{kNenhum};
    // With no digits to remove the tool only pads: 12 becomes 0012. 3456 already has four
    // characters, stays as it is and counts as not changed, hence kNemTodos.
    QTest::newRow("dígitos vazios com zeros")
        << "" << true << "4" << QStringList{"12", "3456"} << QStringList{"0012", "3456"}
        << QStringList{kCriada, kNemTodos};
    // What is left is empty, but padding to 3 makes it 000, a code that can be used.
    QTest::newRow("código igual aos dígitos, com zeros")
        << "26" << true << "3" << QStringList{"26"} << QStringList{"000"} << QStringList{kCriada, kTodos};
    // Nothing left of the code: an empty code is never free.
    QTest::newRow("código igual aos dígitos, sem zeros")
        << "26" << false << "15" << QStringList{"26", "261"} << QStringList{"26", "1"}
        << QStringList{kCriada, kNemTodos};
    QTest::newRow("só um código igual aos dígitos")
        << "26" << false << "15" << QStringList{"26"} << QStringList{"26"} << QStringList{kNenhum};
    // A width that is no number raises no error and adds no zeros: 267 becomes plain 7.
    QTest::newRow("zeros com texto") << "26" << true << "x" << QStringList{"267"} << QStringList{"7"}
                                     << QStringList{kCriada, kTodos};
}

void TstRecodificacao::retiraDigitos()
{
    QFETCH(QString, digitos);
    QFETCH(bool, zerar);
    QFETCH(QString, zeros);
    QFETCH(QStringList, antes);
    QFETCH(QStringList, depois);
    QFETCH(QStringList, mensagens);
    Ambiente a;
    a.produtos(antes);
    a.linhas(antes);
    a.retiraDigitos(digitos, zerar, zeros);
    QCOMPARE(a.textos(), QStringList{kConfirma} + mensagens);
    if (mensagens.first() == kNenhum)
        QCOMPARE(a.op.caixas.last().icone, Janela::Icone::Aviso);
    QCOMPARE(a.codigos(), depois);
    // Every line follows its product.
    QStringList linhas;
    // The letters stand for the three parts of codigosLinhas() in its order. Only the pass for "m"
    // adds each code twice, to match the two movements linhas() inserts.
    for (const QString& tabela : {QStringLiteral("m"), QStringLiteral("h"), QStringLiteral("o")}) {
        for (const QString& c : depois) {
            linhas << c;
            if (tabela == QStringLiteral("m"))
                linhas << c;
        }
    }
    QCOMPARE(a.codigosLinhas(), linhas);
    // This holds for the kNenhum rows as well, where no box mentions the table: it is made even if
    // no product changes.
    QVERIFY(a.temRelatorio());
}

void TstRecodificacao::retiraDigitosCodigoDeLinhas_data()
{
    QTest::addColumn<QString>("insere");
    // Each row plants code 1 in a single table, so a check that overlooks one of the three tables
    // fails in its own row.
    QTest::newRow("movimentos") << "INSERT INTO MovProduto (Codigo,Tipo,Numero) VALUES ('1','C01','9')";
    QTest::newRow("guias") << "INSERT INTO HistoricoGuias (Codigo,Tipo,Numero) VALUES ('1','GR+','9')";
    QTest::newRow("obras") << "INSERT INTO MovObra (Produto,NumObra) VALUES ('1','9')";
}

// A code that lines of a product the target lacks still carry is taken: the
// product that would take it stays as it was, its lines and those lines apart,
// and the closing message says that not every product was changed.
void TstRecodificacao::retiraDigitosCodigoDeLinhas()
{
    QFETCH(QString, insere);
    Ambiente a;
    a.produtos({QStringLiteral("21"), QStringLiteral("23")});
    a.linhas({QStringLiteral("21"), QStringLiteral("23")});
    a.destino.executa(insere);
    // Taken after the planted line went in, so that line is part of what must stay the same.
    const QStringList linhasAntes = a.codigosLinhas();
    a.retiraDigitos(QStringLiteral("2"));
    QCOMPARE(a.textos(), (QStringList{kConfirma, kCriada, kNemTodos}));
    QCOMPARE(a.codigos(), (QStringList{"21", "3"}));
    QStringList linhas = linhasAntes;
    // Replaces text anywhere inside an entry, which is harmless here because neither 21 nor 1
    // contains 23.
    linhas.replaceInStrings(QStringLiteral("23"), QStringLiteral("3"));
    QCOMPARE(a.codigosLinhas(), linhas);
    QCOMPARE(a.relatorio(), QStringList{"23|3|Produto 23|1"});
}

// The numbers the 26-29 recoding gives skip a code that lines carry.
void TstRecodificacao::recodifica26SaltaCodigoDeLinhas()
{
    Ambiente a;
    a.produtos({QStringLiteral("261"), QStringLiteral("262")});
    // The two taken numbers sit in different tables. 261 passes over 00001 and 00002 and gets
    // 00003, and 262 gets 00004.
    a.destino.executa(QStringLiteral("INSERT INTO MovObra (Produto,NumObra) VALUES ('00001','9')"));
    a.destino.executa(QStringLiteral("INSERT INTO MovProduto (Codigo,Tipo,Numero) VALUES ('00002','C01','9')"));
    a.recodifica26();
    QCOMPARE(a.textos(), (QStringList{kConfirma, kCriada26}));
    QCOMPARE(a.codigos(), (QStringList{"00003", "00004"}));
    // Movements are listed before works, so 00002 comes first although it was inserted second.
    QCOMPARE(a.codigosLinhas(), (QStringList{"00002", "00001"}));
}

void TstRecodificacao::retiraDigitosValoresLigados()
{
    // Quotes and wildcards typed in the digits box are plain characters.
    Ambiente a;
    a.produtos({QStringLiteral("2'1"), QStringLiteral("2%3"), QStringLiteral("2_4"), QStringLiteral("2x5")});
    a.destino.executa(QStringLiteral("UPDATE Produtos SET Descricao='Pão d''Avó'"));
    a.retiraDigitos(QStringLiteral("2'"));
    QCOMPARE(a.textos(), (QStringList{kConfirma, kCriada, kTodos}));
    QCOMPARE(a.codigos(), (QStringList{"1", "2%3", "2_4", "2x5"}));
    // Read as a wildcard, 2% would also match 2_4 and 2x5. Only the product whose code really
    // begins with those two characters may change.
    a.retiraDigitos(QStringLiteral("2%"));
    QCOMPARE(a.codigos(), (QStringList{"1", "3", "2_4", "2x5"}));
    QCOMPARE(a.relatorio(), (QStringList{"2'1|1|Pão d'Avó|1", "2%3|3|Pão d'Avó|1"}));
}

void TstRecodificacao::retiraDigitosFalha()
{
    Ambiente a;
    a.produtos({QStringLiteral("261"), QStringLiteral("262"), QStringLiteral("263")});
    a.linhas({QStringLiteral("261"), QStringLiteral("262"), QStringLiteral("263")});
    // The report table is there from an earlier run; its rows stay as they were.
    a.retiraDigitos(QStringLiteral("26"), false);
    a.produtos({QStringLiteral("2701"), QStringLiteral("2702")});
    a.linhas({QStringLiteral("2701"), QStringLiteral("2702")});
    // Set after the first run, so only the second one fails. By then 2701 has become 001, which
    // the roll-back must undo.
    a.falhaEm(QStringLiteral("2702"));
    const QStringList antes = a.fotografia();
    a.retiraDigitos(QStringLiteral("27"), true, QStringLiteral("3"));
    verificaErro(a.op);
    QCOMPARE(a.fotografia(), antes);
    // The three rows of the earlier run remain: undoing a run takes away its own rows but not a
    // table that was there before it.
    QCOMPARE(a.relatorio().size(), 3);
}

QTEST_MAIN(TstRecodificacao)
#include "tst_recodificacao.moc"
