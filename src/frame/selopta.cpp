#include "selopta.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace conv {

SelOpta::SelOpta(QWidget* parent) : QWidget(parent), m_combo(new QComboBox(this))
{
    m_combo->setObjectName(QStringLiteral("Combo1"));
    m_combo->setEditable(false);
    m_combo->installEventFilter(this);

    // The combo box takes the control's width and the control is always one
    // combo box high.
    auto* caixa = new QVBoxLayout(this);
    caixa->setContentsMargins(0, 0, 0, 0);
    caixa->addWidget(m_combo);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFocusProxy(m_combo);

    connect(m_combo, &QComboBox::activated, this, [this] { emit SelClick(); });
}

void SelOpta::defineLista(const QString& lista)
{
    m_lista = lista;
    carregaLista(lista);
}

void SelOpta::carregaLista(const QString& lista)
{
    if (lista.isEmpty())
        return;

    // Every entry ends with a semicolon; whatever follows the last one is not an
    // entry. The code is what stands before the entry's first colon, the text
    // all the rest, further colons included.
    const int n = int(lista.count(QLatin1Char(';')));
    const QStringList pedacos = lista.split(QLatin1Char(';'));
    QStringList codigos, textos;
    for (int j = 0; j < n; ++j) {
        const QString& entrada = pedacos.at(j);
        const int dois = int(entrada.indexOf(QLatin1Char(':')));
        if (dois < 0) {
            // Not a list the program ever gives; the entry is its own code and text.
            codigos << entrada;
            textos << entrada;
        } else {
            codigos << entrada.left(dois);
            textos << entrada.mid(dois + 1);
        }
    }

    {
        const QSignalBlocker bloqueio(m_combo);
        m_combo->clear();
        m_combo->addItems(textos);
    }
    m_codigos = codigos;
    if (!m_codigos.isEmpty())
        selecciona(0);
}

QString SelOpta::chave() const
{
    const int i = m_combo->currentIndex();
    if (i < 0 || i >= m_codigos.size())
        return QString();
    return m_codigos.at(i);
}

void SelOpta::defineChave(const QString& chave)
{
    m_found = false;
    const QString procurado = chave.toUpper();
    for (int i = 0; i < m_codigos.size(); ++i) {
        if (m_codigos.at(i).toUpper() == procurado) {
            m_found = true;
            selecciona(i);
            return;
        }
    }
    if (!m_codigos.isEmpty())
        selecciona(0);
}

void SelOpta::selecciona(int indice)
{
    {
        const QSignalBlocker bloqueio(m_combo);
        m_combo->setCurrentIndex(indice);
    }
    emit SelClick();
}

QFont SelOpta::fonte() const
{
    return m_combo->font();
}

void SelOpta::defineFonte(const QFont& fonte)
{
    m_combo->setFont(fonte);
    updateGeometry();
}

void SelOpta::refresh()
{
    repaint();
}

bool SelOpta::eventFilter(QObject* objecto, QEvent* evento)
{
    if (objecto == m_combo && evento->type() == QEvent::KeyPress && !m_reenvio) {
        auto* tecla = static_cast<QKeyEvent*>(evento);
        const QString texto = tecla->text();
        if (texto.size() == 1) {
            const int original = texto.at(0).unicode();
            int keyAscii = original;
            emit KeyPress(keyAscii);
            if (keyAscii == 0)
                return true;
            if (keyAscii != original) {
                // The handler changed the character: the combo box sees the new one.
                QKeyEvent outra(QEvent::KeyPress, tecla->key(), tecla->modifiers(),
                                QString(QChar(char16_t(keyAscii))), tecla->isAutoRepeat());
                m_reenvio = true;
                QCoreApplication::sendEvent(m_combo, &outra);
                m_reenvio = false;
                return true;
            }
        }
    }
    return QWidget::eventFilter(objecto, evento);
}

} // namespace conv
