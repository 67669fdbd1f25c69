#pragma once
#include <QFont>
#include <QStringList>
#include <QWidget>

class QComboBox;

namespace conv {

// Option selector: a combo box that shows a text for each choice while the
// program reads and sets the choice by its code. The choices come as one list
// text, "code:text;code:text;" (see defineLista).
class SelOpta : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Lista READ lista WRITE defineLista)
    Q_PROPERTY(QString Chave READ chave WRITE defineChave)
    Q_PROPERTY(bool Found READ found)
    Q_PROPERTY(bool Enabled READ isEnabled WRITE setEnabled)
    Q_PROPERTY(QFont Fonte READ fonte WRITE defineFonte)

public:
    explicit SelOpta(QWidget* parent = nullptr);

    QString lista() const { return m_lista; }
    // Stores the text and reloads the choices from it; an empty text leaves the
    // choices as they were.
    void defineLista(const QString& lista);

    // Code of the choice shown; empty when none is shown.
    QString chave() const;
    // Shows the first choice whose code equals `chave` without regard to case
    // and sets Found; when none does, shows the first choice and Found is false.
    void defineChave(const QString& chave);
    bool found() const { return m_found; }

    QFont fonte() const;
    void defineFonte(const QFont& fonte);

    void refresh();

    QComboBox* combo() const { return m_combo; }

signals:
    // A choice was made, by the operator or by the program (list loaded, code set).
    void SelClick();
    // A character typed in the combo box, before the combo box sees it: a
    // handler may change it, or set it to 0 to swallow it.
    void KeyPress(int& keyAscii);

protected:
    bool eventFilter(QObject* objecto, QEvent* evento) override;

private:
    void carregaLista(const QString& lista);
    void selecciona(int indice);

    QComboBox* m_combo;
    QString m_lista;
    QStringList m_codigos; // item k of the combo box shows the choice of code k
    bool m_found = false;
    bool m_reenvio = false;
};

} // namespace conv
