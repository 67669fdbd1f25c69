#include "passo3.h"
#include "definicoes.h"
#include "tabelabase.h"
#include "tesouraria.h"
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

// Movement and opening-balance rows, which write documents and mark the
// staging rows they came from (the others write master rows, each probed
// before it is inserted).
bool escreveDocumentos(const QString& texto)
{
    return texto.left(10).toUpper() == QStringLiteral("MOVIMENTOS") || texto.left(6).toUpper() == QStringLiteral("SALDOS");
}

// Which of the rows `linhas` may take a common staging row: for each staging
// table two of them take, the combinations of their conditions that its rows
// meet, each table read once.
class TomasEmComum {
public:
    TomasEmComum(Ligacao& origem, const QList<const DocumentosDaLinha*>& linhas, const QList<const DocumentosDaLinha*>& outras)
    {
        QHash<QString, int> tomadaPor; // 1: among `linhas`, 2: among `outras`
        for (int lado = 0; lado < 2; ++lado) {
            for (const DocumentosDaLinha* d : lado == 0 ? linhas : outras) {
                for (const RegistosTabela& r : d->toma)
                    tomadaPor[r.tabela.toUpper()] |= 1 << lado;
            }
        }
        for (int lado = 0; lado < 2; ++lado) {
            for (const DocumentosDaLinha* d : lado == 0 ? linhas : outras) {
                for (const RegistosTabela& r : d->toma) {
                    const QString tabela = r.tabela.toUpper();
                    if (tomadaPor.value(tabela) != 3)
                        continue;
                    QStringList& condicoes = m_condicoes[tabela];
                    if (!condicoes.contains(r.condicao))
                        condicoes << r.condicao;
                    m_nomes.insert(tabela, r.tabela);
                }
            }
        }
        const Dialecto& dl = origem.dialecto();
        for (auto it = m_condicoes.cbegin(); it != m_condicoes.cend(); ++it) {
            const QString nome = m_nomes.value(it.key());
            // A table the company lacked takes nothing.
            if (!existeTabela(origem, nome))
                continue;
            QStringList partes;
            for (int i = 0; i < it.value().size(); ++i) {
                const QString& c = it.value().at(i);
                partes << QStringLiteral("CASE WHEN %1 THEN %2 ELSE 0 END")
                              .arg(c.isEmpty() ? QStringLiteral("1=1") : QStringLiteral("(%1)").arg(c))
                              .arg(1 << i);
            }
            Consulta& c = origem.prepara(QStringLiteral("SELECT DISTINCT %1 AS Condicoes FROM %2%3")
                                             .arg(partes.join(QStringLiteral(" + ")), dl.cita(nome), dl.semBloqueio()));
            c.executa();
            QSet<int>& mascaras = m_mascaras[it.key()];
            while (c.proxima())
                mascaras.insert(c.valor(0).toInt());
            c.termina();
        }
    }

    bool emComum(const DocumentosDaLinha& a, const DocumentosDaLinha& b) const
    {
        for (const RegistosTabela& ra : a.toma) {
            for (const RegistosTabela& rb : b.toma) {
                const QString tabela = ra.tabela.toUpper();
                if (tabela != rb.tabela.toUpper())
                    continue;
                const auto mascaras = m_mascaras.constFind(tabela);
                if (mascaras == m_mascaras.constEnd())
                    continue;
                const QStringList condicoes = m_condicoes.value(tabela);
                const int ambas = (1 << condicoes.indexOf(ra.condicao)) | (1 << condicoes.indexOf(rb.condicao));
                for (const int m : *mascaras) {
                    if ((m & ambas) == ambas)
                        return true;
                }
            }
        }
        return false;
    }

private:
    QHash<QString, QStringList> m_condicoes; // by table, upper-case
    QHash<QString, QString> m_nomes;
    QHash<QString, QSet<int>> m_mascaras;
};

// Whether the target holds a row that the delete step of `k` removes and that
// `q` holds: a row of a table both hold, meeting both conditions.
bool eliminaDe(Ligacao& destino, const DocumentosDaLinha& k, const DocumentosDaLinha& q)
{
    const Dialecto& d = destino.dialecto();
    for (const RegistosTabela& rk : k.guarda) {
        for (const RegistosTabela& rq : q.guarda) {
            if (rk.tabela.compare(rq.tabela, Qt::CaseInsensitive) != 0 || !existeTabela(destino, rk.tabela))
                continue;
            QStringList condicoes;
            for (const QString& c : {rk.condicao, rq.condicao}) {
                if (!c.isEmpty())
                    condicoes << QStringLiteral("(%1)").arg(c);
            }
            const QString onde =
                condicoes.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condicoes.join(QStringLiteral(" AND "));
            if (destino.valor(d.primeiros(1, QStringLiteral("1 AS Guarda FROM %1%2").arg(d.cita(rk.tabela), onde)))
                    .isValid())
                return true;
        }
    }
    return false;
}

// The rows `linhas` (keys, upper-case) converted again with the delete box,
// in catalogue order, with what that takes: a row without a delete step
// after those whose delete steps remove what it wrote, and every later row
// that converted documents (`convertidas`) which one of those delete steps
// removes from the target, whole or in part (the client row's removes the
// delivery notes' client documents, say), so that following the advice loses
// nothing.
void juntaEliminadas(Ligacao& destino, const QSet<QString>& convertidas, QSet<QString>& linhas)
{
    const QList<DocumentosDaLinha>& todas = documentosDasLinhas();
    QHash<QString, int> ordem;
    for (int i = 0; i < todas.size(); ++i)
        ordem.insert(todas.at(i).destino, i);
    QSet<QString> vistas;
    for (bool mais = true; mais;) {
        mais = false;
        for (const QString& k : QSet<QString>(linhas)) {
            const DocumentosDaLinha* d = documentosDaLinha(k);
            if (!d)
                continue;
            for (const QString& e : d->eliminadaPor) {
                if (!linhas.contains(e)) {
                    linhas.insert(e);
                    mais = true;
                }
            }
            // A row without a delete step removes nothing; each row's delete
            // step is looked at once.
            if (!d->eliminadaPor.isEmpty() || vistas.contains(k))
                continue;
            vistas.insert(k);
            for (int i = ordem.value(d->destino) + 1; i < todas.size(); ++i) {
                const DocumentosDaLinha& q = todas.at(i);
                if (!linhas.contains(q.destino) && convertidas.contains(q.destino) && eliminaDe(destino, *d, q)) {
                    linhas.insert(q.destino);
                    mais = true;
                }
            }
        }
    }
}

QString lista(const QStringList& legendas)
{
    return QStringLiteral("    ") + legendas.join(kCrLf + QStringLiteral("    "));
}

// The rows a press left out because the target holds documents of an
// earlier staging copy, and those to convert again with the delete box, in
// catalogue order, to convert them.
struct Deixadas {
    QSet<int> linhas;
    QStringList legendas;
    QStringList aConverter;
};

// The ticked rows that may take a staging row that some row converted from
// an earlier staging copy holds (step 2 was run again since, and every
// staging row is pending again): without the delete box, converting them
// would write those documents a second time. Which staging rows each row may
// take is declared beside the catalogue, and the current staging data says
// whether two rows meet. One question for the press, before any row writes:
// "Sim" stops the press, "Não" leaves those rows out (each with a report
// line) and converts the others. False when the press stops.
bool deixaConvertidasDeOutraCopia(Janela& janela, Deixadas& deixadas)
{
    if (janela.eliminar() == 1)
        return true;
    bool algumaMarcada = false;
    for (int i = 0; i < janela.catalogoLinhas() && !algumaMarcada; ++i)
        algumaMarcada = janela.catalogoMarcada(i) && escreveDocumentos(janela.catalogoTexto(i));
    if (!algumaMarcada)
        return true;
    // A database that does not open is left to the rows, which say so.
    Ligacao destino;
    Ligacao origem;
    if (!AbreLigacao(janela, destino, janela.servidor(), janela.baseDados(), janela.login(), janela.password(), 60, 60,
                     true)
        || !AbreLigacao(janela, origem, janela.servidor(), QStringLiteral("VQ_") + janela.baseDados(), janela.login(),
                        janela.password(), 60, 60, true))
        return true;
    const QSet<QString> outras = LoteConversao::linhasDeOutraCopia(destino, origem);
    if (outras.isEmpty())
        return true;
    // A row that already converted documents from this copy, and holds none
    // of another, goes on with what it began: it met these rows' documents
    // then, and began only with its delete box, whose step removed what it
    // held of the earlier copy (a press with the box stopped midway, pressed
    // again).
    const QSet<QString> jaDestaCopia = LoteConversao::linhasDaCopiaActual(destino, origem);

    // The ticked rows and the rows of other copies, with what they take.
    const auto chave = [&](int i) { return janela.catalogoDestino(i).trimmed().toUpper(); };
    QList<int> marcadas;
    QList<const DocumentosDaLinha*> tomamMarcadas, tomamOutras;
    for (int i = 0; i < janela.catalogoLinhas(); ++i) {
        if (!janela.catalogoMarcada(i) || !escreveDocumentos(janela.catalogoTexto(i)))
            continue;
        marcadas << i;
        if (const DocumentosDaLinha* d = documentosDaLinha(chave(i)))
            tomamMarcadas << d;
    }
    for (const QString& o : outras) {
        if (const DocumentosDaLinha* d = documentosDaLinha(o))
            tomamOutras << d;
    }
    const TomasEmComum comum(origem, tomamMarcadas, tomamOutras);

    QSet<QString> detentoras; // the rows of other copies that hold what the rows left out may take
    for (const int i : std::as_const(marcadas)) {
        const QString k = chave(i);
        if (jaDestaCopia.contains(k) && !outras.contains(k))
            continue;
        const DocumentosDaLinha* d = documentosDaLinha(k);
        bool deixa = false;
        for (const QString& o : outras) {
            const DocumentosDaLinha* q = documentosDaLinha(o);
            // A row not declared meets only itself.
            if (d && q ? comum.emComum(*d, *q) : o == k) {
                detentoras.insert(o);
                deixa = true;
            }
        }
        if (deixa)
            deixadas.linhas.insert(i);
    }
    if (deixadas.linhas.isEmpty())
        return true;
    // To convert them again: those rows and the rows that hold those
    // documents, with the delete box, in catalogue order; a row without a
    // delete step after those whose delete steps remove what it wrote.
    QSet<QString> aConverter = detentoras;
    for (const int i : std::as_const(deixadas.linhas))
        aConverter.insert(chave(i));
    juntaEliminadas(destino, outras + jaDestaCopia, aConverter);
    QStringList legendasDetentoras;
    for (int i = 0; i < janela.catalogoLinhas(); ++i) {
        if (detentoras.contains(chave(i)))
            legendasDetentoras << janela.catalogoTexto(i);
        if (deixadas.linhas.contains(i))
            deixadas.legendas << janela.catalogoTexto(i);
        if (aConverter.contains(chave(i)))
            deixadas.aConverter << janela.catalogoTexto(i);
    }
    const bool soAsDetentoras = deixadas.legendas == legendasDetentoras;
    const QString desfaz = QStringLiteral("(o que também desfaz o que os Passos 4 a 6 alteraram nessas tabelas)");
    QString texto =
        QStringLiteral("A base de dados destino já recebeu documentos de uma cópia anterior da base de passagem "
                       "(o Passo 2 foi executado de novo depois de as converter) nestas tabelas:")
        + kCrLf + lista(legendasDetentoras) + kCrLf + kCrLf;
    if (soAsDetentoras)
        texto += QStringLiteral("Convertê-las agora escreveria esses documentos pela segunda vez. ");
    else
        texto += QStringLiteral("Converter agora estas tabelas seleccionadas, que lêem as mesmas linhas da base de "
                                "passagem, escreveria esses documentos pela segunda vez:")
                 + kCrLf + lista(deixadas.legendas) + kCrLf + kCrLf;
    texto += QStringLiteral("Para as converter de novo, marque \"Eliminar os registos existentes na tabela destino\"");
    if (deixadas.aConverter == deixadas.legendas)
        texto += QStringLiteral(" e converta-as pela ordem da lista ") + desfaz + u'.';
    else
        texto += QStringLiteral(" e converta, pela ordem da lista, estas tabelas ") + desfaz + u':' + kCrLf
                 + lista(deixadas.aConverter);
    QString quais = QStringLiteral("estas tabelas");
    if (!soAsDetentoras)
        quais = QStringLiteral("as tabelas seleccionadas da segunda lista");
    else if (deixadas.aConverter != deixadas.legendas)
        quais = QStringLiteral("as tabelas da primeira lista");
    texto += kCrLf + kCrLf + QStringLiteral("Parar a conversão agora?") + kCrLf + QStringLiteral("(Não: ") + quais
             + QStringLiteral(" não são convertidas e a conversão continua com as restantes.)");
    if (janela.mensagem(texto, Janela::Icone::Aviso, Janela::Botoes::SimNao) == Janela::Resposta::Sim)
        return false;
    for (const QString& l : std::as_const(deixadas.legendas))
        EscreveRelatorio(janela, QStringLiteral("Não Convertida (já recebeu documentos de uma cópia anterior da base "
                                                "de passagem) -> ")
                                     + l);
    return true;
}

// The closing message: with the rows left out, in catalogue order, and how
// to convert them.
QString mensagemFim(const Deixadas& deixadas)
{
    QString t = QStringLiteral("Fim da Conversão das Tabelas Seleccionadas.");
    if (deixadas.linhas.isEmpty())
        return t;
    t += kCrLf + kCrLf
         + QStringLiteral("Não convertidas (a base de dados destino já recebeu documentos de uma cópia anterior da base "
                          "de passagem):")
         + kCrLf + lista(deixadas.legendas) + kCrLf + kCrLf
         + QStringLiteral("Para as converter, marque \"Eliminar os registos existentes na tabela destino\" e converta "
                          "de novo, pela ordem da lista, estas tabelas (o que também desfaz o que os Passos 4 a 6 "
                          "alteraram nessas tabelas):")
         + kCrLf + lista(deixadas.aConverter) + kCrLf + kCrLf
         + QStringLiteral("Depois, sem essa marca, converta de novo as tabelas seleccionadas.");
    return t;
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

    Deixadas deixadas;
    if (!deixaConvertidasDeOutraCopia(janela, deixadas))
        return;

    QStringList convertidas;
    QString interrompida;
    for (int i = 0; i < janela.catalogoLinhas(); ++i) {
        janela.catalogoSeleciona(i);
        janela.cede();
        if (janela.interrupcaoPedida())
            break;
        // Ticks and the delete box are read when the loop reaches the row; the
        // window keeps them as they were at the press until the run ends.
        if (!janela.catalogoMarcada(i) || deixadas.linhas.contains(i))
            continue;
        const QString texto = janela.catalogoTexto(i);
        QString destino = janela.catalogoDestino(i);
        int eliminar = janela.eliminar();
        try {
            if (texto.left(10).toUpper() == QStringLiteral("MOVIMENTOS")) {
                conversores.movimentos(janela, destino, eliminar);
            } else if (texto.left(6).toUpper() == QStringLiteral("SALDOS")) {
                conversores.saldos(janela, destino, eliminar);
            } else {
                ConverteTabelaBase(janela, destino, eliminar);
                eliminar = janela.eliminar();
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
        convertidas << texto;
    }
    if (janela.interrupcaoPedida()) {
        // The window stays open with the report: the status line says why it
        // stopped.
        janela.status(QStringLiteral("Conversão interrompida."));
        janela.mensagem(mensagemInterrupcao(convertidas, interrompida), Janela::Icone::Informacao);
        return;
    }
    janela.mensagem(mensagemFim(deixadas), Janela::Icone::Informacao);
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
