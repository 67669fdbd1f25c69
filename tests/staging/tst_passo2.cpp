#include "basedados.h"
#include "dbfescrita.h"
#include "operador.h"
#include "passagem.h"
#include "frame/diario.h"
#include "frame/main.h"
#include "masters/passo3.h"
#include "servidortds.h"
#include "staging/copiadbf.h"
#include "staging/dbf.h"
#include "staging/ficheirosdbf.h"
#include "staging/passo2.h"
#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>
#include <memory>

using namespace conv;
using conv::teste::Operador;
using conv::teste::ServidorTeste;

namespace {

const QString kCrLf = QStringLiteral("\r\n");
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

// The stand-in running what it receives on the databases of `s`, which `op`
// talks to from now on, through the real ODBC stack.
std::unique_ptr<teste::ServidorTds> servidorPeloFio(const ServidorTeste& s, Operador& op)
{
    auto fio = std::make_unique<teste::ServidorTds>(QJsonArray(), QString(), s.pasta());
    op.servidorTexto = fio->servidor();
    op.passwordTexto = QStringLiteral("x");
    return fio;
}

void abre(Ligacao& lig, const ServidorTeste& s, const QString& base)
{
    lig.abre(s.servidor(), base, QStringLiteral("sa"), QString());
}

// What the staging database holds that step 3 relies on, as text: each table
// with its rows and the NumRegisto of those marked converted, the indexes
// step 2 made, and the copy's identity. Empty when it does not exist.
QStringList retrato(const ServidorTeste& s)
{
    if (!QFileInfo::exists(s.pasta() + QStringLiteral("/VQ_Destino.sqlite")))
        return {};
    Ligacao passagem;
    abre(passagem, s, QStringLiteral("VQ_Destino"));
    QStringList r;
    for (const QString& t : tabelas(passagem)) {
        QString linha = t + QStringLiteral(": ") + QString::number(conta(passagem, QStringLiteral("SELECT COUNT(*) FROM %1").arg(t)));
        if (t.startsWith(QStringLiteral("VQ"))) {
            linha += QStringLiteral(" S=");
            Consulta c(passagem, QStringLiteral("SELECT NumRegisto FROM %1 WHERE CONVERTIDO='S' ORDER BY NumRegisto").arg(t));
            c.executa();
            while (c.proxima())
                linha += c.valor(0).toString() + u',';
        }
        r << linha;
    }
    {
        Consulta c(passagem, QStringLiteral("SELECT name FROM sqlite_master WHERE type='index' AND name NOT LIKE 'sqlite%' ORDER BY name"));
        c.executa();
        while (c.proxima())
            r << QStringLiteral("índice ") + c.valor(0).toString();
    }
    if (existeTabela(passagem, QStringLiteral("ConversaoEstado")))
        r << QStringLiteral("identidade ") + passagem.valor(QStringLiteral("SELECT Identidade || '/' || Lote FROM ConversaoEstado")).toString();
    return r;
}

// Step 3 as the target records it: for each catalogue key of `linhas`, a batch
// that marks one product line of the staging copy there now converted, the
// target recording that copy for the row.
void converte(const ServidorTeste& s, const QStringList& linhas, int numRegisto = 1)
{
    Ligacao destino;
    Ligacao passagem;
    abre(destino, s, s.baseDestino());
    abre(passagem, s, QStringLiteral("VQ_Destino"));
    for (const QString& l : linhas) {
        LoteConversao lote(destino, passagem, l);
        passagem.executa(QStringLiteral("UPDATE VqPr03 SET CONVERTIDO='S' WHERE NumRegisto=?"), {numRegisto});
        lote.linha();
        lote.termina();
    }
}

// The fixture directory copied by step 2, then the direct row converted from
// that copy (its first line marked).
void copiaEConverte(Operador& op, const ServidorTeste& s)
{
    prepara(op, s);
    op.respostas = {Janela::Resposta::Sim};
    cmdConverterDBF_SQL_Click(op);
    converte(s, {QStringLiteral("MovProduto")});
}

// The target's record of which copy each catalogue row converted from.
QStringList origens(const ServidorTeste& s)
{
    Ligacao destino;
    abre(destino, s, s.baseDestino());
    QStringList r;
    if (!existeTabela(destino, QStringLiteral("ConversaoOrigem")))
        return r;
    Consulta c(destino, QStringLiteral("SELECT Linha || ' ' || Origem FROM ConversaoOrigem ORDER BY 1"));
    c.executa();
    while (c.proxima())
        r << c.valor(0).toString();
    return r;
}

// The step-2 fixture files in `pasta`, listed for `op`, with one more file
// that the list ticks ("Saldos Iniciais de Clientes", copied after VqCl01),
// whole when step 2 checks the files and cut short by the time its copy
// comes: the copy stops there with an error.
void pastaComFicheiroQueSeEstraga(Operador& op, const QTemporaryDir& pasta)
{
    for (const QString& f : QDir(kPasta).entryList(QDir::Files))
        QVERIFY(QFile::copy(kPasta + u'/' + f, pasta.filePath(f)));
    const QString estraga = pasta.filePath(QStringLiteral("VqCl02.dbf"));
    QVERIFY(QFile::copy(kPasta + QStringLiteral("/VqCl01.dbf"), estraga));
    op.caminhoTexto = pasta.path();
    txtCaminho_Change(op);
    const int linha = int(std::find_if(op.ficheiros.cbegin(), op.ficheiros.cend(),
                                       [](const Operador::Linha& l) { return l.texto == QStringLiteral("VqCl02.dbf"); })
                          - op.ficheiros.cbegin());
    const qsizetype desde = op.selecionadosFicheiros.size();
    op.aoCeder = [&op, estraga, linha, desde] {
        if (op.selecionadosFicheiros.indexOf(linha, desde) >= 0)
            QFile::resize(estraga, 20); // not even the fixed header
    };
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
    void obrigatoriosPorMarcar_data();
    void obrigatoriosPorMarcar();
    void novaCopiaDeEmpresaConvertida_data();
    void novaCopiaDeEmpresaConvertida();
    void ficheiroDanificadoAntesDaCopia_data();
    void ficheiroDanificadoAntesDaCopia();
    void ligacaoQueFalhaNaoSaltaAPergunta_data();
    void ligacaoQueFalhaNaoSaltaAPergunta();
    void ligacaoQueFalhaParaOPasso_data();
    void ligacaoQueFalhaParaOPasso();
    void passo3RecusaCopiaPorTerminar_data();
    void passo3RecusaCopiaPorTerminar();
    void soUmaCopiaCompletaTerminaComFim_data();
    void soUmaCopiaCompletaTerminaComFim();
    void fecharAJanela();
    void interrupcaoDentroDeUmaParte_data();
    void interrupcaoDentroDeUmaParte();
    void progressoNaPaginaDoPasso2();
    void nenhumFicheiroMarcado();
    void erroGuardaOResumo();
    void destinoInexistente_data();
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
    QTest::addColumn<QStringList>("ficheiros"); // copied from the fixture directory
    QTest::addColumn<QString>("emFalta");
    QTest::newRow("vazia") << QStringList() << QStringLiteral("VqTb10.dbf, VqTb11.dbf, VqPr03.dbf");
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
    const QString caminho = pasta.path();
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

void TstPasso2::obrigatoriosPorMarcar_data()
{
    QTest::addColumn<QStringList>("porMarcar"); // rows unticked; "*" every row
    QTest::addColumn<QString>("caminho");       // the DBF directory typed instead, when not empty
    QTest::addColumn<QString>("mensagem");
    const QString nada = QStringLiteral("\r\n\r\nNada foi alterado: ");
    QTest::newRow("VqPr03 por marcar")
        << QStringList{QStringLiteral("vqpr03.dbf")} << QString()
        << QStringLiteral("O ficheiro obrigatório vqpr03.dbf não está marcado na lista de Ficheiros DBF: sem ele, a "
                          "base de passagem não fica pronta para o Passo 3.")
               + nada + QStringLiteral("marque-o e repita o Passo 2.");
    QTest::newRow("nenhum marcado")
        << QStringList{QStringLiteral("*")} << QString()
        << QStringLiteral("Os ficheiros obrigatórios VqTb10.dbf, VQTB11.DBF, vqpr03.dbf não estão marcados na lista "
                          "de Ficheiros DBF: sem eles, a base de passagem não fica pronta para o Passo 3.")
               + nada + QStringLiteral("marque-os e repita o Passo 2.");
    QTest::newRow("o mesmo ficheiro com outra caixa")
        << QStringList() << QStringLiteral("+VQCL01.DBF")
        << QStringLiteral("Os ficheiros VQCL01.DBF, VqCl01.dbf estão marcados e dão a mesma tabela VQCL01 da base de "
                          "passagem.")
               + nada + QStringLiteral("deixe marcado só um deles e repita o Passo 2.");
    QTest::newRow("directório inexistente")
        << QStringList() << QStringLiteral("/nao/existe")
        << QStringLiteral("O Directório dos Ficheiros DBF \"/nao/existe\" não existe.") + nada
               + QStringLiteral("indique o directório com os ficheiros VQ*.dbf da empresa e repita o Passo 2.");
}

// A converted company's staging copy, and an obligatory file that would not
// be copied: step 2 says so before it asks or drops anything, and the copy
// keeps its tables, its marks and its identity.
void TstPasso2::obrigatoriosPorMarcar()
{
    QFETCH(QStringList, porMarcar);
    QFETCH(QString, caminho);
    QFETCH(QString, mensagem);
    ServidorTeste s;
    Operador op;
    copiaEConverte(op, s);
    const QStringList antes = retrato(s);
    QVERIFY(antes.contains(QStringLiteral("VQPR03: 3 S=1,")));
    QVERIFY(!antes.filter(QStringLiteral("identidade {")).isEmpty());
    const QStringList origensAntes = origens(s);
    QCOMPARE(origensAntes.size(), 1);

    // "+NAME": the fixture directory with a copy of its file of that name
    // in another case beside it.
    QTemporaryDir outra;
    if (caminho.startsWith(u'+')) {
        const QString nome = caminho.mid(1);
        for (const QFileInfo& f : QDir(kPasta).entryInfoList(QDir::Files))
            QVERIFY(QFile::copy(f.filePath(), outra.filePath(f.fileName())));
        QVERIFY(QFile::copy(kPasta + QStringLiteral("/VqCl01.dbf"), outra.filePath(nome)));
        caminho = outra.path();
    }
    if (!caminho.isEmpty()) {
        op.caminhoTexto = caminho;
        txtCaminho_Change(op);
    }
    for (Operador::Linha& l : op.ficheiros) {
        if (porMarcar.contains(QStringLiteral("*")) || porMarcar.contains(l.texto))
            l.marcada = false;
    }
    op.caixas.clear();
    op.estados.clear();
    op.estadosPagina.clear();
    op.selecionadosFicheiros.clear();
    cmdConverterDBF_SQL_Click(op); // a question would fail the test: none is answered
    QCOMPARE(op.caixas.size(), 1);
    QCOMPARE(op.caixas.at(0).texto, mensagem);
    QCOMPARE(op.caixas.at(0).icone, Janela::Icone::Critico);
    QVERIFY(op.selecionadosFicheiros.isEmpty());
    QVERIFY(op.estados.isEmpty());
    QVERIFY(op.estadosPagina.empty());
    QVERIFY(!op.ocupadoAgora);
    const QStringList depois = retrato(s);
    QVERIFY2(depois == antes, qPrintable(depois.join(u'|')));
    QCOMPARE(origens(s), origensAntes);
}

void TstPasso2::novaCopiaDeEmpresaConvertida_data()
{
    QTest::addColumn<QStringList>("daCopiaAnterior"); // rows converted from a copy before this one
    QTest::addColumn<QStringList>("daCopiaActual");   // rows converted from the copy there now
    QTest::addColumn<bool>("semPassagem");            // the staging database gone since
    QTest::addColumn<int>("resposta");                // to the new question; -1: none asked
    QTest::addColumn<QStringList>("legendas");
    const QStringList anterior{QStringLiteral("MovFornece")};
    const QStringList actual{QStringLiteral("VqCl02"), QStringLiteral("MovCliente"), QStringLiteral("MovFornece_OC")};
    const QStringList legendas{QStringLiteral("Movimentos de Clientes/Produtos"),
                               QStringLiteral("Movimentos de Outros Credores"),
                               QStringLiteral("Saldos Iniciais de Clientes")};
    QTest::newRow("Não: a cópia fica") << anterior << actual << false << int(Janela::Resposta::Nao) << legendas;
    QTest::newRow("Sim: cópia nova") << anterior << actual << false << int(Janela::Resposta::Sim) << legendas;
    QTest::newRow("só de uma cópia anterior: nada a dizer")
        << anterior << QStringList() << false << -1 << QStringList();
    QTest::newRow("passagem que já não existe: nada a dizer")
        << QStringList() << actual << true << -1 << QStringList();
    QTest::newRow("nunca convertida: nada a dizer") << QStringList() << QStringList() << false << -1 << QStringList();
}

// Step 2 on a company whose target holds documents converted from the
// staging copy there now: before the copy is dropped, the operator is told
// which tables, and what a new copy means for step 3; "Não" keeps the copy
// as it was.
void TstPasso2::novaCopiaDeEmpresaConvertida()
{
    QFETCH(QStringList, daCopiaAnterior);
    QFETCH(QStringList, daCopiaActual);
    QFETCH(bool, semPassagem);
    QFETCH(int, resposta);
    QFETCH(QStringList, legendas);
    ServidorTeste s;
    Operador op;
    prepara(op, s);
    op.respostas = {Janela::Resposta::Sim};
    cmdConverterDBF_SQL_Click(op);
    converte(s, daCopiaAnterior, 2);
    if (!daCopiaAnterior.isEmpty()) {
        // Step 2 made another copy since: no identity yet, every row pending.
        Ligacao passagem;
        abre(passagem, s, QStringLiteral("VQ_Destino"));
        passagem.executa(QStringLiteral("DROP TABLE ConversaoEstado"));
        passagem.executa(QStringLiteral("UPDATE VqPr03 SET CONVERTIDO='N'"));
    }
    converte(s, daCopiaActual, 1);
    if (semPassagem)
        QVERIFY(QFile::remove(s.pasta() + QStringLiteral("/VQ_Destino.sqlite")));
    const QStringList antes = retrato(s);
    const QStringList origensAntes = origens(s);

    op.caixas.clear();
    op.respostas = {Janela::Resposta::Sim};
    if (resposta >= 0)
        op.respostas.push_back(Janela::Resposta(resposta));
    cmdConverterDBF_SQL_Click(op);
    QVERIFY(op.respostas.empty());
    QCOMPARE(op.caixas.at(0).texto, QStringLiteral("DEVE EFECTUAR OS PACK E MODI STRU NAS TABELAS DBF."));
    QCOMPARE(op.caixas.at(1).texto, QStringLiteral("Continuar a conversão?"));
    // The target's record is step 3's to keep: step 2 never changes it.
    QCOMPARE(origens(s), origensAntes);
    if (resposta < 0) {
        QCOMPARE(op.caixas.size(), 3);
        QVERIFY2(op.caixas.last().texto.startsWith(QStringLiteral("Fim de Conversão de DBF para SQL")),
                 qPrintable(op.caixas.last().texto));
        return;
    }
    const Operador::Caixa& aviso = op.caixas.at(2);
    QCOMPARE(aviso.botoes, Janela::Botoes::SimNaoPadraoNao);
    QCOMPARE(aviso.icone, Janela::Icone::Aviso);
    QCOMPARE(aviso.texto,
             QStringLiteral("A base de dados destino tem documentos convertidos da cópia actual da base de passagem "
                            "VQ_Destino nestas tabelas:\r\n    ")
                 + legendas.join(QStringLiteral("\r\n    "))
                 + QStringLiteral("\r\n\r\nUma nova cópia põe todos os documentos por converter outra vez. No Passo "
                                  "3, estas tabelas só voltam a ser convertidas com \"Eliminar os registos existentes "
                                  "na tabela destino\", o que também desfaz o que os Passos 4 a 6 alteraram nelas."
                                  "\r\n\r\nFazer uma nova cópia?\r\n(Não: a cópia actual fica como está.)"));
    if (resposta == int(Janela::Resposta::Nao)) {
        QCOMPARE(op.caixas.size(), 3);
        const QStringList depois = retrato(s);
        QVERIFY2(depois == antes, qPrintable(depois.join(u'|')));
        return;
    }
    // "Sim": a new copy, every row pending, no identity yet.
    QCOMPARE(op.caixas.size(), 4);
    QVERIFY2(op.caixas.last().texto.startsWith(QStringLiteral("Fim de Conversão de DBF para SQL")),
             qPrintable(op.caixas.last().texto));
    const QStringList depois = retrato(s);
    QVERIFY2(depois.contains(QStringLiteral("VQPR03: 3 S=")), qPrintable(depois.join(u'|')));
    QVERIFY2(depois.filter(QStringLiteral("identidade")).isEmpty(), qPrintable(depois.join(u'|')));
}

void TstPasso2::ficheiroDanificadoAntesDaCopia_data()
{
    QTest::addColumn<QStringList>("estragados"); // "NAME/2": cut to half its size; "NAME": to 20 bytes
    QTest::addColumn<QString>("semColuna");      // a file added, with a field named as no column can be
    QTest::addColumn<QString>("inicio");
    QTest::addColumn<QString>("fim");
    const QString metade = QStringLiteral("Ficheiro VqCl03.dbf danificado: o cabeçalho indica 2500 registos e o ficheiro "
                                          "só tem ");
    const QString nada = kCrLf + kCrLf + QStringLiteral("Nada foi alterado: ");
    QTest::newRow("cortado a meio")
        << QStringList{QStringLiteral("VqCl03.dbf/2")} << QString()
        << QStringLiteral("Um ficheiro marcado não pode ser copiado:") + kCrLf + QStringLiteral("    ") + metade
        << nada + QStringLiteral("substitua-o por uma cópia em bom estado, ou desmarque-o, e repita o Passo 2.");
    QTest::newRow("dois, um deles obrigatório")
        << QStringList{QStringLiteral("VqCl03.dbf/2"), QStringLiteral("vqpr03.dbf")} << QString()
        << QStringLiteral("Estes ficheiros marcados não podem ser copiados:") + kCrLf + QStringLiteral("    ") + metade
        << QStringLiteral(".") + kCrLf + QStringLiteral("    Ficheiro vqpr03.dbf danificado: cabeçalho incompleto.") + nada
               + QStringLiteral("substitua-os por cópias em bom estado, ou desmarque-os, e repita o Passo 2.");
    QTest::newRow("campo que não pode ser coluna")
        << QStringList() << QStringLiteral("VqVd01.dbf")
        << QStringLiteral("Um ficheiro marcado não pode ser copiado:") + kCrLf
               + QStringLiteral("    O ficheiro VqVd01.dbf tem um campo de nome inválido: \"1NOME\".") + nada
        << QStringLiteral("substitua-o por uma cópia em bom estado, ou desmarque-o, e repita o Passo 2.");
}

// A converted company, and a ticked DBF file that the copy could not read (or
// one with a field whose name no column can take): step 2 names it before it
// asks or drops anything, with no number (the fault is this program's
// finding), and the staging copy keeps its tables, its marks and its
// identity, and the target its record of the copy.
void TstPasso2::ficheiroDanificadoAntesDaCopia()
{
    QFETCH(QStringList, estragados);
    QFETCH(QString, semColuna);
    QFETCH(QString, inicio);
    QFETCH(QString, fim);
    ServidorTeste s;
    Operador op;
    copiaEConverte(op, s);
    const QStringList antes = retrato(s);
    QVERIFY(antes.contains(QStringLiteral("VQPR03: 3 S=1,")));
    const QStringList origensAntes = origens(s);
    QCOMPARE(origensAntes.size(), 1);

    QTemporaryDir pasta;
    for (const QString& f : QDir(kPasta).entryList(QDir::Files))
        QVERIFY(QFile::copy(kPasta + u'/' + f, pasta.filePath(f)));
    for (const QString& e : estragados) {
        QFile f(pasta.filePath(e.section(u'/', 0, 0)));
        QVERIFY(f.resize(e.endsWith(QStringLiteral("/2")) ? f.size() / 2 : 20));
    }
    if (!semColuna.isEmpty()) {
        // A whole file, whose second field begins with a digit.
        demo::EscritorDbf f(pasta.filePath(semColuna),
                            {demo::campoTexto(QStringLiteral("CODI"), 5), demo::campoTexto(QStringLiteral("1NOME"), 20)});
        f << "01" << "Vendedor";
        f.regista();
        f.fecha();
    }
    op.caminhoTexto = pasta.path();
    txtCaminho_Change(op);
    op.caixas.clear();
    op.estados.clear();
    op.selecionadosFicheiros.clear();
    cmdConverterDBF_SQL_Click(op); // a question would fail the test: none is answered
    QCOMPARE(op.caixas.size(), 1);
    const QString texto = op.caixas.at(0).texto;
    QVERIFY2(texto.startsWith(inicio), qPrintable(texto));
    QVERIFY2(texto.endsWith(fim), qPrintable(texto));
    QCOMPARE(op.caixas.at(0).icone, Janela::Icone::Critico);
    QVERIFY(op.selecionadosFicheiros.isEmpty());
    QVERIFY(!op.ocupadoAgora);
    const QStringList depois = retrato(s);
    QVERIFY2(depois == antes, qPrintable(depois.join(u'|')));
    QCOMPARE(origens(s), origensAntes);
}

void TstPasso2::ligacaoQueFalhaNaoSaltaAPergunta_data()
{
    QTest::addColumn<QString>("recusada"); // the database whose logins the server refuses
    QTest::newRow("base de passagem") << QStringLiteral("VQ_Destino");
    QTest::newRow("base de dados destino") << QStringLiteral("Destino");
    QTest::newRow("primeira cópia: nada a perguntar") << QString();
}

// Step 2 again on a converted company, through a server that refuses the
// login to one of the two databases the question before a new copy reads:
// the connection's failure box stops step 2 before anything is dropped, and
// the copy and the target's record of it stay as they were. A staging
// database that does not exist yet is no failure: the first copy is made
// without a question.
void TstPasso2::ligacaoQueFalhaNaoSaltaAPergunta()
{
    QFETCH(QString, recusada);
    ServidorTeste s;
    Operador op;
    QTemporaryDir obrigatorios;
    QStringList antes, origensAntes;
    QJsonArray regras;
    if (recusada.isEmpty()) {
        teste::escreveObrigatoriosVazios(obrigatorios.path());
        op.caminhoTexto = obrigatorios.path();
        txtCaminho_Change(op);
    } else {
        copiaEConverte(op, s);
        antes = retrato(s);
        origensAntes = origens(s);
        QCOMPARE(origensAntes.size(), 1);
        regras << QJsonObject{{QStringLiteral("login"), QStringLiteral("recusado")},
                              {QStringLiteral("base"), recusada},
                              {QStringLiteral("erro"), QJsonArray{18456, QStringLiteral("Login failed for user 'sa'.")}}};
    }

    teste::ServidorTds fio(regras, {}, s.pasta());
    EXIGE_SERVIDOR_TDS(fio);
    op.servidorTexto = fio.servidor();
    op.baseDadosTexto = s.baseDestino();
    op.passwordTexto = QStringLiteral("x");
    op.caixas.clear();
    op.respostas = {Janela::Resposta::Sim}; // "Continuar a conversão?"
    cmdConverterDBF_SQL_Click(op);
    QCOMPARE(op.caixas.size(), 3);
    if (recusada.isEmpty()) {
        QVERIFY2(op.caixas.at(2).texto.startsWith(QStringLiteral("Fim de Conversão de DBF para SQL")),
                 qPrintable(op.caixas.at(2).texto));
        QCOMPARE(retrato(s).filter(QStringLiteral("VQ")).size(), 3);
        return;
    }
    QCOMPARE(op.caixas.at(1).texto, QStringLiteral("Continuar a conversão?"));
    const Operador::Caixa& erro = op.caixas.at(2);
    QCOMPARE(erro.icone, Janela::Icone::Critico);
    QCOMPARE(erro.texto.section(kCrLf, 0, 0), QStringLiteral("Falnha na Ligação à Base de Dados (%1)").arg(fio.servidor()));
    QCOMPARE(erro.texto.section(kCrLf, 1, 1), QStringLiteral("18456"));
    QVERIFY(!op.ocupadoAgora);
    QVERIFY(fio.instrucoes(QStringLiteral("DROP DATABASE")).isEmpty());
    const QStringList depois = retrato(s);
    QVERIFY2(depois == antes, qPrintable(depois.join(u'|')));
    QCOMPARE(origens(s), origensAntes);
}

void TstPasso2::ligacaoQueFalhaParaOPasso_data()
{
    QTest::addColumn<QString>("passo");    // "2" or "3", pressed through the stand-in
    QTest::addColumn<QString>("empresa");  // "convertida", "por terminar" (step 2 interrupted) or "nova"
    QTest::addColumn<QString>("base");     // the database of the login that fails
    QTest::addColumn<int>("vez");          // which login to it, counted from the press
    QTest::addColumn<bool>("cortada");     // dropped by the server, or refused
    QTest::addColumn<QString>("passagem"); // "antes": as it was; "nenhuma"; "por terminar": a new copy, unfinished
    // Step 2's logins to the staging database of a converted company: the
    // question before a new copy, the probe before the drop, the sign of an
    // unfinished copy, one per file copied (five are ticked), then the
    // preparation for step 3.
    const int preparacao = 3 + 5 + 1;
    for (const bool cortada : {false, true}) {
        const char* como = cortada ? "cortada" : "recusada";
        QTest::addRow("Passo 3, verificação da cópia por terminar, %s", como)
            << QStringLiteral("3") << QStringLiteral("por terminar") << QStringLiteral("VQ_Destino") << 1 << cortada
            << QStringLiteral("antes");
        QTest::addRow("Passo 2, sonda da base de passagem, %s", como)
            << QStringLiteral("2") << QStringLiteral("convertida") << QStringLiteral("VQ_Destino") << 2 << cortada
            << QStringLiteral("antes");
        QTest::addRow("Passo 2, base de dados destino sem sementes, %s", como)
            << QStringLiteral("2") << QStringLiteral("nova") << QStringLiteral("Destino") << 1 << cortada
            << QStringLiteral("nenhuma");
        QTest::addRow("Passo 2, preparação depois da cópia, %s", como)
            << QStringLiteral("2") << QStringLiteral("convertida") << QStringLiteral("VQ_Destino") << preparacao
            << cortada << QStringLiteral("por terminar");
    }
}

// A press through a server that refuses, or drops, one login at the moment a
// connection is needed: the press stops with that connection's failure box,
// before it writes anything (a copy already made stays unfinished, and says
// so); never the closing text of a copy that ended well, never the question
// of a step that goes on.
void TstPasso2::ligacaoQueFalhaParaOPasso()
{
    QFETCH(QString, passo);
    QFETCH(QString, empresa);
    QFETCH(QString, base);
    QFETCH(int, vez);
    QFETCH(bool, cortada);
    QFETCH(QString, passagem);
    ServidorTeste s;
    Operador op;
    if (empresa == QStringLiteral("convertida")) {
        copiaEConverte(op, s);
    } else {
        prepara(op, s);
        if (empresa == QStringLiteral("por terminar")) {
            op.aoCeder = [&op] {
                if (op.selecionadosFicheiros.size() == 4 && !op.interromper) {
                    op.respostas.push_back(Janela::Resposta::Sim);
                    op.fecha();
                }
            };
            op.respostas = {Janela::Resposta::Sim};
            cmdConverterDBF_SQL_Click(op);
            op.aoCeder = nullptr;
            op.interromper = false;
            QVERIFY(op.respostas.empty());
        }
    }
    const QStringList antes = retrato(s);
    const QStringList origensAntes = origens(s);
    qint64 sementesAntes = 0;
    {
        Ligacao destino;
        abre(destino, s, s.baseDestino());
        sementesAntes = conta(destino, QStringLiteral("SELECT COUNT(*) FROM TabIva"));
    }

    QJsonObject regra{{QStringLiteral("login"), cortada ? QStringLiteral("cortado") : QStringLiteral("recusado")},
                      {QStringLiteral("base"), base},
                      {QStringLiteral("vez"), vez}};
    if (!cortada)
        regra.insert(QStringLiteral("erro"), QJsonArray{18456, QStringLiteral("Login failed for user 'sa'.")});
    teste::ServidorTds fio({regra}, {}, s.pasta());
    EXIGE_SERVIDOR_TDS(fio);
    op.servidorTexto = fio.servidor();
    op.passwordTexto = QStringLiteral("x");
    op.caixas.clear();
    op.estados.clear();
    op.estadosPagina.clear();
    QStringList chamadas;
    if (passo == QStringLiteral("3")) {
        op.usaCatalogo();
        op.marcaCatalogo(QStringLiteral("TabVendedor"));
        const auto regista = [&chamadas](Janela&, QString& destino, int&) { chamadas << destino; };
        cmdConverteTabela_Click(op, {regista, regista}); // a question would fail the test: none is answered
    } else {
        op.respostas = {Janela::Resposta::Sim}; // "Continuar a conversão?"
        if (empresa == QStringLiteral("convertida"))
            op.respostas.push_back(Janela::Resposta::Sim); // a new copy of a converted company
        cmdConverterDBF_SQL_Click(op);
        QVERIFY(op.respostas.empty());
    }

    // The login failed where the row says.
    QVERIFY2(!fio.eventos(cortada ? QStringLiteral("corte") : QStringLiteral("login")).isEmpty(), "no login");
    QVERIFY(!op.caixas.isEmpty());
    const Operador::Caixa& erro = op.caixas.last();
    QCOMPARE(erro.icone, Janela::Icone::Critico);
    QCOMPARE(erro.texto.section(kCrLf, 0, 0), QStringLiteral("Falnha na Ligação à Base de Dados (%1)").arg(fio.servidor()));
    if (!cortada)
        QCOMPARE(erro.texto.section(kCrLf, 1, 1), QStringLiteral("18456"));
    const QString fim = QStringLiteral("Fim de Conversão de DBF para SQL");
    for (const Operador::Caixa& c : op.caixas) {
        QVERIFY2(!c.texto.contains(fim), qPrintable(c.texto));
        QVERIFY2(c.texto != QStringLiteral("Confirma a Importação ?"), qPrintable(c.texto));
    }
    QVERIFY(!op.estados.contains(fim));
    QVERIFY(!op.estadosDe(Janela::Pagina::Passo2).contains(fim));
    QVERIFY(!op.ocupadoAgora);
    QVERIFY(chamadas.isEmpty());
    QCOMPARE(origens(s), origensAntes);

    const QStringList depois = retrato(s);
    if (passagem == QStringLiteral("antes")) {
        QVERIFY2(depois == antes, qPrintable(depois.join(u'|')));
        QVERIFY(fio.instrucoes(QStringLiteral("DROP DATABASE")).isEmpty());
        QVERIFY(fio.instrucoes(QStringLiteral("CREATE DATABASE")).isEmpty());
    } else if (passagem == QStringLiteral("nenhuma")) {
        QVERIFY2(depois.isEmpty(), qPrintable(depois.join(u'|')));
        Ligacao destino;
        abre(destino, s, s.baseDestino());
        QCOMPARE(conta(destino, QStringLiteral("SELECT COUNT(*) FROM TabIva")), sementesAntes);
    } else {
        // Every file copied, the copy not prepared and marked unfinished:
        // step 3 refuses it, and the box says so.
        QVERIFY2(erro.texto.contains(QStringLiteral("A base de passagem VQ_Destino ficou incompleta: volte a executar o "
                                                    "Passo 2 antes do Passo 3.")),
                 qPrintable(erro.texto));
        QVERIFY2(depois.contains(QStringLiteral("CopiaPorTerminar: 1")), qPrintable(depois.join(u'|')));
        QCOMPARE(depois.filter(QStringLiteral("VQ")).size(), 5);
        QVERIFY2(depois.filter(QStringLiteral("Clie_Convertido")).isEmpty(), qPrintable(depois.join(u'|')));
    }
}

void TstPasso2::passo3RecusaCopiaPorTerminar_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<bool>("peloFio"); // step 3 through the SQL Server stand-in
    QTest::newRow("interrompida") << QStringLiteral("interrompida") << false;
    QTest::newRow("parada por um erro") << QStringLiteral("erro") << false;
    QTest::newRow("interrompida, Passo 3 num servidor") << QStringLiteral("interrompida") << true;
    // Step 2 again on a converted company, the login that marks the new copy
    // unfinished refused, or dropped, by the server: the copy before it is
    // gone, and the new one is an empty database.
    QTest::newRow("parada entre a eliminação e o sinal") << QStringLiteral("sem sinal, recusada") << false;
    QTest::newRow("parada entre a eliminação e o sinal, cortada") << QStringLiteral("sem sinal, cortada") << false;
    QTest::newRow("parada entre a eliminação e o sinal, Passo 3 num servidor")
        << QStringLiteral("sem sinal, recusada") << true;
    QTest::newRow("completa: o Passo 3 segue") << QStringLiteral("completa") << false;
    QTest::newRow("completa, num servidor: o Passo 3 segue") << QStringLiteral("completa") << true;
}

// Step 3 after a step 2 that did not end: one box that says the copy is
// unfinished and what to do, before anything is asked or read, and no row is
// reached; after a step 2 that ended, step 3 goes on to its question.
void TstPasso2::passo3RecusaCopiaPorTerminar()
{
    QFETCH(QString, caso);
    QFETCH(bool, peloFio);
    ServidorTeste s;
    Operador op;
    prepara(op, s);
    QTemporaryDir pasta;
    op.respostas = {Janela::Resposta::Sim};
    if (caso == QStringLiteral("interrompida")) {
        op.aoCeder = [&op] {
            if (op.selecionadosFicheiros.size() == 4 && !op.interromper) {
                op.respostas.push_back(Janela::Resposta::Sim);
                op.fecha();
            }
        };
    } else if (caso == QStringLiteral("erro")) {
        pastaComFicheiroQueSeEstraga(op, pasta);
    }
    if (caso.startsWith(QStringLiteral("sem sinal"))) {
        copiaEConverte(op, s);
        const bool cortada = caso.endsWith(QStringLiteral("cortada"));
        // The staging database's logins: the question before a new copy, the
        // probe before the drop, then the one that marks the new copy.
        QJsonObject regra{{QStringLiteral("login"), cortada ? QStringLiteral("cortado") : QStringLiteral("recusado")},
                          {QStringLiteral("base"), QStringLiteral("VQ_Destino")},
                          {QStringLiteral("vez"), 3}};
        if (!cortada)
            regra.insert(QStringLiteral("erro"), QJsonArray{18456, QStringLiteral("Login failed for user 'sa'.")});
        teste::ServidorTds fio({regra}, {}, s.pasta());
        EXIGE_SERVIDOR_TDS(fio);
        op.servidorTexto = fio.servidor();
        op.passwordTexto = QStringLiteral("x");
        op.caixas.clear();
        op.respostas = {Janela::Resposta::Sim, Janela::Resposta::Sim}; // go on; a new copy of a converted company
        cmdConverterDBF_SQL_Click(op);
        QVERIFY(op.respostas.empty());
        QCOMPARE(fio.instrucoes(QStringLiteral("DROP DATABASE")).size(), 1);
        QCOMPARE(fio.instrucoes(QStringLiteral("CREATE DATABASE")).size(), 1);
        QVERIFY2(op.caixas.last().texto.contains(QStringLiteral("A base de passagem VQ_Destino ficou incompleta")),
                 qPrintable(op.caixas.last().texto));
        // An empty staging database, without the sign.
        QCOMPARE(retrato(s), QStringList());
        QVERIFY(QFileInfo::exists(s.pasta() + QStringLiteral("/VQ_Destino.sqlite")));
        op.servidorTexto = s.servidor();
        op.passwordTexto.clear();
    } else {
        cmdConverterDBF_SQL_Click(op);
    }
    op.aoCeder = nullptr;
    op.interromper = false; // the window forgets the request when the run ends
    QVERIFY(op.respostas.empty());

    const std::unique_ptr<teste::ServidorTds> fio = peloFio ? servidorPeloFio(s, op) : nullptr;
    if (fio)
        EXIGE_SERVIDOR_TDS(*fio);
    op.caixas.clear();
    op.usaCatalogo();
    op.marcaCatalogo(QStringLiteral("TabVendedor"));
    op.marcaCatalogo(QStringLiteral("MovCliente"));
    op.relatorio = QStringList{QStringLiteral("linha da execução anterior")};
    QStringList chamadas;
    const auto regista = [&chamadas](Janela&, QString& destino, int&) { chamadas << destino; };
    if (caso == QStringLiteral("completa"))
        op.respostas = {Janela::Resposta::Nao};
    cmdConverteTabela_Click(op, {regista, regista});

    QCOMPARE(op.caixas.size(), 1);
    if (caso == QStringLiteral("completa")) {
        QCOMPARE(op.caixas.at(0).texto, QStringLiteral("Confirma a Importação ?"));
        return;
    }
    QCOMPARE(op.caixas.at(0).icone, Janela::Icone::Critico);
    QCOMPARE(op.caixas.at(0).texto,
             QStringLiteral("A cópia da base de passagem VQ_Destino não terminou (o Passo 2 foi interrompido ou parou "
                            "num erro): faltam-lhe tabelas ou linhas dos ficheiros DBF.")
                 + kCrLf + kCrLf + QStringLiteral("Nada foi alterado: execute o Passo 2 de novo e depois o Passo 3."));
    QCOMPARE(op.relatorio, QStringList{QStringLiteral("linha da execução anterior")});
    QVERIFY(op.selecionadasCatalogo.isEmpty());
    QVERIFY(chamadas.isEmpty());
    QVERIFY(!op.ocupadoAgora);
}

void TstPasso2::soUmaCopiaCompletaTerminaComFim_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("inicio");  // of the last message
    QTest::addColumn<QString>("estado");  // step 2's label at the end; empty: never set
    QTest::addColumn<QString>("passagem"); // its tables at the end, or "antes": as they were
    QTest::newRow("completa") << QStringLiteral("completa") << QStringLiteral("Fim de Conversão de DBF para SQL")
                              << QStringLiteral("Fim de Conversão de DBF para SQL")
                              << QStringLiteral("VQCL01,VQCL03,VQPR03,VQTB10,VQTB11");
    QTest::newRow("interrompida a meio")
        << QStringLiteral("interrompida a meio")
        << QStringLiteral("Cópia interrompida: volte a executar o Passo 2 antes do Passo 3.\r\n\r\nFicheiros copiados: "
                          "VQCL01, VQCL03.\r\n\r\nDatas inválidas")
        << QStringLiteral("Cópia interrompida.") << QStringLiteral("VQCL01,VQCL03");
    QTest::newRow("interrompida antes da primeira cópia")
        << QStringLiteral("interrompida antes")
        << QStringLiteral("Cópia interrompida: volte a executar o Passo 2 antes do Passo 3.\r\n\r\nFicheiros copiados: "
                          "nenhum.")
        << QStringLiteral("Cópia interrompida.") << QString();
    QTest::newRow("erro numa cópia") << QStringLiteral("erro") << QString()
                                     << QStringLiteral("Parou com um erro em: Cópia de VqCl02.dbf")
                                     << QStringLiteral("VQCL01");
    QTest::newRow("obrigatório por marcar") << QStringLiteral("por marcar") << QStringLiteral("O ficheiro obrigatório")
                                            << QString() << QStringLiteral("antes");
    QTest::newRow("Não") << QStringLiteral("não") << QStringLiteral("Continuar a conversão?") << QString()
                         << QStringLiteral("antes");
}

// Only a step 2 that ended well says "Fim de Conversão de DBF para SQL", in
// its message or on its page's label; one that was interrupted, failed or
// was refused says how it ended instead. The status line of "Passo 3" keeps
// what step 3 left there.
void TstPasso2::soUmaCopiaCompletaTerminaComFim()
{
    QFETCH(QString, caso);
    QFETCH(QString, inicio);
    QFETCH(QString, estado);
    QFETCH(QString, passagem);
    ServidorTeste s;
    Operador op;
    copiaEConverte(op, s);
    const QStringList antes = retrato(s);
    op.caixas.clear();
    op.estados.clear();
    op.estados << QStringLiteral("Conversão interrompida."); // what an earlier step 3 left
    op.estadosPagina.clear();

    QTemporaryDir pasta;
    op.respostas = {Janela::Resposta::Sim};
    if (caso == QStringLiteral("interrompida a meio") || caso == QStringLiteral("interrompida antes")) {
        const int ao = caso == QStringLiteral("interrompida antes") ? 1 : 4;
        op.selecionadosFicheiros.clear();
        op.aoCeder = [&op, ao] {
            if (op.selecionadosFicheiros.size() == ao && !op.interromper) {
                op.respostas.push_back(Janela::Resposta::Sim);
                op.fecha();
            }
        };
    } else if (caso == QStringLiteral("erro")) {
        pastaComFicheiroQueSeEstraga(op, pasta);
    } else if (caso == QStringLiteral("por marcar")) {
        op.respostas.clear();
        marca(op, QStringLiteral("VqTb10.dbf"), false);
    } else if (caso == QStringLiteral("não")) {
        op.respostas = {Janela::Resposta::Nao};
    }
    // The converted company's copy asks before it goes.
    if (caso != QStringLiteral("por marcar") && caso != QStringLiteral("não"))
        op.respostas.push_back(Janela::Resposta::Sim);
    cmdConverterDBF_SQL_Click(op);
    op.aoCeder = nullptr;

    QVERIFY(!op.caixas.isEmpty());
    const QString ultima = op.caixas.last().texto;
    QVERIFY2(ultima.startsWith(inicio), qPrintable(ultima));
    const QString fim = QStringLiteral("Fim de Conversão de DBF para SQL");
    for (qsizetype i = 0; i < op.caixas.size(); ++i) {
        const bool deveTerFim = caso == QStringLiteral("completa") && i == op.caixas.size() - 1;
        QVERIFY2(op.caixas.at(i).texto.contains(fim) == deveTerFim, qPrintable(op.caixas.at(i).texto));
    }
    QCOMPARE(op.estados, QStringList{QStringLiteral("Conversão interrompida.")});
    QCOMPARE(op.estadoPaginaTexto(Janela::Pagina::Passo2), estado);
    QCOMPARE(op.estadosDe(Janela::Pagina::Passo2).contains(fim), caso == QStringLiteral("completa"));
    if (caso == QStringLiteral("erro")) {
        QCOMPARE(op.caixas.last().icone, Janela::Icone::Critico);
        QVERIFY2(ultima.contains(QStringLiteral("VqCl02.dbf")), qPrintable(ultima));
        QVERIFY2(ultima.contains(QStringLiteral("A base de passagem VQ_Destino ficou incompleta: volte a executar o "
                                                "Passo 2 antes do Passo 3.")),
                 qPrintable(ultima));
    }
    QVERIFY(!op.ocupadoAgora);
    if (passagem == QStringLiteral("antes")) {
        QCOMPARE(retrato(s), antes);
    } else {
        Ligacao lig;
        abre(lig, s, QStringLiteral("VQ_Destino"));
        QCOMPARE(tabelas(lig).filter(QStringLiteral("VQ")).join(u','), passagem);
    }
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
    // With the sign of a copy that did not end, which step 3 refuses.
    QCOMPARE(tabelas(passagem), (QStringList{QStringLiteral("CopiaPorTerminar"), QStringLiteral("VQCL01"),
                                             QStringLiteral("VQCL03")}));
}

void TstPasso2::interrupcaoDentroDeUmaParte_data()
{
    QTest::addColumn<QString>("quando");
    QTest::addColumn<QString>("copiados"); // as the message lists them
    QTest::newRow("durante um ficheiro") << QStringLiteral("ficheiro") << QStringLiteral("VQCL01");
    QTest::newRow("durante a preparação")
        << QStringLiteral("preparação") << QStringLiteral("VQCL01, VQCL03, VQPR03, VQTB10, VQTB11");
}

// "Sim" to interrupting while a file of 2 500 rows is being copied (when its
// first thousand are in), or while the copy is being prepared for step 3:
// step 2 stops there, not at the end of the file or of the preparation. The
// file stopped is not among those copied, and the copy stays unfinished.
void TstPasso2::interrupcaoDentroDeUmaParte()
{
    QFETCH(QString, quando);
    QFETCH(QString, copiados);
    ServidorTeste s;
    Operador op;
    prepara(op, s);
    const QString preparacao = QStringLiteral("Preparação da base de passagem");
    int cedenciasNaPreparacao = 0;
    op.aoCeder = [&] {
        if (op.interromper)
            return;
        bool agora = false;
        if (quando == QStringLiteral("ficheiro")) {
            agora = !op.selecionadosFicheiros.isEmpty()
                    && op.ficheiros.at(op.selecionadosFicheiros.last()).texto == QStringLiteral("VqCl03.dbf")
                    && !op.dicas.isEmpty() && op.dicas.last() == QStringLiteral("1000/2501");
        } else if (op.estadoPaginaTexto(Janela::Pagina::Passo2) == preparacao) {
            // Not at its first turn: past its first statement.
            agora = ++cedenciasNaPreparacao == 2;
        }
        if (agora) {
            op.respostas.push_back(Janela::Resposta::Sim);
            op.fecha();
        }
    };
    op.respostas = {Janela::Resposta::Sim};
    cmdConverterDBF_SQL_Click(op);
    op.aoCeder = nullptr;
    QVERIFY(op.respostas.empty());

    const QString ultima = op.caixas.last().texto;
    QVERIFY2(ultima.startsWith(QStringLiteral("Cópia interrompida: volte a executar o Passo 2 antes do Passo 3.") + kCrLf
                               + kCrLf + QStringLiteral("Ficheiros copiados: ") + copiados + QStringLiteral(".")),
             qPrintable(ultima));
    QCOMPARE(op.estadoPaginaTexto(Janela::Pagina::Passo2), QStringLiteral("Cópia interrompida."));
    for (const Operador::Caixa& c : op.caixas)
        QVERIFY2(!c.texto.contains(QStringLiteral("Fim de Conversão")), qPrintable(c.texto));
    QVERIFY(!op.ocupadoAgora);
    Ligacao passagem;
    abre(passagem, s, QStringLiteral("VQ_Destino"));
    QVERIFY(tabelas(passagem).contains(QStringLiteral("CopiaPorTerminar")));
    if (quando == QStringLiteral("ficheiro")) {
        // Stopped inside the file, its later rows never read.
        QVERIFY(!tabelas(passagem).contains(QStringLiteral("VQPR03")));
        QVERIFY(conta(passagem, QStringLiteral("SELECT COUNT(*) FROM VQCL03")) < 2500);
    } else {
        QVERIFY(op.estadosDe(Janela::Pagina::Passo2).contains(preparacao));
        QCOMPARE(conta(passagem, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type='index' AND "
                                                "name='Clie_Convertido_Num3_Num2_Num1'")),
                 0);
    }
}

// Step 2 tells on its own page what it is doing, file by file, then through
// the preparation for step 3, whose statements the bar counts (the last
// file's rows no longer), and how it ended; the status line of "Passo 3"
// keeps what step 3 left there.
void TstPasso2::progressoNaPaginaDoPasso2()
{
    ServidorTeste s;
    Operador op;
    prepara(op, s);
    op.estados << QStringLiteral("Fim da Conversão das Tabelas Seleccionadas.");
    const QString preparacao = QStringLiteral("Preparação da base de passagem");
    QStringList naPreparacao; // the bar at each yield of the preparation
    op.aoCeder = [&] {
        if (op.estadoPaginaTexto(Janela::Pagina::Passo2) == preparacao)
            naPreparacao << QStringLiteral("%1/%2 %3").arg(op.valorBarra).arg(op.maximo).arg(op.dicas.last());
    };
    op.respostas = {Janela::Resposta::Sim};
    cmdConverterDBF_SQL_Click(op);
    op.aoCeder = nullptr;

    const QString fim = QStringLiteral("Fim de Conversão de DBF para SQL");
    QVERIFY2(op.caixas.last().texto.startsWith(fim), qPrintable(op.caixas.last().texto));
    QCOMPARE(op.estadosDe(Janela::Pagina::Passo2),
             (QStringList{QStringLiteral("Cópia de VqCl01.dbf"), QStringLiteral("Cópia de VqCl03.dbf"),
                          QStringLiteral("Cópia de vqpr03.dbf"), QStringLiteral("Cópia de VqTb10.dbf"),
                          QStringLiteral("Cópia de VQTB11.DBF"), preparacao, fim}));
    QCOMPARE(op.estados, QStringList{QStringLiteral("Fim da Conversão das Tabelas Seleccionadas.")});
    // Each statement's turn moves the bar on, and it ends full.
    QVERIFY2(naPreparacao.size() >= 5, qPrintable(naPreparacao.join(u'|')));
    QCOMPARE(naPreparacao.first(), QStringLiteral("0/5 0/5"));
    QCOMPARE(naPreparacao.last(), QStringLiteral("4/5 4/5"));
    QCOMPARE(op.maximo, 5.0);
    QCOMPARE(op.valorBarra, 5.0);
    QCOMPARE(op.dicas.last(), QStringLiteral("5/5"));
}

void TstPasso2::nenhumFicheiroMarcado()
{
    ServidorTeste s;
    Operador op;
    prepara(op, s);
    for (Operador::Linha& l : op.ficheiros)
        l.marcada = false;
    cmdConverterDBF_SQL_Click(op); // a question would fail the test: none is answered
    // Nothing would copy the files step 2 ends with: told before anything is
    // asked, made or written.
    QCOMPARE(op.caixas.size(), 1);
    QVERIFY2(op.caixas.last().texto.startsWith(
                 QStringLiteral("Os ficheiros obrigatórios VqTb10.dbf, VQTB11.DBF, vqpr03.dbf não estão marcados")),
             qPrintable(op.caixas.last().texto));
    QCOMPARE(op.caixas.last().icone, Janela::Icone::Critico);
    QVERIFY(op.selecionadosFicheiros.isEmpty());
    QVERIFY(!QFileInfo::exists(s.pasta() + QStringLiteral("/VQ_Destino.sqlite")));
    Ligacao destino;
    abre(destino, s, s.baseDestino());
    QCOMPARE(conta(destino, QStringLiteral("SELECT COUNT(*) FROM TabIva WHERE Codigo>='13'")), 0);
}

void TstPasso2::erroGuardaOResumo()
{
    // A ticked file that cannot be read, copied after VqCl01: the run ends in
    // the error trap, whose message still tells what the copies before it met.
    ServidorTeste s;
    Operador op;
    prepara(op, s);
    QTemporaryDir pasta;
    pastaComFicheiroQueSeEstraga(op, pasta);
    op.respostas = {Janela::Resposta::Sim};
    cmdConverterDBF_SQL_Click(op);
    op.aoCeder = nullptr;
    const QString erro = op.caixas.last().texto;
    QCOMPARE(op.caixas.last().icone, Janela::Icone::Critico);
    QVERIFY2(erro.contains(QStringLiteral("VqCl02"), Qt::CaseInsensitive), qPrintable(erro));
    QVERIFY2(erro.contains(QStringLiteral("VQCL01.DNASC: 1")), qPrintable(erro));
    QVERIFY2(erro.contains(QStringLiteral("VQCL01.LCRE: 1")), qPrintable(erro));
    Ligacao passagem;
    abre(passagem, s, QStringLiteral("VQ_Destino"));
    // The credit limit that was no number is 0.
    QCOMPARE(Quantia::deVariant(passagem.valor(QStringLiteral("SELECT LCRE FROM VqCl01 WHERE CODI='3'"))), Quantia());
}

void TstPasso2::destinoInexistente_data()
{
    QTest::addColumn<bool>("peloFio"); // through the SQL Server stand-in
    QTest::newRow("motor embutido") << false;
    QTest::newRow("servidor") << true;
}

// A target database that does not exist: a copy for it could never be
// converted (step 3 writes there, and reads the seeds step 2 writes there).
// Told after the questions, before anything is made: no staging database,
// no seed, no file copied.
void TstPasso2::destinoInexistente()
{
    QFETCH(bool, peloFio);
    ServidorTeste s{QString()}; // a server folder without the target database
    Operador op;
    op.servidorTexto = s.servidor();
    const std::unique_ptr<teste::ServidorTds> fio = peloFio ? servidorPeloFio(s, op) : nullptr;
    if (fio)
        EXIGE_SERVIDOR_TDS(*fio);
    op.baseDadosTexto = QStringLiteral("Outra");
    op.caminhoTexto = kPasta;
    txtCaminho_Change(op);
    op.respostas = {Janela::Resposta::Sim};
    cmdConverterDBF_SQL_Click(op);
    QCOMPARE(op.caixas.size(), 3);
    QCOMPARE(op.caixas.at(1).texto, QStringLiteral("Continuar a conversão?"));
    QCOMPARE(op.caixas.last().icone, Janela::Icone::Critico);
    QCOMPARE(op.caixas.last().texto,
             QStringLiteral("A base de dados destino Outra não existe: o Passo 2 escreve nela as taxas de IVA, os tipos "
                            "de movimento e os grupos de fornecedores iniciais, e o Passo 3 converte a empresa para ela.")
                 + kCrLf + kCrLf
                 + QStringLiteral("Nada foi alterado: crie-a, ou corrija o nome em \"Base de Dados\", e repita o Passo 2."));
    QVERIFY(op.selecionadosFicheiros.isEmpty());
    QVERIFY(!op.ocupadoAgora);
    QCOMPARE(QDir(s.pasta()).entryList({QStringLiteral("*.sqlite")}, QDir::Files), QStringList());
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
