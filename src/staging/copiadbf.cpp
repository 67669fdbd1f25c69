#include "copiadbf.h"
#include "dbf.h"
#include "frame/erros.h"
#include "frame/main.h"
#include <sqlite3.h>
#include <limits>
#include <memory>

namespace conv {

void ResumoCopia::conta(QList<Ocorrencias>& lista, const QString& tabela, const QString& campo)
{
    for (Ocorrencias& o : lista) {
        if (o.tabela == tabela && o.campo == campo) {
            ++o.quantas;
            return;
        }
    }
    lista << Ocorrencias{tabela, campo, 1};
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
    return t;
}

namespace {

// One prepared INSERT reused for every row of a file. On the embedded engine
// it goes straight to SQLite's own statement API: the copy of a large file is
// bound by the cost of each row, and Qt's per-value conversions would double it.
class Insercao {
public:
    virtual ~Insercao() = default;
    virtual void texto(int i, QStringView t) = 0;
    virtual void numero(int i, double v) = 0;
    virtual void executa() = 0;
};

class InsercaoSqlite final : public Insercao {
public:
    InsercaoSqlite(sqlite3* h, const QString& sql)
        : m_h(h)
    {
        const QByteArray texto = sql.toUtf8();
        if (sqlite3_prepare_v2(h, texto.constData(), int(texto.size()), &m_st, nullptr) != SQLITE_OK)
            throw erro();
    }
    ~InsercaoSqlite() override { sqlite3_finalize(m_st); }
    void texto(int i, QStringView t) override
    {
        // A null pointer would bind Null; the empty text needs a real one.
        static const char16_t vazio[1] = {0};
        const void* p = t.isEmpty() ? static_cast<const void*>(vazio) : static_cast<const void*>(t.utf16());
        sqlite3_bind_text16(m_st, i + 1, p, int(t.size() * sizeof(char16_t)), SQLITE_TRANSIENT);
    }
    void numero(int i, double v) override { sqlite3_bind_double(m_st, i + 1, v); }
    void executa() override
    {
        const int rc = sqlite3_step(m_st);
        sqlite3_reset(m_st);
        if (rc != SQLITE_DONE)
            throw erro();
    }

private:
    ErroBD erro() const { return ErroBD(sqlite3_extended_errcode(m_h), QString::fromUtf8(sqlite3_errmsg(m_h))); }
    sqlite3* m_h;
    sqlite3_stmt* m_st = nullptr;
};

class InsercaoQt final : public Insercao {
public:
    InsercaoQt(Ligacao& lig, const QString& sql, int n)
        : m_c(lig, sql, false)
        , m_valores(n)
    {
    }
    void texto(int i, QStringView t) override { m_valores[i] = t.isEmpty() ? QStringLiteral("") : t.toString(); }
    void numero(int i, double v) override { m_valores[i] = v; }
    void executa() override { m_c.executa(m_valores); }

private:
    Consulta m_c;
    QVariantList m_valores;
};

} // namespace

void ConverteFicheiroDBF(Janela& janela, QString& nome, ResumoCopia* resumo)
{
    nome = nome.toUpper();
    if (nome == QStringLiteral("TEXT.DBF"))
        return;

    const QString pasta = janela.caminhoDbf();
    Ligacao passagem;
    AbreLigacao(janela, passagem, janela.servidor(), QStringLiteral("VQ_") + janela.baseDados(), janela.login(),
                janela.password(), 120, 60, false);

    janela.ocupado(true);
    if (nome.endsWith(QStringLiteral(".DBF")))
        nome.chop(4);
    const QString tabela = nome;

    const QString caminho = localizaFicheiroDbf(pasta, tabela + QStringLiteral(".DBF"));
    if (caminho.isEmpty())
        throw ErroBD(ErroFicheiroDbf, QStringLiteral("O ficheiro %1.dbf não existe em \"%2\".").arg(tabela, pasta));
    const double n = double(ContaRegistos(pasta, tabela + QStringLiteral(".dbf"))) + 1;
    janela.progressoValor(0);
    janela.progressoMaximo(1);
    janela.progressoMaximo(n);
    janela.progressoValor(0);

    LeitorDbf leitor(caminho);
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
        if (!Dialecto::identificadorValido(c.nome))
            throw ErroBD(ErroFicheiroDbf, QStringLiteral("O ficheiro %1 tem um campo de nome inválido: \"%2\".")
                                              .arg(leitor.nome(), c.nome));
        definicoes << d.cita(c.nome) + u' ' + tipo + QStringLiteral(" NULL");
        colunas << c.nome;
        copiados << i;
    }
    passagem.executa(QStringLiteral("CREATE TABLE %1 (%2)").arg(d.cita(tabela), definicoes.join(QStringLiteral(", "))));

    const QString sql = d.insere(tabela, colunas);
    std::unique_ptr<Insercao> ins;
    if (sqlite3* h = passagem.handleSqlite())
        ins = std::make_unique<InsercaoSqlite>(h, sql);
    else
        ins = std::make_unique<InsercaoQt>(passagem, sql, int(colunas.size()));

    const QString total = QString::number(qint64(n));
    janela.progressoDica(QStringLiteral("0/") + total);
    static const QString logicoV = QStringLiteral("T");
    static const QString logicoF = QStringLiteral("F");
    qint64 j = 0;
    {
        // Committed at every yield: the rows of a file stop short of an error
        // rather than vanish with it.
        Lote lote(passagem, std::numeric_limits<int>::max());
        while (leitor.proximo()) {
            ++j;
            janela.progressoValor(double(j));
            if (j % 1000 == 0) {
                janela.progressoDica(QString::number(j) + u'/' + total);
                janela.progressoRedesenha();
                lote.confirma();
                janela.cede();
            }
            ins->texto(0, u"N");
            for (int k = 0; k < copiados.size(); ++k) {
                const int i = copiados.at(k);
                const int p = k + 1;
                switch (leitor.campos().at(i).genero) {
                case CampoDbf::Genero::Numero: {
                    if (resumo && leitor.numeroIlegivel(i))
                        ResumoCopia::conta(resumo->numerosIlegiveis, tabela, leitor.campos().at(i).nome);
                    const std::optional<double> v = leitor.numero(i);
                    ins->numero(p, v ? *v : 0.0);
                    break;
                }
                case CampoDbf::Genero::Logico: {
                    const QVariant v = leitor.valor(i);
                    ins->texto(p, v.isNull() ? QStringView() : (v.toBool() ? logicoV : logicoF));
                    break;
                }
                case CampoDbf::Genero::Data:
                    if (resumo && leitor.dataInvalida(i))
                        ResumoCopia::conta(resumo->datasInvalidas, tabela, leitor.campos().at(i).nome);
                    ins->texto(p, leitor.texto(i));
                    break;
                default:
                    ins->texto(p, leitor.texto(i));
                    break;
                }
            }
            ins->executa();
        }
    }
    ins.reset();
    janela.ocupado(false);
}

} // namespace conv
