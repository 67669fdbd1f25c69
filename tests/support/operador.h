#pragma once
#include "frame/janela.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <map>

namespace conv::teste {

// A scripted operator in place of the window: holds the fields and lists the
// logic reads, records every report line, status, message and question, and
// answers questions from a queue (a question whose default is "Não" like any
// other). A question with no answer queued fails the test that asked it (and
// is answered "Não" / cancelled so the logic ends).
class Operador : public Janela {
public:
    struct Caixa {
        QString texto;
        Icone icone;
        Botoes botoes;
        QString titulo;
    };
    struct Pergunta {
        QString prompt;
        QString titulo;
        QString proposta;
    };
    struct Linha {
        QString texto;
        QString destino;
        bool marcada = false;
    };

    // Fields, as the operator typed them.
    QString servidorTexto, baseDadosTexto, loginTexto = QStringLiteral("sa"), passwordTexto, caminhoTexto;
    QString produtoNaoEncontradoTexto = QStringLiteral("S/Codigo");
    int opcaoLocalizacaoValor = 0;
    int eliminarValor = 0;
    QList<Linha> catalogo;   // filled with the 36 rows by usaCatalogo()
    QList<Linha> ficheiros;  // the DBF list (texto = file name, destino = description)

    // What the logic wrote.
    QStringList relatorio;   // newest first, as the report box shows it
    QStringList estados;     // every status caption set
    QList<Caixa> caixas;     // every message box shown
    QList<Pergunta> perguntas;
    QList<int> selecionadasCatalogo;
    QList<int> selecionadosFicheiros;
    QStringList dicas;       // progress tooltips
    double maximo = 0, valorBarra = 0;
    int redesenhos = 0, cedencias = 0;
    bool ocupadoAgora = false;

    // Answers, consumed in order.
    std::deque<Resposta> respostas;
    std::deque<std::optional<QString>> textos;
    // Called on every yield (tests tick rows or change fields mid-run with it).
    std::function<void()> aoCeder;
    // When set, answers each question it gives an answer for, before the
    // queue is looked at.
    std::function<std::optional<Resposta>(const Caixa&)> responde;

    void usaCatalogo();
    // The connection fields of a test server's target database.
    void usaServidor(const QString& servidor, const QString& baseDados)
    {
        servidorTexto = servidor;
        baseDadosTexto = baseDados;
    }
    void marcaCatalogo(const QString& destino, bool marcada = true);
    // Report as the operator copies it: newest line first, each ended by CR LF.
    QString relatorioTexto() const;

    QString servidor() const override { return servidorTexto; }
    QString baseDados() const override { return baseDadosTexto; }
    QString login() const override { return loginTexto; }
    QString password() const override { return passwordTexto; }
    QString caminhoDbf() const override { return caminhoTexto; }
    QString produtoNaoEncontrado() const override { return produtoNaoEncontradoTexto; }
    int opcaoLocalizacao() const override { return opcaoLocalizacaoValor; }
    int eliminar() const override { return eliminarValor; }

    int catalogoLinhas() const override { return int(catalogo.size()); }
    QString catalogoTexto(int i) const override { return catalogo.at(i).texto; }
    QString catalogoDestino(int i) const override { return catalogo.at(i).destino; }
    bool catalogoMarcada(int i) const override { return catalogo.at(i).marcada; }
    void catalogoSeleciona(int i) override { selecionadasCatalogo << i; }

    void ficheirosLimpa() override { ficheiros.clear(); }
    void ficheirosAdiciona(const QString& nome, const QString& observacoes, bool marcado) override
    {
        ficheiros << Linha{nome, observacoes, marcado};
    }
    int ficheirosLinhas() const override { return int(ficheiros.size()); }
    QString ficheiroNome(int i) const override { return ficheiros.at(i).texto; }
    bool ficheiroMarcado(int i) const override { return ficheiros.at(i).marcada; }
    void ficheiroSeleciona(int i) override { selecionadosFicheiros << i; }

    void relatorioLinha(const QString& linha) override { relatorio.prepend(linha); }
    // As the window: the report of an interrupted run stays, under the line
    // where the new run begins.
    void relatorioLimpa() override;
    void status(const QString& texto) override { estados << texto; }
    QString statusTexto() const override { return estados.isEmpty() ? QString() : estados.last(); }
    void progressoMaximo(double m) override { maximo = m; }
    void progressoValor(double v) override { valorBarra = v; }
    double progressoValorAtual() const override { return valorBarra; }
    double progressoMaximoAtual() const override { return maximo; }
    void progressoDica(const QString& dica) override { dicas << dica; }
    void progressoRedesenha() override { ++redesenhos; }
    void ocupado(bool sim) override { ocupadoAgora = sim; }
    void cede() override;
    // Closing the window: during a run the operator is asked whether to
    // interrupt it (answered from the queue). A test sets `interromper` back
    // to false where the window forgets the request, at the run's end.
    bool interromper = false;
    // The report is an interrupted run's: the next run keeps it (relatorioLimpa).
    bool relatorioInterrompido = false;
    void fecha();
    bool interrupcaoPedida() const override { return interromper; }
    // The error traps' word that the run stops at an error.
    int paragensPorErro = 0;
    void paragemPorErro() override { ++paragensPorErro; }

    Resposta mensagem(const QString& texto, Icone icone, Botoes botoes, const QString& titulo) override;
    std::optional<QString> pedeTexto(const QString& prompt, const QString& titulo,
                                     const QString& proposta) override;

    // ---- Movement types ("Passo 4") and product recoding ("Passo 5") --------
    int pagina = 0;                 // the page in front
    QList<QStringList> tiposMov;    // lvwTiposMov, eleven cells a row
    int tipoSelecionado = -1;       // the row the operator selected
    QString legendaTipo = QStringLiteral("...............");
    int focosTipos = 0;             // times the focus was given to the list
    // The selectors' codes, each starting at its list's first entry as at start-up.
    std::map<Seletor, QString> chaves;
    QString digitosTexto = QStringLiteral("26");
    int zerarValor = 0;
    QString zerosTexto = QStringLiteral("15");

    int paginaAtual() const override { return pagina; }
    void tiposMovLimpa() override { tiposMov.clear(); }
    void tiposMovAdiciona(const QStringList& celulas) override { tiposMov << celulas; }
    int tiposMovLinhas() const override { return int(tiposMov.size()); }
    QString tiposMovCelula(int linha, int coluna) const override
    {
        return tiposMov.value(linha).value(coluna);
    }
    void tiposMovDefineCelula(int linha, int coluna, const QString& texto) override;
    int tiposMovSelecionada() const override { return tipoSelecionado < tiposMovLinhas() ? tipoSelecionado : -1; }
    void tiposMovFoca() override { ++focosTipos; }
    void tipoMovimentoLegenda(const QString& texto) override { legendaTipo = texto; }
    QString seletorChave(Seletor seletor) const override;
    void seletorDefineChave(Seletor seletor, const QString& chave) override;
    QString digitosRetirar() const override { return digitosTexto; }
    int zerarCodigo() const override { return zerarValor; }
    QString numeroZeros() const override { return zerosTexto; }
    // The row of lvwTiposMov whose code is `codigo`, or -1.
    int linhaTipo(const QString& codigo) const;

    // ---- Step 6 and the two seniority pages -------------------------------
    // One panel's controls: its document list, its "Todos" box, the code typed
    // on its seniority page and that page's report box.
    struct PainelAtrib {
        QList<QStringList> linhas;   // cells in column order, record number first
        int selecionada = -1;
        int todos = 0;
        QString terceiro;
        QStringList relatorio;       // oldest first, as the box shows it
        QList<int> selecoes;         // every row the logic selected
        int focos = 0;
    };
    PainelAtrib paineis[2];
    PainelAtrib& painel(Painel p) { return paineis[p == Painel::Clientes ? 0 : 1]; }
    const PainelAtrib& painel(Painel p) const { return paineis[p == Painel::Clientes ? 0 : 1]; }

    void atribLimpa(Painel p) override
    {
        painel(p).linhas.clear();
        painel(p).selecionada = -1;
    }
    void atribAdiciona(Painel p, const QStringList& celulas) override { painel(p).linhas << celulas; }
    int atribLinhas(Painel p) const override { return int(painel(p).linhas.size()); }
    QString atribCelula(Painel p, int linha, int coluna) const override
    {
        return painel(p).linhas.value(linha).value(coluna);
    }
    void atribDefineCelula(Painel p, int linha, int coluna, const QString& texto) override;
    int atribSelecionada(Painel p) const override { return painel(p).selecionada; }
    void atribSeleciona(Painel p, int linha) override
    {
        painel(p).selecionada = linha;
        painel(p).selecoes << linha;
    }
    void atribFoca(Painel p) override { ++painel(p).focos; }
    int atribTodos(Painel p) const override { return painel(p).todos; }
    QString atribTerceiro(Painel p) const override { return painel(p).terceiro; }
    void atribRelatorioLimpa(Painel p) override { painel(p).relatorio.clear(); }
    void atribRelatorioLinha(Painel p, const QString& linha) override { painel(p).relatorio << linha; }
    // ---- end of step 6 -----------------------------------------------------

    // ---- Passo 5: the price procedures' progress label ----
    QStringList estadosFinais; // every lblStatusFinal caption set
    void statusFinal(const QString& texto) override { estadosFinais << texto; }

    // ---- Each page's own state label ----
    // Every caption set on each page's label ("Passo 5": estadosFinais).
    std::map<Pagina, QStringList> estadosPagina;
    void estadoPagina(Pagina p, const QString& texto) override
    {
        if (p == Pagina::Passo5)
            statusFinal(texto);
        else
            estadosPagina[p] << texto;
    }
    QString estadoPaginaTexto(Pagina p) const override
    {
        const QStringList& l = p == Pagina::Passo5 ? estadosFinais : estadosDe(p);
        return l.isEmpty() ? QString() : l.last();
    }
    // The captions set on the label of `p`, oldest first.
    const QStringList& estadosDe(Pagina p) const
    {
        static const QStringList nenhum;
        const auto i = estadosPagina.find(p);
        return i == estadosPagina.end() ? nenhum : i->second;
    }
};

} // namespace conv::teste
