#include "demo.h"
#include "staging/ficheirosdbf.h"
#include "staging/passo2.h"
#include <QDir>
#include <QProcess>

namespace conv::teste {

QString criaDemo(const QString& programa, const QString& pasta, int clientes, int produtos, int linhas, int esperaMs)
{
    QProcess demo;
    demo.start(programa, {QStringLiteral("--tudo"), pasta, QStringLiteral("--clientes"), QString::number(clientes),
                          QStringLiteral("--produtos"), QString::number(produtos), QStringLiteral("--linhas"),
                          QString::number(linhas)});
    if (!demo.waitForFinished(esperaMs))
        return programa + QStringLiteral(" não terminou: ") + demo.errorString();
    if (demo.exitStatus() != QProcess::NormalExit || demo.exitCode() != 0)
        return programa + QStringLiteral(" falhou: ") + QString::fromLocal8Bit(demo.readAllStandardError());
    return {};
}

void usaDemo(Operador& op, const QString& pasta)
{
    op.servidorTexto = QStringLiteral("sqlite:") + QDir(pasta).filePath(QStringLiteral("servidor"));
    op.baseDadosTexto = QStringLiteral("Demo");
    op.caminhoTexto = QDir(pasta).filePath(QStringLiteral("dbf"));
}

void passo2(Operador& op)
{
    txtCaminho_Change(op);
    op.respostas = {Janela::Resposta::Sim};
    cmdConverterDBF_SQL_Click(op);
}

} // namespace conv::teste
