#include "pontos.h"
#include "frame/main.h"
#include "frame/quantia.h"
#include "masters/definicoes.h"
#include "masters/formas.h"
#include "masters/passagem.h"
#include <QDate>
#include <QHash>
#include <QSet>

namespace conv {

namespace {

const QString kSaldoInicial = QStringLiteral("Saldo Inicial (criado a partir da conversão)");

// The column `coluna` of the legacy client rows (VqCl01) whose code is one of
// `codigos` (keys as chaveServidor makes them), by that key. Of two rows of one
// code the first copied counts. Only the wanted codes are kept, so memory
// follows the cards, not the client file.
QHash<QString, QVariant> leSaldos(Ligacao& origem, const QString& coluna, const QSet<QString>& codigos)
{
    QHash<QString, QVariant> saldos;
    if (codigos.isEmpty())
        return saldos;
    const Dialecto& d = origem.dialecto();
    Consulta c(origem, QStringLiteral("SELECT Codi,%1 FROM VqCl01%2 ORDER BY NumRegisto").arg(d.cita(coluna), d.semBloqueio()));
    c.executa();
    while (c.proxima()) {
        const QString k = chaveServidor(c.valor(0));
        if (codigos.contains(k) && !saldos.contains(k))
            saldos.insert(k, c.valor(1));
    }
    c.termina();
    return saldos;
}

// One card or client done: the bar moves and the window breathes.
void avanca(Janela& janela)
{
    janela.progressoValor(janela.progressoValorAtual() + 1);
    janela.progressoRedesenha();
    janela.cede();
}

// A signed balance as the points tables keep it: the magnitude, its sign in Afecta.
QString afecta(Quantia saldo)
{
    return saldo > Quantia() ? QStringLiteral("+") : QStringLiteral("-");
}

} // namespace

void ConvertePontosCartoes(Janela& janela, Ligacao& LigOrigem, Ligacao& LigDestino)
{
    const Dialecto& d = LigDestino.dialecto();
    const Linhas cartoes = leLinhas(
        LigOrigem, QStringLiteral("SELECT DISTINCT Cartao FROM VqGi05 WHERE Cartao<>'' ORDER BY Cartao"));
    janela.progressoMaximo(double(cartoes.size()) + 1);
    janela.progressoValor(0);

    // Rows are committed a batch at a time; what was written before an error
    // is committed as the error leaves.
    Lote lote(LigDestino);
    if (janela.eliminar() == 1) {
        LigDestino.executa(QStringLiteral("DELETE FROM PontosCartoes"));
        LigDestino.executa(QStringLiteral("DELETE FROM PontosHistorico"));
    }

    // A card number that does not read as a number other than 0 is no card.
    QSet<QString> validos;
    for (const QVariantList& l : cartoes) {
        if (ValorNumerico(textoDe(l.at(0))) != 0)
            validos.insert(chaveServidor(l.at(0)));
    }
    const QHash<QString, QVariant> saldos = leSaldos(LigOrigem, QStringLiteral("COMP_P"), validos);

    Consulta& cliente = LigDestino.prepara(d.primeiros(1, QStringLiteral("NumRegisto,Codigo FROM Clientes WHERE Codigo=?")));
    Consulta& cartaoExiste = LigDestino.prepara(
        d.primeiros(1, QStringLiteral("NumRegisto FROM PontosCartoes WHERE Cliente=? AND NumCartao=?")));
    Consulta& saldoExiste = LigDestino.prepara(d.primeiros(
        1, QStringLiteral("NumRegisto FROM PontosHistorico WHERE Terceiro=? AND NumCartao=? AND CliFor='C' AND Observa=?")));
    const QString marcaCliente = QStringLiteral(
        "UPDATE Clientes SET ClientePontos=1,ControlaContaCorrente=1,ValorIliq=1,ValorDesc=1,ValorIVA=1,"
        "ValorCarrespondenteSoma=1,ValorCarrespondenteSubtrai=1,PontosSomaValor=1,PontosSubtraiValor=1,"
        "PedeConfirmacaoLancamentos=1,ValorMinimoPontos=1,TipoControloSoma=2,TipoControloSubtrai=2,"
        "TipoControloDevolve=2 WHERE NumRegisto=?");
    const QString insereSaldo =
        QStringLiteral("INSERT INTO PontosHistorico (Terceiro,CliFor,NumCartao,Tipo,Numero,Data,Afecta,ValorIncid,Pontos,"
                       "LancManual,Utilizador,DataSys,Observa) VALUES (?,'C',?,'','',?,?,?,?,1,'00',%1,?)")
            .arg(d.agora());
    const QDate hoje = QDate::currentDate();
    const int tamCodCli = definicoesExecucao().TamCodCli;

    for (const QVariantList& l : cartoes) {
        avanca(janela);
        const QString cartao = textoDe(l.at(0));
        if (ValorNumerico(cartao) == 0)
            continue;

        cliente.executa({codigoCliente(cartao, tamCodCli)});
        if (!cliente.proxima()) {
            cliente.termina();
            continue;
        }
        const QVariant numRegisto = cliente.valor(0);
        const QString codigo = textoDe(cliente.valor(1));
        cliente.termina();
        LigDestino.executa(marcaCliente, {numRegisto});
        lote.linha();

        // A card the target already holds keeps its own history; a card whose
        // opening balance an earlier run wrote is not given it twice.
        if (temLinha(cartaoExiste, {codigo, cartao}) || temLinha(saldoExiste, {codigo, cartao, kSaldoInicial}))
            continue;
        const auto s = saldos.constFind(chaveServidor(cartao));
        if (s == saldos.constEnd())
            continue;
        // The sign is read before rounding: 0.4 writes 0 points under '+'.
        const Quantia saldo = Quantia::deVariant(*s);
        if (saldo == Quantia())
            continue;
        const qint64 pontos = (saldo < Quantia() ? -saldo : saldo).arredondaPar(0).unidades() / 10000;
        LigDestino.executa(insereSaldo, {codigo, cartao, hoje, afecta(saldo), pontos, pontos, kSaldoInicial});
    }
}

void ConvertePontosCreditos(Janela& janela, Ligacao& LigOrigem, Ligacao& LigDestino)
{
    const Dialecto& d = LigDestino.dialecto();
    const Linhas clientes =
        leLinhas(LigDestino, QStringLiteral("SELECT Codigo FROM Clientes WHERE ClientePontos=1 ORDER BY NumRegisto"));
    janela.progressoMaximo(double(clientes.size()) + 1);
    janela.progressoValor(0);

    Lote lote(LigDestino);
    if (janela.eliminar() == 1)
        LigDestino.executa(QStringLiteral("DELETE FROM PontosCreditos"));

    // A points client's card number is the last five characters of its code.
    QSet<QString> cartoes;
    for (const QVariantList& l : clientes)
        cartoes.insert(chaveServidor(ultimos(textoDe(l.at(0)), 5)));
    const QHash<QString, QVariant> saldos = leSaldos(LigOrigem, QStringLiteral("VALO_C"), cartoes);

    Consulta& cartaoExiste = LigDestino.prepara(
        d.primeiros(1, QStringLiteral("NumRegisto FROM PontosCartoes WHERE Cliente=? AND NumCartao=?")));
    Consulta& creditoExiste = LigDestino.prepara(d.primeiros(
        1, QStringLiteral("NumRegisto FROM PontosCreditos WHERE Terceiro=? AND NumCartao=? AND CliFor='C' AND "
                          "Tipo='' AND Numero=''")));
    const QString insereCredito =
        QStringLiteral("INSERT INTO PontosCreditos (CliFor,Terceiro,Data,Tipo,Numero,NumCartao,Pontos,Credito,Afecta,"
                       "Utilizador,DataSys,Identifica) VALUES ('C',?,?,'','',?,0,?,?,'00',%1,'')")
            .arg(d.agora());
    const QDate hoje = QDate::currentDate();

    for (const QVariantList& l : clientes) {
        avanca(janela);
        const QString codigo = textoDe(l.at(0));
        const QString cartao = ultimos(codigo, 5);
        if (!temLinha(cartaoExiste, {codigo, cartao}))
            continue;
        const auto s = saldos.constFind(chaveServidor(cartao));
        if (s == saldos.constEnd())
            continue;
        const Quantia credito = Quantia::deVariant(*s);
        // An opening credit that an earlier run wrote is not written twice.
        if (credito == Quantia() || temLinha(creditoExiste, {codigo, cartao}))
            continue;
        LigDestino.executa(insereCredito,
                           {codigo, hoje, cartao, (credito < Quantia() ? -credito : credito).variant(), afecta(credito)});
        lote.linha();
    }
}

} // namespace conv
