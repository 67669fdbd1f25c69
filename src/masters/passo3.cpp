#include "passo3.h"
#include "definicoes.h"
#include "tabelabase.h"
#include "tesouraria.h"
#include "frame/diario.h"
#include "frame/erros.h"
#include "frame/main.h"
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

// The row of the product lines no document took: it converts every line
// still pending, whichever row should have taken it.
const QString kLinhasPorConverter = QStringLiteral("MOVPRODUTO_INCONSISTENCIA");

// The ticked rows that converted documents from an earlier staging copy
// (step 2 was run again since, and every staging row is pending again):
// without the delete box, converting them would write those documents a
// second time. So would the row of lines no document took, once any row
// did: the lines of those documents are pending again. One question for the
// press, before any row writes: "Sim" stops the press, "Não" leaves those
// rows out (each with a report line) and converts the others. False when the
// press stops.
bool deixaConvertidasDeOutraCopia(Janela& janela, QSet<int>& deixadas)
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
    QStringList legendas;
    for (int i = 0; i < janela.catalogoLinhas(); ++i) {
        const QString chave = janela.catalogoDestino(i).trimmed().toUpper();
        if (janela.catalogoMarcada(i) && escreveDocumentos(janela.catalogoTexto(i))
            && (outras.contains(chave) || chave == kLinhasPorConverter)) {
            deixadas.insert(i);
            legendas << janela.catalogoTexto(i);
        }
    }
    if (legendas.isEmpty())
        return true;
    const QString texto =
        QStringLiteral("A base de dados destino já recebeu documentos de uma cópia anterior da base de passagem "
                       "(o Passo 2 foi executado de novo depois de as converter) nestas tabelas:")
        + kCrLf + QStringLiteral("    ") + legendas.join(kCrLf + QStringLiteral("    ")) + kCrLf + kCrLf
        + QStringLiteral("Convertê-las agora escreveria esses documentos pela segunda vez. Para as converter de novo, "
                         "marque \"Eliminar os registos existentes na tabela destino\" (o que também desfaz o que os "
                         "Passos 4 a 6 alteraram nessas tabelas).")
        + kCrLf + kCrLf + QStringLiteral("Parar a conversão agora?") + kCrLf
        + QStringLiteral("(Não: estas tabelas não são convertidas e a conversão continua com as restantes.)");
    if (janela.mensagem(texto, Janela::Icone::Aviso, Janela::Botoes::SimNao) == Janela::Resposta::Sim)
        return false;
    for (const QString& l : std::as_const(legendas))
        EscreveRelatorio(janela, QStringLiteral("Não Convertida (já recebeu documentos de uma cópia anterior da base "
                                                "de passagem) -> ")
                                     + l);
    return true;
}

void executa(Janela& janela, const ConversoresPasso3& conversores)
{
    if (janela.catalogoLinhas() == 0)
        return;
    if (janela.servidor().trimmed().isEmpty()) {
        janela.mensagem(QStringLiteral("Não definiu os Dados de SQL"), Janela::Icone::Critico);
        return;
    }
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

    QSet<int> deixadas;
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
        if (!janela.catalogoMarcada(i) || deixadas.contains(i))
            continue;
        const QString texto = janela.catalogoTexto(i);
        QString destino = janela.catalogoDestino(i);
        int eliminar = janela.eliminar();
        if (texto.left(10).toUpper() == QStringLiteral("MOVIMENTOS")) {
            conversores.movimentos(janela, destino, eliminar);
        } else if (texto.left(6).toUpper() == QStringLiteral("SALDOS")) {
            conversores.saldos(janela, destino, eliminar);
        } else {
            ConverteTabelaBase(janela, destino, eliminar);
            eliminar = janela.eliminar();
            ConverteTesouraria(janela, destino, eliminar);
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
    janela.mensagem(QStringLiteral("Fim da Conversão das Tabelas Seleccionadas."), Janela::Icone::Informacao);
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
