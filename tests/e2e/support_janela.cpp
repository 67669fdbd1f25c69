/*
 * Lets tests drive the real window with nobody at the screen. A repeating timer looks for a
 * visible modal message box, records its text and any layout problem, then presses the chosen
 * button. The setup function fills in the window's fields and runs step 2 through its button, so
 * an answering object must already exist if that step raises boxes.
 */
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
    // A modal box runs its own event loop, so the timer still fires while the code that opened the
    // box waits.
    QObject::connect(&m_relogio, &QTimer::timeout, &m_relogio, [this] { responde(); });
    m_relogio.start(10);
}

void OperadorDaJanela::responde()
{
    auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!caixa || !caixa->isVisible())
        return;
    caixas << caixa->text();
    // What a screen of 1024x768 shows of it, title bar and panel aside.
    bool botoesDentro = true;
    // Buttons may be nested in child widgets, so their corners are mapped to the box's coordinates
    // before the comparison.
    for (const QAbstractButton* b : caixa->buttons())
        botoesDentro = botoesDentro && caixa->rect().contains(QRect(b->mapTo(caixa, QPoint(0, 0)), b->size()));
    if (caixa->frameGeometry().height() > 700 || !botoesDentro)
        grandes << QStringLiteral("%1x%2: %3")
                       .arg(caixa->frameGeometry().width())
                       .arg(caixa->frameGeometry().height())
                       .arg(caixa->text().section(u'\n', 0, 0));
    QString resposta;
    // There is no break: when several keys match, the last in key order wins.
    for (const auto& [parte, legenda] : respostas) {
        if (caixa->text().contains(parte))
            resposta = legenda;
    }
    if (resposta == QStringLiteral("Enter")) {
        QTest::keyClick(caixa->focusWidget() ? caixa->focusWidget() : caixa, Qt::Key_Return);
    } else {
        // This default stands when no caption equals the wanted answer.
        QAbstractButton* escolha = simOuOk(*caixa);
        for (QAbstractButton* b : caixa->buttons()) {
            if (b->text() == resposta)
                escolha = b;
        }
        QVERIFY(escolha);
        escolha->click();
    }
    premidos << (caixa->clickedButton() ? caixa->clickedButton()->text() : QString());
    // Deferred to the event loop, so it never runs inside this handler.
    if (depoisDeResponder && caixas.last() == gatilho)
        QTimer::singleShot(0, &m_relogio, depoisDeResponder);
}

void abreDemo(frmConversor& janela, const QString& pasta)
{
    ligaJanela(janela);
    janela.arranca();
    janela.show();
    // For "/tmp/d" the server becomes "sqlite:/tmp/d/servidor".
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
