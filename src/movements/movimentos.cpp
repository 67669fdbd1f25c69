#include "movimentos.h"
#include "frame/main.h"
#include "masters/passagem.h"
#include "posting/unidade.h"
#include <vector>

namespace conv {

void Movimentos::mostraEliminando()
{
    MostraStatus(janela, QStringLiteral("Eliminando Registos na Tabela ") + destinoNome + QStringLiteral("..."));
    numerosAntesDeEliminar = NumerosDosTipos::le(destino);
}

QString ordemData(const Dialecto& d, const QString& coluna)
{
    const QString c = d.cita(coluna);
    return QStringLiteral("%1,%2,%3").arg(d.subcadeia(c, 7, 4), d.subcadeia(c, 4, 2), d.subcadeia(c, 1, 2));
}

void Movimentos::percorre(const Selecao& s, const std::function<void(const QVariantList&)>& converte)
{
    const Dialecto& d = origem.dialecto();
    if (!s.barraDaSeccao) {
        janela.progressoMaximo(double(ContaRegistos(origem, s.tabela, s.condicaoContagem, s.valoresContagem)) + 1);
        janela.progressoValor(0);
    }

    // The order is taken once, as keys only: memory stays small whatever the
    // table holds, and no read stays open while the rows are converted.
    QStringList ordem{ordemData(d)};
    for (const QString& c : s.ordem)
        ordem << d.cita(c);
    ordem << QStringLiteral("NumRegisto");
    std::vector<qint64> chaves;
    {
        Consulta c(origem, QStringLiteral("SELECT NumRegisto FROM %1%2 WHERE %3 ORDER BY %4")
                               .arg(d.cita(s.tabela), d.semBloqueio(), s.condicao, ordem.join(u',')));
        c.executa(s.valores);
        while (c.proxima())
            chaves.push_back(c.valor(0).toLongLong());
        c.termina();
    }
    if (chaves.empty())
        return;

    QStringList campos;
    for (const QString& c : s.campos)
        campos << d.cita(c);
    Consulta le(origem, QStringLiteral("SELECT %1 FROM %2 WHERE NumRegisto=? AND CONVERTIDO='N'")
                            .arg(campos.join(u','), d.cita(s.tabela)));
    const int n = int(s.campos.size());
    for (const qint64 chave : chaves) {
        janela.progressoValor(janela.progressoValorAtual() + 1);
        janela.progressoRedesenha();
        janela.cede();
        // Closing the window asked for the end of the run: the rows converted
        // so far stay, whole, and the rest stay pending.
        if (janela.interrupcaoPedida())
            break;
        const std::optional<QVariantList> linha = primeiraLinha(le, {chave}, n);
        if (!linha)
            continue;
        {
            Unidade u(destino, origem);
            converte(*linha);
            u.confirma();
        }
        lote.linha();
        if (interrompida)
            break;
    }
}

} // namespace conv
