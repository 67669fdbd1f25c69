#include "support_janela.h"
#include "caixas.h"
#include "app/ligacoes.h"
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

namespace conv::teste {

OperadorDaJanela::OperadorDaJanela()
{
    QObject::connect(&m_relogio, &QTimer::timeout, &m_relogio, [this] { responde(); });
    m_relogio.start(10);
}

void OperadorDaJanela::responde()
{
    auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!caixa || !caixa->isVisible())
        return;
    caixas << caixa->text();
    QAbstractButton* escolha = simOuOk(*caixa);
    QVERIFY(escolha);
    escolha->click();
    if (depoisDeResponder && caixas.last() == gatilho)
        QTimer::singleShot(0, &m_relogio, depoisDeResponder);
}

void abreDemo(frmConversor& janela, const QString& pasta)
{
    ligaJanela(janela);
    janela.arranca();
    janela.show();
    janela.findChild<QLineEdit*>(QStringLiteral("txtDestinoServidor"))
        ->setText(QStringLiteral("sqlite:") + QDir(pasta).filePath(QStringLiteral("servidor")));
    janela.findChild<QLineEdit*>(QStringLiteral("txtDestinoBD"))->setText(QStringLiteral("Demo"));
    janela.findChild<QLineEdit*>(QStringLiteral("txtCaminho"))->setText(QDir(pasta).filePath(QStringLiteral("dbf")));
    janela.findChild<QPushButton*>(QStringLiteral("cmdConverterDBF_SQL"))->click();
    auto* tabelas = janela.findChild<QTreeWidget*>(QStringLiteral("lvwTabelas"));
    for (int i = 0; i < tabelas->topLevelItemCount(); ++i)
        tabelas->topLevelItem(i)->setCheckState(0, Qt::Checked);
}

} // namespace conv::teste
