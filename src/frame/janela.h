#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace conv {

// The line that parts, in the report, a new run's lines (above it) from
// those of the run before it (below), which was interrupted or stopped by an
// error.
inline QString linhaNovaExecucao(const QDateTime& quando)
{
    return QStringLiteral("---------- Nova execução em %1 (acima desta linha); abaixo, a execução anterior, que não "
                          "terminou ----------")
        .arg(quando.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
}

// What the window offers the module code. The logic never touches widgets: it
// reads the fields and options live (at the moment it asks), writes the report,
// the status line and the progress bar, and asks the operator through message
// and input boxes. The window implements it; tests implement it with a
// scripted operator.
class Janela {
public:
    enum class Icone { Nenhum, Critico, Pergunta, Aviso, Informacao };
    // SimNaoPadraoNao: "Sim" and "Não" where "Sim" destroys or drops data;
    // Enter and Escape answer "Não".
    enum class Botoes { Ok, OkCancelar, SimNao, SimNaoCancelar, SimNaoPadraoNao };
    enum class Resposta { Ok, Cancelar, Sim, Nao };

    virtual ~Janela() = default;

    // Connection data and options, read as typed.
    virtual QString servidor() const = 0;          // txtDestinoServidor
    virtual QString baseDados() const = 0;         // txtDestinoBD
    virtual QString login() const = 0;             // txtDestinoLogin
    virtual QString password() const = 0;          // txtDestinoPassword
    virtual QString caminhoDbf() const = 0;        // txtCaminho
    virtual QString produtoNaoEncontrado() const = 0; // txtProdutoNaoEncontrado
    virtual int opcaoLocalizacao() const = 0;      // 0..3: optLoca0..optLoca3
    virtual int eliminar() const = 0;              // chkDeleteTabDetino: 1 ticked, 0 not

    // Step-3 catalogue (lvwTabelas).
    virtual int catalogoLinhas() const = 0;
    virtual QString catalogoTexto(int i) const = 0;
    virtual QString catalogoDestino(int i) const = 0;
    virtual bool catalogoMarcada(int i) const = 0;
    virtual void catalogoSeleciona(int i) = 0;     // select and scroll into view

    // Step-2 DBF file list (lvwFicheirosDBF).
    virtual void ficheirosLimpa() = 0;
    virtual void ficheirosAdiciona(const QString& nome, const QString& observacoes, bool marcado) = 0;
    virtual int ficheirosLinhas() const = 0;
    virtual QString ficheiroNome(int i) const = 0;
    virtual bool ficheiroMarcado(int i) const = 0;
    virtual void ficheiroSeleciona(int i) = 0;

    // Outputs.
    virtual void relatorioLinha(const QString& linha) = 0; // new line at the top of txtRelatorio
    // A run's report begins: the box is emptied, unless it holds the report
    // of a run that did not end well (interrupted, or stopped by an error).
    // That one stays to be read and copied, with linhaNovaExecucao() put on
    // top of it: the new run's lines go in above that line.
    virtual void relatorioLimpa() = 0;
    virtual void status(const QString& texto) = 0;          // lblStatus caption, whole
    virtual QString statusTexto() const = 0;
    virtual void progressoMaximo(double maximo) = 0;
    virtual void progressoValor(double valor) = 0;
    virtual double progressoValorAtual() const = 0;
    virtual double progressoMaximoAtual() const = 0;
    // The bar's tooltip, for the count under way: a new maximum (a new
    // count) clears it.
    virtual void progressoDica(const QString& dica) = 0;
    virtual void progressoRedesenha() = 0;
    virtual void ocupado(bool sim) = 0;                     // busy pointer (11) or default (0)

    // Lets the window process pending events (at most every few milliseconds).
    virtual void cede() = 0;
    // True once the operator, closing the window while a command ran, chose
    // to interrupt it: the long loops end at their next document boundary,
    // with what they wrote kept whole.
    virtual bool interrupcaoPedida() const = 0;
    // The running command stops at an error, which its error box then shows
    // (the error traps call it): the report it wrote stays for the next run.
    virtual void paragemPorErro() = 0;

    // Modal boxes, with Portuguese buttons. titulo empty: the program's own title.
    virtual Resposta mensagem(const QString& texto, Icone icone, Botoes botoes = Botoes::Ok,
                              const QString& titulo = QString()) = 0;
    // Input box; std::nullopt when cancelled.
    virtual std::optional<QString> pedeTexto(const QString& prompt, const QString& titulo,
                                             const QString& proposta) = 0;

    // ---- Movement types ("Passo 4") and product recoding ("Passo 5") --------
    // The page in front of the page control tabPagina: 0 is "Passo 1".
    virtual int paginaAtual() const = 0;

    // The movement-type list lvwTiposMov: eleven cells a row (code, description,
    // module, the six effects, then the two movement counts).
    virtual void tiposMovLimpa() = 0;
    virtual void tiposMovAdiciona(const QStringList& celulas) = 0;
    virtual int tiposMovLinhas() const = 0;
    virtual QString tiposMovCelula(int linha, int coluna) const = 0; // empty when out of range
    virtual void tiposMovDefineCelula(int linha, int coluna, const QString& texto) = 0;
    virtual int tiposMovSelecionada() const = 0;                     // -1 when no row is selected
    virtual void tiposMovFoca() = 0;                                 // the focus to the list
    virtual void tipoMovimentoLegenda(const QString& texto) = 0;     // lblTipoMovimento

    // The seven option selectors under the list, one per column of a type.
    enum class Seletor { Modulo, AfectaIva, AfectaCli, AfectaFor, AfectaStk, AfectaBan, AfectaCaixa };
    // The code shown; setting a code that is not in the selector's list shows
    // its first entry.
    virtual QString seletorChave(Seletor seletor) const = 0;
    virtual void seletorDefineChave(Seletor seletor, const QString& chave) = 0;

    // Removal of leading digits from product codes, as typed.
    virtual QString digitosRetirar() const = 0; // txtRetiraDigitosCodPro
    virtual int zerarCodigo() const = 0;        // chkRetiraDigitosCodPro_Zerar: 1 ticked, 0 not
    virtual QString numeroZeros() const = 0;    // txtRetiraDigitosCodPro_Zeros

    // ---- Step 6 and the two seniority pages ------------------------------
    // The client panel and the supplier panel, twins on each page.
    enum class Painel { Clientes, Fornecedores };

    // Document lists lvwAtribClientes / lvwAtribFornece. A row is its cells in
    // column order: column 0, hidden, holds the document's record number.
    virtual void atribLimpa(Painel p) = 0;
    virtual void atribAdiciona(Painel p, const QStringList& celulas) = 0;
    virtual int atribLinhas(Painel p) const = 0;
    virtual QString atribCelula(Painel p, int linha, int coluna) const = 0;
    virtual void atribDefineCelula(Painel p, int linha, int coluna, const QString& texto) = 0;
    virtual int atribSelecionada(Painel p) const = 0;     // -1 when no row is selected
    virtual void atribSeleciona(Painel p, int linha) = 0; // select and scroll into view
    virtual void atribFoca(Painel p) = 0;
    // chkAcertaAtribTodos_Cli / _For: 0 unticked, 1 ticked, 2 greyed.
    virtual int atribTodos(Painel p) const = 0;

    // The seniority pages: the typed code (txtClienteAtrib / txtForneceAtrib)
    // and the report box (txtRelatorioAtribui / txtRelatorioAtribuiFOR), whose
    // lines go in at the end, oldest first.
    virtual QString atribTerceiro(Painel p) const = 0;
    virtual void atribRelatorioLimpa(Painel p) = 0;
    virtual void atribRelatorioLinha(Painel p, const QString& linha) = 0;
    // ---- end of step 6 ----------------------------------------------------

    // ---- Passo 5: the price procedures' progress label ----
    // Shows lblStatusFinal with `texto` as its caption; the window paints it at
    // its next yield. A command that shows its progress there leaves the
    // status line (status()) as the steps before it left it: this label
    // also says where an error stopped it.
    virtual void statusFinal(const QString& texto) = 0;

    // ---- Each page's own state label ----
    // The status line (status(), on "Passo 3") tells what step 3 is doing.
    // Step 2 and the procedures of the pages after the conversion tell what
    // they are doing, how they ended and where an error stopped them on a
    // label of the page they are pressed on, the one in front of the
    // operator: a command that writes one leaves the status line as the
    // steps before it left it. The label of "Passo 5" is lblStatusFinal:
    // estadoPagina(Pagina::Passo5, t) is statusFinal(t).
    enum class Pagina { Passo2, TiposMov, Passo5, Atribuicoes, AntiguidadeClientes, AntiguidadeFornecedores };
    // The label's caption becomes `texto` (empty: nothing to say); the window
    // paints it at its next yield.
    virtual void estadoPagina(Pagina pagina, const QString& texto) = 0;
    // What the label says now, also before it is painted.
    virtual QString estadoPaginaTexto(Pagina pagina) const = 0;
};

} // namespace conv
