#include "tesouraria.h"
#include "formas.h"
#include "seccao.h"
#include "frame/main.h"
#include <functional>

// Banks with their accounts, cash boxes and payment methods. A row is inserted
// only when its code is missing from the target; existing rows never change.
namespace conv {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kUtilizador = QStringLiteral("00");
const QString kNaoDefinido = QStringLiteral("Não Definido");

using Linhas = QList<QVariantList>;

// The staging rows, read to the end before anything else runs on the
// connection (SQL Server's drivers keep one open result per connection).
Linhas leLinhas(Ligacao& lig, const QString& sql)
{
    Linhas linhas;
    Consulta c(lig, sql);
    c.executa();
    const int n = c.registo().count();
    while (c.proxima()) {
        QVariantList l;
        l.reserve(n);
        for (int i = 0; i < n; ++i)
            l << c.valor(i);
        linhas << l;
    }
    return linhas;
}

bool temLinha(Consulta& c, const QVariantList& valores)
{
    c.executa(valores);
    const bool r = c.proxima();
    c.termina();
    return r;
}

// `texto` followed, for each note that is not blank, by a line break and the note.
QString juntaNotas(QString texto, std::initializer_list<QString> notas)
{
    for (const QString& n : notas) {
        if (!n.trimmed().isEmpty())
            texto += kCrLf + n;
    }
    return texto;
}

// One treasury section: the delete step, the staging rows in copy order and,
// for every row with a code, the row added when the code is missing. `extra`
// runs after that test for every row with a code.
void converte(Seccao& s, const QString& tabela, const QString& colunasLidas, const QStringList& colunas,
              QString (*formaCodigo)(const QString&),
              const std::function<QVariantList(const QString&, const QVariantList&)>& valores,
              const std::function<void(const QString&, const QVariantList&)>& extra = {})
{
    const Dialecto& d = s.destino.dialecto();
    s.preparaProgresso(tabela);
    const Linhas linhas = leLinhas(s.origem, QStringLiteral("SELECT %1 FROM %2 ORDER BY NumRegisto")
                                                 .arg(colunasLidas, s.origem.dialecto().cita(tabela)));
    Consulta sonda(s.destino,
                   d.primeiros(1, QStringLiteral("1 AS Existe FROM %1 WHERE Codigo=?").arg(d.cita(s.destinoNome))));
    Consulta insere(s.destino, d.insere(s.destinoNome, colunas), false);
    for (const QVariantList& l : linhas) {
        s.avanca();
        const QString codigo = formaCodigo(l.at(0).toString());
        MostraStatus(s.janela, s.destinoNome + QStringLiteral(" -> ") + codigo);
        if (codigo.trimmed().isEmpty())
            continue;
        if (!temLinha(sonda, {codigo})) {
            insere.executa(valores(codigo, l));
            insere.termina();
        }
        if (extra)
            extra(codigo, l);
    }
}

void eliminaConvertidos(Seccao& s, const QString& tabela)
{
    s.destino.executa(QStringLiteral("DELETE FROM %1 WHERE ConfPassa=5").arg(s.destino.dialecto().cita(tabela)));
}

void converteBancos(Seccao& s)
{
    if (s.elimina()) {
        s.mostraEliminando();
        eliminaConvertidos(s, QStringLiteral("Bancos"));
        eliminaConvertidos(s, QStringLiteral("ContaBan"));
    }
    const Dialecto& d = s.destino.dialecto();
    // The account is found by bank and by the whole legacy code as read, which
    // is also the account number: several legacy accounts ending in the same
    // two characters make one bank with one account each.
    Consulta conta(s.destino, d.primeiros(1, QStringLiteral("1 AS Existe FROM ContaBan WHERE Banco=? AND Conta=?")));
    Consulta insereConta(s.destino,
                         d.insere(QStringLiteral("ContaBan"),
                                  {QStringLiteral("Banco"), QStringLiteral("Conta"), QStringLiteral("Nib"),
                                   QStringLiteral("Plafom"), QStringLiteral("GestorConta"), QStringLiteral("Contabil"),
                                   QStringLiteral("Observa"), QStringLiteral("PagaComo"),
                                   QStringLiteral("LocalEmissao"), QStringLiteral("TipoConta"),
                                   QStringLiteral("Defeito"), QStringLiteral("Situacao"), QStringLiteral("ConfPassa"),
                                   QStringLiteral("Utilizador"), QStringLiteral("DataSys")}),
                         false);
    // Columns read: 0 Codi, 1 Nome, 2 Telf, 3 TFax, 4 Mora, 5 Loca, 6 TCodP,
    // 7 Emai, 8 Cont, 9 Obse1, 10 Obse2, 11 Obse3, 12 NIB.
    converte(
        s, QStringLiteral("VqBc01"),
        QStringLiteral("Codi, Nome, Telf, TFax, Mora, Loca, TCodP, Emai, Cont, Obse1, Obse2, Obse3, NIB"),
        {QStringLiteral("Codigo"), QStringLiteral("Descricao"), QStringLiteral("Telefone"), QStringLiteral("Fax"),
         QStringLiteral("Morada1"), QStringLiteral("Morada2"), QStringLiteral("CodPostal"), QStringLiteral("Email"),
         QStringLiteral("CmdLine"), QStringLiteral("Observa"), QStringLiteral("Situacao"), QStringLiteral("ConfPassa"),
         QStringLiteral("Utilizador"), QStringLiteral("DataSys")},
        codigoBanco,
        [&](const QString& codigo, const QVariantList& l) {
            const QString nome = l.at(1).toString();
            const QString descricao = nome.trimmed().isEmpty() ? kNaoDefinido : SemApostrofo(nome);
            const QString cont = l.at(8).toString();
            const QString observa = juntaNotas(cont.trimmed().isEmpty() ? QString() : cont,
                                               {l.at(9).toString(), l.at(10).toString(), l.at(11).toString()});
            return QVariantList{codigo, descricao, l.at(2), l.at(3), l.at(4), l.at(5), l.at(6), l.at(7), QString(),
                                observa, QStringLiteral("A"), 5, kUtilizador, MomentoAtual(s.destino)};
        },
        [&](const QString& codigo, const QVariantList& l) {
            if (temLinha(conta, {codigo, l.at(0)}))
                return;
            const QString obse1 = l.at(9).toString();
            const QString observa = juntaNotas(obse1.trimmed().isEmpty() ? QString() : obse1,
                                               {l.at(10).toString(), l.at(11).toString()});
            insereConta.executa({codigo, l.at(0), ultimos(l.at(12).toString().trimmed(), 21), 999999999, l.at(8),
                                 QString(), observa, QString(), QString(), QString(), 0, QStringLiteral("A"), 5,
                                 kUtilizador, MomentoAtual(s.destino)});
            insereConta.termina();
        });
}

void converteCaixas(Seccao& s)
{
    if (s.elimina()) {
        s.mostraEliminando();
        eliminaConvertidos(s, s.destinoNome);
    }
    converte(s, QStringLiteral("VqCx01"), QStringLiteral("Codi, Nome"),
             {QStringLiteral("Codigo"), QStringLiteral("Descricao"), QStringLiteral("Contabil"),
              QStringLiteral("Observa"), QStringLiteral("Situacao"), QStringLiteral("ConfPassa"),
              QStringLiteral("Utilizador"), QStringLiteral("DataSys")},
             codigoCaixa, [&](const QString& codigo, const QVariantList& l) {
                 // An empty name gives an empty description; only an absent one is "Não Definido".
                 const QString descricao = l.at(1).isNull() ? kNaoDefinido : SemApostrofo(l.at(1).toString());
                 return QVariantList{codigo, descricao, QString(), QString(), QStringLiteral("A"), 5, kUtilizador,
                                     MomentoAtual(s.destino)};
             });
}

void convertePagaComo(Seccao& s)
{
    if (s.elimina()) {
        s.mostraEliminando();
        eliminaConvertidos(s, s.destinoNome);
    }
    converte(s, QStringLiteral("VqTb05"), QStringLiteral("Codi, Descr"),
             {QStringLiteral("Codigo"), QStringLiteral("Descricao"), QStringLiteral("Reembolso"),
              QStringLiteral("Foto"), QStringLiteral("ConfPassa"), QStringLiteral("Utilizador"),
              QStringLiteral("DataSys")},
             codigoPagaComo, [&](const QString& codigo, const QVariantList& l) {
                 const QVariant descricao = l.at(1).isNull() ? QVariant(kNaoDefinido)
                                                             : QVariant(l.at(1).toString().left(25));
                 return QVariantList{codigo, descricao, 0, QString(), 5, kUtilizador, MomentoAtual(s.destino)};
             });
}

} // namespace

void ConverteTesouraria(Janela& janela, QString& destino, int& eliminar)
{
    destino = destino.trimmed().toUpper();
    Ligacao origem;
    Ligacao destinoLig;
    abreLigacoesConversao(janela, origem, destinoLig);
    janela.ocupado(true);
    janela.progressoValor(0);
    Seccao s{janela, origem, destinoLig, destino, eliminar};
    if (destino == QStringLiteral("BANCOS"))
        converteBancos(s);
    else if (destino == QStringLiteral("CAIXAS"))
        converteCaixas(s);
    else if (destino == QStringLiteral("PAGACOMO"))
        convertePagaComo(s);
    janela.ocupado(false);
}

} // namespace conv
