#include "seccao.h"
#include "frame/main.h"
#include "frame/tipomov.h"
#include "masters/passagem.h"
#include "posting/unidade.h"
#include <QDate>
#include <algorithm>

namespace conv {

namespace {

// Whether a calculation year is one: four digits, of a year with a first of
// January.
bool eAno(const QString& ano)
{
    if (ano.size() != 4 || !std::all_of(ano.begin(), ano.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return false;
    return QDate(ano.toInt(), 1, 1).isValid();
}

QString leParametro(Ligacao& destino, const char* coluna)
{
    const QString c = QString::fromLatin1(coluna);
    return textoDe(DevolveValorSQL(destino, QStringLiteral("SELECT %1 FROM ParamGeral").arg(c), c, false));
}

Quantia saldoDe(const Consulta& c, int primeiro)
{
    Quantia saldo;
    for (int m = 0; m <= 12; ++m)
        saldo += Quantia::deVariant(c.valor(primeiro + m));
    for (int m = 0; m <= 12; ++m)
        saldo -= Quantia::deVariant(c.valor(primeiro + 13 + m));
    return saldo;
}

// A warehouse text as the walk groups it: Null apart from every text.
QString chaveArmazem(const QVariant& depa)
{
    return depa.isNull() ? QStringLiteral("\x01") : chaveServidor(depa);
}

} // namespace

bool Saldos::inicia()
{
    ano = leParametro(destino, "AnoCalculo").trimmed();
    if (!eAno(ano)) {
        janela.mensagem(QStringLiteral("Sem ano de Calculo definido!"), Janela::Icone::Aviso);
        return false;
    }
    data = ano + QStringLiteral("-01-01");
    tipoDebito = leParametro(destino, seccao.tipoDebito);
    tipoCredito = leParametro(destino, seccao.tipoCredito);
    if (eliminar == 1 && seccao.eliminando)
        elimina();
    janela.progressoMaximo(double(ContaRegistos(origem, QString::fromLatin1(seccao.mestre))) + 1);
    janela.progressoValor(0);
    return true;
}

QVariantList Saldos::tiposValidos() const
{
    QVariantList t;
    for (const QString& tipo : {tipoDebito, tipoCredito}) {
        if (!tipo.trimmed().isEmpty())
            t << tipo;
    }
    return t;
}

QString Saldos::condicaoTipos() const
{
    return QStringLiteral("Tipo IN (%1)").arg(Dialecto::marcas(tiposValidos().size()));
}

void Saldos::elimina()
{
    MostraStatus(janela, QStringLiteral("Eliminando Registos na Tabela Mov. de %1...").arg(QString::fromUtf8(seccao.eliminando)));
    const QVariantList tipos = tiposValidos();
    if (tipos.isEmpty())
        return;
    // Only the opening documents go: what the movement rows converted into the
    // same table stays. The types' last numbers stay too: the documents
    // posted next continue their series, never taking a number the target
    // has already issued.
    destino.executa(QStringLiteral("DELETE FROM %1 WHERE %2").arg(QString::fromLatin1(seccao.movimentos), condicaoTipos()),
                    tipos);
    origem.executa(QStringLiteral("UPDATE %1 SET CONVERTIDO='N' WHERE CONVERTIDO='S'")
                       .arg(origem.dialecto().cita(QString::fromLatin1(seccao.anual))));
    lote.depoisDeEliminar();
}

bool Saldos::jaLancado(const SaldoAnual& a, const QString& condicao, const QVariantList& chave)
{
    if (!a.convertido)
        return false;
    Consulta& c = destino.prepara(destino.dialecto().primeiros(
        1, QStringLiteral("NumRegisto FROM %1 WHERE %2 AND Data=? AND %3")
               .arg(QString::fromLatin1(seccao.movimentos), condicao, condicaoTipos())));
    QVariantList v = chave;
    v << valorData(data) << tiposValidos();
    return temLinha(c, v);
}

void Saldos::marca(const SaldoAnual& a)
{
    lancador.marca(QString::fromLatin1(seccao.anual), a.numRegisto);
}

QString Saldos::tipoDoSaldo(Quantia& saldo) const
{
    if (saldo > Quantia())
        return tipoDebito;
    saldo = -saldo;
    return tipoCredito;
}

bool Saldos::leTipo(const QString& tipo, const QVariant& codi, TipoSaldo& t)
{
    // Each balance starts from nothing: what one type said never passes to
    // the next balance.
    t = TipoSaldo{};
    t.codigo = tipo;
    LeTipoMovimento(destino, QString(), t.codigo, t.afectaCli, t.afectaFor, t.afectaStk, t.afectaBan,
                    t.afectaCaixa, t.modulo, t.afectaIva, t.numero);
    if (!t.numero.isEmpty())
        return true;
    EscreveRelatorio(janela, QStringLiteral("Tipo Mov. não Encontrado-> ") + tipo + QStringLiteral(" (")
                                 + QString::fromUtf8(seccao.estado) + textoDe(codi) + QStringLiteral(")"));
    return false;
}

void Saldos::mostraEstado(const QVariant& codi)
{
    MostraStatus(janela, QString::fromUtf8(seccao.estado) + textoDe(codi));
}

void Saldos::unidade(const std::function<void()>& escreve)
{
    {
        Unidade u(destino, origem);
        escreve();
        u.confirma();
    }
    lote.linha();
}

void Saldos::percorre(const std::function<void(const Entidade&)>& fn)
{
    // Each master row with every yearly row of its code, the latest first (of
    // each warehouse, for stock); a code without yearly rows comes once, with
    // none. The join pairs codes as the server compares text.
    const Dialecto& d = leitura.dialecto();
    const QString mestre = QString::fromLatin1(seccao.mestre);
    const QString anual = QString::fromLatin1(seccao.anual);
    QStringList campos{QStringLiteral("m.NumRegisto"), QStringLiteral("m.Codi"),
                       seccao.porArmazem ? QStringLiteral("m.CMed") : QStringLiteral("NULL"),
                       QStringLiteral("y.NumRegisto"),
                       seccao.porArmazem ? QStringLiteral("y.Depa") : QStringLiteral("NULL"),
                       QStringLiteral("y.CONVERTIDO")};
    for (const char* lado : {"DEBI", "CRED"}) {
        for (int m = 0; m <= 12; ++m)
            campos << QStringLiteral("y.%1%2").arg(QString::fromLatin1(lado)).arg(m);
    }
    enum { NumMestre, Codi, CMed, NumAnual, Depa, Convertido, Valores };
    Consulta c(leitura, QStringLiteral("SELECT %1 FROM %2 m%3 LEFT JOIN %4 y%3 ON y.Codi=m.Codi "
                                       "ORDER BY m.Codi, m.NumRegisto%5, y.Ano DESC, y.NumRegisto DESC")
                            .arg(campos.join(u','), d.cita(mestre), d.semBloqueio(), d.cita(anual),
                                 seccao.porArmazem ? QStringLiteral(", y.Depa") : QString()));
    c.executa();

    Entidade e;
    QVariant numMestre;
    QString chaveAnterior;
    bool primeira = true;
    bool repetida = false;
    QString armazemAnterior;
    auto entrega = [&] {
        if (!primeira && !repetida)
            fn(e);
    };
    while (c.proxima()) {
        if (primeira || c.valor(NumMestre) != numMestre) {
            entrega();
            janela.progressoValor(janela.progressoValorAtual() + 1);
            janela.progressoRedesenha();
            janela.cede();
            // Closing the window asked for the end of the run: the codes
            // written so far stay, the rest stay pending.
            if (janela.interrupcaoPedida()) {
                c.termina();
                return;
            }
            numMestre = c.valor(NumMestre);
            const QString chave = chaveServidor(c.valor(Codi));
            // A code the master file holds twice has one balance, not two.
            repetida = !primeira && chave == chaveAnterior;
            chaveAnterior = chave;
            primeira = false;
            e = Entidade{c.valor(Codi), c.valor(CMed), {}};
            armazemAnterior.clear();
        }
        if (c.valor(NumAnual).isNull())
            continue;
        // The first row of a code (of a warehouse) is its latest year.
        const QString armazem = chaveArmazem(c.valor(Depa));
        if (!e.saldos.isEmpty() && (!seccao.porArmazem || armazem == armazemAnterior))
            continue;
        armazemAnterior = armazem;
        e.saldos << SaldoAnual{c.valor(Depa), saldoDe(c, Valores), c.valor(NumAnual).toLongLong(),
                               textoDe(c.valor(Convertido)).trimmed().toUpper() == QStringLiteral("S")};
    }
    c.termina();
    entrega();
}

} // namespace conv
