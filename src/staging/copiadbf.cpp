#include "copiadbf.h"
#include "dbf.h"
#include "frame/erros.h"
#include "frame/main.h"
#include <limits>
#include <memory>

namespace conv {

void ResumoCopia::conta(QList<Ocorrencias>& lista, const QString& tabela, const QString& campo, qint64 n)
{
    ContagemCampo::soma(lista, tabela, campo, n);
}

QString ResumoCopia::texto() const
{
    QString t;
    auto junta = [&t](const QList<Ocorrencias>& lista, const QString& titulo) {
        if (lista.isEmpty())
            return;
        if (!t.isEmpty())
            t += QStringLiteral("\r\n\r\n");
        t += titulo;
        for (const Ocorrencias& o : lista)
            t += QStringLiteral("\r\n%1.%2: %3").arg(o.tabela, o.campo).arg(o.quantas);
    };
    junta(datasInvalidas, QStringLiteral("Datas inválidas, copiadas em branco:"));
    junta(numerosIlegiveis, QStringLiteral("Valores numéricos ilegíveis, copiados como 0 ou como o número com que começam:"));
    junta(numerosForaDeAlcance, QStringLiteral("Valores numéricos fora do alcance de um montante, copiados como 0:"));
    junta(caracteresSubstituidos,
          QStringLiteral("Caracteres que a página de código %1 da base de dados não tem, copiados como um "
                         "equivalente (linhas por \"-\", \"|\" e \"+\", letras sem o acento, o resto por \"?\"):")
              .arg(paginaCodigo));
    return t;
}

namespace {

// A number field's value as the amount the staging column keeps: read from
// its text exactly (a double holds no more than 15 digits), 0 when blank.
// What cannot be an amount is counted and copied as 0.
Quantia quantia(const LeitorDbf& leitor, int i, const QString& tabela, ResumoCopia* resumo)
{
    const bool ilegivel = leitor.numeroIlegivel(i);
    if (ilegivel && resumo)
        ResumoCopia::conta(resumo->numerosIlegiveis, tabela, leitor.campos().at(i).nome);
    if (!ilegivel) {
        const QLatin1String texto = leitor.textoNumero(i);
        if (!texto.isEmpty()) {
            if (const std::optional<Quantia> q = Quantia::deDecimal(texto))
                return *q;
        }
    }
    // The binary kinds, a number with an exponent, the number an unreadable
    // field starts with.
    const std::optional<double> v = leitor.numero(i);
    if (!v)
        return Quantia();
    if (const std::optional<Quantia> q = Quantia::deDoubleNoAlcance(*v))
        return *q;
    if (resumo)
        ResumoCopia::conta(resumo->numerosForaDeAlcance, tabela, leitor.campos().at(i).nome);
    return Quantia();
}

// The DBF file of `pasta` that becomes staging table `tabela`, opened: its
// header and field descriptors read and checked against its size, and each
// field that gets a column named as a column can be.
std::unique_ptr<LeitorDbf> abreFicheiro(const QString& pasta, const QString& tabela)
{
    const QString caminho = localizaFicheiroDbf(pasta, tabela + QStringLiteral(".DBF"));
    if (caminho.isEmpty())
        throw ErroBD(ErroBD::kSemNumero, QStringLiteral("O ficheiro %1.dbf não existe em \"%2\".").arg(tabela, pasta));
    auto leitor = std::make_unique<LeitorDbf>(caminho);
    for (const CampoDbf& c : leitor->campos()) {
        if (c.genero != CampoDbf::Genero::Outro && !Dialecto::identificadorValido(c.nome))
            throw ErroBD(ErroBD::kSemNumero, QStringLiteral("O ficheiro %1 tem um campo de nome inválido: \"%2\".")
                                                 .arg(leitor->nome(), c.nome));
    }
    return leitor;
}

} // namespace

void verificaFicheiroDbf(const QString& pasta, const QString& nome)
{
    const QString tabela = tabelaDoFicheiro(nome);
    if (!tabela.isEmpty())
        abreFicheiro(pasta, tabela);
}

QString tabelaDoFicheiro(const QString& nome)
{
    QString tabela = nome.toUpper();
    if (tabela == QStringLiteral("TEXT.DBF"))
        return {};
    if (tabela.endsWith(QStringLiteral(".DBF")))
        tabela.chop(4);
    return tabela;
}

bool ConverteFicheiroDBF(Janela& janela, QString& nome, ResumoCopia* resumo)
{
    const QString tabela = tabelaDoFicheiro(nome);
    nome = tabela.isEmpty() ? nome.toUpper() : tabela;
    if (tabela.isEmpty())
        return true;

    const QString pasta = janela.caminhoDbf();
    Ligacao passagem;
    AbreLigacaoDaJanela(janela, passagem, QStringLiteral("VQ_") + janela.baseDados(), 120, 60);

    janela.ocupado(true);

    const std::unique_ptr<LeitorDbf> aberto = abreFicheiro(pasta, tabela);
    LeitorDbf& leitor = *aberto;
    const double n = double(ContaRegistos(pasta, tabela + QStringLiteral(".dbf"))) + 1;
    janela.progressoValor(0);
    janela.progressoMaximo(1);
    janela.progressoMaximo(n);
    janela.progressoValor(0);

    const Dialecto& d = passagem.dialecto();

    // The staging columns: every field but those of other kinds.
    QList<int> copiados;
    QStringList definicoes;
    QStringList colunas{QStringLiteral("CONVERTIDO")};
    definicoes << d.colunaIdentidade(QStringLiteral("NumRegisto"), QStringLiteral("PRK_") + tabela)
               << d.cita(QStringLiteral("CONVERTIDO")) + u' ' + d.tipoTexto(1) + QStringLiteral(" NULL");
    for (int i = 0; i < leitor.campos().size(); ++i) {
        const CampoDbf& c = leitor.campos().at(i);
        QString tipo;
        switch (c.genero) {
        case CampoDbf::Genero::Texto:
        case CampoDbf::Genero::Logico:
            tipo = d.tipoTexto(c.largura);
            break;
        case CampoDbf::Genero::Data:
            tipo = d.tipoTexto(10);
            break;
        case CampoDbf::Genero::Numero:
            tipo = d.tipoQuantia();
            break;
        case CampoDbf::Genero::Outro:
            continue;
        }
        definicoes << d.cita(c.nome) + u' ' + tipo + QStringLiteral(" NULL");
        colunas << c.nome;
        copiados << i;
    }
    passagem.executa(QStringLiteral("CREATE TABLE %1 (%2)").arg(d.cita(tabela), definicoes.join(QStringLiteral(", "))));

    // One INSERT prepared for the file and executed per row, each value set
    // in place from the reader's own buffers.
    Consulta ins(passagem, d.insere(tabela, colunas), false);
    // The characters replaced on the way in are told also when the copy
    // stops in an error.
    struct ContaSubstituicoes {
        Ligacao& lig;
        ResumoCopia* resumo;
        ~ContaSubstituicoes()
        {
            if (!resumo)
                return;
            for (const ContagemCampo& c : lig.substituicoes()) {
                ResumoCopia::conta(resumo->caracteresSubstituidos, c.tabela, c.campo, c.quantas);
                resumo->paginaCodigo = lig.paginaCodigo();
            }
        }
    } contaSubstituicoes{passagem, resumo};

    const QString total = QString::number(qint64(n));
    janela.progressoDica(QStringLiteral("0/") + total);
    static const QString logicoV = QStringLiteral("T");
    static const QString logicoF = QStringLiteral("F");
    qint64 j = 0;
    bool inteiro = true;
    {
        // Committed at every yield: the rows of a file stop short of an error
        // or of an interruption rather than vanish with it.
        Lote lote(passagem, std::numeric_limits<int>::max());
        while (leitor.proximo()) {
            ++j;
            janela.progressoValor(double(j));
            if (j % 1000 == 0) {
                janela.progressoDica(QString::number(j) + u'/' + total);
                janela.progressoRedesenha();
                lote.confirma();
                janela.cede();
                if (janela.interrupcaoPedida()) {
                    inteiro = false;
                    break;
                }
            }
            ins.liga(0, u"N");
            for (int k = 0; k < copiados.size(); ++k) {
                const int i = copiados.at(k);
                const int p = k + 1;
                switch (leitor.campos().at(i).genero) {
                case CampoDbf::Genero::Numero:
                    ins.liga(p, quantia(leitor, i, tabela, resumo));
                    break;
                case CampoDbf::Genero::Logico: {
                    const QVariant v = leitor.valor(i);
                    ins.liga(p, v.isNull() ? QStringView() : (v.toBool() ? logicoV : logicoF));
                    break;
                }
                case CampoDbf::Genero::Data:
                    if (resumo && leitor.dataInvalida(i))
                        ResumoCopia::conta(resumo->datasInvalidas, tabela, leitor.campos().at(i).nome);
                    ins.liga(p, leitor.texto(i));
                    break;
                default:
                    ins.liga(p, leitor.texto(i));
                    break;
                }
            }
            ins.executaLigados();
        }
        lote.termina();
    }
    janela.ocupado(false);
    return inteiro;
}

} // namespace conv
