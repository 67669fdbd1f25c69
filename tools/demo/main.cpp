// conversor-demo: the command line of the demo company maker.
#include "dbfescrita.h"
#include "destino.h"
#include "empresa.h"
#include "frame/erros.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <cstdio>

namespace conv::demo {
namespace {

// The least sizes the options take, and the target database of --tudo.
constexpr int kMinClientes = 10;
// With 20 products, the two faults that criaMestres plants fall on indexes 20/4 = 5 and 20/2 = 10,
// two different rows; with a single product both would land on index 0.
constexpr int kMinProdutos = 20;
constexpr qint64 kMinLinhas = 100;
// Names the database for criaDestino, for poeCartoesEmitidos and in the closing message. The help
// text spells out Demo.sqlite by hand, so a new name has to be changed there too.
const QString kBaseDemo = QStringLiteral("Demo");

// ---- Command line ---------------------------------------------------------------------

QString ajuda()
{
    // Each arg() call fills the lowest-numbered marker left, so the calls below follow the
    // numbers: %1 to %3 take the defaults of a fresh Tamanhos, %4 to %6 the minimums. Swapping two
    // calls would put a figure beside the wrong option without any error.
    return QStringLiteral(R"(Empresa de demonstração do conversor: ficheiros DBF de uma empresa fictícia,
uma base de dados destino vazia e as definições da janela.

Utilização:
  conversor-demo --dbf DIR [tamanhos]
      escreve em DIR os 35 ficheiros DBF conhecidos (VqCl01.dbf, ..., VqTb13.dbf)
  conversor-demo --destino SERVIDOR NOME
      cria a base de dados destino NOME, vazia, com a sua linha ParamGeral e
      os tipos de movimento dos saldos iniciais que ela indica
      (SERVIDOR "sqlite:DIR" é o motor embebido: o ficheiro DIR/NOME.sqlite)
  conversor-demo --tudo DIR [tamanhos]
      DIR/dbf com os ficheiros DBF e DIR/servidor/Demo.sqlite como destino,
      que já tem os cartões de pontos de metade dos clientes com cartão;
      mostra o que escrever na janela
  conversor-demo --definicoes SERVIDOR DIRDBF
      grava as definições da janela: servidor, login "sa" e directório DBF

Tamanhos (os mesmos tamanhos dão sempre os mesmos ficheiros):
  --clientes N   clientes distintos em VqCl01 (%1 por omissão, mínimo %4);
                 o ficheiro tem N + 2 registos (um repetido e um apagado)
  --produtos N   registos de VqPr01 (%2 por omissão, mínimo %5)
  --linhas N     registos de VqPr03, linhas de movimentos de produtos
                 (%3 por omissão, mínimo %6); documentos, guias, obras e
                 movimentos de bancos e caixas crescem com elas
  --formas       junta as formas de linhas que os ficheiros reais têm e que
                 duas tabelas do Passo 3 lêem: uma guia de entrada de um
                 fornecedor com o seu documento e a linha sem documento de
                 outro fornecedor com o mesmo número, produto e quantidade;
                 uma transferência e um lançamento directo de um cliente com
                 documento e a linha sem documento de outro cliente, iguais;
                 linhas com cliente e fornecedor; linhas sem documento

Dados: dois anos (2024 e 2025) de uma empresa de ferragens dos Açores;
documentos com as suas linhas, códigos que existem nas fichas e tabelas,
saldos anuais com o Ano, nomes com acentos (CP850) e apóstrofos.

Inconsistências deixadas de propósito. Com --tudo, todas as tabelas do
Passo 3 marcadas e as definições da janela por omissão, o relatório da
conversão mostra estas linhas, e só estas:
  1. VqCl01: o último registo repete o código do cliente 2
       Cliente Repetido -> 0000000002
  2. VqCl03: uma venda a dinheiro ao cliente X999, que VqCl01 não tem
       Cliente não Encontrado-> 000000X999 no Doc nº ... Dt: ...
  3. VqPr01: um produto com a classe de IVA 5 (as classes são de 1 a 4)
       Produto sem Taxa de IVA  -> (o código do produto)
  4. VqBc03: um movimento de banco com a data 30/02/2025, que não existe
     (o Passo 2 copia-a em branco)
       Data Inválida -> VqBc03 NumRegisto ... Data
  5. VqCl01: cada cliente com cartão de pontos e crédito de pontos cujo
     cartão a base destino não tem (--tudo põe lá o de metade dos clientes
     com cartão); com poucos clientes pode não haver nenhum
       Cliente sem Cartão de Pontos-> (o código) (Crédito ... não Convertido)
Deixadas também, sem linha no relatório:
  - VqPr03: uma linha de uma factura com o produto INEXISTENTE, que VqPr01 não
    tem; vai para o produto de substituição (S/Codigo). Sem esse código
    ("Classificar os Produdos não Encontrados..." desmarcado), o relatório diz
       Produto não Encontrado-> 0000INEXISTENTE - Artigo sem Ficha
  - VqPr01: um produto cujo fornecedor X777 não existe em VqFr01; o produto
    fica com a taxa de IVA do mercado por omissão
  - registos marcados como apagados, que a conversão não lê: em VqCl01 uma
    cópia antiga do cliente 3, em VqPr03 uma linha a mais de uma factura
    (fora dos totais da factura)
)")
        .arg(Tamanhos().clientes)
        .arg(Tamanhos().produtos)
        .arg(Tamanhos().linhas)
        .arg(kMinClientes)
        .arg(kMinProdutos)
        .arg(kMinLinhas);
}

void escreve(FILE* f, const QString& texto)
{
    // The byte array from toLocal8Bit() is a temporary that lives until the end of this statement,
    // so its pointer is valid for fputs but must not be kept. fputs prints a percent sign in a
    // path as it stands.
    std::fputs(texto.toLocal8Bit().constData(), f);
    std::fflush(f);
}

int erroDeUtilizacao(const QString& texto)
{
    // Bad usage gives exit code 2 and a failure during the work gives 1, so a script can tell them
    // apart.
    escreve(stderr, QStringLiteral("conversor-demo: %1\nVeja conversor-demo --help.\n").arg(texto));
    return 2;
}

// Writes the DBF files and says how long it took.
double escreveDbf(const QString& pasta, const Tamanhos& t)
{
    // The timer starts before the Empresa is built, so the seconds returned cover making the
    // masters as well as writing the files: 1500 ms give 1.5.
    QElapsedTimer relogio;
    relogio.start();
    Empresa(t).escreveTudo(pasta);
    return double(relogio.elapsed()) / 1000.0;
}

int corre(const QStringList& argumentos)
{
    // The loop merely collects the mode, the positionals and the sizes, and the checks after it
    // refuse bad combinations, so a usage error leaves the disk untouched. Index 0 is the
    // program's name, hence the start at 1.
    QString modo;
    QStringList posicionais;
    Tamanhos t;
    bool comTamanhos = false;
    for (int i = 1; i < argumentos.size(); ++i) {
        const QString& a = argumentos[i];
        if (a == u"-h"_qs || a == u"--help"_qs) {
            escreve(stdout, ajuda());
            return 0;
        }
        if (a == u"--clientes"_qs || a == u"--produtos"_qs || a == u"--linhas"_qs) {
            bool ok = false;
            // A missing value leaves ok false, and so does text that is not a number or does not
            // fit 64 bits; these cases end in the same message as a number out of range.
            const qint64 v = i + 1 < argumentos.size() ? argumentos[i + 1].toLongLong(&ok) : 0;
            const qint64 minimo = a == u"--clientes"_qs ? kMinClientes : a == u"--produtos"_qs ? kMinProdutos : kMinLinhas;
            // The cap of 10000000 keeps clients and products within an int, so the casts below
            // lose nothing. The number of lines stays a qint64 and may go up to 2^40.
            const qint64 maximo = a == u"--linhas"_qs ? qint64(1) << 40 : 10000000;
            if (!ok || v < minimo || v > maximo)
                return erroDeUtilizacao(QStringLiteral("%1 pede um número entre %2 e %3").arg(a).arg(minimo).arg(maximo));
            // Steps over the value, which the next turn would otherwise take as a positional. An
            // option given twice keeps its last value.
            ++i;
            comTamanhos = true;
            if (a == u"--clientes"_qs)
                t.clientes = int(v);
            else if (a == u"--produtos"_qs)
                t.produtos = int(v);
            else
                t.linhas = v;
        } else if (a == u"--formas"_qs) {
            // Counts as a size, so the check after the loop refuses it with --destino and
            // --definicoes, which write no DBF files.
            t.formas = true;
            comTamanhos = true;
        } else if (a == u"--dbf"_qs || a == u"--destino"_qs || a == u"--tudo"_qs || a == u"--definicoes"_qs) {
            // The same mode given twice is refused as well. A mode does not consume what follows
            // it: its arguments go to posicionais, so "--dbf DIR" and "DIR --dbf" mean the same.
            if (!modo.isEmpty())
                return erroDeUtilizacao(QStringLiteral("%1 e %2 não se juntam").arg(modo, a));
            modo = a;
        } else if (a.startsWith(u'-')) {
            return erroDeUtilizacao(QStringLiteral("opção desconhecida %1").arg(a));
        } else {
            posicionais.append(a);
        }
    }
    if (modo.isEmpty()) {
        escreve(stderr, ajuda());
        return 2;
    }
    const int esperados = modo == u"--dbf"_qs || modo == u"--tudo"_qs ? 1 : 2;
    // This exact count is also what makes posicionais[0], and posicionais[1] in the modes with two
    // arguments, valid indexes in the block below.
    if (posicionais.size() != esperados)
        return erroDeUtilizacao(QStringLiteral("%1 pede %2").arg(modo, esperados == 1 ? u"um directório"_qs
                                                                     : modo == u"--destino"_qs ? u"um servidor e um nome"_qs
                                                                                              : u"um servidor e um directório"_qs));
    if (comTamanhos && esperados == 2)
        return erroDeUtilizacao(QStringLiteral("os tamanhos só servem com --dbf e --tudo"));

    try {
        if (modo == u"--dbf"_qs) {
            const QString pasta = QDir(posicionais[0]).absolutePath();
            const double segundos = escreveDbf(pasta, t);
            escreve(stdout, QStringLiteral("Ficheiros DBF escritos em %1 (%2 linhas de produtos) em %3 s\n")
                                .arg(pasta)
                                .arg(t.linhas)
                                .arg(segundos, 0, 'f', 2));
        } else if (modo == u"--destino"_qs) {
            criaDestino(posicionais[0], posicionais[1]);
            escreve(stdout, QStringLiteral("Base de dados %1 criada em %2\n").arg(posicionais[1], posicionais[0]));
        } else if (modo == u"--tudo"_qs) {
            const QString raiz = QDir(posicionais[0]).absolutePath();
            const QString pastaDbf = raiz + u"/dbf"_qs;
            // criaDestino takes the folder from what follows the seven characters of "sqlite:" and
            // creates it. As raiz is absolute, the address shown for the window does not depend on
            // the folder the window is started from.
            const QString servidor = u"sqlite:"_qs + raiz + u"/servidor"_qs;
            const double segundos = escreveDbf(pastaDbf, t);
            criaDestino(servidor, kBaseDemo);
            // The target has to exist before the cards go in. This second Empresa holds the same
            // clients as the one that wrote the DBF files, because criaMestres starts from a fixed
            // seed and gets the same sizes, so the card codes match those in VqCl01.
            Empresa(t).poeCartoesEmitidos(servidor, kBaseDemo);
            escreve(stdout, QStringLiteral("Empresa de demonstração escrita em %1\n"
                                           "  ficheiros DBF:  %2 (%3 linhas de produtos, %4 s)\n"
                                           "  base de dados:  %1/servidor/%5.sqlite\n"
                                           "\n"
                                           "No \"Passo 2\" da janela do conversor escreva\n"
                                           "  Servidor SQL:                  %6\n"
                                           "  Login:                         sa\n"
                                           "  Base de Dados:                 %5\n"
                                           "  Directório dos Ficheiros DBF:  %2\n"
                                           "e carregue em \"Converter de DBF para SQL\".\n")
                                .arg(raiz, pastaDbf)
                                .arg(t.linhas)
                                .arg(segundos, 0, 'f', 2)
                                .arg(kBaseDemo, servidor));
        } else {
            const QString caminho = gravaDefinicoes(posicionais[0], posicionais[1]);
            escreve(stdout, QStringLiteral("Definições gravadas em %1\n").arg(caminho));
        }
    } catch (const ErroBD& e) {
        escreve(stderr, QStringLiteral("conversor-demo: erro %1: %2\n").arg(e.numero()).arg(e.descricao()));
        return 1;
    } catch (const std::exception& e) {
        escreve(stderr, QStringLiteral("conversor-demo: %1\n").arg(QString::fromLocal8Bit(e.what())));
        return 1;
    }
    return 0;
}

} // namespace
} // namespace conv::demo

int main(int argc, char* argv[])
{
    // Must exist before arguments() is called; the list it gives still has the program's name in
    // front, which corre skips.
    QCoreApplication app(argc, argv);
    return conv::demo::corre(app.arguments());
}
