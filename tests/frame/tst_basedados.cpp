/*
 * Exercises the data layer and the start of step 3 through Qt Test: connections, error boxes and
 * their hints, lookups, row copies, dialect SQL, postal codes, movement types, payment and VAT
 * codes, and the target schema. A test typically builds a fresh ServidorTeste, opens a Ligacao on
 * its target and checks both what a call returns and what it left in the tables. An Operador plays
 * the person at the screen: answers are queued in it before a call, and the boxes and questions it
 * recorded are compared afterwards. ServidorTds scripts refusals from a SQL server.
 */
#include "basedados.h"
#include "operador.h"
#include "passagem.h"
#include "servidortds.h"
#include "frame/erros.h"
#include "frame/iva.h"
#include "frame/main.h"
#include "frame/tipomov.h"
#include "masters/passo3.h"
#include <QtTest>
#include <optional>

using namespace conv;
using conv::teste::Operador;
using conv::teste::ServidorTeste;

// Qt Test finds the private slots through the meta-object and runs them in declaration order. A
// slot ending in _data only fills rows for the slot of the same name without the suffix, which
// then runs once per row, so the two names must be kept in step.
class TstBaseDados : public QObject {
    Q_OBJECT
private slots:
    void abreLigacao();
    void erroTemNumeroEDescricao();
    void erroComCausaConhecida_data();
    void erroComCausaConhecida();
    void dicaDaCausa_data();
    void dicaDaCausa();
    void dicaPeloEstadoOuNumero_data();
    void dicaPeloEstadoOuNumero();
    void erroSemNumero_data();
    void erroSemNumero();
    void ligacaoRecusadaNumPasso_data();
    void ligacaoRecusadaNumPasso();
    void statusAposErro_data();
    void statusAposErro();
    void comparaComoOServidor();
    void valoresEContagens();
    void duplicaRegisto();
    void dialectoTsql();
    void trataCodigoPostal_data();
    void trataCodigoPostal();
    void trataCodigoPostalRegista();
    void trataCodigoPostalComDestinoPreso();
    void criaTipoMov();
    void criaTipoMovLinhaInteira_data();
    void criaTipoMovLinhaInteira();
    void leTipoMovimento_data();
    void leTipoMovimento();
    void leTipoMovimentoSemTipo();
    void pagaComoLivre();
    void pagaComoLivreOrdem();
    void codigoIva();
    void tabelasDestino_data();
    void tabelasDestino();
    void historicoGuiasCopiaMovProduto();
};

namespace {

// Opens the target directly on Ligacao, without an Operador, so that the tests of the data
// functions do not depend on the message handling of AbreLigacao.
void abre(Ligacao& lig, const ServidorTeste& s)
{
    lig.abre(s.servidor(), s.baseDestino(), QStringLiteral("sa"), QString());
}

} // namespace

// One connection and one Operador go through all the attempts, so each step starts from what the
// previous one left, and the box counts are cumulative: 0, then 1 for the missing database, still
// 1 after the silent attempt, 2 after the refused login kind.
void TstBaseDados::abreLigacao()
{
    ServidorTeste s;
    Operador op;
    Ligacao lig;

    // A blank server: false, no message.
    QVERIFY(!AbreLigacao(op, lig, QStringLiteral("   "), s.baseDestino(), QStringLiteral("sa"), {}, 120, 60, false));
    QVERIFY(op.caixas.isEmpty());

    // An empty login kind becomes "SQL".
    QString tipo;
    // This overload takes the login kind by reference and writes the default back into it, which
    // is why the test passes a variable and compares it afterwards.
    QVERIFY(AbreLigacao(op, lig, s.servidor(), s.baseDestino(), QStringLiteral("sa"), {}, tipo, 120, 60, false));
    QCOMPARE(tipo, QStringLiteral("SQL"));
    QVERIFY(lig.aberta());

    // A database that does not exist does not open; the message names the
    // server, then the error number and description on their own lines.
    QVERIFY(!AbreLigacao(op, lig, s.servidor(), QStringLiteral("NaoExiste"), QStringLiteral("sa"), {}, 120, 60, false));
    // The connection was open from the step before, so this also shows that a failed attempt does
    // not leave the earlier connection in use.
    QVERIFY(!lig.aberta());
    QCOMPARE(op.caixas.size(), 1);
    const QStringList partes = op.caixas.last().texto.split(QStringLiteral("\r\n"));
    // Four parts: the line with the server, the number, the description and the hint. A
    // description that held a line break of its own would shift the hint and fail here.
    QCOMPARE(partes.size(), 4);
    QCOMPARE(partes.at(0), QStringLiteral("Falnha na Ligação à Base de Dados (") + s.servidor() + u')');
    bool numero = false;
    // Only the fact that the second line is a number is checked; its value belongs to the engine.
    partes.at(1).toInt(&numero);
    QVERIFY(numero);
    QVERIFY(!partes.at(2).isEmpty());
    // The cause is known: a last line says what to check.
    QCOMPARE(partes.at(3), QStringLiteral("Verifique o nome da Base de Dados: não existe no servidor indicado."));
    QCOMPARE(op.caixas.last().icone, Janela::Icone::Critico);
    // SQLite by default creates a missing file when it opens it. Without this check, a mistyped
    // name could leave an empty database behind that the next attempt would open without
    // complaint.
    QVERIFY(!QFileInfo::exists(s.pasta() + QStringLiteral("/NaoExiste.sqlite")));

    // Silent: no message.
    QVERIFY(!AbreLigacao(op, lig, s.servidor(), QStringLiteral("NaoExiste"), QStringLiteral("sa"), {}, 120, 60, true));
    QCOMPARE(op.caixas.size(), 1);

    // Windows authentication does not exist here: refused before any open.
    QString win = QStringLiteral("win");
    // The box count goes up although the target itself exists and opened earlier in this test, so
    // the refusal comes from the login kind alone.
    QVERIFY(!AbreLigacao(op, lig, s.servidor(), s.baseDestino(), QStringLiteral("sa"), {}, win, 120, 60, false));
    QCOMPARE(op.caixas.size(), 2);
    QVERIFY(op.caixas.last().texto.contains(QStringLiteral("Windows")));
}

// Shows the two ways a failing statement is reported: Ligacao and DevolveValorSQL throw ErroBD,
// while ExecutaSQL turns the error into false.
void TstBaseDados::erroTemNumeroEDescricao()
{
    ServidorTeste s;
    Ligacao lig;
    abre(lig, s);
    try {
        lig.executa(QStringLiteral("SELECT * FROM TabelaQueNaoExiste"));
        // Reached only when the statement did not throw; without it a missing exception would pass
        // unnoticed.
        QFAIL("a statement on a missing table ran");
    } catch (const ErroBD& e) {
        QVERIFY(e.numero() != 0);
        QVERIFY2(e.descricao().contains(QStringLiteral("TabelaQueNaoExiste")), qPrintable(e.descricao()));
    }
    QVERIFY(!ExecutaSQL(lig, QStringLiteral("DELETE FROM TabelaQueNaoExiste")));
    // A quoted name that is no column fails, as on the server; it is never read as a text.
    QVERIFY_THROWS_EXCEPTION(ErroBD, lig.valor(QStringLiteral("SELECT \"NaoExiste\" FROM TabPostal")));
    // The table starts empty, so this deletes nothing and still gives true: the result says that
    // the statement ran, not that it touched a row.
    QVERIFY(ExecutaSQL(lig, QStringLiteral("DELETE FROM TabPostal WHERE Codigo=?"), {QStringLiteral("x")}));
    // The last argument asks for a numeric default, but that default is for a missing row. A
    // statement that cannot run still throws.
    QVERIFY_THROWS_EXCEPTION(ErroBD, DevolveValorSQL(lig, QStringLiteral("SELECT x FROM Nada"), QStringLiteral("x"), true));

    // A connection that was never opened must fail with the same exception type as a bad
    // statement, so callers need one handler only.
    Ligacao fechada;
    QVERIFY_THROWS_EXCEPTION(ErroBD, fechada.executa(QStringLiteral("SELECT 1")));
}

// Here the hint has to be found from the number and the description, since these errors carry no
// ODBC state. Several causes appear twice, once in the embedded engine's words and once in the
// server's, and both must lead to the same hint.
void TstBaseDados::erroComCausaConhecida_data()
{
    QTest::addColumn<int>("numero");
    QTest::addColumn<QString>("descricao");
    QTest::addColumn<QString>("dica"); // empty: the cause is not known

    QTest::newRow("sem ficheiros DBF") << 1 << "no such table: VqTb10"
        << "Verifique o Directório dos Ficheiros DBF do Passo 2: não tem os ficheiros VQ*.dbf a converter "
           "(ou o Passo 2 não foi executado com eles).";
    QTest::newRow("sem ficheiros DBF no servidor") << 208 << "[Microsoft][ODBC SQL Server Driver][SQL Server]Invalid object name 'VqPr03'."
        << "Verifique o Directório dos Ficheiros DBF do Passo 2: não tem os ficheiros VQ*.dbf a converter "
           "(ou o Passo 2 não foi executado com eles).";
    // The number -1 means that the engine gave none, so the text of the description is what
    // identifies this cause.
    QTest::newRow("base inexistente") << -1 << "Cannot open database \"Pentavia0001\""
        << "Verifique o nome da Base de Dados: não existe no servidor indicado.";
    QTest::newRow("base inexistente no servidor") << 4060
        << "Cannot open database \"Pentavia0001\" requested by the login. The login failed."
        << "Verifique o nome da Base de Dados: não existe no servidor indicado.";
    // Same number as the row above; the VQ_ at the start of the database name turns the hint from
    // "check the name" into "run step 2 first", and the name is repeated in the hint.
    QTest::newRow("passagem por criar no servidor") << 4060
        << "Cannot open database \"VQ_Pentavia0001\" requested by the login. The login failed."
        << "A base de dados de passagem VQ_Pentavia0001 ainda não existe: execute primeiro o Passo 2.";
    QTest::newRow("login recusado no servidor") << 18456 << "[Microsoft][ODBC Driver 18 for SQL Server][SQL Server]Login failed for user 'sa'."
        << "O servidor recusou o Login ou a Password: verifique-os (um login do próprio servidor SQL, não do Windows).";
    // Number 0 counts as no number, so the box is expected to have two lines: the description and
    // the hint.
    QTest::newRow("servidor sem resposta") << 0
        << "[Microsoft][ODBC Driver 18 for SQL Server]Login timeout expired"
        << "O Servidor SQL não responde: verifique o nome do servidor (e a instância ou a porta), a rede, e se o "
           "serviço do SQL Server está a correr.";
    QTest::newRow("base só de leitura no servidor") << 3906
        << "Failed to update database \"Pentavia0001\" because the database is read-only."
        << "A base de dados só pode ser lida: dê-lhe permissão de escrita (ao ficheiro e à sua pasta, ou no servidor) "
           "e repita.";
    QTest::newRow("login sem permissão") << 229
        << "The UPDATE permission was denied on the object 'Clientes', database 'Pentavia0001', schema 'dbo'."
        << "O Login não tem permissão para esta operação: use um Login que possa alterar a base de dados (e criar "
           "bases de dados, no Passo 2).";
    QTest::newRow("base bloqueada") << 5 << "database is locked"
        << "Outro programa tem a base de dados aberta: feche-o (ou espere que termine) e repita.";
    QTest::newRow("pasta sem escrita") << 14 << "unable to open database file"
        << "Verifique se a pasta das bases de dados existe e pode ser escrita.";
    // The same number and wording as the first row, but the table is not one of the VQ ones. The
    // hint about the DBF folder would send the operator to the wrong place, so none is given.
    QTest::newRow("tabela do destino") << 1 << "no such table: TabIva" << "";
    QTest::newRow("outra") << 19 << "UNIQUE constraint failed: TabIva.Codigo" << "";
}

// The error trap keeps the number (where the engine gave one: -1 and 0 are
// none) and the description and, when the cause is known, adds the line that
// says what to check.
void TstBaseDados::erroComCausaConhecida()
{
    QFETCH(int, numero);
    QFETCH(QString, descricao);
    QFETCH(QString, dica);
    Operador op;
    // The trap runs the callable and turns what it throws into a box. If the exception escaped,
    // the test would end here.
    ComTratamentoErros(op, [&] { throw ErroBD(numero, descricao); });
    QCOMPARE(op.caixas.size(), 1);
    // The expected lines are built in the order of the box: number, description, hint. For 1 and
    // "no such table: VqTb10" that makes three lines; for 19 and the UNIQUE failure, two; for 0
    // and the login timeout, also two, the number being the one left out.
    QStringList esperadas{descricao};
    if (numero != -1 && numero != 0)
        esperadas.prepend(QString::number(numero));
    if (!dica.isEmpty())
        esperadas << dica;
    QCOMPARE(op.caixas.first().texto.split(QStringLiteral("\r\n")), esperadas);
    QCOMPARE(op.caixas.first().icone, Janela::Icone::Critico);
}

namespace {

// The hint of each cause the operator can meet at step 3's start.
const char* const kDicas[][2] = {
    {"passagem", "A base de dados de passagem VQ_Destino ainda não existe: execute primeiro o Passo 2."},
    {"destino", "Verifique o nome da Base de Dados: não existe no servidor indicado."},
    {"tabela", "Verifique o Directório dos Ficheiros DBF do Passo 2: não tem os ficheiros VQ*.dbf a converter (ou o "
               "Passo 2 não foi executado com eles)."},
    {"leitura", "A base de dados só pode ser lida: dê-lhe permissão de escrita (ao ficheiro e à sua pasta, ou no "
                "servidor) e repita."},
    {"login", "O servidor recusou o Login ou a Password: verifique-os (um login do próprio servidor SQL, não do "
              "Windows)."},
    {"servidor", "O Servidor SQL não responde: verifique o nome do servidor (e a instância ou a porta), a rede, e se "
                 "o serviço do SQL Server está a correr."},
};

} // namespace

// The texts must match the keys of kDicas exactly. A cause missing from that table would be
// checked only for the absence of the other hints, and the test would pass without proving its
// own.
void TstBaseDados::dicaDaCausa_data()
{
    QTest::addColumn<QString>("causa");
    QTest::newRow("passo 3 antes do passo 2") << QStringLiteral("passagem");
    QTest::newRow("nome da base de dados errado") << QStringLiteral("destino");
    QTest::newRow("ficheiro DBF não copiado") << QStringLiteral("tabela");
    QTest::newRow("base de dados só de leitura") << QStringLiteral("leitura");
    QTest::newRow("login recusado") << QStringLiteral("login");
    QTest::newRow("servidor que não responde") << QStringLiteral("servidor");
}

// Step 3 on a payment-method row, each cause made for real: the boxes it
// shows carry that cause's hint and no other.
void TstBaseDados::dicaDaCausa()
{
    QFETCH(QString, causa);
    ServidorTeste s;
    Operador op;
    op.usaServidor(s.servidor(), s.baseDestino());
    op.usaCatalogo();
    op.marcaCatalogo(QStringLiteral("PagaComo"));
    // Optional because only the refused login needs a scripted server. It is declared outside the
    // branches so that it is still answering when the conversion runs below.
    std::optional<teste::ServidorTds> tds;
    // There is no branch for "passagem": a new ServidorTeste has no staging database, which is
    // that cause already.
    if (causa == QStringLiteral("destino")) {
        // The server stays the right one and only the database name is wrong, so the failure
        // cannot be mistaken for a server that does not answer.
        op.baseDadosTexto = QStringLiteral("NaoExiste");
    } else if (causa == QStringLiteral("tabela") || causa == QStringLiteral("leitura")) {
        Ligacao passagem;
        teste::abrePassagem(passagem, s.servidor(), s.baseDestino());
        // A copy of the other files: one without any table is a step 2
        // stopped before it began, which step 3 refuses.
        teste::criaTabelaPassagem(passagem, QStringLiteral("VqTb10"), QStringLiteral("Codi C4; Descr C30"));
        // With VqTb05 present the payment methods can be read, so the run gets past the missing
        // table and fails where it writes to the target. Without this table both causes would give
        // the hint of "tabela".
        if (causa == QStringLiteral("leitura")) {
            teste::criaTabelaPassagem(passagem, QStringLiteral("VqTb05"), QStringLiteral("Codi C2; Descr C30"),
                                      {{QStringLiteral("N"), QStringLiteral("Numerário")}});
            // Made read-only only after the staging tables were created, and on the target alone,
            // so that the staging database stays usable.
            s.soLeitura(s.baseDestino());
        }
    } else if (causa == QStringLiteral("login")) {
        // The script holds a single exchange: the login is answered with this number and text.
        tds.emplace(QJsonArray{QJsonObject{
            {QStringLiteral("login"), QStringLiteral("recusado")},
            {QStringLiteral("erro"), QJsonArray{18456, QStringLiteral("Login failed for user 'sa'.")}}}});
        QVERIFY2(!tds->servidor().isEmpty(), qPrintable(tds->erro()));
        op.servidorTexto = tds->servidor();
    } else if (causa == QStringLiteral("servidor")) {
        // A stand-in started and stopped: nothing answers at its port any more.
        teste::ServidorTds parado;
        // The address is taken while the server still lives; the object is destroyed at the end of
        // this branch, before the conversion starts.
        QVERIFY2(!parado.servidor().isEmpty(), qPrintable(parado.erro()));
        op.servidorTexto = parado.servidor();
    }
    // The conversion asks for confirmation before it begins, so the answer has to be queued before
    // the click.
    op.respostas = {Janela::Resposta::Sim};
    cmdConverteTabela_Click(op, conversoresPorConstruir());

    // The hint, when there is one, is the last line of its box, so the last lines are enough to
    // look for it. The box of the confirmation is in the list too and does no harm, as its last
    // line is none of the hints.
    QStringList ultimas;
    for (const Operador::Caixa& c : op.caixas)
        ultimas << c.texto.split(QStringLiteral("\r\n")).last();
    // Goes through the whole table for each cause: its own hint must be there and each of the
    // others must not, which catches an error that is recognised as two causes at once.
    for (const auto& [c, dica] : kDicas) {
        const QString texto = QString::fromUtf8(dica);
        if (causa == QLatin1String(c))
            QVERIFY2(ultimas.contains(texto), qPrintable(ultimas.join(QStringLiteral(" | "))));
        else
            QVERIFY2(!ultimas.contains(texto), qPrintable(ultimas.join(QStringLiteral(" | "))));
    }
}

namespace {

// The hints a technician meets on a first day, by cause.
const QString kDicaLogin = QStringLiteral(
    "O servidor recusou o Login ou a Password: verifique-os (um login do próprio servidor SQL, não do Windows).");
// For a server that could not be reached while opening. Once a connection is open, the same ODBC
// state leads to kDicaPerdida instead.
const QString kDicaSemResposta = QStringLiteral(
    "O Servidor SQL não responde: verifique o nome do servidor (e a instância ou a porta), a rede, e se o serviço do "
    "SQL Server está a correr.");
const QString kDicaPermissao = QStringLiteral(
    "O Login não tem permissão para esta operação: use um Login que possa alterar a base de dados (e criar bases de "
    "dados, no Passo 2).");
// Tells the operator to press the same button again, so it belongs to a connection lost during the
// work and not to one that never opened.
const QString kDicaPerdida = QStringLiteral(
    "A ligação ao Servidor SQL perdeu-se a meio: verifique a rede e carregue de novo no mesmo botão (o que não chegou "
    "a ser confirmado é feito de novo; nada fica a meio).");
// Shared by locks, deadlock victims and a database in use when it is to be dropped, because the
// operator's remedy is the same for all three.
const QString kDicaBloqueada =
    QStringLiteral("Outro programa tem a base de dados aberta: feche-o (ou espere que termine) e repita.");
const QString kDicaLeitura = QStringLiteral(
    "A base de dados só pode ser lida: dê-lhe permissão de escrita (ao ficheiro e à sua pasta, ou no servidor) e "
    "repita.");
const QString kDicaPasta = QStringLiteral("Verifique se a pasta das bases de dados existe e pode ser escrita.");
// For a statement that ran out of time. A login that ran out of time has the same state, HYT00,
// but gets kDicaSemResposta.
const QString kDicaTempo = QStringLiteral(
    "O Servidor SQL não terminou a instrução a tempo: outro programa pode ter os dados em uso, ou o servidor está "
    "sobrecarregado; espere que termine e carregue de novo no mesmo botão.");
// Names the staging database of the target called Destino, so the rows that use it must ask for
// VQ_Destino.
const QString kDicaPassagem =
    QStringLiteral("A base de dados de passagem VQ_Destino ainda não existe: execute primeiro o Passo 2.");
const QString kDicaBase = QStringLiteral("Verifique o nome da Base de Dados: não existe no servidor indicado.");

// The boxes that only tell (the questions answered left out).
QList<Operador::Caixa> avisos(const Operador& op)
{
    QList<Operador::Caixa> r;
    for (const Operador::Caixa& c : op.caixas) {
        if (c.botoes == Janela::Botoes::Ok)
            r << c;
    }
    return r;
}

// Takes the bare computer name. The rows that use it pass a server with an instance or a port, and
// the hint must not repeat that part: PC-ESCRITORIO\SQLEXPRESS gives PC-ESCRITORIO.
QString dicaNome(const QString& computador)
{
    return QStringLiteral("O computador %1 não foi encontrado na rede: verifique o nome do Servidor SQL (ou escreva o "
                          "endereço IP do computador).")
        .arg(computador);
}

} // namespace

void TstBaseDados::dicaPeloEstadoOuNumero_data()
{
    // Each error as its engine raises it, with a description that names no
    // cause: the hint comes from the ODBC state, the native number or the
    // embedded engine's extended code, and from the server and database of a
    // connection that did not open.
    QTest::addColumn<int>("numero");
    QTest::addColumn<QString>("estado");
    // 0 means that the error is not from the embedded engine; it is then built from the number and
    // the state.
    QTest::addColumn<int>("codigoSqlite"); // the embedded engine's error: its extended code
    // Empty when the connection was already open. Some rows differ in this column only in
    // substance, and it decides between a hint about connecting and one about work that was
    // interrupted.
    QTest::addColumn<QString>("servidor"); // a connection that did not open: the server asked for
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("dica");

    const QString pc = QStringLiteral("PC-ESCRITORIO");
    const QString instancia = QStringLiteral("PC-ESCRITORIO\\SQLEXPRESS");
    const QString porta = QStringLiteral("PC-ESCRITORIO,1433");
    const QString destino = QStringLiteral("Destino");
    const QString passagem = QStringLiteral("VQ_Destino");
    const QString dicaInstancia = QStringLiteral(
        "A instância SQLEXPRESS não respondeu em PC-ESCRITORIO: verifique o nome da instância e se os serviços SQL "
        "Server e SQL Server Browser estão a correr nesse computador (ou indique a porta em vez da instância: "
        "PC-ESCRITORIO,porta).");

    QTest::newRow("nome que não resolve") << 20013 << "08001" << 0 << "servidor.invalid" << destino
                                          << dicaNome(QStringLiteral("servidor.invalid"));
    // A name that does not resolve takes precedence over the instance: there is no use in checking
    // the services of a computer that was not found.
    QTest::newRow("nome que não resolve, com instância") << 20013 << "08001" << 0 << instancia << destino << dicaNome(pc);
    QTest::newRow("nome que não resolve (controlador da Microsoft)") << 11001 << "08001" << 0 << porta << destino
                                                                       << dicaNome(pc);
    // This row and the one with the closed port share number and state; the backslash with an
    // instance name in the server is what selects the hint about the instance.
    QTest::newRow("instância que não responde") << 20009 << "08S01" << 0 << instancia << destino << dicaInstancia;
    // Without a number, the state together with the instance in the server name has to be enough.
    QTest::newRow("instância, sem número") << -1 << "08001" << 0 << instancia << destino << dicaInstancia;
    QTest::newRow("porta fechada") << 20009 << "08S01" << 0 << porta << destino << kDicaSemResposta;
    QTest::newRow("ligação fechada pelo servidor ao abrir") << 20002 << "08001" << 0 << pc << destino
                                                             << kDicaSemResposta;
    QTest::newRow("porta que não responde (Microsoft)") << 10060 << "08001" << 0 << pc << destino << kDicaSemResposta;
    // HYT00 while opening is a login that got no answer. The row of the command timeout has the
    // same state with no server, and gets another hint.
    QTest::newRow("tempo de login esgotado") << 0 << "HYT00" << 0 << pc << destino << kDicaSemResposta;
    QTest::newRow("ligação em falha ao abrir") << 0 << "08S01" << 0 << pc << destino << kDicaSemResposta;
    QTest::newRow("login recusado") << 18456 << "42000" << 0 << pc << destino << kDicaLogin;
    // Here the number says nothing, so the state 28000 alone must be recognised as a refused
    // login.
    QTest::newRow("login recusado, só pelo estado") << 0 << "28000" << 0 << pc << destino << kDicaLogin;
    QTest::newRow("password expirada") << 18487 << "28000" << 0 << pc << destino << kDicaLogin;
    // The state 42000 is shared with syntax errors, as the last row shows, so the permission hints
    // must come from the numbers.
    QTest::newRow("sem permissão no objecto") << 229 << "42000" << 0 << "" << "" << kDicaPermissao;
    QTest::newRow("sem permissão para criar a base") << 262 << "42000" << 0 << "" << "" << kDicaPermissao;
    QTest::newRow("sem permissão para a operação") << 297 << "42000" << 0 << "" << "" << kDicaPermissao;
    QTest::newRow("ligação perdida (FreeTDS)") << 20017 << "01000" << 0 << "" << "" << kDicaPerdida;
    QTest::newRow("ligação perdida (Microsoft)") << 10054 << "08S01" << 0 << "" << "" << kDicaPerdida;
    // The same number and state as the row of a connection that failed while opening; only the
    // missing server tells that this one was lost later.
    QTest::newRow("ligação perdida, só pelo estado") << 0 << "08S01" << 0 << "" << "" << kDicaPerdida;
    QTest::newRow("bloqueio que não chegou") << 1222 << "HY000" << 0 << "" << "" << kDicaBloqueada;
    QTest::newRow("vítima de um impasse") << 1205 << "40001" << 0 << "" << "" << kDicaBloqueada;
    QTest::newRow("base em uso, ao apagar") << 3702 << "42000" << 0 << "" << "" << kDicaBloqueada;
    QTest::newRow("base só de leitura") << 3906 << "25000" << 0 << "" << "" << kDicaLeitura;
    // This row and the next differ only in the database asked for: the prefix VQ_ marks the
    // staging database, which step 2 creates.
    QTest::newRow("passagem por criar") << 4060 << "42000" << 0 << pc << passagem << kDicaPassagem;
    QTest::newRow("base inexistente") << 4060 << "42000" << 0 << pc << destino << kDicaBase;
    QTest::newRow("embutido: ocupada") << 5 << "" << 5 << "" << "" << kDicaBloqueada;
    QTest::newRow("embutido: tabela bloqueada") << 6 << "" << 6 << "" << "" << kDicaBloqueada;
    // SQLite's extended codes keep the primary code in the low byte: 517 is 5 + 2 * 256, so the
    // error's number must be 5 and the hint that of a busy database.
    QTest::newRow("embutido: instantâneo ocupado") << 5 << "" << 517 << "" << "" << kDicaBloqueada;
    QTest::newRow("embutido: só de leitura") << 8 << "" << 8 << "" << "" << kDicaLeitura;
    // 1032 is 8 + 4 * 256, so it reduces to 8, the read-only code, and takes the same hint as the
    // row above.
    QTest::newRow("embutido: ficheiro mudado de sítio") << 8 << "" << 1032 << "" << "" << kDicaLeitura;
    QTest::newRow("embutido: não abre") << 14 << "" << 14 << "" << "" << kDicaPasta;
    // 526 is 14 + 2 * 256, which reduces to 14, the code of a file that cannot be opened.
    QTest::newRow("embutido: uma pasta no lugar do ficheiro") << 14 << "" << 526 << "" << "" << kDicaPasta;
    QTest::newRow("tempo de comando esgotado") << -2147217871 << "HYT00" << 0 << "" << "" << kDicaTempo;
    // Not these: another engine's numbers, a state that covers too much.
    QTest::newRow("número do motor embutido vindo do servidor") << 5 << "" << 0 << "" << "" << "";
    // 2067 is 19 + 8 * 256, a constraint failure. It is recognised by its code but is no matter of
    // set-up the operator could check, so no hint is expected.
    QTest::newRow("embutido: chave repetida") << 19 << "" << 2067 << "" << "" << "";
    QTest::newRow("erro de sintaxe ou de acesso") << 102 << "42000" << 0 << "" << "" << "";
}

// The description is the same neutral word in every row, so a hint that depended on the text would
// fail here. This complements erroComCausaConhecida, where the text is what counts.
void TstBaseDados::dicaPeloEstadoOuNumero()
{
    QFETCH(int, numero);
    QFETCH(QString, estado);
    QFETCH(int, codigoSqlite);
    QFETCH(QString, servidor);
    QFETCH(QString, base);
    QFETCH(QString, dica);
    // Two ways to build the error: from SQLite's extended code, which has to work out the number
    // itself, or from a number and a state given directly.
    ErroBD e = codigoSqlite ? ErroBD::doSqlite(codigoSqlite, QStringLiteral("Falhou."))
                            : ErroBD(numero, QStringLiteral("Falhou."), estado);
    // The error with the server and the database is a returned value, so it has to be assigned
    // back; the hints about connecting depend on it.
    if (!servidor.isEmpty())
        e = e.aoAbrir(servidor, base);
    // The number must survive both steps: for code 517 it has to be 5, and adding the server must
    // not change it.
    QCOMPARE(e.numero(), numero);
    QCOMPARE(dicaErro(e), dica);
}

void TstBaseDados::erroSemNumero_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::newRow("sem número") << QStringLiteral("-1");
    QTest::newRow("número 0 do controlador") << QStringLiteral("0");
    // Not an ErroBD at all: the trap must also handle a plain standard exception and show its text
    // alone.
    QTest::newRow("falha fora das bases de dados") << QStringLiteral("excepcao");
}

// An error the engine gave no number shows no number: its box is its
// description alone, never a "-1" or a "0" that means nothing.
void TstBaseDados::erroSemNumero()
{
    QFETCH(QString, tipo);
    Operador op;
    ComTratamentoErros(op, [&] {
        if (tipo == QLatin1String("excepcao"))
            throw std::runtime_error("Falhou.");
        // The state HY000 is the general error, so it adds no hint that would lengthen the box.
        throw ErroBD(tipo.toInt(), QStringLiteral("Falhou."), QStringLiteral("HY000"));
    });
    QCOMPARE(op.caixas.size(), 1);
    QCOMPARE(op.caixas.first().texto, QStringLiteral("Falhou."));

    // A folder that is not there, as the embedded engine's server: the
    // connection's box names the server and says what to check, with no
    // number between them.
    QTemporaryDir d;
    // The prefix "sqlite:" followed by a folder addresses the embedded engine. The folder is
    // inside a temporary one and is never created, so it is certain to be missing.
    const QString servidor = QStringLiteral("sqlite:") + d.filePath(QStringLiteral("naoexiste"));
    Ligacao lig;
    QVERIFY(!AbreLigacao(op, lig, servidor, QStringLiteral("MASTER"), QStringLiteral("sa"), {}, 120, 60, false));
    // The same Operador already holds the box from the trap above, hence two.
    QCOMPARE(op.caixas.size(), 2);
    // Three lines where a numbered error would have four: the description follows the server line
    // directly, and the hint comes last.
    QCOMPARE(op.caixas.last().texto.split(QStringLiteral("\r\n")),
             (QStringList{QStringLiteral("Falnha na Ligação à Base de Dados (") + servidor + u')',
                          QStringLiteral("A pasta \"%1\" não existe.").arg(d.filePath(QStringLiteral("naoexiste"))),
                          kDicaPasta}));
}

void TstBaseDados::ligacaoRecusadaNumPasso_data()
{
    QTest::addColumn<bool>("servidorSql");
    // The two rows reach the same hint from different numbers, one from each engine, for the same
    // missing staging database.
    QTest::newRow("motor embutido") << false;
    QTest::newRow("servidor SQL") << true;
}

// Step 3 on a master row, whose staging database does not exist: the
// converter's connection fails after the run began. One box, in the layout
// of a connection that did not open: the server first, then the number, the
// description and the hint, found from the number and the database asked for.
void TstBaseDados::ligacaoRecusadaNumPasso()
{
    QFETCH(bool, servidorSql);
    ServidorTeste s;
    Operador op;
    op.usaServidor(s.servidor(), s.baseDestino());
    op.usaCatalogo();
    op.marcaCatalogo(QStringLiteral("PagaComo"));
    std::optional<teste::ServidorTds> tds;
    // The number expected from the embedded engine, where a missing database is a file that cannot
    // be opened; the branch below replaces it with the server's.
    QString numero = QStringLiteral("14");
    if (servidorSql) {
        // The script refuses the login to VQ_Destino with a text that names neither the cause nor
        // the database, so the hint can come only from the number and the database that was asked
        // for.
        tds.emplace(QJsonArray{QJsonObject{{QStringLiteral("login"), QStringLiteral("recusado")},
                                           {QStringLiteral("base"), QStringLiteral("VQ_Destino")},
                                           {QStringLiteral("erro"), QJsonArray{4060, QStringLiteral("Recusado.")}}}});
        EXIGE_SERVIDOR_TDS(*tds);
        op.servidorTexto = tds->servidor();
        numero = QStringLiteral("4060");
    }
    op.respostas = {Janela::Resposta::Sim};
    cmdConverteTabela_Click(op, conversoresPorConstruir());

    const QList<Operador::Caixa> caixas = avisos(op);
    // Exactly one: the failure must not be reported once by the connection and again by the trap
    // around the run.
    QCOMPARE(caixas.size(), 1);
    const QStringList linhas = caixas.first().texto.split(QStringLiteral("\r\n"));
    // At least four, since the description may take more than one line. For the same reason the
    // hint is read as the last line and not by a fixed position.
    QVERIFY2(linhas.size() >= 4, qPrintable(linhas.join(u'|')));
    QCOMPARE(linhas.at(0), QStringLiteral("Falnha na Ligação à Base de Dados (") + op.servidorTexto + u')');
    QCOMPARE(linhas.at(1), numero);
    QCOMPARE(linhas.last(), kDicaPassagem);
    QCOMPARE(caixas.first().icone, Janela::Icone::Critico);
}

// The expected text depends on how far the run got: a read-only target fails during the deletion,
// a missing staging database before an operation was announced.
void TstBaseDados::statusAposErro_data()
{
    QTest::addColumn<QString>("causa");
    QTest::addColumn<QString>("status");
    QTest::newRow("a meio de uma operação") << QStringLiteral("leitura")
                                            << QStringLiteral("\r\nParou com um erro em: Eliminando Registos na Tabela "
                                                              "PAGACOMO");
    QTest::newRow("antes de qualquer operação") << QStringLiteral("passagem")
                                                << QStringLiteral("\r\nParou com um erro.");
}

// The status line after an error says that the run stopped on it, and what
// it was doing, never only the operation as if it went on; a status an
// earlier run left is not taken for this run's.
void TstBaseDados::statusAposErro()
{
    QFETCH(QString, causa);
    QFETCH(QString, status);
    ServidorTeste s;
    Operador op;
    op.usaServidor(s.servidor(), s.baseDestino());
    op.usaCatalogo();
    op.marcaCatalogo(QStringLiteral("PagaComo"));
    // Makes the run begin by deleting the rows of the target table, the operation that the first
    // row expects to see named.
    op.eliminarValor = 1;
    // Plants a status from an earlier run. If the error text took the last status without checking
    // whose it is, it would name CLIENTES.
    op.estados << QStringLiteral("\r\nCLIENTES -> 0000000001");
    // Only this cause needs a staging database; for the other one its absence is the error. The
    // table must be readable so that the run gets as far as the target.
    if (causa == QLatin1String("leitura")) {
        Ligacao passagem;
        teste::abrePassagem(passagem, s.servidor(), s.baseDestino());
        teste::criaTabelaPassagem(passagem, QStringLiteral("VqTb05"), QStringLiteral("Codi C2; Descr C30"),
                                  {{QStringLiteral("N"), QStringLiteral("Numerário")}});
        // The staging connection is closed before the conversion opens its own.
        passagem.fecha();
        s.soLeitura(s.baseDestino());
    }
    op.respostas = {Janela::Resposta::Sim};
    cmdConverteTabela_Click(op, conversoresPorConstruir());
    QCOMPARE(avisos(op).size(), 1);
    QCOMPARE(avisos(op).first().icone, Janela::Icone::Critico);
    // Compared whole, with its leading line break, so a leftover from the planted status or a
    // repeated operation would show.
    QCOMPARE(op.statusTexto(), status);
}

// The comparison has to hold for letters outside ASCII too: Ç equals ç here, which SQLite's own
// NOCASE does not provide. Code searched by key relies on it, since the same key may be written in
// another case or padded with blanks.
void TstBaseDados::comparaComoOServidor()
{
    ServidorTeste s;
    Ligacao lig;
    abre(lig, s);
    lig.executa(QStringLiteral("INSERT INTO TabPostal (Codigo, Descricao) VALUES (?, ?)"),
                {QStringLiteral("abç"), QStringLiteral("Sant'Ana")});
    // Case and trailing blanks do not count, as on SQL Server.
    QCOMPARE(ContaRegistos(lig, QStringLiteral("TabPostal"), QStringLiteral(" WHERE Codigo=?"), {QStringLiteral("ABÇ  ")}), 1);
    // A leading blank does count, unlike the trailing ones, so " abç" is a different key and finds
    // nothing.
    QCOMPARE(ContaRegistos(lig, QStringLiteral("TabPostal"), QStringLiteral(" WHERE Codigo=?"), {QStringLiteral(" abç")}), 0);
    // The unique key follows the same comparison.
    QVERIFY(!ExecutaSQL(lig, QStringLiteral("INSERT INTO TabPostal (Codigo) VALUES (?)"), {QStringLiteral("ABÇ ")}));
    // An apostrophe travels as data.
    QCOMPARE(DevolveCampo(lig, QStringLiteral("TabPostal"), QStringLiteral("Descricao"), QStringLiteral("ABÇ"),
                          QStringLiteral("Codigo"), false)
                 .toString(),
             QStringLiteral("Sant'Ana"));
}

// Pins down what each lookup gives for a missing row, for a Null and for a missing table. The
// three cases are not treated alike, and callers depend on the difference.
void TstBaseDados::valoresEContagens()
{
    ServidorTeste s;
    Ligacao lig;
    abre(lig, s);
    // The first row has a Null date and the second a real one; the lookups below use this to tell
    // a Null from a value that is not there.
    lig.executa(QStringLiteral("INSERT INTO TabPostal (Codigo, Descricao, DataSys) VALUES ('1', 'Um', NULL)"));
    lig.executa(QStringLiteral("INSERT INTO TabPostal (Codigo, Descricao, DataSys) VALUES ('2', 'Dois', '2025-01-01')"));

    QCOMPARE(DevolveValorSQL(lig, QStringLiteral("SELECT COUNT(*) AS MConta FROM TabPostal"), QStringLiteral("MConta"), true).toInt(), 2);
    // The last argument chooses the default for a missing row: 0 when the value is numeric, an
    // empty text otherwise.
    const QVariant semLinhaN = DevolveValorSQL(lig, QStringLiteral("SELECT Codigo FROM TabPostal WHERE Codigo='9'"), QStringLiteral("Codigo"), true);
    QCOMPARE(semLinhaN, QVariant(0));
    const QVariant semLinhaT = DevolveValorSQL(lig, QStringLiteral("SELECT Codigo FROM TabPostal WHERE Codigo='9'"), QStringLiteral("Codigo"), false);
    QCOMPARE(semLinhaT, QVariant(QString()));
    // The row exists and its column is Null: DevolveValorSQL hands the Null over and does not
    // replace it, even though a numeric default was asked for. DevolveCampo, below, does replace
    // it.
    const QVariant nulo = DevolveValorSQL(lig, QStringLiteral("SELECT DataSys FROM TabPostal WHERE Codigo='1'"), QStringLiteral("DataSys"), true);
    QVERIFY(nulo.isNull());

    // DevolveCampo: by key, a Null gives the default; without key, the first set value.
    QCOMPARE(DevolveCampo(lig, QStringLiteral("TabPostal"), QStringLiteral("DataSys"), QStringLiteral("1"), QStringLiteral("Codigo"), true), QVariant(0));
    QCOMPARE(DevolveCampo(lig, QStringLiteral("TabPostal"), QStringLiteral("Descricao"), QStringLiteral("9"), QStringLiteral("Codigo"), false), QVariant(QString()));
    // A key column of blanks counts as no key. Row 1 is passed over because its date is Null, so
    // the date of row 2 is returned.
    QCOMPARE(DevolveCampo(lig, QStringLiteral("TabPostal"), QStringLiteral("DataSys"), {}, QStringLiteral("  "), false).toString(), QStringLiteral("2025-01-01"));

    QCOMPARE(ContaRegistos(lig, QStringLiteral("TabPostal")), 2);
    QCOMPARE(ContaRegistos(lig, QStringLiteral("TabGrupoFor")), 0);
    // A missing table counts 0, just like an empty one, so a zero from ContaRegistos is no proof
    // that the table exists.
    QCOMPARE(ContaRegistos(lig, QStringLiteral("TabelaQueNaoExiste")), 0);

    QCOMPARE(SeNulo(QVariant(), true), QVariant(0));
    QCOMPARE(SeNulo(QVariant(), false), QVariant(QString()));
    // A text variant that is null, not merely empty; the explicit replacement takes precedence
    // over the numeric default.
    QCOMPARE(SeNulo(QVariant(QMetaType(QMetaType::QString)), true, QStringLiteral("x")), QVariant(QStringLiteral("x")));
    // A value that is not Null comes back unchanged, and the replacement is ignored.
    QCOMPARE(SeNulo(QVariant(5), false, QStringLiteral("x")), QVariant(5));
}

// DuplicaRegisto takes the table, the row's number, a column to leave out and a destination. An
// empty destination means the same table, an empty column means that nothing is left out, and the
// number of the new row is returned.
void TstBaseDados::duplicaRegisto()
{
    ServidorTeste s;
    Ligacao lig;
    abre(lig, s);
    lig.executa(QStringLiteral("INSERT INTO MovCaixa (Tipo, Numero, Ano, PagaComo, Valor) VALUES ('X01', '00000007', '2025', '1', 12.5)"));
    // The table gives the number itself, so it is read back instead of assumed.
    const qint64 origem = lig.valor(QStringLiteral("SELECT MAX(NumRegisto) FROM MovCaixa")).toLongLong();
    const qint64 copia = DuplicaRegisto(lig, QStringLiteral("MovCaixa"), origem, QStringLiteral("PagaComo"), QString());
    QVERIFY(copia > origem);
    Consulta c(lig, QStringLiteral("SELECT Tipo, Numero, Valor, PagaComo FROM MovCaixa WHERE NumRegisto=?"));
    c.executa({copia});
    QVERIFY(c.proxima());
    QCOMPARE(c.valor(0).toString(), QStringLiteral("X01"));
    QCOMPARE(c.valor(1).toString(), QStringLiteral("00000007"));
    // The amount is compared through Quantia and its text, so the check does not depend on the
    // type the driver returns for the column.
    QCOMPARE(Quantia::deVariant(c.valor(2)).texto(), QStringLiteral("12.5"));
    QCOMPARE(c.valor(3).toString(), QString()); // excluded column keeps the default
    c.termina();
    // A row that does not exist gives 0 and adds nothing: the count on the next line is still 2,
    // the original and its one copy.
    QCOMPARE(DuplicaRegisto(lig, QStringLiteral("MovCaixa"), 9999, QString(), QString()), 0);
    QCOMPARE(ContaRegistos(lig, QStringLiteral("MovCaixa")), 2);

    // Into another table of the same columns: every column but the identity.
    esquema::Tabela historico = *esquema::tabela(QStringLiteral("MovCaixa"));
    // This is a copy of the schema entry, so renaming it here does not touch the description of
    // MovCaixa that other code shares.
    historico.nome = QStringLiteral("MovCaixaHistorico");
    // Without indexes the DDL is just the CREATE TABLE, and no index of MovCaixa is created a
    // second time.
    historico.indices.clear();
    for (const QString& sql : esquema::ddl(historico, lig.dialecto()))
        lig.executa(sql);
    const qint64 outra = DuplicaRegisto(lig, QStringLiteral("MovCaixa"), origem, QString(), QStringLiteral("MovCaixaHistorico"));
    // The number returned is the identity given by the destination table, where this is the first
    // row.
    QCOMPARE(outra, 1);
    // Joins the two columns to check both at once: "1" and "00000007" give "100000007". PagaComo
    // is present this time because no column was left out.
    QCOMPARE(lig.valor(QStringLiteral("SELECT PagaComo || Numero FROM MovCaixaHistorico WHERE NumRegisto=1")).toString(),
             QStringLiteral("100000007"));
}

// Compares the generated text only, so the SQL Server dialect is checked without a server. A
// change in spacing or brackets fails here even when the SQL would mean the same.
void TstBaseDados::dialectoTsql()
{
    const Dialecto& d = Dialecto::tsql();
    QCOMPARE(d.criaBaseDados(QStringLiteral("VQ_Empresa")), QStringLiteral("CREATE DATABASE [VQ_Empresa]"));
    QCOMPARE(d.apagaBaseDados(QStringLiteral("VQ_Empresa")), QStringLiteral("DROP DATABASE [VQ_Empresa]"));
    QCOMPARE(d.primeiros(1, QStringLiteral("Codigo FROM TabIva")), QStringLiteral("SELECT TOP 1 Codigo FROM TabIva"));
    // NOCOUNT keeps the row count of the INSERT from arriving ahead of the SELECT's result.
    // SCOPE_IDENTITY ignores identities created by triggers, and the cast is needed because it
    // returns a numeric.
    QCOMPARE(d.insereDevolvendo(QStringLiteral("MovCaixa"), {QStringLiteral("Tipo"), QStringLiteral("Ano")}, QStringLiteral("NumRegisto")),
             QStringLiteral("SET NOCOUNT ON; INSERT INTO [MovCaixa] ([Tipo],[Ano]) VALUES (?,?); "
                            "SELECT CAST(SCOPE_IDENTITY() AS bigint) AS [NumRegisto]"));
    QCOMPARE(d.semBloqueio(), QStringLiteral(" WITH (NOLOCK)"));
    QCOMPARE(d.agora(), QStringLiteral("GETDATE()"));
    QCOMPARE(d.junta(QStringLiteral("'S/N'"), QStringLiteral("Ano")), QStringLiteral("'S/N'+Ano"));
    QCOMPARE(d.tipoQuantia(), QStringLiteral("money"));
    QVERIFY(d.colunaIdentidade(QStringLiteral("NumRegisto"), QStringLiteral("PK_X")).contains(QStringLiteral("IDENTITY (1, 1)")));
    // Table and column names cannot travel as parameters, so cita refuses what is not a plain
    // identifier: a closing bracket, a semicolon, a leading digit, an empty name and a blank
    // inside.
    for (const QString& mau : {QStringLiteral("a]b"), QStringLiteral("x;DROP"), QStringLiteral("1abc"), QString(), QStringLiteral("a b")})
        QVERIFY_THROWS_EXCEPTION(ErroBD, d.cita(mau));
    // The two dialects put the limit at opposite ends of the statement, which is why primeiros
    // receives the rest of the SELECT and builds the whole text.
    QCOMPARE(Dialecto::sqliteDialecto().primeiros(1, QStringLiteral("Codigo FROM TabIva")), QStringLiteral("SELECT Codigo FROM TabIva LIMIT 1"));
}

// The rows show the rule: the digits of the whole text are gathered, the first four form the first
// part and the following ones go after a dash; what is left, trimmed at both ends, is the
// locality.
void TstBaseDados::trataCodigoPostal_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("localidade");
    QTest::newRow("codigo e localidade") << "4700-123 BRAGA" << "4700-123" << "BRAGA";
    // The digits need not be together: 1000 and the final 2 are joined into 1000-2, and the 2
    // disappears from the locality.
    QTest::newRow("digitos espalhados") << "1000 LISBOA 2" << "1000-2" << "LISBOA";
    QTest::newRow("sem digitos") << "LISBOA" << "" << "LISBOA";
    // With just four digits there is nothing to put after the dash, so the dash is left out too.
    QTest::newRow("quatro digitos sem traco") << "3000 COIMBRA" << "3000" << "COIMBRA";
    // Of eleven digits only nine are kept, four and five; the last two are dropped and do not go
    // to the locality.
    QTest::newRow("onze digitos") << "12345678901" << "1234-56789" << "";
    QTest::newRow("brancos interiores ficam") << "  2000  SANTA  IRIA " << "2000" << "SANTA  IRIA";
    QTest::newRow("vazio") << "" << "" << "";
}

void TstBaseDados::trataCodigoPostal()
{
    QFETCH(QString, texto);
    QFETCH(QString, codigo);
    QFETCH(QString, localidade);
    // The flags ask in turn for the code, for the locality and for the recording. Without
    // recording no connection is used, so a null one is accepted.
    QCOMPARE(TrataCodigoPostal(nullptr, texto, true, false, false), codigo);
    QCOMPARE(TrataCodigoPostal(nullptr, texto, false, true, false), localidade);
    // When both are asked for, the locality is returned, as only one text can come back.
    QCOMPARE(TrataCodigoPostal(nullptr, texto, true, true, false), localidade);
    QCOMPARE(TrataCodigoPostal(nullptr, texto, false, false, false), QString());
}

// Recording is a side effect of the call: the returned locality comes from the text given, while
// the table keeps what was recorded first.
void TstBaseDados::trataCodigoPostalRegista()
{
    ServidorTeste s;
    Ligacao lig;
    abre(lig, s);
    QCOMPARE(TrataCodigoPostal(&lig, QStringLiteral("2000-001 Sant'Ana"), false, true, true), QStringLiteral("Sant'Ana"));
    // The same code again is ignored silently and the first locality stays.
    QCOMPARE(TrataCodigoPostal(&lig, QStringLiteral("2000-001 Outra"), false, true, true), QStringLiteral("Outra"));
    // No code: nothing recorded.
    TrataCodigoPostal(&lig, QStringLiteral("LISBOA"), false, true, true);
    // Three calls leave one row: the second repeats a code and the third has none.
    QCOMPARE(ContaRegistos(lig, QStringLiteral("TabPostal")), 1);
    Consulta c(lig, QStringLiteral("SELECT Codigo, Descricao, Rua, Utilizador, DataSys FROM TabPostal"));
    c.executa();
    QVERIFY(c.proxima());
    QCOMPARE(c.valor(0).toString(), QStringLiteral("2000-001"));
    QCOMPARE(c.valor(1).toString(), QStringLiteral("Sant'Ana"));
    QCOMPARE(c.valor(2).toString(), QString());
    // The user and the date are filled in by the recording itself, as the caller passes neither.
    QCOMPARE(c.valor(3).toString(), QStringLiteral("00"));
    QVERIFY(!c.valor(4).isNull());
}

// Another program holds the target for longer than the wait: a postal code
// that could not be recorded for the lock is no code already there; the
// failure rises with its cause, and the run that records it stops there.
void TstBaseDados::trataCodigoPostalComDestinoPreso()
{
    // Sets the wait for a lock through the environment, and only around the two openings, so that
    // the connections of later tests are not affected by it.
    qputenv("CONVERSOR_ESPERA_BLOQUEIO", "300");
    ServidorTeste s;
    Ligacao lig, outra;
    abre(lig, s);
    abre(outra, s);
    qunsetenv("CONVERSOR_ESPERA_BLOQUEIO");
    // BEGIN IMMEDIATE takes SQLite's write lock at once, without writing anything, so the other
    // connection finds the database held from its first insert.
    outra.executaDirecto(QStringLiteral("BEGIN IMMEDIATE"));
    // The error is kept and checked later: a failing QVERIFY leaves the function immediately, and
    // the lock has to be released first.
    std::optional<ErroBD> erro;
    try {
        TrataCodigoPostal(&lig, QStringLiteral("2000-001 Sant'Ana"), true, false, true);
    } catch (const ErroBD& e) {
        erro = e;
    }
    outra.executaDirecto(QStringLiteral("ROLLBACK"));
    QVERIFY2(erro, "the lock was taken for a code already recorded");
    // The cause matters as much as the failure. A duplicate code is ignored, so a lock must be
    // recognisable as something else or the postal code would be lost silently.
    QCOMPARE(causaErro(*erro), CausaErro::Bloqueada);
    QCOMPARE(ContaRegistos(lig, QStringLiteral("TabPostal")), 0);
}

// CriaTipoMov looks for the code before inserting; the third call, "b01 " with other contents,
// must leave the first type as it was, and the checks on row B01 prove it.
void TstBaseDados::criaTipoMov()
{
    ServidorTeste s;
    Ligacao lig;
    abre(lig, s);
    // The first argument, with an apostrophe in it, ends up in Observa, the column by which
    // LeTipoMovimento later finds the type.
    CriaTipoMov(lig, QStringLiteral("B0'1"), QStringLiteral("B01"), QStringLiteral("Depósito"), QStringLiteral("BA"),
                QStringLiteral("NA"), QStringLiteral("NA"), QStringLiteral("NA"), QStringLiteral("D+"), QStringLiteral("NA"), 1, 5);
    CriaTipoMov(lig, QString(), QStringLiteral("b02"), QStringLiteral("x"), QStringLiteral("ba"),
                QStringLiteral("NA"), QStringLiteral("NA"), QStringLiteral("NA"), QStringLiteral("NA"), QStringLiteral("NA"), 1, 5);
    // An existing code (in another case) adds and changes nothing.
    CriaTipoMov(lig, QString(), QStringLiteral("b01 "), QStringLiteral("Outra"), QStringLiteral("CL"),
                QStringLiteral("S+"), QStringLiteral("D+"), QStringLiteral("NA"), QStringLiteral("NA"), QStringLiteral("NA"), 1, 6);
    QCOMPARE(ContaRegistos(lig, QStringLiteral("TabTipoMov")), 2);

    // Ordered by the identity, so the rows come in the order of creation: B01 first, then b02.
    Consulta c(lig, QStringLiteral("SELECT Codigo, Descricao, UltNumero, Modulo, AfectaBan, AfectaIva, ImpDoc, Vias, Situacao, "
                                   "Observa, ConfPassa, CopiaDocumentoOriginal, Utilizador, DataSys FROM TabTipoMov ORDER BY NumRegisto"));
    c.executa();
    QVERIFY(c.proxima());
    QCOMPARE(c.valor(0).toString(), QStringLiteral("B01"));
    QCOMPARE(c.valor(1).toString(), QStringLiteral("Depósito"));
    QCOMPARE(c.valor(2).toString(), QStringLiteral("00000000"));
    QCOMPARE(c.valor(3).toString(), QStringLiteral("BA"));
    QCOMPARE(c.valor(4).toString(), QStringLiteral("D+"));
    QCOMPARE(c.valor(5).toInt(), 0); // a bank type never affects VAT
    QCOMPARE(c.valor(6).toString(), QStringLiteral("00"));
    QCOMPARE(c.valor(7).toInt(), 1);
    QCOMPARE(c.valor(8).toString(), QStringLiteral("B"));
    QCOMPARE(c.valor(9).toString(), QStringLiteral("B0'1"));
    QCOMPARE(c.valor(10).toInt(), 5);
    QCOMPARE(c.valor(11).toInt(), 1);
    QCOMPARE(c.valor(12).toString(), QStringLiteral("00"));
    QVERIFY(!c.valor(13).isNull());
    QVERIFY(c.proxima());
    QCOMPARE(c.valor(3).toString(), QStringLiteral("ba"));
    QCOMPARE(c.valor(5).toInt(), 1); // only "BA" exactly
}

// The second number is the VAT flag given and the third the one stored. They differ only for the
// bank module, which passes 1 and must store 0.
void TstBaseDados::criaTipoMovLinhaInteira_data()
{
    QTest::addColumn<QStringList>("argumentos"); // Modulo, AfectaStk, AfectaCli, AfectaFor, AfectaBan, AfectaCaixa
    QTest::addColumn<int>("afectaIva");
    QTest::addColumn<int>("ivaGuardado");

    QTest::newRow("clientes") << QStringList{"CL", "NA", "D+", "NA", "NA", "NA"} << 0 << 0;
    QTest::newRow("facturas de clientes") << QStringList{"FC", "S-", "C+", "NA", "NA", "NA"} << 0 << 0;
    QTest::newRow("fornecedores") << QStringList{"FF", "E-", "NA", "D+", "NA", "NA"} << 1 << 1;
    QTest::newRow("outros credores") << QStringList{"FO", "NA", "NA", "C+", "NA", "NA"} << 1 << 1;
    QTest::newRow("stocks") << QStringList{"ST", "E+", "NA", "NA", "NA", "NA"} << 0 << 0;
    QTest::newRow("caixa") << QStringList{"CA", "NA", "NA", "NA", "NA", "R+"} << 0 << 0;
    QTest::newRow("bancos") << QStringList{"BA", "NA", "NA", "NA", "C+", "NA"} << 1 << 0;
}

// Every column of a created type: the arguments, and the same fixed values
// for all the others, whatever the module.
void TstBaseDados::criaTipoMovLinhaInteira()
{
    QFETCH(QStringList, argumentos);
    QFETCH(int, afectaIva);
    QFETCH(int, ivaGuardado);

    ServidorTeste s;
    Ligacao lig;
    abre(lig, s);
    // DataSys is stored in whole seconds, so a row written at 10:00:05.9 reads 10:00:05 and would
    // seem older than the start. The second of margin on each side allows for that.
    const QDateTime antes = QDateTime::currentDateTime().addSecs(-1);
    CriaTipoMov(lig, QStringLiteral("XK1"), QStringLiteral("K01"), QStringLiteral("Tipo K"), argumentos.at(0),
                argumentos.at(1), argumentos.at(2), argumentos.at(3), argumentos.at(4), argumentos.at(5), afectaIva, 5);
    const QDateTime depois = QDateTime::currentDateTime().addSecs(1);

    // Holds each column of the table but the identity and the date. A new column has to be added
    // here with its fixed value, or the comparison of names below fails.
    const QVariantMap esperado{
        {"Codigo", "K01"}, {"Descricao", "Tipo K"}, {"UltNumero", "00000000"}, {"Modulo", argumentos.at(0)},
        {"AfectaStk", argumentos.at(1)}, {"AfectaCli", argumentos.at(2)}, {"AfectaFor", argumentos.at(3)},
        {"AfectaBan", argumentos.at(4)}, {"AfectaCaixa", argumentos.at(5)}, {"AfectaIva", ivaGuardado},
        {"Devolucao", 0}, {"Proforma", 0}, {"GuiaTransp", 0}, {"ImpDoc", "00"}, {"AbreCaixa", 0}, {"Vias", 1},
        {"AfectaLOJAS", ""}, {"TipoTransit", 0}, {"CodigoEDI", ""}, {"PermiteLancarStkZero", 0},
        {"EfectuaReconciliacao", 0}, {"Situacao", "B"}, {"Observa", "XK1"}, {"ConfPassa", 5},
        {"CopiaDocumentoOriginal", 1}, {"ControloHash", 0}, {"TipoMovClassifica", ""}, {"Utilizador", "00"}};
    // SELECT * is deliberate: it brings columns that this test does not know yet.
    Consulta c(lig, QStringLiteral("SELECT * FROM TabTipoMov"));
    c.executa();
    QVERIFY(c.proxima());
    const QSqlRecord r = c.registo();
    QStringList diferencas;
    QStringList colunas;
    for (int i = 0; i < r.count(); ++i) {
        // These two change from run to run. The date is checked on its own further down.
        const QString nome = r.fieldName(i);
        if (nome == QStringLiteral("NumRegisto") || nome == QStringLiteral("DataSys"))
            continue;
        colunas << nome;
        const QVariant v = r.value(i);
        // A Null is a difference even where an empty text is expected, because both would read as
        // "" once turned into text.
        if (v.isNull() || v.toString() != esperado.value(nome).toString())
            diferencas << nome + QStringLiteral(": ") + (v.isNull() ? QStringLiteral("<nulo>") : v.toString());
    }
    QVERIFY2(diferencas.isEmpty(), qPrintable(diferencas.join(QStringLiteral(", "))));
    // The keys of a QVariantMap come sorted, so the names read from the table must be sorted too
    // before comparing.
    colunas.sort();
    QCOMPARE(colunas, esperado.keys());
    const QDateTime escrito = QDateTime::fromString(r.value(QStringLiteral("DataSys")).toString(), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    QVERIFY2(escrito >= antes && escrito <= depois, qPrintable(r.value(QStringLiteral("DataSys")).toString()));
    // One call creates one row and no more.
    QVERIFY(!c.proxima());
}

// The stored number is the last one used, and the caller receives the next, padded with zeros to
// eight digits.
void TstBaseDados::leTipoMovimento_data()
{
    QTest::addColumn<QString>("ultNumeroGuardado");
    QTest::addColumn<QString>("seguinte");
    QTest::newRow("normal") << "00000123" << "00000124";
    // The padding is a minimum: past eight digits the number grows to nine and does not start
    // again.
    QTest::newRow("passa oito") << "99999999" << "100000000";
    QTest::newRow("vazio") << "" << "00000001";
    // The number is read up to the first character that is not a digit: 12AB counts as 12, so the
    // next is 00000013.
    QTest::newRow("com letras") << "12AB" << "00000013";
}

// Two types are created so that finding the right one proves something. P01 comes first and would
// be the answer if the search were ignored.
void TstBaseDados::leTipoMovimento()
{
    QFETCH(QString, ultNumeroGuardado);
    QFETCH(QString, seguinte);
    ServidorTeste s;
    Ligacao lig;
    abre(lig, s);
    CriaTipoMov(lig, QStringLiteral("PX"), QStringLiteral("P01"), QStringLiteral("a"), QStringLiteral("ST"),
                QStringLiteral("S+"), QStringLiteral("NA"), QStringLiteral("NA"), QStringLiteral("NA"), QStringLiteral("NA"), 0, 5);
    CriaTipoMov(lig, QStringLiteral("C'1"), QStringLiteral("C01"), QStringLiteral("b"), QStringLiteral("CL"),
                QStringLiteral("NA"), QStringLiteral("D+"), QStringLiteral("C-"), QStringLiteral("NA"), QStringLiteral("R+"), 1, 5);
    lig.executa(QStringLiteral("UPDATE TabTipoMov SET UltNumero=? WHERE Codigo='C01'"), {ultNumeroGuardado});

    QString codigo, cli, forn, stk, ban, caixa, modulo, ult;
    // A value no type stores, so that an output left unwritten would be noticed.
    int iva = -7;
    // With the code empty the search goes by the first text alone, and case and a trailing blank
    // do not prevent the match. The type's code is returned in the same variable.
    LeTipoMovimento(lig, QStringLiteral("c'1 "), codigo, cli, forn, stk, ban, caixa, modulo, iva, ult);
    QCOMPARE(codigo, QStringLiteral("C01"));
    QCOMPARE(cli, QStringLiteral("D+"));
    QCOMPARE(forn, QStringLiteral("C-"));
    QCOMPARE(stk, QStringLiteral("NA"));
    QCOMPARE(ban, QStringLiteral("NA"));
    QCOMPARE(caixa, QStringLiteral("R+"));
    QCOMPARE(modulo, QStringLiteral("CL"));
    QCOMPARE(iva, 1);
    QCOMPARE(ult, seguinte);

    // Both given and both matching one type: found.
    codigo = QStringLiteral("C01");
    modulo.clear();
    // This text is also a signal: as the last check of this test shows, a number that enters as
    // "Nothing" is not replaced by the next one.
    ult = QStringLiteral("Nothing");
    LeTipoMovimento(lig, QStringLiteral("C'1"), codigo, cli, forn, stk, ban, caixa, modulo, iva, ult);
    QCOMPARE(modulo, QStringLiteral("CL"));

    // Both given: only a type matching both.
    codigo = QStringLiteral("P01");
    ult = QStringLiteral("Nothing");
    modulo = QStringLiteral("antes");
    // Each value belongs to a type, but to two different ones, so nothing is found and the outputs
    // stay as they were.
    LeTipoMovimento(lig, QStringLiteral("C'1"), codigo, cli, forn, stk, ban, caixa, modulo, iva, ult);
    QCOMPARE(modulo, QStringLiteral("antes"));
    QCOMPARE(ult, QStringLiteral("Nothing"));

    // Neither given: the first type.
    codigo.clear();
    // A blank text counts as not given, just as the empty code does.
    LeTipoMovimento(lig, QStringLiteral(" "), codigo, cli, forn, stk, ban, caixa, modulo, iva, ult);
    QCOMPARE(codigo, QStringLiteral("P01"));
    // A type was found, since the code was filled in, yet the number stays: a caller that passes
    // "Nothing" gets the type without a next number.
    QCOMPARE(ult, QStringLiteral("Nothing"));
}

void TstBaseDados::leTipoMovimentoSemTipo()
{
    ServidorTeste s;
    Ligacao lig;
    abre(lig, s);
    // A row with Null columns reads as empty texts.
    lig.executa(QStringLiteral("INSERT INTO TabTipoMov (Codigo, Observa) VALUES ('N01', 'NX')"));
    // The Nulls have to be set by an update, because columns left out of the insert take their
    // defaults.
    lig.executa(QStringLiteral("UPDATE TabTipoMov SET AfectaCli=NULL, Modulo=NULL, UltNumero=NULL WHERE Codigo='N01'"));
    QString codigo, cli = QStringLiteral("x"), forn, stk, ban, caixa, modulo = QStringLiteral("y"), ult;
    int iva = 3;
    LeTipoMovimento(lig, QStringLiteral("NX"), codigo, cli, forn, stk, ban, caixa, modulo, iva, ult);
    QCOMPARE(codigo, QStringLiteral("N01"));
    QCOMPARE(cli, QString());
    QCOMPARE(modulo, QString());
    // The variable entered as 3, so the 0 was read from the row.
    QCOMPARE(iva, 0);
    // A Null last number counts as no number used yet, so the next is 1.
    QCOMPARE(ult, QStringLiteral("00000001"));

    // No match: every output as the caller left it.
    codigo = QStringLiteral("ZZZ");
    // Marks each output with a text no type has, so that any write on a failed search would show.
    // The caller must be able to rely on its own values when nothing is found.
    cli = forn = stk = ban = caixa = modulo = QStringLiteral("?");
    ult = QStringLiteral("00000042");
    iva = 9;
    LeTipoMovimento(lig, QStringLiteral("NX"), codigo, cli, forn, stk, ban, caixa, modulo, iva, ult);
    QCOMPARE(codigo, QStringLiteral("ZZZ"));
    for (const QString* t : {&cli, &forn, &stk, &ban, &caixa, &modulo})
        QCOMPARE(*t, QStringLiteral("?"));
    QCOMPARE(iva, 9);
    QCOMPARE(ult, QStringLiteral("00000042"));
}

// PagaComoLivre returns the payment code to use for one document, identified by type, number and
// year, and writes it to the caller's variable as well. It keeps the code given if that is free
// and otherwise goes through a fixed list of candidates.
void TstBaseDados::pagaComoLivre()
{
    ServidorTeste s;
    Ligacao lig;
    abre(lig, s);
    // Adds a cash movement to the document under test, which is how a code becomes taken.
    auto ocupa = [&](const QString& tipo, const QString& pc) {
        lig.executa(QStringLiteral("INSERT INTO MovCaixa (Tipo, Numero, Ano, PagaComo) VALUES (?, '00000001', '2025', ?)"),
                    {tipo, pc});
    };
    QString pc = QStringLiteral("'");
    // Nothing is taken yet, so the code given comes back unchanged, even though the apostrophe is
    // not among the candidates.
    QCOMPARE(PagaComoLivre(lig, QStringLiteral("X01"), QStringLiteral("00000001"), QStringLiteral("2025"), pc), QStringLiteral("'"));
    QCOMPARE(pc, QStringLiteral("'"));

    for (const QString& c : {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")})
        ocupa(QStringLiteral("X01"), c);
    ocupa(QStringLiteral("X02"), QStringLiteral("5")); // another type does not count
    // nor another number or year
    lig.executa(QStringLiteral("INSERT INTO MovCaixa (Tipo, Numero, Ano, PagaComo) VALUES ('X01', '00000002', '2025', '5'), "
                               "('X01', '00000001', '2024', '5')"));
    // 0 to 4 are taken for this document, while 5 is taken only for another type, number and year,
    // so 5 is the first free one.
    pc = QStringLiteral("0");
    QCOMPARE(PagaComoLivre(lig, QStringLiteral("X01"), QStringLiteral("00000001"), QStringLiteral("2025"), pc), QStringLiteral("5"));
    QCOMPARE(pc, QStringLiteral("5"));

    // The candidates still free apart from Y and K, so that the end of the list can be tested one
    // step at a time.
    const QString todos = QStringLiteral("56789+-\\/|#&()=?@£§«»<>_[]{}*ªº.:;,ACDEFGHIJLMNOPQRSTUVXZW");
    for (QChar c : todos)
        ocupa(QStringLiteral("X01"), QString(c));
    pc = QStringLiteral("0");
    QCOMPARE(PagaComoLivre(lig, QStringLiteral("X01"), QStringLiteral("00000001"), QStringLiteral("2025"), pc), QStringLiteral("Y"));
    ocupa(QStringLiteral("X01"), QStringLiteral("Y"));
    // The variable holds Y from the call before, and Y has just been taken, so the search moves on
    // to the last resort.
    QCOMPARE(PagaComoLivre(lig, QStringLiteral("X01"), QStringLiteral("00000001"), QStringLiteral("2025"), pc), QStringLiteral("K"));
    ocupa(QStringLiteral("X01"), QStringLiteral("K"));
    // K is returned although it is taken: with the list exhausted there is no failure, and the
    // caller gets a repeated code.
    QCOMPARE(PagaComoLivre(lig, QStringLiteral("X01"), QStringLiteral("00000001"), QStringLiteral("2025"), pc), QStringLiteral("K"));
    QCOMPARE(pc, QStringLiteral("K"));
}

// Taking each code as it comes back gives every candidate once, in order,
// and then "K".
void TstBaseDados::pagaComoLivreOrdem()
{
    // Complements pagaComoLivre by fixing the whole order. Changing the list would change the
    // codes given to documents with many payments.
    ServidorTeste s;
    Ligacao lig;
    abre(lig, s);
    QStringList esperado;
    // The characters outside ASCII are written as escapes, so the expected order does not depend
    // on the encoding in which the source is read.
    for (QChar c : QStringLiteral("123456789+-\\/|#&()=?@\u00A3\u00A7\u00AB\u00BB<>_[]{}*\u00AA\u00BA.:;,"
                                  "ACDEFGHIJLMNOPQRSTUVXZWY"))
        esperado << QString(c);
    esperado << QStringLiteral("K");

    const QString sql = QStringLiteral("INSERT INTO MovCaixa (Tipo, Numero, Ano, PagaComo) VALUES ('X01', '00000001', '2025', ?)");
    // Takes the starting code, so that each call below has to go to the list.
    lig.executa(sql, {QStringLiteral("0")});
    QStringList obtido;
    for (int i = 0; i < esperado.size(); ++i) {
        // Declared inside the loop because the call overwrites it; each search must start again
        // from the taken 0.
        QString pc = QStringLiteral("0");
        obtido << PagaComoLivre(lig, QStringLiteral("X01"), QStringLiteral("00000001"), QStringLiteral("2025"), pc);
        // Taking the code just returned is what makes the next call move one candidate further.
        lig.executa(sql, {obtido.last()});
    }
    QCOMPARE(obtido, esperado);
}

// CodigoIva looks for the rate on the purchase or the sale side and, when it is missing, asks the
// operator until a rate exists or the operator gives up. The rate variable is changed along the
// way.
void TstBaseDados::codigoIva()
{
    ServidorTeste s;
    Ligacao lig;
    abre(lig, s);
    // Leaves only the three rates inserted next, so that none a new target may bring can answer in
    // their place.
    lig.executa(QStringLiteral("DELETE FROM TabIva"));
    lig.executa(QStringLiteral("INSERT INTO TabIva (Codigo, Taxa, CompraVenda) VALUES ('23', 23, 'V'), ('13', 6.5, 'C'), ('18', 12, 'C')"));
    Operador op;

    Quantia taxa(23);
    QCOMPARE(CodigoIva(op, lig, taxa, QStringLiteral("V")), QStringLiteral("23"));
    taxa = Quantia::deTexto(QStringLiteral("6.5"));
    QCOMPARE(CodigoIva(op, lig, taxa, QStringLiteral("C")), QStringLiteral("13"));
    // Both rates exist on the side asked for, so the operator is not disturbed.
    QVERIFY(op.perguntas.isEmpty());

    // Only on the other side: asked; the proposal unchanged asks again; a rate
    // that exists gives its code and stays in the caller's variable.
    op.textos = {QStringLiteral("23"), QStringLiteral("12%")};
    taxa = Quantia(23);
    QCOMPARE(CodigoIva(op, lig, taxa, QStringLiteral("C")), QStringLiteral("18"));
    QCOMPARE(taxa, Quantia(12));
    QCOMPARE(op.perguntas.size(), 2);
    QCOMPARE(op.perguntas.at(0).prompt, QStringLiteral("Indique a Taxa de Iva"));
    QCOMPARE(op.perguntas.at(0).titulo, QStringLiteral("Iva Inexistente. Taxa 23"));
    QCOMPARE(op.perguntas.at(0).proposta, QStringLiteral("23"));

    // A rate typed that does not exist either, then giving up: the caller keeps
    // the last rate typed.
    op.textos = {QStringLiteral("7"), QStringLiteral("0")};
    taxa = Quantia(23);
    QCOMPARE(CodigoIva(op, lig, taxa, QStringLiteral("C")), QString());
    QCOMPARE(taxa, Quantia(7));

        // Giving up: 0, a cancelled box or a text that is not a number.
    op.textos = {QStringLiteral("0"), std::nullopt, QStringLiteral("abc"), QStringLiteral("-5")};
    for (int i = 0; i < 4; ++i) {
        taxa = Quantia(7);
        QCOMPARE(CodigoIva(op, lig, taxa, QStringLiteral("V")), QString());
        QCOMPARE(taxa, Quantia(7));
    }
    // Empty only if each call took exactly one answer.
    QVERIFY(op.textos.empty());
}

void TstBaseDados::tabelasDestino_data()
{
    QTest::addColumn<QString>("nome");
    // The rows come from the schema itself, so a table added there is tested without a change
    // here.
    for (const esquema::Tabela& t : esquema::tabelasDestino())
        QTest::newRow(qPrintable(t.nome)) << t.nome;
}

// Every target table exists on a new target, takes a row that names only one
// of its columns (the others take their defaults, Null only where the table
// says so), and has SQL Server DDL whose index statements match its indexes.
void TstBaseDados::tabelasDestino()
{
    QFETCH(QString, nome);
    ServidorTeste s;
    Ligacao lig;
    abre(lig, s);
    const esquema::Tabela& t = *esquema::tabela(nome);

    // The test relies on this layout: the identity first, and at least one more column that can be
    // named in the insert.
    QVERIFY(t.colunas.size() >= 2);
    QCOMPARE(t.colunas.first().tipo, esquema::Tipo::Identidade);
    const esquema::Coluna& c = t.colunas.at(1);
    QVariant valor;
    // Picks a value that fits the column's type. It is later compared as text, so 7 reads back as
    // "7" and the date must keep the form in which it was written.
    switch (c.tipo) {
    case esquema::Tipo::Inteiro:
    case esquema::Tipo::Quantia: valor = 7; break;
    case esquema::Tipo::DataHora: valor = QStringLiteral("2025-01-31"); break;
    default: valor = QStringLiteral("X"); break;
    }
    // The count is compared with the one before, as a new target may already have rows in some
    // tables.
    const qint64 antes = lig.valor(QStringLiteral("SELECT COUNT(*) FROM ") + lig.dialecto().cita(nome)).toLongLong();
    lig.executa(lig.dialecto().insere(nome, {c.nome}), {valor});
    QCOMPARE(lig.valor(QStringLiteral("SELECT COUNT(*) FROM ") + lig.dialecto().cita(nome)).toLongLong(), antes + 1);

    QStringList colunas;
    for (const esquema::Coluna& k : t.colunas)
        colunas << lig.dialecto().cita(k.nome);
    // Listing the columns by name checks that each exists. Ordering by the identity, highest
    // first, puts the row just inserted at the top.
    Consulta& q = lig.prepara(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3 DESC")
                                  .arg(colunas.join(u','), lig.dialecto().cita(nome), colunas.first()));
    q.executa();
    QVERIFY(q.proxima());
    QCOMPARE(q.valor(1).toString(), valor.toString());
    // Starts after the identity and the column that was given a value; the rest hold their
    // defaults.
    for (int i = 2; i < t.colunas.size(); ++i) {
        const esquema::Coluna& k = t.colunas.at(i);
        // A default may be Null in two cases only: a date, or a column whose schema entry says
        // NULL. Any other Null would reach code that expects a 0 or an empty text.
        const bool nulo = k.tipo == esquema::Tipo::DataHora || k.omissao == QStringLiteral("NULL");
        QVERIFY2(q.valor(i).isNull() == nulo, qPrintable(k.nome));
    }
    q.termina();

    const QStringList tsql = esquema::ddl(t, Dialecto::tsql());
    // One statement for the table and one for each index, in that order, since the first is the
    // one examined below.
    QCOMPARE(tsql.size(), 1 + t.indices.size());
    QVERIFY(tsql.first().startsWith(QStringLiteral("CREATE TABLE [") + nome + QStringLiteral("] (")));
    for (const esquema::Coluna& k : t.colunas)
        QVERIFY2(tsql.first().contains(u'[' + k.nome + u']'), qPrintable(k.nome));
}

// The delivery-note history takes a copy of a product line, every column of it.
void TstBaseDados::historicoGuiasCopiaMovProduto()
{
    ServidorTeste s;
    Ligacao lig;
    abre(lig, s);
    // Fills texts, dates, quantities with decimals, an identifier and a rate, so the copy is
    // tested with more than defaults.
    lig.executa(QStringLiteral("INSERT INTO MovProduto (Codigo, Tipo, Numero, Data, Ano, QuantNormal, PMCusto, Identifica, "
                               "MC_IvaTaxaCompra) VALUES ('000000000000123', 'GR+', '00000012', '2025-03-04', '2025', 2.5, "
                               "1.75, '{5E1C2F4A-0000-4000-8000-000000000001}', 23)"));
    const qint64 linha = lig.valor(QStringLiteral("SELECT MAX(NumRegisto) FROM MovProduto")).toLongLong();
    // Without a column to leave out, so the line must arrive whole. A result above 0 is the number
    // of the copied row.
    QVERIFY(DuplicaRegisto(lig, QStringLiteral("MovProduto"), linha, QString(), QStringLiteral("HistoricoGuias")) > 0);

    const esquema::Tabela& produto = *esquema::tabela(QStringLiteral("MovProduto"));
    const esquema::Tabela& historico = *esquema::tabela(QStringLiteral("HistoricoGuias"));
    // If a column is added to MovProduto and not to HistoricoGuias, this fails before the values
    // are compared.
    QCOMPARE(historico.colunas.size(), produto.colunas.size());
    // Starts at 1 to skip the identity, which each table assigns for itself.
    for (int i = 1; i < produto.colunas.size(); ++i) {
        const QString c = lig.dialecto().cita(produto.colunas.at(i).nome);
        const QVariant a = lig.valor(QStringLiteral("SELECT %1 FROM MovProduto WHERE NumRegisto=?").arg(c), {linha});
        // Needs no condition, as the history holds just the copied row. Columns are read by name,
        // so the two tables may order them differently.
        const QVariant b = lig.valor(QStringLiteral("SELECT %1 FROM HistoricoGuias").arg(c));
        QVERIFY2(a == b, qPrintable(produto.colunas.at(i).nome));
    }
    QCOMPARE(lig.valor(QStringLiteral("SELECT Identifica FROM HistoricoGuias")).toString(),
             QStringLiteral("{5E1C2F4A-0000-4000-8000-000000000001}"));
}

// Creates a QCoreApplication, so the tests run without a display; the boxes go to Operador. The
// include that follows is required because a class with Q_OBJECT is declared in a source file and
// not in a header.
QTEST_GUILESS_MAIN(TstBaseDados)
#include "tst_basedados.moc"
