#include "antiguidade.h"
#include "atribuicoes.h"
#include "interrupcao.h"
#include "frame/main.h"
#include <QLocale>
#include <vector>

namespace conv {

using namespace atribuicoes;

namespace {

// The effects on the current account of the two sides of a settlement.
struct Efeitos {
    QString pagos;   // paying documents: the condition on Afecta
    QString devido;  // owed documents
    QString pendentes; // the message when receipts are pending
};

const Efeitos& efeitos(const Lado& lado)
{
    static const Efeitos clientes{QStringLiteral("(Afecta='C+' OR Afecta='D-')"), QStringLiteral("Afecta='D+'"),
                                  QStringLiteral("Existem recibos pendentes para este cliente.")};
    static const Efeitos fornecedores{QStringLiteral("(Afecta='D+' OR Afecta='C-')"), QStringLiteral("Afecta='C+'"),
                                      QStringLiteral("Existem recibos pendentes para este Fornecedor.")};
    return lado.painel == Janela::Painel::Clientes ? clientes : fornecedores;
}

struct Documento {
    qint64 numRegisto = 0;
    QString codigo, numero, tipo, ano;
    QVariant data;       // carried into the settlement as the database gave it
    QVariant saldoLido;  // what the optimistic update expects to find
    Quantia saldo;
};

Documento leDocumento(const Consulta& c)
{
    Documento d;
    d.numRegisto = c.valor(0).toLongLong();
    d.codigo = c.valor(1).toString();
    d.numero = c.valor(2).toString();
    d.tipo = c.valor(3).toString();
    d.ano = c.valor(4).toString();
    d.data = c.valor(5);
    d.saldoLido = c.valor(6);
    d.saldo = Quantia::deVariant(d.saldoLido);
    return d;
}

// Lowers the balance of `doc` by `valor`, where it still holds what was read.
void baixa(Ligacao& lig, const Lado& lado, Documento& doc, Quantia valor)
{
    const Quantia novo = doc.saldo - valor;
    gravaSaldo(lig, lado.tabela, doc.numRegisto, doc.saldoLido, novo, nomeDocumento(doc.tipo, doc.numero, doc.ano));
    doc.saldo = novo;
    doc.saldoLido = novo.variant();
}

// The amount as a currency of the running locale with two decimals, right-
// aligned in 20 characters (a longer text whole).
QString textoValor(Quantia valor)
{
    const double arredondado = Arredonda(valor, 2, 1).paraDouble();
    return PreencheTexto(QLocale().toCurrencyString(arredondado, QLocale().currencySymbol(), 2), 20,
                         QStringLiteral(" "), true);
}

QString linhaRelatorio(const Documento& pago, const Documento& devido, Quantia valor)
{
    return QStringLiteral("Documento ") + pago.tipo + QStringLiteral(" - nº ") + pago.numero + QStringLiteral(" - ")
        + pago.ano + QStringLiteral("   ->   ") + devido.tipo + QStringLiteral(" - nº ") + devido.numero
        + QStringLiteral(" - ") + devido.ano + QStringLiteral("  Valor de ") + textoValor(valor);
}

Janela::Pagina pagina(const Lado& lado)
{
    return lado.painel == Janela::Painel::Clientes ? Janela::Pagina::AntiguidadeClientes
                                                   : Janela::Pagina::AntiguidadeFornecedores;
}

void interrompidas(Janela& janela, const Lado& lado)
{
    avisaInterrupcaoNaPagina(janela, pagina(lado), QStringLiteral("Atribuições por antiguidade interrompidas."),
                             QStringLiteral("As atribuições já feitas ficam; volte a carregar no botão para fazer "
                                            "as restantes."));
}

void atribui(Janela& janela, const Lado& lado)
{
    const Janela::Painel painel = lado.painel;
    // Compared as typed: a code without the stored zero fill matches nothing.
    const QString codigo = janela.atribTerceiro(painel);
    if (codigo.trimmed().isEmpty())
        return;
    janela.atribRelatorioLimpa(painel);

    Ligacao lig;
    if (!abreDestino(janela, lig, 120, 60))
        return;
    const Dialecto& d = lig.dialecto();
    const Efeitos& e = efeitos(lado);

    // Receipts still being processed would change these balances under us.
    const bool pendentes =
        lig.valor(d.primeiros(1, QStringLiteral("1 FROM LinRec%1 WHERE Terceiro=? AND CliFor=? AND Processado<>'S'")
                                     .arg(d.semBloqueio())),
                  {codigo, lado.cliFor})
            .isValid();
    if (pendentes) {
        lig.fecha();
        janela.mensagem(e.pendentes, Janela::Icone::Aviso);
        return;
    }
    janela.ocupado(true);

    // One party's open documents of each side, oldest first, read whole: the
    // matches write on the same connection, and each match carries the
    // balances it saved on to the next. A balance that another connection
    // changes meanwhile stops the run when it is saved (gravaSaldo).
    const QString sql = QStringLiteral("SELECT NumRegisto,Codigo,Numero,Tipo,Ano,Data,SaldoDoc FROM ") + lado.tabela
        + QStringLiteral(" WHERE Codigo=? AND SaldoDoc>0 AND %1 ORDER BY Data,NumRegisto");
    auto abertos = [&](const QString& efeitos) {
        std::vector<Documento> l;
        Consulta& c = lig.prepara(sql.arg(efeitos));
        c.executa({codigo});
        while (c.proxima())
            l.push_back(leDocumento(c));
        c.termina();
        return l;
    };
    std::vector<Documento> pagos = abertos(e.pagos);
    std::vector<Documento> devidos = abertos(e.devido);
    const QString sqlAtribui = d.insere(
        QStringLiteral("Atribui"),
        {QStringLiteral("Tipo0"), QStringLiteral("Ano0"), QStringLiteral("Num0"), QStringLiteral("Data0"),
         QStringLiteral("Tipo1"), QStringLiteral("Ano1"), QStringLiteral("Num1"), QStringLiteral("Data1"),
         QStringLiteral("Avalor"), QStringLiteral("CliFor"), QStringLiteral("Terceiro"), QStringLiteral("Utilizador"),
         QStringLiteral("DataSys"), QStringLiteral("ConfPassa")});

    // Each match uses up at least one of the two: the oldest paying document
    // pays the oldest owed ones until it is spent, and an owed document left
    // partly open is the first that the next one pays.
    auto devido = devidos.begin();
    for (Documento& pago : pagos) {
        while (pago.saldo > Quantia() && devido != devidos.end()) {
            const Quantia valor = std::min(devido->saldo, pago.saldo);
            // The settlement and both balances are one change: all or none.
            Transaccao t(lig);
            lig.executa(sqlAtribui, {pago.tipo, pago.ano, pago.numero, pago.data, devido->tipo, devido->ano,
                                     devido->numero, devido->data, valor.variant(), lado.cliFor, pago.codigo,
                                     QStringLiteral("00"), MomentoAtual(lig), 5});
            baixa(lig, lado, pago, valor);
            baixa(lig, lado, *devido, valor);
            t.confirma();

            janela.atribRelatorioLinha(painel, linhaRelatorio(pago, *devido, valor));
            janela.cede();
            // Each match is whole: interrupted, those made stay, and a new
            // press settles what they left open.
            if (janela.interrupcaoPedida()) {
                lig.fecha();
                interrompidas(janela, lado);
                return;
            }
            if (devido->saldo == Quantia())
                ++devido;
        }
    }
    lig.fecha();
    janela.ocupado(false);
    janela.mensagem(QStringLiteral("Processo Concluído"), Janela::Icone::Informacao);
}

void corre(Janela& janela, const Lado& lado)
{
    ComTratamentoNaPagina(janela, pagina(lado), QStringLiteral("A efectuar as atribuições por antiguidade..."),
                          [&] { interrompidas(janela, lado); }, [&] { atribui(janela, lado); });
}

} // namespace

void cmdAtribuiIndirect_Click(Janela& janela)
{
    corre(janela, clientes());
}

void cmdAtribuiIndirectFOR_Click(Janela& janela)
{
    corre(janela, fornecedores());
}

} // namespace conv
