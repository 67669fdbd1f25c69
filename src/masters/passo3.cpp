#include "passo3.h"
#include "definicoes.h"
#include "tabelabase.h"
#include "tesouraria.h"
#include "alcance.h"
#include "seccoes.h"
#include "frame/catalogo.h"
#include "frame/diario.h"
#include "frame/erros.h"
#include "frame/main.h"
#include "staging/passo2.h"
#include <QSet>

namespace conv {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

bool leDefinicoes(Janela& janela)
{
    Ligacao lig;
    if (!AbreLigacao(janela, lig, janela.servidor(), janela.baseDados(), janela.login(), janela.password(), 10, 10,
                     false))
        return false;
    DefinicoesExecucao& d = definicoesExecucao();
    auto le = [&](const char* coluna) {
        const QString c = QString::fromLatin1(coluna);
        // A Null reads as 0.
        return DevolveValorSQL(lig, QStringLiteral("SELECT %1 FROM ParamGeral").arg(c), c, true).toInt();
    };
    d.TamCodFor = 0;
    if (le("ZerarFornece") == 1)
        d.TamCodFor = 10;
    d.TamCodCli = 0;
    if (le("ZerarClientes") == 1)
        d.TamCodCli = 10;
    d.TamCodPro = 0;
    if (le("ZerarProduto") == 1)
        d.TamCodPro = 15;
    d.NumCasasDec = le("CasaDec");
    if (d.NumCasasDec == 0)
        d.NumCasasDec = 2;
    return true;
}

// What an interrupted run did: the rows it finished and the one it stopped in,
// whose converted documents stay and whose others stay pending.
QString mensagemInterrupcao(const QStringList& convertidas, const QString& interrompida)
{
    QString t = QStringLiteral("Conversão interrompida.");
    t += kCrLf + kCrLf + QStringLiteral("Tabelas convertidas: ")
         + (convertidas.isEmpty() ? QStringLiteral("nenhuma") : convertidas.join(QStringLiteral(", "))) + u'.';
    if (!interrompida.isEmpty())
        t += kCrLf + QStringLiteral("Interrompida em: ") + interrompida
             + QStringLiteral(" (os documentos já convertidos ficam gravados; os restantes ficam por converter).");
    return t;
}

QString lista(const QStringList& legendas)
{
    return QStringLiteral("    ") + legendas.join(kCrLf + QStringLiteral("    "));
}

const QString kDesfaz = QStringLiteral("(o que também desfaz o que os Passos 4 a 6 alteraram nessas tabelas)");
const QString kMarca = QStringLiteral("\"Eliminar os registos existentes na tabela destino\"");

// What a press converts, worked out before any row writes.
struct Plano {
    // The rows that write documents to convert (catalogue indices), and
    // those of them that run their delete step; empty and false when no
    // such row is ticked: the ticks alone say what runs.
    QSet<int> linhas;
    QSet<int> comEliminacao;
    bool planeado = false;
    // The movement type row (catalogue index), not ticked, that converts
    // first, without the delete box, because rows of the press have documents
    // of legacy types the target has no type for yet; -1 when none.
    int tipos = -1;
    // The rows left out because the target holds documents of an earlier
    // staging copy that they would write again, and those to convert again
    // with the delete box, in catalogue order, to convert them.
    QSet<int> deixadas;
    QStringList legendasDeixadas;
    QSet<QString> detentoras;
    // The rows that write no documents (catalogue indices) in the plan the
    // target keeps, with their PlanoPressao::Estado: they run as it says,
    // ticked or not.
    QHash<int, int> outras;
    // The press's signature, and whether the target keeps its plan.
    QString pressao;
    bool guardado = false;
};

// How the planning of a press ended: the press goes on, the operator's
// answer stopped it before anything was written, or a request to stop came
// while it read.
enum class Planeamento { Segue, Cancelada, Interrompida };

// The catalogue rows whose keys `chaves` holds, as the window names them, in
// catalogue order.
QStringList legendas(Janela& janela, const QSet<QString>& chaves)
{
    QStringList r;
    for (int i = 0; i < janela.catalogoLinhas(); ++i) {
        if (chaves.contains(janela.catalogoDestino(i).trimmed().toUpper()))
            r << janela.catalogoTexto(i);
    }
    return r;
}

// Why rows beyond those ticked must be converted: the delete steps of the
// rows converted with the box reach them (`eliminacao`; `outraCopia`: or they
// hold documents of an earlier staging copy those rows would write again),
// they come before them in the catalogue with lines still to convert
// (`ordem`).
struct Razoes {
    bool eliminacao = false;
    bool outraCopia = false;
    bool ordem = false;
};

// The question of a press that must convert rows beyond those ticked: those
// the rows it converts reach (`alcancadas`, for `razoes`), and those that a
// press stopped midway left to convert (`pendentes`). "Sim" converts them
// too; "Não" stops the press before anything is written.
bool confirmaAlcancadas(Janela& janela, const QStringList& alcancadas, const QStringList& pendentes,
                        const Razoes& razoes)
{
    QString texto;
    if (!pendentes.isEmpty())
        texto += QStringLiteral("A última conversão parou antes do fim: estas tabelas ainda têm de ser convertidas, "
                                "antes de qualquer outra, para que nenhum documento fique em falta nem em duplicado:")
                 + kCrLf + lista(pendentes) + kCrLf + kCrLf;
    if (!alcancadas.isEmpty()) {
        QStringList porque;
        if (razoes.eliminacao)
            porque << QStringLiteral("com ") + kMarca
                          + QStringLiteral(", as tabelas a converter apagam ou voltam a pôr por converter documentos "
                                           "e linhas que estas converteram")
                          + (razoes.outraCopia ? QStringLiteral(" (ou lêem as mesmas linhas que estas converteram de "
                                                                "uma cópia anterior da base de passagem)")
                                               : QString());
        if (razoes.ordem)
            porque << QStringLiteral("estas vêm antes na lista e ainda têm linhas por converter que as tabelas a "
                                     "converter também lêem (convertem-se primeiro, pela ordem da lista)");
        QString r = porque.join(QStringLiteral("; "));
        if (!r.isEmpty())
            r[0] = r.at(0).toUpper();
        texto += r + u':' + kCrLf + lista(alcancadas) + kCrLf + kCrLf
                 + QStringLiteral("Para que nenhum documento fique em falta nem em duplicado, estas tabelas têm de "
                                  "ser convertidas também, nesta execução");
        texto += razoes.eliminacao ? QStringLiteral(", com a mesma marca ") + kDesfaz + u'.' : QStringLiteral(".");
        texto += kCrLf + kCrLf;
    }
    texto += QStringLiteral("Converter também ") + (alcancadas.isEmpty() ? QStringLiteral("essas") : QStringLiteral("estas"))
             + QStringLiteral(" tabelas?") + kCrLf + QStringLiteral("(Não: a conversão pára sem alterar nada.)");
    return janela.mensagem(texto, Janela::Icone::Aviso, Janela::Botoes::SimNaoPadraoNao) == Janela::Resposta::Sim;
}

// The question of a press whose rows (`documentos`) have documents still to
// convert of legacy types that the target has no type for, when rows after
// them in the press would take those documents' lines as movements of no
// document: "Sim" converts the movement type row first (`tipos`), which makes
// the missing types and changes none of those there; "Não" leaves those
// documents pending, each with its report line.
bool confirmaTipos(Janela& janela, const QStringList& documentos, const QStringList& tipos)
{
    const QString texto =
        QStringLiteral("A base de passagem tem documentos por converter de tipos de movimento que a base de dados "
                       "destino ainda não tem, destas tabelas:")
        + kCrLf + lista(documentos) + kCrLf + kCrLf
        + QStringLiteral("Sem esses tipos, os documentos ficam por converter e as tabelas seguintes desta conversão "
                         "convertem as suas linhas como movimentos sem documento. Esta tabela cria os tipos que "
                         "faltam, sem alterar nenhum dos que já existem:")
        + kCrLf + lista(tipos) + kCrLf + kCrLf + QStringLiteral("Converter primeiro a tabela de tipos?") + kCrLf
        + QStringLiteral("(Não: esses documentos ficam por converter, cada um numa linha do relatório.)");
    return janela.mensagem(texto, Janela::Icone::Aviso, Janela::Botoes::SimNao) == Janela::Resposta::Sim;
}

// The rows to convert again with the delete box, in catalogue order, so that
// the rows left out convert: they, the rows holding the documents of the
// earlier copy, and every row those reach on the target as it is now.
QStringList aConverter(Janela& janela, const Plano& plano)
{
    Ligacao destino;
    Ligacao origem;
    AbreLigacaoDaJanela(janela, destino, janela.baseDados(), 60, 60);
    AbreLigacaoDaJanela(janela, origem, QStringLiteral("VQ_") + janela.baseDados(), 60, 60);
    Alcance alcance(destino, origem);
    QSet<QString> linhas = plano.detentoras;
    for (const int i : plano.deixadas)
        linhas.insert(janela.catalogoDestino(i).trimmed().toUpper());
    return legendas(janela, alcance.fecho(linhas));
}

// The rows left out: those that convert without the delete box (`semEliminacao`,
// keys) and may take a staging row whose document some row converted from an
// earlier staging copy (step 2 was run again since, and every staging row is
// pending again): they would write those documents a second time; and those
// that come after a row left out that must convert first (`antes`). Sets
// plano.deixadas and plano.detentoras.
void deixadasPorOutraCopia(Janela& janela, Alcance& alcance, const QSet<QString>& comEliminacao,
                           const QSet<QString>& semEliminacao, const QHash<QString, QSet<QString>>& antes,
                           const QSet<QString>& porOrdem, const QSet<QString>& terminadas,
                           const QHash<QString, int>& indice, const QSet<QString>& doPlano, Plano& plano)
{
    const QSet<QString>& outras = alcance.deOutraCopia();
    // The rows converted with the delete box (those without a delete step
    // among them after the rows whose delete steps remove what they hold)
    // hold nothing of the earlier copy once their turn comes. Nor do the rows
    // of a plan stored on this copy: the press that stored it settled what
    // they hold, and each runs as it says (never left out).
    const QSet<QString> detentorasFora = outras - comEliminacao - doPlano;
    QSet<QString> deixadas;
    for (const QString& k : semEliminacao) {
        if (doPlano.contains(k))
            continue;
        // A row that already converted documents from this copy, and holds
        // none of another, goes on with what it began: it met these rows'
        // documents then, and began only with its delete box, whose step
        // removed what it held of the earlier copy (a press with the box
        // stopped midway, pressed again without it).
        if (alcance.destaCopia().contains(k) && !outras.contains(k))
            continue;
        for (const QString& o : detentorasFora) {
            if (alcance.tomamEmComum(k, o)) {
                plano.detentoras.insert(o);
                deixadas.insert(k);
            }
        }
    }
    for (bool mais = !deixadas.isEmpty(); mais;) {
        mais = false;
        for (auto it = antes.cbegin(); it != antes.cend(); ++it) {
            if (!deixadas.contains(it.key()) && !doPlano.contains(it.key()) && it.value().intersects(deixadas)) {
                deixadas.insert(it.key());
                mais = true;
            }
        }
        // So does a row after a left-out one that was to convert in this
        // press too (no question of order was asked then): the lines the
        // left-out row would have converted first are still pending, and the
        // later row would take them as its own.
        for (const QString& k : comEliminacao + semEliminacao) {
            if (deixadas.contains(k) || doPlano.contains(k))
                continue;
            bool depois = false;
            for (const QString& e : std::as_const(deixadas)) {
                depois = depois
                         || (indice.value(e) < indice.value(k) && !terminadas.contains(e)
                             && alcance.convertePrimeiro(e, k));
            }
            if (depois) {
                deixadas.insert(k);
                mais = true;
            }
        }
        // A row without a delete step converted with the box counts on the
        // delete steps of the rows that remove what it holds of the earlier
        // copy: with one of those left out, it would write that again.
        for (const QString& k : comEliminacao) {
            const DocumentosDaLinha* d = documentosDaLinha(k);
            if (deixadas.contains(k) || d->temEliminacao() || !outras.contains(k) || doPlano.contains(k))
                continue;
            for (const QString& e : d->eliminadaPor) {
                if (deixadas.contains(e.trimmed().toUpper())) {
                    deixadas.insert(k);
                    mais = true;
                    break;
                }
            }
        }
    }
    for (const QString& k : std::as_const(deixadas))
        plano.deixadas.insert(indice.value(k));
    // Named as left out: the ticked rows and those a stopped press left; a
    // row that only had to convert first goes unnamed (the advice names it
    // among those to convert again).
    for (int i = 0; i < janela.catalogoLinhas(); ++i) {
        if (plano.deixadas.contains(i) && (janela.catalogoMarcada(i) || !porOrdem.contains(janela.catalogoDestino(i).trimmed().toUpper())))
            plano.legendasDeixadas << janela.catalogoTexto(i);
    }
}

// The question of a press that leaves rows out because the target holds
// documents of an earlier staging copy: "Sim" stops the press, "Não" leaves
// those rows out (each with a report line) and converts the others. False
// when the press stops.
bool confirmaDeixadas(Janela& janela, const Plano& plano)
{
    if (plano.legendasDeixadas.isEmpty())
        return true;
    QSet<QString> chavesDeixadas;
    for (int i = 0; i < janela.catalogoLinhas(); ++i) {
        if (plano.legendasDeixadas.contains(janela.catalogoTexto(i)))
            chavesDeixadas.insert(janela.catalogoDestino(i).trimmed().toUpper());
    }
    // A list that repeats another says only what differs.
    const QStringList outrasDetentoras = legendas(janela, plano.detentoras - chavesDeixadas);
    QString texto =
        QStringLiteral("A base de dados destino já recebeu documentos de uma cópia anterior da base de passagem "
                       "(o Passo 2 foi executado de novo depois de os converter). Converter agora, sem ")
        + kMarca + QStringLiteral(", estas tabelas seleccionadas escreveria esses documentos pela segunda vez:")
        + kCrLf + lista(plano.legendasDeixadas) + kCrLf + kCrLf;
    if (!outrasDetentoras.isEmpty())
        texto += QStringLiteral("Esses documentos estão também nestas tabelas, que lêem as mesmas linhas da base de "
                                "passagem:")
                 + kCrLf + lista(outrasDetentoras) + kCrLf + kCrLf;
    texto += QStringLiteral("No fim, a mensagem diz que tabelas converter de novo com ") + kMarca
             + QStringLiteral(" para as converter.") + kCrLf + kCrLf + QStringLiteral("Parar a conversão agora?")
             + kCrLf + QStringLiteral("(Não: as tabelas da primeira lista não são convertidas e a conversão continua "
                                      "com as restantes.)");
    if (janela.mensagem(texto, Janela::Icone::Aviso, Janela::Botoes::SimNao) == Janela::Resposta::Sim)
        return false;
    for (const QString& l : std::as_const(plano.legendasDeixadas))
        EscreveRelatorio(janela, QStringLiteral("Não Convertida (já recebeu documentos de uma cópia anterior da base "
                                                "de passagem) -> ")
                                     + l);
    return true;
}

// What the press converts and how, before any row writes:
//  - a plan a stopped press stored is the press: its rows run as it says
//    (a row's delete step only while it is still to run, a row that ran to
//    its end not at all), first, and no question it answered is asked again;
//  - with the delete box, the ticked rows and every row they reach (Alcance),
//    each with its delete step;
//  - before a row, a row that comes before it in the catalogue and has
//    pending staging rows it would read, if that row converted nothing from
//    this copy yet (the catalogue's order);
//  - the movement type row first, when rows of the press have documents of
//    legacy types the target has no type for and later rows of the press
//    would take their lines;
//  - without the box, the rows that would write documents of an earlier
//    staging copy a second time are left out, with the rows that must
//    convert after them.
// Rows beyond the ticked ones are asked about once. A database this needs
// that does not open stops the press with the connection's error (it rises
// to the error trap); a stop asked while it reads ends it before any question.
Planeamento planeia(Janela& janela, Plano& plano)
{
    QSet<QString> marcadas;
    QHash<QString, int> indice;
    for (int i = 0; i < janela.catalogoLinhas(); ++i) {
        const QString k = janela.catalogoDestino(i).trimmed().toUpper();
        if (!documentosDaLinha(k))
            continue;
        indice.insert(k, i);
        if (janela.catalogoMarcada(i))
            marcadas.insert(k);
    }
    // The master rows and the points rows read every staging row they take
    // on every run: a press of those alone has nothing to work out.
    if (marcadas.isEmpty())
        return Planeamento::Segue;
    int linhaTipos = -1;
    for (int i = 0; i < janela.catalogoLinhas() && linhaTipos < 0; ++i) {
        if (janela.catalogoDestino(i).trimmed().toUpper() == linhaDosTipos())
            linhaTipos = i;
    }
    const bool tiposMarcada = linhaTipos >= 0 && janela.catalogoMarcada(linhaTipos);
    plano.planeado = true;
    // Reading both databases takes a moment on a large company.
    janela.status(QStringLiteral("A preparar a conversão das tabelas seleccionadas..."));
    janela.cede();
    Ligacao destino;
    Ligacao origem;
    const QString base = janela.baseDados();
    AbreLigacaoDaJanela(janela, destino, base, 60, 60);
    AbreLigacaoDaJanela(janela, origem, QStringLiteral("VQ_") + base, 60, 60);
    // The staging marks are read as the target has them (a run stopped
    // between a batch's two commits left the target ahead), and each shared
    // line records which row took it, before anything reads them.
    LoteConversao::acertaPassagem(destino, origem);
    const auto parou = [&] { return janela.interrupcaoPedida(); };

    // The plan a stopped press stored. Its rows that write documents and are
    // still to run, with whether their delete step has run (or there is
    // none); those that ran to their end, which nothing in this press runs
    // again (with the box, their delete steps would remove and renumber what
    // that press converted); and those that joined it on this staging copy,
    // whose questions that press answered.
    QStringList todasMarcadas;
    for (int i = 0; i < janela.catalogoLinhas(); ++i) {
        if (janela.catalogoMarcada(i))
            todasMarcadas << janela.catalogoDestino(i);
    }
    const bool caixa = janela.eliminar() == 1;
    plano.pressao = PlanoPressao::assinatura(todasMarcadas, caixa);
    const QHash<QString, PlanoPressao::Linha> guardado = PlanoPressao::le(destino, origem, plano.pressao);
    QHash<QString, bool> pendentes;
    QSet<QString> terminadasDoPlano;
    QSet<QString> doPlano;
    QSet<QString> outrasPendentes; // rows that write no documents, still to run
    for (auto it = guardado.cbegin(); it != guardado.cend(); ++it) {
        if (!indice.contains(it.key())) {
            if (it->estado != PlanoPressao::Terminada)
                outrasPendentes.insert(it.key());
            continue;
        }
        if (it->estado == PlanoPressao::Terminada)
            terminadasDoPlano.insert(it.key());
        else
            pendentes.insert(it.key(), it->estado != PlanoPressao::ComEliminacao);
        if (it->destaCopia)
            doPlano.insert(it.key());
    }
    marcadas -= terminadasDoPlano;
    const auto junta = [&](const QString& k, bool eliminacao) {
        plano.linhas.insert(indice.value(k));
        if (eliminacao && documentosDaLinha(k)->temEliminacao())
            plano.comEliminacao.insert(indice.value(k));
    };
    // Whether a row before `k` may take what `k` reads but is not pressed.
    const auto faltaAntes = [&](const QString& k, const QSet<QString>& pressionadas) {
        for (const RegistosTabela& rk : documentosDaLinha(k)->lidas()) {
            for (auto it = indice.cbegin(); it != indice.cend(); ++it) {
                if (*it >= indice.value(k) || pressionadas.contains(it.key()))
                    continue;
                for (const RegistosTabela& re : documentosDaLinha(it.key())->convertidas()) {
                    if (re.tabela.compare(rk.tabela, Qt::CaseInsensitive) == 0)
                        return true;
                }
            }
        }
        return false;
    };
    // The rows with documents still to convert of a legacy type with no type
    // in the target (a kind the company began to use after the types were
    // converted, say).
    Alcance alcance(destino, origem);
    QSet<QString> semTipos;
    if (linhaTipos >= 0) {
        QSet<QString> ficheiros;
        for (auto it = indice.cbegin(); it != indice.cend(); ++it) {
            for (const QString& f : ficheirosDeTipos(it.key()))
                ficheiros.insert(f);
        }
        const QSet<QString> semTipo = ficheirosComTiposPorCriar(origem, destino, ficheiros);
        for (auto it = indice.cbegin(); it != indice.cend(); ++it) {
            for (const QString& f : ficheirosDeTipos(it.key())) {
                if (semTipo.contains(f))
                    semTipos.insert(it.key());
            }
        }
    }

    // The rows converted with the delete box: the ticked ones with the box,
    // the rows of the stored plan whose delete step had not run, and what
    // they reach. A row of the plan whose delete step ran already (or that
    // had none to run) goes on without it, ticked with the box or not, and
    // one that ran to its end does not run.
    QSet<QString> fora = terminadasDoPlano;
    QSet<QString> comEliminacaoPedida;
    if (caixa)
        comEliminacaoPedida = marcadas;
    for (auto it = pendentes.cbegin(); it != pendentes.cend(); ++it) {
        if (!it.value())
            comEliminacaoPedida.insert(it.key());
        else
            fora.insert(it.key());
    }
    const QSet<QString> comEliminacaoBase = alcance.fecho(comEliminacaoPedida - fora) - fora;
    QSet<QString> convertidasBase = comEliminacaoBase;
    if (!caixa)
        convertidasBase += marcadas;
    for (auto it = pendentes.cbegin(); it != pendentes.cend(); ++it)
        convertidasBase.insert(it.key());
    // The catalogue's order, given the rows that ran to their end on this
    // copy (`terminadas`: what they left pending, rows after them may take).
    // A row that must convert first and holds documents of an earlier copy
    // goes with the rows converted with the box when the row after it is one
    // of them; else it is left out, and so are the rows after it that it
    // must convert before.
    struct Ordem {
        QSet<QString> convertidas;
        QSet<QString> comEliminacao;
        QHash<QString, QSet<QString>> antes;
        QSet<QString> porOrdem;
    };
    const auto ordena = [&](const QSet<QString>& terminadas) {
        Ordem o{convertidasBase, comEliminacaoBase, {}, {}};
        for (bool mais = true; mais;) {
            mais = false;
            for (const QString& k : QSet<QString>(o.convertidas)) {
                if (!faltaAntes(k, o.convertidas))
                    continue;
                for (auto it = indice.cbegin(); it != indice.cend(); ++it) {
                    const QString& e = it.key();
                    if (*it >= indice.value(k) || o.convertidas.contains(e) || terminadas.contains(e)
                        || fora.contains(e) || !alcance.convertePrimeiro(e, k))
                        continue;
                    if (o.comEliminacao.contains(k) && alcance.deOutraCopia().contains(e)) {
                        o.comEliminacao = alcance.fecho(o.comEliminacao + QSet<QString>{e}) - fora;
                        o.convertidas += o.comEliminacao;
                    } else {
                        o.antes[k].insert(e);
                        o.porOrdem.insert(e);
                        o.convertidas.insert(e);
                    }
                    mais = true;
                }
            }
        }
        return o;
    };
    QSet<QString> terminadas = LoteConversao::linhasTerminadas(destino, origem);
    Ordem ordem = ordena(terminadas);

    // When rows of the press would take, as movements of no document, the
    // lines of documents whose legacy type has no type in the target (every
    // row the press runs counts: ticked, brought in by the box or by the
    // catalogue's order, or left by a stopped press), the movement type row
    // converts first; then those document rows, even one that ran to its
    // end, convert them before the rows that read their lines.
    const bool tiposDoPlano = guardado.contains(linhaDosTipos())
                              && guardado.value(linhaDosTipos()).estado != PlanoPressao::Terminada;
    bool tiposNestaPressao = (tiposMarcada || tiposDoPlano) && !semTipos.isEmpty();
    if (!tiposMarcada && !tiposDoPlano && !semTipos.isEmpty()) {
        QSet<QString> lidas;
        for (const QString& e : std::as_const(semTipos)) {
            for (const QString& k : std::as_const(ordem.convertidas)) {
                if (indice.value(k) > indice.value(e) && alcance.convertePrimeiro(e, k))
                    lidas.insert(e);
            }
        }
        if (!lidas.isEmpty()) {
            if (parou())
                return Planeamento::Interrompida;
            tiposNestaPressao = confirmaTipos(janela, legendas(janela, lidas), legendas(janela, {linhaDosTipos()}));
            if (tiposNestaPressao)
                plano.tipos = linhaTipos;
        }
    }
    if (tiposNestaPressao) {
        terminadas -= semTipos;
        ordem = ordena(terminadas);
    }

    const QSet<QString> semEliminacao = ordem.convertidas - ordem.comEliminacao;
    for (const QString& k : std::as_const(ordem.comEliminacao))
        junta(k, true);
    for (const QString& k : semEliminacao)
        junta(k, false);
    deixadasPorOutraCopia(janela, alcance, ordem.comEliminacao, semEliminacao, ordem.antes, ordem.porOrdem,
                          terminadas, indice, doPlano, plano);
    if (parou())
        return Planeamento::Interrompida;

    QSet<QString> chavesDeixadas;
    for (const int i : std::as_const(plano.deixadas))
        chavesDeixadas.insert(janela.catalogoDestino(i).trimmed().toUpper());
    QSet<QString> pendentesDeFora;
    for (auto it = pendentes.cbegin(); it != pendentes.cend(); ++it) {
        if (!marcadas.contains(it.key()) || (!caixa && !it.value()))
            pendentesDeFora.insert(it.key());
    }
    for (int i = 0; i < janela.catalogoLinhas(); ++i) {
        const QString k = janela.catalogoDestino(i).trimmed().toUpper();
        if (outrasPendentes.contains(k) && !janela.catalogoMarcada(i))
            pendentesDeFora.insert(k);
    }
    const QSet<QString> alcancadas =
        ((ordem.comEliminacao - marcadas) + ordem.porOrdem) - pendentesDeFora - chavesDeixadas;
    if (!alcancadas.isEmpty() || !pendentesDeFora.isEmpty()) {
        Razoes razoes;
        razoes.eliminacao = alcancadas.intersects(ordem.comEliminacao);
        razoes.outraCopia = !alcance.deOutraCopia().isEmpty();
        razoes.ordem = alcancadas.intersects(ordem.porOrdem);
        if (!confirmaAlcancadas(janela, legendas(janela, alcancadas), legendas(janela, pendentesDeFora), razoes))
            return Planeamento::Cancelada;
    }
    if (!confirmaDeixadas(janela, plano))
        return Planeamento::Cancelada;
    // Kept by the target until each row ends, when the press converts with
    // the delete box, brings in rows beyond the ticked ones or finishes a
    // stopped press: every row it runs, with whether its delete step is still
    // to run; the rows that write no documents among them (the masters, the
    // movement type row) too. Stopped, the same press again runs what is left
    // of it first, as in one uninterrupted press; a row the plan holds keeps
    // the state it reached.
    if (!ordem.comEliminacao.isEmpty() || !guardado.isEmpty() || !ordem.porOrdem.isEmpty()) {
        QHash<QString, int> registo;
        for (const int i : std::as_const(plano.linhas)) {
            if (!plano.deixadas.contains(i))
                registo.insert(janela.catalogoDestino(i).trimmed().toUpper(),
                               plano.comEliminacao.contains(i) ? PlanoPressao::ComEliminacao
                                                               : PlanoPressao::SemEliminacao);
        }
        for (int i = 0; i < janela.catalogoLinhas(); ++i) {
            const QString k = janela.catalogoDestino(i).trimmed().toUpper();
            if (!documentosDaLinha(k) && janela.catalogoMarcada(i))
                registo.insert(k, caixa ? PlanoPressao::ComEliminacao : PlanoPressao::SemEliminacao);
        }
        if (plano.tipos >= 0)
            registo.insert(linhaDosTipos(), PlanoPressao::SemEliminacao);
        PlanoPressao::acrescenta(destino, origem, registo, plano.pressao);
        plano.guardado = true;
        // The rows that write no documents run as the plan has them.
        const QHash<QString, PlanoPressao::Linha> agora = PlanoPressao::le(destino, origem);
        for (int i = 0; i < janela.catalogoLinhas(); ++i) {
            const QString k = janela.catalogoDestino(i).trimmed().toUpper();
            const auto it = agora.constFind(k);
            if (!documentosDaLinha(k) && it != agora.cend())
                plano.outras.insert(i, it->estado);
        }
    }
    return Planeamento::Segue;
}

// The closing message: with the rows left out, in catalogue order, and how
// to convert them. The rows to convert with them are worked out on the target
// as the press left it; when a connection that needs does not open, the box
// is a warning that names the rows left out and the connection's failure,
// never the closing text of a press that ended well.
void mostraFim(Janela& janela, const Plano& plano)
{
    QString t = QStringLiteral("Fim da Conversão das Tabelas Seleccionadas.");
    if (plano.legendasDeixadas.isEmpty()) {
        janela.mensagem(t, Janela::Icone::Informacao);
        return;
    }
    const QString deixadas =
        QStringLiteral("Não convertidas (a base de dados destino já recebeu documentos de uma cópia anterior da base "
                       "de passagem):")
        + kCrLf + lista(plano.legendasDeixadas) + kCrLf + kCrLf;
    const QString depois =
        kCrLf + kCrLf + QStringLiteral("Depois, sem essa marca, converta de novo as tabelas seleccionadas.");
    QStringList converter;
    try {
        converter = aConverter(janela, plano);
    } catch (const ErroBD& e) {
        janela.mensagem(QStringLiteral("As outras tabelas seleccionadas foram convertidas.") + kCrLf + kCrLf + deixadas
                            + QStringLiteral("Não foi possível saber que outras tabelas têm de ser convertidas de novo "
                                             "com estas, porque a ligação à base de dados falhou:")
                            + kCrLf + textoErro(e) + kCrLf + kCrLf + QStringLiteral("Para as converter, marque ")
                            + kMarca + QStringLiteral(" e converta de novo essas tabelas ") + kDesfaz
                            + QStringLiteral(": a conversão diz então que outras tabelas converter com elas.") + depois,
                        Janela::Icone::Aviso);
        return;
    }
    QStringList mais;
    for (const QString& l : converter) {
        if (!plano.legendasDeixadas.contains(l))
            mais << l;
    }
    t += kCrLf + kCrLf + deixadas + QStringLiteral("Para as converter, marque ") + kMarca
         + QStringLiteral(" e converta de novo essas tabelas");
    if (!mais.isEmpty())
        t += QStringLiteral(" e também estas");
    t += u' ' + kDesfaz;
    t += mais.isEmpty() ? QStringLiteral(".") : u':' + kCrLf + lista(mais);
    t += depois;
    janela.mensagem(t, Janela::Icone::Informacao);
}

// A row of the plan the target keeps that writes no documents ran to its end:
// the same press, stopped after this, does not run it again.
void terminaNoPlano(Janela& janela, const QString& chave)
{
    Ligacao destino;
    AbreLigacaoDaJanela(janela, destino, janela.baseDados(), 60, 60);
    PlanoPressao::avanca(destino, chave, PlanoPressao::Terminada);
}

void executa(Janela& janela, const ConversoresPasso3& conversores)
{
    if (janela.catalogoLinhas() == 0)
        return;
    if (janela.servidor().trimmed().isEmpty()) {
        janela.mensagem(QStringLiteral("Não definiu os Dados de SQL"), Janela::Icone::Critico);
        return;
    }
    // A copy step 2 did not finish lacks tables or rows: refused before
    // anything is asked or written.
    if (recusaCopiaPorTerminar(janela))
        return;
    if (!leDefinicoes(janela))
        return;
    if (janela.mensagem(QStringLiteral("Confirma a Importação ?"), Janela::Icone::Nenhum, Janela::Botoes::SimNao)
        != Janela::Resposta::Sim)
        return;
    janela.relatorioLimpa();
    janela.cede();
    // Characters the target could not hold, gathered from every converter's
    // connections, are told when the run ends, also when it ends in an error.
    RecolhaSubstituicoes recolha;
    struct Relata {
        Janela& janela;
        RecolhaSubstituicoes& recolha;
        ~Relata() { RelataSubstituicoes(janela, recolha); }
    } relata{janela, recolha};

    Plano plano;
    Planeamento planeamento = Planeamento::Segue;
    try {
        planeamento = planeia(janela, plano);
    } catch (const ErroBD& e) {
        // A wait for another program's lock that the operator cut short ends
        // the press there, before its questions: nothing was written.
        if (!esperaInterrompida(janela, e))
            throw;
        planeamento = Planeamento::Interrompida;
    }
    if (planeamento == Planeamento::Cancelada) {
        janela.status(QStringLiteral("Conversão cancelada: nada foi alterado."));
        return;
    }
    if (planeamento == Planeamento::Interrompida) {
        janela.status(QStringLiteral("Conversão interrompida."));
        janela.mensagem(mensagemInterrupcao({}, {}), Janela::Icone::Informacao);
        return;
    }
    // The rows say what they do from here on.
    if (plano.planeado)
        janela.status(QString());

    QStringList convertidas;
    QString interrompida;
    for (int i = 0; i < janela.catalogoLinhas(); ++i) {
        janela.catalogoSeleciona(i);
        janela.cede();
        if (janela.interrupcaoPedida())
            break;
        // Ticks and the delete box are read when the loop reaches the row
        // (the window keeps them as they were at the press until the run
        // ends); the rows that write documents go as the plan says.
        const QString texto = janela.catalogoTexto(i);
        QString destino = janela.catalogoDestino(i);
        const QString chave = destino.trimmed().toUpper();
        const bool documentos = plano.planeado && documentosDaLinha(chave);
        // The movement type row that the press brought in runs without the
        // delete box.
        const bool tipos = i == plano.tipos;
        // A row that writes no documents and is in the plan the target keeps
        // runs as the plan says, with the box it had there.
        const auto guardada = documentos ? plano.outras.cend() : plano.outras.constFind(i);
        const bool doPlano = guardada != plano.outras.cend();
        if (documentos ? !plano.linhas.contains(i) || plano.deixadas.contains(i)
            : doPlano  ? *guardada == PlanoPressao::Terminada
                       : !janela.catalogoMarcada(i) && !tipos)
            continue;
        const auto caixaDaLinha = [&] {
            return doPlano ? (*guardada == PlanoPressao::ComEliminacao ? 1 : 0) : tipos ? 0 : janela.eliminar();
        };
        int eliminar = documentos ? (plano.comEliminacao.contains(i) ? 1 : 0) : caixaDaLinha();
        try {
            if (texto.left(10).toUpper() == QStringLiteral("MOVIMENTOS")) {
                conversores.movimentos(janela, destino, eliminar);
            } else if (texto.left(6).toUpper() == QStringLiteral("SALDOS")) {
                conversores.saldos(janela, destino, eliminar);
            } else {
                ConverteTabelaBase(janela, destino, eliminar);
                eliminar = caixaDaLinha();
                ConverteTesouraria(janela, destino, eliminar);
            }
        } catch (const ErroBD& e) {
            // A wait for another program's lock that the operator cut short
            // by asking to interrupt ends the run as interrupted: what the
            // row committed before it stays, the rest stays pending.
            if (!esperaInterrompida(janela, e))
                throw;
            interrompida = texto;
            break;
        }
        if (janela.interrupcaoPedida()) {
            interrompida = texto;
            break;
        }
        // A row that ran to its end recorded it with its last batch (and
        // left the plan of the press): a press stopped after this does not
        // convert it again, and the rows after it may take what it left. A
        // row that writes no documents records it in the plan now.
        if (doPlano)
            terminaNoPlano(janela, chave);
        convertidas << texto;
    }
    // Every row of the plan ran to its end: the plan goes with the press. A
    // target that does not answer now keeps it, every row ended, and the next
    // press removes it (the same press again runs none of it): what the
    // closing message says is not lost for it.
    if (plano.guardado && !janela.interrupcaoPedida()) {
        try {
            Ligacao destino;
            AbreLigacaoDaJanela(janela, destino, janela.baseDados(), 60, 60);
            PlanoPressao::removeSeTerminado(destino);
        } catch (const ErroBD&) {
        }
    }
    if (janela.interrupcaoPedida()) {
        // The window stays open with the report: the status line says why it
        // stopped.
        janela.status(QStringLiteral("Conversão interrompida."));
        janela.mensagem(mensagemInterrupcao(convertidas, interrompida), Janela::Icone::Informacao);
        return;
    }
    mostraFim(janela, plano);
}

} // namespace

ConversoresPasso3 conversoresPorConstruir()
{
    auto pendente = [](Janela& janela, QString& destino, int&) {
        destino = destino.toUpper();
        EscreveRelatorio(janela, QStringLiteral("Conversão ainda não disponível nesta versão -> ") + destino);
    };
    return {pendente, pendente};
}

void cmdConverteTabela_Click(Janela& janela, const ConversoresPasso3& conversores)
{
    // An error ends the run where it happened; the window shows it and stays.
    ComTratamentoErros(janela, [&] { executa(janela, conversores); });
}

} // namespace conv
