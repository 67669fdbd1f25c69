// The sections of one opening balance per legacy entity: clients, suppliers,
// other creditors, cash boxes and bank accounts.
#include "seccao.h"
#include "frame/main.h"
#include "masters/formas.h"
#include "masters/passagem.h"
#include "posting/documentos.h"
#include "posting/tesouraria.h"
#include <QDate>

namespace conv {

namespace {

const QString kSaldoInicial = QStringLiteral("Saldo Inicial");

// Where a legacy entity's balance goes: its key in the target, formed from the
// legacy code as the master conversion formed it; the target master that must
// hold that key (after FROM, one ? per value) and the same key among the
// section's documents; and the poster of its opening document.
struct Alvo {
    QString mestre;
    QString condicao;
    std::function<QVariantList(const QString& codi)> chave;
    // False when the poster refused the document (and said so).
    std::function<bool(const QVariantList& chave, const TipoSaldo& t, Quantia saldo)> lanca;
};

// Each entity of the target with a balance in its latest yearly row gets one
// opening document: a positive balance under the debit type, a negative one,
// made positive, under the credit type. Entities the target lacks, without a
// yearly row, of a zero balance or of a sign the company has no type for are
// passed over; so is one whose opening document an earlier run wrote. The
// yearly row whose balance was posted is marked with its document.
void converte(Saldos& s, const Alvo& a)
{
    if (!s.inicia())
        return;
    Consulta& existe = s.destino.prepara(s.destino.dialecto().primeiros(1, QStringLiteral("1 AS Existe FROM ") + a.mestre));
    s.percorre([&](const Entidade& e) {
        const QVariantList chave = a.chave(textoDe(e.codi));
        if (!temLinha(existe, chave) || e.saldos.isEmpty())
            return;
        const SaldoAnual& anual = e.saldos.first();
        Quantia saldo = anual.saldo;
        if (saldo == Quantia())
            return;
        const QString tipo = s.tipoDoSaldo(saldo);
        if (tipo.trimmed().isEmpty() || s.jaLancado(anual, a.condicao, chave))
            return;
        TipoSaldo t;
        if (!s.leTipo(tipo, e.codi, t))
            return;
        s.mostraEstado(e.codi);
        s.unidade([&] {
            if (a.lanca(chave, t, saldo))
                s.marca(anual);
        });
    });
}

// The opening document of a client or supplier: dated and due on the opening
// date, the balance as its total and open balance, certified.
DocumentoTerceiro documento(const Saldos& s, const QString& codigo, const TipoSaldo& t, Quantia saldo)
{
    DocumentoTerceiro d;
    d.Codigo = codigo;
    d.Numero = t.numero;
    d.Data = QDate::fromString(s.data, Qt::ISODate);
    d.Ano = s.ano;
    d.DataVenc = d.Data;
    d.Tipo = t.codigo;
    d.CondPag = 0;
    d.Modulo = t.modulo;
    d.ObservaExt = kSaldoInicial;
    d.TotalDoc = saldo;
    d.SaldoDoc = saldo;
    d.Certificado = true;
    return d;
}

// Suppliers and other creditors: supplier documents of the supplier's code.
void fornecedores(Saldos& s, QString (*codigo)(const QString&, int))
{
    const int tamanho = s.lancador.definicoes().TamCodFor;
    converte(s, {QStringLiteral("Fornece WHERE Codigo=?"), QStringLiteral("Codigo=?"),
                 [codigo, tamanho](const QString& codi) { return QVariantList{codigo(codi, tamanho)}; },
                 [&s](const QVariantList& chave, const TipoSaldo& t, Quantia saldo) {
                     DocumentoTerceiro d = documento(s, chave.at(0).toString(), t, saldo);
                     d.Afecta = t.afectaFor;
                     LancaMovFornece(s.lancador, d);
                     return true;
                 }});
}

} // namespace

void SaldosClientes(Saldos& s)
{
    const int tamanho = s.lancador.definicoes().TamCodCli;
    converte(s, {QStringLiteral("Clientes WHERE Codigo=?"), QStringLiteral("Codigo=?"),
                 [tamanho](const QString& codi) { return QVariantList{codigoCliente(codi, tamanho)}; },
                 [&s](const QVariantList& chave, const TipoSaldo& t, Quantia saldo) {
                     DocumentoTerceiro d = documento(s, chave.at(0).toString(), t, saldo);
                     d.Afecta = t.afectaCli;
                     LancaMovCliente(s.lancador, d);
                     return true;
                 }});
}

void SaldosFornecedores(Saldos& s)
{
    fornecedores(s, codigoFornecedor);
}

void SaldosOutrosCredores(Saldos& s)
{
    fornecedores(s, codigoOutroCredor);
}

void SaldosCaixas(Saldos& s)
{
    converte(s, {QStringLiteral("Caixas WHERE Codigo=?"), QStringLiteral("Caixa=?"),
                 [](const QString& codi) { return QVariantList{codigoCaixa(codi)}; },
                 [&s](const QVariantList& chave, const TipoSaldo& t, Quantia saldo) {
                     MovimentoCaixa m;
                     m.Caixa = chave.at(0).toString();
                     m.Data = s.data;
                     m.Afecta = t.afectaCaixa;
                     m.Tipo = t.codigo;
                     m.Numero = t.numero;
                     m.PagaComo = QStringLiteral("D");
                     m.ValorTotal = saldo;
                     m.Observa = kSaldoInicial;
                     // A movement the poster refuses is said, not lost.
                     const bool lancado = LancaMovCaixa(s.lancador, m);
                     if (!lancado)
                         EscreveRelatorio(s.janela,
                                          QStringLiteral("Saldo Inicial de Caixa não Lançado-> Caixa ") + m.Caixa
                                              + QStringLiteral(" Tipo ") + m.Tipo + QStringLiteral(" Nº ") + m.Numero
                                              + (m.Afecta.trimmed().toUpper() == QStringLiteral("NA")
                                                     ? QStringLiteral(" (Tipo sem Efeito na Caixa)")
                                                     : QStringLiteral(" (Documento já Existente)")));
                     s.lancador.sobeNumero(t.codigo, t.numero);
                     return lancado;
                 }});
}

void SaldosBancos(Saldos& s)
{
    // The account is the legacy code itself; its last two characters are the bank.
    converte(s, {QStringLiteral("ContaBan WHERE Banco=? AND Conta=?"), QStringLiteral("Banco=? AND Conta=?"),
                 [](const QString& codi) { return QVariantList{codigoBanco(codi), codi.trimmed()}; },
                 [&s](const QVariantList& chave, const TipoSaldo& t, Quantia saldo) {
                     MovimentoBanco m;
                     m.Banco = chave.at(0).toString();
                     m.Conta = chave.at(1).toString();
                     m.Data = s.data;
                     m.Afecta = t.afectaBan;
                     m.Tipo = t.codigo;
                     m.Numero = t.numero;
                     m.PagaComo = QStringLiteral("D");
                     m.ValorTotal = saldo;
                     m.Observa = kSaldoInicial;
                     m.Armazem = QStringLiteral("001");
                     QString erro;
                     const bool lancado = LancaMovBanco(s.lancador, m, &erro);
                     if (!lancado)
                         EscreveRelatorio(s.janela, QStringLiteral("Saldo Inicial de Bancos não Lançado-> Banco ") + m.Banco
                                                        + QStringLiteral(" Conta ") + m.Conta + QStringLiteral(" Tipo ")
                                                        + m.Tipo + QStringLiteral(" Nº ") + m.Numero + QStringLiteral(" (")
                                                        + erro + QStringLiteral(")"));
                     s.lancador.sobeNumero(t.codigo, t.numero);
                     return lancado;
                 }});
}

} // namespace conv
