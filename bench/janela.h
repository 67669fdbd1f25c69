#pragma once
// The real window as the benchmarks that run it whole drive it: its message
// boxes answered as an operator would, its connection fields filled in.
#include "caixas.h"
#include "vigia.h"
#include "app/ligacoes.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMessageBox>
#include <QTimer>

namespace conv::bench {

// Answers every message box of the window ("Sim" where there is one, else
// "OK") and keeps the last one's text and the longest wait between two of its
// turns: the window hands out its events no less often than that.
class RespondeCaixas : public QObject {
public:
    RespondeCaixas()
    {
        connect(&m_relogio, &QTimer::timeout, this, [this] { turno(); });
        m_relogio.start(10);
    }
    void reinicia()
    {
        m_maiorPausa = 0;
        m_entreTurnos.start();
        m_sins = -1;
    }
    // From the (sins+1)th box on, a box that offers "Não" gets it.
    void naoDepoisDe(int sins) { m_sins = sins; }
    qint64 maiorPausa() const { return m_maiorPausa; }
    QString ultimaCaixa() const { return m_ultima; }
    // Step 3's time by what the status line said, up to its first "->" or
    // "...": the seconds each catalogue row took, as the window showed it.
    void vigia(QLabel* status)
    {
        m_status = status;
        m_porSeccao.clear();
        m_seccao.start();
    }
    const QMap<QString, double>& porSeccao() const { return m_porSeccao; }

private:
    void turno()
    {
        Vigia::turno();
        if (m_entreTurnos.isValid())
            m_maiorPausa = qMax(m_maiorPausa, m_entreTurnos.restart());
        if (m_status) {
            QString t = m_status->text().replace(u'\r', u'\n').trimmed().section(u'\n', 0, 0);
            for (const QString& fim : {QStringLiteral("->"), QStringLiteral("...")}) {
                if (t.contains(fim))
                    t = t.section(fim, 0, 0);
            }
            m_porSeccao[t.trimmed()] += m_seccao.nsecsElapsed() / 1e9;
            m_seccao.restart();
        }
        auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!caixa || !caixa->isVisible())
            return;
        m_ultima = caixa->text();
        if (m_sins == 0) {
            for (QAbstractButton* b : caixa->buttons()) {
                if (b->text() == QStringLiteral("Não")) {
                    b->click();
                    return;
                }
            }
        }
        if (m_sins > 0)
            --m_sins;
        if (QAbstractButton* b = teste::simOuOk(*caixa))
            b->click();
    }

    QTimer m_relogio;
    QElapsedTimer m_entreTurnos;
    qint64 m_maiorPausa = 0;
    QString m_ultima;
    QLabel* m_status = nullptr;
    QElapsedTimer m_seccao;
    QMap<QString, double> m_porSeccao;
    int m_sins = -1;
};

// The window wired as the program wires it, shown, with "Passo 2"'s fields
// filled in (the login and password only when given).
inline void abreJanela(frmConversor& janela, const QString& servidor, const QString& baseDados,
                       const QString& caminho, const QString& login = {}, const QString& password = {})
{
    ligaJanela(janela);
    janela.arranca();
    janela.show();
    janela.findChild<QLineEdit*>(QStringLiteral("txtDestinoServidor"))->setText(servidor);
    janela.findChild<QLineEdit*>(QStringLiteral("txtDestinoBD"))->setText(baseDados);
    janela.findChild<QLineEdit*>(QStringLiteral("txtCaminho"))->setText(caminho);
    if (!login.isEmpty())
        janela.findChild<QLineEdit*>(QStringLiteral("txtDestinoLogin"))->setText(login);
    if (!password.isEmpty())
        janela.findChild<QLineEdit*>(QStringLiteral("txtDestinoPassword"))->setText(password);
}

} // namespace conv::bench
