#include "basedados.h"
#include "operador.h"
#include "passagem.h"
#include "frame/main.h"
#include "staging/copiadbf.h"
#include "staging/dbf.h"
#include "staging/ficheirosdbf.h"
#include "staging/passo2.h"
#include <QtTest>

using namespace conv;
using conv::teste::Operador;
using conv::teste::ServidorTeste;

namespace {

const QString kPasta = QStringLiteral(FIXTURES_DIR "/passo2");

// An operator on `s` with the fixture directory listed.
void prepara(Operador& op, const ServidorTeste& s)
{
    op.servidorTexto = s.servidor();
    op.baseDadosTexto = s.baseDestino();
    op.caminhoTexto = kPasta;
    txtCaminho_Change(op);
}

void marca(Operador& op, const QString& nome, bool marcado)
{
    for (Operador::Linha& l : op.ficheiros) {
        if (l.texto.compare(nome, Qt::CaseInsensitive) == 0)
            l.marcada = marcado;
    }
}

QStringList tabelas(Ligacao& lig)
{
    QStringList t;
    Consulta c(lig, QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite%' ORDER BY name"));
    c.executa();
    while (c.proxima())
        t << c.valor(0).toString();
    return t;
}

qint64 conta(Ligacao& lig, const QString& sql)
{
    return lig.valor(sql).toLongLong();
}

void abre(Ligacao& lig, const ServidorTeste& s, const QString& base)
{
    lig.abre(s.servidor(), base, QStringLiteral("sa"), QString());
}

} // namespace

class TstPasso2 : public QObject {
    Q_OBJECT
private slots:
    void listaFicheiros();
    void listaDirectorioInexistente_data();
    void listaDirectorioInexistente();
    void passo2Completo();
    void segundaExecucao();
    void respostaNao();
    void naoDeixaAPassagem();
    void pastaSemObrigatorios_data();
    void pastaSemObrigatorios();
    void fecharAJanela();
    void nenhumFicheiroMarcado();
    void erroGuardaOResumo();
    void destinoInexistente();
    void recusasIniciais_data();
    void recusasIniciais();
    void progressoDeMilEmMil();
    void copiaDeUmFicheiro();
    void dataSoZeros();
    void contaRegistosDbf_data();
    void contaRegistosDbf();
};

void TstPasso2::listaFicheiros()
{
    Operador op;
    op.caminhoTexto = kPasta;
    txtCaminho_Change(op);
    QStringList nomes;
    for (const Operador::Linha& l : op.ficheiros)
        nomes << l.texto;
    // Every "*.dbf" in any case, in name order, under its own name.
    QCOMPARE(nomes, (QStringList{QStringLiteral("text.dbf"), QStringLiteral("VqCl01.dbf"), QStringLiteral("VqCl03.dbf"),
                                 QStringLiteral("vqpr03.dbf"), QStringLiteral("VqPr05.dbf"), QStringLiteral("VqTb10.dbf"),
                                 QStringLiteral("VQTB11.DBF")}));
    QCOMPARE(op.ficheiros.at(1).destino, QStringLiteral("Fichas de Clientes"));
    QVERIFY(op.ficheiros.at(1).marcada);
    QCOMPARE(op.ficheiros.at(3).destino, QStringLiteral("Movimentos de Produtos"));
    QVERIFY(op.ficheiros.at(3).marcada);
    QCOMPARE(op.ficheiros.at(6).destino, QStringLiteral("Tabela de Familia de Produtos"));
    // Outside the known list: unticked, no description.
    QVERIFY(!op.ficheiros.at(0).marcada);
    QVERIFY(!op.ficheiros.at(4).marcada);
    QCOMPARE(op.ficheiros.at(4).destino, QString());
    QCOMPARE(ficheirosConhecidos().size(), 35);
    QVERIFY(op.caixas.isEmpty());
}

void TstPasso2::listaDirectorioInexistente_data()
{
    QTest::addColumn<QString>("caminho");
    QTest::newRow("inexistente") << QStringLiteral("/nao/existe");
    QTest::newRow("a meio de escrever") << QString(kPasta).chopped(2);
    QTest::newRow("vazio") << QString();
    QTest::newRow("um ficheiro") << kPasta + QStringLiteral("/text.dbf");
}

void TstPasso2::listaDirectorioInexistente()
{
    QFETCH(QString, caminho);
    Operador op;
    op.caminhoTexto = kPasta;
    txtCaminho_Change(op);
    QVERIFY(!op.ficheiros.isEmpty());
    op.caminhoTexto = caminho;
    txtCaminho_Change(op);
    QVERIFY(op.ficheiros.isEmpty());
    QVERIFY(op.caixas.isEmpty());
}

void TstPasso2::passo2Completo()
{
    ServidorTeste s;
    Operador op;
    prepara(op, s);
    marca(op, QStringLiteral("text.dbf"), true); // ticked, still never copied
    op.respostas = {Janela::Resposta::Sim};
    cmdConverterDBF_SQL_Click(op);

    QCOMPARE(op.caixas.size(), 3);
    QCOMPARE(op.caixas.at(0).texto, QStringLiteral("DEVE EFECTUAR OS PACK E MODI STRU NAS TABELAS DBF."));
    QCOMPARE(op.caixas.at(1).texto, QStringLiteral("Continuar a conversão?"));
    QCOMPARE(op.caixas.at(1).botoes, Janela::Botoes::SimNao);
    const QString fim = op.caixas.at(2).texto;
    QVERIFY2(fim.startsWith(QStringLiteral("Fim de Conversão de DBF para SQL")), qPrintable(fim));
    // The invalid date is reported, with its table and field.
    QVERIFY2(fim.contains(QStringLiteral("VQCL01.DNASC: 1")), qPrintable(fim));
    QVERIFY2(fim.contains(QStringLiteral("VQCL01.LCRE: 1")), qPrintable(fim));
    QCOMPARE(op.caixas.at(2).icone, Janela::Icone::Informacao);
    QVERIFY(!op.ocupadoAgora);
    QCOMPARE(op.selecionadosFicheiros.size(), op.ficheiros.size());

    Ligacao passagem;
    abre(passagem, s, QStringLiteral("VQ_Destino"));
    QCOMPARE(tabelas(passagem), (QStringList{QStringLiteral("VQCL01"), QStringLiteral("VQCL03"), QStringLiteral("VQPR03"),
                                             QStringLiteral("VQTB10"), QStringLiteral("VQTB11")}));
    // Equivalencia on groups and families, the index on the product lines.
    QCOMPARE(conta(passagem, QStringLiteral("SELECT COUNT(*) FROM VqTb10 WHERE Equivalencia IS NULL")), 3);
    QCOMPARE(conta(passagem, QStringLiteral("SELECT COUNT(*) FROM VqTb11 WHERE Equivalencia IS NULL")), 3);
    QCOMPARE(conta(passagem, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type='index' AND name='Clie_Convertido_Num3_Num2_Num1'")), 1);
    QCOMPARE(conta(passagem, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type='index' AND name='Num1_Convertido_Forn'")), 1);

    // Rows: deleted ones skipped, every row "N", never a Null.
    Consulta c(passagem, QStringLiteral("SELECT NumRegisto, CONVERTIDO, CLIE, FORN, DATA, QUAN, PUNI, ACTI FROM VQPR03 ORDER BY NumRegisto"));
    c.executa();
    QList<QVariantList> linhas;
    while (c.proxima()) {
        QVariantList l;
        for (int i = 0; i < 8; ++i) {
            QVERIFY(!c.valor(i).isNull());
            l << c.valor(i);
        }
        linhas << l;
    }
    QCOMPARE(linhas.size(), 3);
    QCOMPARE(linhas.at(0).at(0).toInt(), 1);
    QCOMPARE(linhas.at(0).at(1).toString(), QStringLiteral("N"));
    QCOMPARE(linhas.at(0).at(4).toString(), QStringLiteral("01/03/2024"));
    QCOMPARE(Quantia::deVariant(linhas.at(0).at(5)).texto(), QStringLiteral("2"));
    QCOMPARE(Quantia::deVariant(linhas.at(1).at(5)).texto(), QStringLiteral("-1.25"));
    QCOMPARE(Quantia::deVariant(linhas.at(1).at(6)).texto(), QStringLiteral("3.3333"));
    QCOMPARE(linhas.at(0).at(7).toString(), QStringLiteral("T"));
    QCOMPARE(linhas.at(1).at(7).toString(), QStringLiteral("F"));
    // A blank row: text and date empty, numbers 0, logical empty.
    QCOMPARE(linhas.at(2).at(2).toString(), QString());
    QCOMPARE(linhas.at(2).at(3).toString(), QStringLiteral("F1"));
    QCOMPARE(linhas.at(2).at(4).toString(), QString());
    QCOMPARE(Quantia::deVariant(linhas.at(2).at(5)), Quantia());
    QCOMPARE(linhas.at(2).at(7).toString(), QString());
    c.termina();

    // Accents in CP850, the apostrophe, a memo field without a column, the invalid date as the empty text.
    QStringList colunas;
    {
        Consulta r(passagem, QStringLiteral("SELECT * FROM VQCL01 WHERE 1=0"));
        r.executa();
        for (int i = 0; i < r.registo().count(); ++i)
            colunas << r.registo().fieldName(i);
    }
    QCOMPARE(colunas, (QStringList{QStringLiteral("NumRegisto"), QStringLiteral("CONVERTIDO"), QStringLiteral("CODI"), QStringLiteral("NOME"),
                                   QStringLiteral("LOCA"), QStringLiteral("LCRE"), QStringLiteral("DNASC")}));
    QCOMPARE(passagem.valor(QStringLiteral("SELECT NOME FROM VqCl01 WHERE CODI=?"), {QStringLiteral("1")}).toString(), QStringLiteral("João Conceição"));
    QCOMPARE(passagem.valor(QStringLiteral("SELECT NOME FROM VqCl01 WHERE CODI=?"), {QStringLiteral("O'1")}).toString(), QStringLiteral("Sant'Ana & Filhos"));
    QCOMPARE(passagem.valor(QStringLiteral("SELECT DNASC FROM VqCl01 WHERE CODI=?"), {QStringLiteral("O'1")}).toString(), QString());
    QCOMPARE(passagem.valor(QStringLiteral("SELECT DNASC FROM VqCl01 WHERE CODI=?"), {QStringLiteral("1")}).toString(), QStringLiteral("17/05/1980"));

    // Target seeds.
    Ligacao destino;
    abre(destino, s, s.baseDestino());
    QCOMPARE(conta(destino, QStringLiteral("SELECT COUNT(*) FROM TabIva WHERE Codigo>='13'")), 12);
    QCOMPARE(destino.valor(QStringLiteral("SELECT Descricao FROM TabIva WHERE Codigo='18'")).toString(), QStringLiteral("Iva 12% Compras (A)"));
    QCOMPARE(destino.valor(QStringLiteral("SELECT Zona || CompraVenda || Situacao || Utilizador FROM TabIva WHERE Codigo='22'")).toString(),
             QStringLiteral("CVB00"));
    QCOMPARE(conta(destino, QStringLiteral("SELECT COUNT(*) FROM TabTipoMov WHERE ConfPassa=6 AND AfectaCli='NA' AND Observa=''")), 10);
    QCOMPARE(destino.valor(QStringLiteral("SELECT Modulo || AfectaStk FROM TabTipoMov WHERE Codigo='GR+'")).toString(), QStringLiteral("FCS+"));
    QCOMPARE(destino.valor(QStringLiteral("SELECT Descricao FROM TabTipoMov WHERE Codigo='DOB'")).toString(), QStringLiteral("Devolução de Obras"));
    QCOMPARE(conta(destino, QStringLiteral("SELECT COUNT(*) FROM TabGrupoFor WHERE ConfPassa=6")), 2);
    QCOMPARE(destino.valor(QStringLiteral("SELECT Descricao FROM TabGrupoFor WHERE Codigo='002'")).toString(), QStringLiteral("Outros Credores"));
}

void TstPasso2::segundaExecucao()
{
    ServidorTeste s;
    {
        // A target row with code '23' keeps its own rate.
        Ligacao destino;
        abre(destino, s, s.baseDestino());
        destino.executa(QStringLiteral("INSERT INTO TabIva (Codigo, Taxa, CompraVenda) VALUES ('23', 23, 'V')"));
    }
    Operador op;
    prepara(op, s);
    op.respostas = {Janela::Resposta::Sim, Janela::Resposta::Sim};
    cmdConverterDBF_SQL_Click(op);
    // The second run copies only what is ticked now, into a staging database built anew.
    marca(op, QStringLiteral("VqCl01.dbf"), false);
    marca(op, QStringLiteral("VqCl03.dbf"), false);
    marca(op, QStringLiteral("VqPr05.dbf"), true);
    cmdConverterDBF_SQL_Click(op);
    QCOMPARE(op.caixas.size(), 6);
    QVERIFY(op.caixas.last().texto.startsWith(QStringLiteral("Fim de Conversão de DBF para SQL")));

    Ligacao passagem;
    abre(passagem, s, QStringLiteral("VQ_Destino"));
    QCOMPARE(tabelas(passagem), (QStringList{QStringLiteral("VQPR03"), QStringLiteral("VQPR05"), QStringLiteral("VQTB10"), QStringLiteral("VQTB11")}));
    QCOMPARE(conta(passagem, QStringLiteral("SELECT MAX(NumRegisto) FROM VqPr03")), 3);
    Ligacao destino;
    abre(destino, s, s.baseDestino());
    QCOMPARE(conta(destino, QStringLiteral("SELECT COUNT(*) FROM TabIva WHERE Codigo>='13'")), 12);
    QCOMPARE(destino.valor(QStringLiteral("SELECT Taxa FROM TabIva WHERE Codigo='23'")).toInt(), 23);
    QCOMPARE(conta(destino, QStringLiteral("SELECT COUNT(*) FROM TabTipoMov")), 10);
    QCOMPARE(conta(destino, QStringLiteral("SELECT COUNT(*) FROM TabGrupoFor")), 2);
}

void TstPasso2::respostaNao()
{
    ServidorTeste s;
    Operador op;
    prepara(op, s);
    op.respostas = {Janela::Resposta::Nao};
    cmdConverterDBF_SQL_Click(op);
    QCOMPARE(op.caixas.size(), 2);
    // Asked before anything is made: no staging database either.
    QVERIFY(!QFileInfo::exists(s.pasta() + QStringLiteral("/VQ_Destino.sqlite")));
    Ligacao destino;
    abre(destino, s, s.baseDestino());
    QCOMPARE(conta(destino, QStringLiteral("SELECT COUNT(*) FROM TabIva WHERE Codigo>='13'")), 0);
    QCOMPARE(conta(destino, QStringLiteral("SELECT COUNT(*) FROM TabTipoMov")), 0);
}

void TstPasso2::naoDeixaAPassagem()
{
    // A staging database that step 3 has already worked on: "Não" to the
    // second run's question leaves its tables and marks as they were.
    ServidorTeste s;
    Operador op;
    prepara(op, s);
    op.respostas = {Janela::Resposta::Sim};
    cmdConverterDBF_SQL_Click(op);
    QStringList antes;
    qint64 marcadas = 0;
    {
        Ligacao passagem;
        abre(passagem, s, QStringLiteral("VQ_Destino"));
        passagem.executa(QStringLiteral("UPDATE VqPr03 SET CONVERTIDO='S' WHERE NumRegisto=1"));
        antes = tabelas(passagem);
        marcadas = conta(passagem, QStringLiteral("SELECT COUNT(*) FROM VqPr03 WHERE CONVERTIDO='S'"));
    }
    QVERIFY(!antes.isEmpty());
    QCOMPARE(marcadas, 1);

    op.caixas.clear();
    op.respostas = {Janela::Resposta::Nao};
    cmdConverterDBF_SQL_Click(op);
    QCOMPARE(op.caixas.size(), 2);
    QCOMPARE(op.caixas.last().texto, QStringLiteral("Continuar a conversão?"));
    Ligacao passagem;
    abre(passagem, s, QStringLiteral("VQ_Destino"));
    QCOMPARE(tabelas(passagem), antes);
    QCOMPARE(conta(passagem, QStringLiteral("SELECT COUNT(*) FROM VqPr03 WHERE CONVERTIDO='S'")), marcadas);
}

void TstPasso2::pastaSemObrigatorios_data()
{
    QTest::addColumn<QStringList>("ficheiros"); // copied from the fixture directory; "-" names none
    QTest::addColumn<QString>("emFalta");
    QTest::newRow("vazia") << QStringList() << QStringLiteral("VqTb10.dbf, VqTb11.dbf, VqPr03.dbf");
    QTest::newRow("inexistente") << QStringList{QStringLiteral("-")}
                                 << QStringLiteral("VqTb10.dbf, VqTb11.dbf, VqPr03.dbf");
    QTest::newRow("só ficheiros opcionais") << QStringList{QStringLiteral("VqCl01.dbf"), QStringLiteral("VqCl03.dbf")}
                                            << QStringLiteral("VqTb10.dbf, VqTb11.dbf, VqPr03.dbf");
    QTest::newRow("sem linhas de produtos")
        << QStringList{QStringLiteral("VqCl01.dbf"), QStringLiteral("VqTb10.dbf"), QStringLiteral("VQTB11.DBF")}
        << QStringLiteral("VqPr03.dbf");
}

// A DBF directory without the files step 2 cannot end without: it says which
// are missing before it asks anything, and the staging database that step 3
// has worked on keeps its tables and marks.
void TstPasso2::pastaSemObrigatorios()
{
    QFETCH(QStringList, ficheiros);
    QFETCH(QString, emFalta);
    ServidorTeste s;
    Operador op;
    prepara(op, s);
    op.respostas = {Janela::Resposta::Sim};
    cmdConverterDBF_SQL_Click(op);
    QStringList antes;
    {
        Ligacao passagem;
        abre(passagem, s, QStringLiteral("VQ_Destino"));
        passagem.executa(QStringLiteral("UPDATE VqPr03 SET CONVERTIDO='S' WHERE NumRegisto=1"));
        antes = tabelas(passagem);
    }

    QTemporaryDir pasta;
    QString caminho = pasta.path();
    if (ficheiros == QStringList{QStringLiteral("-")})
        caminho = QStringLiteral("/nao/existe");
    else
        for (const QString& f : ficheiros)
            QVERIFY(QFile::copy(kPasta + u'/' + f, pasta.filePath(f)));
    op.caminhoTexto = caminho;
    txtCaminho_Change(op);
    op.caixas.clear();
    cmdConverterDBF_SQL_Click(op); // a question would fail the test: none is answered
    QCOMPARE(op.caixas.size(), 1);
    QCOMPARE(op.caixas.at(0).icone, Janela::Icone::Critico);
    QVERIFY2(op.caixas.at(0).texto.startsWith(
                 QStringLiteral("O Directório dos Ficheiros DBF \"%1\" não tem os ficheiros obrigatórios: %2.")
                     .arg(caminho, emFalta)),
             qPrintable(op.caixas.at(0).texto));
    QVERIFY(!op.ocupadoAgora);
    Ligacao passagem;
    abre(passagem, s, QStringLiteral("VQ_Destino"));
    QCOMPARE(tabelas(passagem), antes);
    QCOMPARE(conta(passagem, QStringLiteral("SELECT COUNT(*) FROM VqPr03")), 3);
    QCOMPARE(conta(passagem, QStringLiteral("SELECT COUNT(*) FROM VqPr03 WHERE CONVERTIDO='S'")), 1);
}

// Closing the window during the copy, "Sim" to interrupting it: the copy ends
// between two files and says so; the files before stay copied.
void TstPasso2::fecharAJanela()
{
    ServidorTeste s;
    Operador op;
    prepara(op, s);
    op.aoCeder = [&] {
        if (op.selecionadosFicheiros.size() == 4 && !op.interromper) {
            op.respostas.push_back(Janela::Resposta::Sim);
            op.fecha();
        }
    };
    op.respostas = {Janela::Resposta::Sim};
    cmdConverterDBF_SQL_Click(op);
    QCOMPARE(op.caixas.size(), 4);
    QCOMPARE(op.caixas.at(2).texto, QStringLiteral("A conversão está a decorrer. Interromper?"));
    QVERIFY2(op.caixas.last().texto.startsWith(QStringLiteral("Cópia interrompida: volte a executar o Passo 2 antes do Passo 3.")),
             qPrintable(op.caixas.last().texto));
    Ligacao passagem;
    abre(passagem, s, QStringLiteral("VQ_Destino"));
    QCOMPARE(tabelas(passagem), (QStringList{QStringLiteral("VQCL01"), QStringLiteral("VQCL03")}));
}

void TstPasso2::nenhumFicheiroMarcado()
{
    ServidorTeste s;
    Operador op;
    prepara(op, s);
    for (Operador::Linha& l : op.ficheiros)
        l.marcada = false;
    op.ocupadoAgora = true;
    op.respostas = {Janela::Resposta::Sim};
    cmdConverterDBF_SQL_Click(op);
    // The first closing statement finds no VqTb10: the error trap shows it,
    // with the line that says where to look.
    QCOMPARE(op.caixas.size(), 3);
    const QStringList partes = op.caixas.last().texto.split(QStringLiteral("\r\n"));
    QCOMPARE(partes.size(), 3);
    QVERIFY2(partes.at(2).startsWith(QStringLiteral("Verifique o Directório dos Ficheiros DBF")), qPrintable(partes.at(2)));
    bool numero = false;
    partes.at(0).toInt(&numero);
    QVERIFY(numero);
    QVERIFY2(partes.at(1).contains(QStringLiteral("VqTb10"), Qt::CaseInsensitive), qPrintable(partes.at(1)));
    QCOMPARE(op.caixas.last().icone, Janela::Icone::Critico);
    QVERIFY(!op.ocupadoAgora);
    // The seeds were written before.
    Ligacao destino;
    abre(destino, s, s.baseDestino());
    QCOMPARE(conta(destino, QStringLiteral("SELECT COUNT(*) FROM TabIva WHERE Codigo>='13'")), 12);
}

void TstPasso2::erroGuardaOResumo()
{
    // VqTb10 not copied: the run ends in the error trap, whose message still
    // tells what the copies before it met.
    ServidorTeste s;
    Operador op;
    prepara(op, s);
    marca(op, QStringLiteral("VqTb10.dbf"), false);
    op.respostas = {Janela::Resposta::Sim};
    cmdConverterDBF_SQL_Click(op);
    const QString erro = op.caixas.last().texto;
    QCOMPARE(op.caixas.last().icone, Janela::Icone::Critico);
    QVERIFY2(erro.contains(QStringLiteral("VqTb10"), Qt::CaseInsensitive), qPrintable(erro));
    QVERIFY2(erro.contains(QStringLiteral("VQCL01.DNASC: 1")), qPrintable(erro));
    QVERIFY2(erro.contains(QStringLiteral("VQCL01.LCRE: 1")), qPrintable(erro));
    Ligacao passagem;
    abre(passagem, s, QStringLiteral("VQ_Destino"));
    // The credit limit that was no number is 0.
    QCOMPARE(Quantia::deVariant(passagem.valor(QStringLiteral("SELECT LCRE FROM VqCl01 WHERE CODI='3'"))), Quantia());
}

void TstPasso2::destinoInexistente()
{
    ServidorTeste s{QString()}; // a server folder without the target database
    Operador op;
    op.servidorTexto = s.servidor();
    op.baseDadosTexto = QStringLiteral("Outra");
    op.caminhoTexto = kPasta;
    txtCaminho_Change(op);
    op.respostas = {Janela::Resposta::Sim};
    cmdConverterDBF_SQL_Click(op);
    QCOMPARE(op.caixas.size(), 3);
    const QString fim = op.caixas.last().texto;
    QVERIFY(fim.startsWith(QStringLiteral("Fim de Conversão de DBF para SQL")));
    // Nothing is skipped in silence.
    QVERIFY2(fim.contains(QStringLiteral("base de dados destino não abriu")), qPrintable(fim));
    Ligacao passagem;
    abre(passagem, s, QStringLiteral("VQ_Outra"));
    QCOMPARE(tabelas(passagem).size(), 5);
    QVERIFY(!QFileInfo::exists(s.pasta() + QStringLiteral("/Outra.sqlite")));
}

void TstPasso2::recusasIniciais_data()
{
    QTest::addColumn<QString>("servidor");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("inicio");
    QTest::newRow("servidor em branco") << QStringLiteral("  ") << QStringLiteral("Destino") << QStringLiteral("Não definiu os Dados de SQL");
    QTest::newRow("nome por definir") << QString() << QStringLiteral("Pentavia????") << QStringLiteral("O nome da base de dados");
    QTest::newRow("nome com injeccao") << QString() << QStringLiteral("x]; DROP DATABASE y") << QStringLiteral("O nome da base de dados");
    QTest::newRow("pasta inexistente") << QStringLiteral("sqlite:/nao/existe") << QStringLiteral("Destino") << QStringLiteral("Falnha na Ligação à Base de Dados (sqlite:/nao/existe)");
}

void TstPasso2::recusasIniciais()
{
    QFETCH(QString, servidor);
    QFETCH(QString, base);
    QFETCH(QString, inicio);
    ServidorTeste s;
    Operador op;
    prepara(op, s);
    if (!servidor.isEmpty())
        op.servidorTexto = servidor;
    op.baseDadosTexto = base;
    cmdConverterDBF_SQL_Click(op);
    QCOMPARE(op.caixas.size(), 1);
    QVERIFY2(op.caixas.at(0).texto.startsWith(inicio), qPrintable(op.caixas.at(0).texto));
    QCOMPARE(op.caixas.at(0).icone, Janela::Icone::Critico);
    QCOMPARE(QDir(s.pasta()).entryList(QDir::Files), QStringList{QStringLiteral("Destino.sqlite")});
}

void TstPasso2::progressoDeMilEmMil()
{
    ServidorTeste s;
    {
        Ligacao l;
        teste::abrePassagem(l, s.servidor(), s.baseDestino());
    }
    Operador op;
    prepara(op, s);
    QString nome = QStringLiteral("VqCl03.dbf");
    ConverteFicheiroDBF(op, nome);
    QCOMPARE(nome, QStringLiteral("VQCL03"));
    QCOMPARE(op.dicas, (QStringList{QStringLiteral("0/2501"), QStringLiteral("1000/2501"), QStringLiteral("2000/2501")}));
    QCOMPARE(op.redesenhos, 2);
    QCOMPARE(op.maximo, 2501.0);
    QCOMPARE(op.valorBarra, 2500.0);
    QVERIFY(!op.ocupadoAgora);
    Ligacao passagem;
    abre(passagem, s, QStringLiteral("VQ_Destino"));
    QCOMPARE(conta(passagem, QStringLiteral("SELECT COUNT(*) FROM VQCL03 WHERE CONVERTIDO='N'")), 2500);
    QCOMPARE(conta(passagem, QStringLiteral("SELECT MIN(NumRegisto) FROM VQCL03")), 1);
    QCOMPARE(conta(passagem, QStringLiteral("SELECT MAX(NumRegisto) FROM VQCL03")), 2500);
    QCOMPARE(passagem.valor(QStringLiteral("SELECT CODI FROM VQCL03 WHERE NumRegisto=1234")).toString(), QStringLiteral("1234"));
}

void TstPasso2::copiaDeUmFicheiro()
{
    ServidorTeste s;
    Ligacao passagem;
    teste::abrePassagem(passagem, s.servidor(), s.baseDestino());
    Operador op;
    prepara(op, s);
    // "text.dbf" in any case: nothing happens.
    QString texto = QStringLiteral("Text.dbf");
    ConverteFicheiroDBF(op, texto);
    QCOMPARE(texto, QStringLiteral("TEXT.DBF"));
    QVERIFY(op.dicas.isEmpty());
    QVERIFY(tabelas(passagem).isEmpty());
    // A name without its extension is used as it is.
    QString semExtensao = QStringLiteral("vqtb10");
    ConverteFicheiroDBF(op, semExtensao);
    QCOMPARE(semExtensao, QStringLiteral("VQTB10"));
    QCOMPARE(op.dicas, QStringList{QStringLiteral("0/4")});
    QCOMPARE(conta(passagem, QStringLiteral("SELECT COUNT(*) FROM VqTb10")), 3);
    // A file without rows: its table, empty; the bar at 1 and "0/1".
    op.caminhoTexto = QStringLiteral(FIXTURES_DIR);
    op.dicas.clear();
    QString vazio = QStringLiteral("vazio.dbf");
    ConverteFicheiroDBF(op, vazio);
    QCOMPARE(op.dicas, QStringList{QStringLiteral("0/1")});
    QCOMPARE(op.maximo, 1.0);
    QCOMPARE(op.valorBarra, 0.0);
    QCOMPARE(conta(passagem, QStringLiteral("SELECT COUNT(*) FROM VAZIO")), 0);
    op.caminhoTexto = kPasta;
        // The same table again fails and the error rises.
    QString outraVez = QStringLiteral("VqTb10.dbf");
    QVERIFY_THROWS_EXCEPTION(ErroBD, ConverteFicheiroDBF(op, outraVez));
    // A file that is not there names itself.
    QString falta = QStringLiteral("VqFr01.dbf");
    try {
        ConverteFicheiroDBF(op, falta);
        QFAIL("a missing file was copied");
    } catch (const ErroBD& e) {
        QVERIFY2(e.descricao().contains(QStringLiteral("VQFR01")), qPrintable(e.descricao()));
    }
}

// A date of eight zeros is a blank date: Null to the reader, and not among the
// invalid dates that the closing message counts.
void TstPasso2::dataSoZeros()
{
    LeitorDbf leitor(QStringLiteral(FIXTURES_DIR "/datas.dbf"));
    QVERIFY(leitor.proximo());
    QCOMPARE(leitor.valor(0).toString(), QStringLiteral("Z1"));
    QVERIFY(leitor.valor(1).isNull());
    QVERIFY(!leitor.dataInvalida(1));

    ServidorTeste s;
    Ligacao passagem;
    teste::abrePassagem(passagem, s.servidor(), s.baseDestino());
    Operador op;
    prepara(op, s);
    op.caminhoTexto = QStringLiteral(FIXTURES_DIR);
    ResumoCopia resumo;
    QString nome = QStringLiteral("datas.dbf");
    ConverteFicheiroDBF(op, nome, &resumo);
    QCOMPARE(resumo.texto(), QStringLiteral("Datas inválidas, copiadas em branco:\r\nDATAS.DATA: 1"));
}

void TstPasso2::contaRegistosDbf_data()
{
    QTest::addColumn<QString>("pasta");
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<qint64>("linhas");
    QTest::newRow("apagadas nao contam") << kPasta << QStringLiteral("VqPr03.DbF") << qint64(3);
    QTest::newRow("2500") << kPasta << QStringLiteral("vqcl03.dbf") << qint64(2500);
    QTest::newRow("inexistente") << kPasta << QStringLiteral("VqFr01.dbf") << qint64(0);
    QTest::newRow("danificado") << QStringLiteral(FIXTURES_DIR) << QStringLiteral("cortado_cabecalho.dbf") << qint64(0);
}

void TstPasso2::contaRegistosDbf()
{
    QFETCH(QString, pasta);
    QFETCH(QString, tabela);
    QFETCH(qint64, linhas);
    QCOMPARE(ContaRegistos(pasta, tabela), linhas);
}

QTEST_GUILESS_MAIN(TstPasso2)
#include "tst_passo2.moc"
