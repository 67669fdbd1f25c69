// Runs step 2, rows of step 3 or the delivery-note renumbering of step 5 on a
// demo company, as the window runs them, in a process of its own: what the
// tests that stop a run midway (and the script that kills runs at random)
// start, stop and start again. It can also print what a conversion left, to
// compare two runs.
//
//   conversor-passo3 PASTA passo2
//   conversor-passo3 PASTA linhas [--eliminar] [--nao | --continua] (DESTINO... | --todas | --mestres)
//   conversor-passo3 PASTA guias
//   conversor-passo3 PASTA fotografia
//
// Every message box goes to the standard error; questions are answered "Sim"
// (with --nao, every question after the press's confirmation "Não"; with
// --continua, each as goes on converting: "Não" to stopping the press).
// Exits 0 when no error box was shown, 3 when one was, 2 on a wrong call.
#include "demo.h"
#include "operador.h"
#include "app/ligacoes.h"
#include "masters/passo3.h"
#include "postconversion/passo5.h"
#include <QCoreApplication>
#include <cstdio>

using namespace conv;

namespace {

class OperadorProcesso : public teste::Operador {
public:
    Resposta mensagem(const QString& texto, Icone icone, Botoes botoes, const QString& titulo) override
    {
        caixas << Caixa{texto, icone, botoes, titulo};
        std::fprintf(stderr, "[%s] %s\n", icone == Icone::Critico ? "erro" : "caixa", qPrintable(texto));
        if (icone == Icone::Critico)
            erros = true;
        if (botoes == Botoes::Ok)
            return Resposta::Ok;
        if ((botoes == Botoes::SimNao || botoes == Botoes::SimNaoPadraoNao) && nao
            && !texto.startsWith(QStringLiteral("Confirma a Importação")))
            return Resposta::Nao;
        if (botoes == Botoes::SimNao && continua && texto.contains(QStringLiteral("Parar a conversão agora?")))
            return Resposta::Nao;
        return botoes == Botoes::OkCancelar ? Resposta::Ok : Resposta::Sim;
    }
    std::optional<QString> pedeTexto(const QString& prompt, const QString&, const QString& proposta) override
    {
        std::fprintf(stderr, "[pergunta] %s\n", qPrintable(prompt));
        return proposta;
    }
    void status(const QString&) override {}
    void relatorioLinha(const QString& l) override { std::fprintf(stderr, "[relatorio] %s\n", qPrintable(l)); }
    bool erros = false;
    bool nao = false;
    bool continua = false;
};

int uso()
{
    std::fprintf(stderr, "uso: conversor-passo3 PASTA passo2 | linhas [--eliminar] DESTINO... | guias | fotografia\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.size() < 2)
        return uso();
    OperadorProcesso op;
    teste::usaDemo(op, args.takeFirst());
    const QString modo = args.takeFirst();
    if (modo == QStringLiteral("passo2")) {
        teste::passo2(op);
    } else if (modo == QStringLiteral("linhas")) {
        op.eliminarValor = args.removeAll(QStringLiteral("--eliminar")) ? 1 : 0;
        op.nao = args.removeAll(QStringLiteral("--nao")) > 0;
        op.continua = args.removeAll(QStringLiteral("--continua")) > 0;
        op.usaCatalogo();
        for (int i = 0; i < op.catalogo.size(); ++i) {
            auto& l = op.catalogo[i];
            l.marcada = args.contains(QStringLiteral("--todas")) || (args.contains(QStringLiteral("--mestres")) && i < 15)
                        || args.contains(l.destino, Qt::CaseInsensitive);
        }
        cmdConverteTabela_Click(op, conversoresPasso3());
    } else if (modo == QStringLiteral("guias")) {
        cmdAcertaGuiasRemessa_Click(op);
    } else if (modo == QStringLiteral("fotografia")) {
        Ligacao destino;
        Ligacao passagem;
        destino.abre(op.servidorTexto, op.baseDadosTexto, op.loginTexto, QString());
        passagem.abre(op.servidorTexto, QStringLiteral("VQ_") + op.baseDadosTexto, op.loginTexto, QString());
        for (const QString& l : teste::fotografiaConversao(destino, passagem))
            std::printf("%s\n", qPrintable(l));
    } else {
        return uso();
    }
    return op.erros ? 3 : 0;
}
