#include "recodificacao.h"
#include "interrupcao.h"
#include "frame/erros.h"
#include "frame/main.h"

#include <QList>
#include <utility>
#include <functional>

namespace conv {

namespace {

struct Produto {
    QVariant numRegisto;
    QString codigo;
    QString descricao;
};

// One recoding run on the target: a transaction that either completes or,
// on any error, leaves nothing of the run behind.
class Recodificacao {
public:
    explicit Recodificacao(Ligacao& lig) : m_lig(lig) {}

    void inicia()
    {
        m_lig.iniciaTransacao();
        m_transaccao = true;
        // Rows of every run accumulate in the report table; it is created only
        // the first time. A failure to tell or to create it ends the run.
        if (!existeTabela(m_lig, QStringLiteral("ProdutosRecodificados")))
            m_lig.executa(criaRelatorio());
    }

    void conclui()
    {
        m_lig.confirma();
        m_transaccao = false;
    }

    void desfaz()
    {
        if (m_transaccao)
            m_lig.desfaz();
        m_transaccao = false;
    }

    // The products that `condicao` selects, read whole before any changes, so
    // that none is met again under its new code.
    QList<Produto> produtos(const QString& condicao, const QVariantList& valores)
    {
        QList<Produto> lista;
        Consulta& c = m_lig.prepara(QStringLiteral("SELECT NumRegisto, Codigo, Descricao FROM Produtos WHERE ")
                                    + condicao + QStringLiteral(" ORDER BY Codigo"));
        c.executa(valores);
        while (c.proxima())
            lista << Produto{c.valor(0), c.valor(1).toString(), c.valor(2).toString()};
        c.termina();
        return lista;
    }

    // Neither a product nor a line of the tables that follow a product's code
    // carries `codigo`: lines left under a code the target has no product of
    // would otherwise merge into the product that takes it. Asked inside the
    // transaction, so the codes given earlier in the run count; an empty code
    // is never free.
    bool livre(const QString& codigo)
    {
        if (codigo.trimmed().isEmpty())
            return false;
        const Dialecto& d = m_lig.dialecto();
        for (const auto& [tabela, coluna] : {std::pair{"Produtos", "Codigo"}, std::pair{"MovProduto", "Codigo"},
                                             std::pair{"HistoricoGuias", "Codigo"}, std::pair{"MovObra", "Produto"}}) {
            const QString sql =
                QStringLiteral("1 AS Existe FROM %1 WHERE %2=?").arg(QLatin1String(tabela), QLatin1String(coluna));
            if (m_lig.valor(d.primeiros(1, sql), {codigo}).isValid())
                return false;
        }
        return true;
    }

    // The product and every line that carries its code take `novo`; the change
    // is logged.
    void transporta(const Produto& p, const QString& novo)
    {
        m_lig.executa(QStringLiteral("UPDATE Produtos SET Codigo=?, CodigoProForneceExterno=?, "
                                     "CodigoProForneceLocal=? WHERE NumRegisto=?"),
                      {novo, novo, novo, p.numRegisto});
        m_lig.executa(QStringLiteral("UPDATE MovProduto SET Codigo=? WHERE Codigo=?"), {novo, p.codigo});
        m_lig.executa(QStringLiteral("UPDATE HistoricoGuias SET Codigo=? WHERE Codigo=?"), {novo, p.codigo});
        m_lig.executa(QStringLiteral("UPDATE MovObra SET Produto=? WHERE Produto=?"), {novo, p.codigo});
        m_lig.executa(QStringLiteral("INSERT INTO ProdutosRecodificados (CodigoAntigo,CodigoNovo,Descricao,DataSys) "
                                     "VALUES (?,?,?,%1)")
                          .arg(m_lig.dialecto().agora()),
                      {p.codigo, novo, p.descricao});
    }

private:
    QString criaRelatorio() const
    {
        const Dialecto& d = m_lig.dialecto();
        if (!d.sqlite())
            return QStringLiteral(
                "CREATE TABLE [dbo].[ProdutosRecodificados]([NumRegisto] [numeric](18, 0) IDENTITY(1,1) NOT NULL,"
                "[CodigoAntigo] [varchar](15) NULL,[CodigoNovo] [varchar](15) NULL,[Descricao] [varchar](50) NULL,"
                "[DataSys] [datetime] NULL ) ON [PRIMARY]");
        return QStringLiteral("CREATE TABLE ProdutosRecodificados (%1, CodigoAntigo %2 NULL, CodigoNovo %2 NULL, "
                              "Descricao %3 NULL, DataSys %4 NULL)")
            .arg(d.colunaIdentidade(QStringLiteral("NumRegisto"), QStringLiteral("PK_ProdutosRecodificados")),
                 d.tipoTexto(15), d.tipoTexto(50), d.tipoDataHora());
    }

    Ligacao& m_lig;
    bool m_transaccao = false;
};

// The end of a run the operator interrupted: the transaction is undone whole.
void avisaInterrompida(Janela& janela)
{
    avisaInterrupcaoNaPagina(janela, QStringLiteral("Recodificação interrompida."),
                             QStringLiteral("Nenhum produto foi alterado: a recodificação faz-se toda de uma vez, "
                                            "ao repetir o processamento."));
}

// A run that changed the products, on the page's label.
void avisaTerminada(Janela& janela)
{
    mostraPasso5(janela, QStringLiteral("Recodificação terminada."));
}

// Between two products the window yields; when the operator asked to
// interrupt, nothing of the run stays. True when the run ends here.
bool interrompe(Janela& janela, Ligacao& lig, Recodificacao& run)
{
    janela.cede();
    if (!janela.interrupcaoPedida())
        return false;
    run.desfaz();
    lig.fecha();
    avisaInterrompida(janela);
    return true;
}

bool confirma(Janela& janela)
{
    return janela.mensagem(QStringLiteral("Confirma o Processamento?"), Janela::Icone::Nenhum,
                           Janela::Botoes::SimNao)
        == Janela::Resposta::Sim;
}

// Runs a recoding tool on its own connection to the target, `legenda` on the
// page's label while it runs. An error ends the run with everything it
// changed rolled back: the label says where it stopped, and a box titled
// "ERRO" shows its number and description; a wait for a lock that the
// operator cut short is an interruption. A run that ends otherwise with the
// label still saying `legenda` (nothing to recode, a refused setting) leaves
// it empty.
void corre(Janela& janela, const QString& legenda,
           const std::function<void(Janela&, Ligacao&, Recodificacao&)>& ferramenta)
{
    Ligacao lig;
    if (!AbreLigacao(janela, lig, janela.servidor(), janela.baseDados(), janela.login(), janela.password(), 120, 60,
                     false))
        return;
    Recodificacao run(lig);
    mostraPasso5(janela, legenda);
    janela.cede();
    QString erro;
    try {
        ferramenta(janela, lig, run);
        if (janela.estadoPaginaTexto(Janela::Pagina::Passo5) == legenda)
            mostraPasso5(janela, QString());
        return;
    } catch (const ErroBD& e) {
        if (esperaInterrompida(janela, e)) {
            run.desfaz();
            lig.fecha();
            avisaInterrompida(janela);
            return;
        }
        erro = textoErro(e);
    } catch (const std::exception& e) {
        erro = QString::fromLocal8Bit(e.what());
    }
    run.desfaz();
    lig.fecha();
    janela.ocupado(false);
    janela.paragemPorErro();
    paragemPasso5PorErro(janela);
    janela.mensagem(erro, Janela::Icone::Aviso, Janela::Botoes::Ok, QStringLiteral("ERRO"));
}

void recodifica26(Janela& janela, Ligacao& lig, Recodificacao& run)
{
    int largura = 0;
    {
        Consulta& c = lig.prepara(QStringLiteral("SELECT ControlOficial, PrefixoPrecoCorte1, PrefixoQuantCorte1 "
                                                 "FROM ParamGeral"));
        c.executa();
        if (c.proxima()) {
            const QVariant controlo = c.valor(0), corte = c.valor(1), corteQuant = c.valor(2);
            c.termina();
            // An unset setting passes its check, as a comparison with nothing
            // is never a difference.
            if (!controlo.isNull() && controlo.toDouble() != 1) {
                janela.mensagem(QStringLiteral("Esta empresa não está configurada para trabalhar com o controlo "
                                               "oficial (códigos de produtos)!"),
                                Janela::Icone::Aviso);
                return;
            }
            if (!corte.isNull() && !corteQuant.isNull() && corte.toDouble() != corteQuant.toDouble()) {
                janela.mensagem(
                    QStringLiteral("O código do produto não está a ser cortado de forma identica nos 26/27/28/29!"),
                    Janela::Icone::Aviso);
                return;
            }
            if (corte.isNull())
                throw ErroBD(-1, QStringLiteral("O comprimento de corte dos códigos 26/27/28/29 "
                                                "(PrefixoPrecoCorte1) não está definido nos Parâmetros Gerais."));
            largura = qBound(-32768, qRound(corte.toDouble()), 32767);
        } else {
            c.termina();
        }
    }

    run.inicia();
    const QString codigo2 = QStringLiteral("SUBSTRING(Codigo,1,2)") + lig.dialecto().colacao();
    const QList<Produto> produtos =
        run.produtos(codigo2 + QStringLiteral(">=? AND ") + codigo2 + QStringLiteral("<=?"),
                     {QStringLiteral("26"), QStringLiteral("29")});
    // The numbers given ascend in the products' code order, skipping codes in use.
    qint64 contador = 0;
    for (const Produto& p : produtos) {
        if (interrompe(janela, lig, run))
            return;
        QString novo;
        do
            novo = PreencheTexto(QString::number(++contador), largura);
        while (!run.livre(novo));
        run.transporta(p, novo);
    }
    run.conclui();
    lig.fecha();
    avisaTerminada(janela);
    janela.mensagem(QStringLiteral("Foi criada a tabela [ProdutosRecodificados] para relatório dos produtos recodificados"),
                    Janela::Icone::Informacao);
}

} // namespace

void cmdRecodificar26_Click(Janela& janela)
{
    if (!confirma(janela))
        return;
    corre(janela, QStringLiteral("A recodificar os produtos 26/27/28/29..."), recodifica26);
}

void cmdRetiraDigitosCodPro_Click(Janela& janela)
{
    // The boxes as they are when the button is pressed.
    const QString digitos = janela.digitosRetirar().trimmed();
    const bool zerar = janela.zerarCodigo() == 1;
    const int largura = qBound(-32768, int(ValorNumerico(janela.numeroZeros())), 32767);
    if (!confirma(janela))
        return;

    const QString legenda = QStringLiteral("A retirar os primeiros dígitos do código dos produtos")
                            + (digitos.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(digitos))
                            + QStringLiteral("...");
    corre(janela, legenda, [&](Janela& j, Ligacao& lig, Recodificacao& run) {
        run.inicia();
        const QList<Produto> produtos =
            run.produtos(QStringLiteral("SUBSTRING(Codigo,1,?)") + lig.dialecto().colacao() + QStringLiteral("=?"),
                         {int(digitos.size()), digitos});
        bool recodificado = false, ultrapassado = false;
        for (const Produto& p : produtos) {
            if (interrompe(j, lig, run))
                return;
            QString novo = p.codigo.mid(digitos.size());
            if (zerar)
                novo = PreencheTexto(novo, largura);
            if (run.livre(novo)) {
                run.transporta(p, novo);
                recodificado = true;
            } else {
                ultrapassado = true;
            }
        }
        run.conclui();
        lig.fecha();
        avisaTerminada(j);

        if (!recodificado) {
            j.mensagem(QStringLiteral("Não foi alterado qualquer produto!"), Janela::Icone::Aviso);
            return;
        }
        j.mensagem(QStringLiteral("Foi criada a tabela [ProdutosRecodificados] para relatório dos produtos alterados"),
                   Janela::Icone::Informacao);
        j.mensagem(ultrapassado ? QStringLiteral("Nem todos os produtos foram alterados com sucesso.")
                                : QStringLiteral("Todos os produtos foram alterados com sucesso."),
                   Janela::Icone::Informacao);
    });
}

} // namespace conv
