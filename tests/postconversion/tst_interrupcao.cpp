// The long procedures of steps 4 to 6 interrupted by the operator (closing the
// window and answering "Sim"), and a target that another program holds,
// through the window contract on small target databases.
#include "leitura.h"
#include "support_contas.h"
#include "frame/ligacao.h"
#include "postconversion/antiguidade.h"
#include "postconversion/passo4.h"
#include "postconversion/passo5.h"
#include "postconversion/passo6.h"
#include "postconversion/recodificacao.h"
#include <QElapsedTimer>
#include <QtTest>
#include <functional>

using namespace conv;
using teste::ContasCorrentes;
using Painel = Janela::Painel;
using Seletor = Janela::Seletor;

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kCliente = QStringLiteral("0000000001");
const QString kDicaBloqueada =
    QStringLiteral("Outro programa tem a base de dados aberta: feche-o (ou espere que termine) e repita.");

struct Ambiente : ContasCorrentes {
    // Yields counted from here, for the runs whose units show nowhere else.
    int base = 0;

    void insere(const QString& tabela, const QString& colunas, const QVariantList& valores)
    {
        lig.executa(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabela, colunas, Dialecto::marcas(valores.size())),
                    valores);
    }
    QStringList linhas(const QString& sql) { return teste::linhasComNulos(lig, sql); }
    int conta(const QString& sql) { return lig.valor(sql).toInt(); }
    int cedencias() const { return op.cedencias - base; }
    // The rows of a list of the window, as the operator sees them.
    static QStringList lista(const QList<QStringList>& linhas)
    {
        QStringList r;
        for (const QStringList& l : linhas)
            r << l.join(u'|');
        return r;
    }
};

// One procedure: its company, its press, how far its run has gone (in units
// the run shows or commits), where it is interrupted, what it leaves (tables,
// and lists of the window that it fills), and the texts of its end.
struct Caso {
    std::function<void(Ambiente&)> prepara;
    std::function<void(Ambiente&)> corre;
    std::function<int(Ambiente&)> progresso;
    int aos = 0;
    std::function<QStringList(Ambiente&)> estado;
    QStringList fins;
    bool desfeitaInteira = false; // one transaction: interrupted, nothing stays
};

// ---- Companies ---------------------------------------------------------------

void tiposCompanheiros(Ambiente& a)
{
    for (int i = 1; i <= 8; ++i) {
        const QString n = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        a.insere(QStringLiteral("TabTipoMov"), QStringLiteral("Codigo,Descricao,Modulo"),
                 {u'C' + n, QStringLiteral("Factura ") + n, QStringLiteral("FC")});
        a.insere(QStringLiteral("MovProduto"), QStringLiteral("Codigo,Tipo,Aplic,AfectaStk"),
                 {QStringLiteral("P1"), u'Z' + n, QStringLiteral("FC"), QStringLiteral("S+")});
        a.insere(QStringLiteral("MovCliente"), QStringLiteral("Tipo,Numero"), {u'C' + n, n});
    }
    a.op.pagina = kPaginaTiposMov;
}

QStringList estadoTipos(Ambiente& a)
{
    return a.linhas(QStringLiteral("SELECT Codigo,Descricao,Modulo,AfectaIva,AfectaCli,AfectaFor,AfectaStk,AfectaBan,"
                                   "AfectaCaixa,Observa,ConfPassa FROM TabTipoMov ORDER BY Codigo"))
        + Ambiente::lista(a.op.tiposMov);
}

void tipoComLinhas(Ambiente& a)
{
    a.insere(QStringLiteral("TabTipoMov"), QStringLiteral("Codigo,Descricao,Modulo,AfectaIva,AfectaCli,AfectaFor,"
                                                          "AfectaStk,AfectaBan,AfectaCaixa"),
             {QStringLiteral("C05"), QStringLiteral("Factura"), QStringLiteral("FC"), 1, QStringLiteral("D+"),
              QStringLiteral("NA"), QStringLiteral("S+"), QStringLiteral("NA"), QStringLiteral("NA")});
    for (int i = 1; i <= 3; ++i)
        a.insere(QStringLiteral("MovCliente"), QStringLiteral("Tipo,Numero,Modulo,Afecta"),
                 {QStringLiteral("C05"), QString::number(i), QStringLiteral("FC"), QStringLiteral("D+")});
    for (int i = 1; i <= 4; ++i)
        a.insere(QStringLiteral("MovProduto"), QStringLiteral("Codigo,Tipo,Numero,Aplic,AfectaCli,AfectaFor,AfectaStk,Sinal"),
                 {QStringLiteral("P1"), QStringLiteral("C05"), QString::number(i), QStringLiteral("FC"),
                  QStringLiteral("D+"), QStringLiteral("NA"), QStringLiteral("S+"), 1});
    // Lines of another type whose sign the change puts right.
    for (int i = 1; i <= 2; ++i)
        a.insere(QStringLiteral("MovProduto"), QStringLiteral("Codigo,Tipo,Numero,AfectaStk,Sinal"),
                 {QStringLiteral("P2"), QStringLiteral("X01"), QString::number(i), QStringLiteral("NA"), 5});
    a.op.pagina = kPaginaTiposMov;
    tabPagina_Click(a.op);
    const int linha = a.op.linhaTipo(QStringLiteral("C05"));
    a.op.tipoSelecionado = linha;
    lvwTiposMov_ItemClick(a.op, linha);
    a.op.seletorDefineChave(Seletor::AfectaCli, QStringLiteral("C+"));
    a.op.seletorDefineChave(Seletor::AfectaStk, QStringLiteral("S-"));
}

QStringList estadoReclassificacao(Ambiente& a)
{
    return estadoTipos(a) + a.linhas(QStringLiteral("SELECT Tipo,Modulo,Afecta FROM MovCliente ORDER BY NumRegisto"))
        + a.linhas(QStringLiteral("SELECT Tipo,Aplic,AfectaCli,AfectaFor,AfectaStk,Sinal FROM MovProduto "
                                  "ORDER BY NumRegisto"));
}

void camposVazios(Ambiente& a)
{
    a.insere(QStringLiteral("Clientes"), QStringLiteral("Codigo,Grupo,Familia,Subfamilia,CodPost,Vendedor"),
             {QStringLiteral("C1"), QString(), QString(), QString(), QString(), QString()});
    a.insere(QStringLiteral("Fornece"), QStringLiteral("Codigo,Grupo,Familia,Subfamilia,CodPost"),
             {QStringLiteral("F1"), QString(), QString(), QString(), QString()});
    a.insere(QStringLiteral("Produtos"), QStringLiteral("Codigo,Grupo,Familia,SubFamilia,UnidadeCompra,UnidadeVenda"),
             {QStringLiteral("P1"), QString(), QString(), QString(), QString(), QString()});
    a.insere(QStringLiteral("MovCliente"), QStringLiteral("Codigo,Numero,Ano,Armazem,Vendedor"),
             {QStringLiteral("C1"), QString(), QStringLiteral("2015"), QString(), QString()});
    a.insere(QStringLiteral("MovFornece"), QStringLiteral("Codigo,Numero,NumeroFor,Ano,Armazem"),
             {QStringLiteral("F1"), QString(), QString(), QStringLiteral("2015"), QString()});
    for (const char* local : {"", "A1", "B2"})
        a.insere(QStringLiteral("MovProduto"), QStringLiteral("Codigo,Aplic,Vendedor,Unidade,Armazem,Localizacao"),
                 {QStringLiteral("P1"), QStringLiteral("FC"), QString(), QString(), QString(), QString::fromLatin1(local)});
}

QStringList estadoCamposVazios(Ambiente& a)
{
    return a.linhas(QStringLiteral("SELECT Grupo,Familia,Subfamilia,CodPost,Vendedor FROM Clientes"))
        + a.linhas(QStringLiteral("SELECT Grupo,Familia,Subfamilia,CodPost FROM Fornece"))
        + a.linhas(QStringLiteral("SELECT Grupo,Familia,SubFamilia,UnidadeCompra,UnidadeVenda FROM Produtos"))
        + a.linhas(QStringLiteral("SELECT Numero,Armazem,Vendedor FROM MovCliente"))
        + a.linhas(QStringLiteral("SELECT Numero,NumeroFor,Armazem FROM MovFornece"))
        + a.linhas(QStringLiteral("SELECT Vendedor,Unidade,Armazem,Localizacao,PMCusto,UPCompra,UPCusto FROM MovProduto "
                                  "ORDER BY NumRegisto"))
        + a.linhas(QStringLiteral("SELECT Codigo,Descricao FROM Localizacao ORDER BY Codigo"));
}

// Two products whose lines share days: entries, exits, returns and cost
// adjustments, every price still to work out.
void linhasDeStock(Ambiente& a, int formula)
{
    a.lig.executa(QStringLiteral("UPDATE ParamGeral SET FormulaPrecoMedioCusto=?"), {formula});
    struct L {
        const char* dia;
        const char* tipo;
        const char* efeito;
        double quantidade, valor, preco;
    };
    const L linhas[] = {
        {"2024-01-01", "FF1", "E+", 10, 100, 10}, {"2024-01-02", "FC1", "S+", 3, 45, 15},
        {"2024-01-03", "AC+", "E+", 2, 0, 0},     {"2024-01-04", "FF1", "E+", 5, 80, 16},
        {"2024-01-05", "FC1", "S+", 4, 72, 18},   {"2024-01-06", "FF2", "E-", 1, 12, 12},
        {"2024-01-07", "FC2", "S-", 1, 18, 18},   {"2024-01-08", "FF1", "E+", 6, 66, 11},
        {"2024-01-09", "FC1", "S+", 2, 40, 20},
    };
    for (const char* codigo : {"P1", "P2"}) {
        const QString produto = QString::fromLatin1(codigo);
        a.insere(QStringLiteral("Produtos"), QStringLiteral("Codigo,Descricao"), {produto, QStringLiteral("Produto ") + produto});
        const double fator = produto == QStringLiteral("P1") ? 1.0 : 1.5;
        int numero = 0;
        for (const L& l : linhas)
            a.insere(QStringLiteral("MovProduto"),
                     QStringLiteral("Codigo,Data,Tipo,Numero,AfectaStk,QuantNormal,ValorIliq,Preco,PrecoAplicado,"
                                    "TotalDesconto,ValDespesa,PMCusto"),
                     {produto, QString::fromLatin1(l.dia), QString::fromLatin1(l.tipo),
                      QStringLiteral("%1").arg(++numero, 8, 10, QLatin1Char('0')), QString::fromLatin1(l.efeito),
                      l.quantidade, l.valor * fator, l.preco * fator, l.preco * fator, 0, 0, 0});
    }
}

QStringList estadoPrecos(Ambiente& a)
{
    return a.linhas(QStringLiteral("SELECT Codigo,PrecoMedioCusto,UltPrecoCompra,UltPrecoCusto FROM Produtos "
                                   "ORDER BY NumRegisto"))
        + a.linhas(QStringLiteral("SELECT NumRegisto,PMCusto,Preco,PrecoAplicado,ValorIliq,UPCompra,UPCusto "
                                  "FROM MovProduto ORDER BY NumRegisto"));
}

void guias(Ambiente& a)
{
    a.insere(QStringLiteral("TabTipoMov"), QStringLiteral("Codigo,GuiaTransp"), {QStringLiteral("GR+"), 0});
    for (int nota = 1; nota <= 6; ++nota) {
        const QString numero = QStringLiteral("%1").arg(nota, 8, 10, QLatin1Char('0'));
        const QString dia = QStringLiteral("2024-01-%1").arg(nota, 2, 10, QLatin1Char('0'));
        for (const char* codigo : {"P1", "P2"}) {
            const QString identifica = QStringLiteral("{%1-%2}").arg(nota).arg(QLatin1String(codigo));
            a.insere(QStringLiteral("MovProduto"), QStringLiteral("Codigo,Data,Tipo,Numero,Identifica,NumOrdemGuias"),
                     {QString::fromLatin1(codigo), dia, QStringLiteral("GR+"), numero, identifica, QString()});
            a.insere(QStringLiteral("HistoricoGuias"), QStringLiteral("Codigo,Data,Tipo,Numero,Identifica,NumOrdemGuias"),
                     {QString::fromLatin1(codigo), dia, QStringLiteral("GR+"), numero, identifica, QString()});
        }
    }
}

QStringList estadoGuias(Ambiente& a)
{
    return a.linhas(QStringLiteral("SELECT GuiaTransp FROM TabTipoMov"))
        + a.linhas(QStringLiteral("SELECT NumRegisto,NumOrdemGuias FROM MovProduto ORDER BY NumRegisto"))
        + a.linhas(QStringLiteral("SELECT NumRegisto,NumOrdemGuias FROM HistoricoGuias ORDER BY NumRegisto"));
}

void produtosARecodificar(Ambiente& a, const QStringList& codigos)
{
    a.lig.executa(QStringLiteral("UPDATE ParamGeral SET ControlOficial=1, PrefixoPrecoCorte1=5, PrefixoQuantCorte1=5"));
    for (const QString& c : codigos) {
        a.insere(QStringLiteral("Produtos"), QStringLiteral("Codigo,Descricao"), {c, QStringLiteral("Produto ") + c});
        a.insere(QStringLiteral("MovProduto"), QStringLiteral("Codigo,Tipo,Numero"), {c, QStringLiteral("C01"), c});
        a.insere(QStringLiteral("HistoricoGuias"), QStringLiteral("Codigo,Tipo,Numero"), {c, QStringLiteral("GR+"), c});
        a.insere(QStringLiteral("MovObra"), QStringLiteral("Produto,NumObra"), {c, QStringLiteral("1")});
    }
}

QStringList estadoRecodificacao(Ambiente& a)
{
    QStringList r = a.linhas(QStringLiteral("SELECT Codigo,CodigoProForneceExterno FROM Produtos ORDER BY NumRegisto"))
        + a.linhas(QStringLiteral("SELECT Codigo FROM MovProduto ORDER BY NumRegisto"))
        + a.linhas(QStringLiteral("SELECT Codigo FROM HistoricoGuias ORDER BY NumRegisto"))
        + a.linhas(QStringLiteral("SELECT Produto FROM MovObra ORDER BY NumRegisto"));
    if (a.conta(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name='ProdutosRecodificados'")) == 1)
        r += a.linhas(QStringLiteral("SELECT CodigoAntigo,CodigoNovo,Descricao FROM ProdutosRecodificados "
                                     "ORDER BY NumRegisto"));
    return r;
}

// Client documents: `n` invoices of 100 with `saldo` open and no settlement.
void facturas(Ambiente& a, int n, double saldo)
{
    a.tipo(QStringLiteral("FT"), QStringLiteral("Factura"));
    for (int i = 1; i <= n; ++i)
        a.documento(QStringLiteral("MovCliente"), kCliente, QStringLiteral("FT"),
                    QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0')),
                    QStringLiteral("2024-02-%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("D+"), 100, saldo);
}

QStringList estadoContas(Ambiente& a)
{
    return a.linhas(QStringLiteral("SELECT NumRegisto,SaldoDoc FROM MovCliente ORDER BY NumRegisto"))
        + a.linhas(QStringLiteral("SELECT CliFor,Terceiro,Tipo0,Num0,Tipo1,Num1,Avalor FROM Atribui ORDER BY NumRegisto"))
        + Ambiente::lista(a.op.painel(Painel::Clientes).linhas);
}

// An invoice of 100 with 10 open, settled by five receipts of 20 (the list
// shows it: 90 settled by its balance, 100 by its settlements), selected.
void facturaSobreAtribuida(Ambiente& a)
{
    a.tipo(QStringLiteral("FT"), QStringLiteral("Factura"));
    a.tipo(QStringLiteral("RC"), QStringLiteral("Recibo"));
    a.documento(QStringLiteral("MovCliente"), kCliente, QStringLiteral("FT"), QStringLiteral("00000001"),
                QStringLiteral("2024-01-01"), QStringLiteral("D+"), 100, 10);
    for (int i = 1; i <= 5; ++i) {
        const QString numero = QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0'));
        const QString dia = QStringLiteral("2024-01-%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        a.documento(QStringLiteral("MovCliente"), kCliente, QStringLiteral("RC"), numero, dia, QStringLiteral("C+"), 20, 0);
        a.atribuicao(QStringLiteral("C"), kCliente, QStringLiteral("RC ") + numero + u' ' + dia,
                     QStringLiteral("FT 00000001 2024-01-01"), 20);
    }
    cmdVerAtribCli_Click(a.op);
    teste::Operador& op = a.op;
    for (int i = 0; i < op.painel(Painel::Clientes).linhas.size(); ++i)
        if (op.painel(Painel::Clientes).linhas.at(i).value(4) == QStringLiteral("FT"))
            op.painel(Painel::Clientes).selecionada = i;
}

// A receipt of 100 against eight invoices of 10.
void recibosEFacturas(Ambiente& a)
{
    a.documento(QStringLiteral("MovCliente"), kCliente, QStringLiteral("RC"), QStringLiteral("00000001"),
                QStringLiteral("2024-01-01"), QStringLiteral("C+"), 100, 100);
    for (int i = 1; i <= 8; ++i)
        a.documento(QStringLiteral("MovCliente"), kCliente, QStringLiteral("FT"),
                    QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0')),
                    QStringLiteral("2024-01-%1").arg(i + 1, 2, 10, QLatin1Char('0')), QStringLiteral("D+"), 10, 10);
    a.op.painel(Painel::Clientes).terceiro = kCliente;
}

int valorBarra(Ambiente& a)
{
    return int(a.op.valorBarra);
}

const QMap<QString, Caso>& casos()
{
    static const QMap<QString, Caso> c = [] {
        QMap<QString, Caso> m;
        m.insert(QStringLiteral("Passo 4, lista"),
                 {tiposCompanheiros, [](Ambiente& a) { tabPagina_Click(a.op); },
                  [](Ambiente& a) { return a.conta(QStringLiteral("SELECT COUNT(*) FROM TabTipoMov WHERE Codigo LIKE 'Z%'")); },
                  3, estadoTipos, {}});
        m.insert(QStringLiteral("Passo 4, Actualizar Tipo Movimento"),
                 {tipoComLinhas, [](Ambiente& a) { cmdActTipoMov_Click(a.op); },
                  [](Ambiente& a) { return a.cedencias(); }, 3, estadoReclassificacao, {}, true});
        m.insert(QStringLiteral("1a Execucao"),
                 {camposVazios, [](Ambiente& a) { cmdLimpaNulos_Click(a.op); }, valorBarra, 10, estadoCamposVazios,
                  {QStringLiteral("Verificação terminada.")}});
        for (int formula = 1; formula <= 3; ++formula)
            m.insert(QStringLiteral("2a Execucao, formula %1").arg(formula),
                     {[formula](Ambiente& a) { linhasDeStock(a, formula); },
                      [](Ambiente& a) { cmdCalcularPMC_Click(a.op); }, valorBarra, 8, estadoPrecos,
                      {QStringLiteral("Fim de Actualização do PMC")}});
        auto emPassoDois = [](Ambiente& a) {
            for (const QString& e : std::as_const(a.op.estadosFinais))
                if (e.contains(QStringLiteral("(Passo 2/2)")))
                    return true;
            return false;
        };
        m.insert(QStringLiteral("3a Execucao, passo 1/2"),
                 {[](Ambiente& a) { linhasDeStock(a, 1); }, [](Ambiente& a) { cmdCalculaPrecos_Click(a.op); },
                  valorBarra, 4, estadoPrecos, {QStringLiteral("FIM de Calculo de preços")}});
        m.insert(QStringLiteral("3a Execucao, passo 2/2"),
                 {[](Ambiente& a) { linhasDeStock(a, 1); }, [](Ambiente& a) { cmdCalculaPrecos_Click(a.op); },
                  [emPassoDois](Ambiente& a) { return emPassoDois(a) ? 100 + valorBarra(a) : 0; }, 108, estadoPrecos,
                  {QStringLiteral("FIM de Calculo de preços")}});
        m.insert(QStringLiteral("4a Execucao"),
                 {guias, [](Ambiente& a) { cmdAcertaGuiasRemessa_Click(a.op); }, valorBarra, 5, estadoGuias,
                  {QStringLiteral("Fim de Reordenação de Guias de Remessa")}});
        m.insert(QStringLiteral("Recodificar 26 a 29"),
                 {[](Ambiente& a) {
                      produtosARecodificar(a, {QStringLiteral("26001"), QStringLiteral("26002"), QStringLiteral("27001"),
                                               QStringLiteral("27002"), QStringLiteral("28001"), QStringLiteral("29001")});
                  },
                  [](Ambiente& a) {
                      a.op.respostas = {Janela::Resposta::Sim};
                      cmdRecodificar26_Click(a.op);
                  },
                  [](Ambiente& a) { return a.cedencias(); }, 3, estadoRecodificacao,
                  {QStringLiteral("Foi criada a tabela [ProdutosRecodificados] para relatório dos produtos recodificados")},
                  true});
        m.insert(QStringLiteral("Retirar digitos"),
                 {[](Ambiente& a) {
                      produtosARecodificar(a, {QStringLiteral("26A01"), QStringLiteral("26A02"), QStringLiteral("26B01"),
                                               QStringLiteral("26B02"), QStringLiteral("26C01"), QStringLiteral("26C02")});
                  },
                  [](Ambiente& a) {
                      a.op.respostas = {Janela::Resposta::Sim};
                      cmdRetiraDigitosCodPro_Click(a.op);
                  },
                  [](Ambiente& a) { return a.cedencias(); }, 3, estadoRecodificacao,
                  {QStringLiteral("Todos os produtos foram alterados com sucesso.")}, true});
        m.insert(QStringLiteral("Passo 6, Verificar"),
                 {[](Ambiente& a) { facturas(a, 8, 50); }, [](Ambiente& a) { cmdVerAtribCli_Click(a.op); },
                  [](Ambiente& a) { return int(a.op.painel(Painel::Clientes).linhas.size()); }, 3, estadoContas, {}});
        m.insert(QStringLiteral("Passo 6, Actualizar Saldo Doc. (Todos)"),
                 {[](Ambiente& a) {
                      facturas(a, 8, 0);
                      cmdVerAtribCli_Click(a.op);
                      a.op.painel(Painel::Clientes).todos = 1;
                  },
                  [](Ambiente& a) { cmdActSaldoCli_Click(a.op); },
                  [](Ambiente& a) { return int(a.op.painel(Painel::Clientes).selecoes.size()); }, 3, estadoContas, {}});
        m.insert(QStringLiteral("Passo 6, Acertar"),
                 {facturaSobreAtribuida, [](Ambiente& a) { cmdAcertarAtribCli_Click(a.op); },
                  [](Ambiente& a) { return 5 - a.conta(QStringLiteral("SELECT COUNT(*) FROM Atribui")); }, 2,
                  estadoContas, {}});
        m.insert(QStringLiteral("Atribuicoes por antiguidade"),
                 {recibosEFacturas, [](Ambiente& a) { cmdAtribuiIndirect_Click(a.op); },
                  [](Ambiente& a) { return int(a.op.painel(Painel::Clientes).relatorio.size()); }, 3, estadoContas,
                  {QStringLiteral("Processo Concluído")}});
        return m;
    }();
    return c;
}

// The procedures that write, for a target that another program holds: those
// of casos() and "Retirar Dígitos" with no code to change, whose state tells
// whether the run left its report table behind.
Caso casoBloqueio(const QString& nome)
{
    if (nome != QLatin1String("Retirar digitos, nenhum a alterar"))
        return casos().value(nome);
    Caso c = casos().value(QStringLiteral("Retirar digitos"));
    c.prepara = [](Ambiente& a) { produtosARecodificar(a, {QStringLiteral("30A01"), QStringLiteral("31A01")}); };
    c.estado = [](Ambiente& a) {
        return estadoRecodificacao(a)
            << QString::number(a.conta(QStringLiteral("SELECT COUNT(*) FROM sqlite_master "
                                                      "WHERE name='ProdutosRecodificados'")));
    };
    c.fins = {QStringLiteral("Não foi alterado qualquer produto!")};
    return c;
}

// Every text the run showed: boxes, the status line and the page's label.
QStringList textos(const teste::Operador& op)
{
    QStringList t = op.estados + op.estadosFinais;
    for (const teste::Operador::Caixa& c : op.caixas)
        t << c.texto;
    return t;
}

bool interrompida(const teste::Operador& op)
{
    return !op.caixas.isEmpty() && op.caixas.last().icone == Janela::Icone::Informacao
        && op.caixas.last().texto.contains(QStringLiteral("interrompid"));
}

// A statement that takes the write lock of the target at once: another
// program holding the database.
void bloqueia(Ligacao& outra, const ContasCorrentes& a)
{
    outra.abre(a.servidor.servidor(), a.servidor.baseDestino(), QStringLiteral("sa"), QString());
    outra.executaDirecto(QStringLiteral("BEGIN IMMEDIATE"));
}

} // namespace

class TstInterrupcao : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void interrompidoEPremidoDeNovo_data();
    void interrompidoEPremidoDeNovo();
    void bloqueioDeOutroPrograma_data();
    void bloqueioDeOutroPrograma();
    void cadaProcedimentoEsperaPeloBloqueio_data();
    void cadaProcedimentoEsperaPeloBloqueio();
    void primeiraExecucaoParaNoBloqueio();
    void primeiraExecucaoParaNaLigacao();
    void primeiraExecucaoInterrompidaDepoisDeFalhar();
};

void TstInterrupcao::cleanup()
{
    qunsetenv("CONVERSOR_ESPERA_BLOQUEIO");
}

void TstInterrupcao::interrompidoEPremidoDeNovo_data()
{
    QTest::addColumn<QString>("caso");
    for (const QString& nome : casos().keys())
        QTest::newRow(qPrintable(nome)) << nome;
}

// Each procedure, interrupted midway (the operator closes the window and
// answers "Sim"), stops at the end of a unit it commits whole and says so
// instead of its end; what it committed stays (a transaction is undone
// whole). The request ends with the run: pressed again, it ends as one
// uninterrupted press does.
void TstInterrupcao::interrompidoEPremidoDeNovo()
{
    QFETCH(QString, caso);
    const Caso& c = casos().value(caso);

    Ambiente inteira;
    c.prepara(inteira);
    const QStringList inicio = c.estado(inteira);
    inteira.base = inteira.op.cedencias;
    c.corre(inteira);
    QVERIFY2(!interrompida(inteira.op), qPrintable(textos(inteira.op).join(u'|')));
    const QStringList referencia = c.estado(inteira);
    QVERIFY(referencia != inicio);

    Ambiente a;
    c.prepara(a);
    QCOMPARE(c.estado(a), inicio);
    a.base = a.op.cedencias;
    a.op.aoCeder = [&] {
        if (!a.op.interromper && c.progresso(a) >= c.aos)
            a.op.interromper = true;
    };
    c.corre(a);
    QVERIFY2(a.op.interromper, "the run ended before reaching the moment of the request");
    QVERIFY2(interrompida(a.op), qPrintable(textos(a.op).join(u'|')));
    for (const QString& t : textos(a.op))
        for (const QString& fim : c.fins)
            QVERIFY2(!t.contains(fim), qPrintable(t));
    QCOMPARE(a.op.caixas.size(), qsizetype(1) + (caso.startsWith(QStringLiteral("Recodificar"))
                                                 || caso.startsWith(QStringLiteral("Retirar"))));
    QVERIFY(!a.op.ocupadoAgora);
    const QStringList meio = c.estado(a);
    if (c.desfeitaInteira) {
        QCOMPARE(meio, inicio);
    } else {
        // It stopped midway: some of the work done, not all.
        QVERIFY(meio != inicio);
        QVERIFY(meio != referencia);
    }

    // As the window does when the run ends.
    a.op.interromper = false;
    a.op.aoCeder = nullptr;
    a.op.caixas.clear();
    c.corre(a);
    QVERIFY2(!interrompida(a.op), qPrintable(textos(a.op).join(u'|')));
    QCOMPARE(c.estado(a), referencia);
}

void TstInterrupcao::bloqueioDeOutroPrograma_data()
{
    QTest::addColumn<int>("botao");
    QTest::addColumn<bool>("interromper");
    QTest::newRow("1a Execucao") << 1 << false;
    QTest::newRow("1a Execucao, interrompida na espera") << 1 << true;
    QTest::newRow("3a Execucao") << 3 << false;
    QTest::newRow("3a Execucao, interrompida na espera") << 3 << true;
}

// Another program holds a write lock on the target for longer than the
// engine waits: the run waits once, with the window given its events all the
// while, and ends in one error box (never trying statement after statement,
// each waiting as long). With the interruption asked for during the wait, it
// stops at once and says it was interrupted.
void TstInterrupcao::bloqueioDeOutroPrograma()
{
    QFETCH(int, botao);
    QFETCH(bool, interromper);
    // Long enough that a prompt stop is told from a wait run out.
    const int espera = interromper ? 20000 : 2000;
    qputenv("CONVERSOR_ESPERA_BLOQUEIO", QByteArray::number(espera));
    Ambiente a;
    if (botao == 1)
        camposVazios(a);
    else
        linhasDeStock(a, 1);
    Ligacao outra;
    bloqueia(outra, a);

    // A yield with no new caption on the page: the run is waiting.
    int naEspera = 0;
    qsizetype legendas = 0;
    a.op.aoCeder = [&] {
        if (a.op.estadosFinais.size() == legendas)
            ++naEspera;
        legendas = a.op.estadosFinais.size();
        if (interromper && naEspera >= 20)
            a.op.interromper = true;
    };
    QElapsedTimer relogio;
    relogio.start();
    if (botao == 1)
        cmdLimpaNulos_Click(a.op);
    else
        cmdCalculaPrecos_Click(a.op);
    const qint64 ms = relogio.elapsed();

    QCOMPARE(a.op.caixas.size(), 1);
    QVERIFY2(naEspera >= 20, qPrintable(QString::number(naEspera)));
    QVERIFY(!a.op.ocupadoAgora);
    const teste::Operador::Caixa& caixa = a.op.caixas.at(0);
    if (interromper) {
        QVERIFY2(interrompida(a.op), qPrintable(caixa.texto));
        // Well inside the wait the engine would have spent.
        QVERIFY2(ms < espera / 2, qPrintable(QString::number(ms)));
    } else {
        QCOMPARE(caixa.icone, Janela::Icone::Critico);
        QVERIFY2(caixa.texto.startsWith(QStringLiteral("5") + kCrLf + QStringLiteral("database is locked")),
                 qPrintable(caixa.texto));
        // One wait, not one a statement (a dozen statements would wait a
        // dozen times as long).
        QVERIFY2(ms < 5 * espera, qPrintable(QString::number(ms)));
    }
    // Nothing was written under the lock.
    outra.executaDirecto(QStringLiteral("ROLLBACK"));
    if (botao == 1)
        QCOMPARE(a.conta(QStringLiteral("SELECT COUNT(*) FROM Clientes WHERE Grupo=''")), 1);
    else
        QCOMPARE(a.conta(QStringLiteral("SELECT COUNT(*) FROM MovProduto WHERE UPCompra IS NOT NULL")), 0);
}

void TstInterrupcao::cadaProcedimentoEsperaPeloBloqueio_data()
{
    QTest::addColumn<QString>("caso");
    // While the run waits, after a while: nothing happens ("preso até ao
    // fim"), the other program lets go, or the operator asks to interrupt.
    QTest::addColumn<QString>("durante");
    const char* nomes[] = {"Passo 4, lista",
                           "Passo 4, Actualizar Tipo Movimento",
                           "1a Execucao",
                           "2a Execucao, formula 1",
                           "2a Execucao, formula 2",
                           "2a Execucao, formula 3",
                           "3a Execucao, passo 1/2",
                           "4a Execucao",
                           "Recodificar 26 a 29",
                           "Retirar digitos",
                           "Retirar digitos, nenhum a alterar",
                           "Passo 6, Actualizar Saldo Doc. (Todos)",
                           "Passo 6, Acertar",
                           "Atribuicoes por antiguidade"};
    for (const char* nome : nomes)
        for (const char* durante : {"preso até ao fim", "libertado", "interrompido"})
            QTest::addRow("%s, %s", nome, durante) << QString::fromUtf8(nome) << QString::fromUtf8(durante);
}

// Another program holds a write lock on the target when a procedure that
// writes is pressed. Every one waits for it alike: held for longer than the
// wait, the run ends in the lock's error box (its number, description and
// hint), never in its closing message, with nothing written; let go while
// the run waits, the run goes on and ends as it would have on a free target;
// asked to interrupt while it waits, it ends as interrupted, nothing written.
void TstInterrupcao::cadaProcedimentoEsperaPeloBloqueio()
{
    QFETCH(QString, caso);
    QFETCH(QString, durante);
    const bool libertado = durante == QLatin1String("libertado");
    const bool interrompe = durante == QLatin1String("interrompido");
    const Caso c = casoBloqueio(caso);
    const bool recodifica = caso.startsWith(QStringLiteral("Recodificar")) || caso.startsWith(QStringLiteral("Retirar"));

    Ambiente livre;
    c.prepara(livre);
    c.corre(livre);
    const QStringList referencia = c.estado(livre);

    // A short wait when it runs out; else one far longer than the run waits
    // before the other program lets go or the operator asks to interrupt.
    qputenv("CONVERSOR_ESPERA_BLOQUEIO", libertado || interrompe ? "20000" : "300");
    Ambiente a;
    c.prepara(a);
    const QStringList inicio = c.estado(a);
    Ligacao outra;
    bloqueia(outra, a);
    bool largou = false;
    QElapsedTimer relogio;
    relogio.start();
    a.op.aoCeder = [&] {
        if (relogio.elapsed() < 100)
            return;
        if (libertado && !largou) {
            outra.executaDirecto(QStringLiteral("ROLLBACK"));
            outra.fecha();
            largou = true;
        }
        if (interrompe)
            a.op.interromper = true;
    };
    c.corre(a);
    if (outra.aberta())
        outra.executaDirecto(QStringLiteral("ROLLBACK"));

    QVERIFY(!a.op.ocupadoAgora);
    QVERIFY2(interrompida(a.op) == interrompe, qPrintable(textos(a.op).join(u'|')));
    if (interrompe) {
        QCOMPARE(a.op.caixas.size(), qsizetype(1) + recodifica);
        QCOMPARE(c.estado(a), inicio);
        return;
    }
    if (libertado) {
        // The run was still waiting when the lock went.
        QVERIFY2(largou, qPrintable(textos(a.op).join(u'|')));
        for (const QString& t : textos(a.op))
            QVERIFY2(!t.contains(QStringLiteral("database is locked")), qPrintable(t));
        for (const QString& fim : c.fins)
            QVERIFY2(textos(a.op).join(u'|').contains(fim), qPrintable(textos(a.op).join(u'|')));
        QCOMPARE(c.estado(a), referencia);
        return;
    }
    QCOMPARE(a.op.caixas.size(), qsizetype(1) + recodifica);
    const QString erro = a.op.caixas.last().texto;
    QVERIFY2(erro.startsWith(QStringLiteral("5") + kCrLf + QStringLiteral("database is locked") + kCrLf + kDicaBloqueada),
             qPrintable(erro));
    for (const QString& t : textos(a.op))
        for (const QString& fim : c.fins)
            QVERIFY2(!t.contains(fim), qPrintable(t));
    QCOMPARE(c.estado(a), inicio);
}

// Another program takes the target midway through "1ª Execução": what was
// filled before stays, the statement that met the lock is the last one tried,
// and the one error box names it and every field after it as left unfilled.
void TstInterrupcao::primeiraExecucaoParaNoBloqueio()
{
    qputenv("CONVERSOR_ESPERA_BLOQUEIO", "1000");
    Ambiente a;
    camposVazios(a);
    const QString armazem = QStringLiteral("Verificação de campos vazios -> MovCliente.Armazem");
    Ligacao outra;
    a.op.aoCeder = [&] {
        if (!outra.aberta() && a.op.estadosFinais.last() == armazem)
            bloqueia(outra, a);
    };
    cmdLimpaNulos_Click(a.op);
    outra.executaDirecto(QStringLiteral("ROLLBACK"));

    QCOMPARE(a.op.caixas.size(), 1);
    const teste::Operador::Caixa& caixa = a.op.caixas.at(0);
    QCOMPARE(caixa.icone, Janela::Icone::Critico);
    QVERIFY2(caixa.texto.startsWith(QStringLiteral("5") + kCrLf), qPrintable(caixa.texto));
    QCOMPARE(caixa.texto.split(kCrLf).last(),
             QStringLiteral("Não foi possível preencher: MovCliente.Armazem, MovCliente.Vendedor, MovCliente.Numero, "
                            "MovFornece.Armazem, MovFornece.Numero, MovFornece.NumeroFor, MovProduto.PMCusto, "
                            "MovProduto.UPCompra, MovProduto.UPCusto, MovProduto.Vendedor, MovProduto.Unidade, "
                            "MovProduto.Armazem, MovProduto.Localizacao, Localizacao."));
    QCOMPARE(a.op.estadosFinais.last(), QStringLiteral("Parou com um erro em: ") + armazem);
    QCOMPARE(a.linhas(QStringLiteral("SELECT Grupo,Vendedor FROM Clientes")), QStringList{QStringLiteral("000|01")});
    QCOMPARE(a.linhas(QStringLiteral("SELECT Armazem FROM MovCliente")), QStringList{QString()});
}

// "1ª Execução" on a database that can only be read stops at the first
// statement, which every other would meet as well.
void TstInterrupcao::primeiraExecucaoParaNaLigacao()
{
    Ambiente a;
    camposVazios(a);
    a.lig.executa(QStringLiteral("DELETE FROM MovCliente"));
    a.lig.fecha();
    a.servidor.soLeitura(a.servidor.baseDestino());
    int passos = 0;
    a.op.aoCeder = [&] { ++passos; };
    cmdLimpaNulos_Click(a.op);
    QCOMPARE(a.op.caixas.size(), 1);
    const QStringList partes = a.op.caixas.at(0).texto.split(kCrLf);
    QCOMPARE(partes.value(0), QStringLiteral("8"));
    QCOMPARE(partes.last(), QStringLiteral("Nenhum campo vazio foi preenchido."));
    // The first statement's caption, and no other; then where it stopped.
    QCOMPARE(a.op.estadosFinais.size(), 3);
    QCOMPARE(a.op.estadosFinais.at(1), QStringLiteral("Verificação de campos vazios -> Clientes.Grupo"));
    QCOMPARE(a.op.estadosFinais.at(2), QStringLiteral("Parou com um erro em: Verificação de campos vazios -> Clientes.Grupo"));
}

// "1ª Execução" interrupted after some fields failed on their own (a table
// the target lacks): the interruption's box still names them, with the first
// failure, and the fields filled before stay.
void TstInterrupcao::primeiraExecucaoInterrompidaDepoisDeFalhar()
{
    Ambiente a;
    camposVazios(a);
    a.lig.executa(QStringLiteral("DROP TABLE MovFornece"));
    a.op.aoCeder = [&] {
        if (a.op.estadosFinais.last().startsWith(QStringLiteral("Verificação de campos vazios -> MovProduto.")))
            a.op.interromper = true;
    };
    cmdLimpaNulos_Click(a.op);
    QCOMPARE(a.op.caixas.size(), 1);
    const QString texto = a.op.caixas.at(0).texto;
    QVERIFY2(interrompida(a.op), qPrintable(texto));
    QVERIFY2(texto.contains(QStringLiteral("Antes da interrupção, não foi possível preencher: MovFornece.Armazem, "
                                           "MovFornece.Numero, MovFornece.NumeroFor.")),
             qPrintable(texto));
    QVERIFY2(texto.contains(QStringLiteral("no such table: MovFornece")), qPrintable(texto));
    QCOMPARE(a.linhas(QStringLiteral("SELECT Grupo,Vendedor FROM Clientes")), QStringList{QStringLiteral("000|01")});
}

QTEST_GUILESS_MAIN(TstInterrupcao)
#include "tst_interrupcao.moc"
