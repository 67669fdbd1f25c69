#include "operador.h"
#include "frame/catalogo.h"
#include <QTest>

namespace conv::teste {

void Operador::usaCatalogo()
{
    catalogo.clear();
    for (const LinhaCatalogo& l : catalogoConversao())
        catalogo << Linha{l.texto, l.destino, false};
}

void Operador::marcaCatalogo(const QString& destino, bool marcada)
{
    for (Linha& l : catalogo) {
        if (l.destino == destino)
            l.marcada = marcada;
    }
}

QString Operador::relatorioTexto() const
{
    QString t;
    for (const QString& l : relatorio)
        t += l + QStringLiteral("\r\n");
    return t;
}

void Operador::cede()
{
    ++cedencias;
    if (aoCeder)
        aoCeder();
}

Janela::Resposta Operador::mensagem(const QString& texto, Icone icone, Botoes botoes, const QString& titulo)
{
    caixas << Caixa{texto, icone, botoes, titulo};
    if (botoes == Botoes::Ok)
        return Resposta::Ok;
    if (respostas.empty()) {
        QTest::qFail(qPrintable(QStringLiteral("pergunta inesperada: ") + texto), __FILE__, __LINE__);
        return botoes == Botoes::OkCancelar ? Resposta::Cancelar : Resposta::Nao;
    }
    const Resposta r = respostas.front();
    respostas.pop_front();
    return r;
}

std::optional<QString> Operador::pedeTexto(const QString& prompt, const QString& titulo, const QString& proposta)
{
    perguntas << Pergunta{prompt, titulo, proposta};
    if (textos.empty()) {
        QTest::qFail(qPrintable(QStringLiteral("pergunta inesperada: ") + prompt), __FILE__, __LINE__);
        return std::nullopt;
    }
    std::optional<QString> r = textos.front();
    textos.pop_front();
    return r;
}

} // namespace conv::teste
