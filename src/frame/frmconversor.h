#pragma once
#include "janela.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace conv {

class SelOpta;

// The wizard's one window. Every control carries its own name as objectName so
// that the application finds the buttons it wires; the window itself holds no
// step logic, only the controls, the start-up, the remembered settings and what
// the module code reaches through Janela.
class frmConversor : public QWidget, public Janela {
    Q_OBJECT

public:
    explicit frmConversor(QWidget* parent = nullptr);
    ~frmConversor() override;

    // Start-up: position, first page, version, catalogue, option lists and the
    // remembered settings, in that order. Kept out of the constructor so that the
    // directory's change handler is connected before the remembered directory
    // is put back (which must list it).
    void arranca();

    // Runs one command. While it runs, every command button is disabled and
    // every input it may read is locked; a second command is refused all the
    // same (a nested run through the event loop would interleave two
    // conversions on one database). An error that reaches here restores the
    // pointer and is shown with its number and description; the window
    // carries on. True when the command ran to its end.
    bool executaComando(const std::function<void()>& comando);
    bool executando() const { return m_executando; }

    // The whole report, newest line first, each line followed by CR LF.
    QString relatorioTexto() const;

    // Janela
    QString servidor() const override;
    QString baseDados() const override;
    QString login() const override;
    QString password() const override;
    QString caminhoDbf() const override;
    QString produtoNaoEncontrado() const override;
    int opcaoLocalizacao() const override;
    int eliminar() const override;

    int catalogoLinhas() const override;
    QString catalogoTexto(int i) const override;
    QString catalogoDestino(int i) const override;
    bool catalogoMarcada(int i) const override;
    void catalogoSeleciona(int i) override;

    void ficheirosLimpa() override;
    void ficheirosAdiciona(const QString& nome, const QString& observacoes, bool marcado) override;
    int ficheirosLinhas() const override;
    QString ficheiroNome(int i) const override;
    bool ficheiroMarcado(int i) const override;
    void ficheiroSeleciona(int i) override;

    void relatorioLinha(const QString& linha) override;
    void relatorioLimpa() override;
    void status(const QString& texto) override;
    QString statusTexto() const override;
    void progressoMaximo(double maximo) override;
    void progressoValor(double valor) override;
    double progressoValorAtual() const override { return m_progressoValor; }
    double progressoMaximoAtual() const override { return m_progressoMaximo; }
    void progressoDica(const QString& dica) override;
    void progressoRedesenha() override;
    void ocupado(bool sim) override;
    void cede() override;
    bool interrupcaoPedida() const override { return m_interromper; }
    void paragemPorErro() override;

    Resposta mensagem(const QString& texto, Icone icone, Botoes botoes = Botoes::Ok,
                      const QString& titulo = QString()) override;
    std::optional<QString> pedeTexto(const QString& prompt, const QString& titulo,
                                     const QString& proposta) override;

    // ---- Movement types ("Passo 4") and product recoding ("Passo 5") --------
    int paginaAtual() const override;
    void tiposMovLimpa() override;
    void tiposMovAdiciona(const QStringList& celulas) override;
    int tiposMovLinhas() const override;
    QString tiposMovCelula(int linha, int coluna) const override;
    void tiposMovDefineCelula(int linha, int coluna, const QString& texto) override;
    int tiposMovSelecionada() const override;
    void tiposMovFoca() override;
    void tipoMovimentoLegenda(const QString& texto) override;
    QString seletorChave(Seletor seletor) const override;
    void seletorDefineChave(Seletor seletor, const QString& chave) override;
    QString digitosRetirar() const override;
    int zerarCodigo() const override;
    QString numeroZeros() const override;

    // ---- Passo 5: the price procedures' progress label ----
    void statusFinal(const QString& texto) override;

    // ---- Each page's own state label ----
    void estadoPagina(Pagina pagina, const QString& texto) override;
    QString estadoPaginaTexto(Pagina pagina) const override;

signals:
    void caminhoAlterado(const QString& caminho); // every change of txtCaminho's text
    void paginaMudou(int pagina);
    void tipoMovClicado(int linha);               // a row of lvwTiposMov clicked

protected:
    void closeEvent(QCloseEvent* evento) override;
    bool eventFilter(QObject* objecto, QEvent* evento) override;

private:
    QWidget* paginaPasso1();
    QWidget* paginaPasso2();
    QWidget* paginaPasso3();
    QWidget* paginaPasso4();
    QWidget* paginaPasso5();
    QWidget* paginaPasso6();
    QWidget* paginaAtribuicoes(int indice, const QString& rotuloTerceiro, const QString& caixaTerceiro,
                               const QString& botao, const QString& rotuloRelatorio,
                               const QString& relatorio);

    void chkCassificaPro_Click(bool marcado);
    void lvwTabelas_ItemCheck(QTreeWidgetItem* linha, int coluna);
    void txtRetiraDigitosCodPro_LostFocus();
    void actualizaBarra();
    void bloqueiaEntradas(bool bloqueia);
    void despejaRelatorio() const;
    bool entendeTeclaEnter(QObject* objecto, QEvent* evento);

    QTabWidget* m_tabPagina = nullptr;
    QLabel* m_lblVersao = nullptr;
    QLineEdit* m_txtDestinoServidor = nullptr;
    // The notice that the limit of "Servidor SQL" cut what the operator typed
    // or pasted, shown while the box still holds what the cut left.
    QLabel* m_lblAvisoServidor = nullptr;
    std::optional<QString> m_servidorCortado;
    QLineEdit* m_txtDestinoLogin = nullptr;
    QLineEdit* m_txtDestinoPassword = nullptr;
    QLineEdit* m_txtDestinoBD = nullptr;
    QLineEdit* m_txtCaminho = nullptr;
    QTreeWidget* m_lvwFicheirosDBF = nullptr;
    QCheckBox* m_chkCassificaPro = nullptr;
    QLineEdit* m_txtProdutoNaoEncontrado = nullptr;
    QRadioButton* m_optLoca[4] = {};
    QTreeWidget* m_lvwTabelas = nullptr;
    QLabel* m_lblStatus = nullptr;
    QPlainTextEdit* m_txtRelatorio = nullptr;
    mutable QStringList m_relatorioPendente; // newest last, not yet in the box
    QTimer* m_relatorioTemporizador = nullptr;
    QCheckBox* m_chkDeleteTabDetino = nullptr;
    QLineEdit* m_txtRetiraDigitosCodPro = nullptr;
    SelOpta* m_eselModulo = nullptr;
    SelOpta* m_eselAfectaIva = nullptr;
    SelOpta* m_eselAfectaCli = nullptr;
    SelOpta* m_eselAfectaFor = nullptr;
    SelOpta* m_eselAfectaStk = nullptr;
    SelOpta* m_eselAfectaBan = nullptr;
    SelOpta* m_eselAfectaCaixa = nullptr;
    QProgressBar* m_prgBarra = nullptr;
    QListWidget* m_flsFicheiros = nullptr;
    // Passo 5
    QLabel* m_lblStatusFinal = nullptr;
    QString m_statusFinalPendente;        // the caption the label takes when the window next gets its events
    QTimer* m_statusFinalTemporizador = nullptr;
    // The running command tells what it does on its page's own label
    // (lblStatusFinal or another page's), not on the status line.
    bool m_estadoNaPagina = false;

    // ---- Each page's own state label (besides "Passo 5"'s) ----
    // A label whose caption is set when the window next gets its events.
    struct EstadoPagina {
        QLabel* rotulo = nullptr;
        std::optional<QString> pendente;
    };
    EstadoPagina m_estadosPagina[6];
    QLabel* criaEstadoPagina(Pagina pagina, const QString& nome);

    double m_progressoMaximo = 100;
    double m_progressoValor = 0;
    // What the status line and the bar show at the next yield.
    std::optional<QString> m_statusPendente;
    bool m_barraPendente = false;
    QTimer* m_mostraTemporizador = nullptr;
    void agendaMostra();
    void mostraPendentes();
    bool m_ocupado = false;
    bool m_executando = false;
    bool m_interromper = false; // closing was asked during the run: stop it, then close
    // Inputs locked while a command runs, and the widget that had the focus
    // when they were (it gets it back when the run ends).
    bool m_bloqueado = false;
    QPointer<QWidget> m_focoAntesDoBloqueio;
    QList<QPushButton*> m_comandos;
    // The running command wrote the report, and stops at an error; the last
    // command that wrote the report did not end well (interrupted, or
    // stopped by an error), so its report stays for the next run to add to.
    bool m_relatorioNestaExecucao = false;
    bool m_paradaPorErro = false;
    bool m_relatorioGuardado = false;
    QElapsedTimer m_ultimaCedencia;

    // ---- Movement types ("Passo 4") and product recoding ("Passo 5") --------
    SelOpta* seletor(Seletor seletor) const;
    QTreeWidget* m_lvwTiposMov = nullptr;
    QLabel* m_lblTipoMovimento = nullptr;
    QCheckBox* m_chkRetiraDigitosCodPro_Zerar = nullptr;
    QLineEdit* m_txtRetiraDigitosCodPro_Zeros = nullptr;

    // ---- Step 6 and the two seniority pages -------------------------------
public:
    void atribLimpa(Painel p) override;
    void atribAdiciona(Painel p, const QStringList& celulas) override;
    int atribLinhas(Painel p) const override;
    QString atribCelula(Painel p, int linha, int coluna) const override;
    void atribDefineCelula(Painel p, int linha, int coluna, const QString& texto) override;
    int atribSelecionada(Painel p) const override;
    void atribSeleciona(Painel p, int linha) override;
    void atribFoca(Painel p) override;
    int atribTodos(Painel p) const override;
    QString atribTerceiro(Painel p) const override;
    void atribRelatorioLimpa(Painel p) override;
    void atribRelatorioLinha(Painel p, const QString& linha) override;
    // A seniority report box as the operator copies it: each line followed by CR LF.
    QString atribRelatorioTexto(Painel p) const;

private:
    // Finds the controls of "Passo 6" and of the seniority pages and gives the
    // document lists their column widths and alignments.
    void preparaAtribuicoes();
    QTreeWidget* m_lvwAtrib[2] = {};
    QCheckBox* m_chkAtribTodos[2] = {};
    QLineEdit* m_txtAtribTerceiro[2] = {};
    QPlainTextEdit* m_txtRelatorioAtrib[2] = {};
    // ---- end of step 6 -----------------------------------------------------
};

} // namespace conv
